/*
 * Checks how a random-map template is stored and edited: a saved file must load back unchanged and
 * in a fixed element order, and incomplete files must fall back to defaults. The smaller tests
 * cover the choice of a free island key and the edits of the player positions. The last one reads
 * a north/south pair directly from a stream, where a missing half is reported but does no harm to
 * the other.
 */
#include "world/RandomMapTemplate.h"

#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace WorldFixtures;

namespace {

// POINT has no comparison operator, so the vectors cannot be compared with ==. The order counts,
// because a position is addressed by its index.
bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

} // namespace

TEST(RandomMapTemplateTest, ASavedTemplateLoadsBackWhole)
{
    CTempFolder folder;
    const CZQString path((folder.Path() / "Medium.xml").string().c_str());
    CRandomMapTemplate saved(CZQString("Medium"), 1024, 768);
    auto island = std::make_unique<CIslandTemplate>();
    island->m_Rect = RECT{100, 120, 356, 376};
    island->m_Type = 1;
    island->m_Climes = 3;
    saved.SetIslandTemplate(1, std::move(island));
    // A key may exist without an island, and that state has to survive the round trip.
    saved.SetIslandTemplate(2, nullptr);
    saved.AddPlayerPosition(POINT{10, 20});
    saved.AddPlayerPosition(POINT{900, 700});
    saved.AddEasyPlayerPosition(POINT{30, 40});
    saved.m_ResourceProfiles[0] = "Low";
    saved.m_ResourceProfiles[1] = "Normal";
    saved.m_ResourceProfiles[2] = "High";
    saved.m_NorthLightProfile = "NorthLight";
    saved.m_SouthLightProfile = "SouthLight";
    ASSERT_TRUE(saved.Save(path));

    CRandomMapTemplate loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_STREQ(loaded.m_Name.GetString(), "Medium");
    EXPECT_EQ(loaded.m_Width, 1024);
    EXPECT_EQ(loaded.m_Height, 768);
    ASSERT_EQ(loaded.m_IslandTemplates.size(), 2u);
    const CIslandTemplate* read = loaded.FindIslandTemplate(1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Rect.left, 100);
    EXPECT_EQ(read->m_Rect.top, 120);
    EXPECT_EQ(read->m_Rect.right, 356);
    EXPECT_EQ(read->m_Rect.bottom, 376);
    EXPECT_EQ(read->m_Type, 1);
    EXPECT_EQ(read->m_Climes, 3);
    EXPECT_EQ(loaded.FindIslandTemplate(2), nullptr);
    // FindIslandTemplate returns null both for a key without an island and for an unknown key, so
    // the count is needed to tell that key 2 was kept.
    EXPECT_EQ(loaded.m_IslandTemplates.count(2), 1u);
    EXPECT_TRUE(SamePoints(loaded.m_PlayerPositions, saved.m_PlayerPositions));
    EXPECT_TRUE(SamePoints(loaded.m_PlayerPositionsEasy, saved.m_PlayerPositionsEasy));
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.m_ResourceProfiles[i], saved.m_ResourceProfiles[i]) << i;
    EXPECT_STREQ(loaded.m_NorthLightProfile.GetString(), "NorthLight");
    EXPECT_STREQ(loaded.m_SouthLightProfile.GetString(), "SouthLight");

    // The stored order of the root's members, with full end tags.
    const std::string text = ReadFile(folder.Path() / "Medium.xml");
    // Each search starts at the previous match, so it succeeds only if the elements come in the
    // listed order. Neighbouring names differ, so a search cannot find the match it starts on.
    size_t at = 0;
    for (const char* element : {"<RandomMapTemplate>", "<Name>", "<Width>", "<Height>", "<IslandTemplates>", "<k>",
                                "<v>", "<hasValue>", "<Island>", "<Type>", "<Rect>", "<Climes>", "<ResourceProfiles>",
                                "<PlayerPositions>", "<PlayerPositionsEasymode>", "<WorldLightProfiles>", "<North>",
                                "<South>"}) {
        const size_t found = text.find(element, at);
        ASSERT_NE(found, std::string::npos) << element << " after " << at << " in\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("/>"), std::string::npos) << text;
}

TEST(RandomMapTemplateTest, ReadingKeepsNullEntriesDefaultRectanglesAndTheFirstThreeProfiles)
{
    CTempFolder folder;
    const std::filesystem::path file = folder.Path() / "t.xml";
    WriteFile(file, "<RandomMapTemplate><Name>T</Name>"
                    "<IslandTemplates><k>4</k><v><hasValue>1</hasValue><Island><Type>2</Type></Island></v>"
                    "<k>5</k><v><hasValue>0</hasValue></v><k>6</k><v></v></IslandTemplates>"
                    "<ResourceProfiles><i>A</i><i>B</i><i>C</i><i>D</i></ResourceProfiles>"
                    "</RandomMapTemplate>");
    CRandomMapTemplate loaded;
    ASSERT_TRUE(loaded.Load(CZQString(file.string().c_str())));
    const CIslandTemplate* island = loaded.FindIslandTemplate(4);
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(island->m_Type, 2);
    // The file gives island 4 a type but no rectangle, so it gets the default one of 64 by 64 at
    // the origin.
    EXPECT_EQ(island->m_Rect.left, 0);
    EXPECT_EQ(island->m_Rect.top, 0);
    EXPECT_EQ(island->m_Rect.right, 64);
    EXPECT_EQ(island->m_Rect.bottom, 64);
    // "hasValue" 0 and a missing "hasValue" both keep the key with no island.
    EXPECT_EQ(loaded.m_IslandTemplates.count(5), 1u);
    EXPECT_EQ(loaded.FindIslandTemplate(5), nullptr);
    EXPECT_EQ(loaded.FindIslandTemplate(6), nullptr);
    EXPECT_EQ(loaded.m_Width, 0);
    EXPECT_STREQ(loaded.m_ResourceProfiles[0].GetString(), "A");
    // Four profiles are listed but only three are kept. The last slot still holding "C" shows that
    // the extra "D" is ignored and does not overwrite it.
    EXPECT_STREQ(loaded.m_ResourceProfiles[2].GetString(), "C");

    // The object still holds the first template. A failed Load must empty it, so that a caller
    // cannot mistake old islands for those of the missing file.
    EXPECT_FALSE(loaded.Load(CZQString((folder.Path() / "missing.xml").string().c_str())));
    EXPECT_TRUE(loaded.m_IslandTemplates.empty());
    EXPECT_TRUE(loaded.m_Name.IsEmpty());
}

TEST(RandomMapTemplateTest, TheFreeKeyIsTheSmallestUnusedFromOne)
{
    // The search starts at 1 and stops at the first gap: with 1, 2 and 4 taken it gives 3, with 2
    // and 3 taken it gives 1, and without a gap it gives the number after the last key.
    const struct {
        std::vector<int32> keys;
        int32 free;
    } cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{2, 3}, 1}};
    for (const auto& c : cases) {
        CRandomMapTemplate t;
        for (int32 key : c.keys)
            t.SetIslandTemplate(key, std::make_unique<CIslandTemplate>());
        EXPECT_EQ(t.GetFreeIslandTemplateKey(), c.free) << c.keys.size();
    }
}

TEST(RandomMapTemplateTest, PositionEditsOutsideTheListChangeNothing)
{
    CRandomMapTemplate t;
    // Adding returns the index of the new entry.
    EXPECT_EQ(t.AddPlayerPosition(POINT{1, 1}), 0);
    EXPECT_EQ(t.AddPlayerPosition(POINT{2, 2}), 1);
    const std::vector<POINT> before = t.m_PlayerPositions;
    // With two entries the valid indices are 0 and 1. Index 2 is refused for inserting too, so an
    // insert cannot append; that is left to AddPlayerPosition.
    for (int32 index : {-1, 2}) {
        t.RemovePlayerPosition(index);
        t.SetPlayerPosition(index, POINT{9, 9});
        t.InsertPlayerPosition(index, POINT{9, 9});
        EXPECT_TRUE(SamePoints(t.m_PlayerPositions, before)) << index;
    }
    // The list goes from (1,1), (2,2) to (1,1), (5,5), (2,2), then its first entry becomes (7,7),
    // and removing index 2 drops (2,2).
    t.InsertPlayerPosition(1, POINT{5, 5});
    t.SetPlayerPosition(0, POINT{7, 7});
    t.RemovePlayerPosition(2);
    EXPECT_TRUE(SamePoints(t.m_PlayerPositions, {POINT{7, 7}, POINT{5, 5}}));
    // The easy-mode positions are a separate list that none of these edits may touch.
    EXPECT_TRUE(t.m_PlayerPositionsEasy.empty());
}

TEST(RandomMapTemplateTest, PairRecordsReportAMissingHalf)
{
    const struct {
        const char* text;
        bool ok;
        int32 north;
        int32 south;
    } cases[] = {
        {"<P><North>3</North><South>4</South></P>", true, 3, 4},
        {"<P><North>3</North></P>", false, 3, -1},
        {"<P><South>4</South></P>", false, -1, 4},
    };
    for (const auto& c : cases) {
        CTestMemoryFile file(c.text);
        CInOut ar;
        ASSERT_TRUE(ar.Open(&file, true, true, false));
        ASSERT_TRUE(ar.BeginElement("P"));
        CNorthSouthPair pair;
        // Both halves start at -1, a value no text contains, so a half that is missing from the
        // text can be seen to keep what it had.
        pair.m_North = -1;
        pair.m_South = -1;
        // The result is false as soon as one half is missing, but the half that is present is
        // still read, whichever of the two it is.
        EXPECT_EQ(pair.Serialize(ar), c.ok) << c.text;
        EXPECT_EQ(pair.m_North, c.north) << c.text;
        EXPECT_EQ(pair.m_South, c.south) << c.text;
        ar.EndElement("P");
    }
}
