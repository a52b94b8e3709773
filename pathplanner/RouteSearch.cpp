// The engine's route operations: the grid route search of a walking unit,
// the smoothing that turns a route of cell centres into a few way points, and
// the direct route across free space. Every constant and order here decides
// the route each participant walks, so nothing is left to chance: scores are
// 20.12 values, ties go to list order, and the work lists are reused arrays.

#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PlanarGeometry.h"

#include <algorithm>

namespace
{
CFixedVector2 Widen(const POINT& p) { return CFixedVector2(p.x, p.y); }
POINT Narrow(const CFixedVector2& v) { return POINT {static_cast<LONG>(v.m_x), static_cast<LONG>(v.m_z)}; }
bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

CFixedVector2 Unit(CFixedVector2 v)
{
    v.Normalize();
    return v;
}

// Equal consecutive points become one, over the whole array.
template <typename TPoint, typename TEqual>
void RemoveDuplicates(std::vector<TPoint>& points, TEqual equal)
{
    points.erase(std::unique(points.begin(), points.end(), equal), points.end());
}
} // namespace

// ---------------------------------------------------------------- grid route

POINT CPathplannerEngine::NudgeToward(POINT cell, const CFixedVector2& exact) const
{
    // This is half a cell, 512 with 4 cells per tile, so dx and dy are measured from the cell's
    // centre. The larger offset picks the axis and a tie goes to x: with dx 100 and dy -300, y
    // drops by one. The result is not clamped to the grid.
    const int64 half = 2048 / m_CellsPerTile;
    const int64 dx = exact.m_x - (static_cast<int64>(CellToWorld(cell.x)) + half);
    const int64 dy = exact.m_z - (static_cast<int64>(CellToWorld(cell.y)) + half);
    if (std::abs(dx) >= std::abs(dy))
        cell.x += dx > 0 ? 1 : -1;
    else
        cell.y += dy > 0 ? 1 : -1;
    return cell;
}

// Leaves the route in m_GridPath and clamps both ends of the request in place. Every false return
// leaves m_GridPath empty, but so does true when start and target are equal, so an empty route is
// not by itself a failure.
bool CPathplannerEngine::FindPath(CPathRequest& request, uint32 passMask)
{
    m_GridPath.clear();
    const int32 layer = request.m_PPLayer;
    CPathplannerObject* object = GetLayer(layer);
    if (object == nullptr)
        return false;
    ClampToGrid(request.m_Start.m_x, request.m_Start.m_z);
    ClampToGrid(request.m_Target.m_x, request.m_Target.m_z);

    // Start check: the start cell, or one cell toward the exact start, or the
    // nearest passable cell from there.
    POINT start = WorldToCell(request.m_Start);
    if (!IsPassableCell(layer, start.x, start.y)) {
        start = NudgeToward(start, request.m_Start);
        if (!IsPassableCell(layer, start.x, start.y)) {
            int32 x = start.x;
            int32 y = start.y;
            if (!object->FindNearestPassable(x, y))
                return false;
            start = POINT {x, y};
        }
    }
    // Target check through the area graph.
    const POINT target = WorldToCell(request.m_Target);
    if (!AreCellsConnected(start.x, start.y, target.x, target.y, layer, passMask)) {
        const POINT moved = NudgeToward(target, request.m_Target);
        if (!AreCellsConnected(start.x, start.y, moved.x, moved.y, layer, passMask)) {
            // The cost of the start cell serves as its area key. The areas reachable from it are
            // collected, and the request fails if the search from the moved target finds none of
            // them.
            const uint32 cost = object->GetTopology()->GetCost(start.x, start.y);
            if (IsImpassableCost(cost))
                return false;
            m_Reachable.clear();
            m_pAreaGraph->CollectReachable(cost, m_Reachable, layer, passMask);
            m_AreaSet.clear();
            for (const auto& entry : m_Reachable)
                m_AreaSet.insert(m_AreaSet.end(), entry.first);
            int32 x = moved.x;
            int32 y = moved.y;
            if (!object->FindNearestAreaIn(m_AreaSet, x, y, -1))
                return false;
        }
    }
    if (request.m_Start == request.m_Target)
        return true;

    // The search runs between the cells of the clamped positions themselves; the nudged cells
    // served the reachability checks above.
    const POINT from = WorldToCell64(request.m_Start);
    const POINT to = WorldToCell64(request.m_Target);
    CTopologyContainer* preferred = GetLayerTopology(request.m_PPLayerPreferred);
    const bool topologySet = request.m_PPLayerPreferred == -1 || preferred == nullptr
                                 ? m_pAStar->SetTopology(object->GetTopology())
                                 : m_pAStar->SetTopologies(object->GetTopology(), preferred);
    if (!topologySet)
        return false;
    // Within one cell there is nothing to search. m_GridPath stays empty and the code below makes
    // it the exact start followed by the exact target.
    if (!Same(from, to)) {
        if (!m_pAStar->StartSearch(from.x, from.y, to.x, to.y, passMask))
            return false;
        int32 result = IAStarInterface::kSearching;
        while (result == IAStarInterface::kSearching) {
            // The budget is renewed for each step and the loop goes on until the search ends, so
            // it limits one step, not the whole search.
            int32 budget = kGridBudget;
            result = m_pAStar->Step(budget);
        }
        if (result != IAStarInterface::kFound || !m_pAStar->GetPath(m_GridPath)) {
            m_GridPath.clear();
            return false;
        }
    }
    // Cell centres: a quarter unit into the cell whatever the cell size.
    for (POINT& point : m_GridPath)
        point = POINT {CellToWorld(point.x) + 1024, CellToWorld(point.y) + 1024};
    const POINT exactStart = Narrow(request.m_Start);
    // The route must begin at the exact start, not at a cell centre. After this step it has at
    // least one point, which makes back() below valid.
    if (m_GridPath.empty() || Widen(m_GridPath.front()) != request.m_Start)
        m_GridPath.insert(m_GridPath.begin(), exactStart);
    if (Widen(m_GridPath.back()) != request.m_Target)
        m_GridPath.push_back(Narrow(request.m_Target));
    return true;
}

// ---------------------------------------------------------------- smoothing

int64 CPathplannerEngine::ScoreOf(int32 node) const
{
    const SSmoothNode& e = m_SmoothList[static_cast<size_t>(node)];
    const CFixedVector2 next = Unit(CFixedVector2::Subtract(m_SmoothList[static_cast<size_t>(e.m_Next)].m_Point, e.m_Point));
    const CFixedVector2 prev = Unit(CFixedVector2::Subtract(m_SmoothList[static_cast<size_t>(e.m_Prev)].m_Point, e.m_Point));
    return CFixedVector2::Dot(next, prev);
}

// Shortens the half-open range [from, to) and hands the points kept to emit in route order. It
// drops points whose neighbours have a clear line between them, sharpest corners first. The first
// and last point of the range are kept, which lets callers put ranges together.
template <typename TEmit>
void CPathplannerEngine::SmoothRange(const CTopologyContainer& topology, const std::vector<POINT>& route, int32 from,
                                     int32 to, bool wide, TEmit emit)
{
    from = std::max(from, 0);
    to = std::min(to, static_cast<int32>(route.size()));
    const int32 n = to - from;
    if (n <= 0)
        return;
    auto point = [&](int32 i) { return Widen(route[static_cast<size_t>(from + i)]); };
    if (n < 3) {
        for (int32 i = 0; i < n; ++i)
            emit(point(i));
        return;
    }
    auto passable = [&](int32 i) {
        const POINT cell = WorldToCell(point(i));
        return topology.IsPassable(cell.x, cell.y);
    };
    auto clear = [&](const CFixedVector2& a, const CFixedVector2& b) {
        if (!wide)
            return IsLineClearOn(topology, a, b);
        const CFixedVector2 shift(1024, 1024);
        return IsLineClearOn(topology, CFixedVector2::Add(a, shift), CFixedVector2::Add(b, shift)) &&
               IsLineClearOn(topology, CFixedVector2::Subtract(a, shift), CFixedVector2::Subtract(b, shift));
    };

    // The start values cover a route with no passable point: for n = 5, first is 4 and last is 0,
    // so points 0 to 3 go out unchanged, the work list stays empty and point 4 goes out at the
    // end.
    int32 first = n - 1;
    for (int32 i = 0; i < n; ++i)
        if (passable(i)) {
            first = i;
            break;
        }
    int32 last = 0;
    for (int32 i = n - 1; i >= 0; --i)
        if (passable(i)) {
            last = i;
            break;
        }
    for (int32 i = 0; i < first; ++i)
        emit(point(i));

    // The work list, thinned by a line-of-sight window on long routes.
    m_SmoothList.clear();
    auto add = [&](int32 i) {
        const int32 index = static_cast<int32>(m_SmoothList.size());
        m_SmoothList.push_back(SSmoothNode {point(i), 0, index - 1, -1});
        if (index > 0)
            m_SmoothList[static_cast<size_t>(index - 1)].m_Next = index;
    };
    if (n < 256) {
        for (int32 i = first; i <= last; ++i)
            add(i);
    } else {
        // The window grows with the route: 2 points at n = 256, 7 at 1000, 16 from 2048 on. If the
        // line from j to j + w is clear, the points between are dropped; j + w itself enters with
        // the next window or the tail loop.
        const int32 w = n >= 2048 ? 16 : n / 128;
        int32 j = first;
        for (; j + w <= last; j += w) {
            if (clear(point(j), point(j + w)))
                add(j);
            else
                for (int32 k = j; k < j + w; ++k)
                    add(k);
        }
        for (; j <= last; ++j)
            add(j);
    }

    int32 count = static_cast<int32>(m_SmoothList.size());
    // Removed nodes stay in the array and are only unlinked, so walks follow m_Next from node 0.
    // The two ends are passed over; with no node left to test, the result is kScoreUntestable and
    // the loop below ends.
    auto largestScore = [&]() {
        int64 largest = kScoreUntestable;
        for (int32 e = count > 0 ? m_SmoothList[0].m_Next : -1; e != -1 && m_SmoothList[static_cast<size_t>(e)].m_Next != -1;
             e = m_SmoothList[static_cast<size_t>(e)].m_Next)
            largest = std::max(largest, m_SmoothList[static_cast<size_t>(e)].m_Score);
        return largest;
    };
    for (int32 e = 1; e + 1 < count; ++e)
        m_SmoothList[static_cast<size_t>(e)].m_Score = ScoreOf(e);
    int64 largest = largestScore();
    // A round tries the nodes scoring within 8 of the largest. It removes at least one or marks
    // one untestable, so the loop ends.
    while (count > 2 && largest > kScoreUntestable) {
        for (int32 e = m_SmoothList[0].m_Next; e != -1 && m_SmoothList[static_cast<size_t>(e)].m_Next != -1;) {
            SSmoothNode& node = m_SmoothList[static_cast<size_t>(e)];
            const int32 following = node.m_Next;
            if (node.m_Score > largest - 8) {
                SSmoothNode& prev = m_SmoothList[static_cast<size_t>(node.m_Prev)];
                SSmoothNode& next = m_SmoothList[static_cast<size_t>(node.m_Next)];
                if (clear(prev.m_Point, next.m_Point)) {
                    prev.m_Next = node.m_Next;
                    next.m_Prev = node.m_Prev;
                    // The neighbours now face a different line, so even one found untestable gets
                    // a new chance.
                    prev.m_Score = kScoreRecompute;
                    next.m_Score = kScoreRecompute;
                    --count;
                } else {
                    node.m_Score = kScoreUntestable;
                }
            }
            e = following;
        }
        // Scores are renewed after the pass, when later removals can no longer change a node's
        // neighbours.
        for (int32 e = 0; e != -1; e = m_SmoothList[static_cast<size_t>(e)].m_Next) {
            SSmoothNode& node = m_SmoothList[static_cast<size_t>(e)];
            if (node.m_Score == kScoreRecompute && node.m_Prev != -1 && node.m_Next != -1)
                node.m_Score = ScoreOf(e);
        }
        largest = largestScore();
    }

    // The last list node is left out because the final loop starts with it.
    for (int32 e = m_SmoothList.empty() ? -1 : 0; e != -1 && m_SmoothList[static_cast<size_t>(e)].m_Next != -1;
         e = m_SmoothList[static_cast<size_t>(e)].m_Next)
        emit(m_SmoothList[static_cast<size_t>(e)].m_Point);
    for (int32 i = std::max(first, last); i < n; ++i)
        emit(point(i));
}

void CPathplannerEngine::SmoothPath(int32 layer, const std::vector<POINT>& route, std::vector<CFixedVector2>& out,
                                    bool wide)
{
    const CTopologyContainer* topology = GetLayerTopology(layer);
    if (topology == nullptr) {
        for (const POINT& point : route)
            out.push_back(Widen(point));
        return;
    }
    SmoothRange(*topology, route, 0, static_cast<int32>(route.size()), wide,
                [&out](const CFixedVector2& point) { out.push_back(point); });
    RemoveDuplicates(out, [](const CFixedVector2& a, const CFixedVector2& b) { return a == b; });
}

void CPathplannerEngine::SmoothPathRange(CTopologyContainer* topology, const std::vector<POINT>& route, int32 from,
                                         int32 to, std::vector<CFixedVector2>& out)
{
    if (topology == nullptr)
        return;
    SmoothRange(*topology, route, from, to, false, [&out](const CFixedVector2& point) { out.push_back(point); });
    // Works on all of out, so a point repeated where two calls meet is merged as well.
    RemoveDuplicates(out, [](const CFixedVector2& a, const CFixedVector2& b) { return a == b; });
}

void CPathplannerEngine::SmoothPathRange2D(CTopologyContainer* topology, const std::vector<POINT>& route, int32 from,
                                           int32 to, std::vector<POINT>& out)
{
    if (topology == nullptr)
        return;
    SmoothRange(*topology, route, from, to, false, [&out](const CFixedVector2& point) { out.push_back(Narrow(point)); });
    RemoveDuplicates(out, Same);
}

// Cuts the route into stretches and smooths each on one of the two layers. A stretch keeps its
// first and last point, so the step from one stretch to the next stays a step of the original
// route.
void CPathplannerEngine::SmoothPathPreferred(int32 preferredLayer, int32 layer, const std::vector<POINT>& route,
                                             std::vector<CFixedVector2>& out)
{
    CTopologyContainer* preferred = GetLayerTopology(preferredLayer);
    CTopologyContainer* own = GetLayerTopology(layer);
    if (preferred == nullptr || own == nullptr)
        return;
    const int32 n = static_cast<int32>(route.size());
    auto freeInPreferred = [&](int32 i) {
        const POINT cell = WorldToCell(Widen(route[static_cast<size_t>(i)]));
        return IsPassableCost(preferred->GetCost(cell.x, cell.y));
    };
    int32 i = 0;
    while (i < n) {
        if (freeInPreferred(i)) {
            int32 end = i + 1;
            while (end < n && freeInPreferred(end))
                ++end;
            SmoothPathRange(preferred, route, i, end, out);
            i = end;
            continue;
        }
        // Back to the preferred layer only after nine points in a row free in it.
        int32 blocked = i;
        // With point 0 blocked and 1 to 9 free, j = 9 passes 0 + 8 and the stretch is [0, 1). If
        // point 9 were blocked, the count would start again from there. Without nine free points
        // in a row, the rest of the route stays on the own layer.
        int32 end = n;
        for (int32 j = i + 1; j < n; ++j) {
            if (!freeInPreferred(j))
                blocked = j;
            else if (j > blocked + 8) {
                end = blocked + 1;
                break;
            }
        }
        SmoothPathRange(own, route, i, end, out);
        i = end;
    }
}

// ---------------------------------------------------------------- direct route

bool CPathplannerEngine::PlanDirectRoute(const CFixedVector2& start, const CFixedVector2& target, int64 tolerance)
{
    // A route of one point, the start, means that the target is within tolerance or that no way
    // was found. Both return true; false comes only when the trimming below leaves fewer than two
    // points.
    m_DirectRoute.clear();
    const int64 distance = CFixedVector2::Subtract(target, start).Length();
    if (distance <= tolerance) {
        m_DirectRoute.push_back(Narrow(start));
        return true;
    }
    m_RoutePlanner.RemoveTemporaryNodes();
    POINT from = Narrow(start);
    POINT to = Narrow(target);
    m_RoutePlanner.FindRoute(true, from, to, tolerance);
    const std::vector<POINT>& found = m_RoutePlanner.GetRoute();
    if (found.size() < 2) {
        m_DirectRoute.push_back(Narrow(start));
        return true;
    }
    m_DirectRoute = found;
    // In 20.12 values: corners turning by more than 60 degrees (cosine 0.5) next to a leg of at
    // most 1.5 units are smoothed on layer 1.
    SmoothCorners(m_DirectRoute, 1, 2048, 6144);

    const int64 reach = tolerance - 2048;
    if (reach <= 0)
        return true;
    const int32 n = static_cast<int32>(m_DirectRoute.size());
    // One point goes from the end for each earlier one within reach. If points 2 and 3 of 0 to 4
    // are, 4 and 3 go and 2 stays, so the last leg starts outside the circle and ends inside.
    for (int32 k = n - 2; k >= 0; --k)
        if (CFixedVector2::Subtract(Widen(m_DirectRoute[static_cast<size_t>(k)]), target).Length() < reach)
            m_DirectRoute.pop_back();
    if (m_DirectRoute.size() < 2)
        return false;
    const size_t last = m_DirectRoute.size() - 1;
    CFixedVector2 first;
    CFixedVector2 second;
    const CFixedSegment2 segment(Widen(m_DirectRoute[last]), Widen(m_DirectRoute[last - 1]));
    // The route then ends on the circle, half a unit inside the tolerance.
    if (IntersectCircle(segment, target, reach, first, second) > 0)
        m_DirectRoute[last] = Narrow(first);
    return true;
}

// Softens a sharp turn beside a short leg by shifting or dropping its middle point p1. A corner is
// left alone if both legs are longer than shortLeg or the cosine between them reaches cosLimit.
void CPathplannerEngine::SmoothCorners(std::vector<POINT>& route, int32 layer, int64 cosLimit, int64 shortLeg) const
{
    const CTopologyContainer* topology = GetLayerTopology(layer);
    if (topology == nullptr || route.size() < 3)
        return;
    const int64 longest = 4 * shortLeg;
    auto clear = [&](const CFixedVector2& a, const CFixedVector2& b) { return IsLineClearOn(*topology, a, b); };
    for (int32 f = 2; f < static_cast<int32>(route.size()); ++f) {
        const CFixedVector2 p0 = Widen(route[static_cast<size_t>(f - 2)]);
        const CFixedVector2 p1 = Widen(route[static_cast<size_t>(f - 1)]);
        const CFixedVector2 p2 = Widen(route[static_cast<size_t>(f)]);
        const CFixedVector2 d1 = CFixedVector2::Subtract(p1, p0);
        const CFixedVector2 d2 = CFixedVector2::Subtract(p2, p1);
        const int64 len1 = d1.Length();
        const int64 len2 = d2.Length();
        if ((len1 > shortLeg && len2 > shortLeg) || CFixedVector2::Dot(Unit(d1), Unit(d2)) >= cosLimit)
            continue;
        if (len1 > longest) {
            // Leg two is at most shortLeg here. p1 moves back by half of leg one, but no more than
            // longest: with shortLeg 6144, a leg of 40960 is cut by 20480 and one of 81920 by
            // 24576. Only the line to p2 is new and needs a test; the rest lies on the old leg.
            const int64 cut = std::min(len1 / 2, longest);
            const CFixedVector2 moved =
                CFixedVector2::Subtract(p1, CFixedVector2::Divide(CFixedVector2::Scale(d1, cut), len1));
            if (clear(moved, p2)) {
                route[static_cast<size_t>(f - 1)] = Narrow(moved);
                // After the loop's increment this goes back one corner, whose second leg has
                // changed: 5 becomes 3, then 4. At the front it stays at 2.
                f = std::max(f - 2, 1);
            }
        } else if (len2 <= longest) {
            if (clear(p0, p2)) {
                route.erase(route.begin() + (f - 1));
                f = std::max(f - 2, 1);
            }
        } else {
            // The mirror case: leg one is short, so p1 moves forward along leg two and the line
            // from p0 is tested.
            const int64 cut = std::min(len2 / 2, longest);
            const CFixedVector2 moved = CFixedVector2::Add(p1, CFixedVector2::Divide(CFixedVector2::Scale(d2, cut), len2));
            if (clear(p0, moved)) {
                route[static_cast<size_t>(f - 1)] = Narrow(moved);
                f = std::max(f - 2, 1);
            }
        }
    }
}
