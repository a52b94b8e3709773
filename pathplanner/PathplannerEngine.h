#pragma once
// The one path-planning service of a running world, held by the object
// manager. It owns the four path layers (quad-tree grids whose passable cells
// carry area numbers), the grid search, the area graph of player-owned
// connectors, the per-island street graphs, the polygon route planner for
// ships, the way-step factory and the registry of walking units.
//
// While a world is set up, cell changes go straight into the layers and
// nothing is relabelled; FinishPreGame builds the ship graph once and labels
// everything. From then on changes queue, and the one flush per tick applies
// them in queue order and relabels at most once, so every query between two
// ticks sees the cells of the last flush, alike on every participant.
//
// Everything runs on the simulation thread. Several operations keep scratch
// lists between calls and are not reentrant, and the route buffers are shared
// by every caller, who reads them right after the call.

#include "pathplanner/AStar.h"
#include "pathplanner/AreaGraph.h"
#include "pathplanner/PathplannerObject.h"
#include "pathplanner/PathplannerUnit.h"
#include "pathplanner/PolygonRoutePlanner.h"
#include "pathplanner/StreetGraph.h"
#include "pathplanner/WayStepFactory.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGridTopology;

class CPathplannerEngine
{
public:
    static constexpr int32 kLayerCount = kPathLayerCount;
    // Street and grid searches run in slices of these many expanded nodes.
    static constexpr int32 kStreetBudget = 200;
    static constexpr int32 kGridBudget = 1000;
    // Smoothing scores: a corner that cannot be cut, one to score again.
    static constexpr int64 kScoreUntestable = -2147483648LL;
    static constexpr int64 kScoreRecompute = -40960;

    CPathplannerEngine();
    virtual ~CPathplannerEngine();
    CPathplannerEngine(const CPathplannerEngine&) = delete;
    CPathplannerEngine& operator=(const CPathplannerEngine&) = delete;

    // The engine made last and not yet destroyed.
    static CPathplannerEngine* GetCurrent() { return s_pCurrent; }

    // ---- life cycle
    // The four layers for a world of width x height units: layer 1 starts
    // passable, the others blocked. Refused (false, logged) for a grid side
    // above the grid search's 65536 cells.
    bool Init(int32 width, int32 height, int32 cellsPerTile);
    // Grows the street graphs to count islands; never shrinks.
    bool ResizeStreetGraphs(int32 count);
    int32 GetStreetGraphCount() const { return static_cast<int32>(m_StreetGraphs.size()); }
    // The ship graph's second topology (cost 1 marks frame cells); not owned.
    void SetBlockerTopology(CTopologyContainer* topology) { m_pBlockerTopology = topology; }
    // The region of every 32 x 32-cell block of layer 1 from a topology in
    // world units (the island numbers). False (no map, logged) when the map
    // would not fit in memory.
    bool BuildRegionMap(const CTopologyContainer& source);
    // Ends the set-up mode: the ship graph from the water topology and the
    // first full labelling. Nothing before Init.
    void FinishPreGame(const CTopologyContainer* water);
    bool IsInitialised() const { return m_bInitialised; }
    bool IsSetupMode() const { return m_bSetupMode; }

    // ---- cell changes (bit i of the mask selects layer i)
    void NotifyCellChange(uint32 layerMask, int32 cellX, int32 cellY, uint32 value);
    void NotifyCellChangeAt(uint32 layerMask, const CFixedVector2& position, uint32 value);
    // The per-tick flush of the queued changes with the relabelling.
    void FlushCellChanges();
    void MarkDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }
    // Whether anything changed since the last call.
    bool TakeChanged();
    int32 GetPendingChangeCount() const { return static_cast<int32>(m_PendingChanges.size()); }

    // ---- cell and point queries
    // 0xFFFFFFFF outside the grid and for a layer above 3.
    uint32 GetCost(int32 layer, int32 cellX, int32 cellY, bool layerAlways = false) const;
    static bool IsImpassableCost(uint32 cost) { return cost >= kFirstBlockedCost; }
    // True outside the grid and for a layer above 3.
    bool IsPassableCell(int32 layer, int32 cellX, int32 cellY, bool layerAlways = false) const;
    bool IsPassableAt(const CFixedVector2& point, int32 layer) const;
    bool IsDiscFree(const CFixedVector2& centre, int64 radius, int32 layer) const;
    // Whether every cell of the 4-connected Bresenham line has the cost.
    static bool IsLineOfCost(const CTopologyContainer& topology, int32 x0, int32 y0, int32 x1, int32 y1, uint32 cost);
    bool IsLineClear(const CFixedVector2& from, const CFixedVector2& to, int32 layer) const;
    bool IsLineClearOn(const CTopologyContainer& topology, const CFixedVector2& from, const CFixedVector2& to) const;
    bool FindFreePointOnLine(int32 layer, const CFixedVector2& from, const CFixedVector2& to,
                             CFixedVector2& out) const;
    bool FindNearestFree(int32 layer, int64& x, int64& y) const;
    bool FindNearestConnected(int32 layer, int64& x, int64& y, uint32 cost, uint32 passMask);
    bool AreCostsConnected(uint32 costA, uint32 costB, int32 layer, uint32 passMask) const;
    bool AreCellsConnected(int32 x0, int32 y0, int32 x1, int32 y1, int32 layer, uint32 passMask) const;
    bool AreConnected(const CFixedVector2& a, const CFixedVector2& b, int32 layer, uint32 passMask) const;
    // The nearest reference point to the world point, by squared distance in
    // whole tiles, among the lists whose rectangles contain it; (-1, -1) when
    // none does. False when the planner keeps no reference point lists.
    // TODO: least form (searched GetNearestReferencePoint, "reference point
    // lists": only the query is given): nothing defines how the planner's reference point
    // lists are built, so it keeps none; the answer is always unknown (false)
    // and out is left alone.
    bool GetNearestReferencePoint(const CFixedVector2& point, CFixedVector2& out) const
    {
        (void)point;
        (void)out;
        return false;
    }
    void ClampToGrid(int64& x, int64& y) const;

    // Cells are 1/cellsPerTile of a unit; world to cell floors, cell to world gives the lower corner.
    int32 WorldToCell(int32 v) const { return static_cast<int32>((static_cast<int64>(v) * m_CellsPerTile) >> 12); }
    int64 WorldToCell64(int64 v) const { return FixedWrapMul(v, m_CellsPerTile) >> 12; }
    POINT WorldToCell(const CFixedVector2& p) const
    {
        return POINT {WorldToCell(static_cast<int32>(p.m_x)), WorldToCell(static_cast<int32>(p.m_z))};
    }
    POINT WorldToCell64(const CFixedVector2& p) const
    {
        return POINT {static_cast<LONG>(WorldToCell64(p.m_x)), static_cast<LONG>(WorldToCell64(p.m_z))};
    }
    int32 CellToWorld(int32 cell) const { return static_cast<int32>(static_cast<int64>(cell) * 4096 / m_CellsPerTile); }
    int64 CellToWorld64(int64 cell) const { return FixedWrapMul(cell, 4096) / m_CellsPerTile; }
    int32 GetCellCountX() const { return m_GridWidth; }
    int32 GetCellCountY() const { return m_GridHeight; }
    int32 GetCellsPerTile() const { return m_CellsPerTile; }

    // ---- route planning
    bool FindPath(CPathRequest& request, uint32 passMask);
    void SmoothPath(int32 layer, const std::vector<POINT>& route, std::vector<CFixedVector2>& out, bool wide);
    void SmoothPathRange(CTopologyContainer* topology, const std::vector<POINT>& route, int32 from, int32 to,
                         std::vector<CFixedVector2>& out);
    void SmoothPathRange2D(CTopologyContainer* topology, const std::vector<POINT>& route, int32 from, int32 to,
                           std::vector<POINT>& out);
    void SmoothPathPreferred(int32 preferredLayer, int32 layer, const std::vector<POINT>& route,
                             std::vector<CFixedVector2>& out);
    bool PlanDirectRoute(const CFixedVector2& start, const CFixedVector2& target, int64 tolerance);
    void SmoothCorners(std::vector<POINT>& route, int32 layer, int64 cosLimit, int64 shortLeg) const;
    // The results of the last FindPath and PlanDirectRoute, in world units.
    const std::vector<POINT>& GetGridPath() const { return m_GridPath; }
    const std::vector<POINT>& GetDirectRoute() const { return m_DirectRoute; }

    // ---- street graphs, one per island number; an island number outside
    // 0 .. GetStreetGraphCount() - 1 answers false, 0 or (0, 0) and changes nothing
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

    // ---- units: ids 1, 2, 3 ... never reused
    CPathplannerUnit* CreateUnit(int32 ignored = 0);
    CPathplannerUnit* GetUnit(int32 id) const;
    void ReleaseUnit(CPathplannerUnit* unit);
    int32 GetUnitCount() const { return static_cast<int32>(m_pUnits->m_Units.size()); }
    int32 GetLastUnitID() const { return m_pUnits->m_Counter; }
    // The array PlanAndMove routes into and the default path buffer, shared by all units.
    std::vector<CFixedVector2>& GetSharedRoute() { return m_SharedRoute; }
    std::vector<CFixedVector3>* GetDefaultPathBuffer() { return &m_DefaultPathBuffer; }

    // ---- diagnostics
    // Layer dumps go only into this folder, given by the engine's owner; none at start.
    void SetDumpFolder(const std::string& folder) { m_DumpFolder = folder; }
    const std::string& GetDumpFolder() const { return m_DumpFolder; }
    // Writes the layer's cells into the dump folder under a plain file name
    // (no separators, no "..", no drive); false for anything else.
    bool SaveLayer(const std::string& fileName, int32 layer) const;
    int32 GetMemoryUsage() const;

    // ---- parts
    CPathplannerObject* GetLayer(int32 layer) const
    {
        return layer >= 0 && layer < kLayerCount ? m_Layers[layer].get() : nullptr;
    }
    CTopologyContainer* GetLayerTopology(int32 layer) const
    {
        CPathplannerObject* object = GetLayer(layer);
        return object != nullptr ? object->GetTopology() : nullptr;
    }
    CAreaGraph& GetAreaGraph() { return *m_pAreaGraph; }
    IAStarInterface* GetAStar() const { return m_pAStar.get(); }
    CPolygonRoutePlanner& GetRoutePlanner() { return m_RoutePlanner; }
    const CPolygonRoutePlanner& GetRoutePlanner() const { return m_RoutePlanner; }
    CWayStepFactory& GetWayStepFactory() { return m_WayStepFactory; }
    const uint32* GetRegionMap() const { return m_pRegionMap.get(); }
    int32 GetRegionMapStride() const { return m_RegionMapStride; }

private:
    struct SCellChange
    {
        uint32 m_Mask;
        int32 m_X;
        int32 m_Y;
        uint32 m_Value;
    };
    struct SActiveLayer
    {
        uint32 m_Bit;
        int32 m_Layer;
    };
    struct SLayerGroup
    {
        int32 m_Group;
        int32 m_Size;
        int32 m_Next;
    };
    struct SUnitRegistry
    {
        std::map<int32, std::unique_ptr<CPathplannerUnit>> m_Units;
        int32 m_Counter = 0;
        CPathplannerEngine* m_pEngine = nullptr;
    };
    // A node of the smoothing work list (a doubly linked list over a reused array).
    struct SSmoothNode
    {
        CFixedVector2 m_Point;
        int64 m_Score;
        int32 m_Prev;
        int32 m_Next;
    };

    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < m_GridWidth && y < m_GridHeight; }
    void Refresh();
    // One cell nearer the exact point, along its larger offset from the cell's centre.
    POINT NudgeToward(POINT cell, const CFixedVector2& exact) const;
    // The smoothing of points [from, to) of a route; emit receives the results in order.
    template <typename TEmit>
    void SmoothRange(const CTopologyContainer& topology, const std::vector<POINT>& route, int32 from, int32 to,
                     bool wide, TEmit emit);
    int64 ScoreOf(int32 node) const;

    // Reserved members: stored and counted, read by no operation.
    [[maybe_unused]] int32 m_Reserved = 0;
    [[maybe_unused]] uint8 m_ScratchBlock[0x6C00];
    int32 m_GridWidth = 0;
    int32 m_GridHeight = 0;
    bool m_bInitialised = false;
    std::vector<POINT> m_GridPath;
    std::vector<POINT> m_DirectRoute;
    std::unique_ptr<CPathplannerObject> m_Layers[kLayerCount];
    std::unique_ptr<IAStarInterface> m_pAStar;
    std::unique_ptr<SUnitRegistry> m_pUnits;
    std::vector<SActiveLayer> m_ActiveLayers;
    [[maybe_unused]] SLayerGroup m_LayerGroups[kLayerCount];
    [[maybe_unused]] int32 m_LayerTableWords[2] = {62, 42};
    [[maybe_unused]] CPathplannerObject::SRect m_DirtyRects[kLayerCount];
    std::unique_ptr<CGridTopology> m_pOverride;
    std::unique_ptr<CTopologyContainer> m_pOverride2;
    bool m_bSetupMode = true;
    bool m_bDirty = false;
    bool m_bChanged = false;
    int32 m_CellsPerTile = 2;
    // The substitute grid is never switched on.
    [[maybe_unused]] bool m_bUseOverride = false;
    std::vector<SCellChange> m_PendingChanges;
    [[maybe_unused]] int64 m_SpeedValue = 8 * 4096;
    std::vector<std::unique_ptr<CStreetGraph>> m_StreetGraphs;
    CStreetRouteSearch m_StreetSearch;
    std::unique_ptr<uint32[]> m_pRegionMap;
    int32 m_RegionMapStride = 0;
    CPolygonRoutePlanner m_RoutePlanner;
    CTopologyContainer* m_pBlockerTopology = nullptr;
    std::unique_ptr<CAreaGraph> m_pAreaGraph;
    CWayStepFactory m_WayStepFactory;

    // Scratch kept between calls (none of these operations is reentrant).
    std::vector<int32> m_StreetStarts;
    std::vector<int32> m_StreetGoals;
    std::map<uint32, uint32> m_Reachable;
    std::set<uint32> m_AreaSet;
    std::vector<SSmoothNode> m_SmoothList;
    std::vector<POINT> m_SmoothOut;
    std::vector<CFixedVector2> m_SharedRoute;
    std::vector<CFixedVector3> m_DefaultPathBuffer;
    std::string m_DumpFolder;

    static CPathplannerEngine* s_pCurrent;
};
