/*
 * Chooses, lays and clears streets for a computer player. The Connect methods and
 * BuildStreetAlongEdge work out two end points and pass them to SearchAndBuild, which asks the
 * street planner for a path; BuildStreetThroughPoints gets its path from given positions instead.
 * Both end in BuildStreetPath, which notes the tiles in the island's container and hands the path
 * to the street builder. The removal methods collect street nodes in a rectangle or take a list of
 * them, and pass them to the same builder. Positions are fixed point with 4096 to a tile, while
 * containers and patterns work in whole tiles.
 */
#include "Game/KIEngine/AIPlayerInterface/AIStreetCoordinator.h"

#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIPatternBuilder.h"
#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerEngine.h"

#include <algorithm>

namespace
{

// A shift by 12 bits turns a position into its tile, the reverse of multiplying by kTile. Tile 3
// has its centre at 3 * 4096 + 2048 = 14336, and 14336 >> 12 is 3 again.
constexpr int64 kTile = 4096;
constexpr int64 kHalfTile = 2048;

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

CStreetBuilder* Streets()
{
    CWorldManager* world = World();
    return world ? world->GetStreetBuilder() : nullptr;
}

// Null when the world or its street builder is absent. The search helpers below turn that into
// their own "nothing found" value, so callers have one case to handle.
CStreetPlanner* Planner()
{
    CStreetBuilder* streets = Streets();
    return streets ? streets->GetPlanner() : nullptr;
}

CFixedVector2 TileCentre(int64 tx, int64 tz)
{
    return CFixedVector2(tx * kTile + kHalfTile, tz * kTile + kHalfTile);
}

CFixedVector2 GroundOf(const CBaseObject& object)
{
    return CFixedVector2(object.m_Position.m_x, object.m_Position.m_z);
}

// The territory owner at a ground position; -1 for unclaimed ground.
int32 TerritoryOwner(const CFixedVector2& position)
{
    CWorldManager* world = World();
    return world ? world->GetTerritoryOwner(CFixedVector3(position.m_x, 0, position.m_z), 0, 0, 0) : -1;
}

// A game object of a usable HID with its game-side island; null otherwise.
CHandle* BuildingWithIsland(int32 hid)
{
    if (hid == -1 || hid == 0)
        return nullptr;
    CWorldManager* world = World();
    CBaseObject* object = world ? world->FindObject(hid) : nullptr;
    if (!object || object->IsEngineObject())
        return nullptr;
    CHandle* handle = GetHandleByHID(hid, world);
    return handle && handle->GetGameIsland() ? handle : nullptr;
}

// Only looks: the position stays as it is. SnapToNearestStreetNode is the variant that moves the
// position onto the node. Both give -1 when no planner is available.
int32 FindNearestStreetNode(const CFixedVector2& position, int64 radius)
{
    CStreetPlanner* planner = Planner();
    int64 distance = 0;
    return planner ? planner->FindNearestNode(position, radius, distance) : -1;
}

int32 SnapToNearestStreetNode(CFixedVector2& position, int64 radius)
{
    CStreetPlanner* planner = Planner();
    int64 distance = 0;
    return planner ? planner->SnapToNearestNode(position, radius, distance) : -1;
}

// The HID of the building whose access point the position moved onto; 0
// (the position unchanged) when none qualifies. The street kind tests the
// points (never the street tool's local choice).
int32 FindStreetAccessPoint(CFixedVector2& position, int64 radius, int32 player, int32 streetKind)
{
    CStreetPlanner* planner = Planner();
    int64 distance = 0;
    return planner ? planner->FindNearestConnectionPoint(position, radius, distance, player, streetKind) : 0;
}

// -1 for an object without blocking or variation, 0 when no access point
// qualifies, else the object's HID (the point written).
int32 FindObjectAccessPoint(CBaseObject* object, CFixedVector2& point, int32 player, const CFixedVector2& target,
                            int32 streetKind)
{
    CStreetPlanner* planner = Planner();
    int64 distance = 0;
    return planner ? planner->FindBuildingConnectionPoint(object, point, distance, player, target, streetKind) : -1;
}

// The polygon of a world rectangle (any corner order).
CAreaShape RectShape(int64 x1, int64 z1, int64 x2, int64 z2)
{
    CAreaShape shape;
    // The corners run around the rectangle, so the outline does not cross itself whichever way the
    // two given corners lie.
    shape.SetPolygon({CFixedVector2(x1, z1), CFixedVector2(x1, z2), CFixedVector2(x2, z2), CFixedVector2(x2, z1)});
    return shape;
}

} // namespace

// --- Containers and savegame ------------------------------------------------------

bool AIStreetContainer::Serialize(CInOut& archive)
{
    if (!archive.SerializeInt("m_IslandID", m_IslandID, CInOut::OPTIONAL))
        return false;
    return archive.SerializeMemberList("m_StreetList", m_StreetList, CInOut::OPTIONAL);
}

CAIStreetCoordinator::~CAIStreetCoordinator()
{
    m_StreetContainer.clear();
}

// Writing goes through the generic map code, but reading is done by hand because the values are
// owned by unique_ptr and have to be created first. A savegame without the element is accepted and
// leaves the map untouched.
bool CAIStreetCoordinator::Serialize(CInOut& archive)
{
    if (!archive.IsReading())
        return archive.SerializeMapMember("m_StreetContainer", m_StreetContainer);
    if (!archive.HasElement("m_StreetContainer"))
        return true;
    if (!archive.BeginElement("m_StreetContainer"))
        return false;
    bool ok = true;
    int32 key = 0;
    // Keys and values arrive as separate children, told apart by the first letter of their names.
    // Each key must come before its value, since it is remembered in key until then. A value
    // marked as absent adds no entry.
    archive.ForEachChild([&](const CZQString& name) {
        const char first = name.GetString()[0];
        if (first == 'k') {
            ok = archive.SerializePairElement(archive.GetCurrentNode(), key);
        } else if (first == 'v') {
            bool hasValue = true;
            archive.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
            if (hasValue) {
                // A stored container is replaced; the old one goes with it.
                auto container = std::make_unique<AIStreetContainer>();
                ok = container->Serialize(archive);
                if (ok)
                    m_StreetContainer[key] = std::move(container);
            }
        }
        return ok;
    });
    // Closed after a failure too, so the archive does not stay inside the element.
    archive.EndElement("m_StreetContainer");
    return ok;
}

// Never returns null: a missing container, or an empty slot, is filled on the spot. The map keeps
// ownership, and the pointer holds until a load replaces the container.
AIStreetContainer* CAIStreetCoordinator::GetStreetContainer(int32 islandId)
{
    std::unique_ptr<AIStreetContainer>& slot = m_StreetContainer[islandId];
    if (!slot)
        slot = std::make_unique<AIStreetContainer>(islandId);
    return slot.get();
}

int32 CAIStreetCoordinator::PlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

// The kind depends on the island's Clime: 10 for zero, 12 for any other value. Without an island
// record the result is 0.
int32 CAIStreetCoordinator::GetIslandStreetKind(int32 islandId)
{
    CWorldManager* world = World();
    // Island 0 is the world's own record, not an island.
    CIslandRecord* record = world && islandId > 0 ? world->GetIsland(islandId, false) : nullptr;
    if (!record)
        return 0;
    return record->Clime != 0 ? 12 : 10;
}

// --- Laying ---------------------------------------------------------------------------

void CAIStreetCoordinator::BuildStreetPath(const std::vector<CStreetPoint>& path, int32 streetKind)
{
    CWorldManager* world = World();
    if (path.empty() || !world)
        return;
    const CFixedVector2& first = path.front().m_Position;
    const int32 islandId = world->GetIslandIDAtPosition(CFixedVector3(first.m_x, 0, first.m_z));
    if (islandId <= 0)
        return;
    AIStreetContainer* container = GetStreetContainer(islandId);
    // Tiles are appended without a check for duplicates, so a tile laid twice is listed twice.
    // IsOwnStreetTile is not affected by that.
    for (const CStreetPoint& point : path)
        container->m_StreetList.push_back(
            POINT {static_cast<LONG>(point.m_Position.m_x >> 12), static_cast<LONG>(point.m_Position.m_z >> 12)});
    if (CStreetBuilder* streets = world->GetStreetBuilder())
        streets->SetTempStreetForPlayer(path, streetKind, PlayerID());
    // The island's buildings look at their street connection again.
    if (CIsland* island = world->GetIsland(islandId))
        island->SetStreetChangeTime(world->GetGameTime() + 200);
}

// False means no planner or no path, and in that case nothing has been recorded or laid, so a
// caller is free to try another end point.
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
    // Tiles off any island are looked up under 0. BuildStreetPath adds nothing there, and the call
    // creates that container if it is not yet present.
    const int32 islandId = world ? std::max(world->GetIslandIDAtTile(tile), 0) : 0;
    const std::vector<POINT>& list = GetStreetContainer(islandId)->m_StreetList;
    return std::any_of(list.begin(), list.end(),
                       [&](const POINT& own) { return own.x == tile.x && own.y == tile.y; });
}

// Lays a street along one edge of the rectangle, leaving out stretches that have a street or lie
// outside the player's territory. The line starts at the lower left and top values and follows the
// longer side, x when both are equal. The far end is excluded: from 2 to 6 it covers tiles 2, 3, 4
// and 5.
void CAIStreetCoordinator::BuildStreetAlongEdge(const RECT& rect)
{
    CWorldManager* world = World();
    if (!world)
        return;
    const int64 left = std::min(rect.left, rect.right);
    const int64 right = std::max(rect.left, rect.right);
    const int64 top = std::min(rect.top, rect.bottom);
    const int64 bottom = std::max(rect.top, rect.bottom);
    const int64 width = right - left;
    const int64 height = bottom - top;
    const int64 steps = std::max(width, height);
    const int64 stepX = width >= height ? 1 : 0;
    const int64 stepZ = 1 - stepX;
    const int32 player = PlayerID();
    // Half a tile is the search radius, so a street on a neighbouring tile does not make this one
    // count as taken.
    auto isCandidate = [&](int64 tx, int64 tz) {
        const CFixedVector2 centre = TileCentre(tx, tz);
        return FindNearestStreetNode(centre, kHalfTile) == -1 && TerritoryOwner(centre) == player;
    };
    const CFixedVector2 corner = TileCentre(left, top);
    const int32 streetKind =
        GetIslandStreetKind(world->GetIslandIDAtPosition(CFixedVector3(corner.m_x, 0, corner.m_z)));
    bool open = isCandidate(left, top);
    CFixedVector2 runStart = corner;
    CFixedVector2 previous = corner;
    // Free tiles are gathered into runs and each run becomes one search. For tiles 2 to 7 with a
    // street on 5, the runs are 2 to 4 and 6 to 7.
    for (int64 k = 0; k < steps; ++k) {
        const int64 tx = left + k * stepX;
        const int64 tz = top + k * stepZ;
        const CFixedVector2 centre = TileCentre(tx, tz);
        if (isCandidate(tx, tz)) {
            if (!open)
                runStart = centre;
            open = true;
        } else if (open) {
            SearchAndBuild(runStart, previous, streetKind);
            open = false;
        }
        // Updated after the test, so that when a run closes, previous is still its last free tile
        // and not the occupied one.
        previous = centre;
    }
    // A run that reaches the end of the edge meets no occupied tile to close it, so it is laid
    // here. An edge of length zero lays nothing.
    if (open && steps > 0)
        SearchAndBuild(runStart, previous, streetKind);
}

// Walks from the farm in one of four directions, given in degrees, until it meets a street. The
// first tile that can carry a street becomes the start, and the street is laid from there. Any
// other angle does nothing, and neither does a walk that finds no street.
void CAIStreetCoordinator::ConnectFarmToNextStreet(int32 farmHid, int32 direction)
{
    CWorldManager* world = World();
    CBaseObject* farm = farmHid != -1 && farmHid != 0 && world ? world->FindObject(farmHid) : nullptr;
    if (!farm || farm->IsEngineObject())
        return;
    int64 stepX = 0;
    int64 stepZ = 0;
    switch (direction) {
    case 0: stepX = 1; break;
    case 90: stepZ = 1; break;
    case 180: stepX = -1; break;
    case 270: stepZ = -1; break;
    default: return;
    }
    const int32 player = PlayerID();
    const int32 streetKind = GetIslandStreetKind(farm->GetIslandID());
    CStreetPlanner* planner = Planner();
    if (!planner)
        return;
    CFixedVector2 origin = GroundOf(*farm);
    bool started = false;
    int32 i = 0;
    while (i < 10) {
        ++i;
        CFixedVector2 point(origin.m_x + i * stepX * kTile, origin.m_z + i * stepZ * kTile);
        // Finding the start restarts the count from that tile, giving the walk ten more. A farm at
        // tile 20 with tile 23 as its first free one goes on through tiles 24 to 33. The access
        // point found within one tile replaces the start; without one the tile itself is used.
        if (!started && planner->CanPlaceStreetTile(point, streetKind, player)) {
            CFixedVector2 start = point;
            FindStreetAccessPoint(start, kTile, player, streetKind);
            origin = start;
            started = true;
            i = 0;
        }
        if (SnapToNearestStreetNode(point, kTile) == -1)
            continue;
        // Without a start the farm already touches the network this way.
        if (started)
            SearchAndBuild(origin, point, streetKind);
        return;
    }
}

void CAIStreetCoordinator::ConnectBuildingToWarehouse(int32 hid)
{
    CHandle* building = BuildingWithIsland(hid);
    if (!building)
        return;
    // Warehouses are looked up for players 0 to 29 only; for other ids, such as the -1 of a
    // missing owner, no street is attempted.
    const int32 player = PlayerID();
    CHandle* warehouse =
        player >= 0 && player <= 29 ? GetHandleByHID(building->GetGameIsland()->GetWarehouseHID(player), World())
                                    : nullptr;
    if (!warehouse)
        return;
    CFixedVector2 start = GroundOf(*warehouse);
    CFixedVector2 end = GroundOf(*building);
    const int32 streetKind = GetIslandStreetKind(building->GetIslandID());
    // The results are ignored on purpose of fallback: where no access point lies within four
    // tiles, the object's own position stays the end of the search.
    FindStreetAccessPoint(start, 4 * kTile, player, streetKind);
    FindStreetAccessPoint(end, 4 * kTile, player, streetKind);
    SearchAndBuild(start, end, streetKind);
}

// Connects a building to the street network near a target point instead of to the target itself.
// It fails without laying anything when no street node lies within three tiles of the point chosen
// below.
bool CAIStreetCoordinator::ConnectBuildingToward(int32 hid, const CFixedVector3& target)
{
    CHandle* building = BuildingWithIsland(hid);
    if (!building)
        return false;
    CFixedVector3 direction = CFixedVector3::Subtract(target, building->m_Position);
    direction.Normalize();
    // Two tiles short of the target.
    CFixedVector3 near = target;
    near.Subtract(CFixedVector3::Add(direction, direction));
    CFixedVector2 node(near.m_x, near.m_z);
    if (SnapToNearestStreetNode(node, 3 * kTile) == -1)
        return false;
    const int32 streetKind = GetIslandStreetKind(building->GetIslandID());
    CFixedVector2 start = GroundOf(*building);
    // Only a negative result is a failure. With 0 no access point qualified, and the search starts
    // from the building's own position.
    if (FindObjectAccessPoint(building, start, PlayerID(), node, streetKind) < 0)
        return false;
    static constexpr int64 kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The node's tile already belongs to a street, so the new one is led to a tile beside it. The
    // four sides are tried in table order and the first that can be reached ends the search.
    for (const auto& offset : kNeighbours)
        if (SearchAndBuild(start, CFixedVector2(node.m_x + offset[0] * kTile, node.m_z + offset[1] * kTile),
                           streetKind))
            return true;
    return false;
}

bool CAIStreetCoordinator::ConnectBuildings(int32 hidA, int32 hidB)
{
    CHandle* a = BuildingWithIsland(hidA);
    CWorldManager* world = World();
    CHandle* b = a ? GetHandleByHID(hidB, world) : nullptr;
    if (!b)
        return false;
    // A building found above proves that there is a world, which is why the pointer is used
    // without a test from here on.
    CStreetBuilder* streets = world->GetStreetBuilder();
    // An end is attached when the street node nearest to it (within 4
    // tiles) is on the same network as the nodes under the building.
    auto attach = [&](CHandle* object, CFixedVector2& end) {
        const int32 nearest = FindNearestStreetNode(end, 4 * kTile);
        // Leaving through any of these returns keeps the end at the building's position, so the
        // caller can still look for an access point from there.
        if (nearest <= 0 || !streets || !streets->IsNodeLive(nearest))
            return false;
        std::vector<int32> nodes {nearest};
        std::vector<int32> under;
        CPropertyWalking::CollectObjectNodes(object, under);
        world->GetPathplanner().FilterStreetKeys(object->GetIslandID(), nodes, under);
        if (nodes.empty())
            return false;
        end = streets->GetStreetNode(nearest)->GetPosition();
        return true;
    };
    CFixedVector2 endB = GroundOf(*b);
    CFixedVector2 endA = GroundOf(*a);
    const bool attachedB = attach(b, endB);
    const bool attachedA = attach(a, endA);
    const int32 player = PlayerID();
    const int32 streetKind = GetIslandStreetKind(a->GetIslandID());
    // The order matters: B's access point is chosen facing A's present end, then A's facing the
    // final end of B. An end already attached keeps its street node.
    if (!attachedB && FindObjectAccessPoint(b, endB, player, endA, streetKind) < 0)
        return false;
    if (!attachedA && FindObjectAccessPoint(a, endA, player, endB, streetKind) < 0)
        return false;
    return SearchAndBuild(endB, endA, streetKind);
}

// Lays a street along given positions, splitting them wherever two neighbours lie more than a tile
// apart. Tiles 1, 2, 3, 7, 8 in a row give the runs 1 to 3 and 7 to 8. A diagonal step is about
// 5793 long and therefore also splits.
bool CAIStreetCoordinator::BuildStreetThroughPoints(const std::vector<CFixedVector2>& positions)
{
    CWorldManager* world = World();
    if (positions.empty())
        return true;
    if (!world)
        return false;
    const CFixedVector2& first = positions.front();
    const int32 streetKind =
        GetIslandStreetKind(world->GetIslandIDAtPosition(CFixedVector3(first.m_x, 0, first.m_z)));
    const int32 player = PlayerID();
    std::vector<CFixedVector2> run {first};
    CFixedVector2 previous = first;
    std::vector<CStreetPoint> path;
    for (size_t i = 1; i < positions.size(); ++i) {
        const CFixedVector2& p = positions[i];
        if (CFixedVector2::Distance(previous, p) > kTile) {
            // A run that cannot be laid is skipped and the next one still tried. The return value
            // speaks for the last run alone.
            if (MakeStreetPathFromPoints(run, path, streetKind, player))
                BuildStreetPath(path, streetKind);
            run.clear();
        }
        previous = p;
        run.push_back(p);
    }
    if (!MakeStreetPathFromPoints(run, path, streetKind, player))
        return false;
    BuildStreetPath(path, streetKind);
    return true;
}

// Follows the parents from the current node up to the root, so the streets of the chosen branch
// are laid and those of alternative branches are not.
void CAIStreetCoordinator::BuildPatternStreets(const CAIFarmPositions& area)
{
    if (!area.m_Pattern)
        return;
    const int64 half = area.m_Pattern->m_Size / 2;
    const int64 originX = area.m_loc.m_x;
    const int64 originZ = area.m_loc.m_z;
    auto toTile = [&](int64 origin, int64 value) {
        // Pattern coordinates count from a corner, while m_loc is the middle. With size 20 and the
        // middle on tile 50, pattern column 4 lands on tile 50 + 4 - 10 = 44.
        return static_cast<LONG>((origin + (value - half) * kTile) >> 12);
    };
    for (const CAIPatternNode* node = area.m_CurrentNode; node; node = node->m_Parent)
        for (const CAIPatternElement& element : node->m_Elements)
            if (element.m_Type == CAIPatternBuilder::kElementStreet)
                BuildStreetAlongEdge(RECT {toTile(originX, element.m_Rect.left), toTile(originZ, element.m_Rect.top),
                                           toTile(originX, element.m_Rect.right),
                                           toTile(originZ, element.m_Rect.bottom)});
}

// --- Clearing -------------------------------------------------------------------------

void CAIStreetCoordinator::RemoveStreetsUnderPattern(const CAIPatternNode* node, const CAIFarmPositions& area,
                                                     bool reservationsOnly)
{
    CWorldManager* world = World();
    CStreetBuilder* streets = Streets();
    if (!node || !area.m_Pattern || !world || !streets)
        return;
    for (const CAIPatternElement& element : node->m_Elements) {
        const bool reservation = element.m_Type == CAIPatternBuilder::kElementFarm ||
                                 element.m_Type == CAIPatternBuilder::kElementProduction;
        if (reservationsOnly && !reservation)
            continue;
        const RECT placed = CAIPatternBuilder::GetElementWorldRect(
            area.m_Pattern, area.m_loc, element.m_Rect.left, element.m_Rect.top, element.m_Rect.right,
            element.m_Rect.bottom);
        // The edges are sorted first, because the rebuild below is given a minimum and a maximum
        // tile.
        const int64 x1 = std::min(placed.left, placed.right);
        const int64 x2 = std::max(placed.left, placed.right);
        const int64 z1 = std::min(placed.top, placed.bottom);
        const int64 z2 = std::max(placed.top, placed.bottom);
        CAreaShape shape = RectShape(x1, z1, x2, z2);
        std::vector<int32> nodes;
        CollectStreetNodesInRect(shape, nodes);
        if (nodes.empty())
            continue;
        int32 counters[CStreetBuilder::kKindCount] = {};
        streets->RemoveStreets(nodes, counters);
        // Runs after the removal, so that the blocking is worked out from ground on which the
        // streets no longer stand. Elements without street nodes skip this step.
        world->RebuildObjectBlockingInRect(static_cast<int32>(x1 >> 12), static_cast<int32>(z1 >> 12),
                                           static_cast<int32>(x2 >> 12), static_cast<int32>(z2 >> 12), {});
    }
}

// Adds to nodes without clearing it, so several squares can be gathered in one list. A halfSize of
// 3 reaches 12288 to each side of the centre, a square six tiles wide.
void CAIStreetCoordinator::CollectStreetNodesInSquare(int32 halfSize, std::vector<int32>& nodes, int64 centreX,
                                                      int64 centreZ)
{
    CWorldManager* world = World();
    CStreetBuilder* streets = Streets();
    if (!world || !streets)
        return;
    const int64 reach = static_cast<int64>(halfSize) * kTile;
    CAreaShape shape = RectShape(centreX - reach, centreZ - reach, centreX + reach, centreZ + reach);
    std::vector<int32> found;
    CollectStreetNodesInRect(shape, found);
    CGRIDManager* grid = world->GetGRIDManager();
    const int32 player = PlayerID();
    for (int32 id : found) {
        const CStreetNode* node = streets->IsNodeLive(id) ? streets->GetStreetNode(id) : nullptr;
        if (!node)
            continue;
        const POINT tile {static_cast<LONG>(node->m_x >> 12), static_cast<LONG>(node->m_z >> 12)};
        if (grid && grid->IsTileBlocked(tile, false, false, true))
            continue;
        const int32 owner = TerritoryOwner(node->GetPosition());
        // Streets on the player's own or on unclaimed ground qualify; those in another player's
        // territory are left out.
        if (owner != player && owner != -1)
            continue;
        nodes.push_back(id);
    }
}

// Checks each node again although CollectStreetNodesInSquare has similar tests, since the list may
// come from elsewhere and nodes or borders may have changed since it was made. Nodes no longer
// live must be dropped before their position is read.
void CAIStreetCoordinator::RemoveStreetNodes(const std::vector<int32>& nodes)
{
    CStreetBuilder* streets = Streets();
    if (!streets)
        return;
    const int32 player = PlayerID();
    std::vector<int32> kept;
    for (int32 id : nodes) {
        if (!streets->IsNodeLive(id))
            continue;
        const int32 owner = TerritoryOwner(streets->GetStreetNode(id)->GetPosition());
        if (owner == player || owner == -1)
            kept.push_back(id);
    }
    // RemoveStreets needs room for one counter per street kind; the numbers are not used here.
    int32 counters[CStreetBuilder::kKindCount] = {};
    streets->RemoveStreets(kept, counters);
}
