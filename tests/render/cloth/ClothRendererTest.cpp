// The cloth renderer on the real fronts: configurations with a cloth node
// written by the tests, cloth files from the writer, the data set's cloth
// shader writing its technique's test colour, frames run as the engine runs
// them with the frame time set by hand. The level, job and technique rules
// as tables; the pixels a cloth covers; paused and long
// frames; steps on the worker threads between frames; the level a shared
// simulation takes; the glyph fallback and the volume lines of the line
// material.

#include "tests/render/models/ModelsOnScreenSupport.h"

#include "engine/services/JobScheduler.h"
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothRenderer.h"
#include "render/cloth/ClothSimulation.h"
#include "render/config/ClothConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/effects/Light.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/ClothTestSupport.h"
#include "tests/render/effects/FlatSquareModel.h"
#include "render/resources/ShaderDefines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace QuorTest;

namespace
{

// Runs cloths through whole engine frames and checks the renderer's rules, the simulations' steps
// and the pixels on screen. A test writes a configuration, loads it as a root and calls Settle,
// which runs frames until the loads are done; Step then advances the clock by hand, runs one frame
// and reads the back buffer. Derived fixtures choose worker threads or the device type before the
// base SetUp starts the engine. Objects may share a simulation, and a simulation's mesh gains
// finer levels while frames run, so tests wait for both before they compare levels. With workers,
// WaitForSimulations has to come before positions are read.
constexpr uint32 kMainPass = 0x20000;

// An n x n grid of side 2 around the origin in the ground plane; with
// pinnedColumn the column at x = -1 is pinned and the rest hangs free,
// without it every vertex is pinned (a file without colours).
std::vector<uint8> SquareCloth(int32 n, bool pinnedColumn)
{
    ClothTest::SClothFile cloth;
    cloth.m_Colours = pinnedColumn;
    for (int32 j = 0; j < n; ++j)
        for (int32 i = 0; i < n; ++i) {
            // Divides by n - 1, so n must be at least 2. For n = 4 the columns lie at x = -1,
            // -1/3, 1/3 and 1.
            const float u = float(i) / float(n - 1);
            const float v = float(j) / float(n - 1);
            // The blue byte of the vertex colour pins: 128 in column 0, 0 elsewhere. It counts
            // only if the file is written with colours.
            const uint8 blue = i == 0 ? 128 : 0;
            cloth.m_Vertices.push_back({{-1.0f + 2.0f * u, 0.0f, -1.0f + 2.0f * v}, {u, v}, {0, 0, blue, 0}});
        }
    for (int32 j = 0; j + 1 < n; ++j)
        for (int32 i = 0; i + 1 < n; ++i) {
            // Corners of one cell: for n = 4 the first has a = 0, b = 1, c = 4, d = 5 and gives
            // the triangles 0 1 4 and 4 1 5, which share the edge from 1 to 4. The grid has (n -
            // 1) squared cells, here 9 with 54 indices.
            const uint32 a = uint32(j * n + i);
            const uint32 b = a + 1;
            const uint32 c = a + uint32(n);
            const uint32 d = c + 1;
            cloth.m_Indices.insert(cloth.m_Indices.end(), {a, b, c, c, b, d});
        }
    return ClothTest::WriteCloth(cloth);
}

// The shader index decides what the material draws: the tests use 0 for plain cloth, 1 for lines
// and 2 for the glyph shader.
std::string Material(const std::string& name, int32 shader)
{
    return "<m_Config><m_Name>" + name + "</m_Name><m_ShaderIndex>" + std::to_string(shader) +
           "</m_ShaderIndex><m_ConfigType>MATERIAL</m_ConfigType></m_Config>";
}

// A root with a single cloth node, the child 0 that Node looks up. The materials are pasted in as
// finished text, so several calls of Material can be joined with +. With unique set the node gets
// a simulation of its own instead of a shared one.
std::string ClothConfigText(const std::string& file, const std::string& materials, bool doubleSided = true,
                            bool unique = false)
{
    return "<m_Config><m_Clothes><m_Config><m_FileName>" + file + "</m_FileName><m_IsDoubleSided>" +
           (doubleSided ? "1" : "0") + "</m_IsDoubleSided><m_UniqueSimulation>" + (unique ? "1" : "0") +
           "</m_UniqueSimulation><m_ConfigType>CLOTH</m_ConfigType><m_Materials>" + materials +
           "</m_Materials></m_Config></m_Clothes><m_ConfigType>ROOT</m_ConfigType></m_Config>";
}

// Position and render flags are set, the rest of the record keeps its defaults.
RENDERENGINE::SStateRecord At(float x, float y, float z)
{
    RENDERENGINE::SStateRecord state;
    state.m_Position[0] = x;
    state.m_Position[1] = y;
    state.m_Position[2] = z;
    state.m_RenderFlags = kMainPass;
    return state;
}

// Engine fixture with two cloth files at hand: the square has 16 pinned vertices and holds still
// for pixel tests, the hanging one has 25 vertices of which 5 are pinned and moves for the step
// tests.
class ClothRendererTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        UseTechniqueColours();
        m_PassBits = 1;
        Write("cloth/square.cloth", SquareCloth(4, false));
        Write("cloth/hanging.cloth", SquareCloth(5, true));
    }

    CClothRenderer* Cloth() const { return dynamic_cast<CClothRenderer*>(m_Engine->GetRenderer(RENDERER_CLOTH)); }
    CClothManager* Cloths() const { return dynamic_cast<CClothManager*>(m_Engine->GetManager(MANAGER_CLOTH)); }

    // Writes the text before loading it. The file stays in the folder, so a test can load more
    // roots from the same path with Root.
    CRootConfig* ClothRoot(const std::string& name, const std::string& text)
    {
        WriteText("configs/" + name + ".cfg", text);
        return Root("configs/" + name + ".cfg");
    }
    static CClothConfig* Node(CRootConfig* root)
    {
        return root ? dynamic_cast<CClothConfig*>(root->GetChild(0, CONFIG_CLOTH)) : nullptr;
    }
    // Null for a failed root, for a root without a cloth node and as long as the node has no
    // render object, so it can be polled while loads are running.
    static CClothRenderObject* Object(CRootConfig* root)
    {
        CClothConfig* node = Node(root);
        return node ? node->GetRenderObject() : nullptr;
    }
    // One frame of dt milliseconds; the back buffer as R, G, B on either front.
    std::vector<uint8> Step(const std::vector<std::pair<CRootConfig*, RENDERENGINE::SStateRecord>>& roots, int32 dt)
    {
        // Frame time and total time move together, so a dt of 0 is a paused frame that leaves the
        // clock where it was.
        m_Engine->m_FrameTime = dt;
        m_Engine->m_TotalTime += dt;
        RunFrame(roots);
        return BackBuffer();
    }
    std::vector<uint8> Step(CRootConfig* root, int32 dt = 33, const RENDERENGINE::SStateRecord& state = At(0, 0, 0))
    {
        return Step({{root, state}}, dt);
    }
    std::vector<uint8> BackBuffer() const { return ReadBackBufferRGB(m_Engine->m_pDevice); }
    // Technique t writes red 16 t + 8 with green 128 and blue 64, so technique 1 reads 24, 128,
    // 64. The image is taken to be 64 pixels wide at three bytes a pixel; x and y are not checked.
    static bool IsTechniqueRGB(const std::vector<uint8>& rgb, int32 x, int32 y, int32 t)
    {
        const uint8* p = rgb.data() + (size_t(y) * 64 + size_t(x)) * 3;
        return p[0] == uint8(16 * t + 8) && p[1] == 128 && p[2] == 64;
    }
    // Frames until the root's cloth has an initialised simulation and no
    // load is pending, then two more: the first step's stream is uploaded in
    // the frame after it.
    bool Settle(CRootConfig* root, const RENDERENGINE::SStateRecord& state = At(0, 0, 0))
    {
        // Gives up after 400 frames, so that a load that never finishes fails the test instead of
        // hanging it. The state is passed on because the distance to the camera decides the level
        // the cloth settles at.
        for (int32 i = 0; i < 400; ++i) {
            Step(root, 33, state);
            CClothRenderObject* object = Object(root);
            // Object, simulation and flag are tested in this order because the first two are null
            // while the cloth is loading.
            if (object && object->Simulation && (object->Simulation->Flags & CClothSimulation::kInitialised) &&
                Cloths()->GetPendingCount() == 0) {
                Step(root, 33, state);
                Step(root, 33, state);
                return object->Simulation->PositionStream != nullptr;
            }
            // Leaves the loading threads some time between two frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void SetClothQuality(int32 quality)
    {
        // The record is copied, changed in one slot and applied as a whole, so the other settings
        // keep their values.
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Settings[17] = quality;
        m_Engine->m_pSettings->Apply(record);
    }
    // Any distance is ignored while a level is forced; -1 hands the choice back to the distance.
    void SetForcedLevel(int32 level)
    {
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Word23 = level;
        m_Engine->m_pSettings->Apply(record);
    }
};

class ClothRendererWorkersTest : public ClothRendererTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which starts the engine and reads the switch.
        m_Workers = true;
        ClothRendererTest::SetUp();
        ASSERT_NE(m_Engine->m_pJobScheduler, nullptr);
        // Without a running scheduler the steps would be done on the render thread, and the tests
        // of this fixture would say nothing about workers.
        ASSERT_TRUE(m_Engine->m_pJobScheduler->IsStarted());
    }
};

// The pixel tests on the ninth (2) and the tenth (3) front.
class ClothRendererFrontsTest : public ClothRendererTest, public ::testing::WithParamInterface<int32>
{
protected:
    void SetUp() override
    {
        // The device is created in the base SetUp, so the type has to be chosen first.
        m_DeviceType = GetParam();
        ClothRendererTest::SetUp();
    }
};

} // namespace

TEST(ClothRendererRules, WantedLevelsByDistanceQualityAndForcedLevel)
{
    // Up to a distance of 35 the maximum holds; from there it falls linearly to 0 at 150 and is
    // cut to a whole level. At 92.5 half of the way is gone: 0.5 * 7 = 3.5 gives 3. A forced level
    // is returned as it is, even above the maximum, as 9 with a maximum of 7 shows.
    const struct
    {
        float distance;
        int32 maximum;
        int32 forced;
        int32 wanted;
    } cases[] = {
        {0.0f, 7, -1, 7},   {35.0f, 4, -1, 4},   {35.0f, 5, -1, 5},  {35.0f, 7, -1, 7}, {92.5f, 7, -1, 3},
        {150.0f, 7, -1, 0}, {1000.0f, 7, -1, 0}, {150.0f, 7, 9, 9},  {10.0f, 4, 12, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CClothRenderer::WantedLevel(c.distance, c.maximum, c.forced), c.wanted)
            << c.distance << " " << c.maximum << " " << c.forced;
}

TEST(ClothRendererRules, JobsAreCutAtTenThousandCostUnits)
{
    // A job packs its number of simulations into the high 16 bits and its first index into the low
    // ones. It is closed as soon as its sum reaches 10000, and the cost that gets it there stays
    // in it: 6000 + 6000 closes the first job with two, and the 3000 starts the next at index 2. A
    // remainder below the limit still becomes a job.
    const struct
    {
        std::vector<int32> costs;
        std::vector<int32> jobs;
    } cases[] = {
        {{6000, 6000, 3000}, {(2 << 16) | 0, (1 << 16) | 2}},
        {{10000, 1}, {(1 << 16) | 0, (1 << 16) | 1}},
        {{1, 2, 3}, {(3 << 16) | 0}},
        {{9999, 1, 5}, {(2 << 16) | 0, (1 << 16) | 2}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CClothRenderer::SplitJobs(c.costs), c.jobs) << c.costs.size();
}

TEST(ClothRendererRules, TechniquesByPassShadowModeAndSidedness)
{
    // In pass 0x1 the shadow flags pick a pair of techniques, and double sided takes the odd one.
    // Flag 0x2 goes before 0x4: 0x6 gives 7 and not 9. Bit 0x40 goes before 0x1: 0x41 gives 1,
    // where 0x1 alone gives 5 for the same flags.
    const struct
    {
        uint32 passBits;
        uint32 shadowFlags;
        bool doubleSided;
        int32 technique;
    } cases[] = {
        {0x1, 0, false, 0},    {0x1, 0, true, 1},     {0x1, 0x1, false, 4}, {0x1, 0x1, true, 5},
        {0x1, 0x2, false, 6},  {0x1, 0x6, true, 7},   {0x1, 0x4, false, 8}, {0x1, 0x4, true, 9},
        {0x40, 0x1, true, 1},  {0x40, 0, false, 10},  {0x4, 0x1, false, 2}, {0x10, 0, true, 3},
        {0x8000, 0, false, 10}, {0x41, 0x1, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CClothRenderer::SelectTechnique(c.passBits, c.shadowFlags, c.doubleSided), c.technique)
            << std::hex << c.passBits << " " << c.shadowFlags << " " << c.doubleSided;
}

TEST(ClothRendererRules, LineWidthKeepsItsSizeOnScreenUpToItsCap)
{
    // 64 pixels high, a field of view of 2 atan(0.5): width = size d / 128.
    const float fov = 2.0f * std::atan(0.5f);
    // The cap is 0.015 times the size. With width = size d / 128 it is reached at d = 1.92
    // whatever the size: size 2 at 1.5 is still below it with 3 / 128, about 0.023, while size 1
    // at 100 would be 0.78 and is held at 0.015.
    EXPECT_NEAR(CClothRenderer::LineWidth(1.0f, 1.0f, fov, 64), 1.0f / 128.0f, 1e-6f);
    EXPECT_NEAR(CClothRenderer::LineWidth(2.0f, 1.5f, fov, 64), 3.0f / 128.0f, 1e-6f);
    EXPECT_NEAR(CClothRenderer::LineWidth(1.0f, 100.0f, fov, 64), 0.015f, 1e-7f);
    EXPECT_NEAR(CClothRenderer::LineWidth(3.0f, 1000.0f, fov, 64), 0.045f, 1e-6f);
}

TEST_P(ClothRendererFrontsTest, AClothCoversThePixelsItsMeshProjectsTo)
{
    CRootConfig* root = ClothRoot("square", ClothConfigText("cloth/square.cloth", Material("flag", 0)));
    ASSERT_TRUE(Settle(root));
    // Camera 10 above, field of view 0.5: the frame shows 10 tan(0.25) on
    // each side of the centre; the square reaches 1.
    const std::vector<uint8> rgb = Step(root);
    ASSERT_EQ(rgb.size(), 64u * 64u * 3u);
    // About 2.553 units, so a pixel is about 0.08 units wide.
    const float half = 10.0f * std::tan(0.25f);
    int32 covered = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            // The world position of the pixel's centre: column 32 lies at (32.5 / 32 - 1) * 2.553,
            // about 0.04.
            const float wx = ((float(x) + 0.5f) / 32.0f - 1.0f) * half;
            const float wz = ((float(y) + 0.5f) / 32.0f - 1.0f) * half;
            const float edge = std::max(std::fabs(wx), std::fabs(wz));
            // The band from 0.9 to 1.1 round the border of the square, some two and a half pixels,
            // is left out because rounding decides there whether a pixel is covered.
            if (edge < 0.9f) {
                const uint8* p = rgb.data() + (size_t(y) * 64 + size_t(x)) * 3;
                EXPECT_TRUE(IsTechniqueRGB(rgb, x, y, 1)) << x << " " << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
                ++covered;
            } else if (edge > 1.1f) {
                EXPECT_FALSE(IsTechniqueRGB(rgb, x, y, 1)) << x << " " << y;
            }
        }
    // Guards against a loop that compared nothing. Inside 0.9 lie 22 columns and 22 rows, 484
    // pixels.
    EXPECT_GT(covered, 300);
}

TEST_F(ClothRendererTest, APausedFrameDrawsTheClothWithoutSteppingIt)
{
    CRootConfig* root = ClothRoot("hanging", ClothConfigText("cloth/hanging.cloth", Material("flag", 0)));
    ASSERT_TRUE(Settle(root));
    CClothSimulation* simulation = Object(root)->Simulation;
    // Some steps first, so that the cloth is moving and an unwanted step in the paused frame would
    // show up in the positions.
    for (int32 i = 0; i < 5; ++i)
        Step(root);
    // The vertex stream runs one step behind the positions, so both are kept: the paused frame may
    // neither step the cloth nor upload anything new.
    const std::vector<uint8> before = ReadVertexBuffer(simulation->PositionStream);
    const std::vector<float> positions(simulation->Positions.begin(), simulation->Positions.end());
    ASSERT_FALSE(before.empty());
    const uint32 stepTime = Cloth()->GetStepTime();
    const std::vector<uint8> paused = Step(root, 0);
    EXPECT_EQ(ReadVertexBuffer(simulation->PositionStream), before);
    EXPECT_EQ(std::vector<float>(simulation->Positions.begin(), simulation->Positions.end()), positions);
    EXPECT_EQ(Cloth()->GetStepTime(), stepTime);
    EXPECT_TRUE(IsTechniqueRGB(paused, 32, 32, 1));

    // A 100 ms frame steps by 66 ms; the next frame uploads the step.
    Step(root, 100);
    // The step time is capped, so one long frame cannot throw the simulation far ahead.
    EXPECT_EQ(Cloth()->GetStepTime(), 66u);
    EXPECT_NE(std::vector<float>(simulation->Positions.begin(), simulation->Positions.end()), positions);
    Step(root, 33);
    EXPECT_NE(ReadVertexBuffer(simulation->PositionStream), before);
}

// A normal-mapped material draws the bump variant, which reads the tangent
// stream as a third vertex stream.
TEST_P(ClothRendererFrontsTest, ABumpMappedClothDrawsWithItsTangentStream)
{
    // Slot 12 is switched on before the root is loaded, together with the material's own
    // m_NormalEnabled.
    RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
    record.m_Settings[12] = 1;
    m_Engine->m_pSettings->Apply(record);
    const std::string material =
        "<m_Config><m_Name>flag</m_Name><m_ShaderIndex>0</m_ShaderIndex><m_NormalEnabled>1</m_NormalEnabled>"
        "<m_ConfigType>MATERIAL</m_ConfigType></m_Config>";
    CRootConfig* root = ClothRoot("bumped", ClothConfigText("cloth/square.cloth", material));
    ASSERT_TRUE(Settle(root));
    const std::vector<uint8> rgb = Step(root);
    // The colour shows the technique and not the shader variant, so the tangent stream needs a
    // check of its own. Pixel (2, 2) lies about 2.35 units from the centre on both axes, well
    // outside the square.
    EXPECT_NE(Object(root)->Simulation->TangentStream, nullptr);
    EXPECT_TRUE(IsTechniqueRGB(rgb, 32, 32, 1));
    EXPECT_FALSE(IsTechniqueRGB(rgb, 2, 2, 1));
}

// The furl's scaling about the pin frame belongs to each draw: three
// passes of one frame write the same world matrix, scaled from World.
TEST_F(ClothRendererTest, AFurledClothWritesTheSameWorldMatrixInEveryPass)
{
    CRootConfig* root = ClothRoot("square", ClothConfigText("cloth/square.cloth", Material("flag", 0)));
    ASSERT_TRUE(Settle(root));
    CClothRenderObject* object = Object(root);
    // Axis, state and factor are set directly, so the test does not depend on how long a furl
    // takes.
    object->Simulation->Mesh->FurlAxis[0] = 1.0f;
    object->FurlState = CClothRenderObject::FURL_FURLED;
    object->FurlFactor = 0.25f;
    CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache();
    const CConstant* world = constants->GetConstant(constants->GetConstantIndex("cMtxWorld"));
    ASSERT_NE(world, nullptr);
    std::vector<std::vector<float>> written;
    for (int32 pass = 0; pass < 3; ++pass) {
        object->SetDrawConstants();
        ASSERT_NE(world->GetFloats(), nullptr);
        // Copied out, because the next call overwrites the constant's floats.
        written.emplace_back(world->GetFloats(), world->GetFloats() + 16);
    }
    // If the scaling were written back into World, the second pass would scale by 0.25 * 0.25 =
    // 0.0625 and differ from the first. The comparison with World then shows that a scaling took
    // place at all.
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(written[2], written[0]);
    EXPECT_NE(written[0], std::vector<float>(&object->World.m[0][0], &object->World.m[0][0] + 16));
    for (float value : written[0])
        EXPECT_TRUE(std::isfinite(value));
}

// The parameter becomes the device type. The names end up in the test names and have to differ
// from each other.
INSTANTIATE_TEST_SUITE_P(BothFronts, ClothRendererFrontsTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int32>& info) {
                             return info.param == 3 ? std::string("Tenth") : std::string("Ninth");
                         });

TEST_F(ClothRendererWorkersTest, StepsRunOnTheWorkersBetweenFramesAndThePinnedColumnStays)
{
    CRootConfig* root = ClothRoot("hanging", ClothConfigText("cloth/hanging.cloth", Material("flag", 0)));
    ASSERT_TRUE(Settle(root));
    // A queue other than 0 means that steps are handed to the workers; the test without workers
    // expects 0 here.
    EXPECT_NE(Cloth()->GetSimulationQueue(), 0);
    CClothSimulation* simulation = Object(root)->Simulation;
    const std::vector<uint8> first = ReadVertexBuffer(simulation->PositionStream);
    for (int32 i = 0; i < 10; ++i)
        Step(root);
    // The last frame's steps may still be running on the workers. Without the wait the comparison
    // below would depend on their timing.
    Cloth()->WaitForSimulations();
    const std::vector<uint8> later = ReadVertexBuffer(simulation->PositionStream);
    ASSERT_EQ(first.size(), later.size());
    EXPECT_NE(first, later);
    // Stream 0 holds 16 bytes a vertex: the pinned column (x = -1) stays where it was.
    const size_t vertices = first.size() / 16;
    int32 pinned = 0;
    int32 fallen = 0;
    for (size_t v = 0; v < vertices; ++v) {
        float a[3];
        float b[3];
        std::memcpy(a, first.data() + v * 16, 12);
        std::memcpy(b, later.data() + v * 16, 12);
        // The column is recognised by its x in the first reading, since the file gives no other
        // mark in the stream.
        if (std::fabs(a[0] + 1.0f) < 1e-4f) {
            ++pinned;
            EXPECT_NEAR(b[0], a[0], 1e-4f);
            EXPECT_NEAR(b[1], a[1], 1e-4f);
            EXPECT_NEAR(b[2], a[2], 1e-4f);
        } else if (b[1] < a[1] - 1e-3f) {
            ++fallen;
        }
        for (float c : b)
            EXPECT_TRUE(std::isfinite(c));
    }
    EXPECT_GE(pinned, 5);
    EXPECT_GT(fallen, 0);
}

TEST_F(ClothRendererTest, StepsRunOnTheRenderThreadWithoutWorkers)
{
    CRootConfig* root = ClothRoot("hanging", ClothConfigText("cloth/hanging.cloth", Material("flag", 0)));
    ASSERT_TRUE(Settle(root));
    EXPECT_EQ(Cloth()->GetSimulationQueue(), 0);
    CClothSimulation* simulation = Object(root)->Simulation;
    // A copy, as the step changes the positions in place.
    const std::vector<float> before(simulation->Positions.begin(), simulation->Positions.end());
    Step(root);
    // Stepped at once in the frame's preparation: the listed flag is cleared again.
    EXPECT_EQ(simulation->Flags & CClothSimulation::kListed, 0u);
    EXPECT_NE(std::vector<float>(simulation->Positions.begin(), simulation->Positions.end()), before);
    ASSERT_EQ(Cloth()->GetSimulations().size(), 1u);
}

TEST_F(ClothRendererTest, LevelsStepOncePerEightFramesTowardTheWantedLevelAndFinerLevelsAreBuiltOneAtATime)
{
    SetClothQuality(2);
    CRootConfig* root = ClothRoot("square", ClothConfigText("cloth/square.cloth", Material("flag", 0)));
    // 110 below the camera: t = 75 / 115, the wanted level trunc(0.35 x 7) = 2.
    RENDERENGINE::SStateRecord state = At(0, -100.0f, 0);
    ASSERT_TRUE(Settle(root, state));
    CClothRenderObject* object = Object(root);
    CClothSimulation* simulation = object->Simulation;
    CClothMesh* mesh = simulation->Mesh;
    // Runs the frames and gives the last level and how often the level changed. It captures state
    // by reference, so moving the cloth between two calls takes effect in the second.
    auto run = [&](int32 frames) {
        std::vector<int32> levels;
        for (int32 frame = 0; frame < frames; ++frame) {
            Step(root, 33, state);
            Cloth()->WaitForSimulations();
            levels.push_back(simulation->Level);
            EXPECT_LE(uint32(simulation->Level), mesh->GetMaxLevel());
            // At most one level beyond the finest built one is on order, however far away the
            // wanted level is.
            EXPECT_LE(mesh->RequestedLevel, mesh->GetMaxLevel() + 1);
            // Drawn at the level before the step.
            EXPECT_TRUE(object->DrawLevel == simulation->Level || object->DrawLevel + 1 == simulation->Level ||
                        object->DrawLevel - 1 == simulation->Level);
            // The counter is 0 in the frames that change levels. In the others nothing has moved,
            // so the drawn and the simulated level are the same.
            if (Cloth()->GetFrameCounter() != 0) {
                EXPECT_EQ(object->DrawLevel, simulation->Level) << frame;
            }
            // Lets the ordered level be finished before the next frame, so that the climb depends
            // on the number of frames and not on the speed of the building thread.
            WaitUntil([&] { return mesh->GetMaxLevel() >= mesh->RequestedLevel; });
        }
        int32 changes = 0;
        for (size_t i = 1; i < levels.size(); ++i) {
            EXPECT_LE(std::abs(levels[i] - levels[i - 1]), 1) << i;
            changes += levels[i] != levels[i - 1] ? 1 : 0;
        }
        return std::make_pair(levels.back(), changes);
    };
    // 40 frames hold five level steps at one in eight, more than the two needed to reach level 2.
    const auto up = run(40);
    EXPECT_EQ(up.first, 2);
    EXPECT_EQ(mesh->GetMaxLevel(), 2u);
    // At 150 and beyond the wanted level is 0.
    state = At(0, -140.0f, 0);
    const auto down = run(40);
    EXPECT_EQ(down.first, 0);
    // One change for each level from 2 down to 0, with no swing back. The mesh keeps the finer
    // levels it has built.
    EXPECT_EQ(down.second, 2);
    EXPECT_EQ(mesh->GetMaxLevel(), 2u);
}

TEST_F(ClothRendererTest, TwoObjectsOfOneSimulationLeaveItTheHigherStepAndAreDrawnAtItsPreviousLevel)
{
    SetClothQuality(2);
    // Forcing level 5 gets the shared mesh built that far. Otherwise the second object's wanted
    // level could be limited by what the mesh has.
    SetForcedLevel(5);
    // Four roots of one file: one description, whose three simulations are
    // handed out in turn, so one of the others shares the first's.
    std::vector<CRootConfig*> roots {ClothRoot("shared", ClothConfigText("cloth/square.cloth", Material("flag", 0)))};
    for (int32 i = 1; i < 4; ++i)
        roots.push_back(Root("configs/shared.cfg"));
    std::vector<std::pair<CRootConfig*, RENDERENGINE::SStateRecord>> frame;
    for (CRootConfig* root : roots)
        frame.push_back({root, At(0, 0, 0)});
    CClothMesh* mesh = nullptr;
    for (int32 i = 0; i < 400 && !(mesh && mesh->GetMaxLevel() >= 5 && Cloths()->GetPendingCount() == 0); ++i) {
        Step(frame, 33);
        CClothRenderObject* object = Object(roots[0]);
        mesh = object && object->Simulation ? object->Simulation->Mesh : nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->GetMaxLevel(), 5u);
    CClothRenderObject* a = Object(roots[0]);
    // 0 stands for not found, since index 0 is the first object itself.
    size_t twin = 0;
    for (size_t i = 1; i < roots.size(); ++i)
        if (Object(roots[i]) && Object(roots[i])->Simulation == a->Simulation)
            twin = i;
    ASSERT_NE(twin, 0u);
    CClothRenderObject* b = Object(roots[twin]);
    CClothSimulation* simulation = a->Simulation;
    // Wanted 2 for the first (d = 110), 5 for the second (d = 60).
    SetForcedLevel(-1);
    frame[0].second = At(0, -100.0f, 0);
    frame[twin].second = At(0, -50.0f, 0);
    // Stops one frame short of a level step, so that the next Step is the one that changes the
    // level.
    while (Cloth()->GetFrameCounter() != CClothRenderer::kLevelStepFrames - 1)
        Step(frame, 33);
    Cloth()->WaitForSimulations();
    // Both objects step from this value: the first wants 2 and goes to 2, the second wants 5 and
    // goes to 4. The higher result, 4, is kept, while both are still drawn at 3.
    simulation->PreviousLevel = 3;
    Step(frame, 33);
    ASSERT_EQ(Cloth()->GetFrameCounter(), 0u);
    EXPECT_EQ(a->DrawLevel, 3);
    EXPECT_EQ(b->DrawLevel, 3);
    Cloth()->WaitForSimulations();
    EXPECT_EQ(simulation->Level, 4);
    EXPECT_EQ(simulation->PreviousLevel, 4);
}

TEST_F(ClothRendererTest, TheBudgetDropsEveryLevelByOne)
{
    // The low budget of 10000 with the level forced to 6.
    SetClothQuality(0);
    SetForcedLevel(6);
    Write("cloth/large.cloth", SquareCloth(8, false));
    CRootConfig* root = ClothRoot("large", ClothConfigText("cloth/large.cloth", Material("flag", 0), true, true));
    ASSERT_TRUE(Settle(root));
    CClothSimulation* simulation = Object(root)->Simulation;
    CClothMesh* mesh = simulation->Mesh;
    int32 drops = 0;
    for (int32 frame = 0; frame < 100; ++frame) {
        Step(root);
        Cloth()->WaitForSimulations();
        // A stand-alone simulation to ask for the cost of a level without touching the one under
        // test.
        CClothSimulation probe;
        probe.Mesh = mesh;
        probe.Level = simulation->Level + 1;
        // A step frame whose level would have cost too much went one lower.
        if (Cloth()->GetFrameCounter() == 0 && uint32(probe.Level) <= mesh->GetMaxLevel() &&
            CClothRenderer::SimulationCost(probe) > 10000)
            ++drops;
        probe.Level = simulation->Level;
        EXPECT_LE(CClothRenderer::SimulationCost(probe), 10000) << frame;
        // The mesh is only borrowed and belongs to the real simulation; it is taken out before the
        // probe's destructor runs.
        probe.Mesh = nullptr;
        WaitUntil([&] { return mesh->GetMaxLevel() >= mesh->RequestedLevel; });
    }
    ASSERT_EQ(mesh->GetMaxLevel(), 6u);
    CClothSimulation top;
    top.Mesh = mesh;
    top.Level = 6;
    // If level 6 fitted into the budget, nothing would have to be dropped and the checks below
    // would prove nothing.
    ASSERT_GT(CClothRenderer::SimulationCost(top), 10000) << "the square must cost more than the budget at level 6";
    top.Mesh = nullptr;
    EXPECT_LT(simulation->Level, 6);
    EXPECT_GT(simulation->Level, 0);
    // 100 frames hold at least 12 level steps. Two drops show that the budget is applied again and
    // again and not just once.
    EXPECT_GE(drops, 2);
}

TEST_F(ClothRendererTest, AGlyphMaterialWithoutGlyphOrMaskDrawsWithTheFallbackTexture)
{
    // The glyph shader gets the plain cloth shader's text, so that it writes the same test
    // colours. The copy throws if the target exists already.
    std::filesystem::copy_file(m_Folder / "data/system/shaders/fx/cloth.fx",
                               m_Folder / "data/system/shaders/fx/cloth_glyph.fx");
    CRootConfig* root = ClothRoot("glyph", ClothConfigText("cloth/square.cloth", Material("flag", 2)));
    ASSERT_TRUE(Settle(root));
    ASSERT_NE(Cloth()->GetFallbackTexture(), nullptr);
    const std::vector<uint8> rgb = Step(root);
    EXPECT_TRUE(IsTechniqueRGB(rgb, 32, 32, 1));
    CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache();
    const CConstant* texture6 = constants->GetConstant(constants->GetConstantIndex("cTexture6"));
    ASSERT_NE(texture6, nullptr);
    // The constant cache still holds what the frame's last draw set, so the texture can be looked
    // up after the frame.
    EXPECT_EQ(texture6->GetTexture(), Cloth()->GetFallbackTexture());
    EXPECT_GE(Cloth()->GetRippleConstant(), 0);
}

TEST_F(ClothRendererTest, TheLineMaterialGoesToTheVolumeLinesOnlyInTheMainPass)
{
    CRootConfig* root =
        ClothRoot("lines", ClothConfigText("cloth/square.cloth", Material("flag", 0) + Material("line", 1)));
    ASSERT_TRUE(Settle(root));
    CClothRenderObject* object = Object(root);
    CClothSimulation* simulation = object->Simulation;
    ASSERT_EQ(Node(root)->GetDescription()->m_LineMaterial, 1);
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    ASSERT_NE(lines, nullptr);
    // Segments beyond those built: nothing; none asked: nothing drawn, success.
    const size_t built = simulation->LineSegments.size();
    // The arguments are the first segment and the number of segments. Starting at the end with a
    // count of 1 reaches one past what was built and is refused.
    EXPECT_EQ(Cloth()->DrawLines(object, simulation, uint32(built), 1), 0);
    EXPECT_EQ(Cloth()->DrawLines(object, simulation, 0, 0), 1);
    // The null object is refused even with a count of 0, which succeeds for a real one.
    EXPECT_EQ(Cloth()->DrawLines(nullptr, simulation, 0, 0), 0);
    // Two segments added by hand make the range from built to built + 1 valid, whatever the mesh
    // itself has produced. They travel to the line renderer as a single batch.
    simulation->LineSegments.resize(built + 2);
    const size_t queued = lines->GetQueuedBatches();
    EXPECT_EQ(Cloth()->DrawLines(object, simulation, uint32(built), 2), 1);
    EXPECT_EQ(lines->GetQueuedBatches(), queued + 1);
}


TEST_F(ClothRendererWorkersTest, ThirtyClothsOfTheirOwnStepInJobsBesideTheFrames)
{
    std::vector<std::pair<CRootConfig*, RENDERENGINE::SStateRecord>> frame;
    for (int32 i = 0; i < 30; ++i) {
        CRootConfig* root =
            ClothRoot("own" + std::to_string(i), ClothConfigText("cloth/hanging.cloth", Material("flag", 0), true, true));
        // Six columns and five rows, one unit apart: cloth 0 stands at (-2.5, -2), cloth 29 at
        // (2.5, 2). The view reaches about 2.55 to each side, so each cloth lies at least partly
        // in sight.
        frame.push_back({root, At(float(i % 6) - 2.5f, 0.0f, float(i / 6) - 2.0f)});
    }
    bool ready = false;
    for (int32 i = 0; i < 400 && !ready; ++i) {
        Step(frame, 33);
        // Worked out anew in each frame, so all thirty have to be ready in the same one.
        ready = Cloths()->GetPendingCount() == 0;
        for (const auto& [root, state] : frame) {
            CClothRenderObject* object = Object(root);
            ready = ready && object && object->Simulation && (object->Simulation->Flags & CClothSimulation::kInitialised);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready);
    std::vector<std::vector<float>> before;
    for (const auto& [root, state] : frame)
        before.emplace_back(Object(root)->Simulation->Positions.begin(), Object(root)->Simulation->Positions.end());
    for (int32 i = 0; i < 12; ++i)
        Step(frame, 33);
    EXPECT_EQ(Cloth()->GetSimulations().size(), 30u);
    // The workers may still be writing positions of the last frame, which are compared next.
    Cloth()->WaitForSimulations();
    std::set<CClothSimulation*> distinct;
    for (size_t i = 0; i < frame.size(); ++i) {
        CClothSimulation* simulation = Object(frame[i].first)->Simulation;
        distinct.insert(simulation);
        EXPECT_NE(std::vector<float>(simulation->Positions.begin(), simulation->Positions.end()), before[i]) << i;
    }
    // Thirty different pointers: no two of the cloths were given the same simulation.
    EXPECT_EQ(distinct.size(), 30u);
}

namespace
{
// The cloth lit as the game draws it (no technique colours), under a sun
// from above leaning towards +x, with a square model hovering to its left.
class ClothShadowTest : public ClothRendererTest
{
protected:
    void SetUp() override
    {
        ClothRendererTest::SetUp();
        // Without the define the shaders write lit colours instead of the technique's number. It
        // is removed before a test loads its cloth.
        m_Engine->m_pDevice->GetShaderDefines()->RemoveDefine("MODEL_TECHNIQUE_COLOURS");
    }
    void TearDown() override
    {
        auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
        // The light goes back to its manager before the base TearDown takes the engine away. m_Sun
        // is null if a test ended before it allocated the light.
        if (m_Sun && lights) {
            lights->RemoveLight(m_Sun);
            lights->FreeLight(m_Sun);
        }
        ClothRendererTest::TearDown();
    }
    CLight* m_Sun = nullptr;
};
} // namespace

// Shadows on, the cloth takes its shadow technique: the part of it in the
// square's shadow reads darker than with shadows off, the rest the same.
TEST_F(ClothShadowTest, TheClothInTheSquaresShadowReadsDarker)
{
    CRootConfig* cloth = ClothRoot("square", ClothConfigText("cloth/square.cloth", Material("flag", 0)));
    Write("models/flat_lod0.model", FlatSquareModel());
    WriteText("configs/caster.cfg", ModelConfigText("models/flat_lod0.model", {"wood"}));
    CRootConfig* caster = Root("configs/caster.cfg");
    ASSERT_TRUE(Settle(cloth));
    // Frames for the caster to load in, as Settle watches the cloth and not the model; the
    // assertion after the loop tells whether they were enough.
    for (int32 i = 0; i < 20; ++i)
        Step({{cloth, At(0, 0, 0)}, {caster, RENDERENGINE::SStateRecord {}}}, 33);
    ASSERT_TRUE(cloth && cloth->IsValid() && caster && caster->IsValid() && (caster->m_StateBits & 1));
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    auto* shadows = dynamic_cast<CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW));
    ASSERT_TRUE(lights && shadows);
    SLightDescription sun {};
    sun.m_Type = CLight::LT_DIRECTIONAL;
    sun.m_Position[1] = 100.0f;
    // The light moves half a unit to the right for each unit it falls. From a height of 2 the
    // shadow shifts by 1, so a caster at x = -1 throws it round x = 0, over about -0.5 to 0.5.
    sun.m_Direction[0] = 0.5f;
    sun.m_Direction[1] = -1.0f;
    for (int32 i = 0; i < 4; ++i) {
        sun.m_Diffuse[i] = 1.0f;
        sun.m_Ambient[i] = 0.2f;
    }
    // Kept in the member at once, so that TearDown releases the light even if an assertion below
    // ends the test.
    m_Sun = lights->AllocateLight();
    m_Sun->SetLightDescription(sun)->ComputeLightRange();
    ASSERT_EQ(lights->AddLight(m_Sun), 1);
    LookDown(0.0f, 0.0f, 10.0f);
    // The square of side 1 two units up, one unit left: its shadow covers
    // the cloth's middle.
    RENDERENGINE::SStateRecord above;
    above.m_Position[0] = -1.0f;
    above.m_Position[1] = 2.0f;
    above.m_Scale = 0.5f;
    above.m_RenderFlags = kMainPass | 0x80;
    above.m_InternalState = 0x1E000;
    const auto frame = [&]() {
        std::vector<uint8> rgb;
        for (int32 i = 0; i < 3; ++i)
            rgb = Step({{cloth, At(0, 0, 0)}, {caster, above}}, 33);
        return rgb;
    };
    const std::vector<uint8> lit = frame();
    RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
    // Slot 4 turns the shadows on. The lit frame is taken before it, so the two images differ in
    // this setting alone.
    record.m_Settings[4] = 1;
    m_Engine->ApplySettings(record, 1);
    ASSERT_TRUE(shadows->IsEnabled());
    const std::vector<uint8> shaded = frame();
    ASSERT_EQ(lit.size(), 64u * 64u * 3u);
    ASSERT_EQ(shaded.size(), lit.size());
    const auto red = [](const std::vector<uint8>& rgb, int32 x, int32 y) {
        return int32(rgb[(size_t(y) * 64 + size_t(x)) * 3]);
    };
    EXPECT_GT(red(lit, 32, 32), 40) << "the cloth is seen at the centre";
    // The centre has to lose more than 20 of 255 steps, which rounding would not explain.
    EXPECT_LT(red(shaded, 32, 32) + 20, red(lit, 32, 32)) << "the cloth in the shadow is darker";
    // Column 42 lies at about x = 0.84: still on the cloth, which ends at 1, and beyond the
    // shadow's edge near 0.5.
    EXPECT_NEAR(red(shaded, 42, 32), red(lit, 42, 32), 6) << "right of the shadow it keeps its light";
}
