#include "gui/widgets/GUIWndProgressBar.h"

CGUIWndProgressBar::CGUIWndProgressBar(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndProgressBar::CGUIWndProgressBar(const char* accessId) : CGUIWndProgressBar(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndProgressBar::CGUIWndProgressBar(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* /*parent*/)
    : CGUIWnd(settings, widgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
}
