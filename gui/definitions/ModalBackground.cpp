/*
 * Swallows mouse input behind a modal frame by claiming a hit at every point, and fills a vacant
 * keyboard focus: it takes the focus when shown and again on a render pass that finds no focus
 * window.
 */
#include "gui/definitions/ModalBackground.h"

#include "gui/managers/GUIEvent.h"

CGUIWndModalBackground::CGUIWndModalBackground(const CGUIWndCreateParams& settings)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    RegisterWidget(nullptr);
}

bool CGUIWndModalBackground::HitTest(const POINT& /*point*/) { return true; }

bool CGUIWndModalBackground::HandleEvent(const CGUIEvent& event)
{
    const bool childTook = CGUIWnd::HandleEvent(event);
    // Keys belong to the focus window; every mouse event stops here.
    return event.GetType() == CGUIEvent::kTypeKey ? childTook : IsVisible(false) || childTook;
}

bool CGUIWndModalBackground::OnShow()
{
    const bool result = CGUIWnd::OnShow();
    SetFocus();
    return result;
}

bool CGUIWndModalBackground::OnRender()
{
    const bool result = CGUIWnd::OnRender();
    if (GetFocusWindow() == nullptr)
        SetFocus();
    return result;
}

// The first child to answer true ends the search, so later children do not see the key; false
// means neither the own bindings nor a child used it.
bool CGUIWndModalBackground::OnKey(const CKeyDef& key)
{
    if (CGUIWnd::OnKey(key))
        return true;
    // A copy: a handler may change the tree.
    const std::list<CGUIWnd*> children = GetChildren();
    for (CGUIWnd* child : children) {
        if (child->OnKey(key))
            return true;
    }
    return false;
}
