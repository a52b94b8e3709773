/*
 * Lays a window over others and decides for each point whether it takes the mouse or lets the
 * window beneath have it. HitTest finds that window, runs the fixed exemptions in order and asks
 * the list of exempt names last. The names and their positions are kept in two members that must
 * change together. Clicks can hide the frame, and wheel steps go out as notifications.
 */
#include "gui/definitions/GUIWndFilterFrame.h"

#include "gui/core/GUIElementMap.h"
#include "gui/definitions/ElementFilter.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndSlider.h"

#include <algorithm>

CGUIWndFilterFrame::CGUIWndFilterFrame(const CGUIWndCreateParams& settings, CGUIWnd* firstExempt,
                                       CGUIWnd* secondExempt)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_FirstExempt(firstExempt), m_SecondExempt(secondExempt)
{
    RegisterWidget(nullptr);
}

// A position counts only if it lies inside the list and the entry there has the same name, so a
// stale position reads as not listed.
bool CGUIWndFilterFrame::IsListed(const char* name) const
{
    const auto found = m_ExemptPositions.find(name);
    return found != m_ExemptPositions.end() && found->second < m_ExemptNames.size() &&
           m_ExemptNames[found->second] == name;
}

void CGUIWndFilterFrame::AddExemptElement(const char* name, bool block)
{
    if (name == nullptr)
        return;
    // A listed name is not added twice, but its window still gets the new block state below. A
    // name without a window stays listed and is looked up again at each hit test.
    if (!IsListed(name)) {
        m_ExemptPositions[name] = m_ExemptNames.size();
        m_ExemptNames.emplace_back(name);
    }
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return;
    window->SetInputBlocked(block);
    // Copies: the bar names live in the window's settings.
    const std::string horizontal = window->GetHScrollBar() != nullptr ? window->GetHScrollBarName() : "";
    const std::string vertical = window->GetVScrollBar() != nullptr ? window->GetVScrollBarName() : "";
    // The window's scroll bars join the list by recursion; a bar with the window's own name is
    // skipped, or the call would repeat without end.
    if (!horizontal.empty() && horizontal != name)
        AddExemptElement(horizontal.c_str(), block);
    if (!vertical.empty() && vertical != name)
        AddExemptElement(vertical.c_str(), block);
}

void CGUIWndFilterFrame::RemoveExemptElement(const char* name)
{
    if (name == nullptr)
        return;
    // Taking A out of A, B, C moves B to 0 and C to 1, so the positions are rebuilt.
    const auto entry = std::find(m_ExemptNames.begin(), m_ExemptNames.end(), name);
    if (entry != m_ExemptNames.end()) {
        m_ExemptNames.erase(entry);
        // The later entries moved up one place.
        m_ExemptPositions.clear();
        for (size_t i = 0; i < m_ExemptNames.size(); ++i)
            m_ExemptPositions.emplace(m_ExemptNames[i], i);
    }
    if (CGUIWnd* window = GetGUIElementMap().FindWnd(name))
        window->SetInputBlocked(false);
}

void CGUIWndFilterFrame::ClearExemptElements()
{
    // Unblock first: the names are the only way back to the windows.
    for (const std::string& name : m_ExemptNames)
        if (CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str()))
            window->SetInputBlocked(false);
    m_ExemptNames.clear();
    m_ExemptPositions.clear();
}

bool CGUIWndFilterFrame::ListPasses(const CGUIWnd* hit) const
{
    for (const std::string& name : m_ExemptNames) {
        CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
        if (window == nullptr)
            continue;
        if (window == hit)
            return true;
        // A combo box also passes the windows it owns, which have no entry of their own here.
        if (window->GetWidgetType() == CGUIWndComboBox::kWidgetType &&
            static_cast<const CGUIWndComboBox*>(window)->OwnsWindow(hit))
            return true;
    }
    return false;
}

bool CGUIWndFilterFrame::HitTest(const POINT& point)
{
    // The window below the frame, found with the frame out of the way; the
    // raw visibility, so that no show or hide event fires.
    CGUIWnd* hit = nullptr;
    if (m_Parent != nullptr) {
        // The old value is put back rather than 1, so a hidden frame stays hidden.
        const int32 visible = m_Visible;
        m_Visible = 0;
        hit = m_Parent->FindWindowAt(point);
        m_Visible = visible;
    }
    // With no parent or nothing beneath, the frame takes the point.
    if (hit == nullptr)
        return true;
    // m_FirstNotExempt withdraws only the window itself; its direct children still pass.
    if (m_FirstExempt != nullptr) {
        if (!m_FirstNotExempt && hit == m_FirstExempt)
            return false;
        if (hit->GetParent() == m_FirstExempt)
            return false;
    }
    // One visible watched window lets the point through, whichever window was hit.
    if (!m_WatchOff)
        for (CGUIWnd* watch : m_Watch)
            if (watch != nullptr && watch->IsVisible(false))
                return false;
    // The hit is not null here, so a null m_SecondExempt never matches.
    if (!m_SecondNotExempt && hit == m_SecondExempt)
        return false;
    if (!m_StratmapRuleOff && GetGUIElementMap().FindWnd("STRATMAP_DYNAMIC") != nullptr &&
        hit->GetParent() == this) {
        hit->SetInputBlocked(m_StratmapBlock != 0);
        return false;
    }
    // A scroll bar is judged as the window it scrolls.
    if (hit->GetWidgetType() == CGUIWndSlider::kWidgetType && hit->GetParent() != nullptr &&
        hit->GetParent()->IsScrollBar(hit))
        hit = hit->GetParent();
    if (ListPasses(hit))
        return false;
    if (m_AutoAdd) {
        AddExemptElement(hit->GetAccessID(), true);
        // Asked again because adding may not help: a null name is refused.
        if (ListPasses(hit))
            return false;
    }
    return true;
}

void CGUIWndFilterFrame::HideIfWanted()
{
    if (m_HideOnClick != 0)
        SetVisible(false);
}

bool CGUIWndFilterFrame::OnLeftClick(const POINT& point)
{
    // Hides before the base class handles the click.
    HideIfWanted();
    return CGUIWnd::OnLeftClick(point);
}

bool CGUIWndFilterFrame::OnMiddleClick(const POINT& point)
{
    HideIfWanted();
    return CGUIWnd::OnMiddleClick(point);
}

bool CGUIWndFilterFrame::OnRightClick(const POINT& point)
{
    HideIfWanted();
    return CGUIWnd::OnRightClick(point);
}

bool CGUIWndFilterFrame::OnMouseMove(const POINT& /*point*/) { return false; }

bool CGUIWndFilterFrame::OnMouseWheelUp()
{
    // The step counts as handled either way; m_SwallowWheel only silences the notification.
    if (m_SwallowWheel == 0) {
        const int32 block[] = {kNotifyWheelUp, 0};
        SendNotification(block);
    }
    return true;
}

bool CGUIWndFilterFrame::OnMouseWheelDown()
{
    if (m_SwallowWheel == 0) {
        const int32 block[] = {kNotifyWheelDown, 0};
        SendNotification(block);
    }
    return true;
}

void CGUIWndFilterFrame::SetVisible(bool show, bool notify, bool force)
{
    // A filtered element turns a show into a hide, and this comes first so that the focus is left
    // alone in that case.
    if (show && CElementFilter::IsEnabled() && CElementFilter::GetInstance().IsFiltered(GetAccessID()))
        show = false;
    // A shown filter takes the keys from whoever typed before.
    if (show && m_Visible == 0)
        if (CGUIWnd* focus = GetFocusWindow())
            focus->KillFocus();
    CGUIWnd::SetVisible(show, notify, force);
}
