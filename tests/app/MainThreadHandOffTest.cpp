// The threaded game job hands work to the main thread between two of its
// ticks and waits for it: the main thread's wait for the job (WaitDone)
// serves each hand-over in order, and a job asked to stop or to come back inline gives
// up its request instead of waiting for a main thread that waits for it.

#include "app/MainControlFrameHandOff.h"

#include "app/GameJobs.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A body of ticks with a hand-over before each tick but the first, as the
// game step runs them with trigger steps pending; the order of ticks and
// served work goes to one log.
class CHandingGameJob : public CProcessGameJob
{
public:
    CHandingGameJob() : CProcessGameJob(nullptr) {}
    ~CHandingGameJob() override { Stop(); }

    void Note(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        m_Log.push_back(entry);
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        return m_Log;
    }

    CMainThreadHandOff m_HandOff;
    std::function<void()> m_Work;
    std::atomic<int32> m_Ticks {3};
    std::atomic<int32> m_Refused {0};

protected:
    bool ServeHandOver() override { return m_Work && m_HandOff.Serve(m_Work); }
    void RunBody() override
    {
        for (int32 tick = 0; tick < m_Ticks.load(); ++tick) {
            if (tick > 0 && !m_HandOff.Request(*this)) {
                ++m_Refused;
                return;
            }
            Note("tick");
        }
    }

private:
    std::mutex m_LogMutex;
    std::vector<std::string> m_Log;
};

} // namespace

TEST(MainThreadHandOff, TheMainThreadsWaitServesEveryHandOverBetweenTheTicks)
{
    CHandingGameJob job;
    job.SetInline(false);
    // The thread that waits for the job is the one that serves it.
    std::atomic<DWORD> waiter {0};
    std::atomic<int32> offWaiter {0};
    const auto work = [&] {
        if (Platform::GetCurrentThreadId() != waiter.load())
            ++offWaiter;
        job.Note("work");
    };
    job.m_Work = work;
    RunBounded([&] {
        waiter = Platform::GetCurrentThreadId();
        for (int32 frame = 0; frame < 5; ++frame) {
            job.SignalStart();
            job.RunStep();
            job.WaitDone();
        }
    });
    std::vector<std::string> wanted;
    for (int32 frame = 0; frame < 5; ++frame)
        wanted.insert(wanted.end(), {"tick", "work", "tick", "work", "tick"});
    EXPECT_EQ(job.Log(), wanted);
    EXPECT_EQ(offWaiter.load(), 0);
    EXPECT_EQ(job.m_Refused.load(), 0);
    // Nothing waits now: serving runs nothing.
    EXPECT_FALSE(job.m_HandOff.IsWaiting());
    EXPECT_FALSE(job.m_HandOff.Serve(work));
    EXPECT_EQ(job.Log().size(), wanted.size());
}

TEST(MainThreadHandOff, AJobToStopOrToComeBackInlineGivesUpItsRequest)
{
    struct SCase
    {
        const char* m_Label;
        bool m_Stop;
    };
    for (const SCase c : {SCase {"stop", true}, SCase {"inline", false}}) {
        SCOPED_TRACE(c.m_Label);
        CHandingGameJob job;
        job.SetInline(false);
        job.m_Ticks = 2;
        RunBounded([&] {
            job.SignalStart();
            job.RunStep();
            while (!job.m_HandOff.IsWaiting())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (c.m_Stop)
                job.Stop();
            else
                job.SetInline(true);
            // The job's run ends without the work and without its second tick.
            while (job.m_Refused.load() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        EXPECT_FALSE(job.m_HandOff.IsWaiting());
        EXPECT_FALSE(job.m_HandOff.Serve([&] { job.Note("work"); }));
        EXPECT_EQ(job.Log(), (std::vector<std::string> {"tick"}));
        job.Stop();
    }
}
