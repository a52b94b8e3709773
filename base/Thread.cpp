#include "base/Thread.h"

#include "base/Result.h"
#include "base/SystemInfo.h"
#include "base/ThreadRegistry.h"

#include <cstring>

namespace Pivra {

namespace {
std::atomic<uint32> g_DefaultStackSize{65536};
std::atomic<uint32> g_NamingMode{2};
} // namespace

void SetDefaultStackSize(uint32 bytes)
{
    g_DefaultStackSize.store(bytes);
}
uint32 GetDefaultStackSize()
{
    return g_DefaultStackSize.load();
}
void SetThreadNamingMode(uint32 mode)
{
    g_NamingMode.store(mode);
}
uint32 GetThreadNamingMode()
{
    return g_NamingMode.load();
}

uint32 ProcessorMaskFor(uint32 processorCount)
{
    return processorCount >= 32 ? 0xFFFFFFFFu : (1u << processorCount) - 1u;
}

ThreadBase::ThreadBase() : m_StackSize(g_DefaultStackSize.load()) {}

ThreadBase::~ThreadBase() = default;

uint32 ThreadBase::GetProcessorMask()
{
    return ProcessorMaskFor(GetSystemInfo().m_ProcessorCountForMask);
}

bool ThreadBase::WaitStarted(uint32 milliseconds)
{
    return m_Started.Wait(milliseconds);
}

bool ThreadBase::Wait(uint32 milliseconds)
{
    if (!IsThreadAlive(m_ThreadId))
        return true;
    if (!m_Finished.Wait(milliseconds))
        return false;
    // The event is set just before the system thread ends.
    while (IsThreadAlive(m_ThreadId))
        Platform::YieldThread();
    return true;
}

void ThreadBase::SetPriority(int32 value)
{
    m_Priority = value;
    if (m_State.load() != ThreadStates::NotRunning)
        ApplyPriority();
}

bool ThreadBase::SetAffinity(uint32 mask)
{
    if ((mask & GetProcessorMask()) == 0)
        return false;
    m_Affinity = mask;
    return m_State.load() != ThreadStates::NotRunning ? ApplyAffinity() : true;
}

bool ThreadBase::SetCoreNumber(uint32 n)
{
    m_Affinity = n < 32 ? 1u << n : 0u;
    return m_State.load() != ThreadStates::NotRunning ? ApplyAffinity() : true;
}

bool ThreadBase::SetName(const char* text)
{
    size_t length = text ? std::strlen(text) : 0;
    size_t kept = length > 63 ? 63 : length;
    if (kept)
        std::memcpy(m_Name, text, kept);
    m_Name[kept] = '\0';
    if (m_State.load() != ThreadStates::NotRunning)
        ApplyName();
    return length <= 63;
}

bool ThreadBase::StartWith(int32 priority, uint32 stackSize, uint32 affinityMask)
{
    m_Affinity = affinityMask;
    m_Priority = priority;
    if (stackSize != 0)
        m_StackSize = stackSize;
    return Start(false);
}

uint32 ThreadEntry(ThreadBase* thread)
{
    thread->ApplyName();
    ThreadStarted(thread, static_cast<LocalStorage*>(thread));
    thread->m_Started.Set();
    thread->Run();
    thread->m_State.exchange(ThreadStates::NotRunning);
    ThreadEnded(thread->m_ThreadId);
    thread->m_Finished.Set();
    return 0;
}

Thread::Thread() = default;

Thread::~Thread()
{
    Close();
}

void Thread::Close()
{
    if (m_Handle) {
        Platform::CloseThreadHandle(m_Handle);
        m_Handle = nullptr;
    }
    m_State.store(ThreadStates::NotRunning);
}

bool Thread::Start(bool)
{
    SpinLockGuard guard(&m_Lock);
    if (m_State.load() != ThreadStates::NotRunning)
        return false;
    if (m_Handle) {
        Platform::CloseThreadHandle(m_Handle);
        m_Handle = nullptr;
    }
    DWORD id = 0;
    m_Started.Reset();
    m_Finished.Reset();
    m_Handle = Platform::CreateThreadWithStack([this] { return DWORD(ThreadEntry(this)); }, true, m_StackSize, &id);
    if (!m_Handle) {
        m_State.store(ThreadStates::NotRunning);
        return false;
    }
    m_ThreadId = id;
    m_State.store(ThreadStates::Suspended);
    ApplyAffinity();
    ApplyPriority();
    ApplyPriorityBoost();
    ApplyName();
    Resume(true);
    return true;
}

bool Thread::Suspend()
{
    if (m_ThreadId == Platform::GetCurrentThreadId() || m_State.load() == ThreadStates::NotRunning)
        return false;
    // Linux can not stop another thread at an arbitrary point safely.
    SetResult(Results::Unsupported);
    return false;
}

bool Thread::Resume(bool completely)
{
    SpinLockGuard guard(&m_Lock);
    if (m_State.load() != ThreadStates::Suspended)
        return false;
    for (;;) {
        DWORD previous = Platform::ResumeThread(m_Handle);
        if (previous == Platform::kSuspendFailed)
            return false;
        if (previous <= 1)
            break;
        if (!completely)
            return false;
    }
    uint32 expected = ThreadStates::Suspended;
    m_State.compare_exchange_strong(expected, ThreadStates::Running);
    return true;
}

bool Thread::Wait(uint32 milliseconds)
{
    if (!m_Handle)
        return true;
    return Platform::WaitForThread(m_Handle, milliseconds);
}

void Thread::ApplyPriority()
{
    if (!m_Handle)
        return;
    // Five nice steps per priority step; raising needs a right the process
    // may lack, so this is best effort.
    int32 nice = -m_Priority * 5;
    nice = nice < -20 ? -20 : (nice > 19 ? 19 : nice);
    Platform::SetThreadNiceValue(m_ThreadId, nice);
}

bool Thread::ApplyAffinity()
{
    if (m_Affinity == 0xFFFFFFFFu)
        return false;
    if (!m_Handle)
        return true;
    return Platform::SetThreadAffinity(m_Handle, m_Affinity);
}

void Thread::ApplyName()
{
    if (g_NamingMode.load() != 2 || m_Name[0] == '\0' || !m_Handle)
        return;
    Platform::SetThreadName(m_ThreadId, m_Name);
}

} // namespace Pivra
