#include "gui/widgets/GUIWndCircularlyProgressBar.h"

CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWndProgressBar(settings, kWidgetType, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(const char* accessId) : CGUIWndCircularlyProgressBar(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
