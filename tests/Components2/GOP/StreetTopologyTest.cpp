#include "Components2/GOP/PathTopologies.h"
#include "Components2/GOP/StreetPlanner.h"

#include "StreetTestWorld.h"

#include <gtest/gtest.h>

using namespace streettest;

namespace {

class StreetTopologyTest : public ::testing::Test {
protected:
    void SetUp() override { DropAssetDefinitions(); }
};

TEST_F(StreetTopologyTest, CellsOfATurnedFrameCostZeroOnLandAndBlockOffIt)
{
    CStreetWorld world;
    CStreetTopology& topology = *world.Planner().GetTopology();
    EXPECT_EQ(topology.GetMemorySize(), 104);
    CGridFrame frame;
    frame.Init(Centre(10, 10), CFixedVector2(0, kTile));
    topology.SetSearch(frame, 0, 10, 0);
    EXPECT_EQ(topology.GetFrame().m_Origin, Centre(10, 10));
    struct SCase {
        int32 m_I, m_J;
        uint32 m_Cost;
    };
    // i runs along +z, j along +x; the island starts at tile 8.
    const SCase cases[] = {{0, 0, 0}, {5, 5, 0}, {0, -2, 0}, {0, -3, kBlockedCost}, {-3, 0, kBlockedCost}};
    for (const SCase& c : cases) {
        EXPECT_EQ(topology.GetCost(c.m_I, c.m_J), c.m_Cost) << c.m_I << " " << c.m_J;
        EXPECT_EQ(topology.IsPassable(c.m_I, c.m_J), c.m_Cost == 0u);
    }
    // Over a river a street may still be built, at the dearest passable cost.
    world.Grid().m_RiverBlockerLayer.SetBit(13, 11, true);
    EXPECT_EQ(topology.GetCost(1, 3), CStreetTopology::kRiverCost);
    EXPECT_TRUE(topology.IsPassable(1, 3));
    // A built street tile is no place for another street.
    world.Commit({NewPoint(Centre(12, 10))});
    EXPECT_EQ(topology.GetCost(0, 2), kBlockedCost);
}

TEST_F(StreetTopologyTest, AStreetPathGoesAroundAnObstacleAndFailsBeyondTheWindow)
{
    CStreetWorld world;
    // A built column at x 23 from z 17 to 23 stands between start and target.
    std::vector<CStreetPoint> wall;
    for (int32 z = 17; z <= 23; ++z)
        wall.push_back(NewPoint(Centre(23, z)));
    world.Streets().SetTempStreet(wall, true, true, 0, 0, false, 0);
    std::vector<CStreetPoint> points;
    ASSERT_TRUE(world.Planner().FindStreetPath(Centre(20, 20), Centre(26, 20), 0, 10, false, points));
    ASSERT_GE(points.size(), 8u);
    EXPECT_EQ(points.front().m_Position, Centre(20, 20));
    EXPECT_EQ(points.back().m_Position, Centre(26, 20));
    for (size_t i = 1; i < points.size(); ++i) {
        const CFixedVector2 step = CFixedVector2::Subtract(points[i].m_Position, points[i - 1].m_Position);
        EXPECT_EQ(step.Length(), kTile) << i;
        EXPECT_FALSE(points[i].m_Position.m_x == Centre(23, 0).m_x && points[i].m_Position.m_z >= Centre(0, 17).m_z &&
                     points[i].m_Position.m_z <= Centre(0, 23).m_z)
            << i;
    }
    EXPECT_FALSE(world.Planner().FindStreetPath(Centre(9, 9), Centre(9, 60), 0, 10, false, points));
    EXPECT_EQ(points.size(), 1u);
}

} // namespace
