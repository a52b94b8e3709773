#pragma once
// Locks of the base library: a recursive critical section, events,
// semaphores and the recursive spin lock that guards the library's tables.
#include "platform/Mutex.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Pivra {

class CriticalSection {
public:
    // -1 means 4096; 0 a plain section. Linux's mutex spins by itself, so the
    // count is kept for callers only.
    explicit CriticalSection(int32 spinCount);
    CriticalSection() : CriticalSection(0) {}
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { m_Section->Lock(); }
    void Leave() { m_Section->Unlock(); }
    bool TryEnter() { return m_Section->TryLock(); }
    void Delete() {}
    uint32 GetSpinCount() const { return m_SpinCount; }

private:
    Platform::CRecursiveMutex* m_Section;
    Platform::CRecursiveMutex m_Embedded;
    uint32 m_SpinCount;
};

class Event {
public:
    // A false autoReset makes a manual-reset event.
    Event(bool initialState, bool autoReset);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    bool Set();
    bool Reset();
    // Wakes the threads waiting now (one for an auto-reset event) and leaves the event reset.
    bool Pulse();
    bool Close() { return true; }
    // Without limit; answers 0 as the system's "signalled" wait result.
    uint32 Wait();
    bool Wait(uint32 milliseconds);
    bool TryWait() { return Wait(0u); }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_AutoReset;
    bool m_Signalled;
    uint32 m_Waiters = 0;
    uint32 m_PulseReleases = 0; // waiters a pulse still lets through
    uint64 m_PulseGeneration = 0;
};

class Semaphore {
public:
    Semaphore(int32 initialCount, int32 maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    uint32 Wait();
    bool Release();
    bool Close() { return true; }
    bool TryWait();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    int32 m_Count;
    int32 m_Maximum;
};

// The four words of a spin lock's state.
struct SpinLockRecord {
    std::atomic<uint32> m_Locked{0};
    std::atomic<uint32> m_Recursion{0};
    std::atomic<uint32> m_Owner{0};
    std::atomic<uint32> m_Waiting{0};
};

class SpinLock {
public:
    SpinLock() : m_Record(&m_Embedded) {}
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Lock();
    // Only the owner's calls count.
    void Unlock();
    bool TryLock();

    uint32 GetRecursion() const { return m_Record->m_Recursion.load(); }
    uint32 GetOwner() const { return m_Record->m_Owner.load(); }
    bool IsLocked() const { return m_Record->m_Locked.load() != 0; }

private:
    SpinLockRecord* m_Record;
    SpinLockRecord m_Embedded;
};

class SpinLockGuard {
public:
    explicit SpinLockGuard(SpinLock* lock) : m_Lock(lock)
    {
        if (m_Lock)
            m_Lock->Lock();
    }
    ~SpinLockGuard()
    {
        if (m_Lock)
            m_Lock->Unlock();
    }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock* m_Lock;
};

void Sleep(uint32 milliseconds);
bool IsThreadAlive(uint32 threadId);

} // namespace Pivra
