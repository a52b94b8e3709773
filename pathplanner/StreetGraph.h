#pragma once
// The street network of one island and the route search over it.
//
// Walkers that follow streets search this graph instead of the cell grid.
// Component numbers are kept up to date incrementally once per tick (only
// around added and removed nodes), so "are these two streets connected?" is
// one look-up. Node slots are reused so indices stay small and stable.

#include "engine/base/FixedVector.h"
#include "engine/base/IndexedHeap.h"

#include <map>
#include <set>
#include <vector>

struct SStreetEdge
{
    int32 m_Node;
    int32 m_Cost;
};

struct SStreetNode
{
    std::vector<SStreetEdge> m_Edges;
    CFixedVector2 m_Position;
    // -1 marks a free slot.
    int32 m_Key = -1;
    // 0 = not yet known.
    uint32 m_Component = 0;
};

class CStreetGraph
{
public:
    // Component numbers run out here and are recounted from 1.
    static constexpr uint32 kLastComponent = 0xFFFFFFFEu;

    // Straight-line distance in 20.12 world units, at least 1.
    static int32 EdgeCost(const CFixedVector2& a, const CFixedVector2& b);
    // The same without the lower bound.
    static int32 Distance(const CFixedVector2& a, const CFixedVector2& b);

    // Adds a node linked to the known keys of `neighbours`; the list is
    // rewritten to the node indices of those keys. A key already present
    // replaces its old node.
    void AddNode(int32 key, const CFixedVector2& position, std::vector<int32>& neighbours);
    void RemoveNode(int32 key);
    // Recomputes the components of the nodes changed since the last call.
    void UpdateComponents();
    bool AreConnected(int32 keyA, int32 keyB) const;
    // (0, 0) for an index outside the graph.
    CFixedVector2 GetNodePosition(int32 index) const;
    CFixedVector2 GetPositionByKey(int32 key) const;
    uint32 GetComponentByKey(int32 key) const;
    // Keeps in each list (rewritten to node indices) only the nodes whose component the other list shares.
    void FilterToCommonComponents(std::vector<int32>& a, std::vector<int32>& b);
    int32 GetMemoryUsage() const;

    int32 GetNodeCount() const { return static_cast<int32>(m_Nodes.size()); }
    const SStreetNode& GetNode(int32 index) const { return m_Nodes[static_cast<size_t>(index)]; }
    // Node index of a key, -1 when the key is not in the graph.
    int32 FindNode(int32 key) const;
    uint32 GetNextComponent() const { return m_NextComponent; }
    // Component numbering continues from here; kLastComponent recounts on the next new number.
    void SetNextComponent(uint32 next) { m_NextComponent = next; }

private:
    void Flood(int32 start, uint32 component);
    // Answers true when it had to recount every component.
    bool GiveNewComponent(int32 node);

    std::vector<SStreetNode> m_Nodes;
    std::map<int32, int32> m_KeyToNode;
    std::vector<int32> m_FreeNodes;
    uint32 m_NextComponent = 1;
    std::vector<int32> m_Dirty;
    // Scratch of the flood and the filter, reused between calls.
    std::vector<int32> m_Level;
    std::vector<int32> m_NextLevel;
    std::set<uint32> m_ComponentsA;
    std::set<uint32> m_SharedComponents;
    std::vector<uint32> m_EntryComponents;
};

// A* over one street graph with straight-line estimates, in slices of a budget.
class CStreetRouteSearch
{
public:
    enum EStepResult : int32 { kSearching = 0, kFound = 1, kNoRoute = 2 };

    void SetGraph(const CStreetGraph* graph) { m_pGraph = graph; }
    const CStreetGraph* GetGraph() const { return m_pGraph; }
    // Opens the start nodes at cost 0; indices outside the graph are skipped.
    void Start(const std::vector<int32>& starts, const std::vector<int32>& goals, const CFixedVector2& goalPosition);
    // Expands up to budget nodes (0 or less: no limit); answers an EStepResult.
    int32 Step(int32& budget);
    // Node indices from a start node to the goal node reached.
    const std::vector<int32>& GetRoute() const { return m_Route; }
    int32 GetMemoryUsage() const;

private:
    struct SRecord
    {
        int32 m_G = 0;
        int32 m_Parent = 0;
        int32 m_Handle = 0;
        uint8 m_Flags = 0;
    };
    static constexpr uint8 kGoalFlag = 0x01;
    static constexpr uint8 kOpenedFlag = 0x80;

    bool IsNode(int32 index) const { return index >= 0 && static_cast<size_t>(index) < m_Records.size(); }
    uint32 Priority(int32 node, int32 g) const;

    const CStreetGraph* m_pGraph = nullptr;
    CIndexedHeap<int32, uint32> m_Open;
    CFixedVector2 m_GoalPosition;
    std::vector<SRecord> m_Records;
    std::vector<int32> m_Route;
};
