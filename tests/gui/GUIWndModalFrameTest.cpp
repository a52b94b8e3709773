#include "gui/widgets/GUIWndModalFrame.h"

#include "gui/core/GUIElementMap.h"

#include "tests/gui/GUIWndTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A frame that counts its hide events.
class CHideCountingWindow : public CGUIWnd
{
public:
    explicit CHideCountingWindow(const char* name) : CGUIWnd(MakeWindowSettings(name, 10, 10, 50, 50, ""), 11, true, nullptr) {}
    bool OnBeforeHide() override
    {
        ++m_BeforeHide;
        return CGUIWnd::OnBeforeHide();
    }
    bool OnHide() override
    {
        ++m_Hide;
        return CGUIWnd::OnHide();
    }
    int32 m_BeforeHide = 0;
    int32 m_Hide = 0;
};
} // namespace

TEST(GUIWndModalFrameTest, LeftAndMiddleButtonsCloseTheFramesAndRightOnesAreSwallowed)
{
    using Slot = std::function<bool(CGUIWnd&, const POINT&)>;
    const struct
    {
        const char* m_Name;
        Slot m_Call;
        bool m_Closes;
    } rows[] = {
        {"OnRightDoubleClick", [](CGUIWnd& w, const POINT& p) { return w.OnRightDoubleClick(p); }, false},
        {"OnMiddleDoubleClick", [](CGUIWnd& w, const POINT& p) { return w.OnMiddleDoubleClick(p); }, true},
        {"OnLeftDoubleClick", [](CGUIWnd& w, const POINT& p) { return w.OnLeftDoubleClick(p); }, true},
        {"OnLeftClick", [](CGUIWnd& w, const POINT& p) { return w.OnLeftClick(p); }, true},
        {"OnMiddleClick", [](CGUIWnd& w, const POINT& p) { return w.OnMiddleClick(p); }, true},
        {"OnRightClick", [](CGUIWnd& w, const POINT& p) { return w.OnRightClick(p); }, false},
        {"OnRightButtonDown", [](CGUIWnd& w, const POINT& p) { return w.OnRightButtonDown(p); }, false},
        {"OnMiddleButtonDown", [](CGUIWnd& w, const POINT& p) { return w.OnMiddleButtonDown(p); }, true},
        {"OnLeftButtonDown", [](CGUIWnd& w, const POINT& p) { return w.OnLeftButtonDown(p); }, true},
        {"OnRightButtonUp", [](CGUIWnd& w, const POINT& p) { return w.OnRightButtonUp(p); }, false},
        {"OnMiddleButtonUp", [](CGUIWnd& w, const POINT& p) { return w.OnMiddleButtonUp(p); }, true},
        {"OnLeftButtonUp", [](CGUIWnd& w, const POINT& p) { return w.OnLeftButtonUp(p); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Name);
        CGUIWndModalFrame modal(CGUIWndCreateParams("MF_MODAL"), CGUIWndModalFrame::Params{}, nullptr);
        auto* first = new CHideCountingWindow("MF_POPUP");
        auto* second = new CHideCountingWindow("MF_SECOND");
        modal.AddChild(first);
        modal.AddChild(second);
        // Bindings of the modal frame never run: the slot handles the event.
        modal.AddEventMessage(row.m_Name, "NO_ACTION", "");
        EXPECT_TRUE(row.m_Call(modal, POINT{5, 5}));
        EXPECT_EQ(modal.IsVisible(), !row.m_Closes);
        for (CHideCountingWindow* frame : {first, second}) {
            EXPECT_EQ(frame->IsVisible(), !row.m_Closes);
            // Hidden through the normal visibility path: with the modal frame, then itself.
            EXPECT_EQ(frame->m_BeforeHide > 0, row.m_Closes);
            EXPECT_EQ(frame->m_Hide > 0, row.m_Closes);
        }
    }
    CGUIWndModalFrame modal("MF_TYPED");
    EXPECT_EQ(modal.GetWidgetType(), 14);
    EXPECT_EQ(GetGUIElementMap().FindWnd("MF_TYPED"), &modal);
}
