// Disasters through the render commands the game side writes: a render
// object on a disaster configuration, drawn every frame and fed the game's
// records through pushed data, reaches the disaster manager and renderer.

#include "render/core/EngineSettings.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/resources/ShaderDefines.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/disaster/DisasterTestSupport.h"
#include "render/disaster/RainDrops.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace QuorTest;

namespace
{

// Runs the disaster engine from files on disk. Each test writes its configuration and data files
// before Start() or the create command that names them, then speaks to the engine through the
// command writer and checks the result after DrawFrame.
class DisasterStartPath : public DisasterEngine
{
protected:

    // Writes a root configuration holding a single disaster node of the given type. The name is
    // relative to the working folder and has to match the text sent with RC_CREATE_OBJECT. The
    // stream closes on return, so the whole file is on disk before a later command can open it.
    void WriteDisasterFile(const char* name, const char* type)
    {
        std::ofstream out(name, std::ios::binary);
        out << "<m_Config><m_Disasters><m_Config><m_DisasterType>" << type
            << "</m_DisasterType><m_ConfigType>DISASTER</m_ConfigType></m_Config></m_Disasters>"
               "<m_ConfigType>ROOT</m_ConfigType></m_Config>";
    }
    // The data set's file into the test's game folder.
    static void CopyData(const char* file)
    {
        const std::filesystem::path path = file;
        std::filesystem::create_directories(path.parent_path());
        // Without an overwrite option copy_file throws when the target exists or the source is
        // missing, so a file can be copied only once into the same folder.
        std::filesystem::copy_file(std::filesystem::path(QUOR_GAME_DIR) / path, path);
    }
    // Counts exact matches only: a blended or filtered pixel that is one step off in a channel
    // does not count. Writing the bound as i + 2 < size keeps an empty buffer at zero, where size
    // - 2 would wrap around.
    static int32 CountPixels(const std::vector<uint8>& rgb, uint8 r, uint8 g, uint8 b)
    {
        int32 count = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            count += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
        return count;
    }
    // The record goes out as raw bytes, so its layout is that of the struct. The tests draw a
    // frame after a push before they look for its effect.
    void Push(int32 id, const DISASTER_AREA_DATA& data)
    {
        CCommand(Writer(), RC_PUSH_CONFIG_DATA).Int(id).Int(1).Bytes(&data, sizeof(data));
    }
    // One frame drawing the objects.
    void DrawFrame(std::initializer_list<int32> ids)
    {
        // Frames 33 ms apart, as the game side advances the render time.
        WriteRenderCommand(Writer(), RC_ADVANCE_TIME, 33);
        BeginFrame();
        // An empty list still advances time and processes a frame, which is how the tests see what
        // happens to an object that exists but is not drawn, or that was just deleted.
        for (int32 id : ids)
            WriteRenderCommand(Writer(), RC_DRAW_OBJECT, id);
        EndFrame();
        // A failed ASSERT here returns from this helper only; the calling test carries on with its
        // next line.
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
};

TEST_F(DisasterStartPath, AStormObjectBringsRainUntilItIsDeleted)
{
    WriteDisasterFile("storm.cfg", "Storm");
    CopyData("data/graphics/effects/disaster/cloud_layer.dds");
    ASSERT_TRUE(Start());
    // The define must be in place before the reload, since shaders built during Start() were
    // compiled without it and would not output the flat colours that the pixel counts look for.
    Device()->GetShaderDefines()->AddDefine("DISASTER_TECHNIQUE_COLOURS", "1");
    Shaders()->ReloadAllShaders();
    // The cloud layer takes its texture, made after the renderer's start.
    Renderer()->GetCloudLayer()->Init(Engine());
    // Above the clouds, looking down through the deck.
    Camera(60, 0.0f, 0.0f, 100.0f);
    CCommand(Writer(), RC_CREATE_OBJECT).Int(100).Text("storm.cfg");
    Push(100, Area(0.0f, 0.0f, 40.0f, 1.0f));
    for (int32 i = 0; i < 3; ++i)
        DrawFrame({100});
    ASSERT_EQ(Disasters()->GetObjects().size(), 1u);
    ASSERT_EQ(Renderer()->GetObjects().size(), 1u) << "submitted this frame";
    EXPECT_FLOAT_EQ(Disasters()->GetEnvironment().m_RainAmount, 1.0f);
    EXPECT_FLOAT_EQ(Disasters()->GetEnvironment().m_StormDarkness, 1.0f);
    // The deck is drawn under the camera, and the haze over it.
    const CDisasterCloudLayer* clouds = Renderer()->GetCloudLayer();
    ASSERT_TRUE(clouds->HasResources()) << "disaster_cloud.fx compiles";
    EXPECT_GT(clouds->GetDeckDraws(), 0);
    EXPECT_GT(clouds->GetHazeDraws(), 0);
    const std::vector<uint8> rgb = ReadBackBufferRGB(Engine()->m_pDevice);
    EXPECT_GT(CountPixels(rgb, 0, 255, 0), 0) << "the deck's technique colour";
    // The haze's band lies under the deck drawn last from above.
    // Far away: no rain.
    Push(100, Area(500.0f, 0.0f, 40.0f, 1.0f));
    // The object is still drawn here, so the zero comes from the distance of its area and not from
    // its absence. One frame is enough for the amount to follow the area, in both directions.
    DrawFrame({100});
    EXPECT_EQ(Disasters()->GetEnvironment().m_RainAmount, 0.0f);
    // Rain has to be back at full before the delete; otherwise the zero checked afterwards could
    // be left over from the far area.
    Push(100, Area(0.0f, 0.0f, 40.0f, 1.0f));
    DrawFrame({100});
    EXPECT_FLOAT_EQ(Disasters()->GetEnvironment().m_RainAmount, 1.0f);
    CCommand(Writer(), RC_DELETE_OBJECT).Int(100);
    DrawFrame({});
    DrawFrame({});
    EXPECT_EQ(Disasters()->GetEnvironment().m_RainAmount, 0.0f);
    EXPECT_TRUE(Disasters()->GetObjects().empty()) << "the node gave its object back";
}

TEST_F(DisasterStartPath, ASandstormDrawsOneBatchAFrameWithItsTechniqueColour)
{
    WriteDisasterFile("sandstorm.cfg", "Sandstorm");
    const std::filesystem::path dust = "data/graphics/effects/disaster/tornado_dust.png";
    std::filesystem::create_directories(dust.parent_path());
    std::filesystem::copy_file(std::filesystem::path(QUOR_GAME_DIR) / dust, dust);
    ASSERT_TRUE(Start());
    Device()->GetShaderDefines()->AddDefine("DISASTER_TECHNIQUE_COLOURS", "1");
    // No shader reload follows the define in this test, because the sandstorm object is created
    // after it.
    Camera(61, 0.0f, 0.0f);
    CCommand(Writer(), RC_CREATE_OBJECT).Int(101).Text("sandstorm.cfg");
    Push(101, Area(0.0f, 0.0f, 20.0f, 1.0f));
    DrawFrame({101});
    ASSERT_EQ(Disasters()->GetObjects().size(), 1u);
    // The set was just asserted to hold one object, so begin() is valid and is the sandstorm
    // created above.
    auto* object = dynamic_cast<CDisasterSandstormRenderObject*>(*Disasters()->GetObjects().begin());
    ASSERT_NE(object, nullptr);
    // Borrowed from the render object, so it must not be read once the delete command below has
    // been processed.
    CSandstormEffect* sand = object->m_pEffect;
    ASSERT_NE(sand->m_pShader, nullptr) << "disaster_sandstorm.fx compiles";
    ASSERT_NE(sand->m_pDustTexture, nullptr);
    const int32 level = Engine()->m_pSettings->GetRecord().m_Settings[18];
    // The 20 repeats the third value pushed in the area, so the two must change together. The
    // level is clamped, so a setting of 3 expects the same count as 2.
    EXPECT_EQ(sand->m_Particles.size(), size_t(CSandstormEffect::ParticleCount(20.0f, 2.0f, std::clamp(level, 0, 2))));
    // The counter runs on from the first frame, so the checks compare against this value: two
    // drawn frames give before + 2, and a frame without the object leaves it there.
    const int32 before = sand->m_BatchesDrawn;
    DrawFrame({101});
    DrawFrame({101});
    EXPECT_EQ(sand->m_BatchesDrawn, before + 2) << "one batch a frame";
    const std::vector<uint8> pixels = ReadBackBufferRGB(Engine()->m_pDevice);
    ASSERT_FALSE(pixels.empty());
    int32 magenta = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        magenta += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
    EXPECT_GT(magenta, 0) << "the dust's technique colour is on screen";
    // Not drawn: no batch.
    DrawFrame({});
    EXPECT_EQ(sand->m_BatchesDrawn, before + 2);
    CCommand(Writer(), RC_DELETE_OBJECT).Int(101);
    DrawFrame({});
}

TEST_F(DisasterStartPath, AStormsRainFallsAroundTheCameraAndStopsWhenItIsGone)
{
    WriteDisasterFile("storm.cfg", "Storm");
    CopyData("data/graphics/effects/disaster/raindrops.png");
    ASSERT_TRUE(Start());
    Device()->GetShaderDefines()->AddDefine("DISASTER_TECHNIQUE_COLOURS", "1");
    // Every shader again with the define.
    Shaders()->ReloadAllShaders();
    ASSERT_NE(Renderer()->GetRainDrops()->GetShader(), nullptr) << "disaster_rain.fx compiles";
    // A near far plane: the cell walk starts at the view's far corner.
    Camera(62, 100.0f, 100.0f, 40.0f, 0.8f, 150.0f);
    CCommand(Writer(), RC_CREATE_OBJECT).Int(102).Text("storm.cfg");
    Push(102, Area(100.0f, 100.0f, 40.0f, 1.0f));
    // Twenty frames of 33 ms give 0.66 s of render time for both drop sets to fill.
    for (int32 i = 0; i < 20; ++i)
        DrawFrame({102});
    // Points at the renderer's own object and not a snapshot, so the same pointer shows the
    // emptied sets at the end of the test.
    const CDisasterRainDrops* drops = Renderer()->GetRainDrops();
    EXPECT_FLOAT_EQ(Disasters()->GetEnvironment().m_RainAmount, 1.0f);
    EXPECT_FALSE(drops->GetSetA().empty());
    EXPECT_FALSE(drops->GetSetB().empty());
    ASSERT_FALSE(drops->GetVisibleCells().empty());
    // A cell around the camera's eye (x 70, z 100), and both sets shown.
    bool eyeCell = false;
    bool parities[2] = {false, false};
    for (const RAIN_CELL& cell : drops->GetVisibleCells()) {
        // The eye counts as inside when the cell's centre is at most 19 away on both axes, here x
        // 51 to 89 and z 81 to 119. A centre at x 85, z 110 passes, one at x 90 does not.
        eyeCell |= std::fabs(cell.centre[0] - 70.0f) <= 19.0f && std::fabs(cell.centre[2] - 100.0f) <= 19.0f;
        // Both entries must end up true; visible cells of a single parity would fail the check
        // below.
        parities[cell.parity ? 1 : 0] = true;
    }
    EXPECT_TRUE(eyeCell);
    EXPECT_TRUE(parities[0] && parities[1]);
    for (const RAIN_DROP& drop : drops->GetSetA()) {
        EXPECT_GT(drop.top[1], 0.0f);
        EXPECT_LE(drop.top[1], Disasters()->GetEnvironment().m_CloudHeight);
        EXPECT_LE(std::fabs(drop.top[0]), 19.0f + 7.0f) << "cell-local";
    }
    EXPECT_GT(drops->GetBatchesDrawn(), 0);
    EXPECT_GT(CountPixels(ReadBackBufferRGB(Engine()->m_pDevice), 255, 255, 0), 0) << "the drops' technique colour";
    // The storm goes: no new drops; the camera moves away and the sets go.
    CCommand(Writer(), RC_DELETE_OBJECT).Int(102);
    DrawFrame({});
    EXPECT_EQ(Disasters()->GetEnvironment().m_RainAmount, 0.0f);
    Camera(63, 200.0f, 100.0f, 40.0f, 0.8f, 150.0f);
    DrawFrame({});
    EXPECT_TRUE(drops->GetSetA().empty());
    EXPECT_TRUE(drops->GetSetB().empty());
}

TEST_F(DisasterStartPath, TheRippleMapIsPaintedWhileItRainsAndClearedOnceWhenDry)
{
    WriteDisasterFile("storm.cfg", "Storm");
    CopyData("data/graphics/effects/disaster/rainripple.png");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Renderer()->GetRippleMap(), nullptr) << "no map without RE_Water 3 or 4";
    // Only the water setting differs from a default record.
    RenderSettingsRecord settings;
    settings.m_Settings[CDisasterRainRipples::kWaterSetting] = 3;
    Engine()->ApplySettings(settings, 1);
    CDisasterRainRipples* ripples = Renderer()->GetRainRipples();
    ASSERT_NE(Renderer()->GetRippleMap(), nullptr) << "the settings' change made the map";
    EXPECT_TRUE(ripples->m_Cleared) << "a new map starts cleared";
    Camera(64, 0.0f, 0.0f);
    CCommand(Writer(), RC_CREATE_OBJECT).Int(103).Text("storm.cfg");
    Push(103, Area(0.0f, 0.0f, 40.0f, 1.0f));
    // Ten frames make 0.33 s, enough for about four ripples at one every 0.075 s.
    for (int32 i = 0; i < 10; ++i)
        DrawFrame({103});
    EXPECT_FALSE(ripples->m_Cleared);
    EXPECT_FALSE(ripples->GetRipples().empty()) << "a ripple about every 0.075 s";
    EXPECT_GT(ripples->GetPaintedFrames(), 0);
    // Instances are packed as four floats each, and the loop checks the fourth, which must stay
    // above 0 and at most 1.
    for (size_t i = 0; i + 3 < ripples->GetInstances().size(); i += 4) {
        const float f = ripples->GetInstances()[i + 3];
        EXPECT_GT(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // Dry: cleared once, then left alone until the device is lost.
    CCommand(Writer(), RC_DELETE_OBJECT).Int(103);
    DrawFrame({});
    DrawFrame({});
    EXPECT_TRUE(ripples->m_Cleared);
    // Both counters are taken once the map is dry and cleared, so any further clear or paint in
    // the next two frames shows as a difference.
    const int32 clears = ripples->GetClears();
    const int32 painted = ripples->GetPaintedFrames();
    DrawFrame({});
    DrawFrame({});
    EXPECT_EQ(ripples->GetClears(), clears);
    EXPECT_EQ(ripples->GetPaintedFrames(), painted);
    // Only the renderer is told of the loss. That drops the cleared flag, so the next dry frame
    // has to clear again, exactly once.
    Renderer()->OnLostDevice();
    EXPECT_FALSE(ripples->m_Cleared);
    DrawFrame({});
    EXPECT_TRUE(ripples->m_Cleared);
    EXPECT_EQ(ripples->GetClears(), clears + 1);
}

// Calls AddRipple directly, so it needs no configuration file, storm or frame and uses the base
// fixture.
TEST_F(DisasterEngine, RainRipplesWrapAroundTheMapsEdges)
{
    ASSERT_TRUE(Start());
    CDisasterRainRipples* ripples = Renderer()->GetRainRipples();
    // The map runs from -1 to 1 on both axes, so a copy is shifted by 2. A ripple at 0.9 with size
    // 0.3 reaches 1.2, past the edge, and gets a copy at 0.9 - 2 = -1.1. At 0.2 it reaches 0.5 and
    // stays single. One that crosses two edges gets three copies: shifted in p, in q and in both.
    struct
    {
        float p, q, size;
        // Listed in the order AddRipple appends them, with the unshifted ripple last.
        std::vector<std::pair<float, float>> placed;
    } cases[] = {
        {0.9f, 0.0f, 0.3f, {{-1.1f, 0.0f}, {0.9f, 0.0f}}},
        {-0.9f, 0.0f, 0.3f, {{1.1f, 0.0f}, {-0.9f, 0.0f}}},
        {0.0f, 0.8f, 0.25f, {{0.0f, -1.2f}, {0.0f, 0.8f}}},
        {0.9f, -0.9f, 0.3f, {{-1.1f, -0.9f}, {0.9f, 1.1f}, {-1.1f, 1.1f}, {0.9f, -0.9f}}},
        {0.2f, 0.1f, 0.3f, {{0.2f, 0.1f}}},
    };
    for (const auto& c : cases) {
        // Ripples pile up from case to case, so each case reads from the count before its own
        // call.
        const size_t first = ripples->GetRipples().size();
        ripples->AddRipple(c.p, c.q, c.size);
        // Has to be an ASSERT, as the loop below indexes by the expected count and would run past
        // the end if fewer were added.
        ASSERT_EQ(ripples->GetRipples().size() - first, c.placed.size()) << c.p << " " << c.q;
        for (size_t i = 0; i < c.placed.size(); ++i) {
            const CDisasterRainRipples::SRipple& ripple = ripples->GetRipples()[first + i];
            // The shifted places come from float arithmetic, so they are compared with a
            // tolerance; time and size are expected unchanged and compared exactly.
            EXPECT_NEAR(ripple.p, c.placed[i].first, 1e-5f) << c.p << " " << c.q << " " << i;
            EXPECT_NEAR(ripple.q, c.placed[i].second, 1e-5f) << c.p << " " << c.q << " " << i;
            EXPECT_EQ(ripple.timeLeft, 2.5f);
            EXPECT_EQ(ripple.size, c.size);
        }
    }
}

} // namespace
