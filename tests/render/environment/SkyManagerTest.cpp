// The sky: the scattering constants, the fog range of a camera, the dome's
// strip, and on the headless engine the constants a frame writes, the fog
// lowering that lasts one frame, and the cube map's faces (the face below
// the horizon drawn only after a start or a device reset).

#include "render/environment/SkyManager.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderTarget.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/d3d9/RenderTarget9.h"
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

// The Mie coefficient of a turbidity, in double precision.
double MieReference(double turbidity, double lambda, double k)
{
    // The factor is linear in the turbidity and reaches 0 near 0.9948. At 2 it is (1.3088 - 0.651)
    // * 1e-16 = 0.6578e-16, which for 650 nm gives a coefficient of about 0.00574.
    const double c = (0.6544 * turbidity - 0.651) * 1e-16;
    const double wave = 2.0 * 3.14159265358979323846 / lambda;
    return c * wave * wave * k;
}

TEST(SkyManagerScattering, HenyeyGreensteinTermsFollowG)
{
    struct Case
    {
        float g;
        float expected[3];
    };
    // The three terms are 1 - g * g, 1 + g * g and 2 * g. For g = 0.2 that is 0.96, 1.04 and 0.4;
    // a negative g changes only the sign of the third.
    const Case cases[] = {{0.2f, {0.96f, 1.04f, 0.4f}}, {-0.1f, {0.99f, 1.01f, -0.2f}}, {0.0f, {1.0f, 1.0f, 0.0f}}};
    for (const Case& c : cases) {
        SkyParameters parameters;
        parameters.G = c.g;
        const SkyScattering s = ComputeSkyScattering(parameters);
        for (int32 i = 0; i < 3; ++i)
            EXPECT_NEAR(s.HenyeyGreenstein[i], c.expected[i], 1e-6f) << "g " << c.g << " term " << i;
    }
}

TEST(SkyManagerScattering, MieFollowsTheTurbidityAndVanishesAtTheDefault)
{
    SkyParameters parameters;
    parameters.Turbidity = 2.0f;
    const SkyScattering hazy = ComputeSkyScattering(parameters);
    // Wavelengths in metres, in the order red, green, blue. The factors in ks belong to the same
    // positions, so the two arrays must stay in step.
    const double lambdas[3] = {650e-9, 510e-9, 475e-9};
    const double ks[3] = {0.9333505, 0.918043, 0.91151077};
    for (int32 i = 0; i < 3; ++i) {
        const double expected = MieReference(2.0, lambdas[i], ks[i]);
        EXPECT_NEAR(hazy.BetaMie[i], expected, std::fabs(expected) * 1e-5) << "colour " << i;
        // 0.07957747 is 1 / (4 pi). The tolerance is taken from the value before that factor, so
        // relative to the dashed value it is about 1.3e-4, not 1e-5.
        EXPECT_NEAR(hazy.BetaDashMie[i], expected * 0.07957747, std::fabs(expected) * 1e-5) << "colour " << i;
        // The reciprocal is of the sum of both coefficients, not the sum of two reciprocals. The
        // division by the sum makes the tolerance a relative 1e-4.
        EXPECT_NEAR(hazy.ReciprocalBetaRayMie[i], 1.0 / (hazy.BetaRay[i] + expected),
                    1e-4 / (hazy.BetaRay[i] + expected))
            << "colour " << i;
    }
    // The fourth components carry no colour. 0.5 is what the same reciprocal gives when both
    // fourth components are 1.
    EXPECT_EQ(hazy.BetaMie[3], 1.0f);
    EXPECT_EQ(hazy.ReciprocalBetaRayMie[3], 0.5f);

    // 0.6544 x 0.99480444 is 0.651 in single precision: no haze at all.
    const SkyScattering clear = ComputeSkyScattering(SkyParameters {});
    const float rayleigh[3] = {5.364e-6f, 1.4153e-5f, 1.8808e-5f};
    for (int32 i = 0; i < 3; ++i) {
        // The comparison is exact because the two products cancel to 0 in single precision. A
        // default turbidity changed even slightly would leave a small coefficient and fail here.
        EXPECT_EQ(clear.BetaMie[i], 0.0f) << "colour " << i;
        EXPECT_NEAR(clear.BetaRay[i], rayleigh[i], rayleigh[i] * 1e-3f) << "colour " << i;
        // 0.059683103 is 3 / (16 pi), the factor between the Rayleigh coefficient and its dashed
        // form.
        EXPECT_NEAR(clear.BetaDashRay[i], rayleigh[i] * 0.059683103f, rayleigh[i] * 1e-4f) << "colour " << i;
        // Without Mie scattering the reciprocal is that of Rayleigh alone. For red it is about 1 /
        // 5.364e-6 = 186000, so an absolute tolerance of 1 is still tight.
        EXPECT_NEAR(clear.ReciprocalBetaRayMie[i], 1.0f / clear.BetaRay[i], 1.0f) << "colour " << i;
    }
}

TEST(SkyManagerFogRange, TheStartMovesOutForAHighCameraLookingDown)
{
    struct Case
    {
        const char* what;
        float directionY, height, strength, scatterStart;
        float fraction;
    };
    // The y component of a unit view direction that points 45 degrees down, about -0.7071.
    const float down45 = -std::sqrt(0.5f);
    const Case cases[] = {
        {"80 high, 45 degrees down", down45, 80.0f, 1.0f, 0.0f, 0.6364f},
        {"35 high, straight down", -1.0f, 35.0f, 1.0f, 0.0f, 0.45f},
        {"35 high, straight down, lowered to 0.5", -1.0f, 35.0f, 0.5f, 0.0f, 0.225f},
        {"level, the lowest fraction", 0.0f, 200.0f, 1.0f, 0.1f, 0.1f},
        {"looking up", 0.5f, 50.0f, 1.0f, 0.0f, 0.0f},
        {"below the sea", -1.0f, -20.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float range[4] = {};
        ComputeSkyFogRange(1.0f, 601.0f, c.directionY, c.height, c.strength, c.scatterStart, range);
        // The fraction places the fog start between near 1 and far 601. For 0.45 the start is 1 +
        // 600 * 0.45 = 271 and the third value is 1 / (601 - 271) = 1 / 330. Strength 0.5 halves
        // the fraction to 0.225, while scatterStart acts as a lower limit, as the level camera
        // shows.
        EXPECT_NEAR(range[0], 1.0f + 600.0f * c.fraction, 0.01f) << c.what;
        EXPECT_EQ(range[1], 601.0f) << c.what;
        EXPECT_NEAR(range[2], 1.0f / (601.0f - range[0]), 1e-7f) << c.what;
        EXPECT_EQ(range[3], 0.0f) << c.what;
    }
    // A start on the far plane has no band, not an infinite one.
    float range[4] = {};
    // A lowest fraction of 1 gives 1 + 600 = 601, so the width of the band is 0 and its reciprocal
    // cannot be formed. The third value must then be 0.
    ComputeSkyFogRange(1.0f, 601.0f, 0.0f, 0.0f, 1.0f, 1.0f, range);
    EXPECT_EQ(range[0], 601.0f);
    EXPECT_EQ(range[2], 0.0f);
}

TEST(SkyManagerDome, TheStripRunsRingAfterRingFromTheZenith)
{
    // The fill values lie outside what the build can produce: coordinates of a unit sphere stay
    // within -1 to 1, and the vertices in use end at 560. An entry that was not written therefore
    // stands out.
    std::vector<float> vertices(CSkyManager::kDomeVertices * 3, -9.0f);
    std::vector<uint16> indices(CSkyManager::kDomeIndices, 0xFFFF);
    indices.back() = 0;
    // 16 steps down of 0.10602876 add up to 1.69646 radians, or 97.2 degrees, and 32 steps around
    // of 0.19634955 make a full turn. The result is 17 rings of 33 vertices, 561 in all, where the
    // last vertex of a ring closes it on the first.
    ASSERT_TRUE(CSkyManager::BuildDomeData(16, 32, CSkyManager::kDomeVertices, CSkyManager::kDomeIndices, 0.10602876f,
                                           0.19634955f, vertices.data(), indices.data()));
    // The zenith, then the lowest ring a little below the horizon (97.2 degrees).
    EXPECT_NEAR(vertices[1], 1.0f, 1e-6f);
    // Ring 16 starts at vertex 16 * 33 = 528. Its height is cos(97.2 degrees), about -0.125, which
    // puts the dome's edge under the horizon.
    const size_t lowest = static_cast<size_t>(16 * 33) * 3;
    EXPECT_NEAR(vertices[lowest + 1], std::cos(0.54f * 3.1415927f), 1e-5f);
    for (size_t v = 0; v < 561; ++v) {
        const float* d = &vertices[v * 3];
        EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-5f) << "vertex " << v;
    }
    EXPECT_EQ(vertices[561 * 3], -9.0f) << "the last vertex is never written";
    // Pairs (n, n + 33), n running over the vertices of rings 0 to 15.
    for (size_t k = 0; k < 1056 / 2; ++k) {
        // Pair 0 is (0, 33) and pair 32 is (32, 65); pair 33 is (33, 66), which already belongs to
        // the next ring. The last pair, 527, is (527, 560) and ends on the last vertex in use.
        EXPECT_EQ(indices[2 * k], k);
        EXPECT_EQ(indices[2 * k + 1], k + 33);
    }
    EXPECT_EQ(indices[1056], 0) << "the spare index is the zenith";
    // The horizon range starts at ring 14.
    EXPECT_EQ(indices[CSkyManager::kHorizonStart], 14 * 33);
    // The horizon range runs to the end of the index list, the spare index included. A change to
    // one of these three constants has to be matched in the others.
    EXPECT_EQ(CSkyManager::kHorizonStart + CSkyManager::kHorizonCount, CSkyManager::kDomeIndices);
    // Too small a buffer is refused.
    EXPECT_FALSE(CSkyManager::BuildDomeData(16, 32, 560, 1057, 0.1f, 0.2f, vertices.data(), indices.data()));
}

class SkyManagerEngine : public EnvironmentEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        // The sky files are copied to the same relative path under the working directory, since
        // the texture command names them by that path. This has to happen before Start. The copy
        // has no overwrite option, so a file that already exists there makes it throw.
        const std::filesystem::path sky = std::filesystem::path(QUOR_GAME_DIR) / "data/graphics/effects/sky";
        std::filesystem::create_directories("data/graphics/effects/sky");
        std::filesystem::copy(sky, "data/graphics/effects/sky", std::filesystem::copy_options::recursive);
    }
    CSkyManager* Sky() const { return dynamic_cast<CSkyManager*>(Engine()->GetManager(MANAGER_SKY)); }
    // A camera 80 high looking 45 degrees down; near 0.5, far 600.
    void HighCamera()
    {
        // Eye minus target is (0, 80, -80), so the unit direction has y = -0.7071. This is the
        // first case of the fog range test, with the fraction 0.6364.
        const float eye[3] = {0.0f, 80.0f, -80.0f};
        const float target[3] = {0.0f, 0.0f, 0.0f};
        CurrentCamera(Writer(), 71, eye, target);
    }
    void SkyTexture() { CCommand(Writer(), RC_SET_SKY_TEXTURE).Text("data/graphics/effects/sky/sky04.dds"); }
    // Gathers the draw counts of the six faces by face index. They are running totals since the
    // start, so tests compare sums over frames and not one frame's draws.
    std::vector<int32> FaceDraws() const
    {
        std::vector<int32> draws;
        for (int32 face = 0; face < 6; ++face)
            draws.push_back(Sky()->GetFaceDraws(face));
        return draws;
    }
};

TEST_F(SkyManagerEngine, TheStartMakesTheBuffersTheCubeMapAndTheEnvironmentTexture)
{
    ASSERT_TRUE(Start());
    CSkyManager* sky = Sky();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sky->GetShader(), nullptr);
    // 17 * 33 + 1 vertices; the index count below is 16 * 33 * 2 + 1. The extra one in both is the
    // spare that the dome test looks at.
    EXPECT_EQ(sky->GetDomeVertexCount(), 562);
    EXPECT_EQ(sky->GetDomeIndexCount(), 1057);
    ASSERT_NE(sky->GetQuadVertexBuffer(), nullptr);
    EXPECT_EQ(sky->GetQuadVertexBuffer()->GetSize(), 48);
    CRenderTarget* cube = sky->GetCubeMap();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDesc().Name, "RT_SKY_CUBEMAP");
    EXPECT_EQ(cube->GetDesc().Width, 32);
    EXPECT_EQ(cube->GetDesc().Cube, 1);
    EXPECT_TRUE(sky->IsFaceThreePending());
    EXPECT_NE(ConstantTexture("tSkyEnv"), nullptr) << "the cube map is bound at the start";
    EXPECT_EQ(sky->GetSkyTexture(), nullptr) << "no texture before command 161";
}

TEST_F(SkyManagerEngine, AFrameWritesTheParametersOfCommand162WhileTheAmbientMapIsSilent)
{
    ASSERT_TRUE(Start());
    HighCamera();
    SkyParameters parameters;
    parameters.G = 0.2f;
    parameters.SunColor[0] = 2.0f;
    // The structure travels as raw bytes, so sender and receiver must agree on its layout and
    // size. Just two values differ from the defaults, and both are read back from the constants
    // after the frame.
    CCommand(Writer(), RC_SET_SKY_PARAMETERS).Bytes(&parameters, sizeof(parameters));
    Frame();
    const float* hg = Constant("cHGParameters");
    ASSERT_NE(hg, nullptr);
    EXPECT_NEAR(hg[0], 0.96f, 1e-6f);
    EXPECT_NEAR(hg[1], 1.04f, 1e-6f);
    EXPECT_NEAR(hg[2], 0.4f, 1e-6f);
    const float* sun = Constant("cSunColor");
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun[0], 2.0f);
    // 80 high and 45 degrees down: the fog starts at 63.64 % of the depth.
    const float* fog = Constant("cDepthSca");
    ASSERT_NE(fog, nullptr);
    // 0.5 + 0.6364 * 599.5 is about 382, where 599.5 is the distance from near 0.5 to far 600.
    EXPECT_NEAR(fog[0], 0.5f + 0.6364f * 599.5f, 0.05f);
    EXPECT_EQ(fog[1], 600.0f);
}

TEST_F(SkyManagerEngine, ALoweredFogStrengthActsForOneFrame)
{
    ASSERT_TRUE(Start());
    HighCamera();
    Frame();
    const float full = Sky()->GetFogRange()[0];
    EXPECT_NEAR(full, 0.5f + 0.6364f * 599.5f, 0.05f);
    // Calls within a frame combine by the minimum: 0.5 is set first, and 0.8 must not raise it
    // again.
    Sky()->LowerFogStrength(0.5f);
    Sky()->LowerFogStrength(0.8f);
    EXPECT_EQ(Sky()->GetFogStrength(), 0.5f) << "the lowest value holds";
    Frame();
    // Half the strength halves the fraction to 0.3182, so the fog starts at about 191 instead of
    // 382.
    EXPECT_NEAR(Sky()->GetFogRange()[0], 0.5f + 0.3182f * 599.5f, 0.05f);
    // Nothing lowers the strength before this frame, so the full range must return without a call
    // to restore it.
    Frame();
    EXPECT_FLOAT_EQ(Sky()->GetFogRange()[0], full);
    Sky()->LowerFogStrength(-3.0f);
    EXPECT_EQ(Sky()->GetFogStrength(), 0.0f) << "clamped to 0 ... 1";
}

TEST_F(SkyManagerEngine, TheLowerFaceIsDrawnOnceAfterTheStartAndOnceAfterADeviceReset)
{
    ASSERT_TRUE(Start());
    HighCamera();
    Frame();
    // Without a sky texture the update is skipped altogether, and the lower face must stay
    // pending. If this frame cleared the flag, face 3 would be missing once the texture arrives.
    EXPECT_EQ(FaceDraws(), (std::vector<int32> {0, 0, 0, 0, 0, 0})) << "no sky texture, no cube map update";
    EXPECT_TRUE(Sky()->IsFaceThreePending());
    SkyTexture();
    Frame();
    ASSERT_NE(Sky()->GetSkyTexture(), nullptr);
    Frame();
    Frame();
    // Three frames have run with the texture, the one that carried its command included. The five
    // other faces are drawn in all three, face 3 only in the first.
    EXPECT_EQ(FaceDraws(), (std::vector<int32> {3, 3, 3, 1, 3, 3}));
    ASSERT_EQ(Engine()->ResetDevice(1), 1);
    EXPECT_TRUE(Sky()->IsFaceThreePending());
    Frame();
    Frame();
    // Two more frames take the others from 3 to 5. The reset made face 3 pending again, so it
    // gains one draw and goes from 1 to 2.
    EXPECT_EQ(FaceDraws(), (std::vector<int32> {5, 5, 5, 2, 5, 5}));
    // Drawing to the faces must leave no render target on the device's stack, or later drawing
    // would go to the wrong surface.
    EXPECT_EQ(Engine()->m_pDevice->GetRenderTargetStackDepth(), 0u);
}

TEST_F(SkyManagerEngine, TheCubeFacesHoldTheSkyTexturesColours)
{
    ASSERT_TRUE(Start());
    HighCamera();
    SkyTexture();
    Frame();
    auto* cube = dynamic_cast<CRenderTarget9*>(Sky()->GetCubeMap());
    ASSERT_NE(cube, nullptr);
    // sky04.dds is computed per direction: the side faces run from blue
    // above to the grey-blue ground colour (134, 150, 164) below, -Y is that
    // ground colour, +Y is blue, and the side faces meet without seams.
    std::vector<uint8> faces[6];
    for (int32 face = 0; face < 6; ++face) {
        UINT w = 0;
        UINT h = 0;
        // The bytes of a texel come in the order blue, green, red, with a fourth unused here. That
        // is why the comparisons below set index 2 against 134 and index 0 against 164.
        faces[face] = ReadPixels(cube->GetColourSurface(static_cast<uint32>(face)), &w, &h);
        ASSERT_EQ(w, 32u);
        ASSERT_EQ(faces[face].size(), 32u * 32u * 4u);
    }
    auto texel = [&](int32 face, int32 x, int32 y) { return &faces[face][(size_t(y) * 32u + size_t(x)) * 4u]; };
    // Blue well above red and green, or a light cloud no less blue than red.
    auto bluish = [](const uint8* t) {
        // The ground colour must not pass as blue: its 164 reaches 134 + 30 in red but misses 150
        // + 15 in green by one, and its least channel is far below 200.
        return (t[0] >= t[2] + 30 && t[0] >= t[1] + 15) || (std::min({t[0], t[1], t[2]}) >= 200 && t[0] >= t[2]);
    };
    // The four side faces. Row 2 lies near the top of the image and row 31 is its lowest, so the
    // sky is looked for in the first and the ground in the second.
    for (int32 face : {0, 1, 4, 5}) {
        EXPECT_TRUE(bluish(texel(face, 16, 2))) << "face " << face;
        const uint8* low = texel(face, 16, 31);
        EXPECT_LE(std::abs(low[2] - 134) + std::abs(low[1] - 150) + std::abs(low[0] - 164), 24) << "face " << face;
    }
    EXPECT_TRUE(bluish(texel(2, 16, 16)));
    // Misses are counted over the 1024 texels and checked once, so a wrong face gives one failure
    // with a number and not a thousand.
    int32 groundMisses = 0;
    for (size_t i = 0; i < faces[3].size(); i += 4)
        groundMisses += std::abs(faces[3][i + 2] - 134) > 8 || std::abs(faces[3][i + 1] - 150) > 8 ||
                        std::abs(faces[3][i] - 164) > 8;
    EXPECT_EQ(groundMisses, 0);
    // Each side face's left column looks along its neighbour's right one:
    // across the seam the colour steps no more than between the columns
    // next to it on either face.
    auto step = [](const uint8* a, const uint8* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // In a pair, column 0 of the first face meets column 31 of the second. The chain 0, 4, 1, 5, 0
    // goes once around the horizon and covers the four vertical seams.
    const int32 neighbours[4][2] = {{0, 4}, {4, 1}, {1, 5}, {5, 0}};
    for (const auto& pair : neighbours)
        for (int32 y = 0; y < 32; ++y) {
            // The larger of the two colour steps beside the seam is the measure, since the sky's
            // own gradient differs by row. With steps of 3 and 5 the seam may show up to 5 + 12 =
            // 17.
            const int32 inside = std::max(step(texel(pair[0], 0, y), texel(pair[0], 1, y)),
                                          step(texel(pair[1], 30, y), texel(pair[1], 31, y)));
            EXPECT_LE(step(texel(pair[0], 0, y), texel(pair[1], 31, y)), inside + 12)
                << "faces " << pair[0] << " and " << pair[1] << " row " << y;
        }
}

} // namespace
