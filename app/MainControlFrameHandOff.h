#pragma once
// The game job's hand-over to the main thread between two ticks of one run:
// work that must run on the main thread after a tick and before the next
// (the trigger steps) while the threaded game job waits for it. The main
// thread serves it where it may touch the game (the jobs stand still), and
// its every wait for the game job serves it too (CFrameJob::WaitDone), so
// neither side waits for the other.

#include "platform/PlatformTypes.h"

#include <condition_variable>
#include <functional>
#include <mutex>

class CProcessGameJob;

class CMainThreadHandOff
{
public:
    // Game job's thread: asks for the hand-over and waits until the main
    // thread has served it (true), or until the job is asked to stop or to
    // come back inline first (false: nothing was served, the run is to end).
    bool Request(CProcessGameJob& job);
    // Main thread: runs the work for a waiting request and lets the job go
    // on; false when no request waits.
    bool Serve(const std::function<void()>& work);
    bool IsWaiting();

private:
    enum class EState
    {
        Idle,
        Waiting,
        Serving
    };
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    EState m_State = EState::Idle;
};
