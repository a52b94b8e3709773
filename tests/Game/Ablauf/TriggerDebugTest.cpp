// The trigger debugger: the engine's breakpoints and reports, the full
// state a new debugger receives, the channel's commands and the dumps. The
// wire tests read what a loopback client of the channel really receives.

#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"
#include "tests/Game/Ablauf/TriggerEngineDoubles.h"
#include "tests/Game/PlayerTestSupport.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "al/ALTextRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;
using Peer = CTriggerDebuggerPeer;

constexpr int32 kChannel = CTriggerTelnet::kChannel;

// A parent whose condition is false with a child below it that holds while
// switch S is on.
constexpr const char* kTreeScript = "[TITLE=Parent\n[ID=1]\n[BEDINGUNG=&!1:never\n{\n"
                                    "[TITLE=Child\n[ID=2]\n[BEDINGUNG=&1:always\n[BEDINGUNG=&6;S;0:S is on\n}\n";

// The named state, the breakpoints and the counts, for tables of commands.
std::string State(const CTriggerEngine& engine)
{
    // Each entry starts with a blank and a letter for its kind, for example " V:S=7" for variable
    // S at 7 or " R:2=1" for one counted run of trigger 2. An engine with nothing set gives an
    // empty string, which the tables use for "no change".
    std::string text;
    auto add = [&](const char* mark, const std::map<CZQString, int32>& entries) {
        for (const auto& [name, value] : entries)
            text += std::string(" ") + mark + name.GetString() + "=" + std::to_string(value);
    };
    add("V:", engine.m_Variables);
    add("S:", engine.m_Switches);
    add("T:", engine.m_Actiontimer);
    for (const CZQString& text2 : engine.m_Breakpoints)
        text += std::string(" B:") + text2.GetString();
    for (const auto& [id, count] : engine.m_ExecutionCounts)
        text += " R:" + std::to_string(id) + "=" + std::to_string(count);
    return text;
}

// Joins a bundled game, a trigger engine and the debugger's channel. The peer plays the debugger
// at the other end of a real socket, while Deliver reaches the channel without one.
class TriggerDebugTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        m_Sockets = CSocketManager::Instance();
        // Made while the channel is off, so no test binds the table's port;
        // a test opens it on a free port.
        m_Sockets->SetChannelEnabled(kChannel, false);
        m_Triggers = std::make_unique<CTriggerEngine>();
        m_Triggers->SetGameEngine(m_Engine.get());
        m_Telnet = std::make_unique<CTriggerTelnet>(m_Triggers.get());
        // The link goes both ways: the channel passes commands to the engine, and the engine
        // reports through the channel. Each side has to be told about the other.
        m_Triggers->SetTelnet(m_Telnet.get());
        m_Sockets->SetChannelEnabled(kChannel, true);
    }
    void TearDown() override
    {
        // The order matters: the engine lets go of the channel before the channel is destroyed,
        // and the engine goes before the base class takes down the game it points to.
        m_Peer.Close();
        m_Triggers->SetTelnet(nullptr);
        m_Telnet.reset();
        m_Triggers.reset();
        // The socket manager is shared through Instance(), so it gets one more poll after the peer
        // and the channel are gone, before another test uses it.
        m_Sockets->PollClients();
        CBundledGameTest::TearDown();
    }
    // The script as the engine's trigger file "debug.abl" (in the game folder copy).
    void Load(const std::string& script)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the engine opens it.
        std::ofstream("debug.abl", std::ios::binary) << script;
        ASSERT_TRUE(m_Triggers->LoadFromFile(u"debug.abl"));
    }
    // A debugger connects on a free port; its full state is read to the end.
    bool ConnectDebugger()
    {
        // Port 0 lets the system choose a free port, which GetListenPort then tells. Message 11 is
        // the last of the full state, so reading up to it leaves nothing of the greeting on its
        // way.
        return m_Telnet->OpenSocket(kChannel, SOCKET_PROTOCOL_TCP, 0) &&
               m_Peer.Connect(m_Sockets->GetListenPort(kChannel)) && m_Peer.ReadUntil(11);
    }
    // Hands the messages straight to the channel's handler as if client 1 had sent them, so no
    // connection is needed and nothing has to be pumped.
    void Deliver(const std::vector<std::vector<int32>>& messages)
    {
        for (const std::vector<int32>& message : messages)
            m_Telnet->OnMessage(1, message.data());
    }

    CSocketManager* m_Sockets = nullptr;
    std::unique_ptr<CTriggerEngine> m_Triggers;
    std::unique_ptr<CTriggerTelnet> m_Telnet;
    Peer m_Peer;
};

} // namespace

TEST_F(TriggerDebugTest, ANewDebuggerReceivesTheFullStateInItsOrder)
{
    Load(kTreeScript);
    // Set in the order b, a; the report must list them by name instead.
    m_Triggers->SetVariable("b", 2);
    m_Triggers->SetVariable("a", 1);
    m_Triggers->SetSwitch("S", 1);
    m_Triggers->SetTimer("T", 300);
    m_Triggers->m_ExecutionCounts = {{2, 1}, {0, 3}};
    // Set before anyone connects, to show that a new connection clears it.
    m_Triggers->AddBreakpoint("BREAK:1");
    ASSERT_TRUE(ConnectDebugger());
    EXPECT_TRUE(m_Telnet->IsConnected());
    EXPECT_TRUE(m_Triggers->m_Breakpoints.empty());
    // The child's conditions are reported although its parent fails.
    EXPECT_EQ(m_Peer.Take(), (Strings {"0 'a'", "1 1", "0 'b'", "1 2", "2 'S'", "3 1", "4 'T'", "5 300", "6 1,0,0",
                                       "6 2,0,1", "6 2,1,1", "16 0,3", "16 2,1", "10", "11 'debug.abl'"}));

    // A connected debugger hears every set value, but not the quiet switch.
    m_Triggers->SetVariable("c", 4);
    // No 2 or 3 message follows from this, yet the value does change: the child's second condition
    // is reported as 0 from here on.
    m_Triggers->SetSwitchValue("S", false);
    // 8 for one condition (a bad index and a bad id answer nothing), 7 for
    // all, 9 for all with the counts and the end mark.
    ASSERT_TRUE(m_Peer.Send(8, {0, 2, 1}));
    // Trigger 2 has conditions 0 and 1, so index 2 is one too far; the next request names a
    // trigger that does not exist. Neither may put a line into the expected list.
    ASSERT_TRUE(m_Peer.Send(8, {0, 2, 2}));
    ASSERT_TRUE(m_Peer.Send(8, {0, 9, 0}));
    ASSERT_TRUE(m_Peer.Send(7));
    ASSERT_TRUE(m_Peer.Send(9));
    ASSERT_TRUE(m_Peer.ReadUntil(10));
    // The first two lines come from setting c, the single "6 2,1,0" answers message 8, the next
    // three answer 7, and the rest up to the 10 answers 9.
    EXPECT_EQ(m_Peer.Take(), (Strings {"0 'c'", "1 4", "6 2,1,0", "6 1,0,0", "6 2,0,1", "6 2,1,0", "6 1,0,0",
                                       "6 2,0,1", "6 2,1,0", "16 0,3", "16 2,1", "10"}));

    // Leaving clears the breakpoints; the next debugger gets the full state again.
    m_Triggers->AddBreakpoint("VAR:c");
    m_Peer.Close();
    // The channel learns of the closed socket only while sockets are being served, so the test
    // pumps until it has noticed.
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return !m_Telnet->IsConnected(); }));
    EXPECT_TRUE(m_Triggers->m_Breakpoints.empty());
    ASSERT_TRUE(m_Peer.Connect(m_Sockets->GetListenPort(kChannel)));
    ASSERT_TRUE(m_Peer.ReadUntil(11));
    EXPECT_EQ(m_Peer.Take().front(), "0 'a'");
}

TEST_F(TriggerDebugTest, ValuesAreReportedOnlyToAConnectedDebuggerAndRunsAlways)
{
    Load("[TITLE=Every step\n[ID=3]\n[AKTION=&50;0:again\n");
    ASSERT_TRUE(ConnectDebugger());
    m_Peer.Take();
    // The socket stays, the channel hears the client went.
    const std::vector<int32> gone = Peer::Message(SOCKETMSG_CLIENT_GONE);
    // Only the channel is told that the client went; the connection itself stays open. The peer
    // can therefore still read whatever is sent with no debugger counted as connected.
    m_Telnet->OnMessage(m_Telnet->GetFirstClient(), gone.data());
    ASSERT_FALSE(m_Telnet->IsConnected());
    m_Triggers->SetVariable("x", 1);
    m_Triggers->SetSwitch("s", 1);
    m_Triggers->SetTimer("t", 100);
    m_Triggers->Update();
    m_Triggers->SendConditionStates();
    ASSERT_TRUE(m_Peer.ReadUntil(10));
    // Setting x, s and t leaves no trace. The first pair of 16s comes from the step, which counts
    // id 0 as well as trigger 3; the second pair and the 10 come from SendConditionStates. Trigger
    // 3 has no conditions, so no 6 appears.
    EXPECT_EQ(m_Peer.Take(), (Strings {"16 0,1", "16 3,1", "16 0,1", "16 3,1", "10"}));
}

TEST(TriggerReportTest, ConditionStatesAreTestedAlsoWithoutAChannel)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, kTreeScript);
    engine.SendAllConditionStates();
    // The recorded numbers are the kinds of the conditions tested, not trigger ids: 1 for the
    // parent, then 1 and 6 for the child.
    EXPECT_EQ(engine.m_TestedConditions, (std::vector<int32> {1, 1, 6}));
    engine.m_TestedConditions.clear();
    engine.SendConditionState(2, 1);
    engine.SendConditionState(2, 2);
    engine.SendConditionState(2, -1);
    engine.SendConditionState(7, 0);
    // Of the four requests only trigger 2 with index 1 names a condition, the one of kind 6. Index
    // 2, index -1 and the unknown trigger 7 test nothing.
    EXPECT_EQ(engine.m_TestedConditions, (std::vector<int32> {6}));
    engine.m_TestedConditions.clear();
    engine.AddBreakpoint("BREAK:2");
    engine.SendFullState();
    EXPECT_EQ(engine.m_TestedConditions, (std::vector<int32> {1, 1, 6}));
    // The qualifier is needed because the recording engine has an m_Breakpoints of its own, a list
    // of hits, which hides the base class's set of breakpoints.
    EXPECT_TRUE(engine.CTriggerEngine::m_Breakpoints.empty());
}

TEST_F(TriggerDebugTest, ABreakpointOnATriggerTellsTheDebuggerAndPausesARunningGame)
{
    Load("[TITLE=Five\n[ID=5]\n[AKTION=&200;Five;1:\n[AKTION=&50;0:again\n"
         "[TITLE=Six\n[ID=6]\n[AKTION=&200;Six;1:\n[AKTION=&50;0:again\n");
    ASSERT_TRUE(ConnectDebugger());
    m_Peer.Take();
    ASSERT_TRUE(m_Peer.Send(12, Peer::Text("BREAK:5")));
    // The command travels through the socket, so the step must wait until the breakpoint has
    // really arrived.
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return m_Triggers->m_Breakpoints.count("BREAK:5") != 0; }));
    ASSERT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    m_Triggers->Update();
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_OTHER);
    EXPECT_NE(m_Engine->GetKIControlEngine()->GetPauseState(), 0) << "the AI engine follows";
    // The rest of the step ran: trigger 5's actions and trigger 6.
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return m_Peer.m_Frames.size() >= 8; }));
    // The breakpoint is announced with 14 before trigger 5 is counted and its action reports Five
    // = 1. Trigger 6 follows in the same step, so the pause does not cut the step short.
    EXPECT_EQ(m_Peer.Take(),
              (Strings {"16 0,1", "14 'BREAK:5'", "16 5,1", "0 'Five'", "1 1", "16 6,1", "0 'Six'", "1 1"}));

    // A game paused by the player stays so.
    m_Engine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
    m_Triggers->Update();
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_BY_PLAYER);
    // The second step ran trigger 5 again and so met its breakpoint again, yet the player's pause
    // was not replaced by the debugger's.
    EXPECT_EQ(m_Triggers->m_ExecutionCounts.at(5), 2);
}

TEST_F(TriggerDebugTest, ValueBreakpointsCountOnlyWithAConnectedDebugger)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, "");
    engine.SetTelnet(m_Telnet.get());
    // The channel must point to this engine too, otherwise the connection messages below would
    // clear the breakpoints of the fixture's engine instead.
    m_Telnet->SetEngine(&engine);
    const std::vector<int32> connected = Peer::Message(SOCKETMSG_CLIENT_CONNECTED);
    const std::vector<int32> gone = Peer::Message(SOCKETMSG_CLIENT_GONE);
    // The countdown from 300 reaches 0 on the third step, only then it is hit.
    auto timerHits = [&]() {
        // This empties the recorded hits, not the breakpoints that are set; those live in the base
        // class and are added by the next line.
        engine.m_Breakpoints.clear();
        engine.AddBreakpoint("TIMER:T");
        engine.SetTimer("T", 300);
        std::vector<size_t> hits;
        for (int32 step = 0; step < 4; ++step) {
            engine.Update();
            hits.push_back(engine.CRecordingTriggerEngine::m_Breakpoints.size());
        }
        return hits;
    };
    EXPECT_EQ(timerHits(), (std::vector<size_t> {0, 0, 0, 0})) << "no debugger connected";
    m_Telnet->OnMessage(1, connected.data());
    // Each step takes 100 off, so the timer goes 300, 200, 100, 0 and the hit falls on the third
    // step. The fourth adds none, since the count stays at 1.
    EXPECT_EQ(timerHits(), (std::vector<size_t> {0, 0, 1, 1}));

    engine.CRecordingTriggerEngine::m_Breakpoints.clear();
    engine.AddBreakpoint("SWITCH:S");
    engine.AddBreakpoint("VAR:V");
    engine.SetSwitchValue("S", true);
    EXPECT_TRUE(engine.CRecordingTriggerEngine::m_Breakpoints.empty()) << "the quiet form tests none";
    engine.SetSwitch("S", 1);
    engine.SetVariable("V", 3);
    engine.SetVariable("W", 3);
    // W was set as well but has no breakpoint, so only S and V are recorded, in the order in which
    // they were set.
    EXPECT_EQ(engine.CRecordingTriggerEngine::m_Breakpoints, (Strings {"SWITCH:S", "VAR:V"}));
    m_Telnet->OnMessage(1, gone.data());
    EXPECT_TRUE(engine.CTriggerEngine::m_Breakpoints.empty());
    // The local engine ends with this test while the channel lives on until TearDown, so the
    // channel is turned back to the fixture's engine and the local one lets go of the channel.
    m_Telnet->SetEngine(m_Triggers.get());
    engine.SetTelnet(nullptr);
}

TEST_F(TriggerDebugTest, ReportsLeaveTheGameAsItWas)
{
    // 330 would consume the start flag, 6 enter a switch, 413 and 480 a group.
    Load("[TITLE=First step\n[ID=1]\n[BEDINGUNG=&330:\n[AKTION=&200;Started;1:\n"
         "[TITLE=Watchers\n[ID=2]\n[BEDINGUNG=&!1:never\n[BEDINGUNG=|6;Never;0:\n[BEDINGUNG=|413;G;0;5:\n"
         "[BEDINGUNG=|480;0;B;0;U:\n[BEDINGUNG=|1013;D:\n");
    ASSERT_TRUE(ConnectDebugger());
    // Trigger 1's condition is reported as holding, which shows that the start flag was seen by
    // the report. The checks below make sure that looking did not use it up.
    EXPECT_EQ(m_Peer.Take()[0], "6 1,0,1");
    m_Triggers->SendAllConditionStates();
    EXPECT_TRUE(m_Triggers->m_StartFlag);
    EXPECT_TRUE(m_Triggers->m_Switches.empty());
    EXPECT_TRUE(m_Triggers->m_UnitContainer.empty());
    // Only a real step may consume the flag. Had a report done so before, the condition would fail
    // here and Started would stay 0.
    m_Triggers->Update();
    EXPECT_EQ(m_Triggers->GetValue("Started"), 1) << "the script's own first test still sees the start";
}

TEST_F(TriggerDebugTest, TheChannelsCommandsReachTheEngineConnectedOrNot)
{
    auto m = [](int32 type, const std::vector<uint32>& words = {}) { return Peer::Message(type, words); };
    auto text = [](const char* t) { return Peer::Text(t); };
    struct SCase
    {
        const char* name;
        std::vector<std::vector<int32>> messages;
        std::string state;
        bool connected = false;
    };
    // Messages 0, 2 and 4 all set one shared name, and 1 writes to whatever that name means: a
    // variable normally, but the timer once a timer T exists, which then goes from 250 to 100.
    // Message 3 turns any value other than 0 into 1, as the 5 shows.
    const std::vector<SCase> cases = {
        {"1 before any name sets the variable without a name", {m(1, {7})}, " V:=7"},
        {"a switch name then 1 sets the variable of that name", {m(2, text("S")), m(1, {7})}, " V:S=7"},
        {"1 on a timer's name sets the timer", {m(4, text("T")), m(5, {250}), m(1, {100})}, " T:T=100"},
        {"3 with 5 sets the switch on", {m(0, text("S")), m(3, {5})}, " S:S=1"},
        {"3 with 0 sets it off", {m(0, text("S")), m(3, {0})}, " S:S=0"},
        {"5 sets a timer", {m(4, text("T")), m(5, {300})}, " T:T=300"},
        {"12 adds, 13 removes", {m(12, text("BREAK:1")), m(12, text("VAR:x")), m(13, text("VAR:x"))}, " B:BREAK:1"},
        {"15 runs the actions untested and uncounted", {m(15, {1})}, " V:Ran=1"},
        {"15 of no trigger does nothing", {m(15, {99})}, ""},
        {"7, 8 and 9 only report", {m(7), m(8, {0, 1, 0}), m(9)}, ""},
        {"6, 10, 11, 14 and others are ignored",
         {m(6, {1, 0, 1}), m(10), m(11, text("x")), m(14, text("y")), m(99, {1})},
         ""},
        {"a value without its word reads 0", {m(0, text("S")), m(1)}, " V:S=0"},
        {"a connection clears the breakpoints", {m(12, text("BREAK:1")), m(SOCKETMSG_CLIENT_CONNECTED)}, "", true},
        {"leaving clears them",
         {m(SOCKETMSG_CLIENT_CONNECTED), m(12, text("BREAK:1")), m(SOCKETMSG_CLIENT_GONE)},
         ""},
        {"a second connection", {m(SOCKETMSG_CLIENT_CONNECTED), m(SOCKETMSG_CLIENT_GONE), m(SOCKETMSG_CLIENT_CONNECTED)},
         "", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_Telnet.reset();
        // Switched off while the new channel is made, so that it does not bind the table's port.
        // Engine and channel are both new for each case, so no name or breakpoint carries over.
        m_Sockets->SetChannelEnabled(kChannel, false);
        m_Triggers = std::make_unique<CTriggerEngine>();
        // The trigger's condition is never true, so Ran = 1 can come only from message 15. That
        // case expects no " R:" entry, which shows that the forced run is not counted.
        ParseText(*m_Triggers, "[TITLE=Never\n[ID=1]\n[BEDINGUNG=&!1:\n[AKTION=&200;Ran;1:\n");
        m_Telnet = std::make_unique<CTriggerTelnet>(m_Triggers.get());
        m_Triggers->SetTelnet(m_Telnet.get());
        Deliver(c.messages);
        EXPECT_EQ(State(*m_Triggers), c.state);
        EXPECT_EQ(m_Telnet->IsConnected(), c.connected);
    }
}

TEST_F(TriggerDebugTest, WithTwoHumansTheDebuggerChangesNothingButStillHearsReports)
{
    Load(kTreeScript);
    ASSERT_TRUE(ConnectDebugger());
    m_Peer.Take();
    // From here the game counts two human players. Commands that would change the state must be
    // dropped, while the requests 8 and 9 are still answered.
    m_MainControl.m_HumanSlots = 2;
    for (const auto& [type, words] : std::vector<std::pair<int32, std::vector<uint32>>> {
             {2, Peer::Text("S")}, {3, {1}}, {1, {4}}, {4, Peer::Text("T")}, {5, {100}},
             {12, Peer::Text("BREAK:1")}, {15, {1}}})
        ASSERT_TRUE(m_Peer.Send(type, words));
    ASSERT_TRUE(m_Peer.Send(8, {0, 2, 0}));
    ASSERT_TRUE(m_Peer.Send(9));
    // The socket keeps the order of the messages, so once the 10 that answers the last request is
    // here, the earlier commands have been handled too. Only then does the empty state below prove
    // anything.
    ASSERT_TRUE(m_Peer.ReadUntil(10));
    EXPECT_EQ(m_Peer.Take(), (Strings {"6 2,0,1", "6 1,0,0", "6 2,0,1", "6 2,1,0", "10"}));
    EXPECT_EQ(State(*m_Triggers), "");

    // With one human again the same commands take effect, so the refusal depended on the number of
    // players and did not outlast it.
    m_MainControl.m_HumanSlots = 1;
    ASSERT_TRUE(m_Peer.Send(2, Peer::Text("S")));
    ASSERT_TRUE(m_Peer.Send(3, {1}));
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return m_Triggers->GetSwitch("S") == 1; }));
}

TEST_F(TriggerDebugTest, TheDumpsListTheNamedStateInNameOrder)
{
    // B is set before A, so the dump has to order them by name.
    m_Triggers->SetSwitch("B", 0);
    m_Triggers->SetSwitch("A", 1);
    m_Triggers->SetTimer("T", 300);
    m_Triggers->SetVariable("V", 7);
    std::vector<CZQString> lines;
    m_Triggers->DumpStateLines(lines);
    const std::vector<CZQString> unselected = {"Schalter:", "---------", "A=1", "B=0", "ActionTimer:", "------------",
                                               "T=300", "Variablen:", "------------", "V=7"};
    EXPECT_EQ(lines, unselected);

    World()->SetWorldSize(64, 64);
    World()->RegisterIsland(0, RECT {0, 0, 64, 64});
    // The position lies half a step into its cell: 4096 * 10 + 2048 = 43008 and 4096 * 12 + 2048 =
    // 51200.
    const CFixedVector3 at(4096 * 10 + 2048, 0, 4096 * 12 + 2048);
    const int32 farm = World()->CreateObjectHID("", 0, "", 0, &at, 0, 103001, 0, 0);
    ASSERT_GT(farm, 0);
    World()->SetObjectName(farm, "Farm");
    World()->SelectByHID(farm);
    lines.clear();
    m_Triggers->DumpStateLines(lines);
    std::vector<CZQString> selected = {"Selected Handle: Farm", "---------"};
    // A selected object only adds two lines at the top; the rest must be the same as without a
    // selection.
    selected.insert(selected.end(), unselected.begin(), unselected.end());
    EXPECT_EQ(lines, selected);

    CALTextRenderer renderer;
    m_Triggers->DumpState(renderer);
    // Positions are worked out from the renderer's own line height, so the test does not depend on
    // a font size.
    const int32 h = renderer.GetTextHeight();
    std::vector<std::string> drawn;
    for (const CALTextRenderer::SLine& line : renderer.GetLines())
        drawn.push_back(std::to_string(line.m_X) + "," + std::to_string(line.m_Y) + " " + line.m_Text.GetString());
    // Drawn, the dump becomes three columns at x 200, 400 and 600 with their headings at y 100 and
    // entry n at 100 + n * h. With h = 12, B=0 would stand at y 124 and the selected object's name
    // at 88. The rows of dashes are not drawn.
    EXPECT_EQ(drawn, (Strings {"200," + std::to_string(100 - h) + " Farm", "200,100 Schalter:",
                               "200," + std::to_string(100 + h) + " A=1", "200," + std::to_string(100 + 2 * h) + " B=0",
                               "400,100 ActionTimer:", "400," + std::to_string(100 + h) + " T=300",
                               "600,100 Variablen:", "600," + std::to_string(100 + h) + " V=7"}));
}
