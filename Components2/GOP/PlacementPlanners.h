#pragma once
// The placement input's view of the planning it drives: the grid clipper's
// placement preview, the wall network's planning and the interactive street
// tool. These classes keep nothing of their own; every call goes to the
// object manager's one planner of its kind.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CGOPManager;
class CStreetPlanner;
class CWallNetwork;

// One object of a placement list.
struct SPlannedObject {
    int32 m_GUID = -1;
    int32 m_Variation = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
};

class CWallPlanner
{
public:
    explicit CWallPlanner(CGOPManager* manager);

    // The wall of a kind for a player; the plan so far is dropped.
    void Begin(int32 kind, int32 player);
    // Moves the wall's end (hover codes 3 to 6): true when the planned wall may be built.
    bool Hover(const CFixedVector3& position, int32 code);
    // Takes a click (codes 7 to 12).
    void Click(const CFixedVector3& position, int32 code);
    // Drops the wall being drawn.
    void Cancel();
    // Leaves wall drawing: no plan, no preview.
    void Reset();
    // Straight walls prefer the x axis while aligned.
    void SetAligned(bool aligned);
    // The wall segment's HID on the tile, 0 none.
    int32 QueryTile(int32 x, int32 y) const;
    bool IsDrawing() const;
    // The island of the first planned segment, 0 none.
    int32 GetIslandID() const;
    // The segments still to build.
    int32 CountPending() const;
    // The planned segments as wall objects of the planned kind at their tile centres.
    std::vector<SPlannedObject> GetPlannedObjects() const;
    // Wall objects of the GUID at the tiles' centres, on the ground.
    std::vector<SPlannedObject> GetSegmentObjects(const std::vector<POINT>& tiles, int32 guid) const;
    // 39499 + kind, 39500 for kinds out of range.
    static int32 GetWallGUID(int32 kind);
    // A wall GUID's kind (39500 to 39502 give 1 to 3), else 0.
    static int32 GetWallKindOfGUID(int32 guid);
    // The wall kind a building joins: 2 for the GUIDs the object manager
    // places as special (outside the reserved range), else 1.
    static int32 GetWallKind(int32 buildingGUID);
    // The segment HIDs standing on the tiles, in tile order, none twice.
    std::vector<int32> GetSegmentsOnTiles(const std::vector<POINT>& tiles) const;

private:
    CWallNetwork* Network() const;
    CGOPManager* m_Manager;
};

class CPlacementPlanner
{
public:
    explicit CPlacementPlanner(CGOPManager* manager);

    // The ghost's check of one object (the clipper's placement preview):
    // true when allowed, with the position moved where the object would
    // stand; otherwise reason holds the object manager's reason code.
    // normal: the territory rules of a normal placement apply; turnable: a
    // refused direction may be turned by 90 degrees.
    bool CheckPlacement(int32 islandId, int32 player, int32 guid, CFixedVector3& position, int64& direction,
                        int32 variation, bool normal, bool turnable, const POINT& anchorTile, int32& reason) const;
    // A row of objects dragged out: the preview's placement list starts anew.
    void BeginDragPlacement();
    // The row from the press position to the position (the clipper's area
    // placement): true when it may be placed; fills placement list 0.
    bool CheckDragPlacement(int32 islandId, int32 player, int32 guid, int32 variation, const CFixedVector3& press,
                            const CFixedVector3& position) const;
    // The wall segments a building at the position changes: the walled
    // tiles it must stand free of (removed) and the wall-less tiles it
    // needs a wall on (added); anchor is where a harbour path starts.
    void CollectWallChanges(int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                            const POINT& anchorTile, std::vector<POINT>& removed, std::vector<POINT>& added) const;
    // List 0: buildings (the clipper's preview), list 1: walls (the wall planning).
    std::vector<SPlannedObject> GetPlacementList(int32 list) const;
    // The pending street and wall segments of a street or wall GUID.
    int32 CountPendingSegments(int32 guid) const;
    // The strict check of a request for one object: 0 allowed, else the
    // object manager's reason code.
    int32 CheckObject(int32 player, int32 guid, const CFixedVector3& position, int64 direction) const;

    // The remove tool's selection, which the clipper's area drag keeps.
    // What lies at the position for the player: a building (the list), the
    // player's own wall (street mode) or street (area mode), else the trees
    // and bushes of the tile.
    void SelectRemovalAt(const CFixedVector3& position, int32 player);
    // The pressed selection grows into the rectangle up to the position.
    void ExtendRemovalArea(const CFixedVector3& position);
    // Streets under the rectangle go as a whole area.
    bool IsAreaMode() const;
    // Wall segments under the rectangle.
    bool IsStreetMode() const;
    // The rectangle's corners (lower, upper).
    void GetRemovalCorners(CFixedVector3& first, CFixedVector3& second) const;
    // The HIDs marked for removal, in marking order.
    std::vector<int32> GetRemovalList() const;
    // The wall segments on the tiles of the rectangle, as HIDs.
    std::vector<int32> CollectStreetSegments(const CFixedVector3& first, const CFixedVector3& second) const;
    // Drops the removal selection and its marks.
    void Clear();

    CStreetPlanner* GetStreetPlanner() const;
    CWallPlanner GetWallPlanner() const { return CWallPlanner(m_Manager); }

private:
    CGOPManager* m_Manager;
};
