#include "engine/base/InOutMemory.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUOR_INOUT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_INOUT_ASAN 1
#endif
#endif
#ifdef QUOR_INOUT_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace
{

// A kept block is poisoned for the address sanitizer, so a node or value
// used after its archive ended is still reported.
void MarkKept(void* block, size_t bytes)
{
#ifdef QUOR_INOUT_ASAN
    ASAN_POISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

void MarkTaken(void* block, size_t bytes)
{
#ifdef QUOR_INOUT_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

struct SKeptSize {
    size_t m_Bytes = 0;
    std::vector<void*> m_Blocks;
};

// The archives use a handful of sizes, which a linear search finds; a block
// of yet another size past this many is freed.
constexpr size_t kMaxSizes = 16;

struct SKept {
    std::mutex m_Lock;
    std::vector<SKeptSize> m_Sizes;
    size_t m_Total = 0;

    SKeptSize* Find(size_t bytes)
    {
        for (SKeptSize& size : m_Sizes) {
            if (size.m_Bytes == bytes)
                return &size;
        }
        return nullptr;
    }
};

// Never destroyed: archives may end during the program's exit, after any
// static destructor of this file would have run.
SKept& Kept()
{
    static SKept* const kept = new SKept;
    return *kept;
}

} // namespace

namespace InOutMemory
{

void* Take(size_t bytes)
{
    SKept& kept = Kept();
    {
        std::lock_guard<std::mutex> lock(kept.m_Lock);
        SKeptSize* size = kept.Find(bytes);
        if (size != nullptr && !size->m_Blocks.empty()) {
            void* block = size->m_Blocks.back();
            size->m_Blocks.pop_back();
            kept.m_Total -= bytes;
            MarkTaken(block, bytes);
            return block;
        }
    }
    return ::operator new(bytes);
}

void Give(void* block, size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    SKept& kept = Kept();
    {
        std::lock_guard<std::mutex> lock(kept.m_Lock);
        SKeptSize* size = kept.Find(bytes);
        if (size == nullptr && kept.m_Sizes.size() < kMaxSizes) {
            try {
                kept.m_Sizes.emplace_back();
                size = &kept.m_Sizes.back();
                size->m_Bytes = bytes;
            } catch (const std::bad_alloc&) {
                size = nullptr;
            }
        }
        if (size != nullptr && kept.m_Total + bytes <= KEEP_LIMIT) {
            try {
                size->m_Blocks.push_back(block);
                kept.m_Total += bytes;
                MarkKept(block, bytes);
                return;
            } catch (const std::bad_alloc&) {
                // No room to note it: the block goes back to the heap.
            }
        }
    }
    ::operator delete(block);
}

void Free(void* block) noexcept
{
    ::operator delete(block);
}

void ReleaseKept() noexcept
{
    SKept& kept = Kept();
    std::vector<SKeptSize> sizes;
    {
        std::lock_guard<std::mutex> lock(kept.m_Lock);
        sizes.swap(kept.m_Sizes);
        kept.m_Total = 0;
    }
    for (SKeptSize& size : sizes) {
        for (void* block : size.m_Blocks) {
            MarkTaken(block, size.m_Bytes);
            ::operator delete(block);
        }
    }
}

size_t GetKeptBytes() noexcept
{
    SKept& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.m_Lock);
    return kept.m_Total;
}

} // namespace InOutMemory
