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
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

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
    if (!program.Start(commandLine))
        return 3;
    auto engine = [] { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; };
    if (!program.FramesUntil(600, [&] { return engine() && engine()->GetGameTime() >= 1000; }))
        return Fail(4, "the game does not run", 0.0f);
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
    if (!program.Start(commandLine))
        return 3;
    auto engine = [] { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; };
    if (!program.FramesUntil(600, [&] { return engine() && engine()->GetGameTime() >= 1000; }))
        return Fail(4, "the game does not run", 0.0f);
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
