/*
 * Ties a walking unit to its home residence and its island's feedback grid, and lets scripts work
 * both ties through CallFunction. The home is kept as a handle id and looked up again when needed,
 * so the lookups cope with a missing home or one that is no residence. AddToGrid hands the home's
 * level and tax morale to the grid as they stand at that moment, so the home is to be set before
 * the unit joins. From then on OnOwnerMoved passes new positions on while m_IsInGrid is set, and
 * Destroy undoes both ties.
 */
#include "Game/Island/PropertyFeedbackUnit.h"

#include "Game/EventManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyServices.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "al/ALImplementation.h"
#include "al/ALOverlays.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <cstdio>

using PropertyServices::Engine;

namespace
{

// Ids that CallFunction switches on. A script call carries the number itself, so a changed value
// here would send that call to the default case.
enum EFeedbackUnitFunction : int32 {
    FN_GET_DESTROY_AFTER_ROUTINE = 0x013185D9,
    FN_GET_CYCLE_START = 0x013222FB,
    FN_SET_CYCLE_START = 0x01394CE7,
    FN_GET_HOME_POSITION = 0x013408AA,
    FN_SET_HOME_POSITION = 0x013FEBEE,
    FN_GET_VISITS = 0x01367708,
    FN_ADD_VISIT = 0x013EF624,
    FN_CLEAR_VISITS = 0x013D7A09,
    FN_GET_HOME = 0x013D6245,
    FN_SET_HOME = 0x0139D1D9,
    FN_IS_HOME_VALID = 0x01397663,
    FN_GET_HOME_LEVEL = 0x013A86FD,
    FN_SET_HOME_LEVEL = 0x013D4611,
    FN_IS_IN_GRID = 0x013AF2FA,
    FN_ADD_TO_GRID = 0x013D276A,
    FN_REMOVE_FROM_GRID = 0x013E53A7,
    FN_GET_GRID_LEVEL = 0x013B701B,
    FN_GET_UNIT_TYPE = 0x013E74E3,
};

// Stands in for the tax morale of a missing home residence, both in the grid record and in
// GetHomeTaxMorale, so the two agree.
constexpr int32 kNoHomeMorale = 5;

// Gives null for a null object as well as for one without the property, so a handle lookup can be
// passed in untested.
CPropertyResidenceBuilding* ResidenceOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyResidenceBuilding*>(object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                  : nullptr;
}

} // namespace

// Only writes fields: neither the home nor the grid hears of it, so a unit that is registered with
// them has to leave them first.
void CPropertyFeedbackUnit::Reset()
{
    m_IsInGrid = false;
    m_Visits.fill(0);
    m_UnitFlag = 0;
    m_HomeHID = 0;
    m_CycleStartTime = 0;
    m_HomePosition = CFixedVector2();
    m_DestroyAfterDailyRoutine = true;
    m_CreatedByIslandEditor = false;
    m_HomeLevel = kDefaultHomeLevel;
}

void CPropertyFeedbackUnit::Create(int32 mode)
{
    // Other modes, such as a change of owner, keep the home, the visits and the grid state as they
    // are.
    if (mode != PROPERTYCREATE_NEW && mode != PROPERTYCREATE_MAPDATA)
        return;
    // Has to come before the editor mark is set, because it clears that mark.
    Reset();
    if (mode == PROPERTYCREATE_MAPDATA)
        m_CreatedByIslandEditor = true;
}

// A missing engine counts as not shutting down, so Destroy then goes on with its work.
bool CPropertyFeedbackUnit::IsShuttingDown() const
{
    CGameEngine* engine = Engine();
    return engine && engine->IsShuttingDown();
}

void CPropertyFeedbackUnit::Destroy(int32 /*reason*/)
{
    if (!m_Owner || IsShuttingDown())
        return;
    // m_HomeHID stays set after this, since RemoveFromGrid looks the residence up through it once
    // more.
    if (CPropertyResidenceBuilding* residence = HomeResidence())
        residence->UnregisterFeedbackUnit(GetOwnerHID());
    // The test matters: RemoveFromGrid lowers the home's spawn count even when the unit has no
    // grid record.
    if (m_IsInGrid)
        RemoveFromGrid();
}

void CPropertyFeedbackUnit::GetDebugText(std::string& text) const
{
    char line[32];
    std::snprintf(line, sizeof(line), "UnitFlag = %d", m_UnitFlag);
    text = line;
}

void CPropertyFeedbackUnit::RefreshVisuals()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!m_Owner || !world || !world->IsFeedbackDebug())
        return;
    const char* assigned = FeedbackActionToName(GetGridAssignment());
    char line[160];
    const CPropertyWalking* walking = static_cast<CPropertyWalking*>(m_Owner->GetProperty(PROPERTYTYPE_WALKING));
    // The remaining time is shown negated, so 1500 still to go reads -1500 and the number climbs
    // towards 0 on arrival.
    if (walking)
        std::snprintf(line, sizeof(line), "Assigned: %s - AvailPos: %s - Arriving: %d", assigned,
                      walking->IsTargetPassable() ? "true" : "false", -walking->GetRemainingTime());
    else
        std::snprintf(line, sizeof(line), "Assigned: %s", assigned);
    char flag[64];
    std::snprintf(flag, sizeof(flag), "Flag: %s", FeedbackUnitStateToName(m_UnitFlag));
    const CFeedbackGrid* grid = Grid();
    char priority[32];
    std::snprintf(priority, sizeof(priority), "Prio: %d", grid ? grid->GetUnitPriority(GetOwnerHID(), false) : -1);
    const char* texts[3] = {line, flag, priority};
    // Heights in fixed point with 12 fraction bits, added before the division by 4096: the texts
    // stand about 1.95, 1 and 0 units above the unit and do not overlap at one point.
    const int64 raise[3] = {8000, 4096, 0};
    const CFixedVector3& at = m_Owner->m_Position;
    for (int32 i = 0; i < 3; ++i) {
        const float position[3] = {static_cast<float>(at.m_x) / 4096.0f, static_cast<float>(at.m_y + raise[i]) / 4096.0f,
                                   static_cast<float>(at.m_z) / 4096.0f};
        if (CALOverlays* overlays = CALImplementation::GetOverlays(world ? world->GetGameInterface() : nullptr))
            overlays->AddFloatingText(position, CZQStringW(texts[i]));
    }
}

// One sequence of calls serves both directions. When reading, the nested elements are looked for
// first, so a stored form without them leaves those members unchanged.
bool CPropertyFeedbackUnit::Serialize(CInOut& ar, bool /*savegame*/)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_HomeHID", m_HomeHID, optional);
    ar.SerializeBool("m_IsInGrid", m_IsInGrid, optional);
    ar.SerializeInt("m_UnitFlag", m_UnitFlag, optional);
    if (!reading || ar.HasElement("m_Visits")) {
        ar.BeginElement("m_Visits");
        // The counts are stored under the action names and not by index, so a changed name would
        // no longer find its stored count.
        for (int32 i = 0; i < kActionCount; ++i)
            ar.SerializeInt(FeedbackActionToName(i), m_Visits[i], optional);
        ar.EndElement("m_Visits");
    }
    ar.SerializeInt("m_CycleStartTime", m_CycleStartTime, optional);
    if (!reading || ar.HasElement("m_HomePosition")) {
        ar.BeginElement("m_HomePosition");
        ar.SerializeInt64("m_x", m_HomePosition.m_x, optional);
        ar.SerializeInt64("m_z", m_HomePosition.m_z, optional);
        ar.EndElement("m_HomePosition");
    }
    ar.SerializeByteDefault("m_DestroyAfterDailyRoutine", m_DestroyAfterDailyRoutine, true);
    if (!reading || ar.HasElement("m_HomeLevel")) {
        ar.BeginElement("m_HomeLevel");
        // Filled from the current level because the same call writes the name when saving. When
        // reading, the name is turned back into a level, with the current level handed along.
        CZQString name(PopulationLevelToName(m_HomeLevel));
        ar.SerializeString("ResidentLevel", name, optional);
        if (reading)
            m_HomeLevel = PopulationLevelFromName(name.GetString(), m_HomeLevel);
        ar.EndElement("m_HomeLevel");
    }
    ar.SerializeByteDefault("m_CreatedByIslandEditor", m_CreatedByIslandEditor, false);
    return true;
}

// Returns true when the id belongs to this group. Cases that only set something leave *result as
// the caller prepared it, and arguments come off the stack last one first.
bool CPropertyFeedbackUnit::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack,
                                         int32 /*argumentCount*/, int32* result)
{
    auto pop = [&] { return PopScriptValue(stack); };
    // Pops a value, 0 when the stack holds nothing.
    auto popOrZero = [&] { return stack.empty() ? 0 : PopScriptValue(stack); };
    switch (functionId) {
    case FN_GET_DESTROY_AFTER_ROUTINE:
        *result = m_DestroyAfterDailyRoutine ? 1 : 0;
        return true;
    case FN_GET_CYCLE_START:
        *result = m_CycleStartTime;
        return true;
    case FN_SET_CYCLE_START:
        m_CycleStartTime = popOrZero();
        return true;
    case FN_GET_HOME_POSITION: {
        // The script passes x before z, so z lies on top. Both are references to script variables,
        // and they are popped even without a module so that the stack stays balanced.
        const int32 zReference = pop();
        const int32 xReference = pop();
        if (module) {
            module->WriteVariable(xReference, static_cast<int32>(m_HomePosition.m_x));
            module->WriteVariable(zReference, static_cast<int32>(m_HomePosition.m_z));
        }
        return true;
    }
    case FN_SET_HOME_POSITION: {
        const int32 z = pop();
        const int32 x = pop();
        m_HomePosition = CFixedVector2(x, z);
        return true;
    }
    case FN_GET_VISITS:
        *result = GetVisits(pop());
        return true;
    case FN_ADD_VISIT: {
        // An empty stack counts the visit for action 0. An action outside 0 to 35 changes nothing,
        // because GetVisits gives 0 for it and SetVisits ignores it.
        const int32 action = popOrZero();
        SetVisits(action, GetVisits(action) + 1);
        return true;
    }
    case FN_CLEAR_VISITS:
        m_Visits.fill(0);
        return true;
    case FN_GET_HOME:
        *result = m_HomeHID;
        return true;
    case FN_SET_HOME:
        // Goes through the setter so that the registration moves from the old residence to the new
        // one.
        SetHomeHID(pop());
        return true;
    case FN_IS_HOME_VALID: {
        // A home stays valid while the grid's recorded level matches the house. A unit that joined
        // at level 2 gets 0 once the house stands at level 3; outside the grid, or with a home
        // that is no residence, a live home is enough.
        CHandle* home = Home();
        *result = home && (!m_IsInGrid || !ResidenceOf(home) || GetGridLevel() == home->GetBuildingLevel()) ? 1 : 0;
        return true;
    }
    case FN_GET_HOME_LEVEL:
        *result = m_HomeLevel;
        return true;
    case FN_SET_HOME_LEVEL:
        m_HomeLevel = pop();
        return true;
    case FN_IS_IN_GRID:
        *result = m_IsInGrid ? 1 : 0;
        return true;
    case FN_ADD_TO_GRID:
        // The result of 1 says that the call was handled, not that the unit joined: AddToGrid may
        // have returned early.
        AddToGrid();
        *result = 1;
        return true;
    case FN_REMOVE_FROM_GRID:
        RemoveFromGrid();
        *result = 1;
        return true;
    case FN_GET_GRID_LEVEL:
        *result = GetGridLevel();
        return true;
    case FN_GET_UNIT_TYPE: {
        const CPropertyDataContainer* data = m_Owner ? m_Owner->GetPropertyData() : nullptr;
        // Without this data group *result keeps the value it came in with.
        if (const CPropertyDataFeedbackUnit* unit = data ? data->GetFeedbackUnit() : nullptr)
            *result = unit->GetUnitType();
        return true;
    }
    default:
        // Not this group's: the entry drops the arguments and the script gets -1.
        return false;
    }
}

void CPropertyFeedbackUnit::OnOwnerMoved(const CFixedVector3& position)
{
    if (!m_IsInGrid)
        return;
    if (CFeedbackGrid* grid = Grid())
        grid->MoveUnit(GetOwnerHID(), position);
}

CFeedbackGrid* CPropertyFeedbackUnit::Grid() const
{
    CIsland* island = GetIsland();
    return island ? island->GetFeedbackGrid() : nullptr;
}

CHandle* CPropertyFeedbackUnit::Home() const { return GetHandleByHID(m_HomeHID); }

CPropertyResidenceBuilding* CPropertyFeedbackUnit::HomeResidence() const { return ResidenceOf(Home()); }

// The old residence is found through m_HomeHID, so it must be told before the id is overwritten.
// An id that leads to no residence is stored all the same, with nothing registered.
void CPropertyFeedbackUnit::SetHomeHID(int32 hid)
{
    if (CPropertyResidenceBuilding* old = HomeResidence())
        old->UnregisterFeedbackUnit(GetOwnerHID());
    m_HomeHID = hid;
    if (CPropertyResidenceBuilding* home = HomeResidence())
        home->RegisterFeedbackUnit(GetOwnerHID());
}

void CPropertyFeedbackUnit::AddToGrid()
{
    CFeedbackGrid* grid = Grid();
    if (m_IsInGrid || !grid || !m_Owner)
        return;
    CHandle* home = Home();
    CPropertyResidenceBuilding* residence = ResidenceOf(home);
    // A snapshot that FN_IS_HOME_VALID later compares with the house. Without a residence the unit
    // joins at level 1 with morale 5.
    const int32 level = residence ? home->GetBuildingLevel() : 1;
    const int32 moral = residence ? residence->GetTaxMorale() : kNoHomeMorale;
    // Set only past the checks above, so a unit without a grid stays marked as outside and can try
    // again.
    m_IsInGrid = true;
    grid->AddUnit(GetOwnerHID(), m_Owner->m_Position, level, moral);
    if (residence)
        residence->AddResidentSpawnCount(1);
}

void CPropertyFeedbackUnit::RemoveFromGrid()
{
    CFeedbackGrid* grid = Grid();
    // Without a grid the flag stays set, since no record was removed.
    if (m_IsInGrid && grid) {
        grid->RemoveUnit(GetOwnerHID());
        m_IsInGrid = false;
    }
    if (CPropertyResidenceBuilding* residence = HomeResidence())
        residence->AddResidentSpawnCount(-1);
}

int32 CPropertyFeedbackUnit::GetHomeTaxMorale() const
{
    const CPropertyResidenceBuilding* residence = HomeResidence();
    return residence ? residence->GetTaxMorale() : kNoHomeMorale;
}

int32 CPropertyFeedbackUnit::GetGridLevel() const
{
    const CFeedbackGrid* grid = Grid();
    return grid ? grid->GetUnitLevel(GetOwnerHID()) : -1;
}

// Gives 0 when there is no grid, unlike GetGridLevel, which gives -1.
int32 CPropertyFeedbackUnit::GetGridAssignment() const
{
    const CFeedbackGrid* grid = Grid();
    return grid ? grid->GetUnitAssignedEvent(GetOwnerHID()) : 0;
}

// Does nothing while the walk's target is passable, so a late timed call is harmless if the way
// has cleared. Otherwise it starts the script for the owner's player with this unit's id.
void CPropertyFeedbackUnit::FleeFromBlocking()
{
    const auto* walking = m_Owner ? static_cast<CPropertyWalking*>(m_Owner->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    if (!walking || walking->IsTargetPassable())
        return;
    CGameEngine* engine = Engine();
    if (CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr)
        ai->StartKIModuleFromString(m_Owner->m_PlayerID, "FleeFromBlocking()", GetOwnerHID());
}

void CPropertyFeedbackUnit::ScheduleFleeFromBlocking()
{
    CGameEngine* engine = Engine();
    if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
        // The second entry is the number of values after it: the unit's id and the event kind.
        const int32 message[] = {CWorldManager::kObjectEventType, 2, GetOwnerHID(), CHandle::TIMEDEVENT_FEEDBACK_FLEE};
        events->AddTimeEventIn(kFleeDelay, message);
    }
}
