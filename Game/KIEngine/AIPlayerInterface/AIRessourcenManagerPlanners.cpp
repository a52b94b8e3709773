// The resource manager's planners, queries and upkeep: they turn the state of
// the player's islands into pending building requests, and keep the warehouse
// trade slots and the production in line with the economy. The planners only
// append to the pending list (and count chains); the upkeep acts on the world.

#include "Game/KIEngine/AIPlayerInterface/AIRessourcenManager.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Resident need groups; the public needs follow from 7.
constexpr int32 kFirstResidentNeed = 1;
// Groups 1 to 6 hold wares and their state is read from the warehouse; groups 7 to 12 hold
// buildings and their state is read from each residence.
constexpr int32 kLastResidentNeed = 6;
constexpr int32 kFirstPublicNeed = 7;
constexpr int32 kLastPublicNeed = 12;
// A need entry in this state is satisfied; 1 and 2 are open.
constexpr int32 kNeedSatisfied = 3;
// Product ids that get special treatment in the demand planner and the trade slots.
constexpr int32 kTools = 2;
constexpr int32 kCoffee = 17;
constexpr int32 kCarpets = 27;
constexpr int32 kRopes = 62;
constexpr int32 kPlayerSlots = 30;
constexpr int32 kDecorationCategory = 9;
constexpr int32 kServiceCategory = 7;
constexpr int32 kMilitaryCategory = 10;
constexpr int32 kProductionCategory = 21;
// Passed to the world's CollectObjects, unlike the category constants above, which select an
// island's object lists.
constexpr int32 kFactoryKind = 5;
// One tile in the fixed-point units of object positions. Distances and radii are compared in these
// units, so a radius of 20 tiles becomes 81920.
constexpr int64 kTile = 4096;
// Entry kinds of the building list.
constexpr int32 kKindFirst = 4;
constexpr int32 kKindPublic = 5;
constexpr int32 kKindHarbour = 6;
constexpr int32 kKindSpecial = 10;
constexpr int32 kKindChainOptimization = 13;
constexpr int32 kKindDecoration = 15;
// Entries of this priority are never dropped as covered.
constexpr int32 kCityProductionPriority = 1111;

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

// Null when there is no world, so callers test one pointer instead of two.
CIsland* IslandOf(int32 islandId)
{
    CWorldManager* world = World();
    return world ? world->GetIsland(islandId) : nullptr;
}

const CPropertyDataContainer* AssetOf(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

// A game object that is not on its way out; null otherwise.
CHandle* LiveObject(int32 hid)
{
    // Handles are looked up anew by id, because an id kept in a list can outlive its object.
    CHandle* object = GetHandleByHID(hid, World());
    return object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// The products of resident need group 1..6, or the public-building GUIDs of
// public need 7..12, from the balancing's demand categories.
std::vector<int32> NeedGroup(int32 group)
{
    std::vector<int32> members;
    // A group outside 1 to 12, or missing balancing data, gives an empty list, and the callers'
    // loops then do nothing.
    if (!g_pBalancing || group < kFirstResidentNeed || group > kLastPublicNeed)
        return members;
    for (const SBalancingDemandItem& item : *g_pBalancing->GetCategories(group)) {
        // The group number decides which field of the item counts. Items that leave that field at
        // 0 are skipped, so callers get no zero ids.
        const int32 member = group < kFirstPublicNeed ? item.m_Ware : item.m_Building;
        if (member != 0)
            members.push_back(member);
    }
    return members;
}

int32 NeedState(const CWarehouse& warehouse, int32 level, int32 group)
{
    // The -1 stays unless the lookup writes a state. Callers read a negative value as "this level
    // has no such need".
    int32 state = -1;
    warehouse.FindListEntry(level, group, state);
    return state;
}

bool HasResidences(const CIsland& island, int32 level, int32 player)
{
    return island.CountPerLevelList(level, player) > 0;
}

int64 PlanarDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    // Height is ignored: only x and z enter the distance.
    return FixedLength2D(CFixedVector2(a.m_x - b.m_x, a.m_z - b.m_z));
}

// The live objects of a category of the player on the island, in list order.
std::vector<CHandle*> LiveObjects(const CIsland& island, int32 category, int32 player)
{
    // The handles are gathered into a separate vector, so callers walk their own list and not the
    // island's.
    std::vector<CHandle*> objects;
    island.ForEachObject(category, player, [&](int32 hid) {
        if (CHandle* object = LiveObject(hid))
            objects.push_back(object);
    });
    return objects;
}

} // namespace

// Fills only the fields the planners share and leaves the rest at the entry's defaults. Passing
// newChain draws the next number from m_UniqueChainID; without it the entry keeps its default
// chain id. The entry is returned, not queued, so callers can still adjust it before appending it
// to the pending list.
BuildingListEntry CAIRessourcenManager::NewPlannedEntry(int32 kind, int32 guid, int32 priority, bool newChain)
{
    BuildingListEntry entry;
    entry.m_Kind = kind;
    if (guid != 0)
        entry.m_GUIDs.push_back(guid);
    entry.m_Priority = priority;
    if (newChain)
        entry.m_ChainID = ++m_UniqueChainID;
    return entry;
}

int32 CAIRessourcenManager::IslandNetBalance(int32 islandId, int32 product) const
{
    // Uses find, so asking about an unknown island does not add an empty ledger. The 0 looks the
    // same as an even balance: the trade planner then sees neither a shortage nor a surplus.
    const auto found = m_DeadListMap.find(islandId);
    return found != m_DeadListMap.end() ? found->second.GetBalance(product) : 0;
}

// --- Planners -------------------------------------------------------------------

void CAIRessourcenManager::PlanDemandProduction()
{
    // Works in two steps: first give each product a value from the residents who need it, then
    // request whole production chains for products with a negative global balance. A value below 0
    // bars the product, and a missing value counts as 0.
    const int32 player = PlayerID();
    CWorldManager* world = World();
    CIsland* main = m_Owner ? IslandOf(m_Owner->m_CityPlaner.m_MainIslandID) : nullptr;
    const CWarehouse* warehouse = main ? main->GetWarehouse(player) : nullptr;
    if (!world || !warehouse)
        return;
    // Keyed by product. Later writes replace earlier ones, so the order of the loops below decides
    // which level's value survives.
    std::map<int32, int32> value;
    // The lowest level that needs a product decides: it is written last.
    for (int32 level = 10; level >= 7; --level) {
        if (!HasResidences(*main, level, player))
            continue;
        for (int32 group = kFirstResidentNeed; group <= kLastResidentNeed; ++group) {
            const int32 state = NeedState(*warehouse, level, group);
            if (state < 0)
                continue;
            // Satisfied needs get a value too; state 1 adds 300. Level 7 gives 901 - 630 = 271, or
            // 571 in state 1; level 8 gives 181 and level 9 gives 91. A product that only level 10
            // needs stays at -1 and is not requested, unless the second civilisation's pass below
            // overwrites it.
            for (const int32 product : NeedGroup(group))
                if (main->GetRequirementGatedValue(level, product, player) != 0)
                    value[product] = level == 10 ? -1 : 901 - 90 * level + (state == 1 ? 300 : 0);
        }
    }
    // The second civilisation: its first island with level-4 residences.
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island || !HasResidences(*island, 4, player))
            continue;
        const CWarehouse* second = island->GetWarehouse(player);
        if (second) {
            const int32 highest = world->GetHighestResidentLevel(player);
            // Level 5 runs first so that level 4 can overwrite it: a product both need ends at
            // 330, not 200. These values also replace the ones set from the main island.
            for (const auto& [level, levelValue] : {std::pair {5, 200}, std::pair {4, 330}}) {
                if (!HasResidences(*island, level, player))
                    continue;
                for (int32 group = kFirstResidentNeed; group <= kLastResidentNeed; ++group) {
                    if (NeedState(*second, level, group) < 0)
                        continue;
                    for (const int32 product : NeedGroup(group)) {
                        if (island->GetRequirementGatedValue(level, product, player) == 0)
                            continue;
                        value[product] = levelValue;
                        // Coffee is barred whenever this pass reaches it; carpets are barred only
                        // until the player has level 9 residents.
                        if (product == kCoffee || (product == kCarpets && highest < 9))
                            value[product] = -1;
                    }
                }
            }
        }
        // Stops at the first matching island even if the player has no warehouse there; later
        // islands are not considered.
        break;
    }
    // Starts at 7, so products 0 to 6 get no chain here.
    for (int32 product = 7; product < kProductCount; ++product) {
        const auto found = value.find(product);
        const int32 productValue = found != value.end() ? found->second : 0;
        const int32 net = m_GlobalDeadList.GetBalance(product);
        // Barred products and those whose production covers consumption across all islands need no
        // chain.
        if (productValue < 0 || net >= 0)
            continue;
        const SAIProductionChain* chain = m_ProductionLine.GetChain(product);
        if (!chain)
            continue;
        const int32 stock = GetTotalStock(product);
        // A low stock raises the urgency: an empty store adds 333, 8000 adds 200, and from 20000
        // on nothing is added.
        const int32 bonus = stock < 20000 ? (20000 - stock) / 60 : 0;
        // Drawn once per product, so all copies requested below share one chain id.
        const int32 chainId = ++m_UniqueChainID;
        // net is negative: one copy more per whole building output short.
        const int32 copies = chain->m_Output > 0 ? 1 - net / chain->m_Output : 1;
        // With value 271, stock 8000 and net -2500 this is 271 + 200 + 500 + 25 = 996. A product
        // without a resident value gets 100 instead, which places it above a satisfied level 9
        // need at 91.
        const int32 priority = productValue + bonus + 500 + (productValue == 0 ? 100 : 0) + (-net) / 100;
        // A net of -2500 with a chain output of 1000 gives 1 + 2 = 3 copies, and each copy appends
        // the chain's entries again. A chain without a positive output is requested once.
        for (int32 copy = 0; copy < copies; ++copy)
            for (const BuildingListEntry& entry : chain->m_Entries) {
                const CPropertyDataContainer* asset = entry.m_GUIDs.empty() ? nullptr : AssetOf(entry.m_GUIDs.front());
                const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
                // The first GUID of an entry stands for the whole entry. Entries that produce
                // nothing, or a product up to 6, are left out while the rest of the chain is still
                // queued.
                if (!production || production->GetProduct() <= 6)
                    continue;
                // Works on a copy, because the catalogue's entry is used again for further copies
                // and later cycles. The copy drops the chain link and takes this request's chain
                // id and priority.
                BuildingListEntry planned = entry;
                planned.m_ChainLink = nullptr;
                planned.m_ChainID = chainId;
                planned.m_Priority = priority;
                m_CurrentBuildingList.m_Pending.push_back(planned);
            }
    }
}

// Runs the island planner on each island where the player has both objects and residents. A player
// id outside 0 to 29 plans nothing.
void CAIRessourcenManager::PlanPublicBuildings()
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    if (!world || player < 0 || player >= kPlayerSlots)
        return;
    for (const auto& [id, island] : world->GetIslands())
        if (island && island->CountObjects(player) > 0 && island->GetResidentCount(player) > 0)
            PlanPublicBuildingsOnIsland(id);
}

// Lets each residence name the buildings it lacks, then turns frequent names into requests. A
// GUID's frequency in the lists is its number of complaints, so duplicates are wanted here.
void CAIRessourcenManager::PlanPublicBuildingsOnIsland(int32 islandId)
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    CIsland* island = IslandOf(islandId);
    if (!world || !m_Owner || !island || !island->GetWarehouse(player))
        return;
    // Index 0 collects needs in state 1 and index 1 those in state 2.
    std::vector<int32> open[2];
    for (CHandle* house : LiveObjects(*island, CIsland::CATEGORY_RESIDENCE, player)) {
        auto* building = dynamic_cast<CPropertyBuilding*>(house->GetProperty(PROPERTYTYPE_BUILDING));
        const auto* residence =
            dynamic_cast<const CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
        if (!building || !residence)
            continue;
        for (int32 need = kFirstPublicNeed; need <= kLastPublicNeed; ++need) {
            const int32 state = residence->GetDemandFulfillment(need);
            // Other states add nothing: 3 is satisfied, and anything else is not an open need.
            if (state != 1 && state != 2)
                continue;
            for (const int32 guid : NeedGroup(need)) {
                // A true flag suppresses the GUID just like the owner's ignore list does. The
                // lookup uses find, so GUIDs without a flag are not added to the map.
                const auto proove = m_ProovePublicBuilding.find(guid);
                if ((proove != m_ProovePublicBuilding.end() && proove->second) ||
                    std::find(m_Owner->m_IgnorePublicBuilding.begin(), m_Owner->m_IgnorePublicBuilding.end(),
                              guid) != m_Owner->m_IgnorePublicBuilding.end() ||
                    !world->CanPlayerBuild(guid, player, islandId))
                    continue;
                const CPropertyDataContainer* asset = AssetOf(guid);
                const CPropertyDataPublicBuilding* data = asset ? asset->GetPublicBuilding() : nullptr;
                // The building must have an effect on this residence at its level and with its
                // upgrades, and must not serve it already. Otherwise one more of it would not help
                // this house.
                if (data && data->GetBuildingDemandEfficiency(house->GetBuildingLevel(), house->GetUpgradeList()) != 0 &&
                    !building->IsServedBy(guid))
                    open[state - 1].push_back(guid);
            }
        }
    }
    // A GUID more than ten residences lack becomes one request; the state-1
    // list counts the state-2 occurrences too.
    auto request = [&](std::vector<int32>& list, std::vector<int32>& other, int32 priority) {
        while (!list.empty()) {
            // Taken by value: the erase calls below move the elements of the list, and a reference
            // to its front would change while they compare against it.
            const int32 guid = list.front();
            // Counted before the erasing. Seven residences in state 1 and five in state 2 make 12,
            // which is enough for one request.
            const auto count = std::count(list.begin(), list.end(), guid) + std::count(other.begin(), other.end(), guid);
            list.erase(std::remove(list.begin(), list.end(), guid), list.end());
            // Removing the GUID from the other list as well keeps the second pass from requesting
            // it again at the lower priority. This holds even when the total was too small for a
            // request.
            other.erase(std::remove(other.begin(), other.end(), guid), other.end());
            if (count > 10)
                m_CurrentBuildingList.m_Pending.push_back(NewPlannedEntry(kKindPublic, guid, priority, true));
        }
    };
    // The state-2 pass has no further list to count, so it gets an empty one. Passing the same
    // list twice would count each occurrence double.
    std::vector<int32> none;
    request(open[0], open[1], 900);
    // Must come second: by now only GUIDs that no residence reported in state 1 are left in this
    // list.
    request(open[1], none, 800);
}

void CAIRessourcenManager::RequestCoverageBuilding(int32 islandId, int32 guid)
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    CIsland* island = IslandOf(islandId);
    if (!world || !island)
        return;
    std::vector<CHandle*> services;
    for (CHandle* object : LiveObjects(*island, kServiceCategory, player))
        if (object->m_GUID == guid)
            services.push_back(object);
    const std::vector<CHandle*> houses = LiveObjects(*island, CIsland::CATEGORY_RESIDENCE, player);
    int32 radius = 0;
    // The radius starts at 0 and stays there if nothing is written, and a radius of 0 ends the
    // planning, since no house could lie within it.
    world->GetInfluenceRadius(guid, islandId, player, radius);
    if (radius == 0)
        return;
    // Widened to 64 bits before the multiplication, to match the type PlanarDistance returns.
    const int64 reach = static_cast<int64>(radius) * kTile;
    int32 idle = 0;
    for (const CHandle* service : services)
        if (std::none_of(houses.begin(), houses.end(), [&](const CHandle* house) {
                return PlanarDistance(house->m_Position, service->m_Position) < reach;
            }))
            ++idle;
    // An island without any live building of this GUID gets its first one through the second
    // condition.
    if (idle > 10 || services.empty())
        m_CurrentBuildingList.m_Pending.push_back(NewPlannedEntry(kKindPublic, guid, 700, true));
}

// Compares the places in the player's buildings of this GUID with the residents of levels 1 and 2,
// and queues one building when the places fall short.
void CAIRessourcenManager::RequestCapacityBuilding(int32 guid, int32 islandId)
{
    const int32 player = PlayerID();
    CIsland* island = IslandOf(islandId);
    const CPropertyDataContainer* asset = AssetOf(guid);
    const CPropertyDataResidenceBuilding* data = asset ? asset->GetResidenceBuilding() : nullptr;
    if (!island || !data)
        return;
    // The empty feature list asks for the resident limit without upgrades. The count is widened
    // first so that the product cannot overflow 32 bits.
    const int64 capacity =
        static_cast<int64>(island->GetPlayerMapValue(player, guid)) * data->GetMaxResidentCount(SFeatureList());
    // Player ids outside the island's resident table count as having no residents, and then
    // nothing is requested.
    const bool counted = player >= 0 && player < CIsland::RESIDENT_PLAYER_COUNT;
    const int32 street = counted ? island->GetResidents(player, 1) : 0;
    const int32 beggars = street + (counted ? island->GetResidents(player, 2) : 0);
    if (capacity >= beggars)
        return;
    // Both levels decide whether to build, but only level 1 sets the urgency. With 60 residents in
    // level 1, 40 in level 2 and 50 places, the 50 are fewer than 100 and the priority becomes
    // 910.
    BuildingListEntry entry = NewPlannedEntry(kKindPublic, guid, street + 850, true);
    entry.m_Started = true;
    m_CurrentBuildingList.m_Pending.push_back(entry);
}

void CAIRessourcenManager::RequestMainIslandBuilding(int32 guid, int32 count)
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    const int32 mainId = m_Owner ? m_Owner->m_CityPlaner.m_MainIslandID : -1;
    CIsland* main = IslandOf(mainId);
    if (!world || !main || !world->CanPlayerBuild(guid, player, mainId))
        return;
    int32 standing = 0;
    // The GUID may belong to either category, so both are searched and added up.
    for (const int32 category : {kServiceCategory, kMilitaryCategory})
        for (const CHandle* object : LiveObjects(*main, category, player))
            standing += object->m_GUID == guid ? 1 : 0;
    // One entry per call, however many are missing: with a target of 3 and 1 standing, a single
    // request is queued.
    if (standing < count)
        m_CurrentBuildingList.m_Pending.push_back(NewPlannedEntry(kKindSpecial, guid, 1000, true));
}

void CAIRessourcenManager::RequestFirstBuilding(int32 guid)
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    // The count covers the player's buildings everywhere, and -1 stands in for an island id
    // because no island has been chosen yet.
    if (!world || world->GetGuidCount(player, guid) > 0 || !world->CanPlayerBuild(guid, player, -1))
        return;
    m_CurrentBuildingList.m_Pending.push_back(NewPlannedEntry(kKindFirst, guid, 1000, true));
}

void CAIRessourcenManager::RequestHarbourBuilding(int32 guid)
{
    const int32 mainId = m_Owner ? m_Owner->m_CityPlaner.m_MainIslandID : -1;
    const CIsland* main = IslandOf(mainId);
    // Nothing happens until m_SetHarbourMasterFlag is set.
    if (!m_SetHarbourMasterFlag || !main)
        return;
    // Three harbour master buildings on the main island are the limit.
    if (main->GetBuildingList(CIsland::CATEGORY_HARBOUR_MASTER, PlayerID()).size() >= 3)
        return;
    BuildingListEntry entry = NewPlannedEntry(kKindHarbour, guid, 1100, true);
    // The request is tied to the main island, the same island the limit above was counted on.
    entry.m_IslandID = mainId;
    m_CurrentBuildingList.m_Pending.push_back(entry);
}

// Handles the fixed sites first and turns to the unfinished pattern only when no site is left to
// request. It queues one site or up to four pattern nodes per call.
void CAIRessourcenManager::PlanSpecialBuildings()
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    const CPlayer* record = m_Owner ? m_Owner->GetPlayer() : nullptr;
    if (!world || !record)
        return;
    bool hostile = false;
    // One other player slot without a treaty is enough. The result only raises the priority of the
    // pattern's nodes.
    for (int32 other = 0; other < kPlayerSlots; ++other)
        hostile = hostile || (other != player && !record->HasTreatyWith(other));
    for (const SpecialBuildingSite& site : m_Owner->m_CityBuilder.m_SpecialBuilding) {
        const CIsland* island = IslandOf(world->GetIslandIDAtPosition(site.m_Location));
        // A site that lies on no island, or that the player cannot build yet, is passed over and
        // does not hold up the sites after it.
        if (!island || !world->CanPlayerBuild(site.m_GUID, player, island->GetIslandID()))
            continue;
        CMatchInfo filter;
        // Looks for an object of the site's GUID at the site's location; a hit means the site is
        // taken care of.
        filter.m_MatchFlags = MATCH_POINT | MATCH_GUID;
        filter.m_RegistryMask = MATCHREG_HANDLE;
        filter.m_MatchGUID = site.m_GUID;
        filter.m_SearchCenter = site.m_Location;
        std::vector<CBaseObject*> found;
        world->QueryObjects(filter, found);
        if (found.empty()) {
            m_CurrentBuildingList.m_Pending.push_back(NewPlannedEntry(kKindSpecial, site.m_GUID, 1200, false));
            // Leaves after the first open site, so sites are built one at a time in list order and
            // the pattern waits.
            return;
        }
    }
    AICityPattern* pattern = m_Owner->m_CityBuilder.FindUnfinishedSpecialPattern();
    if (!pattern || !pattern->m_Pattern)
        return;
    int32 added = 0;
    const std::vector<CAIPatternObject>& nodes = pattern->m_Pattern->m_ObjectNodes;
    // At most four nodes per call. Nodes passed over do not count towards the four.
    for (size_t index = 0; index < nodes.size() && added < 4; ++index) {
        const std::vector<int32>& used = pattern->m_UsedIndexListe;
        // m_UsedIndexListe holds positions in the node list, so reordering the nodes would make
        // used ones look free.
        if (std::find(used.begin(), used.end(), static_cast<int32>(index)) != used.end() ||
            !world->CanPlayerBuild(nodes[index].m_GUID, player, pattern->m_IslandID))
            continue;
        m_CurrentBuildingList.m_Pending.push_back(
            NewPlannedEntry(kKindSpecial, nodes[index].m_GUID, hostile ? 1400 : 1200, false));
        ++added;
    }
    // Reached when no node gave a request, whether because the nodes are used or because the
    // player cannot build them.
    if (added == 0)
        pattern->m_Completed = true;
}

void CAIRessourcenManager::PlanChainOptimizations()
{
    CWorldManager* world = World();
    if (!world || !m_Owner)
        return;
    const int32 level = world->GetHighestResidentLevel(PlayerID());
    // Requests by highest resident level: none at 7, two at 8, three at 9, four at 10 and one at
    // any other level.
    const int32 count = level == 7 ? 0 : level == 8 ? 2 : level == 9 ? 3 : level == 10 ? 4 : 1;
    // Each transport route adds 5 and each further entry loses 70. With 6 routes at level 10 the
    // entries get 880, 810, 740 and 670.
    int32 priority = 850 + 5 * static_cast<int32>(m_Owner->m_TransportManager.m_TransportRoutes.size());
    for (int32 n = 0; n < count; ++n, priority -= 70) {
        // The GUID 0 leaves the entry's GUID list empty: it asks for an optimization, not for a
        // particular building.
        BuildingListEntry entry = NewPlannedEntry(kKindChainOptimization, 0, priority, true);
        entry.m_Started = true;
        m_CurrentBuildingList.m_Pending.push_back(entry);
    }
}

void CAIRessourcenManager::PlanDecorations()
{
    const int32 player = PlayerID();
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataBuild* build = profile ? profile->GetBuild() : nullptr;
    const CIsland* main = m_Owner ? IslandOf(m_Owner->m_CityPlaner.m_MainIslandID) : nullptr;
    if (!build || !main)
        return;
    // The highest level from 10 down to 7 with residences on the main island; 6 means none of them
    // is present.
    int32 level = 6;
    for (int32 n = 10; n > 6 && level == 6; --n)
        if (HasResidences(*main, n, player))
            level = n;
    const int32 wanted = build->GetDecorationPerLevel(level);
    const int32 start = static_cast<int32>(main->GetBuildingList(kDecorationCategory, player).size());
    int32 existing = start;
    // Planned decorations count as existing, so the requests stop at the wanted number and at
    // three per call.
    for (int32 step = 0; step < 3 && existing < wanted; ++step, ++existing) {
        // The more are missing the higher the share, capped at 200. With 10 wanted and 7 standing
        // the steps give 120, 80 and 40, so the priorities are 720, 630 and 540.
        const int32 h = std::min(40 * (wanted - start) - 40 * step, 200);
        int32 priority = 600 - 50 * step + h;
        // For the same example a beauty builder gets 850, 760 and 670, and a concept builder 520,
        // 430 and 340. The first test wins if a profile is both.
        if (build->GetIsBeautyBuilder())
            priority = h - 50 * step + 730;
        else if (build->GetIsConceptBuilder())
            priority -= 200;
        m_CurrentBuildingList.m_Pending.push_back(NewPlannedEntry(kKindDecoration, 0, priority, true));
    }
}

// Looks at the production buildings that already stand inside the next free zone and queues an
// entry of the same GUID for each of them. Nothing happens unless that zone is a village centre.
void CAIRessourcenManager::PlanCityProduction()
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    if (!world || !m_Owner || !m_Owner->m_CityPlaner.IsNextFreeZoneVillageCenter())
        return;
    const AICityZone* zone = m_Owner->m_CityPlaner.FindFreeZone(m_Owner->m_CityPlaner.m_MainIslandID, true, false);
    if (!zone)
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_OWNER | MATCH_RECT | MATCH_HAS_GROUP;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchIslandID = player;
    filter.m_SearchRect = zone->m_Rect;
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    for (const CBaseObject* object : found) {
        const CPropertyDataContainer* asset = object->GetPropertyData();
        const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
        const CPropertyDataObject* data = asset ? asset->GetObject() : nullptr;
        // Only buildings with object position 0 that make a product above 5 qualify.
        if (!production || production->GetProduct() <= 5 || !data || data->GetObjectPosition() != 0)
            continue;
        // The entry kind is 3 for a farm and 4 for a factory. The farm test comes first, and an
        // object with neither property is skipped.
        const int32 kind = object->GetProperty(PROPERTYTYPE_FARM) ? 3 : object->GetProperty(PROPERTYTYPE_FACTORY) ? 4 : 0;
        // Two buildings of the same GUID in the zone give two entries, each with its own chain id.
        if (kind != 0)
            m_CurrentBuildingList.m_Pending.push_back(NewPlannedEntry(kind, object->m_GUID, kCityProductionPriority, true));
    }
}

// --- Queries --------------------------------------------------------------------

bool CAIRessourcenManager::AreNeedsSatisfied(int32 level, int32 islandId)
{
    CIsland* island = IslandOf(islandId);
    if (!island || !m_Owner || !m_Owner->GetPlayer())
        return false;
    const CWarehouse* warehouse = island->GetWarehouse(PlayerID());
    if (!warehouse)
        return false;
    // Public needs are not looked at here; they are stored per residence and handled by the
    // public-building planner.
    for (int32 group = kFirstResidentNeed; group <= kLastResidentNeed; ++group) {
        const int32 state = NeedState(*warehouse, level, group);
        // A state below 0 is no entry at all.
        if (state >= 0 && state != kNeedSatisfied)
            return false;
    }
    return true;
}

// Walks the factories one per call. Each factory returned is put on m_IgnoreOptimizeHIDList, so
// the next call goes on to another. When no candidate is left the list is cleared and 0 returned,
// and the following call starts a new round.
int32 CAIRessourcenManager::FindFactoryToOptimize()
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    if (!world)
        return 0;
    std::vector<int32> factories;
    world->CollectObjects(player, kFactoryKind, factories);
    for (const int32 hid : factories) {
        if (std::find(m_IgnoreOptimizeHIDList.begin(), m_IgnoreOptimizeHIDList.end(), hid) !=
            m_IgnoreOptimizeHIDList.end())
            continue;
        const CHandle* object = LiveObject(hid);
        const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
        const CPropertyDataFactory* factory = asset ? asset->GetFactory() : nullptr;
        const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
        if (!factory || !production)
            continue;
        const SFeatureList features = object->GetUpgradeList();
        const int32 time = production->GetProductionTime(features);
        // Output falls as production time rises: 30000 gives 2000 and 60000 gives 1000. A time
        // below 1 would divide by zero or turn negative, so it counts as 1000.
        const int32 output = time < 1 ? 1000 : 60000000 / time;
        const int32 islandId = object->GetIslandID();
        const auto islandBalance = m_DeadListMap.find(islandId);
        bool rejected = false;
        const std::pair<int32, int32> raws[] = {{factory->GetRawMaterial1(), factory->GetRawNeeded1(features)},
                                               {factory->GetRawMaterial2(), factory->GetRawNeeded2(features)}};
        for (const auto& [raw, needed] : raws) {
            // A raw material of 0 is an unused input and cannot reject the factory.
            if (raw == 0)
                continue;
            // With output 2000 and 500 needed this is 1000. It is calculated in 64 bits because
            // output times need can exceed 32 bits.
            const int32 need = static_cast<int32>(static_cast<int64>(output) * needed / 1000);
            const int32 islandGross =
                islandBalance != m_DeadListMap.end() ? islandBalance->second.GetProduction(raw) : 0;
            // One raw material is enough to reject. The first test means that no other island
            // makes it. The second means the island makes it and its shortage is smaller than this
            // factory's own need: for a need of 1000, a net of -400 rejects and -1200 does not.
            if (m_GlobalDeadList.GetProduction(raw) == islandGross ||
                (islandGross > 0 && IslandNetBalance(islandId, raw) > -need))
                rejected = true;
        }
        if (rejected)
            continue;
        // Noted before returning; without this the next call would find the same factory again.
        m_IgnoreOptimizeHIDList.push_back(hid);
        return hid;
    }
    m_IgnoreOptimizeHIDList.clear();
    return 0;
}

// --- Upkeep ---------------------------------------------------------------------

void CAIRessourcenManager::UpdateTradeSlots(int32 islandId)
{
    // Rebuilds all trade slots of one warehouse: empty them, fill buy slots from the front, then
    // give what is left to surplus goods. The variable next is the slot to fill and moves through
    // all stages, so their order is their precedence.
    const int32 player = PlayerID();
    CWorldManager* world = World();
    CIsland* island = IslandOf(islandId);
    CWarehouse* warehouse = island ? island->GetWarehouse(player) : nullptr;
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    if (!world || !warehouse || !m_Owner->GetPlayer() || !profile || !GetPriceBalancing())
        return;
    const CProfileDataTrade* trade = profile->GetTrade();
    // Without trade data these defaults apply. The independent slot count is then 0, which leaves
    // no room for buying.
    const int32 maxTrade = trade ? trade->GetMaxTradeAmount() : 30;
    const int32 minSell = trade ? trade->GetMinPassiveSellAmount() : 10;
    const int32 sellShare = trade ? trade->GetSellSlotCount() : 20;
    const int32 independent = trade ? trade->GetIndependentSlotCount() : 0;

    const int32 slots = warehouse->GetUsableTradeSlotCount();
    // Emptying closes the gap behind the slot, so the walk goes from the last.
    for (int32 slot = slots - 1; slot >= 0; --slot)
        warehouse->SetTradeSlot(slot, STradeSlot {});
    const int32 buyLimit = std::min(independent, slots);
    // Keeps a share of the slots, and at least one, free for selling. With a share of 20, ten
    // slots leave 8 for buying; four slots give 0 by integer division, are raised to 1 and leave
    // 3.
    const int32 preferredLimit = slots - std::max(sellShare * slots / 100, 1);
    int32 next = 0;
    // Products already handled in this run. The selling stage skips them, so a good just put up
    // for purchase is not offered for sale as well.
    std::vector<int32> noted;
    auto isNoted = [&](int32 product) { return std::find(noted.begin(), noted.end(), product) != noted.end(); };
    auto stockOf = [&](int32 product) { return warehouse->GetStock(product, 0, true); };
    // Type 1 is a purchase at the top of the price range. The quantity is the stock to reach, in
    // tons, not the amount to buy; ClearFulfilledTradeSlots relies on this.
    auto buy = [&](int32 product, int32 quantity) {
        int32 lowest = 0;
        int32 highest = 0;
        GetWarePriceRange(product, lowest, highest);
        warehouse->SetTradeSlot(next, STradeSlot {product, 1, quantity, highest});
    };
    auto isFree = [&](int32 product) { return warehouse->FindActiveTradeSlot(product) < 0; };

    const bool mainIsland = islandId == m_Owner->m_CityPlaner.m_MainIslandID;
    if (mainIsland && buyLimit > 0) {
        // Tools come first. With a stock of 8000 the target is 8 + 25 = 33 tons.
        if (stockOf(kTools) < 20000 && isFree(kTools)) {
            buy(kTools, stockOf(kTools) / 1000 + 25);
            next = 1;
        }
        int32 highestLevel = 0;
        for (int32 level = 7; level <= 10; ++level)
            highestLevel = HasResidences(*island, level, player) ? level : highestLevel;
        // Ropes matter only once level 8 or higher lives on the island, and the stock limit is
        // half that of tools.
        if (highestLevel >= 8 && stockOf(kRopes) < 10000 && isFree(kRopes)) {
            buy(kRopes, stockOf(kRopes) / 1000 + 16);
            ++next;
        }
        // Runs upwards, so the needs of lower levels get the limited buy slots first.
        for (int32 level = 7; level <= 10; ++level) {
            if (!HasResidences(*island, level, player))
                continue;
            for (int32 group = kFirstResidentNeed; group <= kLastResidentNeed; ++group) {
                const int32 state = NeedState(*warehouse, level, group);
                if (state != 1 && state != 2)
                    continue;
                for (const int32 product : NeedGroup(group)) {
                    // Leaves only this product loop. The outer loops go on, but find no slot left
                    // either.
                    if (next >= buyLimit)
                        break;
                    // Only the 68 goods have stock and balance slots.
                    if (product < 0 || product >= kProductCount || !world->HasReachedRequiredLevel(player, product) ||
                        IslandNetBalance(islandId, product) >= 0 || stockOf(product) >= 15000 || !isFree(product))
                        continue;
                    buy(product, stockOf(product) / 1000 + maxTrade);
                    noted.push_back(product);
                    ++next;
                }
            }
        }
        // Preferred wares ignore the balance and may go past buyLimit, up to the slots kept for
        // selling.
        for (int32 product = 0; product < kProductCount && next < preferredLimit; ++product) {
            if (!world->HasReachedRequiredLevel(player, product) || !trade || !trade->GetPreferredWares().Has(product) ||
                isNoted(product) || stockOf(product) >= 15000)
                continue;
            if (isFree(product))
                buy(product, stockOf(product) / 1000 + maxTrade);
            // Noted even when it already had a slot, so that a preferred ware is not sold.
            noted.push_back(product);
            ++next;
        }
    } else {
        // Other islands buy products 0 to 5 by stock alone; the rest also need a negative island
        // balance. A main island with a buy limit of 0 comes here too, and the loop ends at once.
        for (int32 product = 0; product < kProductCount && next < buyLimit; ++product) {
            if (!world->HasReachedRequiredLevel(player, product) ||
                (IslandNetBalance(islandId, product) >= 0 && product >= 6) || stockOf(product) >= 10000)
                continue;
            if (isFree(product)) {
                buy(product, stockOf(product) / 1000 + maxTrade);
                noted.push_back(product);
            }
            ++next;
        }
    }
    if (next >= slots)
        return;
    // Stock up to this amount stays on the island. It is in kilograms like the stock, so the
    // profile's tons are multiplied by 1000.
    const int32 threshold = trade ? trade->GetProductSellAmount() * 1000 : 60000;
    int32 score[kProductCount] = {};
    int32 amount[kProductCount] = {};
    int32 price[kProductCount] = {};
    for (int32 product = 0; product < kProductCount; ++product) {
        const int32 stock = stockOf(product);
        // A product is offered only if the island makes more than it uses, the stock is more than
        // one ton above the threshold and the product was not noted for buying.
        if (IslandNetBalance(islandId, product) <= 0 || stock <= threshold || isNoted(product) ||
            stock - threshold <= 1000)
            continue;
        int32 lowest = 0;
        int32 highest = 0;
        GetWarePriceRange(product, lowest, highest);
        // The middle of the price range, shifted by the profile's priority. With a range of 100 to
        // 300 and priority 10 the price is 10 * 2 + 200 = 220. In a range narrower than 100 the
        // priority has no effect.
        price[product] = (trade ? trade->GetProductPricePriority(product) : 0) * ((highest - lowest) / 100) +
                         (lowest + highest) / 2;
        // Products without a sell preference keep a score of 0 and are not sold. Without trade
        // data this applies to all of them.
        const int32 preferred = trade ? trade->GetPreferredSellWares(product) : 0;
        if (preferred != 0 && (stock - threshold) / 1000 > 0) {
            score[product] = preferred + 10;
            amount[product] = (stock - threshold) / 1000;
        }
    }
    for (; next < slots; ++next) {
        int32 best = -1;
        // Picks the highest positive score. The strict comparison gives ties to the lower product
        // id.
        for (int32 product = 0; product < kProductCount; ++product)
            if (score[product] > 0 && (best < 0 || score[product] > score[best]))
                best = product;
        if (best < 0)
            break;
        if (!isNoted(best) && isFree(best)) {
            // For a sale the quantity is the stock to keep. With 95 tons, a threshold of 60 and a
            // maximum of 30, the surplus of 35 is cut to 30 and 65 remain. The minimum is applied
            // last, so a small surplus can take the stock below the threshold.
            const int32 keep = stockOf(best) / 1000 - std::max(std::min(amount[best], maxTrade), minSell);
            warehouse->SetTradeSlot(next, STradeSlot {best, -1, keep, price[best]});
            noted.push_back(best);
        }
        // Takes the product out of the running; otherwise the next slot would pick it again.
        score[best] = 0;
    }
}

void CAIRessourcenManager::ClearFulfilledTradeSlots(int32 islandId)
{
    CIsland* island = IslandOf(islandId);
    CWarehouse* warehouse = island ? island->GetWarehouse(PlayerID()) : nullptr;
    if (!warehouse)
        return;
    // Goes backwards for the same reason as in UpdateTradeSlots: emptying a slot moves the ones
    // behind it, and a forward walk would skip one.
    for (int32 slot = warehouse->GetUsableTradeSlotCount() - 1; slot >= 0; --slot) {
        const STradeSlot& trade = warehouse->GetTradeSlot(slot);
        if (trade.m_tradeType == 0)
            continue;
        const int32 tons = warehouse->GetStock(trade.m_productType, 0, true) / 1000;
        // A purchase is done when the stock reaches the quantity, a sale when the stock has fallen
        // to it. Part tons are cut off, so a purchase up to 33 stays open at 32999.
        if ((trade.m_tradeType == 1 && tons >= trade.m_quantity) ||
            (trade.m_tradeType == -1 && trade.m_quantity >= tons))
            warehouse->SetTradeSlot(slot, STradeSlot {});
    }
}

// Compares the surplus of each product with the overproduction the profile allows, and has the
// farm builder cut back what exceeds it.
void CAIRessourcenManager::LimitSurplusProduction()
{
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    const CProfileDataBuild* build = profile ? profile->GetBuild() : nullptr;
    if (!build)
        return;
    for (int32 product = 0; product < kProductCount - 1; ++product) {
        const int32 net = m_GlobalDeadList.GetBalance(product);
        const int32 gross = m_GlobalDeadList.GetProduction(product);
        // A percentage in which 100 means no surplus. A factor of 0 or less leaves the product
        // unlimited and also avoids the division below.
        const int32 factor = build->GetMaxOverproductionfactor(product);
        // Without gross production there is no share to compare.
        if (net <= 3000 || gross <= 0 || factor <= 0)
            continue;
        // A net of 6000 from a gross of 12000 gives a share of 150.
        const int64 share = static_cast<int64>(net) * 100 / gross + 100;
        // The gap between gross and net is what is consumed: either it exceeds 5000 and the share
        // is too high, or it is zero and the share does not matter. With factor 120 the example
        // passes 6000 * 100 / 120 = 5000 to the farm builder.
        if ((share > factor && net - gross < -5000) || net == gross)
            m_Owner->m_FarmBuilder.DeleteProductionPipeline(
                product, static_cast<int32>(static_cast<int64>(net) * 100 / factor));
    }
}

void CAIRessourcenManager::PauseProduction(int32 islandId, int32 guid)
{
    const CIsland* island = IslandOf(islandId);
    if (!island)
        return;
    // Stops each building of this GUID that the player has on the island. Nothing here starts them
    // again.
    for (CHandle* object : LiveObjects(*island, kProductionCategory, PlayerID())) {
        if (object->m_GUID != guid)
            continue;
        // A building is tried as a farm first and as a factory second, since both properties share
        // the production interface.
        auto* production = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM));
        if (!production)
            production = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY));
        // Buildings already stopped are left alone.
        if (production && !production->IsProductionStopped())
            production->SetProductionStopped(true);
    }
}

// For each neutral building near the player's territory, finds or creates a connector close to its
// gate and has the street coordinator build towards it. The connector is a kontor or market house
// that already stands there, or a new object of the given GUID.
void CAIRessourcenManager::CheckNeutralBuildingConnectivity(int32 guid)
{
    const int32 player = PlayerID();
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    if (!engine || !m_Owner || player < 0 || player >= kPlayerSlots)
        return;
    // A copy: creating a connector may change the island map.
    const std::map<int32, CIsland*> islands = world->GetIslands();
    for (const auto& [id, island] : islands) {
        if (!island || island->CountObjects(player) <= 0)
            continue;
        CIslandRecord* record = world->GetIsland(id, false);
        if (!record)
            continue;
        int32 radius = 0;
        world->GetInfluenceRadius(guid, id, player, radius);
        // Two and a quarter times the influence radius: 20 tiles become 45. A radius of 0 puts
        // every gate out of reach.
        const int64 reach = static_cast<int64>(radius) * kTile * 9 / 4;
        // Copied for the same reason as the island map: objects are created while the slots are
        // being walked.
        const std::vector<CNativeSlot> slots = record->NativeSlots;
        for (const CNativeSlot& slot : slots) {
            const CHandle* neutral = LiveObject(slot.m_BuildingID);
            const CHandle* gate = LiveObject(slot.m_GateID);
            const CPlayer* owner = neutral ? engine->GetPlayer(neutral->m_PlayerID) : nullptr;
            // Both the building and its gate must still exist, and the owner must be a player
            // record with m_UsingPlayer at -1.
            if (!neutral || !gate || !owner || owner->m_UsingPlayer != -1)
                continue;
            const CFixedVector3 target = gate->m_Position;
            CHandle* connector = nullptr;
            bool inReach = false;
            // Kontors are searched before market houses. The first one within 12 tiles of the gate
            // is taken, which need not be the nearest.
            for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE}) {
                for (CHandle* object : LiveObjects(*island, category, player)) {
                    const int64 distance = PlanarDistance(object->m_Position, target);
                    // Set by any of the buildings, so one that is too far away to be the connector
                    // still allows a new one to be placed.
                    inReach = inReach || distance < reach;
                    if (distance < 12 * kTile) {
                        connector = object;
                        break;
                    }
                }
                if (connector)
                    break;
            }
            if (!inReach)
                continue;
            // Tries the gate's own position, then the borders of squares 5 and 10 tiles out in
            // steps of 5: 1 + 8 + 16 = 25 spots at most. The first spot that works ends all three
            // loops.
            for (int32 ring = 0; ring <= 10 && !connector; ring += 5)
                for (int32 dz = -ring; dz <= ring && !connector; dz += 5)
                    for (int32 dx = -ring; dx <= ring && !connector; dx += 5) {
                        // Only the ring's border: the inside was tried before.
                        if (std::abs(dx) != ring && std::abs(dz) != ring)
                            continue;
                        const CFixedVector3 at(target.m_x + dx * kTile, 0, target.m_z + dz * kTile);
                        const int32 area = world->GetTerritoryOwner(at, 0, id, 0);
                        // Own territory and unowned land (-1) are accepted, another player's land
                        // is not.
                        if (area != player && area != -1)
                            continue;
                        CObjectPlacement placement(player, at, 0, guid, 0, true, true);
                        if (!world->CanPlaceObject(placement))
                            continue;
                        const int32 hid = world->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIResourcenManager",
                                                                 2347,
                                                                 "CAIRessourcenManager::CheckNeutralBuildingConnectivity",
                                                                 player, &placement.m_Position, placement.m_Direction,
                                                                 guid, 0, 0);
                        // If no live object comes of it, connector stays null and the search goes
                        // on with the next spot.
                        connector = LiveObject(hid);
                    }
            // Without a connector nothing is built for this slot, and the next one is tried.
            if (connector)
                m_Owner->m_StreetCoordinator.ConnectBuildingToward(connector->m_ID, target);
        }
    }
}
