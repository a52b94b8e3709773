// One participant of the two-process network test from the main menu
// (MenuNetworkGameTest.cpp starts two of them). It runs the real program's
// start path headless in its own copy of the game folder, without a level,
// and drives the main menu by injected clicks and keys: the host opens the
// network card, hosts for two players on a free port and names the port in
// a file; the client types "127.0.0.1:PORT" into the card and joins. Once
// the client's profile shows in the host's second slot, the host starts the
// campaign card's mission; both play TICKS ticks under the out-of-sync
// check, then the host leaves to its main menu and the client shows the
// session-lost message and its main menu. A second game follows in the same
// way (its port in PORT_FILE + "2"), 1500 ticks, in which the client draws
// one random number more at tick 1000.
//
// usage: MenuPeer FOLDER host|join PORT_FILE TICKS PROFILE_NAME RESULT_FILE
// The result file holds per game "tick N" / "tick2 N" (the last tick
// played) and "outofsync N" / "outofsync2 N" (the messages shown); of the
// first game "player1 NAME" (its start's player 1), "peerchecksums N" (tick
// checksums the peer posted) and "checking N" (the check's state at its
// end); "starts N" (game starts run), "traces N" (trace files in the logs
// folder) and "menu" once the main menu is back. Exit status 0 when the run ended as planned.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/SyncCheckState.h"
#include "app/UserFolders.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/Editfield.h"
#include "menus/mainmenu/NetworkGameListener.h"
#include "online/PlayerProfile.h"
#include "online/ProfileFile.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/WideString.h"
#include "platform/Window.h"

#include "tests/app/ForwardingReceivers.h"
#include "tests/app/WindowInputSupport.h"
#include "tests/platform/ManualClock.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int32 kFlagMainMenu = 0x80;
constexpr uint32 kKeyLeftShift = 225;
constexpr uint32 kKeyEnd = 77;
constexpr uint32 kKeyBackspace = 42;
constexpr uint32 kRunBoundMs = 600000;
int32 s_OutOfSync = 0;

int32 CountOutOfSync(const char* /*text*/, const char* /*caption*/, uint32 /*type*/)
{
    ++s_OutOfSync;
    return 0;
}

void WriteAtomically(const std::string& path, const std::string& text)
{
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << text;
    }
    fs::rename(partial, path);
}

CGUIWnd* Find(const char* name)
{
    return GetGUIElementMap().FindWnd(name);
}

bool Visible(const char* name)
{
    CGUIWnd* window = Find(name);
    return window != nullptr && window->IsVisible(true);
}

struct SRun {
    CGameApp& m_App;
    CManualClock& m_Clock;
    uint32 m_Start = 0;

    bool Frame()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        if (m_App.m_AL)
            m_App.m_AL->SetRenderSkipBits(0x2 | 0x8);
        const bool quit = m_App.RunFrame();
        if (g_MainControl->m_GameJob != nullptr)
            g_MainControl->m_GameJob->WaitDone();
        g_MainControl->m_NetEngine.GetEngine().WaitForTraffic(2);
        return !quit && Platform::GetSystemClock().GetTickCount() - m_Start < kRunBoundMs;
    }
    bool Until(const std::function<bool()>& done)
    {
        while (!done()) {
            if (!Frame())
                return false;
        }
        return true;
    }
    bool Click(const char* name)
    {
        CGUIWnd* window = Find(name);
        if (window == nullptr || !window->IsVisible(true))
            return false;
        const RECT r = window->GetPixelRect();
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Frame();
        Frame();
        m_Clock.Advance(1000);
        return true;
    }
};

void TypeAddress(const std::string& text)
{
    for (const char c : text) {
        const std::u16string unit(1, static_cast<char16_t>(c));
        if (c == ':') {
            QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kKeyLeftShift);
            QuorTest::PressWindowKey(51u, unit);
            QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
        } else {
            QuorTest::PressWindowKey(c == '.' ? 55u : c == '0' ? 39u : 30u + static_cast<uint32>(c - '1'), unit);
        }
    }
}

// Notes the game start each participant runs and the checksums its peer
// posted, and hands every command on.
class CRecorder : public CForwardingReceivers
{
public:
    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
    {
        if (record[0] == GAMECMD_START_NETWORK_GAME) {
            CGameCreateParameters started;
            if (started.FromIntVector(std::vector<int32>(record + 2, record + 2 + record[1]))) {
                const CPlayerInfo* second = started.GetPlayerInfo(1);
                m_Player1 = second != nullptr ? Platform::Utf16ToUtf8(second->m_Name.GetString()) : "-";
                ++m_Starts;
            }
        }
        if (record[0] == GAMECMD_TICK_CHECKSUM && senderSlot != mainControl->m_NetEngine.GetEngine().GetOwnSlot())
            ++m_PeerChecksums;
        CForwardingReceivers::ToMainControl(mainControl, record, senderSlot);
    }
    std::string m_Player1 = "-";
    int32 m_Starts = 0;
    int32 m_PeerChecksums = 0;
};

// At the end of its tick the participant draws one random number more than
// the other: the second game's one desynchronisation.
class CDesyncHook : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        CWorldManager* world = g_GameEngine != nullptr ? g_GameEngine->GetWorldManager() : nullptr;
        if (world == nullptr || m_Tick <= 0 || m_Done)
            return;
        if (step == CGameEngine::TICKSTEP_COUNT - 1 && world->GetTickCounter() == m_Tick) {
            g_GameEngine->NextRandom();
            m_Done = true;
        }
    }
    int32 m_Tick = 0;
    bool m_Done = false;
};

class CMenuPeerApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

int32 Tick()
{
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    return world != nullptr ? world->GetTickCounter() : -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
        return 2;
    const fs::path folder = argv[1];
    const bool host = std::string(argv[2]) == "host";
    const std::string portFile = argv[3];
    const int32 ticks = std::atoi(argv[4]);
    const std::string profileName = argv[5];
    const std::string resultFile = argv[6];

    fs::create_directories(folder / "home");
    fs::create_directories(folder / "run");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    fs::current_path(folder / "game");
    Platform::SetHeadlessForced(true);
    SetOutOfSyncMessageBox(&CountOutOfSync);

    // A returning player with a profile of the given name.
    {
        const std::string profiles = Platform::ToNativePath(GetProfilesFolder().GetString());
        fs::create_directories(profiles);
        CPlayerProfile profile;
        profile.m_ProfileID = 1;
        profile.m_Name = CZQStringW(Platform::Utf8ToUtf16(profileName.c_str()).c_str());
        UpdateProfileAuthenticationCode(&profile);
        WriteProfileFile(profiles + "/1.profile", profile);
    }

    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    SetProgramCommandLine(CZQString("Quor4 /novideo"));
    CMenuPeerApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CRecorder recorder;
    g_MainControl->SetCommandReceivers(&recorder);
    SRun run{app, clock, Platform::GetSystemClock().GetTickCount()};
    app.BeginFrameLoop();
    for (int32 i = 0; i < 160 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    if (!run.Frame() || !Visible("MAIN_MENU"))
        return 4;
    CNetworkGameListener& card = *g_MainControl->m_NetworkGameListener;
    CDesyncHook hook;
    std::string result;
    // One game from the menu: hosted or joined, played, ended. Its number
    // names its port file; desyncTick > 0 makes the client draw once more.
    const auto playOneGame = [&](int32 game, int32 gameTicks, int32 desyncTick) -> int32 {
        const std::string gamePortFile = portFile + std::to_string(game);
        if (!Visible("MAIN_MENU_NETWORK_HOST_BUTTON2") && !run.Click(QUOR_NETWORK_GAME_START_BUTTON))
            return 5;
        if (host) {
            g_InitFile->m_NetHostPort = 0;
            if (!run.Click("MAIN_MENU_NETWORK_HOST_BUTTON2"))
                return 6;
            const uint16 port = g_MainControl->m_NetEngine.GetEngine().GetListenPort();
            if (port == 0)
                return 7;
            WriteAtomically(gamePortFile, std::to_string(port) + "\n");
            if (!run.Until([&] {
                    return card.GetStatus() == CNetworkGameListener::STATUS_HOSTING &&
                           g_MainControl->m_NetEngine.GetReceivedDescriptionCount() == 2 &&
                           Platform::Utf16ToUtf8(card.GetSlotText(1).GetString()).size() > 2;
                }))
                return 8;
            // The campaign card's start button, as a player picks the game.
            if (!run.Click("MAIN_MENU_NETWORK_CAMPAIGN_BUTTON") || !run.Click("MAIN_MENU_CAMPAIGN_START_GAME_BUTTON"))
                return 9;
        } else {
            std::string port;
            if (!run.Until([&] {
                    std::ifstream in(gamePortFile);
                    return static_cast<bool>(std::getline(in, port)) && !port.empty();
                }))
                return 6;
            CGUIWndEditfield* field = dynamic_cast<CGUIWndEditfield*>(Find("MAIN_MENU_NETWORK_ADDRESS_EDITFIELD"));
            if (field == nullptr)
                return 7;
            if (!run.Click("MAIN_MENU_NETWORK_ADDRESS_EDITFIELD"))
                return 7;
            // The last game's address goes first.
            QuorTest::PressWindowKey(kKeyEnd);
            for (int32 i = 0; i < field->GetPlainText().GetLength(); ++i)
                QuorTest::PressWindowKey(kKeyBackspace);
            TypeAddress("127.0.0.1:" + port);
            run.Frame();
            run.Frame();
            if (!run.Click("MAIN_MENU_NETWORK_JOIN_BUTTON"))
                return 8;
            if (!run.Until([&] { return card.GetStatus() == CNetworkGameListener::STATUS_JOINED; }))
                return 9;
            hook.m_Tick = desyncTick;
        }
        // Lock-step keeps the client within a few ticks of the host, which
        // ends the game at its last tick.
        const int32 goal = host ? gameTicks : gameTicks - 100;
        if (!run.Until([&] {
                if (g_MainControl->m_GameEngine != nullptr)
                    g_MainControl->m_GameEngine->SetTickObserver(&hook);
                return Tick() >= goal;
            }))
            return 10;
        const std::string prefix = game == 1 ? "" : std::to_string(game);
        result += "tick" + prefix + " " + std::to_string(Tick()) + "\n";
        if (host) {
            // The exit menu's way to the main menu after its question.
            const int32 end[2] = {0x1000000E, 0};
            g_MainControl->QueueMessage(end, g_MainControl);
        }
        // The host's leaving reaches the client as a lost session.
        if (!run.Until([&] {
                return g_MainControl->m_GameEngine == nullptr && Visible("MAIN_MENU") &&
                       (host || card.GetStatus() == CNetworkGameListener::STATUS_LOST);
            }))
            return 11;
        if (host) {
            // Some frames more, so the client hears of the end.
            for (int32 i = 0; i < 20; ++i)
                run.Frame();
        }
        result += "outofsync" + prefix + " " + std::to_string(s_OutOfSync) + "\n";
        s_OutOfSync = 0;
        return 0;
    };
    if (const int32 status = playOneGame(1, ticks, 0); status != 0)
        return status;
    result += "player1 " + recorder.m_Player1 + "\n";
    result += "peerchecksums " + std::to_string(recorder.m_PeerChecksums) + "\n";
    const bool checking = g_MainControl->m_ChecksumExchange != nullptr && g_MainControl->m_ChecksumExchange->m_Checking;
    result += "checking " + std::to_string(checking ? 1 : 0) + "\n";
    // A second game of the run, with one desynchronisation at tick 1000.
    if (const int32 status = playOneGame(2, 1500, 1000); status != 0)
        return 20 + status;
    result += "starts " + std::to_string(recorder.m_Starts) + "\n";
    int32 traces = 0;
    const std::string logs = Platform::ToNativePath(GetLogsFolder().GetString());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(logs, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("sync_traces_", 0) == 0 && entry.path().extension() == ".log")
            ++traces;
    }
    result += "traces " + std::to_string(traces) + "\n";
    g_MainControl->m_NetEngine.GetEngine().LeaveSession();
    result += "menu\n";
    WriteAtomically(resultFile, result);
    g_MainControl->SetCommandReceivers(nullptr);
    app.ShutDownSequence();
    return 0;
}
