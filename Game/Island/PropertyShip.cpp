#include "Game/Island/PropertyShip.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"

CTradeRoute* CPropertyShip::GetTradeRoute(int32 routeId) const
{
    CGameEngine* engine = g_GameEngine;
    const int32 owner = m_Owner ? m_Owner->m_PlayerID : -1;
    CPlayer* player = engine && routeId >= 0 && owner >= 0 && owner < CGameEngine::kPlayerCount
                          ? engine->GetPlayer(owner)
                          : nullptr;
    return player ? player->m_tradeRouteManager.FindRoute(routeId) : nullptr;
}

void CPropertyShip::SetTradeRoute(int32 routeId)
{
    const int32 oldRoute = m_tradeRouteID;
    m_tradeRouteID = routeId;
    const int32 hid = GetOwnerHID();
    if (CTradeRoute* route = GetTradeRoute(oldRoute)) {
        if (auto* walking = m_Owner ? dynamic_cast<CPropertyWalking*>(m_Owner->GetProperty(PROPERTYTYPE_WALKING)) : nullptr)
            walking->Undock();
        route->RemoveShip(hid);
    }
    if (CTradeRoute* route = GetTradeRoute(routeId)) {
        m_currentWaypointOnTradeRoute = route->m_Waypoints.empty() ? -1 : route->m_Waypoints.front().m_id;
        route->m_Ships.push_back(hid);
        // TODO: a ship of the local player clears bit 2 of the activation
        // manager's flag word, which comes with the activation manager.
    }
}

bool CPropertyShip::IsOwnerHeld() const
{
    const CBaseObject* owner = GetOwner();
    return owner && !owner->IsEngineObject() && static_cast<const CHandle*>(owner)->IsHeld();
}

int32 CPropertyShip::GetFirstTradePartner() const
{
    return m_TradePartners.empty() || IsOwnerHeld() ? 0 : m_TradePartners.front();
}

const std::vector<int32>& CPropertyShip::GetTradePartners()
{
    if (IsOwnerHeld())
        m_TradePartners.clear();
    return m_TradePartners;
}

bool CPropertyShip::HasActiveTradeRoute() const
{
    const CTradeRoute* route = m_isTradeRouteActive ? GetTradeRoute(m_tradeRouteID) : nullptr;
    return route && route->m_Waypoints.size() > 1;
}
