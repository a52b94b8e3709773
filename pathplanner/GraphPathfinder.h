#pragma once
// The A* search over the visibility graph of ship routes: exact 64-bit
// costs, a straight-line estimate toward a target point, and a stop at the
// target node or at the first node taken within reach of the target point.

#include "engine/base/IndexedHeap.h"
#include "pathplanner/VisibilityGraph.h"
#include "platform/PlatformTypes.h"

#include <vector>

class IPathfinder
{
public:
    virtual ~IPathfinder() = default;
    // Appends the route from the reached node back to start (both included)
    // and answers the reached node, or -1 (path unchanged) without a route.
    // A node whose group is groupA or groupB may use every edge.
    virtual int32 FindPath(CVisibilityGraph& graph, std::vector<POINT>& path, const POINT& targetPoint, int32 start,
                           int32 target, int32 groupA, int32 groupB, int64 reach) = 0;
    virtual int32 GetMemoryUsage() const = 0;
};

struct CSearchNode
{
    int32 m_Parent = 0;
    int64 m_G = INT64_MAX;
    int64 m_H = INT64_MAX;
    int32 m_Handle = 0;
};

class CPFAStar : public IPathfinder
{
public:
    int32 FindPath(CVisibilityGraph& graph, std::vector<POINT>& path, const POINT& targetPoint, int32 start,
                   int32 target, int32 groupA, int32 groupB, int64 reach) override;
    int32 GetMemoryUsage() const override { return 8; }

    // Whether an edge may be taken while expanding a node of the group.
    static bool IsEdgeUsable(int32 group, const CGraphEdge& edge, int32 groupA, int32 groupB);

private:
    CVisibilityGraph* m_pGraph = nullptr;
};
