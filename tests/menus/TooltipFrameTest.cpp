// The tool-tip frame's listener: the placement rules, and the placement run
// inside the event that fires "FIND_POSITION_FOR_TOOLTIP".

#include "menus/TooltipFrame.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/ToolTipManager.h"
#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(TooltipFrameTest, PlacementFollowsTheAlignmentAndFallsBackWhereThereIsNoRoom)
{
    struct SCase
    {
        int32 m_Alignment;
        RECT m_Anchor;
        int32 m_Width;
        int32 m_Height;
        POINT m_At;
    };
    const std::vector<SCase> cases = {
        // Above, with room.
        {0, {500, 300, 600, 340}, 200, 200, {500, 100}},
        // No room above: beside, at the top, to the left.
        {0, {500, 150, 600, 190}, 200, 200, {300, 150}},
        // Exactly the height above is no room either.
        {0, {500, 200, 600, 240}, 200, 200, {300, 200}},
        // Nor to the left: the anchor's left edge.
        {0, {100, 150, 200, 190}, 200, 200, {100, 150}},
        // Above at the right edge: moved in to end at the edge.
        {0, {1200, 300, 1260, 340}, 200, 100, {1080, 200}},
        // Below, with room.
        {1, {500, 300, 600, 340}, 200, 80, {500, 340}},
        // Below with 50 left under the element: beside it.
        {1, {500, 800, 600, 974}, 200, 80, {300, 800}},
        // Right, with room.
        {3, {500, 300, 600, 340}, 200, 100, {600, 300}},
        // Right without room: left.
        {3, {1100, 300, 1200, 340}, 200, 100, {900, 300}},
        // Neither side: the left edge.
        {3, {150, 300, 1200, 340}, 200, 100, {150, 300}},
        // Left.
        {2, {500, 300, 600, 340}, 200, 100, {300, 300}},
        // Left at the bottom: kept inside.
        {2, {500, 1000, 600, 1020}, 200, 100, {300, 924}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const SCase& c = cases[i];
        SCOPED_TRACE(i);
        const POINT at = CToolTipListener::PlaceToolTip(c.m_Anchor, c.m_Width, c.m_Height, c.m_Alignment, 1280, 1024);
        EXPECT_EQ(at.x, c.m_At.x);
        EXPECT_EQ(at.y, c.m_At.y);
    }
}

class TooltipFrameCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        m_Core->RegisterEvent("FIND_POSITION_FOR_TOOLTIP", TooltipFrameBase::kEventFindPosition, true);
        g_ToolTipManager = new CToolTipManager;
    }
    void TearDown() override
    {
        delete g_ToolTipManager;
        g_ToolTipManager = nullptr;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    CGUICore* m_Core = nullptr;
};

TEST_F(TooltipFrameCoreTest, ImmediateEventPlacesTheToolTipWithinTheFiringEvent)
{
    CToolTipListener listener(nullptr);
    auto* button = new CGUIWnd("TOOLTIP_TEST_BUTTON");
    button->SetRect(500, 300, 600, 340);
    CGUIToolTipSetting setting = button->GetToolTipSetting();
    setting.m_Alignment = 1;
    setting.m_TextGUID = 100;
    button->SetToolTipSetting(setting);
    GUITempDir files;
    std::string bytes("\xFF\xFE", 2);
    for (const char c : std::string("100=tip\n")) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    ASSERT_TRUE(m_Core->GetTextEngine()->AddTextFile(files.Write("tips.txt", bytes).c_str(), "", 100, 199));
    auto* frame = new CGUIWnd("TOOLTIP_FRAME");
    frame->SetRect(0, 0, 120, 40);
    m_Core->GetDesktop()->AddChild(button);
    m_Core->GetDesktop()->AddChild(frame);
    g_ToolTipManager->ShowWindowToolTip(button, -1);
    // The next update builds the content and keeps the button's rectangle.
    g_ToolTipManager->Update();
    button->AddEventMessage("OnLeftClick", "FIND_POSITION_FOR_TOOLTIP", "");
    EXPECT_TRUE(button->OnLeftClick(POINT{510, 310}));
    // Below the button, before any queue is worked off.
    const RECT placed = frame->GetRect(false);
    EXPECT_EQ(placed.left, 500);
    EXPECT_EQ(placed.top, 340);
    EXPECT_EQ(placed.right, 620);
    EXPECT_EQ(placed.bottom, 380);
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 0);
}

TEST_F(TooltipFrameCoreTest, TakesNotification388OnlyAndNoOtherAction)
{
    CToolTipListener listener(nullptr);
    const int32 taken[2] = {388, 0};
    const int32 other[2] = {387, 0};
    EXPECT_EQ(listener.OnNotification(taken), 1);
    EXPECT_EQ(listener.OnNotification(other), -1);
    CGUIListenerMessage message("SOMETHING_ELSE", "");
    message.m_EventID = TooltipFrameBase::kEventFindPosition + 1;
    EXPECT_EQ(listener.OnListenerMessage(message, CGUIEventContext(0, 0, nullptr, nullptr)), -1);
}
} // namespace
