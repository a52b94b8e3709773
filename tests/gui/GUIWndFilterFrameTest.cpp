// The filter frame: which clicks it takes and which reach the windows below,
// its list of exempt names with their input-blocked states, and its wheel,
// click and show slots.

#include "gui/definitions/GUIWndFilterFrame.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/definitions/ElementFilter.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndSlider.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Keeps only the first element of each notification block, its id, in order of arrival, and
// returns 0 each time. The wheel test compares this list to see both what was sent and that
// nothing more came.
class CNotificationRecorder : public CGUIListener
{
public:
    CNotificationRecorder() : CGUIListener(0) {}
    int32 OnNotification(const int32* block) override
    {
        m_Ids.push_back(block[0]);
        return 0;
    }
    std::vector<int32> m_Ids;
};

class GUIWndFilterFrameTest : public WidgetTest
{
protected:
    // A panel at (100, 100)-(500, 500) with a child at (10, 10)-(110, 110)
    // inside it and a grandchild filling the child's top-left quarter; a
    // second window at (600, 100)-(700, 200); the filter frame over the
    // screen, on top of them.
    void SetUp() override
    {
        WidgetTest::SetUp();
        // A child's rectangle is relative to its parent. FF_CHILD at (10, 10) in a panel at (100,
        // 100) covers 110 to 210 on the screen, and FF_GRAND covers 110 to 160 both ways.
        m_Panel = Add(m_Desktop, new CClickWnd("FF_PANEL", 100, 100, 500, 500));
        m_Child = Add(m_Panel, new CClickWnd("FF_CHILD", 10, 10, 110, 110));
        m_Grand = Add(m_Child, new CClickWnd("FF_GRAND", 0, 0, 50, 50));
        m_Other = Add(m_Desktop, new CClickWnd("FF_OTHER", 600, 100, 700, 200));
    }
    void TearDown() override
    {
        // The filter's switch and its hidden names belong to the whole process, not to a test.
        // They are reset here so that a test which stops early at a failed assertion cannot leave
        // names hidden for the next one.
        CElementFilter::SetEnabled(false);
        CElementFilter::GetInstance().GetHiddenNames().clear();
        WidgetTest::TearDown();
    }
    CClickWnd* Add(CGUIWnd* parent, CClickWnd* window)
    {
        parent->AddChild(window);
        return window;
    }
    // Builds the filter over the full 1280 x 1024 area and runs one Frame() before handing it
    // back, so that the hit tests work on a tree that has been through a pass with the filter in
    // it. Either window may be null.
    CGUIWndFilterFrame* MakeFilter(CGUIWnd* first, CGUIWnd* second)
    {
        CGUIWndCreateParams settings = MakeWindowSettings("FF_FILTER", 0, 0, 1280, 1024, "FF_FILTER");
        // The frame has to lie above the windows it filters; the scroll bar test asserts that a
        // lookup at a covered point finds the filter first.
        settings.m_ZOrder = 5000;
        auto* filter = new CGUIWndFilterFrame(settings, first, second);
        m_Desktop->AddChild(filter);
        Frame();
        return filter;
    }
    // A press and a release at the point through the desktop.
    void Click(int32 x, int32 y)
    {
        m_Desktop->HandleEvent(CGUIEvent(3, x, y));
        m_Desktop->HandleEvent(CGUIEvent(4, x, y));
        m_Desktop->HandleEvent(CGUIEvent(5, x, y));
    }

    // Screen points, each of which picks one window. kGrand (120, 120) lies within the
    // grandchild's 110 to 160; kChild (200, 200) is past that but still within the child's 110 to
    // 210; kPanel is past the child; kDesktop is outside all four windows.
    static constexpr POINT kPanel{400, 400};
    static constexpr POINT kChild{200, 200};
    static constexpr POINT kGrand{120, 120};
    static constexpr POINT kOther{650, 150};
    static constexpr POINT kDesktop{900, 900};

    CClickWnd* m_Panel = nullptr;
    CClickWnd* m_Child = nullptr;
    CClickWnd* m_Grand = nullptr;
    CClickWnd* m_Other = nullptr;
};

TEST_F(GUIWndFilterFrameTest, AnEmptyFilterCatchesEveryClickAndTheWindowsBelowGetNone)
{
    // With no first or second window and an empty name list, nothing is exempt.
    CGUIWndFilterFrame* filter = MakeFilter(nullptr, nullptr);
    for (const POINT& p : {kPanel, kChild, kGrand, kOther, kDesktop})
        EXPECT_TRUE(filter->HitTest(p)) << p.x << "," << p.y;
    // If a hit test left the frame hidden, the clicks that follow would reach the windows below
    // and be counted.
    EXPECT_TRUE(filter->IsVisible(false)) << "the test's hit leaves the frame shown";
    for (const POINT& p : {kPanel, kChild, kGrand, kOther})
        Click(p.x, p.y);
    for (const CClickWnd* w : {m_Panel, m_Child, m_Grand, m_Other})
        EXPECT_EQ(w->m_Clicks, 0) << w->GetAccessID();
    // Without a parent nothing lies below: the frame takes the point.
    CGUIWndFilterFrame loose(CGUIWndCreateParams(), nullptr, nullptr);
    EXPECT_TRUE(loose.HitTest(kChild));
}

TEST_F(GUIWndFilterFrameTest, ExemptWindowsWatchWindowsAndTheirSwitches)
{
    // None of the five points lies in this window, not even kDesktop at (900, 900). It can
    // therefore change a result only by being shown or hidden, not by being hit.
    CClickWnd* watch = Add(m_Desktop, new CClickWnd("FF_WATCH", 1000, 900, 1100, 1000));
    struct SCase
    {
        const char* m_Name;
        std::function<void(CGUIWndFilterFrame&)> m_Setup;
        // Panel, child, grandchild, other window, desktop.
        bool m_Caught[5];
    };
    // Each case starts with the panel as first window and FF_OTHER as second; true means that the
    // frame takes the point. The first row is the default state, where only the panel's direct
    // child passes, so any difference from it in a later row is the effect of that row's set-up.
    // The fifth row names the shown desktop as a watch window and still matches the first row,
    // because watching is off until switched on.
    const SCase cases[] = {
        {"first window's direct child passes", [](CGUIWndFilterFrame&) {}, {true, false, true, true, true}},
        {"first window itself passes when not kept", [](CGUIWndFilterFrame& f) { f.SetFirstWindowNotExempt(false); },
         {false, false, true, true, true}},
        {"a listed grandchild passes", [](CGUIWndFilterFrame& f) { f.AddExemptElement("FF_GRAND", false); },
         {true, false, false, true, true}},
        {"second window passes when switched", [](CGUIWndFilterFrame& f) { f.SetSecondWindowNotExempt(false); },
         {true, false, true, false, true}},
        {"watch windows ignored by default", [](CGUIWndFilterFrame& f) { f.SetWatchWindows(nullptr, f.GetParent()); },
         {true, false, true, true, true}},
        {"a shown watch window lets everything pass",
         [watch](CGUIWndFilterFrame& f) {
             // Without this call the shown watch window would be ignored, as in the row before.
             f.SetWatchOff(false);
             f.SetWatchWindows(nullptr, watch);
         },
         {false, false, false, false, false}},
        {"a hidden watch window changes nothing",
         [watch](CGUIWndFilterFrame& f) {
             f.SetWatchOff(false);
             // The watch window goes into the first slot here and into the second in the row
             // above, so both slots are used.
             f.SetWatchWindows(watch, nullptr);
             watch->SetVisible(false);
         },
         {true, false, true, true, true}},
    };
    for (const SCase& c : cases) {
        // A set-up may hide the watch window. Showing it again for each case keeps the results
        // independent of the order of the rows.
        watch->SetVisible(true);
        CGUIWndFilterFrame* filter = MakeFilter(m_Panel, m_Other);
        c.m_Setup(*filter);
        Frame();
        const POINT points[] = {kPanel, kChild, kGrand, kOther, kDesktop};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(filter->HitTest(points[i]), c.m_Caught[i]) << c.m_Name << " point " << i;
        // A frame left in the tree would go on covering the screen during the next case and during
        // the clicks after the loop.
        m_Desktop->RemoveChild(filter, true);
    }

    // Through the desktop's input: the child's click arrives, the grandchild's does not.
    MakeFilter(m_Panel, nullptr);
    Click(kChild.x, kChild.y);
    Click(kGrand.x, kGrand.y);
    // The three events that Click() sends count as one click.
    EXPECT_EQ(m_Child->m_Clicks, 1);
    EXPECT_EQ(m_Grand->m_Clicks, 0);
}

TEST_F(GUIWndFilterFrameTest, TheNameListSetsAndClearsInputBlockedStates)
{
    // Both windows are null, so whatever passes below does so by the name list alone.
    CGUIWndFilterFrame* filter = MakeFilter(nullptr, nullptr);
    filter->AddExemptElement("FF_OTHER", true);
    filter->AddExemptElement("FF_OTHER", true);
    filter->AddExemptElement("FF_LATER", false);
    filter->AddExemptElement("FF_CHILD", false);
    // The list keeps the order of adding, holds a repeated name once and accepts FF_LATER although
    // no such window exists yet.
    EXPECT_EQ(filter->GetExemptElements(), (std::vector<std::string>{"FF_OTHER", "FF_LATER", "FF_CHILD"}));
    // The second argument of AddExemptElement() decides the blocked state, which is set at once
    // and apart from the exemption: FF_OTHER is blocked, FF_CHILD is not, and both let their
    // points through.
    EXPECT_TRUE(m_Other->IsInputBlocked());
    EXPECT_FALSE(m_Child->IsInputBlocked());
    EXPECT_FALSE(filter->HitTest(kOther));
    EXPECT_FALSE(filter->HitTest(kChild));

    // A name listed before its window exists counts once the window is there.
    EXPECT_TRUE(filter->HitTest(POINT{1050, 50}));
    Add(m_Desktop, new CClickWnd("FF_LATER", 1000, 0, 1100, 100));
    Frame();
    EXPECT_FALSE(filter->HitTest(POINT{1050, 50}));

    filter->RemoveExemptElement("FF_OTHER");
    // Removing a name has to undo the blocked state too, or the window would stay blocked with no
    // entry left to clear it by.
    EXPECT_FALSE(m_Other->IsInputBlocked());
    EXPECT_TRUE(filter->HitTest(kOther));
    // The positions moved up: the later names are still known once each.
    filter->AddExemptElement("FF_CHILD", true);
    EXPECT_EQ(filter->GetExemptElements(), (std::vector<std::string>{"FF_LATER", "FF_CHILD"}));
    // Adding a listed name again is not without effect: the entry stays single, but its state goes
    // from not blocked to blocked.
    EXPECT_TRUE(m_Child->IsInputBlocked());
    filter->ClearExemptElements();
    EXPECT_TRUE(filter->GetExemptElements().empty());
    EXPECT_FALSE(m_Child->IsInputBlocked());
    EXPECT_TRUE(filter->HitTest(kChild));

    // Auto-add: the window hit is listed (blocked) and passes.
    filter->SetAutoAdd(true);
    // With auto-add on, the hit test itself changes the list, and the new entry already counts for
    // the same call.
    EXPECT_FALSE(filter->HitTest(kOther));
    EXPECT_EQ(filter->GetExemptElements(), std::vector<std::string>{"FF_OTHER"});
    EXPECT_TRUE(m_Other->IsInputBlocked());
}

TEST_F(GUIWndFilterFrameTest, AListedWindowsScrollBarsPassWithIt)
{
    CGUIWndCreateParams settings = MakeWindowSettings("FF_SCROLLED", 700, 300, 900, 400, "FF_SCROLLED");
    settings.m_ScrollBarMode = 0x4;
    auto* scrolled = new CGUIWnd(settings, 0, true, nullptr);
    m_Desktop->AddChild(scrolled);
    // The content is 500 high in a window 100 high, but only 150 wide in a width of 200, so it
    // overflows downwards only.
    scrolled->AddChild(new CGUIWnd(MakeWindowSettings("", 0, 0, 150, 500, ""), 0, true, nullptr));
    scrolled->LayoutTree();
    CGUIWndSlider* bar = scrolled->GetVScrollBar();
    ASSERT_NE(bar, nullptr);
    // A bar's thickness comes from its template; this one is given directly.
    const RECT placed = bar->GetRect(true);
    bar->SetRect(placed.left, placed.top, placed.left + 16, placed.bottom);
    scrolled->LayoutTree();
    CGUIWndFilterFrame* filter = MakeFilter(nullptr, nullptr);
    // Read after the layout and after MakeFilter() has run its frame, so that the middle of the
    // bar is taken from its final place.
    const RECT barRect = bar->GetScreenRect(false);
    const POINT onBar{(barRect.left + barRect.right) / 2, (barRect.top + barRect.bottom) / 2};
    // The point must be covered by the filter; otherwise the results below would say nothing about
    // it.
    ASSERT_EQ(m_Desktop->FindWindowAt(onBar), filter);
    EXPECT_TRUE(filter->HitTest(onBar));
    filter->AddExemptElement("FF_SCROLLED", true);
    // Listing the window adds its scroll bar's name right behind it, with the same blocked state.
    EXPECT_EQ(filter->GetExemptElements(),
              (std::vector<std::string>{"FF_SCROLLED", scrolled->GetVScrollBarName()}));
    EXPECT_TRUE(bar->IsInputBlocked());
    // Only the bar's own entry goes. FF_SCROLLED is still listed, and that is enough for the bar's
    // point to pass.
    filter->RemoveExemptElement(scrolled->GetVScrollBarName());
    EXPECT_FALSE(filter->HitTest(onBar)) << "the bar stands for its window";
}

TEST_F(GUIWndFilterFrameTest, AListedComboBoxKeepsItsOpenListReachable)
{
    CGUIWndCreateParams holderSettings("FF_HOLDER");
    // The extent holds left, top, right and bottom, so the holder covers the whole screen and the
    // combo box spans (100, 600) to (300, 630).
    holderSettings.m_Extent[2] = 1280;
    holderSettings.m_Extent[3] = 1024;
    auto* holder = new CGUIWndFrame(holderSettings, CGUIFrameSetting(), nullptr);
    m_Desktop->AddChild(holder);
    CGUIWndCreateParams settings("FF_COMBO");
    settings.m_Extent[0] = 100;
    settings.m_Extent[1] = 600;
    settings.m_Extent[2] = 300;
    settings.m_Extent[3] = 630;
    auto* combo = new CGUIWndComboBox(settings, CGUIComboBoxSetting(), nullptr);
    holder->AddChild(combo);
    for (const char16_t* text : {u"one", u"two", u"three"})
        combo->AddItem(CZQStringW(text), 0);
    Frame();
    combo->Open();
    CGUIWndFilterFrame* filter = MakeFilter(nullptr, nullptr);
    // Adding the filter must not close the list, since the row's rectangle is read next.
    ASSERT_TRUE(combo->IsOpen());
    CGUIWnd* row = combo->GetListbox()->GetRowButtons()[1];
    const RECT rowRect = row->GetScreenRect(false);
    // The middle of the second row, a button of the list box and not the combo box's own window.
    const POINT onRow{(rowRect.left + rowRect.right) / 2, (rowRect.top + rowRect.bottom) / 2};
    EXPECT_TRUE(filter->HitTest(onRow)) << "an unlisted combo box's list is caught";
    filter->AddExemptElement("FF_COMBO", false);
    EXPECT_FALSE(filter->HitTest(onRow));
    // Outside the list (the catcher, which the box does not own) stays caught.
    EXPECT_TRUE(filter->HitTest(POINT{1200, 100}));
}

TEST_F(GUIWndFilterFrameTest, WheelClickMoveAndShowSlots)
{
    CGUIWndFilterFrame* filter = MakeFilter(nullptr, nullptr);
    CNotificationRecorder recorder;
    filter->AttachListener(&recorder);
    EXPECT_TRUE(filter->OnMouseWheelUp());
    EXPECT_TRUE(filter->OnMouseWheelDown());
    // The wheel sends 391 for up and 390 for down, and the calls return true whether or not a
    // listener is told.
    EXPECT_EQ(recorder.m_Ids, (std::vector<int32>{391, 390}));
    filter->SetSwallowWheel(true);
    EXPECT_TRUE(filter->OnMouseWheelUp());
    EXPECT_TRUE(filter->OnMouseWheelDown());
    EXPECT_EQ(recorder.m_Ids.size(), 2u) << "a swallowed wheel tells nobody";
    EXPECT_FALSE(filter->OnMouseMove(kPanel));
    // The recorder is a local and ends with this test body, while the filter stays in the
    // desktop's tree. It must be detached before then.
    filter->DetachListener(&recorder);

    // A click keeps the frame unless it hides on clicks.
    EXPECT_TRUE(filter->OnLeftClick(kPanel));
    EXPECT_TRUE(filter->IsVisible(false));
    filter->SetHideOnClick(true);
    // The click is still taken when it hides the frame.
    EXPECT_TRUE(filter->OnRightClick(kPanel));
    EXPECT_FALSE(filter->IsVisible(false));

    // Showing takes the keyboard focus away from the window that had it.
    m_Child->SetFocus();
    ASSERT_EQ(CGUIWnd::GetFocusWindow(), m_Child);
    // The right click above left the frame hidden, so this is a real change from hidden to shown.
    // The focus is dropped only on that change, as the repeated show further down proves.
    filter->SetVisible(true);
    EXPECT_TRUE(filter->IsVisible(false));
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), nullptr);
    // A shown frame keeps a focus given later when shown again.
    m_Child->SetFocus();
    filter->SetVisible(true);
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), m_Child);

    // Under the element filter a show of a hidden name hides the frame.
    CElementFilter::GetInstance().GetHiddenNames().insert("FF_FILTER");
    CElementFilter::SetEnabled(true);
    // The frame is shown at this point, so the call has to hide it actively and not merely refuse
    // to show it.
    filter->SetVisible(true);
    EXPECT_FALSE(filter->IsVisible(false));
}
} // namespace
