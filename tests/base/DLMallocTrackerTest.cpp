// DL Malloc and the memory tracker, on a started base library.
#include "base/DLMalloc.h"
#include "base/Debug.h"
#include "base/MemoryInterface.h"
#include "base/MemoryManager.h"
#include "base/MemoryTracker.h"
#include "base/StartUp.h"
#include "platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Both aliased suites run on this fixture, so each of their tests starts the library itself and
// ends with proof that shutdown returned the reservations. Destructors of a test's local heaps run
// before TearDown, while the library is still up.
class StartedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the start, so the library's own reservations are not part of the baseline
        // and must be gone again after shutdown.
        m_Before = Platform::GetVirtualReservationCount();
        Pivra::PivraStartUp();
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(Pivra::IsStarted());
    }
    void TearDown() override
    {
        Pivra::PivraShutdown();
        EXPECT_FALSE(Pivra::IsStarted());
        EXPECT_EQ(Platform::GetVirtualReservationCount(), m_Before);
    }
    size_t m_Before = 0;
};

using PivraDLMallocTest = StartedLibrary;
using PivraTrackerTest = StartedLibrary;

TEST_F(PivraDLMallocTest, ChunkSizesOfTheWideTable)
{
    // Each pair is a request and its chunk: add 8 bytes of overhead, round up to a multiple of 16,
    // and use 32 as the minimum. So 24 + 8 = 32 fits exactly, 25 + 8 = 33 becomes 48, and 100 + 8
    // = 108 becomes 112.
    const std::pair<size_t, size_t> cases[] = {{0, 32}, {1, 32}, {16, 32}, {24, 32}, {25, 48}, {100, 112},
                                               {232, 240}, {1000, 1008}};
    for (const auto& [request, chunk] : cases)
        EXPECT_EQ(Pivra::DLMallocAllocator::ChunkSizeFor(request), chunk) << request;
    Pivra::DLMallocAllocator heap;
    // A request for zero bytes still yields a real block of the smallest chunk size, which has to
    // be freed like others.
    void* block = heap.Allocate(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    size_t overhead = 0;
    EXPECT_EQ(heap.GetBlockSize(block, &overhead), 32u);
    EXPECT_EQ(overhead, 8u);
    // This request is below the maximum block size the heap reports, yet it must come back as
    // null.
    EXPECT_EQ(heap.Allocate(0xFFFFFFC0u), nullptr);
    EXPECT_STREQ(heap.GetName(), "Pivra DL Malloc");
    EXPECT_STREQ(heap.GetVersion(), "2.83");
    EXPECT_EQ(heap.GetMinAlignment(), 16u);
    EXPECT_EQ(heap.GetMaxBlockSize(), 0xFFFFFFFFu);
    heap.Free(block);
    EXPECT_EQ(heap.GetBlockSize(block, &overhead), 0u); // no longer in use
    EXPECT_TRUE(heap.CheckHeap());
}

TEST_F(PivraDLMallocTest, DirectRegionsAndTheirRelease)
{
    Pivra::DLMallocAllocator heap;
    // Entry pages of the map stay until the manager shuts down; they are counted apart.
    auto held = [] { return Platform::GetVirtualReservationCount() - Pivra::GetMemoryManager()->GetEntryPageCount(); };
    const size_t before = held();
    char* big = static_cast<char*>(heap.Allocate(0x40000));
    ASSERT_NE(big, nullptr);
    // The request fills 0x40000 bytes by itself, so with its overhead it spills into the next
    // 0x10000 step: 0x40000 + 0x10000 = 0x50000.
    EXPECT_EQ(heap.GetSystemBytes(), 0x50000u);
    size_t overhead = 0;
    EXPECT_GE(heap.GetBlockSize(big, &overhead), 0x40000u);
    // A block in a region of its own carries 16 bytes of overhead, against 8 for a chunk inside a
    // segment.
    EXPECT_EQ(overhead, 16u);
    std::memset(big, 7, 0x40000);
    // The last byte of the block is looked up, not the first, so the map has to cover the region
    // beyond its first page.
    EXPECT_EQ(Pivra::GetMemoryManager()->FindAllocator(big + 0x3FFFF), &heap);
    heap.Free(big);
    // The heap served nothing else, so no segment exists and the count drops to zero, not just
    // back by the size of the region.
    EXPECT_EQ(heap.GetSystemBytes(), 0u);
    EXPECT_EQ(held(), before);
}

TEST_F(PivraDLMallocTest, ReallocateInPlaceAndMoving)
{
    Pivra::DLMallocAllocator heap;
    // Reallocating a null pointer acts as a plain allocation. The block is left to the heap's
    // destructor.
    EXPECT_EQ(heap.Reallocate(nullptr, 10) != nullptr, true);
    char* a = static_cast<char*>(heap.Allocate(100));
    std::memset(a, 'a', 100);
    // Next to the top: grows in place.
    char* grown = static_cast<char*>(heap.Reallocate(a, 1000));
    EXPECT_EQ(grown, a);
    // This block is cut from the top directly behind the grown one, which takes away the room for
    // further growth in place.
    char* b = static_cast<char*>(heap.Allocate(64));
    // Blocked by b: moves, keeping the text.
    char* moved = static_cast<char*>(heap.Reallocate(grown, 5000));
    // The first 100 bytes are compared because nothing was written to the rest of the 1000.
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, grown);
    EXPECT_EQ(std::string(moved, 100), std::string(100, 'a'));
    // Shrinking stays in place.
    EXPECT_EQ(heap.Reallocate(moved, 200), moved);
    // A new size of zero frees the block and returns null, so b must not be freed again below.
    EXPECT_EQ(heap.Reallocate(b, 0), nullptr);
    EXPECT_TRUE(heap.CheckHeap());
    void* aligned = heap.AllocateAligned(100, 256);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    // The new alignment is smaller than the old one but above the 16 bytes the heap gives anyway.
    // The old pointer is dead after this call, so the result is what gets freed.
    void* realigned = heap.ReallocateAligned(aligned, 3000, 128);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 128, 0u);
    EXPECT_TRUE(heap.CheckHeap());
    heap.Free(realigned);
    heap.Free(moved);
    EXPECT_TRUE(heap.CheckHeap());
}

TEST_F(PivraDLMallocTest, SegmentsMergeAndGoBack)
{
    Pivra::DLMallocAllocator heap;
    std::vector<void*> blocks;
    // Blocks below the direct threshold that need new memory each time: the
    // regions follow each other, so the first segment grows.
    for (int i = 0; i < 6; ++i) {
        blocks.push_back(heap.Allocate(0x30000));
        ASSERT_NE(blocks.back(), nullptr);
    }
    // Holes other tests left in the window may split the run, but adjacent regions merge.
    const uint32 merged = heap.GetSegmentCount();
    // Six separate segments would mean that no two neighbouring regions were joined. The exact
    // number depends on the layout of the address space, so later checks are relative to it.
    EXPECT_LT(merged, 6u);
    EXPECT_TRUE(heap.CheckHeap());
    // Uses up the top so that the next large request needs new memory. With a top of 4096 bytes it
    // asks for 4032, which takes a chunk of 4048 and leaves 48. A top of 96 bytes or less is left
    // as it is, and the result is null.
    auto exhaustTop = [&heap] {
        void* filler = heap.GetTopSize() > 96 ? heap.Allocate(heap.GetTopSize() - 64) : nullptr;
        return filler;
    };
    // Regions of other allocators in the way make segments of their own.
    void* fillerA = exhaustTop();
    // Must be set up after the top is used up and before the next large request, so that its
    // region lies where the heap would otherwise have grown.
    Pivra::FixedSizeAllocator blocker1(4096, 8);
    ASSERT_NE(blocker1.Allocate(1), nullptr);
    void* inB = heap.Allocate(0x30000);
    ASSERT_NE(inB, nullptr);
    EXPECT_EQ(heap.GetSegmentCount(), merged + 1);
    void* fillerB = exhaustTop();
    Pivra::FixedSizeAllocator blocker2(4096, 8);
    ASSERT_NE(blocker2.Allocate(1), nullptr);
    void* inC = heap.Allocate(0x30000);
    ASSERT_NE(inC, nullptr);
    EXPECT_EQ(heap.GetSegmentCount(), merged + 2);
    EXPECT_TRUE(heap.CheckHeap());
    // Taken while all three kinds of block are live, so that the drop below is exactly segment B's
    // region.
    const uint64 held = heap.GetSystemBytes();
    // Segment B, not the top's, empties: it goes back at once.
    heap.Free(inB);
    // Segment B held both inB and its filler, so it becomes empty with this second free. Freeing
    // inB alone would leave it in place.
    heap.Free(fillerB);
    EXPECT_EQ(heap.GetSegmentCount(), merged + 1);
    // The segment was made for 0x30000 bytes, and with the bookkeeping that rounds up to 0x40000.
    EXPECT_EQ(heap.GetSystemBytes(), held - 0x40000);
    EXPECT_TRUE(heap.CheckHeap());
    heap.Free(inC);
    heap.Free(fillerA);
    for (void* block : blocks)
        heap.Free(block);
    EXPECT_TRUE(heap.CheckHeap());
    // How much Trim can return depends on how the regions were merged, so the test asks just that
    // the total does not rise.
    const uint64 beforeTrim = heap.GetSystemBytes();
    heap.Trim();
    EXPECT_TRUE(heap.CheckHeap());
    EXPECT_LE(heap.GetSystemBytes(), beforeTrim);
    // After trimming, the heap has to be able to serve requests again, from what is left or from
    // new memory.
    EXPECT_NE(heap.Allocate(10), nullptr);
    EXPECT_TRUE(heap.CheckHeap());
}

TEST_F(PivraDLMallocTest, ReleaseUnusedSegmentsWithoutAggressiveRelease)
{
    Pivra::DLMallocAllocator heap;
    // With this setting off, a free that empties a segment does not have to return it at once,
    // unlike in the test above.
    heap.SetAggressiveRelease(false);
    void* first = heap.Allocate(0x1000);
    Pivra::FixedSizeAllocator blocker(4096, 8);
    ASSERT_NE(blocker.Allocate(1), nullptr);
    void* second = heap.Allocate(0x30000);
    // Counted after the large block is placed, so a segment made for it is included.
    const uint32 segments = heap.GetSegmentCount();
    ASSERT_NE(second, nullptr);
    heap.Free(second);
    // The top's segment is never given back; the old one holds only a free chunk now.
    void* filler = heap.Allocate(0x8000);
    EXPECT_TRUE(heap.CheckHeap());
    heap.Free(filler);
    // The frees of the large block and of the filler must leave the number of segments as it was.
    EXPECT_EQ(heap.GetSegmentCount(), segments);
    heap.Free(first);
    EXPECT_TRUE(heap.CheckHeap());
}

TEST_F(PivraDLMallocTest, RandomisedStressKeepsTheHeapConsistent)
{
    Pivra::DLMallocAllocator heap;
    // The fixed seed gives the same sequence on every run, so a failure reported after some
    // operation can be reproduced.
    std::mt19937 random(12345);
    // Shadow record of a block: what it should contain and how long it is, kept outside the heap
    // so that damage there cannot hide itself.
    struct Live {
        unsigned char* block;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int op = 1; op <= 100000; ++op) {
        // Values 0 to 4 allocate, 5 and 6 reallocate, 7 to 9 free. Allocations outnumber frees, so
        // the live set grows over the run and the heap gets steadily fuller.
        const uint32 choice = random() % 10;
        if (choice < 5 || live.empty()) {
            // One request in eight goes up to 69999 bytes, the rest stay below 600. Zero is
            // possible and must still return a block.
            size_t size = (random() % 8 == 0) ? random() % 70000 : random() % 600;
            // About one request in 500 is raised to 0x40000 bytes or more, to mix blocks with
            // regions of their own among the ordinary chunks.
            if (random() % 500 == 0)
                size = 0x40000 + random() % 0x10000;
            auto* block = static_cast<unsigned char*>(heap.Allocate(size));
            ASSERT_NE(block, nullptr);
            // The low byte of the operation number serves as the pattern, so blocks made close
            // together differ.
            unsigned char fill = static_cast<unsigned char>(op);
            std::memset(block, fill, size);
            live.push_back({block, size, fill});
        } else if (choice < 7) {
            Live& entry = live[random() % live.size()];
            size_t size = random() % 3000;
            auto* block = static_cast<unsigned char*>(heap.Reallocate(entry.block, size));
            // Size zero has already freed the block, so its record is dropped by moving the last
            // one into its place. Order in the vector does not matter.
            if (size == 0) {
                ASSERT_EQ(block, nullptr);
                entry = live.back();
                live.pop_back();
                continue;
            }
            ASSERT_NE(block, nullptr);
            // The shorter of the old and new sizes is all that must survive. From 600 to 2000
            // bytes, offsets 0, 97 and so on up to 582 are checked.
            const size_t kept = entry.size < size ? entry.size : size;
            for (size_t i = 0; i < kept; i += 97)
                ASSERT_EQ(block[i], entry.fill);
            // Must come after the comparison, since it writes the expected pattern over the whole
            // block. It also fills the newly gained part for later checks.
            std::memset(block, entry.fill, size);
            entry.block = block;
            entry.size = size;
        } else {
            const size_t index = random() % live.size();
            // A copy, because the slot is overwritten with the last record below.
            Live entry = live[index];
            for (size_t i = 0; i < entry.size; i += 131)
                ASSERT_EQ(entry.block[i], entry.fill);
            heap.Free(entry.block);
            live[index] = live.back();
            live.pop_back();
        }
        if (op % 1000 == 0) {
            ASSERT_TRUE(heap.CheckHeap()) << "after operation " << op;
        }
    }
    for (const Live& entry : live)
        heap.Free(entry.block);
    EXPECT_TRUE(heap.CheckHeap());
}

TEST_F(PivraDLMallocTest, FourThreadsAtOnce)
{
    Pivra::DLMallocAllocator heap;
    std::vector<std::thread> threads;
    // Each thread has its own number by value, which seeds its generator and marks its blocks. The
    // heap is the one shared object, taken by reference.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&heap, t] {
            std::mt19937 random(t);
            std::vector<char*> mine;
            for (int i = 0; i < 5000; ++i) {
                // Two of three steps allocate, so each thread keeps a growing set of blocks while
                // still mixing in frees.
                if (mine.empty() || random() % 3 != 0) {
                    size_t size = 1 + random() % 2000;
                    char* block = static_cast<char*>(heap.Allocate(size));
                    if (block) {
                        // First and last byte carry the thread's mark. With a size of 1 they are
                        // the same byte.
                        block[0] = char(t);
                        block[size - 1] = char(t);
                        mine.push_back(block);
                    }
                } else {
                    size_t index = random() % mine.size();
                    // A different mark means that two threads were given overlapping memory. The
                    // failure is recorded without leaving the thread, so the remaining blocks are
                    // still freed.
                    if (mine[index][0] != char(t)) {
                        ADD_FAILURE() << "block changed by another thread";
                    }
                    heap.Free(mine[index]);
                    mine[index] = mine.back();
                    mine.pop_back();
                }
            }
            for (char* block : mine)
                heap.Free(block);
        });
    // All threads must be finished before the heap is checked, and before the heap they refer to
    // goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(heap.CheckHeap());
}

TEST_F(PivraDLMallocTest, DestructionReleasesEverything)
{
    auto held = [] { return Platform::GetVirtualReservationCount() - Pivra::GetMemoryManager()->GetEntryPageCount(); };
    const size_t before = held();
    {
        Pivra::DLMallocAllocator heap;
        // Sizes run from 0 to 245000 bytes, and the larger block after the loop is well above the
        // size that got its own region earlier. None are freed, so the destructor has to return
        // all of it.
        for (int i = 0; i < 50; ++i)
            heap.Allocate(size_t(i) * 5000);
        heap.Allocate(0x80000);
        EXPECT_GT(held(), before);
    }
    EXPECT_EQ(held(), before);
}

TEST_F(PivraTrackerTest, GuardsFillsAndTheLiveList)
{
    Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
    ASSERT_NE(tracker, nullptr);
    // The tracker is the front interface, so PivraAlloc and PivraFree below pass through it on the
    // way to the heap.
    EXPECT_EQ(Pivra::GetMemoryFront(), tracker);
    Pivra::Allocator* heap = Pivra::GetDefaultAllocator();
    ASSERT_NE(heap, nullptr);
    // Later counts are compared with this one, as the default heap may already hold live blocks.
    const uint32 live = tracker->GetLiveCount(heap);
    auto* block = static_cast<uint8*>(Pivra::PivraAlloc(16, heap));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(tracker->GetLiveCount(heap), live + 1);
    // Fresh memory is filled with 0xFA, which is also what the unused size below is measured by.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block[i], 0xFA);
    uint32 tail;
    // The tail guard starts right behind the requested bytes. Copying it out avoids relying on its
    // alignment.
    std::memcpy(&tail, block + 16, 4);
    EXPECT_EQ(tail, Pivra::kTailGuard);
    EXPECT_EQ(tracker->GetUnusedSize(block), 16u);
    block[15] = 1;
    // Untouched fill is counted back from the end of the block. A write to the last byte gives 0,
    // although the 15 bytes before it still hold the fill.
    EXPECT_EQ(tracker->GetUnusedSize(block), 0u);
    size_t overhead = 0;
    const size_t size = tracker->GetBlockSize(block, heap, &overhead);
    // The heap sees header, block and guard as one request: 48 + 16 + 4 = 68 bytes, which takes a
    // chunk of 80.
    EXPECT_EQ(size, Pivra::DLMallocAllocator::ChunkSizeFor(48 + 16 + 4));
    EXPECT_EQ(overhead, 8u + 48u);
    EXPECT_EQ(tracker->GetOverhead(16), 48u + 4u);
    // The argument is the alignment. The 48-byte header is padded to a multiple of it, so 16
    // leaves it at 48 and 64 raises it to 64, each plus 4 for the guard.
    EXPECT_EQ(tracker->GetOverhead(64), 64u + 4u);
    Pivra::PivraFree(block);
    EXPECT_EQ(tracker->GetLiveCount(heap), live);
    EXPECT_EQ(tracker->GetRejectedFrees(), 0u);
}

TEST_F(PivraTrackerTest, DoubleFreeAndOverrunAreReportedNotFreed)
{
    Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
    Pivra::Allocator* heap = Pivra::GetDefaultAllocator();
    const uint32 live = tracker->GetLiveCount(heap);
    void* once = Pivra::PivraAlloc(40, heap);
    void* keeper = Pivra::PivraAlloc(40, heap); // keeps the freed chunk off the top
    Pivra::PivraFree(once);
    Pivra::PivraFree(once);
    EXPECT_EQ(tracker->GetRejectedFrees(), 1u);
    // The second free must be recognised from what the first one left in the block, so nothing may
    // be allocated between the two.
    EXPECT_EQ(tracker->GetLastRejection(), Pivra::BlockChecks::FreedTwice);

    auto* overrun = static_cast<uint8*>(Pivra::PivraAlloc(24, heap));
    overrun[24] = 0; // one byte past the end
    Pivra::PivraFree(overrun);
    EXPECT_EQ(tracker->GetRejectedFrees(), 2u);
    EXPECT_EQ(tracker->GetLastRejection(), Pivra::BlockChecks::BadTail);
    // The two are the keeper and the overrun block. A rejected free leaves the block live and its
    // memory untouched.
    EXPECT_EQ(tracker->GetLiveCount(heap), live + 2); // the overrun block stays listed
    // With the guard restored the block passes its checks again and can be freed normally.
    std::memcpy(overrun + 24, &Pivra::kTailGuard, 4);
    Pivra::PivraFree(overrun);
    Pivra::PivraFree(keeper);
    EXPECT_EQ(tracker->GetLiveCount(heap), live);

    auto* damaged = static_cast<uint8*>(Pivra::PivraAlloc(8, heap));
    // The header sits directly in front of the block. Flipping one bit is reported as a bad check,
    // and the same flip again restores it so that the final free succeeds.
    reinterpret_cast<Pivra::TrackedHeader*>(damaged)[-1].m_FrontGuard ^= 1;
    EXPECT_EQ(tracker->Validate(damaged, heap), Pivra::BlockChecks::BadCheck);
    reinterpret_cast<Pivra::TrackedHeader*>(damaged)[-1].m_FrontGuard ^= 1;
    // Validate gives just a verdict, so wrong pointers can be tried here without freeing anything.
    EXPECT_EQ(tracker->Validate(damaged + 2, heap), Pivra::BlockChecks::Misaligned);
    EXPECT_EQ(tracker->Validate(nullptr, heap), Pivra::BlockChecks::Null);
    Pivra::PivraFree(damaged);
}

TEST_F(PivraTrackerTest, ReallocateAndFailPatterns)
{
    Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
    Pivra::Allocator* heap = Pivra::GetDefaultAllocator();
    auto* block = static_cast<char*>(Pivra::PivraAlloc(10, heap));
    std::memcpy(block, "0123456789", 10);
    const uint32 sequence = tracker->GetSequenceNumber(block);
    auto* grown = static_cast<char*>(Pivra::PivraRealloc(block, 100, heap));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::string(grown, 10), "0123456789");
    // A reallocated block gets a new, higher sequence number, as a new allocation would.
    EXPECT_GT(tracker->GetSequenceNumber(grown), sequence);
    EXPECT_EQ(Pivra::PivraRealloc(grown, 0, heap), nullptr);
    EXPECT_EQ(tracker->GetRejectedFrees(), 0u);

    // Lets one allocation from this heap through, fails the next two, then lets them pass again.
    tracker->SetFailPattern(heap->GetNumber(), 1, 2);
    void* first = Pivra::PivraAlloc(8, heap);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(Pivra::PivraAlloc(8, heap), nullptr);
    EXPECT_EQ(Pivra::PivraAlloc(8, heap), nullptr);
    void* after = Pivra::PivraAlloc(8, heap);
    EXPECT_NE(after, nullptr);
    Pivra::PivraFree(first);
    Pivra::PivraFree(after);
}

TEST_F(PivraTrackerTest, QuarantineHoldsFreedBlocksWithinItsBudget)
{
    Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
    Pivra::Allocator* heap = Pivra::GetDefaultAllocator();
    EXPECT_EQ(tracker->GetQuarantinedBytes(), 0u);
    // The budget counts requested bytes. Freeing the first block holds 60; the second would make
    // 120, above 100, so the first leaves and 60 remain.
    tracker->SetQuarantineBudget(100);
    void* a = Pivra::PivraAlloc(60, heap);
    void* b = Pivra::PivraAlloc(60, heap);
    Pivra::PivraFree(a);
    EXPECT_EQ(tracker->GetQuarantinedBytes(), 60u);
    Pivra::PivraFree(b); // the oldest goes to the allocator
    EXPECT_EQ(tracker->GetQuarantinedBytes(), 60u);
    tracker->SetQuarantineBudget(0);
}

TEST_F(PivraTrackerTest, UnownedFreeIsReportedAndIgnored)
{
    // Static, so that the handler can count without a capture and still convert to a plain
    // function pointer. It is reset by hand because the value outlives a single run of the test.
    static int reports = 0;
    reports = 0;
    Pivra::AssertHandler previous = Pivra::SetAssertHandler(
        [](const char*, const char*, const char*, uint32) -> int32 {
            ++reports;
            return 0;
        },
        false);
    int notOwned[16] = {};
    // Points into the middle of a stack array, so there is readable memory in front of the
    // pointer, but no allocator owns it.
    Pivra::PivraFree(&notOwned[4]);
    Pivra::SetAssertHandler(previous, false);
    // The tracker sees a block of no allocator, reports it and leaves it alone.
    EXPECT_EQ(Pivra::GetMemoryTracker()->GetRejectedFrees(), 1u);
    EXPECT_EQ(reports, 1);
    // The default interface, called directly, reports instead of calling through a null allocator.
    Pivra::DefaultMemoryInterface plain;
    previous = Pivra::SetAssertHandler([](const char*, const char*, const char*, uint32) -> int32 {
        ++reports;
        return 0;
    },
                                       false);
    // The null allocator is passed on purpose. The call must end in one more report, which brings
    // the shared count to 2.
    plain.Free(4, &notOwned[4], nullptr, nullptr, 0);
    Pivra::SetAssertHandler(previous, false);
    EXPECT_EQ(reports, 2);
}

TEST_F(PivraTrackerTest, MemoryDebugCommands)
{
    Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
    Pivra::Allocator* heap = Pivra::GetDefaultAllocator();
    // Commands return -1 whether or not they do anything, so their effect is read from the
    // tracker's getters.
    auto run = [tracker](std::vector<const char*> words) {
        return tracker->Command(nullptr, uint32(words.size()), words.data());
    };
    // Command names ignore case and numbers may be hexadecimal. The next command shows that
    // leading blanks are skipped too.
    EXPECT_EQ(run({"setleak", "0x10"}), -1);
    EXPECT_EQ(tracker->GetReportThreshold(), 16u);
    EXPECT_EQ(run({"3", "  25"}), -1); // the third command by its number
    EXPECT_EQ(tracker->GetReportThreshold(), 25u);
    run({"SetLeak"});                  // too few words: nothing
    run({"SetLeak", "1", "2"});        // too many
    run({"Unknown", "1"});
    EXPECT_EQ(tracker->GetReportThreshold(), 25u);
    run({"SetLeak", "0"});

    auto* block = static_cast<uint8*>(Pivra::PivraAlloc(12, heap));
    // Commands take the allocator's number as text, so it is printed once here and reused below.
    char id[8];
    std::snprintf(id, sizeof(id), "%u", unsigned(heap->GetNumber()));
    run({"Verify"});
    EXPECT_EQ(tracker->GetLastVerifyFailures(), 0u);
    // The block has 12 bytes, so index 12 is the first byte of the guard. Inverting it twice gives
    // back the old value.
    block[12] ^= 0xFF; // the tail guard
    run({"VERIFY", id});
    EXPECT_EQ(tracker->GetLastVerifyFailures(), 1u);
    block[12] ^= 0xFF;
    run({"Verify", id});
    EXPECT_EQ(tracker->GetLastVerifyFailures(), 0u);

    // A written-after-free block in the quarantine.
    run({"FreeQSize", "1000"});
    Pivra::PivraFree(block);
    EXPECT_EQ(tracker->GetQuarantinedBytes(), 12u);
    run({"FreeQ"});
    EXPECT_EQ(tracker->GetLastVerifyFailures(), 0u);
    // The block is freed but still held in the quarantine, so this write lands in its freed fill
    // and not in memory handed out again.
    block[3] = 0;
    run({"freeq"});
    EXPECT_EQ(tracker->GetLastVerifyFailures(), 1u);
    // Puts the fill back before the budget of 0 ends the quarantine.
    block[3] = Pivra::kFreedFill;
    run({"FreeQSize", "0"});

    // No allocation passes first and one fails, so the first call below returns null and the
    // second succeeds.
    run({"AllocFail", id, "0", "1"});
    EXPECT_EQ(Pivra::PivraAlloc(8, heap), nullptr);
    void* fine = Pivra::PivraAlloc(8, heap);
    EXPECT_NE(fine, nullptr);
    Pivra::PivraFree(fine);
    EXPECT_EQ(run({"List"}), -1);
    EXPECT_EQ(run({"View", "0x10"}), -1);
}

TEST_F(PivraTrackerTest, LeaksAreReportedWhenTheAllocatorGoes)
{
    Pivra::MemoryTracker* tracker = Pivra::GetMemoryTracker();
    const uint32 reported = tracker->GetReportedTotal();
    {
        // The scope ends the heap's life with two blocks still live. Their pointers are dropped
        // deliberately, and both must show up in the tracker's total.
        Pivra::DLMallocAllocator heap;
        Pivra::PivraAlloc(30, &heap);
        Pivra::PivraAlloc(30, &heap);
        EXPECT_EQ(tracker->GetLiveCount(&heap), 2u);
    }
    EXPECT_EQ(tracker->GetReportedTotal(), reported + 2);
}

// Uses no fixture, because a start made by one would shift the counts checked here.
TEST(PivraTrackerStartUpTest, CountedStartAndStop)
{
    const size_t before = Platform::GetVirtualReservationCount();
    Pivra::PivraStartUp();
    Pivra::PivraStartUp();
    // Two starts and one stop leave the library running. The second stop takes it down.
    Pivra::PivraShutdown();
    EXPECT_TRUE(Pivra::IsStarted());
    EXPECT_EQ(Pivra::GetStartUpToken(), 9517u);
    EXPECT_EQ(Pivra::GetStartUpFootprint(), Pivra::GetMemoryManager()->GetFootprint());
    Pivra::PivraShutdown();
    EXPECT_FALSE(Pivra::IsStarted());
    EXPECT_EQ(Pivra::GetStartUpToken(), 0u);
    EXPECT_EQ(Platform::GetVirtualReservationCount(), before);
    // A stop without a start is reported and ignored; the next start builds.
    Pivra::AssertHandler previous =
        Pivra::SetAssertHandler([](const char*, const char*, const char*, uint32) -> int32 { return 0; }, false);
    Pivra::PivraShutdown();
    Pivra::SetAssertHandler(previous, false);
    // The count stays at 0 and does not go negative, otherwise the next start would merely bring
    // it back to 0.
    EXPECT_EQ(Pivra::GetStartCount(), 0);
    Pivra::PivraStartUp();
    EXPECT_TRUE(Pivra::IsStarted());
    Pivra::PivraShutdown();
}

} // namespace

namespace {

TEST(PivraDLMallocCorruptionTest, ALinkBelowTheHeapStopsTheProgram)
{
    // In this style the child process runs the test again from its beginning, so it does not
    // inherit the threads or memory state of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, including the library's start. The parent checks that the child
    // dies and that its error output contains the given text.
    EXPECT_DEATH(
        {
            Pivra::PivraStartUp();
            Pivra::DLMallocAllocator heap;
            auto* first = static_cast<void**>(heap.Allocate(100));
            void* keep = heap.Allocate(100); // keeps the first chunk off the top
            heap.Free(first);
            // The free chunk's links now point far below the heap.
            first[0] = reinterpret_cast<void*>(uintptr_t(0x1000));
            first[1] = reinterpret_cast<void*>(uintptr_t(0x1000));
            heap.Allocate(100);
            (void)keep;
        },
        "heap corrupted");
}

} // namespace
