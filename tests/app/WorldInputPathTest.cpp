// A right-button drag over the game view of the bundled map pulls the map:
// once the mouse is 50 GUI units from the press the camera's target moves,
// the layer's camera follows on the next frames, and after the release the
// target drifts on over the next frames and comes to rest.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

int32 Fail(int32 code, const char* what, float value)
{
    std::fprintf(stderr, "world input path: %s (%g)\n", what, value);
    return code;
}

void Mouse(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    QuorTest::InjectWindowInput(kind, button, x, y);
}

int32 RunRightDrag(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "world input path"))
        return failed;
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(engine->GetGameInterface());
    if (!camera)
        return Fail(5, "no game camera", 0.0f);
    program.Frame();
    const float startX = engine->m_CameraTarget.m_X;
    const float startZ = engine->m_CameraTarget.m_Z;
    constexpr int32 kRight = 3;
    const int32 x = kScreenWidth / 2;
    const int32 y = kScreenHeight / 2;
    Mouse(EInputEvent::MouseMove, 0, x, y);
    program.Frame();
    Mouse(EInputEvent::MouseButtonDown, kRight, x, y);
    program.Frame();
    // 20 pixels are 40 GUI units on this screen: still a click.
    Mouse(EInputEvent::MouseMove, 0, x + 20, y);
    program.Frame();
    if (engine->m_CameraTarget.m_X != startX || engine->m_CameraTarget.m_Z != startZ)
        return Fail(6, "a move of 40 units moved the camera", engine->m_CameraTarget.m_X - startX);
    for (const int32 dx : {30, 60, 90}) {
        Mouse(EInputEvent::MouseMove, 0, x + dx, y);
        program.Frame();
    }
    const float draggedX = engine->m_CameraTarget.m_X;
    const float draggedZ = engine->m_CameraTarget.m_Z;
    const float moved = std::hypot(draggedX - startX, draggedZ - startZ);
    if (!(moved > 1.0f))
        return Fail(7, "the drag did not move the camera target", moved);
    // The layer's camera follows the record.
    if (!program.FramesUntil(3, [&] {
            float target[3];
            camera->GetTarget(target);
            return std::fabs(target[0] - engine->m_CameraTarget.m_X) < 0.01f &&
                   std::fabs(target[2] - engine->m_CameraTarget.m_Z) < 0.01f;
        }))
        return Fail(8, "the camera did not follow the dragged target", 0.0f);
    Mouse(EInputEvent::MouseButtonUp, kRight, x + 90, y);
    program.Frame();
    const float releasedX = engine->m_CameraTarget.m_X;
    const float releasedZ = engine->m_CameraTarget.m_Z;
    program.Frame();
    program.Frame();
    const float drifted = std::hypot(engine->m_CameraTarget.m_X - releasedX, engine->m_CameraTarget.m_Z - releasedZ);
    if (!(drifted > 0.0f))
        return Fail(9, "the camera did not drift on after the release", drifted);
    // The drift slows down and stops.
    float lastX = engine->m_CameraTarget.m_X;
    float lastZ = engine->m_CameraTarget.m_Z;
    if (!program.FramesUntil(600, [&] {
            const bool still = engine->m_CameraTarget.m_X == lastX && engine->m_CameraTarget.m_Z == lastZ;
            lastX = engine->m_CameraTarget.m_X;
            lastZ = engine->m_CameraTarget.m_Z;
            return still;
        }))
        return Fail(10, "the drift does not come to rest", 0.0f);
    return 0;
}

class WorldInputPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(WorldInputPathTest, ARightDragPullsTheMapAndTheCameraDriftsOnAfterTheRelease)
{
    ExpectBundledMapRunEndsWell(RunRightDrag, 120);
}
