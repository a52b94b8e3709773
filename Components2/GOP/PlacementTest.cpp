/*
 * Decides whether a request's object may stand where it is put, and removes, hides or shows the
 * plants around a shape or object. CheckPlacement returns true when the place is blocked: it tests
 * the island's tiles and blockers, then blocking objects, then plants, then streets, and stops at
 * the first hit with the reason in m_Result. The request must arrive with its tiles, shapes,
 * footprint and asset filled, as nothing here computes them. Object searches work in two steps: a
 * query by tile rectangle and property group collects candidates, then a shape test picks those
 * that really touch.
 */
#include "Components2/GOP/PlacementTest.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include <limits>
#include <vector>

namespace {

// A wall building heeds the island blockers only above this height (4 x 0.7 units).
constexpr int64 kWallIslandBlockerHeight = 4 * kMinimumBuildingHeight;
// Trees stand on desert tiles only where the island's ground value reaches this.
constexpr int32 kDesertTreeGroundValue = 150;
constexpr int32 kGroundValueKind = 2;

// Missing blocking data counts as having no rule, so callers can pass the result of a lookup
// without testing it.
bool HasRule(const CPropertyDataBlocking* blocking, int32 rule)
{
    return blocking && blocking->HasBlockingRule(rule);
}

const CPropertyDataBlocking* BlockingDataOf(const CBaseObject* object)
{
    CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    return asset ? asset->GetBlocking() : nullptr;
}

POINT TileOf(int64 x, int64 z)
{
    return POINT {static_cast<LONG>(x >> 12), static_cast<LONG>(z >> 12)};
}

// Tiles (c - d) >> 12 to (c + d) >> 12 on both axes, both ends included.
RECT TilesAround(int64 cx, int64 cz, int64 d)
{
    // The upper edges are one past the last tile. A centre at 10000 with d = 4096 runs from 5904
    // >> 12 = 1 to 14096 >> 12 = 3 and is stored as 1 and 4.
    return RECT {static_cast<LONG>((cx - d) >> 12), static_cast<LONG>((cz - d) >> 12),
                 static_cast<LONG>(((cx + d) >> 12) + 1), static_cast<LONG>(((cz + d) >> 12) + 1)};
}

// The candidates of a sweep under a shape: nature data of one registry
// around the shape's bounding circle.
void QueryNatureUnder(CAreaShape& shape, int32 registries, std::vector<CBaseObject*>& found)
{
    const CFixedVector2 centre = shape.GetCentre();
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_NATURE;
    filter.m_RegistryMask = registries;
    // The extra 4096 is one tile of margin: a plant standing just outside the circle can still
    // reach into it with its own shape.
    filter.m_SearchRect = TilesAround(centre.m_x, centre.m_z, shape.GetRadius() + 4096);
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, found);
}

// An object that yields no blocking shape meets nothing; the intersection is tested only once the
// shape has been filled.
bool BlockingShapeMeets(const CBaseObject* object, CAreaShape& shape)
{
    CAreaShape blocking;
    return object->GetBlockingShape(blocking) && blocking.Intersects(shape);
}

// Reads m_Island without a test, so the caller must have made sure of it. In the returns below the
// comma stores the reason first and then yields true. The order of the tests decides which reason
// is reported when several apply.
bool RasterTestsBlock(CGRIDManager& grid, CObjectPlacement& request)
{
    const CPropertyDataBlocking* blocking = request.m_Asset ? request.m_Asset->GetBlocking() : nullptr;
    // For a wall building the height is read once, at the object's position and not per tile, and
    // decides whether the island blockers count for the whole footprint. Other objects always heed
    // them.
    bool islandTest = true;
    if (HasRule(blocking, BLOCKINGRULE_WALLBUILDING))
        islandTest = grid.GetHeightAt(request.m_Position, false, false) > kWallIslandBlockerHeight;
    if (islandTest)
        for (const POINT& tile : request.m_Tiles)
            if (grid.IsIslandBlockedTile(tile))
                return request.m_Result = PLACEMENT_BLOCKED, true;
    // These blockers are shapes and not tiles, so the footprint itself is tested, and a hit has
    // its own reason code.
    for (auto& entry : request.m_Island->DynamicBuildBlockerShapes)
        if (request.m_Footprint.Intersects(entry.second))
            return request.m_Result = PLACEMENT_DYNAMIC_BLOCKER, true;
    // An asset without blocking data has no such rule either, so river tiles block it too.
    if (!HasRule(blocking, BLOCKINGRULE_OVERRIVER))
        for (const POINT& tile : request.m_Tiles)
            if (grid.IsRiverTile(tile))
                return request.m_Result = PLACEMENT_BLOCKED, true;
    const CPropertyDataNature* nature = request.m_Asset ? request.m_Asset->GetNature() : nullptr;
    const POINT tile = TileOf(request.m_Position.m_x, request.m_Position.m_z);
    // Only the tile under the object's position counts here, not the whole footprint.
    if (nature && nature->GetNatureType() == NATURETYPE_TREE && request.m_Island->IsDesertTile(tile)) {
        CGOPManager* manager = CGOPManager::GetInstance();
        // A ground value of 149 refuses the tree and 150 lets it pass. Without a manager the value
        // is 0, which refuses it.
        const int32 value =
            manager ? manager->GetIslandTileValue(request.m_Island->GetID(), tile, kGroundValueKind) : 0;
        if (value < kDesertTreeGroundValue)
            return request.m_Result = PLACEMENT_BLOCKED, true;
    }
    return false;
}

} // namespace

// One low tile is enough, and a tile exactly at kLowTileHeight counts as low. IsOnLand is the
// plain negation, so a request without tiles counts as on land.
bool HasLowFootprintTile(CGRIDManager& /*grid*/, CObjectPlacement& request)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return false;
    for (const POINT& tile : request.m_Tiles)
        if (manager->GetTerrainHeightAtTile(tile) <= kLowTileHeight)
            return true;
    return false;
}

bool IsFootprintSloped(CGRIDManager& grid, CObjectPlacement& request)
{
    for (const POINT& tile : request.m_Tiles)
        if (!grid.IsPlain(tile))
            return true;
    return false;
}

// Puts the object at the lowest terrain height among its footprint corners, so that on a slope no
// corner hangs above the ground: corner heights of 900, 700 and 1200 give 700. Without a manager
// or corners the old height stays; going on with no corners would store the huge starting value.
void SetPlacementHeight(CGRIDManager& /*grid*/, CObjectPlacement& request)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const std::vector<CFixedVector2>& corners = request.m_Footprint.GetPoints();
    if (!manager || corners.empty())
        return;
    int64 lowest = std::numeric_limits<int64>::max();
    for (const CFixedVector2& corner : corners)
        lowest = std::min(lowest, manager->GetTerrainHeight(CFixedVector3(corner.m_x, 0, corner.m_z), false, false));
    // Lower ground lifts a building to the minimum height, while other objects follow the ground
    // down.
    if (request.m_Asset && request.m_Asset->GetBuilding())
        lowest = std::max(lowest, kMinimumBuildingHeight);
    request.m_Position.m_y = lowest;
}

bool IsOnLand(CGRIDManager& grid, CObjectPlacement& request)
{
    return !HasLowFootprintTile(grid, request);
}

bool HasBlockedTile(CGRIDManager& grid, CObjectPlacement& request)
{
    for (const POINT& tile : request.m_Tiles)
        if (grid.IsTileBlocked(tile, false, false, false))
            return true;
    return false;
}

bool CheckPlacement(CGRIDManager& grid, CObjectPlacement& request)
{
    // The island is tested here because RasterTestsBlock relies on it. A hit ends the check before
    // any object is queried.
    if (request.m_CheckIsland && request.m_Island && RasterTestsBlock(grid, request))
        return true;

    CGOPManager* manager = CGOPManager::GetInstance();
    const CPropertyDataBlocking* blocking = request.m_Asset ? request.m_Asset->GetBlocking() : nullptr;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_BLOCKING;
    filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
    // The search reaches one tile beyond the footprint's circle: a radius of 6144 gives 10240, or
    // two and a half tiles each way from the position.
    const int64 reach = 4096 + request.m_Footprint.GetRadius();
    filter.m_SearchRect = TilesAround(request.m_Position.m_x, request.m_Position.m_z, reach);
    // The player's ID travels in m_MatchIslandID here, despite that field's name. The filter is
    // used again for the plants below, so the owner restriction carries over to them.
    if (request.m_OwnObjectsOnly && request.m_PlayerID >= 0) {
        filter.m_MatchFlags |= MATCH_OWNER;
        filter.m_MatchIslandID = request.m_PlayerID;
    }
    // What the new object may be built over, read once from its own asset. The civil rule also
    // needs the request's m_CheckRule8.
    const bool overWall = HasRule(blocking, BLOCKINGRULE_OVERWALLBUILDING);
    const bool overHabour = HasRule(blocking, BLOCKINGRULE_OVERHABOURBUILDING);
    const bool overCoast = HasRule(blocking, BLOCKINGRULE_OVERCOASTBUILDING);
    const bool overCivil = HasRule(blocking, BLOCKINGRULE_OVERCIVILBUILDING) && request.m_CheckRule8;
    const bool overStreet = HasRule(blocking, BLOCKINGRULE_OVERSTREETANDORNAMENT);
    const bool overRiverBuilding = HasRule(blocking, BLOCKINGRULE_OVERRIVERBUILDING);

    // These point into m_Shapes, so that vector must not grow or be replaced while they are in
    // use.
    std::vector<CAreaShape*> shapes;
    shapes.reserve(request.m_Shapes.size());
    for (CAreaShape& shape : request.m_Shapes)
        shapes.push_back(&shape);

    std::vector<CBaseObject*> found;
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, found);
    // Each continue passes over an object that cannot block this request. What gets through all of
    // them blocks only if it also intersects one of the shapes.
    for (CBaseObject* other : found) {
        if (other->m_ID == request.m_IgnoreHID)
            continue;
        CPropertyDataContainer* otherAsset = other->GetPropertyData();
        // A negative group ID turns this exception off.
        if (request.m_IgnoreGroupID >= 0 && otherAsset && otherAsset->HasGroup(request.m_IgnoreGroupID))
            continue;
        const CPropertyDataBlocking* rules = BlockingDataOf(other);
        // A wall building gives way to the wall rule at once, but to the civil rule only when its
        // hitpoints are below 1. If neither applies, it goes on to the tests below.
        if (HasRule(rules, BLOCKINGRULE_WALLBUILDING)) {
            if (overWall)
                continue;
            if (overCivil && other->GetHitpoints() < 1)
                continue;
        }
        if (overHabour && HasRule(rules, BLOCKINGRULE_HABOURBUILDING))
            continue;
        if (overCoast && HasRule(rules, BLOCKINGRULE_COASTBUILDING))
            continue;
        // Civil buildings and ornaments are passed over only if their owner is hostile to the
        // requesting player; those of other owners stay candidates.
        const bool hostile = manager && manager->IsHostile(request.m_PlayerID, other->m_PlayerID);
        if (overCivil && HasRule(rules, BLOCKINGRULE_CIVILBUILDING) && hostile)
            continue;
        if (overStreet && HasRule(rules, BLOCKINGRULE_ORNAMENT) && hostile)
            continue;
        if (overRiverBuilding && HasRule(rules, BLOCKINGRULE_RIVERBUILDING))
            continue;
        auto* otherBlocking = static_cast<CPropertyBlocking*>(other->GetProperty(PROPERTYTYPE_BLOCKING));
        if (otherBlocking && otherBlocking->IntersectsBuildBlockers(shapes)) {
            request.m_Result = PLACEMENT_BLOCKED;
            return true;
        }
    }

    // Mode 0 tests the nature registry and -1 the grass registry; other modes skip the plants. The
    // rectangle stays as set above, and the list is emptied so that the objects already tested do
    // not come up again as plants.
    if (request.m_VegetationMode == 0 || request.m_VegetationMode == -1) {
        filter.m_MatchGroupID = PROPERTYGROUP_NATURE;
        filter.m_RegistryMask = request.m_VegetationMode == 0 ? MATCHREG_NATURE : MATCHREG_GRASS;
        found.clear();
        if (CGOPManager* manager = CGOPManager::GetInstance())
            manager->QueryObjects(filter, found);
        for (CBaseObject* plant : found) {
            CPropertyDataContainer* asset = plant->GetPropertyData();
            const CPropertyDataNature* nature = asset ? asset->GetNature() : nullptr;
            if (!nature || nature->GetNatureType() == NATURETYPE_OVERBUILDABLE)
                continue;
            if (BlockingShapeMeets(plant, request.m_Footprint)) {
                request.m_Result = PLACEMENT_BLOCKED;
                return true;
            }
        }
    }

    // Mode 1 leaves out the streets as well as the plants, so there the island tests and the
    // blocking objects alone decide.
    if (request.m_VegetationMode != 1) {
        for (CAreaShape& shape : request.m_Shapes) {
            // An asset with the street rule is refused only where this player may not build over
            // the streets. Without the rule, a shape lying on a street is enough to block.
            const bool blocked =
                overStreet ? !MayBuildOverStreets(request.m_PlayerID, shape) : IsShapeOnStreet(shape);
            if (blocked) {
                request.m_Result = PLACEMENT_BLOCKED;
                return true;
            }
        }
    }
    return false;
}

void RemoveNatureUnder(CGRIDManager& /*grid*/, CAreaShape& shape, const CBaseObject* spared)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || shape.IsEmpty())
        return;
    std::vector<CBaseObject*> found;
    QueryNatureUnder(shape, MATCHREG_NATURE, found);
    std::vector<int32> doomed;
    // All the plants to go are chosen before the first is removed. The spared object is compared
    // by pointer, so null spares nothing.
    for (CBaseObject* plant : found)
        if (plant != spared && BlockingShapeMeets(plant, shape))
            doomed.push_back(plant->m_ID);
    // By HID: removing one object never leaves another's pointer dangling here.
    for (int32 hid : doomed)
        manager->RemoveObjectByHID(hid);
}

// Selects as RemoveNatureUnder does, but from the grass registry, and keeps the objects. A later
// call with the opposite flag can therefore undo it for the same shape.
void SetGrassVisibleUnder(CGRIDManager& /*grid*/, CAreaShape& shape, bool visible, const CBaseObject* spared)
{
    if (shape.IsEmpty())
        return;
    std::vector<CBaseObject*> found;
    QueryNatureUnder(shape, MATCHREG_GRASS, found);
    for (CBaseObject* grass : found)
        if (grass != spared && BlockingShapeMeets(grass, shape))
            grass->SetVisible(visible);
}

void SetGrassVisibleAround(CGRIDManager& /*grid*/, CBaseObject& object, bool visible)
{
    const int32 r = object.GetGridRadius();
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_MatchGroupID = PROPERTYGROUP_NATURE;
    filter.m_RegistryMask = MATCHREG_GRASS;
    // A square of tiles around the object's own tile, with the upper edge one past the end: tile
    // 20 with r = 2 gives 18 and 23, so tiles 18 to 22.
    filter.m_SearchRect = RECT {object.GetTileX() - r, object.GetTileY() - r, object.GetTileX() + r + 1,
                          object.GetTileY() + r + 1};
    std::vector<CBaseObject*> found;
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, found);
    // The square only gathers candidates; grass changes only where it intersects the object's
    // blocking. The object itself is skipped, as the query may return it too.
    for (CBaseObject* grass : found)
        if (grass != &object && grass->BlockingIntersects(object))
            grass->SetVisible(visible);
}
