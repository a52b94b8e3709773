/*
 * Checks the placement of an island in a world: its stored form, its geometry and what it takes
 * from its island file. The first tests read hand-made IslandConfig texts that open no existing
 * island file, so size and objects stay empty. The later ones write small square island files to a
 * temporary folder and let the placement find them by name. Such a name is resolved against a
 * folder, so a CIslandFileBase must be alive while an island is read, unless a whole world is
 * loaded from a file.
 */
#include "world/WorldIslandData.h"

#include "engine/base/InOut.h"

#include "IslandFileFixture.h"
#include "WorldDocumentFixtures.h"
#include "world/WorldData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WorldFixtures;

namespace {

// Wraps the body in the element that Serialize looks for, and expects the read to succeed.
void ReadIsland(const std::string& body, CWorldIslandData& island)
{
    ReadText(El("IslandConfig", body), [&](CInOut& ar) { EXPECT_TRUE(island.Serialize(ar)); });
}

// Stores the integers as their bytes in memory, with the count in bytes: {4} becomes a block of
// length 4. An empty list gives no block at all, just as an empty wide text does.
std::string Ints(std::vector<int32> values)
{
    return values.empty() ? "" : Raw(values.data(), values.size() * sizeof(int32));
}

} // namespace

// Each older name serves only as a fallback for its current one. The second island holds both
// forms, with the older one first for the name and last for the position, so the choice cannot
// depend on their order.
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

// Reading into a used object must not mix old and new values: absent elements go back to their
// defaults instead of keeping what was there.
TEST(WorldIslandDataTest, ReadingResetsThePlacementAndIgnoresTheStoredSize)
{
    CWorldIslandData island;
    island.Name = "before";
    island.m_Rect = RECT {1, 2, 3, 4};
    island.Fertilities = {5};
    // The default is true, so the member starts at false to make the reset visible.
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

// Only the first 0 is removed, then unknown ids are taken off the end until a known one is met.
// {0, 7, 0, 25, 19} becomes {7, 0, 25, 19} and then {7, 0}. An unknown id before a known one
// stays, as 19 does in {19, 18}, so the list can still hold unknown ids after reading.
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
    // The key is a member of the island, so an assignment carries it along. Whoever puts the copy
    // under another id has to see to the key.
    island.m_IslandID = 6;
    island.SetObjectConfig(3, CIntValueMap {{1, 2}});
    CWorldIslandData copy;
    copy = island;
    EXPECT_EQ(copy.m_IslandID, 6);
    ASSERT_NE(copy.FindObjectConfig(3), nullptr);
    EXPECT_EQ(copy.FindObjectConfig(3)->at(1), 2);
    // The configuration was set without an object 3, and copying neither makes one nor drops the
    // configuration.
    EXPECT_EQ(copy.FindObject(3), nullptr);
}

// A hasValue of 0 wins over a record that follows it, and a record without hasValue counts as
// present.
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
        // Starts with an island already held, so that the last case shows it being released and
        // not merely left unmade.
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
    // Compares only the beginning, since further members follow the name inside IslandConfig.
    EXPECT_EQ(WriteText([&](CInOut& ar) { SerializeOptionalIsland(ar, island); }).substr(0, start.size()), start);
}

// In direction 1 a local (x, z) goes to (right - z, top + x), in 2 to (right - x, bottom - z), in
// 3 to (left + z, bottom - x). For the placed rectangle and (10, 3) this gives (161, 210), (154,
// 261) and (103, 254). Any other direction in the cases, 4 and 7 included, acts like 0 and is not
// reduced by four.
TEST(WorldIslandDataTest, TheTileMappingsTurnByQuarterTurnsAroundTheRectangle)
{
    // One tile in fixed-point units, 4096. Positions use these units, while rectangles and tiles
    // are whole numbers.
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
    // The inverse works on whole tiles: in direction 1 the world tile (161, 210) gives x = 210 -
    // 200 = 10 and y = 164 - 161 = 3. Nothing is clamped, so (99, 198) outside the rectangle gives
    // (-1, -2), and callers must check the bounds themselves.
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

// In a configuration, key 0 holds the resource type and key 1 the amount. For type 7 two objects
// match, but only the first has an amount, so the count is 2 and the sum 30.
TEST(WorldIslandDataTest, ConfigurationCountsAndSumsGoByResourceTypeAndFertilitiesByOccurrence)
{
    CWorldIslandData island;
    island.SetObjectConfig(1, CIntValueMap{{0, 7}, {1, 30}});
    island.SetObjectConfig(2, CIntValueMap{{0, 7}});
    island.SetObjectConfig(3, CIntValueMap{{0, 5}, {1, 100}});
    // No key 0 never counts, not even for type 0.
    island.SetObjectConfig(4, CIntValueMap{{1, 50}});
    // Type 0 counts when it is stored outright. This is the one match for type 0, with the amount
    // 4.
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
    // The same fertility may be listed more than once, and each occurrence counts.
    island.Fertilities = {3, 7, 3};
    EXPECT_EQ(island.CountFertility(3), 2);
    EXPECT_EQ(island.CountFertility(7), 1);
    EXPECT_TRUE(island.HasFertility(7));
    EXPECT_FALSE(island.HasFertility(4));
}

// Both conditions are needed: a player of 0 or more and a list with entries. If either is missing
// nothing is stored, so the island type 3 is lost too and reads back as 0.
TEST(WorldIslandDataTest, TheAutoBuildConfigIsWrittenOnlyForAPresetPlayerWithABuildingList)
{
    const struct {
        int32 player;
        std::vector<std::pair<int32, int32>> list;
        bool written;
    } cases[] = {{-1, {{101001, 2}}, false}, {2, {}, false}, {0, {{101001, 2}}, true}};
    for (const auto& c : cases) {
        // The members are filled in the order of player, island type and building list.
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

// The GUIDs 600 to 605 give the kinds 1 to 6, and 607 and 608 give 7 and 8. The gap at 606 gives 0
// like every other value here, among them -1, the GUID of an object that has none set. Which
// configurations an object may keep depends on this kind.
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
    // 90 in fixed point with 12 fraction bits, which is 368640.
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

    // Holds two of the six members only. The absent GUID must stay -1 and not become 0.
    CIslandObject sparse;
    ReadText(El("Object", El("m_ID", "5") + El("m_PlayerID", "1")),
             [&](CInOut& ar) { ar.SerializeNamedMember("Object", sparse); });
    EXPECT_EQ(sparse.m_ID, 5);
    EXPECT_EQ(sparse.m_GUID, -1);
    EXPECT_EQ(sparse.m_Variation, 0);
}

// ---------------------------------------------------------------- the island file taken in

namespace {

// A square island file of side tiles, every chunk used, with the objects and
// native slots given, in the folder under the name.
void WriteSquareIsland(const CTempFolder& folder, const std::string& name, int32 side,
                       std::vector<std::tuple<const char*, int32, int32>> objects = {}, int32 slots = 0)
{
    // The side should be a multiple of 16, the side of a chunk in tiles, or the chunk list would
    // not cover the whole island.
    IslandFixtures::SIslandFile fixture;
    fixture.m_Width = side;
    fixture.m_Height = side;
    fixture.m_Chunks.assign(static_cast<size_t>((side / 16) * (side / 16)), true);
    // Every tile starts at height -8. The loop below then raises the middle half of each side to
    // 5, for a side of 64 the tiles 16 to 47 both ways.
    fixture.m_Heights.assign(static_cast<size_t>(side * side), -8);
    for (int32 z = side / 4; z < 3 * side / 4; ++z)
        for (int32 x = side / 4; x < 3 * side / 4; ++x)
            fixture.SetHeight(x, z, 5);
    fixture.m_Objects = std::move(objects);
    fixture.m_SlotCount = slots;
    WriteFile(folder.Path() / name, fixture.Text());
}

std::string Path(const CTempFolder& folder, const std::string& name)
{
    return (folder.Path() / name).string();
}

// One entry of the ObjectConfigs map: the object's id as the key, and its integer map inside
// IntValues. Entries are simply joined to make a longer map.
std::string Config(int32 id, const std::string& values)
{
    return El("k", std::to_string(id)) + El("v", El("IntValues", values));
}

// Key and value stand side by side without an element around them, so joined pairs read as one
// map.
std::string Pair(int32 key, int32 value)
{
    return El("k", std::to_string(key)) + El("v", std::to_string(value));
}

} // namespace

TEST(WorldIslandDataTest, AReadPlacementTakesItsSizeFromTheIslandFile)
{
    CTempFolder folder;
    // Read as part of a world in the folder: the names are beside it.
    const CIslandFileBase base(CZQString(Path(folder, "world.www").c_str()));
    // The side of 128 differs from the stored 16 by 16 below, so the result tells which of the two
    // was used: right becomes 100 + 128 = 228 and bottom 200 + 128 = 328.
    WriteSquareIsland(folder, "big.isd", 128, {{"Simple", 4, 600}}, 2);
    CWorldIslandData island;
    ReadIsland(El("Filename", "big.isd") + El("Direction", "1") + El("PositionX", "100") +
                   El("PositionZ", "200") + El("Width", "16") + El("Height", "16"),
               island);
    EXPECT_EQ(island.m_Rect.left, 100);
    EXPECT_EQ(island.m_Rect.top, 200);
    EXPECT_EQ(island.m_Rect.right, 228);
    EXPECT_EQ(island.m_Rect.bottom, 328);
    EXPECT_EQ(island.Clime, 1);
    EXPECT_EQ(island.NativeSlots.size(), 2u);
    ASSERT_NE(island.FindObject(4), nullptr);
    EXPECT_EQ(island.FindObject(4)->m_GUID, 600);
    EXPECT_FALSE(island.Frames.empty());
    // 128 tiles make 8 chunks of 16.
    EXPECT_EQ(island.UsedChunks.GetXSize(), 8);

    // Written and read again, the placement is the same.
    const std::string text = WriteText([&](CInOut& ar) { island.Serialize(ar); });
    CWorldIslandData again;
    ReadText(text, [&](CInOut& ar) { again.Serialize(ar); });
    EXPECT_EQ(again.m_Rect.right, 228);
    EXPECT_EQ(again.Direction, 1);
    size_t at = 0;
    for (const char* element : {"<Name>", "<Filename>", "<Direction>", "<PositionX>", "<PositionZ>", "<Width>",
                                "<Height>", "<Type>", "<Fertility>", "<LightProfile>", "<ObjectConfigs>",
                                "<NativeSlotConfigs>", "<AutoBuildConfig>"}) {
        // Each search starts where the last element was found, so an element written out of order
        // is not found and fails the test.
        const size_t found = text.find(element, at);
        ASSERT_NE(found, std::string::npos) << element;
        at = found;
    }
}

// After reading, a configuration survives only if the island file has an object with its id, the
// object's kind is not 0, and a resource type, if given, suits that kind. Native slot
// configurations are filtered by the file's slot count.
TEST(WorldIslandDataTest, ConfigurationsStayOnlyWhereTheIslandFileBacksThem)
{
    CTempFolder folder;
    // Read as part of a world in the folder: the names are beside it.
    const CIslandFileBase base(CZQString(Path(folder, "world.www").c_str()));
    // Kinds: 600 → 1 (mine), 601 → 2 (pearls), 603 → 4 (river), 606 → 0.
    WriteSquareIsland(folder, "slots.isd", 32, {{"Simple", 1, 601}, {"Simple", 2, 600}, {"Simple", 3, 603},
                                                {"Simple", 4, 606}, {"Handle", 5, 602}}, 5);
    CWorldIslandData island;
    // Id 2 comes twice. Type 7 alone is refused on that object, as the second island below shows,
    // so the configuration found there can only come from the later entry with type 5.
    ReadIsland(El("Filename", "slots.isd") +
                   El("ObjectConfigs", Config(1, Pair(0, 7)) + Config(2, Pair(0, 7)) + Config(3, Pair(1, 9)) +
                                           Config(4, Pair(1, 9)) + Config(5, Pair(0, 8)) + Config(6, Pair(0, 0)) +
                                           Config(2, Pair(0, 5))) +
                   El("NativeSlotConfigs", Pair(0, 1) + Pair(5, 2) + Pair(6, 3)),
               island);
    EXPECT_NE(island.FindObjectConfig(1), nullptr) << "pearls on a pearl ground";
    EXPECT_NE(island.FindObjectConfig(2), nullptr) << "iron on a mine slot";
    EXPECT_NE(island.FindObjectConfig(3), nullptr) << "no resource type on a river object";
    EXPECT_EQ(island.FindObjectConfig(4), nullptr) << "an object of kind 0";
    EXPECT_NE(island.FindObjectConfig(5), nullptr) << "fur animals on a kind 3 slot";
    EXPECT_EQ(island.FindObjectConfig(6), nullptr) << "no such object";
    EXPECT_EQ(island.GetNativeSlotConfig(0), 1);
    // With five slots the keys 0 to 5 are kept, both ends included, and 6 is dropped.
    EXPECT_EQ(island.GetNativeSlotConfig(5), 2);
    EXPECT_EQ(island.NativeSlotConfigs.count(6), 0u);

    CWorldIslandData wrongKind;
    ReadIsland(El("Filename", "slots.isd") + El("ObjectConfigs", Config(2, Pair(0, 7))), wrongKind);
    EXPECT_EQ(wrongKind.FindObjectConfig(2), nullptr) << "pearls on a mine slot";

    // Without its island file nothing backs a configuration.
    CWorldIslandData missing;
    // The file does not exist, so there are no objects and no slots. Every object configuration
    // goes, and of the slot keys only 0 is left. The read itself still succeeds.
    ReadIsland(El("Filename", "none.isd") + El("ObjectConfigs", Config(1, Pair(0, 7))) +
                   El("NativeSlotConfigs", Pair(0, 1) + Pair(1, 2)),
               missing);
    EXPECT_TRUE(missing.ObjectConfigs.empty());
    EXPECT_EQ(missing.GetNativeSlotConfig(0), 1);
    EXPECT_EQ(missing.NativeSlotConfigs.count(1), 0u);
    EXPECT_EQ(missing.GetWidth(), 0);
}

TEST(WorldIslandDataTest, ChunkQueriesAndFramesFollowThePlacement)
{
    CTempFolder folder;
    WriteSquareIsland(folder, "square.isd", 64);
    CIslandData data;
    ASSERT_TRUE(data.Load(CZQString(Path(folder, "square.isd").c_str())));
    // Built from loaded island data instead of a document: the file name is the full path the data
    // was loaded from, and the rectangle has the file's size of 64.
    CWorldIslandData island(CZQString("square"), data);
    EXPECT_STREQ(island.Filename.GetString(), Path(folder, "square.isd").c_str());
    EXPECT_EQ(island.m_Rect.right, 64);
    island.m_Rect = RECT {32, 48, 96, 112};
    struct SCase {
        POINT tile;
        bool used;
    };
    // Left and top belong to the rectangle, right and bottom do not: (95, 111) is the last tile
    // inside, and x = 96 or y = 112 is outside.
    for (const SCase& c : {SCase {{32, 48}, true}, SCase {{95, 111}, true}, SCase {{31, 60}, false},
                           SCase {{40, 47}, false}, SCase {{96, 60}, false}, SCase {{40, 112}, false}})
        EXPECT_EQ(island.IsChunkUsedAt(c.tile), c.used) << c.tile.x << "," << c.tile.y;
    // Turned twice, the world tile (1, 1) is the local (63, 63).
    EXPECT_TRUE(island.IsChunkUsedAtPlacement(POINT {1, 1}, RECT {0, 0, 64, 64}, 2));
    // x = 65 lies beyond the rectangle's right edge of 64, so the answer is false before any chunk
    // could matter.
    EXPECT_FALSE(island.IsChunkUsedAtPlacement(POINT {65, 1}, RECT {0, 0, 64, 64}, 2));

    std::vector<CAreaShape> local = data.GetFrames();
    std::vector<CAreaShape> world;
    // Takes the rectangle and direction from the arguments. The island's own direction is not set
    // to 1 until further down.
    island.GetFramesAt(RECT {32, 48, 96, 112}, 1, world);
    ASSERT_EQ(world.size(), local.size());
    // Without this check the loops below could pass by comparing nothing.
    ASSERT_FALSE(world.empty());
    for (size_t i = 0; i < world.size(); ++i)
        for (size_t p = 0; p < world[i].GetPoints().size(); ++p)
            EXPECT_EQ(world[i].GetPoints()[p],
                      CWorldIslandData::IslandToWorldPosition(local[i].GetPoints()[p], RECT {32, 48, 96, 112}, 1));
    std::vector<CAreaShape> own;
    island.Direction = 1;
    // Uses the island's own rectangle and direction, which by now equal the arguments passed
    // above.
    island.GetFrames(own);
    EXPECT_EQ(own.size(), world.size());
}

// No CIslandFileBase is made here: loading the world from a path must itself make the island names
// resolve beside that file.
TEST(WorldIslandDataTest, AWorldReadFromAFileFindsTheIslandFilesBesideIt)
{
    CTempFolder folder;
    WriteSquareIsland(folder, "beside.isd", 32);
    WriteFile(folder.Path() / "beside.www",
              El("WorldConfig", El("Width", "256") + El("Height", "256") +
                                    El("Islands", El("k", "1") + El("v", El("hasValue", "1") +
                                                                          El("IslandConfig", El("Filename", "beside.isd") +
                                                                                                 El("PositionX", "16") +
                                                                                                 El("PositionZ", "16"))))));
    CWorldData world;
    ASSERT_TRUE(world.LoadA(CZQString(Path(folder, "beside.www").c_str()), 0));
    ASSERT_NE(world.GetIsland(1), nullptr);
    // The position 16 plus the file's side of 32. The document stores no size, so 48 shows that
    // the file was opened.
    EXPECT_EQ(world.GetIsland(1)->m_Rect.right, 48);
    // A name that leaves the world's folder is not opened.
    WriteFile(folder.Path() / "outside.www",
              El("WorldConfig", El("Islands", El("k", "1") + El("v", El("hasValue", "1") + El("IslandConfig", El("Filename", "../x.isd"))))));
    CWorldData outside;
    ASSERT_TRUE(outside.LoadA(CZQString(Path(folder, "outside.www").c_str()), 0));
    // The island is still held, only without a size, and the load of the world reports success.
    // Code that uses a loaded island must therefore expect a width of 0.
    ASSERT_NE(outside.GetIsland(1), nullptr);
    EXPECT_EQ(outside.GetIsland(1)->GetWidth(), 0);
}
