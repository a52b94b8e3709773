/*
 * Puts up the computer player's wall round a city zone, opens it where it cuts walkable ground in
 * two, and sets towers on it. BuildWall turns the ring from GetWallRing into 2 x 2 blocks, leaves
 * a gap for a gate and records finished blocks in m_WallTileList. BuildGates works through that
 * same list, so it does nothing while the list is empty, and hands the chosen spot to
 * BuildGateOnPosition. CheckMilitaryTower starts from the standing wall segments instead.
 * Positions are 20.12 fixed point with 4096 to a tile, and a tile's y is the world's z.
 */
#include "Game/KIEngine/AIPlayerInterface/AIWallBuilder.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataMilitary.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"
#include "pathplanner/PathplannerEngine.h"

#include <algorithm>

namespace
{

constexpr int64 kUnit = 4096;
constexpr int64 kHalf = 2048;
// 90 degrees as a 20.12 value.
constexpr int64 kQuarterTurn = 90 * kUnit;
// A path cost at or above this marks an impassable cell.
constexpr uint32 kImpassableCost = 0xFFFFFFDFu;
constexpr int32 kCategoryFarmfield = 6;

using AIFleet::Usable;
using AIFleet::World;

CFixedVector3 TileCentre(int32 x, int32 y)
{
    return CFixedVector3(x * kUnit + kHalf, 0, y * kUnit + kHalf);
}

// Heights are dropped before the length is taken. The result is in fixed-point units, so a limit
// in tiles has to be multiplied by kUnit before the comparison.
int64 Distance2D(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector3(a.m_x - b.m_x, 0, a.m_z - b.m_z).Length();
}

bool Listed(const std::vector<POINT>& list, int32 x, int32 y)
{
    return std::any_of(list.begin(), list.end(), [&](const POINT& p) { return p.x == x && p.y == y; });
}

// The segment standing on a tile; null when none.
CHandle* SegmentAt(int32 x, int32 y)
{
    CWorldManager* world = World();
    CWallNetwork* network = world ? world->GetWallNetwork() : nullptr;
    return network ? Usable(network->QueryTopologyTile(x, y)) : nullptr;
}

// The player's objects of a GUID over all islands, in island order.
std::vector<CHandle*> ObjectsOfGuid(int32 player, int32 guid)
{
    std::vector<CHandle*> found;
    CWorldManager* world = World();
    if (!world)
        return found;
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        std::vector<int32> hids;
        island->CollectObjects(player, hids);
        for (const int32 hid : hids)
            if (CHandle* object = Usable(hid); object && object->m_GUID == guid)
                found.push_back(object);
    }
    return found;
}

// A dry run for Create with the same player, position, direction and GUID. Plain wall segments
// pass false for options, gates and towers true. Without a world nothing can be placed.
bool CanPlace(int32 player, const CFixedVector3& position, int64 direction, int32 guid, bool options)
{
    CWorldManager* world = World();
    CObjectPlacement request(player, position, direction, guid, 0, options, options);
    return world && world->CanPlaceObject(request);
}

int32 Create(int32 player, const CFixedVector3& position, int64 direction, int32 guid, int32 line,
             const char* function)
{
    CWorldManager* world = World();
    return world ? world->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIWallBuilder", line, function, player,
                                          &position, direction, guid, 0, 0)
                 : -1;
}

// The path cost of the cell at a position in a layer.
uint32 GetPathCostAtPosition(int32 layer, const CFixedVector3& position)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return kImpassableCost;
    CPathplannerEngine& planner = manager->GetPathplanner();
    const POINT cell = planner.WorldToCell(CFixedVector2(position.m_x, position.m_z));
    return planner.GetCost(layer, cell.x, cell.y);
}

} // namespace

bool CAIWallBuilder::Serialize(CInOut& archive)
{
    archive.SerializeMemberList("m_WallTileList", m_WallTileList, CInOut::OPTIONAL);
    archive.SerializeMemberList("m_CurrentWallTileList", m_CurrentWallTileList, CInOut::OPTIONAL);
    archive.SerializeMemberList("m_DeletedWallTileList", m_DeletedWallTileList, CInOut::OPTIONAL);
    m_CurrentWallGUID = -1;
    return true;
}

bool CAIWallBuilder::GetBuildWall()
{
    const CProfileDataMilitary* profile = m_Owner ? m_Owner->GetMilitaryProfile() : nullptr;
    return profile && profile->GetBuildWall();
}

// Lists the base tiles of the 2 x 2 blocks round a zone. Consecutive entries on a side are one
// tile apart, so their blocks overlap by two tiles and BuildWall has to check tiles one by one. An
// unknown city or zone index gives an empty ring.
std::vector<WallTile> CAIWallBuilder::GetWallRing(int32 zoneIndex, int32 islandId)
{
    std::vector<WallTile> ring;
    AICity* city = m_Owner ? m_Owner->m_CityPlaner.FindCity(islandId) : nullptr;
    if (!city || zoneIndex < 0 || zoneIndex >= static_cast<int32>(city->m_CityZone.size()))
        return ring;
    const RECT& zone = city->m_CityZone[static_cast<size_t>(zoneIndex)].m_Rect;
    const int32 x1 = zone.left;
    const int32 y1 = zone.top;
    const int32 x2 = zone.right;
    const int32 y2 = zone.bottom;
    // A block reaches one tile right and down from its base, so the top and left sides start two
    // tiles outside the zone and the other two on its edge. A zone from 10, 10 to 20, 20 gives 13
    // entries per side, 52 in all, with the corners listed twice: (20, 8) ends this side and
    // starts the right one.
    for (int32 x = x1 - 2; x <= x2; ++x)
        ring.push_back({x, y1 - 2, 0, 1});
    for (int32 y = y1 - 2; y <= y2; ++y)
        ring.push_back({x2, y, -1, 0});
    // This side runs left to right again, not on round the ring, so the list jumps here from (20,
    // 20) to (8, 20) in the example. A search for straight runs must therefore compare steps and
    // can't take list neighbours for neighbours on the ground.
    for (int32 x = x1 - 2; x <= x2; ++x)
        ring.push_back({x, y2, 0, -1});
    for (int32 y = y1 - 2; y <= y2; ++y)
        ring.push_back({x1 - 2, y, 1, 0});
    // Neighbouring zones in use share no wall.
    for (size_t other = 0; other < city->m_CityZone.size(); ++other) {
        const AICityZone& entry = city->m_CityZone[other];
        if (static_cast<int32>(other) == zoneIndex || !entry.m_bIsInUse)
            continue;
        const RECT& r = entry.m_Rect;
        // The bounds are inclusive and the test looks at the base tile alone. Removed entries
        // leave holes, which shows up as longer steps between list neighbours.
        ring.erase(std::remove_if(ring.begin(), ring.end(),
                                  [&](const WallTile& t) {
                                      return t.x >= r.left && t.x <= r.right && t.y >= r.top && t.y <= r.bottom;
                                  }),
                   ring.end());
    }
    return ring;
}

// Returns an index into the zones of the main island's city, or -1 when the owner, city, island or
// warehouse is missing. Zones not in use take part too, so the result can be a zone that BuildWall
// refuses.
int32 CAIWallBuilder::FindZoneNearestKontor()
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return -1;
    const int32 mainIsland = m_Owner->m_CityPlaner.m_MainIslandID;
    AICity* city = m_Owner->m_CityPlaner.FindCity(mainIsland);
    CIsland* island = mainIsland > 0 ? world->GetIsland(mainIsland) : nullptr;
    const CHandle* kontor = island ? Usable(island->GetWarehouseHID(m_Owner->GetPlayerID())) : nullptr;
    if (!city || !kontor)
        return -1;
    int32 best = -1;
    int64 bestDistance = 0;
    for (size_t index = 0; index < city->m_CityZone.size(); ++index) {
        const RECT& r = city->m_CityZone[index].m_Rect;
        // The sum of two edges times half a tile is the centre without losing the half: edges 10
        // and 21 give 31 * 2048 = 63488, which is 15.5 tiles.
        const CFixedVector3 centre((static_cast<int64>(r.left) + r.right) * kHalf, 0,
                                   (static_cast<int64>(r.top) + r.bottom) * kHalf);
        const int64 distance = Distance2D(centre, kontor->m_Position);
        if (best == -1 || distance < bestDistance) {
            best = static_cast<int32>(index);
            bestDistance = distance;
        }
    }
    return best;
}

// Works through the whole ring in one call. False has two meanings: a check or the stock refused
// the job, or blocks were finished. Entries that didn't fit stay out of m_WallTileList and get
// another try on the next call, while listed ones are skipped.
bool CAIWallBuilder::BuildWall(int32 islandId, int32 zoneIndex, int32 wallGuid)
{
    // Cleared ahead of the checks, so a refused call leaves an empty list and not the segments of
    // the call before.
    m_CurrentWallTileList.clear();
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return false;
    const int32 player = m_Owner->GetPlayerID();
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CPropertyDataContainer* asset = assets ? assets->FindByGUID(wallGuid) : nullptr;
    AICity* city = m_Owner->m_CityPlaner.FindCity(islandId);
    if (!world->CanPlayerBuild(wallGuid, player, m_Owner->m_CityPlaner.m_MainIslandID) || !m_Owner->GetPlayer() ||
        !m_Owner->GetMilitaryProfile() || !asset || !asset->GetMilitaryClaimDemand() || !city || zoneIndex < 0 ||
        zoneIndex >= static_cast<int32>(city->m_CityZone.size()) ||
        !city->m_CityZone[static_cast<size_t>(zoneIndex)].m_bIsInUse)
        return false;
    CIsland* island = islandId > 0 ? world->GetIsland(islandId) : nullptr;
    CWarehouse* warehouse = island ? island->GetWarehouse(player) : nullptr;
    if (!warehouse)
        return false;
    const int32 tonnes = warehouse->GetStock(kMaterialGood) / 1000;
    const CHandle* warehouseObject = Usable(island->GetWarehouseHID(player));
    if (tonnes < 30 || !warehouseObject)
        return false;
    const std::vector<WallTile> ring = GetWallRing(zoneIndex, islandId);
    const int32 entries = static_cast<int32>(ring.size());
    // Half a tonne is asked for per entry. A ring of 52 needs 26, so the minimum of 30 decides; a
    // ring of 80 needs 40.
    if (tonnes < entries / 2)
        return false;
    m_CurrentWallGUID = wallGuid;
    // Limits the charge at the end: 52 entries give 15 blocks, 20 entries give 10. The 30 tonnes
    // demanded above cover the highest charge.
    const int32 costCap = std::min(entries / 2, 15);

    // A gate within 35 units of the zone's centre spares a new one.
    const RECT zone = city->m_CityZone[static_cast<size_t>(zoneIndex)].m_Rect;
    const CFixedVector3 centre = TileCentre((zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2);
    const std::vector<CHandle*> gates = ObjectsOfGuid(player, kGateGUID);
    const bool needsGate = std::none_of(gates.begin(), gates.end(), [&](const CHandle* gate) {
        return Distance2D(gate->m_Position, centre) <= 35 * kUnit;
    });
    // Offset from entry k to the next one. k + 1 has to lie inside the ring, which the loop limits
    // below see to.
    const auto step = [&](int32 k) {
        const WallTile& a = ring[static_cast<size_t>(k)];
        const WallTile& b = ring[static_cast<size_t>(k + 1)];
        return POINT {b.x - a.x, b.y - a.y};
    };
    const auto sameStep = [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; };
    // This value keeps the skip test of the block loop false for all entries, so the wall gets no
    // gap.
    int32 gap = -999;
    const int32 nearestZone = FindZoneNearestKontor();
    if ((zoneIndex == nearestZone || needsGate) && entries > 8) {
        if (zoneIndex == nearestZone) {
            int32 nearest = -1;
            int64 nearestDistance = 0;
            for (int32 k = 1; k < entries; ++k) {
                const int64 distance = Distance2D(TileCentre(ring[static_cast<size_t>(k)].x, ring[static_cast<size_t>(k)].y),
                                                  warehouseObject->m_Position);
                if (nearest == -1 || distance < nearestDistance) {
                    nearest = k;
                    nearestDistance = distance;
                }
            }
            if (nearest >= 0) {
                gap = -1;
                const int32 last = entries - 1;
                // A gate wants four entries in a straight line, that is three equal steps. The
                // search slides from three entries before the nearest one to two after it. With
                // nearest = 20, a line from 17 to 20 gives gap 18, and entries 18 and 19 get no
                // block. The limit j + 3 <= last keeps step(j + 2) inside the ring.
                for (int32 j = std::max(nearest - 3, 0); j <= nearest + 2 && gap == -1 && j + 3 <= last; ++j)
                    if (sameStep(step(j), step(j + 1)) && sameStep(step(j + 1), step(j + 2)))
                        gap = j + 1;
            }
        } else {
            // Measures the straight run from the first entry on. A full side of 13 entries has 12
            // equal steps, because the step between the doubled corner entries is (0, 0). The
            // count ends at 12 and the gap lands in the middle, at 6.
            int32 count = 1;
            while (count < entries - 1 && sameStep(step(count), step(0)))
                ++count;
            if (count > 8)
                gap = count / 2;
        }
    }

    // Farms and their fields near the ring go first.
    std::vector<int32> obstacles;
    const int32 left = std::min(zone.left, zone.right) - 3;
    const int32 right = std::max(zone.left, zone.right) + 3;
    const int32 top = std::min(zone.top, zone.bottom) - 3;
    const int32 bottom = std::max(zone.top, zone.bottom) + 3;
    // HIDs are kept, not pointers, because the block loop demolishes objects as it goes and has to
    // resolve each one afresh.
    for (const int32 category : {kCategoryFarmfield, static_cast<int32>(CIsland::CATEGORY_FARM)})
        island->ForEachObject(category, player, [&](int32 hid) {
            const CHandle* object = Usable(hid);
            if (!object)
                return;
            const POINT tile = PositionToTile(object->m_Position);
            if (tile.x >= left && tile.x <= right && tile.y >= top && tile.y <= bottom)
                obstacles.push_back(hid);
        });

    int32 blocks = 0;
    for (int32 h = 0; h < entries; ++h) {
        const WallTile& entry = ring[static_cast<size_t>(h)];
        // Besides blocks of earlier calls, the list catches the second entry of a corner. The two
        // entries from gap on are left for the gate.
        if (Listed(m_WallTileList, entry.x, entry.y) || (gap <= h && h <= gap + 1))
            continue;
        const POINT tiles[4] = {{entry.x, entry.y}, {entry.x + 1, entry.y}, {entry.x, entry.y + 1},
                                {entry.x + 1, entry.y + 1}};
        bool inZone = false;
        for (const POINT& tile : tiles) {
            const CFixedVector3 position = TileCentre(tile.x, tile.y);
            inZone = inZone ||
                     m_Owner->m_CityPlaner.IsFootprintInCityZone(wallGuid, CFixedVector2(position.m_x, position.m_z));
        }
        if (inZone)
            continue;
        bool existing[4] = {};
        bool anyMissing = false;
        for (int32 i = 0; i < 4; ++i) {
            const CHandle* segment = SegmentAt(tiles[i].x, tiles[i].y);
            // A segment of another wall GUID counts as missing, so its tile has to pass the
            // placement test like bare ground.
            existing[i] = segment && segment->m_GUID == wallGuid;
            anyMissing = anyMissing || !existing[i];
        }
        if (anyMissing) {
            const CFixedVector3 first = TileCentre(tiles[0].x, tiles[0].y);
            // Runs before the placement test, so that the test meets the tiles with these objects
            // already given up. erase returns the next iterator, hence the loop steps on by hand
            // only where an object stays.
            for (auto it = obstacles.begin(); it != obstacles.end();) {
                const CHandle* object = Usable(*it);
                if (object && Distance2D(object->m_Position, first) <= 3 * kUnit) {
                    m_Owner->DemolishObjectByHID(*it);
                    it = obstacles.erase(it);
                } else {
                    ++it;
                }
            }
        }
        bool placeable = true;
        // All four tiles or none: one refusal drops the block before any segment is created, and
        // the entry isn't listed.
        for (int32 i = 0; i < 4 && placeable; ++i)
            placeable = existing[i] || CanPlace(player, TileCentre(tiles[i].x, tiles[i].y), 0, wallGuid, false);
        if (!placeable)
            continue;
        // A block whose tiles all stand already is listed and counted too. After a block at (8,
        // 8), the one at (9, 8) finds the tiles at x 9 standing and creates just the two at x 10.
        m_WallTileList.push_back(POINT {entry.x, entry.y});
        for (int32 i = 0; i < 4; ++i) {
            if (existing[i])
                continue;
            Create(player, TileCentre(tiles[i].x, tiles[i].y), 0, wallGuid, __LINE__, "CAIWallBuilder::BuildWall");
            m_CurrentWallTileList.push_back(tiles[i]);
        }
        ++blocks;
    }

    // gap has to be above 0 because the direction is read from the entry before it.
    if (gap > 0 && gap < entries) {
        const WallTile& entry = ring[static_cast<size_t>(gap)];
        if (!Listed(m_WallTileList, entry.x, entry.y)) {
            const bool alongY = entry.x == ring[static_cast<size_t>(gap - 1)].x;
            // The gate sits on the border between two tiles along the wall and on the middle of
            // the base row across it. For entry (14, 8) in a run along x that is x 15 * 4096 =
            // 61440 and z 8 * 4096 + 2048 = 34816.
            const CFixedVector3 position = alongY ? CFixedVector3(entry.x * kUnit + kHalf, 0, (entry.y + 1) * kUnit)
                                                  : CFixedVector3((entry.x + 1) * kUnit, 0, entry.y * kUnit + kHalf);
            const int64 direction = alongY ? kQuarterTurn : 0;
            bool placed = false;
            if (CanPlace(player, position, direction, kGateGUID, true))
                placed = Create(player, position, direction, kGateGUID, __LINE__, "CAIWallBuilder::BuildWall") > 0;
            if (alongY || placed)
                m_WallTileList.push_back(POINT {entry.x, entry.y});
        }
    }
    // The charge goes by finished blocks, not segments: 7 blocks cost 7000 kg, and 40 blocks with
    // a cap of 15 cost 15000 kg.
    if (blocks > 0)
        warehouse->ChangeStock(kMaterialGood, -std::min(blocks, costCap) * kBlockCostKg);
    return blocks == 0;
}

// Looks for a segment in a straight piece of wall whose two sides have no way between them,
// demolishes it and has a gate put there. The first hit ends the call, so several cuts need
// several calls. True means that a segment was taken out; BuildGateOnPosition doesn't report back
// whether a gate fitted.
bool CAIWallBuilder::BuildGates(int32 wallGuid, int32 gateGuid)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (m_WallTileList.empty() || !m_Owner || !manager)
        return false;
    CPathplannerEngine& planner = manager->GetPathplanner();
    const uint32 mask = CPlayer::GetAllianceMask(m_Owner->GetPlayerID());
    const auto occupied = [](int32 x, int32 y) { return SegmentAt(x, y) != nullptr; };
    const auto passable = [](const CFixedVector3& p) { return GetPathCostAtPosition(3, p) < kImpassableCost; };
    const auto corner = [](int32 x, int32 y) { return CFixedVector3(x * kUnit, 0, y * kUnit); };
    const std::vector<POINT> tiles = m_WallTileList;
    for (const POINT& tile : tiles) {
        const int32 x = tile.x;
        const int32 y = tile.y;
        CHandle* segment = SegmentAt(x, y);
        if (!segment || segment->m_GUID != wallGuid)
            continue;
        // The farther tile is asked first: 2 means that wall stands two tiles away, 1 that it ends
        // right beside, 0 that there is none. For a block's base tile in a long wall along y, e is
        // 1, w is 0, n is -2 and s is 2.
        const int32 e = occupied(x + 2, y) ? 2 : occupied(x + 1, y) ? 1 : 0;
        const int32 w = occupied(x - 2, y) ? -2 : occupied(x - 1, y) ? -1 : 0;
        const int32 n = occupied(x, y - 2) ? -2 : occupied(x, y - 1) ? -1 : 0;
        const int32 s = occupied(x, y + 2) ? 2 : occupied(x, y + 1) ? 1 : 0;
        // Ending right beside the tile in both axes marks a corner or an end of the wall, not a
        // straight piece.
        if ((e == 1 || w == -1) && (n == -1 || s == 1))
            continue;
        if (!(((e != 0 && w != 0) || (n != 0 && s != 0)) && (e - w < 2 || s - n < 2)))
            continue;
        CFixedVector3 p1;
        CFixedVector3 p2;
        // The probes lie just outside the wall on either side. With x = 10, e = 1 and w = 0 the
        // wall fills tiles 10 and 11, and the probes are at 9 and 12.
        if (e == 1 || w == -1) {
            p1 = corner(x + w - 1, y);
            p2 = corner(x + e + 1, y);
        } else if (n == -1 || s == 1) {
            p1 = corner(x, y + s + 1);
            p2 = corner(x, y + n - 1);
        } else {
            continue;
        }
        // An impassable probe means there is no way to restore here, and connected probes mean
        // that the alliance already has a way round.
        if (!passable(p1) || !passable(p2) ||
            planner.AreConnected(CFixedVector2(p1.m_x, p1.m_z), CFixedVector2(p2.m_x, p2.m_z), 3, mask))
            continue;
        // Copied first, since the segment must not be read once it has been demolished.
        const CFixedVector3 position = segment->m_Position;
        m_Owner->DemolishObjectByHID(segment->m_ID);
        BuildGateOnPosition(gateGuid, position);
        return true;
    }
    return false;
}

// Judges the wall's direction after the clearing, from the segments that the topology still
// reports up to three tiles away. Without wall on two opposite sides, or when neither of the two
// spots fits, no gate is created.
void CAIWallBuilder::BuildGateOnPosition(int32 gateGuid, const CFixedVector3& position)
{
    if (!m_Owner)
        return;
    const int32 player = m_Owner->GetPlayerID();
    const POINT tile = PositionToTile(position);
    for (CHandle* segment : ObjectsOfGuid(player, kClearedSegmentGUID)) {
        const POINT at = PositionToTile(segment->m_Position);
        if (std::abs(at.x - tile.x) <= 3 && std::abs(at.y - tile.y) <= 3)
            m_Owner->DemolishObject(segment);
    }
    bool west = false;
    bool east = false;
    bool north = false;
    bool south = false;
    for (int32 d = 1; d <= 3; ++d) {
        west = west || SegmentAt(tile.x - d, tile.y);
        east = east || SegmentAt(tile.x + d, tile.y);
        north = north || SegmentAt(tile.x, tile.y - d);
        south = south || SegmentAt(tile.x, tile.y + d);
    }
    const auto create = [&](const CFixedVector3& at, int64 direction) {
        Create(player, at, direction, gateGuid, __LINE__, "CAIWallBuilder::BuildGateOnPosition");
    };
    if (west && east) {
        if (CanPlace(player, position, 0, gateGuid, true)) {
            create(position, 0);
            return;
        }
        // The second try moves half a tile across the wall. From a tile centre at z 22528 it goes
        // to 24576, the border at 6 * 4096.
        const CFixedVector3 moved(position.m_x, 0, position.m_z + kHalf);
        if (CanPlace(player, moved, 0, kGateGUID, true))
            create(moved, 0);
    } else if (north && south) {
        if (CanPlace(player, position, kQuarterTurn, kGateGUID, true)) {
            create(position, kQuarterTurn);
            return;
        }
        const CFixedVector3 moved(position.m_x + kHalf, 0, position.m_z);
        if (CanPlace(player, moved, kQuarterTurn, kGateGUID, true))
            create(moved, kQuarterTurn);
    }
}

// Creates at most one tower per call, on the first wall segment that is far enough from others and
// passes the placement test. Nothing happens once the player has as many towers as
// GetBuildableCount gives.
void CAIWallBuilder::CheckMilitaryTower(int32 islandId, int32 towerGuid, int32 wallGuid)
{
    CWorldManager* world = World();
    if (!world || !m_Owner || islandId <= 0 || !world->GetIsland(islandId))
        return;
    const int32 player = m_Owner->GetPlayerID();
    if (!world->CanPlayerBuild(towerGuid, player, m_Owner->m_CityPlaner.m_MainIslandID) ||
        m_Owner->m_Military.GetBuildableCount(towerGuid) <= world->GetGuidCount(player, towerGuid))
        return;
    std::vector<CFixedVector3> occupied;
    // Gates are listed with the towers, so new towers keep their distance from both.
    for (const int32 guid : {towerGuid, kGateGUID})
        for (const CHandle* object : ObjectsOfGuid(player, guid))
            occupied.push_back(object->m_Position);
    for (const CHandle* candidate : ObjectsOfGuid(player, wallGuid)) {
        const bool crowded = std::any_of(occupied.begin(), occupied.end(), [&](const CFixedVector3& p) {
            return Distance2D(p, candidate->m_Position) <= 20 * kUnit;
        });
        if (crowded)
            continue;
        if (CanPlace(player, candidate->m_Position, 0, towerGuid, true)) {
            Create(player, candidate->m_Position, 0, towerGuid, __LINE__, "CAIWallBuilder::CheckMilitaryTower");
            return;
        }
    }
}
