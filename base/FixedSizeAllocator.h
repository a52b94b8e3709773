/*
 * Declares an allocator whose block size and alignment are fixed at construction, so the size
 * passed with a request doesn't select the block.
 */
#pragma once
// Blocks of one size carved from chunks of system memory, with a free list.
#include "base/Allocator.h"
#include "base/Locks.h"

namespace Pivra {

class FixedSizeAllocator : public Allocator {
public:
    FixedSizeAllocator(size_t blockSize, size_t alignment, VirtualMemory* provider = nullptr);
    ~FixedSizeAllocator() override;

    void* Allocate(size_t size) override;
    void* AllocateAligned(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size) override;
    void* ReallocateAligned(void* block, size_t size, size_t alignment) override;
    void Free(void* block) override;
    size_t GetMaxBlockSize() override { return m_BlockSize; }
    size_t GetBlockSize(void* block, size_t* overhead) override;
    size_t GetMinAlignment() override { return m_Alignment; }
    const char* GetName() override { return "Pivra Fixed-Size Allocator"; }
    const char* GetVersion() override { return "1.00"; }

    // One page once a larger chunk has been refused.
    size_t GetChunkSize() const { return m_ChunkSize; }
    size_t GetRoundedBlockSize() const { return m_BlockSize; }

private:
    size_t m_BlockSize;
    size_t m_ChunkSize;
    SpinLock m_Lock;
    size_t m_Alignment;
    // Next uncarved byte of the current chunk; m_Left counts the bytes from here to its end.
    char* m_Carve = nullptr;
    size_t m_Left = 0;
    // The block freed last; its first pointer-sized bytes name the next one, and null ends the
    // list.
    void* m_FreeList = nullptr;
};

} // namespace Pivra
