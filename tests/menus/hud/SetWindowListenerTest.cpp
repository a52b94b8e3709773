// The placement-mode input: its mode transitions, rotation, the variation
// cycle, the reason texts, and a building placed with the mouse going out
// as one build command in the island's own layout.

#include "PlacementInputSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/AreaShape.h"
#include "engine/base/EnumNames.h"
#include "engine/base/FixedPoint.h"
#include "gui/core/GUICore.h"
#include "menus/InGameListeners.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "tests/Game/Ablauf/TriggerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using SetWindowListenerTest = CPlacementInputTest;

// A notification is a block of numbers with the id first. After 400 come the GUID, a start kind,
// an object HID and an item slot. Kind 0 or 2 gives mode 1 and kind 1 gives mode 5, and in these
// cases the HID and slot are kept with kind 2 but read -1 with the other two.
TEST_F(SetWindowListenerTest, StartAndEndNotificationsSetTheMode)
{
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeNone);
    struct SCase {
        std::vector<int32> block;
        int32 mode;
        int32 objectHID;
        int32 itemSlot;
    };
    // The rows run in order on one listener, so they can't be shuffled. The 401 row expects 77 and
    // 3 because 401 changes the mode but leaves the HID and slot of the row before it, while 402
    // sets both back to -1.
    for (const SCase& c : std::vector<SCase>{{{400, kHouse, 0, 77, 3}, 1, -1, -1},
                                             {{402}, 0, -1, -1},
                                             {{400, kHouse, 1, 77, 3}, 5, -1, -1},
                                             {{400, kHouse, 2, 77, 3}, 1, 77, 3},
                                             {{401}, 2, 77, 3},
                                             {{402}, 0, -1, -1},
                                             {{400, kHouse, 2, 77, 3}, 1, 77, 3},
                                             {{402}, 0, -1, -1}}) {
        EXPECT_EQ(Notify(c.block), 1) << c.block.front();
        EXPECT_EQ(m_Listener->GetMode(), c.mode) << c.block.front();
        EXPECT_EQ(m_Listener->GetObjectHID(), c.objectHID) << c.block.front();
        EXPECT_EQ(m_Listener->GetItemSlot(), c.itemSlot) << c.block.front();
    }
    Notify({400, kHouse, 0, -1, -1});
    // The placement GUID and player are read through the class and not through the listener, so
    // other code can ask for them without holding the listener. Both must fall back to -1 on 402,
    // or a finished placement would still look active.
    EXPECT_EQ(CSetWindowListener::GetPlacementGUID(), kHouse);
    EXPECT_EQ(CSetWindowListener::GetPlacementPlayer(), 0);
    EXPECT_EQ(m_Listener->GetGUID(), kHouse);
    Notify({402});
    EXPECT_EQ(CSetWindowListener::GetPlacementGUID(), -1);
    EXPECT_EQ(CSetWindowListener::GetPlacementPlayer(), -1);
    // Other ids are the next listener's; the mode stays.
    Notify({401});
    // A return value of -1 means the listener did not take the id, and 1 means it did. The ids
    // here lie around and between the accepted ones.
    for (const int32 id : {399, 411, 419, 426, 429, 434, 100})
        EXPECT_EQ(Notify({id}), -1) << id;
    // The mode is compared before the next loop runs, since 420 is among the ids of that loop and
    // starts the street mode.
    EXPECT_EQ(m_Listener->GetMode(), 2);
    for (const int32 id : {407, 408, 420, 425, 430, 433})
        EXPECT_EQ(Notify({id}), 1) << id;
}

TEST_F(SetWindowListenerTest, RotationTurnsByNinetyDegreesAndWrapsAtOneHundredEighty)
{
    Notify({400, kHouse, 0, -1, -1});
    const int64 start = m_Listener->GetDirection();
    EXPECT_EQ(start % kFixedDegrees90, 0) << "a start direction is a multiple of 90 degrees";
    // The flag is true right after 400 and false once turn messages have arrived, as the last
    // check of this test shows.
    EXPECT_TRUE(m_Listener->IsDirectionChosen());
    std::vector<int64> seen;
    // The comma joins both calls into one loop body, so a direction is recorded after every turn.
    // The steps add up to 1, 2, 3, 4, 3, 3 and 2. The closing -5 can't tell one step back from
    // five, because four steps are a full circle and both end at the same angle.
    for (const int32 turn : {1, 1, 1, 1, -1, 0, -5})
        Notify({409, turn}), seen.push_back(m_Listener->GetDirection());
    // The expected angle is normalized as well. From a start of 0, three steps are 270 degrees,
    // which becomes -90, and four steps come back to the start.
    const auto at = [&](int64 steps) { return FixedNormalizeAngle(start + steps * kFixedDegrees90); };
    EXPECT_EQ(seen, (std::vector<int64>{at(1), at(2), at(3), at(4), at(3), at(3), at(2)}));
    // The range is tested apart from the list above, because that list is built with the same
    // normalizing function. It is open at -180 and closed at 180, so a half turn has a single
    // representation.
    for (const int64 direction : seen) {
        EXPECT_GT(direction, -kFixedDegrees180);
        EXPECT_LE(direction, kFixedDegrees180);
    }
    EXPECT_FALSE(m_Listener->IsDirectionChosen());
}

TEST_F(SetWindowListenerTest, TheVariationCycleSkipsForItsGUIDAndSwapsTheTrees)
{
    struct SCase {
        int32 count;
        int32 guid;
        int32 variation;
        int32 nextGUID;
        int32 nextVariation;
    };
    // With count 4, variation 3 wraps to 0, and with count 0 nothing changes. GUID 37051 steps
    // over some values: 1 goes to 3, 4 goes to 6, and both 8 and 14 return to 0 long before the
    // count of 20. GUIDs 41 and 42 hand over to each other after their last variation, starting at
    // 0, while 40 wraps within itself.
    for (const SCase& c : std::vector<SCase>{{4, 102001, 0, 102001, 1},
                                             {4, 102001, 3, 102001, 0},
                                             {0, 102001, 2, 102001, 2},
                                             {20, 37051, 1, 37051, 3},
                                             {20, 37051, 4, 37051, 6},
                                             {20, 37051, 8, 37051, 0},
                                             {20, 37051, 14, 37051, 0},
                                             {20, 37051, 15, 37051, 16},
                                             {3, 41, 2, 42, 0},
                                             {3, 42, 2, 41, 0},
                                             {3, 41, 0, 41, 1},
                                             {3, 40, 2, 40, 0},
                                             {1, 41, 0, 42, 0}}) {
        // NextVariation writes its results back into these two variables, so it gets copies and
        // the row keeps its input for the failure message.
        int32 guid = c.guid;
        int32 variation = c.variation;
        CSetWindowListener::NextVariation(c.count, guid, variation);
        EXPECT_EQ(guid, c.nextGUID) << c.guid << " " << c.variation;
        EXPECT_EQ(variation, c.nextVariation) << c.guid << " " << c.variation;
    }
}

TEST_F(SetWindowListenerTest, EveryReasonCodeHasItsText)
{
    // Several codes share a text, such as 6 and 7 or 9 and 12. Codes 4, 15 and -1 yield -1, which
    // stands for no text, so a caller has to check for it before looking one up.
    const std::vector<std::pair<int32, int32>> table{
        {0, 145002}, {1, 145002}, {2, 145003}, {3, 145005}, {4, -1},     {5, 145004},  {6, 145006}, {7, 145006},
        {8, 145007}, {9, 145008}, {10, 145036}, {11, 145009}, {12, 145008}, {13, 145035}, {14, 145021}, {15, -1},
        {-1, -1}};
    for (const auto& [code, text] : table)
        EXPECT_EQ(CSetWindowListener::PlacementErrorText(code), text) << code;
}

TEST_F(SetWindowListenerTest, ACommittedHousePostsOneBuildCommandAtTheSnappedTile)
{
    CFixedVector3 place = GetHandleByHID(Warehouse(1, 0), World())->m_Position;
    bool found = false;
    // The search walks rows at growing distance on the side of smaller z, from 3 to 13 tiles away,
    // and stops at the first spot that can be built on. In each row dx runs from -ring to ring, so
    // farther rows are also wider.
    for (int32 ring = 3; ring < 14 && !found; ++ring)
        for (int32 dx = -ring; dx <= ring && !found; ++dx) {
            CFixedVector3 at = GetHandleByHID(Warehouse(1, 0), World())->m_Position;
            // One tile is 4096 units. The extra 1000 and 700 are less than a tile, so the point is
            // not a whole number of tiles from the warehouse and the snapping of the listener has
            // something to do.
            at.m_x += dx * 4096 + 1000;
            at.m_z -= ring * 4096 - 700;
            // SnapToGrid changes its argument in place, so it works on a copy. The raw point is
            // what the listener gets later, while the building check needs the snapped one.
            CFixedVector3 snapped = at;
            World()->SnapToGrid(kHouse, 0, 0, snapped);
            if (Island(1)->CanBuildAt(snapped, 0, kHouse, 0, true)) {
                place = at;
                found = true;
            }
        }
    ASSERT_TRUE(found);
    // Money, storage room and wood are provided before the commit, so that the cost can't be the
    // reason for a refusal. The ship test below shows that a payer without goods posts nothing.
    Player(0)->SetResource(0, 100000);
    Island(1)->GetWarehouse(0)->AddStorageBuilding(99999, 100000);
    Island(1)->GetWarehouse(0)->ChangeStock(ProductFromName("Wood", -1), 20000);
    Notify({400, kHouse, 0, -1, -1});
    // The rotation and variation the house starts with travel in the command.
    m_Listener->SetPosition(place);
    Notify({404, 0, 0});
    EXPECT_TRUE(m_Listener->IsValid());
    std::vector<std::vector<int32>> builds;
    // The main control records every kind of command in one list, the cost display among them, so
    // the build commands are picked out by their first value.
    for (const auto& record : m_MainControl.m_Commands)
        if (record[0] == 0x60000010)
            builds.push_back(record);
    ASSERT_EQ(builds.size(), 1u);
    const std::vector<int32>& record = builds[0];
    // The second value follows 11 * count + 30, which is 41 for one building. This is an ASSERT
    // because the checks after it read as far as index 17.
    ASSERT_EQ(record[1], 41);
    EXPECT_EQ(record[2], 1) << "the island under the position";
    EXPECT_EQ(record[3], 0);
    EXPECT_EQ(record[5], 1);
    EXPECT_EQ(record[6], 1) << "a new building pays";
    EXPECT_EQ(record[9], kHouse);
    CFixedVector3 snapped = place;
    // Values 10 and 17 are the ones the listener chose itself, so the expected position is snapped
    // with them instead of with fixed zeros. Comparing against a snap with other values could fail
    // for a correct command.
    World()->SnapToGrid(kHouse, record[10], record[17], snapped);
    EXPECT_EQ(record[11], static_cast<int32>(snapped.m_x));
    EXPECT_EQ(record[13], static_cast<int32>(snapped.m_z));
    // The cost display went out before the commit.
    bool costsShown = false;
    // The loop stops at the first build command, so a cost display that is sent after it doesn't
    // count.
    for (const auto& command : m_MainControl.m_Commands) {
        if (command[0] == 0x60000010)
            break;
        costsShown = costsShown || command[0] == 0x60000004;
    }
    EXPECT_TRUE(costsShown);
}

// A tile near player 0's warehouse on island 1 where a house may stand.
CFixedVector3 FreeHouseSpot(CWorldManager* world, int32 skip = 0)
{
    const CFixedVector3 base = GetHandleByHID(world->GetIsland(1)->GetWarehouseHID(0), world)->m_Position;
    for (int32 ring = 3; ring < 14; ++ring)
        for (int32 dx = -ring; dx <= ring; ++dx) {
            CFixedVector3 at = base;
            at.m_x += dx * 4096 + 1000;
            at.m_z -= ring * 4096 - 700;
            CFixedVector3 snapped = at;
            world->SnapToGrid(102001, 0, 0, snapped);
            // The order of the two conditions matters: skip is counted down only when the tile is
            // free, so it counts free tiles and not tries. With skip 3 the values seen are 3, 2, 1
            // and 0, and the fourth free tile is returned.
            if (world->GetIsland(1)->CanBuildAt(snapped, 0, 102001, 0, true) && skip-- <= 0)
                return snapped;
        }
    // ASSERT macros need a function that returns void, so the failure is recorded with
    // ADD_FAILURE. The caller goes on with the warehouse position, but the test is already marked
    // as failed.
    ADD_FAILURE() << "no free tile near the warehouse";
    return base;
}

TEST_F(SetWindowListenerTest, AClickInTheRemovalModePostsTheMarkedBuildingAndClearsTheMarks)
{
    const CFixedVector3 spot = FreeHouseSpot(World());
    CFixedVector3 at = spot;
    // The fourth argument is the owner: player 0 here and player 1 for the foreign building below.
    // The position goes in by pointer, so a copy is passed and spot stays as it was for the press.
    const int32 house = World()->CreateObjectHID("", 0, "", 0, &at, 0, kHouse, 0, 0);
    ASSERT_GT(house, 0);
    Notify({401});
    m_Listener->SetPosition(spot);
    // A removal takes two messages: 403 is the press that marks the building, and 404 is the
    // release that posts the marked ones.
    Notify({403});
    EXPECT_EQ(World()->GetGRIDClipper()->GetMarkedObjects(), std::vector<int32>{house}) << "the press marks it";
    Notify({404, 0, 0});
    const auto removals = Posted(0x60000002);
    ASSERT_EQ(removals.size(), 1u);
    // The second value is the number of values that follow it, here 4: 1, 0, the number of objects
    // and the HID of the house.
    EXPECT_EQ(removals[0], (std::vector<int32>{0x60000002, 4, 1, 0, 1, house}));
    EXPECT_TRUE(Posted(0x60000011).empty());
    EXPECT_TRUE(World()->GetGRIDClipper()->GetMarkedObjects().empty()) << "the commit clears the selection";
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeRemove) << "the tool stays for the next removal";

    // A foreign building is not the player's to remove: nothing goes out.
    CFixedVector3 other = FreeHouseSpot(World(), 3);
    ASSERT_GT(World()->CreateObjectHID("", 0, "", 1, &other, 0, kHouse, 0, 0), 0);
    m_Listener->SetPosition(other);
    Notify({403});
    Notify({404, 0, 0});
    // Recorded commands pile up over the whole test, so a count that is still 1 means the second
    // click added none.
    EXPECT_EQ(Posted(0x60000002).size(), 1u);
}

TEST_F(SetWindowListenerTest, ADragAlongAStreetRemovesTheSegmentsUnderTheRectangle)
{
    // A street of the player laid through the island's own command.
    const CFixedVector3 spot = FreeHouseSpot(World());
    // Shifting right by 12 gives the tile index, and adding 2048 moves to the tile's centre. For
    // example, 10000 lies on tile 2, which gives 8192 + 2048 = 10240.
    const int64 x = (spot.m_x >> 12) * 4096 + 2048;
    const int64 z = (spot.m_z >> 12) * 4096 + 2048;
    std::vector<CStreetPoint> points(4);
    for (int32 i = 0; i < 4; ++i)
        points[i].m_Position = CFixedVector2(x + i * 4096, z);
    Player(0)->SetResource(0, 100000);
    World()->BuildTempStreet(points, 0, 10);
    ASSERT_EQ(Posted(0x60000012).size(), 1u);
    // BuildTempStreet only posts a command. The segments exist once the recorded command has been
    // handed to the island, so this has to happen before segmentAt can find anything.
    Island(1)->HandleMessage(Posted(0x60000012)[0].data());
    const auto segmentAt = [&](int32 i) {
        return World()->GetWallNetwork()->QueryTopologyTile(static_cast<int32>(x >> 12) + i, static_cast<int32>(z >> 12));
    };
    ASSERT_GT(segmentAt(0), 0) << "the street was laid";

    Notify({401});
    m_Listener->SetPosition(CFixedVector3(x, 0, z));
    Notify({403});
    ASSERT_TRUE(World()->GetGRIDClipper()->IsWallDrag()) << "the press lies on the own street";
    // Released on the third tile, off its centre: the tool snaps to it.
    m_Listener->SetPosition(CFixedVector3(x + 2 * 4096 + 1500, 0, z - 1500));
    Notify({404, 0, 0});
    EXPECT_TRUE(Posted(0x60000011).empty());
    const auto removals = Posted(0x60000002);
    ASSERT_EQ(removals.size(), 1u);
    // The segments on the three tiles of the rectangle, each once.
    std::vector<int32> expected;
    // One segment can cover more than one tile, so its id is added the first time it turns up. The
    // removal was posted but not handed to the island, which is why the street can still be looked
    // up after the commit.
    for (int32 i = 0; i < 3; ++i)
        if (segmentAt(i) > 0 && std::find(expected.begin(), expected.end(), segmentAt(i)) == expected.end())
            expected.push_back(segmentAt(i));
    // The length value counts the two fixed values, the object count and the ids. Three segments
    // give 6, then 1, 0, 3 and the three ids.
    std::vector<int32> record{0x60000002, static_cast<int32>(expected.size()) + 3, 1, 0,
                              static_cast<int32>(expected.size())};
    record.insert(record.end(), expected.begin(), expected.end());
    EXPECT_EQ(removals[0], record);
}

TEST_F(SetWindowListenerTest, StreetConnectionsRunFromTheNodesWithinReachToTheNearestOutlinePoint)
{
    const CFixedVector3 spot = FreeHouseSpot(World());
    const int32 x0 = static_cast<int32>(spot.m_x >> 12);
    const int32 row = static_cast<int32>(spot.m_z >> 12);
    std::vector<CStreetPoint> points(4);
    for (int32 i = 0; i < 4; ++i)
        points[i].m_Position = CFixedVector2((x0 + i) * 4096 + 2048, row * 4096 + 2048);
    Player(0)->SetResource(0, 100000);
    World()->BuildTempStreet(points, 0, 10);
    ASSERT_EQ(Posted(0x60000012).size(), 1u);
    Island(1)->HandleMessage(Posted(0x60000012)[0].data());

    // A two-tile square right below the street: the node centres lie half a
    // tile off its upper edge, the last one diagonally past its corner.
    const auto footprint = [&] {
        // The square spans tiles x0 to x0 + 2 and starts at row + 1. Every call below gets a shape
        // of its own, so no call depends on what an earlier one did to its argument.
        const int64 left = int64 {x0} * 4096;
        const int64 top = int64 {row + 1} * 4096;
        return CAreaShape({CFixedVector2(left, top), CFixedVector2(left, top + 8192),
                           CFixedVector2(left + 8192, top + 8192), CFixedVector2(left + 8192, top)});
    };
    CAreaShape shape = footprint();
    // The reach of 6144 is one and a half tiles. The third node is half a tile off the corner in x
    // and z, about 2896 units, and is within reach. The fourth is 6144 off in x and 2048 in z,
    // about 6476 units, and is not.
    const auto lines = m_Listener->CollectStreetConnections(shape, 6144);
    ASSERT_GE(lines.size(), 2u);
    for (const auto& line : lines) {
        // The returned lines are in tiles and not in units of 4096, so a node's centre is at row +
        // 0.5 and the upper edge at row + 1.
        EXPECT_FLOAT_EQ(line.m_Z0, static_cast<float>(row) + 0.5f) << "from a node of the street";
        EXPECT_FLOAT_EQ(line.m_Z1, static_cast<float>(row + 1)) << "to the upper edge";
        EXPECT_GE(line.m_X1, static_cast<float>(x0));
        EXPECT_LE(line.m_X1, static_cast<float>(x0 + 2));
        EXPECT_LT(line.m_X0, static_cast<float>(x0 + 3)) << "the last node lies beyond the reach";
    }
    CAreaShape near = footprint();
    EXPECT_TRUE(m_Listener->CollectStreetConnections(near, 2000).empty()) << "half a tile is beyond 2000";
    // A shape without points has no outline to connect to, so the result is empty.
    CAreaShape none;
    EXPECT_TRUE(m_Listener->CollectStreetConnections(none, 6144).empty());
}

TEST_F(SetWindowListenerTest, AShipBuildsOnlyWithinItsReachAndTheRefusalSaysWhy)
{
    const CFixedVector3 spot = FreeHouseSpot(World());
    Player(0)->SetResource(0, 100000);
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 0, 0);
    ASSERT_NE(ship, nullptr);
    // The balancing gives the radius in tiles, and the shift by 12 turns it into the units of
    // positions.
    const int64 reach = int64 {g_pBalancing->GetShipValues()->m_ShipBuildWarehouseRadius} << 12;
    ASSERT_GT(reach, 0);
    Notify({400, kHouse, 1, -1, -1});
    ASSERT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeFromShip);
    m_Listener->SetPosition(spot);
    Notify({404, 0, 0});
    EXPECT_FALSE(m_Listener->IsValid()) << "without a selected ship nothing is placed";

    World()->SelectByHID(ship->m_ID);
    // The ship out of reach of the spot: refused for its distance.
    CFixedVector3 away = spot;
    // The ship is put four tiles beyond its reach. Its position is written directly, so the next
    // notification judges the same spot with nothing but the ship's place changed.
    away.m_x -= reach + 4 * 4096;
    ship->m_Position = away;
    m_Listener->SetPosition(spot);
    // Message 406 is a move: it judges the position again and updates IsValid, but commits
    // nothing.
    Notify({406});
    EXPECT_FALSE(m_Listener->IsValid());
    // Close enough: the placement holds.
    ship->m_Position = spot;
    ship->m_Position.m_x -= 3 * 4096;
    m_Listener->SetPosition(spot);
    Notify({406});
    EXPECT_TRUE(m_Listener->IsValid());
    // The count also covers the commit tried above without a selected ship, so that one posted
    // nothing either.
    EXPECT_TRUE(Posted(0x60000010).empty()) << "moves post nothing";

    // The ship pays from its cargo: an empty hold posts nothing, a loaded one
    // goes out as the build command's payer.
    auto* cargo = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(cargo, nullptr);
    m_Listener->SetPosition(spot);
    Notify({404, 0, 0});
    EXPECT_TRUE(Posted(0x60000010).empty()) << "an empty hold does not pay";
    cargo->AddGoods(ProductFromName("Wood", -1), 20000, false, 0);
    m_Listener->SetPosition(spot);
    Notify({404, 0, 0});
    const auto builds = Posted(0x60000010);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0][4], ship->m_ID) << "the ship pays";
    EXPECT_EQ(builds[0][6], 1) << "a new building";
    EXPECT_EQ(builds[0][9], kHouse);
}

TEST_F(SetWindowListenerTest, AFarmFieldStaysWithinItsSelectedFarmsRadiusAndNamesTheFarm)
{
    constexpr int32 kFarm = 103001;
    constexpr int32 kField = 103002;
    Player(0)->SetResource(0, 100000);
    CFixedVector3 at = FreeHouseSpot(World());
    CHandle* farm = Object(World()->CreateObjectHID("", 0, "", 0, &at, 0, kFarm, 0, 0));
    ASSERT_NE(farm, nullptr);
    Notify({400, kField, 0, -1, -1});
    // The start kind is 0 as for a house, yet the mode differs, so it is the GUID of the field
    // that selects the farm field mode.
    ASSERT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeFarmField);
    // A spot a few tiles off the farm where the field is valid with the farm selected.
    World()->SelectByHID(farm->m_ID);
    CFixedVector3 spot;
    bool found = false;
    for (int32 ring = 2; ring < 5 && !found; ++ring)
        for (int32 dx = -ring; dx <= ring && !found; ++dx)
            for (const int32 dz : {-ring, ring}) {
                spot = farm->m_Position;
                spot.m_x += dx * 4096;
                spot.m_z += dz * 4096;
                m_Listener->SetPosition(spot);
                Notify({406});
                // The break leaves the innermost loop only, and found ends the two outer ones.
                // Without the break the next dz would overwrite the spot that was just accepted.
                if (m_Listener->IsValid()) {
                    found = true;
                    break;
                }
            }
    ASSERT_TRUE(found) << "no field spot near the farm";
    // The position is read back after the check, so the following steps reuse exactly the place
    // that was found valid. A refusal then comes from the selection or the farm's distance and not
    // from a different tile.
    spot = m_Listener->GetPosition();
    // The same spot without a selected farm, or with the farm far away, is refused.
    World()->ClearSelection();
    m_Listener->SetPosition(spot);
    Notify({406});
    EXPECT_FALSE(m_Listener->IsValid()) << "a field needs its farm selected";
    World()->SelectByHID(farm->m_ID);
    const CFixedVector3 home = farm->m_Position;
    farm->m_Position.m_x -= 40 * 4096;
    m_Listener->SetPosition(spot);
    Notify({406});
    EXPECT_FALSE(m_Listener->IsValid()) << "beyond the farm's radius";
    // The farm has to be back in place before the commit, as the same spot was just refused with
    // the farm 40 tiles away.
    farm->m_Position = home;
    m_Listener->SetPosition(spot);
    Notify({404, 0, 0});
    const auto builds = Posted(0x60000010);
    ASSERT_EQ(builds.size(), 1u);
    // Value 4 holds the HID of the farm here, the same place where the ship's command names its
    // payer.
    EXPECT_EQ(builds[0][4], farm->m_ID) << "the field is the farm's";
    EXPECT_EQ(builds[0][9], kField);
}

TEST_F(SetWindowListenerTest, WhileShiftIsHeldTheRowKeepsTheTileItStartedAt)
{
    Player(0)->SetResource(0, 100000);
    const CFixedVector3 first = FreeHouseSpot(World());
    const CFixedVector3 second = FreeHouseSpot(World(), 4);
    ASSERT_FALSE(CFixedVector3::Equals(first, second));
    // The tile is a pair of x and z indices. The anchor comes as a POINT whose y holds the z
    // index, and both members are widened to 64 bits so that the two pairs can be compared.
    const auto tile = [](const CFixedVector3& at) { return std::pair {at.m_x >> 12, at.m_z >> 12}; };
    const auto anchor = [&] {
        const POINT p = m_Listener->GetAnchorTile();
        return std::pair {int64 {p.x}, int64 {p.y}};
    };
    Notify({400, kHouse, 0, -1, -1});
    m_Listener->SetPosition(first);
    Notify({406});
    const auto start = tile(m_Listener->GetPosition());
    EXPECT_EQ(anchor(), start);
    // Holding a key is simulated by putting its name into the set of held keys, and it stays held
    // until the name is erased.
    m_MainControl.m_HeldKeys.insert("KD_SHIFT_BUTTON");
    m_Listener->SetPosition(second);
    Notify({406});
    EXPECT_NE(tile(m_Listener->GetPosition()), start);
    EXPECT_EQ(anchor(), start) << "Shift keeps the row's first tile";
    m_MainControl.m_HeldKeys.erase("KD_SHIFT_BUTTON");
    m_Listener->SetPosition(second);
    Notify({406});
    EXPECT_EQ(anchor(), tile(m_Listener->GetPosition())) << "without Shift each placement starts its own row";
}

TEST_F(SetWindowListenerTest, APressWithATreeStartsARowThatGoesOutAsOneCommandAndEndsTheRow)
{
    const CFixedVector3 spot = FreeHouseSpot(World());
    Player(0)->SetResource(0, 100000);
    Notify({400, 41, 0, -1, -1});
    // The placement was started with 41, but the listener may settle on any GUID from 40 to 42, so
    // the actual one is read back for the comparison with the command.
    const int32 tree = m_Listener->GetGUID();
    EXPECT_TRUE(tree >= 40 && tree <= 42) << tree;
    m_Listener->SetPosition(spot);
    Notify({403});
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeDrag);
    CFixedVector3 end = spot;
    end.m_x += 3 * 4096;
    m_Listener->SetPosition(end);
    Notify({404, 0, 0});
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeBuilding) << "the commit ends the row";
    const auto builds = Posted(0x60000010);
    ASSERT_EQ(builds.size(), 1u);
    const int32 count = builds[0][5];
    EXPECT_GE(count, 2) << "a row, not one tree";
    // The length grows by 11 for each building: 52 for two trees and 63 for three. The entries
    // start at index 9 and are 10 apart, so the GUIDs stand at 9, 19, 29 and so on.
    EXPECT_EQ(builds[0][1], 11 * count + 30);
    for (int32 i = 0; i < count; ++i)
        EXPECT_EQ(builds[0][9 + 10 * i], tree) << i;

    // A house is never dragged into a row.
    Notify({400, kHouse, 0, -1, -1});
    // The same press that started a row with the tree leaves the house in the plain building mode.
    Notify({403});
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeBuilding);
}

TEST_F(SetWindowListenerTest, TheScriptsCloseMenusActionEndsARunningPlacement)
{
    CTriggerEngine triggers;
    triggers.SetGameEngine(m_Engine.get());
    CQuorToolBar* toolBar = m_Engine->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    // The warehouse is selected first, so that the last check has a selection to find cleared.
    World()->SelectByHID(Warehouse(1, 0));
    StartBuildPlacement(m_Engine.get(), kHouse);
    ASSERT_TRUE(toolBar->GetSetBuildingWnd()->IsShown());
    for (const int32 action : {180, 580}) {
        EXPECT_TRUE(TriggerLines::Do(triggers, action, action == 580 ? "intro" : "")) << action;
        EXPECT_FALSE(toolBar->GetSetBuildingWnd()->IsShown()) << action;
        // The action has just hidden the window, so the placement is started again to give the
        // next action something to end.
        StartBuildPlacement(m_Engine.get(), kHouse);
    }
    EXPECT_TRUE(World()->GetSelection().empty()) << "the action clears the selection too";
}

} // namespace
