#include "gui/widgets/GUIWndCircularlyProgressBar.h"

CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWndProgressBar(settings, kWidgetType, nullptr)
{
    m_Setting = params;
    if (m_Setting.m_Maximum <= 0)
        m_Setting.m_Maximum = 100;
    RegisterWidget(parent);
}

CGUIWndCircularlyProgressBar::CGUIWndCircularlyProgressBar(const char* accessId) : CGUIWndCircularlyProgressBar(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
