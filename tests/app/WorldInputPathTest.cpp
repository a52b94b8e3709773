// A right-button drag over the game view of the bundled map pulls the map:
// once the mouse is 50 GUI units from the press the camera's target moves,
// the layer's camera follows on the next frames, and after the release the
// target drifts on over the next frames and comes to rest. A left drag
// shades the box under the pointer grey and selects the ship in it.

#include "AppTestSupport.h"
#include "BackBufferPixels.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "menus/IngameMenuWnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// Pixels of the box within 4 of what they were before, blended with the
// selection's grey or unchanged; the ring two pixels round its edge counts
// for neither, where the quad's edge may round either way. With a steady
// picture, taken as many frames before the first as the second follows it,
// only pixels that picture and the first agree on count: swaying trees and
// the surf move on their own.
struct SShades
{
    int32 m_InsideBlended = 0;
    int32 m_Inside = 0;
    int32 m_OutsideUnchanged = 0;
    int32 m_Outside = 0;
};

bool Near(const std::vector<uint8>& a, const std::vector<uint8>& b, size_t i)
{
    return std::abs(a[i] - b[i]) <= 4 && std::abs(a[i + 1] - b[i + 1]) <= 4 && std::abs(a[i + 2] - b[i + 2]) <= 4;
}

SShades CompareShades(const std::vector<uint8>& before, const std::vector<uint8>& after, UINT width,
                      const RECT& box, int32 margin, const std::vector<uint8>* steady = nullptr)
{
    const uint32 colour = CGUIWndIngameMenu::kRectangleColour;
    const int32 alpha = static_cast<int32>(colour >> 24);
    const int32 grey[3] = {static_cast<int32>(colour & 0xFF), static_cast<int32>((colour >> 8) & 0xFF),
                           static_cast<int32>((colour >> 16) & 0xFF)};
    SShades shades;
    for (int32 y = box.top - margin; y < box.bottom + margin; ++y)
        for (int32 x = box.left - margin; x < box.right + margin; ++x) {
            const bool inside = x >= box.left + 2 && x < box.right - 2 && y >= box.top + 2 && y < box.bottom - 2;
            const bool outside = x < box.left - 2 || x >= box.right + 2 || y < box.top - 2 || y >= box.bottom + 2;
            if (!inside && !outside)
                continue;
            const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            if (steady && !Near(*steady, before, i))
                continue;
            bool same = true;
            for (int32 c = 0; c < 3; ++c) {
                const int32 was = before[i + c];
                const int32 want = inside ? (was * (255 - alpha) + grey[c] * alpha + 127) / 255 : was;
                same = same && std::abs(after[i + c] - want) <= 4;
            }
            if (inside) {
                ++shades.m_Inside;
                shades.m_InsideBlended += same ? 1 : 0;
            } else {
                ++shades.m_Outside;
                shades.m_OutsideUnchanged += same ? 1 : 0;
            }
        }
    return shades;
}

// A left drag from below right of the player's ship to above left of it:
// while the button is held the box between the press and the pointer is
// shaded grey and nothing round it changes; the ship in it is selected.
int32 RunLeftDrag(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "world input path"))
        return failed;
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine->GetWorldManager();
    const CPlayer* local = engine->GetCurrentPlayer();
    CHandle* ship = world && local && !local->m_Ships.empty() ? GetHandleByHID(local->m_Ships.front(), world) : nullptr;
    if (!ship)
        return Fail(5, "the local player has no ship", 0.0f);
    // The wheel turned forward steps the view out to its steeper far
    // position: seen at a low angle the sea's waves change much of the
    // picture from frame to frame, which would hide the shade's blend.
    Mouse(EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, kScreenWidth / 2, kScreenHeight / 2, 1);
    program.Frames().Run(10);
    CProgramFrames::HoldGame();
    world->ClearSelection();
    engine->SetCameraTargetToObject(ship->m_ID);
    int32 x = 0;
    int32 y = 0;
    constexpr int32 kHalfWidth = 50;
    constexpr int32 kHalfHeight = 40;
    constexpr int32 kMargin = 20;
    if (!program.FramesUntil(120, [&] {
            return QuorTest::AimAtObject(*engine->GetGameInterface(), *ship, kScreenWidth, kScreenHeight,
                                         kHalfWidth + kMargin + 10, x, y);
        }))
        return Fail(6, "the ship is not in view", 0.0f);
    // The camera comes to rest over the ship before the picture is taken.
    program.Frames().Run(60);
    if (!QuorTest::AimAtObject(*engine->GetGameInterface(), *ship, kScreenWidth, kScreenHeight,
                               kHalfWidth + kMargin + 10, x, y))
        return Fail(7, "the ship left the view", 0.0f);
    constexpr int32 kLeft = 1;
    Mouse(EInputEvent::MouseMove, 0, x + kHalfWidth, y + kHalfHeight);
    program.Frame();
    program.Frame();
    // The press and the three frames after it: the steady picture lies as
    // many frames before the first.
    constexpr int32 kFramesBetween = 4;
    std::vector<uint8> steady;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadProgramBackBuffer(steady, width, height) || width != kScreenWidth || height != kScreenHeight)
        return Fail(8, "no back buffer", 0.0f);
    program.Frames().Run(kFramesBetween);
    std::vector<uint8> before;
    if (!QuorTest::ReadProgramBackBuffer(before, width, height) || before.size() != steady.size())
        return Fail(8, "no back buffer", 0.0f);
    Mouse(EInputEvent::MouseButtonDown, kLeft, x + kHalfWidth, y + kHalfHeight);
    program.Frame();
    Mouse(EInputEvent::MouseMove, 0, x - kHalfWidth, y - kHalfHeight);
    // The picture of a frame shows on the back buffer a frame later.
    program.Frames().Run(kFramesBetween - 1);
    std::vector<uint8> after;
    if (!QuorTest::ReadProgramBackBuffer(after, width, height) || after.size() != before.size())
        return Fail(8, "no back buffer", 0.0f);
    const RECT box {x - kHalfWidth, y - kHalfHeight, x + kHalfWidth, y + kHalfHeight};
    const SShades shades = CompareShades(before, after, width, box, kMargin, &steady);
    std::fprintf(stderr, "world input path: %d of %d pixels inside shaded, %d of %d outside unchanged\n",
                 shades.m_InsideBlended, shades.m_Inside, shades.m_OutsideUnchanged, shades.m_Outside);
    // Most of the box is steady ground and sea: the shade is seen there.
    const int32 boxPixels = (2 * kHalfWidth - 4) * (2 * kHalfHeight - 4);
    if (shades.m_Inside * 2 < boxPixels)
        return Fail(13, "the box holds too few steady pixels to see its shade", static_cast<float>(shades.m_Inside));
    // The sea moves a little between the two pictures.
    if (shades.m_InsideBlended * 10 < shades.m_Inside * 9)
        return Fail(9, "the selection rectangle is not shaded grey", static_cast<float>(shades.m_InsideBlended));
    if (shades.m_OutsideUnchanged * 20 < shades.m_Outside * 19)
        return Fail(10, "the picture round the rectangle changed", static_cast<float>(shades.m_OutsideUnchanged));
    Mouse(EInputEvent::MouseButtonUp, kLeft, x - kHalfWidth, y - kHalfHeight);
    if (!program.FramesUntil(10, [&] { return ship->IsSelected(); }))
        return Fail(11, "the ship in the rectangle is not selected", 0.0f);
    // The shade goes with the release.
    program.Frames().Run(3);
    std::vector<uint8> released;
    if (!QuorTest::ReadProgramBackBuffer(released, width, height) || released.size() != before.size())
        return Fail(8, "no back buffer", 0.0f);
    const SShades gone = CompareShades(before, released, width, box, 0);
    if (gone.m_InsideBlended * 2 > gone.m_Inside)
        return Fail(12, "the rectangle stays shaded after the release", static_cast<float>(gone.m_InsideBlended));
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

TEST_F(WorldInputPathTest, ALeftDragShadesTheRectangleGreyAndSelectsTheShipInIt)
{
    ExpectBundledMapRunEndsWell(RunLeftDrag, 120);
}
