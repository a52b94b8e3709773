/*
 * Builds small tile worlds, runs the ship route planner over them and checks the outlines, graph
 * and routes that come out. A world's land rectangles are written both to the engine and to a
 * topology; the planner then makes grids, land and frame outlines, and a visibility graph, in that
 * order. FindRoute adds temporary nodes to the graph, which stay until RemoveTemporaryNodes takes
 * them out, and it may move the start and target passed to it. Positions are raw units, 4096 to a
 * tile, while land rectangles are given in whole tiles.
 */
#include "BundledAssets.h"
#include "TopologyFixture.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "pathplanner/GridTopology.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PlanarGeometry.h"
#include "pathplanner/PolygonRoutePlanner.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
constexpr int32 kTile = 4096;
POINT At(int32 x, int32 y) { return POINT {x * kTile, y * kTile}; }

// Frame 1 + 2 = 3 tiles, blockers 1 + 1 = 2 tiles, margin 3.
SBalancingShipValues ShipValues(int32 inner = 1, int32 frame = 2, int32 blocker = 1)
{
    SBalancingShipValues v;
    v.m_InnerIslandFrameDistance = inner;
    v.m_OuterIslandFrameDistance = frame;
    v.m_OuterIslandBlockerDistance = blocker;
    return v;
}

// A world of w x h tiles with the given land rectangles (x, y, width, height).
struct SWorld
{
    int32 m_Width;
    int32 m_Height;
    // Here right and bottom hold a width and a height, not coordinates: {16, 16, 8, 8} covers
    // tiles 16 to 23 both ways.
    std::vector<RECT> m_Land;
};

bool IsLand(const SWorld& world, int32 x, int32 y)
{
    for (const RECT& r : world.m_Land) {
        if (x >= r.left && x < r.left + r.right && y >= r.top && y < r.top + r.bottom)
            return true;
    }
    return false;
}

void FillTopology(CTopologyContainer& topology, const SWorld& world)
{
    // Create comes first, as it sets the size that the SetCost calls then fill, water tiles
    // included.
    topology.Create(world.m_Width, world.m_Height);
    for (int32 y = 0; y < world.m_Height; ++y)
        for (int32 x = 0; x < world.m_Width; ++x)
            topology.SetCost(x, y, IsLand(world, x, y) ? kBlockedCost : 0);
}

const SWorld kSquare {40, 40, {{16, 16, 8, 8}}};
const SWorld kLShape {40, 40, {{14, 14, 4, 12}, {18, 22, 8, 4}}};
// Four bars that close around an 8 x 8 lake, tiles 16 to 23 both ways.
const SWorld kRing {40, 40, {{13, 13, 14, 3}, {13, 24, 14, 3}, {13, 16, 3, 8}, {24, 16, 3, 8}}};
// The gap between the islands is tiles 19 and 20, narrower than two frame distances of 3 tiles, so
// both islands end up in one frame.
const SWorld kChannel {40, 40, {{12, 14, 7, 12}, {21, 14, 7, 12}}};
const SWorld kEdge {40, 40, {{0, 16, 10, 8}}};

// The engine's planner built on a world, with layer 1 blocked on the land (half-tile cells).
class CPlannerWorld
{
public:
    explicit CPlannerWorld(const SWorld& world, const SBalancingShipValues& values = ShipValues()) : m_World(world)
    {
        m_Engine.Init(world.m_Width, world.m_Height, 2);
        // Engine cells are half tiles, so a 40-tile world has 80 x 80 of them, and cell 33 belongs
        // to tile 16.
        for (int32 y = 0; y < world.m_Height * 2; ++y)
            for (int32 x = 0; x < world.m_Width * 2; ++x)
                if (IsLand(world, x / 2, y / 2))
                    m_Engine.NotifyCellChange(2, x, y, kBlockedCost);
        FillTopology(m_Topology, world);
        // Ship values come before the grids, since the margins used in the build are derived from
        // them.
        Planner().SetShipValues(values);
        Planner().BuildGrids(m_Topology, nullptr, true);
        Planner().BuildOutlines(true);
        Planner().BuildGraph(true, true);
    }
    CPolygonRoutePlanner& Planner() { return m_Engine.GetRoutePlanner(); }

    // Held by value, so the world given to the constructor may be a temporary.
    SWorld m_World;
    CPathplannerEngine m_Engine;
    CGridTopology m_Topology;
};

// Whether a leg of the route crosses or touches a side of a land outline.
bool CrossesLand(const std::vector<POINT>& route, const std::vector<COutlinePolygon>& land)
{
    // A route of fewer than two points has no leg and yields false, so callers check the length
    // first.
    for (size_t i = 1; i < route.size(); ++i) {
        const CFixedSegment2 leg(CFixedVector2(route[i - 1].x, route[i - 1].y), CFixedVector2(route[i].x, route[i].y));
        for (const COutlinePolygon& o : land) {
            const size_t n = o.m_Points.size();
            for (size_t k = 0; k < n; ++k) {
                const POINT& a = o.m_Points[k];
                // The modulo joins the last corner back to the first, so the closing side is
                // tested too.
                const POINT& b = o.m_Points[(k + 1) % n];
                if (SegmentsIntersect(leg, CFixedSegment2(CFixedVector2(a.x, a.y), CFixedVector2(b.x, b.y))))
                    return true;
            }
        }
    }
    return false;
}

bool SamePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// A preprocessor that adds nothing, for graphs too large to preprocess in a test.
class CNullPreProcessor : public IPreProcessor
{
public:
    int32 Build(CVisibilityGraph& graph, int32) override { return graph.GetNodeCount(); }
    bool Connect(CVisibilityGraph&, int32, int32, int32, int32) override { return true; }
    int32 GetMemoryUsage() const override { return 0; }
};
} // namespace

TEST(PolygonRoutePlannerTest, OutlinesOfEachFixture)
{
    struct Case
    {
        const char* what;
        const SWorld* world;
        size_t land;
        size_t frames;
        // Applies to the first land outline only.
        size_t landCorners;
    };
    const Case cases[] = {
        {"square", &kSquare, 1, 1, 4},
        {"L-shape", &kLShape, 1, 1, 6},
        {"ring around a lake: the hole is dropped", &kRing, 1, 1, 4},
        {"two islands and a narrow channel", &kChannel, 2, 1, 4},
        // Cut by the edge band and by the world diamond.
        {"island at the world's edge", &kEdge, 1, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlannerWorld w(*c.world);
        const CPolygonRoutePlanner& planner = w.Planner();
        ASSERT_EQ(planner.GetLandOutlines().size(), c.land);
        EXPECT_EQ(planner.GetFrameOutlines().size(), c.frames);
        EXPECT_EQ(planner.GetLandOutlines()[0].m_Points.size(), c.landCorners);
        ASSERT_EQ(planner.GetLandToFrame().size(), c.land);
        // Every fixture has a single frame, so each land outline must refer to index 0, including
        // both islands of kChannel.
        for (const int32 frame : planner.GetLandToFrame())
            EXPECT_EQ(frame, 0);
        // Every land corner lies inside its frame.
        for (const COutlinePolygon& land : planner.GetLandOutlines()) {
            // The edge island is exempt because its land is clipped. Its two western corners fall
            // outside the world diamond, and cutting each one off leaves two, hence 6 corners
            // instead of 4.
            if (c.world == &kEdge)
                continue;
            for (const POINT& p : land.m_Points)
                EXPECT_EQ(planner.GetFrameOutlines()[0].ContainsPoint(p.x, p.y, 0), 1);
        }
        // The land grid is null after a full build, so a test that needs it has to read it right
        // after BuildGrids.
        EXPECT_EQ(planner.GetLandGrid(), nullptr);
    }
    {
        CPlannerWorld w(kSquare);
        const std::vector<POINT>& p = w.Planner().GetLandOutlines()[0].m_Points;
        // Outlines run through tile indices: the island covers tiles 16 to 23, so its far corners
        // are at 23, not 24.
        const std::vector<POINT> expected {At(16, 16), At(16, 23), At(23, 23), At(23, 16)};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(SamePoint(p[i], expected[i])) << i << ": " << p[i].x << "," << p[i].y;
    }
    {
        SCOPED_TRACE("the world's edge: cells within 2 tiles are never blocked");
        CPlannerWorld w(kEdge);
        for (const POINT& p : w.Planner().GetLandOutlines()[0].m_Points)
            EXPECT_GE(p.x, 2 * kTile);
    }
}

TEST(PolygonRoutePlannerTest, IsolatedCellGivesNoOutlineAndGrowthIsOneCellPerPass)
{
    CPolygonRoutePlanner planner;
    // Zero distances leave the single cell ungrown by BuildGrids, so the first count is 1.
    planner.SetShipValues(ShipValues(0, 0, 0));
    CGridTopology topology;
    FillTopology(topology, SWorld {20, 20, {{10, 10, 1, 1}}});
    planner.BuildGrids(topology, nullptr, false);
    // Growth is tried on a copy, which leaves the planner's own single-cell grid as it was for
    // BuildOutlines below.
    std::vector<CPolygonRoutePlanner::SCell> grid = *planner.GetLandGrid();
    const int32 w = planner.GetWidth();
    auto count = [&] {
        int32 n = 0;
        for (const auto& c : grid)
            n += c.m_Flags != 0;
        return n;
    };
    EXPECT_EQ(count(), 1);
    // Growth goes to the four direct neighbours: 1 cell, then 1 + 4 = 5, then 5 + 8 = 13. A cell's
    // layer is the pass that reached it, so the diagonal (9, 9) is still free after the first pass
    // and has layer 2 after the second.
    planner.GrowGrid(grid, 1, false);
    EXPECT_EQ(count(), 5);
    // Cells are stored row by row, so (x, y) is at x + y * w.
    EXPECT_EQ(grid[10 + 9 * w].m_Layer, 1);
    EXPECT_EQ(grid[9 + 10 * w].m_Flags, CPolygonRoutePlanner::CELL_GROWN);
    EXPECT_EQ(grid[9 + 9 * w].m_Flags, 0);
    planner.GrowGrid(grid, 1, false);
    EXPECT_EQ(count(), 13);
    EXPECT_EQ(grid[9 + 9 * w].m_Layer, 2);

    planner.BuildOutlines(false);
    EXPECT_TRUE(planner.GetLandOutlines().empty());
}

TEST(PolygonRoutePlannerTest, RoutesAcrossOpenWaterCrossNoLand)
{
    // The land at the edge leaves the straight line free: smoothing keeps its two ends only.
    const struct {
        const SWorld* world;
        // A lower bound, since the exact number of bends is left open: 3 means at least one
        // waypoint between the two ends.
        size_t leastPoints;
    } cases[] = {{&kSquare, 3}, {&kLShape, 3}, {&kRing, 3}, {&kChannel, 3}, {&kEdge, 2}};
    for (const auto& c : cases) {
        CPlannerWorld w(*c.world);
        CPolygonRoutePlanner& planner = w.Planner();
        // The line x = 20 runs straight down the open water of kChannel, yet that world still
        // needs a bend, because the shared frame covers the gap.
        POINT start = At(20, 5);
        POINT target = At(20, 35);
        planner.RemoveTemporaryNodes();
        planner.FindRoute(true, start, target, 0);
        const std::vector<POINT>& route = planner.GetRoute();
        ASSERT_GE(route.size(), c.leastPoints);
        // Compared with fresh points, because FindRoute may have moved the start and target
        // variables.
        EXPECT_TRUE(SamePoint(route.front(), At(20, 5)));
        EXPECT_TRUE(SamePoint(route.back(), At(20, 35)));
        EXPECT_FALSE(CrossesLand(route, planner.GetLandOutlines()));
    }
}

TEST(PolygonRoutePlannerTest, TwoBuildsWithTheSharedGeneratorInDifferentStatesAgree)
{
    // Different seeds and one extra draw leave the generator in different states before the two
    // builds, so equal graphs show that the result does not depend on it.
    std::srand(3);
    CPlannerWorld first(kChannel);
    std::srand(77777);
    (void)std::rand();
    CPlannerWorld second(kChannel);
    EXPECT_EQ(first.Planner().GetGraph(), second.Planner().GetGraph());
    POINT s1 = At(5, 20), t1 = At(35, 21), s2 = s1, t2 = t1;
    first.Planner().FindRoute(true, s1, t1, 0);
    second.Planner().FindRoute(true, s2, t2, 0);
    ASSERT_EQ(first.Planner().GetRoute().size(), second.Planner().GetRoute().size());
    ASSERT_FALSE(first.Planner().GetRoute().empty());
    for (size_t i = 0; i < first.Planner().GetRoute().size(); ++i)
        EXPECT_TRUE(SamePoint(first.Planner().GetRoute()[i], second.Planner().GetRoute()[i]));
}

TEST(PolygonRoutePlannerTest, StartInsideAFrameEscapesToTheGraph)
{
    CPlannerWorld w(kSquare);
    CPolygonRoutePlanner& planner = w.Planner();
    // One tile west of the island: inside its frame, outside the land.
    POINT start = At(15, 20);
    POINT target = At(35, 20);
    // The land starts at x = 16 and its frame lies 3 tiles further out, at x = 13, so x = 15 is
    // between the two.
    ASSERT_EQ(CPolygonRoutePlanner::FindContainingOutline(planner.GetFrameOutlines(), start, 1), 0);
    planner.FindRoute(true, start, target, 0);
    const std::vector<POINT>& route = planner.GetRoute();
    ASSERT_GE(route.size(), 3u);
    EXPECT_TRUE(SamePoint(route.front(), At(15, 20)));
    EXPECT_TRUE(SamePoint(route.back(), At(35, 20)));
    EXPECT_FALSE(CrossesLand(route, planner.GetLandOutlines()));
}

TEST(PolygonRoutePlannerTest, AStartOnLandIsMovedOntoItsOutline)
{
    CPlannerWorld w(kSquare);
    CPolygonRoutePlanner& planner = w.Planner();
    POINT start = At(17, 20);
    POINT target = At(35, 20);
    planner.FindRoute(true, start, target, 0);
    // Moved onto the land outline's west side (x = 16), then out of the frame (x = 13) to the west.
    EXPECT_LT(start.x, 14 * kTile);
    EXPECT_GE(start.x, 13 * kTile);
    // 2048 is half a tile, and 20 * 4096 / 2048 = 40. The division lets y end up less than half a
    // tile above 20 without failing.
    EXPECT_EQ(start.y / 2048, 20 * 2);
    const std::vector<POINT>& route = planner.GetRoute();
    // The first leg sets out from inside the land and has to cross its outline, so CrossesLand is
    // not applied to this route.
    ASSERT_GE(route.size(), 3u);
    // The route still begins at the requested start.
    EXPECT_TRUE(SamePoint(route.front(), At(17, 20)));
    EXPECT_TRUE(SamePoint(route.back(), At(35, 20)));
}

TEST(PolygonRoutePlannerTest, AStraightRequestNeedsNoSearchAndTheGraphIsRestored)
{
    CPlannerWorld w(kSquare);
    CPolygonRoutePlanner& planner = w.Planner();
    // A copy taken before any request, so that whole graphs can be compared after each clean-up
    // and not just node counts.
    const CVisibilityGraph built = planner.GetGraph();
    POINT start = At(8, 20);
    POINT target = At(10, 28);
    planner.FindRoute(true, start, target, 0);
    ASSERT_EQ(planner.GetRoute().size(), 2u);
    EXPECT_TRUE(SamePoint(planner.GetRoute()[0], At(8, 20)));
    EXPECT_TRUE(SamePoint(planner.GetRoute()[1], At(10, 28)));
    // Start and target join the graph even when the direct line is free, and they stay there until
    // removed.
    EXPECT_EQ(planner.GetGraph().GetNodeCount(), built.GetNodeCount() + 2);
    planner.RemoveTemporaryNodes();
    EXPECT_EQ(planner.GetGraph(), built);

    // A searched route adds and connects temporary nodes; they all go again.
    POINT s = At(20, 5), t = At(20, 35);
    planner.FindRoute(true, s, t, 0);
    EXPECT_GT(planner.GetGraph().GetNodeCount(), built.GetNodeCount());
    planner.RemoveTemporaryNodes();
    EXPECT_EQ(planner.GetGraph(), built);
    // And after a request that escaped out of a frame.
    POINT e = At(15, 20), f = At(35, 20);
    planner.FindRoute(true, e, f, 0);
    planner.RemoveTemporaryNodes();
    EXPECT_EQ(planner.GetGraph(), built);
}

TEST(PolygonRoutePlannerTest, EmptyWorldGivesTheStraightSegment)
{
    CPlannerWorld w(SWorld {40, 40, {}});
    CPolygonRoutePlanner& planner = w.Planner();
    EXPECT_TRUE(planner.GetLandOutlines().empty());
    EXPECT_TRUE(planner.GetFrameOutlines().empty());
    EXPECT_TRUE(planner.GetGraph().IsEmpty());
    POINT start = At(12, 20), target = At(25, 22);
    // With no graph to search, the direct line still answers the request.
    planner.FindRoute(true, start, target, 0);
    ASSERT_EQ(planner.GetRoute().size(), 2u);
    EXPECT_TRUE(SamePoint(planner.GetRoute()[1], At(25, 22)));
    // A target outside the world diamond is moved onto its border.
    POINT s2 = At(20, 20), t2 = At(0, 0);
    // The border runs one tile in from the middles of the sides, here from (20, 1) to (1, 20), and
    // (0, 0) is beyond it. FindRoute rewrites t2, and the route ends at that new point rather than
    // at the one asked for.
    planner.FindRoute(true, s2, t2, 0);
    EXPECT_LE(CFixedVector2(t2.x, t2.y).DistanceToSegment(CFixedVector2(20 * kTile, kTile), CFixedVector2(kTile, 20 * kTile)),
              64);
    ASSERT_FALSE(planner.GetRoute().empty());
    EXPECT_TRUE(SamePoint(planner.GetRoute().back(), t2));
}

TEST(PolygonRoutePlannerTest, GraphAboveTheNodeLimitIsRefusedAndAnswersNoRoute)
{
    // Runs the exact limit and one past it, as the limit itself is still accepted.
    for (const int32 corners : {CVisibilityGraph::kMaxNodes, CVisibilityGraph::kMaxNodes + 1}) {
        SCOPED_TRACE(corners);
        CPlannerWorld w(SWorld {40, 40, {}});
        CPolygonRoutePlanner& planner = w.Planner();
        // Has to be in place before BuildGraph, which would otherwise preprocess the whole large
        // graph. The test keeps no pointer to the object, so its lifetime is left to the planner.
        planner.SetPreProcessor(new CNullPreProcessor());
        // One long zig-zag outline along the top of the world.
        COutlinePolygon zigzag;
        // Each corner is 4 raw units further along, with every second one 64 higher, so no two
        // coincide and none lies in line with its neighbours.
        for (int32 i = 0; i < corners; ++i)
            zigzag.m_Points.push_back(POINT {4 * kTile + i * 4, 30 * kTile + (i % 2) * 64});
        // The world has no land, so this is the only outline, and BuildGraph sees exactly the
        // chosen number of corners.
        planner.GetFrameOutlines().push_back(zigzag);
        planner.BuildGraph(true, false);
        const bool refused = corners > CVisibilityGraph::kMaxNodes;
        EXPECT_EQ(planner.GetGraph().GetNodeCount(), refused ? 0 : corners);
        // At the limit no temporary node fits; above it there is no graph: no route either way.
        POINT start = At(10, 10), target = At(12, 12);
        // The direct line stays between y = 10 and 12, far from the outline at y = 30, so the
        // empty route is due to the graph and not to an obstacle.
        planner.FindRoute(false, start, target, 0);
        EXPECT_TRUE(planner.GetRoute().empty());
        planner.RemoveTemporaryNodes();
        // The count must be the same as before the request, so a failed search leaves nothing
        // behind in the graph.
        EXPECT_EQ(planner.GetGraph().GetNodeCount(), refused ? 0 : corners);
    }
}

TEST(PolygonRoutePlannerTest, OutlineQueriesAndFrameShapes)
{
    CPlannerWorld w(kChannel);
    CPolygonRoutePlanner& planner = w.Planner();
    const auto& land = planner.GetLandOutlines();
    // Results are positions in the land list: 0 for the western island, 1 for the eastern one and
    // -1 for the open channel between them.
    EXPECT_EQ(CPolygonRoutePlanner::FindContainingOutline(land, At(14, 20), 1), 0);
    EXPECT_EQ(CPolygonRoutePlanner::FindContainingOutline(land, At(24, 20), 1), 1);
    EXPECT_EQ(CPolygonRoutePlanner::FindContainingOutline(land, At(20, 20), 1), -1);
    POINT nearest;
    // The corner comes from the outline around the point: (13, 15) is in the western island, whose
    // nearest corner is (12, 14). The later point (20, 2) is in no outline and gives (-1, -1).
    CPolygonRoutePlanner::FindNearestOutlineVertex(land, At(13, 15), nearest);
    EXPECT_TRUE(SamePoint(nearest, At(12, 14)));
    CPolygonRoutePlanner::FindNearestOutlineVertex(land, At(20, 2), nearest);
    EXPECT_TRUE(SamePoint(nearest, (POINT {-1, -1})));

    // Starts with five entries to show that the export sets the list to the number of frames
    // instead of adding to it.
    std::vector<CAreaShape> shapes(5);
    planner.ExportFrameShapes(shapes);
    ASSERT_EQ(shapes.size(), planner.GetFrameOutlines().size());
    // (20, 20) is water, but it lies within the frame that both islands share.
    EXPECT_TRUE(shapes[0].ContainsPoint(CFixedVector2(20 * kTile, 20 * kTile)));
    EXPECT_FALSE(shapes[0].ContainsPoint(CFixedVector2(3 * kTile, 3 * kTile)));
    EXPECT_GT(planner.GetMemoryUsage(), 5 * planner.GetWidth() * planner.GetHeight());

    // The island use: wider margins, no world-corner check.
    CPolygonRoutePlanner island;
    island.SetShipValues(ShipValues());
    // Adds 2 tiles to the distances already set, 3 + 2 = 5, so it comes after SetShipValues.
    island.GrowMargins(2);
    EXPECT_EQ(island.GetMargin(), 5);
    EXPECT_EQ(island.GetFrameDistance(), 5);
    island.BuildGrids(w.m_Topology, nullptr, false);
    island.BuildOutlines(false);
    island.BuildGraph(true, true);
    // This build leaves the graph empty, but the frame outline exists and can still be exported.
    EXPECT_TRUE(island.GetGraph().IsEmpty());
    std::vector<CAreaShape> islandShapes;
    island.ExportFrameShapes(islandShapes);
    EXPECT_EQ(islandShapes.size(), 1u);
}

TEST(PolygonRoutePlannerTest, BundledShipValuesSetTheFrames)
{
    CAssetDefinitions assets;
    ASSERT_TRUE(LoadBundledAssets(assets));
    ASSERT_NE(g_pBalancing, nullptr);
    const SBalancingShipValues& v = *g_pBalancing->GetShipValues();
    // The two lists are matched by position, so a field added to one needs its value at the same
    // place in the other, and the loop's count of 7 has to follow.
    const int32 actual[] = {v.m_ShipBuildWarehouseRadius,   v.m_ShipTradingDistance,     v.m_InnerIslandFrameDistance,
                            v.m_OuterIslandFrameDistance,   v.m_OuterIslandBlockerDistance, v.m_ShipTradeTime,
                            v.m_EmptyTraderouteRoundCount};
    const int32 expected[] = {20, 12, 1, 3, 2, 5000, 3};
    for (int32 i = 0; i < 7; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
    // There is no SetShipValues call, so the planner starts from the loaded balancing. The inner
    // distance of 1 is added to both others: 1 + 3 = 4 for the frame and 1 + 2 = 3 for the
    // blockers.
    CPolygonRoutePlanner planner;
    EXPECT_EQ(planner.GetFrameDistance(), 4);
    EXPECT_EQ(planner.GetBlockerDistance(), 3);
    EXPECT_EQ(planner.GetMargin(), 4);
}
