/*
 * Keeps an object's claim demand in step with the used claim of its owner. Count adds to whichever
 * player owns the object at the time of the call, so a counted demand has to be taken off before
 * the owner changes and counted again afterwards. Destroy and Create form that pair.
 */
#include "Game/Island/PropertyMilitaryClaimDemand.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"

int64 CPropertyMilitaryClaimDemand::GetMilitaryClaimNeeded(int32 guid)
{
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataMilitaryClaimDemand* demand = asset ? asset->GetMilitaryClaimDemand() : nullptr;
    return demand ? demand->GetMilitaryClaimNeeded() : 0;
}

void CPropertyMilitaryClaimDemand::Count(int64 amount) const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (world && m_Owner)
        world->AddMilitaryClaimUsed(m_Owner->m_PlayerID, amount);
}

void CPropertyMilitaryClaimDemand::Create(int32 mode)
{
    const bool active = m_IsActive;
    if (mode != PROPERTYCREATE_OWNERCHANGED && IsCounted())
        Count(-m_MilitaryClaimNeeded);
    // With the flag cleared, SetActive sees a change and counts the new amount. For an active
    // demand going from 10 to 15, this takes off 10 and then adds 15.
    m_IsActive = false;
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    if (const CPropertyDataMilitaryClaimDemand* demand = data ? data->GetMilitaryClaimDemand() : nullptr)
        m_MilitaryClaimNeeded = demand->GetMilitaryClaimNeeded();
    SetActive(active);
}

void CPropertyMilitaryClaimDemand::Destroy(int32 reason)
{
    const bool active = m_IsActive;
    if (IsCounted())
        Count(-m_MilitaryClaimNeeded);
    // After an owner change the flag can stay true with nothing counted, which is why Create skips
    // its own subtraction in that mode.
    m_IsActive = reason == PROPERTYDESTROY_OWNERCHANGED ? active : false;
}

void CPropertyMilitaryClaimDemand::SetActive(bool active)
{
    // Repeating the current state counts nothing, so the demand cannot enter the total twice.
    if (m_MilitaryClaimNeeded > 0 && active != m_IsActive)
        Count(active ? m_MilitaryClaimNeeded : -m_MilitaryClaimNeeded);
    m_IsActive = active;
}

bool CPropertyMilitaryClaimDemand::Serialize(CInOut& ar, bool /*savegame*/)
{
    if (!ar.IsReading()) {
        ar.SerializeInt64("m_MilitaryClaimNeeded", m_MilitaryClaimNeeded);
        ar.SerializeBool("m_IsActive", m_IsActive);
        return true;
    }
    // The used claim is not saved: it is the sum of the loaded demands, so
    // the count follows what the savegame says.
    if (IsCounted())
        Count(-m_MilitaryClaimNeeded);
    m_MilitaryClaimNeeded = 0;
    m_IsActive = false;
    ar.SerializeInt64("m_MilitaryClaimNeeded", m_MilitaryClaimNeeded, CInOut::OPTIONAL);
    ar.SerializeBool("m_IsActive", m_IsActive, CInOut::OPTIONAL);
    if (IsCounted())
        Count(m_MilitaryClaimNeeded);
    return true;
}
