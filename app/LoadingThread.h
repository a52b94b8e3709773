#pragma once
// The loading thread: runs the level load while the main thread keeps the
// loading screen's frames going. Every progress report of the loader is a
// swap: the loader stops until the main thread has done the work that only
// it may do (the GUI, the render queues) and grants it, so the two never
// touch that state at once.

#include "engine/services/ThreadObject.h"
#include "platform/Event.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <functional>

class CMainControl;

class CLoadingThread : public CThreadObject
{
public:
    // The loader; null runs the main control's LoadLevel.
    using Loader = std::function<bool()>;

    explicit CLoadingThread(CMainControl* owner, Loader loader = nullptr);
    // The owner has waited for the thread's end before.
    ~CLoadingThread() override;

    DWORD OnExit() override;
    bool OnInit() override;
    DWORD Run() override;

    // Starts the thread "LoadingThread".
    bool StartLoading() { return Start("LoadingThread", false); }
    // Loading thread: asks for a swap and waits (no time-out) for the grant.
    void RequestSwap();
    // Main thread: whether the loader waits for a swap.
    bool IsSwapRequested() const { return m_SwapRequested.load(); }
    // Main thread: lets the loader go on.
    void GrantSwap();
    bool IsRunning() const { return m_Running.load(); }
    // Whether the caller is the loading thread (its id as the thread itself
    // stored it: the creator's copy may not be written yet when the load starts).
    bool IsCurrentThread() const;
    // The loader's result; false until it has finished.
    bool GetResult() const { return m_Result.load(); }
    // Waits for the thread itself to end; true once it has.
    bool WaitForEnd(DWORD timeoutMs);
    // Main thread: waits at most timeoutMs (real time) for a swap request or
    // the loader's end; the frame pacing of the loading screen.
    void WaitForWork(DWORD timeoutMs) { m_Work.Wait(timeoutMs); }
    // Swaps the loader requested so far.
    int32 GetSwapCount() const { return m_SwapCount.load(); }

private:
    CMainControl* m_Owner;
    Loader m_Loader;
    std::atomic<bool> m_Result{false};
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_SwapRequested{false};
    std::atomic<int32> m_SwapCount{0};
    std::atomic<DWORD> m_SelfId{0};
    Platform::CEvent m_SwapGranted{true, false, "LoadingThreadEventSwapGranted"};
    // Set with each swap request and at the end (auto-reset).
    Platform::CEvent m_Work{false, false, "LoadingThreadWork"};
};
