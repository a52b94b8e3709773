#pragma once
// The in-game event hook: every mouse-button release closes the pop-up
// panels (context menu, quick access, the warehouse item panels). It never
// takes the event, so the window tree still gets it.

#include "gui/definitions/EventHook.h"
#include "platform/PlatformTypes.h"

class CEventHook : public CEventHookInterface
{
public:
    static constexpr int32 kTypeLeftUp = 5;
    static constexpr int32 kTypeMiddleUp = 7;
    static constexpr int32 kTypeRightUp = 9;

    CEventHook() = default;
    virtual ~CEventHook() = default;
    // Always false.
    bool HandleEvent(const CGUIEvent& event) override;
    bool HookEvent(const CGUIEvent* event) { return event != nullptr && HandleEvent(*event); }
};
