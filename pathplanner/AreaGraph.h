#pragma once
// Which labelled areas of a path layer connect through player-owned
// connectors (a gate, say), for which players.
//
// A connector's cells carry the blocked cost 0xFFFFFFDF + owner, so labelling
// never flows through it and the areas on its sides get their own numbers;
// the graph then joins those numbers by an edge that only movers of the
// owner's players mask may use. Edges are kept per layer in ordered maps so
// that searches visit them in a fixed order.

#include "pathplanner/TopologyContainer.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CAreaGraph;
class CPathplannerEngine;

constexpr int32 kPathLayerCount = 4;

// An edge of an area's adjacency list.
struct SAreaEdge
{
    uint32 m_Key;
    uint32 m_Neighbour;
    uint32 m_Owner;
};

using CAreaCellList = std::vector<std::pair<int32, int32>>;

class CAreaConnector
{
public:
    CAreaConnector(CAreaGraph& graph, int32 x, int32 y, uint32 owner, const CAreaCellList& occupied,
                   const CAreaCellList& probes, uint32 layerMask);

    // y in the high half, x in the low half.
    uint32 GetKey() const { return static_cast<uint32>(m_Y) * 65536u + m_X; }
    bool IsNear(const STopologyRect& rect) const;
    // Marks the covered cells with the owner's connector cost in every layer of the mask.
    void MarkCells(CPathplannerEngine& engine) const;
    // Frees the covered cells through the engine's cell changes.
    void ClearCells(CPathplannerEngine& engine) const;
    // Joins the distinct labels seen at the probe cells, per layer.
    void Link(CPathplannerEngine& engine);
    void Unlink();
    void Relink(CPathplannerEngine& engine)
    {
        Unlink();
        Link(engine);
    }
    const std::vector<uint32>& GetLinkedLabels(int32 layer) const { return m_LinkedLabels[layer]; }
    // The blocked cost that marks the owner's cells.
    uint32 GetCellCost() const { return m_Owner - 33u; }

private:
    bool HasLayer(int32 layer) const { return (m_LayerMask >> layer) & 1u; }

    CAreaGraph& m_Graph;
    uint16 m_X;
    uint16 m_Y;
    uint32 m_LayerMask;
    uint32 m_Owner;
    CAreaCellList m_ProbeCells;
    CAreaCellList m_OccupiedCells;
    std::vector<uint32> m_LinkedLabels[kPathLayerCount];
};

class CAreaGraph
{
public:
    explicit CAreaGraph(CPathplannerEngine* engine);
    ~CAreaGraph();
    CAreaGraph(const CAreaGraph&) = delete;
    CAreaGraph& operator=(const CAreaGraph&) = delete;

    // The graph made last and not yet destroyed.
    static CAreaGraph* GetCurrent() { return s_pCurrent; }

    // Replaces any connector at the same reference cell; marks the engine dirty.
    void AddConnector(int32 x, int32 y, uint32 owner, const CAreaCellList& occupied, const CAreaCellList& probes,
                      uint32 layerMask);
    void RemoveConnector(int32 x, int32 y);
    void MarkConnectorCells(const STopologyRect& rect);
    void RelinkConnectors(const STopologyRect& rect);
    // Whether `to` is reached from `from` over edges the players mask may pass; false for from == to.
    bool IsReachable(uint32 from, uint32 to, int32 layer, uint32 players);
    // Adds every label reached from `from` with the label it was first reached from; from itself maps to -1.
    void CollectReachable(uint32 from, std::map<uint32, uint32>& out, int32 layer, uint32 players);
    void AddEdge(int32 layer, uint32 a, uint32 b, uint32 owner, uint32 key);
    void RemoveEdge(int32 layer, uint32 a, uint32 b, uint32 key);

    const std::vector<SAreaEdge>* GetEdges(int32 layer, uint32 label) const;
    const CAreaConnector* FindConnector(int32 x, int32 y) const;
    CPathplannerEngine* GetEngine() const { return m_pEngine; }
    int32 GetMemoryUsage() const;

private:
    static uint32 KeyOf(int32 x, int32 y) { return static_cast<uint32>(y) * 65536u + static_cast<uint32>(x); }
    // Breadth first from `from`; stops and answers true on reaching `target` when one is given.
    bool Search(uint32 from, const uint32* target, std::map<uint32, uint32>& visited, int32 layer, uint32 players);

    static CAreaGraph* s_pCurrent;

    std::map<uint32, std::vector<SAreaEdge>> m_Adjacency[kPathLayerCount];
    std::map<uint32, std::unique_ptr<CAreaConnector>> m_Connectors;
    CPathplannerEngine* m_pEngine;
    // Search scratch, reused between calls.
    std::vector<uint32> m_Frontier;
    std::vector<uint32> m_NextFrontier;
    std::map<uint32, uint32> m_Visited;
};
