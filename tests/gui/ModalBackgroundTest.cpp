// The modal background: it takes the keyboard focus when its frame shows,
// takes it back once it is free, and hands keys on to the frame inside.

#include "gui/definitions/ModalBackground.h"

#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/input/KeyDef.h"
#include "gui/widgets/GUIWndFrame.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CCancelListener : public CGUIListener
{
public:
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
        m_Frame = BuildOne<CGUIWndFrame>(
            "<FRAME><ACCESSID>FR_MODAL</ACCESSID><FRAME_MODAL>1</FRAME_MODAL><HIDDEN>1</HIDDEN>"
            "<EXTENT><LEFT>100</LEFT><TOP>100</TOP><WIDTH>200</WIDTH><HEIGHT>100</HEIGHT></EXTENT></FRAME>");
        ASSERT_NE(m_Frame, nullptr);
        m_Background = dynamic_cast<CGUIWndModalBackground*>(m_Frame->GetModalBackground());
        ASSERT_NE(m_Background, nullptr);
    }
    void TearDown() override
    {
        m_Core->UnregisterListener(&m_Listener);
        WidgetTest::TearDown();
    }

    CCancelListener m_Listener;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndModalBackground* m_Background = nullptr;
};

TEST_F(ModalBackgroundTest, ShowingTheFrameGivesTheBackgroundTheFocus)
{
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
    m_Background->SetInputBlocked(true);
    Frame();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), nullptr);
    m_Background->SetInputBlocked(false);

    // A focus another window holds stays there.
    m_Desktop->SetFocus();
    Frame();
    EXPECT_EQ(CGUIWnd::GetFocusWindow(), m_Desktop);
}
} // namespace
