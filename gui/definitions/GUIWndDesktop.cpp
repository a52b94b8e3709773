/*
 * Builds the root window's settings, with its extent and layout modes, and hands them to the base
 * class before naming the window.
 */
#include "gui/definitions/GUIWndDesktop.h"

#include "gui/core/GUIWndCreateParams.h"

namespace
{
CGUIWndCreateParams DesktopSettings(int32 width, int32 height)
{
    CGUIWndCreateParams settings;
    // Origin first, then size: 800 by 600 gives 0, 0, 800, 600.
    settings.m_Extent[0] = 0;
    settings.m_Extent[1] = 0;
    settings.m_Extent[2] = width;
    settings.m_Extent[3] = height;
    // Fill the parent, which for the root is the GUI screen.
    settings.m_LayoutModeH = 1;
    settings.m_LayoutModeV = 1;
    return settings;
}
} // namespace

CGUIWndDesktop::CGUIWndDesktop(int32 width, int32 height, int32 widgetType)
    : CGUIWnd(DesktopSettings(width, height), widgetType, true, nullptr)
{
    SetDebugName("Desktop");
    SetRect(0, 0, width, height);
}
