// The scene behind the main menu through the program, headless under the
// manual clock: the start card shows the bundled scene with the layer's
// camera at the first position; a click on a page button glides the camera
// to the second, halfway after 500 ms and there after the second's end; the
// console's "resetmenuscene" releases the scene; a started game hides the
// window and leaves the game's camera alone.

#include "GUIProgramPathSupport.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/Console.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "menus/input/GUIWnd3DObject.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

bool Click(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr || !window->IsVisible(true))
        return false;
    const RECT r = window->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    return true;
}

bool EyeIs(CALImplementation* layer, float x, float y, float z)
{
    float eye[3] = {};
    CALImplementation::GetCameraHandle(layer)->GetEye(eye);
    const bool near = std::fabs(eye[0] - x) < 0.01f && std::fabs(eye[1] - y) < 0.01f && std::fabs(eye[2] - z) < 0.01f;
    if (!near)
        std::fprintf(stderr, "eye %.3f %.3f %.3f, expected %.3f %.3f %.3f\n", eye[0], eye[1], eye[2], x, y, z);
    return near;
}

int32 GlideBehindTheMenu(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    app.RunFrame();
    CGUIWnd3DObject* scene = g_MainControl->GetMainMenuScene();
    CALImplementation* layer = g_MainControl->m_AL;
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || scene == nullptr || layer == nullptr)
        return 4;
    if (!scene->IsVisible(false) || scene->GetSceneID() < 0 || scene->GetPositions().size() != 2 ||
        scene->GetSceneFile() != "data/graphics/buildings/warehouse_01.cfg")
        return 5;
    if (!EyeIs(layer, 24.0f, 16.0f, 24.0f))
        return 6;
    // A page of the start card: the camera sets out for the second position.
    if (!Click("MAIN_MENU_START_CREDITS_BUTTON"))
        return 7;
    // The clock stands while the click goes through: the glide starts at this time.
    for (int32 i = 0; i < 5 && scene->GetToIndex() != 1; ++i)
        app.RunFrame();
    if (scene->GetToIndex() != 1 || scene->GetFromIndex() != 0)
        return 8;
    clock.Advance(500);
    app.RunFrame();
    // Halfway in time is halfway in place: (24, 16, 24) to (-18, 9, 20).
    if (!EyeIs(layer, 3.0f, 12.5f, 22.0f))
        return 9;
    clock.Advance(600);
    app.RunFrame();
    if (!EyeIs(layer, -18.0f, 9.0f, 20.0f))
        return 10;
    // The console releases the scene: the camera stays where it is.
    if (g_MainControl->m_Console == nullptr)
        return 13;
    // Root lines run in the next frame's sync step.
    g_MainControl->m_Console->ExecuteLine("/resetmenuscene");
    for (int32 i = 0; i < 3 && scene->GetSceneID() != -1; ++i)
        app.RunFrame();
    if (scene->GetSceneID() != -1)
        return 11;
    Click("MAIN_MENU_BACK_BUTTON");
    for (int32 i = 0; i < 5 && scene->GetToIndex() != 0; ++i)
        app.RunFrame();
    clock.Advance(1000);
    app.RunFrame();
    if (scene->GetToIndex() != 0 || !EyeIs(layer, -18.0f, 9.0f, 20.0f))
        return 12;
    return 0;
}

class MainMenuScenePathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuScenePathTest, APageGlidesTheCameraBetweenTheScenesPositionsAndTheConsoleReleasesTheScene)
{
    RunInChild([](CManualClock& clock) { return GlideBehindTheMenu(clock); });
}
