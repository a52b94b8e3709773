#include "gui/widgets/GUIWndModalFrame.h"

#include <vector>

CGUIWndModalFrame::CGUIWndModalFrame(const CGUIWndCreateParams& settings, const Params& /*params*/, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(parent);
}

CGUIWndModalFrame::CGUIWndModalFrame(const char* accessId) : CGUIWndModalFrame(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

bool CGUIWndModalFrame::Close()
{
    SetVisible(false);
    // A copy: hiding may let a child leave the list.
    const std::vector<CGUIWnd*> children(GetChildren().begin(), GetChildren().end());
    for (CGUIWnd* child : children)
        child->SetVisible(false);
    return true;
}

bool CGUIWndModalFrame::OnRightDoubleClick(const POINT& /*point*/) { return true; }
bool CGUIWndModalFrame::OnMiddleDoubleClick(const POINT& /*point*/) { return Close(); }
bool CGUIWndModalFrame::OnLeftDoubleClick(const POINT& /*point*/) { return Close(); }
bool CGUIWndModalFrame::OnLeftClick(const POINT& /*point*/) { return Close(); }
bool CGUIWndModalFrame::OnMiddleClick(const POINT& /*point*/) { return Close(); }
bool CGUIWndModalFrame::OnRightClick(const POINT& /*point*/) { return true; }
bool CGUIWndModalFrame::OnRightButtonDown(const POINT& /*point*/) { return true; }
bool CGUIWndModalFrame::OnMiddleButtonDown(const POINT& /*point*/) { return Close(); }
bool CGUIWndModalFrame::OnLeftButtonDown(const POINT& /*point*/) { return Close(); }
bool CGUIWndModalFrame::OnRightButtonUp(const POINT& /*point*/) { return true; }
bool CGUIWndModalFrame::OnMiddleButtonUp(const POINT& /*point*/) { return Close(); }
bool CGUIWndModalFrame::OnLeftButtonUp(const POINT& /*point*/) { return Close(); }
