/*
 * Checks CGUIWnd and its creation parameters by building small window trees and reading back
 * order, paths, rectangles, hit results, focus and notifications. CLoggingWnd turns handler calls
 * into name:event strings, so a test can compare a whole call sequence at once, and CScaledWnd
 * supplies a scale the geometry tests can predict. The sequence tests run on a live GUI core and
 * move time by hand through Update and AdvanceFrame. Focus, hover and frame state are shared
 * between windows, so tests set what they rely on. Stack windows added to a parent are as a rule
 * unlinked with RemoveChild(..., false) before their scope ends.
 */
#include "gui/core/GUIWnd.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUISequenceManager.h"
#include "platform/Thread.h"
#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A window that records the handlers the base calls on it.
class CLoggingWnd : public CGUIWnd
{
public:
    // By default the window carries the owned-by-parent flag, so its parent deletes it unless it
    // is unlinked first. Pass flags 0 for a window that must survive a destroying removal, and a
    // null log to record nothing.
    CLoggingWnd(const char* name, std::vector<std::string>* log, int32 z = 0, int32 type = 0,
                uint32 flags = CGUIWndCreateParams::kFlagOwnedByParent)
        : CGUIWnd(Params(name, z, flags), type, true, nullptr), m_Name(name), m_Log(log)
    {
    }
    // These overrides record and return false without calling the base handler, so whatever the
    // base would do in them does not happen in a logging window.
    bool OnCreate() override { return Note("create"); }
    bool OnShow() override { return Note("show"); }
    bool OnRender() override { return Note("render"); }
    bool OnHide() override { return Note("hide"); }
    bool OnBeforeHide() override { return Note("beforehide"); }
    bool OnHoverEnd() override { return Note("hoverend"); }
    bool OnMouseExit() override { return Note("exit"); }
    bool OnMouseEnterIncludingChildren() override { return Note("enterall"); }
    bool OnMouseExitIncludingChildren() override { return Note("exitall"); }

    // An own copy of the name, so callers may pass a temporary string, as the child order test
    // does with substr.
    const std::string m_Name;

private:
    // Static because it runs while the argument of the base constructor is built, before the
    // members of this object exist.
    static CGUIWndCreateParams Params(const char* name, int32 z, uint32 flags)
    {
        CGUIWndCreateParams params;
        params.SetPathID(name);
        params.m_ZOrder = z;
        params.m_Flags = flags;
        return params;
    }
    bool Note(const char* what)
    {
        // An entry reads name:event, for example C:create, and the entries stand in the order of
        // the calls, also across windows that share one log.
        if (m_Log != nullptr)
            m_Log->push_back(m_Name + ":" + what);
        return false;
    }
    // Not owned. The vector has to outlive the window, so the tests declare the log before the
    // windows that write to it.
    std::vector<std::string>* m_Log;
};

// Joins the children's names in list order, so a test can compare one string such as bNac. The
// cast is unchecked: every child of this parent must be a CLoggingWnd.
std::string Order(const CGUIWnd& parent)
{
    std::string order;
    for (const CGUIWnd* child : parent.GetChildren())
        order += static_cast<const CLoggingWnd*>(child)->m_Name;
    return order;
}

// 300 characters exceed each field under test, so the length read back is the number of characters
// that field keeps in front of its terminator.
TEST(GUIWndCreateParamsTest, NameFieldsAreCutAndTerminatedAndCopiesClearTheScratchWord)
{
    const std::string longName(300, 'n');
    CGUIWndCreateParams params(longName.c_str());
    // The constructor keeps 64 characters of the access id where SetAccessID keeps 63, so both
    // ways of setting it are pinned separately.
    EXPECT_EQ(std::string(params.m_AccessID), std::string(64, 'n'));
    params.SetAccessID(longName.c_str());
    EXPECT_EQ(std::string(params.m_AccessID), std::string(63, 'n'));
    params.SetPathID(longName.c_str());
    params.SetGroup(longName.c_str());
    params.SetBackground(longName.c_str());
    params.SetMousePointer(longName.c_str());
    EXPECT_EQ(std::string(params.m_PathID).size(), 64u);
    EXPECT_EQ(std::string(params.m_Group).size(), 64u);
    EXPECT_EQ(std::string(params.m_Background).size(), 259u);
    EXPECT_EQ(std::string(params.m_MousePointer).size(), 63u);
    // A null name empties the field; the 63 characters set before must not survive.
    params.SetAccessID(nullptr);
    EXPECT_STREQ(params.m_AccessID, "");

    const CGUIWndCreateParams defaults;
    EXPECT_EQ(defaults.m_Flags, 0x200000u);
    // A tooltip setting inside window parameters starts at 400, while one constructed on its own
    // starts at 300, as checked below.
    EXPECT_EQ(defaults.m_ToolTip.m_DisplayValue, 400);
    EXPECT_EQ(defaults.m_TemplateIndex, -1);
    EXPECT_STREQ(defaults.m_MousePointerDisabled, "NORMAL");
    EXPECT_EQ(CGUIToolTipSetting().m_DisplayValue, 300);

    // Copying resets the scratch word from 77 to 0 but carries over the text GUID 12 and the path
    // id, so a plain memberwise copy would fail here.
    params.m_ToolTip.m_Scratch = 77;
    params.m_ToolTip.m_TextGUID = 12;
    const CGUIWndCreateParams copy = params;
    EXPECT_EQ(copy.m_ToolTip.m_Scratch, 0);
    EXPECT_EQ(copy.m_ToolTip.m_TextGUID, 12);
    EXPECT_STREQ(copy.m_PathID, params.m_PathID);
}

// One AddChild call and the child order it must give. Existing children are lettered by the order
// they were added, so m_After 0 means a even if sorting has moved a away from the front.
struct SAddCase
{
    const char* m_Name;
    std::vector<int32> m_ZOrders; // children added first, named a, b, c…
    int32 m_NewZ;
    int32 m_After;                // index of the existing child, -1 none, -2 the parent itself, -3 a stranger
    bool m_KeepOnTop;
    const char* m_Order;          // the new child is "N"
};

// Without an anchor the list is sorted by z, and equal values go behind the existing ones:
// children 5, 1, 5 stand as b, a, c, and a new z of 1 lands behind b, giving bNac. A child as
// anchor overrides the sorting, so a z of 9 still goes directly behind a. Keep on top ignores the
// new z as well: 0 is appended behind 1 and 3, but stays in front of windows at kTopZOrder.
TEST(GUIWndTreeTest, ChildOrderFollowsTheAddRules)
{
    const int32 top = CGUIWnd::kTopZOrder;
    const std::vector<SAddCase> cases = {
        {"equal z keep insertion order", {0, 0}, 0, -1, false, "abN"},
        {"sorted by z, stable", {5, 1, 5}, 1, -1, false, "bNac"},
        {"keep on top stays below top-most", {0, top, top}, 9, -1, true, "aNbc"},
        {"keep on top without top-most appends", {3, 1}, 0, -1, true, "baN"},
        {"keep on top with only top-most goes first", {top, top}, 0, -1, true, "Nab"},
        {"after a child", {0, 0, 0}, 9, 0, false, "aNbc"},
        {"after the parent itself goes first", {0, 0}, 9, -2, false, "Nab"},
        {"after a stranger appends and sorts", {1, 3}, 2, -3, false, "aNb"},
        {"after a stranger with keep on top appends", {1, 3}, 2, -3, true, "abN"},
    };
    for (const SAddCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CLoggingWnd parent("P", nullptr);
        CLoggingWnd stranger("S", nullptr);
        std::vector<std::unique_ptr<CLoggingWnd>> children;
        // Six letters allow six children in a case; a seventh would get an empty name and vanish
        // from the order string.
        const std::string names = "abcdef";
        for (size_t i = 0; i < c.m_ZOrders.size(); ++i) {
            children.push_back(std::make_unique<CLoggingWnd>(names.substr(i, 1).c_str(), nullptr, c.m_ZOrders[i]));
            parent.AddChild(children.back().get());
        }
        CLoggingWnd added("N", nullptr, c.m_NewZ);
        // A value of -1 ends in the last branch and gives no anchor, which leaves the place to z
        // order or keep on top.
        CGUIWnd* after = c.m_After >= 0 ? children[c.m_After].get()
                         : c.m_After == -2 ? &parent
                         : c.m_After == -3 ? &stranger
                                           : nullptr;
        parent.AddChild(&added, after, c.m_KeepOnTop);
        EXPECT_EQ(Order(parent), c.m_Order);
        EXPECT_EQ(added.GetParent(), &parent);
        // Unlink without destroying the stack objects.
        parent.RemoveChild(&added, false);
        // The children carry the owned-by-parent flag while a unique_ptr holds them too, so they
        // are unlinked here to leave a single owner.
        for (auto& child : children)
            parent.RemoveChild(child.get(), false);
    }
}

// The second AddChild finds the child already under this parent, so list and log stay as they are.
// After a removal the same call counts as a new add, so OnCreate can run more than once on one
// object.
TEST(GUIWndTreeTest, AddingTwiceChangesNothingAndReAddingSendsOnCreateAgain)
{
    std::vector<std::string> log;
    CLoggingWnd parent("P", nullptr);
    parent.SetDebugName("Panel");
    CLoggingWnd child("C", &log, 0, 0, 0); // not owned: the destroying removal leaves it alive
    parent.AddChild(&child);
    parent.AddChild(&child);
    EXPECT_EQ(parent.GetChildren().size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"C:create"}));
    // The child was never given a debug name; this one is built from its parent's.
    EXPECT_STREQ(child.GetDebugName().GetString(), "Panel's Child");
    parent.RemoveChild(&child, true);
    EXPECT_EQ(child.GetParent(), nullptr);
    parent.AddChild(&child);
    EXPECT_EQ(log, (std::vector<std::string>{"C:create", "C:create"}));
    parent.RemoveChild(&child, false);
}

// Four windows are created. The pending removals delete the owned item but only unlink kept, which
// leaves three alive. Deleting the root takes the panel with it, so only kept on the stack
// remains, one above the start.
TEST(GUIWndTreeTest, OwnedChildrenDieWithTheirParentAndPendingRemovalsRunDepthFirst)
{
    // The counter covers all live windows, so the test compares with its value at the start and
    // not with zero.
    const int32 before = CGUIMonitoring::GetLiveWindowCount();
    auto* root = new CLoggingWnd("R", nullptr);
    auto* panel = new CLoggingWnd("P", nullptr);
    auto* item = new CLoggingWnd("I", nullptr);
    CLoggingWnd kept("K", nullptr, 0, 0, 0); // not owned by its parent
    root->AddChild(panel);
    panel->AddChild(item);
    panel->AddChild(&kept);
    EXPECT_EQ(CGUIMonitoring::GetLiveWindowCount(), before + 4);
    panel->RemoveChildLater(item);
    panel->RemoveChildLater(&kept);
    // A single call on the root also handles the removals registered on the panel below it. The
    // result says whether there was anything to remove, so the repeated call returns false.
    EXPECT_TRUE(root->ProcessPendingRemovals());
    EXPECT_TRUE(panel->GetChildren().empty());
    EXPECT_EQ(kept.GetParent(), nullptr);
    EXPECT_EQ(CGUIMonitoring::GetLiveWindowCount(), before + 3);
    EXPECT_FALSE(root->ProcessPendingRemovals());
    delete root;
    EXPECT_EQ(CGUIMonitoring::GetLiveWindowCount(), before + 1);
}

// An empty path id still takes part in the join: the anonymous window below MENU gives MENU/ and
// its child MENU//OK. The root's empty path adds no leading slash, so MENU stands alone.
TEST(GUIWndTreeTest, PathsJoinTheAncestorsPathIds)
{
    CLoggingWnd root("", nullptr);
    CLoggingWnd menu("MENU", nullptr);
    CLoggingWnd anonymous("", nullptr);
    CLoggingWnd button("OK", nullptr);
    root.AddChild(&menu);
    menu.AddChild(&anonymous);
    anonymous.AddChild(&button);
    EXPECT_STREQ(menu.GetPath().GetString(), "MENU");
    EXPECT_STREQ(anonymous.GetPath().GetString(), "MENU/");
    EXPECT_STREQ(button.GetPath().GetString(), "MENU//OK");
    // A moved window rebuilds its path.
    anonymous.RemoveChild(&button, false);
    root.AddChild(&button);
    EXPECT_STREQ(button.GetPath().GetString(), "OK");
    root.RemoveChild(&button, false);
    anonymous.RemoveChild(&button, false);
    menu.RemoveChild(&anonymous, false);
    root.RemoveChild(&menu, false);
}

// m_Extent is relative to the parent and unscaled; m_Expected is what GetRect(false) must return
// for it.
struct SScaleCase
{
    const char* m_Name;
    float m_ParentScale;
    float m_OwnScale;
    bool m_Pivot;
    RECT m_Extent;
    RECT m_Expected;
};

// Scales come from sequences; a test window sets them directly.
class CScaledWnd : public CLoggingWnd
{
public:
    CScaledWnd(const char* name, float scale, bool pivot) : CLoggingWnd(name, nullptr), m_Scale(scale)
    {
        SetPivotFlag(pivot);
    }
    // The base runs first because it sets m_CachedScale, the parent's scale included, and the
    // window's own factor is then multiplied onto that. A factor of 1.0 under a parent of 2.0
    // therefore gives 2.0.
    void ComputeScale() override
    {
        CGUIWnd::ComputeScale();
        m_CachedScale.m_X *= m_Scale;
        m_CachedScale.m_Y *= m_Scale;
    }

private:
    float m_Scale;
};

// The position is multiplied by the parent's scale, the size by the window's full scale. With a
// parent scale of 2, left 10 becomes 20 and the width of 100 becomes 200, so right is 220. Edges
// are truncated after the sum: at 0.5, left is -1.5 and the width 5, so right is 3.5 and reads 3,
// while -1 + 5 would give 4.
TEST(GUIWndGeometryTest, CachedRectanglesScaleThePositionWithTheParentAndTheSizeWithTheWindow)
{
    const std::vector<SScaleCase> cases = {
        {"unscaled", 1.0f, 1.0f, false, {10, 20, 110, 70}, {10, 20, 110, 70}},
        {"parent scale moves the position and sizes the child", 2.0f, 1.0f, false, {10, 20, 110, 70}, {20, 40, 220, 140}},
        {"own scale sizes without moving", 1.0f, 2.0f, false, {10, 20, 110, 70}, {10, 20, 210, 120}},
        {"pivot scales about the extent's centre", 1.0f, 2.0f, true, {10, 20, 110, 70}, {-40, -5, 160, 95}},
        {"pivot under a scaled parent", 2.0f, 1.0f, true, {10, 20, 110, 70}, {-160, -95, 40, 5}},
        {"negative coordinates truncate toward zero", 0.5f, 1.0f, false, {-3, -5, 7, 9}, {-1, -2, 3, 4}},
    };
    for (const SScaleCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CScaledWnd parent("P", c.m_ParentScale, false);
        CScaledWnd child("C", c.m_OwnScale, c.m_Pivot);
        // A new extent makes the next access compute the cached values.
        parent.SetRect(0, 0, 1000, 1000);
        parent.AddChild(&child);
        child.SetRect(c.m_Extent.left, c.m_Extent.top, c.m_Extent.right, c.m_Extent.bottom);
        const RECT rect = child.GetRect(false);
        EXPECT_EQ(rect.left, c.m_Expected.left);
        EXPECT_EQ(rect.top, c.m_Expected.top);
        EXPECT_EQ(rect.right, c.m_Expected.right);
        EXPECT_EQ(rect.bottom, c.m_Expected.bottom);
        // The argument true asks for the extent as it was set, which scaling must leave untouched.
        const RECT extent = child.GetRect(true);
        EXPECT_EQ(extent.right, c.m_Extent.right);
        parent.RemoveChild(&child, false);
    }
}

TEST(GUIWndGeometryTest, FractionalSizesTruncateAndScreenRectanglesAddTheParentsOffset)
{
    CScaledWnd fractional("F", 1.09f, false);
    fractional.SetRect(0, 0, 10, 10);
    EXPECT_FLOAT_EQ(fractional.GetCachedScale().m_X, 1.09f);
    EXPECT_EQ(fractional.GetRect(false).right, 10); // 10.9 wide

    CLoggingWnd root("R", nullptr);
    CLoggingWnd panel("P", nullptr);
    CLoggingWnd button("B", nullptr);
    root.SetRect(0, 0, 1280, 1024);
    panel.SetRect(100, 50, 400, 300);
    button.SetRect(10, 20, 60, 40);
    root.AddChild(&panel);
    panel.AddChild(&button);
    // Each edge is moved by the panel's corner at 100,50, so left 10 becomes 110 and bottom 40
    // becomes 90.
    const RECT screen = button.GetScreenRect(false);
    EXPECT_EQ(screen.left, 110);
    EXPECT_EQ(screen.top, 70);
    EXPECT_EQ(screen.right, 160);
    EXPECT_EQ(screen.bottom, 90);
    const POINT local = button.ScreenToLocal(POINT{115, 75});
    EXPECT_EQ(local.x, 5);
    EXPECT_EQ(local.y, 5);
    // Moving the panel moves the child's screen rectangle.
    panel.MoveBy(5, -10);
    // The button itself was not touched. Its rectangle was already read once above, so this fails
    // if a value from before the panel's move is returned.
    EXPECT_EQ(button.GetScreenRect(false).left, 115);
    EXPECT_EQ(button.GetScreenRect(false).top, 60);
    panel.RemoveChild(&button, false);
    root.RemoveChild(&panel, false);
}

// The path id is looked at before the enabled flag, so a window without one ends the walk with the
// answer enabled, even when it is disabled itself. A disabled window that has a path id answers
// false for itself.
TEST(GUIWndStateTest, TheEnabledWalkStopsAtTheFirstWindowWithoutPathId)
{
    CLoggingWnd top("TOP", nullptr);
    CLoggingWnd anonymous("", nullptr);
    CLoggingWnd named("N", nullptr);
    top.AddChild(&anonymous);
    anonymous.AddChild(&named);
    top.SetEnabled(false);
    EXPECT_FALSE(top.IsEnabledInTree());
    // The walk from "N" ends at the window without PATHID before it reaches "TOP".
    EXPECT_TRUE(named.IsEnabledInTree());
    anonymous.SetEnabled(false);
    EXPECT_TRUE(anonymous.IsEnabledInTree());
    named.SetEnabled(false);
    EXPECT_FALSE(named.IsEnabledInTree());
    anonymous.RemoveChild(&named, false);
    top.RemoveChild(&anonymous, false);
}

// Both siblings cover the same box and have equal z, and the one added later is found first. Its
// child at 0,0 to 50,50 comes before it in turn. Left and top edges count as inside, right and
// bottom edges as outside.
TEST(GUIWndStateTest, HitTestsSkipHiddenTransparentAndFadedWindowsAndAnswerTheComboBox)
{
    CLoggingWnd root("R", nullptr);
    root.SetRect(0, 0, 1000, 1000);
    CLoggingWnd under("U", nullptr);
    under.SetRect(0, 0, 100, 100);
    CLoggingWnd over("O", nullptr);
    over.SetRect(0, 0, 100, 100);
    CLoggingWnd child("C", nullptr);
    child.SetRect(0, 0, 50, 50);
    CLoggingWnd combo("X", nullptr, 0, CGUIWnd::kComboBoxType);
    combo.SetRect(200, 200, 300, 300);
    CLoggingWnd comboItem("XI", nullptr);
    comboItem.SetRect(0, 0, 100, 20);
    root.AddChild(&under);
    root.AddChild(&over);
    over.AddChild(&child);
    root.AddChild(&combo);
    combo.AddChild(&comboItem);

    const POINT inside{10, 10};
    EXPECT_EQ(root.FindWindowAt(inside), &child);
    EXPECT_EQ(root.FindWindowAt(POINT{50, 10}), &over);     // right edge of the child is outside
    EXPECT_EQ(root.FindWindowAt(POINT{100, 10}), &root);    // right edge of the windows is outside
    EXPECT_EQ(root.FindWindowAt(POINT{205, 205}), &combo);  // the combo box's child answers its box
    EXPECT_EQ(root.FindWindowAtUnclipped(POINT{205, 205}, true), &combo);
    child.SetMouseTransparent(true);
    EXPECT_EQ(root.FindWindowAt(inside), &over);
    over.ApplyVisible(false, false, false);
    // A hidden window hides its children from the test too.
    child.SetMouseTransparent(false);
    EXPECT_EQ(root.FindWindowAt(inside), &under);
    over.ApplyVisible(true, false, false);
    // The unclipped test asks the children even outside the parent.
    child.SetRect(150, 150, 190, 190);
    EXPECT_EQ(root.FindWindowAt(POINT{160, 160}), &root);
    EXPECT_EQ(over.FindWindowAtUnclipped(POINT{160, 160}, true), &child);
    child.SetMouseTransparent(true);
    // With true, a mouse-transparent window is passed over; with false the same point finds it.
    // The point lies outside over's own box, so nothing is left once the child is skipped.
    EXPECT_EQ(over.FindWindowAtUnclipped(POINT{160, 160}, true), nullptr);
    EXPECT_EQ(over.FindWindowAtUnclipped(POINT{160, 160}, false), &child);

    combo.RemoveChild(&comboItem, false);
    over.RemoveChild(&child, false);
    root.RemoveChild(&combo, false);
    root.RemoveChild(&over, false);
    root.RemoveChild(&under, false);
}

// The alpha is small but not zero, so the limit below which a window counts as invisible lies
// above 0.0005.
TEST(GUIWndStateTest, AWindowWithoutAlphaIsNotFound)
{
    CGUIWndCreateParams params;
    params.m_Alpha = 0.0005f;
    params.m_Extent[2] = 100;
    params.m_Extent[3] = 100;
    CGUIWnd faded(params, 0, true, nullptr);
    EXPECT_EQ(faded.FindWindowAt(POINT{5, 5}), nullptr);
    EXPECT_TRUE(faded.IsMouseTransparentOrInvisible());
}

// Hiding calls OnBeforeHide on the panel first, then OnHide from the children up to the panel.
// Showing goes children first too, with OnShow and OnRender together for each window. B was hidden
// on its own beforehand, so it appears in neither sequence.
TEST(GUIWndStateTest, ShowingAndHidingNotifiesTheSubtreeChildrenFirst)
{
    std::vector<std::string> log;
    CLoggingWnd panel("P", &log);
    CLoggingWnd a("A", &log);
    CLoggingWnd b("B", &log);
    panel.AddChild(&a);
    panel.AddChild(&b);
    b.ApplyVisible(false, false, false);
    log.clear();
    panel.ApplyVisible(false, true, false);
    EXPECT_EQ(log, (std::vector<std::string>{"P:beforehide", "A:hide", "P:hide"}));
    // With true the answer includes the ancestors, with false it is the window's own flag. The
    // child keeps that flag while its panel is hidden, so it returns together with the panel.
    EXPECT_FALSE(a.IsVisible(true));
    EXPECT_TRUE(a.IsVisible(false));
    log.clear();
    panel.ApplyVisible(true, true, false);
    EXPECT_EQ(log, (std::vector<std::string>{"A:show", "A:render", "P:show", "P:render"}));
    // No change, no notification.
    log.clear();
    panel.ApplyVisible(true, true, false);
    EXPECT_TRUE(log.empty());
    panel.RemoveChild(&a, false);
    panel.RemoveChild(&b, false);
}

TEST(GUIWndStateTest, ADummyIgnoresSetVisible)
{
    CGUIWndCreateParams params;
    params.m_Flags |= CGUIWndCreateParams::kFlagDummy;
    CGUIWnd dummy(params, 0, false, nullptr);
    dummy.SetVisible(true);
    EXPECT_FALSE(dummy.IsVisible());
}

TEST(GUIWndStateTest, FocusMovesWithKillFocusAndGoesWithItsWindow)
{
    // Switched on before any focus change, so the false read later has to come from moving the
    // focus.
    CGUIWndState::SetTextInputActive(true);
    auto* first = new CLoggingWnd("F", nullptr);
    CLoggingWnd second("S", nullptr);
    first->SetFocus();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), first);
    second.SetFocus();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), &second);
    EXPECT_FALSE(CGUIWndState::IsTextInputActive());
    first->SetFocus();
    // A window with blocked input cannot take the focus, and the attempt leaves it with the
    // previous holder.
    second.SetInputBlocked(true);
    second.SetFocus();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), first);
    // The focus window is a shared pointer value, so destroying its holder has to reset it or it
    // would dangle.
    delete first;
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), nullptr);
}

// Depths count upwards from the window under the mouse: button 1, panel 2, root 3, and 0 means the
// mouse is not in that subtree.
TEST(GUIWndStateTest, TheHoverChainCarriesDepthsAndDestructionClearsTheHoverWindow)
{
    std::vector<std::string> log;
    CLoggingWnd root("R", &log);
    CLoggingWnd panel("P", &log);
    auto* button = new CLoggingWnd("B", &log);
    root.AddChild(&panel);
    panel.AddChild(button);
    log.clear();
    button->RefreshMouseChain();
    EXPECT_EQ(button->GetMouseDepth(), 1);
    EXPECT_EQ(panel.GetMouseDepth(), 2);
    EXPECT_EQ(root.GetMouseDepth(), 3);
    EXPECT_TRUE(button->IsMouseOver());
    EXPECT_EQ(log, (std::vector<std::string>{"B:enterall", "P:enterall", "R:enterall"}));
    CGUIWndState::SetHoverWindow(button);
    log.clear();
    // Ending the hover reports OnHoverEnd before OnMouseExit and resets the shared hover window.
    button->EndHover();
    EXPECT_EQ(log, (std::vector<std::string>{"B:hoverend", "B:exit"}));
    EXPECT_EQ(CGUIWndState::GetHoverWindow(), nullptr);
    CGUIWndState::SetHoverWindow(button);
    // Deleting the button directly also takes it off the panel's child list, so the panel does not
    // delete it again.
    delete button;
    EXPECT_EQ(CGUIWndState::GetHoverWindow(), nullptr);
    EXPECT_TRUE(panel.GetChildren().empty());
    root.MouseLeaveTree();
    EXPECT_EQ(root.GetMouseDepth(), 0);
    EXPECT_EQ(panel.GetMouseDepth(), 0);
    root.RemoveChild(&panel, false);
}

// The duration of 1000 is in the same unit as the values passed to Update. The blocking mark is
// what makes a hide wait for the end.
const char* const kBlockingFade = "<sequence><duration>1000</duration><blocking>1</blocking>"
                                  "<track><keyframe><time>0</time><alpha>0.0</alpha></keyframe>"
                                  "<keyframe><time>1000</time><alpha>1.0</alpha></keyframe></track></sequence>";

// Windows under the access ids the player finds them by, on the GUI core.
class GUIWndSequenceTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE returns at once if the core cannot be created, so GetInstance is not
    // dereferenced then.
    void SetUp() override
    {
        ASSERT_TRUE(CreateGUICore());
        m_Player = &CGUICore::GetInstance()->GetSequenceManager();
        m_File = m_Files.Write("fade.xml", kBlockingFade);
    }
    // Windows local to a test body are destroyed before this runs, so they are gone before the
    // core is.
    void TearDown() override { DeleteGUICore(); }
    GUITempDir m_Files;
    std::string m_File;
    CGUISequenceManager* m_Player = nullptr;
};

// The first hide is held back at 400 of 1000 and carried out when the second update brings the
// time to 1100. In the second round the show drops the waiting hide, so passing the end leaves the
// window visible.
TEST_F(GUIWndSequenceTest, AHideWaitsForARunningBlockingSequenceAndAShowCancelsIt)
{
    std::vector<std::string> log;
    CGUIWnd panel("FADING_PANEL");
    m_Player->StartSequence(m_File, "complete", "FADING_PANEL", false);
    ASSERT_EQ(panel.GetBlockingSequenceIds().size(), 1u);
    panel.SetVisible(false);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_TRUE(panel.IsHidePending());
    m_Player->Update(400);
    EXPECT_TRUE(panel.IsVisible());
    m_Player->Update(700);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_FALSE(panel.IsHidePending());

    // A show before the end cancels the pending hide.
    panel.SetVisible(true);
    m_Player->StartSequence(m_File, "complete", "FADING_PANEL", false);
    panel.SetVisible(false);
    EXPECT_TRUE(panel.IsHidePending());
    panel.SetVisible(true);
    EXPECT_FALSE(panel.IsHidePending());
    m_Player->Update(1100);
    EXPECT_TRUE(panel.IsVisible());
    // Forced, the hide does not wait.
    m_Player->StartSequence(m_File, "complete", "FADING_PANEL", false);
    panel.SetVisible(false, true, true);
    EXPECT_FALSE(panel.IsVisible());
}

// At 50 of 100 the translation is half of 40, so left is 20. The second update goes to 150, past
// the end, and the window then shows the last keyframe, 40 and 8, until the next frame returns it
// to its extent.
TEST_F(GUIWndSequenceTest, AtItsEndTheWindowKeepsTheSequencesLastValuesForTheFrame)
{
    CGUIWnd panel("MOVING_PANEL");
    panel.SetRect(0, 0, 100, 100);
    const std::string move = m_Files.Write(
        "move.xml", "<sequence><duration>100</duration><track>"
                    "<keyframe><time>0</time><alpha>1.0</alpha><translation><x>0</x><y>0</y></translation></keyframe>"
                    "<keyframe><time>100</time><alpha>1.0</alpha><translation><x>40</x><y>8</y></translation>"
                    "</keyframe></track></sequence>");
    m_Player->StartSequence(move, "complete", "MOVING_PANEL", false);
    CGUIWndState::AdvanceFrame();
    m_Player->Update(50);
    // Rectangles are cached per frame; without a new frame the read below could still return a
    // value from before the update.
    CGUIWndState::AdvanceFrame();
    EXPECT_EQ(panel.GetRect(false).left, 20);
    m_Player->Update(100);
    EXPECT_TRUE(panel.GetSequenceIds().empty());
    EXPECT_EQ(panel.GetRect(false).left, 40);
    EXPECT_EQ(panel.GetRect(false).top, 8);
    CGUIWndState::AdvanceFrame();
    EXPECT_EQ(panel.GetRect(false).left, 0);
}

TEST_F(GUIWndSequenceTest, SetVisibleFromAnotherThreadWaitsForTheGUIJob)
{
    CGUIWnd panel("THREAD_PANEL");
    std::thread other([&] { panel.SetVisible(false); });
    // The call on the other thread has finished after the join, so a window that is still visible
    // shows that the change was queued and is not just late.
    other.join();
    EXPECT_TRUE(panel.IsVisible());
    CGUICore::GetInstance()->ExecuteDeferredCommands();
    EXPECT_FALSE(panel.IsVisible());
}

// The expected values stay the same in each frame, left 10 * 2 = 20 and scale 2.0, so a
// half-computed value seen by either thread would fail.
TEST_F(GUIWndSequenceTest, TwoThreadsReadCachedValuesAtOnce)
{
    CScaledWnd parent("P", 2.0f, false);
    parent.SetRect(0, 0, 100, 100);
    CGUIWnd child("CACHED_CHILD");
    parent.AddChild(&child);
    child.SetRect(10, 10, 20, 20);
    auto read = [&] {
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(child.GetRect(false).left, 20);
            EXPECT_FLOAT_EQ(child.GetCachedScale().m_X, 2.0f);
        }
    };
    std::thread a(read);
    std::thread b(read);
    // New frames make both threads compute again.
    for (int i = 0; i < 50; ++i)
        CGUIWndState::AdvanceFrame();
    // Both threads use child and, through it, parent, so they must end before the child is
    // unlinked and the windows are destroyed.
    a.join();
    b.join();
    parent.RemoveChild(&child, false);
}
} // namespace
