// Wall planning on a small world: clicks and drags, gates over streets,
// river crossings, the validation of the closed bits and the harbour access.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/WallNetwork.h"

#include "GameFolderTest.h"
#include "PlacementTestVariation.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
constexpr int32 kWorld = 80;
constexpr int32 kIsland = 1;
// A harbour building of the test: the warehouse's template, building type "Kontor".
constexpr int32 kHarbourGUID = 109400;

CFixedVector3 TileCentre(int32 x, int32 z) { return CFixedVector3(x * kTile + kTile / 2, 0, z * kTile + kTile / 2); }

// The manager answers the player's objects on the island as the game does.
class CHarbourManager : public CRecordingManager {
public:
    const std::vector<int32>& GetPlayerObjectsOnIsland(int32, int32) override { return m_Objects; }
    std::vector<int32> m_Objects;
};

// A harbour building with the test asset and its variation record.
class CHarbourBuilding : public CBaseObject {
public:
    CHarbourBuilding(int32 hid, const CFixedVector3& position, int64 direction)
    {
        m_ID = hid;
        m_GUID = kHarbourGUID;
        m_Position = position;
        m_Direction = direction;
        m_StaticData = GetAssetByGUID(kHarbourGUID);
        m_VariationRecord = GetGUIDVariation(kHarbourGUID, 0);
    }
};

std::vector<POINT> Points(const std::vector<POINT>& list) { return list; }

bool Contains(const std::vector<POINT>& list, int32 x, int32 y)
{
    return std::any_of(list.begin(), list.end(), [&](const POINT& p) { return p.x == x && p.y == y; });
}

// The world flag under which placements ask no territory.
constexpr int32 kTerritoryOff = 4;

// An 80 x 80 sea with one island of height 1 over the tiles 8 to 53.
class WallPlanningTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(LoadBundledAndTestAssets(
            "<Groups><Group><Name>Test</Name><Assets><Asset><Template>Warehouse</Template><Values><Standard>"
            "<Name>harbour</Name><GUID>109400</GUID></Standard><Object><Variations><Item><Filename>"
            "data/test/harbour.cfg</Filename></Item></Variations></Object><Building><BuildingType>Kontor"
            "</BuildingType></Building></Values></Asset>"
            // An object of the special set on the stone tower's model, which has stone bases.
            "<Asset><Template>Building</Template><Values><Standard><Name>special</Name><GUID>39017</GUID>"
            "</Standard><Object><Variations><Item><Filename>data/graphics/buildings/stonetower_01.cfg</Filename>"
            "</Item></Variations><BuildWithStoneBase>1</BuildWithStoneBase></Object></Values></Asset>"
            "</Assets></Group></Groups>"));
        m_Manager.SetWorldSize(kWorld, kWorld);
        CIslandRecord* island = m_Manager.GetIsland(kIsland, true);
        island->SetRect(8, 8, 46, 46);
        island->GetUsedChunks().Fill(true);
        const std::vector<float> heights(46 * 46, 1.0f);
        m_Manager.SetTerrainHeights(RECT {8, 8, 54, 54}, heights.data());
        // No player owns land here: the wall segment's territory rule is the
        // placement tests' concern, not the plans'.
        m_Manager.SetWorldFlags(kTerritoryOff, true);
    }
    void TearDown() override
    {
        CGUIDManager::GetInstance().Clear();
        CAssetDefinitions::GetInstance()->Load();
        CGameFolderTest::TearDown();
    }
    CWallNetwork& Walls() { return *m_Manager.GetWallNetwork(); }
    // Click (7) at the start and drag (event 6 line, 5 staircase) to the end.
    void Drag(int32 kind, POINT from, POINT to, bool staircase)
    {
        Walls().SetPlanPlayerAndKind(0, kind);
        Walls().HandleButtonInput(TileCentre(from.x, from.y), 7);
        Walls().HandleDragInput(TileCentre(to.x, to.y), staircase ? 5 : 6);
    }
    bool Closed(int32 x, int32 y) { return (Walls().GetLayerTileInfo(x, y).m_Flags & 2) != 0; }

    CHarbourManager m_Manager;
};

} // namespace

TEST_F(WallPlanningTest, AClickPlansABlockOfTheKindsSize)
{
    // {kind, tiles, closed}: without keep-ships only kind 2 (no harbour to cut off) keeps its closed bits.
    const int32 cases[][3] = {{1, 4, 0}, {2, 4, 1}, {3, 1, 0}};
    for (const auto& row : cases) {
        Walls().SetPlanPlayerAndKind(0, row[0]);
        // The tile under the position less half a tile: (12.5, 14.9) tiles is tile (12, 14).
        Walls().HandleButtonInput(CFixedVector3(12 * kTile + kTile / 2, 0, 14 * kTile + 3686), 7);
        EXPECT_TRUE(Walls().IsDragging());
        const std::vector<POINT> planned = Walls().GetPlannedTilePoints();
        ASSERT_EQ(static_cast<int32>(planned.size()), row[1]) << row[0];
        EXPECT_EQ(planned[0].x, 12);
        EXPECT_EQ(planned[0].y, 14);
        EXPECT_EQ(Closed(12, 14), row[2] != 0) << row[0];
        EXPECT_EQ(Walls().GetLayerTileInfo(12, 14).m_Kind, row[0]);
        EXPECT_EQ(Walls().CountTilesToBuild(), row[1]);
        EXPECT_EQ(Walls().GetPlannedIsland(), kIsland);
        Walls().EndDrag();
        EXPECT_FALSE(Walls().IsDragging());
        EXPECT_TRUE(Walls().GetPlannedTilePoints().empty());
        EXPECT_EQ(Walls().GetLayerTileInfo(12, 14).m_Kind, 0);
    }
}

TEST_F(WallPlanningTest, LineAndStaircaseDrags)
{
    Drag(3, {10, 12}, {14, 14}, false);
    // The line (s + k d / t) made 4-connected: each diagonal step goes along x first.
    const std::vector<POINT> line {{10, 12}, {11, 12}, {12, 12}, {12, 13}, {13, 13}, {14, 13}, {14, 14}};
    auto same = [](const std::vector<POINT>& a, const std::vector<POINT>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const POINT& p, const POINT& q) {
                   return p.x == q.x && p.y == q.y;
               });
    };
    EXPECT_TRUE(same(Walls().GetPlannedTilePoints(), line));
    // The staircase goes along y while the columns may differ and prefer-x is off.
    Walls().HandleDragInput(TileCentre(14, 14), 5);
    EXPECT_TRUE(same(Walls().GetPlannedTilePoints(),
                     Points({{10, 12}, {10, 13}, {10, 14}, {11, 14}, {12, 14}, {13, 14}, {14, 14}})));
    // Prefer-x alone plans again at the same points: along x first.
    Walls().SetPreferX(true);
    Walls().HandleDragInput(TileCentre(14, 14), 5);
    EXPECT_TRUE(same(Walls().GetPlannedTilePoints(),
                     Points({{10, 12}, {11, 12}, {12, 12}, {13, 12}, {14, 12}, {14, 13}, {14, 14}})));
    // Kind 2 keeps the diagonal line.
    Drag(2, {10, 20}, {12, 22}, false);
    EXPECT_EQ(Walls().GetPlanTiles().size(), 12u);
    Walls().EndDrag();
}

TEST_F(WallPlanningTest, AGateStandsWhereTheWallCrossesAStreet)
{
    // Without a street: a wall of seven path tiles, no gate.
    Drag(1, {10, 12}, {16, 12}, false);
    EXPECT_TRUE(Walls().GetPreviewList().empty());
    EXPECT_EQ(Walls().GetPlanTiles().size(), 28u);
    Walls().EndDrag();
    // A street along column 11 has a node one tile above and below the first run's middle.
    std::vector<CStreetPoint> street;
    for (int32 z = 9; z <= 16; ++z) {
        CStreetPoint point;
        point.m_Position = CFixedVector2(TileCentre(11, z).m_x, TileCentre(11, z).m_z);
        point.m_Valid = true;
        street.push_back(point);
    }
    m_Manager.GetStreetBuilder()->SetTempStreet(street, true, true, 0, 0, false, 0);
    Drag(1, {10, 12}, {16, 12}, false);
    const std::vector<CStreetBridgeRecord>& previews = Walls().GetPreviewList();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].m_GUID, CWallNetwork::kGateGUIDKind1);
    EXPECT_EQ(previews[0].m_x, TileCentre(11, 12).m_x);
    EXPECT_EQ(previews[0].m_z, TileCentre(11, 12).m_z);
    EXPECT_EQ(previews[0].m_Direction, 0);
    // The tiles under the gate keep their wall.
    EXPECT_EQ(Walls().GetPlanTiles().size(), 28u);
    Walls().EndDrag();
    // Along y the gate turns by 90 degrees: a street along row 20 crossed by a wall along column 14.
    street.clear();
    for (int32 x = 10; x <= 18; ++x) {
        CStreetPoint point;
        point.m_Position = CFixedVector2(TileCentre(x, 20).m_x, TileCentre(x, 20).m_z);
        point.m_Valid = true;
        street.push_back(point);
    }
    m_Manager.GetStreetBuilder()->SetTempStreet(street, true, true, 0, 0, false, 0);
    Drag(1, {14, 19}, {14, 23}, false);
    ASSERT_EQ(Walls().GetPreviewList().size(), 1u);
    EXPECT_EQ(Walls().GetPreviewList()[0].m_Direction, 90 * 4096);
    EXPECT_EQ(Walls().GetPreviewList()[0].m_z, TileCentre(14, 20).m_z);
    Walls().EndDrag();
}

TEST_F(WallPlanningTest, AKind1WallBridgesARiverWithOneObject)
{
    // A river crossing the wall's line at column 12.
    for (int32 z = 9; z <= 16; ++z)
        m_Manager.GetGRIDManager()->m_RiverBlockerLayer.SetBit(12, z, true);
    Drag(1, {10, 12}, {16, 12}, false);
    const std::vector<CStreetBridgeRecord>& previews = Walls().GetPreviewList();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].m_GUID, CWallNetwork::kRiverObjectGUID);
    // The first run of four (tiles 10 to 13) has river on both sides of its middle tile 12.
    EXPECT_EQ(previews[0].m_x, 12 * kTile);
    // Its tiles get no wall: three path tiles of 2 x 2 remain.
    EXPECT_EQ(Walls().GetPlanTiles().size(), 12u);
    EXPECT_FALSE(Contains(Walls().GetPlannedTilePoints(), 10, 12));
    EXPECT_TRUE(Contains(Walls().GetPlannedTilePoints(), 14, 12));
    Walls().EndDrag();
    // Kind 3 builds no river objects.
    Drag(3, {10, 12}, {16, 12}, false);
    EXPECT_TRUE(Walls().GetPreviewList().empty());
    Walls().EndDrag();
}

TEST_F(WallPlanningTest, TheValidationKeepsClosedOnlyWhatStandsInBlocks)
{
    // {kind, tiles, keep-ships, closed tile, closed}
    struct SCase {
        int32 m_Kind;
        std::vector<POINT> m_Tiles;
        bool m_KeepShips;
        bool m_Closed;
    };
    const SCase cases[] = {
        {1, {{12, 12}}, true, false},                             // a lone kind-1 tile opens
        {1, {{12, 12}, {13, 12}, {12, 13}, {13, 13}}, true, true}, // a 2 x 2 block stays closed
        {1, {{12, 12}, {13, 12}, {12, 13}, {13, 13}}, false, false},
        {3, {{12, 12}}, true, true},                              // a lone kind-3 tile is exempt
        {3, {{12, 12}}, false, false},
        {2, {{12, 12}, {13, 12}}, true, false},                   // a row of two is no block
        {1, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}, true, false},       // the open sea takes no wall
    };
    for (const SCase& c : cases) {
        Walls().SetPlannedTiles(c.m_Tiles, c.m_Kind, false, 0, c.m_KeepShips);
        EXPECT_TRUE(Walls().IsPlanValid());
        EXPECT_EQ(Closed(c.m_Tiles[0].x, c.m_Tiles[0].y), c.m_Closed) << c.m_Kind << " " << c.m_Tiles.size();
        EXPECT_EQ(Walls().IsPlanAccepted(), c.m_Kind == 2 || c.m_KeepShips);
        Walls().ClearPlannedTiles();
    }
}

TEST_F(WallPlanningTest, AKind2PlanThatCutsAHarbourOffOpensItsTiles)
{
    // The harbour building on the island's east coast, its front to the east
    // (direction 90 degrees), its harbour dummy on the sea at tile (56, 30).
    CVariationFileBuilder().Dummy("harbour01", 0, -3 * kTile, 0).LoadInto(GetGUIDVariation(kHarbourGUID, 0), "harbour");
    CHarbourBuilding building(900, TileCentre(53, 30), 90 * 4096);
    m_Manager.GetRegistry(CGOPManager::REGISTRY_HANDLE)->AddObject(&building);
    m_Manager.m_Objects = {building.m_ID};
    CFixedVector3 dock;
    int64 direction = 0;
    ASSERT_TRUE(building.GetDummyWorldPosition("harbour01", dock, direction));
    ASSERT_EQ(dock.m_x >> 12, 56);
    ASSERT_EQ(dock.m_z >> 12, 30);

    // A ring two tiles thick around the bay (54..57) x (28..32), closed by the
    // coast: the tiles hold open kind-2 codes already, so the wall search takes them.
    std::vector<POINT> ring;
    for (int32 z = 26; z <= 34; ++z)
        for (int32 x = 54; x <= 59; ++x)
            if (x > 57 || z < 28 || z > 32)
                ring.push_back(POINT {x, z});
    for (const POINT& tile : ring)
        Walls().SetTileCode(tile.x, tile.y, CWallNetwork::MakeCode(2, 0, 0, 0));
    EXPECT_TRUE(Walls().CheckHarbourAccess(ring, 0, kIsland));
    EXPECT_TRUE(Walls().GetHarbourResults().empty());

    Walls().SetPlannedTiles(ring, 2, false, 0, false);
    EXPECT_FALSE(Walls().IsPlanAccepted());
    EXPECT_EQ(Walls().GetHarbourResults(), std::vector<int32> {building.m_ID});
    EXPECT_FALSE(Closed(58, 30));
    EXPECT_EQ(m_Manager.GetGRIDClipper()->GetPlacementState(), 10);
    // The preview marks the buildings cut off.
    Walls().MarkBlockedHarbours();
    const std::vector<int32>& marked = m_Manager.GetGRIDClipper()->GetMarkedObjects();
    EXPECT_NE(std::find(marked.begin(), marked.end(), building.m_ID), marked.end());
    // The same ring with a gap in its east side leaves the harbour its way out.
    Walls().ClearPlannedTiles();
    std::vector<POINT> open;
    for (const POINT& tile : ring)
        if (tile.y < 29 || tile.y > 31 || tile.x < 58)
            open.push_back(tile);
    Walls().SetPlannedTiles(open, 2, false, 0, false);
    EXPECT_TRUE(Walls().IsPlanAccepted());
    EXPECT_TRUE(Walls().GetHarbourResults().empty());
    EXPECT_TRUE(Closed(58, 27));
    Walls().ClearPlannedTiles();
    // The placement check's own call fails on an island without harbour building.
    m_Manager.m_Objects.clear();
    EXPECT_TRUE(Walls().CheckHarbourAccess(ring, 0, kIsland));
    EXPECT_FALSE(Walls().CheckHarbourAccess(ring, 0, kIsland, true));
    m_Manager.GetRegistry(CGOPManager::REGISTRY_HANDLE)->RemoveObject(building.m_ID);
}

TEST_F(WallPlanningTest, ButtonEventsNineAndElevenPlanTwiceAndEndWithTheStaircaseOff)
{
    Walls().SetPlanPlayerAndKind(0, 3);
    Walls().HandleButtonInput(TileCentre(10, 12), 8);
    EXPECT_TRUE(Walls().IsDragging());
    // Event 9 ends the drag at the end point: a line, the staircase off.
    Walls().HandleButtonInput(TileCentre(12, 14), 9);
    EXPECT_FALSE(Walls().IsDragging());
    EXPECT_EQ(Walls().GetPlannedTilePoints().size(), 5u);
    EXPECT_TRUE(Contains(Walls().GetPlannedTilePoints(), 11, 12));
    // Event 11 moves both points and leaves the dragging flag alone.
    Walls().HandleButtonInput(TileCentre(10, 12), 7);
    Walls().HandleButtonInput(TileCentre(20, 20), 11);
    EXPECT_TRUE(Walls().IsDragging());
    EXPECT_EQ(Walls().GetPlannedTilePoints().size(), 1u);
    EXPECT_TRUE(Contains(Walls().GetPlannedTilePoints(), 20, 20));
    // Other events change nothing.
    Walls().HandleButtonInput(TileCentre(30, 30), 13);
    EXPECT_TRUE(Contains(Walls().GetPlannedTilePoints(), 20, 20));
    EXPECT_FALSE(Walls().HandleDragInput(TileCentre(30, 30), 2));
    Walls().EndPlacement();
    EXPECT_TRUE(Walls().GetPlannedTilePoints().empty());
}

TEST_F(WallPlanningTest, ThePlacementCheckRefusesStoneBaseCellsOnAnIslandWithoutHarbour)
{
    auto place = [&](int32 guid) {
        CObjectPlacement request(0, TileCentre(30, 30), 0, guid, 0, false, false);
        return m_Manager.CanPlaceObject(request);
    };
    // The stone tower itself is no special object: its cells need no harbour.
    EXPECT_TRUE(place(101006));
    EXPECT_FALSE(place(39017));
    // With a harbour building of the player whose water stays reachable the cells are accepted.
    CVariationFileBuilder().Dummy("harbour01", 0, -3 * kTile, 0).LoadInto(GetGUIDVariation(kHarbourGUID, 0), "harbour");
    CHarbourBuilding building(900, TileCentre(53, 30), 90 * 4096);
    m_Manager.GetRegistry(CGOPManager::REGISTRY_HANDLE)->AddObject(&building);
    m_Manager.m_Objects = {building.m_ID};
    EXPECT_TRUE(place(39017));
    m_Manager.GetRegistry(CGOPManager::REGISTRY_HANDLE)->RemoveObject(building.m_ID);
}
