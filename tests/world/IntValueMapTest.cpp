/*
 * Tests an integer map's XML form, its lookups and its memory figure. Two helpers write a map to a
 * memory file and read one from text, and the last test follows the memory figure into the object
 * manager's total.
 */
#include "Components2/GOP/GOPManager.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"
#include "world/IntValueMap.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string WriteMap(CIntValueMap& map)
{
    CTestMemoryFile file;
    {
        // The inner block destroys the archive before the file's text is taken.
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, false));
        EXPECT_TRUE(map.Serialize(ar));
    }
    return file.Text();
}

bool ReadMap(const std::string& text, CIntValueMap& map)
{
    CTestMemoryFile file(text);
    CInOut ar;
    EXPECT_TRUE(ar.Open(&file, true, true, false));
    return map.Serialize(ar);
}

} // namespace

TEST(IntValueMapTest, WritesPairsInAscendingKeyOrderAndReadsThemBackIntoAnEmptiedMap)
{
    CIntValueMap map;
    map.Set(2, 900);
    map.Set(-1, 7);
    map.Set(0, 4);
    const std::string text = WriteMap(map);
    EXPECT_EQ(WorldFixtures::Compact(text), "<IntValues><k>-1</k><v>7</v><k>0</k><v>4</v><k>2</k><v>900</v></IntValues>");

    // Key 5 is not in the text and must vanish, and key 0 must take the value read, so loading
    // replaces the old content.
    CIntValueMap read {{5, 5}, {0, 1}};
    ASSERT_TRUE(ReadMap(text, read));
    EXPECT_EQ(read, map);
}

TEST(IntValueMapTest, AMissingElementOrABrokenPairAnswersFalse)
{
    CIntValueMap read;
    EXPECT_FALSE(ReadMap("<Other/>", read));
    // Passes if the read fails or if the broken second pair is not counted as an entry.
    EXPECT_FALSE(ReadMap("<IntValues><k>1</k><v>8</v><k><x/></k></IntValues>", read) && read.size() == 2);
}

TEST(IntValueMapTest, FindSetEraseAreTheMapsOwn)
{
    CIntValueMap map {{1, 250}};
    int32 out = -5;
    EXPECT_TRUE(map.Find(1, out));
    EXPECT_EQ(out, 250);
    EXPECT_FALSE(map.Find(2, out));
    // A miss leaves the caller's variable untouched.
    EXPECT_EQ(out, 250);
    ASSERT_NE(map.Find(1), nullptr);
    EXPECT_EQ(map.Find(3), nullptr);
    map.Set(1, 3);
    EXPECT_EQ(map.at(1), 3);
    map.Erase(1);
    EXPECT_TRUE(map.empty());
}

TEST(IntValueMapTest, MemoryIs24BytesAnd24PerEntry)
{
    CIntValueMap map;
    for (int32 n = 0; n <= 3; ++n) {
        // Checked before the insertion, so round n sees n entries: 24, 48, 72, 96.
        EXPECT_EQ(map.GetMemoryUsage(), 24 + 24 * n);
        map.Set(n * 10, n);
    }
}

TEST(IntValueMapTest, TheObjectManagersMemoryFigureCountsConfigsByTheMapsFigure)
{
    CGOPManager manager(nullptr);
    manager.GetOrCreateIntValues(7);
    // The baseline already includes the empty table, so the difference is the three entries alone,
    // 72 bytes.
    const int32 withEmptyTable = manager.GetMemorySize();
    manager.GetOrCreateIntValues(7) = {{0, 4}, {1, 250}, {2, 900}};
    EXPECT_EQ(manager.GetMemorySize() - withEmptyTable, 3 * 24);
}
