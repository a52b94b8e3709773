/*
 * Holds the process-wide default allocator and the shutdown shared by concrete allocators. Close
 * withdraws the allocator from use first, then gives back its system memory, and unregisters it
 * last.
 */
#include "base/Allocator.h"

#include "base/Locks.h"
#include "base/MemoryInterface.h"
#include "base/MemoryManager.h"
#include "base/VirtualMemory.h"

namespace Pivra {

namespace {
std::atomic<Allocator*> g_DefaultAllocator{nullptr};
} // namespace

Allocator* GetDefaultAllocator()
{
    return g_DefaultAllocator.load();
}

void SetDefaultAllocator(Allocator* allocator)
{
    g_DefaultAllocator.store(allocator);
}

Allocator::Allocator(VirtualMemory* provider) : m_Provider(provider ? provider : GetVirtualMemory()) {}

Allocator::~Allocator()
{
    Close(nullptr);
}

const char* Allocator::GetVersion()
{
    return "3.14.00";
}

void Allocator::Close(SpinLock* lock)
{
    // When a concrete destructor has already closed, the base destructor's call ends here.
    if (m_Closed)
        return;
    m_Closed = true;
    Allocator* self = this;
    // Clears the default only if it is still this allocator; a failed exchange overwrites self,
    // hence the local copy.
    g_DefaultAllocator.compare_exchange_strong(self, nullptr);
    if (MemoryInterface* front = GetMemoryFront())
        front->OnAllocatorRemoved(this);
    MemoryManager* manager = GetMemoryManager();
    if (!manager)
        return;
    {
        SpinLockGuard guard(lock);
        manager->FreeAllSystemMemory(this, m_Provider);
    }
    manager->UnregisterAllocator(this);
}

} // namespace Pivra
