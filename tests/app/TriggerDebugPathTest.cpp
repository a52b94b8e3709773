// The trigger debugger and the state machines through the program's own
// path: the main control's built-in machine steps once per frame, the
// channel and the machines follow the installed trigger engine, a loopback
// debugger on channel 10 (serviced as the frame loop services the debug
// channels) sees the test level's script and stops it at a breakpoint, and
// the state dump reaches the game engine's trigger display.

#include "LevelStartTestSupport.h"

#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"

#include "Game/Ablauf/FSMSystem.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "engine/services/SocketManager.h"

#include <set>
#include <utility>

namespace
{

constexpr const WCHAR* kLevel = u"data/maps/TriggerTest.www";
constexpr int32 kChannel = CTriggerTelnet::kChannel;

class TriggerDebugPathTest : public CLevelStartFixture
{
protected:
    // One frame of the loop: the debug channels first, then the frame.
    void LoopFrame()
    {
        CSocketManager::Instance()->PollClients();
        Frame();
    }
    CTriggerDebuggerPeer m_Peer;
};

} // namespace

TEST_F(TriggerDebugPathTest, TheMainMachinePassesItsTwoStatesAndStopsInThreeFrames)
{
    CFSMMachine* machine = m_Control->m_MainStateMachine;
    ASSERT_NE(machine, nullptr);
    std::vector<std::string> states;
    for (int32 frame = 0; frame < 4; ++frame) {
        m_Clock.Advance(CMainControl::kTickLength);
        m_Control->SwapRenderQueues();
        const CFSMState* state = machine->GetCurrentState();
        states.push_back(state != nullptr ? state->GetName() : std::to_string(machine->GetCurrentStateId()));
    }
    EXPECT_EQ(states, (std::vector<std::string> {"FirstState", "SecondState", "-1", "-1"}));
    // The states' own actions never run.
    EXPECT_EQ(m_Control->m_TriggerEngine->m_Variables.count("X"), 0u);
    EXPECT_EQ(m_Control->m_TriggerEngine->m_Variables.count("Y"), 0u);
}

TEST_F(TriggerDebugPathTest, ANewTriggerEngineIsTheChannelsAndTheMachinesEngine)
{
    CTriggerEngine* engine = new CTriggerEngine;
    m_Control->SetTriggerEngine(engine);
    EXPECT_EQ(engine->GetTelnet(), m_Control->m_TriggerTelnet);
    EXPECT_EQ(m_Control->m_TriggerTelnet->GetEngine(), engine);
    EXPECT_EQ(m_Control->m_StateMachines->GetTriggerEngine(), engine);
    // A machine condition tests the new engine's state.
    CFSMConditionEntry* gate = m_Control->m_StateMachines->CreateCondition();
    ASSERT_TRUE(gate->Parse("&6;Gate;0:the gate switch is on"));
    EXPECT_FALSE(gate->Test());
    engine->SetSwitch("Gate", 1);
    EXPECT_TRUE(gate->Test());
    // A debugger command reaches it too.
    const std::vector<int32> name = CTriggerDebuggerPeer::Message(0, CTriggerDebuggerPeer::Text("V"));
    const std::vector<int32> value = CTriggerDebuggerPeer::Message(1, {5});
    m_Control->m_TriggerTelnet->OnMessage(1, name.data());
    m_Control->m_TriggerTelnet->OnMessage(1, value.data());
    EXPECT_EQ(engine->GetValue("V"), 5);
}

TEST_F(TriggerDebugPathTest, ADebuggerOnChannel10SeesTheLevelsScriptAndStopsItAtABreakpoint)
{
    CSocketManager* sockets = CSocketManager::Instance();
    sockets->SetChannelEnabled(kChannel, true);
    // On a free port, so that parallel runs do not meet; loopback only.
    ASSERT_TRUE(m_Control->m_TriggerTelnet->OpenSocket(kChannel, SOCKET_PROTOCOL_TCP, 0));
    ASSERT_TRUE(Start(kLevel));
    for (int32 tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(Tick());
    LoopFrame();
    CTriggerEngine* triggers = m_Control->m_TriggerEngine;
    ASSERT_EQ(triggers->GetTelnet(), m_Control->m_TriggerTelnet);

    ASSERT_TRUE(m_Peer.Connect(sockets->GetListenPort(kChannel)));
    ASSERT_TRUE(m_Peer.ReadUntil(11));
    ASSERT_TRUE(m_Control->m_TriggerTelnet->IsConnected());
    const std::vector<CTriggerDebuggerPeer::SFrame> frames = m_Peer.m_Frames;
    const std::vector<std::string> texts = m_Peer.Take();
    // The named values in name order, variables, switches, then timers.
    std::vector<std::string> named;
    for (const auto& [name, value] : triggers->m_Variables)
        named.insert(named.end(), {std::string("0 '") + name.GetString() + "'", "1 " + std::to_string(value)});
    for (const auto& [name, value] : triggers->m_Switches)
        named.insert(named.end(), {std::string("2 '") + name.GetString() + "'", "3 " + std::to_string(value)});
    for (const auto& [name, value] : triggers->m_Actiontimer)
        named.insert(named.end(), {std::string("4 '") + name.GetString() + "'", "5 " + std::to_string(value)});
    ASSERT_GE(named.size(), 8u) << "Answer, Phase, Started and Countdown";
    ASSERT_GT(texts.size(), named.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(named.size())),
              named);
    // A condition state for every condition of every trigger, then the
    // counts, the end mark and the level's script.
    std::set<std::pair<int32, int32>> expected;
    for (const auto& [id, trigger] : triggers->m_mapTriggers)
        for (size_t i = 0; i < trigger->m_arrayConditions.size(); ++i)
            expected.insert({id, static_cast<int32>(i)});
    std::set<std::pair<int32, int32>> reported;
    size_t counts = 0;
    for (size_t i = named.size(); i < frames.size(); ++i) {
        if (frames[i].m_Type == 6 && frames[i].m_Words.size() == 3)
            reported.insert({static_cast<int32>(frames[i].m_Words[0]), static_cast<int32>(frames[i].m_Words[1])});
        counts += frames[i].m_Type == 16 ? 1 : 0;
    }
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(counts, triggers->m_ExecutionCounts.size());
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "10");
    EXPECT_EQ(texts.back(), "11 'data/maps/TriggerTest.abl'");

    // The watch trigger runs once a second: its breakpoint stops the game.
    ASSERT_TRUE(m_Peer.Send(12, CTriggerDebuggerPeer::Text("BREAK:20")));
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return triggers->m_Breakpoints.count("BREAK:20") != 0; }));
    CGameEngine* game = m_Control->m_GameEngine;
    // Within the next counted ticks; the tick in whose step it is hit is the last.
    for (int32 tick = 0; tick < 15 && game->GetPauseState() == CGameEngine::PAUSE_RUNNING; ++tick)
        if (!Tick())
            break;
    LoopFrame();
    EXPECT_EQ(game->GetPauseState(), CGameEngine::PAUSE_OTHER);
    ASSERT_TRUE(m_Peer.ReadUntil(14));
    bool hit = false;
    for (const std::string& text : m_Peer.Take())
        hit = hit || text == "14 'BREAK:20'";
    EXPECT_TRUE(hit);

    // A switch set by name and value, read back in the engine.
    ASSERT_TRUE(m_Peer.Send(2, CTriggerDebuggerPeer::Text("S")));
    ASSERT_TRUE(m_Peer.Send(3, {1}));
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return triggers->GetSwitch("S") == 1; }));

    triggers->AddBreakpoint("VAR:Phase");
    m_Peer.Close();
    ASSERT_TRUE(m_Peer.PumpUntil([&] { return !m_Control->m_TriggerTelnet->IsConnected(); }));
    EXPECT_TRUE(triggers->m_Breakpoints.empty());
    End();
}

TEST_F(TriggerDebugPathTest, TheTriggerOverlayDrawsTheScriptsStateEachFrame)
{
    ASSERT_TRUE(Start(kLevel));
    for (int32 tick = 0; tick < 2; ++tick)
        ASSERT_TRUE(Tick());
    CGameEngine* game = m_Control->m_GameEngine;
    EXPECT_TRUE(game->GetTriggerDisplay().GetLines().empty()) << "off unless switched on";
    game->SetTriggerOverlay(true);
    ASSERT_TRUE(Tick());
    std::vector<std::string> drawn;
    for (const CALTextRenderer::SLine& line : game->GetTriggerDisplay().GetLines())
        drawn.push_back(std::to_string(line.m_X) + "," + std::to_string(line.m_Y) + " " + line.m_Text.GetString());
    const int32 h = game->GetTriggerDisplay().GetTextHeight();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), "200,100 Schalter:");
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "200," + std::to_string(100 + h) + " Started=1"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "600,100 Variablen:"), drawn.end());
    // Each frame draws afresh: the same lines again, not twice as many.
    const size_t lines = drawn.size();
    ASSERT_TRUE(Tick());
    EXPECT_EQ(game->GetTriggerDisplay().GetLines().size(), lines);
    End();
}
