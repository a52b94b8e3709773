/*
 * Finds a route through the visibility graph with A*, ordering the heap by cost so far plus
 * straight-line distance to the target point. Parent links recorded during the search then give
 * the route backwards, from the node reached to the start.
 */
#include "pathplanner/GraphPathfinder.h"

bool CPFAStar::IsEdgeUsable(int32 group, const CGraphEdge& edge, int32 groupA, int32 groupB)
{
    // Outside groupA and groupB, bit 1 or EDGE_RESTRICTED closes an edge unless EDGE_CONNECTOR is
    // also set.
    return group == groupA || group == groupB || (edge.m_Flags & (1 | EDGE_RESTRICTED)) == 0 ||
           (edge.m_Flags & EDGE_CONNECTOR) != 0;
}

int32 CPFAStar::FindPath(CVisibilityGraph& graph, std::vector<POINT>& path, const POINT& targetPoint, int32 start,
                         int32 target, int32 groupA, int32 groupB, int64 reach)
{
    m_pGraph = &graph;
    if (!graph.IsNode(start))
        return -1;
    std::vector<CSearchNode> nodes(static_cast<size_t>(graph.GetNodeCount()));
    CIndexedHeap<int32, int64> heap;
    auto estimate = [&](int32 n) -> int64 {
        // INT64_MAX means not yet computed, so the distance is worked out once, and only for nodes
        // the search touches.
        if (nodes[n].m_H == INT64_MAX)
            nodes[n].m_H = GraphDistance(targetPoint, graph[n].m_ptPos);
        return nodes[n].m_H;
    };

    estimate(start);
    nodes[start].m_G = 0;
    nodes[start].m_Handle = heap.Push(start, nodes[start].m_H);
    int32 reached = -1;
    while (reached < 0) {
        if (heap.IsEmpty())
            return -1;
        const int32 n = heap.GetRecord(heap.GetTop());
        heap.Pop();
        // The handle goes back to the heap; a closed node improved later is
        // queued afresh, so no stale handle ever moves another node's entry.
        nodes[n].m_Handle = 0;
        // Tested when a node is taken, not when it is queued. The start can match at once, giving
        // a path of one point.
        if (n == target || nodes[n].m_H <= reach) {
            reached = n;
            break;
        }
        const int32 group = graph[n].m_Group;
        for (const CGraphEdge& edge : graph[n].m_Edges) {
            if (!IsEdgeUsable(group, edge, groupA, groupB))
                continue;
            const int32 m = edge.m_Target;
            if (!graph.IsNode(m) || (graph[m].m_Flags & NODE_BLOCKED) != 0)
                continue;
            const int64 c = nodes[n].m_G + edge.m_Cost;
            if (c >= nodes[m].m_G)
                continue;
            estimate(m);
            nodes[m].m_Parent = n;
            nodes[m].m_G = c;
            const int64 key = c + nodes[m].m_H;
            // Handle 0 stands for not queued, so a waiting node is moved rather than entered
            // twice.
            if (nodes[m].m_Handle != 0)
                heap.Decrease(nodes[m].m_Handle, key);
            else
                nodes[m].m_Handle = heap.Push(m, key);
        }
    }
    int32 current = reached;
    path.push_back(graph[current].m_ptPos);
    while (current != start) {
        current = nodes[current].m_Parent;
        path.push_back(graph[current].m_ptPos);
    }
    return reached;
}
