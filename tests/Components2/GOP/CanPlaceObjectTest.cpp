// The object manager's placement check: result codes, snapping, coast
// spots, alignment and the blocking rebuild, on the small placement world
// with the bundled assets and a few test assets.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/StreetBuilder.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/EnumNames.h"

#include "GameFolderTest.h"
#include "PlacementTestVariation.h"
#include "PlacementTestWorld.h"
#include "StreetTestWorld.h"
#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
constexpr int64 kDegrees = 4096;
constexpr int32 kWheatFarm = 103001;
constexpr int32 kDeposit = 108001;
constexpr int32 kIronPit = 108002;
constexpr int32 kFisherHut = 108003;
constexpr int32 kMarketStall = 108004;
// Test assets.
constexpr int32 kDrillGround = 108101;
constexpr int32 kGate = 108102;
constexpr int32 kJetty = 107103;
constexpr int32 kOak = 107104;
constexpr int32 kPost = 107105;
constexpr int32 kShed = 107106;
constexpr int32 kQuay = 107107;

std::string TestAsset(int32 guid, const char* templateName, const char* model, const std::string& groups,
                      const char* objectValues = "")
{
    return std::string("<Asset><Template>") + templateName + "</Template><Values><Standard><Name>t" +
           std::to_string(guid) + "</Name><GUID>" + std::to_string(guid) + "</GUID></Standard><Object>" +
           objectValues + "<Variations><Item><Filename>" + model + "</Filename></Item></Variations></Object>" +
           groups + "</Values></Asset>";
}

CFixedVector2 Ground(const CFixedVector3& v)
{
    return CFixedVector2(v.m_x, v.m_z);
}

CFixedVector3 TileAt(double x, double z)
{
    return At(static_cast<int64>(x * kTile), static_cast<int64>(z * kTile), kTile);
}

class CanPlaceObjectTest : public CPlacementWorld {
protected:
    void SetUp() override
    {
        CPlacementWorld::SetUp();
        if (HasFatalFailure())
            return;
        const char* house = "data/graphics/buildings/peasant_house_01.cfg";
        const std::string assets =
            "<Groups><Group><Name>Test</Name><Assets>" +
            TestAsset(kDrillGround, "Building", house,
                      "<Influence><InfluenceRadiusTypeNeeded>Military</InfluenceRadiusTypeNeeded></Influence>") +
            TestAsset(kGate, "Building", house, "<Blocking><PathblockingPrio>2</PathblockingPrio></Blocking>") +
            TestAsset(kJetty, "Building", house,
                      "<Blocking><BlockingRules>NoRiverBlocking;HabourBuilding</BlockingRules></Blocking>") +
            // A tree without blocking data: its blocking radius is what it covers.
            TestAsset(kOak, "SimpleObject", "data/graphics/nature/rock_01.cfg",
                      "<Nature><NatureType>Tree</NatureType><BlockingRadius>2048</BlockingRadius></Nature>",
                      "<ObjectType>Nature</ObjectType>") +
            TestAsset(kPost, "Building", "data/graphics/test/post.cfg", "") +
            // The bundled defaults give every blocking object path-blocking priority 1.
            TestAsset(kShed, "Building", house, "<Blocking><PathblockingPrio>0</PathblockingPrio></Blocking>") +
            // A coast building with a dock.
            TestAsset(kQuay, "Building", "data/graphics/test/quay.cfg", "",
                      "<ObjectPosition>Coast</ObjectPosition>") + "</Assets></Group></Groups>";
        ASSERT_TRUE(LoadBundledAndTestAssets(assets));
        GiveHousesTwoByTwoFootprints();
        CVariationFileBuilder().Rect("BuildBlocker", -kTile / 2, -kTile / 2, kTile / 2, kTile / 2)
            .LoadInto(GetGUIDVariation(kPost, 0), "post");
        CVariationFileBuilder()
            .Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
            .Dummy("harbour01", 0, 3 * kTile, 0)
            .LoadInto(GetGUIDVariation(kQuay, 0), "quay");
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        CAssetDefinitions::GetInstance()->Load();
        CPlacementWorld::TearDown();
    }

    CObjectPlacement Request(int32 player, int32 guid, const CFixedVector3& at, int64 direction = 0)
    {
        CObjectPlacement request(player, at, direction, guid, 0, false, false);
        return request;
    }
    CBaseObject* Create(int32 player, int32 guid, const CFixedVector3& at, int64 direction = 0)
    {
        CBaseObject* object = m_Manager.CreateObject(player, guid, 0, &at, direction, 0);
        EXPECT_NE(object, nullptr) << guid;
        return object;
    }
    // Player 0's warehouse at tile corner (10, 10): its territory reaches 16 tiles.
    CBaseObject* OwnWarehouse() { return Create(0, kWarehouse, TileAt(10, 10)); }
};

} // namespace

TEST_F(CanPlaceObjectTest, TheCoreTestsResultCodes)
{
    ASSERT_NE(OwnWarehouse(), nullptr);
    struct SCase {
        const char* m_Name;
        int32 m_Player;
        int32 m_GUID;
        CFixedVector3 m_At;
        bool m_Territory;
        bool m_AllowUnowned;
        bool m_Expected;
        int32 m_Code;
    };
    const SCase cases[] = {
        {"own territory", 0, kPeasantHouse, TileAt(14, 14), true, false, true, 0},
        {"another player's territory", 1, kPeasantHouse, TileAt(14, 14), true, false, false, 2},
        {"unowned ground", 0, kPeasantHouse, TileAt(22, 22), true, false, false, 2},
        {"unowned ground allowed", 0, kPeasantHouse, TileAt(22, 22), true, true, true, 0},
        {"no territory test", 1, kPeasantHouse, TileAt(14, 14), false, false, true, 0},
        {"needed kind Production held by another", 1, kWheatFarm, TileAt(14, 14), true, false, false, 2},
        {"needed kind Military alone keeps code 0", 0, kDrillGround, TileAt(14, 14), true, false, false, 0},
        {"spreading kinds: another's ground", 1, kWarehouse, TileAt(14, 14), true, false, false, 2},
        {"spreading kinds: beyond the own range", 0, kWarehouse, TileAt(22, 22), true, false, false, 5},
        {"spreading kinds: unowned allowed", 0, kWarehouse, TileAt(22, 22), true, true, true, 0},
        {"needed warehouse within 4 tiles", 0, kMarketStall, TileAt(13, 10), false, false, true, 0},
        {"needed warehouse too far", 0, kMarketStall, TileAt(16, 16), false, false, false, 6},
        {"on the warehouse", 0, kPeasantHouse, TileAt(11, 10), false, false, false, 1},
        {"on the open sea", 0, kPeasantHouse, TileAt(4, 4), false, false, false, 1},
        {"beyond the world", 0, kPeasantHouse, TileAt(32, 16), false, false, false, 1},
    };
    for (const SCase& test : cases) {
        CObjectPlacement request = Request(test.m_Player, test.m_GUID, test.m_At);
        request.m_CheckTerritory = test.m_Territory;
        request.m_AllowUnowned = test.m_AllowUnowned;
        request.m_Result = 99;
        EXPECT_EQ(m_Manager.CanPlaceObject(request), test.m_Expected) << test.m_Name;
        EXPECT_EQ(request.m_Result, test.m_Code) << test.m_Name;
    }
}

TEST_F(CanPlaceObjectTest, ShapesAndTilesOfTheCoreTest)
{
    CObjectPlacement request = Request(0, kPeasantHouse, TileAt(14, 14));
    EXPECT_TRUE(m_Manager.CanPlaceObject(request));
    ASSERT_EQ(request.m_Shapes.size(), 1u);
    // The build blocker (13..15) placed at the position: tiles 13 and 14 on both axes.
    EXPECT_EQ(request.m_Tiles.size(), 4u);
    EXPECT_EQ(request.m_Tiles.front().x, 13);
    EXPECT_EQ(request.m_Tiles.back().y, 14);
    EXPECT_TRUE(request.m_HasAlignLine);
    EXPECT_EQ(request.m_SnapPartnerHID, 0);

    // Without variation the core test runs once on the request's own footprint.
    CObjectPlacement shaped(SquareAround(14 * kTile + 2048, 14 * kTile + 2048, kTile / 4), 1, 0, kPeasantHouse, -1);
    ASSERT_EQ(shaped.m_Variation, nullptr);
    EXPECT_TRUE(m_Manager.CanPlaceObject(shaped));
    ASSERT_EQ(shaped.m_Shapes.size(), 1u);
    EXPECT_EQ(shaped.m_Shapes.front().GetPoints(), shaped.m_Footprint.GetPoints());
    // A zero-width bound is widened to one tile.
    ASSERT_EQ(shaped.m_Tiles.size(), 1u);
    EXPECT_EQ(shaped.m_Tiles.front().x, 14);
}

TEST_F(CanPlaceObjectTest, SnappingOntoTheNearestDummyOfTheTarget)
{
    CBaseObject* deposit = Create(-1, kDeposit, TileAt(16, 16));
    ASSERT_NE(deposit, nullptr);
    CFixedVector3 snap1, snap2;
    int64 direction1 = 0, direction2 = 0;
    ASSERT_TRUE(deposit->GetDummyWorldPosition("snap01", snap1, direction1));
    ASSERT_TRUE(deposit->GetDummyWorldPosition("snap02", snap2, direction2));
    ASSERT_NE(Ground(snap1), Ground(snap2));
    // A point a quarter of the way from the deposit to a dummy.
    const auto toward = [&](const CFixedVector3& snap) {
        return At(deposit->m_Position.m_x + (snap.m_x - deposit->m_Position.m_x) / 4,
                  deposit->m_Position.m_z + (snap.m_z - deposit->m_Position.m_z) / 4, kTile);
    };

    struct SCase {
        const char* m_Name;
        CFixedVector3 m_At;
        bool m_ToSnap1;
    };
    const SCase cases[] = {
        {"nearer to snap01", toward(snap1), true},
        {"nearer to snap02", toward(snap2), false},
        {"equally near: snap01", deposit->m_Position, true},
    };
    for (const SCase& test : cases) {
        CObjectPlacement request = Request(0, kIronPit, test.m_At);
        request.m_CheckLand = request.m_CheckObjects = true;
        EXPECT_TRUE(m_Manager.CanPlaceObject(request)) << test.m_Name;
        EXPECT_EQ(request.m_SnapPartnerHID, deposit->m_ID) << test.m_Name;
        const CFixedVector3& snap = test.m_ToSnap1 ? snap1 : snap2;
        const int64 direction = (test.m_ToSnap1 ? direction1 : direction2) + 90 * kDegrees;
        EXPECT_EQ(request.m_Position.m_x, snap.m_x) << test.m_Name;
        EXPECT_EQ(request.m_Position.m_z, snap.m_z) << test.m_Name;
        EXPECT_EQ(request.m_Direction, direction % (360 * kDegrees)) << test.m_Name;
        // Snapping switches the land, tile and object tests off.
        EXPECT_FALSE(request.m_CheckLand || request.m_CheckBlockedTiles || request.m_CheckObjects);
    }

    // Nothing to snap to near the position.
    CObjectPlacement far = Request(0, kIronPit, TileAt(16, 22));
    EXPECT_FALSE(m_Manager.CanPlaceObject(far));
    EXPECT_EQ(far.m_Result, 6);

    // A deposit of iron serves the iron pit, one of another resource does not.
    m_Manager.GetOrCreateIntValues(deposit->m_ID).Set(0, ResourceTypeFromName("Iron", -1));
    CObjectPlacement iron = Request(0, kIronPit, TileAt(17, 16));
    EXPECT_TRUE(m_Manager.CanPlaceObject(iron));
    m_Manager.GetOrCreateIntValues(deposit->m_ID).Set(0, ResourceTypeFromName("Gold", -1));
    CObjectPlacement gold = Request(0, kIronPit, TileAt(17, 16));
    EXPECT_FALSE(m_Manager.CanPlaceObject(gold));
    EXPECT_EQ(gold.m_Result, 6);
    m_Manager.GetOrCreateIntValues(deposit->m_ID).Set(0, ResourceTypeFromName("Iron", -1));

    // A target that already has a partner refuses even on free ground.
    CBaseObject* pit = Create(0, kIronPit, TileAt(20, 20));
    ASSERT_NE(pit, nullptr);
    m_Manager.SetSnapPartners(deposit->m_ID, pit->m_ID);
    CObjectPlacement taken = Request(0, kIronPit, TileAt(17, 16));
    EXPECT_FALSE(m_Manager.CanPlaceObject(taken));
    EXPECT_EQ(taken.m_Result, 6);
    EXPECT_EQ(taken.m_SnapPartnerHID, 0);
}

TEST_F(CanPlaceObjectTest, SnappingRepeatsTheTestOverTheTargetsGroup)
{
    ASSERT_NE(OwnWarehouse(), nullptr);
    CBaseObject* deposit = Create(-1, kDeposit, TileAt(16, 16));
    CBaseObject* member = Create(-1, kDeposit, TileAt(22, 22));
    ASSERT_TRUE(deposit && member);
    CObjectPlacement alone = Request(0, kIronPit, TileAt(17, 16));
    alone.m_CheckTerritory = true;
    EXPECT_TRUE(m_Manager.CanPlaceObject(alone));

    // The group's other deposit lies on unowned ground: the check fails there.
    m_Manager.AddObjectGroup({deposit->m_ID, member->m_ID});
    CObjectPlacement grouped = Request(0, kIronPit, TileAt(17, 16));
    grouped.m_CheckTerritory = true;
    EXPECT_FALSE(m_Manager.CanPlaceObject(grouped));
    EXPECT_EQ(grouped.m_Result, 2);
    EXPECT_EQ(grouped.m_Position.m_x, alone.m_Position.m_x);
}

TEST_F(CanPlaceObjectTest, CoastBuildingsTakeTheIslandsCoastSpots)
{
    CObjectPlacement none = Request(0, kFisherHut, TileAt(20, 20));
    none.m_CheckCoast = true;
    EXPECT_FALSE(m_Manager.CanPlaceObject(none));
    EXPECT_EQ(none.m_Result, 8);

    // Without the coast test the hut is placed like any building.
    CObjectPlacement plain = Request(0, kFisherHut, TileAt(20, 20));
    EXPECT_TRUE(m_Manager.CanPlaceObject(plain));

    // Spots are given in the island's own frame (its origin at tile 8, 8).
    const CFixedVector3 spot = TileAt(21, 22);
    m_Island->AddObjectPosition(5, TileAt(21 - kIslandOrigin, 22 - kIslandOrigin), 90 * kDegrees);
    m_Island->AddObjectPosition(5, TileAt(30 - kIslandOrigin, 30 - kIslandOrigin), 0);
    CObjectPlacement coast = Request(0, kFisherHut, TileAt(20, 20));
    coast.m_CheckCoast = true;
    EXPECT_TRUE(m_Manager.CanPlaceObject(coast));
    EXPECT_EQ(coast.m_Result, 0);
    EXPECT_EQ(coast.m_Position.m_x, spot.m_x);
    EXPECT_EQ(coast.m_Position.m_z, spot.m_z);
    EXPECT_EQ(coast.m_Direction, 90 * kDegrees);

    // A spot in the island's middle passes the core test, but the quay's dock
    // would lie on land: code 10.
    m_Island->AddObjectPosition(5, TileAt(16 - kIslandOrigin, 16 - kIslandOrigin), 90 * kDegrees);
    CObjectPlacement quay = Request(0, kQuay, TileAt(16, 14));
    quay.m_CheckCoast = true;
    EXPECT_FALSE(m_Manager.CanPlaceObject(quay));
    EXPECT_EQ(quay.m_Result, 10);
    EXPECT_EQ(quay.m_Position.m_z, TileAt(16, 14).m_z);

    // A spot that fails the core test gives the core test's code.
    CObjectPlacement foreign = Request(1, kFisherHut, TileAt(20, 20));
    foreign.m_CheckCoast = true;
    foreign.m_CheckTerritory = true;
    EXPECT_FALSE(m_Manager.CanPlaceObject(foreign));
    EXPECT_EQ(foreign.m_Result, 2);
    EXPECT_EQ(foreign.m_Position.m_x, TileAt(20, 20).m_x);
}

TEST_F(CanPlaceObjectTest, AutoAlignmentTurnsAndSnapsOntoTheLine)
{
    // The default line through the tile centres, direction +z: 100 degrees turn to 90.
    CObjectPlacement house = Request(0, kPeasantHouse, At(16 * kTile + 1229, 16 * kTile + 2867, kTile),
                                     100 * kDegrees);
    house.m_AutoAlign = true;
    EXPECT_TRUE(m_Manager.CanPlaceObject(house));
    EXPECT_EQ(house.m_Direction, 90 * kDegrees);
    EXPECT_EQ(house.m_Position.m_x, 16 * kTile);
    EXPECT_EQ(house.m_Position.m_z, 17 * kTile);

    // A tree is never turned or moved.
    const CFixedVector3 treeAt = At(20 * kTile + 1229, 12 * kTile + 2867, kTile);
    CObjectPlacement tree = Request(0, kOak, treeAt, 100 * kDegrees);
    tree.m_AutoAlign = true;
    m_Manager.CanPlaceObject(tree);
    EXPECT_EQ(tree.m_Direction, 100 * kDegrees);
    EXPECT_EQ(tree.m_Position.m_x, treeAt.m_x);
    EXPECT_EQ(tree.m_Position.m_z, treeAt.m_z);

    // Alignment mode 0 leaves position and direction alone.
    CObjectPlacement free = Request(0, kPeasantHouse, At(16 * kTile + 1229, 16 * kTile + 2867, kTile), 100 * kDegrees);
    free.m_AutoAlign = true;
    free.m_AlignMode = 0;
    EXPECT_TRUE(m_Manager.CanPlaceObject(free));
    EXPECT_EQ(free.m_Direction, 100 * kDegrees);
}

TEST_F(CanPlaceObjectTest, ABlockedAlignedSpotTriesTheFourNeighbours)
{
    // A post on tile (15, 16) blocks the aligned spot (16, 17); one tile
    // along the normal (+x) the house stands free.
    ASSERT_NE(Create(0, kPost, TileAt(15.5, 16.5)), nullptr);
    CObjectPlacement house = Request(0, kPeasantHouse, At(16 * kTile + 1229, 16 * kTile + 2867, kTile), 0);
    house.m_AutoAlign = true;
    EXPECT_TRUE(m_Manager.CanPlaceObject(house));
    EXPECT_EQ(house.m_Position.m_x, 17 * kTile);
    EXPECT_EQ(house.m_Position.m_z, 17 * kTile);
    EXPECT_EQ(house.m_Position.m_y, m_Manager.GetTerrainHeight(house.m_Position, false, false));

    // Without alignment nothing is tried.
    CObjectPlacement fixed = Request(0, kPeasantHouse, TileAt(16, 17));
    EXPECT_FALSE(m_Manager.CanPlaceObject(fixed));
    EXPECT_EQ(fixed.m_Result, 1);
}

TEST_F(CanPlaceObjectTest, RebuildingTheBlockingInARectangle)
{
    CBaseObject* gate = Create(0, kGate, TileAt(12, 12));
    CBaseObject* house = Create(0, kShed, TileAt(13, 12));
    CBaseObject* jetty = Create(0, kJetty, TileAt(18, 18));
    CBaseObject* other = Create(0, kShed, TileAt(18, 12));
    ASSERT_TRUE(gate && house && jetty && other);
    const auto building = [&](int32 x, int32 z) { return Grid().IsBuildingTile(POINT {x, z}); };

    m_Manager.RebuildObjectBlockingInRect(10, 10, 20, 20, {});
    // The gate's priority hides the house it overlaps: the house's own column stays clear.
    EXPECT_TRUE(building(11, 11));
    EXPECT_TRUE(building(12, 12));
    EXPECT_FALSE(building(13, 12));
    // A harbour building enters no blocking nodes.
    EXPECT_FALSE(building(17, 17));
    EXPECT_FALSE(building(18, 18));
    EXPECT_TRUE(building(17, 11));

    // Left-out objects block nothing.
    m_Manager.RebuildObjectBlockingInRect(10, 10, 20, 20, {other, gate});
    EXPECT_FALSE(building(17, 11));
    EXPECT_FALSE(building(11, 11));
    EXPECT_TRUE(building(13, 12));
    EXPECT_TRUE(building(12, 12));
}

namespace {

class QueryObjectsBundledTest : public CanPlaceObjectTest {
protected:
    std::vector<CBaseObject*> AtPoint(const CFixedVector3& point, int32 registries)
    {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_POINT;
        filter.m_RegistryMask = registries;
        filter.m_SearchCenter = point;
        std::vector<CBaseObject*> found;
        m_Manager.QueryObjects(filter, found);
        return found;
    }
};

} // namespace

TEST_F(QueryObjectsBundledTest, APointQueryHitsFootprintsAndTreesBlockingRadius)
{
    CBaseObject* house = Create(0, kPeasantHouse, TileAt(14, 14));
    CBaseObject* oak = Create(-1, kOak, TileAt(20.5, 20.5));
    ASSERT_TRUE(house && oak);
    using Found = std::vector<CBaseObject*>;
    EXPECT_EQ(AtPoint(TileAt(13.5, 14.5), MATCHREG_HANDLE), Found {house});
    EXPECT_EQ(AtPoint(TileAt(15.5, 14.5), MATCHREG_HANDLE), Found {});
    // The tree covers what lies strictly within its blocking radius of half a tile.
    EXPECT_EQ(AtPoint(At(oak->m_Position.m_x + 1900, oak->m_Position.m_z), MATCHREG_NATURE), Found {oak});
    EXPECT_EQ(AtPoint(At(oak->m_Position.m_x + 2100, oak->m_Position.m_z), MATCHREG_NATURE), Found {});
    // Registries not asked for are not searched.
    EXPECT_EQ(AtPoint(oak->m_Position, MATCHREG_HANDLE), Found {});
}

namespace {

const WCHAR* const kBundledMap = u"data/maps/FirstIsles.www";

class CanPlaceObjectBundledMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(m_Manager.LoadWorldFile(kBundledMap));
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        std::filesystem::current_path(m_OldFolder);
    }

    std::filesystem::path m_OldFolder;
    CRecordingManager m_Manager;
};

} // namespace

TEST_F(CanPlaceObjectBundledMapTest, APeasantHouseInPlayerZerosTerritory)
{
    std::vector<CBaseObject*> objects;
    m_Manager.GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_Manager.GetWidth(), m_Manager.GetHeight()},
                               objects);
    CBaseObject* warehouse = nullptr;
    for (CBaseObject* object : objects)
        if (object->m_GUID == kWarehouse && object->m_PlayerID == 0)
            warehouse = object;
    ASSERT_NE(warehouse, nullptr);
    // The map's warehouse claimed its land while the map was read.
    ASSERT_EQ(m_Manager.GetTerritoryOwnerAt(warehouse->m_Position, 0), 0);

    // The first tile around the warehouse where player 0 may build.
    const auto request = [&](int32 player, const CFixedVector3& at) {
        CObjectPlacement placement(player, at, 0, kPeasantHouse, 0, true, false);
        return placement;
    };
    bool found = false;
    const int32 wx = static_cast<int32>(warehouse->m_Position.m_x >> 12);
    const int32 wz = static_cast<int32>(warehouse->m_Position.m_z >> 12);
    for (int32 r = 2; r < 10 && !found; ++r)
        for (int32 dz = -r; dz <= r && !found; ++dz)
            for (int32 dx = -r; dx <= r && !found; ++dx) {
                const CFixedVector3 at(static_cast<int64>(wx + dx) << 12, 0, static_cast<int64>(wz + dz) << 12);
                CObjectPlacement own = request(0, at);
                if (m_Manager.GetTerritoryOwnerAt(at, 0) != 0 || !m_Manager.CanPlaceObject(own))
                    continue;
                found = true;
                EXPECT_EQ(own.m_Result, 0);
                CObjectPlacement foreign = request(1, at);
                EXPECT_FALSE(m_Manager.CanPlaceObject(foreign));
                EXPECT_EQ(foreign.m_Result, 2);
                // Created where the check allowed it, the house blocks the same spot afterwards.
                const int32 hid = m_Manager.CreateObjectHID(__FILE__, __LINE__, "test", 0, &own.m_Position,
                                                            own.m_Direction, kPeasantHouse, 0, 0);
                ASSERT_GT(hid, 0);
                CObjectPlacement again = request(0, at);
                EXPECT_FALSE(m_Manager.CanPlaceObject(again));
                EXPECT_EQ(again.m_Result, 1);
            }
    EXPECT_TRUE(found);
}

namespace {

// A world with streets and the bundled assets; the street is laid on the
// island, whose chunks are then cleared, so the line from a street node is
// not taken back to the island's default line.
class CanPlaceObjectStreetTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        m_World = std::make_unique<streettest::CStreetWorld>();
        GiveHousesTwoByTwoFootprints();
    }
    void TearDown() override
    {
        m_World.reset();
        CGUIDManager::GetInstance().Clear();
        CGameFolderTest::TearDown();
    }

    std::unique_ptr<streettest::CStreetWorld> m_World;
};

} // namespace

TEST_F(CanPlaceObjectStreetTest, AutoAlignmentTakesTheLineOfADirectedStreetNode)
{
    std::vector<CStreetPoint> diagonal;
    for (int32 i = 20; i <= 26; ++i)
        diagonal.push_back(streettest::NewPoint(streettest::Centre(i, i)));
    const std::vector<int32> ids = m_World->Commit(diagonal);
    ASSERT_GE(ids[3], 0);
    m_World->m_Manager.GetIsland(1, false)->UsedChunks.Fill(false);

    const CFixedVector2 node = streettest::Centre(23, 23);
    CObjectPlacement house(0, At(node.m_x + 1229, node.m_z - 819, kTile), 10 * kDegrees, kPeasantHouse, 0, false, true);
    house.m_CheckLand = house.m_CheckObjects = house.m_CheckBlockedTiles = false;
    m_World->m_Manager.CanPlaceObject(house);
    // The line runs from the node along the diagonal street; 10 degrees turn onto it.
    EXPECT_EQ(house.m_AlignLine.m_Origin, node);
    EXPECT_EQ(std::abs(house.m_AlignLine.m_Direction.m_x), std::abs(house.m_AlignLine.m_Direction.m_z));
    EXPECT_NE(house.m_AlignLine.m_Direction.m_x, 0);
    // The line's angle comes from the fixed-point arc tangent: 45 degrees within its rounding.
    EXPECT_NEAR(static_cast<double>(house.m_Direction), 45.0 * kDegrees, 32.0);

    // Far from any node the default line stays: the same request turns to 0 degrees.
    CObjectPlacement far(0, At(40 * kTile, 12 * kTile, kTile), 10 * kDegrees, kPeasantHouse, 0, false, true);
    far.m_CheckLand = far.m_CheckObjects = far.m_CheckBlockedTiles = false;
    m_World->m_Manager.CanPlaceObject(far);
    EXPECT_EQ(far.m_Direction, 0);
    EXPECT_EQ(far.m_AlignLine.m_Origin, CFixedVector2(2048, 2048));
}
