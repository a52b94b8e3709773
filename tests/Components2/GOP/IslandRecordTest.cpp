/*
 * Checks a single island record: its transforms between local and world space, its chunk and
 * desert look-ups, and the lists it keeps of quests, fertilities, objects and blockers. Local
 * coordinates come from the island file, and the record turns them by quarter turns and shifts
 * them to its bounds. Most geometry cases share one non-square island, so swapped axes show up at
 * once. Fixed-point positions count 4096 to a tile, half-tile rasters have two cells to a tile,
 * and a chunk is 16 tiles. Fields are often set directly, which leaves the order of set-up to the
 * test.
 */
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// An island file 48 tiles wide and 32 deep, placed at (100, 50) with d
// quarter turns: turned by one or three, its world bounds are 32 x 48.
constexpr int32 kLocalWidth = 48;
constexpr int32 kLocalHeight = 32;

void PlaceTurned(CIslandRecord& island, int32 direction)
{
    const bool odd = direction % 2 != 0;
    island.m_IslandBounds = RECT {100, 50, 100 + (odd ? kLocalHeight : kLocalWidth), 50 + (odd ? kLocalWidth : kLocalHeight)};
    island.m_IslandDirection = direction;
    island.UsedChunks.Resize(kLocalWidth / 16, kLocalHeight / 16);
}

// The world tile under the centre of a local tile.
POINT WorldTileOfLocalTile(const CIslandRecord& island, int32 x, int32 z)
{
    // The half tile added on both axes matters once the island is turned. With direction 1, the
    // centre of local tile (0, 0) lands at x = 132 - 0.5 = 131.5, which is tile 131; its corner
    // would land on 132, already outside the bounds.
    const CFixedVector2 world = island.LocalToWorld(CFixedVector2(x * 4096 + 2048, z * 4096 + 2048));
    // Shifting right by 12 divides by 4096 and drops the part within the tile.
    return POINT {static_cast<LONG>(world.m_x >> 12), static_cast<LONG>(world.m_z >> 12)};
}

} // namespace

// These values matter to loading as well, since members missing from a file can be left as the
// constructor set them.
TEST(IslandRecordTest, NewRecordHasTheDefaults)
{
    CIslandRecord island(7);
    EXPECT_EQ(island.IslandID, 7);
    EXPECT_EQ(island.Difficulty, 1);
    EXPECT_EQ(island.SendExplorationMessage, 1);
    EXPECT_EQ(island.m_BoidPercentage, 100);
    EXPECT_EQ(island.m_BoidCount, 0);
    EXPECT_EQ(island.m_DesertGrid, nullptr);
    EXPECT_TRUE(island.GetName().IsEmpty());
}

// 64 x 32 tiles give 4 x 2 chunks, each marked as used. The right and bottom edges lie outside the
// area: tile 63 is in, tile 64 is not.
TEST(IslandRecordTest, InitAreaSetsTheWholeRectangleUsed)
{
    CIslandRecord sea(0);
    sea.InitArea("Das weite Meer", "", 64, 32);
    EXPECT_STREQ(sea.GetName().GetString(), "Das weite Meer");
    EXPECT_EQ(sea.GetRect().right, 64);
    EXPECT_EQ(sea.GetRect().bottom, 32);
    EXPECT_EQ(sea.UsedChunks.GetXSize(), 4);
    EXPECT_EQ(sea.UsedChunks.GetYSize(), 2);
    EXPECT_TRUE(sea.IsInUsedChunk(POINT {0, 0}));
    EXPECT_TRUE(sea.IsInUsedChunk(POINT {63, 31}));
    EXPECT_FALSE(sea.IsInUsedChunk(POINT {64, 0}));
    EXPECT_FALSE(sea.IsInUsedChunk(POINT {-1, 0}));
}

// The integer, fixed-point and float transforms must agree on the same point. For direction 1,
// local (3, 5) goes to x = 100 + 32 - 5 = 127 and z = 50 + 3 = 53; one axis is mirrored and the
// two change places.
TEST(IslandRecordTest, ForwardTransformsFollowTheQuarterTurns)
{
    // X0 = 100, Z0 = 50; W and H are the world bounds of each turn.
    struct SCase {
        int32 m_Direction;
        POINT m_Corner;
        // A cell is an area and not a point, so a mirrored axis loses one more. With direction 1,
        // cell 5 of 64 covers 5 to 6 and lands on 58 to 59, so its index is 64 - 5 - 1 = 58 and
        // the world cell is 258.
        POINT m_HalfTile;
    };
    // Local corner (3, 5) and local half-tile cell (3, 5).
    const SCase cases[] = {
        {0, {103, 55}, {203, 105}},
        {1, {100 + 32 - 5, 53}, {200 + 64 - 5 - 1, 103}},
        {2, {100 + 48 - 3, 50 + 32 - 5}, {200 + 96 - 3 - 1, 100 + 64 - 5 - 1}},
        {3, {105, 50 + 48 - 3}, {205, 100 + 96 - 3 - 1}},
    };
    for (const SCase& c : cases) {
        CIslandRecord island(1);
        PlaceTurned(island, c.m_Direction);
        const POINT corner = island.LocalToWorldCorner(POINT {3, 5});
        EXPECT_EQ(corner.x, c.m_Corner.x) << c.m_Direction;
        EXPECT_EQ(corner.y, c.m_Corner.y) << c.m_Direction;
        const POINT half = island.LocalToWorldHalfTile(POINT {3, 5});
        EXPECT_EQ(half.x, c.m_HalfTile.x) << c.m_Direction;
        EXPECT_EQ(half.y, c.m_HalfTile.y) << c.m_Direction;
        const CFixedVector2 fixed = island.LocalToWorld(CFixedVector2(3 * 4096, 5 * 4096));
        EXPECT_EQ(fixed.m_x, static_cast<int64>(c.m_Corner.x) * 4096) << c.m_Direction;
        EXPECT_EQ(fixed.m_z, static_cast<int64>(c.m_Corner.y) * 4096) << c.m_Direction;
        float xyz[3] = {3.0f, 7.5f, 5.0f};
        island.LocalToWorldFloat(xyz);
        EXPECT_FLOAT_EQ(xyz[0], static_cast<float>(c.m_Corner.x)) << c.m_Direction;
        // The middle value is the height, which the turn leaves alone.
        EXPECT_FLOAT_EQ(xyz[1], 7.5f) << c.m_Direction;
        EXPECT_FLOAT_EQ(xyz[2], static_cast<float>(c.m_Corner.y)) << c.m_Direction;
    }
}

TEST(IslandRecordTest, WorldTileToLocalInvertsEveryTurnOfANonSquareIsland)
{
    for (int32 direction = 0; direction < 4; ++direction) {
        CIslandRecord island(1);
        PlaceTurned(island, direction);
        // Collects the world tiles reached. If two local tiles met in one world tile, the set
        // would end up smaller than 48 * 32 = 1536.
        std::set<std::pair<int32, int32>> seen;
        for (int32 z = 0; z < kLocalHeight; ++z) {
            for (int32 x = 0; x < kLocalWidth; ++x) {
                const POINT world = WorldTileOfLocalTile(island, x, z);
                // ASSERT ends the test at the first bad tile; the loops pass over 6144 tiles in
                // all, and EXPECT could report each of them.
                ASSERT_TRUE(world.x >= island.GetRect().left && world.x < island.GetRect().right) << direction;
                ASSERT_TRUE(world.y >= island.GetRect().top && world.y < island.GetRect().bottom) << direction;
                const POINT back = island.WorldTileToLocal(world);
                ASSERT_EQ(back.x, x) << "direction " << direction << " tile " << x << "," << z;
                ASSERT_EQ(back.y, z) << "direction " << direction << " tile " << x << "," << z;
                // The half-tile transform lands in the same world tile.
                const POINT half = island.LocalToWorldHalfTile(POINT {2 * x + 1, 2 * z + 1});
                ASSERT_EQ(half.x / 2, world.x) << direction;
                ASSERT_EQ(half.y / 2, world.y) << direction;
                seen.insert({world.x, world.y});
            }
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(kLocalWidth * kLocalHeight)) << direction;
    }
}

// Queries are made in world tiles while the bits are kept in local chunks, so the look-up has to
// undo the turn first. Local tile (31, 20) is the direct neighbour of the used chunk and catches
// an error of one tile.
TEST(IslandRecordTest, UsedChunksAreFoundAtTheirTurnedPlace)
{
    for (int32 direction = 0; direction < 4; ++direction) {
        CIslandRecord island(1);
        PlaceTurned(island, direction);
        // Only the chunk of local tiles x 32..47, z 16..31.
        island.UsedChunks.SetBit(2, 1, true);
        EXPECT_TRUE(island.IsInUsedChunk(WorldTileOfLocalTile(island, 40, 20))) << direction;
        EXPECT_TRUE(island.IsInUsedChunk(WorldTileOfLocalTile(island, 47, 31))) << direction;
        EXPECT_FALSE(island.IsInUsedChunk(WorldTileOfLocalTile(island, 5, 5))) << direction;
        EXPECT_FALSE(island.IsInUsedChunk(WorldTileOfLocalTile(island, 31, 20))) << direction;
        EXPECT_FALSE(island.IsInUsedChunk(POINT {island.GetRect().right, island.GetRect().top})) << direction;
        EXPECT_FALSE(island.IsInUsedChunk(POINT {island.GetRect().left - 1, island.GetRect().top})) << direction;
        EXPECT_TRUE(island.ContainsTile(WorldTileOfLocalTile(island, 40, 20))) << direction;

        // The rectangles come in world tiles. With direction 1, the chunk of local x 32..47 and z
        // 16..31 becomes 100..116 by 82..98, and local tile (40, 20) is world tile (111, 90)
        // within it. A chunk is square, so its size is 16 x 16 for any turn.
        std::vector<RECT> rects;
        island.GetUsedChunkRects(rects);
        ASSERT_EQ(rects.size(), 1u);
        const POINT inside = WorldTileOfLocalTile(island, 40, 20);
        EXPECT_TRUE(inside.x >= rects[0].left && inside.x < rects[0].right) << direction;
        EXPECT_TRUE(inside.y >= rects[0].top && inside.y < rects[0].bottom) << direction;
        EXPECT_EQ(rects[0].right - rects[0].left, 16);
        EXPECT_EQ(rects[0].bottom - rects[0].top, 16);
    }
}

// Follows the rows of the grid, and the columns within a row. Chunk (2, 0) comes first at 16 + 2 *
// 16 = 48, then (0, 1) and (1, 1) from the second row at 32 + 16 = 48.
TEST(IslandRecordTest, UsedChunkRectsComeRowByRow)
{
    CIslandRecord island(1);
    island.m_IslandBounds = RECT {16, 32, 64, 64};
    island.UsedChunks.Resize(3, 2);
    island.UsedChunks.SetBit(2, 0, true);
    island.UsedChunks.SetBit(0, 1, true);
    island.UsedChunks.SetBit(1, 1, true);
    std::vector<RECT> rects;
    island.GetUsedChunkRects(rects);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].left, 48);
    EXPECT_EQ(rects[0].top, 32);
    EXPECT_EQ(rects[1].left, 16);
    EXPECT_EQ(rects[1].top, 48);
    EXPECT_EQ(rects[2].left, 32);
    EXPECT_EQ(rects[2].bottom, 64);
}

TEST(IslandRecordTest, DirectionsTurnWithTheIslandAndWrap)
{
    const int64 deg = kFixedDegrees90 / 90;
    // Each quarter turn adds 90 degrees, and results above 180 come back from the negative side:
    // 170 + 90 = 260 becomes -100, 350 becomes -10, and 440 becomes 80.
    const int64 expected[] = {170 * deg, -100 * deg, -10 * deg, 80 * deg};
    for (int32 direction = 0; direction < 4; ++direction) {
        CIslandRecord island(1);
        PlaceTurned(island, direction);
        CFixedVector2 point(3 * 4096, 5 * 4096);
        int64 angle = 170 * deg;
        island.LocalToWorldWithDirection(point, angle);
        EXPECT_EQ(angle, expected[direction]) << direction;
        EXPECT_EQ(point, island.LocalToWorld(CFixedVector2(3 * 4096, 5 * 4096)));

        // The height only passes through. The odd value 777 would show any scaling or mixing with
        // the other axes.
        CFixedVector3 position(3 * 4096, 777, 5 * 4096);
        int64 angle3 = 170 * deg;
        island.LocalToWorld3(position, angle3);
        EXPECT_EQ(angle3, expected[direction]) << direction;
        EXPECT_EQ(position.m_y, 777);
        EXPECT_EQ(position.m_x, point.m_x);
        EXPECT_EQ(position.m_z, point.m_z);
    }
}

// A half turn mirrors both axes, so the edges trade roles: local left 2 gives 146 and local right
// 10 gives 138. The result must be put back in order, with left below right, or later range checks
// on it would find nothing.
TEST(IslandRecordTest, RectsAreOrderedAfterTheTurn)
{
    CIslandRecord island(1);
    PlaceTurned(island, 2);
    const RECT world = island.LocalToWorldRect(RECT {2, 3, 10, 20});
    EXPECT_EQ(world.left, 100 + 48 - 10);
    EXPECT_EQ(world.right, 100 + 48 - 2);
    EXPECT_EQ(world.top, 50 + 32 - 20);
    EXPECT_EQ(world.bottom, 50 + 32 - 3);
}

TEST(IslandRecordTest, RotationsGetTheIslandTurnAppended)
{
    // Identity turned: d = 0 keeps it, d = 2 half a turn about y, d = 1 minus 90 degrees.
    const float s = std::sqrt(0.5f);
    // A turn by an angle about y has y = sin(angle / 2) and w = cos(angle / 2). Direction 1 is -90
    // degrees, giving -s and s; direction 3 comes out as +90 degrees, giving s and s. The sense is
    // opposite to the direction angles, which grow by 90 degrees for each turn. A negated
    // quaternion means the same rotation but would fail here, so the sign is fixed too.
    const float expectedY[] = {0.0f, -s, 1.0f, s};
    const float expectedW[] = {1.0f, s, 0.0f, s};
    for (int32 direction = 0; direction < 4; ++direction) {
        CIslandRecord island(1);
        PlaceTurned(island, direction);
        float xyz[3] = {1.0f, 2.0f, 3.0f};
        D3DXQUATERNION rotation(0.0f, 0.0f, 0.0f, 1.0f);
        island.LocalToWorldRotation(xyz, rotation);
        EXPECT_NEAR(rotation.x, 0.0f, 1e-6f);
        EXPECT_NEAR(rotation.y, expectedY[direction], 1e-6f) << direction;
        EXPECT_NEAR(rotation.z, 0.0f, 1e-6f);
        EXPECT_NEAR(rotation.w, expectedW[direction], 1e-6f) << direction;
        const POINT corner = island.LocalToWorldCorner(POINT {1, 3});
        EXPECT_FLOAT_EQ(xyz[0], static_cast<float>(corner.x));
        EXPECT_FLOAT_EQ(xyz[2], static_cast<float>(corner.y));
    }
}

TEST(IslandRecordTest, IntersectsUsedChunksSamplesChunkCentres)
{
    CIslandRecord island(1);
    island.m_IslandBounds = RECT {32, 32, 80, 64};
    island.UsedChunks.Resize(3, 2);
    island.UsedChunks.SetBit(2, 1, true); // world tiles 64..79 x 48..63
    EXPECT_FALSE(island.IntersectsUsedChunks(RECT {0, 0, 20, 20}));
    EXPECT_FALSE(island.IntersectsUsedChunks(RECT {90, 40, 100, 60}));
    // This one lies inside the bounds but touches unused chunks only, so meeting the bounds is not
    // enough.
    EXPECT_FALSE(island.IntersectsUsedChunks(RECT {32, 32, 60, 47}));
    // Overlapping the used chunk is enough. This rectangle covers only its tiles from 64 to 69 on
    // x, short of the chunk's middle at 72, and still counts; a single tile at the chunk's corner
    // does as well.
    EXPECT_TRUE(island.IntersectsUsedChunks(RECT {60, 50, 70, 60}));
    // Wholly inside the one used chunk.
    EXPECT_TRUE(island.IntersectsUsedChunks(RECT {66, 50, 70, 60}));
    EXPECT_TRUE(island.IntersectsUsedChunks(RECT {64, 48, 65, 49}));
    EXPECT_TRUE(island.IntersectsUsedChunks(RECT {0, 0, 200, 200}));
    island.UsedChunks.Fill(false);
    EXPECT_FALSE(island.IntersectsUsedChunks(RECT {0, 0, 200, 200}));
}

TEST(IslandRecordTest, DesertTilesAreTileCentresInsideDesertShapes)
{
    CIslandRecord island(1);
    island.m_IslandBounds = RECT {10, 10, 20, 20};
    EXPECT_FALSE(island.IsDesertTile(POINT {12, 12}));
    // Asking without shapes must not build the grid. If it did, the shapes added below would come
    // too late to be seen.
    EXPECT_EQ(island.m_DesertGrid, nullptr);

    // Covers the centres of tiles 12 and 13 on both axes only.
    island.DesertShapes.emplace_back(std::vector<CFixedVector2> {
        {12 * 4096, 12 * 4096}, {12 * 4096, 14 * 4096}, {14 * 4096, 14 * 4096}, {14 * 4096, 12 * 4096}});
    // Tile 12 has its centre at 12.5 and tile 13 at 13.5, both inside the square from 12 to 14;
    // tile 14 at 14.5 and tile 11 at 11.5 are outside. This first call with a shape present builds
    // the grid.
    EXPECT_TRUE(island.IsDesertTile(POINT {12, 12}));
    EXPECT_TRUE(island.IsDesertTile(POINT {13, 13}));
    EXPECT_FALSE(island.IsDesertTile(POINT {14, 13}));
    EXPECT_FALSE(island.IsDesertTile(POINT {11, 12}));
    EXPECT_FALSE(island.IsDesertTile(POINT {-5, 12}));
    ASSERT_NE(island.m_DesertGrid, nullptr);
    // Built once: later shapes are not seen.
    island.DesertShapes.clear();
    island.DesertShapes.emplace_back(std::vector<CFixedVector2> {
        {10 * 4096, 10 * 4096}, {10 * 4096, 20 * 4096}, {20 * 4096, 20 * 4096}, {20 * 4096, 10 * 4096}});
    // The new square covers this tile, yet the answer stays false because it comes from the grid
    // built earlier. Code that changes DesertShapes has to do so before the first query.
    EXPECT_FALSE(island.IsDesertTile(POINT {11, 12}));
}

TEST(IslandRecordTest, LocalHalfTileGridIsCopiedIntoUsedChunksOnly)
{
    CIslandRecord island(1);
    PlaceTurned(island, 1);
    island.UsedChunks.SetBit(0, 0, true);
    CBitGrid local;
    // Two cells to a tile: 48 x 32 tiles make 96 x 64 cells, and a chunk is 32 cells wide. Cell 3
    // is therefore in chunk 0, and cell 40 is in chunk 1.
    local.Resize(96, 64);
    local.SetBit(3, 5, true);   // chunk (0, 0)
    local.SetBit(40, 5, true);  // chunk (1, 0), not used
    CBitGrid world;
    world.Resize(400, 300);
    island.CopyLocalGridToWorld(local, world);
    // With direction 1 this is cell (258, 103), well inside the 400 x 300 world raster. The count
    // at the end shows that nothing else was set.
    const POINT cell = island.LocalToWorldHalfTile(POINT {3, 5});
    EXPECT_TRUE(world.GetBit(cell.x, cell.y));
    const POINT skipped = island.LocalToWorldHalfTile(POINT {40, 5});
    EXPECT_FALSE(world.GetBit(skipped.x, skipped.y));
    int32 count = 0;
    for (int32 y = 0; y < 300; ++y)
        for (int32 x = 0; x < 400; ++x)
            count += world.GetBit(x, y) ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST(IslandRecordTest, FertilityPlaceholdersAndReplacements)
{
    CIslandRecord island(1);
    EXPECT_FALSE(island.AssignPlaceholderFertility(5));
    // Two entries with fertility 18, which the count below takes as placeholders, and one without.
    island.m_FertilityV2 = {{3, 0}, {18, 0}, {18, 0}};
    EXPECT_EQ(island.CountPlaceholderFertilities(), 2);
    // Only the first placeholder is filled. It gets the new fertility 5 and keeps 18 as its native
    // one, so it no longer counts as a placeholder but can still be recognised.
    EXPECT_TRUE(island.AssignPlaceholderFertility(5));
    EXPECT_EQ(island.m_FertilityV2[1].m_Fertility, 5);
    EXPECT_EQ(island.m_FertilityV2[1].m_NativeFertility, 18);
    EXPECT_EQ(island.m_FertilityV2[2].m_Fertility, 18);
    EXPECT_EQ(island.CountPlaceholderFertilities(), 1);
    EXPECT_TRUE(island.HasNativeFertility(18));

    // The last argument decides what becomes of the old value: with true, 3 is kept as the native
    // fertility; with false, the native one is cleared to 0. A fertility the island does not have
    // changes nothing and gives false.
    EXPECT_TRUE(island.ReplaceFertility(3, 9, true));
    EXPECT_EQ(island.m_FertilityV2[0].m_Fertility, 9);
    EXPECT_EQ(island.m_FertilityV2[0].m_NativeFertility, 3);
    EXPECT_TRUE(island.ReplaceFertility(9, 11, false));
    EXPECT_EQ(island.m_FertilityV2[0].m_NativeFertility, 0);
    EXPECT_FALSE(island.ReplaceFertility(42, 1, true));
    EXPECT_TRUE(island.HasFertility(11));
    EXPECT_FALSE(island.HasFertility(3));
    EXPECT_EQ(&island.GetFertilities(), &island.m_FertilityV2);
}

TEST(IslandRecordTest, QuestsPerPlayer)
{
    CIslandRecord island(1);
    island.AddQuest(7, 1, false);
    // The same quest for the same player is not added twice, and the first entry wins: the flag
    // stays false although this call passes true.
    island.AddQuest(7, 1, true);
    island.AddQuest(7, 2, true);
    island.AddQuest(8, 1, true);
    ASSERT_EQ(island.m_Quests.size(), 3u);
    EXPECT_FALSE(island.HasQuestDroppingItem(7, 1));
    EXPECT_TRUE(island.HasQuest(7, 1));
    EXPECT_TRUE(island.HasQuestDroppingItem(7, 2));
    EXPECT_FALSE(island.HasQuest(8, 2));

    // Starts with a value of its own to show that the call appends to the list and does not clear
    // it.
    std::vector<int32> quests {99};
    island.GetQuestsOfPlayer(1, quests);
    EXPECT_EQ(quests, (std::vector<int32> {99, 7, 8}));

    // Any player: only the first entry of the quest goes.
    EXPECT_FALSE(island.RemoveQuest(7, -1));
    ASSERT_EQ(island.m_Quests.size(), 2u);
    EXPECT_EQ(island.m_Quests[0].m_PlayerID, 2);
    EXPECT_EQ(island.m_Quests[1].m_QuestID, 8);
    EXPECT_TRUE(island.RemoveQuest(7, 2));
    EXPECT_FALSE(island.RemoveQuest(7, 2));
    EXPECT_EQ(island.m_Quests.size(), 1u);
}

TEST(IslandRecordTest, ObjectPositionsArePlacedAndFoundByKind)
{
    CIslandRecord island(1);
    PlaceTurned(island, 1);
    // Takes a local position and stores a world one. With direction 1, (3, 5) becomes (132 - 5, 50
    // + 3) = (127, 53), the height stays at 100, and the direction gains the island's 90 degrees.
    island.AddObjectPosition(7, CFixedVector3(3 * 4096, 100, 5 * 4096), 0);
    island.AddObjectPosition(3, CFixedVector3(0, 0, 0), 0);
    island.AddObjectPosition(7, CFixedVector3(10 * 4096, 0, 5 * 4096), 0);
    ASSERT_EQ(island.m_ObjectPositions.size(), 3u);
    const CIslandObjectPosition& first = island.m_ObjectPositions[0];
    EXPECT_EQ(first.m_Position.m_x, static_cast<int64>(100 + 32 - 5) * 4096);
    EXPECT_EQ(first.m_Position.m_z, static_cast<int64>(50 + 3) * 4096);
    EXPECT_EQ(first.m_Position.m_y, 100);
    EXPECT_EQ(first.m_Direction, kFixedDegrees90);

    // Begins with one element, which the call keeps, so the two matches of kind 7 stand at index 1
    // and 2.
    std::vector<CIslandObjectPosition> found(1);
    island.GetObjectPositions(7, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].m_Position.m_x, first.m_Position.m_x);
    EXPECT_EQ(found[2].m_Position.m_z, island.m_ObjectPositions[2].m_Position.m_z);

    // Offset by 3 tiles on x and 4 on z, which makes the distance exactly 5 tiles. The limit
    // itself is outside, so one more fixed-point unit is needed for a hit.
    const CFixedVector2 at(first.m_Position.m_x - 3 * 4096, first.m_Position.m_z - 4 * 4096);
    EXPECT_FALSE(island.HasObjectPositionWithin(7, at, 5 * 4096));
    EXPECT_TRUE(island.HasObjectPositionWithin(7, at, 5 * 4096 + 1));
    EXPECT_FALSE(island.HasObjectPositionWithin(8, at, 100 * 4096));
}

TEST(IslandRecordTest, SnapPositionsAreSortedByDistanceTiesInListOrder)
{
    CIslandRecord island(1);
    // Writes straight into the list, so the positions are taken as world positions without a turn.
    // The direction serves as a label for telling the entries apart in the result.
    auto add = [&](int32 kind, int64 x, int64 z, int64 direction) {
        island.m_ObjectPositions.push_back(CIslandObjectPosition {kind, CFixedVector3(x, 0, z), direction});
    };
    add(5, 3 * 4096, 0, 1);   // distance 3
    add(5, 1 * 4096, 0, 2);   // distance 1
    add(6, 0, 0, 3);          // other kind
    add(5, 0, 3 * 4096, 4);   // distance 3, after the first
    add(5, 10 * 4096, 0, 5);  // beyond the limit
    add(5, 0, 2 * 4096, 6);   // distance 2
    add(5, 0, 8 * 4096, 7);   // exactly at the limit: dropped
    std::vector<CIslandObjectPosition> out;
    CSnapPositionRequest request;
    request.m_Kind = 5;
    request.m_Point = CFixedVector2(0, 0);
    request.m_MaxDistance = 8 * 4096;
    request.m_Out = &out;
    island.CollectSnapPositions(request);
    std::vector<int64> order;
    for (const CIslandObjectPosition& entry : out)
        order.push_back(entry.m_Direction);
    // Distances 1, 2, 3 and 3 in tiles. The two at distance 3 keep the order in which they were
    // added, label 1 before label 4, so the sort must not reorder equal entries.
    EXPECT_EQ(order, (std::vector<int64> {2, 6, 1, 4}));
}

TEST(IslandRecordTest, SnapToPlacementTurnsToTheNearestQuarterOfTheAxis)
{
    CIslandRecord island(1);
    CObjectPlacement placement(0, CFixedVector3(), 0, 1, 0, false, false);
    // The line runs along x at z = 1, so quarter turns are measured from that axis, and a position
    // is moved along z only.
    placement.m_AlignLine.m_Origin = CFixedVector2(0, 4096);
    placement.m_AlignLine.m_Direction = CFixedVector2(4096, 0);
    const int64 deg = kFixedDegrees90 / 90;
    struct SCase {
        int64 m_In;
        int64 m_Out;
    };
    // Halfway cases go upwards: 45 becomes 90, and -135 becomes -90 rather than -180. A half turn
    // is given as +180 from either side, so -170 ends at 180 too.
    const SCase cases[] = {{10 * deg, 0}, {44 * deg, 0}, {45 * deg, 90 * deg}, {-46 * deg, -90 * deg},
                           {179 * deg, 180 * deg}, {-170 * deg, 180 * deg}, {-135 * deg, -90 * deg}};
    for (const SCase& c : cases) {
        // Direction and position are both changed by the call, so each case begins with new ones.
        int64 direction = c.m_In;
        CFixedVector3 position(5 * 4096, 9, 7 * 4096);
        island.SnapToPlacement(placement, direction, position);
        EXPECT_EQ(direction, c.m_Out) << c.m_In / deg;
        // Moved onto the line z = 1.
        EXPECT_EQ(position.m_x, 5 * 4096);
        EXPECT_EQ(position.m_z, 4096);
        EXPECT_EQ(position.m_y, 9);
    }
}

// Both parts of the line are overwritten, whatever they held: the origin becomes the middle of
// tile (0, 0), and the direction one tile along z.
TEST(IslandRecordTest, ResetLineGivesTheTileCentreLine)
{
    CIslandRecord island(1);
    SAlignLine line;
    line.m_Origin = CFixedVector2(1, 2);
    line.m_Direction = CFixedVector2(4096, 0);
    EXPECT_TRUE(island.ResetLine(line));
    EXPECT_EQ(line.m_Origin, CFixedVector2(2048, 2048));
    EXPECT_EQ(line.m_Direction, CFixedVector2(0, 4096));
}

TEST(IslandRecordTest, DynamicBuildBlockersTakeTheSmallestFreeId)
{
    CIslandRecord island(1);
    EXPECT_EQ(island.AddDynamicBuildBlocker(CFixedVector2(0, 0), 4096), 0);
    EXPECT_EQ(island.AddDynamicBuildBlocker(CFixedVector2(0, 0), 4096), 1);
    EXPECT_EQ(island.AddDynamicBuildBlocker(CFixedVector2(0, 0), 4096), 2);
    EXPECT_EQ(island.AddDynamicBuildBlocker(CFixedVector2(0, 0), 4096), 3);
    // Frees an id in the middle, which the next call takes instead of 4. Later 0 is freed and
    // taken again, and only then, with 0 to 3 in use, does the id 4 come up. Removing 17, which is
    // not there, has no effect.
    island.RemoveDynamicBuildBlocker(2);
    EXPECT_EQ(island.AddDynamicBuildBlocker(CFixedVector2(8192, 0), 2048), 2);
    island.RemoveDynamicBuildBlocker(0);
    island.RemoveDynamicBuildBlocker(17);
    EXPECT_EQ(island.AddDynamicBuildBlocker(CFixedVector2(0, 0), 4096), 0);
    EXPECT_EQ(island.AddDynamicBuildBlocker(CFixedVector2(0, 0), 4096), 4);
    CAreaShape& shape = island.DynamicBuildBlockerShapes.at(2);
    EXPECT_TRUE(shape.IsCircle());
    // The radius of the blocker that took the id over; the removed one had 4096.
    EXPECT_EQ(shape.GetRadius(), 2048);
    EXPECT_EQ(shape.GetCentre(), CFixedVector2(8192, 0));
}

// The result of AddBoids has two meanings. While the island has no boids it is the capacity, and
// otherwise it is the percentage also kept in the record. The 300 x 300 island has over six times
// the area of the 120 x 120 one but gives 350 against 144, so the capacity does not grow in step
// with the area.
TEST(IslandRecordTest, BoidCapacityAndPercentage)
{
    CIslandRecord big(1);
    big.m_IslandBounds = RECT {0, 0, 120, 120};
    EXPECT_EQ(big.AddBoids(0), 144);
    EXPECT_EQ(big.m_BoidPercentage, 100);

    CIslandRecord huge(2);
    huge.m_IslandBounds = RECT {0, 0, 300, 300};
    EXPECT_EQ(huge.AddBoids(0), 350);

    CIslandRecord small(3);
    small.m_IslandBounds = RECT {0, 0, 60, 60};
    EXPECT_EQ(small.AddBoids(0), 30);
    // 60 boids on a capacity of 30 give 30 * 100 / 60 = 50 percent. Taking 50 away leaves 10,
    // which would be 300 percent and is held at 100.
    EXPECT_EQ(small.AddBoids(60), 50);
    EXPECT_EQ(small.m_BoidPercentage, 50);
    EXPECT_EQ(small.AddBoids(-50), 100);
    EXPECT_EQ(small.m_BoidCount, 10);
    // Back to none: the percentage stays.
    EXPECT_EQ(small.AddBoids(-10), 30);
    EXPECT_EQ(small.m_BoidPercentage, 100);
}

TEST(IslandRecordTest, ReferencePointIsTheCentralAIPoint)
{
    CIslandRecord island(1);
    island.m_IslandBounds = RECT {10, 20, 41, 60};
    island.ComputeWorldPosition();
    // Without AI points the middle of the bounds is used, in whole tiles: (10 + 41) / 2 is 25 and
    // not 25.5, and (20 + 60) / 2 is 40.
    EXPECT_EQ(island.GetWorldPosition(), CFixedVector2(25 * 4096, 40 * 4096));

    island.AIPoints.push_back(CIslandAIPoint {2, {30, 30}, {}});
    island.AIPoints.push_back(CIslandAIPoint {1, {12, 50}, {}});
    island.AIPoints.push_back(CIslandAIPoint {2, {10, 30}, {}});
    island.AIPoints.push_back(CIslandAIPoint {2, {20, 30}, {}});
    island.ComputeWorldPosition();
    // Of the three points in the row at z = 30, the one at x = 20 is nearest to the others: its
    // distances add up to 10 + 10 = 20, against 30 for either end. The result is one of the given
    // points, not an average.
    EXPECT_EQ(island.GetWorldPosition(), CFixedVector2(20 * 4096, 30 * 4096));

    // Equal sums: the first candidate stays.
    island.AIPoints = {CIslandAIPoint {2, {0, 0}, {}}, CIslandAIPoint {2, {4, 0}, {}}};
    island.ComputeWorldPosition();
    EXPECT_EQ(island.GetWorldPosition(), CFixedVector2(0, 0));
}

TEST(IslandRecordTest, RiverPointsAreMarkedInBothRasters)
{
    CIslandRecord island(1);
    CRiver river;
    // The first point lies at (3.25, 5.75) in tiles, which is half-tile cell (6, 11) and tile (3,
    // 5). The other two lie at x = -1 and x = 100, outside both rasters, and must be skipped
    // without writing.
    river.m_PathBlockings = {{3 * 4096 + 1024, 5 * 4096 + 3072}, {-4096, 0}, {100 * 4096, 0}};
    island.Rivers.push_back(river);
    CBitGrid half;
    half.Resize(40, 40);
    CBitGrid tiles;
    tiles.Resize(20, 20);
    island.MarkRiverPoints(half, tiles);
    EXPECT_TRUE(half.GetBit(6, 11));
    EXPECT_TRUE(tiles.GetBit(3, 5));
    int32 halfCount = 0;
    for (int32 y = 0; y < 40; ++y)
        for (int32 x = 0; x < 40; ++x)
            halfCount += half.GetBit(x, y) ? 1 : 0;
    EXPECT_EQ(halfCount, 1);

    // A tile raster without storage is left alone.
    CBitGrid none;
    CBitGrid half2;
    half2.Resize(40, 40);
    island.MarkRiverPoints(half2, none);
    EXPECT_TRUE(half2.GetBit(6, 11));
}

TEST(IslandRecordTest, ConstructionRecordsMakeEachEntryTypeAndInsertBeforeTheIndex)
{
    CConstructionRecord record;
    EXPECT_TRUE(record.m_CheckPosition);
    const CFixedVector3 position(4096, 0, 8192);
    record.AddObject(1, position, 2048, 1001, 2, 77);
    record.AddObjectRow(2, {{0, 0}, {4096, 0}}, 1002, 3);
    // Goes in before the entry at index 1, between the object and the row added above. The two
    // insertions that follow use indexes outside the list, so the final order is 1005, 1001, the
    // group, 1002, 1004.
    record.InsertMultiObject(1, 3, {CObjectPositionRecord{position, 5, 1003, 4}});
    // An index beyond the list appends; one below 0 inserts first.
    record.InsertObject(99, 4, position, 0, 1004, 0, 0);
    record.InsertObjectRow(-5, 5, {{4096, 4096}}, 1005, 0);
    const struct {
        int32 type;
        int32 player;
        int32 guid;
        size_t positions;
        size_t parts;
    } expected[] = {{1, 5, 1005, 1, 0}, {0, 1, 1001, 0, 0}, {2, 3, 0, 0, 1}, {1, 2, 1002, 2, 0}, {0, 4, 1004, 0, 0}};
    // Checked first and with ASSERT, because the loop and the lines after it index the list
    // directly.
    ASSERT_EQ(record.m_BuildList.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CBuildListEntry& entry = record.m_BuildList[i];
        EXPECT_EQ(entry.m_Type, expected[i].type) << i;
        EXPECT_EQ(entry.m_PlayerID, expected[i].player) << i;
        EXPECT_EQ(entry.m_GUID, expected[i].guid) << i;
        EXPECT_EQ(entry.m_Positions.size(), expected[i].positions) << i;
        EXPECT_EQ(entry.m_MultiObject.size(), expected[i].parts) << i;
        EXPECT_TRUE(entry.m_Name.IsEmpty()) << i;
    }
    // The single object keeps its placement; the group entry has none of its own.
    EXPECT_EQ(record.m_BuildList[1].m_Position.m_z, 8192);
    EXPECT_EQ(record.m_BuildList[1].m_Direction, 2048);
    EXPECT_EQ(record.m_BuildList[1].m_SnapToHID, 77);
    // The group's own position stays at 0 although its only part was given x = 4096; placement and
    // GUID are kept with the parts.
    EXPECT_EQ(record.m_BuildList[2].m_Position.m_x, 0);
    EXPECT_EQ(record.m_BuildList[2].m_MultiObject[0].m_GUID, 1003);
}

// A record that does not mention the element has to read as true, so only an explicit 0 turns the
// check off.
TEST(IslandRecordTest, AConstructionRecordWithoutCheckPositionChecksPositions)
{
    const struct {
        const char* text;
        bool check;
    } cases[] = {
        {"<R><Name>Camp</Name></R>", true},
        {"<R><Name>Camp</Name><CheckPosition>0</CheckPosition></R>", false},
    };
    for (const auto& c : cases) {
        CTestMemoryFile file(c.text);
        CInOut ar;
        ASSERT_TRUE(ar.Open(&file, true, true, false));
        CConstructionRecord record;
        // "R" is the outermost element of the text, so the record is read as a named member
        // without opening a root first.
        ASSERT_TRUE(ar.SerializeNamedMember("R", record));
        EXPECT_STREQ(record.m_Name.GetString(), "Camp") << c.text;
        EXPECT_EQ(record.m_CheckPosition, c.check) << c.text;
    }
}
