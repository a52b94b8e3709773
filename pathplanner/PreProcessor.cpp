/*
 * Adds sight lines to a visibility graph by two methods. For a whole graph, a rotation tree hands
 * pairs of corners to a handler in turning order; a corner carries the outline side it currently
 * looks at, and that side decides whether its partner is visible. A visible partner stays pending
 * until the direction changes, so a last pass must write out what the sweep leaves behind. For a
 * single node, an angular sweep sorts the other corners by angle and keeps a list of the sides
 * crossing the turning ray. Both reuse their work arrays between calls.
 */
#include "pathplanner/PreProcessor.h"

#include "engine/base/FixedPoint.h"

#include <algorithm>

namespace
{
int64 OrientNodes(const CRotationNode& a, const CRotationNode& b, const CRotationNode& c)
{
    return OrientPoints(CPPSweepPoint {a.m_X, a.m_Y}, CPPSweepPoint {b.m_X, b.m_Y}, CPPSweepPoint {c.m_X, c.m_Y});
}

int64 NodeDistance(const CVisibilityGraph& graph, int32 a, int32 b)
{
    return GraphDistance(graph[a].m_ptPos, graph[b].m_ptPos);
}
} // namespace

// ---------------------------------------------------------------- rotation tree

int64 CRotationNode::SlopeTo(const CRotationNode& p, const CRotationNode& q)
{
    const int64 dx = static_cast<int64>(q.m_X) - p.m_X;
    if (dx == 0)
        return kFixedMax;
    return FixedTruncDiv((static_cast<int64>(q.m_Y) - p.m_Y) * 4096, dx);
}

bool CRotationNode::OrderBefore(const CRotationNode& p, const CRotationNode& q)
{
    return p.m_X < q.m_X || (p.m_X == q.m_X && p.m_Y > q.m_Y);
}

CPPOverWelzl::CPPOverWelzl() : m_pSweep(std::make_unique<CPPSweep>())
{
    m_Low.m_X = 2147483647;
    m_Low.m_Y = -1;
    m_High.m_X = 2147483647;
    m_High.m_Y = 2147483647;
}

int32 CPPOverWelzl::GetMemoryUsage() const
{
    return static_cast<int32>(sizeof(*this) + m_Nodes.capacity() * sizeof(CRotationNode) +
                              (m_PointSet.capacity() + m_Stack.capacity()) * sizeof(CRotationNode*)) +
           m_pSweep->GetMemoryUsage();
}

bool CPPOverWelzl::Connect(CVisibilityGraph& graph, int32 node, int32 a, int32 b, int32 filter)
{
    return m_pSweep->Connect(graph, node, a, b, filter);
}

int32 CPPOverWelzl::Build(CVisibilityGraph& graph, int32 filter)
{
    m_pGraph = &graph;
    if (graph.IsEmpty())
        return 0;
    m_PointSet.clear();
    m_Filter = filter;
    InitTree();
    Sweep();
    // RecordVisible writes an edge when the slope changes, so the last direction of a corner is
    // still waiting here. The loop relies on the sweep having moved the corners beside m_High,
    // where its sibling chain lists them.
    for (CRotationNode* n = m_High.m_pNext; n != nullptr; n = n->m_pNext) {
        if (n->m_PendingSlope != -1)
            EmitEdge(*n, n->m_PendingNode);
    }
    return graph.GetNodeCount();
}

void CPPOverWelzl::Unlink(CRotationNode* p)
{
    CRotationNode* parent = p->m_pParent;
    if (p->m_pPrev != nullptr)
        p->m_pPrev->m_pNext = p->m_pNext;
    else if (parent != nullptr)
        parent->m_pFirstChild = p->m_pNext;
    if (p->m_pNext != nullptr)
        p->m_pNext->m_pPrev = p->m_pPrev;
    p->m_pParent = p->m_pNext = p->m_pPrev = nullptr;
}

void CPPOverWelzl::MakeFirstChild(CRotationNode* parent, CRotationNode* p)
{
    p->m_pParent = parent;
    p->m_pPrev = nullptr;
    p->m_pNext = parent->m_pFirstChild;
    if (p->m_pNext != nullptr)
        p->m_pNext->m_pPrev = p;
    parent->m_pFirstChild = p;
}

void CPPOverWelzl::InsertAfter(CRotationNode* q, CRotationNode* p)
{
    p->m_pParent = q->m_pParent;
    p->m_pPrev = q;
    p->m_pNext = q->m_pNext;
    if (q->m_pNext != nullptr)
        q->m_pNext->m_pPrev = p;
    q->m_pNext = p;
}

void CPPOverWelzl::InitTree()
{
    for (CRotationNode* s : {&m_Low, &m_High}) {
        s->m_pParent = s->m_pNext = s->m_pPrev = s->m_pFirstChild = nullptr;
        s->m_Seen = CSeenEdge();
        s->m_PendingSlope = -1;
        s->m_PendingNode = -1;
        s->m_Index = -1;
    }
    MakeFirstChild(&m_Low, &m_High);

    const CVisibilityGraph& graph = *m_pGraph;
    // The array gets its full size before any pointer into it is taken; growing it later would
    // leave m_PointSet, m_Stack and the tree links dangling. Entries the filter rejects stay
    // unlinked with index -1.
    m_Nodes.assign(static_cast<size_t>(graph.GetNodeCount()), CRotationNode());
    for (int32 i = 0; i < graph.GetNodeCount(); ++i) {
        if (!graph.IsSelected(i, m_Filter))
            continue;
        CRotationNode& node = m_Nodes[i];
        node.m_X = graph[i].m_ptPos.x;
        node.m_Y = graph[i].m_ptPos.y;
        node.m_Index = i;
        node.m_Seen = InitialSeenEdge(i);
        m_PointSet.push_back(&node);
    }
    // Stable, so equal positions stay in insertion (index) order.
    std::stable_sort(m_PointSet.begin(), m_PointSet.end(), [](const CRotationNode* a, const CRotationNode* b) {
        return a->m_X != b->m_X ? a->m_X > b->m_X : a->m_Y < b->m_Y;
    });
    // Adding at the front reverses the order: the first point of the set, with the largest x, ends
    // as the last child. Sweep starts from that one because it has no next sibling.
    for (CRotationNode* node : m_PointSet)
        MakeFirstChild(&m_High, node);
}

// Looks from p straight toward larger y for the nearest outline side and notes whether that
// direction runs into p's own corner. This is the view before the first turn of the sweep; a start
// of -1 means that no side lies ahead.
CSeenEdge CPPOverWelzl::InitialSeenEdge(int32 p) const
{
    const CVisibilityGraph& graph = *m_pGraph;
    const POINT P = graph[p].m_ptPos;
    int32 best = -1;
    int64 bestDistance = kFixedMax;
    for (int32 i = 0; i < graph.GetNodeCount(); ++i) {
        if (graph[i].m_Edges.size() < 2)
            continue;
        const int32 j = graph.Forward(i, m_Filter);
        if (i == p || j == p || !graph.IsNode(j))
            continue;
        const POINT I = graph[i].m_ptPos;
        const POINT J = graph[j].m_ptPos;
        if (I.y < P.y && J.y < P.y)
            continue;
        // Half-open x range: a corner straight above counts for one side only.
        if (I.x > P.x ? !(J.x <= P.x) : !(J.x > P.x))
            continue;
        // The range test has left one end at or before P.x and the other beyond it, so R.x - L.x
        // is above zero and vertical sides are gone.
        const POINT L = I.x < J.x ? I : J;
        const POINT R = I.x < J.x ? J : I;
        const int64 t = FixedTruncDiv((static_cast<int64>(P.x) - L.x) * 4096, static_cast<int64>(R.x) - L.x);
        // For L (0, 10), R (4, 30) and P (1, 5), t is 1024, y is (40960 + 20480) >> 12 = 15 and
        // the distance is 10.
        const int64 y = (static_cast<int64>(L.y) * 4096 + (static_cast<int64>(R.y) - L.y) * t) >> 12;
        if (y <= P.y)
            continue;
        const int64 d = y - P.y;
        if (d < bestDistance || (d == bestDistance && graph.OrientToPoint(i, j, P) > 0)) {
            best = i;
            bestDistance = d;
        }
    }
    CSeenEdge seen;
    const POINT U {P.x, P.y + 4096};
    const int32 f = graph.Forward(p, m_Filter);
    const int32 b = graph.Backward(p, m_Filter);
    const bool left = graph.OrientToPoint(f, p, U) > 0;
    const bool right = graph.OrientToPoint(p, b, U) >= 0;
    // U only supplies the upward direction. Where the corner at p turns one way, U must pass both
    // side tests; where it turns the other way, one is enough.
    seen.m_Inside = graph.Orient(f, p, b) > 0 ? (left && right) : (left || right);
    if (best >= 0) {
        seen.m_Start = best;
        seen.m_End = graph.Forward(best, m_Filter);
    }
    return seen;
}

// Tells whether p has to hang below z instead of next to it, seen from z's parent r. With m_Low as
// r there is no real point to measure from, so the x order stands in for the orientation.
bool CPPOverWelzl::LiesBeyond(const CRotationNode* p, const CRotationNode* z, const CRotationNode* r) const
{
    if (IsSentinel(p) || IsSentinel(z) || r == &m_High)
        return false;
    if (r == &m_Low)
        return CRotationNode::OrderBefore(*p, *z);
    return OrientNodes(*p, *z, *r) > 0;
}

// Takes one node at a time, pairs it with its parent and moves it to the parent's right, either as
// a sibling or deeper into the next sibling's subtree. A node that lands directly under m_Low is
// not stacked again by its own move.
void CPPOverWelzl::Sweep()
{
    if (m_PointSet.empty())
        return;
    m_Stack.clear();
    m_Stack.push_back(m_PointSet.front());
    while (!m_Stack.empty()) {
        CRotationNode* p = m_Stack.back();
        m_Stack.pop_back();
        CRotationNode* prev = p->m_pPrev;
        CRotationNode* q = p->m_pParent;
        if (q != &m_High)
            HandlePair(*p, *q);
        CRotationNode* z = q->m_pNext;
        Unlink(p);
        if (z != nullptr && LiesBeyond(p, z, z->m_pParent)) {
            while (z->m_pFirstChild != nullptr && LiesBeyond(p, z->m_pFirstChild, z))
                z = z->m_pFirstChild;
            MakeFirstChild(z, p);
            // z has just gained a child, so its entry goes; z can return later as the left
            // neighbour of a node that moves away.
            if (!m_Stack.empty() && m_Stack.back() == z)
                m_Stack.pop_back();
        } else {
            InsertAfter(q, p);
        }
        if (p->m_pNext == nullptr && p->m_pParent != &m_Low)
            m_Stack.push_back(p);
        if (prev != nullptr)
            m_Stack.push_back(prev);
    }
}

void CPPOverWelzl::HandlePair(CRotationNode& p, CRotationNode& q)
{
    const CVisibilityGraph& graph = *m_pGraph;
    const std::vector<CGraphEdge>& edges = graph[q.m_Index].m_Edges;
    const uint8 v = p.m_Seen.m_Inside;
    if (edges[0].m_Target == p.m_Index || edges[1].m_Target == p.m_Index) {
        // Outline neighbours: the side exists already; crossing it turns the view.
        p.m_Seen = NextSeenEdge(p, q, v ? 0 : 1);
        return;
    }
    if (!IsInFront(p, q))
        return;
    const CSeenEdge next = NextSeenEdge(p, q, v);
    // m_Inside keeps its value: passing a corner that is not a neighbour changes what p looks at,
    // not whether it looks through its own outline. While it is set, the partner is not recorded.
    p.m_Seen.m_Start = next.m_Start;
    p.m_Seen.m_End = next.m_End;
    if (v == 0)
        RecordVisible(p, q);
}

// A corner at an end of the seen side counts as visible, and so does one exactly on its line,
// where the orientation is 0.
bool CPPOverWelzl::IsInFront(const CRotationNode& p, const CRotationNode& q) const
{
    const CSeenEdge& seen = p.m_Seen;
    if (seen.m_Start == -1 || seen.m_Start == q.m_Index || seen.m_End == q.m_Index)
        return true;
    return m_pGraph->Orient(seen.m_End, seen.m_Start, q.m_Index) <= 0;
}

// Turning past q, p either begins to look at the side from q to n or looks on beyond q. If n lies
// on the positive side of the line from p through q, that side is taken; otherwise p inherits what
// q sees, so q's own view must be up to date for this direction.
CSeenEdge CPPOverWelzl::NextSeenEdge(const CRotationNode& p, const CRotationNode& q, uint8 w) const
{
    const CVisibilityGraph& graph = *m_pGraph;
    const int32 n = w != 0 ? graph.Backward(q.m_Index, m_Filter) : graph.Forward(q.m_Index, m_Filter);
    const int64 c = graph.Orient(graph.Backward(q.m_Index, m_Filter), q.m_Index, graph.Forward(q.m_Index, m_Filter));
    const int64 t = graph.Orient(p.m_Index, q.m_Index, n);
    if ((c > 0 && t >= 0) || (c <= 0 && t > 0))
        return CSeenEdge {q.m_Index, n, w};
    return q.m_Seen;
}

// Relies on equal slopes arriving in a row. From (0, 0), corners (2, 2) and (1, 1) both give 4096;
// the second is nearer and replaces the first, and its edge is written when another slope comes.
void CPPOverWelzl::RecordVisible(CRotationNode& p, const CRotationNode& q)
{
    const int64 s = CRotationNode::SlopeTo(p, q);
    if (p.m_PendingSlope == -1) {
        p.m_PendingNode = q.m_Index;
        p.m_PendingSlope = s;
    } else if (s == p.m_PendingSlope) {
        // One edge per direction, to the nearest corner; the first seen wins a tie.
        if (NodeDistance(*m_pGraph, p.m_Index, q.m_Index) < NodeDistance(*m_pGraph, p.m_Index, p.m_PendingNode))
            p.m_PendingNode = q.m_Index;
    } else {
        EmitEdge(p, p.m_PendingNode);
        p.m_PendingNode = q.m_Index;
        p.m_PendingSlope = s;
    }
}

void CPPOverWelzl::EmitEdge(const CRotationNode& p, int32 q)
{
    CGraphEdge edge;
    edge.m_Cost = NodeDistance(*m_pGraph, p.m_Index, q);
    edge.m_Target = static_cast<int16>(q);
    edge.m_Flags = m_Filter == -1 ? 0 : EDGE_RESTRICTED;
    m_pGraph->AddEdgePair(p.m_Index, edge);
}

// ---------------------------------------------------------------- angular sweep

int64 CPPSweep::Angle(int32 i, int32 j) const
{
    const POINT& a = (*m_pGraph)[i].m_ptPos;
    const POINT& b = (*m_pGraph)[j].m_ptPos;
    // Negating dx puts the jump between 180 and -180 degrees on the +x axis, where a full turn of
    // the sweep begins and ends.
    return FixedAtan2((static_cast<int64>(b.y) - a.y) * 4096, -((static_cast<int64>(b.x) - a.x) * 4096));
}

// From 170 to -170 degrees d is -340, below minus half a turn, so the answer is 1: twenty degrees
// after.
int32 CPPSweep::CompareAngles(int64 x, int64 y)
{
    if (y == x)
        return 2;
    const int64 d = y - x;
    const int64 half = 180 * kDegree;
    if (d > 0)
        return d < half ? 1 : (d == half ? 2 : 0);
    return d < -half ? 1 : (d == -half ? 2 : 0);
}

// In degrees: 30 to 100 becomes the empty 100 to 100, -50 to 70 becomes -50 to 0, and 100 to -40
// becomes 180 to -40. A moved bound no longer stands for the corner's own side, so the flags go to
// SweepVertex as its inclusive arguments.
void CPPSweep::ClipWindow(int64& s, int64& e, bool& startChanged, bool& endChanged)
{
    startChanged = endChanged = false;
    const int64 half = 180 * kDegree;
    if (s < e) {
        if (s > 0) {
            s = e;
            startChanged = true;
        } else if (e > 0) {
            e = 0;
            endChanged = true;
        }
    } else if (s > e && s > 0) {
        s = half;
        startChanged = true;
        if (e > 0) {
            e = 0;
            endChanged = true;
        }
    }
}

int32 CPPSweep::GetMemoryUsage() const
{
    return static_cast<int32>(sizeof(*this) + (m_Events.capacity() + m_Sorted.capacity()) * sizeof(CSweepEvent));
}

void CPPSweep::AddEdge(int32 a, int32 v, int64 cost)
{
    if (m_pGraph->HasEdgeTo(a, v))
        return;
    CGraphEdge edge;
    edge.m_Cost = cost;
    edge.m_Target = static_cast<int16>(v);
    edge.m_Flags = static_cast<uint8>((m_bConnectMode ? EDGE_CONNECTOR : 0) | (m_Filter != -1 ? EDGE_RESTRICTED : 0));
    m_pGraph->AddEdgePair(a, edge);
}

int32 CPPSweep::Build(CVisibilityGraph& graph, int32 filter)
{
    m_pGraph = &graph;
    if (graph.IsEmpty())
        return 0;
    m_Filter = filter;
    m_bConnectMode = 0;
    for (int32 i = 0; i < graph.GetNodeCount(); ++i) {
        if (!graph.IsSelected(i, filter))
            continue;
        int64 s = Angle(i, graph.Forward(i, filter));
        int64 e = Angle(i, graph.Backward(i, filter));
        bool startChanged = false;
        bool endChanged = false;
        ClipWindow(s, e, startChanged, endChanged);
        SweepVertex(i, s, e, startChanged, endChanged);
    }
    return graph.GetNodeCount();
}

bool CPPSweep::Connect(CVisibilityGraph& graph, int32 node, int32 a, int32 b, int32 filter)
{
    m_pGraph = &graph;
    if (graph.IsEmpty())
        return false;
    m_Filter = filter;
    m_bConnectMode = 1;
    int64 s = kFullTurnMarker;
    int64 e = kFullTurnMarker;
    // Without a side, the marker in both bounds asks for a full turn. With one, the window lies
    // between its ends, which get their edges here because SweepVertex leaves out both bounds.
    if (a >= 0 && b >= 0) {
        s = Angle(node, a);
        e = Angle(node, b);
        if (a != b) {
            AddEdge(node, a, NodeDistance(graph, node, a));
            AddEdge(node, b, NodeDistance(graph, node, b));
        }
    }
    SweepVertex(node, s, e, false, false);
    return true;
}

void CPPSweep::SweepVertex(int32 a, int64 s, int64 e, bool startInclusive, bool endInclusive)
{
    if (s == e && s != kFullTurnMarker)
        return;
    const CVisibilityGraph& graph = *m_pGraph;
    const bool full = s == e;
    const bool narrow = CompareAngles(e, s) == 0;
    const int64 turn = 360 * kDegree;
    const int32 count = graph.GetNodeCount();
    m_Events.assign(static_cast<size_t>(count), CSweepEvent());
    const POINT centre = graph[a].m_ptPos;
    CPPSweepStatus active(CPPSweepPoint {centre.x, centre.y});

    for (int32 v = 0; v < count; ++v) {
        CSweepEvent& ev = m_Events[v];
        // An angle no real event has, so that unrecorded neighbours never match.
        ev.m_Angle = INT64_MIN;
        if (!graph.IsSelected(v, m_Filter) || graph[v].IsTemporary())
            continue;
        ev.m_Node = v;
        ev.m_Pos = graph[v].m_ptPos;
        ev.m_Forward = graph.Forward(v, m_Filter);
        ev.m_Backward = graph.Backward(v, m_Filter);
        if (v == a) {
            ev.m_Angle = 2 * turn;
            continue;
        }
        ev.m_Angle = Angle(a, v);
        // A side counts only with its positive face toward a, so its start at one corner and its
        // end at the other come from the same test. The sides of a itself give 0 and do not block.
        ev.m_StartsSide = graph.Orient(v, ev.m_Forward, a) > 0;
        ev.m_EndsSide = graph.Orient(ev.m_Backward, v, a) > 0;
        ev.m_AfterStart = startInclusive ? CompareAngles(s, ev.m_Angle) != 0 : CompareAngles(s, ev.m_Angle) == 1;
        ev.m_BeforeEnd = endInclusive ? CompareAngles(e, ev.m_Angle) != 1 : CompareAngles(e, ev.m_Angle) == 0;
    }
    // A side lying on a ray from the centre is ignored.
    for (int32 v = 0; v < count; ++v) {
        CSweepEvent& ev = m_Events[v];
        if (!ev.HasSide() || !graph.IsNode(ev.m_Forward))
            continue;
        CSweepEvent& next = m_Events[ev.m_Forward];
        if (next.m_Angle == ev.m_Angle) {
            next.m_EndsSide = 0;
            ev.m_StartsSide = 0;
        }
    }
    if (!full) {
        for (int32 v = 0; v < count; ++v) {
            CSweepEvent& ev = m_Events[v];
            // Afterwards the angles rise from s without a wrap: with s at 170 degrees, -170
            // becomes 190. The window flags had to be taken before, since CompareAngles allows for
            // one turn: against an end at -150, -100 lies after it, but 260 would read as before.
            if (ev.HasSide() && (startInclusive ? ev.m_Angle < s : ev.m_Angle <= s))
                ev.m_Angle += turn;
        }
    }
    // Side clipping: a side crossing the window's start enters the list at once
    // through an early copy of its far corner; sides outside the window are dropped.
    for (int32 v = 0; v < count; ++v) {
        if (v == a || m_Events[v].m_EndsSide == 0)
            continue;
        // Copies, not references, because push_back below may move the array.
        const CSweepEvent ev = m_Events[v];
        const int32 w = ev.m_Backward;
        const CSweepEvent other = m_Events[w];
        enum { kKeep, kEarly, kDrop } action = kKeep;
        if (full) {
            const bool crosses = ev.m_Pos.y != other.m_Pos.y && ev.m_Pos.y < centre.y && centre.y <= other.m_Pos.y;
            action = crosses ? kEarly : kKeep;
        } else {
            const bool va = ev.m_AfterStart != 0, vb = ev.m_BeforeEnd != 0;
            const bool wa = other.m_AfterStart != 0, wb = other.m_BeforeEnd != 0;
            if (narrow) {
                if (va && vb)
                    action = wa ? kKeep : kEarly;
                else if (va)
                    action = wa ? (wb ? kKeep : kDrop) : (wb ? kEarly : kDrop);
                else
                    action = wa && wb ? kKeep : kDrop;
            } else {
                if (va && vb)
                    action = !wa && !wb ? kEarly : kKeep;
                else if (va)
                    action = wa ? kKeep : kEarly;
                else if (vb)
                    action = kKeep;
                else
                    action = !wa && !wb ? kDrop : kKeep;
            }
        }
        if (action == kEarly) {
            CSweepEvent copy = other;
            // One turn earlier puts the copy at or before s, where it enters its side but fails
            // the window test. In a full turn, a far corner at 170 degrees enters at -190, and v
            // at -170 takes the side out.
            copy.m_Angle -= turn;
            copy.m_EndsSide = 0;
            m_Events.push_back(copy);
        } else if (action == kDrop) {
            // Both flags describe one side, so they have to go together.
            m_Events[v].m_EndsSide = 0;
            m_Events[w].m_StartsSide = 0;
        }
    }

    m_Sorted.clear();
    m_Sorted.reserve(static_cast<size_t>(count / 2));
    for (const CSweepEvent& ev : m_Events) {
        if (ev.HasSide())
            m_Sorted.push_back(ev);
    }
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                     [](const CSweepEvent& x, const CSweepEvent& y) { return x.SortsBefore(y); });
    const int64 len = e > s ? e - s : e + turn - s;
    // From the back the angles rise, and at equal angles a corner that only ends a side comes
    // last, after new sides have entered.
    for (auto it = m_Sorted.rbegin(); it != m_Sorted.rend(); ++it) {
        const CSweepEvent& ev = *it;
        const CPPSweepPoint p {ev.m_Pos.x, ev.m_Pos.y};
        bool front = false;
        if (ev.m_StartsSide && ev.m_EndsSide) {
            const POINT& f = graph[ev.m_Forward].m_ptPos;
            front = active.Replace(CPPSweepSegment {ev.m_Forward, ev.m_Node, {f.x, f.y}, p}, p);
        } else if (ev.m_StartsSide) {
            const POINT& f = graph[ev.m_Forward].m_ptPos;
            front = active.Insert(CPPSweepSegment {ev.m_Forward, ev.m_Node, {f.x, f.y}, p}, p);
        } else {
            const POINT& b = graph[ev.m_Backward].m_ptPos;
            // Insert names a side by its ending corner and then its starting corner; Remove has to
            // build the same pair from the other end.
            front = active.Remove(CPPSweepSegment {ev.m_Node, ev.m_Backward, p, {b.x, b.y}}, p);
        }
        // Events outside the window still change the list, since their sides may cover corners
        // inside it.
        const bool inWindow = (startInclusive ? s <= ev.m_Angle : s < ev.m_Angle) && ev.m_Angle < s + len;
        if (front && inWindow)
            AddEdge(a, ev.m_Node, GraphDistance(centre, ev.m_Pos));
    }
    active.Clear();
}
