#pragma once
// The two worker jobs of the frame loop: the game job runs the main
// control's game step and the GUI job its GUI pass. Both start inline (the
// main thread calls the body itself) and move to threads of their own when
// the main control asks for threading; a thread that is asked back to inline
// parks itself at the top of its next loop pass, so no body is ever cut off.
//
// The main thread and a job thread meet only through two events per job and
// a few flags. The flags are atomics: each is written by one side and polled
// by the other without a lock. A wait of the main thread for a body run
// never trusts the done event alone: it re-checks whether the thread has
// parked in between, so a hand-over to inline can not leave it waiting for a
// done event that will not come.
//
// Four process-wide thread ids (main, game, GUI, loading) start equal to the
// main thread; each job points its id at whichever thread runs its body.

#include "engine/services/ThreadObject.h"
#include "platform/Event.h"
#include "platform/PlatformTypes.h"

#include <atomic>

class CMainControl;

// The process-wide thread ids; code everywhere compares the current thread with them.
extern std::atomic<DWORD> g_MainThreadId;
extern std::atomic<DWORD> g_GameThreadId;
extern std::atomic<DWORD> g_GUIThreadId;
extern std::atomic<DWORD> g_LoadingThreadId;

// Whether the jobs run on threads of their own: "Multithreading" above 1, or
// exactly 1 with more than one processor.
bool AreThreadedJobsWanted(int32 multithreading, int32 processorCount);

// What runs both jobs; the two job classes differ only in names, event kind,
// body and the thread id they keep.
class CFrameJob : public CThreadObject
{
public:
    // Closes both events; the job is stopped first (the derived jobs stop it
    // already, while their body still exists).
    ~CFrameJob() override;

    DWORD OnExit() override { return 0; }
    // The thread body: parks while inline, else runs the body once per start event.
    DWORD Run() override;

    // Resets the done event and sets the start event (main thread).
    void SignalStart();
    // While parked: runs the body here when inline, else resumes the thread.
    void RunStep();
    // While not parked, waits until the thread has run the body for every
    // start signalled so far; returns as well once the thread has parked.
    // Meanwhile it serves what the body hands over to the waiting thread.
    void WaitDone();
    // True asks the job to run on the main thread.
    void SetInline(bool inlineMode) { m_Inline = inlineMode ? 1 : 0; }
    bool IsInline() const { return m_Inline != 0; }
    bool IsParked() const { return m_Parked != 0; }
    // A start was signalled whose body has not run to its end yet.
    bool IsRunPending() const { return m_Completed.load() != m_Signalled.load(); }
    // Ends the thread and waits for it without limit; the thread id points
    // at the main thread again.
    void Stop();

    const char* GetStartEventName() const { return m_StartEventName; }
    const char* GetDoneEventName() const { return m_DoneEventName; }

    Platform::CEvent* m_DoneEvent = nullptr;
    Platform::CEvent* m_StartEvent = nullptr;
    std::atomic<BYTE> m_Stop{0};
    std::atomic<BYTE> m_Inline{1};
    std::atomic<BYTE> m_Parked{1};
    CMainControl* m_MainControl;

protected:
    // identity is the process-wide id that follows the thread running the body.
    CFrameJob(CMainControl* mainControl, const char* startEventName, const char* doneEventName, bool manualReset,
              std::atomic<DWORD>& identity, bool guiIdentity);
    // Creates the suspended, named thread (OnInit first).
    void StartThread(const char* threadName);
    // One run of the job's body.
    virtual void RunBody() = 0;
    // Points the job's thread id (and what else follows it) at a thread.
    void SetThreadIdentity(DWORD threadId);
    // Around each body run on the job's own thread.
    virtual void OnThreadBodyStart() {}
    virtual void OnThreadBodyEnd() {}
    // The waiting thread runs work the body waits for; true when some ran.
    virtual bool ServeHandOver() { return false; }

private:
    const char* m_StartEventName;
    const char* m_DoneEventName;
    std::atomic<DWORD>& m_Identity;
    bool m_GUIIdentity;
    // Starts signalled, and the last one whose body has run to its end. The
    // done event alone can not tell which run it belongs to: a thread may
    // finish one run and take the next start before the main thread looks.
    std::atomic<uint32> m_Signalled{0};
    std::atomic<uint32> m_Completed{0};
};

// The game job: the main control's ProcessGame, on "GameThread" when threaded.
class CProcessGameJob : public CFrameJob
{
public:
    static constexpr const char* kThreadName = "GameThread";
    static constexpr const char* kStartEventName = "ProcessGameJobEventQueuesSwapped";
    static constexpr const char* kDoneEventName = "ProcessGameJobEventGUIRendered";

    // Auto-reset events; the thread is made suspended after one ProcessGame
    // step on the calling thread.
    explicit CProcessGameJob(CMainControl* mainControl);
    ~CProcessGameJob() override;

    // Runs one ProcessGame step here, clears the stop flag.
    bool OnInit() override;
    // True while the thread runs the body, or a start is signalled that the
    // thread has not run yet: the simulation may still touch the game.
    bool IsBusy() const { return m_Busy != 0 || (!IsParked() && IsRunPending()); }

    std::atomic<BYTE> m_Busy{0};

protected:
    void RunBody() override;
    void OnThreadBodyStart() override { m_Busy = 1; }
    void OnThreadBodyEnd() override { m_Busy = 0; }
    // The trigger steps the game step waits for between two ticks. The main
    // thread waits for the game job only while the GUI job stands still.
    bool ServeHandOver() override;
};

// The GUI job: the main control's RenderGUI, on "GUIThread" when threaded.
class CRenderGUIJob : public CFrameJob
{
public:
    static constexpr const char* kThreadName = "GUIThread";
    static constexpr const char* kStartEventName = "RenderGUIJobEventQueuesSwapped";
    static constexpr const char* kDoneEventName = "RenderGUIJobEventGUIRendered";

    // Manual-reset events; the thread is made suspended.
    explicit CRenderGUIJob(CMainControl* mainControl);
    ~CRenderGUIJob() override;

    bool OnInit() override { return true; }

protected:
    void RunBody() override;
};

// Asks both jobs to come back inline unless both are parked already. False
// when both are parked: work that needs both bodies on the main thread
// (saving, ending a game) may run now; true when it must wait.
bool RequestJobsInline(CProcessGameJob* gameJob, CRenderGUIJob* guiJob);
