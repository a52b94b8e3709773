// The wheel's zoom steps over the bundled camera presets and camera file:
// each step takes the next preset's distance and tilt within the camera's
// limits, stops at the nearest and farthest level, and leaves the target and
// heading where they are.

#include "Game/GameEngine/CameraZoom.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

const std::string kEngineData = std::string(QUOR_GAME_DIR) + "/data/config/engine/";

class CameraZoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Layer.SerializeCameraPresets((kEngineData + "camerapositions.xml").c_str(), false));
        float target[3] = {50.0f, 0.0f, 80.0f};
        float pitch = 0.35f;
        float distance = 73.0f;
        m_Camera.SetTarget(target, 1.0f, pitch, distance, true, 0);
    }

    SCameraPreset Preset(const char* name) const
    {
        SCameraPreset preset;
        EXPECT_TRUE(m_Layer.GetCameraPreset(CZQString(name), preset)) << name;
        return preset;
    }

    CALImplementation m_Layer;
    CALCameraHandle m_Camera {nullptr, (kEngineData + "camera.xml").c_str()};
    CCameraZoom m_Zoom;
};

struct SZoomCase
{
    bool m_FourthPosition;
    std::vector<int32> m_Requests;
    std::vector<const char*> m_Levels; // the level after each request
    std::vector<bool> m_Moved;
};

TEST_F(CameraZoomTest, EachWheelStepTakesTheNextPresetAndStopsAtTheBounds)
{
    const SZoomCase cases[] = {
        {false, {1, 1, -1, -1, -1, -1}, {"far", "far", "normal", "near", "near", "near"},
         {true, false, true, true, false, false}},
        {true, {-1, -1, -1, 1}, {"near", "ultranear", "ultranear", "near"}, {true, true, false, true}},
        // A wheel turn of several notches in one frame is still one step.
        {false, {3, -5}, {"far", "normal"}, {true, true}},
    };
    for (const SZoomCase& c : cases) {
        SetUp();
        m_Zoom.Configure(true, c.m_FourthPosition);
        ASSERT_STREQ(m_Zoom.GetLevelName(), "normal");
        for (size_t i = 0; i < c.m_Requests.size(); ++i) {
            const float before = m_Camera.GetDistance();
            int32 request = c.m_Requests[i];
            EXPECT_EQ(m_Zoom.Apply(request, m_Layer, m_Camera), c.m_Moved[i]) << i;
            EXPECT_EQ(request, 0) << "the request is taken";
            EXPECT_STREQ(m_Zoom.GetLevelName(), c.m_Levels[i]) << i;
            if (c.m_Moved[i])
                EXPECT_FLOAT_EQ(m_Camera.GetDistance(), Preset(c.m_Levels[i]).m_Distance) << i;
            else
                EXPECT_FLOAT_EQ(m_Camera.GetDistance(), before) << i;
        }
    }
}

TEST_F(CameraZoomTest, TheTiltFollowsThePresetWithinTheCamerasAngleLimits)
{
    m_Zoom.Configure(true, true);
    int32 out = 1;
    ASSERT_TRUE(m_Zoom.Apply(out, m_Layer, m_Camera));
    EXPECT_FLOAT_EQ(m_Camera.GetPitch(), Preset("far").m_Angle);
    // The nearest preset tilts to 0.26, below what the camera allows that
    // near: 15 degrees at its least distance (10 / 1.0), 20 at the far end,
    // eased in by the distance.
    for (int32 i = 0; i < 4; ++i) {
        int32 in = -1;
        m_Zoom.Apply(in, m_Layer, m_Camera);
    }
    ASSERT_STREQ(m_Zoom.GetLevelName(), "ultranear");
    const float dmin = 10.0f / 1.0f;
    const float dmax = 250.0f / 1.0f;
    const float h = (23.0f - dmin) / (dmax - dmin - 100.0f);
    const float s = 1.0f - (1.0f - h) * (1.0f - h);
    const float lower = (15.0f + 5.0f * s) * CALCameraHandle::kDegreesToRadians;
    EXPECT_FLOAT_EQ(m_Camera.GetDistance(), 23.0f);
    EXPECT_GT(lower, Preset("ultranear").m_Angle);
    EXPECT_NEAR(m_Camera.GetPitch(), lower, 1e-5f);
}

TEST_F(CameraZoomTest, AStepKeepsTheTargetAndHeadingAndPutsTheEyeAtTheNewDistance)
{
    m_Zoom.Configure(true, false);
    int32 request = -1;
    ASSERT_TRUE(m_Zoom.Apply(request, m_Layer, m_Camera));
    float target[3];
    float eye[3];
    m_Camera.GetTarget(target);
    m_Camera.GetEye(eye);
    EXPECT_FLOAT_EQ(target[0], 50.0f);
    EXPECT_FLOAT_EQ(target[2], 80.0f);
    EXPECT_FLOAT_EQ(m_Camera.GetSlotYaw(), 1.0f);
    const float dx = eye[0] - target[0];
    const float dy = eye[1] - target[1];
    const float dz = eye[2] - target[2];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 43.0f, 1e-3f);
    EXPECT_NEAR(std::asin(dy / 43.0f), 0.33f, 1e-4f);
}

TEST_F(CameraZoomTest, ZoomSwitchedOffOrAMissingPresetLeavesTheCamera)
{
    m_Zoom.Configure(false, false);
    int32 request = 1;
    EXPECT_FALSE(m_Zoom.Apply(request, m_Layer, m_Camera));
    EXPECT_EQ(request, 0);
    EXPECT_FLOAT_EQ(m_Camera.GetDistance(), 73.0f);
    EXPECT_STREQ(m_Zoom.GetLevelName(), "normal");

    // A layer without the far preset: the step out does nothing and the
    // level stays, so the next step in still reaches "near".
    CALImplementation bare;
    bare.SetCameraPreset(CZQString("near"), Preset("near"));
    m_Zoom.Configure(true, false);
    request = 1;
    EXPECT_FALSE(m_Zoom.Apply(request, bare, m_Camera));
    EXPECT_STREQ(m_Zoom.GetLevelName(), "normal");
    EXPECT_FLOAT_EQ(m_Camera.GetDistance(), 73.0f);
    request = -1;
    EXPECT_TRUE(m_Zoom.Apply(request, bare, m_Camera));
    EXPECT_FLOAT_EQ(m_Camera.GetDistance(), 43.0f);
}

} // namespace
