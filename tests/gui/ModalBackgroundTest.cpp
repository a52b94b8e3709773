// The modal background: it takes the keyboard focus when its frame shows,
// takes it back once it is free, and hands keys on to the frame inside.

#include "gui/definitions/ModalBackground.h"

#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndFrame.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stores the event names in arrival order, so one comparison checks both which messages came and
// how often.
class CCancelListener : public CGUIListener
{
public:
    // SetUp registers MODAL_CANCEL under this same 96 << 20 value plus one, so the two numbers
    // have to change together.
    CCancelListener() : CGUIListener(96 << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext&) override
    {
        m_Messages.push_back(message.m_EventName);
        return 0;
    }
    std::vector<std::string> m_Messages;
};

class ModalBackgroundTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Core->RegisterListener(&m_Listener);
        m_Core->RegisterEvent("MODAL_CANCEL", (96 << 20) + 1, true);
        // The frame is built hidden, so a test decides when it is shown and what holds the focus
        // just before.
        m_Frame = BuildOne<CGUIWndFrame>(
            "<FRAME><ACCESSID>FR_MODAL</ACCESSID><FRAME_MODAL>1</FRAME_MODAL><HIDDEN>1</HIDDEN>"
            "<EXTENT><LEFT>100</LEFT><TOP>100</TOP><WIDTH>200</WIDTH><HEIGHT>100</HEIGHT></EXTENT></FRAME>");
        ASSERT_NE(m_Frame, nullptr);
        // The cast gives null both for a missing background and for one of another type; the
        // assertion below then ends the set-up.
        m_Background = dynamic_cast<CGUIWndModalBackground*>(m_Frame->GetModalBackground());
        ASSERT_NE(m_Background, nullptr);
    }
    void TearDown() override
    {
        // The listener is a member of the fixture, so it has to leave the core before the fixture
        // is destroyed.
        m_Core->UnregisterListener(&m_Listener);
        WidgetTest::TearDown();
    }

    // A press and a release at the point through the desktop.
    void Click(int32 x, int32 y)
    {
        m_Desktop->HandleEvent(CGUIEvent(3, x, y));
        m_Desktop->HandleEvent(CGUIEvent(4, x, y));
        m_Desktop->HandleEvent(CGUIEvent(5, x, y));
    }

    CCancelListener m_Listener;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndModalBackground* m_Background = nullptr;
};

TEST_F(ModalBackgroundTest, ShowingTheFrameGivesTheBackgroundTheFocus)
{
    // With the desktop holding the focus first, the background must take it from another window
    // and not merely pick up a free one.
    m_Desktop->SetFocus();
    m_Frame->SetVisible(true);
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), m_Background);
}

TEST_F(ModalBackgroundTest, EscapeReachesTheFramesBindingThroughTheBackground)
{
    m_Frame->AddEventMessage("OnCancel", "MODAL_CANCEL", "");
    m_Frame->SetVisible(true);
    Frame();
    ASSERT_EQ(CGUIWnd::GetFocusWindow(), m_Background);
    // Key 27 is Escape. It goes to the background, while the binding sits on the frame, so the
    // recorded message proves that the key was handed on.
    EXPECT_TRUE(m_Background->OnKey(CKeyDef(std::vector<uint32>{27})));
    EXPECT_EQ(m_Listener.m_Messages, std::vector<std::string>{"MODAL_CANCEL"});
    // A key nobody takes stays unhandled.
    EXPECT_FALSE(m_Background->OnKey(CKeyDef(std::vector<uint32>{'Q'})));
}

TEST_F(ModalBackgroundTest, FreeFocusComesBackWithinOneFrameUnlessInputIsBlocked)
{
    m_Frame->SetVisible(true);
    Frame();
    m_Background->KillFocus();
    ASSERT_EQ(CGUIWnd::GetFocusWindow(), nullptr);
    Frame();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), m_Background);

    m_Background->KillFocus();
    // Blocking comes after the focus is freed and before the next frame step, so the block alone
    // can explain why the focus stays free.
    m_Background->SetInputBlocked(true);
    Frame();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), nullptr);
    // Unblocking here leaves the desktop's hold on the focus as the one thing that keeps the
    // background from taking it.
    m_Background->SetInputBlocked(false);

    // A focus another window holds stays there.
    m_Desktop->SetFocus();
    Frame();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), m_Desktop);
}
TEST_F(ModalBackgroundTest, TheFramesControlsTakeClicksAndTheWindowsBelowGetNone)
{
    auto* inside = new CClickWnd("MB_INSIDE", 10, 10, 90, 40);
    m_Frame->AddChild(inside);
    // This window covers 600 to 700 both ways, clear of the frame at 100 to 300 by 100 to 200. A
    // click at 650, 650 therefore tests the background and not the frame's own area.
    auto* below = new CClickWnd("MB_BELOW", 600, 600, 700, 700);
    m_Desktop->AddChild(below);
    Frame();
    Click(650, 650);
    ASSERT_EQ(below->m_Clicks, 1) << "without the modal frame the window below takes clicks";

    m_Frame->SetVisible(true);
    Frame();
    // The background fills its parent, so the frame inside it is drawn and reached.
    const RECT whole = m_Background->GetScreenRect(false);
    EXPECT_EQ(whole.right - whole.left, 1280);
    EXPECT_EQ(whole.bottom - whole.top, 1024);
    const RECT own = inside->GetScreenRect(false);
    Click((own.left + own.right) / 2, (own.top + own.bottom) / 2);
    EXPECT_EQ(inside->m_Clicks, 1);
    Click(650, 650);
    // The count is still 1 from the click made before the frame was shown.
    EXPECT_EQ(below->m_Clicks, 1);

    m_Frame->SetVisible(false);
    Frame();
    Click(650, 650);
    // Hiding the frame opens the way again, so the count goes from 1 to 2.
    EXPECT_EQ(below->m_Clicks, 2);
}
} // namespace
