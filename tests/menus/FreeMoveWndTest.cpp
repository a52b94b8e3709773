// The right-button camera drag over a game with a render layer's camera:
// when a press becomes a drag, the 30 % step towards the target that keeps
// the pressed ground under the mouse, the camera put back after the cast,
// the drift after the release, the pointer and the widened rectangle.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/al/LayerWithParts.h"
#include "tests/platform/ManualClock.h"

#include "Game/GameEngine/WorldManager.h"
#include "al/ALCameraHandle.h"
#include "gui/core/GUIScreen.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/GUIEvent.h"
#include "menus/FreeMoveWnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Plays right-button drags on a CFreeMoveWnd and checks the camera target the engine ends up with.
// The fixture puts the layer's camera over ground point (500, 0, 400), and each test sends
// presses, moves and releases as GUI events. The window writes its result to the engine's
// m_CameraTarget rather than moving the camera for good, so tests compare that record with a step
// worked out on a separate camera. Drift tests also need Render calls and a manual clock, because
// the drift advances per frame. Ground positions in fixed point use 4096 per unit.
constexpr float kTarget[3] = {500.0f, 0.0f, 400.0f};
constexpr float kYaw = 0.5f;
constexpr float kPitch = 0.8f;
constexpr float kDistance = 300.0f;
// The screen centre, where the camera's target lies.
constexpr POINT kCentre {640, 512};

class FreeMoveWndTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        m_Layer.CreateCameraAndLighting();
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        // The camera takes height over width (0.8), while the screen above takes width over height
        // (1.25). Expected must use the same two camera values, or its rays would differ from the
        // window's.
        Camera().SetAspect(1024.0f / 1280.0f, 0);
        Camera().SetFieldOfView(0.8f, 0);
        PlaceCamera(kTarget);
        m_Engine->m_CameraControllerEnabled = true;
        // The ground under the centre: the target itself.
        World()->SetMouseWorldPosition(CFixedVector3(500 * 4096, 0, 400 * 4096));
        m_Window.Render(RECT {0, 0, 1280, 1024});
    }
    // The screen is shared between tests and the wide-screen test sets its ratio to 16:9, so 1.25
    // is put back here.
    void TearDown() override
    {
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        CTradeRouteGameTest::TearDown();
    }
    // Hands the base fixture this test's layer, so the camera that the tests place is the one of
    // the layer given to the engine. The layer is a member and outlives TearDown, since gtest
    // destroys the fixture afterwards.
    CALImplementation* EngineLayer() override { return &m_Layer; }
    CALCameraHandle& Camera() { return *m_Layer.GetCameraHandle(); }
    void PlaceCamera(const float target[3])
    {
        // Copies of the constants go into the call, so kPitch and kDistance stay valid for
        // Expected and for later placements.
        float pitch = kPitch;
        float distance = kDistance;
        Camera().SetTarget(target, kYaw, pitch, distance, false, 0);
        // Committed without a turn: the current yaw is the new one.
        Camera().ResetInterpolation(0);
        Camera().CommitCamera();
    }
    // Takes the raw event type: 8 and 9 are the right button's press and release, 4 and 5 the left
    // button's.
    bool Send(int32 type, POINT at) { return m_Window.HandleEvent(CGUIEvent(type, at.x, at.y)); }
    void RightDown(POINT at) { Send(8, at); }
    void RightUp(POINT at) { Send(9, at); }
    void Move(POINT at) { Send(CGUIEvent::kTypeMouseMove, at); }
    // Offsets are in screen pixels from the centre; a negative dy points up the screen.
    static POINT Off(int32 dx, int32 dy) { return POINT {kCentre.x + dx, kCentre.y + dy}; }
    // The target a move to the point gives, from a camera of its own placed
    // round the press target: 30 % of the way from the current target.
    CFixedVector3 Expected(POINT at, const float current[3])
    {
        // A camera of its own keeps the layer's camera untouched, so a caller can still check that
        // the window put that one back.
        CALCameraHandle own;
        own.SetAspect(1024.0f / 1280.0f, 0);
        own.SetFieldOfView(0.8f, 0);
        float pitch = kPitch;
        float distance = kDistance;
        own.SetTarget(kTarget, kYaw, pitch, distance, false, 0);
        const float plane[3] = {500.0f, 0.0f, 400.0f};
        const float normal[3] = {0.0f, 1.0f, 0.0f};
        float hit[3];
        EXPECT_TRUE(own.IntersectScreenRay(at.x, at.y, 1280, 1024, plane, normal, hit));
        // The press target is shifted by how far the ray's hit lies from the pressed ground point.
        // If the ray hits x = 520, the wanted x is 500 + 500 - 520 = 480, which brings the pressed
        // ground back under the mouse.
        const CFixedVector3 wanted(static_cast<int64>((kTarget[0] + plane[0] - hit[0]) * 4096.0f), 0,
                                   static_cast<int64>((kTarget[2] + plane[2] - hit[2]) * 4096.0f));
        CFixedVector3 from;
        from.FromFloat(current);
        // 1228 / 4096 is 0.2998, the 30 % step. From x = 500 towards 480 it goes about 6 units, to
        // roughly 494.
        const CFixedVector3 step = CFixedVector3::Subtract(wanted, from).Scale(1228);
        return CFixedVector3::Add(from, step);
    }
    float TargetX() const { return m_Engine->m_CameraTarget.m_X; }
    float TargetZ() const { return m_Engine->m_CameraTarget.m_Z; }

    QuorTest::CLayerWithParts m_Layer;
    CFreeMoveWnd m_Window;
};

TEST_F(FreeMoveWndTest, AMoveOfFiftyUnitsStartsTheDragAndFortyNineDoesNot)
{
    struct SCase {
        POINT by;
        bool drags;
    };
    // 49 * 49 = 2401, 35 * 35 * 2 = 2450, 30 * 30 + 40 * 40 = 2500.
    for (const SCase& c : std::vector<SCase> {{{49, 0}, false}, {{50, 0}, true}, {{35, 35}, false},
                                               {{-30, 40}, true}, {{0, -50}, true}}) {
        // 1 and 2 lie far from the real target of 500 and 400, so finding them unchanged proves
        // that the move wrote nothing.
        m_Engine->m_CameraTarget.m_X = 1.0f;
        m_Engine->m_CameraTarget.m_Z = 2.0f;
        RightDown(kCentre);
        Move(Off(c.by.x, c.by.y));
        EXPECT_EQ(m_Window.IsDragged(), c.drags) << c.by.x << "," << c.by.y;
        if (c.drags) {
            float current[3];
            // The step starts from the camera's own target, not from the 1 and 2 in the engine's
            // record. The camera is not placed anew between cases, so each drag starts from the
            // same pose.
            Camera().GetTarget(current);
            const CFixedVector3 want = Expected(Off(c.by.x, c.by.y), current);
            EXPECT_NEAR(TargetX(), static_cast<float>(want.m_x) / 4096.0f, 0.01f);
            EXPECT_NEAR(TargetZ(), static_cast<float>(want.m_z) / 4096.0f, 0.01f);
        } else {
            EXPECT_EQ(TargetX(), 1.0f);
            EXPECT_EQ(TargetZ(), 2.0f);
        }
        // No frame is rendered before the next case, so a drift left by this release cannot change
        // the target in between.
        RightUp(Off(c.by.x, c.by.y));
        EXPECT_FALSE(m_Window.IsDragged()) << "the release ends the drag";
    }
}

TEST_F(FreeMoveWndTest, EachMoveCarriesTheCameraThirtyPercentAndPutsTheCameraBack)
{
    float eye[3];
    Camera().GetPosition(eye);
    RightDown(kCentre);
    float current[3] = {kTarget[0], kTarget[1], kTarget[2]};
    // After the first move the mouse goes on by just (2, 3) and (2, 2) pixels, far less than the
    // 50 that start a drag.
    for (const POINT at : {Off(60, 0), Off(62, 3), Off(64, 5)}) {
        Move(at);
        // The wanted point depends on the press and the mouse, while current changes each round.
        // With a still mouse, a gap of 20 units would shrink to about 14 and then to 9.8.
        const CFixedVector3 want = Expected(at, current);
        ASSERT_TRUE(m_Window.IsDragged()) << "small moves keep the drag once it runs";
        EXPECT_NEAR(TargetX(), static_cast<float>(want.m_x) / 4096.0f, 0.01f) << at.x;
        EXPECT_NEAR(TargetZ(), static_cast<float>(want.m_z) / 4096.0f, 0.01f) << at.x;
        float after[3];
        float afterEye[3];
        Camera().GetTarget(after);
        Camera().GetPosition(afterEye);
        for (int32 i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(after[i], current[i]) << "the cast leaves the camera where it was";
            EXPECT_FLOAT_EQ(afterEye[i], eye[i]);
        }
        // The game's camera step brings the camera to the record.
        current[0] = TargetX();
        current[2] = TargetZ();
        PlaceCamera(current);
        // The new pose becomes the baseline for the next round's check that the cast left the eye
        // alone.
        Camera().GetPosition(eye);
    }
    // The mouse went right: the map follows it, so the camera looks further left.
    EXPECT_NE(TargetX(), kTarget[0]);
}

TEST_F(FreeMoveWndTest, TheLeftButtonHeldOrCameraInputOffStopsTheDrag)
{
    RightDown(kCentre);
    // The left button goes down while the right one is held. The move of 80 pixels is well past
    // the threshold, so the held button is what prevents the drag.
    Send(4, kCentre);
    m_Engine->m_CameraTarget.m_X = 7.0f;
    Move(Off(80, 0));
    EXPECT_FALSE(m_Window.IsDragged());
    EXPECT_EQ(TargetX(), 7.0f);
    // Both buttons are let go first, so the second half depends on the controller flag alone.
    Send(5, kCentre);
    RightUp(kCentre);

    m_Engine->m_CameraControllerEnabled = false;
    RightDown(kCentre);
    Move(Off(80, 0));
    EXPECT_FALSE(m_Window.IsDragged());
    EXPECT_EQ(TargetX(), 7.0f);
}

TEST_F(FreeMoveWndTest, ARayMissingThePlaneLeavesTheTargetAndTheCamera)
{
    float eye[3];
    Camera().GetPosition(eye);
    RightDown(kCentre);
    // Above the horizon of a camera this flat: the ray never comes down.
    float pitch = 0.05f;
    float distance = kDistance;
    Camera().SetTarget(kTarget, kYaw, pitch, distance, false, 0);
    Camera().GetPosition(eye);
    // This ends at y = 12, close to the top edge. The 500 pixels start the drag even though the
    // cast finds no ground.
    Move(Off(0, -500));
    ASSERT_TRUE(m_Window.IsDragged());
    float after[3];
    Camera().GetPosition(after);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(after[i], eye[i]);
    // With no hit the wanted target falls back to the press target. The camera already looks
    // there, so 30 % of a zero distance leaves 500 and 400.
    EXPECT_NEAR(TargetX(), kTarget[0], 0.01f) << "the wanted target is the press target";
    EXPECT_NEAR(TargetZ(), kTarget[2], 0.01f);
}

TEST_F(FreeMoveWndTest, TheDriftDecaysByFactorsOfPointNineFivePerFrameAndStopsBelowTheMinimum)
{
    // Starting at 100000 makes the first drift step see 100000 ms, about 6024 frames; 0.95 to that
    // power is below the smallest float and becomes 0.
    CManualClock clock(100000);
    Platform::CScopedClock scoped(&clock);
    RightDown(kCentre);
    Move(Off(200, 0));
    RightUp(Off(200, 0));
    ASSERT_GE(m_Window.GetDriftVelocity().Length(), CFreeMoveWnd::kDriftMinimum);
    // The first step sees the time since 0: the factor is 0 and clears it.
    const float x = TargetX();
    m_Window.Render(RECT {0, 0, 1280, 1024});
    EXPECT_EQ(m_Window.GetDriftVelocity().m_x, 0);
    EXPECT_EQ(m_Window.GetDriftVelocity().m_z, 0);
    EXPECT_EQ(TargetX(), x);

    // The step above has set the time base, so this second drift decays by the real time between
    // frames.
    RightDown(kCentre);
    Move(Off(200, 0));
    RightUp(Off(200, 0));
    CFixedVector3 velocity = m_Window.GetDriftVelocity();
    float at = TargetX();
    int32 steps = 0;
    while (velocity.Length() >= CFreeMoveWnd::kDriftMinimum) {
        clock.Advance(166);
        m_Window.Render(RECT {0, 0, 1280, 1024});
        // 166 ms are ten frames of 16.6 ms.
        const float factor = std::pow(0.95f, 166.0f * 0.06024096f);
        // Ten frames give a factor of about 0.599, and the cast cuts towards zero: a velocity of
        // 10000 becomes 5987.
        const int64 vx = static_cast<int32>(factor * static_cast<float>(velocity.m_x));
        EXPECT_EQ(m_Window.GetDriftVelocity().m_x, vx);
        // The target moves by the velocity after its decay, once per step and not scaled by the
        // elapsed time.
        EXPECT_NEAR(TargetX(), at + static_cast<float>(vx) / 4096.0f, 0.001f);
        velocity = m_Window.GetDriftVelocity();
        at = TargetX();
        // Each step leaves about 60 % of the velocity, so 200 steps are ample; the cap keeps a
        // drift that fails to decay from looping for ever.
        ASSERT_LT(++steps, 200);
    }
    clock.Advance(166);
    m_Window.Render(RECT {0, 0, 1280, 1024});
    EXPECT_EQ(m_Window.GetDriftVelocity().m_x, velocity.m_x) << "a velocity below 410 is left alone";
    EXPECT_EQ(TargetX(), at);
}

TEST_F(FreeMoveWndTest, TheDragShowsPointerFortyTwoAndKeepsTheWindowsOwnNumber)
{
    CMousePointer::Instance().SetPointer(1);
    RightDown(kCentre);
    Move(Off(60, 0));
    EXPECT_EQ(CMousePointer::Instance().GetPointer(), CFreeMoveWnd::kDragPointer);
    EXPECT_EQ(m_Window.GetMousePointer(), 1);
    RightUp(Off(60, 0));
    // The pointer is checked after another move, as the test expects the drag pointer to be gone
    // by then, not at the release itself.
    Move(Off(70, 0));
    EXPECT_NE(CMousePointer::Instance().GetPointer(), CFreeMoveWnd::kDragPointer);
}

TEST_F(FreeMoveWndTest, TheRectangleCoversAWideScreen)
{
    CGUIScreen::GetInstance()->SetScreenSize(1920, 1080);
    CGUIScreen::GetInstance()->SetAspectRatio(16.0f / 9.0f);
    const RECT rect = m_Window.GetRect(false);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, CGUIScreen::GetInstance()->GetGUIWidth());
    EXPECT_EQ(rect.bottom, 1024);
    // Comparing with GetGUIWidth alone would also pass if the screen still answered 1280. At 16:9,
    // a height of 1024 calls for about 1820.
    EXPECT_GT(rect.right, 1280);
}

} // namespace
