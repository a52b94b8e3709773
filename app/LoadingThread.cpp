#include "app/LoadingThread.h"

#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "platform/Thread.h"

CLoadingThread::CLoadingThread(CMainControl* owner, Loader loader) : m_Owner(owner), m_Loader(std::move(loader)) {}

CLoadingThread::~CLoadingThread() = default;

bool CLoadingThread::OnInit()
{
    m_Running = true;
    return true;
}

DWORD CLoadingThread::OnExit()
{
    m_Running = false;
    m_Work.Set();
    return 0;
}

DWORD CLoadingThread::Run()
{
    // The loader's callees check that they run on the game, GUI and main
    // thread: for the load this thread is all three.
    const DWORD self = Platform::GetCurrentThreadId();
    m_SelfId = self;
    g_LoadingThreadId = self;
    g_GameThreadId = self;
    g_GUIThreadId = self;
    g_MainThreadId = self;
    bool result = false;
    if (m_Loader)
        result = m_Loader();
    else if (m_Owner != nullptr)
        result = m_Owner->LoadLevel();
    m_Result = result;
    return 0;
}

bool CLoadingThread::IsCurrentThread() const
{
    return m_SelfId.load() != 0 && m_SelfId.load() == Platform::GetCurrentThreadId();
}

void CLoadingThread::RequestSwap()
{
    // Reset before the flag is set, set after it is cleared: the grant of an
    // earlier swap cannot release this one.
    m_SwapGranted.Reset();
    ++m_SwapCount;
    m_SwapRequested = true;
    m_Work.Set();
    m_SwapGranted.Wait(Platform::kInfinite);
}

void CLoadingThread::GrantSwap()
{
    m_SwapRequested = false;
    m_SwapGranted.Set();
}

bool CLoadingThread::WaitForEnd(DWORD timeoutMs)
{
    return m_ThreadHandle == nullptr || Platform::WaitForThread(m_ThreadHandle, timeoutMs);
}
