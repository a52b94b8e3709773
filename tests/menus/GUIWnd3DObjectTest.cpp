// The 3D object window's configuration and camera selection: positions from
// "Config/CameraPositions" in order or, without that list, from the current
// node's children; a missing file; selections of the target or outside the
// list change nothing; the blend's smooth start and stop.

#include "menus/input/GUIWnd3DObject.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "platform/Clock.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Loads small XML files into a CGUIWnd3DObject and checks the camera positions read, the pair of
// positions it glides between and the blend over time. Position builds the XML for one camera with
// eight consecutive numbers, so a value read into a wrong place is noticed. The GUI core needs a
// renderer and a clock, which SetUp installs before creating it; TearDown goes in the reverse
// order. The blend is tested without the fixture, as its functions are static.
class GUIWnd3DObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousClock = Platform::SetClock(&m_Clock);
        SetGUIRenderer(&m_Renderer);
        // A fatal failure in SetUp makes gtest skip the test body, so no window is built without a
        // core.
        ASSERT_TRUE(CreateGUICore());
    }
    void TearDown() override
    {
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        Platform::SetClock(m_PreviousClock);
    }
    // Base 10 gives From 10, 11, 12, At 13, 14, 15, FOV 16 and Backclip 17, the same order as in
    // m_Values.
    static std::string Position(const char* name, int32 base)
    {
        const auto value = [&](int32 offset) { return std::to_string(base + offset); };
        return std::string("<") + name + "><From><x>" + value(0) + "</x><y>" + value(1) + "</y><z>" + value(2) +
               "</z></From><At><x>" + value(3) + "</x><y>" + value(4) + "</y><z>" + value(5) + "</z></At><FOV>" +
               value(6) + "</FOV><Backclip>" + value(7) + "</Backclip></" + name + ">";
    }

    GUITempDir m_Files;
    CRecordingRenderer m_Renderer;
    CManualClock m_Clock {10000};
    Platform::IClock* m_PreviousClock = nullptr;
};

TEST_F(GUIWnd3DObjectTest, ThePositionsComeFromTheListInOrderWithTheSceneFile)
{
    const std::string file =
        m_Files.Write("scene.xml", "<Config><OCFFile>data/scene.cfg</OCFFile><CameraPositions>" + Position("A", 10) +
                                       Position("B", 20) + "<C><FOV>3</FOV></C></CameraPositions></Config>");
    CGUIWnd3DObject window(nullptr);
    ASSERT_TRUE(window.LoadConfiguration(file.c_str()));
    EXPECT_EQ(window.GetSceneFile(), "data/scene.cfg");
    ASSERT_EQ(window.GetPositions().size(), 3u);
    for (int32 value = 0; value < 8; ++value) {
        EXPECT_EQ(window.GetPositions()[0].m_Values[value], static_cast<float>(10 + value));
        EXPECT_EQ(window.GetPositions()[1].m_Values[value], static_cast<float>(20 + value));
    }
    // Missing values read as 0.
    const float third[8] = {0, 0, 0, 0, 0, 0, 3, 0};
    for (int32 value = 0; value < 8; ++value)
        EXPECT_EQ(window.GetPositions()[2].m_Values[value], third[value]) << value;
    // Reading the configuration stores the scene's file name but makes no scene yet, so the id is
    // still -1.
    EXPECT_EQ(window.GetSceneID(), -1);
    EXPECT_EQ(window.GetZOrder(), CGUIWnd3DObject::kZOrder);
}

TEST_F(GUIWnd3DObjectTest, WithoutAListTheCurrentNodesChildrenArePositions)
{
    // There is no CameraPositions element here: Config holds the values itself and becomes the
    // single position.
    const std::string file = m_Files.Write("flat.xml", Position("Config", 40));
    CGUIWnd3DObject window(nullptr);
    ASSERT_TRUE(window.LoadConfiguration(file.c_str()));
    ASSERT_EQ(window.GetPositions().size(), 1u);
    EXPECT_EQ(window.GetPositions()[0].m_Values[0], 40.0f);
    EXPECT_EQ(window.GetPositions()[0].m_Values[7], 47.0f);
    // A failed load also drops the positions of the earlier one, so the window does not go on with
    // old cameras.
    EXPECT_FALSE(window.LoadConfiguration(m_Files.Path("missing.xml").c_str()));
    EXPECT_TRUE(window.GetPositions().empty());
}

TEST_F(GUIWnd3DObjectTest, OnlyAnotherPositionInTheListStartsAGlide)
{
    const std::string file = m_Files.Write(
        "scene.xml", "<Config><CameraPositions>" + Position("A", 1) + Position("B", 2) + "</CameraPositions></Config>");
    CGUIWnd3DObject window(nullptr);
    ASSERT_TRUE(window.LoadConfiguration(file.c_str()));
    // 0 is already the target, 2 is one past the end of the list and -1 lies before it; none of
    // them may change the pair.
    for (const int32 index : {0, 2, -1}) {
        window.SelectCameraPosition(index);
        EXPECT_EQ(window.GetFromIndex(), 0) << index;
        EXPECT_EQ(window.GetToIndex(), 0) << index;
    }
    window.SelectCameraPosition(1);
    EXPECT_EQ(window.GetFromIndex(), 0);
    EXPECT_EQ(window.GetToIndex(), 1);
    // The glide back starts from the previous target, 1, which becomes the new from index.
    window.SelectCameraPosition(0);
    EXPECT_EQ(window.GetFromIndex(), 1);
    EXPECT_EQ(window.GetToIndex(), 0);
}

TEST(GUIWnd3DObjectBlend, TheGlideStartsAndStopsSmoothly)
{
    const struct
    {
        uint32 elapsed;
        int32 duration;
        // The values follow (1 - cos(pi * elapsed / duration)) / 2: a quarter of the time gives (1
        // - 0.7071) / 2 = 0.1464. Time past the end stays at 1, and a duration of 0 counts as
        // finished.
        float t;
    } cases[] = {{0, 1000, 0.0f}, {250, 1000, 0.1464f}, {500, 1000, 0.5f}, {750, 1000, 0.8536f},
                 {1000, 1000, 1.0f}, {5000, 1000, 1.0f}, {10, 0, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(CGUIWnd3DObject::BlendFactor(c.elapsed, c.duration), c.t, 1e-3f) << c.elapsed;
    CGUIWnd3DObject::SCameraPosition from;
    CGUIWnd3DObject::SCameraPosition to;
    for (int32 value = 0; value < 8; ++value)
        to.m_Values[value] = from.m_Values[value] + 10.0f;
    // Blend mixes all eight values linearly, field of view and back clip included; the smoothing
    // lies in BlendFactor alone.
    const CGUIWnd3DObject::SCameraPosition half = CGUIWnd3DObject::Blend(from, to, 0.5f);
    for (int32 value = 0; value < 8; ++value)
        EXPECT_FLOAT_EQ(half.m_Values[value], from.m_Values[value] + 5.0f);
}

} // namespace
