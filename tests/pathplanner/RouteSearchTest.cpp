/*
 * Runs the engine's route functions on small drawn maps and checks the points they return.
 * FindPath clamps the request, searches the grid and leaves its result in GetGridPath, while the
 * SmoothPath family thins a given list of points into an output vector. PlanDirectRoute is tried
 * in a sea world with an island, and its route is tested against the land outlines. Positions are
 * raw fixed-point values with 2048 to a cell, and most expectations are written as cell centres.
 */
#include "data/BalancingRecords.h"
#include "pathplanner/GridTopology.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PlanarGeometry.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Player masks carry one bit per player, so this owner is 1u << 3, which is 8.
constexpr uint32 kOwner = 3;

// The outer index is y and the character index is x, so a cell is addressed as rows[y][x].
std::vector<std::string> OpenRows(int32 width, int32 height)
{
    return std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
}

// The centre lies half a cell past the cell's lower edge: cell 2 gives 2 * 2048 + 1024 = 5120.
POINT Centre(int32 x, int32 y) { return POINT {x * 2048 + 1024, y * 2048 + 1024}; }
// Lets 32-bit route points be compared with request ends through the equality of CFixedVector2.
CFixedVector2 Wide(const POINT& p) { return CFixedVector2(p.x, p.y); }

// Points every `step` raw along the polyline, its corners and its end included.
std::vector<POINT> Sample(const std::vector<POINT>& corners, int32 step)
{
    // The list of corners must not be empty, since its first point is read unconditionally.
    std::vector<POINT> out {corners.front()};
    for (size_t i = 1; i < corners.size(); ++i) {
        const POINT a = corners[i - 1];
        const POINT b = corners[i];
        // The sum of both differences is the true length only for legs along an axis, which is
        // what the callers pass. A repeated corner gives length 0, and the loop below is then
        // skipped before it could divide by it.
        const int32 length = std::abs(b.x - a.x) + std::abs(b.y - a.y);
        // Stopping short of length keeps the corner from being added twice. The products fit 32
        // bits for legs up to 46340 raw; the longest leg here is 13 cells, or 26624.
        for (int32 d = step; d < length; d += step)
            out.push_back(POINT {a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length});
        out.push_back(b);
    }
    return out;
}

// A 16 x 16-cell layer 0 with a blocked square in the middle, and the way round it.
const std::vector<std::string> kBlock = [] {
    std::vector<std::string> rows = OpenRows(16, 16);
    // Cells 4 to 11 are blocked on both axes, which leaves a free band four cells wide on each
    // side.
    for (int32 y = 4; y < 12; ++y)
        for (int32 x = 4; x < 12; ++x)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    return rows;
}();
// Up the left side, across at row 2 and down the right side; the straight line between the two
// ends would run through the block.
const std::vector<POINT> kAround {Centre(2, 8), Centre(2, 2), Centre(13, 2), Centre(13, 8)};

} // namespace

TEST(RouteSearch, StartEqualToTargetAfterTheClampSucceedsWithoutARoute)
{
    CPathplannerEngine engine;
    InitDrawn(engine, OpenRows(16, 16), 1);
    CPathRequest request;
    request.m_PPLayer = 0;
    request.m_Start = CFixedVector2(0, 0);
    request.m_Target = CFixedVector2(-5, -7);
    ASSERT_TRUE(engine.FindPath(request, 0));
    EXPECT_TRUE(engine.GetGridPath().empty());
    // The clamp is written back into the request. Cell 1 begins at 2048, so 2049 lies one raw unit
    // inside it, and both ends fall on the same point.
    EXPECT_EQ(request.m_Start, CFixedVector2(2049, 2049));
    EXPECT_EQ(request.m_Target, CFixedVector2(2049, 2049));

    // Two points of one cell: the exact ends and no search.
    request.m_Start = CFixedVector2(3 * 2048 + 100, 3 * 2048 + 200);
    request.m_Target = CFixedVector2(3 * 2048 + 900, 3 * 2048 + 2000);
    ASSERT_TRUE(engine.FindPath(request, 0));
    ASSERT_EQ(engine.GetGridPath().size(), 2u);
    EXPECT_EQ(Wide(engine.GetGridPath()[0]), request.m_Start);
    EXPECT_EQ(Wide(engine.GetGridPath()[1]), request.m_Target);
}

TEST(RouteSearch, RoutePointsAreCellCentresBetweenTheExactEnds)
{
    CPathplannerEngine engine;
    InitDrawn(engine, OpenRows(16, 16), 1);
    CPathRequest request;
    request.m_PPLayer = 0;
    request.m_Start = CFixedVector2(1 * 2048 + 300, 1 * 2048 + 300);
    request.m_Target = CFixedVector2(6 * 2048 + 1500, 1 * 2048 + 300);
    ASSERT_TRUE(engine.FindPath(request, 0));
    const std::vector<POINT>& route = engine.GetGridPath();
    // The route crosses cells 1 to 6, so six centres and the two exact ends make 8 points.
    ASSERT_EQ(route.size(), 8u);
    EXPECT_EQ(Wide(route.front()), request.m_Start);
    EXPECT_EQ(Wide(route.back()), request.m_Target);
    for (int32 i = 1; i <= 6; ++i)
        EXPECT_EQ(Wide(route[static_cast<size_t>(i)]), Wide(Centre(i, 1))) << i;
    // A route that starts exactly at a cell centre does not repeat it.
    request.m_Start = Wide(Centre(1, 1));
    ASSERT_TRUE(engine.FindPath(request, 0));
    EXPECT_EQ(engine.GetGridPath().size(), 7u);
}

TEST(RouteSearch, AFailedSearchLeavesNoRouteAndKeepsTheClampedRequest)
{
    // The target lies in a closed room.
    CPathplannerEngine engine;
    // Cells 3 and 4 of row 2 are free but walled in on all sides, so the target itself is passable
    // and only the search can fail.
    InitDrawn(engine, {"........", "..####..", "..#..#..", "..####..", "........", "........"}, 1);
    CPathRequest request;
    request.m_PPLayer = 0;
    request.m_Start = CFixedVector2(0, 0);
    request.m_Target = Wide(Centre(3, 2));
    EXPECT_FALSE(engine.FindPath(request, 0));
    EXPECT_TRUE(engine.GetGridPath().empty());
    EXPECT_EQ(request.m_Start, CFixedVector2(2049, 2049));
    // No passable cell at all: the start check fails.
    CPathplannerEngine blocked;
    blocked.Init(4, 4, 2);
    blocked.FinishPreGame(nullptr);
    // The ends are put in two different cells, because two points of one cell need no search.
    request.m_Start = Wide(Centre(1, 1));
    request.m_Target = Wide(Centre(6, 6));
    EXPECT_FALSE(blocked.FindPath(request, 0));
}

TEST(RouteSearch, AStartInABlockedCellIsNudgedTowardItsExactPoint)
{
    CPathplannerEngine engine;
    InitDrawn(engine, {"........", "........", "...#....", "........"}, 1);
    CPathRequest request;
    request.m_PPLayer = 0;
    // Cell (3, 2) is the blocked one. The offset 2000 of 2048 puts the point close to its right
    // edge, on the side facing the target.
    request.m_Start = CFixedVector2(3 * 2048 + 2000, 2 * 2048 + 1100);
    request.m_Target = Wide(Centre(7, 2));
    ASSERT_TRUE(engine.FindPath(request, 0));
    const std::vector<POINT>& route = engine.GetGridPath();
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(Wide(route[0]), request.m_Start);
    EXPECT_EQ(Wide(route[1]), Wide(Centre(3, 2))) << "the search starts in the start's own cell";
    EXPECT_EQ(Wide(route.back()), request.m_Target);
}

TEST(RouteSearch, ATargetBehindAGateIsReachedThroughTheAreaGraphForItsPlayers)
{
    CPathplannerEngine engine;
    // The last argument leaves FinishPreGame to the test, so the gate is already in the area graph
    // when it runs.
    InitDrawn(engine, OpenRows(8, 4), 1, false);
    // The gate fills column 4 over all four rows, so there is no way round it from cell 3 to cell
    // 5.
    engine.GetAreaGraph().AddConnector(4, 0, kOwner, {{4, 0}, {4, 1}, {4, 2}, {4, 3}}, {{3, 0}, {5, 0}}, 1);
    engine.FinishPreGame(nullptr);
    CPathRequest request;
    request.m_PPLayer = 0;
    request.m_Start = Wide(Centre(1, 1));
    request.m_Target = Wide(Centre(6, 2));
    ASSERT_TRUE(engine.FindPath(request, 1u << kOwner));
    bool crossed = false;
    // Route points are cell centres, so a crossing shows up as a point whose cell is 4.
    for (const POINT& p : engine.GetGridPath())
        crossed = crossed || engine.WorldToCell(p.x) == 4;
    EXPECT_TRUE(crossed);
    // The mask holds every player bit except the owner's. The failed call must also clear the
    // route found just before.
    EXPECT_FALSE(engine.FindPath(request, ~(1u << kOwner))) << "other players stay behind the gate";
    EXPECT_TRUE(engine.GetGridPath().empty());
}

TEST(RouteSearch, SmoothingEdgeCases)
{
    CPathplannerEngine engine;
    // Row 3 is blocked from cell 0 to cell 4 and free from cell 5 on; the cases below run along it
    // or across it.
    InitDrawn(engine, {"........", "........", "........", "#####...", "........", "........"}, 1);
    std::vector<CFixedVector2> out;
    // This line crosses the blocked cells 3 and 4 of row 3, yet two points pass through without a
    // check of the line between them.
    engine.SmoothPath(0, {Centre(1, 1), Centre(5, 4)}, out, false);
    EXPECT_EQ(out, (std::vector<CFixedVector2> {Wide(Centre(1, 1)), Wide(Centre(5, 4))})) << "fewer than 3: unchanged";
    // The vector is emptied between calls so that each expectation sees the points of one call
    // only.
    out.clear();
    engine.SmoothPath(0, {Centre(1, 1), Centre(1, 1)}, out, false);
    EXPECT_EQ(out, (std::vector<CFixedVector2> {Wide(Centre(1, 1))})) << "duplicates never survive";
    out.clear();
    engine.SmoothPath(0, {Centre(1, 2), Centre(3, 2), Centre(5, 2)}, out, false);
    EXPECT_EQ(out, (std::vector<CFixedVector2> {Wide(Centre(1, 2)), Wide(Centre(5, 2))}));
    // Wide: the line shifted by (1024, 1024) starts in the blocked row and ends outside it.
    out.clear();
    engine.SmoothPath(0, {Centre(1, 2), Centre(3, 2), Centre(5, 2)}, out, true);
    EXPECT_EQ(out.size(), 3u);
    // A blocked end is passed on unchanged before and after the smoothed part.
    out.clear();
    // Points 0 and 4 lie in the blocked row. Between them (3, 2) drops out, because the line from
    // (1, 2) to (5, 2) is clear.
    engine.SmoothPath(0, {Centre(1, 3), Centre(1, 2), Centre(3, 2), Centre(5, 2), Centre(2, 3)}, out, false);
    EXPECT_EQ(out, (std::vector<CFixedVector2> {Wide(Centre(1, 3)), Wide(Centre(1, 2)), Wide(Centre(5, 2)),
                                                Wide(Centre(2, 3))}));
    // Range forms: the points from .. to - 1 only; the 2D form keeps 32-bit points.
    out.clear();
    // Indices 1 to 3 are smoothed; the first point, (7, 7), lies before the range and must not
    // appear.
    engine.SmoothPathRange(engine.GetLayerTopology(0), {Centre(7, 7), Centre(1, 2), Centre(3, 2), Centre(5, 2)}, 1, 4,
                           out);
    EXPECT_EQ(out, (std::vector<CFixedVector2> {Wide(Centre(1, 2)), Wide(Centre(5, 2))}));
    std::vector<POINT> flat;
    engine.SmoothPathRange2D(engine.GetLayerTopology(0), {Centre(1, 2), Centre(3, 2), Centre(5, 2)}, 0, 3, flat);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[1].x, Centre(5, 2).x);
}

TEST(RouteSearch, SmoothingKeepsTheCornersOfARouteRoundAnObstacle)
{
    // Dense routes thin through the line-of-sight window (none, n / 128, 16).
    for (const int32 step : {2048, 100, 16}) {
        CPathplannerEngine engine;
        InitDrawn(engine, kBlock, 1);
        // The three steps give 24, 473 and 2945 points, so n / 128 comes to 0, 3 and 23, which
        // covers each case of the window.
        const std::vector<POINT> route = Sample(kAround, step);
        std::vector<CFixedVector2> out;
        engine.SmoothPath(0, route, out, false);
        // The direct line between the ends crosses the block, so at least one point must remain
        // between them. The upper bound leaves room for a few extra points near the two corners.
        ASSERT_GE(out.size(), 3u) << step;
        EXPECT_LE(out.size(), 6u) << step;
        EXPECT_EQ(out.front(), Wide(kAround.front()));
        EXPECT_EQ(out.back(), Wide(kAround.back()));
        // Each remaining leg is checked on its own, since a route with few points could still cut
        // through the block.
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_TRUE(engine.IsLineClearOn(*engine.GetLayerTopology(0), out[i - 1], out[i])) << step << " " << i;
    }
    // An L past the free corner keeps one point between its ends.
    for (const int32 step : {64, 16}) {
        CPathplannerEngine engine;
        InitDrawn(engine, kBlock, 1);
        std::vector<CFixedVector2> out;
        // The diagonal from (1, 1) to (14, 14) runs through the block, so the ends alone would not
        // do.
        engine.SmoothPath(0, Sample({Centre(1, 1), Centre(14, 1), Centre(14, 14)}, step), out, false);
        EXPECT_GE(out.size(), 3u) << step;
        EXPECT_LE(out.size(), 4u) << step;
    }
}

TEST(RouteSearch, SmoothingAnotherAreaKeepsTheCorner)
{
    // The shortcut from (1, 1) to (1, 5) crosses cells of another area (a row
    // of value 7) although it would be walkable: the corner stays.
    CPathplannerEngine engine;
    InitDrawn(engine, OpenRows(8, 8), 1, false);
    // Only cells 0 to 3 of row 3 change. Both legs by way of (5, 3) pass that row from x = 4.5 on,
    // while the shortcut crosses it in cell 1.
    for (int32 x = 0; x < 4; ++x)
        engine.NotifyCellChange(1, x, 3, 7);
    std::vector<CFixedVector2> out;
    engine.SmoothPath(0, {Centre(1, 1), Centre(5, 3), Centre(1, 5)}, out, false);
    EXPECT_EQ(out.size(), 3u);
}

TEST(RouteSearch, PreferredLayerSmoothingSwitchesBackAfterNineFreePoints)
{
    CPathplannerEngine engine;
    // The mask 0b101 sets up layers 0 and 2; the obstacles below go to layer 2 alone.
    InitDrawn(engine, OpenRows(32, 4), 0b101, false);
    for (const int32 x : {5, 6, 7, 12})
        engine.NotifyCellChange(0b100, x, 1, kBlockedCost);
    std::vector<POINT> route;
    for (int32 x = 0; x < 30; ++x)
        route.push_back(Centre(x, 1));
    std::vector<CFixedVector2> out;
    // Layer 2 is preferred and layer 0 stands in where it is blocked. The four free points 8 to 11
    // are too few to switch back, and once nine are found the new stretch begins at the first of
    // them, point 13.
    engine.SmoothPathPreferred(2, 0, route, out);
    // Stretches 0..4 (layer 2), 5..12 (layer 0: point 21 is the ninth free one after 12), 13..29 (layer 2).
    const std::vector<CFixedVector2> expected {Wide(Centre(0, 1)),  Wide(Centre(4, 1)),  Wide(Centre(5, 1)),
                                               Wide(Centre(12, 1)), Wide(Centre(13, 1)), Wide(Centre(29, 1))};
    EXPECT_EQ(out, expected);
    // Eight free points after the last blocked one are not enough.
    route.resize(21);
    out.clear();
    engine.SmoothPathPreferred(2, 0, route, out);
    EXPECT_EQ(out, (std::vector<CFixedVector2> {Wide(Centre(0, 1)), Wide(Centre(4, 1)), Wide(Centre(5, 1)),
                                                Wide(Centre(20, 1))}));
}

namespace {

// Compares each leg of the route with each side of each outline. A route of fewer than two points
// has no legs and gives false.
bool CrossesOutline(const std::vector<POINT>& route, const std::vector<COutlinePolygon>& outlines)
{
    for (size_t i = 1; i < route.size(); ++i) {
        const CFixedSegment2 leg(Wide(route[i - 1]), Wide(route[i]));
        for (const COutlinePolygon& outline : outlines)
            for (size_t k = 0; k < outline.m_Points.size(); ++k) {
                const POINT& a = outline.m_Points[k];
                // The modulo joins the last point to the first, which closes the outline.
                const POINT& b = outline.m_Points[(k + 1) % outline.m_Points.size()];
                if (SegmentsIntersect(leg, CFixedSegment2(Wide(a), Wide(b))))
                    return true;
            }
    }
    return false;
}

} // namespace

TEST(DirectRoute, GoesRoundTheIslandAndTrimsToTheToleranceCircle)
{
    CSeaWorld world(28, 8);
    CPathplannerEngine& engine = world.m_Engine;
    // Without outlines the crossing check further down would pass with nothing to test.
    ASSERT_FALSE(engine.GetRoutePlanner().GetLandOutlines().empty());
    const CFixedVector2 start = Units(10, 32);
    const CFixedVector2 target = Units(54, 32);
    ASSERT_TRUE(engine.PlanDirectRoute(start, target, 0));
    const std::vector<POINT> route = engine.GetDirectRoute();
    // The island lies between the ends, so the route needs at least one point besides them.
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(Wide(route.front()), start);
    EXPECT_EQ(Wide(route.back()), target) << "tolerance 0 trims nothing";
    EXPECT_FALSE(CrossesOutline(route, engine.GetRoutePlanner().GetLandOutlines()));
    // Tolerance 0.5: the circle has radius 0, nothing is trimmed.
    ASSERT_TRUE(engine.PlanDirectRoute(start, target, 2048));
    EXPECT_EQ(Wide(engine.GetDirectRoute().back()), target);
    // Tolerance 5.0: the route ends on the circle of radius 4.5 round the target.
    ASSERT_TRUE(engine.PlanDirectRoute(start, target, 5 * kUnit));
    // The trimmed end lies 5.0 - 0.5 = 4.5 units from the target, with 16 raw units allowed for
    // rounding.
    const int64 reach = CFixedVector2::Subtract(Wide(engine.GetDirectRoute().back()), target).Length();
    EXPECT_NEAR(static_cast<double>(reach), 4.5 * kUnit, 16.0);
    // A tolerance not below the distance: the start alone.
    ASSERT_TRUE(engine.PlanDirectRoute(start, target, 44 * kUnit));
    EXPECT_EQ(engine.GetDirectRoute().size(), 1u);
    EXPECT_EQ(Wide(engine.GetDirectRoute()[0]), start);
}

TEST(DirectRoute, SmoothCornersCutsOnlyShortLegs)
{
    CPathplannerEngine engine;
    engine.Init(32, 32, 2);
    std::vector<POINT> longLegs {POINT {0, 0}, POINT {10 * 4096, 0}, POINT {10 * 4096, 10 * 4096}};
    for (POINT& p : longLegs)
        p = POINT {p.x + 5 * 4096, p.y + 5 * 4096};
    const std::vector<POINT> kept = longLegs;
    engine.SmoothCorners(longLegs, 1, 2048, 6144);
    EXPECT_EQ(longLegs.size(), kept.size()) << "a right angle between legs of 10.0 stays";
    std::vector<POINT> shortLegs {POINT {5 * 4096, 5 * 4096}, POINT {6 * 4096, 5 * 4096}, POINT {6 * 4096, 6 * 4096}};
    engine.SmoothCorners(shortLegs, 1, 2048, 6144);
    ASSERT_EQ(shortLegs.size(), 2u) << "legs of 1.0: the corner goes";
    EXPECT_EQ(shortLegs[1].x, 6 * 4096);
    // A short leg after a long one moves the corner back along the long leg.
    std::vector<POINT> mixed {POINT {2 * 4096, 5 * 4096}, POINT {12 * 4096, 5 * 4096}, POINT {12 * 4096, 6 * 4096}};
    engine.SmoothCorners(mixed, 1, 2048, 6144);
    ASSERT_EQ(mixed.size(), 3u);
    // The long leg measures 10.0, so the corner moves by min(5.0, 6.0) = 5.0, from x = 12 to x =
    // 7. The leg is horizontal, hence the unchanged y.
    EXPECT_NEAR(mixed[1].x, 7 * 4096, 64) << "moved back by min(len / 2, 6.0)";
    EXPECT_EQ(mixed[1].y, 5 * 4096);
}
