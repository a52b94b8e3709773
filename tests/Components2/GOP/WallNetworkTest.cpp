// The wall network's tile codes, shapes, water classes and dependent tiles.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/WallNetwork.h"
#include "engine/base/Noise.h"

#include "PlacementTestWorld.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
constexpr uint32 kClosed = CWallNetwork::kFlagRegistered | CWallNetwork::kFlagClosedToShips;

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
    void Code(int32 x, int32 y, int32 kind) { Walls().SetTileCode(x, y, CWallNetwork::MakeCode(kind, 0, 0, kClosed)); }
    // Registers the segment with the manager and gives it a wall property.
    CPropertyWall& Build(CSegment& segment, CPropertyWall& wall)
    {
        m_Manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->AddObject(&segment);
        segment.Attach(&wall);
        wall.Init(&segment, PROPERTYCREATE_NEW);
        return wall;
    }
    void Remove(CSegment& segment) { m_Manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->RemoveObject(segment.m_ID); }

    CRecordingManager m_Manager;
};

} // namespace

TEST(WallNetworkCodeTest, KindsGUIDsAndCodesPackAsTheTileInfoReadsThem)
{
    // {GUID, kind}
    const int32 kinds[][2] = {{39499, 0}, {39500, 1}, {39501, 2}, {39502, 3}, {39503, 0}, {0, 0}, {-39500, 0}};
    for (const auto& row : kinds)
        EXPECT_EQ(CWallNetwork::GetWallKindForGUID(row[0]), row[1]) << row[0];
    // {planned kind, GUID}
    const int32 guids[][2] = {{1, 39500}, {2, 39501}, {3, 39502}, {0, 39500}, {-1, 39500}, {2147444148, 2147483647},
                              {2147444149, 39500}};
    for (const auto& row : guids)
        EXPECT_EQ(CWallNetwork::GetKindGUID(row[0]), row[1]) << row[0];
    EXPECT_EQ(CWallNetwork::MakeCode(2, 13, 3, 3), 0x3D203u);
    EXPECT_EQ(CWallNetwork::TileKey(5, 7), 0x70005u);
    EXPECT_EQ(CWallNetwork::KeyTile(0x70005u).x, 5);
    EXPECT_EQ(CWallNetwork::KeyTile(0x70005u).y, 7);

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

TEST(WallNetworkCodeTest, TemplatesAreTheSourcesWithTheirQuarterTurns)
{
    CWallNetwork walls;
    EXPECT_EQ(walls.GetTemplates(1).size(), 29u);
    EXPECT_EQ(walls.GetTemplates(2).size(), 17u);
    EXPECT_EQ(walls.GetTemplates(3).size(), 24u);
    EXPECT_TRUE(walls.GetTemplates(0).empty());
    // Kind 3's first source (a corner east and south) turned clockwise: south and west.
    const SWallShapeTemplate& turned = walls.GetTemplates(3)[1];
    const int8 expected[9] = {2, 1, 2, 0, 0, 1, 2, 0, 2};
    EXPECT_EQ(turned.m_Rotation, 1);
    EXPECT_EQ(turned.m_Shape, 0);
    for (int32 i = 0; i < 9; ++i)
        EXPECT_EQ(turned.m_Pattern[i], expected[i]) << i;
}

TEST(WallNetworkCodeTest, TheStoneVariantTableStartsAsGivenAndHoldsThirds)
{
    const int32 start[16] = {1, 0, 0, 2, 1, 1, 0, 1, 2, 0, 2, 0, 1, 0, 2, 0};
    for (int32 i = 0; i < 16; ++i)
        EXPECT_EQ(CWallNetwork::GetStoneVariantValue(i), start[i]) << i;
    int32 counts[3] = {0, 0, 0};
    for (int32 i = 0; i < 1024; ++i) {
        const int32 value = CWallNetwork::GetStoneVariantValue(i);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 2);
        ++counts[value];
    }
    for (int32 count : counts) {
        EXPECT_GT(count, 300);
        EXPECT_LT(count, 380);
    }
}

TEST(WallNetworkCodeTest, ThePatternTableSetsTheDecorationRule)
{
    CWallNetwork walls;
    auto pattern = [](std::initializer_list<int32> classes) {
        int32 value = 0;
        for (int32 c : classes)
            value = value * 3 + c;
        return value;
    };
    // {classes from the first neighbour, bit}
    const struct {
        std::initializer_list<int32> m_Classes;
        bool m_Bit;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1}, false},  // one class all round: no run starts
        {{1, 0, 0, 0, 0, 0, 0, 0}, false},  // one water run, one land run
        {{1, 0, 1, 0, 0, 0, 0, 0}, true},   // two water runs
        {{1, 2, 2, 2, 0, 0, 0, 0}, true},   // three shore tiles in a row
        {{1, 2, 2, 0, 0, 0, 0, 0}, false},  // only two
        {{0, 0, 0, 0, 0, 0, 0, 0}, false},  // no open water
        {{1, 0, 2, 0, 2, 0, 2, 0}, true},   // three shore runs
    };
    for (const auto& row : cases)
        EXPECT_EQ(walls.GetPatternBit(pattern(row.m_Classes)), row.m_Bit) << pattern(row.m_Classes);
    EXPECT_FALSE(walls.GetPatternBit(6561));
    EXPECT_FALSE(walls.GetPatternBit(-1));
}

TEST(WallNetworkCodeTest, ChunksOfNarrowWorldsAreOneChunk)
{
    CWallNetwork walls;
    walls.SetWorldSize(8, 40);
    EXPECT_EQ(walls.GetChunkIndex(7, 0), 0);
    EXPECT_EQ(walls.GetChunkIndex(7, 20), 1);
    // Tiles beyond the last whole chunk belong to it.
    EXPECT_EQ(walls.GetChunkIndex(7, 39), 1);
    walls.SetWorldSize(40, 40);
    EXPECT_EQ(walls.GetChunkIndex(17, 17), 3);
    EXPECT_EQ(walls.GetChunkIndex(39, 39), 3);
    EXPECT_EQ(walls.GetChunkIndex(-3, -3), 0);
}

TEST(WallNetworkCodeTest, PlannedTilesKeepTheirBuiltCodeAndClearingRestoresIt)
{
    CRecordingManager manager;
    manager.SetWorldSize(16, 16);
    CWallNetwork& walls = *manager.GetWallNetwork();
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
    EXPECT_EQ(walls.GetTileInfo(5, 2).m_Kind, 0);
    EXPECT_EQ(walls.GetTileInfo(7, 2).m_Shape, 5);
    // A code written into a planned tile becomes its remembered code too.
    walls.SetTileCode(5, 2, CWallNetwork::MakeCode(2, 6, 0, 2));
    EXPECT_EQ(walls.GetTileInfo(5, 2).m_Shape, 6);
    walls.RemovePlannedTile(5, 2);
    EXPECT_EQ(walls.GetPlannedTilePoints().size(), 1u);
    // Clearing gives the unregistered tiles their codes back; a registered one keeps its layer code.
    walls.SetTileCode(7, 2, CWallNetwork::MakeCode(2, 9, 0, 3));
    walls.SetPlannedTiles({{8, 2}}, 2, false, 1, false);
    EXPECT_EQ(walls.GetLayerTileInfo(8, 2).m_Kind, 2);
    walls.ClearPlannedTiles();
    EXPECT_TRUE(walls.GetPlannedTilePoints().empty());
    EXPECT_EQ(walls.GetLayerTileInfo(8, 2).m_Kind, 0);
    // Without cost only tiles already of the kind are planned, open to ships.
    walls.SetPlannedTiles({{7, 2}, {9, 2}}, 2, true, 1, false);
    ASSERT_EQ(walls.GetPlannedTilePoints().size(), 1u);
    EXPECT_EQ(walls.GetLayerTileInfo(7, 2).m_Flags & CWallNetwork::kFlagClosedToShips, 0);
    EXPECT_EQ(walls.CountTilesToBuild(), 0);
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

TEST_F(WallNetworkTest, ShapesComeFromTheFirstFittingTemplate)
{
    // Kind 3 walls are one tile thick: a plus of five tiles around (10, 10),
    // an L at (20, 10), a lone tile at (30, 10).
    for (const auto& [x, y] : {std::pair {10, 10}, {9, 10}, {11, 10}, {10, 9}, {10, 11}, {20, 10}, {21, 10}, {20, 11},
                               {30, 10}})
        Code(x, y, 3);
    // Kind 1: a 2 x 2 block at (40, 10), a straight 2-thick run along x at rows 20 and 21, a lone tile.
    for (const auto& [x, y] : {std::pair {40, 10}, {41, 10}, {40, 11}, {41, 11}, {50, 10}})
        Code(x, y, 1);
    for (int32 x = 0; x < 10; ++x) {
        Code(x, 20, 1);
        Code(x, 21, 1);
    }
    Walls().UpdateDirtyTiles(false);
    // {x, y, shape, rotation}
    const int32 cases[][4] = {
        {10, 10, 3, 0},  // kind 3 cross
        {9, 10, 1, 0},   // end with its neighbour east
        {11, 10, 1, 2},  // end with its neighbour west
        {10, 9, 1, 1},   // end with its neighbour south
        {10, 11, 1, 3},  // end with its neighbour north
        {20, 10, 0, 0},  // corner east and south
        {21, 10, 1, 2},
        {30, 10, 5, 0},  // lone kind 3
        {40, 10, 1, 2},  // the corners of a kind-1 block
        {41, 10, 1, 3},
        {40, 11, 1, 1},
        {41, 11, 1, 0},
        {50, 10, 10, 0}, // no template fits
        {4, 20, 2, 2},   // the straight run's two rows
        {4, 21, 2, 0},
    };
    for (const auto& row : cases) {
        const SWallTileInfo info = Walls().GetTileInfo(row[0], row[1]);
        EXPECT_EQ(info.m_Shape, row[2]) << row[0] << ", " << row[1];
        EXPECT_EQ(info.m_Rotation, row[3]) << row[0] << ", " << row[1];
        EXPECT_EQ(static_cast<uint32>(info.m_Flags), kClosed) << "the flags byte is kept";
    }
    // A T junction: the cross loses its north arm.
    Walls().SetTileCode(10, 9, 0);
    Walls().UpdateDirtyTiles(false);
    EXPECT_EQ(Walls().GetTileInfo(10, 10).m_Shape, 4);
    EXPECT_EQ(Walls().GetTileInfo(10, 10).m_Rotation, 0);
}

TEST_F(WallNetworkTest, ADestroyedKind1SegmentShowsShape6AndKind2Shape3TakesTheTable)
{
    CSegment segment(30, 39500, 12, 12);
    CPropertyWall wall;
    Build(segment, wall);
    segment.m_Hitpoints = 0;
    Walls().MarkTilesDirty(12, 12);
    Walls().UpdateDirtyTiles(false);
    EXPECT_EQ(Walls().GetTileInfo(12, 12).m_Shape, 6);
    segment.m_Hitpoints = 1;
    Walls().MarkTilesDirty(12, 12);
    Walls().UpdateDirtyTiles(false);
    EXPECT_EQ(Walls().GetTileInfo(12, 12).m_Shape, 10);
    wall.Destroy(PROPERTYDESTROY_RELEASED);
    Remove(segment);

    // A 5 x 5 block of kind 2: the inner tiles fit shape 3 and take 3, 11 or 12 by the table.
    for (int32 y = 30; y < 35; ++y)
        for (int32 x = 30; x < 35; ++x)
            Code(x, y, 2);
    Walls().UpdateDirtyTiles(false);
    static constexpr int32 kVariants[3] = {3, 11, 12};
    for (int32 y = 31; y < 34; ++y)
        for (int32 x = 31; x < 34; ++x) {
            const int32 value = CWallNetwork::GetStoneVariantValue(x & ((y & 31) * 32 + 31));
            EXPECT_EQ(Walls().GetTileInfo(x, y).m_Shape, kVariants[value]) << x << ", " << y;
        }
}

TEST_F(WallNetworkTest, DependentTilesOfACornerOfATwoByThreeBlock)
{
    for (int32 y = 10; y < 13; ++y)
        for (int32 x = 10; x < 12; ++x)
            Code(x, y, 1);
    std::set<std::pair<int32, int32>> tiles {{10, 10}};
    Walls().CollectDependentTiles(tiles);
    const std::set<std::pair<int32, int32>> expected {{10, 10}, {11, 10}};
    EXPECT_EQ(tiles, expected);
    // Away from closed tiles nothing is added.
    std::set<std::pair<int32, int32>> alone {{40, 40}};
    Walls().CollectDependentTiles(alone);
    EXPECT_EQ(alone.size(), 1u);
    // Open tiles do not count: a plan without closed bits stands alone.
    Walls().SetTileCode(11, 10, CWallNetwork::MakeCode(1, 0, 0, 1));
    std::set<std::pair<int32, int32>> fromEnd {{10, 12}};
    Walls().CollectDependentTiles(fromEnd);
    // (11, 12) follows; (10, 11) and (11, 11) keep the block of rows 11-12 alone and fall too, then (10, 10).
    EXPECT_TRUE(fromEnd.count({11, 12}));
    EXPECT_TRUE(fromEnd.count({10, 10}));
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
    Remove(segment);
}

TEST_F(WallNetworkTest, ASegmentEntersAndLeavesItsTile)
{
    CSegment segment(11, 39501, 3, 9);
    CPropertyWall wall;
    Build(segment, wall);
    SWallTileInfo info = Walls().GetTileInfo(3, 9);
    EXPECT_EQ(info.m_Kind, 2);
    EXPECT_EQ(static_cast<uint32>(info.m_Flags), kClosed);
    EXPECT_EQ(Walls().QueryTopologyTile(3, 9), 11);
    // The plain manager shapes the tile at once: a lone kind-2 tile fits nothing.
    EXPECT_TRUE(Walls().GetDirtyTiles().empty());
    EXPECT_EQ(info.m_Shape, 10);
    wall.Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_EQ(Walls().GetTileInfo(3, 9).m_Flags, 0);
    EXPECT_EQ(Walls().QueryTopologyTile(3, 9), 0);
    Remove(segment);
}

namespace {

// The small placement world: an island of height 1 from tile 8 to 24.
class WallWaterTest : public CPlacementWorld {
protected:
    CWallNetwork& Walls() { return *m_Manager.GetWallNetwork(); }
};

} // namespace

TEST_F(WallWaterTest, OpenWaterClassesAndWaterAreas)
{
    // A closed wall on the sea at (3, 20).
    Walls().SetTileCode(3, 20, CWallNetwork::MakeCode(1, 0, 0, 3));
    // {x, y, class}
    const int32 cases[][3] = {
        {3, 3, 1},   // the open sea
        {6, 12, 1},
        {7, 12, 2},  // beside the shore
        {8, 12, 0},  // a corner on the island's ground
        {12, 12, 0}, // land
        {3, 20, 0},  // a closed wall
        {4, 20, 2},  // beside it
        {0, 0, 2},   // the world's edge reads as closed land
        {31, 31, 2}, // the last tile is sea; beyond it lies closed land
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Walls().OpenWaterClass(row[0], row[1]), row[2]) << row[0] << ", " << row[1];
        for (int32 mode = 0; mode < 3; ++mode)
            EXPECT_EQ(Walls().IsWaterArea(row[0], row[1], mode), mode == row[2]) << row[0] << ", " << row[1];
    }
    EXPECT_FALSE(Walls().IsOpenWater(-1, 3));
    EXPECT_FALSE(Walls().IsWaterArea(3, 3, 3));
    // The engine's manager docks wherever the water area holds.
    EXPECT_TRUE(Walls().IsDockWater(3, 3));
    EXPECT_FALSE(Walls().IsDockWater(7, 12));
}

TEST_F(WallWaterTest, RaisedKind2ShapesTakeTheirHighVariantUnlessBesideLowOpenGround)
{
    auto code = [&](int32 x, int32 y) { Walls().SetTileCode(x, y, CWallNetwork::MakeCode(2, 0, 0, 3)); };
    // A block inside the island (height 1): the corner shape 1 becomes 6.
    for (const auto& [x, y] : {std::pair {14, 14}, {15, 14}, {14, 15}, {15, 15}})
        code(x, y);
    // A block on the island's first row: its west tiles see the sea at x = 7.
    for (const auto& [x, y] : {std::pair {8, 20}, {9, 20}, {8, 21}, {9, 21}})
        code(x, y);
    // A block on the sea: low, no change.
    for (const auto& [x, y] : {std::pair {2, 20}, {3, 20}, {2, 21}, {3, 21}})
        code(x, y);
    Walls().UpdateDirtyTiles(false);
    // {x, y, shape}
    const int32 cases[][3] = {{14, 14, 6}, {15, 15, 6}, {8, 20, 1}, {9, 20, 6}, {2, 20, 1}};
    for (const auto& row : cases)
        EXPECT_EQ(Walls().GetTileInfo(row[0], row[1]).m_Shape, row[2]) << row[0] << ", " << row[1];
}

TEST(WallNetworkCodeTest, MarkModesOfStreetAndOtherGUIDs)
{
    // {GUID, mode}
    const int32 cases[][2] = {{510, 2}, {515, 2}, {520, 2}, {509, 1}, {521, 1}, {39500, 1}, {101001, 1}};
    for (const auto& row : cases)
        EXPECT_EQ(CWallNetwork::GetMarkModeForGUID(row[0]), row[1]) << row[0];
}

TEST_F(WallWaterTest, DecorationsLieAlongTheWaterSideOfClosedWalls)
{
    // A closed kind-2 wall of two rows on the sea; its tiles' chunks wait for decorations.
    for (int32 x = 2; x < 6; ++x)
        for (int32 y = 18; y < 20; ++y) {
            Walls().SetTileCode(x, y, CWallNetwork::MakeCode(2, 0, 0, 3));
            Walls().SetTileHID(x, y, 1000 + x);
        }
    EXPECT_FALSE(Walls().GetDirtyChunks().empty());
    bool any = false;
    for (int32 chunk = 0; chunk < 4; ++chunk)
        for (const CStreetBridgeRecord& record : Walls().BuildChunkDecorations(chunk)) {
            any = true;
            const int32 x = static_cast<int32>(record.m_x >> 12);
            const int32 y = static_cast<int32>(record.m_z >> 12);
            // On open water, beside the wall, inside the tile's middle.
            EXPECT_TRUE(Walls().IsOpenWater(x, y));
            EXPECT_GE(x, 1);
            EXPECT_LE(x, 6);
            EXPECT_GE(y, 17);
            EXPECT_LE(y, 20);
            EXPECT_GE(record.m_x & 4095, 1536);
            EXPECT_GE(record.m_Height, -256);
            EXPECT_LT(record.m_Height, 256);
            EXPECT_GE(record.m_Direction, 0);
            EXPECT_LT(record.m_Direction, 360 * 4096);
            EXPECT_EQ(record.m_GUID, CWallNetwork::kDecorationGUID);
            // The same tile gives the same scatter everywhere.
            EXPECT_EQ(record.m_x, static_cast<int64>(x) * 4096 + 1536 + HashTile(static_cast<uint32>(x), static_cast<uint32>(y), 1u) % 1024);
        }
    EXPECT_TRUE(any);
    Walls().UpdateDecorations();
    EXPECT_TRUE(Walls().GetDirtyChunks().empty());
}
