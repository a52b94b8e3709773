// The feedback grid in savegames and in the check-sum dump: the grid's
// members, its maps of units and events as "k" / "v" pairs and, after
// reading, the cell lists rebuilt from them without offering anything.

#include "Game/FeedbackGridManager.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "data/PropertyGroupsAmbient.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

// The members of the "v" element: "hasValue", then the object's own.
template <class TRead>
bool ReadMapEntries(CInOut& ar, TRead&& read)
{
    // The key lives outside the callback because a pair arrives as two sibling elements: "k"
    // stores the number and the "v" after it hands that number to read. A "v" standing ahead of
    // its "k" would be filed under key 0 or under the key before it.
    int32 key = 0;
    bool ok = true;
    ar.ForEachChild([&](const CZQString& name) {
        // Just the first letter of the element name is compared; a child starting with another
        // letter is passed over and leaves ok as it was.
        const char first = name.GetString()[0];
        if (first == 'k') {
            key = 0;
            ok = ar.SerializeIntText(ar.GetCurrentNode(), key);
        } else if (first == 'v') {
            bool hasValue = false;
            ar.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
            // An entry without a value counts as success and does not reach read, so a null
            // pointer written by WriteMapEntries is absent from the map after reading.
            ok = !hasValue || read(key);
        }
        return ok;
    });
    return ok;
}

// Writes the pairs that ReadMapEntries takes apart. std::map is walked by ascending key, so equal
// contents give the same sequence of pairs, which matters for the check-sum dump.
template <class T>
void WriteMapEntries(CInOut& ar, const std::map<int32, T*>& map)
{
    for (const auto& entry : map) {
        int32 key = entry.first;
        ar.SerializeInt("k", key);
        ar.BeginElement("v");
        bool hasValue = entry.second != nullptr;
        ar.SerializeBool("hasValue", hasValue);
        if (entry.second)
            entry.second->Serialize(ar);
        ar.EndElement("v");
    }
}

void SerializeCellPoint(CInOut& ar, const char* name, std::array<int32, 2>& point)
{
    // A record without this element leaves the point as the event already holds it.
    if (ar.IsReading() && !ar.HasElement(name))
        return;
    ar.BeginElement(name);
    ar.SerializeInt("x", point[0], ar.IsReading() ? CInOut::OPTIONAL : 0);
    ar.SerializeInt("y", point[1], ar.IsReading() ? CInOut::OPTIONAL : 0);
    ar.EndElement(name);
}

// A type saved by name inside its element; an unknown name reads as 0.
void SerializeTypeName(CInOut& ar, const char* element, const char* child, int32& value,
                       const char* (*toName)(int32), int32 (*fromName)(const char*, int32))
{
    // Reading knows two cases: a missing element leaves value untouched, while an element without
    // the child still passes through fromName and overwrites value.
    if (ar.IsReading() && !ar.HasElement(element))
        return;
    ar.BeginElement(element);
    CZQString name(toName(value));
    if (ar.IsReading()) {
        name = CZQString();
        ar.SerializeString(child, name, CInOut::OPTIONAL);
        value = fromName(name.GetString(), 0);
    } else {
        ar.SerializeString(child, name);
    }
    ar.EndElement(element);
}

// Gives FeedbackEventTypeFromName the two-parameter signature that SerializeTypeName calls; the
// fallback argument is dropped.
int32 EventTypeFromName(const char* name, int32) { return FeedbackEventTypeFromName(name); }

} // namespace

// Reads or writes one unit, the direction coming from ar. The object pointer is not saved but
// looked up from the HID, so a reading caller has to set s_ReadingWorld first, as SerializeUnits
// does; without a world the unit ends up without an object.
bool CFeedbackUnit::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    // A unit whose object was not found is written with HID 0: it reads
    // back without object and is never handed to an event.
    int32 hid = m_Object ? m_ObjectHID : 0;
    if (reading) {
        hid = 0;
        // Two element names are accepted for the handle when reading; writing uses "HID".
        if (ar.HasElement("HID"))
            ar.SerializeInt("HID", hid, optional);
        else
            ar.SerializeInt("m_HID", hid, optional);
        m_Object = s_ReadingWorld ? GetHandleByHID(hid, s_ReadingWorld) : nullptr;
        // If HID 57 finds no object, the unit keeps -1 here and is written with 0 the next time.
        m_ObjectHID = m_Object ? hid : -1;
    } else {
        ar.SerializeInt("HID", hid);
    }
    ar.SerializeIntDefault("m_Priority", m_Priority, 0);
    ar.SerializeIntDefault("m_LastPriority", m_LastPriority, 0);
    ar.SerializeInt("m_GridIndex", m_GridIndex, optional);
    ar.SerializePosition("m_Position", m_Position, optional);
    ar.SerializeInt("m_Level", m_Level, optional);
    ar.SerializeInt("m_Moral", m_Moral, optional);
    ar.SerializeInt("m_AssignedEvent", m_AssignedEvent, optional);
    ar.SerializeByteDefault("m_IsChild", m_IsChild, false);
    ar.SerializeIntDefault("m_CellPlace", m_CellPlace, 0);
    if (reading)
        m_CellPlace = std::max(m_CellPlace, 0);
    return true;
}

// Reads or writes one event. The grid pointer is not part of the record, so SerializeEvents sets
// m_Grid before it calls this.
bool CFeedbackEvent::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    // The type comes first because the event data is refreshed from it right after reading;
    // RebuildCells and AcceptsUnit later rely on Data() fitting m_EventType.
    SerializeTypeName(ar, "m_EventType", "FeedbackEvent", m_EventType, &FeedbackEventTypeName, &EventTypeFromName);
    if (reading)
        RefreshEventData();
    ar.SerializeInt("m_EventID", m_EventID, optional);
    ar.SerializeVector2Member("m_Position", m_Position, optional);
    ar.SerializeInt("m_ModuleID", m_ModuleID, optional);
    ar.SerializeInt("m_OwnerHID", m_OwnerHID, optional);
    ar.SerializeByteDefault("m_Enabled", m_Enabled, false);
    SerializeCellPoint(ar, "m_GridStartPoint", m_GridStartPoint);
    SerializeCellPoint(ar, "m_GridEndPoint", m_GridEndPoint);
    ar.SerializeInt("m_RedoTime", m_RedoTime, optional);
    ar.SerializeInt("m_RemainingTime", m_RemainingTime, optional);
    ar.SerializeIntDefault("m_PriorityModificator", m_PriorityModificator, 0);
    ar.SerializeByteDefault("m_IsStatic", m_IsStatic, true);
    ar.SerializeByteDefault("m_AddedToGrid", m_AddedToGrid, true);
    ar.SerializeByteDefault("m_Blocked", m_Blocked, false);
    ar.SerializeVector2Member("m_RequiredReachablePosition", m_RequiredReachablePosition, optional);
    // Writing creates this element every time. Reading enters it only if it is there, so a record
    // without it keeps the distance check the event was constructed with.
    if (!reading || ar.HasElement("m_MinDistanceCheck")) {
        ar.BeginElement("m_MinDistanceCheck");
        ar.SerializeInt64Default("minDistanceSquared", m_MinDistanceCheck.minDistanceSquared, 0);
        ar.SerializeIntDefault("checkHID", m_MinDistanceCheck.checkHID, 0);
        ar.EndElement("m_MinDistanceCheck");
    }
    ar.SerializeIntDefault("m_RequiredSequenceID", m_RequiredSequenceID, 0);
    SerializeTypeName(ar, "m_RequiredUnitType", "FeedbackUnitType", m_RequiredUnitType, &FeedbackUnitTypeToName,
                      &FeedbackUnitTypeFromName);
    ar.SerializeInt("m_PlayerID", m_PlayerID, optional);
    return true;
}

// Writes the units, or reads them into m_Units alone. The cell lists are not touched when reading;
// RebuildCells fills them from m_GridIndex and m_CellPlace.
bool CFeedbackGrid::SerializeUnits(CInOut& ar)
{
    if (!ar.IsReading()) {
        // Numbers the units by their index in the cell list: three units of one cell get 0, 1 and
        // 2. The reset to 0 comes first so that a unit standing in no cell does not keep a number
        // from an earlier write.
        for (auto& entry : m_Units)
            entry.second->m_CellPlace = 0;
        for (const CFeedbackGridData& cell : m_Cells)
            for (size_t place = 0; place < cell.m_SortedUnits.size(); ++place)
                cell.m_SortedUnits[place]->m_CellPlace = static_cast<int32>(place);
        ar.BeginElement("m_Units");
        WriteMapEntries(ar, m_Units);
        ar.EndElement("m_Units");
        return true;
    }
    if (!ar.HasElement("m_Units"))
        return true;
    ar.BeginElement("m_Units");
    // Static, so it is shared by all units: it is set for the length of the loop and cleared
    // below, on failure too, so that no later call looks up handles in a world left over from this
    // one.
    CFeedbackUnit::s_ReadingWorld = GetWorld();
    const bool ok = ReadMapEntries(ar, [&](int32 key) {
        CFeedbackUnit* unit = m_Manager->AllocateUnit();
        // Clears the unit before reading, since members missing from the record are optional and
        // are not reported as errors.
        unit->Reset();
        if (!unit->Serialize(ar)) {
            m_Manager->FreeUnit(unit);
            return false;
        }
        // With a repeated key the later record wins. The earlier unit goes back to the manager
        // first, because the map entry is its owner and is about to be overwritten.
        if (CFeedbackUnit* old = FindUnit(key))
            m_Manager->FreeUnit(old);
        m_Units[key] = unit;
        return true;
    });
    CFeedbackUnit::s_ReadingWorld = nullptr;
    ar.EndElement("m_Units");
    return ok;
}

// Shared by m_GameEvents and m_RedoGameEvents, with name choosing the element. The map owns its
// events, which are made with new and deleted here on failure or replacement, whereas units are
// drawn from and returned to the manager.
bool CFeedbackGrid::SerializeEvents(CInOut& ar, const char* name, std::map<int32, CFeedbackEvent*>& events)
{
    if (!ar.IsReading()) {
        ar.BeginElement(name);
        WriteMapEntries(ar, events);
        ar.EndElement(name);
        return true;
    }
    if (!ar.HasElement(name))
        return true;
    ar.BeginElement(name);
    const bool ok = ReadMapEntries(ar, [&](int32 key) {
        auto* event = new CFeedbackEvent();
        event->m_Grid = this;
        if (!event->Serialize(ar)) {
            delete event;
            return false;
        }
        const auto found = events.find(key);
        if (found != events.end())
            delete found->second;
        events[key] = event;
        return true;
    });
    ar.EndElement(name);
    return ok;
}

// Writes the whole grid, or replaces its contents when reading. Reading restores the maps and
// counts but leaves the cells unfilled, so RebuildCells has to follow before units and events can
// meet.
bool CFeedbackGrid::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    if (reading)
        ClearAll();
    bool ok = SerializeUnits(ar);
    // The call stands left of && so that it runs even when an earlier section failed; ok still
    // remembers the failure.
    ok = SerializeEvents(ar, "m_GameEvents", m_GameEvents) && ok;
    ok = SerializeEvents(ar, "m_RedoGameEvents", m_RedoGameEvents) && ok;
    // The counters of the world; after reading, the id keeps the largest
    // value read and the statistics are recounted from the grids.
    int32 counters[6] = {m_Manager->s_CurrentEventID,  m_Manager->s_RunningEvents, m_Manager->s_EventReferences,
                         m_Manager->s_EventReferences, m_Manager->s_Citizens,      m_Manager->s_CitizenReferences};
    const char* const names[6] = {"s_CurrentEventID",  "s_RunningEvents", "s_EventReferences",
                                  "s_EventReferences", "s_Citizens",      "s_CitizenReferences"};
    if (!reading) {
        for (int32 i = 0; i < 6; ++i)
            ar.SerializeInt(names[i], counters[i]);
    } else {
        int32 savedID = 0;
        ar.SerializeInt("s_CurrentEventID", savedID, optional);
        // Event ids are handed out by the manager for more than one grid, so the counter must not
        // fall: with 120 in use and 95 in the file it stays 120, with 150 in the file it becomes
        // 150.
        m_Manager->s_CurrentEventID = std::max(m_Manager->s_CurrentEventID, savedID);
    }
    ar.SerializeInt("m_GridCountX", m_GridCountX, optional);
    ar.SerializeInt("m_GridCountY", m_GridCountY, optional);
    ar.SerializeInt("m_IslandPosX", m_IslandPosX, optional);
    ar.SerializeInt("m_IslandPosY", m_IslandPosY, optional);
    ar.SerializeInt("m_ChildCount", m_ChildCount, optional);
    ar.SerializeIntDefault("m_BeggarCount", m_BeggarCount, 0);
    ar.SerializeInt("m_GenderDistribution", m_GenderDistribution, optional);
    ar.SerializeInt("m_MaleCount", m_MaleCount, optional);
    ar.SerializeInt("m_FemaleCount", m_FemaleCount, optional);
    ar.SerializeIntDefault("m_AnimalCount", m_AnimalCount, 0);
    ar.SerializeFixedArrayMember("m_DemonstrationGroupCount", m_DemonstrationGroupCount.data(),
                                 kDemonstrationPlayerCount, optional);
    // Has to wait until the grid counts are read, which happens after the events. Negative counts
    // become 0, as RebuildCells multiplies them as unsigned values.
    if (reading) {
        m_GridCountX = std::max(m_GridCountX, 0);
        m_GridCountY = std::max(m_GridCountY, 0);
        for (auto* events : {&m_GameEvents, &m_RedoGameEvents})
            for (auto& entry : *events) {
                // A rectangle outside the grid read from a file is cut to it.
                CFeedbackEvent* event = entry.second;
                for (int32 axis = 0; axis < 2; ++axis) {
                    const int32 count = axis == 0 ? m_GridCountX : m_GridCountY;
                    // With 10 columns a start of -3 becomes 0 and an end of 14 becomes 9. The
                    // inner max keeps the upper bound at 0 for an empty grid, since std::clamp
                    // needs a bound not below the lower one.
                    event->m_GridStartPoint[axis] = std::clamp(event->m_GridStartPoint[axis], 0, std::max(count - 1, 0));
                    event->m_GridEndPoint[axis] = std::clamp(event->m_GridEndPoint[axis], 0, std::max(count - 1, 0));
                }
            }
    }
    return ok;
}

// Second half of loading: sizes the cells from the counts read by Serialize, then enters events
// and units into them. Events go in before units, and neither step offers a unit to an event.
void CFeedbackGrid::RebuildCells(CIsland* island)
{
    m_Island = island;
    // Widened before multiplying, so that the product is not formed in 32-bit signed arithmetic.
    const size_t cells = static_cast<size_t>(m_GridCountX) * static_cast<size_t>(m_GridCountY);
    if (m_Cells.size() != cells) {
        // Entries of the lists about to be dropped are taken off the manager's counters, because
        // InsertEvent and InsertUnit counted each of them.
        for (CFeedbackGridData& cell : m_Cells) {
            m_Manager->s_EventReferences -= static_cast<int32>(cell.m_SortedEvents.size());
            m_Manager->s_CitizenReferences -= static_cast<int32>(cell.m_SortedUnits.size());
        }
        m_Cells.assign(cells, CFeedbackGridData(this));
    }
    // Holds plain pointers to events owned by m_GameEvents, so it is emptied and filled again from
    // the events just read.
    m_MovingEvents.clear();
    for (auto& entry : m_GameEvents) {
        CFeedbackEvent* event = entry.second;
        // A static event stays in the grid after StartEvent has disabled it, so it returns to the
        // cells if it had been added before. Other disabled events stay in the map alone and are
        // not registered as moving either.
        if (!event->m_Enabled && !(event->m_IsStatic && event->m_AddedToGrid))
            continue;
        AddEventToCells(event);
        event->m_AddedToGrid = true;
        if (event->Data().m_IsMoving)
            m_MovingEvents[entry.first] = event;
    }
    // Redo events enter the cells only while enabled, and they are not put into m_MovingEvents.
    for (auto& entry : m_RedoGameEvents)
        if (entry.second->m_Enabled) {
            AddEventToCells(entry.second);
            entry.second->m_AddedToGrid = true;
        }
    // Each unit goes in before the first that is not lower; taken from the
    // last saved place to the first, equal priorities come back in their
    // saved order (a record without places keeps the order of the HIDs).
    std::vector<CFeedbackUnit*> units;
    for (auto& entry : m_Units)
        units.push_back(entry.second);
    // Take A, B and C with equal priority and places 0, 1 and 2: C goes in first, B lands before C
    // and A before B, which gives A, B, C again. Sorting upwards would turn them round.
    std::stable_sort(units.begin(), units.end(),
                     [](const CFeedbackUnit* a, const CFeedbackUnit* b) { return a->m_CellPlace > b->m_CellPlace; });
    // The false keeps TryAssignUnit out, so loading hands over no event and draws no random
    // number. A unit whose index yields no cell remains in m_Units but cannot be found through a
    // cell list.
    for (CFeedbackUnit* unit : units)
        if (CFeedbackGridData* cell = GetCell(unit->m_GridIndex))
            cell->InsertUnit(unit, false);
    m_Manager->Recount();
}

// Writes a shorter selection than Serialize, leaving out the child, gender, animal and
// demonstration counts. It expects a writing archive, as SerializeUnits would otherwise read into
// the live grid. Like a save, it renumbers m_CellPlace.
void CFeedbackGrid::WriteCheckState(CInOut& ar)
{
    if (!ar.BeginElement("FeedBackGrid"))
        return;
    SerializeUnits(ar);
    SerializeEvents(ar, "m_GameEvents", m_GameEvents);
    SerializeEvents(ar, "m_RedoGameEvents", m_RedoGameEvents);
    ar.SerializeInt("s_CurrentEventID", m_Manager->s_CurrentEventID);
    ar.SerializeInt("m_GridCountX", m_GridCountX);
    ar.SerializeInt("m_GridCountY", m_GridCountY);
    ar.SerializeInt("m_IslandPosX", m_IslandPosX);
    ar.SerializeInt("m_IslandPosY", m_IslandPosY);
    ar.EndElement("FeedBackGrid");
}
