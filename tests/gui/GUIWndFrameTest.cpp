/*
 * Checks how frames place themselves, share the screen and take input. The fixture registers a
 * recording listener and two named events with the core; frames built from markup bind OnAccept or
 * OnCancel to those names, and a test reads from the listener which events were fired. The modal
 * tests start from a hidden frame and follow a show and a hide through three things that must
 * change together: the frame, its companion window and the suppress bit in the input engine. The
 * alignment and title tests construct their frames directly from settings instead.
 */
#include "gui/widgets/GUIWndFrame.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/ModalBackground.h"
#include "gui/input/KeyDef.h"
#include "gui/widgets/GUIWndModalFrame.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the name of each event message it gets. Its id, 95 << 20 or 99614720, is the base of the
// two event ids registered in SetUp(), which are that number plus 1 and plus 2.
class CActionListener : public CGUIListener
{
public:
    CActionListener() : CGUIListener(95 << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext&) override
    {
        m_Messages.push_back(message.m_EventName);
        return 0;
    }
    std::vector<std::string> m_Messages;
};

class GUIWndFrameTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Core->RegisterListener(&m_Listener);
        m_Core->RegisterEvent("FRAME_ACCEPT", (95 << 20) + 1, true);
        m_Core->RegisterEvent("FRAME_CANCEL", (95 << 20) + 2, true);
    }
    void TearDown() override
    {
        // The core was given a pointer to a member of this fixture, so the listener is taken out
        // before the base class tears down and before the member itself is destroyed.
        m_Core->UnregisterListener(&m_Listener);
        WidgetTest::TearDown();
    }
    // A hidden modal frame of 200 x 100 under the desktop.
    CGUIWndFrame* BuildModalFrame(const std::string& name)
    {
        // The frame starts hidden so that a test can observe the step from hidden to shown, on
        // which the background and the input suppression depend.
        return BuildOne<CGUIWndFrame>("<FRAME><ACCESSID>" + name +
                                      "</ACCESSID><FRAME_MODAL>1</FRAME_MODAL><HIDDEN>1</HIDDEN>"
                                      "<EXTENT><LEFT>100</LEFT><TOP>100</TOP><WIDTH>200</WIDTH><HEIGHT>100</HEIGHT>"
                                      "</EXTENT></FRAME>");
    }
    CActionListener m_Listener;
};
} // namespace

TEST_F(GUIWndFrameTest, EdgesFollowTheScreenMarginsByAlignment)
{
    // 1920 x 1024 at the design height: 1600 GUI units wide, a margin of 320.
    CGUIScreen::GetInstance()->SetScreenSize(1600, 1024);
    CGUIScreen::GetInstance()->SetAspectRatio(1600.0f / 1024.0f);
    // The margin is what the 1600 units have beyond a width of 1280. The expected edges below are
    // built on this value.
    ASSERT_EQ(CGUIScreen::GetInstance()->GetHorizontalMargin(), 320);
    struct SCase
    {
        int32 m_Left;
        int32 m_Right;
        int32 m_ExpectedLeft;
        int32 m_ExpectedRight;
    } cases[] = {{0, 0, 260, 460}, {2, 2, 420, 620}, {1, 1, 100, 300}, {1, 2, 100, 620}};
    // Alignment 1 leaves an edge where it is, 0 moves it by half the margin (160) and 2 by the
    // whole (320). From edges 100 and 300 this gives 260 and 460 for 0, and 420 and 620 for 2.
    // Each edge follows its own alignment, so the pair 1/2 keeps the left at 100, moves the right
    // to 620 and stretches the frame from 200 to 520 units.
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_Left) + "/" + std::to_string(c.m_Right));
        CGUIFrameSetting setting;
        setting.m_LeftAlignment = c.m_Left;
        setting.m_RightAlignment = c.m_Right;
        CGUIWndFrame frame(MakeWindowSettings("FR_ALIGN", 100, 50, 300, 150, ""), setting, nullptr);
        // The frame has no parent and no frame pass has run, so the constructor alone must have
        // moved the edges.
        const RECT rect = frame.GetRect(false);
        EXPECT_EQ(rect.left, c.m_ExpectedLeft);
        EXPECT_EQ(rect.right, c.m_ExpectedRight);
        // The vertical margin is 0 here.
        EXPECT_EQ(rect.top, 50);
    }
}

TEST_F(GUIWndFrameTest, ShowingAFrameHidesTheOtherFramesOfItsGroup)
{
    std::vector<CGUIWnd*> frames = Build("<FRAME><ACCESSID>G_ONE</ACCESSID><GROUP>DIALOGS</GROUP></FRAME>"
                                         "<FRAME><ACCESSID>G_TWO</ACCESSID><GROUP>DIALOGS</GROUP></FRAME>"
                                         "<FRAME><ACCESSID>G_OUT</ACCESSID></FRAME>",
                                         m_Desktop);
    ASSERT_EQ(frames.size(), 3u);
    // Showing the three in turn already applies the group rule: the second frame hides the first.
    // After the loop only G_TWO and G_OUT are shown, which makes the next show of the first frame
    // a real change.
    for (CGUIWnd* frame : frames)
        frame->SetVisible(true);
    frames[0]->SetVisible(true);
    EXPECT_TRUE(frames[0]->IsVisible());
    EXPECT_FALSE(frames[1]->IsVisible());
    // G_OUT has no group, so shows in DIALOGS do not touch it.
    EXPECT_TRUE(frames[2]->IsVisible());
    frames[1]->SetVisible(true);
    EXPECT_FALSE(frames[0]->IsVisible());
    EXPECT_TRUE(frames[1]->IsVisible());
}

TEST_F(GUIWndFrameTest, ReturnAndEscapeOnTheFocusedFrameAreAlwaysTaken)
{
    CGUIWndFrame* bound = BuildOne<CGUIWndFrame>(
        "<FRAME><ACCESSID>FR_KEYS</ACCESSID><EVENTHANDLER><EVENT>OnAccept</EVENT><FRAME_ACCEPT></FRAME_ACCEPT>"
        "</EVENTHANDLER></FRAME>");
    CGUIWndFrame* unbound = BuildOne<CGUIWndFrame>("<FRAME><ACCESSID>FR_PLAIN</ACCESSID></FRAME>");
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(unbound, nullptr);
    const CKeyDef enter(CZQString("RETURN"));
    const CKeyDef escape(CZQString("ESCAPE"));
    const CKeyDef other(CZQString("A"));
    bound->SetFocus();
    // The key goes through the frame's OnAccept binding and reaches the listener as the event
    // named there.
    EXPECT_TRUE(bound->OnKey(enter));
    EXPECT_EQ(m_Listener.m_Messages, std::vector<std::string>{"FRAME_ACCEPT"});
    unbound->SetFocus();
    // Taken without a binding; another key is not.
    EXPECT_TRUE(unbound->OnKey(enter));
    EXPECT_TRUE(unbound->OnKey(escape));
    EXPECT_FALSE(unbound->OnKey(other));
    // Without the focus the frame does not take them.
    bound->SetFocus();
    // The same frame took this key a moment ago; only the focus has moved.
    EXPECT_FALSE(unbound->OnKey(escape));
    // Still only the first Return's event: the unbound frame took its keys without sending
    // anything.
    EXPECT_EQ(m_Listener.m_Messages.size(), 1u);
}

TEST_F(GUIWndFrameTest, TheCancelRequestIsTakenOnlyByAFocusedFrameThatBindsOnCancel)
{
    CGUIWndFrame* bound = BuildOne<CGUIWndFrame>(
        "<FRAME><ACCESSID>FR_CANCEL</ACCESSID><EVENTHANDLER><EVENT>OnCancel</EVENT><FRAME_CANCEL></FRAME_CANCEL>"
        "</EVENTHANDLER></FRAME>");
    CGUIWndFrame* unbound = BuildOne<CGUIWndFrame>("<FRAME><ACCESSID>FR_NOCANCEL</ACCESSID></FRAME>");
    const int32 cancel[] = {382, 0};
    // A binding without the focus is not enough, and the last check shows that the focus without a
    // binding is not enough either. In this the request differs from the Escape key, which a
    // focused frame takes even when unbound.
    EXPECT_FALSE(bound->OnNotification(cancel));
    bound->SetFocus();
    EXPECT_TRUE(bound->OnNotification(cancel));
    EXPECT_EQ(m_Listener.m_Messages, std::vector<std::string>{"FRAME_CANCEL"});
    unbound->SetFocus();
    EXPECT_FALSE(unbound->OnNotification(cancel));
}

TEST_F(GUIWndFrameTest, AModalFrameShowsItsBackgroundAndSuppressesInputWhileShown)
{
    CGUIWndFrame* frame = BuildModalFrame("FR_MODAL");
    ASSERT_NE(frame, nullptr);
    CGUIWnd* background = frame->GetModalBackground();
    ASSERT_NE(background, nullptr);
    // The tree holds the background with the frame inside.
    EXPECT_EQ(background->GetWidgetType(), 14);
    EXPECT_EQ(background->GetParent(), m_Desktop);
    EXPECT_EQ(frame->GetParent(), background);
    EXPECT_NE(dynamic_cast<CGUIWndModalBackground*>(background), nullptr);
    CDIEngine& input = m_Core->GetInputEngine();
    frame->SetVisible(true);
    EXPECT_TRUE(background->IsVisible());
    EXPECT_TRUE(frame->IsVisible());
    // The suppressed state is a set of bits. Only the modal bit is tested, so other bits cannot
    // disturb the result.
    EXPECT_NE(input.GetSuppressed() & CGUIWndFrame::kSuppressModal, 0u);
    // A click outside the frame ends at the background.
    Frame();
    EXPECT_EQ(m_Desktop->FindWindowAt(POINT{900, 900}), background);
    // Only the frame is shown and hidden here; it has to carry its background and the suppress bit
    // along by itself.
    frame->SetVisible(false);
    EXPECT_FALSE(background->IsVisible());
    EXPECT_EQ(input.GetSuppressed() & CGUIWndFrame::kSuppressModal, 0u);
    // Leaving the modal state puts the frame back where the background was.
    frame->SetModal(false);
    EXPECT_EQ(frame->GetParent(), m_Desktop);
    // After this the frame has no companion, and the local background pointer is not used again.
    EXPECT_EQ(frame->GetModalBackground(), nullptr);
    // A pop-up frame takes the modal frame as its companion.
    frame->SetPopup(true);
    ASSERT_NE(frame->GetModalBackground(), nullptr);
    // The companion's type tells the two states apart: a CGUIWndModalBackground for a modal frame,
    // a CGUIWndModalFrame for a pop-up.
    EXPECT_NE(dynamic_cast<CGUIWndModalFrame*>(frame->GetModalBackground()), nullptr);
    EXPECT_EQ(frame->GetModalBackground()->GetParent(), m_Desktop);
}

// A show queued for the GUI job (as a menu queues its dialog) takes the
// frame's own path: the background shows with it and input is suppressed;
// the queued hide ends both.
TEST_F(GUIWndFrameTest, AQueuedShowOfAModalFrameShowsItsBackground)
{
    CGUIWndFrame* frame = BuildModalFrame("FR_QUEUED_MODAL");
    ASSERT_NE(frame, nullptr);
    CGUIWnd* background = frame->GetModalBackground();
    ASSERT_NE(background, nullptr);
    CDIEngine& input = m_Core->GetInputEngine();
    m_Core->QueueSetVisible("FR_QUEUED_MODAL", true, true, false);
    // Queuing changes nothing yet; the show takes place in ExecuteDeferredCommands().
    EXPECT_FALSE(frame->IsVisible(true));
    m_Core->ExecuteDeferredCommands();
    EXPECT_TRUE(background->IsVisible(true));
    EXPECT_TRUE(frame->IsVisible(true));
    EXPECT_NE(input.GetSuppressed() & CGUIWndFrame::kSuppressModal, 0u);
    // If the show put itself back in the queue, the count would not be 0 here and the frame would
    // appear a round late or not at all.
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 0) << "carried out, not queued again";
    m_Core->QueueSetVisible("FR_QUEUED_MODAL", false, true, false);
    m_Core->ExecuteDeferredCommands();
    EXPECT_FALSE(background->IsVisible(false));
    EXPECT_FALSE(frame->IsVisible(true));
    EXPECT_EQ(input.GetSuppressed() & CGUIWndFrame::kSuppressModal, 0u);
}

TEST_F(GUIWndFrameTest, TheTitleStripIsDrawnOnlyWhenTheLayoutHasOne)
{
    const std::string withTitle = m_Files.Write("titled.bg2", FlatLayoutText({"FR_Background", "FR_TitleRect"}));
    const std::string without = m_Files.Write("plain.bg2", FlatLayoutText({"First", "Second"}));
    auto* titled = new CGUIWndFrame(MakeWindowSettings("FR_T", 0, 0, 100, 100, ""), CGUIFrameSetting{}, nullptr);
    auto* plain = new CGUIWndFrame(MakeWindowSettings("FR_P", 200, 0, 300, 100, ""), CGUIFrameSetting{}, nullptr);
    m_Desktop->AddChild(titled);
    m_Desktop->AddChild(plain);
    ASSERT_TRUE(titled->SetBackground(withTitle.c_str()));
    ASSERT_TRUE(plain->SetBackground(without.c_str()));
    // The plain layout has two entries, so 1 is a valid index. Starting from it makes an unwanted
    // switch to the first entry show up in the check below.
    plain->SetBackgroundIndex(1);
    Frame();
    // The title strip's drawing ends on "FR_Background"; a layout without
    // "FR_TitleRect" keeps its current background.
    EXPECT_EQ(titled->GetBackgroundIndex(), 0);
    EXPECT_EQ(plain->GetBackgroundIndex(), 1);
}
