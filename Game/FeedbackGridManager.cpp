/*
 * Matches walking citizens with the game events that want them, using one grid of cells per
 * island. Events start disabled and outside the cells; enabling one searches the cells of its
 * rectangle for a unit and, if none comes, leaves it listed there to wait. Units are listed in the
 * single cell they stand in and are re-listed when they change cell or priority. Cell lists and
 * the moving-event map only borrow pointers: the two event maps own the events and the manager's
 * pool owns the units. Anything deleted must therefore leave the cells first, and the manager's
 * shared counters must follow each change.
 */
#include "Game/FeedbackGridManager.h"

#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFeedbackUnit.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "engine/base/EnumNames.h"

#include <algorithm>

namespace
{

// The cell of one ground coordinate: whole tiles from the corner, 4 per
// cell, truncated toward zero and clamped to the grid.
int32 CellOf(int64 coordinate, int32 corner, int32 count)
{
    // A tile is 4096 coordinate units. With corner 2, coordinate 45056 is tile 11, and (11 - 2) /
    // 4 gives cell 2.
    const int64 tile = coordinate >> 12;
    int64 cell = (tile - corner) / 4;
    // The upper bound is applied before the lower one, so a grid with count 0 ends at cell 0 and
    // not at -1.
    if (cell > count - 1)
        cell = count - 1;
    // Positions beyond the grid land in its border cells, so the result alone does not tell
    // whether a position lies on the island.
    if (cell < 0)
        cell = 0;
    return static_cast<int32>(cell);
}

// Rounded up when the division leaves a remainder.
int32 CeilDiv(int32 value, int32 divisor) { return value / divisor + (value % divisor > 0 ? 1 : 0); }

// As in CellOf, the lower bound wins: a count of 0 gives 0.
int32 Clamp(int32 value, int32 count) { return std::max(0, std::min(value, count - 1)); }

// Gives null for a null object or one without property data; callers then treat the unit type as
// -1.
const CPropertyDataFeedbackUnit* UnitData(const CHandle* object)
{
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    return data ? data->GetFeedbackUnit() : nullptr;
}

} // namespace

int32 FeedbackEventTypeFromName(const char* name) { return FeedbackActionFromName(name ? name : "", 0); }

const char* FeedbackEventTypeName(int32 type) { return FeedbackActionToName(type); }

// --- Unit ------------------------------------------------------------------------

CWorldManager* CFeedbackUnit::s_ReadingWorld = nullptr;

// Assigns each member of the unit, because Reset goes through here before a unit returns to the
// pool. A field added to the class belongs here too, or a recycled unit could carry the value of
// its former citizen.
void CFeedbackUnit::Init(CHandle* object, int32 gridIndex, const CFixedVector3& position, int32 level, int32 moral)
{
    m_Object = object;
    // The HID is kept beside the pointer so that later lookups need not touch an object that may
    // have died.
    m_ObjectHID = object ? object->m_ID : -1;
    m_Priority = 0;
    m_LastPriority = -1;
    m_GridIndex = gridIndex;
    m_Position = position;
    m_Level = level;
    m_Moral = moral;
    m_AssignedEvent = -1;
    m_IsChild = false;
    m_CellPlace = 0;
}

void CFeedbackUnit::Reset() { Init(nullptr, 0, CFixedVector3(), 0, 0); }

CHandle* CFeedbackUnit::GetObject(CWorldManager* world) const
{
    // The pointer only answers whether the unit has an object at all; it is not dereferenced here.
    return m_Object && world ? GetHandleByHID(m_ObjectHID, world) : nullptr;
}

// --- Event -----------------------------------------------------------------------

namespace
{
// One shared zero entry stands in when there is no balancing or the type is out of range, so that
// Data() has something to refer to from construction on.
const FeedbackEventDataEntry& NoEventData()
{
    static const FeedbackEventDataEntry s_Entry {};
    return s_Entry;
}
} // namespace

CFeedbackEvent::CFeedbackEvent() { RefreshEventData(); }

// Resolves the pointer for the current m_EventType. It has to run again after the type changes and
// after the balancing is reloaded, since the event keeps a pointer and no copy.
void CFeedbackEvent::RefreshEventData()
{
    const bool known = m_EventType >= 0 && m_EventType < kFeedbackEventTypeCount;
    m_EventData = g_pFeedbackBalancing && known ? g_pFeedbackBalancing->GetFeedbackEventData(m_EventType) : &NoEventData();
}

int32 CFeedbackEvent::GetEffectivePriority() const { return Data().m_Priority + m_PriorityModificator; }

int32 CFeedbackEvent::GetAssignedPriority() const
{
    // With priority 5 and modificator 2, an assigned priority of 9 gives 11, while an assigned
    // priority of 0 falls back to 5 and gives 7.
    const int32 base = Data().m_AssignedPriority > 0 ? Data().m_AssignedPriority : Data().m_Priority;
    return base + m_PriorityModificator;
}

// Sets the inclusive cell rectangle the event covers. Erasing walks this same rectangle, so an
// event must be out of the cells before it is recomputed; otherwise stale pointers stay behind in
// the old cells.
void CFeedbackEvent::ComputeCellRect(int32 cellX, int32 cellY, int32 countX, int32 countY)
{
    const int32 radius = Data().m_Radius;
    // The radius is in tiles and rounds up to whole cells: radius 6 gives extent 2, so an event in
    // column 1 of 10 covers columns 0 to 3 after clamping. Radius 0 covers the event's own cell
    // only.
    const int32 extent = CeilDiv(radius, 4);
    m_GridStartPoint = {Clamp(cellX - extent, countX), Clamp(cellY - extent, countY)};
    m_GridEndPoint = {Clamp(cellX + extent, countX), Clamp(cellY + extent, countY)};
}

void CFeedbackEvent::SetOwner(int32 ownerHID, CWorldManager* world)
{
    // An unchanged owner ends here, so neither the player nor the reachable position is looked up
    // again.
    if (ownerHID == m_OwnerHID)
        return;
    m_OwnerHID = ownerHID;
    // When the owner cannot be found, the event keeps the player it had, which is 15 for a new
    // event.
    if (CHandle* owner = world ? GetHandleByHID(ownerHID, world) : nullptr)
        m_PlayerID = owner->m_PlayerID;
    if (Data().m_CheckForReachableDummy)
        FindReachablePosition(world);
}

// Takes the ground position of the owner's dummy, dropping the height. If the owner or the dummy
// is not found, the former position stays.
void CFeedbackEvent::FindReachablePosition(CWorldManager* world)
{
    CHandle* owner = world ? GetHandleByHID(m_OwnerHID, world) : nullptr;
    if (!owner)
        return;
    CFixedVector3 position;
    int64 direction = 0;
    if (owner->GetDummyWorldPosition(Data().m_ReachableDummy.GetString(), position, direction))
        m_RequiredReachablePosition = CFixedVector2(position.m_x, position.m_z);
}

// --- Grid ------------------------------------------------------------------------

CFeedbackGrid::CFeedbackGrid(CIsland* island, int32 left, int32 top, int32 width, int32 height)
    : m_IslandPosX(left), m_IslandPosY(top), m_Island(island)
{
    // The extent is in tiles, and a partly filled cell at the edge counts as a whole one: 10 x 8
    // tiles make 3 x 2 cells. A width or height of 0 leaves the grid without cells, which GetCell
    // answers with null.
    m_GridCountX = width > 0 ? CeilDiv(width, 4) : 0;
    m_GridCountY = height > 0 ? CeilDiv(height, 4) : 0;
    // Each cell is copied from this one temporary; the copy constructor passes on the grid pointer
    // and leaves the lists empty.
    m_Cells.assign(static_cast<size_t>(m_GridCountX) * m_GridCountY, CFeedbackGridData(this));
    CWorldManager* world = GetWorld();
    m_Manager = world ? world->GetFeedbackGridManager() : nullptr;
    // m_Manager is set from here on, which is why the other methods use it without a test.
    // m_OwnManager stays null when the world supplies the manager.
    if (!m_Manager)
        m_Manager = m_OwnManager = new CFeedbackGridManager();
    m_Manager->RegisterGrid(this);
}

CFeedbackGrid::~CFeedbackGrid()
{
    // Must come first, as it returns the units to the manager's pool and adjusts its counters. A
    // grid's own manager is deleted last for the same reason, and a world's manager has to outlive
    // its grids.
    ClearAll();
    m_Manager->UnregisterGrid(this);
    delete m_OwnManager;
}

void CFeedbackGrid::ClearAll()
{
    for (auto& entry : m_Units)
        m_Manager->FreeUnit(entry.second);
    m_Units.clear();
    for (CFeedbackGridData& cell : m_Cells) {
        // The reference counters cover all grids of the manager, so only this cell's entries are
        // taken off, before the lists are emptied.
        m_Manager->s_EventReferences -= static_cast<int32>(cell.m_SortedEvents.size());
        m_Manager->s_CitizenReferences -= static_cast<int32>(cell.m_SortedUnits.size());
        cell.m_SortedEvents.clear();
        cell.m_SortedUnits.clear();
    }
    // An event is owned by exactly one of these two maps, so deleting through both frees each
    // event once.
    for (auto* events : {&m_GameEvents, &m_RedoGameEvents}) {
        for (auto& entry : *events)
            delete entry.second;
        events->clear();
    }
    // These pointers lead to events already deleted above, so the map is only cleared.
    m_MovingEvents.clear();
    m_Manager->s_RunningEvents = 0;
    m_Manager->s_Citizens = 0;
}

CWorldManager* CFeedbackGrid::GetWorld() const { return m_Island ? m_Island->GetWorld() : nullptr; }

CGameEngine* CFeedbackGrid::GetGameEngine() const
{
    CWorldManager* world = GetWorld();
    return world ? world->GetGameEngine() : nullptr;
}

int32 CFeedbackGrid::GetCellX(const CFixedVector2& position) const { return CellOf(position.m_x, m_IslandPosX, m_GridCountX); }

int32 CFeedbackGrid::GetCellY(const CFixedVector2& position) const { return CellOf(position.m_z, m_IslandPosY, m_GridCountY); }

CFeedbackEvent* CFeedbackGrid::FindEvent(int32 eventID) const
{
    auto found = m_GameEvents.find(eventID);
    if (found != m_GameEvents.end())
        return found->second;
    found = m_RedoGameEvents.find(eventID);
    return found != m_RedoGameEvents.end() ? found->second : nullptr;
}

// Finds the event and reports which map owns it, but leaves it in there; RemoveEvent erases it
// through the returned map.
CFeedbackEvent* CFeedbackGrid::TakeEvent(int32 eventID, std::map<int32, CFeedbackEvent*>*& owner)
{
    for (auto* events : {&m_GameEvents, &m_RedoGameEvents}) {
        auto found = events->find(eventID);
        if (found != events->end()) {
            owner = events;
            return found->second;
        }
    }
    owner = nullptr;
    return nullptr;
}

// Creates an event that is known by id but still inert: it is neither enabled nor in any cell
// until EnableEvent is called for it.
int32 CFeedbackGrid::AddEvent(int32 type, const CFixedVector2& position, bool isStatic, int32 priorityModificator,
                              int32 ownerHID)
{
    // Counting up first makes 1 the first id, so 0 stays free to mean failure. The counter belongs
    // to the manager, which keeps ids distinct across its grids.
    const int32 id = ++m_Manager->s_CurrentEventID;
    auto* event = new CFeedbackEvent();
    event->m_EventType = type;
    // The constructor resolved the data for the default type, so it is resolved again for the real
    // one. The rectangle and the owner set below both depend on it.
    event->RefreshEventData();
    event->m_EventID = id;
    event->m_Position = position;
    event->m_IsStatic = isStatic;
    // Starting from -1 lets SetOwner below see a change and take over the owner's player.
    event->m_OwnerHID = -1;
    event->m_ModuleID = -1;
    event->m_Enabled = false;
    // The member defaults to true; left so, EnableEvent would take the event as already listed and
    // never enter it in the cells.
    event->m_AddedToGrid = false;
    event->m_RedoTime = 0;
    event->m_PlayerID = 15;
    event->m_PriorityModificator = priorityModificator;
    event->m_Grid = this;
    event->ComputeCellRect(GetCellX(position), GetCellY(position), m_GridCountX, m_GridCountY);
    event->SetOwner(ownerHID, GetWorld());
    m_GameEvents[id] = event;
    ++m_Manager->s_RunningEvents;
    return id;
}

// Both ends of the rectangle are included. Callers set m_AddedToGrid themselves, and must do so to
// prevent a second entry.
void CFeedbackGrid::AddEventToCells(CFeedbackEvent* event)
{
    for (int32 x = event->m_GridStartPoint[0]; x <= event->m_GridEndPoint[0]; ++x)
        for (int32 y = event->m_GridStartPoint[1]; y <= event->m_GridEndPoint[1]; ++y)
            if (CFeedbackGridData* cell = GetCell(x + y * m_GridCountX))
                cell->InsertEvent(event);
}

void CFeedbackGrid::EraseEventFromCells(CFeedbackEvent* event)
{
    for (int32 x = event->m_GridStartPoint[0]; x <= event->m_GridEndPoint[0]; ++x)
        for (int32 y = event->m_GridStartPoint[1]; y <= event->m_GridEndPoint[1]; ++y)
            if (CFeedbackGridData* cell = GetCell(x + y * m_GridCountX))
                cell->EraseEvent(event);
}

// Offers the event to the units already present and returns true if one was handed over at once.
// False covers both an unknown id and an event that now waits.
bool CFeedbackGrid::EnableEvent(int32 moduleID, int32 ownerHID, int32 redoTime, int32 eventID)
{
    CFeedbackEvent* event = FindEvent(eventID);
    if (!event)
        return false;
    event->m_ModuleID = moduleID;
    event->m_Enabled = true;
    event->m_RedoTime = redoTime;
    event->m_RemainingTime = redoTime;
    event->SetOwner(ownerHID, GetWorld());
    // A static event is entered before the search and stays in its cells after a hand-over, so it
    // can be enabled again. The flag prevents duplicate entries on later calls.
    if (event->m_IsStatic && !event->m_AddedToGrid) {
        AddEventToCells(event);
        event->m_AddedToGrid = true;
    }
    // Cells are searched row by row from the start point, and the first one that yields a unit
    // ends the search. This order decides which citizen comes, so changing it changes the outcome
    // of the game.
    for (int32 y = event->m_GridStartPoint[1]; y <= event->m_GridEndPoint[1]; ++y)
        for (int32 x = event->m_GridStartPoint[0]; x <= event->m_GridEndPoint[0]; ++x) {
            CFeedbackGridData* cell = GetCell(x + y * m_GridCountX);
            if (!cell || !cell->FindUnitForEvent(event, false))
                continue;
            // The hand-over disabled a static event; any other ends here.
            if (!event->m_IsStatic)
                RemoveEvent(eventID, true);
            // A non-static event has been deleted by now, so its pointer must not be used after
            // this point.
            return true;
        }
    // Entered only after the search found nobody, which spares an event served at once the trip
    // into the cells and back.
    if (!event->m_IsStatic && !event->m_AddedToGrid) {
        AddEventToCells(event);
        event->m_AddedToGrid = true;
    }
    if (event->Data().m_IsMoving)
        m_MovingEvents[eventID] = event;
    // An event with a redo time changes owner map. HasEvent and TimeOutEvent look in m_GameEvents
    // only and no longer find it. On a repeated call the erase returns 0 and the event stays where
    // it is.
    if (redoTime != 0) {
        if (m_GameEvents.erase(eventID) != 0)
            m_RedoGameEvents[eventID] = event;
    }
    return false;
}

// Takes the event out of its cells and, with deleteEvent, destroys it as well. Without deleteEvent
// it stays in its map and can be enabled again.
int32 CFeedbackGrid::RemoveEvent(int32 eventId, bool deleteEvent)
{
    std::map<int32, CFeedbackEvent*>* owner = nullptr;
    CFeedbackEvent* event = TakeEvent(eventId, owner);
    if (!event)
        return -1;
    // Read before the deletion below, since it is the return value.
    const int32 module = event->m_ModuleID;
    if (event->m_AddedToGrid) {
        EraseEventFromCells(event);
        event->m_AddedToGrid = false;
    }
    if (deleteEvent) {
        owner->erase(eventId);
        // The moving map borrows the pointer, so its entry must go before the event is deleted.
        m_MovingEvents.erase(eventId);
        delete event;
        --m_Manager->s_RunningEvents;
    }
    return module;
}

void CFeedbackGrid::TimeOutEvent(int32 eventId)
{
    const auto found = m_GameEvents.find(eventId);
    if (found == m_GameEvents.end())
        return;
    // A static event survives the time-out, disabled but still listed in its cells; any other is
    // deleted.
    if (found->second->m_IsStatic)
        found->second->m_Enabled = false;
    else
        RemoveEvent(eventId, true);
}

// Returns true only when the event left the island and was removed. After false it may be gone
// too, because EnableEvent deletes a non-static event that finds a unit, so the caller must not
// use the pointer afterwards.
bool CFeedbackGrid::MoveEvent(CFeedbackEvent* event, const CFixedVector2& position)
{
    const int32 oldIndex = GetCellIndex(event->m_Position);
    const int32 newIndex = GetCellIndex(position);
    event->m_Position = position;
    // Within one cell the rectangle stays the same, so the lists need no change and no new search
    // is made.
    if (oldIndex == newIndex)
        return false;
    CWorldManager* world = GetWorld();
    // The island is asked for explicitly because cell indices are clamped: an event beyond the
    // edge would otherwise seem to stand in a border cell.
    const int32 islandHere = world ? world->GetIslandIDAtPosition(CFixedVector3(position.m_x, 0, position.m_z)) : 0;
    if (!m_Island || islandHere != m_Island->GetIslandID()) {
        // The id is copied so that the removal below does not need the event to exist after the
        // event manager's call.
        const int32 id = event->m_EventID;
        if (CGameEngine* engine = GetGameEngine())
            if (CEventManager* events = engine->GetEventManager())
                events->FireFeedbackEvent(id, event->m_ModuleID, 0);
        RemoveEvent(id, true);
        return true;
    }
    // The event leaves the cells of the old rectangle before the new one is computed, as erasing
    // relies on the old bounds.
    if (event->m_AddedToGrid) {
        EraseEventFromCells(event);
        event->m_AddedToGrid = false;
    }
    event->ComputeCellRect(GetCellX(position), GetCellY(position), m_GridCountX, m_GridCountY);
    // A static event goes back into its cells through EnableEvent, any other when no unit comes.
    EnableEvent(event->m_ModuleID, event->m_OwnerHID, event->m_RedoTime, event->m_EventID);
    return false;
}

void CFeedbackGrid::UpdateMovingEvents()
{
    // The ids are collected first because MoveEvent can erase entries from m_MovingEvents, which
    // would break a loop running over the map itself.
    m_MovingEventIDs.clear();
    for (const auto& entry : m_MovingEvents)
        m_MovingEventIDs.push_back(entry.first);
    CWorldManager* world = GetWorld();
    for (int32 id : m_MovingEventIDs) {
        // Each id is looked up again, since an earlier move in this pass may have removed the
        // event.
        const auto found = m_MovingEvents.find(id);
        if (found == m_MovingEvents.end())
            continue;
        CHandle* owner = world ? GetHandleByHID(found->second->m_OwnerHID, world) : nullptr;
        // An event whose owner no longer exists stays at its last position.
        if (owner)
            MoveEvent(found->second, CFixedVector2(owner->m_Position.m_x, owner->m_Position.m_z));
    }
}

// Changes the public place counter in the cell and its direct neighbours, up to 3 x 3 cells; in a
// corner of a larger grid only 4 are touched. To undo a change, pass the same position with the
// opposite delta.
void CFeedbackGrid::AdjustPlaceCount(const CFixedVector2& position, int32 delta)
{
    const int32 cx = GetCellX(position);
    const int32 cy = GetCellY(position);
    for (int32 y = std::max(cy - 1, 0); y <= std::min(cy + 1, m_GridCountY - 1); ++y)
        for (int32 x = std::max(cx - 1, 0); x <= std::min(cx + 1, m_GridCountX - 1); ++x)
            m_Cells[x + y * m_GridCountX].m_PlaceCount[PLACE_PUBLIC] += delta;
}

void CFeedbackGrid::RefreshEventData()
{
    // Moving events need no loop of their own, as they are the same objects found in these two
    // maps.
    for (auto* events : {&m_GameEvents, &m_RedoGameEvents})
        for (auto& entry : *events)
            entry.second->RefreshEventData();
}

// --- Units ---------------------------------------------------------------------

CFeedbackUnit* CFeedbackGrid::FindUnit(int32 hid) const
{
    const auto found = m_Units.find(hid);
    return found != m_Units.end() ? found->second : nullptr;
}

void CFeedbackGrid::AddUnit(int32 hid, const CFixedVector3& position, int32 level, int32 moral)
{
    CWorldManager* world = GetWorld();
    CHandle* object = world ? GetHandleByHID(hid, world) : nullptr;
    const int32 index = GetCellIndex(CFixedVector2(position.m_x, position.m_z));
    // Clamping keeps the index in range for any grid with cells, so the range test stops grids
    // without any. An HID already present is ignored and keeps its unit and its counts.
    if (!object || index < 0 || index >= static_cast<int32>(m_Cells.size()) || m_Units.count(hid) != 0)
        return;
    CFeedbackUnit* unit = m_Manager->AllocateUnit();
    unit->Init(object, index, position, level, moral);
    // Entered before the share is computed below, so the division by the number of units never
    // meets zero.
    m_Units[hid] = unit;
    const CPropertyDataFeedbackUnit* data = UnitData(object);
    const int32 type = data ? data->GetUnitType() : -1;
    if (type == FEEDBACKUNITTYPE_BOY || type == FEEDBACKUNITTYPE_GIRL) {
        unit->m_IsChild = true;
        ++m_ChildCount;
    } else if (type == FEEDBACKUNITTYPE_BEGGAR) {
        ++m_BeggarCount;
    } else if (type == FEEDBACKUNITTYPE_MAN) {
        ++m_MaleCount;
    } else {
        // Women land here, and so does any unit whose type is none, unknown or unavailable.
        ++m_FemaleCount;
    }
    // Percentage in fixed point with 4096 as one, rounded down twice: one man among 3 units gives
    // 136533 / 4096 = 33, and three men give 99, not 100. Children and beggars count in the
    // divisor.
    const int64 share = 409600 / static_cast<int64>(m_Units.size());
    m_GenderDistribution = static_cast<int32>((share * m_MaleCount) / 4096);
    m_Cells[index].InsertUnit(unit, true);
    ++m_Manager->s_Citizens;
}

void CFeedbackGrid::RemoveUnit(int32 hid)
{
    const auto found = m_Units.find(hid);
    if (found == m_Units.end())
        return;
    CFeedbackUnit* unit = found->second;
    // The cell drops its pointer before the unit goes back to the pool, where it may be reused for
    // another citizen.
    if (CFeedbackGridData* cell = GetCell(unit->m_GridIndex))
        cell->EraseUnit(unit);
    m_Units.erase(found);
    // The type is read while the unit still knows its object; FreeUnit below clears that link.
    const CPropertyDataFeedbackUnit* data = UnitData(unit->GetObject(GetWorld()));
    const int32 type = data ? data->GetUnitType() : -1;
    if (unit->m_IsChild)
        --m_ChildCount;
    else if (type == FEEDBACKUNITTYPE_BEGGAR)
        --m_BeggarCount;
    else if (type == FEEDBACKUNITTYPE_MAN || type == FEEDBACKUNITTYPE_BOY)
        --m_MaleCount;
    else
        --m_FemaleCount;
    m_Manager->FreeUnit(unit);
    --m_Manager->s_Citizens;
}

void CFeedbackGrid::MoveUnit(int32 hid, const CFixedVector3& position)
{
    CFeedbackUnit* unit = FindUnit(hid);
    if (!unit)
        return;
    // The exact position is updated on each call, even when the unit stays in its cell.
    unit->m_Position = position;
    const int32 index = GetCellIndex(CFixedVector2(position.m_x, position.m_z));
    if (index == unit->m_GridIndex || index < 0 || index >= static_cast<int32>(m_Cells.size()))
        return;
    CFeedbackGridData* old = GetCell(unit->m_GridIndex);
    unit->m_GridIndex = index;
    // The unit leaves the old list before it enters the new one, so it is never listed in two
    // cells.
    if (old)
        old->EraseUnit(unit);
    m_Cells[index].InsertUnit(unit, true);
}

void CFeedbackGrid::SetUnitPriority(int32 hid, int32 priority)
{
    CFeedbackUnit* unit = FindUnit(hid);
    // An equal priority returns early, so the unit keeps its place among units of the same
    // priority.
    if (!unit || unit->m_Priority == priority)
        return;
    // Only a drop passes true as the assign flag below: 5 to 3 does, 3 to 5 does not.
    const bool lower = priority < unit->m_Priority;
    unit->m_Priority = priority;
    CFeedbackGridData* cell = GetCell(unit->m_GridIndex);
    if (!cell)
        return;
    // The cell's list is ordered by priority, so the unit is taken out and inserted again to find
    // its new place.
    cell->EraseUnit(unit);
    cell->InsertUnit(unit, lower);
}

int32 CFeedbackGrid::GetUnitPriority(int32 hid, bool last) const
{
    const CFeedbackUnit* unit = FindUnit(hid);
    // With last set, -1 can also mean a known unit that still has its initial last priority.
    return unit ? (last ? unit->m_LastPriority : unit->m_Priority) : -1;
}

int32 CFeedbackGrid::GetUnitAssignedEvent(int32 hid) const
{
    const CFeedbackUnit* unit = FindUnit(hid);
    // -1 means either an unknown unit or one without an event.
    return unit ? unit->m_AssignedEvent : -1;
}

void CFeedbackGrid::SetUnitAssignedEvent(int32 hid, int32 type)
{
    if (CFeedbackUnit* unit = FindUnit(hid))
        unit->m_AssignedEvent = type;
}

int32 CFeedbackGrid::GetUnitLevel(int32 hid) const
{
    const CFeedbackUnit* unit = FindUnit(hid);
    return unit ? unit->m_Level : -1;
}

bool CFeedbackGrid::UpdateFeedbackUnitMoral(int32 hid)
{
    CWorldManager* world = GetWorld();
    CHandle* object = world ? GetHandleByHID(hid, world) : nullptr;
    // The grid is reached through the object's current island, so the unit updated may belong to a
    // grid other than this one.
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    CFeedbackGrid* grid = island ? island->GetFeedbackGrid() : nullptr;
    CFeedbackUnit* unit = grid ? grid->FindUnit(hid) : nullptr;
    if (!unit)
        return false;
    // Without the property the old morale stays, yet the result is still true: it reports that the
    // unit was found.
    if (auto* property = dynamic_cast<CPropertyFeedbackUnit*>(object->GetProperty(PROPERTYTYPE_FEEDBACKUNIT)))
        unit->m_Moral = property->GetHomeTaxMorale();
    return true;
}

// --- Manager ---------------------------------------------------------------------

void CFeedbackGridManager::FreeUnit(CFeedbackUnit* unit)
{
    if (!unit)
        return;
    // Reset drops the object link, so a unit resting in the pool refers to no citizen.
    unit->Reset();
    m_UnitPool.Free(unit);
}

int32 CFeedbackGridManager::GetMemoryUsage() const
{
    // The figure is computed from fixed sizes and not measured: one grid with 10 cells, 5 units
    // and 2 entries in m_GameEvents gives 60 + 288 + 400 + 320 + 256 = 1324.
    int32 bytes = 60;
    for (const CFeedbackGrid* grid : m_Grids)
        bytes += 288 + 40 * static_cast<int32>(grid->m_Cells.size()) + 64 * static_cast<int32>(grid->m_Units.size()) +
                 128 * static_cast<int32>(grid->m_GameEvents.size());
    return bytes;
}

std::vector<CFeedbackGrid*> CFeedbackGridManager::SortedGrids() const
{
    std::vector<CFeedbackGrid*> grids(m_Grids.begin(), m_Grids.end());
    // The set is ordered by pointer, which differs between runs, hence the sort by island id.
    // Grids without an island get -1 and come first; grids with equal ids keep the set's order.
    std::stable_sort(grids.begin(), grids.end(), [](const CFeedbackGrid* a, const CFeedbackGrid* b) {
        const int32 ia = a->GetIsland() ? a->GetIsland()->GetIslandID() : -1;
        const int32 ib = b->GetIsland() ? b->GetIsland()->GetIslandID() : -1;
        return ia < ib;
    });
    return grids;
}

void CFeedbackGridManager::Recount()
{
    // Zeroing first makes repeated calls give the same result. s_CurrentEventID is left alone, as
    // it cannot be derived from the events still alive.
    s_RunningEvents = s_EventReferences = s_Citizens = s_CitizenReferences = 0;
    for (const CFeedbackGrid* grid : m_Grids) {
        // Moving events are not added, since each is already in one of these two maps. An event
        // listed in 4 cells counts once here and 4 times among the references below.
        s_RunningEvents += static_cast<int32>(grid->m_GameEvents.size() + grid->m_RedoGameEvents.size());
        s_Citizens += static_cast<int32>(grid->m_Units.size());
        for (const CFeedbackGridData& cell : grid->GetCells()) {
            s_EventReferences += static_cast<int32>(cell.m_SortedEvents.size());
            s_CitizenReferences += static_cast<int32>(cell.m_SortedUnits.size());
        }
    }
}
