/*
 * Sends island records through an in-memory archive and compares what comes back, in text and in
 * binary form. One helper turns a record into bytes under a "Root" element, another feeds bytes
 * into a second record, and both go through the same Serialize call, with the flags given to Open
 * choosing the way and the form. Older keys and world-file members are tested from input put
 * together by hand or with the archive's own element calls. The switch for writing object values
 * is set by a free function and outlives the record, so a test that turns it on has to turn it off
 * again.
 */
#include "Components2/GOP/IslandConfigSetup.h"
#include "Components2/GOP/IslandRecord.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "IslandTestRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the bytes of one record in the chosen form. The second argument of Open is false here for
// writing, and true in ReadRecord for reading. The checks are EXPECT ones because gtest's ASSERT
// macros return without a value and so do not compile in a function that returns a string; after a
// failed check the helper still hands back what was written.
std::string WriteRecord(CIslandRecord& island, bool binary)
{
    CTestMemoryFile file;
    {
        // The archive lives in its own block, so it is destroyed before the text is taken from the
        // file below. Reading the file while the archive is still open would depend on how much it
        // had already passed on.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("Root");
        EXPECT_TRUE(island.Serialize(archive, 0));
        archive.EndElement("Root");
    }
    return file.Text();
}

// Reads into a record the caller has prepared, so values set beforehand show whether a missing
// member is kept or reset. A failed ASSERT leaves this helper only: the calling test runs on with
// the record as it then stands.
void ReadRecord(const std::string& bytes, bool binary, CIslandRecord& island)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, binary));
    ASSERT_TRUE(archive.BeginElement("Root"));
    EXPECT_TRUE(island.Serialize(archive, 0));
    archive.EndElement("Root");
}

// A text archive around the given members of "IslandConfig".
std::string ConfigText(const std::string& members)
{
    return "<Root><IslandConfig>" + members + "</IslandConfig></Root>";
}

} // namespace

// Both forms have to carry the same members. The loop runs the text form first, and the trailing
// output of the form on the single checks tells which pass failed.
TEST(IslandConfigTest, RoundTripKeepsEveryStoredMemberInBothForms)
{
    for (bool binary : {false, true}) {
        CIslandRecord original(4);
        FillIslandRecord(original);
        const std::string bytes = WriteRecord(original, binary);
        // Made with id 0 against the original's 4, so the two records do not agree from the start
        // by their constructor argument.
        CIslandRecord copy(0);
        ReadRecord(bytes, binary, copy);
        ExpectSameStoredMembers(original, copy);
        // The set-up maps are never written; the preset is.
        EXPECT_TRUE(copy.ObjectConfigs.empty()) << binary;
        EXPECT_TRUE(copy.NativeSlotConfigs.empty()) << binary;
        EXPECT_EQ(copy.AutoBuildConfig.m_BuildingList, original.AutoBuildConfig.m_BuildingList) << binary;
        EXPECT_EQ(copy.AutoBuildConfig.m_PlayerID, 4) << binary;
        // Derived after reading.
        EXPECT_EQ(copy.GetWorldPosition(), CFixedVector2(20 * 4096, 30 * 4096)) << binary;
    }
}

// Pins the sequence of the elements in the text form. Moving a member in Serialize breaks this
// test even if a round trip still succeeds, because reader and writer move together.
TEST(IslandConfigTest, MembersAreWrittenInTheirOrder)
{
    CIslandRecord island(4);
    FillIslandRecord(island);
    const std::string text = WriteRecord(island, false);
    const char* order[] = {"<IslandID>", "<Name>", "<Filename>", "<PositionX>", "<PositionZ>", "<Width>",
                           "<Height>", "<Direction>", "<Type>", "<LightProfile>", "<ObjectPositions>",
                           "<ExplorationStatus>", "<DynamicBuildBlockerShapes>", "<Clime>", "<Difficulty>",
                           "<UsedChunks>", "<BuildBlockerShapes>", "<DesertShapes>", "<SurfLines>",
                           "<CoastBuildingLines>", "<Lakes>", "<Rivers>", "<Sandbanks>", "<Fogbanks>",
                           "<TerrainNormalSplines>", "<NativeSlots>", "<AIPoints>", "<m_Quests>",
                           "<ConstructionRecords>", "<m_FertilityV2>", "<SendExplorationMessage>", "<m_BoidCount>"};
    size_t at = 0;
    // Each search starts where the last key was found, so a key that stands only before its
    // predecessor gives npos and stops the test. The opening bracket is part of the key: without
    // it "BuildBlockerShapes>" would already match inside "<DynamicBuildBlockerShapes>".
    for (const char* key : order) {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    EXPECT_EQ(text.find("<ObjectConfigs>"), std::string::npos);
    EXPECT_EQ(text.find("<NativeSlotConfigs>"), std::string::npos);
    EXPECT_EQ(text.find("<m_TerrainFilename>"), std::string::npos);
    // The preset stands in the set-up members' place, after the bounds and
    // before the direction.
    const size_t preset = text.find("<AutoBuildConfig>");
    // The position has to be known good before it is compared. npos is the largest size_t, so a
    // missing preset would pass the first comparison below and fail only the second, with a
    // misleading message.
    ASSERT_NE(preset, std::string::npos);
    EXPECT_LT(text.find("<Height>"), preset);
    EXPECT_LT(preset, text.find("<Direction>"));
}

// The flag is left out at its usual value, so a missing element has to read as true. Both halves
// write, look for the element and read back, once for each value of the flag.
TEST(IslandConfigTest, QuestDropsItemIsWrittenOnlyWhenFalse)
{
    CIslandRecord island(1);
    island.AddQuest(5, 1, true);
    std::string text = WriteRecord(island, false);
    // Searched without brackets, so the name is found whatever prefix the element has.
    EXPECT_EQ(text.find("DropsItem"), std::string::npos);
    CIslandRecord copy(0);
    ReadRecord(text, false, copy);
    ASSERT_EQ(copy.m_Quests.size(), 1u);
    EXPECT_TRUE(copy.m_Quests[0].m_DropsItem);
    EXPECT_EQ(copy.m_Quests[0].m_QuestID, 5);

    island.m_Quests[0].m_DropsItem = false;
    text = WriteRecord(island, false);
    EXPECT_NE(text.find("DropsItem"), std::string::npos);
    CIslandRecord copy2(0);
    ReadRecord(text, false, copy2);
    ASSERT_EQ(copy2.m_Quests.size(), 1u);
    EXPECT_FALSE(copy2.m_Quests[0].m_DropsItem);
}

// One list holds both kinds of shape, and the element name inside each entry tells them apart. The
// reader must restore the kind from it: the circle comes back with its radius, the square with its
// four points.
TEST(IslandConfigTest, ShapesWithFewerThanThreePointsAreWrittenAsCircles)
{
    CIslandRecord island(1);
    CAreaShape circle;
    // Centre at tile position (1, 2) with a radius of half a tile, as 4096 is one tile.
    circle.SetCircle(CFixedVector2(4096, 8192), 2048);
    island.BuildBlockerShapes.push_back(circle);
    CAreaShape square(std::vector<CFixedVector2> {{0, 0}, {0, 4096}, {4096, 4096}, {4096, 0}});
    island.BuildBlockerShapes.push_back(square);
    const std::string text = WriteRecord(island, false);
    EXPECT_NE(text.find("<Circle>"), std::string::npos);
    EXPECT_NE(text.find("<Polygon>"), std::string::npos);
    CIslandRecord copy(0);
    ReadRecord(text, false, copy);
    ASSERT_EQ(copy.BuildBlockerShapes.size(), 2u);
    EXPECT_TRUE(copy.BuildBlockerShapes[0].IsCircle());
    EXPECT_EQ(copy.BuildBlockerShapes[0].GetRadius(), 2048);
    EXPECT_TRUE(copy.BuildBlockerShapes[1].IsPolygon());
    EXPECT_EQ(copy.BuildBlockerShapes[1].GetPoints().size(), 4u);
}

// The same island is given once with the current keys and once with the older ones, and both must
// end in the same rectangle. The text holds a width and a height, the record holds edges: right is
// 10 + 64 = 74 and bottom is 20 + 32 = 52.
TEST(IslandConfigTest, OlderKeysGiveTheSameBounds)
{
    CIslandRecord current(0);
    ReadRecord(ConfigText("<Filename>a.isd</Filename><PositionX>10</PositionX><PositionZ>20</PositionZ>"
                          "<Width>64</Width><Height>32</Height><Direction>3</Direction>"),
               false, current);
    CIslandRecord legacy(0);
    ReadRecord(ConfigText("<m_TerrainFilename>a.isd</m_TerrainFilename><m_XPosition>10</m_XPosition>"
                          "<m_ZPosition>20</m_ZPosition><m_Width>64</m_Width><m_Height>32</m_Height>"
                          "<m_IslandDirection>3</m_IslandDirection>"),
               false, legacy);
    for (const CIslandRecord* island : {&current, &legacy}) {
        EXPECT_STREQ(island->Filename.GetString(), "a.isd");
        EXPECT_EQ(island->m_IslandBounds.left, 10);
        EXPECT_EQ(island->m_IslandBounds.top, 20);
        EXPECT_EQ(island->m_IslandBounds.right, 74);
        EXPECT_EQ(island->m_IslandBounds.bottom, 52);
        EXPECT_EQ(island->m_IslandDirection, 3);
    }
    // The current key wins when both are there.
    CIslandRecord both(0);
    // The older key stands first in the text and still loses, so the choice does not go by
    // position in the file. The fallback works member by member: the width comes from its older
    // key while the position comes from the current one, which gives 2 + 5 = 7 for the right edge.
    ReadRecord(ConfigText("<m_XPosition>1</m_XPosition><PositionX>2</PositionX><m_Width>5</m_Width>"), false, both);
    EXPECT_EQ(both.m_IslandBounds.left, 2);
    EXPECT_EQ(both.m_IslandBounds.right, 7);
    // Without a width the island is empty.
    CIslandRecord noSize(0);
    ReadRecord(ConfigText("<PositionX>9</PositionX>"), false, noSize);
    // The right edge falls on the left one, 9 + 0, rather than keeping an earlier value.
    EXPECT_EQ(noSize.m_IslandBounds.right, 9);
}

// The older form is a plain list of ids, while the record holds pairs of a fertility and a native
// fertility. Reading turns each id into a pair whose second value is 0.
TEST(IslandConfigTest, OlderFertilityListBecomesEntries)
{
    // Write the list with the archive's own array form, then read it back.
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Root");
        archive.BeginElement("IslandConfig");
        std::vector<int32> guids {3, 7};
        archive.SerializeArrayMember("Fertility", guids);
        archive.EndElement("IslandConfig");
        archive.EndElement("Root");
    }
    CIslandRecord island(0);
    // A leftover entry that must be gone after reading: the older list replaces the entries and
    // does not add to them, so the size below is 2 and not 3.
    island.m_FertilityV2 = {{99, 1}};
    ReadRecord(file.Text(), false, island);
    ASSERT_EQ(island.m_FertilityV2.size(), 2u);
    EXPECT_EQ(island.m_FertilityV2[0].m_Fertility, 3);
    EXPECT_EQ(island.m_FertilityV2[0].m_NativeFertility, 0);
    EXPECT_EQ(island.m_FertilityV2[1].m_Fertility, 7);
}

// Separates two kinds of member. Clime and the fertilities keep what the record held before, here
// 4 and one entry, while SendExplorationMessage goes from 0 back to 1 because its default is
// applied when the element is missing. A reader that reset the whole record first would fail on
// Clime.
TEST(IslandConfigTest, MissingMembersKeepTheirValuesExceptTheDefaultedOnes)
{
    CIslandRecord island(0);
    island.Clime = 4;
    island.SendExplorationMessage = 0;
    island.m_FertilityV2 = {{3, 0}};
    ReadRecord(ConfigText("<Name>X</Name>"), false, island);
    EXPECT_STREQ(island.Name.GetString(), "X");
    EXPECT_EQ(island.Clime, 4);
    EXPECT_EQ(island.Difficulty, 1);
    EXPECT_EQ(island.SendExplorationMessage, 1);
    EXPECT_EQ(island.m_FertilityV2.size(), 1u);
}

// Covers members that an ordinary write leaves out or only writes under conditions, so the input
// cannot come from WriteRecord alone. Each one is written with the archive call whose shape the
// record expects when reading.
TEST(IslandConfigTest, WorldFileSetUpMembersAreRead)
{
    // The set-up maps and the build record written with the archive's own
    // shapes, as an editor would.
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Root");
        archive.BeginElement("IslandConfig");
        std::map<int32, CIntValueMap> configs;
        configs[12][1] = 5;
        archive.SerializeMapMember("ObjectConfigs", configs);
        std::map<int32, int32> slots {{0, 9100}, {2, 9200}};
        archive.SerializeKeyValueMap("NativeSlotConfigs", slots);
        CAutoBuildConfig build;
        build.m_PlayerID = 3;
        build.m_IslandType = 2;
        build.m_BuildingList = {{101001, 2}, {102001, 4}};
        archive.SerializeNamedMember("AutoBuildConfig", build);
        archive.EndElement("IslandConfig");
        archive.EndElement("Root");
    }
    CIslandRecord island(0);
    ReadRecord(file.Text(), false, island);
    // The size is settled before the entry is looked up, since indexing a std::map with a missing
    // key adds that key and would hide the loss.
    ASSERT_EQ(island.ObjectConfigs.size(), 1u);
    EXPECT_EQ(island.ObjectConfigs[12][1], 5);
    EXPECT_EQ(island.NativeSlotConfigs, (std::map<int32, int32> {{0, 9100}, {2, 9200}}));
    EXPECT_EQ(island.AutoBuildConfig.m_PlayerID, 3);
    EXPECT_EQ(island.AutoBuildConfig.m_IslandType, 2);
    ASSERT_EQ(island.AutoBuildConfig.m_BuildingList.size(), 2u);
    EXPECT_EQ(island.AutoBuildConfig.m_BuildingList[1].first, 102001);
}

// Each case is written twice from the same record, first with the object values switched on and
// then off, and read into new records. The preset must follow the same rule in both writes, while
// the object values appear in the first only.
TEST(IslandConfigTest, APresetIslandIsWrittenByTheMapToolAndKeptBySavegames)
{
    // The map tool's flag writes a preset and the object values, a game's
    // record the preset only; a preset without a player or without a
    // building list stays unwritten.
    struct SCase {
        int32 m_Player;
        std::vector<std::pair<int32, int32>> m_List;
        // Whether the preset is expected in the bytes. Player 0 counts as a player, so the second
        // case is written; -1 means none. Player 2 with an empty list is not written either, and
        // reads back as player -1.
        bool m_Written;
    };
    const SCase cases[] = {
        {1, {{33010, 4}, {38000, 1}}, true},
        {0, {{33055, 2}}, true},
        {-1, {{33010, 4}}, false},
        {2, {}, false},
    };
    for (const SCase& test : cases) {
        for (bool binary : {false, true}) {
            CIslandRecord original(4);
            FillIslandRecord(original);
            original.ObjectConfigs[12][1] = 5;
            original.AutoBuildConfig.m_PlayerID = test.m_Player;
            original.AutoBuildConfig.m_IslandType = 3;
            original.AutoBuildConfig.m_BuildingList = test.m_List;
            // This switch is not part of the record, so it holds for later writes too until it is
            // cleared. It is turned off right after the one write; left on, the second write below
            // would carry object values and the last check would fail.
            SetIslandRecordsWriteObjectConfigs(true);
            const std::string bytes = WriteRecord(original, binary);
            SetIslandRecordsWriteObjectConfigs(false);
            CIslandRecord copy(0);
            ReadRecord(bytes, binary, copy);
            ExpectSameStoredMembers(original, copy);
            EXPECT_EQ(copy.ObjectConfigs.size(), 1u) << binary;
            EXPECT_EQ(copy.AutoBuildConfig.m_PlayerID, test.m_Written ? test.m_Player : -1) << binary;
            // An unwritten preset leaves the new record's own values: type 0 instead of the 3 set
            // above, along with player -1 and an empty list.
            EXPECT_EQ(copy.AutoBuildConfig.m_IslandType, test.m_Written ? 3 : 0) << binary;
            const std::vector<std::pair<int32, int32>> none;
            EXPECT_EQ(copy.AutoBuildConfig.m_BuildingList, test.m_Written ? test.m_List : none) << binary;
            // A savegame keeps the preset, so a computer player that has
            // not yet taken it over still can after loading.
            const std::string game = WriteRecord(original, binary);
            CIslandRecord saved(0);
            ReadRecord(game, binary, saved);
            EXPECT_EQ(saved.AutoBuildConfig.m_PlayerID, test.m_Written ? test.m_Player : -1) << binary;
            EXPECT_EQ(saved.AutoBuildConfig.m_BuildingList, test.m_Written ? test.m_List : none) << binary;
            EXPECT_TRUE(saved.ObjectConfigs.empty()) << binary;
        }
    }
}

// Two older layouts in one input. Surf points used to be bare positions without a width, and
// spline points had one width where the record now holds two.
TEST(IslandConfigTest, OlderSurfAndSplineFormsAreRead)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Root");
        archive.BeginElement("IslandConfig");
        archive.BeginElement("SurfLines");
        archive.BeginElement("i");
        CZQString setting("surf");
        archive.SerializeString("SurfSetting", setting);
        // Two points; only the second gets a value other than its initial one, so a reader that
        // swaps or merges the points is noticed.
        std::vector<CIslandFloat3> points(2);
        points[1].m_Values[0] = 4.0f;
        archive.SerializeMemberList("Points", points);
        archive.EndElement("i");
        archive.EndElement("SurfLines");
        archive.BeginElement("TerrainNormalSplines");
        archive.BeginElement("i");
        archive.BeginElement("Points");
        archive.BeginElement("i");
        float width = 2.5f;
        archive.SerializeFloat("Width", width);
        archive.EndElement("i");
        archive.EndElement("Points");
        archive.EndElement("i");
        archive.EndElement("TerrainNormalSplines");
        archive.EndElement("IslandConfig");
        archive.EndElement("Root");
    }
    CIslandRecord island(0);
    ReadRecord(file.Text(), false, island);
    ASSERT_EQ(island.SurfLines.size(), 1u);
    EXPECT_STREQ(island.SurfLines[0].m_SurfSetting.GetString(), "surf");
    ASSERT_EQ(island.SurfLines[0].m_SurfLinePoints.size(), 2u);
    EXPECT_FLOAT_EQ(island.SurfLines[0].m_SurfLinePoints[1].m_Position.m_Values[0], 4.0f);
    // The input holds no width for the surf points, so both get 8 from the reader.
    EXPECT_FLOAT_EQ(island.SurfLines[0].m_SurfLinePoints[0].m_Width, 8.0f);
    EXPECT_FLOAT_EQ(island.SurfLines[0].m_SurfLinePoints[1].m_Width, 8.0f);
    ASSERT_EQ(island.TerrainNormalSplines.size(), 1u);
    ASSERT_EQ(island.TerrainNormalSplines[0].m_Points.size(), 1u);
    // The single width of 2.5 is copied to both entries of the pair.
    EXPECT_FLOAT_EQ(island.TerrainNormalSplines[0].m_Points[0].m_Widths[0], 2.5f);
    EXPECT_FLOAT_EQ(island.TerrainNormalSplines[0].m_Points[0].m_Widths[1], 2.5f);
}

// An absent "IslandConfig" is not an error: Serialize still returns true, and the record stays as
// constructed.
TEST(IslandConfigTest, MissingConfigElementLeavesAnEmptyRecord)
{
    CTestMemoryFile file(std::string("<Root><Other>1</Other></Root>"));
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("Root"));
    CIslandRecord island(0);
    EXPECT_TRUE(island.Serialize(archive, 0));
    archive.EndElement("Root");
    EXPECT_TRUE(island.Name.IsEmpty());
    EXPECT_EQ(island.Difficulty, 1);
}

// An island file holds the island's shape without its place in a world, and goes through
// SerializeIslandFile under an "Island" element instead of Serialize. The size and the geometry
// must survive, while the name, quests and exploration status must stay behind.
TEST(IslandConfigTest, IslandFileRoundTripAndItsOlderForms)
{
    for (bool binary : {false, true}) {
        CIslandRecord original(0);
        FillIslandRecord(original);
        CTestMemoryFile file;
        {
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            archive.BeginElement("Island");
            EXPECT_TRUE(original.SerializeIslandFile(archive));
            archive.EndElement("Island");
        }
        CIslandRecord copy(3);
        {
            // The bytes go into a second memory file, so reading starts from a new stream and not
            // from where the writer stopped.
            CTestMemoryFile in(file.Text());
            CInOut archive;
            ASSERT_TRUE(archive.Open(&in, true, true, binary));
            ASSERT_TRUE(archive.BeginElement("Island"));
            EXPECT_TRUE(copy.SerializeIslandFile(archive));
            archive.EndElement("Island");
        }
        EXPECT_EQ(copy.GetWidth(), original.GetWidth());
        EXPECT_EQ(copy.GetHeight(), original.GetHeight());
        ExpectSameGeometry(original, copy);
        // Placement and per-player state are not part of an island file.
        EXPECT_TRUE(copy.Name.IsEmpty());
        EXPECT_TRUE(copy.m_Quests.empty());
        EXPECT_TRUE(copy.ExplorationStatus.empty());
    }

    // A bare file: the unplaced record is sized from it with every chunk
    // used, the older slot key is read, the message flag defaults to 1.
    const std::string text = "<Island><Width>32</Width><Height>48</Height>"
                             "<ThirdPartySlots><i><ID>4</ID></i></ThirdPartySlots></Island>";
    CTestMemoryFile in(text);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&in, true, true, false));
    ASSERT_TRUE(archive.BeginElement("Island"));
    CIslandRecord island(1);
    // Set before reading to show that the file gives a size and no place: the left edge stays and
    // the right edge becomes 100 + 32 = 132. The top is still 0, so the bottom is 48.
    island.m_IslandBounds.left = 100;
    island.SendExplorationMessage = 0;
    EXPECT_TRUE(island.SerializeIslandFile(archive));
    archive.EndElement("Island");
    EXPECT_EQ(island.m_IslandBounds.right, 132);
    EXPECT_EQ(island.m_IslandBounds.bottom, 48);
    // A chunk is 16 tiles wide and deep, so 32 x 48 tiles make 2 x 3 chunks. Bit (1, 2) is the
    // last of them.
    EXPECT_EQ(island.UsedChunks.GetXSize(), 2);
    EXPECT_EQ(island.UsedChunks.GetYSize(), 3);
    EXPECT_TRUE(island.UsedChunks.GetBit(1, 2));
    ASSERT_EQ(island.NativeSlots.size(), 1u);
    EXPECT_EQ(island.NativeSlots[0].m_ID, 4);
    EXPECT_EQ(island.SendExplorationMessage, 1);
}
