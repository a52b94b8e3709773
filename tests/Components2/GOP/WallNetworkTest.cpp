#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/WallNetwork.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

namespace {

constexpr int64 kTile = 4096;

// A wall segment whose hitpoints the test sets.
class CSegment : public CBaseObject {
public:
    CSegment(int32 hid, int32 guid, int32 x, int32 z)
    {
        m_ID = hid;
        m_GUID = guid;
        m_Position = CFixedVector3(x * kTile + kTile / 2, 0, z * kTile + kTile / 2);
    }
    void Attach(CObjectProperty* property) { m_Properties[property->GetTypeID()] = property; }
    int32 GetHitpoints() const override { return m_Hitpoints; }
    int32 GetMaxHitpoints() const override { return m_Max; }
    int32 m_Hitpoints = 100;
    int32 m_Max = 100;
};

class WallNetworkTest : public ::testing::Test {
protected:
    WallNetworkTest() { m_Manager.SetWorldSize(64, 64); }
    CWallNetwork& Walls() { return *m_Manager.GetWallNetwork(); }
    // Registers the segment with the manager and gives it a wall property.
    CPropertyWall& Build(CSegment& segment, CPropertyWall& wall)
    {
        m_Manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->AddObject(&segment);
        segment.Attach(&wall);
        wall.Init(&segment, PROPERTYCREATE_NEW);
        return wall;
    }

    CRecordingManager m_Manager;
};

} // namespace

TEST(WallNetworkCodeTest, KindsAndCodesPackAsTheTileInfoReadsThem)
{
    EXPECT_EQ(CWallNetwork::GetWallKindForGUID(39499), 0);
    EXPECT_EQ(CWallNetwork::GetWallKindForGUID(39500), 1);
    EXPECT_EQ(CWallNetwork::GetWallKindForGUID(39502), 3);
    EXPECT_EQ(CWallNetwork::GetWallKindForGUID(39503), 0);
    EXPECT_EQ(CWallNetwork::MakeCode(2, 13, 3, 3), 0x3D203u);
    EXPECT_EQ(CWallNetwork::TileKey(5, 7), 0x70005u);

    CWallNetwork walls;
    // Before the world has a size every tile reads empty and writes are dropped.
    walls.SetTileCode(1, 1, CWallNetwork::MakeCode(1, 0, 0, 3));
    EXPECT_EQ(walls.GetTileInfo(1, 1).m_Kind, 0);
    walls.SetWorldSize(16, 16);
    walls.SetTileCode(4, 5, CWallNetwork::MakeCode(2, 13, 3, 3));
    const SWallTileInfo info = walls.GetTileInfo(4, 5);
    EXPECT_EQ(info.m_Kind, 2);
    EXPECT_EQ(info.m_Shape, 13);
    EXPECT_EQ(info.m_Rotation, 3);
    EXPECT_EQ(info.m_Flags, 3);
    EXPECT_EQ(walls.GetTileInfo(-1, 5).m_Kind, 0);
    walls.SetTileHID(4, 5, 77);
    EXPECT_EQ(walls.QueryTopologyTile(4, 5), 77);
    EXPECT_EQ(walls.QueryTopologyTile(5, 5), 0);
}

TEST(WallNetworkCodeTest, PlannedTilesShowTheirPlanInTheLayerAndKeepTheirBuiltCode)
{
    CWallNetwork walls;
    walls.SetWorldSize(16, 16);
    const uint32 otherKind = CWallNetwork::MakeCode(1, 3, 0, 3);
    const uint32 sameKind = CWallNetwork::MakeCode(2, 5, 1, 3);
    walls.SetTileCode(6, 2, otherKind);
    walls.SetTileCode(7, 2, sameKind);
    walls.SetPlannedTiles({{5, 2}, {6, 2}, {7, 2}, {5, 2}}, 2, false, 1, false);
    // The tile of another kind is dropped, a repeated one planned once, in planning order.
    const std::vector<POINT>& planned = walls.GetPlannedTilePoints();
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0].x, 5);
    EXPECT_EQ(planned[1].x, 7);
    EXPECT_EQ(walls.GetLayerTileInfo(5, 2).m_Kind, 2);
    EXPECT_EQ(walls.GetLayerTileInfo(5, 2).m_Flags, CWallNetwork::kFlagClosedToShips);
    EXPECT_EQ(walls.GetTileInfo(5, 2).m_Kind, 0);
    EXPECT_EQ(walls.GetLayerTileInfo(7, 2).m_Shape, 0);
    EXPECT_EQ(walls.GetTileInfo(7, 2).m_Shape, 5);
    // A code written into a planned tile becomes its remembered code too.
    walls.SetTileCode(5, 2, CWallNetwork::MakeCode(2, 6, 0, 2));
    EXPECT_EQ(walls.GetTileInfo(5, 2).m_Shape, 6);
    walls.RemovePlannedTile(5, 2);
    EXPECT_EQ(walls.GetPlannedTilePoints().size(), 1u);
    // Clearing gives the unregistered tiles their codes back; a registered one keeps its layer code.
    walls.SetTileCode(7, 2, CWallNetwork::MakeCode(2, 9, 0, 3));
    walls.SetPlannedTiles({{8, 2}}, 2, false, 1, false);
    EXPECT_EQ(walls.GetLayerTileInfo(7, 2).m_Shape, 9);
    EXPECT_EQ(walls.GetLayerTileInfo(8, 2).m_Kind, 2);
    walls.ClearPlannedTiles();
    EXPECT_TRUE(walls.GetPlannedTilePoints().empty());
    EXPECT_EQ(walls.GetLayerTileInfo(8, 2).m_Kind, 0);
    // Without cost only tiles already of the kind are planned, open to ships.
    walls.SetPlannedTiles({{7, 2}, {9, 2}}, 2, true, 1, false);
    ASSERT_EQ(walls.GetPlannedTilePoints().size(), 1u);
    EXPECT_EQ(walls.GetLayerTileInfo(7, 2).m_Flags, 0);
}

TEST(WallNetworkCodeTest, MarkingATileMarksItsCodedNeighboursOnly)
{
    CWallNetwork walls;
    walls.SetWorldSize(16, 16);
    walls.MarkTilesDirty(5, 5);
    EXPECT_TRUE(walls.GetDirtyTiles().empty());
    for (const auto& [x, z] : {std::pair {4, 4}, std::pair {6, 4}, std::pair {5, 7}})
        walls.SetTileCode(x, z, CWallNetwork::MakeCode(1, 0, 0, 3));
    EXPECT_EQ(walls.GetDirtyTiles().size(), 3u);
    walls.UpdateDirtyTiles(true);
    EXPECT_TRUE(walls.GetDirtyTiles().empty());
    // (5, 5) holds nothing: of the coded tiles only (4, 4) and (6, 4) are its neighbours.
    walls.MarkTilesDirty(5, 5);
    const std::set<uint32> expected {CWallNetwork::TileKey(4, 4), CWallNetwork::TileKey(6, 4)};
    EXPECT_EQ(walls.GetDirtyTiles(), expected);
}

TEST_F(WallNetworkTest, ASegmentEntersAndLeavesItsTile)
{
    CSegment segment(11, 39501, 3, 9);
    CPropertyWall wall;
    Build(segment, wall);
    SWallTileInfo info = Walls().GetTileInfo(3, 9);
    EXPECT_EQ(info.m_Kind, 2);
    EXPECT_EQ(info.m_Flags, CWallNetwork::kFlagRegistered | CWallNetwork::kFlagClosedToShips);
    EXPECT_EQ(Walls().QueryTopologyTile(3, 9), 11);
    wall.Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_EQ(Walls().GetTileInfo(3, 9).m_Flags, 0);
    EXPECT_EQ(Walls().QueryTopologyTile(3, 9), 0);
    m_Manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->RemoveObject(segment.m_ID);
}

TEST_F(WallNetworkTest, MostlyIntactAboveEightyPercent)
{
    CSegment segment(12, 39500, 2, 2);
    CPropertyWall wall;
    Build(segment, wall);
    // {hitpoints, maximum, intact}: 80 percent is not more than 80 percent.
    const int32 cases[][3] = {{81, 100, 1}, {80, 100, 0}, {9, 10, 1}, {8, 10, 0}, {0, 0, 0}, {1, 0, 1}};
    for (const auto& row : cases) {
        segment.m_Hitpoints = row[0];
        segment.m_Max = row[1];
        EXPECT_EQ(wall.IsMostlyIntact(), row[2] != 0) << row[0] << " of " << row[1];
    }
    m_Manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->RemoveObject(segment.m_ID);
}

TEST_F(WallNetworkTest, NeighbourDamageReadsTheEightTilesInOrder)
{
    CSegment centre(20, 39500, 5, 5);
    CSegment north(21, 39500, 5, 4);
    CSegment east(22, 39500, 6, 5);
    CPropertyWall walls[3];
    Build(centre, walls[0]);
    Build(north, walls[1]);
    Build(east, walls[2]);
    centre.m_Hitpoints = 50;   // 50 * 255 / 100 = 127, ^ 0xFF = 128
    north.m_Hitpoints = 100;   // whole: 0
    east.m_Hitpoints = 0;      // fallen: 255
    walls[0].UpdatePiece();
    const uint8* bytes = walls[0].GetDamageBytes();
    // Own, then (x-1, z-1), (x, z-1), (x+1, z-1), (x-1, z), (x+1, z), ...: tiles
    // without a segment repeat the own value.
    const uint8 expected[9] = {128, 128, 0, 128, 128, 255, 128, 128, 128};
    for (int32 i = 0; i < 9; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
    // A maximum of 0 leaves the bytes alone.
    centre.m_Max = 0;
    centre.m_Hitpoints = 0;
    walls[0].UpdateNeighbourDamage();
    EXPECT_EQ(walls[0].GetDamageBytes()[0], 128);
    for (const CSegment* segment : {&centre, &north, &east})
        m_Manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->RemoveObject(segment->m_ID);
}
