// The ship combat of the bundled warship on the bundled map, with the real
// walking property and path planner: the asset copies, the attack rule with
// treaties and ship-state bits, a trade route that keeps a ship from picking
// fights, the firing arc and the damage per shot, the impact points by
// material, retaliation and the return, the group order, a range of 0, the
// fight-mode command, an attacker that sets the treaties aside and the
// savegame.

#include "tests/Game/Island/WalkingTestSupport.h"
#include "tests/Game/StoredFormSupport.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"

#include <fstream>
#include <iterator>
#include <typeinfo>

using namespace WalkingTest;

namespace
{

constexpr int32 kWarship = 110000;
constexpr int64 kDegree = 4096;
// "DamagePerSecond" 10 over "AttackSpeed" 3000 ms shared by three muzzles: 10000 each (20.12).
constexpr int64 kShotOfThree = -(10000LL << 12);

CPropertyShipCombat* CombatOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

CPropertyShip* ShipOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}

CPropertyHitpoints* HitpointsOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
}

std::string Golden(const char* name)
{
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/../tests/Game/Island/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string SaveCombat(CPropertyShipCombat& combat)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("ShipCombat");
        EXPECT_TRUE(combat.Serialize(archive, true));
        archive.EndElement("ShipCombat");
    }
    return file.Text();
}

class ShipCombatTest : public CWalkingWorld
{
protected:
    // The centre of open water with a free disc of the radius around it.
    CFixedVector2 OpenWater(int64 radius) { return Sea(0, radius); }
    CFixedVector2 Offset(const CFixedVector2& at, int64 dx, int64 dz) const
    {
        return CFixedVector2(at.m_x + dx, at.m_z + dz);
    }
    void SetTreaty(int32 a, int32 b, int32 status)
    {
        m_Engine->GetPlayer(a)->SetTreatyStatus(b, status);
        m_Engine->GetPlayer(b)->SetTreatyStatus(a, status);
    }
    void War() { SetTreaty(0, 1, TREATY_WAR); }
    // A route of two stops at the player's Kontor on island 1; its id.
    int32 MakeRoute(int32 player)
    {
        CIsland* island = m_World->GetIsland(1);
        const int32 kontor = island ? island->GetWarehouseHID(player) : 0;
        CTradeRouteManager& routes = m_Engine->GetPlayer(player)->m_tradeRouteManager;
        const int32 id = routes.CreateRoute();
        CTradeRoute* route = routes.FindRoute(id);
        int32 after = -1;
        for (int32 stop = 0; stop < 2; ++stop) {
            after = route->InsertWaypoint(after);
            route->FindWaypoint(after)->SetTarget(kontor);
        }
        return id;
    }
    void Command(CHandle* object, std::vector<int32> words)
    {
        words.insert(words.begin() + 1, static_cast<int32>(words.size() - 1));
        object->HandleMessage(words.data(), CHandle::kSenderDirect);
    }
    // A ship that keeps out of fights of its own.
    static void Bystander(CHandle* ship)
    {
        if (CPropertyShipCombat* combat = CombatOf(ship))
            combat->m_FightModeBlocked = true;
    }
    // At war: a warship of player 0 heading along x, with a warship of
    // player 1 that keeps out of fights abeam to starboard (+z), 6 tiles off.
    CHandle* WarshipWithTargetAbeam(CHandle*& target)
    {
        War();
        const CFixedVector2 at = OpenWater(12 * kTile);
        CHandle* warship = Make(kWarship, at, 0, 0);
        target = Make(kWarship, Offset(at, 0, 6 * kTile), 1);
        Bystander(target);
        return warship;
    }
    // Ticks until the ship's first broadside is in the air.
    bool FirstBroadside(const CPropertyShipCombat* combat)
    {
        return TickUntil([&] { return !combat->m_DelayedRangeCombatDamages.empty(); }, 100);
    }
};

} // namespace

TEST_F(ShipCombatTest, TheWarshipOnTheSeaCarriesTheShipCombatPropertyWithItsAssetValues)
{
    const CFixedVector2 at = OpenWater(8 * kTile);
    CHandle* ship = Make(kWarship, at, 0, 30 * kDegree);
    ASSERT_NE(ship, nullptr);
    CPropertyShipCombat* combat = CombatOf(ship);
    ASSERT_NE(combat, nullptr) << "the gate is open";
    EXPECT_EQ(typeid(*combat), typeid(CPropertyShipCombat));
    EXPECT_TRUE(combat->NeedsUpdate());
    std::string name;
    combat->GetName(name);
    EXPECT_EQ(name, "ShipCombat");
    EXPECT_EQ(combat->m_AttackRange, 10 * kTile);
    EXPECT_EQ(combat->m_AttackSpeed, 3000);
    EXPECT_EQ(combat->m_AttackAngle, 60);
    EXPECT_EQ(combat->m_MaxShotDuration, 1500);
    EXPECT_EQ(combat->m_ProjectileGUID, 110001);
    EXPECT_EQ(combat->m_MaxShotHeight, 12288);
    // 90 degrees as 20.12 radians.
    EXPECT_EQ(combat->m_ShotRotationAngle, ShotRotationFromDegrees(90));
    EXPECT_EQ(combat->m_ShotRotationAngle, 6433);
    EXPECT_EQ(combat->m_ShotImpactEffect, CZQString("data/graphics/effects/impact_water_01.cfg"));
    EXPECT_EQ(combat->m_PursuitAttackRangePercentage, 80);
    EXPECT_EQ(combat->GetDamagePerSecond(), 10 * kTile);
    EXPECT_EQ(combat->GetShotDamage(3), kShotOfThree);
    EXPECT_EQ(combat->GetShotDamage(1), 3 * kShotOfThree);
    // A fresh ship: idle where it was made.
    EXPECT_EQ(combat->m_TargetHID, -1);
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_NONE);
    EXPECT_TRUE(CFixedVector3::Equals(combat->m_ReturnPosition, ship->m_Position));
    EXPECT_EQ(combat->m_ReturnDirection, ship->m_Direction);
    EXPECT_FALSE(ship->IsInCombat());
    // The fleet counts its sea strength, beside the map's own warship and
    // boarding warship.
    EXPECT_EQ(m_Engine->GetPlayer(0)->m_FleetStrength, 3 * 40);
}

TEST_F(ShipCombatTest, TheAttackRuleFollowsTheTreatiesAndTheShipStateBits)
{
    const CFixedVector2 at = OpenWater(8 * kTile);
    CHandle* own = Make(kWarship, at, 0);
    CHandle* other = Make(kWarship, Offset(at, 4 * kTile, 0), 1);
    CHandle* ally = Make(kWarship, Offset(at, 0, 4 * kTile), 0);
    // Players start with trade treaties.
    EXPECT_FALSE(CHandle::CanAttack(own->m_ID, other));
    EXPECT_FALSE(CHandle::CanAttack(own->m_ID, ally)) << "an own ship";
    EXPECT_FALSE(CHandle::CanAttack(own->m_ID, own));
    // Bit 3 on either side sets the treaty aside.
    ShipOf(other)->SetShipStateFlag(3, true);
    EXPECT_TRUE(CHandle::CanAttack(own->m_ID, other));
    ShipOf(other)->SetShipStateFlag(3, false);
    ShipOf(own)->SetShipStateFlag(3, true);
    EXPECT_TRUE(CHandle::CanAttack(own->m_ID, other));
    EXPECT_FALSE(CHandle::CanAttack(own->m_ID, ally)) << "never an own ship";
    ShipOf(own)->SetShipStateFlag(3, false);
    War();
    EXPECT_TRUE(CHandle::CanAttack(own->m_ID, other));
    EXPECT_TRUE(CHandle::CanAttack(other->m_ID, own));
    // Bit 2 of the attacker forbids any attack.
    ShipOf(own)->SetShipStateFlag(2, true);
    EXPECT_FALSE(CHandle::CanAttack(own->m_ID, other));
    EXPECT_TRUE(CHandle::CanAttack(other->m_ID, own));
    // The ordered attack follows the rule.
    EXPECT_FALSE(CombatOf(own)->Attack(other->m_ID));
    EXPECT_EQ(CombatOf(own)->m_TargetHID, -1);
    ShipOf(own)->SetShipStateFlag(2, false);
    EXPECT_TRUE(CombatOf(own)->Attack(other->m_ID));
    EXPECT_EQ(CombatOf(own)->m_TargetHID, other->m_ID);
    // An HID of no game object clears the target.
    EXPECT_TRUE(CombatOf(own)->Attack(-1));
    EXPECT_EQ(CombatOf(own)->m_TargetHID, -1);
}

TEST_F(ShipCombatTest, AnActiveTradeRouteKeepsTheShipFromAttackingAPasserByButNotAnOrderedTarget)
{
    War();
    const CFixedVector2 at = OpenWater(12 * kTile);
    CHandle* warship = Make(kWarship, at, 0);
    CPropertyShipCombat* combat = CombatOf(warship);
    CPropertyShip* ship = ShipOf(warship);
    ship->SetTradeRoute(MakeRoute(0));
    ship->SetTradeRouteActive(true);
    ASSERT_TRUE(ship->HasActiveTradeRoute());
    EXPECT_TRUE(combat->m_FightModeSuspended);
    // A trading ship of the enemy passes within range.
    CHandle* passerBy = Make(kShip, Offset(at, 0, 5 * kTile), 1);
    ASSERT_EQ(combat->FindTarget(), passerBy->m_ID) << "it would be a target";
    Tick(20);
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_NONE);
    EXPECT_EQ(combat->m_TargetHID, -1);
    EXPECT_TRUE(combat->m_DelayedRangeCombatDamages.empty());
    // Ordered, it fires while its route stays active.
    ASSERT_TRUE(combat->Attack(passerBy->m_ID));
    ASSERT_TRUE(FirstBroadside(combat));
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_FIGHT);
    EXPECT_TRUE(ship->HasActiveTradeRoute());
    EXPECT_TRUE(warship->IsInCombat());
}

TEST_F(ShipCombatTest, OnlyMuzzlesWithinHalfTheAttackAngleOfTheBroadsideFire)
{
    // Heading along x: the starboard side faces +z, where the target lies.
    CHandle* target = nullptr;
    CHandle* warship = WarshipWithTargetAbeam(target);
    CPropertyShipCombat* combat = CombatOf(warship);
    EXPECT_EQ(combat->GetBroadsideAngle(target), 90);
    EXPECT_TRUE(combat->IsInFiringArc(target));
    // The model's muzzles: three a side at -20, 0 and +20 degrees of the
    // broadside and a bow chaser, all but the chaser within 30 degrees.
    const CGUIDVariation* variation = GetGUIDVariation(kWarship, 0);
    ASSERT_NE(variation, nullptr);
    ASSERT_EQ(variation->CountDummies("shoot", -1), 7);
    ASSERT_TRUE(combat->Attack(target->m_ID));
    ASSERT_TRUE(FirstBroadside(combat));
    ASSERT_EQ(combat->m_DelayedRangeCombatDamages.size(), 3u);
    for (const auto& shot : combat->m_DelayedRangeCombatDamages) {
        EXPECT_EQ(shot.Damage, kShotOfThree);
        EXPECT_EQ(shot.TargetHID, target->m_ID);
        EXPECT_GT(shot.ImpactCountdown, 0);
    }
    EXPECT_EQ(combat->m_ReloadTime, 3000);
    // With 30 degrees only the middle muzzle fires, and it carries the whole broadside.
    combat->m_AttackAngle = 30;
    ASSERT_TRUE(TickUntil([&] { return combat->m_DelayedRangeCombatDamages.empty(); }, 20)) << "the first landed";
    ASSERT_TRUE(TickUntil([&] { return !combat->m_DelayedRangeCombatDamages.empty(); }, 40));
    ASSERT_EQ(combat->m_DelayedRangeCombatDamages.size(), 1u);
    EXPECT_EQ(combat->m_DelayedRangeCombatDamages[0].Damage, 3 * kShotOfThree);
}

TEST_F(ShipCombatTest, EachShotCostsTheTargetTenHitpointsTimesTheEfficiencyWhenItLands)
{
    CHandle* target = nullptr;
    CHandle* warship = WarshipWithTargetAbeam(target);
    CPropertyShipCombat* combat = CombatOf(warship);
    CPropertyHitpoints* hitpoints = HitpointsOf(target);
    ASSERT_EQ(hitpoints->GetHitpoints(), 100);
    ASSERT_TRUE(combat->Attack(target->m_ID));
    ASSERT_TRUE(FirstBroadside(combat));
    // Nothing lands before the flight time.
    EXPECT_EQ(hitpoints->GetHitpoints(), 100);
    ASSERT_TRUE(TickUntil([&] { return combat->m_DelayedRangeCombatDamages.empty(); }, 30));
    // Three shots of 10 at "Ship" 100 per cent.
    EXPECT_EQ(hitpoints->GetHitpoints(), 70);
    EXPECT_EQ(hitpoints->m_LastAttackerHID, warship->m_ID);
}

TEST_F(ShipCombatTest, ATargetWithTwoWoodDummiesIsHitAtThemOneWithoutDummiesOnItsPosition)
{
    // The warship's model has two "impact_wood" dummies and no others.
    CHandle* wooden = nullptr;
    CHandle* warship = WarshipWithTargetAbeam(wooden);
    CPropertyShipCombat* combat = CombatOf(warship);
    ASSERT_TRUE(combat->Attack(wooden->m_ID));
    ASSERT_TRUE(FirstBroadside(combat));
    for (const auto& shot : combat->m_DelayedRangeCombatDamages) {
        SCOPED_TRACE(shot.impactDummy.GetString());
        EXPECT_TRUE(shot.impactDummy == CZQString("impact_wood01") || shot.impactDummy == CZQString("impact_wood02"));
        CFixedVector3 dummy;
        int64 direction = 0;
        ASSERT_TRUE(wooden->GetDummyWorldPosition(shot.impactDummy.GetString(), dummy, direction));
        EXPECT_TRUE(CFixedVector3::Equals(shot.impactPosition, dummy));
        // A ship leaves no crater.
        EXPECT_FALSE(shot.setCrater);
    }
    // The trading ship has no impact dummies: its position on the terrain height.
    const CFixedVector3& at = warship->m_Position;
    CHandle* bare = Make(kShip, CFixedVector2(at.m_x, at.m_z - 6 * kTile), 1);
    combat->m_DelayedRangeCombatDamages.clear();
    combat->m_ReloadTime = 0;
    ASSERT_TRUE(combat->Attack(bare->m_ID));
    ASSERT_TRUE(FirstBroadside(combat));
    const int64 ground = m_World->GetTerrainHeight(bare->m_Position, false, true);
    for (const auto& shot : combat->m_DelayedRangeCombatDamages) {
        EXPECT_TRUE(shot.impactDummy.IsEmpty());
        EXPECT_EQ(shot.impactPosition.m_x, bare->m_Position.m_x);
        EXPECT_EQ(shot.impactPosition.m_z, bare->m_Position.m_z);
        EXPECT_EQ(shot.impactPosition.m_y, ground);
        EXPECT_FALSE(shot.setCrater);
    }
}

TEST_F(ShipCombatTest, OnlyTheFirstShotAtABuildingWithoutImpactDummiesLeavesACrater)
{
    War();
    // Player 1's Kontor on island 2 stands at the coast.
    CIsland* island = m_World->GetIsland(2);
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(1), m_World) : nullptr;
    ASSERT_NE(kontor, nullptr);
    ASSERT_EQ(GetGUIDVariation(kontor->m_GUID, kontor->m_Variation)->CountDummies("impact_wood", -1), 0);
    // The nearest open water around it.
    const CFixedVector2 centre(kontor->m_Position.m_x, kontor->m_Position.m_z);
    CFixedVector2 best;
    int64 bestDistance = -1;
    for (int64 dz = -16; dz <= 16; ++dz)
        for (int64 dx = -16; dx <= 16; ++dx) {
            const CFixedVector2 p = Offset(centre, dx * kTile, dz * kTile);
            const int64 d = CFixedVector2::Distance(p, centre);
            if (Planner().IsDiscFree(p, kTile, kShipLayer) && (bestDistance < 0 || d < bestDistance)) {
                best = p;
                bestDistance = d;
            }
        }
    ASSERT_GT(bestDistance, 0);
    CHandle* warship = Make(kWarship, best, 0);
    CPropertyShipCombat* combat = CombatOf(warship);
    // The Kontor lies within reach of the guns.
    combat->m_AttackRange = std::max<int64>(combat->m_AttackRange, bestDistance + 2 * kTile);
    ASSERT_TRUE(combat->Attack(kontor->m_ID));
    ASSERT_TRUE(TickUntil([&] { return !combat->m_DelayedRangeCombatDamages.empty(); }, 150));
    ASSERT_EQ(combat->m_DelayedRangeCombatDamages.size(), 3u);
    EXPECT_TRUE(combat->m_DelayedRangeCombatDamages[0].setCrater);
    EXPECT_FALSE(combat->m_DelayedRangeCombatDamages[1].setCrater);
    EXPECT_FALSE(combat->m_DelayedRangeCombatDamages[2].setCrater);
}

TEST_F(ShipCombatTest, AnIdleShipRetaliatesAgainstAnAttackerOutOfRangeAndReturnsAfterTheFight)
{
    War();
    const CFixedVector2 at = OpenWater(20 * kTile);
    CHandle* warship = Make(kWarship, at, 0, 0);
    CPropertyShipCombat* combat = CombatOf(warship);
    CHandle* attacker = Make(kWarship, Offset(at, 16 * kTile, 0), 1);
    Bystander(attacker);
    ASSERT_EQ(combat->FindTarget(), -1) << "out of the search range";
    Tick(2);
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_NONE);
    // A shot of the attacker lands.
    HitpointsOf(warship)->ChangeHitpoints(-5000, 1000, attacker->m_ID, true);
    ASSERT_EQ(HitpointsOf(warship)->m_LastAttackerHID, attacker->m_ID);
    Tick();
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_MOVE_TO_TARGET);
    EXPECT_EQ(combat->m_TargetHID, attacker->m_ID);
    EXPECT_TRUE(combat->m_AttackFromAutomatism);
    EXPECT_TRUE(Walking(warship)->IsMoving());
    ASSERT_TRUE(TickUntil([&] { return !combat->m_DelayedRangeCombatDamages.empty(); }, 300));
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_FIGHT);
    EXPECT_GT(CFixedVector2::Distance(CFixedVector2(warship->m_Position.m_x, warship->m_Position.m_z), at), 2 * kTile);
    // The attacker goes: the ship sails back to where it was struck.
    attacker->RequestRemoval();
    ASSERT_TRUE(TickUntil([&] { return combat->m_BattleState == CPropertyShipCombat::BATTLE_RETURN; }, 20));
    ASSERT_TRUE(TickUntil([&] { return combat->m_BattleState == CPropertyShipCombat::BATTLE_NONE; }, 400));
    EXPECT_LT(CFixedVector2::Distance(CFixedVector2(warship->m_Position.m_x, warship->m_Position.m_z), at), kTile);
    EXPECT_FALSE(combat->m_AttackFromAutomatism);
    EXPECT_EQ(HitpointsOf(warship)->m_LastAttackerHID, -1);
}

TEST_F(ShipCombatTest, AGroupOrderSendsTheComradesBehindTheLeaderAndTheyFightOnceItFights)
{
    War();
    const CFixedVector2 at = OpenWater(24 * kTile);
    CHandle* leader = Make(kWarship, at, 0, 0);
    CHandle* first = Make(kWarship, Offset(at, -3 * kTile, -3 * kTile), 0, 0);
    CHandle* second = Make(kWarship, Offset(at, -3 * kTile, 3 * kTile), 0, 0);
    CHandle* target = Make(kWarship, Offset(at, 20 * kTile, 0), 1);
    Bystander(target);
    ASSERT_TRUE(CPropertyShipCombat::OrderGroupAttack(target->m_ID, {leader, first, second}, -1));
    CPropertyShipCombat* lead = CombatOf(leader);
    EXPECT_EQ(lead->m_TargetHID, target->m_ID);
    EXPECT_EQ(lead->GetComrades(), (std::vector<int32> {first->m_ID, second->m_ID}));
    Tick();
    // The leader approaches; its comrades sail with it in formation, without a target.
    EXPECT_EQ(lead->m_BattleState, CPropertyShipCombat::BATTLE_MOVE_TO_TARGET);
    for (CHandle* comrade : {first, second}) {
        EXPECT_EQ(CombatOf(comrade)->m_AttackComradeLeader, leader->m_ID);
        EXPECT_EQ(CombatOf(comrade)->m_TargetHID, -1);
        EXPECT_EQ(CombatOf(comrade)->m_BattleState, CPropertyShipCombat::BATTLE_NONE);
        EXPECT_TRUE(Walking(comrade)->IsMoving());
        EXPECT_TRUE(comrade->IsInCombat()) << "a group member is busy";
    }
    ASSERT_TRUE(TickUntil([&] { return lead->m_BattleState == CPropertyShipCombat::BATTLE_FIGHT; }, 300));
    // The group dissolves into single attackers of the leader's target.
    EXPECT_TRUE(lead->GetComrades().empty());
    for (CHandle* comrade : {first, second}) {
        EXPECT_EQ(CombatOf(comrade)->m_AttackComradeLeader, 0);
        EXPECT_EQ(CombatOf(comrade)->m_TargetHID, target->m_ID);
    }
}

TEST_F(ShipCombatTest, TheGroupAttackCommandOrdersOnlyTheSendersShips)
{
    War();
    SetTreaty(0, 2, TREATY_WAR);
    SetTreaty(1, 2, TREATY_WAR);
    const CFixedVector2 at = OpenWater(12 * kTile);
    CHandle* mine = Make(kWarship, at, 0);
    CHandle* theirs = Make(kWarship, Offset(at, 0, 4 * kTile), 1);
    CHandle* target = Make(kShip, Offset(at, 8 * kTile, 0), 2);
    auto command = [&](std::vector<int32> words, int32 sender) {
        words.insert(words.begin(), {0x7000002E, static_cast<int32>(words.size())});
        m_World->HandleMessage(words.data(), sender);
    };
    // A subject count beyond the record orders nothing.
    command({target->m_ID, 3, mine->m_ID, theirs->m_ID}, CHandle::kSenderDirect);
    EXPECT_EQ(CombatOf(mine)->m_TargetHID, -1);
    // A checked sender orders only its own ships: player 1's ship leads alone.
    command({target->m_ID, 2, mine->m_ID, theirs->m_ID}, 1);
    EXPECT_EQ(CombatOf(mine)->m_TargetHID, -1);
    EXPECT_EQ(CombatOf(theirs)->m_TargetHID, target->m_ID);
    EXPECT_TRUE(CombatOf(theirs)->GetComrades().empty());
    // Unchecked, the first ship leads and the second follows it.
    command({target->m_ID, 2, mine->m_ID, theirs->m_ID}, CHandle::kSenderDirect);
    EXPECT_EQ(CombatOf(mine)->m_TargetHID, target->m_ID);
    EXPECT_EQ(CombatOf(mine)->GetComrades(), (std::vector<int32> {theirs->m_ID}));
    EXPECT_EQ(CombatOf(theirs)->m_TargetHID, -1);
}

TEST_F(ShipCombatTest, AGroupNamesNoGoneShipAndIsRebuiltFromItsMembersAfterALoad)
{
    const CFixedVector2 at = OpenWater(12 * kTile);
    CHandle* leader = Make(kWarship, at, 0);
    CHandle* member = Make(kWarship, Offset(at, 0, 4 * kTile), 0);
    CPropertyShipCombat* lead = CombatOf(leader);
    // As a load leaves them: the member names its leader, whose list is empty.
    CombatOf(member)->m_AttackComradeLeader = leader->m_ID;
    CombatOf(member)->OnWorldStart(true);
    EXPECT_EQ(lead->GetComrades(), (std::vector<int32> {member->m_ID}));
    CombatOf(member)->OnWorldStart(true);
    EXPECT_EQ(lead->GetComrades().size(), 1u) << "registered once";
    // The leader's battle ends: its members are free again.
    lead->ResetBattle(true);
    EXPECT_EQ(CombatOf(member)->m_AttackComradeLeader, 0);
    EXPECT_FALSE(member->IsInCombat());
    // A leader that goes frees its members too.
    lead->AddComrade(member->m_ID);
    CombatOf(member)->m_AttackComradeLeader = leader->m_ID;
    const int32 leaderHID = leader->m_ID;
    leader->RequestRemoval();
    Tick(2);
    ASSERT_EQ(GetHandleByHID(leaderHID, m_World), nullptr);
    EXPECT_EQ(CombatOf(member)->m_AttackComradeLeader, 0);
}

TEST_F(ShipCombatTest, AShipWithAnAttackRangeOfZeroFindsNoTarget)
{
    War();
    const CFixedVector2 at = OpenWater(8 * kTile);
    CHandle* warship = Make(kWarship, at, 0);
    CHandle* enemy = Make(kWarship, Offset(at, 2 * kTile, 0), 1);
    Bystander(enemy);
    CPropertyShipCombat* combat = CombatOf(warship);
    ASSERT_EQ(combat->FindTarget(), enemy->m_ID);
    combat->m_AttackRange = 0;
    EXPECT_EQ(combat->FindTarget(), -1);
    Tick(5);
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_NONE);
    EXPECT_EQ(combat->m_TargetHID, -1);
}

TEST_F(ShipCombatTest, TheFightModeCommandAndTheBusyStateOfTheCombat)
{
    const CFixedVector2 at = OpenWater(8 * kTile);
    CHandle* warship = Make(kWarship, at, 0);
    CPropertyShipCombat* combat = CombatOf(warship);
    Command(warship, {OBJECTCMD_FIGHT_MODE, warship->m_ID, 1});
    EXPECT_EQ(combat->m_FightMode, 1);
    Command(warship, {OBJECTCMD_FIGHT_MODE, warship->m_ID, 0});
    EXPECT_EQ(combat->m_FightMode, 0);
    // A reloading ship is in combat; the ship state shows it.
    combat->m_ReloadTime = 200;
    EXPECT_TRUE(warship->IsInCombat());
    EXPECT_FALSE(combat->IsBusy(false));
    EXPECT_EQ(ShipOf(warship)->GetShipState(), CPropertyShip::SHIPSTATE_FIGHT);
    Tick(2);
    EXPECT_EQ(combat->m_ReloadTime, 0);
    EXPECT_FALSE(warship->IsInCombat());
    // Clearing the suspension forgets the last attacker.
    HitpointsOf(warship)->m_LastAttackerHID = 77;
    combat->SetFightModeSuspended(true);
    EXPECT_EQ(HitpointsOf(warship)->m_LastAttackerHID, 77);
    combat->SetFightModeSuspended(false);
    EXPECT_EQ(HitpointsOf(warship)->m_LastAttackerHID, -1);
}

TEST_F(ShipCombatTest, AnAttackerWithShipStateBitThreeLeavesOnlyTheTimeOfItsAttack)
{
    War();
    const CFixedVector2 at = OpenWater(8 * kTile);
    CHandle* warship = Make(kWarship, at, 0);
    CHandle* enemy = Make(kWarship, Offset(at, 4 * kTile, 0), 1);
    Bystander(enemy);
    CPropertyHitpoints* hitpoints = HitpointsOf(warship);
    ShipOf(enemy)->SetShipStateFlag(3, true);
    hitpoints->ChangeHitpoints(-1000, 1000, enemy->m_ID, true);
    EXPECT_EQ(hitpoints->m_LastAttackerHID, -1);
    EXPECT_TRUE(hitpoints->WasRecentlyAttacked());
    ShipOf(enemy)->SetShipStateFlag(3, false);
    hitpoints->ChangeHitpoints(-1000, 1000, enemy->m_ID, true);
    EXPECT_EQ(hitpoints->m_LastAttackerHID, enemy->m_ID);
}

TEST_F(ShipCombatTest, TheSavegameHoldsTheTwentyThreeMembersAndReadsThemBack)
{
    const CFixedVector2 at = OpenWater(8 * kTile);
    CHandle* warship = Make(kWarship, at, 0);
    CPropertyShipCombat* combat = CombatOf(warship);
    combat->m_TargetHID = 321;
    combat->m_ReturnPosition = CFixedVector3(40960, 0, 81920);
    combat->m_ReturnDirection = 90 * kDegree;
    combat->m_FightModeSuspended = true;
    combat->m_ReloadTime = 1200;
    combat->m_GoalAdaptionTickCounter = 7;
    combat->m_LastTargetPosition = CFixedVector3(-4096, 2048, 12288);
    combat->m_BattleState = CPropertyShipCombat::BATTLE_FIGHT;
    combat->m_FightMode = 1;
    CPropertyShipCombat::DelayedRangeCombatDamage shot;
    shot.ImpactCountdown = 600;
    shot.TargetHID = 321;
    shot.Damage = kShotOfThree;
    shot.impactPosition = CFixedVector3(8192, 1024, 16384);
    shot.impactDummy = "impact_wood02";
    shot.setCrater = false;
    combat->m_DelayedRangeCombatDamages = {shot};
    combat->m_FightModeBlocked = true;
    combat->m_AttackComradeLeader = 55;
    combat->m_AttackPositionOffset = -3072;
    combat->m_AttackFromAutomatism = true;
    const std::string text = SaveCombat(*combat);
    EXPECT_EQ(text, Golden("ShipCombatGolden.xml"));

    // Read back through the object's savegame path into another ship.
    const std::string stored = StoredForm(warship);
    CHandle* copy = ReadStored(stored);
    CPropertyShipCombat* read = CombatOf(copy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(SaveCombat(*read), text);
    EXPECT_EQ(read->m_TargetHID, 321);
    EXPECT_TRUE(CFixedVector3::Equals(read->m_LastTargetPosition, combat->m_LastTargetPosition));
    ASSERT_EQ(read->m_DelayedRangeCombatDamages.size(), 1u);
    EXPECT_EQ(read->m_DelayedRangeCombatDamages[0].Damage, kShotOfThree);
    EXPECT_EQ(read->m_DelayedRangeCombatDamages[0].impactDummy, CZQString("impact_wood02"));
    EXPECT_EQ(read->m_AttackComradeLeader, 55);
    EXPECT_TRUE(read->GetComrades().empty()) << "the comrades are not saved";

    // A battle state out of range fails the read.
    std::string bad = text;
    const std::string state = "<m_BattleState>2</m_BattleState>";
    ASSERT_NE(bad.find(state), std::string::npos);
    bad.replace(bad.find(state), state.size(), "<m_BattleState>4</m_BattleState>");
    CTestMemoryFile file(bad);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("ShipCombat"));
    CPropertyShipCombat scratch;
    EXPECT_FALSE(scratch.Serialize(archive, true));
}

TEST_F(ShipCombatTest, ASunkShipCountsForItsOwnerAndACorsairSinkingCountsApart)
{
    constexpr int32 kShipsSunk = 6;
    constexpr int32 kSunkByCorsair = 20;
    for (const bool corsair : {false, true}) {
        SCOPED_TRACE(corsair ? "corsair attacker" : "plain attacker");
        War();
        const CFixedVector2 at = OpenWater(8 * kTile);
        CHandle* warship = Make(kWarship, at, 0);
        CHandle* enemy = Make(kWarship, Offset(at, 4 * kTile, 0), 1);
        Bystander(enemy);
        Bystander(warship);
        CPlayer* owner = m_Engine->GetPlayer(0);
        m_Engine->GetPlayer(1)->m_NationID = corsair ? 4 : 0;
        const int32 sunk = owner->GetPlayerCounter(kShipsSunk);
        const int32 byCorsair = owner->GetPlayerCounter(kSunkByCorsair);
        const int32 hid = warship->m_ID;
        HitpointsOf(warship)->ChangeHitpoints(-1000000, 1, enemy->m_ID, true);
        ASSERT_TRUE(TickUntil([&] { return m_World->FindObject(hid) == nullptr; }, 50));
        EXPECT_EQ(owner->GetPlayerCounter(kShipsSunk), sunk + 1);
        EXPECT_EQ(owner->GetPlayerCounter(kSunkByCorsair), byCorsair + (corsair ? 1 : 0));
        // The attacker's owner keeps its own count.
        EXPECT_EQ(m_Engine->GetPlayer(1)->GetPlayerCounter(kSunkByCorsair), 0);
    }
}
