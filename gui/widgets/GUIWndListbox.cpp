#include "gui/widgets/GUIWndListbox.h"

CGUIWndListbox::CGUIWndListbox(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndListbox::CGUIWndListbox(const char* accessId) : CGUIWndListbox(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
