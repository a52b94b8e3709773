// The transport manager's goods logistics: the routes from the islands with
// a surplus to those with a shortage, the stop service that unloads and
// loads a route ship, the product transports for building sites and the main
// island, and the active trade of the player's ships at other parties'
// trading posts. Routes, demands and the route counter live only in memory:
// a loaded game starts with an empty route list and numbering from 1.

#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "data/ProfileDataEconomy.h"

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace AIFleet;

namespace
{

// Wares are numbered 0 to 67. The need vectors are sized by this value and ware numbers are tested
// against it before they index one.
constexpr int32 kWareSlots = 68;
constexpr int32 kFirstRouteWare = 7;
constexpr int32 kMaxPairingsPerWare = 20;
constexpr int32 kSpecialDemand = 40000;
constexpr int64 kRouteAmountLimit = 120000;
// Planning puts at most this many wares on a stop, although a stop record has room for kStopSlots.
constexpr int32 kRouteSlotLimit = 2;
constexpr int32 kStopSlots = 8;
// In kg like the values of Stock(), so 20 tons.
constexpr int32 kBasicGoodsFloor = 20000;
constexpr int32 kBasicGoodsTopUp = 1000;
constexpr int32 kKgPerTon = 1000;
// Length of one tile in position units; the reach of ten tiles in ExchangeBasicGoods is therefore
// 40960.
constexpr int64 kTile = 4096;
constexpr int32 kTradeMessage = 60;
constexpr int32 kTradePostCategory = 1;
constexpr int32 kCataclysmBlockingTrade = 2;

// Callers test a player number here before they pass it to Player() or CIsland::GetWarehouse().
bool IsPlayerSlot(int32 player)
{
    return player >= 0 && player < kPlayerSlots;
}

// Accepts null and then returns null, as it does for an object without a transport property.
// Callers can therefore pass the result of Living() straight in and test both pointers together
// afterwards.
CPropertyTransport* Cargo(CHandle* object)
{
    return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}

// Null stands for a missing world, a player number outside the slots, an unknown island or an
// island without a warehouse of that player, so one test at the caller covers all four.
CWarehouse* WarehouseOn(int32 islandId, int32 player)
{
    CWorldManager* world = World();
    CIsland* island = world && IsPlayerSlot(player) ? world->GetIsland(islandId) : nullptr;
    return island ? island->GetWarehouse(player) : nullptr;
}

// A warehouse's stock less its reserve, in kg.
int32 Stock(const CWarehouse& warehouse, int32 ware)
{
    return warehouse.GetStock(ware, 0, true);
}

// Every cargo slot into the warehouse, the last first, then the cargo list emptied.
void UnloadInto(CPropertyTransport& cargo, CWarehouse* warehouse)
{
    for (int32 slot = cargo.GetSlotCount() - 1; slot >= 0; --slot)
        cargo.UnloadSlot(warehouse, slot);
    cargo.ClearAll();
}

// 1000 plus 10 per ware slot position of the first two stops at which both
// routes carry the same ware; 0 when a stop's island differs.
int32 Similarity(const AITransportRoute& candidate, const AITransportRoute& old)
{
    // Only the first two stops count, so a joined round trip A, B, B, A still matches a plain
    // route A, B. Example: wares {10, 12} against {10, 14} at both stops give 1000 + 10 + 10 =
    // 1020, while {12, 10} against {10, 12} give just 1000, because the same position is compared.
    if (candidate.m_Stops.size() < 2 || old.m_Stops.size() < 2)
        return 0;
    int32 value = 1000;
    for (size_t stop = 0; stop < 2; ++stop) {
        const AIRouteStop& a = candidate.m_Stops[stop];
        const AIRouteStop& b = old.m_Stops[stop];
        // One differing island discards the points of the stop before it too: a route between
        // other islands must not inherit a number.
        if (a.m_Island != b.m_Island)
            return 0;
        const int32 slots = std::min({a.m_Count, b.m_Count, kStopSlots});
        for (int32 k = 0; k < slots; ++k)
            if (a.m_Wares[k] == b.m_Wares[k])
                value += 10;
    }
    return value;
}

// A full stop drops the ware without a report, so callers have to check the room first when the
// amount matters.
void AddSlot(AIRouteStop& stop, int32 ware, int32 amount)
{
    if (stop.m_Count < 0 || stop.m_Count >= kStopSlots)
        return;
    stop.m_Wares[stop.m_Count] = ware;
    stop.m_Amounts[stop.m_Count] = amount;
    ++stop.m_Count;
}

} // namespace

// --- Route planning ----------------------------------------------------------------------

void CAITransportManager::UpdateTransportRoutes()
{
    // The order matters. This step clears the demand list, so the special demands have to be
    // appended after it. The routes are built from both kinds. The numbers must be inherited while
    // m_TransportRoutes still holds the old plan, and the values are computed last because they
    // are written into the list that the inheritance step has just replaced.
    ComputeTransportDemands();
    AddSpecialDemands();
    BuildRoutes();
    InheritRouteNumbers();
    ComputeRouteValues();
}

// Pairs surplus and deficit islands ware by ware. Example with nets of +30 on island 1, +10 on
// island 2 and -35 on island 3: the first pairing sends 10 from 2 to 3, the second 25 from 1 to 3.
// Island 1 keeps 5, no deficit is left, and the ware is done.
void CAITransportManager::ComputeTransportDemands()
{
    m_TransportDemands.clear();
    if (!m_Owner)
        return;
    CGOPManager* records = CGOPManager::GetInstance();
    const std::map<int32, CAIDeadList>& balances = m_Owner->m_RessourcenManager.m_DeadListMap;
    for (int32 ware = kFirstRouteWare; ware < kWareSlots; ++ware) {
        struct SBalance {
            int32 m_Island;
            int32 m_Net;
        };
        // The nets are copied, so the pairing below can use them up without changing the resource
        // manager's balances.
        std::vector<SBalance> islands;
        for (const auto& [island, list] : balances)
            if (list.GetBalance(ware) != 0)
                islands.push_back({island, list.GetBalance(ware)});
        if (islands.size() < 2)
            continue;
        for (int32 pairing = 0; pairing < kMaxPairingsPerWare; ++pairing) {
            SBalance* surplus = nullptr;
            SBalance* deficit = nullptr;
            // The scan doesn't stop at a hit, so the last fitting entry wins. As the map is
            // ordered by id, that is the surplus island and the deficit island with the highest
            // ids.
            for (SBalance& entry : islands) {
                if (entry.m_Net > 0)
                    surplus = &entry;
                else if (entry.m_Net < 0)
                    deficit = &entry;
            }
            if (!surplus || !deficit)
                break;
            // Ends the whole ware rather than skipping the pair: the nets are unchanged here, so
            // the next pass would pick the same two islands again.
            if (!records || !records->GetIsland(surplus->m_Island, false) ||
                !records->GetIsland(deficit->m_Island, false))
                break;
            // The smaller of both sides brings at least one of the two nets to zero, so every
            // pairing takes an island out of the search.
            const int32 amount = std::min(surplus->m_Net, -deficit->m_Net);
            m_TransportDemands.push_back({surplus->m_Island, deficit->m_Island, ware, amount});
            deficit->m_Net += amount;
            surplus->m_Net -= amount;
        }
    }
}

void CAITransportManager::AddSpecialDemands()
{
    CWorldManager* world = World();
    if (!m_Owner || !world)
        return;
    const int32 player = GetPlayerID();
    for (const AISpecialRoute& special : m_SpecialTransportRouteList) {
        for (const auto& [island, list] : m_Owner->m_RessourcenManager.m_DeadListMap) {
            // Only islands with a surplus of the product act as a source, but each of them gets
            // its own demand for every matching object. The amount is fixed and does not depend on
            // the size of the surplus.
            if (list.GetBalance(special.m_ProductID) <= 0)
                continue;
            CMatchInfo filter;
            filter.m_MatchFlags = MATCH_GUID | MATCH_OWNER;
            filter.m_RegistryMask = MATCHREG_HANDLE;
            filter.m_MatchGUID = special.m_DestinationGUID;
            // The owner test compares with this field.
            filter.m_MatchIslandID = player;
            std::vector<CBaseObject*> found;
            world->QueryObjects(filter, found);
            for (const CBaseObject* object : found)
                if (object && object->GetIslandID() != island)
                    m_TransportDemands.push_back({island, object->GetIslandID(), special.m_ProductID, kSpecialDemand});
        }
    }
}

// First fit: a demand goes to the first route between its two islands that still has room,
// otherwise to a new route. Example: three special demands of 40000 for the same islands. The
// first opens a route, the second brings it to 80000, and the third would reach 120000, which is
// no longer below the limit, so it opens a second route.
void CAITransportManager::BuildRoutes()
{
    m_NewTransportRoutes.clear();
    for (const AITransportDemand& demand : m_TransportDemands) {
        size_t search = 0;
        for (;;) {
            size_t index = search;
            while (index < m_NewTransportRoutes.size()) {
                const AITransportRoute& route = m_NewTransportRoutes[index];
                if (route.m_Stops.size() > 1 && route.m_Stops[0].m_Island == demand.m_Source &&
                    route.m_Stops[1].m_Island == demand.m_Destination)
                    break;
                ++index;
            }
            // No remaining route joins these islands. The new route takes the demand whatever its
            // size, since the amount limit is tested only when a demand is added to an existing
            // route.
            if (index >= m_NewTransportRoutes.size()) {
                AITransportRoute route;
                route.m_Stops.resize(2);
                route.m_Stops[0].m_Island = demand.m_Source;
                route.m_Stops[1].m_Island = demand.m_Destination;
                AddSlot(route.m_Stops[0], demand.m_Ware, demand.m_Amount);
                // The negative amount marks a delivery. ServeRouteStop loads only positive
                // amounts, so at this stop the ship just unloads.
                AddSlot(route.m_Stops[1], demand.m_Ware, -demand.m_Amount);
                m_NewTransportRoutes.push_back(route);
                break;
            }
            // Moved on before the room is tested, so that a full route is not found again and the
            // loop comes to an end.
            search = index + 1;
            AITransportRoute& route = m_NewTransportRoutes[index];
            AIRouteStop& first = route.m_Stops[0];
            // Summed in 64 bits, so large demands cannot overflow before the comparison with the
            // limit.
            int64 carried = demand.m_Amount;
            for (int32 slot = 0; slot < first.m_Count && slot < kStopSlots; ++slot)
                carried += first.m_Amounts[slot];
            if (carried < kRouteAmountLimit && first.m_Count < kRouteSlotLimit) {
                AddSlot(first, demand.m_Ware, demand.m_Amount);
                AddSlot(route.m_Stops[1], demand.m_Ware, -demand.m_Amount);
                break;
            }
        }
    }
    // A route and its opposite become one round trip A, B, B, A; the joined
    // route keeps its first two stops, so a further opposite route joins too.
    for (size_t i = 0; i < m_NewTransportRoutes.size(); ++i) {
        for (size_t k = i + 1; k < m_NewTransportRoutes.size();) {
            // Both references are taken anew in each pass, because the erase below shifts the
            // elements behind k.
            AITransportRoute& route = m_NewTransportRoutes[i];
            const AITransportRoute& other = m_NewTransportRoutes[k];
            if (route.m_Stops.size() > 1 && other.m_Stops.size() > 1 &&
                other.m_Stops[0].m_Island == route.m_Stops[1].m_Island &&
                other.m_Stops[1].m_Island == route.m_Stops[0].m_Island) {
                // The stops are copied before their route is erased. On the joined route the ship
                // unloads at the second stop, loads for the way back at the third, which is the
                // same island, and unloads at the fourth.
                route.m_Stops.insert(route.m_Stops.end(), other.m_Stops.begin(), other.m_Stops.end());
                m_NewTransportRoutes.erase(m_NewTransportRoutes.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                // Advances only when nothing was erased; after an erase the next route already
                // stands at k.
                ++k;
            }
        }
    }
}

void CAITransportManager::InheritRouteNumbers()
{
    for (const AITransportRoute& old : m_TransportRoutes) {
        if (old.m_Stops.size() < 2)
            continue;
        AITransportRoute* best = nullptr;
        int32 bestValue = 0;
        for (AITransportRoute& candidate : m_NewTransportRoutes) {
            // A tie keeps the earlier candidate, and a value of 0 never wins. An old route without
            // a counterpart thus loses its number, and FindRoute no longer finds it after the
            // replacement below.
            const int32 value = Similarity(candidate, old);
            if (value > bestValue) {
                bestValue = value;
                best = &candidate;
            }
        }
        if (best)
            best->m_TradeRouteID = old.m_TradeRouteID;
    }
    // Replaces the whole plan, so pointers obtained earlier from FindRoute or GetRouteAt must not
    // be used beyond this point. New routes that inherited nothing keep -1 until
    // AssignTradeRouteID numbers them.
    m_TransportRoutes = m_NewTransportRoutes;
}

void CAITransportManager::ComputeRouteValues()
{
    const int32 player = GetPlayerID();
    if (!IsPlayerSlot(player) || !Player(player))
        return;
    // Without a build profile every route gets the value 0.
    const CProfileDataBuild* build = m_Owner ? m_Owner->GetBuildProfile() : nullptr;
    for (AITransportRoute& route : m_TransportRoutes) {
        int32 value = 0;
        // A ware counts at each stop that lists it. One ware of priority 5 carried from A to B
        // stands at both stops and adds 10.
        for (const AIRouteStop& stop : route.m_Stops)
            for (int32 slot = 0; slot < stop.m_Count && slot < kStopSlots; ++slot) {
                const int32 ware = stop.m_Wares[slot];
                if (build && ware >= 0 && ware < kWareSlots)
                    value += build->GetTransportRouteProductPriority(ware);
            }
        route.m_Value = value;
    }
}

// Takes effect at the next UpdateTransportRoutes. Entries are not compared with existing ones, so
// adding the same pair twice doubles its demands.
void CAITransportManager::AddSpecialTransportRoute(int32 product, int32 destinationGuid)
{
    AISpecialRoute route;
    route.m_ProductID = product;
    route.m_DestinationGUID = destinationGuid;
    m_SpecialTransportRouteList.push_back(route);
}

// Numbers one route per call, the first in the list without a number, and returns -1 when all have
// one. The counter is raised before use, so the first number is 1, and it only grows, so a number
// is not given out twice within a session.
int32 CAITransportManager::AssignTradeRouteID()
{
    for (AITransportRoute& route : m_TransportRoutes)
        if (route.m_TradeRouteID < 0) {
            route.m_TradeRouteID = ++m_TradeRouteCounter;
            return route.m_TradeRouteID;
        }
    return -1;
}

// The pointer is valid only until the route list is replaced by the next plan. Passing -1 finds
// the first route that has no number yet.
CAIRouteRecord* CAITransportManager::FindRoute(int32 tradeRouteID)
{
    for (CAIRouteRecord& route : m_TransportRoutes)
        if (route.m_TradeRouteID == tradeRouteID)
            return &route;
    return nullptr;
}

// The index is a position in the current plan and may mean another route after the next one; the
// trade route number is what survives replanning.
const CAIRouteRecord* CAITransportManager::GetRouteAt(int32 index) const
{
    return index >= 0 && index < static_cast<int32>(m_TransportRoutes.size()) ? &m_TransportRoutes[index] : nullptr;
}

// An unknown number gives -1, which callers can tell apart from a route without stops.
int32 CAITransportManager::GetRouteStopCount(int32 tradeRouteNumber)
{
    const CAIRouteRecord* route = FindRoute(tradeRouteNumber);
    return route ? static_cast<int32>(route->m_Stops.size()) : -1;
}

int32 CAITransportManager::GetRouteStopIsland(int32 tradeRouteNumber, int32 stopIndex)
{
    const CAIRouteRecord* route = FindRoute(tradeRouteNumber);
    return route && stopIndex >= 0 && stopIndex < static_cast<int32>(route->m_Stops.size())
               ? route->m_Stops[static_cast<size_t>(stopIndex)].m_Island
               : -1;
}

// --- A route ship at its stops -------------------------------------------------------------

void CAITransportManager::ServeRouteStop(int32 tradeRouteNumber, int32 stopIndex, CKIModule* module, int32 factor)
{
    const CAIRouteRecord* route = FindRoute(tradeRouteNumber);
    CHandle* ship = module ? Living(module->m_HID) : nullptr;
    if (!route || !ship || stopIndex < 0 || stopIndex >= static_cast<int32>(route->m_Stops.size()))
        return;
    const AIRouteStop& stop = route->m_Stops[static_cast<size_t>(stopIndex)];
    CWorldManager* world = World();
    CIsland* island = world ? world->GetIsland(stop.m_Island) : nullptr;
    const int32 player = module->GetPlayerID();
    // The warehouse is reached through its building's handle, so a stop without that building is
    // not served.
    const CHandle* post = island && IsPlayerSlot(player) ? GetHandleByHID(island->GetWarehouseHID(player)) : nullptr;
    CWarehouse* warehouse = post ? post->GetCity() : nullptr;
    CPropertyTransport* cargo = Cargo(ship);
    if (!warehouse || !cargo)
        return;
    // Tops up three basic goods by one ton per visit while their stock is below 20 tons; no other
    // stock is charged for it. This runs before unloading, so the goods on board do not count in
    // the test.
    for (const int32 ware : {2, 3, 1})
        if (Stock(*warehouse, ware) < kBasicGoodsFloor)
            warehouse->ChangeStock(ware, kBasicGoodsTopUp);
    // Unloading comes first because the loads below are cut to the ship's free space.
    UnloadInto(*cargo, warehouse);
    // A factor of zero or less means the default of 4000, and the upper cap bounds the
    // multiplication below.
    if (factor <= 0)
        factor = 4000;
    else if (factor > 1000000)
        factor = 1000000;
    // Whole thousands only: 4000 gives 4, 1500 gives 1, and anything below 1000 gives 0, in which
    // case the ship unloads but takes nothing aboard.
    const int64 per = factor / 1000;
    for (int32 slot = 0; slot < stop.m_Count && slot < kStopSlots; ++slot) {
        // Example with the default factor: an amount of 40000 gives 4 * 40000 / 60 = 2666, which
        // is then cut to the free space for that ware. Delivery stops have negative amounts and
        // are skipped.
        const int64 load = per * stop.m_Amounts[slot] / 60;
        if (load <= 0)
            continue;
        const int32 ware = stop.m_Wares[slot];
        const int32 tons = static_cast<int32>(std::min<int64>(load, cargo->GetFreeSpace(ware)));
        cargo->LoadFromWarehouse(warehouse, -1, ware, tons, 0, false);
    }
}

// The ship must lie within ten tiles of the first object. It unloads into that object's warehouse
// and then loads there what the second one lacks. The second warehouse receives nothing in this
// call; its stock only decides the load.
void CAITransportManager::ExchangeBasicGoods(int32 hid, int32 hid2, CKIModule* module, int32 unloadOnly)
{
    CHandle* first = Living(hid);
    CHandle* second = Living(hid2);
    CHandle* ship = module ? Living(module->m_HID) : nullptr;
    if (!first || !second || !ship || Distance(first->m_Position, ship->m_Position) >= 10 * kTile)
        return;
    CPropertyTransport* cargo = Cargo(ship);
    CWarehouse* from = first->GetCity();
    CWarehouse* to = second->GetCity();
    if (!cargo || !from || !to)
        return;
    UnloadInto(*cargo, from);
    if (unloadOnly)
        return;
    for (int32 ware = 0; ware <= 5; ++ware) {
        const int32 theirs = Stock(*to, ware);
        if (Stock(*from, ware) <= kBasicGoodsFloor || theirs >= kBasicGoodsFloor)
            continue;
        // Fills up to 12 tons. A stock of 5000 kg gives (12000 - 5000) / 1000 = 7 tons; 11500 kg
        // rounds down to 0, and above 12000 kg the result is not positive, so the test below
        // leaves the ware out.
        const int32 tons = (12000 - theirs) / kKgPerTon;
        if (tons > 0)
            cargo->LoadFromWarehouse(from, -1, ware, tons, 0, false);
    }
}

// --- Product transports ---------------------------------------------------------------------

int32 CAITransportManager::FindSupplyIsland(int32 destinationIsland, const std::vector<int32>& need) const
{
    CWorldManager* world = World();
    const int32 player = GetPlayerID();
    if (!world || !IsPlayerSlot(player))
        return -1;
    for (const auto& [id, island] : world->GetIslands()) {
        const CWarehouse* warehouse = id != destinationIsland && island ? island->GetWarehouse(player) : nullptr;
        if (!warehouse)
            continue;
        // One needed ware above the threshold is enough. The island need not hold the full amount,
        // nor the other wares of the list.
        for (size_t ware = 0; ware < need.size() && ware < static_cast<size_t>(kWareSlots); ++ware)
            if (need[ware] > 0 && Stock(*warehouse, static_cast<int32>(ware)) > 5000)
                return id;
    }
    return -1;
}

// Mode 0 looks for goods for the next building sites and writes entry 0; mode 1 collects basic
// goods for the main island and writes entry 1. The result is 1 when an entry was written and -1
// otherwise. After -1 the entry still holds its previous plan, so LoadProductRoute should follow
// only a result of 1.
int32 CAITransportManager::PlanProductTransport(int32 mode)
{
    if (!m_Owner || m_Owner->m_RessourcenManager.m_bIsUnderCalculation)
        return -1;
    CWorldManager* world = World();
    const int32 player = GetPlayerID();
    // Both fixed entries must exist before either mode writes to its own.
    if (m_ProductTransportRoute.size() < 2)
        m_ProductTransportRoute.resize(2);
    if (mode == 0) {
        // What the earlier entries of this call take from an island's stock.
        std::map<int32, std::vector<int32>> planned;
        const std::vector<BuildingListEntry>& sorted = m_Owner->m_RessourcenManager.m_CurrentBuildingList.m_Sorted;
        // Only the first five entries of the sorted building list are considered, and the first
        // one with both a shortage and a supply island ends the search.
        for (size_t index = 0; index < sorted.size() && index < 5; ++index) {
            const BuildingListEntry& entry = sorted[index];
            if (entry.m_GUIDs.empty())
                continue;
            int32 islandId = entry.m_IslandID;
            // An entry without an island of its own takes the one mapped to its first GUID; if
            // there is none either, the entry is skipped.
            if (islandId < 0) {
                const auto mapped = m_Owner->m_GuidIslandMap.find(entry.m_GUIDs.front());
                islandId = mapped != m_Owner->m_GuidIslandMap.end() ? mapped->second : -1;
            }
            if (islandId < 0)
                continue;
            CIsland* island = world ? world->GetIsland(islandId) : nullptr;
            const CWarehouse* warehouse = WarehouseOn(islandId, player);
            if (!island || !warehouse)
                continue;
            std::vector<int32> need(kWareSlots, 0);
            for (const int32 guid : entry.m_GUIDs) {
                SBuildCosts costs;
                island->CheckBuildCosts(player, guid, costs, 1, false, false);
                for (const auto& [ware, amount] : costs.goods)
                    if (ware >= 0 && ware < kWareSlots)
                        need[static_cast<size_t>(ware)] += amount;
            }
            // Entries for the same island share this vector. The resize fills it with zeros the
            // first time and leaves it alone afterwards.
            std::vector<int32>& taken = planned[islandId];
            taken.resize(kWareSlots, 0);
            bool shortage = false;
            for (int32 ware = 0; ware < kWareSlots; ++ware) {
                // Example with a stock of 10000: a first entry that needs 6000 leaves 4000 and is
                // noted as taken. A second one that needs 5000 gives 10000 - 6000 - 5000 = -1000,
                // a shortage, although the stock alone would have covered it.
                const int32 wanted = need[static_cast<size_t>(ware)];
                if (wanted > 0 && Stock(*warehouse, ware) - taken[static_cast<size_t>(ware)] - wanted < 0)
                    shortage = true;
            }
            if (!shortage) {
                for (int32 ware = 0; ware < kWareSlots; ++ware)
                    taken[static_cast<size_t>(ware)] += need[static_cast<size_t>(ware)];
                continue;
            }
            const int32 source = FindSupplyIsland(islandId, need);
            if (source > 0) {
                AIProductRoute& route = m_ProductTransportRoute[0];
                route.m_destIsland = islandId;
                route.m_srcIsland = source;
                route.m_ProductList = need;
                return 1;
            }
        }
        return -1;
    }
    if (mode != 1)
        return -1;
    const int32 mainIsland = m_Owner->m_CityPlaner.m_MainIslandID;
    const CWarehouse* home = WarehouseOn(mainIsland, player);
    if (!world || !home)
        return -1;
    // Starting at 0 with a strict comparison means that an island is chosen only if the main
    // island is short of something it can give; on equal scores the lower island id stays.
    int32 bestScore = 0;
    bool taken = false;
    for (const auto& [id, island] : world->GetIslands()) {
        if (id == mainIsland || !island || island->CountObjects(player) < 1)
            continue;
        const CWarehouse* warehouse = island->GetWarehouse(player);
        if (!warehouse)
            continue;
        std::vector<int32> list;
        int32 score = 0;
        bool usable = false;
        for (int32 ware = 0; ware <= 5; ++ware) {
            const int32 stock = Stock(*warehouse, ware);
            // The zero keeps the list position equal to the ware number, which LoadProductRoute
            // relies on.
            if (stock < 40000) {
                list.push_back(0);
                continue;
            }
            const int32 tons = Stock(*home, ware) / kKgPerTon;
            // The emptier the main island, the higher the score: 15 tons there give 85 + 20 = 105,
            // 60 tons give 40, and 100 tons or more give 0.
            score += std::max(0, 100 - tons) + (tons < 20 ? 20 : 0);
            // Leaves 27 tons on the source island; with the minimum stock of 40000 kg the load is
            // 13 tons.
            list.push_back((stock - 27000) / kKgPerTon);
            usable = true;
        }
        if (usable && score > bestScore) {
            bestScore = score;
            AIProductRoute& route = m_ProductTransportRoute[1];
            route.m_srcIsland = id;
            route.m_destIsland = mainIsland;
            route.m_ProductList = list;
            taken = true;
        }
    }
    return taken ? 1 : -1;
}

// The second object only has to be alive; nothing is taken from it. The plan entry is not cleared,
// so another call loads the same goods again.
void CAITransportManager::LoadProductRoute(int32 shipHid, int32 secondHid, int32 entryIndex, int32 skipFlag)
{
    CHandle* ship = Living(shipHid);
    CPropertyTransport* cargo = Cargo(ship);
    if (!ship || !Living(secondHid) || entryIndex < 0 ||
        entryIndex >= static_cast<int32>(m_ProductTransportRoute.size()) || !cargo || skipFlag)
        return;
    // The goods come aboard as they are: no warehouse is charged for them.
    const std::vector<int32>& products = m_ProductTransportRoute[static_cast<size_t>(entryIndex)].m_ProductList;
    for (size_t ware = 0; ware < products.size(); ++ware)
        if (products[ware] > 0)
            cargo->AddGoods(static_cast<int32>(ware), products[ware], false, 0);
}

// --- Active trade ------------------------------------------------------------------------------

int32 CAITransportManager::FindTradeKontor()
{
    const int32 player = GetPlayerID();
    const CPlayer* self = IsPlayerSlot(player) ? Player(player) : nullptr;
    CWorldManager* world = World();
    if (!self || !world)
        return 0;
    // The list holds the human players whose turn is still to come. It is refilled only when
    // empty, so a partner already visited waits until the others have left the list.
    if (m_UsedLastActivePlayer.empty())
        for (int32 other = 0; other < 8; ++other) {
            const CPlayer* partner = other != player ? Player(other) : nullptr;
            if (partner && partner->m_Type == PLAYERTYPE_HUMAN)
                m_UsedLastActivePlayer.push_back(other);
        }
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island)
            continue;
        for (auto turn = m_UsedLastActivePlayer.begin(); turn != m_UsedLastActivePlayer.end();) {
            const int32 partner = *turn;
            const bool candidate = partner >= 0 && partner < 8 && island->CountObjects(partner) >= 1 &&
                                   island->GetResidentCount(partner) != 0 && self->HasTradeTreatyWith(partner);
            const CWarehouse* warehouse = candidate ? island->GetWarehouse(partner) : nullptr;
            // Sums absolute amounts, so that a selling and a buying slot cannot cancel each other
            // out and make a trading partner look idle.
            int32 offered = 0;
            int32 product = 0;
            int32 type = 0;
            int32 amount = 0;
            CPricePair price;
            // What the slots can trade now (the stock above what a sell slot
            // keeps, the room below what a buy slot fills to), not their limits.
            for (int32 slot = 0; warehouse && warehouse->GetTradeSlotDetails(slot, product, type, amount, price);
                 ++slot)
                offered += std::abs(warehouse->GetTradeAmount(slot));
            if (offered == 0) {
                ++turn;
                continue;
            }
            // The turn is used up before a trading post is looked for. If the island has none, the
            // search goes on with the next partner; erase returns the iterator for that.
            turn = m_UsedLastActivePlayer.erase(turn);
            int32 post = 0;
            // Keeps the first post reported and ignores the rest.
            island->ForEachObject(kTradePostCategory, partner, [&](int32 hid) {
                if (post == 0)
                    post = hid;
            });
            if (post != 0)
                return post;
        }
    }
    return 0;
}

void CAITransportManager::ActiveTrade(int32 shipHid, int32 tradingpostHid)
{
    CHandle* ship = Living(shipHid);
    CHandle* post = Living(tradingpostHid);
    CPropertyTransport* cargo = Cargo(ship);
    CIsland* island = post ? post->GetGameIsland() : nullptr;
    const int32 owner = post ? post->m_PlayerID : -1;
    const int32 player = GetPlayerID();
    CWarehouse* partner = island && IsPlayerSlot(owner) ? island->GetWarehouse(owner) : nullptr;
    CPlayer* self = IsPlayerSlot(player) ? Player(player) : nullptr;
    CPlayer* seller = partner ? Player(owner) : nullptr;
    CWorldManager* world = World();
    CGameEngine* game = Game();
    // All conditions are tested before any stock or money moves, so a failed one changes nothing.
    // The trade profile may still be missing; the defaults below then apply.
    if (!ship || !cargo || !partner || !self || !seller || !world || !game || !m_Owner || !m_Owner->GetProfile() ||
        !self->HasTradeTreatyWith(owner) ||
        seller->HasCataclysmOnIsland(kCataclysmBlockingTrade, island->GetIslandID()) ||
        !GetPriceBalancing())
        return;
    const CProfileDataTrade* trade = m_Owner->GetTradeProfile();
    const ProfileProductSet preferred = trade ? trade->GetPreferredWares() : ProfileProductSet();
    const int64 preferredPriority = trade ? trade->GetPreferredWarePriority() : 0;
    const int64 interval = trade ? trade->GetPriceRegionIntervall() : 30;
    const int32 maxTrades = trade ? trade->GetMaxActiveTradeCount() : 2;
    CTradeLogEntry log(ship->m_PlayerID);
    const CAIDeadList& global = m_Owner->m_RessourcenManager.GetGlobalDeadList();
    int32 trades = 0;
    const int32 slots = partner->GetUsableTradeSlotCount();
    for (int32 slot = 0; slot < slots && trades < maxTrades; ++slot) {
        int32 ware = 0;
        int32 direction = 0;
        int32 available = 0;
        CPricePair offer;
        if (!partner->GetTradeSlotDetails(slot, ware, direction, available, offer))
            continue;
        // The tons the slot trades now: a sale never takes more than the
        // partner holds above what it keeps.
        available = std::abs(partner->GetTradeAmount(slot));
        if (available <= 0)
            continue;
        const int64 base = GetWareScaledPrices(ware).m_goldPrice;
        // The price difference is relative to the base price: a ware without one is not traded.
        if (base == 0)
            continue;
        const int64 price = offer.m_goldPrice;
        // The upper bound for buying and the lower bound for selling. With a base price of 100 and
        // an interval of 30 it is 130.
        const int64 limit = base + base * interval / 100;
        const int64 pref = preferred.Has(ware) ? 1 : 0;
        const int64 diff = (price - base) * 100 / base;
        // The partner sells and the ship takes the goods. Example with base 100, price 110 and a
        // ware that is not preferred: diff is 10 and value 90, so the random number must be below
        // 90, and at most 90 / 10 = 9 tons are bought. A value below 60 never leads to a trade,
        // because it yields 5 tons or fewer.
        if (direction == -1) {
            if (price > limit)
                continue;
            const int64 value = pref * preferredPriority - diff + 100;
            if (value <= static_cast<int64>(game->NextAIRandom() % 140))
                continue;
            const int32 tons = static_cast<int32>(std::min<int64>({value / 10, 30, available}));
            if (tons <= 5)
                continue;
            // Stock is kept in kg and cargo in tons, hence the factor on this side only.
            partner->ChangeStock(ware, -tons * kKgPerTon);
            cargo->AddGoods(ware, tons, false, 0);
            seller->AddResourceRaw(0, price * tons * 1024);
            ++trades;
            log.AddTrade(ware, -tons, false, static_cast<int32>(price * tons), 0);
        } else if (direction == 1) {
            // The partner buys. The player must have a surplus over all islands and the price must
            // reach the limit. At base 100 and price 150 a ware that is not preferred has the
            // value 150, which beats any roll, and 15 tons are sold. Being preferred lowers the
            // value, so such wares are rather kept.
            if (global.GetBalance(ware) <= 0 || price < limit)
                continue;
            const int64 value = diff - pref * preferredPriority + 100;
            if (value <= static_cast<int64>(game->NextAIRandom() % 140))
                continue;
            const int32 tons = static_cast<int32>(std::min<int64>(value / 10, 30));
            if (tons <= 5)
                continue;
            ++trades;
            partner->ChangeStock(ware, tons * kKgPerTon);
            // The signs mirror the purchase: the partner pays, and the log shows positive tons
            // with a negative sum.
            seller->AddResourceRaw(0, -price * tons * 1024);
            log.AddTrade(ware, tons, false, static_cast<int32>(-(price * tons)), 0);
        }
    }
    // Without a trade there is neither a log entry nor a message to the partner.
    if (trades == 0)
        return;
    world->CommitTradeLog(log, post, player);
    world->SendGameMessage(kTradeMessage, player, owner, 0, island->GetIslandID());
}

// The goods go to the owner of the trading post, who need not be the owner of the ship. If the
// ship, the post or the warehouse is missing, the cargo stays aboard.
void CAITransportManager::UnloadShipAtKontor(int32 shipHid, int32 tradingpostHid)
{
    CHandle* ship = Living(shipHid);
    const CHandle* post = Living(tradingpostHid);
    CPropertyTransport* cargo = Cargo(ship);
    CIsland* island = post ? post->GetGameIsland() : nullptr;
    CWarehouse* warehouse = island && IsPlayerSlot(post->m_PlayerID) ? island->GetWarehouse(post->m_PlayerID) : nullptr;
    if (cargo && warehouse)
        UnloadInto(*cargo, warehouse);
}

int32 CAITransportManager::GetActiveTradeDelayTime()
{
    // Without an owner or a trade profile, or with a player number above 29, the fixed delay below
    // applies.
    const CProfileDataTrade* trade = m_Owner && GetPlayerID() <= 29 ? m_Owner->GetTradeProfile() : nullptr;
    return trade ? trade->GetActiveTradeDelayTime() : 600000;
}
