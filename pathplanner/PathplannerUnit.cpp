/*
 * Plans a unit's route and turns it into a chain of way steps that is then read by elapsed time.
 * PlanAndMove has PlanMove fetch a route from the engine, copies it into the 3D path buffer and
 * passes it to MoveAlongPath, where the factory builds m_wslMove. m_WayStart tells whether that
 * chain is being followed; AdvanceTo plays it, stores the last position, direction and velocity,
 * and ends the move once time runs past the chain. Ships take direct routes with a fitted lead-in
 * and arrival, while the other layers search the grid and smooth the result. Intermediate routes
 * sit in buffers obtained from the engine, so they are used up before the next plan.
 */
#include "pathplanner/PathplannerUnit.h"

#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/WayStep.h"
#include "pathplanner/WayStepFactory.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int64 kOne = kFixedOne;
// Radii of the free-disc tests of a ship's lead-in and arrival.
constexpr int64 kLeadInClearance = 3 * kOne + kOne / 2;
// Besides being a disc radius, this is the shortest last leg FitArrival will reshape and the
// offset of its sideways points.
constexpr int64 kArrivalClearance = kOne + kOne / 2;
// Caps the length from which the lead-in steps are derived, and marks how far down a longer first
// leg an extra point is set.
constexpr int64 kLeadInReach = 8 * kOne;
constexpr int64 kDegrees45 = 45 * kOne;
constexpr int64 kDegrees90 = 90 * kOne;
constexpr int32 kShipLayer = 1;

CFixedVector2 Ground(const CFixedVector3& v) { return CFixedVector2(v.m_x, v.m_z); }
int64 Direction(const CFixedVector2& from, const CFixedVector2& to)
{
    // Angles run from the x axis towards z, the same convention AlongAngle uses to turn them back
    // into offsets.
    return FixedAtan2(FixedWrapSub(to.m_z, from.m_z), FixedWrapSub(to.m_x, from.m_x));
}
CFixedVector2 AlongAngle(int64 angle, int64 length)
{
    return CFixedVector2(FixedMul64(FixedCos(angle), length), FixedMul64(FixedSin(angle), length));
}

// Adapts the way-step list to the archive's compound members.
class CWayStepListAccess : public CAccess
{
public:
    // Only a reference is kept, so the list must outlive this adapter.
    explicit CWayStepListAccess(CWayStepList& list) : m_List(list) {}
    bool Serialize(CInOut& archive) override { return m_List.Serialize(archive); }

private:
    CWayStepList& m_List;
};

// Writes the value unless it equals its default; reads it with the default when missing.
template <typename T, typename TSerialize>
void SerializeWithDefault(CInOut& archive, T& value, const T& fallback, TSerialize serialize)
{
    if (archive.IsReading()) {
        // The default is set before reading because the writer leaves out values equal to it.
        // Changing a fallback therefore changes what existing saves without that member load as.
        value = fallback;
        serialize(CInOut::OPTIONAL);
    } else if (!(value == fallback)) {
        serialize(0);
    }
}
} // namespace

// ---------------------------------------------------------------- request

bool CPathRequest::Serialize(CInOut& archive)
{
    const CFixedVector2 unset(kUnsetPoint, kUnsetPoint);
    SerializeWithDefault(archive, m_PPLayer, 0, [&](int32 o) { archive.SerializeInt("m_PPLayer", m_PPLayer, o); });
    // The default is -1 because 0 is itself a valid layer; PlanMove takes -1 to mean that no layer
    // is preferred.
    SerializeWithDefault(archive, m_PPLayerPreferred, -1,
                         [&](int32 o) { archive.SerializeInt("m_PPLayerPreferred", m_PPLayerPreferred, o); });
    SerializeWithDefault(archive, m_Start, unset,
                         [&](int32 o) { archive.SerializeVector2Member("m_Start", m_Start, o); });
    SerializeWithDefault(archive, m_Target, unset,
                         [&](int32 o) { archive.SerializeVector2Member("m_Target", m_Target, o); });
    SerializeWithDefault(archive, m_StartDir, int64 {0},
                         [&](int32 o) { archive.SerializeInt64("m_StartDir", m_StartDir, o); });
    SerializeWithDefault(archive, m_FinalDir, int64 {0},
                         [&](int32 o) { archive.SerializeInt64("m_FinalDir", m_FinalDir, o); });
    SerializeWithDefault(archive, m_StartHID, 0, [&](int32 o) { archive.SerializeInt("m_StartHID", m_StartHID, o); });
    SerializeWithDefault(archive, m_TargetHID, 0,
                         [&](int32 o) { archive.SerializeInt("m_TargetHID", m_TargetHID, o); });
    SerializeWithDefault(archive, m_SearchRadius, int64 {0},
                         [&](int32 o) { archive.SerializeInt64("m_SearchRadius", m_SearchRadius, o); });
    return true;
}

// ---------------------------------------------------------------- path-end directions

int64 GetPathEndDirection(const std::vector<CFixedVector2>& route, int64 fallback)
{
    const size_t n = route.size();
    // A single point has no direction, so at least one leg is needed before the route can override
    // the fallback.
    return n < 2 ? fallback : Direction(route[n - 2], route[n - 1]);
}

int64 GetPathEndDirection3D(const std::vector<CFixedVector3>& route, int64 fallback)
{
    const size_t n = route.size();
    return n < 2 ? fallback : Direction(Ground(route[n - 2]), Ground(route[n - 1]));
}

int64 GetPathStartDirection3D(const std::vector<CFixedVector3>& route, int64 fallback)
{
    return route.size() < 2 ? fallback : Direction(Ground(route[0]), Ground(route[1]));
}

int64 GetSegmentListStartDirection(const std::vector<CPathSegment>& segments, int64 fallback)
{
    return segments.empty() ? fallback : Direction(segments[0].first, segments[0].second);
}

// ---------------------------------------------------------------- unit

CPathplannerUnit::CPathplannerUnit(int32 id, CPathplannerEngine* engine)
    : m_ID(id), m_pEngine(engine), m_pPathBuffer(engine != nullptr ? engine->GetDefaultPathBuffer() : nullptr)
{
    // The positive turn radius makes MoveAlongPath build curved chains unless the motion is
    // changed.
    m_Motion.m_Velocity = 5 * kOne;
    m_Motion.m_TurnSpeed = 90 * kOne;
    m_Motion.m_TurnRadius = kOne;
}

CPathplannerUnit::~CPathplannerUnit() { m_wslMove.Clear(); }

void CPathplannerUnit::SetLayer(int32 mask)
{
    // Only these exact masks select a layer: 0x2001 picks layer 1, the ship layer, whereas a
    // combination such as 0x6001 matches no case and leaves the layer as it was.
    switch (mask) {
    case 0x8001: m_pi.m_PPLayer = 0; break;
    case 0x2001: m_pi.m_PPLayer = 1; break;
    case 0x4001: m_pi.m_PPLayer = 2; break;
    case 0x9001: m_pi.m_PPLayer = 3; break;
    default: break;
    }
}

int32 CPathplannerUnit::GetMemorySize() const
{
    // Containers are counted by capacity, since reserved room takes memory even when unused. The
    // path buffer may be shared, in which case it is counted for each unit that uses it.
    int64 size = 204 + 4 * static_cast<int64>(m_wslMove.GetCapacity());
    for (int32 i = 0; i < m_wslMove.GetCount(); ++i)
        size += m_wslMove.GetStep(i)->GetMemoryUsage();
    if (m_pPathBuffer != nullptr)
        size += 12 + 24 * static_cast<int64>(m_pPathBuffer->capacity());
    size += 12 + 24 * static_cast<int64>(m_ReturnPath.capacity());
    // The sum is kept in 64 bits and capped, so a huge total cannot turn negative in the result.
    return static_cast<int32>(std::min<int64>(size, 0x7FFFFFFF));
}

bool CPathplannerUnit::IsMovingAt(int32 t) const
{
    // t is the time since the move began, not an absolute tick, and the end is included: with a
    // length of 40, t = 40 still counts as moving and t = 41 does not.
    return m_WayStart != kNotMoving && t >= 0 && t <= m_wslMove.GetTimeLength();
}

int32 CPathplannerUnit::GetRemainingTime(int32 t) const
{
    // Without a running move, or with a negative time, the caller gets t back unchanged rather
    // than a remaining time.
    if (m_WayStart == kNotMoving || t < 0)
        return t;
    return m_wslMove.GetTimeLength() - t;
}

bool CPathplannerUnit::AdvanceTo(int32 t)
{
    if (m_WayStart == kNotMoving || t < 0)
        return false;
    // Evaluating before the end test means that the call which finishes the move also updates the
    // last position, direction and velocity, on which later plans and GetDestination rely.
    m_wslMove.Evaluate(t, m_LastPos, m_LastDir, m_LastVelocity);
    if (t > m_wslMove.GetTimeLength()) {
        m_WayStart = kNotMoving;
        return false;
    }
    return true;
}

bool CPathplannerUnit::PositionWay(int32 t)
{
    if (m_WayStart == kNotMoving || t < 0)
        return false;
    // This is the same end test as in AdvanceTo, but the last position, direction and velocity
    // stay untouched.
    if (t > m_wslMove.GetTimeLength()) {
        m_WayStart = kNotMoving;
        return false;
    }
    return true;
}

void CPathplannerUnit::EvaluateAt(int32 t, CFixedVector3& position, int64& direction, int64& velocity) const
{
    m_wslMove.Evaluate(t, position, direction, velocity);
}

void CPathplannerUnit::GetPositionAt(int32 t, CFixedVector3& position) const { m_wslMove.GetPositionAt(t, position); }

CFixedVector2 CPathplannerUnit::GetDestination() const
{
    if (m_WayStart == kNotMoving)
        return Ground(m_LastPos);
    if (m_wslMove.IsEmpty())
        return CFixedVector2();
    // The destination is where the last step stands once its full time has passed.
    const CWayStep* last = m_wslMove.GetStep(m_wslMove.GetCount() - 1);
    CFixedVector3 position;
    return Ground(last->GetPosition(position, last->m_iTimelength));
}

// ---------------------------------------------------------------- layer queries

bool CPathplannerUnit::IsPassableAt(const CFixedVector2& point) const
{
    const POINT cell = m_pEngine->WorldToCell64(point);
    return !CPathplannerEngine::IsImpassableCost(m_pEngine->GetCost(m_pi.m_PPLayer, cell.x, cell.y));
}

bool CPathplannerUnit::AreConnected(const CFixedVector2& from, const CFixedVector2& to, uint32 passMask) const
{
    return m_pEngine->AreConnected(from, to, m_pi.m_PPLayer, passMask);
}

bool CPathplannerUnit::SnapToPassable(CFixedVector2& point) const
{
    return m_pEngine->FindNearestFree(m_pi.m_PPLayer, point.m_x, point.m_z);
}

bool CPathplannerUnit::IsLineFree(CFixedVector2& from, const CFixedVector2& to, uint32 passMask) const
{
    // No line is traced here. Two cells with the same cost value lie in the same area, so equality
    // settles the question without a search.
    const POINT target = m_pEngine->WorldToCell64(to);
    const uint32 cost = m_pEngine->GetCost(m_pi.m_PPLayer, target.x, target.y);
    if (CPathplannerEngine::IsImpassableCost(cost))
        return false;
    const POINT start = m_pEngine->WorldToCell64(from);
    if (m_pEngine->GetCost(m_pi.m_PPLayer, start.x, start.y) == cost)
        return true;
    // The values differ, so the engine looks for a connected place near the start. It is given
    // from's own coordinates, so a caller should not count on them staying the same.
    return m_pEngine->FindNearestConnected(m_pi.m_PPLayer, from.m_x, from.m_z, cost, passMask);
}

bool CPathplannerUnit::FindNearestReachable(CFixedVector2& best, const std::vector<CFixedVector2>& candidates,
                                            const CFixedVector2& from, uint32 passMask) const
{
    int64 bestDistance = std::numeric_limits<int64>::max();
    const CFixedVector2* taken = nullptr;
    for (const CFixedVector2& candidate : candidates) {
        const int64 distance = CFixedVector2::Subtract(candidate, from).LengthSquared();
        // The cheap distance test comes first, so connectivity is only queried for candidates that
        // would improve the result. Of equally distant ones, the first in the list wins.
        if (distance < bestDistance && AreConnected(from, candidate, passMask)) {
            bestDistance = distance;
            taken = &candidate;
        }
    }
    if (taken == nullptr)
        return false;
    best = *taken;
    return true;
}

bool CPathplannerUnit::FindReachableJunction(CFixedVector2& candidatePoint, const std::vector<CFixedVector2>& candidates,
                                             CFixedVector2& routePoint, std::vector<CFixedVector2>& route,
                                             uint32 passMask) const
{
    // Points at the end that reach no candidate are removed from the caller's route. If C fails
    // and B succeeds in A, B, C, the route is left as A, B; if none succeeds, it ends up empty.
    while (!route.empty()) {
        routePoint = route.back();
        if (FindNearestReachable(candidatePoint, candidates, routePoint, passMask))
            break;
        route.pop_back();
    }
    if (route.empty())
        return false;
    // The point found above is merely the last one that works. Searching back from the candidate
    // can find a nearer route point, and the final call then picks the best candidate for that
    // point. The route itself is not cut at the chosen point.
    if (!FindNearestReachable(routePoint, route, candidatePoint, passMask))
        return false;
    return FindNearestReachable(candidatePoint, candidates, routePoint, passMask);
}

bool CPathplannerUnit::FindCellPath(const CFixedVector2& from, const CFixedVector2& to,
                                    std::vector<CFixedVector2>& out) const
{
    if (!m_pEngine->PlanDirectRoute(from, to, 0))
        return false;
    // Points are appended, so whatever out already holds stays in front.
    for (const POINT& point : m_pEngine->GetDirectRoute())
        out.emplace_back(point.x, point.y);
    return true;
}

// ---------------------------------------------------------------- planning

bool CPathplannerUnit::PlanMove(std::vector<CFixedVector2>& out, const CFixedVector2& start,
                                const CFixedVector2& target, int64 startDir, int64& finalDir, int64& searchRadius,
                                uint32 passMask)
{
    // Ships skip the request in m_pi and the passMask. The search radius, in turn, is only used on
    // this branch.
    if (m_pi.m_PPLayer == kShipLayer) {
        if (!m_pEngine->PlanDirectRoute(start, target, searchRadius))
            return false;
        PlanDirectMove(out, start, startDir, finalDir);
        return true;
    }
    m_pi.m_Start = start;
    m_pi.m_Target = target;
    m_pi.m_StartDir = startDir;
    m_pi.m_FinalDir = finalDir;
    if (!m_pEngine->FindPath(m_pi, passMask))
        return false;
    if (m_pi.m_PPLayerPreferred == -1)
        m_pEngine->SmoothPath(m_pi.m_PPLayer, m_pEngine->GetGridPath(), out, false);
    else
        m_pEngine->SmoothPathPreferred(m_pi.m_PPLayerPreferred, m_pi.m_PPLayer, m_pEngine->GetGridPath(), out);
    // An open final direction is taken from the smoothed route and passed back through finalDir,
    // so that the chain ends facing along its last leg.
    if (m_pi.m_FinalDir == kNoDirection) {
        m_pi.m_FinalDir = GetPathEndDirection(out, m_pi.m_StartDir);
        finalDir = m_pi.m_FinalDir;
    }
    return true;
}

void CPathplannerUnit::PlanDirectMove(std::vector<CFixedVector2>& out, const CFixedVector2&, int64 startDir,
                                      int64& finalDir)
{
    const std::vector<POINT>& route = m_pEngine->GetDirectRoute();
    const size_t n = route.size();
    // The first point is read without a test, so this may only run after a direct route with at
    // least one point has been planned.
    const CFixedVector2 p0(route[0].x, route[0].y);
    out.push_back(p0);
    if (n >= 2) {
        // The lead-in: two points along the start facing, turning toward the
        // first leg, where the water is wide enough.
        const CFixedVector2 p1(route[1].x, route[1].y);
        const CFixedVector2 w = CFixedVector2::Subtract(p1, p0);
        const int64 dist = w.Length();
        const int64 segLen = std::min(dist, kLeadInReach);
        const int64 segDir = FixedNormalizeAngle(FixedAtan2(w.m_z, w.m_x));
        // The two steps are one and two twelfths of segLen, a quarter of it together. At the full
        // reach of 8 units they are 2/3 and 4/3, so the lead-in extends 2 units.
        int64 step = segLen / 12;
        int64 a = startDir;
        CFixedVector2 p = p0;
        for (int32 i = 0; i < 2; ++i) {
            p += AlongAngle(a, step);
            // A point without enough room is left out, but p still moves on, so the second point
            // is tried from the same course.
            if (m_pEngine->IsDiscFree(p, kLeadInClearance, kShipLayer))
                out.push_back(p);
            if (i == 0) {
                step *= 2;
                // The plain mean of two angles more than half a turn apart points the wrong way.
                // For 170 and -170 degrees diff is 340, and the mean 0 plus 180 gives the wanted
                // 180.
                const int64 diff = std::abs(FixedNormalizeAngle(a) - segDir);
                a = (a + segDir) / 2 + (diff >= kFixedDegrees180 ? kFixedDegrees180 : 0);
            }
        }
        // On a long first leg this point brings the unit back onto the straight line after the
        // lead-in. For a leg of 20 units it lies 8/20 of the way along.
        if (dist > kLeadInReach)
            out.push_back(CFixedVector2::Add(p0, CFixedVector2::Divide(CFixedVector2::Scale(w, kLeadInReach), dist)));
        for (size_t i = 1; i < n; ++i)
            out.emplace_back(route[i].x, route[i].y);
    }
    if (finalDir == kNoDirection) {
        finalDir = GetPathEndDirection(out, startDir);
        return;
    }
    // FitArrival removes the last point and then reads the one before it, so it needs two.
    if (out.size() >= 2)
        FitArrival(out, finalDir);
}

void CPathplannerUnit::FitArrival(std::vector<CFixedVector2>& out, int64 finalDir) const
{
    const CFixedVector2 s = out.back();
    out.pop_back();
    // v points backwards, from the end to the previous point, which is why both parts are negated
    // for the arrival angle below.
    const CFixedVector2 v = CFixedVector2::Subtract(out.back(), s);
    const int64 len = v.Length();
    const int64 arrival = FixedAtan2(-v.m_z, -v.m_x);
    const int64 turn = std::abs(FixedNormalizeAngle(finalDir - arrival));
    const CFixedVector2 d = AlongAngle(finalDir, kOne);
    const CFixedVector2 side = AlongAngle(finalDir + kDegrees90, kOne);
    // Gives a point behind the end as seen in the final direction, shifted to one side. With
    // finalDir = 0, at(1.5, 1.5) lies 1.5 units back along x and 1.5 units further in z.
    auto at = [&](int64 back, int64 across) {
        return CFixedVector2::Add(CFixedVector2::Subtract(s, CFixedVector2::Scale(d, back)),
                                  CFixedVector2::Scale(side, across));
    };
    // Four is the most that can be filled: a point on the incoming leg, one to the side, one
    // behind the end, and the end itself.
    CFixedVector2 manoeuvre[4];
    int32 count = 0;
    if (len > kArrivalClearance && turn > kDegrees45) {
        // A shorter leg gets no such point, as it would lie behind the start of the leg.
        if (len > 3 * kOne)
            manoeuvre[count++] = CFixedVector2::Add(s, CFixedVector2::Divide(CFixedVector2::Scale(v, 3 * kOne), len));
        // A turn of more than a right angle swings out to one side first. If neither side is free,
        // the manoeuvre goes on without that point.
        if (turn > kDegrees90) {
            const CFixedVector2 left = at(kArrivalClearance, kArrivalClearance);
            const CFixedVector2 right = at(kArrivalClearance, -kArrivalClearance);
            if (m_pEngine->IsDiscFree(left, kArrivalClearance, kShipLayer))
                manoeuvre[count++] = left;
            else if (m_pEngine->IsDiscFree(right, kArrivalClearance, kShipLayer))
                manoeuvre[count++] = right;
        }
        // From this point the last leg runs exactly along finalDir, so the ship arrives with the
        // requested facing.
        manoeuvre[count++] = at(kOne * 3 / 4, 0);
        manoeuvre[count++] = s;
        CFixedVector2 from = out.back();
        for (int32 i = 0; i < count; ++i) {
            // A single blocked leg discards the whole manoeuvre, and the plain end point is put
            // back below.
            if (!m_pEngine->IsLineClear(from, manoeuvre[i], kShipLayer)) {
                count = 0;
                break;
            }
            from = manoeuvre[i];
        }
    }
    if (count == 0)
        out.push_back(s);
    else
        out.insert(out.end(), manoeuvre, manoeuvre + count);
}

void CPathplannerUnit::MoveAlongPath(const std::vector<CFixedVector3>& path, int64 startDir, int64 finalDir,
                                     int32 startTick, bool storeReturnPath)
{
    CWayStepFactory& factory = m_pEngine->GetWayStepFactory();
    // An empty path becomes a one-point route at the last position, so the factory still gets a
    // point and can apply the directions. A non-empty path is used without copying.
    const std::vector<CFixedVector3> standing = path.empty() ? std::vector<CFixedVector3> {m_LastPos}
                                                             : std::vector<CFixedVector3> {};
    const std::vector<CFixedVector3>& route = path.empty() ? standing : path;
    // Only the curved chain takes the current speed into account; without a turn radius the simple
    // chain is built.
    if (m_Motion.m_TurnRadius <= 0)
        factory.BuildChain(m_Motion, m_wslMove, route, 0, 0, startDir, finalDir);
    else
        factory.BuildCurvedChain(m_Motion, m_wslMove, route, m_LastVelocity, 0, 0, startDir, finalDir);
    // A chain without duration has nothing to play, so the unit counts as standing at once.
    m_WayStart = m_wslMove.GetTimeLength() == 0 ? kNotMoving : startTick;
    // The given path is stored in reverse, not the standing substitute, so an empty path also
    // empties the return path.
    if (storeReturnPath)
        m_ReturnPath.assign(path.rbegin(), path.rend());
}

void CPathplannerUnit::MoveAlongReturnPath(int32 startTick)
{
    const int64 startDir = GetPathStartDirection3D(m_ReturnPath, m_LastDir);
    const int64 finalDir = GetPathEndDirection3D(m_ReturnPath, startDir);
    // The return path must not be stored here: it is itself the path argument, and the assignment
    // would overwrite the points it is reading.
    MoveAlongPath(m_ReturnPath, startDir, finalDir, startTick, false);
}

bool CPathplannerUnit::PlanAndMove(const CFixedVector2& start, int64 startDir, const CFixedVector2& target,
                                   int64 finalDir, int32 startTick, bool storeReturnPath, int64 searchRadius,
                                   uint32 passMask)
{
    std::vector<CFixedVector2>& route = m_pEngine->GetSharedRoute();
    // The route is shared and the planners may append to it, so points from an earlier plan would
    // otherwise end up in front.
    route.clear();
    int64 plannedFinalDir = finalDir;
    // A failed plan returns before the chain is touched, so a move in progress carries on.
    if (!PlanMove(route, start, target, startDir, plannedFinalDir, searchRadius, passMask))
        return false;
    // An empty route still becomes a one-point path, which keeps the unit at start instead of
    // falling back to m_LastPos.
    if (route.empty())
        route.push_back(start);
    std::vector<CFixedVector3>& buffer = *m_pPathBuffer;
    // The buffer must exist, which requires that the unit was given an engine or a buffer. Its
    // previous contents are lost with each new plan.
    buffer.clear();
    buffer.reserve(route.size());
    for (const CFixedVector2& point : route)
        buffer.emplace_back(point.m_x, 0, point.m_z);
    MoveAlongPath(buffer, startDir, plannedFinalDir, startTick, storeReturnPath);
    return true;
}

void CPathplannerUnit::FollowWayStepList(const CWayStepList& source, const CFixedVector3& point, int64 distance,
                                         int32 startTick)
{
    m_pEngine->GetWayStepFactory().BuildFollowChain(source, m_wslMove, point, distance);
    // The start is set whatever the chain's length. With a length of 0, t = 0 still counts as
    // moving and AdvanceTo ends the move at t = 1.
    m_WayStart = startTick;
}

// ---------------------------------------------------------------- savegame

bool CPathplannerUnit::Serialize(CInOut& archive)
{
    // Both members are optional, so clearing them keeps old steps or return points from surviving
    // a load that lacks them.
    if (archive.IsReading()) {
        m_wslMove.Clear();
        m_ReturnPath.clear();
    }
    CWayStepListAccess list(m_wslMove);
    bool ok = archive.SerializeObjectMember("m_wslMove", list, CInOut::OPTIONAL);
    // The call stands before && ok so that the remaining members are still processed after one has
    // failed.
    ok = archive.SerializeInt("m_WayStart", m_WayStart, CInOut::OPTIONAL) && ok;
    ok = archive.SerializePosition("m_LastPos", m_LastPos, CInOut::OPTIONAL) && ok;
    ok = archive.SerializeInt64("m_LastDir", m_LastDir, CInOut::OPTIONAL) && ok;
    ok = archive.SerializeInt64("m_LastVelocity", m_LastVelocity, CInOut::OPTIONAL) && ok;
    ok = archive.SerializeObjectMember("m_pi", m_pi, CInOut::OPTIONAL) && ok;
    ok = archive.SerializeVector3ArrayMember("m_ReturnPath", m_ReturnPath, CInOut::OPTIONAL) && ok;
    return ok;
}
