#pragma once
// The ship property (type 11): trade routes, speed, fleets and harbours.
//
// TODO: least form (issue "Items, cargo, trade and ships"): the pooled shell
// with the route assignment that the object commands call; the ship's data,
// its update and its savegame come with that issue, which opens its gate.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"

#include <vector>

class CPropertyShip : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIP; }
    bool NeedsUpdate() const override { return false; }

    // The route assignment of command 0x50000018 (the whole command record).
    // TODO: the route side comes with issue "Streets" and the ship's own
    // route state with issue "Items, cargo, trade and ships"; the record is
    // only kept.
    void SetTradeRoute(const int32* record);
    // The last assignment's record (empty before the first).
    const std::vector<int32>& GetAssignedRoute() const { return m_AssignedRoute; }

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
    // TODO: the owner's trade routes come with issue "Items, cargo, trade and
    // ships"; until then no player has a route, so none is active.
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
    // The owner's route the ship sails (-1 none) and its activity.
    // TODO: set by the route assignment (issue "Items, cargo, trade and ships").
    int32 m_tradeRouteID = -1;
    bool m_isTradeRouteActive = false;

private:
    bool IsOwnerHeld() const;

    std::vector<int32> m_AssignedRoute;
};
