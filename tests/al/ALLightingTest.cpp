// The light list: the light file and its two default rows, the commands it
// writes, the camera-bound turn and the two groups.

#include "al/ALImplementation.h"
#include "al/ALLighting.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// These tests build a CALLighting on a layer that has only its queues, load small light files into
// it, and check both the stored descriptions and the commands that land in the layer's writer
// queue. LoadLight returns a list index, while the commands carry a separate light id, so the
// tests translate with GetLightId. Take decodes the queue and then empties it, so each call shows
// just what was written since the one before. Calling it between two steps is what isolates the
// commands of the second step.
const std::string kDataLight = std::string(QUOR_GAME_DIR) + "/data/config/engine/light.xml";

class ALLightingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Layer.CreateQueues();
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests of one process share the path, so TearDown has to remove it.
        m_Folder = std::filesystem::temp_directory_path() / ("quor_light-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    std::string Write(const char* name, const std::string& text)
    {
        const std::string path = (m_Folder / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the loader.
        std::ofstream(path) << text;
        return path;
    }
    std::vector<QuorTest::SDecodedCommand> Take()
    {
        std::string failure;
        std::vector<QuorTest::SDecodedCommand> commands = QuorTest::DecodeQueue(*m_Layer.GetWriterQueue(), &failure);
        // An ASSERT cannot be used here, because it returns without a value and this method
        // returns the commands.
        EXPECT_TRUE(failure.empty()) << failure;
        m_Layer.GetWriterQueue()->Reset();
        return commands;
    }

    CALImplementation m_Layer;
    std::filesystem::path m_Folder;
};

TEST_F(ALLightingTest, TheDataSetsLightIsReadAndSent)
{
    CALLighting lighting(&m_Layer);
    ASSERT_EQ(lighting.LoadLight(kDataLight.c_str(), true, false), 0);
    const SALLightDescription light = lighting.GetLight(0);
    float position[3];
    CALLighting::GetPosition(light, position);
    EXPECT_EQ(light.m_Type, 1);
    EXPECT_FLOAT_EQ(position[1], 400.0f);
    EXPECT_FLOAT_EQ(position[2], -300.0f);
    EXPECT_FLOAT_EQ(light.m_Direction[1], -0.8f);
    EXPECT_FLOAT_EQ(light.m_Diffuse[1], 0.95f);
    EXPECT_FLOAT_EQ(light.m_Ambient[2], 0.4f);
    EXPECT_TRUE(CALLighting::IsBoundToCamera(light));
    EXPECT_FLOAT_EQ(light.m_Attenuation0, 1.0f);
    const auto commands = Take();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].m_Opcode, RC_CREATE_LIGHT);
    EXPECT_EQ(commands[0].Int(0), lighting.GetLightId(0));
    // The second argument is the whole description as raw bytes, so it must match what GetLight
    // returns bit for bit.
    EXPECT_EQ(std::memcmp(commands[0].m_Arguments[1].data(), &light, sizeof(light)), 0);
    EXPECT_EQ(commands[1].m_Opcode, RC_SWITCH_LIGHT_ON);
    // The groups hold list indices, not the light ids that the commands carry.
    EXPECT_EQ(lighting.GetWorldGroup(), std::vector<int32> {0});
}

TEST_F(ALLightingTest, TheTwoDefaultRows)
{
    CALLighting lighting(&m_Layer);
    // Without an m_LightInfo element the light gets a full default row: white, pointing down,
    // attenuation 1. With the element present, members it leaves out read as 0, yet the type is
    // still 1 in both cases.
    const int32 missing = lighting.LoadLight(Write("none.xml", "<Other><x>1</x></Other>").c_str(), false, false);
    const int32 present = lighting.LoadLight(
        Write("some.xml", "<m_LightInfo><m_Range>5</m_Range></m_LightInfo>").c_str(), false, true);
    ASSERT_EQ(missing, 0);
    ASSERT_EQ(present, 1);
    const SALLightDescription whole = lighting.GetLight(missing);
    float position[3];
    CALLighting::GetPosition(whole, position);
    EXPECT_EQ(whole.m_Type, 1);
    EXPECT_FLOAT_EQ(position[1], 1.0f);
    EXPECT_FLOAT_EQ(whole.m_Direction[1], -1.0f);
    EXPECT_FLOAT_EQ(whole.m_Diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(whole.m_Diffuse[3], 1.0f);
    EXPECT_FLOAT_EQ(whole.m_Attenuation0, 1.0f);
    const SALLightDescription some = lighting.GetLight(present);
    CALLighting::GetPosition(some, position);
    EXPECT_EQ(some.m_Type, 1);
    EXPECT_FLOAT_EQ(some.m_Range, 5.0f);
    EXPECT_FLOAT_EQ(position[1], 0.0f) << "a present element's missing members are 0";
    EXPECT_FLOAT_EQ(some.m_Attenuation0, 0.0f);
    EXPECT_NE(lighting.GetLightId(0), lighting.GetLightId(1));
    EXPECT_EQ(lighting.GetPreviewGroup(), std::vector<int32> {1});
    // A file that does not exist gives -1 and adds no row, so the count stays at 2.
    EXPECT_EQ(lighting.LoadLight((m_Folder / "absent.xml").string().c_str(), false, false), -1);
    EXPECT_EQ(lighting.GetLightCount(), 2);
}

TEST_F(ALLightingTest, BoundLightsTurnWithTheCamera)
{
    struct SCase
    {
        float m_Position[3];
        float m_Direction[3];
        float m_Offset;
        float m_Yaw;
    };
    // The cases cover a direction along the turning axis, no turn at all, an offset added to a
    // quarter turn, and a direction of length 2 with a negative offset.
    const SCase cases[] = {
        {{0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.0f, 1.3f},
        {{3.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 3.14159265f / 2.0f},
        {{1.0f, 1.0f, 1.0f}, {2.0f, 0.0f, 0.0f}, -0.25f, 0.75f},
    };
    for (const SCase& c : cases) {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "<m_LightInfo><m_Position><x>%g</x><y>%g</y><z>%g</z></m_Position>"
                      "<m_Direction><x>%g</x><y>%g</y><z>%g</z></m_Direction>"
                      "<m_BoundToCamera>1</m_BoundToCamera><m_CameraYRotOffset>%g</m_CameraYRotOffset></m_LightInfo>",
                      c.m_Position[0], c.m_Position[1], c.m_Position[2], c.m_Direction[0], c.m_Direction[1],
                      c.m_Direction[2], c.m_Offset);
        CALLighting lighting(&m_Layer);
        ASSERT_EQ(lighting.LoadLight(Write("bound.xml", text).c_str(), true, false), 0);
        lighting.LoadLight(Write("preview.xml", text).c_str(), false, true);
        // Drops the commands written by the two loads, so that the count below sees updates alone.
        Take();
        lighting.UpdateCameraBoundLights(c.m_Yaw);
        // The light turns about y by the negated sum of offset and yaw. In the third case a is
        // -(0.5 + 1.5708) = -2.0708, which takes the direction (0, 0, 1) to about (-0.878, 0,
        // -0.479).
        const float a = -(c.m_Offset + c.m_Yaw);
        const float* d = c.m_Direction;
        const float want[3] = {d[0] * std::cos(a) + d[2] * std::sin(a), d[1], -d[0] * std::sin(a) + d[2] * std::cos(a)};
        // The light is put behind its direction, at its old distance from the origin. In the
        // second case (3, 0, 4) has length 5, so with direction (1, 0, 0) the position becomes
        // (-5, 0, 0). The direction is not normalised: in the last case its length of 2 doubles
        // the distance.
        const float reach = -std::sqrt(c.m_Position[0] * c.m_Position[0] + c.m_Position[1] * c.m_Position[1] +
                                       c.m_Position[2] * c.m_Position[2]);
        const SALLightDescription light = lighting.GetLight(0);
        float position[3];
        CALLighting::GetPosition(light, position);
        for (int32 i = 0; i < 3; ++i) {
            EXPECT_NEAR(light.m_Direction[i], want[i], 1e-5);
            EXPECT_NEAR(position[i], reach * want[i], 1e-4);
        }
        lighting.FlushChanges();
        // The second flush must find nothing left to send, which shows that the first one cleared
        // the pending change.
        lighting.FlushChanges();
        const auto commands = Take();
        ASSERT_EQ(commands.size(), 1u) << "one update, for the world light only, once";
        EXPECT_EQ(commands[0].m_Opcode, RC_UPDATE_LIGHT);
        EXPECT_EQ(commands[0].Int(0), lighting.GetLightId(0));
    }
}

TEST_F(ALLightingTest, SwitchingGroupsKeepsTheEnabledBits)
{
    CALLighting lighting(&m_Layer);
    lighting.LoadLight(kDataLight.c_str(), false, false);
    lighting.LoadLight(kDataLight.c_str(), false, true);
    Take();
    // The world group is written before the preview group in both directions of the switch. Here
    // the world light goes off and the preview light on, and the call with true reverses both.
    lighting.SwitchLightGroups(false);
    auto commands = Take();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].m_Opcode, RC_SWITCH_LIGHT_OFF);
    EXPECT_EQ(commands[0].Int(0), lighting.GetLightId(0));
    EXPECT_EQ(commands[1].m_Opcode, RC_SWITCH_LIGHT_ON);
    EXPECT_EQ(commands[1].Int(0), lighting.GetLightId(1));
    lighting.SwitchLightGroups(true);
    commands = Take();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].m_Opcode, RC_SWITCH_LIGHT_ON);
    EXPECT_EQ(commands[0].Int(0), lighting.GetLightId(0));
    EXPECT_EQ(commands[1].m_Opcode, RC_SWITCH_LIGHT_OFF);
    EXPECT_EQ(commands[1].Int(0), lighting.GetLightId(1));
}

TEST_F(ALLightingTest, ASecondLoadWithClearRemovesTheFirstLightFirst)
{
    CALLighting lighting(&m_Layer);
    lighting.LoadLight(kDataLight.c_str(), true, false);
    // The id is read before the reload, because afterwards index 0 belongs to the new light.
    const int32 first = lighting.GetLightId(0);
    Take();
    lighting.LoadLight(kDataLight.c_str(), true, false);
    const auto commands = Take();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].m_Opcode, RC_DELETE_LIGHT);
    EXPECT_EQ(commands[0].Int(0), first);
    EXPECT_EQ(commands[1].m_Opcode, RC_CREATE_LIGHT);
    EXPECT_EQ(commands[2].m_Opcode, RC_SWITCH_LIGHT_ON);
    EXPECT_EQ(lighting.GetLightCount(), 1);
    CALLighting empty(&m_Layer);
    // This second list shares the layer with the first, so an empty queue also shows that clearing
    // it leaves the other list's light alone.
    empty.Clear();
    EXPECT_TRUE(Take().empty()) << "clearing an empty list writes nothing";
}
} // namespace
