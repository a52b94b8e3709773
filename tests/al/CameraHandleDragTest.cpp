// The camera handle's temporary placement for the drag: placed round a
// point it looks at it from its distance along its angles without changing
// them, and the saved eye and target put back give the same view.

#include "al/ALCameraHandle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(CameraHandleDragTest, PlacedRoundAPointAndRestoredTheCameraIsAsBefore)
{
    CALCameraHandle camera;
    const float target[3] = {100.0f, 0.0f, 50.0f};
    float pitch = 0.7f;
    float distance = 250.0f;
    camera.SetTarget(target, 1.2f, pitch, distance, false, 0);
    float eye[3];
    float saved[3];
    camera.GetPosition(eye);
    camera.GetTarget(saved);
    const CALCameraHandle::SSlot before = camera.GetSlot(0);

    const float other[3] = {-40.0f, 3.0f, 900.0f};
    camera.PlaceAround(other, 1.2f, 0.7f, 250.0f);
    float placedEye[3];
    float placedTarget[3];
    camera.GetPosition(placedEye);
    camera.GetTarget(placedTarget);
    float squared = 0.0f;
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(placedTarget[i], other[i]);
        // The same offset from the target as the full setter gives.
        EXPECT_NEAR(placedEye[i] - other[i], eye[i] - saved[i], 1e-3f) << i;
        squared += (placedEye[i] - other[i]) * (placedEye[i] - other[i]);
    }
    EXPECT_NEAR(std::sqrt(squared), 250.0f, 1e-2f);
    EXPECT_EQ(camera.GetPitch(), before.m_Pitch) << "the angles and distance stay";
    EXPECT_EQ(camera.GetDistance(), before.m_Distance);
    EXPECT_EQ(camera.GetSlotYaw(), before.m_Yaw);

    camera.Restore(eye, saved);
    const CALCameraHandle::SSlot after = camera.GetSlot(0);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(after.m_Eye[i], before.m_Eye[i]);
        EXPECT_EQ(after.m_Target[i], before.m_Target[i]);
    }
    for (int32 r = 0; r < 4; ++r)
        for (int32 c = 0; c < 4; ++c)
            EXPECT_NEAR(after.m_View.m[r][c], before.m_View.m[r][c], 1e-5f) << r << "," << c;
}

TEST(CameraHandleDragTest, TheCurrentYawIsTheNewOneOnceNoTurnRuns)
{
    CALCameraHandle camera;
    const float target[3] = {0.0f, 0.0f, 0.0f};
    float pitch = 0.7f;
    float distance = 250.0f;
    camera.SetTarget(target, 2.5f, pitch, distance, false, 0);
    camera.ResetInterpolation(0);
    camera.CommitCamera();
    EXPECT_FLOAT_EQ(camera.GetCurrentYaw(), 2.5f);
}

} // namespace
