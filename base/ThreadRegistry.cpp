#include "base/ThreadRegistry.h"

#include "base/LocalStorage.h"
#include "base/SystemInfo.h"

#include <atomic>

namespace Pivra {

namespace {
std::atomic<ThreadRegistry*> g_Registry{nullptr};
// The registry whose hook is installed (the hook is a plain function).
std::atomic<ThreadRegistry*> g_HookOwner{nullptr};
} // namespace

ThreadRegistry* GetThreadRegistry()
{
    return g_Registry.load();
}

void SetThreadRegistry(ThreadRegistry* registry)
{
    g_Registry.store(registry);
}

ThreadRegistry::ThreadRegistry(Allocator* allocator) : m_Allocator(allocator) {}

ThreadRegistry::~ThreadRegistry()
{
    Stop();
}

bool ThreadRegistry::Start()
{
    LocalStorageManager* manager = GetLocalStorageManager();
    if (!manager || IsRunning())
        return IsRunning();
    m_ObjectSlot = manager->AllocateSlot();
    m_ResultSlot = manager->AllocateSlot();
    if (m_ObjectSlot < 0 || m_ResultSlot < 0) {
        if (m_ObjectSlot >= 0)
            manager->FreeSlot(uint32(m_ObjectSlot));
        if (m_ResultSlot >= 0)
            manager->FreeSlot(uint32(m_ResultSlot));
        m_ObjectSlot = m_ResultSlot = -1;
        return false;
    }
    g_HookOwner.store(this);
    m_PreviousHook = SetErrorHook(&ThreadRegistry::ErrorHook);
    return true;
}

void ThreadRegistry::Stop()
{
    if (!IsRunning())
        return;
    SetErrorHook(m_PreviousHook);
    m_PreviousHook = nullptr;
    g_HookOwner.store(nullptr);
    if (LocalStorageManager* manager = GetLocalStorageManager()) {
        manager->FreeSlot(uint32(m_ResultSlot));
        manager->FreeSlot(uint32(m_ObjectSlot));
    }
    m_ObjectSlot = m_ResultSlot = -1;
}

void ThreadRegistry::ErrorHook(uint32 operation, uint32* code)
{
    ThreadRegistry* registry = g_HookOwner.load();
    LocalStorageManager* manager = GetLocalStorageManager();
    LocalStorage* record = manager ? manager->GetCurrent() : nullptr;
    if (!code)
        return;
    if (!registry || !record) {
        // No record (all 16 pooled records held by live foreign threads):
        // the process-wide code serves this thread.
        DefaultErrorHook(operation, code);
        return;
    }
    uintptr_t& slot = record->m_Slots[registry->m_ResultSlot];
    if ((operation & 0xFF) == 0)
        slot = *code;
    else
        *code = uint32(slot);
}

void ThreadRegistry::ThreadStarted(ThreadBase* thread, LocalStorage* record)
{
    SpinLockGuard guard(&m_Lock);
    LocalStorageManager* manager = GetLocalStorageManager();
    if (!manager)
        return;
    SpinLockGuard inner(&manager->GetLock());
    manager->Attach(record);
    if (m_ObjectSlot >= 0)
        manager->SetSlot(uint32(m_ObjectSlot), reinterpret_cast<uintptr_t>(thread));
    m_Events.Dispatch(ThreadEvents::Started, thread);
}

void ThreadRegistry::ThreadEnded(uint32 threadId)
{
    SpinLockGuard guard(&m_Lock);
    LocalStorageManager* manager = GetLocalStorageManager();
    if (!manager)
        return;
    SpinLockGuard inner(&manager->GetLock());
    uintptr_t object = 0;
    if (m_ObjectSlot >= 0)
        manager->GetSlotOfThread(uint32(m_ObjectSlot), threadId, &object);
    m_Events.Dispatch(ThreadEvents::Ended, reinterpret_cast<ThreadBase*>(object));
    manager->Detach(threadId);
}

ThreadBase* ThreadRegistry::GetCurrentThreadObject()
{
    LocalStorageManager* manager = GetLocalStorageManager();
    if (!manager || m_ObjectSlot < 0)
        return nullptr;
    return reinterpret_cast<ThreadBase*>(manager->GetSlot(uint32(m_ObjectSlot)));
}

ThreadBase* ThreadRegistry::GetThreadObject(uint32 threadId)
{
    LocalStorageManager* manager = GetLocalStorageManager();
    uintptr_t object = 0;
    if (!manager || m_ObjectSlot < 0 || !manager->GetSlotOfThread(uint32(m_ObjectSlot), threadId, &object))
        return nullptr;
    return reinterpret_cast<ThreadBase*>(object);
}

uint32 ThreadRegistry::ForEachThread(void (*function)(uint32 threadId, void* user), void* user)
{
    SpinLockGuard guard(&m_Lock);
    LocalStorageManager* manager = GetLocalStorageManager();
    return manager ? manager->ForEachThread(function, user) : 0;
}

void ThreadStarted(ThreadBase* thread, LocalStorage* storage)
{
    if (ThreadRegistry* registry = GetThreadRegistry())
        registry->ThreadStarted(thread, storage);
    else if (LocalStorageManager* manager = GetLocalStorageManager())
        manager->Attach(storage);
}

void ThreadEnded(uint32 threadId)
{
    if (ThreadRegistry* registry = GetThreadRegistry())
        registry->ThreadEnded(threadId);
    else if (LocalStorageManager* manager = GetLocalStorageManager())
        manager->Detach(threadId);
}

LeechThread::LeechThread()
{
    m_State.store(ThreadStates::Running);
    m_ThreadId = Platform::GetCurrentThreadId();
    // The calling thread has no handle of ours: its id stands for it.
    if (GetProcessorMask() & 1u)
        SetAffinity(1);
    Pivra::ThreadStarted(this, this);
    SetName("Pivra::LeechThread");
}

LeechThread::~LeechThread()
{
    Pivra::ThreadEnded(m_ThreadId);
    m_State.store(ThreadStates::NotRunning);
}

} // namespace Pivra
