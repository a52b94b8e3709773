#pragma once
// Preprocessors add the sight lines to a visibility graph that holds only
// its outline edges. The route planner owns one CPPOverWelzl: its Build runs
// the rotation tree over the whole graph (each pair of corners examined
// once), its Connect hands one temporary node to the angular sweep CPPSweep.
// Neither draws from any shared random sequence, so the graph depends on the
// outlines alone.

#include "engine/base/SweepStatus.h"
#include "pathplanner/VisibilityGraph.h"
#include "platform/PlatformTypes.h"

#include <memory>
#include <vector>

class IPreProcessor
{
public:
    virtual ~IPreProcessor() = default;
    // Adds the sight lines among the nodes the filter selects.
    virtual int32 Build(CVisibilityGraph& graph, int32 filter) = 0;
    // Gives one node its edges; a, b >= 0 name the outline side the node lies on.
    virtual bool Connect(CVisibilityGraph& graph, int32 node, int32 a, int32 b, int32 filter) = 0;
    virtual int32 GetMemoryUsage() const = 0;
};

struct CSweepEvent
{
    uint8 m_EndsSide = 0;
    uint8 m_StartsSide = 0;
    uint8 m_AfterStart = 0;
    uint8 m_BeforeEnd = 0;
    int64 m_Angle = 0;
    int32 m_Node = -1;
    int32 m_Forward = -1;
    int32 m_Backward = -1;
    POINT m_Pos {0, 0};

    bool HasSide() const { return m_EndsSide != 0 || m_StartsSide != 0; }
    bool EndsOnly() const { return m_EndsSide != 0 && m_StartsSide == 0; }
    // Larger angle first; among equal angles an ends-only event first.
    bool SortsBefore(const CSweepEvent& o) const
    {
        if (m_Angle != o.m_Angle)
            return m_Angle > o.m_Angle;
        return EndsOnly() && !o.EndsOnly();
    }
};

// The angular sweep: which corners one node sees.
class CPPSweep : public IPreProcessor
{
public:
    static constexpr int64 kDegree = 4096;
    static constexpr int64 kFullTurnMarker = -180 * kDegree;

    int32 Build(CVisibilityGraph& graph, int32 filter) override;
    bool Connect(CVisibilityGraph& graph, int32 node, int32 a, int32 b, int32 filter) override;
    int32 GetMemoryUsage() const override;

    // Direction from i to j in 20.12 degrees: +x is 180, -x 0, +y 90, -y -90.
    int64 Angle(int32 i, int32 j) const;
    // 1: y lies less than half a turn after x; 0: less than half a turn before; 2: same or opposite.
    static int32 CompareAngles(int64 x, int64 y);
    // Limits a corner's free window to the half turn from 180 through -180 to 0.
    static void ClipWindow(int64& s, int64& e, bool& startChanged, bool& endChanged);
    void SweepVertex(int32 a, int64 s, int64 e, bool startInclusive, bool endInclusive);
    void AddEdge(int32 a, int32 v, int64 cost);

private:
    CVisibilityGraph* m_pGraph = nullptr;
    int32 m_Filter = -1;
    uint8 m_bConnectMode = 0;
    std::vector<CSweepEvent> m_Events;
    std::vector<CSweepEvent> m_Sorted;
};

struct CSeenEdge
{
    int32 m_Start = -1;
    int32 m_End = -1;
    uint8 m_Inside = 0;
};

struct CRotationNode
{
    int32 m_X = 0;
    int32 m_Y = 0;
    int32 m_Index = -1;
    CRotationNode* m_pParent = nullptr;
    CRotationNode* m_pNext = nullptr;
    CRotationNode* m_pPrev = nullptr;
    CRotationNode* m_pFirstChild = nullptr;
    CSeenEdge m_Seen;
    int64 m_PendingSlope = -1;
    int32 m_PendingNode = -1;

    // ((q.y - p.y) << 12) / (q.x - p.x), the largest value for a vertical direction.
    static int64 SlopeTo(const CRotationNode& p, const CRotationNode& q);
    // p.x < q.x, or equal x and p.y > q.y.
    static bool OrderBefore(const CRotationNode& p, const CRotationNode& q);
};

// The rotation-tree visibility graph of Overmars and Welzl.
class CPPOverWelzl : public IPreProcessor
{
public:
    CPPOverWelzl();
    int32 Build(CVisibilityGraph& graph, int32 filter) override;
    bool Connect(CVisibilityGraph& graph, int32 node, int32 a, int32 b, int32 filter) override;
    int32 GetMemoryUsage() const override;

private:
    void InitTree();
    void Sweep();
    CSeenEdge InitialSeenEdge(int32 p) const;
    void HandlePair(CRotationNode& p, CRotationNode& q);
    bool IsInFront(const CRotationNode& p, const CRotationNode& q) const;
    CSeenEdge NextSeenEdge(const CRotationNode& p, const CRotationNode& q, uint8 w) const;
    bool LiesBeyond(const CRotationNode* p, const CRotationNode* z, const CRotationNode* r) const;
    void RecordVisible(CRotationNode& p, const CRotationNode& q);
    void EmitEdge(const CRotationNode& p, int32 q);
    bool IsSentinel(const CRotationNode* n) const { return n == &m_Low || n == &m_High; }

    static void Unlink(CRotationNode* p);
    static void MakeFirstChild(CRotationNode* parent, CRotationNode* p);
    static void InsertAfter(CRotationNode* q, CRotationNode* p);

    // The point set: x descending, then y ascending, equal positions in insertion order.
    std::vector<CRotationNode*> m_PointSet;
    std::vector<CRotationNode*> m_Stack;
    CVisibilityGraph* m_pGraph = nullptr;
    int32 m_Filter = -1;
    CRotationNode m_Low;
    CRotationNode m_High;
    std::vector<CRotationNode> m_Nodes;
    std::unique_ptr<CPPSweep> m_pSweep;
};
