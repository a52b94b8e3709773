/*
 * Collects input messages as events in one queue shared between threads. The Add methods fill an
 * event and append it under the lock, so keys, mouse and wheel keep their order of arrival.
 * TakeEvents hands the whole batch to the reader, and DiscardEvents drops it.
 */
#include "gui/DIEngine.h"

CDIEngine& CDIEngine::Instance()
{
    // Made on first use and not deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static CDIEngine* s_Instance = new CDIEngine();
    return *s_Instance;
}

void CDIEngine::AddKeyDown(uint32 virtualKey, int64 lParam, uint32 character, int32 time)
{
    SDIEvent event;
    event.m_Kind = EDIEventKind::KeyDown;
    event.m_VirtualKey = virtualKey;
    event.m_LParam = lParam;
    event.m_Char = character;
    event.m_Time = time;
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Events.push_back(event);
}

void CDIEngine::AddKeyUp(uint32 virtualKey, int64 lParam)
{
    SDIEvent event;
    event.m_Kind = EDIEventKind::KeyUp;
    event.m_VirtualKey = virtualKey;
    event.m_LParam = lParam;
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Events.push_back(event);
}

void CDIEngine::AddMouse(uint32 message, int32 x, int32 y, int32 time, const void* window)
{
    SDIEvent event;
    event.m_Kind = EDIEventKind::Mouse;
    event.m_Message = message;
    event.m_X = x;
    event.m_Y = y;
    event.m_Time = time;
    event.m_Window = window;
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Events.push_back(event);
}

void CDIEngine::AddWheel(int32 delta)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_WheelRest += delta;
    // A delta of 300 gives two +1 events and leaves 60; a following -60 brings the rest to 0
    // without an event. Negative sums work alike: -250 gives two -1 events and leaves -10.
    while (m_WheelRest >= kWheelUnitsPerStep || m_WheelRest <= -kWheelUnitsPerStep) {
        SDIEvent event;
        event.m_Kind = EDIEventKind::Wheel;
        event.m_WheelStep = m_WheelRest > 0 ? 1 : -1;
        m_WheelRest -= event.m_WheelStep * kWheelUnitsPerStep;
        m_Events.push_back(event);
    }
}

std::vector<SDIEvent> CDIEngine::TakeEvents()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    std::vector<SDIEvent> events;
    // Swapping moves the batch out without copying the events, so the lock is held only briefly.
    events.swap(m_Events);
    return events;
}

void CDIEngine::DiscardEvents()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Events.clear();
    m_WheelRest = 0;
}
