#pragma once
// Feedback grids: the ambient population of an island (residents, beggars
// and children walking about) and the game events they react to. Each
// island with a population has one grid of 4 x 4-tile cells; an event is
// entered in every cell within its radius, a unit in the cell it stands in,
// and wherever the two meet and the unit passes the event's tests the unit
// is handed to the event and the owning script learns which unit came.
// Every draw comes from the game's random table in a fixed order, so each
// participant hands the same unit to the same event. The world's manager
// keeps the set of grids, the unit pool and the counters of one world.

#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class CInOut;
class CIsland;
class CHandle;
class CWorldManager;
class CGameEngine;
class CFeedbackGrid;
class CFeedbackGridManager;
class CFeedbackGridData;
struct FeedbackEventDataEntry;

// Event types 0..35 (the feedback actions); unit types 0..5.
constexpr int32 kFeedbackEventTypeCount = 36;
constexpr int32 kDemonstrationPlayerCount = 30;
// Targetplace values and the place counters they index.
enum EFeedbackPlace : int32 { PLACE_ALL = 0, PLACE_MARKETPLACE = 1, PLACE_PUBLIC = 2, PLACE_STREET = 3 };
// The "UnitType" values of a unit's asset.
enum EFeedbackUnitType : int32 {
    FEEDBACKUNITTYPE_NONE = 0,
    FEEDBACKUNITTYPE_MAN = 1,
    FEEDBACKUNITTYPE_WOMAN = 2,
    FEEDBACKUNITTYPE_BOY = 3,
    FEEDBACKUNITTYPE_GIRL = 4,
    FEEDBACKUNITTYPE_BEGGAR = 5,
};
// PlayerIDRestriction values.
enum EFeedbackPlayerRestriction : int32 { RESTRICTION_NONE = 0, RESTRICTION_SAME_PLAYER = 1, RESTRICTION_OTHER_PLAYER = 2 };

// The event type of a name, case-insensitive; 0 for an unknown name.
int32 FeedbackEventTypeFromName(const char* name);
const char* FeedbackEventTypeName(int32 type);

class CFeedbackUnit : public CAccess {
public:
    ~CFeedbackUnit() override = default;
    bool Serialize(CInOut& ar) override;

    void Init(CHandle* object, int32 gridIndex, const CFixedVector3& position, int32 level, int32 moral);
    void Reset();
    // The object's HID; -1 without object.
    int32 GetHID() const { return m_Object ? m_ObjectHID : -1; }
    // The object while it still lives (by HID, never a stale pointer).
    CHandle* GetObject(CWorldManager* world) const;

    CHandle* m_Object = nullptr;
    int32 m_Priority = 0;
    int32 m_LastPriority = -1;
    int32 m_GridIndex = 0;
    CFixedVector3 m_Position;
    int32 m_Level = 0;
    int32 m_Moral = 0;
    int32 m_AssignedEvent = -1;
    bool m_IsChild = false;

    // The HID m_Object had when it was taken; the lookup uses it.
    int32 m_ObjectHID = -1;
    // The unit's place in its cell's list as last written or read
    // ("m_CellPlace"): units of equal priority stand in the order they came
    // into the cell, which the rest of the record does not tell, and the
    // hand-overs follow that order, so a loaded game restores it.
    int32 m_CellPlace = 0;
    // The world to look the object up in while reading.
    static CWorldManager* s_ReadingWorld;
};

struct SFeedbackMinDistanceCheck {
    int64 minDistanceSquared = 0;
    int32 checkHID = 0;
};

class CFeedbackEvent : public CAccess {
public:
    CFeedbackEvent();
    ~CFeedbackEvent() override = default;
    bool Serialize(CInOut& ar) override;

    // The type's data from the balancing; a zero entry without balancing.
    void RefreshEventData();
    const FeedbackEventDataEntry& Data() const { return *m_EventData; }
    // Priority + modificator; the assigned priority when above 0, else the priority, + modificator.
    int32 GetEffectivePriority() const;
    int32 GetAssignedPriority() const;
    void ComputeCellRect(int32 cellX, int32 cellY, int32 countX, int32 countY);
    void SetOwner(int32 ownerHID, CWorldManager* world);
    void FindReachablePosition(CWorldManager* world);
    bool AcceptsUnit(CFeedbackGridData& cell, CFeedbackUnit& unit);

    int32 m_EventType = 1;
    const FeedbackEventDataEntry* m_EventData = nullptr;
    int32 m_EventID = 0;
    CFixedVector2 m_Position;
    int32 m_ModuleID = -1;
    int32 m_OwnerHID = -1;
    bool m_Enabled = false;
    std::array<int32, 2> m_GridStartPoint {};
    std::array<int32, 2> m_GridEndPoint {};
    int32 m_RedoTime = 0;
    int32 m_RemainingTime = 0;
    int32 m_PriorityModificator = 0;
    bool m_IsStatic = true;
    bool m_AddedToGrid = true;
    bool m_Blocked = false;
    CFixedVector2 m_RequiredReachablePosition;
    SFeedbackMinDistanceCheck m_MinDistanceCheck;
    int32 m_RequiredSequenceID = 0;
    int32 m_RequiredUnitType = 0;
    int32 m_PlayerID = 15;

    // The grid the event lives in (not saved; set when it is made or read).
    CFeedbackGrid* m_Grid = nullptr;
};

class CFeedbackGridData {
public:
    explicit CFeedbackGridData(CFeedbackGrid* grid = nullptr) : m_Grid(grid) {}
    // A copy carries the grid and the counters; its lists start empty.
    CFeedbackGridData(const CFeedbackGridData& other) : m_Grid(other.m_Grid), m_PlaceCount(other.m_PlaceCount) {}
    CFeedbackGridData& operator=(const CFeedbackGridData& other)
    {
        m_Grid = other.m_Grid;
        m_PlaceCount = other.m_PlaceCount;
        m_SortedUnits.clear();
        m_SortedEvents.clear();
        return *this;
    }
    virtual ~CFeedbackGridData() = default;
    virtual bool IsValid() const { return true; }

    void InsertUnit(CFeedbackUnit* unit, bool assign);
    void EraseUnit(CFeedbackUnit* unit);
    void InsertEvent(CFeedbackEvent* event);
    void EraseEvent(CFeedbackEvent* event);
    void TryAssignUnit(CFeedbackUnit* unit);
    bool FindUnitForEvent(CFeedbackEvent* event, bool end);
    void Assign(CFeedbackEvent* event, CFeedbackUnit* unit, bool end);
    void StartEvent(CFeedbackEvent* event, CFeedbackUnit* unit, bool end);

    CFeedbackGrid* m_Grid;
    std::array<int32, 4> m_PlaceCount {};
    std::vector<CFeedbackUnit*> m_SortedUnits;
    std::vector<CFeedbackEvent*> m_SortedEvents;
};

class CFeedbackGrid {
public:
    // A grid for the island's extent in tiles, registered with the world's manager.
    CFeedbackGrid(CIsland* island, int32 left = 0, int32 top = 0, int32 width = 0, int32 height = 0);
    virtual ~CFeedbackGrid();
    CFeedbackGrid(const CFeedbackGrid&) = delete;
    CFeedbackGrid& operator=(const CFeedbackGrid&) = delete;

    // --- Geometry
    int32 GetCellX(const CFixedVector2& position) const;
    int32 GetCellY(const CFixedVector2& position) const;
    int32 GetCellIndex(const CFixedVector2& position) const { return GetCellX(position) + GetCellY(position) * m_GridCountX; }
    CFeedbackGridData* GetCell(int32 index) { return index >= 0 && index < static_cast<int32>(m_Cells.size()) ? &m_Cells[index] : nullptr; }
    const std::vector<CFeedbackGridData>& GetCells() const { return m_Cells; }

    // --- Events
    int32 AddEvent(int32 type, const CFixedVector2& position, bool isStatic, int32 priorityModificator, int32 ownerHID);
    bool EnableEvent(int32 moduleID, int32 ownerHID, int32 redoTime, int32 eventID);
    // The event's module id, -1 for an unknown id. The event manager's forced end of a link.
    virtual int32 RemoveEvent(int32 eventId, bool deleteEvent);
    bool HasEvent(int32 eventID) const { return m_GameEvents.count(eventID) != 0; }
    // The module of a pending link gave up waiting for the event.
    virtual void TimeOutEvent(int32 eventId);
    bool MoveEvent(CFeedbackEvent* event, const CFixedVector2& position);
    // Moves the events in motion with their owners; called by the island's tick.
    void UpdateMovingEvents();
    void AdjustPlaceCount(const CFixedVector2& position, int32 delta);
    // Re-reads the event data after the players were re-initialised.
    void RefreshEventData();
    void AddEventToCells(CFeedbackEvent* event);
    CFeedbackEvent* FindEvent(int32 eventID) const;

    // --- Units
    void AddUnit(int32 hid, const CFixedVector3& position, int32 level, int32 moral);
    void RemoveUnit(int32 hid);
    void MoveUnit(int32 hid, const CFixedVector3& position);
    void SetUnitPriority(int32 hid, int32 priority);
    int32 GetUnitPriority(int32 hid, bool last) const;
    int32 GetUnitAssignedEvent(int32 hid) const;
    void SetUnitAssignedEvent(int32 hid, int32 type);
    int32 GetUnitLevel(int32 hid) const;
    bool UpdateFeedbackUnitMoral(int32 hid);
    CFeedbackUnit* FindUnit(int32 hid) const;
    // The beggar units the grid holds (every player's; the grid keeps no player per unit).
    virtual int32 CountBeggarUnits(int32 /*player*/) const { return m_BeggarCount; }

    // --- Services
    void SetEventBlocked(int32 eventID, bool blocked);
    bool IsEventBlocked(int32 eventID) const;
    void SetEventRequiredSequence(int32 eventID, int32 sequence);
    void SetEventRequiredUnitType(int32 eventID, int32 unitType);
    void SetEventMinDistanceCheck(int32 eventID, int64 distance, int32 checkHID);
    int32 GetDemonstrationGroupCount(int32 player) const;
    void AddDemonstrationGroupCount(int32 player, int32 value);
    int64 GetChildPercentage() const;
    int32 FindUnitNear(int32 ownerHID, int32 type, int32 value) const;
    void DumpEventsOfObject(std::string& channel, int32 hid) const;
    // The overlay: a square and the count per cell holding events (the selected object's only).
    void DrawDebug(int32 selectedHID);

    // --- Persistence
    // The grid's members inside the island's "m_FeedBackGrid" element.
    bool Serialize(CInOut& ar);
    // After reading: the cell lists from the events and units, offering nothing.
    void RebuildCells(CIsland* island);
    // The reduced form under "FeedBackGrid".
    void WriteCheckState(CInOut& ar);
    // Points the grid back at its island after reading.
    void Attach(CIsland* island) { m_Island = island; }

    CIsland* GetIsland() const { return m_Island; }
    CWorldManager* GetWorld() const;
    CGameEngine* GetGameEngine() const;
    CFeedbackGridManager* GetManager() const { return m_Manager; }

    std::vector<CFeedbackGridData> m_Cells;
    std::map<int32, CFeedbackUnit*> m_Units;
    std::map<int32, CFeedbackEvent*> m_GameEvents;
    std::map<int32, CFeedbackEvent*> m_RedoGameEvents;
    std::map<int32, CFeedbackEvent*> m_MovingEvents;
    int32 m_GridCountX = 0;
    int32 m_GridCountY = 0;
    int32 m_IslandPosX = 0;
    int32 m_IslandPosY = 0;
    int32 m_ChildCount = 0;
    int32 m_BeggarCount = 0;
    int32 m_MaleCount = 0;
    int32 m_FemaleCount = 0;
    int32 m_GenderDistribution = 50;
    int32 m_AnimalCount = 0;
    CIsland* m_Island;
    std::array<int32, kDemonstrationPlayerCount> m_DemonstrationGroupCount {};
    std::vector<int32> m_MovingEventIDs;

private:
    CFeedbackEvent* TakeEvent(int32 eventID, std::map<int32, CFeedbackEvent*>*& owner);
    void EraseEventFromCells(CFeedbackEvent* event);
    void ClearAll();
    bool SerializeUnits(CInOut& ar);
    bool SerializeEvents(CInOut& ar, const char* name, std::map<int32, CFeedbackEvent*>& events);

    CFeedbackGridManager* m_Manager = nullptr;
    // A grid outside a world (no manager) keeps its own.
    CFeedbackGridManager* m_OwnManager = nullptr;
};

class CFeedbackGridManager {
public:
    CFeedbackGridManager() = default;
    virtual ~CFeedbackGridManager() = default;

    void RegisterGrid(CFeedbackGrid* grid) { m_Grids.insert(grid); }
    void UnregisterGrid(CFeedbackGrid* grid) { m_Grids.erase(grid); }
    CFeedbackUnit* AllocateUnit() { return m_UnitPool.Allocate(); }
    void FreeUnit(CFeedbackUnit* unit);
    int32 GetMemoryUsage() const;
    // The statistics lines of the "feedback" debug channel.
    void WriteStatistics(std::string& channel, CWorldManager* world) const;
    // The overlay of the grid of the current island.
    void DrawDebug(CWorldManager* world);
    // After a savegame: the statistics counters again from the grids.
    void Recount();
    // A script's value for the manager. No effect is defined for it: the
    // entry takes the value and changes nothing.
    void Notify(int32 /*value*/) {}

    // The grids in a fixed order (by island id), never by address.
    std::vector<CFeedbackGrid*> SortedGrids() const;

    std::set<CFeedbackGrid*> m_Grids;
    CFreeingObjectPool<CFeedbackUnit> m_UnitPool {128};

    // One set of counters per world: the last event id handed out, the
    // events alive, the entries of the cells' event lists, the units and
    // the entries of the cells' unit lists.
    int32 s_CurrentEventID = 0;
    int32 s_RunningEvents = 0;
    int32 s_EventReferences = 0;
    int32 s_Citizens = 0;
    int32 s_CitizenReferences = 0;
};
