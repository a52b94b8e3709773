// Modules started by name in a game engine's AI control engine: starts by
// text, ids, tick modes, sleeping and waking through the event manager, call
// chains, detached starts, stops and interrupts, and the pause state.

#include "KIEngineTestSupport.h"

#include "csl/CSLMemoryPool.h"
#include "csl/CSLModule.h"

#include <algorithm>

namespace
{

// Script sources by module name, handed to the fixture in SetUp. Each leaves something a test can
// read from outside: Effect and Spin count in a variable n, while Sleeper, Caller, Starter, Waiter
// and Events push into a list that can still be read once the module has ended. Waiter and Events
// finish with a long sleep so that their module stays in place while the test looks at it.
const std::map<std::string, std::string> kScripts = {
    {"Probe", "module Probe()\n{\n    var a = 1\n    return a\n}\n"},
    {"Pair", "module Pair(a, b)\n{\n    return a + b\n}\n"},
    {"Effect", "framemodule Effect()\n{\n    var n = 0\n    while (1)\n    {\n        n++\n    }\n}\n"},
    {"Spin", "module Spin(mode)\n{\n    var n = 0\n    _tick(mode)\n    while (1)\n    {\n        n++\n    }\n}\n"},
    {"Sleeper",
     "module Sleeper()\n{\n    var l\n    var r\n    l = _CreateList()\n    r = _Sleep(500)\n    _ListPushBack(l, r)\n"
     "    return r\n}\n"},
    {"Caller", "module Caller()\n{\n    var l\n    l = _CreateList()\n    _ListPushBack(l, Child(5))\n    "
               "_ListPushBack(l, 99)\n}\n"},
    {"Child", "module Child(x)\n{\n    _Sleep(100)\n    return x * 3\n}\n"},
    {"Starter", "module Starter()\n{\n    var l\n    l = _CreateList()\n    start Child(5)\n    "
                "_ListPushBack(l, 1)\n    _Sleep(100000)\n}\n"},
    {"Waiter", "module Waiter()\n{\n    var l\n    var r\n\n    interruptable function hold()\n    {\n        "
               "_Sleep(100000)\n        return 1\n    }\n\n    l = _CreateList()\n    r = hold()\n    "
               "_ListPushBack(l, r)\n    _Sleep(100000)\n}\n"},
    {"Keeper", "[NoInterruptOnGUIDChange]\nmodule Keeper()\n{\n    interruptable function hold()\n    {\n"
               "        _Sleep(100000)\n        return 1\n    }\n\n    hold()\n}\n"},
    {"Events", "module Events()\n{\n    var l\n    l = _CreateList()\n    _ListPushBack(l, _WaitForEvent(7))\n"
               "    _ListPushBack(l, _YieldModule())\n    _Sleep(100000)\n}\n"},
    {"Fire", "module Fire(target)\n{\n    _FireEvent(-1, 7, target, 4242)\n}\n"},
};

class KIModuleTest : public KIEngineFixture {
protected:
    // Starts the control of every player slot, because a player's module engine has to exist
    // before the tests start modules for it. The effect engine is left out on purpose; one test
    // checks that it is absent until its first use.
    void SetUp() override
    {
        Begin(kScripts);
        for (int32 player = 0; player < CKIControlEngine::kPlayerSlots; ++player)
            ASSERT_TRUE(m_AI->StartKIControl(player));
    }
    // Reads a script variable by name. The -999 for a module that has ended keeps that case apart
    // from a counter that stands at 0.
    int32 Var(int32 id, const char* name) const
    {
        CKIModule* module = Module(id);
        return module ? module->GetVariable(module->GetModule()->GetVariableId(name, -1)) : -999;
    }
    // Looks in the player's run list, not in the table of started modules: a sleeping module still
    // exists but is not found here.
    bool Running(int32 player, int32 id) const
    {
        const auto& list = m_AI->GetModuleEngine(player)->GetRunningModules();
        return std::find(list.begin(), list.end(), id) != list.end();
    }
};

TEST_F(KIModuleTest, TextStartsReadTheirArgumentsStrictly)
{
    struct Case {
        const char* m_Text;
        bool m_Starts;
        std::vector<int32> m_Stack;
    };
    // What the reader accepts: spaces and signs are fine, a word such as x reads as 0, and a
    // missing closing parenthesis is tolerated, but the opening one is required. Names match in
    // any case. Surplus arguments stay on the stack, so Probe(7,) starts with {7}, while too few
    // are refused: in Pair(7,) the trailing comma supplies no second value.
    const Case cases[] = {
        {"Pair(3,4)", true, {3, 4}},
        {"Pair( 3 , -4 )", true, {3, -4}},
        {"Pair(x,5)", true, {0, 5}},
        {"Probe(7,)", true, {7}},
        {"Pair(7,)", false, {}},
        {"Probe()", true, {}},
        {"Probe(", true, {}},
        {"probe()", true, {}},
        {"(3)", false, {}},
        {"Probe", false, {}},
        {"Missing()", false, {}},
        {"Pair(1)", false, {}},
    };
    for (const Case& c : cases) {
        const int32 id = m_AI->StartKIModuleFromString(c.m_Text, 3, -1);
        EXPECT_EQ(id != -1, c.m_Starts) << c.m_Text;
        // A refused start gives -1, for which no module is found, so the stack is compared just
        // for rows that started. No tick has run yet, hence the stack holds exactly the arguments.
        if (CKIModule* module = Module(id)) {
            ASSERT_NE(module->GetStack(), nullptr);
            EXPECT_EQ(*module->GetStack(), c.m_Stack) << c.m_Text;
            EXPECT_TRUE(Running(3, id)) << c.m_Text;
        }
    }
}

// The expected ids depend on the order of the starts in this test; a start added in between shifts
// the numbers after it.
TEST_F(KIModuleTest, StartsByNameHashVectorAndPlayerGiveIdsFromTheGenerators)
{
    const int32 pair[] = {2, 10, 20};
    EXPECT_EQ(m_AI->StartKIModuleWithParams(4, "Pair", pair, -1), 1);
    EXPECT_EQ(m_AI->StartKIModuleByHash(HashString("Pair"), 4, pair), 2);
    // A failed start uses up no id: the next successful one gets 3.
    EXPECT_EQ(m_AI->StartKIModuleByHash(HashString("NoSuchModule"), 4, pair), -1);
    ASSERT_EQ(m_AI->StartKIModuleFromVector("Pair", {1, 2}), 3);
    EXPECT_EQ(*Module(3)->GetStack(), (std::vector<int32>{1, 2}));
    // The vector start takes no player and lands on player 0, which is why module 3 outlives the
    // restart of player 4 below.
    EXPECT_EQ(Module(3)->GetPlayerID(), 0);
    // Frame modules run on the effect engine, made on first use.
    EXPECT_EQ(m_AI->GetModuleEngine(CKIControlEngine::kEffectSlot), nullptr);
    // Effect ids count downwards from -2, so they can not be mistaken for the failure value -1.
    // Player 6 is given here, yet the frame module still goes to the effect engine.
    EXPECT_EQ(m_AI->StartKIModuleFromString("Effect()", 6, -1), -2);
    EXPECT_EQ(m_AI->StartKIModuleFromString("Effect()", -1, -1), -3);
    EXPECT_EQ(Module(-2)->GetPlayerID(), -1);
    // A script without the frame tag is refused on the effect engine.
    EXPECT_EQ(m_AI->StartKIModuleFromString("Probe()", -1, -1), -1);
    EXPECT_EQ(m_AI->StartKIModuleFromString("Probe()", 30, -1), -1);
    EXPECT_FALSE(m_AI->StartKIControl(-1));
    EXPECT_FALSE(m_AI->StartKIControl(30));
    // The generator goes on from the last id it found free.
    m_AI->ReleaseModule(Module(1));
    // Id 1 was just released, but the new module gets 4 and not 1, so an old id does not soon
    // point at a different module.
    EXPECT_EQ(m_AI->StartKIModuleFromString("Probe()", 4, -1), 4);
    // Restarting a player's control ends its modules.
    ASSERT_TRUE(m_AI->StartKIControl(4));
    // Modules 2 and 4 belong to player 4 and go with its old control; module 3 belongs to player 0
    // and stays.
    EXPECT_EQ(Module(4), nullptr);
    EXPECT_EQ(Module(2), nullptr);
    EXPECT_NE(Module(3), nullptr);
}

TEST_F(KIModuleTest, TickModesRunThatManyLinesAndModeZeroFallsBackAfterItsBound)
{
    const int32 one = m_AI->StartKIModuleFromString("Spin(1)", 2, -1);
    const int32 zero = m_AI->StartKIModuleFromString("Spin(0)", 2, -1);
    auto count = [&](int32 id) { return Var(id, "n"); };
    // A player module without object starts in mode 1 until its _tick line.
    for (int32 i = 0; i < 10 && Module(zero)->m_TickMode != 0; ++i)
        Tick(0);
    ASSERT_EQ(Module(zero)->m_TickMode, 0);
    const int32 start = count(zero);
    Tick(0);
    // 10001 lines, then one line a tick.
    EXPECT_EQ(Module(zero)->m_TickMode, 1);
    const int32 afterBound = count(zero);
    // The increment is one of several steps in the loop, so about 10000 lines raise n by a few
    // thousand: more than 3000, and by no more than the bound itself.
    EXPECT_GT(afterBound - start, 3000);
    EXPECT_LE(afterBound - start, CKIModule::MAX_SLICES_UNTIL_SLEEP);
    const int32 before = count(one);
    for (int32 i = 0; i < 12; ++i)
        Tick(0);
    EXPECT_GT(count(one) - before, 0);
    // Twelve ticks of one line each can not increment n more than twelve times.
    EXPECT_LE(count(one) - before, 12);
    // Both modules now advance at the same pace, but they may stand at different lines of the
    // loop, hence the tolerance of 1.
    EXPECT_NEAR(count(zero) - afterBound, count(one) - before, 1);
}

TEST_F(KIModuleTest, ASleepingModuleLeavesTheRunListAndResumesWithTheTimersValue)
{
    const int32 id = m_AI->StartKIModuleFromString("Sleeper()", 1, -1);
    // Time stands still in these ticks; they just let the script reach its _Sleep line.
    for (int32 i = 0; i < 5; ++i)
        Tick(0);
    CKIModule* module = Module(id);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_FALSE(Running(1, id));
    EXPECT_NE(module->m_SleepEventID, -1);
    EXPECT_EQ(m_Engine->GetEventManager()->GetModuleSleepEventCount(), 1u);
    // One short of the 500 asked for, so the timer must not fire yet.
    Tick(499);
    EXPECT_EQ(module->m_RunState, CKIModule::RUN_ASLEEP);
    for (int32 i = 0; i < 5; ++i)
        Tick(500);
    // The 1 is what _Sleep returned after its timer ran out. The script has returned by now, so
    // its module is looked up again by id instead of through the pointer taken above, which is no
    // longer valid.
    EXPECT_EQ(List(1, 1), (std::vector<int32>{1}));
    EXPECT_EQ(Module(id), nullptr);
}

TEST_F(KIModuleTest, ACallerWaitsForItsSleepingChildAndGetsItsResult)
{
    const int32 caller = m_AI->StartKIModuleFromString("Caller()", 2, -1);
    int32 child = 0;
    // A child id of 0 means no call is active. The loop stops in the tick in which the call
    // appears, before the child's own sleep matters.
    for (int32 i = 0; i < 6 && !child; ++i) {
        Tick(0);
        child = Module(caller)->m_ChildID;
    }
    ASSERT_NE(child, 0);
    EXPECT_EQ(Module(child)->m_ParentID, caller);
    // A called child gets no entry of its own in the run list, unlike a detached one, which the
    // next test finds there.
    EXPECT_FALSE(Running(2, child));
    for (int32 i = 0; i < 5; ++i)
        Tick(0);
    // The child's sleep holds the whole chain.
    EXPECT_EQ(Module(caller)->m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_FALSE(Running(2, caller));
    for (int32 i = 0; i < 10; ++i)
        Tick(100);
    EXPECT_EQ(Module(child), nullptr);
    // Child(5) returns 5 * 3 = 15. The 99 behind it shows that the caller went on after its call
    // and not before the result was there.
    EXPECT_EQ(List(2, 1), (std::vector<int32>{15, 99}));
}

TEST_F(KIModuleTest, ADetachedStartRunsBesideItsStarterFromTheNextTick)
{
    const int32 starter = m_AI->StartKIModuleFromString("Starter()", 2, -1);
    int32 child = -1;
    for (int32 i = 0; i < 6; ++i) {
        const int32 before = m_AI->GetModuleCount();
        Tick(0);
        // A rise in the module count marks the tick of the start. Started modules are ordered by
        // id and player ids grow, so the last entry is the new child.
        if (m_AI->GetModuleCount() > before) {
            child = m_AI->GetStartedModules().rbegin()->first;
            // Started during this tick: not ticked in it.
            EXPECT_EQ(Module(child)->GetCurrent(), Module(child)->GetModule()->GetCode());
            break;
        }
    }
    ASSERT_NE(child, -1);
    // Zero on both sides: neither module knows the other, so neither waits for the other's end.
    EXPECT_EQ(Module(child)->m_ParentID, 0);
    EXPECT_EQ(Module(starter)->m_ChildID, 0);
    EXPECT_TRUE(Running(2, child));
    for (int32 i = 0; i < 3; ++i)
        Tick(0);
    // The starter pushed its 1 although Child is busy with its own sleep of 100; a plain call
    // would have held it back.
    EXPECT_EQ(List(2, 1), (std::vector<int32>{1}));
}

TEST_F(KIModuleTest, StoppingTheRootOfAChainEndsTheChain)
{
    const int32 caller = m_AI->StartKIModuleFromString("Caller()", 2, -1);
    // Enough ticks at time 0 for Caller to call Child and for Child to fall asleep, so that a
    // timer is pending when the chain is stopped.
    for (int32 i = 0; i < 8; ++i)
        Tick(0);
    const int32 child = Module(caller)->m_ChildID;
    ASSERT_NE(child, 0);
    const size_t timers = m_Engine->GetEventManager()->GetModuleSleepEventCount();
    m_AI->ReleaseModule(Module(caller));
    EXPECT_EQ(Module(caller), nullptr);
    EXPECT_EQ(Module(child), nullptr);
    // The child's pending timer has to go with the chain; left behind, it would come due for a
    // module that no longer exists.
    EXPECT_LT(m_Engine->GetEventManager()->GetModuleSleepEventCount(), timers);
    EXPECT_EQ(m_AI->GetModuleCount(), 0);
}

TEST_F(KIModuleTest, AnInterruptEndsTheInterruptableFunctionWithTheReason)
{
    const int32 id = m_AI->StartKIModuleFromString("Waiter()", 5, -1);
    for (int32 i = 0; i < 8; ++i)
        Tick(0);
    ASSERT_EQ(Module(id)->m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_TRUE(m_AI->IsModuleInterruptable(id));
    // The reason 7 takes the place of the function's own return value: hold() gives 7 instead of
    // 1, and that is what the script pushes.
    EXPECT_TRUE(m_AI->InterruptModule(id, 7));
    // The sleep inside hold() is cancelled by the call itself, before any further tick.
    EXPECT_EQ(m_Engine->GetEventManager()->GetModuleSleepEventCount(), 0u);
    for (int32 i = 0; i < 4; ++i)
        Tick(0);
    EXPECT_EQ(List(5, 1), (std::vector<int32>{7}));
    // No interruptable function is active any more.
    EXPECT_FALSE(m_AI->InterruptModule(id, 7));
    EXPECT_FALSE(m_AI->InterruptModule(12345, 7));
}

TEST_F(KIModuleTest, TheTypeChangeReasonSparesScriptsThatAskForIt)
{
    const int32 keeper = m_AI->StartKIModuleFromString("Keeper()", 5, -1);
    const int32 waiter = m_AI->StartKIModuleFromString("Waiter()", 5, -1);
    for (int32 i = 0; i < 8; ++i)
        Tick(0);
    // Keeper sleeps in an interruptable function just as Waiter does; the tag above its module is
    // the difference that makes this reason fail.
    EXPECT_FALSE(m_AI->InterruptModule(keeper, CKIControlEngine::kInterruptGUIDChange));
    EXPECT_TRUE(m_AI->InterruptModule(waiter, CKIControlEngine::kInterruptGUIDChange));
}

TEST_F(KIModuleTest, AWaitForAnEventYieldsTheSenderAndAYieldResumesWithOne)
{
    const int32 id = m_AI->StartKIModuleFromString("Events()", 3, -1);
    for (int32 i = 0; i < 5; ++i)
        Tick(0);
    ASSERT_EQ(Module(id)->m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_EQ(m_Engine->GetEventManager()->GetGenericEventCount(), 1u);
    // Fire gets the waiting module's id as its target and runs for another player, so the event
    // crosses from one player's engine to another's.
    m_AI->StartKIModuleFromString(("Fire(" + std::to_string(id) + ")").c_str(), 4, -1);
    for (int32 i = 0; i < 8; ++i)
        Tick(0);
    // The wait was for one event; its entry is gone once it has been answered.
    EXPECT_EQ(m_Engine->GetEventManager()->GetGenericEventCount(), 0u);
    // The yield waits in the worker queue of the module's object (none).
    EXPECT_EQ(List(3, 1), (std::vector<int32>{4242}));
    ASSERT_EQ(Module(id)->m_RunState, CKIModule::RUN_ASLEEP);
    // Events was started with object -1, so its yield is queued under -1 and has to be released
    // with the same value.
    m_Engine->GetEventManager()->FireWorkerEvents(-1);
    for (int32 i = 0; i < 4; ++i)
        Tick(0);
    EXPECT_EQ(List(3, 1), (std::vector<int32>{4242, 1}));
}

TEST_F(KIModuleTest, AHeldAIStopsPlayerModulesButNotEffectModules)
{
    const int32 player = m_AI->StartKIModuleFromString("Spin(1)", 2, -1);
    const int32 effect = m_AI->StartKIModuleFromString("Effect()", -1, -1);
    for (int32 i = 0; i < 4; ++i)
        Tick(0);
    // States 1 and 2 both hold the AI. The counters are read after the state is set, so anything
    // added later was run under that state.
    for (int32 state : {1, 2}) {
        m_AI->SetPauseState(state);
        const int32 spun = Var(player, "n");
        const int32 effects = Var(effect, "n");
        for (int32 i = 0; i < 4; ++i)
            Tick(0);
        EXPECT_EQ(Var(player, "n"), spun) << state;
        EXPECT_GT(Var(effect, "n"), effects) << state;
    }
    m_AI->SetPauseState(3);
    const int32 spun = Var(player, "n");
    for (int32 i = 0; i < 4; ++i)
        Tick(0);
    EXPECT_GT(Var(player, "n"), spun);
}

TEST_F(KIModuleTest, ThePauseStateFollowsTheGamesPause)
{
    struct Case {
        int32 m_From;
        bool m_Paused;
        int32 m_To;
    };
    // States 1 and 2 hold the AI, 0 and 3 let it run; 2 and 3 go with a paused game, 0 and 1 with
    // a running one. The update changes just the game's half: with the game paused, 0 becomes 3
    // and 1 becomes 2, so a held AI stays held.
    const Case cases[] = {{0, true, 3}, {1, true, 2}, {2, true, 2}, {3, true, 3},
                          {0, false, 0}, {1, false, 1}, {2, false, 1}, {3, false, 0}};
    for (const Case& c : cases) {
        // TogglePause flips the state, so it is called just when the game is not yet in the state
        // the row asks for.
        if ((m_Engine->GetPauseState() != CGameEngine::PAUSE_RUNNING) != c.m_Paused)
            m_Engine->TogglePause();
        // Set after the toggle, so that the update starts from the row's state whatever the toggle
        // did to it.
        m_AI->SetPauseState(c.m_From);
        EXPECT_EQ(m_AI->UpdatePauseState(), c.m_Paused);
        EXPECT_EQ(m_AI->GetPauseState(), c.m_To) << c.m_From << c.m_Paused;
    }
}

} // namespace

namespace
{

TEST_F(KIModuleTest, DebuggerMessagesMoveThePauseStateAndTheGamesPause)
{
    struct Case {
        int32 m_Type;
        int32 m_PauseState;
        bool m_GamePaused;
    };
    // The rows build on each other: each message meets the state the row before it left. That is
    // why 1011 gives 3 in the second row, with the game paused, and 0 in the fourth, after 1014
    // resumed it.
    const Case cases[] = {
        {1010, 2, true},  // break: the AI held, the game paused
        {1011, 3, true},  // continue while the game is paused
        {1014, 0, false}, // resume the game
        {1011, 0, false}, // continue while it runs
        {1012, 3, true},  // pause the game
        {static_cast<int32>(0x9FFFFFFFu), 0, true},
        {1014, 0, false},
    };
    for (const Case& c : cases) {
        const int32 message[] = {c.m_Type, 0};
        m_AI->OnMessage(message, 2);
        EXPECT_EQ(m_AI->GetPauseState(), c.m_PauseState) << c.m_Type;
        EXPECT_EQ(m_Engine->GetPauseState() != CGameEngine::PAUSE_RUNNING, c.m_GamePaused) << c.m_Type;
    }
}

// The debugger's channel delivers on the main thread; the engine applies
// what came only between two ticks of the game thread, and keeps a bounded
// queue.
TEST_F(KIModuleTest, ChannelMessagesWaitForTheNextTickAndTheQueueIsBounded)
{
    // Through the base class the call reaches the channel's OnMessage, which queues. The OnMessage
    // called on the engine elsewhere in these tests takes a length and acts at once.
    CSocketMsgHandler* channel = m_AI;
    const int32 breakIn[] = {1010, 0};
    channel->OnMessage(3, breakIn);
    EXPECT_EQ(m_AI->GetPauseState(), 0);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_EQ(m_AI->GetQueuedDebugMessageCount(), 1u);
    // The game engine's own tick is needed here, since that is where the queue is emptied.
    m_Engine->SimulateTick();
    EXPECT_EQ(m_AI->GetQueuedDebugMessageCount(), 0u);
    EXPECT_EQ(m_AI->GetPauseState(), 2);
    EXPECT_NE(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);

    const int32 carryOn[] = {1011, 1, 99};
    // Five messages more than fit. The surplus is dropped and the queue stays at its limit instead
    // of growing.
    for (size_t i = 0; i < CKIControlEngine::kMaxQueuedDebugMessages + 5; ++i)
        channel->OnMessage(3, carryOn);
    EXPECT_EQ(m_AI->GetQueuedDebugMessageCount(), CKIControlEngine::kMaxQueuedDebugMessages);
    m_Engine->SimulateTick();
    EXPECT_EQ(m_AI->GetPauseState(), 3);
}

// Off, the channel opens no socket: the debugger can not reach the engine.
TEST_F(KIModuleTest, TheDebuggerChannelStaysClosedWhileItIsOff)
{
    CSocketManager* sockets = CSocketManager::Instance();
    sockets->DisableDebugChannels();
    EXPECT_FALSE(sockets->IsChannelEnabled(CKIControlEngine::kDebugChannel));
    EXPECT_FALSE(m_AI->OpenSocket(CKIControlEngine::kDebugChannel));
    EXPECT_EQ(sockets->GetListenPort(CKIControlEngine::kDebugChannel), -1);
    // The socket manager is a single instance that outlives this test, so the channels below the
    // limit are switched on again for the tests that follow. The checks above do not abort the
    // test, so this line is reached even when one fails.
    for (int32 c = 0; c < CSocketManager::kFirstChannelKeptOn; ++c)
        sockets->SetChannelEnabled(c, true);
}

TEST_F(KIModuleTest, AWaitsEndWakesTheModuleWithZeroOnlyForItsOwnEvent)
{
    const int32 id = m_AI->StartKIModuleFromString("Events()", 3, -1);
    for (int32 i = 0; i < 5; ++i)
        Tick(0);
    CKIModule* module = Module(id);
    ASSERT_EQ(module->m_RunState, CKIModule::RUN_ASLEEP);
    const int32 event = module->m_SleepEventID;
    // The message names a module and an event. An end that arrives late, for a wait the module has
    // already left, must not wake it from its present one.
    const int32 other[] = {2, 2, id, event + 1};
    m_AI->OnMessage(other, 4);
    EXPECT_EQ(module->m_RunState, CKIModule::RUN_ASLEEP);
    const int32 own[] = {2, 2, id, event};
    m_AI->OnMessage(own, 4);
    // The message wakes the module at once; the script itself goes on in the next ticks.
    EXPECT_EQ(module->m_RunState, CKIModule::RUN_WOKEN);
    EXPECT_EQ(module->m_WakeUpWith, 0);
    EXPECT_EQ(module->m_SleepEventID, -1);
    for (int32 i = 0; i < 3; ++i)
        Tick(0);
    // Zero stands for a wait that ended without an event; an event would have given its sender,
    // such as 4242. The script then sleeps in its yield, so nothing follows the 0 yet.
    EXPECT_EQ(List(3, 1), (std::vector<int32>{0}));
}

} // namespace
