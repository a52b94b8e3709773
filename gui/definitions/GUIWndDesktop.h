#pragma once
// The root of the window tree: an invisible window at the GUI screen's
// extent that passes on all input its children do not take. Its mouse and
// key slots answer false without looking up their event names, so a binding
// a definition or code attaches to the desktop never fires. Layout modes 1
// and 1 make it follow the screen when the screen changes size.

#include "gui/core/GUIWnd.h"

class CGUIWndDesktop : public CGUIWnd
{
public:
    // The size comes from the layout modes; width and height only serve
    // until the first layout pass when no GUI screen exists.
    CGUIWndDesktop(int32 width, int32 height, int32 widgetType);
    ~CGUIWndDesktop() override = default;

    bool OnRightDoubleClick(const POINT&) override { return false; }
    bool OnMiddleDoubleClick(const POINT&) override { return false; }
    bool OnLeftDoubleClick(const POINT&) override { return false; }
    bool OnLeftClick(const POINT&) override { return false; }
    bool OnMiddleClick(const POINT&) override { return false; }
    bool OnRightClick(const POINT&) override { return false; }
    bool OnRightButtonDown(const POINT&) override { return false; }
    bool OnMiddleButtonDown(const POINT&) override { return false; }
    bool OnLeftButtonDown(const POINT&) override { return false; }
    bool OnRightButtonUp(const POINT&) override { return false; }
    bool OnMiddleButtonUp(const POINT&) override { return false; }
    bool OnLeftButtonUp(const POINT&) override { return false; }
    bool OnMouseEnter() override { return false; }
    bool OnMouseExit() override { return false; }
    bool OnMouseMove(const POINT&) override { return false; }
    bool OnKey(const CKeyDef&) override { return false; }
};
