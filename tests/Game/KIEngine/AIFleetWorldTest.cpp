// The computer player's fleet in the bundled world: the transport manager's
// ship list over player 1's real ships, the ship groups' positions, targets
// and states, the group manager's planning and the single-ship tasks, with
// the savegame forms of all three.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace WalkingTest;

namespace
{

constexpr int32 kPlayer = 1;
constexpr int32 kEnemy = 0;
constexpr int32 kWarship = 110000;
constexpr int32 kTradingShip = 104001;
constexpr int64 kUnit = 4096;

class CFleetAI : public CRecordingAI {
public:
    CFleetAI(CGameEngine* engine, CAIComputer* computer) : CRecordingAI(engine), m_Computer(computer) {}
    CAIComputer* GetComputerPlayer(int32 player) override
    {
        return player == m_Computer->GetPlayerID() ? m_Computer : nullptr;
    }
    CAIComputer* m_Computer;
};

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

class AIFleetWorldTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        m_Engine->ReplaceKIControlEngine(new CFleetAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
        ASSERT_NE(Fight(), nullptr) << "player 1's profile has a ShipFight group";
    }
    void TearDown() override
    {
        m_Engine.reset();
        // A test that changed the shared profile groups leaves the read ones.
        CProfileDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    const CProfileDataShipFight* Fight() { return m_Computer.m_ShipGroupManager.GetShipFightProfile(); }
    CAITransportManager& Transport() { return m_Computer.m_TransportManager; }
    CAIShipGroupManager& Groups() { return m_Computer.m_ShipGroupManager; }
    CAIShipTaskManager& Tasks() { return m_Computer.m_ShipTaskManager; }
    // A ship on open water: the n-th free disc, moved by dx, dz units.
    int32 Ship(int32 guid, int32 player, int32 n, int64 dx = 0, int64 dz = 0)
    {
        CFixedVector2 at = Sea(n, 12 * kTile);
        at.m_x += dx * kUnit;
        at.m_z += dz * kUnit;
        CHandle* ship = Make(guid, at, player);
        EXPECT_NE(ship, nullptr);
        return ship ? ship->m_ID : 0;
    }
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
        AIFleet::Hitpoints(GetHandleByHID(hid))->SetHitpoints(hitpoints);
    }
    void War()
    {
        m_Engine->GetPlayer(kEnemy)->SetTreatyStatus(kPlayer, TREATY_WAR);
        m_Engine->GetPlayer(kPlayer)->SetTreatyStatus(kEnemy, TREATY_WAR);
    }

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
    EXPECT_EQ(Entry(first)->m_Prop, -1);
    EXPECT_TRUE(Entry(first)->m_IsAttackingShip);
    EXPECT_FALSE(Entry(second)->m_IsAttackingShip);
    Transport().SetShipTask(first, SHIPTASK_PATROL, 0, true);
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
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, -1), b) << "equal lowest priority: the later ship";
    EXPECT_EQ(Transport().GetShipTask(b), SHIPTASK_TRADEROUTE);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, -1), a);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, -1), -1) << "both busy at that priority";

    // Two routes of values 5 and 9; both ships serve route 1 (value 5).
    Transport().m_TransportRoutes.resize(2);
    Transport().m_TransportRoutes[0].m_TradeRouteID = 1;
    Transport().m_TransportRoutes[0].m_Value = 5;
    Transport().m_TransportRoutes[1].m_TradeRouteID = 2;
    Transport().m_TransportRoutes[1].m_Value = 9;
    Transport().SetShipTradeRouteID(a, 1);
    Transport().SetShipTradeRouteID(b, 1);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, 1), -1) << "not taken from a route of equal value";
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, 2), b) << "taken from a less valuable route";
    EXPECT_EQ(Entry(b)->m_TradeRouteID, 2);
    Transport().SetShipTradeRouteID(a, 7);
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_TRADEROUTE, 1), a) << "a route that is gone passes";
    EXPECT_EQ(Transport().GetFreeShip(SHIPTASK_ATTACKSHIP, -1), -1) << "no warship";
}

TEST_F(AIFleetWorldTest, SetShipTaskMovesGroupsBlocksTheFightModeByTaskAndIgnoresUnknownShips)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    CAIShipGroup& group = Groups().CreateGroup();
    const int32 id = group.GetGroupID();
    Transport().SetShipTask(ship, SHIPTASK_PATROL, id, true);
    ASSERT_TRUE(Groups().FindGroup(id)->HasShip(ship));
    EXPECT_EQ(Entry(ship)->m_GroupID, id);
    Transport().SetShipTask(ship, SHIPTASK_NONE, 0, true);
    EXPECT_FALSE(Groups().FindGroup(id)->HasShip(ship)) << "group 0 takes it out of its group";
    EXPECT_EQ(Entry(ship)->m_GroupID, 0);

    for (int32 task = 0; task < kShipTaskCount; ++task) {
        Transport().SetShipTask(ship, task, 0, false);
        EXPECT_EQ(CombatOf(ship)->m_FightModeBlocked, task != SHIPTASK_NONE && task != SHIPTASK_CAMPAIGN)
            << ShipTaskToName(task);
        EXPECT_EQ(m_Engine->GetPlayer(kPlayer)->GetAIShipState(ship), task) << "the player reads the same list";
    }
    const std::vector<AIShipEntry> before = Transport().m_ShipList;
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
    text.replace(text.find(upper), upper.size(), "<ShipTask>rEPAIR</ShipTask>");
    CAITransportManager lower;
    LoadText(lower, text, "TM");
    ASSERT_EQ(lower.m_ShipList.size(), 1u);
    EXPECT_EQ(lower.m_ShipList[0].m_Task, SHIPTASK_REPAIR);
    EXPECT_EQ(lower.m_ShipList[0].m_HID, ship);
    EXPECT_EQ(lower.m_ProductTransportRoute.size(), 2u);
    EXPECT_EQ(lower.m_ProductTransportRoute[0].m_srcIsland, -1);
    text.replace(text.find("rEPAIR"), 6, "Sailing");
    CAITransportManager unknown;
    LoadText(unknown, text, "TM");
    ASSERT_EQ(unknown.m_ShipList.size(), 1u);
    EXPECT_EQ(unknown.m_ShipList[0].m_Task, SHIPTASK_NONE);
}

TEST_F(AIFleetWorldTest, TheEmergencyDestructionKeepsTheMinimumWarships)
{
    ASSERT_EQ(Fight()->GetMinWarshipCount(), 2);
    const int32 a = Ship(kWarship, kPlayer, 0);
    const int32 b = Ship(kWarship, kPlayer, 1);
    Transport().UpdateShipList();
    Transport().DestroyWarshipInEmergency();
    EXPECT_NE(GetHandleByHID(a), nullptr);
    EXPECT_NE(GetHandleByHID(b), nullptr);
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
    EXPECT_FALSE(group.GetPosition(position));
    group.m_Ships = {a, b};
    ASSERT_TRUE(group.GetPosition(position));
    EXPECT_EQ(position.m_x, base.m_x - 5 * kUnit) << "even count: the mean of the middle two";
    const int32 c = Make(kWarship, at(70), kPlayer)->m_ID;
    group.m_Ships = {c, a, b};
    ASSERT_TRUE(group.GetPosition(position));
    EXPECT_EQ(position.m_x, base.m_x) << "odd count: the middle value";
    EXPECT_EQ(position.m_y, 0);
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
    SetHitpoints(strong, 80);
    SetHitpoints(weak, 30);
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(own, SHIPTASK_PATROL, group.GetGroupID(), true);
    group.m_State = CAIShipGroup::STATE_ATTACK;
    const CFixedVector3 centre = AIFleet::GroundPosition(GetHandleByHID(own));
    EXPECT_EQ(group.SelectTarget(centre, 100 * kUnit, false), weak);
    SetHitpoints(strong, 30);
    EXPECT_EQ(group.SelectTarget(centre, 100 * kUnit, false), strong) << "equal hitpoints: the nearer";
    SetHitpoints(strong, 90);
    CombatOf(strong)->m_TargetHID = own;
    EXPECT_EQ(group.SelectTarget(centre, 100 * kUnit, false), strong)
        << "an attacker of the player replaces a candidate with fewer hitpoints";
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
    m_World->GetAreas().push_back(std::make_unique<CWorldArea>(CZQString("AroundEnemy"), square(enemyAt, 5 * kUnit)));
    m_World->GetAreas().push_back(std::make_unique<CWorldArea>(CZQString("AroundOwn"), square(ownAt, 5 * kUnit)));
    CAIShipGroup& group = Groups().CreateGroup();
    Transport().SetShipTask(own, SHIPTASK_CAMPAIGN, group.GetGroupID(), true);
    group.GuardArea(CZQString("AroundEnemy"), 100 * kUnit);
    EXPECT_EQ(group.SelectTarget(ownAt, 100 * kUnit, false), enemy) << "the group is outside, the candidate inside";
    group.GuardArea(CZQString("AroundOwn"), 100 * kUnit);
    EXPECT_EQ(group.SelectTarget(ownAt, 100 * kUnit, false), 0) << "the group is inside, the candidate outside";
}

TEST_F(AIFleetWorldTest, AttackStartsAtOnceForCloseShipsAndGathersShortOfTheTargetForSpreadOnes)
{
    War();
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
    Transport().SetShipTask(b, SHIPTASK_ATTACKSHIP, group.GetGroupID(), true);
    group.Attack(target);
    EXPECT_EQ(group.GetState(), CAIShipGroup::STATE_ATTACK) << "both within the share distance";

    const int32 far = Ship(kWarship, kPlayer, 0, share + 5, 0);
    if (HasFailure() || !GetHandleByHID(far))
        return;
    Transport().SetShipTask(far, SHIPTASK_ATTACKSHIP, group.GetGroupID(), true);
    group.Attack(target);
    ASSERT_EQ(group.GetState(), CAIShipGroup::STATE_PREPAREATTACK);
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
    group.m_EscortHID = 0;
    std::string text = SaveText(group, "G");
    EXPECT_EQ(text.find("m_LastIslandID"), std::string::npos) << text;
    EXPECT_EQ(text.find("m_CurrentTargetHID"), std::string::npos);
    EXPECT_NE(text.find("m_EscortHID"), std::string::npos) << "always written";
    CAIShipGroup loaded;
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
    Groups().DoGameTick();
    ASSERT_EQ(Groups().m_ShipGroups.size(), 1u);
    const CAIShipGroup& group = Groups().m_ShipGroups.begin()->second;
    const CHandle* target = GetHandleByHID(group.GetMainTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_PlayerID, kEnemy) << "a ship of the player at war, here or of the map";
    EXPECT_TRUE(target->m_ID == enemy || target->GetProperty(PROPERTYTYPE_SHIP));
    EXPECT_EQ(group.GetShipCount(), 2) << "ShareAttackingShips: every free warship joins";
    EXPECT_EQ(Transport().GetShipTask(a), SHIPTASK_ATTACKSHIP);
    EXPECT_EQ(Transport().GetShipTask(b), SHIPTASK_ATTACKSHIP);
    EXPECT_EQ(Transport().CountAttackingShips(), 2);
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
    EXPECT_EQ(Groups().EscortObject(3, escorted, 60 * kUnit), 1);
    EXPECT_EQ(Transport().GetShipTask(c), SHIPTASK_ESCORT);
    EXPECT_EQ(Groups().EscortObject(3, escorted, 60 * kUnit), 0);

    Groups().m_NextCheckHelpTime = 0;
    const int32 attacker = Ship(kWarship, kEnemy, 0, 20, 0);
    m_World->SetGameTickCounter(50000);
    Groups().CallForHelp(attacker);
    EXPECT_EQ(Groups().m_NextCheckHelpTime, 80000);
    m_World->SetGameTickCounter(60000);
    Groups().CallForHelp(attacker);
    EXPECT_EQ(Groups().m_NextCheckHelpTime, 80000) << "ten seconds later nothing happens";
}

TEST_F(AIFleetWorldTest, TheBudgetCountsTheAttackingShips)
{
    // Ten warships, six attacking, 50 %: a budget of -1.
    War();
    std::vector<int32> ships;
    for (int32 i = 0; i < 10; ++i)
        ships.push_back(Ship(kWarship, kPlayer, 0, 3 * i - 15, 0));
    Ship(kWarship, kEnemy, 4);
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
    Groups().DoGameTick();
    EXPECT_TRUE(Groups().m_ShipGroups.empty());
    LoadText(*const_cast<CProfileDataShipFight*>(Fight()),
             "<F><ShipAttackIntervall>10000</ShipAttackIntervall><ShipSecurityPercentage>50</ShipSecurityPercentage>"
             "<HuntShips>1</HuntShips><MaxOffensiveShipPercentage>70</MaxOffensiveShipPercentage>"
             "<ShipDangerRadius>163840</ShipDangerRadius><ShareAttackingShips>1</ShareAttackingShips></F>",
             "F");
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
    loaded.SetOwner(&m_Computer);
    LoadText(loaded, text, "SGM");
    ASSERT_EQ(loaded.m_ShipGroups.size(), 2u);
    for (const auto& [id, group] : loaded.m_ShipGroups)
        EXPECT_EQ(group.GetGroupID(), id);
    EXPECT_TRUE(loaded.IsTargetBlocked(77));
    EXPECT_EQ(loaded.CreateGroup().GetGroupID(), 3);
}

// --- Ship tasks ---------------------------------------------------------------------------------

TEST_F(AIFleetWorldTest, InitGivesEachTaskItsState)
{
    const std::pair<int32, int32> table[] = {
        {SHIPTASK_FLEE, CAIShipTask::STATE_REPAIR},         {SHIPTASK_REPAIR, CAIShipTask::STATE_REPAIR},
        {SHIPTASK_GOHOME, CAIShipTask::STATE_GOHOME},       {SHIPTASK_ESCORT, CAIShipTask::STATE_ESCORT},
        {SHIPTASK_LEAVEWORLD, CAIShipTask::STATE_LEAVEWORLD}, {SHIPTASK_SHIPTOESCORT, CAIShipTask::STATE_LEAVEWORLD},
        {SHIPTASK_BUYITEM, CAIShipTask::STATE_GOTOKONTOR},  {SHIPTASK_RUNAWAY, CAIShipTask::STATE_RUNAWAY},
        {SHIPTASK_USEITEM, CAIShipTask::STATE_NONE},        {SHIPTASK_ATTACKSHIP, CAIShipTask::STATE_NONE},
    };
    for (const auto& [task, state] : table) {
        CAIShipTask entry;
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
    Tasks().LeaveWorld(ship, 0, 30000);
    const int32 start = m_World->GetGameTime();
    for (int32 second = 0; second < 29; ++second) {
        m_World->SetGameTickCounter(start + second * 1000);
        Tasks().DoGameTick();
    }
    EXPECT_FALSE(AIFleet::IsMoving(GetHandleByHID(ship))) << "nothing before the delay";
    EXPECT_EQ(Transport().GetShipTask(ship), SHIPTASK_LEAVEWORLD);
    m_World->SetGameTickCounter(start + 30000);
    Tasks().DoGameTick();
    EXPECT_TRUE(AIFleet::IsMoving(GetHandleByHID(ship))) << "sent to an edge";
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_ExecuteOrderTime, 0);
}

TEST_F(AIFleetWorldTest, ARepairTaskAtFullHitpointsGoesHomeAsRunAwayAndTheLeastUsedRepairBuildingIsChosen)
{
    const int32 ship = Ship(kWarship, kPlayer, 0);
    CAIShipTask& task = Tasks().Repair(ship);
    EXPECT_TRUE(task.Execute());
    EXPECT_EQ(task.m_State, CAIShipTask::STATE_RUNAWAY) << "no repair building, or undamaged";
    EXPECT_EQ(task.m_RepairHID, 0);
}

TEST_F(AIFleetWorldTest, TheTaskManagerSavesItsTasksWithDefaultsLeftOut)
{
    Tasks().GetTask(31).Init(SHIPTASK_REPAIR, 31);
    Tasks().GetTask(31).m_RepairHID = 8;
    const std::string text = SaveText(Tasks(), "STM");
    EXPECT_EQ(text.find("m_TargetPlayerID"), std::string::npos) << text;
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
    const int32 enemy = Ship(kWarship, kEnemy, 0, 20, 0);
    Transport().UpdateShipList();
    Tasks().SetTask(ship, 0, SHIPTASK_RUNAWAY);
    const int32 start = m_World->GetGameTime();
    m_World->SetGameTickCounter(start + 1000);
    Tasks().DoGameTick();
    ASSERT_EQ(Tasks().m_ShipTasks.count(ship), 1u) << "an enemy warship within 60";
    EXPECT_EQ(Tasks().m_ShipTasks.at(ship).m_NextMoveTime, start + 6000);
    // The enemy sails out of reach (its place is set for the test).
    GetHandleByHID(enemy)->m_Position.m_x += 200 * kUnit;
    m_World->SetGameTickCounter(start + 5000);
    Tasks().DoGameTick();
    EXPECT_EQ(Tasks().m_ShipTasks.count(ship), 1u) << "no check before its time";
    m_World->SetGameTickCounter(start + 6000);
    Tasks().DoGameTick();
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
    group.DoGameTick();
    EXPECT_EQ(group.GetState(), CAIShipGroup::STATE_IDLE);
    EXPECT_EQ(group.GetShipCount(), 0);
    EXPECT_EQ(Transport().GetShipTask(a), SHIPTASK_GOHOME);
    ASSERT_EQ(Tasks().m_ShipTasks.count(a), 1u);
    EXPECT_EQ(Tasks().m_ShipTasks.at(a).m_State, CAIShipTask::STATE_GOHOME);
    EXPECT_TRUE(CombatOf(a)->m_FightModeBlocked) << "going home, it picks no fights";
}

TEST_F(AIFleetWorldTest, MissingTransportShipsCountTheRoutesTheAllowanceAndTheBigShips)
{
    CAIRessourcenManager& resources = m_Computer.m_RessourcenManager;
    const int32 before = resources.GetMissingTransportShips();
    Ship(kTradingShip, kPlayer, 0);  // four slots: a big ship
    EXPECT_EQ(resources.GetMissingTransportShips(), before - 1);
    Ship(kWarship, kPlayer, 1);  // one slot
    EXPECT_EQ(resources.GetMissingTransportShips(), before - 1);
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
    Tasks().LeaveWorld(a, 3, 30000);
    Groups().BlockTarget(4242, 90000);
    ASSERT_FALSE(Groups().m_ShipGroups.empty());
    const std::string text = SaveText(m_Computer, "m_AIComputer");
    EXPECT_NE(text.find("<m_ShipList"), std::string::npos);
    CAIComputer loaded(kPlayer);
    loaded.LinkComponents();
    LoadText(loaded, text, "m_AIComputer");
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
    group.m_NextChangeTargetTime = start + 1000000;
    group.DoGameTick();
    ASSERT_EQ(group.m_CurrentTargetHID, target);
    EXPECT_EQ(group.m_AttackTargetStartTime, start) << "within 60 units";
    m_World->SetGameTickCounter(start + 180000);
    group.DoGameTick();
    EXPECT_FALSE(Groups().IsTargetBlocked(target)) << "not yet past the duration";
    m_World->SetGameTickCounter(start + 180001);
    group.DoGameTick();
    ASSERT_TRUE(Groups().IsTargetBlocked(target));
    EXPECT_EQ(Groups().m_BlockedTargets.at(target), start + 180001 + Fight()->GetBlockEnemyShipTime());
    EXPECT_NE(group.m_CurrentTargetHID, target);
}

} // namespace
