// The end-of-game screen in a played game: the bundled test level's script
// lets the local player win three seconds in, the frame loop then shows the
// screen with the victory line; Escape leaves it standing, "go on playing"
// closes it with the game still running, and "main menu" asks and takes
// the game down.

#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr uint32 kKeyEscape = 41;
constexpr int32 kWonText = 104936;

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(nullptr, code, what);
}

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// The game runs until the script's victory brings up the screen, which
// shows the victory line with its text and not the defeat's.
int32 PlayUntilTheScreen(QuorTest::CProgramRun& program, const std::string& commandLine)
{
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    if (Shown("ENDGAME_SCREEN"))
        return Fail(5, "the screen stands before the game has ended");
    if (!program.FramesUntil(600, [] { return Shown("ENDGAME_SCREEN"); }))
        return Fail(6, "the victory does not bring up the end-of-game screen");
    const CGameEngine* game = g_MainControl->m_GameEngine;
    if (game == nullptr || game->GetCurrentPlayer() == nullptr ||
        game->GetCurrentPlayer()->m_GameEndStatus != CGameEngine::GAMEEND_WON)
        return Fail(7, "the screen came without the local player's victory");
    auto* line = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("ENDGAME_SCREEN_WON"));
    if (line == nullptr || !line->IsVisible(true) || line->GetTextGUID() != kWonText || Shown("ENDGAME_SCREEN_LOST"))
        return Fail(8, "the screen does not show the victory line alone");
    program.Frame();
    if (line->GetTextElement().GetTextSize().m_Width <= 0)
        return Fail(9, "the victory line draws no text");
    return 0;
}

int32 GoOnPlaying(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = PlayUntilTheScreen(program, commandLine))
        return failed;
    // Escape is taken by the screen: no exit menu, no pause.
    QuorTest::PressWindowKey(kKeyEscape);
    program.Frames().Run(5);
    if (!Shown("ENDGAME_SCREEN") || Shown("EXIT_GAME_MENU") ||
        g_MainControl->m_GameEngine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
        return Fail(20, "Escape acted behind the end-of-game screen");
    if (!QuorTest::ClickShownWindow("ENDGAME_SCREEN_GO_ON"))
        return Fail(21, "the way back into the game can not be clicked");
    if (!program.FramesUntil(20, [] { return !Shown("ENDGAME_SCREEN"); }))
        return Fail(22, "going on does not close the screen");
    const int32 before = CProgramFrames::GameTime();
    if (!program.FramesUntil(300, [before] { return CProgramFrames::GameTime() >= before + 1000; }))
        return Fail(23, "the game does not go on after the screen");
    // The request was taken once: the screen does not come back.
    if (Shown("ENDGAME_SCREEN"))
        return Fail(24, "the screen came back");
    return 0;
}

int32 BackToTheMainMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = PlayUntilTheScreen(program, commandLine))
        return failed;
    if (!QuorTest::ClickShownWindow("ENDGAME_SCREEN_MAIN_MENU"))
        return Fail(30, "the way to the main menu can not be clicked");
    if (!program.FramesUntil(20, [] { return Shown("SAFETY_CHECK_YES"); }))
        return Fail(31, "the way to the main menu does not ask");
    program.Frame();
    if (!QuorTest::ClickShownWindow("SAFETY_CHECK_YES"))
        return Fail(32, "the question's yes button can not be clicked");
    if (!program.FramesUntil(300, [] { return g_MainControl->m_GameEngine == nullptr; }))
        return Fail(33, "yes does not end the game");
    if (!program.FramesUntil(100, [] { return Shown("MAIN_MENU"); }) || Shown("ENDGAME_SCREEN"))
        return Fail(34, "the main menu does not come back without the screen");
    return 0;
}

class EndGameScreenPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(EndGameScreenPathTest, AVictoryShowsTheScreenAndGoingOnClosesItWhileTheGameRuns)
{
    ExpectLevelRunEndsWell(GoOnPlaying, 120, "data/maps/TriggerTest.www");
}

TEST_F(EndGameScreenPathTest, TheScreensMainMenuButtonAsksAndEndsTheGame)
{
    ExpectLevelRunEndsWell(BackToTheMainMenu, 120, "data/maps/TriggerTest.www");
}
