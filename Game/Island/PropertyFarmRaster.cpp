// The land algorithms of the farm: where a field farm puts its new fields,
// and the forester's raster of tree cells with its planting, its sharing of
// trees with neighbouring foresters and its cultivation pause.
//
// Positions are 20.12 world coordinates; a tile is a position >> 12. Random
// draws come from the game engine's table in a fixed order, per-cell values
// from RandomTableAt, so every participant places the same fields and trees.

#include "Game/Island/PropertyFarm.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarmfield.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/AreaShape.h"

#include <algorithm>
#include <deque>
#include <set>

namespace
{

// One tile in 20.12 world units. Multiplying by it, or shifting left by 12, turns a tile index
// into the coordinate of the tile's lower edge: tile 3 starts at 12288 and its centre lies at
// 14336.
constexpr int64 kTile = 4096;
constexpr int64 kHalfTile = 2048;
// Directions are degrees with 12 fraction bits, so 90 degrees are 368640.
constexpr int64 kQuarterTurn = 90 * 4096;
// How close to a neighbour's influence a candidate field counts as near it.
constexpr int64 kNeighbourMargin = 6144;
// The four quarter centres of a tile; the last decides a neighbour.
constexpr int64 kQuarters[4][2] = {{1024, 1024}, {3072, 1024}, {1024, 3072}, {3072, 3072}};
// The fill spreads to the four edge neighbours only. A cell that touches the reached area just at
// a corner has to be entered from another side.
constexpr int32 kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

// Without a world the time is 0, which still lies above the -1 that marks "no request yet" in
// m_LastRasterRequest.
int32 Now()
{
    CWorldManager* world = World();
    return world ? world->GetGameTime() : 0;
}

// Null for a null object, an engine object or one without a farm property, so callers pass the
// result of a HID lookup straight in and test only the answer.
CPropertyFarm* FarmPropertyOf(CBaseObject* object)
{
    return object && !object->IsEngineObject() ? dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM))
                                               : nullptr;
}

// The building keeps its radius in whole tiles; the result is in world units, so 3 tiles give
// 12288. An object without a building property has radius 0.
int64 InfluenceRadiusOf(CBaseObject* object)
{
    const auto* building = object ? dynamic_cast<CPropertyBuilding*>(object->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    return building ? int64 {building->GetInfluenceRadius()} * kTile : 0;
}

bool SameTile(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// Without a growing manager nothing counts as growing, so every tree then passes as grown in
// GetTree and in the cultivation check of RebuildRaster.
bool IsGrowing(int32 hid)
{
    CWorldManager* world = World();
    const CGrowingManager* growing = world ? world->GetGrowingManager() : nullptr;
    return growing && growing->GetGrowingMap().count(hid) != 0;
}

CFixedVector3 TileCentre(const POINT& tile)
{
    // The tile index is widened to 64 bits before the shift, so large coordinates cannot overflow
    // 32 bits.
    return CFixedVector3((int64 {tile.x} << 12) + kHalfTile, 0, (int64 {tile.y} << 12) + kHalfTile);
}

// The walk region at a quarter centre of a tile.
int32 RegionAt(CGOPManager* manager, const POINT& tile, int32 quarter)
{
    // The quarter must be 0 to 3. Quarter 1 of tile (5, 2) is probed at x 20480 + 3072 = 23552 and
    // z 8192 + 1024 = 9216. Callers read -1 as "no region here".
    return manager->GetRegionAtPosition(0, (int64 {tile.x} << 12) + kQuarters[quarter][0],
                                        (int64 {tile.y} << 12) + kQuarters[quarter][1]);
}

} // namespace

// --- Queries -------------------------------------------------------------------------

void CPropertyFarm::QueryTrees(std::vector<int32>& hids) const
{
    // Cleared before the early return, so a caller that reuses its vector never sees trees of an
    // earlier query.
    hids.clear();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !m_Owner)
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_CIRCLE | MATCH_TREE;
    filter.m_RegistryMask = MATCHREG_NATURE;
    filter.m_SearchCenter = m_Owner->m_Position;
    // The same whole-tile radius sizes the raster, so the trees found here and the cells of the
    // circle belong to the same area.
    filter.m_SearchRadius = int64 {GetRadiusTiles()} * kTile;
    std::vector<CBaseObject*> found;
    manager->QueryObjects(filter, found);
    for (CBaseObject* object : found)
        hids.push_back(object->m_ID);
}

int16 CPropertyFarm::GetCell(const POINT& tile) const
{
    // No raster, no owner and a tile outside the square all answer CELL_BLOCKED. This lets other
    // farms be asked about any tile without first checking their kind or reach.
    if (m_FarmFieldSize == 0 || !m_Owner)
        return CELL_BLOCKED;
    // The farm's own tile is the middle cell. With a size of 9 the radius is 4; for a farm on tile
    // 20, tile 22 becomes index 22 - 20 + 4 = 6, and tile 25 becomes 9 and falls outside.
    const int32 radius = (m_FarmFieldSize - 1) / 2;
    const int32 i = tile.x - static_cast<int32>(m_Owner->m_Position.m_x >> 12) + radius;
    const int32 j = tile.y - static_cast<int32>(m_Owner->m_Position.m_z >> 12) + radius;
    // The size check also covers a vector that does not match m_FarmFieldSize, which would
    // otherwise be read past its end.
    if (i < 0 || j < 0 || i >= m_FarmFieldSize || j >= m_FarmFieldSize ||
        m_FarmFields.size() != static_cast<size_t>(m_FarmFieldSize) * static_cast<size_t>(m_FarmFieldSize))
        return CELL_BLOCKED;
    return m_FarmFields[static_cast<size_t>(j) * static_cast<size_t>(m_FarmFieldSize) + static_cast<size_t>(i)];
}

// Positive values are the fill distances of tree cells and CELL_PLANTED. Tree cells listed as
// shared with another forester keep a positive value too, so this alone does not prove that the
// farm owns the tree; m_UsedFarmFields does.
bool CPropertyFarm::IsCellUsed(const POINT& tile) const { return GetCell(tile) > 0; }

// Only the list changes. The raster cell keeps its positive value until the next rebuild, which is
// why RebuildRaster asks a neighbour's list as well as its raster.
void CPropertyFarm::ReleaseUsedCell(const POINT& tile)
{
    const auto found = std::find_if(m_UsedFarmFields.begin(), m_UsedFarmFields.end(),
                                    [&](const POINT& cell) { return SameTile(cell, tile); });
    if (found != m_UsedFarmFields.end())
        m_UsedFarmFields.erase(found);
}

int32 CPropertyFarm::GetTree() const
{
    std::vector<int32> trees;
    QueryTrees(trees);
    CGameEngine* engine = Engine();
    if (trees.empty() || !engine)
        return -1;
    const size_t count = trees.size();
    // One draw picks the start, then the list is walked once around. With 5 trees and start 3 the
    // order is 3, 4, 0, 1, 2. The draw is spent even if all trees turn out to be growing, but not
    // when there are no trees.
    const size_t start = engine->NextRandom() % count;
    for (size_t n = 0; n < count; ++n) {
        const int32 hid = trees[(start + n) % count];
        if (!IsGrowing(hid))
            return hid;
    }
    return -1;
}

bool CPropertyFarm::GetRandomFarmfieldPosition(CFixedVector2& position) const
{
    if (!m_Owner)
        return false;
    CGameEngine* engine = Engine();
    if (m_UsedFarmFields.empty() || !engine) {
        position = CFixedVector2(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z);
        return true;
    }
    // Three draws in a fixed order: the cell, then x, then z. They stand in separate statements
    // because the evaluation order inside one call's arguments is not fixed, and swapped draws
    // would give participants different points.
    const POINT tile = m_UsedFarmFields[engine->NextRandom() % m_UsedFarmFields.size()];
    const int64 x = int64 {tile.x} * kTile + engine->NextRandom() % kTile;
    const int64 z = int64 {tile.y} * kTile + engine->NextRandom() % kTile;
    position = CFixedVector2(x, z);
    return true;
}

// --- Requests ------------------------------------------------------------------------

void CPropertyFarm::ScheduleRasterRebuild()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!IsForester() || !manager || !m_Owner)
        return;
    const int32 now = Now();
    // A request at time 5000 stores 5000, so further ones at 5000 are dropped and one at 5001 goes
    // through. RebuildRaster sets the value back to -1 and thereby opens the same game time again.
    if (m_LastRasterRequest >= now)
        return;
    m_LastRasterRequest = now;
    manager->AddNextGametickMessage({kRebuildRasterMessage, 1, GetOwnerHID()});
}

void CPropertyFarm::DoAfforest(bool free, bool takeShared)
{
    if (!GetFarmData() || !m_Owner || !m_Owner->GetIsland())
        return;
    if (IsForester())
        PlantTrees(free, takeShared);
    else
        DoAfforestFarmfields(free);
}

// --- Field placement -----------------------------------------------------------------

void CPropertyFarm::DoAfforestFarmfields(bool free)
{
    // 1.
    const CPropertyDataFarm* farm = GetFarmData();
    // A free call, a resource farm and a farm without a field type place nothing here; they only
    // try to adopt an object that already stands in the influence circle.
    if (!farm || farm->GetFarmFieldGUID() == 0 || free || IsResourceFarm()) {
        LinkFieldUnderFarm();
        return;
    }
    // 2.
    CHandle* handle = GetHandle();
    CIsland* island = GetIsland();
    CIslandRecord* record = m_Owner ? m_Owner->GetIsland() : nullptr;
    CWorldManager* world = World();
    // Only the shortfall is placed: a farm that needs 5 fields and holds 3 gets at most 2. A full
    // farm returns before any cost check or lane is made.
    int32 missing = farm->GetFarmfieldCount() - static_cast<int32>(m_FarmfieldHIDs.size());
    if (!handle || !island || !record || !world || missing <= 0)
        return;
    // 3.
    const int32 guid = farm->GetFarmFieldGUID();
    const int32 player = handle->m_PlayerID;
    // Filled once by the check below and reused for each field, both for paying and for testing
    // whether the next one is affordable.
    SBuildCosts costs;
    if (island->CheckBuildCosts(player, guid, costs, 1, false, false) != COSTCHECK_OK)
        return;
    // 4.
    int64 ox = 0;
    int64 oz = 0;
    // Offsets from the tile corner to the position of an unturned field. For the quarter turn the
    // candidates use them swapped, since the field's two sides change places.
    world->GetGridOffsets(guid, 0, 0, ox, oz);
    const CFixedVector3 farmPosition = handle->m_Position;
    const int32 radius = GetRadiusTiles();
    const int64 influence = int64 {radius} * kTile;
    // 5. A lane towards the market building for a farm not yet connected.
    std::vector<int32> circles;
    auto* blocking = dynamic_cast<CPropertyBlocking*>(handle->GetProperty(PROPERTYTYPE_BLOCKING));
    CHandle* target = nullptr;
    // The lane is only laid when the first query, with the flag set, finds nothing; the second
    // query then names the building to head for, and a failed lookup leaves the target null.
    if (world->FindNearestKindObject(player, handle->m_ID, true) == 0)
        target = GetHandleByHID(world->FindNearestKindObject(player, handle->m_ID, false));
    if (target && blocking) {
        CAreaShape& shape = blocking->GetShape();
        // Each footprint corner comes with the step that leads away from the building on x and z.
        // The corner nearest to the target starts the lane.
        const int64 corners[4][4] = {
            {shape.GetMinX(), shape.GetMinZ(), -kTile, -kTile},
            {shape.GetMaxX(), shape.GetMaxZ(), kTile, kTile},
            {shape.GetMaxX(), shape.GetMinZ(), kTile, -kTile},
            {shape.GetMinX(), shape.GetMaxZ(), -kTile, kTile},
        };
        int32 chosen = 0;
        int64 best = 0;
        for (int32 c = 0; c < 4; ++c) {
            const int64 dx = corners[c][0] - target->m_Position.m_x;
            const int64 dz = corners[c][1] - target->m_Position.m_z;
            // Squared distances are enough to compare corners and need no root; 64 bits hold the
            // squares of world coordinates.
            const int64 distance = dx * dx + dz * dz;
            if (c == 0 || distance < best) {
                chosen = c;
                best = distance;
            }
        }
        const int64 cx = ((corners[chosen][0] >> 12) << 12) + kHalfTile;
        const int64 cz = ((corners[chosen][1] >> 12) << 12) + kHalfTile;
        const int64 sx = corners[chosen][2];
        const int64 sz = corners[chosen][3];
        const int64 dx = std::abs(farmPosition.m_x - target->m_Position.m_x);
        const int64 dz = std::abs(farmPosition.m_z - target->m_Position.m_z);
        // The lane follows the axis on which farm and target lie further apart, shifted one tile
        // to the side of the corner. It gets radius - 1 circles, each one tile wide: i runs from 0
        // to 2 for a radius of 4, and a radius of 1 gives none.
        for (int32 i = 0; i + 2 <= radius; ++i) {
            const CFixedVector2 centre = dx > dz ? CFixedVector2(cx + i * sx, cz + sz) : CFixedVector2(cx + sx, cz + i * sz);
            // The blockers live in the island record, not in this method. Their ids are kept so
            // that the last step can remove them; a return added between here and there would
            // leave the lane blocked.
            circles.push_back(record->AddDynamicBuildBlocker(centre, kHalfTile));
        }
    }
    // 6. The player's other farms around.
    std::vector<CBaseObject*> neighbours;
    {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_CIRCLE | MATCH_OWNER | MATCH_EXCLUDE_HID | MATCH_HAS_GROUP;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        // Despite its name the member carries the player here, to go with MATCH_OWNER.
        filter.m_MatchIslandID = player;
        filter.m_ExcludeHID = handle->m_ID;
        filter.m_MatchGroupID = PROPERTYGROUP_FARM;
        filter.m_SearchCenter = farmPosition;
        filter.m_SearchRadius = int64 {CPropertyBuilding::GetMaxFarmRadius()} * kTile + influence;
        world->QueryObjects(filter, neighbours);
    }
    // 7. Candidates by distance; near another farm they cost more.
    struct SCandidate {
        CFixedVector3 position;
        int64 direction;
        int64 score;
    };
    std::vector<SCandidate> candidates;
    const int32 fx = static_cast<int32>(farmPosition.m_x >> 12);
    const int32 fz = static_cast<int32>(farmPosition.m_z >> 12);
    for (int32 x = fx - radius; x <= fx + radius; ++x)
        for (int32 z = fz - radius; z <= fz + radius; ++z)
            for (int32 turn = 0; turn < 2; ++turn) {
                // Both orientations are tried on every tile of the square: turn 0 uses (ox, oz),
                // turn 1 uses (oz, ox) with a direction of 90 degrees.
                const int64 px = (int64 {x} << 12) + (turn == 0 ? ox : oz);
                const int64 pz = (int64 {z} << 12) + (turn == 0 ? oz : ox);
                SCandidate candidate {CFixedVector3(px, 0, pz), turn * kQuarterTurn,
                                      FixedDistance2D(CFixedVector2(px, pz),
                                                      CFixedVector2(farmPosition.m_x, farmPosition.m_z))};
                // The plain distance is tested before any surcharge, so being near a neighbour
                // never removes a candidate, it only moves it back in the order.
                if (candidate.score >= influence)
                    continue;
                for (CBaseObject* neighbour : neighbours) {
                    if (neighbour->GetDistanceTo(candidate.position) >= InfluenceRadiusOf(neighbour) + kNeighbourMargin)
                        continue;
                    const CPropertyFarm* other = FarmPropertyOf(neighbour);
                    // With a radius of 4 the influence is 16384. A candidate at distance 5000
                    // scores 5000 in the open, 13192 near an ordinary farm and 37768 near a
                    // forester. Unburdened scores stay below 16384, so places near a forester come
                    // after all others.
                    candidate.score += other && other->IsForester() ? 2 * influence : influence / 2;
                    // One surcharge at most: the first near neighbour in query order decides it,
                    // however many more are close.
                    break;
                }
                candidates.push_back(candidate);
            }
    // The stable sort keeps equal scores in scan order (x, then z, then turn). A plain sort may
    // order ties differently from one library to another, and participants would then place
    // different fields.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.score < b.score; });
    // 8. Placed in score order while the player can pay.
    for (const SCandidate& candidate : candidates) {
        CObjectPlacement request(player, candidate.position, candidate.direction, guid, 0, true, false);
        // The island rules hold the lane's circles; the manager's default
        // check mask leaves them off.
        request.m_CheckIsland = true;
        // Tested at the moment of placing, not when the candidates are collected, because each
        // field created in this loop takes ground that later candidates may overlap.
        if (!world->CanPlaceObject(request) || !IsTileInRadius(candidate.position, farmPosition, influence))
            continue;
        island->PayBuildCosts(player, costs);
        const int32 hid = world->CreateObjectHID("Game/Island/PropertyFarm", 1643, "CPropertyFarm::DoAfforestFarmfields",
                                                 player, &candidate.position, candidate.direction, guid, 0, 0);
        if (CHandle* created = GetHandleByHID(hid)) {
            // The link is made on both sides: the field learns its farm's HID and the farm lists
            // the field's HID.
            if (auto* field = dynamic_cast<CPropertyFarmfield*>(created->GetProperty(PROPERTYTYPE_FARMFIELD)))
                field->SetFarm(handle->m_ID, false);
            AddFarmfield(hid);
            --missing;
        }
        // The costs are tested again after each payment, so the loop ends as soon as the next
        // field cannot be paid.
        if (missing <= 0 || island->CheckCosts(player, costs, false) != COSTCHECK_OK)
            break;
    }
    // 9.
    for (const int32 id : circles)
        record->RemoveDynamicBuildBlocker(id);
}

// --- The forester raster -------------------------------------------------------------

void CPropertyFarm::RebuildRaster()
{
    // Rebuilds everything from the world: cells outside the circle, on foreign land or under the
    // building are blocked, then a fill from the ring around the building sorts the reachable
    // cells into own trees, free cells and trees shared with other foresters. Planting works from
    // these lists until the next rebuild.
    CHandle* handle = GetHandle();
    CGOPManager* manager = CGOPManager::GetInstance();
    CWorldManager* world = World();
    if (!IsForester() || !handle || !manager || !world)
        return;
    // The request is carried out: a change after this rebuild in the same
    // game time (the planting of the creation tick) asks for a new one.
    m_LastRasterRequest = -1;
    // 1.
    const int32 n = GetRadiusTiles();
    // The farm's tile plus n tiles on each side: a radius of 4 gives 9 by 9 cells.
    const int32 size = 2 * n + 1;
    if (size != m_FarmFieldSize || m_FarmFields.size() != static_cast<size_t>(size) * static_cast<size_t>(size)) {
        m_FarmFields.assign(static_cast<size_t>(size) * static_cast<size_t>(size), CELL_UNVISITED);
        m_FarmFieldSize = size;
    }
    std::fill(m_FarmFields.begin(), m_FarmFields.end(), static_cast<int16>(CELL_UNVISITED));
    m_UsedFarmFields.clear();
    m_FarmFieldUser[0].entries.clear();
    m_FarmFieldUser[1].entries.clear();
    m_MaxUsableFarmFieldCount = 0;
    // Read before UpdateProductivity changes m_Productivity. A sum of 0 tells the last step that
    // the farm was neither producing nor waiting for saplings.
    const int32 prior = m_Productivity + m_CultivatingProductivity;
    // 2. The trees in reach and the other farms of the player that could reach here.
    std::vector<int32> trees;
    QueryTrees(trees);
    std::vector<POINT> treeTiles;
    for (const int32 hid : trees)
        if (CBaseObject* tree = manager->FindObject(hid))
            treeTiles.push_back(PositionToTile(tree->m_Position));
    // Farms of other kinds get in as well. They have no raster, so their IsCellUsed answers false
    // and they never claim a tree.
    std::vector<CPropertyFarm*> foresters;
    {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_CIRCLE | MATCH_OWNER | MATCH_EXCLUDE_HID | MATCH_HAS_GROUP;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_MatchIslandID = handle->m_PlayerID;
        filter.m_ExcludeHID = handle->m_ID;
        filter.m_MatchGroupID = PROPERTYGROUP_FARM;
        filter.m_SearchCenter = handle->m_Position;
        // The largest farm radius plus this farm's own: with 8 and 4, a farm up to 12 tiles away
        // can still overlap this circle.
        filter.m_SearchRadius = int64 {CPropertyBuilding::GetMaxFarmRadius() + n} * kTile;
        std::vector<CBaseObject*> found;
        manager->QueryObjects(filter, found);
        for (CBaseObject* object : found)
            if (CPropertyFarm* other = FarmPropertyOf(object))
                foresters.push_back(other);
    }
    const int32 fx = static_cast<int32>(handle->m_Position.m_x >> 12);
    const int32 fz = static_cast<int32>(handle->m_Position.m_z >> 12);
    // No bounds check here, so inRaster has to be asked first for any index that was not taken
    // from the loops or the queue.
    auto cell = [&](int32 i, int32 j) -> int16& {
        return m_FarmFields[static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(i)];
    };
    auto tileOf = [&](int32 i, int32 j) { return POINT {fx - n + i, fz - n + j}; };
    auto inRaster = [&](int32 i, int32 j) { return i >= 0 && j >= 0 && i < size && j < size; };
    // 3. The influence circle and the player's territory.
    const int64 influence = int64 {n} * kTile;
    for (int32 j = 0; j < size; ++j)
        for (int32 i = 0; i < size; ++i) {
            const CFixedVector3 centre = TileCentre(tileOf(i, j));
            if (!handle->IsWithinDistance(centre, influence)) {
                cell(i, j) = CELL_BLOCKED;
                continue;
            }
            // The count starts with every cell of the circle. A cell on foreign land is blocked
            // below but remains counted.
            ++m_MaxUsableFarmFieldCount;
            if (manager->GetTerritoryOwnerAt(centre, 0) != handle->m_PlayerID)
                cell(i, j) = CELL_BLOCKED;
        }
    // 4. The building itself.
    auto* blocking = dynamic_cast<CPropertyBlocking*>(handle->GetProperty(PROPERTYTYPE_BLOCKING));
    // Without a usable shape the footprint is the farm's own tile. Right and bottom are inclusive
    // here, as the loops below expect.
    RECT footprint {fx, fz, fx, fz};
    if (blocking && !blocking->GetShape().IsEmpty()) {
        // The tiles whose centres the footprint covers, both ends included.
        CAreaShape& shape = blocking->GetShape();
        // Rounded by tile centres: a shape from 8192 to 20480 gives (8192 + 2048) >> 12 = 2 and
        // (20480 - 2048) >> 12 = 4, the tiles 2 to 4.
        footprint = RECT {static_cast<LONG>((shape.GetMinX() + kHalfTile) >> 12),
                          static_cast<LONG>((shape.GetMinZ() + kHalfTile) >> 12),
                          static_cast<LONG>((shape.GetMaxX() - kHalfTile) >> 12),
                          static_cast<LONG>((shape.GetMaxZ() - kHalfTile) >> 12)};
    }
    if (blocking)
        for (int32 z = footprint.top; z <= footprint.bottom; ++z)
            for (int32 x = footprint.left; x <= footprint.right; ++x) {
                const int32 i = x - fx + n;
                const int32 j = z - fz + n;
                // Cells blocked in the step before are left alone, so a footprint cell outside the
                // circle, which was never counted, is not subtracted either.
                if (inRaster(i, j) && cell(i, j) == CELL_UNVISITED) {
                    cell(i, j) = CELL_BLOCKED;
                    --m_MaxUsableFarmFieldCount;
                }
            }
    // 5. The ring around the footprint seeds the fill with its walk regions.
    std::set<int32> regions;
    std::deque<std::pair<int32, int32>> queue;
    auto seed = [&](int32 x, int32 z) {
        const int32 i = x - fx + n;
        const int32 j = z - fz + n;
        if (!inRaster(i, j) || cell(i, j) != CELL_UNVISITED)
            return;
        bool any = false;
        for (int32 q = 0; q < 4; ++q)
            if (const int32 region = RegionAt(manager, POINT {x, z}, q); region != -1) {
                regions.insert(region);
                any = true;
            }
        // A ring cell without a walk region remains unvisited and does not seed. If the fill comes
        // to it later, it finds no matching region and blocks it.
        if (!any)
            return;
        cell(i, j) = CELL_RING;
        queue.emplace_back(i, j);
    };
    // The two rows include the corners, the two columns leave them out. A 3 by 3 footprint has a
    // ring of 5 + 5 + 3 + 3 = 16 cells.
    for (const int32 z : {footprint.top - 1, footprint.bottom + 1})
        for (int32 x = footprint.left - 1; x <= footprint.right + 1; ++x)
            seed(x, z);
    for (const int32 x : {footprint.left - 1, footprint.right + 1})
        for (int32 z = footprint.top; z <= footprint.bottom; ++z)
            seed(x, z);
    // 6. Breadth-first over the cells the ring's regions reach.
    CGRIDManager* grid = manager->GetGRIDManager();
    while (!queue.empty()) {
        const auto [i, j] = queue.front();
        queue.pop_front();
        // Read first, because the cell may be overwritten with CELL_BLOCKED or CELL_FREE below
        // while its neighbours still need the distance.
        const int16 d = cell(i, j);
        const POINT tile = tileOf(i, j);
        CObjectPlacement request(handle->m_PlayerID, TileCentre(tile), 0, 0, 0, false, false);
        // A blocked cell is closed to trees but still passes the fill on to its neighbours; only a
        // missing region link stops the spread.
        if (grid && grid->IsPlacementBlocked(request)) {
            cell(i, j) = CELL_BLOCKED;
        } else {
            int32 sharedWith = 0;
            // Both tests are needed: the raster lookup quickly rules out farms without this tile,
            // and the list shows that the tree is really held by that farm. The first holder found
            // is the one recorded.
            for (const CPropertyFarm* other : foresters)
                if (other->IsCellUsed(tile) &&
                    std::any_of(other->m_UsedFarmFields.begin(), other->m_UsedFarmFields.end(),
                                [&](const POINT& used) { return SameTile(used, tile); })) {
                    sharedWith = other->GetOwnerHID();
                    break;
                }
            const bool occupied = std::any_of(treeTiles.begin(), treeTiles.end(),
                                              [&](const POINT& tree) { return SameTile(tree, tile); });
            if (!occupied) {
                // Free cells lose their distance and become -1, so only cells with a tree keep a
                // value above 0. A free cell that a neighbour still lists is marked but not
                // offered for planting.
                cell(i, j) = CELL_FREE;
                if (sharedWith == 0)
                    m_FarmFieldUser[0].entries.push_back({tile, 0});
            } else if (sharedWith != 0) {
                // The tree stays with its holder for now; PlantTrees may take it over later if the
                // caller allows that.
                m_FarmFieldUser[1].entries.push_back({tile, sharedWith});
            } else {
                m_UsedFarmFields.push_back(tile);
            }
        }
        for (const auto& step : kSteps) {
            const int32 ni = i + step[0];
            const int32 nj = j + step[1];
            if (!inRaster(ni, nj) || cell(ni, nj) != CELL_UNVISITED)
                continue;
            const POINT next = tileOf(ni, nj);
            bool accepted = false;
            // One quarter in a reached region is enough, so a tile that is partly cut off still
            // counts. The fourth quarter is probed separately, only when the first three fail.
            for (int32 q = 0; q < 3 && !accepted; ++q) {
                const int32 region = RegionAt(manager, next, q);
                accepted = region != -1 && regions.count(region) != 0;
            }
            if (!accepted) {
                const int32 region = RegionAt(manager, next, 3);
                accepted = region != -1 && regions.count(region) != 0;
            }
            if (!accepted) {
                cell(ni, nj) = CELL_BLOCKED;
                continue;
            }
            // Marked when queued, not when processed, so no cell enters the queue twice and the
            // fill ends. Distances run 1 on the ring, 2 beside it, and so on; cells never reached
            // remain 0.
            cell(ni, nj) = static_cast<int16>(d + 1);
            queue.emplace_back(ni, nj);
        }
    }
    // 7.
    const CPropertyDataFarm* farm = GetFarmData();
    // Integer arithmetic that cuts the deduction down: 49 cells with a tolerance of 10 lose 490 /
    // 100 = 4 and leave 45.
    if (farm)
        m_MaxUsableFarmFieldCount -= m_MaxUsableFarmFieldCount * farm->GetFarmfieldTolerance() / 100;
    // 8.
    UpdateProductivity();
    // 9. Only saplings in reach: the productivity waits for them once.
    const bool grownTree = std::any_of(trees.begin(), trees.end(), [](int32 hid) { return !IsGrowing(hid); });
    // The pause is for a farm that goes from nothing to a positive productivity on saplings alone.
    // One grown tree, a pause already running or an earlier productivity skips it, so adding
    // saplings to a working forester does not stop it.
    if (m_CultivatingProductivity != 0 || prior != 0 || m_Productivity <= 0 || grownTree)
        return;
    // The value is parked, not lost: a new productivity of 60 becomes 0 with 60 waiting in
    // m_CultivatingProductivity, and the timed event set below ends the pause after the growing
    // time.
    m_CultivatingProductivity = m_Productivity;
    m_Productivity = 0;
    CGameEngine* engine = Engine();
    if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
        const int32 growingTime = g_pBalancing ? g_pBalancing->GetFertilityinfo()->m_GrowingTime : 0;
        const int32 message[] = {CWorldManager::kObjectEventType, 3, handle->m_ID, CHandle::TIMEDEVENT_CULTIVATION_END, 0};
        events->AddTimeEvent(message, Now() + growingTime, 0);
    }
}

void CPropertyFarm::PlantTrees(bool free, bool takeShared)
{
    CHandle* handle = GetHandle();
    CIsland* island = GetIsland();
    CIslandRecord* record = m_Owner ? m_Owner->GetIsland() : nullptr;
    CWorldManager* world = World();
    if (!handle || !island || !record || !world)
        return;
    const int32 player = handle->m_PlayerID;
    // 1. The budget and the costs of one tree (none when free).
    int32 budget = m_MaxUsableFarmFieldCount - static_cast<int32>(m_UsedFarmFields.size());
    SBuildCosts costs;
    bool allowed = true;
    if (!free) {
        const int32 costGUID = g_pBalancing ? g_pBalancing->GetSpecialGUIDs()->m_TreeBuildCost : 0;
        allowed = island->CheckBuildCosts(player, costGUID, costs, 1, false, false) == COSTCHECK_OK;
    }
    // 2. The free cells, each with the tree its tile always gets.
    CGrowingManager* growing = world->GetGrowingManager();
    for (const SFieldUser& entry : m_FarmFieldUser[0].entries) {
        if (!allowed)
            break;
        // The list is as old as the last rebuild. A second call before the next one finds
        // CELL_PLANTED here and skips the tile instead of planting twice.
        if (entry.farmHID != 0 || GetCell(entry.raster) != CELL_FREE)
            continue;
        // Derived from the tile alone, so a tile always gets the same tree and no draw of the
        // shared sequence is used. Tile (10, 2) gives 10 + 46 = 56, and its offset comes from
        // entry 57.
        const uint32 h = static_cast<uint32>(entry.raster.x + 23 * entry.raster.y);
        const int32 guid = TreeGUIDFor(h, record->Clime);
        // 0 to 2047, added to the half tile on both axes. The sum is at most 4095, so the tree
        // stays in its tile and the next rebuild finds it on this cell.
        const int64 offset = RandomTableAt(h + 1) % 2048;
        const CFixedVector3 position((int64 {entry.raster.x} << 12) + kHalfTile + offset, 0,
                                     (int64 {entry.raster.y} << 12) + kHalfTile + offset);
        const int32 variations = GetVariationCount(guid);
        int32 variation = 0;
        int64 direction = 0;
        // Guards the modulo against a type without variations. Such a type takes its direction
        // from entry h + 3 instead of h + 4.
        if (variations > 0) {
            variation = static_cast<int32>(RandomTableAt(h + 3) % static_cast<uint32>(variations));
            direction = int64 {RandomTableAt(h + 4) % 360} * 4096;
        } else {
            direction = int64 {RandomTableAt(h + 3) % 360} * 4096;
        }
        CObjectPlacement request(player, position, direction, guid, variation, true, false);
        if (!world->CanPlaceObject(request))
            continue;
        if (!free) {
            island->PayBuildCosts(player, costs);
            // Checked right after paying, for the next entry: the tree just paid for is still
            // created, and the loop ends on the following pass.
            allowed = island->CheckCosts(player, costs, false) == COSTCHECK_OK;
        }
        CBaseObject* tree = world->CreateObject(player, guid, variation, &position, direction, 0);
        if (!tree)
            continue;
        // The same index as in GetCell. It needs no bounds check because GetCell answered
        // CELL_FREE for this tile, which it does only inside the raster.
        const int32 i = entry.raster.x - static_cast<int32>(handle->m_Position.m_x >> 12) + (m_FarmFieldSize - 1) / 2;
        const int32 j = entry.raster.y - static_cast<int32>(handle->m_Position.m_z >> 12) + (m_FarmFieldSize - 1) / 2;
        // Makes IsCellUsed true at once. m_UsedFarmFields gets the tile only with the rebuild
        // requested at the end.
        m_FarmFields[static_cast<size_t>(j) * static_cast<size_t>(m_FarmFieldSize) + static_cast<size_t>(i)] =
            CELL_PLANTED;
        --budget;
        if (growing)
            growing->StartGrowing(tree->m_ID, CPropertyFarmfield::kPlantStart, CPropertyFarmfield::kPlantTarget,
                                  CPropertyFarmfield::kPlantSpread, CGrowingManager::GROW_BY_SCALE, 0);
    }
    // 3. Trees of neighbouring foresters: first from those with trees to spare.
    if (!free && takeShared) {
        std::vector<SFieldUser>& shared = m_FarmFieldUser[1].entries;
        // First pass: only holders with more fields than they need give a tree up, so 50 fields
        // with 45 needed qualify and 45 with 45 do not. An entry whose farm no longer exists is
        // taken as well. Entries taken are erased, so the second pass sees only the rest.
        for (auto it = shared.begin(); it != shared.end() && budget > 0;) {
            CPropertyFarm* other = FarmPropertyOf(GetHandleByHID(it->farmHID));
            if (other) {
                if (other->GetFieldCount(false) - other->GetNeededFieldCount() < 1) {
                    ++it;
                    continue;
                }
                other->ReleaseUsedCell(it->raster);
            }
            it = shared.erase(it);
            --budget;
        }
        // Second pass: what is still needed comes from the remaining holders, even if they fall
        // short afterwards. The entries may stay in the list, since the next rebuild clears it.
        for (const SFieldUser& entry : shared) {
            if (budget <= 0)
                break;
            if (CPropertyFarm* other = FarmPropertyOf(GetHandleByHID(entry.farmHID)))
                other->ReleaseUsedCell(entry.raster);
            --budget;
        }
    }
    // 4. Every farm around rebuilds its raster.
    ScheduleRasterRebuild();
    // Releasing a tree does not enter it in this farm's list. The rebuild does that, once it finds
    // the tree no longer listed by its former holder.
    const int32 radius = GetRadiusTiles();
    const int32 x = static_cast<int32>(handle->m_Position.m_x >> 12);
    const int32 z = static_cast<int32>(handle->m_Position.m_z >> 12);
    // The square matches the raster's extent. Planted and taken trees change which cells are free
    // or shared for the farms around, and their lists are only as fresh as their last rebuild.
    world->RefreshFarmsInRect(x - radius, z - radius, x + radius, z + radius);
}
