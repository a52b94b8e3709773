/*
 * Answers position and shape questions about streets and turns raw positions into lists of street
 * points. Coordinates are fixed point with 4096 units to a tile. Node and segment queries turn a
 * box into index cells through CellRange and test what those cells list, while the connection
 * searches and placement tests end in PlaceShape, which asks the builder's manager. Path building
 * takes cells from the grid search and snaps them onto existing nodes. The queries share member
 * scratch lists, so a result held there lasts only until the next query that uses the same list.
 */
#include "Components2/GOP/StreetPlanner.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PathTopologies.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include <algorithm>
#include <limits>

namespace {

// Starting value of the strict minimum searches, and what callers find in dist when nothing
// matched.
constexpr int64 kNoDistance = std::numeric_limits<int64>::max();
// Directions carry 12 fraction bits, so a quarter turn is 368640.
constexpr int64 kDegrees90 = 90 * 4096;

int64 Distance(const CFixedVector2& a, const CFixedVector2& b)
{
    return CFixedVector2::Subtract(a, b).Length();
}

CFixedVector3 Ground(const CFixedVector2& position)
{
    return CFixedVector3(position.m_x, 0, position.m_z);
}

// The centre of the tile under a position (division toward zero).
CFixedVector2 TileCentre(const CFixedVector2& position)
{
    return CFixedVector2(position.m_x / 4096 * 4096 + 2048, position.m_z / 4096 * 4096 + 2048);
}

CFixedVector2 DefaultAxis()
{
    return CFixedVector2(0, 4096);
}

// Direction difference folded into [0, period).
int64 FoldAngle(int64 angle, int64 period)
{
    // The % operator keeps the sign of the dividend, so a negative angle needs one period added:
    // -4096 with a period of 368640 becomes 364544.
    const int64 folded = angle % period;
    return folded < 0 ? folded + period : folded;
}

} // namespace

// A null builder is accepted here and gives a topology without a grid manager, but the queries
// dereference m_pBuilder unchecked and need a real one.
CStreetPlanner::CStreetPlanner(CStreetBuilder* builder) : m_pBuilder(builder)
{
    m_Frame.Init(CFixedVector2(0, 0), DefaultAxis());
    CGOPManager* manager = builder ? builder->GetManager() : nullptr;
    m_pTopology = std::make_unique<CStreetTopology>(manager ? manager->GetGRIDManager() : nullptr);
}

CStreetPlanner::~CStreetPlanner()
{
    // The markers go back to the render layer with the planner.
    for (int32& count : m_MarkerCount)
        count = 0;
    // Has to follow the zeroed counts, which mark the whole pool as unused.
    ReleaseUnusedMarkers();
}

CStreetPlanner::SCellRange CStreetPlanner::CellRange(int64 minX, int64 minZ, int64 maxX, int64 maxZ) const
{
    // Widened before the multiplication, so that the cell size in fixed-point units cannot
    // overflow 32 bits. With a cell size of 16 a cell spans 65536 units, and a box from 60000 to
    // 70000 covers cells 0 and 1.
    const int64 size = static_cast<int64>(m_pBuilder->GetCellSize()) * 4096;
    const int32 countX = m_pBuilder->GetCellCountX();
    const int32 countZ = m_pBuilder->GetCellCountZ();
    SCellRange range;
    range.m_X0 = static_cast<int32>(std::max<int64>(minX / size, 0));
    range.m_Z0 = static_cast<int32>(std::max<int64>(minZ / size, 0));
    // Only the low end is held at 0 and only the high end at the last cell. A box wholly beyond
    // the index therefore gives a first cell above the last one, and the callers' loops run zero
    // times.
    range.m_X1 = static_cast<int32>(std::min<int64>(maxX / size, countX - 1));
    range.m_Z1 = static_cast<int32>(std::min<int64>(maxZ / size, countZ - 1));
    return range;
}

// Node queries.

int32 CStreetPlanner::FindNearestNode(const CFixedVector2& position, int64 maxDist, int64& dist)
{
    if (maxDist == kDefaultDistance)
        maxDist = m_Step;
    dist = kNoDistance;
    int32 best = -1;
    // The square around the position encloses the search circle, so no node within maxDist can lie
    // in a skipped cell. The exact distance test below removes the corners.
    const SCellRange range =
        CellRange(position.m_x - maxDist, position.m_z - maxDist, position.m_x + maxDist, position.m_z + maxDist);
    for (int32 cz = range.m_Z0; cz <= range.m_Z1; ++cz)
        for (int32 cx = range.m_X0; cx <= range.m_X1; ++cx)
            for (int32 id : m_pBuilder->GetCell(cx, cz).m_NodeIDs) {
                const int64 d = Distance(m_pBuilder->GetStreetNode(id)->GetPosition(), position);
                if (d < dist && d < maxDist) {
                    dist = d;
                    best = id;
                }
            }
    return best;
}

int32 CStreetPlanner::SnapToNearestNode(CFixedVector2& position, int64 maxDist, int64& dist)
{
    // On a miss the position stays as it was, the result is -1 and dist holds kNoDistance.
    const int32 found = FindNearestNode(position, maxDist, dist);
    if (found != -1)
        position = m_pBuilder->GetStreetNode(found)->GetPosition();
    return found;
}

int32 CStreetPlanner::FindNodeAt(const CFixedVector2& position) const
{
    const int32 countX = m_pBuilder->GetCellCountX();
    const int32 countZ = m_pBuilder->GetCellCountZ();
    if (countX <= 0 || countZ <= 0)
        return -1;
    const int64 size = static_cast<int64>(m_pBuilder->GetCellSize()) * 4096;
    // A position outside the index is looked up in the nearest border cell instead of being
    // rejected; the exact comparison below still decides, so clamping cannot produce a false
    // match.
    const int32 cx = static_cast<int32>(std::clamp<int64>(position.m_x / size, 0, countX - 1));
    const int32 cz = static_cast<int32>(std::clamp<int64>(position.m_z / size, 0, countZ - 1));
    for (int32 id : m_pBuilder->GetCell(cx, cz).m_NodeIDs)
        if (m_pBuilder->GetStreetNode(id)->GetPosition() == position)
            return id;
    return -1;
}

void CStreetPlanner::CollectStreetNodesInRect(CAreaShape& shape, std::vector<int32>& ids)
{
    if (shape.IsEmpty())
        return;
    // The bounding box only selects cells, and ContainsPoint decides for each node, so shapes
    // other than rectangles work too. Matches are appended; ids is not cleared first.
    const SCellRange range = CellRange(shape.GetMinX(), shape.GetMinZ(), shape.GetMaxX(), shape.GetMaxZ());
    for (int32 cz = range.m_Z0; cz <= range.m_Z1; ++cz)
        for (int32 cx = range.m_X0; cx <= range.m_X1; ++cx)
            for (int32 id : m_pBuilder->GetCell(cx, cz).m_NodeIDs)
                if (shape.ContainsPoint(m_pBuilder->GetStreetNode(id)->GetPosition()))
                    ids.push_back(id);
}

bool CStreetPlanner::CollectSegmentsTouchingShape(CAreaShape& shape, std::vector<int32>& ids)
{
    if (shape.IsEmpty())
        return false;
    // A segment reaches beyond the cell that lists it, so the scan is widened by 12288 units at
    // the default step. Without this, a segment listed in a neighbouring cell but crossing into
    // the shape could be missed.
    const int64 reach = 3 * m_Step;
    const SCellRange range = CellRange(shape.GetMinX() - reach, shape.GetMinZ() - reach, shape.GetMaxX() + reach,
                                       shape.GetMaxZ() + reach);
    bool any = false;
    for (int32 cz = range.m_Z0; cz <= range.m_Z1; ++cz)
        for (int32 cx = range.m_X0; cx <= range.m_X1; ++cx)
            for (int32 id : m_pBuilder->GetCell(cx, cz).m_SegmentIDs)
                if (m_pBuilder->GetStreetSegment(id)->m_ShrunkenArea.Intersects(shape)) {
                    // Nothing filters duplicates: a segment listed in several scanned cells is
                    // appended once for each of them.
                    ids.push_back(id);
                    any = true;
                }
    return any;
}

bool CStreetPlanner::IsShapeOnStreet(CAreaShape& shape)
{
    // The collector appends, so leftovers of the previous call have to go first.
    m_ScratchIDs.clear();
    return CollectSegmentsTouchingShape(shape, m_ScratchIDs);
}

void CStreetPlanner::SnapPointsToNodes(std::vector<CStreetPoint>& points)
{
    for (CStreetPoint& point : points) {
        int64 dist = 0;
        // A point less than 32 units from a node takes over its exact position and ID; at 32 or
        // more it stays a new point.
        const int32 found = SnapToNearestNode(point.m_Position, kNodeSnap, dist);
        if (found != -1) {
            point.m_New = false;
            point.m_NodeID = found;
        }
    }
}

// On a miss neither the point nor the frame changes, and only dist is written.
bool CStreetPlanner::SnapPoint(CStreetPoint& point, int64 maxDist, bool anchorFrame, int64& dist)
{
    const int32 found = SnapToNearestNode(point.m_Position, maxDist, dist);
    if (found == -1)
        return false;
    point.m_New = false;
    point.m_NodeID = found;
    // Anchors the tool's frame to the tile centre under the node, not to the node itself, so the
    // grid stays aligned with the tiles even when the node stands off centre.
    if (anchorFrame)
        m_Frame.Init(TileCentre(point.m_Position), DefaultAxis());
    return true;
}

int32 CStreetPlanner::CountPointsToBuild(const std::vector<CStreetPoint>& points, int32 kindIndex) const
{
    int32 count = 0;
    for (const CStreetPoint& point : points) {
        if (!point.m_Valid)
            continue;
        // A valid point costs a build when it is new, when its node is gone, or when its node
        // carries another street kind. The live test has to come before the kind lookup, which is
        // made with the node's ID. Both sides are offset by 10: street GUID 10 is index 0 and
        // matches a node of kind 10.
        if (point.m_New || !m_pBuilder->IsNodeLive(point.m_NodeID) ||
            m_pBuilder->GetStreetKindOfNode(point.m_NodeID) - 10 != kindIndex)
            ++count;
    }
    return count;
}

int32 CStreetPlanner::FindStreetObjectAt(const CFixedVector2& position)
{
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_POINT | MATCH_HAS_GROUP;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_SearchCenter = Ground(position);
    filter.m_SearchRadius = 0;
    m_ScratchObjects.clear();
    if (CGOPManager* queries = CGOPManager::GetInstance())
        queries->QueryObjects(filter, m_ScratchObjects);
    if (m_ScratchObjects.empty())
        return 0;
    // Only the first object the query returned is examined; its GUID decides between its ID and 0.
    const int32 guid = m_ScratchObjects.front()->m_GUID;
    return guid >= kStreetObjectFirstGUID && guid <= kStreetObjectLastGUID ? m_ScratchObjects.front()->m_ID : 0;
}

// Placement tests.

CAreaShape CStreetPlanner::MakeSegmentBox(const CFixedVector2& a, const CFixedVector2& b) const
{
    // Taking minimum and maximum makes the order of the ends irrelevant. With the default half
    // step, ends at (2048, 2048) and (10240, 2048) give a box of 0 to 12288 by 0 to 4096, three
    // tiles by one. Equal ends give a single tile, which the single-point tests rely on. Diagonal
    // ends cover the whole rectangle between them.
    const int64 minX = std::min(a.m_x, b.m_x) - m_HalfStep;
    const int64 minZ = std::min(a.m_z, b.m_z) - m_HalfStep;
    const int64 maxX = std::max(a.m_x, b.m_x) + m_HalfStep;
    const int64 maxZ = std::max(a.m_z, b.m_z) + m_HalfStep;
    return CAreaShape({{minX, minZ}, {minX, maxZ}, {maxX, maxZ}, {maxX, minZ}});
}

bool CStreetPlanner::PlaceShape(const CAreaShape& shape, int32 player, int32 guid)
{
    // Without a manager nothing counts as placeable.
    CGOPManager* manager = m_pBuilder->GetManager();
    if (!manager)
        return false;
    CObjectPlacement request(shape, 1, player, guid, -1);
    return manager->CanPlaceObject(request);
}

bool CStreetPlanner::CanPlaceStreetBetween(const CFixedVector2& a, const CFixedVector2& b)
{
    return PlaceShape(MakeSegmentBox(a, b), m_PlayerID, m_StreetGUID);
}

bool CStreetPlanner::CanPlaceStreetAt(const CFixedVector2& position, int32 player)
{
    // Tests a circle of half a tile's radius at the exact position, without moving to the tile
    // centre as CanPlaceStreetTile does. A negative player stands for the tool's player.
    CAreaShape circle;
    circle.SetCircle(position, 2048);
    return PlaceShape(circle, player < 0 ? m_PlayerID : player, m_StreetGUID);
}

bool CStreetPlanner::CanPlaceStreetTile(const CFixedVector2& position, int32 guid, int32 player)
{
    const CFixedVector2 centre = TileCentre(position);
    CGOPManager* manager = m_pBuilder->GetManager();
    // The river is tested apart from the placement rules, and at the tile centre only. Player and
    // GUID are used as given here, with no fallback to the tool's values.
    return PlaceShape(MakeSegmentBox(centre, centre), player, guid) && manager &&
           !manager->IsRiverAt(Ground(centre));
}

// Connection search.

bool CStreetPlanner::IsTurnedAgainstPartner(CBaseObject& object, bool modulo90)
{
    CGOPManager* manager = m_pBuilder->GetManager();
    CPropertyDataContainer* asset = object.GetPropertyData();
    const CPropertyDataObject* data = asset ? asset->GetObject() : nullptr;
    // A missing manager, partner, property data or snap GUID all mean "not turned", so objects
    // that do not snap remain candidates.
    const int32 partnerHID = manager ? manager->GetSnapPartner(object.m_ID) : 0;
    if (partnerHID == 0 || !data || data->GetSnapToGUID() == 0)
        return false;
    CBaseObject* partner = manager->FindObject(partnerHID);
    if (!partner)
        return false;
    // Folding ignores quarter turns: 0 and 90 degrees both fold to 0 and count as aligned, while
    // 45 against 90 degrees gives 184320 against 0 and counts as turned. The exact comparison
    // below treats 0 and 90 degrees as turned.
    if (modulo90)
        return FoldAngle(partner->m_Direction, kDegrees90) != FoldAngle(object.m_Direction, kDegrees90);
    return partner->m_Direction != object.m_Direction;
}

void CStreetPlanner::CollectConnectionPoints(CBaseObject& object, std::vector<CFixedVector2>& out)
{
    // Cleared here because the callers pass the same scratch list for object after object; without
    // a variation record it stays empty.
    out.clear();
    if (CGUIDVariation* variation = object.GetVariationRecord())
        variation->GetConnectionPoints(out, 2);
    RotateAndMovePoints(out, CFixedVector2(object.m_Position.m_x, object.m_Position.m_z), object.m_Direction);
}

int32 CStreetPlanner::FindNearestConnectionPoint(CFixedVector2& position, int64 maxDist, int64& dist, int32 player,
                                                 int32 guid)
{
    if (guid < 0)
        guid = m_StreetGUID;
    CGOPManager* manager = m_pBuilder->GetManager();
    if (maxDist == kDefaultDistance)
        maxDist = m_Step;
    if (player < 0)
        player = m_PlayerID;
    // Set before the manager check, so that dist is defined on the early return as well.
    dist = kNoDistance;
    if (!manager)
        return 0;
    // The object search works in whole tiles, with two extra around the radius. For a maxDist of
    // 4096 grow is 3, and a position at 10240 lies in tile 2, so the rectangle runs from -1 to 5.
    const int32 grow = static_cast<int32>(maxDist >> 12) + 2;
    const int32 tx = static_cast<int32>(position.m_x >> 12);
    const int32 tz = static_cast<int32>(position.m_z >> 12);
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_SearchRect = RECT {tx - grow, tz - grow, tx + grow, tz + grow};
    m_ScratchObjects.clear();
    if (CGOPManager* queries = CGOPManager::GetInstance())
        queries->QueryObjects(filter, m_ScratchObjects);
    int32 bestHID = 0;
    CFixedVector2 bestPoint;
    // The body must not start another query that refills m_ScratchObjects, since that would
    // invalidate this iteration.
    for (CBaseObject* object : m_ScratchObjects) {
        if (!object->GetVariationRecord() || IsTurnedAgainstPartner(*object, false))
            continue;
        CollectConnectionPoints(*object, m_ScratchPoints);
        for (const CFixedVector2& point : m_ScratchPoints) {
            const int64 d = Distance(point, position);
            // The cheap distance tests come first, so the manager is asked only about points that
            // would improve the result.
            if (d < dist && d < maxDist && PlaceShape(MakeSegmentBox(point, point), player, guid)) {
                dist = d;
                bestPoint = point;
                bestHID = object->m_ID;
            }
        }
    }
    // Written only after the loop, because the distances are measured from position; changing it
    // earlier would move the reference point for the remaining candidates.
    if (bestHID != 0)
        position = bestPoint;
    return bestHID;
}

int32 CStreetPlanner::FindBuildingConnectionPoint(CBaseObject* object, CFixedVector2& position, int64& dist,
                                                  int32 player, const CFixedVector2& target, int32 guid)
{
    if (guid < 0)
        guid = m_StreetGUID;
    if (!object)
        return -1;
    auto* blocking = static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
    if (!blocking || !object->GetVariationRecord())
        return -1;
    // Quarter turns against the snap partner are accepted here, unlike in
    // FindNearestConnectionPoint. The returns of -1 up to this point leave dist and position
    // untouched.
    if (IsTurnedAgainstPartner(*object, true))
        return -1;
    if (player < 0)
        player = m_PlayerID;
    dist = kNoDistance;
    CollectConnectionPoints(*object, m_ScratchPoints);
    CAreaShape& outer = blocking->GetOuterShape();
    bool found = false;
    for (const CFixedVector2& point : m_ScratchPoints) {
        // Only connection points inside the building's own outer blocking shape count. There is no
        // distance limit: the placeable one nearest to the target wins.
        if (!outer.ContainsPoint(point))
            continue;
        const int64 d = Distance(point, target);
        if (d < dist && PlaceShape(MakeSegmentBox(point, point), player, guid)) {
            dist = d;
            // Can be written inside the loop because distances are measured from target; position
            // and target must therefore not be the same variable.
            position = point;
            found = true;
        }
    }
    return found ? object->m_ID : 0;
}

// Paths.

void CStreetPlanner::AppendPathPoints(const CGridFrame& frame, const std::vector<POINT>& cells,
                                      std::vector<CStreetPoint>& points)
{
    // Cell 0 is the start, which FindStreetPath has already added as the first point.
    for (size_t i = 1; i < cells.size(); ++i) {
        const CFixedVector2 c = frame.GridToWorld(cells[i]);
        CStreetPoint point;
        point.m_Position = c;
        int64 dist = 0;
        const int32 onNode = FindNearestNode(c, kNodeSnap, dist);
        if (onNode != -1) {
            point.m_New = false;
            point.m_NodeID = onNode;
            point.m_Position = m_pBuilder->GetStreetNode(onNode)->GetPosition();
        } else {
            // Works on a copy, so that a rejected snap leaves the cell's own point intact. A node
            // at (4096, 2048) lies 2048 from its tile centre and replaces the cell, while one at
            // (2048, 2048) stands on the centre and is ignored, as the grid can reach it by
            // itself.
            CStreetPoint snapped = point;
            // A node off the grid takes the place of the cell.
            if (SnapPoint(snapped, m_Step, false, dist) &&
                Distance(snapped.m_Position, TileCentre(snapped.m_Position)) > kNodeSnap)
                point = snapped;
        }
        points.push_back(point);
    }
}

bool CStreetPlanner::FindStreetPath(const CFixedVector2& from, const CFixedVector2& to, int32 player, int32 guid,
                                    bool preferFlag, std::vector<CStreetPoint>& points)
{
    points.clear();
    CStreetPoint first;
    first.m_Position = from;
    int64 dist = 0;
    // May move the first point onto a node up to half a step away, while the frame below stays
    // anchored at the given position.
    SnapPoint(first, m_HalfStep, false, dist);
    points.push_back(first);
    CGridFrame frame;
    // Puts the start at grid cell (0, 0), which is where the search below begins.
    frame.Init(from, DefaultAxis());
    POINT target;
    frame.WorldToGrid(to, target, false);
    // Has to precede PlanLayout, which reads the topology during the search and needs this frame,
    // player and street.
    m_pTopology->SetSearch(frame, player, guid, m_TopologyParameter);
    m_ScratchCells.clear();
    const bool found =
        m_PathWork.PlanLayout(0, 0, target.x, target.y, *m_pTopology, 12, m_ScratchCells, 5, preferFlag ? 1 : 0);
    // When no route is found, points still holds the start point, so callers must go by the result
    // and not by an empty list.
    if (found)
        AppendPathPoints(frame, m_ScratchCells, points);
    return found;
}

bool CStreetPlanner::SetPointsFromPositions(const std::vector<CFixedVector2>& positions,
                                            std::vector<CStreetPoint>& points, int32 guid, int32 player)
{
    points.clear();
    for (const CFixedVector2& position : positions) {
        // With a GUID of 0 or a player of 0 or below, positions are taken untested. On a failed
        // test the points accepted so far stay in the list, not yet matched to nodes.
        if (guid != 0 && player > 0 && !CanPlaceStreetTile(position, guid, player))
            return false;
        CStreetPoint point;
        point.m_Position = position;
        points.push_back(point);
    }
    SnapPointsToNodes(points);
    return true;
}

void CStreetPlanner::CollectRemovableNodes(const CFixedVector2& cornerA, const CFixedVector2& cornerB,
                                           std::vector<int32>& ids, int32 areaID, std::vector<int32>& blockedIDs)
{
    CGOPManager* manager = m_pBuilder->GetManager();
    CAreaShape rect({cornerA, {cornerA.m_x, cornerB.m_z}, cornerB, {cornerB.m_x, cornerA.m_z}});
    CollectStreetNodesInRect(rect, ids);
    // Without a manager the nodes found in the rectangle are returned unfiltered.
    if (!manager)
        return;
    // Walks backwards so that erasing an entry does not shift those still to be visited. As a
    // result blockedIDs is filled in the reverse order of ids. Entries the caller already had in
    // ids are filtered as well.
    for (size_t i = ids.size(); i-- > 0;) {
        const CFixedVector2 position = m_pBuilder->GetStreetNode(ids[i])->GetPosition();
        const CFixedVector3 ground = Ground(position);
        const int32 owner = manager->GetTerritoryOwnerAt(ground, 0);
        const int32 island = manager->GetIslandIDAtPosition(ground);
        bool drop = false;
        // Tested before the owner, so a node blocked by other players is reported in blockedIDs
        // even when it lies outside the area. The other reasons drop a node silently.
        if (manager->IsBlockedByOtherPlayers(owner, nullptr, position.m_x, position.m_z, island, false)) {
            blockedIDs.push_back(ids[i]);
            drop = true;
        } else if (owner != areaID) {
            drop = true;
        } else if (CIslandRecord* record = manager->GetIsland(island, false)) {
            // Nodes under one of the island's build blocker shapes are not offered for removal.
            for (CAreaShape& blocker : record->BuildBlockerShapes)
                if (blocker.ContainsPoint(position)) {
                    drop = true;
                    break;
                }
        }
        if (drop)
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

int32 CStreetPlanner::GetMemoryUsage() const
{
    size_t size = sizeof(*this);
    // Capacity is counted rather than size, since reserved memory is occupied too. The scratch
    // lists are left out, so the result is an estimate.
    size += (m_Points.capacity() + m_RestPoints.capacity()) * sizeof(CStreetPoint);
    for (const std::vector<int32>& markers : m_Markers)
        size += markers.capacity() * sizeof(int32);
    size += static_cast<size_t>(m_pTopology->GetMemorySize());
    // Assumes the ID plus four pointer-sized fields for each tree node of the set.
    size += m_ProtectedNodes.size() * (sizeof(int32) + 4 * sizeof(void*));
    return static_cast<int32>(size);
}

bool MakeStreetPathFromPoints(const std::vector<CFixedVector2>& positions, std::vector<CStreetPoint>& path,
                              int32 streetKind, int32 player)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CStreetBuilder* builder = manager ? manager->GetStreetBuilder() : nullptr;
    CStreetPlanner* planner = builder ? builder->GetPlanner() : nullptr;
    // If any link from manager to planner is missing, the path is emptied, so the caller does not
    // keep an old one.
    if (!planner) {
        path.clear();
        return false;
    }
    // The street kind is passed on as the GUID for the tile test.
    return planner->SetPointsFromPositions(positions, path, streetKind, player);
}
