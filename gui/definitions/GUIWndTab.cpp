/*
 * Switches tabs by letting each tab point to a leader, whose list holds the tabs that are shown
 * and hidden together. A click goes from the tab to its leader, and Activate then calls ShowPage
 * on each member of that list. Index queries and SelectIndex climb to the root leader first. A
 * static list of live tabs lets the destructor clear the pointers other tabs hold, so it must stay
 * in step with construction and destruction.
 */
#include "gui/definitions/GUIWndTab.h"

#include "gui/core/GUIWndCreateParams.h"

#include <algorithm>
#include <string>

namespace
{
CGUIWndCreateParams TabSettings(const RECT& rect)
{
    CGUIWndCreateParams settings;
    settings.m_Extent[0] = rect.left;
    settings.m_Extent[1] = rect.top;
    settings.m_Extent[2] = rect.right;
    settings.m_Extent[3] = rect.bottom;
    return settings;
}

// Every live tab, so that a tab being destroyed can clear the links others
// hold to it whoever made them. Tabs live on the GUI thread only.
std::vector<CGUIWndTab*>& LiveTabs()
{
    static std::vector<CGUIWndTab*> tabs;
    return tabs;
}
} // namespace

CGUIWndTab::CGUIWndTab(const RECT& rect, const char* backgroundNames, int32 value, int32 widgetType)
    : CGUIWnd(TabSettings(rect), widgetType, true, nullptr), m_Value(value)
{
    SetDebugName("A Tab");
    m_Leader = this;
    // A new tab leads itself and is entry 0 of its own list, so m_Leader is usable before any
    // AddToGroup call.
    m_Group.push_back(this);
    LiveTabs().push_back(this);
    std::string names = backgroundNames != nullptr ? backgroundNames : "";
    while (!names.empty()) {
        const size_t separator = names.find_first_of(" \t");
        const std::string name = names.substr(0, separator);
        names = separator == std::string::npos ? std::string() : names.substr(separator + 1);
        // Two separators in a row give an empty name, which is skipped: "a  b" sets two
        // backgrounds, not three.
        if (!name.empty())
            SetBackground(name.c_str());
    }
}

CGUIWndTab::~CGUIWndTab()
{
    std::vector<CGUIWndTab*>& live = LiveTabs();
    // The tab leaves the live list first, so the loop below touches only the survivors.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (CGUIWndTab* other : live) {
        std::vector<CGUIWndTab*>& group = other->m_Group;
        group.erase(std::remove(group.begin(), group.end(), this), group.end());
        if (other->m_ActiveTab == this)
            other->m_ActiveTab = nullptr;
        if (other->m_Leader == this)
            other->m_Leader = other;
    }
}

bool CGUIWndTab::OnLeftClick(const POINT& /*point*/)
{
    // The direct leader switches its own list, even when that leader is itself led by another tab.
    m_Leader->Activate(this);
    return true;
}

void CGUIWndTab::ShowPage(bool show)
{
    if (m_Page == nullptr)
        return;
    m_Page->SetVisible(show, true, false);
    if (show) {
        m_Page->MoveInParent(nullptr);
        // The tab overlaps its page.
        if (GetParent() == m_Page->GetParent())
            MoveInParent(m_Page);
    }
    SetBackgroundIndex(show ? 1 : 0);
}

void CGUIWndTab::Activate(CGUIWndTab* tab)
{
    // A copy: a page's visibility change must not reorder the walk.
    const std::vector<CGUIWndTab*> group = m_Group;
    // A null tab matches no member, so all pages in the list are hidden.
    for (CGUIWndTab* member : group)
        member->ShowPage(tab != nullptr && member == tab);
    m_ActiveTab = tab;
}

CGUIWndTab* CGUIWndTab::GetRootLeader()
{
    CGUIWndTab* root = this;
    // The climb ends at a tab that leads itself; AddToGroup keeps the chain free of cycles.
    while (root->m_Leader != root)
        root = root->m_Leader;
    return root;
}

int32 CGUIWndTab::GetActiveIndex()
{
    CGUIWndTab* root = GetRootLeader();
    if (root->m_ActiveTab == nullptr)
        return -1;
    const auto it = std::find(root->m_Group.begin(), root->m_Group.end(), root->m_ActiveTab);
    return it == root->m_Group.end() ? -1 : static_cast<int32>(it - root->m_Group.begin());
}

void CGUIWndTab::SelectIndex(int32 index)
{
    CGUIWndTab* root = GetRootLeader();
    // With three tabs, -1 and 3 both land here and leave no tab active.
    if (index < 0 || index >= static_cast<int32>(root->m_Group.size())) {
        root->Activate(nullptr);
        return;
    }
    CGUIWndTab* chosen = root->m_Group[static_cast<size_t>(index)];
    if (chosen->IsVisible(false)) {
        root->Activate(chosen);
        return;
    }
    // A hidden tab cannot be chosen: the current choice is applied again.
    CGUIWndTab* current = root->m_ActiveTab;
    root->m_ActiveTab = nullptr;
    root->Activate(current);
}

void CGUIWndTab::AddToGroup(CGUIWndTab* tab, bool asMember)
{
    if (tab == nullptr)
        return;
    // A link that would close a cycle would make the root walk endless.
    for (CGUIWndTab* up = this; ; up = up->m_Leader) {
        // If A leads B, B.AddToGroup(A) meets A on the way up and changes nothing. A tab given to
        // itself passes and becomes its own leader again.
        if (up == tab && tab != this)
            return;
        if (up->m_Leader == up)
            break;
    }
    if (asMember)
        m_Group.push_back(tab);
    tab->m_Leader = this;
}
