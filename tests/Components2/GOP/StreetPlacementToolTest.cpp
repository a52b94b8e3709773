// The street placement tool of the planner on a small world: the start and
// its neighbour rule, the drag back over the start, the searched and the
// straight street, crossings picked up along a line, the cut and the skip at
// an unplaceable tile, the blink from the clock, the commit and its restart,
// and the marker pool.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "al/ALObjectPoolManager.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"

#include "GameFolderTest.h"
#include "StreetTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

using namespace streettest;

namespace {

// The object manager's hooks the tool reaches: the cost check answers what
// the test sets, the commit is recorded and then laid as the plain manager does.
class CToolManager : public CGOPManager {
public:
    explicit CToolManager(CALImplementation* layer) : CGOPManager(layer) {}
    int32 CheckBuildCosts(int32, const CFixedVector3&, int32, int32*) override { return m_CostResult; }
    void BuildTempStreet(const std::vector<CStreetPoint>& points, int32 player, int32 guid) override
    {
        m_Commits.push_back({points, player, guid});
        CGOPManager::BuildTempStreet(points, player, guid);
    }
    struct SCommit {
        std::vector<CStreetPoint> m_Points;
        int32 m_Player;
        int32 m_GUID;
    };
    int32 m_CostResult = 0;
    std::vector<SCommit> m_Commits;
};

class StreetPlacementToolTest : public ::testing::Test, private SNoAssetDefinitions {
protected:
    void SetUp() override { m_Planner.SetPlayerAndStreet(0, 10); }

    std::vector<CFixedVector2> Positions(const std::vector<CStreetPoint>& points) const
    {
        std::vector<CFixedVector2> out;
        for (const CStreetPoint& point : points)
            out.push_back(point.m_Position);
        return out;
    }
    std::vector<bool> Validity() const
    {
        std::vector<bool> out;
        for (const CStreetPoint& point : m_Planner.m_Points)
            out.push_back(point.m_Valid);
        return out;
    }
    int32 LaidNodes()
    {
        std::vector<int32> ids;
        m_Streets.CollectAllNodeIDs(ids);
        return static_cast<int32>(ids.size());
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    CStreetWorldOf<CToolManager> m_World;
    CStreetBuilder& m_Streets = *m_World.m_Manager.GetStreetBuilder();
    CStreetPlanner& m_Planner = *m_Streets.GetPlanner();
};

} // namespace

TEST_F(StreetPlacementToolTest, AStartOnAnUnplaceableTileTakesTheFirstPlaceableNeighbour)
{
    // A street tile takes no new street; its four neighbours do.
    m_Streets.SetTempStreet({NewPoint(Centre(20, 20))}, true, true, 0, 0, false, 0);
    ASSERT_FALSE(m_Planner.CanPlaceStreetAt(Centre(20, 20), 0));
    for (const CFixedVector2& neighbour : {Centre(20, 21), Centre(20, 19), Centre(21, 20), Centre(19, 20)})
        ASSERT_TRUE(m_Planner.CanPlaceStreetAt(neighbour, 0));
    // The cursor anywhere on the tile; cell (+1, 0) of the frame lies one tile along +z.
    m_Planner.HandleEvent(CFixedVector2(20 * kTile + 300, 20 * kTile + 3000), 7);
    EXPECT_EQ(m_Planner.m_State, 7);
    EXPECT_EQ(m_Planner.m_FixedCount, 1);
    EXPECT_EQ(Positions(m_Planner.m_Points), std::vector<CFixedVector2> {Centre(20, 21)});
    EXPECT_TRUE(m_Planner.m_Points[0].m_New);
    EXPECT_EQ(m_Planner.m_Frame.m_Origin, Centre(20, 21));

    // With (+1, 0) taken too, (-1, 0) comes next.
    m_Streets.SetTempStreet({NewPoint(Centre(20, 21))}, true, true, 0, 0, false, 0);
    m_Planner.HandleEvent(Centre(20, 20), 7);
    EXPECT_EQ(Positions(m_Planner.m_Points), std::vector<CFixedVector2> {Centre(20, 19)});

    // In the sea nothing is placeable: the start fails and the tool is idle again.
    EXPECT_FALSE(m_Planner.HandleInput(Centre(2, 2), 3));
    m_Planner.HandleEvent(Centre(2, 2), 7);
    EXPECT_EQ(m_Planner.m_State, CStreetPlanner::kStateIdle);
    EXPECT_EQ(m_Planner.m_FixedCount, -1);
}

TEST_F(StreetPlacementToolTest, DraggingBackOverTheStartKeepsItAndPushesTheEndOutOneTile)
{
    m_Planner.HandleEvent(Centre(20, 20), 8);
    ASSERT_EQ(m_Planner.m_FixedCount, 1);
    EXPECT_TRUE(m_Planner.HandleInput(Centre(25, 20), 6));
    EXPECT_EQ(Positions(m_Planner.m_Points), (std::vector<CFixedVector2> {Centre(20, 20), Centre(25, 20)}));
    // Back onto the start: the end lies one step away along +x.
    m_Planner.HandleInput(Centre(20, 20), 6);
    EXPECT_EQ(Positions(m_Planner.m_Points), (std::vector<CFixedVector2> {Centre(20, 20), Centre(21, 20)}));
    EXPECT_TRUE(m_Planner.m_Points[1].m_New);
    // A point less than a step away along -z is pushed out along -z (to the
    // precision of the fixed-point length).
    m_Planner.AppendPoint(NewPoint(CFixedVector2(Centre(21, 20).m_x, Centre(21, 20).m_z - 1000)));
    EXPECT_EQ(m_Planner.m_Points.back().m_Position.m_x, Centre(21, 20).m_x);
    EXPECT_NEAR(static_cast<double>(Centre(21, 20).m_z - m_Planner.m_Points.back().m_Position.m_z), 4096.0, 41.0);
}

TEST_F(StreetPlacementToolTest, TheSearchedStreetWalksTheCellsAndTheAreaStreetItsRectangle)
{
    m_Planner.HandleEvent(Centre(20, 20), 7);
    EXPECT_TRUE(m_Planner.HandleInput(CFixedVector2(24 * kTile + 1000, 20 * kTile + 3000), 5));
    EXPECT_EQ(Positions(m_Planner.m_Points), (std::vector<CFixedVector2> {Centre(20, 20), Centre(21, 20),
                                                                            Centre(22, 20), Centre(23, 20),
                                                                            Centre(24, 20)}));
    // The preview shows it as the planned street.
    EXPECT_EQ(m_Streets.GetTempNodeIDs(0).size(), 5u);

    // An area street: the rectangle row by row (j along x outer, i along z inner).
    m_Planner.SetPlayerAndStreet(0, 20);
    m_Planner.HandleEvent(Centre(20, 20), 7);
    m_Planner.HandleInput(Centre(21, 22), 5);
    EXPECT_EQ(Positions(m_Planner.m_Points),
              (std::vector<CFixedVector2> {Centre(20, 20), Centre(20, 21), Centre(20, 22), Centre(21, 20),
                                           Centre(21, 21), Centre(21, 22)}));
}

TEST_F(StreetPlacementToolTest, ALongLinePicksUpTheCrossingsAtItsProbesOnly)
{
    // Nodes 1 and 5 tiles along the line and one 3 tiles off it.
    m_Streets.SetTempStreet({NewPoint(Centre(21, 20))}, true, true, 0, 0, false, 0);
    m_Streets.SetTempStreet({NewPoint(Centre(25, 20))}, true, true, 0, 0, false, 0);
    m_Streets.SetTempStreet({NewPoint(Centre(27, 23))}, true, true, 0, 0, false, 0);
    const int32 crossing = m_Planner.FindNodeAt(Centre(25, 20));
    m_Planner.m_Points = {NewPoint(Centre(20, 20))};
    m_Planner.AddPointsAlongLine(NewPoint(Centre(30, 20)));
    ASSERT_EQ(Positions(m_Planner.m_Points),
              (std::vector<CFixedVector2> {Centre(20, 20), Centre(25, 20), Centre(30, 20)}));
    EXPECT_FALSE(m_Planner.m_Points[1].m_New);
    EXPECT_EQ(m_Planner.m_Points[1].m_NodeID, crossing);
    EXPECT_TRUE(m_Planner.m_Points[2].m_New);

    // A piece of one step has no probes.
    m_Planner.m_Points = {NewPoint(Centre(24, 20))};
    m_Planner.AddPointsAlongLine(NewPoint(Centre(25, 21)));
    EXPECT_EQ(m_Planner.m_Points.size(), 2u);
}

TEST_F(StreetPlacementToolTest, ANormalStreetIsCutAtAnUnplaceableTileAndAnAreaStreetSkipsIt)
{
    // Tile (22, 20) takes no new street.
    m_Streets.SetTempStreet({NewPoint(Centre(22, 20))}, true, true, 0, 0, false, 0);
    const struct {
        int32 m_GUID;
        std::vector<bool> m_Valid;
        std::vector<CFixedVector2> m_Kept;
    } cases[] = {
        {10, {true, true, false, false, false}, {Centre(20, 20), Centre(21, 20)}},
        {20, {true, true, false, true, true}, {Centre(20, 20), Centre(21, 20), Centre(23, 20), Centre(24, 20)}},
    };
    for (const auto& c : cases) {
        m_Planner.SetPlayerAndStreet(0, c.m_GUID);
        m_Planner.m_Points = Row(20, 24, 20);
        m_Planner.ValidatePoints();
        EXPECT_EQ(Validity(), c.m_Valid) << c.m_GUID;
        m_Planner.CompactPoints();
        EXPECT_EQ(Positions(m_Planner.m_Points), c.m_Kept) << c.m_GUID;
    }
}

TEST_F(StreetPlacementToolTest, AnUnaffordableStreetBlinksSixHundredShownAndThreeHundredHidden)
{
    m_Planner.HandleEvent(Centre(20, 20), 8);
    m_Planner.HandleInput(Centre(24, 20), 6);
    ASSERT_EQ(m_Planner.m_CostsOK, 1);
    ASSERT_FALSE(m_Streets.GetTempNodeIDs(0).empty());
    m_World.m_Manager.m_CostResult = 4;
    const struct {
        int64 m_Time;
        bool m_Shown;
    } steps[] = {{900, false}, {1199, false}, {1200, true}, {1500, true}, {1799, true}, {1800, false}, {2100, true}};
    for (const auto& step : steps) {
        m_Clock.Advance(step.m_Time - static_cast<int64>(Platform::GetTickCount()));
        m_Planner.UpdateTempStreet(false);
        EXPECT_EQ(m_Planner.m_CostsOK, 0);
        EXPECT_EQ(m_Planner.m_Shown != 0, step.m_Shown) << step.m_Time;
        EXPECT_EQ(!m_Streets.GetTempNodeIDs(0).empty(), step.m_Shown) << step.m_Time;
    }
    // Affordable again: shown whatever the time.
    m_World.m_Manager.m_CostResult = 0;
    m_Planner.UpdateTempStreet(false);
    EXPECT_EQ(m_Planner.m_Shown, 1);
}

TEST_F(StreetPlacementToolTest, ACommitHandsThePointsToTheManagerAndElevenRestartsAtTheEnd)
{
    m_Planner.SetPlayerAndStreet(2, 11);
    const int32 before = LaidNodes();
    m_Planner.HandleEvent(Centre(20, 20), 8);
    m_Planner.HandleEvent(Centre(23, 20), 10);
    ASSERT_EQ(m_World.m_Manager.m_Commits.size(), 1u);
    const CToolManager::SCommit& commit = m_World.m_Manager.m_Commits[0];
    EXPECT_EQ(commit.m_Player, 2);
    EXPECT_EQ(commit.m_GUID, 11);
    EXPECT_EQ(Positions(commit.m_Points), (std::vector<CFixedVector2> {Centre(20, 20), Centre(23, 20)}));
    EXPECT_EQ(m_Planner.m_State, CStreetPlanner::kStateIdle);
    EXPECT_EQ(m_Planner.m_FixedCount, -1);
    EXPECT_EQ(LaidNodes(), before + 2);

    // 12: built, and the next street starts where this one ended.
    m_Planner.HandleEvent(Centre(23, 20), 8);
    m_Planner.HandleEvent(Centre(23, 24), 12);
    ASSERT_EQ(m_World.m_Manager.m_Commits.size(), 2u);
    EXPECT_EQ(m_Planner.m_State, 8);
    EXPECT_EQ(m_Planner.m_FixedCount, 1);
    EXPECT_EQ(Positions(m_Planner.m_Points), std::vector<CFixedVector2> {Centre(23, 24)});

    // Reset without keeping drops the points.
    m_Planner.Reset(false);
    EXPECT_TRUE(m_Planner.m_Points.empty());
    EXPECT_EQ(m_Planner.m_State, CStreetPlanner::kStateIdle);
}

namespace {

// The marker pool needs the bundled marker asset.
class StreetPlacementMarkerTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        m_Manager.InitWorld(kWorldSize, kWorldSize, 0, 0, 4);
    }
    const CALObjectPoolManager& Pool() { return m_Layer.Pools(); }
    CStreetPlanner& Planner() { return *m_Manager.GetStreetBuilder()->GetPlanner(); }

    QuorTest::CLayerWithParts m_Layer;
    CGOPManager m_Manager {&m_Layer};
};

} // namespace

TEST_F(StreetPlacementMarkerTest, MarkersAreReusedBetweenRefreshesAndReleasedBeyondTheCount)
{
    CStreetPlanner& planner = Planner();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    planner.ResetMarkerCounters();
    for (int32 x = 10; x < 13; ++x)
        planner.PlaceMarker(Centre(x, 10), 0, white, CStreetPlanner::kMarkerEnds);
    planner.PlaceMarker(Centre(5, 5), 0, red, CStreetPlanner::kMarkerDemolition);
    planner.ReleaseUnusedMarkers();
    const std::vector<int32> first = planner.m_Markers[CStreetPlanner::kMarkerEnds];
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(planner.m_Markers[CStreetPlanner::kMarkerDemolition].size(), 1u);
    const int32 created = m_Layer.FrameAndCountCreated();

    // Two markers in the next refresh: the first two are moved and recoloured, the third goes.
    planner.ResetMarkerCounters();
    planner.PlaceMarker(Centre(30, 31), 0, red, CStreetPlanner::kMarkerEnds);
    planner.PlaceMarker(Centre(30, 32), 0, white, CStreetPlanner::kMarkerEnds);
    planner.ReleaseUnusedMarkers();
    const std::vector<uint8> colour = m_Layer.WrittenData(first[0], CStreetPlanner::kMarkerColourBlock);
    ASSERT_EQ(colour.size(), 16u);
    EXPECT_EQ(std::memcmp(colour.data(), red, 16), 0);
    EXPECT_EQ(m_Layer.FrameAndCountCreated(), created);
    EXPECT_EQ(planner.m_Markers[CStreetPlanner::kMarkerEnds], (std::vector<int32> {first[0], first[1]}));
    EXPECT_EQ(m_Layer.FrameAndShow(first[2]), nullptr);
    EXPECT_TRUE(planner.m_Markers[CStreetPlanner::kMarkerDemolition].empty());
    const QuorTest::SShownObject* moved = m_Layer.FrameAndShow(first[0]);
    ASSERT_NE(moved, nullptr);
    EXPECT_FLOAT_EQ(moved->m_Position[0], 30.5f);
    EXPECT_FLOAT_EQ(moved->m_Position[2], 31.5f);
}

TEST_F(StreetPlacementMarkerTest, ThePreviewHidesTheTreesUnderTheStreetFadesThoseBesideAndMarksItsEnds)
{
    const CFixedVector3 under(20 * kTile + 1000, 0, 20 * kTile + 3000);
    const CFixedVector3 beside(21 * kTile + 2048, 0, 19 * kTile + 2048);
    const CFixedVector3 away(23 * kTile + 2048, 0, 20 * kTile + 2048);
    CBaseObject* hidden = m_Manager.CreateObject(15, 110400, 0, &under, 0, 0);
    CBaseObject* faded = m_Manager.CreateObject(15, 110400, 0, &beside, 0, 0);
    CBaseObject* kept = m_Manager.CreateObject(15, 110400, 0, &away, 0, 0);
    ASSERT_TRUE(hidden && faded && kept);
    CStreetPlanner& planner = Planner();
    planner.m_Points = {NewPoint(Centre(20, 20))};
    planner.UpdatePreview(true);
    const std::map<int32, bool>& covered = m_Manager.GetGRIDClipper()->GetHiddenObjects();
    EXPECT_EQ(covered, (std::map<int32, bool> {{hidden->m_ID, false}, {faded->m_ID, true}}));
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(kept->IsVisible());
    // One point is both ends: one white marker at it.
    ASSERT_EQ(planner.m_Markers[CStreetPlanner::kMarkerEnds].size(), 1u);
    const QuorTest::SShownObject* marker =
        m_Layer.FrameAndShow(planner.m_Markers[CStreetPlanner::kMarkerEnds][0]);
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->m_Position[0], 20.5f);

    // The next refresh restores them first.
    planner.m_Points = {NewPoint(Centre(30, 30)), NewPoint(Centre(31, 30))};
    planner.UpdatePreview(true);
    EXPECT_TRUE(m_Manager.GetGRIDClipper()->GetHiddenObjects().empty());
    EXPECT_TRUE(hidden->IsVisible());
    EXPECT_EQ(planner.m_Markers[CStreetPlanner::kMarkerEnds].size(), 2u);
}

TEST_F(StreetPlacementMarkerTest, AnEndOnABuildingThatNeedsAStreetIsMarkedGreen)
{
    // A peasant house covers the tiles (40, 40) to (41, 41); its side band reaches into the tiles beside.
    const CFixedVector3 corner(41 * kTile, 0, 41 * kTile);
    std::vector<float> land(kWorldSize * kWorldSize, 1.0f);
    m_Manager.SetTerrainHeights(RECT {0, 0, kWorldSize, kWorldSize}, land.data());
    CIslandRecord* island = m_Manager.GetIsland(1, true);
    island->SetRect(8, 8, 48, 48);
    island->UsedChunks.Fill(true);
    CBaseObject* house = m_Manager.CreateObject(0, 102001, 0, &corner, 0, 0);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->GetProperty(PROPERTYTYPE_BLOCKING), nullptr);
    CStreetPlanner& planner = Planner();
    planner.m_Points = {NewPoint(Centre(42, 40)), NewPoint(Centre(46, 40))};
    planner.UpdatePreview(true);
    ASSERT_TRUE(planner.m_Points[0].m_Valid);
    const std::vector<int32>& ends = planner.m_Markers[CStreetPlanner::kMarkerEnds];
    ASSERT_EQ(ends.size(), 2u);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const std::vector<uint8> onHouse = m_Layer.WrittenData(ends[0], CStreetPlanner::kMarkerColourBlock);
    const std::vector<uint8> away = m_Layer.WrittenData(ends[1], CStreetPlanner::kMarkerColourBlock);
    ASSERT_EQ(onHouse.size(), 16u);
    ASSERT_EQ(away.size(), 16u);
    EXPECT_EQ(std::memcmp(onHouse.data(), green, 16), 0);
    EXPECT_EQ(std::memcmp(away.data(), white, 16), 0);
    m_Manager.ReleaseAllObjects();
}
