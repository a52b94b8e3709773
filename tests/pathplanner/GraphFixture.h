#pragma once
// Small visibility graphs built the way the route planner fills them: each
// outline's corners in order, edge 0 to the previous corner, edge 1 to the next.

#include "pathplanner/VisibilityGraph.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace graphfixture
{
constexpr int32 kTile = 4096;

inline POINT Tile(int32 x, int32 y) { return POINT {x * kTile, y * kTile}; }

// Appends an outline of tile corners; answers the index of its first node.
inline int32 AddOutline(CVisibilityGraph& graph, const std::vector<POINT>& tiles, int16 group, uint8 flags = 0)
{
    const int32 base = graph.GetNodeCount();
    const int32 n = static_cast<int32>(tiles.size());
    for (int32 i = 0; i < n; ++i) {
        CGraphNode node;
        node.m_ptPos = Tile(tiles[i].x, tiles[i].y);
        node.m_Group = group;
        node.m_Flags = flags;
        graph.m_Nodes.push_back(node);
    }
    for (int32 i = 0; i < n; ++i) {
        const int32 prev = base + (i + n - 1) % n;
        const int32 next = base + (i + 1) % n;
        graph[base + i].m_Edges.push_back(
            CGraphEdge {GraphDistance(graph[base + i].m_ptPos, graph[prev].m_ptPos), static_cast<int16>(prev), 0});
        graph[base + i].m_Edges.push_back(
            CGraphEdge {GraphDistance(graph[base + i].m_ptPos, graph[next].m_ptPos), static_cast<int16>(next), 0});
    }
    return base;
}

// A square of side s with its lower left corner at (x, y), in the traced order.
inline std::vector<POINT> Square(int32 x, int32 y, int32 s)
{
    return {POINT {x, y}, POINT {x, y + s}, POINT {x + s, y + s}, POINT {x + s, y}};
}

// The edges past the two outline edges of every node, as (from, to) pairs.
inline std::vector<std::pair<int32, int32>> SightLines(const CVisibilityGraph& graph)
{
    std::vector<std::pair<int32, int32>> out;
    for (int32 i = 0; i < graph.GetNodeCount(); ++i) {
        for (size_t k = 2; k < graph[i].m_Edges.size(); ++k)
            out.emplace_back(i, graph[i].m_Edges[k].m_Target);
    }
    return out;
}

// Each undirected sight line once, lower node first, sorted.
inline std::vector<std::pair<int32, int32>> Undirected(const CVisibilityGraph& graph)
{
    std::set<std::pair<int32, int32>> set;
    for (const auto& [a, b] : SightLines(graph))
        set.emplace(std::min(a, b), std::max(a, b));
    return {set.begin(), set.end()};
}
} // namespace graphfixture
