// The loading screen on the program's own start path in a real window: the
// bundled map's start runs the screen through its states, each fade waiting
// for the black screen, the bar never moving back and its caption following
// it; the loaded level waits until a click on the start button, then ticks.

#include "AppTestSupport.h"
#include "ProgramStartFixture.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "Game/GameEngine/GameEngine.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/MenuManager.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/LoadingScreen.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/XDisplay.h"
#include "tests/app/HangReport.h"
#include "TestDisplaySupport.h"
#include "LoadingScreenSupport.h"
#include "app/MainFrame.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The manual clock that also watches the loading screen: the screen asks
// for the time in every state it passes, also inside the frame that loads
// the level, so the main thread's reads see each state and the bar.
class CWatchingClock : public CManualClock
{
public:
    CWatchingClock() : CManualClock(5000000), m_Main(std::this_thread::get_id()) {}
    DWORD GetTickCount() override
    {
        if (std::this_thread::get_id() == m_Main && !m_Inside)
            Watch();
        return CManualClock::GetTickCount();
    }
    void Watch()
    {
        m_Inside = true;
        CLoadingScreenListener* screen = g_MainControl ? g_MainControl->m_LoadingScreenListener : nullptr;
        if (screen != nullptr) {
            const int32 state = screen->GetState();
            if (state != m_States.back())
                m_States.push_back(state);
            CGUIWnd* found = GetGUIElementMap().FindWnd("LOADING_PROGRESSBAR");
            if (found != nullptr && found->GetWidgetType() == CGUIWndProgressBar::kWidgetType && state == 4) {
                const int32 value = static_cast<CGUIWndProgressBar*>(found)->GetValue();
                m_BarWentBack = m_BarWentBack || value < m_Bar;
                m_Bar = value;
                const int32 caption = screen->GetProgressTextShown();
                if (caption != m_Captions.back())
                    m_Captions.push_back(caption);
            }
        }
        m_Inside = false;
    }
    std::thread::id m_Main;
    bool m_Inside = false;
    std::vector<int32> m_States{0};
    int32 m_Bar = 0;
    bool m_BarWentBack = false;
    std::vector<int32> m_Captions{-1};
};

// The child's run in a real window: 0 when every check held, else the code
// of the first that failed.
int32 RunLoadingScreen(const std::string& commandLine)
{
    CWatchingClock clock;
    Platform::CScopedClock scoped(&clock);
    Platform::SetHeadlessForced(false);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!g_MainFrame || !g_MainFrame->m_Window || g_MainFrame->m_Window->IsHeadless())
        return 19;
    app.BeginFrameLoop();
    CLoadingScreenListener* screen = g_MainControl ? g_MainControl->m_LoadingScreenListener : nullptr;
    CGUICore* core = CGUICore::GetInstance();
    if (!screen || !core)
        return 4;
    bool fadedWhileWaiting = false;
    bool clicked = false;
    int32 waited = 0;
    int32 timeBeforeClick = -1;
    CGameEngine* game = nullptr;
    for (int32 frame = 0; frame < 500 && (!game || game->GetGameTime() < 1000 || screen->GetState() != 0); ++frame) {
        const int32 before = screen->GetState();
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
        clock.Watch();
        game = g_MainControl->m_GameEngine;
        // The states that wait for a fade stay while it runs.
        if ((before == 2 || before == 9) && screen->GetState() == before && core->GetMenuManager()->IsBlackScreenFading())
            fadedWhileWaiting = true;
        const int32 state = screen->GetState();
        if (clicked || (state != 5 && state != 7))
            continue;
        // Loaded, the level waits for the button: the game does not run.
        if ((g_MainControl->m_Flags & 0x20) == 0)
            return 20;
        timeBeforeClick = game ? game->GetGameTime() : -1;
        int32 x = 0;
        int32 y = 0;
        if (++waited < 10 || !FindStartMissionPixel(x, y))
            continue;
        for (Platform::EInputEvent kind : {Platform::EInputEvent::MouseMove, Platform::EInputEvent::MouseButtonDown,
                                           Platform::EInputEvent::MouseButtonUp}) {
            Platform::SInputEvent event;
            event.m_Kind = kind;
            event.m_Button = kind == Platform::EInputEvent::MouseMove ? 0 : Platform::kMouseLeft;
            event.m_X = x;
            event.m_Y = y;
            g_MainFrame->m_Window->InjectInputEvent(event);
        }
        clicked = true;
    }
    for (int32 state : clock.m_States)
        std::fprintf(stderr, "loading screen state %d\n", state);
    if (!clicked)
        return 21;
    if (timeBeforeClick != 0)
        return 22;
    // 5 waits for the button; a background video past two seconds goes to 7.
    std::vector<int32> states = clock.m_States;
    states.erase(std::remove(states.begin(), states.end(), 7), states.end());
    if (states != std::vector<int32>{0, 2, 3, 4, 5, 9, 10, 0})
        return 8;
    if (!fadedWhileWaiting)
        return 9;
    // The game ticks after the click.
    if (!game || game->GetGameTime() < 1000)
        return 10;
    if (clock.m_BarWentBack || clock.m_Bar <= 0)
        return 7;
    // The bundled captions 104500 to 104504, changing with the bar.
    if (screen->GetProgressTextCount() != 5 || clock.m_Captions.size() < 3 || clock.m_Captions[1] != 104500 ||
        !std::is_sorted(clock.m_Captions.begin(), clock.m_Captions.end()) || clock.m_Captions.back() > 104504)
        return 11;
    return 0;
}

using HUDGameStartPathTest = CProgramStartFixture;

// With a display (a private Xvfb server) the bundled map's level waits on
// the loading screen's ready page until a click on its start button.
TEST_F(HUDGameStartPathTest, WithADisplayTheLoadingScreenFadesLoadsAndStartsTheLevelOnItsButton)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QuorTest::CTestDisplay display;
    QUOR_OPEN_TEST_DISPLAY(display, 256, 256, "the loading screen's button needs a display");
    const std::string commandLine = "Quor4 /benchmarkinitpath " + m_SettingsFolder + " /level data/maps/FirstIsles.www";
    EXPECT_EXIT(
        {
            QuorTest::ArmHangBound(60, 99);
            const int32 result = RunLoadingScreen(commandLine);
            QuorTest::PinLoadedDrivers();
            std::exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
