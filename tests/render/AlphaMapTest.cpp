// The alpha map's byte grid and its running sum, and the terrain extent
// queries.

#include "render/terrain/AlphaMap.h"
#include "render/terrain/TerrainData.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{

// Recounts the alpha map's bytes and holds the total against the sum the map keeps while its cells
// change. Reset gives a map its 17 x 17 grid before single cells or rectangles are written. SumOf
// walks Width * Width bytes, so a map without a grid, whose width is 0, adds up to 0. The terrain
// test stands apart: it creates terrain data with and without a border and compares the tile
// counts for several flags.
int32 SumOf(const AlphaMap& map)
{
    const ByteGrid& grid = map.GetGrid();
    const size_t count = size_t(grid.Width) * size_t(grid.Width);
    return std::accumulate(grid.Bytes.get(), grid.Bytes.get() + count, 0);
}

TEST(AlphaMapTest, ResetMakesSeventeenSquareBytesOfTheValue)
{
    AlphaMap map;
    map.Reset(0);
    EXPECT_EQ(map.GetGrid().Width, 17);
    EXPECT_EQ(map.GetSum(), 0);
    EXPECT_EQ(SumOf(map), 0);
    map.Reset(255);
    // 17 * 17 = 289 cells of 255 make 73695, more than 16 bits can hold.
    EXPECT_EQ(map.GetSum(), 73695);
    EXPECT_EQ(SumOf(map), 73695);
}

TEST(AlphaMapTest, SingleWritesAddTheirDifference)
{
    AlphaMap map;
    map.Reset(100);
    const int32 start = map.GetSum();
    map.SetValue(100, 3, 4);
    EXPECT_EQ(map.GetSum(), start);
    map.SetValue(200, 3, 4);
    EXPECT_EQ(map.GetSum(), start + 100);
    map.SetValue(50, 3, 4);
    EXPECT_EQ(map.GetSum(), start - 50) << "200 to 50 lowers by 150";
    // The arguments are value, column, row, and the cell lies at row * 17 + column: 4 * 17 + 3 =
    // 71.
    EXPECT_EQ(map.GetGrid().Bytes[4 * 17 + 3], 50);
    map.SetValueAt(0, 16 * 17 + 16);
    EXPECT_EQ(map.GetSum(), SumOf(map));
}

TEST(AlphaMapTest, CopyRectWritesTheRectangleAndKeepsTheSum)
{
    std::vector<uint8> source(289);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8(i * 7);
    AlphaMap map;
    map.Reset(9);
    const int32 whole[4] = {0, 0, 16, 16};
    // The grid held 289 * 9 = 2601 before, so the old bytes must leave the sum as the new ones
    // enter.
    map.CopyRect(whole, source.data(), 17);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), map.GetGrid().Bytes.get()));
    EXPECT_EQ(map.GetSum(), std::accumulate(source.begin(), source.end(), 0));

    // A 2 x 3 patch from rows of 5 at (4, 10).
    map.Reset(0);
    // The last row stops after its two used bytes: reading all 5 would run past the 12 given.
    const uint8 patch[] = {1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 6};
    // Both corners are inclusive: columns 4 to 5, rows 10 to 12.
    const int32 rectangle[4] = {4, 10, 5, 12};
    map.CopyRect(rectangle, patch, 5);
    EXPECT_EQ(map.GetGrid().Bytes[10 * 17 + 4], 1);
    EXPECT_EQ(map.GetGrid().Bytes[10 * 17 + 5], 2);
    EXPECT_EQ(map.GetGrid().Bytes[12 * 17 + 5], 6);
    EXPECT_EQ(map.GetSum(), 21);
    EXPECT_EQ(SumOf(map), 21);

    // A maximum below its minimum, once per axis, must write nothing.
    for (const auto& inverted : {std::vector<int32> {5, 0, 4, 3}, std::vector<int32> {0, 5, 3, 4}}) {
        map.CopyRect(inverted.data(), source.data(), 17);
        EXPECT_EQ(map.GetSum(), 21);
        EXPECT_EQ(SumOf(map), 21);
    }
}

TEST(AlphaMapTest, FillOnAnEmptyGridSumsZero)
{
    AlphaMap map;
    map.Fill(200);
    EXPECT_EQ(map.GetGrid().Width, 0);
    EXPECT_EQ(map.GetSum(), 0);
    map.Reset(1);
    map.Fill(3);
    EXPECT_EQ(map.GetSum(), 867);
}

TEST(AlphaMapTest, TheBlockReadsBackWithItsSumAndRefusesShortBytes)
{
    AlphaMap map;
    map.Reset(7);
    map.SetValue(250, 16, 0);
    std::vector<uint8> block;
    map.WriteBlock(block);
    ASSERT_EQ(block.size(), 4u + 289u);
    AlphaMap back;
    ASSERT_TRUE(back.ReadBlock(block.data(), block.size()));
    EXPECT_EQ(back.GetGrid().Width, 17);
    // The block has room for the width and the cells only, so reading must work the sum out again:
    // 288 * 7 + 250 = 2266.
    EXPECT_EQ(back.GetSum(), map.GetSum());
    EXPECT_FALSE(back.ReadBlock(block.data(), block.size() - 1));
    EXPECT_FALSE(back.ReadBlock(block.data(), 3));
    block[3] = 0x80; // a negative width
    EXPECT_FALSE(back.ReadBlock(block.data(), block.size()));
    EXPECT_EQ(back.GetSum(), map.GetSum()) << "a refused block changes nothing";
}

TEST(TerrainExtentTest, CountsWholeOrWithoutTheBorder)
{
    struct SCase
    {
        int32 sizeX;
        int32 sizeZ;
        int32 border;
        int32 flag;
        int32 x;
        int32 z;
    };
    // A 64 x 48-tile map with a border of 32 tiles is a grid of 128 x 112 tiles.
    const SCase cases[] = {
        {64, 48, 32, 0, 128, 112},
        {64, 48, 32, 1, 64, 48},
        {64, 48, 32, 7, 64, 48},
        {64, 48, 32, -1, 64, 48},
        {64, 48, 0, 0, 64, 48},
        {64, 48, 0, 1, 64, 48},
    };
    for (const SCase& c : cases) {
        CTerrainData data;
        TerrainCreateParams params;
        params.sizeXTiles = c.sizeX;
        params.sizeZTiles = c.sizeZ;
        params.borderTiles = c.border;
        ASSERT_EQ(data.Create(nullptr, params), 1);
        // Flag 0 counts the border on both sides, 64 + 2 * 32 = 128; other values leave it out, -1
        // included.
        EXPECT_EQ(GetTerrainTileCountX(data, c.flag), c.x) << c.flag;
        EXPECT_EQ(GetTerrainTileCountZ(data, c.flag), c.z) << c.flag;
    }
}

} // namespace
