/*
 * Checks the planner's queries on a laid street network: nearest and exact node lookup, segment
 * hits, snapping, build counts, tile placement and removal by area. The tests lay streets through
 * the world's Commit or the builder's SetTempStreet, then ask the planner about the result.
 * Positions are fixed point with 4096 units to a tile, so the centre of tile (0, 0) is (2048,
 * 2048). Node ids come from the lookup by position, which needs the exact tile centre.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"

#include "StreetTestWorld.h"

#include <gtest/gtest.h>

using namespace streettest;

namespace {

class StreetPlannerTest : public ::testing::Test, private SNoAssetDefinitions {
protected:
    // Must stay the first member: the two references below are bound to objects that the world
    // owns.
    CStreetWorld m_World;
    CStreetBuilder& m_Streets = m_World.Streets();
    CStreetPlanner& m_Planner = m_World.Planner();
};

TEST_F(StreetPlannerTest, NearestNodeComparesStrictlyAndTiesGoToTheFirstInScanOrder)
{
    // Three nodes one tile from the probe: left and right in cell row 1,
    // above it in cell row 0 (cells of 16 tiles), laid last.
    m_World.Commit({NewPoint(Centre(30, 16))});
    m_World.Commit({NewPoint(Centre(32, 16))});
    m_World.Commit({NewPoint(Centre(31, 15))});
    const int32 left = m_Planner.FindNodeAt(Centre(30, 16));
    const int32 above = m_Planner.FindNodeAt(Centre(31, 15));
    struct SCase {
        int64 m_MaxDist;
        int32 m_Expected;
    };
    // Rows are scanned first, so the node of the lower cell row wins the tie.
    const SCase cases[] = {{kTile, -1}, {kTile + 1, above}, {CStreetPlanner::kDefaultDistance, -1}};
    // All three nodes lie exactly 4096 units from the probe, so a limit of 4096 finds none and
    // 4097 admits all three.
    for (const SCase& c : cases) {
        int64 dist = 0;
        EXPECT_EQ(m_Planner.FindNearestNode(Centre(31, 16), c.m_MaxDist, dist), c.m_Expected) << c.m_MaxDist;
        if (c.m_Expected != -1) {
            EXPECT_EQ(dist, kTile);
        }
    }
    // Inside one cell the node laid first wins.
    int32 removed[16] = {};
    // This leaves left and right tied at 4096 units; left was committed before right.
    m_Streets.RemoveStreets({above}, removed);
    int64 dist = 0;
    EXPECT_EQ(m_Planner.FindNearestNode(Centre(31, 16), kTile + 1, dist), left);
}

TEST_F(StreetPlannerTest, NodeAtAPositionNeedsExactEqualityAndClampsTheCell)
{
    const std::vector<int32> ids = m_World.Commit({NewPoint(Centre(0, 0))});
    EXPECT_EQ(m_Planner.FindNodeAt(Centre(0, 0)), ids[0]);
    // One unit off on a single axis is already a miss, first in x and then in z.
    EXPECT_EQ(m_Planner.FindNodeAt(CFixedVector2(2049, 2048)), -1);
    EXPECT_EQ(m_Planner.FindNodeAt(CFixedVector2(2048, 2047)), -1);
    // A position off the grid has to give a plain miss, although the node at (0, 0) lies in the
    // corner cell.
    EXPECT_EQ(m_Planner.FindNodeAt(CFixedVector2(-5 * kTile, -5 * kTile)), -1);
}

TEST_F(StreetPlannerTest, ASegmentIsFoundWithinThreeTilesOfItsCentre)
{
    // A long segment of two nodes 5 tiles apart crosses a cell border.
    std::vector<CStreetPoint> points = {NewPoint(Centre(13, 20)), NewPoint(Centre(18, 20))};
    m_Streets.SetTempStreet(points, true, true, 0, 0, false, 0);
    // The segment runs along z = 20.5 tiles from x = 13.5 to 18.5, so its centre is at x = 16, on
    // the cell border. The probe is tile (17, 20), which the line crosses 1.5 tiles from that
    // centre.
    CAreaShape probe({{17 * kTile, 20 * kTile}, {17 * kTile, 21 * kTile}, {18 * kTile, 21 * kTile},
                      {18 * kTile, 20 * kTile}});
    std::vector<int32> ids;
    EXPECT_TRUE(m_Planner.CollectSegmentsTouchingShape(probe, ids));
    EXPECT_TRUE(m_Planner.IsShapeOnStreet(probe));
    // Tile (13, 22) starts 1.5 tiles to the side of the line, so it must not count as touched.
    CAreaShape beside({{13 * kTile, 22 * kTile}, {13 * kTile, 23 * kTile}, {14 * kTile, 23 * kTile},
                       {14 * kTile, 22 * kTile}});
    EXPECT_FALSE(m_Planner.IsShapeOnStreet(beside));
}

TEST_F(StreetPlannerTest, PointsSnapOnlyOntoANodeUnderThem)
{
    const std::vector<int32> ids = m_World.Commit({NewPoint(Centre(20, 20))});
    // An offset of 31 units still snaps and takes over the node's exact position; 100 units leaves
    // the point new and without a node.
    std::vector<CStreetPoint> points = {NewPoint(CFixedVector2(Centre(20, 20).m_x + 31, Centre(20, 20).m_z)),
                                        NewPoint(CFixedVector2(Centre(20, 20).m_x + 100, Centre(20, 20).m_z))};
    m_Planner.SnapPointsToNodes(points);
    EXPECT_FALSE(points[0].m_New);
    EXPECT_EQ(points[0].m_NodeID, ids[0]);
    EXPECT_EQ(points[0].m_Position, Centre(20, 20));
    EXPECT_TRUE(points[1].m_New);
    EXPECT_EQ(points[1].m_NodeID, -1);
}

TEST_F(StreetPlannerTest, CountPointsToBuildCountsNewDeletedAndOtherKindNodes)
{
    const std::vector<int32> ids = m_World.Commit(Row(20, 22, 20), 2);
    // Makes a point that stands on an existing node. It reads the position from the node, so the
    // node must still exist when this is called.
    auto on = [&](int32 id, bool valid = true) {
        CStreetPoint point = NewPoint(m_Streets.GetStreetNode(id)->GetPosition(), valid);
        point.m_New = false;
        point.m_NodeID = id;
        return point;
    };
    struct SCase {
        std::vector<CStreetPoint> m_Points;
        int32 m_Kind;
        int32 m_Expected;
    };
    // A valid point on a node costs nothing if the kind matches and counts as one if it differs,
    // as with kind 1 over kind 2. Invalid points never count here, whether new or on a node.
    const SCase cases[] = {
        {{on(ids[0])}, 2, 0},
        {{on(ids[0])}, 1, 1},
        {{on(ids[0], false)}, 1, 0},
        {{NewPoint(Centre(30, 30)), NewPoint(Centre(31, 30), false)}, 2, 1},
        {{}, 2, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_Planner.CountPointsToBuild(c.m_Points, c.m_Kind), c.m_Expected);
    // Taken before the removal, so the point keeps an id whose node is then gone; it counts as one
    // to build even though the kind is the same.
    const CStreetPoint gone = on(ids[2]);
    int32 removed[16] = {};
    m_Streets.RemoveStreets({ids[2]}, removed);
    // The counts are indexed by street kind, and this row was committed as kind 2.
    EXPECT_EQ(removed[2], 1);
    EXPECT_EQ(m_Planner.CountPointsToBuild({gone}, 2), 1);
}

TEST_F(StreetPlannerTest, BuildingConnectionPointOfAnObjectWithoutBlockingIsMinusOne)
{
    CFixedVector2 position;
    int64 dist = 0;
    EXPECT_EQ(m_Planner.FindBuildingConnectionPoint(nullptr, position, dist, 0, Centre(0, 0)), -1);
    CBaseObject plain;
    EXPECT_EQ(m_Planner.FindBuildingConnectionPoint(&plain, position, dist, 0, Centre(0, 0)), -1);
}

TEST_F(StreetPlannerTest, StreetTilesArePlacedOnLandOnlyAndNotOverStreets)
{
    struct SCase {
        CFixedVector2 m_Position;
        bool m_Expected;
    };
    m_World.Commit({NewPoint(Centre(30, 30))});
    // The offset of 1000 units stays within the tile, whose edges are 2048 from its centre. Tile
    // (2, 2) is sea, since land starts at tile 8. Beside a street is free, on it is not.
    const SCase cases[] = {
        {Centre(20, 20), true},
        {CFixedVector2::Add(Centre(20, 20), CFixedVector2(1000, -1000)), true},
        {Centre(2, 2), false},
        {Centre(30, 30), false},
        {Centre(31, 30), true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_Planner.CanPlaceStreetTile(c.m_Position, 10, 0), c.m_Expected)
            << c.m_Position.m_x << " " << c.m_Position.m_z;
}

TEST_F(StreetPlannerTest, RemovableNodesStayInsideTheCorners)
{
    const std::vector<int32> ids = m_World.Commit(Row(20, 24, 20));
    std::vector<int32> found;
    std::vector<int32> blocked;
    // The corners span x from 21 to 23 tiles. The row's centres lie at 20.5 to 24.5, so just 21.5
    // and 22.5 fall inside.
    m_Planner.CollectRemovableNodes(CFixedVector2(21 * kTile, 20 * kTile), CFixedVector2(23 * kTile, 21 * kTile),
                                    found, -1, blocked);
    EXPECT_EQ(found, (std::vector<int32> {ids[1], ids[2]}));
    EXPECT_TRUE(blocked.empty());
    // Emptied so that the last check sees the second call's result alone: -1 let both nodes
    // through, 3 matches neither.
    found.clear();
    m_Planner.CollectRemovableNodes(CFixedVector2(21 * kTile, 20 * kTile), CFixedVector2(23 * kTile, 21 * kTile),
                                    found, 3, blocked);
    EXPECT_TRUE(found.empty());
}

} // namespace
