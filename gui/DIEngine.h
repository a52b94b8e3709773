#pragma once
// The GUI's input queue: the main window's pump hands it every key, mouse and
// wheel message; the GUI reads them on its own thread, so the queue is locked
// on the GUI side.
//
// TODO: least form for the main window's pump: the events are only kept in
// order until taken or discarded. Key definitions, filters and the delivery to
// the GUI's windows come with the GUI input subsystem.

#include "platform/PlatformTypes.h"

#include <mutex>
#include <vector>

enum class EDIEventKind
{
    KeyDown,
    KeyUp,
    Mouse,
    Wheel,
};

struct SDIEvent
{
    EDIEventKind m_Kind = EDIEventKind::KeyDown;
    uint32 m_VirtualKey = 0;
    int64 m_LParam = 0;
    // Character of a key-down, 0 when none.
    uint32 m_Char = 0;
    // Milliseconds of the process timer; 0 for key-ups and wheel events.
    int32 m_Time = 0;
    // Window message of a mouse event.
    uint32 m_Message = 0;
    int32 m_X = 0;
    int32 m_Y = 0;
    // +1 or -1 per wheel event.
    int32 m_WheelStep = 0;
    const void* m_Window = nullptr;
};

class CDIEngine
{
public:
    // Units of wheel delta per wheel event.
    static constexpr int32 kWheelUnitsPerStep = 120;

    static CDIEngine& Instance();

    void AddKeyDown(uint32 virtualKey, int64 lParam, uint32 character, int32 time);
    void AddKeyUp(uint32 virtualKey, int64 lParam);
    void AddMouse(uint32 message, int32 x, int32 y, int32 time, const void* window);
    // One event per 120 units; the rest waits for the next delta.
    void AddWheel(int32 delta);

    // Removes and returns the pending events, oldest first.
    std::vector<SDIEvent> TakeEvents();
    // Drops the pending events and any wheel rest, under the lock.
    void DiscardEvents();

private:
    std::mutex m_Lock;
    std::vector<SDIEvent> m_Events;
    int32 m_WheelRest = 0;
};
