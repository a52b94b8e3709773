/*
 * Exercises the edges of small shared building blocks: bit grid, product names in an archive,
 * fixed-point distance, logger, wide string, base object and two online storage records. The
 * product checks run through an in-memory file, read back by ReadProduct or written by an archive
 * whose lifetime ends before the text is inspected. The remaining checks act directly on fresh
 * objects and share no state between tests.
 */
#include "Components2/GOP/BaseObject.h"
#include "world/BitGrid.h"
#include "engine/base/FixedVector.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "engine/services/Logger.h"
#include "online/OnlineStorage.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The start value -5 is none of the expected results, so a 0 for an unknown or empty name shows
// that SerializeProduct stored it.
int32 ReadProduct(const std::string& text)
{
    CTestMemoryFile file("<r><Product>" + text + "</Product></r>");
    CInOut archive;
    EXPECT_TRUE(archive.Open(&file, true, true, false));
    archive.BeginElement("r");
    int32 product = -5;
    archive.SerializeProduct(product);
    archive.EndElement("r");
    return product;
}
} // namespace

TEST(SharedOperationsTest, BitGridEdges)
{
    CBitGrid grid;
    EXPECT_FALSE(grid.GetBit(0, 0));
    grid.SetBit(0, 0, true);
    ASSERT_TRUE(grid.Resize(33, 2));
    // A row of 33 cells needs two 32-bit words, so cell (32, 1) is bit 0 of word 1 * 2 + 1 = 3.
    EXPECT_EQ(grid.GetIntXSize(), 2);
    grid.SetBit(32, 1, true);
    EXPECT_EQ(grid.GetBits()[3], 1u);
    // Each pair lies just past one edge. Column 33 would still fit into the second word of its
    // row, so the limit has to be the width in cells, not the words allocated.
    for (const auto& [x, y] : std::vector<std::pair<int32, int32>> {{33, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
        grid.SetBit(x, y, true);
        EXPECT_FALSE(grid.GetBit(x, y));
    }
    EXPECT_EQ(grid.GetBits()[0] | grid.GetBits()[1] | grid.GetBits()[2], 0u);
}

TEST(SharedOperationsTest, ProductNamesIgnoreCase)
{
    struct Case {
        const char* text;
        int32 product;
    };
    for (const Case& c : {Case {"Wood", 1}, Case {"WOOD", 1}, Case {"Water", 67}, Case {"Timber", 0}, Case {"", 0}})
        EXPECT_EQ(ReadProduct(c.text), c.product) << c.text;
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        int32 product = 64;
        archive.SerializeProduct(product);
    }
    EXPECT_NE(file.Text().find("<Product>WarMaschines</Product>"), std::string::npos);
}

TEST(SharedOperationsTest, SmallOperations)
{
    const CFixedVector2 origin;
    CFixedVector2 corner;
    // With 4096 units to one, this is the 3-4-5 triangle: 12288 and 16384 give 20480.
    corner.m_x = 3 * 4096;
    corner.m_z = 4 * 4096;
    EXPECT_EQ(FixedDistance2D(origin, corner), 5 * 4096);
    EXPECT_EQ(FixedDistance2D(corner, corner), 0);

    EXPECT_EQ(CLogger::GetInstance(), CLogger::GetInstance());

    CZQStringW text("harbour");
    // Both names mean one object, so an assignment that released its buffer before copying would
    // lose the text here.
    const CZQStringW& self = text;
    text = self;
    EXPECT_EQ(text, CZQStringW("harbour"));
    text += CZQStringW();
    EXPECT_EQ(text, CZQStringW("harbour"));
    text = CZQStringW();
    EXPECT_TRUE(text.IsEmpty());
    // Assignment copies the whole text; appending stops both sides at their first NUL.
    const CZQStringW withNul(u"p\0q", 3);
    text = withNul;
    EXPECT_EQ(text.GetLength(), 3);
    CZQStringW joined(u"ab\0c", 4);
    joined += CZQStringW(u"x\0y", 3);
    EXPECT_EQ(joined, CZQStringW("abx"));

    CBaseObject object;
    EXPECT_EQ(object.GetProperty(32), nullptr);
    EXPECT_EQ(object.GetProperty(-1), nullptr);
    EXPECT_EQ(object.GetProperty(11), nullptr);

    const COnlineStorageEntry entry(3, CZQStringW("quest"));
    EXPECT_EQ(entry.m_Kind, 3);
    EXPECT_EQ(entry.m_Name, CZQStringW("quest"));
    EXPECT_EQ(entry.m_Flags, 0);
    EXPECT_TRUE(entry.m_SecondText.IsEmpty() && entry.m_ThirdText.IsEmpty());
    EXPECT_EQ(entry.m_FirstValue, 0);
    EXPECT_EQ(entry.m_SecondValue, 0);
    EXPECT_EQ(entry.m_ThirdValue, -1);

    const COnlineStorageHello hello;
    // Comparing the raw bytes checks the size of 1884 as well as the zeros, since vectors of
    // different length are unequal.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&hello);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + sizeof(hello)), std::vector<BYTE>(1884, 0));
}
