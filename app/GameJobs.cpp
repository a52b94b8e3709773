#include "app/GameJobs.h"

#include "app/MainControl.h"
#include "platform/Thread.h"

#include <thread>

namespace
{

// A threaded job polls its start event in slices this long, so a stop or an
// inline request is noticed without a second event.
constexpr DWORD kStartPollMs = 5;
// The main thread's waits re-check in slices this long whether the job parked.
constexpr DWORD kParkCheckMs = 5;

} // namespace

// Taken during static initialisation, which runs on the main thread.
std::atomic<DWORD> g_MainThreadId{Platform::GetCurrentThreadId()};
std::atomic<DWORD> g_GameThreadId{g_MainThreadId.load()};
std::atomic<DWORD> g_GUIThreadId{g_MainThreadId.load()};
std::atomic<DWORD> g_LoadingThreadId{g_MainThreadId.load()};

bool AreThreadedJobsWanted(int32 multithreading, int32 processorCount)
{
    return multithreading > 1 || (multithreading == 1 && processorCount > 1);
}

bool RequestJobsInline(CProcessGameJob* gameJob, CRenderGUIJob* guiJob)
{
    const bool gameParked = gameJob == nullptr || gameJob->IsParked();
    const bool guiParked = guiJob == nullptr || guiJob->IsParked();
    if (gameParked && guiParked)
        return false;
    if (gameJob != nullptr)
        gameJob->SetInline(true);
    if (guiJob != nullptr)
        guiJob->SetInline(true);
    return true;
}

CFrameJob::CFrameJob(CMainControl* mainControl, const char* startEventName, const char* doneEventName,
                     bool manualReset, std::atomic<DWORD>& identity, bool guiIdentity)
    : m_MainControl(mainControl), m_StartEventName(startEventName), m_DoneEventName(doneEventName),
      m_Identity(identity), m_GUIIdentity(guiIdentity)
{
    m_Stop = 0;
    m_Parked = 1;
    m_Inline = 1;
    m_DoneEvent = new (std::nothrow) Platform::CEvent(manualReset, false, doneEventName);
    m_StartEvent = new (std::nothrow) Platform::CEvent(manualReset, false, startEventName);
}

CFrameJob::~CFrameJob()
{
    // A thread still looping would touch the events closed below.
    Stop();
    delete m_DoneEvent;
    m_DoneEvent = nullptr;
    delete m_StartEvent;
    m_StartEvent = nullptr;
}

void CFrameJob::SetThreadIdentity(DWORD threadId)
{
    m_Identity = threadId;
    // The GUI core's GUI-thread id (CGUICore::SetFirstGUIThread) stays the
    // main thread's: moved to a threaded GUI job, it would take the GUI
    // rights from the main thread, whose input and window work outside the
    // sync step still needs them (clicks in the world stop acting).
    (void)m_GUIIdentity;
}

void CFrameJob::StartThread(const char* threadName)
{
    // Suspended because the job starts parked; a failed thread leaves the job
    // parked for good, and inline its body still runs every frame.
    Start(threadName, m_Parked != 0);
}

DWORD CFrameJob::Run()
{
    while (!m_Stop) {
        if (m_Inline) {
            m_Parked = 1;
            SetThreadIdentity(g_MainThreadId);
            Platform::SuspendThread(m_ThreadHandle);
            continue;
        }
        if (m_StartEvent == nullptr)
            continue;
        // The count decides, the event only wakes: a start signalled while
        // the thread woke for the last one may find its event reset, and is
        // then taken at the next poll.
        if (!m_StartEvent->Wait(kStartPollMs) && !IsRunPending())
            continue;
        // Reset before the count is read: every start counted up to then is
        // served by this run, a later one sets the event again.
        m_StartEvent->Reset();
        const uint32 taken = m_Signalled.load();
        if (taken == m_Completed.load())
            continue;
        SetThreadIdentity(Platform::GetCurrentThreadId());
        OnThreadBodyStart();
        RunBody();
        OnThreadBodyEnd();
        m_Completed = taken;
        if (m_DoneEvent != nullptr)
            m_DoneEvent->Set();
    }
    return 0;
}

void CFrameJob::SignalStart()
{
    ++m_Signalled;
    if (m_DoneEvent != nullptr)
        m_DoneEvent->Reset();
    if (m_StartEvent != nullptr)
        m_StartEvent->Set();
}

void CFrameJob::RunStep()
{
    if (!m_Parked)
        return;
    if (m_Inline) {
        // A thread asked back to inline may have run this start's body just
        // before it parked; the body runs once per start.
        const uint32 signalled = m_Signalled.load();
        if (m_Completed.load() == signalled)
            return;
        SetThreadIdentity(Platform::GetCurrentThreadId());
        RunBody();
        m_Completed = signalled;
        return;
    }
    if (m_ThreadHandle == nullptr)
        return;
    // Cleared before the resume: from then on only the thread sets it again.
    m_Parked = 0;
    Platform::ResumeThread(m_ThreadHandle);
}

void CFrameJob::WaitDone()
{
    // A thread asked back to inline may park without running the body; the
    // done event then never comes, but the parked flag does.
    while (!m_Parked && IsRunPending()) {
        if (ServeHandOver())
            continue;
        if (m_DoneEvent == nullptr)
            std::this_thread::yield();
        else
            m_DoneEvent->Wait(kParkCheckMs);
    }
}

void CFrameJob::Stop()
{
    if (m_ThreadHandle != nullptr) {
        m_Stop = 1;
        // The thread may park between our look at the flag and its suspend:
        // a resume is repeated while it has not ended. A resume that meets a
        // running thread is only kept for its next suspend, which never comes.
        while (!Platform::WaitForThread(m_ThreadHandle, kParkCheckMs)) {
            if (m_Parked)
                Platform::ResumeThread(m_ThreadHandle);
        }
    }
    SetThreadIdentity(g_MainThreadId);
}

CProcessGameJob::CProcessGameJob(CMainControl* mainControl)
    : CFrameJob(mainControl, kStartEventName, kDoneEventName, false, g_GameThreadId, false)
{
    m_Busy = 0;
    StartThread(kThreadName);
}

CProcessGameJob::~CProcessGameJob()
{
    Stop();
}

bool CProcessGameJob::OnInit()
{
    RunBody();
    m_Stop = 0;
    return true;
}

void CProcessGameJob::RunBody()
{
    if (m_MainControl != nullptr)
        m_MainControl->ProcessGame();
}

bool CProcessGameJob::ServeHandOver()
{
    return m_MainControl != nullptr && m_MainControl->ServeTriggerStepHandOff();
}

CRenderGUIJob::CRenderGUIJob(CMainControl* mainControl)
    : CFrameJob(mainControl, kStartEventName, kDoneEventName, true, g_GUIThreadId, true)
{
    StartThread(kThreadName);
}

CRenderGUIJob::~CRenderGUIJob()
{
    Stop();
}

void CRenderGUIJob::RunBody()
{
    if (m_MainControl != nullptr)
        m_MainControl->RenderGUI();
}
