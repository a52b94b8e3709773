// The pattern builder stamps one building pattern at a time: first the
// central buildings (a failing one ends the stamp), then the street runs,
// then the reserved rectangles, all tagged with a fresh id.

#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/InOut.h"

namespace
{

constexpr int64 kTile = 4096;
constexpr int32 kCentralBuilding = 5;
constexpr int32 kStreetRun = 6;
constexpr int32 kFarmReservation = 1;
constexpr int32 kProductionReservation = 2;

} // namespace

bool CAIAreaReservation::Serialize(CInOut& archive)
{
    archive.SerializeMemberRect("m_FarmRect", m_FarmRect);
    archive.SerializeInt("m_ID", m_ID);
    archive.SerializeInt("m_StreetDirection", m_StreetDirection);
    archive.SerializeInt("m_Type", m_Type);
    return true;
}

bool CAIPatternBuilder::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_CurrentUniqueID", m_CurrentUniqueID, CInOut::OPTIONAL);
    archive.SerializeObjectVector("m_AIAreas", m_AIAreas, CInOut::OPTIONAL);
    archive.SerializeArrayMember("m_ProblemPatterns", m_ProblemPatterns, CInOut::OPTIONAL);
    return true;
}

RECT CAIPatternBuilder::GetElementWorldRect(const CAIPattern& pattern, const CFixedVector3& origin, int32 x1,
                                            int32 z1, int32 x2, int32 z2)
{
    const int32 half = pattern.m_Size / 2;
    // 32-bit sums on the origin's low words, wrapping as the stored rectangles do.
    const uint32 ox = static_cast<uint32>(origin.m_x);
    const uint32 oz = static_cast<uint32>(origin.m_z);
    auto at = [&](uint32 base, int32 tile) {
        return static_cast<int32>(base + static_cast<uint32>(tile - half) * 4096u);
    };
    return RECT {at(ox, x1), at(oz, z1), at(ox, x2), at(oz, z2)};
}

CFixedVector3 CAIPatternBuilder::GetElementCentre(const CAIPattern& pattern, int32 x1, int32 z1, int32 x2, int32 z2)
{
    const int32 half = pattern.m_Size / 2;
    return CFixedVector3(static_cast<int64>((x1 + x2) / 2 - half) * kTile, 0,
                         static_cast<int64>((z1 + z2) / 2 - half) * kTile);
}

CAIAreaReservation* CAIPatternBuilder::FindReservation(int32 id)
{
    for (CAIAreaReservation& area : m_AIAreas)
        if (area.m_ID == id)
            return &area;
    return nullptr;
}

CAIAreaReservation* CAIPatternBuilder::FindNextReservation(int32 id, const CAIAreaReservation* after)
{
    bool passed = false;
    for (CAIAreaReservation& area : m_AIAreas) {
        if (passed && area.m_ID == id)
            return &area;
        if (&area == after && area.m_ID == id)
            passed = true;
    }
    return nullptr;
}

int32 CAIPatternBuilder::BuildPattern(int32 islandId, const CAIPattern& pattern, const CAIPatternNode* node,
                                      const CFixedVector3& origin)
{
    if (!node)
        return -1;
    const int32 id = NextUniqueID();
    CWorldManager* world = CWorldManager::GetWorldManager();
    CAIComputer* owner = GetOwner();
    const int32 player = owner ? owner->GetPlayerID() : -1;
    for (const CAIPatternElement& element : node->m_Elements) {
        if (element.m_Type != kCentralBuilding)
            continue;
        const RECT& r = element.m_Rect;
        CFixedVector3 position = origin;
        const CFixedVector3 centre = GetElementCentre(pattern, r.left, r.top, r.right, r.bottom);
        position.m_x += centre.m_x;
        position.m_z += centre.m_z;
        if (!world || !owner)
            return -1;
        position.m_y = world->GetTerrainHeight(position, false, true);
        const RECT world32 = GetElementWorldRect(pattern, origin, r.left, r.top, r.right, r.bottom);
        const RECT tiles {world32.left >> 12, world32.top >> 12, world32.right >> 12, world32.bottom >> 12};
        owner->ClearBuildRect(islandId, tiles, false, false);
        CObjectPlacement request(player, position, 0, kCentralBuildingGUID, 0, true, false);
        if (!world->CanPlaceObject(request)) {
            owner->m_FarmBuilder.RemoveFarmAreaNear(position, 7);
            return -1;
        }
        int32 radius = 0;
        world->GetInfluenceRadius(kCentralBuildingGUID, islandId, player, radius);
        std::vector<int32> nodes;
        owner->m_StreetCoordinator.CollectStreetNodesInSquare(radius + 2, nodes, request.m_Position.m_x,
                                                              request.m_Position.m_z);
        const int32 hid = world->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIPatternBuilder", 108,
                                                 "CAIPatternBuilder::BuildPattern", player, &request.m_Position, 0,
                                                 kCentralBuildingGUID, 0, 0);
        if (CHandle* created = GetHandleByHID(hid, world)) {
            if (CIsland* island = created->GetGameIsland())
                island->StampComputerBuild();
            owner->m_StreetCoordinator.RemoveStreetNodes(nodes);
        }
    }
    const int64 half = pattern.m_Size / 2;
    for (const CAIPatternElement& element : node->m_Elements) {
        if (element.m_Type != kStreetRun || !owner)
            continue;
        const RECT& r = element.m_Rect;
        const int64 startX = origin.m_x + (r.left - half) * kTile;
        const int64 startZ = origin.m_z + (r.top - half) * kTile;
        const int64 endX = origin.m_x + (r.right - half) * kTile;
        const int64 endZ = origin.m_z + (r.bottom - half) * kTile;
        std::vector<CFixedVector2> points;
        for (int64 x = startX; x < endX; x += kTile)
            for (int64 z = startZ; z < endZ; z += kTile)
                points.emplace_back(x + 2048, z + 2048);
        if (!owner->m_StreetCoordinator.BuildStreetThroughPoints(points))
            m_ProblemPatterns.push_back(id);
    }
    for (const CAIPatternElement& element : node->m_Elements) {
        if (element.m_Type != kFarmReservation && element.m_Type != kProductionReservation)
            continue;
        const RECT& r = element.m_Rect;
        m_AIAreas.emplace_back(id, element.m_Type, GetElementWorldRect(pattern, origin, r.left, r.top, r.right, r.bottom),
                               element.m_Type == kFarmReservation ? element.m_Direction : 0);
    }
    return id;
}
