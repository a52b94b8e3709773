#pragma once
// The window behind a modal frame: it fills its parent, keeps every mouse
// event from the windows below and holds the keyboard focus for the frame
// inside it. Keys it holds go to its own bindings first, then to its
// children in child order.

#include "gui/core/GUIWnd.h"

class CGUIWndModalBackground : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 14;

    explicit CGUIWndModalBackground(const CGUIWndCreateParams& settings);

    bool HitTest(const POINT& point) override;
    bool HandleEvent(const CGUIEvent& event) override;
    void DrawContent(const RECT& /*pixelClip*/) override {}
    // Fires "OnShow", then takes the focus.
    bool OnShow() override;
    // The per-frame walk: takes the focus when no window holds it.
    bool OnRender() override;
    bool OnKey(const CKeyDef& key) override;
};
