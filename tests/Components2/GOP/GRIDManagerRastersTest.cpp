/*
 * Checks how CGRIDManager stores heights, blocker layers and discovery for a map of tiles, and how
 * it moves them through an archive. A test calls Init to size the rasters, fills them through
 * setters or directly through the public layer grids, then reads them back through the query
 * methods. Two scales meet here: a stored height sample counts 1024 to the unit, while positions
 * and returned heights count 4096. Outside the map the queries have fixed answers: height 0, not
 * blocked, but discovered. The archive tests hand the bytes from Write to Read, and both wrap
 * their body in the same Root element.
 */
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Edge length of a tile in 20.12 fixed point, so position >> 12 is the tile index and the low 12
// bits are the fraction inside it. The same number is height 1.0 in the values returned by
// GetHeightAt.
constexpr int64 kTile = 4096;

// Rectangles are half-open, so x + 1 and z + 1 select exactly one tile and SetHeights reads a
// single float from the pointer.
void SetSample(CGRIDManager& grid, int32 x, int32 z, float units)
{
    grid.SetHeights(RECT {x, z, x + 1, z + 1}, &units);
}

// Takes raw fixed-point coordinates, not tile indices. They are 64 bits wide so that tests can
// pass positions whose tile index no longer fits in 32 bits.
CFixedVector3 At(int64 x, int64 z)
{
    return CFixedVector3(x, 0, z);
}

// Runs body inside a Root element and returns the bytes written. It checks with EXPECT because the
// ASSERT macros of gtest can only be used in functions returning void.
std::string Write(bool binary, const std::function<void(CInOut&)>& body)
{
    // The file is declared outside the inner scope because it must outlive the archive. The
    // archive is destroyed at the closing brace, before the text is taken, so anything it still
    // does on destruction is included.
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("Root");
        body(archive);
        archive.EndElement("Root");
    }
    return file.Text();
}

// Counterpart of Write: binary must match the value used for writing. A failing ASSERT leaves only
// this helper, so body is then skipped while the calling test carries on.
void Read(const std::string& bytes, bool binary, const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, binary));
    ASSERT_TRUE(archive.BeginElement("Root"));
    body(archive);
    archive.EndElement("Root");
}

// Lists the corners in order around the outline; swapping two neighbours would make the edges
// cross.
CAreaShape Rectangle(int64 x0, int64 z0, int64 x1, int64 z1)
{
    return CAreaShape({CFixedVector2(x0, z0), CFixedVector2(x1, z0), CFixedVector2(x1, z1), CFixedVector2(x0, z1)});
}

} // namespace

TEST(GRIDManagerRastersTest, InitSizesEveryRasterAndStartsUnderWater)
{
    // The sizes cover a map of whole 8-tile blocks, one with partial blocks on both axes, and one
    // smaller than a block. For 13 x 10 the count width is (13 + 7) / 8 = 2 and the coarse height
    // (10 + 3) / 4 = 3.
    for (const POINT size : {POINT {16, 8}, POINT {13, 10}, POINT {5, 3}}) {
        CGRIDManager grid;
        ASSERT_TRUE(grid.Init(size.x, size.y));
        EXPECT_EQ(grid.GetWidth(), size.x);
        EXPECT_EQ(grid.GetHeight(), size.y);
        // Path layers hold two cells per tile along each axis, whereas the layers in the loop
        // below hold one.
        EXPECT_EQ(grid.m_PathBlockerLayer.GetXSize(), 2 * size.x);
        EXPECT_EQ(grid.m_PathBlockerLayer.GetYSize(), 2 * size.y);
        EXPECT_EQ(grid.m_RiverPathBlockerLayer.GetXSize(), 2 * size.x);
        for (const CBitGrid* layer : {&grid.m_PlainBlockerLayer, &grid.m_BuildingBlockerLayer,
                                      &grid.m_StreetBlockerLayer, &grid.m_IslandBlockerLayer,
                                      &grid.m_RiverBlockerLayer, &grid.m_ObjectBlockerLayer}) {
            EXPECT_EQ(layer->GetXSize(), size.x);
            EXPECT_EQ(layer->GetYSize(), size.y);
        }
        // A fresh map lies at -5.0: -5 * 1024 = -5120 as a sample, and -5 * 4096 when read as a
        // height.
        for (int32 z = 0; z < size.y; ++z)
            for (int32 x = 0; x < size.x; ++x)
                ASSERT_EQ(grid.GetHeightSample(x, z), -5120) << x << "," << z;
        EXPECT_EQ(grid.GetHeightAtTile(POINT {size.x - 1, size.y - 1}, false), -5 * kTile);
        // The discovery tables cover the partial last block.
        EXPECT_EQ(grid.GetDiscoveryMap().GetCountWidth(), (size.x + 7) / 8);
        EXPECT_EQ(grid.GetDiscoveryMap().GetCoarseHeight(), (size.y + 3) / 4);
    }
    CGRIDManager grid;
    // A negative size is refused and leaves the manager as empty as a new one.
    EXPECT_FALSE(grid.Init(-1, 4));
    EXPECT_EQ(grid.GetWidth(), 0);
}

TEST(GRIDManagerRastersTest, InitAgainClearsLayersAndHeights)
{
    CGRIDManager grid;
    grid.Init(8, 8);
    SetSample(grid, 2, 2, 3.0f);
    grid.m_IslandBlockerLayer.SetBit(1, 1, true);
    grid.m_PathBlockerLayer.SetBit(5, 5, true);
    // The size is unchanged on purpose: Init has to clear the old contents even when no raster
    // needs another size.
    grid.Init(8, 8);
    EXPECT_EQ(grid.GetHeightSample(2, 2), -5120);
    EXPECT_FALSE(grid.IsIslandBlocked(1, 1));
    EXPECT_FALSE(grid.IsPathBlocked(5, 5));
}

TEST(GRIDManagerRastersTest, HeightAtEachBoundary)
{
    // Tiles not written below keep -5.0, so an expected 0 cannot be mistaken for an untouched
    // sample: it comes either from clamping or from lying outside the map.
    CGRIDManager grid;
    grid.Init(4, 3);
    const float row[] = {1.0f, -2.0f, 0.5f, 3.0f};
    grid.SetHeights(RECT {0, 0, 4, 1}, row);
    SetSample(grid, 3, 2, 2.0f);
    struct SCase {
        int64 x, z;
        bool clamp;
        int64 expected;
    };
    // The far cases need 64-bit tile indices. 2^44 >> 12 is 2^32, which becomes 0 when cut to 32
    // bits; tile 0 holds 1.0, so a wrapped index would return 4096 instead of 0.
    const SCase cases[] = {
        {0, 0, false, kTile},                   // first tile
        {kTile + 1, 0, false, -2 * kTile},      // inside tile 1
        {kTile, 0, true, 0},                    // clamped negative
        {3 * kTile + 4095, 0, false, 3 * kTile}, // last column
        {3 * kTile, 2 * kTile, false, 2 * kTile}, // last corner
        {-1, 0, false, 0},                      // x = -1 is tile -1: outside
        {0, -4096, false, 0},                   // negative row
        {4 * kTile, 0, false, 0},               // one past the last column
        {0, 3 * kTile, false, 0},               // one past the last row
        {int64 {1} << 44, 0, false, 0},         // tile 2^32: must not wrap onto tile 0
        {0, -(int64 {1} << 44), false, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(grid.GetHeightAt(At(c.x, c.z), c.clamp, false), c.expected) << c.x << "," << c.z;
}

// A height is blended from the tile under the point and its next neighbours in x and z, each
// weighted by the fraction. Samples outside the map take part as 0 instead of ending the query, so
// heights fade out across the border. With fractions 1000 and 3000 the truncated weights are 828,
// 2267, 267 and 732; they add up to 4094 instead of 4096, so a flat 2.0 reads 8188.
TEST(GRIDManagerRastersTest, InterpolationBlendsWithZeroOutsideTheMap)
{
    CGRIDManager grid;
    grid.Init(4, 4);
    std::vector<float> flat(16, 2.0f);
    grid.SetHeights(RECT {0, 0, 4, 4}, flat.data());
    // Inside: a flat 2.0 (fractions whose weights have no rounding loss).
    EXPECT_EQ(grid.GetHeightAt(At(kTile + 1024, kTile + 2048), false, true), 2 * kTile);
    // The weights are truncated one by one, so other fractions lose a little.
    EXPECT_EQ(grid.GetHeightAt(At(kTile + 1000, kTile + 3000), false, true), 8188);
    // Half way into the last column: half of the sample, half of 0.
    EXPECT_EQ(grid.GetHeightAt(At(3 * kTile + 2048, kTile), false, true), kTile);
    // The last corner tile, a quarter in on both axes: only h00 is inside.
    const int64 w = (3072 * 3072 >> 12);
    // The weight is 3072 * 3072 >> 12 = 2304, so the result is 2304 * 8192 >> 12 = 4608, or 1.125.
    EXPECT_EQ(grid.GetHeightAt(At(3 * kTile + 1024, 3 * kTile + 1024), false, true), (w * 2 * kTile) >> 12);
    // x = -2048 lies on tile -1 with fraction 2048: half of 0, half of tile 0.
    EXPECT_EQ(grid.GetHeightAt(At(-2048, kTile), false, true), kTile);
    // Further out than one tile: nothing inside.
    EXPECT_EQ(grid.GetHeightAt(At(-kTile - 1, kTile), false, true), 0);
}

// Fixes the order of rounding: two fractions are multiplied and shifted, then the weight is
// multiplied by the height and shifted again. Rounding once at the end would give other values.
TEST(GRIDManagerRastersTest, InterpolationUsesWholeFixedPointProducts)
{
    CGRIDManager grid;
    grid.Init(3, 3);
    const float heights[] = {1.0f, 3.0f, 0.0f, -1.0f, 31.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    grid.SetHeights(RECT {0, 0, 3, 3}, heights);
    const int64 fx = 1000, fz = 3001;
    // Heights are passed row by row, so h10 is the neighbour in x (index 1) and h01 the neighbour
    // in z (index 3).
    const int64 h00 = kTile, h10 = 3 * kTile, h01 = -kTile, h11 = 31 * kTile;
    const int64 expected = ((((4096 - fx) * (4096 - fz) >> 12) * h00) >> 12) + ((((4096 - fx) * fz >> 12) * h01) >> 12) +
                           (((fx * (4096 - fz) >> 12) * h10) >> 12) + (((fx * fz >> 12) * h11) >> 12);
    // The weights are 827, 2268, 267 and 732, giving 827 - 2268 + 801 + 22692 = 22052.
    EXPECT_EQ(grid.GetHeightAt(At(fx, fz), false, true), expected);
    // Clamping happens per sample before blending.
    const int64 clamped = ((((4096 - fx) * (4096 - fz) >> 12) * h00) >> 12) + (((fx * (4096 - fz) >> 12) * h10) >> 12) +
                          (((fx * fz >> 12) * h11) >> 12);
    // Only h01 is negative, and its term drops out: 827 + 801 + 22692 = 24320. Clamping the
    // finished blend would change nothing, because 22052 is already positive.
    EXPECT_EQ(grid.GetHeightAt(At(fx, fz), true, true), clamped);
}

// The float query also blends with 0 past the last row and column, but a point that itself lies
// outside gives 0 at once. This differs from GetHeightAt, which still blends tile 0 into a point
// slightly left of the map.
TEST(GRIDManagerRastersTest, FloatHeightsInterpolateAndTreatOutsideAsZero)
{
    CGRIDManager grid;
    grid.Init(3, 3);
    std::vector<float> flat(9, 2.0f);
    grid.SetHeights(RECT {0, 0, 3, 3}, flat.data());
    SetSample(grid, 1, 0, 4.0f);
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(2048, 0), 3.0f);
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(kTile + 2048, kTile + 2048), 2.0f);
    // The last column blends with 0 beyond the map.
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(2 * kTile + 2048, kTile), 1.0f);
    // Only one of the four samples is inside, with weight 0.5 * 0.5, so 2.0 becomes 0.5.
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(2 * kTile + 2048, 2 * kTile + 2048), 0.5f);
    // Outside the map.
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(-1, 0), 0.0f);
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(3 * kTile, 0), 0.0f);
    EXPECT_FLOAT_EQ(grid.GetHeightAtFloat(int64 {1} << 44, 0), 0.0f);
}

TEST(GRIDManagerRastersTest, SetHeightsClampsValuesAndBothAxes)
{
    CGRIDManager grid;
    grid.Init(4, 4);
    const float values[] = {40.0f, -0.5f, -40.0f, 31.0f, 0.99951171875f, -31.0f};
    // The rectangle is two tiles wider than the map, so the last two values are dropped. Stored
    // heights are limited to 31.0 either way, which is 31 * 1024 = 31744 and fits a signed 16-bit
    // sample.
    grid.SetHeights(RECT {0, 0, 6, 1}, values);
    EXPECT_EQ(grid.GetHeightSample(0, 0), 31744);
    EXPECT_EQ(grid.GetHeightSample(1, 0), -512);
    EXPECT_EQ(grid.GetHeightSample(2, 0), -31744);
    EXPECT_EQ(grid.GetHeightSample(3, 0), 31744);

    // A rectangle over the left and bottom edges: tiles outside are skipped
    // and the inside ones still take their own value.
    std::vector<float> block(9);
    for (int32 i = 0; i < 9; ++i)
        block[i] = static_cast<float>(i);
    // The source is read with the width of the full rectangle, not of its clipped part. Tile (0,
    // 3) lies in source row 1, column 1, so it takes value 1 * 3 + 1 = 4.
    grid.SetHeights(RECT {-1, 2, 2, 5}, block.data());
    EXPECT_EQ(grid.GetHeightSample(0, 2), 1 * 1024);
    EXPECT_EQ(grid.GetHeightSample(1, 2), 2 * 1024);
    EXPECT_EQ(grid.GetHeightSample(0, 3), 4 * 1024);
    EXPECT_EQ(grid.GetHeightSample(1, 3), 5 * 1024);
    // A rectangle past the right edge writes nothing beyond the row.
    std::vector<float> wide(3, 7.0f);
    grid.SetHeights(RECT {3, 1, 6, 2}, wide.data());
    EXPECT_EQ(grid.GetHeightSample(3, 1), 7 * 1024);
    // In a raster stored row by row, column 4 of row 1 would be this tile. It must still hold the
    // 1.0 from the block above.
    EXPECT_EQ(grid.GetHeightSample(0, 2), 1 * 1024);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Not a number cannot be clamped by comparison, so it needs its own result. The tile was still
    // at -5120, so reading 0 shows that the value was stored as zero and not skipped.
    grid.SetHeights(RECT {2, 2, 3, 3}, &nan);
    EXPECT_EQ(grid.GetHeightSample(2, 2), 0);
}

// The sum covers the samples of a tile and its neighbours at x + 1, z + 1 and both. Tiles in the
// last row or column lack some of these, so they give 0 just like tiles outside. For (0, 0) the
// sum is 1024 + 2048 + 512 + 256 = 3840, in sample units.
TEST(GRIDManagerRastersTest, CornerHeightSumsStopBeforeTheLastRowAndColumn)
{
    CGRIDManager grid;
    grid.Init(3, 3);
    const float heights[] = {1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 4.0f, 1.0f, 1.0f, 1.0f};
    grid.SetHeights(RECT {0, 0, 3, 3}, heights);
    EXPECT_EQ(grid.GetCornerHeightSum(POINT {0, 0}), 1024 + 2048 + 512 + 256);
    EXPECT_EQ(grid.GetCornerHeightSum(POINT {1, 1}), 256 + 4096 + 1024 + 1024);
    for (const POINT tile : {POINT {2, 0}, POINT {0, 2}, POINT {-1, 0}, POINT {0, -1}, POINT {3, 3}})
        EXPECT_EQ(grid.GetCornerHeightSum(tile), 0) << tile.x << "," << tile.y;
}

// A set bit in the plain layer means not plain. UpdatePlainLayer compares the corner heights of
// each tile in 20.12 units and sets the bit when they differ by more than 409.
TEST(GRIDManagerRastersTest, PlainLayerMarksSlopesAbove409)
{
    CGRIDManager grid;
    grid.Init(4, 2);
    std::vector<float> flat(8, 1.0f);
    grid.SetHeights(RECT {0, 0, 4, 2}, flat.data());
    // Samples step by 4 in 20.12: a corner 102/1024 higher differs by 408, 103/1024 by 412.
    SetSample(grid, 1, 0, 1.0f + 102.0f / 1024.0f);
    // This sample is a corner of tile (2, 0) but not of tile (1, 0), so only the former goes over
    // the limit.
    SetSample(grid, 3, 1, 1.0f + 103.0f / 1024.0f);
    // Set beforehand so that a tile left alone can be told from one that was recomputed and
    // cleared.
    grid.m_PlainBlockerLayer.SetBit(3, 0, true);
    grid.UpdatePlainLayer(RECT {0, 0, 4, 2});
    EXPECT_TRUE(grid.IsPlain(POINT {0, 0}));
    EXPECT_TRUE(grid.IsPlain(POINT {1, 0}));
    EXPECT_FALSE(grid.IsPlain(POINT {2, 0}));
    // The last column and row are never changed.
    EXPECT_FALSE(grid.IsPlain(POINT {3, 0}));
    EXPECT_TRUE(grid.IsPlain(POINT {3, 1}));
    // Outside the layer: plain.
    EXPECT_TRUE(grid.IsPlain(POINT {-1, 0}));
}

// Island and building bits block under all the flags tried here. The plain and river layers count
// only when their check flag is set, and the street layer only while streets are not ignored. The
// object layer does not block at all in this query.
TEST(GRIDManagerRastersTest, TileBlockedTestsLayersInOrder)
{
    struct SCase {
        const char* layer;
        bool checkPlain, checkRiver, ignoreStreets, expected;
    };
    const SCase cases[] = {
        {"", true, true, false, false},          {"plain", true, false, false, true},
        {"plain", false, true, false, false},    {"island", false, false, true, true},
        {"river", false, true, false, true},     {"river", true, false, false, false},
        {"street", false, false, false, true},   {"street", true, true, true, false},
        {"building", false, false, true, true},  {"object", true, true, false, false},
    };
    for (const SCase& c : cases) {
        CGRIDManager grid;
        grid.Init(4, 4);
        const std::string layer = c.layer;
        CBitGrid* bits = layer == "plain"      ? &grid.m_PlainBlockerLayer
                         : layer == "island"   ? &grid.m_IslandBlockerLayer
                         : layer == "river"    ? &grid.m_RiverBlockerLayer
                         : layer == "street"   ? &grid.m_StreetBlockerLayer
                         : layer == "building" ? &grid.m_BuildingBlockerLayer
                         : layer == "object"   ? &grid.m_ObjectBlockerLayer
                                               : nullptr;
        // The empty name selects no layer, which tests a tile with all layers clear.
        if (bits)
            bits->SetBit(2, 1, true);
        EXPECT_EQ(grid.IsTileBlocked(POINT {2, 1}, c.checkPlain, c.checkRiver, c.ignoreStreets), c.expected)
            << c.layer << " " << c.checkPlain << c.checkRiver << c.ignoreStreets;
        // The neighbouring tile stays free, so a bit must not leak sideways, even with the
        // strictest flags.
        EXPECT_FALSE(grid.IsTileBlocked(POINT {1, 1}, true, true, false));
    }
}

// Path cells are half a tile wide, so their index is position >> 11, while the object layer uses
// position >> 12. For example 3 * 2048 + 2047 = 8191 is the last position of path cell 3.
TEST(GRIDManagerRastersTest, PointQueriesUseArithmeticShifts)
{
    CGRIDManager grid;
    grid.Init(4, 4);
    grid.m_PathBlockerLayer.SetBit(3, 0, true);
    grid.m_RiverPathBlockerLayer.SetBit(0, 5, true);
    grid.m_ObjectBlockerLayer.SetBit(1, 2, true);
    EXPECT_TRUE(grid.IsPathBlockedAt(At(3 * 2048 + 2047, 0)));
    EXPECT_FALSE(grid.IsPathBlockedAt(At(4 * 2048, 0)));
    EXPECT_TRUE(grid.IsRiverPathAt(At(1, 5 * 2048)));
    EXPECT_TRUE(grid.IsObjectLayerSetAt(At(kTile + 5, 2 * kTile + 4095)));
    EXPECT_FALSE(grid.IsObjectLayerSetAt(At(kTile - 1, 2 * kTile)));
    // Negative positions fall on negative cells: outside, never wrapped to 0.
    grid.m_PathBlockerLayer.SetBit(0, 0, true);
    grid.m_ObjectBlockerLayer.SetBit(0, 0, true);
    // Dividing -1 towards zero would give cell 0, whose bit is now set; the arithmetic shift gives
    // -1, which is outside and reads as clear.
    EXPECT_FALSE(grid.IsPathBlockedAt(At(-1, 0)));
    EXPECT_FALSE(grid.IsObjectLayerSetAt(At(0, -1)));
    // Far positions do not wrap onto the map.
    EXPECT_FALSE(grid.IsPathBlockedAt(At(int64 {1} << 43, 0)));
    // 2^44 >> 12 is 2^32, and so is 2^43 >> 11 for the path layer above. Cut to 32 bits, both
    // would hit the set bit at (0, 0).
    EXPECT_FALSE(grid.IsObjectLayerSetAt(At(int64 {1} << 44, 0)));
}

TEST(GRIDManagerRastersTest, RectangleWritersCoverHalfOpenRectangles)
{
    CGRIDManager grid;
    grid.Init(6, 5);
    grid.SetObjectLayerRect(RECT {1, 1, 3, 4}, true);
    // Reaches over the top and right edges; after clipping, only tiles (4, 0) and (5, 0) remain. A
    // single call writes both the building and the street layer.
    grid.SetBuildingAndStreetLayers(RECT {4, -2, 9, 1}, true);
    for (int32 z = 0; z < 5; ++z) {
        for (int32 x = 0; x < 6; ++x) {
            EXPECT_EQ(grid.IsObjectLayerSet(POINT {x, z}), x >= 1 && x < 3 && z >= 1 && z < 4) << x << "," << z;
            const bool edge = x >= 4 && z < 1;
            EXPECT_EQ(grid.IsBuildingTile(POINT {x, z}), edge) << x << "," << z;
            EXPECT_EQ(grid.IsStreetTile(POINT {x, z}), edge) << x << "," << z;
        }
    }
    grid.SetObjectLayerRect(RECT {0, 0, 6, 5}, false);
    EXPECT_FALSE(grid.IsObjectLayerSet(POINT {1, 1}));
}

// MarkShapeTiles takes a tile as soon as the shape overlaps its square. The second argument sets
// or clears the bits, and the third chooses the street layer over the building layer.
TEST(GRIDManagerRastersTest, ShapeTilesFollowTheUnitSquares)
{
    CGRIDManager grid;
    grid.Init(8, 8);
    // A footprint grown inward by 100 covers tiles 1 and 2 on both axes.
    CAreaShape footprint = Rectangle(kTile + 100, kTile + 100, 3 * kTile - 100, 3 * kTile - 100);
    // The inset keeps the far edge off the next tile: 3 * 4096 - 100 = 12188, and 12188 >> 12 is
    // 2.
    grid.MarkShapeTiles(footprint, true, false);
    // A triangle over tile (5, 5) whose bounds also reach (6, 5), (5, 6), (6, 6).
    CAreaShape triangle({CFixedVector2(5 * kTile, 5 * kTile), CFixedVector2(6 * kTile + 500, 5 * kTile),
                         CFixedVector2(5 * kTile, 6 * kTile + 500)});
    grid.MarkShapeTiles(triangle, true, true);
    for (int32 z = 0; z < 8; ++z) {
        for (int32 x = 0; x < 8; ++x) {
            EXPECT_EQ(grid.IsBuildingTile(POINT {x, z}), x >= 1 && x <= 2 && z >= 1 && z <= 2) << x << "," << z;
            // Along the slanted edge x + z is 11 * 4096 + 500. The nearest corner of tile (6, 6)
            // has x + z = 12 * 4096, so that tile is only in the bounds, while (6, 5) and (5, 6)
            // are cut by 500 units.
            const bool street = (x == 5 && z == 5) || (x == 6 && z == 5) || (x == 5 && z == 6);
            EXPECT_EQ(grid.IsStreetTile(POINT {x, z}), street) << x << "," << z;
        }
    }
    grid.MarkShapeTiles(footprint, false, false);
    EXPECT_FALSE(grid.IsBuildingTile(POINT {1, 1}));
    // A shape reaching over the map's edge marks only tiles inside it.
    CAreaShape over = Rectangle(-kTile, 7 * kTile + 10, kTile - 10, 9 * kTile);
    // The bounds start at tile -1 and end below the last row, so the loop over tiles has to be
    // clipped to the layer.
    grid.MarkShapeTiles(over, true, false);
    EXPECT_TRUE(grid.IsBuildingTile(POINT {0, 7}));
}

// Unlike MarkShapeTiles, this rule takes a tile only if its centre is in the shape, and the range
// of tiles ends before max >> 12.
TEST(GRIDManagerRastersTest, IslandBlockerShapesTakeTilesByTheirCentres)
{
    CGRIDManager grid;
    grid.Init(8, 8);
    // Bounds from tile 1 to tile 4: the tiles 1, 2, 3 qualify on both axes;
    // of those the centre must lie inside.
    CAreaShape shape({CFixedVector2(kTile, kTile), CFixedVector2(4 * kTile + 100, kTile),
                      CFixedVector2(kTile, 4 * kTile + 100)});
    grid.MarkIslandBlockerShape(shape, true);
    for (int32 z = 0; z < 8; ++z) {
        for (int32 x = 0; x < 8; ++x) {
            const bool inRange = x >= 1 && x < 4 && z >= 1 && z < 4;
            const bool expected = inRange && shape.ContainsPoint(CFixedVector2(x * kTile + 2048, z * kTile + 2048));
            EXPECT_EQ(grid.IsIslandBlockedTile(POINT {x, z}), expected) << x << "," << z;
        }
    }
    // The loop takes its expectation from ContainsPoint itself, so these two fixed tiles make sure
    // that the answers are not all the same.
    EXPECT_TRUE(grid.IsIslandBlocked(1, 1));
    EXPECT_FALSE(grid.IsIslandBlocked(3, 3));
    // The tile at max >> 12 is never taken, even with its centre inside.
    CAreaShape square = Rectangle(6 * kTile, 6 * kTile, 7 * kTile + 3000, 7 * kTile + 3000);
    // The far edge is at 7 * 4096 + 3000, past the centre of tile 7 at 7 * 4096 + 2048, yet 7 is
    // the excluded end of the range.
    grid.MarkIslandBlockerShape(square, true);
    EXPECT_TRUE(grid.IsIslandBlocked(6, 6));
    EXPECT_FALSE(grid.IsIslandBlocked(7, 7));
}

TEST(GRIDManagerRastersTest, ShrinkKeepsTheOriginCorner)
{
    CGRIDManager grid;
    grid.Init(13, 10);
    // Gives each tile its own value, x * 1024 + z * 64. The z part reaches at most 576, so it
    // never runs into the next column's value and a misplaced row shows up.
    for (int32 z = 0; z < 10; ++z)
        for (int32 x = 0; x < 13; ++x)
            SetSample(grid, x, z, static_cast<float>(x) + static_cast<float>(z) / 16.0f);
    grid.RevealTiles(1, {POINT {2, 3}, POINT {12, 9}});

    // Shrink acts only if both sides get smaller. These calls keep the width, keep the height, and
    // ask for a larger width, so all three must leave the map alone.
    grid.Shrink(13, 5);
    grid.Shrink(6, 10);
    grid.Shrink(14, 4);
    EXPECT_EQ(grid.GetWidth(), 13);
    EXPECT_EQ(grid.GetHeight(), 10);

    grid.Shrink(7, 6);
    EXPECT_EQ(grid.GetWidth(), 7);
    EXPECT_EQ(grid.GetHeight(), 6);
    // The row length changes from 13 to 7, so rows after the first must be moved; cutting off the
    // end of the buffer would mix them up.
    for (int32 z = 0; z < 6; ++z)
        for (int32 x = 0; x < 7; ++x)
            ASSERT_EQ(grid.GetHeightSample(x, z), static_cast<int16>(x * 1024 + z * 64)) << x << "," << z;
    EXPECT_EQ(grid.GetHeightAtTile(POINT {7, 0}, false), 0);
    EXPECT_TRUE(grid.IsDiscovered(1, 2, 3) && !grid.IsDiscovered(1, 3, 3));
    // The revealed tile (12, 9) is cut away, and the count of the remaining block still holds just
    // (2, 3).
    EXPECT_EQ(grid.GetDiscoveryMap().GetCount(1, 0, 0), 1);
    // The layers keep their size.
    EXPECT_EQ(grid.m_PathBlockerLayer.GetXSize(), 26);
    EXPECT_EQ(grid.m_PlainBlockerLayer.GetXSize(), 13);
}

TEST(GRIDManagerRastersTest, MemorySizeCountsRastersOnce)
{
    CGRIDManager grid;
    grid.Init(16, 8);
    const int32 layerWords = [&] {
        int32 bytes = 0;
        for (const CBitGrid* layer : {&grid.m_PathBlockerLayer, &grid.m_PlainBlockerLayer, &grid.m_BuildingBlockerLayer,
                                      &grid.m_StreetBlockerLayer, &grid.m_IslandBlockerLayer, &grid.m_RiverBlockerLayer,
                                      &grid.m_RiverPathBlockerLayer})
            bytes += layer->GetMemorySize() - static_cast<int32>(sizeof(CBitGrid));
        return bytes;
    }();
    // Apart from the layers this counts three bytes per tile, 4 x 2 coarse cells, and eight slots
    // for each of the 2 x 1 count blocks: 384 + 8 + 16 bytes.
    const int32 expected = static_cast<int32>(sizeof(CGRIDManager)) + layerWords + 3 * 16 * 8 + 4 * 2 + 8 * 2 * 1;
    EXPECT_EQ(grid.GetMemorySize(), expected);
}

TEST(GRIDManagerRastersTest, SavegameRoundTripRestoresTheStoredRasters)
{
    for (bool binary : {false, true}) {
        CGRIDManager written;
        written.Init(13, 10);
        // The heights stay between -11.5 and 10.5 in steps of one, so they are neither clamped nor
        // rounded and must come back exactly.
        for (int32 z = 0; z < 10; ++z)
            for (int32 x = 0; x < 13; ++x)
                SetSample(written, x, z, static_cast<float>((x * 7 + z * 3) % 23) - 11.5f);
        std::vector<POINT> revealed;
        written.RevealCircle(3, POINT {12, 9}, 3, revealed);
        written.RevealAll(7);
        // The last cell of the 26 x 20 path grid; the bits below also sit mostly at edges, where a
        // wrong row length or a lost last word would show.
        written.m_PathBlockerLayer.SetBit(25, 19, true);
        written.m_PlainBlockerLayer.SetBit(0, 9, true);
        written.m_IslandBlockerLayer.SetBit(12, 0, true);
        written.m_RiverBlockerLayer.SetBit(4, 4, true);
        written.m_RiverPathBlockerLayer.SetBit(8, 9, true);
        written.m_BuildingBlockerLayer.SetBit(1, 1, true);
        written.m_StreetBlockerLayer.SetBit(1, 2, true);
        written.m_ObjectBlockerLayer.SetBit(1, 3, true);
        const std::string bytes =
            Write(binary, [&](CInOut& ar) { EXPECT_TRUE(written.Serialize("m_GRIDManager", ar, nullptr, true)); });

        CGRIDManager read;
        read.Init(13, 10);
        // Set only in the reading manager: loading must leave this layer as it is, neither
        // restoring nor clearing it.
        read.m_BuildingBlockerLayer.SetBit(5, 5, true);
        Read(bytes, binary, [&](CInOut& ar) { EXPECT_TRUE(read.Serialize("m_GRIDManager", ar, nullptr, true)); });
        for (int32 z = 0; z < 10; ++z) {
            for (int32 x = 0; x < 13; ++x) {
                ASSERT_EQ(read.GetHeightSample(x, z), written.GetHeightSample(x, z)) << x << "," << z;
                // Slots other than 3 and 7 were never revealed, so this also catches bits that
                // move to another player.
                for (int32 p = 0; p < 8; ++p)
                    ASSERT_EQ(read.IsDiscovered(p, x, z), written.IsDiscovered(p, x, z));
            }
        }
        EXPECT_TRUE(read.IsPathBlocked(25, 19));
        EXPECT_FALSE(read.IsPlain(POINT {0, 9}));
        EXPECT_TRUE(read.IsIslandBlocked(12, 0));
        EXPECT_TRUE(read.IsRiverTile(POINT {4, 4}));
        EXPECT_TRUE(read.IsRiverPath(8, 9));
        // Counts rebuilt; the coarse map rebuilt from the tiles.
        EXPECT_EQ(read.GetDiscoveryMap().GetCount(3, 1, 1), written.GetDiscoveryMap().GetCount(3, 1, 1));
        EXPECT_TRUE(read.IsDiscoveredCoarse(3, 12, 9));
        // Building, street and object layers are never stored.
        EXPECT_FALSE(read.IsBuildingTile(POINT {1, 1}));
        EXPECT_TRUE(read.IsBuildingTile(POINT {5, 5}));
        EXPECT_FALSE(read.IsStreetTile(POINT {1, 2}));
        EXPECT_FALSE(read.IsObjectLayerSet(POINT {1, 3}));
    }
}

// A missing section and a section of another map size both count as success for Serialize; the
// stored data is passed over and the current rasters stay.
TEST(GRIDManagerRastersTest, ReadingWithoutTheSectionOrWithAWrongSizeKeepsTheRasters)
{
    CGRIDManager other;
    other.Init(6, 6);
    // Makes the 6 x 6 file differ from a fresh map, so that the discovery check below would notice
    // if it had been taken over.
    other.RevealAll(0);
    const std::string foreign =
        Write(false, [&](CInOut& ar) { other.Serialize("m_GRIDManager", ar, nullptr, true); });
    const std::string empty = Write(false, [&](CInOut&) {});
    for (const std::string* bytes : {&foreign, &empty}) {
        CGRIDManager grid;
        grid.Init(8, 8);
        SetSample(grid, 1, 1, 2.0f);
        grid.m_PathBlockerLayer.SetBit(3, 3, true);
        Read(*bytes, false, [&](CInOut& ar) { EXPECT_TRUE(grid.Serialize("m_GRIDManager", ar, nullptr, true)); });
        EXPECT_EQ(grid.GetHeightSample(1, 1), 2048);
        EXPECT_EQ(grid.GetHeightSample(7, 7), -5120);
        EXPECT_FALSE(grid.IsDiscovered(0, 0, 0));
    }
}

// With a record and the last argument false, Serialize stamps an island into a larger world.
// Chunks are 16 x 16 tiles, and chunks not marked as used leave the world unchanged.
TEST(GRIDManagerRastersTest, IslandFileStampsOnlyUsedChunksInsideTheMap)
{
    // An island file of 32 x 16 tiles, two chunks wide; only chunk (1, 0) is used.
    constexpr int32 kIslandW = 32;
    constexpr int32 kIslandH = 16;
    CGRIDManager island;
    island.Init(kIslandW, kIslandH);
    for (int32 z = 0; z < kIslandH; ++z)
        for (int32 x = 0; x < kIslandW; ++x)
            SetSample(island, x, z, 1.0f + static_cast<float>(x) / 32.0f);
    island.m_PathBlockerLayer.SetBit(40, 3, true); // local half-tile cell in chunk 1
    island.m_PathBlockerLayer.SetBit(2, 2, true);  // in the unused chunk 0
    const std::string bytes =
        Write(false, [&](CInOut& ar) { island.Serialize("m_GRIDManager", ar, nullptr, false); });

    CIslandRecord record(1);
    record.SetRect(20, 4, kIslandW, kIslandH);
    record.UsedChunks.SetBit(1, 0, true);
    // Blocker shapes are given in world positions, so the record's offset is not added to them.
    CAreaShape blocker = Rectangle(40 * kTile, 6 * kTile, 42 * kTile, 8 * kTile);
    record.BuildBlockerShapes.push_back(blocker);

    CGRIDManager world;
    world.Init(44, 24); // the island's right part lies beyond the map
    Read(bytes, false, [&](CInOut& ar) { EXPECT_TRUE(world.Serialize("m_GRIDManager", ar, &record, false)); });
    for (int32 z = 0; z < 24; ++z) {
        for (int32 x = 0; x < 44; ++x) {
            // The island starts at x = 20 and its used chunk 16 tiles further, hence 36 to 51; the
            // map itself ends at column 43.
            const bool stamped = x >= 36 && x < 52 && z >= 4 && z < 20;
            const int16 expected = stamped ? island.GetHeightSample(x - 20, z - 4) : -5120;
            ASSERT_EQ(world.GetHeightSample(x, z), expected) << x << "," << z;
        }
    }
    // Path cells are half tiles, so the island offset (20, 4) becomes (40, 8).
    EXPECT_TRUE(world.IsPathBlocked(40 + 40, 3 + 8));
    EXPECT_FALSE(world.IsPathBlocked(2 + 40, 2 + 8));
    // The plain layer follows the new heights; the island's blockers are marked.
    EXPECT_FALSE(world.IsPlain(POINT {35, 5}));
    EXPECT_TRUE(world.IsPlain(POINT {30, 5}));
    EXPECT_TRUE(world.IsIslandBlocked(40, 6));
    EXPECT_TRUE(world.IsIslandBlocked(41, 7));
    EXPECT_FALSE(world.IsIslandBlocked(42, 7));
    // Discovery is not part of world files.
    EXPECT_FALSE(world.IsDiscovered(0, 40, 10));
}

TEST(GRIDManagerRastersTest, DiscoveryOnAWorldOfPartialBlocks)
{
    CGRIDManager grid;
    ASSERT_TRUE(grid.Init(13, 10));
    std::vector<POINT> revealed;
    // A circle in the last, partial block of both axes.
    grid.RevealCircle(2, POINT {12, 9}, 2, revealed);
    // The full disc is cut at the map corner. What is left is (12, 9), (11, 9), (10, 9), (12, 8),
    // (12, 7) and (11, 8).
    ASSERT_EQ(revealed.size(), 6u);
    for (const POINT& tile : revealed) {
        EXPECT_TRUE(grid.IsDiscovered(2, tile.x, tile.y));
        EXPECT_LE((tile.x - 12) * (tile.x - 12) + (tile.y - 9) * (tile.y - 9), 4);
    }
    // (12, 7) lies in the block above.
    EXPECT_EQ(grid.GetDiscoveryMap().GetCount(2, 1, 1), 5);
    EXPECT_EQ(grid.GetDiscoveryMap().GetCount(2, 1, 0), 1);
    EXPECT_TRUE(grid.IsDiscoveredCoarse(2, 12, 9));
    // Tile (8, 4) is not in the circle, but the coarse map answers for a whole group of tiles and
    // is less exact.
    EXPECT_TRUE(grid.IsDiscoveredCoarse(2, 8, 4));
    EXPECT_FALSE(grid.IsDiscoveredCoarse(2, 0, 0));
    EXPECT_FALSE(grid.IsDiscovered(1, 12, 9));

    // Tiles outside are skipped; revealing again adds nothing.
    grid.RevealTiles(2, {POINT {0, 0}, POINT {13, 0}, POINT {-1, 4}, POINT {0, 0}, POINT {12, 9}});
    EXPECT_EQ(grid.GetDiscoveryMap().GetCount(2, 0, 0), 1);
    EXPECT_EQ(grid.GetDiscoveryMap().GetCount(2, 1, 1), 5);
    // The vector still holds the six tiles of the first call.
    revealed.clear();
    grid.RevealCircle(2, POINT {12, 9}, 2, revealed);
    EXPECT_TRUE(revealed.empty());

    grid.RevealAll(5);
    for (int32 z = 0; z < 10; ++z)
        for (int32 x = 0; x < 13; ++x)
            ASSERT_TRUE(grid.IsDiscovered(5, x, z));
    // A player slot beyond the eight stored ones, and a tile outside the map, both read as
    // discovered.
    EXPECT_TRUE(grid.IsDiscovered(9, 3, 3));
    EXPECT_TRUE(grid.IsDiscovered(0, -1, 3));
}

TEST(GRIDManagerRastersTest, SavegamesOfTheOlderFormKeepOneWordPerTile)
{
    CGRIDManager grid;
    grid.Init(3, 2);
    // Slot p is bit 4p of the word; the other bits are ignored.
    const uint32 words[6] = {0x1u, 0x10u | 0x2u, 0x10000000u, 0u, 0x11111111u, 0xEEEEEEEEu};
    uint8 raw[24];
    // Splits the words low byte first, so the test data does not depend on the machine's byte
    // order.
    for (int32 i = 0; i < 6; ++i)
        for (int32 b = 0; b < 4; ++b)
            raw[4 * i + b] = static_cast<uint8>(words[i] >> (8 * b));
    const std::string bytes = Write(false, [&](CInOut& ar) {
        ar.BeginElement("m_GRIDManager");
        ar.WriteStartElement("m_Discovered");
        ar.WriteRawData(raw, 24);
        ar.WriteEndElement("m_Discovered");
        ar.EndElement("m_GRIDManager");
    });
    Read(bytes, false, [&](CInOut& ar) { grid.Serialize("m_GRIDManager", ar, nullptr, true); });
    EXPECT_TRUE(grid.IsDiscovered(0, 0, 0));
    EXPECT_FALSE(grid.IsDiscovered(1, 0, 0));
    EXPECT_TRUE(grid.IsDiscovered(1, 1, 0));
    EXPECT_FALSE(grid.IsDiscovered(0, 1, 0));
    EXPECT_TRUE(grid.IsDiscovered(7, 2, 0));
    for (int32 p = 0; p < 8; ++p) {
        EXPECT_FALSE(grid.IsDiscovered(p, 0, 1)) << p;
        EXPECT_TRUE(grid.IsDiscovered(p, 1, 1)) << p;
        EXPECT_FALSE(grid.IsDiscovered(p, 2, 1)) << p;
    }
    // Slot 1 holds (1, 0) and (1, 1), so the block counts are built from the older form as well.
    EXPECT_EQ(grid.GetDiscoveryMap().GetCount(1, 0, 0), 2);
    // The heights were not in the section and stay as they were.
    EXPECT_EQ(grid.GetHeightSample(0, 0), -5120);
}
