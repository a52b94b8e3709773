/*
 * Checks the two cost containers, a quad tree and a plain grid, and the searches and floods that
 * run on them. Maps are mostly drawn as rows of text and filled cell by cell; a case then reads
 * costs back, or looks at leaf sizes and memory figures to see how the tree split and merged.
 * Searches take their start in x and y and overwrite both with the answer, so the start is set
 * again before a repeated search. Floods and region labels write into the cells themselves, so
 * later checks in a case see the marks left by earlier calls.
 */
#include "pathplanner/FastQuadTopology.h"
#include "pathplanner/GridTopology.h"
#include "tests/pathplanner/TopologyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FastQuadTopology, CreateSizesTheTree)
{
    struct SCase
    {
        int32 width, height, levels, blockSize, blocksPerSide, memory;
    };
    // The block side is 2 to the power of the level count, and the memory is 96 bytes plus 8 for
    // each top-level block. For 10 x 40 the width gives blocks of 16, the height needs 3 of them
    // (40 / 16 rounded up), and 3 x 3 blocks take 72 bytes.
    const SCase cases[] = {
        {100, 100, 6, 64, 2, 96 + 32},
        {3, 3, 2, 4, 1, 96 + 8},
        {1, 1, 1, 2, 1, 96 + 8},
        {64, 200, 6, 64, 4, 96 + 128},
        {10, 40, 4, 16, 3, 96 + 72}, // the block follows the width, the count the larger side
    };
    for (const SCase& c : cases) {
        CFastQuadTopology topology;
        topology.Create(c.width, c.height);
        EXPECT_EQ(topology.GetLevels(), c.levels) << c.width;
        EXPECT_EQ(topology.GetBlockSize(), c.blockSize) << c.width;
        EXPECT_EQ(topology.GetBlocksPerSide(), c.blocksPerSide) << c.width;
        EXPECT_EQ(topology.GetMemorySize(), c.memory) << c.width;
    }
}

TEST(FastQuadTopology, DefaultAndOutsideAnswers)
{
    CFastQuadTopology topology;
    EXPECT_EQ(topology.GetCost(5, 5), 0xFFFFu) << "no tree yet: the default cost";
    EXPECT_TRUE(topology.IsPassable(5, 5));
    EXPECT_FALSE(topology.IsPassable2(5, 5));
    topology.SetDefaultCost(7);
    topology.SetOutsideCost(9);
    topology.Create(10, 10);
    EXPECT_EQ(topology.GetCost(9, 9), 7u);
    // The 10 x 10 grid lies in a larger tree block, yet column 10 must answer with the outside
    // cost and not with the default cost of the padding.
    EXPECT_EQ(topology.GetCost(10, 0), 9u);
    EXPECT_EQ(topology.GetCost(-1, 0), 9u);
    topology.SetCost(10, 0, 3); // ignored outside
    EXPECT_EQ(topology.GetCost(10, 0), 9u);
    topology.SetOrigin(100, 200);
    EXPECT_EQ(topology.GetCost(100, 200), 7u);
    EXPECT_EQ(topology.GetCost(0, 0), 9u);
    // Defaults survive a new Create.
    topology.Create(4, 4);
    // Cell (103,203) is the last one of the 4 x 4 grid only if the origin (100,200) has survived
    // Create as well.
    EXPECT_EQ(topology.GetCost(103, 203), 7u);
}

TEST(FastQuadTopology, SplitsDownOnePathAndMergesBack)
{
    CFastQuadTopology topology;
    topology.SetDefaultCost(0);
    topology.Create(64, 64);
    EXPECT_EQ(topology.GetMemorySize(), 96 + 8);
    topology.SetCost(5, 9, 5);
    EXPECT_EQ(topology.GetCost(5, 9), 5u);
    EXPECT_EQ(topology.GetCost(4, 9), 0u);
    // A split makes four leaves of half the size, so only the path to (5,9) is divided: its
    // neighbour (4,9) shares the last 2 x 2 group, (6,9) lies in an undivided leaf of 2, and
    // (40,40) in an untouched quarter of 32.
    EXPECT_EQ(topology.GetLeafSize(5, 9), 1);
    EXPECT_EQ(topology.GetLeafSize(4, 9), 1);
    EXPECT_EQ(topology.GetLeafSize(6, 9), 2);
    EXPECT_EQ(topology.GetLeafSize(40, 40), 32);
    EXPECT_EQ(topology.GetChunkCount(), 1);
    // Going from 64 down to 1 takes six splits with one group of four entries each, 24 entries in
    // all. Memory still grows by the whole chunk, at 8 bytes an entry.
    EXPECT_EQ(topology.GetMemorySize(), 96 + 8 + 8 * 256) << "six groups from one chunk of 256 entries";
    topology.SetCost(5, 9, 0);
    // Once the four leaves of a group are equal again they become one, and this repeats upwards
    // through all six levels. The groups go to a free list while the chunk stays allocated.
    EXPECT_EQ(topology.GetLeafSize(5, 9), 64) << "merged back into one leaf";
    EXPECT_EQ(topology.GetFreeGroupCount(), 6);
    topology.SetCost(60, 2, 1);
    EXPECT_EQ(topology.GetFreeGroupCount(), 0) << "the next split reuses the free groups";
    EXPECT_EQ(topology.GetChunkCount(), 1);
    EXPECT_EQ(topology.GetMemorySize(), 96 + 8 + 8 * 256);
    EXPECT_EQ(topology.GetCost(60, 2), 1u);
    topology.Release();
    EXPECT_EQ(topology.GetMemorySize(), 96);
}

TEST(FastQuadTopology, ChunksGrowBy256Entries)
{
    CFastQuadTopology topology;
    topology.SetDefaultCost(0);
    topology.Create(64, 64);
    // A checkerboard of one 16 x 16 corner needs 87 groups (3 down to it, then 4 + 16 + 64).
    for (int32 y = 0; y < 16; ++y)
        for (int32 x = 0; x < 16; ++x)
            topology.SetCost(x, y, static_cast<uint32>((x + y) & 1));
    // The first chunk of 256 entries holds 64 groups of four, too few for 87. The second chunk has
    // 512 entries, 256 more than the first.
    EXPECT_EQ(topology.GetChunkCount(), 2);
    EXPECT_EQ(topology.GetMemorySize(), 96 + 8 + 8 * (256 + 512));
    for (int32 y = 0; y < 16; ++y)
        for (int32 x = 0; x < 16; ++x)
            EXPECT_EQ(topology.GetCost(x, y), static_cast<uint32>((x + y) & 1));
}

TEST(GridTopology, ClampsAndAnswersOutside)
{
    CGridTopology grid;
    EXPECT_EQ(grid.GetStorageKind(), CTopologyContainer::kStoreGridCells);
    EXPECT_EQ(grid.GetCost(0, 0), 0xFFFFu);
    EXPECT_FALSE(grid.IsPassable(0, 0)) << "no cells: not passable";
    // Both sides are clamped to the range 1 to 65535, which makes row 65534 the last valid one.
    grid.Create(0, 70000);
    EXPECT_EQ(grid.GetWidth(), 1);
    EXPECT_EQ(grid.GetHeight(), 65535);
    EXPECT_EQ(grid.GetCost(-1, 0), 0xFFFFu);
    EXPECT_FALSE(grid.IsPassable(-1, 0));
    EXPECT_TRUE(grid.IsPassable(0, 65534));
    grid.Create(10, 10);
    EXPECT_EQ(grid.GetMemorySize(), 444);
    grid.SetCost(3, 4, 8);
    grid.SetCost(10, 4, 8);
    EXPECT_EQ(grid.GetCost(3, 4), 8u);
    EXPECT_EQ(grid.GetCost(10, 4), 0xFFFFu);
    CFastQuadTopology quad;
    // The qualified call runs the base class version, even though the object is a quad tree.
    EXPECT_EQ(static_cast<CTopologyContainer&>(quad).CTopologyContainer::GetMemorySize(), 36);
}

TEST(GridTopology, CopyRectByKind)
{
    CGridTopology source;
    Fill(source, {"123", "456", "789"});
    // Into a grid: rows from the clipped corner are packed from the first cell.
    CGridTopology grid;
    grid.Create(2, 3);
    // The right and bottom edges are exclusive, so the rectangle covers columns 1 and 2 and rows
    // -1 to 1. Clipping leaves source rows 0 and 1. The target's origin still becomes the
    // unclipped corner (1,-1), so source row 0 is read back at y = -1 and the last target row is
    // blocked.
    source.CopyRect(&grid, STopologyRect {1, -1, 3, 2});
    EXPECT_EQ(grid.GetOriginX(), 1);
    EXPECT_EQ(grid.GetOriginY(), -1);
    const uint32 packed[] = {2, 3, 5, 6, kBlockedCost, kBlockedCost};
    for (int32 i = 0; i < 6; ++i)
        EXPECT_EQ(grid.GetCost(1 + i % 2, -1 + i / 2), packed[i]) << i;
    // Into a quad tree: cell by cell in the source's coordinates, blocked outside.
    CFastQuadTopology quad;
    quad.Create(3, 2);
    source.CopyRect(&quad, STopologyRect {-1, 1, 2, 3});
    EXPECT_EQ(quad.GetCost(-1, 1), kBlockedCost);
    EXPECT_EQ(quad.GetCost(0, 1), 4u);
    // The target is only 2 rows high, so row 2 can be read only because its origin has moved to
    // (-1,1).
    EXPECT_EQ(quad.GetCost(1, 2), 8u);
    // A quad tree copies into a grid cell by cell through SetCost.
    CFastQuadTopology from;
    Fill(from, {"12", "34"});
    CGridTopology to;
    to.Create(2, 2);
    from.CopyRect(&to, STopologyRect {0, 0, 2, 2});
    EXPECT_EQ(to.GetCost(1, 1), 4u);
    // A null target must be accepted; the case passes if the call returns.
    source.CopyRect(nullptr, STopologyRect {0, 0, 1, 1});
}

TEST(TopologyRingSearch, ScanOrderTiesAndFallback)
{
    struct SCase
    {
        const char* name;
        std::vector<std::string> rows;
        int32 x, y;
        bool found;
        int32 rx, ry;
    };
    // Cells are searched in square rings of growing distance, starting with the start cell itself,
    // and the first hit wins. Ties within a ring go to the upper row before the lower one and to
    // the smaller x. If nothing is found, x and y become half the width and half the height: (2,1)
    // for the 4 x 2 map. In the tall grid the hit lies in ring 5, although the map is only 2 wide.
    const SCase cases[] = {
        {"side column includes row 0", {"##.###", "######", "######"}, 0, 0, true, 2, 0},
        {"left column at ring 2", {"###.##", "######", "######"}, 5, 0, true, 3, 0},
        {"row of ring 1", {"######", "####.#", "######"}, 5, 0, true, 4, 1},
        {"upper row before lower row", {"#.#", "###", "#.#"}, 1, 1, true, 1, 0},
        {"smaller x first", {"###", ".#.", "###"}, 1, 1, true, 0, 1},
        {"side column of ring 1", {".###", "####", "#.##"}, 2, 2, true, 1, 2},
        {"start itself", {"#.#"}, 1, 0, true, 1, 0},
        {"nothing: fallback", {"####", "####"}, 0, 0, false, 2, 1},
        // Taller than wide: the last ring must reach the bottom rows.
        {"tall grid", {"##", "##", "##", "##", "##", ".#"}, 1, 0, true, 0, 5},
    };
    for (const SCase& c : cases) {
        CGridTopology grid;
        Fill(grid, c.rows);
        int32 x = c.x;
        int32 y = c.y;
        EXPECT_EQ(grid.FindNearestPassable(x, y), c.found) << c.name;
        EXPECT_EQ(x, c.rx) << c.name;
        EXPECT_EQ(y, c.ry) << c.name;
    }
}

TEST(TopologyRingSearch, CostInSetAndInDirection)
{
    CFastQuadTopology quad;
    Fill(quad, {"3..4", "....", "4..3"});
    int32 x = 1;
    int32 y = 1;
    EXPECT_TRUE(quad.FindNearestCostInSet(x, y, {3, 4}));
    // Cells (0,0) and (0,2) both lie in ring 1 and both match the set, so the upper row decides.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    x = 1;
    y = 1;
    // In front along +x: only x > 1 qualifies.
    EXPECT_TRUE(quad.FindNearestCostInDirection(x, y, 1, 0, 3));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    x = 1;
    y = 1;
    EXPECT_TRUE(quad.FindNearestCostInDirection(x, y, -1, 0, 4));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2);
    x = 1;
    y = 1;
    EXPECT_TRUE(quad.FindNearestCostInDirection(x, y, 1, 0, 4));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 0);
    x = 1;
    y = 1;
    EXPECT_FALSE(quad.FindNearestCostInDirection(x, y, -1, 0, 9));
    EXPECT_EQ(x, 2) << "fallback: half the width";
    EXPECT_EQ(y, 1);
    x = 0;
    y = 0;
    EXPECT_FALSE(quad.FindNearestCostInSet(x, y, {9}));
}

TEST(FastQuadTopology, VisitCellsFloodsPassableLeaves)
{
    CFastQuadTopology quad;
    quad.SetDefaultCost(kBlockedCost);
    Fill(quad, {"..#..", ".##..", "...#.", "####.", "....."});
    quad.SetCost(0, 4, 0xFFFFFFE0u); // a connector cell is not flooded either
    quad.VisitCells(0, 0, 7);
    // The flood crosses cell sides but not corners: (2,2) is labelled, while the free cell (3,1),
    // which touches it only diagonally, keeps its 0.
    const std::vector<std::string> expect = {"77#..", "7##..", "777#.", "####.", "E...."};
    for (int32 y = 0; y < 5; ++y)
        for (int32 x = 0; x < 5; ++x) {
            const char c = expect[y][x];
            const uint32 want = c == '#' ? kBlockedCost : (c == '7' ? 7u : (c == 'E' ? 0xFFFFFFE0u : 0u));
            EXPECT_EQ(quad.GetCost(x, y), want) << x << "," << y;
        }
    // A label equal to the start's value does nothing; a blocked start neither.
    quad.VisitCells(4, 4, 0);
    EXPECT_EQ(quad.GetCost(3, 0), 0u);
    quad.VisitCells(2, 0, 9);
    EXPECT_EQ(quad.GetCost(2, 0), kBlockedCost);
    // The tree's blocks reach past the grid's edges; the flood never goes
    // round a wall through those cells.
    CFastQuadTopology padded;
    padded.SetDefaultCost(0);
    // The wall in column 2 spans all three rows, so a way round it exists only in the padding
    // below the grid.
    Fill(padded, {"..#..", "..#..", "..#.."});
    padded.VisitCells(0, 0, 4);
    EXPECT_EQ(padded.GetCost(1, 2), 4u);
    EXPECT_EQ(padded.GetCost(3, 0), 0u);
    EXPECT_EQ(padded.GetCost(4, 2), 0u);
    // Large uniform leaves flood across block borders.
    CFastQuadTopology big;
    big.SetDefaultCost(0);
    big.Create(128, 128);
    // The blocked cell splits its surroundings down to single cells, so this flood has to pass
    // between large and small leaves.
    big.SetCost(70, 70, kBlockedCost);
    big.VisitCells(0, 0, 3);
    EXPECT_EQ(big.GetCost(127, 127), 3u);
    EXPECT_EQ(big.GetCost(71, 70), 3u);
    EXPECT_EQ(big.GetCost(70, 70), kBlockedCost);
}

TEST(FastQuadTopology, LabelRegionMarksPockets)
{
    // Two 32 x 32 region blocks side by side (ids 1 and 2) on a 64 x 32 grid.
    const uint32 regions[] = {1, 2};
    CFastQuadTopology quad;
    quad.SetDefaultCost(kBlockedCost);
    quad.Create(64, 32);
    EXPECT_FALSE(quad.LabelRegion(0, 0)) << "no region map yet";
    quad.SetRegionMap(regions, 2);
    // A pocket enclosed in block 1 and an area crossing into block 2.
    for (int32 y = 2; y < 5; ++y)
        for (int32 x = 2; x < 5; ++x)
            quad.SetCost(x, y, 0);
    for (int32 x = 28; x < 36; ++x)
        quad.SetCost(x, 10, 0);
    // The result is true when the area reachable from the start stays inside its own region block;
    // its cells are then marked closed. It is false when the walk reaches another block.
    EXPECT_TRUE(quad.LabelRegion(3, 3));
    EXPECT_EQ(quad.GetCost(2, 2), CFastQuadTopology::kRegionClosed);
    EXPECT_EQ(quad.GetCost(4, 4), CFastQuadTopology::kRegionClosed);
    // The walk ends at the first leaf of block 2: what it collected turns open,
    // the cell still waiting behind it is untouched.
    EXPECT_FALSE(quad.LabelRegion(29, 10));
    EXPECT_EQ(quad.GetCost(28, 10), 0u);
    for (int32 x = 29; x < 32; ++x)
        EXPECT_EQ(quad.GetCost(x, 10), CFastQuadTopology::kRegionOpen) << x;
    EXPECT_EQ(quad.GetCost(32, 10), 0u);
    EXPECT_FALSE(quad.LabelRegion(64, 0)) << "outside";
    // Region id 0: the start's leaf alone is marked open.
    const uint32 noRegion[] = {0, 0};
    quad.SetRegionMap(noRegion, 2);
    quad.SetCost(10, 20, 5);
    EXPECT_FALSE(quad.LabelRegion(10, 20));
    EXPECT_EQ(quad.GetCost(10, 20), CFastQuadTopology::kRegionOpen);
    // The blocked start gives true although its region id is 0, while the free cell above gave
    // false.
    EXPECT_TRUE(quad.LabelRegion(0, 0)) << "a blocked start in region 0";
}
