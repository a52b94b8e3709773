#pragma once
// Settings of a test window: the name as access id, a path id, the extent
// and flags added to the default ones; a window that counts its clicks.

#include "gui/core/GUIWnd.h"
#include "gui/core/GUIWndCreateParams.h"

inline CGUIWndCreateParams MakeWindowSettings(const char* name, int32 left, int32 top, int32 right, int32 bottom,
                                              const char* pathId, uint32 extraFlags = 0)
{
    CGUIWndCreateParams settings(name);
    settings.SetPathID(pathId);
    settings.m_Extent[0] = left;
    settings.m_Extent[1] = top;
    settings.m_Extent[2] = right;
    settings.m_Extent[3] = bottom;
    settings.m_Flags |= extraFlags;
    return settings;
}

// A window that counts the clicks it is given.
class CClickWnd : public CGUIWnd
{
public:
    CClickWnd(const char* name, int32 left, int32 top, int32 right, int32 bottom)
        : CGUIWnd(MakeWindowSettings(name, left, top, right, bottom, name), 0, true, nullptr)
    {
        RegisterWidget(nullptr);
    }
    bool OnLeftClick(const POINT& point) override
    {
        ++m_Clicks;
        return CGUIWnd::OnLeftClick(point);
    }
    int32 m_Clicks = 0;
};
