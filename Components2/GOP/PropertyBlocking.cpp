/*
 * Keeps an object's footprint, side band, path blockers and build blockers in world coordinates
 * and carries them into state shared with other objects: the object layer, the blocking raster,
 * wall segments, harbours, river markers and grass. Notify clears what the old shape marked,
 * rebuilds the shapes and then registers the new ones, so nearly all later steps read m_Shape and
 * depend on that order. Destroy withdraws the same registrations using the shape Notify left
 * behind. Lengths and angles are 20.12 fixed point, angles in degrees. While the manager is
 * releasing everything, neither Destroy nor the destructor touches other objects.
 */
#include "Components2/GOP/PropertyBlocking.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/GridFrame.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/PropertyBlockingVariation.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"

#include <limits>
#include <vector>

namespace {

// Degrees in 20.12: 90 x 4096 = 368640.
constexpr int64 kQuarterTurn = 90 * 4096;
constexpr int64 kHarbourRefreshRadius = 10 * 4096;
constexpr int64 kRiverMarkerRadius = 2 * 4096;
// Compared both with the owner's object position and with a marker's position type.
constexpr int32 kPositionRiver = 8;
// The comparison against this start value is strict, so a street node 1000 units or more from all
// four sides belongs to none.
constexpr int64 kStreetSideSearchStart = 1000 * 4096;

// Grows the box held in the four references in place, so it can be called again with further
// shapes.
void WidenBox(int64& minX, int64& minZ, int64& maxX, int64& maxZ, CAreaShape& box)
{
    minX = std::min(minX, box.GetMinX());
    minZ = std::min(minZ, box.GetMinZ());
    maxX = std::max(maxX, box.GetMaxX());
    maxZ = std::max(maxZ, box.GetMaxZ());
}

// The wall property of the segment the wall network keeps on the tile.
CPropertyWall* WallSegmentAt(CGOPManager& manager, int32 x, int32 z)
{
    CWallNetwork* walls = manager.GetWallNetwork();
    CBaseObject* segment = walls ? manager.FindObject(walls->QueryTopologyTile(x, z)) : nullptr;
    return segment ? static_cast<CPropertyWall*>(segment->GetProperty(PROPERTYTYPE_WALL)) : nullptr;
}

// A null object gives null, so lookup results can be passed in unchecked.
CPropertyBlocking* BlockingOf(CBaseObject* object)
{
    return object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
}

} // namespace

// Rounds the bounds to the nearest tile border by adding half a tile (2048) before the shift.
// Bounds from 2.1 to 4.9 give (8602 + 2048) >> 12 = 2 and (20070 + 2048) >> 12 = 5. Callers loop
// with right and bottom exclusive, so that footprint covers tiles 2, 3 and 4, although its edges
// lie slightly inside them.
RECT GetHalfShiftedTiles(CAreaShape& shape)
{
    return RECT {static_cast<LONG>((shape.GetMinX() + 2048) >> 12), static_cast<LONG>((shape.GetMinZ() + 2048) >> 12),
                 static_cast<LONG>((shape.GetMaxX() + 2048) >> 12), static_cast<LONG>((shape.GetMaxZ() + 2048) >> 12)};
}

int64 FixedLength2D(const CFixedVector2& v)
{
    return FixedSqrt64(FixedLengthSquared2D(v));
}

// The products carry 24 fraction bits, and one shift after the sum brings them back to 12. For
// (3.0, 4.0) that is (12288² + 16384²) >> 12 = 102400, which is 25.0.
int64 FixedLengthSquared2D(const CFixedVector2& v)
{
    return FixedWrapAdd(FixedWrapMul(v.m_x, v.m_x), FixedWrapMul(v.m_z, v.m_z)) >> 12;
}

void InitTileCentreFrame(CGridFrame& frame)
{
    // 2048 is half a tile on both axes; the second vector is one whole tile along z.
    frame.Init(CFixedVector2(2048, 2048), CFixedVector2(0, 4096));
}

// Places the variation's blocker rectangle in the world as the footprint and, on request, builds
// the side band around it. A snap partner widens the band's box but leaves the footprint alone.
// The result is the footprint after kFootprintShrink; the band keeps the unshrunk edges.
CAreaShape& BuildFootprintShapes(CAreaShape& footprint, CGUIDVariation* variation, const SFootprintPlacement& placement)
{
    // Gives the reference below something lasting to bind to when there is no variation.
    static const std::vector<CFixedVector2> s_NoPoints;
    const std::vector<CFixedVector2>& rect = variation ? variation->GetBuildBlockerRect().GetPoints() : s_NoPoints;
    const CFixedVector2 position(placement.m_Position.m_x, placement.m_Position.m_z);
    footprint.SetTransformed(rect, position, placement.m_Direction);
    footprint.UpdateBounds();

    // The box is measured in the object's own frame, before turning, so the band can be laid out
    // along the axes and turned as a whole.
    CAreaShape local(rect);
    int64 minX = local.GetMinX();
    int64 minZ = local.GetMinZ();
    int64 maxX = local.GetMaxX();
    int64 maxZ = local.GetMaxZ();

    CGOPManager* manager = CGOPManager::GetInstance();
    CBaseObject* partner =
        manager && placement.m_SnapPartnerHID != 0 ? manager->FindObject(placement.m_SnapPartnerHID) : nullptr;
    // A partner counts only with both a blocking property and a variation record; otherwise the
    // box stays that of the object itself.
    if (partner && BlockingOf(partner) && partner->GetVariationRecord()) {
        CGUIDVariation* partnerVariation = partner->GetVariationRecord();
        CFixedVector3 snap;
        int64 snapDirection = 0;
        if (GetVariationDummy(partnerVariation, "snap01", snap, snapDirection)) {
            const std::vector<CFixedVector2> partnerRect = GetVariationBlockerRectPoints(partnerVariation);
            snapDirection = FixedWrapAdd(snapDirection, kQuarterTurn);
            CAreaShape candidate;
            // The partner's rectangle is brought into this object's frame from its own dummy:
            // moved by the negated dummy offset and turned by the dummy's direction plus a quarter
            // turn.
            candidate.SetTransformed(partnerRect, CFixedVector2(-snap.m_x, -snap.m_z), snapDirection);
            CFixedVector3 snap2;
            int64 snap2Direction = 0;
            if (GetVariationDummy(partnerVariation, "snap02", snap2, snap2Direction)) {
                snap2Direction = FixedWrapAdd(snap2Direction, kQuarterTurn);
                // Chooses which end of the partner the object sits on. With the partner at 90
                // degrees and snap02 at 0, the sum is 90 + 0 + 90 = 180, so a placement direction
                // of 180 takes snap02 and others keep snap01. The comparison is exact, so the
                // placement direction must already be normalised.
                if (FixedNormalizeAngle(FixedWrapAdd(partner->m_Direction, snap2Direction)) == placement.m_Direction)
                    candidate.SetTransformed(partnerRect, CFixedVector2(-snap2.m_x, -snap2.m_z), snap2Direction);
            }
            WidenBox(minX, minZ, maxX, maxZ, candidate);
        }
    }

    const int64 d = kSideBandWidth;
    if (placement.m_SideBand) {
        // One list per thread, refilled: the band is built for every footprint.
        thread_local std::vector<CFixedVector2> band(12);
        // Twelve corners of a cross: the box with an arm of width d on each side and the corner
        // squares left out. For a box from (0, 0) to (4, 2) and d = 1, the band reaches from -1 to
        // 5 and from -1 to 3, yet a point at (-0.5, -0.5) is outside. Streets that touch just
        // diagonally therefore don't fall into it.
        band.assign({
            {minX, minZ - d}, {minX, minZ},     {minX - d, minZ}, {minX - d, maxZ}, {minX, maxZ},     {minX, maxZ + d},
            {maxX, maxZ + d}, {maxX, maxZ},     {maxX + d, maxZ}, {maxX + d, minZ}, {maxX, minZ},     {maxX, minZ - d},
        });
        placement.m_SideBand->SetTransformed(band, position, placement.m_Direction);
    }
    return footprint.Grow(kFootprintShrink);
}

// Refreshes the harbour records of blocking objects within the radius and, if asked, rechecks
// their stone bases.
void RefreshHarboursAround(const CFixedVector3& centre, int64 radius, bool checkStoneBases)
{
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_CIRCLE | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
    filter.m_SearchCenter = centre;
    filter.m_SearchRadius = radius;
    // One list per nesting level, kept: a refresh may create objects that
    // refresh their own surroundings while this list is walked.
    thread_local std::vector<std::vector<CBaseObject*>> lists;
    thread_local size_t depth = 0;
    if (lists.size() <= depth)
        lists.resize(depth + 1);
    // The list is swapped out into a local because a nested call may resize the outer vector,
    // which would invalidate a reference into it.
    std::vector<CBaseObject*> found;
    found.swap(lists[depth]);
    // Drops the pointers left from the previous use but keeps the capacity.
    found.clear();
    ++depth;
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, found);
    for (CBaseObject* object : found) {
        CPropertyBlocking* blocking = BlockingOf(object);
        if (!blocking)
            continue;
        if (blocking->GetHarbour())
            blocking->GetHarbour()->Refresh();
        if (checkStoneBases)
            blocking->CheckStoneBase();
    }
    // The depth goes down first so that the index names the slot this call took its list from, and
    // the capacity returns there.
    --depth;
    found.swap(lists[depth]);
}

// Looks up the score of one side by kind (row) and state (column: free, blocked, street). Blocked
// wins over street: kind 3 scores 2 with a street, but 0 when the side is blocked as well. A kind
// outside 0 to 3 scores 0.
int32 ScoreStreetSide(int32 kind, bool blocked, bool street)
{
    static const int32 s_Scores[4][3] = {{0, 0, 0}, {-1, 1, -1}, {0, 0, 1}, {1, 0, 2}};
    if (kind < 0 || kind > 3)
        return 0;
    const int32 column = blocked ? 1 : (street ? 2 : 0);
    return s_Scores[kind][column];
}

CPropertyBlocking::CPropertyBlocking() = default;

CPropertyBlocking::~CPropertyBlocking()
{
    // Deleted and cleared before the refresh below, which may reach this property again through
    // the object query.
    delete m_pHarbor;
    m_pHarbor = nullptr;
    // Without an owner the property never stood anywhere.
    if (!m_Owner)
        return;
    CGOPManager* manager = CGOPManager::GetInstance();
    if (manager && manager->IsReleasingAll())
        return;
    RefreshNearbyHarbours(true);
    // Undoes the stone base: the wall segments under the footprint become visible again and lose
    // their child.
    if (m_bStoneBaseCreated) {
        const RECT tiles = GetHalfShiftedTiles(m_Shape);
        for (int32 z = tiles.top; z < tiles.bottom; ++z) {
            for (int32 x = tiles.left; x < tiles.right; ++x) {
                CPropertyWall* wall = manager ? WallSegmentAt(*manager, x, z) : nullptr;
                if (!wall)
                    continue;
                wall->SetInvisible(false);
                wall->SetChildHID(0);
            }
        }
    }
}

// The dummy "harbour01" in the variation is what makes an object a harbour; its position and
// direction are discarded here.
bool CPropertyBlocking::OwnerHasHarbourDummy() const
{
    CFixedVector3 position;
    int64 direction = 0;
    return m_Owner && GetVariationDummy(m_Owner->GetVariationRecord(), "harbour01", position, direction);
}

void CPropertyBlocking::Create(int32 /*mode*/)
{
    // The record is created empty; Notify fills it once the shapes are known. The null check keeps
    // an existing record from being leaked.
    if (!m_pHarbor && OwnerHasHarbourDummy())
        m_pHarbor = new CHarbourRecord();
}

void CPropertyBlocking::OnWorldStart(bool /*flag*/)
{
    // Makes up for the refresh that Notify leaves out for objects from map data or a savegame.
    RefreshNearbyHarbours(true);
}

// Derives the shapes from the owner's current position, direction and variation. Without a
// variation the old shapes stay as they are.
void CPropertyBlocking::UpdateShapes()
{
    CGUIDVariation* variation = m_Owner ? m_Owner->GetVariationRecord() : nullptr;
    if (!variation)
        return;
    int32 partner = 0;
    CPropertyDataContainer* asset = m_Owner->GetPropertyData();
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    CGOPManager* manager = CGOPManager::GetInstance();
    // Without a snap GUID in the asset the partner stays 0, and the side band follows the object's
    // own rectangle.
    if (object && object->GetSnapToGUID() != 0 && manager)
        partner = manager->GetSnapPartner(m_Owner->m_ID);
    SFootprintPlacement placement;
    placement.m_Position = m_Owner->m_Position;
    placement.m_Direction = m_Owner->m_Direction;
    placement.m_SideBand = &m_OuterShape;
    placement.m_SnapPartnerHID = partner;
    BuildFootprintShapes(m_Shape, variation, placement);

    const CFixedVector2 position(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z);
    // Refilling the list invalidates the pointers that CollectPathBlockers handed out earlier.
    m_PathBlockers.clear();
    // The variation's own lists, not copies of them.
    for (const CAreaShape& shape : variation->GetPathBlockers()) {
        m_PathBlockers.emplace_back();
        m_PathBlockers.back().SetTransformed(shape.GetPoints(), position, m_Owner->m_Direction);
    }
    m_BuildBlockers.clear();
    for (const CAreaShape& shape : variation->GetBuildBlockers()) {
        m_BuildBlockers.emplace_back();
        m_BuildBlockers.back().SetTransformed(shape.GetPoints(), position, m_Owner->m_Direction);
        // Build blockers are adjusted by kFootprintShrink like the footprint; path blockers above
        // keep their full size.
        m_BuildBlockers.back().Grow(kFootprintShrink);
    }
}

// Registers the object after creation, loading or a change.
void CPropertyBlocking::Notify(int32 mode)
{
    if (!m_Owner)
        return;
    // Must run before UpdateShapes: in these modes the object may already have marked tiles, and
    // once m_Shape is overwritten the old ones can no longer be found.
    if (mode == PROPERTYCREATE_REFRESH || mode == PROPERTYCREATE_OTHER || mode == PROPERTYCREATE_OWNERCHANGED)
        MarkObjectLayer(false);
    UpdateShapes();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (mode == PROPERTYCREATE_NEW && manager && manager->GetGRIDManager()) {
        // A nature object with a footprint would otherwise remove itself.
        RemoveNatureUnder(*manager->GetGRIDManager(), m_Shape, m_Owner);
        // Destroy shows this grass again, except when the owner merely changes.
        SetGrassVisibleUnder(*manager->GetGRIDManager(), m_Shape, false, m_Owner);
    }
    if (OwnerHasHarbourDummy()) {
        RegisterHarbourTiles(m_Shape, m_Owner->m_ID);
        if (!m_pHarbor)
            m_pHarbor = new CHarbourRecord();
        // A record kept across a re-registration (asset refresh, owner
        // change) would otherwise list every dock twice.
        m_pHarbor->GetDocks().clear();
        FillHarbourRecord(*m_pHarbor);
    }
    // Destroy makes the same range test, so binding and unbinding cover the same objects.
    if (!CGOPManager::IsReservedGUIDRange(m_Owner->m_GUID))
        BindWallSegments(m_Owner->m_ID);
    const bool loaded = mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_SAVEGAME;
    if (!loaded)
        RefreshNearbyHarbours(true);
    // Needs the new m_Shape; the owner takes part in this rebuild, unlike the one in Destroy.
    RebuildBlockers(false);
    MarkObjectLayer(true);
    if ((mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_OTHER) && manager)
        manager->OnBlockingChanged(m_Owner);

    m_WalkingHeights.clear();
    CPropertyDataContainer* asset = m_Owner->GetPropertyData();
    const CPropertyDataBlocking* data = asset ? asset->GetBlocking() : nullptr;
    if (data && data->GetCreateWalkingUnitHeights()) {
        // All corners get one height, so interpolating between them yields a level surface.
        const int64 height = GetWalkingUnitHeight();
        for (const CAreaShape& shape : m_PathBlockers)
            for (const CFixedVector2& corner : shape.GetPoints())
                m_WalkingHeights.push_back(CFixedVector3(corner.m_x, height, corner.m_z));
    } else {
        // These samples have heights of their own, so the walking surface may slope. Fewer than
        // two of them switch interpolation off.
        std::vector<CFixedVector3> samples;
        m_Owner->CollectNumberedDummies("walkingheight", samples);
        for (CFixedVector3& sample : samples) {
            m_Owner->RotateOffsetByDirection(sample);
            m_WalkingHeights.push_back(sample);
        }
    }
    if (!loaded)
        CheckStoneBase();
    SwitchRiverMarkers(true);
}

void CPropertyBlocking::Destroy(int32 reason)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_Owner || (manager && manager->IsReleasingAll()))
        return;
    // The owner is left out explicitly, because the manager may still list it at this point.
    RebuildBlockers(true);
    MarkObjectLayer(false);
    if (OwnerHasHarbourDummy())
        UnregisterHarbourTiles(m_Shape, m_Owner->m_ID);
    delete m_pHarbor;
    m_pHarbor = nullptr;
    // After an owner change the object still stands there, so its grass stays hidden.
    if (reason != PROPERTYDESTROY_OWNERCHANGED && manager && manager->GetGRIDManager())
        SetGrassVisibleUnder(*manager->GetGRIDManager(), m_Shape, true, m_Owner);
    if (!CGOPManager::IsReservedGUIDRange(m_Owner->m_GUID))
        BindWallSegments(0);
    SwitchRiverMarkers(false);
}

// Writes the child handle into the wall segments under the footprint; 0 detaches them.
void CPropertyBlocking::BindWallSegments(int32 childHID)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    const RECT tiles = GetHalfShiftedTiles(m_Shape);
    for (int32 x = tiles.left; x < tiles.right; ++x) {
        for (int32 z = tiles.top; z < tiles.bottom; ++z) {
            if (CPropertyWall* wall = WallSegmentAt(*manager, x, z))
                wall->SetChildHID(childHID);
        }
    }
}

void CPropertyBlocking::RebuildBlockers(bool withoutSelf)
{
    // An empty footprint has no tiles (its bounds would name tile (0, 0)).
    if (!m_Owner || m_Shape.IsEmpty())
        return;
    const RECT tiles = GetShapeTileBounds(m_Shape);
    std::set<CBaseObject*> excluded;
    if (withoutSelf)
        excluded.insert(m_Owner);
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    manager->RebuildObjectBlockingInRect(tiles.left, tiles.top, tiles.right, tiles.bottom, excluded);
    if (!withoutSelf)
        manager->MarkIslandModified(m_Owner->GetIslandID());
}

// With true, marks the tiles of this footprint. With false, clears them and lets the neighbours
// mark theirs again, since the cleared rectangle may include tiles that they cover too.
void CPropertyBlocking::MarkObjectLayer(bool markOnly)
{
    if (m_Shape.IsEmpty())
        return;
    const RECT bounds = GetShapeTileBounds(m_Shape);
    // The tile bounds are inclusive and the rectangle's far edges exclusive: tiles 3 to 5 become 3
    // to 6.
    const RECT tiles {bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1};
    if (markOnly) {
        SetObjectLayerRect(tiles, true);
        return;
    }
    SetObjectLayerRect(tiles, false);
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
    // Searches two tiles beyond the cleared area to find neighbours whose footprints reach into
    // it.
    filter.m_SearchRect = RECT {tiles.left - 2, tiles.top - 2, tiles.right + 2, tiles.bottom + 2};
    std::vector<CBaseObject*> found;
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, found);
    for (CBaseObject* object : found) {
        // Marking the owner again would undo the clearing.
        if (object == m_Owner)
            continue;
        // Passing true returns before the query, so this goes one level deep and cannot spread
        // from neighbour to neighbour.
        if (CPropertyBlocking* blocking = BlockingOf(object))
            blocking->MarkObjectLayer(true);
    }
}

// Swaps the river markers near a river object: on sets variation 1 and hides them, off restores
// variation 0 and shows them. Callers check m_Owner first.
void CPropertyBlocking::SwitchRiverMarkers(bool on)
{
    CPropertyDataContainer* asset = m_Owner->GetPropertyData();
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    if (!object || object->GetObjectPosition() != kPositionRiver)
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_CIRCLE;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_SearchCenter = m_Owner->m_Position;
    filter.m_SearchRadius = kRiverMarkerRadius;
    std::vector<CBaseObject*> found;
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, found);
    for (CBaseObject* marker : found) {
        CPropertyDataContainer* data = marker->GetPropertyData();
        const CPropertyDataObjectPosition* position = data ? data->GetObjectPosition() : nullptr;
        if (!position || position->GetPositionType() != kPositionRiver)
            continue;
        marker->SetVariation(on ? 1 : 0, false);
        marker->SetVisible(!on);
    }
}

void CPropertyBlocking::RefreshNearbyHarbours(bool checkStoneBases)
{
    if (m_Owner)
        RefreshHarboursAround(m_Owner->m_Position, kHarbourRefreshRadius, checkStoneBases);
}

// Null entries in the list are skipped, and the first hit ends the search.
bool CPropertyBlocking::IntersectsBuildBlockers(const std::vector<CAreaShape*>& shapes)
{
    for (CAreaShape* shape : shapes)
        for (CAreaShape& blocker : m_BuildBlockers)
            if (shape && shape->Intersects(blocker))
                return true;
    return false;
}

// Appends to the list without clearing it. The pointers refer to this object's own shapes and hold
// until UpdateShapes runs again.
void CPropertyBlocking::CollectPathBlockers(std::vector<CAreaShape*>& list)
{
    for (CAreaShape& shape : m_PathBlockers)
        list.push_back(&shape);
}

// Takes the height from the dummy "unitwalkingheight" if there is one, then from the owner's
// height plus the asset's offset, then from the owner's height alone. An owner at 2.0 (8192) with
// an offset of 0.5 (2048) gives 10240, or 2.5.
int64 CPropertyBlocking::GetWalkingUnitHeight() const
{
    if (!m_Owner)
        return 0;
    CFixedVector3 dummy;
    int64 direction = 0;
    if (m_Owner->GetDummyWorldPosition("unitwalkingheight", dummy, direction))
        return dummy.m_y;
    CPropertyDataContainer* asset = m_Owner->GetPropertyData();
    if (const CPropertyDataBlocking* data = asset ? asset->GetBlocking() : nullptr)
        return FixedWrapAdd(m_Owner->m_Position.m_y, data->GetWalkingUnitHeightOffset());
    return m_Owner->m_Position.m_y;
}

// Sets the point's height from the two nearest samples and leaves x and z alone. Returns false,
// with the point untouched, when there are fewer than two samples.
bool CPropertyBlocking::InterpolateWalkingHeight(CFixedVector3& point) const
{
    if (m_WalkingHeights.size() < 2)
        return false;
    const CFixedVector2 at(point.m_x, point.m_z);
    const CFixedVector3* nearest = nullptr;
    const CFixedVector3* second = nullptr;
    int64 nearestDistance = std::numeric_limits<int64>::max();
    int64 secondDistance = std::numeric_limits<int64>::max();
    // One pass finds both: a new nearest sample pushes the former one into second place. Two
    // samples at the same distance fill both places, so with at least two samples neither pointer
    // stays null.
    for (const CFixedVector3& sample : m_WalkingHeights) {
        const int64 distance = FixedLength2D(CFixedVector2::Subtract(CFixedVector2(sample.m_x, sample.m_z), at));
        if (distance < nearestDistance) {
            second = nearest;
            secondDistance = nearestDistance;
            nearest = &sample;
            nearestDistance = distance;
        } else if (distance < secondDistance) {
            second = &sample;
            secondDistance = distance;
        }
    }
    const CFixedVector2 a(nearest->m_x, nearest->m_z);
    const CFixedVector2 b(second->m_x, second->m_z);
    // The point is projected onto the segment between the samples, so the height stays between
    // theirs even when the point lies beyond one end.
    const CFixedVector2 q = at.ClosestPointOnSegment(a, b);
    const int64 t = FixedLength2D(CFixedVector2::Subtract(q, a));
    const int64 length = FixedLength2D(CFixedVector2::Subtract(b, a));
    int64 height = nearest->m_y;
    // Two samples at the same x and z leave no segment to divide by; the nearest height is used.
    if (length > 0) {
        // The share of the way in 20.12. With t = 1.0 and a length of 4.0 it is (4096 << 12) /
        // 16384 = 1024, a quarter; heights of 2.0 and 3.0 then give 8192 + 1024 = 9216, or 2.25.
        const int64 fraction = FixedWrapShl(t, 12) / length;
        height = FixedWrapAdd(nearest->m_y, FixedWrapMul(FixedWrapSub(second->m_y, nearest->m_y), fraction) >> 12);
    }
    point.m_y = height;
    return true;
}

// Assigns each street node in the side band to the nearest of the four side points and flags that
// side. Entries are set to true but not reset, so the caller has to clear the array first.
void CPropertyBlocking::FindStreetSides(const CFixedVector2 sides[4], const bool blocked[4], bool street[4])
{
    CAreaShape band = m_OuterShape;
    std::vector<int32> ids;
    CollectStreetNodesInRect(band, ids);
    for (int32 id : ids) {
        CFixedVector2 node;
        if (!GetStreetNodePosition(id, node))
            continue;
        int32 side = -1;
        int64 best = kStreetSideSearchStart;
        for (int32 i = 0; i < 4; ++i) {
            const int64 distance = FixedLength2D(CFixedVector2::Subtract(sides[i], node));
            // On a tie the lower index wins.
            if (distance < best) {
                best = distance;
                side = i;
            }
        }
        // A node whose nearest side is blocked is dropped, not handed to the next nearest side.
        if (side >= 0 && !blocked[side])
            street[side] = true;
    }
}

bool CPropertyBlocking::Serialize(CInOut& ar, bool /*savegame*/)
{
    // The record has to exist before reading, as the saved data is read into it.
    if (!m_pHarbor && OwnerHasHarbourDummy())
        m_pHarbor = new CHarbourRecord();
    if (!m_pHarbor)
        return true;
    // Data without this element is accepted and leaves the record as it is.
    if (!ar.BeginElement("m_pHarbor", CInOut::OPTIONAL))
        return true;
    const bool ok = m_pHarbor->Serialize(ar);
    ar.EndElement("m_pHarbor");
    if (ar.IsReading()) {
        std::vector<CHarbourDock>& docks = m_pHarbor->GetDocks();
        // Dock positions and directions are taken from the owner's dummies instead of the saved
        // values. Dock 0 uses dummy number 1. The first missing dummy ends the loop, and later
        // docks keep what was read.
        for (size_t i = 0; i < docks.size(); ++i) {
            CFixedVector3 position;
            int64 direction = 0;
            if (!m_Owner->GetDummyWorldPosition(NumberedDummyName("harbour", static_cast<int32>(i) + 1), position,
                                                direction))
                break;
            docks[i].m_ptPosition = CFixedVector2(position.m_x, position.m_z);
            docks[i].m_Direction = direction;
        }
        ReadMoleCells(*m_pHarbor);
    }
    return ok;
}

int32 CPropertyBlocking::GetSize() const
{
    // Counts capacity, not size, because the vector holds on to reserved memory.
    size_t size = sizeof(CPropertyBlocking) + m_WalkingHeights.capacity() * sizeof(CFixedVector3);
    size += static_cast<size_t>(m_Shape.GetMemoryUsage() + m_OuterShape.GetMemoryUsage());
    for (const CAreaShape& shape : m_BuildBlockers)
        size += static_cast<size_t>(shape.GetMemoryUsage());
    for (const CAreaShape& shape : m_PathBlockers)
        size += static_cast<size_t>(shape.GetMemoryUsage());
    if (m_pHarbor)
        size += static_cast<size_t>(m_pHarbor->GetMemorySize());
    return static_cast<int32>(size);
}
