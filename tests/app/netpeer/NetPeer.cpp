// One participant of the two-process network test (NetPlayTest.cpp starts
// two of them). It runs the real game libraries headless in its own copy of
// the game folder: the program's start-up, then the session by the game
// set-up's network mode (2 hosts on a free loopback port and names it in a
// file, 1 joins that port), the lobby, the bundled map and its ticks, each
// frame through the program's own frame, on a clock that moves 100 ms per
// frame so the game runs as fast as the bundles come. It posts commands of
// its own during the run and writes what the driver compares.
//
// usage: NetPeer FOLDER host|join PORT_FILE|PORT TICKS DESYNC_TICK RESULT_FILE PROGRESS_FILE
//   DESYNC_TICK: at that tick the participant draws one random number more
//   than the others (0: never).
// The result file holds "checksum TICK VALUE" for each own tick checksum,
// "report SLOT TICK" for each out-of-sync report received, "left N" for
// clients lost by the host, and "ended" when the game ended without reaching
// TICKS. Exit status 0 when the run ended as planned.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "app/MyCmd.h"
#include "app/SyncCheckState.h"
#include "netcom/NetPayloads.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/app/ForwardingReceivers.h"
#include "tests/platform/ManualClock.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int32 kPauseTick = 1500;
constexpr int32 kSpeedTick = 700;
constexpr int32 kPausedFrames = 5;
// Real time the whole run may take.
constexpr uint32 kRunBoundMs = 50000;

class CPeerApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// Passes every command on to the game and notes the checksums this
// participant sent and the out-of-sync reports it received.
class CRecorder : public CForwardingReceivers
{
public:
    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
    {
        const int32 ownSlot = mainControl->m_NetEngine.GetEngine().GetOwnSlot();
        if (record[0] == GAMECMD_TICK_CHECKSUM && record[1] >= 2 && senderSlot == ownSlot) {
            m_Lines.push_back("checksum " + std::to_string(record[2]) + " " + std::to_string(record[3]));
            m_LastOwnChecksumTick = record[2];
        }
        if (record[0] == GAMECMD_OUT_OF_SYNC) {
            CSyncTraceRecord report;
            if (report.Decode(std::vector<int32>(record + 2, record + 2 + record[1]))) {
                m_Lines.push_back("report " + std::to_string(report.GetSlot()) + " " +
                                  std::to_string(report.GetTick()));
                ++m_Reports;
            }
        }
        CForwardingReceivers::ToMainControl(mainControl, record, senderSlot);
    }

    std::vector<std::string> m_Lines;
    int32 m_LastOwnChecksumTick = 0;
    int32 m_Reports = 0;
};

// The test hook: one random draw more at one tick.
class CDesyncHook : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        if (step != CGameEngine::TICKSTEP_WORLD || m_Tick <= 0 || g_GameEngine == nullptr)
            return;
        CWorldManager* world = g_GameEngine->GetWorldManager();
        if (world != nullptr && world->GetTickCounter() == m_Tick && !m_Done) {
            g_GameEngine->NextRandom();
            m_Done = true;
        }
    }
    int32 m_Tick = 0;
    bool m_Done = false;
};

void WriteAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
    }
    fs::rename(temporary, path);
}

void Post(CMainControl* control, std::vector<int32> record)
{
    CMainControl::PostGameCommand(record.data(), control);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8)
        return 2;
    const fs::path folder = argv[1];
    const bool host = std::string(argv[2]) == "host";
    const std::string portArgument = argv[3];
    const int32 ticks = std::atoi(argv[4]);
    const int32 desyncTick = std::atoi(argv[5]);
    const std::string resultFile = argv[6];
    const std::string progressFile = argv[7];
    const uint16 joinPort = host ? 0 : static_cast<uint16>(std::atoi(portArgument.c_str()));

    // A home of its own: the single-instance lock and the user folders.
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "run");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    fs::current_path(folder / "game");
    Platform::SetHeadlessForced(true);

    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    const uint32 runStart = Platform::GetSystemClock().GetTickCount();
    auto overBound = [&](uint32 bound) { return Platform::GetSystemClock().GetTickCount() - runStart > bound; };

    // The host names the level; a client learns it from the host's start.
    SetProgramCommandLine(CZQString(host ? "Quor4 /level data/maps/FirstIsles.www" : "Quor4"));
    CPeerApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CMainControl* control = g_MainControl;
    CRecorder recorder;
    control->SetCommandReceivers(&recorder);

    // The game set-up's network mode, on a free loopback port.
    g_GameCreateParameters.m_NetIsHost = host ? 2 : 1;
    g_GameCreateParameters.m_NetHostAdr = "127.0.0.1";
    for (int32 slot = 0; slot < 4; ++slot) {
        CPlayerInfo info;
        info.m_PlayerId = slot;
        info.m_Type = slot < 2 ? 1 : 2;
        g_GameCreateParameters.SetPlayerInfo(info);
    }
    control->m_NetEngine.SetHostEndpoint("127.0.0.1", joinPort);
    if (!control->m_NetEngine.SetUpSession(g_GameCreateParameters))
        return 4;
    if (host)
        WriteAtomically(portArgument, std::to_string(control->m_NetEngine.GetEngine().GetListenPort()) + "\n");

    CDesyncHook hook;
    hook.m_Tick = desyncTick;
    app.BeginFrameLoop();
    bool wasInGame = false;
    bool ended = false;
    int32 pausedFrames = 0;
    bool speedPosted = false;
    bool pausePosted = false;
    int32 maxClients = 0;
    int32 lastProgress = -1;
    int32 status = 0;
    for (;;) {
        if (overBound(kRunBoundMs)) {
            status = 5;
            break;
        }
        clock.Advance(100);
        if (app.RunFrame()) {
            status = 6;
            break;
        }
        // The game job may still run this frame's game step on its own
        // thread: what follows reads and changes the game only once it is done.
        if (control->m_GameJob != nullptr)
            control->m_GameJob->WaitDone();
        CGameEngine* engine = control->m_GameEngine;
        const auto& net = control->m_NetEngine.GetEngine();
        maxClients = std::max(maxClients, net.GetClientCount());
        if (engine == nullptr) {
            if (wasInGame) {
                ended = true;
                break;
            }
            // The lobby: each side waits a little for the other, so the
            // shown time does not run far ahead of the game that starts.
            net.WaitForTraffic(5);
            continue;
        }
        wasInGame = true;
        engine->SetTickObserver(&hook);
        const int32 tick = engine->GetWorldManager() != nullptr ? engine->GetWorldManager()->GetTickCounter() : 0;
        if (tick / 250 != lastProgress) {
            lastProgress = tick / 250;
            WriteAtomically(progressFile, std::to_string(tick) + " " + std::to_string(net.GetClientCount()) + "\n");
        }
        // Commands of its own: the host sets the speed, the client pauses
        // the game for all; each side resumes its own pause after a while.
        if (host && !speedPosted && tick >= kSpeedTick) {
            Post(control, {CGameEngine::CMD_GAME_SPEED, 1, 3});
            speedPosted = true;
        }
        if (!host && !pausePosted && tick >= kPauseTick) {
            Post(control, {GAMECMD_PAUSE, 0});
            pausePosted = true;
        }
        if (engine->GetPauseState() != CGameEngine::PAUSE_RUNNING) {
            if (++pausedFrames == kPausedFrames) {
                const int32 resume[2] = {0x10000027, 0};
                control->QueueMessage(resume, control);
            }
        } else {
            pausedFrames = 0;
        }
        // The host leads: it runs on until its clients are done and left. A
        // client is done when its last tick's checksum came back; once the
        // check has switched itself off, when both participants' reports came.
        const bool checking = control->m_ChecksumExchange != nullptr && control->m_ChecksumExchange->m_Checking;
        if (host && tick >= ticks && net.GetClientCount() == 0)
            break;
        if (!host && tick >= ticks && (checking ? recorder.m_LastOwnChecksumTick >= ticks : recorder.m_Reports >= 2))
            break;
        // A client whose queue is empty waits for the host, a bounded while.
        if (!host && net.GetHostSyncQueueLength() == 0)
            net.WaitForTraffic(2);
    }

    std::string result;
    for (const std::string& line : recorder.m_Lines)
        result += line + "\n";
    if (host)
        result += "left " + std::to_string(maxClients - control->m_NetEngine.GetEngine().GetClientCount()) + "\n";
    if (ended)
        result += "ended\n";
    WriteAtomically(resultFile, result);
    control->m_NetEngine.GetEngine().LeaveSession();
    control->SetCommandReceivers(nullptr);
    app.ShutDownSequence();
    return status;
}
