#include "base/MemoryInterface.h"

#include "base/Allocator.h"
#include "base/Debug.h"
#include "base/MemoryManager.h"

#include <atomic>

namespace Pivra {

namespace {
std::atomic<MemoryInterfaceHolder*> g_Holder{nullptr};
} // namespace

MemoryInterfaceHolder* GetMemoryInterfaceHolder()
{
    return g_Holder.load();
}

void SetMemoryInterfaceHolder(MemoryInterfaceHolder* holder)
{
    g_Holder.store(holder);
}

MemoryInterface* GetMemoryFront()
{
    MemoryInterfaceHolder* holder = g_Holder.load();
    return holder ? holder->m_Front : nullptr;
}

MemoryInterfaceHolder::MemoryInterfaceHolder() : m_Front(&m_Default)
{
    m_Default.SetHolder(this);
}

MemoryInterfaceHolder::~MemoryInterfaceHolder()
{
    MemoryInterfaceHolder* self = this;
    g_Holder.compare_exchange_strong(self, nullptr);
}

void MemoryInterface::InsertBefore(MemoryInterface* current)
{
    if (!m_Holder && current)
        m_Holder = current->m_Holder;
    if (!current) {
        if (m_Holder) {
            current = m_Holder->m_Front;
            if (current == this)
                return;
        }
    }
    if ((!current || !current->m_Prev) && m_Holder)
        m_Holder->m_Front = this;
    if (!current)
        return;
    m_Prev = current->m_Prev;
    if (m_Prev)
        m_Prev->m_Next = this;
    current->m_Prev = this;
    m_Next = current;
}

void MemoryInterface::Unlink()
{
    if (m_Holder && m_Holder->m_Front == this && m_Next)
        m_Holder->m_Front = m_Next;
    if (m_Prev)
        m_Prev->m_Next = m_Next;
    if (m_Next)
        m_Next->m_Prev = m_Prev;
    m_Prev = m_Next = nullptr;
    m_Holder = nullptr;
}

void* DefaultMemoryInterface::Allocate(uint32, size_t size, Allocator* allocator, const void*, uint32, const void*,
                                       const void*, const void*)
{
    return allocator ? allocator->Allocate(size) : nullptr;
}

void* DefaultMemoryInterface::AllocateAligned(uint32, size_t size, size_t alignment, Allocator* allocator,
                                              const void*, uint32, const void*, const void*, const void*)
{
    return allocator ? allocator->AllocateAligned(size, alignment) : nullptr;
}

void* DefaultMemoryInterface::Reallocate(void* block, size_t size, Allocator* allocator, const void*, uint32)
{
    return allocator ? allocator->Reallocate(block, size) : nullptr;
}

void* DefaultMemoryInterface::ReallocateAligned(void* block, size_t size, size_t alignment, Allocator* allocator,
                                                const void*, uint32)
{
    return allocator ? allocator->ReallocateAligned(block, size, alignment) : nullptr;
}

void DefaultMemoryInterface::Free(uint32, void* block, Allocator* allocator, const void*, uint32)
{
    // A block no allocator owns would crash the call; it is reported and left alone.
    if (!allocator) {
        if (block)
            PIVRA_ASSERT(allocator, "free of a block that no allocator owns");
        return;
    }
    allocator->Free(block);
}

uint32 DefaultMemoryInterface::GetAllocatorInfo(Allocator* allocator, const void*, uint32)
{
    return allocator ? allocator->GetInfo15() : 0;
}

uint32 DefaultMemoryInterface::ReleaseRange(uintptr_t, Allocator* allocator, const void*, uint32)
{
    return allocator ? allocator->ReleaseUnusedSegments() : 0;
}

size_t DefaultMemoryInterface::GetBlockSize(void* block, Allocator* allocator, size_t* overhead)
{
    return allocator ? allocator->GetBlockSize(block, overhead) : 0;
}

void DefaultMemoryInterface::OnAllocatorRemoved(Allocator* allocator)
{
    if (allocator)
        allocator->m_Closing = 1;
}

void* ForwardingMemoryInterface::Allocate(uint32 kind, size_t size, Allocator* allocator, const void* w1,
                                          uint32 w2, const void* w3, const void* w4, const void* w5)
{
    return m_Next ? m_Next->Allocate(kind, size, allocator, w1, w2, w3, w4, w5) : nullptr;
}

void* ForwardingMemoryInterface::AllocateAligned(uint32 kind, size_t size, size_t alignment, Allocator* allocator,
                                                 const void* w1, uint32 w2, const void* w3, const void* w4,
                                                 const void* w5)
{
    return m_Next ? m_Next->AllocateAligned(kind, size, alignment, allocator, w1, w2, w3, w4, w5) : nullptr;
}

void* ForwardingMemoryInterface::Reallocate(void* block, size_t size, Allocator* allocator, const void* w1,
                                            uint32 w2)
{
    return m_Next ? m_Next->Reallocate(block, size, allocator, w1, w2) : nullptr;
}

void* ForwardingMemoryInterface::ReallocateAligned(void* block, size_t size, size_t alignment, Allocator* allocator,
                                                   const void* w1, uint32 w2)
{
    return m_Next ? m_Next->ReallocateAligned(block, size, alignment, allocator, w1, w2) : nullptr;
}

void ForwardingMemoryInterface::Free(uint32 kind, void* block, Allocator* allocator, const void* w1, uint32 w2)
{
    if (m_Next)
        m_Next->Free(kind, block, allocator, w1, w2);
}

uint32 ForwardingMemoryInterface::GetAllocatorInfo(Allocator* allocator, const void* w1, uint32 w2)
{
    return m_Next ? m_Next->GetAllocatorInfo(allocator, w1, w2) : 0;
}

uint32 ForwardingMemoryInterface::ReleaseRange(uintptr_t value, Allocator* allocator, const void* w1, uint32 w2)
{
    return m_Next ? m_Next->ReleaseRange(value, allocator, w1, w2) : 0;
}

size_t ForwardingMemoryInterface::GetBlockSize(void* block, Allocator* allocator, size_t* overhead)
{
    return m_Next ? m_Next->GetBlockSize(block, allocator, overhead) : 0;
}

size_t ForwardingMemoryInterface::GetOverhead(size_t alignment)
{
    return m_Next ? m_Next->GetOverhead(alignment) : 0;
}

void ForwardingMemoryInterface::Notify1(uintptr_t value)
{
    if (m_Next)
        m_Next->Notify1(value);
}

void ForwardingMemoryInterface::Notify0()
{
    if (m_Next)
        m_Next->Notify0();
}

void ForwardingMemoryInterface::Mark(const char* text)
{
    if (m_Next)
        m_Next->Mark(text);
}

void ForwardingMemoryInterface::OnAllocatorRemoved(Allocator* allocator)
{
    if (m_Next)
        m_Next->OnAllocatorRemoved(allocator);
}

size_t ForwardingMemoryInterface::GetUnusedSize(void* block)
{
    return m_Next ? m_Next->GetUnusedSize(block) : 0;
}

uint32 ForwardingMemoryInterface::GetSequenceNumber(void* block)
{
    return m_Next ? m_Next->GetSequenceNumber(block) : 0;
}

Allocator* FindBlockAllocator(const void* block)
{
    MemoryManager* manager = GetMemoryManager();
    return manager ? manager->FindAllocator(block) : nullptr;
}

void* PivraAlloc(size_t size, Allocator* allocator, uint32 kind)
{
    MemoryInterface* front = GetMemoryFront();
    return front ? front->Allocate(kind, size, allocator, nullptr, 0, nullptr, nullptr, nullptr) : nullptr;
}

void* PivraAllocAligned(size_t size, size_t alignment, Allocator* allocator, uint32 kind)
{
    MemoryInterface* front = GetMemoryFront();
    return front ? front->AllocateAligned(kind, size, alignment, allocator, nullptr, 0, nullptr, nullptr, nullptr)
                 : nullptr;
}

void* PivraRealloc(void* block, size_t size, Allocator* allocator)
{
    MemoryInterface* front = GetMemoryFront();
    return front ? front->Reallocate(block, size, allocator, nullptr, 0) : nullptr;
}

void PivraFree(uint32 kind, void* block, const void* w1, uint32 w2)
{
    if (!block)
        return;
    MemoryInterface* front = GetMemoryFront();
    if (front)
        front->Free(kind, block, FindBlockAllocator(block), w1, w2);
}

} // namespace Pivra
