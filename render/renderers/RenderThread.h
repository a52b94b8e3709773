#pragma once
// The render side's own thread base (not the engine's named worker threads)
// and the resource processor, which runs the processing callbacks of loaded
// files and other queued work on a thread of its own, so that neither the
// loader's thread nor the main thread has to.

#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"
#include "platform/Thread.h"

#include <atomic>
#include <set>
#include <vector>

class CResourceProcess;
class CResourceRequest;

class CThread
{
public:
    CThread() = default;
    // Stops the thread. A derived class whose Step uses its own members stops
    // in its own destructor, before they go.
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // The thread body: OnStart, the running flag set, Step while it stays
    // set (only when OnStart answered non-zero), OnStop.
    virtual uint32 ThreadMain(void* argument);
    virtual int32 OnStart(void* argument)
    {
        (void)argument;
        return 1;
    }
    virtual void Step();
    virtual void OnStop() {}

    // 0 when the thread can not be made; else returns once the thread has
    // set its running flag, so it runs when this returns.
    int32 Start(const char* name, void* argument);
    // Clears the running flag and waits, without limit, for the current Step
    // to return and the thread to end; 0 when no thread was running.
    int32 Stop();

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire) != 0; }
    // The waits of these threads and of those that wait for them: real time
    // on the machine's clock, no part of the program's own timing (which a
    // test's clock may drive).
    static void Idle(DWORD ms);
    uint32 GetThreadId() const { return m_ThreadId; }

private:
    Platform::ThreadHandle m_Thread = nullptr;
    uint32 m_ThreadId = 0;
    // Set by the thread, cleared by the stopping one; atomic so neither
    // reads a torn or stale flag.
    std::atomic<int32> m_Running {0};
};

class CResourceProcessor : public CThread
{
public:
    // Starts the thread "CResourceProcessor".
    CResourceProcessor();
    // Stops the thread first; what is still queued is dropped uncalled.
    ~CResourceProcessor() override;

    // Null is ignored; a record already queued stays queued once. A work
    // item is an object posted for background work: its OnResourceLoaded
    // runs without a request.
    void QueueFile(CResourceRequest* request);
    void QueueWork(CResourceProcess* work);

    // One file record (its owner's processing, then its done mark), then one
    // work item; sleeps 1 ms when both queues were empty.
    void Step() override;

    size_t GetQueuedFiles();
    size_t GetQueuedWork();

    // Takes the owner's queued files out (appended to removed) and drops its
    // posted work; then waits while a callback of the owner runs, unless the
    // caller is that callback.
    void RemoveOwner(CResourceProcess* owner, std::vector<CResourceRequest*>& removed);
    // Stops the thread and empties both queues without callbacks; the files
    // are appended to removed.
    void Drain(std::vector<CResourceRequest*>& removed);

private:
    CCriticalSection m_Lock {"CResourceProcessor"};
    // The owner whose callback runs now; null between callbacks.
    CResourceProcess* m_pActive = nullptr;
    // Ordered by address: the lowest goes first.
    std::set<CResourceRequest*> m_Files;
    std::set<CResourceProcess*> m_Work;
};
