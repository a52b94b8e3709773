#pragma once
// Feedback grids: the visual feedback of an island (units walking to the
// events their buildings emit). One grid per island with an id; the manager
// lives with the world and draws the grids' debug view.

#include "platform/PlatformTypes.h"

class CInOut;
class CIsland;

// TODO: cells, units, events and their movement are not built; only what the
// world manager's tick and check-sum dump call is here.
class CFeedbackGrid {
public:
    explicit CFeedbackGrid(CIsland* island) : m_Island(island) {}
    virtual ~CFeedbackGrid() = default;

    // Moves the events in motion; called by the island's tick.
    void UpdateMovingEvents();
    // Rebuilds the event data after the players were re-initialised.
    void RefreshEventData();
    // Writes the grid's check state under "FeedBackGrid".
    void WriteCheckState(CInOut& ar);
    // Ends an ambient event (deleting it with the flag); the event's module
    // id, -1 for an unknown id. The event manager's forced end of a link.
    // TODO: least form (issue "Ambient population"): the grid holds no
    // events yet, so every id is unknown.
    virtual int32 RemoveEvent(int32 eventId, bool deleteEvent);
    // The module of a pending link gave up waiting for the ambient event.
    // TODO: least form (issue "Ambient population"): no event to time out.
    virtual void TimeOutEvent(int32 eventId);

    // The beggar units of a player the grid shows now.
    // TODO: least form (issue "Ambient population"): the grid holds no
    // units yet, so it shows none.
    virtual int32 CountBeggarUnits(int32 /*player*/) const { return 0; }
    CIsland* GetIsland() const { return m_Island; }
    // The grid's members inside the island's "m_FeedBackGrid" element.
    // TODO: the cells, units and events and their stored form come with the
    // issue "Ambient population"; nothing is written yet.
    bool Serialize(CInOut& /*ar*/) { return true; }
    // Points the grid back at its island after reading.
    void Attach(CIsland* island) { m_Island = island; }

    // The id the next feedback event gets; counts every event made.
    static int32 s_CurrentEventID;

private:
    CIsland* m_Island;
};

// TODO: the statistics and the debug drawing are not built.
class CFeedbackGridManager {
public:
    // Draws the grids' debug view while the developer switch is on.
    void DrawDebug();
};
