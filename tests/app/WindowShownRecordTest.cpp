// The record of which windows the game asks about are on screen: taken on
// the GUI side at the frame step, read by the game job under its lock.

#include "tests/Game/RecordingDoubles.h"

#include "app/WindowShownRecord.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// Fixture with a label nested in a frame under the desktop, so a test can hide the parent while
// the child's own flag stays set. Each test gets a new record.
class WindowShownRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        m_Frame = new CGUIWndFrame("STRATEGYMAP");
        m_GUI.GetDesktop()->AddChild(m_Frame);
        m_Inner = new CGUIWndLabel("CINEMASCOPE");
        m_Frame->AddChild(m_Inner);
    }

    CRecordingGUICore m_GUI;
    CGUIWnd* m_Frame = nullptr;
    CGUIWnd* m_Inner = nullptr;
    CWindowShownRecord m_Record;
};

TEST_F(WindowShownRecord, AnswersChangeOnlyAtTheRefreshAndParentsCount)
{
    m_Frame->SetVisible(true, false, true);
    m_Inner->SetVisible(true, false, true);
    EXPECT_FALSE(m_Record.IsShown("STRATEGYMAP")) << "not taken yet";
    m_Record.Refresh();
    EXPECT_TRUE(m_Record.IsShown("STRATEGYMAP"));
    // This name is first asked after the refresh and still expected to be shown, unlike
    // FADE_SCREEN in the next test, so the record has to hold it beforehand.
    EXPECT_TRUE(m_Record.IsShown("CINEMASCOPE"));
    m_Frame->SetVisible(false, false, true);
    EXPECT_TRUE(m_Record.IsShown("CINEMASCOPE")) << "the window is never read off the frame step";
    m_Record.Refresh();
    EXPECT_FALSE(m_Record.IsShown("STRATEGYMAP"));
    EXPECT_FALSE(m_Record.IsShown("CINEMASCOPE")) << "its parent is hidden";
    EXPECT_FALSE(m_Record.IsShown(nullptr));
}

TEST_F(WindowShownRecord, ANameAskedLaterJoinsAtTheNextRefresh)
{
    auto* later = new CGUIWndFrame("FADE_SCREEN");
    m_GUI.GetDesktop()->AddChild(later);
    later->SetVisible(true, false, true);
    m_Record.Refresh();
    // The window is visible and a refresh has run, but this question is what enters the name; only
    // the next refresh looks it up.
    EXPECT_FALSE(m_Record.IsShown("FADE_SCREEN"));
    m_Record.Refresh();
    EXPECT_TRUE(m_Record.IsShown("FADE_SCREEN"));
    EXPECT_FALSE(m_Record.IsShown("NO_SUCH_WINDOW"));
}

// The game job asks while the GUI side shows, hides and takes the record.
TEST_F(WindowShownRecord, QuestionsFromAnotherThreadWhileTheGUISideRefreshes)
{
    std::atomic<bool> done{false};
    // The answers are dropped, since either is right while the loop below toggles the frame.
    std::thread game([&] {
        while (!done)
            m_Record.IsShown("STRATEGYMAP");
    });
    for (int32 step = 0; step < 500; ++step) {
        m_Frame->SetVisible(step % 2 == 0, false, true);
        m_Record.Refresh();
    }
    done = true;
    // Joined before the last check, as destroying a joinable thread ends the program.
    game.join();
    // The loop's last step, 499, is odd and left the frame hidden, so a true answer below needs
    // this change and its refresh.
    m_Frame->SetVisible(true, false, true);
    m_Record.Refresh();
    EXPECT_TRUE(m_Record.IsShown("STRATEGYMAP"));
}

} // namespace
