// The camera handle: its file, the eye from target and angles, the
// projection against points computed here from the matrices' rules, the
// frustum, the screen ray, the yaw's turn and the reload of a changed file.

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "engine/services/FileChangeManager.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
// This is the game's own data file, so the numbers expected from it in the first test change
// whenever that file is edited.
const std::string kDataCamera = std::string(QUOR_GAME_DIR) + "/data/config/engine/camera.xml";

// The process id in the name keeps two test programs running at once out of each other's files.
// The caller removes the folder, and must end whatever still uses it first.
std::filesystem::path TempFolder(const char* stem)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(stem) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The documented projection of a point with the slot's lens, by hand.
void Project(const float eye[3], const float target[3], float fov, float front, float back, float inverseAspect,
             const float point[3], int32 width, int32 height, float out[3])
{
    // z is the unit view direction. Eye and target must differ, or the length is 0 and the whole
    // projection turns into NaN.
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& v : z)
        v /= zl;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    // x is up cross z, the axis to the right in a left-handed view. A view straight up or down
    // makes this product zero, so the test's cases avoid such views.
    float x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
    const float xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (float& v : x)
        v /= xl;
    // z and x are perpendicular unit vectors, so their cross product already has length 1 and
    // needs no scaling.
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const float d[3] = {point[0] - eye[0], point[1] - eye[1], point[2] - eye[2]};
    const float vx = d[0] * x[0] + d[1] * x[1] + d[2] * x[2];
    const float vy = d[0] * y[0] + d[1] * y[1] + d[2] * y[2];
    const float vz = d[0] * z[0] + d[1] * z[1] + d[2] * z[2];
    // The field of view is the full angle, hence the half. An angle of 1.0 gives 1 / tan(0.5),
    // about 1.83.
    const float cot = 1.0f / std::tan(fov / 2.0f);
    // The inverse aspect scales x and not y, which makes the field of view the vertical one.
    const float px = vx * cot * inverseAspect;
    const float py = vy * cot;
    // Depth is scaled so that vz = front gives 0 and vz = back gives back, which the division by
    // pw = back turns into 1.
    const float pz = vz * back / (back - front) - front * back / (back - front);
    const float pw = vz;
    // Integer halving is intended: a width of 101 puts the centre at 50, not at 50.5.
    out[0] = (px / pw + 1.0f) * static_cast<float>(width / 2);
    // Clip space has y upwards while screen rows count downwards, so y is subtracted from 1.
    out[1] = (1.0f - py / pw) * static_cast<float>(height / 2);
    out[2] = pz / pw;
}

TEST(ALCameraHandleTest, TheDataSetsFileIsReadWithItsAnglesInRadians)
{
    CALCameraHandle camera(nullptr, kDataCamera.c_str());
    const CALCameraHandle::SSlot slot = camera.GetSlot(0);
    EXPECT_FLOAT_EQ(slot.m_FieldOfView, 1.0f);
    EXPECT_FLOAT_EQ(slot.m_MaxDistance, 250.0f) << "not the default 1000";
    // The file holds degrees and the slot radians: 15 degrees must arrive as about 0.2618.
    EXPECT_NEAR(slot.m_MinAngleNear, 15.0f * CALCameraHandle::kDegreesToRadians, 1e-6);
    EXPECT_NEAR(slot.m_MaxAngleFar, 70.0f * CALCameraHandle::kDegreesToRadians, 1e-6);
    EXPECT_FLOAT_EQ(camera.GetFieldOfViewPreset(3), 1.2f);
    EXPECT_FLOAT_EQ(camera.GetBackClipPreset(1), 900.0f);
    EXPECT_EQ(camera.GetSlot(1).m_MaxDistance, 250.0f) << "both slots read the file";
}

TEST(ALCameraHandleTest, FileEdgeCases)
{
    const std::filesystem::path folder = TempFolder("quor_camera_file");
    const std::string zeroFov = (folder / "zero.xml").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the camera opens it.
    std::ofstream(zeroFov) << "<m_CameraInfo><m_FOV>0</m_FOV><m_MinAngleNear>45</m_MinAngleNear></m_CameraInfo>";
    {
        CALCameraHandle camera(nullptr, zeroFov.c_str());
        const CALCameraHandle::SSlot slot = camera.GetSlot(0);
        // A field of view of 0 can not be projected with, since its tangent is 0; the camera
        // replaces it by 0.36.
        EXPECT_FLOAT_EQ(slot.m_FieldOfView, 0.36f);
        EXPECT_NEAR(slot.m_MinAngleNear, 0.785398f, 1e-5);
        // The element is absent here, so its default of 1.0 goes through the conversion as if it
        // were 1 degree, giving about 0.01745.
        EXPECT_NEAR(slot.m_MaxAngleNear, 1.0f * CALCameraHandle::kDegreesToRadians, 1e-7)
            << "a missing angle's default is scaled too";
    }
    {
        CALCameraHandle camera(nullptr, (folder / "missing.xml").string().c_str());
        const CALCameraHandle::SSlot slot = camera.GetSlot(0);
        // Without a file the conversion does not run either, so the same default reads 1.0 here
        // against 0.01745 above.
        EXPECT_FLOAT_EQ(slot.m_MaxAngleNear, 1.0f) << "no file: the defaults stay";
        EXPECT_FLOAT_EQ(slot.m_Eye[0], 100.0f) << "no file: no recomputation";
    }
    // The overload with an error code does not throw, so a failed clean-up can not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST(ALCameraHandleTest, TheTargetAndAnglesPlaceTheEye)
{
    CALCameraHandle camera;
    // The cases use distances below 20 and a pitch of 0, which an ordinary camera would clamp, as
    // the next test shows.
    camera.SetFreeCamera(true);
    struct SCase
    {
        float m_Yaw;
        float m_Pitch;
        float m_Distance;
    };
    // The last yaw, -2.5, has a negative sine and a negative cosine, so the way back from eye to
    // angles must find the right quadrant and not just the ratio of the two.
    for (const SCase& c : {SCase {0.0f, 0.0f, 10.0f}, SCase {0.0f, 0.5f, 20.0f}, SCase {1.2f, 0.3f, 50.0f},
                           SCase {-2.5f, 1.0f, 5.0f}}) {
        const float target[3] = {3.0f, 7.0f, -4.0f};
        // SetTarget takes pitch and distance by reference and may write to them, so it gets copies
        // and the case keeps the expected values.
        float pitch = c.m_Pitch;
        float distance = c.m_Distance;
        camera.SetTarget(target, c.m_Yaw, pitch, distance, true, 0);
        float eye[3];
        float at[3];
        camera.GetEye(eye);
        camera.GetTarget(at);
        EXPECT_FLOAT_EQ(at[1], 0.0f) << "the target takes the target height";
        // Yaw 0 puts the eye on the +x side and a growing yaw turns it towards +z. For yaw 1.2,
        // pitch 0.3 and distance 50 the offset is about (17.3, 14.8, 44.5). It is measured from
        // the target read back, because the height of 7 passed in was replaced by 0.
        EXPECT_NEAR(eye[0] - at[0], c.m_Distance * std::cos(c.m_Pitch) * std::cos(c.m_Yaw), 1e-4);
        EXPECT_NEAR(eye[1] - at[1], c.m_Distance * std::sin(c.m_Pitch), 1e-4) << "above for a positive pitch";
        EXPECT_NEAR(eye[2] - at[2], c.m_Distance * std::cos(c.m_Pitch) * std::sin(c.m_Yaw), 1e-4);
        // SetEyeAndTarget finds the same angles again.
        camera.SetEyeAndTarget(eye, at, 0);
        EXPECT_NEAR(camera.GetSlotYaw(), c.m_Yaw, 1e-4);
        EXPECT_NEAR(camera.GetPitch(), c.m_Pitch, 1e-4);
        EXPECT_NEAR(camera.GetDistance(), c.m_Distance, 1e-3);
    }
}

TEST(ALCameraHandleTest, ClampingKeepsDistanceAndPitchInTheirLimits)
{
    CALCameraHandle camera;
    camera.SetFieldOfView(0.5f, 0);
    const float target[3] = {0.0f, 0.0f, 0.0f};
    struct SCase
    {
        float m_Distance;
        float m_Pitch;
        float m_WantDistance;
    };
    // One distance lies below the range, one above it and one inside: 5 becomes 20, 5000 becomes
    // 2000 and 500 stays.
    for (const SCase& c : {SCase {5.0f, 0.0f, 20.0f}, SCase {5000.0f, 3.0f, 2000.0f}, SCase {500.0f, 0.5f, 500.0f}}) {
        float pitch = c.m_Pitch;
        float distance = c.m_Distance;
        // The clamped pitch and distance come back through the arguments, which is what the checks
        // below read.
        camera.SetTarget(target, 0.0f, pitch, distance, true, 0);
        EXPECT_FLOAT_EQ(distance, c.m_WantDistance);
        // The pitch limits are floats worked out by the camera, so a rounding slack of one
        // millionth is allowed at both ends.
        EXPECT_GE(pitch, 0.1f - 1e-6f);
        EXPECT_LE(pitch, 1.0f + 1e-6f);
    }
    float pitch = 0.0f;
    float distance = 20.0f;
    camera.SetTarget(target, 0.0f, pitch, distance, true, 0);
    EXPECT_FLOAT_EQ(pitch, 0.1f) << "at the near limit the near angles hold";
    camera.SetFreeCamera(true);
    pitch = 3.0f;
    distance = 1.0f;
    camera.SetTarget(target, 0.0f, pitch, distance, true, 0);
    EXPECT_FLOAT_EQ(distance, 1.0f) << "a free camera is not clamped";
    EXPECT_FLOAT_EQ(pitch, 3.0f);
}

TEST(ALCameraHandleTest, ProjectionMatchesThePartsMatrices)
{
    CALCameraHandle camera;
    struct SCase
    {
        float m_Eye[3];
        float m_Target[3];
    };
    // Each view is slanted: a vertical one would leave the helper without a right axis.
    const SCase cases[] = {
        {{0.0f, 50.0f, -100.0f}, {0.0f, 0.0f, 0.0f}},
        {{30.0f, 80.0f, 40.0f}, {-10.0f, 0.0f, 5.0f}},
        {{-200.0f, 10.0f, 0.0f}, {0.0f, 5.0f, 0.0f}},
    };
    // The odd width tells integer halving from float halving, which an even width could not do.
    const int32 width = 101;
    const int32 height = 64;
    for (const SCase& c : cases) {
        camera.SetEyeAndTarget(c.m_Eye, c.m_Target, 0);
        const CALCameraHandle::SSlot slot = camera.GetSlot(0);
        float screen[3];
        // The target lies on the view axis, so its x and y offsets are 0 and it must land on the
        // exact centre, (50, 32).
        camera.ProjectToScreen(c.m_Target, width, height, screen);
        EXPECT_NEAR(screen[0], 50.0f, 1e-3) << "the width is halved as an integer";
        EXPECT_NEAR(screen[1], 32.0f, 1e-3);
        const float points[][3] = {{1.0f, 2.0f, 3.0f}, {-20.0f, 5.0f, 10.0f}, {c.m_Target[0] + 5.0f, 0.0f, 0.0f}};
        for (const auto& point : points) {
            float want[3];
            // The lens values come from the camera's own slot, so this compares the matrix
            // arithmetic and not the defaults.
            Project(c.m_Eye, c.m_Target, slot.m_FieldOfView, slot.m_FrontClip, slot.m_BackClip,
                    slot.m_InverseAspect, point, width, height, want);
            camera.ProjectToScreen(point, width, height, screen);
            // Points far from the axis can land far outside the screen, where float error grows
            // with the value; hence the relative part of the tolerance.
            for (int32 i = 0; i < 3; ++i)
                EXPECT_NEAR(screen[i], want[i], 1e-2 + std::fabs(want[i]) * 1e-4);
        }
        // A point on the view axis at the back clip has depth 1.
        float axis[3];
        const float length = std::sqrt(std::pow(c.m_Target[0] - c.m_Eye[0], 2.0f) +
                                       std::pow(c.m_Target[1] - c.m_Eye[1], 2.0f) +
                                       std::pow(c.m_Target[2] - c.m_Eye[2], 2.0f));
        for (int32 i = 0; i < 3; ++i)
            axis[i] = c.m_Eye[i] + (c.m_Target[i] - c.m_Eye[i]) / length * slot.m_BackClip;
        camera.ProjectToScreen(axis, width, height, screen);
        EXPECT_NEAR(screen[2], 1.0f, 1e-4);
    }
}

TEST(ALCameraHandleTest, TheFrustumHoldsTheCornersOfTheViewVolume)
{
    CALCameraHandle camera;
    // The expected corners are computed in double from the same eye and target, so that the
    // rounding left to tolerate is mainly that of the camera's floats.
    const double eye[3] = {10.0, 40.0, -60.0};
    const double target[3] = {0.0, 0.0, 5.0};
    const float eyeF[3] = {10.0f, 40.0f, -60.0f};
    const float targetF[3] = {0.0f, 0.0f, 5.0f};
    camera.SetEyeAndTarget(eyeF, targetF, 0);
    camera.UsePreviewCamera();
    const SCameraFrustum frustum = camera.ComputeFrustum();
    const CALCameraHandle::SSlot slot = camera.GetSlot(0);
    // The view axes of a left-handed look-at with up (0, 1, 0), in double.
    double z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& v : z)
        v /= zl;
    // With up = (0, 1, 0) the product up cross z shortens to (z2, 0, -z0).
    double x[3] = {z[2], 0.0, -z[0]};
    const double xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    for (double& v : x)
        v /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double front = slot.m_FrontClip;
    const double back = slot.m_BackClip;
    // This is the depth at which the projected z / w is -1: depth x back - front x back = -depth x
    // (back - front), solved for depth. With a distant back clip it is close to half the front
    // clip.
    const double tanHalf = std::tan(slot.m_FieldOfView / 2.0);
    // The volume's first plane: front x back / (2 x back - front) from the eye.
    const double nearDepth = front * back / (2.0 * back - front);
    int32 onPlanes = 0;
    for (double depth : {nearDepth, back})
        for (double sx : {-1.0, 1.0})
            for (double sy : {-1.0, 1.0}) {
                double corner[3];
                // Half the height at a depth is depth x tanHalf. Half the width is that divided by
                // the inverse aspect, because the projection multiplies x by it.
                for (int32 i = 0; i < 3; ++i)
                    corner[i] = eye[i] + z[i] * depth + x[i] * sx * depth * tanHalf / slot.m_InverseAspect +
                                y[i] * sy * depth * tanHalf;
                for (const auto& plane : frustum.m_Planes) {
                    // The planes point inwards: the signed distance is positive inside the volume
                    // and 0 on the plane.
                    const double distance =
                        plane[0] * corner[0] + plane[1] * corner[1] + plane[2] * corner[2] + plane[3];
                    // Float planes: 1e-4 per unit of depth.
                    const double tolerance = 1e-4 * std::max(1.0, depth);
                    EXPECT_GE(distance, -tolerance) << "corners lie inside or on every plane";
                    // The comparison adds 1 for a corner that lies on the plane. The total catches
                    // planes that are too far out, which the check for the inside would let pass.
                    onPlanes += std::fabs(distance) < tolerance;
                }
            }
    EXPECT_EQ(onPlanes, 8 * 3) << "each corner lies on three planes";
    // Plane 1 is the far one. The eye is on its inner side, so its distance equals the back clip.
    const float* far = frustum.m_Planes[1];
    EXPECT_NEAR(far[0] * eyeF[0] + far[1] * eyeF[1] + far[2] * eyeF[2] + far[3], back, 0.06);
    // The eye lies outside plane 0, behind it, so this distance is negative.
    const float* near = frustum.m_Planes[0];
    EXPECT_NEAR(near[0] * eyeF[0] + near[1] * eyeF[1] + near[2] * eyeF[2] + near[3], -0.2501, 1e-3)
        << "the first plane lies 0.2501 in front of the eye for the default clips";
}

TEST(ALCameraHandleTest, TheScreenCentreRayHitsTheTarget)
{
    CALCameraHandle camera;
    const float eye[3] = {30.0f, 60.0f, -40.0f};
    const float target[3] = {5.0f, 0.0f, 12.0f};
    camera.SetEyeAndTarget(eye, target, 0);
    const float normal[3] = {0.0f, 1.0f, 0.0f};
    float hit[3];
    // Pixel (32, 32) of 64 x 64 is the centre, so the ray follows the view axis and meets the
    // plane through the target at the target itself.
    ASSERT_TRUE(camera.IntersectScreenRay(32, 32, 64, 64, target, normal, hit));
    for (int32 i = 0; i < 3; ++i)
        EXPECT_NEAR(hit[i], target[i], 1e-2);
    // The plane is the same with its normal reversed. The ray goes down from height 60, now along
    // the normal, and the plane counts as missed.
    const float away[3] = {0.0f, -1.0f, 0.0f};
    EXPECT_FALSE(camera.IntersectScreenRay(32, 32, 64, 64, target, away, hit)) << "the ray runs with the normal";
}

TEST(ALCameraHandleTest, TheYawTurnsTheShortWayRound)
{
    // The camera reads its time from this layer, which is declared first so that it outlives the
    // camera.
    CALImplementation layer;
    layer.CreateQueues();
    CALCameraHandle camera(&layer, nullptr);
    const float target[3] = {0.0f, 0.0f, 0.0f};
    camera.SetFreeCamera(true);
    float pitch = 0.3f;
    float distance = 50.0f;
    layer.SetGameTime(0);
    camera.SetTarget(target, 3.1f, pitch, distance, false, 0);
    camera.CommitCamera();
    layer.SetGameTime(100);
    camera.SetTarget(target, -3.1f, pitch, distance, false, 0);
    camera.CommitCamera();
    // This is between the second commit at 100 and the end of the turn, so the yaw is read while
    // it is still moving.
    layer.SetGameTime(150);
    const float yaw = camera.GetCurrentYaw();
    // From 3.1 to -3.1 the short way through pi is about 0.083, and the way through 0 is 6.2. On
    // the short way the yaw's size stays above 3.1.
    EXPECT_GT(std::fabs(yaw), 3.1f) << "through pi, not through 0: " << yaw;
    layer.SetGameTime(1000);
    // The finished yaw may be -3.1 or the same direction a full turn on, about 3.183; the
    // remainder treats both as equal.
    EXPECT_NEAR(std::remainder(camera.GetCurrentYaw() - -3.1f, 2.0f * 3.14159265f), 0.0f, 1e-4);
}

TEST(ALCameraHandleTest, AnAspectOfZeroChangesNothing)
{
    CALCameraHandle camera;
    const float before = camera.GetAspect(1);
    const D3DXMATRIX projection = camera.GetSlot(1).m_Projection;
    camera.SetAspect(0.0f, 1);
    EXPECT_EQ(camera.GetAspect(1), before);
    EXPECT_EQ(camera.GetSlot(1).m_Projection._11, projection._11);
    camera.SetAspect(0.5f, 1);
    // The aspect is stored as height over width: it multiplies the x scale, so 0.5 makes _11 half
    // of _22.
    EXPECT_FLOAT_EQ(camera.GetSlot(1).m_Projection._11, camera.GetSlot(1).m_Projection._22 * 0.5f);
}

TEST(ALCameraHandleTest, AChangedFileReloadsSlotZeroAtTheMainThreadsDelivery)
{
    const std::filesystem::path folder = TempFolder("quor_camera_reload");
    const std::string file = (folder / "camera.xml").string();
    std::ofstream(file) << "<m_CameraInfo><m_MaxDistance>300</m_MaxDistance></m_CameraInfo>";
    // The switch is shared by the whole program, so its old value is kept and put back for the
    // tests that follow.
    const bool watching = CFileChangeManager::IsWatchThreadsEnabled();
    // This comes before the camera is made, so that watching is enabled when the camera registers
    // its file.
    CFileChangeManager::SetWatchThreadsEnabled(true);
    {
        CALCameraHandle camera(nullptr, file.c_str());
        ASSERT_FLOAT_EQ(camera.GetSlot(0).m_MaxDistance, 300.0f);
        ASSERT_TRUE(camera.IsWatching(file.c_str()));
        std::ofstream(file) << "<m_CameraInfo><m_MaxDistance>700</m_MaxDistance></m_CameraInfo>";
        CFileChangeManager* manager = CFileChangeManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        const std::vector<int32> watches = manager->GetOwnerWatches(&camera);
        ASSERT_EQ(watches.size(), 1u);
        // Queueing the change by hand spares the test from waiting for the file system to report
        // the rewrite.
        manager->QueueChange(watches[0]);
        EXPECT_FLOAT_EQ(camera.GetSlot(0).m_MaxDistance, 300.0f) << "nothing before the delivery";
        // The delivery is asked for with this thread's id, since the test's own thread plays the
        // main thread here.
        CFileChangeManager::DeliverMainThreadChanges(static_cast<int32>(Platform::GetCurrentThreadId()));
        EXPECT_FLOAT_EQ(camera.GetSlot(0).m_MaxDistance, 700.0f);
        EXPECT_FLOAT_EQ(camera.GetSlot(1).m_MaxDistance, 300.0f) << "only slot 0 reloads";
    }
    CFileChangeManager::SetWatchThreadsEnabled(watching);
    // The camera's scope has closed by now, so the manager is released after its watcher has gone.
    CFileChangeManager::ReleaseUnused();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST(ALCameraHandleTest, SettersAndReadersOnTwoThreadsDoNotTear)
{
    CALCameraHandle camera;
    camera.SetFreeCamera(true);
    std::atomic<bool> stop {false};
    std::thread setter([&] {
        for (int32 i = 0; i < 2000; ++i) {
            const float target[3] = {static_cast<float>(i % 50), 0.0f, 0.0f};
            // Pitch and distance are fresh in each round, so nothing SetTarget writes into them
            // carries over.
            float pitch = 0.4f;
            float distance = 40.0f;
            camera.SetTarget(target, 0.001f * static_cast<float>(i), pitch, distance, false, 0);
        }
        stop = true;
    });
    int32 finite = 0;
    int32 reads = 0;
    while (!stop) {
        float target[3];
        camera.GetTarget(target);
        float screen[3];
        camera.ProjectToScreen(target, 64, 64, screen);
        // A matrix or target read half-written could give a zero or wild w, which would show as an
        // infinite or NaN coordinate.
        finite += std::isfinite(screen[0]) && std::isfinite(screen[1]);
        ++reads;
    }
    // The thread uses the camera and the flag by reference, so it must end before they go out of
    // scope.
    setter.join();
    EXPECT_EQ(finite, reads);
}
} // namespace
