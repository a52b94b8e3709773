#include "platform/Event.h"

#include <chrono>

namespace Platform {

CEvent::CEvent(bool manualReset, bool initiallySignalled, const char* name)
    : m_ManualReset(manualReset), m_Signalled(initiallySignalled), m_Name(name ? name : "")
{
}

void CEvent::Set()
{
    // Notified under the lock: a released waiter may destroy the event at
    // once, and must not find Set still touching it.
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Signalled = true;
    // An auto-reset event releases one waiter; a manual one releases all.
    if (m_ManualReset)
        m_Condition.notify_all();
    else
        m_Condition.notify_one();
}

void CEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Signalled = false;
}

bool CEvent::Wait(DWORD timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (timeoutMs == 0xFFFFFFFFu)
        m_Condition.wait(lock, [this] { return m_Signalled; });
    else if (!m_Condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_Signalled; }))
        return false;
    if (!m_ManualReset)
        m_Signalled = false;
    return true;
}

} // namespace Platform
