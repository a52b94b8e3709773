#include "Game/EventManager.h"

#include "Game/GameEngine/GameEngine.h"

namespace
{
constexpr int32 kTimeEventKind = 1;
constexpr int32 kFrameTimeEventKind = 5;

std::vector<int32> CopyMessage(const int32* message)
{
    if (!message || message[1] < 0)
        return {};
    return std::vector<int32>(message, message + 2 + message[1]);
}
} // namespace

int32 CEventManager::Schedule(TimeEventList& list, int32& generator, int32 kind, std::vector<int32> message,
                              int32 time, int32 delta)
{
    STimeEvent event;
    event.m_EID = generator * 256 + kind;
    ++generator;
    event.m_Msg = std::move(message);
    event.m_Time = time;
    event.m_Delta = delta;
    const int32 id = event.m_EID;
    if (kind == kFrameTimeEventKind)
        // Among equal times the newest frame-time event comes first.
        list.emplace_hint(list.lower_bound(time), time, std::move(event));
    else
        list.emplace(time, std::move(event));
    return id;
}

int32 CEventManager::AddTimeEvent(const int32* message, int32 time, int32 delta)
{
    return Schedule(m_TimeEvents, m_EventIDGenerator, kTimeEventKind, CopyMessage(message), time, delta);
}

int32 CEventManager::AddFrameTimeEvent(const int32* message, int32 time, int32 delta)
{
    return Schedule(m_FrameTimeEvents, m_FrameEventIDGenerator, kFrameTimeEventKind, CopyMessage(message), time,
                    delta);
}

void CEventManager::Run(TimeEventList& list, int32& generator, int32 kind, int32 now)
{
    // An event leaves its list before its message is dispatched, so a handler
    // may schedule into the same list.
    while (!list.empty() && list.begin()->first <= now) {
        STimeEvent event = std::move(list.begin()->second);
        list.erase(list.begin());
        if (event.m_Delta > 0)
            Schedule(list, generator, kind, event.m_Msg, event.m_Time + event.m_Delta, event.m_Delta);
        if (m_GameEngine && !event.m_Msg.empty())
            m_GameEngine->DispatchEventMessage(event.m_Msg.data());
    }
}

void CEventManager::RunTimeEvents(int32 now) { Run(m_TimeEvents, m_EventIDGenerator, kTimeEventKind, now); }

void CEventManager::RunModuleSleepEvents(int32) {}

void CEventManager::RunFrameTimeEvents(int32 now)
{
    Run(m_FrameTimeEvents, m_FrameEventIDGenerator, kFrameTimeEventKind, now);
}
