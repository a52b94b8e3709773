// Shore buildings of a computer player on the fixed coast positions of an
// island's record, coastal warehouses on its warehouse sites, and the
// registry of those warehouses for later street connections.

#include "Game/KIEngine/AIPlayerInterface/AICoastBuilding.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AICoastShared.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

using AICoast::CoastPositions;
using AICoast::Distance;
using AICoast::Record;

constexpr int64 kTile = 4096;
constexpr int32 kWarehouseSite = 3;
// Players run from 0 to 29. The methods that read an island's building lists by player check this
// range first, which also turns away the -1 that PlayerID gives without an owner.
constexpr int32 kLastPlayer = 29;
constexpr int64 kWarehouseSpacing = 15 * kTile;
constexpr int64 kRunStep = 3 * kTile;
constexpr int64 kMainIslandSpacing = 20 * kTile;
constexpr int64 kRatingReach = 12 * kTile;
constexpr int32 kRatingTiles = 12;
constexpr int64 kConnectionReach = 13 * kTile;
constexpr int32 kNotConnected = 4;
constexpr int64 kWaterSpotTiles = 6;
constexpr int32 kWaterSearch = 9;
// The first 18 selects a building list of the island, the second is compared with the building
// type of an asset; they are separate numberings.
constexpr int32 kHarbourMasterCategory = 18;
constexpr int32 kHarbourMasterType = 18;
constexpr const char* kFile = "Game/KIEngine/AIPlayerInterface/AICoastBuilding";

// The positions of the player's standing game objects of the categories, in
// list order.
std::vector<CFixedVector3> OwnPositions(const CIsland& island, int32 player, std::initializer_list<int32> categories)
{
    // The order of the categories passed in carries over to the result, and RateCoastPosition
    // depends on it. An HID without a handle is left out, so the result can be shorter than the
    // lists. The player has to be in range before the call.
    std::vector<CFixedVector3> positions;
    CWorldManager* world = CWorldManager::GetWorldManager();
    for (const int32 category : categories)
        for (const int32 hid : island.GetBuildingList(category, player))
            if (const CHandle* object = GetHandleByHID(hid, world))
                positions.push_back(object->m_Position);
    return positions;
}

const CPropertyDataContainer* Asset(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

} // namespace

int32 CAICoastBuilding::PlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

namespace
{

// A placement request of the builder: variation 0, the two flags.
AICityBuild::SBuildRequest Request(int32 guid, const CFixedVector3& position, int64 direction, bool checkTerritory,
                                   bool autoAlign)
{
    AICityBuild::SBuildRequest request(guid, position, direction, checkTerritory, 0, "");
    request.m_AutoAlign = autoAlign;
    request.m_File = kFile;
    return request;
}

// The placement test; the reported spot at the coast height.
bool TestAt(CAIComputer& owner, const AICityBuild::SBuildRequest& request, CFixedVector3& at, int64& placed)
{
    if (!AICityBuild::TestPlacement(owner, request, at, placed))
        return false;
    // The height is set after the test, so the creation uses the coast height whatever height the
    // test reported. On a refusal the caller must not use the spot.
    at.m_y = AICoast::kCoastHeight;
    return true;
}

// The creation at the tested spot; the island of a new game object is stamped.
int32 CreateAt(CAIComputer& owner, AICityBuild::SBuildRequest& request, int32 line, const char* function,
               const CFixedVector3& at, int64 direction)
{
    request.m_Line = line;
    request.m_Function = function;
    // The HID is passed on even when no handle belongs to it, so a caller can receive a value that
    // names no object.
    const int32 hid = AICityBuild::CreateBuilding(owner, request, at, direction);
    if (CHandle* object = GetHandleByHID(hid))
        AICityBuild::StampIslandOf(object);
    return hid;
}

} // namespace

// Builds on the first warehouse site, in record order, that keeps its distance from the player's
// own buildings, lies in range of one and passes the placement test. A standing trading post on
// the island is required.
int32 CAICoastBuilding::BuildCoastWaterWarehouse(int32 islandId, int32 guid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    const int32 player = PlayerID();
    if (!island || !m_Owner || player < 0 || player > kLastPlayer)
        return 0;
    const std::vector<int32>& posts = island->GetBuildingList(CIsland::CATEGORY_KONTOR, player);
    const CIslandRecord* record = Record(islandId);
    if (posts.empty() || !GetHandleByHID(posts.front(), world) || !record)
        return 0;
    const std::vector<CFixedVector3> own =
        OwnPositions(*island, player, {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE});
    int32 radius = 0;
    world->GetInfluenceRadius(guid, islandId, player, radius);
    // A site must be at least 15 tiles from all own trading posts and markethouses and nearer than
    // twice the radius to one of them. A radius of 20 allows 15 up to just under 40 tiles; with 7
    // the range is 14 and no site can pass.
    const int64 range = 2 * static_cast<int64>(radius) * kTile;
    for (const CIslandAIPoint& point : record->AIPoints) {
        if (point.m_AIPointID != kWarehouseSite)
            continue;
        const CFixedVector3 site(static_cast<int64>(point.m_RasterPosition.x) * kTile, 0,
                                 static_cast<int64>(point.m_RasterPosition.y) * kTile);
        bool tooClose = false;
        bool inRange = false;
        for (const CFixedVector3& at : own) {
            const int64 d = Distance(at, site);
            tooClose = tooClose || d < kWarehouseSpacing;
            inRange = inRange || d < range;
        }
        if (tooClose || !inRange)
            continue;
                CFixedVector3 at;
        int64 placed = 0;
        AICityBuild::SBuildRequest request = Request(guid, site, 0, true, true);
        if (!TestAt(*m_Owner, request, at, placed))
            continue;
        const int32 hid = CreateAt(*m_Owner, request, 120, "CAICoastBuilding::BuildCoastWaterWarehouse", at, placed);
        // Registered at once, so that ConnectToCoastWarehouse can find it for buildings that
        // follow.
        RegisterCoastWarehouse(hid);
        return hid;
    }
    return 0;
}

// Scores the coast positions by the length of their run and their nearness to its middle, and
// returns the index of the best one that can be built on. The index counts in the order of
// CoastPositions, as BuildCoastBuilding and RateCoastPosition expect.
int32 CAICoastBuilding::FindCoastBuildingPosition(int32 islandId, int32 guid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGOPManager* manager = CGOPManager::GetInstance();
    const CIslandRecord* record = Record(islandId);
    if (!record || !manager || !world || !world->GetIsland(islandId) || !m_Owner)
        return -1;
    const std::vector<CIslandObjectPosition> coast = CoastPositions(*record);
    const int32 n = static_cast<int32>(coast.size());

    // Runs: the first large step opens one, the next closes it at the
    // position after the step.
    std::vector<std::pair<int32, int32>> runs;
    CFixedVector3 previous;
    bool expectStart = true;
    int32 start = 0;
    for (int32 k = 0; k < n; ++k) {
        // Large steps before positions 0, 8, 9 and 15 give the runs (0, 8) and (9, 15).
        if (Distance(previous, coast[k].m_Position) > kRunStep) {
            if (expectStart) {
                start = k;
                expectStart = false;
            } else {
                runs.emplace_back(start, k);
                expectStart = true;
            }
        }
        previous = coast[k].m_Position;
    }

    // Below the scores reached here, so the first position that can be built on is taken.
    int64 best = -1;
    int32 result = -1;
    // Just the even indexes are tried, which halves the number of placement tests.
    for (int32 c = 0; c < n; c += 2) {
        int32 mid = -1;
        int32 length = 0;
        for (const auto& [s, e] : runs)
            if (s <= c && c <= e) {
                mid = (s + e) / 2;
                length = e - s;
            }
        // In the run (0, 8) the middle is 4, so position 4 scores 800 - 0 + 10000 = 10800 and
        // position 0 scores 10796. Position 20 outside any run has length 0 and middle -1 and
        // scores 9979; the 10000 keeps such positions above the starting value.
        const int64 score = static_cast<int64>(length) * 100 - std::abs(mid - c) + 10000;
        // Checked before the territory and placement tests, so positions that cannot win skip
        // them. On equal scores the earlier index stays.
        if (score <= best)
            continue;
        // The request below does not ask for the territory check, so ground owned by another
        // player is ruled out here; a negative owner means unowned ground and is let through.
        const int32 area = manager->GetTerritoryOwner(coast[c].m_Position, 0, islandId, 0);
        if (area >= 0 && area != PlayerID())
            continue;
                CFixedVector3 at;
        int64 placed = 0;
        if (TestAt(*m_Owner, Request(guid, coast[c].m_Position, coast[c].m_Direction, false, true), at, placed)) {
            // Raised after a successful test and not before, so a refused position with a high
            // score does not shut out a lower one that can be built on.
            best = score;
            result = c;
        }
    }
    return result;
}

// Takes an index from FindCoastBuildingPosition for the same island; its -1 fails the range check
// and gives 0. This request does check the territory, so a position that the search accepted can
// still be refused.
int32 CAICoastBuilding::BuildCoastBuilding(int32 islandId, int32 guid, int32 coastPositionIndex)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIslandRecord* record = Record(islandId);
    if (!record || !world || !world->GetIsland(islandId) || !m_Owner)
        return 0;
    const std::vector<CIslandObjectPosition> coast = CoastPositions(*record);
    if (coastPositionIndex < 0 || coastPositionIndex >= static_cast<int32>(coast.size()))
        return 0;
    const CIslandObjectPosition& spot = coast[static_cast<size_t>(coastPositionIndex)];
        CFixedVector3 at;
    int64 placed = 0;
    AICityBuild::SBuildRequest request = Request(guid, spot.m_Position, spot.m_Direction, true, true);
    if (!TestAt(*m_Owner, request, at, placed))
        return 0;
    return CreateAt(*m_Owner, request, 300, "CAICoastBuilding::BuildCoastBuilding", at, placed);
}

// Returns 0 for a refused position as well as for one with no own building near, so a caller
// cannot tell the two apart.
int32 CAICoastBuilding::RateCoastPosition(int32 islandId, int32 guid, int32 coastPositionIndex)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIslandRecord* record = Record(islandId);
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    const int32 player = PlayerID();
    if (!record || !island || !m_Owner || player < 0 || player > kLastPlayer)
        return 0;
    const std::vector<CIslandObjectPosition> coast = CoastPositions(*record);
    if (coastPositionIndex < 0 || coastPositionIndex >= static_cast<int32>(coast.size()))
        return 0;
    const CIslandObjectPosition& spot = coast[static_cast<size_t>(coastPositionIndex)];

    // On the main island harbour masters, and coast buildings other than
    // shipyards once the harbour is begun, keep their distance.
    const CPropertyDataContainer* asset = Asset(guid);
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    const bool harbourMaster = building && building->GetBuildingType() == kHarbourMasterType;
    // The asset is tested before its groups are asked for. For an unknown type both flags stay
    // false and the spacing rule does not apply.
    const bool spaced = m_Owner->m_HarbourBuilder.m_IsHarbourBuild && asset &&
                        !asset->HasGroup(PROPERTYGROUP_SHIPPRODUCTION);
    // One trading post or harbour master nearer than 20 tiles is enough to refuse. Where this rule
    // applies, a rating above 0 can come from a markethouse alone, since trading posts within 12
    // tiles have already led to a refusal.
    if (islandId == m_Owner->m_CityPlaner.m_MainIslandID && (harbourMaster || spaced))
        for (const CFixedVector3& at : OwnPositions(*island, player, {CIsland::CATEGORY_KONTOR, kHarbourMasterCategory}))
            if (Distance(at, spot.m_Position) < kMainIslandSpacing)
                return 0;

    const std::vector<CFixedVector3> own =
        OwnPositions(*island, player, {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE});
        CFixedVector3 at;
    int64 placed = 0;
    if (!TestAt(*m_Owner, Request(guid, spot.m_Position, spot.m_Direction, true, true), at, placed))
        return 0;
    // The first building in reach decides, not the nearest, and trading posts come before
    // markethouses: a post at 11 tiles gives 1 even if a markethouse stands at 2 tiles.
    for (const CFixedVector3& position : own) {
        const int64 d = Distance(position, spot.m_Position);
        if (d <= kRatingReach)
            return kRatingTiles - static_cast<int32>(d >> 12);
    }
    return 0;
}

// Writes a ground position through the two script references, with y receiving the z coordinate.
// Both are in position units, not tiles.
void CAICoastBuilding::FindCoastSpot(int32 islandId, int32 index, const CAIScriptReference& x,
                                     const CAIScriptReference& y)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIslandRecord* record = Record(islandId);
    // Here the script's variables keep their former values; a bad index below sets them to 0
    // instead.
    if (!record || !world || !world->GetIsland(islandId))
        return;
    const std::vector<CIslandObjectPosition> coast = CoastPositions(*record);
    CGOPManager* manager = CGOPManager::GetInstance();
    const CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
    if (index < 0 || index >= static_cast<int32>(coast.size()) || !grid) {
        x.Write(0);
        y.Write(0);
        return;
    }
    const CIslandObjectPosition& spot = coast[static_cast<size_t>(index)];
    CFixedVector2 offset;
    // Angles are fixed-point degrees, so a quarter turn is 90 * 4096. The resulting direction is
    // then stretched to six tiles.
    offset.SetFromAngle(spot.m_Direction - 90 * kTile);
    const CFixedVector3 water(spot.m_Position.m_x + offset.m_x * kWaterSpotTiles, spot.m_Position.m_y,
                              spot.m_Position.m_z + offset.m_z * kWaterSpotTiles);
    // Samples a square of 19 by 19 points, one tile apart, around the spot. A single point with
    // ground below height 0 is enough to accept it.
    for (int32 u = -kWaterSearch; u <= kWaterSearch; ++u)
        for (int32 v = -kWaterSearch; v <= kWaterSearch; ++v) {
            const CFixedVector3 sample(water.m_x + u * kTile, 0, water.m_z + v * kTile);
            if (grid->GetHeightAt(sample, false, false) < 0) {
                // The spot itself is written, not the sample that proved the water, so the result
                // does not depend on the scan order.
                x.Write(static_cast<int32>(water.m_x));
                y.Write(static_cast<int32>(water.m_z));
                return;
            }
        }
    x.Write(0);
    y.Write(0);
}

// The indexes taken by the other methods run from 0 to this count less one; an island without a
// record has none.
int32 CAICoastBuilding::CountIslandCoastPositions(int32 islandId)
{
    const CIslandRecord* record = Record(islandId);
    return record ? static_cast<int32>(CoastPositions(*record).size()) : 0;
}

// An HID without an object is ignored, so a failed creation adds no entry. Registering again sets
// the value back to 0, which makes the entry eligible for connection.
void CAICoastBuilding::RegisterCoastWarehouse(int32 hid)
{
    const CHandle* object = GetHandleByHID(hid);
    if (!object)
        return;
    // An equal coordinate sum finds the first warehouse's entry, whose key stays.
    m_ConnectedCoastBuilding[CFixedVector2(object->m_Position.m_x, object->m_Position.m_z)] = 0;
}

void CAICoastBuilding::ConnectToCoastWarehouse(int32 hid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CHandle* building = GetHandleByHID(hid, world);
    const CIsland* island = building && world ? world->GetIsland(building->GetIslandID()) : nullptr;
    const int32 player = PlayerID();
    if (!island || !m_Owner || m_ConnectedCoastBuilding.empty() || player < 0 || player > kLastPlayer)
        return;
    const CFixedVector2 at(building->m_Position.m_x, building->m_Position.m_z);
    const CFixedVector2* chosen = nullptr;
    // Entries are visited by rising coordinate sum, and the first one in reach is taken even if
    // another is nearer.
    for (const auto& [key, value] : m_ConnectedCoastBuilding)
        if (value < kNotConnected && FixedLength2D(CFixedVector2(key.m_x - at.m_x, key.m_z - at.m_z)) <= kConnectionReach) {
            chosen = &key;
            break;
        }
    if (!chosen)
        return;
    // Copied out of the map, so the comparison below does not depend on the entry staying in place
    // while streets are built.
    const CFixedVector2 key = *chosen;
    for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE}) {
        // The list is copied too, so a change to the island's own list during ConnectBuildings
        // cannot upset the loop.
        const std::vector<int32> hids = island->GetBuildingList(category, player);
        for (const int32 warehouse : hids) {
            const CHandle* object = GetHandleByHID(warehouse, world);
            // The registered key holds only a position, so the warehouse is found again by exact
            // equality, which works because the coordinates are integers. If it no longer stands
            // there, nothing is joined.
            if (object && object->m_Position.m_x == key.m_x && object->m_Position.m_z == key.m_z)
                m_Owner->m_StreetCoordinator.ConnectBuildings(warehouse, hid);
        }
    }
}

// Returns the first coast position, in order, that lies near an own markethouse or market place,
// is not on foreign ground and passes the placement test for a trading post. Unlike
// FindCoastBuildingPosition it does not score the positions.
int32 CAICoastBuilding::FindTradingPostPosition(const CIsland* island)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGOPManager* manager = CGOPManager::GetInstance();
    const int32 player = PlayerID();
    const CIslandRecord* record = island ? Record(island->GetIslandID()) : nullptr;
    if (!record || !world || !manager || !m_Owner || player < 0 || player > kLastPlayer)
        return -1;
    std::vector<CFixedVector3> own;
    const CHandle* last = nullptr;
    for (const int32 category : {CIsland::CATEGORY_MARKETHOUSE, CIsland::CATEGORY_MARKETPLACE})
        for (const int32 hid : island->GetBuildingList(category, player))
            if (const CHandle* object = GetHandleByHID(hid, world)) {
                own.push_back(object->m_Position);
                // Overwritten by later objects, so the last one listed supplies the radius used
                // for all of them; market places come after markethouses.
                last = object;
            }
    const int32 kontor = g_Balancing ? g_Balancing->GetSpecialGUIDs()->m_KontorGUID : 0;
    // Without balancing data the GUID is 0, and without an own building there is no radius to
    // measure from.
    if (!last || kontor == 0)
        return -1;
    int32 kontorRadius = 0;
    int32 lastRadius = 0;
    world->GetInfluenceRadius(kontor, island->GetIslandID(), player, kontorRadius);
    world->GetInfluenceRadius(last->m_GUID, island->GetIslandID(), player, lastRadius);
    // Radii of 20 and 12 give a reach of 32 tiles; a position exactly that far away does not count
    // as near.
    const int64 reach = (static_cast<int64>(kontorRadius) + lastRadius) * kTile;
    const std::vector<CIslandObjectPosition> coast = CoastPositions(*record);
    for (size_t k = 0; k < coast.size(); ++k) {
        const bool near = std::any_of(own.begin(), own.end(), [&](const CFixedVector3& at) {
            return Distance(at, coast[k].m_Position) < reach;
        });
        if (!near)
            continue;
        const int32 area = manager->GetTerritoryOwner(coast[k].m_Position, 0, 0, 0);
        if (area != -1 && area != player)
            continue;
                CFixedVector3 at;
        int64 placed = 0;
        // Auto-alignment is off here, unlike in the other requests of this builder, while the
        // direction of the coast position is still passed along.
        if (TestAt(*m_Owner, Request(kontor, coast[k].m_Position, coast[k].m_Direction, true, false), at, placed))
            return static_cast<int32>(k);
    }
    return -1;
}

bool CAICoastBuilding::Serialize(CInOut& archive)
{
    // Emptied before reading, so warehouses of the running game do not mix with the loaded ones,
    // and the map stays empty if the optional member is absent. The string is the member's name in
    // the archive and has to stay the same for existing saves to be read.
    if (archive.IsReading())
        m_ConnectedCoastBuilding.clear();
    return archive.SerializeObjectMember("m_ConnectedCoastBuilding", m_ConnectedCoastBuilding, CInOut::OPTIONAL);
}
