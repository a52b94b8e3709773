// Which ambient unit takes part in which feedback event, and the hand-over.
// A unit is only taken by an event dearer than its current priority; the
// tests run in a fixed order and draw from the game's random table only
// after every cheaper test passed, so every participant consumes the same
// numbers.

#include "Game/FeedbackGridManager.h"

#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"

namespace
{

// Inserts before the first entry whose key is not lower (the newest of equal keys first).
template <class T, class Key>
void InsertSorted(std::vector<T*>& list, T* item, Key key)
{
    const int32 mine = key(item);
    auto at = list.begin();
    while (at != list.end() && key(*at) < mine)
        ++at;
    list.insert(at, item);
}

template <class T>
bool EraseExact(std::vector<T*>& list, T* item)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == item) {
            list.erase(it);
            return true;
        }
    return false;
}

int32 UnitPriority(const CFeedbackUnit* unit) { return unit->m_Priority; }
int32 EventPriority(const CFeedbackEvent* event) { return event->GetEffectivePriority(); }

// The satisfaction bit of the unit in the filter of its level; levels and
// states outside the tables fail (never a read past them).
bool PassesResidentFilter(const FeedbackEventDataEntry& data, const CFeedbackUnit& unit)
{
    if (unit.m_Level < 0 || unit.m_Level >= static_cast<int32>(data.m_ResidentFilter.size()) || unit.m_Moral < 0 ||
        unit.m_Moral >= static_cast<int32>(data.m_ResidentProbability.size()))
        return false;
    return (data.m_ResidentFilter[unit.m_Level].m_ResidentSatisfaction >> unit.m_Moral) & 1u;
}

// A chance below 100 draws once and fails when it is below the draw.
bool PassesChance(int32 chance, CGameEngine* engine)
{
    if (chance >= 100)
        return true;
    const int32 draw = engine ? static_cast<int32>(engine->NextRandom() % 100u) : 0;
    return chance >= draw;
}

} // namespace

void CFeedbackGridData::InsertUnit(CFeedbackUnit* unit, bool assign)
{
    InsertSorted(m_SortedUnits, unit, UnitPriority);
    ++m_Grid->GetManager()->s_CitizenReferences;
    if (assign)
        TryAssignUnit(unit);
}

void CFeedbackGridData::EraseUnit(CFeedbackUnit* unit)
{
    if (EraseExact(m_SortedUnits, unit))
        --m_Grid->GetManager()->s_CitizenReferences;
}

void CFeedbackGridData::InsertEvent(CFeedbackEvent* event)
{
    InsertSorted(m_SortedEvents, event, EventPriority);
    ++m_Grid->GetManager()->s_EventReferences;
}

void CFeedbackGridData::EraseEvent(CFeedbackEvent* event)
{
    if (EraseExact(m_SortedEvents, event))
        --m_Grid->GetManager()->s_EventReferences;
}

void CFeedbackGridData::TryAssignUnit(CFeedbackUnit* unit)
{
    // From the dearest event down; the list may change under a hand-over, so
    // the walk ends with it.
    for (size_t i = m_SortedEvents.size(); i-- > 0;) {
        CFeedbackEvent* event = m_SortedEvents[i];
        if (event->AcceptsUnit(*this, *unit)) {
            Assign(event, unit, true);
            return;
        }
        if (event->GetEffectivePriority() <= unit->m_Priority)
            return;
    }
}

bool CFeedbackGridData::FindUnitForEvent(CFeedbackEvent* event, bool end)
{
    const int32 priority = event->GetEffectivePriority();
    for (CFeedbackUnit* unit : m_SortedUnits) {
        if (unit->m_Priority >= priority)
            return false;
        if (event->AcceptsUnit(*this, *unit)) {
            Assign(event, unit, end);
            return true;
        }
    }
    return false;
}

void CFeedbackGridData::Assign(CFeedbackEvent* event, CFeedbackUnit* unit, bool end)
{
    unit->m_LastPriority = unit->m_Priority;
    unit->m_Priority = event->GetAssignedPriority();
    unit->m_AssignedEvent = event->m_EventType;
    EraseUnit(unit);
    InsertUnit(unit, false);
    StartEvent(event, unit, end);
}

void CFeedbackGridData::StartEvent(CFeedbackEvent* event, CFeedbackUnit* unit, bool end)
{
    CWorldManager* world = m_Grid->GetWorld();
    CHandle* object = unit->GetObject(world);
    if (object) {
        if (auto* walking = static_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)))
            walking->ResetWalkSequence();
        if (auto* property = dynamic_cast<CPropertyFeedbackUnit*>(object->GetProperty(PROPERTYTYPE_FEEDBACKUNIT)))
            property->SetUnitFlag(CPropertyFeedbackUnit::FLAG_UNASSIGNED);
    }
    const int32 eventID = event->m_EventID;
    if (CGameEngine* engine = m_Grid->GetGameEngine())
        if (CEventManager* events = engine->GetEventManager())
            events->FireFeedbackEvent(eventID, event->m_ModuleID, object ? object->m_ID : unit->GetHID());
    // The emitter (a talk's partner, say) is held as well.
    if (CHandle* owner = world ? GetHandleByHID(event->m_OwnerHID, world) : nullptr) {
        const CFeedbackUnit* ownerUnit = m_Grid->FindUnit(owner->m_ID);
        if (ownerUnit && ownerUnit->m_Priority < event->GetEffectivePriority())
            m_Grid->SetUnitPriority(owner->m_ID, event->GetAssignedPriority());
    }
    if (end && !event->m_IsStatic)
        m_Grid->RemoveEvent(eventID, true);
    else
        event->m_Enabled = false;
}

bool CFeedbackEvent::AcceptsUnit(CFeedbackGridData& /*cell*/, CFeedbackUnit& unit)
{
    const FeedbackEventDataEntry& data = Data();
    CWorldManager* world = m_Grid ? m_Grid->GetWorld() : nullptr;
    // 1 to 4: enabled, a unit of a fitting asset, cheaper, not its own event.
    if (!m_Enabled)
        return false;
    CHandle* object = unit.GetObject(world);
    const CPropertyDataContainer* assets = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataFeedbackUnit* unitData = assets ? assets->GetFeedbackUnit() : nullptr;
    if (!unitData || !unitData->HasUsedFeedback(m_EventType))
        return false;
    if (unit.m_Priority >= GetEffectivePriority())
        return false;
    if (object->m_ID == m_OwnerHID)
        return false;
    CHandle* owner = world ? GetHandleByHID(m_OwnerHID, world) : nullptr;
    // 5: the emitter does not burn.
    if (data.m_AvoidIfEmitterIsBurning && owner)
        if (const CPropertyHitpoints* hitpoints = owner->GetHitpointsProperty(); hitpoints && hitpoints->IsBurning())
            return false;
    // 6: the resident filter.
    if (!PassesResidentFilter(data, unit))
        return false;
    auto* property = dynamic_cast<CPropertyFeedbackUnit*>(object->GetProperty(PROPERTYTYPE_FEEDBACKUNIT));
    // 7: the visits of the day.
    if (data.m_FeedbackPerDay != 0 && (property ? property->GetVisits(m_EventType) : 0) >= data.m_FeedbackPerDay)
        return false;
    // 8: the animation the event needs.
    if (m_RequiredSequenceID != 0 && object->GetSequenceValue(m_RequiredSequenceID) <= 0)
        return false;
    // 9: the unit type the event needs (an object without one counts as a man).
    if (m_RequiredUnitType != 0 && m_RequiredUnitType != unitData->GetUnitType())
        return false;
    // 10: the players.
    const int32 unitPlayer = object->m_PlayerID;
    if (data.m_PlayerIDRestriction == RESTRICTION_SAME_PLAYER && unitPlayer != m_PlayerID)
        return false;
    if (data.m_PlayerIDRestriction == RESTRICTION_OTHER_PLAYER && unitPlayer == m_PlayerID)
        return false;
    // 11: nearness to the object measured from.
    if (m_MinDistanceCheck.minDistanceSquared > 0 && m_MinDistanceCheck.checkHID != 0)
        if (CHandle* from = GetHandleByHID(m_MinDistanceCheck.checkHID, world)) {
            const int64 dx = (from->m_Position.m_x - unit.m_Position.m_x);
            const int64 dz = (from->m_Position.m_z - unit.m_Position.m_z);
            if ((dx * dx + dz * dz) / 4096 > m_MinDistanceCheck.minDistanceSquared)
                return false;
        }
    CHandle* home = property ? GetHandleByHID(property->GetHomeHID(), world) : nullptr;
    auto* residence = home ? dynamic_cast<CPropertyResidenceBuilding*>(home->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                           : nullptr;
    // 12: the home kept its satisfaction long enough.
    if (data.m_MinSatisfactionDuration > 0) {
        const int32 changed = residence ? residence->GetLastMoraleChange() : 0;
        if (world->GetGameTime() - changed <= data.m_MinSatisfactionDuration)
            return false;
    }
    // 13: the home reaches the emitter by street.
    if (data.m_RequiresStreetConnection) {
        auto* building = home ? static_cast<CPropertyBuilding*>(home->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
        if (!building || !building->GetWorkerState(m_OwnerHID))
            return false;
    }
    // 14: the place of the unit's cell.
    const CFeedbackGridData* place =
        m_Grid->GetCell(m_Grid->GetCellIndex(CFixedVector2(unit.m_Position.m_x, unit.m_Position.m_z)));
    if (data.m_Targetplace == PLACE_MARKETPLACE || data.m_Targetplace == PLACE_PUBLIC) {
        if (!place || place->m_PlaceCount[data.m_Targetplace] <= 0)
            return false;
    } else if (data.m_Targetplace == PLACE_STREET && place) {
        for (int32 count : place->m_PlaceCount)
            if (count > 0)
                return false;
    }
    // 15 and 16: the ground under the unit and the place it must reach.
    auto* walking = static_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING));
    if (!walking || !walking->IsPositionPassable(CFixedVector2(object->m_Position.m_x, object->m_Position.m_z)))
        return false;
    if (data.m_CheckForReachableDummy) {
        if (m_RequiredReachablePosition.m_x == 0 && m_RequiredReachablePosition.m_z == 0)
            return false;
        if (!walking->IsPositionReachable(m_RequiredReachablePosition))
            return false;
    }
    // 17: the chances, drawn in this order.
    if (!PassesResidentFilter(data, unit))
        return false;
    CGameEngine* engine = m_Grid->GetGameEngine();
    if (!PassesChance(data.m_ResidentFilter[unit.m_Level].m_Probability, engine))
        return false;
    if (!PassesChance(data.m_ResidentProbability[unit.m_Moral], engine))
        return false;
    // 18: no script holds the object.
    return object->IsAvailableForFeedback();
}
