#include "app/MainControlFrameHandOff.h"

#include "app/GameJobs.h"
#include "platform/Event.h"

#include <chrono>

namespace
{

// The job's stop and inline flags are set without a signal to this
// rendezvous: the waiting thread looks at them in slices this long.
constexpr std::chrono::milliseconds kFlagCheck {5};

} // namespace

bool CMainThreadHandOff::Request(CProcessGameJob& job)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_State = EState::Waiting;
    // A main thread waiting for the job's end wakes on its done event; it
    // counts the runs, so the early signal only makes it look.
    if (job.m_DoneEvent != nullptr)
        job.m_DoneEvent->Set();
    while (m_State != EState::Idle) {
        // Once the main thread took the work, the job waits for its end: the
        // work may touch everything the job would.
        if (m_State == EState::Waiting && (job.m_Stop || job.m_Inline)) {
            m_State = EState::Idle;
            return false;
        }
        m_Changed.wait_for(lock, kFlagCheck);
    }
    return true;
}

bool CMainThreadHandOff::Serve(const std::function<void()>& work)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_State != EState::Waiting)
            return false;
        m_State = EState::Serving;
    }
    work();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_State = EState::Idle;
    }
    m_Changed.notify_all();
    return true;
}

bool CMainThreadHandOff::IsWaiting()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_State == EState::Waiting;
}
