/*
 * Checks how the main control turns clock time into game ticks and shown time, and how it paces
 * rendering, jobs, pausing and quitting. Plain tests feed tables to the static arithmetic; fixture
 * tests step a control by hand under a manual clock, so the expected numbers are exact.
 * SwapRenderQueues moves the layer's shown time by the frame time and the effective speed, and
 * ProcessGame runs 100 ms ticks until the world is at least 100 ms ahead of it. The two steps meet
 * in the world time, the shown time, m_EffectiveSpeed and the frame update flags. Speeds are fixed
 * point, with 4096 as speed 1.
 */
#include "AppTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/Timer.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"
#include "render/core/RenderCommands.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Gives each test a control with its own layer and default settings but no game; StartGame adds
// one where it is needed. The tests then write the control's members directly to reach the exact
// state before a single step.
class FrameStepTest : public ::testing::Test
{
protected:
    // The fixture's members are constructed before this runs, so the scoped clock is already in
    // place when the control is built. Window messages live outside the fixture, so leftovers are
    // dropped before the quit test looks for its message.
    void SetUp() override
    {
        m_Settings = new CInitFile;
        m_Settings->SetDefaults();
        m_Control = new CMainControl;
        m_Layer = new CALImplementation;
        m_Control->m_AL = m_Layer;
        Platform::ClearWindowMessages();
    }

    // A game that the test left behind goes before its control. The layer belongs to the fixture:
    // the control is detached from it first, and the layer is deleted after the control.
    void TearDown() override
    {
        if (m_Control->m_GameEngine != nullptr) {
            delete m_Control->m_GameEngine;
            m_Control->m_GameEngine = nullptr;
        }
        m_Control->m_AL = nullptr;
        delete m_Control;
        delete m_Layer;
        delete g_InitFile;
        Platform::ClearWindowMessages();
    }

    // A running game of one slot at the world time, the shown time at layerTime.
    CGameEngine* StartGame(int32 worldTime, int32 layerTime, bool pollSession = true)
    {
        CGameEngine* engine = new CGameEngine(nullptr);
        m_Control->m_GameEngine = engine;
        // The counter is in milliseconds in spite of its name: GetGameTime answers this value and
        // grows by 100 with each tick.
        engine->GetWorldManager()->SetGameTickCounter(worldTime);
        m_Layer->SetGameTime(layerTime);
        m_Control->m_GameRunning = 1;
        // Bit 0 is the one ProcessGame needs for ticking; with 0x6 it runs none.
        m_Control->m_Flags = 0x7;
        // EXPECT rather than ASSERT, because ASSERT leaves with a plain return and this function
        // has to return the engine.
        EXPECT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
        // The first poll takes the session out of its unconnected status. Without it no bundle is
        // handed out, and ticks that are due do not run.
        if (pollSession)
            m_Control->m_NetEngine.PollTransmission();
        return engine;
    }

    // The count belongs to the net engine and not to a game, so a test that starts several games
    // compares the values before and after a step.
    int32 Ticks() const { return m_Control->m_NetEngine.GetTickCount(); }

    // The start value lies far above five seconds, so an interval counted from a zero stamp
    // reaches the cap of the tick timing. The clock is declared before the scoped clock, which
    // takes its address and is therefore destroyed first.
    CManualClock m_Clock {1000000};
    Platform::CScopedClock m_ScopedClock{&m_Clock};
    CInitFile* m_Settings = nullptr;
    CMainControl* m_Control = nullptr;
    CALImplementation* m_Layer = nullptr;
};

} // namespace

// Up multiplies by 10 and down divides by 4, so both together give 4096 * 10 / 4 = 10240. A
// pressed key starts from speed 1 and writes 4096 back to the game speed: 8192 with up gives
// 40960, not 81920. The lock goes before the keys and the game speed: it answers 4096 and leaves
// the stored speed as it was.
TEST(FrameStepArithmetic, SpeedKeys)
{
    struct SCase
    {
        int64 gameSpeed;
        bool locked;
        bool up;
        bool down;
        int64 speed;
        int64 gameSpeedAfter;
    };
    const SCase cases[] = {
        {4096, false, false, false, 4096, 4096},   {4096, false, true, false, 40960, 4096},
        {4096, false, false, true, 1024, 4096},    {4096, false, true, true, 10240, 4096},
        {8192, false, false, false, 8192, 8192},   {2048, false, false, false, 2048, 2048},
        {8192, false, true, false, 40960, 4096},   {8192, false, false, true, 1024, 4096},
        {8192, true, true, true, 4096, 8192},      {4096, true, true, false, 4096, 4096},
        {6144, false, false, false, 6144, 6144},
    };
    for (const SCase& c : cases) {
        // SpeedFromKeys may change its first argument, so it works on a copy and the row keeps its
        // input for the failure message.
        int64 gameSpeed = c.gameSpeed;
        EXPECT_EQ(CMainControl::SpeedFromKeys(gameSpeed, c.locked, c.up, c.down), c.speed)
            << c.gameSpeed << " locked " << c.locked << " up " << c.up << " down " << c.down;
        EXPECT_EQ(gameSpeed, c.gameSpeedAfter) << c.gameSpeed;
    }
}

// The expected values follow the cube of the queue's distance from 3, times a tenth of speed 1.
// Queue 5 adds 2 * 2 * 2 * 409.6 = 3276 after dropping the fraction, so 4096 becomes 7372. Below 3
// the amount is taken off: queue 0 costs 11059 and turns speed 1 into -6963. The distance counts
// up to 10, so from queue 13 on the gain stays at 409600.
TEST(FrameStepArithmetic, ClientCatchUpByQueueLength)
{
    struct SCase
    {
        int32 queue;
        int64 speed;
        int64 result;
    };
    const SCase cases[] = {
        {0, 4096, -6963},   {1, 4096, 820},     {2, 4096, 3687},    {3, 4096, 4096},   {4, 4096, 4505},
        {5, 4096, 7372},    {6, 4096, 15155},   {12, 4096, 302694}, {13, 4096, 413696}, {14, 4096, 413696},
        {1000, 4096, 413696}, {0, 40960, 29901}, {3, 1024, 1024},   {1, 1024, -2252},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CMainControl::AddClientCatchUp(c.speed, c.queue), c.result) << "queue " << c.queue;
}

// Outside benchmark mode a frame counts for at most 200 ms and a step of game time for at most 250
// ms; benchmark mode lifts both limits.
TEST(FrameStepArithmetic, FrameTimeAndGameTimeClamps)
{
    EXPECT_EQ(CMainControl::ClampFrameTime(1000, false), 200);
    EXPECT_EQ(CMainControl::ClampFrameTime(200, false), 200);
    EXPECT_EQ(CMainControl::ClampFrameTime(150, false), 150);
    EXPECT_EQ(CMainControl::ClampFrameTime(1000, true), 1000);

    struct SCase
    {
        int64 speed;
        int32 frameTime;
        bool benchmark;
        int32 advance;
    };
    // The advance is speed * frameTime shifted right by 12 bits, for example 10240 * 16 >> 12 =
    // 40. The limit is applied to the product: 4097 * 251 comes to 251 and is cut to 250. It works
    // upwards only, so -340 passes unchanged.
    const SCase cases[] = {
        {4096, 200, false, 200},    {40960, 200, false, 250},    {40960, 200, true, 2000},
        {10240, 16, false, 40},     {1024, 16, false, 4},        {4096, 1, false, 1},
        // Arithmetic shift: negative speeds round down.
        {-6963, 16, false, -28},    {-6963, 200, false, -340},   {0, 200, false, 0},
        {413696, 200, false, 250},  {413696, 200, true, 20200},  {4097, 251, false, 250},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CMainControl::GameTimeAdvance(c.speed, c.frameTime, c.benchmark), c.advance)
            << c.speed << " x " << c.frameTime;
}

// The argument is in milliseconds. Parts of a second are dropped, so 59999 shows 59 seconds, and
// hours do not wrap at a day: 360000000 ms is 100 hours and takes three digits.
TEST(FrameStepArithmetic, TickLogText)
{
    EXPECT_STREQ(CMainControl::FormatTickLog(3723000).GetString(), "Tick (01:02:03)");
    EXPECT_STREQ(CMainControl::FormatTickLog(0).GetString(), "Tick (00:00:00)");
    EXPECT_STREQ(CMainControl::FormatTickLog(300000).GetString(), "Tick (00:05:00)");
    EXPECT_STREQ(CMainControl::FormatTickLog(59999).GetString(), "Tick (00:00:59)");
    EXPECT_STREQ(CMainControl::FormatTickLog(360000000).GetString(), "Tick (100:00:00)");
}

// A screenshot goes first and gives no indicator, paused or not. The pause sign needs the option
// on, hide at 0 and exitOpen false; if one of them fails, the speed decides, fast above 4096 and
// slow below it, negative speeds included. State 2 with a speed other than 0 is also shown by its
// speed, while state 1 keeps the pause sign.
TEST(FrameStepArithmetic, PauseIndicator)
{
    using C = CMainControl;
    struct SCase
    {
        bool paused;
        bool on;
        int32 hide;
        bool exitOpen;
        int32 state;
        int64 speed;
        bool screenshot;
        int32 indicator;
    };
    const SCase cases[] = {
        {false, true, 0, false, 0, 4096, false, C::PAUSEINDICATOR_NORMAL},
        {false, true, 0, false, 0, 8192, false, C::PAUSEINDICATOR_FAST},
        {false, true, 0, false, 0, 1024, false, C::PAUSEINDICATOR_SLOW},
        {false, true, 0, false, 0, -6963, false, C::PAUSEINDICATOR_SLOW},
        {true, true, 0, false, 1, 0, false, C::PAUSEINDICATOR_PAUSE},
        {true, true, 0, false, 2, 0, false, C::PAUSEINDICATOR_PAUSE},
        {true, true, 0, false, 1, 4096, false, C::PAUSEINDICATOR_PAUSE},
        {true, true, 0, false, 1, 8192, false, C::PAUSEINDICATOR_PAUSE},
        {true, true, 0, false, 1, 1024, false, C::PAUSEINDICATOR_PAUSE},
        {true, true, 0, false, 2, 4096, false, C::PAUSEINDICATOR_NORMAL},
        {true, true, 0, false, 2, 8192, false, C::PAUSEINDICATOR_FAST},
        {true, false, 0, false, 1, 4096, false, C::PAUSEINDICATOR_NORMAL},
        {true, true, 2, false, 1, 4096, false, C::PAUSEINDICATOR_NORMAL},
        {true, true, 0, true, 1, 8192, false, C::PAUSEINDICATOR_FAST},
        {false, true, 0, false, 0, 4096, true, C::PAUSEINDICATOR_NONE},
        {true, true, 0, false, 1, 0, true, C::PAUSEINDICATOR_NONE},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(C::ComputePauseIndicator(c.paused, c.on, c.hide, c.exitOpen, c.state, c.speed, c.screenshot),
                  c.indicator)
            << "paused " << c.paused << " on " << c.on << " hide " << c.hide << " exit " << c.exitOpen << " state "
            << c.state << " speed " << c.speed;
}

// A tick runs while the world time is below the shown time plus 100. World 100 with shown 250 has
// 250 ms to cover and so takes three ticks, to 400. World 0 with shown -100 is exactly level and
// takes none, while -99 leaves 1 ms and costs a whole tick.
TEST_F(FrameStepTest, TickLoopRunsOneTickPerHundredMillisecondsTheShownTimeReaches)
{
    struct SCase
    {
        int32 worldTime;
        int32 layerTime;
        int32 ticks;
    };
    const SCase cases[] = {
        {0, 0, 1},      {0, -100, 0},  {0, -99, 1},   {100, 0, 0},   {100, 1, 1},
        {100, 250, 3},  {0, 350, 5},   {1000, 950, 1}, {1000, 899, 0}, {5000, 5250, 4},
    };
    for (const SCase& c : cases) {
        CGameEngine* engine = StartGame(c.worldTime, c.layerTime);
        const int32 before = Ticks();
        m_Control->ProcessGame();
        EXPECT_EQ(Ticks() - before, c.ticks) << "world " << c.worldTime << " shown " << c.layerTime;
        EXPECT_EQ(engine->GetGameTime(), c.worldTime + 100 * c.ticks) << "world " << c.worldTime;
        EXPECT_EQ(engine->GetWorldManager()->GetTickCounter(), c.ticks);
        // StartGame overwrites m_GameEngine, so each case frees its own engine. The pointer must
        // be cleared as well, or TearDown would delete the engine again.
        delete engine;
        m_Control->m_GameEngine = nullptr;
    }
}

// With 500 shown, ticks are due from the start, so a time of 0 proves that the missing condition
// held them back. Once both conditions are met, six ticks bring the world to 600.
TEST_F(FrameStepTest, NoTickWithoutAGameOrWithoutTheInGameBit)
{
    CGameEngine* engine = StartGame(0, 500);
    m_Control->m_Flags = 0x6;
    m_Control->ProcessGame();
    EXPECT_EQ(engine->GetGameTime(), 0);
    m_Control->m_Flags = 0x7;
    m_Control->m_GameRunning = 0;
    m_Control->ProcessGame();
    EXPECT_EQ(engine->GetGameTime(), 0);
    m_Control->m_GameRunning = 1;
    m_Control->ProcessGame();
    EXPECT_EQ(engine->GetGameTime(), 600);
}

TEST_F(FrameStepTest, MissingHostBundleStopsTheTicksUntilItComes)
{
    // A session whose status has not left "unconnected" hands out no bundle.
    CGameEngine* engine = StartGame(0, 300, false);
    // Four ticks are due here, so the loop has to give up on the missing bundle rather than wait
    // for it.
    m_Control->ProcessGame();
    EXPECT_EQ(engine->GetGameTime(), 0);
    EXPECT_EQ(Ticks(), 0);
    // The ticks are taken up once bundles come: h is computed from the clocks again.
    m_Control->m_NetEngine.PollTransmission();
    m_Control->ProcessGame();
    EXPECT_EQ(engine->GetGameTime(), 400);
}

TEST_F(FrameStepTest, PausedEngineRunsNoTickAndHasNoSpeed)
{
    CGameEngine* engine = StartGame(0, 500);
    engine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
    // A leftover interval that the paused step has to clear. The stamp is still renewed, so the
    // length of the pause does not count as a tick interval after the resume.
    m_Control->m_TickTiming[CMainControl::TICKTIMING_LAST] = 77;
    m_Control->ProcessGame();
    EXPECT_EQ(engine->GetGameTime(), 0);
    EXPECT_EQ(m_Control->m_EffectiveSpeed.load(), 0);
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_LAST], 0);
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_STAMP], CTimer::Instance().GetTicks());

    // The shown time stayed at 500 during the pause, so the first step after it runs the six ticks
    // that are still due.
    engine->SetPauseState(CGameEngine::PAUSE_RUNNING);
    m_Control->ProcessGame();
    EXPECT_EQ(m_Control->m_EffectiveSpeed.load(), 4096);
    EXPECT_EQ(engine->GetGameTime(), 600);
}

// The catch-up of a client would shift the speed for every queue length but 3. The host takes
// m_GameSpeed as it is, so 8192 arrives unchanged and the stored speed stays too.
TEST_F(FrameStepTest, HostRunsAtTheGameSpeedWithoutCatchUp)
{
    StartGame(0, 0);
    m_Control->m_GameSpeed = 8192;
    m_Control->ProcessGame();
    EXPECT_EQ(m_Control->m_EffectiveSpeed.load(), 8192);
    EXPECT_EQ(m_Control->m_GameSpeed, 8192);
}

TEST_F(FrameStepTest, TickTimingCapsEachIntervalAtFiveSeconds)
{
    StartGame(0, 0);
    const int64 unitsPerMs = CTimer::Instance().GetUnitsPerMillisecond();
    // The first interval counts from a stamp of 0: capped.
    m_Control->ProcessGame();
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_LAST], 5000 * unitsPerMs);
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_STAMP], CTimer::Instance().GetTicks());

    // The first step left the world at 100, so a shown time of 100 makes exactly one tick due.
    // That single tick measures the whole 120 ms since the last stamp.
    m_Clock.Advance(120);
    m_Layer->SetGameTime(100);
    m_Control->ProcessGame();
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_LAST], 120 * unitsPerMs);
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_TOTAL], 5120 * unitsPerMs);
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_UNPAUSED], 5120 * unitsPerMs);

    // Nine seconds count as five, so the total grows from 5120 to 10120 ms. The shown time moves
    // on by 100 again to make one more tick due.
    m_Clock.Advance(9000);
    m_Layer->SetGameTime(200);
    m_Control->ProcessGame();
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_LAST], 5000 * unitsPerMs);
    EXPECT_EQ(m_Control->m_TickTiming[CMainControl::TICKTIMING_TOTAL], 10120 * unitsPerMs);
}

TEST_F(FrameStepTest, FrameUpdateAfterATickOrWhenForced)
{
    CGameEngine* engine = StartGame(100, 0);
    m_Control->m_FrameUpdatePending = 1;
    // No tick due and nothing forced: the update waits.
    m_Control->ProcessGame();
    EXPECT_EQ(m_Control->m_FrameUpdatePending, 1);
    // The force flag stands in for the tick and is used up by the update it lets through, so the
    // next pending update has to wait for a tick again.
    m_Control->m_ForceFrameUpdate = 1;
    m_Control->ProcessGame();
    EXPECT_EQ(m_Control->m_FrameUpdatePending, 0);
    EXPECT_EQ(m_Control->m_ForceFrameUpdate, 0);

    m_Control->m_FrameUpdatePending = 1;
    // World 100 is below 50 + 100, so exactly one tick is due, and the pending update follows it
    // without being forced.
    m_Layer->SetGameTime(50);
    m_Control->ProcessGame();
    EXPECT_EQ(engine->GetGameTime(), 200);
    EXPECT_EQ(m_Control->m_FrameUpdatePending, 0);
}

TEST_F(FrameStepTest, AMarkedCameraMoveForcesTheFrameUpdateOnceAndTheSwitchOffMarksNothing)
{
    CGameEngine* engine = StartGame(10000, 5000);
    // Through this link the engine's camera move reaches m_CameraChanged of the control.
    engine->SetMainControlLink(m_Control->GetEngineLink());
    CGameEngine::SCameraTarget target = engine->m_CameraTarget;
    // A move as the drag or the minimap makes it: marked, read by the next frame.
    engine->MoveCameraTarget(target, 4096, 0);
    EXPECT_EQ(m_Control->m_CameraChanged, 1);
    // Cleared by hand, so that a 1 after the swap can come from the camera mark alone. The swap
    // uses the mark up, which is why the second swap forces nothing.
    m_Control->m_ForceFrameUpdate = 0;
    m_Control->SwapRenderQueues();
    EXPECT_EQ(m_Control->m_CameraChanged, 0);
    EXPECT_EQ(m_Control->m_ForceFrameUpdate, 1);
    m_Control->m_ForceFrameUpdate = 0;
    m_Control->SwapRenderQueues();
    EXPECT_EQ(m_Control->m_ForceFrameUpdate, 0);

    // With the switch off, the same move leaves no mark, and the swap finds no reason to force an
    // update.
    m_Control->m_NotifyCameraChanges = 0;
    engine->MoveCameraTarget(target, 4096, 0);
    EXPECT_EQ(m_Control->m_CameraChanged, 0);
    m_Control->SwapRenderQueues();
    EXPECT_EQ(m_Control->m_ForceFrameUpdate, 0);
}

TEST_F(FrameStepTest, TickLogLineOncePerFiveMinutesOfGameTime)
{
    CTempHome home;
    CMemoryLog::Instance().SetLogFolder(home.Path(""));
    // 1 h 2 min 3 s after the next tick.
    StartGame(3723000 - 100, 3723000 - 100);
    m_Control->ProcessGame();
    // This asks for another 100 seconds of ticks. They end well before five minutes have passed
    // since the logged line, so no second line may appear.
    m_Layer->SetGameTime(3723000 + 100000);
    m_Control->ProcessGame();
    // The path is fetched while the temporary folder is still set; the next line changes the
    // folder.
    const std::string logFile = CMemoryLog::Instance().GetLogFilePath();
    CMemoryLog::Instance().SetLogFolder(std::string());

    std::vector<std::string> ticks;
    std::ifstream in(logFile);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line. The text is
        // then cut at the first tab, so what follows it in the log does not matter.
        if (line.rfind("Tick (", 0) == 0)
            ticks.push_back(line.substr(0, line.find('\t')));
    }
    EXPECT_EQ(ticks, std::vector<std::string>{"Tick (01:02:03)"});
}

TEST_F(FrameStepTest, DelayedEndActionRunsFourSecondsAfterItsStamp)
{
    // A shown time of -1000 makes no tick due at world time 0, so the delayed action is seen to
    // run without one.
    CGameEngine* engine = StartGame(0, -1000);
    const DWORD now = Platform::GetTickCount();
    engine->m_DelayedEndAction = 0;
    // Exactly 4000 ms have passed, which is not yet enough. One more millisecond runs the action
    // and sets it to -1, the value for no action waiting.
    engine->m_DelayedEndActionTime = now - 4000;
    m_Control->ProcessGame();
    EXPECT_EQ(engine->m_DelayedEndAction, 0);
    EXPECT_EQ(m_Control->m_EndWithoutMenu, 0);
    m_Clock.Advance(1);
    m_Control->ProcessGame();
    EXPECT_EQ(engine->m_DelayedEndAction, -1);
    EXPECT_EQ(m_Control->m_EndWithoutMenu, 1);

    m_Control->m_EndWithoutMenu = 0;
    m_Control->m_Messages.clear();
    // Action 0 ended the game through m_EndWithoutMenu. Action 1 leaves that flag alone and queues
    // a single message instead.
    engine->m_DelayedEndAction = 1;
    engine->m_DelayedEndActionTime = Platform::GetTickCount() - 4001;
    m_Control->ProcessGame();
    EXPECT_EQ(engine->m_DelayedEndAction, -1);
    EXPECT_EQ(m_Control->m_EndWithoutMenu, 0);
    ASSERT_EQ(m_Control->m_Messages.size(), 1u);
    EXPECT_EQ(m_Control->m_Messages.front(), (std::vector<int32>{0x1000000E, 0}));
}

// Without a game the network still ticks, paced by the clock rather than the shown time. The first
// step ticks at once, the calls at 0 and 99 ms after it add nothing, and the one at 100 ms gives
// the second tick.
TEST_F(FrameStepTest, IdleNetworkTicksOnTheHostAtMostEveryHundredMilliseconds)
{
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    m_Control->m_NetEngine.PollTransmission();
    m_Control->ProcessGame();
    m_Control->ProcessGame();
    m_Clock.Advance(99);
    m_Control->ProcessGame();
    EXPECT_EQ(Ticks(), 1);
    m_Clock.Advance(1);
    m_Control->ProcessGame();
    EXPECT_EQ(Ticks(), 2);
}

TEST_F(FrameStepTest, ShownTimeWithoutGameFollowsTheClampedFrameTime)
{
    struct SCase
    {
        int32 frameTime;
        bool benchmark;
        int32 advance;
    };
    const SCase cases[] = {{16, false, 16}, {200, false, 200}, {1000, false, 200}, {1000, true, 1000}};
    for (const SCase& c : cases) {
        m_Settings->m_BenchmarkMode = c.benchmark ? 1 : 0;
        // The stamp is set back instead of moving the clock, so the swap measures exactly
        // c.frameTime. It then renews the stamp to the current time, ready for the next case.
        m_Control->m_LastFrameTime = CTimer::Instance().GetTime() - c.frameTime;
        const int32 before = m_Layer->GetGameTime();
        m_Control->SwapRenderQueues();
        EXPECT_EQ(m_Layer->GetGameTime() - before, c.advance) << c.frameTime;
        EXPECT_EQ(m_Control->m_LastFrameTime, CTimer::Instance().GetTime());
    }
}

TEST_F(FrameStepTest, ShownTimeInAGameFollowsTheEffectiveSpeed)
{
    struct SCase
    {
        int64 speed;
        int32 frameTime;
        bool benchmark;
        int32 advance;
    };
    const SCase cases[] = {
        {4096, 1000, false, 200}, {40960, 1000, false, 250}, {40960, 100, true, 1000},
        {4096, 16, false, 16},    {-6963, 16, false, -28},   {-6963, 1000, false, -340},
        {0, 200, false, 0},       {10240, 16, false, 40},
    };
    for (const SCase& c : cases) {
        // The world is five seconds ahead of the shown time. The largest step in the table is 1000
        // ms, so holding the shown time back for the simulation plays no part in these numbers.
        StartGame(10000, 5000);
        m_Settings->m_BenchmarkMode = c.benchmark ? 1 : 0;
        m_Control->m_EffectiveSpeed = c.speed;
        m_Control->m_LastFrameTime = CTimer::Instance().GetTime() - c.frameTime;
        m_Control->SwapRenderQueues();
        EXPECT_EQ(m_Layer->GetGameTime() - 5000, c.advance) << c.speed << " x " << c.frameTime;
        delete m_Control->m_GameEngine;
        m_Control->m_GameEngine = nullptr;
    }
}

// At 1000 the shown time is level with the world, so the 100 ms frame does not move it. At 950 it
// is still behind and gets the whole step, to 1050: the check looks at the time before the step
// and does not cut the step itself.
TEST_F(FrameStepTest, ShownTimeNeverRunsAheadOfTheSimulation)
{
    StartGame(1000, 1000);
    m_Control->m_LastFrameTime = CTimer::Instance().GetTime() - 100;
    m_Control->SwapRenderQueues();
    EXPECT_EQ(m_Layer->GetGameTime(), 1000);
    // A tick was due: an engine frame update follows the next tick.
    EXPECT_EQ(m_Control->m_FrameUpdatePending, 1);

    m_Layer->SetGameTime(950);
    m_Control->m_LastFrameTime = CTimer::Instance().GetTime() - 100;
    m_Control->SwapRenderQueues();
    EXPECT_EQ(m_Layer->GetGameTime(), 1050);
}

TEST_F(FrameStepTest, FrameLoopOfStepsKeepsTheShownTimeCloseBehindTheSimulation)
{
    CGameEngine* engine = StartGame(0, 0);
    for (int32 frame = 0; frame < 200; ++frame) {
        m_Clock.Advance(16);
        // The swap moves the shown time first and ProcessGame then ticks up to it, so the lead is
        // measured after the simulation has caught up. In the other order the shown time could be
        // up to one step further on.
        m_Control->SwapRenderQueues();
        m_Control->ProcessGame();
        const int32 lead = engine->GetGameTime() - m_Layer->GetGameTime();
        ASSERT_GE(lead, 0) << "frame " << frame;
        ASSERT_LE(lead, 200) << "frame " << frame;
    }
    // 200 frames of 16 ms at speed 1: 3.2 s of game time.
    EXPECT_GE(engine->GetGameTime(), 3200);
    EXPECT_LE(engine->GetGameTime(), 3400);
}

TEST_F(FrameStepTest, SwapResetsTheFrameCountsAndFreesTheJobsOnRequest)
{
    CProcessGameJob game(m_Control);
    CRenderGUIJob gui(m_Control);
    m_Control->m_GameJob = &game;
    m_Control->m_GUIJob = &gui;
    // Any values other than 0 do here, as the swap has to clear both counts. It leaves the jobs
    // inline until the reset is asked for.
    m_Control->m_GameFrameCount = 3;
    m_Control->m_GUIFrameCount = 2;
    m_Control->SwapRenderQueues();
    EXPECT_EQ(m_Control->m_GameFrameCount, 0);
    EXPECT_EQ(m_Control->m_GUIFrameCount, 0);
    EXPECT_TRUE(game.IsInline());

    // One flag covers both jobs: the swap takes them out of inline mode and clears the flag, so
    // the request works once.
    m_Control->m_ResetJobFlags = 1;
    m_Control->SwapRenderQueues();
    EXPECT_FALSE(game.IsInline());
    EXPECT_FALSE(gui.IsInline());
    EXPECT_EQ(m_Control->m_ResetJobFlags, 0);
    // Parked still: the next RunStep resumes the threads.
    EXPECT_TRUE(game.IsParked());
    // The jobs are locals of this test while the control outlives them, so they are stopped and
    // their pointers cleared before they go out of scope.
    game.Stop();
    gui.Stop();
    m_Control->m_GameJob = nullptr;
    m_Control->m_GUIJob = nullptr;
}

TEST_F(FrameStepTest, QuitRequestPostsTheQuitMessageAtTheEndOfTheSwap)
{
    Platform::SWindowMessage message;
    m_Control->SwapRenderQueues();
    EXPECT_FALSE(Platform::PeekWindowMessageOfType(message, Platform::WM_QUIT));

    // Request 1 posts the message within the same swap. Request 2 is first turned into 1 and then
    // posts as well, so one swap is enough for it too.
    m_Control->m_QuitRequest = 1;
    m_Control->SwapRenderQueues();
    EXPECT_TRUE(Platform::PeekWindowMessageOfType(message, Platform::WM_QUIT));
    Platform::ClearWindowMessages();

    // The quit dialog: without a GUI there is nobody to ask, so the program ends.
    m_Control->m_QuitRequest = 2;
    m_Control->SwapRenderQueues();
    EXPECT_EQ(m_Control->m_QuitRequest, 1);
    EXPECT_TRUE(Platform::PeekWindowMessageOfType(message, Platform::WM_QUIT));
}

// Without a main frame neither step counts a frame.
TEST_F(FrameStepTest, RenderStepsCountTheirFramesOnlyWhileRenderingIsPossible)
{
    m_Control->m_MainFrame = nullptr;
    m_Control->RenderGame();
    m_Control->RenderGUI();
    EXPECT_EQ(m_Control->m_GameFrameCount, 0);
    EXPECT_EQ(m_Control->m_GUIFrameCount, 0);
}

namespace
{

// A layer whose render engine holds a device the test sets.
class CEngineLayer : public CALImplementation
{
public:
    // The engine and its device are members and so already constructed when the body takes the
    // address. The device is declared first because the engine is given a pointer to it.
    CEngineLayer()
    {
        m_Engine = &m_TestEngine;
        CreateQueues();
    }
    // The members are destroyed before the base class destructor runs, so the base must not be
    // left with a pointer to the test engine.
    ~CEngineLayer() override { m_Engine = nullptr; }

    // Command 3 sets the engine's start-up word 1: it shows which frame ran.
    void WriteMarker(int32 value)
    {
        WriteRenderCommand(GetWriterQueue(), RC_SET_STARTUP_WORD1, value);
    }
    int32 Word1() const { return m_TestEngine.m_StartupParameters[1]; }

    CTestDevice m_Device;
    CTestRenderEngine m_TestEngine {&m_Device};
};

} // namespace

TEST_F(FrameStepTest, RenderGameRunsTheLayersFrameStepAndWaitsForALostDevice)
{
    CEngineLayer layer;
    CMainFrame frame;
    m_Control->m_AL = &layer;
    m_Control->m_MainFrame = &frame;

    layer.WriteMarker(1);
    m_Control->RenderGame();
    EXPECT_EQ(layer.Word1(), 1);
    EXPECT_EQ(m_Control->m_RenderOK, 1);
    m_Control->RenderGUI();
    EXPECT_EQ(m_Control->m_GUIFrameCount, 1);

    // A lost device: the frame step answers false and the commands wait.
    layer.m_Device.m_State = 2;
    // The marker is written while the device is lost, so Word1 still showing 1 proves that the
    // command was kept and not run.
    layer.WriteMarker(2);
    m_Control->RenderGame();
    EXPECT_EQ(m_Control->m_RenderOK, 0);
    EXPECT_EQ(layer.Word1(), 1);
    layer.WriteMarker(3);
    m_Control->RenderGame();
    m_Control->RenderGUI();
    // The two counted frames are the first one and the one that found the device lost. After that
    // m_RenderOK is 0, and neither the next game frame nor the GUI frame counts.
    EXPECT_EQ(m_Control->m_GameFrameCount, 2);
    EXPECT_EQ(m_Control->m_GUIFrameCount, 1);

    // Back: the device check lets the frame run, with everything written meanwhile.
    layer.m_Device.m_State = 1;
    layer.WriteMarker(4);
    m_Control->RenderGame();
    EXPECT_EQ(m_Control->m_RenderOK, 1);
    // Markers 2, 3 and 4 run in the order they were written, so the last one stays, and the empty
    // queue shows that none was left behind.
    EXPECT_EQ(layer.Word1(), 4);
    EXPECT_EQ(m_Control->m_GameFrameCount, 3);
    EXPECT_EQ(layer.GetWriterQueue()->GetCount(), 0u);

    // The layer and the frame are locals, so the control lets go of both before they are
    // destroyed.
    m_Control->m_MainFrame = nullptr;
    m_Control->m_AL = m_Layer;
}

TEST_F(FrameStepTest, WithoutARenderEngineNothingRendersAfterTheFirstFrame)
{
    CMainFrame frame;
    m_Layer->CreateQueues();
    m_Control->m_MainFrame = &frame;
    m_Control->RenderGame();
    EXPECT_EQ(m_Control->m_RenderOK, 0);
    // The first frame was counted and then left m_RenderOK at 0, so this call and the GUI step add
    // neither a count nor a command.
    m_Control->RenderGame();
    m_Control->RenderGUI();
    EXPECT_EQ(m_Control->m_GameFrameCount, 1);
    EXPECT_EQ(m_Control->m_GUIFrameCount, 0);
    // The first frame's time step, light flag, begin, scene update request
    // and end commands stay in the queue: no frame step ran them.
    EXPECT_EQ(m_Layer->GetWriterQueue()->GetCount(), 5u);
    m_Control->m_MainFrame = nullptr;
}

namespace
{

// A game job whose body takes a while, so the swap meets it busy.
class CSlowGameJob : public CProcessGameJob
{
public:
    // RunBody is replaced and does not use the control, so a null one will do.
    CSlowGameJob() : CProcessGameJob(nullptr) {}
    // Stopping here ends the thread while RunBody and m_Runs of this class still exist; in the
    // base destructor they would already be gone.
    ~CSlowGameJob() override { Stop(); }
    std::atomic<int32> m_Runs{0};

protected:
    void RunBody() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Counted after the sleep, so a value of 1 means that the body ran to its end. The counter
        // is atomic because the job's thread writes it and the test reads it.
        ++m_Runs;
    }
};

} // namespace

TEST_F(FrameStepTest, SyncStepMeetsABusyGameJobOnlyAfterItsRunWhenATickIsDueOrTheGameIsPaused)
{
    struct SCase
    {
        bool paused;
        int32 layerTime;
        bool syncs;
    };
    // The world is at 10000 ms; a frame of 16 ms at speed 1.
    const SCase cases[] = {{false, 0, false}, {true, 0, true}, {false, 9900, true}};
    for (const SCase& c : cases) {
        // The session's first poll happens in the sync step: it shows whether that ran.
        CGameEngine* engine = StartGame(10000, c.layerTime, false);
        if (c.paused)
            engine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
        // The last game step left its state for the swap to read.
        m_Control->ProcessGame();
        CSlowGameJob job;
        // Off inline mode the body runs on the job's own thread, so RunStep returns while it is
        // still asleep.
        job.SetInline(false);
        m_Control->m_GameJob = &job;
        job.SignalStart();
        job.RunStep();
        ASSERT_TRUE(job.IsBusy());

        m_Control->m_LastFrameTime = CTimer::Instance().GetTime() - 16;
        m_Control->SwapRenderQueues();
        // Status 0 is the unconnected state that StartGame left by skipping the poll, so another
        // value shows that the sync step polled.
        const bool synced = m_Control->m_NetEngine.GetEngine().GetStatus() != 0;
        EXPECT_EQ(synced, c.syncs) << "paused " << c.paused << " shown " << c.layerTime;
        if (c.syncs) {
            EXPECT_EQ(job.m_Runs.load(), 1) << "the swap waited for the game step";
        }

        // In the case without a sync the job may still be running, so it is waited for and stopped
        // before it goes out of scope.
        job.WaitDone();
        job.Stop();
        m_Control->m_GameJob = nullptr;
        delete engine;
        m_Control->m_GameEngine = nullptr;
        // Brings the session back to unconnected, which the next case relies on to tell whether
        // its own swap polled.
        m_Control->m_NetEngine.GetEngine().LeaveSession();
    }
}
