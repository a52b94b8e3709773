// The chain builders of the way-step factory: a route of positions becomes a
// chain of way steps. Every step is made by the factory's create operations
// and appended, so invalid (zero-length) steps go straight back to their pool.

#include "engine/services/Assert.h"
#include "pathplanner/WayStepFactory.h"
#include "pathplanner/WayStepList.h"

using namespace WayStepMath;

namespace {

// Cosine between the sides of a corner from which it is sharp (about 75.5
// degrees and less): turned on the spot.
constexpr int64 kSharpCornerCosine = 1025;
// Below this (-0.95) a corner is nearly straight: no arc, no speed change.
constexpr int64 kStraightCornerCosine = -3891;

// Exact comparison without a tolerance. The curved chain tells its kinds of corner apart with it,
// which works because the points that coincide there are copies of one value.
bool Same(const CFixedVector3& a, const CFixedVector3& b)
{
    return a.m_x == b.m_x && a.m_z == b.m_z && a.m_y == b.m_y;
}

int64 Abs(int64 v)
{
    return v < 0 ? FixedWrapSub(0, v) : v;
}

// Durations of a division by 0 are the largest value; their sum must not wrap.
int64 SaturatingAdd(int64 a, int64 b)
{
    const int64 sum = FixedWrapAdd(a, b);
    // Two positive values can only give a negative sum by wrapping, as kFixedMax plus 1 does.
    // Unclamped, an endless turn would compare as shorter than the move in BuildChain.
    if (a > 0 && b > 0 && sum < 0)
        return kFixedMax;
    return sum;
}

// On unit vectors this is the cosine of the angle between them, with 4096 for 1.0.
int64 Dot(const CFixedVector3& a, const CFixedVector3& b)
{
    return FixedWrapAdd(FixedWrapAdd(FixedMul64(a.m_x, b.m_x), FixedMul64(a.m_z, b.m_z)), FixedMul64(a.m_y, b.m_y));
}

// Each component (c << 12) / length; unchanged when the length is 0.
CFixedVector3 UnitOrSame(const CFixedVector3& v)
{
    // A length of 0 means the two points coincide. The zero vector is passed on, so scaling it by
    // a distance leaves the point where it is.
    const int64 length = v.Length();
    return length == 0 ? v : CFixedVector3::Divide(v, length);
}

} // namespace

// Drops the starting point of each segment shorter than the minimum and appends the rest to out,
// which must come in empty. Returns false, with out untouched, when nothing was dropped. For A B C
// D with only B-C short, i = 2 pushes A, kept becomes 2, and the tail adds C and D. The last point
// always survives; the first goes if its own segment is short.
bool CWayStepFactory::RemoveShortSegments(const std::vector<CFixedVector3>& route, std::vector<CFixedVector3>& out,
                                          int64 minimum)
{
    const size_t count = route.size();
    if (count < 2)
        return false;
    size_t kept = 0;
    bool dropped = false;
    for (size_t i = 1; i < count; ++i) {
        if (CFixedVector3::Subtract(route[i], route[i - 1]).Length() >= minimum)
            continue;
        // Point i - 1 goes; the points kept before it are final.
        for (size_t j = kept; j + 1 < i; ++j)
            out.push_back(route[j]);
        kept = i;
        dropped = true;
    }
    if (!dropped)
        return false;
    // The tail from the last kept point is still pending here, since the loop copies points only
    // when it meets a later short segment.
    out.insert(out.end(), route.begin() + static_cast<std::ptrdiff_t>(kept), route.end());
    return true;
}

// Plans up to three steps from start to end: reach vTop, cruise, change to vOut. Pointers for
// stretches that are not needed keep the caller's value, so they must be null on entry. The caller
// also has to pass each result through Keep, as some may have no length.
void CWayStepFactory::BuildStraightMove(CWayStep*& first, CWayStep*& second, CWayStep*& third,
                                        const CFixedVector3& start, const CFixedVector3& end, int64 vIn, int64 vTop,
                                        int64 vOut, int64 acceleration, int64 deceleration)
{
    const int64 length = CFixedVector3::Subtract(start, end).Length();
    if (length < kMinimumStretch)
        return;
    ZQ_ASSERT_MSG(acceleration > 0 && deceleration > 0, "walking acceleration and deceleration must be positive");

    // A rate that is not positive changes the speed at once: the stretch for
    // it has no length, and its step is dropped as invalid.
    const int64 accelerationTime = acceleration > 0 ? FixedDiv(Abs(FixedWrapSub(vTop, vIn)), acceleration) : 0;
    // Mean speed times duration. From 0 to 2.0 at a rate of 1.0 takes 2 s and covers 1.0 * 2 = 2
    // units.
    const int64 accelerationWay = FixedMul64(FixedWrapAdd(vIn, vTop) / 2, accelerationTime);

    if (vOut != vTop) {
        const int64 decelerationTime =
            deceleration > 0 ? FixedDiv(Abs(FixedWrapSub(vOut, vTop)), deceleration) : 0;
        const int64 decelerationWay = FixedMul64(FixedWrapAdd(vTop, vOut) / 2, decelerationTime);
        // The two speed changes fill the whole way, so there is no cruise step.
        if (FixedWrapAdd(accelerationWay, decelerationWay) >= length) {
            if (decelerationWay >= length) {
                first = CreateAccelerated(start, end, vIn > vTop ? vIn : vTop, vOut);
                return;
            }
            // No room for the cruise: brake from the point decelerationWay before the end.
            const CFixedVector3 brake = Lerp(end, start, FixedDiv(decelerationWay, length));
            // With a length of 10 and a decelerationWay of 4, the brake point lies 4 units before
            // the end. The first step still ends at vTop although it may have less way than
            // accelerationWay, so the speeds of both steps meet.
            first = CreateAccelerated(start, brake, vIn, vTop);
            second = CreateAccelerated(brake, end, vTop, vOut);
            return;
        }
        const CFixedVector3 cruise = Lerp(start, end, FixedDiv(accelerationWay, length));
        const CFixedVector3 brake = Lerp(end, start, FixedDiv(decelerationWay, length));
        // When vIn equals vTop, accelerationWay is 0 and cruise coincides with start. The cruise
        // step then begins at the start itself.
        first = CreateAccelerated(start, cruise, vIn, vTop);
        second = CreateConstant(cruise, brake, vTop);
        third = CreateAccelerated(brake, end, vTop, vOut);
        return;
    }

    // From here on vOut equals vTop, so no braking stretch is needed. The speed reached is
    // interpolated by way, not by time: a length of 1 out of an accelerationWay of 4, from 0
    // towards 2.0, ends at 0.5.
    if (accelerationWay >= length) {
        // The cruise speed is not reached: end at the speed reached at the end.
        first = CreateAccelerated(start, end, vIn, FixedLerp(vIn, vTop, FixedDiv(length, accelerationWay)));
        return;
    }
    const CFixedVector3 cruise = Lerp(start, end, FixedDiv(accelerationWay, length));
    first = CreateAccelerated(start, cruise, vIn, vTop);
    second = CreateConstant(cruise, end, vTop);
}

// Takes over the step: it ends up either in the list or back in its pool, so the caller must not
// free it, nor use it unless it is known to be valid.
void CWayStepFactory::Keep(CWayStepList& list, CWayStep* step)
{
    if (step != nullptr && !step->IsValid()) {
        FreeWayStep(step);
        return;
    }
    list.Append(step);
}

// Shared opening of both route builders. Returns the route to build on, with at least two points,
// or null when the chain is already complete. The result points to given or to filtered, so both
// must outlive its use; that is why the caller supplies filtered.
const std::vector<CFixedVector3>* CWayStepFactory::BeginChain(CWayStepList& list,
                                                              const std::vector<CFixedVector3>& given,
                                                              std::vector<CFixedVector3>& filtered, int64 turnSpeed,
                                                              int64 startDir, int64 finalDir)
{
    // Filtered again until no segment is short: a drop can make a new short one.
    const std::vector<CFixedVector3>* route = &given;
    std::vector<CFixedVector3> shorter;
    // Each pass reads from one vector and writes to another, and shorter is emptied again because
    // the filter appends. The loop ends because every successful pass removes at least one point.
    while (RemoveShortSegments(*route, shorter, kMinimumSegment)) {
        filtered.swap(shorter);
        shorter.clear();
        route = &filtered;
    }
    // Cleared before the early returns, so an empty route leaves an empty chain and not the
    // previous one.
    list.Clear();
    if (route->size() > 1)
        return route;
    if (route->empty())
        return nullptr;
    // One point: standing, or turning on the spot to the final facing.
    const CFixedVector3& point = route->front();
    // The angles are compared as given, so 0 and 360 degrees count as different. A still step is
    // always valid, so the chain keeps one step even though nothing moves.
    if (finalDir == startDir)
        Keep(list, CreateStill(point, startDir));
    else
        Keep(list, CreateTurnCos(point, startDir, finalDir, turnSpeed));
    return nullptr;
}

// Moves at m_Velocity throughout and turns the facing while walking; the two unnamed speeds are
// not used. The variable current holds the facing at the end of the steps appended so far, and
// each new step must start from it or the unit would snap round.
void CWayStepFactory::BuildChain(const CMotionParams& params, CWayStepList& list,
                                 const std::vector<CFixedVector3>& given, int64, int64, int64 startDir,
                                 int64 finalDir)
{
    const int64 velocity = params.m_Velocity;
    const int64 turnSpeed = params.m_TurnSpeed;
    std::vector<CFixedVector3> filtered;
    const std::vector<CFixedVector3>* kept = BeginChain(list, given, filtered, turnSpeed, startDir, finalDir);
    if (kept == nullptr)
        return;
    const std::vector<CFixedVector3>& route = *kept;

    int64 current = Direction(CFixedVector3::Subtract(route[1], route[0]));
    Keep(list, CreateTurnCos(route[0], startDir, current, turnSpeed));
    const size_t count = route.size();
    for (size_t i = 0; i + 1 < count; ++i) {
        const CFixedVector3 way = CFixedVector3::Subtract(route[i + 1], route[i]);
        const int64 segment = Direction(way);
        // The facing wanted at the next point is the chord over two segments, so a corner is
        // turned partly before and partly after it. For (0,0), (1,0), (1,1) the segment faces 0
        // degrees and next is 45; the following segment turns from 45 to 90. The last segment has
        // no turn out.
        const int64 next = i + 2 < count ? Direction(CFixedVector3::Subtract(route[i + 2], route[i])) : segment;
        const int64 turnIn = FixedNormalizeAngle(FixedWrapSub(segment, current));
        const int64 turnOut = FixedNormalizeAngle(FixedWrapSub(next, segment));
        const int64 timeIn = Abs(FixedDiv(turnIn, turnSpeed));
        const int64 timeOut = Abs(FixedDiv(turnOut, turnSpeed));
        // All three durations are 20.12 seconds, so they can be compared directly and used as
        // ratios.
        const int64 timeMove = FixedDiv(way.Length(), velocity);

        if (SaturatingAdd(timeIn, timeOut) >= timeMove) {
            // Too short to turn in and out apart: one facing turn over the whole segment.
            int64 endDir = next;
            // The turn is cut to the share timeIn / timeMove. With current 0, next 135 degrees,
            // timeIn 0.5 s and timeMove 0.6 s, endDir is 112.5. If the move is no longer than the
            // turn in, the facing goes all the way to next.
            if (timeMove > timeIn)
                endDir = FixedWrapAdd(current,
                                      MulDiv64(FixedNormalizeAngle(FixedWrapSub(next, current)), timeIn, timeMove));
            Keep(list, CreateConstantTurn(route[i], route[i + 1], velocity, current, endDir));
            // What was not turned here is carried over: the next segment computes its turn in from
            // this facing.
            current = endDir;
            continue;
        }
        // Both points are fractions of the way by time. The check above ensures that timeIn +
        // timeOut is less than timeMove, so turning out starts no earlier than turning in ends.
        const CFixedVector3 turnedIn = CFixedVector3::Add(route[i], MulDiv(way, timeIn, timeMove));
        const CFixedVector3 turningOut = CFixedVector3::Add(route[i], MulDiv(way, timeMove - timeOut, timeMove));
        if (segment != current)
            Keep(list, CreateConstantTurn(route[i], turnedIn, velocity, current, segment));
        if (!Same(turnedIn, turningOut))
            Keep(list, CreateConstant(turnedIn, turningOut, velocity));
        if (next != segment)
            Keep(list, CreateConstantTurn(turningOut, route[i + 1], velocity, segment, next));
        current = next;
    }
    if (finalDir != current)
        Keep(list, CreateTurnCos(route.back(), current, finalDir, turnSpeed));
}

// Works in two passes. The first replaces each inner point by arc start, centre and arc end and
// records its direction and speed; the second turns these into steps. The corner vectors are
// members that keep their capacity between calls, so two builds on one factory must not overlap.
void CWayStepFactory::BuildCurvedChain(const CMotionParams& params, CWayStepList& list,
                                       const std::vector<CFixedVector3>& given, int64 entrySpeed, int32, int32,
                                       int64 startDir, int64 finalDir)
{
    const int64 velocity = params.m_Velocity;
    const int64 turnSpeed = params.m_TurnSpeed;
    m_CornerPoints.clear();
    m_CornerDirections.clear();
    m_CornerSpeeds.clear();
    std::vector<CFixedVector3> filtered;
    const std::vector<CFixedVector3>* kept = BeginChain(list, given, filtered, turnSpeed, startDir, finalDir);
    if (kept == nullptr)
        return;
    const std::vector<CFixedVector3>& route = *kept;

    // Every inner point three times: the arc's start, its centre and its end.
    const size_t count = route.size();
    // BeginChain returned at least two points, so this cannot wrap below zero.
    const size_t corners = count - 2;
    std::vector<CFixedVector3>& points = m_CornerPoints;
    points.push_back(route[0]);
    for (size_t i = 1; i + 1 < count; ++i)
        points.insert(points.end(), 3, route[i]);
    points.push_back(route.back());

    // The order matters: points[k - 2] is the previous corner's arc end, already moved, while
    // points[k + 2] is still an original route point. The way in is therefore only what the
    // previous arc has left over.
    for (size_t j = 0; j < corners; ++j) {
        const size_t k = 3 * j + 2;
        const CFixedVector3 in = CFixedVector3::Subtract(points[k - 2], points[k]);
        const CFixedVector3 out = CFixedVector3::Subtract(points[k + 2], points[k]);
        // Direction and speed are pushed exactly once per corner on every path, so index j fits
        // both vectors.
        m_CornerDirections.push_back(Direction(out));
        const int64 lengthIn = in.Length();
        const int64 lengthOut = out.Length();
        const CFixedVector3 unitIn = CFixedVector3::Divide(in, lengthIn);
        const CFixedVector3 unitOut = CFixedVector3::Divide(out, lengthOut);
        // Leave a third of the way out for the straight to the next corner.
        int64 tangent = 2 * lengthOut / 3;
        // With 9 units out and 4 units in, the tangent starts at 6 and is cut to 4.
        if (lengthIn < tangent)
            tangent = lengthIn;
        // The three points stay equal, which the second pass reads as a turn on the spot. The 0
        // only keeps the indices aligned.
        if (tangent < params.m_TurnRadiusMinimum) {
            m_CornerSpeeds.push_back(0);
            continue;
        }
        if (params.m_TurnRadius < tangent)
            tangent = params.m_TurnRadius;
        const CFixedVector3 arcStart = CFixedVector3::Add(points[k], CFixedVector3::Scale(unitIn, tangent));
        const CFixedVector3 arcEnd = CFixedVector3::Add(points[k], CFixedVector3::Scale(unitOut, tangent));
        // Both unit vectors point away from the corner, so going straight on gives -1, a right
        // angle 0 and a full reversal +1.
        const int64 cosine = Dot(unitIn, unitOut);
        if (cosine >= kSharpCornerCosine) {
            m_CornerSpeeds.push_back(0);
            continue;
        }
        if (cosine < kStraightCornerCosine) {
            m_CornerSpeeds.push_back(velocity);
            // The centre set equal to the arc start marks a nearly straight corner for the second
            // pass.
            points[k - 1] = arcStart;
            points[k] = arcStart;
            points[k + 1] = arcEnd;
            continue;
        }
        // Slower for a tight arc and for a sharp corner, by the turn deceleration.
        const int64 tightness = FixedMul64(kFixedOne - FixedDiv(tangent, params.m_TurnRadius),
                                           params.m_TurnDeceleration);
        const int64 sharpness = FixedMul64(FixedWrapAdd(cosine, kFixedOne), params.m_TurnDeceleration);
        // With a tangent of half the turn radius, a turn deceleration of 0.5 and a right angle,
        // tightness is 0.25 and sharpness 0.5, so the speed is 0.75 * 0.5 = 0.375 of the velocity.
        const int64 cornerSpeed =
            FixedMul64(kFixedOne - tightness, FixedMul64(kFixedOne - sharpness, velocity));
        m_CornerSpeeds.push_back(cornerSpeed);
        // The centre lies on the bisector, tangent / cos^2(half angle) / 2 along uIn + uOut.
        const int64 half = FixedArcCos(cosine) / 2;
        // Nearly straight corners were sorted out above, so the half angle stays below about 81
        // degrees and its cosine well away from 0.
        const int64 tanHalf = FixedDiv(FixedSin(half), FixedCos(half));
        // For a right angle this is 1, which puts the centre at tangent * (unitIn + unitOut), the
        // fourth corner of a square. Rewriting the formula can change the rounding, and with it
        // the lock-step result.
        const int64 reach =
            FixedDiv(FixedSqrt64(FixedWrapAdd(FixedMul64(tanHalf, tanHalf), kFixedOne)), 2 * FixedCos(half));
        CFixedVector3 toCentre = CFixedVector3::Add(unitIn, unitOut);
        toCentre.Scale(reach).Scale(tangent);
        points[k - 1] = arcStart;
        points[k] = CFixedVector3::Add(points[k], toCentre);
        points[k + 1] = arcEnd;
    }

    const int64 acceleration = params.m_Acceleration;
    const int64 deceleration = params.m_Deceleration;
    auto appendStraight = [&](const CFixedVector3& from, const CFixedVector3& to, int64 vIn, int64 vOut) {
        // Preset to null because BuildStraightMove may fill fewer than three, or none.
        CWayStep* steps[3] = {nullptr, nullptr, nullptr};
        BuildStraightMove(steps[0], steps[1], steps[2], from, to, vIn, velocity, vOut, acceleration, deceleration);
        for (CWayStep* step : steps)
            Keep(list, step);
    };

    int64 current = Direction(CFixedVector3::Subtract(route[1], route[0]));
    Keep(list, CreateTurnCos(route[0], startDir, current, turnSpeed));
    // Only the final straight brakes to 0; one that leads to a corner ends at full velocity.
    appendStraight(points[0], points[1], entrySpeed, count >= 3 ? velocity : 0);
    for (size_t j = 0; j < corners; ++j) {
        const size_t k = 3 * j + 2;
        const int64 cornerDir = m_CornerDirections[j];
        const int64 endSpeed = j + 1 < corners ? velocity : 0;
        // This test must come first: a corner left unmoved has three equal points and would also
        // pass the next one.
        if (Same(points[k - 1], points[k + 1])) {
            Keep(list, CreateTurnCos(points[k + 1], current, cornerDir, turnSpeed));
            appendStraight(points[k + 1], points[k + 2], velocity, endSpeed);
        } else if (Same(points[k - 1], points[k])) {
            Keep(list, CreateConstantTurn(points[k], points[k + 1], velocity, current, cornerDir));
            Keep(list, CreateConstant(points[k + 1], points[k + 2], velocity));
        } else {
            const int64 cornerSpeed = m_CornerSpeeds[j];
            // The step wants the start as an offset from the centre, and the sign of the rotation
            // gives the side the arc bends to.
            Keep(list, CreateConstantCircle(points[k], CFixedVector3::Subtract(points[k - 1], points[k]),
                                             cornerSpeed, turnSpeed,
                                             FixedNormalizeAngle(FixedWrapSub(cornerDir, current))));
            appendStraight(points[k + 1], points[k + 2], cornerSpeed, endSpeed);
        }
        current = cornerDir;
    }
    if (finalDir != current)
        Keep(list, CreateTurnCos(route.back(), current, finalDir, turnSpeed));
    // Closes the chain with 1 ms at the exact end point and final facing.
    Keep(list, CreateStill(route.back(), finalDir));
}

// Samples the leader's chain at fixed intervals and pulls the follower along like a trailer,
// facing the leader. The chain starts at the given distance from the leader, in the follower's
// direction, and not at the follower's own position.
void CWayStepFactory::BuildFollowChain(const CWayStepList& leader, CWayStepList& list, const CFixedVector3& follower,
                                       int64 distance)
{
    list.Clear();
    CFixedVector3 leaderAt;
    leader.GetPositionAt(0, leaderAt);
    CFixedVector3 offset = UnitOrSame(CFixedVector3::Subtract(follower, leaderAt));
    CFixedVector3 at = CFixedVector3::Add(leaderAt, offset.Scale(distance));

    const int32 total = leader.GetTimeLength();
    if (total < 1)
        return;
    for (int32 t = 0; t < total;) {
        // The last step takes the remainder, so the chain lasts exactly as long as the leader's:
        // at a step time of 100, a total of 250 gives 100, 100 and 50.
        const int32 step = total - t < kFollowStepTime ? total - t : kFollowStepTime;
        CFixedVector3 leaderNext;
        leader.GetPositionAt(t + step, leaderNext);
        // Dragged behind: back onto the distance along the line to the leader.
        CFixedVector3 back = UnitOrSame(CFixedVector3::Subtract(at, leaderNext));
        // At distance 2 with the follower at x = 0, a leader going from 2 to 5 pulls it to 3.
        const CFixedVector3 next = CFixedVector3::Add(leaderNext, back.Scale(distance));
        Keep(list, CreateConstantDir(at, next, leaderAt, leaderNext, kFixedOne, step));
        at = next;
        leaderAt = leaderNext;
        t += step;
    }
}
