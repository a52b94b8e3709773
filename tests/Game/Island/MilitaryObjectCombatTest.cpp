// Close and range combat, regeneration and the gate of military objects of
// the bundled data in a small world: the damage table, supporters, the
// hitpoint threshold, the flight of a shot, the guns, supplies and decay.

#include "Game/Island/PropertyMilitaryObject.h"

#include "../PlayerTestSupport.h"

#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameMemPoolManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/Warehouse.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kTower = 109200; // Tower: 2000 hitpoints, 12 tiles, 1200 ms flights
constexpr int32 kHouse = 102001; // 500 hitpoints, no military object
constexpr int32 kFortress = 109202; // Fortress with ladders North and South, 3000 hitpoints
constexpr int32 kWarehouse = 101001;
constexpr int32 kShip = 104001;
constexpr int32 kLandCombatAmbient = 111200;
constexpr int32 kWaterCombatAmbient = 111201;
using Military = CPropertyMilitaryObject;

// The game pools with the military object's gate open.
class CMilitaryPools : public CGameMemPoolManager {
public:
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        if (GetPropertyTypeForGroup(groupId) == PROPERTYTYPE_MILITARYOBJECT)
            return CreatePropertyOfType(PROPERTYTYPE_MILITARYOBJECT);
        return CGameMemPoolManager::CreatePropertyForGroup(groupId);
    }
};

class MilitaryObjectCombatTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetPoolManager(new CMilitaryPools());
        World()->SetWorldSize(64, 64);
        ASSERT_NE(World()->RegisterIsland(0, RECT {0, 0, 64, 64}), nullptr);
    }
    CHandle* Make(int32 guid, int32 player, int32 x, int32 z = 8)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * z + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    static Military* MilitaryOf(const CHandle* object)
    {
        return object ? dynamic_cast<Military*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
    }
    static int32 Hitpoints(const CHandle* object) { return object->GetHitpointsProperty()->GetHitpoints(); }
};

} // namespace

TEST_F(MilitaryObjectCombatTest, ATowerCopiesItsAssetValuesAndDefendsByItself)
{
    CHandle* tower = Make(kTower, 0, 8);
    Military* military = MilitaryOf(tower);
    ASSERT_NE(military, nullptr);
    EXPECT_EQ(military->m_CombatType, Military::COMBAT_TOWER);
    EXPECT_EQ(military->m_CurrentAutomatism, Military::AUTOMATISM_DEFENCE);
    EXPECT_EQ(military->m_MaxRangeCombatRadius, 12LL << 12);
    EXPECT_EQ(military->m_ShotRotationAngle, 12867);
    EXPECT_EQ(military->m_CooldownValues[Military::COOLDOWN_ATTACK], 5000);
    EXPECT_EQ(military->m_AttackDelayRangeCombat, 2000);
    EXPECT_EQ(military->m_UniqueMilitaryObjectID, Military::kNoUniqueID);
}

TEST_F(MilitaryObjectCombatTest, TheDamageTableOfTheWorkedNumbers)
{
    CHandle* tower = Make(kTower, 0, 8);
    Military* military = MilitaryOf(tower);
    ASSERT_NE(military, nullptr);
    struct Case {
        int32 attackerHitpoints; // of 2000
        int64 damage;
        int32 houseLeft;
    };
    const Case cases[] = {
        // A hit over 2000 ms with a roll of 10.0: -20000.0 costs 20 hitpoints at efficiency 100.
        {2000, Military::RawDamage(2000, 40960), 480},
        // At 10 % of its hitpoints and threshold 20 the attacker deals 20 %: 4 hitpoints.
        {200, Military::RawDamage(2000, 40960), 496},
        // At 50 % it deals half.
        {1000, Military::RawDamage(2000, 40960), 490},
        // -999.0 is just under one hitpoint: the share's rounding shows 499.
        {2000, -4096 * 999, 499},
    };
    int32 x = 10;
    for (const Case& c : cases) {
        CHandle* house = Make(kHouse, 1, x);
        x += 3;
        tower->GetHitpointsProperty()->SetHitpoints(c.attackerHitpoints);
        military->ApplyDamage(house, c.damage, false);
        EXPECT_EQ(Hitpoints(house), c.houseLeft) << c.attackerHitpoints << " " << c.damage;
    }
}

TEST_F(MilitaryObjectCombatTest, SupportersShareTheDamageScaledByTheirOwnCombatType)
{
    CHandle* attacker = Make(kTower, 0, 8);
    CHandle* target = Make(kTower, 1, 12);
    CHandle* first = Make(kTower, 1, 16);
    CHandle* second = Make(kTower, 1, 20);
    Military* supported = MilitaryOf(target);
    ASSERT_NE(supported, nullptr);
    supported->m_Supporters = {{first->m_ID, 0}, {second->m_ID, 0}};
    // -30000.0: towers take 50 %, so the target loses 15000 / 3 = 5 hitpoints
    // and each supporter a third of the scaled raw damage, 5 too.
    MilitaryOf(attacker)->ApplyDamage(target, -30000LL << 12, false);
    EXPECT_EQ(Hitpoints(target), 1995);
    EXPECT_EQ(Hitpoints(first), 1995);
    EXPECT_EQ(Hitpoints(second), 1995);
    // A running "Relocate" cooldown makes the target a construction site (150 %),
    // which the supporters' own class does not follow.
    supported->m_ActiveCooldowns[Military::COOLDOWN_RELOCATE] = 1000;
    MilitaryOf(attacker)->ApplyDamage(target, -30000LL << 12, false);
    EXPECT_EQ(Hitpoints(target), 1980);
    EXPECT_EQ(Hitpoints(first), 1990);
}

TEST_F(MilitaryObjectCombatTest, TheDamageClassOfTargets)
{
    CHandle* house = Make(kHouse, 1, 10);
    CHandle* tower = Make(kTower, 1, 14);
    EXPECT_EQ(Military::GetDamageClass(house), Military::COMBAT_CIVILBUILDING);
    EXPECT_EQ(Military::GetDamageClass(tower), Military::COMBAT_TOWER);
    MilitaryOf(tower)->m_ActiveCooldowns[Military::COOLDOWN_RELOCATE] = 100;
    EXPECT_EQ(Military::GetDamageClass(tower), Military::COMBAT_CONSTRUCTIONSITE);
    EXPECT_TRUE(CGOPManager::IsReservedGUIDRange(39500));
    EXPECT_TRUE(CGOPManager::IsReservedGUIDRange(39519));
    EXPECT_FALSE(CGOPManager::IsReservedGUIDRange(39520));
}

TEST_F(MilitaryObjectCombatTest, AShotAtTheFullRangeFliesTheFullDurationAndLandsAfterIt)
{
    CHandle* tower = Make(kTower, 0, 8);
    CHandle* house = Make(kHouse, 1, 20); // 12 tiles away
    Military* military = MilitaryOf(tower);
    // The impact lies on the terrain: the tower stands at the same height.
    tower->m_Position.m_y = World()->GetTerrainHeight(house->m_Position, false, true);
    military->FireRangeCombat(house, 2000);
    ASSERT_EQ(military->m_DelayedRangeCombatDamages.size(), 1u);
    const Military::DelayedRangeCombatDamage& shot = military->m_DelayedRangeCombatDamages[0];
    EXPECT_EQ(shot.ImpactCountdown, 1200);
    EXPECT_EQ(shot.TargetHID, house->m_ID);
    EXPECT_TRUE(shot.setCrater);
    // 90.0 to 100.0 per second over 2000 ms.
    EXPECT_LE(shot.Damage, -(180000LL << 12));
    EXPECT_GE(shot.Damage, -(200000LL << 12));
    // Half the range flies half as long.
    CHandle* near = Make(kHouse, 1, 14);
    military->FireRangeCombat(near, 2000);
    EXPECT_EQ(military->m_DelayedRangeCombatDamages[1].ImpactCountdown, 600);
    for (int32 tick = 0; tick < 11; ++tick)
        military->Update();
    EXPECT_EQ(Hitpoints(house), 500);
    EXPECT_EQ(military->m_DelayedRangeCombatDamages.size(), 1u);
    military->Update();
    EXPECT_TRUE(military->m_DelayedRangeCombatDamages.empty());
    EXPECT_LE(Hitpoints(house), 320);
    EXPECT_GE(Hitpoints(house), 300);
}

TEST_F(MilitaryObjectCombatTest, TheThirdWoodDummyEndsIn03)
{
    EXPECT_EQ(std::string(FormatDummyName("impact_wood", 2, -1).GetString()), "impact_wood03");
    EXPECT_EQ(std::string(FormatDummyName("impact_stone", 0, -1).GetString()), "impact_stone01");
}

TEST_F(MilitaryObjectCombatTest, GunsFireOnlyWhenAlignedAndTurnTheShortWay)
{
    CHandle* tower = Make(kTower, 0, 8);
    CHandle* gun = Make(kHouse, 0, 9, 12);
    CHandle* target = Make(kHouse, 1, 16); // due east: heading 0
    Military* military = MilitaryOf(tower);
    military->m_Guns = {{gun->m_ID, {}}};
    military->m_GunAttackAngle = 20LL << 12;
    military->m_GunTurnSpeed = 90LL << 12; // 9 degrees a tick
    struct Case {
        int64 direction;
        bool aligned;
    };
    const Case cases[] = {{0, true}, {10LL << 12, true}, {(10LL << 12) + 1, false}, {-(10LL << 12), true},
                          {360LL << 12, false}};
    for (const Case& c : cases) {
        gun->m_Direction = c.direction;
        EXPECT_EQ(military->IsGunAligned(gun, 0), c.aligned) << c.direction;
    }
    // Misaligned with the delay over: no shot, the gun turns toward the target.
    gun->m_Direction = 90LL << 12;
    military->m_LastRangeCombatDamageTime = -10000;
    military->UpdateRangeCombat(target);
    EXPECT_TRUE(military->m_DelayedRangeCombatDamages.empty());
    EXPECT_EQ(gun->m_Direction, 81LL << 12);
    // Not before the shot animation ends.
    military->m_ShootAnimationEndTime = 1000000;
    military->UpdateRangeCombat(target);
    EXPECT_EQ(gun->m_Direction, 81LL << 12);
    // 200 degrees one way is 160 the other: across 180.
    military->m_ShootAnimationEndTime = 0;
    gun->m_Direction = 100LL << 12;
    military->TurnGuns(-(100LL << 12));
    EXPECT_EQ(gun->m_Direction, 109LL << 12);
    gun->m_Direction = 0;
    military->TurnGuns(179LL << 12);
    EXPECT_EQ(gun->m_Direction, 9LL << 12);
    // The last step lands on the aim.
    gun->m_Direction = 5LL << 12;
    military->TurnGuns(0);
    EXPECT_EQ(gun->m_Direction, 0);
    // Aligned: the shot goes out.
    military->UpdateRangeCombat(target);
    EXPECT_EQ(military->m_DelayedRangeCombatDamages.size(), 1u);
    // Within the opening the shot goes out too, and the gun, whose stand-in
    // has no firing animation, follows the target in the same tick.
    gun->m_Direction = 5LL << 12;
    military->m_LastRangeCombatDamageTime = -10000;
    military->UpdateRangeCombat(target);
    EXPECT_EQ(military->m_DelayedRangeCombatDamages.size(), 2u);
    EXPECT_EQ(gun->m_Direction, 0);
}

TEST_F(MilitaryObjectCombatTest, FlotsamPlayerObjectsDecayEvenAtFullHealth)
{
    CHandle* wreck = Make(kTower, Military::kDecayPlayer, 8);
    Military* military = MilitaryOf(wreck);
    ASSERT_NE(military, nullptr);
    AdvanceTime(1000);
    military->UpdateRegeneration();
    // 1 % of 2000 a second, boosted 2.0 for "Idle": 40 hitpoints.
    EXPECT_EQ(Hitpoints(wreck), 2000 - 40);
    // At most once a second.
    military->UpdateRegeneration();
    EXPECT_EQ(Hitpoints(wreck), 1960);
}

TEST_F(MilitaryObjectCombatTest, RegenerationWithoutSuppliesIsNotBoosted)
{
    CHandle* tower = Make(kTower, 0, 8);
    Military* military = MilitaryOf(tower);
    tower->GetHitpointsProperty()->SetHitpoints(1000);
    military->m_RegenerationSupplyConsumption = 6144; // 1.5
    military->m_UsedSupplyLeft = 2048;
    AdvanceTime(1000);
    military->UpdateRegeneration();
    EXPECT_EQ(Hitpoints(tower), 1020);
    EXPECT_EQ(military->m_UsedSupplyLeft, 2048);
    // Supplies left over from before are used first, and boost the rate.
    military->m_UsedSupplyLeft = 8192;
    AdvanceTime(1000);
    military->UpdateRegeneration();
    EXPECT_EQ(Hitpoints(tower), 1060);
    EXPECT_EQ(military->m_UsedSupplyLeft, 2048);
}

TEST_F(MilitaryObjectCombatTest, RegenerationTakesWholeSupplyUnitsFromTheIslandWarehouse)
{
    CHandle* tower = Make(kTower, 0, 8);
    Military* military = MilitaryOf(tower);
    CIsland* island = tower->GetGameIsland();
    ASSERT_NE(island, nullptr);
    // The player's warehouse on the island, with room for 5 t of each ware.
    CHandle* warehouse = Make(kWarehouse, 0, 30, 30);
    ASSERT_NE(warehouse, nullptr);
    CWarehouse* city = island->GetWarehouse(0);
    ASSERT_NE(city, nullptr);
    city->AddStorageBuilding(warehouse->m_ID, 5000);
    ASSERT_GE(city->GetCapacity(), 5000);
    military->m_RegenerationSupplyConsumption = 6144; // 1.5
    struct Case {
        int32 kg;
        bool blocked;
        int32 kgLeft;
        int64 supplyLeft;
        int32 gain; // of 1000 of 2000 hitpoints
    };
    const Case cases[] = {
        // Two whole units are taken: 0.5 stays for the next step, and the
        // "Idle" rate of 1 % is boosted 2.0.
        {2000, false, 0, 2048, 40},
        // 1999 kg are one unit, less than 1.5: nothing is taken, no boost.
        {1999, false, 1999, 0, 20},
        {5000, false, 3000, 2048, 40},
        // Blocked supplies stay in the warehouse.
        {2000, true, 2000, 0, 20},
    };
    for (const Case& c : cases) {
        tower->GetHitpointsProperty()->SetHitpoints(1000);
        military->m_UsedSupplyLeft = 0;
        military->m_BlockSupplies = c.blocked;
        city->ChangeStock(Military::kSupplyWare, c.kg - city->GetStock(Military::kSupplyWare));
        ASSERT_EQ(city->GetStock(Military::kSupplyWare), c.kg);
        AdvanceTime(1000);
        military->UpdateRegeneration();
        EXPECT_EQ(city->GetStock(Military::kSupplyWare), c.kgLeft) << c.kg << " " << c.blocked;
        EXPECT_EQ(military->m_UsedSupplyLeft, c.supplyLeft) << c.kg << " " << c.blocked;
        EXPECT_EQ(Hitpoints(tower), 1000 + c.gain) << c.kg << " " << c.blocked;
    }
}

TEST_F(MilitaryObjectCombatTest, AFortressWithLaddersNorthAndSouthShowsTheSideFacingTheArmy)
{
    CHandle* fortress = Make(kFortress, 1, 30, 30);
    CHandle* home = Make(kTower, 0, 8);
    Military* military = MilitaryOf(fortress);
    ASSERT_NE(military, nullptr);
    ASSERT_EQ(military->GetLadderSideCount(), 2);
    CFixedVector3 north;
    int64 heading = 0;
    ASSERT_TRUE(fortress->GetDummyWorldPosition("direction_north", north, heading));
    struct Case {
        int32 degrees; // from the north heading
        bool north;
        bool south;
    };
    const Case cases[] = {{0, true, false},    {45, true, false},    {89, true, false},   {-30, true, false},
                          {-89, true, false},  {100, false, true},   {180, false, true},  {-100, false, true}};
    for (const Case& c : cases) {
        const int64 angle = heading + (static_cast<int64>(c.degrees) << 12);
        const CFixedVector3 at(fortress->m_Position.m_x + 6 * FixedCos(angle), 0,
                               fortress->m_Position.m_z + 6 * FixedSin(angle));
        CHandle* army = GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kHouse, 0, 0));
        ASSERT_NE(army, nullptr);
        MilitaryOf(home)->m_CommittedArmy = army->m_ID;
        military->m_Attackers = {home->m_ID};
        military->UpdateLadders();
        EXPECT_EQ(military->m_ShowLaddersNorth, c.north) << c.degrees;
        EXPECT_EQ(military->m_ShowLaddersSouth, c.south) << c.degrees;
        EXPECT_FALSE(military->m_ShowLaddersEast || military->m_ShowLaddersWest) << c.degrees;
        army->RequestRemoval();
    }
    military->m_Attackers.clear();
    military->UpdateLadders();
    EXPECT_FALSE(military->m_ShowLaddersNorth || military->m_ShowLaddersSouth);
}

TEST_F(MilitaryObjectCombatTest, AFortressBroughtToZeroUnderAttackChangesHandsWithTheTakeoverHealth)
{
    CHandle* fortress = Make(kFortress, 1, 30, 30);
    CHandle* attacker = Make(kTower, 0, 8);
    Military* military = MilitaryOf(fortress);
    ASSERT_NE(military, nullptr);
    military->m_Attackers = {attacker->m_ID};
    const int32 oldHID = fortress->m_ID;
    fortress->GetHitpointsProperty()->ChangeHitpoints(-1000000, 1, attacker->m_ID, true);
    // 25 % of 3000 stand; the owner change follows with the next tick.
    EXPECT_EQ(fortress->GetHitpointsProperty()->GetShare(), 2500);
    EXPECT_NE(fortress->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
    m_Engine->SimulateTick();
    EXPECT_EQ(fortress->m_PlayerID, 0);
    EXPECT_NE(fortress->m_ID, oldHID);
    EXPECT_EQ(fortress->GetHitpointsProperty()->GetShare(), 2500);
    // Without attackers a fortress falls like any building.
    CHandle* lonely = Make(kFortress, 1, 40, 40);
    lonely->GetHitpointsProperty()->ChangeHitpoints(-1000000, 1, attacker->m_ID, true);
    EXPECT_EQ(lonely->GetHitpointsProperty()->GetShare(), 0);
}

TEST_F(MilitaryObjectCombatTest, ASpecialForceUnderAttackLosesItsCamouflageAtTheNextCheck)
{
    CHandle* unit = Make(kTower, 1, 8);
    Military* military = MilitaryOf(unit);
    military->m_CombatType = Military::COMBAT_SPECIALFORCES;
    military->m_CamouflagedScheduled = true;
    military->SetCamouflageActive(true);
    military->m_LastCamouflageCheckTime = m_Engine->GetGameTime();
    CHandle* attacker = Make(kTower, 0, 20);
    military->m_Attackers = {attacker->m_ID};
    // 3000 ms or less after the last check: no check.
    AdvanceTime(3000);
    military->UpdateCamouflage(false);
    EXPECT_TRUE(military->m_CamouflageActive);
    AdvanceTime(100);
    military->UpdateCamouflage(false);
    EXPECT_FALSE(military->m_CamouflageActive) << m_Engine->GetGameTime() << " " << military->m_LastCamouflageCheckTime;
    EXPECT_TRUE(military->m_CamouflagedScheduled);
    EXPECT_TRUE(unit->IsVisible());
    // With the attackers gone and no enemy near, it hides again (from others).
    military->m_Attackers.clear();
    military->UpdateCamouflage(true);
    EXPECT_TRUE(military->m_CamouflageActive);
    EXPECT_FALSE(unit->IsVisible());
}

TEST_F(MilitaryObjectCombatTest, AFightPlaysTheLandOrWaterCombatAmbientNearTheListener)
{
    CSoundManager::GetInstance(true);
    // The sound thread moves the listener: a manager on a recording back end, stepped here.
    ScopedRecordingBackEnd backEnd;
    CSoundManager* sound = CSoundManager::GetInstance();
    ASSERT_TRUE(sound->InitSoundSystem(1, 0, 1));
    ASSERT_TRUE(sound->StartBackEnd(0, 1));
    CHandle* tower = Make(kTower, 0, 20);
    CHandle* house = Make(kHouse, 1, 24);
    CHandle* ship = Make(kShip, 1, 26);
    ASSERT_NE(ship, nullptr);
    Military* military = MilitaryOf(tower);
    ASSERT_NE(military, nullptr);
    struct Case {
        int32 target;
        float listenerX;
        int32 land;
        int32 water;
    };
    // The ambients reach 60 units on the ground around the listener; the tower stands at x = 20.5.
    const Case cases[] = {
        {0, 0.0f, 0, 0},             // no fight
        {house->m_ID, 0.0f, 1, 0},   // a building: land combat
        {ship->m_ID, 0.0f, 0, 1},    // a ship: water combat
        {house->m_ID, 90.0f, 0, 0},  // out of the listener's range
    };
    for (const Case& c : cases) {
        const float ear[3] = {c.listenerX, 50.0f, 0.0f};
        const float lookAt[3] = {c.listenerX, 0.0f, 1.0f};
        sound->SetListener(ear, lookAt);
        sound->ThreadStep();
        military->m_Target = c.target;
        military->RefreshVisuals();
        sound->SwapAmbientGuidCounts();
        EXPECT_EQ(sound->GetAmbientGuidCount(kLandCombatAmbient), c.land) << c.target << " " << c.listenerX;
        EXPECT_EQ(sound->GetAmbientGuidCount(kWaterCombatAmbient), c.water) << c.target << " " << c.listenerX;
    }
    military->m_Target = 0;
    CSoundManager::GetInstance(true);
}
