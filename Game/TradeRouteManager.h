#pragma once
// The trade routes of one player: named loops of waypoints that the ships
// assigned to a route sail. A waypoint is a stop at an object (as a rule a
// warehouse, with up to six trade settings) or a free position at sea that
// the ships only pass.
//
// Why it is built this way:
// - Routes, waypoints and ship lists are plain values in vectors: the order
//   is the sailing order and the panel order, the same on every machine.
// - Ids are handed out from counters (the route counter is saved), never
//   from positions, so the GUI and the ships can name a route or a stop
//   across insertions and removals.
// - Ship and target HIDs are plain numbers: an object that disappears stays
//   listed until an operation here removes or retargets it.
// - Everything changes only at the game tick (the world manager's route
//   commands and the ships' route assignment).

#include "Game/Island/Warehouse.h"
#include "Game/KontorIdentifier.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <array>
#include <vector>

class CGameEngine;
class CStrategyMapWrapper;

class CTradeRouteWaypoint : public CAccess
{
public:
    enum : int32 { TYPE_STOP = 1, TYPE_POSITION = 2 };
    static constexpr int32 kSlotCount = 6;

    bool Serialize(CInOut& ar) override;

    // The target HID: the stored HID unless it is -1 (with resolve: or a
    // trading post), then the player's first warehouse on the island.
    int32 GetTarget(bool resolve) const { return m_kontorID.GetHID(resolve); }
    // A stop's live target object's position, else m_waypointLocation.
    void GetPosition(CFixedVector3& out) const;
    // Points the waypoint at a live object (nothing for -1, 0, a missing or
    // dead object): its HID, island, owner and position.
    void SetTarget(int32 hid);
    // Slot 0..5, or null.
    STradeSlot* GetTradeSlot(int32 slot);
    const STradeSlot* GetTradeSlot(int32 slot) const;
    // The following settings move down one place; the last becomes free.
    void RemoveTradeSlot(int32 slot);
    // Free when its product or its trade type is 0.
    static bool IsFreeSlot(const STradeSlot& slot) { return slot.m_productType == 0 || slot.m_tradeType == 0; }
    bool IsStop() const { return m_waypointType != TYPE_POSITION; }

    bool operator==(const CTradeRouteWaypoint& other) const
    {
        return m_kontorID == other.m_kontorID && CFixedVector3::Equals(m_waypointLocation, other.m_waypointLocation) &&
               m_id == other.m_id && m_ware == other.m_ware && m_waypointType == other.m_waypointType;
    }

    CKontorIdentifier m_kontorID;
    CFixedVector3 m_waypointLocation;
    int32 m_id = 0;
    std::array<STradeSlot, kSlotCount> m_ware {};
    int32 m_waypointType = TYPE_STOP;
};

class CTradeRoute : public CAccess
{
public:
    bool Serialize(CInOut& ar) override;

    // Appends a new stop and moves it right after the waypoint afterId
    // (at the end for -1 or an unknown id); its id.
    int32 InsertWaypoint(int32 afterId);
    // Removes the waypoint; the ships that no longer sail an active route
    // leave their docks.
    void RemoveWaypoint(int32 id);
    // Removes the free positions around the stop: forward, then backward,
    // cyclically, up to the next stop; nothing when id is not a stop.
    void RemoveFreePositionsAround(int32 id);
    // Removes the first entry of the ship.
    void RemoveShip(int32 shipHID);

    CTradeRouteWaypoint* FindWaypoint(int32 id);
    const CTradeRouteWaypoint* FindWaypoint(int32 id) const;
    int32 GetWaypointIndex(int32 id) const;
    // The position among the stops (free positions are skipped), or -1.
    int32 GetStopIndex(int32 id) const;
    // The following id, the first after the last; the first for a negative
    // id; -1 for an unknown id or an empty route.
    int32 GetNextWaypointID(int32 id) const;
    // The preceding id, the last before the first; -1 for an unknown id.
    int32 GetPreviousWaypointID(int32 id) const;
    void GetWaypointIDs(std::vector<int32>& out) const;
    void GetStopWaypointIDs(std::vector<int32>& out) const;
    void GetShips(std::vector<int32>& out) const { out = m_Ships; }
    int32 GetShipIndex(int32 shipHID) const;
    // The distinct resolved targets other than -1 in first-visit order.
    void GetTargetObjects(std::vector<int32>& out) const;
    int32 CountVisits(int32 target, bool resolve) const;
    // The n-th (from 0) waypoint with that target, or null.
    CTradeRouteWaypoint* FindWaypointByTarget(int32 target, int32 n, bool resolve);
    // The stop position of the n-th waypoint with that target (trading posts
    // resolved), counted over the waypoints that have a target; -1 when none.
    int32 GetWaypointIndexByTarget(int32 target, int32 n) const;
    CTradeRouteWaypoint* FindFirstWaypointAt(int32 target);
    // How many earlier waypoints share this one's target (0 for an unknown id).
    int32 GetVisitIndex(int32 id) const;
    // Points the waypoints of the island whose target is lost at their
    // player's current first warehouse there; whether any was handled.
    bool RetargetLostWaypoints(int32 islandId);
    // Every waypoint targeting oldTarget takes the new object.
    void ReplaceTarget(int32 oldTarget, int32 newObject);
    // Appends the target of every stop whose target is -1, 0 or gone.
    void CollectLostTargets(std::vector<int32>& out) const;

    bool operator==(const CTradeRoute& other) const
    {
        return m_Name == other.m_Name && m_Waypoints == other.m_Waypoints && m_Ships == other.m_Ships &&
               m_id == other.m_id && m_forceTrade == other.m_forceTrade;
    }

    CZQStringW m_Name;
    std::vector<CTradeRouteWaypoint> m_Waypoints;
    // In the order in which the ships joined.
    std::vector<int32> m_Ships;
    int32 m_id = 0;
    // Handed to the ships' cargo transfer at every stop; only loading sets it.
    bool m_forceTrade = false;
};

class CTradeRouteManager : public CAccess
{
public:
    bool Serialize(CInOut& ar) override;

    // A new route named "<default route name> <id>"; its id.
    int32 CreateRoute();
    // Removes the first route of the id; the counter stays.
    void DeleteRoute(int32 id);
    CTradeRoute* FindRoute(int32 id);
    const CTradeRoute* FindRoute(int32 id) const;
    CTradeRouteWaypoint* FindWaypoint(int32 routeId, int32 waypointId);
    // Ids of the routes with a waypoint whose own target is that HID.
    std::vector<int32> GetRoutesVisiting(int32 target) const;
    bool IsTargetVisited(int32 target) const { return !GetRoutesVisiting(target).empty(); }
    // The player's building o on the island was removed: the waypoints that
    // targeted it follow the player's first (or second) other warehouse or
    // harbour master there.
    void ReplaceLostBuilding(int32 player, int32 islandId, int32 removed);
    // The position in the route list, or -1.
    int32 GetRouteIndex(int32 id) const;
    int32 GetRouteCount() const { return static_cast<int32>(m_TradeRoutes.size()); }

    bool operator==(const CTradeRouteManager& other) const
    {
        return m_TradeRoutes == other.m_TradeRoutes && m_idCounter == other.m_idCounter;
    }

    std::vector<CTradeRoute> m_TradeRoutes;
    // The last id handed out.
    int32 m_idCounter = 0;
};

// The object layer's hooks: a trading post was placed on the island, or a
// player's building left it (removal kinds 4 and 6), for the routes of every
// player 0..29.
void RetargetLostWaypointsOfAllPlayers(int32 islandId);
void ReplaceLostBuildingForAllPlayers(int32 player, int32 islandId, int32 removed);

// The strategy map to tell of a change of the player's routes: only for the
// local player while "STRATEGYMAP" is shown, else null.
CStrategyMapWrapper* GetRouteMapToNotify(const CGameEngine* engine, int32 player);
