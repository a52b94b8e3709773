/*
 * Follows discovery from the grid up to the object manager. The first test uses CGRIDManager
 * alone; the others explore, reveal and share through a CRecordingManager and then inspect the
 * grid it owns. Tile bits, block counts and the coarse map describe the same state, so the helpers
 * count it in two ways and the tests expect equal totals.
 */
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "al/ALEnvironment.h"
#include "tests/al/LayerWithParts.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int32 CountDiscovered(const CGRIDManager& grid, int32 player)
{
    int32 n = 0;
    for (int32 y = 0; y < grid.GetHeight(); ++y)
        for (int32 x = 0; x < grid.GetWidth(); ++x)
            n += grid.IsDiscovered(player, x, y) ? 1 : 0;
    return n;
}

// The blocks divide the map without overlap, so their sum must equal CountDiscovered for the same
// player.
int32 SumCounts(const CDiscoveryMap& map, int32 player)
{
    int32 n = 0;
    for (int32 bz = 0; bz < map.GetCountHeight(); ++bz)
        for (int32 bx = 0; bx < map.GetCountWidth(); ++bx)
            n += map.GetCount(player, bx, bz);
    return n;
}

} // namespace

TEST(GRIDManagerDiscoveryTest, InitSizesTheMapAndReleaseEmptiesIt)
{
    CGRIDManager grid;
    grid.Init(20, 12);
    EXPECT_EQ(grid.GetDiscoveryMap().GetWidth(), 20);
    EXPECT_EQ(grid.GetDiscoveryMap().GetHeight(), 12);
    EXPECT_EQ(grid.GetDiscoveryMap().GetCountWidth(), 3);
    EXPECT_EQ(CountDiscovered(grid, 0), 0);

    std::vector<POINT> revealed;
    grid.RevealCircle(0, POINT {19, 11}, 2, revealed);
    // The disc is centred on the last tile, so only the quarter towards the origin is left, axes
    // included: 6 tiles.
    EXPECT_EQ(revealed.size(), 6u);
    EXPECT_TRUE(grid.IsDiscovered(0, 17, 11));
    EXPECT_TRUE(grid.IsDiscoveredCoarse(0, 16, 8));
    EXPECT_FALSE(grid.IsDiscoveredCoarse(0, 0, 0));

    // A new world starts undiscovered again.
    grid.Init(20, 12);
    EXPECT_FALSE(grid.IsDiscovered(0, 19, 11));

    grid.Release();
    EXPECT_EQ(grid.GetWidth(), 0);
    EXPECT_EQ(grid.GetDiscoveryMap().GetWidth(), 0);
    EXPECT_EQ(grid.GetDiscoveryMap().GetMemorySize(), 0);
}

TEST(GRIDManagerDiscoveryTest, ExploringThroughTheObjectManagerFillsTheMapAndItsSummaries)
{
    CRecordingManager manager;
    manager.SetWorldSize(40, 24);
    const CGRIDManager& grid = *manager.GetGRIDManager();
    EXPECT_EQ(grid.GetDiscoveryMap().GetWidth(), 40);

    EXPECT_EQ(manager.ExploreAround(2, POINT {10, 10}, 3, false, false), -1);
    // A radius 3 disc holds 29 tiles.
    EXPECT_EQ(CountDiscovered(grid, 2), 29);
    EXPECT_EQ(SumCounts(grid.GetDiscoveryMap(), 2), 29);
    EXPECT_EQ(CountDiscovered(grid, 1), 0);
    EXPECT_TRUE(grid.IsDiscoveredCoarse(2, 10, 10));
    EXPECT_TRUE(grid.IsDiscoveredCoarse(2, 7, 10));
    EXPECT_FALSE(grid.IsDiscoveredCoarse(2, 30, 20));
    EXPECT_FALSE(grid.IsDiscoveredCoarse(1, 10, 10));

    manager.RevealWorldForPlayer(4, false);
    EXPECT_EQ(CountDiscovered(grid, 4), 40 * 24);
    EXPECT_EQ(SumCounts(grid.GetDiscoveryMap(), 4), 40 * 24);
    EXPECT_TRUE(grid.IsDiscoveredCoarse(4, 39, 23));
    EXPECT_EQ(CountDiscovered(grid, 3), 0);
    EXPECT_EQ(CountDiscovered(grid, 2), 29);
}

TEST(GRIDManagerDiscoveryTest, SharingExplorationRedrawsOnlyWhatIsNewToTheObserver)
{
    struct SCase {
        int32 m_Observer;
        size_t m_Redrawn;
        int32 m_Left;
    };
    // Player 1 knows (4, 3) and (9, 9); player 2 knows (3, 3) and (4, 3).
    const SCase cases[] = {{1, 1u, 3}, {2, 1u, 9}, {0, 0u, -1}};
    for (const SCase& c : cases) {
        // Declared before the manager that holds its address, so it is destroyed after it.
        QuorTest::CLayerWithParts layer;
        CRecordingManager manager(&layer);
        manager.SetWorldSize(16, 16);
        CGRIDManager& grid = *manager.GetGRIDManager();
        grid.RevealTiles(1, {POINT {4, 3}, POINT {9, 9}});
        grid.RevealTiles(2, {POINT {3, 3}, POINT {4, 3}});
        manager.ShareExploration(1, 2, c.m_Observer, true);
        const auto& rects = layer.ShownEnvironment().GetRevealed();
        ASSERT_EQ(rects.size(), c.m_Redrawn) << c.m_Observer;
        if (!rects.empty()) {
            EXPECT_EQ(rects[0][0], static_cast<float>(c.m_Left));
        }
        for (int32 player : {1, 2}) {
            EXPECT_TRUE(grid.IsDiscovered(player, 3, 3));
            EXPECT_TRUE(grid.IsDiscovered(player, 9, 9));
            EXPECT_TRUE(grid.IsDiscoveredCoarse(player, 9, 9));
            // The union has three tiles because (4, 3) was known to both; both players end up with
            // it, whoever observes.
            EXPECT_EQ(CountDiscovered(grid, player), 3);
        }
    }
}
