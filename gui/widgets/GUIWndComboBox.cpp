#include "gui/widgets/GUIWndComboBox.h"

CGUIWndComboBox::CGUIWndComboBox(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndComboBox::CGUIWndComboBox(const char* accessId) : CGUIWndComboBox(CGUIWndCreateParams(accessId), Params{}, nullptr) {}
