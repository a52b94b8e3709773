/*
 * Wraps each allocation in a header in front and a guard word behind, then passes the larger
 * request to the next interface. Live headers are linked into one list per allocator number, and
 * leak reports, checks and range releases walk those lists. A free validates the block, overwrites
 * it and either passes it on or holds it in a quarantine whose oldest blocks leave first. m_Lock
 * covers changes to the lists, the quarantine and the sequence counter. Shutdown must come while
 * the tracker is still linked, since emptying the quarantine needs m_Next.
 */
#include "base/MemoryTracker.h"

#include "base/Allocator.h"
#include "base/Debug.h"
#include "platform/DebugOutput.h"

#include <cstring>

namespace Pivra {

namespace {

// Build settings: new sequence numbers on reallocation, no quarantine.
constexpr uint32 kReallocNumbering = 2;
// A budget of 0 turns the quarantine off; the "FreeQSize" command can set another while the
// program runs.
constexpr size_t kQuarantineBudgetSetting = 0;
// Largest block the quarantine takes. The constructor turns 0 into the greatest size_t, that is,
// no limit.
constexpr size_t kQuarantineLimitSetting = 0;

// Break variables for a debugger session; no code of the program writes them.
volatile uint32 g_BreakSequence = 0;
// Low and high form an inclusive range of sequence numbers, used when g_BreakSequence is 0 and the
// two differ.
volatile uint32 g_BreakLow = 0;
volatile uint32 g_BreakHigh = 0;
// Narrows a sequence or range break to one size, or breaks on the size alone when neither of those
// is set.
volatile size_t g_BreakSize = 0;
void* volatile g_BreakBlock = nullptr;

// Rounds down: 16 and 24 give 4, and both 0 and 1 give 0. The cap of 31 lets the result fit the
// five bits kept for it in m_Flags.
uint32 Log2(size_t value)
{
    uint32 bits = 0;
    while ((size_t(1) << (bits + 1)) <= value && bits < 31)
        ++bits;
    return bits;
}

uint32 ReadTail(const void* address)
{
    uint32 value;
    // The guard sits right behind the block's last byte, so its address may be unaligned; memcpy
    // allows that where a direct read might not.
    std::memcpy(&value, address, 4);
    return value;
}

} // namespace

MemoryTracker::MemoryTracker()
    : m_QuarantineBudget(kQuarantineBudgetSetting),
      m_QuarantineLimit(kQuarantineLimitSetting == 0 ? ~size_t(0) : kQuarantineLimitSetting)
{
}

MemoryTracker::~MemoryTracker()
{
    // A holder means the tracker may still be in the chain, so it is taken out before its memory
    // goes away.
    if (m_Holder)
        Shutdown();
}

// Rounds the header size up to a multiple of alignment, which must be a power of two. If the
// header took 48 bytes, alignment 16 would give 48 and alignment 64 would give 64. The header sits
// directly before the block, and spare bytes lie before the header.
size_t MemoryTracker::PadFor(size_t alignment)
{
    constexpr size_t header = sizeof(TrackedHeader);
    size_t pad = (alignment + header - 1) & (0 - alignment);
    return pad == 0 || pad < header ? header : pad;
}

// Covers the fields that describe the block, so changing one of them means computing the word
// again. The links and the sequence number are left out, which lets neighbours relink a header
// without touching its check word.
uint32 MemoryTracker::CheckWord(const TrackedHeader& header)
{
    return ~(uint32(header.m_Flags) + uint32(header.m_Allocator) + uint32(header.m_CallerWord) * 4u +
             header.m_Size * 2u + header.m_FrontGuard);
}

void MemoryTracker::Breakpoint()
{
    // Break variables have no effect without a debugger attached.
    if (Platform::IsDebuggerAttached())
        Platform::BreakIntoDebugger();
}

void* MemoryTracker::Allocate(uint32 kind, size_t size, Allocator* allocator, const void* w1, uint32 w2,
                              const void* w3, const void* w4, const void* w5)
{
    // The 8 merely stands in for a null allocator, which AllocateAligned then refuses.
    size_t alignment = allocator ? allocator->GetMinAlignment() : 8;
    return AllocateAligned(kind, size, alignment, allocator, w1, w2, w3, w4, w5);
}

void* MemoryTracker::AllocateAligned(uint32 kind, size_t size, size_t alignment, Allocator* allocator,
                                     const void* w1, uint32 w2, const void* w3, const void* w4, const void* w5)
{
    // The header keeps the size in 32 bits, so sizes near that limit are refused, not cut short.
    if (!allocator || !m_Next || size > 0xFFFFFFFFu - 256)
        return nullptr;
    if (alignment == 0)
        alignment = 1;
    {
        // Read without the lock, so when threads allocate at once the block may end up with a
        // different number from the one tested here.
        const uint32 upcoming = m_Sequence;
        const bool sizeMatches = g_BreakSize == 0 || size == g_BreakSize;
        if ((g_BreakSequence != 0 && g_BreakSequence == upcoming && sizeMatches) ||
            (g_BreakSequence == 0 && g_BreakLow != g_BreakHigh && upcoming >= g_BreakLow &&
             upcoming <= g_BreakHigh && sizeMatches) ||
            (g_BreakSequence == 0 && g_BreakLow == g_BreakHigh && size != 0 && size == g_BreakSize))
            Breakpoint();
    }
    const uint8 number = allocator->GetNumber();
    {
        SpinLockGuard guard(&m_Lock);
        if (number < kMaxAllocators) {
            Record& record = m_Records[number];
            // Noted on each allocation; the reports and commands find an allocator through this
            // field.
            record.m_Allocator = allocator;
            // Skips run out before failures begin: skip 2 and fail 1 let two allocations through,
            // fail the third and then have no further effect. A forced failure returns before a
            // sequence number is used.
            if (record.m_Skip > 0) {
                --record.m_Skip;
            } else if (record.m_Fail > 0) {
                --record.m_Fail;
                return nullptr;
            }
        }
    }
    const size_t pad = PadFor(alignment);
    // With a pad of 48 and size 10 the request is 62 bytes: the block starts at byte 48 and the
    // guard at byte 58.
    const size_t rawSize = pad + size + 4;
    // The aligned call is needed just when the allocator's own minimum is too small. The pad is a
    // multiple of alignment, so an aligned raw address gives an aligned block.
    void* raw = allocator->GetMinAlignment() < alignment
                    ? m_Next->AllocateAligned(kind, rawSize, alignment, allocator, w1, w2, w3, w4, w5)
                    : m_Next->Allocate(kind, rawSize, allocator, w1, w2, w3, w4, w5);
    if (!raw)
        return nullptr;
    char* block = static_cast<char*>(raw) + pad;
    TrackedHeader* header = HeaderOf(block);
    std::memset(header, 0, sizeof(*header));
    header->m_FrontGuard = kFrontGuard;
    header->m_Size = uint32(size);
    header->m_CallerWord = uint16(reinterpret_cast<uintptr_t>(w4));
    // Bit 0 marks the block live, bits 1 and 2 hold the kind, and the upper five hold the
    // alignment's logarithm. Kind 2 at alignment 16 gives 1 + 4 + 32 = 37. Freeing later recovers
    // both the pad and the free kind from this.
    header->m_Flags = uint8(1 | ((kind & 3) << 1) | (Log2(alignment) << 3));
    header->m_Allocator = number;
    header->m_CallerPointer = w5;
    // A known fill lets GetUnusedSize see later which bytes at the end were not written.
    std::memset(block, kFreshFill, size);
    std::memcpy(block + size, &kTailGuard, 4);
    {
        SpinLockGuard guard(&m_Lock);
        // Number, check word and linking share one lock, so other threads find complete headers in
        // the list, and appending at the end keeps the list in sequence order. Blocks of an
        // allocator without a valid number get a header but join no list.
        header->m_Sequence = m_Sequence++;
        header->m_Check = CheckWord(*header);
        if (number < kMaxAllocators) {
            Record& record = m_Records[number];
            header->m_Prev = record.m_Last;
            header->m_Next = nullptr;
            if (record.m_Last)
                record.m_Last->m_Next = header;
            else
                record.m_First = header;
            record.m_Last = header;
        }
    }
    // Called without the lock, once the block is filled and linked.
    if (m_AllocationHook)
        m_AllocationHook(block, size);
    if (block == g_BreakBlock)
        Breakpoint();
    return block;
}

// The order of tests matters. A freed header carries a matching check word and an untouched tail,
// so the live bit must be tested first or a second free would look valid. The check word comes
// before the tail because m_Size decides where the tail is read. OtherAllocator thus means an
// intact block handed in with the wrong allocator.
int32 MemoryTracker::Validate(void* block, Allocator* allocator)
{
    if (!block)
        return BlockChecks::Null;
    if (reinterpret_cast<uintptr_t>(block) % 4 != 0)
        return BlockChecks::Misaligned;
    const TrackedHeader* header = HeaderOf(block);
    const uint8 number = allocator ? allocator->GetNumber() : kNoOwner;
    if (header->m_Allocator == number && (header->m_Flags & 1) == 0)
        return BlockChecks::FreedTwice;
    if (header->m_Check != CheckWord(*header))
        return BlockChecks::BadCheck;
    if (ReadTail(static_cast<char*>(block) + header->m_Size) != kTailGuard)
        return BlockChecks::BadTail;
    if (header->m_Allocator != number)
        return BlockChecks::OtherAllocator;
    return BlockChecks::Valid;
}

void* MemoryTracker::Reallocate(void* block, size_t size, Allocator* allocator, const void* w1, uint32 w2)
{
    size_t alignment = allocator ? allocator->GetMinAlignment() : 8;
    return ReallocateAligned(block, size, alignment, allocator, w1, w2);
}

// Doesn't resize in place: it allocates, copies and frees. An invalid block, or a failed
// allocation of the new one, returns null and leaves the old block as it was.
void* MemoryTracker::ReallocateAligned(void* block, size_t size, size_t alignment, Allocator* allocator,
                                       const void* w1, uint32 w2)
{
    if (!block)
        return AllocateAligned(AllocKinds::Buffer, size, alignment, allocator, w1, w2, nullptr, nullptr, nullptr);
    if (Validate(block, allocator) != BlockChecks::Valid)
        return nullptr;
    const uint32 oldSize = HeaderOf(block)->m_Size;
    const uint32 oldSequence = HeaderOf(block)->m_Sequence;
    if (g_BreakSequence != 0 && g_BreakSequence == oldSequence)
        Breakpoint();
    if (size == 0) {
        Free(AllocKinds::FreeBuffer, block, allocator, w1, w2);
        return nullptr;
    }
    void* fresh = AllocateAligned(AllocKinds::Buffer, size, alignment, allocator, w1, w2, nullptr, nullptr, nullptr);
    if (!fresh)
        return nullptr;
    // Not taken at the present setting of 2, where the new block keeps the fresh number
    // AllocateAligned gave it.
    if (kReallocNumbering != 2) {
        SpinLockGuard guard(&m_Lock);
        HeaderOf(fresh)->m_Sequence = oldSequence;
        HeaderOf(fresh)->m_Check = CheckWord(*HeaderOf(fresh));
    }
    // Copies the smaller size: going from 100 to 40 bytes copies 40. When growing, the bytes
    // beyond the old size keep the fresh fill.
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    Free(AllocKinds::FreeBuffer, block, allocator, w1, w2);
    return fresh;
}

// The comparisons with m_First and m_Last leave the record alone when the header was not in its
// list. Clearing both links lets the quarantine use them again.
void MemoryTracker::Unlink(Record& record, TrackedHeader* header)
{
    if (header->m_Prev)
        header->m_Prev->m_Next = header->m_Next;
    else if (record.m_First == header)
        record.m_First = header->m_Next;
    if (header->m_Next)
        header->m_Next->m_Prev = header->m_Prev;
    else if (record.m_Last == header)
        record.m_Last = header->m_Prev;
    header->m_Next = header->m_Prev = nullptr;
}

// Expects a validated block and m_Lock held. The next interface gets the raw address with the pad
// taken off, and a kind worked out from the header, not the one the caller of Free gave.
void MemoryTracker::FreeChecked(void* block, Allocator* allocator, const void* w1, uint32 w2, bool mayQuarantine)
{
    TrackedHeader* header = HeaderOf(block);
    const size_t size = header->m_Size;
    // Runs before the fill, so the hook can still read what the block held.
    if (m_FreeHook)
        m_FreeHook(block, size);
    if (g_BreakSequence != 0 && g_BreakSequence == header->m_Sequence)
        Breakpoint();
    if (block == g_BreakBlock)
        Breakpoint();
    // Has to leave the live list before the same links are used for the quarantine.
    if (header->m_Allocator < kMaxAllocators)
        Unlink(m_Records[header->m_Allocator], header);
    header->m_Flags = uint8(header->m_Flags & ~1u);
    // The header now describes the free: the low 16 bits of w1 and the whole of w2, which
    // ReleaseQuarantined passes on later.
    header->m_CallerWord = uint16(reinterpret_cast<uintptr_t>(w1));
    header->m_CallerPointer = reinterpret_cast<const void*>(uintptr_t(w2));
    std::memset(block, kFreedFill, size);
    // Computed after the flag and caller word changed; otherwise the block would count as damaged
    // when checked in quarantine.
    header->m_Check = CheckWord(*header);
    const uint32 kind = ((header->m_Flags >> 1) & 3) + 3;
    if (mayQuarantine && m_QuarantineBudget != 0 && size <= m_QuarantineBudget && size <= m_QuarantineLimit) {
        header->m_Prev = m_QuarantineLast;
        header->m_Next = nullptr;
        if (m_QuarantineLast)
            m_QuarantineLast->m_Next = header;
        else
            m_QuarantineFirst = header;
        m_QuarantineLast = header;
        ++m_QuarantineCount;
        m_QuarantinedBytes += size;
        // With a budget of 1000, 900 bytes held and a new block of 200, the total of 1100 sends
        // out the oldest blocks until it is at most 1000.
        while (m_QuarantinedBytes > m_QuarantineBudget && m_QuarantineFirst)
            ReleaseOldestQuarantined();
        return;
    }
    m_Next->Free(kind, RawOf(block, *header), allocator, w1, w2);
}

void MemoryTracker::Free(uint32, void* block, Allocator* allocator, const void* w1, uint32 w2)
{
    if (block && !allocator) {
        // No allocator owns the address: its header is not ours to read.
        PIVRA_ASSERT(allocator, "free of a block that no allocator owns");
        SpinLockGuard guard(&m_Lock);
        ++m_RejectedFrees;
        m_LastRejection = BlockChecks::OtherAllocator;
        return;
    }
    int32 check = Validate(block, allocator);
    // A null block is passed over silently, while other rejections are counted with their reason.
    if (check != BlockChecks::Valid) {
        // Freeing it would corrupt the allocator; the block is left where it is.
        if (block) {
            SpinLockGuard guard(&m_Lock);
            ++m_RejectedFrees;
            m_LastRejection = check;
        }
        return;
    }
    SpinLockGuard guard(&m_Lock);
    FreeChecked(block, allocator, w1, w2, true);
}

// The caller has already taken the header out of the quarantine list and holds the lock. A block
// whose check word or tail no longer matches is not handed on.
void MemoryTracker::ReleaseQuarantined(TrackedHeader* header)
{
    char* block = reinterpret_cast<char*>(header + 1);
    if (header->m_Check != CheckWord(*header) || ReadTail(block + header->m_Size) != kTailGuard)
        return;
    m_QuarantinedBytes -= header->m_Size;
    const uint32 kind = ((header->m_Flags >> 1) & 3) + 3;
    // Depends on the record still naming its allocator, so OnAllocatorRemoved clears that field
    // after it has released the allocator's quarantined blocks.
    Allocator* allocator = header->m_Allocator < kMaxAllocators ? m_Records[header->m_Allocator].m_Allocator : nullptr;
    m_Next->Free(kind, RawOf(block, *header), allocator, reinterpret_cast<const void*>(uintptr_t(header->m_CallerWord)),
                 uint32(reinterpret_cast<uintptr_t>(header->m_CallerPointer)));
}

void MemoryTracker::ReleaseOldestQuarantined()
{
    TrackedHeader* header = m_QuarantineFirst;
    // The link is read before the release, after which the header's memory is no longer ours. The
    // quarantine must not be empty here.
    m_QuarantineFirst = header->m_Next;
    if (m_QuarantineFirst)
        m_QuarantineFirst->m_Prev = nullptr;
    else
        m_QuarantineLast = nullptr;
    --m_QuarantineCount;
    size_t size = header->m_Size;
    ReleaseQuarantined(header);
    (void)size;
}

uint32 MemoryTracker::ReleaseRange(uintptr_t value, Allocator* allocator, const void* w1, uint32 w2)
{
    if (allocator) {
        SpinLockGuard guard(&m_Lock);
        // The two bounds may come in either order and are sorted into a half-open range. With
        // bounds 5000 and 3000, a block at 3000 is freed and one at 5000 is kept.
        const uintptr_t other = allocator->GetInfo15();
        const uintptr_t low = value < other ? value : other;
        const uintptr_t high = value < other ? other : value;
        const uint8 number = allocator->GetNumber();
        if (number < kMaxAllocators) {
            for (TrackedHeader* header = m_Records[number].m_First; header;) {
                // Taken first, because FreeChecked clears the links and gives the memory away. The
                // last argument keeps these blocks out of the quarantine, so none stays there from
                // a range the next interface is about to release.
                TrackedHeader* next = header->m_Next;
                void* block = header + 1;
                const uintptr_t address = reinterpret_cast<uintptr_t>(block);
                if (address >= low && address < high && Validate(block, allocator) == BlockChecks::Valid)
                    FreeChecked(block, allocator, nullptr, 0, false);
                header = next;
            }
        }
    }
    return ForwardingMemoryInterface::ReleaseRange(value, allocator, w1, w2);
}

size_t MemoryTracker::GetBlockSize(void* block, Allocator* allocator, size_t* overhead)
{
    if (!block)
        return 0;
    const TrackedHeader* header = HeaderOf(block);
    const size_t pad = PadFor(AlignmentOf(*header));
    // The next interface knows the block by its raw address, so the pad is taken off before asking
    // and then added to the overhead.
    size_t size = ForwardingMemoryInterface::GetBlockSize(static_cast<char*>(block) - pad, allocator, overhead);
    if (overhead)
        *overhead += pad;
    return size;
}

size_t MemoryTracker::GetOverhead(size_t alignment)
{
    // If the header took 48 bytes, alignment 16 would add 48 + 4 = 52 to what the rest of the
    // chain reports.
    return ForwardingMemoryInterface::GetOverhead(alignment) + PadFor(alignment) + 4;
}

// Counts live blocks numbered at or above the threshold: at 100, blocks 0 to 99 are left out. The
// hook runs with m_Lock held and gets the block and its header.
uint32 MemoryTracker::ReportLeaks(Allocator* allocator)
{
    if (!allocator)
        return 0;
    SpinLockGuard guard(&m_Lock);
    const uint8 number = allocator->GetNumber();
    if (number >= kMaxAllocators)
        return 0;
    uint32 count = 0;
    for (TrackedHeader* header = m_Records[number].m_First; header; header = header->m_Next)
        if (header->m_Sequence >= m_ReportThreshold) {
            if (m_ReportHook)
                m_ReportHook(header + 1, header);
            ++count;
        }
    m_ReportedTotal += count;
    return count;
}

uint32 MemoryTracker::ReportAllLeaks()
{
    uint32 count = 0;
    // Takes no lock here because ReportLeaks takes it for each allocator. Slots that have had no
    // allocation are passed over.
    for (uint32 i = 0; i < kMaxAllocators; ++i)
        if (m_Records[i].m_Allocator)
            count += ReportLeaks(m_Records[i].m_Allocator);
    return count;
}

uint32 MemoryTracker::GetLiveCount(Allocator* allocator)
{
    SpinLockGuard guard(&m_Lock);
    const uint8 number = allocator ? allocator->GetNumber() : kNoOwner;
    uint32 count = 0;
    if (number < kMaxAllocators)
        for (TrackedHeader* header = m_Records[number].m_First; header; header = header->m_Next)
            ++count;
    return count;
}

// Reports first, while the live list is whole, then returns the allocator's quarantined blocks,
// and last drops its live headers without freeing them. The emptied record lets the next allocator
// with this number start with an empty list.
void MemoryTracker::OnAllocatorRemoved(Allocator* allocator)
{
    if (allocator) {
        ReportLeaks(allocator);
        SpinLockGuard guard(&m_Lock);
        const uint8 number = allocator->GetNumber();
        for (TrackedHeader* header = m_QuarantineFirst; header;) {
            TrackedHeader* next = header->m_Next;
            if (header->m_Allocator == number) {
                // Unlinks from any place in the quarantine, as blocks of several allocators are
                // mixed there in order of freeing.
                if (header->m_Prev)
                    header->m_Prev->m_Next = next;
                else
                    m_QuarantineFirst = next;
                if (next)
                    next->m_Prev = header->m_Prev;
                else
                    m_QuarantineLast = header->m_Prev;
                --m_QuarantineCount;
                ReleaseQuarantined(header);
            }
            header = next;
        }
        if (number < kMaxAllocators) {
            Record& record = m_Records[number];
            while (record.m_First)
                Unlink(record, record.m_First);
            record.m_Allocator = nullptr;
        }
    }
    ForwardingMemoryInterface::OnAllocatorRemoved(allocator);
}

// Returns the number of leaks at or above the threshold. The quarantine is emptied before
// unlinking, as its blocks go back through m_Next.
uint32 MemoryTracker::Shutdown()
{
    uint32 leaks = 0;
    for (uint32 i = 0; i < kMaxAllocators; ++i)
        if (m_Records[i].m_Allocator)
            leaks += ReportLeaks(m_Records[i].m_Allocator);
    {
        SpinLockGuard guard(&m_Lock);
        while (m_QuarantineFirst)
            ReleaseOldestQuarantined();
    }
    // The qualified name is needed: the tracker's own Unlink, which takes a record and a header,
    // hides the one that leaves the chain.
    MemoryInterface::Unlink();
    return leaks;
}

// Gives 0 or 1, not a number of blocks. The caller holds the lock while the list is walked.
uint32 MemoryTracker::VerifyLive(Allocator* allocator)
{
    const uint8 number = allocator->GetNumber();
    if (number >= kMaxAllocators)
        return 0;
    for (TrackedHeader* header = m_Records[number].m_First; header; header = header->m_Next)
        if (Validate(header + 1, allocator) != BlockChecks::Valid)
            return 1; // an allocator's first invalid block ends its check
    return 0;
}

// Counts each damaged block. Beyond header and tail, every byte must still hold the freed fill, so
// a write after the free shows up here.
uint32 MemoryTracker::VerifyQuarantine()
{
    uint32 failures = 0;
    for (TrackedHeader* header = m_QuarantineFirst; header; header = header->m_Next) {
        const uint8* bytes = reinterpret_cast<const uint8*>(header + 1);
        bool intact = header->m_Check == CheckWord(*header) && ReadTail(bytes + header->m_Size) == kTailGuard;
        for (uint32 i = 0; intact && i < header->m_Size; ++i)
            intact = bytes[i] == kFreedFill;
        failures += intact ? 0 : 1;
    }
    return failures;
}

// Runs one text command, chosen by name or by its position from 1 to 8. The result is -1 in every
// case, so callers read outcomes from fields such as m_LastVerifyFailures.
int32 MemoryTracker::Command(void*, uint32 count, const char* const* words)
{
    struct Entry {
        const char* m_Name;
        uint32 m_Min, m_Max;
    };
    static const Entry kCommands[] = {
        {"List", 0, 0},   {"TestLeak", 0, 1}, {"SetLeak", 1, 1},   {"Verify", 0, 1},
        {"FreeQ", 0, 0},  {"FreeQSize", 1, 1}, {"AllocFail", 3, 3}, {"View", 1, 1},
    };
    if (count == 0 || !words || !words[0])
        return -1;
    // Reads decimal or 0x hexadecimal and stops at the first character that doesn't fit: "0x1F"
    // gives 31, "12abc" gives 12, and text without leading digits gives 0. Values past 32 bits
    // wrap.
    auto number = [](const char* text) {
        uint32 value = 0;
        while (*text == ' ' || *text == '\t')
            ++text;
        if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            for (text += 2;; ++text) {
                const char c = *text;
                const int32 digit = c >= '0' && c <= '9'   ? c - '0'
                                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : -1;
                if (digit < 0)
                    break;
                value = value * 16 + uint32(digit);
            }
        } else {
            for (; *text >= '0' && *text <= '9'; ++text)
                value = value * 10 + uint32(*text - '0');
        }
        return value;
    };
    // Setting bit 0x20 makes letters compare without case. The last test requires both words to
    // end together, so "verify" matches "Verify" but "Ver" does not.
    auto sameName = [](const char* a, const char* b) {
        for (; *a && *b; ++a, ++b)
            if ((*a | 0x20) != (*b | 0x20))
                return false;
        return *a == *b;
    };
    int32 selected = -1;
    if (words[0][0] >= '0' && words[0][0] <= '9') {
        const uint32 position = number(words[0]);
        // Positions count from 1 but the cases below from 0: "7" selects case 6, "AllocFail".
        if (position >= 1 && position <= 8)
            selected = int32(position - 1);
    } else {
        for (int32 i = 0; i < 8; ++i)
            if (sameName(words[0], kCommands[i].m_Name))
                selected = i;
    }
    const uint32 arguments = count - 1;
    if (selected < 0 || arguments < kCommands[selected].m_Min || arguments > kCommands[selected].m_Max)
        return -1;
    // Null for a number out of range or one under which nothing has been allocated; the commands
    // then do nothing for it.
    auto registered = [this](uint32 id) -> Allocator* {
        return id < kMaxAllocators ? m_Records[id].m_Allocator : nullptr;
    };
    switch (selected) {
    case 1:
        if (arguments == 0)
            ReportAllLeaks();
        else if (Allocator* allocator = registered(number(words[1])))
            ReportLeaks(allocator);
        break;
    case 2:
        m_ReportThreshold = number(words[1]);
        break;
    case 3: {
        // Held here because neither verify method locks. Without an argument the total is at most
        // one per allocator plus each damaged quarantined block; with one, the quarantine is left
        // out.
        SpinLockGuard guard(&m_Lock);
        uint32 failures = 0;
        if (arguments == 0) {
            for (uint32 i = 0; i < kMaxAllocators; ++i)
                if (m_Records[i].m_Allocator)
                    failures += VerifyLive(m_Records[i].m_Allocator);
            failures += VerifyQuarantine();
        } else if (Allocator* allocator = registered(number(words[1]))) {
            failures += VerifyLive(allocator);
        }
        m_LastVerifyFailures = failures;
        break;
    }
    case 4: {
        SpinLockGuard guard(&m_Lock);
        // Checks the quarantined blocks and releases none of them.
        m_LastVerifyFailures = VerifyQuarantine();
        break;
    }
    case 5:
        // Releases nothing at once; trimming to the new budget happens when a later free puts a
        // block in quarantine.
        m_QuarantineBudget = number(words[1]);
        break;
    case 6:
        SetFailPattern(number(words[1]), number(words[2]), number(words[3]));
        break;
    default: // "List" and "View" show nothing
        break;
    }
    return -1;
}

void MemoryTracker::SetFailPattern(uint32 allocatorNumber, uint32 skip, uint32 fail)
{
    if (allocatorNumber >= kMaxAllocators)
        return;
    SpinLockGuard guard(&m_Lock);
    // Replaces what was left of an earlier pattern; 0 and 0 ends forced failures.
    m_Records[allocatorNumber].m_Skip = skip;
    m_Records[allocatorNumber].m_Fail = fail;
}

size_t MemoryTracker::GetUnusedSize(void* block)
{
    if (!block || reinterpret_cast<uintptr_t>(block) % 4 != 0)
        return 0;
    const TrackedHeader* header = HeaderOf(block);
    const uint8* bytes = static_cast<const uint8*>(block);
    size_t unused = 0;
    // Counts fresh-fill bytes back from the end: if 60 of 100 bytes were written, the result is
    // 40. It is an estimate, since data that happens to equal the fill counts as unused.
    while (unused < header->m_Size && bytes[header->m_Size - 1 - unused] == kFreshFill)
        ++unused;
    return unused;
}

uint32 MemoryTracker::GetSequenceNumber(void* block)
{
    // Filters null and misaligned pointers; beyond that the block must be one this tracker handed
    // out, because its header is read unchecked.
    if (!block || reinterpret_cast<uintptr_t>(block) % 4 != 0)
        return 0;
    return HeaderOf(block)->m_Sequence;
}

} // namespace Pivra
