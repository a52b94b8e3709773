// The sky, lake, river and coast renderers on the headless Direct3D 9
// engine, fed through the command queue: the sky's visibility by camera
// pitch and its ranges by pass, the lakes' matrices and technique by
// shadow quality, the rivers culled by the view, the coast batches and
// pass choice, and the sky and the river on screen.

#include "render/config/Camera.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "render/environment/CoastManager.h"
#include "render/environment/CoastRenderer.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderTarget.h"
#include "render/environment/ForceManager.h"
#include "render/environment/ForceRenderer.h"
#include "render/environment/LakeManager.h"
#include "render/environment/LakeRenderer.h"
#include "render/environment/RiverManager.h"
#include "render/environment/RiverRenderer.h"
#include "render/environment/SkyManager.h"
#include "render/environment/SkyRenderer.h"
#include "render/environment/WaterManager.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "platform/gfx/TestHooks.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/environment/EnvironmentEngineFixture.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

using namespace QuorTest;

// A shadow manager that only answers the quality flags it is given.
class CFixedShadowQuality : public CShadowManager
{
public:
    explicit CFixedShadowQuality(uint32 flags) : m_Fixed(flags) {}
    // The field is read on each call, so ShadowQuality can change the flags between two frames
    // without putting a new object into the engine's slot.
    uint32 GetFilterFlags() const override { return m_Fixed; }
    // The three empty overrides keep the base class's shadow work out of these calls; the tests
    // only need the flags.
    void BeginFrame() override {}
    void PreRender() override {}
    void PostRender() override {}
    uint32 m_Fixed;
};

// Start is left to each test, because some ask for device type 3 and one has to copy more files
// first. The helpers below go through the engine's tables and the command queue, so they are for
// use after Start.
class EnvironmentRenderers : public EnvironmentEngineFixture
{
protected:
    void SetUp() override
    {
        EnvironmentEngineFixture::SetUp();
        // The target paths are relative and so follow the working directory in force once the base
        // SetUp has run. The copy has no overwrite option: a file already present at the target
        // makes it throw, so each test needs a fresh directory.
        for (const char* folder : {"sky", "river", "coast", "water"}) {
            const std::filesystem::path from = std::filesystem::path(QUOR_GAME_DIR) / "data/graphics/effects" / folder;
            const std::filesystem::path to = std::filesystem::path("data/graphics/effects") / folder;
            std::filesystem::create_directories(to);
            std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
        }
    }
    void TearDown() override
    {
        if (m_Interface && Engine() && m_Shadows && Engine()->m_Managers[MANAGER_SHADOW] == m_Shadows.get())
            Engine()->m_Managers[MANAGER_SHADOW] = m_OriginalShadows;
        EnvironmentEngineFixture::TearDown();
    }
    template <class T>
    T* Get(int32 renderer) const
    {
        // The cast gives null for an empty slot and for a renderer of another type, so an
        // ASSERT_NE on the result checks both.
        return dynamic_cast<T*>(Engine()->m_Renderers[renderer]);
    }
    template <class T>
    T* Manager(int32 number) const
    {
        return dynamic_cast<T*>(Engine()->GetManager(number));
    }
    void Settings(int32 quality, int32 waterKind = 0)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        Engine()->ApplySettings(record, 1);
        (void)waterKind;
    }
    // The first call creates camera 90 and makes it current; later calls only update it, because
    // it exists by then. The frame at the end carries out the queued commands, including those a
    // test wrote before calling Look, so the counters already include one frame with the new view.
    void Look(const float eye[3], const float target[3])
    {
        if (m_CameraMade)
            CameraCommand(Writer(), RC_UPDATE_CAMERA, 90, eye, target);
        else
            CurrentCamera(Writer(), 90, eye, target);
        m_CameraMade = true;
        Frame();
    }
    void ShadowQuality(uint32 flags)
    {
        if (!m_Shadows) {
            m_OriginalShadows = Engine()->m_Managers[MANAGER_SHADOW];
            m_Shadows = std::make_unique<CFixedShadowQuality>(flags);
            Engine()->m_Managers[MANAGER_SHADOW] = m_Shadows.get();
        }
        m_Shadows->m_Fixed = flags;
    }
    // The back buffer's pixel (B, G, R) at a screen point.
    std::vector<uint8> ScreenPixel(int32 x, int32 y)
    {
        UINT w = 0;
        UINT h = 0;
        const std::vector<uint8> frame = ReadPixels(Device()->GetBackBufferSurface(), &w, &h);
        // Four bytes per pixel and no padding between rows: at a width of 64 the point (32, 2)
        // starts at (2 * 64 + 32) * 4 = 640.
        const size_t at = (size_t(y) * w + size_t(x)) * 4;
        // A point past the end gives an empty vector. SkyBlue and Near answer false for it, and
        // the row scans assert a size of 3.
        if (at + 3 > frame.size())
            return {};
        return {frame[at], frame[at + 1], frame[at + 2]};
    }
    CCamera* Camera() const
    {
        auto* cameras = Manager<CCameraManager>(MANAGER_CAMERA);
        return cameras ? cameras->GetActiveCamera() : nullptr;
    }

    std::unique_ptr<CFixedShadowQuality> m_Shadows;
    // Not owned: it is the engine's own manager, kept only to be put back.
    CManager* m_OriginalShadows = nullptr;
    bool m_CameraMade = false;
};

// A pixel (B, G, R) of the bundled day sky high up: blue well above red
// and green, or a light cloud that is no less blue than red.
bool SkyBlue(const std::vector<uint8>& pixel)
{
    if (pixel.size() != 3)
        return false;
    const int32 b = pixel[0], g = pixel[1], r = pixel[2];
    // For example B 200, G 150, R 100 passes as blue (200 >= 130 and 200 >= 165). B 230, G 225, R
    // 220 fails that test but passes as cloud, since its lowest channel is at least 200 and blue
    // is not below red. A mid grey of 128 fails both.
    return (b >= r + 30 && b >= g + 15) || (std::min({r, g, b}) >= 200 && b >= r);
}

bool Near(const std::vector<uint8>& pixel, uint32 rgb, int32 tolerance)
{
    if (pixel.size() != 3)
        return false;
    // The colour is written as 0xRRGGBB while the pixel runs B, G, R, so the indices go the other
    // way: 0x3366FF gives r 51, g 102 and b 255, compared with pixel[2], pixel[1] and pixel[0].
    // The tolerance is inclusive and applies to each channel by itself.
    const int32 r = int32((rgb >> 16) & 0xFF), g = int32((rgb >> 8) & 0xFF), b = int32(rgb & 0xFF);
    return std::abs(int32(pixel[2]) - r) <= tolerance && std::abs(int32(pixel[1]) - g) <= tolerance &&
           std::abs(int32(pixel[0]) - b) <= tolerance;
}

} // namespace

TEST_F(EnvironmentRenderers, SkyRendererIsHiddenWhenTheTopOfTheFarPlaneLiesBelowTheLowestWave)
{
    ASSERT_TRUE(Start());
    CCommand(Writer(), RC_SET_SKY_TEXTURE).Text("data/graphics/effects/sky/sky04.dds");
    auto* sky = Get<CSkyRenderer>(RENDERER_SKY);
    ASSERT_NE(sky, nullptr);
    const float eye[3] = {0.0f, 20.0f, 0.0f};
    const float ahead[3] = {0.0f, 20.0f, 50.0f};
    Look(eye, ahead);
    Frame();
    EXPECT_TRUE(sky->IsVisible());
    EXPECT_GT(sky->GetDrawCount(), 0);
    // Straight down: the top of the far plane is 600 below the eye.
    const float below[3] = {0.0f, 0.0f, 0.01f};
    // The 0.01 in z keeps the view direction from being parallel to the up vector (0, 1, 0); with
    // parallel vectors the look-at matrix would have no side axis.
    Look(eye, below);
    // Taken after the frame that Look runs, so an equal count after one more frame shows that no
    // pass of that frame drew the sky.
    const int32 draws = sky->GetDrawCount();
    Frame();
    EXPECT_FALSE(sky->IsVisible());
    EXPECT_EQ(sky->GetDrawCount(), draws) << "hidden in every pass";
    // The same direction from just above the sea: the far top stays below it.
    const float low[3] = {0.0f, 1.0f, 0.0f};
    const float lowBelow[3] = {0.0f, -20.0f, 0.01f};
    Look(low, lowBelow);
    EXPECT_FALSE(sky->IsVisible());
}

TEST_F(EnvironmentRenderers, SkyRendererDrawsTheWholeDomeInTheMainPassAndTheHorizonInRefraction)
{
    ASSERT_TRUE(Start());
    CCommand(Writer(), RC_SET_SKY_TEXTURE).Text("data/graphics/effects/sky/sky04.dds");
    const float eye[3] = {0.0f, 20.0f, 0.0f};
    const float ahead[3] = {0.0f, 20.0f, 50.0f};
    Look(eye, ahead);
    Frame();
    auto* sky = Get<CSkyRenderer>(RENDERER_SKY);
    ASSERT_GT(sky->GetDrawCount(), 0);
    // These getters keep the values of the last draw, which in a whole frame is the main pass's
    // dome.
    EXPECT_EQ(sky->GetLastFirstIndex(), 0u);
    EXPECT_EQ(sky->GetLastIndexCount(), uint32(CSkyManager::kDomeIndices));
    // The renderer in a refraction pass of its own, inside a frame.
    Engine()->BeginFrame(0, nullptr);
    // With both frames opened by hand, the test sets the pass flags itself and calls Render
    // directly, so each change of the draw count belongs to one known pass. The flags go back to 1
    // and the device's frame is closed at the end.
    Engine()->m_pDevice->BeginFrame(1);
    for (uint32 pass : {0x20u, 0x10000u, 0x40u, 0x2u}) {
        Engine()->SetPassFlags(pass);
        const int32 before = sky->GetDrawCount();
        sky->Render();
        // 0x20 and 0x10000 share a bit with the mask 0xF0020 and must add one draw each; 0x40 and
        // 0x2 share none and must add nothing.
        const bool refraction = (pass & 0xF0020u) != 0;
        EXPECT_EQ(sky->GetDrawCount(), before + (refraction ? 1 : 0)) << std::hex << pass;
        if (refraction) {
            // The horizon is a part of the dome's index buffer, indices 924 to 1056, and not a
            // mesh of its own.
            EXPECT_EQ(sky->GetLastFirstIndex(), 924u);
            EXPECT_EQ(sky->GetLastIndexCount(), 133u);
        }
    }
    Engine()->SetPassFlags(1);
    Engine()->m_pDevice->EndFrame(0);
}

TEST_F(EnvironmentRenderers, SkyOnScreenAboveTheHorizonReadsTheSkyTexture)
{
    ASSERT_TRUE(Start());
    CCommand(Writer(), RC_SET_SKY_TEXTURE).Text("data/graphics/effects/sky/sky04.dds");
    // Looking up at 30 degrees: the top of the screen looks towards the zenith.
    const float eye[3] = {0.0f, 20.0f, 0.0f};
    // 28.9 over 50 is the tangent of about 30 degrees. With a field of view of 0.9 radians, row 2
    // of a 64-row screen then looks some 54 degrees above the horizon.
    const float up[3] = {0.0f, 20.0f + 28.9f, 50.0f};
    Look(eye, up);
    Frame();
    Frame();
    const std::vector<uint8> top = ScreenPixel(32, 2);
    // The upper sky of the texture: blue, or the white of a cloud.
    EXPECT_TRUE(SkyBlue(top))
        << int32(top[2]) << " " << int32(top[1]) << " " << int32(top[0]);
}

TEST_F(EnvironmentRenderers, LakeRendererSetsTheMatricesAndTheTechniqueByShadowQuality)
{
    ASSERT_TRUE(Start());
    Settings(3);
    // The ground at -2 lies below the lake's level of 1, so the terrain does not cover the
    // surface.
    FlatTerrain(Writer(), 64, -2.0f);
    LakeParams params;
    params.Level = 1.0f;
    params.Colour[0] = 0.25f;
    // Four x, z pairs: a square from (10, 20) to (14, 24). Its centre (12, 22) is the point the
    // camera looks at.
    const float outline[8] = {10, 20, 14, 20, 14, 24, 10, 24};
    CCommand(Writer(), RC_ADD_LAKE).Int(70).Bytes(&params, sizeof(params)).Int(4).Bytes(outline, sizeof(outline));
    const float eye[3] = {12.0f, 30.0f, 0.0f};
    const float target[3] = {12.0f, 0.0f, 22.0f};
    Look(eye, target);
    Frame();
    auto* lakes = Manager<CLakeManager>(MANAGER_LAKE);
    auto* renderer = Get<CLakeRenderer>(RENDERER_LAKE);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(lakes->GetVisibleLakes().size(), 1u);
    EXPECT_EQ(renderer->GetDrawnCount(), 1);
    EXPECT_FLOAT_EQ(Constant("cLakeDesc")[1], 1.0f);
    EXPECT_FLOAT_EQ(Constant("cLakeColor")[0], 0.25f);
    // The matrices as the renderer is to compute them.
    const SLake& lake = *lakes->GetVisibleLakes()[0];
    const D3DXMATRIX model = CLakeRenderer::LakeModelTransform(lake);
    // D3DX multiplies row vectors from the left, so the model transform comes first in the product
    // and is applied to the vertex first.
    const D3DXMATRIX withModel = model * lakes->GetLakeTextureMatrix(0, true);
    D3DXMATRIX bias;
    // The bias turns clip coordinates into texture coordinates: x from -1..1 becomes 0..1, and y
    // is flipped, so that y = 1 gives 1 * -0.5 + 0.5 = 0, the top row.
    CLakeRenderer::TextureBias(&bias._11);
    EXPECT_FLOAT_EQ(bias._11, 0.5f);
    EXPECT_FLOAT_EQ(bias._22, -0.5f);
    EXPECT_FLOAT_EQ(bias._41, 0.5f);
    EXPECT_FLOAT_EQ(bias._42, 0.5f);
    // The expected matrix follows the mode the manager reports, so this check holds with either
    // source of refraction. The LakeMatrixModes tests pin each mode down.
    const D3DXMATRIX plain = lakes->IsBackBufferRefraction() ? Camera()->GetViewProjection() * bias
                                                             : lakes->GetLakeTextureMatrix(0, false);
    for (int32 i = 0; i < 16; ++i) {
        EXPECT_NEAR(Constant("cMtxLakeMVPP")[i], (&withModel._11)[i], 1e-4f) << i;
        EXPECT_NEAR(Constant("cMtxLakeVPP")[i], (&plain._11)[i], 1e-4f) << i;
    }
    // A mesh vertex lands on the surface at the level.
    D3DXVECTOR3 surface;
    const D3DXVECTOR3 vertex(12.0f, 0.7f, 22.0f);
    // The vertex height of 0.7 differs from the level on purpose of the check: a result of 1.0
    // must come from the transform and not from the input.
    D3DXVec3TransformCoord(&surface, &vertex, &model);
    EXPECT_FLOAT_EQ(surface.y, 1.0f);

    // The highest set flag decides: 3 has bits 1 and 2 and gives technique 2 as 2 does, and 7
    // gives 3 as 4 does.
    const struct
    {
        uint32 flags;
        int32 technique;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}};
    for (const auto& c : cases) {
        ShadowQuality(c.flags);
        Frame();
        EXPECT_EQ(renderer->GetLastTechnique(), c.technique) << c.flags;
        // The drawn count is for one frame and does not add up: it stays 1 through all six cases.
        EXPECT_EQ(renderer->GetDrawnCount(), 1) << "lake.fx has the technique " << c.technique;
    }
}

TEST_F(EnvironmentRenderers, LakeRendererSkipsALakeWithoutBuffers)
{
    ASSERT_TRUE(Start());
    Settings(3);
    FlatTerrain(Writer(), 64, -2.0f);
    const float eye[3] = {12.0f, 30.0f, 0.0f};
    const float target[3] = {12.0f, 0.0f, 22.0f};
    Look(eye, target);
    LakeParams params;
    params.Level = 1.0f;
    const float outline[8] = {10, 20, 14, 20, 14, 24, 10, 24};
    CCommand(Writer(), RC_ADD_LAKE).Int(70).Bytes(&params, sizeof(params)).Int(4).Bytes(outline, sizeof(outline));
    Frame();
    Frame();
    auto* lakes = Manager<CLakeManager>(MANAGER_LAKE);
    auto* renderer = Get<CLakeRenderer>(RENDERER_LAKE);
    ASSERT_EQ(lakes->GetVisibleLakes().size(), 1u);
    ASSERT_EQ(renderer->GetDrawnCount(), 1);
    SLake* lake = lakes->GetVisibleLakes()[0];
    // The lake belongs to the manager, so only this pointer is taken away and later put back. The
    // check in between is an EXPECT because a failed ASSERT would return before the buffer is
    // restored.
    CIndexBuffer* indices = lake->m_pIndices;
    lake->m_pIndices = nullptr;
    Frame();
    EXPECT_EQ(renderer->GetDrawnCount(), 0);
    lake->m_pIndices = indices;
}

TEST_F(EnvironmentRenderers, RiverRendererDrawsOnlyTheRiversInTheView)
{
    ASSERT_TRUE(Start());
    RiverParams params;
    const RiverPoint near[3] = {{{0, 0, 20}, {2, 2, 0.4f}}, {{5, 0, 20}, {3, 1, 0.4f}}, {{10, 0, 20}, {2, 2, 0.4f}}};
    const RiverPoint behind[2] = {{{0, 0, -300}, {2, 2, 0.4f}}, {{5, 0, -300}, {2, 2, 0.4f}}};
    CCommand(Writer(), RC_ADD_RIVER).Int(40).Bytes(&params, sizeof(params)).Int(3).Bytes(near, sizeof(near));
    CCommand(Writer(), RC_ADD_RIVER).Int(41).Bytes(&params, sizeof(params)).Int(2).Bytes(behind, sizeof(behind));
    const float eye[3] = {5.0f, 15.0f, 0.0f};
    const float target[3] = {5.0f, 0.0f, 20.0f};
    Look(eye, target);
    Frame();
    auto* rivers = Manager<CRiverManager>(MANAGER_RIVER);
    ASSERT_EQ(rivers->GetRiverCount(), 2);
    // Both rivers must have their buffers, the one behind the camera too. Otherwise a drawn count
    // of 1 could come from a river that was never built and would prove nothing about culling.
    for (const SRiver* river : rivers->GetRivers()) {
        EXPECT_NE(river->m_pVertexBuffer, nullptr);
        EXPECT_NE(river->m_pSecondVertexBuffer, nullptr);
        EXPECT_NE(river->m_pIndexBuffer, nullptr);
    }
    auto* renderer = Get<CRiverRenderer>(RENDERER_RIVER);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetDrawnCount(), 1) << "the river behind the camera is culled";
    // Turned round, the camera sees the other one.
    const float back[3] = {5.0f, 0.0f, -300.0f};
    // The river at z = -300 is well within the far distance of 600, so only the direction of the
    // view decides whether it is drawn.
    Look(eye, back);
    EXPECT_EQ(renderer->GetDrawnCount(), 1);
    // Both out of view.
    const float aside[3] = {500.0f, 15.0f, 0.0f};
    // The camera now looks level along +x. Both rivers lie between x = 0 and 10, one 20 in front
    // along z and the other 300 behind, far outside half the field of view, about 26 degrees.
    Look(eye, aside);
    EXPECT_EQ(renderer->GetDrawnCount(), 0);
}

TEST(CoastRenderer, EveryBatchAfterTheFirstStartsOnThePointBefore)
{
    struct Case
    {
        int32 count;
        std::vector<std::pair<int32, int32>> batches;
    };
    // A batch holds at most 44 points and the next begins on its last one, so n full batches cover
    // 43 * n + 1 points. With 45 points the first takes 0 to 43 and the second 43 and 44; 130 is
    // exactly three full batches (43 * 3 + 1), with no short one after them.
    const Case cases[] = {
        {0, {}},
        {1, {{0, 1}}},
        {44, {{0, 44}}},
        {45, {{0, 44}, {43, 2}}},
        {88, {{0, 44}, {43, 44}, {86, 2}}},
        {130, {{0, 44}, {43, 44}, {86, 44}}},
    };
    // One vector serves all the cases, so entries left over from the case before would show up in
    // the comparison.
    std::vector<CCoastRenderer::Batch> batches;
    for (const Case& c : cases) {
        CCoastRenderer::PlanBatches(c.count, 44, batches);
        std::vector<std::pair<int32, int32>> got;
        for (const CCoastRenderer::Batch& b : batches)
            got.push_back({b.First, b.Count});
        EXPECT_EQ(got, c.batches) << c.count;
        // Every point is drawn, and the strips meet.
        if (!batches.empty()) {
            EXPECT_EQ(batches.back().First + batches.back().Count, c.count) << c.count;
        }
    }
}

TEST_F(EnvironmentRenderers, CoastRendererDrawsIntoTheForceMapWithTheOceanAndTheMainPassWithChunkWater)
{
    ASSERT_TRUE(Start());
    Settings(3);
    auto* coasts = Manager<CCoastManager>(MANAGER_COAST);
    auto* renderer = Get<CCoastRenderer>(RENDERER_COAST);
    ASSERT_NE(renderer, nullptr);
    const COAST_INPUT_POINT points[3] = {{0, 0, 20, 1}, {5, 0, 20, 1}, {10, 0, 20, 1}};
    COAST_PARAMETERS setting;
    setting.Type = 1;
    CCommand(Writer(), RC_ADD_COAST).Int(60).Int(3).Bytes(&setting, sizeof(setting)).Int(3).Bytes(points, sizeof(points));
    const float eye[3] = {5.0f, 15.0f, 0.0f};
    const float target[3] = {5.0f, 0.0f, 20.0f};
    Look(eye, target);
    Frame();
    // Index 1 counts the waves of static lines, matching Type 1 above; index 0, asserted further
    // down, counts those of random lines. Both must be alive before the passes are drawn by hand,
    // since the technique lists below expect two entries.
    ASSERT_GT(coasts->GetInstanceCount(1), 0) << "the static line's wave";
    // A random line without spawning, given one long-lived wave.
    COAST_PARAMETERS random;
    const COAST_INPUT_POINT shore[2] = {{0, 0, 22, 1}, {10, 0, 22, 1}};
    CCommand(Writer(), RC_ADD_COAST).Int(61).Int(3).Bytes(&random, sizeof(random)).Int(2).Bytes(shore, sizeof(shore));
    Frame();
    const COASTWAVEPOINT wave[2] = {{0, 22, 0, 1, 1, 1, 1}, {10, 22, 0, 1, 1, 1, 1}};
    // Both lines must have landed in one group, in the order they were added, because Lines[1]
    // below is taken to be the random line.
    ASSERT_EQ(coasts->GetGroups().size(), 1u);
    ASSERT_EQ(coasts->GetGroups()[0]->Lines.size(), 2u);
    coasts->GetGroups()[0]->Lines[1]->InsertWave(1.0f, 100.0f, 2, wave);
    Frame();
    ASSERT_GT(coasts->GetInstanceCount(0), 0);
    auto* water = Manager<CWaterManager>(MANAGER_WATER);
    ASSERT_NE(water, nullptr);
    // Drawn by hand in each pass kind for both water kinds.
    Engine()->BeginFrame(0, nullptr);
    Engine()->m_pDevice->BeginFrame(1);
    // Kind 0 draws only in pass 0x80 and kind 1 only in pass 0x1. Each kind is also run in the
    // other's pass, where the drawn count must fall back to 0 even right after a case that drew.
    const struct
    {
        int32 kind;
        uint32 pass;
        bool draws;
        std::vector<int32> techniques;
    } cases[] = {
        {0, 0x1, false, {}}, {0, 0x80, true, {2, 4}}, {1, 0x1, true, {0, 3}}, {1, 0x80, false, {}},
    };
    for (const auto& c : cases) {
        // The kind is written straight into the manager because the frame is already open and the
        // cases switch it between two renders. It is set to 0 again after the loop.
        water->m_Settings[2] = uint32(c.kind);
        Engine()->SetPassFlags(c.pass);
        renderer->Render();
        if (c.draws) {
            EXPECT_EQ(renderer->GetLastTechniques(), c.techniques) << c.kind << " " << c.pass;
            EXPECT_GT(renderer->GetDrawnCount(), 0) << "coastline.fx has the techniques";
        } else {
            EXPECT_EQ(renderer->GetDrawnCount(), 0) << c.kind << " " << c.pass;
        }
    }
    Engine()->SetPassFlags(1);
    Engine()->m_pDevice->EndFrame(0);
    water->m_Settings[2] = 0;
    EXPECT_FLOAT_EQ(Constant("cCoastNCPI")[0], 2.0f);
}

TEST_F(EnvironmentRenderers, ForceRendererDrawsItsFrameListOnceInTheForcePassOnly)
{
    ASSERT_TRUE(Start());
    // The shaders compile in the first frame.
    Frame();
    auto* forces = Get<CForceRenderer>(RENDERER_FORCE);
    ASSERT_NE(forces, nullptr);
    ASSERT_NE(forces->GetBatch().Shader, nullptr) << "units_force_p3.fx";
    ASSERT_NE(forces->GetBatch().SpriteTexture, nullptr) << "unit_force.png";
    // A sprite is x, z, radius and strength, so the eight floats below are two sprites.
    EXPECT_EQ(forces->GetBatch().FloatsPerSprite, 4);
    EXPECT_EQ(forces->GetBatch().Mode, 1);
    Engine()->BeginFrame(0, nullptr);
    Engine()->m_pDevice->BeginFrame(1);
    // No sprites: nothing even in the force pass.
    Engine()->SetPassFlags(0x100);
    forces->Render();
    EXPECT_EQ(forces->GetDrawCount(), 0);
    // Appended while another pass runs, drawn in the force pass.
    const float sprites[8] = {10, 20, 2, 1, 30, 20, 1, 0.5f};
    Engine()->SetPassFlags(1);
    // The list belongs to the renderer and takes sprites in any pass; only Render looks at the
    // pass flags.
    forces->AppendSprites(sprites, 2);
    forces->Render();
    EXPECT_EQ(forces->GetDrawCount(), 0);
    // These renders must neither draw nor empty the list, since the same two sprites are still to
    // be drawn in pass 0x100.
    for (uint32 pass : {0x80u, 0x20u, 0x2u})
        Engine()->SetPassFlags(pass), forces->Render();
    EXPECT_EQ(forces->GetDrawCount(), 0) << "only the 0x100 pass";
    Engine()->SetPassFlags(0x100);
    // The front counts the triangle lists it really drew (type 4).
    const uint64 before = Platform::Gfx::GetCounters().m_Draws[4].load();
    forces->Render();
    EXPECT_EQ(forces->GetDrawCount(), 1);
    // The counter is shared by everything drawn on the device, so the test compares it with the
    // value read just before Render.
    EXPECT_EQ(Platform::Gfx::GetCounters().m_Draws[4].load(), before + 1) << "one draw for both sprites";
    // The size counts floats, not sprites: 2 * 4 = 8. Drawing leaves the list as it is; the start
    // of the next frame empties it.
    EXPECT_EQ(forces->GetSprites().size(), 8u);
    Engine()->SetPassFlags(1);
    Engine()->m_pDevice->EndFrame(0);
    // The next frame starts with an empty list.
    Frame();
    EXPECT_TRUE(forces->GetSprites().empty());
    // The draw count runs on across frames. It is still 1 because the force pass of the last frame
    // found no sprites.
    EXPECT_EQ(forces->GetDrawCount(), 1);
}

namespace
{

// The lakes with reflection and refraction on, refraction from the scene's
// own target when asked (only the tenth version takes that setting).
class LakeMatrixModes : public EnvironmentRenderers
{
protected:
    void LakeSettings(bool fromScene)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = 3;
        record.m_Settings[2] = 1;
        record.m_Settings[3] = 1;
        record.m_Settings[20] = fromScene ? 1 : 0;
        Engine()->ApplySettings(record, 1);
    }
    // One lake seen from above its south shore, two frames drawn.
    void OneLake()
    {
        FlatTerrain(Writer(), 64, -2.0f);
        LakeParams params;
        params.Level = 1.0f;
        const float outline[8] = {10, 20, 14, 20, 14, 24, 10, 24};
        CCommand(Writer(), RC_ADD_LAKE).Int(70).Bytes(&params, sizeof(params)).Int(4).Bytes(outline, sizeof(outline));
        const float eye[3] = {12.0f, 30.0f, 0.0f};
        const float target[3] = {12.0f, 0.0f, 22.0f};
        Look(eye, target);
        Frame();
    }
    static bool Same(const float* a, const D3DXMATRIX& b)
    {
        // Taking the address of _11 lets the matrix be read as sixteen floats in a row, the same
        // layout in which the shader constant is compared.
        for (int32 i = 0; i < 16; ++i)
            if (std::fabs(a[i] - (&b._11)[i]) > 1e-4f)
                return false;
        return true;
    }
    // cMtxLakeVPP against the camera's projection with the bias and against
    // the lake's own refraction matrix: exactly one of them is expected.
    void CheckMatrices(bool fromScene)
    {
        // A failed ASSERT here leaves only this method and not the test that called it, which is
        // why both tests call it last.
        auto* lakes = Manager<CLakeManager>(MANAGER_LAKE);
        auto* renderer = Get<CLakeRenderer>(RENDERER_LAKE);
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(lakes->IsBackBufferRefraction(), fromScene);
        ASSERT_EQ(lakes->GetVisibleLakes().size(), 1u);
        ASSERT_EQ(renderer->GetDrawnCount(), 1);
        D3DXMATRIX bias;
        CLakeRenderer::TextureBias(&bias._11);
        const D3DXMATRIX screen = Camera()->GetViewProjection() * bias;
        const D3DXMATRIX own = lakes->GetLakeTextureMatrix(0, false);
        // If the two candidates were equal, a match with one would also be a match with the other,
        // and the checks below could not tell the modes apart.
        ASSERT_FALSE(Same(&screen._11, own)) << "the two modes are told apart";
        const float* plain = Constant("cMtxLakeVPP");
        // Same reads sixteen floats through this pointer, so a missing constant has to stop the
        // check here.
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(Same(plain, screen), fromScene);
        EXPECT_EQ(Same(plain, own), !fromScene);
        // The reflection keeps the lake's model transform in both modes.
        const D3DXMATRIX withModel =
            CLakeRenderer::LakeModelTransform(*lakes->GetVisibleLakes()[0]) * lakes->GetLakeTextureMatrix(0, true);
        EXPECT_TRUE(Same(Constant("cMtxLakeMVPP"), withModel));
        // The water's depth and caustics for the refraction from the scene.
        auto* water = Manager<CWaterManager>(MANAGER_WATER);
        if (fromScene) {
            ASSERT_NE(water->GetDepthTexture(), nullptr);
            EXPECT_EQ(ConstantTexture("cTexture4"), water->GetDepthTexture());
            EXPECT_EQ(ConstantTexture("cTexture5"), water->GetCausticsTexture());
        }
    }
};

} // namespace

TEST_F(LakeMatrixModes, LakeRendererTakesTheLakesRefractionMatrixWithoutTheSceneRefraction)
{
    ASSERT_TRUE(Start());
    LakeSettings(false);
    OneLake();
    CheckMatrices(false);
}

TEST_F(LakeMatrixModes, LakeRendererTakesTheCamerasProjectionWithTheSceneRefraction)
{
    // The 3 asks for device type 3, which the next line confirms. The refraction from the scene is
    // tested on it because the setting has no effect on the other versions.
    ASSERT_TRUE(Start(false, 3));
    ASSERT_EQ(Engine()->m_pDevice->GetDeviceType(), 3);
    LakeSettings(true);
    OneLake();
    CheckMatrices(true);
}

TEST_F(EnvironmentRenderers, SkyRendererOnScreenAboveTheHorizonReadsTheSkyTextureOnTheTenthVersion)
{
    ASSERT_TRUE(Start(false, 3));
    ASSERT_EQ(Engine()->m_pDevice->GetDeviceType(), 3);
    const float eye[3] = {0.0f, 20.0f, 0.0f};
    const float up[3] = {0.0f, 20.0f + 28.9f, 50.0f};
    Look(eye, up);
    Frame();
    const std::vector<uint8> bare = ReadBackBufferRGB(Engine()->m_pDevice);
    ASSERT_EQ(bare.size(), 64u * 64u * 3u);
    // This read-back has three bytes per pixel with red first, so the offset is that of the red
    // channel at (32, 2), the same pixel that is tested once the texture is set. It shows that the
    // blue found later comes from the sky and not from the clear colour.
    EXPECT_EQ(bare[2 * 64 * 3 + 32 * 3 + 0], kClearR) << "no sky without its texture";
    CCommand(Writer(), RC_SET_SKY_TEXTURE).Text("data/graphics/effects/sky/sky04.dds");
    Frame();
    Frame();
    const std::vector<uint8> frame = ReadBackBufferRGB(Engine()->m_pDevice);
    ASSERT_EQ(frame.size(), 64u * 64u * 3u);
    const size_t at = (2u * 64u + 32u) * 3u;
    // Back to B, G, R for the comparison.
    const std::vector<uint8> top = {frame[at + 2], frame[at + 1], frame[at]};
    EXPECT_TRUE(SkyBlue(top))
        << int32(top[2]) << " " << int32(top[1]) << " " << int32(top[0]);
}

namespace
{

// The forces' switch as the settings object holds it.
struct ForceSettingsAccess : CEngineSettings
{
    // A derived class may form a pointer to a protected member through its own name. The pointer
    // has the base class's member type, so it can be applied to any CEngineSettings without a
    // cast, and no ForceSettingsAccess object is ever made.
    static SSettingsBlockC& BlockC(CEngineSettings& settings) { return settings.*(&ForceSettingsAccess::m_BlockC); }
};

} // namespace

TEST_F(EnvironmentRenderers, ForceRendererLeavesItsSpriteInTheForceMapAndNothingBesideIt)
{
    // The falloff texture of the data set.
    const std::filesystem::path from = std::filesystem::path(QUOR_GAME_DIR) / "data/graphics/effects/environment";
    // SetUp does not copy this folder. It is copied before Start so that the texture is in place
    // before the engine loads anything.
    std::filesystem::create_directories("data/graphics/effects/environment");
    std::filesystem::copy(from, "data/graphics/effects/environment", std::filesystem::copy_options::recursive);
    ASSERT_TRUE(Start());
    ForceSettingsAccess::BlockC(*Engine()->m_pSettings).m_Zero = 1;
    const uint32 words[3] = {64, 64, 0};
    CCommand(Writer(), RC_SET_FORCE_PARAMETERS).Bytes(words, sizeof(words));
    const float eye[3] = {0.0f, 60.0f, -60.0f};
    const float target[3] = {0.0f, 0.0f, 10.0f};
    Look(eye, target);
    Frame();
    auto* manager = Manager<CForceManager>(MANAGER_FORCE);
    auto* forces = Get<CForceRenderer>(RENDERER_FORCE);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(forces, nullptr);
    // Reading the texels back needs the colour surface, which is reached through the Direct3D 9
    // class; the cast gives null for a target of another kind.
    auto* map = dynamic_cast<CRenderTarget9*>(manager->GetForceMap());
    ASSERT_NE(map, nullptr);
    // One sprite of radius 8 and full strength where the camera looks.
    const float sprite[4] = {0.0f, 10.0f, 8.0f, 1.0f};
    Engine()->BeginFrame(0, nullptr);
    Engine()->m_pDevice->BeginFrame(1);
    Engine()->SetPassFlags(0x100);
    // The sprite reaches the map only between BeginPass and EndPass, and Render draws only under
    // the flag 0x100, so both have to be set up before it is called.
    ASSERT_EQ(manager->BeginPass(), 1);
    forces->AppendSprites(sprite, 1);
    forces->Render();
    manager->EndPass();
    Engine()->SetPassFlags(1);
    Engine()->m_pDevice->EndFrame(0);
    ASSERT_EQ(forces->GetDrawCount(), 1);
    UINT w = 0;
    UINT h = 0;
    const std::vector<uint8> texels = ReadPixels(map->GetColourSurface(0), &w, &h);
    ASSERT_EQ(w, 256u);
    ASSERT_EQ(texels.size(), size_t(w) * h * 4);
    // Where the sprite's square lands in the map, through its projection.
    const D3DXMATRIX& projection = manager->GetForceViewProjection();
    // D3DXVec3Transform leaves w undivided, so the division is done here. Clip x from -1..1
    // becomes 0..w and y is turned over, as rows count downwards: a point in the middle of the
    // view gives u = 128 in a map 256 wide.
    auto texel = [&](float x, float z, float& u, float& v) {
        D3DXVECTOR4 clip;
        const D3DXVECTOR3 ground(x, 0.0f, z);
        D3DXVec3Transform(&clip, &ground, &projection);
        u = (clip.x / clip.w * 0.5f + 0.5f) * float(w);
        v = (0.5f - clip.y / clip.w * 0.5f) * float(h);
    };
    float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
    // All four corners go through the projection, because the camera's perspective can turn the
    // square on the ground into a trapezoid. The smallest box around them is what counts as the
    // sprite's area.
    for (float dx : {-sprite[2], sprite[2]})
        for (float dz : {-sprite[2], sprite[2]}) {
            float u = 0.0f;
            float v = 0.0f;
            texel(sprite[0] + dx, sprite[1] + dz, u, v);
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
    ASSERT_GT(u1 - u0, 4.0f) << "the sprite covers several texels";
    float uc = 0.0f;
    float vc = 0.0f;
    texel(sprite[0], sprite[1], uc, vc);
    // The lambda `at` checks no bounds, so the centre must be proved to lie inside the map before
    // it is read.
    ASSERT_GE(uc, 0.0f);
    ASSERT_LT(uc, float(w));
    ASSERT_GE(vc, 0.0f);
    ASSERT_LT(vc, float(h));
    auto at = [&](int32 x, int32 y) { return texels.data() + (size_t(y) * w + size_t(x)) * 4; };
    const uint8* centre = at(int32(uc), int32(vc));
    EXPECT_GT(int32(centre[2]), 128) << "full strength in the middle of the falloff (red)";
    EXPECT_GT(int32(centre[1]), 128) << "green";
    int32 inside = 0;
    int32 outside = 0;
    for (int32 y = 0; y < int32(h); ++y)
        for (int32 x = 0; x < int32(w); ++x) {
            const uint8* t = at(x, y);
            // A texel counts as lit if any of its four channels is not 0, alpha included, so even
            // a faint trace outside the box fails the test.
            const bool lit = t[0] || t[1] || t[2] || t[3];
            // One texel of margin on each side takes up the rounding at the sprite's edges.
            const bool near = float(x) >= u0 - 1.0f && float(x) <= u1 + 1.0f && float(y) >= v0 - 1.0f &&
                              float(y) <= v1 + 1.0f;
            (near ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 4);
    EXPECT_EQ(outside, 0) << "the map is cleared to 0 around the sprite";
    ForceSettingsAccess::BlockC(*Engine()->m_pSettings).m_Zero = 0;
}

TEST_F(EnvironmentRenderers, CoastRendererSurfDrawnIntoTheForceMapWhitensTheOceanUnderIt)
{
    ASSERT_TRUE(Start());
    Settings(3);
    FlatTerrain(Writer(), 64, -3.0f);
    // Steeply down at open sea, the surf line to come through the middle.
    const float eye[3] = {30.0f, 24.0f, 12.0f};
    const float target[3] = {30.0f, 0.0f, 20.0f};
    Look(eye, target);
    Frame();
    auto* forces = Manager<CForceManager>(MANAGER_FORCE);
    ASSERT_NE(forces, nullptr);
    ASSERT_NE(forces->GetDynamicWavesMap(), nullptr) << "the ocean's quality draws the surf into its map";
    // The middle column is stored row by row before the coast exists, so every later difference in
    // it comes from the surf.
    std::vector<std::vector<uint8>> before;
    for (int32 y = 0; y < 64; ++y)
        before.push_back(ScreenPixel(32, y));
    const std::vector<uint8>& sea = before[32];
    // Near also answers false for an empty pixel, so without this check the EXPECT_FALSE below
    // would pass with nothing read.
    ASSERT_EQ(sea.size(), 3u);
    EXPECT_FALSE(Near(sea, 0x3366FF, 8)) << "the ocean covers the screen";
    // A static line along x through the middle: its one wave stays.
    const COAST_INPUT_POINT points[3] = {{10, 0, 20, 3}, {30, 0, 20, 3}, {50, 0, 20, 3}};
    COAST_PARAMETERS setting;
    setting.Type = 1;
    CCommand(Writer(), RC_ADD_COAST).Int(62).Int(3).Bytes(&setting, sizeof(setting)).Int(3).Bytes(points, sizeof(points));
    Frame();
    Frame();
    auto* renderer = Get<CCoastRenderer>(RENDERER_COAST);
    ASSERT_NE(renderer, nullptr);
    ASSERT_GT(Manager<CCoastManager>(MANAGER_COAST)->GetInstanceCount(1), 0);
    // The band runs from the line one side vector (3) away from the camera:
    // just above the middle of the screen.
    int32 white = 0;
    // The camera looks at z = 20, so the line falls on row 32; z = 23, one side vector further,
    // falls at about row 25. Rows 16 to 34 leave room around that band, and outside them each
    // pixel must be exactly as before.
    for (int32 y = 0; y < 64; ++y) {
        const std::vector<uint8> now = ScreenPixel(32, y);
        ASSERT_EQ(now.size(), 3u);
        const bool foam = now[2] > 150 && now[1] > 150 && now[0] > 150;
        white += foam ? 1 : 0;
        if (y < 16 || y > 34) {
            EXPECT_EQ(now, before[size_t(y)]) << "the sea away from the line stays as it was, row " << y;
        }
        if (foam) {
            // The brightness limit alone could be met by a pale sea, so red must also have risen
            // by more than 60 over the stored value.
            EXPECT_GT(int32(now[2]), int32(before[size_t(y)][2]) + 60) << "whiter than the sea was, row " << y;
        }
    }
    EXPECT_GE(white, 1) << "foam over the line";
}

TEST_F(EnvironmentRenderers, CoastRendererSurfOverChunkWaterLiesOnItsLineInTheMainPass)
{
    ASSERT_TRUE(Start());
    // Quality 2 gives water kind 1, asserted below, for which the surf is drawn straight into the
    // main pass; the test before uses quality 3, where it goes through the force map.
    Settings(2);
    FlatTerrain(Writer(), 64, -3.0f);
    const float eye[3] = {30.0f, 24.0f, 12.0f};
    const float target[3] = {30.0f, 0.0f, 20.0f};
    Look(eye, target);
    Frame();
    auto* water = Manager<CWaterManager>(MANAGER_WATER);
    ASSERT_EQ(water->GetWaterKind(), 1) << "chunk water at this quality";
    std::vector<std::vector<uint8>> before;
    for (int32 y = 0; y < 64; ++y)
        before.push_back(ScreenPixel(32, y));
    const COAST_INPUT_POINT points[3] = {{10, 0, 20, 3}, {30, 0, 20, 3}, {50, 0, 20, 3}};
    COAST_PARAMETERS setting;
    setting.Type = 1;
    CCommand(Writer(), RC_ADD_COAST).Int(63).Int(3).Bytes(&setting, sizeof(setting)).Int(3).Bytes(points, sizeof(points));
    Frame();
    Frame();
    ASSERT_GT(Get<CCoastRenderer>(RENDERER_COAST)->GetDrawnCount(), 0) << "drawn in the main pass";
    // The strip from the line (the middle row) one side vector away from
    // the camera: changed rows there, none far from it.
    int32 changed = 0;
    for (int32 y = 0; y < 64; ++y) {
        const std::vector<uint8> now = ScreenPixel(32, y);
        ASSERT_EQ(now.size(), 3u);
        const bool differs = now != before[size_t(y)];
        // Changes are counted in rows 20 to 33, around the expected band of about 25 to 32. Rows
        // 14 to 19 and 34 to 38 are neither counted nor checked, which leaves the strip's edges
        // some play.
        if (y >= 20 && y <= 33)
            changed += differs ? 1 : 0;
        else if (y < 14 || y > 38) {
            EXPECT_FALSE(differs) << "no surf far from the line, row " << y;
        }
    }
    EXPECT_GE(changed, 2) << "the surf's rows";
}
