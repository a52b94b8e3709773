/*
 * Weights, links, tests and prunes the edges of a graph whose nodes are outline corners, and
 * answers point and bounds questions for single polygons. The side tests, FindMirror and
 * PruneEdges take edges 0 and 1 of a corner as its outline sides and everything from index 2 on as
 * sight lines, so the sides have to be added first. AddEdgePair stores an edge at both ends with
 * equal cost and flags, which lets the pruning find and change both copies. The segment tests end
 * in IntersectSegments, which leaves the output values untouched when there is no hit.
 */
#include "pathplanner/VisibilityGraph.h"

#include "engine/base/FixedPoint.h"
#include "engine/base/SweepStatus.h"

#include <algorithm>

namespace
{
CPPSweepPoint SweepPoint(const POINT& p) { return CPPSweepPoint {p.x, p.y}; }
CFixedVector2 Widen(const POINT& p) { return CFixedVector2(p.x, p.y); }

// Cost rule constants (20.12): 1.5, 2.0, 16.8 and 50.0.
constexpr int64 kConnectorFactor = 6144;
constexpr int64 kSecondaryFactor = 8192;
constexpr int64 kShortEdge = 68812;
constexpr int64 kLongEdge = 204800;
} // namespace

int64 GraphLength(int64 dx, int64 dy)
{
    return FixedSqrt64(FixedWrapAdd(FixedWrapMul(dx, dx), FixedWrapMul(dy, dy)) >> 12);
}

int64 GraphDistance(const POINT& a, const POINT& b)
{
    return GraphLength(static_cast<int64>(a.x) - b.x, static_cast<int64>(a.y) - b.y);
}

// A node with fewer than two edges is never selected, so Forward and Backward can read edges 0 and
// 1 of a selected one. Only filter -1 leaves secondary corners out; a group filter takes them
// along.
bool CVisibilityGraph::IsSelected(int32 i, int32 filter) const
{
    const CGraphNode& node = m_Nodes[i];
    if (node.m_Edges.size() < 2)
        return false;
    if (!(filter < 0 || node.m_Group == filter))
        return false;
    return filter != -1 || (node.m_Flags & NODE_SECONDARY) == 0;
}

int32 CVisibilityGraph::EdgeIndex(int32 i, int32 filter) const
{
    return filter < 0 || (m_Nodes[i].m_Flags & NODE_SECONDARY) != 0 ? 1 : 0;
}

bool CVisibilityGraph::HasEdgeTo(int32 from, int32 to) const
{
    for (const CGraphEdge& e : m_Nodes[from].m_Edges) {
        if (e.m_Target == to)
            return true;
    }
    return false;
}

int64 CVisibilityGraph::Orient(int32 a, int32 b, int32 c) const
{
    return OrientToPoint(a, b, m_Nodes[c].m_ptPos);
}

int64 CVisibilityGraph::OrientToPoint(int32 a, int32 b, const POINT& p) const
{
    return OrientPoints(SweepPoint(m_Nodes[a].m_ptPos), SweepPoint(m_Nodes[b].m_ptPos), SweepPoint(p));
}

void CVisibilityGraph::AddEdgePair(int32 source, CGraphEdge edge)
{
    // The weighting runs once, before the edge is stored, so both ends hold the same cost. The
    // narrowing of the source to 16 bits below relies on kMaxNodes.
    WeightEdgeCost(source, edge);
    const int32 target = edge.m_Target;
    m_Nodes[source].m_Edges.push_back(edge);
    edge.m_Target = static_cast<int16>(source);
    m_Nodes[target].m_Edges.push_back(edge);
}

void CVisibilityGraph::WeightEdgeCost(int32 source, CGraphEdge& edge) const
{
    if ((edge.m_Flags & EDGE_RESTRICTED) == 0)
        return;
    // Connectors are settled first, whatever their ends are: 40960 (10.0) becomes 61440 (15.0). A
    // restricted edge between two primary corners matches no case below and keeps its cost.
    if ((edge.m_Flags & EDGE_CONNECTOR) != 0) {
        edge.m_Cost = FixedMul64(edge.m_Cost, kConnectorFactor);
        return;
    }
    const bool from = (m_Nodes[source].m_Flags & NODE_SECONDARY) != 0;
    const bool to = (m_Nodes[edge.m_Target].m_Flags & NODE_SECONDARY) != 0;
    if (from && to) {
        edge.m_Cost = FixedMul64(edge.m_Cost, kSecondaryFactor);
    } else if (from != to) {
        // From 1.5 for edges up to 16.8 long to 2.0 from 50.0 on.
        const int64 t = std::clamp<int64>(FixedDiv(edge.m_Cost - kShortEdge, kLongEdge - kShortEdge), 0, kFixedOne);
        // A cost of 136806 lies halfway between the two limits: t is 2048 (0.5) and the factor
        // 6144 + 1024 = 7168, or 1.75.
        const int64 factor = kConnectorFactor + FixedMul64(kSecondaryFactor - kConnectorFactor, t);
        edge.m_Cost = FixedMul64(edge.m_Cost, factor);
    }
}

bool CVisibilityGraph::IntersectSegments(const CFixedSegment2& s, const CFixedSegment2& t, POINT* at, int64* dist)
{
    if (at == nullptr && dist == nullptr)
        return SegmentsIntersect(s, t);
    CFixedVector2 m;
    if (!SegmentIntersection(s, t, m))
        return false;
    if (at != nullptr)
        *at = POINT {static_cast<LONG>(m.m_x), static_cast<LONG>(m.m_z)};
    if (dist != nullptr)
        *dist = CFixedVector2::Subtract(m, s.m_Start).Length();
    return true;
}

CFixedSegment2 CVisibilityGraph::NodeSegment(int32 a, int32 b) const
{
    return CFixedSegment2(Widen(m_Nodes[a].m_ptPos), Widen(m_Nodes[b].m_ptPos));
}

bool CVisibilityGraph::NodeSegmentsIntersect(int32 a, int32 b, int32 c, int32 d, int32 flags, POINT* at,
                                             int64* dist) const
{
    if (!IsNode(a) || !IsNode(b) || !IsNode(c) || !IsNode(d))
        return false;
    // Bit 1 answers "no hit" when c or d is an outline neighbour of a or b: if the sides of a lead
    // to 3 and 5, a test against 5-6 ends here.
    if ((flags & 1) != 0) {
        for (const int32 n : {a, b}) {
            const std::vector<CGraphEdge>& edges = m_Nodes[n].m_Edges;
            for (size_t k = 0; k < 2 && k < edges.size(); ++k) {
                if (edges[k].m_Target == c || edges[k].m_Target == d)
                    return false;
            }
        }
    }
    return IntersectSegments(NodeSegment(a, b), NodeSegment(c, d), at, dist);
}

// delta is an offset from origin, not an end point; dist is measured from origin.
bool CVisibilityGraph::RayHitsNodeSegment(const POINT& origin, const POINT& delta, int32 a, int32 b, POINT* at,
                                          int64* dist) const
{
    if (!IsNode(a) || !IsNode(b) || a == b)
        return false;
    const CFixedVector2 start = Widen(origin);
    const CFixedVector2 end = CFixedVector2::Add(start, Widen(delta));
    return IntersectSegments(CFixedSegment2(start, end), NodeSegment(a, b), at, dist);
}

// Answers the first hit in node order, which need not be the nearest, so at and dist belong to
// that side. Bit 1 skips sides touching a or b, bit 2 keeps sides between two secondary nodes, bit
// 4 those between two primary ones; bits 2 and 4 together leave nothing to test.
bool CVisibilityGraph::SegmentHitsOutlineEdges(int32 a, int32 b, int32 flags, POINT* at, int64* dist) const
{
    if (!IsNode(a) || !IsNode(b))
        return false;
    const CFixedSegment2 s = NodeSegment(a, b);
    for (int32 e = 0; e < GetNodeCount(); ++e) {
        const bool eSecondary = (m_Nodes[e].m_Flags & NODE_SECONDARY) != 0;
        if (((flags & 1) != 0 && (e == a || e == b)) || ((flags & 2) != 0 && !eSecondary) ||
            ((flags & 4) != 0 && eSecondary))
            continue;
        const std::vector<CGraphEdge>& edges = m_Nodes[e].m_Edges;
        for (size_t k = 0; k < 2 && k < edges.size(); ++k) {
            const int32 n = edges[k].m_Target;
            // A side is stored at both its ends; taking it from the lower number alone tests it
            // once.
            if (n <= e || !IsNode(n))
                continue;
            const bool nSecondary = (m_Nodes[n].m_Flags & NODE_SECONDARY) != 0;
            if (((flags & 1) != 0 && (n == a || n == b)) || ((flags & 2) != 0 && !nSecondary) ||
                ((flags & 4) != 0 && nSecondary))
                continue;
            if (IntersectSegments(s, NodeSegment(e, n), at, dist))
                return true;
        }
    }
    return false;
}

bool CVisibilityGraph::SegmentHitsOutlineSides(const POINT& p, const POINT& q, int32 flags, int32 group, int32 x1,
                                               int32 x2, POINT* at, int64* dist) const
{
    if (x1 > x2)
        std::swap(x1, x2);
    const CFixedSegment2 s(Widen(p), Widen(q));
    for (int32 i = 0; i < GetNodeCount(); ++i) {
        const CGraphNode& node = m_Nodes[i];
        if (node.m_Edges.empty())
            continue;
        // Edge 0 alone is followed, one side per node, so a closed outline whose edges 0 all lead
        // the same way round is covered once.
        const int32 t = node.m_Edges[0].m_Target;
        if (!IsNode(t))
            continue;
        const CGraphNode& target = m_Nodes[t];
        const bool iSecondary = (node.m_Flags & NODE_SECONDARY) != 0;
        const bool tSecondary = (target.m_Flags & NODE_SECONDARY) != 0;
        if ((flags & 2) != 0 && (!iSecondary || !tSecondary))
            continue;
        if ((flags & 4) != 0 && (iSecondary || tSecondary))
            continue;
        if (group >= 0 && (node.m_Group != group || target.m_Group != group))
            continue;
        // With x1 == x2 both the side starting at that node and the one ending there are skipped;
        // -1 for both skips nothing, as i and t are valid numbers here.
        if ((x1 == x2 && x1 == i) || (i == x1 && t == x2) || (x1 == x2 && x2 == t))
            continue;
        if (IntersectSegments(s, NodeSegment(i, t), at, dist))
            return true;
    }
    return false;
}

int32 CVisibilityGraph::FindMirror(int32 b, int32 j, uint8 flags) const
{
    const std::vector<CGraphEdge>& edges = m_Nodes[b].m_Edges;
    for (size_t k = 2; k < edges.size(); ++k) {
        if (edges[k].m_Target == j && edges[k].m_Flags == flags)
            return static_cast<int32>(k);
    }
    return -1;
}

int32 CVisibilityGraph::PruneEdges()
{
    int32 count = 0;
    for (int32 j = 0; j < GetNodeCount(); ++j) {
        if ((m_Nodes[j].m_Flags & NODE_SECONDARY) != 0 || m_Nodes[j].m_Edges.size() < 2)
            continue;
        std::vector<CGraphEdge>& edges = m_Nodes[j].m_Edges;
        const int32 before = edges[0].m_Target;
        const int32 after = edges[1].m_Target;
        size_t k = 2;
        while (k < edges.size()) {
            // A copy, because the erase below would leave a reference pointing at the following
            // edge.
            const CGraphEdge e = edges[k];
            const int32 b = e.m_Target;
            if ((m_Nodes[b].m_Flags & NODE_SECONDARY) != 0 || (e.m_Flags & 1) != 0) {
                ++k;
                continue;
            }
            // The lookup has to come before any flag changes, since FindMirror compares the flags
            // as well as the target.
            const int32 mirror = FindMirror(b, j, e.m_Flags);
            if ((e.m_Flags & EDGE_RESTRICTED) != 0) {
                // k stays where it is after the erase: the next edge has moved into this place.
                edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(k));
                if (mirror >= 0)
                    m_Nodes[b].m_Edges.erase(m_Nodes[b].m_Edges.begin() + mirror);
                ++count;
                continue;
            }
            // A sight line that does not pass its corner tangentially.
            const int64 c = Orient(before, j, b);
            // Equal signs put b on the same side of both outline sides, so the line splits the
            // corner. With before (0,0), j (10,0) and after (10,10), b (20,-10) gives 100 and 100
            // and is marked; b (20,20) gives -200 and 100 and stays. A zero, b in line with a
            // side, also stays.
            const int64 d = Orient(j, after, b);
            if ((c > 0 && d > 0) || (c < 0 && d < 0)) {
                // Marking both copies makes the visit from b skip this line, so the pair counts
                // once.
                edges[k].m_Flags |= 1;
                if (mirror >= 0)
                    m_Nodes[b].m_Edges[mirror].m_Flags |= 1;
                ++count;
            }
            ++k;
        }
    }
    return count;
}

int32 CVisibilityGraph::GetMemoryUsage() const
{
    size_t edges = 0;
    for (const CGraphNode& node : m_Nodes)
        edges += node.m_Edges.capacity();
    // Uses fixed weights and reserved capacity, not the sizes in use: room for 10 nodes and 40
    // edges gives 12 + 240 + 640 = 892.
    return static_cast<int32>(12 + 24 * m_Nodes.capacity() + 16 * edges);
}

// Adds up the quarter turns that the corners make around the point; a full turn either way is 4 or
// -4. For the square (0,0), (10,0), (10,10), (0,10), the point (5,5) sees quadrants 1, 0, 3, 2 and
// counts -4, inside; (15,5) sees 1, 1, 2, 2 and counts 0, outside.
int32 COutlinePolygon::ContainsPoint(int32 x, int32 y, int32 onEdge) const
{
    const size_t n = m_Points.size();
    if (n < 2)
        return 0;
    auto quadrant = [&](const POINT& v) {
        if (x < v.x)
            return y < v.y ? 3 : 0;
        return y < v.y ? 2 : 1;
    };
    int32 count = 0;
    for (size_t k = 1; k <= n; ++k) {
        const POINT& a = m_Points[k - 1];
        const POINT& b = m_Points[k % n];
        if (a.y == y && b.y == y && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x))
            return onEdge;
        if (a.x == x && b.x == x && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y))
            return onEdge;
        const int32 d = quadrant(a);
        const int32 q = quadrant(b);
        if (q == (d + 1) % 4) {
            ++count;
        } else if (q == (d + 3) % 4) {
            --count;
        } else if (q == (d + 2) % 4) {
            // Opposite quadrants are two steps apart both ways round, so the side's crossing with
            // the point's row decides the sign. Such ends lie on different sides of that row, so
            // the divisor is not 0. The shift drops the low 12 bits of the product, which is part
            // of the result.
            const int64 dx = static_cast<int64>(b.x) - a.x;
            const int64 xi = a.x + FixedTruncDiv(((dx * (static_cast<int64>(y) - a.y)) >> 12) * 4096,
                                                 static_cast<int64>(b.y) - a.y);
            if (x == xi)
                return onEdge;
            count += ((a.y < b.y) == (x >= xi)) ? 2 : -2;
        }
    }
    return count == 4 || count == -4 ? 1 : 0;
}

const RECT& COutlinePolygon::GetBounds() const
{
    // All zeros stand for "not computed", so changed points keep the old rectangle until
    // ResetBounds is called. Corners (3,4) and (8,9) give 3, 4, 9, 10. The answer refers to the
    // cache itself and changes with it.
    const bool empty = m_Bounds.left == 0 && m_Bounds.top == 0 && m_Bounds.right == 0 && m_Bounds.bottom == 0;
    if (empty && !m_Points.empty()) {
        m_Bounds = RECT {m_Points[0].x, m_Points[0].y, m_Points[0].x, m_Points[0].y};
        for (const POINT& p : m_Points) {
            m_Bounds.left = std::min(m_Bounds.left, p.x);
            m_Bounds.top = std::min(m_Bounds.top, p.y);
            m_Bounds.right = std::max(m_Bounds.right, p.x + 1);
            m_Bounds.bottom = std::max(m_Bounds.bottom, p.y + 1);
        }
    }
    return m_Bounds;
}

// The circle surrounds the bounding rectangle, with half its diagonal as radius, so it can be
// larger than the corners need.
void COutlinePolygon::GetBoundingCircle(int64& radius, CFixedVector2& centre) const
{
    const RECT& r = GetBounds();
    centre = CFixedVector2((static_cast<int64>(r.left) + r.right) / 2, (static_cast<int64>(r.top) + r.bottom) / 2);
    radius = GraphLength(static_cast<int64>(r.left) - r.right, static_cast<int64>(r.top) - r.bottom) / 2;
}
