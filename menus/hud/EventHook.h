#pragma once
// The in-game event hook: every mouse-button release closes the pop-up
// panels (context menu, quick access, the warehouse item panels). It never
// takes the event, so the window tree still gets it.

#include "gui/definitions/EventHook.h"
#include "platform/PlatformTypes.h"

class CGameEngine;

class CEventHook : public CEventHookInterface
{
public:
    static constexpr int32 kTypeLeftUp = 5;
    static constexpr int32 kTypeMiddleUp = 7;
    static constexpr int32 kTypeRightUp = 9;

    // The engine whose listener set holds the ship menu; without one the
    // ship menu's item pop-up is left alone.
    explicit CEventHook(CGameEngine* engine = nullptr) : m_Engine(engine) {}
    ~CEventHook() override = default;
    // Always false.
    bool HandleEvent(const CGUIEvent& event) override;
    bool HookEvent(const CGUIEvent* event) { return event != nullptr && HandleEvent(*event); }

private:
    CGameEngine* m_Engine;
};
