#include "gui/widgets/GUIWndButton.h"

CGUIWndButton::CGUIWndButton(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndButton::CGUIWndButton(const char* accessId) : CGUIWndButton(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndButton::CGUIWndButton(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* /*parent*/)
    : CGUIWnd(settings, widgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
}
