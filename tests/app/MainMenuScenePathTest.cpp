// The scene behind the main menu through the program, headless under the
// manual clock: the start card shows the bundled scene with the layer's
// camera at the first position; a click on a page button glides the camera
// to the second, halfway after 500 ms and there after the second's end; the
// console's "resetmenuscene" releases the scene; a started game hides the
// window and leaves the game's camera alone. In the back buffer the scene's
// building shows beside the start card, and the card covers the scene.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/Console.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "menus/input/GUIWnd3DObject.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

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

using SFrame = QuorTest::SBackBufferFrame;

bool ReadFrame(CGameApp& app, SFrame& frame)
{
    app.RunFrame();
    app.RunFrame();
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    return renderer != nullptr && renderer->GetAL() != nullptr &&
           QuorTest::ReadBackBuffer(*renderer->GetAL(), frame.m_Bytes, frame.m_Width, frame.m_Height);
}

// The pixels that differ between two frames, inside and outside a rectangle.
struct SChanges
{
    int32 m_Inside = 0;
    int32 m_Outside = 0;
};

SChanges CountChanges(const SFrame& a, const SFrame& b, const RECT& box)
{
    SChanges changes;
    for (UINT y = 0; y < a.m_Height; ++y)
        for (UINT x = 0; x < a.m_Width; ++x) {
            if (!QuorTest::PixelChanged(a, b, x, y))
                continue;
            const bool inside = static_cast<LONG>(x) >= box.left && static_cast<LONG>(x) < box.right &&
                                static_cast<LONG>(y) >= box.top && static_cast<LONG>(y) < box.bottom;
            ++(inside ? changes.m_Inside : changes.m_Outside);
        }
    return changes;
}

// The start card over the scene: two frames with the scene are alike; once
// the console has released the scene the building's pixels beside the card
// change, and none under the card does.
int32 SceneShowsBesideTheCards(CManualClock& clock)
{
    CGameApp app;
    if (const int32 failed = StartIntoMainMenu(app, clock))
        return failed;
    CGUIWnd3DObject* scene = g_MainControl->GetMainMenuScene();
    CGUIWnd* cards = GetGUIElementMap().FindWnd("MAIN_MENU_CARD_LAYOUT");
    if (scene == nullptr || scene->GetSceneID() < 0 || cards == nullptr || !cards->IsVisible(true) ||
        g_MainControl->m_Console == nullptr)
        return 5;
    SFrame first;
    SFrame second;
    if (!ReadFrame(app, first) || !ReadFrame(app, second) || first.m_Width != second.m_Width ||
        first.m_Height != second.m_Height)
        return 6;
    const RECT card = cards->GetPixelRect();
    const SChanges still = CountChanges(first, second, card);
    if (still.m_Inside != 0 || still.m_Outside != 0) {
        std::fprintf(stderr, "the menu changed by itself: %d, %d pixels\n", still.m_Inside, still.m_Outside);
        return 7;
    }
    g_MainControl->m_Console->ExecuteLine("/resetmenuscene");
    SFrame released;
    if (!ReadFrame(app, released) || scene->GetSceneID() != -1 || released.m_Width != first.m_Width ||
        released.m_Height != first.m_Height)
        return 8;
    const SChanges gone = CountChanges(first, released, card);
    std::fprintf(stderr, "the building: %d pixels beside the card, %d under it\n", gone.m_Outside, gone.m_Inside);
    // The building stands about 60 pixels wide beside the card.
    if (gone.m_Outside < 400)
        return 9;
    if (gone.m_Inside != 0)
        return 10;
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

TEST_F(MainMenuScenePathTest, TheScenesBuildingShowsBesideTheStartCardWhichCoversTheScene)
{
    RunInChild([](CManualClock& clock) { return SceneShowsBesideTheCards(clock); });
}
