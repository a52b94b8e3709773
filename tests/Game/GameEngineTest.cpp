/*
 * Checks a CGameEngine from construction to its end: player look-ups, random draws, ticks, timed
 * events, pause, end of game, commands and the seasonal flag. Input reaches the engine as direct
 * calls, as integer message records or as console paths queued on the root dispatcher. Results are
 * read back from the engine and its parts, or from the recording main control, which collects
 * commands, messages, sound calls and flags. The engine registers itself in the global
 * g_GameEngine, so the tests keep one engine alive at a time. One SimulateTick moves the game time
 * by 100, and the expected times and event counts build on that.
 */
#include "GameEngineTestSupport.h"
#include "PlayerTestSupport.h"

#include "Game/CombatInfoOverlay.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "app/DispatcherGameEngine.h"
#include "gui/managers/BlinkManager.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class GameEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl); }
    // The engine goes here, while the dispatcher and the main control it was given still exist.
    void TearDown() override { m_Engine.reset(); }

    // Passes on null for an id outside 0 to 29. The tests use the result without a check, so they
    // have to stay inside that range.
    CPlayer* Player(int32 id) { return m_Engine->GetPlayer(id); }

    // Declared before the engine, and therefore destroyed after it, because the engine is given
    // the addresses of both objects.
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_MainControl;
    std::unique_ptr<CGameEngine> m_Engine;
};

// Notes the step number and the game time seen at that moment in two parallel vectors, so that
// entry i of one belongs to entry i of the other.
class CStepRecorder : public ITickObserver
{
public:
    explicit CStepRecorder(CGameEngine* engine) : m_Engine(engine) {}
    void OnTickStep(int32 step) override
    {
        m_Steps.push_back(step);
        m_Times.push_back(m_Engine->GetGameTime());
    }
    // Borrowed, not owned. A test has to detach the recorder from the engine before the recorder
    // goes out of scope.
    CGameEngine* m_Engine;
    std::vector<int32> m_Steps;
    std::vector<int32> m_Times;
};
} // namespace

// --- Lifetime ------------------------------------------------------------------

TEST(GameEngineLifetime, HeadlessConstructionHangsItsNodesAndDestructionTakesThemOut)
{
    CTestRootDispatcher root;
    // Holds only if earlier tests have destroyed their engines, as the pointer is shared by the
    // whole program.
    EXPECT_EQ(g_GameEngine, nullptr);
    // The blink manager is shared by all tests and its count keeps growing, so the check at the
    // end is made against this starting value.
    const int32 resetsBefore = CBlinkManager::GetInstance()->GetResetCount();
    {
        CGameEngine engine(&root);
        EXPECT_EQ(g_GameEngine, &engine);
        // The node is asked for in capitals here and in small letters after the engine's end; the
        // look-up must not depend on case.
        CDispatcher* game = root.FindChild("GAME");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game, engine.GetDispatcherNode());
        EXPECT_NE(game->FindChild("wm"), nullptr);
        EXPECT_NE(game->FindChild("ki"), nullptr);
        EXPECT_NE(engine.GetWorldManager(), nullptr);
        EXPECT_NE(engine.GetEventManager(), nullptr);
        EXPECT_NE(engine.GetKIControlEngine(), nullptr);
        EXPECT_EQ(engine.GetTradeLink().m_State, 4);
        EXPECT_TRUE(engine.m_CameraControlEnabled);
        EXPECT_FALSE(engine.m_SuppressEndScreen);
        EXPECT_TRUE(engine.m_TriggerFlag1119);
        const CActiveTransaction* transaction = engine.GetActiveTransaction();
        ASSERT_NE(transaction, nullptr);
        EXPECT_EQ(transaction->m_LaneCount, 4);
        EXPECT_EQ(transaction->m_PartnerHID, -1);
        EXPECT_EQ(transaction->m_ShipHID, -1);
        // Every slot holds a player object from the start, active or not. Other tests rely on this
        // when they use a slot straight away.
        for (int32 i = 0; i < CGameEngine::kPlayerCount; ++i)
            EXPECT_NE(engine.GetPlayer(i), nullptr);
    }
    EXPECT_EQ(g_GameEngine, nullptr);
    EXPECT_EQ(root.FindChild("game"), nullptr);
    // The difference covers construction and destruction together: one reset in all.
    EXPECT_EQ(CBlinkManager::GetInstance()->GetResetCount(), resetsBefore + 1);
}

TEST(GameEngineLifetime, WorksWithoutDispatcherOrMainControl)
{
    CGameEngine engine(nullptr);
    // Three ticks of 100 give the 300 expected below, with neither a dispatcher nor a main control
    // to talk to.
    for (int32 i = 0; i < 3; ++i)
        engine.SimulateTick();
    EXPECT_EQ(engine.GetGameTime(), 300);
    engine.UpdateFrame();
    EXPECT_TRUE(engine.TogglePause());
    EXPECT_FALSE(engine.IsEndGameScreenShown());
}

// --- Players -------------------------------------------------------------------

TEST_F(GameEngineTest, PlayerLookUpsStayInsideTheThirtySlots)
{
    struct SCase
    {
        int32 id;
        bool found;
    };
    // 0 and 29 are the ends of the valid range, -1 and 30 their nearest neighbours outside it.
    const SCase cases[] = {{-1, false}, {0, true}, {29, true}, {30, false}, {1000, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(m_Engine->GetPlayer(c.id) != nullptr, c.found) << c.id;

    // Id 30 was once "accepted" by the current-player look-up; it reads no slot.
    const int32 currentIds[] = {-1, 30, 31};
    for (int32 id : currentIds) {
        // The field takes whatever is assigned, so the range check has to sit in GetCurrentPlayer.
        m_Engine->m_CurPlayerID = id;
        EXPECT_EQ(m_Engine->GetCurrentPlayer(), nullptr) << id;
    }
    m_Engine->m_CurPlayerID = 29;
    EXPECT_EQ(m_Engine->GetCurrentPlayer(), Player(29));
}

TEST_F(GameEngineTest, FindPlayerByValueTakesTheFirstActivePlayerOfTheNation)
{
    // Slot 3 has the right nation but is inactive and must be passed over. Of the active slots 5
    // and 9 the lower one wins; a nation nobody active has gives -1.
    Player(3)->m_NationID = 4;
    Player(5)->m_NationID = 4;
    Player(5)->SetActive(true);
    Player(9)->m_NationID = 4;
    Player(9)->SetActive(true);
    EXPECT_EQ(m_Engine->FindPlayerByValue(4), 5);
    EXPECT_EQ(m_Engine->FindPlayerByValue(2), -1);
    EXPECT_EQ(m_Engine->CountActivePlayers(), 2);
}

TEST_F(GameEngineTest, ProfilePlayerIsFoundOrActivatedInAFreeSlotFromEight)
{
    Player(2)->m_ProfileGUID = 700;
    Player(2)->SetActive(true);
    // Slot 2 is found although it lies below 8: the search for an existing profile covers the low
    // slots too, and the start at 8 applies to free slots alone.
    EXPECT_EQ(m_Engine->GetOrActivateProfilePlayer(700), 2);
    EXPECT_EQ(m_Engine->FindPlayerByProfile(700), 2);

    // Slots 8 to 14 taken: slot 15 is skipped.
    for (int32 i = 8; i < 15; ++i)
        Player(i)->SetActive(true);
    EXPECT_EQ(m_Engine->GetOrActivateProfilePlayer(800), 16);
    EXPECT_TRUE(Player(16)->m_IsPlayerActive);
    EXPECT_EQ(Player(16)->m_ProfileGUID, 800);
    // Asking again returns the slot just filled instead of activating slot 17 for the same
    // profile.
    EXPECT_EQ(m_Engine->GetOrActivateProfilePlayer(800), 16);

    // Now everything from 8 upwards is taken, while slots such as 0 and 1 are still inactive. The
    // -1 shows that low slots are not handed out as a substitute.
    for (int32 i = 8; i < CGameEngine::kPlayerCount; ++i)
        Player(i)->SetActive(true);
    EXPECT_EQ(m_Engine->GetOrActivateProfilePlayer(900), -1);
    EXPECT_EQ(m_Engine->FindPlayerByProfile(12345), -1);
}

// The reputation levels come from the bundled corsair profile (limits 20,
// 40, 60 in reputation units; the values are scaled by 100).
class GameEngineAttitudeTest : public CBundledGameTest
{
};

TEST_F(GameEngineAttitudeTest, AttitudeTable)
{
    CPlayer* human = Player(0);
    human->m_Type = 1;
    human->SetTreatyStatus(1, TREATY_WAR);
    human->SetTreatyStatus(2, TREATY_ALLIANCETREATY);
    human->SetTreatyStatus(3, TREATY_ALLIANCEPACT);
    human->SetTreatyStatus(4, TREATY_TRADEPACT);
    // A computer player facing players: the reputation level decides.
    CPlayer* computer = Player(5);
    // The profile also makes the player a computer player, which the next line makes sure of,
    // since the attitude rules depend on the type.
    computer->SetProfile(30004);
    ASSERT_EQ(computer->m_Type, 2);
    // Written as they stand: a change through the player would let the
    // party's diplomacy lift a level 0 outside war to level 1.
    computer->m_Reputation[6] = 1000;
    computer->m_Reputation[7] = 6000;
    computer->m_Reputation[8] = 2000;
    computer->m_Reputation[10] = 500;
    // Scaled by 100 the limits are 2000, 4000 and 6000. 1000 stays below the first and gives level
    // 0, 2000 gives level 1 and 6000 level 3, so a limit is reached when it is met exactly.
    ASSERT_EQ(computer->GetReputationLevel(6), 0);
    ASSERT_EQ(computer->GetReputationLevel(7), 3);
    ASSERT_EQ(computer->GetReputationLevel(8), 1);
    // An alliance pact beside a level 0: the table expects 1 for this pair, so the reputation must
    // win over the treaty.
    computer->SetTreatyStatus(6, TREATY_ALLIANCEPACT);
    // ... and facing a faction: the treaty decides.
    Player(9)->m_NationID = 2;
    computer->SetTreatyStatus(9, TREATY_WAR);
    // The reverse case: 6000 would mean level 3 and an attitude of 3, yet the war with the faction
    // has to give 1.
    computer->SetReputation(6000, 9);

    struct SCase
    {
        int32 player;
        int32 other;
        int32 expected;
    };
    // 1 goes with war or reputation level 0, 3 with either alliance or level 3. The value 2 is
    // expected for a trade pact, for level 1, for a player facing itself and for ids outside the
    // slots.
    const SCase cases[] = {
        {0, 30, 2}, {0, -1, 2}, {0, 0, 2}, {-1, 1, 2}, {40, 1, 2}, {0, 1, 1}, {0, 2, 3}, {0, 3, 3},
        {0, 4, 2},  {5, 6, 1},  {5, 7, 3}, {5, 8, 2},  {5, 9, 1},  {5, 10, 1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_Engine->GetAttitude(c.player, c.other), c.expected) << c.player << " -> " << c.other;
    EXPECT_EQ(m_Engine->GetPlayerMood(0, 2), 3);
    // Without an AI profile there is no reputation level: neither war nor alliance.
    EXPECT_EQ(Player(3)->GetReputationLevel(4), -1);
    EXPECT_EQ(m_Engine->GetAttitude(3, 4), 2);
}

// The flag is the computer player's own (its module engine's), which
// starts set.
TEST_F(GameEngineTest, AutomaticBuildPhaseEndsOnlyWhenNoComputerPlayerStillBuilds)
{
    // In the tested types 6 and 1, type 6 is the one where the phase waits for computer players.
    m_Engine->m_GameType = 6;
    CKIControlEngine* ai = m_Engine->GetKIControlEngine();
    Player(3)->SetActive(true);
    Player(3)->m_Type = 2;
    // Without a module engine there is no computer player to wait for.
    m_Engine->CheckAutomaticBuildDone();
    EXPECT_EQ(m_MainControl.m_AutomaticBuildEnds, 1);
    // Starting the control creates the computer player with its building flag set, so from here on
    // slot 3 holds the phase.
    ASSERT_TRUE(ai->StartKIControl(3));
    ASSERT_NE(ai->GetComputerPlayer(3), nullptr);
    EXPECT_TRUE(ai->GetComputerPlayer(3)->m_IsAutomaticBuild);
    // Beyond slot 7 or inactive, a builder does not hold the phase.
    Player(9)->SetActive(true);
    Player(9)->m_Type = 2;
    ASSERT_TRUE(ai->StartKIControl(9));
    // Player 3 is still building, so this check must not report an end and the count stays at 1.
    m_Engine->CheckAutomaticBuildDone();
    EXPECT_EQ(m_MainControl.m_AutomaticBuildEnds, 1);
    // Player 9's flag is left set. That the count rises to 2 nevertheless shows that slot 9 is not
    // waited for.
    ai->GetComputerPlayer(3)->m_IsAutomaticBuild = false;
    m_Engine->CheckAutomaticBuildDone();
    EXPECT_EQ(m_MainControl.m_AutomaticBuildEnds, 2);

    // Other game types end it whatever the players do.
    ai->GetComputerPlayer(3)->m_IsAutomaticBuild = true;
    m_Engine->m_GameType = 1;
    m_Engine->CheckAutomaticBuildDone();
    EXPECT_EQ(m_MainControl.m_AutomaticBuildEnds, 3);

    // The script's native that ends the player's automatic build asks again.
    m_Engine->m_GameType = 6;
    CScriptStack stack;
    int32 cell = -1;
    // The flag was set again above, and the test does not call CheckAutomaticBuildDone here. The
    // fourth end therefore comes from the native itself, which clears the flag and then repeats
    // the check.
    ASSERT_TRUE(ai->GetComputerPlayer(3)->CallFunction(nullptr, 0x1607469, stack, 0, &cell));
    EXPECT_FALSE(ai->GetComputerPlayer(3)->m_IsAutomaticBuild);
    EXPECT_EQ(m_MainControl.m_AutomaticBuildEnds, 4);
}

// --- Random draws ----------------------------------------------------------------

TEST_F(GameEngineTest, BothDrawsAdvanceTheirOwnIndexFirstAndWrap)
{
    // Both indices start at 0, but the first draw gives entry 1, because the index moves before
    // the table is read. Entry 0 is the 41 that turns up after the wrap below.
    EXPECT_EQ(m_Engine->GetRandomIndex(), 0);
    EXPECT_EQ(m_Engine->NextRandom(), 18467u);
    EXPECT_EQ(m_Engine->NextRandom(), 6334u);
    EXPECT_EQ(m_Engine->GetAIRandomIndex(), 0);
    EXPECT_EQ(m_Engine->NextAIRandom(), 18467u);
    // The AI draw returned the same first number as the other one, yet this index stays at 2: one
    // table, two separate positions.
    EXPECT_EQ(m_Engine->GetRandomIndex(), 2);

    // The first draw moves from 998 to 999, the last entry; the second wraps to 0 and reads 41.
    m_Engine->SetRandomIndex(998);
    EXPECT_EQ(m_Engine->NextRandom(), 12249u);
    EXPECT_EQ(m_Engine->NextRandom(), 41u);
    EXPECT_EQ(m_Engine->GetRandomIndex(), 0);

    m_Engine->SetAIRandomIndex(999);
    EXPECT_EQ(m_Engine->NextAIRandom(), 41u);
    // A stored index outside the table wraps instead of reading past it.
    m_Engine->SetRandomIndex(-1);
    EXPECT_EQ(m_Engine->GetRandomIndex(), 999);
    // The table has 1000 entries, so 2001 becomes 1, just as -1 became 999 above.
    m_Engine->SetRandomIndex(2001);
    EXPECT_EQ(m_Engine->GetRandomIndex(), 1);
}

TEST_F(GameEngineTest, EveryDrawIsCounted)
{
    // Both kinds of draw feed the same counter, so three draws raise it by 3 from whatever value
    // it had after construction.
    const int32 before = m_Engine->GetCheckSumCounter().GetValue();
    m_Engine->NextRandom();
    m_Engine->NextAIRandom();
    m_Engine->NextRandom();
    EXPECT_EQ(m_Engine->GetCheckSumCounter().GetValue(), before + 3);
}

// --- Simulation step ---------------------------------------------------------------

TEST_F(GameEngineTest, EachStepRunsOncePerTickInOrderAfterTheClockMoved)
{
    CStepRecorder recorder(m_Engine.get());
    m_Engine->SetTickObserver(&recorder);
    m_Engine->SimulateTick();
    m_Engine->SimulateTick();
    // Detached before the recorder goes out of scope, since the engine lives on until TearDown.
    m_Engine->SetTickObserver(nullptr);

    // Two ticks must yield two full rounds of steps. The remainder in the loop starts the expected
    // numbering again at 0 for the second tick.
    ASSERT_EQ(recorder.m_Steps.size(), 2u * CGameEngine::TICKSTEP_COUNT);
    for (size_t i = 0; i < recorder.m_Steps.size(); ++i)
        EXPECT_EQ(recorder.m_Steps[i], static_cast<int32>(i % CGameEngine::TICKSTEP_COUNT));
    // The world step moves the clock; every later step of the tick sees the new time.
    EXPECT_EQ(recorder.m_Times[0], 0);
    // Starts at 1 because step 0 is noted before the clock moves and has already been checked.
    for (int32 step = 1; step < CGameEngine::TICKSTEP_COUNT; ++step)
        EXPECT_EQ(recorder.m_Times[static_cast<size_t>(step)], 100);
    // The first entry of the second tick still shows 100; the world step then moves the clock to
    // 200.
    EXPECT_EQ(recorder.m_Times[CGameEngine::TICKSTEP_COUNT], 100);
    EXPECT_EQ(m_Engine->GetGameTime(), 200);
    EXPECT_EQ(m_Engine->GetWorldManager()->GetTickCounter(), 2);
    EXPECT_EQ(m_Engine->GetKIControlEngine()->GetTickCount(), 2);
    EXPECT_EQ(m_Engine->GetHerdManager()->GetLastTickTime(), 200);
}

TEST_F(GameEngineTest, TimeEventsFireBeforeFrameTimeEventsOfTheSameTick)
{
    CEventManager* events = m_Engine->GetEventManager();
    // Each event posts a game command (type 252) that names it.
    const int32 frameEvent[] = {252, 2, 0x70000001, 0};
    // A record holds the type, the number of values that follow, and those values. The main
    // control receives the values alone, so this one arrives as its id and a 0.
    const int32 timeEvent[] = {252, 2, 0x70000002, 0};
    const int32 lateEvent[] = {252, 2, 0x70000003, 0};
    // The frame time event is added first on purpose: if the order of adding decided, it would
    // also fire first.
    events->AddFrameTimeEvent(frameEvent, 100, 0);
    events->AddTimeEvent(timeEvent, 100, 0);
    // Due at 101, just past the end of the first tick at 100, so it has to wait for the second.
    events->AddTimeEvent(lateEvent, 101, 0);

    m_Engine->SimulateTick();
    ASSERT_EQ(m_MainControl.m_Commands.size(), 2u);
    EXPECT_EQ(m_MainControl.m_Commands[0], (std::vector<int32> {0x70000002, 0}));
    EXPECT_EQ(m_MainControl.m_Commands[1], (std::vector<int32> {0x70000001, 0}));
    m_Engine->SimulateTick();
    ASSERT_EQ(m_MainControl.m_Commands.size(), 3u);
    EXPECT_EQ(m_MainControl.m_Commands[2], (std::vector<int32> {0x70000003, 0}));
}

TEST_F(GameEngineTest, RepeatingEventBehindScheduleCatchesUpInOneRun)
{
    const int32 event[] = {252, 2, 0x70000009, 0};
    // The last argument is the repeat interval. With 0, as in the test above, an event fires once.
    m_Engine->GetEventManager()->AddTimeEvent(event, 0, 40);
    m_Engine->SimulateTick();
    // Due at 0, 40 and 80 by time 100; the next one waits at 120.
    EXPECT_EQ(m_MainControl.m_Commands.size(), 3u);
    // The repeating event is moved to its next time and stays a single entry, however often it
    // fired in the run.
    EXPECT_EQ(m_Engine->GetEventManager()->GetTimeEventCount(), 1u);
}

TEST_F(GameEngineTest, AnEventCommandLongerThanItsMessageIsDropped)
{
    // The two values are the command's id and the number of its arguments. It claims 5 while none
    // follow, so the whole command has to be dropped before anything is read beyond the array.
    const int32 broken[] = {252, 2, 0x70000001, 5};
    m_Engine->DispatchEventMessage(broken);
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
}

TEST_F(GameEngineTest, FrameUpdateNeedsRenderFlagAndActiveFrame)
{
    struct SCase
    {
        bool render;
        bool active;
        bool updates;
    };
    // Either condition missing is enough to stop the update; the last case has both.
    const SCase cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    int32 hover = 10;
    for (const SCase& c : cases) {
        m_MainControl.m_RenderEnabled = c.render;
        m_MainControl.m_FrameActive = c.active;
        m_Engine->m_HoverHID = ++hover;
        // The overlay's update takes a pending refresh request.
        m_Engine->GetCombatInfoOverlay()->RequestRefresh();
        m_Engine->UpdateFrame();
        // A request still pending means the overlay was not updated. The first two cases leave
        // theirs standing, the third must use it up.
        EXPECT_EQ(!m_Engine->GetCombatInfoOverlay()->IsRefreshRequested(), c.updates);
    }
}

// --- Pause ---------------------------------------------------------------------------

TEST_F(GameEngineTest, PauseAndResumeDriveSoundsFlagsAndTheAI)
{
    CKIControlEngine* ai = m_Engine->GetKIControlEngine();
    EXPECT_TRUE(m_Engine->TogglePause());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_BY_PLAYER);
    EXPECT_EQ(ai->GetPauseState(), 3);
    EXPECT_EQ(m_MainControl.m_SoundCalls, (std::vector<std::string> {"pause"}));
    // Pausing raises no flag; the bit 0x1 appears with the resume further down.
    EXPECT_EQ(m_MainControl.m_Flags, 0);

    EXPECT_TRUE(m_Engine->TogglePause());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_EQ(ai->GetPauseState(), 0);
    EXPECT_EQ(m_MainControl.m_SoundCalls, (std::vector<std::string> {"pause", "resume"}));
    EXPECT_EQ(m_MainControl.m_Flags, 0x1);
}

TEST_F(GameEngineTest, NoResumeWhileTheExitOrMainMenuIsVisible)
{
    m_Engine->TogglePause();
    m_MainControl.m_MenuVisible = true;
    // The refused toggle returns false and leaves everything as it was: the state stays paused,
    // and no second sound call joins the first.
    EXPECT_FALSE(m_Engine->TogglePause());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_BY_PLAYER);
    EXPECT_EQ(m_MainControl.m_SoundCalls.size(), 1u);
    m_MainControl.m_MenuVisible = false;
    EXPECT_TRUE(m_Engine->TogglePause());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
}

TEST_F(GameEngineTest, PauseStateTwoIsResumedByTheToggle)
{
    // This pause was not set by the toggle, yet the toggle ends it like its own. The AI is in
    // state 3 in both cases.
    m_Engine->SetPauseState(CGameEngine::PAUSE_OTHER);
    EXPECT_EQ(m_Engine->GetKIControlEngine()->GetPauseState(), 3);
    EXPECT_TRUE(m_Engine->TogglePause());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
}

TEST_F(GameEngineTest, PausedAIEngineSkipsItsTickButTheWorldGoesOn)
{
    // Only the AI is stopped here, the game itself is not paused. Its tick count therefore stays
    // at 0 while the clock still moves to 100.
    m_Engine->GetKIControlEngine()->SetPauseState(1);
    m_Engine->SimulateTick();
    EXPECT_EQ(m_Engine->GetKIControlEngine()->GetTickCount(), 0);
    EXPECT_EQ(m_Engine->GetGameTime(), 100);
}

TEST(KIControlEnginePause, StateFollowsThePauseFlag)
{
    CGameEngine engine(nullptr);
    CKIControlEngine* ai = engine.GetKIControlEngine();
    struct SCase
    {
        int32 from;
        bool paused;
        int32 to;
    };
    // Pausing turns 0 into 3 and 1 into 2, resuming turns them back, and a state already on the
    // right side is kept. An AI that was stopped by itself thus goes 1, 2, 1 and is still stopped
    // after the game resumes.
    const SCase cases[] = {{0, true, 3}, {1, true, 2}, {2, true, 2}, {3, true, 3},
                           {3, false, 0}, {2, false, 1}, {0, false, 0}, {1, false, 1}};
    for (const SCase& c : cases) {
        ai->SetPauseState(c.from);
        // The engine may already be paused from the case before, yet the AI's state still has to
        // change. SetPauseState must therefore pass the flag on even when its own state stays the
        // same.
        engine.SetPauseState(c.paused ? CGameEngine::PAUSE_OTHER : CGameEngine::PAUSE_RUNNING);
        EXPECT_EQ(ai->GetPauseState(), c.to) << c.from << (c.paused ? " paused" : " running");
    }
}

// --- End of game --------------------------------------------------------------------

TEST_F(GameEngineTest, GameEndStatusTransitions)
{
    struct SCase
    {
        int32 from;
        int32 to;
        int32 result;
    };
    // An open game, 0, accepts any of the three results. Lost, 1, and won, 2, give way to nothing
    // but 3, having left, and 3 is final.
    const SCase cases[] = {
        {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {1, 2, 1}, {1, 0, 1}, {2, 1, 1}, {2, 0, 2},
        {1, 3, 3}, {2, 3, 3}, {3, 3, 3}, {3, 1, 3}, {3, 0, 3},
    };
    for (const SCase& c : cases) {
        CPlayer* player = Player(20);
        // Written directly, because SetGameEndStatus would refuse to go back from a finished
        // state. The player is also activated again, as a loss in an earlier case has switched it
        // off.
        player->m_GameEndStatus = c.from;
        player->SetActive(true);
        m_Engine->SetGameEndStatus(20, c.to);
        EXPECT_EQ(player->m_GameEndStatus, c.result) << c.from << " -> " << c.to;
    }
    // Ids on both sides of the valid range must simply be ignored; the test passes if the calls
    // return.
    m_Engine->SetGameEndStatus(30, 1);
    m_Engine->SetGameEndStatus(-1, 1);
}

TEST_F(GameEngineTest, LosingDeactivatesThePlayer)
{
    // A game sets its players up first: they start outside it (status 3).
    m_Engine->ReInitPlayers();
    Player(4)->SetActive(true);
    m_Engine->SetGameEndStatus(4, CGameEngine::GAMEEND_LOST);
    EXPECT_FALSE(Player(4)->m_IsPlayerActive);
}

TEST_F(GameEngineTest, VictoryGoesToAlliesAboveTradePactAndTheOthersLose)
{
    // A game sets its players up first: they start outside it (status 3).
    m_Engine->ReInitPlayers();
    // Ten players, so that two of them lie beyond slot 7 and show where the sharing of the result
    // stops.
    for (int32 i = 0; i < 10; ++i)
        Player(i)->SetActive(true);
    Player(0)->SetTreatyStatus(1, TREATY_ALLIANCETREATY);
    Player(0)->SetTreatyStatus(2, TREATY_TRADEPACT);
    Player(0)->SetTreatyStatus(3, TREATY_ALLIANCEPACT);
    Player(6)->m_GameEndStatus = CGameEngine::GAMEEND_LEFT;

    m_Engine->SetGameEndStatus(0, CGameEngine::GAMEEND_WON);
    // Players 1 and 3 win with player 0 through their alliances. Player 2 loses despite the trade
    // pact, as do 4, 5 and 7 without a treaty. Player 6 had already left and keeps 3, while 8 and
    // 9 are active but remain at 0.
    const int32 expected[] = {2, 2, 1, 2, 1, 1, 3, 1, 0, 0};
    for (int32 i = 0; i < 10; ++i)
        EXPECT_EQ(Player(i)->m_GameEndStatus, expected[i]) << i;
    EXPECT_FALSE(Player(2)->m_IsPlayerActive);
    EXPECT_TRUE(Player(1)->m_IsPlayerActive);
    EXPECT_TRUE(Player(8)->m_IsPlayerActive);
}

TEST_F(GameEngineTest, GameEndOfTheLocalPlayerLeavesTheEndScreenRequest)
{
    // A game sets its players up first: they start outside it (status 3).
    m_Engine->ReInitPlayers();
    m_Engine->m_CurPlayerID = 1;
    // Player 0 is not the local one, so its end must leave the request at -1, its value without a
    // request.
    m_Engine->SetGameEnd(0, CGameEngine::GAMEEND_LOST, 77);
    EXPECT_EQ(m_Engine->m_PendingEndScreen, -1);
    m_Engine->SetGameEnd(1, CGameEngine::GAMEEND_WON, 77);
    EXPECT_EQ(Player(1)->m_GameEndStatus, CGameEngine::GAMEEND_WON);
    // 0 is a real request here, left by the local player's win, and must not be mistaken for none.
    EXPECT_EQ(m_Engine->m_PendingEndScreen, 0);
}

TEST_F(GameEngineTest, EndScreenShownFollowsTheWindow)
{
    EXPECT_FALSE(m_Engine->IsEndGameScreenShown());
    // The answer follows the window currently shown; the engine's own state is not changed between
    // the two checks.
    m_MainControl.m_ShownWindow = "ENDGAME_SCREEN";
    EXPECT_TRUE(m_Engine->IsEndGameScreenShown());
}

// --- Commands --------------------------------------------------------------------------

TEST_F(GameEngineTest, SaveCommandsWriteTheNameAndQueueTheirMessages)
{
    struct SCase
    {
        int32 command;
        int32 followUp;
    };
    const SCase cases[] = {{0x40000005, 0x1000000B}, {0x40000006, 0x1000001E}, {0x40000014, 0x1000003D}};
    for (const SCase& c : cases) {
        m_MainControl.m_Messages.clear();
        // After the command and the count come two plain values and then the name, one character
        // per integer. A count of 5 leaves 3 characters, and the last one lies outside ASCII to
        // show that it arrives unchanged.
        const int32 record[] = {c.command, 5, 7, -1, 'a', 'b', 0x00E4};
        m_Engine->HandleMessage(record, 0);
        EXPECT_TRUE(m_MainControl.m_SaveName == CZQStringW(u"ab\u00e4"));
        ASSERT_EQ(m_MainControl.m_Messages.size(), 2u);
        EXPECT_EQ(m_MainControl.m_Messages[0], (std::vector<int32> {0x10000041, 0}));
        // The follow-up message carries the two plain values on, 7 and -1, and comes second, after
        // the message common to all three commands.
        EXPECT_EQ(m_MainControl.m_Messages[1], (std::vector<int32> {c.followUp, 2, 7, -1}));
    }
}

TEST_F(GameEngineTest, SaveNamesThatCouldLeaveTheSaveFolderAreRefused)
{
    // Path separators, a drive colon, control characters and a name of dots alone must be refused.
    // 0x1002F is there because its lower 16 bits are a slash: the check has to see the full
    // integer before it is narrowed to a character.
    const std::vector<std::vector<int32>> names = {
        {'.', '.', '/', 'x'}, {'a', '\\', 'b'}, {'C', ':', 'x'}, {'a', '/', 'b'},
        {'a', 0x0A, 'b'},     {'.', '.'},       {'a', 0x7F},      {'a', 0x1002F},
        {'a', -1},
    };
    for (const std::vector<int32>& name : names) {
        // The count includes the two values in front of the name, so the four characters of the
        // first name give 6.
        std::vector<int32> record = {0x40000005, static_cast<int32>(name.size()) + 2, -1, -1};
        record.insert(record.end(), name.begin(), name.end());
        m_Engine->HandleMessage(record.data(), 1);
    }
    // Refusal has to come before any effect: no name is set and no message is queued.
    EXPECT_EQ(m_MainControl.m_SaveNameCount, 0);
    EXPECT_TRUE(m_MainControl.m_Messages.empty());

    // A dot on its own is fine.
    const int32 ok[] = {0x40000005, 5, -1, -1, 'a', '.', 'b'};
    // Sent with the same second argument as the refused names, so the different outcome is due to
    // the name alone.
    m_Engine->HandleMessage(ok, 1);
    EXPECT_EQ(m_MainControl.m_SaveNameCount, 1);
}

TEST_F(GameEngineTest, ShortSaveCommandIsIgnored)
{
    // With a count of 1 the second plain value is missing, so the handler must check the count
    // before it reads the values or works out a name length.
    const int32 record[] = {0x40000005, 1, -1};
    m_Engine->HandleMessage(record, 0);
    EXPECT_TRUE(m_MainControl.m_Messages.empty());
}

TEST_F(GameEngineTest, GameSpeedCommandClampsTheLevel)
{
    struct SCase
    {
        int32 level;
        int32 expected;
    };
    // The valid levels run from 0 to 19: -3 is raised to 0 and 25 lowered to 19. The main control
    // has to receive the clamped level, not the one sent.
    const SCase cases[] = {{5, 5}, {-3, 0}, {19, 19}, {25, 19}};
    for (const SCase& c : cases) {
        const int32 record[] = {0x40000007, 1, c.level};
        m_Engine->HandleMessage(record, 0);
        EXPECT_EQ(m_Engine->m_GameSpeedLevel, c.expected);
        EXPECT_EQ(m_MainControl.m_StoredSpeed, c.expected);
    }
}

TEST_F(GameEngineTest, OtherEngineCommandsChangeNothing)
{
    // These ids lie in the same range as the save and speed commands but must have no effect on
    // messages, save name or pause.
    const int32 ids[] = {0x40000001, 0x40000004, 0x40000010, 0x4000001C};
    for (int32 id : ids) {
        const int32 record[] = {id, 2, 1, 2};
        m_Engine->HandleMessage(record, 0);
    }
    EXPECT_TRUE(m_MainControl.m_Messages.empty());
    EXPECT_EQ(m_MainControl.m_SaveNameCount, 0);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
}

TEST_F(GameEngineTest, ConsolePauseCommandTogglesThePause)
{
    m_Root.Enqueue("game/TOGGLEPAUSE");
    // An empty reply means the command was carried out. The method name is written in capitals
    // because it is matched regardless of case.
    EXPECT_TRUE(m_Root.ProcessQueue().IsEmpty());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_BY_PLAYER);
    m_Root.Enqueue("game/ki/togglepause");
    // The ki node exists but has no such method, so the dispatcher's German error text comes back;
    // it is compared word for word.
    EXPECT_TRUE(m_Root.ProcessQueue() == "Methode nicht vorhanden");
}

TEST_F(GameEngineTest, ConsolePauseIsRefusedInANetworkGame)
{
    // Two human slots are enough for the game to count as a network game, where one side must not
    // stop it for the other.
    m_MainControl.m_HumanSlots = 2;
    m_Root.Enqueue("game/togglepause");
    m_Root.ProcessQueue();
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_TRUE(m_MainControl.m_SoundCalls.empty());
}

TEST(GameEngineConsole, GameNodeIsGoneAfterTheGame)
{
    CTestRootDispatcher root;
    {
        // The engine lives for this block alone. Its node must leave the root with it, or the
        // command below would reach an object that no longer exists.
        CGameEngine engine(&root);
    }
    root.Enqueue("game/togglepause");
    EXPECT_TRUE(root.ProcessQueue() == "Methode nicht vorhanden");
}

// --- Seasonal world flag -------------------------------------------------------------

namespace
{
// Kept outside the test because PinnedDate is a plain function and has no other way to reach the
// date a test chooses.
Platform::SLocalTime s_PinnedDate;
bool PinnedDate(Platform::SLocalTime& out)
{
    out = s_PinnedDate;
    return true;
}

// Time stands still unless a test adds to m_Now or Sleep is called, which returns at once after
// moving it. The performance counter is reported as unavailable, leaving the millisecond count as
// the source of time.
class CFakeClock : public Platform::IClock
{
public:
    DWORD GetTickCount() override { return m_Now; }
    bool QueryPerformanceCounter(int64*) override { return false; }
    bool QueryPerformanceFrequency(int64*) override { return false; }
    void Sleep(DWORD ms) override { m_Now += ms; }
    DWORD m_Now = 5000;
};
} // namespace

TEST(GameEngineSeasonalFlag, SetFrom24To30DecemberAtMostOnceASecond)
{
    CFakeClock clock;
    // Installed before the engine is built, so the engine sees the fake time from its first
    // reading. It also ends before the clock it points to.
    Platform::CScopedClock scopedClock(&clock);
    Platform::SetLocalTimeSource(&PinnedDate);
    CGameEngine engine(nullptr);
    CWorldManager* world = engine.GetWorldManager();

    struct SCase
    {
        int32 month;
        int32 day;
        bool on;
    };
    // 24 and 30 are the first and last days that count, 23 and 31 their neighbours. 25 January
    // shows that the month is checked as well.
    const SCase cases[] = {{12, 23, false}, {12, 24, true}, {12, 30, true}, {12, 31, false}, {1, 25, false}};
    for (const SCase& c : cases) {
        s_PinnedDate.m_Month = c.month;
        s_PinnedDate.m_Day = c.day;
        // Forced, because the clock does not move between the cases and the one-second limit would
        // otherwise block the later readings.
        engine.UpdateSeasonalFlag(true);
        EXPECT_EQ((world->GetWorldFlags() & 0x80) != 0, c.on) << c.month << "/" << c.day;
    }

    // Unforced, the date is read again only after a second of real time.
    s_PinnedDate.m_Month = 12;
    s_PinnedDate.m_Day = 25;
    // The last reading was at 5000 and left the flag off. At 5999 the new date must not be noticed
    // yet; one millisecond later, at 6000, the full second has passed.
    clock.m_Now += 999;
    engine.UpdateSeasonalFlag(false);
    EXPECT_EQ(world->GetWorldFlags() & 0x80, 0);
    clock.m_Now += 1;
    engine.UpdateSeasonalFlag(false);
    EXPECT_EQ(world->GetWorldFlags() & 0x80, 0x80);
    // Undone by hand, since no guard object does it. A fatal assertion added above this line could
    // return early and leave the pinned date in force for later tests.
    Platform::SetLocalTimeSource(nullptr);
}
