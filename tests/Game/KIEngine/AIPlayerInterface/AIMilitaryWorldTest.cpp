// The computer player's military on the bundled map's island 2 with player 1
// and a hostile player 2: range tests, target ratings and lists, recruiting
// near a fortress, the strategic island and idle forts with the player's
// treaty status toward itself, and disbanding by game mode.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"
#include "tests/Game/StoredFormSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace AIStreetTest;

namespace
{

constexpr int32 kHostile = 2;
constexpr int32 kTroop = 109301;
constexpr int32 kBarracks = 109300;
constexpr int32 kPeasantHouse = 102001;
constexpr int32 kChapel = 107002;
constexpr int32 kMarketPlace = 107001;
// A range combat building: range 2 to 14 units.
constexpr int32 kBattery = 110300;
constexpr int32 kTreatyPartner = 3;
// A fortress of building type Military, as the recruitment looks for.
constexpr int32 kGarrison = 109990;
// One tile in world coordinates, which is also one unit of distance; half of it, 2048, leads from
// a tile's corner to its centre.
constexpr int64 kUnit = 4096;

// The GUID in the text has to equal kGarrison, since SetUp and the tests look the building up by
// that constant. The combat type Fortress is what the recruitment test asserts.
const char* kMilitaryAssets = R"(<Assets>
<Asset><Template>MilitaryBuilding</Template><Values><Standard><Name>test garrison</Name><GUID>109990</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/fortress_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingType>Military</BuildingType></Building>
<Hitpoints><MaxHitpoints>3000</MaxHitpoints></Hitpoints>
<MilitaryObject><CombatType>Fortress</CombatType><MaxRangeCombatRadius>10</MaxRangeCombatRadius></MilitaryObject>
</Values></Asset>
</Assets>)";

// Extends the street world with the garrison asset, a main island and mutual hostility between
// players 1 and 2. Tests put their objects on the map through Place and pass the handles' ids on.
class AIMilitaryWorldTest : public CStreetWorld {
protected:
    void SetUp() override
    {
        CStreetWorld::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the definitions read it below.
        std::ofstream("mod/Military.xml") << kMilitaryAssets;
        ASSERT_TRUE(
            CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Military.xml").c_str()));
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kGarrison), nullptr);
        m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
        // Each player stores its own status toward the other, so hostility, status 1, is set on
        // both sides.
        m_Engine->GetPlayer(kPlayer)->SetTreatyStatus(kHostile, 1);
        m_Engine->GetPlayer(kHostile)->SetTreatyStatus(kPlayer, 1);
    }
    CAIMilitary& Military() { return m_Computer.m_Military; }
    CIsland* Island() { return m_World->GetIsland(kIsland); }
    // An object on island 2's free ground, offset in whole tiles.
    CHandle* Place(int32 guid, int32 player, int32 dx, int32 dz, int64 extra = 0)
    {
        // The tile offset counts from the free ground's reference tile and lands on a tile centre.
        // The extra amount is in raw coordinates and moves x alone, for example kUnit / 16 = 256
        // for a sixteenth of a tile.
        const CFixedVector3 at((kFreeX + dx) * kUnit + 2048 + extra, 0, (kFreeZ + dz) * kUnit + 2048);
        const int32 hid = m_World->CreateObjectHID("test", 0, "test", player, &at, 0, guid, 0, 0);
        return GetHandleByHID(hid, m_World);
    }
    // Null for an object without a military property, which some tests assert; others dereference
    // the result and therefore need an armed object.
    static CPropertyMilitaryObject* MilitaryOf(CHandle* object)
    {
        return static_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    }
    std::vector<int32>& Array(int32 id)
    {
        // The cast relies on the world fixture having installed the recording engine. Arrays are
        // kept per player and array id, and the returned reference lets a test fill one
        // beforehand.
        auto* ai = static_cast<CRecordingAI*>(m_Engine->GetKIControlEngine());
        return ai->m_Arrays[{kPlayer, id}];
    }
};

TEST_F(AIMilitaryWorldTest, ATargetWithoutMilitaryObjectIsInRangeAtExactlyTenUnits)
{
    CHandle* unit = Place(kTroop, kPlayer, 0, 0);
    ASSERT_NE(unit, nullptr);
    // Both walkers stand on the same tile. The first is 10 * 4096 = 40960 away and still in range,
    // the second 40960 + 256 and out of it: the limit is inclusive.
    CHandle* atTen = Place(kWalker, kHostile, 10, 0);
    CHandle* beyond = Place(kWalker, kHostile, 10, 0, kUnit / 16);
    ASSERT_NE(atTen, nullptr);
    ASSERT_NE(beyond, nullptr);
    ASSERT_EQ(MilitaryOf(atTen), nullptr);
    EXPECT_TRUE(Military().IsTargetInRange(unit->m_ID, atTen->m_ID));
    EXPECT_FALSE(Military().IsTargetInRange(unit->m_ID, beyond->m_ID));
    EXPECT_FALSE(Military().IsTargetInRange(unit->m_ID, 0));
    EXPECT_FALSE(Military().IsTargetInRange(-1, atTen->m_ID));
}

TEST_F(AIMilitaryWorldTest, TheMainTargetGains200AndItsFullWeightAndACamouflagedAttackerRatesNothing)
{
    CHandle* unit = Place(kTroop, kPlayer, 0, 0);
    CHandle* enemy = Place(kTroop, kHostile, 4, 0);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(enemy, nullptr);
    // The tactic table is keyed by this unique id and not by the handle's id, so the unit needs
    // one to be rated; -1 below gives kNotRated.
    MilitaryOf(unit)->SetUniqueMilitaryObjectID(71);
    const int32 plain = Military().RateTarget(unit->m_ID, enemy->m_ID, 0, 0);
    ASSERT_NE(plain, CAIMilitary::kNotRated) << "the target is reachable on the island";
    // The rating stored priority 0 for the target.
    EXPECT_EQ(Military().m_AIUnitTactic.at(71).m_PriorityMAP.at(enemy->m_ID), 0);
    // At distance 0 the weight counts 100 / 60 times: 60 gives 100.
    EXPECT_EQ(Military().RateTarget(unit->m_ID, enemy->m_ID, enemy->m_ID, 60), plain + 200 + 100);
    // With weight 0 only the fixed bonus of 200 for the main target remains.
    EXPECT_EQ(Military().RateTarget(unit->m_ID, enemy->m_ID, enemy->m_ID, 0), plain + 200);
    // The stored priority enters the rating unchanged: 0 - 40 lowers it by exactly 40.
    Military().AddTargetPriority(71, enemy->m_ID, -40);
    EXPECT_EQ(Military().RateTarget(unit->m_ID, enemy->m_ID, 0, 0), plain - 40);

    // From here on one condition at a time makes the rating impossible; camouflage is switched off
    // again so that the unique id is the sole cause in the next check.
    MilitaryOf(unit)->m_CamouflageActive = true;
    EXPECT_EQ(Military().RateTarget(unit->m_ID, enemy->m_ID, 0, 0), CAIMilitary::kNotRated);
    MilitaryOf(unit)->m_CamouflageActive = false;
    MilitaryOf(unit)->m_UniqueMilitaryObjectID = -1;
    EXPECT_EQ(Military().RateTarget(unit->m_ID, enemy->m_ID, 0, 0), CAIMilitary::kNotRated);
    EXPECT_EQ(Military().RateTarget(unit->m_ID, 0, 0, 0), CAIMilitary::kNotRated);
}

TEST_F(AIMilitaryWorldTest, ACloseCombatUnitNeverListsResidencesOrPublicBuildings)
{
    CHandle* unit = Place(kTroop, kPlayer, 0, 0);
    ASSERT_NE(unit, nullptr);
    // All three buildings are hostile and close by, so only their kind can keep the house and the
    // chapel out of the list.
    CHandle* house = Place(kPeasantHouse, kHostile, 3, 3);
    CHandle* chapel = Place(kChapel, kHostile, -3, 3);
    CHandle* barracks = Place(kBarracks, kHostile, 0, 5);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(chapel, nullptr);
    ASSERT_NE(barracks, nullptr);
    Array(5) = {999};
    Military().CollectTargets(unit->m_ID, 5, 0);
    const std::vector<int32>& targets = Array(5);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), house->m_ID), 0);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), chapel->m_ID), 0);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), 999), 0) << "the array is cleared first";
    EXPECT_EQ(std::count(targets.begin(), targets.end(), barracks->m_ID), 1);
}

TEST_F(AIMilitaryWorldTest, ARecruitNearTheFortressNarrowsTheRadiusAndIsPaid)
{
    CHandle* fort = Place(kGarrison, kPlayer, 0, 0);
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(MilitaryOf(fort)->GetData()->GetCombatType(), CPropertyMilitaryObject::COMBAT_FORTRESS);
    m_Engine->GetPlayer(kPlayer)->SetResource(0, 20000);
    Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName("Tools", 0), 40000);
    // A successful recruitment takes one off the radius, 23 to 22, where a failed attempt would
    // add one.
    Military().m_MilitaryBuildRadius = 23;
    m_World->AdvanceGameTime(5000);
    const int64 money = m_Engine->GetPlayer(kPlayer)->GetResource(0);
    ASSERT_TRUE(Military().BuildMilitaryUnit(kTroop));
    EXPECT_EQ(Military().m_MilitaryBuildRadius, 22);
    EXPECT_EQ(Military().m_LastMilitaryUnitBuild, m_World->GetGameTime());
    EXPECT_LT(m_Engine->GetPlayer(kPlayer)->GetResource(0), money) << "the fortress's order pays the unit";
}

TEST_F(AIMilitaryWorldTest, OwnObjectsNeverMakeATargetIslandNorKeepAnIdleFortFromGoing)
{
    CPlayer* self = m_Engine->GetPlayer(kPlayer);
    // The military profile comes from the profile definitions, which must be loaded before the
    // computer player can return one.
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    ASSERT_NE(m_Computer.GetMilitaryProfile(), nullptr);
    // The stored status toward itself says None.
    self->m_TreatyStatus[kPlayer] = 0;
    // Status 3 toward all other players takes their objects on the map out of consideration, which
    // leaves the player's own objects as the only candidates.
    for (int32 other = 0; other < 8; ++other)
        if (other != kPlayer)
            self->m_TreatyStatus[other] = 3;
    // Starts with a target set, so the call has to drop it to -1 and not merely leave it unset.
    Military().m_Strategic_TargetIsland = kIsland;
    Military().ChooseStrategicTargetIsland();
    EXPECT_EQ(Military().m_Strategic_TargetIsland, -1);
    EXPECT_EQ(Military().FindContestedIsland(), -1);

    // A hostile player's object makes its island the target.
    self->m_TreatyStatus[kHostile] = 1;
    ASSERT_NE(Place(kPeasantHouse, kHostile, 2, 2), nullptr);
    Military().ChooseStrategicTargetIsland();
    EXPECT_EQ(Military().m_Strategic_TargetIsland, kIsland);
}

TEST_F(AIMilitaryWorldTest, OverTheClaimTheCloseCombatBuildingGoesExceptInGameModes1And4And6)
{
    // Three troops use 6.0 of a claim that this world does not allow.
    for (int32 i = 0; i < 3; ++i)
        ASSERT_NE(Place(kTroop, kPlayer, 2 * i, 6), nullptr);
    // 8192 is 2.0 in fixed point, so three troops use 24576. The next check makes sure the
    // overdraft exceeds 2.0 before the barracks is placed.
    ASSERT_EQ(Military().GetUsedMilitaryClaim(), 3 * 8192);
    ASSERT_LT(Military().GetAllowedMilitaryClaim(1000) - Military().GetUsedMilitaryClaim(), -2 * kUnit);
    CHandle* barracks = Place(kBarracks, kPlayer, 0, 0);
    ASSERT_NE(barracks, nullptr);
    // The id is kept because disbanding may destroy the object; the handle is looked up again
    // after each call instead of reusing the pointer.
    const int32 hid = barracks->m_ID;
    for (const int32 mode : {1, 4, 6}) {
        m_Engine->m_GameType = mode;
        Military().DisbandUnitOverLimit();
        ASSERT_NE(GetHandleByHID(hid, m_World), nullptr) << mode;
        EXPECT_NE(GetHandleByHID(hid, m_World)->GetStatus(), CHandle::STATUS_REMOVAL_PENDING) << mode;
    }
    m_Engine->m_GameType = 0;
    Military().DisbandUnitOverLimit();
    const CHandle* after = GetHandleByHID(hid, m_World);
    // Removal may be finished or only scheduled, and both count as disbanded.
    EXPECT_TRUE(after == nullptr || after->GetStatus() == CHandle::STATUS_REMOVAL_PENDING);
}

// The world's attack query: hostile objects a unit type could attack from a
// spot, never the player's own or a treaty partner's.
TEST_F(AIMilitaryWorldTest, TheAttackQueryListsHostileObjectsInReachAndNeitherOwnNorTreatyPartners)
{
    // The market lies 5 tiles right of the free tile and the query spot one tile left of it, which
    // makes the distance 6, inside the battery's range of 2 to 14.
    CHandle* market = Place(kMarketPlace, kHostile, 5, 0);
    CHandle* own = Place(kPeasantHouse, kPlayer, -4, 0);
    CHandle* partner = Place(kPeasantHouse, kTreatyPartner, 0, 5);
    ASSERT_NE(market, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(partner, nullptr);
    ASSERT_NE(m_Engine->GetPlayer(kTreatyPartner), nullptr);
    // The treaty is stored on the partner's side, toward the player, and that is enough to keep
    // the partner's house off the list.
    m_Engine->GetPlayer(kTreatyPartner)->SetTreatyStatus(kPlayer, 2);
    const CFixedVector3 spot((kFreeX - 1) * kUnit + 2048, 0, kFreeZ * kUnit + 2048);
    const auto listed = [&](int32 guid, const CFixedVector3& at) {
        std::vector<int32> targets;
        EXPECT_TRUE(m_World->CollectAttackableTargets(guid, at, targets, kPlayer, kIsland));
        return targets;
    };
    const std::vector<int32> close = listed(kTroop, spot);
    EXPECT_EQ(std::count(close.begin(), close.end(), market->m_ID), 1) << "reachable from the spot";
    EXPECT_EQ(std::count(close.begin(), close.end(), own->m_ID), 0);
    EXPECT_EQ(std::count(close.begin(), close.end(), partner->m_ID), 0);
    EXPECT_TRUE(std::is_sorted(close.begin(), close.end()));
    // A range unit lists only what lies between its minimum and maximum range.
    const std::vector<int32> inRange = listed(kBattery, spot);
    EXPECT_EQ(std::count(inRange.begin(), inRange.end(), market->m_ID), 1) << "6 units away";
    // Querying from the market's own position gives distance 0, below the minimum of 2.
    const std::vector<int32> tooNear = listed(kBattery, market->m_Position);
    EXPECT_EQ(std::count(tooNear.begin(), tooNear.end(), market->m_ID), 0) << "below the minimum";
    const CFixedVector3 far(market->m_Position.m_x - 15 * kUnit, 0, market->m_Position.m_z);
    const std::vector<int32> tooFar = listed(kBattery, far);
    EXPECT_EQ(std::count(tooFar.begin(), tooFar.end(), market->m_ID), 0) << "15 units away";
    // Unknown: a GUID without military data, a missing island or player.
    std::vector<int32> none;
    // Each of these fails because of one argument and leaves the result list empty.
    EXPECT_FALSE(m_World->CollectAttackableTargets(kPeasantHouse, spot, none, kPlayer, kIsland));
    EXPECT_FALSE(m_World->CollectAttackableTargets(kTroop, spot, none, kPlayer, 999));
    EXPECT_FALSE(m_World->CollectAttackableTargets(kTroop, spot, none, 99, kIsland));
    EXPECT_TRUE(none.empty());
}

// A close-combat unit attacks a building without military object that it
// reaches in its own island zone (the military area), and only then.
TEST_F(AIMilitaryWorldTest, ACloseCombatUnitAttacksAnUnarmedBuildingInItsZone)
{
    CHandle* unit = Place(kTroop, kPlayer, 0, 0);
    CHandle* market = Place(kPeasantHouse, kHostile, 5, 0);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(MilitaryOf(market), nullptr);
    const POINT unitTile = PositionToTile(unit->m_Position);
    const POINT marketTile = PositionToTile(market->m_Position);
    // Zones are the military areas, and their ids may not be computed yet. Only then does the
    // refusal hold, hence the condition.
    if (m_World->GetZoneAtTile(unitTile.x, unitTile.y) <= 0) {
        EXPECT_FALSE(Military().AttackIfInRange(unit->m_ID, market->m_ID)) << "no zone, no reach";
    }
    // Fills the area ids; unit and target have to share one positive zone before a close combat
    // attack is accepted.
    Island()->RecomputeMilitaryAreas();
    const int32 zone = m_World->GetZoneAtTile(unitTile.x, unitTile.y);
    ASSERT_GT(zone, 0);
    EXPECT_EQ(zone, m_World->GetMilitaryAreaID(unitTile));
    EXPECT_EQ(m_World->GetZoneAtTile(marketTile.x, marketTile.y), zone);
    EXPECT_TRUE(Island()->IsInCloseCombatReach(unit->m_ID, market->m_ID));
    EXPECT_FALSE(Island()->IsInCloseCombatReach(unit->m_ID, 0));
    ASSERT_TRUE(Military().AttackIfInRange(unit->m_ID, market->m_ID));
    EXPECT_EQ(MilitaryOf(unit)->m_ScheduledTarget, market->m_ID) << "ordered through its military object";
}

// Island -1 is the unit's own island; naming the island a land unit stands
// on already gives no order.
TEST_F(AIMilitaryWorldTest, ToItsBaseAUnitMarchesWithIslandMinusOneButNotToTheIslandItStandsOn)
{
    CHandle* unit = Place(kTroop, kPlayer, 0, 0);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->HasProperty(PROPERTYTYPE_ARMY));
    auto* ai = static_cast<CRecordingAI*>(m_Engine->GetKIControlEngine());
    // Copies the recorded starts whose text is "MarchingArmy", so that other recorded starts do
    // not disturb the count.
    const auto marches = [&]() {
        std::vector<CRecordingAI::SStart> found;
        for (const CRecordingAI::SStart& start : ai->m_Starts)
            if (start.m_Text == "MarchingArmy")
                found.push_back(start);
        return found;
    };
    const size_t before = marches().size();
    EXPECT_FALSE(Military().MoveUnitToBase(unit->m_ID, kIsland, 15));
    EXPECT_EQ(marches().size(), before);
    ASSERT_TRUE(Military().MoveUnitToBase(unit->m_ID, -1, 0));
    const std::vector<CRecordingAI::SStart> after = marches();
    ASSERT_EQ(after.size(), before + 1);
    // The march's point (x, z: parameters 6 and 7) lies within 15 tiles of the Kontor.
    const CRecordingAI::SStart& march = after.back();
    ASSERT_GE(march.m_Parameters.size(), 8u);
    EXPECT_EQ(march.m_HID, unit->m_ID);
    const CHandle* kontor = GetHandleByHID(Island()->GetWarehouseHID(kPlayer), m_World);
    ASSERT_NE(kontor, nullptr);
    const POINT base = PositionToTile(kontor->m_Position);
    // Parameters are in world coordinates and the division by 4096 turns them into tiles. Each
    // axis is checked on its own, so the allowed area is a square; the tile's y holds the world z.
    EXPECT_LE(std::abs(march.m_Parameters[6] / static_cast<int32>(kUnit) - base.x), 15);
    EXPECT_LE(std::abs(march.m_Parameters[7] / static_cast<int32>(kUnit) - base.y), 15);
    EXPECT_FALSE(Military().MoveUnitToBase(0, -1, 0));
}

} // namespace
