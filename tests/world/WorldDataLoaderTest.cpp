// A map written by the world description loads through the world loader:
// the two read the same document with their own code.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "engine/services/MemoryLog.h"
#include "world/WorldData.h"

#include "tests/Components2/GOP/GameFolderTest.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace WorldFixtures;

namespace {

// One row drives both halves of the test: its values go into the saved world and are expected back
// from the loader. The rows must stay in ascending order of m_ID without gaps from 1, because the
// saving half asserts that each id is the next free one.
struct SPlacement {
    int32 m_ID;
    const char* m_Name;
    const char* m_File;
    RECT m_Rect;
    int32 m_Direction;
};

// The islands of game/data/maps/FirstIsles.www.
const SPlacement kFirstIsles[] = {
    {1, "North", "FirstIsles_North.isd", RECT {16, 16, 64, 48}, 0},
    {2, "South", "FirstIsles_South.isd", RECT {64, 80, 96, 112}, 1},
    {3, "East", "FirstIsles_East.isd", RECT {96, 16, 112, 48}, 0},
};

// The bundled island files with the bundled assets; the memory log goes to
// the temporary folder, never into the game folder.
class WorldDataLoaderTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so the folder is already in place for whatever that set-up
        // logs.
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        CGameFolderTest::SetUp();
    }
};

} // namespace

// Saves a world of three islands and one area beside copies of the island files, then loads the
// result with CGOPManager and compares it field by field. A change of an element or its meaning on
// one side only shows up here.
TEST_F(WorldDataLoaderTest, AMapSavedWithTheBundledIslandsLoadsThroughTheWorldLoaderAsTheBundledMap)
{
    CTempFolder folder;
    // The source path is relative, so the working directory must be the game folder by now.
    // copy_file throws when the target exists, which the freshly emptied folder rules out.
    for (const SPlacement& placement : kFirstIsles)
        std::filesystem::copy_file(std::filesystem::path("data/maps") / placement.m_File,
                                   folder.Path() / placement.m_File);
    CWorldData world(128, 128);
    auto area = std::make_unique<CWorldArea>();
    area->m_Name = "bay";
    // A triangle with legs of 8 tiles, at 4096 fixed-point units a tile. Its three corners are
    // what the point count below expects.
    area->m_Shape.SetPolygon({CFixedVector2(0, 0), CFixedVector2(8 * 4096, 0), CFixedVector2(0, 8 * 4096)});
    world.AddArea(std::move(area));
    // Entered as the generator does, under new ids in ascending order.
    for (const SPlacement& placement : kFirstIsles) {
        auto island = std::make_unique<CWorldIslandData>();
        island->Name = placement.m_Name;
        island->Filename = placement.m_File;
        island->m_Rect = placement.m_Rect;
        island->Direction = placement.m_Direction;
        island->LightProfile = placement.m_Name;
        // Two entries an island, {1, 5}, {2, 6} and {3, 7}, so that both the values and their
        // order are checked after loading.
        island->Fertilities = {placement.m_ID, placement.m_ID + 4};
        // Gives the players 0, 1 and 2. Player 0 is the edge case: it is a real preset player,
        // while -1 stands for none.
        island->AutoBuildConfig.m_PlayerID = placement.m_ID - 1;
        island->AutoBuildConfig.m_BuildingList = {{101001, placement.m_ID}};
        // Asking for an id reserves nothing, so the second call on the next line gives the same
        // answer. Only SetIsland takes the id.
        ASSERT_EQ(world.NewIslandID(), placement.m_ID);
        world.SetIsland(world.NewIslandID(), std::move(island));
    }
    ASSERT_TRUE(world.Save(CZQStringW(folder.Wide("FirstIsles.www").c_str())));

    CGOPManager manager(nullptr);
    ASSERT_TRUE(manager.LoadWorldFile(folder.Wide("FirstIsles.www").c_str()));
    EXPECT_EQ(manager.GetWidth(), 128);
    EXPECT_EQ(manager.GetHeight(), 128);
    ASSERT_EQ(manager.GetAreas().size(), 1u);
    ASSERT_NE(manager.FindArea("bay"), nullptr);
    EXPECT_EQ(manager.FindArea("bay")->m_Shape.GetPoints().size(), 3u);
    for (const SPlacement& placement : kFirstIsles) {
        CIslandRecord* record = manager.GetIsland(placement.m_ID, false);
        ASSERT_NE(record, nullptr) << placement.m_Name;
        EXPECT_STREQ(record->GetName().GetString(), placement.m_Name);
        EXPECT_EQ(record->GetRect().left, placement.m_Rect.left) << placement.m_Name;
        EXPECT_EQ(record->GetRect().top, placement.m_Rect.top) << placement.m_Name;
        EXPECT_EQ(record->GetRect().right, placement.m_Rect.right) << placement.m_Name;
        EXPECT_EQ(record->GetRect().bottom, placement.m_Rect.bottom) << placement.m_Name;
        EXPECT_EQ(record->m_IslandDirection, placement.m_Direction) << placement.m_Name;
        EXPECT_STREQ(record->LightProfile.GetString(), placement.m_Name);
        ASSERT_EQ(record->m_FertilityV2.size(), 2u) << placement.m_Name;
        EXPECT_EQ(record->m_FertilityV2[0].m_Fertility, placement.m_ID);
        EXPECT_EQ(record->m_FertilityV2[1].m_Fertility, placement.m_ID + 4);
        EXPECT_EQ(record->AutoBuildConfig.m_PlayerID, placement.m_ID - 1);
        EXPECT_EQ(record->AutoBuildConfig.m_BuildingList,
                  (std::vector<std::pair<int32, int32>> {{101001, placement.m_ID}}));
        // The middle of the rectangle in tiles, for North ((16 + 64) / 2, (16 + 48) / 2) = (40,
        // 32). The lookup by tile must find the same island as the lookup by id.
        const POINT centre {(placement.m_Rect.left + placement.m_Rect.right) / 2,
                            (placement.m_Rect.top + placement.m_Rect.bottom) / 2};
        EXPECT_EQ(manager.GetIslandIDAtTile(centre), placement.m_ID) << placement.m_Name;
    }
    manager.ReleaseAllObjects();
}
