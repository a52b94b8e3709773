// The quick save and the quick load through the program's window: on the
// bundled map an injected F5 writes the quick save, an injected F9 asks the
// quick-load question, and a click on its yes button loads the saved game,
// whose clock then stands where the save was made and runs on from there.

#include "AppTestSupport.h"
#include "ProgramStartFixture.h"
#include "ProgramFrames.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "Game/GameEngine/GameEngine.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUIWindowStates.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

// HID usages of the two keys.
constexpr uint32 kKeyF5 = 62;
constexpr uint32 kKeyF9 = 66;

int32 GameTime()
{
    CGameEngine* game = QuorTest::RunningGame();
    return game ? game->GetGameTime() : -1;
}

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunQuickSaveAndLoad(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    auto frame = [&] { program.Frame(); };
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();

    const std::string save = Platform::ToNativePath(g_MainControl->QuickSaveFileName(0).GetString());
    if (std::filesystem::exists(save))
        return 5;
    QuorTest::PressWindowKey(kKeyF5);
    if (!framesUntil(300, [&] { return std::filesystem::exists(save); }))
        return 6;
    // The save is written inside a frame; the clock it holds is at most this one.
    const int32 savedAt = GameTime();
    if (!framesUntil(300, [&] { return GameTime() >= savedAt + 3000; }))
        return 7;
    const int32 before = GameTime();

    QuorTest::PressWindowKey(kKeyF9);
    frame();
    frame();
    CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
    if (!windows.IsVisible("SAFETY_CHECK_DIALOG") ||
        windows.GetCurrentCard("SAFETY_CHECK_MAIN_CARDLAYOUT") != "QUICKLOAD_QUESTION")
        return 8;
    // Asking loads nothing.
    if (GameTime() < before)
        return 9;
    CGUIWnd* yes = GetGUIElementMap().FindWnd("QUICKLOAD_YES");
    if (yes == nullptr)
        return 10;
    frame();
    const RECT r = yes->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Loaded: the clock stands at the save's time, not past the question's.
    if (!framesUntil(600, [&] {
            const int32 now = GameTime();
            return now >= 0 && now < before;
        })) {
        std::fprintf(stderr, "saved at %d, asked at %d, now %d\n", savedAt, before, GameTime());
        return 11;
    }
    const int32 loaded = GameTime();
    if (loaded > savedAt) {
        std::fprintf(stderr, "saved at %d, loaded at %d\n", savedAt, loaded);
        return 12;
    }
    // The loaded game runs on.
    if (!framesUntil(300, [&] { return GameTime() > loaded + 1000; }))
        return 13;
    return 0;
}

class QuickLoadPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(QuickLoadPathTest, F5SavesAndF9LoadsTheSaveAfterItsQuestionThroughTheWindowsInput)
{
    ExpectBundledMapRunEndsWell(RunQuickSaveAndLoad, 120);
}
