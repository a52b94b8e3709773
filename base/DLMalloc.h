#pragma once
// The base library's general-purpose allocator after Doug Lea's malloc 2.8.3:
// boundary-tag chunks, small and large bins, a top chunk, segments and
// direct regions, each instance with its own state and lock, all system
// memory from the memory manager.
#include "base/Allocator.h"
#include "base/FixedSizeAllocator.h"
#include "base/Locks.h"

namespace Pivra {

class DLMallocAllocator : public Allocator {
public:
    explicit DLMallocAllocator(VirtualMemory* provider = nullptr);
    ~DLMallocAllocator() override;

    void* Allocate(size_t size) override;
    void* AllocateAligned(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size) override;
    void* ReallocateAligned(void* block, size_t size, size_t alignment) override;
    void Free(void* block) override;
    size_t GetMaxBlockSize() override;
    size_t GetBlockSize(void* block, size_t* overhead) override;
    size_t GetMinAlignment() override { return 16; }
    const char* GetName() override { return "Pivra DL Malloc"; }
    const char* GetVersion() override { return "2.83"; }
    uint32 GetInfo11() override { return 4; }
    uint32 GetInfo12() override { return 8; }
    void Trim() override;
    uint32 GetInfo15() override { return 0; }
    uint32 ReleaseUnusedSegments() override;
    void SetAggressiveRelease(bool on);

    // Walks every segment chunk by chunk and the bins; false at the first inconsistency.
    bool CheckHeap();
    uint32 GetSegmentCount();
    size_t GetFootprint() const { return m_Footprint; }
    size_t GetTopSize() const { return m_TopSize; }
    FixedSizeAllocator& GetRecordAllocator() { return m_Records; }
    // The chunk size a request becomes.
    static size_t ChunkSizeFor(size_t request);

private:
    struct Chunk {
        size_t m_PrevFoot;
        size_t m_Head;
        Chunk* m_Forward;
        Chunk* m_Back;
    };
    struct Segment {
        char* m_Base;
        size_t m_Size;
        Segment* m_Next;
        uint64 m_Flags;
    };
    static_assert(sizeof(Segment) == 32);
    static constexpr uint32 kSmallBins = 16;
    static constexpr uint32 kLargeBins = 32;

    void InitParameters();
    void* AllocateLocked(size_t request);
    void FreeLocked(void* block);
    void* TakeFromBins(size_t chunkSize);
    void* SystemAllocate(size_t chunkSize);
    void* TakeFromTop(size_t chunkSize);
    static bool IsDirect(const Chunk* chunk);
    // Gives a segment other than the first back and drops its record.
    bool ReleaseSegment(Segment* previous, Segment* segment);
    void* DirectAllocate(size_t chunkSize);
    bool ReleaseSystemRange(char* base, size_t size);
    bool TrimLocked(size_t pad);
    uint32 ReleaseUnusedLocked();
    void AddSegment(char* base, size_t size);
    Segment* SegmentHolding(const void* address);
    void WriteTopFence();
    Chunk* BinHead(uint32 index) { return &m_Bins[index]; }
    static uint32 BinIndex(size_t size);
    void InsertChunk(Chunk* chunk, size_t size);
    void UnlinkChunk(Chunk* chunk);
    void CheckLink(const Chunk* chunk);
    void* ReallocateLocked(void* block, size_t size);
    void* AlignedLocked(size_t size, size_t alignment);
    void SplitInUse(Chunk* chunk, size_t size);

    // Parameters.
    uint32 m_Magic = 0;
    size_t m_PageSize = 4096;
    size_t m_Granularity = 0x10000;
    size_t m_DirectThreshold = 0x40000;
    size_t m_TrimThreshold = 0x200000;
    size_t m_SegmentReleaseThreshold = 0x10000;
    uint32 m_DefaultFlags = 7;

    // State.
    Chunk m_Bins[kSmallBins + kLargeBins] = {};
    size_t m_TopSize = 0;
    char* m_LeastAddress = nullptr;
    Chunk* m_Top = nullptr;
    size_t m_TrimCheck = 0;
    size_t m_Footprint = 0;
    size_t m_MaxFootprint = 0;
    uint32 m_Flags = 0;
    Segment m_FirstSegment = {};

    SpinLock m_OperationLock;
    SpinLock m_InitLock;
    FixedSizeAllocator m_Records;
};

} // namespace Pivra
