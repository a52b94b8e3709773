/*
 * Decides whether and where an object may stand, and keeps the grid's blocking data in step with
 * the objects on it. A placement request enters through CanPlaceObject, which picks a route:
 * snapping to a target, trying coast spots, the harbour check, or aligning to streets and
 * neighbours. The routes move the request itself, rebuild its footprint and let CheckPlacementAt
 * judge the pose, so the caller reads the final pose and refusal code from the same object. The
 * second half rebuilds blocking for tile rectangles, either at once or collected between a begin
 * and an end call. Both halves reuse m_FindResults, so one query's results must be consumed before
 * the next query runs.
 */
#include "Components2/GOP/GOPManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/FootprintTiles.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingVariation.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// Positions are fixed point with 12 fraction bits, so 4096 is one tile. Angles use the same scale
// per degree: 90 degrees is 368640.
constexpr int64 kTile = 4096;
constexpr int64 kHalfTile = 2048;
constexpr int64 kDegrees90 = 90 * 4096;
constexpr int64 kDegrees360 = 360 * 4096;
// Placement kinds of the object group's "ObjectPosition".
constexpr int32 kKindHarbour = 6;
constexpr int32 kKindCoast = 5;
constexpr int32 kKindRiver = 8;
constexpr int64 kCoastShrink = -100;
constexpr int32 kHarbourPieceGUID = 39501;

// Reasons for a refusal, written to m_Result next to the shared PLACEMENT_FREE and
// PLACEMENT_BLOCKED values.
enum EPlacementCode : int32 {
    CODE_TERRITORY = 2,
    CODE_TERRITORY_NEEDED = 3,
    CODE_OUT_OF_RANGE = 5,
    CODE_MISSING_OBJECT = 6,
    CODE_NO_RIVER_SPOT = 7,
    CODE_NO_COAST_SPOT = 8,
    CODE_HARBOUR = 10,
    CODE_OTHER_PLAYERS = 11,
    CODE_TERRITORY_KIND4 = 12,
    CODE_NOT_HARBOUR_TILE = 13,
};

int64 NormaliseTurn(int64 angle)
{
    // The remainder keeps the sign of the angle, so -90 degrees stays negative here and needs a
    // full turn added to become 270.
    angle %= kDegrees360;
    return angle < 0 ? angle + kDegrees360 : angle;
}

CFixedVector2 Ground(const CFixedVector3& v)
{
    return CFixedVector2(v.m_x, v.m_z);
}

POINT TileOf(const CFixedVector3& v)
{
    // The shift rounds down, where a division would round towards zero: a coordinate of -1 gives
    // tile -1, which the world edge test can refuse, and not tile 0.
    return POINT {static_cast<LONG>(v.m_x >> 12), static_cast<LONG>(v.m_z >> 12)};
}

int32 GUIDOf(const CPropertyDataContainer* asset)
{
    bool hasStandard = false;
    return asset ? asset->GetStandardGUID(hasStandard) : 0;
}

// The request keeps the variation record only; the footprint tiles and the
// harbour test take the index.
int32 VariationIndexOf(int32 guid, const CGUIDVariation* variation)
{
    // Records are compared by address. A variation that is not found counts as index 0.
    const int32 count = GetVariationCount(guid);
    for (int32 i = 0; i < count; ++i)
        if (GetGUIDVariation(guid, i) == variation)
            return i;
    return 0;
}

// A line through the origin along the direction; the normal is (z, -x).
void SetAlignLine(SAlignLine& line, const CFixedVector2& origin, CFixedVector2 direction)
{
    // Unit length matters: AutoAlign reads dot products with these vectors as distances and scales
    // them by whole tiles.
    direction.Normalize();
    line.m_Origin = origin;
    line.m_Direction = direction;
    line.m_Normal = CFixedVector2(direction.m_z, -direction.m_x);
}

// Whole tiles, halves away from zero.
int64 RoundToTiles(int64 v)
{
    // 2047 gives 0, 2048 gives 4096 and -2048 gives -4096. Negative values are mirrored first,
    // because the shift alone would send -2048 to 0.
    return v < 0 ? -(((-v + kHalfTile) >> 12) << 12) : ((v + kHalfTile) >> 12) << 12;
}

// The footprint's reference point: the centre of its first tile, so that
// snapping it onto a tile centre puts the whole footprint on whole tiles.
CFixedVector2 FootprintReference(const CGUIDVariation* variation)
{
    const std::vector<CFixedVector2> rect = GetVariationBlockerRectPoints(variation);
    if (rect.empty())
        return CFixedVector2(0, 0);
    // A footprint of 3 by 2 tiles centred on the origin has its lowest corner at (-6144, -4096),
    // so its reference is (-4096, -2048). Without points the object's own origin serves.
    int64 minX = rect.front().m_x;
    int64 minZ = rect.front().m_z;
    for (const CFixedVector2& p : rect) {
        minX = std::min(minX, p.m_x);
        minZ = std::min(minZ, p.m_z);
    }
    return CFixedVector2(minX + kHalfTile, minZ + kHalfTile);
}

// Half the larger extent of a variation, 20.12.
int64 HalfSizeOf(const CGUIDVariation* variation)
{
    // A size of 3 by 2 gives 3 * 4096 / 2 = 6144. A null variation counts as size 0.
    int32 x = 0;
    int32 z = 0;
    if (variation)
        variation->GetFootprintSize(x, z);
    return (static_cast<int64>(std::max(x, z)) << 12) / 2;
}

// A node is directed when it is linked: the line runs towards its first
// linked node.
int32 DirectedNeighbour(CStreetBuilder& streets, int32 id)
{
    // Yields -1 for a dead node and for one without a live neighbour other than itself; the caller
    // then has no street direction to use.
    const CStreetNode* node = streets.IsNodeLive(id) ? streets.GetStreetNode(id) : nullptr;
    if (!node)
        return -1;
    for (int32 neighbour : node->m_Neighbours)
        if (neighbour >= 0 && neighbour != id && streets.IsNodeLive(neighbour))
            return neighbour;
    return -1;
}

// A pose saved before trial placements and put back afterwards. The footprint is not part of it,
// so after SetPose m_Footprint still shows the last trial until PlaceRequestFootprint runs again.
struct SRequestPose {
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
};

SRequestPose PoseOf(const CObjectPlacement& request)
{
    return SRequestPose {request.m_Position, request.m_Direction};
}

void SetPose(CObjectPlacement& request, const SRequestPose& pose)
{
    request.m_Position = pose.m_Position;
    request.m_Direction = pose.m_Direction;
}

} // namespace

// The footprint of the request at its position: the variation's footprint
// placed and turned, or a circle of the radius without footprint points.
void CGOPManager::PlaceRequestFootprint(CObjectPlacement& request, int64 radius)
{
    // Has to run after a change of pose and before CheckPlacementAt, which reads m_Footprint for
    // the island object test and, without build blockers, as the shape to place.
    if (request.m_Variation && !request.m_Variation->GetBuildBlockers().empty()) {
        SFootprintPlacement placement;
        placement.m_Position = request.m_Position;
        placement.m_Direction = request.m_Direction;
        BuildFootprintShapes(request.m_Footprint, request.m_Variation, placement);
    } else {
        request.m_Footprint.SetCircle(Ground(request.m_Position), radius);
    }
}

bool CGOPManager::RunHarbourTest(CObjectPlacement& request)
{
    // The leading :: reaches the free function. The bare name would find the member
    // CheckHarbourPlacement, which itself ends in this test.
    const int32 guid = GUIDOf(request.m_Asset);
    if (::CheckHarbourPlacement(false, guid, VariationIndexOf(guid, request.m_Variation), request.m_Position,
                                request.m_Direction))
        return true;
    request.m_Result = CODE_HARBOUR;
    return false;
}

bool CGOPManager::CanPlaceObject(CObjectPlacement& request)
{
    // Partner and result start afresh on each call, but an align line already in the request is
    // kept, so a later call goes on from the line found earlier.
    request.m_SnapPartnerHID = 0;
    request.m_Result = PLACEMENT_FREE;
    if (!request.m_HasAlignLine) {
        request.m_AlignLine = SAlignLine();
        request.m_HasAlignLine = true;
    }
    // PlaceWithVariation dereferences both variation and asset. If either is missing, the pose is
    // judged as it stands, with the footprint the caller left in the request.
    bool result = request.m_Variation && request.m_Asset ? PlaceWithVariation(request) : CheckPlacementAt(request);

    if (result && request.m_Asset) {
        // The stone base and, for the harbour-bound special objects, the cells the wall network must accept.
        const int32 guid = GUIDOf(request.m_Asset);
        std::vector<POINT> required;
        std::vector<POINT> blocking;
        ComputeFootprintTiles(guid, VariationIndexOf(guid, request.m_Variation), request.m_Position,
                              request.m_Direction, required, blocking, false, request.m_StoneBaseCell);
        // Cells in both lists at once refuse the spot. Neither this refusal nor the harbour access
        // one below writes a code, so callers must go by the return value.
        if (!required.empty() && !blocking.empty())
            result = false;
        if (result && !required.empty() && !IsReservedGUIDRange(guid) && IsGUIDOfSpecialSetOrRange(guid)) {
            const int32 islandId =
                request.m_Island ? request.m_Island->GetID() : GetIslandIDAtPosition(request.m_Position);
            // The harbour-access test of the cells; an island without harbour building refuses them.
            result = m_HarbourManager &&
                     m_HarbourManager->CheckHarbourAccess(required, request.m_PlayerID, islandId, true);
        }
        if (result)
            result = RunHarbourTest(request);
    }
    // The clipper is handed the request after a refusal too, once pose and result are final.
    if (m_GRIDClipper)
        m_GRIDClipper->TakePlacementRequest(request);
    return result;
}

bool CGOPManager::PlaceWithVariation(CObjectPlacement& request)
{
    CPropertyDataContainer* asset = request.m_Asset;
    // Later rules replace earlier ones: the variation's radius is raised to at least half a tile,
    // but a nature or walking radius is then taken as it is. It shapes the footprint only when the
    // variation has no build blockers.
    int64 radius = std::max<int64>(request.m_Variation->GetRadius(), kHalfTile);
    const CPropertyDataNature* nature = asset->GetNature();
    if (nature)
        radius = nature->GetBlockingRadius();
    else if (asset->HasGroup(PROPERTYGROUP_WALKING))
        radius = kHalfTile;
    const bool treeLike = nature && nature->GetNatureType() == NATURETYPE_TREE;

    // The object the asset needs nearby.
    if (const CPropertyDataInfluence* influence = asset->GetInfluence())
        if (influence->GetInfluenceAssetNeeded() > 0) {
            // The search is centred on the position as requested, before any snapping or alignment
            // moves it. The influence radius is in whole tiles, hence the shift.
            CMatchInfo filter;
            filter.m_MatchFlags = MATCH_CIRCLE | MATCH_GUID;
            filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
            filter.m_MatchGUID = influence->GetInfluenceAssetNeeded();
            filter.m_SearchCenter = request.m_Position;
            filter.m_SearchRadius = static_cast<int64>(influence->GetInfluenceRadius(SFeatureList())) << 12;
            m_FindResults.clear();
            QueryObjects(filter, m_FindResults);
            // In this return form the assignment binds tighter than the comma: the code is stored
            // and false is returned.
            if (m_FindResults.empty())
                return request.m_Result = CODE_MISSING_OBJECT, false;
        }

    const CPropertyDataObject* object = asset->GetObject();
    if (object && object->GetSnapToGUID() != 0)
        return SnapToTarget(request, object->GetSnapToGUID(), radius);

    const int32 kind = object ? object->GetObjectPosition() : 0;
    // The harbour kind takes this route whatever m_CheckCoast says. Other kinds need that switch,
    // and without it they go on to the free placement below.
    if (kind == kKindHarbour) {
        PlaceRequestFootprint(request, radius);
        request.m_Footprint.Grow(kCoastShrink);
        return CheckHarbourPlacement(request);
    }
    if (request.m_CheckCoast && kind != 0)
        return PlaceOnCoastSpot(request, kind, radius);

    // Neighbouring tiles are tried later only if this holds; otherwise a single failed check is
    // final.
    const bool align = request.m_AutoAlign && !treeLike && request.m_HasAlignLine && request.m_AlignMode == 1;
    if (request.m_AutoAlign)
        AutoAlign(request, treeLike);
    // Saved after the alignment: the steps below all start from this pose, so they do not add up.
    const SRequestPose aligned = PoseOf(request);
    PlaceRequestFootprint(request, radius);
    if (CheckPlacementAt(request))
        return true;
    if (!align)
        return false;
    const SAlignLine& line = request.m_AlignLine;
    // Offsets are counted in the line's frame, x along the normal and y along the direction, so a
    // turned street still gives whole-tile steps. The first accepted offset wins, which makes the
    // order of m_NeighbourOffsets the order of preference.
    for (const POINT& offset : m_NeighbourOffsets) {
        const CFixedVector2 step = CFixedVector2::Add(CFixedVector2::Scale(line.m_Normal, offset.x * kTile),
                                                      CFixedVector2::Scale(line.m_Direction, offset.y * kTile));
        request.m_Position = aligned.m_Position;
        request.m_Position.m_x += step.m_x;
        request.m_Position.m_z += step.m_z;
        // The sideways step may land on higher or lower ground, so the height is read again.
        request.m_Position.m_y = GetTerrainHeight(request.m_Position, false, false);
        PlaceRequestFootprint(request, radius);
        if (CheckPlacementAt(request))
            return true;
    }
    // After a full failure the request goes back to the aligned pose, not to the one it came in
    // with, and the footprint is rebuilt to match.
    SetPose(request, aligned);
    PlaceRequestFootprint(request, radius);
    return false;
}

bool CGOPManager::SnapToTarget(CObjectPlacement& request, int32 snapGUID, int64 radius)
{
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_GUID | MATCH_CIRCLE | MATCH_GROUPS;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGUID = snapGUID;
    filter.m_SearchCenter = request.m_Position;
    filter.m_SearchRadius = 3 * kTile;
    CBaseObject* target = FindObjectAt(filter);
    // A target that already has a snap partner counts as missing.
    if (!target || GetSnapPartner(target->m_ID) != 0)
        return request.m_Result = CODE_MISSING_OBJECT, false;

    // A deposit of another resource does not serve this production.
    const CPropertyDataWareProduction* production = request.m_Asset->GetWareProduction();
    if (const IntValueTable* values = production ? GetIntValues(target->m_ID) : nullptr) {
        int32 resource = 0;
        values->Find(0, resource);
        const CPropertyDataBalancing* balancing = g_pBalancing;
        // The range test must come before GetResourceProduct is used as a lookup. A target without
        // a value table skips the whole comparison, while missing balancing data refuses the
        // target.
        const bool known = balancing && resource >= 0 && resource < kResourceTypeCount;
        if (!known || *balancing->GetResourceProduct(resource) != production->GetProduct())
            return request.m_Result = CODE_MISSING_OBJECT, false;
    }

    CFixedVector3 snap1;
    int64 direction1 = 0;
    if (target->GetDummyWorldPosition("snap01", snap1, direction1)) {
        CFixedVector3 snap2;
        int64 direction2 = 0;
        const CFixedVector2 at = Ground(request.m_Position);
        // The nearer of the two dummies is used; at equal distance snap01 stays.
        if (target->GetDummyWorldPosition("snap02", snap2, direction2) &&
            CFixedVector2::Distance(Ground(snap2), at) < CFixedVector2::Distance(Ground(snap1), at)) {
            snap1 = snap2;
            direction1 = direction2;
        }
        request.m_Position = snap1;
        // The object stands a quarter turn from the dummy: 300 degrees becomes 390 and is brought
        // back to 30.
        request.m_Direction = NormaliseTurn(direction1 + kDegrees90);
    } else {
        request.m_Position = target->m_Position;
        request.m_Direction = target->m_Direction;
    }
    request.m_SnapPartnerHID = target->m_ID;
    // From here on only the territory rules and the world edge can refuse the spot. The switches
    // are changed in the request itself and stay off after the call.
    request.m_CheckLand = false;
    request.m_CheckBlockedTiles = false;
    request.m_CheckObjects = false;

    PlaceRequestFootprint(request, radius);
    if (!CheckPlacementAt(request))
        return false;
    const int32 group = GetObjectGroup(target->m_ID);
    const ObjectGroup* members = group >= 0 ? GetObjectGroupMembers(group) : nullptr;
    // A target outside any group needs no further check. Otherwise the object must also fit at the
    // other members' poses, and one refusal rejects the whole group.
    if (!members)
        return true;
    const SRequestPose snapped = PoseOf(request);
    // A copy: the checks may change the groups' storage.
    const ObjectGroup hids = *members;
    bool result = true;
    for (int32 hid : hids) {
        CBaseObject* member = FindObject(hid);
        if (!member)
            continue;
        request.m_Position = member->m_Position;
        request.m_Direction = member->m_Direction;
        PlaceRequestFootprint(request, radius);
        if (!CheckPlacementAt(request)) {
            result = false;
            break;
        }
    }
    // Put back after success and failure alike, so the request ends on the chosen target and not
    // on the last member tried.
    SetPose(request, snapped);
    PlaceRequestFootprint(request, radius);
    return result;
}

bool CGOPManager::PlaceOnCoastSpot(CObjectPlacement& request, int32 kind, int64 radius)
{
    // Set up front, so it stands when there is no island or no spot to try. A refused spot may
    // replace it with a more exact code.
    request.m_Result = kind == kKindCoast ? CODE_NO_COAST_SPOT : kind == kKindRiver ? CODE_NO_RIVER_SPOT : 0;
    if (!request.m_Island)
        return false;
    std::vector<CIslandObjectPosition> spots;
    CSnapPositionRequest query;
    query.m_Placement = &request;
    query.m_Kind = kind;
    query.m_Point = Ground(request.m_Position);
    query.m_MaxDistance = 4 * kTile;
    query.m_Out = &spots;
    query.m_Align = request.m_HasAlignLine && request.m_AlignMode == 1 && request.m_AutoAlign;
    request.m_Island->CollectSnapPositions(query);

    const SRequestPose entry = PoseOf(request);
    for (const CIslandObjectPosition& spot : spots) {
        request.m_Position = spot.m_Position;
        request.m_Direction = spot.m_Direction;
        PlaceRequestFootprint(request, radius);
        // The shrink reaches m_Footprint only. With build blockers, CheckPlacementAt builds
        // m_Shapes from the variation at full size.
        request.m_Footprint.Grow(kCoastShrink);
        if (CheckPlacementAt(request)) {
            if (RunHarbourTest(request)) {
                // CheckPlacementAt writes m_Result only when it refuses, so the code set at the
                // start has to be cleared here.
                request.m_Result = PLACEMENT_FREE;
                return true;
            }
        }
        SetPose(request, entry);
    }
    return false;
}

// Works in two steps: it first chooses the line, from a nearby street or else a neighbour, and
// then turns and moves the request onto it. Tree-like objects and align modes other than 1 stop
// after the first step and keep their pose.
void CGOPManager::AutoAlign(CObjectPlacement& request, bool treeLike)
{
    const int64 halfSize = HalfSizeOf(request.m_Variation);
    SAlignLine& line = request.m_AlignLine;
    const POINT tile = TileOf(request.m_Position);

    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_LACKS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    // Six tiles to either side of the request's tile: tile 20 gives 14 to 27, with the right edge
    // one past the last tile.
    filter.m_SearchRect = RECT {tile.x - 6, tile.y - 6, tile.x + 7, tile.y + 7};
    m_FindResults.clear();
    QueryObjects(filter, m_FindResults);
    // Starting at half a tile means that a neighbour counts only if its gap is smaller than that.
    int64 best = kHalfTile;
    CBaseObject* nearest = nullptr;
    for (CBaseObject* neighbour : m_FindResults) {
        CGUIDVariation* variation = neighbour->GetVariationRecord();
        if (!variation || !neighbour->GetProperty(PROPERTYTYPE_BLOCKING) || GetSnapPartner(neighbour->m_ID) != 0)
            continue;
        const CFixedVector2 offset =
            CFixedVector2::Subtract(Ground(neighbour->m_Position), Ground(request.m_Position));
        const int64 along = std::abs(CFixedVector2::Dot(offset, line.m_Direction));
        const int64 across = std::abs(CFixedVector2::Dot(offset, line.m_Normal));
        // The gap between two squares in the line's frame, negative when they overlap. Two objects
        // of size 2 have half sizes of 4096 each: centres two tiles apart give 8192 - 8192 = 0 and
        // count, three tiles apart give 4096 and do not.
        const int64 distance = std::max(along, across) - (halfSize + HalfSizeOf(variation));
        if (distance < best) {
            best = distance;
            nearest = neighbour;
        }
    }

    CStreetPlanner* planner = m_StreetBuilder ? m_StreetBuilder->GetPlanner() : nullptr;
    int64 nodeDistance = 0;
    // Without a close neighbour the search reaches halfSize plus one tile, the same limit as
    // tested below. A closer neighbour lowers best and so shortens the reach, which lets it win
    // over a street farther away.
    const int32 node =
        planner ? planner->FindNearestNode(Ground(request.m_Position), best + kHalfTile + halfSize, nodeDistance) : -1;
    int32 linked = -1;
    if (node >= 0 && nodeDistance < halfSize + kTile)
        linked = DirectedNeighbour(*m_StreetBuilder, node);
    // A linked street node takes precedence over a neighbour. For a neighbour only its presence
    // counts: the line goes back to its default and is then set by the island. With neither, the
    // request's line stays as it was.
    if (linked >= 0) {
        const CFixedVector2 from = m_StreetBuilder->GetStreetNode(node)->GetPosition();
        const CFixedVector2 to = m_StreetBuilder->GetStreetNode(linked)->GetPosition();
        SetAlignLine(line, from, CFixedVector2::Subtract(to, from));
        request.m_HasAlignLine = true;
        ResetAlignLineOnIsland(line);
    } else if (nearest) {
        line = SAlignLine();
        request.m_HasAlignLine = true;
        ResetAlignLineOnIsland(line);
    }

    if (treeLike || request.m_AlignMode != 1)
        return;
    // The direction turned onto the line: the difference rounded to quarter turns.
    const int64 lineAngle = line.m_Direction.Angle();
    const int64 difference = NormaliseTurn(request.m_Direction - lineAngle);
    // Adding half a quarter before the division rounds to the nearest one. With a direction of 130
    // and a line at 10 degrees, the difference is 120, (120 + 360 + 45) / 90 gives 5, and 5 * 90 +
    // 10 = 460 comes back as 100.
    const int64 quarters = (difference + kDegrees360 + kDegrees90 / 2) / kDegrees90;
    request.m_Direction = NormaliseTurn(quarters * kDegrees90 + lineAngle);

    // The reference point onto whole tiles of the line's frame.
    std::vector<CFixedVector2> reference {FootprintReference(request.m_Variation)};
    // Has to follow the change of direction, since the reference point turns with the object.
    RotateAndMovePoints(reference, CFixedVector2(0, 0), request.m_Direction);
    const CFixedVector2 point = CFixedVector2::Add(Ground(request.m_Position), reference.front());
    const CFixedVector2 relative = CFixedVector2::Subtract(point, line.m_Origin);
    const int64 along = RoundToTiles(CFixedVector2::Dot(relative, line.m_Direction));
    const int64 across = RoundToTiles(CFixedVector2::Dot(relative, line.m_Normal));
    const CFixedVector2 snapped =
        CFixedVector2::Add(line.m_Origin, CFixedVector2::Add(CFixedVector2::Scale(line.m_Direction, along),
                                                             CFixedVector2::Scale(line.m_Normal, across)));
    // Taking the reference off again turns the snapped point back into an object position. With
    // the line's origin at 0, a position of 5000 and a reference of -4096 give 904, which snaps to
    // 0, so the object moves to 4096.
    request.m_Position.m_x = snapped.m_x - reference.front().m_x;
    request.m_Position.m_z = snapped.m_z - reference.front().m_z;
}

// Judges the pose without moving it and stops at the first refusal: territory, world edge, land,
// blocked tiles, then other objects. On the way it refills m_Shapes and m_Tiles, which belong to
// the pose checked last.
bool CGOPManager::CheckPlacementAt(CObjectPlacement& request)
{
    const int32 islandId = request.m_Island ? request.m_Island->GetID() : -1;
    CPropertyDataContainer* asset = request.m_Asset;
    if (request.m_CheckTerritory && asset && !CheckTerritoryAt(request, islandId))
        return false;

    request.m_Shapes.clear();
    if (request.m_Variation && !request.m_Variation->GetBuildBlockers().empty()) {
        const CFixedVector2 at = Ground(request.m_Position);
        for (const CAreaShape& blocker : request.m_Variation->GetBuildBlockers()) {
            request.m_Shapes.emplace_back();
            request.m_Shapes.back().SetTransformed(blocker.GetPoints(), at, request.m_Direction);
        }
    } else {
        request.m_Shapes.push_back(request.m_Footprint);
    }
    request.m_Tiles.clear();
    bool outside = false;
    for (CAreaShape& shape : request.m_Shapes) {
        if (shape.IsEmpty())
            continue;
        const RECT tiles = GetShapeTileBounds(shape);
        // At least one tile is taken per axis, so a shape with equal left and right bounds of 5
        // still covers tile 5. The tiles come from the bounding box, and a turned shape therefore
        // adds its corners as well.
        for (LONG z = tiles.top; z < std::max<LONG>(tiles.bottom, tiles.top + 1); ++z)
            for (LONG x = tiles.left; x < std::max<LONG>(tiles.right, tiles.left + 1); ++x) {
                request.m_Tiles.push_back(POINT {x, z});
                // Only noted here, so that m_Tiles is complete even when the edge refuses the
                // spot.
                outside = outside || x < 0 || z < 0 || x >= m_Width || z >= m_Height;
            }
    }
    // Nothing stands beyond the world's edge.
    if (outside)
        return request.m_Result = PLACEMENT_BLOCKED, false;

    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    // Objects with a placement kind skip the land and blocked tile tests, whatever the request's
    // switches say.
    if (!object || object->GetObjectPosition() == 0) {
        // A check that is switched on but has no grid to ask refuses the spot.
        if (request.m_CheckLand && (!m_GRIDManager || !IsOnLand(*m_GRIDManager, request)))
            return request.m_Result = PLACEMENT_BLOCKED, false;
        if (request.m_CheckBlockedTiles && (!m_GRIDManager || HasBlockedTile(*m_GRIDManager, request)))
            return request.m_Result = PLACEMENT_BLOCKED, false;
    }
    // CheckPlacement answers true for a conflict, hence the negation.
    if (request.m_CheckObjects)
        return m_GRIDManager && !CheckPlacement(*m_GRIDManager, request);
    return true;
}

bool CGOPManager::CheckTerritoryAt(CObjectPlacement& request, int32 islandId)
{
    CPropertyDataContainer* asset = request.m_Asset;
    const int32 player = request.m_PlayerID;
    // Owner -1 means unowned ground, which is accepted only if the request allows it.
    const auto accepts = [&](int32 owner) { return owner == player || (owner == -1 && request.m_AllowUnowned); };
    const CPropertyDataInfluence* influence = asset->GetInfluence();
    const uint32 needed = influence ? influence->GetInfluenceRadiusTypesNeeded() : 0;
    // Three cases: without influence data the ground must be acceptable by its owner; with
    // influence of type 0, 1 or 3 unowned ground may pass through nearby own territory; otherwise
    // the needed types decide. Influence data with none of these leaves ownership unchecked.
    if (!influence) {
        if (!accepts(GetTerritoryOwnerAt(request.m_Position, 0)))
            return request.m_Result = CODE_TERRITORY, false;
    } else if (influence->HasInfluenceRadiusType(0) || influence->HasInfluenceRadiusType(1) ||
               influence->HasInfluenceRadiusType(3)) {
        int32 owner = GetTerritoryOwnerAt(request.m_Position, static_cast<int32>(needed));
        if (owner != player && owner != -1)
            return request.m_Result = CODE_TERRITORY, false;
        // Another player's ground has been refused by now. For unowned ground the asset's range,
        // in tiles, decides which owner counts: a range of 5 searches 20480 units around the
        // position.
        if (owner == -1) {
            int32 range = 0;
            GetInfluenceRange(GUIDOf(asset), islandId, player, range);
            owner = IsNearOwnTerritory(request.m_Position, static_cast<int64>(range) << 12, player);
        }
        if (!accepts(owner))
            return request.m_Result = CODE_OUT_OF_RANGE, false;
    } else if (needed != 0) {
        if (!accepts(GetTerritoryOwnerAt(request.m_Position, static_cast<int32>(needed)))) {
            // The lowest matching test names the reason: bit 0 comes first, then bits 1 and 3
            // together, then bit 4.
            if (needed & 0x1u)
                request.m_Result = CODE_TERRITORY;
            else if (needed & 0xAu)
                request.m_Result = CODE_TERRITORY_NEEDED;
            else if (needed & 0x10u)
                request.m_Result = CODE_TERRITORY_KIND4;
            return false;
        }
    }
    // Runs after the ownership cases whichever one applied, so own territory alone does not settle
    // the matter.
    if (IsBlockedByOtherPlayers(player, asset, request.m_Position.m_x, request.m_Position.m_z, islandId,
                                asset->HasGroup(PROPERTYGROUP_ARMY)))
        return request.m_Result = CODE_OTHER_PLAYERS, false;
    if (IslandHasObjectInShape(islandId, request.m_Footprint))
        return request.m_Result = PLACEMENT_BLOCKED, false;
    return true;
}

bool CGOPManager::CheckHarbourPlacement(CObjectPlacement& request)
{
    // The exception covers one harbour piece while an object of the special set is being
    // previewed. It lifts the tile test and the general check, but not the final harbour test.
    const bool excepted = GUIDOf(request.m_Asset) == kHarbourPieceGUID && IsGUIDOfSpecialSet(GetPreviewGUID());
    if (!IsHarbourPosition(TileOf(request.m_Position)) && !excepted)
        return request.m_Result = CODE_NOT_HARBOUR_TILE, false;
    request.m_CheckLand = false;
    request.m_CheckBlockedTiles = false;
    // CheckPlacementAt stands first in the condition so that it also runs for the exception and
    // fills the request's shapes and tiles.
    if (!CheckPlacementAt(request) && !excepted)
        return false;
    return RunHarbourTest(request);
}

void CGOPManager::RebuildObjectBlockingInRect(int32 x0, int32 y0, int32 x1, int32 y1,
                                              const std::set<CBaseObject*>& excluded)
{
    if (!m_GRIDManager)
        return;
    // x1 and y1 are inclusive. For 10 to 12 the rebuilt area is 8 to 15, two tiles more on either
    // side, with the right edge exclusive.
    const RECT area {std::max<LONG>(x0 - 2, 0), std::max<LONG>(y0 - 2, 0), std::min<LONG>(x1 + 3, m_Width),
                     std::min<LONG>(y1 + 3, m_Height)};
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    if (m_DeferredBlockingDepth > 0) {
        // The marks are kept for the world size the deferral began with.
        if (excluded.empty() && area.right <= m_DeferredWidth && area.bottom <= m_DeferredHeight) {
            for (LONG z = area.top; z < area.bottom; ++z)
                std::fill_n(m_DeferredTiles.begin() + static_cast<std::ptrdiff_t>(z) * m_DeferredWidth + area.left,
                            area.right - area.left, uint8 {1});
            // Empty bounds are replaced, not joined: a union with (0, 0, 0, 0) would stretch the
            // area to the world's corner.
            m_DeferredBounds = m_DeferredBounds.left >= m_DeferredBounds.right
                                   ? area
                                   : RECT {std::min(m_DeferredBounds.left, area.left),
                                           std::min(m_DeferredBounds.top, area.top),
                                           std::max(m_DeferredBounds.right, area.right),
                                           std::max(m_DeferredBounds.bottom, area.bottom)};
            return;
        }
        // A rebuild without some objects (one leaving) sees the waiting ones first.
        FlushDeferredBlocking();
    }
    // The object search reaches two tiles beyond the rebuilt area, to find objects that stand
    // outside but reach into it.
    RebuildBlockingArea(area, RECT {x0 - 4, y0 - 4, x1 + 5, y1 + 5}, excluded);
}

void CGOPManager::BeginDeferredBlockingRebuild()
{
    if (!m_DeferBlockingOnLoad || !m_GRIDManager)
        return;
    // Calls may nest. Only the outermost one sets up the marks; an inner one must not wipe those
    // already waiting.
    if (m_DeferredBlockingDepth++ == 0) {
        m_DeferredWidth = std::max(m_Width, 0);
        m_DeferredHeight = std::max(m_Height, 0);
        m_DeferredTiles.assign(static_cast<size_t>(m_DeferredWidth) * m_DeferredHeight, 0);
        m_DeferredBounds = RECT {0, 0, 0, 0};
    }
}

void CGOPManager::EndDeferredBlockingRebuild()
{
    // The zero test comes first, so an end call without an active begin does not take the depth
    // below zero.
    if (m_DeferredBlockingDepth == 0 || --m_DeferredBlockingDepth > 0)
        return;
    // The flush reads the marks, so it has to come before they are released.
    FlushDeferredBlocking();
    m_DeferredTiles.clear();
    m_DeferredTiles.shrink_to_fit();
}

void CGOPManager::FlushDeferredBlocking()
{
    // Taken and reset first, so that marks set after a flush in the middle of a deferral start
    // with fresh bounds.
    const RECT bounds = m_DeferredBounds;
    m_DeferredBounds = RECT {0, 0, 0, 0};
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom)
        return;
    // Runs of marked tiles row by row; a run the next row repeats grows its
    // rectangle downwards, any other closes it.
    struct SOpen {
        RECT m_Rect;
        bool m_Seen;
    };
    std::vector<SOpen> open;
    std::vector<RECT> rects;
    // Runs one step past the last row. That step reads no tiles, so no rectangle is seen and those
    // still open get closed.
    for (LONG z = bounds.top; z <= bounds.bottom; ++z) {
        for (SOpen& entry : open)
            entry.m_Seen = false;
        if (z < bounds.bottom) {
            const uint8* row = m_DeferredTiles.data() + static_cast<std::ptrdiff_t>(z) * m_DeferredWidth;
            for (LONG x = bounds.left; x < bounds.right;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                const LONG start = x;
                while (x < bounds.right && row[x])
                    ++x;
                // Both edges must match. If rows 3 and 4 hold the run 5 to 8 and row 5 holds 5 to
                // 9, the result is one rectangle over rows 3 and 4 and a second one for row 5.
                auto same = std::find_if(open.begin(), open.end(), [&](const SOpen& entry) {
                    return entry.m_Rect.left == start && entry.m_Rect.right == x;
                });
                if (same != open.end()) {
                    same->m_Rect.bottom = z + 1;
                    same->m_Seen = true;
                } else {
                    open.push_back(SOpen {RECT {start, z, x, z + 1}, true});
                }
            }
            // The marks are wiped as they are read, because the buffer stays in use when the flush
            // happens during a deferral.
            std::fill_n(m_DeferredTiles.begin() + static_cast<std::ptrdiff_t>(z) * m_DeferredWidth + bounds.left,
                        bounds.right - bounds.left, uint8 {0});
        }
        // Walking backwards keeps the indices still to be visited valid after an erase.
        for (size_t i = open.size(); i-- > 0;) {
            if (open[i].m_Seen)
                continue;
            rects.push_back(open[i].m_Rect);
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const std::set<CBaseObject*> none;
    for (const RECT& rect : rects) {
        // The world may have become smaller since the tiles were marked, so the rectangles are cut
        // to its current size.
        const RECT area {rect.left, rect.top, std::min<LONG>(rect.right, m_Width), std::min<LONG>(rect.bottom, m_Height)};
        // The marked areas already include the two-tile margin; two more give the same reach as a
        // direct rebuild.
        if (area.left < area.right && area.top < area.bottom)
            RebuildBlockingArea(area, RECT {area.left - 2, area.top - 2, area.right + 2, area.bottom + 2}, none);
    }
}

// Clears the area's building and street layers, then marks them again from the objects found in
// the wider query rectangle. Excluded objects are treated as if they were already gone.
void CGOPManager::RebuildBlockingArea(const RECT& area, const RECT& query, const std::set<CBaseObject*>& excluded)
{
    m_GRIDManager->SetBuildingAndStreetLayers(area, false);

    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
    filter.m_SearchRect = query;
    m_FindResults.clear();
    QueryObjects(filter, m_FindResults);

    const auto blockingOf = [](CBaseObject* object) {
        return static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
    };
    const auto rulesOf = [](CBaseObject* object) {
        CPropertyDataContainer* asset = object->GetPropertyData();
        return asset ? asset->GetBlocking() : nullptr;
    };
    // Lists kept between rebuilds (they are small and frequent), one set per thread.
    struct SLists {
        std::vector<CBaseObject*> m_Kept;
        std::vector<CBaseObject*> m_Priority;
        std::vector<CAreaShape*> m_Blocked;
        std::vector<CAreaShape*> m_River;
        std::vector<CAreaShape*> m_Streets;
    };
    thread_local SLists lists;
    std::vector<CBaseObject*>& kept = lists.m_Kept;
    std::vector<CBaseObject*>& priority = lists.m_Priority;
    // The lists keep their capacity between calls and still hold the previous rebuild's pointers
    // until they are cleared here.
    kept.clear();
    priority.clear();
    for (CBaseObject* object : m_FindResults) {
        // An empty footprint blocks nothing (its bounds would name tile (0, 0)).
        if (excluded.count(object) != 0 || !blockingOf(object) || blockingOf(object)->GetShape().IsEmpty())
            continue;
        kept.push_back(object);
        const CPropertyDataBlocking* rules = rulesOf(object);
        if (rules && rules->GetPathblockingPrio() > 0)
            priority.push_back(object);
    }
    // An object with a path-blocking priority hides the objects it overlaps.
    std::vector<CAreaShape*>& blockedShapes = lists.m_Blocked;
    std::vector<CAreaShape*>& riverShapes = lists.m_River;
    blockedShapes.clear();
    riverShapes.clear();
    for (CBaseObject* object : kept) {
        CAreaShape& shape = blockingOf(object)->GetShape();
        // Priority objects do not hide one another: two that overlap both stay. A hidden object
        // neither marks tiles nor reaches the path cells.
        if (std::find(priority.begin(), priority.end(), object) == priority.end()) {
            const bool hidden = std::any_of(priority.begin(), priority.end(), [&](CBaseObject* high) {
                return blockingOf(high)->GetShape().Intersects(shape);
            });
            if (hidden)
                continue;
        }
        const CPropertyDataBlocking* rules = rulesOf(object);
        if (rules && rules->HasBlockingRule(BLOCKINGRULE_NORIVERBLOCKING))
            riverShapes.push_back(&shape);
        else
            blockedShapes.push_back(&shape);
        // Independent of the list chosen above: a shape with the harbour building rule leaves its
        // tiles unmarked but still takes part in the path cells.
        if (!(rules && rules->HasBlockingRule(BLOCKINGRULE_HABOURBUILDING)))
            m_GRIDManager->MarkShapeTiles(shape, true, false);
    }
    std::vector<CAreaShape*>& streetShapes = lists.m_Streets;
    streetShapes.clear();
    // Without a street builder the list stays empty and the path cells are still rebuilt.
    if (m_StreetBuilder) {
        const int32 rect[4] = {area.left, area.top, area.right, area.bottom};
        m_StreetBuilder->CollectSegmentAreasInRect(rect, streetShapes);
    }
    // Comes last, once the lists are complete. They hold pointers to the objects' own shapes, not
    // copies, so those objects must stay alive during this call.
    m_GRIDManager->RebuildPathCells(area, blockedShapes, streetShapes, {}, {}, riverShapes);
}

int32 CGOPManager::GetBridgeForGap(int64 length, int32& guid)
{
    // guid works both ways: it names the asset on entry and holds its bridge on return, or 0 if
    // the asset or its object data is missing.
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    guid = object ? object->GetBridgeGUID() : 0;
    // The first three tiles of the gap do not count: a length of 16384 is 4 tiles and gives 1, 3
    // tiles or fewer give 0, and 6 or more stay at 3.
    return static_cast<int32>(std::clamp<int64>((length >> 12) - 3, 0, 3));
}
