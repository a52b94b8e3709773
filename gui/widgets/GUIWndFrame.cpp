#include "gui/widgets/GUIWndFrame.h"

CGUIWndFrame::CGUIWndFrame(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndFrame::CGUIWndFrame(const char* accessId) : CGUIWndFrame(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
