/*
 * Runs the job scheduler in both its modes, at once on the caller or on worker threads, and checks
 * which jobs ran, where and with what value. The job classes record their runs or hold a worker
 * busy, and the tests read their fields once a wait has returned. Jobs are handed over as raw
 * pointers, so the test keeps them alive until the workers are done with them. The packet tests at
 * the end run a list of objects as one job.
 */
#include "engine/services/JobScheduler.h"

#include "platform/Event.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string CurrentThreadName()
{
    char name[Platform::kMaxThreadNameLength + 1];
    Platform::GetThreadName(Platform::kCurrentThread, name, sizeof(name));
    return name;
}

// Remembers how it was run.
class CRecordingJob : public CJob {
public:
    void OnQueued() override { ++m_Queued; }
    void Execute(int32 value) override
    {
        // One lock covers all three vectors, so the same index in each describes the same run.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Values.push_back(value);
        m_Threads.push_back(Platform::GetCurrentThreadId());
        m_ThreadNames.push_back(CurrentThreadName());
    }

    // Atomic because OnQueued counts without taking m_Mutex.
    std::atomic<int32> m_Queued{0};
    std::mutex m_Mutex;
    std::vector<int32> m_Values;
    std::vector<DWORD> m_Threads;
    std::vector<std::string> m_ThreadNames;
};

// Runs until released, so a test can hold a worker busy.
class CBlockingJob : public CJob {
public:
    void Execute(int32) override
    {
        m_Started.Set();
        // The wait is bounded, so a test that stops before setting m_Release does not hold the
        // worker for good. m_Finished is set after the wait either way, so false means Execute has
        // not got past it.
        m_Release.Wait(5000);
        m_Finished = true;
    }

    Platform::CEvent m_Started{true, false};
    Platform::CEvent m_Release{true, false};
    std::atomic<bool> m_Finished{false};
};

// Waits in Execute until `partners` jobs of its group run at the same time:
// only real parallel threads let all of them through.
class CMeetingJob : public CJob {
public:
    CMeetingJob(std::atomic<int32>* arrived, int32 partners) : m_Arrived(arrived), m_Partners(partners) {}
    void Execute(int32) override
    {
        m_ThreadId = Platform::GetCurrentThreadId();
        m_ThreadName = CurrentThreadName();
        ++*m_Arrived;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // With two partners, the first job sees 1 and sleeps until the second raises the counter
        // to 2, then both leave. Run one after the other, the first would give up after 5 s with
        // m_Met false, while the second would find 2 at once. That is why a test must check m_Met
        // on every partner.
        while (m_Arrived->load() < m_Partners && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_Met = m_Arrived->load() >= m_Partners;
    }

    // Shared by all jobs of a group and owned by the test; it must outlive their runs.
    std::atomic<int32>* m_Arrived;
    int32 m_Partners;
    DWORD m_ThreadId = 0;
    std::string m_ThreadName;
    bool m_Met = false;
};

// WaitForQueue with a time bound: false when it did not return within 5 s
// (the queue is then removed, which releases the waiter).
bool WaitForQueueBounded(CJobScheduler& scheduler, int32 queue)
{
    // The future of std::async blocks in its destructor until the task ends. The reference
    // captures therefore stay valid, but a stuck wait would also hang this function on return.
    auto waiter = std::async(std::launch::async, [&] { scheduler.WaitForQueue(queue); });
    if (waiter.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    // Must come before the return, since it is what lets the waiter end. After a false result the
    // queue id no longer exists.
    scheduler.RemoveQueue(queue);
    return false;
}

TEST(JobSchedulerTest, WithoutThreadsJobsRunAtOnceOnTheCaller)
{
    // The 4 has no effect here: without threads the count is expected to be 0, and CreateQueue
    // answers 0 whatever id is asked for.
    CJobScheduler scheduler(false, 4);
    EXPECT_FALSE(scheduler.IsStarted());
    EXPECT_EQ(scheduler.GetThreadCount(), 0);
    EXPECT_EQ(scheduler.CreateQueue(-1, 0), 0);
    EXPECT_EQ(scheduler.CreateQueue(5, 0), 0);
    CRecordingJob job;
    // Any queue id, even one never made.
    scheduler.AddJob(12345, &job, 9);
    scheduler.AddJob(0, &job, -3);
    ASSERT_EQ(job.m_Values.size(), 2u);
    EXPECT_EQ(job.m_Values[0], 9);
    EXPECT_EQ(job.m_Values[1], -3);
    EXPECT_EQ(job.m_Threads[0], Platform::GetCurrentThreadId());
    // A job that runs straight away is never queued, so OnQueued must not have been called.
    EXPECT_EQ(job.m_Queued.load(), 0);
    // Returns at once.
    scheduler.WaitForQueue(12345);
    scheduler.RemoveQueue(12345);
    scheduler.AddJob(1, nullptr, 0);
}

struct SThreadCountCase {
    int32 m_Asked;
    int32 m_Expected;  // -1: the processor count
};

class JobSchedulerThreadCountTest : public ::testing::TestWithParam<SThreadCountCase> {
};

TEST_P(JobSchedulerThreadCountTest, StartsTheAskedNumberOfWorkersUpToTheLimit)
{
    CJobScheduler scheduler(true, GetParam().m_Asked);
    int32 expected = GetParam().m_Expected;
    // Asking for 0 workers means one per processor, still cut to kMaxThreads; the expected count
    // has to apply the same cap to hold on large machines.
    if (expected < 0)
        expected = std::min<int32>(static_cast<int32>(Platform::GetProcessorCount()), CJobScheduler::kMaxThreads);
    EXPECT_TRUE(scheduler.IsStarted());
    EXPECT_EQ(scheduler.GetThreadCount(), expected);
}

// 64 is tested on both sides of the limit: 64 is kept, 65 and 1000 are cut down to it.
INSTANTIATE_TEST_SUITE_P(Counts, JobSchedulerThreadCountTest,
                         ::testing::Values(SThreadCountCase{1, 1}, SThreadCountCase{3, 3}, SThreadCountCase{0, -1},
                                           SThreadCountCase{64, 64}, SThreadCountCase{65, 64},
                                           SThreadCountCase{1000, 64}));

TEST(JobSchedulerTest, JobsRunInParallelOnNamedWorkers)
{
    // The jobs meet only if both run at once, so there must be at least as many workers as
    // partners.
    CJobScheduler scheduler(true, 2);
    ASSERT_EQ(scheduler.GetThreadCount(), 2);
    int32 queue = scheduler.CreateQueue(-1, 0);
    ASSERT_GT(queue, 0);
    std::atomic<int32> arrived{0};
    CMeetingJob first(&arrived, 2);
    CMeetingJob second(&arrived, 2);
    scheduler.AddJob(queue, &first, 0);
    scheduler.AddJob(queue, &second, 0);
    ASSERT_TRUE(WaitForQueueBounded(scheduler, queue));
    EXPECT_TRUE(first.m_Met);
    EXPECT_TRUE(second.m_Met);
    EXPECT_NE(first.m_ThreadId, second.m_ThreadId);
    EXPECT_NE(first.m_ThreadId, Platform::GetCurrentThreadId());
    EXPECT_EQ(first.m_ThreadName, "SchedulerWorker");
    EXPECT_EQ(second.m_ThreadName, "SchedulerWorker");
}

TEST(JobSchedulerTest, WaitForQueueReturnsAfterEveryJobRanWithItsValue)
{
    CJobScheduler scheduler(true, 4);
    int32 queue = scheduler.CreateQueue(-1, 0);
    ASSERT_GT(queue, 0);
    // Held by pointer because the scheduler keeps each job's address while the vector grows, and a
    // job with a mutex and an atomic cannot be moved.
    std::vector<std::unique_ptr<CRecordingJob>> jobs;
    for (int32 i = 0; i < 200; ++i) {
        jobs.push_back(std::make_unique<CRecordingJob>());
        scheduler.AddJob(queue, jobs.back().get(), i);
    }
    ASSERT_TRUE(WaitForQueueBounded(scheduler, queue));
    EXPECT_EQ(scheduler.GetQueueLoad(queue), 0);
    for (int32 i = 0; i < 200; ++i) {
        std::lock_guard<std::mutex> guard(jobs[i]->m_Mutex);
        // ASSERT rather than EXPECT, as the lines below index element 0.
        ASSERT_EQ(jobs[i]->m_Values.size(), 1u) << "job " << i;
        EXPECT_EQ(jobs[i]->m_Values[0], i);
        EXPECT_EQ(jobs[i]->m_Queued.load(), 1);
        EXPECT_EQ(jobs[i]->m_ThreadNames[0], "SchedulerWorker");
    }
}

TEST(JobSchedulerTest, WaitForQueueBlocksWhileAJobRuns)
{
    CJobScheduler scheduler(true, 2);
    int32 queue = scheduler.CreateQueue(-1, 0);
    CBlockingJob job;
    scheduler.AddJob(queue, &job, 0);
    // Makes sure the job is running and not just queued, so the wait below is tested against a job
    // in progress.
    ASSERT_TRUE(job.m_Started.Wait(5000));
    auto waiter = std::async(std::launch::async, [&] { scheduler.WaitForQueue(queue); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    job.m_Release.Set();
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(job.m_Finished.load());
}

TEST(JobSchedulerTest, OtherQueuesDoNotHoldUpAWait)
{
    // Two workers are needed: the blocker occupies one, and the quick queue's job needs the other.
    CJobScheduler scheduler(true, 2);
    int32 busy = scheduler.CreateQueue(-1, 0);
    int32 quick = scheduler.CreateQueue(-1, 0);
    ASSERT_NE(busy, quick);
    CBlockingJob blocker;
    scheduler.AddJob(busy, &blocker, 0);
    ASSERT_TRUE(blocker.m_Started.Wait(5000));
    CRecordingJob job;
    scheduler.AddJob(quick, &job, 1);
    EXPECT_TRUE(WaitForQueueBounded(scheduler, quick));
    EXPECT_EQ(job.m_Values.size(), 1u);
    // Still false, so the wait on the quick queue came back while the other queue's job was
    // running.
    EXPECT_FALSE(blocker.m_Finished.load());
    blocker.m_Release.Set();
    // The blocker is destroyed before the scheduler, so its run must be over before the test ends.
    EXPECT_TRUE(WaitForQueueBounded(scheduler, busy));
}

TEST(JobSchedulerTest, CreateQueueTakesFreeIdsAndRefusesTakenOnes)
{
    CJobScheduler scheduler(true, 1);
    EXPECT_EQ(scheduler.CreateQueue(42, 0), 42);
    EXPECT_EQ(scheduler.CreateQueue(42, 0), -1);
    // Starts with the id taken by hand, so an automatic id that repeats 42 fails the insert just
    // like any other duplicate.
    std::set<int32> ids = {42};
    for (int32 i = 0; i < 100; ++i) {
        int32 id = scheduler.CreateQueue(-1, 0);
        EXPECT_NE(id, 0);
        EXPECT_NE(id, -1);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
        EXPECT_TRUE(scheduler.HasQueue(id));
    }
    scheduler.RemoveQueue(42);
    EXPECT_FALSE(scheduler.HasQueue(42));
    EXPECT_EQ(scheduler.CreateQueue(42, 0), 42);
}

TEST(JobSchedulerTest, UnknownQueuesAreIgnored)
{
    CJobScheduler scheduler(true, 2);
    CRecordingJob job;
    scheduler.AddJob(777, &job, 1);
    EXPECT_TRUE(WaitForQueueBounded(scheduler, 777));
    scheduler.RemoveQueue(777);
    // The wait on an unknown queue proves nothing about the job, so this gives the workers time to
    // run it if it had been accepted by mistake.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard<std::mutex> guard(job.m_Mutex);
    EXPECT_TRUE(job.m_Values.empty());
    EXPECT_EQ(job.m_Queued.load(), 0);
}

TEST(JobSchedulerTest, RemoveQueueDropsWaitingJobsAndReleasesWaiters)
{
    // With a single worker, the second job has to stay queued behind the blocker until the queue
    // is removed.
    CJobScheduler scheduler(true, 1);
    int32 queue = scheduler.CreateQueue(-1, 0);
    CBlockingJob blocker;
    CRecordingJob dropped;
    scheduler.AddJob(queue, &blocker, 0);
    ASSERT_TRUE(blocker.m_Started.Wait(5000));
    scheduler.AddJob(queue, &dropped, 0);
    auto waiter = std::async(std::launch::async, [&] { scheduler.WaitForQueue(queue); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    scheduler.RemoveQueue(queue);
    // Checked before the blocker is released, so it is the removal that frees the waiter and not
    // the end of the job.
    EXPECT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    blocker.m_Release.Set();
    // A queue made anew under the same id is not confused with the old one.
    ASSERT_EQ(scheduler.CreateQueue(queue, 0), queue);
    CRecordingJob fresh;
    scheduler.AddJob(queue, &fresh, 5);
    EXPECT_TRUE(WaitForQueueBounded(scheduler, queue));
    EXPECT_EQ(fresh.m_Values.size(), 1u);
    std::lock_guard<std::mutex> guard(dropped.m_Mutex);
    EXPECT_TRUE(dropped.m_Values.empty());
}

TEST(JobSchedulerTest, DeletionLetsTheRunningJobFinishAndJoinsTheWorkers)
{
    auto scheduler = std::make_unique<CJobScheduler>(true, 2);
    int32 queue = scheduler->CreateQueue(-1, 0);
    CBlockingJob blocker;
    CRecordingJob neverRun;
    scheduler->AddJob(queue, &blocker, 0);
    ASSERT_TRUE(blocker.m_Started.Wait(5000));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        blocker.m_Release.Set();
    });
    // Deletes on another thread so that a destructor that hangs shows up as a timeout. The
    // releaser's delay lets the deletion begin while the job is still running.
    auto deleter = std::async(std::launch::async, [&] { scheduler.reset(); });
    bool joined = deleter.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Joined before the ASSERT, which may return early: destroying a joinable std::thread ends the
    // program.
    releaser.join();
    ASSERT_TRUE(joined);
    // The running job was not cut off.
    EXPECT_TRUE(blocker.m_Finished.load());
}

class CPacketObject {
public:
    explicit CPacketObject(std::vector<int32>* log, int32 tag) : m_Log(log), m_Tag(tag) {}
    // Tag and value share one number: tag 2 run with 7 logs 207. The log has no lock, so objects
    // sharing it must not run at the same time.
    void Execute(int32 value) { m_Log->push_back(m_Tag * 100 + value); }

private:
    std::vector<int32>* m_Log;
    int32 m_Tag;
};

TEST(JobSchedulerTest, PacketRunsItsObjectsInListOrderWithTheJobValue)
{
    std::vector<int32> log;
    CPacketObject a(&log, 1), b(&log, 2), c(&log, 3);
    CJobPacket<CPacketObject> packet;
    packet.Add(&b);
    packet.Add(&a);
    packet.Add(nullptr);
    packet.Add(&c);
    // The null entry counts here but is skipped when the packet runs, so the log gets three
    // numbers from four entries.
    EXPECT_EQ(packet.GetCount(), 4);
    CJobScheduler scheduler(false, 0);
    scheduler.AddJob(0, &packet, 7);
    EXPECT_EQ(log, (std::vector<int32>{207, 107, 307}));
    packet.Clear();
    EXPECT_EQ(packet.GetCount(), 0);
}

TEST(JobSchedulerTest, PacketOnWorkersRunsEveryObject)
{
    std::vector<int32> log;
    std::vector<std::unique_ptr<CPacketObject>> objects;
    CJobPacket<CPacketObject> packet;
    for (int32 i = 0; i < 10; ++i) {
        objects.push_back(std::make_unique<CPacketObject>(&log, i));
        packet.Add(objects.back().get());
    }
    CJobScheduler scheduler(true, 2);
    int32 queue = scheduler.CreateQueue(-1, 0);
    scheduler.AddJob(queue, &packet, 1);
    ASSERT_TRUE(WaitForQueueBounded(scheduler, queue));
    // The packet was added as one job, so its objects run one after another and the unlocked log
    // keeps list order: 1, 101, up to 901.
    ASSERT_EQ(log.size(), 10u);
    for (int32 i = 0; i < 10; ++i)
        EXPECT_EQ(log[i], i * 100 + 1);
}

} // namespace
