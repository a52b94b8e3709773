/*
 * Checks that placing and removing a building updates the building layer, the objects layer and
 * the pathplanner's half-tile costs together. The tests place objects through Build, which turns
 * tile numbers into a world position for m_Manager, and then query the grid or the planner.
 * Removal is checked along with placement, because clearing one footprint must leave a neighbour's
 * tiles marked.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyBlocking.h"

#include "PlacementTestVariation.h"
#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;

// Houses and warehouses with a 2 x 2 footprint on the small island; the
// bundled warehouse is a harbour building.
class BlockerRebuildTest : public CPlacementWorld {
protected:
    void SetUp() override
    {
        CPlacementWorld::SetUp();
        GiveHousesTwoByTwoFootprints();
    }
    void TearDown() override
    {
        // Objects go before the GUID records are cleared, since they still point to those records.
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        CPlacementWorld::TearDown();
    }
    // The tile numbers name a tile corner that becomes the footprint's centre: Build(12, 12) spans
    // 11 to 13 on each axis, which is tiles 11 and 12.
    CBaseObject* Build(int32 tileX, int32 tileZ, int32 guid = kPeasantHouse)
    {
        const CFixedVector3 at = At(tileX * kTile, tileZ * kTile, kTile);
        return m_Manager.CreateObject(0, guid, 0, &at, 0, 0);
    }
    bool Building(LONG x, LONG z) { return Grid().IsBuildingTile(POINT {x, z}); }
};

} // namespace

TEST_F(BlockerRebuildTest, AFootprintMarksItsTilesInTheBuildingLayerAndTakesThemAlong)
{
    CBaseObject* first = Build(12, 12);
    ASSERT_NE(first, nullptr);
    for (LONG z : {11, 12})
        for (LONG x : {11, 12})
            EXPECT_TRUE(Building(x, z)) << x << "," << z;
    EXPECT_FALSE(Building(10, 12));
    EXPECT_FALSE(Building(13, 12));
    EXPECT_FALSE(Building(12, 13));

    // A neighbour inside the rebuilt margin keeps its tiles when the first goes.
    CBaseObject* second = Build(16, 12);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Building(15, 12));
    m_Manager.RemoveObject(first);
    for (LONG z : {11, 12})
        for (LONG x : {11, 12})
            EXPECT_FALSE(Building(x, z)) << x << "," << z;
    EXPECT_TRUE(Building(15, 11));
    EXPECT_TRUE(Building(16, 12));
}

TEST_F(BlockerRebuildTest, ARebuildAtTheWorldEdgeStaysInsideTheWorld)
{
    // The margins of a footprint on the first tiles reach outside the map.
    CBaseObject* corner = Build(1, 1);
    ASSERT_NE(corner, nullptr);
    // Centre (1, 1) puts the footprint on tiles 0 and 1, flush with the edge of the map.
    EXPECT_TRUE(Building(0, 0));
    EXPECT_TRUE(Building(1, 1));
    m_Manager.RemoveObject(corner);
    EXPECT_FALSE(Building(0, 0));
}

TEST_F(BlockerRebuildTest, HarbourBuildingsLeaveTheBuildingLayerAlone)
{
    ASSERT_NE(Build(12, 12, kWarehouse), nullptr);
    EXPECT_FALSE(Building(11, 11));
    EXPECT_FALSE(Building(12, 12));
    // Their footprint still keeps the objects layer.
    EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {12, 12}));
}

TEST_F(BlockerRebuildTest, PathCellsUnderAFootprintCloseAndOpenAgainWhenItGoes)
{
    m_Manager.BuildPathObstacleTables();
    m_Manager.InitPathplanner(kWorldSize, kWorldSize);
    // Sets one bit for each of the four layers whose cost is 0 in the cell, so layers 0 and 2 at
    // cost 0 give the mask 5.
    auto openMask = [&](int32 hx, int32 hz) {
        int32 mask = 0;
        for (int32 layer = 0; layer < 4; ++layer)
            mask |= m_Manager.GetPathplanner().GetCost(layer, hx, hz) == 0u ? 1 << layer : 0;
        return mask;
    };
    const int32 blocked = m_Manager.GetPathObstacleOpenMask(1);
    const int32 land = m_Manager.GetPathObstacleOpenMask(0);
    // With equal masks the checks below would pass even if no cell ever changed.
    ASSERT_NE(blocked, land);
    CBaseObject* house = Build(12, 12);
    ASSERT_NE(house, nullptr);
    // Half-tile cells 22..25 lie under the footprint of tiles 11 and 12.
    EXPECT_EQ(openMask(23, 23), blocked);
    EXPECT_EQ(openMask(24, 22), blocked);
    // Cell 27 belongs to tile 13 (27 / 2), just past the footprint, so it keeps the land mask.
    EXPECT_EQ(openMask(27, 24), land);
    m_Manager.RemoveObject(house);
    EXPECT_EQ(openMask(23, 23), land);
    EXPECT_EQ(openMask(24, 22), land);
}
