// The bundled map's streets through the program's own loading, saving and
// placement paths.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "data/AssetDefinitions.h"
#include "engine/services/MemoryLog.h"

#include "PlacementTestVariation.h"
#include "PlacementTestWorld.h"
#include "TestManagers.h"
#include "WorldFileTestDoubles.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int64 kTile = 4096;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";

class StreetBuilderBundledMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(m_Manager.LoadWorldFile(kMap));
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        std::filesystem::current_path(m_OldFolder);
    }

    CStreetBuilder& Streets() { return *m_Manager.GetStreetBuilder(); }
    // The object of that GUID on the island, or null.
    CBaseObject* Find(int32 guid, int32 islandId)
    {
        std::vector<CBaseObject*> objects;
        m_Manager.GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, 128, 128}, objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == guid && m_Manager.GetIslandIDAtPosition(object->m_Position) == islandId)
                return object;
        return nullptr;
    }
    int32 NodeNear(const CBaseObject& object)
    {
        int64 dist = 0;
        return Streets().GetPlanner()->FindNearestNode(CFixedVector2(object.m_Position.m_x, object.m_Position.m_z),
                                                       4 * kTile, dist);
    }
    bool StreetPathExists(int32 from, int32 to)
    {
        CPathplannerEngine& planner = m_Manager.GetPathplanner();
        planner.UpdateStreetGraphs();
        std::vector<CFixedVector2> path;
        return planner.FindStreetPathBetween(1, from, to, Streets().GetStreetNode(to)->GetPosition(), path) &&
               !path.empty();
    }

    std::filesystem::path m_OldFolder;
    CRecordingManager m_Manager;
};

std::vector<int32> AllNodes(CStreetBuilder& streets)
{
    std::vector<int32> ids;
    streets.CollectAllNodeIDs(ids);
    return ids;
}

} // namespace

TEST_F(StreetBuilderBundledMapTest, IslandOneConnectsItsWarehouseWithItsHousesOverTheStreet)
{
    CBaseObject* warehouse = Find(101001, 1);
    CBaseObject* house = Find(102001, 1);
    CBaseObject* farm = Find(103001, 1);
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(farm, nullptr);
    const int32 start = NodeNear(*warehouse);
    const int32 goal = NodeNear(*house);
    ASSERT_NE(start, -1);
    ASSERT_NE(goal, -1);
    ASSERT_NE(NodeNear(*farm), -1);
    EXPECT_TRUE(StreetPathExists(start, goal));
    EXPECT_TRUE(StreetPathExists(start, NodeNear(*farm)));

    // Taking out one tile of the street between them cuts the path: the
    // warehouse on the coast ends the street that runs north to the houses.
    const CFixedVector2 middle = Streets().GetStreetNode(start)->GetPosition();
    const CFixedVector2 cut(middle.m_x, middle.m_z - kTile);
    ASSERT_NE(Streets().GetPlanner()->FindNodeAt(cut), -1);
    std::vector<int32> removed;
    std::vector<int32> blocked;
    int32 perKind[16] = {};
    // The street lies on player 0's land: only player 0's removal takes it.
    Streets().RemoveStreetsInRect(CFixedVector2(cut.m_x - 100, cut.m_z - 100),
                                  CFixedVector2(cut.m_x + 100, cut.m_z + 100), -1, removed, blocked, perKind);
    EXPECT_TRUE(removed.empty());
    Streets().RemoveStreetsInRect(CFixedVector2(cut.m_x - 100, cut.m_z - 100),
                                  CFixedVector2(cut.m_x + 100, cut.m_z + 100), 0, removed, blocked, perKind);
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_EQ(perKind[0], 1);
    EXPECT_FALSE(StreetPathExists(start, goal));
}

TEST_F(StreetBuilderBundledMapTest, BothIslandsLoadTheirStreetNodes)
{
    int32 onIsland[4] = {};
    for (int32 id : AllNodes(Streets())) {
        const CFixedVector2 p = Streets().GetStreetNode(id)->GetPosition();
        ++onIsland[std::clamp(m_Manager.GetIslandIDAtPosition(CFixedVector3(p.m_x, 0, p.m_z)), 0, 3)];
    }
    // Island 1: a row of 13 tiles and a column of 9; island 2: a column of 12.
    EXPECT_EQ(onIsland[1], 22);
    EXPECT_EQ(onIsland[2], 12);
    EXPECT_EQ(onIsland[0] + onIsland[3], 0);
    // Island 2 is turned: its column of tiles runs along world x.
    CBaseObject* warehouse = Find(101001, 2);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_NE(NodeNear(*warehouse), -1);
}

TEST_F(StreetBuilderBundledMapTest, ASavegameKeepsEveryNodeAndLink)
{
    auto image = [](CStreetBuilder& streets) {
        std::vector<std::pair<CFixedVector2, std::vector<CFixedVector2>>> out;
        for (int32 id : AllNodes(streets)) {
            const CStreetNode* node = streets.GetStreetNode(id);
            std::vector<CFixedVector2> links;
            for (int32 i = 0; i < node->m_Count; ++i)
                links.push_back(streets.GetStreetNode(node->m_Neighbours[i])->GetPosition());
            std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) {
                return a.m_x != b.m_x ? a.m_x < b.m_x : a.m_z < b.m_z;
            });
            out.emplace_back(node->GetPosition(), links);
        }
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.first.m_x != b.first.m_x ? a.first.m_x < b.first.m_x : a.first.m_z < b.first.m_z;
        });
        return out;
    };
    const auto before = image(Streets());
    ASSERT_FALSE(before.empty());
    const std::string bytes =
        WorldFileTest::Write(false, [&](CInOut& ar) { m_Manager.SerializeObjects(ar, true); });
    // One manager at a time: the loaded one becomes the instance.
    m_Manager.ReleaseAllObjects();
    CRecordingManager loaded;
    loaded.InitWorld(128, 128, 0, 0, 4);
    WorldFileTest::Read(bytes, false, [&](CInOut& ar) { loaded.SerializeObjects(ar, true); });
    EXPECT_EQ(image(*loaded.GetStreetBuilder()), before);
    loaded.ReleaseAllObjects();
}

TEST_F(StreetBuilderBundledMapTest, APeasantHouseIsRefusedOnTheStreetAndAllowedBesideIt)
{
    placementtest::GiveHousesTwoByTwoFootprints();
    CIslandRecord* island = m_Manager.GetIsland(1, false);
    ASSERT_NE(island, nullptr);
    auto request = [&](double localX, double localZ) {
        const CFixedVector2 at = island->LocalToWorld(
            CFixedVector2(static_cast<int64>(localX * kTile), static_cast<int64>(localZ * kTile)));
        CObjectPlacement placement(0, CFixedVector3(at.m_x, 0, at.m_z), 0, 102001, 0, false, false);
        placement.m_CheckIsland = true;
        return placement;
    };
    // The row of island 1 runs over local tiles 18 to 30 of row 14.
    CObjectPlacement onStreet = request(22.5, 14.5);
    EXPECT_FALSE(m_Manager.CanPlaceObject(onStreet));
    EXPECT_EQ(onStreet.m_Result, PLACEMENT_BLOCKED);
    // A house on the tile corner beside it, as the map's houses stand: its
    // two rows between the street and the market place are free.
    CObjectPlacement beside = request(22.0, 13.0);
    EXPECT_TRUE(m_Manager.CanPlaceObject(beside));
    // Half a tile farther north it reaches into the market place.
    CObjectPlacement intoMarket = request(22.5, 12.5);
    EXPECT_FALSE(m_Manager.CanPlaceObject(intoMarket));
    // The raster test itself gives the same answers.
    CObjectPlacement again = request(22.5, 14.5);
    m_Manager.CanPlaceObject(again);
    EXPECT_TRUE(CheckPlacement(*m_Manager.GetGRIDManager(), again));
}

TEST_F(StreetBuilderBundledMapTest, ABuildingConnectsAtAPointOfItsSideBandOrAnswersZeroWithoutOne)
{
    CBaseObject* warehouse = Find(101001, 1);
    ASSERT_NE(warehouse, nullptr);
    CStreetPlanner& planner = *Streets().GetPlanner();
    const CFixedVector2 centre(warehouse->m_Position.m_x, warehouse->m_Position.m_z);
    // Aimed from far above the warehouse the nearest free point of its upper side wins.
    const CFixedVector2 target(centre.m_x, centre.m_z + 20 * kTile);
    CFixedVector2 point;
    int64 dist = 0;
    EXPECT_EQ(planner.FindBuildingConnectionPoint(warehouse, point, dist, 0, target), warehouse->m_ID);
    EXPECT_EQ(point.m_x, centre.m_x);
    EXPECT_EQ(point.m_z, centre.m_z + 2 * kTile);
    EXPECT_EQ(dist, 18 * kTile);
    // The same building out at sea has no point where a street could be built.
    const CFixedVector3 sea(4 * kTile + 2048, 0, 4 * kTile + 2048);
    CBaseObject* adrift = m_Manager.CreateObject(0, 101001, 0, &sea, 0, 0);
    ASSERT_NE(adrift, nullptr);
    EXPECT_EQ(planner.FindBuildingConnectionPoint(adrift, point, dist, 0, target), 0);
}
