#include "gui/widgets/GUIWndVideoPanel.h"

CGUIWndVideoPanel::CGUIWndVideoPanel(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndVideoPanel::CGUIWndVideoPanel(const char* accessId) : CGUIWndVideoPanel(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
