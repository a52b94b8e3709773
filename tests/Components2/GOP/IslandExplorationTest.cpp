#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An island of 16 x 16 tiles at (x, z) whose discovery zone holds exactly
// its own rectangle.
CIslandRecord* MakeIslandWithZone(CGOPManager& manager, int32 id, int32 x, int32 z)
{
    CIslandRecord* island = manager.GetIsland(id, true);
    island->SetRect(x, z, 16, 16);
    island->UsedChunks.Fill(true);
    island->m_DiscoveryZone.Resize(16 + 32, 16 + 32);
    for (int32 j = 16; j < 32; ++j)
        for (int32 i = 16; i < 32; ++i)
            island->m_DiscoveryZone.SetBit(i, j, true);
    return island;
}

int32 CountDiscovered(const CGOPManager& manager, int32 player)
{
    int32 count = 0;
    for (int32 z = 0; z < manager.GetHeight(); ++z)
        for (int32 x = 0; x < manager.GetWidth(); ++x)
            count += manager.IsDiscovered(player, x, z) ? 1 : 0;
    return count;
}

} // namespace

TEST(IslandExplorationTest, ExploreIslandRevealsTheWholeZoneOnce)
{
    CExplorationManager manager;
    manager.SetWorldSize(64, 64);
    MakeIslandWithZone(manager, 1, 20, 20);
    EXPECT_EQ(manager.ExploreIsland(0, 1, false), 0);
    ASSERT_EQ(manager.m_Explored.size(), 1u);
    EXPECT_EQ(manager.m_Explored[0].m_Island, 1);
    EXPECT_EQ(manager.m_Explored[0].m_X, -1);
    EXPECT_EQ(CountDiscovered(manager, 0), 256);
    EXPECT_TRUE(manager.IsDiscovered(0, 20, 20));
    EXPECT_TRUE(manager.IsDiscovered(0, 35, 35));
    EXPECT_FALSE(manager.IsDiscovered(0, 19, 20));
    EXPECT_FALSE(manager.IsDiscovered(0, 36, 20));
    EXPECT_EQ(CountDiscovered(manager, 1), 0);

    // Fully explored: the status comes back and nothing is called.
    EXPECT_EQ(manager.ExploreIsland(0, 1, false), 10);
    EXPECT_EQ(manager.m_Explored.size(), 1u);
}

TEST(IslandExplorationTest, ZoneTilesOutsideTheWorldAndOtherPlayersAreSkipped)
{
    CExplorationManager manager;
    manager.SetWorldSize(64, 64);
    // The zone reaches 16 tiles beyond the island: here past the world's corner.
    CIslandRecord* island = MakeIslandWithZone(manager, 1, 0, 0);
    island->m_DiscoveryZone.Fill(true);
    std::vector<POINT> tiles;
    island->CollectUndiscoveredZoneTiles(0, tiles);
    ASSERT_EQ(tiles.size(), 32u * 32u);
    EXPECT_EQ(tiles.front().x, 0);
    EXPECT_EQ(tiles.front().y, 0);
    EXPECT_EQ(tiles[1].x, 1);
    EXPECT_EQ(tiles.back().x, 31);
    EXPECT_EQ(tiles.back().y, 31);

    std::vector<POINT> none;
    island->CollectUndiscoveredZoneTiles(8, none);
    island->CollectNearestUndiscoveredZoneTiles(8, POINT {5, 5}, none);
    EXPECT_TRUE(none.empty());
}

TEST(IslandExplorationTest, ExploreIslandFromRevealsTheNearestTilesFirst)
{
    CExplorationManager manager;
    manager.SetWorldSize(64, 64);
    MakeIslandWithZone(manager, 1, 20, 20);
    // Not seen yet: nothing to do from a point.
    EXPECT_FALSE(manager.ExploreIslandFrom(0, 1, false, POINT {10, 27}));
    EXPECT_EQ(CountDiscovered(manager, 0), 0);

    manager.SetExplorationStatus(1, 0, 1);
    // The zone tile nearest to the point alone.
    EXPECT_FALSE(manager.ExploreIslandFrom(0, 1, false, POINT {10, 27}));
    EXPECT_EQ(CountDiscovered(manager, 0), 1);
    EXPECT_TRUE(manager.IsDiscovered(0, 20, 27));

    // Then the ring of undiscovered tiles at the smallest distance from it.
    std::vector<POINT> tiles;
    manager.GetIsland(1, false)->CollectNearestUndiscoveredZoneTiles(0, POINT {10, 27}, tiles);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].x, 20);
    EXPECT_EQ(tiles[0].y, 28);
    EXPECT_EQ(tiles[1].x, 20);
    EXPECT_EQ(tiles[1].y, 26);
    EXPECT_EQ(tiles[2].x, 21);
    EXPECT_EQ(tiles[2].y, 27);
    EXPECT_FALSE(manager.ExploreIslandFrom(0, 1, false, POINT {10, 27}));
    EXPECT_EQ(CountDiscovered(manager, 0), 4);
    EXPECT_TRUE(manager.m_Explored.empty());
}

TEST(IslandExplorationTest, ExploreIslandFromEndsWhenNothingIsLeft)
{
    CExplorationManager manager;
    manager.SetWorldSize(64, 64);
    CIslandRecord* island = MakeIslandWithZone(manager, 1, 20, 20);
    // A zone cell not connected to the island's cells.
    island->m_DiscoveryZone.SetBit(2, 2, true);
    manager.SetExplorationStatus(1, 0, 1);
    std::vector<POINT> own;
    for (int32 z = 20; z < 36; ++z)
        for (int32 x = 20; x < 36; ++x)
            own.push_back(POINT {x, z});
    manager.GetGRIDManager()->RevealTiles(0, own);

    // The walk from the point finds nothing; the unreached cell is taken.
    EXPECT_FALSE(manager.ExploreIslandFrom(0, 1, false, POINT {30, 30}));
    EXPECT_TRUE(manager.IsDiscovered(0, 6, 6));
    EXPECT_EQ(CountDiscovered(manager, 0), 257);
    EXPECT_TRUE(manager.ExploreIslandFrom(0, 1, false, POINT {30, 30}));
    // An island that does not exist has nothing to reveal.
    EXPECT_FALSE(manager.ExploreIslandFrom(0, 9, false, POINT {30, 30}));
}
