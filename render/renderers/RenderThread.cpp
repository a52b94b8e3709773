/*
 * Runs queued resource callbacks on a background thread. Start creates the thread and blocks until
 * it has raised the running flag; ThreadMain then calls Step over and over until Stop clears the
 * flag and waits for the thread to end. In the resource processor, callers fill two sets under
 * m_Lock, and Step takes one entry from each and calls its OnResourceLoaded with the lock
 * released. m_pActive names the owner whose callback is under way, which lets RemoveOwner wait for
 * it to finish.
 */
#include "render/renderers/RenderThread.h"

#include "platform/Clock.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ResourceProcess.h"

CThread::~CThread()
{
    Stop();
}

uint32 CThread::ThreadMain(void* argument)
{
    const int32 started = OnStart(argument);
    // Raised even when OnStart answers 0, because Start waits for it: a thread that ended without
    // raising it would leave Start looping forever.
    m_Running.store(1, std::memory_order_release);
    if (started != 0) {
        while (m_Running.load(std::memory_order_acquire) != 0)
            Step();
    }
    OnStop();
    return 0;
}

void CThread::Idle(DWORD ms)
{
    Platform::GetSystemClock().Sleep(ms);
}

void CThread::Step()
{
    Idle(10);
}

int32 CThread::Start(const char* name, void* argument)
{
    if (m_Thread)
        return 0;
    // Cleared before the thread exists; clearing it later could wipe out the 1 the new thread has
    // already stored.
    m_Running.store(0, std::memory_order_release);
    DWORD id = 0;
    Platform::ThreadHandle thread = Platform::CreateThread(
        [this, name, argument]() -> DWORD {
            Platform::SetThreadName(Platform::kCurrentThread, name);
            return ThreadMain(argument);
        },
        false, &id);
    if (!thread)
        return 0;
    m_Thread = thread;
    m_ThreadId = id;
    // The name lives on the caller's stack: the thread has read it once the
    // flag is set.
    while (m_Running.load(std::memory_order_acquire) == 0)
        Idle(10);
    return 1;
}

int32 CThread::Stop()
{
    if (!m_Thread)
        return 0;
    m_Running.store(0, std::memory_order_release);
    Platform::WaitForThread(m_Thread, Platform::kInfinite);
    Platform::CloseThreadHandle(m_Thread);
    // With the handle null a second Stop returns 0 at once, so a derived destructor and the base
    // one can both call it.
    m_Thread = nullptr;
    return 1;
}

CResourceProcessor::CResourceProcessor()
{
    Start("CResourceProcessor", nullptr);
}

CResourceProcessor::~CResourceProcessor()
{
    Stop();
    CScopedLock lock(&m_Lock);
    m_Files.clear();
    m_Work.clear();
}

void CResourceProcessor::QueueFile(CResourceRequest* request)
{
    if (!request)
        return;
    CScopedLock lock(&m_Lock);
    m_Files.insert(request);
}

void CResourceProcessor::QueueWork(CResourceProcess* work)
{
    if (!work)
        return;
    CScopedLock lock(&m_Lock);
    m_Work.insert(work);
}

void CResourceProcessor::Step()
{
    CResourceRequest* request = nullptr;
    {
        CScopedLock lock(&m_Lock);
        if (!m_Files.empty()) {
            request = *m_Files.begin();
            m_Files.erase(m_Files.begin());
            // Set under the same lock that takes the request out, so RemoveOwner finds the owner
            // either still queued or already active, with no gap between.
            m_pActive = request->m_pOwner;
        }
    }
    if (request) {
        if (request->m_pOwner)
            request->m_pOwner->OnResourceLoaded(request);
        request->SetDone();
        // The owner stays active until its request is marked done, so a waiting RemoveOwner can
        // not return between the callback and SetDone.
        CScopedLock lock(&m_Lock);
        m_pActive = nullptr;
    }
    CResourceProcess* work = nullptr;
    {
        CScopedLock lock(&m_Lock);
        if (!m_Work.empty()) {
            work = *m_Work.begin();
            m_Work.erase(m_Work.begin());
            m_pActive = work;
        }
    }
    if (work) {
        work->OnResourceLoaded(nullptr);
        CScopedLock lock(&m_Lock);
        m_pActive = nullptr;
    }
    if (!request && !work)
        Idle(1);
}

void CResourceProcessor::RemoveOwner(CResourceProcess* owner, std::vector<CResourceRequest*>& removed)
{
    if (!owner)
        return;
    // A callback that removes its own owner must not wait: m_pActive is cleared only after that
    // callback returns.
    const bool onThread = Platform::GetCurrentThreadId() == GetThreadId();
    for (;;) {
        {
            CScopedLock lock(&m_Lock);
            for (auto it = m_Files.begin(); it != m_Files.end();) {
                if ((*it)->m_pOwner == owner) {
                    removed.push_back(*it);
                    it = m_Files.erase(it);
                } else {
                    ++it;
                }
            }
            m_Work.erase(owner);
            if (m_pActive != owner || onThread)
                return;
        }
        Idle(1);
    }
}

void CResourceProcessor::Drain(std::vector<CResourceRequest*>& removed)
{
    Stop();
    CScopedLock lock(&m_Lock);
    removed.insert(removed.end(), m_Files.begin(), m_Files.end());
    m_Files.clear();
    m_Work.clear();
}

size_t CResourceProcessor::GetQueuedFiles()
{
    CScopedLock lock(&m_Lock);
    return m_Files.size();
}

size_t CResourceProcessor::GetQueuedWork()
{
    CScopedLock lock(&m_Lock);
    return m_Work.size();
}
