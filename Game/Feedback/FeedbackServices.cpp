/*
 * Gives other code access to the feedback grids through handle and island ids, and adds the grid's
 * small setters, queries and debug output. Calls from outside first resolve the id to an object,
 * its island and that island's grid, and return a neutral value such as 0, -1, false or null when
 * a step fails. An event is created first, which yields its id; the setters then adjust it by that
 * id, and EnableEvent links it to the event manager before switching it on in the grid. The
 * diagnostics read the manager's shared counters and the cell lists and write text lines or draw
 * overlays.
 */
#include "Game/Feedback/FeedbackServices.h"

#include "Game/EventManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "al/ALImplementation.h"
#include "al/ALOverlays.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Goes by the ground the object stands on, which can differ from the island the object itself
// names. Both pointers must be valid; GridOfOwner checks them beforehand.
CFeedbackGrid* GridOfIslandUnder(CWorldManager* world, const CHandle* owner)
{
    const int32 id = world->GetIslandIDAtPosition(owner->m_Position);
    CIsland* island = world->GetIsland(id);
    return island ? island->GetFeedbackGrid() : nullptr;
}

// Finds the object and then its grid, by position if islandChoice is set and by the object's own
// island otherwise. A grid returned here implies that world and *owner are not null, which the
// callers use without testing again. The reverse does not hold: *owner can be set while the grid
// is null.
CFeedbackGrid* GridOfOwner(CWorldManager* world, int32 hid, bool islandChoice, CHandle** owner)
{
    *owner = world ? GetHandleByHID(hid, world) : nullptr;
    if (!*owner)
        return nullptr;
    if (islandChoice)
        return GridOfIslandUnder(world, *owner);
    CIsland* island = (*owner)->GetGameIsland();
    return island ? island->GetFeedbackGrid() : nullptr;
}

void AppendLine(std::string& channel, const char* line)
{
    channel += line;
    channel += '\n';
}

} // namespace

namespace FeedbackServices
{

CFeedbackGrid* GridOfObject(CWorldManager* world, int32 hid)
{
    CHandle* owner = nullptr;
    return GridOfOwner(world, hid, false, &owner);
}

CFeedbackGrid* GridOfIsland(CWorldManager* world, int32 islandId)
{
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    return island ? island->GetFeedbackGrid() : nullptr;
}

// Returns the id from AddEvent, or 0 if the type is out of range, the balancing data is not
// loaded, or the owner or its grid is not found. The event sits at the owner's x and z; the height
// is dropped.
int32 CreateEvent(CWorldManager* world, int32 ownerHID, int32 type, bool isStatic, int32 priorityModificator,
                  bool islandChoice)
{
    if (type < 0 || type >= kFeedbackEventTypeCount || !g_pFeedbackBalancing)
        return 0;
    CHandle* owner = nullptr;
    CFeedbackGrid* grid = GridOfOwner(world, ownerHID, islandChoice, &owner);
    if (!grid)
        return 0;
    return grid->AddEvent(type, CFixedVector2(owner->m_Position.m_x, owner->m_Position.m_z), isStatic,
                          priorityModificator, ownerHID);
}

// Counterpart of GridOfObject that goes by the object's position instead of its own island.
CFeedbackGrid* GridUnderObject(CWorldManager* world, int32 hid)
{
    CHandle* owner = nullptr;
    return GridOfOwner(world, hid, true, &owner);
}

// Links an event to the event manager, optionally with a timeout, and then enables it in the grid.
// Returns 1 or 0 for the grid's answer alone, so linkId can hold a link even when 0 comes back.
// Pass the same islandChoice as to CreateEvent, or the id may be looked up in another grid.
int32 EnableEvent(CWorldManager* world, int32 ownerHID, int32 eventID, int32 timeout, bool islandChoice,
                  int32 moduleID, int32* linkId, const std::function<void(int32)>& registered)
{
    // Cleared before the early returns, so the caller does not read an old link after a failure.
    if (linkId)
        *linkId = 0;
    CHandle* owner = nullptr;
    CFeedbackGrid* grid = GridOfOwner(world, ownerHID, islandChoice, &owner);
    if (!grid || !grid->GetIsland())
        return 0;
    CGameEngine* engine = world->GetGameEngine();
    if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
        // The link is made and reported before grid->EnableEvent, because a hand-over fires the
        // event through this same manager and the link has to exist by then.
        const int32 link = events->AddFeedbackEvent(eventID, grid->GetIsland()->GetIslandID());
        if (registered)
            registered(link);
        // A timeout of 0 or less sets no timer. Otherwise the time event carries the module and
        // the link as the last two numbers of its message.
        if (timeout > 0) {
            const int32 message[] = {254, 4, 2, 2, moduleID, link};
            events->SetFeedbackTimeout(link, events->AddTimeEventIn(timeout, message));
        }
        if (linkId)
            *linkId = link;
    }
    return grid->EnableEvent(moduleID, ownerHID, 0, eventID) ? 1 : 0;
}

bool RemoveEvent(CWorldManager* world, int32 islandId, int32 eventID)
{
    CFeedbackGrid* grid = GridOfIsland(world, islandId);
    if (!grid || !grid->HasEvent(eventID))
        return false;
    grid->RemoveEvent(eventID, true);
    return true;
}

// Without a grid the share counts as reached; without balancing data, or with a key outside the
// table, it counts as not reached.
bool IsChildShareReached(CWorldManager* world, int32 islandId, int32 key)
{
    const CFeedbackGrid* grid = GridOfIsland(world, islandId);
    if (!grid)
        return true;
    if (!g_pFeedbackBalancing || key < 0 || key >= kResidentSatisfactionCount)
        return false;
    // The percentage has 12 fraction bits, which the shift cuts off. With 100 units and 20
    // children it is 81920, which gives 20, and a limit of 20 is then already reached.
    return (grid->GetChildPercentage() >> 12) >= g_pFeedbackBalancing->GetChildSpawnLimit(key);
}

// Returns -1 when there is no object, grid, cell or such place, so that 0 keeps its meaning of a
// cell without that place.
int32 GetPlaceCount(CWorldManager* world, int32 hid, int32 place)
{
    CHandle* object = nullptr;
    CFeedbackGrid* grid = GridOfOwner(world, hid, false, &object);
    if (!grid || place < 0 || place > PLACE_STREET)
        return -1;
    const CFixedVector2 at(object->m_Position.m_x, object->m_Position.m_z);
    // Cells are stored row by row: column 3 in row 2 of a grid 5 wide is index 13.
    const CFeedbackGridData* cell = grid->GetCell(grid->GetCellX(at) + grid->GetCellY(at) * grid->m_GridCountX);
    return cell ? cell->m_PlaceCount[place] : -1;
}

std::string WriteStatistics(CWorldManager* world)
{
    std::string channel;
    if (CFeedbackGridManager* manager = world ? world->GetFeedbackGridManager() : nullptr)
        manager->WriteStatistics(channel, world);
    return channel;
}

} // namespace FeedbackServices

// --- The grid's small services -------------------------------------------------

void CFeedbackGrid::SetEventBlocked(int32 eventID, bool blocked)
{
    // Looks in m_GameEvents alone, like the setters below. An unknown id is ignored without a
    // report, and redo events are not reached.
    const auto found = m_GameEvents.find(eventID);
    if (found != m_GameEvents.end())
        found->second->m_Blocked = blocked;
}

bool CFeedbackGrid::IsEventBlocked(int32 eventID) const
{
    const auto found = m_GameEvents.find(eventID);
    return found != m_GameEvents.end() && found->second->m_Blocked;
}

void CFeedbackGrid::SetEventRequiredSequence(int32 eventID, int32 sequence)
{
    // A sequence of 0 lifts the requirement, as AcceptsUnit tests it only when it is not 0.
    const auto found = m_GameEvents.find(eventID);
    if (found != m_GameEvents.end())
        found->second->m_RequiredSequenceID = sequence;
}

void CFeedbackGrid::SetEventRequiredUnitType(int32 eventID, int32 unitType)
{
    // Here too 0 means that no unit type is required.
    const auto found = m_GameEvents.find(eventID);
    if (found != m_GameEvents.end())
        found->second->m_RequiredUnitType = unitType;
}

// Despite its name this sets an upper limit: AcceptsUnit refuses units farther from checkHID than
// the distance. A checkHID of 0 turns the test off.
void CFeedbackGrid::SetEventMinDistanceCheck(int32 eventID, int64 distance, int32 checkHID)
{
    const auto found = m_GameEvents.find(eventID);
    if (found == m_GameEvents.end())
        return;
    // Squared and brought back to 12 fraction bits, the same form AcceptsUnit computes: 8192 gives
    // 16384, so a unit 8192 away passes and one 12288 away, at 36864, fails. Distances below 64
    // come out as 0, which switches the test off.
    found->second->m_MinDistanceCheck.minDistanceSquared = (distance * distance) / 4096;
    found->second->m_MinDistanceCheck.checkHID = checkHID;
}

int32 CFeedbackGrid::GetDemonstrationGroupCount(int32 player) const
{
    // The unsigned cast turns a negative player into a huge number, so one comparison covers both
    // ends of the range.
    if (static_cast<uint32>(player) >= static_cast<uint32>(kDemonstrationPlayerCount))
        return 0;
    return m_DemonstrationGroupCount[player];
}

// Adds to the count, so a negative value lowers it. Players outside the table are ignored.
void CFeedbackGrid::AddDemonstrationGroupCount(int32 player, int32 value)
{
    if (static_cast<uint32>(player) < static_cast<uint32>(kDemonstrationPlayerCount))
        m_DemonstrationGroupCount[player] += value;
}

// Children as a percentage of all units, with 12 fraction bits; an empty grid gives 0 instead of
// dividing by it.
int64 CFeedbackGrid::GetChildPercentage() const
{
    const int64 units = static_cast<int64>(m_Units.size());
    if (units == 0)
        return 0;
    // 409600 is 100 times 4096. The division comes first and drops its remainder: 2 children among
    // 7 units give 2 * 58514 = 117028, which is 28 after the shift in IsChildShareReached.
    return m_ChildCount * (409600 / units);
}

// Returns the HID of a unit whose assigned event equals value, or -1. The type only shapes the
// search area; it is not compared with the unit. The first match in cell order wins, which need
// not be the nearest unit.
int32 CFeedbackGrid::FindUnitNear(int32 ownerHID, int32 type, int32 value) const
{
    CWorldManager* world = GetWorld();
    CHandle* owner = world ? GetHandleByHID(ownerHID, world) : nullptr;
    if (!owner || type < 0 || type >= kFeedbackEventTypeCount)
        return -1;
    // A temporary event that enters neither map nor cells. It exists so that ComputeCellRect
    // yields the same rectangle a real event of this type would have around the owner.
    CFeedbackEvent probe;
    probe.m_EventType = type;
    probe.RefreshEventData();
    probe.m_EventID = -1;
    probe.m_OwnerHID = ownerHID;
    probe.m_IsStatic = false;
    probe.m_Position = CFixedVector2(owner->m_Position.m_x, owner->m_Position.m_z);
    probe.ComputeCellRect(GetCellX(probe.m_Position), GetCellY(probe.m_Position), m_GridCountX, m_GridCountY);
    for (int32 x = probe.m_GridStartPoint[0]; x <= probe.m_GridEndPoint[0]; ++x)
        for (int32 y = probe.m_GridStartPoint[1]; y <= probe.m_GridEndPoint[1]; ++y) {
            const int32 index = x + y * m_GridCountX;
            if (index < 0 || index >= static_cast<int32>(m_Cells.size()))
                continue;
            // The list is sorted by priority, so within a cell the match with the lowest priority
            // is found first. Units without an object are passed over.
            for (const CFeedbackUnit* unit : m_Cells[index].m_SortedUnits)
                if (unit->m_AssignedEvent == value && unit->GetObject(world))
                    return unit->GetHID();
        }
    return -1;
}

void CFeedbackGrid::DumpEventsOfObject(std::string& channel, int32 hid) const
{
    AppendLine(channel, "Events for selected Handle:");
    char line[160];
    for (const auto& entry : m_GameEvents) {
        const CFeedbackEvent* event = entry.second;
        if (event->m_OwnerHID != hid)
            continue;
        // snprintf cuts a line that does not fit the buffer rather than writing past it.
        std::snprintf(line, sizeof(line), "ID: %d - Type: %s - Radius: %d", event->m_EventID,
                      FeedbackEventTypeName(event->m_EventType), event->Data().m_Radius);
        AppendLine(channel, line);
    }
}

// Frames each cell that holds events and writes their number above it. A selectedHID of 0 or less
// counts all events, a positive one only those of that owner.
void CFeedbackGrid::DrawDebug(int32 selectedHID)
{
    static const float kColour[4] = {0.48f, 0.788f, 0.86f, 0.5f};
    static const float kOddColour[4] = {0.24f, 0.4f, 1.0f, 0.5f};
    CWorldManager* world = GetWorld();
    CALOverlays* overlayPart = CALImplementation::GetOverlays(world ? world->GetGameInterface() : nullptr);
    if (!overlayPart)
        return;
    CALOverlays& overlays = *overlayPart;
    for (int32 i = 0; i < static_cast<int32>(m_Cells.size()); ++i) {
        int32 count = 0;
        for (const CFeedbackEvent* event : m_Cells[i].m_SortedEvents)
            if (selectedHID <= 0 || event->m_OwnerHID == selectedHID)
                ++count;
        if (count == 0)
            continue;
        const int32 column = i % m_GridCountX;
        const int32 row = i / m_GridCountX;
        // A cell spans 4 tiles and the frame reaches 2 to each side of this point. Index 13 in a
        // grid 5 wide is column 3, row 2, so it lies 12 and 8 tiles from the island's position.
        const int32 x = m_IslandPosX + 4 * column;
        const int32 z = m_IslandPosY + 4 * row;
        const POINT tile {x, z};
        const float height = world ? static_cast<float>(world->GetTerrainHeightAtTile(tile)) / 4096.0f : 0.0f;
        // True when column and row differ in parity, so neighbouring cells alternate in colour
        // like a chessboard.
        const bool odd = (column % 2) != (row % 2);
        overlays.AddFrameRectangle(static_cast<float>(x - 2), static_cast<float>(x + 2), static_cast<float>(z - 2),
                                   static_cast<float>(z + 2), odd ? kOddColour : kColour, height);
        char text[16];
        std::snprintf(text, sizeof(text), "%d", count);
        const float at[3] = {static_cast<float>(x), height + 1.0f, static_cast<float>(z)};
        overlays.AddFloatingText(at, CZQStringW(text));
    }
}

// --- The manager's diagnostics -------------------------------------------------

void CFeedbackGridManager::WriteStatistics(std::string& channel, CWorldManager* world) const
{
    char line[160];
    std::snprintf(line, sizeof(line), "Events : %i", s_RunningEvents);
    AppendLine(channel, line);
    std::snprintf(line, sizeof(line), "Citizens : %i", s_Citizens);
    AppendLine(channel, line);
    std::snprintf(line, sizeof(line), "Event references : %i", s_EventReferences);
    AppendLine(channel, line);
    std::snprintf(line, sizeof(line), "Citizen references : %i", s_CitizenReferences);
    AppendLine(channel, line);
    // The usage is divided as an integer, so a part of a kilobyte is dropped.
    std::snprintf(line, sizeof(line), "Memory Usage: %d (KB)", GetMemoryUsage() / 1024);
    AppendLine(channel, line);
    AppendLine(channel, "");
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const int32 current = engine ? engine->m_CurrentIslandID : 0;
    // An island id of 0 or less means no current island, and the two resident lines are then left
    // out.
    if (const CFeedbackGrid* grid = current > 0 ? FeedbackServices::GridOfIsland(world, current) : nullptr) {
        const int32 units = static_cast<int32>(grid->m_Units.size());
        // Children are part of m_Units, so 50 units with 12 children print 38 residents of 50 in
        // total. The max keeps the figure from going negative.
        const int32 residents = std::max(units - grid->m_ChildCount, 0);
        std::snprintf(line, sizeof(line), "Residents on current Island: %d / (total %d)", residents,
                      residents + grid->m_ChildCount);
        AppendLine(channel, line);
        std::snprintf(line, sizeof(line), "Children on current Island: %d", grid->m_ChildCount);
        AppendLine(channel, line);
    }
    // With several objects selected, just the first one is looked at; the count is tested before
    // front() because that needs a list that is not empty.
    const int32 selected = world && world->GetSelectionCount() > 0 ? world->GetSelection().front() : 0;
    if (const CFeedbackGrid* grid = selected != 0 ? FeedbackServices::GridOfObject(world, selected) : nullptr)
        grid->DumpEventsOfObject(channel, selected);
    AppendLine(channel, "");
}

void CFeedbackGridManager::DrawDebug(CWorldManager* world)
{
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const int32 current = engine ? engine->m_CurrentIslandID : 0;
    const int32 selected = world && world->GetSelectionCount() > 0 ? world->GetSelection().front() : 0;
    // Draws the grid of the current island and stops there. Grids without an island are skipped,
    // since their id could not be asked for.
    for (CFeedbackGrid* grid : SortedGrids())
        if (grid->GetIsland() && grid->GetIsland()->GetIslandID() == current) {
            grid->DrawDebug(selected);
            return;
        }
}
