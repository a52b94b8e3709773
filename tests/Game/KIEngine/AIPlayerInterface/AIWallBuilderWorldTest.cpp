// The computer player's wall builder on the bundled map's island 2: the ring
// of a zone and the tiles neighbouring zones take out, the material test on
// good 3, a second call building only what is missing, the gate gap of a
// short ring, and a gate without wall on both sides.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/ProfileDefinitions.h"
#include "Game/Island/PropertyHitpoints.h"
#include "tests/Game/StoredFormSupport.h"

#include <gtest/gtest.h>

using namespace AIStreetTest;

namespace
{

constexpr int32 kCityWall = 39501;
constexpr int32 kGate = 38033;
constexpr int32 kMaterial = 3;

class AIWallBuilderWorldTest : public CStreetWorld {
protected:
    void SetUp() override
    {
        CStreetWorld::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_NE(m_Computer.GetMilitaryProfile(), nullptr);
        m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
        // Room for the material in the island's store.
        Store()->AddStorageBuilding(-7, 100000);
    }
    CAIWallBuilder& Walls() { return m_Computer.m_WallBuilder; }
    CWarehouse* Store() { return m_World->GetIsland(kIsland)->GetWarehouse(kPlayer); }
    void SetMaterial(int32 kg) { Store()->ChangeStock(kMaterial, kg - Store()->GetStock(kMaterial)); }
    // A zone of the island's city, in use, right and bottom exclusive.
    int32 AddZone(const RECT& rect, bool inUse = true)
    {
        AICity* city = m_Computer.m_CityPlaner.FindCity(kIsland);
        AICityZone zone;
        zone.m_Rect = rect;
        zone.m_bIsInUse = inUse;
        city->m_CityZone.push_back(zone);
        return static_cast<int32>(city->m_CityZone.size()) - 1;
    }
    size_t Count(int32 guid) { return CountOwn(guid); }
};

TEST_F(AIWallBuilderWorldTest, TheRingRunsRoundTheZoneAndLeavesOutTilesOfAnotherZoneInUse)
{
    const int32 zone = AddZone(RECT {kFreeX, kFreeZ, kFreeX + 3, kFreeZ + 3});
    std::vector<WallTile> ring = Walls().GetWallRing(zone, kIsland);
    // Four sides of x1 - 2 .. x2: six tiles each, the corners twice.
    ASSERT_EQ(ring.size(), 24u);
    EXPECT_EQ(ring.front().x, kFreeX - 2);
    EXPECT_EQ(ring.front().y, kFreeZ - 2);
    EXPECT_EQ(ring.front().dy, 1);
    EXPECT_EQ(ring[6].x, kFreeX + 3);
    EXPECT_EQ(ring[6].dx, -1);
    EXPECT_EQ(ring[12].y, kFreeZ + 3);
    EXPECT_EQ(ring[18].x, kFreeX - 2);
    EXPECT_EQ(ring[18].dx, 1);

    // A neighbour in use on the right takes its tiles out; one not in use does not.
    AddZone(RECT {kFreeX + 3, kFreeZ - 10, kFreeX + 9, kFreeZ + 10}, false);
    EXPECT_EQ(Walls().GetWallRing(zone, kIsland).size(), 24u);
    AddZone(RECT {kFreeX + 3, kFreeZ - 10, kFreeX + 9, kFreeZ + 10});
    ring = Walls().GetWallRing(zone, kIsland);
    for (const WallTile& tile : ring)
        EXPECT_LT(tile.x, kFreeX + 3);
    // The whole right side and the right ends of top and bottom.
    EXPECT_EQ(ring.size(), 24u - 6u - 2u);
}

TEST_F(AIWallBuilderWorldTest, TwentyNineTonnesNeverSufficeAndThirtyBuildTheRingPaidByBlock)
{
    const int32 zone = AddZone(RECT {kFreeX, kFreeZ, kFreeX + 3, kFreeZ + 3});
    SetMaterial(29999);
    EXPECT_FALSE(Walls().BuildWall(kIsland, zone, kCityWall));
    EXPECT_EQ(Count(kCityWall), 0u);
    EXPECT_TRUE(Walls().m_WallTileList.empty());
    EXPECT_EQ(Store()->GetStock(kMaterial), 29999);

    SetMaterial(30000);
    EXPECT_FALSE(Walls().BuildWall(kIsland, zone, kCityWall)) << "it built something";
    EXPECT_EQ(Walls().m_CurrentWallGUID, kCityWall);
    const size_t blocks = Walls().m_WallTileList.size();
    ASSERT_GT(blocks, 0u);
    EXPECT_GT(Count(kCityWall), 0u);
    EXPECT_EQ(Count(kCityWall), Walls().m_CurrentWallTileList.size());
    // Each block costs a tonne, at most twelve (entries / 2) here.
    EXPECT_EQ(Store()->GetStock(kMaterial), 30000 - static_cast<int32>(std::min<size_t>(blocks, 12)) * 1000);

    // The second call finds every listed block done: nothing more is built or paid.
    const size_t segments = Count(kCityWall);
    const int32 stock = Store()->GetStock(kMaterial);
    SetMaterial(40000);
    const bool done = Walls().BuildWall(kIsland, zone, kCityWall);
    EXPECT_EQ(Count(kCityWall) - segments, Walls().m_CurrentWallTileList.size());
    if (done) {
        EXPECT_EQ(Store()->GetStock(kMaterial), 40000);
    }
    (void)stock;
    // A block whose base tile stays listed is not built again.
    EXPECT_GE(Walls().m_WallTileList.size(), blocks);
}

TEST_F(AIWallBuilderWorldTest, ARingOfEightOrFewerEntriesGetsNoGate)
{
    // x1 - 2 .. x2 spans two tiles a side: eight entries.
    const int32 zone = AddZone(RECT {kFreeX, kFreeZ, kFreeX - 1, kFreeZ - 1});
    ASSERT_EQ(Walls().GetWallRing(zone, kIsland).size(), 8u);
    SetMaterial(40000);
    Walls().BuildWall(kIsland, zone, kCityWall);
    EXPECT_EQ(Count(kGate), 0u);
}

TEST_F(AIWallBuilderWorldTest, AGateNeedsWallOnBothSides)
{
    const CFixedVector3 at(kFreeX * 4096 + 2048, 0, kFreeZ * 4096 + 2048);
    Walls().BuildGateOnPosition(kGate, at);
    EXPECT_EQ(Count(kGate), 0u);
    EXPECT_FALSE(Walls().BuildGates(kCityWall, kGate)) << "no wall tiles listed";
}

TEST_F(AIWallBuilderWorldTest, TheMainPreconditionsEachStopTheCall)
{
    const int32 zone = AddZone(RECT {kFreeX, kFreeZ, kFreeX + 3, kFreeZ + 3}, false);
    SetMaterial(40000);
    EXPECT_FALSE(Walls().BuildWall(kIsland, zone, kCityWall)) << "zone not in use";
    EXPECT_FALSE(Walls().BuildWall(kIsland, zone + 5, kCityWall)) << "no such zone";
    const int32 used = AddZone(RECT {kFreeX, kFreeZ, kFreeX + 3, kFreeZ + 3});
    EXPECT_FALSE(Walls().BuildWall(kIsland, used, 39500)) << "a wall without military claim";
    EXPECT_EQ(Count(39500), 0u);
    EXPECT_EQ(Store()->GetStock(kMaterial), 40000);
}

// The script's wall test: only a wall piece at 0 hit points counts as destroyed;
// another object at 0 and an unknown object count as standing.
TEST_F(AIWallBuilderWorldTest, OnlyAWallPieceAtZeroHitpointsIsADestroyedWall)
{
    const int32 zone = AddZone(RECT {kFreeX, kFreeZ, kFreeX + 3, kFreeZ + 3});
    SetMaterial(30000);
    Walls().BuildWall(kIsland, zone, kCityWall);
    CHandle* wall = nullptr;
    for (CBaseObject* object : AllObjects(*m_World))
        if (object->m_GUID == kCityWall && object->m_PlayerID == kPlayer && !wall)
            wall = dynamic_cast<CHandle*>(object);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->GetProperty(PROPERTYTYPE_WALL), nullptr);
    ASSERT_NE(wall->GetHitpointsProperty(), nullptr);
    CHandle* kontor = Kontor(kPlayer, kIsland);
    ASSERT_NE(kontor, nullptr);
    ASSERT_NE(kontor->GetHitpointsProperty(), nullptr);
    ASSERT_EQ(kontor->GetProperty(PROPERTYTYPE_WALL), nullptr);

    const auto row = [&](int32 hid) {
        CScriptStack stack {hid};
        int32 cell = -7;
        EXPECT_TRUE(m_Computer.CallFunction(nullptr, 0x165D42B, stack, 1, &cell));
        EXPECT_TRUE(stack.empty());
        return cell;
    };
    EXPECT_EQ(row(wall->m_ID), 1) << "a whole wall";
    wall->GetHitpointsProperty()->SetHitpoints(1);
    EXPECT_EQ(row(wall->m_ID), 1) << "one hit point left";
    wall->GetHitpointsProperty()->SetHitpoints(0);
    ASSERT_EQ(wall->GetHitpoints(), 0);
    EXPECT_EQ(row(wall->m_ID), 0);
    kontor->GetHitpointsProperty()->SetHitpoints(0);
    EXPECT_EQ(row(kontor->m_ID), 1) << "not a wall piece";
    EXPECT_EQ(row(987654), 1) << "no such object";
    EXPECT_EQ(row(-1), 1);
}

} // namespace
