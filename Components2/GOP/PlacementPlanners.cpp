/*
 * Turns placement input into calls on the wall network, the street planner and the grid clipper,
 * and turns their state back into lists of objects, tiles and HIDs. Targets are looked up afresh
 * through the object manager, and where one is missing the call does nothing or gives an empty
 * answer. A wall plan runs from Begin through Hover and Click to Cancel or Reset, and the network
 * holds its state between those calls. A removal starts with SelectRemovalAt and grows with
 * ExtendRemovalArea; the mode and list queries answer only while the clipper's area drag is
 * running, and Clear resets it.
 */
#include "Components2/GOP/PlacementPlanners.h"

#include "Components2/GOP/FootprintTiles.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"

#include <algorithm>

namespace
{
// Edge of a tile in world units. It equals 1 << 12, which is why the tile index of a coordinate is
// found by shifting right by 12.
constexpr int64 kTile = 4096;
}

CWallPlanner::CWallPlanner(CGOPManager* manager) : m_Manager(manager) {}

// The network is fetched on each call and not kept, so a null result has to be expected by each
// caller.
CWallNetwork* CWallPlanner::Network() const { return m_Manager ? m_Manager->GetWallNetwork() : nullptr; }

void CWallPlanner::Begin(int32 kind, int32 player)
{
    if (CWallNetwork* walls = Network()) {
        // The old drag ends before player and kind change, so a wall begun for one player or kind
        // is not continued under another.
        walls->EndDrag();
        walls->SetPlanPlayerAndKind(player, kind);
    }
}

bool CWallPlanner::Hover(const CFixedVector3& position, int32 code)
{
    CWallNetwork* walls = Network();
    if (!walls)
        return false;
    // The input has to be handled before the validity is read, as the answer is meant for the plan
    // after this move and not for the one before it.
    walls->HandleDragInput(position, code);
    return walls->IsPlanValid();
}

void CWallPlanner::Click(const CFixedVector3& position, int32 code)
{
    if (CWallNetwork* walls = Network())
        walls->HandleButtonInput(position, code);
}

void CWallPlanner::Cancel()
{
    if (CWallNetwork* walls = Network())
        walls->EndDrag();
}

void CWallPlanner::Reset()
{
    if (CWallNetwork* walls = Network()) {
        // Cancel ends the drag alone; this also ends the placement in the network.
        walls->EndDrag();
        walls->EndPlacement();
    }
}

void CWallPlanner::SetAligned(bool aligned)
{
    if (CWallNetwork* walls = Network())
        walls->SetPreferX(aligned);
}

int32 CWallPlanner::QueryTile(int32 x, int32 y) const
{
    CWallNetwork* walls = Network();
    return walls ? walls->QueryTopologyTile(x, y) : 0;
}

bool CWallPlanner::IsDrawing() const
{
    CWallNetwork* walls = Network();
    return walls && walls->IsDragging();
}

int32 CWallPlanner::GetIslandID() const
{
    CWallNetwork* walls = Network();
    return walls ? walls->GetPlannedIsland() : 0;
}

int32 CWallPlanner::CountPending() const
{
    CWallNetwork* walls = Network();
    return walls ? walls->CountTilesToBuild() : 0;
}

std::vector<SPlannedObject> CWallPlanner::GetPlannedObjects() const
{
    std::vector<SPlannedObject> out;
    CWallNetwork* walls = Network();
    if (!walls)
        return out;
    return GetSegmentObjects(walls->GetPlannedTilePoints(), walls->GetPlannedKindGUID());
}

// Gives one object per tile, in the order of the tiles and with repeated tiles kept. Variation and
// direction stay at their default of 0.
std::vector<SPlannedObject> CWallPlanner::GetSegmentObjects(const std::vector<POINT>& tiles, int32 guid) const
{
    std::vector<SPlannedObject> out;
    for (const POINT& tile : tiles) {
        SPlannedObject object;
        object.m_GUID = guid;
        // The half tile moves the point from the lower corner to the centre: tile 3 gives 3 * 4096
        // + 2048 = 14336. kTile is 64 bits wide, so the product is too.
        object.m_Position = CFixedVector3(tile.x * kTile + kTile / 2, 0, tile.y * kTile + kTile / 2);
        // The height is looked up at the position just set, so x and z must be filled first.
        // Without a manager y stays 0.
        if (m_Manager)
            object.m_Position.m_y = m_Manager->GetTerrainHeight(object.m_Position, true, true);
        out.push_back(object);
    }
    return out;
}

int32 CWallPlanner::GetWallGUID(int32 kind) { return CWallNetwork::GetKindGUID(kind); }

int32 CWallPlanner::GetWallKindOfGUID(int32 guid) { return CWallNetwork::GetWallKindForGUID(guid); }

CPlacementPlanner::CPlacementPlanner(CGOPManager* manager) : m_Manager(manager) {}

CStreetPlanner* CPlacementPlanner::GetStreetPlanner() const
{
    CStreetBuilder* builder = m_Manager ? m_Manager->GetStreetBuilder() : nullptr;
    return builder ? builder->GetPlanner() : nullptr;
}

bool CPlacementPlanner::CheckPlacement(int32 islandId, int32 player, int32 guid, CFixedVector3& position,
                                       int64& direction, int32 variation, bool normal, bool turnable,
                                       const POINT& anchorTile, int32& reason) const
{
    // Cleared before anything can fail, so a missing clipper shows as false with reason 0.
    reason = 0;
    CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr;
    if (!clipper)
        return false;
    SPlacementObjectRequest request;
    request.m_IslandID = islandId;
    request.m_PlayerID = player;
    request.m_GUID = guid;
    request.m_Position = position;
    request.m_Direction = direction;
    request.m_Variation = variation;
    request.m_Flag = normal;
    request.m_AutoRotate = turnable;
    request.m_StartTile = anchorTile;
    const bool allowed = clipper->SetPlacementObject(request);
    if (!allowed) {
        reason = clipper->GetPlacementReason();
        return false;
    }
    // Copied back only when allowed; after a refusal the caller's position and direction are as
    // they were passed in.
    position = request.m_Position;
    direction = request.m_Direction;
    return true;
}

std::vector<SPlannedObject> CPlacementPlanner::GetPlacementList(int32 list) const
{
    // Walls are answered before the clipper is looked up, since their list does not depend on it.
    // Numbers other than 0 and 1 give an empty list.
    if (list == 1)
        return GetWallPlanner().GetPlannedObjects();
    std::vector<SPlannedObject> out;
    CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr;
    if (list != 0 || !clipper)
        return out;
    // The braces fill SPlannedObject in the order its members are declared. GUID and variation are
    // both int32, so swapping those members would still compile and mix up the values here.
    for (const SPreviewRecord& record : clipper->GetPreviewRecords(false))
        out.push_back({record.m_GUID, record.m_Variation, record.m_Position, record.m_Direction});
    return out;
}

int32 CPlacementPlanner::CountPendingSegments(int32 guid) const
{
    int32 count = 0;
    // A GUID in the reserved range gets the count of the current wall plan, whichever wall kind it
    // names. Other GUIDs count only if the street planner is set to that very street, else the
    // result is 0.
    if (CGOPManager::IsReservedGUIDRange(guid))
        count += GetWallPlanner().CountPending();
    else if (CStreetPlanner* streets = GetStreetPlanner(); streets && streets->m_StreetGUID == guid)
        count += streets->CountPlannedPointsToBuild();
    return count;
}

int32 CPlacementPlanner::CheckObject(int32 player, int32 guid, const CFixedVector3& position, int64 direction) const
{
    if (!m_Manager)
        return 0;
    // The request is a named object because the reason is read back from its m_Result after the
    // check.
    CObjectPlacement request(player, position, direction, guid, 0, true, false);
    if (m_Manager->CanPlaceObject(request))
        return 0;
    // A refusal always has a reason.
    return request.m_Result != 0 ? request.m_Result : 1;
}

void CPlacementPlanner::SelectRemovalAt(const CFixedVector3& position, int32 player)
{
    if (CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr)
        clipper->BeginAreaDrag(player, position, false);
}

void CPlacementPlanner::ExtendRemovalArea(const CFixedVector3& position)
{
    CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr;
    // A move without a running area drag is ignored, so SelectRemovalAt has to come first.
    if (clipper && clipper->IsAreaDragActive())
        clipper->UpdateAreaDrag(position);
}

bool CPlacementPlanner::IsAreaMode() const
{
    CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr;
    return clipper && clipper->IsAreaDragActive() && clipper->IsDragOnStreet();
}

bool CPlacementPlanner::IsStreetMode() const
{
    CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr;
    return clipper && clipper->IsAreaDragActive() && clipper->IsWallDrag();
}

void CPlacementPlanner::GetRemovalCorners(CFixedVector3& first, CFixedVector3& second) const
{
    // Both corners are zeroed first, so without a clipper the caller gets the origin twice and not
    // old values.
    first = CFixedVector3();
    second = CFixedVector3();
    if (CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr)
        clipper->GetDragRect(first, second);
}

std::vector<int32> CPlacementPlanner::GetRemovalList() const
{
    CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr;
    if (!clipper || !clipper->IsAreaDragActive())
        return {};
    return clipper->GetMarkedObjects();
}

std::vector<int32> CPlacementPlanner::CollectStreetSegments(const CFixedVector3& first,
                                                            const CFixedVector3& second) const
{
    std::vector<int32> out;
    const CWallPlanner walls = GetWallPlanner();
    // The corners may come in either order. The shift rounds down, also below zero: -1 gives tile
    // -1, where a division by 4096 would give 0. An x range of 4000 to 8200 covers tiles 0 to 2,
    // both ends included.
    const int32 x0 = static_cast<int32>(std::min(first.m_x, second.m_x) >> 12);
    const int32 x1 = static_cast<int32>(std::max(first.m_x, second.m_x) >> 12);
    const int32 z0 = static_cast<int32>(std::min(first.m_z, second.m_z) >> 12);
    const int32 z1 = static_cast<int32>(std::max(first.m_z, second.m_z) >> 12);
    // Goes column by column, with x outside. An HID met on several tiles is kept once, at the
    // place where it was first met.
    for (int32 x = x0; x <= x1; ++x)
        for (int32 z = z0; z <= z1; ++z)
            if (const int32 hid = walls.QueryTile(x, z); hid > 0 && std::find(out.begin(), out.end(), hid) == out.end())
                out.push_back(hid);
    return out;
}

void CPlacementPlanner::Clear()
{
    if (CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr)
        clipper->ResetDragState();
}

void CPlacementPlanner::BeginDragPlacement()
{
    if (CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr)
        clipper->ResetPreviewState();
}

bool CPlacementPlanner::CheckDragPlacement(int32 islandId, int32 player, int32 guid, int32 variation,
                                           const CFixedVector3& press, const CFixedVector3& position) const
{
    (void)islandId;
    CGRIDClipper* clipper = m_Manager ? m_Manager->GetGRIDClipper() : nullptr;
    return clipper && clipper->SetAreaPlacement(player, guid, variation, press, position);
}

int32 CWallPlanner::GetWallKind(int32 buildingGUID)
{
    // The reserved range is tested first, so a GUID that both tests accept still gets kind 1.
    return !CGOPManager::IsReservedGUIDRange(buildingGUID) && CGOPManager::IsGUIDOfSpecialSetOrRange(buildingGUID)
               ? 2
               : 1;
}

std::vector<int32> CWallPlanner::GetSegmentsOnTiles(const std::vector<POINT>& tiles) const
{
    std::vector<int32> hids;
    for (const POINT& tile : tiles) {
        const int32 hid = QueryTile(tile.x, tile.y);
        // QueryTile gives 0 for a tile without a wall. The search through the list keeps an HID
        // single when several tiles, or a repeated tile, lead to it.
        if (hid != 0 && std::find(hids.begin(), hids.end(), hid) == hids.end())
            hids.push_back(hid);
    }
    return hids;
}

// Whatever the caller's lists held is dropped. ComputeFootprintTiles takes the tiles to add before
// the tiles to remove, the reverse of the order here; both are lists of POINT, so a mix-up would
// compile and swap building with removing.
void CPlacementPlanner::CollectWallChanges(int32 guid, int32 variation, const CFixedVector3& position,
                                           int64 direction, const POINT& anchorTile, std::vector<POINT>& removed,
                                           std::vector<POINT>& added) const
{
    removed.clear();
    added.clear();
    // The filtered lists: what must hold a wall and has none, what must be
    // free of walls and has one.
    ComputeFootprintTiles(guid, variation, position, direction, added, removed, false, anchorTile);
}
