#pragma once
// The trade routes of one player.

#include "engine/base/InOut.h"
#include "platform/PlatformTypes.h"

#include <vector>

// TODO: least form for the player: the routes, their waypoints and trade
// settings come with the trade routes; the manager has no routes and saves
// the empty "m_TradeRoutes" and its "m_idCounter".
class CTradeRouteManager
{
public:
    int32 GetRouteCount() const { return 0; }
    bool Serialize(CInOut& ar)
    {
        std::vector<int32> routes;
        ar.SerializeMemberList("m_TradeRoutes", routes, CInOut::OPTIONAL);
        ar.SerializeInt("m_idCounter", m_idCounter, CInOut::OPTIONAL);
        return true;
    }

    int32 m_idCounter = 0;
};
