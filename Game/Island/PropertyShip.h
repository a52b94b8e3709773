#pragma once
// The ship property (type 11): trade routes, speed, fleets and harbours.
//
// TODO: least form (issue "Items, cargo, trade and ships"): the pooled shell
// with the route assignment that the object commands call; the ship's data,
// its update and its savegame come with that issue, which opens its gate.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"

#include <vector>

class CTradeRoute;

class CPropertyShip : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIP; }
    bool NeedsUpdate() const override { return false; }

    // The owner's route of that id; null for a negative id, an owner above
    // 29 or a route the owner does not have.
    CTradeRoute* GetTradeRoute(int32 routeId) const;
    // The route assignment (command 0x50000018): the ship leaves its old
    // route (undocking) and joins the new one at its first waypoint; -1
    // only takes it off its route.
    void SetTradeRoute(int32 routeId);

    // The first trade partner in range; 0 when there is none or the owner is held.
    int32 GetFirstTradePartner() const;
    // The trade partners in range; emptied first when the owner is held.
    const std::vector<int32>& GetTradePartners();

    // The warehouses and harbour masters of the owner or of trade partners
    // within trading distance.
    // TODO: collected by the ship's update (issue "Items, cargo, trade and
    // ships"); until then the list holds what was put into it.
    std::vector<int32> m_TradePartners;

    // The route of m_tradeRouteID exists, is active and has more than one waypoint.
    bool HasActiveTradeRoute() const;

    // Written and read only by the walking property's drift; not saved.
    // TODO: the ship's update and savegame (issue "Items, cargo, trade and
    // ships") keep these members as they are.
    CFixedVector2 m_AnchorPosition;
    int64 m_LastDirection = 0;
    int64 m_AnchorDirection = 0;
    // Set while the ship boards an enemy ship; the ship does not drift then.
    // TODO: set by the boarding action (issue "Items, cargo, trade and ships").
    bool m_IsBoardingEnemyShip = false;
    // The owner's route the ship sails (-1 none), its activity and the
    // waypoint it sails to.
    // TODO: the activity's switch (0x5000001A), the stop handling and the
    // ship's savegame come with issue "Items, cargo, trade and ships".
    int32 m_tradeRouteID = -1;
    bool m_isTradeRouteActive = false;
    int32 m_currentWaypointOnTradeRoute = -1;

private:
    bool IsOwnerHeld() const;
};
