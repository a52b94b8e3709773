#pragma once
// The street planner: the geometric query service of the street network
// (nearest node, node at a point, nodes and segments under a shape, street
// placement tests, building connection points, street paths) and the home
// of the interactive street tool's state.
//
// Why it is built this way:
// - Queries scan only the cells of the builder's index under their box:
//   rows (z) outer from low to high, columns inside, ids in list order, so
//   ties always go to the first found and every participant finds the same.
// - Distances compare strictly: a node exactly at the radius is not found.
// - The scratch lists are members (one planner per world).

#include "Components2/GOP/GridFrame.h"
#include "Components2/GOP/StreetBuilder.h"
#include "al/ALStreets.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "pathplanner/StreetLayoutGrid.h"
#include "platform/PlatformTypes.h"

#include <memory>
#include <set>
#include <vector>

class CBaseObject;
class CStreetTopology;

class CStreetPlanner
{
public:
    // maxDist -1 (both words) means one step.
    static constexpr int64 kDefaultDistance = -1;
    // A point within this of a node stands on it.
    static constexpr int64 kNodeSnap = 32;
    // The street objects' GUID range.
    static constexpr int32 kStreetObjectFirstGUID = 510;
    static constexpr int32 kStreetObjectLastGUID = 520;

    explicit CStreetPlanner(CStreetBuilder* builder);
    ~CStreetPlanner();
    CStreetPlanner(const CStreetPlanner&) = delete;
    CStreetPlanner& operator=(const CStreetPlanner&) = delete;

    // Node queries.
    int32 FindNearestNode(const CFixedVector2& position, int64 maxDist, int64& dist);
    int32 SnapToNearestNode(CFixedVector2& position, int64 maxDist, int64& dist);
    // The first node exactly at the position; cell indices clamped into the index.
    int32 FindNodeAt(const CFixedVector2& position) const;
    void CollectStreetNodesInRect(CAreaShape& shape, std::vector<int32>& ids);
    // Segments within 3 tiles of the shape's box whose shrunken area meets it.
    bool CollectSegmentsTouchingShape(CAreaShape& shape, std::vector<int32>& ids);
    bool IsShapeOnStreet(CAreaShape& shape);
    void SnapPointsToNodes(std::vector<CStreetPoint>& points);
    bool SnapPoint(CStreetPoint& point, int64 maxDist, bool anchorFrame, int64& dist);
    int32 CountPointsToBuild(const std::vector<CStreetPoint>& points, int32 kindIndex) const;
    int32 CountPlannedPointsToBuild() const { return CountPointsToBuild(m_Points, m_StreetGUID - 10); }
    // HID of the first street object (GUID 510 to 520) at the position; 0 when none.
    int32 FindStreetObjectAt(const CFixedVector2& position);

    // Placement tests.
    CAreaShape MakeSegmentBox(const CFixedVector2& a, const CFixedVector2& b) const;
    bool CanPlaceStreetBetween(const CFixedVector2& a, const CFixedVector2& b);
    bool CanPlaceStreetAt(const CFixedVector2& position, int32 player);
    bool CanPlaceStreetTile(const CFixedVector2& position, int32 guid, int32 player);

    // Connection search: HID of the building whose connection point is
    // nearest (written to position); 0 when none. A street GUID of -1 tests
    // with the tool's street; the simulation's callers name theirs, since the
    // tool's is local state.
    int32 FindNearestConnectionPoint(CFixedVector2& position, int64 maxDist, int64& dist, int32 player,
                                     int32 guid = -1);
    // -1 without blocking or variation (or a turned snap partner), 0 when no
    // point qualifies, else the object's HID.
    int32 FindBuildingConnectionPoint(CBaseObject* object, CFixedVector2& position, int64& dist, int32 player,
                                      const CFixedVector2& target, int32 guid = -1);

    // A street from one point to another through the grid path search.
    bool FindStreetPath(const CFixedVector2& from, const CFixedVector2& to, int32 player, int32 guid, bool preferFlag,
                        std::vector<CStreetPoint>& points);
    bool SetPointsFromPositions(const std::vector<CFixedVector2>& positions, std::vector<CStreetPoint>& points,
                                int32 guid, int32 player);
    // The nodes between the corners that may be removed for the area's
    // owner; those blocked by other players are also listed in blockedIDs.
    void CollectRemovableNodes(const CFixedVector2& cornerA, const CFixedVector2& cornerB, std::vector<int32>& ids,
                               int32 areaID, std::vector<int32>& blockedIDs);

    std::set<int32>& GetProtectedNodes() { return m_ProtectedNodes; }
    bool IsProtected(int32 id) const { return m_ProtectedNodes.count(id) != 0; }
    CStreetTopology* GetTopology() const { return m_pTopology.get(); }
    int32 GetMemoryUsage() const;

    // The interactive tool, driven by the street placement window: every
    // mouse move calls HandleInput, every click HandleEvent. It runs on the
    // GUI side; only the commit reaches the game, as the object manager's
    // BuildTempStreet.
    static constexpr int32 kStateIdle = 13;
    static constexpr int32 kMarkerGUID = 98;
    // Marker kinds: start and end of the street, nodes a demolition removes.
    static constexpr int32 kMarkerEnds = 0;
    static constexpr int32 kMarkerDemolition = 3;
    // Kind of the markers' colour parameter block.
    static constexpr int32 kMarkerColourBlock = 0;
    // The street blinks while unaffordable: shown for 600 of every 900 ms.
    static constexpr DWORD kBlinkPeriod = 300;

    void SetPlayerAndStreet(int32 player, int32 guid);
    void SetPreferX(bool preferX) { m_PreferX = preferX ? 1 : 0; }
    // Modes 3 and 4 preview the start (search and straight mode), 5 and 6 the
    // street to the cursor. True when any planned point is valid, or with
    // fewer than two points (in modes 3 and 4: when the start passed).
    bool HandleInput(const CFixedVector2& position, int32 mode);
    // 7 and 8 start a street (search, straight), 9 and 10 build it, 11 and 12
    // build it and start the next one at its end.
    void HandleEvent(const CFixedVector2& position, int32 event);
    void Reset(bool keepPoints);
    // The cells from the frame's origin to the target's cell.
    void PlanTo(const CFixedVector2& target);
    // Appends the point, picking up the existing nodes a long straight piece
    // crosses on the way.
    void AddPointsAlongLine(const CStreetPoint& point);
    // Appends the point, pushed out to one step from the last when closer.
    void AppendPoint(CStreetPoint point);
    void ValidatePoints();
    void CompactPoints();
    void CheckCosts();
    void UpdateTempStreet(bool force);
    void UpdatePreview(bool force);

    // The marker pool: one list of render objects per kind, reused every refresh.
    void ResetMarkerCounters();
    void PlaceMarker(const CFixedVector2& position, int64 direction, const float colour[4], int32 kind);
    void ReleaseUnusedMarkers();

    int64 m_Step = 4096;
    int64 m_HalfStep = 2048;
    std::vector<CStreetPoint> m_Points;
    std::vector<CStreetPoint> m_RestPoints;
    int32 m_State = 13;
    int32 m_FixedCount = -1;
    int32 m_PlayerID = 0;
    int32 m_StreetGUID = 10;
    uint8 m_CostsOK = 0;
    uint8 m_Shown = 0;
    int32 m_TopologyParameter = 0;
    CGridFrame m_Frame;
    std::vector<int32> m_Markers[4];
    int32 m_MarkerCount[4] = {0, 0, 0, 0};
    uint8 m_PreferX = 0;

private:
    struct SCellRange
    {
        int32 m_X0, m_Z0, m_X1, m_Z1;
    };
    SCellRange CellRange(int64 minX, int64 minZ, int64 maxX, int64 maxZ) const;
    bool PlaceShape(const CAreaShape& shape, int32 player, int32 guid);
    // The object's mode-2 connection points turned and moved to it.
    void CollectConnectionPoints(CBaseObject& object, std::vector<CFixedVector2>& out);
    // True when the object's snap partner stands turned against it.
    bool IsTurnedAgainstPartner(CBaseObject& object, bool modulo90);
    // Cells of a found route into points (after the first).
    void AppendPathPoints(const CGridFrame& frame, const std::vector<POINT>& cells, std::vector<CStreetPoint>& points);
    // One cell of PlanTo's walk; connected turns false once the walk met a
    // street off the frame's grid, and the cells after it only show.
    void PlanCell(const POINT& cell, bool& connected);
    // The placeable tile among the neighbours of a tile centre.
    bool TakePlaceableNeighbour(CFixedVector2& centre, bool nearestToLast);
    void CutBackToFixedPoints();
    void CollectGroundCover(const RECT& rect, std::vector<CBaseObject*>& out);
    void AddStreetHighlights(const CStreetPoint& point, float colour[4]);

    CStreetBuilder* m_pBuilder;
    CStreetLayoutGrid m_PathWork;
    std::unique_ptr<CStreetTopology> m_pTopology;
    std::set<int32> m_ProtectedNodes;
    // Scratch lists reused by the queries.
    std::vector<int32> m_ScratchIDs;
    std::vector<CBaseObject*> m_ScratchObjects;
    std::vector<CFixedVector2> m_ScratchPoints;
    std::vector<POINT> m_ScratchCells;
    // The tool's scratch lists, kept between refreshes: the point copy, the
    // highlight lines, the objects under and around the planned street.
    std::vector<CStreetPoint> m_PointCopy;
    std::vector<CStreetPoint> m_AlongLine;
    std::vector<SALHighlightLine> m_Lines;
    std::vector<CBaseObject*> m_UnderStreet;
    std::vector<CBaseObject*> m_AroundStreet;
    std::vector<int32> m_RemovableNodes;
    std::vector<int32> m_BlockedNodes;
};

// The positions as the waypoints of new street tiles, in order, matched
// against the existing street nodes. With a street kind (GUID) and a player
// above 0 every position must take a street tile, else the result is false.
bool MakeStreetPathFromPoints(const std::vector<CFixedVector2>& positions, std::vector<CStreetPoint>& path,
                              int32 streetKind, int32 player);
