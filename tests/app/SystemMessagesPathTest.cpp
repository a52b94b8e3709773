// The HUD's system panels in the running program on the bundled map, from
// the bundled dialogs: the system messages panel follows the game clock
// (the normal-speed card while the game runs, the pause card and the pause
// text while the player pauses it, the normal card again when it goes on);
// the full-screen dialogs bar keeps its buttons' state at every drawing and
// its options button opens the exit menu, which holds the player's pause
// while it shows, and whose main-menu button asks its own question and takes
// the game down on yes; its book button opens the action button book, whose
// speed buttons change the game speed and follow it.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/InGameListeners.h"
#include "menus/hud/FullscreenDialogsMenu.h"
#include "menus/hud/SetWindowListener.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr const char* kPath = "system panels path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

constexpr auto Engine = QuorTest::RunningGame;

using QuorTest::Shown;

// The icon shows exactly the one card.
bool OnlyCard(const char* card)
{
    for (const char* name : {"SYSTEMMESSAGE_GAMESPEED_PLAY", "SYSTEMMESSAGE_GAMESPEED_PAUSE",
                             "SYSTEMMESSAGE_GAMESPEED_FASTFORWARD", "SYSTEMMESSAGE_GAMESPEED_SLOW",
                             "SYSTEMMESSAGE_SCREENSHOT"})
        if (Shown(name) != (std::string(name) == card))
            return false;
    return true;
}

bool ClickOn(QuorTest::CProgramRun& program, const char* name)
{
    if (!Shown(name))
        return false;
    program.Frame();
    return QuorTest::ClickShownWindow(name);
}

int32 RunSpeedDisplay(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    if (GetGUIElementMap().FindWnd("SYSTEMMESSAGE_ICON") == nullptr)
        return Fail(5, "the bundled dialogs have no system messages panel");
    if (!program.FramesUntil(20, [] { return Shown("SYSTEMMESSAGES") && OnlyCard("SYSTEMMESSAGE_GAMESPEED_PLAY"); }))
        return Fail(6, "the running game shows no normal-speed card");
    if (Shown("SYSTEMMESSAGE_PAUSE_INFO_TEXT") || Shown("SYSTEMMESSAGES_POSTCARDVIEW_INFO_TEXT"))
        return Fail(7, "an information text shows while the game runs");
    CGameEngine* game = Engine();
    game->TogglePause();
    if (!program.FramesUntil(20, [] { return OnlyCard("SYSTEMMESSAGE_GAMESPEED_PAUSE"); }))
        return Fail(8, "the paused game shows no pause card");
    if (!Shown("SYSTEMMESSAGES"))
        return Fail(9, "the pause hides the panel");
    game->TogglePause();
    if (!program.FramesUntil(20, [] { return OnlyCard("SYSTEMMESSAGE_GAMESPEED_PLAY"); }))
        return Fail(10, "the game going on shows no normal-speed card");
    if (Shown("SYSTEMMESSAGE_PAUSE_INFO_TEXT"))
        return Fail(11, "the pause text stays after the pause");
    return 0;
}

// The program started on the bundled map until its game runs: 0, or the code
// of the failed step.
int32 StartTheGame(QuorTest::CProgramRun& program, const std::string& commandLine)
{
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    return 0;
}

int32 RunExitMenuFromTheBar(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = StartTheGame(program, commandLine); failed != 0)
        return failed;
    // The HUD's windows come up at the end of the loading screen, which a
    // start with a level named skips: the bar is shown as the menu buttons do.
    CGUIWnd* bar = GetGUIElementMap().FindWnd("FULLSCREEN_DIALOGS_MENU");
    CGUIWnd* pipette = GetGUIElementMap().FindWnd("PIPETTE_BUTTON");
    if (bar == nullptr || pipette == nullptr)
        return Fail(5, "the bundled dialogs have no full-screen dialogs bar");
    // Disabled by hand: the bar's own refresh enables it, the player owns objects.
    pipette->SetEnabled(false);
    bar->SetVisible(true, true, false);
    if (!program.FramesUntil(10, [&] { return pipette->IsEnabled(); }))
        return Fail(6, "the bar's drawing does not refresh the pipette button");
    // The bar is the level's listener set's and reads the set's placement
    // mode: the pipette mode toggles its button, another mode does not.
    const CInGameListenerSet* set = Engine()->GetListenerSet();
    auto* placement =
        set ? static_cast<CSetWindowListener*>(set->Get(CInGameListenerSet::kSetWindowListener)) : nullptr;
    auto* pipetteButton = dynamic_cast<CGUIWndButton*>(pipette);
    if (placement == nullptr || pipetteButton == nullptr ||
        static_cast<CGUIListener*>(GetFullscreenDialogsMenuListener(Engine())) !=
            set->Get(CInGameListenerSet::kFullscreenDialogsMenuListener) ||
        GetFullscreenDialogsMenuListener(Engine()) == nullptr)
        return Fail(17, "the level's listener set holds no bar or no placement input");
    const int32 mode = placement->GetMode();
    placement->SetMode(CSetWindowListener::kModePipette);
    if (!program.FramesUntil(10, [&] { return pipetteButton->IsToggled(); }))
        return Fail(18, "the pipette mode does not toggle the bar's pipette button");
    placement->SetMode(mode == CSetWindowListener::kModePipette ? 0 : mode);
    if (!program.FramesUntil(10, [&] { return !pipetteButton->IsToggled(); }))
        return Fail(19, "the pipette button stays toggled after the pipette mode");
    if (!ClickOn(program, "INGAME_OPTIONS_BUTTON"))
        return Fail(7, "the bar shows no options button");
    if (!program.FramesUntil(10, [] { return Shown("EXIT_GAME_MENU"); }))
        return Fail(8, "the options button does not open the exit menu");
    // While it shows, the player's pause cannot be lifted.
    if (!g_MainControl->IsExitMenuOpen())
        return Fail(15, "the main control does not see the exit menu open");
    Engine()->TogglePause();
    if (Engine()->GetPauseState() == CGameEngine::PAUSE_RUNNING || Engine()->TogglePause() ||
        Engine()->GetPauseState() == CGameEngine::PAUSE_RUNNING)
        return Fail(16, "the pause ends while the exit menu shows");
    if (!ClickOn(program, "EXIT_GAME_MENU_QUIT_TO_MAIN_MENU"))
        return Fail(9, "the exit menu shows no main-menu button");
    auto* question = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("SAFETY_QUESTION"));
    if (!program.FramesUntil(10, [&] {
            return Shown("SAFETY_CHECK_DIALOG") && question != nullptr && question->GetTextGUID() == 108090;
        }))
        return Fail(10, "the main-menu button does not ask its question");
    if (Engine() == nullptr)
        return Fail(11, "the game went before the answer");
    if (!ClickOn(program, "SAFETY_CHECK_YES"))
        return Fail(12, "the question has no yes button");
    if (!program.FramesUntil(300, [] { return Engine() == nullptr; }))
        return Fail(13, "the yes does not take the game down");
    if (Shown("EXIT_GAME_MENU"))
        return Fail(14, "the exit menu stays open after leaving");
    return 0;
}

constexpr uint32 kKeyEscape = 41;

// What the player sees while playing: the game runs with its HUD on and no
// exit menu.
bool Playing()
{
    return Engine()->GetPauseState() == CGameEngine::PAUSE_RUNNING && g_MainControl->m_GUIHideMode == 0 &&
           !Shown("EXIT_GAME_MENU");
}

// Escape opens the exit menu and pauses; the next Escape closes it and the
// game goes on with its HUD, every time.
int32 RunExitMenuByEscape(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = StartTheGame(program, commandLine); failed != 0)
        return failed;
    if (!program.FramesUntil(20, Playing))
        return Fail(5, "the started game is not running with its HUD");
    for (int32 round = 0; round < 2; ++round) {
        QuorTest::PressWindowKey(kKeyEscape);
        if (!program.FramesUntil(10, [] {
                return Shown("EXIT_GAME_MENU") && Engine()->GetPauseState() != CGameEngine::PAUSE_RUNNING;
            }))
            return Fail(6, "Escape does not open the exit menu with the pause");
        QuorTest::PressWindowKey(kKeyEscape);
        if (!program.FramesUntil(10, Playing))
            return Fail(7, "Escape closing the exit menu leaves the game paused or the HUD off");
    }
    return 0;
}

bool Enabled(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsEnabled();
}

constexpr int64 kNormalSpeed = 4096;

// The bar's book button opens the action button book; at normal speed both
// speed buttons are enabled; "faster" speeds the game up and leaves only
// "slower" enabled; "slower" brings the normal speed back.
int32 RunBook(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = StartTheGame(program, commandLine); failed != 0)
        return failed;
    // The bar is shown as the menu buttons do (see above).
    CGUIWnd* bar = GetGUIElementMap().FindWnd("FULLSCREEN_DIALOGS_MENU");
    if (bar == nullptr)
        return Fail(5, "no full-screen dialogs bar");
    bar->SetVisible(true, true, false);
    program.Frame();
    if (!ClickOn(program, "ACTION_BUTTON_BOOK_BUTTON"))
        return Fail(6, "the bar shows no book button");
    if (!program.FramesUntil(10, [] { return Shown("ACTION_BUTTON_BOOK_FRAME"); }))
        return Fail(7, "the book button does not open the book");
    if (!program.FramesUntil(10, [] {
            return g_MainControl->m_GameSpeed == kNormalSpeed && Enabled("GAMESPEED_DECREASE_BUTTON") &&
                   Enabled("GAMESPEED_INCREASE_BUTTON");
        }))
        return Fail(8, "at normal speed a speed button is disabled");
    if (!ClickOn(program, "GAMESPEED_INCREASE_BUTTON"))
        return Fail(9, "the book shows no faster button");
    if (!program.FramesUntil(10, [] {
            return g_MainControl->m_GameSpeed > kNormalSpeed && Enabled("GAMESPEED_DECREASE_BUTTON") &&
                   !Enabled("GAMESPEED_INCREASE_BUTTON");
        }))
        return Fail(10, "faster does not speed the game up or leaves faster enabled");
    if (!ClickOn(program, "GAMESPEED_DECREASE_BUTTON"))
        return Fail(11, "the book shows no slower button");
    if (!program.FramesUntil(10, [] {
            return g_MainControl->m_GameSpeed == kNormalSpeed && Enabled("GAMESPEED_DECREASE_BUTTON") &&
                   Enabled("GAMESPEED_INCREASE_BUTTON");
        }))
        return Fail(12, "slower does not bring the normal speed back");
    return 0;
}

class SystemMessagesPathTest : public CProgramStartFixture
{
};

class FullscreenDialogsMenuPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(SystemMessagesPathTest, ThePanelShowsTheNormalCardThePauseCardWhilePausedAndTheNormalCardAgain)
{
    ExpectBundledMapRunEndsWell(RunSpeedDisplay, 120);
}

TEST_F(FullscreenDialogsMenuPathTest, TheBarRefreshesItsButtonsAndItsOptionsButtonLeadsThroughTheExitMenuToTheMainMenu)
{
    ExpectBundledMapRunEndsWell(RunExitMenuFromTheBar, 120);
}

TEST_F(FullscreenDialogsMenuPathTest, EscapeOpensTheExitMenuWithThePauseAndEscapeClosesItAndTheGameGoesOnWithItsHUD)
{
    ExpectBundledMapRunEndsWell(RunExitMenuByEscape, 120);
}

TEST_F(FullscreenDialogsMenuPathTest, TheBooksSpeedButtonsChangeTheSpeedAndFollowIt)
{
    ExpectBundledMapRunEndsWell(RunBook, 120);
}
