/*
 * Checks how CPathCellKinds sorts map cells into blocked, free, open-water, river-path and street
 * kinds. A test fills a CTestPathHost with height samples and path bits, hands it to
 * CPathCellKinds by reference, calls one operation and then reads back what the host recorded.
 * World changes made after construction still count, because the kinds are worked out from the
 * host's reads at call time. The last two tests trade hand-picked worlds for pseudo-random ones
 * from fixed seeds and compare with ClassifyCell or with a plain per-cell rule.
 */
#include "Components2/GOP/PathCellKinds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// World units along one tile edge. A tile holds two cells per axis, so a cell is 2048 units wide
// and tile t owns cells 2 * t and 2 * t + 1.
constexpr int64 T = 4096;
using Cell = std::pair<int32, int32>;

// A small world: corner samples per tile, path and river-path cells, and the
// kinds the object manager would receive.
class CTestPathHost : public IPathCellHost
{
public:
    CTestPathHost(int32 w, int32 h, int16 sample) : m_W(w), m_H(h), m_Samples(static_cast<size_t>(w) * h, sample) {}

    void SetSample(int32 x, int32 z, int16 v) { m_Samples[static_cast<size_t>(z) * m_W + x] = v; }
    // All four corners of a tile.
    void SetTileCorners(int32 x, int32 z, int16 a, int16 b, int16 c, int16 d)
    {
        SetSample(x, z, a);
        SetSample(x + 1, z, b);
        SetSample(x, z + 1, c);
        SetSample(x + 1, z + 1, d);
    }

    // A tile needs the samples at x + 1 and z + 1, so a world of m_W by m_H samples has one tile
    // fewer on each axis. The last column, the last row and everything outside give 0, which
    // classifies as water because land needs a sum above 0.
    int64 GetCornerHeightSum(const POINT& t) const override
    {
        if (t.x < 0 || t.x >= m_W - 1 || t.y < 0 || t.y >= m_H - 1)
            return 0;
        return static_cast<int64>(S(t.x, t.y)) + S(t.x + 1, t.y) + S(t.x, t.y + 1) + S(t.x + 1, t.y + 1);
    }
    bool IsPathBlocked(int32 hx, int32 hz) const override { return m_Path.count({hx, hz}) != 0; }
    bool IsRiverPath(int32 hx, int32 hz) const override { return m_River.count({hx, hz}) != 0; }
    // Records street marks and ignores other layers and clearing calls. The loop includes r.right
    // and r.bottom, unlike the tile rectangles given to the rebuild, which stop before them.
    void MarkShapeTiles(CAreaShape& shape, bool value, bool streetLayer) override
    {
        const RECT r = GetShapeTileBounds(shape);
        for (int32 z = r.top; z <= r.bottom; ++z)
            for (int32 x = r.left; x <= r.right; ++x) {
                CAreaShape square;
                square.SetTileSquare(x, z);
                if (value && streetLayer && square.Intersects(shape))
                    m_StreetTiles.insert({x, z});
            }
    }
    // Takes world units, and (2 * x) >> 12 is x divided by 2048 rounded down: x = 5120 gives 10240
    // >> 12 = 2. A cell's corner and its centre therefore land on the same key, so callers may
    // pass either.
    void SetCellKind(int64 x, int64 z, int32 kind) override
    {
        const Cell c {static_cast<int32>((2 * x) >> 12), static_cast<int32>((2 * z) >> 12)};
        m_Kinds[c] = kind;
        m_Log.push_back({c, kind});
    }
    void SetCellKindAtCell(int32 hx, int32 hz, int32 kind) override
    {
        m_Kinds[{hx, hz}] = kind;
        m_Log.push_back({{hx, hz}, kind});
    }
    void RepairObjectsInRect(const RECT& rect) override { m_Repaired.push_back(rect); }

    // Returns -1 for a cell that was never sent, which lets a test tell "untouched" from a real
    // kind.
    int32 Kind(int32 hx, int32 hz) const
    {
        auto it = m_Kinds.find({hx, hz});
        return it == m_Kinds.end() ? -1 : it->second;
    }
    // The kind of all four cells of a tile, or -2 when they differ.
    int32 TileKind(int32 x, int32 z) const
    {
        const int32 k = Kind(2 * x, 2 * z);
        for (int32 j = 0; j < 2; ++j)
            for (int32 i = 0; i < 2; ++i)
                if (Kind(2 * x + i, 2 * z + j) != k)
                    return -2;
        return k;
    }

    std::set<Cell> m_Path;
    std::set<Cell> m_River;
    std::set<Cell> m_StreetTiles;
    // Holds the last kind sent per cell, so later calls overwrite earlier ones. m_Log keeps the
    // repeats and the order, which is what the call counts in the tests rely on.
    std::map<Cell, int32> m_Kinds;
    std::vector<std::pair<Cell, int32>> m_Log;
    std::vector<RECT> m_Repaired;

private:
    // Does no bounds check; GetCornerHeightSum must reject edge tiles first, or x + 1 would run
    // into the next row or past the end.
    int16 S(int32 x, int32 z) const { return m_Samples[static_cast<size_t>(z) * m_W + x]; }

    int32 m_W;
    int32 m_H;
    std::vector<int16> m_Samples;
};

// Lists the corners in order around the box; swapping two of them would make the outline cross
// itself.
CAreaShape Square(int64 x0, int64 z0, int64 x1, int64 z1)
{
    return CAreaShape({CFixedVector2(x0, z0), CFixedVector2(x1, z0), CFixedVector2(x1, z1), CFixedVector2(x0, z1)});
}

CFixedVector2 TileCentre(int32 x, int32 z)
{
    return CFixedVector2(x * T + 2048, z * T + 2048);
}

} // namespace

TEST(PathCellKinds, ClassifyLand)
{
    struct Case {
        const char* what;
        int16 corners[4];
        bool path;
        bool river;
        int32 expected;
    };
    const Case cases[] = {
        {"shore: sum 2500", {625, 625, 625, 625}, false, false, PATHCELL_BLOCKED},
        {"land: sum 2501", {625, 625, 625, 626}, false, false, PATHCELL_FREE},
        {"path blocker", {2000, 2000, 2000, 2000}, true, false, PATHCELL_BLOCKED},
        {"river path", {2000, 2000, 2000, 2000}, false, true, PATHCELL_RIVER_PATH},
        {"path blocker wins over river path", {2000, 2000, 2000, 2000}, true, true, PATHCELL_BLOCKED},
        {"mixed corners above 2500", {-1000, 1200, 1200, 1200}, false, false, PATHCELL_FREE},
    };
    for (const Case& c : cases) {
        // With -5120 around it, the raised tile is the sole land tile: a neighbour sharing two
        // corners of 2000 still sums to 4000 - 10240 = -6240.
        CTestPathHost host(8, 8, -5120);
        host.SetTileCorners(3, 3, c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
        // The path and river bits of a tile are read at its first cell, so tile (3, 3) is
        // controlled by cell (6, 6).
        if (c.path)
            host.m_Path.insert({6, 6});
        if (c.river)
            host.m_River.insert({6, 6});
        CPathCellKinds kinds(host);
        EXPECT_EQ(kinds.ClassifyCell(TileCentre(3, 3)), c.expected) << c.what;
        // Every point of the tile gives the same kind.
        EXPECT_EQ(kinds.ClassifyCell(CFixedVector2(3 * T + 4095, 3 * T)), c.expected) << c.what;
    }
}

TEST(PathCellKinds, ClassifyWater)
{
    CTestPathHost host(10, 10, -5120);
    // Tile (2, 2) sums to 4000, while the tiles that share its samples stay water: -8240 along an
    // edge and -14360 at a corner. Hence the blocked results below come from the neighbour rule
    // and not from the tile's own height.
    host.SetTileCorners(2, 2, 1000, 1000, 1000, 1000);
    CPathCellKinds kinds(host);
    EXPECT_EQ(kinds.ClassifyCell(TileCentre(3, 3)), PATHCELL_BLOCKED); // diagonal neighbour is land
    EXPECT_EQ(kinds.ClassifyCell(TileCentre(2, 3)), PATHCELL_BLOCKED);    // straight neighbour is land
    EXPECT_EQ(kinds.ClassifyCell(TileCentre(2, 4)), PATHCELL_OPEN_WATER); // two tiles away
    EXPECT_EQ(kinds.ClassifyCell(TileCentre(6, 6)), PATHCELL_OPEN_WATER);
    // A path blocker two cells away (the next tile's first cell) closes open water.
    host.m_Path.insert({2 * 6 + 2, 2 * 6});
    EXPECT_EQ(kinds.ClassifyCell(TileCentre(6, 6)), PATHCELL_BLOCKED);
    // ... but one in the tile's second cell does not.
    host.m_Path.clear();
    host.m_Path.insert({2 * 6 + 1, 2 * 6});
    EXPECT_EQ(kinds.ClassifyCell(TileCentre(6, 6)), PATHCELL_OPEN_WATER);

    // The last column has no corner sum: high samples there still count as water.
    host.SetSample(9, 5, 4000);
    host.SetSample(9, 6, 4000);
    EXPECT_EQ(kinds.ClassifyCell(TileCentre(9, 5)), PATHCELL_OPEN_WATER);
    // Outside the map.
    EXPECT_EQ(kinds.ClassifyCell(CFixedVector2(-1, -1)), PATHCELL_OPEN_WATER);
}

TEST(PathCellKinds, UpdateTileCellsSendsFourCentres)
{
    CTestPathHost host(8, 8, 2000);
    CPathCellKinds kinds(host);
    kinds.UpdateTileCells(2, 5);
    // An assertion that ends the test, since the loop below indexes four log entries.
    ASSERT_EQ(host.m_Log.size(), 4u);
    const std::vector<Cell> expected = {{4, 10}, {5, 10}, {4, 11}, {5, 11}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.m_Log[i].first, expected[i]);
        EXPECT_EQ(host.m_Log[i].second, PATHCELL_FREE);
    }
}

TEST(PathCellKinds, RebuildFollowsFootprintsOnLand)
{
    CTestPathHost host(10, 10, 2000);
    CAreaShape footprint = Square(2 * T, 2 * T, 4 * T, 4 * T);
    // Shrinking by 100 leaves 8292 to 16284 on both axes. Cell centres 9216 to 15360 lie inside,
    // which are cells 4 to 7; the centre of cell 8 is at 17408, outside.
    footprint.Grow(-100);
    CAreaShape river = Square(6 * T, 1 * T, 7 * T, 2 * T);
    CPathCellKinds kinds(host);
    const RECT rect {0, 0, 8, 8};
    kinds.RebuildPathCells(rect, {&footprint}, {}, {}, {}, {&river});
    // Every cell sent exactly once when nothing overwrites.
    EXPECT_EQ(host.m_Log.size(), static_cast<size_t>(16 * 16));
    for (int32 hz = 0; hz < 16; ++hz)
        for (int32 hx = 0; hx < 16; ++hx) {
            int32 expected = PATHCELL_FREE;
            if (hx >= 4 && hx < 8 && hz >= 4 && hz < 8)
                expected = PATHCELL_BLOCKED;
            else if (hx >= 12 && hx < 14 && hz >= 2 && hz < 4)
                expected = PATHCELL_RIVER_PATH;
            EXPECT_EQ(host.Kind(hx, hz), expected) << hx << "," << hz;
        }
}

TEST(PathCellKinds, RebuildClosesWaterAroundFootprintBounds)
{
    CTestPathHost host(12, 12, -5120);
    CAreaShape jetty = Square(5 * T, 5 * T, 6 * T, 6 * T);
    // The bounds become 20580 to 24476, both in tile 5, so one tile of margin gives tiles 4 to 6.
    // Unshrunk, the far edge at 24576 would already count as tile 6 and the closed ring would
    // reach tile 7.
    jetty.Grow(-100);
    CPathCellKinds kinds(host);
    kinds.RebuildPathCells(RECT {0, 0, 11, 11}, {&jetty}, {}, {}, {}, {});
    for (int32 z = 0; z < 11; ++z)
        for (int32 x = 0; x < 11; ++x) {
            const bool near = x >= 4 && x <= 6 && z >= 4 && z <= 6;
            EXPECT_EQ(host.TileKind(x, z), near ? PATHCELL_BLOCKED : PATHCELL_OPEN_WATER) << x << "," << z;
        }
}

TEST(PathCellKinds, OpenShapesAndOpenTiles)
{
    // Shore everywhere: blocked land.
    CTestPathHost host(10, 10, 500);
    CAreaShape passage = Square(T, T, 2 * T, 2 * T);       // opens the four cells of tile (1, 1)
    // Cells are probed with 100 units cut from each side. Cell 7 is probed up to 14336 + 1948 =
    // 16284 and this strip starts at 16285; cell 8 is probed from 16484 and the strip ends at
    // 16483. It misses both by one unit.
    CAreaShape between = Square(4 * T - 99, 0, 4 * T + 99, T); // inside the 100 unit margins only
    // Cell (3, 3) is not the first cell of tile (1, 1), so classification does not look at it. The
    // opening step checks the bit of the very cell it would free.
    host.m_Path.insert({3, 3});
    CPathCellKinds kinds(host);
    kinds.RebuildPathCells(RECT {0, 0, 8, 8}, {}, {}, {&passage, &between}, {POINT {6, 6}}, {});
    EXPECT_EQ(host.Kind(2, 2), PATHCELL_FREE);
    EXPECT_EQ(host.Kind(3, 2), PATHCELL_FREE);
    EXPECT_EQ(host.Kind(2, 3), PATHCELL_FREE);
    EXPECT_EQ(host.Kind(3, 3), PATHCELL_BLOCKED); // its path bit keeps it closed
    EXPECT_EQ(host.Kind(1, 2), PATHCELL_BLOCKED);
    EXPECT_EQ(host.Kind(4, 2), PATHCELL_BLOCKED);
    EXPECT_EQ(host.Kind(7, 0), PATHCELL_BLOCKED);
    EXPECT_EQ(host.Kind(8, 0), PATHCELL_BLOCKED);
    EXPECT_EQ(host.TileKind(6, 6), PATHCELL_FREE);
    EXPECT_EQ(host.TileKind(5, 6), PATHCELL_BLOCKED);
}

// A street keeps a cell when it covers more than 819 units of it along each axis. For the half
// tile, (2048 - 819 + 2047) / 2048 = 1, so cell 0 stays; for the strip, (800 - 819 + 2047) / 2048
// = 0, so no row is left.
TEST(PathCellKinds, StreetAreaCells)
{
    struct Case {
        const char* what;
        CAreaShape area;
        std::set<Cell> cells;
    };
    const Case cases[] = {
        {"one tile", Square(0, 0, T, T), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"half a tile", Square(0, 0, 2048, 2048), {{0, 0}}},
        {"a thin strip keeps no cell", Square(0, 0, 4 * T, 800), {}},
        {"two tiles wide", Square(2 * T, T, 4 * T, 2 * T), {{4, 2}, {5, 2}, {6, 2}, {7, 2}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
    };
    for (const Case& c : cases) {
        CTestPathHost host(8, 8, 2000);
        CPathCellKinds kinds(host);
        // The case table is const and MarkStreetAreas takes pointers to non-const shapes, hence
        // the copy.
        CAreaShape area = c.area;
        kinds.MarkStreetAreas({&area});
        std::set<Cell> got;
        for (const auto& [cell, kind] : host.m_Kinds) {
            EXPECT_EQ(kind, PATHCELL_STREET) << c.what;
            got.insert(cell);
        }
        EXPECT_EQ(got, c.cells) << c.what;
        // Tiles are marked from the shape itself without the cell margin, so even the strip that
        // keeps no cell leaves street tiles.
        EXPECT_FALSE(host.m_StreetTiles.empty()) << c.what;
    }
}

TEST(PathCellKinds, RebuildEndsWithStreets)
{
    CTestPathHost host(8, 8, 2000);
    CAreaShape street = Square(T, T, 2 * T, 2 * T);
    CPathCellKinds kinds(host);
    kinds.RebuildPathCells(RECT {0, 0, 4, 4}, {}, {&street}, {}, {}, {});
    EXPECT_EQ(host.TileKind(1, 1), PATHCELL_STREET);
    EXPECT_EQ(host.TileKind(2, 1), PATHCELL_FREE);
    // The 4 by 4 tiles send 64 cells, then the street sends its 4 again. As the later call wins,
    // tile (1, 1) ends as street.
    EXPECT_EQ(host.m_Log.size(), static_cast<size_t>(64 + 4));
    // The tile marks reach further than the cell kinds: the street's far edges at 2 * T bring in
    // column 2 and row 2, although tile (2, 1) keeps its free cells.
    EXPECT_EQ(host.m_StreetTiles, (std::set<Cell> {{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

TEST(PathCellKinds, RefreshRectReclassifiesAndRepairs)
{
    CTestPathHost host(8, 8, 2000);
    host.m_River.insert({2, 0});
    CPathCellKinds kinds(host);
    // The right and bottom edges are exclusive, so this covers tiles 1 and 2 by 0 and 1. Tile 0
    // stays unsent, which the -1 below confirms.
    const RECT rect {1, 0, 3, 2};
    kinds.RefreshRect(rect);
    EXPECT_EQ(host.m_Log.size(), static_cast<size_t>(2 * 2 * 4));
    EXPECT_EQ(host.TileKind(1, 0), PATHCELL_RIVER_PATH);
    EXPECT_EQ(host.TileKind(2, 1), PATHCELL_FREE);
    EXPECT_EQ(host.Kind(0, 0), -1);
    ASSERT_EQ(host.m_Repaired.size(), 1u);
    EXPECT_EQ(host.m_Repaired[0].left, 1);
    EXPECT_EQ(host.m_Repaired[0].bottom, 2);
}

namespace {

// The rebuild classifies a whole rectangle at once: on a mixed world (land,
// shore, water, path and river-path cells, the world's edges) and without
// footprints, every cell it sends is ClassifyCell's kind for that cell.
TEST(PathCellKinds, RebuildWithoutShapesSendsClassifyCellsKinds)
{
    CTestPathHost host(12, 10, 0);
    uint32 x = 99;
    for (int32 z = 0; z < 10; ++z)
        for (int32 i = 0; i < 12; ++i) {
            // A linear congruential step with unsigned wrap-around. Together with the fixed seed
            // it gives the same world on each run, so a failure can be repeated.
            x = x * 1664525u + 1013904223u;
            // Sea, shore and land samples.
            static const int16 kSamples[] = {0, 0, -40, 500, 700, 2000};
            host.SetSample(i, z, kSamples[(x >> 16) % 6]);
            if ((x >> 8) % 7 == 0)
                host.m_Path.insert({2 * i, 2 * z});
            if ((x >> 12) % 9 == 0)
                host.m_River.insert({2 * i, 2 * z});
        }
    CPathCellKinds kinds(host);
    // Reaches one tile past the last column and row that have a corner sum, so the zero-sum edge
    // tiles are compared as well.
    const RECT rect {0, 0, 12, 10};
    kinds.RebuildPathCells(rect, {}, {}, {}, {}, {});
    for (int32 hz = 0; hz < 20; ++hz)
        for (int32 hx = 0; hx < 24; ++hx) {
            const CFixedVector2 centre(static_cast<int64>(hx) * 2048 + 1024, static_cast<int64>(hz) * 2048 + 1024);
            EXPECT_EQ(host.Kind(hx, hz), kinds.ClassifyCell(centre)) << "cell " << hx << ", " << hz;
        }
}

} // namespace

namespace {

// The overlay against its rule applied to every cell of the rectangle: cells
// whose centre a shape contains, and open-water cells of covered tiles, take
// the kind; everything else stays. Shapes lie inside, across and outside the
// rectangle, and the covered tiles are scattered.
TEST(PathCellKinds, OverlayMatchesItsRuleOnEveryCell)
{
    CTestPathHost host(16, 16, 2000);
    CPathCellKinds kinds(host);
    CAreaShape inside = Square(5 * T + 300, 6 * T, 7 * T, 8 * T + 700);
    CAreaShape across = Square(-2 * T, 10 * T, 1 * T + 1500, 11 * T);
    CAreaShape outside = Square(20 * T, 20 * T, 22 * T, 22 * T);
    CAreaShape circle;
    circle.SetCircle(CFixedVector2(9 * T, 3 * T), 3000);
    CAreaShape empty;
    // Starts away from the origin and is not square, so mixing up rectangle indices with world
    // tiles, or width with height, changes the result.
    const RECT rect {2, 1, 12, 13};
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    const std::vector<std::vector<CAreaShape*>> shapeSets = {
        {}, {&inside}, {&across, nullptr, &circle}, {&outside}, {&empty, &inside, &across, &circle}};
    uint32 x = 5;
    for (const std::vector<CAreaShape*>& shapes : shapeSets) {
        for (int32 round = 0; round < 3; ++round) {
            std::vector<uint8> cover(static_cast<size_t>(w) * h, 0);
            std::vector<int32> cells(static_cast<size_t>(4) * w * h);
            for (uint8& tile : cover) {
                x = x * 1664525u + 1013904223u;
                // Round 0 leaves the cover empty and tests the shapes alone; later rounds cover
                // about one tile in nine.
                tile = round > 0 && (x >> 20) % 9 == 0 ? 1 : 0;
            }
            for (int32& cell : cells) {
                x = x * 1664525u + 1013904223u;
                static const int32 kKinds[] = {PATHCELL_FREE, PATHCELL_BLOCKED, PATHCELL_OPEN_WATER, PATHCELL_STREET,
                                               PATHCELL_RIVER_PATH};
                cell = kKinds[(x >> 16) % 5];
            }
            std::vector<int32> expected = cells;
            for (int32 j = 0; j < 2 * h; ++j)
                for (int32 i = 0; i < 2 * w; ++i) {
                    // Index i counts from the rectangle's left edge: i = 0 with left = 2 is world
                    // cell 4, centred at 4 * 2048 + 1024 = 9216.
                    const CFixedVector2 centre((int64(2 * rect.left) + i) * 2048 + 1024,
                                               (int64(2 * rect.top) + j) * 2048 + 1024);
                    int32& k = expected[static_cast<size_t>(j) * 2 * w + i];
                    bool contained = false;
                    for (CAreaShape* shape : shapes)
                        contained = contained || (shape && shape->ContainsPoint(centre));
                    if ((k & PATHCELL_BLOCKED) == 0 && contained)
                        k = PATHCELL_BLOCKED;
                    // Halving the cell indices finds the tile: j = 5, i = 7 with w = 10 gives 2 *
                    // 10 + 3 = 23.
                    if (cover[static_cast<size_t>(j / 2) * w + i / 2] && (k & PATHCELL_OPEN_WATER) != 0)
                        k = PATHCELL_BLOCKED;
                }
            // Changes cells in place, so the expected values had to be copied from them
            // beforehand.
            kinds.OverlayShapes(rect, shapes, PATHCELL_BLOCKED, cover, cells);
            EXPECT_EQ(cells, expected) << "shapes " << shapes.size() << " round " << round;
        }
    }
}

} // namespace
