#pragma once
// Runs jobs on a fixed set of worker threads ("SchedulerWorker", one per
// processor unless told otherwise, at most 64). Jobs are grouped in queues so
// a caller can wait for exactly the work it queued (a renderer's frame
// preparation) while other queues go on. Without threads the scheduler runs
// every job at once on the adding thread, which keeps single-threaded runs
// and tests on one code path.

#include "engine/services/Job.h"
#include "engine/services/ThreadObject.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

class CJobScheduler {
public:
    static constexpr int32 kMaxThreads = 64;

    // With useThreads set, starts threadCount workers (0: one per processor;
    // at most kMaxThreads). Without it no thread is made.
    CJobScheduler(bool useThreads, int32 threadCount);
    // Stops the workers after their current job and joins them; jobs still
    // queued are not run.
    ~CJobScheduler();
    CJobScheduler(const CJobScheduler&) = delete;
    CJobScheduler& operator=(const CJobScheduler&) = delete;

    // Adds a queue under id, or under a random free id when id is -1. The
    // id; -1 when the id is taken; 0 when no worker runs.
    int32 CreateQueue(int32 id, int32 value);
    // Calls the job's OnQueued, appends it and wakes a worker. Without
    // workers runs the job at once on the caller. Unknown queues and null
    // jobs are ignored.
    void AddJob(int32 queueId, CJob* job, int32 value);
    // Blocks until every job added to the queue has run. Returns at once
    // without workers or when the queue does not exist (or is removed).
    void WaitForQueue(int32 queueId);
    // Removes the queue; its jobs not yet started are dropped, a job running
    // now finishes, and waiters of the queue return.
    void RemoveQueue(int32 queueId);

    bool IsStarted() const { return !m_Workers.empty(); }
    int32 GetThreadCount() const { return static_cast<int32>(m_Workers.size()); }
    bool HasQueue(int32 queueId) const;
    // Jobs of the queue not yet started plus those running; 0 for unknown queues.
    int32 GetQueueLoad(int32 queueId) const;
    // The queues there are, and the jobs run so far (on the workers or inline).
    int32 GetQueueCount() const;
    uint32 GetProcessedJobCount() const { return m_ProcessedJobs.load(); }

private:
    class CWorker;
    friend class CWorker;

    struct SQueue {
        std::deque<std::pair<CJob*, int32>> m_Jobs;
        int32 m_Running = 0;
        bool m_Awaited = false;
        // Tells a queue apart from a later one under the same id.
        uint64 m_Serial = 0;
    };

    // The worker loop: false when the scheduler stops.
    bool RunNextJob();
    // The queue to take the next job from, awaited queues first; null when none has work.
    SQueue* PickQueue(int32& queueId);

    mutable std::mutex m_Mutex;
    std::condition_variable m_WorkAvailable;
    std::condition_variable m_QueueDrained;
    std::map<int32, SQueue> m_Queues;
    // Queue ids in the order made; workers serve them in turn from m_NextQueue.
    std::vector<int32> m_QueueOrder;
    size_t m_NextQueue = 0;
    uint64 m_NextSerial = 0;
    bool m_Stopping = false;
    std::vector<CWorker*> m_Workers;
    std::atomic<uint32> m_ProcessedJobs {0};
};
