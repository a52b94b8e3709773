#pragma once
// The window behind a modal frame: it covers the whole GUI and keeps every
// mouse event from the windows below.
//
// TODO: least form (issue "GUI renderer on the render engine, the desktop,
// graphics…"): a window over the whole GUI extent that takes every mouse
// event and draws nothing; its own look comes with that issue.

#include "gui/core/GUIWnd.h"

class CGUIWndModalBackground : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 14;

    explicit CGUIWndModalBackground(const CGUIWndCreateParams& settings);

    RECT GetRect(bool extent) override;
    bool HitTest(const POINT& point) override;
    bool HandleEvent(const CGUIEvent& event) override;
    void DrawContent(const RECT& /*pixelClip*/) override {}
};
