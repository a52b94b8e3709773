#pragma once
// The game's view of GUI input: it sees every key before the window tree and
// every mouse event after it.

class CGUIEvent;

class CEventHookInterface
{
public:
    // True when the hook took the event.
    virtual bool HandleEvent(const CGUIEvent& event) = 0;

protected:
    ~CEventHookInterface() = default;
};
