// The world window's notifications to the tool bar: the ids, counts and
// values per input, rectangles normalised whichever way the drag went, no
// right click after a camera drag, the wheel only while nothing lies above
// the window, and notification 250 taken.

#include "tests/Game/TradeRouteSupport.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/IngameMenuWnd.h"
#include "tests/menus/NotificationRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Blocks = std::vector<std::vector<int32>>;

// The fixture puts one window on the desktop and records what it sends to its listener. Send
// passes an event straight to the window's HandleEvent, and Take hands out the blocks heard so
// far. The tests count on Take emptying the record, since several call it once just to drop
// earlier blocks. The fixture itself never deletes m_Window.
class IngameMenuWindowTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        m_Window = new CGUIWndIngameMenu;
        m_GUI.GetDesktop()->AddChild(m_Window);
        m_Window->AttachListener(&m_Heard);
        m_Window->Render(RECT {0, 0, 1280, 1024});
    }
    Blocks Take() { return m_Heard.Take(); }
    void Send(int32 type, int32 x, int32 y) { m_Window->HandleEvent(CGUIEvent(type, x, y)); }

    CGUIWndIngameMenu* m_Window = nullptr;
    CNotificationRecorder m_Heard;
};

TEST_F(IngameMenuWindowTest, EachInputSendsItsNotificationWithNormalisedRectangles)
{
    struct SCase {
        const char* name;
        std::vector<std::vector<int32>> events; // type, x, y
        Blocks sent;
    };
    // A block is the id, the number of values and then the values. In the upper left drag the
    // press at 300, 250 and the move to 100, 120 give 100, 120, 300, 250, with the smaller x and y
    // first. The release at 90, 110 moves that corner once more in the 101 block.
    const SCase cases[] = {
        {"a drag to the lower right",
         {{4, 100, 100}, {3, 300, 250}, {5, 300, 250}},
         {{100, 4, 100, 100, 300, 250}, {140, 2, 300, 250}, {101, 4, 100, 100, 300, 250}}},
        {"a drag to the upper left",
         {{4, 300, 250}, {3, 100, 120}, {5, 90, 110}},
         {{100, 4, 100, 120, 300, 250}, {140, 2, 90, 110}, {101, 4, 90, 110, 300, 250}}},
        {"a click without moving", {{4, 50, 60}, {5, 50, 60}}, {{140, 2, 50, 60}, {101, 4, 50, 60, 50, 60}}},
        {"a move", {{3, 70, 80}}, {{130, 2, 70, 80}}},
        {"a right click", {{8, 40, 40}, {9, 40, 40}}, {{120, 2, 40, 40}}},
        {"a left double click", {{11, 40, 40}}, {{141, 2, 40, 40}}},
        {"a right double click", {{10, 40, 40}}, {{121, 2, 40, 40}}},
    };
    for (const SCase& c : cases) {
        Take();
        for (const std::vector<int32>& e : c.events)
            Send(e[0], e[1], e[2]);
        Blocks sent = Take();
        // The window's input reports a click before every left release.
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

TEST_F(IngameMenuWindowTest, ARightReleaseAfterACameraDragIsNoClick)
{
    m_Engine->m_CameraControllerEnabled = true;
    Send(8, 400, 400);
    Send(CGUIEvent::kTypeMouseMove, 470, 400);
    // The 70 pixel move has to count as a drag first, otherwise the empty answer below would say
    // nothing about a release that ends one.
    ASSERT_TRUE(m_Window->IsDragged());
    Take();
    Send(9, 470, 400);
    EXPECT_EQ(Take(), Blocks {});
    EXPECT_FALSE(m_Window->IsDragged());
}

TEST_F(IngameMenuWindowTest, TheWheelGoesOutOnlyWhileNothingLiesAboveTheWindow)
{
    auto* panel = new CGUIWndLabel("HUD_PANEL_OF_THE_TEST");
    m_GUI.GetDesktop()->AddChild(panel);
    panel->SetRect(0, 0, 200, 200);
    m_GUI.GetDesktop()->Render(RECT {0, 0, 1280, 1024});
    CDIEngine& input = CGUICore::GetInstance()->GetInputEngine();
    // Position 100, 100 lies inside the panel's 200 by 200 rectangle and 600, 600 outside it, so
    // only the mouse position differs between the two halves.
    input.SetMousePosition(100, 100);
    EXPECT_FALSE(m_Window->OnMouseWheelDown());
    EXPECT_FALSE(m_Window->OnMouseWheelUp());
    EXPECT_EQ(Take(), Blocks {});
    input.SetMousePosition(600, 600);
    EXPECT_TRUE(m_Window->OnMouseWheelDown());
    EXPECT_TRUE(m_Window->OnMouseWheelUp());
    EXPECT_EQ(Take(), (Blocks {{390, 0}, {391, 0}}));
}

TEST_F(IngameMenuWindowTest, NotificationTwoHundredFiftyIsTaken)
{
    for (const int32 id : {250, 249, 251, 25}) {
        const int32 block[2] = {id, 0};
        EXPECT_EQ(m_Window->OnNotification(block), id == 250) << id;
    }
}

TEST_F(IngameMenuWindowTest, RectangleSelectionOffSendsMovesInstead)
{
    m_Window->SetRectSelection(false);
    Send(4, 100, 100);
    Send(CGUIEvent::kTypeMouseMove, 200, 200);
    RECT rect;
    EXPECT_FALSE(m_Window->GetSelectionRect(rect));
    const Blocks sent = Take();
    ASSERT_FALSE(sent.empty());
    // Only the last block is pinned, so other blocks may come before it. The window still counts
    // as selecting while the left button is down, although GetSelectionRect refuses a rectangle.
    EXPECT_EQ(sent.back(), (std::vector<int32> {130, 2, 200, 200}));
    EXPECT_TRUE(m_Window->IsSelectingRect());
}

} // namespace
