#include "gui/widgets/GUIWndBoxLayout.h"

CGUIWndBoxLayout::CGUIWndBoxLayout(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndBoxLayout::CGUIWndBoxLayout(const char* accessId) : CGUIWndBoxLayout(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
