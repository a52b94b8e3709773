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

#include <set>
#include <vector>

namespace
{

constexpr int32 kGuardTower = 109200; // danger "Influence" (channel 1), radius 48 (6 cells), value 10
constexpr int32 kInfluenceChannel = 1;
constexpr int32 kDangerValue = 10;
constexpr int32 kDangerCells = 6;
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
    // Game ticks as the frame runs them: the network's bundle, then the
    // simulation step.
    void PlayTicks(int32 count)
    {
        for (int32 i = 0; i < count; ++i) {
            m_Control->m_NetEngine.PollTransmission();
            if (m_Control->m_NetEngine.RunGameTick())
                m_Engine->SimulateTick();
        }
    }
    // A place 3 or 4 tiles from the herd in the direction (give or take a
    // tile aside) where player 0 may put the tower.
    bool PlaceNearHerd(CIsland& island, const CFixedVector2& centre, int32 dirX, int32 dirZ, CFixedVector3& place)
    {
        for (int32 step = 3; step <= 4; ++step)
            for (const int32 side : {0, 1, -1}) {
                const int32 dx = dirX * step + dirZ * side;
                const int32 dz = dirZ * step + dirX * side;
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
    // Diagonally off the herd, which grazes by the west shore: the straight
    // places beside it are shore or taken, and it flees away from the tower.
    ASSERT_TRUE(PlaceNearHerd(*island, herd->m_VirtualPos, 1, 1, place)) << "no place for the tower by the herd";
    EXPECT_EQ(grid->GetValueAt(kInfluenceChannel, herd->m_VirtualPos.m_x, herd->m_VirtualPos.m_z), 0);

    // The map's own towers stand elsewhere (their cells may reach this
    // far); the new one is the tower that was not there.
    std::set<int32> before;
    for (CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kGuardTower)
            before.insert(object->m_ID);
    const int32 x = Tile(place.m_x);
    const int32 z = Tile(place.m_z);
    // The disc of 6 cells around the tower's cell, and only it, gains the
    // value in the danger type's channel.
    struct SCell {
        int32 m_DX;
        int32 m_DZ;
        int32 m_Gain;
        int32 m_Before = 0;
    };
    std::vector<SCell> cells = {{0, 0, kDangerValue},
                                {kDangerCells, 0, kDangerValue},
                                {0, -kDangerCells, kDangerValue},
                                {kDangerCells + 1, 0, 0},
                                {4, 4, kDangerValue},
                                {5, 4, 0},
                                {-kDangerCells, -1, 0}};
    for (SCell& cell : cells)
        cell.m_Before = grid->GetValue(kInfluenceChannel, x + cell.m_DX, z + cell.m_DZ);
    const CFixedVector2 herdAt = herd->m_VirtualPos;
    const int32 herdBefore = grid->GetValueAt(kInfluenceChannel, herdAt.m_x, herdAt.m_z);

    Post(QuorTest::BuildCommand(islandId, 0, 0, false, {{kGuardTower, place}}));
    CHandle* tower = nullptr;
    for (CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kGuardTower && object->m_PlayerID == 0 && before.count(object->m_ID) == 0)
            tower = dynamic_cast<CHandle*>(object);
    ASSERT_NE(tower, nullptr) << "the build command made no tower";
    ASSERT_EQ(Tile(tower->m_Position.m_x), x);
    ASSERT_EQ(Tile(tower->m_Position.m_z), z);
    for (const SCell& cell : cells) {
        EXPECT_EQ(grid->GetValue(kInfluenceChannel, x + cell.m_DX, z + cell.m_DZ), cell.m_Before + cell.m_Gain)
            << cell.m_DX << "," << cell.m_DZ;
        for (const int32 other : {0, 2, 3})
            EXPECT_EQ(grid->GetValue(other, x + cell.m_DX, z + cell.m_DZ), 0) << "channel " << other;
    }
    // The herd stood on the tower's cells, and it leaves them.
    ASSERT_EQ(grid->GetValueAt(kInfluenceChannel, herdAt.m_x, herdAt.m_z), herdBefore + kDangerValue);
    const auto onTowersCells = [&](const CFixedVector2& at) {
        const int64 dx = Tile(at.m_x) - x;
        const int64 dz = Tile(at.m_z) - z;
        return dx * dx + dz * dz <= static_cast<int64>(kDangerCells) * kDangerCells;
    };
    bool calm = false;
    const int32 startTime = m_Engine->GetGameTime();
    for (int32 tick = 0; tick < 3000 && !calm; ++tick) {
        PlayTicks(1);
        herd = Herd();
        ASSERT_NE(herd, nullptr);
        calm = herd->m_State == CHerd::GROUP_STANDING && !onTowersCells(herd->m_VirtualPos);
    }
    EXPECT_TRUE(calm) << "the herd still stands on the danger at " << herd->m_VirtualPos.m_x << ","
                      << herd->m_VirtualPos.m_z << " state " << herd->m_State << " after "
                      << m_Engine->GetGameTime() - startTime << " ms, tower at " << x << "," << z;

    // The demolition takes the value off every cell again.
    const int32 towerHID = tower->m_ID;
    Post({kDemolish, 4, islandId, 0, 1, towerHID});
    for (int32 tick = 0; tick < 100 && World()->FindObject(towerHID) != nullptr; ++tick)
        PlayTicks(1);
    ASSERT_EQ(World()->FindObject(towerHID), nullptr) << "the tower was not torn down";
    for (const SCell& cell : cells)
        EXPECT_EQ(grid->GetValue(kInfluenceChannel, x + cell.m_DX, z + cell.m_DZ), cell.m_Before)
            << cell.m_DX << "," << cell.m_DZ;
}
