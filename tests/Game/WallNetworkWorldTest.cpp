// A wall on the bundled map through the world manager: its segments take
// their shapes on the game tick, close their tiles to ships and come back
// with the same codes from a savegame.

#include "Game/GameEngine/WorldManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/AssetDefinitions.h"
#include "engine/base/ZQString.h"
#include "engine/services/MemoryLog.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int64 kTile = 4096;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";

class WallNetworkWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("quor_walls_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        CMemoryLog::Instance().SetLogFolder(m_Folder.string());
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // The bundled kind-1 wall segment (GUID 39500) of 14 shapes.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    }
    void TearDown() override
    {
        CGUIDManager::GetInstance().Clear();
        std::filesystem::current_path(m_OldFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
};

} // namespace

TEST_F(WallNetworkWorldTest, AWallBesideTheBundledStreetTakesItsShapesAndComesBackFromASavegame)
{
    const std::string path = (m_Folder / "walls.www").string();
    std::vector<POINT> tiles;
    std::vector<uint32> codes;
    {
        CWorldManager game(nullptr, nullptr, nullptr);
        ASSERT_TRUE(game.LoadWorldFile(kMap));
        CIslandRecord* island = game.GetIsland(1, false);
        ASSERT_NE(island, nullptr);
        // Two rows north of island 1's street (local row 14), over local columns 22 and 23.
        for (const auto& [lx, lz] : {std::pair {22, 11}, {23, 11}, {22, 12}, {23, 12}}) {
            const CFixedVector2 at = island->LocalToWorld(CFixedVector2(lx * kTile + kTile / 2, lz * kTile + kTile / 2));
            const CFixedVector3 position(at.m_x, 0, at.m_z);
            ASSERT_GT(game.CreateObjectHID("", 0, "", 0, &position, 0, 39500, 0, 0), 0);
            tiles.push_back(POINT {static_cast<LONG>(at.m_x >> 12), static_cast<LONG>(at.m_z >> 12)});
        }
        CWallNetwork& walls = *game.GetWallNetwork();
        // The game shapes the tiles on its tick, not at once.
        EXPECT_EQ(walls.GetTileInfo(tiles[0].x, tiles[0].y).m_Shape, 0);
        EXPECT_FALSE(game.GetWallsChangedIslands().empty());
        game.Tick();
        EXPECT_TRUE(walls.GetDirtyTiles().empty());
        LONG minX = tiles[0].x, minZ = tiles[0].y;
        for (const POINT& tile : tiles) {
            minX = std::min(minX, tile.x);
            minZ = std::min(minZ, tile.y);
        }
        for (const POINT& tile : tiles) {
            const SWallTileInfo info = walls.GetTileInfo(tile.x, tile.y);
            EXPECT_EQ(info.m_Kind, 1);
            // The corners of a block: shape 1 turned to face its own corner.
            static constexpr int32 kRotation[2][2] = {{2, 3}, {1, 0}};
            EXPECT_EQ(info.m_Shape, 1);
            EXPECT_EQ(info.m_Rotation, kRotation[tile.y - minZ][tile.x - minX]) << tile.x << ", " << tile.y;
            EXPECT_EQ(info.m_Flags, 3);
            EXPECT_FALSE(walls.IsOpenWater(tile.x, tile.y));
            CBaseObject* segment = game.FindObject(walls.QueryTopologyTile(tile.x, tile.y));
            ASSERT_NE(segment, nullptr);
            EXPECT_EQ(segment->m_Variation, 1);
            codes.push_back(CWallNetwork::MakeCode(info.m_Kind, info.m_Shape, info.m_Rotation, info.m_Flags));
        }
        ASSERT_TRUE(game.SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    }
    CWorldManager loaded(nullptr, nullptr, nullptr);
    ASSERT_TRUE(loaded.LoadWorldFile(CZQStringW(path.c_str()).GetString()));
    loaded.Tick();
    CWallNetwork& walls = *loaded.GetWallNetwork();
    for (size_t i = 0; i < tiles.size(); ++i) {
        const SWallTileInfo info = walls.GetTileInfo(tiles[i].x, tiles[i].y);
        EXPECT_EQ(CWallNetwork::MakeCode(info.m_Kind, info.m_Shape, info.m_Rotation, info.m_Flags), codes[i]) << i;
        EXPECT_NE(walls.QueryTopologyTile(tiles[i].x, tiles[i].y), 0);
    }
}
