#pragma once
// A clickable tab with an inactive look (background 0) and an active look
// (background 1). Tabs join a leader, which keeps the group's list and its
// active tab; the active tab shows its page and every other tab hides its
// own. Tabs are made by code only: no definition keyword makes one.

#include "gui/core/GUIWnd.h"

#include <vector>

class CGUIWndTab : public CGUIWnd
{
public:
    // The names are split at spaces and tabs, each passed to SetBackground;
    // the integer is kept and not interpreted.
    CGUIWndTab(const RECT& rect, const char* backgroundNames, int32 value, int32 widgetType);
    // Leaves no tab pointing at this one: it leaves its leader's list, stops
    // being an active tab, and the tabs it led become their own leaders.
    ~CGUIWndTab() override;
    CGUIWndTab(const CGUIWndTab&) = delete;
    CGUIWndTab& operator=(const CGUIWndTab&) = delete;

    bool OnLeftClick(const POINT& point) override;
    bool OnMouseEnter() override { return true; }
    bool OnMouseExit() override { return true; }

    void SetPage(CGUIWnd* page) { m_Page = page; }
    CGUIWnd* GetPage() const { return m_Page; }
    // Shows or hides the page and switches the look; nothing without a page.
    void ShowPage(bool show);
    // On a leader: the given tab (or none) becomes the group's active tab.
    void Activate(CGUIWndTab* tab);
    // Position of the root leader's active tab in its list, or -1.
    int32 GetActiveIndex();
    void SelectIndex(int32 index);
    // As member: appended to this tab's list; either way this tab becomes
    // the given tab's leader.
    void AddToGroup(CGUIWndTab* tab, bool asMember);

    CGUIWndTab* GetLeader() const { return m_Leader; }
    CGUIWndTab* GetActiveTab() const { return m_ActiveTab; }
    const std::vector<CGUIWndTab*>& GetGroup() const { return m_Group; }
    int32 GetValue() const { return m_Value; }

private:
    CGUIWndTab* GetRootLeader();

    std::vector<CGUIWndTab*> m_Group;
    CGUIWnd* m_Page = nullptr;
    CGUIWndTab* m_Leader = nullptr;
    CGUIWndTab* m_ActiveTab = nullptr;
    int32 m_Value = 0;
};
