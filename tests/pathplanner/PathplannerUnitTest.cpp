/*
 * Drives path planner units through their engine, from layer choice and planning to timed motion,
 * layer queries and saving. Each test builds its own engine or fixture and takes units from
 * CreateUnit, so no state passes between tests. A unit gets its layer and motion parameters first;
 * planning then fills its request and the route becomes a way step list, which is evaluated at
 * times counted from the start of the motion, not at absolute times. Masks with one bit per player
 * decide whether a gate counts as open. Results are compared exactly in fixed point, apart from
 * some ship manoeuvre points that are given a tolerance.
 */
#include "data/BalancingRecords.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "pathplanner/GridTopology.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PathplannerUnit.h"
#include "pathplanner/WayStep.h"

#include "EngineFixture.h"
#include "UnitArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Stands outside the unnamed namespace because EXPECT_EQ and the == of std::vector find it by
// argument-dependent lookup, which searches the namespace of CFixedVector3 and would not see an
// operator declared in the unnamed one.
static bool operator==(const CFixedVector3& a, const CFixedVector3& b) { return CFixedVector3::Equals(a, b); }

namespace {

// Serves both as the player number of the gate and as a bit index: the mask that opens the gate is
// 1u << 3 = 8.
constexpr uint32 kOwner = 3;
// Angles are fixed point with 4096 steps to a degree, so 90 degrees is 368640.
constexpr int64 kDeg = 4096;

std::vector<std::string> OpenRows(int32 width, int32 height)
{
    return std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
}

// The minimum radius is half the given one, so Walking(0) sets both to 0 and Walking(kUnit) allows
// arcs down to half a unit.
CMotionParams Walking(int64 turnRadius)
{
    CMotionParams params;
    params.m_Velocity = 2 * kUnit;
    params.m_Acceleration = 4 * kUnit;
    params.m_Deceleration = 4 * kUnit;
    params.m_TurnSpeed = 180 * kDeg;
    params.m_TurnRadius = turnRadius;
    params.m_TurnRadiusMinimum = turnRadius / 2;
    params.m_TurnDeceleration = 2048;
    return params;
}

// Lifts a ground point to three dimensions: the ground plane is x and z, and the height y stays 0.
CFixedVector3 At3(const CFixedVector2& p) { return CFixedVector3(p.m_x, 0, p.m_z); }

// Two rooms of layer 0 with a gate of player 3 between them.
class CRooms
{
public:
    // Column 4 is blocked in rows 0, 1 and 3, so cell (4, 2) is the only link between the rooms.
    // The connector takes that cell, with (3, 2) and (5, 2) as its cells on either side. It is
    // added before FinishPreGame, and the unit is created only after that. Mask 0x8001 puts the
    // unit in layer 0, the layer drawn here.
    CRooms()
    {
        InitDrawn(m_Engine, {"....#...", "....#...", "........", "....#..."}, 1, false);
        m_Engine.GetAreaGraph().AddConnector(4, 2, kOwner, {{4, 2}}, {{3, 2}, {5, 2}}, 1);
        m_Engine.FinishPreGame(nullptr);
        m_pUnit = m_Engine.CreateUnit();
        m_pUnit->SetLayer(0x8001);
    }

    CPathplannerEngine m_Engine;
    // Comes from m_Engine and is not deleted here; use it only while this object lives.
    CPathplannerUnit* m_pUnit = nullptr;
};

} // namespace

TEST(PathplannerUnit, ANewUnitIsIdleAndSelectsLayersByMovementMask)
{
    CPathplannerEngine engine;
    CPathplannerUnit& unit = *engine.CreateUnit();
    EXPECT_FALSE(unit.IsMovingAt(0));
    // An idle unit hands back the argument itself, whereas a moving one returns the motion's
    // length minus the argument.
    EXPECT_EQ(unit.GetRemainingTime(5), 5);
    EXPECT_EQ(unit.GetDestination(), CFixedVector2(0, 0));
    EXPECT_EQ(unit.GetWayStart(), kNotMoving);
    EXPECT_EQ(unit.GetMotionParams().m_Velocity, 5 * kUnit);
    EXPECT_EQ(unit.GetMotionParams().m_TurnSpeed, 90 * kDeg);
    EXPECT_EQ(unit.GetMotionParams().m_TurnRadius, kUnit);
    // The layer is -1 until SetLayer is called.
    EXPECT_EQ(*unit.GetLayerRef(), -1);
    // The mask is not simply compared with one value per layer: 0x2001 and 0x1234 both give layer
    // 1, while 0x2000, which lacks only the lowest bit of 0x2001, gives 3, as does an empty mask.
    const struct {
        int32 mask;
        int32 layer;
    } cases[] = {{0x2001, 1}, {0x1234, 1}, {0x8001, 0}, {0x4001, 2}, {0x9001, 3}, {0x2000, 3}, {0, 3}};
    for (const auto& c : cases) {
        unit.SetLayer(c.mask);
        EXPECT_EQ(*unit.GetLayerRef(), c.layer) << std::hex << c.mask;
    }
    // The loop ends with mask 0, so the unit is in layer 3 here and its preferred layer becomes 2.
    // Switching the preference off restores -1.
    unit.SetUsePreferredLayer(true);
    EXPECT_EQ(unit.GetRequest().m_PPLayerPreferred, 2);
    unit.SetUsePreferredLayer(false);
    EXPECT_EQ(unit.GetRequest().m_PPLayerPreferred, -1);
}

TEST(PathplannerUnit, AMotionEndsOnlyByTime)
{
    CPathplannerEngine engine;
    InitDrawn(engine, OpenRows(32, 32), 1);
    CPathplannerUnit& unit = *engine.CreateUnit();
    unit.SetLayer(0x8001);
    unit.SetMotionParams(Walking(0));
    // The motion starts at time 40, but AdvanceTo, IsMovingAt and GetRemainingTime count from that
    // start: AdvanceTo(0) yields the start point and -1 lies before the motion.
    ASSERT_TRUE(unit.PlanAndMove(Units(2, 2), 0, Units(12, 9), kNoDirection, 40, false, 0, 0));
    EXPECT_EQ(unit.GetWayStart(), 40);
    const int32 total = unit.GetWayStepList().GetTimeLength();
    ASSERT_GT(total, 0);
    EXPECT_FALSE(unit.AdvanceTo(-1));
    EXPECT_TRUE(unit.AdvanceTo(0));
    EXPECT_EQ(CFixedVector2(unit.GetPosition().m_x, unit.GetPosition().m_z), Units(2, 2));
    EXPECT_EQ(unit.GetRemainingTime(100), total - 100);
    EXPECT_TRUE(unit.AdvanceTo(total));
    // The end is inclusive: at exactly the total length the unit still moves, one step later it
    // does not.
    EXPECT_TRUE(unit.IsMovingAt(total));
    EXPECT_FALSE(unit.IsMovingAt(total + 1));
    // This call does two things: it places the unit at the end state and resets the way start to
    // kNotMoving. The destination survives, and later calls leave the position alone.
    EXPECT_FALSE(unit.AdvanceTo(total + 1)) << "past the end: the end state, then idle";
    const CFixedVector3 end = unit.GetPosition();
    EXPECT_EQ(CFixedVector2(end.m_x, end.m_z), Units(12, 9));
    EXPECT_EQ(unit.GetWayStart(), kNotMoving);
    EXPECT_EQ(unit.GetDestination(), Units(12, 9));
    EXPECT_FALSE(unit.AdvanceTo(total + 50));
    EXPECT_EQ(unit.GetPosition(), end);
    // Blocking the way does not stop a motion: the unit never looks at the grid.
    ASSERT_TRUE(unit.PlanAndMove(Units(12, 9), 0, Units(2, 2), kNoDirection, 0, false, 0, 0));
    engine.NotifyCellChange(1, 14, 13, kBlockedCost);
    engine.FlushCellChanges();
    EXPECT_TRUE(unit.AdvanceTo(unit.GetWayStepList().GetTimeLength()));
}

TEST(PathplannerUnit, AnEmptyRouteStartsAMotionOnlyWhenTheBuilderMakesOne)
{
    CPathplannerEngine engine;
    CPathplannerUnit& unit = *engine.CreateUnit();
    // An empty route holds no points, so the unit's own position has to supply the place; it
    // reappears as the destination below.
    unit.SetPosition(At3(Units(3, 4)));
    CMotionParams still = Walking(0);
    still.m_TurnSpeed = 0;
    unit.SetMotionParams(still);
    // Turning from 0 to 90 degrees at turn speed 0 gives a list of length 0, so no motion starts.
    // With equal directions, as in the second call, no turn is needed and the list has a length.
    unit.MoveAlongPath({}, 0, 90 * kDeg, 10, true);
    EXPECT_EQ(unit.GetWayStepList().GetTimeLength(), 0) << "a turn at speed 0 has no length";
    EXPECT_EQ(unit.GetWayStart(), kNotMoving);
    EXPECT_TRUE(unit.GetReturnPath()->empty());
    unit.MoveAlongPath({}, 0, 0, 10, true);
    EXPECT_EQ(unit.GetWayStart(), 10) << "standing is a motion of 1 ms";
    EXPECT_EQ(unit.GetDestination(), Units(3, 4));
}

TEST(PathplannerUnit, TheReturnPathIsTheRouteReversed)
{
    CPathplannerEngine engine;
    CPathplannerUnit& unit = *engine.CreateUnit();
    unit.SetMotionParams(Walking(kUnit));
    const std::vector<CFixedVector3> path {At3(Units(1, 1)), At3(Units(6, 1)), At3(Units(6, 7))};
    unit.MoveAlongPath(path, 0, 90 * kDeg, 0, true);
    ASSERT_EQ(unit.GetReturnPath()->size(), 3u);
    EXPECT_EQ((*unit.GetReturnPath())[0], path[2]);
    EXPECT_EQ((*unit.GetReturnPath())[2], path[0]);
    EXPECT_EQ(unit.GetDestination(), Units(6, 7));
    // Advancing past the end finishes the first motion before the way back is started.
    unit.AdvanceTo(unit.GetWayStepList().GetTimeLength() + 1);
    unit.MoveAlongReturnPath(500);
    EXPECT_EQ(unit.GetWayStart(), 500);
    EXPECT_EQ(unit.GetDestination(), Units(1, 1));
    EXPECT_EQ(unit.GetReturnPath()->size(), 3u) << "the way back does not store another";
    // Time 0 is the start of the way back, not absolute time 500, so it yields the last point of
    // the original route.
    CFixedVector3 first;
    unit.GetPositionAt(0, first);
    EXPECT_EQ(first, path[2]);
}

TEST(PathplannerUnit, AFollowerTrailsTheLeadersMotion)
{
    CPathplannerEngine engine;
    CPathplannerUnit& leader = *engine.CreateUnit();
    CPathplannerUnit& follower = *engine.CreateUnit();
    leader.SetMotionParams(Walking(0));
    leader.MoveAlongPath({At3(Units(5, 5)), At3(Units(15, 5))}, 0, 0, 0, false);
    // The leader runs along x from 5 to 15 units; the follower joins from x = 3 with a distance of
    // 2 units. Its end is only bounded, between 10 and 15, not fixed to an exact point.
    follower.FollowWayStepList(leader.GetWayStepList(), At3(Units(3, 5)), 2 * kUnit, 77);
    EXPECT_EQ(follower.GetWayStart(), 77);
    ASSERT_GT(follower.GetWayStepList().GetTimeLength(), 0);
    CFixedVector3 end;
    follower.GetPositionAt(follower.GetWayStepList().GetTimeLength(), end);
    EXPECT_LT(end.m_x, 15 * kUnit) << "kept behind the leader";
    EXPECT_GT(end.m_x, 10 * kUnit);
    // An empty leader list still replaces the way start, 77 becoming 90, unlike MoveAlongPath,
    // which leaves the unit idle when its list has no length.
    CWayStepList none;
    follower.FollowWayStepList(none, At3(Units(3, 5)), 2 * kUnit, 90);
    EXPECT_EQ(follower.GetWayStart(), 90) << "even when the rebuilt list is empty";
}

TEST(PathplannerUnit, GridPlanningFillsTheRequestAndKeepsItClampedOnFailure)
{
    CRooms rooms;
    CPathplannerUnit& unit = *rooms.m_pUnit;
    std::vector<CFixedVector2> out;
    // The direction is read and written: kNoDirection is replaced by the direction of the route's
    // last leg, while a given angle, such as the 30 degrees further down, is kept.
    int64 finalDir = kNoDirection;
    int64 radius = 0;
    const CFixedVector2 start = CellCentre(1, 0);
    const CFixedVector2 target = CellCentre(6, 2);
    ASSERT_TRUE(unit.PlanMove(out, start, target, 45 * kDeg, finalDir, radius, 1u << kOwner));
    // Only z is moved, up to 2049, one more than a cell's width of 2048; x = 3072 is already
    // inside. A start of (0, 0) is raised on both axes to (2049, 2049). The route begins at the
    // clamped point, not at the one passed in.
    EXPECT_EQ(unit.GetRequest().m_Start, CFixedVector2(3072, 2049)) << "clamped into the grid";
    EXPECT_EQ(unit.GetRequest().m_Target, target);
    EXPECT_EQ(unit.GetRequest().m_StartDir, 45 * kDeg);
    EXPECT_EQ(finalDir, GetPathEndDirection(out, 45 * kDeg));
    EXPECT_EQ(unit.GetRequest().m_FinalDir, finalDir);
    EXPECT_EQ(out.front(), unit.GetRequest().m_Start);
    EXPECT_EQ(out.back(), target);
    // Without the owner's bit the gate stays shut: no route, out unchanged, the request as clamped.
    const std::vector<CFixedVector2> before = out;
    // The failing call still overwrites the request's start and final direction, so the request
    // describes the latest attempt even though the route is left alone.
    int64 again = 30 * kDeg;
    EXPECT_FALSE(unit.PlanMove(out, CFixedVector2(0, 0), target, 10 * kDeg, again, radius, 0));
    EXPECT_EQ(out, before);
    EXPECT_EQ(unit.GetRequest().m_Start, CFixedVector2(2049, 2049));
    EXPECT_EQ(unit.GetRequest().m_FinalDir, 30 * kDeg);
    EXPECT_EQ(again, 30 * kDeg);
    EXPECT_FALSE(unit.PlanAndMove(CFixedVector2(0, 0), 0, target, kNoDirection, 5, false, 0, 0));
    EXPECT_EQ(unit.GetWayStart(), kNotMoving) << "a failed plan changes no motion";
}

TEST(PathplannerUnit, LayerQueriesAnswerInTheUnitsLayer)
{
    CRooms rooms;
    CPathplannerUnit& unit = *rooms.m_pUnit;
    const CFixedVector2 west = CellCentre(1, 1);
    const CFixedVector2 east = CellCentre(6, 1);
    EXPECT_TRUE(unit.IsPassableAt(west));
    EXPECT_FALSE(unit.IsPassableAt(CellCentre(4, 0)));
    EXPECT_FALSE(unit.IsPassableAt(Units(-3, 0)));
    EXPECT_TRUE(unit.AreConnected(west, east, 1u << kOwner));
    EXPECT_FALSE(unit.AreConnected(west, east, 0));
    // Cell (4, 0) is wall; the result is cell (3, 0), given as its corner (6144, 0) and not its
    // centre.
    CFixedVector2 snapped = CellCentre(4, 0);
    ASSERT_TRUE(unit.SnapToPassable(snapped));
    EXPECT_EQ(snapped, CFixedVector2(3 * 2048, 0)) << "the nearest cell in ring order, its lower corner";

    // Region reachability of the target from the start; the start may move.
    CFixedVector2 from = west;
    EXPECT_TRUE(unit.IsLineFree(from, CellCentre(1, 3), 0));
    EXPECT_EQ(from, west) << "one area: nothing moves";
    // Despite its name the call does not test a straight line. With mask 0 the gate is shut, yet
    // it returns true because it moves the start to (10240, 2048), the corner of cell (5, 1) in
    // the east room.
    EXPECT_TRUE(unit.IsLineFree(from, east, 0));
    EXPECT_EQ(from, CFixedVector2(5 * 2048, 1 * 2048)) << "moved into the target's area";
    // Reset because the call above moved it. With the owner's bit the start stays in cell (1, 1)
    // but is still rewritten, from the cell's centre to its corner (2048, 2048).
    from = west;
    EXPECT_TRUE(unit.IsLineFree(from, east, 1u << kOwner));
    EXPECT_EQ(from, CFixedVector2(1 * 2048, 1 * 2048)) << "the gate's owner reaches it from its own cell";
    EXPECT_FALSE(unit.IsLineFree(from, CellCentre(4, 0), ~0u)) << "a blocked target";

    // (9, 9) is a marker that shows whether the output was written. From cell (1, 1) with the gate
    // shut, (7, 3) and (6, 1) are out of reach; (2, 1) is 1 cell away and beats (0, 3) at about
    // 2.2.
    CFixedVector2 best(9, 9);
    const std::vector<CFixedVector2> candidates {CellCentre(7, 3), CellCentre(0, 3), CellCentre(2, 1), east};
    ASSERT_TRUE(unit.FindNearestReachable(best, candidates, west, 0));
    EXPECT_EQ(best, CellCentre(2, 1));
    best = CFixedVector2(9, 9);
    EXPECT_FALSE(unit.FindNearestReachable(best, {east}, west, 0));
    EXPECT_FALSE(unit.FindNearestReachable(best, {}, west, 0));
    EXPECT_EQ(best, CFixedVector2(9, 9));
    // With the gate open east is reachable too, but it is 5 cells away against about 2.2 for (0,
    // 3).
    ASSERT_TRUE(unit.FindNearestReachable(best, {east, CellCentre(0, 3)}, west, 1u << kOwner));
    EXPECT_EQ(best, CellCentre(0, 3)) << "nearer, and both reachable through the gate";

    // The junction: the route's end is cut back until a candidate is reachable.
    std::vector<CFixedVector2> route {CellCentre(0, 0), CellCentre(2, 2), CellCentre(6, 2), CellCentre(7, 0)};
    CFixedVector2 candidate;
    CFixedVector2 routePoint;
    // The points at (7, 0) and (6, 2) are in the east room and are dropped, since both candidates
    // are in the west. From (2, 2), cell (1, 3) is about 1.4 cells away and (3, 0) about 2.2, so
    // the first is chosen.
    ASSERT_TRUE(unit.FindReachableJunction(candidate, {CellCentre(1, 3), CellCentre(3, 0)}, routePoint, route, 0));
    EXPECT_EQ(route.size(), 2u);
    EXPECT_EQ(routePoint, CellCentre(2, 2));
    EXPECT_EQ(candidate, CellCentre(1, 3));
    std::vector<CFixedVector2> empty;
    EXPECT_FALSE(unit.FindReachableJunction(candidate, {west}, routePoint, empty, 0));
    // A route without any usable point is consumed completely, so the caller's vector comes back
    // empty along with the false.
    std::vector<CFixedVector2> eastOnly {east};
    EXPECT_FALSE(unit.FindReachableJunction(candidate, {west}, routePoint, eastOnly, 0));
    EXPECT_TRUE(eastOnly.empty());

    // The layer is then overwritten with 7 through the reference, a number none of the masks above
    // produce. The queries must answer false and leave the point as it was.
    unit.SetLayer(0x2001);
    *unit.GetLayerRef() = 7;
    CFixedVector2 unchanged = west;
    EXPECT_FALSE(unit.IsPassableAt(west));
    EXPECT_FALSE(unit.SnapToPassable(unchanged));
    EXPECT_EQ(unchanged, west);
    EXPECT_FALSE(unit.IsLineFree(unchanged, east, ~0u));
}

TEST(PathplannerUnit, PathEndDirections)
{
    const int64 fallback = 33 * kDeg;
    EXPECT_EQ(GetPathEndDirection({}, fallback), fallback);
    EXPECT_EQ(GetPathEndDirection({Units(1, 1)}, fallback), fallback);
    // Only the last two points count: (1, 1) to (1, 5) runs along +z, which is 90 degrees. Angles
    // start at 0 along +x, so -x is 180 and -z is -90.
    EXPECT_EQ(GetPathEndDirection({Units(9, 9), Units(1, 1), Units(1, 5)}, fallback), 90 * kDeg);
    EXPECT_EQ(GetPathEndDirection3D({At3(Units(0, 0)), At3(Units(-4, 0))}, fallback), 180 * kDeg);
    EXPECT_EQ(GetPathEndDirection3D({At3(Units(0, 0))}, fallback), fallback);
    // The start direction uses only the first two points; (7, 7) has no influence.
    EXPECT_EQ(GetPathStartDirection3D({At3(Units(0, 0)), At3(Units(0, -2)), At3(Units(7, 7))}, fallback), -90 * kDeg);
    EXPECT_EQ(GetSegmentListStartDirection({}, fallback), fallback);
    // Only the first segment counts, (2, 2) to (5, 2), hence 0; the second would give 90.
    EXPECT_EQ(GetSegmentListStartDirection({{Units(2, 2), Units(5, 2)}, {Units(0, 0), Units(0, 1)}}, fallback), 0);
}

TEST(PathplannerUnit, AShipLeadsInAlongItsFacingAndFitsItsArrival)
{
    CSeaWorld sea(50, 4);
    CPathplannerUnit& ship = *sea.m_Engine.CreateUnit();
    ship.SetLayer(0x2001);
    const CFixedVector2 start = Units(10, 10);
    const CFixedVector2 target = Units(30, 10);
    std::vector<CFixedVector2> out;
    int64 finalDir = kNoDirection;
    int64 radius = 0;
    ASSERT_TRUE(ship.PlanMove(out, start, target, 0, finalDir, radius, 0));
    // Copied right after the plan, as the reference for all the point counts below, while further
    // plans run on the same engine.
    const std::vector<POINT> direct = sea.m_Engine.GetDirectRoute();
    ASSERT_GE(direct.size(), 2u);
    ASSERT_EQ(direct[1].y, start.m_z) << "open water: along the line";
    // The point 8.0 along the first leg exists only if that leg is longer than 8 units.
    ASSERT_GT(direct[1].x - start.m_x, 8 * kUnit);
    // The lead-in: 8/12 and then a further 16/12 units along the facing, the point 8.0 along the first leg.
    ASSERT_EQ(out.size(), direct.size() + 3);
    // Three points are inserted between the first and second points of the direct route, so
    // direct[1] moves to index 4. The second lead-in point is three times the already truncated 8
    // * kUnit / 12; keep this order of operations, as it can differ slightly from exactly 2 units.
    EXPECT_EQ(out[0], start);
    EXPECT_EQ(out[1], CFixedVector2(start.m_x + 8 * kUnit / 12, start.m_z));
    EXPECT_EQ(out[2], CFixedVector2(start.m_x + 3 * (8 * kUnit / 12), start.m_z));
    EXPECT_NEAR(static_cast<double>(out[3].m_x), static_cast<double>(start.m_x + 8 * kUnit), 64.0);
    EXPECT_EQ(out[4], CFixedVector2(direct[1].x, direct[1].y));
    EXPECT_EQ(out.back(), target);
    EXPECT_EQ(finalDir, 0) << "the last leg's direction";

    // Head-on arrival: nothing added.
    std::vector<CFixedVector2> headOn;
    // A wanted direction 10 degrees off the arrival direction of 0 still counts as head-on.
    int64 ahead = 10 * kDeg;
    ASSERT_TRUE(ship.PlanMove(headOn, start, target, 0, ahead, radius, 0));
    EXPECT_EQ(headOn, out);
    // Turning round at the target: a manoeuvre past it and back.
    std::vector<CFixedVector2> turning;
    int64 back = 180 * kDeg;
    ASSERT_TRUE(ship.PlanMove(turning, start, target, 0, back, radius, 0));
    const size_t n = turning.size();
    // The three added points are the ones before the target: 3 units short of it, then past it by
    // 6144 in x and -6144 in z, then 3072 past it. The last leg thus runs back towards -x, which
    // is the wanted 180 degrees.
    ASSERT_EQ(n, out.size() + 3);
    EXPECT_EQ(turning.back(), target);
    EXPECT_NEAR(static_cast<double>(turning[n - 4].m_x), static_cast<double>(target.m_x - 3 * kUnit), 64.0);
    EXPECT_NEAR(static_cast<double>(turning[n - 3].m_x), static_cast<double>(target.m_x + 6144), 64.0);
    EXPECT_NEAR(static_cast<double>(turning[n - 3].m_z), static_cast<double>(target.m_z - 6144), 64.0);
    EXPECT_NEAR(static_cast<double>(turning[n - 2].m_x), static_cast<double>(target.m_x + 3072), 64.0);

    // A target within the search radius: the start alone.
    std::vector<CFixedVector2> near;
    // Start and target are 20 units apart, so a radius of 25 units already covers the target.
    int64 wide = 25 * kUnit;
    ASSERT_TRUE(ship.PlanMove(near, start, target, 0, finalDir, wide, 0));
    EXPECT_EQ(near, (std::vector<CFixedVector2> {start}));
    std::vector<CFixedVector2> cells;
    // The cell path has as many points as the direct route: it carries no lead-in.
    ASSERT_TRUE(ship.FindCellPath(start, target, cells));
    ASSERT_EQ(cells.size(), direct.size());
    EXPECT_EQ(cells.front(), start);
    EXPECT_EQ(cells.back(), target);
}

TEST(PathplannerUnit, AMotionSavedAndReadIntoAFreshEngineEvaluatesIdentically)
{
    auto first = std::make_unique<CPathplannerEngine>();
    InitDrawn(*first, OpenRows(40, 40), 1);
    CPathplannerUnit& unit = *first->CreateUnit();
    unit.SetLayer(0x8001);
    unit.SetMotionParams(Walking(kUnit));
    ASSERT_TRUE(unit.PlanAndMove(Units(2, 3), 30 * kDeg, Units(15, 17), 90 * kDeg, 1000, true, 0, 0));
    // Saves in mid-motion, 700 after the start at 1000, so that position, direction and velocity
    // are those of a running motion.
    ASSERT_TRUE(unit.AdvanceTo(700));
    const std::string saved = SaveUnit(unit);
    EXPECT_NE(saved.find("m_ReturnPath"), std::string::npos);

    // This engine gets no grid: loading and evaluating a motion must work from the saved data
    // alone.
    CPathplannerEngine second;
    CPathplannerUnit& loaded = *second.CreateUnit();
    ASSERT_TRUE(LoadUnit(saved, loaded));
    EXPECT_EQ(loaded.GetWayStart(), 1000);
    EXPECT_EQ(loaded.GetPosition(), unit.GetPosition());
    EXPECT_EQ(loaded.GetDirection(), unit.GetDirection());
    EXPECT_EQ(loaded.GetVelocity(), unit.GetVelocity());
    EXPECT_EQ(*loaded.GetReturnPath(), *unit.GetReturnPath());
    EXPECT_EQ(loaded.GetRequest().m_Start, unit.GetRequest().m_Start);
    EXPECT_EQ(loaded.GetRequest().m_FinalDir, 90 * kDeg);
    const int32 total = unit.GetWayStepList().GetTimeLength();
    ASSERT_EQ(loaded.GetWayStepList().GetTimeLength(), total);
    // Steps of 37 up to 300 past the end also compare what both units report after the motion is
    // over.
    for (int32 t = 0; t <= total + 300; t += 37) {
        CFixedVector3 p1, p2;
        int64 d1 = 0, d2 = 0, v1 = 0, v2 = 0;
        unit.EvaluateAt(t, p1, d1, v1);
        loaded.EvaluateAt(t, p2, d2, v2);
        ASSERT_EQ(p1, p2) << t;
        ASSERT_EQ(d1, d2) << t;
        ASSERT_EQ(v1, v2) << t;
    }
    EXPECT_EQ(SaveUnit(loaded), saved) << "written again byte for byte";
}

TEST(PathplannerUnit, RequestDefaultsAreNotWritten)
{
    CPathplannerEngine engine;
    CPathplannerUnit& unit = *engine.CreateUnit();
    const std::string text = SaveUnit(unit);
    EXPECT_NE(text.find("<m_PPLayer>"), std::string::npos) << "-1 differs from the stored default 0";
    // The angle brackets matter: a bare m_Start would also match inside names such as m_StartHID
    // and m_StartDir.
    for (const char* name : {"m_PPLayerPreferred", "m_StartHID", "m_TargetHID", "<m_Start>", "<m_Target>",
                             "m_StartDir", "m_FinalDir", "m_SearchRadius"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;
    // Missing elements read as the defaults.
    CPathplannerUnit& onGround = *engine.CreateUnit();
    // Mask 0x8001 gives layer 0, which equals the stored default, so the element is left out.
    onGround.SetLayer(0x8001);
    const std::string groundText = SaveUnit(onGround);
    EXPECT_EQ(groundText.find("m_PPLayer"), std::string::npos);
    // Starts with a different layer and a preferred layer set, so the checks below pass only if
    // loading resets missing elements instead of keeping old values.
    CPathplannerUnit& other = *engine.CreateUnit();
    other.SetLayer(0x9001);
    other.SetUsePreferredLayer(true);
    ASSERT_TRUE(LoadUnit(groundText, other));
    EXPECT_EQ(other.GetRequest().m_PPLayer, 0);
    EXPECT_EQ(other.GetRequest().m_PPLayerPreferred, -1);
    EXPECT_EQ(other.GetRequest().m_Start, CFixedVector2(-666, -666));
}
