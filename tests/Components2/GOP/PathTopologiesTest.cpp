/*
 * Asks two views over a loaded map, one for island numbers and one for open water, about tiles on
 * and off that map. Each view is built on the fixture's manager, queried tile by tile, and then
 * written to, to show that its answers do not change. The fixture builds the obstacle tables,
 * loads the map, and releases all objects before the game folder is torn down.
 */
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/PathTopologies.h"
#include "engine/services/MemoryLog.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <filesystem>

// The two topologies the world loader hands to the path planner, over the
// bundled map: islands North (1), South (2) and East (3) in a 128 x 128 sea.

namespace {

const WCHAR* const kMap = u"data/maps/FirstIsles.www";

class CBundledWorld : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        CGameFolderTest::SetUp();
        m_Manager.BuildPathObstacleTables();
        // A fatal failure in SetUp makes the test framework skip the test body, so no view is
        // queried over a map that did not load.
        ASSERT_TRUE(m_Manager.LoadWorldFile(kMap));
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CGameFolderTest::TearDown();
    }

    CGameLikeManager m_Manager;
};

using IslandTopology = CBundledWorld;
using WaterTopology = CBundledWorld;

} // namespace

TEST_F(IslandTopology, AnswersTheIslandNumberOfEachTile)
{
    CIslandTopology islands(m_Manager);
    EXPECT_EQ(islands.GetWidth(), 128);
    EXPECT_EQ(islands.GetHeight(), 128);
    const struct {
        int32 x, y;
        uint32 island;
    } cases[] = {{40, 32, 1}, {80, 96, 2}, {104, 32, 3}, {74, 60, 4}, {120, 104, 5},
                 {5, 5, 0},   {60, 60, 0}, {-1, 0, 0},   {500, 500, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(islands.GetCost(c.x, c.y), c.island) << c.x << "," << c.y;
        // Passable means island number 0, and positions off the map answer 0 too, so (-1, 0) and
        // (500, 500) count as passable here.
        EXPECT_EQ(islands.IsPassable(c.x, c.y), c.island == 0) << c.x << "," << c.y;
    }
    islands.SetCost(5, 5, 9);
    islands.Create(3, 3);
    EXPECT_EQ(islands.GetCost(5, 5), 0u) << "nothing is stored";
    EXPECT_EQ(islands.GetWidth(), 128);
    EXPECT_FALSE(islands.IsPassable2(5, 5));
    EXPECT_EQ(islands.GetMemorySize(), 36);
}

TEST_F(WaterTopology, OpenWaterIsOneAndEverythingElseTheFirstBlockedCost)
{
    CWaterTopology water(m_Manager);
    EXPECT_EQ(water.GetWidth(), 128);
    EXPECT_EQ(water.GetCost(5, 5), 1u);
    EXPECT_TRUE(water.IsPassable(5, 5));
    EXPECT_TRUE(water.IsPassable2(5, 5)) << "below sea level";
    EXPECT_EQ(water.GetCost(40, 32), kFirstBlockedCost) << "island 1's land";
    EXPECT_FALSE(water.IsPassable(40, 32));
    // Off the map the cost is kBlockedCost, not the kFirstBlockedCost of land. With a width of 128
    // the last valid column is 127.
    EXPECT_EQ(water.GetCost(-1, 5), kBlockedCost);
    EXPECT_FALSE(water.IsPassable(128, 5));
    EXPECT_FALSE(water.IsPassable2(128, 5));
    // Sea under a set path blocker is not open water, but still below sea level.
    m_Manager.SetPathBlocked(2 * 6, 2 * 5, true);
    // The blocker went onto path cell (12, 10), two cells to a tile, hence tile (6, 5). The view
    // was made before that change and still reports it.
    EXPECT_EQ(water.GetCost(6, 5), kFirstBlockedCost);
    EXPECT_FALSE(water.IsPassable(6, 5));
    EXPECT_TRUE(water.IsPassable2(6, 5));
    water.SetCost(7, 5, 0);
    EXPECT_EQ(water.GetCost(7, 5), 1u) << "nothing is stored";
}
