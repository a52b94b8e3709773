/*
 * Checks what is settled about a building request before any placement rule runs. The free
 * functions look up an asset's variations by GUID and index, and CObjectPlacement gathers asset,
 * variation, island and check switches in its constructor. Placements are not handed a manager but
 * depend on the live one, so each test creates it first.
 */
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int32 kRock = 100001;      // two variations, blocking group
constexpr int32 kWarehouse = 101001; // one variation

class ObjectPlacementTest : public CGameFolderTest {};

} // namespace

TEST_F(ObjectPlacementTest, VariationsAreFoundByIndexWithinTheList)
{
    CRecordingManager manager;
    EXPECT_EQ(GetVariationCount(kRock), 2);
    ASSERT_NE(GetVariationName(kRock, 1), nullptr);
    EXPECT_EQ(*GetVariationName(kRock, 1), CZQString("data/graphics/nature/rock_02.cfg"));
    // With two variations the valid indices are 0 and 1, so these are the first values outside
    // either end.
    const int32 missing[] = {2, -1};
    for (int32 index : missing)
        EXPECT_EQ(GetGUIDVariation(kRock, index), nullptr) << index;
    CGUIDVariation* second = GetGUIDVariation(kRock, 1);
    ASSERT_NE(second, nullptr);
    // The pointers are compared: looking up by index and by file name must give the same shared
    // variation, not two copies.
    EXPECT_EQ(second, manager.GetVariation(CZQString("data/graphics/nature/rock_02.cfg")));
    EXPECT_EQ(GetGUIDVariation(999999, 0), nullptr);
    EXPECT_EQ(GetVariationCount(999999), 0);
    EXPECT_EQ(manager.GetBuildableVariationCount(999999), 0);
    // GUID 1 exists but is not an object asset, and it counts zero just like an unknown GUID.
    EXPECT_EQ(manager.GetBuildableVariationCount(1), 0);
    const CPropertyDataObject* rock = GetAssetByGUID(kRock)->GetObject();
    // The expected count follows the loaded asset: both variations if players may choose one,
    // otherwise a single one.
    EXPECT_EQ(manager.GetBuildableVariationCount(kRock), rock->GetVariationAllowedToBuild() ? 2 : 1);
}

TEST_F(ObjectPlacementTest, TheCheckSwitchesStartFromTheManagersMask)
{
    CRecordingManager manager;
    const CFixedVector3 at(4 * 4096, 0, 4 * 4096);
    CObjectPlacement plain(1, at, 0, kWarehouse, 0, false, false);
    EXPECT_FALSE(plain.m_CheckCoast);
    EXPECT_FALSE(plain.m_CheckIsland);
    EXPECT_FALSE(plain.m_CheckTerritory);
    EXPECT_TRUE(plain.m_CheckLand);
    EXPECT_FALSE(plain.m_CheckBlockedTiles);
    EXPECT_TRUE(plain.m_CheckObjects);
    EXPECT_EQ(plain.m_PlayerID, 1);
    EXPECT_EQ(plain.m_IgnoreGroupID, -1);
    EXPECT_EQ(plain.m_StoneBaseCell.x, -1);
    EXPECT_EQ(plain.m_AlignMode, 1);
    // The default line starts half a tile in, at 2048, and its direction is one whole tile, 4096,
    // along z.
    EXPECT_EQ(plain.m_AlignLine.m_Origin.m_x, 2048);
    EXPECT_EQ(plain.m_AlignLine.m_Direction.m_z, 4096);
    EXPECT_TRUE(plain.m_CheckRule8);
    EXPECT_NE(plain.m_Variation, nullptr);
    // Open sea: no island.
    EXPECT_EQ(plain.m_Island, nullptr);

    // Only the last two arguments differ from the plain request; together they switch on the
    // territory check and automatic alignment.
    CObjectPlacement territory(1, at, 0, kWarehouse, 0, true, true);
    EXPECT_TRUE(territory.m_CheckTerritory);
    EXPECT_TRUE(territory.m_AutoAlign);

    manager.SetPlacementCheckMask(0x18);
    // Reset applies the manager's current mask to an existing placement. It also drops the
    // automatic alignment that the constructor had turned on.
    territory.Reset();
    EXPECT_TRUE(territory.m_CheckCoast);
    EXPECT_TRUE(territory.m_CheckIsland);
    EXPECT_TRUE(territory.m_CheckTerritory);
    EXPECT_FALSE(territory.m_CheckLand);
    EXPECT_FALSE(territory.m_AutoAlign);
}

TEST_F(ObjectPlacementTest, ARequestFindsItsIslandAndItsBuildBlockPriority)
{
    CRecordingManager manager;
    // The island must be set up before the placement, which looks it up while being constructed.
    // Tile 4 lies inside its 32 by 32 area.
    CIslandRecord* island = manager.GetIsland(1, true);
    island->SetRect(0, 0, 32, 32);
    island->GetUsedChunks().Fill(true);
    const CFixedVector3 at(4 * 4096, 0, 4 * 4096);
    CObjectPlacement rock(0, at, 0, kRock, 1, false, false);
    EXPECT_EQ(rock.m_Island, island);
    ASSERT_NE(rock.m_Asset, nullptr);
    ASSERT_NE(rock.m_Asset->GetBlocking(), nullptr);
    EXPECT_EQ(rock.m_BuildBlockPrio, rock.m_Asset->GetBlocking()->GetBuildBlockPrio());
    // Bit 0 of the blocking rules turns the blocked tile check off. Whether the rock has that bit
    // is up to its asset, hence the condition.
    if (rock.m_Asset->GetBlocking()->GetBlockingRules() & 1u) {
        EXPECT_FALSE(rock.m_CheckBlockedTiles);
    }

    // An unknown GUID still gives a usable placement object with null asset and variation, so code
    // using one has to test these pointers.
    CObjectPlacement unknown(0, at, 0, 999999, 0, false, false);
    EXPECT_EQ(unknown.m_Asset, nullptr);
    EXPECT_EQ(unknown.m_Variation, nullptr);
    EXPECT_EQ(unknown.m_BuildBlockPrio, 0);
}
