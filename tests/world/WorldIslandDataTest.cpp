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

TEST(WorldIslandDataTest, TheTileMappingsTurnByQuarterTurnsAroundTheRectangle)
{
    constexpr int64 kUnit = 1 << 12;
    const RECT square{0, 0, 64, 64};
    const RECT placed{100, 200, 164, 264};
    struct SCase
    {
        RECT rect;
        int32 direction;
        POINT local;
        POINT world;
    };
    // The world tile maps back to the local tile; the local point's corner
    // maps to the world point (the turned tile's far corner for 1 to 3).
    const SCase toWorld[] = {
        {square, 0, {0, 0}, {0, 0}},   {square, 1, {0, 0}, {64, 0}},    {square, 2, {0, 0}, {64, 64}},
        {square, 3, {0, 0}, {0, 64}},  {square, 7, {5, 9}, {5, 9}},     {placed, 1, {10, 3}, {161, 210}},
        {placed, 2, {10, 3}, {154, 261}}, {placed, 3, {10, 3}, {103, 254}},
    };
    for (const SCase& c : toWorld) {
        const CFixedVector2 world = CWorldIslandData::IslandToWorldPosition(
            CFixedVector2(c.local.x * kUnit, c.local.y * kUnit), c.rect, c.direction);
        EXPECT_EQ(world.m_x, c.world.x * kUnit) << c.direction << " " << c.local.x;
        EXPECT_EQ(world.m_z, c.world.y * kUnit) << c.direction << " " << c.local.x;
    }
    const SCase toIsland[] = {
        {square, 1, {0, 1}, {63, 0}},   {square, 0, {63, 0}, {63, 0}}, {square, 2, {1, 64}, {63, 0}},
        {square, 3, {64, 63}, {63, 0}}, {placed, 1, {10, 3}, {161, 210}}, {placed, 4, {-1, -2}, {99, 198}},
    };
    for (const SCase& c : toIsland) {
        const POINT local = CWorldIslandData::WorldToIslandTile(c.world, c.rect, c.direction);
        EXPECT_EQ(local.x, c.local.x) << c.direction << " " << c.world.x;
        EXPECT_EQ(local.y, c.local.y) << c.direction << " " << c.world.x;
    }
}

TEST(WorldIslandDataTest, ConfigurationCountsAndSumsGoByResourceTypeAndFertilitiesByOccurrence)
{
    CWorldIslandData island;
    island.SetObjectConfig(1, CIntValueMap{{0, 7}, {1, 30}});
    island.SetObjectConfig(2, CIntValueMap{{0, 7}});
    island.SetObjectConfig(3, CIntValueMap{{0, 5}, {1, 100}});
    // No key 0 never counts, not even for type 0.
    island.SetObjectConfig(4, CIntValueMap{{1, 50}});
    island.SetObjectConfig(5, CIntValueMap{{0, 0}, {1, 4}});
    const struct {
        int32 type;
        int32 count;
        int32 sum;
    } cases[] = {{7, 2, 30}, {5, 1, 100}, {0, 1, 4}, {3, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(island.CountObjectConfigs(c.type), c.count) << c.type;
        EXPECT_EQ(island.SumObjectConfigAmounts(c.type), c.sum) << c.type;
    }
    island.Fertilities = {3, 7, 3};
    EXPECT_EQ(island.CountFertility(3), 2);
    EXPECT_EQ(island.CountFertility(7), 1);
    EXPECT_TRUE(island.HasFertility(7));
    EXPECT_FALSE(island.HasFertility(4));
}

TEST(WorldIslandDataTest, TheAutoBuildConfigIsWrittenOnlyForAPresetPlayerWithABuildingList)
{
    const struct {
        int32 player;
        std::vector<std::pair<int32, int32>> list;
        bool written;
    } cases[] = {{-1, {{101001, 2}}, false}, {2, {}, false}, {0, {{101001, 2}}, true}};
    for (const auto& c : cases) {
        CAutoBuildConfig config{c.player, 3, c.list};
        const std::string text =
            WriteText([&](CInOut& ar) { ar.SerializeNamedMember("AutoBuildConfig", config); });
        EXPECT_EQ(text.find("PlayerID") != std::string::npos, c.written) << text;
        EXPECT_EQ(text.find("BuildingList") != std::string::npos, c.written) << text;
        CAutoBuildConfig read;
        ReadText(text, [&](CInOut& ar) { ar.SerializeNamedMember("AutoBuildConfig", read, CInOut::OPTIONAL); });
        EXPECT_EQ(read.m_PlayerID, c.written ? c.player : -1) << text;
        EXPECT_EQ(read.m_BuildingList.empty(), !c.written) << text;
        if (c.written) {
            EXPECT_EQ(read.m_BuildingList, c.list) << text;
        }
        EXPECT_EQ(read.m_IslandType, c.written ? 3 : 0) << text;
    }
}

TEST(WorldIslandDataTest, IslandObjectKindsComeFromThePlaceholderGUIDs)
{
    const struct {
        int32 guid;
        int32 kind;
    } cases[] = {{599, 0}, {600, 1}, {601, 2}, {602, 3}, {603, 4}, {604, 5},
                 {605, 6}, {606, 0}, {607, 7}, {608, 8}, {609, 0}, {-1, 0}};
    for (const auto& c : cases) {
        CIslandObject object;
        object.m_GUID = c.guid;
        EXPECT_EQ(GetIslandObjectKind(object), c.kind) << c.guid;
    }
}

TEST(WorldIslandDataTest, AnIslandObjectReadsItsSixMembersAndKeepsDefaultsForAbsentOnes)
{
    CIslandObject written;
    written.m_ID = 12;
    written.m_GUID = 603;
    written.m_Variation = 2;
    written.m_Position = CFixedVector3(4096, 8, 8192);
    written.m_Orientation = 90 << 12;
    written.m_PlayerID = 3;
    const std::string text = WriteText([&](CInOut& ar) { ar.SerializeNamedMember("Object", written); });
    CIslandObject read;
    ReadText(text, [&](CInOut& ar) { ar.SerializeNamedMember("Object", read); });
    EXPECT_EQ(read.m_ID, 12);
    EXPECT_EQ(read.m_GUID, 603);
    EXPECT_EQ(read.m_Variation, 2);
    EXPECT_EQ(read.m_Position.m_x, 4096);
    EXPECT_EQ(read.m_Position.m_y, 8);
    EXPECT_EQ(read.m_Position.m_z, 8192);
    EXPECT_EQ(read.m_Orientation, 90 << 12);
    EXPECT_EQ(read.m_PlayerID, 3);

    CIslandObject sparse;
    ReadText(El("Object", El("m_ID", "5") + El("m_PlayerID", "1")),
             [&](CInOut& ar) { ar.SerializeNamedMember("Object", sparse); });
    EXPECT_EQ(sparse.m_ID, 5);
    EXPECT_EQ(sparse.m_GUID, -1);
    EXPECT_EQ(sparse.m_Variation, 0);
}
