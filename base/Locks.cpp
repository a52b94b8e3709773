/*
 * Implements events and semaphores on a mutex and condition variable, and a recursive spin lock on
 * atomics. An event keeps its signal until it is reset or an auto-reset wait takes it, while a
 * pulse frees present waiters through a generation number and leaves no signal. The spin lock
 * records its owner's thread id, so the holder can lock again and must unlock as often.
 */
#include "base/Locks.h"

#include "base/SystemInfo.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

#include <chrono>

namespace Pivra {

CriticalSection::CriticalSection(int32 spinCount)
    : m_Section(&m_Embedded), m_SpinCount(spinCount == -1 ? 4096u : uint32(spinCount))
{
}

Event::Event(bool initialState, bool autoReset) : m_AutoReset(autoReset), m_Signalled(initialState) {}

bool Event::Set()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Signalled = true;
    if (m_AutoReset)
        m_Condition.notify_one();
    else
        m_Condition.notify_all();
    return true;
}

bool Event::Reset()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Signalled = false;
    return true;
}

bool Event::Pulse()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Waiters > 0) {
        ++m_PulseGeneration;
        m_PulseReleases = m_AutoReset ? 1 : m_Waiters;
        // Even an auto-reset pulse notifies everyone: a single notification could reach a later
        // waiter, whose generation test sends it back to sleep.
        m_Condition.notify_all();
    }
    m_Signalled = false;
    return true;
}

bool Event::Wait(uint32 milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A thread that starts waiting after a pulse reads the new number here, so that pulse can't
    // release it: with three early waiters a manual-reset pulse lets three through, not a fourth.
    const uint64 generation = m_PulseGeneration;
    // A pulse releases only the threads that waited when it came.
    auto released = [&] {
        return m_Signalled || (m_PulseGeneration != generation && m_PulseReleases > 0);
    };
    bool woken;
    ++m_Waiters;
    if (milliseconds == 0xFFFFFFFFu) {
        m_Condition.wait(lock, released);
        woken = true;
    } else {
        // This returns the test's result, so a signal seen at the deadline still counts; 0
        // milliseconds makes it a poll.
        woken = m_Condition.wait_for(lock, std::chrono::milliseconds(milliseconds), released);
    }
    --m_Waiters;
    if (!woken)
        return false;
    if (m_Signalled) {
        if (m_AutoReset)
            m_Signalled = false;
    } else {
        --m_PulseReleases;
    }
    return true;
}

uint32 Event::Wait()
{
    Wait(0xFFFFFFFFu);
    return 0;
}

Semaphore::Semaphore(int32 initialCount, int32 maximumCount) : m_Count(initialCount), m_Maximum(maximumCount) {}

uint32 Semaphore::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Condition.wait(lock, [&] { return m_Count > 0; });
    --m_Count;
    return 0;
}

bool Semaphore::Release()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Count >= m_Maximum)
        return false;
    ++m_Count;
    m_Condition.notify_one();
    return true;
}

bool Semaphore::TryWait()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Count <= 0)
        return false;
    --m_Count;
    return true;
}

void SpinLock::Lock()
{
    const uint32 self = Platform::GetCurrentThreadId();
    SpinLockRecord& r = *m_Record;
    // Only this thread stores its own id here, so a match proves that it holds the lock, even with
    // a relaxed load.
    if (r.m_Owner.load(std::memory_order_relaxed) == self) {
        r.m_Recursion.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    r.m_Waiting.fetch_add(1);
    uint32 expected = 0;
    while (!r.m_Locked.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        // A failed exchange puts the value it found into expected; left at 1, the next try would
        // succeed on a held lock.
        expected = 0;
        // m_Waiting includes this thread, so more than 1 means others spin too. On one processor
        // the owner can't run while this thread does.
        if (GetSystemInfo().m_ProcessorCount == 1 || r.m_Waiting.load(std::memory_order_relaxed) > 1)
            Platform::YieldThread();
    }
    r.m_Owner.store(self, std::memory_order_relaxed);
    r.m_Recursion.store(1, std::memory_order_relaxed);
    r.m_Waiting.fetch_sub(1);
}

void SpinLock::Unlock()
{
    SpinLockRecord& r = *m_Record;
    if (r.m_Owner.load(std::memory_order_relaxed) != Platform::GetCurrentThreadId())
        return;
    if (r.m_Recursion.fetch_sub(1, std::memory_order_relaxed) == 1) {
        // The owner is cleared before the lock opens; afterwards, the store could overwrite the
        // next holder's id with 0.
        r.m_Owner.store(0, std::memory_order_relaxed);
        r.m_Locked.store(0, std::memory_order_release);
    }
}

bool SpinLock::TryLock()
{
    const uint32 self = Platform::GetCurrentThreadId();
    SpinLockRecord& r = *m_Record;
    if (r.m_Owner.load(std::memory_order_relaxed) == self) {
        r.m_Recursion.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    uint32 expected = 0;
    // The strong form is needed without a retry loop: a spurious failure would report a free lock
    // as held.
    if (!r.m_Locked.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        return false;
    r.m_Owner.store(self, std::memory_order_relaxed);
    r.m_Recursion.store(1, std::memory_order_relaxed);
    return true;
}

void Sleep(uint32 milliseconds)
{
    if (milliseconds == 0)
        Platform::YieldThread();
    else
        Platform::Sleep(milliseconds);
}

bool IsThreadAlive(uint32 threadId)
{
    return Platform::IsThreadIdAlive(threadId);
}

} // namespace Pivra
