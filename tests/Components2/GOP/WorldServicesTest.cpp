/*
 * Checks the manager's tile, height, water, bridge and exploration queries on small worlds built
 * by hand, without loading a map. A test that needs a manager creates its own, so no world state
 * passes from one test to the next. Where tiles matter, the world size is set first, then heights,
 * islands or marks, and the queries come last. Positions and heights are compared in fixed point,
 * with 4096 for one tile or one height unit. The exploration tests look at the result from two
 * sides: the entries the manager double gathers in m_Explored and the rectangles that reach the
 * environment of the layer double.
 */
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "al/ALEnvironment.h"
#include "pathplanner/FastQuadTopology.h"
#include "tests/al/LayerWithParts.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

void SetHeight(CGOPManager& manager, int32 x, int32 y, float height)
{
    // The right and bottom edges are exclusive, so this rectangle holds one tile and reads a
    // single float.
    manager.SetTerrainHeights(RECT {x, y, x + 1, y + 1}, &height);
}

} // namespace

TEST(WorldServicesTest, HeightsAreStoredAs16BitAndReadAs2012)
{
    CRecordingManager manager;
    manager.SetWorldSize(16, 16);
    const float heights[] = {1.0f, -2.0f, 40.0f, -40.0f};
    manager.SetTerrainHeights(RECT {0, 0, 4, 1}, heights);
    EXPECT_EQ(manager.GetTerrainHeightAtTile(POINT {0, 0}), 4096);
    EXPECT_EQ(manager.GetTerrainHeightAtTile(POINT {1, 0}), -8192);
    // Heights are limited to 31 units either way: 40.0 comes back as 31 * 4096 = 126976, and -40.0
    // as its negative.
    EXPECT_EQ(manager.GetTerrainHeightAtTile(POINT {2, 0}), 31 * 4096);
    EXPECT_EQ(manager.GetTerrainHeightAtTile(POINT {3, 0}), -31 * 4096);
    // Tiles beside the map read as height 0 instead of failing. With a width of 16, x = 16 is the
    // first one past the edge.
    EXPECT_EQ(manager.GetTerrainHeightAtTile(POINT {-1, 0}), 0);
    EXPECT_EQ(manager.GetTerrainHeightAtTile(POINT {16, 0}), 0);
    // The first flag raises depths to sea level, so the -8192 of tile 1 becomes 0; without it the
    // raw depth is returned. The second flag blends neighbouring tiles: x = 2048 lies half way
    // from tile 0 to tile 1, which gives (4096 - 8192) / 2 = -2048.
    EXPECT_EQ(manager.GetTerrainHeight(CFixedVector3(1 * 4096, 0, 0), true, false), 0);
    EXPECT_EQ(manager.GetTerrainHeight(CFixedVector3(1 * 4096, 0, 0), false, false), -8192);
    // Half way between 1.0 and -2.0.
    EXPECT_EQ(manager.GetTerrainHeight(CFixedVector3(2048, 0, 0), false, true), -2048);
}

TEST(WorldServicesTest, HarbourPositionsAndOpenWater)
{
    CRecordingManager manager;
    manager.SetWorldSize(8, 8);
    // A fresh map lies below sea level; these checks start from the sea surface.
    const std::vector<float> seaLevel(64, 0.0f);
    manager.SetTerrainHeights(RECT {0, 0, 8, 8}, seaLevel.data());
    SetHeight(manager, 1, 1, 2.0f);
    SetHeight(manager, 2, 2, -1.0f);
    // Tile (1, 1) is land at height 2.0, so only its bit in the harbour grid can make it a harbour
    // position.
    EXPECT_FALSE(manager.IsHarbourPosition(POINT {1, 1}));
    manager.GetHarbourPositions().SetBit(1, 1, true);
    EXPECT_TRUE(manager.IsHarbourPosition(POINT {1, 1}));
    // Water and sea level count whatever the bit grid holds.
    EXPECT_TRUE(manager.IsHarbourPosition(POINT {2, 2}));
    EXPECT_TRUE(manager.IsHarbourPosition(POINT {3, 3}));

    // Open water has to lie below sea level: -1.0 passes, a tile at exactly 0.0 does not. The land
    // next to it at (1, 1) does not matter here.
    EXPECT_TRUE(manager.IsOpenWater(2, 2));
    EXPECT_FALSE(manager.IsOpenWater(3, 3));
    // The blocked tile is two steps away diagonally, yet (2, 2) stops being open water. The test
    // therefore takes in blocked tiles around the one asked for, not just that tile.
    manager.SetPathBlocked(4, 4, true);
    EXPECT_TRUE(manager.IsPathBlocked(4, 4));
    EXPECT_FALSE(manager.IsPathFree(POINT {4, 4}));
    EXPECT_FALSE(manager.IsOpenWater(2, 2));
}

TEST(WorldServicesTest, PathObstacleTablesFollowTheLayerDescriptors)
{
    CRecordingManager manager;
    manager.BuildPathObstacleTables();
    struct SCase {
        int32 m_Kind, m_Open, m_Blocked;
    };
    // Each row gives a kind, its open mask and its blocked mask. The masks have four bits and
    // complement each other, as in 0b1001 and 0b0110 for kind 0, so no bit is both open and
    // blocked or neither. Kinds 1 and 15 have nothing open.
    const SCase cases[] = {{0, 0b1001, 0b0110}, {1, 0, 0b1111},  {2, 0b0010, 0b1101}, {4, 0b1101, 0b0010},
                           {6, 0b1101, 0b0010}, {8, 0b1000, 0b0111}, {10, 0b1000, 0b0111}, {12, 0b1100, 0b0011},
                           {14, 0b1100, 0b0011}, {15, 0, 0b1111}};
    for (const SCase& c : cases) {
        EXPECT_EQ(manager.GetPathObstacleOpenMask(c.m_Kind), c.m_Open) << c.m_Kind;
        EXPECT_EQ(manager.GetPathObstacleBlockedMask(c.m_Kind), c.m_Blocked) << c.m_Kind;
    }
}

TEST(WorldServicesTest, DiscoveryCirclesAreStrictAndClipped)
{
    CRecordingManager manager;
    manager.SetWorldSize(8, 8);
    // Counts the marked tiles by adding up a fresh 8 x 8 map, which works because a marked tile
    // holds 1.
    auto count = [&](POINT centre, int32 radius) {
        std::vector<BYTE> map(64, 0);
        manager.MarkDiscoveryCircle(centre, radius, map);
        int32 marked = 0;
        for (BYTE b : map)
            marked += b;
        return marked;
    };
    // A tile is marked when its distance is strictly less than the radius. Radius 1 leaves the
    // centre alone, and radius 2 takes squared distances 0, 1 and 2, which is a block of 9. At the
    // corner (0, 0) only 4 of those 9 lie on the map, and radius 0 marks nothing, not even the
    // centre.
    EXPECT_EQ(count(POINT {4, 4}, 1), 1);
    EXPECT_EQ(count(POINT {4, 4}, 2), 9);
    EXPECT_EQ(count(POINT {0, 0}, 2), 4);
    EXPECT_EQ(count(POINT {4, 4}, 0), 0);
}

TEST(WorldServicesTest, PointInPolygonUsesTheEvenOddRule)
{
    // The corners are x, y pairs, and the third argument of the calls is the number of corners,
    // not of floats.
    const float square[] = {0, 0, 4, 0, 4, 4, 0, 4};
    EXPECT_TRUE(PointInPolygon(2, 2, 4, square));
    EXPECT_FALSE(PointInPolygon(5, 2, 4, square));
    // Points on the border are not all treated alike: the corner (0, 0) counts as inside, the
    // right edge at x = 4 as outside. A polygon without corners contains nothing.
    EXPECT_TRUE(PointInPolygon(0, 0, 4, square));
    EXPECT_FALSE(PointInPolygon(4, 2, 4, square));
    EXPECT_FALSE(PointInPolygon(1, 1, 0, square));
}

TEST(WorldServicesTest, BridgeLevelsAreClampedHeightClasses)
{
    CRecordingManager manager;
    struct SCase {
        int64 m_Height;
        int32 m_Level;
    };
    // 10240 is 2.5 height units and still level 0, while 4 units give level 1. Both 6 and 9 units
    // give 3, the upper limit.
    for (const SCase& c : {SCase {10240, 0}, SCase {6 * 4096, 3}, SCase {9 * 4096, 3}, SCase {4 * 4096, 1}}) {
        // Starts with a value the call has to overwrite, so the check for 0 shows that the output
        // was really written.
        int32 guid = 999999;
        EXPECT_EQ(manager.GetBridgeLevel(c.m_Height, guid), c.m_Level) << c.m_Height;
        EXPECT_EQ(guid, 0);
    }
}

TEST(WorldServicesTest, LandTilesNearACentreAreSearchedInRingsWithinTheRadius)
{
    CRecordingManager manager;
    manager.SetWorldSize(32, 32);
    MakeIsland(manager, 1, 0, 0, 32, 32);
    POINT found {0, 0};
    // There is no island 9, so the search fails whatever the terrain is.
    EXPECT_FALSE(manager.FindLandTileNear(9, POINT {5, 5}, 3, found));
    SetHeight(manager, 10, 10, 1.0f);
    EXPECT_TRUE(manager.FindLandTileNear(1, POINT {10, 10}, 1, found));
    EXPECT_EQ(found.x, 10);
    // Height 0.0 is not land, so this takes the centre out of the search and leaves (11, 10) as
    // the only candidate.
    SetHeight(manager, 10, 10, 0.0f);
    SetHeight(manager, 11, 10, 1.0f);
    // Radius 1 tests only the centre.
    EXPECT_FALSE(manager.FindLandTileNear(1, POINT {10, 10}, 1, found));
    EXPECT_TRUE(manager.FindLandTileNear(1, POINT {10, 10}, 2, found));
    EXPECT_EQ(found.x, 11);
    // A corner of ring 2 (squared distance 8) is tested with radius 3.
    SetHeight(manager, 11, 10, 0.0f);
    // The offset is (2, 2), and its squared distance 8 is below 3 * 3 = 9.
    SetHeight(manager, 12, 12, 1.0f);
    EXPECT_TRUE(manager.FindLandTileNear(1, POINT {10, 10}, 3, found));
    EXPECT_EQ(found.x, 12);
    EXPECT_EQ(found.y, 12);
    // A corner of ring 4 (squared distance 32) is skipped with radius 5.
    SetHeight(manager, 12, 12, 0.0f);
    SetHeight(manager, 14, 14, 1.0f);
    // The only land tile is 4 steps away on both axes, and 32 is not below 5 * 5 = 25.
    EXPECT_FALSE(manager.FindLandTileNear(1, POINT {10, 10}, 5, found));
}

TEST(ExplorationTest, StatusListsGrowOnDemand)
{
    CRecordingManager manager;
    CIslandRecord* island = MakeIsland(manager, 1, 0, 0, 16, 16);
    manager.SetExplorationStatus(1, 1, 1);
    manager.SetExplorationStatus(1, 5, 10);
    // Setting player 5 also makes room for the players in between, who must read as 0 and not as
    // leftover values.
    for (int32 player : {0, 2, 3, 4})
        EXPECT_EQ(island->GetExplorationStatus(player), 0) << player;
    EXPECT_EQ(manager.GetExplorationStatus(1, 5), 10);
    // A player beyond the end of the list and an island that does not exist both read as 0.
    // Setting a status on the missing island 7 must simply be tolerated.
    EXPECT_EQ(manager.GetExplorationStatus(1, 9), 0);
    EXPECT_EQ(manager.GetExplorationStatus(7, 0), 0);
    manager.SetExplorationStatus(7, 0, 1);
    EXPECT_FALSE(manager.TouchIsland(1));
}

TEST(ExplorationTest, ExploringAroundReportsEveryNewIslandOnDryLand)
{
    QuorTest::CLayerWithParts layer;
    CExplorationManager manager(&layer);
    manager.SetWorldSize(64, 64);
    const std::vector<float> seaLevel(64 * 64, 0.0f);
    // Height 0.0 is enough for an island to be reported, so islands 1 and 2 qualify at sea level.
    manager.SetTerrainHeights(RECT {0, 0, 64, 64}, seaLevel.data());
    MakeIsland(manager, 1, 0, 0, 16, 16);
    MakeIsland(manager, 2, 16, 0, 16, 16);
    MakeIsland(manager, 3, 40, 40, 16, 16);
    // Island 3 lies under water at the revealed tiles.
    const float below = -1.0f;
    for (int32 y = 40; y < 44; ++y)
        for (int32 x = 40; x < 44; ++x)
            manager.SetTerrainHeights(RECT {x, y, x + 1, y + 1}, &below);

    // Player 8 takes no part in exploration: the call returns -1, reports no island and reveals no
    // tile.
    EXPECT_EQ(manager.ExploreAround(8, POINT {16, 4}, 3, true, true), -1);
    EXPECT_TRUE(manager.m_Explored.empty());
    EXPECT_TRUE(manager.IsDiscovered(0, 16, 4) == false);

    // The centre lies on the border between islands 1 and 2, so one circle reaches both.
    EXPECT_EQ(manager.ExploreAround(0, POINT {16, 4}, 3, true, true), 2);
    ASSERT_EQ(manager.m_Explored.size(), 2u);
    EXPECT_EQ(manager.m_Explored[0].m_Island, 1);
    EXPECT_EQ(manager.m_Explored[1].m_Island, 2);
    EXPECT_TRUE(manager.IsDiscovered(0, 16, 4));
    // The radius is inclusive here, unlike in MarkDiscoveryCircle: (13, 4) is exactly 3 tiles away
    // and revealed. Squared distances up to 9 give rows of 1, 5, 5, 7, 5, 5 and 1 tiles, the 29
    // rectangles expected below.
    EXPECT_TRUE(manager.IsDiscovered(0, 13, 4));
    EXPECT_FALSE(manager.IsDiscovered(0, 12, 4));
    EXPECT_FALSE(manager.IsDiscovered(1, 16, 4));
    // Every newly revealed tile was handed on as a one-tile rectangle.
    EXPECT_EQ(layer.ShownEnvironment().GetRevealed().size(), 29u);

    // Known islands are not reported again; no new tile, no refresh.
    EXPECT_EQ(manager.ExploreAround(0, POINT {16, 4}, 3, true, true), -1);
    EXPECT_EQ(layer.ShownEnvironment().GetRevealed().size(), 29u);

    // Radius 1 stays within tiles 40 to 42, all of them lowered above, so island 3 is not
    // reported.
    EXPECT_EQ(manager.ExploreAround(0, POINT {41, 41}, 1, false, true), -1);
    EXPECT_EQ(manager.m_Explored.size(), 2u);
}

TEST(ExplorationTest, ExploringAnIslandCallsTheHookOnlyBeforeItIsFullyExplored)
{
    CExplorationManager manager;
    manager.SetWorldSize(32, 32);
    MakeIsland(manager, 1, 0, 0, 16, 16);
    // The return value is the status from before the call: 0 the first time, then 10 once the
    // island is fully explored.
    EXPECT_EQ(manager.ExploreIsland(0, 1, false), 0);
    ASSERT_EQ(manager.m_Explored.size(), 1u);
    // Exploring a whole island has no single tile to report, so the hook gets -1 as its position.
    EXPECT_EQ(manager.m_Explored[0].m_X, -1);
    EXPECT_EQ(manager.GetExplorationStatus(1, 0), 10);
    EXPECT_EQ(manager.ExploreIsland(0, 1, false), 10);
    EXPECT_EQ(manager.m_Explored.size(), 1u);
}

TEST(ExplorationTest, RevealingTheWorldMarksEveryTileAndEveryIsland)
{
    QuorTest::CLayerWithParts layer;
    CExplorationManager manager(&layer);
    manager.SetWorldSize(32, 32);
    MakeIsland(manager, 1, 0, 0, 16, 16);
    MakeIsland(manager, 2, 16, 16, 16, 16);
    // Island 2 is already fully explored for player 3, which is why only island 1 reaches the hook
    // below.
    manager.SetExplorationStatus(2, 3, 10);
    manager.RevealWorldForPlayer(9, true);
    EXPECT_FALSE(layer.ShownEnvironment().GetRevealReset());
    manager.RevealWorldForPlayer(3, true);
    EXPECT_TRUE(layer.ShownEnvironment().GetRevealReset());
    ASSERT_EQ(layer.ShownEnvironment().GetRevealed().size(), 1u);
    // Entry 0 is the left edge and entry 2 the width, so a single rectangle reaches the right
    // border of the map.
    EXPECT_EQ(layer.ShownEnvironment().GetRevealed()[0][0] + layer.ShownEnvironment().GetRevealed()[0][2], 32.0f);
    EXPECT_TRUE(manager.IsDiscovered(3, 31, 31));
    ASSERT_EQ(manager.m_Explored.size(), 1u);
    EXPECT_EQ(manager.m_Explored[0].m_Island, 1);
}

TEST(ExplorationTest, UndiscoveredInitialisationHandsOnWholeBlocksOnly)
{
    QuorTest::CLayerWithParts layer;
    CRecordingManager manager(&layer);
    manager.SetWorldSize(250, 40);
    CALEnvironment& environment = layer.Environment();
    layer.ShownEnvironment().ClearRevealed();
    manager.InitializeUndiscovered(0, false);
    EXPECT_FALSE(environment.IsCutscene());
    EXPECT_TRUE(layer.ShownEnvironment().GetRevealed().empty());

    manager.GetGRIDManager()->MarkAllDiscovered(0);
    // Blocks are 16 tiles wide: 250 / 16 gives 15 columns and 40 / 16 gives 2 rows, with the
    // remainders dropped.
    manager.InitializeUndiscovered(0, true);
    EXPECT_TRUE(environment.IsCutscene());
    // 15 x 2 whole blocks; tiles 240 and beyond are not handed on.
    ASSERT_EQ(layer.ShownEnvironment().GetRevealed().size(), 30u);
    EXPECT_TRUE(layer.ShownEnvironment().GetRevealReset());
    for (const auto& rect : layer.ShownEnvironment().GetRevealed())
        EXPECT_LE(rect[0] + rect[2], 240.0f);

    // Both managers write to the same layer, so the 30 rectangles from before have to go first.
    layer.ShownEnvironment().ClearRevealed();
    CRecordingManager partial(&layer);
    partial.SetWorldSize(32, 16);
    partial.GetGRIDManager()->MarkDiscovered(0, {POINT {1, 1}, POINT {20, 3}});
    partial.InitializeUndiscovered(0, true);
    // Neither block is fully discovered, so the known tiles are handed on singly: the rectangles
    // start at 1 and 20, not at the block edges 0 and 16.
    ASSERT_EQ(layer.ShownEnvironment().GetRevealed().size(), 2u);
    EXPECT_EQ(layer.ShownEnvironment().GetRevealed()[0][0], 1.0f);
    EXPECT_EQ(layer.ShownEnvironment().GetRevealed()[1][0], 20.0f);
}

TEST(ExplorationTest, SharingExplorationMergesTilesAndRaisesTheLowerStatus)
{
    CExplorationManager manager;
    manager.SetWorldSize(16, 16);
    MakeIsland(manager, 1, 0, 0, 16, 16);
    manager.SetExplorationStatus(1, 2, 10);
    manager.GetGRIDManager()->MarkDiscovered(2, {POINT {3, 3}});
    manager.ShareExploration(8, 2, 0, false);
    EXPECT_FALSE(manager.IsDiscovered(1, 3, 3));

    // Player 1 gains the tile and the status of player 2, and the hook reports the island for
    // player 1, whose status rose.
    manager.ShareExploration(1, 2, 0, false);
    EXPECT_TRUE(manager.IsDiscovered(1, 3, 3));
    EXPECT_EQ(manager.GetExplorationStatus(1, 1), 10);
    ASSERT_EQ(manager.m_Explored.size(), 1u);
    EXPECT_EQ(manager.m_Explored[0].m_Player, 1);
}

TEST(WorldServicesTest, GroundOccupantsAreFoundRowByRowWithInclusiveBounds)
{
    CRecordingManager manager;
    manager.SetWorldSize(8, 8);
    // The ground topology keeps the HID of the occupant as the cost of the tile, so setting a cost
    // places an occupant.
    manager.GetGroundTopology()->SetCost(2, 2, 17);
    manager.GetGroundTopology()->SetCost(3, 2, 18);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {2, 2}), 17);
    // The extra 5 units are dropped when the position is turned into a tile, so this asks for (3,
    // 2).
    EXPECT_EQ(manager.GetGroundOccupantAt(CFixedVector3(3 * 4096 + 5, 0, 2 * 4096)), 18);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {-1, 2}), 0);
    // One tile tests exactly that tile.
    EXPECT_TRUE(manager.FindGroundOccupantsInRect(RECT {2, 2, 2, 2}, nullptr));
    EXPECT_FALSE(manager.FindGroundOccupantsInRect(RECT {1, 1, 1, 1}, nullptr));
    // Left above right holds no tiles.
    EXPECT_FALSE(manager.FindGroundOccupantsInRect(RECT {3, 2, 2, 2}, nullptr));
    std::set<int32> hids;
    // Without a set the call only answers yes or no; with one it gathers the HIDs of all
    // occupants. Bounds are inclusive, so 0 to 7 covers the whole 8 x 8 map.
    EXPECT_TRUE(manager.FindGroundOccupantsInRect(RECT {0, 0, 7, 7}, &hids));
    EXPECT_EQ(hids, std::set<int32>({17, 18}));

    // Water marks have a topology of their own, so the two ground occupants do not count.
    EXPECT_FALSE(manager.HasWaterMarkInRect(RECT {0, 0, 7, 7}));
    manager.GetWaterTopology()->SetCost(7, 7, 1);
    EXPECT_TRUE(manager.HasWaterMarkInRect(RECT {7, 7, 7, 7}));
    EXPECT_FALSE(manager.HasWaterMarkInRect(RECT {0, 0, 6, 6}));
}
