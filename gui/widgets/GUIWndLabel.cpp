#include "gui/widgets/GUIWndLabel.h"

CGUIWndLabel::CGUIWndLabel(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndLabel::CGUIWndLabel(const char* accessId) : CGUIWndLabel(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

void CGUIWndLabel::SetTextGUID(int32 guid, bool /*flag*/)
{
    m_TextGUID = guid;
    if (CGUIWnd* parent = GetParent())
        parent->ResetScrollPosition();
}
