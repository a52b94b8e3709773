#pragma once
// Ship routes across open water. The blocked cells of a passability topology
// (the islands) are traced into outline polygons, a safety frame is grown
// around them, and the corners of the simplified frame outlines become the
// nodes of a visibility graph; a route request searches that graph, and where
// its start or target lies inside a frame a short grid search leads out of it
// first. Run on one island's grids the same planner gives that island's frame
// shapes (the random-map side's "island frame builder").
//
// Everything is exact integer geometry, identical on every participant. The
// world-corner diamond needs nothing of the planner but the world size of its
// last grids.

#include "engine/base/AreaShape.h"
#include "pathplanner/FastQuadTopology.h"
#include "pathplanner/GraphPathfinder.h"
#include "pathplanner/PreProcessor.h"
#include "pathplanner/VisibilityGraph.h"
#include "platform/PlatformTypes.h"

#include <memory>
#include <vector>

class CPathplannerEngine;
class CTopologyContainer;
struct SBalancingShipValues;

class CPolygonRoutePlanner
{
public:
    // Cell flags of the two grids.
    enum : int16
    {
        CELL_BLOCKED = 1,
        CELL_LAND_TRACED = 2,
        CELL_GROWN = 4,
        CELL_FRAME_TRACED = 8,
    };

    struct SCell
    {
        int16 m_Flags = 0;
        int16 m_Layer = 0;
    };

    struct STrace
    {
        POINT m_Start {0, 0};
        std::vector<int8> m_Directions;
        bool m_bHole = false;
    };

    // Frame sizes from the "ShipValues" of the current balancing (its class
    // defaults while no asset is loaded).
    CPolygonRoutePlanner();
    ~CPolygonRoutePlanner();
    CPolygonRoutePlanner(const CPolygonRoutePlanner&) = delete;
    CPolygonRoutePlanner& operator=(const CPolygonRoutePlanner&) = delete;

    void SetEngine(CPathplannerEngine* engine) { m_pEngine = engine; }
    void SetPreProcessor(IPreProcessor* preProcessor);
    void SetPathfinder(IPathfinder* pathfinder);
    void SetShipValues(const SBalancingShipValues& values);
    void GrowMargins(int32 n);

    // Fills both grids from the topology (land) and the second topology (cost 1 marks frame cells).
    void BuildGrids(const CTopologyContainer& topology, const CTopologyContainer* second, bool checkWorldCorners);
    // Traces, grows, simplifies and nests the outlines; frees the grids.
    void BuildOutlines(bool checkWorldCorners);
    // The graph from the frame (or land) outlines and the edge map. Refused
    // (empty graph, logged) when the outlines have more corners than a graph holds.
    void BuildGraph(bool useFrameOutlines, bool reduceEdges);
    // Fills m_Route; start and target are moved in place. An empty route is no route.
    void FindRoute(bool useOutlines, POINT& start, POINT& target, int64 reach);
    // Restores exactly the graph BuildGraph made.
    void RemoveTemporaryNodes();
    void ExportFrameShapes(std::vector<CAreaShape>& shapes) const;

    // Index of the first outline whose bounds and polygon contain the point; onEdge counts as inside when non-zero.
    static int32 FindContainingOutline(const std::vector<COutlinePolygon>& outlines, const POINT& point, int32 onEdge);
    // The nearest corner by a 32-bit measure with defined wrap-around; (-1, -1) when none.
    static void FindNearestOutlineVertex(const std::vector<COutlinePolygon>& outlines, const POINT& point, POINT& out);

    // The playable diamond of the world of the last grids.
    void GetWorldCorners(std::vector<CFixedVector2>& corners) const;
    bool IsInWorldCorners(const CFixedVector3& position) const;
    void ClosestPointInWorldCorners(CFixedVector3& out, const CFixedVector3& position) const;
    void ClampToWorldCorners(CFixedVector3& out, const CFixedVector3& position) const;

    int32 GetMemoryUsage() const;

    const std::vector<COutlinePolygon>& GetLandOutlines() const { return m_LandOutlines; }
    const std::vector<COutlinePolygon>& GetFrameOutlines() const { return m_FrameOutlines; }
    std::vector<COutlinePolygon>& GetLandOutlines() { return m_LandOutlines; }
    std::vector<COutlinePolygon>& GetFrameOutlines() { return m_FrameOutlines; }
    // Whether the last BuildGraph refused its outlines; route requests then find nothing.
    bool IsGraphRefused() const { return m_bGraphRefused; }
    const std::vector<int32>& GetLandToFrame() const { return m_LandToFrame; }
    const std::vector<std::vector<int32>>& GetFrameToLand() const { return m_FrameToLand; }
    CVisibilityGraph& GetGraph() { return m_Graph; }
    const std::vector<POINT>& GetRoute() const { return m_Route; }
    const CFastQuadTopology& GetEdgeMap() const { return *m_pEdgeMap; }
    int32 GetMargin() const { return m_Margin; }
    int32 GetFrameDistance() const { return m_FrameDistance; }
    int32 GetBlockerDistance() const { return m_BlockerDistance; }
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    // The grids between BuildGrids and the end of BuildOutlines (tests look at the growth).
    const std::vector<SCell>* GetLandGrid() const { return m_pLandGrid.get(); }
    const std::vector<SCell>* GetFrameGrid() const { return m_pFrameGrid.get(); }
    void GrowGrid(std::vector<SCell>& grid, int32 layers, bool checkWorldCorners);
    void FillNotches(std::vector<SCell>& grid);
    void TraceGrid(std::vector<SCell>& grid, int16 mark);
    void TracesToPolygons(std::vector<COutlinePolygon>& outlines) const;
    static void SimplifyOutlines(std::vector<COutlinePolygon>& outlines, int64 sideWeight, int64 tolerance,
                                 int64 longestEdge);

private:
    bool InWorld(int32 tileX, int32 tileY) const;
    int32 WorldWidth() const { return m_Width - 2 * m_Margin; }
    int32 WorldHeight() const { return m_Height - 2 * m_Margin; }
    void DrawEdgeLine(const POINT& from, const POINT& to, uint32 value);
    void MoveOntoOutline(POINT& point, const COutlinePolygon& outline) const;
    bool Escape(POINT& point, const POINT& aim, int64 reach, std::vector<POINT>& cells);
    bool Locate(const POINT& point, int32& a, int32& b) const;
    bool IsDirectSegmentFree(int32 s, int32 t, int32 startA, int32 startB, int32 targetA, int32 targetB, int32 fs,
                             int32 ft, bool useOutlines) const;
    void FinishRoute(const std::vector<POINT>& startCells, const std::vector<POINT>& targetCells, const POINT& start0,
                     const POINT& target0, int64 reach);
    void Mark(int32 node);
    void Unmark(int32 node);

    int32 m_Width = 0;
    int32 m_Height = 0;
    std::unique_ptr<std::vector<SCell>> m_pFrameGrid;
    std::unique_ptr<std::vector<SCell>> m_pLandGrid;
    std::vector<COutlinePolygon> m_LandOutlines;
    std::vector<COutlinePolygon> m_FrameOutlines;
    std::unique_ptr<IPathfinder> m_pPathfinder;
    std::unique_ptr<IPreProcessor> m_pPreProcessor;
    CVisibilityGraph m_Graph;
    std::vector<STrace> m_Traces;
    std::vector<int32> m_LandToFrame;
    std::vector<std::vector<int32>> m_FrameToLand;
    std::vector<POINT> m_Route;
    int32 m_StartNode = -1;
    int32 m_TargetNode = -1;
    std::unique_ptr<CFastQuadTopology> m_pEdgeMap;
    CPathplannerEngine* m_pEngine = nullptr;
    int32 m_InnerFrame = 0;
    int32 m_FrameDistance = 0;
    int32 m_BlockerDistance = 0;
    int32 m_Margin = 0;
    int32 m_Layers = 0;
    bool m_bGraphRefused = false;
    struct SNeighbour
    {
        int32 m_Offset;
        int8 m_X;
        int8 m_Y;
    };
    SNeighbour m_Neighbours[8] {};
};
