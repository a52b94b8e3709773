#pragma once
// The mouse pointer: its shapes, the shape shown, and a watchdog thread that
// shows the busy pointer when the main thread stops refreshing it.
//
// TODO: least form for the program start, which switches busy detection on.
// The shapes, the cursor list, the watchdog thread, the heartbeat and the
// clipping come with the GUI widgets and input issue.

class CMousePointer
{
public:
    static CMousePointer& Instance();

    // While on, the watchdog may show the busy pointer.
    void SetBusyDetection(bool enabled) { m_BusyDetection = enabled; }
    bool IsBusyDetection() const { return m_BusyDetection; }

private:
    bool m_BusyDetection = false;
};
