/*
 * Moves jobs from per-queue lists to worker threads and lets callers block until a queue is
 * drained. AddJob appends under m_Mutex and signals m_WorkAvailable; a worker in RunNextJob takes
 * a job through PickQueue, runs it with the mutex released, then lowers the queue's running count
 * and signals m_QueueDrained once nothing is left. m_Mutex guards the queues, their order and the
 * stop flag. m_Workers is filled in the constructor, and while it is empty jobs run inline.
 */
#include "engine/services/JobScheduler.h"

#include "platform/CrtRandom.h"
#include "platform/Thread.h"

#include <algorithm>

class CJobScheduler::CWorker : public CThreadObject {
public:
    explicit CWorker(CJobScheduler* scheduler) : m_Scheduler(scheduler) {}

    DWORD Run() override
    {
        while (m_Scheduler->RunNextJob()) {
        }
        return 0;
    }

private:
    CJobScheduler* m_Scheduler;
};

CJobScheduler::CJobScheduler(bool useThreads, int32 threadCount)
{
    if (!useThreads)
        return;
    int32 count = threadCount > 0 ? threadCount : static_cast<int32>(Platform::GetProcessorCount());
    count = std::clamp(count, 1, kMaxThreads);
    for (int32 i = 0; i < count; ++i) {
        CWorker* worker = new CWorker(this);
        // A failed start ends the loop but keeps the workers already running; if the first one
        // fails, m_Workers stays empty and jobs run on the adding thread.
        if (!worker->Start("SchedulerWorker", false)) {
            delete worker;
            break;
        }
        m_Workers.push_back(worker);
    }
}

CJobScheduler::~CJobScheduler()
{
    {
        // The flag is set under the mutex so that a worker between testing it and going to sleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Queues.clear();
        m_QueueOrder.clear();
    }
    m_WorkAvailable.notify_all();
    m_QueueDrained.notify_all();
    for (CWorker* worker : m_Workers)
        Platform::WaitForThread(worker->GetThreadHandle(), Platform::kInfinite);
    for (CWorker* worker : m_Workers)
        delete worker;
    m_Workers.clear();
}

int32 CJobScheduler::CreateQueue(int32 id, int32 value)
{
    (void)value;
    if (!IsStarted())
        return 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (id == -1) {
        // Nonzero draws can give kCrtRandMax different ids, so with fewer queues than that one is
        // still free and the loop below can end.
        if (m_Queues.size() >= static_cast<size_t>(Platform::kCrtRandMax))
            return -1;
        // 0 and -1 are the failure answers, so neither is ever drawn.
        do {
            id = Platform::CrtRand();
        } while (id == 0 || m_Queues.count(id) != 0);
    } else if (m_Queues.count(id) != 0) {
        return -1;
    }
    SQueue& queue = m_Queues[id];
    queue.m_Serial = ++m_NextSerial;
    m_QueueOrder.push_back(id);
    return id;
}

void CJobScheduler::AddJob(int32 queueId, CJob* job, int32 value)
{
    if (!job)
        return;
    if (!IsStarted()) {
        job->Execute(value);
        ++m_ProcessedJobs;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Queues.find(queueId);
        if (found == m_Queues.end())
            return;
        // Runs with m_Mutex held, so OnQueued must not call back into the scheduler's locking
        // methods; the mutex is not recursive.
        job->OnQueued();
        found->second.m_Jobs.emplace_back(job, value);
    }
    m_WorkAvailable.notify_one();
}

void CJobScheduler::WaitForQueue(int32 queueId)
{
    if (!IsStarted())
        return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    auto found = m_Queues.find(queueId);
    if (found == m_Queues.end())
        return;
    // Its jobs go first from now on. No worker is woken for that: every
    // queued job already woke one, and a worker takes jobs until none is
    // left before it sleeps; waking them all here (the cloth's wait at every
    // frame start, each object batch's end) sent every worker through a
    // sleep and a wake for nothing.
    found->second.m_Awaited = true;
    // The queue is looked up anew after every wake: RemoveQueue may have erased it.
    m_QueueDrained.wait(lock, [&] {
        auto queue = m_Queues.find(queueId);
        // A job taken off the list still counts through m_Running, so a job that waits for its own
        // queue would block itself.
        return queue == m_Queues.end() || (queue->second.m_Jobs.empty() && queue->second.m_Running == 0);
    });
    auto queue = m_Queues.find(queueId);
    if (queue != m_Queues.end())
        queue->second.m_Awaited = false;
}

void CJobScheduler::RemoveQueue(int32 queueId)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Queues.erase(queueId) == 0)
            return;
        auto order = std::find(m_QueueOrder.begin(), m_QueueOrder.end(), queueId);
        if (order != m_QueueOrder.end())
            m_QueueOrder.erase(order);
    }
    m_QueueDrained.notify_all();
}

bool CJobScheduler::HasQueue(int32 queueId) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queues.count(queueId) != 0;
}

int32 CJobScheduler::GetQueueLoad(int32 queueId) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Queues.find(queueId);
    if (found == m_Queues.end())
        return 0;
    return static_cast<int32>(found->second.m_Jobs.size()) + found->second.m_Running;
}

CJobScheduler::SQueue* CJobScheduler::PickQueue(int32& queueId)
{
    for (int32 id : m_QueueOrder) {
        SQueue& queue = m_Queues[id];
        if (queue.m_Awaited && !queue.m_Jobs.empty()) {
            queueId = id;
            return &queue;
        }
    }
    size_t count = m_QueueOrder.size();
    for (size_t i = 0; i < count; ++i) {
        // After a queue is removed m_NextQueue may lie past the end; the modulo brings it back
        // into range. With three queues and m_NextQueue at 2 the order is 2, 0, 1, and a hit at 0
        // sets it to 1.
        size_t index = (m_NextQueue + i) % count;
        SQueue& queue = m_Queues[m_QueueOrder[index]];
        if (!queue.m_Jobs.empty()) {
            m_NextQueue = index + 1;
            queueId = m_QueueOrder[index];
            return &queue;
        }
    }
    return nullptr;
}

int32 CJobScheduler::GetQueueCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int32>(m_Queues.size());
}

bool CJobScheduler::RunNextJob()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    SQueue* queue = nullptr;
    int32 queueId = 0;
    m_WorkAvailable.wait(lock, [&] {
        if (m_Stopping)
            return true;
        queue = PickQueue(queueId);
        return queue != nullptr;
    });
    if (m_Stopping)
        return false;
    std::pair<CJob*, int32> job = queue->m_Jobs.front();
    queue->m_Jobs.pop_front();
    ++queue->m_Running;
    uint64 serial = queue->m_Serial;
    lock.unlock();

    job.first->Execute(job.second);
    ++m_ProcessedJobs;

    lock.lock();
    auto found = m_Queues.find(queueId);
    // The mutex was free during the job, so the queue may be gone or remade under the same id. If
    // serial 5 was replaced by 6, lowering the new queue's count could take it from 0 to -1 and
    // spoil the test its waiters rely on.
    if (found != m_Queues.end() && found->second.m_Serial == serial) {
        --found->second.m_Running;
        if (found->second.m_Jobs.empty() && found->second.m_Running == 0) {
            lock.unlock();
            // Waiters of different queues share this condition, so waking just one could pick a
            // thread whose queue is still busy.
            m_QueueDrained.notify_all();
        }
    }
    return true;
}
