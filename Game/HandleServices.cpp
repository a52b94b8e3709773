// The periodic services of a game object: the repair of ships (and of the
// object itself) by an object with ship repair data, and the healing of land
// armies by an object with healing data. Both pick one target per second,
// keep it while it still needs them and hand it its points through its
// hitpoints, so every participant repairs the same units by the same amount.

#include "Game/Handle.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"

namespace
{
// Repair and healing run on the game times that are whole seconds.
constexpr int32 kServiceInterval = 1000;
// Repair values are points per minute, handed out once a second.
constexpr int32 kRepairPeriod = 60;
constexpr int32 kFullPercent = 100;
// The info entry that the repaired or healed unit shows, and for how long.
constexpr int32 kInfoRepaired = 29;
constexpr int32 kRepairedInfoDuration = 2000;

int32 HitpointsPercentOf(const CHandle* unit)
{
    const CPropertyHitpoints* hitpoints = unit ? unit->GetHitpointsProperty() : nullptr;
    return hitpoints ? hitpoints->GetHitpointsPercent() : kFullPercent;
}

} // namespace

bool CHandle::IsServiceTarget(const CHandle* unit, int64 radius) const
{
    if (!unit || unit == this || unit->m_Status == STATUS_REMOVAL_PENDING || !unit->GetHitpointsProperty())
        return false;
    if (HitpointsPercentOf(unit) >= kFullPercent || unit->IsInCombat())
        return false;
    const int64 dx = unit->m_Position.m_x - m_Position.m_x;
    const int64 dz = unit->m_Position.m_z - m_Position.m_z;
    return radius >= 0 && dx * dx + dz * dz <= radius * radius;
}

int32 CHandle::FindServiceTarget(const std::vector<int32>& units, int64 radius) const
{
    int32 best = 0;
    int32 bestPercent = kFullPercent;
    for (const int32 hid : units) {
        const CHandle* unit = GetHandleByHID(hid);
        if (!IsServiceTarget(unit, radius))
            continue;
        // The most damaged; of equally damaged units the one found last.
        const int32 percent = HitpointsPercentOf(unit);
        if (percent <= bestPercent) {
            best = hid;
            bestPercent = percent;
        }
    }
    return best;
}

void CHandle::ServeUnit(const std::vector<int32>& units, int64 radius, bool selfService)
{
    CHandle* target = GetHandleByHID(m_RepairHID);
    // The current target stays while it is in range, damaged and not fighting.
    if (!IsServiceTarget(target, radius)) {
        target = GetHandleByHID(FindServiceTarget(units, radius));
        if (!target)
            if (const auto* building = dynamic_cast<const CPropertyBuilding*>(GetProperty(PROPERTYTYPE_BUILDING))) {
                const std::set<int32>& affected = building->GetAffectedBuildings();
                target = GetHandleByHID(FindServiceTarget(std::vector<int32>(affected.begin(), affected.end()), radius));
            }
        if (!target && selfService && GetHitpointsProperty() && HitpointsPercentOf(this) < kFullPercent)
            target = this;
    }
    m_RepairHID = target ? target->m_ID : 0;
    auto* mesh = static_cast<CPropertyMesh*>(GetProperty(PROPERTYTYPE_MESH));
    if (!target) {
        if (mesh)
            mesh->PlayIdleSequence(1.0f, false);
        return;
    }
    CWorldManager* world = CWorldManager::GetWorldManager();
    InfoLayerData info;
    info.m_Type = kInfoRepaired;
    info.m_GameTickEnd = (world ? world->GetGameTime() : 0) + kRepairedInfoDuration;
    info.m_ShowToPlayerID = InfoAudienceOf(m_PlayerID);
    target->AddInfo(info, true);
}

void CHandle::RepairShips(const CPropertyDataRepairShips& data)
{
    const SFeatureList features = m_Upgrades.GetFeatures();
    std::vector<int32> ships;
    if (const CPlayer* owner = GetOwnerPlayer())
        owner->GetShips(ships);
    const int32 selfPoints = data.GetSelfHealingPointsPerMinute(features);
    ServeUnit(ships, data.GetRepairRadius(features), selfPoints > 0);
    CHandle* target = GetHandleByHID(m_RepairHID);
    CPropertyHitpoints* hitpoints = target ? target->GetHitpointsProperty() : nullptr;
    if (!hitpoints)
        return;
    const int32 points = target == this ? selfPoints : data.GetHealingPointsPerMinute(features);
    hitpoints->ChangeHitpoints(points, kRepairPeriod, 0, true);
}

void CHandle::HealArmies(const CPropertyDataHealArmies& data)
{
    std::vector<int32> armies;
    if (m_Island)
        for (const int32 hid : m_Island->GetLandArmies())
            if (const CHandle* army = GetHandleByHID(hid); army && army->m_PlayerID == m_PlayerID)
                armies.push_back(hid);
    ServeUnit(armies, data.GetHealRadius(), false);
    CHandle* target = GetHandleByHID(m_RepairHID);
    CPropertyHitpoints* hitpoints = target ? target->GetHitpointsProperty() : nullptr;
    if (!hitpoints)
        return;
    // A 20.12 percentage of the unit's maximum per second.
    const int64 points = static_cast<int64>(hitpoints->GetMaxHitpoints()) * data.GetHealPercentagePerSecond() /
                         (static_cast<int64>(kFullPercent) << 12);
    hitpoints->ChangeHitpoints(static_cast<int32>(points), 1, 0, true);
}

void CHandle::UpdateServices()
{
    if (!m_StaticData || m_PlayerID == kNeutralPlayer || m_Status == STATUS_REMOVAL_PENDING)
        return;
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world || world->GetGameTime() % kServiceInterval != 0)
        return;
    // Only while the object's own military object rests.
    if (const auto* military = dynamic_cast<const CPropertyMilitaryObject*>(GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        military && military->IsEngaged())
        return;
    if (const CPropertyDataRepairShips* repair = m_StaticData->GetRepairShips())
        RepairShips(*repair);
    if (const CPropertyDataHealArmies* heal = m_StaticData->GetHealArmies())
        HealArmies(*heal);
}
