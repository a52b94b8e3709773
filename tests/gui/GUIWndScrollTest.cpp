/*
 * Checks how a window scrolls, places and fits its children. Most tests build a panel with a
 * scroll-bar mode, give it a child larger than itself and run LayoutTree, which brings the bars
 * into line with the content; then they scroll and read back offsets, targets and bar state. After
 * a change to a child or a bar, the layout has to run again before its effect can be read.
 * Animated scrolling depends on the fixture's manual clock and on a call to AnimateScroll. The
 * last tests leave scrolling aside and cover the layout modes and FitToChildren.
 */
#include "gui/core/GUIWnd.h"

#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndSlider.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class GUIWndScrollTest : public WidgetTest
{
protected:
    // A panel at (100, 100) of the size with the scroll-bar mode under the desktop.
    CGUIWnd* MakePanel(int32 width, int32 height, uint32 mode, uint32 flags = 0, CGUIWnd* parent = nullptr)
    {
        // The position counts from the parent's corner, whichever parent is given, so a nested
        // panel also starts at 100,100 inside it until the test moves it.
        CGUIWndCreateParams settings = MakeWindowSettings("", 100, 100, 100 + width, 100 + height, "", flags);
        // As the tests below use the bits, 0x1 gives a horizontal bar and 0x4 a vertical one. With
        // 0x4, adding 0x8 makes the bar hide when the content fits, and 0x20 makes it reset
        // without being forced.
        settings.m_ScrollBarMode = mode;
        auto* panel = new CGUIWnd(settings, 0, true, nullptr);
        (parent != nullptr ? parent : m_Desktop)->AddChild(panel);
        return panel;
    }
    CGUIWnd* AddChildWindow(CGUIWnd* parent, int32 left, int32 top, int32 right, int32 bottom)
    {
        auto* child = new CGUIWnd(MakeWindowSettings("", left, top, right, bottom, ""), 0, true, nullptr);
        parent->AddChild(child);
        return child;
    }
};

// A bar's thickness comes from its template or its background; the tests
// give it one directly.
void SetBarThickness(CGUIWndSlider* bar, bool vertical, int32 size)
{
    // Keeps the bar's top left corner and changes one dimension. The panel's client area takes the
    // new thickness into account at the next LayoutTree, so callers run that again.
    const RECT r = bar->GetRect(true);
    if (vertical)
        bar->SetRect(r.left, r.top, r.left + size, r.bottom);
    else
        bar->SetRect(r.left, r.top, r.right, r.top + size);
}
} // namespace

TEST_F(GUIWndScrollTest, TheBarsAreNamedSlidersOwnedByTheWindow)
{
    CGUIWnd* panel = MakePanel(200, 100, 0x1 | 0x4);
    AddChildWindow(panel, 0, 0, 300, 400);
    panel->LayoutTree();
    CGUIWndSlider* h = panel->GetHScrollBar();
    CGUIWndSlider* v = panel->GetVScrollBar();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    const std::string hName = panel->GetHScrollBarName();
    const std::string vName = panel->GetVScrollBarName();
    EXPECT_EQ(hName.rfind("___HORZ_SCROLLBAR", 0), 0u) << hName;
    EXPECT_EQ(vName.rfind("___VERT_SCROLLBAR", 0), 0u) << vName;
    // The running number is counted before each use: the two differ by one.
    EXPECT_EQ(std::stoi(vName.substr(17)), std::stoi(hName.substr(17)) + 1);
    EXPECT_EQ(h->GetFlags(), 0x4u);
    EXPECT_EQ(v->GetFlags(), 0xCu);
    EXPECT_EQ(h->GetParent(), panel);
    CGUIWndSlider* found = nullptr;
    // The bars are entered in the element map under their generated names, so they can be found
    // like other windows. After the panel is deleted, the lookup must fail; the old pointer in
    // found is not used again.
    EXPECT_TRUE(GetGUIElementMap().GetElement(CZQString(vName.c_str()), found));
    EXPECT_EQ(found, v);

    panel->SetStepSizeX(0);
    EXPECT_EQ(h->GetStepSize(), 1) << "a step of 0 reaches the bar as 1";
    // The bars go with the window and take their entries with them.
    delete panel;
    EXPECT_FALSE(GetGUIElementMap().GetElement(CZQString(vName.c_str()), found));
}

TEST_F(GUIWndScrollTest, StepCountsValuesAndTargetsFollowTheContent)
{
    struct SCase
    {
        const char* m_Name;
        int32 m_ContentWidth;
        int32 m_ContentHeight;
        int32 m_TargetX;
        int32 m_TargetY;
        int32 m_Steps[2];
        POINT m_Target;
        bool m_Enabled[2];
    } cases[] = {
        {"fits exactly", 200, 100, 50, 50, {1, 1}, {0, 0}, {false, false}},
        {"larger", 300, 160, 40, 30, {100, 61}, {40, 30}, {true, true}},
        {"target beyond the content", 300, 160, 500, 500, {100, 61}, {99, 60}, {true, true}},
        {"negative target", 300, 160, -20, -20, {100, 61}, {0, 0}, {true, true}},
        {"smaller", 50, 20, 10, 10, {1, 1}, {0, 0}, {false, false}},
    };
    for (const SCase& c : cases) {
        CGUIWnd* panel = MakePanel(200, 100, 0x1 | 0x4);
        AddChildWindow(panel, 0, 0, c.m_ContentWidth, c.m_ContentHeight);
        // The first layout gives the bars their ranges, and the second one settles the requested
        // offsets against them.
        panel->LayoutTree();
        panel->SetScrollX(c.m_TargetX, false);
        panel->SetScrollY(c.m_TargetY, false);
        panel->LayoutTree();
        EXPECT_EQ(panel->GetHScrollBar()->GetStepCount(), c.m_Steps[0]) << c.m_Name;
        EXPECT_EQ(panel->GetVScrollBar()->GetStepCount(), c.m_Steps[1]) << c.m_Name;
        EXPECT_EQ(panel->GetScrollTarget().x, c.m_Target.x) << c.m_Name;
        EXPECT_EQ(panel->GetScrollTarget().y, c.m_Target.y) << c.m_Name;
        EXPECT_EQ(panel->GetHScrollBar()->IsEnabled(), c.m_Enabled[0]) << c.m_Name;
        EXPECT_EQ(panel->GetVScrollBar()->IsEnabled(), c.m_Enabled[1]) << c.m_Name;
        EXPECT_GE(panel->GetHScrollBar()->GetPageSize(), 1) << c.m_Name;
        delete panel;
    }
}

TEST_F(GUIWndScrollTest, AHidingBarHidesWhenTheContentFitsAndTheClientAreaLosesItsWidth)
{
    CGUIWnd* panel = MakePanel(200, 100, 0x4 | 0x8);
    CGUIWnd* child = AddChildWindow(panel, 0, 0, 50, 300);
    panel->LayoutTree();
    CGUIWndSlider* bar = panel->GetVScrollBar();
    ASSERT_NE(bar, nullptr);
    // With a bar 16 wide, the client area ends at 200 - 16 = 184, and that is also where the bar
    // is placed, over the panel's full height. Both need the second layout.
    SetBarThickness(bar, true, 16);
    panel->LayoutTree();
    EXPECT_TRUE(bar->IsVisible(false));
    EXPECT_EQ(static_cast<int32>(panel->GetClientRectLocal(false).m_Right), 184);
    const RECT placed = bar->GetRect(true);
    EXPECT_EQ(placed.left, 184);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.bottom, 100);

    child->SetRect(0, 0, 50, 100);
    // Asks for an offset that no longer exists, since nothing overflows now. The layout must bring
    // it back to 0, hide the bar and return its 16 units to the client area.
    panel->SetScrollY(30, false);
    panel->LayoutTree();
    EXPECT_FALSE(bar->IsVisible(false)) << "content exactly as tall as the client area fits";
    EXPECT_EQ(panel->GetScrollPos().y, 0);
    EXPECT_EQ(static_cast<int32>(panel->GetClientRectLocal(false).m_Right), 200);
}

TEST_F(GUIWndScrollTest, TheAnimationIsAQuarterSineOverThreeHundredMilliseconds)
{
    const struct
    {
        uint32 m_After;
        int32 m_Expected;
    } steps[] = {{0, 0}, {150, 70}, {299, 99}, {300, 100}, {301, 100}};
    for (const auto& step : steps) {
        CGUIWnd* panel = MakePanel(200, 100, 0x4);
        AddChildWindow(panel, 0, 0, 50, 400);
        panel->LayoutTree();
        panel->SetScrollY(100, true);
        // The animation starts at the clock's time when SetScrollY is called, so the clock moves
        // after that and AnimateScroll then works out the offset. Each row uses a new panel, so no
        // earlier animation is left over.
        m_Clock.Advance(step.m_After);
        panel->AnimateScroll();
        EXPECT_EQ(panel->GetScrollPos().y, step.m_Expected) << step.m_After << " ms";
        delete panel;
    }
}

TEST_F(GUIWndScrollTest, AnOffsetWithoutAnimationEndsTheOtherAxisToo)
{
    CGUIWnd* panel = MakePanel(200, 100, 0x1 | 0x4);
    AddChildWindow(panel, 0, 0, 400, 400);
    panel->LayoutTree();
    panel->SetScrollY(80, true);
    m_Clock.Advance(100);
    // At 100 of 300 ms, y would be at 80 x sin(30 degrees) = 40. Setting x without animation ends
    // the running one, and y jumps to its target of 80.
    panel->SetScrollX(20, false);
    EXPECT_EQ(panel->GetScrollPos().x, 20);
    EXPECT_EQ(panel->GetScrollPos().y, 80);
}

TEST_F(GUIWndScrollTest, AutoDownFollowsGrowthAtTheEndAndStaysWhenScrolledUp)
{
    CGUIWnd* panel = MakePanel(200, 100, 0x4, CGUIWndCreateParams::kFlagAutoDown);
    CGUIWnd* log = AddChildWindow(panel, 0, 0, 50, 300);
    panel->LayoutTree();
    // The end of the range: 300 of content less 100 of panel. When the content grows to 350, the
    // end moves to 250, and the view goes along because it was there.
    panel->SetScrollY(200, false);
    panel->LayoutTree();
    ASSERT_EQ(panel->GetScrollTarget().y, 200);
    log->SetRect(0, 0, 50, 350);
    panel->LayoutTree();
    EXPECT_EQ(panel->GetScrollTarget().y, 250) << "at the end, the view follows";

    // Scrolled up as the wheel does it: the bar first, then the view.
    panel->GetVScrollBar()->SetValue(100, false);
    panel->SetScrollY(100, false);
    panel->LayoutTree();
    // The end is now at 300, but the view was at 100 and not at the old end, so the target must
    // not move.
    log->SetRect(0, 0, 50, 400);
    panel->LayoutTree();
    EXPECT_EQ(panel->GetScrollTarget().y, 100) << "scrolled up, it stays";
}

TEST_F(GUIWndScrollTest, ResetScrollResetsOnlyBarsWithTheResetModeUnlessForced)
{
    CGUIWnd* plain = MakePanel(200, 100, 0x4);
    AddChildWindow(plain, 0, 0, 50, 400);
    plain->LayoutTree();
    plain->SetScrollY(50, false);
    // The result tells whether anything was reset. This bar lacks the 0x20 bit, so the call does
    // nothing and returns false; forcing it resets both the offset and the bar's value.
    EXPECT_FALSE(plain->ResetScroll(false));
    EXPECT_EQ(plain->GetScrollPos().y, 50);
    EXPECT_TRUE(plain->ResetScroll(true));
    EXPECT_EQ(plain->GetScrollPos().y, 0);
    EXPECT_EQ(plain->GetVScrollBar()->GetValue(), 0);

    CGUIWnd* resetting = MakePanel(200, 100, 0x4 | 0x20);
    AddChildWindow(resetting, 0, 0, 50, 400);
    resetting->LayoutTree();
    resetting->SetScrollY(50, false);
    EXPECT_TRUE(resetting->ResetScroll(false));
    EXPECT_EQ(resetting->GetScrollTarget().y, 0);
    // Read through GetVScrollBarMode, the vertical bits come out as their own small number: 1 for
    // 0x4 alone and 3 for 0x4 with 0x20.
    EXPECT_EQ(resetting->GetVScrollBarMode(), 3);
    EXPECT_EQ(plain->GetVScrollBarMode(), 1);
}

TEST_F(GUIWndScrollTest, TheBarsDoNotScrollWithTheContentAndTakeEventsFirst)
{
    CGUIWnd* panel = MakePanel(200, 100, 0x4);
    CGUIWnd* child = AddChildWindow(panel, 0, 0, 184, 400);
    panel->LayoutTree();
    SetBarThickness(panel->GetVScrollBar(), true, 16);
    panel->LayoutTree();
    panel->SetScrollY(40, false);
    Frame();
    // The child moves up by the offset, 100 - 40 = 60, while the bar is still drawn at the panel's
    // top.
    EXPECT_EQ(child->GetScreenRect(false).top, 60);
    EXPECT_EQ(panel->GetVScrollBar()->GetDrawnRect().top, 100) << "the bar stays";
    // A press on the bar's track below the thumb is the bar's, not the child's.
    const CGUIEvent press(4, 292, 190);
    EXPECT_TRUE(panel->HandleEvent(press));
    EXPECT_NE(panel->GetScrollTarget().y, 40);
}

TEST_F(GUIWndScrollTest, ScrollIntoViewScrollsTheNearestScrolledAncestor)
{
    CGUIWnd* outer = MakePanel(300, 200, 0x4);
    CGUIWnd* inner = AddChildWindow(outer, 0, 50, 200, 1050);
    CGUIWnd* target = AddChildWindow(inner, 10, 600, 100, 620);
    outer->LayoutTree();
    target->ScrollIntoView();
    // The inner panel has no bar: its corner is added and the walk goes on.
    EXPECT_EQ(outer->GetScrollTarget().y, 650);

    // With bars of its own the inner panel scrolls and the walk ends there.
    CGUIWnd* scrolledInner = MakePanel(200, 100, 0x4, 0, outer);
    scrolledInner->SetRect(0, 30, 200, 130);
    CGUIWnd* deep = AddChildWindow(scrolledInner, 0, 300, 50, 320);
    // Makes the content 1000 high, so the wanted offset of 300 lies within the range, which ends
    // at 900.
    AddChildWindow(scrolledInner, 0, 0, 50, 1000);
    // The outer panel was left at 650 by the first half. It goes back to 0, so that the last check
    // can show the walk did not reach it.
    outer->SetScrollY(0, false);
    outer->LayoutTree();
    deep->ScrollIntoView();
    EXPECT_EQ(scrolledInner->GetScrollTarget().y, 300);
    EXPECT_EQ(outer->GetScrollTarget().y, 0);
}

TEST_F(GUIWndScrollTest, TheLayoutModesPlaceWithIntegerHalves)
{
    // The odd size brings out the rounding. For a child of 40 x 20, mode 3 centres at (101 - 40) /
    // 2 = 30 and (51 - 20) / 2 = 15, both rounded down, and mode 4 aligns to the far edge at 61
    // and 31. Mode 1 fills the parent and mode 2 moves to the start. Mode 0, and modes such as 5
    // and 9, leave the rectangle alone. The two axes are independent.
    CGUIWnd* parent = MakePanel(101, 51, 0);
    const struct
    {
        int32 m_ModeH;
        int32 m_ModeV;
        RECT m_Expected;
    } rows[] = {
        {0, 0, {7, 5, 47, 25}},  {1, 1, {0, 0, 101, 51}}, {2, 2, {0, 0, 40, 20}},
        {3, 3, {30, 15, 70, 35}}, {4, 4, {61, 31, 101, 51}}, {5, 9, {7, 5, 47, 25}},
        {3, 0, {30, 5, 70, 25}},
    };
    for (const auto& row : rows) {
        CGUIWndCreateParams settings = MakeWindowSettings("", 7, 5, 47, 25, "");
        settings.m_LayoutModeH = row.m_ModeH;
        settings.m_LayoutModeV = row.m_ModeV;
        auto* child = new CGUIWnd(settings, 0, true, nullptr);
        parent->AddChild(child);
        parent->LayoutTree();
        const RECT r = child->GetRect(true);
        EXPECT_EQ(r.left, row.m_Expected.left) << row.m_ModeH << "/" << row.m_ModeV;
        EXPECT_EQ(r.top, row.m_Expected.top) << row.m_ModeH << "/" << row.m_ModeV;
        EXPECT_EQ(r.right, row.m_Expected.right) << row.m_ModeH << "/" << row.m_ModeV;
        EXPECT_EQ(r.bottom, row.m_Expected.bottom) << row.m_ModeH << "/" << row.m_ModeV;
        delete child;
    }
}

TEST_F(GUIWndScrollTest, FitToChildrenOverModesAnchorsAndLimits)
{
    const struct
    {
        const char* m_Name;
        int32 m_Mode;
        int32 m_Anchor;
        int32 m_MaxWidth;
        int32 m_MaxHeight;
        int32 m_MinWidth;
        int32 m_MinHeight;
        RECT m_Expected;
    } rows[] = {
        {"width exactly", 0, 0, 0, 0, -1, -1, {100, 100, 220, 300}},
        {"width from the right", 0, 1, 0, 0, -1, -1, {180, 100, 300, 300}},
        {"height downwards", 1, 0, 0, 0, -1, -1, {100, 100, 300, 190}},
        {"height upwards", 2, 0, 0, 0, -1, -1, {100, 210, 300, 300}},
        {"both", 3, 0, 0, 0, -1, -1, {100, 100, 220, 190}},
        {"minimums raise", 3, 0, 0, 0, 150, 100, {100, 100, 250, 200}},
        {"maximums lower", 3, 0, 60, 40, -1, -1, {100, 100, 160, 140}},
        {"other anchor leaves x", 0, 2, 0, 0, -1, -1, {100, 100, 300, 300}},
    };
    for (const auto& row : rows) {
        CGUIWnd* panel = MakePanel(200, 200, 0);
        AddChildWindow(panel, 10, 20, 120, 60);
        AddChildWindow(panel, 0, 50, 40, 90);
        // Far larger than the rest and hidden, so if hidden children were counted, the sizes in
        // every row without a maximum would come out wrong.
        CGUIWnd* hidden = AddChildWindow(panel, 0, 0, 900, 900);
        hidden->SetVisible(false, false, false);
        panel->FitToChildren(row.m_Mode, row.m_Anchor, row.m_MaxWidth, row.m_MaxHeight, row.m_MinWidth,
                             row.m_MinHeight, true);
        const RECT r = panel->GetRect(true);
        EXPECT_EQ(r.left, row.m_Expected.left) << row.m_Name;
        EXPECT_EQ(r.top, row.m_Expected.top) << row.m_Name;
        EXPECT_EQ(r.right, row.m_Expected.right) << row.m_Name;
        EXPECT_EQ(r.bottom, row.m_Expected.bottom) << row.m_Name;
        delete panel;
    }
}

TEST_F(GUIWndScrollTest, ABoxLayoutFitsItselfAfterMovingItsChildren)
{
    CGUIWndBoxLayout::Params params;
    params.m_LeftToRight = 0;
    auto* box = new CGUIWndBoxLayout(MakeWindowSettings("", 100, 100, 300, 300, ""), params, m_Desktop);
    AddChildWindow(box, 30, 0, 80, 20);
    AddChildWindow(box, 50, 0, 130, 20);
    // The children span 30 to 130. They are first shifted left by 30, to 0..50 and 20..100, and
    // the width is then 100; fitting without the shift would give 130.
    box->FitToChildren(0, 0, 0, 0, -1, -1, true);
    const RECT r = box->GetRect(true);
    EXPECT_EQ(r.right - r.left, 100) << "children moved to start at 0, then fitted";
}
