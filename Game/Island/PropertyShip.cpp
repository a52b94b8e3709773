#include "Game/Island/PropertyShip.h"

#include "Game/Handle.h"

void CPropertyShip::SetTradeRoute(const int32* record)
{
    if (!record || record[1] < 0)
        return;
    m_AssignedRoute.assign(record, record + 2 + record[1]);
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
    return false;
}
