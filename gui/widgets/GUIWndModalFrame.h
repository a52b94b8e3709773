#pragma once
// The invisible companion behind a pop-up frame: it catches the mouse clicks
// that miss the frame. A left or middle button closes it together with the
// frames it holds; right-button actions are swallowed. No definition node
// makes one.

#include "gui/core/GUIWnd.h"

class CGUIWndModalFrame : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 14;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndModalFrame(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndModalFrame(const char* accessId);

    // Every mouse-button event is handled here, so no binding of the window runs.
    bool OnRightDoubleClick(const POINT& point) override;
    bool OnMiddleDoubleClick(const POINT& point) override;
    bool OnLeftDoubleClick(const POINT& point) override;
    bool OnLeftClick(const POINT& point) override;
    bool OnMiddleClick(const POINT& point) override;
    bool OnRightClick(const POINT& point) override;
    bool OnRightButtonDown(const POINT& point) override;
    bool OnMiddleButtonDown(const POINT& point) override;
    bool OnLeftButtonDown(const POINT& point) override;
    bool OnRightButtonUp(const POINT& point) override;
    bool OnMiddleButtonUp(const POINT& point) override;
    bool OnLeftButtonUp(const POINT& point) override;

private:
    // Hides itself, then each child in order, through the normal visibility path.
    bool Close();
};
