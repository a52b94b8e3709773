// The harbour record's docks, moles and dock queue, and the harbour
// placement test, over the small placement world with a sea around it.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/FootprintTiles.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/GRIDClipper.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "engine/base/ZQString.h"

#include "PlacementTestVariation.h"
#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
// The harbour stands on the island's east edge (tile 22); the sea begins at tile 24.
const int64 kX = 22 * kTile + 2048;
const int64 kZ = 16 * kTile + 2048;

// Objects that can say where they walk to.
class CShipDouble : public CBaseObject {
public:
    bool HasWalkTarget(int32 hid) const override { return hid != 0 && hid == m_HeadsFor; }
    int32 m_HeadsFor = 0;
};

class CShipPools : public CGOPMemPoolManager {
public:
    CBaseObject* AllocateObject(int32) override { return m_Objects.Allocate(); }
    void FreeObject(CBaseObject* object) override { m_Objects.Free(static_cast<CShipDouble*>(object)); }
    CFreeingRawObjectPool<CShipDouble> m_Objects;
};

// A harbour whose docks lie 5 and 4 tiles east of it (in the sea) and,
// with land, one more dock on the island.
void LoadHarbourVariation(bool withLandDock)
{
    CVariationFileBuilder builder;
    builder.Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .Dummy("harbour01", 5 * kTile, 0, 0)
        .Dummy("harbour02", 4 * kTile, 2 * kTile, 0)
        .Dummy("mole1", 2 * kTile, 0, 0)
        .Dummy("mole1_b", 3 * kTile, 0, 0)
        .Dummy("mole2", 2 * kTile, kTile, 0);
    if (withLandDock)
        builder.Dummy("harbour03", -kTile, 0, 0);
    builder.LoadInto(GetGUIDVariation(kWarehouse, 0), "dock");
}

class HarbourDockTest : public CPlacementWorld {
protected:
    void SetUp() override
    {
        CPlacementWorld::SetUp();
        if (HasFatalFailure())
            return;
        m_Pools = new CShipPools();
        m_Manager.SetPoolManager(m_Pools);
        SetGround(RECT {0, 0, kWorldSize, kWorldSize}, -1.0f);
        SetGround(RECT {kIslandOrigin, kIslandOrigin, kIslandOrigin + kIslandSize, kIslandOrigin + kIslandSize}, 1.0f);
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        CPlacementWorld::TearDown();
    }
    void LoadHarbour(bool withLandDock = false) { LoadHarbourVariation(withLandDock); }
    CBaseObject* Harbour()
    {
        const CFixedVector3 at = At(kX, kZ);
        return m_Manager.CreateObject(0, kWarehouse, 0, &at, 0, 0);
    }
    static CPropertyBlocking* BlockingOf(CBaseObject* object)
    {
        return object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
    }
    // A plain object at the ground point, entered by hand.
    CShipDouble* Ship(int32 hid, int64 x, int64 z)
    {
        auto* ship = static_cast<CShipDouble*>(m_Pools->AllocateObject(0));
        ship->m_ID = hid;
        ship->m_GUID = 1;
        ship->m_Position = CFixedVector3(x, 0, z);
        ship->SetTile(static_cast<int32>(x >> 12), static_cast<int32>(z >> 12));
        ship->SetRegisteredIndex(CGOPManager::REGISTRY_HANDLE);
        m_Manager.GetRegistry(CGOPManager::REGISTRY_HANDLE)->AddObject(ship);
        return ship;
    }

    CShipPools* m_Pools = nullptr;
};

// The same sea and island with a render layer that records pooled objects.
class HarbourDockDrawTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Manager = std::make_unique<CGOPManager>(&m_Layer);
        m_Manager->SetWorldSize(kWorldSize, kWorldSize);
        CIslandRecord* island = m_Manager->GetIsland(kIslandID, true);
        island->SetRect(kIslandOrigin, kIslandOrigin, kIslandSize, kIslandSize);
        island->GetUsedChunks().Fill(true);
        const std::vector<float> sea(kWorldSize * kWorldSize, -1.0f);
        m_Manager->SetTerrainHeights(RECT {0, 0, kWorldSize, kWorldSize}, sea.data());
        const std::vector<float> land(kIslandSize * kIslandSize, 1.0f);
        m_Manager->SetTerrainHeights(
            RECT {kIslandOrigin, kIslandOrigin, kIslandOrigin + kIslandSize, kIslandOrigin + kIslandSize}, land.data());
        LoadHarbourVariation(false);
    }
    void TearDown() override
    {
        m_Manager.reset();
        CGUIDManager::GetInstance().Clear();
        CGameFolderTest::TearDown();
    }
    CALObjectPoolManager& Pool() { return m_Layer.Pools(); }
    std::string ConfigurationOf(int32 id)
    {
        const CALObjectPool* pool = Pool().FindPoolOf(id);
        return pool ? std::string(pool->GetName().GetString()) : std::string("none");
    }

    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CGOPManager> m_Manager;
};

} // namespace

TEST_F(HarbourDockDrawTest, HarbourDockMolesAreDrawnAsPooledPiersAndGhostRecordsLetThemGo)
{
    const CFixedVector3 at = At(kX, kZ);
    CBaseObject* harbour = m_Manager->CreateObject(0, kWarehouse, 0, &at, 0, 0);
    ASSERT_NE(harbour, nullptr);
    auto* blocking = static_cast<CPropertyBlocking*>(harbour->GetProperty(PROPERTYTYPE_BLOCKING));
    ASSERT_NE(blocking, nullptr);
    CHarbourRecord* record = blocking->GetHarbour();
    ASSERT_NE(record, nullptr);
    // Placing the harbour refreshed its docks.
    EXPECT_TRUE(record->GetDock(0).m_bEnabled);
    blocking->RefreshVisuals();
    EXPECT_EQ(Pool().GetPooledObjectCount(), 3);
    const std::string pier = "data/graphics/buildings/public/north/pier_system/1x1_";
    // (24, 16) has active neighbours east and south: a corner; (25, 16) a start turned half; (24, 17) an end.
    const CMoleCell& corner = record->GetMoleCell(24, 16);
    EXPECT_EQ(ConfigurationOf(corner.m_RenderID), pier + "corner_pier.cfg");
    EXPECT_EQ(ConfigurationOf(record->GetMoleCell(25, 16).m_RenderID), pier + "start_pier.cfg");
    EXPECT_EQ(record->GetMoleCell(25, 16).m_Rotation, 2);
    EXPECT_EQ(ConfigurationOf(record->GetMoleCell(24, 17).m_RenderID), pier + "end_pier.cfg");
    const QuorTest::CLayerWithParts::SShownPooled* shown = m_Layer.FrameAndShowPooled(corner.m_RenderID);
    ASSERT_NE(shown, nullptr);
    const CRenderParameters& parameters = shown->m_Parameters;
    EXPECT_FLOAT_EQ(parameters.m_MovementInfos[0].m_Position[0], 24.5f);
    EXPECT_FLOAT_EQ(parameters.m_MovementInfos[0].m_Position[2], 16.5f);
    // Drawn again: the same objects.
    blocking->RefreshVisuals();
    EXPECT_EQ(Pool().GetPooledObjectCount(), 3);
    EXPECT_TRUE(Pool().GetRemovalSet().empty());

    // A placement ghost elsewhere: a temporary record draws and lets its own pieces go.
    m_Manager->GetGRIDClipper()->SetPreview(kWarehouse);
    blocking->RefreshVisuals();
    EXPECT_EQ(Pool().GetPooledObjectCount(), 6);
    EXPECT_EQ(Pool().GetRemovalSet().size(), 3u);
    EXPECT_EQ(Pool().GetRemovalSet().count(corner.m_RenderID), 0u);
    // The harbour placement test with its pieces shown does the same.
    EXPECT_TRUE(CheckHarbourPlacement(true, kWarehouse, 0, At(kX, kZ), 0));
    EXPECT_EQ(Pool().GetRemovalSet().size(), 6u);
    // Removing the harbour lets its pieces go.
    m_Manager->RemoveObject(harbour);
    EXPECT_EQ(Pool().GetRemovalSet().size(), 9u);
}

TEST(HarbourDockMoles, ModelTableWithItsRotationFixUps)
{
    struct SCase {
        int32 m_Flags, m_X, m_Z;
        uint8 m_Model, m_Rotation;
    };
    const SCase cases[] = {
        {15, 2, 2, 3, 1}, // all four neighbours, inner cell: the middle piece turned half
        {15, 0, 2, 3, 3}, // on the grid's edge the table holds
        {2, 3, 0, 1, 0},  // only (x - 1, z) at z offset 0: an end
        {2, 3, 1, 2, 2},  // the same further in: a start, turned half
        {0, 1, 1, 0, 0},  {8, 0, 0, 1, 3}, {8, 1, 0, 2, 1}, {1, 0, 1, 2, 3}, {4, 0, 1, 1, 2},
        {6, 1, 1, 3, 2},  {10, 4, 4, 4, 0}, {5, 1, 1, 4, 2},
    };
    for (const SCase& c : cases) {
        uint8 model = 9;
        uint8 rotation = 9;
        CHarbourRecord::ChooseMoleModel(c.m_Flags, c.m_X, c.m_Z, model, rotation);
        EXPECT_EQ(model, c.m_Model) << c.m_Flags << " at " << c.m_X << "," << c.m_Z;
        EXPECT_EQ(rotation, c.m_Rotation) << c.m_Flags << " at " << c.m_X << "," << c.m_Z;
    }
}

TEST(HarbourDockMoles, DockMarksOfMoleNames)
{
    const std::pair<const char*, uint8> cases[] = {
        {"mole12_a", 3}, {"mole9", 0}, {"mole1", 1}, {"mole8", 128}, {"mole3_4", 4}, {"mole123456789", 255},
        {"molex2", 2},   {"mole", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoleDockMask(CZQString(c.first)), c.second) << c.first;
}

TEST(HarbourDockMoles, OutOfRangeAnswersSharedEmptyElements)
{
    CHarbourRecord record;
    record.SetMoleRect(10, 20, 16, 26);
    CMoleCell cell;
    cell.m_DockMask = 5;
    record.SetMoleCell(16, 20, cell); // x = end x: outside
    record.SetMoleCell(15, 25, cell);
    EXPECT_EQ(record.GetMoleCell(16, 20).m_DockMask, 0);
    EXPECT_EQ(record.GetMoleCell(15, 25).m_DockMask, 5);
    EXPECT_EQ(record.GetMoleCell(9, 20).m_RenderID, -1);
    EXPECT_FALSE(record.GetDock(0).m_bEnabled);
    EXPECT_FALSE(record.GetDock(-1).m_bEnabled);
}

TEST_F(HarbourDockTest, HarbourDockRefreshEnablesSeaDocksAndTheirMoles)
{
    LoadHarbour(true);
    CBaseObject* harbour = Harbour();
    CPropertyBlocking* blocking = BlockingOf(harbour);
    ASSERT_NE(blocking, nullptr);
    CHarbourRecord* record = blocking->GetHarbour();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetDocks().size(), 3u);
    record->Refresh();
    EXPECT_TRUE(record->GetDock(0).m_bEnabled);
    EXPECT_TRUE(record->GetDock(1).m_bEnabled);
    // On the island: no dock water.
    EXPECT_FALSE(record->GetDock(2).m_bEnabled);
    EXPECT_TRUE(blocking->HasEnabledDock());
    // mole1 and mole1_b belong to dock 0, mole2 to dock 1: all active.
    EXPECT_EQ(record->GetMoleCell(24, 16).m_Active, 1);
    EXPECT_EQ(record->GetMoleCell(25, 16).m_Active, 1);
    EXPECT_EQ(record->GetMoleCell(24, 17).m_Active, 1);
    EXPECT_EQ(record->GetMoleCell(23, 16).m_Active, 0);

    // A blocked rectangle over the first dock disables it; its moles stay for dock 1's mark only.
    record->RefreshDocks(true, RECT {28, 15, 27, 18});
    EXPECT_FALSE(record->GetDock(0).m_bEnabled);
    EXPECT_TRUE(record->GetDock(1).m_bEnabled);
    EXPECT_EQ(record->GetMoleCell(25, 16).m_Active, 0);
    EXPECT_EQ(record->GetMoleCell(24, 17).m_Active, 1);

    // The nearest active mole tile and the tiles by distance.
    record->Refresh();
    CFixedVector2 centre;
    ASSERT_TRUE(blocking->FindNearestMoleTile(CFixedVector2(30 * kTile, 16 * kTile + 2048), centre));
    EXPECT_EQ(centre, CFixedVector2(25 * kTile + 2048, 16 * kTile + 2048));
    std::vector<CFixedVector2> tiles;
    blocking->GetMoleTilesByDistance(CFixedVector2(24 * kTile + 2048, 16 * kTile + 2048), tiles);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0], CFixedVector2(24 * kTile + 2048, 16 * kTile + 2048));
    // Two at one tile's distance with equal sums: grid order (x offset outer).
    EXPECT_EQ(tiles[1], CFixedVector2(24 * kTile + 2048, 17 * kTile + 2048));
    EXPECT_EQ(tiles[2], CFixedVector2(25 * kTile + 2048, 16 * kTile + 2048));
}

TEST_F(HarbourDockTest, HarbourDockCheckHarbourPlacement)
{
    // No harbour01: any place will do.
    CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile, kTile).LoadInto(GetGUIDVariation(kWarehouse, 0), "plain");
    EXPECT_TRUE(CheckHarbourPlacement(false, kWarehouse, 0, At(12 * kTile, 12 * kTile), 0));
    LoadHarbour();
    EXPECT_TRUE(CheckHarbourPlacement(false, kWarehouse, 0, At(kX, kZ), 0));
    // Turned half round, the docks point onto the island: none is enabled.
    EXPECT_FALSE(CheckHarbourPlacement(false, kWarehouse, 0, At(kX, kZ), 180 * kTile));
    // Shown: the mole pieces go to the pool and come back when the test is over.
    EXPECT_TRUE(CheckHarbourPlacement(true, kWarehouse, 0, At(kX, kZ), 0));
}

TEST_F(HarbourDockTest, HarbourDockQueueGivesTheNearestDockToTheHeadOnly)
{
    LoadHarbour();
    CBaseObject* harbour = Harbour();
    CPropertyBlocking* blocking = BlockingOf(harbour);
    ASSERT_NE(blocking, nullptr);
    blocking->GetHarbour()->Refresh();
    CShipDouble* first = Ship(9001, 28 * kTile, 19 * kTile);
    CShipDouble* second = Ship(9002, 28 * kTile, 10 * kTile);
    first->m_HeadsFor = harbour->m_ID;
    blocking->RegisterShip(first->m_ID);
    blocking->RegisterShip(second->m_ID);
    blocking->RegisterShip(first->m_ID);
    EXPECT_EQ(blocking->GetHarbour()->GetRegisteredShips(), (std::vector<int32> {9001, 9002}));

    CFixedVector2 position;
    int64 direction = 0;
    // The second waits while the first still heads here.
    EXPECT_FALSE(blocking->AssignDock(position, direction, second->m_ID));
    EXPECT_EQ(blocking->GetHarbour()->GetRegisteredShips().size(), 2u);
    // The first gets the dock nearest to it: harbour02, two tiles south.
    ASSERT_TRUE(blocking->AssignDock(position, direction, first->m_ID));
    EXPECT_EQ(position, CFixedVector2(kX + 4 * kTile, kZ + 2 * kTile));
    EXPECT_EQ(blocking->GetReservedShip(), first->m_ID);
    EXPECT_EQ(blocking->GetHarbour()->GetRegisteredShips(), (std::vector<int32> {9002}));
    // One record, one reservation: the second finds no free record.
    EXPECT_FALSE(blocking->AssignDock(position, direction, second->m_ID));
    EXPECT_FALSE(blocking->ReleaseDock(second->m_ID));
    EXPECT_TRUE(blocking->ReleaseDock(first->m_ID));
    EXPECT_EQ(blocking->GetReservedShip(), 0);
    ASSERT_TRUE(blocking->AssignDock(position, direction, second->m_ID));
    EXPECT_EQ(position, CFixedVector2(kX + 5 * kTile, kZ));

    // A head that heads elsewhere is dropped by the next ship's ask.
    blocking->ReleaseDock(second->m_ID);
    blocking->RegisterShip(second->m_ID);
    blocking->RegisterShip(first->m_ID);
    EXPECT_FALSE(blocking->AssignDock(position, direction, first->m_ID));
    EXPECT_EQ(blocking->GetHarbour()->GetRegisteredShips(), (std::vector<int32> {9001}));
    blocking->UnregisterShip(first->m_ID);
    EXPECT_TRUE(blocking->GetHarbour()->GetRegisteredShips().empty());
    EXPECT_FALSE(blocking->AssignDock(position, direction, first->m_ID));
}
