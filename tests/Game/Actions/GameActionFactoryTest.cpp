// The game action factory on its own: ids, lifetimes, holders, abort
// listeners and the saved form (with a golden text), and the pure rules of
// the action kinds (explosion damage, boarding pull and ropes, the boarding
// outcome, the expedition's exit point).

#include "Game/Actions/GameActionBoardingShip.h"
#include "Game/Actions/GameActionExpedition.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionShipExplosion.h"
#include "Game/Actions/GameActionSimple.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace
{

// An action whose Start answers a set result, which may tick and end itself.
class CTestAction : public CGameActionBase {
public:
    // The log is borrowed and may be null. Several actions can share one, so the order of its
    // entries shows the order in which the factory ticked them.
    CTestAction(int32 result, bool ticked, std::vector<int32>* log = nullptr)
        : m_Result(result), m_Ticked(ticked), m_Log(log)
    {
    }
    int32 Start(int32, int32) override { return m_Result; }
    bool Stop() override
    {
        ++m_Stops;
        if (m_StopCounter)
            ++*m_StopCounter;
        return true;
    }
    bool NeedsUpdate() const override { return m_Ticked; }
    // The id is logged before the action marks itself, so the tick in which it ends still shows up
    // in the log.
    void Update() override
    {
        if (m_Log)
            m_Log->push_back(GetActionID());
        // Called from inside the factory's own update pass, so the mark has to be a deferred one:
        // the object must outlive this call.
        if (m_EndItself)
            GetGameActionFactory().MarkForRemoval(GetActionID());
    }
    int32 GetActionType() const override { return m_Type; }
    void OnAbortEvent(int32 hid, int32 code) override { m_Aborts.push_back({hid, code}); }

    int32 m_Result;
    bool m_Ticked;
    std::vector<int32>* m_Log;
    bool m_EndItself = false;
    int32 m_Type = GAMEACTION_INGRATIATE;
    int32 m_Stops = 0;
    // Counts the stops where the test can still read them once the action is deleted.
    int32* m_StopCounter = nullptr;
    std::vector<std::pair<int32, int32>> m_Aborts;
};

class GameActionFactoryTest : public ::testing::Test {
protected:
    // The factory is shared by all tests in the process. Clearing it here keeps the actions one
    // test leaves registered out of the next.
    void TearDown() override { Factory().Clear(); }
    static CGameActionFactory& Factory() { return GetGameActionFactory(); }
    // Registered under the next id.
    CTestAction* Add(int32 result = GAMEACTIONRESULT_RUNNING, bool ticked = false, std::vector<int32>* log = nullptr)
    {
        // Ownership passes to the factory at RegisterAction. The returned pointer is borrowed and
        // dangles once a marked action has been removed.
        auto* action = new CTestAction(result, ticked, log);
        // The id has to be set before the registration, which gets nothing but the action and so
        // can learn its id from nowhere else.
        action->SetActionID(Factory().NextActionID());
        Factory().RegisterAction(action);
        return action;
    }
};

std::string Golden()
{
    // Opened in binary mode so that line endings reach the comparison byte for byte.
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/../tests/Game/Actions/GameActionFactoryGolden.xml",
                       std::ios::binary);
    // An EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns a string. A missing file therefore yields an empty text.
    EXPECT_TRUE(file.good());
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string Save()
{
    CTestMemoryFile file;
    {
        // The inner scope destroys the archive before the text is taken, so anything it still
        // writes on closing is included.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("m_GameActionFactory");
        EXPECT_TRUE(GetGameActionFactory().Serialize(archive));
        archive.EndElement("m_GameActionFactory");
    }
    return file.Text();
}

bool Load(const std::string& text)
{
    // Declared before the archive, so it is destroyed after it and the archive's pointer stays
    // valid throughout.
    CTestMemoryFile file(text);
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement("m_GameActionFactory"))
        return false;
    // The result is kept rather than returned at once, so that the element is closed after a
    // failed read too.
    const bool ok = GetGameActionFactory().Serialize(archive);
    archive.EndElement("m_GameActionFactory");
    return ok;
}

} // namespace

TEST_F(GameActionFactoryTest, IdsStartAtTheCounterSkipActiveOnesAndWrapToOne)
{
    struct SCase {
        int32 m_Counter;
        std::vector<int32> m_Active;
        int32 m_Expected;
    };
    // The counter itself is tried first: 5 with 1 and 2 active gives 5, while 2 is taken and moves
    // on to 3. The largest int32 wraps to 1 instead of overflowing, and the search goes on from
    // there: with 1 and 2 active as well, it ends at 3. A counter of 0 gives 1, so 0 is not handed
    // out.
    const SCase cases[] = {
        {1, {}, 1},
        {2, {1, 2}, 3},
        {5, {1, 2}, 5},
        {2147483647, {2147483647}, 1},
        {2147483647, {2147483647, 1, 2}, 3},
        {0, {}, 1},
    };
    for (const SCase& c : cases) {
        Factory().Clear();
        for (const int32 id : c.m_Active) {
            auto* action = new CTestAction(GAMEACTIONRESULT_RUNNING, false);
            action->SetActionID(id);
            Factory().RegisterAction(action);
        }
        // Set after the registrations, so that the search starts from the row's value whatever
        // happened before.
        Factory().SetActionIDCounter(c.m_Counter);
        EXPECT_EQ(Factory().NextActionID(), c.m_Expected) << c.m_Counter;
        // Since the search begins at the counter itself, an id that is not registered before the
        // next call would be handed out again.
        EXPECT_EQ(Factory().GetActionIDCounter(), c.m_Expected) << "the counter holds the id handed out";
    }
}

TEST_F(GameActionFactoryTest, AnActionDoneAtOnceWithoutDurationIsDeletedAndNeverSaved)
{
    // Held as a base pointer because StartAction takes the caller's variable by reference and sets
    // it to null when it deletes the action.
    CGameActionBase* slot = new CTestAction(GAMEACTIONRESULT_DONE, false);
    EXPECT_EQ(Factory().StartAction(slot, 1, 2), GAMEACTIONRESULT_DONE);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(Factory().GetActiveActions().empty());
    EXPECT_EQ(Save().find("actionType"), std::string::npos);
    CGameActionBase* failed = new CTestAction(GAMEACTIONRESULT_FAILED, false);
    EXPECT_EQ(Factory().StartAction(failed, 1, 2), GAMEACTIONRESULT_FAILED);
    EXPECT_EQ(failed, nullptr);
    // A null action is answered as a failed start instead of being dereferenced.
    CGameActionBase* empty = nullptr;
    EXPECT_EQ(Factory().StartAction(empty, 1, 2), GAMEACTIONRESULT_FAILED);
    // A running one stays, with the id given before its start.
    CGameActionBase* running = new CTestAction(GAMEACTIONRESULT_RUNNING, true);
    EXPECT_EQ(Factory().StartAction(running, 1, 2), GAMEACTIONRESULT_RUNNING);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(Factory().FindAction(running->GetActionID()), running);
}

TEST_F(GameActionFactoryTest, AnActionEndingItselfStaysUntilTheNextTickAndGoesBeforeAnyUpdate)
{
    std::vector<int32> log;
    CTestAction* first = Add(GAMEACTIONRESULT_RUNNING, true, &log);
    CTestAction* second = Add(GAMEACTIONRESULT_RUNNING, true, &log);
    // Copied now, because the second Update deletes the object and its id could not be read from
    // it afterwards.
    const int32 firstID = first->GetActionID();
    int32 firstStops = 0;
    first->m_StopCounter = &firstStops;
    first->m_EndItself = true;
    // Removals run at the start of a tick, so the mark set during this one waits: both actions are
    // logged and the first is still found.
    Factory().Update();
    EXPECT_EQ(log, (std::vector<int32>{firstID, second->GetActionID()})) << "ascending ids";
    EXPECT_NE(Factory().FindAction(firstID), nullptr) << "still present after marking itself";
    EXPECT_EQ(Factory().GetRemoveList(), (std::vector<int32>{firstID}));
    log.clear();
    // This tick first deletes the marked action and then updates the rest, which leaves one entry
    // in the log.
    Factory().Update();
    EXPECT_EQ(Factory().FindAction(firstID), nullptr);
    EXPECT_EQ(log, (std::vector<int32>{second->GetActionID()})) << "deleted before the updates";
    EXPECT_EQ(firstStops, 0) << "no Stop for an action that ended itself";
}

TEST_F(GameActionFactoryTest, EndActionStopsThenRemovesAndIgnoresUnknownIds)
{
    CTestAction* action = Add();
    const int32 id = action->GetActionID();
    Factory().BindToHandle(id, 500);
    // No action has this id, so the call must change nothing; the single stop counted below comes
    // from the next line.
    Factory().EndAction(id + 7);
    Factory().EndAction(id);
    // The object can still be read here, because EndAction stops and unbinds it but leaves the
    // deletion to the Update below. Moved behind that Update, this line would read freed memory.
    EXPECT_EQ(action->m_Stops, 1);
    EXPECT_TRUE(Factory().GetHandleToActions().empty()) << "an emptied holder set goes with its key";
    // The two maps mirror each other, id to holder and holder to ids, so an unbind has to clean
    // both.
    EXPECT_TRUE(Factory().GetActionToHandle().empty());
    Factory().Update();
    EXPECT_TRUE(Factory().GetActiveActions().empty());
}

TEST_F(GameActionFactoryTest, AbortEventsReachTheListenersAndPurgeStaleOnes)
{
    CTestAction* listening = Add();
    CTestAction* gone = Add();
    // Needed after the action is deleted, when its id can no longer be asked for.
    const int32 goneID = gone->GetActionID();
    Factory().AddAbortListener(700, listening->GetActionID());
    Factory().AddAbortListener(700, goneID);
    Factory().AddAbortListener(701, listening->GetActionID());
    // The gone action is deleted, but a listener entry for it is put back
    // by hand, as a stale one of an older state would be.
    Factory().MarkForRemoval(goneID);
    Factory().Update();
    Factory().AddAbortListener(700, goneID);
    // Guards the setup: without two entries here, the count of 1 after the notification would
    // prove nothing about the purge.
    ASSERT_EQ(Factory().GetAbortListeners().count(700), 2u);
    Factory().NotifyAbortEvent(700, 9);
    // One event arrives although the action listens to 700 and 701, so entries under other handles
    // are left out.
    EXPECT_EQ(listening->m_Aborts, (std::vector<std::pair<int32, int32>>{{700, 9}}));
    EXPECT_EQ(Factory().GetAbortListeners().count(700), 1u) << "the stale entry is purged";
    EXPECT_EQ(Factory().GetAbortListeners().count(701), 1u);
    // The remove list empties at the end of the notification.
    Factory().MarkForRemoval(listening->GetActionID());
    // Nobody listens to 123. The pending removal is carried out all the same, and it takes the
    // action's entries under 700 and 701 with it.
    Factory().NotifyAbortEvent(123, 3);
    EXPECT_TRUE(Factory().GetActiveActions().empty());
    EXPECT_TRUE(Factory().GetAbortListeners().empty());
}

TEST_F(GameActionFactoryTest, FindsTheActionsOfAHolderByTypeAndByItem)
{
    CTestAction* smoke = Add();
    smoke->m_Type = GAMEACTION_SHROUDOFSMOKE;
    // The item comes first and the slot second here, while the lookups below take the slot before
    // the item.
    smoke->m_ItemInfo = {20012, 1};
    CTestAction* boarding = Add();
    boarding->m_Type = GAMEACTION_BOARDINGSHIP;
    boarding->m_ItemInfo = {20010, 0};
    // Same type as the boarding but under another holder, so a search by type that ignored the
    // holder could return the wrong one.
    CTestAction* elsewhere = Add();
    elsewhere->m_Type = GAMEACTION_BOARDINGSHIP;
    Factory().BindToHandle(smoke->GetActionID(), 42);
    Factory().BindToHandle(boarding->GetActionID(), 42);
    Factory().BindToHandle(elsewhere->GetActionID(), 43);
    EXPECT_EQ(Factory().FindActionOfType(42, GAMEACTION_BOARDINGSHIP), boarding);
    EXPECT_EQ(Factory().FindActionOfType(42, GAMEACTION_EXPEDITION), nullptr);
    // A holder with no bound actions gives null, just like a known holder without the type.
    EXPECT_EQ(Factory().FindActionOfType(44, GAMEACTION_BOARDINGSHIP), nullptr);
    EXPECT_EQ(Factory().FindActionByItem(42, 1, 20012), smoke);
    EXPECT_EQ(Factory().FindActionByItem(42, 0, 20012), nullptr) << "slot and item both count";
    EXPECT_EQ(Factory().GetItemActionType(42, 0, 20010, nullptr), GAMEACTION_BOARDINGSHIP);
    // The item matches but slot 3 does not, and -1 stands for no action, since 0 is a valid type.
    EXPECT_EQ(Factory().GetItemActionType(42, 3, 20010, nullptr), -1);
    EXPECT_FALSE(Factory().StopActionByItem(42, 3, 20010));
    EXPECT_TRUE(Factory().StopActionByItem(42, 1, 20012));
    // Still readable, as no Update has run since the stop.
    EXPECT_EQ(smoke->m_Stops, 1);
    EXPECT_EQ(Factory().FindActionByItem(42, 1, 20012), nullptr) << "unbound at once";
}

TEST_F(GameActionFactoryTest, ActionsAboveSeventeenAreNotMade)
{
    for (int32 type = 0; type <= GAMEACTION_LAST; ++type) {
        // CreateAction does not register what it makes, so the caller owns it and the unique_ptr
        // frees it after each round.
        std::unique_ptr<CGameActionBase> action(Factory().CreateAction(77, type));
        ASSERT_NE(action, nullptr) << type;
        EXPECT_EQ(action->GetActionType(), type);
        EXPECT_EQ(action->m_FeatureGUID, 77);
        // These four types are the ticked ones. A change to which kinds need updates has to be
        // made in this list too.
        EXPECT_EQ(action->NeedsUpdate(), type == 2 || type == 8 || type == 9 || type == 12) << type;
    }
    // One past the last type and one below the first: both ends of the range answer null.
    EXPECT_EQ(Factory().CreateAction(77, 18), nullptr);
    EXPECT_EQ(Factory().CreateAction(77, -1), nullptr);
}

// A boarding fight in state 2, an expedition away and a forced treaty, with
// their holders and the boarding's listener.
TEST_F(GameActionFactoryTest, TheSavedFormMatchesItsGoldenTextAndReadsBackAlike)
{
    auto* boarding = new CGameActionBoardingShip();
    boarding->m_FeatureGUID = 20010;
    boarding->SetActionID(3);
    boarding->m_ItemInfo = {20010, 0};
    boarding->m_ShipHID = 101;
    boarding->m_TargetHID = 202;
    boarding->m_BoardingState = CGameActionBoardingShip::STATE_FIGHT;
    // Positions are fixed point with 4096 to the unit, so this is x 10 and z 20.
    boarding->m_LastTargetPosition = CFixedVector3(40960, 0, 81920);
    boarding->m_GoalAdaptionTickCounter = 0;
    boarding->m_TargetShipEngaged = true;
    boarding->m_AttackerStartHitpoints = boarding->m_AttackerBoardingStartHitpoints = 100;
    boarding->m_AttackerBoardingHitpoints = 180;
    boarding->m_AttackerAttackSpeed = boarding->m_TargetAttackSpeed = 3000;
    boarding->m_AttackerDamage = boarding->m_TargetDamage = 30;
    boarding->m_AttackerReloadTime = 1200;
    boarding->m_TargetStartHitpoints = boarding->m_TargetBoardingStartHitpoints = 90;
    boarding->m_TargetBoardingHitpoints = 60;
    boarding->m_BoardStartTime = 5400;
    boarding->m_RopeStartTime = 5000;
    boarding->m_ParticleEffectID = 4;
    auto* expedition = new CGameActionExpedition();
    expedition->m_FeatureGUID = 20011;
    expedition->SetActionID(5);
    expedition->m_ItemInfo = {20011, 1};
    expedition->m_ShipHID = 303;
    expedition->m_ExpeditionEndTime = 64000;
    expedition->m_ExpeditionState = CGameActionExpedition::STATE_AWAY;
    auto* treaty = new CGameActionSimple(GAMEACTION_FORCETREATY);
    treaty->m_FeatureGUID = 20016;
    treaty->SetActionID(6);
    treaty->m_ItemInfo = {20016, 0};
    treaty->m_PlayerID = 1;
    treaty->m_HID = 303;
    treaty->m_LastTreaty = 1;
    // Matches the highest id in use. The ids here are set by hand, so the counter has to be
    // brought in line by hand as well.
    Factory().SetActionIDCounter(6);
    // The list type is spelled out because three different pointer types in plain braces give no
    // common element type to deduce.
    for (CGameActionBase* action : std::initializer_list<CGameActionBase*> {boarding, expedition, treaty})
        Factory().RegisterAction(action);
    Factory().BindToHandle(3, 101);
    Factory().BindToHandle(5, 303);
    // The second action on holder 303, so that the saved form contains a set with more than one
    // id.
    Factory().BindToHandle(6, 303);
    Factory().AddAbortListener(101, 3);
    const std::string text = Save();
    EXPECT_EQ(text, Golden());

    // Read while the three originals are still registered, so the read has to replace the
    // factory's contents. The pointers made above are not used from here on.
    ASSERT_TRUE(Load(Golden()));
    EXPECT_EQ(Factory().GetActionIDCounter(), 6);
    ASSERT_EQ(Factory().GetActiveActions().size(), 3u);
    // The casts show that the saved type number brings back the concrete class, not just some
    // action with the right id.
    const auto* board = dynamic_cast<const CGameActionBoardingShip*>(Factory().FindAction(3));
    const auto* away = dynamic_cast<const CGameActionExpedition*>(Factory().FindAction(5));
    const auto* forced = dynamic_cast<const CGameActionSimple*>(Factory().FindAction(6));
    ASSERT_TRUE(board && away && forced);
    EXPECT_EQ(board->m_FeatureGUID, 20010);
    EXPECT_EQ(board->m_ItemInfo, (CGameActionItemInfo {20010, 0}));
    // Compared with the plain number rather than the enumerator, as the number is what the saved
    // form holds; renumbering the states would break old texts.
    EXPECT_EQ(board->m_BoardingState, 2);
    EXPECT_EQ(board->m_TargetBoardingHitpoints, 60);
    EXPECT_EQ(board->m_LastTargetPosition.m_z, 81920);
    // Not set above, so this is the default distance of 6 units, which must come through the round
    // trip unchanged.
    EXPECT_EQ(board->m_BoardingDistance, 6 * 4096);
    EXPECT_EQ(away->m_ExpeditionEndTime, 64000);
    EXPECT_EQ(away->m_ExpeditionState, 2);
    EXPECT_EQ(forced->GetActionType(), GAMEACTION_FORCETREATY);
    EXPECT_EQ(forced->m_LastTreaty, 1);
    EXPECT_EQ(forced->m_ConstructedHID, -1) << "not written when -1, read as -1";
    EXPECT_EQ(Factory().GetActionToHandle(), (std::map<int32, int32> {{3, 101}, {5, 303}, {6, 303}}));
    EXPECT_EQ(Factory().GetHandleToActions().at(303), (std::set<int32> {5, 6}));
    EXPECT_EQ(Factory().GetAbortListeners().count(101), 1u);
    // Saving what was just read gives the same text, so the read loses nothing that the write puts
    // out.
    EXPECT_EQ(Save(), text);
}

TEST_F(GameActionFactoryTest, AnUnknownSavedActionTypeFailsTheRead)
{
    // 18 is one past the last known type. The read must report failure and leave no half-made
    // action registered under id 2.
    const std::string text = "<m_GameActionFactory><m_ActionIDCounter>2</m_ActionIDCounter>"
                             "<m_ActiveGameActions><k>2</k><v><hasValue>1</hasValue><actionType>18</actionType>"
                             "</v></m_ActiveGameActions></m_GameActionFactory>";
    EXPECT_FALSE(Load(text));
    EXPECT_TRUE(Factory().GetActiveActions().empty());
}

TEST(GameActionRulesTest, ExplosionDamageFallsLinearlyOverBothRadii)
{
    constexpr int64 kUnit = 4096;
    struct SCase {
        int64 m_Inner;
        int64 m_Distance;
        int32 m_Expected;
    };
    // 400 at the centre, 50 % (200) at the inner radius 4, 10 % (40) at the outer radius 10.
    const SCase cases[] = {
        {4 * kUnit, 0, 400},
        {4 * kUnit, 2 * kUnit, 300},
        {4 * kUnit, 4 * kUnit, 200},
        {4 * kUnit, 7 * kUnit, 120},
        {4 * kUnit, 10 * kUnit, 40},
        // An inner radius of 0: the centre takes the full damage.
        {0, 0, 400},
        {0, 5 * kUnit, 120},
    };
    // Radii, distance and percentages are all passed in the 4096 fixed point form; the damage is a
    // plain integer.
    for (const SCase& c : cases)
        EXPECT_EQ(CGameActionShipExplosion::DamageAt(400, c.m_Inner, 10 * kUnit, 50 * kUnit, 10 * kUnit, c.m_Distance),
                  c.m_Expected)
            << c.m_Inner << " " << c.m_Distance;
}

TEST(GameActionRulesTest, ThePullStepsHalfTheGapCloseToTheBandElseAFixedStep)
{
    // The band lies at 8192, which is 2 units. A gap of 150 gives 75, and 199 on the near side
    // gives 99 by integer division. From a gap of 200 on the step is 100, so the two rules meet
    // without a jump; 2048 is 6144 away and still steps 100. The result is a size without
    // direction.
    EXPECT_EQ(CGameActionBoardingShip::PullStep(8192 + 150), 75);
    EXPECT_EQ(CGameActionBoardingShip::PullStep(8192 - 199), 99);
    EXPECT_EQ(CGameActionBoardingShip::PullStep(8192 + 200), 100);
    EXPECT_EQ(CGameActionBoardingShip::PullStep(2048), 100);
    // The flight time of the ropes: (distance / speed) x 1000 >> 12, 3.0 for a speed of 0.
    EXPECT_EQ(CGameActionBoardingShip::FlightTime(6 * 4096, 3 * 4096), 2000);
    // The replacement speed avoids a division by zero and gives the same 2000 as the line above.
    EXPECT_EQ(CGameActionBoardingShip::FlightTime(6 * 4096, 0), 2000);
    EXPECT_EQ(CGameActionBoardingShip::FlightTime(3 * 4096, 2 * 4096), 1500);
}

TEST(GameActionRulesTest, TheBoardingOutcomeForTheTwoSidesAndOutsiders)
{
    struct SCase {
        int32 m_AttackerHitpoints;
        int32 m_TargetHitpoints;
        int32 m_AttackerDamage;
        int32 m_TargetDamage;
        int32 m_AttackerSpeed;
        int32 m_TargetSpeed;
        int32 m_ForAttacker;
        int32 m_ForTarget;
    };
    // How long a side lasts comes from its own hitpoints and the other side's damage and attack
    // speed: 1000 / 30 x 3000 ms is 100 s, 100 hitpoints last 10 s, and 110 last 11 s, close
    // enough to count as even. A winner is told 24, a loser 25, and both are told 23 when even.
    // The missing speed rows are not symmetric: without the attacker's both get 24, without the
    // target's the attacker wins.
    const SCase cases[] = {
        // 100 s against 10 s: the attacker wins.
        {1000, 100, 30, 30, 3000, 3000, 24, 25},
        // 10 s against 100 s: the target wins.
        {100, 1000, 30, 30, 3000, 3000, 25, 24},
        // Within 5 s of each other: even.
        {100, 110, 30, 30, 3000, 3000, 23, 23},
        // No attack speed on a side (24 for both, as the rule is given).
        {100, 100, 30, 30, 0, 3000, 24, 24},
        {100, 100, 30, 30, 3000, 0, 24, 25},
        // A side without damage never beats the other (no division by zero).
        {100, 100, 0, 30, 3000, 3000, 25, 24},
        {100, 100, 30, 0, 3000, 3000, 24, 25},
    };
    for (const SCase& c : cases) {
        // A bare action on the stack, not registered anywhere: the outcome is worked out from the
        // six fields set here.
        CGameActionBoardingShip action;
        action.m_AttackerBoardingHitpoints = c.m_AttackerHitpoints;
        action.m_TargetBoardingHitpoints = c.m_TargetHitpoints;
        action.m_AttackerDamage = c.m_AttackerDamage;
        action.m_TargetDamage = c.m_TargetDamage;
        action.m_AttackerAttackSpeed = c.m_AttackerSpeed;
        action.m_TargetAttackSpeed = c.m_TargetSpeed;
        EXPECT_EQ(CGameActionBoardingShip::GetBoardingOutcome(action, true, false), c.m_ForAttacker)
            << c.m_AttackerHitpoints << " " << c.m_AttackerDamage << " " << c.m_AttackerSpeed;
        EXPECT_EQ(CGameActionBoardingShip::GetBoardingOutcome(action, false, true), c.m_ForTarget)
            << c.m_AttackerHitpoints << " " << c.m_TargetDamage << " " << c.m_TargetSpeed;
        // Someone on neither side gets 6 in each row, whoever wins.
        EXPECT_EQ(CGameActionBoardingShip::GetBoardingOutcome(action, false, false), 6);
    }
}

TEST(GameActionRulesTest, TheExitPointIsTheNearestPointOfTheBorder)
{
    constexpr int64 kSize = 128 * 4096;
    struct SCase {
        CFixedVector2 m_From;
        CFixedVector2 m_Expected;
    };
    // The smallest of the four distances decides: from (10, 60) they are 10, 118, 60 and 68 units,
    // so the point moves to x 0 and keeps its z. The last row starts outside on both axes, at (-1,
    // 200), and ends in the corner (0, 128).
    const SCase cases[] = {
        {{10 * 4096, 60 * 4096}, {0, 60 * 4096}},
        {{120 * 4096, 60 * 4096}, {kSize, 60 * 4096}},
        {{60 * 4096, 5 * 4096}, {60 * 4096, 0}},
        {{60 * 4096, 125 * 4096}, {60 * 4096, kSize}},
        {{-4096, 200 * 4096}, {0, kSize}},
    };
    for (const SCase& c : cases) {
        const CFixedVector2 exit = CGameActionExpedition::NearestBorderPoint(c.m_From, kSize, kSize);
        EXPECT_EQ(exit.m_x, c.m_Expected.m_x);
        EXPECT_EQ(exit.m_z, c.m_Expected.m_z);
    }
}
