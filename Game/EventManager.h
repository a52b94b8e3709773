#pragma once
// The scheduler of deferred game events: a part of the simulation hands it a
// message block (type, count, arguments) and a time; when the event is due
// the message goes to the game engine's event dispatcher.
//
// TODO: least form for the game engine core and the world manager: time
// events and frame-time events without repetition order of the indexed heap,
// without recycled ids, and the module-sleep run. The indexed heaps, the
// worker, free-unit, feedback and generic containers, cancelling, the
// savegame form and the dump come with the events subsystem.

#include "platform/PlatformTypes.h"

#include <map>
#include <utility>
#include <vector>

class CGameEngine;

class CEventManager
{
public:
    explicit CEventManager(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}
    virtual ~CEventManager() = default;
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    // Copies the message (type, count, count words), due at the game time,
    // repeating every delta ms when delta is not 0; the event id (kind 1).
    int32 AddTimeEvent(const int32* message, int32 time, int32 delta);
    // The same in the list the engine runs late in the tick (kind 5).
    int32 AddFrameTimeEvent(const int32* message, int32 time, int32 delta);

    // Fires the due events of each list; now is the world game time.
    void RunTimeEvents(int32 now);
    // TODO: wakes the due AI modules once module-sleep events exist.
    void RunModuleSleepEvents(int32 now);
    void RunFrameTimeEvents(int32 now);

    size_t GetTimeEventCount() const { return m_TimeEvents.size(); }
    size_t GetFrameTimeEventCount() const { return m_FrameTimeEvents.size(); }

private:
    struct STimeEvent
    {
        int32 m_EID = 0;
        std::vector<int32> m_Msg;
        int32 m_Time = 0;
        int32 m_Delta = 0;
    };
    using TimeEventList = std::multimap<int32, STimeEvent>;

    int32 Schedule(TimeEventList& list, int32& generator, int32 kind, std::vector<int32> message, int32 time,
                   int32 delta);
    void Run(TimeEventList& list, int32& generator, int32 kind, int32 now);

    CGameEngine* m_GameEngine;
    TimeEventList m_TimeEvents;
    TimeEventList m_FrameTimeEvents;
    int32 m_EventIDGenerator = 0;
    int32 m_FrameEventIDGenerator = 0;
};
