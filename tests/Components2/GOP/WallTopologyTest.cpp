// The wall topology: blocks of tiles where a wall may be built, on the small
// placement world.

#include "Components2/GOP/PathTopologies.h"
#include "Components2/GOP/WallNetwork.h"

#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

using namespace placementtest;

namespace {

constexpr int32 kWallGUID = 39500;
constexpr int32 kOtherIsland = 2;
// The world flag under which placements ask no territory.
constexpr int32 kTerritoryOff = 4;

class WallTopologyTest : public CPlacementWorld {
protected:
    void SetUp() override
    {
        CPlacementWorld::SetUp();
        if (HasFatalFailure())
            return;
        // A second island right of the first, from tile 24 on.
        CIslandRecord* other = m_Manager.GetIsland(kOtherIsland, true);
        other->SetRect(24, 8, 8, 16);
        other->GetUsedChunks().Fill(true);
        SetGround(RECT {24, 8, 32, 24}, 1.0f);
        // No player owns land here: the wall segment's territory rule is the
        // placement tests' concern, not the blocks'.
        m_Manager.SetWorldFlags(kTerritoryOff, true);
        Topology().SetParameters(0, kWallGUID, kIslandID);
    }

    CWallNetwork& Walls() { return *m_Manager.GetWallNetwork(); }
    CWallTopology& Topology() { return Walls().GetWallTopology(); }
};

} // namespace

TEST_F(WallTopologyTest, ABlockPassesOnlyWhenEveryTileTakesAWallOnTheSearchsIsland)
{
    EXPECT_EQ(Topology().GetBlockSize(), 2);
    EXPECT_EQ(Topology().GetCost(12, 12), 0u);
    EXPECT_TRUE(Topology().IsPassable(12, 12));
    // The block from tile 23 reaches tile 24, which lies on the other island.
    EXPECT_TRUE(Topology().CanPlaceWallAt(23, 12));
    EXPECT_FALSE(Topology().CanPlaceWallAt(24, 12));
    EXPECT_EQ(Topology().GetCost(23, 12), 0xFFFFFFFFu);
    EXPECT_FALSE(Topology().IsPassable(23, 12));
    // Open sea takes no wall.
    EXPECT_EQ(Topology().GetCost(2, 2), 0xFFFFFFFFu);

    // Searched for the other island, its tiles pass and the first island's do not.
    Topology().SetParameters(0, kWallGUID, kOtherIsland);
    EXPECT_EQ(Topology().GetCost(24, 12), 0u);
    EXPECT_EQ(Topology().GetCost(12, 12), 0xFFFFFFFFu);

    Topology().SetBlockSize(1);
    Topology().SetParameters(0, kWallGUID, kIslandID);
    EXPECT_EQ(Topology().GetCost(23, 12), 0u);
}

TEST_F(WallTopologyTest, ATileHoldingAWallPiecePasses)
{
    // On the open sea nothing may be built, but a piece of the network counts.
    EXPECT_FALSE(Topology().CanPlaceWallAt(2, 2));
    Walls().SetTileCode(2, 2, CWallNetwork::MakeCode(1, 0, 0, 3));
    EXPECT_TRUE(Topology().CanPlaceWallAt(2, 2));
    Topology().SetBlockSize(1);
    EXPECT_EQ(Topology().GetCost(2, 2), 0u);
}
