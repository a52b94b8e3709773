/*
 * Turns one pattern node into world objects in three passes: central buildings, then street runs,
 * then reserved rectangles for farms and production buildings. BuildPattern drives the passes
 * under one id, and a refused central building ends the run before streets or reservations exist.
 * Element rectangles are in pattern tiles; the helpers shift them so that the pattern's middle
 * lies on the origin. The two find methods then walk the reservations of one id in list order.
 */
#include "Game/KIEngine/AIPlayerInterface/AIPatternBuilder.h"

#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/InOut.h"

namespace
{

// One tile in 20.12 fixed point, so a right shift by 12 turns world units back into tiles.
constexpr int64 kTile = 4096;

// A missing definition places by the default size of 64 tiles.
int64 HalfSize(const CAIPattern* pattern)
{
    return (pattern ? pattern->m_Size : 64) / 2;
}

// origin + (value - half) tiles, in 32 bits from the origin's low 32 bits.
LONG PlaceCoordinate(int64 origin, int32 value, int64 half)
{
    // The sum wraps at 32 bits instead of saturating. With the origin at 409600 (tile 100), value
    // 10 and half 32, the result is 409600 - 22 * 4096 = 319488, which is tile 78.
    const int64 low = static_cast<int32>(origin);
    return static_cast<int32>(static_cast<uint32>(low + (value - half) * kTile));
}

} // namespace

bool CAIAreaReservation::Serialize(CInOut& archive)
{
    // A missing member keeps its default.
    archive.SerializeMemberRect("m_FarmRect", m_FarmRect, CInOut::OPTIONAL);
    archive.SerializeInt("m_ID", m_ID, CInOut::OPTIONAL);
    archive.SerializeInt("m_StreetDirection", m_StreetDirection, CInOut::OPTIONAL);
    archive.SerializeInt("m_Type", m_Type, CInOut::OPTIONAL);
    return true;
}

bool CAIPatternBuilder::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_CurrentUniqueID", m_CurrentUniqueID, CInOut::OPTIONAL);
    archive.SerializeMemberList("m_AIAreas", m_AIAreas, CInOut::OPTIONAL);
    archive.SerializeArrayMember("m_ProblemPatterns", m_ProblemPatterns, CInOut::OPTIONAL);
    return true;
}

RECT CAIPatternBuilder::GetElementWorldRect(const CAIPattern* pattern, const CFixedVector3& origin, int32 x1,
                                            int32 z1, int32 x2, int32 z2)
{
    const int64 half = HalfSize(pattern);
    return RECT {PlaceCoordinate(origin.m_x, x1, half), PlaceCoordinate(origin.m_z, z1, half),
                 PlaceCoordinate(origin.m_x, x2, half), PlaceCoordinate(origin.m_z, z2, half)};
}

CFixedVector3 CAIPatternBuilder::GetElementCentre(const CAIPattern* pattern, int32 x1, int32 z1, int32 x2, int32 z2)
{
    // Halving drops the remainder, so the centre falls on a whole tile: x from 30 to 33 gives 31,
    // and with half 32 the offset is -1 tile, or -4096. The caller adds the origin.
    const int64 half = HalfSize(pattern);
    const int64 x = ((static_cast<int64>(x1) + x2) / 2 - half) * kTile;
    const int64 z = ((static_cast<int64>(z1) + z2) / 2 - half) * kTile;
    return CFixedVector3(x, 0, z);
}

CAIAreaReservation* CAIPatternBuilder::FindReservation(int32 id)
{
    for (CAIAreaReservation& reservation : m_AIAreas)
        if (reservation.m_ID == id)
            return &reservation;
    return nullptr;
}

CAIAreaReservation* CAIPatternBuilder::FindNextReservation(int32 id, const CAIAreaReservation* after)
{
    bool passed = false;
    // The start is matched by address, not by id, so it must still point into m_AIAreas; an append
    // by BuildPattern can move the elements and leave old pointers dangling. A null start gives
    // null. Testing before marking keeps the start itself from being returned.
    for (CAIAreaReservation& reservation : m_AIAreas) {
        if (passed && reservation.m_ID == id)
            return &reservation;
        if (&reservation == after)
            passed = true;
    }
    return nullptr;
}

bool CAIPatternBuilder::BuildCentralBuilding(int32 islandId, const CAIPattern* pattern, const RECT& element,
                                             const CFixedVector3& origin)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    CFixedVector3 position = CFixedVector3::Add(
        origin, GetElementCentre(pattern, element.left, element.top, element.right, element.bottom));
    position.m_y = world->GetTerrainHeight(position, false, false);
    const RECT area = GetElementWorldRect(pattern, origin, element.left, element.top, element.right, element.bottom);
    const RECT tiles {area.left >> 12, area.top >> 12, area.right >> 12, area.bottom >> 12};
    m_Owner->ClearBuildRect(islandId, tiles, false, false);
    CObjectPlacement request(player, position, 0, kCentralBuildingGUID, 0, false, true);
    if (!world->CanPlaceObject(request)) {
        m_Owner->m_FarmBuilder.RemoveFarmAreaNear(position, 7);
        return false;
    }
    int32 radius = 0;
    world->GetInfluenceRadius(kCentralBuildingGUID, islandId, player, radius);
    // The building stands where the check left it.
    CFixedVector3 site = request.m_Position;
    site.m_y = world->GetTerrainHeight(site, false, false);
    std::vector<int32> nodes;
    // The street nodes are gathered before the building exists but removed only once its handle is
    // known, so a failed creation leaves them in place.
    m_Owner->m_StreetCoordinator.CollectStreetNodesInSquare(radius + 2, nodes, site.m_x, site.m_z);
    const int32 hid = world->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIPatternBuilder", 108,
                                             "CAIPatternBuilder::BuildPattern", player, &site, 0,
                                             kCentralBuildingGUID, 0, 0);
    CHandle* building = hid != -1 && hid != 0 ? GetHandleByHID(hid, world) : nullptr;
    if (!building)
        return true;
    if (CIsland* island = building->GetGameIsland())
        island->StampComputerBuild();
    m_Owner->m_StreetCoordinator.RemoveStreetNodes(nodes);
    return true;
}

int32 CAIPatternBuilder::BuildPattern(int32 islandId, const CAIPattern* pattern, const CAIPatternNode* node,
                                      const CFixedVector3& origin)
{
    // Without a definition there is no size to place by.
    if (!node || !pattern || !m_Owner)
        return -1;
    const int32 id = NextUniqueID();
    // This pass finishes before a street or reservation is made, so a refusal leaves neither
    // behind. A central building placed earlier for the same node stays.
    for (const CAIPatternElement& element : node->m_Elements)
        if (element.m_Type == kElementCentralBuilding && !BuildCentralBuilding(islandId, pattern, element.m_Rect, origin))
            return -1;
    const int64 half = HalfSize(pattern);
    for (const CAIPatternElement& element : node->m_Elements) {
        if (element.m_Type != kElementStreet)
            continue;
        const RECT& r = element.m_Rect;
        const int64 startX = origin.m_x + (r.left - half) * kTile;
        const int64 startZ = origin.m_z + (r.top - half) * kTile;
        const int64 endX = origin.m_x + (r.right - half) * kTile;
        const int64 endZ = origin.m_z + (r.bottom - half) * kTile;
        std::vector<CFixedVector2> points;
        // Right and bottom edges are excluded and points sit at tile centres: a rectangle from
        // 10,5 to 12,6 gives two points, at 10.5 and 11.5 pattern tiles in x.
        for (int64 x = startX; x < endX; x += kTile)
            for (int64 z = startZ; z < endZ; z += kTile)
                points.emplace_back(x + kTile / 2, z + kTile / 2);
        // A failed street does not stop the others. The id is noted once per failure, so it can
        // occur several times.
        if (!m_Owner->m_StreetCoordinator.BuildStreetThroughPoints(points))
            m_ProblemPatterns.push_back(id);
    }
    for (const CAIPatternElement& element : node->m_Elements) {
        if (element.m_Type != kElementFarm && element.m_Type != kElementProduction)
            continue;
        const RECT& r = element.m_Rect;
        m_AIAreas.emplace_back(id, element.m_Type, GetElementWorldRect(pattern, origin, r.left, r.top, r.right, r.bottom),
                               element.m_Type == kElementFarm ? element.m_Direction : 0);
    }
    return id;
}
