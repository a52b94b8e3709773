// The walk regions of a loaded world: the land layer's connected areas, as
// the farms' field placement reads them.

#include "LevelStartTestSupport.h"

#include "Components2/GOP/IslandRecord.h"

#include <map>
#include <set>

namespace
{

class WalkRegionTest : public CCommandGameFixture
{
};

} // namespace

TEST_F(WalkRegionTest, EveryRegionLiesOnOneIslandAndTheSeaHasNone)
{
    // A fatal failure inside StartGame leaves only that function; the wrapper ends the test too,
    // before the world is used.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CWorldManager& world = *World();
    std::map<int32, std::set<int32>> islandsOfRegion;
    int32 seaTiles = 0;
    for (int32 z = 0; z < world.GetWorldHeight(); ++z)
        for (int32 x = 0; x < world.GetWorldWidth(); ++x) {
            // Positions have 4096 units to a tile, and 2048 more reaches its middle: tile 3 is
            // sampled at 14336. Widening to int64 comes before the shift, so large coordinates
            // can't overflow.
            const int32 region = world.GetRegionAtPosition(0, (int64 {x} << 12) + 2048, (int64 {z} << 12) + 2048);
            const int32 island = world.GetIslandManager().GetIslandIDAtTile(POINT {x, z});
            if (island <= 0) {
                ++seaTiles;
                EXPECT_EQ(region, -1) << "open sea at " << x << ", " << z;
                continue;
            }
            // Land may have no region, so -1 on an island is skipped and not counted as a failure.
            if (region != -1)
                islandsOfRegion[region].insert(island);
        }
    // Without any sea tile the check for -1 above would never have run.
    ASSERT_GT(seaTiles, 0);
    std::set<int32> islandsWithLand;
    for (const auto& [region, islands] : islandsOfRegion) {
        EXPECT_EQ(islands.size(), 1u) << "region " << region << " spans islands";
        islandsWithLand.insert(islands.begin(), islands.end());
    }
    EXPECT_GE(islandsWithLand.size(), 2u);

    // Other modes and positions outside the world have no region.
    const auto& [region, islands] = *islandsOfRegion.begin();
    (void)islands;
    EXPECT_NE(region, -1);
    EXPECT_EQ(world.GetRegionAtPosition(1, 2048, 2048), -1);
    EXPECT_EQ(world.GetRegionAtPosition(0, -4096, 2048), -1);
    // The width times 4096 is the first position past the last column.
    EXPECT_EQ(world.GetRegionAtPosition(0, int64 {world.GetWorldWidth()} << 12, 2048), -1);
}
