/*
 * Checks the world document from both sides: the exact text a CWorldData writes, and the members
 * it has after reading text that is complete, partial or uses other element names. FillFullWorld
 * builds the rich sample, WriteWorld and ReadWorld carry it to text and back, and ExpectSameWorld
 * compares the two worlds. Shape and auto-build text comes from the serializers of those parts, so
 * the tests fix where the parts stand and not how they look inside. Island ids come from the map
 * keys, and a null area or island is an empty slot.
 */
#include "world/WorldData.h"

#include "engine/base/InOut.h"

#include "IslandFileFixture.h"
#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WorldFixtures;

namespace {

// Tile coordinates become fixed-point ones with 4096 units to a tile, so Tile(9, 1) is (36864,
// 4096).
CFixedVector2 Tile(int64 x, int64 z)
{
    return CFixedVector2(x * 4096, z * 4096);
}

std::unique_ptr<CWorldArea> MakeArea(const char* name, std::vector<CFixedVector2> points)
{
    auto area = std::make_unique<CWorldArea>();
    area->m_Name = name;
    area->m_Shape.SetPolygon(points);
    return area;
}

// The island id is left as constructed, since SetIsland gives the island its key as id. RECT holds
// edges, not a size: {96, 16, 112, 48} is written as Width 16 and Height 32.
std::unique_ptr<CWorldIslandData> MakeIsland(const char* name, const char* file, RECT rect, int32 direction)
{
    auto island = std::make_unique<CWorldIslandData>();
    island->Name = name;
    island->Filename = file;
    island->m_Rect = rect;
    island->Direction = direction;
    return island;
}

// Islands entered out of id order, two polygon areas, both light profiles
// and three player infos.
void FillFullWorld(CWorldData& world)
{
    world.m_NorthLightProfile = "Nord";
    world.m_SouthLightProfile = "Orient";
    world.AddArea(MakeArea("harbour", {Tile(1, 1), Tile(9, 1), Tile(5, 7)}));
    world.AddArea(MakeArea("reef", {Tile(20, 20), Tile(30, 20), Tile(30, 26), Tile(20, 26)}));

    // Key 7 goes in before key 3, and player 4 before 0 and 1 below, so the full-document test can
    // show that writing goes by key and not by order of entry.
    auto seven = MakeIsland("East", "FirstIsles_East.isd", RECT {96, 16, 112, 48}, 3);
    seven->Type = 2;
    seven->Fertilities = {3, 7};
    seven->LightProfile = "Orient";
    seven->ObjectConfigs[12] = CIntValueMap {{0, 4}, {1, 250}, {2, 900}};
    seven->NativeSlotConfigs = {{0, 9100}, {2, 9200}};
    seven->AutoBuildConfig.m_PlayerID = 3;
    seven->AutoBuildConfig.m_BuildingList = {{101001, 2}};
    world.SetIsland(7, std::move(seven));
    world.SetIsland(3, MakeIsland("North", "FirstIsles_North.isd", RECT {16, 16, 64, 48}, 0));

    CWorldGameData& game = world.GetGameData();
    game.m_PlayerInfos[4] = MAP_PLAYER_INFO {2, 11, {0.0f, 0.5f, 1.0f, 1.0f}};
    game.m_PlayerInfos[0] = MAP_PLAYER_INFO {1, 10, {1.0f, 0.0f, 0.0f, 1.0f}};
    game.m_PlayerInfos[1] = MAP_PLAYER_INFO {0, 0, {0.25f, 0.25f, 0.25f, 0.5f}};
}

std::string WriteWorld(CWorldData& world)
{
    return WriteText([&](CInOut& ar) { EXPECT_TRUE(world.Write(ar)); });
}

void ReadWorld(const std::string& text, CWorldData& world)
{
    ReadText(text, [&](CInOut& ar) { EXPECT_TRUE(world.Serialize(ar, 0)); });
}

// The nested forms that belong to other records, as those records write them.
std::string ShapeText(CAreaShape& shape)
{
    return WriteText([&](CInOut& ar) { ar.SerializeNamedMember("m_Shape", shape); });
}

std::string AutoBuildText(CAutoBuildConfig& config)
{
    return WriteText([&](CInOut& ar) { ar.SerializeNamedMember("AutoBuildConfig", config); });
}

std::string Ints(std::vector<int32> values)
{
    // data() of an empty vector may be null, so Raw is called just for a list with something in
    // it; {3, 7} hands it 8 bytes.
    return values.empty() ? "" : Raw(values.data(), values.size() * sizeof(int32));
}

std::string PlayerInfo(int32 id, const MAP_PLAYER_INFO& info)
{
    return El("k", std::to_string(id)) +
           El("v", El("m_Type", std::to_string(info.m_Type)) + El("m_Profile", std::to_string(info.m_Profile)) +
                       El("m_Color", Raw(info.m_Color, 16)));
}

void ExpectSameIsland(const CWorldIslandData& a, const CWorldIslandData& b)
{
    EXPECT_EQ(a.m_IslandID, b.m_IslandID);
    EXPECT_STREQ(a.Name.GetString(), b.Name.GetString());
    EXPECT_STREQ(a.Filename.GetString(), b.Filename.GetString());
    EXPECT_EQ(a.Direction, b.Direction);
    EXPECT_EQ(a.m_Rect.left, b.m_Rect.left);
    EXPECT_EQ(a.m_Rect.top, b.m_Rect.top);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Fertilities, b.Fertilities);
    EXPECT_STREQ(a.LightProfile.GetString(), b.LightProfile.GetString());
    EXPECT_EQ(a.ObjectConfigs, b.ObjectConfigs);
    EXPECT_EQ(a.NativeSlotConfigs, b.NativeSlotConfigs);
    EXPECT_EQ(a.AutoBuildConfig.m_PlayerID, b.AutoBuildConfig.m_PlayerID);
    EXPECT_EQ(a.AutoBuildConfig.m_IslandType, b.AutoBuildConfig.m_IslandType);
    EXPECT_EQ(a.AutoBuildConfig.m_BuildingList, b.AutoBuildConfig.m_BuildingList);
}

// Everything the document holds; a read placement's rectangle keeps only
// its corner until the island file is taken in.
void ExpectSameWorld(CWorldData& a, CWorldData& b)
{
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_STREQ(a.m_NorthLightProfile.GetString(), b.m_NorthLightProfile.GetString());
    EXPECT_STREQ(a.m_SouthLightProfile.GetString(), b.m_SouthLightProfile.GetString());
    // The size and null checks are ASSERTs because the loops walk both worlds in step and
    // dereference both sides: going on after a mismatch could run past the shorter one. In a
    // helper like this an ASSERT leaves just the helper, and the calling test carries on with its
    // failure recorded.
    ASSERT_EQ(a.GetAreas().size(), b.GetAreas().size());
    for (size_t i = 0; i < a.GetAreas().size(); ++i) {
        ASSERT_EQ(a.GetAreas()[i] == nullptr, b.GetAreas()[i] == nullptr) << i;
        if (!a.GetAreas()[i])
            continue;
        EXPECT_STREQ(a.GetAreas()[i]->m_Name.GetString(), b.GetAreas()[i]->m_Name.GetString());
        EXPECT_EQ(a.GetAreas()[i]->m_Shape.GetPoints(), b.GetAreas()[i]->m_Shape.GetPoints());
    }
    ASSERT_EQ(a.GetIslands().size(), b.GetIslands().size());
    for (auto ia = a.GetIslands().begin(), ib = b.GetIslands().begin(); ia != a.GetIslands().end(); ++ia, ++ib) {
        EXPECT_EQ(ia->first, ib->first);
        ASSERT_EQ(ia->second == nullptr, ib->second == nullptr) << ia->first;
        if (ia->second)
            ExpectSameIsland(*ia->second, *ib->second);
    }
    const auto& pa = a.GetGameData().m_PlayerInfos;
    const auto& pb = b.GetGameData().m_PlayerInfos;
    ASSERT_EQ(pa.size(), pb.size());
    for (auto ia = pa.begin(), ib = pb.begin(); ia != pa.end(); ++ia, ++ib) {
        EXPECT_EQ(ia->first, ib->first);
        EXPECT_EQ(ia->second.m_Type, ib->second.m_Type);
        EXPECT_EQ(ia->second.m_Profile, ib->second.m_Profile);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ia->second.m_Color[c], ib->second.m_Color[c]);
    }
}

// Empty strings, lists and maps still write their element, and the order here is part of the
// expectation because the whole text is compared at once.
const std::string kEmptyWorld =
    El("WorldConfig", El("Width", "0") + El("Height", "0") + El("Areas", "") +
                          El("WorldLightProfiles", El("North", "") + El("South", "")) + El("Islands", "") +
                          El("GameData", El("PlayerInfos", "")));

} // namespace

TEST(WorldDataDocumentTest, AnEmptyWorldWritesEveryElementEmpty)
{
    CWorldData world;
    EXPECT_EQ(WriteWorld(world), kEmptyWorld);
    // Serialize writes the same document.
    EXPECT_EQ(WriteText([&](CInOut& ar) { EXPECT_TRUE(world.Serialize(ar, 0)); }), kEmptyWorld);
}

TEST(WorldDataDocumentTest, WriteAnswersFalseWhenWorldConfigCannotBegin)
{
    CWorldData world(16, 16);
    // Not opened on a file, so no element can be begun on it. Write reports that, whereas
    // Serialize answers true on the same archive; a caller that needs to know whether the document
    // could be begun has to go by Write.
    CInOut unbound;
    EXPECT_FALSE(world.Write(unbound));
    EXPECT_TRUE(world.Serialize(unbound, 0));
}

TEST(WorldDataDocumentTest, AFullWorldWritesThePartsFormElementByElement)
{
    CWorldData world(128, 96);
    FillFullWorld(world);
    const CWorldData::AreaList& areas = world.GetAreas();
    CWorldIslandData& seven = *world.GetIsland(7);
    const auto& players = world.GetGameData().m_PlayerInfos;
    // Island 3 comes before 7, and the players run 0, 1, 4. Sizes are edge differences: North
    // spans 16 to 64 and 16 to 48, hence Width 48 and Height 32. Fertility is a raw block of ints,
    // while the config maps are written as alternating k and v elements, with the values of object
    // 12 nested in IntValues.
    const std::string expected = El(
        "WorldConfig",
        El("Width", "128") + El("Height", "96") +
            El("Areas", El("i", El("hasValue", "1") + El("m_Name", "harbour") + ShapeText(areas[0]->m_Shape)) +
                            El("i", El("hasValue", "1") + El("m_Name", "reef") + ShapeText(areas[1]->m_Shape))) +
            El("WorldLightProfiles", El("North", "Nord") + El("South", "Orient")) +
            El("Islands",
               El("k", "3") +
                   El("v", El("hasValue", "1") +
                               El("IslandConfig",
                                  El("Name", "North") + El("Filename", "FirstIsles_North.isd") + El("Direction", "0") +
                                      El("PositionX", "16") + El("PositionZ", "16") + El("Width", "48") +
                                      El("Height", "32") + El("Type", "0") + El("Fertility", "") +
                                      El("LightProfile", "") + El("ObjectConfigs", "") + El("NativeSlotConfigs", "") +
                                      AutoBuildText(world.GetIsland(3)->AutoBuildConfig))) +
                   El("k", "7") +
                   El("v", El("hasValue", "1") +
                               El("IslandConfig",
                                  El("Name", "East") + El("Filename", "FirstIsles_East.isd") + El("Direction", "3") +
                                      El("PositionX", "96") + El("PositionZ", "16") + El("Width", "16") +
                                      El("Height", "32") + El("Type", "2") + El("Fertility", Ints({3, 7})) +
                                      El("LightProfile", "Orient") +
                                      El("ObjectConfigs",
                                         El("k", "12") + El("v", El("IntValues", El("k", "0") + El("v", "4") +
                                                                                     El("k", "1") + El("v", "250") +
                                                                                     El("k", "2") + El("v", "900")))) +
                                      El("NativeSlotConfigs",
                                         El("k", "0") + El("v", "9100") + El("k", "2") + El("v", "9200")) +
                                      AutoBuildText(seven.AutoBuildConfig)))) +
            El("GameData", El("PlayerInfos", PlayerInfo(0, players.at(0)) + PlayerInfo(1, players.at(1)) +
                                                 PlayerInfo(4, players.at(4)))));
    EXPECT_EQ(WriteWorld(world), expected);
}

TEST(WorldDataDocumentTest, ReadingBackGivesEqualMembersWithIslandIdsEqualToTheirKeys)
{
    // The island files beside the world back the configurations: object 12
    // is a mine slot and East has three native slots.
    CTempFolder folder;
    // The size agrees with the rectangle given to East, 112 - 96 = 16 by 48 - 16 = 32, and the
    // height list has 16 * 32 = 512 values to match. A slot count of 3 covers the slot keys 0 and
    // 2 that FillFullWorld sets.
    IslandFixtures::SIslandFile east;
    east.m_Width = 16;
    east.m_Height = 32;
    east.m_Chunks = {true, true};
    east.m_Heights.assign(16 * 32, -8);
    east.m_Objects = {{"Simple", 12, 600}};
    east.m_SlotCount = 3;
    WriteFile(folder.Path() / "FirstIsles_East.isd", east.Text());
    IslandFixtures::SIslandFile north;
    WriteFile(folder.Path() / "FirstIsles_North.isd", north.Text());
    // A named object lives to the end of the test and so covers both rounds; a temporary would be
    // gone before the first read.
    const CIslandFileBase base(CZQString((folder.Path() / "world.www").string().c_str()));
    // The empty round has no islands, so its id loop checks nothing; it shows that a document of
    // empty elements reads back as an empty world. The full round has no empty slots, which is why
    // island is dereferenced without a check.
    for (bool full : {false, true}) {
        CWorldData world(full ? 128 : 0, full ? 96 : 0);
        if (full)
            FillFullWorld(world);
        CWorldData read;
        ReadWorld(WriteWorld(world), read);
        ExpectSameWorld(world, read);
        for (const auto& [id, island] : read.GetIslands())
            EXPECT_EQ(island->m_IslandID, id);
    }
}

TEST(WorldDataDocumentTest, AnIslandTakesItsKeyAsItsIdWhateverItsElementOrItsCallerSaid)
{
    CWorldData world;
    auto island = std::make_unique<CWorldIslandData>();
    island->m_IslandID = 42;
    world.SetIsland(5, std::move(island));
    EXPECT_EQ(world.GetIsland(5)->m_IslandID, 5);

    CWorldData read;
    // The element claims id 2 under key 9. The key wins, and nothing may turn up under 2.
    ReadWorld(El("WorldConfig", El("Islands", El("k", "9") + El("v", El("hasValue", "1") +
                                                                        El("IslandConfig", El("IslandID", "2") +
                                                                                               El("Name", "x"))))),
              read);
    ASSERT_NE(read.GetIsland(9), nullptr);
    EXPECT_EQ(read.GetIsland(9)->m_IslandID, 9);
    EXPECT_EQ(read.GetIsland(2), nullptr);
}

TEST(WorldDataDocumentTest, ReadingToleratesWhatOlderDocumentsLackOrNameOtherwise)
{
    // Each case starts from a world of size 0 by 0 whose north profile is "keep", so a 0 or "keep"
    // in the expectation means the document left the value alone. The case with both names puts
    // m_Width before Width but m_Height after Height: 80 and 48 come out, so the newer names win
    // whichever comes first.
    struct SCase {
        const char* m_What;
        std::string m_Text;
        int32 m_Width;
        int32 m_Height;
        const char* m_North;
    } cases[] = {
        {"old names only", El("WorldConfig", El("m_Width", "64") + El("m_Height", "32")), 64, 32, "keep"},
        {"both names: the new ones count",
         El("WorldConfig", El("m_Width", "64") + El("Width", "80") + El("Height", "48") + El("m_Height", "16")), 80,
         48, "keep"},
        {"no WorldConfig: the members at the top level",
         El("Width", "40") + El("Height", "24") + El("WorldLightProfiles", El("North", "Nord")), 40, 24, "Nord"},
        {"missing elements keep their values", El("WorldConfig", El("Width", "12")), 12, 0, "keep"},
        {"light profiles keep what is missing", El("WorldConfig", El("WorldLightProfiles", El("South", "S"))), 0, 0,
         "keep"},
    };
    for (const SCase& c : cases) {
        CWorldData world;
        world.m_NorthLightProfile = "keep";
        ReadWorld(c.m_Text, world);
        EXPECT_EQ(world.GetWidth(), c.m_Width) << c.m_What;
        EXPECT_EQ(world.GetHeight(), c.m_Height) << c.m_What;
        EXPECT_STREQ(world.m_NorthLightProfile.GetString(), c.m_North) << c.m_What;
    }
}

TEST(WorldDataDocumentTest, ListsAreReadByTheirChildrensFirstLetterAndALaterIslandReplacesAnEarlierOne)
{
    const std::string island = El("hasValue", "1") + El("IslandConfig", El("Name", "first"));
    // Children of Areas count when their name starts with i, so item is an entry while arraysize
    // and x are passed over. In Islands a k element sets the key for the v element after it: key
    // and value work like k and v, and other between the pairs changes nothing. Key 4 comes twice,
    // so three pairs leave two islands, with the later name "second" under 4.
    const std::string text = El(
        "WorldConfig",
        El("Areas", El("arraysize", "9") + El("i", El("hasValue", "1") + El("m_Name", "a")) + El("x", "") +
                        El("item", El("m_Name", "b"))) +
            El("Islands", El("key", "4") + El("v", island) + El("other", "1") + El("k", "4") +
                              El("value", El("hasValue", "1") + El("IslandConfig", El("Name", "second"))) +
                              El("k", "1") + El("v", island)));
    CWorldData world;
    ReadWorld(text, world);
    ASSERT_EQ(world.GetAreas().size(), 2u);
    EXPECT_STREQ(world.GetAreas()[0]->m_Name.GetString(), "a");
    EXPECT_STREQ(world.GetAreas()[1]->m_Name.GetString(), "b");
    ASSERT_EQ(world.GetIslands().size(), 2u);
    EXPECT_STREQ(world.GetIsland(4)->Name.GetString(), "second");
    EXPECT_STREQ(world.GetIsland(1)->Name.GetString(), "first");
}

TEST(WorldDataDocumentTest, PlayerInfosMergeAndAValueWithoutColourIsOpaqueWhite)
{
    CWorldData world;
    // The zero colour is there to be noticed: if the reader kept what it found, entry 1 would stay
    // at 0.0 rather than turn to 1.0.
    world.GetGameData().m_PlayerInfos[1] = MAP_PLAYER_INFO {5, 5, {0.0f, 0.0f, 0.0f, 0.0f}};
    world.GetGameData().m_PlayerInfos[3] = MAP_PLAYER_INFO {7, 7, {0.0f, 0.0f, 0.0f, 0.0f}};
    // Entry 1 is updated, 2 is new and 3 is not mentioned, which makes three. The colour of entry
    // 2 is given as named channels instead of the raw block the writer uses; r lands in index 0
    // and a in index 3.
    ReadWorld(El("WorldConfig",
                 El("GameData", El("PlayerInfos", El("k", "1") + El("v", El("m_Type", "2")) + El("k", "2") +
                                                      El("v", El("m_Profile", "9") +
                                                                  El("m_Color", El("r", "0.5") + El("g", "0") +
                                                                                    El("b", "0") + El("a", "1")))))),
              world);
    const auto& infos = world.GetGameData().m_PlayerInfos;
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos.at(1).m_Type, 2);
    for (float c : infos.at(1).m_Color)
        EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(infos.at(2).m_Profile, 9);
    EXPECT_EQ(infos.at(2).m_Color[0], 0.5f);
    EXPECT_EQ(infos.at(2).m_Color[3], 1.0f);
    // Not in the document: kept.
    EXPECT_EQ(infos.at(3).m_Type, 7);
}

TEST(WorldDataDocumentTest, EntriesWithoutAValueStayEmptySlotsThatNoStepDereferences)
{
    // A missing hasValue is read differently by the two lists: an area entry without it counts as
    // set, but island 2 stays empty although a whole IslandConfig follows.
    const std::string text =
        El("WorldConfig",
           El("Areas", El("i", El("hasValue", "0")) + El("i", El("hasValue", "1") + El("m_Name", "kept"))) +
               El("Islands", El("k", "1") + El("v", El("hasValue", "0")) + El("k", "2") +
                                 El("v", El("IslandConfig", El("Name", "no flag: stays empty"))) + El("k", "3") +
                                 El("v", El("hasValue", "1") + El("IslandConfig", El("Name", "set")))));
    CWorldData world;
    ReadWorld(text, world);
    ASSERT_EQ(world.GetAreas().size(), 2u);
    EXPECT_EQ(world.GetAreas()[0], nullptr);
    ASSERT_EQ(world.GetIslands().size(), 3u);
    EXPECT_EQ(world.GetIsland(1), nullptr);
    EXPECT_EQ(world.GetIsland(2), nullptr);
    ASSERT_NE(world.GetIsland(3), nullptr);
    EXPECT_EQ(world.GetIsland(3)->m_IslandID, 3);

    // The forwarders, the id choice and writing step over the empty slots.
    EXPECT_EQ(world.GetIslandObjectConfig(1, 0), nullptr);
    // A write to an empty slot is dropped, so the read after it gives 0 and not 5.
    world.SetIslandNativeSlotConfig(1, 0, 5);
    EXPECT_EQ(world.GetIslandNativeSlotConfig(1, 0), 0);
    // Empty slots still hold their keys: with 1 and 2 empty and 3 set, the next id is 4 and not 1.
    EXPECT_EQ(world.NewIslandID(), 4);
    const std::string written = WriteWorld(world);
    // An empty slot is written with its key and a 0 flag instead of being left out, which is what
    // lets the second read end with the same three keys.
    EXPECT_NE(written.find(El("k", "1") + El("v", El("hasValue", "0"))), std::string::npos);
    EXPECT_NE(written.find("<Areas>" + El("i", El("hasValue", "0")) + "<i>" + El("hasValue", "1")), std::string::npos);
    CWorldData again;
    ReadWorld(written, again);
    ExpectSameWorld(world, again);
    // Removing takes the key out of the map even where the slot was empty, so 2 and 3 remain.
    world.RemoveIsland(1);
    EXPECT_EQ(world.GetIslands().size(), 2u);
    world.Clear();
    EXPECT_TRUE(world.GetIslands().empty());
    EXPECT_TRUE(world.GetAreas().empty());
}
