#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandGates.h"
#include "Components2/GOP/IslandRecord.h"
#include "data/AssetDefinitions.h"
#include "engine/base/FixedPoint.h"

#include "GameFolderTest.h"
#include "IslandTestRecords.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int64 kTile = 4096;

// Ground tiles of the coast positions, in list order.
std::vector<std::pair<int64, int64>> CoastTiles(const CIslandRecord& island)
{
    std::vector<std::pair<int64, int64>> tiles;
    for (const CIslandObjectPosition& entry : island.m_ObjectPositions)
        if (entry.m_PositionType == kCoastBuildingPositionKind)
            tiles.emplace_back(entry.m_Position.m_x / kTile, entry.m_Position.m_z / kTile);
    return tiles;
}

CCoastBuildingLine Line(std::vector<CFixedVector2> points, std::vector<int64> directions)
{
    CCoastBuildingLine line;
    line.m_Points = std::move(points);
    line.m_Directions = std::move(directions);
    return line;
}

} // namespace

TEST(IslandSetupTest, CoastLinesGiveTheBresenhamTilesOfEverySegment)
{
    CIslandRecord island(1);
    island.m_ObjectPositions.push_back(CIslandObjectPosition {3, CFixedVector3(1, 2, 3), 4});
    island.m_ObjectPositions.push_back(CIslandObjectPosition {kCoastBuildingPositionKind, CFixedVector3(), 0});
    island.m_ObjectPositions.push_back(CIslandObjectPosition {4, CFixedVector3(5, 6, 7), 8});
    // Points round to the nearest tile: 2047 is tile 0, 2048 tile 1.
    island.CoastBuildingLines.push_back(
        Line({{2047, 0}, {4 * kTile, 2 * kTile}, {4 * kTile, 5 * kTile - 2049}}, {7, 9}));
    // Three points need two directions: this line is skipped.
    island.CoastBuildingLines.push_back(Line({{0, 0}, {kTile, 0}, {2 * kTile, 0}}, {1, 2, 3}));
    // Both ends on one tile: one position.
    island.CoastBuildingLines.push_back(Line({{10 * kTile, 10 * kTile}, {10 * kTile + 2000, 10 * kTile - 2000}}, {11}));
    island.RebuildCoastBuildingPositions();

    const std::vector<std::pair<int64, int64>> expected = {
        // x major: (0,0) to (4,2); the error starts at 0, so z steps at once.
        {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2},
        // z major, the shared end tile again: (4,2) to (4,4).
        {4, 2}, {4, 3}, {4, 4},
        {10, 10}};
    EXPECT_EQ(CoastTiles(island), expected);
    // The other kinds keep their order in front; the old coast entry is gone.
    ASSERT_EQ(island.m_ObjectPositions.size(), 2 + expected.size());
    EXPECT_EQ(island.m_ObjectPositions[0].m_PositionType, 3);
    EXPECT_EQ(island.m_ObjectPositions[1].m_PositionType, 4);
    const CIslandObjectPosition& first = island.m_ObjectPositions[2];
    EXPECT_EQ(first.m_Position.m_y, kCoastHeight);
    EXPECT_EQ(first.m_Direction, 7);
    EXPECT_EQ(island.m_ObjectPositions[7].m_Direction, 9);

    // Running it again gives the same list.
    island.RebuildCoastBuildingPositions();
    EXPECT_EQ(CoastTiles(island), expected);
}

TEST(IslandSetupTest, ASegmentLeavingTheIslandsZoneIsDropped)
{
    CIslandRecord island(1);
    island.m_IslandBounds = RECT {100, 50, 164, 82};
    // A damaged point far out at sea: both segments touching it are dropped,
    // the one inside the zone (16 tiles round the island) stays.
    island.CoastBuildingLines.push_back(Line({{84 * kTile, 34 * kTile},
                                              {86 * kTile, 34 * kTile},
                                              {int64(1) << 40, 40 * kTile},
                                              {100 * kTile, 60 * kTile}},
                                             {1, 2, 3}));
    island.RebuildCoastBuildingPositions();
    const std::vector<std::pair<int64, int64>> expected = {{84, 34}, {85, 34}, {86, 34}};
    EXPECT_EQ(CoastTiles(island), expected);
}

TEST(IslandSetupTest, SegmentsRunInEveryDirection)
{
    const struct {
        CFixedVector2 m_From;
        CFixedVector2 m_To;
        std::vector<std::pair<int64, int64>> m_Tiles;
    } cases[] = {
        {{3 * kTile, 3 * kTile}, {0, 2 * kTile}, {{3, 3}, {2, 3}, {1, 2}, {0, 2}}},
        {{0, 3 * kTile}, {kTile, 0}, {{0, 3}, {0, 2}, {1, 1}, {1, 0}}},
        // Equal lengths walk the z axis with a step in x each time.
        {{0, 0}, {2 * kTile, 2 * kTile}, {{0, 0}, {1, 1}, {2, 2}}},
        {{0, 0}, {0, 0}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        CIslandRecord island(1);
        island.AddCoastPositionsAlongSegment(c.m_From, c.m_To, 0);
        EXPECT_EQ(CoastTiles(island), c.m_Tiles) << c.m_From.m_x << "," << c.m_From.m_z;
    }
}

TEST(IslandSetupTest, TransformToWorldMovesEveryGeometryListOnce)
{
    CIslandRecord local(1);
    FillIslandGeometry(local);
    CIslandRecord island(1);
    FillIslandGeometry(island);
    for (CIslandRecord* record : {&local, &island}) {
        record->m_IslandBounds = RECT {100, 50, 164, 82};
        record->m_IslandDirection = 1;
    }
    island.TransformToWorld();

    // Polygons move point by point; a circle stays.
    ASSERT_EQ(island.BuildBlockerShapes.size(), 2u);
    for (size_t i = 0; i < local.BuildBlockerShapes[0].GetPoints().size(); ++i)
        EXPECT_EQ(island.BuildBlockerShapes[0].GetPoints()[i], local.LocalToWorld(local.BuildBlockerShapes[0].GetPoints()[i]));
    EXPECT_TRUE(island.BuildBlockerShapes[1].IsCircle());
    EXPECT_EQ(island.BuildBlockerShapes[1].GetCentre(), local.BuildBlockerShapes[1].GetCentre());
    EXPECT_EQ(island.DesertShapes[0].GetPoints()[1], local.LocalToWorld(local.DesertShapes[0].GetPoints()[1]));

    // Coast directions turn with the island and wrap into (-180, 180].
    const CCoastBuildingLine& coast = island.CoastBuildingLines[0];
    EXPECT_EQ(coast.m_Points[2], local.LocalToWorld(local.CoastBuildingLines[0].m_Points[2]));
    EXPECT_EQ(coast.m_Directions[0], kFixedDegrees180);
    EXPECT_EQ(coast.m_Directions[1], -kFixedDegrees90 + 1);

    EXPECT_EQ(island.Lakes[0].m_Points[2], local.LocalToWorld(local.Lakes[0].m_Points[2]));
    EXPECT_EQ(island.Lakes[0].m_WaterHeight, -1234);

    float surf[3] = {1.5f, -0.25f, 3.0f};
    local.LocalToWorldFloat(surf);
    EXPECT_FLOAT_EQ(island.SurfLines[0].m_SurfLinePoints[0].m_Position.m_Values[0], surf[0]);
    EXPECT_FLOAT_EQ(island.SurfLines[0].m_SurfLinePoints[0].m_Position.m_Values[1], -0.25f);
    EXPECT_FLOAT_EQ(island.SurfLines[0].m_SurfLinePoints[0].m_Position.m_Values[2], surf[2]);

    EXPECT_EQ(island.Rivers[0].m_PathBlockings[1], local.LocalToWorld(local.Rivers[0].m_PathBlockings[1]));
    EXPECT_EQ(island.Rivers[0].m_BuildBlocking.GetPoints()[0],
              local.LocalToWorld(local.Rivers[0].m_BuildBlocking.GetPoints()[0]));
    float river[3] = {14.0f, 0.5f, 11.0f};
    local.LocalToWorldFloat(river);
    EXPECT_FLOAT_EQ(island.Rivers[0].m_Points[1].m_Position.m_Values[2], river[2]);

    EXPECT_EQ(island.Fogbanks[0].m_Rect.left, local.LocalToWorldRect(local.Fogbanks[0].m_Rect).left);
    EXPECT_EQ(island.Fogbanks[0].m_Rect.bottom, local.LocalToWorldRect(local.Fogbanks[0].m_Rect).bottom);
    EXPECT_EQ(island.AIPoints[0].m_RasterPosition.x, local.LocalToWorldCorner(local.AIPoints[0].m_RasterPosition).x);
    EXPECT_EQ(island.AIPoints[0].m_RasterPosition.y, local.LocalToWorldCorner(local.AIPoints[0].m_RasterPosition).y);

    CFixedVector3 building = local.NativeSlots[0].m_BuildingPosition;
    int64 direction = local.NativeSlots[0].m_BuildingDirection;
    local.LocalToWorld3(building, direction);
    EXPECT_EQ(island.NativeSlots[0].m_BuildingPosition.m_x, building.m_x);
    EXPECT_EQ(island.NativeSlots[0].m_BuildingPosition.m_z, building.m_z);
    EXPECT_EQ(island.NativeSlots[0].m_BuildingDirection, direction);
    EXPECT_EQ(island.NativeSlots[0].m_StreetPoints[1], local.LocalToWorld(local.NativeSlots[0].m_StreetPoints[1]));

    const CConstructionBuildEntry& entry = island.ConstructionRecords[0].m_BuildList[0];
    EXPECT_EQ(entry.m_Positions[0], local.LocalToWorld(local.ConstructionRecords[0].m_BuildList[0].m_Positions[0]));
    CFixedVector3 part = local.ConstructionRecords[0].m_BuildList[0].m_MultiObject[0].m_Position;
    int64 partDirection = 9;
    local.LocalToWorld3(part, partDirection);
    EXPECT_EQ(entry.m_MultiObject[0].m_Position.m_x, part.m_x);
    EXPECT_EQ(entry.m_MultiObject[0].m_Direction, partDirection);
}

namespace {

// A world whose tiles are land (height 1) inside the given rectangle and
// sea (-1) everywhere else; island 1 covers the island rectangle.
struct SZoneWorld {
    SZoneWorld(const RECT& island, const RECT& land, const RECT& water = RECT {0, 0, 0, 0})
    {
        m_Manager.InitWorld(96, 96, 0, 0, 4);
        std::vector<float> heights(96 * 96, -1.0f);
        for (LONG z = 0; z < 96; ++z)
            for (LONG x = 0; x < 96; ++x) {
                const bool inLand = x >= land.left && x < land.right && z >= land.top && z < land.bottom;
                const bool inWater = x >= water.left && x < water.right && z >= water.top && z < water.bottom;
                heights[static_cast<size_t>(z * 96 + x)] = inLand && !inWater ? 1.0f : -1.0f;
            }
        m_Manager.SetTerrainHeights(RECT {0, 0, 96, 96}, heights.data());
        m_Island = m_Manager.GetIsland(1, true);
        m_Island->SetRect(island.left, island.top, island.right - island.left, island.bottom - island.top);
        m_Island->UsedChunks.Fill(true);
        m_Island->BuildDiscoveryZone();
    }
    // Whether the world tile is in the zone.
    bool InZone(int32 x, int32 z) const
    {
        return m_Island->m_DiscoveryZone.GetBit(x - (m_Island->GetRect().left - 16), z - (m_Island->GetRect().top - 16));
    }

    CRecordingManager m_Manager;
    CIslandRecord* m_Island = nullptr;
};

} // namespace

TEST(IslandSetupTest, TheDiscoveryZoneHoldsTheLandItsLakesAndTheNearSea)
{
    // Land 24..40 on an island rectangle 20..44, a lake 30..33 inside it.
    SZoneWorld world(RECT {20, 20, 44, 44}, RECT {24, 24, 40, 40}, RECT {30, 30, 33, 33});
    EXPECT_EQ(world.m_Island->m_DiscoveryZone.GetXSize(), 24 + 32);
    EXPECT_EQ(world.m_Island->m_DiscoveryZone.GetYSize(), 24 + 32);
    EXPECT_TRUE(world.InZone(24, 24));
    EXPECT_TRUE(world.InZone(39, 39));
    // Enclosed water belongs to the island.
    EXPECT_TRUE(world.InZone(31, 31));
    // Sea next to the land within reach of the spread: a step costs 3 or 4
    // of the reach of 47, so 11 tiles out are always in, 16 never.
    EXPECT_TRUE(world.InZone(23, 32));
    EXPECT_TRUE(world.InZone(24 - 11, 32));
    EXPECT_FALSE(world.InZone(24 - 16, 32));
    EXPECT_TRUE(world.InZone(39 + 11, 39 + 11));
    EXPECT_FALSE(world.InZone(39 + 16, 32));
    // The outer margin ring is never reached from the land here.
    EXPECT_FALSE(world.InZone(4, 4));
}

TEST(IslandSetupTest, AnIslandOfLandToItsBorderHasNoSeaSeeds)
{
    SZoneWorld world(RECT {32, 32, 48, 48}, RECT {0, 0, 96, 96});
    for (int32 z = 32; z < 48; ++z)
        for (int32 x = 32; x < 48; ++x)
            ASSERT_TRUE(world.InZone(x, z)) << x << "," << z;
    // The spread runs into the margin from the rectangle (see above).
    EXPECT_TRUE(world.InZone(32 - 11, 40));
    EXPECT_FALSE(world.InZone(32 - 16, 40));
    EXPECT_TRUE(world.InZone(47 + 11, 47 + 11));
    EXPECT_FALSE(world.InZone(47 + 16, 40));
}

namespace {

// A river through the ground points (x, z in tiles), all of one width.
CRiver River(const std::vector<std::pair<float, float>>& points, float width)
{
    CRiver river;
    for (const auto& [x, z] : points) {
        CRiverPoint point;
        FillIslandFloat3(point.m_Position, x, 0.0f, z);
        point.m_Width = width;
        river.m_Points.push_back(point);
    }
    // Whatever was there before goes.
    river.m_PathBlockings = {{1, 1}};
    return river;
}

} // namespace

TEST(IslandSetupTest, AStraightRiverBlocksItsBedAndTheSamplesNearItsBanks)
{
    CIslandRecord island(0);
    island.SetRect(0, 0, 16, 16);
    CRiver river = River({{2.0f, 5.0f}, {6.0f, 5.0f}}, 2.0f);
    island.ComputeRiverGeometry(river, island.GetRect());

    // Left bank forward, right bank back.
    const std::vector<CFixedVector2> outline = {{2 * kTile, 4 * kTile}, {6 * kTile, 4 * kTile},
                                                {6 * kTile, 6 * kTile}, {2 * kTile, 6 * kTile}};
    EXPECT_EQ(river.m_BuildBlocking.GetPoints(), outline);
    // Samples at quarter tiles inside the bed; those 0.25 tiles outside are
    // beyond the 0.225 margin.
    std::vector<CFixedVector2> expected;
    for (int64 x = 9; x <= 23; x += 2)
        for (int64 z = 17; z <= 23; z += 2)
            expected.emplace_back(x * 1024, z * 1024);
    EXPECT_EQ(river.m_PathBlockings, expected);

    // A single point has no outline and no bed.
    CRiver spring = River({{2.0f, 5.0f}}, 2.0f);
    island.ComputeRiverGeometry(spring, island.GetRect());
    EXPECT_TRUE(spring.m_PathBlockings.empty());
    EXPECT_TRUE(spring.m_BuildBlocking.GetPoints().empty());
}

TEST(IslandSetupTest, ABendAddsTheSamplesWithinTheMarginOfItsBanks)
{
    CIslandRecord island(0);
    island.SetRect(0, 0, 16, 16);
    CRiver river = River({{2.0f, 2.0f}, {6.0f, 2.0f}, {6.0f, 6.0f}}, 1.0f);
    island.ComputeRiverGeometry(river, island.GetRect());
    EXPECT_EQ(river.m_BuildBlocking.GetPoints().size(), 6u);
    ASSERT_FALSE(river.m_PathBlockings.empty());
    // Sorted by x, then z, without repeats.
    for (size_t i = 1; i < river.m_PathBlockings.size(); ++i) {
        const CFixedVector2& a = river.m_PathBlockings[i - 1];
        const CFixedVector2& b = river.m_PathBlockings[i];
        EXPECT_TRUE(a.m_x < b.m_x || (a.m_x == b.m_x && a.m_z < b.m_z)) << i;
    }
    // The corner tile's bed is blocked, the far inside of the bend is not.
    const auto has = [&](int64 x, int64 z) {
        for (const CFixedVector2& p : river.m_PathBlockings)
            if (p.m_x == x && p.m_z == z)
                return true;
        return false;
    };
    EXPECT_TRUE(has(5 * kTile + 3072, 2 * kTile + 1024));
    EXPECT_FALSE(has(3 * kTile + 1024, 5 * kTile + 1024));
}

namespace {

constexpr int32 kRock = 100001;
constexpr int32 kSlotAsset = 990001;
constexpr int32 kGateAsset = 990002;
constexpr int32 kPostAsset = 990003;

// The bundled definitions plus a native slot (the rock as its building, a
// gate) and a plain post; the next test starts from the bundled ones again.
class NativeSlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        const std::string assets =
            "<Groups><Group><Name>Test</Name><Assets>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>slot</Name><GUID>" +
            std::to_string(kSlotAsset) + "</GUID></Standard><NativeSlot><Building>" + std::to_string(kRock) +
            "</Building><Gate>" + std::to_string(kGateAsset) +
            "</Gate><Street>10</Street></NativeSlot></Values></Asset>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>gate</Name><GUID>" +
            std::to_string(kGateAsset) +
            "</GUID></Standard></Values></Asset>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>post</Name><GUID>" +
            std::to_string(kPostAsset) + "</GUID></Standard></Values></Asset></Assets></Group></Groups>";
        ASSERT_TRUE(LoadBundledAndTestAssets(assets));
        m_Manager.InitWorld(64, 64, 0, 0, 4);
        m_Island = m_Manager.GetIsland(1, true);
        m_Island->SetRect(8, 8, 32, 32);
        m_Island->UsedChunks.Fill(true);
    }
    void TearDown() override
    {
        m_Manager.ReleaseAllObjects();
        CAssetDefinitions::GetInstance()->Load();
        std::filesystem::current_path(m_OldFolder);
    }
    CNativeSlot& AddSlot()
    {
        CNativeSlot slot;
        slot.m_BuildingSet = true;
        slot.m_BuildingPosition = CFixedVector3(20 * kTile + 2048, 0, 20 * kTile + 2048);
        slot.m_BuildingDirection = 0;
        slot.m_GateSet = true;
        slot.m_GatePosition = CFixedVector3(24 * kTile, 0, 20 * kTile);
        slot.m_StreetPoints = {{kTile, kTile}, {2 * kTile, kTile}, {2 * kTile, 3 * kTile}, {3 * kTile, 3 * kTile},
                               {5 * kTile, 5 * kTile}};
        m_Island->NativeSlots.push_back(slot);
        return m_Island->NativeSlots.back();
    }

    std::filesystem::path m_OldFolder;
    CRecordingManager m_Manager;
    CIslandRecord* m_Island = nullptr;
};

} // namespace

TEST_F(NativeSlotTest, TheSlotBuildsItsBuildingAndGateForTheNativesAndClearsTheFootprint)
{
    AddSlot();
    m_Island->NativeSlotConfigs[0] = kSlotAsset;
    // Slots without definition or out of range are skipped.
    m_Island->NativeSlotConfigs[1] = kPostAsset;
    m_Island->NativeSlotConfigs[7] = kSlotAsset;
    const CFixedVector3 inside(20 * kTile + 2500, 0, 20 * kTile + 1800);
    const CFixedVector3 outside(22 * kTile, 0, 20 * kTile);
    CBaseObject* covered = m_Manager.CreateObject(3, kPostAsset, 0, &inside, 0, 0);
    CBaseObject* beside = m_Manager.CreateObject(3, kPostAsset, 0, &outside, 0, 0);
    ASSERT_NE(covered, nullptr);
    ASSERT_NE(beside, nullptr);
    const int32 coveredHID = covered->m_ID;
    const int32 besideHID = beside->m_ID;

    m_Island->CreateNativeSlotObjects();
    const CNativeSlot& slot = m_Island->NativeSlots[0];
    CBaseObject* building = m_Manager.FindObject(slot.m_BuildingID);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->m_GUID, kRock);
    EXPECT_EQ(building->m_PlayerID, 15);
    CBaseObject* gate = m_Manager.FindObject(slot.m_GateID);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->m_GUID, kGateAsset);
    // No territory at the gate: the natives own it.
    EXPECT_EQ(gate->m_PlayerID, 15);
    EXPECT_EQ(m_Manager.FindObject(coveredHID), nullptr);
    EXPECT_NE(m_Manager.FindObject(besideHID), nullptr);
    // Five street points lay two streets and keep four.
    EXPECT_EQ(slot.m_StreetPoints.size(), 4u);
}

TEST_F(NativeSlotTest, AGateOnClaimedGroundBelongsToTheClaimant)
{
    CNativeSlot& slot = AddSlot();
    slot.m_BuildingSet = false;
    m_Island->NativeSlotConfigs[0] = kSlotAsset;
    // A live claim: its object exists.
    const CFixedVector3 at(30 * kTile, 0, 30 * kTile);
    CBaseObject* claimant = m_Manager.CreateObject(4, kPostAsset, 0, &at, 0, 0);
    ASSERT_NE(claimant, nullptr);
    CTerritoryRecord claim;
    claim.m_PlayerID = 4;
    claim.m_ObjectID = claimant->m_ID;
    claim.m_Position = slot.m_GatePosition;
    claim.m_Radius = 4 * kTile;
    m_Manager.GetOwnerData()[1].push_back(claim);
    m_Island->CreateNativeSlotObjects();
    EXPECT_EQ(m_Island->NativeSlots[0].m_BuildingID, 0);
    CBaseObject* gate = m_Manager.FindObject(m_Island->NativeSlots[0].m_GateID);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->m_PlayerID, 4);
}

TEST_F(NativeSlotTest, TheSlotsGateIsTheGateOfItsBuildingAndTheLastMatchingSlotWins)
{
    AddSlot();
    m_Island->NativeSlotConfigs[0] = kSlotAsset;
    m_Island->CreateNativeSlotObjects();
    const CNativeSlot& slot = m_Island->NativeSlots[0];
    ASSERT_NE(slot.m_BuildingID, 0);
    ASSERT_NE(slot.m_GateID, 0);
    EXPECT_EQ(FindIslandGateOf(*m_Island, slot.m_BuildingID), slot.m_GateID);
    EXPECT_EQ(FindIslandGateOf(*m_Island, slot.m_GateID), 0) << "the gate has no gate";
    EXPECT_EQ(FindIslandGateOf(*m_Island, 0), 0) << "a slot without building names no owner";
    EXPECT_EQ(FindIslandGateOf(*m_Island, -1), 0);
    // A second slot of the same building: its gate wins; one without a gate does not.
    const int32 building = slot.m_BuildingID;
    CNativeSlot later;
    later.m_BuildingID = building;
    later.m_GateID = slot.m_GateID + 1000;
    CNativeSlot gateless;
    gateless.m_BuildingID = building;
    m_Island->NativeSlots.push_back(later);
    m_Island->NativeSlots.push_back(gateless);
    EXPECT_EQ(FindIslandGateOf(*m_Island, building), later.m_GateID);
}
