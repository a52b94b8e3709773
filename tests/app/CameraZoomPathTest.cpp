// The mouse wheel over the game view of the bundled map zooms the game
// camera: a turn forward (the window's "wheel down", away from the player)
// steps the camera out from the start view ("normal") to "far" on the next
// frame, further turns stop there, and turns back step it in to "near". With zoom switched off in the
// settings the wheel leaves the camera alone, and while the map's camera
// flight plays or holds the camera at its end the wheel's turns are
// dropped, not kept for later; once it is stopped the wheel steps again.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/CameraZoom.h"
#include "Game/GameEngine/GameEngine.h"
#include "al/camera/CameraControl.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/InitFile.h"
#include "app/Console.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "menus/SystemMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

int32 Fail(int32 code, const char* what, float distance)
{
    std::fprintf(stderr, "camera zoom path: %s (distance %g)\n", what, distance);
    return code;
}

float PresetDistance(const CALImplementation& layer, const char* name)
{
    SCameraPreset preset;
    return layer.GetCameraPreset(CZQString(name), preset) ? preset.m_Distance : -1.0f;
}

// Notches of the wheel over the middle of the game view; positive forward.
void TurnWheel(int32 notches)
{
    using Platform::EInputEvent;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, kScreenWidth / 2, kScreenHeight / 2, notches);
}

int32 RunWheelZoom(const std::string& commandLine, bool zoomEnabled)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "camera zoom path"))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CALImplementation* layer = engine()->GetGameInterface();
    CALCameraHandle* camera = layer ? CALImplementation::GetCameraHandle(layer) : nullptr;
    if (!camera)
        return Fail(5, "no game camera", 0.0f);
    const float normal = PresetDistance(*layer, "normal");
    const float far = PresetDistance(*layer, "far");
    const float near = PresetDistance(*layer, "near");
    if (normal <= 0.0f || far <= normal || near <= 0.0f || near >= normal)
        return Fail(6, "the bundled presets lack near, normal or far", 0.0f);
    if (camera->GetDistance() != normal)
        return Fail(7, "the level does not start at the normal distance", camera->GetDistance());
    const float startPitch = camera->GetPitch();

    // The step is taken on the frame after the wheel's.
    TurnWheel(1);
    program.Frame();
    if (!zoomEnabled) {
        program.Frame();
        program.Frame();
        if (camera->GetDistance() != normal || engine()->m_CameraZoomRequest != 0)
            return Fail(8, "the wheel moved the camera with zoom switched off", camera->GetDistance());
        return 0;
    }
    if (!program.FramesUntil(1, [&] { return camera->GetDistance() == far; }))
        return Fail(9, "the wheel forward did not step out to far", camera->GetDistance());
    if (!(camera->GetPitch() > startPitch))
        return Fail(10, "the far view is not tilted steeper than the start view", camera->GetPitch());
    // The farthest level is the bound.
    TurnWheel(1);
    program.Frame();
    program.Frame();
    if (camera->GetDistance() != far)
        return Fail(11, "the wheel stepped past far", camera->GetDistance());
    // Two turns back: normal, then near.
    TurnWheel(-1);
    if (!program.FramesUntil(3, [&] { return camera->GetDistance() == normal; }))
        return Fail(12, "the wheel back did not step in to normal", camera->GetDistance());
    TurnWheel(-1);
    if (!program.FramesUntil(3, [&] { return camera->GetDistance() == near; }))
        return Fail(13, "the second turn back did not step in to near", camera->GetDistance());
    // The committed camera the render side takes follows.
    program.Frame();
    const CALCameraHandle::SState committed = camera->GetSlot(0).m_Committed;
    float squared = 0.0f;
    for (int32 i = 0; i < 3; ++i)
        squared += (committed.m_Eye[i] - committed.m_Target[i]) * (committed.m_Eye[i] - committed.m_Target[i]);
    if (std::fabs(std::sqrt(squared) - near) > 0.01f)
        return Fail(14, "the committed eye is not at the near distance", std::sqrt(squared));
    return 0;
}

int32 RunWheelZoomOn(const std::string& commandLine)
{
    return RunWheelZoom(commandLine, true);
}

int32 RunWheelZoomOff(const std::string& commandLine)
{
    return RunWheelZoom(commandLine, false);
}

int32 RunWheelDuringFlight(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "camera zoom path"))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CALImplementation* layer = engine()->GetGameInterface();
    CALCameraHandle* camera = layer ? CALImplementation::GetCameraHandle(layer) : nullptr;
    CCameraControl* flights = g_MainControl->m_CameraControl;
    if (!camera || !flights || !flights->StartSequence("Intro"))
        return Fail(5, "no camera or no flight Intro of the bundled map", 0.0f);
    if (!program.FramesUntil(5, [&] { return flights->IsRunning(); }))
        return Fail(6, "the flight does not run", 0.0f);
    TurnWheel(1);
    program.Frame();
    program.Frame();
    if (!flights->IsRunning() || engine()->m_CameraZoomRequest != 0 ||
        std::string(CCameraZoom::GetInstance().GetLevelName()) != "normal")
        return Fail(7, "the wheel stepped the zoom during the flight", camera->GetDistance());
    // At its end the flight holds the camera where it left it; the wheel is
    // still dropped until the flight is stopped.
    if (!program.FramesUntil(400, [&] { return flights->IsHeld(); }))
        return Fail(8, "the flight does not end", camera->GetDistance());
    const float held = camera->GetDistance();
    TurnWheel(1);
    program.Frame();
    program.Frame();
    if (camera->GetDistance() != held || std::string(CCameraZoom::GetInstance().GetLevelName()) != "normal")
        return Fail(10, "the wheel moved the camera the ended flight holds", camera->GetDistance());
    flights->StopSequence();
    program.Frame();
    TurnWheel(1);
    const float far = PresetDistance(*layer, "far");
    if (!program.FramesUntil(3, [&] { return camera->GetDistance() == far; }))
        return Fail(9, "the wheel after the flight did not step out to far", camera->GetDistance());
    return 0;
}

// The shown top-level windows of the GUI (the HUD while a level runs).
std::vector<std::string> ShownTopWindows()
{
    std::vector<std::string> shown;
    for (const auto& [path, window] : GetGUIElementMap().GetPathTable())
        if (window != nullptr && path.find('/') == std::string::npos && window->IsVisible(false))
            shown.push_back(path);
    return shown;
}

// The console's postcard line switches the view on: the camera takes the
// "postcard" preset round the same target with its own field of view, the
// HUD goes; the wheel does not zoom it. Off again: the zoom level's
// distance and tilt, the game field of view and the same HUD windows. The
// system messages panel alone stays, showing the postcard notice.
int32 RunPostcardView(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "camera zoom path"))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CALImplementation* layer = engine()->GetGameInterface();
    CALCameraHandle* camera = layer ? CALImplementation::GetCameraHandle(layer) : nullptr;
    SCameraPreset postcard;
    if (!camera || !g_MainControl->m_Console || !layer->GetCameraPreset(CZQString("postcard"), postcard))
        return Fail(5, "no camera, console or postcard preset", 0.0f);
    program.Frame();
    const std::vector<std::string> hud = ShownTopWindows();
    if (hud.empty())
        return Fail(6, "no HUD window shows in the level", 0.0f);
    float target[3];
    camera->GetTarget(target);
    const float yaw = camera->GetSlotYaw();
    const float normal = PresetDistance(*layer, "normal");
    const float gameFov = camera->GetFieldOfViewPreset(1);

    g_MainControl->m_Console->ExecuteLine("/game/togglepostcardview");
    program.Frame();
    program.Frame();
    if (!engine()->IsPostcardView())
        return Fail(7, "the console line did not switch the postcard view on", 0.0f);
    if (camera->GetDistance() != postcard.m_Distance || camera->GetPitch() != postcard.m_Angle)
        return Fail(8, "the camera did not take the postcard preset", camera->GetDistance());
    float now[3];
    camera->GetTarget(now);
    if (now[0] != target[0] || now[2] != target[2] || camera->GetSlotYaw() != yaw)
        return Fail(9, "the postcard view moved the target or heading", camera->GetDistance());
    if (camera->GetSlot(0).m_FieldOfView != camera->GetFieldOfViewPreset(2))
        return Fail(10, "the postcard view keeps the game field of view", camera->GetSlot(0).m_FieldOfView);
    // Only the system messages panel stays, with the postcard notice.
    CGUIWnd* notice = GetGUIElementMap().FindWnd(CSystemMessagesListener::kPostcardInfo);
    if (ShownTopWindows() != std::vector<std::string> {"Systemmessages"} || !notice || !notice->IsVisible(false))
        return Fail(11, "HUD windows still show in the postcard view", 0.0f);
    TurnWheel(1);
    program.Frame();
    program.Frame();
    if (camera->GetDistance() != postcard.m_Distance)
        return Fail(12, "the wheel zoomed the postcard view", camera->GetDistance());

    g_MainControl->m_Console->ExecuteLine("/game/togglepostcardview");
    program.Frame();
    program.Frame();
    if (engine()->IsPostcardView() || camera->GetDistance() != normal)
        return Fail(13, "off again, the camera is not back at its zoom level", camera->GetDistance());
    if (camera->GetSlot(0).m_FieldOfView != gameFov)
        return Fail(14, "off again, the field of view is not the game's", camera->GetSlot(0).m_FieldOfView);
    if (ShownTopWindows() != hud)
        return Fail(15, "off again, the HUD is not the one it hid", 0.0f);
    return 0;
}

class PostcardViewPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

class CameraZoomPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(CameraZoomPathTest, TheWheelOverTheGameViewStepsTheCameraBetweenNearNormalAndFar)
{
    ExpectBundledMapRunEndsWell(RunWheelZoomOn, 120);
}

TEST_F(CameraZoomPathTest, TheWheelLeavesTheCameraWithZoomSwitchedOff)
{
    SaveSettings([](CInitFile& settings) {
        settings.m_ScreenXSize = kScreenWidth;
        settings.m_ScreenYSize = kScreenHeight;
        settings.m_EnableZoom = 0;
    });
    ExpectBundledMapRunEndsWell(RunWheelZoomOff, 120);
}

TEST_F(CameraZoomPathTest, TheWheelDuringTheMapsCameraFlightIsDropped)
{
    ExpectBundledMapRunEndsWell(RunWheelDuringFlight, 120);
}

TEST_F(PostcardViewPathTest, TheConsoleLineSwitchesThePostcardCameraAndHidesTheHUDThenRestoresBoth)
{
    ExpectBundledMapRunEndsWell(RunPostcardView, 120);
}
