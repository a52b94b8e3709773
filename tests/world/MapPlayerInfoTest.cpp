// The map information entries: player infos through the serialiser, the
// optional island placement, and the bundled maps read through both.

#include "al/MapPlayerInfo.h"
#include "engine/base/InOut.h"
#include "engine/files/ZipFile.h"
#include "world/WorldData.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace WorldFixtures;

namespace {

// Checks each serialise function in both directions: WriteText runs it against a writing archive,
// and ReadText feeds the resulting text back through the same function into a separate variable.
// Texts built by hand with El cover input whose optional elements are left out. Where a target
// already holds something, the checks show whether reading replaces, clears or keeps it. The last
// test reads whole map archives from disk through CWorldData and compares the island ids found
// with a fixed list.
TEST(MapPlayerInfo, PlayerInfosRoundTripAndAValueWithoutColourIsOpaqueWhite)
{
    std::map<int32, MAP_PLAYER_INFO> written;
    // Type, profile and colour all differ between the two entries, so swapped fields or keys would
    // show. The fractions are exact in binary, which lets the colours be compared with EXPECT_EQ.
    written[2] = MAP_PLAYER_INFO {3, 7, {0.25f, 0.5f, 0.75f, 0.5f}};
    written[0] = MAP_PLAYER_INFO {1, 4, {0.0f, 0.0f, 0.0f, 1.0f}};
    const std::string text = WriteText([&](CInOut& ar) {
        ar.BeginElement("GameData");
        EXPECT_TRUE(SerializePlayerInfos(ar, "PlayerInfos", written));
        ar.EndElement("GameData");
    });
    std::map<int32, MAP_PLAYER_INFO> read;
    ReadText(text, [&](CInOut& ar) {
        // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on to the
        // size check below.
        ASSERT_TRUE(ar.BeginElement("GameData"));
        EXPECT_TRUE(SerializePlayerInfos(ar, "PlayerInfos", read));
    });
    // Checked before the loop because read[id] inserts a default entry for a missing key.
    ASSERT_EQ(read.size(), 2u);
    for (const auto& [id, info] : written) {
        EXPECT_EQ(read[id].m_Type, info.m_Type) << id;
        EXPECT_EQ(read[id].m_Profile, info.m_Profile) << id;
        for (int32 i = 0; i < 4; ++i)
            EXPECT_EQ(read[id].m_Color[i], info.m_Color[i]) << id << " " << i;
    }

    // An entry whose "v" lacks "m_Color": the fresh value's white, even over
    // a stored colour of that key.
    std::map<int32, MAP_PLAYER_INFO> merged;
    // None of these stored values equals an expected one, so 2, 6 and 1.0 can only come from the
    // read.
    merged[5] = MAP_PLAYER_INFO {9, 9, {0.0f, 0.0f, 0.0f, 0.0f}};
    ReadText(El("PlayerInfos", El("k", "5") + El("v", El("m_Type", "2") + El("m_Profile", "6"))),
             [&](CInOut& ar) { EXPECT_TRUE(SerializePlayerInfos(ar, "PlayerInfos", merged)); });
    // Still one entry: key 5 from the text lands on the stored key 5.
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[5].m_Type, 2);
    EXPECT_EQ(merged[5].m_Profile, 6);
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(merged[5].m_Color[i], 1.0f) << i;
}

std::unique_ptr<CWorldIslandData> Named(const char* name)
{
    auto island = std::make_unique<CWorldIslandData>();
    island->Name = name;
    return island;
}

TEST(MapPlayerInfo, AnOptionalIslandIsWrittenWithItsFlagAndReadByIt)
{
    // Null: only the flag, false.
    std::unique_ptr<CWorldIslandData> none;
    const std::string empty = WriteText([&](CInOut& ar) {
        ar.BeginElement("v");
        EXPECT_TRUE(SerializeOptionalIslandData(ar, none));
        ar.EndElement("v");
    });
    EXPECT_EQ(empty, El("v", El("hasValue", "0")));
    // Starts out set, so a null pointer afterwards proves that the flag 0 cleared it.
    std::unique_ptr<CWorldIslandData> back = Named("stale");
    ReadText(empty, [&](CInOut& ar) {
        ASSERT_TRUE(ar.BeginElement("v"));
        EXPECT_TRUE(SerializeOptionalIslandData(ar, back));
    });
    EXPECT_EQ(back, nullptr);

    // Set: the flag and the placement's element; read into a null pointer.
    std::unique_ptr<CWorldIslandData> set = Named("North");
    const std::string full = WriteText([&](CInOut& ar) {
        ar.BeginElement("v");
        EXPECT_TRUE(SerializeOptionalIslandData(ar, set));
        ar.EndElement("v");
    });
    // rfind with start 0 can match only at the beginning, so this is a prefix test; the
    // placement's further fields are left open.
    EXPECT_EQ(full.rfind("<v>" + El("hasValue", "1") + "<IslandConfig>", 0), 0u) << full;
    std::unique_ptr<CWorldIslandData> made;
    ReadText(full, [&](CInOut& ar) {
        ASSERT_TRUE(ar.BeginElement("v"));
        EXPECT_TRUE(SerializeOptionalIslandData(ar, made));
    });
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->Name.GetString(), "North");
}

TEST(MapPlayerInfo, AnElementWithoutTheFlagKeepsWhetherThereWasAnIsland)
{
    const std::string text = El("v", El("IslandConfig", El("Name", "again")));
    std::unique_ptr<CWorldIslandData> none;
    ReadText(text, [&](CInOut& ar) {
        ASSERT_TRUE(ar.BeginElement("v"));
        EXPECT_TRUE(SerializeOptionalIslandData(ar, none));
    });
    EXPECT_EQ(none, nullptr);

    std::unique_ptr<CWorldIslandData> kept = Named("before");
    // Kept only to compare addresses; ownership stays with kept. Equal pointers show that the
    // existing object was filled in place, not replaced by a new one.
    const CWorldIslandData* object = kept.get();
    ReadText(text, [&](CInOut& ar) {
        ASSERT_TRUE(ar.BeginElement("v"));
        EXPECT_TRUE(SerializeOptionalIslandData(ar, kept));
    });
    ASSERT_EQ(kept.get(), object);
    EXPECT_STREQ(kept->Name.GetString(), "again");
}

TEST(MapPlayerInfo, TheBundledMapsLoadEveryIslandTheyPlace)
{
    // Each bundled map and the islands its description places (0 the open sea).
    struct SMap {
        int32 m_Width;
        std::vector<int32> m_Islands;
    };
    const std::map<std::string, SMap> maps = {{"FirstIsles.www", {128, {0, 1, 2, 3, 4, 5, 6, 7, 8}}},
                                              {"TriggerTest.www", {64, {0, 1}}}};
    const std::filesystem::path folder = std::filesystem::path(QUOR_GAME_DIR) / "data" / "maps";
    for (const auto& [file, map] : maps) {
        const std::string path = (folder / file).string();
        const CIslandFileBase base {CZQString(path.c_str())};
        // Packed as the game reads it.
        CZipFile packed;
        ASSERT_TRUE(packed.OpenA(path.c_str(), 0x8003)) << file;
        // Declared after packed, so it is destroyed first and the file it was opened on outlives
        // it.
        CInOut ar;
        ASSERT_TRUE(ar.Open(&packed, true, true, false)) << file;
        CWorldData world;
        ASSERT_TRUE(world.Serialize(ar, 0)) << file;
        EXPECT_EQ(world.GetWidth(), map.m_Width) << file;
        std::vector<int32> read;
        for (const auto& [id, island] : world.GetIslands()) {
            read.push_back(id);
            // Stops before the null pointer would be dereferenced on the next line.
            ASSERT_NE(island, nullptr) << file << " island " << id;
            EXPECT_EQ(island->m_IslandID, id) << file;
        }
        // Vectors compare in order, so the ids must also come out ascending, with none missing or
        // extra.
        EXPECT_EQ(read, map.m_Islands) << file;
    }
}

} // namespace
