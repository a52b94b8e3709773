#pragma once
// The thread registry: each thread's Pivra::Thread object and last result code
// in its local-storage record, start and end events for library threads, and
// leech threads that adopt a thread the library did not create.
#include "base/Callbacks.h"
#include "base/Locks.h"
#include "base/Result.h"
#include "base/Thread.h"

namespace Pivra {

class Allocator;

namespace ThreadEvents {
enum : uint32 { Started = 0, Ended = 1 };
}

class ThreadRegistry {
public:
    explicit ThreadRegistry(Allocator* allocator = nullptr);
    ~ThreadRegistry();
    ThreadRegistry(const ThreadRegistry&) = delete;
    ThreadRegistry& operator=(const ThreadRegistry&) = delete;

    // Takes the two slots and installs the per-thread error hook.
    bool Start();
    // Gives the previous hook back and frees the slots.
    void Stop();
    bool IsRunning() const { return m_ObjectSlot >= 0; }

    void ThreadStarted(ThreadBase* thread, LocalStorage* record);
    void ThreadEnded(uint32 threadId);
    ThreadBase* GetCurrentThreadObject();
    ThreadBase* GetThreadObject(uint32 threadId);
    uint32 ForEachThread(void (*function)(uint32 threadId, void* user), void* user);

    EventTable<2, 8>& GetEvents() { return m_Events; }
    Allocator* GetAllocator() const { return m_Allocator; }

    // The per-thread hook: operation 0 records, others read the code.
    static void ErrorHook(uint32 operation, uint32* code);

private:
    Allocator* m_Allocator;
    EventTable<2, 8> m_Events;
    int32 m_ResultSlot = -1;
    int32 m_ObjectSlot = -1;
    SpinLock m_Lock;
    Pivra::ErrorHook m_PreviousHook = nullptr;
};

ThreadRegistry* GetThreadRegistry();
void SetThreadRegistry(ThreadRegistry* registry);

// Entry points of every base-library thread: they go to the published
// registry, or straight to the local storage manager before it exists.
void ThreadStarted(ThreadBase* thread, LocalStorage* storage);
void ThreadEnded(uint32 threadId);

// Makes the calling thread (the program's main thread, say) a Pivra::Thread
// for as long as the object lives.
class LeechThread : public Thread {
public:
    LeechThread();
    ~LeechThread() override;
    void Run() override {}
};

} // namespace Pivra
