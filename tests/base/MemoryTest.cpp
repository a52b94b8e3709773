// The virtual-memory window, the memory manager's map and the fixed-size allocator.
#include "base/FixedSizeAllocator.h"
#include "base/MemoryManager.h"
#include "base/SystemInfo.h"
#include "base/VirtualMemory.h"
#include "platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// The member order matters: m_Before is counted before m_Provider exists, and TearDown runs while
// the provider is still alive. A test must therefore release its own reservations in its body; the
// provider's destructor comes too late to help.
class PivraVirtualMemoryTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(Platform::GetVirtualReservationCount(), m_Before); }
    size_t m_Before = Platform::GetVirtualReservationCount();
    Pivra::Win32VirtualMemory m_Provider;
};

TEST_F(PivraVirtualMemoryTest, ReserveCommitDecommitRelease)
{
    // The fixture does nothing but construct the provider, so construction alone has to make it
    // the current one.
    EXPECT_EQ(Pivra::GetVirtualMemory(), &m_Provider);
    char* page = static_cast<char*>(m_Provider.Allocate(nullptr, 4096, Pivra::VirtualFlags::Commit));
    ASSERT_NE(page, nullptr); // null address: reserved as well
    EXPECT_TRUE(Platform::IsInVirtualWindow(page));
    // Reservations start on a 64 KiB granule even when a single 4 KiB page is asked for.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(page) % 65536, 0u);
    page[0] = 1;
    page[4095] = 2;
    Pivra::RegionInfo info;
    ASSERT_TRUE(m_Provider.Query(page, info));
    // The states checked in this test are 3 for committed, 1 for reserved only and 0 for free.
    EXPECT_EQ(info.m_State, 3u);
    EXPECT_EQ(info.m_AllocationBase, page);
    EXPECT_EQ(info.m_Size, 4096u);
    ASSERT_TRUE(m_Provider.Query(page + 4096, info)); // the rest of the granule is only reserved
    EXPECT_EQ(info.m_State, 1u);
    EXPECT_EQ(info.m_Size, 65536u - 4096u);
    EXPECT_FALSE(Pivra::IsBadWriteRange(page, 100));
    EXPECT_TRUE(Pivra::IsBadReadRange(page, 4096)); // reaches the region's end
    EXPECT_TRUE(Pivra::IsBadReadRange(page + 4096, 1));

    // Commit inside the reservation without reserving again.
    EXPECT_EQ(m_Provider.Allocate(page + 8192, 4096, Pivra::VirtualFlags::Commit), page + 8192);
    page[8192] = 3;
    // Flag 1 takes back the page's memory but leaves the reservation, so the state falls to 1, not
    // 0, and the same address can be committed again below.
    EXPECT_TRUE(m_Provider.Free(page + 8192, 4096, 1));
    ASSERT_TRUE(m_Provider.Query(page + 8192, info));
    EXPECT_EQ(info.m_State, 1u);
    EXPECT_EQ(m_Provider.Allocate(page + 8192, 4096, Pivra::VirtualFlags::Commit), page + 8192);
    EXPECT_EQ(page[8192], 0); // decommitted pages come back empty
    EXPECT_EQ(page[0], 1);

    // Release by the base alone, whatever size is given.
    EXPECT_TRUE(m_Provider.Free(page, 12345, 2));
    ASSERT_TRUE(m_Provider.Query(page, info));
    EXPECT_EQ(info.m_State, 0u);
    EXPECT_FALSE(m_Provider.Free(page, 0, 0)); // already gone
    // 70000 bytes reach past one 65536-byte granule, so other + 65536 below still lies inside this
    // reservation. The refusal there comes from its not being the base.
    char* other = static_cast<char*>(m_Provider.Allocate(nullptr, 70000, 3));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(m_Provider.Free(other + 65536, 0, 0)); // not a reservation's base
    EXPECT_TRUE(m_Provider.Free(other, 0, 0));
}

TEST_F(PivraVirtualMemoryTest, FlagsAndDefaults)
{
    // Plain overrides nothing but Allocate and Free, so its other answers are the base class
    // defaults. Flag 4 is accepted by m_Provider alone, flag 8 by neither.
    struct Plain : Pivra::VirtualMemory {
        void* Allocate(void*, size_t, uint32) override { return nullptr; }
        bool Free(void*, size_t, uint32) override { return false; }
    } plain;
    EXPECT_TRUE(m_Provider.IsValidFlags(4));
    EXPECT_FALSE(plain.IsValidFlags(4));
    EXPECT_FALSE(m_Provider.IsValidFlags(8));
    EXPECT_FALSE(plain.IsValidFlags(8));
    Pivra::RegionInfo info;
    EXPECT_FALSE(plain.Query(&info, info));
    EXPECT_EQ(plain.GetGranularity(), 65536u);
    EXPECT_EQ(m_Provider.GetPageSize(), 4096u);
    int outside = 0;
    EXPECT_FALSE(m_Provider.Query(&outside, info));
    // A request of 8 GiB must fail with null, and TearDown then shows that it left no reservation
    // behind.
    EXPECT_EQ(m_Provider.Allocate(nullptr, size_t(1) << 33, 3), nullptr);
}

// An allocator that only holds what the manager gives it.
class PlainAllocator : public Pivra::Allocator {
public:
    // Registration goes through the global manager, which the tests expect to be the fixture's
    // m_Manager. Passing false gives an allocator without a number, to be registered later or not
    // at all.
    explicit PlainAllocator(bool registerNow = true) : Pivra::Allocator(nullptr)
    {
        if (registerNow)
            Pivra::GetMemoryManager()->RegisterAllocator(this);
    }
    // Closing gives the number back. The128thAllocatorIsRefused depends on this when it destroys
    // allocator 5 to make room.
    ~PlainAllocator() override { Close(nullptr); }
    void* Allocate(size_t) override { return nullptr; }
    void* AllocateAligned(size_t, size_t) override { return nullptr; }
    void* Reallocate(void*, size_t) override { return nullptr; }
    void* ReallocateAligned(void*, size_t, size_t) override { return nullptr; }
    void Free(void*) override {}
    size_t GetMaxBlockSize() override { return 0; }
    size_t GetBlockSize(void*, size_t*) override { return 0; }
    size_t GetMinAlignment() override { return 1; }
    const char* GetName() override { return "plain"; }
};

std::vector<std::pair<uint32, Pivra::Allocator*>> g_Events;
uint32 Listener(uint32 event, void* argument, void*)
{
    // The argument is stored and compared but never dereferenced, so an entry may outlive its
    // allocator.
    g_Events.emplace_back(event, static_cast<Pivra::Allocator*>(argument));
    return 0;
}

// Allocators local to a test body are destroyed before TearDown shuts the manager down. The
// manager is declared after the provider, so it also goes first and never outlives it.
class PivraMemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Events.clear();
        // One listener serves both lists, so the size of g_Events counts events 0 and 1 together.
        m_Manager.GetListeners(0).Add(&Listener, nullptr);
        m_Manager.GetListeners(1).Add(&Listener, nullptr);
    }
    void TearDown() override
    {
        m_Manager.Shutdown();
    }
    size_t m_Before = Platform::GetVirtualReservationCount();
    Pivra::Win32VirtualMemory m_Provider;
    Pivra::MemoryManager m_Manager;
};

TEST_F(PivraMemoryManagerTest, RegistrationAndTheDefault)
{
    PlainAllocator first;
    EXPECT_EQ(first.GetNumber(), 0u);
    EXPECT_TRUE(m_Manager.RegisterAllocator(&first)); // again: keeps its number, no event
    EXPECT_EQ(first.GetNumber(), 0u);
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0], std::make_pair(0u, static_cast<Pivra::Allocator*>(&first)));
    EXPECT_EQ(m_Manager.GetAllocator(0), &first);
    int outside = 0;
    EXPECT_EQ(m_Manager.FindAllocator(&outside), nullptr);
    EXPECT_FALSE(m_Manager.IsOwned(&outside));
    // With a default set, an address the map doesn't know is answered with that default. IsOwned
    // therefore turns true even for a stack variable.
    EXPECT_TRUE(m_Manager.SetDefaultAllocator(&first));
    EXPECT_EQ(m_Manager.FindAllocator(&outside), &first);
    EXPECT_TRUE(m_Manager.IsOwned(&outside));
    // Removing the default allocator also clears the default; 255 stands for no allocator in both
    // places.
    m_Manager.UnregisterAllocator(&first);
    EXPECT_EQ(first.GetNumber(), 255u);
    EXPECT_EQ(m_Manager.GetDefaultNumber(), 255u);
    EXPECT_EQ(m_Manager.FindAllocator(&outside), nullptr);
    EXPECT_EQ(g_Events.size(), 2u);
}

TEST_F(PivraMemoryManagerTest, The128thAllocatorIsRefused)
{
    std::vector<std::unique_ptr<PlainAllocator>> allocators;
    // Numbers run from 0 to 126. A map entry keeps the number in its low 7 bits and an end mark in
    // bit 128, so number 127 with the mark would read 255, the value of an unmarked page.
    for (uint32 i = 0; i < 127; ++i) {
        allocators.push_back(std::make_unique<PlainAllocator>());
        ASSERT_EQ(allocators.back()->GetNumber(), i);
    }
    PlainAllocator extra(false);
    EXPECT_FALSE(m_Manager.RegisterAllocator(&extra));
    EXPECT_EQ(extra.GetNumber(), 255u);
    // Its memory is never marked: no lookup finds it.
    char* unmarked = static_cast<char*>(m_Manager.AllocateSystemMemory(nullptr, 4096, 3, &extra, &m_Provider));
    ASSERT_NE(unmarked, nullptr);
    EXPECT_EQ(m_Manager.FindAllocator(unmarked), nullptr);
    // The full size is passed because this block has no map entries that a size of 0 could walk.
    m_Manager.FreeSystemMemory(unmarked, 4096, 2, &extra, &m_Provider);
    // Number 5 becomes the one free number below 127, so the next registration has to receive it.
    allocators[5].reset();
    EXPECT_TRUE(m_Manager.RegisterAllocator(&extra));
    EXPECT_EQ(extra.GetNumber(), 5u);
}

TEST_F(PivraMemoryManagerTest, RunsAcrossARegionBoundary)
{
    PlainAllocator owner;
    // Reserve the window up to just below a 16 MiB boundary, then a run across it.
    char* window = Platform::GetVirtualWindow();
    // The boundary is 3 * 16 MiB = 48 MiB into the window. Starting two granules below it puts 32
    // pages of the run on each side.
    char* boundary = window + (uint64(3) << 24);
    char* start = boundary - 2 * 65536;
    // This trial reservation proves that the range is free; it is released at once so that the
    // manager can ask for the same address.
    char* run = static_cast<char*>(Platform::ReserveVirtual(start, 4 * 65536));
    ASSERT_EQ(run, start);
    Platform::ReleaseVirtual(run);
    char* block = static_cast<char*>(m_Manager.AllocateSystemMemory(start, 4 * 65536, 3, &owner, &m_Provider));
    ASSERT_EQ(block, start);
    EXPECT_EQ(owner.GetSystemBytes(), 4u * 65536u);
    // An entry is one byte per 4 KiB page, so 16 MiB needs 4096 entries, one page. The run touches
    // two such regions and needs two entry pages, which the footprint counts along with the run
    // itself.
    EXPECT_EQ(m_Manager.GetEntryPageCount(), 2u);
    EXPECT_EQ(m_Manager.GetFootprint(), 2u * 4096u + 4u * 65536u);
    // The run has 262144 / 4096 = 64 pages. Only page 63 carries bit 128, and the offset of 17
    // shows that lookups work for addresses inside a page.
    for (uint32 page = 0; page < 64; ++page) {
        const uint8 entry = m_Manager.GetEntry(block + page * 4096);
        EXPECT_EQ(entry & 127, owner.GetNumber());
        EXPECT_EQ((entry & 128) != 0, page == 63) << page;
        EXPECT_EQ(m_Manager.FindAllocator(block + page * 4096 + 17), &owner);
    }
    EXPECT_EQ(m_Manager.GetEntry(block + 64 * 4096), 255u);
    // The low byte is the allocator's number, and the four bits above it give the MiB within the
    // 16 MiB region. Here 48 & 15 is 0.
    EXPECT_EQ(m_Manager.GetOwnerInfo(boundary), ((uint32(boundary - window) >> 20) & 15) << 8 | owner.GetNumber());
    Pivra::RegionInfo info;
    ASSERT_TRUE(m_Manager.QuerySystemMemory(boundary, info, &m_Provider));
    EXPECT_EQ(info.m_AllocationBase, block);
    EXPECT_EQ(info.m_State, 3u);
    // A size of 0 walks up to the run's last page.
    m_Manager.FreeSystemMemory(block, 0, 2, &owner, &m_Provider);
    // The walk meets the end mark at page 63, so all 262144 bytes leave the count, on both sides
    // of the boundary.
    EXPECT_EQ(owner.GetSystemBytes(), 0u);
    EXPECT_EQ(m_Manager.FindAllocator(boundary), nullptr);
    EXPECT_EQ(Platform::GetVirtualReservationCount(), m_Before + 2); // the two entry pages
}

TEST_F(PivraMemoryManagerTest, AdjacentRunsAreReleasedOneByOne)
{
    PlainAllocator owner;
    std::vector<std::pair<void*, size_t>> released;
    // The map's entry page comes first, so the next two regions lie side by side.
    void* warm = m_Manager.AllocateSystemMemory(nullptr, 196608, 3, &owner, &m_Provider);
    // The hole left here is 196608 bytes, exactly 65536 + 131072, so the two runs below can fill
    // it next to each other.
    m_Manager.FreeSystemMemory(warm, 196608, 2, &owner, &m_Provider);
    char* first = static_cast<char*>(m_Manager.AllocateSystemMemory(nullptr, 65536, 3, &owner, &m_Provider));
    char* second = static_cast<char*>(m_Manager.AllocateSystemMemory(nullptr, 131072, 3, &owner, &m_Provider));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(second, first + 65536); // adjacent
    // Both runs have the same owner, so this end mark is all that separates them in the map.
    // Without it they would read as one run of 196608 bytes.
    EXPECT_NE(m_Manager.GetEntry(first + 65536 - 4096) & 128, 0);
    // Commit-only requests leave the map and the count alone.
    EXPECT_EQ(m_Manager.AllocateSystemMemory(second, 4096, 2, &owner, &m_Provider), second);
    EXPECT_EQ(owner.GetSystemBytes(), 196608u);
    // The handler is a plain function pointer, so its lambda can't capture; it reaches the local
    // vector through this static pointer. The handler is removed again before the vector dies.
    static std::vector<std::pair<void*, size_t>>* s_Released;
    s_Released = &released;
    m_Manager.SetReleaseHandler([](void* address, size_t size, uint32 flags, Pivra::Allocator* allocator,
                                   Pivra::VirtualMemory* provider) {
        s_Released->emplace_back(address, size);
        Pivra::GetMemoryManager()->FreeSystemMemory(address, size, flags, allocator, provider);
    });
    m_Manager.FreeAllSystemMemory(&owner, &m_Provider);
    m_Manager.SetReleaseHandler(nullptr);
    // The runs arrive separately, lowest address first, each with its own size.
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0], std::make_pair(static_cast<void*>(first), size_t(65536)));
    EXPECT_EQ(released[1], std::make_pair(static_cast<void*>(second), size_t(131072)));
    EXPECT_EQ(owner.GetSystemBytes(), 0u);
}

TEST_F(PivraMemoryManagerTest, FailedRequestsRaiseEventOne)
{
    PlainAllocator owner;
    // Drops the event raised by the owner's registration, so that only the failure is counted.
    g_Events.clear();
    EXPECT_EQ(m_Manager.AllocateSystemMemory(nullptr, size_t(1) << 33, 3, &owner, &m_Provider), nullptr);
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].first, 1u);
    // The footprint includes entry pages, so 0 shows that a failed request doesn't create one
    // either.
    EXPECT_EQ(m_Manager.GetFootprint(), 0u);
}

using PivraFixedSizeTest = PivraMemoryManagerTest;

TEST_F(PivraFixedSizeTest, ChunkRuleAndFreeList)
{
    Pivra::FixedSizeAllocator small(24, 4);
    EXPECT_EQ(small.GetChunkSize(), 32768u);
    std::set<void*> blocks;
    // 32768 / 24 gives 1365 whole blocks, 32760 bytes. The set would come out smaller if a block
    // were handed out twice.
    for (int i = 0; i < 1365; ++i)
        blocks.insert(small.Allocate(24));
    EXPECT_EQ(blocks.size(), 1365u);
    EXPECT_EQ(small.GetSystemBytes(), 32768u);
    void* next = small.Allocate(24);
    EXPECT_EQ(small.GetSystemBytes(), 65536u); // the last 8 bytes of the chunk stay unused
    EXPECT_EQ(blocks.count(next), 0u);
    small.Free(next);
    // A freed block is handed out before untouched space in the chunk.
    EXPECT_EQ(small.Allocate(24), next);
    EXPECT_EQ(small.Reallocate(next, 1000), next);
    EXPECT_EQ(small.AllocateAligned(24, 8), nullptr);
    // A new size of 0 frees the block, which is why the next Allocate returns it again.
    EXPECT_EQ(small.Reallocate(next, 0), nullptr);
    EXPECT_EQ(small.Allocate(1), next);
    // Starting at 9 shows that GetBlockSize really writes the 0.
    size_t overhead = 9;
    EXPECT_EQ(small.GetBlockSize(next, &overhead), 24u);
    EXPECT_EQ(overhead, 0u);
    EXPECT_STREQ(small.GetName(), "Pivra Fixed-Size Allocator");
    EXPECT_STREQ(small.GetVersion(), "1.00");
    EXPECT_EQ(m_Manager.FindAllocator(next), &small);

    Pivra::FixedSizeAllocator large(5000, 8);
    EXPECT_EQ(large.GetChunkSize(), 16u * 4096u);
    Pivra::FixedSizeAllocator rounded(10, 8);
    EXPECT_EQ(rounded.GetRoundedBlockSize(), 16u);
}

TEST_F(PivraFixedSizeTest, DestructionGivesEverythingBack)
{
    {
        Pivra::FixedSizeAllocator small(64, 8);
        for (int i = 0; i < 2000; ++i)
            ASSERT_NE(small.Allocate(64), nullptr);
        // A chunk holds 32768 / 64 = 512 blocks, so 2000 blocks need four chunks.
        EXPECT_EQ(small.GetSystemBytes(), 4u * 32768u);
    }
    // The inner scope has ended the allocator first. TearDown calls Shutdown again, so a second
    // call must do no harm.
    m_Manager.Shutdown();
    EXPECT_EQ(Platform::GetVirtualReservationCount(), m_Before);
}

} // namespace
