#include "gui/widgets/GUIWndModalFrame.h"

CGUIWndModalFrame::CGUIWndModalFrame(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndModalFrame::CGUIWndModalFrame(const char* accessId) : CGUIWndModalFrame(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
