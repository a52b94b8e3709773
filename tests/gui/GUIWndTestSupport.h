#pragma once
// Settings of a test window: the name as access id, a path id, the extent
// and flags added to the default ones.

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
