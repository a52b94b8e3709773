// The bundled data set's variation files: every configuration the bundled
// assets name is read from its ".ifo" file through the variation store, and
// the bundled buildings are tested and placed on a small island with nothing
// but those files.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include "PlacementTestWorld.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
constexpr int32 kWheatFarm = 103001;
constexpr int32 kWheatField = 103002;
constexpr int32 kIronMine = 103101;
constexpr int32 kIronSmelter = 103102;
constexpr int32 kShip = 104001;
constexpr int32 kSwordsman = 105001;

// The ".ifo" name the store reads for a configuration name.
std::string InfoName(const CZQString& configuration)
{
    CZQString name = configuration;
    name.MakeLower();
    name.Replace(".cfg", ".ifo");
    return name.GetString();
}

void Bounds(const CAreaShape& shape, int64& minX, int64& minZ, int64& maxX, int64& maxZ)
{
    const std::vector<CFixedVector2>& points = shape.GetPoints();
    ASSERT_FALSE(points.empty());
    minX = maxX = points[0].m_x;
    minZ = maxZ = points[0].m_z;
    for (const CFixedVector2& p : points) {
        minX = std::min(minX, p.m_x);
        maxX = std::max(maxX, p.m_x);
        minZ = std::min(minZ, p.m_z);
        maxZ = std::max(maxZ, p.m_z);
    }
}

class BundledVariationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files as shipped: a test that wrote one into the process's
        // shared copy of the game folder must not change what is read here.
        m_Folder = std::make_unique<QuorTest::CPristineGameFolder>(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        // Other tests load their own files into the shared records.
        CGUIDManager::GetInstance().Clear();
    }
    void TearDown() override
    {
        CGUIDManager::GetInstance().Clear();
        m_Folder.reset();
    }

    // Every configuration name of the bundled assets, with its asset.
    std::vector<std::pair<const CPropertyDataContainer*, CZQString>> Configurations() const
    {
        std::vector<std::pair<const CPropertyDataContainer*, CZQString>> names;
        for (const auto& entry : CAssetDefinitions::GetInstance()->GetAssets()) {
            const CPropertyDataObject* object = entry.second->GetObject();
            if (object)
                for (const CZQString& name : object->GetVariations())
                    names.emplace_back(entry.second, name);
        }
        return names;
    }

    std::unique_ptr<QuorTest::CPristineGameFolder> m_Folder;
};

} // namespace

TEST_F(BundledVariationTest, EveryNamedConfigurationReadsItsInfoFile)
{
    const auto configurations = Configurations();
    ASSERT_GE(configurations.size(), 11u);
    for (const auto& [asset, name] : configurations) {
        const int32 guid = asset->GetStandard()->GetGUID();
        SCOPED_TRACE(std::to_string(guid) + " " + name.GetString());
        const std::string info = InfoName(name);
        ASSERT_NE(info, std::string(name.GetString())) << "not a .cfg name";
        ASSERT_TRUE(std::filesystem::is_regular_file(info));
        CGUIDVariation* variation = CGUIDManager::GetInstance().GetVariation(name);
        ASSERT_NE(variation, nullptr);
        EXPECT_EQ(variation->GetConfigurationName(), name);
        // The file reads, and gives its own bounding box and hit box.
        EXPECT_TRUE(variation->Load(info.c_str()));
        const CVariationBox& box = variation->GetBoundingBox();
        EXPECT_GT(box.m_Extents.m_x, 0);
        EXPECT_GT(box.m_Extents.m_z, 0);
        EXPECT_GT(box.m_Max.m_y, 0);
        EXPECT_FALSE(box.m_Extents.m_x == kTile && box.m_Extents.m_y == kTile && box.m_Extents.m_z == kTile)
            << "the default box";
        ASSERT_EQ(variation->GetIntersectBoxes().size(), 1u);
        const CVariationBox& hit = variation->GetIntersectBoxes()[0];
        EXPECT_LE(hit.m_Max.m_x, box.m_Max.m_x);
        EXPECT_LE(hit.m_Max.m_z, box.m_Max.m_z);
        EXPECT_LE(hit.m_Max.m_y, box.m_Max.m_y);

        int32 sizeX = 0;
        int32 sizeZ = 0;
        variation->GetFootprintSize(sizeX, sizeZ);
        if (asset->GetBlocking()) {
            // Blocking objects need a footprint to stand on the grid.
            EXPECT_FALSE(variation->GetBuildBlockers().empty());
            EXPECT_FALSE(variation->GetBuildBlockerRect().IsEmpty());
            EXPECT_GT(sizeX, 0);
            EXPECT_GT(sizeZ, 0);
            // The bounding box covers the footprint.
            int64 minX, minZ, maxX, maxZ;
            Bounds(variation->GetBuildBlockerRect(), minX, minZ, maxX, maxZ);
            EXPECT_LE(box.m_Min.m_x, minX);
            EXPECT_LE(box.m_Min.m_z, minZ);
            EXPECT_GE(box.m_Max.m_x, maxX);
            EXPECT_GE(box.m_Max.m_z, maxZ);
        } else {
            EXPECT_TRUE(variation->GetBuildBlockers().empty());
            EXPECT_TRUE(variation->GetPathBlockers().empty());
        }
        // Only a harbour building has docks.
        CFixedVector3 dock;
        int64 direction = 0;
        const bool harbour = asset->GetBlocking() &&
                             asset->GetBlocking()->HasBlockingRule(BLOCKINGRULE_HABOURBUILDING);
        EXPECT_EQ(variation->GetDummy("harbour01", dock, direction), harbour);
    }
}

TEST_F(BundledVariationTest, FootprintsFitTheBuildings)
{
    struct SCase {
        int32 m_GUID;
        int32 m_Variation;
        int32 m_SizeX;
        int32 m_SizeZ;
        bool m_PathBlocker;
    };
    const SCase cases[] = {
        {kRock, 0, 1, 1, true},         {kRock, 1, 1, 1, true},        {kWarehouse, 0, 3, 3, true},
        {kPeasantHouse, 0, 2, 2, true}, {kPeasantHouse, 1, 2, 2, true}, {kWheatFarm, 0, 3, 3, true},
        {kWheatField, 0, 4, 4, false},  {kIronMine, 0, 2, 2, true},    {kIronSmelter, 0, 3, 3, true},
        {kShip, 0, 0, 0, false},        {kSwordsman, 0, 0, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_GUID) + "/" + std::to_string(c.m_Variation));
        CGUIDVariation* variation = GetGUIDVariation(c.m_GUID, c.m_Variation);
        ASSERT_NE(variation, nullptr);
        int32 sizeX = -1;
        int32 sizeZ = -1;
        variation->GetFootprintSize(sizeX, sizeZ);
        EXPECT_EQ(sizeX, c.m_SizeX);
        EXPECT_EQ(sizeZ, c.m_SizeZ);
        EXPECT_EQ(!variation->GetPathBlockers().empty(), c.m_PathBlocker);
        if (c.m_SizeX == 0)
            continue;
        // Centred on the origin, so odd sizes stand on a tile centre and even
        // ones on a tile corner.
        int64 minX, minZ, maxX, maxZ;
        Bounds(variation->GetBuildBlockerRect(), minX, minZ, maxX, maxZ);
        EXPECT_EQ(minX, -maxX);
        EXPECT_EQ(minZ, -maxZ);
        EXPECT_EQ(maxX - minX, c.m_SizeX * kTile);
        // Path blockers lie inside the footprint, so the ring around a
        // building stays walkable.
        for (const CAreaShape& blocker : variation->GetPathBlockers()) {
            int64 x0, z0, x1, z1;
            Bounds(blocker, x0, z0, x1, z1);
            EXPECT_GT(x0, minX);
            EXPECT_GT(z0, minZ);
            EXPECT_LT(x1, maxX);
            EXPECT_LT(z1, maxZ);
        }
    }
}

TEST_F(BundledVariationTest, DummiesLieWhereTheirUsersLookForThem)
{
    CFixedVector3 position;
    int64 direction = 0;
    // The warehouse's dock lies in the water beyond its quay, both in front
    // of the footprint (+z) and inside the harbour's 6 x 6 mole grid.
    CGUIDVariation* warehouse = GetGUIDVariation(kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->CountDummies("harbour", -1), 1);
    ASSERT_TRUE(warehouse->GetDummy("harbour01", position, direction));
    EXPECT_EQ(position.m_z, 4 * kTile);
    EXPECT_EQ(position.m_x, 0);
    std::vector<CZQString> names;
    warehouse->GetDummyNames(names);
    int32 moles = 0;
    for (const CZQString& name : names) {
        if (std::string(name.GetString()).rfind("mole", 0) != 0)
            continue;
        ++moles;
        ASSERT_TRUE(warehouse->GetDummy(name.GetString(), position, direction));
        EXPECT_EQ(position.m_z, 2 * kTile) << name.GetString();
        EXPECT_LE(position.m_x, kTile);
        EXPECT_GE(position.m_x, -kTile);
    }
    EXPECT_EQ(moles, 3);
    // The field's plants stand on its four quarters.
    CGUIDVariation* field = GetGUIDVariation(kWheatField, 0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->CountDummies("harvest", -1), 4);
    for (int32 i = 0; i < 4; ++i) {
        ASSERT_TRUE(field->GetDummy(FormatDummyName("harvest", i, -1).GetString(), position, direction));
        EXPECT_EQ(std::abs(position.m_x), kTile);
        EXPECT_EQ(std::abs(position.m_z), kTile);
    }
    // Status icons sit above the roofs.
    for (int32 guid : {kWarehouse, kPeasantHouse, kWheatFarm, kIronMine, kIronSmelter}) {
        CGUIDVariation* building = GetGUIDVariation(guid, 0);
        ASSERT_NE(building, nullptr);
        ASSERT_TRUE(building->GetDummy("infolayer", position, direction)) << guid;
        EXPECT_GT(position.m_y, building->GetBoundingBox().m_Max.m_y) << guid;
    }
}

TEST_F(BundledVariationTest, EveryInfoFileBelongsToANamedConfiguration)
{
    std::set<std::string> named;
    for (const auto& entry : Configurations())
        named.insert(InfoName(entry.second));
    // The cursor effects are named by the code that shows them (the walking
    // property's waypoint splash, the GUI order's click), with the data's
    // backslashes; the build dust by the peasant house's "BuildEffect"; the
    // shot impacts by the assets' "RangeCombatImpactEffect",
    // "ShotImpactEffect" and "ShipShotImpact"; a ship's explosion by the
    // features' "ExplosionEffect".
    for (const char* effect : {"data\\graphics\\ui\\cursoreffect\\waypoint_splash.cfg",
                               "data\\graphics\\ui\\cursoreffect\\waypoint_click.cfg",
                               "data\\graphics\\effects\\build_dust_01.cfg",
                               "data/graphics/effects/impact_dust_01.cfg", "data/graphics/effects/impact_stone_01.cfg",
                               "data/graphics/effects/impact_water_01.cfg",
                               "data/graphics/effects/military/ship_explosion.cfg"}) {
        CZQString name(effect);
        name.Replace("\\", "/");
        named.insert(InfoName(name));
    }
    int32 files = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator("data/graphics")) {
        if (file.path().extension() != ".ifo")
            continue;
        ++files;
        const std::string relative = file.path().generic_string();
        EXPECT_EQ(named.count(relative), 1u) << relative;
    }
    EXPECT_EQ(static_cast<size_t>(files), named.size());
}

namespace {

// Placement with the bundled files only: a 16 x 16 island at (8, 8) whose
// ground stands one unit above the sea.
class BundledPlacementTest : public CPlacementWorld {
protected:
    void SetUp() override
    {
        CPlacementWorld::SetUp();
        CGUIDManager::GetInstance().Clear();
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        CPlacementWorld::TearDown();
    }

    // The request as the object manager's check prepares it from the
    // variation: the footprint, the build blockers placed, and their tiles.
    CObjectPlacement Request(int32 guid, int32 variation, int64 x, int64 z, int64 direction = 0)
    {
        CObjectPlacement request(0, At(x, z), direction, guid, variation, false, false);
        request.m_CheckIsland = true;
        if (!request.m_Variation)
            return request;
        SFootprintPlacement placement;
        placement.m_Position = request.m_Position;
        placement.m_Direction = direction;
        BuildFootprintShapes(request.m_Footprint, request.m_Variation, placement);
        request.m_Shapes.clear();
        request.m_Tiles.clear();
        for (const CAreaShape& blocker : request.m_Variation->GetBuildBlockers()) {
            request.m_Shapes.emplace_back();
            request.m_Shapes.back().SetTransformed(blocker.GetPoints(), CFixedVector2(x, z), direction);
            request.m_Shapes.back().Grow(-100);
            const RECT tiles = GetShapeTileBounds(request.m_Shapes.back());
            for (int32 tz = tiles.top; tz <= tiles.bottom; ++tz)
                for (int32 tx = tiles.left; tx <= tiles.right; ++tx)
                    request.m_Tiles.push_back(POINT {tx, tz});
        }
        return request;
    }
    // True when the request may be built: free of objects and on dry land.
    bool Fits(CObjectPlacement& request)
    {
        return !CheckPlacement(Grid(), request) && !HasLowFootprintTile(Grid(), request);
    }
    // Tests the request and, when it fits, builds the object from it.
    CBaseObject* Place(CObjectPlacement& request, int32 guid, int32 variation)
    {
        if (!Fits(request))
            return nullptr;
        SetPlacementHeight(Grid(), request);
        return m_Manager.CreateObject(request.m_PlayerID, guid, variation, &request.m_Position, request.m_Direction,
                                      0);
    }
};

// Tile centres and corners in 20.12.
int64 Centre(int32 tile)
{
    return tile * kTile + kTile / 2;
}
int64 Corner(int32 tile)
{
    return tile * kTile;
}

} // namespace

TEST_F(BundledPlacementTest, AWarehouseStandsOnTheCoastWithItsDockInTheSea)
{
    // The island's last row is z = 23: a 3 x 3 warehouse on rows 21 to 23.
    CObjectPlacement request = Request(kWarehouse, 0, Centre(15), Centre(22));
    ASSERT_NE(request.m_Variation, nullptr);
    ASSERT_EQ(request.m_Island, m_Island);
    EXPECT_EQ(request.m_Tiles.size(), 9u);
    // One row further out its front would stand in the water.
    CObjectPlacement wet = Request(kWarehouse, 0, Centre(15), Centre(23));
    EXPECT_TRUE(HasLowFootprintTile(Grid(), wet));
    EXPECT_EQ(Place(wet, kWarehouse, 0), nullptr);

    CBaseObject* warehouse = Place(request, kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(request.m_Result, PLACEMENT_FREE);
    EXPECT_EQ(warehouse->GetIslandID(), kIslandID);
    EXPECT_EQ(warehouse->m_Position.m_y, kTile);
    for (int32 x = 14; x <= 16; ++x) {
        for (int32 z = 21; z <= 23; ++z)
            EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {x, z})) << x << "," << z;
        EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {x, 24})) << x;
    }
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {13, 22}));
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {17, 22}));

    auto* blocking = static_cast<CPropertyBlocking*>(warehouse->GetProperty(PROPERTYTYPE_BLOCKING));
    ASSERT_NE(blocking, nullptr);
    ASSERT_TRUE(blocking->HasHarbour());
    CHarbourRecord& harbour = *blocking->GetHarbour();
    ASSERT_EQ(harbour.GetDocks().size(), 1u);
    const CFixedVector2 dock = harbour.GetDock(0).m_ptPosition;
    EXPECT_EQ(dock, CFixedVector2(Centre(15), Centre(26)));
    // The berth and the tiles around it are sea.
    for (int32 x = 14; x <= 16; ++x)
        for (int32 z = 25; z <= 27; ++z)
            EXPECT_LE(m_Manager.GetTerrainHeightAtTile(POINT {x, z}), kLowTileHeight) << x << "," << z;
    // The quay runs along the front, on the first row of sea, for dock 1.
    for (int32 x = 14; x <= 16; ++x) {
        EXPECT_EQ(harbour.GetMoleCell(x, 24).m_DockMask, 1) << x;
        EXPECT_EQ(harbour.GetMoleCell(x, 23).m_DockMask, 0) << x;
    }
}

TEST_F(BundledPlacementTest, HousesAreTestedAgainstEachOtherAndTheWarehouse)
{
    CObjectPlacement first = Request(kWarehouse, 0, Centre(15), Centre(22));
    ASSERT_NE(Place(first, kWarehouse, 0), nullptr);
    // A 2 x 2 house on the tiles (10..11, 10..11).
    CObjectPlacement request = Request(kPeasantHouse, 0, Corner(11), Corner(11));
    ASSERT_NE(request.m_Variation, nullptr);
    EXPECT_EQ(request.m_Tiles.size(), 4u);
    CBaseObject* house = Place(request, kPeasantHouse, 0);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->GetVariationRecord(), GetGUIDVariation(kPeasantHouse, 0));
    for (int32 x = 10; x <= 11; ++x)
        for (int32 z = 10; z <= 11; ++z)
            EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {x, z})) << x << "," << z;
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {12, 11}));

    struct SCase {
        const char* m_Name;
        int32 m_Variation;
        int64 m_X;
        int64 m_Z;
        int64 m_Direction;
        bool m_Fits;
    };
    const SCase cases[] = {
        {"on the house", 0, Corner(11), Corner(11), 0, false},
        {"the other variation on the house", 1, Corner(11), Corner(11), 0, false},
        {"one tile over", 1, Corner(12), Corner(11), 0, false},
        {"side by side", 1, Corner(13), Corner(11), 0, true},
        {"side by side, turned", 0, Corner(11), Corner(13), 90 * kTile, true},
        {"against the warehouse", 0, Corner(14), Corner(21), 0, false},
        {"beside the warehouse", 0, Corner(13), Corner(21), 0, true},
        {"over the shore", 0, Corner(8), Corner(12), 0, false},
    };
    for (const SCase& c : cases) {
        CObjectPlacement other = Request(kPeasantHouse, c.m_Variation, c.m_X, c.m_Z, c.m_Direction);
        ASSERT_NE(other.m_Variation, nullptr) << c.m_Name;
        EXPECT_EQ(Fits(other), c.m_Fits) << c.m_Name;
    }
    // The second variation is built beside the first.
    CObjectPlacement second = Request(kPeasantHouse, 1, Corner(13), Corner(11));
    CBaseObject* neighbour = Place(second, kPeasantHouse, 1);
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ(neighbour->GetVariationRecord(), GetGUIDVariation(kPeasantHouse, 1));
    EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {12, 11}));
    // Once the first house is gone its place is free again.
    m_Manager.RemoveObject(house);
    CObjectPlacement again = Request(kPeasantHouse, 0, Corner(11), Corner(11));
    EXPECT_TRUE(Fits(again));
}
