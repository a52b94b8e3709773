/*
 * Hands out blocks of one rounded size: first from a free list threaded through returned blocks,
 * then from the rest of the current chunk, then from a new chunk requested through the memory
 * manager. Allocate and Free share this state under the spin lock, and the aligned and
 * reallocating calls go through them. A block must go back to the allocator it came from.
 */
#include "base/FixedSizeAllocator.h"

#include "base/MemoryManager.h"
#include "base/VirtualMemory.h"

#include <cstring>

namespace Pivra {

FixedSizeAllocator::FixedSizeAllocator(size_t blockSize, size_t alignment, VirtualMemory* provider)
    : Allocator(provider), m_Alignment(alignment ? alignment : 1)
{
    // The mask rounds up only for a power-of-two alignment: 20 bytes at alignment 16 become (20 +
    // 15) & ~15 = 32.
    m_BlockSize = (blockSize + m_Alignment - 1) & ~(m_Alignment - 1);
    // A free block holds the free list's link.
    if (m_BlockSize < sizeof(void*))
        m_BlockSize = (sizeof(void*) + m_Alignment - 1) & ~(m_Alignment - 1);
    const size_t page = m_Provider ? m_Provider->GetPageSize() : 4096;
    // A full-size chunk holds at least eight blocks: with 4096-byte pages a 5000-byte block gives
    // (1 * 8 + 8) = 16 pages, or 65536 bytes.
    m_ChunkSize = m_BlockSize > page ? (m_BlockSize / page * 8 + 8) * page : 8 * page;
    if (MemoryManager* manager = GetMemoryManager())
        manager->RegisterAllocator(this);
}

FixedSizeAllocator::~FixedSizeAllocator()
{
    Close(&m_Lock);
}

void* FixedSizeAllocator::Allocate(size_t)
{
    SpinLockGuard guard(&m_Lock);
    if (m_FreeList) {
        void* block = m_FreeList;
        // Blocks of a small alignment may hold the link unaligned.
        std::memcpy(&m_FreeList, block, sizeof(void*));
        return block;
    }
    // m_Left starts at 0, so the first call also comes through here.
    if (m_Left < m_BlockSize) {
        MemoryManager* manager = GetMemoryManager();
        if (!manager)
            return nullptr;
        const uint32 flags = VirtualFlags::Commit | VirtualFlags::TopDown;
        void* chunk = manager->AllocateSystemMemory(nullptr, m_ChunkSize, flags, this, m_Provider);
        if (!chunk) {
            // The smaller size stays in m_ChunkSize, so later chunks are one page as well.
            m_ChunkSize = m_Provider ? m_Provider->GetPageSize() : 4096;
            chunk = manager->AllocateSystemMemory(nullptr, m_ChunkSize, flags, this, m_Provider);
        }
        if (!chunk)
            return nullptr;
        m_Carve = static_cast<char*>(chunk);
        m_Left = m_ChunkSize;
        if (m_Left < m_BlockSize)
            return nullptr;
    }
    void* block = m_Carve;
    m_Carve += m_BlockSize;
    m_Left -= m_BlockSize;
    return block;
}

void* FixedSizeAllocator::AllocateAligned(size_t size, size_t alignment)
{
    if (alignment > m_Alignment)
        return nullptr;
    return Allocate(size);
}

void* FixedSizeAllocator::Reallocate(void* block, size_t size)
{
    if (!block)
        return Allocate(size);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    // Blocks all have one size, so a nonzero size never moves the data.
    return block;
}

void* FixedSizeAllocator::ReallocateAligned(void* block, size_t size, size_t alignment)
{
    if (!block)
        return AllocateAligned(size, alignment);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    return block;
}

void FixedSizeAllocator::Free(void* block)
{
    if (!block)
        return;
    SpinLockGuard guard(&m_Lock);
    // The link overwrites the block's first bytes, and the next Allocate returns this block first.
    std::memcpy(block, &m_FreeList, sizeof(void*));
    m_FreeList = block;
}

size_t FixedSizeAllocator::GetBlockSize(void*, size_t* overhead)
{
    if (overhead)
        *overhead = 0;
    return m_BlockSize;
}

} // namespace Pivra
