#include "gui/widgets/GUIWndDotlineButton.h"

CGUIWndDotlineButton::CGUIWndDotlineButton(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWndButton(settings, kWidgetType, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndDotlineButton::CGUIWndDotlineButton(const char* accessId) : CGUIWndDotlineButton(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
