#pragma once
// The path planner embedded in the object manager: a grid of half-tile
// cells with four layers (one per kind of mover), the area graph of the
// player-owned connectors between their areas and the per-island street
// graphs.
//
// TODO: least form of the engine itself: the layers, the cell changes in
// set-up mode, the area graph and the street graphs with their route search
// are real; the queued cell changes and their per-tick flush with the
// relabelling, the end of world loading, the region map, the grid and direct
// route searches, the units and the way steps come with the path planner
// engine. Until then a path request answers 0.

#include "pathplanner/AStar.h"
#include "pathplanner/AreaGraph.h"
#include "pathplanner/PathplannerObject.h"
#include "pathplanner/PolygonRoutePlanner.h"
#include "pathplanner/StreetGraph.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <memory>
#include <vector>

class CPathplannerEngine
{
public:
    static constexpr int32 kLayerCount = kPathLayerCount;
    // Cost of a cell no mover may enter; also the answer outside the grid.
    static constexpr int32 kImpassable = -1;
    // Street searches run in slices of this many expanded nodes.
    static constexpr int32 kStreetBudget = 200;

    CPathplannerEngine();
    ~CPathplannerEngine();
    CPathplannerEngine(const CPathplannerEngine&) = delete;
    CPathplannerEngine& operator=(const CPathplannerEngine&) = delete;

    // The four layers for a world of width x height units: layer 1 starts
    // passable, the others blocked.
    bool Init(int32 width, int32 height, int32 cellsPerTile);
    // TODO: the object manager's grid of all-passable layers until its
    // blocking objects write through Init's layers with the engine.
    bool Create(int32 width, int32 height, int32 cellFactor);
    int32 GetCellCountX() const { return m_GridWidth; }
    int32 GetCellCountY() const { return m_GridHeight; }
    // Null before Init and for layers outside 0..3.
    CPathplannerObject* GetLayer(int32 layer) const
    {
        return layer >= 0 && layer < kLayerCount ? m_Layers[layer].get() : nullptr;
    }
    CAreaGraph& GetAreaGraph() { return *m_pAreaGraph; }
    // The grid search object that the route planner's escapes out of frames use.
    IAStarInterface* GetAStar() const { return m_pAStar.get(); }
    // The topology of a layer; null before Init and for unknown layers.
    CTopologyContainer* GetLayerTopology(int32 layer) const
    {
        CPathplannerObject* object = GetLayer(layer);
        return object != nullptr ? object->GetTopology() : nullptr;
    }
    // The world's polygon route planner for ships and the world-corner diamond.
    // TODO: the engine rebuilds it (BuildGrids, BuildOutlines, BuildGraph) when
    // its world topology changes and routes ships through it; until then it
    // holds no outlines and its world size is 0 x 0.
    CPolygonRoutePlanner& GetRoutePlanner() { return m_RoutePlanner; }
    const CPolygonRoutePlanner& GetRoutePlanner() const { return m_RoutePlanner; }
    // Appends the smoothed points from .. to - 1 of the route against the topology.
    // TODO: the smoothing of the route search comes with the engine's route
    // searches; until then the points of the range are appended unchanged.
    void SmoothPathRange2D(CTopologyContainer* topology, const std::vector<POINT>& route, int32 from, int32 to,
                           std::vector<POINT>& out) const;

    // Sets the cell in every layer whose bit is in the mask; cells outside are ignored.
    // TODO: outside set-up mode the change is queued for the per-tick flush.
    void NotifyCellChange(int32 layerMask, int32 cellX, int32 cellY, uint32 value);
    // The same for the cell under a world position (20.12).
    void NotifyCellChangeAt(int32 layerMask, const CFixedVector2& position, uint32 value);
    // The object manager's names for the two above, with its signed costs.
    void SetLayerCost(int32 layerMask, int32 cellX, int32 cellY, int32 cost)
    {
        NotifyCellChange(layerMask, cellX, cellY, static_cast<uint32>(cost));
    }
    void SetLayerCostAt(int32 layerMask, int64 x, int64 y, int32 cost)
    {
        NotifyCellChangeAt(layerMask, CFixedVector2(x, y), static_cast<uint32>(cost));
    }
    // Labels and the area graph must be refreshed.
    void MarkDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }

    // Impassable outside the grid and for unknown layers.
    int32 GetCost(int32 layer, int32 cellX, int32 cellY) const;
    // Costs of 0xFFFFFFDF and above (unsigned) bar every mover.
    static bool IsImpassableCost(int32 cost) { return static_cast<uint32>(cost) >= kFirstBlockedCost; }
    // The cell under a world position (20.12): one tile holds factor x factor cells.
    POINT WorldToCell(int64 x, int64 y) const
    {
        return POINT {static_cast<LONG>((x * m_CellsPerTile) >> 12), static_cast<LONG>((y * m_CellsPerTile) >> 12)};
    }

    // Whether every cell of the layer whose centre lies within the radius of
    // the ground position (x, z; 20.12) is passable; cells outside the grid are not.
    bool IsAreaPassable(int64 groundX, int64 groundZ, int64 radius, int32 layer) const
    {
        const int64 cellSize = 4096 / m_CellsPerTile;
        const POINT low = WorldToCell(groundX - radius, groundZ - radius);
        const POINT high = WorldToCell(groundX + radius, groundZ + radius);
        for (int32 y = low.y; y <= high.y; ++y) {
            for (int32 x = low.x; x <= high.x; ++x) {
                const int64 dx = x * cellSize + cellSize / 2 - groundX;
                const int64 dz = y * cellSize + cellSize / 2 - groundZ;
                if (dx * dx + dz * dz > radius * radius)
                    continue;
                if (IsImpassableCost(GetCost(layer, x, y)))
                    return false;
            }
        }
        return true;
    }

    // Answers a path request of a kind at a cell.
    int32 RequestPath(int32 kind, const POINT& cell)
    {
        // TODO: the path search of the kind's planner.
        (void)kind;
        (void)cell;
        return 0;
    }
    // TODO: applies the queued cost changes; costs are written at once for now.
    void ApplyQueuedChanges() {}
    // TODO: updates every registered path request; none are kept yet.
    void UpdateRequests() {}

    // Street graphs, one per island number; the forwarders answer the empty
    // graph's values for an island without graph.
    bool ResizeStreetGraphs(int32 count);
    int32 GetStreetGraphCount() const { return static_cast<int32>(m_StreetGraphs.size()); }
    CStreetGraph* GetStreetGraph(int32 island) const;
    void UpdateStreetGraphs();
    void AddStreetNode(int32 island, int32 key, const CFixedVector2& position, std::vector<int32>& neighbours);
    void RemoveStreetNode(int32 island, int32 key);
    CFixedVector2 GetStreetNodePosition(int32 island, int32 index) const;
    CFixedVector2 GetStreetPositionByKey(int32 island, int32 key) const;
    uint32 GetStreetComponentByKey(int32 island, int32 key) const;
    bool AreStreetNodesConnected(int32 island, int32 keyA, int32 keyB) const;
    void FilterStreetKeys(int32 island, std::vector<int32>& a, std::vector<int32>& b);
    // Appends the node positions of a street route to out; false (out unchanged) without route.
    bool FindStreetPath(int32 island, const std::vector<int32>& startNodes, const std::vector<int32>& goalNodes,
                        const CFixedVector2& target, std::vector<CFixedVector2>& out);
    bool FindStreetPathBetween(int32 island, int32 startNode, int32 goalNode, const CFixedVector2& target,
                               std::vector<CFixedVector2>& out);

    int32 GetMemorySize() const;

private:
    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < m_GridWidth && y < m_GridHeight; }
    void MakeLayers(int32 width, int32 height, int32 cellsPerTile, bool allPassable);

    int32 m_GridWidth = 0;
    int32 m_GridHeight = 0;
    bool m_bInitialised = false;
    std::unique_ptr<CPathplannerObject> m_Layers[kLayerCount];
    bool m_bDirty = false;
    int32 m_CellsPerTile = 1;
    std::vector<std::unique_ptr<CStreetGraph>> m_StreetGraphs;
    CStreetRouteSearch m_StreetSearch;
    std::unique_ptr<CAreaGraph> m_pAreaGraph;
    std::unique_ptr<CAStarExt> m_pAStar;
    CPolygonRoutePlanner m_RoutePlanner;
    // The one-element lists of FindStreetPathBetween, reused between calls.
    std::vector<int32> m_StreetStarts;
    std::vector<int32> m_StreetGoals;
};
