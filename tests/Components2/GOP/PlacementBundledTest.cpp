#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "data/PropertyDataContainer.h"

#include "PlacementTestVariation.h"
#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
const int64 kP = 12 * kTile;

class PlacementBundledTest : public CPlacementWorld {
protected:
    void SetUp() override
    {
        CPlacementWorld::SetUp();
        // The bundled models name no variation files: give the warehouse a
        // 2 x 2 footprint and the rock a 1 x 1 one.
        GiveHousesTwoByTwoFootprints();
        CVariationFileBuilder().Rect("BuildBlocker", -kTile / 2, -kTile / 2, kTile / 2, kTile / 2)
            .LoadInto(GetGUIDVariation(kRock, 0), "rock");
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        CPlacementWorld::TearDown();
    }

    // The request as the object manager's check prepares it: the footprint
    // from the variation, the variation's build blockers placed, and the
    // tiles under them.
    CObjectPlacement Request(int32 player, int32 guid, int64 x, int64 z, int64 direction = 0)
    {
        CObjectPlacement request(player, At(x, z), direction, guid, 0, false, false);
        request.m_CheckIsland = true;
        SFootprintPlacement placement;
        placement.m_Position = request.m_Position;
        placement.m_Direction = direction;
        BuildFootprintShapes(request.m_Footprint, request.m_Variation, placement);
        request.m_Shapes.clear();
        for (const CAreaShape& blocker : request.m_Variation->GetBuildBlockers()) {
            request.m_Shapes.emplace_back();
            request.m_Shapes.back().SetTransformed(blocker.GetPoints(), CFixedVector2(x, z), direction);
        }
        request.m_Tiles.clear();
        for (CAreaShape& shape : request.m_Shapes) {
            const RECT tiles = GetShapeTileBounds(shape);
            for (int32 tz = tiles.top; tz < std::max<LONG>(tiles.bottom, tiles.top + 1); ++tz)
                for (int32 tx = tiles.left; tx < std::max<LONG>(tiles.right, tiles.left + 1); ++tx)
                    request.m_Tiles.push_back(POINT {tx, tz});
        }
        return request;
    }
    // Tests the request and, when it is free, builds the object from it.
    CBaseObject* Place(CObjectPlacement& request, int32 guid)
    {
        if (CheckPlacement(Grid(), request))
            return nullptr;
        SetPlacementHeight(Grid(), request);
        return m_Manager.CreateObject(request.m_PlayerID, guid, 0, &request.m_Position, request.m_Direction, 0);
    }
};

} // namespace

TEST_F(PlacementBundledTest, AWarehouseIsTestedAndPlacedOnTheIsland)
{
    CObjectPlacement request = Request(0, kWarehouse, kP, kP);
    ASSERT_NE(request.m_Variation, nullptr);
    ASSERT_EQ(request.m_Island, m_Island);
    EXPECT_EQ(request.m_Tiles.size(), 4u);
    CBaseObject* warehouse = Place(request, kWarehouse);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(request.m_Result, PLACEMENT_FREE);
    EXPECT_EQ(warehouse->m_GUID, kWarehouse);
    EXPECT_EQ(warehouse->GetIslandID(), kIslandID);
    EXPECT_EQ(warehouse->m_Position.m_y, kTile);
    EXPECT_EQ(m_Manager.FindObject(warehouse->m_ID), warehouse);
    auto* blocking = static_cast<CPropertyBlocking*>(warehouse->GetProperty(PROPERTYTYPE_BLOCKING));
    ASSERT_NE(blocking, nullptr);
    // The object's footprint is the one the request was tested with.
    EXPECT_EQ(blocking->GetShape().GetPoints(), request.m_Footprint.GetPoints());
    EXPECT_TRUE(warehouse->ContainsPoint(At(kP, kP)));
    EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {11, 11}));
    EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {12, 12}));
}

TEST_F(PlacementBundledTest, AStandingBuildingBlocksOverlapsButNotNeighbours)
{
    CObjectPlacement first = Request(0, kWarehouse, kP, kP);
    CBaseObject* warehouse = Place(first, kWarehouse);
    ASSERT_NE(warehouse, nullptr);
    struct SCase {
        const char* m_Name;
        int32 m_Player;
        int64 m_X;
        int64 m_Direction;
        bool m_Blocked;
    };
    const SCase cases[] = {
        {"the same place", 0, kP, 0, true},
        {"half a tile over", 0, kP + 3 * kTile / 2, 0, true},
        {"touching side by side", 0, kP + 2 * kTile, 0, false},
        {"touching, turned", 1, kP + 2 * kTile, 90 * kTile, false},
        {"another player on top", 1, kP, 0, true},
    };
    for (const SCase& c : cases) {
        CObjectPlacement request = Request(c.m_Player, kWarehouse, c.m_X, kP, c.m_Direction);
        EXPECT_EQ(CheckPlacement(Grid(), request), c.m_Blocked) << c.m_Name;
        EXPECT_EQ(request.m_Result, c.m_Blocked ? PLACEMENT_BLOCKED : PLACEMENT_FREE) << c.m_Name;
    }
    // The object being replaced, objects of an ignored group and, with the
    // own-objects switch, other players' objects do not block.
    CObjectPlacement replacing = Request(0, kWarehouse, kP, kP);
    replacing.m_IgnoreHID = warehouse->m_ID;
    EXPECT_FALSE(CheckPlacement(Grid(), replacing));
    CObjectPlacement ignoring = Request(0, kWarehouse, kP, kP);
    ignoring.m_IgnoreGroupID = PROPERTYGROUP_WAREHOUSE;
    EXPECT_FALSE(CheckPlacement(Grid(), ignoring));
    CObjectPlacement ownOnly = Request(1, kWarehouse, kP, kP);
    ownOnly.m_OwnObjectsOnly = true;
    EXPECT_FALSE(CheckPlacement(Grid(), ownOnly));
    ownOnly.m_PlayerID = 0;
    EXPECT_TRUE(CheckPlacement(Grid(), ownOnly));
    // Once the warehouse is gone the place is free again.
    m_Manager.RemoveObject(warehouse);
    CObjectPlacement again = Request(0, kWarehouse, kP, kP);
    EXPECT_FALSE(CheckPlacement(Grid(), again));
}

TEST_F(PlacementBundledTest, VegetationBlocksByModeAndGoesWhenABuildingIsPlaced)
{
    const CFixedVector3 at = At(kP, kP);
    CBaseObject* rock = m_Manager.CreateObject(0, kRock, 0, &at, 0, 0);
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(rock->GetRegisteredIndex(), CGOPManager::REGISTRY_NATURE);
    const int32 rockHID = rock->m_ID;
    // Its own footprint does not clear the rock away.
    EXPECT_EQ(m_Manager.FindObject(rockHID), rock);
    struct SCase {
        int32 m_Mode;
        bool m_Blocked;
    };
    // 0: nature objects block; -1: only grass does; 1: no vegetation test.
    const SCase cases[] = {{0, true}, {-1, false}, {1, false}};
    for (const SCase& c : cases) {
        CObjectPlacement request = Request(0, kPeasantHouse, kP + kTile, kP);
        request.m_VegetationMode = c.m_Mode;
        EXPECT_EQ(CheckPlacement(Grid(), request), c.m_Blocked) << c.m_Mode;
    }
    // A rock beside the footprint does not block.
    CObjectPlacement beside = Request(0, kPeasantHouse, kP + 3 * kTile, kP);
    EXPECT_FALSE(CheckPlacement(Grid(), beside));
    // Building over it anyway clears the rock away.
    CObjectPlacement over = Request(0, kPeasantHouse, kP + kTile, kP);
    over.m_VegetationMode = 1;
    CBaseObject* house = Place(over, kPeasantHouse);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(m_Manager.FindObject(rockHID), nullptr);
}
