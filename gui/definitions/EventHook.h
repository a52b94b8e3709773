#pragma once
// The game's view of GUI input: it sees every key before the window tree and
// every mouse event after it.

class CGUIEvent;

class CEventHookInterface
{
public:
    // The owner of a hook deletes it through this interface.
    virtual ~CEventHookInterface() = default;
    // True when the hook took the event.
    virtual bool HandleEvent(const CGUIEvent& event) = 0;
};
