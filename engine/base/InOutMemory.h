#pragma once
// The archives' large blocks (node blocks, children arrays, element chunks),
// kept when an archive ends for the next archive to take. A read archive
// holds about three times its document in such blocks; taking them fresh
// from the system each time and giving them back at the end cost more than
// the reading itself, most of it in the page faults of new memory. Blocks
// are kept by their exact size, up to KEEP_LIMIT bytes in all; past that
// they go back to the heap. Any thread may take and give.

#include <cstddef>

namespace InOutMemory
{

constexpr size_t KEEP_LIMIT = size_t(256) << 20;

// A block of bytes bytes: a kept one of that size, else a new one. Throws
// std::bad_alloc as operator new does.
void* Take(size_t bytes);
// Keeps the block for a later Take of the same size, or frees it when the
// kept blocks would pass the limit. Null is ignored.
void Give(void* block, size_t bytes) noexcept;
// Frees a block from Take without keeping it (for sizes seldom seen again).
void Free(void* block) noexcept;
// The deleter of an owner of a block from Take: kept, or freed without m_bKeep.
template <class T>
struct SGive {
    size_t m_Bytes = 0;
    bool m_bKeep = true;
    void operator()(T* block) const noexcept
    {
        if (m_bKeep)
            Give(block, m_Bytes);
        else
            Free(block);
    }
};
// Frees every kept block.
void ReleaseKept() noexcept;
// The bytes kept now.
size_t GetKeptBytes() noexcept;

} // namespace InOutMemory
