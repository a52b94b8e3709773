// Network games from the main menu through the program's own path, headless
// under the manual clock: the program hosts from the network card and a
// second participant (a bare network engine of the test, over loopback)
// joins; the host's bundled-map button starts the game for both with the
// joined player's description. And the other way: the program joins a host
// by the address typed into the card, its own starts are refused, and the
// host's leaving shows on the card.

#include "AppTestSupport.h"
#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameCreateParameters.h"
#include "app/GameApp.h"
#include "app/GameNetEngine.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/mainmenu/NetworkGameListener.h"
#include "netcom/NetComEngine2.h"
#include "platform/WideString.h"
#include "tests/platform/TempGameFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;
constexpr uint32 kKeyEnd = 77;
constexpr uint32 kKeyLeftShift = 225;

struct SProgram {
    CGameApp& m_App;
    CManualClock& m_Clock;

    void Frame()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        m_App.RunFrame();
    }
    void Click(CGUIWnd* window)
    {
        const RECT r = window->GetPixelRect();
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Frame();
        Frame();
        // Two clicks must not make a double click.
        m_Clock.Advance(1000);
    }
};

bool Visible(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

bool IntoTheMainMenu(SProgram& program)
{
    program.m_App.BeginFrameLoop();
    for (int32 i = 0; i < 160 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        program.m_App.RunFrame();
        program.m_Clock.Advance(250);
    }
    program.Frame();
    program.Frame();
    return (g_MainControl->m_Flags & kFlagMainMenu) != 0 && Visible("MAIN_MENU");
}

std::string Narrow(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

CNetworkGameListener& Card()
{
    return *g_MainControl->m_NetworkGameListener;
}

// The other participant: a network engine of its own with the lobby step of
// a main control, recording the descriptions and the game start it receives.
struct SPeer {
    CGameNetEngine m_Net;
    CGameCreateParameters m_Params;
    SLobbyProfile m_Profile;
    std::vector<std::string> m_Described;
    std::vector<CGameCreateParameters> m_Starts;

    SPeer(const char16_t* name)
    {
        m_Profile.m_Name = CZQStringW(name);
        m_Net.SetPlayerName(m_Profile.m_Name);
        m_Net.SetCommandRouter([this](const int32* record, int32 slot) {
            if (record[0] == NETCMD_PLAYER_DESCRIPTION) {
                CLobbySlotRecord description;
                if (m_Net.AcceptPlayerDescription(record, slot, description))
                    m_Described.push_back(Narrow(description.GetName()));
            } else if (record[0] == NETCMD_START_GAME) {
                CGameCreateParameters started;
                if (started.FromIntVector(std::vector<int32>(record + 2, record + 2 + record[1])))
                    m_Starts.push_back(started);
            }
        });
    }
    void Step()
    {
        m_Net.PollTransmission();
        m_Net.UpdateLobby(m_Profile, m_Params);
        for (int32 i = 0; i < 8 && m_Net.RunGameTick(); ++i) {
        }
    }
};

bool FramesUntil(SProgram& program, SPeer& peer, int32 count, const std::function<bool()>& done)
{
    for (int32 i = 0; i < count; ++i) {
        if (done())
            return true;
        program.Frame();
        peer.Step();
    }
    return done();
}

bool OpenTheNetworkCard(SProgram& program)
{
    CGUIWnd* open = GetGUIElementMap().FindWnd("MAIN_MENU_START_NETWORK_BUTTON");
    if (open == nullptr || !open->IsVisible(true))
        return false;
    program.Click(open);
    return Visible("MAIN_MENU_CARD_NETWORK_GAME") && Visible("MAIN_MENU_NETWORK_HOST_BUTTON2");
}

int32 HostFromTheMenu(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4 /novideo"));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SProgram program{app, clock};
    if (!IntoTheMainMenu(program))
        return 4;
    // The system chooses the port.
    g_InitFile->m_NetHostPort = 0;
    if (!OpenTheNetworkCard(program))
        return 5;
    program.Click(GetGUIElementMap().FindWnd("MAIN_MENU_NETWORK_HOST_BUTTON2"));
    const ZQ::NetComEngine2::CNetComEngine2& engine = g_MainControl->m_NetEngine.GetEngine();
    const uint16 port = engine.GetListenPort();
    if (!engine.IsHost() || port == 0 || g_MainControl->m_NetEngine.CountHumanSlots() != 2)
        return 6;
    if (Narrow(Card().GetPortText()).find(std::to_string(port)) == std::string::npos)
        return 7;
    if (Card().GetStatus() != CNetworkGameListener::STATUS_HOSTING)
        return 8;

    // The longest name the name rule takes, of the widest letter.
    const std::u16string longest(20, u'W');
    SPeer peer(longest.c_str());
    peer.m_Params.m_NetIsHost = 1;
    peer.m_Params.m_NetHostAdr = "127.0.0.1";
    peer.m_Net.SetHostEndpoint("127.0.0.1", port);
    if (!peer.m_Net.SetUpSession(peer.m_Params))
        return 9;
    // The joined player's name reaches the host's card.
    const std::string slotText = "2 " + std::string(20, 'W');
    if (!FramesUntil(program, peer, 400, [&] { return Narrow(Card().GetSlotText(1)) == slotText; })) {
        std::fprintf(stderr, "slot 2: %s\n", Narrow(Card().GetSlotText(1)).c_str());
        return 10;
    }
    // Its slot shows it on one line inside the label.
    FramesUntil(program, peer, 2, [] { return false; });
    auto* slot = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("MAIN_MENU_NETWORK_SLOT2"));
    if (slot == nullptr || !slot->IsVisible(true))
        return 16;
    const RECT box = slot->GetRect(false);
    const SGUISize drawn = slot->GetTextElement().GetTextSize();
    if (drawn.m_Width <= 0 || drawn.m_Width > box.right - box.left || drawn.m_Height > box.bottom - box.top) {
        std::fprintf(stderr, "slot 2 text %dx%d in %dx%d\n", drawn.m_Width, drawn.m_Height, box.right - box.left,
                     box.bottom - box.top);
        return 17;
    }
    if (Narrow(Card().GetSlotText(0)) != "1 Livia")
        return 11;
    // The host picks the bundled map: the lobby starts it for both.
    program.Click(GetGUIElementMap().FindWnd("MAIN_MENU_NETWORK_MAP_BUTTON"));
    if (!FramesUntil(program, peer, 400, [&] { return !peer.m_Starts.empty(); }))
        return 12;
    const CGameCreateParameters& started = peer.m_Starts.front();
    if (Narrow(started.GetRandomMapString()) != QUOR_NETWORK_GAME_BUNDLED_MAP)
        return 13;
    const CPlayerInfo* joined = started.GetPlayerInfo(1);
    if (joined == nullptr || joined->m_Type != 1 || joined->m_Name != CZQStringW(longest.c_str()))
        return 14;
    const CPlayerInfo* own = g_GameCreateParameters.GetPlayerInfo(1);
    if (own == nullptr || own->m_Name != CZQStringW(longest.c_str()) || g_GameCreateParameters.m_NetIsHost != 2)
        return 15;
    if (peer.m_Starts.size() != 1)
        return 16;
    return 0;
}

int32 JoinFromTheMenu(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4 /novideo"));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SProgram program{app, clock};
    if (!IntoTheMainMenu(program))
        return 4;

    // The host: two humans, the other slots closed.
    SPeer host(u"Octavia");
    host.m_Params.m_NetIsHost = 2;
    for (int32 slot = 0; slot < 4; ++slot) {
        CPlayerInfo info;
        info.m_PlayerId = slot;
        info.m_Type = slot < 2 ? 1 : 2;
        host.m_Params.SetPlayerInfo(info);
    }
    host.m_Net.SetHostEndpoint("127.0.0.1", 0);
    if (!host.m_Net.SetUpSession(host.m_Params))
        return 5;
    const uint16 port = host.m_Net.GetEngine().GetListenPort();

    if (!OpenTheNetworkCard(program))
        return 6;
    auto* field = dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("MAIN_MENU_NETWORK_ADDRESS_EDITFIELD"));
    if (field == nullptr)
        return 7;
    // A wrong address first: refused on the card, no session.
    program.Click(field);
    for (const char16_t c : std::u16string(u"127.0.0"))
        QuorTest::PressWindowKey(c == u'.' ? 55u : (c == u'0' ? 39u : 30u + static_cast<uint32>(c - u'1')),
                                 std::u16string(1, c));
    program.Frame();
    program.Click(GetGUIElementMap().FindWnd("MAIN_MENU_NETWORK_JOIN_BUTTON"));
    if (Card().GetStatus() != CNetworkGameListener::STATUS_BAD_ADDRESS || g_GameCreateParameters.m_NetIsHost != 0)
        return 8;
    // Then the host's address with its port, typed at the end of the field.
    program.Click(field);
    QuorTest::PressWindowKey(kKeyEnd);
    const std::u16string rest = u".1:" + std::u16string(Platform::Utf8ToUtf16(std::to_string(port).c_str()));
    for (const char16_t c : rest) {
        if (c == u':') {
            // The semicolon key with shift.
            QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kKeyLeftShift);
            QuorTest::PressWindowKey(51u, u":");
            QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
            continue;
        }
        QuorTest::PressWindowKey(c == u'.' ? 55u : (c == u'0' ? 39u : 30u + static_cast<uint32>(c - u'1')),
                                 std::u16string(1, c));
    }
    program.Frame();
    program.Frame();
    program.Frame();
    CZQStringW typed;
    field->GetText(typed);
    if (Narrow(typed) != "127.0.0.1:" + std::to_string(port)) {
        std::fprintf(stderr, "typed: %s\n", Narrow(typed).c_str());
        return 9;
    }
    program.Click(GetGUIElementMap().FindWnd("MAIN_MENU_NETWORK_JOIN_BUTTON"));
    if (g_GameCreateParameters.m_NetIsHost != 1)
        return 10;
    // Joined in the second slot; the host learns the profile's name.
    if (!FramesUntil(program, host, 400, [&] {
            return Card().GetStatus() == CNetworkGameListener::STATUS_JOINED && !host.m_Described.empty() &&
                   host.m_Described.size() >= 2;
        })) {
        std::fprintf(stderr, "status %d, descriptions %zu\n", Card().GetStatus(), host.m_Described.size());
        return 11;
    }
    if (g_MainControl->m_NetEngine.GetEngine().GetOwnSlot() != 1 ||
        std::find(host.m_Described.begin(), host.m_Described.end(), "Livia") == host.m_Described.end())
        return 12;
    // The client's own start changes nothing: the host chooses.
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("START_WORLD", QUOR_NETWORK_GAME_BUNDLED_MAP));
    program.Frame();
    program.Frame();
    if (!g_GameCreateParameters.GetRandomMapString().IsEmpty() ||
        g_MainControl->m_LastPopupTextId != CNetworkGameListener::kTextHostChooses)
        return 13;
    // The host leaves: the card says the connection was lost.
    host.m_Net.GetEngine().LeaveSession();
    if (!FramesUntil(program, host, 400, [] { return Card().GetStatus() == CNetworkGameListener::STATUS_LOST; })) {
        std::fprintf(stderr, "status %d\n", Card().GetStatus());
        return 14;
    }
    return 0;
}

class MenuNetworkGameTest : public GUIProgramPathTest
{
};

// A participant of the two-process case: the menu peer in a game folder of its own.
class CMenuPeer
{
public:
    CMenuPeer(const std::filesystem::path& root, const std::string& name) : m_Folder(root / name)
    {
        std::filesystem::create_directories(m_Folder);
        QuorTest::CopyGameFolder(QUOR_GAME_DIR, m_Folder / "game");
        WriteSmallWindowSettings((m_Folder / "game").string());
    }
    ~CMenuPeer()
    {
        if (m_Pid > 0 && !m_Ended) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }
    bool Start(const std::string& role, const std::string& portFile, int32 ticks, const std::string& profile)
    {
        const std::vector<std::string> args = {QUOR_MENU_PEER, m_Folder.string(), role, portFile,
                                               std::to_string(ticks), profile, Result()};
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (m_Folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, (m_Folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> variables = StartedProgramEnvironment();
        std::vector<char*> environment = EnvironmentPointers(variables);
        const int result = posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environment.data());
        posix_spawn_file_actions_destroy(&actions);
        return result == 0;
    }
    // The exit status, -1 when the peer did not end in time.
    int32 Wait(std::chrono::steady_clock::time_point deadline)
    {
        while (!m_Ended) {
            int status = 0;
            if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Ended = true;
                m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_Status;
    }
    std::string Result() const { return (m_Folder / "result.txt").string(); }
    std::map<std::string, std::string> Values() const
    {
        std::map<std::string, std::string> values;
        std::ifstream in(Result());
        std::string line;
        while (std::getline(in, line)) {
            const size_t blank = line.find(' ');
            values[line.substr(0, blank)] = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        }
        return values;
    }
    std::filesystem::path m_Folder;

private:
    pid_t m_Pid = -1;
    bool m_Ended = false;
    int32 m_Status = -1;
};
} // namespace

TEST_F(MenuNetworkGameTest, TheProgramHostsFromTheCardAndStartsTheBundledMapWithTheJoinedPlayer)
{
    RunInChild([](CManualClock& clock) { return HostFromTheMenu(clock); });
}

TEST_F(MenuNetworkGameTest, TheProgramJoinsByTheTypedAddressAndLeavesTheChoiceToTheHost)
{
    RunInChild([](CManualClock& clock) { return JoinFromTheMenu(clock); });
}

// Two programs: A hosts from its network card, B joins by the typed address;
// A's campaign start runs the mission on both in lock-step; A leaves to its
// main menu and B shows the lost session and its main menu. A second game of
// the same run, with one desynchronisation, is reported once.
TEST_F(MenuNetworkGameTest, TwoProgramsHostAndJoinFromTheMenuAndPlayTheMissionInLockStep)
{
    const std::filesystem::path root = m_Home.Path("peers");
    CMenuPeer hostPeer(root, "a");
    CMenuPeer clientPeer(root, "b");
    const std::string portFile = (root / "port.txt").string();
    constexpr int32 kTicks = 2000;
    ASSERT_TRUE(hostPeer.Start("host", portFile, kTicks, "Aurelia"));
    ASSERT_TRUE(clientPeer.Start("join", portFile, kTicks, "Brutus"));
    const auto deadline = std::chrono::steady_clock::now() + RunBound(240);
    const int32 clientStatus = clientPeer.Wait(deadline);
    const int32 hostStatus = hostPeer.Wait(deadline);
    const auto errors = [](const CMenuPeer& peer) {
        std::ifstream in(peer.m_Folder / "err.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str().substr(0, 2000);
    };
    ASSERT_EQ(hostStatus, 0) << errors(hostPeer);
    ASSERT_EQ(clientStatus, 0) << errors(clientPeer);
    for (const CMenuPeer* peer : {&hostPeer, &clientPeer}) {
        auto values = peer->Values();
        EXPECT_EQ(values["player1"], "Brutus") << peer->m_Folder;
        EXPECT_GE(std::atoi(values["tick"].c_str()), kTicks - 100) << peer->m_Folder;
        EXPECT_EQ(values["starts"], "2") << peer->m_Folder;
        // The second game's one desynchronisation is found once, and the
        // traces lie in the logs folder.
        EXPECT_EQ(values["outofsync2"], "1") << peer->m_Folder;
        EXPECT_GE(std::atoi(values["traces"].c_str()), 1) << peer->m_Folder;
        // The peer's checksums of most ticks came and matched: no message.
        EXPECT_GE(std::atoi(values["peerchecksums"].c_str()), kTicks - 200) << peer->m_Folder;
        EXPECT_EQ(values["outofsync"], "0") << peer->m_Folder;
        EXPECT_EQ(values["checking"], "1") << peer->m_Folder;
        EXPECT_EQ(values.count("menu"), 1u) << peer->m_Folder;
    }
}
