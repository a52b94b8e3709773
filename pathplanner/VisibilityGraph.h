#pragma once
// The graph of ship routes across open water: its nodes are the corners of
// the framed island outlines, its edges the outline sides and the sight lines
// between corners. Node numbers are stored in edges as signed 16-bit values,
// so a graph holds at most kMaxNodes nodes, temporary ones included.
//
// All tests are exact integer arithmetic on 20.12 positions, identical on
// every participant.

#include "engine/base/FixedVector.h"
#include "pathplanner/PlanarGeometry.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

enum EGraphNodeFlags : uint8
{
    NODE_SECONDARY = 1,
    NODE_BLOCKED = 4,
    // Both bits: a start or target node of one query.
    NODE_TEMPORARY = 10,
};

enum EGraphEdgeFlags : uint8
{
    EDGE_RESTRICTED = 2,
    EDGE_CONNECTOR = 4,
};

struct CGraphEdge
{
    int64 m_Cost = 0;
    int16 m_Target = -1;
    uint8 m_Flags = 0;

    bool operator==(const CGraphEdge& o) const
    {
        return m_Cost == o.m_Cost && m_Target == o.m_Target && m_Flags == o.m_Flags;
    }
};

struct CGraphNode
{
    std::vector<CGraphEdge> m_Edges;
    POINT m_ptPos {0, 0};
    int16 m_Group = -1;
    uint8 m_Flags = 0;

    bool IsTemporary() const { return (m_Flags & NODE_TEMPORARY) == NODE_TEMPORARY; }
    bool operator==(const CGraphNode& o) const
    {
        return m_Edges == o.m_Edges && m_ptPos.x == o.m_ptPos.x && m_ptPos.y == o.m_ptPos.y && m_Group == o.m_Group &&
               m_Flags == o.m_Flags;
    }
};

// (dx * dx + dy * dy) >> 12 through FixedSqrt64, in 64 bits.
int64 GraphLength(int64 dx, int64 dy);
int64 GraphDistance(const POINT& a, const POINT& b);

class CVisibilityGraph
{
public:
    static constexpr int32 kMaxNodes = 32767;

    int32 GetNodeCount() const { return static_cast<int32>(m_Nodes.size()); }
    bool IsEmpty() const { return m_Nodes.empty(); }
    bool IsNode(int32 i) const { return i >= 0 && i < GetNodeCount(); }
    CGraphNode& operator[](int32 i) { return m_Nodes[i]; }
    const CGraphNode& operator[](int32 i) const { return m_Nodes[i]; }
    void Clear() { m_Nodes.clear(); }
    bool operator==(const CVisibilityGraph& o) const { return m_Nodes == o.m_Nodes; }

    // Whether node i takes part in a build with the filter: -1 every primary
    // corner, below -1 every node, 0 or more one group.
    bool IsSelected(int32 i, int32 filter) const;
    // The edge index k of Backward (1 for filter < 0 or a secondary corner, else 0).
    int32 EdgeIndex(int32 i, int32 filter) const;
    int32 Forward(int32 i, int32 filter) const { return m_Nodes[i].m_Edges[1 - EdgeIndex(i, filter)].m_Target; }
    int32 Backward(int32 i, int32 filter) const { return m_Nodes[i].m_Edges[EdgeIndex(i, filter)].m_Target; }
    bool HasEdgeTo(int32 from, int32 to) const;

    // ((b.y - a.y)(c.x - a.x) >> 12) - ((b.x - a.x)(c.y - a.y) >> 12) on node positions.
    int64 Orient(int32 a, int32 b, int32 c) const;
    int64 OrientToPoint(int32 a, int32 b, const POINT& p) const;
    // Applies the cost rule for the source, appends the edge at both ends.
    void AddEdgePair(int32 source, CGraphEdge edge);
    // The cost rule of restricted edges (connectors x 1.5; secondary corners weighted).
    void WeightEdgeCost(int32 source, CGraphEdge& edge) const;

    // The planar segment tests; the meeting point's low 32 bits and its distance from s's start.
    static bool IntersectSegments(const CFixedSegment2& s, const CFixedSegment2& t, POINT* at, int64* dist);
    bool NodeSegmentsIntersect(int32 a, int32 b, int32 c, int32 d, int32 flags, POINT* at, int64* dist) const;
    bool RayHitsNodeSegment(const POINT& origin, const POINT& delta, int32 a, int32 b, POINT* at, int64* dist) const;
    bool SegmentHitsOutlineEdges(int32 a, int32 b, int32 flags, POINT* at, int64* dist) const;
    bool SegmentHitsOutlineSides(const POINT& p, const POINT& q, int32 flags, int32 group, int32 x1, int32 x2,
                                 POINT* at, int64* dist) const;
    // Removes restricted sight lines and marks (flag 1) those that do not pass
    // their corner tangentially; outline edges stay. Answers the count.
    int32 PruneEdges();
    int32 GetMemoryUsage() const;

    std::vector<CGraphNode> m_Nodes;

private:
    CFixedSegment2 NodeSegment(int32 a, int32 b) const;
    // The first edge of b from its third on back to j with the flags; -1 for none.
    int32 FindMirror(int32 b, int32 j, uint8 flags) const;
};

// A closed polygon of integer corners with a cached bounding rectangle (right
// and bottom exclusive; all 0 until first computed).
class COutlinePolygon
{
public:
    // 1 inside, 0 outside, onEdge on an axis-parallel side or a crossing met exactly.
    int32 ContainsPoint(int32 x, int32 y, int32 onEdge) const;
    const RECT& GetBounds() const;
    void GetBoundingCircle(int64& radius, CFixedVector2& centre) const;
    // The owner calls it when the points change.
    void ResetBounds() const { m_Bounds = RECT {0, 0, 0, 0}; }

    std::vector<POINT> m_Points;

private:
    mutable RECT m_Bounds {0, 0, 0, 0};
};
