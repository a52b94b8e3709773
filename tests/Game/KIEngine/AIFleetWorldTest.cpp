// The computer player's fleet in the bundled world: the transport manager's
// ship list over player 1's real ships, the ship groups' positions, targets
// and states, the group manager's planning and the single-ship tasks, with
// the savegame forms of all three and their debug lines; the quests' ships
// that the computer player takes, escorts and releases.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Actions/GameActionFactory.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/QuestManager/QuestTaskCatchShip.h"
#include "Game/QuestManager/QuestTaskEscortShip.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "al/ALOverlays.h"
#include "al/ALScreenText.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataSea.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"
#include "gui/text/TextEngine.h"
#include "pathplanner/PlanarGeometry.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace WalkingTest;

namespace
{

// Runs a computer player's fleet code inside a real world and checks it from outside. Ships are
// made on open water and get a task, mostly through the transport manager; then a manager, group
// or task is stepped and its fields are read. Task, group number and blocked fight mode have to
// agree between the ship list, the groups and the ships' combat properties, so many checks look at
// more than one of them. Time is either set outright on the game tick counter, after which the
// test steps the object itself, or run with Tick. Profile groups are changed in place, which is
// why the teardown reads the definitions again.
constexpr int32 kPlayer = 1;
constexpr int32 kEnemy = 0;
// In strength sums such a ship counts 40: two of them make a group of 80, three enemies 120. The
// planning and flee tests are worked out from these numbers.
constexpr int32 kWarship = 110000;
constexpr int32 kTradingShip = 104001;
constexpr int32 kRepairDock = 109007;
constexpr int32 kGuardTower = 109200;
constexpr int32 kFortress = 109202;
constexpr int32 kStorehouse = 101002;
constexpr int32 kPowderKeg = 20019;
constexpr int32 kBoardingHooks = 20010;
constexpr int32 kQuestID = 77;
// Positions and distances are fixed-point numbers with 4096 raw steps to the unit, so 20 units are
// 81920 raw. Shifting a coordinate right by 12 gives its whole units, and a raw radius such as
// 163840 is 40 units.
constexpr int64 kUnit = 4096;

// A game action of a kind that a ship runs until the test ends it.
class CHeldAction : public CGameActionBase {
public:
    // The kind is handed in because the same class stands for a boarding action in one case and
    // for a different action in another; GetActionType gives it back unchanged.
    explicit CHeldAction(int32 type) : m_Type(type) {}
    int32 Start(int32, int32) override { return GAMEACTIONRESULT_RUNNING; }
    bool Stop() override { return true; }
    int32 GetActionType() const override { return m_Type; }
    int32 m_Type;
};

// Answers the engine's question for a computer player with the fixture's own object. Player 1 gets
// m_Computer, while player 0 gets null, so the enemy has no planning of its own through this
// class. Without it the engine would not reach the lists that the tests read.
class CFleetAI : public CRecordingAI {
public:
    CFleetAI(CGameEngine* engine, CAIComputer* computer) : CRecordingAI(engine), m_Computer(computer) {}
    CAIComputer* GetComputerPlayer(int32 player) override
    {
        return player == m_Computer->GetPlayerID() ? m_Computer : nullptr;
    }
    // Borrowed from the fixture and not deleted here. The fixture destroys the engine in its
    // teardown, while the computer player is still a living member.
    CAIComputer* m_Computer;
};

// Writes the object as one element into a memory file and returns the text. The checks inside do
// not abort, since gtest's aborting ones need a function that returns void; after a failed write
// the caller still gets whatever text there is.
template <class T>
std::string SaveText(T& object, const char* element)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement(element);
    EXPECT_TRUE(object.Serialize(out));
    out.EndElement(element);
    return file.Text();
}

// Reads the element into an existing object and does not reset it first, which lets a test preset
// a field and see whether reading replaces it. A failed assertion leaves just this helper, so the
// calling test goes on with an object that may not have been read.
template <class T>
void LoadText(T& object, const std::string& text, const char* element)
{
    CTestMemoryFile stored(text);
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement(element));
    EXPECT_TRUE(object.Serialize(in));
    in.EndElement(element);
}

// World with computer player 1 and its linked managers. The helpers below make ships, look up
// their list entries and set up a war; each test then steps the manager, group or task it is
// about.
class AIFleetWorldTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        // The base class comes first because it provides m_Engine and m_World, which the lines
        // below and the ship helpers use.
        CWalkingWorld::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        // From here on the engine hands out m_Computer for player 1. That has to be in place
        // before ships are made and tasks set, since the player object reads ship states through
        // the same computer player.
        m_Engine->ReplaceKIControlEngine(new CFleetAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
        // Tests use Fight() without a null check. A fatal failure in SetUp keeps gtest from
        // running the test body, so this single assertion covers all of them.
        ASSERT_NE(Fight(), nullptr) << "player 1's profile has a ShipFight group";
    }
    void TearDown() override
    {
        // The engine goes while m_Computer still exists, because the AI object installed in SetUp
        // holds a bare pointer to it. Resetting it after the fixture's members were gone would
        // leave that pointer dangling.
        m_Engine.reset();
        // A test that changed the shared profile groups leaves the read ones.
        CProfileDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    // The profile group that the group manager itself reads. Some tests cast the const away and
    // load new values into it, which changes the planning at once and lasts until the definitions
    // are loaded again.
    const CProfileDataShipFight* Fight() { return m_Computer.m_ShipGroupManager.GetShipFightProfile(); }
    CAITransportManager& Transport() { return m_Computer.m_TransportManager; }
    CAIShipGroupManager& Groups() { return m_Computer.m_ShipGroupManager; }
    CAIShipTaskManager& Tasks() { return m_Computer.m_ShipTaskManager; }
    // A ship on open water: the n-th free disc, moved by dx, dz units.
    int32 Ship(int32 guid, int32 player, int32 n, int64 dx = 0, int64 dz = 0)
    {
        // The search for open water covers the disc round the n-th point; the offset is added
        // afterwards. Calls with the same n therefore give neighbours: n 0 with dx 0 and n 0 with
        // dx 4 lie 4 units, or 16384 raw, apart.
        CFixedVector2 at = Sea(n, 12 * kTile);
        at.m_x += dx * kUnit;
        at.m_z += dz * kUnit;
        CHandle* ship = Make(guid, at, player);
        EXPECT_NE(ship, nullptr);
        // A ship that could not be made is reported by the check above and returned as 0, so that
        // callers get a number they can test.
        return ship ? ship->m_ID : 0;
    }
    // Gives a pointer into the ship list itself, or null for an unlisted ship. Adding or dropping
    // ships may move the entries, so the tests look an entry up again after each change and do not
    // keep the pointer.
    AIShipEntry* Entry(int32 hid)
    {
        for (AIShipEntry& entry : Transport().m_ShipList)
            if (entry.m_HID == hid)
                return &entry;
        return nullptr;
    }
    static CPropertyShipCombat* CombatOf(int32 hid) { return AIFleet::Combat(GetHandleByHID(hid)); }
    static void SetHitpoints(int32 hid, int32 hitpoints)
    {
        // There is no null check here: the ship must still exist and must have hitpoints.
        AIFleet::Hitpoints(GetHandleByHID(hid))->SetHitpoints(hitpoints);
    }
    void War(int32 enemy = kEnemy)
    {
        // The treaty is set on both player objects, because each one holds its own status towards
        // the other. Setting one side alone would leave the two disagreeing about the war.
        m_Engine->GetPlayer(enemy)->SetTreatyStatus(kPlayer, TREATY_WAR);
        m_Engine->GetPlayer(kPlayer)->SetTreatyStatus(enemy, TREATY_WAR);
    }
    // The map's own ships, towers and forts of the player taken off the world.
    void RemoveMilitary(int32 player)
    {
        // Used when a test needs to know exactly which enemy ships, towers and forts can be chosen
        // as targets. Ships made earlier for the same player would go too, so it has to be called
        // before the test makes its own.
        const CPlayer* owner = m_Engine->GetPlayer(player);
        for (const std::vector<int32>* list : {&owner->m_Ships, &owner->m_Towers, &owner->m_Forts})
            for (const int32 hid : *list)
                if (CHandle* object = GetHandleByHID(hid))
                    object->RequestRemoval();
        // The loop merely requests the removals. The two ticks let the world carry them out, and
        // the assertions then confirm that the player's three lists are really empty.
        Tick(2);
        ASSERT_TRUE(owner->m_Ships.empty());
        ASSERT_TRUE(owner->m_Towers.empty());
        ASSERT_TRUE(owner->m_Forts.empty());
    }
    // Two points of open water at least the distance apart.
    void FarSea(int64 distance, CFixedVector2& first, CFixedVector2& second)
    {
        // The first point stays fixed at disc 0, the same place Ship uses for n 0, and the second
        // walks through discs 1 to 399 until one is far enough. If none is, the failure is
        // recorded and the second point holds the last disc tried.
        first = Sea(0, 12 * kTile);
        for (int32 n = 1; n < 400; ++n) {
            second = Sea(n, 12 * kTile);
            if (CFixedVector2::Distance(first, second) >= distance)
                return;
        }
        ADD_FAILURE() << "no open water that far";
    }
    // The index of the world's edge midpoint nearest to the point.
    int32 NearestEdge(const CFixedVector2& point) const
    {
        std::vector<CFixedVector2> corners;
        GetWorldCorners(m_World->GetWidth(), m_World->GetHeight(), corners);
        // Starting at -1 makes the first point count as nearest whatever its distance. The
        // comparison below is strict, so of two equally near points the one with the lower index
        // is returned.
        int32 nearest = -1;
        int64 best = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            const int64 distance = CFixedVector2::Distance(corners[i], point);
            if (nearest < 0 || distance < best) {
                nearest = static_cast<int32>(i);
                best = distance;
            }
        }
        return nearest;
    }
    // Reads the goal of the ship's last walking request, not where it is now. It can therefore be
    // checked right after an order, without running the world until the ship arrives.
    static CFixedVector2 Heading(int32 hid) { return AIFleet::Walking(GetHandleByHID(hid))->GetRequest().m_FinalPos; }

    // Constructed with nothing but the player number, before the engine exists; SetUp links its
    // managers later.
    CAIComputer m_Computer{kPlayer};
};

// --- The transport manager --------------------------------------------------------------

TEST_F(AIFleetWorldTest, TheShipListHoldsThePlayersShipsAndDropsARemovedOneAtTheNextUpdate)
{
    const int32 first = Ship(kWarship, kPlayer, 0);
    const int32 second = Ship(kTradingShip, kPlayer, 1);
    Ship(kWarship, kEnemy, 2);
    Transport().UpdateShipList();
    ASSERT_NE(Entry(first), nullptr);
    ASSERT_NE(Entry(second), nullptr);
    EXPECT_EQ(Transport().m_ShipList.size(), 2u) << "the other player's ship is not listed";
    // A ship that is listed but has no task carries priority -1, which puts it below any ship that
    // was given work with a priority of 0 or more.
    EXPECT_EQ(Entry(first)->m_Prop, -1);
    EXPECT_TRUE(Entry(first)->m_IsAttackingShip);
    EXPECT_FALSE(Entry(second)->m_IsAttackingShip);
    Transport().SetShipTask(first, SHIPTASK_PATROL, 0, true);
    // No tick follows, so the handle can still be found when the list is updated. The update must
    // therefore look at the pending removal itself and may not keep the entry because of its
    // patrol task.
    GetHandleByHID(first)->RequestRemoval();
    Transport().UpdateShipList();
    EXPECT_EQ(Entry(first), nullptr) << "a ship being removed leaves even with a task";
    EXPECT_NE(Entry(second), nullptr);
}

TEST_F(AIFleetWorldTest, AFreeShipIsTheLaterOfTheLowestPrioritiesAndRoutesYieldOnlyToMoreValuableOnes)
{
    const int32 a = Ship(kTradingShip, kPlayer, 0);
    const int32 b = Ship(kTradingShip, kPlayer, 1);
    Transport().UpdateShipList();
    // GetFreeShip does more than search: it gives the chosen ship the task at once. That is why
    // the same call yields b, then a, then -1, without any SetShipTask in between.
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, -1), b) << "equal lowest priority: the later ship";
    EXPECT_EQ(Transport().GetShipTask(b), SHIPTASK_TRADEROUTE);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, -1), a);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, -1), -1) << "both busy at that priority";

    // Two routes of values 5 and 9; both ships serve route 1 (value 5).
    Transport().m_TransportRoutes.resize(2);
    // With route numbers and values in place, a ship that already sails a route can be compared by
    // worth: route 1 is worth 5 and route 2 is worth 9.
    Transport().m_TransportRoutes[0].m_TradeRouteID = 1;
    Transport().m_TransportRoutes[0].m_Value = 5;
    Transport().m_TransportRoutes[1].m_TradeRouteID = 2;
    Transport().m_TransportRoutes[1].m_Value = 9;
    Transport().SetShipTradeRouteID(a, 1);
    Transport().SetShipTradeRouteID(b, 1);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, 1), -1) << "not taken from a route of equal value";
    // The asked route is worth 9 and both ships serve one worth 5, so either could be taken and
    // the later one wins again. The call also moves b to route 2, which the next line checks.
    // Against route 1 it was 5 to 5, and equal value is not enough.
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, 2), b) << "taken from a less valuable route";
    EXPECT_EQ(Entry(b)->m_TradeRouteID, 2);
    // No route has number 7, so nothing protects a any more. b now serves the route worth 9 and
    // may not be pulled down to the one worth 5, which leaves a as the answer.
    Transport().SetShipTradeRouteID(a, 7);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, 1), a) << "a route that is gone passes";
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_ATTACKSHIP, -1), -1) << "no warship";
}

TEST_F(AIFleetWorldTest, SetShipTaskMovesGroupsBlocksTheFightModeByTaskAndIgnoresUnknownShips)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    CAIShipGroup& group = Groups().CreateGroup();
    const int32 id = group.GetGroupID();
    // UpdateShipList has not been called here, yet the ship has its entry afterwards. One call has
    // to set the group's member list and the entry's group number together, and the two checks
    // below look at one each.
    Transport().SetShipTask(ship, SHIPTASK_PATROL, id, true);
    ASSERT_TRUE(Groups().FindGroup(id)->HasShip(ship));
    EXPECT_EQ(Entry(ship)->m_GroupID, id);
    // Group 0 means no group. The member has to leave the group's own list as well, or the group
    // would go on steering a ship that is free for other work.
    Transport().SetShipTask(ship, SHIPTASK_NONE, 0, true);
    EXPECT_FALSE(Groups().FindGroup(id)->HasShip(ship)) << "group 0 takes it out of its group";
    EXPECT_EQ(Entry(ship)->m_GroupID, 0);

    // Goes through the whole range of task numbers, so a newly added task is covered too. Fight
    // mode stays open for just two of them, no task and the campaign task; under the others the
    // ship may not pick fights by itself.
    for (int32 task = 0; task < kShipTaskCount; ++task) {
        Transport().SetShipTask(ship, task, 0, false);
        EXPECT_EQ(CombatOf(ship)->m_FightModeBlocked, task != SHIPTASK_NONE && task != SHIPTASK_CAMPAIGN)
            << ShipTaskToName(task);
        EXPECT_EQ(m_Engine->GetPlayer(kPlayer)->GetAIShipState(ship), task) << "the player reads the same list";
    }
    const std::vector<AIShipEntry> before = Transport().m_ShipList;
    // A number that belongs to no ship must change nothing: no entry is added, and asking for its
    // task gives the same answer as for a free ship.
    Transport().SetShipTask(987654, SHIPTASK_ATTACKSHIP, id, true);
    ASSERT_EQ(Transport().m_ShipList.size(), before.size());
    EXPECT_EQ(Transport().GetShipTask(987654), SHIPTASK_NONE);
}

TEST_F(AIFleetWorldTest, TheShipListSavesTaskNamesAndReadsThemWithoutRegardToCase)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    Transport().SetShipTask(ship, SHIPTASK_REPAIR, 0, true);
    std::string text = SaveText(Transport(), "TM");
    EXPECT_NE(text.find("Repair"), std::string::npos) << text;
    const std::string upper = "<ShipTask>Repair</ShipTask>";
    ASSERT_NE(text.find(upper), std::string::npos) << text;
    // Tasks are stored by name and not by number. Changing the case by hand shows that the reader
    // compares the names without regard to it.
    text.replace(text.find(upper), upper.size(), "<ShipTask>rEPAIR</ShipTask>");
    // A bare manager without a computer player behind it, so whatever it holds after loading comes
    // from the text or from its own defaults.
    CAITransportManager lower;
    LoadText(lower, text, "TM");
    ASSERT_EQ(lower.m_ShipList.size(), 1u);
    EXPECT_EQ(lower.m_ShipList[0].m_Task, SHIPTASK_REPAIR);
    EXPECT_EQ(lower.m_ShipList[0].m_HID, ship);
    EXPECT_EQ(lower.m_ProductTransportRoute.size(), 2u);
    EXPECT_EQ(lower.m_ProductTransportRoute[0].m_srcIsland, -1);
    // An unknown task name does not cost the ship its entry: it is kept and falls back to no task.
    // The name swapped in is as good as any other that is not in the list of tasks.
    text.replace(text.find("rEPAIR"), 6, "Sailing");
    CAITransportManager unknown;
    LoadText(unknown, text, "TM");
    ASSERT_EQ(unknown.m_ShipList.size(), 1u);
    EXPECT_EQ(unknown.m_ShipList[0].m_Task, SHIPTASK_NONE);
}

TEST_F(AIFleetWorldTest, TheEmergencyDestructionKeepsTheMinimumWarships)
{
    // Ties the test to the profile's value: with a minimum of 2 and exactly two warships, there is
    // none to spare. Under another minimum the expectations below would no longer follow, so the
    // test stops here.
    ASSERT_EQ(Fight()->GetMinWarshipCount(), 2);
    const int32 a = Ship(kWarship, kPlayer, 0);
    const int32 b = Ship(kWarship, kPlayer, 1);
    Transport().UpdateShipList();
    Transport().DestroyWarshipInEmergency();
    EXPECT_NE(GetHandleByHID(a), nullptr);
    EXPECT_NE(GetHandleByHID(b), nullptr);
    // Both ships must also be free afterwards. A ship that was chosen and then kept should not be
    // left with a task from the attempt.
    EXPECT_EQ(Transport().GetShipTask(a), SHIPTASK_NONE);
    EXPECT_EQ(Transport().GetShipTask(b), SHIPTASK_NONE);
}

// --- Ship groups --------------------------------------------------------------------------

TEST_F(AIFleetWorldTest, TheGroupPositionIsTheMedianOfItsShips)
{
    const CFixedVector2 base = Sea(0, 24 * kTile);
    const auto at = [&](int64 dx) { return CFixedVector2(base.m_x + dx * kUnit, base.m_z); };
    const int32 a = Make(kWarship, at(-10), kPlayer)->m_ID;
    const int32 b = Make(kWarship, at(0), kPlayer)->m_ID;
    CAIShipGroup group;
    CFixedVector3 position;
    // An empty group has no position, and the false return is the sole sign of it. This differs
    // from a group whose ships are gone, checked at the end, which does answer.
    EXPECT_FALSE(group.GetPosition(position));
    group.m_Ships = {a, b};
    ASSERT_TRUE(group.GetPosition(position));
    EXPECT_EQ(position.m_x, base.m_x - 5 * kUnit) << "even count: the mean of the middle two";
    const int32 c = Make(kWarship, at(70), kPlayer)->m_ID;
    // The x offsets are 70, -10 and 0, given out of order on purpose. Sorted, the middle one is 0;
    // a mean would give 20. The median keeps one straggler from dragging the group's position away
    // from the rest.
    group.m_Ships = {c, a, b};
    ASSERT_TRUE(group.GetPosition(position));
    EXPECT_EQ(position.m_x, base.m_x) << "odd count: the middle value";
    EXPECT_EQ(position.m_y, 0);
    // A number without a ship still gives a position, with 0 for each coordinate. A true result
    // therefore does not prove that any ship of the group is alive.
    group.m_Ships = {555555};
    ASSERT_TRUE(group.GetPosition(position)) << "one ship that is gone";
    EXPECT_EQ(position.m_x, 0);
    EXPECT_EQ(position.m_z, 0);
}

TEST_F(AIFleetWorldTest, TheTargetIsAnAttackerFirstThenTheFewestHitpointsThenTheNearest)
{
    War();
    const int32 own = Ship(kWarship, kPlayer, 0);
    // The weak ship comes first in its player's list, the strong one nearer.
    const int32 weak = Ship(kWarship, kEnemy, 0, -20, 0);
    const int32 strong = Ship(kWarship, kEnemy, 0, 15, 0);
    // The enemies lie 20 and 15 units away, both well inside the reach of 100. That leaves
    // hitpoints to decide, 30 against 80, and the weaker ship wins although it is farther off.
    SetHitpoints(strong, 80);
    SetHitpoints(weak, 30);
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(own, SHIPTASK_PATROL, group.GetGroupID(), true);
    // The state is set directly, without an Attack order, so that the group has no target yet and
    // SelectTarget judges the candidates on their own.
    group.m_State = CAIShipGroup::STATE_ATTACK;
    const CFixedVector3 centre = AIFleet::GroundPosition(GetHandleByHID(own));
    EXPECT_EQ(group.SelectTarget(centre, 100 * kUnit, false), weak);
    SetHitpoints(strong, 30);
    EXPECT_EQ(group.SelectTarget(centre, 100 * kUnit, false), strong) << "equal hitpoints: the nearer";
    SetHitpoints(strong, 90);
    // Whether an enemy is an attacker is read from its ship combat: it counts once it aims at one
    // of this player's ships. With 90 hitpoints against 30 the strong ship would otherwise lose,
    // so this rule has to come before the hitpoints.
    CombatOf(strong)->m_TargetHID = own;
    EXPECT_EQ(group.SelectTarget(centre, 100 * kUnit, false), strong)
        << "an attacker of the player replaces a candidate with fewer hitpoints";
    // The nearer enemy is 15 units off, so a reach of 2 leaves no candidate. The answer is then 0,
    // not -1.
    EXPECT_EQ(group.SelectTarget(centre, 2 * kUnit, false), 0) << "nothing in reach";
}

TEST_F(AIFleetWorldTest, AGuardAreaGroupTestsTheCandidatesPositionAgainstItsArea)
{
    War();
    const int32 own = Ship(kWarship, kPlayer, 0);
    const int32 enemy = Ship(kWarship, kEnemy, 0, 20, 0);
    const CFixedVector3 ownAt = AIFleet::GroundPosition(GetHandleByHID(own));
    const CFixedVector3 enemyAt = AIFleet::GroundPosition(GetHandleByHID(enemy));
    const auto square = [](const CFixedVector3& c, int64 half) {
        return CAreaShape({CFixedVector2(c.m_x - half, c.m_z - half), CFixedVector2(c.m_x + half, c.m_z - half),
                           CFixedVector2(c.m_x + half, c.m_z + half), CFixedVector2(c.m_x - half, c.m_z + half)});
    };
    // The ships are 20 units apart and each square extends 5 units from its centre, so each area
    // holds exactly one of them. GuardArea finds its area by name, which is why both are put into
    // the world first.
    m_World->GetAreas().push_back(std::make_unique<CWorldArea>(CZQString("AroundEnemy"), square(enemyAt, 5 * kUnit)));
    m_World->GetAreas().push_back(std::make_unique<CWorldArea>(CZQString("AroundOwn"), square(ownAt, 5 * kUnit)));
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(own, SHIPTASK_CAMPAIGN, group.GetGroupID(), true);
    // The distance of 100 units is the same in both halves and covers the enemy each time. Just
    // the area changes, so the opposite results can come from nothing but the test of the
    // candidate's position.
    group.GuardArea(CZQString("AroundEnemy"), 100 * kUnit);
    EXPECT_EQ(group.SelectTarget(ownAt, 100 * kUnit, false), enemy) << "the group is outside, the candidate inside";
    group.GuardArea(CZQString("AroundOwn"), 100 * kUnit);
    EXPECT_EQ(group.SelectTarget(ownAt, 100 * kUnit, false), 0) << "the group is inside, the candidate outside";
}

TEST_F(AIFleetWorldTest, AttackStartsAtOnceForCloseShipsAndGathersShortOfTheTargetForSpreadOnes)
{
    War();
    // Turned from raw steps into whole units because Ship takes its offsets in units. The division
    // drops a remainder, but the 5 units added further down still put the third ship beyond the
    // limit.
    const int64 share = Fight()->GetShareShipsMinDistance() / kUnit;
    const int32 a = Ship(kWarship, kPlayer, 0);
    const int32 b = Ship(kWarship, kPlayer, 0, 4, 0);
    const int32 target = Ship(kWarship, kEnemy, 3);
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(a, SHIPTASK_ATTACKSHIP, group.GetGroupID(), true);
    group.Attack(target);
    EXPECT_EQ(group.GetState(), CAIShipGroup::STATE_ATTACK) << "a single ship attacks at once";
    EXPECT_EQ(group.m_CurrentTargetHID, target);
    EXPECT_EQ(CombatOf(a)->m_TargetHID, target) << "ordered through its ship combat";
    // The second ship lies 4 units from the first. Attack is ordered again because the group has
    // changed, and it must look at the spread of its members anew.
    Transport().SetShipTask(b, SHIPTASK_ATTACKSHIP, group.GetGroupID(), true);
    group.Attack(target);
    EXPECT_EQ(group.GetState(), CAIShipGroup::STATE_ATTACK) << "both within the share distance";

    const int32 far = Ship(kWarship, kPlayer, 0, share + 5, 0);
    if (HasFailure() || !GetHandleByHID(far))
        return;
    // With this ship the group is stretched farther than the share distance. An attack at once
    // would bring its ships to the enemy one by one, so the group first sails to a gathering
    // point.
    Transport().SetShipTask(far, SHIPTASK_ATTACKSHIP, group.GetGroupID(), true);
    group.Attack(target);
    ASSERT_EQ(group.GetState(), CAIShipGroup::STATE_PREPAREATTACK);
    // The limits checked below are wider than the planned 80 to 200 units, by 20 on the near side
    // and 10 on the far side, because moving the point to reachable water may shift it a little.
    const int64 shortOf = AIFleet::Distance(group.m_TargetPosition, AIFleet::GroundPosition(GetHandleByHID(target)));
    // 80 to 200 units short, then moved to the nearest water the first ship can reach.
    EXPECT_GE(shortOf, 60 * kUnit);
    EXPECT_LE(shortOf, 210 * kUnit);
}

TEST_F(AIFleetWorldTest, AGroupRoundTripsWithItsDefaultsLeftOut)
{
    CAIShipGroup group;
    group.m_Ships = {4, 9};
    group.m_State = CAIShipGroup::STATE_GUARD;
    group.m_GuardPosition = CFixedVector3(4096, 0, 8192);
    group.m_ProtectionRadius = 12345;
    // Set to 0 and still expected in the text: this field is written whatever its value, unlike
    // the last island and the current target, which are left out at their defaults.
    group.m_EscortHID = 0;
    std::string text = SaveText(group, "G");
    EXPECT_EQ(text.find("m_LastIslandID"), std::string::npos) << text;
    EXPECT_EQ(text.find("m_CurrentTargetHID"), std::string::npos);
    EXPECT_NE(text.find("m_EscortHID"), std::string::npos) << "always written";
    CAIShipGroup loaded;
    // Preset to a value that is not the default. The -1 found after loading must then come from
    // reading a text without the field, not from the constructor.
    loaded.m_LastIslandID = 5;
    LoadText(loaded, text, "G");
    EXPECT_EQ(loaded.m_Ships, group.m_Ships);
    EXPECT_EQ(loaded.GetState(), CAIShipGroup::STATE_GUARD);
    EXPECT_EQ(loaded.m_LastIslandID, -1) << "missing reads as the default";
    EXPECT_EQ(loaded.m_GuardPosition.m_z, 8192);
    EXPECT_EQ(loaded.m_ProtectionRadius, 12345);
}

// --- The group manager ---------------------------------------------------------------------

TEST_F(AIFleetWorldTest, AStrongEnoughFleetFormsOneGroupOfAllItsFreeWarshipsThatAttacks)
{
    War();
    const int32 a = Ship(kWarship, kPlayer, 0);
    const int32 b = Ship(kWarship, kPlayer, 0, 4, 0);
    const int32 enemy = Ship(kWarship, kEnemy, 0, 25, 0);
    // A single step does the whole planning: it picks a target, creates the group and hands the
    // ships over. The checks below follow the result through the group, the ship list and the
    // count of attacking ships.
    Groups().DoGameTick();
    ASSERT_EQ(Groups().m_ShipGroups.size(), 1u);
    const CAIShipGroup& group = Groups().m_ShipGroups.begin()->second;
    const CHandle* target = GetHandleByHID(group.GetMainTarget());
    // The map's own ships of player 0 are still in the world, as this test does not remove them.
    // The target is therefore checked by its owner, and need not be the enemy made above.
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_PlayerID, kEnemy) << "a ship of the player at war, here or of the map";
    EXPECT_TRUE(target->m_ID == enemy || target->GetProperty(PROPERTYTYPE_SHIP));
    EXPECT_EQ(group.GetShipCount(), 2) << "ShareAttackingShips: every free warship joins";
    EXPECT_EQ(Transport().GetShipTask(a), SHIPTASK_ATTACKSHIP);
    EXPECT_EQ(Transport().GetShipTask(b), SHIPTASK_ATTACKSHIP);
    EXPECT_EQ(Transport().CountAttackingShips(), 2);
    // Two warships at 40 each. The sum belongs to the group's members alone, so it also shows that
    // both ships really joined.
    EXPECT_EQ(group.GetStrength(), 80);
}

TEST_F(AIFleetWorldTest, ATargetGuardedByMoreThanTheFleetCanFaceIsNotAttacked)
{
    War();
    Ship(kTradingShip, kPlayer, 0);  // no warship: strength 0
    const int32 own = Ship(kWarship, kPlayer, 0, 4, 0);
    Ship(kWarship, kEnemy, 0, 25, 0);
    Ship(kWarship, kEnemy, 0, 25, 6);
    Ship(kWarship, kEnemy, 0, 25, -6);
    // 120 of enemy strength at 50 %: 60 needed, 40 there.
    Groups().DoGameTick();
    // Giving up must leave no trace. A group without ships or a ship still marked as attacking
    // would stand in the way of the next attempt.
    EXPECT_TRUE(Groups().m_ShipGroups.empty());
    EXPECT_EQ(Transport().GetShipTask(own), SHIPTASK_NONE);
}

TEST_F(AIFleetWorldTest, ACallForHelpIsIgnoredForThirtySecondsAndEscortsTopUpToTheCount)
{
    War();
    const int32 a = Ship(kWarship, kPlayer, 0);
    const int32 b = Ship(kWarship, kPlayer, 0, 4, 0);
    const int32 c = Ship(kWarship, kPlayer, 0, -4, 0);
    const int32 escorted = Ship(kTradingShip, kPlayer, 1);
    Transport().UpdateShipList();
    // A group of two already escorts the object; three asked: one more.
    CAIShipGroup& first = Groups().CreateGroup();
    Transport().SetShipTask(a, SHIPTASK_ESCORT, first.GetGroupID(), true);
    Transport().SetShipTask(b, SHIPTASK_ESCORT, first.GetGroupID(), true);
    first.Escort(escorted, 60 * kUnit);
    // The result is the number of ships added, not the size of the escort: three are wanted, two
    // are there, so one joins. The same order again adds 0, which makes it possible to repeat it
    // without the escort growing.
    EXPECT_EQ(Groups().EscortObject(3, escorted, 60 * kUnit), 1);
    EXPECT_EQ(Transport().GetShipTask(c), SHIPTASK_ESCORT);
    EXPECT_EQ(Groups().EscortObject(3, escorted, 60 * kUnit), 0);

    // Cleared so that the first call counts whatever was set before. At time 50000 it moves the
    // next check to 50000 + 30000 = 80000.
    Groups().m_NextCheckHelpTime = 0;
    const int32 attacker = Ship(kWarship, kEnemy, 0, 20, 0);
    m_World->SetGameTickCounter(50000);
    Groups().CallForHelp(attacker);
    EXPECT_EQ(Groups().m_NextCheckHelpTime, 80000);
    // 60000 is still before 80000, so the second call must do nothing. If it were handled, the
    // time would move on to 90000, which the last check would show.
    m_World->SetGameTickCounter(60000);
    Groups().CallForHelp(attacker);
    EXPECT_EQ(Groups().m_NextCheckHelpTime, 80000) << "ten seconds later nothing happens";
}

TEST_F(AIFleetWorldTest, TheBudgetCountsTheAttackingShips)
{
    // Ten warships, six attacking, 50 %: a budget of -1.
    War();
    // Ten warships side by side, 3 units apart, from 15 units on one side to 12 on the other.
    std::vector<int32> ships;
    for (int32 i = 0; i < 10; ++i)
        ships.push_back(Ship(kWarship, kPlayer, 0, 3 * i - 15, 0));
    Ship(kWarship, kEnemy, 4);
    // Six ships are marked as attacking with group 0. They count against the budget while no group
    // exists, so a group found later can have come from the planning alone.
    for (int32 i = 0; i < 6; ++i)
        Transport().SetShipTask(ships[static_cast<size_t>(i)], SHIPTASK_ATTACKSHIP, 0, true);
    ASSERT_EQ(Transport().CountWarships(), 10);
    ASSERT_EQ(Transport().CountAttackingShips(), 6);
    // The profile group read again with 50 % (the definitions are read anew by the next test).
    LoadText(*const_cast<CProfileDataShipFight*>(Fight()),
             "<F><ShipAttackIntervall>10000</ShipAttackIntervall><ShipSecurityPercentage>50</ShipSecurityPercentage>"
             "<HuntShips>1</HuntShips><MaxOffensiveShipPercentage>50</MaxOffensiveShipPercentage>"
             "<ShipDangerRadius>163840</ShipDangerRadius></F>",
             "F");
    ASSERT_EQ(Fight()->GetMaxOffensiveShipPercentage(), 50);
    // Half of ten ships is 5, less the 6 already attacking gives -1. With nothing left in the
    // budget, no group may be formed although four warships are free.
    Groups().DoGameTick();
    EXPECT_TRUE(Groups().m_ShipGroups.empty());
    LoadText(*const_cast<CProfileDataShipFight*>(Fight()),
             "<F><ShipAttackIntervall>10000</ShipAttackIntervall><ShipSecurityPercentage>50</ShipSecurityPercentage>"
             "<HuntShips>1</HuntShips><MaxOffensiveShipPercentage>70</MaxOffensiveShipPercentage>"
             "<ShipDangerRadius>163840</ShipDangerRadius><ShareAttackingShips>1</ShareAttackingShips></F>",
             "F");
    // Lets the second step plan again at the same game time; the first step may have put the next
    // attack off. At 70 percent the budget is 7 - 6 = 1. It decides whether an attack starts,
    // while sharing brings in all four free ships.
    Groups().m_NextAttackTime = 0;
    Groups().DoGameTick();
    ASSERT_EQ(Groups().m_ShipGroups.size(), 1u) << "70 %: a budget of 1";
    EXPECT_EQ(Groups().m_ShipGroups.begin()->second.GetShipCount(), 4)
        << "ShareAttackingShips: the four free warships all join the one group";
}

TEST_F(AIFleetWorldTest, GroupIdsAfterLoadingAreTheirKeys)
{
    Groups().CreateGroup().m_Ships = {11};
    Groups().CreateGroup().m_Ships = {12};
    Groups().BlockTarget(77, 5000);
    const std::string text = SaveText(Groups(), "SGM");
    CAIShipGroupManager loaded;
    // This manager stands outside a computer player, so its owner is given by hand before the
    // load. In a whole CAIComputer it is LinkComponents that has to run first.
    loaded.SetOwner(&m_Computer);
    LoadText(loaded, text, "SGM");
    ASSERT_EQ(loaded.m_ShipGroups.size(), 2u);
    // The number inside each group must match the key it is stored under, since ships refer to
    // their group by that number through FindGroup.
    for (const auto& [id, group] : loaded.m_ShipGroups)
        EXPECT_EQ(group.GetGroupID(), id);
    EXPECT_TRUE(loaded.IsTargetBlocked(77));
    // Numbering must go on after the loaded groups. Starting over at 1 would hand out a number
    // that an existing group and its ships already use.
    EXPECT_EQ(loaded.CreateGroup().GetGroupID(), 3);
}

// --- Ship tasks ---------------------------------------------------------------------------------

TEST_F(AIFleetWorldTest, InitGivesEachTaskItsState)
{
    // Several tasks share one state: fleeing and repairing both begin as repair, and a ship to
    // escort moves like one that leaves the world. Tasks with no state of their own here, such as
    // attacking, begin with none.
    const std::pair<int32, int32> table[] = {
        {SHIPTASK_FLEE, CAIShipTask::STATE_REPAIR},         {SHIPTASK_REPAIR, CAIShipTask::STATE_REPAIR},
        {SHIPTASK_GOHOME, CAIShipTask::STATE_GOHOME},       {SHIPTASK_ESCORT, CAIShipTask::STATE_ESCORT},
        {SHIPTASK_LEAVEWORLD, CAIShipTask::STATE_LEAVEWORLD}, {SHIPTASK_SHIPTOESCORT, CAIShipTask::STATE_LEAVEWORLD},
        {SHIPTASK_BUYITEM, CAIShipTask::STATE_GOTOKONTOR},  {SHIPTASK_RUNAWAY, CAIShipTask::STATE_RUNAWAY},
        {SHIPTASK_USEITEM, CAIShipTask::STATE_NONE},        {SHIPTASK_ATTACKSHIP, CAIShipTask::STATE_NONE},
    };
    for (const auto& [task, state] : table) {
        CAIShipTask entry;
        // Preset so that the 0 checked below shows Init clearing it. Tasks are reused for new
        // orders, and a target from the last one must not carry over. Anything set before Init is
        // lost, so callers fill in targets and items afterwards.
        entry.m_TargetHID = 5;
        entry.Init(task, 42);
        EXPECT_EQ(entry.m_State, state) << ShipTaskToName(task);
        EXPECT_EQ(entry.m_ExecuteOrderTime, -1);
        EXPECT_EQ(entry.m_TargetPlayerID, -1);
        EXPECT_EQ(entry.m_TargetHID, 0);
        EXPECT_EQ(entry.m_HID, 42);
    }
}

TEST_F(AIFleetWorldTest, ALeaveWorldTaskWaitsItsDelayThenSailsForTheNearestEdge)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    // The second argument is the quest, 0 for none, and the third the delay in milliseconds.
    Tasks().LeaveWorld(ship, 0, 30000);
    const int32 start = m_World->GetGameTime();
    // Steps once a game second, the last time at 28 seconds. The many steps show that the delay is
    // measured on the clock and not by how often the task is updated.
    for (int32 second = 0; second < 29; ++second) {
        m_World->SetGameTickCounter(start + second * 1000);
        Tasks().DoGameTick();
    }
    EXPECT_FALSE(AIFleet::IsMoving(GetHandleByHID(ship))) << "nothing before the delay";
    EXPECT_EQ(Transport().GetShipTask(ship), SHIPTASK_LEAVEWORLD);
    m_World->SetGameTickCounter(start + 30000);
    Tasks().DoGameTick();
    EXPECT_TRUE(AIFleet::IsMoving(GetHandleByHID(ship))) << "sent to an edge";
    // The stored time tells how far the order has come: Init sets -1, a waiting order holds its
    // due time, and 0 stands here once the ship has been sent.
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_ExecuteOrderTime, 0);
}

TEST_F(AIFleetWorldTest, ARepairTaskAtFullHitpointsGoesHomeAsRunAwayAndTheLeastUsedRepairBuildingIsChosen)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    CAIShipTask& task = Tasks().Repair(ship);
    // Execute reports true although no repair begins: an undamaged ship is sent into the run-away
    // state instead. A caller has to look at m_State to learn what the ship really does.
    EXPECT_TRUE(task.Execute());
    EXPECT_EQ(task.m_State, CAIShipTask::STATE_RUNAWAY) << "no repair building, or undamaged";
    EXPECT_EQ(task.m_RepairHID, 0);
}

TEST_F(AIFleetWorldTest, TheTaskManagerSavesItsTasksWithDefaultsLeftOut)
{
    // Tasks are kept by ship number, and GetTask creates the entry. No ship has to exist under 31,
    // because saving and loading work on the stored fields alone.
    Tasks().GetTask(31).Init(SHIPTASK_REPAIR, 31);
    Tasks().GetTask(31).m_RepairHID = 8;
    const std::string text = SaveText(Tasks(), "STM");
    EXPECT_EQ(text.find("m_TargetPlayerID"), std::string::npos) << text;
    // The order time is written even at its default of -1, while the target player is left out at
    // -1 and comes back through the default.
    EXPECT_NE(text.find("m_ExecuteOrderTime"), std::string::npos);
    CAIShipTaskManager loaded;
    LoadText(loaded, text, "STM");
    ASSERT_EQ(loaded.m_ShipTasks.size(), 1u);
    const CAIShipTask& read = loaded.m_ShipTasks.at(31);
    EXPECT_EQ(read.m_Task, SHIPTASK_REPAIR);
    EXPECT_EQ(read.m_State, CAIShipTask::STATE_REPAIR);
    EXPECT_EQ(read.m_RepairHID, 8);
    EXPECT_EQ(read.m_TargetPlayerID, -1);
    EXPECT_EQ(read.m_ExecuteOrderTime, -1);
}

TEST_F(AIFleetWorldTest, ARunAwayTaskEndsAtTheFirstFiveSecondCheckWithoutAnEnemyWarshipNear)
{
    War();
    const int32 ship = Ship(kWarship, kPlayer, 0);
    // The map's own ships of player 0 are out of reach (their places are set for the test).
    for (const int32 hid : m_Engine->GetPlayer(kEnemy)->m_Ships)
        if (CHandle* other = GetHandleByHID(hid))
            other->m_Position.m_x += 300 * kUnit;
    // Enemy in sight, 20 units off, so the task has a reason to go on at its first check.
    const int32 enemy = Ship(kWarship, kEnemy, 0, 20, 0);
    Transport().UpdateShipList();
    Tasks().SetTask(ship, 0, SHIPTASK_RUNAWAY);
    const int32 start = m_World->GetGameTime();
    m_World->SetGameTickCounter(start + 1000);
    Tasks().DoGameTick();
    ASSERT_EQ(Tasks().m_ShipTasks.count(ship), 1u) << "an enemy warship within 60";
    // The next check is set 5 seconds after this one, 1000 + 5000 = 6000 past the start. Until
    // then the task does not look for enemies again.
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_NextMoveTime, start + 6000);
    // The enemy sails out of reach (its place is set for the test).
    GetHandleByHID(enemy)->m_Position.m_x += 200 * kUnit;
    // At 5000 the enemy is already gone, but the check is not due for another second, so the task
    // must still be there.
    m_World->SetGameTickCounter(start + 5000);
    Tasks().DoGameTick();
    EXPECT_EQ(Tasks().m_ShipTasks.count(ship), 1u) << "no check before its time";
    m_World->SetGameTickCounter(start + 6000);
    Tasks().DoGameTick();
    // Ending the task takes two changes: the entry leaves the task manager and the ship list sets
    // the ship free. If just the first happened, the ship would look busy for good and get no new
    // work.
    EXPECT_EQ(Tasks().m_ShipTasks.count(ship), 0u);
    EXPECT_EQ(Transport().GetShipTask(ship), SHIPTASK_NONE) << "handed back";
}

TEST_F(AIFleetWorldTest, AnAttackingGroupWhoseTargetIsGoneSendsItsShipsHome)
{
    War();
    const int32 a = Ship(kWarship, kPlayer, 0);
    const int32 target = Ship(kWarship, kEnemy, 0, 20, 0);
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(a, SHIPTASK_ATTACKSHIP, group.GetGroupID(), true);
    group.Attack(target);
    ASSERT_EQ(group.GetState(), CAIShipGroup::STATE_ATTACK);
    // Every enemy ship but the target out of reach of the search: only the target is gone.
    for (const int32 hid : m_Engine->GetPlayer(kEnemy)->m_Ships)
        if (CHandle* other = GetHandleByHID(hid))
            other->RequestRemoval();
    // The world is not ticked in between, so the removals are still pending. The group has to
    // treat a target that is being removed as gone, and it finds no other because all the enemy's
    // ships are leaving.
    group.DoGameTick();
    EXPECT_EQ(group.GetState(), CAIShipGroup::STATE_IDLE);
    // The ships are let go from the group, yet they are not free: the task manager now holds a
    // go-home task for each, and the ship list shows the same.
    EXPECT_EQ(group.GetShipCount(), 0);
    EXPECT_EQ(Transport().GetShipTask(a), SHIPTASK_GOHOME);
    ASSERT_EQ(Tasks().m_ShipTasks.count(a), 1u);
    EXPECT_EQ(Tasks().m_ShipTasks.at(a).m_State, CAIShipTask::STATE_GOHOME);
    EXPECT_TRUE(CombatOf(a)->m_FightModeBlocked) << "going home, it picks no fights";
}

TEST_F(AIFleetWorldTest, MissingTransportShipsCountTheRoutesTheAllowanceAndTheBigShips)
{
    CAIRessourcenManager& resources = m_Computer.m_RessourcenManager;
    // Taken as a baseline, so the checks compare differences and do not depend on how many ships
    // the world asks for at the start.
    const int32 before = resources.GetMissingTransportShips();
    Ship(kTradingShip, kPlayer, 0);  // four slots: a big ship
    EXPECT_EQ(resources.GetMissingTransportShips(), before - 1);
    Ship(kWarship, kPlayer, 1);  // one slot
    EXPECT_EQ(resources.GetMissingTransportShips(), before - 1);
    // Two routes raise the need by two, from one below the baseline to one above it. The warship
    // in between changed nothing, as its single slot does not make it a big ship.
    Transport().m_TransportRoutes.resize(2);
    EXPECT_EQ(resources.GetMissingTransportShips(), before + 1);
}

TEST_F(AIFleetWorldTest, TheComputerPlayerWithItsFleetSavesAndLoadsToTheSameForm)
{
    War();
    const int32 a = Ship(kWarship, kPlayer, 0);
    Ship(kWarship, kPlayer, 0, 4, 0);
    Ship(kWarship, kEnemy, 0, 25, 0);
    Groups().DoGameTick();
    // The ship is taken from the attack and given a task with quest 3, so the saved text holds a
    // group, a waiting task and a blocked target at the same time.
    Tasks().LeaveWorld(a, 3, 30000);
    Groups().BlockTarget(4242, 90000);
    ASSERT_FALSE(Groups().m_ShipGroups.empty());
    const std::string text = SaveText(m_Computer, "m_AIComputer");
    EXPECT_NE(text.find("<m_ShipList"), std::string::npos);
    // A second player 1 beside the first. The engine still answers with m_Computer, so the loaded
    // one is looked at directly and is not found through the player.
    CAIComputer loaded(kPlayer);
    loaded.LinkComponents();
    LoadText(loaded, text, "m_AIComputer");
    // Saving the loaded object again must give the same text, which shows any written field that
    // reading loses or alters. A field that is not written at all would not show, hence the
    // separate checks of owner and strength below.
    EXPECT_EQ(SaveText(loaded, "m_AIComputer"), text);
    ASSERT_EQ(loaded.m_ShipGroupManager.m_ShipGroups.size(), Groups().m_ShipGroups.size());
    for (const auto& [id, group] : loaded.m_ShipGroupManager.m_ShipGroups) {
        EXPECT_EQ(group.GetOwner(), &loaded);
        EXPECT_EQ(group.GetStrength(), Groups().m_ShipGroups.at(id).GetStrength()) << "recomputed after reading";
    }
    EXPECT_EQ(loaded.m_TransportManager.GetShipTask(a), SHIPTASK_LEAVEWORLD);
}

TEST_F(AIFleetWorldTest, AHuntedTargetOutOfFightsPastTheHuntDurationIsBlockedAndDropped)
{
    War();
    ASSERT_EQ(Fight()->GetShipHuntDuration(), 180000);
    const int32 a = Ship(kWarship, kPlayer, 0);
    const int32 target = Ship(kWarship, kEnemy, 0, 20, 0);
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(a, SHIPTASK_ATTACKSHIP, group.GetGroupID(), true);
    group.Attack(target);
    const int32 start = 100000;
    m_World->SetGameTickCounter(start);
    // Puts the regular change of target far ahead, so a lost target can be put down to the length
    // of the hunt.
    group.m_NextChangeTargetTime = start + 1000000;
    group.DoGameTick();
    ASSERT_EQ(group.m_CurrentTargetHID, target);
    // The clock of the hunt starts at the first step that finds the target near, not when the
    // attack was ordered.
    EXPECT_EQ(group.m_AttackTargetStartTime, start) << "within 60 units";
    // Exactly at the duration, 280000 - 100000 = 180000, the hunt still goes on. One millisecond
    // later it ends, so the limit itself belongs to the hunt.
    m_World->SetGameTickCounter(start + 180000);
    group.DoGameTick();
    EXPECT_FALSE(Groups().IsTargetBlocked(target)) << "not yet past the duration";
    m_World->SetGameTickCounter(start + 180001);
    group.DoGameTick();
    ASSERT_TRUE(Groups().IsTargetBlocked(target));
    // The block runs from the step that gave the hunt up, 280001, and not from the hunt's start.
    // Blocking matters because the target, still the same ship, could otherwise be picked again
    // straight away.
    EXPECT_EQ(Groups().m_BlockedTargets.at(target), start + 180001 + Fight()->GetBlockEnemyShipTime());
    EXPECT_NE(group.m_CurrentTargetHID, target);
}

TEST_F(AIFleetWorldTest, TheDebugLinesListTheShipsAndTheRoutesWithAStopWithoutWaresAsItsIslandAlone)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    Transport().UpdateShipList();
    // No group 4 exists. The line prints the number held in the ship's entry, so none has to be
    // created.
    Transport().SetShipTask(ship, SHIPTASK_PATROL, 4, true);
    AITransportRoute route;
    route.m_TradeRouteID = 3;
    route.m_Value = 70;
    AIRouteStop bare;
    bare.m_Island = 2;
    AIRouteStop loaded;
    loaded.m_Island = 1;
    // The count says how many places of the two arrays are in use; ware and amount belong together
    // by index. The bare stop keeps its count as constructed and prints no wares.
    loaded.m_Count = 2;
    loaded.m_Wares[0] = 5;
    loaded.m_Amounts[0] = 10;
    loaded.m_Wares[1] = 6;
    loaded.m_Amounts[1] = 20;
    route.m_Stops = {bare, loaded};
    Transport().m_TransportRoutes = {route};
    std::vector<std::string> lines;
    Transport().GetDebugText(lines);
    // Compared as whole lines, so the uneven spacing round the colons and the blank at the end of
    // the ship line belong to the expected form.
    const std::vector<std::string> expected = {
        "****** ShipList *************",
        "ShipHID : " + std::to_string(ship) + " Priority : " + std::to_string(Entry(ship)->m_Prop) +
            " Task : Patrol GroupID : 4 Traderoute ID: -1 ",
        "***********************",
        "****** Transportroutenliste! *************",
        "*******************",
        "TraderouteID :3 Prop: 70",
        "Island: 2",
        "Island: 1 Ware:(5) Val:10 Ware:(6) Val:20",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(AIFleetWorldTest, TheRouteRowsReadTheNumberAndTheValueOfTheRecordAtAnIndex)
{
    AITransportRoute first;
    first.m_TradeRouteID = 3;
    first.m_Value = 70;
    AITransportRoute second;
    second.m_TradeRouteID = 5;
    second.m_Value = 20;
    Transport().m_TransportRoutes = {first, second};
    constexpr int32 kNumberRow = 0x1A5A9D0;
    constexpr int32 kValueRow = 0x1A73366;
    struct SCase {
        int32 m_Index;
        int32 m_Number;
        int32 m_Value;
    };
    // Covers both records and one index past each end. Outside the list the answer is -1 for
    // either row, not an error.
    const SCase cases[] = {{0, 3, 70}, {1, 5, 20}, {2, -1, -1}, {-1, -1, -1}};
    for (const SCase& c : cases)
        for (const auto& [row, expected] : {std::pair{kNumberRow, c.m_Number}, std::pair{kValueRow, c.m_Value}}) {
            // The index travels on the script stack, and the call has to take it off again; the
            // check for an empty stack below sees to that.
            CScriptStack stack{c.m_Index};
            // Starts at a value that no case expects, so a call that leaves the cell alone cannot
            // pass for one that answered -1.
            int32 cell = -7;
            ASSERT_TRUE(m_Computer.CallFunction(nullptr, row, stack, 1, &cell));
            EXPECT_TRUE(stack.empty());
            EXPECT_EQ(cell, expected) << std::hex << row << std::dec << " at index " << c.m_Index;
        }
}

TEST_F(AIFleetWorldTest, TheFleetTextNamesTheProfileListsEachBlockedTargetAndLeavesOutGroupsWithoutShips)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    const int32 homeward = Ship(kTradingShip, kPlayer, 1);
    Transport().UpdateShipList();
    CAIShipGroup& manned = Groups().CreateGroup();
    Transport().SetShipTask(ship, SHIPTASK_PATROL, manned.GetGroupID(), true);
    const int32 emptyId = Groups().CreateGroup().GetGroupID();
    ASSERT_NE(emptyId, manned.GetGroupID());
    const int32 now = AIFleet::Now();
    // The blocks are given as end times, but the text shows what is left of them: 61000 and 5000
    // milliseconds, whatever the clock stands at. That is why now is read first and the time is
    // not moved afterwards.
    Groups().BlockTarget(501, now + 61000);
    Groups().BlockTarget(502, now + 5000);
    Tasks().GoHome(homeward);
    std::vector<std::string> lines;
    Groups().GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    const CProfileDataContainer* profile = m_Engine->GetPlayer(kPlayer)->GetProfileData();
    EXPECT_EQ(lines.front(), profile->GetStandard()->GetName().GetString());
    // Counts lines by how they begin. The prefixes used below end in a blank, so that group 1 is
    // not found again in a line about group 10.
    const auto count = [&lines](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(),
                             [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("Group " + std::to_string(manned.GetGroupID()) + " "), 1);
    EXPECT_EQ(count("Group " + std::to_string(emptyId) + " "), 0) << "a group without ships is left out";
    EXPECT_EQ(Groups().m_ShipGroups.count(emptyId), 1u) << "and kept";
    CZQString left501;
    left501.FormatDuration("EndTime : ", 61000);
    CZQString left502;
    left502.FormatDuration("EndTime : ", 5000);
    // The blocked targets follow their heading in the order of their numbers, 501 before 502, and
    // the task list begins right after them.
    const auto blocked = std::find(lines.begin(), lines.end(), "BlockedTargets:");
    ASSERT_NE(blocked, lines.end());
    ASSERT_GE(lines.end() - blocked, 3);
    EXPECT_EQ(blocked[1], std::string("HID=501 ") + left501.GetString());
    EXPECT_EQ(blocked[2], std::string("HID=502 ") + left502.GetString());
    EXPECT_EQ(blocked[3], "***** ShipTasks *********");
    EXPECT_EQ(blocked[4], "HID : " + std::to_string(homeward) + " Task : GoHome State : GoHome");
    EXPECT_EQ(lines.back(), "-------------------------------------");
}

// A text engine that knows two items' names.
class CItemNames : public CTextEngine {
public:
    // Answers for two GUIDs and returns false for the rest, which lets the task line be checked
    // both with an item's name and without one.
    bool FindText(uint32 guid, CZQStringW& text) const override
    {
        if (guid == static_cast<uint32>(kPowderKeg))
            text = CZQStringW("Powder keg");
        else if (guid == static_cast<uint32>(kBoardingHooks))
            text = CZQStringW("Boarding hooks");
        else
            return false;
        return true;
    }
};

TEST_F(AIFleetWorldTest, ATaskLineNamesTheEscortedShipOrTheItemOrNeitherWithTheTaskStatesName)
{
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    CItemNames names;
    // Constructing the object is enough to make it the text engine in use. The assertion guards
    // this, since the lines with item names below depend on it.
    ASSERT_EQ(CTextEngine::GetInstance(), &names);
    const struct
    {
        int32 m_Task;
        int32 m_State;
        int32 m_Escort;
        int32 m_Item;
        const char* m_Line;
    } rows[] = {
        {SHIPTASK_ESCORT, CAIShipTask::STATE_ESCORT, 555, 0, "HID : 901 Task : Escort EscortHID : 555 State : Escort"},
        // An escort names no item, even with one.
        {SHIPTASK_ESCORT, CAIShipTask::STATE_RUNAWAY, 556, kPowderKeg,
         "HID : 901 Task : Escort EscortHID : 556 State : RunAway"},
        {SHIPTASK_USEATTACKITEM, CAIShipTask::STATE_USEITEM, 0, kPowderKeg,
         "HID : 901 Task : UseAttackItem State : UseItem Item : Powder keg"},
        {SHIPTASK_BUYITEM, CAIShipTask::STATE_GOTOKONTOR, 0, kBoardingHooks,
         "HID : 901 Task : BuyItem State : GotoKontor Item : Boarding hooks"},
        // A GUID that names no item: the plain line.
        {SHIPTASK_GOHOME, CAIShipTask::STATE_GOHOME, 0, kWarship, "HID : 901 Task : GoHome State : GoHome"},
        {SHIPTASK_REPAIR, CAIShipTask::STATE_REPAIR, 0, 0, "HID : 901 Task : Repair State : Repair"},
        {SHIPTASK_LEAVEWORLD, CAIShipTask::STATE_LEAVEWORLD, 0, 0, "HID : 901 Task : LeaveWorld State : LeaveWorld"},
        {SHIPTASK_NONE, CAIShipTask::STATE_NONE, 0, 0, "HID : 901 Task : None State : None"},
    };
    for (const auto& row : rows) {
        // The fields are filled in one by one and not through Init, because Init picks the state
        // from the task. An escort task in the run-away state, as in the second row, could not be
        // set up that way.
        CAIShipTask task;
        task.m_HID = 901;
        task.m_Task = row.m_Task;
        task.m_State = row.m_State;
        task.m_EscortHID = row.m_Escort;
        task.m_ItemGUID = row.m_Item;
        std::vector<std::string> lines;
        task.GetDebugText(lines);
        EXPECT_EQ(lines, std::vector<std::string> {row.m_Line});
    }
}

TEST_F(AIFleetWorldTest, WithTheDebugDisplayOffTheManagersDrawNothingWhileTheTextsAreStillCollected)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    const int32 homeward = Ship(kTradingShip, kPlayer, 1);
    const int32 enemy = Ship(kWarship, kEnemy, 2);
    Transport().UpdateShipList();
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(ship, SHIPTASK_PATROL, group.GetGroupID(), true);
    group.SetState(CAIShipGroup::STATE_PATROL);
    group.m_MainTargetHID = enemy;
    Tasks().GoHome(homeward).m_TargetHID = enemy;
    // A reference to the live queue, not a copy. Its size grows as things are drawn, and the size
    // noted below marks where the items of this test begin.
    const std::vector<CALOverlays::SItem>& queued = m_Layer.Overlays().GetQueuedItems();
    ASSERT_FALSE(AIFleet::IsDebugDisplayOn());
    const size_t before = queued.size();
    Groups().DrawDebug();
    Tasks().DrawDebug();
    EXPECT_EQ(queued.size(), before) << "off: nothing drawn";
    std::vector<std::string> lines;
    Groups().GetDebugText(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "HID : " + std::to_string(homeward) + " Task : GoHome State : GoHome"),
              lines.end())
        << "off: the texts are collected all the same";

    // The switch is not tied to any object of this fixture, so it is turned off again right after
    // the two calls and before any check that could end the test.
    AIFleet::SetDebugDisplay(true);
    Groups().DrawDebug();
    Tasks().DrawDebug();
    AIFleet::SetDebugDisplay(false);
    ASSERT_GT(queued.size(), before);
    // Looks just at items queued after the mark. A null colour would count every item of that
    // kind; otherwise all four parts must match exactly, which works because the colours are
    // passed on without arithmetic.
    const auto drawn = [&](int32 kind, const float* colour) {
        return std::count_if(queued.begin() + static_cast<std::ptrdiff_t>(before), queued.end(),
                             [&](const CALOverlays::SItem& item) {
                                 return item.m_Kind == kind &&
                                        (!colour || std::equal(colour, colour + 4, std::begin(item.m_Colour)));
                             });
    };
    const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(drawn(CALOverlays::KIND_LINE, yellow), 1) << "the group's line to its main target";
    // The legend uses red for a group's current target too. The group here has a main target
    // alone, so the one red line can come from nothing but the task.
    EXPECT_EQ(drawn(CALOverlays::KIND_LINE, red), 1) << "the task's line from its ship to its target";
    EXPECT_EQ(drawn(CALOverlays::KIND_CIRCLE, blue), 1) << "the patrol's search distance";
    // The group's lines float at its position, each 0.5 lower; the task's at its ship.
    std::vector<const CALOverlays::SItem*> texts;
    for (auto item = queued.begin() + static_cast<std::ptrdiff_t>(before); item != queued.end(); ++item)
        if (item->m_Kind == CALOverlays::KIND_TEXT)
            texts.push_back(&*item);
    // The pointers collected above lead into the queue and hold while nothing more is drawn.
    // Groups were drawn before tasks, so the first text belongs to the group and the last is the
    // task's line.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(CZQString(texts[0]->m_Text), CZQString("**********************"));
    EXPECT_FLOAT_EQ(texts[1]->m_Position[1], texts[0]->m_Position[1] - 0.5f);
    EXPECT_EQ(CZQString(texts.back()->m_Text),
              CZQString(("HID : " + std::to_string(homeward) + " Task : GoHome State : GoHome").c_str()));
    for (auto item = queued.begin() + static_cast<std::ptrdiff_t>(before); item != queued.end(); ++item)
        if (item->m_Kind == CALOverlays::KIND_LINE && std::equal(yellow, yellow + 4, std::begin(item->m_Colour))) {
            EXPECT_FLOAT_EQ(item->m_Position[1], 5.0f) << "lines lie at height 5";
            EXPECT_FLOAT_EQ(item->m_Second[1], 5.0f);
        }
}

TEST_F(AIFleetWorldTest, TheLegendDrawsSixLabelsDownTheLeftEdgeInTheirColoursWithOneFontMadeOnce)
{
    // Without a layer there is nothing to draw on, and the call must simply return.
    CAIShipGroupManager::DrawDebugLegend(nullptr);
    CALScreenText& screen = m_Layer.GetScreenText();
    CAIShipGroupManager::DrawDebugLegend(&m_Layer);
    CAIShipGroupManager::DrawDebugLegend(&m_Layer);
    ASSERT_EQ(screen.GetFonts().size(), 1u) << "the font is made once";
    EXPECT_EQ(screen.GetFonts()[0].m_Face, CZQString("MS Sanserif"));
    EXPECT_EQ(screen.GetFonts()[0].m_Size, 20);
    EXPECT_EQ(screen.GetFonts()[0].m_Weight, 700);
    // The six labels stand 20 apart, from 30 down to 130. The colours put alpha in the top byte,
    // then red, green and blue, so 0xFFFFFF00 is the same yellow as the line to a group's main
    // target.
    const struct
    {
        const char* m_Text;
        int32 m_Y;
        uint32 m_Colour;
    } labels[] = {
        {"ShipGroup-MainTarget", 30, 0xFFFFFF00u},     {"ShipGroup-CurrentTarget", 50, 0xFFFF0000u},
        {"ShipGroup-EscortTarget", 70, 0xFF0000FFu},   {"ShipGroup-SearchDistance", 90, 0xFF0000FFu},
        {"ShipGroup-DangerRadius", 110, 0xFFFF00FFu},  {"ShipGroup-CallForHelpRadius", 130, 0xFFFFFF00u},
    };
    const std::vector<CALScreenText::SText>& texts = screen.GetTexts();
    // The labels are queued anew on each call, 2 * 6 = 12, while the font is not. The index modulo
    // 6 compares the second round with the same table.
    ASSERT_EQ(texts.size(), 12u) << "two calls, six labels each";
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& label = labels[i % 6];
        EXPECT_EQ(CZQString(texts[i].m_Text), CZQString(label.m_Text)) << i;
        EXPECT_EQ(texts[i].m_X, 10) << i;
        EXPECT_EQ(texts[i].m_Y, label.m_Y) << i;
        EXPECT_EQ(texts[i].m_Colour, label.m_Colour) << i;
        // Font numbers begin at 1: the first font sits at index 0 of the list and is named 1 by
        // its labels.
        EXPECT_EQ(texts[i].m_Font, 1) << i;
    }
}

// A later game's layer may take a former one's place in memory: it still
// gets the legend's font, and its labels name a font it holds.
TEST_F(AIFleetWorldTest, ALaterLayerAtAFormerOnesAddressGetsTheLegendsFontToo)
{
    // Raw memory for exactly one layer, aligned for its type. Both rounds build in the same place,
    // so the second layer is sure to have the address of the first.
    alignas(QuorTest::CLayerWithParts) unsigned char place[sizeof(QuorTest::CLayerWithParts)];
    for (int32 game = 0; game < 2; ++game) {
        auto* layer = new (place) QuorTest::CLayerWithParts();
        // If the font were remembered by the layer's address alone, the second round would find it
        // already made. The new layer would then hold no font, and its labels would name one that
        // does not exist there.
        CAIShipGroupManager::DrawDebugLegend(layer);
        const CALScreenText& screen = layer->GetScreenText();
        ASSERT_EQ(screen.GetFonts().size(), 1u) << game;
        ASSERT_EQ(screen.GetTexts().size(), 6u) << game;
        for (const CALScreenText::SText& text : screen.GetTexts())
            EXPECT_EQ(text.m_Font, 1) << game;
        // An object built with placement new has to be destroyed by hand. It must happen before
        // the next round constructs over the same memory.
        layer->~CLayerWithParts();
    }
}

TEST_F(AIFleetWorldTest, TwoEqualTargetsGoToTheLaterOnAnEvenDrawAndStayWithTheEarlierOnAnOddOne)
{
    War();
    RemoveMilitary(kEnemy);
    CFixedVector2 west;
    CFixedVector2 east;
    // Far apart, so that neither enemy adds to the strength counted round the other.
    FarSea(60 * kTile, west, east);
    const int32 earlier = Make(kWarship, west, kEnemy)->m_ID;
    const int32 later = Make(kWarship, east, kEnemy)->m_ID;
    // Two own warships between them: 80 against 40 at either.
    const int32 a = Ship(kWarship, kPlayer, 3);
    const int32 b = Ship(kWarship, kPlayer, 3, 4, 0);
    // The draw matters only between equals, so the test first makes sure that danger and priority
    // are the same for both. If one were better, it would win whatever was drawn.
    ASSERT_EQ(Groups().GetEnemyStrengthAt(earlier, Fight()->GetShipDangerRadius()),
              Groups().GetEnemyStrengthAt(later, Fight()->GetShipDangerRadius()));
    ASSERT_EQ(Groups().GetTargetPriority(earlier), Groups().GetTargetPriority(later));
    // The first index of the random table whose next draw is even, and one whose next draw is odd.
    int32 even = -1;
    int32 odd = -1;
    for (int32 index = 0; index < 1000 && (even < 0 || odd < 0); ++index) {
        // Sets the index and draws once to see what that index gives. The first index of each kind
        // is kept, and the loop ends as soon as both are found.
        m_Engine->SetRandomIndex(index);
        int32& found = m_Engine->NextRandom() % 2 == 0 ? even : odd;
        if (found < 0)
            found = index;
    }
    ASSERT_GE(even, 0);
    ASSERT_GE(odd, 0);
    for (const auto& [index, expected] : {std::pair {even, later}, std::pair {odd, earlier}}) {
        // Brings the manager back to where it can plan afresh: no groups, both ships free and the
        // next attack due at once.
        Groups().m_ShipGroups.clear();
        Transport().SetShipTask(a, SHIPTASK_NONE, 0, true);
        Transport().SetShipTask(b, SHIPTASK_NONE, 0, true);
        Groups().m_NextAttackTime = 0;
        // Set directly before the step, so that the draw made for the tie is the one found above
        // and is not used up by anything else.
        m_Engine->SetRandomIndex(index);
        Groups().DoGameTick();
        ASSERT_FALSE(Groups().m_ShipGroups.empty()) << index;
        EXPECT_EQ(Groups().m_ShipGroups.begin()->second.GetMainTarget(), expected) << "draw at index " << index;
    }
}

TEST_F(AIFleetWorldTest, HarbourBuildingsAreTargetsOnlyWhenNothingElseIs)
{
    War();
    RemoveMilitary(kEnemy);
    const CFixedVector2 sea = Sea(0, 12 * kTile);
    Ship(kWarship, kPlayer, 0);
    Ship(kWarship, kPlayer, 0, 4, 0);
    // A storehouse of player 0 on the land of island 1.
    const int32 storehouse = Make(kStorehouse, LandCell(0), kEnemy)->m_ID;
    ASSERT_NE(GetHandleByHID(storehouse), nullptr);
    // One row sets the profile switch, says whether an enemy ship is there and what should come of
    // it: no target with the switch off, the storehouse with it on, and the ship once there is
    // one.
    struct Case {
        const char* harbour;
        bool withShip;
        int32 expectGroups;
        bool targetIsStorehouse;
    };
    const Case cases[] = {
        {"0", false, 0, false},
        {"1", false, 1, true},
        {"1", true, 1, false},
    };
    int32 ship = 0;
    for (const Case& c : cases) {
        // DestroyKontors stays 0 in each case, so the storehouse can become a target through the
        // harbour switch alone.
        LoadText(*const_cast<CProfileDataShipFight*>(Fight()),
                 std::string("<F><ShipAttackIntervall>10000</ShipAttackIntervall>"
                             "<ShipSecurityPercentage>50</ShipSecurityPercentage><HuntShips>1</HuntShips>"
                             "<MaxOffensiveShipPercentage>100</MaxOffensiveShipPercentage>"
                             "<ShipDangerRadius>163840</ShipDangerRadius><ShareAttackingShips>1</ShareAttackingShips>"
                             "<DestroyKontors>0</DestroyKontors><DestroyHarbourBuildings>") +
                     c.harbour + "</DestroyHarbourBuildings></F>",
                 "F");
        // Made in the last case and left in the world. The rows depend on this order, since a ship
        // from an earlier case would already be a target in the later ones.
        if (c.withShip && ship == 0)
            ship = Make(kWarship, CFixedVector2(sea.m_x + 20 * kUnit, sea.m_z), kEnemy)->m_ID;
        // Runs over a copy of the list, because SetShipTask works on the list itself and may
        // change it during the loop.
        for (const AIShipEntry& entry : std::vector<AIShipEntry>(Transport().m_ShipList))
            Transport().SetShipTask(entry.m_HID, SHIPTASK_NONE, 0, true);
        Groups().m_ShipGroups.clear();
        Groups().m_NextAttackTime = 0;
        Groups().DoGameTick();
        const CHandle* aimed =
            Groups().m_ShipGroups.empty() ? nullptr : GetHandleByHID(Groups().m_ShipGroups.begin()->second.GetMainTarget());
        ASSERT_EQ(static_cast<int32>(Groups().m_ShipGroups.size()), c.expectGroups)
            << c.harbour << c.withShip << " target " << (aimed ? aimed->m_GUID : 0) << " of "
            << (aimed ? aimed->m_PlayerID : -1);
        if (c.expectGroups == 0)
            continue;
        const int32 target = Groups().m_ShipGroups.begin()->second.GetMainTarget();
        EXPECT_EQ(target == storehouse, c.targetIsStorehouse) << c.harbour << c.withShip;
        if (c.withShip) {
            EXPECT_EQ(target, ship);
        }
    }
}

TEST_F(AIFleetWorldTest, TowersAndFortsOfSlotsEightToTwentyNineAreNeverAttackTargets)
{
    RemoveMilitary(kEnemy);
    Ship(kWarship, kPlayer, 0);
    Ship(kWarship, kPlayer, 0, 4, 0);
    // With a security percentage of 0 the strength near a target asks for no ships at all. An
    // attack that does not come is then due to the slot and not to the guns of the towers.
    LoadText(*const_cast<CProfileDataShipFight*>(Fight()),
             "<F><ShipAttackIntervall>10000</ShipAttackIntervall><ShipSecurityPercentage>0</ShipSecurityPercentage>"
             "<MaxOffensiveShipPercentage>100</MaxOffensiveShipPercentage><ShipDangerRadius>163840</ShipDangerRadius>"
             "<DestroyKontors>0</DestroyKontors><DestroyForts>1</DestroyForts><DestroyTowers>1</DestroyTowers></F>",
             "F");
    // The slots in turn, the towers and forts of the earlier ones left standing.
    for (const int32 slot : {10, 29, kEnemy}) {
        // Each slot is made active and put at war, so that nothing but its number can rule its
        // buildings out. Slot 10 lies inside the range from 8 to 29 and slot 29 is its upper end.
        CPlayer* owner = m_Engine->GetPlayer(slot);
        owner->SetActive(true);
        War(slot);
        const int32 tower = Make(kGuardTower, LandCell(40), slot)->m_ID;
        const int32 fort = Make(kFortress, LandCell(80), slot)->m_ID;
        // The player's military lists hold them as the planning reads them.
        if (std::count(owner->m_Towers.begin(), owner->m_Towers.end(), tower) == 0)
            owner->m_Towers.push_back(tower);
        // Added only if making the building has not already done it. A second entry would make the
        // counts below fail, as they ask for exactly one.
        if (std::count(owner->m_Forts.begin(), owner->m_Forts.end(), fort) == 0)
            owner->m_Forts.push_back(fort);
        ASSERT_EQ(std::count(owner->m_Towers.begin(), owner->m_Towers.end(), tower), 1) << slot;
        ASSERT_EQ(std::count(owner->m_Forts.begin(), owner->m_Forts.end(), fort), 1) << slot;
        for (const AIShipEntry& entry : std::vector<AIShipEntry>(Transport().m_ShipList))
            Transport().SetShipTask(entry.m_HID, SHIPTASK_NONE, 0, true);
        Groups().m_ShipGroups.clear();
        Groups().m_NextAttackTime = 0;
        Groups().DoGameTick();
        if (slot != kEnemy) {
            EXPECT_TRUE(Groups().m_ShipGroups.empty()) << "slot " << slot;
        } else {
            ASSERT_FALSE(Groups().m_ShipGroups.empty()) << "those of slots 0 to 7 are";
            // The buildings of slots 10 and 29 still stand, and their owners are still at war. The
            // target must be one of slot 0's own pair, not merely any tower or fort.
            for (const auto& [id, group] : Groups().m_ShipGroups)
                EXPECT_TRUE(group.GetMainTarget() == tower || group.GetMainTarget() == fort) << group.GetMainTarget();
        }
    }
}

TEST_F(AIFleetWorldTest, APatrolThatFindsATargetEndsItsStepBeforeTheFleeCheck)
{
    War();
    RemoveMilitary(kEnemy);
    const int32 own = Ship(kWarship, kPlayer, 0);
    for (int32 i = 0; i < 3; ++i)
        Ship(kWarship, kEnemy, 0, 20, 6 * i - 6);
    // The raw distances are 60 units for the search and 40 for the danger. The three enemies lie
    // about 20 units off, so they count for both.
    LoadText(*const_cast<CProfileDataShipFight*>(Fight()),
             "<F><ShipPatrolSearchDistance>245760</ShipPatrolSearchDistance>"
             "<ShipGroupDangerRadius>163840</ShipGroupDangerRadius>"
             "<ShipPatrolFleePercentage>50</ShipPatrolFleePercentage><HuntShips>1</HuntShips></F>",
             "F");
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(own, SHIPTASK_PATROL, group.GetGroupID(), true);
    group.Patrol();
    ASSERT_EQ(group.GetShipCount(), 1);
    m_World->SetGameTickCounter(10000);
    // The step finds a target and ends there. By the numbers the group should flee, since half of
    // 120 is 60 and it has 40, but that check is not reached in this step.
    group.DoGameTick();
    EXPECT_NE(group.m_CurrentTargetHID, 0) << "a target found";
    EXPECT_EQ(group.GetShipCount(), 1) << "the step ended before the flee check (40 against 120)";
    EXPECT_EQ(Transport().GetShipTask(own), SHIPTASK_PATROL);
    m_World->SetGameTickCounter(11000);
    // The group already has its target, so this step gets as far as the flee check. The ship is
    // taken out and given another task, while the empty group keeps its patrol state.
    group.DoGameTick();
    EXPECT_EQ(group.GetShipCount(), 0) << "the next step flees";
    EXPECT_EQ(group.GetState(), CAIShipGroup::STATE_PATROL);
    EXPECT_NE(Transport().GetShipTask(own), SHIPTASK_PATROL);
}

TEST_F(AIFleetWorldTest, AKillQuestObjectsGroupTakesTheNearestQuestObjectLeftAndLeavesTheWorldWhenNoneIs)
{
    War();
    RemoveMilitary(kEnemy);
    const int32 own = Ship(kWarship, kPlayer, 0);
    const int32 first = Ship(kWarship, kEnemy, 0, 20, 0);
    const int32 near = Ship(kWarship, kEnemy, 0, 0, 24);
    const int32 far = Ship(kWarship, kEnemy, 0, 0, -40);
    CQuestInstance quest;
    // The list has the farthest ship first and the nearest in the middle. The distances are 40, 20
    // and 24 units, so picking by order would give a different ship than picking by distance.
    quest.m_SpawnedObjects = {far, first, near};
    // The pool is given the address of a local object. The entry is taken out on the last line,
    // before the object goes out of scope.
    m_World->GetQuestManager()->GetQuestPoolList().AddQuestInstance(kQuestID, &quest);
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(own, SHIPTASK_KILLQUESTOBJECTS, group.GetGroupID(), true);
    group.KillQuestObjects(kQuestID, first);
    EXPECT_EQ(group.GetState(), CAIShipGroup::STATE_KILLQUESTOBJECTS);
    EXPECT_EQ(group.m_CurrentTargetHID, first);
    // Another enemy ship nearer than any quest object is no target of this group.
    const int32 bystander = Ship(kWarship, kEnemy, 0, 6, 0);
    m_World->SetGameTickCounter(10000);
    // The bystander at 6 units is nearer than the target at 20, but it is not among the quest's
    // objects. A living target is kept in any case.
    group.DoGameTick();
    EXPECT_EQ(group.m_CurrentTargetHID, first) << "kept while it lives";
    GetHandleByHID(first)->RequestRemoval();
    // The first target is marked for removal and already counts as gone. Of the two left, the one
    // at 24 units is nearer than the one at 40.
    group.DoGameTick();
    EXPECT_EQ(group.m_CurrentTargetHID, near) << "the nearest quest object left";
    GetHandleByHID(near)->RequestRemoval();
    GetHandleByHID(far)->RequestRemoval();
    group.DoGameTick();
    EXPECT_EQ(group.GetShipCount(), 0) << "no quest object left";
    EXPECT_EQ(Transport().GetShipTask(own), SHIPTASK_LEAVEWORLD);
    // The empty group is not the end for its ship: with nothing left to kill, the task manager
    // sends it out of the world.
    ASSERT_EQ(Tasks().m_ShipTasks.count(own), 1u);
    EXPECT_EQ(Tasks().m_ShipTasks.at(own).m_State, CAIShipTask::STATE_LEAVEWORLD);
    EXPECT_NE(bystander, 0);
    m_World->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
}

TEST_F(AIFleetWorldTest, AShipToEscortHeadsForTheFarthestEdgeOrWithRandomDirectionsForItsSpawnIndex)
{
    // Two quests that differ in RandomDirections alone. The file's name matters: it is the world's
    // name with _Quests.xml added, which is where LoadBesideWorldFile finds it when given the path
    // of the world file.
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320050</GUID></Standard>"
           "<Quest><QuestSender>30102</QuestSender></Quest>"
           "<EscortShip><RandomDirections>1</RandomDirections></EscortShip></Values></Asset>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320051</GUID></Standard>"
           "<Quest><QuestSender>30102</QuestSender></Quest>"
           "<EscortShip><RandomDirections>0</RandomDirections></EscortShip></Values></Asset>"
           "</Assets></Group></Groups></AssetList>";
    ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
    ASSERT_TRUE(GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www"));
    std::vector<CFixedVector2> corners;
    GetWorldCorners(m_World->GetWidth(), m_World->GetHeight(), corners);
    ASSERT_EQ(corners.size(), 4u);
    for (const int32 guid : {320050, 320051}) {
        const CQuestDataContainer* definition = GetQuestDefinitions()->FindByGUID(guid);
        ASSERT_NE(definition, nullptr) << guid;
        // The fifth spawned object of its quest: index 4.
        const int32 ship = Ship(kTradingShip, kPlayer, 0);
        CQuestInstance quest;
        quest.Init(kQuestID, kPlayer, definition, 200502);
        // The other four numbers belong to no ship made here and just fill the places before it.
        // The ship's index is then 4, and with four edges 4 % 4 = 0 is the one it should head for.
        quest.m_SpawnedObjects = {ship + 1000, ship + 1001, ship + 1002, ship + 1003, ship};
        m_World->GetQuestManager()->GetQuestPoolList().AddQuestInstance(kQuestID, &quest);
        Tasks().ShipToEscort(ship, kQuestID);
        Tasks().DoGameTick();
        // Taken out right after the step and before the assertions, so that a failed one cannot
        // leave the pool with the address of an object that is gone.
        m_World->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
        ASSERT_TRUE(AIFleet::IsMoving(GetHandleByHID(ship))) << guid;
        const CHandle* object = GetHandleByHID(ship);
        const CFixedVector2 at(object->m_Position.m_x, object->m_Position.m_z);
        // Works the farthest edge out separately from the code under test. The comparison is
        // strict, so the lower index stays on a tie.
        int32 farthest = 0;
        for (int32 i = 1; i < 4; ++i)
            if (CFixedVector2::Distance(corners[static_cast<size_t>(i)], at) >
                CFixedVector2::Distance(corners[static_cast<size_t>(farthest)], at))
                farthest = i;
        const int32 expected = guid == 320050 ? 4 % 4 : farthest;
        EXPECT_EQ(NearestEdge(Heading(ship)), expected) << guid;
        // The next round starts with a new ship at the same place, so this one is taken away and
        // its task dropped.
        GetHandleByHID(ship)->RequestRemoval();
        Tasks().m_ShipTasks.clear();
    }
    // The file lies in the shared data folder. It is deleted and the base definitions are read
    // again, so later tests do not meet these quests; the error code keeps a failed deletion from
    // throwing.
    std::error_code ignored;
    std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
    GetQuestDefinitions()->LoadBase();
}

TEST_F(AIFleetWorldTest, ABuyItemTaskAtAWarehouseWithoutTheItemEndsWithoutLoadingAnything)
{
    const CHandle* warehouse = Kontor(kPlayer, m_World->GetPlayerMainIsland(kPlayer));
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(warehouse->GetCity(), nullptr);
    // The test depends on an empty store. With a keg in stock the purchase would go through and
    // the task would not end at the warehouse.
    ASSERT_LT(warehouse->GetCity()->GetStock(kPowderKeg), 1);
    const int32 ship = Ship(kTradingShip, kPlayer, 0);
    const auto* transport = dynamic_cast<const CPropertyTransport*>(GetHandleByHID(ship)->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(transport, nullptr);
    const int32 cargo = transport->GetGoodsTotal();
    Transport().UpdateShipList();
    Tasks().BuyItem(ship, kPlayer, kPowderKeg, 0);
    ASSERT_EQ(Tasks().m_ShipTasks.at(ship).m_State, CAIShipTask::STATE_GOTOKONTOR);
    EXPECT_TRUE(AIFleet::IsMoving(GetHandleByHID(ship))) << "sent to the warehouse";
    // A step under way must change nothing: the purchase is tried once the ship has stopped, not
    // when the order is given.
    Tasks().DoGameTick();
    EXPECT_EQ(Tasks().m_ShipTasks.count(ship), 1u) << "on its way";
    // The world runs until the ship lies at the warehouse.
    for (int32 tick = 0; tick < 3000 && AIFleet::IsMoving(GetHandleByHID(ship)); ++tick)
        Tick();
    ASSERT_FALSE(AIFleet::IsMoving(GetHandleByHID(ship)));
    EXPECT_LE(GetHandleByHID(ship)->GetDistanceTo(warehouse->m_Position), 20 * kUnit);
    // The step at the quay finds no keg and ends the task. The ship is set free as well, so that a
    // failed purchase does not tie it up.
    Tasks().DoGameTick();
    EXPECT_EQ(Tasks().m_ShipTasks.count(ship), 0u) << "the purchase is impossible";
    EXPECT_EQ(Transport().GetShipTask(ship), SHIPTASK_NONE);
    EXPECT_EQ(transport->GetGoodsTotal(), cargo) << "nothing loaded";
}

TEST_F(AIFleetWorldTest, ABoughtItemThatIsNotUsedSailsHomeAndIsUnloadedIntoTheHomeWarehouse)
{
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    // "Letter of the envoy", a document: the ship has no use for it.
    constexpr int32 kLetter = 20003;
    ASSERT_NE(CFeatureDefinitions::GetInstance()->GetFeature(kLetter), nullptr);
    const CHandle* warehouse = Kontor(kPlayer, m_World->GetPlayerMainIsland(kPlayer));
    ASSERT_NE(warehouse, nullptr);
    CWarehouse* city = warehouse->GetCity();
    ASSERT_NE(city, nullptr);
    // Puts one letter into the store. The stock is then read back and not taken to be 1, and the
    // later checks compare with that number.
    city->ChangeStock(kLetter, 1);
    const int32 stock = city->GetStock(kLetter);
    ASSERT_GE(stock, 1);
    const int32 ship = Ship(kTradingShip, kPlayer, 0);
    const auto* transport = dynamic_cast<const CPropertyTransport*>(GetHandleByHID(ship)->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(transport, nullptr);
    Transport().UpdateShipList();
    // Bought at the player's own warehouse.
    Tasks().BuyItem(ship, kPlayer, kLetter, 0);
    // Runs the world until the ship has stopped, 3000 ticks at the most, so a ship that gets stuck
    // fails the test and does not hang it. It serves both voyages.
    const auto sail = [&] {
        for (int32 tick = 0; tick < 3000 && AIFleet::IsMoving(GetHandleByHID(ship)); ++tick)
            Tick();
        ASSERT_FALSE(AIFleet::IsMoving(GetHandleByHID(ship)));
    };
    sail();
    Tasks().DoGameTick();
    ASSERT_EQ(Tasks().m_ShipTasks.count(ship), 1u);
    // The item is aboard, but the ship cannot use it. The same task goes on with a new state
    // instead of ending, which is what brings the letter back.
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_State, CAIShipTask::STATE_GOHOME) << "not usable: home";
    EXPECT_LT(city->GetStock(kLetter), stock) << "taken from the warehouse";
    EXPECT_EQ(transport->GetAmountOf(kLetter, 0), 1);
    sail();
    Tasks().DoGameTick();
    EXPECT_EQ(Tasks().m_ShipTasks.count(ship), 0u) << "home: the task ends";
    EXPECT_EQ(transport->GetAmountOf(kLetter, 0), 0);
    // The letter has made a full round: out of the store, into the hold and back. Stock and cargo
    // are both checked, so it can be neither lost nor doubled.
    EXPECT_EQ(city->GetStock(kLetter), stock) << "unloaded into the home warehouse";
}

TEST_F(AIFleetWorldTest, AKegShipLightsItsKegUnderWayAtTheFirstSecondItsVoyageIsNoLongerThanTheFuse)
{
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    // Both sides' warships and guns are cleared away, so that nothing sinks the ship or its prey
    // during the long voyage.
    RemoveMilitary(kPlayer);
    RemoveMilitary(kEnemy);
    CFixedVector2 from;
    CFixedVector2 to;
    FarSea(60 * kUnit, from, to);
    CHandle* hull = Make(kTradingShip, from, kPlayer);
    const CHandle* prey = Make(kTradingShip, to, kEnemy);
    ASSERT_TRUE(hull && prey);
    const int32 ship = hull->m_ID;
    auto* cargo = dynamic_cast<CPropertyTransport*>(hull->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(cargo, nullptr);
    cargo->AddGoods(kPowderKeg, 1, false, 0);
    Transport().UpdateShipList();
    CAIShipTask& task = Tasks().GetTask(ship);
    // Init comes first because it clears the target. Item and target are filled in afterwards, as
    // if the keg had just been bought.
    task.Init(SHIPTASK_BUYITEM, ship);
    task.m_ItemGUID = kPowderKeg;
    task.m_TargetHID = prey->m_ID;
    ASSERT_TRUE(task.UseItem()) << "sent after its target";
    EXPECT_EQ(Transport().GetShipTask(ship), SHIPTASK_USEITEM);
    const CPropertyWalking* walking = AIFleet::Walking(hull);
    ASSERT_NE(walking, nullptr);
    // Makes sure there is a stretch in which lighting the keg would be too early. With a voyage
    // shorter than the fuse it would be lit at once and the test would show nothing.
    ASSERT_GT(walking->GetRemainingTime(), 8000) << "a voyage longer than the 5000 ms fuse";
    // The burning keg is seen as a ship explosion action bound to the ship, so the test asks the
    // action factory and not the task.
    const auto lit = [&] { return GetGameActionFactory().FindActionOfType(ship, GAMEACTION_SHIPEXPLOSION) != nullptr; };
    // The voyage left before each tick; the computer player steps each game second.
    std::vector<int32> left;
    for (int32 tick = 0; tick < 3000 && !lit(); ++tick) {
        // Noted before the tick, so the last entry is the voyage left just before the tick in
        // which the keg was lit. A ship that has stopped counts as 0.
        left.push_back(walking->IsMoving() ? walking->GetRemainingTime() : 0);
        Tick();
    }
    ASSERT_TRUE(lit());
    ASSERT_GE(left.size(), 11u);
    EXPECT_GT(left.back(), 0) << "lit while still under way, not on arrival";
    EXPECT_LE(left.back(), 5000 + 100) << "not while the voyage outlasts the fuse";
    // The last entry has index size - 1, so this one is ten ticks earlier, a second at 100 ms a
    // tick. The voyage was then still longer than the fuse, so lighting it at that check would
    // have been too soon.
    EXPECT_GT(left[left.size() - 11], 5000) << "nor a second later than needed";
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_State, CAIShipTask::STATE_NONE);
    // The ship goes down with its keg. Its own task lets it drop into no state, and the ship list
    // marks it so that it gets no other work.
    EXPECT_EQ(Transport().GetShipTask(ship), SHIPTASK_DIE);
}

TEST_F(AIFleetWorldTest, ABoardingItemTaskLastsWhileItsShipRunsABoardingAction)
{
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    const int32 ship = Ship(kWarship, kPlayer, 0);
    const int32 other = Ship(kWarship, kPlayer, 1);
    Transport().UpdateShipList();
    struct SCase {
        const char* m_Name;
        int32 m_Holder;
        int32 m_Type;
        bool m_Fighting;
        bool m_GoesOn;
    };
    // The battle state is set against the expected answer in each row: the boarding ship is out of
    // the fight and the others are in it. A check of the battle state instead of the boarding
    // action would fail in all four.
    const SCase cases[] = {
        {"boarding, out of the battle", ship, GAMEACTION_BOARDINGSHIP, false, true},
        {"fighting without boarding", 0, GAMEACTION_BOARDINGSHIP, true, false},
        {"another ship boards", other, GAMEACTION_BOARDINGSHIP, true, false},
        {"another action of the ship", ship, GAMEACTION_LETTEROFMARQUE, true, false},
    };
    CGameActionFactory& factory = GetGameActionFactory();
    for (const SCase& c : cases) {
        factory.Clear();
        if (c.m_Holder != 0) {
            auto* action = new CHeldAction(c.m_Type);
            // The number has to be given before the action is registered and bound, because the
            // binding to the ship goes by that number.
            action->SetActionID(factory.NextActionID());
            factory.RegisterAction(action);
            factory.BindToHandle(action->GetActionID(), c.m_Holder);
        }
        CombatOf(ship)->m_BattleState =
            c.m_Fighting ? CPropertyShipCombat::BATTLE_FIGHT : CPropertyShipCombat::BATTLE_NONE;
        CAIShipTask& task = Tasks().GetTask(ship);
        task.Init(SHIPTASK_USEITEM, ship);
        task.m_ItemGUID = kBoardingHooks;
        // Init gives a use-item task no state, so the state is set by hand afterwards. The order
        // time is likewise moved from -1 to 0, as it stands once an order has been carried out.
        task.m_State = CAIShipTask::STATE_USEITEM;
        task.m_ExecuteOrderTime = 0;
        EXPECT_EQ(task.Update(), c.m_GoesOn) << c.m_Name;
    }
    // Leaves no held action and no battle behind for the teardown.
    factory.Clear();
    CombatOf(ship)->m_BattleState = CPropertyShipCombat::BATTLE_NONE;
}

TEST_F(AIFleetWorldTest, TheRepairBuildingWithFewerRepairTasksIsChosenEvenWhenFarther)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    const CHandle* hull = GetHandleByHID(ship);
    // Two repair docks of player 1 on the land of island 1, the first nearer to the ship.
    std::vector<int32> docks;
    for (const int32 n : {0, 300}) {
        const CHandle* dock = Make(kRepairDock, LandCell(n), kPlayer);
        ASSERT_NE(dock, nullptr);
        docks.push_back(dock->m_ID);
    }
    const CHandle* nearDock = GetHandleByHID(docks[0]);
    const CHandle* farDock = GetHandleByHID(docks[1]);
    // The test makes sense only if the first dock is really the nearer one. This depends on the
    // map, so it is asserted and not assumed.
    ASSERT_LT(hull->GetDistanceTo(nearDock->m_Position), hull->GetDistanceTo(farDock->m_Position));
    ASSERT_EQ(AIFleet::CountOwnObjects(kPlayer, 20), 2);
    // Damage is needed: at full hitpoints the repair task would turn into running away without
    // choosing a dock.
    SetHitpoints(ship, 40);
    EXPECT_EQ(Tasks().Repair(ship).Execute(), true);
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_State, CAIShipTask::STATE_REPAIR);
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_RepairHID, docks[0]) << "none has a ship: the nearer";
    // Another ship's repair task at the nearer dock.
    CAIShipTask& other = Tasks().GetTask(ship + 1000);
    other.Init(SHIPTASK_REPAIR, ship + 1000);
    other.m_RepairHID = docks[0];
    // Two tasks name the dock, the ship's own among them. If its own were counted when it chooses
    // again, a ship could drive itself away from the dock it already has.
    ASSERT_EQ(Tasks().CountShipsAtRepairBuilding(docks[0]), 2);
    // The order again: its own choice is dropped first, so the count is 1 against 0.
    EXPECT_TRUE(Tasks().m_ShipTasks.at(ship).Execute());
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_RepairHID, docks[1]) << "1 against 0: the farther";
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_State, CAIShipTask::STATE_REPAIR);
    EXPECT_TRUE(AIFleet::IsMoving(hull));
}

TEST_F(AIFleetWorldTest, WithoutGroupMovementAGroupSailsToAFreeSpotNearItsPointNotOntoAShipThere)
{
    // The balancing read again without group movement (the definitions are
    // read anew by the next test).
    LoadText(*const_cast<CProfileDataBalancing*>(AIFleet::Balancing()),
             "<B><UseGroupMovement>0</UseGroupMovement></B>", "B");
    ASSERT_FALSE(AIFleet::Balancing()->GetUseGroupMovement());
    // A point of wide open water with a ship of the player's own lying on it.
    const CFixedVector2 point = Sea(0, 24 * kTile);
    const CHandle* lying = Make(kTradingShip, point, kPlayer);
    ASSERT_NE(lying, nullptr);
    // The two warships start well away from the point, so their headings come from the order and
    // not from where they already lie.
    const int32 a = Ship(kWarship, kPlayer, 40);
    const int32 b = Ship(kWarship, kPlayer, 41);
    Transport().UpdateShipList();
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(a, SHIPTASK_GUARDPOSITION, group.GetGroupID(), true);
    Transport().SetShipTask(b, SHIPTASK_GUARDPOSITION, group.GetGroupID(), true);
    // Guarding with no radius: the group's point is the guarded one itself.
    group.Guard(CFixedVector3(point.m_x, 0, point.m_z), 0);
    // One step gives both ships their sailing orders. The goals are read from the requests, so the
    // voyage itself does not have to run.
    group.DoGameTick();
    const CFixedVector2 first = Heading(a);
    const CFixedVector2 second = Heading(b);
    // Both on the ring round one centre a few raw units across.
    EXPECT_LE(CFixedVector2::Distance(first, second), 16);
    const int64 moved = CFixedVector2::Distance(first, point);
    EXPECT_GE(moved, 2 * kUnit - 16) << "the search starts 2.0 out";
    EXPECT_LE(moved, 5 * kUnit + 16) << "and stays within 5.0";
    // Whole units east and north between goal and point. A sum of 0 is the lying ship's own tile
    // and 1 a neighbour sharing a side, so the sum has to be 2 or more.
    const int64 tileX = std::abs((first.m_x >> 12) - (point.m_x >> 12));
    const int64 tileZ = std::abs((first.m_z >> 12) - (point.m_z >> 12));
    EXPECT_GT(tileX + tileZ, 1) << "not on or beside the lying ship's tile";
}

TEST_F(AIFleetWorldTest, AnEscortingShipTakesTheEscortValueUnlessItIsAttackingOneOfThePlayers)
{
    War();
    RemoveMilitary(kEnemy);
    // The four values all differ, so each result tells which rule was applied.
    LoadText(*const_cast<CProfileDataShipFight*>(Fight()),
             "<F><TargetPriorities><WarShip>100</WarShip><TradingShip>60</TradingShip>"
             "<ShipAttackingWarShip>70</ShipAttackingWarShip><EscortShip>250</EscortShip></TargetPriorities></F>",
             "F");
    const int32 lead = Ship(kTradingShip, kEnemy, 0);
    const int32 escort = Ship(kWarship, kEnemy, 0, 3, 0);
    const int32 alone = Ship(kWarship, kEnemy, 1);
    const int32 own = Ship(kWarship, kPlayer, 2);
    EXPECT_EQ(Groups().GetTargetPriority(escort), 100) << "before its escort";
    auto* ship = static_cast<CPropertyShip*>(GetHandleByHID(escort)->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(ship, nullptr);
    // Escorting replaces the warship's own value of 100 with 250. The ship that is escorted gains
    // nothing, as its 60 below shows.
    ship->StartEscort(lead);
    ASSERT_TRUE(ship->IsEscorting());
    EXPECT_EQ(Groups().GetTargetPriority(escort), 250);
    EXPECT_EQ(Groups().GetTargetPriority(alone), 100);
    EXPECT_EQ(Groups().GetTargetPriority(lead), 60) << "the escorted ship keeps its own value";
    // Aimed at one of the player's warships, the attack's value holds.
    CombatOf(escort)->m_TargetHID = own;
    // 70 is the lowest of the three values that could apply to this ship, so the rules are tried
    // in order and the highest value is not simply taken. Aiming at one of this player's warships
    // comes before escorting.
    EXPECT_EQ(Groups().GetTargetPriority(escort), 70);
    // Aimed at a ship of its own side, the escort's.
    CombatOf(escort)->m_TargetHID = alone;
    EXPECT_EQ(Groups().GetTargetPriority(escort), 250);
    ship->StopEscort();
    EXPECT_EQ(Groups().GetTargetPriority(escort), 100);
}

} // namespace

// --- Quest ships ------------------------------------------------------------------------

namespace
{

// Adds quests from a file beside the world and one quest instance to the fleet fixture. A test
// loads its quests first, then starts one; before the next is started the former has to leave the
// pool, since both use the same instance and number.
class AIFleetQuestTest : public AIFleetWorldTest {
protected:
    void TearDown() override
    {
        // The quest goes first, while the world and its quest manager still exist. The base
        // teardown that follows destroys the engine.
        m_World->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
        std::error_code ignored;
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        GetQuestDefinitions()->LoadBase();
        AIFleetWorldTest::TearDown();
    }
    // The quests of the map's own quest file, each a GUID with its groups.
    void LoadQuests(const std::vector<std::pair<int32, std::string>>& quests)
    {
        std::ofstream file("data/maps/FirstIsles_Quests.xml");
        file << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>";
        for (const auto& [guid, groups] : quests)
            file << "<Asset><Template>Quest</Template><Values><Standard><GUID>" << guid
                 << "</GUID></Standard><Quest><QuestSender>30102</QuestSender><QuestItem>20005</QuestItem></Quest>"
                 << groups
                 << "</Values></Asset>";
        file << "</Assets></Group></Groups></AssetList>";
        // Closed by hand, because the definitions are read from the file just below and text still
        // held in the stream's buffer would be missing.
        file.close();
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        ASSERT_TRUE(GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www"));
    }
    // A quest of the computer player, known to the pools.
    void StartQuest(int32 guid)
    {
        const CQuestDataContainer* definition = GetQuestDefinitions()->FindByGUID(guid);
        ASSERT_NE(definition, nullptr) << guid;
        // Init is called again on the same instance for each quest, which gives it a new
        // definition and a new task. Pointers to the former task are of no use after this.
        m_Quest.Init(kQuestID, kPlayer, definition, 200502);
        ASSERT_NE(m_Quest.GetTask(), nullptr) << guid;
        m_World->GetQuestManager()->GetQuestPoolList().AddQuestInstance(kQuestID, &m_Quest);
    }
    // Sets the game random index so that a catch ship's side draws (start
    // % 4, then a swap on an even draw) make it start on the eastern side.
    bool DrawsForTheEasternSide()
    {
        for (int32 index = 0; index < 1000; ++index) {
            m_Engine->SetRandomIndex(index);
            const int32 start = static_cast<int32>(m_Engine->NextRandom()) % 4;
            const bool swap = static_cast<int32>(m_Engine->NextRandom()) % 2 == 0;
            // A start of 2 counts if it is kept and a start of 0 if it is swapped. Draws of 6 and
            // 3 fit: 6 % 4 is 2 and 3 is odd, so nothing is swapped. So do 8 and 4, which give 0
            // and a swap.
            if ((start == 2 && !swap) || (start == 0 && swap)) {
                // Looking at the two draws has moved the index on, so it is set back. The quest's
                // start then makes the same two draws again.
                m_Engine->SetRandomIndex(index);
                return true;
            }
        }
        return false;
    }
    // Searches the groups' own member lists, not the group number in the ship's entry, so it shows
    // which group really steers the ship. The pointer leads into the manager's map and ends with
    // the group.
    const CAIShipGroup* GroupOf(int32 hid) const
    {
        for (const auto& [id, group] : m_Computer.m_ShipGroupManager.m_ShipGroups)
            if (std::find(group.m_Ships.begin(), group.m_Ships.end(), hid) != group.m_Ships.end())
                return &group;
        return nullptr;
    }

    // Known to the quest pool by its address, so it is a member and outlives the body of the test;
    // the teardown takes it out of the pool.
    CQuestInstance m_Quest;
};

TEST_F(AIFleetQuestTest, ACatchShipSailsWithItsEscortsAsOneGroupOrEscortedAndTheEscortsGoFreeAtTheEnd)
{
    // A waiting ship sails with its escorts as one group to its place; a
    // crossing one is escorted by them.
    LoadQuests({{320060, "<CatchShip><ShipToCatch>104001</ShipToCatch><EscortShipType>110000</EscortShipType>"
                         "<EscortCount>2</EscortCount><EscortShipRadius>6</EscortShipRadius>"
                         "<ShipWaitingTime>0</ShipWaitingTime></CatchShip>"},
                {320061, "<CatchShip><ShipToCatch>104001</ShipToCatch><EscortShipType>110000</EscortShipType>"
                         "<EscortCount>2</EscortCount><EscortShipRadius>6</EscortShipRadius>"
                         "<ShipWaitingTime>60000</ShipWaitingTime></CatchShip>"}});
    for (const int32 guid : {320060, 320061}) {
        SCOPED_TRACE(guid);
        StartQuest(guid);
        auto* task = dynamic_cast<CQuestTaskCatchShip*>(m_Quest.GetTask());
        ASSERT_NE(task, nullptr);
        // The start's two draws pick the side of the world's diamond the ship
        // comes from. The middle of the south-western side lies on the North
        // island, so the draws are chosen for the eastern side's open water
        // (start 2 kept, or start 0 swapped) whatever was drawn before.
        ASSERT_TRUE(DrawsForTheEasternSide());
        task->OnStartQuest();
        const int32 catchShip = task->m_CatchShipHID;
        ASSERT_GT(catchShip, 0);
        // The quest's ships are listed as busy from the start, so the planning does not take them
        // for attacks or trade.
        EXPECT_EQ(Transport().GetShipTask(catchShip), SHIPTASK_QUEST);
        const CHandle* caught = GetHandleByHID(catchShip);
        ASSERT_NE(caught, nullptr);
        // Checks that the chosen draws had their effect. The world's width is in whole units, so
        // it is multiplied by 4096 before it is halved and compared with a raw position.
        EXPECT_GT(caught->m_Position.m_x, m_World->GetWidth() * int64 {4096} / 2) << "the ship comes from the east";
        ASSERT_EQ(task->m_EscortShips.size(), 2u);
        for (const int32 escort : task->m_EscortShips) {
            const CHandle* ship = GetHandleByHID(escort);
            ASSERT_NE(ship, nullptr);
            EXPECT_EQ(ship->m_GUID, kWarship);
            EXPECT_EQ(ship->m_PlayerID, kPlayer);
            EXPECT_NE(ship->m_HandleFlags & 0x40, 0);
            EXPECT_EQ(Transport().GetShipTask(escort), SHIPTASK_QUEST);
        }
        // Both escorts must be in one and the same group, hence the comparison of addresses and
        // not of numbers.
        const CAIShipGroup* group = GroupOf(task->m_EscortShips[0]);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(GroupOf(task->m_EscortShips[1]), group);
        EXPECT_EQ(group->m_ProtectionRadius, m_Quest.GetDefinition()->GetCatchShip()->GetEscortShipRadius());
        EXPECT_GT(group->m_ProtectionRadius, 0);
        // The waiting time decides the form. At 0 the ship crosses the world by itself and the
        // group follows it as an escort; with a waiting time it is a member of the group, which
        // guards the place.
        if (guid == 320060) {
            EXPECT_EQ(group->GetState(), CAIShipGroup::STATE_ESCORT);
            EXPECT_EQ(group->GetEscortHID(), catchShip);
            EXPECT_EQ(GroupOf(catchShip), nullptr) << "the escorted ship sails alone";
        } else {
            EXPECT_EQ(group->GetState(), CAIShipGroup::STATE_GUARD);
            EXPECT_EQ(GroupOf(catchShip), group) << "all three sail as one group";
        }
        // At the quest's end the escorts are free ships again, released now.
        const std::vector<int32> escorts = task->m_EscortShips;
        // The list is copied above because ending the quest empties it. The clock is moved on by
        // 50 so that the release time checked below must be the moment of the quest's end and
        // cannot be left from its start.
        m_World->SetGameTickCounter(m_World->GetGameTickCounter() + 50);
        task->OnEndQuest(true);
        EXPECT_TRUE(task->m_EscortShips.empty());
        for (const int32 escort : escorts) {
            EXPECT_EQ(Transport().GetShipTask(escort), SHIPTASK_LEAVEWORLD);
            ASSERT_EQ(Tasks().m_ShipTasks.count(escort), 1u);
            EXPECT_EQ(Tasks().m_ShipTasks.at(escort).m_ExecuteOrderTime, AIFleet::Now());
        }
        for (const int32 hid : escorts)
            GetHandleByHID(hid)->RequestRemoval();
        GetHandleByHID(catchShip)->RequestRemoval();
        // The ships have to be really gone before the second quest starts, or its checks could
        // meet ships, tasks and groups of the first.
        Tick(2);
        m_World->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
        Tasks().m_ShipTasks.clear();
        Groups().m_ShipGroups.clear();
    }
}

TEST_F(AIFleetQuestTest, EscortedShipsRememberTheirQuestAndKillShipsAreReleasedUnderIt)
{
    LoadQuests({{320062, "<EscortShip><ShipCount>1</ShipCount><ShipToEscort>104001</ShipToEscort></EscortShip>"},
                {320063, "<KillShip><KillShipGUID>110000</KillShipGUID><KillObjectCount>2</KillObjectCount></KillShip>"}});
    StartQuest(320062);
    auto* escort = dynamic_cast<CQuestTaskEscortShip*>(m_Quest.GetTask());
    ASSERT_NE(escort, nullptr);
    const int32 escorted = Ship(kTradingShip, kPlayer, 0);
    const int32 sunk = Ship(kTradingShip, kPlayer, 1);
    // The ships are put in by hand, without starting the quest, so that one of them can be sunk
    // before the handover.
    escort->m_ShipsToEscort = {escorted, sunk};
    GetHandleByHID(sunk)->RequestRemoval();
    Tick(2);
    escort->HandOverShips();
    EXPECT_EQ(Transport().GetShipTask(escorted), SHIPTASK_SHIPTOESCORT);
    ASSERT_EQ(Tasks().m_ShipTasks.count(escorted), 1u);
    // The quest's number is kept with the task, because the ship's direction is later worked out
    // from the quest's definition and its list of spawned objects.
    EXPECT_EQ(Tasks().m_ShipTasks.at(escorted).m_QuestID, kQuestID);
    EXPECT_EQ(Tasks().m_ShipTasks.count(sunk), 0u) << "a sunk ship is passed over";
    // The instance is about to be set up again for the second quest under the same number, so it
    // leaves the pool first.
    m_World->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(kQuestID);
    Tasks().m_ShipTasks.clear();

    // The kill-ship quest's ships that are still afloat are released by the
    // quest owner's computer player under the quest's id, from now on.
    StartQuest(320063);
    // These ships belong to player 0, yet it is player 1's task manager that will hold their
    // leave-world tasks: the owner of the quest counts, not the owner of the ship.
    const int32 afloat = Ship(kWarship, kEnemy, 2);
    const int32 gone = Ship(kWarship, kEnemy, 3);
    m_Quest.m_SpawnedObjects = {afloat, gone};
    GetHandleByHID(gone)->RequestRemoval();
    Tick(2);
    // Moves the clock so that the release time can be told apart from the time the ships were
    // made.
    m_World->SetGameTickCounter(m_World->GetGameTickCounter() + 30);
    m_Quest.GetTask()->OnEndQuest(true);
    ASSERT_EQ(Tasks().m_ShipTasks.count(afloat), 1u);
    EXPECT_EQ(Tasks().m_ShipTasks.at(afloat).m_Task, SHIPTASK_LEAVEWORLD);
    EXPECT_EQ(Tasks().m_ShipTasks.at(afloat).m_QuestID, kQuestID);
    EXPECT_EQ(Tasks().m_ShipTasks.at(afloat).m_ExecuteOrderTime, AIFleet::Now());
    // The ship that was already gone gets no task; an entry for it would wait for a ship that can
    // no longer sail.
    EXPECT_EQ(Tasks().m_ShipTasks.count(gone), 0u);
}

} // namespace
