#pragma once
// The root window of the window tree, at the GUI extent.
//
// TODO: least form (issue "GUI renderer on the render engine, the desktop,
// graphics…"): a window of widget type 0 without name that draws its tree
// as every window does; the frame's pre-render walk comes with the real
// desktop.

#include "gui/core/GUIWnd.h"

class CGUIWndDesktop : public CGUIWnd
{
public:
    CGUIWndDesktop(int32 width, int32 height, bool /*flag*/) : m_Width(width), m_Height(height)
    {
        SetRect(0, 0, width, height);
    }
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

private:
    int32 m_Width;
    int32 m_Height;
};
