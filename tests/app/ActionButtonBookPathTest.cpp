// The bundled action button book in a game on the bundled map: the
// full-screen dialogs bar's book button opens it; at normal speed both speed
// buttons are enabled; a click on "faster" speeds the game up and leaves only
// "slower" enabled; a click on "slower" brings the normal speed back.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr int64 kNormalSpeed = 4096;

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "action button book: %s\n", what);
    return code;
}

CGameEngine* Engine() { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; }

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

bool Enabled(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsEnabled();
}

bool ClickOn(QuorTest::CProgramRun& program, const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr || !window->IsVisible(true))
        return false;
    program.Frame();
    const RECT r = window->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

int32 RunBook(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    if (!program.FramesUntil(600, [] { return Engine() && Engine()->GetGameTime() >= 1000; }))
        return Fail(4, "the game does not run");
    // The HUD's windows come up at the end of the loading screen, which a
    // start with a level named skips: the bar is shown as the menu buttons do.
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

class ActionButtonBookPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(ActionButtonBookPathTest, TheBooksSpeedButtonsChangeTheSpeedAndFollowIt)
{
    ExpectBundledMapRunEndsWell(RunBook, 120);
}
