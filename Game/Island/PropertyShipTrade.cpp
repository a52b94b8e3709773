// The trade at a trade-route stop: the unloading and loading of the stop's
// six trade slots, the record of what moved per warehouse, the route
// efficiency and the count of tours without trade. The ship's script calls
// it when the ship has reached the stop; nothing here moves the ship.

#include "Game/Island/PropertyShip.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/TradeFeedback.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <cstdlib>

namespace
{

// One tile in 20.12 fixed point, which lets a distance counted in tiles be compared with raw
// positions: 5 tiles are 20480.
constexpr int64 kTile = 4096;

// Goes from the stop to its city and on to the storage of the city's player there; null when the
// stop names no city.
CWarehouse* StopStorage(const CKontorIdentifier& stop)
{
    const std::optional<CKontorIdentifier::SCity> city = stop.GetCity();
    return city ? city->m_Island->GetWarehouse(city->m_PlayerID) : nullptr;
}

// Does nothing without an engine or its queue. A message about the whole route passes -1 for
// island and player.
void QueueRouteMessage(int32 text, int32 routeId, int32 islandId, int32 playerId)
{
    CGameMessageQueue* queue = g_GameEngine ? g_GameEngine->GetMessageQueue() : nullptr;
    if (!queue)
        return;
    CGameMessage message;
    message.m_MsgId = text;
    message.m_traderouteID = routeId;
    message.m_islandID = islandId;
    message.m_playerID = playerId;
    message.m_menuID = "STRATEGYMAP";
    queue->AddMessage(message);
}

// One buy (positive amount) or sale of the stop's ware through the cargo.
STradeFeedbackLine TradeWithStop(CPropertyTransport& transport, int32 partnerHID, int32 ware, int32 amount, int32 slot,
                                 bool toSlot, bool ignorePrices)
{
    const STradeResult moved = transport.Trade(partnerHID, ware, amount, slot, 0, -1, toSlot, ignorePrices);
    return {moved.m_Amount, moved.m_Money, moved.m_Honour};
}

} // namespace

// The HID returned here is the key of m_tradedWaresInSlot, so storing a visit and filling in
// missing records must both use it.
int32 CPropertyShip::GetStopWarehouse(const CTradeRouteWaypoint& waypoint) { return waypoint.GetTarget(true); }

// False only when the stop's warehouse object is not found; a waypoint that is no stop, a ship out
// of range or a trade that moved nothing still gives true. Unless only checking, every path after
// the route test moves the route on to the next waypoint.
bool CPropertyShip::TradeAtWaypoint(int32 waypointId, bool checkOnly)
{
    // 1.
    CTradeRoute* route = m_isTradeRouteActive ? GetTradeRoute(m_tradeRouteID) : nullptr;
    if (!route)
        return true;
    bool result = true;
    // Captures result by reference, so a false set further down is what a later call returns.
    auto advance = [&] {
        m_currentWaypointOnTradeRoute = route->GetNextWaypointID(m_currentWaypointOnTradeRoute);
        return result;
    };
    // 2.
    const CTradeRouteWaypoint* waypoint = route->FindWaypoint(waypointId);
    if (!waypoint || waypoint->m_waypointType != CTradeRouteWaypoint::TYPE_STOP)
        return advance();
    // 3. The stop and whether the ship reaches it.
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    const int32 stopHID = GetStopWarehouse(*waypoint);
    CHandle* stop = GetHandleByHID(stopHID, world);
    bool inRange = false;
    if (stop) {
        const SBalancingShipValues* values = g_pBalancing ? g_pBalancing->GetShipValues() : nullptr;
        const int64 range = values ? static_cast<int64>(values->m_ShipTradingDistance) * kTile : 0;
        const CFixedVector2 here(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z);
        const CFixedVector2 there(stop->m_Position.m_x, stop->m_Position.m_z);
        const CPropertyWalking* walking = GetWalking();
        // A docked ship may trade whatever the distance. Without balancing values the range is 0,
        // which leaves docking or the exact same position.
        inRange = CFixedVector2::Distance(here, there) <= range ||
                  (walking && walking->m_DockStatus == CPropertyWalking::DOCK_DOCKED);
    } else {
        if (IsLocalShip())
            QueueRouteMessage(302505, m_tradeRouteID, waypoint->m_kontorID.islandID, waypoint->m_kontorID.playerID);
        result = false;
    }
    // 4.
    CWarehouse* storage = StopStorage(waypoint->m_kontorID);
    auto* transport = static_cast<CPropertyTransport*>(m_Owner->GetProperty(PROPERTYTYPE_TRANSPORT));
    if (!stop || !storage || !transport) {
        // A check with the stop present but its storage or the cargo missing returns true and
        // leaves the waypoint as it is. A missing stop goes on to advance instead and returns
        // false.
        if (checkOnly && result)
            return true;
        return advance();
    }
    // 5.
    if (checkOnly)
        return true;
    // 6. Unloading first, so a ware leaves the cargo before it is loaded again.
    CTradeLogEntry entry(m_Owner->m_PlayerID);
    std::map<int32, STradeFeedbackLine> perWare;
    TradedAmounts traded {};
    std::map<int32, int32> loadings;
    if (inRange)
        for (const int32 pass : {1, -1})
            for (int32 slot = 0; slot < kSlotCount; ++slot) {
                const STradeSlot& setting = waypoint->m_ware[static_cast<size_t>(slot)];
                // A slot whose trade type is neither 1 nor -1 matches no pass and keeps 0 in the
                // record.
                if (setting.m_tradeType != pass)
                    continue;
                const int32 ware = setting.m_productType;
                const bool loading = pass == -1;
                // Numbers the loading slots of one ware: the first passes 0, the second 1.
                // Unloading passes -1.
                const int32 occurrence = loading ? loadings[ware]++ : -1;
                // The sign turns with the pass: a quantity of 20 becomes -20 when unloading (a
                // sale) and 20 when loading (a buy).
                const STradeFeedbackLine moved =
                    TradeWithStop(*transport, stopHID, ware, -(setting.m_quantity * pass), occurrence, loading,
                                  route->m_forceTrade);
                // Stored without sign, so loaded and unloaded amounts both count as moved in the
                // efficiency.
                traded[static_cast<size_t>(slot)] = std::abs(moved.m_amount);
                perWare[ware] = moved;
                entry.AddTrade(ware, moved.m_amount, false, moved.m_money, moved.m_honour);
            }
    // 7. Bookkeeping.
    m_tradedWaresInSlot[stopHID] = traded;
    ShowTradeFeedback(perWare, stopHID, GetHandle());
    if (world)
        world->CommitTradeLog(entry, stop, m_Owner->m_PlayerID);
    UpdateTradeRouteEfficiency();
    // 8. A complete tour.
    if (route->GetWaypointIndex(waypointId) == static_cast<int32>(route->m_Waypoints.size()) - 1) {
        // The efficiency is a whole percent, so this means 0, which also covers a tiny trade that
        // was rounded down.
        if (m_tradeRouteEfficiency < 1) {
            ++m_zeroEfficiencyTours;
            const SBalancingShipValues* values = g_pBalancing ? g_pBalancing->GetShipValues() : nullptr;
            // The count is not reset here, so the message comes again after each further empty
            // tour until one reaches 1 percent.
            if (values && m_zeroEfficiencyTours >= values->m_EmptyTraderouteRoundCount && IsLocalShip())
                QueueRouteMessage(302504, m_tradeRouteID, -1, -1);
        } else {
            m_zeroEfficiencyTours = 0;
        }
    }
    // 9.
    return advance();
}

// Averages the percent moved over the slot numbers that have a plan. With 80 planned and 60 moved
// in slot 0, and 20 planned and 5 moved in slot 1, the result is (75 + 25) / 2 = 50.
void CPropertyShip::UpdateTradeRouteEfficiency()
{
    const CTradeRoute* route = GetTradeRoute(m_tradeRouteID);
    if (!route)
        return;
    // Stops that left the route lose their record.
    for (auto it = m_tradedWaresInSlot.begin(); it != m_tradedWaresInSlot.end();)
        it = route->CountVisits(it->first, true) == 0 ? m_tradedWaresInSlot.erase(it) : std::next(it);
    std::array<int64, kSlotCount> planned {};
    for (const CTradeRouteWaypoint& waypoint : route->m_Waypoints) {
        for (int32 slot = 0; slot < kSlotCount; ++slot)
            planned[static_cast<size_t>(slot)] += waypoint.m_ware[static_cast<size_t>(slot)].m_quantity;
        // Adds a zero record only for a stop that has none; existing amounts stay.
        m_tradedWaresInSlot.try_emplace(GetStopWarehouse(waypoint), TradedAmounts {});
    }
    int64 efficiency = 0;
    int32 counted = 0;
    for (int32 slot = 0; slot < kSlotCount; ++slot) {
        // A slot number without a plan on any waypoint is left out, which also keeps the division
        // below from dividing by zero.
        const int64 plan = planned[static_cast<size_t>(slot)];
        if (plan == 0)
            continue;
        int64 moved = 0;
        for (const auto& record : m_tradedWaresInSlot)
            moved += record.second[static_cast<size_t>(slot)];
        efficiency += moved * 100 / plan;
        ++counted;
    }
    // A route with nothing planned skips the division and ends at 0.
    if (counted > 0)
        efficiency /= counted;
    m_tradeRouteEfficiency = static_cast<int32>(std::clamp<int64>(efficiency, 0, 100));
}
