// Tab groups: pages and looks follow the active tab, indices select within
// the root leader's list, and a destroyed tab leaves no link behind.

#include "gui/definitions/GUIWndTab.h"

#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Tabs and pages are siblings under the desktop, so a tab does not contain its page and the
// desktop's child list shows the order of both. The layout file gives each tab two looks, 0 for
// inactive and 1 for active.
class GUIWndTabTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Layout = m_Files.Write("tab.bg2", FlatLayoutText({"inactive", "active"}));
    }
    // A tab with its page, both under the desktop.
    CGUIWndTab* AddTab(const std::string& names, bool withPage = true)
    {
        auto* tab = new CGUIWndTab(RECT{0, 0, 50, 20}, names.c_str(), 0, 0);
        m_Desktop->AddChild(tab);
        if (withPage) {
            auto* page = new CGUIWnd(MakeWindowSettings("PAGE", 0, 20, 200, 200, ""), 0, false, nullptr);
            m_Desktop->AddChild(page);
            tab->SetPage(page);
        }
        return tab;
    }
    // Three tabs led by the first.
    std::vector<CGUIWndTab*> Group()
    {
        // The leader is index 0 of its own list; the others follow in the order they are added.
        std::vector<CGUIWndTab*> tabs = {AddTab(m_Layout), AddTab(m_Layout), AddTab(m_Layout)};
        tabs[0]->AddToGroup(tabs[1], true);
        tabs[0]->AddToGroup(tabs[2], true);
        return tabs;
    }
    // A tab without a page counts as not shown.
    static std::vector<bool> Pages(const std::vector<CGUIWndTab*>& tabs)
    {
        std::vector<bool> shown;
        for (CGUIWndTab* tab : tabs)
            shown.push_back(tab->GetPage() != nullptr && tab->GetPage()->IsVisible(false));
        return shown;
    }
    static std::vector<int32> Looks(const std::vector<CGUIWndTab*>& tabs)
    {
        std::vector<int32> looks;
        for (CGUIWndTab* tab : tabs)
            looks.push_back(tab->GetBackgroundIndex());
        return looks;
    }
    std::string m_Layout;
};

TEST_F(GUIWndTabTest, ANewTabLeadsItselfAndTheNamesTextSkipsEmptyNames)
{
    // Blanks and tabs separate the names, so the second and third texts contain empty names beside
    // the real one.
    for (const std::string& names : {m_Layout, m_Layout + " ", " \t" + m_Layout + "\t\t"}) {
        CGUIWndTab* tab = AddTab(names, false);
        EXPECT_EQ(tab->GetLeader(), tab);
        EXPECT_EQ(tab->GetGroup(), std::vector<CGUIWndTab*>{tab});
        EXPECT_EQ(tab->GetActiveIndex(), -1);
        EXPECT_STREQ(tab->GetDebugName().GetString(), "A Tab");
        // Both looks of the layout were loaded.
        EXPECT_TRUE(tab->SetBackgroundIndex(1)) << "[" << names << "]";
    }
}

TEST_F(GUIWndTabTest, ClickingATabShowsItsPageAboveTheOthersAndTheTabInFrontOfIt)
{
    std::vector<CGUIWndTab*> tabs = Group();
    EXPECT_TRUE(tabs[1]->OnLeftClick(POINT{1, 1}));
    EXPECT_EQ(Pages(tabs), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Looks(tabs), (std::vector<int32>{0, 1, 0}));
    // A tab that was not clicked still answers with the index active in its group.
    EXPECT_EQ(tabs[2]->GetActiveIndex(), 1);
    const std::list<CGUIWnd*>& children = m_Desktop->GetChildren();
    // Guards the step back by two below. The end of the child list is the front, so the page comes
    // just before its tab.
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children.back(), tabs[1]);
    EXPECT_EQ(*std::prev(children.end(), 2), tabs[1]->GetPage());
}

TEST_F(GUIWndTabTest, SelectIndexActivatesInRangeAndHidesAllOutside)
{
    std::vector<CGUIWndTab*> tabs = Group();
    // The index counts in the group's list, not from the tab it is called on.
    tabs[2]->SelectIndex(2);
    EXPECT_EQ(Pages(tabs), (std::vector<bool>{false, false, true}));
    for (int32 outside : {-1, 3}) {
        // Each pass first shows a page again, otherwise there would be nothing left to hide. 3 is
        // one past the last index.
        tabs[0]->SelectIndex(2);
        tabs[1]->SelectIndex(outside);
        EXPECT_EQ(Pages(tabs), (std::vector<bool>{false, false, false})) << outside;
        EXPECT_EQ(Looks(tabs), (std::vector<int32>{0, 0, 0})) << outside;
        EXPECT_EQ(tabs[0]->GetActiveIndex(), -1);
    }
}

TEST_F(GUIWndTabTest, AHiddenTabCannotBeSelectedAndTheChoiceStays)
{
    std::vector<CGUIWndTab*> tabs = Group();
    tabs[0]->SelectIndex(0);
    tabs[1]->SetVisible(false, true, true);
    // Index 1 is in range but its tab is hidden. The call then changes nothing, unlike an index
    // out of range, which hides the pages.
    tabs[0]->SelectIndex(1);
    EXPECT_EQ(tabs[0]->GetActiveIndex(), 0);
    EXPECT_EQ(Pages(tabs), (std::vector<bool>{true, false, false}));
}

TEST_F(GUIWndTabTest, ATabWithoutAPageKeepsItsLookAndANonRootLeaderActivatesOnlyItsList)
{
    CGUIWndTab* root = AddTab(m_Layout);
    CGUIWndTab* middle = AddTab(m_Layout);
    CGUIWndTab* leaf = AddTab(m_Layout);
    CGUIWndTab* bare = AddTab(m_Layout, false);
    // Two levels: the root leads middle and bare, and the middle tab leads the leaf.
    root->AddToGroup(middle, true);
    root->AddToGroup(bare, true);
    middle->AddToGroup(leaf, true);
    ASSERT_TRUE(bare->SetBackgroundIndex(0));
    root->Activate(middle);
    EXPECT_EQ(bare->GetBackgroundIndex(), 0);
    // Activation gives a tab with a page look 1; without a page the look set above stays.
    root->Activate(bare);
    EXPECT_EQ(bare->GetBackgroundIndex(), 0);
    // The leaf's click runs in the middle tab's list: the root's pages stay.
    root->Activate(middle);
    leaf->OnLeftClick(POINT{1, 1});
    EXPECT_EQ(middle->GetActiveTab(), leaf);
    EXPECT_EQ(root->GetActiveTab(), middle);
    EXPECT_TRUE(leaf->GetPage()->IsVisible(false));
    EXPECT_FALSE(middle->GetPage()->IsVisible(false));
    // 1 is also the middle tab's index in the root's list, where the root is 0 and bare is 2.
    EXPECT_EQ(leaf->GetActiveIndex(), 1);
}

TEST_F(GUIWndTabTest, DestroyingTheActiveTabOrALeaderLeavesNoLinkToIt)
{
    std::vector<CGUIWndTab*> tabs = Group();
    tabs[0]->SelectIndex(1);
    // Removal with false does not delete the tab, so the test deletes it itself.
    m_Desktop->RemoveChild(tabs[1], false);
    delete tabs[1];
    EXPECT_EQ(tabs[0]->GetGroup(), (std::vector<CGUIWndTab*>{tabs[0], tabs[2]}));
    EXPECT_EQ(tabs[0]->GetActiveTab(), nullptr);
    EXPECT_EQ(tabs[2]->GetActiveIndex(), -1);
    // The list has closed the gap, so index 1 now means tabs[2], which was at 2 before.
    tabs[0]->SelectIndex(1);
    EXPECT_EQ(tabs[0]->GetActiveTab(), tabs[2]);

    m_Desktop->RemoveChild(tabs[0], false);
    delete tabs[0];
    // tabs[2] was the active tab when its leader went. It now leads itself with nothing active,
    // just like a new tab.
    EXPECT_EQ(tabs[2]->GetLeader(), tabs[2]);
    EXPECT_EQ(tabs[2]->GetActiveIndex(), -1);
    // The survivor's click runs on itself, not on a freed leader.
    EXPECT_TRUE(tabs[2]->OnLeftClick(POINT{1, 1}));
    EXPECT_EQ(tabs[2]->GetActiveIndex(), 0);
}

} // namespace
