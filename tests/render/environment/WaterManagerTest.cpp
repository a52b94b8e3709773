// The water manager: the target sizes, the oblique clipping of the pass
// projections, and on the headless engine the shared water constants of a
// scene with the settings switching the water on and off.

#include "render/environment/WaterManager.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/disaster/DisasterManager.h"
#include "render/effects/LightManager.h"
#include "render/resources/Constant.h"
#include "tests/render/GUITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace QuorTest;

// Each side is scaled by three fifths, cut down to a whole number and then held at 1 or more. A
// side of 3 gives 1.8 and so 1, which shows cutting rather than rounding, and a side of 1 gives
// 0.6, which would be 0 without the lower bound.
TEST(WaterManager, TheTargetsAreThreeFifthsOfTheSceneAndNeverEmpty)
{
    struct Case
    {
        int32 width, height, targetWidth, targetHeight;
    };
    for (const Case& c : {Case {1000, 500, 600, 300}, Case {1280, 720, 768, 432}, Case {3, 2, 1, 1}, Case {1, 1, 1, 1}}) {
        int32 w = 0;
        int32 h = 0;
        WaterTargetSize(c.width, c.height, w, h);
        EXPECT_EQ(w, c.targetWidth) << c.width;
        EXPECT_EQ(h, c.targetHeight) << c.height;
    }
}

// Direct3D matrices act on row vectors, so the view stands left of the projection. The result is
// not divided by w: a point passes the near plane while z >= 0 and the far plane while z <= w, and
// the clipping tests below read just these signs.
D3DXVECTOR4 Clip(const D3DXVECTOR3& point, const D3DXMATRIX& view, const D3DXMATRIX& projection)
{
    const D3DXMATRIX m = view * projection;
    const D3DXVECTOR4 p(point.x, point.y, point.z, 1.0f);
    D3DXVECTOR4 out;
    D3DXVec4Transform(&out, &p, &m);
    return out;
}

struct Scene
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
};

// The eye sits at (0, height, -20) and looks at the origin, so the heights used in these tests put
// it above the clip planes at y = 0.1 and y = 0.5.
Scene LookingDown(float height)
{
    Scene scene;
    const D3DXVECTOR3 eye(0.0f, height, -20.0f);
    const D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&scene.view, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&scene.projection, 0.8f, 1.0f, 1.0f, 500.0f);
    return scene;
}

TEST(ObliqueClip, TheMirrorPassKeepsOnlyWhatLiesAboveItsPlane)
{
    for (float height : {10.0f, 40.0f, 3.0f}) {
        const Scene scene = LookingDown(height);
        // The plane is -y + 0.1 = 0, so its normal points down and points above y = 0.1 give a
        // negative value. Reflection carries an eye at height 10 to y = -9.8, where the plane
        // gives 9.9: the eye is on the positive side and the points kept are on the negative one.
        const D3DXPLANE mirror(0.0f, -1.0f, 0.0f, 0.1f);
        D3DXMATRIX reflection;
        MatrixReflect(&reflection, &mirror);
        const D3DXMATRIX view = reflection * scene.view;
        const D3DXMATRIX clipped = ObliqueClipProjection(view, scene.projection, mirror);
        for (float z : {-5.0f, 0.0f, 8.0f}) {
            // The two heights, 0.2 and 0, lie 0.1 to either side of the plane, so a plane with its
            // sign turned round fails both checks.
            EXPECT_GE(Clip(D3DXVECTOR3(1.0f, 0.2f, z), view, clipped).z, 0.0f) << height << " " << z;
            EXPECT_LT(Clip(D3DXVECTOR3(1.0f, 0.0f, z), view, clipped).z, 0.0f) << height << " " << z;
            // On the plane the depth is 0.
            EXPECT_NEAR(Clip(D3DXVECTOR3(1.0f, 0.1f, z), view, clipped).z, 0.0f, 1e-4f);
        }
    }
}

TEST(ObliqueClip, TheRefractionPassKeepsOnlyWhatLiesBelowItsPlane)
{
    const Scene scene = LookingDown(30.0f);
    // Here the plane is y - 0.5 = 0 and the view is not mirrored. The eye at height 30 is again on
    // the positive side, and the kept point at y = 0 gives -0.5.
    const D3DXPLANE surface(0.0f, 1.0f, 0.0f, -0.5f);
    const D3DXMATRIX clipped = ObliqueClipProjection(scene.view, scene.projection, surface);
    EXPECT_GE(Clip(D3DXVECTOR3(0.0f, 0.0f, 2.0f), scene.view, clipped).z, 0.0f);
    EXPECT_LT(Clip(D3DXVECTOR3(0.0f, 1.0f, 2.0f), scene.view, clipped).z, 0.0f);
    // The far plane is not moved for a point far below.
    const D3DXVECTOR4 deep = Clip(D3DXVECTOR3(0.0f, -3.0f, 10.0f), scene.view, clipped);
    EXPECT_LE(deep.z, deep.w);
}

// With the eye on the plane there is no side facing away from it to keep, so the projection must
// come back unchanged. The elements are compared for exact equality, not within a tolerance.
TEST(ObliqueClip, APlaneThroughTheEyeLeavesTheProjectionAlone)
{
    const Scene scene = LookingDown(10.0f);
    // The plane x = 0 holds the eye (0, 10, -20).
    const D3DXMATRIX clipped = ObliqueClipProjection(scene.view, scene.projection, D3DXPLANE(1.0f, 0.0f, 0.0f, 0.0f));
    for (int32 i = 0; i < 16; ++i)
        EXPECT_EQ(clipped.m[i / 4][i % 4], scene.projection.m[i / 4][i % 4]) << i;
}

TEST(WaterManager, SettingACamerasMatricesKeepsThemAndMakesTheRestAgain)
{
    CCamera camera;
    // Both matrices start out marked for rebuilding. Each setter must clear its own bit, leave the
    // other matrix's bit as it was and mark what depends on both, the combined matrix and the
    // frustum.
    camera.m_DirtyFlags = CCamera::kDirtyView | CCamera::kDirtyProjection;
    const Scene scene = LookingDown(10.0f);
    SetCameraView(camera, scene.view);
    EXPECT_EQ(camera.m_DirtyFlags, CCamera::kDirtyProjection | CCamera::kDirtyViewProjection | CCamera::kDirtyFrustum);
    SetCameraProjection(camera, scene.projection);
    EXPECT_EQ(camera.m_DirtyFlags, CCamera::kDirtyViewProjection | CCamera::kDirtyFrustum);
    // The inverse is read straight from the field, so it has to be up to date once the setters
    // have run. Element _41 belongs to the translation row, where rounding is larger, hence the
    // wider tolerance.
    const D3DXMATRIX identity = camera.m_View * camera.m_InverseView;
    EXPECT_NEAR(identity._11, 1.0f, 1e-5f);
    EXPECT_NEAR(identity._41, 0.0f, 1e-4f);
    EXPECT_EQ(camera.GetProjection().m[2][3], scene.projection.m[2][3]) << "kept, not made again";
}

// The scene's constants on the headless engine.
class WaterManagerEngine : public GUIEngineFixture
{
protected:
    CWaterManager* Water() const { return dynamic_cast<CWaterManager*>(Engine()->GetManager(MANAGER_WATER)); }
    CLightManager* Lights() const { return dynamic_cast<CLightManager*>(Engine()->GetManager(MANAGER_LIGHT)); }
    CConstantsCache* Constants() const { return Engine()->m_pDevice->GetConstantsCache(); }
    std::vector<float> Vector(const char* name) const
    {
        // An unregistered constant gives an empty vector, which ExpectVector reports as a wrong
        // size. The four floats are copied, so a vector already read does not follow later frames.
        const CConstant* constant = Constants()->FindConstant(name);
        if (!constant || !constant->GetFloats())
            return {};
        return std::vector<float>(constant->GetFloats(), constant->GetFloats() + 4);
    }
    // Water quality 0 switches the water off, 1 to 4 on.
    uint32 Quality(int32 quality)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        Engine()->ApplySettings(record, 1);
        // The flags describe the record applied last, so they have to be read before another one
        // is applied.
        return Engine()->m_pSettings->GetChangeFlags();
    }
    void Frame()
    {
        // Commands written by WaveDepth and Sun come before this call in the tests; the constants
        // are checked after the frame has been processed.
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    void WaveDepth(float depth)
    {
        WaterDescription waves;
        // The description is sent whole as raw bytes, so the other fields need their defaults
        // before the depth is set.
        InitWaterDescription(waves);
        waves.MaxWaterDepth = depth;
        CCommand(Writer(), RC_SET_WAVE_PARAMETERS).Bytes(&waves, sizeof(waves));
    }
    void Sun(int32 id, float x, float y, float z, bool bound)
    {
        SLightDescription sun {};
        sun.m_Type = 1;
        sun.m_Direction[0] = x;
        sun.m_Direction[1] = y;
        sun.m_Direction[2] = z;
        sun.m_BoundToCamera = bound ? 1 : 0;
        // Diffuse and ambient differ from channel to channel, so that a wrong mix or a swapped
        // channel shows in the lit colour.
        const float diffuse[4] = {0.5f, 1.0f, 1.0f, 1.0f};
        const float ambient[4] = {1.0f, 0.5f, 0.0f, 1.0f};
        std::memcpy(sun.m_Diffuse, diffuse, sizeof(diffuse));
        std::memcpy(sun.m_Ambient, ambient, sizeof(ambient));
        CCommand(Writer(), RC_CREATE_LIGHT).Int(id).Bytes(&sun, sizeof(sun));
        CCommand(Writer(), RC_SWITCH_LIGHT_ON).Int(id);
    }
    static void ExpectVector(const std::vector<float>& got, std::vector<float> expected, const char* what)
    {
        // A fatal assertion leaves just this function, which must return void for it. It keeps the
        // loop from indexing an empty vector.
        ASSERT_EQ(got.size(), 4u) << what;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-4f) << what << " [" << i << "]";
    }
};

TEST_F(WaterManagerEngine, WithTheWaterOffNothingIsRegisteredAndTheDepthIsZero)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Water(), nullptr);
    Quality(0);
    WaveDepth(4.0f);
    Frame();
    EXPECT_FALSE(Water()->IsWaterOn());
    EXPECT_EQ(Constants()->FindConstant("cWaterColor"), nullptr);
    EXPECT_EQ(Constants()->FindConstant("cWaterCaustic"), nullptr);
    // Unlike the colour and caustic constants, the depth is present with the water off, and it
    // reads zero although a depth of 4 was sent.
    ExpectVector(Vector("cWaterDepth"), {0, 0, 0, 0}, "cWaterDepth");
}

TEST_F(WaterManagerEngine, TheScenesConstantsFollowTheWavesTheSunAndTheTime)
{
    ASSERT_TRUE(Start());
    EXPECT_NE(Quality(3) & ENGINESETTINGS_BLOCK_B, 0u);
    ASSERT_TRUE(Water()->IsWaterOn());
    ASSERT_NE(Constants()->FindConstant("cWaterCaustic"), nullptr) << "the settings change registered them";
    // Without a sun the light falls along (-1, -1, -1).
    WaveDepth(4.0f);
    Engine()->m_TotalTime = 25000;
    Frame();
    const float third = 1.0f / std::sqrt(3.0f);
    ExpectVector(Vector("cWaterLightDirection"), {-third, -third, -third, 0}, "no sun");
    // The layout is depth, minus depth, and the reciprocals of both: 1 / 4 = 0.25.
    ExpectVector(Vector("cWaterDepth"), {4, -4, 0.25f, -0.25f}, "depth 4");
    ExpectVector(Vector("cWaterColor"), {0.2f, 0.35f, 0.45f, 1.0f}, "unlit base");
    ExpectVector(Vector("cWaterSpecular"), {2.5f, 2.0f, 1.0f, 0}, "no darkening");
    const std::vector<float> caustic = Vector("cWaterCaustic");
    ASSERT_EQ(caustic.size(), 4u);
    // The frame's own time runs on from the value set.
    const float t = static_cast<float>(Engine()->m_TotalTime) * 0.001f;
    ExpectVector(caustic, {0.03f * t - std::floor(0.03f * t), 0.03f * t - std::floor(0.03f * t),
                           0.02f * t - std::floor(0.02f * t), 0.02f * t + 0.5f - std::floor(0.02f * t + 0.5f)},
                 "caustic");

    // A depth of 0 gives no infinities.
    WaveDepth(0.0f);
    Sun(80, 0.0f, -0.6f, -0.8f, false);
    auto* disasters = dynamic_cast<CDisasterManager*>(Engine()->GetManager(MANAGER_DISASTER));
    ASSERT_NE(disasters, nullptr);
    // A darkness of 0.5 halves the specular colour, 2.5 to 1.25, but leaves the lit and unlighted
    // water colours below as they are.
    disasters->m_Environment.m_StormDarkness = 0.5f;
    Frame();
    ExpectVector(Vector("cWaterDepth"), {0, 0, 0, 0}, "depth 0");
    // The constant is the sun's direction negated.
    ExpectVector(Vector("cWaterLightDirection"), {0, 0.6f, 0.8f, 0}, "sun");
    ExpectVector(Vector("cWaterSpecular"), {1.25f, 1.0f, 0.5f, 0}, "darkened by half");
    // e = 0.6: each channel times ambient x 0.4 + diffuse x 0.6.
    ExpectVector(Vector("cWaterColor"), {0.2f * 0.7f, 0.35f * 0.8f, 0.45f * 0.6f, 1.0f}, "lit");
    ExpectVector(Vector("cWaterColorUnlighted"), {0.2f, 0.35f, 0.45f, 1.0f}, "base");
    disasters->m_Environment.m_StormDarkness = 0.0f;

    // The first sun goes off before the second is created, so that a single sun decides the
    // direction.
    CCommand(Writer(), RC_SWITCH_LIGHT_OFF).Int(80);
    Sun(81, 0.0f, -0.6f, -0.8f, true);
    Frame();
    // Binding turns the direction about the vertical axis: y stays 0.6 and the horizontal part
    // keeps its length of 0.8, as 0.7456² + 0.2899² is about 0.64.
    ExpectVector(Vector("cWaterLightDirection"), {-0.7456f, 0.6f, 0.2899f, 0}, "a sun bound to the camera");
}

TEST_F(WaterManagerEngine, ExactTimesGiveTheCausticPhases)
{
    struct Case
    {
        int32 ms;
        std::vector<float> caustic;
    };
    ASSERT_TRUE(Start());
    Quality(1);
    for (const Case& c : {Case {0, {0, 0, 0, 0.5f}}, Case {25000, {0.75f, 0.75f, 0.5f, 0}},
                          Case {50000, {0.5f, 0.5f, 0, 0.5f}}}) {
        Engine()->m_TotalTime = c.ms;
        // The manager is called directly, because a whole frame would move the time on. At 25 s
        // the phases are 0.75, 0.75, 0.5 and 0.5 + 0.5, which wraps to 0.
        Water()->BeginFrame();
        ExpectVector(Vector("cWaterCaustic"), c.caustic, "caustic");
    }
}

TEST_F(WaterManagerEngine, TheActiveAmbientMapGivesTheWavesTheColourAndTheDepth)
{
    ASSERT_TRUE(Start());
    Quality(2);
    AMBIENTAREA area;
    area.settings.OceanWaterColor[0] = 0.1f;
    area.settings.OceanWaterColor[3] = 1.0f;
    area.settings.Water.MaxWaterDepth = 2.0f;
    area.settings.Water.WaveHeight[0] = 0.75f;
    CCommand(Writer(), RC_ADD_AMBIENT_AREA).Int(90).Bytes(&area, sizeof(area));
    WaveDepth(4.0f);
    Frame();
    ExpectVector(Vector("cWaterDepth"), {2, -2, 0.5f, -0.5f}, "the map's depth");
    EXPECT_NEAR(Vector("cWaterColorUnlighted")[0], 0.1f, 1e-6f);
    EXPECT_EQ(Water()->GetWaveDescription().WaveHeight[0], 0.75f) << "the map overrides command 151 every frame";
    CCommand(Writer(), RC_SET_AMBIENT_MAP_ENABLED).Byte(0);
    // The frame before left the map's waves in the manager's description, so the test sends its
    // own again once the map is disabled.
    WaveDepth(4.0f);
    Frame();
    ExpectVector(Vector("cWaterDepth"), {4, -4, 0.25f, -0.25f}, "switched off: the manager's own waves");
}

TEST_F(WaterManagerEngine, AChangeOfTheWaterSettingsAsksForTheShadersAgain)
{
    ASSERT_TRUE(Start());
    Quality(1);
    int32 flags = 0;
    Water()->ApplySettings(&flags);
    EXPECT_EQ(flags, 1) << "block B changed in the last record";
    RenderSettingsRecord same;
    same.m_Settings[1] = 1;
    Engine()->m_pSettings->Apply(same);
    // Cleared by hand, so that the 1 from the first call cannot be mistaken for a new request.
    flags = 0;
    Water()->ApplySettings(&flags);
    EXPECT_EQ(flags, 0) << "nothing of the water changed";
    // Quality 4 switches caustics on: their texture is asked for.
    Quality(4);
    EXPECT_TRUE(Water()->AreCausticsOn());
    EXPECT_NE(Water()->GetCausticsTexture(), nullptr);
    Quality(1);
    // Lowering the quality drops the texture, so a pointer taken from GetCausticsTexture should
    // not be kept across a settings change.
    EXPECT_EQ(Water()->GetCausticsTexture(), nullptr) << "released with the caustics off";
}

} // namespace
