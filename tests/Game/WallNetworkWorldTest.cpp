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
#include <map>
#include <memory>
#include <set>
#include <utility>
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

// The map's own short wall beside player 0's Kontor: two columns of four
// segments, shaped on the game's first tick: each segment of the wall's
// outline, its four corners alike, and closed to ships.
TEST_F(WallNetworkWorldTest, TheBundledMapsShortWallStandsWithItsCorners)
{
    CWorldManager game(nullptr, nullptr, nullptr);
    ASSERT_TRUE(game.LoadWorldFile(kMap));
    CIslandRecord* island = game.GetIsland(1, false);
    ASSERT_NE(island, nullptr);
    game.Tick();
    CWallNetwork& walls = *game.GetWallNetwork();
    std::map<std::pair<int32, int32>, SWallTileInfo> tiles;
    for (const int32 lz : {23, 24, 25, 26})
        for (const int32 lx : {21, 22}) {
            const CFixedVector2 at =
                island->LocalToWorld(CFixedVector2(lx * kTile + kTile / 2, lz * kTile + kTile / 2));
            const int32 x = static_cast<int32>(at.m_x >> 12);
            const int32 z = static_cast<int32>(at.m_z >> 12);
            const SWallTileInfo info = walls.GetTileInfo(x, z);
            EXPECT_EQ(info.m_Kind, 1) << lx << ", " << lz;
            EXPECT_EQ(info.m_Flags, 3) << lx << ", " << lz;
            EXPECT_NE(info.m_Shape, CWallNetwork::kShapeNone) << lx << ", " << lz;
            CBaseObject* segment = game.FindObject(walls.QueryTopologyTile(x, z));
            ASSERT_NE(segment, nullptr) << lx << ", " << lz;
            EXPECT_EQ(segment->m_GUID, 39500);
            EXPECT_EQ(segment->m_PlayerID, 0);
            EXPECT_EQ(segment->m_Variation, info.m_Shape);
            tiles[{lx, lz}] = info;
        }
    // The corners share their shape, each turned to its own corner.
    const SWallTileInfo& corner = tiles[{21, 23}];
    std::set<int32> rotations;
    for (const auto& at : {std::pair {21, 23}, {22, 23}, {21, 26}, {22, 26}}) {
        EXPECT_EQ(tiles[at].m_Shape, corner.m_Shape) << at.first << ", " << at.second;
        rotations.insert(tiles[at].m_Rotation);
    }
    EXPECT_EQ(rotations.size(), 4u);
    // The sides between them are of another shape.
    const SWallTileInfo& side = tiles[{21, 24}];
    EXPECT_NE(side.m_Shape, corner.m_Shape);
    EXPECT_EQ(side.m_Shape, (tiles[{22, 25}].m_Shape));
}
