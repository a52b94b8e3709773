// The street coordinator reached the way the computer player's scripts reach
// it: a module of player 1 calls _AIConnectBuildingToWarehouse in the bundled
// level, and the street stands in the world and in the player's street list.

#include "tests/Game/KIEngine/KIEngineTestSupport.h"

#include "Components2/GOP/PropertyBlockingServices.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// Runs a small script module for a computer player in the bundled map and checks that its street
// order arrives in both places that keep it, the world's node network and the player's list of
// tiles. The module finds its building through a named value, so the house must be created and
// named before the module starts. The order is carried out only while ticks run, which is why the
// network is measured before the start and again after the ticks.
constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;

class AIStreetScriptTest : public CBundledMapFixture {
protected:
    CRecordingMainControl m_Link;
};

size_t NodeCount(CWorldManager* world)
{
    std::vector<int32> ids;
    world->GetStreetBuilder()->CollectAllNodeIDs(ids);
    return ids.size();
}

} // namespace

TEST_F(AIStreetScriptTest, TheScriptsConnectABuildingToTheKontor)
{
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the map starts. The endless sleep keeps the module from ending after its one call.
    std::ofstream("data/ai/ConnectProbe.csl")
        << "module ConnectProbe()\n{\n    _AIConnectBuildingToWarehouse(_GetNamedValue(\"house\"))\n"
           "    while (1)\n    {\n        _Sleep(100000)\n    }\n}\n";
    CGameEngine* engine = StartBundledMap(m_Link);
    ASSERT_NE(engine, nullptr);
    CWorldManager* world = engine->GetWorldManager();
    CKIControlEngine* ai = engine->GetKIControlEngine();
    CAIComputer* computer = ai->GetComputerPlayer(kPlayer);
    ASSERT_NE(computer, nullptr);
    // Free ground of player 1 south-east of its Kontor.
    const CFixedVector3 at(80 * 4096, 0, 104 * 4096);
    CHandle* house = GetHandleByHID(world->CreateObjectHID("", 0, "", kPlayer, &at, 0, 102001, 0, 0), world);
    ASSERT_NE(house, nullptr);
    engine->SetNamedValue("house", house->m_ID);
    const size_t nodes = NodeCount(world);
    const int32 before = world->GetIsland(kIsland)->GetStreetChangeTime();
    // A result of -1 means that the module did not start; without this check the missing street
    // would be blamed on the coordinator.
    ASSERT_NE(ai->StartKIModuleFromString("ConnectProbe()", kPlayer, -1), -1);
    for (int32 tick = 0; tick < 20; ++tick)
        engine->SimulateTick();
    const auto& containers = computer->m_StreetCoordinator.m_StreetContainer;
    ASSERT_EQ(containers.count(kIsland), 1u);
    const std::vector<POINT>& tiles = containers.at(kIsland)->m_StreetList;
    ASSERT_GT(tiles.size(), 1u);
    EXPECT_GT(NodeCount(world), nodes);
    EXPECT_GT(world->GetIsland(kIsland)->GetStreetChangeTime(), before);
    for (const POINT& tile : tiles) {
        CAreaShape shape;
        const int64 x = int64(tile.x) << 12, z = int64(tile.y) << 12;
        // The far sides stop at 4095, one unit short of the next tile, so a node on the
        // neighbour's edge cannot count for this tile. Tile 80 spans 327680 to 331775.
        shape.SetPolygon({CFixedVector2(x, z), CFixedVector2(x, z + 4095), CFixedVector2(x + 4095, z + 4095),
                          CFixedVector2(x + 4095, z)});
        std::vector<int32> found;
        CollectStreetNodesInRect(shape, found);
        EXPECT_FALSE(found.empty()) << tile.x << "," << tile.y;
        EXPECT_TRUE(computer->m_StreetCoordinator.IsOwnStreetTile(tile));
    }
}
