#pragma once
// The scheduler of deferred game events. A part of the simulation hands it a
// message block (type, count, arguments) and keeps the event id; when the
// event falls due, or the awaited happening is reported, the message goes to
// the game engine's event dispatcher.
//
// Ids and the order of firing are lock-step state: every participant draws
// the same ids (number x 256 + kind, numbers of removed events reused last
// released first) and fires in the same order (the indexed heap's tie rules
// for the time and module-sleep events, newest first among frame-time events
// of equal time). An event always leaves its container before its message
// is dispatched, so a handler may schedule or cancel events of any kind.

#include "engine/base/Access.h"
#include "engine/base/IndexedHeap.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
#include <list>
#include <vector>

class CGameEngine;
class CInOut;

// The message block of an event ({type, n, n arguments}); empty for none.
using CEventMsg = std::vector<int32>;

// The reported happenings of generic events, saved by name.
enum GenericEventType : int32 {
    GENERICEVENT_NONE = 0,
    GENERICEVENT_SHIPARRIVED,
    GENERICEVENT_SHIPLEFT,
    GENERICEVENT_FREEDUMMY,
    GENERICEVENT_CLEANUP,
    GENERICEVENT_QUESTCOMPLETE,
    GENERICEVENT_CARAVANARRIVED,
    GENERICEVENT_FIRESTARTED,
    GENERICEVENT_SEARCHPLAGUE,
    GENERICEVENT_FEEDBACKUNITARRIVED,
    GENERICEVENT_TOURNAMENT,
    GENERICEVENT_QUESTREWARDCHOSEN,
    GENERICEVENT_SHIPTRADEFEEDBACK,
    GENERICEVENT_CLEANUPTAKEOVERFEEDBACK,
    GENERICEVENT_COUNT
};
extern const char* const g_GenericEventTypeNames[GENERICEVENT_COUNT];

// Time and frame-time events.
struct CTimeEvent {
    int32 m_EID = 0;
    CEventMsg m_Msg;
    int32 m_Time = 0;  // due game time, ms
    int32 m_Delta = 0; // repeat interval, ms; only a positive one repeats
    bool Serialize(CInOut& ar);
};

// Worker and free-unit events: fire when a happening is reported for the HID.
struct CWorkerEvent {
    int32 m_EID = 0;
    CEventMsg m_Msg; // a free-unit event may have none
    int32 m_HID = 0;
    uint32 m_Stamp = 0; // local order of registration for walks, not saved
    bool Serialize(CInOut& ar);
};

// Ties an ambient-population event on an island's feedback grid to the AI
// module that asked for it.
struct CFeedbackEventLink {
    int32 m_EID = 0;
    CEventMsg m_Msg; // always empty; the message is built when the link fires
    int32 m_FeedbackEventID = 0;
    int32 m_IslandID = 0;
    int32 m_TimeoutEventID = 0; // time event that reports the timeout, 0 none
    bool Serialize(CInOut& ar);
};

// The target of a generic event, and the filter of RemoveEvents (-1 any; the
// type has no wildcard).
struct CGenericEventTarget {
    int32 m_HID = -1;
    int32 m_EventType = GENERICEVENT_NONE;
    int32 m_IslandID = -1;
    int32 m_PlayerID = -1;
    int32 m_ModuleID = -1;
    // This filter matches the target of an event.
    bool Matches(const CGenericEventTarget& event) const;
    bool Serialize(CInOut& ar);
};

struct CGenericEvent {
    int32 m_EID = 0;
    CEventMsg m_Msg;
    CGenericEventTarget m_Target;
    uint32 m_Stamp = 0; // local order of registration for walks, not saved
    bool Serialize(CInOut& ar);
};

struct CModuleSleepEvent {
    int32 m_EID = 0;
    int32 m_ModuleID = 0;
    int32 m_Time = 0; // wake game time, ms
    bool Serialize(CInOut& ar);
};

class CEventManager : public CAccess
{
public:
    // Id kinds (the low byte of an event id).
    enum : int32 {
        KIND_TIME = 1,
        KIND_WORKER = 4,
        KIND_FRAME_TIME = 5,
        KIND_FREE_UNIT = 7,
        KIND_FEEDBACK = 8,
        KIND_GENERIC = 9,
        KIND_MODULE_SLEEP = 10
    };

    explicit CEventManager(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}
    ~CEventManager() override = default;
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    // The generators and the seven containers under "EM." names. The recycled
    // numbers are not saved; a loaded manager starts without them.
    bool Serialize(CInOut& ar) override;

    // Messages are copied ({type, n, n words}); the caller keeps its own.
    // Due at the game time, repeating every delta ms when delta > 0 (kind 1).
    int32 AddTimeEvent(const int32* message, int32 time, int32 delta);
    // Due at now + delay; never repeats.
    int32 AddTimeEventIn(int32 delay, const int32* message);
    // The list the engine runs late in the tick (kind 5, never recycled).
    int32 AddFrameTimeEvent(const int32* message, int32 time, int32 delta);
    // Wakes the AI module at the game time with {254, 3, 1, 1, module} (kind 10).
    int32 AddModuleSleepEvent(int32 time, int32 moduleId);
    int32 AddWorkerEvent(const int32* message, int32 hid);
    // The message may be null.
    int32 AddFreeUnitEvent(const int32* message, int32 hid);
    int32 AddFeedbackEvent(int32 feedbackEventId, int32 islandId);
    void SetFeedbackTimeout(int32 feedbackId, int32 timeoutEventId);
    int32 AddGenericEvent(const CGenericEventTarget& target, const int32* message);

    // Removes the event from the container its kind names; nothing for an
    // unknown id or a kind without a container.
    void CancelEvent(int32 id);
    void RemoveTimeEvent(int32 id);
    void RemoveWorkerEvent(int32 id);
    void RemoveFrameTimeEvent(int32 id);
    void RemoveFreeUnitEvent(int32 id);
    void RemoveGenericEvent(int32 id);
    void RemoveModuleSleepEvent(int32 id);
    // Removes the link without dispatching and ends its ambient event on the
    // island's grid: forced with the flag, as a timeout without it.
    void RemoveFeedbackEvent(int32 id, bool forced);

    // Fires and removes the generic events that the filter matches; the value
    // becomes the fourth argument of messages with at least four. A filter
    // naming a module fires one event at most.
    void RemoveEvents(const CGenericEventTarget& filter, int32 value);
    // Drops, without dispatching, the worker, free-unit and generic events
    // of the object (an object that goes has nobody left to report).
    void RemoveObjectEvents(int32 hid);
    void FireWorkerEvents(int32 hid);
    void FireFreeUnitEvents(int32 hid);
    // Ends the first link of the ambient event: its timeout is cancelled and
    // {254, 4, 1, 2, a, b} dispatched.
    void FireFeedbackEvent(int32 feedbackEventId, int32 a, int32 b);

    // Fire the due events; now is the world game time.
    void RunTimeEvents(int32 now);
    void RunModuleSleepEvents(int32 now);
    void RunFrameTimeEvents(int32 now);

    // Live module-sleep, feedback, generic, worker and free-unit events of the
    // id, less 1000 for each recycled entry of its number.
    int32 CountEventsWithId(int32 id) const;

    // Writes the pending time events' messages to "timeventlog.txt" in the
    // working folder, one line each in heap order. False when it cannot open.
    bool DumpTimeEvents() const;

    size_t GetTimeEventCount() const { return static_cast<size_t>(m_TimeEvents.GetCount()); }
    size_t GetFrameTimeEventCount() const { return m_FrameTimeEvents.size(); }
    size_t GetModuleSleepEventCount() const { return static_cast<size_t>(m_ModuleSleepEvents.GetCount()); }
    size_t GetWorkerEventCount() const { return m_WorkerEvents.size(); }
    size_t GetFreeUnitEventCount() const { return m_FreeUnitEvents.size(); }
    size_t GetFeedbackEventCount() const { return m_FeedbackEvents.size(); }
    size_t GetGenericEventCount() const { return m_GenericEvents.size(); }
    int32 GetEventIDGenerator() const { return m_EventIDGenerator; }
    int32 GetFrameEventIDGenerator() const { return m_FrameEventIDGenerator; }
    size_t GetRecycledCount() const { return m_RecycledNumbers.size(); }
    // The time heap in position order (position 1 first).
    std::vector<CTimeEvent> GetTimeEvents() const;
    std::vector<CModuleSleepEvent> GetModuleSleepEvents() const;
    const std::list<CTimeEvent>& GetFrameTimeEvents() const { return m_FrameTimeEvents; }

private:
    using TimeHeap = CIndexedHeap<CTimeEvent, int32>;
    using ModuleSleepHeap = CIndexedHeap<CModuleSleepEvent, int32>;

    int32 NewEventId(int32 kind);
    void RecycleId(int32 id);
    void Dispatch(const CEventMsg& message);
    // Fires and removes the records of the list that belong to the HID.
    void FireListEvents(std::list<CWorkerEvent>& list, int32 hid);
    void RemoveListEvent(std::list<CWorkerEvent>& list, int32 id);
    int32 AddListEvent(std::list<CWorkerEvent>& list, int32 kind, const int32* message, int32 hid);
    void InsertFrameTimeEvent(CTimeEvent event);
    // Gives the loaded list and array records their walk order.
    void RestampLoadedRecords();
    bool SerializeTimeHeap(CInOut& ar);
    bool SerializeModuleSleepHeap(CInOut& ar);

    CGameEngine* m_GameEngine;                 // owner, not owned
    std::list<CTimeEvent> m_FrameTimeEvents;   // ascending by time, newest first among equal times
    TimeHeap m_TimeEvents;                     // key: due time
    std::list<CWorkerEvent> m_WorkerEvents;    // registration order
    std::list<CWorkerEvent> m_FreeUnitEvents;  // registration order
    std::vector<CFeedbackEventLink> m_FeedbackEvents;
    std::vector<CGenericEvent> m_GenericEvents;
    ModuleSleepHeap m_ModuleSleepEvents;       // key: wake time
    std::vector<int32> m_RecycledNumbers;      // id >> 8 of removed events, last released on top
    int32 m_EventIDGenerator = 0;              // next fresh number of every kind but 5
    int32 m_FrameEventIDGenerator = 0;         // next fresh number of kind 5
    uint32 m_NextStamp = 1;                    // local, not saved
};
