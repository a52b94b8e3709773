#include "world/WorldIslandData.h"

#include "engine/base/InOut.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WorldFixtures;

namespace {

void ReadIsland(const std::string& body, CWorldIslandData& island)
{
    ReadText(El("IslandConfig", body), [&](CInOut& ar) { EXPECT_TRUE(island.Serialize(ar)); });
}

std::string Ints(std::vector<int32> values)
{
    return values.empty() ? "" : Raw(values.data(), values.size() * sizeof(int32));
}

} // namespace

TEST(WorldIslandDataTest, OlderElementNamesAreReadWhereTheCurrentOnesAreMissing)
{
    CWorldIslandData island;
    ReadIsland(El("m_Name", "old") + El("m_GOPFilename", "a.isd") + El("m_IslandDirection", "2") +
                   El("m_XPosition", "16") + El("m_ZPosition", "32") + El("m_Fertility", Ints({4})),
               island);
    EXPECT_STREQ(island.Name.GetString(), "old");
    EXPECT_STREQ(island.Filename.GetString(), "a.isd");
    EXPECT_EQ(island.Direction, 2);
    EXPECT_EQ(island.m_Rect.left, 16);
    EXPECT_EQ(island.m_Rect.top, 32);
    EXPECT_EQ(island.Fertilities, (std::vector<int32> {4}));

    CWorldIslandData both;
    ReadIsland(El("m_Name", "old") + El("Name", "new") + El("PositionX", "8") + El("m_XPosition", "1"), both);
    EXPECT_STREQ(both.Name.GetString(), "new");
    EXPECT_EQ(both.m_Rect.left, 8);
}

TEST(WorldIslandDataTest, ReadingResetsThePlacementAndIgnoresTheStoredSize)
{
    CWorldIslandData island;
    island.Name = "before";
    island.m_Rect = RECT {1, 2, 3, 4};
    island.Fertilities = {5};
    island.SendExplorationMessage = false;
    ReadIsland(El("PositionX", "100") + El("PositionZ", "200") + El("Width", "128") + El("Height", "128"), island);
    EXPECT_TRUE(island.Name.IsEmpty());
    EXPECT_TRUE(island.Fertilities.empty());
    EXPECT_TRUE(island.SendExplorationMessage);
    // The island file's size counts, and none is taken in yet.
    EXPECT_EQ(island.m_Rect.left, 100);
    EXPECT_EQ(island.m_Rect.top, 200);
    EXPECT_EQ(island.GetWidth(), 0);
    EXPECT_EQ(island.GetHeight(), 0);
}

TEST(WorldIslandDataTest, FertilitiesLoseTheFirstEmptyEntryAndTrailingUnknownIds)
{
    struct SCase {
        std::vector<int32> m_Stored;
        std::vector<int32> m_Read;
    } cases[] = {
        {{0, 7, 0, 25, 19}, {7, 0}}, {{3, 20, 5}, {3, 20, 5}}, {{0}, {}}, {{19, 18}, {19, 18}},
        {{30, 40}, {}},              {{}, {}},
    };
    for (const SCase& c : cases) {
        CWorldIslandData island;
        ReadIsland(El("Fertility", Ints(c.m_Stored)), island);
        EXPECT_EQ(island.Fertilities, c.m_Read) << c.m_Stored.size();
    }
}

TEST(WorldIslandDataTest, ANewPlacementHasNoPresetPlayerAndCopiesKeepTheKey)
{
    CWorldIslandData island;
    EXPECT_EQ(island.AutoBuildConfig.m_PlayerID, -1);
    island.m_IslandID = 6;
    island.SetObjectConfig(3, CIntValueMap {{1, 2}});
    CWorldIslandData copy;
    copy = island;
    EXPECT_EQ(copy.m_IslandID, 6);
    ASSERT_NE(copy.FindObjectConfig(3), nullptr);
    EXPECT_EQ(copy.FindObjectConfig(3)->at(1), 2);
    EXPECT_EQ(copy.FindObject(3), nullptr);
}

TEST(WorldIslandDataTest, TheOptionalIslandFormMakesEmptiesAndDropsARecord)
{
    struct SCase {
        std::string m_Text;
        bool m_Held;
    } cases[] = {
        {El("hasValue", "1") + El("IslandConfig", El("Name", "a")), true},
        {El("IslandConfig", El("Name", "a")), true},
        {El("hasValue", "0") + El("IslandConfig", El("Name", "a")), false},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<CWorldIslandData> island = std::make_unique<CWorldIslandData>();
        ReadText(El("v", c.m_Text), [&](CInOut& ar) {
            ASSERT_TRUE(ar.BeginElement("v"));
            EXPECT_TRUE(SerializeOptionalIsland(ar, island));
            ar.EndElement("v");
        });
        EXPECT_EQ(island != nullptr, c.m_Held) << c.m_Text;
    }
    std::unique_ptr<CWorldIslandData> island = std::make_unique<CWorldIslandData>();
    island->Name = "w";
    const std::string start = El("hasValue", "1") + "<IslandConfig><Name>w</Name>";
    EXPECT_EQ(WriteText([&](CInOut& ar) { SerializeOptionalIsland(ar, island); }).substr(0, start.size()), start);
}
