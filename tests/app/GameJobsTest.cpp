#include "app/GameJobs.h"

#include "AppTestSupport.h"

#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace
{


// Waits until the condition holds, at most the bound; whether it held.
bool WaitUntil(const std::function<bool()>& condition, int32 milliseconds = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Bodies that count their runs and note the thread and the job's thread id
// they saw.
class CCountingGameJob : public CProcessGameJob
{
public:
    CCountingGameJob() : CProcessGameJob(nullptr) {}
    // Stopped while this body still exists.
    ~CCountingGameJob() override { Stop(); }

    std::atomic<int32> m_Runs{0};
    std::atomic<DWORD> m_RunThread{0};
    std::atomic<DWORD> m_IdentitySeen{0};
    std::atomic<bool> m_BusySeen{false};
    std::atomic<int32> m_BodyMs{0};

protected:
    void RunBody() override
    {
        m_RunThread = Platform::GetCurrentThreadId();
        m_IdentitySeen = g_GameThreadId.load();
        m_BusySeen = IsBusy();
        if (m_BodyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_BodyMs.load()));
        ++m_Runs;
    }
};

class CCountingGUIJob : public CRenderGUIJob
{
public:
    CCountingGUIJob() : CRenderGUIJob(nullptr) {}
    ~CCountingGUIJob() override { Stop(); }

    std::atomic<int32> m_Runs{0};
    std::atomic<DWORD> m_RunThread{0};
    std::atomic<DWORD> m_IdentitySeen{0};

protected:
    void RunBody() override
    {
        m_RunThread = Platform::GetCurrentThreadId();
        m_IdentitySeen = g_GUIThreadId.load();
        ++m_Runs;
    }
};

// One frame of the loop as the main thread runs it.
template <class TJob>
void Frame(TJob& job)
{
    job.SignalStart();
    job.RunStep();
    job.WaitDone();
}

} // namespace

TEST(GameJobs, ThreadIdsStartOnTheMainThread)
{
    const DWORD self = Platform::GetCurrentThreadId();
    EXPECT_EQ(g_MainThreadId.load(), self);
    EXPECT_EQ(g_GameThreadId.load(), self);
    EXPECT_EQ(g_GUIThreadId.load(), self);
    EXPECT_EQ(g_LoadingThreadId.load(), self);
}

TEST(GameJobs, ConstructionNamesTheEventsAndStartsParkedInline)
{
    CCountingGameJob game;
    CCountingGUIJob gui;

    EXPECT_STREQ(game.GetStartEventName(), "ProcessGameJobEventQueuesSwapped");
    EXPECT_STREQ(game.GetDoneEventName(), "ProcessGameJobEventGUIRendered");
    EXPECT_STREQ(gui.GetStartEventName(), "RenderGUIJobEventQueuesSwapped");
    EXPECT_STREQ(gui.GetDoneEventName(), "RenderGUIJobEventGUIRendered");
    ASSERT_NE(game.m_DoneEvent, nullptr);
    ASSERT_NE(game.m_StartEvent, nullptr);
    ASSERT_NE(gui.m_DoneEvent, nullptr);
    ASSERT_NE(gui.m_StartEvent, nullptr);
    EXPECT_EQ(game.m_DoneEvent->GetName(), "ProcessGameJobEventGUIRendered");
    EXPECT_EQ(gui.m_StartEvent->GetName(), "RenderGUIJobEventQueuesSwapped");
    // The game job's events are auto-reset, the GUI job's manual-reset.
    EXPECT_FALSE(game.m_DoneEvent->IsManualReset());
    EXPECT_FALSE(game.m_StartEvent->IsManualReset());
    EXPECT_TRUE(gui.m_DoneEvent->IsManualReset());
    EXPECT_TRUE(gui.m_StartEvent->IsManualReset());

    EXPECT_TRUE(game.IsParked());
    EXPECT_TRUE(game.IsInline());
    EXPECT_FALSE(game.IsBusy());
    EXPECT_EQ(game.m_Stop.load(), 0);
    EXPECT_TRUE(gui.IsParked());
    EXPECT_TRUE(gui.IsInline());

    // Both threads exist, suspended, and carry their names.
    ASSERT_NE(game.GetThreadHandle(), nullptr);
    ASSERT_NE(gui.GetThreadHandle(), nullptr);
    EXPECT_STREQ(game.GetThreadName().GetString(), "GameThread");
    EXPECT_STREQ(gui.GetThreadName().GetString(), "GUIThread");
    char name[32] = {};
    ASSERT_TRUE(Platform::GetThreadName(game.GetThreadId(), name, sizeof(name)));
    EXPECT_STREQ(name, "GameThread");
    EXPECT_EQ(game.m_Runs.load(), 0);
}

TEST(GameJobs, InlineJobsRunTheirBodiesOnTheCallingThread)
{
    CCountingGameJob game;
    CCountingGUIJob gui;
    const DWORD self = Platform::GetCurrentThreadId();
    RunBounded([&] {
        // A helper thread plays the main thread here; the bodies follow it.
        const DWORD caller = Platform::GetCurrentThreadId();
        for (int32 frame = 0; frame < 5; ++frame) {
            game.SignalStart();
            gui.SignalStart();
            game.RunStep();
            gui.RunStep();
            gui.WaitDone();
            game.WaitDone();
        }
        EXPECT_EQ(game.m_RunThread.load(), caller);
        EXPECT_EQ(game.m_IdentitySeen.load(), caller);
        EXPECT_EQ(gui.m_RunThread.load(), caller);
        EXPECT_EQ(gui.m_IdentitySeen.load(), caller);
    });
    EXPECT_EQ(game.m_Runs.load(), 5);
    EXPECT_EQ(gui.m_Runs.load(), 5);
    EXPECT_TRUE(game.IsParked());
    // An inline run is not a thread's run.
    EXPECT_FALSE(game.m_BusySeen.load());
    game.Stop();
    gui.Stop();
    EXPECT_EQ(g_GameThreadId.load(), self);
    EXPECT_EQ(g_GUIThreadId.load(), self);
}

TEST(GameJobs, ThreadedJobsRunOneBodyPerStartOnTheirOwnThread)
{
    CCountingGameJob game;
    CCountingGUIJob gui;
    const DWORD self = Platform::GetCurrentThreadId();
    game.SetInline(false);
    gui.SetInline(false);
    RunBounded([&] {
        for (int32 frame = 1; frame <= 20; ++frame) {
            Frame(game);
            Frame(gui);
            ASSERT_EQ(game.m_Runs.load(), frame);
            ASSERT_EQ(gui.m_Runs.load(), frame);
        }
    });
    EXPECT_FALSE(game.IsParked());
    EXPECT_FALSE(gui.IsParked());
    EXPECT_EQ(game.m_RunThread.load(), game.GetThreadId());
    EXPECT_EQ(game.m_IdentitySeen.load(), game.GetThreadId());
    EXPECT_EQ(gui.m_RunThread.load(), gui.GetThreadId());
    EXPECT_EQ(gui.m_IdentitySeen.load(), gui.GetThreadId());
    EXPECT_NE(game.GetThreadId(), self);
    // The thread marks itself busy around the body.
    EXPECT_TRUE(game.m_BusySeen.load());
    EXPECT_FALSE(game.IsBusy());

    RunBounded([&] {
        game.Stop();
        gui.Stop();
    });
    EXPECT_TRUE(Platform::WaitForThread(game.GetThreadHandle(), 0));
    EXPECT_TRUE(Platform::WaitForThread(gui.GetThreadHandle(), 0));
    EXPECT_EQ(g_GameThreadId.load(), self);
    EXPECT_EQ(g_GUIThreadId.load(), self);
}

TEST(GameJobs, SignalledStartCountsAsBusyUntilTheThreadHasRunTheBody)
{
    CCountingGameJob game;
    game.SetInline(false);
    game.m_BodyMs = 20;
    RunBounded([&] {
        Frame(game);
        game.SignalStart();
        // The thread has not taken this start yet, or runs it: either way the
        // sync step must not run now.
        EXPECT_TRUE(game.IsBusy());
        game.WaitDone();
        EXPECT_FALSE(game.IsBusy());
    });
    EXPECT_EQ(game.m_Runs.load(), 2);
}

TEST(GameJobs, AStartWhoseEventWasResetBeforeTheThreadSawItStillRuns)
{
    // The frame loop signals the next start without waiting when no tick is
    // due, so a start may come just as the thread wakes for the last one and
    // resets the event. Here that reset is made by hand while the body runs:
    // the counted start must still run, or the next wait hangs.
    CCountingGameJob game;
    game.SetInline(false);
    RunBounded([&] {
        Frame(game);
        game.m_BodyMs = 30;
        game.SignalStart();
        ASSERT_TRUE(WaitUntil([&] { return game.m_Busy.load() != 0; }));
        game.SignalStart();
        game.m_StartEvent->Reset();
        game.WaitDone();
    });
    EXPECT_EQ(game.m_Runs.load(), 3);
    EXPECT_FALSE(game.IsRunPending());
}

TEST(GameJobs, InlineRequestParksTheThreadAndTheMainThreadTakesOver)
{
    CCountingGameJob game;
    CCountingGUIJob gui;
    const DWORD self = Platform::GetCurrentThreadId();
    game.SetInline(false);
    gui.SetInline(false);
    RunBounded([&] {
        Frame(game);
        Frame(gui);
        EXPECT_FALSE(game.IsParked());

        // Both threaded: the request is needed, and the caller must wait.
        EXPECT_TRUE(RequestJobsInline(&game, &gui));
        EXPECT_TRUE(game.IsInline());
        EXPECT_TRUE(gui.IsInline());
        ASSERT_TRUE(WaitUntil([&] { return game.IsParked() && gui.IsParked(); }));
        EXPECT_EQ(g_GameThreadId.load(), g_MainThreadId.load());
        EXPECT_EQ(g_GUIThreadId.load(), g_MainThreadId.load());
        // Parked: the request is answered at once.
        EXPECT_FALSE(RequestJobsInline(&game, &gui));
    });
    const int32 before = game.m_Runs.load();
    Frame(game);
    Frame(gui);
    EXPECT_EQ(game.m_Runs.load(), before + 1);
    EXPECT_EQ(game.m_RunThread.load(), self);
    EXPECT_EQ(gui.m_RunThread.load(), self);
}

TEST(GameJobs, WaitForADoneEventThatWillNotComeEndsOnceTheThreadParks)
{
    CCountingGUIJob gui;
    gui.SetInline(false);
    RunBounded([&] {
        Frame(gui);
        // Inline is asked for while the start is set: the thread may park
        // without running the body, and the wait must still end.
        for (int32 round = 0; round < 50; ++round) {
            gui.SetInline(true);
            gui.SignalStart();
            gui.RunStep();
            gui.WaitDone();
            gui.SetInline(false);
            Frame(gui);
        }
    });
    EXPECT_GE(gui.m_Runs.load(), 51);
}

TEST(GameJobs, SwitchingBackAndForthEveryFewFramesNeverDeadlocks)
{
    CCountingGameJob game;
    CCountingGUIJob gui;
    constexpr int32 kFrames = 300;
    RunBounded([&] {
        for (int32 frame = 0; frame < kFrames; ++frame) {
            if (frame % 7 == 3)
                RequestJobsInline(&game, &gui);
            if (frame % 7 == 6) {
                game.SetInline(false);
                gui.SetInline(false);
            }
            game.SignalStart();
            gui.SignalStart();
            game.RunStep();
            gui.RunStep();
            gui.WaitDone();
            game.WaitDone();
        }
    }, 30);
    // A frame whose thread parked instead of running loses that body only.
    EXPECT_LE(game.m_Runs.load(), kFrames);
    EXPECT_GE(game.m_Runs.load(), kFrames - kFrames / 7 - 1);
    EXPECT_LE(gui.m_Runs.load(), kFrames);
    EXPECT_GE(gui.m_Runs.load(), kFrames - kFrames / 7 - 1);
    RunBounded([&] {
        game.Stop();
        gui.Stop();
    });
}

TEST(GameJobs, StopEndsThreadsThatNeverRan)
{
    // Inline for the whole run: the threads stay suspended until the stop.
    CCountingGameJob game;
    CCountingGUIJob gui;
    Frame(game);
    Frame(gui);
    RunBounded([&] {
        game.Stop();
        gui.Stop();
    });
    EXPECT_TRUE(Platform::WaitForThread(game.GetThreadHandle(), 0));
    EXPECT_TRUE(Platform::WaitForThread(gui.GetThreadHandle(), 0));
    EXPECT_EQ(game.m_Runs.load(), 1);
    // A second stop finds the thread ended.
    RunBounded([&] { game.Stop(); });
}

TEST(GameJobs, StopRightAfterAnInlineRequestDoesNotMissThePark)
{
    for (int32 round = 0; round < 20; ++round) {
        CCountingGameJob game;
        game.SetInline(false);
        RunBounded([&] {
            Frame(game);
            game.SetInline(true);
            game.Stop();
        });
        EXPECT_TRUE(Platform::WaitForThread(game.GetThreadHandle(), 0));
    }
}

TEST(GameJobs, SwitchRule)
{
    struct SCase
    {
        int32 multithreading;
        int32 processors;
        bool threaded;
    };
    const SCase cases[] = {
        {0, 1, false}, {0, 8, false}, {-1, 8, false}, {1, 1, false}, {1, 0, false},
        {1, 2, true},  {1, 8, true},  {2, 1, true},   {3, 1, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(AreThreadedJobsWanted(c.multithreading, c.processors), c.threaded)
            << c.multithreading << " with " << c.processors << " processors";
}

TEST(GameJobs, RequestWithMissingJobs)
{
    EXPECT_FALSE(RequestJobsInline(nullptr, nullptr));
    CCountingGUIJob gui;
    gui.SetInline(false);
    RunBounded([&] { Frame(gui); });
    EXPECT_TRUE(RequestJobsInline(nullptr, &gui));
    EXPECT_TRUE(gui.IsInline());
}
