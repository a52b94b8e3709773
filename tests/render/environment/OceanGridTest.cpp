// The projected-grid ocean: its grid and block tables, the trapezoid the
// camera sees on the water plane, the wave and coast samplers and the coast
// map, the CPU wave queries, and on the headless engine the phases and
// constants of a frame, the block culling, the drawer's runs and the
// displacement targets agreeing with the CPU heights.

#include "render/environment/OceanGrid.h"

#include "platform/d3d9/D3D9Internal.h"
#include "platform/gfx/Framebuffer.h"
#include "platform/gfx/GLFunctions.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/environment/CameraManager.h"
#include "render/environment/OceanGridDrawer.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace
{

using namespace QuorTest;

D3DXMATRIX ViewProjection(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, float fov = 0.9f)
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 forward = target - eye;
    // Looking straight down the up vector is z.
    const D3DXVECTOR3 upVector = std::fabs(forward.x) + std::fabs(forward.z) < 1e-4f ? D3DXVECTOR3(0, 0, 1) : up;
    D3DXMatrixLookAtLH(&view, &eye, &target, &upVector);
    D3DXMatrixPerspectiveFovLH(&projection, fov, 1.0f, 0.5f, 600.0f);
    return view * projection;
}

D3DXMATRIX Inverse(const D3DXMATRIX& m)
{
    D3DXMATRIX inverse;
    D3DXMatrixInverse(&inverse, nullptr, &m);
    return inverse;
}

// The clip position (x, y, z after the division) of a world point.
D3DXVECTOR3 Project(const D3DXMATRIX& viewProjection, float x, float y, float z)
{
    const D3DXVECTOR4 in(x, y, z, 1.0f);
    D3DXVECTOR4 out;
    D3DXVec4Transform(&out, &in, &viewProjection);
    return D3DXVECTOR3(out.x / out.w, out.y / out.w, out.z / out.w);
}

bool Finite(const SOceanTrapezoid& q)
{
    for (const float* c : {q.BL, q.BR, q.TL, q.TR})
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]))
            return false;
    return true;
}

} // namespace

// The blocks follow the grid's rules: 28-quad columns and 34-quad rows with
// the last column and row taking the rest, in index-buffer order.
TEST(OceanGridTables, BlocksAndIndicesFollowTheGridRules)
{
    std::vector<uint16> indices;
    std::vector<OCEAN_BLOCK> blocks;
    ASSERT_TRUE(BuildOceanGridBlocks(230, 280, indices, blocks));
    ASSERT_EQ(blocks.size(), 64u);
    EXPECT_EQ(indices.size(), size_t(229) * 279 * 6);
    int32 next = 0;
    for (int32 row = 0; row < 8; ++row) {
        for (int32 column = 0; column < 8; ++column) {
            const OCEAN_BLOCK& block = blocks[size_t(row * 8 + column)];
            const int32 columns = column == 7 ? 229 - 7 * 28 : 28;
            const int32 rows = row == 7 ? 279 - 7 * 34 : 34;
            EXPECT_EQ(block.FirstIndex, next) << row << "," << column;
            EXPECT_EQ(block.IndexCount, 6 * columns * rows) << row << "," << column;
            EXPECT_FLOAT_EQ(block.UMin, float(column * 28) / 229.0f);
            EXPECT_FLOAT_EQ(block.VMin, float(row * 34) / 279.0f);
            EXPECT_FLOAT_EQ(block.UMax, float(column * 28 + columns) / 229.0f);
            EXPECT_FLOAT_EQ(block.VMax, float(row * 34 + rows) / 279.0f);
            // The block's first quad: (j, i), (j, i + 1), (j + 1, i), then the second triangle.
            const uint16 first = uint16(row * 34 * 230 + column * 28);
            const uint16 quad[6] = {first, uint16(first + 230), uint16(first + 1), uint16(first + 1), uint16(first + 230),
                                    uint16(first + 231)};
            for (int32 k = 0; k < 6; ++k)
                EXPECT_EQ(indices[size_t(block.FirstIndex + k)], quad[k]) << row << "," << column << ": " << k;
            next += block.IndexCount;
        }
    }
    EXPECT_EQ(blocks.front().UMin, 0.0f);
    EXPECT_EQ(blocks.back().UMax, 1.0f);
    EXPECT_EQ(blocks.back().VMax, 1.0f);
    // 16-bit indices: 65536 vertices fit, one row more does not.
    EXPECT_TRUE(BuildOceanGridBlocks(256, 256, indices, blocks));
    EXPECT_FALSE(BuildOceanGridBlocks(256, 257, indices, blocks));
    EXPECT_TRUE(blocks.empty());
}

// Each corner lies where its widened frustum edge meets the water plane:
// projected back, it lands on the edge's clip position.
TEST(OceanGridProjection, TheCornersOfACameraLookingDownLieOnTheWidenedEdges)
{
    const D3DXMATRIX vp = ViewProjection(D3DXVECTOR3(10.0f, 40.0f, -20.0f), D3DXVECTOR3(10.0f, 0.0f, 10.0f));
    const SOceanTrapezoid q = ComputeOceanTrapezoid(Inverse(vp));
    EXPECT_TRUE(q.Visible);
    struct Corner
    {
        const float* point;
        float height, x, y;
    };
    const Corner corners[4] = {
        {q.TL, 0.0f, -1.14f, 1.14f}, {q.TR, 0.0f, 1.14f, 1.14f}, {q.BL, 0.1f, -1.14f, -1.28f}, {q.BR, 0.1f, 1.14f, -1.28f}};
    for (const Corner& c : corners) {
        const D3DXVECTOR3 clip = Project(vp, c.point[0], c.height, c.point[1]);
        EXPECT_NEAR(clip.x, c.x, 1e-3f);
        EXPECT_NEAR(clip.y, c.y, 1e-3f);
        EXPECT_GT(clip.z, -0.15f);
        EXPECT_LT(clip.z, 1.0f);
    }
    // The grid's (u, v) corners are the trapezoid's.
    float x = 0.0f;
    float z = 0.0f;
    OceanTrapezoidPoint(q, 0.0f, 0.0f, x, z);
    EXPECT_FLOAT_EQ(x, q.BL[0]);
    EXPECT_FLOAT_EQ(z, q.BL[1]);
    OceanTrapezoidPoint(q, 1.0f, 1.0f, x, z);
    EXPECT_NEAR(x, q.TR[0] - std::exp(-4.0f) * (q.TR[0] - q.BR[0]), 1e-3f);
    EXPECT_NEAR(z, q.TR[1] - std::exp(-4.0f) * (q.TR[1] - q.BR[1]), 1e-3f);
}

// A camera looking at the horizon: the top edges reach the far plane above
// the water, so the top corners come from the far plane's side edges.
TEST(OceanGridProjection, TheHorizonTakesTheTopCornersFromTheFarPlane)
{
    const D3DXMATRIX vp = ViewProjection(D3DXVECTOR3(0.0f, 10.0f, 0.0f), D3DXVECTOR3(0.0f, 8.0f, 100.0f));
    const SOceanTrapezoid q = ComputeOceanTrapezoid(Inverse(vp));
    EXPECT_TRUE(q.Visible);
    for (const auto& [point, x] : {std::pair{q.TL, -1.14f}, std::pair{q.TR, 1.14f}}) {
        const D3DXVECTOR3 clip = Project(vp, point[0], 0.0f, point[1]);
        EXPECT_NEAR(clip.x, x, 1e-3f);
        EXPECT_NEAR(clip.z, 1.0f, 1e-3f) << "on the far plane";
    }
}

// Looking up, the bottom edges never reach y = 0.1: not visible. A view
// whose edges run level with the water (zero denominators) keeps finite
// corners and counts as not visible.
TEST(OceanGridProjection, AnUpwardOrLevelViewIsNotVisibleAndStaysFinite)
{
    const D3DXMATRIX up = ViewProjection(D3DXVECTOR3(0.0f, 10.0f, 0.0f), D3DXVECTOR3(0.0f, 60.0f, 10.0f));
    const SOceanTrapezoid looking = ComputeOceanTrapezoid(Inverse(up));
    EXPECT_FALSE(looking.Visible);
    EXPECT_TRUE(Finite(looking));

    D3DXMATRIX level;
    D3DXMatrixIdentity(&level);
    const SOceanTrapezoid parallel = ComputeOceanTrapezoid(level);
    EXPECT_FALSE(parallel.Visible);
    EXPECT_TRUE(Finite(parallel));
}

// The wave sample wraps per axis and filters bilinearly.
TEST(WaveQuery, TheWaveSampleWrapsAndFilters)
{
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(SampleWaveMap(ones, 2, 2, 0.3f, 7.9f), 1.0f);
    EXPECT_FLOAT_EQ(SampleWaveMap(zeros, 2, 2, -0.3f, 0.6f), 0.0f);
    // v(0,0) = 0, v(1,0) = 1, v(0,1) = 0.5, v(1,1) = 0.25.
    const float pattern[4] = {0.0f, 1.0f, 0.5f, 0.25f};
    struct Case
    {
        float s, t, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.25f, 0.0f, 0.5f},
        {0.5f, 0.0f, 1.0f},
        // The last column's right neighbour is column 0.
        {0.875f, 0.0f, 0.25f},
        {-0.125f, 0.0f, 0.25f},
        {0.0f, 0.25f, 0.25f},
        // The last row's lower neighbour is row 0.
        {0.0f, 0.75f, 0.25f},
        {0.25f, 0.25f, 0.5f * (0.5f * 1.0f + 0.5f * 0.0f) + 0.5f * (0.5f * 0.25f + 0.5f * 0.5f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SampleWaveMap(pattern, 2, 2, c.s, c.t), c.expected, 1e-6f) << c.s << "," << c.t;
    EXPECT_EQ(SampleWaveMap(nullptr, 2, 2, 0.1f, 0.1f), 0.0f);
}

// Indices before the map read its first column or row, not the far coast.
TEST(CoastMap, TheCoastSampleClampsOnBothSides)
{
    // Three columns, two rows: 0.1, 0.2, 0.9 over 0.3, 0.4, 0.8.
    const float map[6] = {0.1f, 0.2f, 0.9f, 0.3f, 0.4f, 0.8f};
    EXPECT_FLOAT_EQ(SampleCoastMap(map, 3, 2, 0.0f, 0.0f), 0.1f);
    EXPECT_FLOAT_EQ(SampleCoastMap(map, 3, 2, 1.0f, 1.0f), 0.4f);
    EXPECT_NEAR(SampleCoastMap(map, 3, 2, 0.5f, 0.0f), 0.15f, 1e-6f);
    EXPECT_FLOAT_EQ(SampleCoastMap(map, 3, 2, -3.0f, 0.0f), 0.1f) << "not the opposite coast's 0.9";
    EXPECT_FLOAT_EQ(SampleCoastMap(map, 3, 2, 0.0f, -5.0f), 0.1f);
    EXPECT_FLOAT_EQ(SampleCoastMap(map, 3, 2, 40.0f, 40.0f), 0.8f);
    EXPECT_EQ(SampleCoastMap(nullptr, 3, 2, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(SampleCoastMap(map, 3, 2, std::nanf(""), 1.0f), 0.0f);
}

// A sea of constant depth gives the same texel everywhere; the channels are
// the coast map's ratios.
TEST(CoastMap, ASeaOfConstantDepth)
{
    SCoastMapSource source;
    source.Width = 12;
    source.Height = 9;
    source.HeightAt = [](int32, int32) { return -2.25f; };
    SCoastMapData data;
    ASSERT_TRUE(BuildCoastMapData(source, data));
    // J = (-2.25 + 0.5) / -3.5 = 0.5, L = 1.
    // Both filters keep a constant map as it is.
    const uint8 mean = uint8(255.0f * 0.5f);
    for (size_t i = 0; i < data.Red.size(); ++i) {
        EXPECT_EQ(data.Red[i], mean) << i;
        EXPECT_EQ(data.Green[i], 255) << i;
        EXPECT_EQ(data.Blue[i], 255) << i;
        EXPECT_EQ(data.Alpha[i], 0) << i;
        EXPECT_FLOAT_EQ(data.Values[i], float(mean) / 255.0f) << i;
    }
    source.Width = 1;
    EXPECT_FALSE(BuildCoastMapData(source, data)) << "below 2 x 2 nothing is built";
}

// An island in the open sea: open sea reads 1, the island and its shore the
// least ratio, rising outwards; the land flag from the heights away from the
// map edge, from the tile attribute at it.
TEST(CoastMap, AnIslandFixture)
{
    SCoastMapSource source;
    source.Width = 48;
    source.Height = 40;
    source.HeightAt = [](int32 x, int32 z) {
        const int32 i = x / 128;
        const int32 n = z / 128;
        return i >= 20 && i < 30 && n >= 15 && n < 25 ? 1.0f : -4.0f;
    };
    source.IsLandBlock = [](int32 blockX, int32 blockZ) { return blockX == 0 && blockZ == 0; };
    SCoastMapData data;
    ASSERT_TRUE(BuildCoastMapData(source, data));
    auto at = [&](int32 i, int32 n) { return size_t(n) * 48 + size_t(i); };
    EXPECT_FLOAT_EQ(data.Values[at(44, 4)], 1.0f) << "open sea";
    const float shore = float(uint8(255.0f * (1.0f / 255.0f))) / 255.0f;
    EXPECT_FLOAT_EQ(data.Values[at(25, 20)], shore) << "the island's middle";
    for (int32 i = 25; i < 44; ++i)
        EXPECT_LE(data.Values[at(i, 20)], data.Values[at(i + 1, 20)]) << i;
    EXPECT_EQ(data.Alpha[at(25, 20)], 255);
    EXPECT_EQ(data.Alpha[at(21, 20)], 0) << "a neighbour two texels out is sea";
    EXPECT_EQ(data.Alpha[at(40, 30)], 0);
    EXPECT_EQ(data.Alpha[at(0, 0)], 255) << "the attribute bit of the first block";
    EXPECT_EQ(data.Alpha[at(15, 15)], 255);
    EXPECT_EQ(data.Alpha[at(16, 0)], 0);
    // Shore and land: J = 1/255; the shallow ratio L likewise.
    EXPECT_EQ(data.Blue[at(25, 20)], uint8(255.0f * (1.0f / 255.0f)));
    EXPECT_EQ(data.Green[at(25, 20)], uint8(255.0f * (1.0f / 255.0f + 0.5f)));
}

// The texel bytes follow the device's memory order.
TEST(CoastMap, TheTexelBytesFollowTheDevice)
{
    SCoastMapData data;
    data.Red = {10};
    data.Green = {20};
    data.Blue = {30};
    data.Alpha = {40};
    const std::vector<uint8> ninth = PackCoastMapTexels(data, 2);
    const std::vector<uint8> tenth = PackCoastMapTexels(data, 3);
    EXPECT_EQ(ninth, (std::vector<uint8> {30, 20, 10, 40}));
    EXPECT_EQ(tenth, (std::vector<uint8> {10, 20, 30, 40}));
}

// The CPU height and normal from known maps with the phases at rest.
TEST(WaveQuery, HeightsAndNormalsFromKnownMaps)
{
    COceanGrid ocean;
    ocean.Create(nullptr);
    EXPECT_EQ(ocean.GetWaveHeight(3.0f, 4.0f), 0.0f) << "no wave map";
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> coast(16, 1.0f);
    ocean.SetCoastMap(coast.data(), 4, 4);
    ocean.SetWaveMap(ones, 2, 2);
    // A B waveHeight - 0.5 waveHeight + 0.2 waveLift with the defaults 2 and 0.25.
    EXPECT_NEAR(ocean.GetWaveHeight(1.5f, 2.5f), 2.0f - 1.0f + 0.05f, 1e-6f);
    ocean.SetWaveMap(zeros, 2, 2);
    EXPECT_NEAR(ocean.GetWaveHeight(1.5f, 2.5f), -1.0f + 0.05f, 1e-6f);
    float normal[3] = {};
    ocean.GetWaveNormal(1.0f, 1.0f, normal);
    EXPECT_FLOAT_EQ(normal[1], 1.0f);

    // A coast that deepens along x tilts the normal against the slope.
    std::vector<float> ramp(16);
    for (int32 i = 0; i < 16; ++i)
        ramp[size_t(i)] = float(i % 4) / 3.0f;
    ocean.SetCoastMap(ramp.data(), 4, 4);
    ocean.SetWaveMap(ones, 2, 2);
    const float h0 = ocean.GetWaveHeight(1.0f, 1.0f);
    const float h1 = ocean.GetWaveHeight(2.0f, 1.0f);
    const float h2 = ocean.GetWaveHeight(1.0f, 2.0f);
    EXPECT_NEAR(h1 - h0, 1.05f / 3.0f, 1e-5f);
    ocean.GetWaveNormal(1.0f, 1.0f, normal);
    const float length = std::sqrt((h1 - h0) * (h1 - h0) + 1.0f + (h2 - h0) * (h2 - h0));
    EXPECT_NEAR(normal[0], -(h1 - h0) / length, 1e-5f);
    EXPECT_NEAR(normal[1], 1.0f / length, 1e-5f);
    EXPECT_NEAR(normal[2], -(h2 - h0) / length, 1e-5f);
    EXPECT_EQ(ocean.GetMemoryUsage(), 4u + 4u * 4u) << "no blocks, no terrain for the coast map";
}

namespace
{

// The headless engine with the projected-grid water and the data set's water textures.
class OceanGridEngine : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        const std::filesystem::path water = std::filesystem::path(QUOR_GAME_DIR) / "data/graphics/effects/water";
        std::filesystem::create_directories("data/graphics/effects/water");
        std::filesystem::copy(water, "data/graphics/effects/water", std::filesystem::copy_options::recursive);
    }
    CWaterManager* Water() const { return dynamic_cast<CWaterManager*>(Engine()->GetManager(MANAGER_WATER)); }
    COceanGrid* Ocean() const { return Water() ? Water()->GetProjectedGridOcean() : nullptr; }
    CWaterRenderer* Renderer() const { return dynamic_cast<CWaterRenderer*>(Engine()->m_Renderers[RENDERER_WATER]); }
    void Settings(int32 quality)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        Engine()->ApplySettings(record, 1);
    }
    void Frame()
    {
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    // Each placement a new current camera.
    void Camera(const float eye[3], const float target[3]) { CurrentCamera(Writer(), m_NextCamera++, eye, target); }
    int32 m_NextCamera = 61;
    const float* ConstantValue(const char* name) const
    {
        CConstant* constant = Engine()->m_pDevice->GetConstantsCache()->FindConstant(name);
        return constant ? constant->GetFloats() : nullptr;
    }
};

// The displacement target's floats, R, G, B, A per texel, top row first.
std::vector<float> ReadFloatTarget(CRenderTarget* target)
{
    std::vector<float> values;
    auto* ninth = dynamic_cast<CRenderTarget9*>(target);
    auto* surface = ninth ? dynamic_cast<D3D9Front::CSurface9*>(ninth->GetColourSurface()) : nullptr;
    if (!surface)
        return values;
    Platform::Gfx::SAttachmentSet set;
    set.m_Colour[0] = surface->Attachment();
    Platform::Gfx::CContext& context = *surface->Core().m_Context;
    Platform::Gfx::CFramebuffer* framebuffer = context.Framebuffers().Get(set);
    if (!framebuffer)
        return values;
    const D3DSURFACE_DESC& desc = surface->Desc();
    values.assign(size_t(desc.Width) * desc.Height * 4, 0.0f);
    const Platform::Gfx::SGLFunctions& gl = context.GL();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer->GetName());
    gl.ReadPixels(0, 0, GLsizei(desc.Width), GLsizei(desc.Height), GL_RGBA, GL_FLOAT, values.data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return values;
}

} // namespace

// The phases and the five wave constants at a chosen engine time with the
// default waves; the Direct3D 9 wave texture's define and size.
TEST_F(OceanGridEngine, OceanGridPhasesAndConstantsAtAnEngineTime)
{
    ASSERT_TRUE(Start());
    const float eye[3] = {0.0f, 30.0f, -40.0f};
    const float target[3] = {0.0f, 0.0f, 0.0f};
    Camera(eye, target);
    Settings(3);
    Frame();
    COceanGrid* ocean = Ocean();
    ASSERT_NE(ocean, nullptr);
    EXPECT_GT(ocean->GetWaveMapWidth(), 0u) << "the wave map was read";
    EXPECT_TRUE(Engine()->m_pDevice->GetShaderDefines()->HasDefine("HIGH_PRECISION_SOFTWARE_BILINEAR_FILTERING"));
    const float* size = ConstantValue("cWaveTextureSize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size[0], float(ocean->GetWaveMapWidth()));

    Engine()->m_TotalTime = 10000;
    ocean->UpdateProjection();
    const float t = 10.0f;
    auto frac = [](float x) { return x - std::floor(x); };
    const float phases[4] = {frac(0.0001f * t / 0.01f), frac(0.00012f * t / 0.01f), frac(0.0045f * t / 0.11f),
                             frac(0.006f * t / 0.11f)};
    for (int32 i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(ocean->GetPhases()[i], phases[i]) << i;
    struct Expected
    {
        const char* name;
        float value[4];
    };
    const Expected constants[] = {
        {"cWaveLength", {0.01f, 0.11f, 0.8f * 0.01f, 0.8f * 0.11f}},
        {"cWaveHeight", {2.0f, 0.25f, 0.0f, 0.0f}},
        {"cWaveSpeed0", {phases[0], 0.0f, phases[1], 0.0f}},
        {"cWaveSpeed1", {phases[2], 0.0f, phases[3], 0.0f}},
        {"cWaveChoppiness", {2.1f, 1.0f, 0.0f, 0.0f}},
    };
    for (const Expected& e : constants) {
        const float* value = ConstantValue(e.name);
        ASSERT_NE(value, nullptr) << e.name;
        for (int32 i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(value[i], e.value[i]) << e.name << "[" << i << "]";
    }
    const float* trapeze = ConstantValue("cProjGridTrapeze0");
    ASSERT_NE(trapeze, nullptr);
    EXPECT_FLOAT_EQ(trapeze[0], ocean->GetTrapezoid().BL[0]);
    EXPECT_FLOAT_EQ(trapeze[1], ocean->GetTrapezoid().BL[1]);
}

// Without terrain every block is drawn in one run; over land, small blocks
// are hidden and the drawer's runs skip them; seen from high up every block
// is large and drawn.
TEST_F(OceanGridEngine, OceanGridBlockCullingAndTheDrawersRuns)
{
    ASSERT_TRUE(Start());
    const float eye[3] = {32.0f, 12.0f, 20.0f};
    const float target[3] = {32.0f, 0.0f, 40.0f};
    Camera(eye, target);
    Settings(3);
    Frame();
    Frame();
    COceanGrid* ocean = Ocean();
    ASSERT_NE(ocean, nullptr);
    COceanGridDrawer* drawer = Renderer()->GetProjectedGridDrawer();
    ASSERT_NE(drawer, nullptr);
    for (const OCEAN_BLOCK& block : ocean->GetBlocks())
        EXPECT_TRUE(block.Drawn);
    ASSERT_EQ(drawer->GetLastRuns().size(), 1u);
    EXPECT_EQ(drawer->GetLastRuns()[0].first, 0);
    EXPECT_EQ(drawer->GetLastRuns()[0].second, 229 * 279 * 6);
    EXPECT_EQ(drawer->GetLastTechnique(), 0);
    EXPECT_GT(drawer->GetDraws(), 0);
    EXPECT_GT(ocean->GetDisplacementPasses(), 0);

    FlatTerrain(Writer(), 64, 1.0f);
    Frame();
    Frame();
    int32 hidden = 0;
    for (const OCEAN_BLOCK& block : ocean->GetBlocks()) {
        if (block.Drawn)
            continue;
        ++hidden;
        float corners[4][2];
        const float uv[4][2] = {
            {block.UMin, block.VMin}, {block.UMax, block.VMin}, {block.UMin, block.VMax}, {block.UMax, block.VMax}};
        for (int32 i = 0; i < 4; ++i) {
            ocean->GridPointToWorld(uv[i][0], uv[i][1], corners[i][0], corners[i][1]);
            EXPECT_GE(corners[i][0], 0.0f);
            EXPECT_LT(corners[i][0], 64.0f);
        }
        for (int32 i = 0; i < 4; ++i)
            EXPECT_LE(std::hypot(corners[(i + 1) % 4][0] - corners[i][0], corners[(i + 1) % 4][1] - corners[i][1]), 32.0f);
    }
    EXPECT_GT(hidden, 0) << "the blocks over the dry map";
    int32 drawnIndices = 0;
    for (const OCEAN_BLOCK& block : ocean->GetBlocks())
        drawnIndices += block.Drawn ? block.IndexCount : 0;
    int32 runIndices = 0;
    for (const auto& run : drawer->GetLastRuns())
        runIndices += run.second;
    EXPECT_EQ(runIndices, drawnIndices);
    EXPECT_GT(drawer->GetLastRuns().size(), 0u);

    const float high[3] = {32.0f, 400.0f, 20.0f};
    Camera(high, target);
    Frame();
    for (const OCEAN_BLOCK& block : ocean->GetBlocks())
        EXPECT_TRUE(block.Drawn) << "every block is larger than 32 units";
}

// Looking up, no displacement pass runs.
TEST_F(OceanGridEngine, OceanGridLookingUpRendersNoDisplacement)
{
    ASSERT_TRUE(Start());
    const float eye[3] = {0.0f, 10.0f, 0.0f};
    const float target[3] = {0.0f, 60.0f, 10.0f};
    Camera(eye, target);
    Settings(3);
    Frame();
    COceanGrid* ocean = Ocean();
    ASSERT_NE(ocean, nullptr);
    EXPECT_FALSE(ocean->IsVisible());
    EXPECT_EQ(ocean->GetDisplacementPasses(), 0);
}

// The displacement target, read back after a frame over a sea of constant
// depth, holds at each grid vertex's texel the height GetWaveHeight gives at
// that vertex's world point.
TEST_F(OceanGridEngine, OceanGridTheGpuHeightsAreTheCpuHeights)
{
    ASSERT_TRUE(Start());
    const float eye[3] = {40.0f, 25.0f, 10.0f};
    const float target[3] = {40.0f, 0.0f, 40.0f};
    Camera(eye, target);
    Settings(3);
    FlatTerrain(Writer(), 96, -6.0f);
    Engine()->m_TotalTime = 123456;
    Frame();
    Engine()->m_TotalTime = 123456;
    Frame();
    COceanGrid* ocean = Ocean();
    ASSERT_NE(ocean, nullptr);
    ASSERT_TRUE(ocean->IsVisible());
    ASSERT_NE(ocean->GetCoastMap(), nullptr);
    ASSERT_GT(ocean->GetWaveMapWidth(), 0u);
    const std::vector<float> texels = ReadFloatTarget(ocean->GetDisplacementTarget(0));
    ASSERT_EQ(texels.size(), size_t(230) * 280 * 4);
    int32 compared = 0;
    for (int32 i = 0; i < 280; i += 31) {
        for (int32 j = 0; j < 230; j += 23) {
            const float u = float(j) / 229.0f;
            const float v = float(i) / 279.0f;
            float x = 0.0f;
            float z = 0.0f;
            ocean->GridPointToWorld(u, v, x, z);
            const float* texel = &texels[(size_t(i) * 230 + size_t(j)) * 4];
            EXPECT_NEAR(texel[0], x, 1e-2f * std::max(1.0f, std::fabs(x))) << j << "," << i;
            EXPECT_NEAR(texel[2], z, 1e-2f * std::max(1.0f, std::fabs(z))) << j << "," << i;
            EXPECT_NEAR(texel[1], ocean->GetWaveHeight(texel[0], texel[2]), 1e-3f) << j << "," << i;
            ++compared;
        }
    }
    EXPECT_GT(compared, 50);
}

// On the tenth version the wave map is read through a staging copy and the
// software filtering define stays away.
TEST_F(OceanGridEngine, OceanGridTheTenthVersionReadsTheWaveMapThroughAStagingCopy)
{
    ASSERT_TRUE(Start(false, 3));
    const float eye[3] = {0.0f, 30.0f, -40.0f};
    const float target[3] = {0.0f, 0.0f, 0.0f};
    Camera(eye, target);
    Settings(3);
    Frame();
    COceanGrid* ocean = Ocean();
    ASSERT_NE(ocean, nullptr);
    ASSERT_GT(ocean->GetWaveMapWidth(), 0u);
    const float* map = ocean->GetWaveMap();
    ASSERT_NE(map, nullptr);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (uint32 i = 0; i < ocean->GetWaveMapWidth() * ocean->GetWaveMapHeight(); ++i) {
        lowest = std::min(lowest, map[i]);
        highest = std::max(highest, map[i]);
    }
    EXPECT_LT(lowest, highest) << "the noise of waves_height.png, not zeros";
    EXPECT_FALSE(Engine()->m_pDevice->GetShaderDefines()->HasDefine("HIGH_PRECISION_SOFTWARE_BILINEAR_FILTERING"));
    EXPECT_GT(ocean->GetDisplacementPasses(), 0);
}
