// The world manager's answer whether a player may build over the streets
// under a shape, with a headless game engine's world manager.
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "engine/base/AreaShape.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int64 kTile = 4096;
constexpr int32 kWarehouse = 101001;

class WorldManagerStreetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        m_Engine = new CGameEngine(nullptr);
        m_World = m_Engine->GetWorldManager();
        ASSERT_NE(m_World, nullptr);
        m_World->InitWorld(64, 64, 0, 0, 4);
        // The second argument makes the island when it does not exist yet.
        CIslandRecord* island = m_World->GetIsland(1, true);
        island->SetRect(8, 8, 48, 48);
        island->GetUsedChunks().Fill(true);
        // A street of player 2's ground at tiles 20 to 22 of row 20.
        std::vector<CStreetPoint> points(3);
        // Half a tile, 2048, moves each point to its tile's centre: for i = 1 the x value is 21 *
        // 4096 + 2048 = 88064.
        for (int32 i = 0; i < 3; ++i)
            points[static_cast<size_t>(i)].m_Position = CFixedVector2((20 + i) * kTile + 2048, 20 * kTile + 2048);
        m_World->GetStreetBuilder()->SetTempStreet(points, true, true, 0, 0, false, 2);
        const CFixedVector3 at(21 * kTile, 0, 24 * kTile);
        CBaseObject* warehouse = m_World->CreateObject(2, kWarehouse, 0, &at, 0, 0);
        ASSERT_NE(warehouse, nullptr);
        // The record gives player 2 the ground within 8 tiles of the warehouse at 21/24. The
        // farthest street point, the centre of tile 22/20, is about 3.8 tiles away, so the whole
        // street lies inside.
        CTerritoryRecord record;
        record.m_PlayerID = 2;
        record.m_ObjectID = warehouse->m_ID;
        record.m_Position = at;
        record.m_Radius = 8 * kTile;
        // The key 1 has to match the ID of the island made above.
        m_World->GetOwnerData()[1] = {record};
    }
    void TearDown() override
    {
        // The world pointer is still null when SetUp stopped early. Otherwise the objects must go
        // while the engine and its world manager still exist.
        if (m_World)
            m_World->ReleaseAllObjects();
        delete m_Engine;
        std::filesystem::current_path(m_OldFolder);
    }
    static CAreaShape Square(int32 x, int32 z)
    {
        CAreaShape shape;
        shape.SetTileSquare(x, z);
        return shape;
    }

    std::filesystem::path m_OldFolder;
    CGameEngine* m_Engine = nullptr;
    CWorldManager* m_World = nullptr;
};

} // namespace

TEST_F(WorldManagerStreetsTest, StreetsOfAPlayerAtPeaceStayAndThoseOfAnEnemyDoNot)
{
    struct SCase {
        int32 m_Status;
        bool m_Allowed;
    };
    // The statuses 2 and 3 protect the streets, 1 and 0 do not. The last row allows building again
    // after two refusals, so an answer kept from an earlier row would fail.
    const SCase cases[] = {{1, true}, {2, false}, {3, false}, {0, true}};
    for (const SCase& c : cases) {
        // It is the builder's entry towards the streets' owner that is changed, not the owner's
        // towards the builder.
        m_Engine->GetPlayer(0)->SetTreatyStatus(2, c.m_Status);
        CAreaShape onStreet = Square(21, 20);
        EXPECT_EQ(m_World->CanBuildOverStreets(0, onStreet), c.m_Allowed) << c.m_Status;
    }
    // Its own streets and ground without streets are always free.
    CAreaShape onStreet = Square(21, 20);
    EXPECT_TRUE(m_World->CanBuildOverStreets(2, onStreet));
    CAreaShape beside = Square(21, 22);
    EXPECT_TRUE(m_World->CanBuildOverStreets(0, beside));
}
