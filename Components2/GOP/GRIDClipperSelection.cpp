// The clipper's selection and marking: the rectangle selection from the
// screen, the red marking of objects and wall tiles, and the area drag.
// These run on the GUI side: they change only the clipper's lists and the
// objects' tint, never simulation state.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/AreaShape.h"

#include <algorithm>

namespace {

const float kMarkColour[4] = {1.0f, 0.0f, 0.0f, 0.8f};
constexpr int32 kDragGroup = 9;
constexpr int64 kHalfTile = 2048;
constexpr int64 kDefaultSelectionRadius = 3;

// A tile is 4096 units wide. The shift rounds down below zero as well: 8191 lies on tile 1 and -1
// on tile -1, where a division would give 0.
int32 TileOf(int64 coordinate) { return static_cast<int32>(coordinate >> 12); }

CGOPManager* Manager() { return CGOPManager::GetInstance(); }

CWallNetwork* Walls()
{
    CGOPManager* manager = Manager();
    return manager ? manager->GetWallNetwork() : nullptr;
}

CPropertyBlocking* BlockingOf(CBaseObject* object)
{
    return object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
}

// Objects that are gone are skipped.
template <class HIDs>
void RestoreColours(const HIDs& hids)
{
    if (CGOPManager* manager = Manager())
        for (int32 hid : hids)
            if (CBaseObject* object = manager->FindObject(hid))
                object->UpdateMeshColour();
}

bool Excluded(const CBaseObject* object) { return CGOPManager::IsGUIDRange510To520(object->m_GUID); }

// The object's footprint projected to the screen (x 4096) meets the screen shape.
bool FootprintHitsScreen(const CALImplementation& layer, CBaseObject* object, CAreaShape& screen)
{
    CPropertyBlocking* blocking = BlockingOf(object);
    CAreaShape footprint;
    if (blocking && !blocking->GetShape().IsEmpty()) {
        footprint = blocking->GetShape();
    } else {
        CPropertyDataContainer* asset = object->GetPropertyData();
        const CPropertyDataSelection* selection = asset ? asset->GetSelection() : nullptr;
        // Without a usable blocking shape a square around the object stands in for it. The radius
        // counts tiles: 3 becomes 12288 units each way, a square six tiles wide.
        const int64 r = (selection ? selection->GetSelectionRadius() : kDefaultSelectionRadius) << 12;
        const int64 x = object->m_Position.m_x;
        const int64 z = object->m_Position.m_z;
        footprint.SetPoints({{x - r, z - r}, {x - r, z + r}, {x + r, z + r}, {x + r, z - r}});
    }
    std::vector<CFixedVector2> projected;
    for (const CFixedVector2& point : footprint.GetPoints()) {
        float world[3];
        CFixedVector3(point.m_x, object->m_Position.m_y, point.m_z).ToFloat(world);
        float screenPoint[2];
        // A single corner that WorldToScreen cannot project rejects the whole object, even if the
        // other corners lie inside the rectangle.
        if (!layer.WorldToScreen(world, screenPoint))
            return false;
        // Pixels times 4096 match the scale of the screen shape, whose corners SelectInScreenRect
        // shifts left by 12. Pixel 100.5 becomes 411648.
        projected.emplace_back(static_cast<int64>(screenPoint[0] * 4096.0f), static_cast<int64>(screenPoint[1] * 4096.0f));
    }
    CAreaShape shape(projected);
    return shape.Intersects(screen);
}

// For objects without a footprint: the render position itself must fall in the rectangle, edges
// included. The comparison is in plain pixels, not in the scale of FootprintHitsScreen.
bool PointHitsScreen(const CALImplementation& layer, const CBaseObject* object, const RECT& rect)
{
    const D3DXVECTOR3 position = object->GetRenderPosition();
    float screen[2];
    if (!layer.WorldToScreen(&position.x, screen))
        return false;
    return screen[0] >= static_cast<float>(rect.left) && screen[0] <= static_cast<float>(rect.right) &&
           screen[1] >= static_cast<float>(rect.top) && screen[1] <= static_cast<float>(rect.bottom);
}

} // namespace

// Adds to the selection without clearing it, so a caller who wants just this rectangle clears
// first. The visible tile rectangles supply the candidates, and each candidate then has to meet
// the screen rectangle itself.
void CGRIDClipper::SelectInScreenRect(const RECT& screenRect)
{
    CGOPManager* manager = Manager();
    if (!manager || !m_RenderLayer)
        return;
    std::vector<RECT> visible;
    m_RenderLayer->GetVisibleRects(visible);
    const int64 l = static_cast<int64>(screenRect.left) << 12;
    const int64 t = static_cast<int64>(screenRect.top) << 12;
    const int64 r = static_cast<int64>(screenRect.right) << 12;
    const int64 b = static_cast<int64>(screenRect.bottom) << 12;
    CAreaShape screen(std::vector<CFixedVector2> {{l, t}, {l, b}, {r, b}, {r, t}});
    const bool editing = manager->IsEditMode();
    const int32 current = manager->GetCurrentPlayerID();
    for (const RECT& tiles : visible) {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_RECT;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_SearchRect = tiles;
        m_SelectionScratch.clear();
        manager->QueryObjects(filter, m_SelectionScratch);
        for (CBaseObject* object : m_SelectionScratch) {
            // If two visible rectangles bring up the same object, the IsSelected test skips one
            // that is already in before it is projected again.
            if (!object->IsSelectable() || IsSelected(object->m_ID) ||
                !manager->IsTileDiscovered(TileOf(object->m_Position.m_x), TileOf(object->m_Position.m_z)))
                continue;
            CPropertyDataContainer* asset = object->GetPropertyData();
            // Ships are tested by area even without a blocking property; FootprintHitsScreen then
            // uses the square from the selection radius.
            const bool footprint = BlockingOf(object) || (asset && asset->GetShip());
            const bool hit = footprint ? FootprintHitsScreen(*m_RenderLayer, object, screen)
                                       : PointHitsScreen(*m_RenderLayer, object, screenRect);
            if (!hit)
                continue;
            const CPropertyDataSelection* selection = asset ? asset->GetSelection() : nullptr;
            // Edit mode takes whatever was hit, even objects with no selection data. Otherwise the
            // asset must allow rectangle selection, and an object of another player also needs the
            // foreign permission.
            if (editing || (selection && selection->GetAllowRectSelection() &&
                            (selection->GetAllowForeignSelection() || object->m_PlayerID == current)))
                AddToSelection(object->m_ID);
        }
    }
}

// Without a list the rectangle adds to the clipper's selection. With one, that selection serves as
// working space and ends up empty, so an earlier selection does not survive the call.
void CGOPManager::SelectInScreenRect(const RECT& screenRect, std::vector<CBaseObject*>* out)
{
    if (!out) {
        m_GRIDClipper->SelectInScreenRect(screenRect);
        return;
    }
    // Objects still selected would otherwise be returned as well, whether or not they lie in the
    // rectangle.
    m_GRIDClipper->ClearSelection();
    m_GRIDClipper->SelectInScreenRect(screenRect);
    for (int32 hid : m_GRIDClipper->GetSelection())
        if (CBaseObject* object = FindObject(hid))
            out->push_back(object);
    m_GRIDClipper->ClearSelection();
}

// An object enters the list once. One that is already in keeps its place and its tint, even if
// HighlightObject gave it another colour or atFront differs.
void CGRIDClipper::MarkObject(CBaseObject* object, bool atFront)
{
    if (!object || std::find(m_MarkedObjects.begin(), m_MarkedObjects.end(), object->m_ID) != m_MarkedObjects.end())
        return;
    m_MarkedObjects.insert(atFront ? m_MarkedObjects.begin() : m_MarkedObjects.end(), object->m_ID);
    object->SetColour(kMarkColour);
}

void CGRIDClipper::MarkObject(int32 hid, bool atFront)
{
    CGOPManager* manager = Manager();
    MarkObject(manager ? manager->FindObject(hid) : nullptr, atFront);
}

// Unlike MarkObject it sets the colour before the duplicate test, so a second call can change the
// tint. The handle goes into the same list, and so ClearMarkedObjects restores this object too.
void CGRIDClipper::HighlightObject(CBaseObject* object, const float colour[4])
{
    if (!object)
        return;
    object->SetColour(colour);
    if (std::find(m_MarkedObjects.begin(), m_MarkedObjects.end(), object->m_ID) == m_MarkedObjects.end())
        m_MarkedObjects.push_back(object->m_ID);
}

void CGRIDClipper::ClearMarkedObjects()
{
    RestoreColours(m_MarkedObjects);
    m_MarkedObjects.clear();
}

void CGRIDClipper::ClearInfluenceHighlights()
{
    RestoreColours(m_InfluenceHighlighted);
    m_InfluenceHighlighted.clear();
}

// The upper corner comes first in the arguments. Both end tiles are included, so x from 5000 to
// 9000 covers tiles 1 and 2. m_DragWallKind and m_PlayerID must be set before the call.
void CGRIDClipper::MarkTilesInRect(const CFixedVector3& upper, const CFixedVector3& lower)
{
    CWallNetwork* walls = Walls();
    if (!walls)
        return;
    std::vector<POINT> tiles;
    for (int32 x = TileOf(lower.m_x); x <= TileOf(upper.m_x); ++x)
        for (int32 z = TileOf(lower.m_z); z <= TileOf(upper.m_z); ++z)
            if (walls->GetTileInfo(x, z).m_Kind != 0)
                tiles.push_back(POINT {x, z});
    // Walls that stand already: a marking without costs.
    walls->SetPlannedTiles(tiles, m_DragWallKind, true, m_PlayerID, false);
}

void CGRIDClipper::ClearTileMarks()
{
    if (CWallNetwork* walls = Walls())
        walls->SetPlannedTiles({}, m_DragWallKind, true, m_PlayerID, false);
}

// Works out from the start position what the drag is about and leaves that in m_DragFilter,
// m_WallDragMode, m_DragObjectHID and m_DragOnStreetNode for UpdateAreaDrag. An own object comes
// first, then a wall, then trees and bushes or a street node.
void CGRIDClipper::BeginAreaDrag(int32 player, const CFixedVector3& position, bool keepTileMarks)
{
    m_DragRectMode = true;
    m_SingleCellMode = true;
    ClearMarkedObjects();
    ClearInfluenceHighlights();
    m_PlayerID = player;
    m_StartPosition = position;
    m_EndPosition = position;
    m_WallDragMode = false;
    m_DragObjectHID = 0;
    CGOPManager* manager = Manager();
    if (!manager)
        return;

    m_DragFilter = CMatchInfo();
    // The player's own objects at the point, except those of kDragGroup. The player number goes
    // into m_MatchIslandID, although the flag is MATCH_OWNER.
    m_DragFilter.m_MatchFlags = MATCH_OWNER | MATCH_POINT | MATCH_LACKS_GROUP;
    m_DragFilter.m_RegistryMask = MATCHREG_HANDLE;
    m_DragFilter.m_MatchGroupID = kDragGroup;
    m_DragFilter.m_MatchIslandID = player;
    m_DragFilter.m_SearchCenter = position;
    m_SelectionScratch.clear();
    manager->QueryObjects(m_DragFilter, m_SelectionScratch);

    bool keepMarks = keepTileMarks;
    if (m_SelectionScratch.empty()) {
        const int32 x = TileOf(position.m_x);
        const int32 z = TileOf(position.m_z);
        CWallNetwork* walls = Walls();
        const SWallTileInfo wall = walls ? walls->GetTileInfo(x, z) : SWallTileInfo();
        const bool ownGround = manager->GetTerritoryOwnerAt(position, 0) == player;
        CStreetBuilder* streets = manager->GetStreetBuilder();
        CStreetPlanner* planner = streets ? streets->GetPlanner() : nullptr;
        int64 distance = 0;
        const bool nearStreet =
            planner && planner->FindNearestNode(CFixedVector2(position.m_x, position.m_z), kHalfTile, distance) != -1;
        if (wall.m_Kind != 0 && ownGround) {
            m_WallDragMode = true;
            // The kind must be set before MarkTilesInRect reads it. During an update the marking
            // is left to UpdateAreaDrag, which covers the whole rectangle.
            m_DragWallKind = wall.m_Kind;
            if (!keepTileMarks)
                MarkTilesInRect(position, position);
            keepMarks = true;
        } else if (!nearStreet || !ownGround) {
            // Away from the own streets: the trees and bushes of the start tile.
            m_DragFilter.m_MatchFlags = MATCH_OWNER | MATCH_RECT | MATCH_TREE | MATCH_BUSH;
            m_DragFilter.m_RegistryMask = MATCHREG_NATURE | MATCHREG_GRASS;
            // One tile wide, as right and bottom lie one past the last tile. The loop tests each
            // object's tile again and so drops results that stand on another one.
            m_DragFilter.m_SearchRect = RECT {x, z, x + 1, z + 1};
            m_SelectionScratch.clear();
            manager->QueryObjects(m_DragFilter, m_SelectionScratch);
            for (CBaseObject* object : m_SelectionScratch)
                if (!Excluded(object) && TileOf(object->m_Position.m_x) == x && TileOf(object->m_Position.m_z) == z)
                    MarkObject(object, false);
        } else {
            // On an own street node no object is marked. UpdateAreaDrag returns early on this
            // flag, which stays set until ResetDragState.
            m_DragOnStreetNode = true;
            keepMarks = true;
        }
    } else {
        CBaseObject* first = m_SelectionScratch.front();
        m_DragFilter.m_MatchFlags |= MATCH_GUID;
        m_DragFilter.m_MatchGUID = first->m_GUID;
        m_DragObjectHID = first->m_ID;
        if (!Excluded(first))
            MarkObject(first, false);
    }
    if (!keepMarks)
        ClearTileMarks();
}

// Starts over from the stored start position on each call. That drops the earlier object marks, so
// objects leave the marking when the rectangle shrinks, and it rebuilds the filter.
void CGRIDClipper::UpdateAreaDrag(const CFixedVector3& position)
{
    BeginAreaDrag(m_PlayerID, m_StartPosition, true);
    // Has to follow BeginAreaDrag, which sets the end back to the start and m_SingleCellMode back
    // to true.
    m_EndPosition = position;
    m_SingleCellMode = false;
    if (m_DragOnStreetNode)
        return;
    CFixedVector3 lower;
    CFixedVector3 upper;
    GetDragRect(lower, upper);
    if (m_WallDragMode) {
        MarkTilesInRect(upper, lower);
        return;
    }
    CGOPManager* manager = Manager();
    if (!manager)
        return;
    // The rectangle grows to the full footprint of the start object, so a drag begun in the middle
    // of a large one reaches its edges as well.
    if (CPropertyBlocking* blocking = BlockingOf(manager->FindObject(m_DragObjectHID))) {
        CAreaShape& shape = blocking->GetShape();
        if (!shape.IsEmpty()) {
            lower.m_x = std::min(lower.m_x, shape.GetMinX());
            lower.m_z = std::min(lower.m_z, shape.GetMinZ());
            upper.m_x = std::max(upper.m_x, shape.GetMaxX());
            upper.m_z = std::max(upper.m_z, shape.GetMaxZ());
        }
    }
    // The added 1 makes the last tile count: x from 5000 to 9000 gives left 1 and right 3, which
    // is tiles 1 and 2.
    m_DragFilter.m_SearchRect = RECT {TileOf(lower.m_x), TileOf(lower.m_z), TileOf(upper.m_x) + 1, TileOf(upper.m_z) + 1};
    // The point test of the start gives way to the rectangle, while the other conditions of the
    // filter stay.
    m_DragFilter.m_MatchFlags = (m_DragFilter.m_MatchFlags & ~static_cast<uint32>(MATCH_POINT)) | MATCH_RECT;
    m_SelectionScratch.clear();
    manager->QueryObjects(m_DragFilter, m_SelectionScratch);
    for (CBaseObject* object : m_SelectionScratch) {
        const CFixedVector3& at = object->m_Position;
        // The query works on whole tiles; this narrows it to positions within half a tile of the
        // rectangle. With a lower x of 7000, an object at 5000 passes and one at 4900 does not.
        if (at.m_x >= lower.m_x - kHalfTile && at.m_x <= upper.m_x + kHalfTile && at.m_z >= lower.m_z - kHalfTile &&
            at.m_z <= upper.m_z + kHalfTile && !Excluded(object))
            MarkObject(object, false);
    }
}

// Each axis is sorted by itself, so the drag may run in any direction.
void CGRIDClipper::GetDragRect(CFixedVector3& lower, CFixedVector3& upper) const
{
    lower = CFixedVector3(std::min(m_StartPosition.m_x, m_EndPosition.m_x), std::min(m_StartPosition.m_y, m_EndPosition.m_y),
                          std::min(m_StartPosition.m_z, m_EndPosition.m_z));
    upper = CFixedVector3(std::max(m_StartPosition.m_x, m_EndPosition.m_x), std::max(m_StartPosition.m_y, m_EndPosition.m_y),
                          std::max(m_StartPosition.m_z, m_EndPosition.m_z));
}

void CGRIDClipper::ResetDragState()
{
    m_DragRectMode = false;
    m_SingleCellMode = false;
    m_DragOnStreetNode = false;
    // Uses the wall kind and player of the finished drag, neither of which is reset here.
    ClearTileMarks();
    m_WallDragMode = false;
    m_DragObjectHID = 0;
    ClearMarkedObjects();
    ClearInfluenceHighlights();
}
