// The pause toggled in the game job's tick on the bundled map: the game's
// pause state changes at once, the tool bar's windows only when the GUI job
// runs its deferred work, and a level that ends in between leaves nothing
// for that work to call.

#include "tests/Game/TradeRouteSupport.h"

#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/InGameListeners.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

class ToolBarPauseThreadTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        InstallInGameCreators();
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        ASSERT_NE(m_Engine->GetToolBar(), nullptr);
        for (const char* name : {"INFOBAR", "OBJECTMENU_HOUSE"}) {
            auto* frame = new CGUIWndFrame(name);
            m_GUI.GetDesktop()->AddChild(frame);
            frame->SetVisible(true, false, true);
        }
    }
    void TearDown() override
    {
        CTradeRouteGameTest::TearDown();
        CGameEngine::SetToolBarCreator(nullptr);
        CMiniMapWrapper::SetCreator(nullptr);
    }
    // The game job's tick: a thread that is no GUI thread.
    bool ToggleInTick()
    {
        bool toggled = false;
        std::thread tick([&] { toggled = m_Engine->TogglePause(); });
        tick.join();
        return toggled;
    }
    void RunGUIJob()
    {
        std::thread job([&] { m_GUI.ExecuteDeferredCommands(); });
        job.join();
    }
    static bool Shown(const char* name) { return CQuorToolBar::IsShown(name); }
};

TEST_F(ToolBarPauseThreadTest, TheWindowsChangeOnlyWhenTheGUIJobRunsItsDeferredWork)
{
    ASSERT_TRUE(ToggleInTick());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_BY_PLAYER) << "the game's state, at once";
    EXPECT_TRUE(Shown("INFOBAR"));
    EXPECT_TRUE(Shown("OBJECTMENU_HOUSE"));
    EXPECT_TRUE(m_Engine->GetToolBar()->GetPauseHidden().empty());
    RunGUIJob();
    EXPECT_FALSE(Shown("INFOBAR"));
    EXPECT_FALSE(Shown("OBJECTMENU_HOUSE"));
    EXPECT_EQ(m_Engine->GetToolBar()->GetPauseHidden(), (std::vector<std::string>{"INFOBAR", "OBJECTMENU_HOUSE"}));
    EXPECT_EQ(m_GUI.GetDeferredCommandCount(), 0) << "the hiding is applied, not queued again";

    ASSERT_TRUE(ToggleInTick());
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_FALSE(Shown("INFOBAR"));
    RunGUIJob();
    EXPECT_TRUE(Shown("INFOBAR"));
    EXPECT_TRUE(Shown("OBJECTMENU_HOUSE"));
    EXPECT_TRUE(m_Engine->GetToolBar()->GetPauseHidden().empty());

    // Pause and resume in one frame: both in order, the windows as before.
    ASSERT_TRUE(ToggleInTick());
    ASSERT_TRUE(ToggleInTick());
    RunGUIJob();
    EXPECT_TRUE(Shown("INFOBAR"));
    EXPECT_TRUE(Shown("OBJECTMENU_HOUSE"));
    EXPECT_TRUE(m_Engine->GetToolBar()->GetPauseHidden().empty());
}

// The game job's tick asks whether the pause hid windows (the third-party
// messages wait while it did) at the same time as the GUI job hides and
// shows them: the answer follows the GUI job's work.
TEST_F(ToolBarPauseThreadTest, TheTickAsksWhetherThePauseHidWindowsWhileTheGUIJobHidesThem)
{
    const CQuorToolBar* toolBar = m_Engine->GetToolBar();
    EXPECT_FALSE(toolBar->HasPauseHidden());
    for (int32 round = 0; round < 20; ++round) {
        ASSERT_TRUE(ToggleInTick());
        bool seen = false;
        std::thread tick([&] {
            for (int32 i = 0; i < 200; ++i)
                seen = seen || toolBar->HasPauseHidden();
        });
        RunGUIJob();
        tick.join();
        (void)seen;
        EXPECT_TRUE(toolBar->HasPauseHidden()) << round;
        ASSERT_TRUE(ToggleInTick());
        RunGUIJob();
        EXPECT_FALSE(toolBar->HasPauseHidden()) << round;
    }
}

TEST_F(ToolBarPauseThreadTest, ALevelEndedBeforeTheGUIJobRunsLeavesNoCallToTheGoneToolBar)
{
    ASSERT_TRUE(ToggleInTick());
    EXPECT_EQ(m_GUI.GetDeferredCommandCount(), 1);
    m_Engine.reset();
    EXPECT_EQ(m_GUI.GetDeferredCommandCount(), 0);
    RunGUIJob();
    EXPECT_TRUE(Shown("INFOBAR"));
}

} // namespace
