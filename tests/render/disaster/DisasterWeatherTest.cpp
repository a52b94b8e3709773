/*
 * Checks how storms, sandstorms and tornadoes change the scene around the camera: rain, darkness,
 * the sky's strength, ambient lighting and the cloud layer. A test sets the camera and runs a
 * frame, gives an effect its area through SetData, and calls PrepareFrame, which writes into
 * values shared by the effects. The manager's Update has to come before PrepareFrame when the
 * environment is checked, because it clears what earlier effects left there. The objects are
 * released through the manager while the engine is still running.
 */
#include "tests/render/disaster/DisasterTestSupport.h"

#include "render/core/EngineSettings.h"

#include <cmath>
#include <limits>

using namespace QuorTest;

namespace
{

// A storm of the manager, prepared as the renderer prepares it.
class StormArea : public DisasterEngine
{
protected:
    // Each storm is remembered for TearDown, so a test may make several. SetData copies what it
    // accepts, so tests may pass a temporary.
    CStormEffect* MakeStorm(const DISASTER_AREA_DATA& data)
    {
        auto* object = static_cast<CDisasterStormRenderObject*>(Disasters()->CreateRenderObject(DISASTER_STORM));
        m_Objects.push_back(object);
        object->m_pEffect->SetData(&data);
        return object->m_pEffect;
    }
    void TearDown() override
    {
        // The storms are released before the base class shuts the engine down, as the release goes
        // through its manager.
        if (m_Interface)
            for (CDisasterRenderObject* object : m_Objects)
                Disasters()->ReleaseRenderObject(object);
        DisasterEngine::TearDown();
    }
    std::vector<CDisasterRenderObject*> m_Objects;
};

TEST_F(StormArea, RainAndDarknessFollowTheDistanceRamps)
{
    ASSERT_TRUE(Start());
    Camera(30, 0.0f, 0.0f);
    Frame();
    // Darkness falls from 1 at 0.3 R to 0 at 0.9 R, so 0.4 R gives 1 - 0.1 / 0.6 = 5/6. The
    // intensity caps this value and does not scale it: at 0.5 the result is 0.5, not 5/12.
    const float R = 40.0f;
    struct
    {
        float distance;
        float intensity;
        float rain;
        float darkness;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, 1.0f},
        {0.4f * R, 1.0f, 1.0f, 1.0f - 1.0f / 6.0f},
        {0.4f * R, 0.5f, 0.5f, 0.5f},
        {0.65f * R, 1.0f, 0.5f, 1.0f - 0.35f / 0.6f},
        {0.8f * R, 1.0f, 0.0f, 1.0f - 0.5f / 0.6f},
        {0.95f * R, 1.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        CStormEffect* storm = MakeStorm(Area(c.distance, 0.0f, R, c.intensity));
        // Storms from earlier cases still exist, but only the one prepared here contributes.
        // Update clears the larger values of the cases before.
        Disasters()->Update();
        storm->PrepareFrame();
        const DisasterEnvironment& environment = Disasters()->GetEnvironment();
        EXPECT_NEAR(environment.m_RainAmount, c.rain, 1e-5f) << c.distance << " " << c.intensity;
        EXPECT_NEAR(environment.m_StormDarkness, c.darkness, 1e-5f) << c.distance << " " << c.intensity;
    }
}

TEST_F(StormArea, TwoStormsLeaveTheLargerValuesAndAZeroRadiusNone)
{
    ASSERT_TRUE(Start());
    Camera(31, 0.0f, 0.0f);
    Frame();
    CStormEffect* weak = MakeStorm(Area(0.0f, 0.0f, 40.0f, 0.3f));
    CStormEffect* strong = MakeStorm(Area(0.0f, 0.0f, 40.0f, 0.6f));
    CStormEffect* flat = MakeStorm(Area(0.0f, 0.0f, 0.0f, 1.0f));
    CStormEffect* inverted = MakeStorm(Area(0.0f, 0.0f, -5.0f, 1.0f));
    Disasters()->Update();
    // The strong storm is not the last one prepared, so the result is a true maximum and not just
    // the last value written. The zero and negative radii must add nothing, even at full
    // intensity.
    for (CStormEffect* storm : {weak, strong, flat, inverted})
        storm->PrepareFrame();
    const DisasterEnvironment& environment = Disasters()->GetEnvironment();
    EXPECT_FLOAT_EQ(environment.m_RainAmount, 0.6f) << "the maximum, not the sum";
    EXPECT_FLOAT_EQ(environment.m_StormDarkness, 0.6f);
    EXPECT_FALSE(std::isnan(environment.m_RainAmount));
    ASSERT_NE(Map(), nullptr);
    const size_t before = Map()->GetModifierCount();
    flat->AddLightingModifiers(*Map());
    inverted->AddLightingModifiers(*Map());
    EXPECT_EQ(Map()->GetModifierCount(), before) << "no radius, no modifiers";
}

TEST_F(StormArea, ARecordWithANonFiniteValueIsDroppedAndTheIntensityClamped)
{
    ASSERT_TRUE(Start());
    CStormEffect* storm = MakeStorm(Area(5.0f, 6.0f, 30.0f, 1.5f));
    EXPECT_EQ(storm->m_Intensity, 1.0f);
    EXPECT_EQ(storm->m_Radius, 30.0f);
    // One bad value drops the whole record, so the good fields beside it are not taken over
    // either. The storm keeps its place, radius and intensity from the first record.
    DISASTER_AREA_DATA broken = Area(1.0f, 2.0f, std::numeric_limits<float>::infinity(), 0.5f);
    storm->SetData(&broken);
    broken = Area(std::nanf(""), 2.0f, 10.0f, 0.5f);
    storm->SetData(&broken);
    EXPECT_EQ(storm->m_Position[0], 5.0f);
    EXPECT_EQ(storm->m_Radius, 30.0f);
    EXPECT_EQ(storm->m_Intensity, 1.0f);
}

TEST_F(StormArea, TheModifierRecordsCarryThePartsValues)
{
    ASSERT_TRUE(Start());
    Camera(32, 0.0f, 0.0f);
    Frame();
    ASSERT_NE(Map(), nullptr);
    // d = 0.5 R + 0.5 (0.5 R + 10): a = 0.5.
    const float R = 40.0f;
    // The influence falls from 1 at half the radius, 20, to 0 at 10 beyond the radius, 50. The
    // storm stands at 20 + 0.5 * 30 = 35, midway, so a is 0.5 and v is 0.825.
    CStormEffect* storm = MakeStorm(Area(0.5f * R + 0.5f * (0.5f * R + 10.0f), 0.0f, R, 1.0f));
    const size_t first = Map()->GetModifierCount();
    storm->AddLightingModifiers(*Map());
    ASSERT_EQ(Map()->GetModifierCount(), first + 2u);
    // A storm adds two records in a fixed order, the factors and then the offsets.
    const AmbientModifier& factors = Map()->GetModifiers()[first];
    const AmbientModifier& offsets = Map()->GetModifiers()[first + 1];
    const float a = 0.5f;
    const float v = 1.0f - 0.35f * a;
    EXPECT_EQ(factors.Mode, 1);
    EXPECT_NEAR(factors.Values[0], v, 1e-5f);
    EXPECT_NEAR(factors.Values[4], v, 1e-5f);
    EXPECT_NEAR(factors.Values[12], 0.97f * a + 1.0f - a, 1e-5f);
    EXPECT_NEAR(factors.Values[14], 1.0f - a + 0.05f * a, 1e-5f);
    EXPECT_NEAR(factors.Values[16], 1.0f - 0.5f * a, 1e-5f);
    EXPECT_EQ(factors.Values[20], 0.0f);
    EXPECT_EQ(factors.Values[23], 1.0f);
    EXPECT_EQ(offsets.Mode, 0);
    EXPECT_NEAR(offsets.Values[8], 0.9f * a, 1e-5f);
    EXPECT_NEAR(offsets.Values[15], -a, 1e-5f);
    EXPECT_NEAR(offsets.Values[28], 1.2f * a, 1e-5f);
    EXPECT_NEAR(offsets.Values[30], -0.26f * a, 1e-5f);
    const float horizon = Map()->GetCurrent().FogHorizonColor[0];
    // The factor for this value is 0, so the offset alone carries the result: the current horizon
    // colour moved towards 0.6 by a. A horizon of 0.2 would give 0.4.
    EXPECT_NEAR(offsets.Values[20], horizon + (0.6f - horizon) * a, 1e-5f);
}

TEST_F(StormArea, AStormInViewGivesTheCloudLayerItsStormEvenAtIntensityZero)
{
    ASSERT_TRUE(Start());
    // From above the deck, looking down through it.
    Camera(33, 0.0f, 0.0f, 200.0f);
    Frame();
    CDisasterCloudLayer* clouds = Renderer()->GetCloudLayer();
    ASSERT_NE(clouds, nullptr);
    CStormEffect* storm = MakeStorm(Area(3.0f, 4.0f, 40.0f, 0.0f));
    Disasters()->Update();
    // BeginFrame clears the storm block, so it has to run before PrepareFrame fills it in.
    clouds->BeginFrame();
    storm->PrepareFrame();
    EXPECT_TRUE(clouds->m_HasSettingsPair);
    EXPECT_FLOAT_EQ(clouds->m_SettingsPair[0], 1.15f);
    EXPECT_FLOAT_EQ(clouds->m_SettingsPair[1], 7.5f);
    // The fourth value is the intensity, here 0, and the next two are the storm's x and z.
    const float expected[8] = {24.0f, 62.0f, 38.0f, 0.0f, 3.0f, 4.0f, 0.0f, 0.0f};
    for (int32 i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(clouds->m_StormBlock[i], expected[i]) << i;
    EXPECT_EQ(Disasters()->GetEnvironment().m_RainAmount, 0.0f);
    clouds->BeginFrame();
    EXPECT_EQ(clouds->m_StormBlock[1], 0.0f) << "cleared every frame";
}

TEST_F(DisasterEngine, CloudLayerDensityFallsOffFromTheStormWithTheCloudsSwitchOff)
{
    ASSERT_TRUE(Start());
    CDisasterCloudLayer* clouds = Renderer()->GetCloudLayer();
    ASSERT_EQ(Engine()->m_pSettings->GetRecord().m_Settings[CDisasterCloudLayer::kCloudSetting], 0) << "RE_Cloud off";
    clouds->BeginFrame();
    EXPECT_EQ(clouds->Density(0.0f, 0.0f), 0.0f) << "no storm in view";
    const float storm[4] = {24.0f, 62.0f, 38.0f, 1.0f};
    const float tornado[4] = {14.5f, 45.0f, 30.5f, 1.0f};
    struct
    {
        float pair;
        const float* settings;
        float distance;
        float density;
    } cases[] = {{7.5f, storm, 7.5f, 7.0f},   {7.5f, storm, 171.5f, 0.0f},   {7.5f, storm, 89.5f, 1.75f},
                 {17.0f, tornado, 17.0f, 7.0f}, {17.0f, tornado, 181.0f, 0.0f}};
    // Density stays at 7 up to the pair's distance and then falls with the square of what is left
    // of the next 164 units. At 89.5, which is 7.5 + 82, half is left, so 7 * 0.25 = 1.75. The
    // storm is centred on x = 10, hence the offset in the sample point.
    for (const auto& c : cases) {
        clouds->SetStorm(1.0f, c.pair, c.settings, 10.0f, 0.0f);
        EXPECT_NEAR(clouds->Density(10.0f + c.distance, 0.0f), c.density, 1e-3f) << c.pair << " " << c.distance;
    }
    const float weak[4] = {24.0f, 62.0f, 38.0f, 0.3f};
    clouds->SetStorm(1.15f, 7.5f, weak, 0.0f, 0.0f);
    EXPECT_NEAR(clouds->Density(0.0f, 0.0f), 7.0f * 0.3f, 1e-5f) << "at most the strength";
}

TEST(Sandstorm, TheParticleCountFollowsAreaDensityAndDetailWithACap)
{
    // The count is the circle's area times the density, scaled by the detail level and cut to a
    // whole number. For radius 20, pi * 400 * 2 gives 2513, and levels 0 and 1 keep 0.6 and 0.8 of
    // that. Radii of 0 or less give no particles.
    struct
    {
        float radius;
        int32 level;
        int32 count;
    } cases[] = {{20.0f, 2, 2513}, {20.0f, 0, 1507}, {20.0f, 1, 2010}, {0.0f, 2, 0}, {-4.0f, 2, 0},
                 {1.0e6f, 2, CSandstormEffect::kMaxParticles}};
    for (const auto& c : cases)
        EXPECT_EQ(CSandstormEffect::ParticleCount(c.radius, 2.0f, c.level), c.count) << c.radius << " " << c.level;
}

class SandstormEngine : public DisasterEngine
{
};

TEST_F(SandstormEngine, OnlyXZOrTheRadiusRebuildTheParticles)
{
    ASSERT_TRUE(Start());
    Camera(40, 0.0f, 0.0f);
    Frame();
    auto* object = static_cast<CDisasterSandstormRenderObject*>(Disasters()->CreateRenderObject(DISASTER_SANDSTORM));
    CSandstormEffect* sand = object->m_pEffect;
    DISASTER_AREA_DATA data = Area(0.0f, 0.0f, 20.0f, 1.5f);
    sand->SetData(&data);
    EXPECT_EQ(sand->m_Intensity, 1.0f);
    sand->PrepareFrame();
    ASSERT_TRUE(sand->m_Visible);
    EXPECT_EQ(sand->m_Particles.size(), size_t(CSandstormEffect::ParticleCount(20.0f, 2.0f, sand->m_DetailLevel)));
    EXPECT_EQ(sand->m_Sprites.size(), sand->m_Particles.size());
    EXPECT_FALSE(sand->m_Rebuild);
    struct
    {
        float x, y, z, radius, intensity;
        bool rebuild;
    } cases[] = {{0, 3, 0, 20, 1, false}, {0, 3, 0, 20, 0.4f, false}, {1, 3, 0, 20, 1, true},
                 {1, 3, 2, 20, 1, true}, {1, 3, 2, 21, 1, true}};
    for (const auto& c : cases) {
        // The flag is cleared by hand, so each case shows what its own SetData does. Each record
        // is compared with the one before it, which is why the cases change one value at a time.
        sand->m_Rebuild = false;
        data = Area(c.x, c.z, c.radius, c.intensity);
        data.y = c.y;
        sand->SetData(&data);
        EXPECT_EQ(sand->m_Rebuild, c.rebuild) << c.x << " " << c.y << " " << c.z << " " << c.radius;
    }
    // Nothing is visible at intensity 0, and the particles stay.
    const size_t kept = sand->m_Particles.size();
    data = Area(1.0f, 2.0f, 21.0f, 0.0f);
    sand->SetData(&data);
    // The last case asked for a rebuild with radius 21, but an invisible sandstorm does not carry
    // it out. The count therefore stays that of radius 20.
    sand->PrepareFrame();
    EXPECT_FALSE(sand->m_Visible);
    EXPECT_EQ(sand->m_Particles.size(), kept);
    Disasters()->ReleaseRenderObject(object);
}

TEST_F(SandstormEngine, AZeroOrHugeRadiusIsSound)
{
    ASSERT_TRUE(Start());
    Camera(41, 0.0f, 0.0f);
    Frame();
    auto* object = static_cast<CDisasterSandstormRenderObject*>(Disasters()->CreateRenderObject(DISASTER_SANDSTORM));
    CSandstormEffect* sand = object->m_pEffect;
    DISASTER_AREA_DATA data = Area(0.0f, 0.0f, 0.0f, 1.0f);
    sand->SetData(&data);
    sand->PrepareFrame();
    EXPECT_FALSE(sand->m_Visible);
    EXPECT_TRUE(sand->m_Particles.empty());
    ASSERT_NE(Map(), nullptr);
    const size_t before = Map()->GetModifierCount();
    sand->AddLightingModifiers(*Map());
    EXPECT_EQ(Map()->GetModifierCount(), before);
    // The area of such a radius is far beyond the cap, so the particle count is limited before
    // anything is allocated for it. The sprites must still have finite positions and alphas when
    // spread over this distance.
    data = Area(0.0f, 0.0f, 1.0e7f, 1.0f);
    sand->SetData(&data);
    sand->PrepareFrame();
    EXPECT_EQ(sand->m_Particles.size(), size_t(CSandstormEffect::kMaxParticles));
    for (const CSandstormEffect::SSprite& sprite : sand->m_Sprites)
        ASSERT_TRUE(std::isfinite(sprite.x) && std::isfinite(sprite.alpha));
    Disasters()->ReleaseRenderObject(object);
}

TEST_F(SandstormEngine, TheSkyIsPulledDownWithTheTargetAtTheCentre)
{
    ASSERT_TRUE(Start());
    Camera(42, 0.0f, 0.0f);
    Frame();
    auto* object = static_cast<CDisasterSandstormRenderObject*>(Disasters()->CreateRenderObject(DISASTER_SANDSTORM));
    DISASTER_AREA_DATA data = Area(0.0f, 0.0f, 20.0f, 0.6f);
    object->m_pEffect->SetData(&data);
    object->m_pEffect->PrepareFrame();
    ASSERT_NE(Sky(), nullptr);
    // At the centre the pull is half the intensity, so the strength falls from 1 to 0.7.
    EXPECT_NEAR(Sky()->GetFogStrength(), 1.0f - 0.5f * 0.6f, 1e-5f);
    Disasters()->ReleaseRenderObject(object);
}

// A tornado's darkening by the camera's distance.
TEST_F(DisasterEngine, TornadoDarkensTheSceneNearTheCameraOnly)
{
    ASSERT_TRUE(Start());
    Camera(50, 0.0f, 0.0f, 10.0f);
    Frame();
    auto* object = static_cast<CDisasterTornadoRenderObject*>(Disasters()->CreateRenderObject(DISASTER_TORNADO));
    CTornadoEffect* tornado = object->m_pEffect;
    // The object keeps the height it was given, while the effect replaces it with the ground
    // height. The two are therefore checked separately.
    const float foot[3] = {0.0f, 5.0f, 0.0f};
    object->SetPosition(foot);
    EXPECT_EQ(object->m_Position[1], 5.0f);
    EXPECT_EQ(tornado->m_Position[1], 0.0f) << "no terrain: the ground height is 0";
    Disasters()->Update();
    tornado->PrepareFrame();
    const float near = Disasters()->GetEnvironment().m_StormDarkness;
    EXPECT_GT(near, 0.0f);
    EXPECT_LE(near, 1.0f);
    const float far[3] = {300.0f, 0.0f, 0.0f};
    object->SetPosition(far);
    // Without this Update the darkness of the near position would remain and hide that the far one
    // adds none.
    Disasters()->Update();
    tornado->PrepareFrame();
    EXPECT_EQ(Disasters()->GetEnvironment().m_StormDarkness, 0.0f);
    Disasters()->ReleaseRenderObject(object);
}

} // namespace
