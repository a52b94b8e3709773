// The render side's thread base and the resource processor: start and stop
// handshakes, the thread's name, the address order of both queues, the done
// mark after the callback, and dropping what is queued at destruction.
// Every wait here is bounded.

#include "platform/Thread.h"
#include "render/renderers/RenderThread.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ResourceProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Polls until the condition holds or 10 s passed.
bool WaitFor(const std::function<bool()>& condition)
{
    // The steady clock keeps the limit independent of changes to the system time. The condition is
    // tested before the limit, so one that already holds returns true without sleeping.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class CCountingThread : public CThread
{
public:
    // The thread has to end before this class's members are destroyed, because Step and OnStop
    // still write to them. After an earlier Stop this call just returns 0.
    ~CCountingThread() override { Stop(); }
    int32 OnStart(void* argument) override
    {
        m_Argument = argument;
        // The slow start exposes a Start that returns too early: the running flag would not be set
        // yet when the test looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return m_StartResult;
    }
    void Step() override
    {
        // The flag is up for the whole step, so a Stop that returned in the middle of one would
        // leave it true. The count rises before the flag falls.
        m_InStep = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++m_Steps;
        m_InStep = false;
    }
    void OnStop() override { ++m_Stops; }

    // A result of 0 skips the steps, but OnStop is still called.
    int32 m_StartResult = 1;
    void* m_Argument = nullptr;
    std::atomic<bool> m_InStep {false};
    std::atomic<int32> m_Steps {0};
    std::atomic<int32> m_Stops {0};
};

TEST(RenderThread, StartReturnsWhenTheThreadRunsAndStopWaitsForTheStep)
{
    CCountingThread thread;
    int32 argument = 0;
    EXPECT_EQ(thread.Stop(), 0) << "nothing runs yet";
    ASSERT_EQ(thread.Start("RenderThreadTest", &argument), 1);
    EXPECT_TRUE(thread.IsRunning()) << "the start waited for the running flag";
    EXPECT_EQ(thread.m_Argument, &argument);
    // The buffer has room for the full 16 characters of the name, so the lost last letter comes
    // from the thread name's own limit.
    char name[32] = {};
    ASSERT_TRUE(Platform::GetThreadName(thread.GetThreadId(), name, sizeof(name)));
    EXPECT_STREQ(name, "RenderThreadTes") << "cut to 15 characters";
    ASSERT_TRUE(WaitFor([&] { return thread.m_Steps.load() >= 2; }));
    // Stop should be called while a step is under way, otherwise the check that it waits would
    // test nothing.
    ASSERT_TRUE(WaitFor([&] { return thread.m_InStep.load(); }));
    EXPECT_EQ(thread.Stop(), 1);
    EXPECT_FALSE(thread.m_InStep.load()) << "the step in progress ended first";
    EXPECT_FALSE(thread.IsRunning());
    // A step takes about 5 ms, so a thread that was still running would raise the count within the
    // 20 ms pause.
    const int32 steps = thread.m_Steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(thread.m_Steps.load(), steps);
    EXPECT_EQ(thread.m_Stops.load(), 1);
    EXPECT_EQ(thread.Stop(), 0);
}

TEST(RenderThread, AFailedStartStepsNeverButStops)
{
    CCountingThread thread;
    thread.m_StartResult = 0;
    // Start reports 1 although OnStart returns 0. Stop also answers 1 later, even though OnStop
    // has already run without it.
    ASSERT_EQ(thread.Start("NoSteps", nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return thread.m_Stops.load() == 1; }));
    EXPECT_EQ(thread.m_Steps.load(), 0);
    EXPECT_EQ(thread.Stop(), 1);
}

// Records what the processor calls, in order; the gate holds the processor
// thread inside a callback while the test queues.
class CRecorder : public CResourceProcess
{
public:
    void OnResourceLoaded(CResourceRequest* request) override
    {
        {
            // The lock covers only the recording. Waiting at the gate happens outside it, so the
            // test can call Calls() meanwhile.
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Calls.push_back(request);
            m_DoneDuringCall.push_back(request && request->IsDone());
        }
        if (m_Hold.load()) {
            // This tells the test that the processor thread is inside the callback. It is never
            // reset, so a recorder can serve as a gate only once.
            m_Held = true;
            WaitFor([&] { return !m_Hold.load(); });
        }
        if (m_Next) {
            CResourceProcess* next = m_Next;
            // Cleared before queueing, so the follow-up is queued a single time. The call comes
            // from the processor's own thread, during a callback.
            m_Next = nullptr;
            m_Processor->QueueWork(next);
        }
    }
    std::vector<CResourceRequest*> Calls()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Calls;
    }
    std::mutex m_Lock;
    std::vector<CResourceRequest*> m_Calls;
    std::vector<bool> m_DoneDuringCall;
    std::atomic<bool> m_Hold {false};
    std::atomic<bool> m_Held {false};
    CResourceProcess* m_Next = nullptr;
    CResourceProcessor* m_Processor = nullptr;
};

class RenderThreadProcessor : public ::testing::Test
{
protected:
    // Holds the processor thread inside a work item's callback.
    void Hold(CResourceProcessor& processor)
    {
        // The gate must be closed before the item is queued. Otherwise the callback could run
        // straight through, and m_Held would never be set.
        m_Gate.m_Hold = true;
        processor.QueueWork(&m_Gate);
        ASSERT_TRUE(WaitFor([&] { return m_Gate.m_Held.load(); }));
    }
    void Release() { m_Gate.m_Hold = false; }

    CRecorder m_Gate;
    CRecorder m_Owner;
    CResourceRequest m_Requests[3];
};

TEST_F(RenderThreadProcessor, FilesGoLowestAddressFirstAndOnce)
{
    CResourceProcessor processor;
    char name[32] = {};
    ASSERT_TRUE(Platform::GetThreadName(processor.GetThreadId(), name, sizeof(name)));
    EXPECT_STREQ(name, "CResourceProces");
    Hold(processor);
    for (CResourceRequest& request : m_Requests)
        request.m_pOwner = &m_Owner;
    // Array elements have ascending addresses, so queueing 2, 0, 2 leaves two entries that are
    // handled as 0, then 2. The repeat and the null add nothing.
    processor.QueueFile(&m_Requests[2]);
    processor.QueueFile(&m_Requests[0]);
    processor.QueueFile(&m_Requests[2]);
    processor.QueueFile(nullptr);
    processor.QueueWork(nullptr);
    EXPECT_EQ(processor.GetQueuedFiles(), 2u);
    Release();
    ASSERT_TRUE(WaitFor([&] { return m_Requests[2].IsDone(); }));
    // The done mark and the queue count are awaited separately, as one need not change at the same
    // moment as the other.
    ASSERT_TRUE(WaitFor([&] { return processor.GetQueuedFiles() == 0; }));
    EXPECT_EQ(m_Owner.Calls(), (std::vector<CResourceRequest*> {&m_Requests[0], &m_Requests[2]}));
    EXPECT_EQ(m_Owner.m_DoneDuringCall, (std::vector<bool> {false, false})) << "the mark follows the callback";
    EXPECT_TRUE(m_Requests[0].IsDone());
    EXPECT_FALSE(m_Requests[1].IsDone());
}

TEST_F(RenderThreadProcessor, RecordWithoutOwnerIsOnlyMarked)
{
    CResourceProcessor processor;
    processor.QueueFile(&m_Requests[1]);
    ASSERT_TRUE(WaitFor([&] { return m_Requests[1].IsDone(); }));
}

TEST_F(RenderThreadProcessor, WorkThatQueuesWorkRunsBoth)
{
    CResourceProcessor processor;
    CRecorder second;
    m_Owner.m_Processor = &processor;
    m_Owner.m_Next = &second;
    processor.QueueWork(&m_Owner);
    ASSERT_TRUE(WaitFor([&] { return second.Calls().size() == 1; }));
    EXPECT_EQ(m_Owner.Calls(), (std::vector<CResourceRequest*> {nullptr})) << "work runs without a request";
    EXPECT_EQ(second.Calls(), (std::vector<CResourceRequest*> {nullptr}));
}

TEST_F(RenderThreadProcessor, DestroyedProcessorDropsWhatIsQueued)
{
    CRecorder works[3];
    // Made on the heap so that the test can destroy it while the gate still holds its thread.
    auto* processor = new CResourceProcessor;
    Hold(*processor);
    for (CRecorder& work : works)
        processor->QueueWork(&work);
    for (CResourceRequest& request : m_Requests) {
        request.m_pOwner = &m_Owner;
        processor->QueueFile(&request);
    }
    // Opens the gate once the destructor has cleared the running flag.
    std::thread opener([&] {
        // The delete waits for the thread, which is stuck in the gate, so another thread has to
        // open it. Opening it before the running flag is cleared would let the processor go on to
        // the three work items and three files.
        WaitFor([&] { return !processor->IsRunning(); });
        Release();
    });
    delete processor;
    opener.join();
    for (CRecorder& work : works)
        EXPECT_TRUE(work.Calls().empty());
    EXPECT_TRUE(m_Owner.Calls().empty());
    for (CResourceRequest& request : m_Requests)
        EXPECT_FALSE(request.IsDone());
}

} // namespace
