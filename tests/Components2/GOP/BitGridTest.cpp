/*
 * Tests a grid that keeps its cells as bits in 32-bit words, with each row starting on a new word.
 * Many checks compare the raw words from GetBits as well as single cells, because the padding
 * behind a row's last cell cannot be seen through GetBit. Records are written and read inside a
 * Grid element, in text and in binary form. SetRect is measured against a second grid that is
 * filled cell by cell with SetBit.
 */
#include "world/BitGrid.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The body fills the Grid element, so a test can write a real grid or put together a record with
// sizes that disagree.
std::string Write(bool binary, const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("Grid");
        body(archive);
        archive.EndElement("Grid");
    }
    return file.Text();
}

void Read(const std::string& bytes, bool binary, CBitGrid& grid)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, binary));
    ASSERT_TRUE(archive.BeginElement("Grid"));
    // Serialize returns true for a rejected record too; a rejection shows in the grid staying as
    // it was.
    EXPECT_TRUE(grid.Serialize(archive));
    archive.EndElement("Grid");
}

} // namespace

// At width 33 a row takes two words, so cell (x, y) is bit x % 32 of word y * 2 + x / 32. Cell
// (32, 1) is bit 0 of word 3, and cells 0 and 31 of row 0 together give 0x80000001.
TEST(BitGridTest, CellsArePackedLowBitFirstRowAfterRow)
{
    CBitGrid grid;
    ASSERT_TRUE(grid.Resize(33, 2));
    EXPECT_EQ(grid.GetIntXSize(), 2);
    grid.SetBit(32, 1, true);
    grid.SetBit(0, 0, true);
    grid.SetBit(31, 0, true);
    const uint32* words = grid.GetBits();
    EXPECT_EQ(words[0], 0x80000001u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 1u);
    EXPECT_TRUE(grid.GetBit(32, 1));
    grid.SetBit(32, 1, false);
    EXPECT_EQ(words[3], 0u);
    // Two rows of two 4-byte words make 16 bytes, plus the object itself.
    EXPECT_EQ(grid.GetMemorySize(), static_cast<int32>(16 + sizeof(CBitGrid)));
}

TEST(BitGridTest, WordsPerRowRoundUp)
{
    const int32 cases[][2] = {{0, 0}, {1, 1}, {31, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CBitGrid::WordsPerRow(c[0]), c[1]) << c[0];
}

TEST(BitGridTest, ResizeToTheSameSizeClearsAndKeepsTheStorage)
{
    CBitGrid grid;
    grid.Resize(40, 3);
    const uint32* storage = grid.GetBits();
    grid.SetBit(5, 2, true);
    EXPECT_TRUE(grid.Resize(40, 3));
    EXPECT_EQ(grid.GetBits(), storage);
    EXPECT_FALSE(grid.GetBit(5, 2));
    // Width 41 needs the same two words per row as 40, but it is a new size, and the bits come
    // back clear here too.
    EXPECT_TRUE(grid.Resize(41, 3));
    EXPECT_EQ(grid.GetXSize(), 41);
    EXPECT_FALSE(grid.GetBit(5, 2));
}

TEST(BitGridTest, OutsideCellsAndGridsWithoutStorageReadClear)
{
    CBitGrid empty;
    // Without storage, setting, filling and clearing must all do nothing.
    empty.SetBit(0, 0, true);
    EXPECT_FALSE(empty.GetBit(0, 0));
    empty.Fill(true);
    empty.Clear();

    CBitGrid grid;
    grid.Resize(10, 10);
    const int32 outside[][2] = {{-1, 0}, {10, 0}, {0, -1}, {0, 10}};
    for (const auto& at : outside) {
        grid.SetBit(at[0], at[1], true);
        EXPECT_FALSE(grid.GetBit(at[0], at[1]));
    }
    // Looks at the raw words, one per row at this width: a stray write at x = 10 would land in the
    // padding, where GetBit does not show it.
    for (int32 y = 0; y < 10; ++y)
        EXPECT_EQ(grid.GetBits()[y], 0u);
}

// Width 33 leaves 31 padding bits in the second word of each row. Fill writes whole words, so raw
// words may hold set bits that belong to no cell.
TEST(BitGridTest, FillSetsThePaddingBitsToo)
{
    CBitGrid grid;
    grid.Resize(33, 2);
    grid.Fill(true);
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(grid.GetBits()[i], 0xFFFFFFFFu);
    EXPECT_TRUE(grid.GetBit(32, 1));
    grid.Fill(false);
    EXPECT_FALSE(grid.GetBit(0, 0));

    CBitGrid copy;
    grid.Fill(true);
    copy.CopyFrom(grid);
    EXPECT_EQ(copy.GetXSize(), 33);
    EXPECT_EQ(std::memcmp(copy.GetBits(), grid.GetBits(), 16), 0);
}

TEST(BitGridTest, StampScaledClampsItsSizeAndOnlySetsBits)
{
    CBitGrid source;
    source.Resize(4, 4);
    source.Fill(true);
    // Upscaling maps the last target columns to the source's last column
    // instead of past it, so the whole stamp is covered.
    struct SCase {
        int32 m_Width;
        int32 m_Columns;
    };
    // The stamp's width is held between 2 and 100: a width of 1 still covers 2 columns, and 250
    // covers 100 although the target has 200. The height of 2 leaves row 2 clear.
    for (const SCase& c : {SCase {1, 2}, SCase {2, 2}, SCase {50, 50}, SCase {250, 100}}) {
        CBitGrid target;
        target.Resize(200, 3);
        target.StampScaled(0, 0, source, c.m_Width, 2);
        int32 columns = 0;
        for (int32 x = 0; x < 200; ++x)
            columns += target.GetBit(x, 0) ? 1 : 0;
        EXPECT_EQ(columns, c.m_Columns) << c.m_Width;
        EXPECT_FALSE(target.GetBit(0, 2));
    }

    // Centred nearest neighbour: source column (w / 2 + i * sw) / w, so a
    // 2 x 2 source stretched to 4 x 4 maps columns and rows 0, 1, 1, 1.
    CBitGrid corner;
    corner.Resize(2, 2);
    corner.SetBit(1, 0, true);
    CBitGrid target;
    target.Resize(8, 8);
    target.SetBit(0, 7, true);
    // For w = 4 and sw = 2 the formula gives 0, 1, 1, 2, and the last is clamped to 1. Source cell
    // (1, 0) therefore fills stamp columns 1 to 3 of row 0. The offset of -1 moves them to target
    // columns 0 to 2, while stamp column 0 falls outside.
    target.StampScaled(-1, 0, corner, 4, 4);
    EXPECT_TRUE(target.GetBit(0, 0));
    EXPECT_TRUE(target.GetBit(1, 0));
    EXPECT_TRUE(target.GetBit(2, 0));
    EXPECT_FALSE(target.GetBit(3, 0));
    EXPECT_FALSE(target.GetBit(0, 1));
    // Cells are only ever set.
    EXPECT_TRUE(target.GetBit(0, 7));

    // Downscaling a 10-wide source to 5 columns picks source columns 0, 2, 4, 6, 8.
    CBitGrid stripes;
    stripes.Resize(10, 2);
    for (int32 x = 0; x < 10; x += 2)
        stripes.SetBit(x, 0, true);
    CBitGrid small;
    small.Resize(5, 2);
    // (2 + i * 10) / 5 gives 0, 2, 4, 6, 8. Only even source columns are set, so any other choice
    // would leave a gap in row 0.
    small.StampScaled(0, 0, stripes, 5, 2);
    for (int32 x = 0; x < 5; ++x)
        EXPECT_TRUE(small.GetBit(x, 0)) << x;
}

TEST(BitGridTest, ARecordReadsBackWithTheSameSizesAndBits)
{
    for (bool binary : {false, true}) {
        CBitGrid grid;
        grid.Resize(33, 3);
        grid.SetBit(32, 2, true);
        grid.SetBit(7, 1, true);
        const std::string bytes = Write(binary, [&](CInOut& ar) { grid.Serialize(ar); });
        CBitGrid read;
        Read(bytes, binary, read);
        EXPECT_EQ(read.GetXSize(), 33);
        EXPECT_EQ(read.GetYSize(), 3);
        EXPECT_EQ(read.GetIntXSize(), 2);
        ASSERT_NE(read.GetBits(), nullptr);
        // Three rows of two words are 24 bytes.
        EXPECT_EQ(std::memcmp(read.GetBits(), grid.GetBits(), 24), 0) << binary;
        EXPECT_TRUE(read.GetBit(32, 2));
        EXPECT_TRUE(read.GetBit(7, 1));
    }
}

TEST(BitGridTest, ARecordWhoseSizesDisagreeWithItsDataIsRejected)
{
    struct SCase {
        int32 m_X, m_Y, m_IntX, m_Bytes;
    };
    // A 33 x 2 grid needs 2 words per row and 2 * 2 * 4 = 16 bytes of data; each of the first
    // three records breaks one of these.
    const SCase cases[] = {
        {33, 2, 1, 8},    // words per row too small for the width
        {33, 2, 2, 8},    // data shorter than the rows
        {33, 2, 2, 20},   // data longer than the rows
        {-5, 2, 0, 0},    // negative width
    };
    for (bool binary : {false, true}) {
        for (const SCase& c : cases) {
            const std::string bytes = Write(binary, [&](CInOut& ar) {
                int32 x = c.m_X, y = c.m_Y, intX = c.m_IntX;
                ar.SerializeInt("m_XSize", x);
                ar.SerializeInt("m_YSize", y);
                ar.SerializeInt("m_IntXSize", intX);
                // All data bits are set, so a record applied in part would show up as a set cell
                // (2, 2).
                std::string data(static_cast<size_t>(c.m_Bytes), '\xFF');
                ar.WriteStartElement("m_BitGrid");
                ar.WriteRawData(data.data(), c.m_Bytes);
                ar.WriteEndElement("m_BitGrid");
            });
            CBitGrid grid;
            // Known content to be kept: a rejected record must change neither the sizes nor the
            // bits.
            grid.Resize(4, 4);
            grid.SetBit(1, 1, true);
            Read(bytes, binary, grid);
            EXPECT_EQ(grid.GetXSize(), 4) << c.m_X << " " << c.m_IntX << " " << c.m_Bytes;
            EXPECT_EQ(grid.GetIntXSize(), 1);
            EXPECT_TRUE(grid.GetBit(1, 1));
            EXPECT_FALSE(grid.GetBit(2, 2));
        }
    }
}

// SetRect against SetBit on every cell of the rectangle: rectangles across
// word borders, the row padding and the grid's edges, both values, on grids
// whose words hold random bits.
TEST(BitGridTest, SetRectSetsWhatSetBitWouldSet)
{
    // A fixed start value gives the same sequence in every run. Unsigned overflow wraps, as the
    // generator needs.
    uint32 x = 3;
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    for (int32 round = 0; round < 300; ++round) {
        const int32 width = 1 + static_cast<int32>(next() % 100);
        const int32 height = 1 + static_cast<int32>(next() % 9);
        CBitGrid grid;
        CBitGrid expected;
        ASSERT_TRUE(grid.Resize(width, height));
        ASSERT_TRUE(expected.Resize(width, height));
        for (int32 y = 0; y < height; ++y)
            for (int32 i = 0; i < width; ++i) {
                // Takes the top bit, because the lowest bit of this generator merely alternates
                // between 0 and 1.
                const bool bit = (next() >> 31) != 0;
                grid.SetBit(i, y, bit);
                expected.SetBit(i, y, bit);
            }
        // Left edges run from -20 to width + 19 and widths from -5 to 84, so rectangles can hang
        // over either side, miss the grid, or be empty or reversed.
        const int32 x0 = static_cast<int32>(next() % static_cast<uint32>(width + 40)) - 20;
        const int32 x1 = x0 + static_cast<int32>(next() % 90) - 5;
        const int32 y0 = static_cast<int32>(next() % static_cast<uint32>(height + 4)) - 2;
        const int32 y1 = y0 + static_cast<int32>(next() % 8) - 1;
        const bool value = (next() >> 31) != 0;
        grid.SetRect(x0, y0, x1, y1, value);
        // Right and bottom are exclusive, so for an empty or reversed rectangle nothing is set
        // here and SetRect must change nothing. Cells outside need no clipping, since SetBit
        // ignores them.
        for (int32 y = y0; y < y1; ++y)
            for (int32 i = x0; i < x1; ++i)
                expected.SetBit(i, y, value);
        const size_t words = static_cast<size_t>(CBitGrid::WordsPerRow(width)) * height;
        // Compares whole words: the padding is clear in the expected grid, so SetRect must not
        // touch it either.
        ASSERT_EQ(std::memcmp(grid.GetBits(), expected.GetBits(), words * sizeof(uint32)), 0)
            << "round " << round << ": " << x0 << ".." << x1 << " x " << y0 << ".." << y1;
    }
    // A grid without storage takes nothing.
    CBitGrid empty;
    empty.SetRect(0, 0, 10, 10, true);
    EXPECT_FALSE(empty.GetBit(0, 0));
}
