// The building property on the bundled map: its island registration (the
// warehouse makes island 1 player 0's main island), the influence links as
// mirror sets through level, savegame and owner change, the influence rule,
// the stored form and the script functions of the group by id.

#include "tests/Game/Island/BuildingTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>

using namespace BuildingTest;

namespace
{

using IslandRegistrationTest = BuildingWorld;
using InfluenceTest = BuildingWorld;
using PropertyBuildingTest = BuildingWorld;

// Entries are counted, not just searched for, so a building registered twice with the island fails
// as well as one that is missing. GetBuildingList takes either a category such as CATEGORY_FARM or
// a plain building type such as TYPE_RESIDENCE, and the test uses both kinds.
TEST_F(IslandRegistrationTest, TheBundledWarehouseMakesIslandOnePlayerZerosMainIsland)
{
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    EXPECT_NE(Building(warehouse), nullptr);
    EXPECT_EQ(m_World->GetPlayerMainIsland(0), 1);
    CIsland* island = m_World->GetIsland(1);
    EXPECT_EQ(island->GetWarehouseHID(0), warehouse->m_ID);
    const std::vector<int32>& farms = island->GetBuildingList(CIsland::CATEGORY_FARM, 0);
    ASSERT_NE(Farm(), nullptr);
    EXPECT_EQ(std::count(farms.begin(), farms.end(), Farm()->m_ID), 1);
    const std::vector<int32>& residences = island->GetBuildingList(CPropertyBuilding::TYPE_RESIDENCE, 0);
    for (CHandle* house : Houses())
        EXPECT_EQ(std::count(residences.begin(), residences.end(), house->m_ID), 1) << house->m_ID;

}

TEST_F(IslandRegistrationTest, AnOwnerChangeMovesTheBuildingToTheNewPlayersListOnce)
{
    CHandle* farm = Farm();
    ASSERT_NE(farm, nullptr);
    CIsland* island = m_World->GetIsland(1);
    // The id is kept as a number before the owner change. The checks on player 0's side look for
    // this old id and those on player 1's side read farm->m_ID, so the test holds whether or not
    // the change gives the object a new id.
    const int32 oldHID = farm->m_ID;
    farm->ChangeOwner(1, -1);
    const std::vector<int32>& before = island->GetBuildingList(CIsland::CATEGORY_FARM, 0);
    EXPECT_EQ(std::count(before.begin(), before.end(), oldHID), 0);
    // The whole list is compared, so player 1 must have exactly this one farm; a second
    // registration of it would fail here.
    EXPECT_EQ(island->GetBuildingList(CIsland::CATEGORY_FARM, 1), std::vector<int32> {farm->m_ID});
    // Of another player now: the warehouse of player 0 no longer serves it.
    EXPECT_TRUE(Building(farm)->GetInfluencingBuildings().empty());
    EXPECT_EQ(Building(Warehouse())->GetAffectedBuildings().count(oldHID), 0u);
    ExpectMirrorSets();
    // Destroyed, it leaves the list.
    farm->RequestRemoval();
    // RequestRemoval is a request that the world's tick carries out, so the list is read after the
    // tick and the farm pointer is not used again.
    Tick();
    EXPECT_TRUE(island->GetBuildingList(CIsland::CATEGORY_FARM, 1).empty());
}

TEST_F(IslandRegistrationTest, TheIslandCountsItsPlayersBuildingsByTypeAndTheWorldCountsFollow)
{
    CIsland* island = m_World->GetIsland(1);
    CHandle* farm = Farm();
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(Houses().size(), 4u);
    // Both counters are checked together: the island's for the player and the world's sum, which
    // agree here because the counted buildings stand on island 1. The island is fetched through
    // m_World on each call, so the lambda also works after SaveAndLoad without the pointer taken
    // at the top.
    const auto expectCount = [&](int32 player, int32 guid, int32 count, const char* why) {
        EXPECT_EQ(m_World->GetIsland(1)->GetPlayerMapValue(player, guid), count) << why;
        EXPECT_EQ(m_World->GetGuidCount(player, guid), count) << why;
    };
    // The level's buildings count from the map.
    expectCount(0, kPeasantHouse, 4, "map");
    expectCount(0, kWheatFarm, 1, "map");
    expectCount(0, kWarehouse, 1, "map");

    // An owner change moves the count to the new owner.
    farm->ChangeOwner(1, -1);
    expectCount(0, kWheatFarm, 0, "owner change, old owner");
    expectCount(1, kWheatFarm, 1, "owner change, new owner");

    // An upgrade counts the building as its new type.
    CHandle* house = Houses().front();
    // One of the four houses changes its type in place, so the counts must go from 4 and 0 to 3
    // and 1. Adding the new type without taking the old one off would leave 4.
    ASSERT_EQ(house->ChangeGUID(false, kSecondPeasantHouse, false, false), 1);
    expectCount(0, kPeasantHouse, 3, "upgrade, old type");
    expectCount(0, kSecondPeasantHouse, 1, "upgrade, new type");

    // A removed building no longer counts.
    farm->RequestRemoval();
    Tick();
    expectCount(1, kWheatFarm, 0, "removed");
    EXPECT_EQ(island->GetPlayerMapValue(1, kWheatFarm), 0);

    // The savegame gives the world its counts back (they are counted once).
    SaveAndLoad();
    // If loading both restored the saved counts and counted the buildings again as they register,
    // this would be 6 instead of 3.
    expectCount(0, kPeasantHouse, 3, "loaded");
    expectCount(0, kSecondPeasantHouse, 1, "loaded");
    expectCount(0, kWarehouse, 1, "loaded");
}

TEST_F(InfluenceTest, TheLevelLinksTheFarmToTheWarehouseAndNotTheHousesAndTheSavegameKeepsTheSets)
{
    CHandle* warehouse = Warehouse();
    CHandle* farm = Farm();
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(Building(farm)->GetInfluencingBuildings().count(warehouse->m_ID), 1u);
    EXPECT_EQ(Building(warehouse)->GetAffectedBuildings().count(farm->m_ID), 1u);
    ASSERT_EQ(Houses().size(), 4u);
    for (CHandle* house : Houses()) {
        EXPECT_EQ(Building(warehouse)->GetAffectedBuildings().count(house->m_ID), 0u);
        EXPECT_EQ(Building(house)->GetInfluencingBuildings().count(warehouse->m_ID), 0u);
    }
    // The engine-wide maximum has to be at least the warehouse's own radius of 16, hence a lower
    // bound and not an exact value.
    EXPECT_GE(m_Engine->GetMaxInfluenceRadius(), 16);
    ExpectMirrorSets();

    // The sets are copied by value and the ids kept as numbers, so the comparison after loading
    // does not read from objects that existed before it.
    const std::set<int32> affected = Building(warehouse)->GetAffectedBuildings();
    const std::set<int32> influencing = Building(farm)->GetInfluencingBuildings();
    const int32 warehouseHID = warehouse->m_ID;
    const int32 farmHID = farm->m_ID;
    SaveAndLoad();
    // The objects are looked up again by their old ids. This also requires the savegame to keep
    // the ids, since the saved sets consist of nothing else.
    EXPECT_EQ(Building(GetHandleByHID(warehouseHID, m_World))->GetAffectedBuildings(), affected);
    EXPECT_EQ(Building(GetHandleByHID(farmHID, m_World))->GetInfluencingBuildings(), influencing);
    ExpectMirrorSets();
}

TEST_F(InfluenceTest, TheKontorsRuleByCandidateTypeAndDistance)
{
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    CPropertyBuilding& kontor = *Building(warehouse);
    ASSERT_EQ(kontor.GetInfluenceRadius(), 16);
    // Widened to int64 before the multiplication, so the product in world units cannot overflow
    // int32. The two assertions place it strictly between 0 and 16 tiles; otherwise the pier cases
    // below could not tell the two limits apart.
    const int64 trading = static_cast<int64>(g_pBalancing->GetShipValues()->m_ShipTradingDistance) * kTile;
    ASSERT_GT(trading, 0);
    ASSERT_LT(trading, 16 * kTile);
    const CFixedVector2 at(warehouse->m_Position.m_x, warehouse->m_Position.m_z);
    // The offset runs along x alone, so the distance between the two points is exactly the given
    // number and the cases one unit below a limit are meaningful.
    auto away = [&](int64 distance) { return CFixedVector2(at.m_x + distance, at.m_z); };
    struct SCase {
        int32 type;
        int64 distance;
        bool influenced;
    };
    // The last pier case lies one unit inside the radius of 16 tiles but not below the trading
    // distance, so it is refused by the second limit alone. The residence, public building and
    // untyped cases are one tile away, so there the type is what refuses them.
    const SCase cases[] = {
        {CPropertyBuilding::TYPE_FARM, 0, true},
        {CPropertyBuilding::TYPE_FACTORY, 16 * kTile - 1, true},
        // The distance test is strict.
        {CPropertyBuilding::TYPE_FARM, 16 * kTile, false},
        {CPropertyBuilding::TYPE_RESIDENCE, kTile, false},
        {CPropertyBuilding::TYPE_PUBLIC_BUILDING, kTile, false},
        {CPropertyBuilding::TYPE_NONE, kTile, false},
        // A pier needs "ShipTradingDistance" as well.
        {CPropertyBuilding::TYPE_PIER, trading - 1, true},
        {CPropertyBuilding::TYPE_PIER, trading, false},
        {CPropertyBuilding::TYPE_PIER, 16 * kTile - 1, false},
    };
    // The GUID stays that of the wheat farm while the type varies, so the answer has to come from
    // the type argument and not from a lookup by GUID.
    for (const SCase& c : cases)
        EXPECT_EQ(kontor.InfluencesObject(kWheatFarm, c.type, away(c.distance), 0), c.influenced)
            << c.type << " " << c.distance;
    // The planned Kontor beside the farm would influence it; far away not.
    CPropertyBuilding& farm = *Building(Farm());
    const CFixedVector2 farmAt(Farm()->m_Position.m_x, Farm()->m_Position.m_z);
    // The same strict limit seen from the candidate's side: with a radius of 16 tiles, 15 tiles
    // away is inside and exactly 16 is outside.
    EXPECT_TRUE(farm.WouldBeInfluencedBy(CFixedVector2(farmAt.m_x + 15 * kTile, farmAt.m_z), kWarehouse));
    EXPECT_FALSE(farm.WouldBeInfluencedBy(CFixedVector2(farmAt.m_x + 16 * kTile, farmAt.m_z), kWarehouse));
    // At distance 0 no radius can be the reason for the refusal; a peasant house simply does not
    // influence the farm.
    EXPECT_FALSE(farm.WouldBeInfluencedBy(farmAt, kPeasantHouse));
}

TEST_F(InfluenceTest, BuildingsOfTwoPlayersSideBySideNeverLink)
{
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    // Three tiles from the warehouse is well inside its radius of 16, and both farms get this same
    // spot, so the owner is the only difference between them.
    const CFixedVector2 at(warehouse->m_Position.m_x + 3 * kTile, warehouse->m_Position.m_z);
    CHandle* foreign = Make(kWheatFarm, at, 1);
    ASSERT_NE(foreign, nullptr);
    CHandle* own = Make(kWheatFarm, at, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Building(foreign)->GetInfluencingBuildings().count(warehouse->m_ID), 0u);
    EXPECT_EQ(Building(own)->GetInfluencingBuildings().count(warehouse->m_ID), 1u);
    EXPECT_EQ(Building(warehouse)->GetAffectedBuildings().count(foreign->m_ID), 0u);
    ExpectMirrorSets();
    own->RequestRemoval();
    Tick();
    EXPECT_EQ(Building(warehouse)->GetAffectedBuildings().count(own->m_ID), 0u);
    ExpectMirrorSets();
}

TEST_F(PropertyBuildingTest, TheStoredFormWritesOnlyWhatIsSetAndReadsMissingMembersAsEmpty)
{
    CPropertyBuilding& building = *Building(Warehouse());
    const std::string saved = Save(building);
    // The warehouse affects the farm, so that set is written. Its influencing set is empty and its
    // counter and flags are zero, so these three are left out of the text.
    EXPECT_NE(saved.find("m_AffectedBuildings"), std::string::npos);
    EXPECT_EQ(saved.find("m_InfluencingBuildings"), std::string::npos);
    EXPECT_EQ(saved.find("m_SentWorkerCount"), std::string::npos);
    EXPECT_EQ(saved.find("m_FeedbackStateFlags"), std::string::npos);

    const std::set<int32> affected = building.GetAffectedBuildings();
    // Returning a negative number sends workers out: 0 - (-3) gives the sent count of 3 read back
    // below.
    Call(Warehouse(), CPropertyBuilding::FN_RETURN_WORKERS, {-3});
    // Bit 36 is taken modulo 32, which is 4, and 1 << 4 is the 0x10 expected after loading.
    Call(Warehouse(), CPropertyBuilding::FN_SET_FEEDBACK_FLAG, {36, 1});
    const std::string full = Save(building);
    EXPECT_NE(full.find("m_SentWorkerCount"), std::string::npos);
    CPropertyBuilding copy;
    ASSERT_TRUE(Load(full, copy));
    EXPECT_EQ(copy.GetAffectedBuildings(), affected);
    EXPECT_EQ(copy.GetSentWorkerCount(), 3);
    EXPECT_EQ(copy.GetFeedbackStateFlags(), 0x10u);
    // Saving the loaded copy must give the same text again, so nothing is lost or reordered on the
    // way through the stored form.
    EXPECT_EQ(Save(copy), full);
    // A form without members empties the sets and zeroes the counters.
    ASSERT_TRUE(Load(Save(*Building(Houses().front())), copy));
    // The copy still held the warehouse's set, the count 3 and the flag 0x10 from the first load.
    // A load that merely skipped missing members would leave them in place.
    EXPECT_TRUE(copy.GetAffectedBuildings().empty());
    EXPECT_EQ(copy.GetSentWorkerCount(), 0);
    EXPECT_EQ(copy.GetFeedbackStateFlags(), 0u);
}

TEST_F(PropertyBuildingTest, TheScriptFunctionsOfTheGroupByTheirIds)
{
    CHandle* warehouse = Warehouse();
    CHandle* farm = Farm();
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(farm, nullptr);
    CPropertyBuilding& building = *Building(farm);
    // The number of free workers is read before any are sent, so the expectation below is relative
    // (this value minus 2) and does not depend on the farm's balancing.
    const int32 workers = building.GetAvailableWorkers(true);
    // Workers out and back.
    Call(farm, CPropertyBuilding::FN_RETURN_WORKERS, {-2});
    EXPECT_EQ(Call(farm, CPropertyBuilding::FN_GET_SENT_WORKERS, {}), 2);
    EXPECT_EQ(Call(farm, CPropertyBuilding::FN_GET_AVAILABLE_WORKERS, {}), workers - 2);
    Call(farm, CPropertyBuilding::FN_RETURN_WORKERS, {2});
    EXPECT_EQ(building.GetSentWorkerCount(), 0);
    // The flags by bit, the bit number taken modulo 32.
    Call(farm, CPropertyBuilding::FN_SET_FEEDBACK_FLAG, {33, 1});
    EXPECT_EQ(Call(farm, CPropertyBuilding::FN_HAS_FEEDBACK_FLAG, {1}), 1);
    // The whole flag word is compared: 33 modulo 32 is bit 1, so the word must be 1 << 1 and no
    // other bit may be set.
    EXPECT_EQ(building.GetFeedbackStateFlags(), CPropertyBuilding::kFireServiceBit);
    Call(farm, CPropertyBuilding::FN_SET_FEEDBACK_FLAG, {1, 0});
    EXPECT_EQ(Call(farm, CPropertyBuilding::FN_HAS_FEEDBACK_FLAG, {1}), 0);
    EXPECT_EQ(Call(farm, CPropertyBuilding::FN_GET_BUILDING_LEVEL, {}), building.GetBuildingLevel());
    // Nothing burns, is damaged or infected: no targets.
    EXPECT_EQ(Call(warehouse, CPropertyBuilding::FN_FIND_FIRE_TARGET, {farm->m_ID}), -1);
    EXPECT_EQ(Call(warehouse, CPropertyBuilding::FN_FIND_REPAIR_TARGET, {farm->m_ID, 0}), -1);
    EXPECT_EQ(Call(warehouse, CPropertyBuilding::FN_FIND_INFECTION_TARGET, {farm->m_ID}), -1);
    EXPECT_EQ(Call(warehouse, CPropertyBuilding::FN_IS_REPAIR_TARGET, {farm->m_ID, 1}), 0);
    EXPECT_EQ(Call(warehouse, CPropertyBuilding::FN_IS_FIRE_TARGET, {farm->m_ID, 1}), 0);
    EXPECT_EQ(Call(warehouse, CPropertyBuilding::FN_IS_INFECTION_TARGET, {farm->m_ID, 1}), 0);
    // The reach queries answer what the walking property answers.
    EXPECT_EQ(Call(farm, CPropertyBuilding::FN_GET_WORKER_STATE, {warehouse->m_ID}),
              CPropertyWalking::CanReachByStreet(farm->m_ID, warehouse->m_ID) ? 1 : 0);
    // The expected value is computed from the walking property and not written down, so the test
    // does not depend on the map's streets. Note the turned roles: the path query takes the
    // target's id first and then the farm as the walking object.
    EXPECT_EQ(Call(farm, CPropertyBuilding::FN_CAN_REACH_BY_PATH, {warehouse->m_ID}),
              CPropertyWalking::CanReachObject(warehouse->m_ID, farm, CPlayer::GetAllianceMask(0)) ? 1 : 0);
    // A walker spawned at the farm walks; a spawn mode answers the new HID at once.
    const int32 walker = Call(farm, CPropertyBuilding::FN_SPAWN_UNIT, {kWalker});
    EXPECT_GT(walker, 0);
    const int32 placed = Call(farm, CPropertyBuilding::FN_SPAWN_UNIT_PLACED, {kWalker, -1});
    ASSERT_GT(placed, 0);
    // The spawned unit belongs to player 0, the owner of the farm that spawned it.
    EXPECT_EQ(GetHandleByHID(placed, m_World)->m_PlayerID, 0);
    // Every id of the group is served; another one is not.
    const std::pair<int32, int32> ids[] = {
        {6431376, 2}, {6497308, 1}, {6506978, 1}, {6526152, 1}, {6653632, 2}, {6693013, 0}, {6698456, 2},
        {6710164, 0}, {6710490, 1}, {6805585, 2}, {6887822, 1}, {6899318, 2}, {6922191, 2}, {7004140, 1},
        {7043812, 2}, {7045773, 1}, {7102849, 1}, {7120175, 1}, {7133990, 1}, {7213242, 2}, {7256427, 0},
    };
    for (const auto& [id, count] : ids) {
        // Starts false so that only a dispatcher that sets it can pass. The return values are
        // ignored, since zeros are no meaningful arguments for many of these functions.
        bool handled = false;
        Call(warehouse, id, std::vector<int32>(static_cast<size_t>(count), 0), &handled);
        EXPECT_TRUE(handled) << id;
    }
    // Starts true this time, so a flag left untouched for an unknown id fails the check. The id is
    // the first one of the table plus one.
    bool handled = true;
    Call(warehouse, 6431377, {}, &handled);
    EXPECT_FALSE(handled);
}

// The two list functions append to the calling module's player's script
// list, in set order; a list id the player does not have takes nothing.
TEST_F(PropertyBuildingTest, TheInfluenceListsGoIntoTheCallingPlayersScriptList)
{
    CHandle* warehouse = Warehouse();
    CHandle* farm = Farm();
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(farm, nullptr);
    // The lists are keyed by player and list id. The 9 already in player 0's list shows that the
    // function appends and does not replace; the result is 9 followed by the warehouse.
    m_AI->m_Arrays[{0, 5}] = {9};
    // Player 1's list is empty but must exist, because a missing list takes no entries.
    m_AI->m_Arrays[{1, 5}] = {};
    CScriptVariables own(m_AI, 0, {});
    own.Call(Building(farm), CPropertyBuilding::FN_LIST_INFLUENCING, {5});
    const std::pair<int32, int32> ownList {0, 5};
    const std::pair<int32, int32> otherList {1, 5};
    EXPECT_EQ(m_AI->m_Arrays[ownList], (std::vector<int32>{9, warehouse->m_ID}));
    const std::set<int32>& affected = Building(warehouse)->GetAffectedBuildings();
    ASSERT_FALSE(affected.empty());
    // A computer player's module asking about player 0's warehouse.
    CScriptVariables other(m_AI, 1, {});
    // The module runs for player 1 while the warehouse belongs to player 0. The entries must land
    // in the caller's list, and the owner's list with the same id must keep its two entries.
    other.Call(Building(warehouse), CPropertyBuilding::FN_LIST_AFFECTED, {5});
    EXPECT_EQ(m_AI->m_Arrays[otherList], std::vector<int32>(affected.begin(), affected.end()));
    EXPECT_EQ(m_AI->m_Arrays[ownList].size(), 2u);
    other.Call(Building(warehouse), CPropertyBuilding::FN_LIST_AFFECTED, {6});
    // Player 1 has no list 6. The map still holds two lists, so the failed lookup must not create
    // an empty one either.
    EXPECT_EQ(m_AI->m_Arrays.size(), 2u);
}

} // namespace
