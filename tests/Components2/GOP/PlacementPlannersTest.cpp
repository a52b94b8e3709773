// The wall changes a building causes, as the placement input asks for them:
// the walled tiles it must stand free of, the gaps it needs closed, and the
// segments standing on the tiles to remove.

#include "Components2/GOP/PlacementPlanners.h"
#include "Components2/GOP/WallNetwork.h"

#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
constexpr int32 kGate = 38033;

using Tiles = std::vector<std::pair<int32, int32>>;

Tiles Pairs(const std::vector<POINT>& points)
{
    Tiles out;
    for (const POINT& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

CFixedVector3 TileCentre(int32 x, int32 y) { return CFixedVector3(x * kTile + 2048, 0, y * kTile + 2048); }

class PlacementPlannersTest : public CPlacementWorld {
protected:
    void Wall(int32 x, int32 y, int32 hid)
    {
        CWallNetwork* walls = m_Manager.GetWallNetwork();
        walls->SetTileCode(x, y, CWallNetwork::MakeCode(1, 0, 0, CWallNetwork::kFlagRegistered));
        walls->SetTileHID(x, y, hid);
    }
};

} // namespace

TEST_F(PlacementPlannersTest, AGateInAWallRemovesTheSegmentsUnderItAndClosesTheGapsBesideIt)
{
    // A wall along x through row 9 and 10 with a gap at 11 and 12.
    Wall(8, 9, 801);
    Wall(8, 10, 802);
    Wall(9, 9, 901);
    Wall(10, 9, 1001);
    Wall(10, 10, 1002);
    const CPlacementPlanner planner(&m_Manager);
    std::vector<POINT> removed {{1, 1}};
    std::vector<POINT> added {{2, 2}};
    planner.CollectWallChanges(kGate, 0, TileCentre(10, 10), 180 * kTile, POINT {-1, -1}, removed, added);
    EXPECT_EQ(Pairs(removed), (Tiles {{10, 9}, {10, 10}})) << "the gate's own tiles, walled; earlier entries gone";
    EXPECT_EQ(Pairs(added), (Tiles {{9, 10}, {11, 9}, {11, 10}, {12, 9}, {12, 10}})) << "the flanks without wall";

    const CWallPlanner walls = planner.GetWallPlanner();
    EXPECT_EQ(walls.GetSegmentsOnTiles(removed), (std::vector<int32> {1001, 1002}));
    // A tile twice and a tile without a segment name each segment once.
    EXPECT_EQ(walls.GetSegmentsOnTiles({{10, 9}, {30, 30}, {10, 9}, {8, 9}}), (std::vector<int32> {1001, 801}));

    const std::vector<SPlannedObject> segments = walls.GetSegmentObjects(added, CWallPlanner::GetWallGUID(1));
    ASSERT_EQ(segments.size(), added.size());
    EXPECT_EQ(segments[1].m_GUID, 39500);
    EXPECT_EQ(segments[1].m_Position.m_x, 11 * kTile + 2048);
    EXPECT_EQ(segments[1].m_Position.m_z, 9 * kTile + 2048);
}

TEST_F(PlacementPlannersTest, AnOrdinaryBuildingChangesNoWall)
{
    Wall(10, 10, 1002);
    const CPlacementPlanner planner(&m_Manager);
    std::vector<POINT> removed;
    std::vector<POINT> added;
    planner.CollectWallChanges(kPeasantHouse, 0, TileCentre(10, 10), 0, POINT {-1, -1}, removed, added);
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(added.empty());
}

TEST_F(PlacementPlannersTest, TheWallKindOfABuilding)
{
    const std::pair<int32, int32> cases[] = {
        {35000, 2}, {39023, 2}, {39000, 2}, {38033, 1}, {kPeasantHouse, 1}, {-1, 1}, {39024, 1},
    };
    for (const auto& [guid, kind] : cases)
        EXPECT_EQ(CWallPlanner::GetWallKind(guid), kind) << guid;
    EXPECT_EQ(CWallPlanner::GetWallGUID(CWallPlanner::GetWallKind(35000)), 39501);
}
