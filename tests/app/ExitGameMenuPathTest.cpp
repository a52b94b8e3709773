// Closing the program's window in a running game on the bundled map asks
// first: the safety dialog shows the question 108009; its no button leaves
// the game running and its yes button ends the program with status 0. The
// exit menu's way to the main menu asks the same and takes the game down.

#include "AppTestSupport.h"
#include "PathSupport.h"
#include "ProgramStartFixture.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "Game/GameEngine/GameEngine.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/MenuManager.h"
#include "gui/widgets/GUIWndLabel.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include "menus/SystemMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

bool QuestionShown()
{
    CGUIWnd* dialog = GetGUIElementMap().FindWnd("SAFETY_CHECK_DIALOG");
    auto* question = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("SAFETY_QUESTION"));
    return dialog != nullptr && dialog->IsVisible(true) && question != nullptr && question->GetTextGUID() == 108009;
}

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunCloseWindow(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return 4;
    CProgramFrames& run = program.Frames();
    const auto frame = [&] { run.Run(1); };
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();

    // Closing the window asks and leaves the game running.
    g_MainFrame->m_Window->Send(Platform::WM_CLOSE, 0, 0);
    if (!framesUntil(10, QuestionShown))
        return 6;
    if (g_MainControl->m_QuitRequest != 0 || run.HasEnded())
        return 7;
    frame();
    if (!QuorTest::ClickShownWindow("SAFETY_CHECK_NO"))
        return 8;
    const int32 asked = CProgramFrames::GameTime();
    if (!framesUntil(200, [&] {
            return !CDelayedActionKeeper::GetInstance()->IsPending() && CProgramFrames::GameTime() > asked + 1000;
        }))
        return 9;
    if (run.HasEnded() || g_MainControl->m_QuitRequest != 0)
        return 10;

    // Asked again, the yes button ends the program.
    g_MainFrame->m_Window->Send(Platform::WM_CLOSE, 0, 0);
    if (!framesUntil(10, QuestionShown))
        return 11;
    frame();
    if (!QuorTest::ClickShownWindow("SAFETY_CHECK_YES"))
        return 12;
    if (!framesUntil(20, [&] { return run.HasEnded(); }))
        return 13;
    return 0;
}

// The exit menu's event with its question: yes takes the game down.
int32 RunQuitToMainMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr)
        return 6;
    core->PostListenerMessage(CGUIListenerMessage("QUIT_GAME_TO_MAIN_MENU", "108009"));
    if (!framesUntil(10, QuestionShown))
        return 7;
    if (g_MainControl->m_GameEngine == nullptr)
        return 8;
    framesUntil(1, [] { return false; });
    // The question is modal: its background lies over the HUD, which a click beside the dialog does not reach.
    if (core->GetMenuManager()->CountOpenModalWindows() != 1)
        return 12;
    if (!QuorTest::ClickShownWindow("FULLSCREEN_DIALOGS_BUTTON"))
        return 14;
    framesUntil(2, [] { return false; });
    const CGUIWnd* bar = GetGUIElementMap().FindWnd("FULLSCREEN_DIALOGS_MENU");
    if (bar == nullptr || bar->IsVisible(true) || !QuestionShown())
        return 15;
    if (!QuorTest::ClickShownWindow("SAFETY_CHECK_YES"))
        return 9;
    if (!framesUntil(300, [] { return g_MainControl->m_GameEngine == nullptr; }))
        return 10;
    if (core->GetMenuManager()->CountOpenModalWindows() != 0)
        return 13;
    // The game speed's text goes with the game.
    framesUntil(2, [] { return false; });
    const CGUIWnd* speed = GetGUIElementMap().FindWnd(CSystemMessagesListener::kFrame);
    if (speed != nullptr && speed->IsVisible(false))
        return 11;
    return 0;
}

class ExitGameMenuPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(ExitGameMenuPathTest, ClosingTheWindowAsksAndOnlyTheYesButtonEndsTheProgram)
{
    ExpectBundledMapRunEndsWell(RunCloseWindow, 120);
}

TEST_F(ExitGameMenuPathTest, TheWayToTheMainMenuAsksAndTakesTheGameDownOnYes)
{
    ExpectBundledMapRunEndsWell(RunQuitToMainMenu, 120);
}
