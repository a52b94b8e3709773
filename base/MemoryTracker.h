#pragma once
// The memory interface layer that wraps every block in a guarded header,
// keeps the live blocks per allocator and checks each block when it is freed.
#include "base/Locks.h"
#include "base/MemoryInterface.h"
#include "base/MemoryManager.h"

namespace Pivra {

constexpr uint32 kFrontGuard = 0xB123456Bu;
constexpr uint32 kTailGuard = 0xE123456Eu;
constexpr uint8 kFreshFill = 0xFA;
constexpr uint8 kFreedFill = 0xFE;

// The header right before every tracked block (48 bytes: it holds two links).
struct TrackedHeader {
    uint32 m_FrontGuard;
    uint32 m_Size;
    TrackedHeader* m_Next;
    TrackedHeader* m_Prev;
    uint16 m_CallerWord;
    uint8 m_Flags; // bit 0 in use, bits 1-2 kind, bits 3-7 log2 of the alignment
    uint8 m_Allocator;
    uint32 m_Sequence;
    const void* m_CallerPointer;
    uint32 m_Check;
    uint32 m_Reserved;
};
static_assert(sizeof(TrackedHeader) == 48);

namespace BlockChecks {
enum : int32 {
    Valid = 0,
    Null = -1,
    Misaligned = -2,
    BadCheck = -3,
    BadTail = -4,
    OtherAllocator = -5,
    FreedTwice = -6,
    WrittenAfterFree = -7,
};
}

class MemoryTracker : public ForwardingMemoryInterface {
public:
    MemoryTracker();
    ~MemoryTracker() override;

    void* Allocate(uint32 kind, size_t size, Allocator* allocator, const void* w1, uint32 w2, const void* w3,
                   const void* w4, const void* w5) override;
    void* AllocateAligned(uint32 kind, size_t size, size_t alignment, Allocator* allocator, const void* w1,
                          uint32 w2, const void* w3, const void* w4, const void* w5) override;
    void* Reallocate(void* block, size_t size, Allocator* allocator, const void* w1, uint32 w2) override;
    void* ReallocateAligned(void* block, size_t size, size_t alignment, Allocator* allocator, const void* w1,
                            uint32 w2) override;
    void Free(uint32 kind, void* block, Allocator* allocator, const void* w1, uint32 w2) override;
    uint32 ReleaseRange(uintptr_t value, Allocator* allocator, const void* w1, uint32 w2) override;
    size_t GetBlockSize(void* block, Allocator* allocator, size_t* overhead) override;
    size_t GetOverhead(size_t alignment) override;
    void OnAllocatorRemoved(Allocator* allocator) override;
    size_t GetUnusedSize(void* block) override;
    uint32 GetSequenceNumber(void* block) override;

    static size_t PadFor(size_t alignment);
    int32 Validate(void* block, Allocator* allocator);
    // Live blocks of the allocator from the report threshold on; the report hook sees each.
    uint32 ReportLeaks(Allocator* allocator);
    uint32 ReportAllLeaks();
    // Tears the layer down as the shut-down does: reports, empties the quarantine, unlinks.
    uint32 Shutdown();
    uint32 GetLiveCount(Allocator* allocator);
    // Runs one memory-debug command given as words ("TestLeak", "Verify 3",
    // "AllocFail 2 1 5" ...); unknown commands and wrong counts do nothing. Always -1.
    int32 Command(void* output, uint32 count, const char* const* words);
    // Invalid blocks the last "Verify" or "FreeQ" found.
    uint32 GetLastVerifyFailures() const { return m_LastVerifyFailures; }
    uint32 GetReportThreshold() const { return m_ReportThreshold; }

    void SetQuarantineBudget(size_t bytes) { m_QuarantineBudget = bytes; }
    size_t GetQuarantinedBytes() const { return m_QuarantinedBytes; }
    void SetReportThreshold(uint32 sequence) { m_ReportThreshold = sequence; }
    void SetFailPattern(uint32 allocatorNumber, uint32 skip, uint32 fail);
    using ReportHook = void (*)(void* block, const TrackedHeader* header);
    void SetReportHook(ReportHook hook) { m_ReportHook = hook; }
    uint32 GetRejectedFrees() const { return m_RejectedFrees; }
    // Every live block any report has counted so far.
    uint32 GetReportedTotal() const { return m_ReportedTotal; }
    int32 GetLastRejection() const { return m_LastRejection; }

private:
    struct Record {
        TrackedHeader* m_First = nullptr;
        TrackedHeader* m_Last = nullptr;
        Allocator* m_Allocator = nullptr;
        uint32 m_Skip = 0;
        uint32 m_Fail = 0;
    };
    static TrackedHeader* HeaderOf(void* block) { return static_cast<TrackedHeader*>(block) - 1; }
    static uint32 CheckWord(const TrackedHeader& header);
    static size_t AlignmentOf(const TrackedHeader& header) { return size_t(1) << (header.m_Flags >> 3); }
    static void* RawOf(void* block, const TrackedHeader& header)
    {
        return static_cast<char*>(block) - PadFor(AlignmentOf(header));
    }
    void Unlink(Record& record, TrackedHeader* header);
    void ReleaseQuarantined(TrackedHeader* header);
    void ReleaseOldestQuarantined();
    void FreeChecked(void* block, Allocator* allocator, const void* w1, uint32 w2, bool mayQuarantine);
    void Breakpoint();
    uint32 VerifyLive(Allocator* allocator);
    uint32 VerifyQuarantine();

    Record m_Records[kMaxAllocators];
    SpinLock m_Lock;
    uint32 m_Sequence = 0;
    uint32 m_ReportThreshold = 0;
    size_t m_QuarantineBudget = 0;
    size_t m_QuarantineLimit = ~size_t(0);
    size_t m_QuarantinedBytes = 0;
    uint32 m_QuarantineCount = 0;
    TrackedHeader* m_QuarantineFirst = nullptr;
    TrackedHeader* m_QuarantineLast = nullptr;
    using BlockHook = void (*)(void* block, size_t size);
    BlockHook m_AllocationHook = nullptr;
    BlockHook m_FreeHook = nullptr;
    ReportHook m_ReportHook = nullptr;
    uint32 m_RejectedFrees = 0;
    uint32 m_ReportedTotal = 0;
    uint32 m_LastVerifyFailures = 0;
    int32 m_LastRejection = 0;
};

} // namespace Pivra
