// The computer player's ground services (demolishing, clearing a rectangle
// or the square around a point, testing and paying build costs) and its
// answers to the game's notifications of removed, foreign and taken-over
// objects. The player acts on the world directly, so every walk here is in
// a fixed order: query order, stored order, ascending tiles.

#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/AreaShape.h"

#include <algorithm>

namespace
{

// The asset's "BuildingType" values used here.
constexpr int32 kBuildingMarkethouse = 2;
constexpr int32 kBuildingResidence = 3;
constexpr int32 kBuildingPublic = 7;
constexpr int32 kBuildingMarketPlace = 11;
// Never removed around a point.
constexpr int32 kKeptAroundPoint = 38010;

// Fetched anew on each call and possibly null, so each service tests it, or the island it looks up
// through it, before acting.
CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

// The HIDs of the objects of kind 2 in the tile rectangle with the asset group,
// of one owner (or any for -1), in query order.
std::vector<int32> QueryRect(const RECT& tiles, int32 group, int32 owner)
{
    std::vector<int32> hids;
    CWorldManager* world = World();
    if (!world)
        return hids;
    CMatchInfo filter;
    // The owner travels in m_MatchIslandID and counts only when MATCH_OWNER is set. For -1 the
    // flag stays off, so the same filter then matches objects of any owner.
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP | (owner >= 0 ? MATCH_OWNER : 0u);
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = group;
    filter.m_MatchIslandID = owner;
    filter.m_SearchRect = tiles;
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    // HIDs are handed out instead of pointers because the callers remove objects while they walk
    // the list. Each HID is looked up again just before use, and one that no longer resolves is
    // passed over.
    for (const CBaseObject* object : found)
        hids.push_back(object->m_ID);
    return hids;
}

int32 BuildingTypeOf(const CHandle* object)
{
    return object->GetBuildingType();
}

} // namespace

// Every demolition in these services ends here, so CanDemolish can still refuse an object that a
// caller has picked. A wall segment is not removed alone: the segments on the whole set of tiles
// grown from its own tile go with it.
void CAIComputer::DemolishObject(CHandle* object)
{
    CWorldManager* world = World();
    if (!object || !world || !object->CanDemolish(false))
        return;
    // Anything without a wall property needs no topology and is gone after this one call; the
    // pointer must not be used by the caller afterwards.
    if (!object->GetProperty(PROPERTYTYPE_WALL)) {
        world->RemoveObject(object);
        return;
    }
    CWallNetwork* topology = world->GetWallNetwork();
    if (!topology)
        return;
    // Starts with the segment's own tile and lets ExpandToBlocks widen the set. The segments are
    // then found through the wall topology by tile, not through an object query.
    WallTileSet tiles;
    tiles.insert(PositionToTile(object->m_Position));
    ExpandToBlocks(tiles);
    for (const POINT& tile : tiles) {
        const int32 hid = topology->QueryTopologyTile(tile.x, tile.y);
        // Both 0 and -1 mean that the topology has no segment to remove on this tile.
        if (hid == 0 || hid == -1)
            continue;
        // A segment on several tiles of the set is gone when its next tile is asked.
        CHandle* segment = GetHandleByHID(hid, world);
        if (!segment)
            continue;
        // The tile is noted for the wall builder before the removal, while the segment's position
        // can still be read. It is the segment's own tile, which may differ from the tile of the
        // set that led to it.
        m_WallBuilder.m_DeletedWallTileList.push_back(PositionToTile(segment->m_Position));
        world->RemoveObject(segment);
    }
}

void CAIComputer::DemolishObjectByHID(int32 hid)
{
    if (CHandle* object = GetHandleByHID(hid, World()))
        DemolishObject(object);
}

// The island id only has to name an existing island; the search itself is bounded by the rectangle
// alone. Owner -1 takes in the fields of all players.
void CAIComputer::DemolishObjectsInRect(int32 islandId, const RECT& tiles)
{
    CWorldManager* world = World();
    if (!world || !world->GetIsland(islandId))
        return;
    for (int32 hid : QueryRect(tiles, PROPERTYGROUP_FARMFIELD, -1))
        DemolishObjectByHID(hid);
}

// The street nodes under the rectangle, except those in another player's
// area, are removed; the blocking is rebuilt when one went (always with rebuild).
static void RemoveStreetsUnder(int32 player, const RECT& tiles, bool rebuildAlways)
{
    CWorldManager* world = World();
    if (!world)
        return;
    // Tile edges become world coordinates with 12 fractional bits, so tile 10 starts at 40960.
    // Widening to 64 bits before the shift keeps large tile numbers from overflowing.
    CAreaShape shape;
    const int64 x0 = static_cast<int64>(tiles.left) << 12;
    const int64 z0 = static_cast<int64>(tiles.top) << 12;
    const int64 x1 = static_cast<int64>(tiles.right) << 12;
    const int64 z1 = static_cast<int64>(tiles.bottom) << 12;
    shape.SetPolygon({CFixedVector2(x0, z0), CFixedVector2(x0, z1), CFixedVector2(x1, z1), CFixedVector2(x1, z0)});
    std::vector<int32> nodes;
    CollectStreetNodesInRect(shape, nodes);
    std::vector<int32> removal;
    for (int32 node : nodes) {
        CFixedVector2 position;
        if (!GetStreetNodePosition(node, position))
            continue;
        // The owner's name for the influence area at a position.
        const int32 owner = world->GetTerritoryOwner(CFixedVector3(position.m_x, 0, position.m_z), 0, 0, 0);
        // Nodes in the player's own area and on ground that belongs to nobody (-1) may go; any
        // other owner keeps its streets.
        if (owner != player && owner != -1)
            continue;
        removal.push_back(node);
    }
    // The nodes are collected first and removed in one call, so the street network does not change
    // while its nodes are being examined.
    if (!removal.empty())
        if (CStreetBuilder* streets = world->GetStreetBuilder()) {
            int32 counters[CStreetBuilder::kKindCount] = {};
            streets->RemoveStreets(removal, counters);
        }
    if (!removal.empty() || rebuildAlways)
        world->RebuildObjectBlockingInRect(tiles.left, tiles.top, tiles.right, tiles.bottom, {});
}

// Clears a building site of the player's own buildings, then of streets. The two flags only spare
// objects: keepMarketPlace spares market places, nearCentre spares what stands away from the
// middle.
void CAIComputer::ClearBuildRect(int32 islandId, const RECT& tiles, bool nearCentre, bool keepMarketPlace)
{
    CWorldManager* world = World();
    if (!world || !world->GetIsland(islandId))
        return;
    // Integer halves round towards zero: a rectangle from 10 to 15 has its centre on tile 12.
    const int32 centreX = (tiles.left + tiles.right) / 2;
    const int32 centreZ = (tiles.top + tiles.bottom) / 2;
    for (int32 hid : QueryRect(tiles, PROPERTYGROUP_BUILDING, m_PlayerID)) {
        CHandle* object = GetHandleByHID(hid, world);
        if (!object)
            continue;
        if (keepMarketPlace && BuildingTypeOf(object) == kBuildingMarketPlace)
            continue;
        // The footprint must meet the half-open rectangle; an empty shape is no footprint.
        auto* blocking = static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
        // The query's hit is narrowed by the real footprint. With left 10 and right 14, a shape
        // starting at exactly 14 * 4096 = 57344 is outside, while one ending at exactly 40960
        // still counts as inside. An object without a usable shape skips this test and stays a
        // candidate.
        if (blocking && !blocking->GetShape().IsEmpty()) {
            CAreaShape& shape = blocking->GetShape();
            if (shape.GetMaxX() < (static_cast<int64>(tiles.left) << 12) ||
                shape.GetMinX() >= (static_cast<int64>(tiles.right) << 12) ||
                shape.GetMaxZ() < (static_cast<int64>(tiles.top) << 12) ||
                shape.GetMinZ() >= (static_cast<int64>(tiles.bottom) << 12))
                continue;
        }
        // With nearCentre only objects standing at most one tile from the centre on both axes are
        // removed, a block of 3 by 3 tiles. Farm fields are exempt from the limit and go wherever
        // they lie in the rectangle.
        if (nearCentre && !object->GetProperty(PROPERTYTYPE_FARMFIELD)) {
            const POINT tile = PositionToTile(object->m_Position);
            if (std::abs(tile.x - centreX) > 1 || std::abs(tile.y - centreZ) > 1)
                continue;
        }
        // A residence's removal counts as a loss.
        if (!object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
            m_IgnoreHIDEraseLst.push_back(hid);
        // The HID must be in m_IgnoreHIDEraseLst before this call, since OnObjectRemoved looks
        // there to tell the player's own demolition from a loss. Residences are left out of the
        // list on purpose, so they take the loss path.
        DemolishObject(object);
    }
    RemoveStreetsUnder(m_PlayerID, tiles, false);
}

// Position and radius are in tiles. The square only gathers candidates; buildings are then held to
// the circle, while streets are cleared in the whole square. Market houses go last, after the
// other buildings and the streets.
void CAIComputer::ClearAroundPoint(int32 islandId, int32 x, int32 z, int32 radius)
{
    CWorldManager* world = World();
    if (!world || !world->GetIsland(islandId))
        return;
    const RECT square {x - radius, z - radius, x + radius, z + radius};
    const CFixedVector2 point(static_cast<int64>(x) << 12, static_cast<int64>(z) << 12);
    const int64 reach = static_cast<int64>(radius) << 12;
    std::vector<int32> marketHouses;
    for (int32 hid : QueryRect(square, PROPERTYGROUP_BUILDING, m_PlayerID)) {
        CHandle* object = GetHandleByHID(hid, world);
        if (!object || !object->GetProperty(PROPERTYTYPE_BUILDING))
            continue;
        const int32 type = BuildingTypeOf(object);
        // Residences, market places, public buildings and the one kept GUID survive whatever their
        // distance.
        if (type == kBuildingResidence || type == kBuildingMarketPlace || type == kBuildingPublic ||
            object->m_GUID == kKeptAroundPoint)
            continue;
        const CFixedVector2 position(object->m_Position.m_x, object->m_Position.m_z);
        // The comparison is strict: with radius 3 the reach is 12288, and a building exactly three
        // tiles away stays.
        if (FixedLength2D(CFixedVector2(point.m_x - position.m_x, point.m_z - position.m_z)) >= reach)
            continue;
        if (type == kBuildingMarkethouse) {
            marketHouses.push_back(hid);
            continue;
        }
        m_IgnoreHIDEraseLst.push_back(hid);
        DemolishObject(object);
    }
    // Passing true rebuilds the blocking of the square even when no street node was removed.
    RemoveStreetsUnder(m_PlayerID, square, true);
    for (int32 hid : marketHouses) {
        CHandle* object = GetHandleByHID(hid, world);
        if (!object)
            continue;
        // The farm area is given up before the market house goes, because its position is read
        // from the object that the next steps remove.
        m_FarmBuilder.RemoveFarmAreaNear(object->m_Position, 5);
        m_IgnoreHIDEraseLst.push_back(hid);
        DemolishObject(object);
    }
}

// A pure test: a result of 0 from CheckBuildCosts means the costs are covered. Unlike
// CanPayBuilding it leaves the island's demand flags alone.
bool CAIComputer::CanAffordOnIsland(int32 islandId, int32 guid)
{
    CWorldManager* world = World();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    SBuildCosts costs;
    return island && island->CheckBuildCosts(m_PlayerID, guid, costs, 1, false, false) == 0;
}

bool CAIComputer::CanPayBuilding(int32 islandId, int32 guid)
{
    CWorldManager* world = World();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    SBuildCosts costs;
    if (!island || island->CheckBuildCosts(m_PlayerID, guid, costs, 1, false, false) != 0)
        return false;
    // Reached only when the costs are covered. After a refusal the demand flags keep their former
    // state, whereas PayBuilding updates them in both cases.
    m_RessourcenManager.SetIslandDemandProducts(islandId, costs.goods);
    return true;
}

bool CAIComputer::PayBuilding(int32 islandId, int32 guid)
{
    CWorldManager* world = World();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    if (!island)
        return false;
    SBuildCosts costs;
    // The check fills the costs that both the payment and the demand flags use. Payment happens
    // only after full cover, so goods are never taken for a building that is then refused.
    const bool covered = island->CheckBuildCosts(m_PlayerID, guid, costs, 1, false, false) == 0;
    if (covered)
        island->PayBuildCosts(m_PlayerID, costs);
    m_RessourcenManager.SetIslandDemandProducts(islandId, costs.goods);
    return covered;
}

// The steps narrow down from bookkeeping that any removal needs to the answer to a real loss. Wall
// tiles and farm records are updated even for the player's own demolition; only an unannounced
// loss of a residence or public building gets its footprint reserved.
void CAIComputer::OnObjectRemoved(int32 reason, CHandle* object)
{
    if (!object || object->m_PlayerID != m_PlayerID)
        return;
    // 1. A wall segment leaves the wall builder's tiles.
    if (object->GetProperty(PROPERTYTYPE_WALL)) {
        const POINT tile = PositionToTile(object->m_Position);
        std::vector<POINT>& walls = m_WallBuilder.m_WallTileList;
        const auto listed = std::find_if(walls.begin(), walls.end(),
                                         [&](const POINT& p) { return p.x == tile.x && p.y == tile.y; });
        if (listed != walls.end())
            walls.erase(listed);
    }
    // 2. The player's own demolition.
    bool own = false;
    // The entry is consumed with the match, so one listing excuses one removal. A later removal
    // reported under the same HID counts as a loss again.
    const auto ignored = std::find(m_IgnoreHIDEraseLst.begin(), m_IgnoreHIDEraseLst.end(), object->m_ID);
    if (ignored != m_IgnoreHIDEraseLst.end()) {
        m_IgnoreHIDEraseLst.erase(ignored);
        own = true;
    }
    // 3.
    if (object->GetProperty(PROPERTYTYPE_FARM) || object->GetProperty(PROPERTYTYPE_FACTORY))
        m_FarmBuilder.OnDeleteFarmFactory(object, reason, own);
    // 4. Only a lost residence or public building goes on.
    const CPropertyDataContainer* asset = object->GetPropertyData();
    // An object in the public building group is treated as such even if it also has the residence
    // property: only its own GUID is reset then, while a residence resets without naming one.
    const bool publicBuilding = asset && asset->HasGroup(PROPERTYGROUP_PUBLICBUILDING);
    if (own || (!object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING) && !publicBuilding))
        return;
    // 5.
    if (publicBuilding)
        m_RessourcenManager.SetProovePublicBuilding(object->m_GUID, false);
    else
        m_RessourcenManager.ResetProovePublicBuilding();
    // 6.
    m_CityBuilder.ReserveObjectFootprint(object);
}

void CAIComputer::OnForeignObjectBuilt(CHandle* object)
{
    CWorldManager* world = World();
    if (!object || !world || object->m_PlayerID == m_PlayerID)
        return;
    const int32 islandId = object->GetIslandID();
    if (!world->GetIsland(islandId))
        return;
    // Zones are planned against neighbours on the main island only; foreign buildings elsewhere
    // change nothing here.
    if (islandId == m_CityPlaner.m_MainIslandID)
        m_CityPlaner.RemoveZonesNearBuilding(islandId, object);
}

void CAIComputer::OnObjectTakenOver(CHandle* object)
{
    // Only the position is kept, not the object. The demolition is left to
    // ProcessTakeOverPosition, which looks up what stands there by then.
    if (object)
        m_TakeOverPosition.push_back(object->m_Position);
}

// Handles the oldest stored position per call and demolishes the warehouses found at it.
void CAIComputer::ProcessTakeOverPosition()
{
    CWorldManager* world = World();
    if (m_TakeOverPosition.empty() || !world)
        return;
    CMatchInfo filter;
    // The point is the only condition: neither owner nor group is filtered here, so the warehouse
    // group is tested per object below.
    filter.m_MatchFlags = MATCH_POINT;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_SearchCenter = m_TakeOverPosition.front();
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    std::vector<int32> hids;
    for (const CBaseObject* object : found)
        hids.push_back(object->m_ID);
    for (int32 hid : hids) {
        CHandle* object = GetHandleByHID(hid, world);
        const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
        if (!asset || !asset->HasGroup(PROPERTYGROUP_WAREHOUSE))
            continue;
        DemolishObject(object);
        if (!m_TakeOverPosition.empty())
            m_TakeOverPosition.erase(m_TakeOverPosition.begin());
    }
}
