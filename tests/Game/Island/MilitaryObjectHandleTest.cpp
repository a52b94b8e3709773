// The game object's military parts on the bundled map: combat and attack
// state, demolition refusals, the tower's owner, the game filter's military
// flags and the walking property's army branches.

#include "tests/Game/Island/MilitaryTestSupport.h"

#include "Components2/GOP/ObjectFilter.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Island/Island.h"

using namespace MilitaryTest;

namespace
{

// Each test starts from one barracks of player 0 and writes the wanted state straight into its
// military, army or combat-type fields. The object's queries are then checked against that state,
// without a fight having to be played out first.
class MilitaryObjectHandleTest : public CMilitaryWorld
{
protected:
    void SetUp() override
    {
        CMilitaryWorld::SetUp();
        m_Home = Make(kBarracks, LandCell(40), 0);
        // A failed assertion here keeps the test body from running, so the tests may dereference
        // Military(m_Home) without checking it again.
        ASSERT_NE(Military(m_Home), nullptr);
    }
    // Asks the object's own Matches with a fresh filter on each call, so no flag carries over from
    // an earlier question. With the registry fixed to handles, the answer turns on the game flags
    // passed in.
    bool Passes(CHandle* object, uint32 flags)
    {
        CHandleMatchInfo filter;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_GameFlags = flags;
        return object->Matches(filter);
    }

    CHandle* m_Home = nullptr;
};

} // namespace

TEST_F(MilitaryObjectHandleTest, TargetsMakeCombatAndAttackersMakeAnAttack)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    EXPECT_FALSE(m_Home->IsInCombat());
    EXPECT_FALSE(m_Home->IsUnderAttack(false));
    EXPECT_TRUE(m_Home->CanDemolish(false));
    // The 5 is written without looking up an object: a nonzero scheduled support target is enough
    // to count as combat and to refuse demolition.
    home->m_ScheduledSupportTarget = 5;
    EXPECT_TRUE(m_Home->IsInCombat());
    EXPECT_FALSE(m_Home->CanDemolish(false)) << "145028";
    // Must be back at 0 before the attackers are set, or the next demolition refusal could still
    // come from the support target.
    home->m_ScheduledSupportTarget = 0;
    home->m_DirectAttackers = {7};
    EXPECT_TRUE(m_Home->IsUnderAttack(false));
    EXPECT_FALSE(m_Home->IsUnderAttack(true)) << "the military lists are ignored";
    EXPECT_FALSE(m_Home->CanDemolish(false)) << "145040";
    home->m_DirectAttackers.clear();
}

TEST_F(MilitaryObjectHandleTest, ATowerKeepsItsOwnerUnlessForced)
{
    // Only the combat type changes. The object keeps its barracks GUID, which is why the search
    // for kBarracks further down still finds it.
    Military(m_Home)->m_CombatType = CPropertyMilitaryObject::COMBAT_TOWER;
    const int32 hid = m_Home->m_ID;
    // The second argument is the force switch, 0 here and 1 below. The outcome is checked only
    // after ticks have run.
    m_Home->RequestOwnerChange(1, 0, 0);
    Tick(2);
    ASSERT_EQ(GetHandleByHID(hid, m_World), m_Home);
    EXPECT_EQ(m_Home->m_PlayerID, 0);
    m_Home->RequestOwnerChange(1, 1, 0);
    Tick(2);
    // Searched by GUID and new owner, because the old HID no longer leads to it.
    CHandle* taken = FindObject(kBarracks, 1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(GetHandleByHID(hid, m_World), nullptr) << "the owner change gives a new HID";
}

TEST_F(MilitaryObjectHandleTest, TheMilitaryFilterFlagsAskTheCombatTypeAndTheState)
{
    using F = CHandleMatchInfo;
    CPropertyMilitaryObject* home = Military(m_Home);
    CHandle* walker = Make(kWalker, LandCell(0));
    const struct {
        int32 m_Type;
        uint32 m_Flag;
        bool m_Passes;
    } cases[] = {
        {CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY, F::GAMEMATCH_CLOSE_COMBAT, true},
        {CPropertyMilitaryObject::COMBAT_TOWER, F::GAMEMATCH_CLOSE_COMBAT, false},
        {CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY, F::GAMEMATCH_ATTACKS_DIRECTLY, false},
        {CPropertyMilitaryObject::COMBAT_SPECIALFORCES, F::GAMEMATCH_ATTACKS_DIRECTLY, false},
        {CPropertyMilitaryObject::COMBAT_FORTRESS, F::GAMEMATCH_ATTACKS_DIRECTLY, true},
        {CPropertyMilitaryObject::COMBAT_SPECIALFORCES, F::GAMEMATCH_SPECIAL_FORCES, true},
        {CPropertyMilitaryObject::COMBAT_WALL, F::GAMEMATCH_SPECIAL_FORCES, false},
        {CPropertyMilitaryObject::COMBAT_SPECIALFORCES, F::GAMEMATCH_SPECIAL_FORCES_MODE, false},
        {CPropertyMilitaryObject::COMBAT_TOWER, F::GAMEMATCH_READY_TO_ATTACK, true},
        {CPropertyMilitaryObject::COMBAT_TOWER, F::GAMEMATCH_UNDER_ATTACK, false},
    };
    // The type is overwritten and not restored, so home leaves the loop as the last row's
    // COMBAT_TOWER. The cooldown check below relies on this: the same tower passed
    // GAMEMATCH_READY_TO_ATTACK in the table, so the 300 alone makes it fail.
    for (const auto& c : cases) {
        home->m_CombatType = c.m_Type;
        EXPECT_EQ(Passes(m_Home, c.m_Flag), c.m_Passes) << c.m_Type << " " << std::hex << c.m_Flag;
    }
    // Without military property the combat-type flags fail and the state flags pass.
    EXPECT_FALSE(Passes(walker, F::GAMEMATCH_CLOSE_COMBAT));
    // Passing a state flag therefore doesn't prove that an object has a military property; only
    // the combat-type flags tell that apart.
    EXPECT_TRUE(Passes(walker, F::GAMEMATCH_READY_TO_ATTACK));
    EXPECT_TRUE(Passes(walker, F::GAMEMATCH_UNDER_ATTACK));
    EXPECT_TRUE(Passes(walker, F::GAMEMATCH_FREE_ARMY));
    // A running cooldown, an attack.
    home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_SUPPORT] = 300;
    EXPECT_FALSE(Passes(m_Home, F::GAMEMATCH_READY_TO_ATTACK));
    // Cleared so that the next refusal comes from the attacker and not from the cooldown.
    home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_SUPPORT] = 0;
    home->m_CombatType = CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY;
    home->m_Attackers = {9};
    EXPECT_FALSE(Passes(m_Home, F::GAMEMATCH_READY_TO_ATTACK)) << "attacked and no army out";
    EXPECT_TRUE(Passes(m_Home, F::GAMEMATCH_UNDER_ATTACK));
    home->m_Attackers.clear();
}

TEST_F(MilitaryObjectHandleTest, AFreeArmyStandsStillWithoutHome)
{
    using F = CHandleMatchInfo;
    CHandle* troop = Make(kTroop, LandCell(0), 0);
    EXPECT_TRUE(Passes(troop, F::GAMEMATCH_FREE_ARMY));
    // Only the troop's side of the bond is written; the barracks' m_CommittedArmy stays as it was.
    Army(troop)->m_HomeBase = m_Home->m_ID;
    EXPECT_FALSE(Passes(troop, F::GAMEMATCH_FREE_ARMY));
    Army(troop)->m_HomeBase = 0;
}

TEST_F(MilitaryObjectHandleTest, AMoveToAnObjectIsTheArmysLastGoal)
{
    CHandle* troop = Make(kTroop, LandCell(0), 0);
    Walking(troop)->PrepareMoveToObject(m_Home->m_ID, false);
    EXPECT_EQ(Army(troop)->m_LastGoalHID, m_Home->m_ID);
    // The goal kept is the second HID, the destination. It differs from the one the first call
    // left, so a call that stored nothing would be noticed.
    Walking(troop)->PrepareMoveBetweenObjects(m_Home->m_ID, troop->m_ID);
    EXPECT_EQ(Army(troop)->m_LastGoalHID, troop->m_ID);
}

// The bundled map's guard tower stands in player 0's military area of its
// island: it keeps the enemy from building there, and never its owner.
TEST_F(MilitaryObjectHandleTest, ATowerBlocksTheEnemysBuildingsInItsAreaAndNotItsOwners)
{
    constexpr int32 kHouse = 102001;
    // The world finds the military areas on its tick.
    Tick();
    CIsland* island = m_World->GetIsland(1);
    ASSERT_NE(island, nullptr);
    CHandle* warehouse = GetHandleByHID(island->GetWarehouseHID(0), m_World);
    ASSERT_NE(warehouse, nullptr);
    CFixedVector3 place = warehouse->m_Position;
    // Moves the copied position by 24576 units along z; the warehouse itself stays put.
    place.m_z -= 6 * 4096;
    // Without a military area at this spot, the rows expecting no block would pass for the wrong
    // reason.
    ASSERT_GE(m_World->GetMilitaryAreaID(PositionToTile(place)), 1);
    // Both players count: player 0 is free with -1 or himself as m_Other, but blocked once m_Other
    // is 1.
    struct SCase
    {
        int32 m_Player;
        int32 m_Other;
        bool m_Blocked;
    } cases[] = {{0, -1, false}, {1, -1, true}, {0, 1, true}, {0, 0, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(island->IsBlockedByMilitary(c.m_Player, kHouse, place, c.m_Other, false), c.m_Blocked)
            << c.m_Player << " " << c.m_Other;
}
