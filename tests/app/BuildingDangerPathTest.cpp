// A guard tower that the island's build command places beside the bundled
// herd spreads its danger over the island's animal grid: its "DangerValue"
// lies on every cell within its radius, the herd leaves those cells for
// calmer ground, and the demolition command takes the value off again.

#include "IslandCommandSupport.h"
#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/IslandParts.h"
#include "Game/KIEngine/Herd.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int32 kGuardTower = 109200; // danger "Influence" (channel 1), radius 96 (12 cells), value 10
constexpr int32 kInfluenceChannel = 1;
constexpr int32 kDangerValue = 10;
constexpr int32 kDangerCells = 12;
constexpr int32 kDemolish = 0x60000002;
constexpr int64 kTile = 4096;

class BuildingDangerPathTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartGame());
    }
    CHerd::SGroup* Herd() const
    {
        for (auto& [island, list] : m_Engine->GetHerdManager()->GetGroups())
            if (!list.empty())
                return &list.front();
        return nullptr;
    }
    static int32 Tile(int64 coordinate) { return static_cast<int32>(coordinate >> 12); }
    // A place within the herd's reach where player 0 may put the tower.
    bool PlaceBesideHerd(CIsland& island, const CFixedVector2& centre, CFixedVector3& place)
    {
        for (int32 ring = 3; ring <= 8; ++ring)
            for (int32 dz = -ring; dz <= ring; ++dz)
                for (int32 dx = -ring; dx <= ring; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dz)) != ring)
                        continue;
                    place = CFixedVector3(centre.m_x + dx * kTile, 0, centre.m_z + dz * kTile);
                    World()->SnapToGrid(kGuardTower, 0, 0, place);
                    if (island.CanBuildAt(place, 0, kGuardTower, 0, true))
                        return true;
                }
        return false;
    }
};

} // namespace

TEST_F(BuildingDangerPathTest, ATowersDangerCellsDriveTheHerdAwayAndItsDemolitionEmptiesThem)
{
    CHerd::SGroup* herd = Herd();
    ASSERT_NE(herd, nullptr) << "the bundled map has a herd";
    const int32 islandId = herd->m_IslandID;
    CIsland* island = World()->GetIsland(islandId);
    ASSERT_NE(island, nullptr);
    CAnimalGrid* grid = island->GetAnimalGrid();
    ASSERT_NE(grid, nullptr);
    World()->SetClaimChecksOff(true);
    CFixedVector3 place;
    ASSERT_TRUE(PlaceBesideHerd(*island, herd->m_VirtualPos, place)) << "no place for the tower by the herd";
    EXPECT_EQ(grid->GetValueAt(kInfluenceChannel, herd->m_VirtualPos.m_x, herd->m_VirtualPos.m_z), 0);

    Post(QuorTest::BuildCommand(islandId, 0, 0, false, {{kGuardTower, place}}));
    CHandle* tower = nullptr;
    for (CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kGuardTower && object->m_PlayerID == 0)
            tower = dynamic_cast<CHandle*>(object);
    ASSERT_NE(tower, nullptr) << "the build command made no tower";
    const int32 x = Tile(tower->m_Position.m_x);
    const int32 z = Tile(tower->m_Position.m_z);

    // The cells of the disc of 12 cells around the tower's cell, and only
    // those, hold the value in the danger type's channel.
    struct SCell {
        int32 m_DX;
        int32 m_DZ;
        int32 m_Value;
    };
    const std::vector<SCell> cells = {{0, 0, kDangerValue},
                                      {kDangerCells, 0, kDangerValue},
                                      {0, -kDangerCells, kDangerValue},
                                      {kDangerCells + 1, 0, 0},
                                      {8, 8, kDangerValue},
                                      {9, 9, 0},
                                      {-kDangerCells, -1, 0}};
    for (const SCell& cell : cells) {
        EXPECT_EQ(grid->GetValue(kInfluenceChannel, x + cell.m_DX, z + cell.m_DZ), cell.m_Value)
            << cell.m_DX << "," << cell.m_DZ;
        for (const int32 other : {0, 2, 3})
            EXPECT_EQ(grid->GetValue(other, x + cell.m_DX, z + cell.m_DZ), 0) << "channel " << other;
    }
    // The herd stands on the tower's cells now and leaves them.
    ASSERT_EQ(grid->GetValueAt(kInfluenceChannel, herd->m_VirtualPos.m_x, herd->m_VirtualPos.m_z), kDangerValue);
    bool calm = false;
    for (int32 tick = 0; tick < 3000 && !calm; ++tick) {
        RunTicks(1);
        herd = Herd();
        ASSERT_NE(herd, nullptr);
        calm = herd->m_State == CHerd::GROUP_STANDING &&
               grid->GetValueAt(kInfluenceChannel, herd->m_VirtualPos.m_x, herd->m_VirtualPos.m_z) == 0;
    }
    EXPECT_TRUE(calm) << "the herd still stands on the danger at " << herd->m_VirtualPos.m_x << ","
                      << herd->m_VirtualPos.m_z;

    // The demolition takes the value off every cell again.
    Post({kDemolish, 4, islandId, 0, 1, tower->m_ID});
    for (const SCell& cell : cells)
        EXPECT_EQ(grid->GetValue(kInfluenceChannel, x + cell.m_DX, z + cell.m_DZ), 0) << cell.m_DX << "," << cell.m_DZ;
}
