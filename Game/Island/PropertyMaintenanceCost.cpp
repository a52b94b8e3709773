/*
 * Keeps one object's upkeep booked in its island's totals and moves that booking when the cost,
 * the paying player or the active state changes. The totals are changed through Book, which reads
 * m_PlayerID at the moment of the call, so m_Maintenance and m_PlayerID together describe what has
 * to be taken off later. Create therefore clears the old booking first, then picks the player,
 * then books the cost.
 */
#include "Game/Island/PropertyMaintenanceCost.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/InOut.h"

#include <cstdio>

namespace
{
CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}
} // namespace

const CPropertyDataMaintenanceCost* CPropertyMaintenanceCost::GetData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetMaintenanceCost() : nullptr;
}

// Player -1 books nothing, yet m_Maintenance keeps its amount, so a later ReassignPlayer to a real
// player can book it.
void CPropertyMaintenanceCost::Book(int64 amount) const
{
    const CPropertyDataMaintenanceCost* data = GetData();
    if (amount == 0 || !data || m_PlayerID == -1)
        return;
    if (CIsland* island = GetIsland())
        island->AddLevelAmount(data->GetMaintenanceType(), m_PlayerID, amount);
}

void CPropertyMaintenanceCost::Create(int32 mode)
{
    if (mode != PROPERTYCREATE_SAVEGAME) {
        // Destroy leaves the amount at 0, so ReassignPlayer only sets the player here and
        // SetActive then books the full cost.
        Destroy(mode);
        ReassignPlayer();
        SetActive(m_IsActive);
    }
    const CPropertyDataMaintenanceCost* data = GetData();
    CGameEngine* engine = Engine();
    if (data && engine && m_PlayerID >= 0 && m_PlayerID == engine->m_CurPlayerID)
        engine->GetActivationManager()->SetMaintenanceTypeSeen(data->GetMaintenanceType());
}

void CPropertyMaintenanceCost::Destroy(int32 /*reason*/)
{
    CGameEngine* engine = Engine();
    if (engine && engine->IsShuttingDown())
        return;
    Book(-m_Maintenance);
    m_Maintenance = 0;
}

void CPropertyMaintenanceCost::SetActive(bool active)
{
    const CPropertyDataMaintenanceCost* data = GetData();
    if (data && m_PlayerID != -1) {
        const auto* handle = m_Owner && !m_Owner->IsEngineObject() ? static_cast<const CHandle*>(m_Owner) : nullptr;
        const SFeatureList features = handle ? handle->m_Upgrades.GetFeatures() : SFeatureList();
        int64 amount = active ? data->GetActiveCost(features) : data->GetInactiveCost(features);
        if (amount < 0)
            amount = 0;
        // Only the difference is booked: a change from 4096 to 6144 adds 2048, and the way back
        // adds -2048.
        if (amount != m_Maintenance)
            Book(amount - m_Maintenance);
        m_Maintenance = amount;
    }
    m_IsActive = active;
}

void CPropertyMaintenanceCost::ReassignPlayer()
{
    // The old booking has to go while m_PlayerID still names the player it was made under.
    Book(-m_Maintenance);
    int32 player = m_Owner ? m_Owner->m_PlayerID : -1;
    if (player == CHandle::kNeutralPlayer)
        player = -1;
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    // A third party's upkeep is paid by the player that uses the party.
    if (data && data->GetThirdpartyObject() && player >= 0 && player <= CHandle::kLastPlayerWithPlayer)
        if (const CPlayer* owner = GetPlayer(); owner && owner->m_UsingPlayer != -1)
            player = owner->m_UsingPlayer;
    m_PlayerID = player;
    Book(m_Maintenance);
}

void CPropertyMaintenanceCost::GetDebugText(std::string& text) const
{
    // The 64-bit value as a plain decimal number.
    char line[64];
    // Prints the raw 20.12 value, so a cost of 2 appears as 8192.
    std::snprintf(line, sizeof(line), "Maintenance: %lld Maintenance\n", static_cast<long long>(m_Maintenance));
    text = line;
}

bool CPropertyMaintenanceCost::Serialize(CInOut& ar, bool /*savegame*/)
{
    // Clears earlier state before the optional fields are read. The island's totals are not
    // touched here.
    if (ar.IsReading()) {
        m_Maintenance = 0;
        m_PlayerID = 0;
        m_IsActive = true;
    }
    ar.SerializeInt64("m_Maintenance", m_Maintenance, CInOut::OPTIONAL);
    ar.SerializeIntMember("m_PlayerID", m_PlayerID, CInOut::OPTIONAL);
    ar.SerializeBool("m_IsActive", m_IsActive, CInOut::OPTIONAL);
    return true;
}
