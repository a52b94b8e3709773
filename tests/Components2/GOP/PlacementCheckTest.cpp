/*
 * Builds placement requests by hand on a small test island and checks whether the place is
 * refused, which result code the request is left with, and what height it receives. The tests
 * paint ground heights or set bits in the grid's blocker layers, give the request a square
 * footprint, and then run one check on it. A request finds its island while it is being
 * constructed, so tests that want another island or other switches change the fields afterwards.
 * Grid and island belong to the fixture and keep their marks from one table row to the next unless
 * a loop resets them.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/PlacementTest.h"

#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace placementtest;

namespace {

class PlacementCheckTest : public CPlacementWorld {
protected:
    // A warehouse request at the centre of tile (12, 12) with a 2 x 2 tile
    // footprint (tiles 11 to 12 on both axes after the shrink of 100).
    CObjectPlacement MakeRequest()
    {
        CObjectPlacement request(0, At(12 * 4096, 12 * 4096), 0, kWarehouse, 0, false, false);
        request.m_CheckIsland = true;
        // The reach from the centre is 3996, so around 49152 the footprint runs from 45156 to
        // 53148, inside tiles 11 and 12. A reach of 4096 would put the far edge at 53248, the
        // first unit of tile 13.
        SetSquareFootprint(request, 4096 - 100);
        return request;
    }
};

} // namespace

TEST_F(PlacementCheckTest, RasterTestsGiveTheirResultCodes)
{
    // m_Prepare receives the fixture, to mark the grid or the island, and the request, to change
    // its switches. The code is compared for free places too, not only for blocked ones.
    struct SCase {
        const char* m_Name;
        std::function<void(PlacementCheckTest&, CObjectPlacement&)> m_Prepare;
        bool m_Blocked;
        int32 m_Code;
    };
    const SCase cases[] = {
        {"free ground", [](PlacementCheckTest&, CObjectPlacement&) {}, false, PLACEMENT_FREE},
        {"island blocker under the footprint",
         [](PlacementCheckTest& t, CObjectPlacement&) { t.Grid().m_IslandBlockerLayer.SetBit(11, 12, true); }, true,
         PLACEMENT_BLOCKED},
        {"island blocker beside the footprint",
         [](PlacementCheckTest& t, CObjectPlacement&) { t.Grid().m_IslandBlockerLayer.SetBit(13, 12, true); }, false,
         PLACEMENT_FREE},
        {"dynamic build blocker",
         [](PlacementCheckTest& t, CObjectPlacement&) {
             // Centred at x = 55296, outside the footprint, but with a reach of 4096 it begins at
             // 51200 and so overlaps the footprint, which ends at 53148.
             t.m_Island->AddDynamicBuildBlocker(CFixedVector2(13 * 4096 + 2048, 12 * 4096), 4096);
         },
         true, PLACEMENT_DYNAMIC_BLOCKER},
        {"river tile under the footprint",
         [](PlacementCheckTest& t, CObjectPlacement&) { t.Grid().m_RiverBlockerLayer.SetBit(12, 11, true); }, true,
         PLACEMENT_BLOCKED},
        {"terrain tests switched off",
         [](PlacementCheckTest& t, CObjectPlacement& r) {
             t.Grid().m_IslandBlockerLayer.SetBit(11, 12, true);
             t.Grid().m_RiverBlockerLayer.SetBit(12, 11, true);
             // Each of the two marks blocks by itself in an earlier case, so a free result here
             // comes from this switch.
             r.m_CheckIsland = false;
         },
         false, PLACEMENT_FREE},
        {"off any island the island's rasters are not asked",
         [](PlacementCheckTest& t, CObjectPlacement& r) {
             t.Grid().m_IslandBlockerLayer.SetBit(11, 12, true);
             r.m_Island = nullptr;
         },
         false, PLACEMENT_FREE},
    };
    for (const SCase& c : cases) {
        // A mark left over from an earlier case would block the cases that expect free ground. The
        // request needs no such reset, as it is built anew each time.
        Grid().m_IslandBlockerLayer.Clear();
        Grid().m_RiverBlockerLayer.Clear();
        m_Island->DynamicBuildBlockerShapes.clear();
        CObjectPlacement request = MakeRequest();
        ASSERT_EQ(request.m_Island, m_Island) << c.m_Name;
        // Runs after the request is built, so that a case can override what the constructor or
        // MakeRequest has set, such as m_Island.
        c.m_Prepare(*this, request);
        EXPECT_EQ(CheckPlacement(Grid(), request), c.m_Blocked) << c.m_Name;
        EXPECT_EQ(request.m_Result, c.m_Code) << c.m_Name;
    }
}

TEST_F(PlacementCheckTest, TheFirstBlockingTestDecidesTheCode)
{
    CObjectPlacement request = MakeRequest();
    Grid().m_IslandBlockerLayer.SetBit(12, 12, true);
    // Both blockers lie under the footprint and would give different codes. The island raster is
    // asked before the dynamic blockers, so its code is the one that stays.
    m_Island->AddDynamicBuildBlocker(CFixedVector2(12 * 4096, 12 * 4096), 4096);
    EXPECT_TRUE(CheckPlacement(Grid(), request));
    EXPECT_EQ(request.m_Result, PLACEMENT_BLOCKED);
}

TEST_F(PlacementCheckTest, OverWaterAndOnSlopesTheFootprintTilesTell)
{
    CObjectPlacement request = MakeRequest();
    EXPECT_FALSE(HasLowFootprintTile(Grid(), request));
    EXPECT_FALSE(IsFootprintSloped(Grid(), request));
    // Exactly half a unit counts as low; a little more does not.
    SetGround(RECT {12, 12, 13, 13}, 0.5f);
    EXPECT_TRUE(HasLowFootprintTile(Grid(), request));
    SetGround(RECT {12, 12, 13, 13}, 0.51f);
    EXPECT_FALSE(HasLowFootprintTile(Grid(), request));
    // The open sea next to the island is water.
    CObjectPlacement atSea(0, At(4 * 4096, 4 * 4096), 0, kWarehouse, 0, false, false);
    SetSquareFootprint(atSea, 4096 - 100);
    // Tile 4 lies off the island, so the request has none. The low-tile test still gives an
    // answer, as it works on the grid and the footprint.
    EXPECT_EQ(atSea.m_Island, nullptr);
    EXPECT_TRUE(HasLowFootprintTile(Grid(), atSea));
    // One marked tile at the footprint's corner is enough to make the whole footprint count as
    // sloped.
    Grid().m_PlainBlockerLayer.SetBit(11, 11, true);
    EXPECT_TRUE(IsFootprintSloped(Grid(), request));
}

TEST_F(PlacementCheckTest, APlacedBuildingStandsAtLeastAtTheMinimumHeight)
{
    struct SCase {
        float m_Ground;
        int32 m_GUID;
        int64 m_Expected;
    };
    // One unit of ground is 4096 in the result, so 2.0 gives 8192. For the rock, 204 steps of 1024
    // times four make 816, while the warehouse on the same ground is raised to the minimum.
    const SCase cases[] = {
        {0.2f, kWarehouse, kMinimumBuildingHeight}, // a beach
        {2.0f, kWarehouse, 2 * 4096},
        {0.2f, kRock, 816}, // no building data: the ground itself (0.2 x 1024 truncated to 204)
    };
    for (const SCase& c : cases) {
        SetGround(RECT {0, 0, kWorldSize, kWorldSize}, c.m_Ground);
        CObjectPlacement request(0, At(12 * 4096, 12 * 4096), 0, c.m_GUID, 0, false, false);
        SetSquareFootprint(request, 4096 - 100);
        SetPlacementHeight(Grid(), request);
        EXPECT_EQ(request.m_Position.m_y, c.m_Expected) << c.m_Ground << " " << c.m_GUID;
    }
    // The lowest corner decides.
    SetGround(RECT {0, 0, kWorldSize, kWorldSize}, 3.0f);
    // Lowers only the tile under the corner at (53148, 53148). The other three corners stay on
    // ground of 3.0, so an average would come out above the expected 8192.
    SetGround(RECT {12, 12, 13, 13}, 2.0f);
    CObjectPlacement request(0, At(12 * 4096, 12 * 4096), 0, kWarehouse, 0, false, false);
    SetSquareFootprint(request, 4096 - 100);
    SetPlacementHeight(Grid(), request);
    EXPECT_EQ(request.m_Position.m_y, 2 * 4096);
    // Without corners nothing changes.
    request.m_Footprint = CAreaShape();
    // No ground painted here gives 77, so finding it again shows that the height was left alone
    // and not computed afresh.
    request.m_Position.m_y = 77;
    SetPlacementHeight(Grid(), request);
    EXPECT_EQ(request.m_Position.m_y, 77);
}

TEST_F(PlacementCheckTest, TheSecondFormTakesItsPositionFromTheShape)
{
    const CAreaShape shape = SquareAround(12 * 4096, 14 * 4096, 2048);
    // The differing numbers 7, 3 and 52 would reveal two swapped arguments. The position is the
    // middle of the square, and the height starts at 0.
    CObjectPlacement request(shape, 7, 3, kWarehouse, 52);
    EXPECT_EQ(request.m_Position.m_x, 12 * 4096);
    EXPECT_EQ(request.m_Position.m_z, 14 * 4096);
    EXPECT_EQ(request.m_Position.m_y, 0);
    EXPECT_EQ(request.m_BuildBlockPrio, 7);
    EXPECT_EQ(request.m_PlayerID, 3);
    EXPECT_EQ(request.m_IgnoreGroupID, 52);
    EXPECT_EQ(request.m_Island, m_Island);
    EXPECT_EQ(request.m_Variation, nullptr);
    EXPECT_EQ(request.m_Footprint.GetPoints().size(), 4u);
    EXPECT_NE(request.m_Asset, nullptr);

    CObjectPlacement atSea(SquareAround(2 * 4096, 2 * 4096, 2048), 0, 1, kWarehouse, -1);
    EXPECT_EQ(atSea.m_Island, nullptr);
    EXPECT_EQ(atSea.m_IgnoreGroupID, -1);
}

TEST_F(PlacementCheckTest, TheLandTestOfAPlacementRefusesAFootprintTileOnTheShore)
{
    struct SCase {
        const char* m_Name;
        float m_Height;
        bool m_Placed;
    };
    // One tile under the house's footprint at the given height; the rest of
    // the island stands at one unit.
    const SCase cases[] = {{"dry ground", 1.0f, true},
                           {"a shore tile of half a unit", 0.5f, false},
                           {"a tile of sea", -1.0f, false},
                           {"a tile just above half a unit", 0.51f, true}};
    for (const SCase& c : cases) {
        SetGround(RECT {kIslandOrigin, kIslandOrigin, kIslandOrigin + kIslandSize, kIslandOrigin + kIslandSize}, 1.0f);
        // Has to follow the repainting of the whole island, which would otherwise wipe out this
        // case's height.
        SetGround(RECT {12, 12, 13, 13}, c.m_Height);
        CObjectPlacement request(0, At(12 * 4096, 12 * 4096), 0, kPeasantHouse, 0, false, false);
        SetSquareFootprint(request, 4096 - 100);
        ASSERT_EQ(request.m_Island, m_Island) << c.m_Name;
        // Territory, blocked tiles and objects are switched off, so that a refusal can be put down
        // to the ground.
        request.m_CheckTerritory = false;
        request.m_CheckBlockedTiles = false;
        request.m_CheckObjects = false;
        request.m_CheckLand = true;
        // True means the place is allowed, the opposite sense of CheckPlacement, which returns
        // true when it is blocked.
        EXPECT_EQ(m_Manager.CheckPlacementAt(request), c.m_Placed) << c.m_Name;
        if (!c.m_Placed) {
            EXPECT_EQ(request.m_Result, PLACEMENT_BLOCKED) << c.m_Name;
        }
        // Without the switch the ground is not asked.
        request.m_CheckLand = false;
        // The same request is asked again, so a PLACEMENT_BLOCKED left from the first call must
        // not influence this answer.
        EXPECT_TRUE(m_Manager.CheckPlacementAt(request)) << c.m_Name;
    }
}
