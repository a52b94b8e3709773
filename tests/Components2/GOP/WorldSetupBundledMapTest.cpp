#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PlacementTest.h"
#include "al/ALTerritory.h"
#include "data/AssetDefinitions.h"
#include "engine/base/InOut.h"
#include "engine/services/MemoryLog.h"
#include "tests/engine/base/InOutTestStream.h"

#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32 kRock = 100001;
constexpr int32 kWarehouse = 101001;
constexpr int32 kPeasantHouse = 102001;
constexpr int32 kWheatFarm = 103001;
constexpr int64 kTile = 4096;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";

struct SObjectKey {
    int32 m_GUID;
    int32 m_Player;
    int64 m_X;
    int64 m_Z;
    bool operator<(const SObjectKey& other) const
    {
        return std::tie(m_GUID, m_Player, m_X, m_Z) < std::tie(other.m_GUID, other.m_Player, other.m_X, other.m_Z);
    }
    bool operator==(const SObjectKey& other) const
    {
        return std::tie(m_GUID, m_Player, m_X, m_Z) == std::tie(other.m_GUID, other.m_Player, other.m_X, other.m_Z);
    }
};

// Every object of the four registries by GUID, owner and ground position.
std::multiset<SObjectKey> CollectObjects(CGOPManager& manager)
{
    std::multiset<SObjectKey> keys;
    std::vector<CBaseObject*> objects;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        manager.GetObjectsInRect(index, RECT {0, 0, manager.GetWidth(), manager.GetHeight()}, objects);
    for (CBaseObject* object : objects)
        keys.insert(SObjectKey {object->m_GUID, object->m_PlayerID, object->m_Position.m_x, object->m_Position.m_z});
    return keys;
}

int32 CountObjects(CGOPManager& manager)
{
    int32 count = 0;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        count += manager.GetRegistryObjectCount(index);
    return count;
}

// The bundled map is read from the game folder with the bundled assets;
// the memory log goes to the temporary folder, never into the game folder.
class WorldSetupBundledMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    }
    void TearDown() override { std::filesystem::current_path(m_OldFolder); }

    std::filesystem::path m_OldFolder;
};

// Releases the objects before their manager goes.
template <class TManager>
struct SWorld {
    TManager m_Manager;
    ~SWorld() { m_Manager.ReleaseAllObjects(); }
};

} // namespace

TEST_F(WorldSetupBundledMapTest, TheMapSetsUpItsWorldAndIslands)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    EXPECT_TRUE(manager.IsWorldInitialised());
    EXPECT_EQ(manager.GetWidth(), 128);
    EXPECT_EQ(manager.GetHeight(), 128);
    EXPECT_EQ(manager.GetWidth() % 16, 0);
    ASSERT_FALSE(world.m_Manager.m_Progress.empty());
    EXPECT_EQ(world.m_Manager.m_Progress.back(), 1400);

    struct SIsland {
        int32 m_ID;
        const char* m_Name;
        RECT m_Rect;
        int32 m_Direction;
        int32 m_Clime;
    } expected[] = {
        {1, "North", RECT {16, 16, 64, 48}, 0, 0},
        {2, "South", RECT {64, 80, 112, 128}, 1, 0},
        {3, "East", RECT {96, 16, 112, 48}, 0, 1},
        {4, "Guild", RECT {66, 52, 82, 68}, 0, 0},
        {5, "Cove", RECT {112, 96, 128, 112}, 0, 0},
        {6, "Market", RECT {72, 16, 88, 32}, 0, 0},
        {7, "West", RECT {4, 50, 20, 66}, 0, 0},
        {8, "Keep", RECT {56, 0, 72, 16}, 0, 0},
    };
    EXPECT_EQ(manager.GetIslandManager().GetIslandCount(), 9);
    ASSERT_NE(manager.GetIsland(0, false), nullptr);
    for (const SIsland& island : expected) {
        CIslandRecord* record = manager.GetIsland(island.m_ID, false);
        ASSERT_NE(record, nullptr) << island.m_Name;
        EXPECT_STREQ(record->GetName().GetString(), island.m_Name);
        EXPECT_EQ(record->GetRect().left, island.m_Rect.left) << island.m_Name;
        EXPECT_EQ(record->GetRect().top, island.m_Rect.top) << island.m_Name;
        EXPECT_EQ(record->GetRect().right, island.m_Rect.right) << island.m_Name;
        EXPECT_EQ(record->GetRect().bottom, island.m_Rect.bottom) << island.m_Name;
        EXPECT_EQ(record->m_IslandDirection, island.m_Direction) << island.m_Name;
        EXPECT_EQ(record->Clime, island.m_Clime) << island.m_Name;
        // Every chunk of a bundled island carries terrain.
        const POINT centre {(island.m_Rect.left + island.m_Rect.right) / 2,
                            (island.m_Rect.top + island.m_Rect.bottom) / 2};
        EXPECT_EQ(manager.GetIslandIDAtTile(centre), island.m_ID) << island.m_Name;
        // Land in the middle, sea at the corner of the island's rectangle.
        EXPECT_GT(manager.GetTerrainHeightAtTile(centre), 0) << island.m_Name;
        EXPECT_LT(manager.GetTerrainHeightAtTile(POINT {island.m_Rect.left, island.m_Rect.top}), 0)
            << island.m_Name;
    }
    // Open sea between the islands.
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {5, 5}), 0);
    EXPECT_EQ(manager.GetIsland(1, false)->AIPoints.size(), 3u);
    EXPECT_EQ(manager.GetIsland(1, false)->BuildBlockerShapes.size(), 1u);
}

TEST_F(WorldSetupBundledMapTest, ItsObjectsStandOnTheirIslandsInTheEditingManagerWithTheirFileHIDs)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    // The map's 71 objects and the native slot's trading post and gate.
    EXPECT_EQ(CountObjects(manager), 73);
    EXPECT_EQ(manager.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE), 46);
    EXPECT_EQ(manager.GetRegistryObjectCount(CGOPManager::REGISTRY_NATURE), 25);
    // One of the handles is player 1's shipyard on South (48 x 48 at
    // (64, 80), a quarter turn): local (10.5, 40.5) goes to (71.5, 90.5).
    const std::multiset<SObjectKey> all = CollectObjects(manager);
    EXPECT_EQ(all.count(SObjectKey {109008, 1, 71 * kTile + 2048, 90 * kTile + 2048}), 1u);

    // North lies unturned at (16, 16): its warehouse at local (24.5, 25.5).
    CBaseObject* warehouse = manager.FindObject(1001);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->m_GUID, kWarehouse);
    EXPECT_EQ(warehouse->m_PlayerID, 0);
    EXPECT_EQ(warehouse->m_Position.m_x, 40 * kTile + 2048);
    EXPECT_EQ(warehouse->m_Position.m_z, 41 * kTile + 2048);
    EXPECT_EQ(warehouse->GetIslandID(), 1);
    EXPECT_EQ(manager.FindObject(1004)->m_GUID, kWheatFarm);
    EXPECT_EQ(manager.FindObject(1002)->m_GUID, kPeasantHouse);
    // Player 0's two more houses, its tower, shipyard, two ships and the first
    // and last of the eight segments of its wall follow the gull flock, in the
    // description's order; its market place and chapel come last, after the deer,
    // and its cannon battery, chicken run and scout after the boarder.
    for (const auto& [hid, guid] : std::vector<std::pair<int32, int32>> {{1013, kPeasantHouse},
                                                                         {1014, kPeasantHouse},
                                                                         {1015, 109200},
                                                                         {1016, 109004},
                                                                         {1017, 104001},
                                                                         {1018, 110000},
                                                                         {1019, 39500},
                                                                         {1026, 39500},
                                                                         {1043, 107001},
                                                                         {1044, 107002},
                                                                         {1050, 110300},
                                                                         {1051, 109706},
                                                                         {1052, 105005}}) {
        CBaseObject* object = manager.FindObject(hid);
        ASSERT_NE(object, nullptr) << hid;
        EXPECT_EQ(object->m_GUID, guid) << hid;
        EXPECT_EQ(object->m_PlayerID, 0) << hid;
        EXPECT_EQ(object->GetIslandID(), 1) << hid;
    }
    // The fifteen trees of the forester's wood follow the wall, oak and beech
    // by turns, nobody's.
    for (int32 hid = 1027; hid <= 1041; ++hid) {
        CBaseObject* tree = manager.FindObject(hid);
        ASSERT_NE(tree, nullptr) << hid;
        EXPECT_EQ(tree->m_GUID, (hid - 1027) % 2 == 0 ? 41 : 42) << hid;
        EXPECT_EQ(tree->m_PlayerID, 15) << hid;
        EXPECT_EQ(tree->GetIslandID(), 1) << hid;
    }
    // Each island has its own HID range; the counter is beyond all of them.
    EXPECT_EQ(manager.FindObject(2001)->m_GUID, kWarehouse);
    EXPECT_EQ(manager.FindObject(2001)->m_PlayerID, 1);
    EXPECT_EQ(manager.FindObject(3002)->m_GUID, kRock);
    // The two third parties' warehouses on their own islands: the harbour
    // guild's kind (player 8) and the corsairs' (player 9).
    EXPECT_EQ(manager.FindObject(4001)->m_GUID, 101004);
    EXPECT_EQ(manager.FindObject(4001)->m_PlayerID, 8);
    EXPECT_EQ(manager.FindObject(4001)->GetIslandID(), 4);
    EXPECT_EQ(manager.FindObject(5001)->m_GUID, kWarehouse);
    EXPECT_EQ(manager.FindObject(5001)->m_PlayerID, 9);
    EXPECT_EQ(manager.FindObject(5001)->GetIslandID(), 5);
    // The western merchants' (player 12) warehouse on West, before its two iron veins.
    CBaseObject* west = manager.FindObject(7001);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->m_GUID, kWarehouse);
    EXPECT_EQ(west->m_PlayerID, 12);
    EXPECT_EQ(west->GetIslandID(), 7);
    EXPECT_GT(manager.PeekNextObjectID(), 7001);

    std::map<int32, int32> perIsland;
    for (CBaseObject* object : {manager.FindObject(1001), manager.FindObject(1005), manager.FindObject(2001),
                                manager.FindObject(2003), manager.FindObject(3001), manager.FindObject(3002)}) {
        ASSERT_NE(object, nullptr);
        ++perIsland[object->GetIslandID()];
    }
    EXPECT_EQ(perIsland[1], 2);
    EXPECT_EQ(perIsland[2], 2);
    EXPECT_EQ(perIsland[3], 2);
}

TEST_F(WorldSetupBundledMapTest, TheGameRenumbersTheObjectsAndFindsTheSameWorld)
{
    // One manager lives at a time.
    std::multiset<SObjectKey> editingObjects;
    {
        SWorld<CRecordingManager> editing;
        ASSERT_TRUE(editing.m_Manager.LoadWorldFile(kMap));
        editingObjects = CollectObjects(editing.m_Manager);
    }
    SWorld<CGameLikeManager> game;
    ASSERT_TRUE(game.m_Manager.LoadWorldFile(kMap));
    EXPECT_EQ(CountObjects(game.m_Manager), 73);
    EXPECT_EQ(editingObjects.size(), 73u);
    EXPECT_EQ(CollectObjects(game.m_Manager), editingObjects);
    // New HIDs from 1, never the file's.
    EXPECT_EQ(game.m_Manager.FindObject(1001), nullptr);
    EXPECT_NE(game.m_Manager.FindObject(1), nullptr);
    EXPECT_EQ(game.m_Manager.PeekNextObjectID(), 74);
}

TEST_F(WorldSetupBundledMapTest, TheNativeSlotIsSetUpAfterEveryIslandWithItsGateOnThePlayersGround)
{
    constexpr int32 kNativeTradingPost = 118404;
    constexpr int32 kNativeGate = 118403;
    SWorld<CGameLikeManager> game;
    CGOPManager& manager = game.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    CIslandRecord* north = manager.GetIsland(1, false);
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->NativeSlots.size(), 1u);
    const CNativeSlot& slot = north->NativeSlots[0];
    // The map's 71 objects keep their numbers 1 to 71: the slot's building
    // and gate are made once every island is loaded, not amid them.
    EXPECT_EQ(slot.m_BuildingID, 72);
    EXPECT_EQ(slot.m_GateID, 73);
    EXPECT_EQ(manager.PeekNextObjectID(), 74);
    CBaseObject* post = manager.FindObject(slot.m_BuildingID);
    CBaseObject* gate = manager.FindObject(slot.m_GateID);
    ASSERT_NE(post, nullptr);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(post->m_GUID, kNativeTradingPost);
    EXPECT_EQ(post->m_PlayerID, 15) << "the slot's building is the neutral owner's";
    EXPECT_EQ(post->GetIslandID(), 1);
    // North lies unturned at (16, 16): the post at local (31.5, 12.5), the
    // gate at (26, 16).
    EXPECT_EQ(post->m_Position.m_x, 47 * kTile + 2048);
    EXPECT_EQ(post->m_Position.m_z, 28 * kTile + 2048);
    EXPECT_EQ(gate->m_GUID, kNativeGate);
    EXPECT_EQ(gate->m_PlayerID, 0) << "the gate stands on player 0's ground";
    EXPECT_EQ(gate->m_Position.m_x, 42 * kTile);
    EXPECT_EQ(gate->m_Position.m_z, 32 * kTile);
}

TEST_F(WorldSetupBundledMapTest, TheTurnedIslandPlacesItsObjectsTurned)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    // South (32 x 32 at (64, 80), one quarter turn): local (x, z) goes to (64 + 32 - z, 80 + x).
    CBaseObject* house = manager.FindObject(2002);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->m_GUID, kPeasantHouse);
    EXPECT_EQ(house->m_Position.m_x, (64 + 32) * kTile - 13 * kTile);
    EXPECT_EQ(house->m_Position.m_z, 80 * kTile + 13 * kTile);
    EXPECT_EQ(house->GetIslandID(), 2);
}

TEST_F(WorldSetupBundledMapTest, AnIslandFileOfTheMapLoadsOnItsOwnIntoAWorldOfItsSize)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(u"data/maps/FirstIsles_North.isd"));
    EXPECT_EQ(manager.GetWidth(), 48);
    EXPECT_EQ(manager.GetHeight(), 32);
    EXPECT_EQ(CountObjects(manager), 52);
    CBaseObject* warehouse = manager.FindObject(1001);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->m_Position.m_x, 24 * kTile + 2048);
}

TEST_F(WorldSetupBundledMapTest, ASavegameOfTheMapLoadsBackWithTheSameObjectsAndHIDs)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quor_firstisles_" + std::to_string(::getpid()) + ".www");
    const CZQStringW widePath(path.string().c_str());
    std::map<int32, SObjectKey> saved;
    int32 counter = 0;
    {
        SWorld<CGameLikeManager> game;
        ASSERT_TRUE(game.m_Manager.LoadWorldFile(kMap));
        for (int32 hid = 1; hid < game.m_Manager.PeekNextObjectID(); ++hid)
            if (CBaseObject* object = game.m_Manager.FindObject(hid))
                saved[hid] = SObjectKey {object->m_GUID, object->m_PlayerID, object->m_Position.m_x,
                                         object->m_Position.m_z};
        counter = game.m_Manager.PeekNextObjectID();
        ASSERT_TRUE(game.m_Manager.SaveWorldFile(widePath.GetString(), true, true, false, 6, false));
    }
    EXPECT_EQ(saved.size(), 73u);
    SWorld<CGameLikeManager> loaded;
    ASSERT_TRUE(loaded.m_Manager.LoadWorldFile(widePath.GetString()));
    std::filesystem::remove(path);
    EXPECT_EQ(loaded.m_Manager.PeekNextObjectID(), counter);
    // The savegame holds what the native slot made; nothing is made twice.
    EXPECT_EQ(CountObjects(loaded.m_Manager), 73);
    for (const auto& [hid, key] : saved) {
        CBaseObject* object = loaded.m_Manager.FindObject(hid);
        ASSERT_NE(object, nullptr) << hid;
        EXPECT_EQ(object->m_GUID, key.m_GUID) << hid;
        EXPECT_EQ(object->m_PlayerID, key.m_Player) << hid;
        EXPECT_EQ(object->m_Position.m_x, key.m_X) << hid;
        EXPECT_EQ(object->m_Position.m_z, key.m_Z) << hid;
    }
    EXPECT_EQ(loaded.m_Manager.GetIslandManager().GetIslandCount(), 9);
    EXPECT_STREQ(loaded.m_Manager.GetIsland(2, false)->GetName().GetString(), "South");
}

TEST_F(WorldSetupBundledMapTest, TerritoryOfAWarehouseIsKeptUnderItsIslandAndAskedThere)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    CBaseObject* north = manager.FindObject(1001);
    CBaseObject* south = manager.FindObject(2001);
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    // The map's warehouses claimed their land while they were read, and on
    // North the market place and the chapel after the warehouse.
    ASSERT_EQ(manager.GetOwnerData()[1].size(), 3u);
    EXPECT_EQ(manager.GetOwnerData()[1][0].m_ObjectID, 1001);
    EXPECT_EQ(manager.GetOwnerData()[1][1].m_ObjectID, 1043);
    EXPECT_EQ(manager.GetOwnerData()[1][2].m_ObjectID, 1044);
    EXPECT_EQ(manager.GetOwnerData()[2].size(), 1u);
    // The island under the position decides which list is asked.
    CFixedVector3 nearNorth = north->m_Position;
    nearNorth.m_x += 3 * kTile;
    EXPECT_EQ(manager.GetTerritoryOwnerAt(nearNorth, 0), 0);
    EXPECT_EQ(manager.GetTerritoryOwnerAt(south->m_Position, 0), 1);
    // The same spot asked as another island finds nothing there.
    EXPECT_EQ(manager.GetTerritoryOwner(nearNorth, 0, 3, 0), -1);
    manager.RemoveTerritoryRecord(north);
    ASSERT_EQ(manager.GetOwnerData()[1].size(), 2u);
    EXPECT_EQ(manager.GetOwnerData()[1][0].m_ObjectID, 1043);
    EXPECT_EQ(manager.GetTerritoryOwnerAt(nearNorth, 0), -1);
}

// A peasant house's land test on the islands' ground and shore: every
// island's ground lies above the shore's height, the East island's too.
TEST_F(WorldSetupBundledMapTest, APeasantHouseStandsOnEachIslandsGroundButNotOnItsShore)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    struct SCase {
        const char* m_Name;
        int32 m_X;
        int32 m_Z;
        bool m_Placed;
    };
    // World tile corners: North from (16, 16), South (turned) from (64, 80),
    // East from (96, 16), whose ground covers local x 2 to 13.
    const SCase cases[] = {{"North's ground", 40, 30, true},     {"South's ground", 100, 100, true},
                           {"East's ground", 100, 38, true},     {"East's ground by the shore", 99, 24, true},
                           {"East's western shore", 98, 24, false}, {"the open sea", 90, 8, false}};
    for (const SCase& c : cases) {
        CObjectPlacement request(0, CFixedVector3(c.m_X * kTile, 0, c.m_Z * kTile), 0, kPeasantHouse, 0, false,
                                 false);
        request.m_CheckTerritory = false;
        request.m_CheckBlockedTiles = false;
        request.m_CheckObjects = false;
        request.m_CheckLand = true;
        EXPECT_EQ(manager.CheckPlacementAt(request), c.m_Placed) << c.m_Name;
    }
}

TEST_F(WorldSetupBundledMapTest, LoadingAgainIntoTheSameManagerReplacesTheWorldsObjects)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    const std::multiset<SObjectKey> first = CollectObjects(manager);
    const int32 circlesBefore = CALTerritoryLayer::GetInstance().GetCircleCount();
    manager.AddObjectGroup({1002, 1003});
    ASSERT_EQ(manager.GetOwnerData()[1].size(), 3u);
    ASSERT_EQ(manager.GetOwnerData()[1][0].m_ObjectID, 1001);

    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    // Nothing of the world before stays: no object twice, no stale territory or group.
    EXPECT_EQ(CountObjects(manager), 73);
    EXPECT_EQ(CollectObjects(manager), first);
    ASSERT_EQ(manager.GetOwnerData()[1].size(), 3u) << "only the new world's records";
    EXPECT_EQ(manager.GetOwnerData()[1][0].m_ObjectID, 1001);
    EXPECT_EQ(CALTerritoryLayer::GetInstance().GetCircleCount(), circlesBefore);
    EXPECT_LT(manager.GetObjectGroup(1002), 0);
    EXPECT_NE(manager.FindObject(1001), nullptr);
    // The manager is not left in its releasing state.
    EXPECT_FALSE(manager.IsReleasingAll());
}

TEST_F(WorldSetupBundledMapTest, ExploringAnIslandRevealsItsLandAndTheSeaRoundIt)
{
    SWorld<CRecordingManager> world;
    CGOPManager& manager = world.m_Manager;
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    CIslandRecord* island = manager.GetIsland(1, false);
    ASSERT_NE(island, nullptr);
    // The zone covers the island with a margin of 16 tiles.
    EXPECT_EQ(island->m_DiscoveryZone.GetXSize(), 48 + 32);
    EXPECT_EQ(island->m_DiscoveryZone.GetYSize(), 32 + 32);
    const POINT centre {40, 32};
    const POINT nearSea {10, 32};
    const POINT farSea {5, 100};
    for (const POINT& tile : {centre, nearSea, farSea})
        EXPECT_FALSE(manager.IsDiscovered(0, tile.x, tile.y)) << tile.x << " " << tile.y;

    std::vector<POINT> hidden;
    island->CollectUndiscoveredZoneTiles(0, hidden);
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(manager.ExploreIsland(0, 1, false), 0);
    EXPECT_TRUE(manager.IsDiscovered(0, centre.x, centre.y));
    EXPECT_TRUE(manager.IsDiscovered(0, nearSea.x, nearSea.y));
    EXPECT_FALSE(manager.IsDiscovered(0, farSea.x, farSea.y));
    // Another player has seen nothing.
    EXPECT_FALSE(manager.IsDiscovered(1, centre.x, centre.y));
    std::vector<POINT> left;
    island->CollectUndiscoveredZoneTiles(0, left);
    EXPECT_TRUE(left.empty());
}
