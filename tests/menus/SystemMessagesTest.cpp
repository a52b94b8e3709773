// The system messages panel: each operation's card and notices, with the
// panel-hidden flag set and clear, and its click event.

#include "menus/SystemMessages.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Listener = CSystemMessagesListener;

// Builds a small window tree that the listener can work on: the frame holds the icon and the two
// notices, and the icon holds the five labels it switches between. A listener is made without
// arguments, so the windows' names are its link to this tree.
class SystemMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order matters: the core has to exist before the event is registered and before the
        // desktop can take the frame. If creating it fails, the ASSERT ends SetUp and the test
        // body is skipped, but TearDown still runs.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        m_Core->RegisterEvent("SHOW_SCREEN_MESSAGE", Listener::kEventClick, false);
        m_Frame = new CGUIWndFrame(Listener::kFrame);
        m_Core->GetDesktop()->AddChild(m_Frame);
        m_Icon = new CGUIWndCardLayout(Listener::kIcon);
        m_Frame->AddChild(m_Icon);
        // The speed labels and the screenshot notice are the icon's cards.
        for (const char* card : {Listener::kFastForward, Listener::kPause, Listener::kPlay, Listener::kSlow,
                                 Listener::kScreenshot})
            m_Icon->AddChild(new CGUIWndLabel(card));
        for (const char* notice : {Listener::kPauseInfo, Listener::kPostcardInfo}) {
            auto* label = new CGUIWndLabel(notice);
            m_Frame->AddChild(label);
            label->SetVisible(false);
        }
        m_Frame->SetVisible(false);
    }
    // The window pointers are left as they are. GoogleTest makes a new fixture object for each
    // test, so a pointer into the deleted tree is never used by the next one.
    void TearDown() override
    {
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    // Reads the window's own flag and not that of its parents: a notice counts as shown even while
    // the frame around it is hidden. A name that is not in the element map counts as not shown.
    bool Shown(const char* name) const
    {
        CGUIWnd* window = GetGUIElementMap().FindWnd(name);
        return window != nullptr && window->IsVisible(false);
    }

    CGUICore* m_Core = nullptr;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndCardLayout* m_Icon = nullptr;
};

TEST_F(SystemMessagesTest, EachOperationSelectsItsCardAndItsNoticesAndShowsTheFrameUnlessHidden)
{
    struct SCase
    {
        const char* m_Name;
        std::function<void(Listener&)> m_Call;
        const char* m_Card; // null: the card stays
        int32 m_PauseInfo;  // 1 shown, 0 hidden, -1 unchanged
        int32 m_Postcard;
    } cases[] = {
        {"ShowPause with info", [](Listener& l) { l.ShowPause(true); }, Listener::kPause, 1, -1},
        {"ShowPause without", [](Listener& l) { l.ShowPause(false); }, Listener::kPause, -1, -1},
        {"ShowPlay", [](Listener& l) { l.ShowPlay(); }, Listener::kPlay, 0, -1},
        {"ShowFastForward", [](Listener& l) { l.ShowFastForward(); }, Listener::kFastForward, 0, -1},
        {"ShowSlow", [](Listener& l) { l.ShowSlow(); }, Listener::kSlow, 0, -1},
        {"ShowScreenshot", [](Listener& l) { l.ShowScreenshot(); }, Listener::kScreenshot, -1, -1},
        {"Reset", [](Listener& l) { l.Reset(); }, Listener::kPlay, 0, 0},
        {"ShowPostcardInfo", [](Listener& l) { l.ShowPostcardInfo(); }, nullptr, -1, 1},
        {"HidePostcardInfo", [](Listener& l) { l.HidePostcardInfo(); }, nullptr, -1, 0},
        {"ShowPanel", [](Listener& l) { l.ShowPanel(); }, nullptr, -1, -1},
    };
    // The whole table runs twice. The hidden flag may change nothing but the frame: cards and
    // notices must come out the same in both rounds.
    for (bool hidden : {false, true}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.m_Name) + (hidden ? " hidden" : ""));
            Listener listener;
            listener.SetPanelHidden(hidden);
            // Has to follow SetPanelHidden, because clearing the flag shows the frame by itself.
            // The other way round, the frame would be visible before the operation ran and the
            // check would prove nothing.
            m_Frame->SetVisible(false);
            // No card has this name, so an operation that selects nothing is told apart from one
            // that selects any of the five.
            m_Icon->SetCurrentCard("BEFORE");
            // Both notices start the other way round from what the case sets.
            GetGUIElementMap().FindWnd(Listener::kPauseInfo)->SetVisible(c.m_PauseInfo != 1);
            // Reset expects 0, so the notice starts visible and must go. ShowPostcardInfo expects
            // 1, so it starts hidden and must appear. With -1 it starts visible and must stay so.
            GetGUIElementMap().FindWnd(Listener::kPostcardInfo)->SetVisible(c.m_Postcard != 1);
            const bool pauseBefore = Shown(Listener::kPauseInfo);
            const bool postcardBefore = Shown(Listener::kPostcardInfo);
            c.m_Call(listener);
            EXPECT_EQ(m_Frame->IsVisible(false), !hidden);
            EXPECT_STREQ(m_Icon->GetCurrentCard().GetString(), c.m_Card != nullptr ? c.m_Card : "BEFORE");
            EXPECT_EQ(Shown(Listener::kPauseInfo), c.m_PauseInfo < 0 ? pauseBefore : c.m_PauseInfo == 1);
            EXPECT_EQ(Shown(Listener::kPostcardInfo), c.m_Postcard < 0 ? postcardBefore : c.m_Postcard == 1);
        }
    }
}

// Selecting the card and showing the label are separate steps: the listener names the card and
// hides the label, and drawing the icon later makes the label visible. The label starts visible so
// that the hiding can be seen.
TEST_F(SystemMessagesTest, TheScreenshotNoticeIsItsCardAndTheLabelItselfIsHidden)
{
    Listener listener;
    GetGUIElementMap().FindWnd(Listener::kScreenshot)->SetVisible(true);
    listener.ShowScreenshot();
    EXPECT_STREQ(m_Icon->GetCurrentCard().GetString(), Listener::kScreenshot);
    EXPECT_FALSE(Shown(Listener::kScreenshot));
}

// The two directions differ. Setting the flag hides the frame just when the flag changes, while
// clearing it shows the frame on each call, even if the flag was already clear.
TEST_F(SystemMessagesTest, HidingHidesTheFrameOnceAndShowingAlwaysShowsIt)
{
    Listener listener;
    m_Frame->SetVisible(true);
    listener.SetPanelHidden(true);
    EXPECT_FALSE(m_Frame->IsVisible(false));
    EXPECT_TRUE(listener.IsPanelHidden());
    // Already hidden: a frame shown by others stays shown.
    m_Frame->SetVisible(true);
    listener.SetPanelHidden(true);
    EXPECT_TRUE(m_Frame->IsVisible(false));
    m_Frame->SetVisible(false);
    listener.SetPanelHidden(false);
    EXPECT_TRUE(m_Frame->IsVisible(false));
    m_Frame->SetVisible(false);
    listener.SetPanelHidden(false);
    EXPECT_TRUE(m_Frame->IsVisible(false));
}

// Leaving a game: the speed's text and both notices go, hidden panel or not.
TEST_F(SystemMessagesTest, HidingTheMessagesHidesTheFrameAndBothNotices)
{
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "panel hidden" : "panel shown");
        Listener listener;
        listener.ShowPlay();
        listener.ShowPostcardInfo();
        // Set after ShowPlay, which takes the pause notice down.
        GetGUIElementMap().FindWnd(Listener::kPauseInfo)->SetVisible(true);
        listener.SetPanelHidden(hidden);
        // Shown by hand after the flag is set, so that in the hidden round too it is HideMessages
        // that takes the frame down.
        m_Frame->SetVisible(true);
        listener.HideMessages();
        EXPECT_FALSE(m_Frame->IsVisible(false));
        EXPECT_FALSE(Shown(Listener::kPauseInfo));
        EXPECT_FALSE(Shown(Listener::kPostcardInfo));
    }
}

// A result of 1 means the event was handled, even with nothing to act on; -1 leaves it to others.
// The message goes straight to the listener, so the test parses its parameters itself.
TEST_F(SystemMessagesTest, TheClickEventWithoutASelectionDoesNothingAndOtherEventsPassOn)
{
    Listener listener;
    const CGUIEventContext context;
    CGUIListenerMessage click("SHOW_SCREEN_MESSAGE", "12345");
    click.ParseParameters();
    EXPECT_EQ(listener.OnListenerMessage(click, context), 1);
    EXPECT_EQ(listener.OnClick(7), 1);
    CGUIListenerMessage other("UNKNOWN_EVENT", "");
    EXPECT_EQ(listener.OnListenerMessage(other, context), -1);
}
} // namespace

TEST_F(SystemMessagesTest, TheScreenshotNoticeGivesTheIconUpAfterItsTimeSoTheSpeedDisplayComesBack)
{
    CManualClock clock(20000);
    // The manual clock lives on this test's stack, so the previous one must be put back before the
    // end. The checks in between are EXPECTs, which carry on after a failure; an ASSERT would
    // return early and leave a dangling clock behind.
    Platform::IClock* previous = Platform::SetClock(&clock);
    // Only an icon with an area on the screen is drawn.
    m_Frame->SetRect(480, 100, 800, 200);
    m_Icon->SetRect(0, 0, 320, 40);
    Listener listener;
    listener.ShowScreenshot();
    const RECT clip{0, 0, 1280, 1024};
    // Drawn, the icon shows its current card again: the notice is up.
    m_Icon->Render(clip);
    EXPECT_TRUE(Shown(Listener::kScreenshot));
    clock.Advance(Listener::kScreenshotNoticeTime);
    // Drawn twice, so that a card given up in the first pass would show its effect by the second.
    // The limit is inclusive: at exactly kScreenshotNoticeTime the notice is still up, and one
    // tick more ends it.
    m_Icon->Render(clip);
    m_Icon->Render(clip);
    EXPECT_TRUE(Shown(Listener::kScreenshot)) << "the notice went before its time";
    clock.Advance(1);
    m_Icon->Render(clip);
    m_Icon->Render(clip);
    EXPECT_FALSE(Shown(Listener::kScreenshot));
    // A speed state shown before the end keeps its card.
    listener.ShowScreenshot();
    listener.ShowPlay();
    // ShowPlay has replaced the notice's card, so the notice's time running out must not take the
    // play label away.
    clock.Advance(Listener::kScreenshotNoticeTime + 1);
    m_Icon->Render(clip);
    m_Icon->Render(clip);
    EXPECT_TRUE(Shown(Listener::kPlay));
    Platform::SetClock(previous);
}
