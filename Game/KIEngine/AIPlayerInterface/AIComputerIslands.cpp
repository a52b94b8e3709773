// The island queries a computer player's scripts plan with: AI points, the
// trading posts on an island, the Orient islands and the player's own
// warehouses near a spot.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AICityBuilderShared.h"
#include "Game/KIEngine/AIPlayerInterface/AICoastShared.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>
#include <set>

namespace
{

// World units per tile, the same scale as a shift by 12 bits.
constexpr int64 kTile = 4096;
constexpr int32 kLastPlayer = 29;
constexpr int32 kExplored = 10;
constexpr int32 kLastFertility = 18;
constexpr int32 kVillageCentreCategory = 11;
// A standing market place this close to a stored site stands there.
constexpr int64 kVillageCentreTolerance = 2 * kTile;
// Players whose areas hold an island's AI points, and the neighbours looked at.
constexpr int32 kLastAreaPlayer = 8;
constexpr int32 kLastNeighbour = 7;
// A trading post of this type may stand in another player's area.
constexpr int32 kOpenGroundGUID = 38010;
constexpr int32 kStreetMargin = 2;
constexpr int32 kFoundingGoods = 10000;
constexpr int32 kExtraGoods = 20000;

// Null without a manager as well as for an id without a record. The walks over id ranges lean on
// this to pass over gaps.
CIslandRecord* Record(int32 islandId)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetIsland(islandId, false) : nullptr;
}

// The AI points the scripts walk: kinds 2 and 5, in list order.
bool IsScriptAIPoint(const CIslandAIPoint& point)
{
    // Counting and fetching share this filter, so an index below CountIslandAIPoints finds its
    // point in GetIslandAIPoint.
    return point.m_AIPointID == 2 || point.m_AIPointID == 5;
}

// The first island, by id, whose record has the clime and type.
template <typename Match>
int32 FindIsland(Match match)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world)
        return -1;
    for (const auto& [id, island] : world->GetIslands()) {
        const CIslandRecord* record = island ? Record(id) : nullptr;
        if (record && match(id, *record))
            return id;
    }
    return -1;
}

int32 CountPointsOfKind(const CIslandRecord& record, int32 kind)
{
    return static_cast<int32>(std::count_if(record.AIPoints.begin(), record.AIPoints.end(),
                                            [kind](const CIslandAIPoint& point) { return point.m_AIPointID == kind; }));
}

// The kind numbers of an island's object configurations: what each entry
// keeps under key 0 (a deposit's resource kind).
std::set<int32> ConfigKinds(const CIslandRecord& record)
{
    std::set<int32> kinds;
    for (const auto& [hid, values] : record.ObjectConfigs) {
        // Entries without key 0 add nothing, and several deposits of one kind count once, so the
        // scores below reward the presence of a kind and not its amount.
        const auto kind = values.find(0);
        if (kind != values.end())
            kinds.insert(kind->second);
    }
    return kinds;
}

// The land score of an island before its neighbours and its AI points; false
// when the island does not qualify.
bool ScoreLand(const CIslandRecord& record, bool byKind, bool orient, const std::set<int32>& own, int64& score)
{
    auto has = [&record](int32 fertility) { return record.HasFertility(fertility); };
    // Fertility 3 is a must here. An island with 3, 4 and 14 and a deposit of kind 1 scores 1000 +
    // 300 + 200 = 1500.
    if (orient) {
        if (!has(3))
            return false;
        if (has(4))
            score = 1000;
        score += (has(14) ? 300 : 0) + (has(15) ? 70 : 0) + (has(11) ? 70 : 0);
        if (ConfigKinds(record).count(1))
            score += 200;
        return true;
    }
    // Without byKind every island qualifies, and new fertilities are worth more than ones the
    // player already has. If the player owns 5 and the island offers 5 and 6, it scores 80 + 300 =
    // 380.
    if (!byKind) {
        for (int32 j = 0; j <= kLastFertility; ++j)
            if (j != 10 && j != 12 && j != 16 && j != 17 && has(j))
                score += own.count(j) ? 80 : 300;
        return true;
    }
    // With byKind, fertilities 5 and 6 are both required, and deposits, further fertilities and
    // lakes add to the score. An island with all of them reaches 300 + 600 + 500 + 200 = 1600.
    if (!has(5) || !has(6))
        return false;
    const std::set<int32> kinds = ConfigKinds(record);
    if (kinds.count(0))
        score = 300;
    score += (kinds.count(5) ? 300 : 0) + (kinds.count(2) ? 250 : 0) + (kinds.count(3) ? 50 : 0);
    score += (has(7) ? 300 : 0) + (has(8) ? 200 : 0) + (record.Lakes.empty() ? 0 : 200);
    return true;
}

} // namespace

int32 CAIComputer::ChooseNextIsland(int32 byKind, int32 fertility, int32 orient)
{
    // The choice has several early exits; keeping it in its own function makes each of them pass
    // the release of the lock below.
    const int32 chosen = ChooseIsland(byKind, fertility, orient);
    // The farm builder waits for the choice, whatever it gave.
    m_FarmBuilder.m_IsLockedFillFarmFields = false;
    return chosen;
}

// Works in two passes over the ids: the first gathers the yardsticks (most points on an island,
// fertilities already owned), the second filters and scores the islands the player is not on. It
// also changes state: it draws random numbers, lowers the priorities of scored islands and may set
// a main island.
int32 CAIComputer::ChooseIsland(int32 byKind, int32 fertility, int32 orient)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* game = world ? world->GetGameEngine() : nullptr;
    const CProfileDataBuild* build = GetOwnBuildProfile();
    // The test for an empty map must come before the last id is read from it.
    if (!manager || !world || !game || !build || world->GetIslands().empty())
        return -1;
    const bool resolute = build->GetResoluteness();
    const int32 pointKind = byKind != 0 ? 1 : 2;
    const int32 lastId = world->GetIslands().rbegin()->first;

    // The highest number of AI points of the wanted kind on any one island, later the divisor that
    // puts an island's free points in proportion.
    int32 most = 0;
    std::set<int32> own;
    for (int32 id = 0; id <= lastId; ++id) {
        const CIslandRecord* record = Record(id);
        if (!record)
            continue;
        most = std::max(most, CountPointsOfKind(*record, pointKind));
        const CIsland* city = world->GetIsland(id);
        if (!city || city->CountObjects(m_PlayerID) <= 0)
            continue;
        // Only islands where the player has objects contribute, and only fertilities from 0 to 18,
        // the range ScoreLand looks at.
        for (const CIslandFertility& entry : record->m_FertilityV2)
            if (entry.m_Fertility >= 0 && entry.m_Fertility <= kLastFertility)
                own.insert(entry.m_Fertility);
    }

    // A score must be above 1 to be chosen at all. Since later ids must beat the best strictly, a
    // tie stays with the lower id.
    int64 bestScore = 1;
    int32 best = -1;
    for (int32 id = 0; id <= lastId; ++id) {
        const CIslandRecord* record = Record(id);
        const CIsland* city = world->GetIsland(id);
        if (!record || !city || city->CountObjects(m_PlayerID) > 0)
            continue;
        // Zero switches a condition off. With orient set, islands of clime 0 drop out; a fertility
        // other than 0 must be present on the island.
        if ((orient != 0 && record->Clime == 0) || (fertility != 0 && !record->HasFertility(fertility)))
            continue;
        int64 score = 0;
        if (!ScoreLand(*record, byKind != 0, orient != 0, own, score))
            continue;

        int64 free = 0;
        for (const CIslandAIPoint& point : record->AIPoints) {
            if (point.m_AIPointID != pointKind)
                continue;
            const CFixedVector3 at(static_cast<int64>(point.m_RasterPosition.x) * kTile, 0,
                                   static_cast<int64>(point.m_RasterPosition.y) * kTile);
            const int32 owner = manager->GetTerritoryOwner(at, 0, 0, 0);
            // A point is free when its owner lies outside 0 to 8, which includes unowned ground.
            // The player's own area makes a point unavailable just as a rival's does.
            if (owner < 0 || owner > kLastAreaPlayer)
                ++free;
        }
        // Besides dropping full islands this protects the division below: a free point here was
        // also counted in the first pass, so most is at least 1.
        if (free == 0)
            continue;

        bool others = false;
        bool residences = false;
        for (int32 player = 0; player <= kLastNeighbour; ++player) {
            if (player == m_PlayerID || city->CountObjects(player) <= 0)
                continue;
            others = true;
            if (city->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player).empty())
                break;
            residences = true;
        }
        // An island without any other player's objects gains 4000, one where no neighbour's
        // residences were noted gains 2000, and one with noted residences gains nothing. This
        // outweighs most differences in land.
        score += (residences ? 0 : 2000) + (others ? 0 : 2000);

        // The draw is taken only for islands that passed all filters above. Moving a filter below
        // it, or this line above one, would shift the random sequence for everything that draws
        // later.
        const int64 share = static_cast<int64>(game->NextAIRandom() % 400);
        // Half as much again as the free points, capped at most. With 4 free points and most 10
        // the weight is 6; a share of 100 then adds 2100 * 6 / 10 = 1260 to the score.
        const int64 weight = std::min<int64>(free * 150 / 100, most);
        // An island without an entry gets one with priority 0 here. The reference lets the score
        // use the old value before it is lowered.
        int32& priority = m_IslandPriority[id];
        score += (share + 2000) * weight / most + priority;
        // Each scored island loses about a tenth of its priority, chosen or not: 110 becomes 100.
        // Integer division takes small values down to 0, as 1 * 100 / 110 does.
        priority = static_cast<int32>(static_cast<int64>(priority) * 100 / 110);

        if (!record->DesertShapes.empty())
            score -= 100;
        if (record->HasFertility(kLastFertility))
            score += 100;
        // An island with other players on it can win only in a search without byKind by a resolute
        // profile. It has been scored all the same, so its draw and its lowered priority stand.
        if (score > bestScore && (!others || (byKind == 0 && resolute))) {
            bestScore = score;
            best = id;
        }
    }
    // Only a successful byKind search moves a main island, and orient decides which of the two.
    // Other searches just report the id.
    if (best >= 0 && byKind != 0)
        (orient == 0 ? m_CityPlaner.m_MainIslandID : m_CityPlaner.m_OrientMainIsland) = best;
    return best;
}

int32 CAIComputer::CountIslandAIPoints(int32 islandId)
{
    const CIslandRecord* record = Record(islandId);
    if (!record)
        return 0;
    int32 count = 0;
    for (const CIslandAIPoint& point : record->AIPoints)
        count += IsScriptAIPoint(point) ? 1 : 0;
    return count;
}

// The index counts only points of kinds 2 and 5. With kinds 1, 2, 5 in the list, index 1 gives the
// third entry. On false neither variable is written.
bool CAIComputer::GetIslandAIPoint(int32 islandId, int32 index, const CAIScriptReference& x, const CAIScriptReference& z)
{
    const CIslandRecord* record = Record(islandId);
    if (!record || index < 0)
        return false;
    int32 n = 0;
    for (const CIslandAIPoint& point : record->AIPoints) {
        if (!IsScriptAIPoint(point))
            continue;
        if (n++ != index)
            continue;
        // Whole tiles to world units; the script keeps the low 32 bits.
        x.Write(static_cast<int32>(static_cast<int64>(point.m_RasterPosition.x) * kTile));
        z.Write(static_cast<int32>(static_cast<int64>(point.m_RasterPosition.y) * kTile));
        return true;
    }
    return false;
}

// Gives a HID, with 0 for none, including an invalid player id or no main island.
// GetFirstKontorOnIsland reports none as -1, so the two results need different tests.
int32 CAIComputer::GetKontorOnMainIsland()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* island = world ? world->GetIsland(m_CityPlaner.m_MainIslandID) : nullptr;
    if (!island || m_PlayerID < 0 || m_PlayerID > kLastPlayer)
        return 0;
    const std::vector<int32>& kontors = island->GetBuildingList(CIsland::CATEGORY_KONTOR, m_PlayerID);
    return kontors.empty() ? 0 : kontors.front();
}

int32 CAIComputer::GetFirstKontorOnIsland(int32 islandId)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    if (!island)
        return -1;
    // Players are asked in ascending order, so the post may belong to anyone; the computer
    // player's own is not preferred.
    for (int32 player = 0; player <= kLastPlayer; ++player) {
        const std::vector<int32>& kontors = island->GetBuildingList(CIsland::CATEGORY_KONTOR, player);
        if (!kontors.empty())
            return kontors.front();
    }
    return -1;
}

int32 CAIComputer::FindFirstOrientIsland()
{
    // Takes clime 1 with type 1, while HasExploredOrientIsland looks at clime 1 with type 2.
    return FindIsland([](int32, const CIslandRecord& record) { return record.Clime == 1 && record.GetType() == 1; });
}

bool CAIComputer::HasExploredOrientIsland()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return false;
    return FindIsland([&](int32 id, const CIslandRecord& record) {
               // The status must equal the explored value exactly; partial exploration does not
               // count. The comparison runs last, after the cheap tests on the record.
               return record.Clime == 1 && record.GetType() == 2 &&
                      manager->GetExplorationStatus(id, m_PlayerID) == kExplored;
           }) != -1;
}

// The position is in world units, but the radius is in tiles. Returns the first match in list
// order, not the nearest, or 0 when none is in reach.
int32 CAIComputer::FindOwnBuildingNear(int32 x, int32 z, int32 radius)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!manager || !world || m_PlayerID < 0 || m_PlayerID > kLastPlayer)
        return 0;
    const CFixedVector3 at(static_cast<int64>(x), 0, static_cast<int64>(z));
    const CIsland* island = world->GetIsland(manager->GetIslandIDAtPosition(at));
    if (!island)
        return 0;
    const int64 reach = static_cast<int64>(radius) * kTile;
    // Trading posts are searched before market houses, so a post in reach wins over a market house
    // that stands closer.
    for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE}) {
        for (const int32 hid : island->GetBuildingList(category, m_PlayerID)) {
            const CHandle* handle = GetHandleByHID(hid, world);
            if (!handle)
                continue;
            const int64 dx = handle->m_Position.m_x - at.m_x;
            const int64 dz = handle->m_Position.m_z - at.m_z;
            // Comparing squares avoids a root. The test is strict: with radius 5 the reach is
            // 20480 units, and a building at exactly that distance is not found.
            if (dx * dx + dz * dz < reach * reach)
                return hid;
        }
    }
    return 0;
}

bool CAIComputer::IsOwnBuildingInInfluence(int32 x, int32 z, int32 islandId, int32 guid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    int32 radius = 0;
    if (!world || !world->GetInfluenceRadius(guid, islandId, m_PlayerID, radius))
        return false;
    // Twice the radius is the distance at which two areas of this size would just touch. The
    // position is passed on in world units, the radius in tiles.
    return FindOwnBuildingNear(x, z, 2 * radius) != 0;
}

// Compares the city builder's stored sites with the market places that stand now and builds again
// at each site left empty. A site that fails the placement test is skipped and stays stored for a
// later call.
void CAIComputer::TryToRebuildVillagecenter(int32 guidForOtherIslands, int32 guidForOrientIslands)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!world || !manager)
        return;
    std::vector<int32> centres;
    world->CollectObjects(m_PlayerID, kVillageCentreCategory, centres);
    // Positions are gathered once before the sites are walked, so a centre built in this loop is
    // not seen by the sites after it.
    std::vector<CFixedVector3> standing;
    for (const int32 hid : centres)
        if (const CHandle* centre = GetHandleByHID(hid, world))
            standing.push_back(centre->m_Position);
    const std::vector<CFixedVector3>& sites = m_CityBuilder.m_VillageCenterPosition;
    for (size_t i = 0; i < sites.size(); ++i) {
        const CFixedVector3& site = sites[i];
        const bool stands = std::any_of(standing.begin(), standing.end(), [&site](const CFixedVector3& at) {
            const int64 dx = at.m_x - site.m_x;
            const int64 dz = at.m_z - site.m_z;
            return dx * dx + dz * dz < kVillageCentreTolerance * kVillageCentreTolerance;
        });
        if (stands)
            continue;
        const CIslandRecord* record = manager->GetIslandRecordAtPosition(site);
        // The GUID follows the clime of the island under the site; a site without an island record
        // gets the one for other islands.
        const int32 guid = record && record->Clime == 1 ? guidForOrientIslands : guidForOtherIslands;
        // Directions run parallel to the sites by index. If that list is shorter, the remaining
        // sites are built with direction 0.
        const int64 direction = i < m_CityBuilder.m_VillageCenterDirection.size() ? m_CityBuilder.m_VillageCenterDirection[i] : 0;
        AICityBuild::SBuildRequest build(guid, site, direction, false, 0, "CAIComputer::TryToRebuildVillagecenter");
        build.m_File = "Game/KIEngine/AIPlayerInterface/AIComputer";
        CFixedVector3 at;
        int64 placed = 0;
        if (!AICityBuild::TestPlacement(*this, build, at, placed))
            continue;
        CHandle* centre = GetHandleByHID(AICityBuild::CreateBuilding(*this, build, at, placed), world);
        if (centre)
            AICityBuild::StampIslandOf(centre);
    }
}

// Founds a trading post on an island: placement and ownership are tested first, then the building
// is created, and only then are streets, island list, warehouse and stock adjusted. Every return
// before the creation leaves the world as it was.
bool CAIComputer::BuildKontorOnIsland(int32 coastPositionIndex, int32 shipHid, int32 islandId, int32 guid, int32 goodsFlag)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIslandRecord* record = Record(islandId);
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    if (!manager || !record || !island || coastPositionIndex < 0)
        return false;
    const std::vector<CIslandObjectPosition> coast = AICoast::CoastPositions(*record);
    // The index refers to the list from AICoast::CoastPositions, so it is valid only if it was
    // chosen against the same list; anything past its end is refused.
    if (coastPositionIndex >= static_cast<int32>(coast.size()))
        return false;
    CIslandObjectPosition spot = coast[static_cast<size_t>(coastPositionIndex)];
    spot.m_Position.m_y = manager->GetTerrainHeight(spot.m_Position, false, false);
    AICityBuild::SBuildRequest build(guid, spot.m_Position, spot.m_Direction, false, 0, "CAIComputer::BuildKontorOnIsland");
    build.m_File = "Game/KIEngine/AIPlayerInterface/AIComputer";
    CFixedVector3 at;
    int64 direction = 0;
    if (!AICityBuild::TestPlacement(*this, build, at, direction))
        return false;
    // The tested position gets the fixed coast height before the owner query and the creation,
    // replacing the height the placement test gave.
    at.m_y = AICoast::kCoastHeight;
    const int32 area = manager->GetTerritoryOwner(at, 0, islandId, 0);
    // Unowned ground has a negative owner and is open to any post. Another player's area stops all
    // GUIDs except the open-ground one.
    if (guid != kOpenGroundGUID && area >= 0 && area != m_PlayerID)
        return false;
    int32 radius = 0;
    world->GetInfluenceRadius(guid, islandId, m_PlayerID, radius);
    std::vector<int32> nodes;
    // The nodes around the spot are collected before the building exists but removed only once its
    // handle is found, so a failed creation costs no streets.
    m_StreetCoordinator.CollectStreetNodesInSquare(radius + kStreetMargin, nodes, at.m_x, at.m_z);
    const int32 hid = AICityBuild::CreateBuilding(*this, build, at, direction);
    if (!GetHandleByHID(hid, world))
        return false;
    m_StreetCoordinator.RemoveStreetNodes(nodes);
    m_RessourcenManager.AddIsland(islandId);
    CWarehouse* warehouse = m_PlayerID >= 0 && m_PlayerID <= kLastPlayer ? island->GetWarehouse(m_PlayerID) : nullptr;
    // The post stays without its warehouse.
    if (!warehouse)
        return false;
    m_CoastBuilding.RegisterCoastWarehouse(hid);
    CHandle* ship = GetHandleByHID(shipHid, world);
    CPropertyTransport* cargo = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    // On the main island the post is stocked from the ship's slots, if a ship with a transport
    // property was given. On any other island the ship is left alone and goods 1 and 2 are
    // credited directly.
    if (islandId == m_CityPlaner.m_MainIslandID) {
        if (cargo)
            for (int32 slot = cargo->GetSlotCount() - 1; slot >= 0; --slot)
                cargo->UnloadSlot(warehouse, slot);
    } else {
        warehouse->ChangeStock(1, kFoundingGoods);
        warehouse->ChangeStock(2, kFoundingGoods);
    }
    // The extra goods come on top of either kind of founding, main island or not.
    if (goodsFlag != 0) {
        warehouse->ChangeStock(11, kExtraGoods);
        warehouse->ChangeStock(14, kExtraGoods);
    }
    // Keeps the list free of duplicates and in the order of settling, so rebuilding a post does
    // not move its island to the end.
    if (std::find(m_ColonizedIslandOrder.begin(), m_ColonizedIslandOrder.end(), islandId) == m_ColonizedIslandOrder.end())
        m_ColonizedIslandOrder.push_back(islandId);
    island->SetAutomaticUpgrade(m_PlayerID, false);
    return true;
}

// Three results share one number: a negative value is the failed search's own index, 0 means a
// position was found but the build failed, and 1 means success.
int32 CAIComputer::BuildKontorAtBestCoast(int32 islandId)
{
    const int32 guid = g_Balancing ? g_Balancing->GetSpecialGUIDs()->m_KontorGUID : 0;
    const int32 index = m_CoastBuilding.FindCoastBuildingPosition(islandId, guid);
    if (index < 0)
        return index;
    // No ship and no extra goods are given, so the founding stock is what an island other than the
    // main one receives.
    return BuildKontorOnIsland(index, 0, islandId, guid, 0) ? 1 : 0;
}

bool CAIComputer::RebuildLostKontors()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world || m_PlayerID < 0 || m_PlayerID > kLastPlayer)
        return false;
    std::vector<CIsland*> lost;
    // An island counts as lost when the player still has objects on it but no trading post. These
    // islands are collected first because rebuilding changes the building lists this test reads.
    for (const auto& [id, island] : world->GetIslands())
        if (island && island->CountObjects(m_PlayerID) > 0 &&
            island->GetBuildingList(CIsland::CATEGORY_KONTOR, m_PlayerID).empty())
            lost.push_back(island);
    for (CIsland* island : lost)
        RebuildKontorOnIsland(island);
    // True says that posts were missing, not that they stand again; a caller learns of success
    // only when a later call returns false.
    return !lost.empty();
}

bool CAIComputer::RebuildKontorOnIsland(CIsland* island)
{
    if (!island || m_PlayerID < 0 || m_PlayerID > kLastPlayer || island->CountObjects(m_PlayerID) <= 0)
        return false;
    // The position comes from a different search than in BuildKontorAtBestCoast: it looks for a
    // trading post's place on an island already settled.
    const int32 index = m_CoastBuilding.FindTradingPostPosition(island);
    if (index < 0)
        return false;
    const int32 guid = g_Balancing ? g_Balancing->GetSpecialGUIDs()->m_KontorGUID : 0;
    BuildKontorOnIsland(index, 0, island->GetIslandID(), guid, 0);
    // Reports that a position was found and a build was tried; whether the post stands shows in
    // the island's building list.
    return true;
}

CIsland* CAIComputer::FindIslandWithOwnObjects()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world || m_PlayerID < 0 || m_PlayerID > kLastPlayer)
        return nullptr;
    // Objects alone are not enough: the island must also have residents of the player, so one with
    // just a trading post is passed over. The walk goes by island id, not by the order of
    // settling.
    for (const auto& [id, island] : world->GetIslands())
        if (island && Record(id) && island->CountObjects(m_PlayerID) > 0 && island->GetResidentCount(m_PlayerID) > 0)
            return island;
    return nullptr;
}
