#include "AppTestSupport.h"
#include "ForwardingReceivers.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "app/UserFolders.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/sound/RecordingSoundInterface.h"
#include "tests/app/HangReport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{

namespace fs = std::filesystem;

// Counts the simulated ticks and the threads they ran on.
class CTickCounter : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        if (step != CGameEngine::TICKSTEP_WORLD)
            return;
        const DWORD thread = Platform::GetCurrentThreadId();
        if (m_Ticks++ == 0)
            m_FirstThread = thread;
        if (thread != g_MainThreadId.load())
            ++m_OffMainTicks;
    }

    std::atomic<int32> m_Ticks{0};
    std::atomic<int32> m_OffMainTicks{0};
    std::atomic<DWORD> m_FirstThread{0};
};

// Passes every routed command on to the game's own receivers and notes the
// main control's commands with their sender, and the world each tick's
// checksum arrived in.
class CRoutedCommandLog : public CForwardingReceivers
{
public:
    struct SEntry
    {
        int32 m_Id = 0;
        int32 m_Slot = 0;
        int32 m_Tick = -1;
        int32 m_WorldWidth = 0;
        int32 m_Islands = 0;
    };

    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
    {
        SEntry entry;
        entry.m_Id = record[0];
        entry.m_Slot = senderSlot;
        if (record[0] == GAMECMD_TICK_CHECKSUM && record[1] >= 2)
            entry.m_Tick = record[2];
        if (g_GameEngine != nullptr && g_GameEngine->GetWorldManager() != nullptr) {
            entry.m_WorldWidth = g_GameEngine->GetWorldManager()->GetWorldWidth();
            entry.m_Islands = g_GameEngine->GetWorldManager()->GetIslandCount();
        }
        m_Entries.push_back(entry);
        CForwardingReceivers::ToMainControl(mainControl, record, senderSlot);
    }

    std::vector<SEntry> m_Entries;
};

class FrameLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        fs::create_directories(m_Home.Path("game") + "/data");
        fs::current_path(m_Home.Path("game"));
        m_WasHeadless = Platform::IsHeadlessForced();
        Platform::SetHeadlessForced(true);
        fs::create_directories(m_Home.Path("logs"));
        CMemoryLog::Instance().SetLogFolder(m_Home.Path("logs"));
        CResFile::GetInstance()->UnmountAll();
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString("Quor4"));
    }

    void TearDown() override
    {
        delete g_MainFrame;
        delete g_InitFile;
        CloseRegistryKeys();
        CResFile::GetInstance()->UnmountAll();
        CResFile::GetInstance()->SetPreferLooseFiles(false);
        g_bLooseDataFlag = false;
        SetProgramCommandLine(CZQString());
        CMemoryLog::Instance().SetLogFolder(std::string());
        Platform::ClearWindowMessages();
        Platform::SetHeadlessForced(m_WasHeadless);
        fs::current_path(m_OldFolder);
    }

    // A running single-player game made here, so that the test can watch its
    // ticks: the engine, the one-slot session, the in-game flags. The start
    // through the lobby has its own test below.
    static CGameEngine* StartOneSlotGame(CMainControl* control, CTickCounter& counter)
    {
        CGameEngine* engine = new CGameEngine(nullptr, nullptr, control->GetEngineLink());
        engine->SetTickObserver(&counter);
        control->m_GameEngine = engine;
        EXPECT_TRUE(control->m_NetEngine.SetUpSession(CGameCreateParameters()));
        control->m_NetEngine.PollTransmission();
        EXPECT_EQ(control->m_NetEngine.CountHumanSlots(), 1);
        control->m_GameRunning = 1;
        control->m_Flags = 0x7;
        return engine;
    }

    // In a child: the program as ./run.sh starts it with the command line, in
    // a copy of the game folder (the run writes its footprint log there), on
    // a clock that moves only when the program sleeps; the routed commands
    // go to log. The main loop's status.
    // slowFrames: every sleep of the program counts that many times its own
    // length, as on a machine too busy to run the frames in time.
    static int32 RunThroughLobby(const char* commandLine, CRoutedCommandLog& log, int64 slowFrames = 1)
    {
        class CBusyClock : public CManualClock
        {
        public:
            CBusyClock(int64 startMs, int64 factor) : CManualClock(startMs), m_Factor(factor) {}
            void Sleep(DWORD ms) override { m_Ms += static_cast<int64>(ms) * m_Factor; }
            int64 m_Factor;
        };
        ArmWatchdog();
        CBusyClock clock(5000000, slowFrames);
        Platform::CScopedClock scoped(&clock);
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // Each of the run's many frames draws the islands' ground: into few pixels.
        WriteSmallWindowSettings(std::filesystem::current_path().string());
        SetProgramCommandLine(CZQString(commandLine));
        CGameApp app;
        if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
            std::exit(3);
        g_MainControl->SetCommandReceivers(&log);
        const int32 result = app.MainLoop();
        g_MainControl->SetCommandReceivers(nullptr);
        return result;
    }

    // Ends the process when the run does not end by itself; the bound leaves
    // room for a sanitizer build on a busy machine, below the test's timeout.
    static void ArmWatchdog()
    {
        QuorTest::ArmHangBound(120, 9);
    }

    // In a child: the program's main loop over a one-slot game made here.
    // Time moves only when the program sleeps: each frame's 1 ms sleep is
    // 1 ms of the run. before changes the game before the loop; after answers
    // 0 when what the run left holds, else the exit code naming what failed;
    // its milliseconds are the loop's shown time. The child ends with the
    // loop's status when after held.
    using BeforeLoop = std::function<void(CGameApp&, CGameEngine&)>;
    using AfterLoop = std::function<int32(CGameApp&, const CTickCounter&, int64)>;
    static void ExpectOneSlotRun(const BeforeLoop& before, const AfterLoop& after)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                ArmWatchdog();
                CManualClock clock(5000000);
                Platform::CScopedClock scoped(&clock);
                CTickCounter counter;
                int32 result = 0;
                {
                    CGameApp app;
                    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
                        std::exit(3);
                    CGameEngine* engine = StartOneSlotGame(g_MainControl, counter);
                    before(app, *engine);
                    const int64 start = clock.m_Ms.load();
                    result = app.MainLoop();
                    if (const int32 failed = after(app, counter, clock.m_Ms.load() - start))
                        std::exit(failed);
                }
                std::exit(result);
            },
            ::testing::ExitedWithCode(0), "");
    }

    CTempHome m_Home;
    fs::path m_OldFolder;
    bool m_WasHeadless = false;
};

} // namespace

TEST_F(FrameLoopTest, HeadlessRunTicksTheGameThroughTheSessionAndEndsByItself)
{
    ExpectOneSlotRun([](CGameApp&, CGameEngine&) {},
                     [](CGameApp& app, const CTickCounter& counter, int64 elapsed) {
                         // Bounded by the game's clock: 2 s of game time at speed 1 is
                         // one tick per 100 ms after the first at 0, and the network
                         // engine ran every one of them. The game's clock started
                         // before the loop, so the loop's own time is shorter.
                         if (elapsed > 3000)
                             return 4;
                         const int32 ticks = counter.m_Ticks.load();
                         if (ticks < 21 || ticks > 22)
                             return 10 + ticks % 50;
                         if (g_MainControl->m_NetEngine.GetTickCount() < ticks)
                             return 5;
                         // Inline for the whole run: every tick ran on the main thread.
                         if (counter.m_OffMainTicks.load() != 0)
                             return 6;
                         // Both jobs' threads ended in the shut-down.
                         if (!Platform::WaitForThread(app.m_GameJob->GetThreadHandle(), 0) ||
                             !Platform::WaitForThread(app.m_GUIJob->GetThreadHandle(), 0))
                             return 7;
                         if (g_GameThreadId.load() != g_MainThreadId.load() ||
                             g_GUIThreadId.load() != g_MainThreadId.load())
                             return 8;
                         return 0;
                     });
}

TEST_F(FrameLoopTest, ThreadedJobsTickTheGameOnTheGameThreadAndStopAtTheEnd)
{
    // The first swap lets both jobs go to their threads.
    ExpectOneSlotRun([](CGameApp&, CGameEngine&) { g_MainControl->m_ResetJobFlags = 1; },
                     [](CGameApp& app, const CTickCounter& counter, int64) {
                         const int32 ticks = counter.m_Ticks.load();
                         if (ticks < 18 || ticks > 24)
                             return 10 + ticks % 50;
                         // The job's construction ran the first step here; the rest ran
                         // on "GameThread".
                         if (counter.m_FirstThread.load() != g_MainThreadId.load())
                             return 4;
                         if (counter.m_OffMainTicks.load() < ticks - 1)
                             return 5;
                         if (!Platform::WaitForThread(app.m_GameJob->GetThreadHandle(), 0) ||
                             !Platform::WaitForThread(app.m_GUIJob->GetThreadHandle(), 0))
                             return 7;
                         return 0;
                     });
}

// The trigger steps with the game job on its thread: the job counts one step
// per simulated tick, the main thread takes them at its sync points and runs
// one engine step each; while the engine is paused the counted steps are
// dropped. Only the ticks of the frame the run ended in reach no sync point.
TEST_F(FrameLoopTest, ThreadedJobsGiveOneTriggerStepPerTickAndNoneWhilePaused)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        ExpectOneSlotRun(
            [paused](CGameApp&, CGameEngine&) {
                g_MainControl->m_ResetJobFlags = 1;
                g_MainControl->m_TriggerEngine->SetPaused(paused);
            },
            [paused](CGameApp&, const CTickCounter& counter, int64) {
                const int32 ticks = counter.m_Ticks.load();
                const int32 taken = g_MainControl->m_TriggerTicksCounted;
                if (taken + g_MainControl->m_PendingTriggerSteps != ticks)
                    return 4;
                if (taken < 15 || taken < ticks - 3)
                    return 5;
                if (g_MainControl->m_TriggerStepsRun != (paused ? 0 : taken))
                    return 6;
                return 0;
            });
    }
}

// At a speed that makes every frame run two or three ticks, the threaded
// game job still starts no tick before the steps of the ticks before it
// ran: it hands them to the main thread between its ticks and waits.
TEST_F(FrameLoopTest, ThreadedJobsRunEachTriggerStepBeforeTheNextTickOfAFrame)
{
    // What each tick found when it started, written on the game thread.
    class CStepsAtTick : public ITickObserver
    {
    public:
        void OnTickStep(int32 step) override
        {
            if (step != CGameEngine::TICKSTEP_WORLD)
                return;
            if (g_MainControl->m_PendingTriggerSteps != 0 || g_MainControl->m_TriggerStepsRun != m_Ticks)
                ++m_Late;
            if (Platform::GetCurrentThreadId() != g_MainThreadId.load())
                ++m_OffMain;
            ++m_Ticks;
        }
        std::atomic<int32> m_Ticks {0};
        std::atomic<int32> m_Late {0};
        std::atomic<int32> m_OffMain {0};
    };
    static CStepsAtTick steps;
    ExpectOneSlotRun(
        [](CGameApp&, CGameEngine& engine) {
            g_MainControl->m_ResetJobFlags = 1;
            g_MainControl->m_TriggerEngine->SetPaused(false);
            // 300 times the normal speed: a frame of 1 ms runs the most
            // game time a frame may, 250 ms.
            g_MainControl->m_GameSpeed = 300 * CMainControl::kNormalSpeed;
            engine.SetTickObserver(&steps);
        },
        [](CGameApp&, const CTickCounter&, int64 elapsed) {
            const int32 ticks = steps.m_Ticks.load();
            if (ticks < 15)
                return 4;
            // Fewer frames than ticks: frames ran more than one tick.
            if (elapsed >= ticks)
                return 5;
            if (steps.m_OffMain.load() < ticks - 1)
                return 6;
            if (steps.m_Late.load() != 0)
                return 7;
            return 0;
        });
}

TEST_F(FrameLoopTest, EndWithoutMenuEndsTheLoop)
{
    ExpectOneSlotRun(
        [](CGameApp&, CGameEngine& engine) {
            // The engine's delayed end action 0, due 4 s after its stamp.
            engine.m_DelayedEndAction = 0;
            engine.m_DelayedEndActionTime = Platform::GetTickCount() - 3500;
        },
        [](CGameApp&, const CTickCounter&, int64 elapsed) { return elapsed < 500 || elapsed > 1000 ? 4 : 0; });
}

// The bundled map as ./run.sh starts it: the level named on the command line
// goes through the lobby (the one slot's description, then the host's game
// start, both through the command router), loads, and ticks in lock-step
// until the headless run ends with status 0.
TEST_F(FrameLoopTest, BundledLevelStartsThroughTheLobbyHandshakeAndTicks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CRoutedCommandLog log;
            const int32 result = RunThroughLobby("Quor4 /level data/maps/FirstIsles.www", log);
            // The handshake: one description from slot 0, then one start from
            // slot 0, before anything else reached the main control.
            const std::vector<CRoutedCommandLog::SEntry>& entries = log.m_Entries;
            if (entries.size() < 2 || entries[0].m_Id != GAMECMD_PLAYER_DESCRIPTION || entries[0].m_Slot != 0 ||
                entries[1].m_Id != GAMECMD_START_NETWORK_GAME || entries[1].m_Slot != 0)
                std::exit(4);
            // Then every simulated tick's checksum, tick after tick, in the
            // loaded world.
            int32 ticks = 0;
            for (size_t i = 2; i < entries.size(); ++i) {
                if (entries[i].m_Id != GAMECMD_TICK_CHECKSUM || entries[i].m_Tick != ticks + 1)
                    std::exit(5);
                if (entries[i].m_WorldWidth <= 0 || entries[i].m_Islands <= 0)
                    std::exit(6);
                ++ticks;
            }
            // 2 s of the run, less the frames of the lobby, at one tick per 100 ms.
            if (ticks < 15 || ticks > 24)
                std::exit(10 + ticks % 50);
            std::exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

// On a busy machine the frames before the level's start (the loading
// screen, the data) take longer than the headless run's bound without a
// game: the named level still starts, then ends by its own game time.
TEST_F(FrameLoopTest, ANamedLevelStartsOnAMachineTooBusyForTheHeadlessBound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CRoutedCommandLog log;
            const int32 result = RunThroughLobby("Quor4 /level data/maps/FirstIsles.www", log, 2500);
            int32 ticks = 0;
            bool started = false;
            for (const CRoutedCommandLog::SEntry& entry : log.m_Entries) {
                started = started || entry.m_Id == GAMECMD_START_NETWORK_GAME;
                ticks += entry.m_Id == GAMECMD_TICK_CHECKSUM ? 1 : 0;
            }
            if (!started)
                std::exit(4);
            if (ticks == 0)
                std::exit(5);
            std::exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

// The bundled map as ./run.sh starts it: at every tick player 1's module
// engine has its computer player, and the player's update has stepped it
// once per whole game second.
TEST_F(FrameLoopTest, BundledComputerPlayerIsSteppedOncePerGameSecond)
{
    class CComputerPlayerLog : public CRoutedCommandLog
    {
    public:
        void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
        {
            if (record[0] == GAMECMD_TICK_CHECKSUM && g_GameEngine != nullptr) {
                CKIControlEngine* ai = g_GameEngine->GetKIControlEngine();
                const CAIComputer* computer = ai ? ai->GetComputerPlayer(1) : nullptr;
                if (!computer) {
                    ++m_Missing;
                } else {
                    m_Updates = computer->m_UpdateCount;
                    m_Time = g_GameEngine->GetGameTime();
                }
            }
            CRoutedCommandLog::ToMainControl(mainControl, record, senderSlot);
        }
        int32 m_Missing = 0;
        int32 m_Updates = -1;
        int32 m_Time = 0;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CComputerPlayerLog log;
            const int32 result = RunThroughLobby("Quor4 /level data/maps/FirstIsles.www", log);
            if (log.m_Missing != 0 || log.m_Updates < 0)
                std::exit(4);
            if (log.m_Time < 1000)
                std::exit(5);
            // One step at each multiple of 1000 ms the world went through.
            if (log.m_Updates != log.m_Time / 1000 && log.m_Updates != log.m_Time / 1000 + 1)
                std::exit(10 + log.m_Updates % 50);
            std::exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

// A random map as ./run.sh starts it: the name on the command line goes
// through the lobby, the generator writes the map into the config folder's
// "RandomMap", the level loads and ticks it, and the written file is gone
// when the headless run ends with status 0.
TEST_F(FrameLoopTest, RandomMapStartsThroughTheLobbyHandshakeTicksAndLeavesNoFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CRoutedCommandLog log;
            const int32 result = RunThroughLobby("Quor4 /level RandomMap(2,1,0,12345,2,2,1,1,1)", log);
            const std::vector<CRoutedCommandLog::SEntry>& entries = log.m_Entries;
            if (entries.size() < 2 || entries[0].m_Id != GAMECMD_PLAYER_DESCRIPTION ||
                entries[1].m_Id != GAMECMD_START_NETWORK_GAME)
                std::exit(4);
            // Ticks in the generated world: the medium template's size.
            int32 ticks = 0;
            for (size_t i = 2; i < entries.size(); ++i) {
                if (entries[i].m_Id != GAMECMD_TICK_CHECKSUM || entries[i].m_Tick != ticks + 1)
                    std::exit(5);
                if (entries[i].m_WorldWidth != 384 || entries[i].m_Islands <= 0)
                    std::exit(6);
                ++ticks;
            }
            if (ticks < 10)
                std::exit(7);
            // The map was written there and deleted after loading.
            CZQStringW config = GetConfigFolder();
            config += u"\\RandomMap";
            const fs::path folder = Platform::ToNativePath(config.GetString());
            if (!fs::is_directory(folder))
                std::exit(31);
            if (!fs::is_empty(folder))
                std::exit(32);
            std::exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

// The start path: the main control starts the sound back end in its order,
// posts the settings' group volumes and the master volume, and the program's
// end shuts the manager down with its back end.
// The program's end with the sound thread running: the manager stops and
// joins it before the back end goes (the thread-sanitizer run checks the
// order), and the program ends by itself.
TEST_F(FrameLoopTest, SoundStartPathEndStopsTheThreadBeforeItsBackEndGoes)
{
    ScopedRecordingBackEnd backEnd(false);
    static bool s_Deleted = false;
    backEnd.Next()->m_Deleted = &s_Deleted;
    backEnd.Next()->m_StepDelayMs = 1;
    ExpectOneSlotRun(
        [&](CGameApp&, CGameEngine&) {
            RecordingSoundInterface* recording = backEnd.Last();
            if (recording == nullptr)
                std::exit(40);
            // Bounded wait until the thread has stepped.
            for (int32 i = 0; i < 2000 && recording->Updates() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (recording->Updates() == 0)
                std::exit(41);
        },
        [](CGameApp&, const CTickCounter&, int64) { return s_Deleted && !CSoundManager::HasInstance() ? 0 : 44; });
}

TEST_F(FrameLoopTest, SoundStartPathStartsTheBackEndAndAppliesTheSettingsVolumes)
{
    // Installed before the child starts, so the program's own start finds it.
    ScopedRecordingBackEnd backEnd;
    static bool s_Deleted = false;
    backEnd.Next()->m_Deleted = &s_Deleted;
    ExpectOneSlotRun(
        [&](CGameApp&, CGameEngine&) {
            RecordingSoundInterface* recording = backEnd.Last();
            if (recording == nullptr)
                std::exit(40);
            const std::vector<std::string> start = {"Startup(0)", "ListSpeakerConfigurations",
                                                    "SelectSpeakerConfiguration(0)", "OpenDriver(44100,16,0)",
                                                    "GetChannelCounts"};
            if (recording->Calls() != start)
                std::exit(41);
            CSoundManager& sound = *CSoundManager::GetInstance();
            sound.ThreadStep();
            const int32 expected[6] = {g_InitFile->m_VolumeMusic,  g_InitFile->m_VolumeSound,
                                       g_InitFile->m_VolumeSpeech, g_InitFile->m_VolumeAmbiente,
                                       g_InitFile->m_VolumeMsg,    g_InitFile->m_VolumeAck};
            for (int32 group = 0; group < 6; ++group)
                if (sound.GetVolume(group) != expected[group])
                    std::exit(50 + group);
            // Silent while starting, then the setting's main volume.
            const std::vector<std::string> master = {
                "SetMasterVolume(0)", "SetMasterVolume(" + std::to_string(g_InitFile->m_VolumeMain) + ")"};
            if (recording->CallsOf("SetMasterVolume") != master)
                std::exit(42);
            if (sound.GetMasterVolume() != g_InitFile->m_VolumeMain)
                std::exit(43);
        },
        [](CGameApp&, const CTickCounter&, int64) {
            // The program's end deleted the manager and its back end.
            return s_Deleted && !CSoundManager::HasInstance() ? 0 : 44;
        });
}
