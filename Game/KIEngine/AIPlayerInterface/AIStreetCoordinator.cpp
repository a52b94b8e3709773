// The street coordinator: every street the computer player's builders ask
// for goes through the world's street planner and street builder here, and
// every waypoint tile is noted on its island's list first.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

constexpr int64 kTile = 4096;

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

CStreetPlanner* Planner()
{
    CWorldManager* world = World();
    CStreetBuilder* builder = world ? world->GetStreetBuilder() : nullptr;
    return builder ? builder->GetPlanner() : nullptr;
}

CFixedVector3 Ground(const CFixedVector2& position)
{
    return CFixedVector3(position.m_x, 0, position.m_z);
}

CFixedVector2 TileCentre(int32 x, int32 z)
{
    return CFixedVector2(static_cast<int64>(x) * kTile + 2048, static_cast<int64>(z) * kTile + 2048);
}

CFixedVector2 GroundOf(const CHandle& object)
{
    return CFixedVector2(object.m_Position.m_x, object.m_Position.m_z);
}

int32 TerritoryOwner(const CFixedVector2& position)
{
    CWorldManager* world = World();
    return world ? world->GetTerritoryOwner(Ground(position), 0, 0, 0) : -1;
}

// The game object of a HID with its game-side island; null otherwise.
CHandle* BuildingOnIsland(int32 hid)
{
    CHandle* object = GetHandleByHID(hid, World());
    return object && object->GetGameIsland() ? object : nullptr;
}

} // namespace

bool AIStreetContainer::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_IslandID", m_IslandID);
    return archive.SerializeIntPointList("m_StreetList", m_StreetList);
}

bool CAIStreetCoordinator::Serialize(CInOut& archive)
{
    return archive.SerializeMapMember("m_StreetContainer", m_StreetContainer, CInOut::OPTIONAL);
}

int32 CAIStreetCoordinator::PlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

AIStreetContainer& CAIStreetCoordinator::GetStreetContainer(int32 islandId)
{
    std::unique_ptr<AIStreetContainer>& slot = m_StreetContainer[islandId];
    if (!slot) {
        slot = std::make_unique<AIStreetContainer>();
        slot->m_IslandID = islandId;
    }
    return *slot;
}

int32 CAIStreetCoordinator::GetStreetKind(int32 islandId)
{
    CWorldManager* world = World();
    const CIslandRecord* record = world ? world->GetIsland(islandId, false) : nullptr;
    if (!record)
        return 0;
    return record->Clime != 0 ? 12 : 10;
}

int32 CAIStreetCoordinator::GetStreetKindAt(const CFixedVector2& position)
{
    CWorldManager* world = World();
    return world ? GetStreetKind(world->GetIslandIDAtPosition(Ground(position))) : 0;
}

void CAIStreetCoordinator::BuildStreetPath(const std::vector<CStreetPoint>& path, int32 streetKind)
{
    CWorldManager* world = World();
    if (path.empty() || !world)
        return;
    const int32 islandId = world->GetIslandIDAtPosition(Ground(path.front().m_Position));
    if (islandId <= 0)
        return;
    AIStreetContainer& container = GetStreetContainer(islandId);
    for (const CStreetPoint& point : path)
        container.m_StreetList.push_back(PositionToTile(point.m_Position));
    if (CStreetBuilder* builder = world->GetStreetBuilder())
        builder->SetTempStreetForPlayer(path, streetKind, PlayerID());
    if (CIsland* island = world->GetIsland(islandId))
        island->ScheduleStreetRecheck();
}

bool CAIStreetCoordinator::SearchAndBuild(const CFixedVector2& from, const CFixedVector2& to, int32 streetKind)
{
    CStreetPlanner* planner = Planner();
    std::vector<CStreetPoint> path;
    if (!planner || !planner->FindStreetPath(from, to, PlayerID(), streetKind, false, path))
        return false;
    BuildStreetPath(path, streetKind);
    return true;
}

bool CAIStreetCoordinator::IsOwnStreetTile(const POINT& tile)
{
    CWorldManager* world = World();
    const int32 islandId = world ? std::max(world->GetIslandIDAtTile(tile), 0) : 0;
    const std::vector<POINT>& list = GetStreetContainer(islandId).m_StreetList;
    return std::any_of(list.begin(), list.end(), [&](const POINT& p) { return p.x == tile.x && p.y == tile.y; });
}

void CAIStreetCoordinator::BuildStreetAlongEdge(const RECT& tiles)
{
    CStreetPlanner* planner = Planner();
    if (!planner)
        return;
    const int32 left = std::min(tiles.left, tiles.right);
    const int32 right = std::max(tiles.left, tiles.right);
    const int32 top = std::min(tiles.top, tiles.bottom);
    const int32 bottom = std::max(tiles.top, tiles.bottom);
    const int32 width = right - left;
    const int32 height = bottom - top;
    const int32 steps = std::max(width, height);
    const int32 stepX = width >= height ? 1 : 0;
    const int32 stepZ = 1 - stepX;
    const int32 player = PlayerID();
    auto isCandidate = [&](const CFixedVector2& centre) {
        int64 distance = 0;
        return planner->FindNearestNode(centre, 2048, distance) < 0 && TerritoryOwner(centre) == player;
    };
    const CFixedVector2 corner = TileCentre(left, top);
    const int32 streetKind = GetStreetKindAt(corner);
    bool open = isCandidate(corner);
    CFixedVector2 runStart = corner;
    CFixedVector2 previous = corner;
    for (int32 k = 0; k < steps; ++k) {
        const CFixedVector2 centre = TileCentre(left + k * stepX, top + k * stepZ);
        if (isCandidate(centre)) {
            if (!open) {
                open = true;
                runStart = centre;
            }
        } else if (open) {
            SearchAndBuild(runStart, previous, streetKind);
            open = false;
        }
        previous = centre;
    }
    if (open && steps > 0)
        SearchAndBuild(runStart, previous, streetKind);
}

void CAIStreetCoordinator::ConnectFarmToNextStreet(int32 farmHid, int32 direction)
{
    CStreetPlanner* planner = Planner();
    CHandle* farm = GetHandleByHID(farmHid, World());
    if (!farm || !planner)
        return;
    int32 stepX = 0;
    int32 stepZ = 0;
    switch (direction) {
    case 0: stepX = 1; break;
    case 90: stepZ = 1; break;
    case 180: stepX = -1; break;
    case 270: stepZ = -1; break;
    default: return;
    }
    const int32 player = PlayerID();
    const int32 streetKind = GetStreetKind(farm->GetIslandID());
    CFixedVector2 origin = GroundOf(*farm);
    bool started = false;
    int32 i = 0;
    while (i < 10) {
        ++i;
        CFixedVector2 point(origin.m_x + i * stepX * kTile, origin.m_z + i * stepZ * kTile);
        if (!started && planner->CanPlaceStreetTile(point, streetKind, player)) {
            CFixedVector2 access = point;
            int64 distance = 0;
            planner->FindNearestConnectionPoint(access, kTile, distance, player);
            origin = access;
            started = true;
            i = 0;
        }
        int64 distance = 0;
        if (planner->SnapToNearestNode(point, kTile, distance) < 0)
            continue;
        if (started)
            SearchAndBuild(origin, point, streetKind);
        return;
    }
}

void CAIStreetCoordinator::ConnectBuildingToWarehouse(int32 hid)
{
    CStreetPlanner* planner = Planner();
    CHandle* building = BuildingOnIsland(hid);
    const int32 player = PlayerID();
    if (!building || !planner || player < 0 || player > 29)
        return;
    CHandle* warehouse = GetHandleByHID(building->GetGameIsland()->GetWarehouseHID(player), World());
    if (!warehouse)
        return;
    CFixedVector2 start = GroundOf(*warehouse);
    CFixedVector2 end = GroundOf(*building);
    int64 distance = 0;
    planner->FindNearestConnectionPoint(start, 4 * kTile, distance, player);
    planner->FindNearestConnectionPoint(end, 4 * kTile, distance, player);
    SearchAndBuild(start, end, GetStreetKind(building->GetIslandID()));
}

bool CAIStreetCoordinator::ConnectBuildingToward(int32 hid, const CFixedVector3& target)
{
    CStreetPlanner* planner = Planner();
    CHandle* building = BuildingOnIsland(hid);
    if (!building || !planner)
        return false;
    const CFixedVector2 position = GroundOf(*building);
    const CFixedVector2 goal(target.m_x, target.m_z);
    CFixedVector2 direction(goal.m_x - position.m_x, goal.m_z - position.m_z);
    direction.Normalize();
    CFixedVector2 node(goal.m_x - 2 * direction.m_x, goal.m_z - 2 * direction.m_z);
    int64 distance = 0;
    if (planner->SnapToNearestNode(node, 3 * kTile, distance) < 0)
        return false;
    const int32 player = PlayerID();
    CFixedVector2 start = position;
    if (planner->FindBuildingConnectionPoint(building, start, distance, player, node) < 0)
        return false;
    const int32 streetKind = GetStreetKind(building->GetIslandID());
    static constexpr int32 kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& offset : kNeighbours)
        if (SearchAndBuild(start, CFixedVector2(node.m_x + offset[0] * kTile, node.m_z + offset[1] * kTile),
                           streetKind))
            return true;
    return false;
}

bool CAIStreetCoordinator::ConnectBuildings(int32 hidA, int32 hidB)
{
    CStreetPlanner* planner = Planner();
    CHandle* a = BuildingOnIsland(hidA);
    CHandle* b = GetHandleByHID(hidB, World());
    if (!a || !b || !planner)
        return false;
    // TODO: an end beside a street node is attached to it through the street
    // topology's node match, which the path planner does not offer yet; until
    // then both ends start at the buildings' own access points.
    CFixedVector2 endB = GroundOf(*b);
    CFixedVector2 endA = GroundOf(*a);
    const int32 player = PlayerID();
    int64 distance = 0;
    if (planner->FindBuildingConnectionPoint(b, endB, distance, player, endA) < 0)
        return false;
    if (planner->FindBuildingConnectionPoint(a, endA, distance, player, endB) < 0)
        return false;
    return SearchAndBuild(endB, endA, GetStreetKind(a->GetIslandID()));
}

bool CAIStreetCoordinator::BuildStreetThroughPoints(const std::vector<CFixedVector2>& positions)
{
    CStreetPlanner* planner = Planner();
    if (positions.empty())
        return true;
    if (!planner)
        return false;
    const int32 streetKind = GetStreetKindAt(positions.front());
    const int32 player = PlayerID();
    std::vector<CFixedVector2> run {positions.front()};
    std::vector<CStreetPoint> path;
    CFixedVector2 previous = positions.front();
    for (size_t i = 1; i < positions.size(); ++i) {
        const CFixedVector2& p = positions[i];
        if (CFixedVector2::Distance(previous, p) > kTile) {
            if (planner->SetPointsFromPositions(run, path, streetKind, player))
                BuildStreetPath(path, streetKind);
            run.clear();
        }
        previous = p;
        run.push_back(p);
    }
    if (!planner->SetPointsFromPositions(run, path, streetKind, player))
        return false;
    BuildStreetPath(path, streetKind);
    return true;
}

void CAIStreetCoordinator::CollectStreetNodesInSquare(int32 halfTiles, std::vector<int32>& nodes, int64 centreX,
                                                      int64 centreZ)
{
    CWorldManager* world = World();
    if (!world)
        return;
    const int64 h = static_cast<int64>(halfTiles) * kTile;
    CAreaShape shape;
    shape.SetPolygon({CFixedVector2(centreX - h, centreZ - h), CFixedVector2(centreX - h, centreZ + h),
                      CFixedVector2(centreX + h, centreZ + h), CFixedVector2(centreX + h, centreZ - h)});
    std::vector<int32> found;
    CollectStreetNodesInRect(shape, found);
    const CGRIDManager* grid = world->GetGRIDManager();
    const int32 player = PlayerID();
    for (int32 node : found) {
        CFixedVector2 position;
        if (!GetStreetNodePosition(node, position))
            continue;
        if (grid && grid->IsTileBlocked(PositionToTile(position), false, false, true))
            continue;
        const int32 owner = TerritoryOwner(position);
        if (owner != -1 && owner != player)
            continue;
        nodes.push_back(node);
    }
}

void CAIStreetCoordinator::RemoveStreetNodes(const std::vector<int32>& nodes)
{
    CWorldManager* world = World();
    CStreetBuilder* builder = world ? world->GetStreetBuilder() : nullptr;
    if (!builder)
        return;
    const int32 player = PlayerID();
    std::vector<int32> kept;
    for (int32 node : nodes) {
        CFixedVector2 position;
        if (!GetStreetNodePosition(node, position))
            continue;
        const int32 owner = TerritoryOwner(position);
        if (owner == -1 || owner == player)
            kept.push_back(node);
    }
    int32 counters[CStreetBuilder::kKindCount] = {};
    builder->RemoveStreets(kept, counters);
}

void CAIStreetCoordinator::BuildPatternStreets(const CAIFarmPositions& area)
{
    if (!area.m_Pattern)
        return;
    const int64 half = area.m_Pattern->m_Size / 2;
    auto toTile = [&](int64 origin, int32 tile) { return static_cast<int32>((origin + (tile - half) * kTile) >> 12); };
    for (const CAIPatternNode* node = area.m_CurrentNode; node; node = node->m_Parent)
        for (const CAIPatternElement& element : node->m_Elements) {
            if (element.m_Type != 6)
                continue;
            const RECT& r = element.m_Rect;
            BuildStreetAlongEdge(RECT {toTile(area.m_loc.m_x, r.left), toTile(area.m_loc.m_z, r.top),
                                       toTile(area.m_loc.m_x, r.right), toTile(area.m_loc.m_z, r.bottom)});
        }
}

void CAIStreetCoordinator::RemoveStreetsUnderPattern(const CAIPatternNode* node, const CAIFarmPositions& area,
                                                     bool reservationsOnly)
{
    CWorldManager* world = World();
    CStreetBuilder* builder = world ? world->GetStreetBuilder() : nullptr;
    if (!node || !area.m_Pattern || !builder)
        return;
    for (const CAIPatternElement& element : node->m_Elements) {
        if (reservationsOnly && element.m_Type != 1 && element.m_Type != 2)
            continue;
        const RECT& r = element.m_Rect;
        const RECT world32 =
            CAIPatternBuilder::GetElementWorldRect(*area.m_Pattern, area.m_loc, r.left, r.top, r.right, r.bottom);
        const int64 x0 = std::min(world32.left, world32.right);
        const int64 x1 = std::max(world32.left, world32.right);
        const int64 z0 = std::min(world32.top, world32.bottom);
        const int64 z1 = std::max(world32.top, world32.bottom);
        CAreaShape shape;
        shape.SetPolygon({CFixedVector2(x0, z0), CFixedVector2(x0, z1), CFixedVector2(x1, z1), CFixedVector2(x1, z0)});
        std::vector<int32> nodes;
        CollectStreetNodesInRect(shape, nodes);
        if (nodes.empty())
            continue;
        int32 counters[CStreetBuilder::kKindCount] = {};
        builder->RemoveStreets(nodes, counters);
        world->RebuildObjectBlockingInRect(static_cast<int32>(x0 >> 12), static_cast<int32>(z0 >> 12),
                                           static_cast<int32>(x1 >> 12), static_cast<int32>(z1 >> 12), {});
    }
}
