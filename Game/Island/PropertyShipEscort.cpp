// Escort and patrol of ships: a ship follows a lead ship in formation, or
// sails a patrol way with its group.

#include "Game/Island/PropertyShip.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"

namespace
{

CPropertyShip* ShipOf(int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    return object ? static_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}

} // namespace

void CPropertyShip::StopEscort()
{
    if (!IsEscorting())
        return;
    const int32 lead = m_iEscortLead;
    m_iEscortLead = 0;
    m_EscortPatrol = 0;
    m_iEscortEnemy = 0;
    UpdateSpeed();
    if (CPropertyShip* leader = ShipOf(lead))
        leader->m_setGuards.erase(GetOwnerHID());
}

void CPropertyShip::StopPatrol()
{
    if (!IsPatrolling())
        return;
    m_iEscortLead = 0;
    m_EscortPatrol = 0;
    m_iEscortEnemy = 0;
    // The group members forget this ship; its own group stays.
    const int32 self = GetOwnerHID();
    for (const int32 guard : m_setGuards)
        if (CPropertyShip* member = guard != self ? ShipOf(guard) : nullptr)
            member->m_setGuards.erase(self);
    UpdateSpeed();
}

void CPropertyShip::EscortPatrolStep()
{
    // TODO: least form: following the lead, the patrol step and the attacks
    // of escorts and patrols come with the escort and patrol of this issue's
    // ship-combat part; no step runs yet.
}
