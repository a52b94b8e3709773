// The forces: the wind offset cloth reads, the wind and storm of a frame,
// the trapezoid that fits the force map to the camera's footprint, and on
// the headless engine the maps, defines and passes the settings give.

#include "render/environment/ForceManager.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderTarget.h"
#include "render/environment/CameraManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/WaterManager.h"
#include "render/output/GUIManager.h"
#include "render/renderers/RenderTargetRenderer.h"
#include "render/renderers/Renderer.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "tests/render/environment/EnvironmentEngineFixture.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace QuorTest;

// The forces' settings as the settings object holds them.
struct SettingsAccess : CEngineSettings
{
    // Naming the member through SettingsAccess gives the access a derived class has, while the
    // result is still a pointer to a member of CEngineSettings. It therefore applies to the
    // engine's own settings object without a cast, and the returned reference lets a test write
    // the block in place.
    static SSettingsBlockC& BlockC(CEngineSettings& settings) { return settings.*(&SettingsAccess::m_BlockC); }
};

TEST(ForceManagerWindOffset, FollowsTheDriftTheStormAndTheFactors)
{
    // As the formula below uses them, wind[2] scales the sway and wind[3] the push of the storm;
    // storm[0] and storm[1] shift the phase in x and z, storm[2] and storm[3] give the push its
    // direction. wind[0] and wind[1] do not enter the offset; the third row fills them so that a
    // use of them would show.
    struct Case
    {
        const char* what;
        float position[3];
        float wind[4];
        float storm[4];
    };
    const Case cases[] = {
        {"the origin, no drift or storm", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"a point, no storm", {4.5f, 7.0f, 11.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"drift and storm", {-3.0f, 0.0f, 20.0f}, {1.0f, 0.5f, 0.4f, 2.0f}, {1.5f, -0.25f, 0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        CForceManager forces;
        std::copy(c.wind, c.wind + 4, forces.m_Wind);
        std::copy(c.storm, c.storm + 4, forces.m_Storm);
        const D3DXVECTOR3 offset = forces.GetWindOffset(D3DXVECTOR3(c.position));
        // The expected value is worked out again in double, which leaves the tolerance to the
        // float arithmetic under test. Third row: s = sin(-1 + 1.5) = 0.479, k = cos(1.818 - 0.25)
        // = 0.003, g = 0.501, so x = 0.479 x 0.05 x 0.4 - 0.6 x 2 x 0.501 x 0.15 = -0.081.
        const double s = std::sin(c.position[0] / 3.0 + c.storm[0]);
        const double k = std::cos(c.position[2] / 11.0 + c.storm[1]);
        // Brings the product from -1 .. 1 to 0 .. 1: the storm's push swells and dies down over
        // the ground but does not turn round.
        const double g = (s * k + 1.0) * 0.5;
        EXPECT_NEAR(offset.x, s * 0.05 * c.wind[2] - c.storm[2] * c.wind[3] * g * 0.15, 1e-6) << c.what;
        EXPECT_EQ(offset.y, 0.0f) << c.what;
        EXPECT_NEAR(offset.z, k * 0.05 * c.wind[2] - c.storm[3] * c.wind[3] * g * 0.15, 1e-6) << c.what;
    }
    // Here just one entry is set, so the check also needs a constructed manager to start with no
    // phase and no storm push: s = 0 and k = 1 leave 0.05 x 2 = 0.1 in z.
    CForceManager forces;
    forces.m_Wind[2] = 2.0f;
    EXPECT_FLOAT_EQ(forces.GetWindOffset(D3DXVECTOR3(0.0f, 0.0f, 0.0f)).z, 0.1f) << "0.05 x A at the origin";
}

// The camera's view-projection: at the height, pitched down by the angle,
// field of view 0.9, near 0.5, far 600, square.
D3DXMATRIX CameraViewProjection(float height, float pitch, D3DXVECTOR3& direction)
{
    const D3DXVECTOR3 eye(30.0f, height, -10.0f);
    // A unit vector, since the squares of sine and cosine add up to 1; y is negative when looking
    // down. It goes back to the caller because ForceTrapezoid takes its y. At a pitch of half pi
    // it would be parallel to the up vector and the look-at matrix would break down, so the cases
    // stop at 1.3.
    direction = D3DXVECTOR3(0.0f, -std::sin(pitch), std::cos(pitch));
    const D3DXVECTOR3 at = eye + direction * 10.0f;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.9f, 1.0f, 0.5f, 600.0f);
    // D3DX multiplies row vectors from the left, so the view comes first.
    return view * projection;
}

// Follows the path of the force map's projection: the inverse view-projection gives the footprint,
// the footprint gives the trapezoid, and view times trapezoid must take the footprint's eight
// corners into -1 .. 1.
TEST(ForceManagerTrapezoid, TheFootprintsCornersMapIntoTheUnitSquare)
{
    struct Case
    {
        float height, pitch;
    };
    // Half the field of view is 0.45. At pitch 0.35 the upper edge of the view points 0.10 above
    // the horizon and does not meet the ground; at 1.3 the lower edge passes the vertical (1.75
    // against 1.571) and looks back behind the eye. The height 15 lies below the level of 20 at
    // which the lower edges otherwise start.
    const Case cases[] = {{60.0f, 0.35f}, {80.0f, 0.7854f}, {40.0f, 1.3f}, {15.0f, 0.6f}};
    for (const Case& c : cases) {
        D3DXVECTOR3 direction;
        const D3DXMATRIX viewProjection = CameraViewProjection(c.height, c.pitch, direction);
        D3DXMATRIX inverse;
        // D3DXMatrixInverse returns null for a singular matrix, and a footprint from such an
        // inverse would mean nothing.
        ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &viewProjection), nullptr);
        const ForceFootprint footprint = ComputeForceFootprint(inverse, c.height);
        for (int32 i = 0; i < 4; ++i)
            EXPECT_GE(footprint.Far[i].y, -1e-3f) << "height " << c.height << ": no far end below the ground";
        // The lower edges start where the view comes down to 20.
        for (int32 i = 2; i < 4 && c.height > 20.0f; ++i)
            EXPECT_NEAR(footprint.Near[i].y, 20.0f, 1e-3f) << "height " << c.height;
        const D3DXMATRIX view = ForceView();
        const D3DXMATRIX trapezoid = ForceTrapezoid(footprint, view, direction.y);
        // The identity is the answer for a footprint that cannot be fitted, as the next test
        // shows. Without this check a needless fallback would be harder to tell from a poor fit.
        EXPECT_FALSE(D3DXMatrixIsIdentity(&trapezoid)) << "height " << c.height;
        const D3DXMATRIX forceViewProjection = view * trapezoid;
        // The limits start the wrong way round and outside the square, so the first corner
        // replaces all four.
        float lowX = 2.0f, highX = -2.0f, lowY = 2.0f, highY = -2.0f;
        for (int32 i = 0; i < 8; ++i) {
            const D3DXVECTOR3& p = i < 4 ? footprint.Near[i] : footprint.Far[i - 4];
            D3DXVECTOR4 clip;
            D3DXVec3Transform(&clip, &p, &forceViewProjection);
            // Must hold before the division: with a negative w a corner behind the projection
            // could be mirrored into the square and pass the range checks.
            ASSERT_GT(clip.w, 0.0f) << "height " << c.height << " corner " << i;
            const float x = clip.x / clip.w;
            const float y = clip.y / clip.w;
            EXPECT_LE(std::fabs(x), 1.0f + 1e-4f) << "height " << c.height << " corner " << i;
            EXPECT_LE(std::fabs(y), 1.0f + 1e-4f) << "height " << c.height << " corner " << i;
            lowX = std::min(lowX, x);
            highX = std::max(highX, x);
            lowY = std::min(lowY, y);
            highY = std::max(highY, y);
        }
        // The trapezoid is tight: the footprint reaches every side of the square.
        EXPECT_NEAR(lowY, -1.0f, 1e-4f) << "height " << c.height;
        EXPECT_NEAR(highY, 1.0f, 1e-4f) << "height " << c.height;
        // Across the map just the wider side has to reach the edge: -1.0 and 0.6 would pass. In y
        // both ends are required.
        EXPECT_NEAR(std::max(-lowX, highX), 1.0f, 1e-4f) << "height " << c.height;
    }
}

// Both ways in which the fit has nothing to divide by: a far edge of zero length, and a top line
// and base line with no distance between them.
TEST(ForceManagerTrapezoid, AFootprintWithoutExtentGivesTheIdentity)
{
    ForceFootprint point;
    for (int32 i = 0; i < 4; ++i) {
        point.Near[i] = D3DXVECTOR3(5.0f, 0.0f, 5.0f);
        point.Far[i] = D3DXVECTOR3(5.0f, 0.0f, 5.0f);
    }
    D3DXMATRIX trapezoid = ForceTrapezoid(point, ForceView(), -0.5f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&trapezoid)) << "a far edge of no length";
    // A far edge with length but all points on one line across the map: no
    // distance between top and base line.
    ForceFootprint line;
    for (int32 i = 0; i < 4; ++i) {
        line.Near[i] = D3DXVECTOR3(static_cast<float>(i), 0.0f, 2.0f);
        line.Far[i] = D3DXVECTOR3(static_cast<float>(i) * 3.0f, 0.0f, 2.0f);
    }
    trapezoid = ForceTrapezoid(line, ForceView(), -0.5f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&trapezoid)) << "top and base line coincide";
    // A division by the missing distance would leave infinities or NaN; testing entry by entry
    // shows where they sit.
    for (int32 r = 0; r < 4; ++r)
        for (int32 c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(trapezoid.m[r][c]));
}

// Gives the tests below a started headless engine and three helpers. The camera goes through the
// command writer, the water quality straight into the engine, so the camera needs a processed
// frame before it counts.
class ForceManagerEngine : public EnvironmentEngineFixture
{
protected:
    // Null when the slot is empty or holds another type, so a test that starts the engine checks
    // it before the first use.
    CForceManager* Forces() const { return dynamic_cast<CForceManager*>(Engine()->GetManager(MANAGER_FORCE)); }
    // Applies a whole new record, so the settings other than entry 1 go to the record's defaults.
    // The tests use quality 1 for water without dynamic waves and 3 for water with them.
    void WaterQuality(int32 quality)
    {
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        Engine()->ApplySettings(record, 1);
    }
    void Camera()
    {
        // The eye is 60 up and looks down at about 41 degrees, so the view meets the ground and
        // the force projection has a real footprint to fit.
        const float eye[3] = {0.0f, 60.0f, -60.0f};
        const float target[3] = {0.0f, 0.0f, 10.0f};
        CurrentCamera(Writer(), 81, eye, target);
    }
};

// Put into a renderer slot: the pass words a frame runs.
class CPassWords : public CRenderer
{
public:
    // Draws nothing: after a pass that runs with this renderer in the slot, the target still holds
    // what the pass cleared it to.
    void Render() override { m_Passes.push_back(GetEngine()->GetPassFlags()); }
    std::vector<uint32> m_Passes;
};

TEST_F(ForceManagerEngine, AFrameOfTenSecondsLeavesTheDriftAndTheStorm)
{
    ASSERT_TRUE(Start());
    CForceManager* forces = Forces();
    ASSERT_NE(forces, nullptr);
    // The wind is written directly and UpdateWind called by hand, so the frame time set next is
    // exactly the one used. It is in milliseconds: 10000 is ten seconds, too long a step to be
    // applied.
    forces->m_Wind[0] = 2.0f;
    forces->m_Wind[1] = 0.0f;
    Engine()->m_FrameTime = 10000;
    forces->UpdateWind();
    EXPECT_EQ(forces->GetStorm()[0], 0.0f);
    EXPECT_EQ(forces->GetStorm()[2], 0.0f);
    // Half a second: the drift grows by the wind and the storm turns to it.
    Engine()->m_FrameTime = 500;
    forces->UpdateWind();
    // Drift: 2.0 x 0.5 s = 1.0. Entries 2 and 3 hold a direction of length one, so the wind (2, 0)
    // gives (1, 0) whatever its strength.
    EXPECT_FLOAT_EQ(forces->GetStorm()[0], 1.0f);
    EXPECT_FLOAT_EQ(forces->GetStorm()[1], 0.0f);
    EXPECT_FLOAT_EQ(forces->GetStorm()[2], 1.0f);
    EXPECT_FLOAT_EQ(forces->GetStorm()[3], 0.0f);
    // The same update also hands both vectors to the shaders; a null pointer would mean that the
    // constant is not there.
    const float* storm = Constant("cStorm");
    ASSERT_NE(storm, nullptr);
    EXPECT_FLOAT_EQ(storm[0], 1.0f);
    const float* wind = Constant("cWind");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind[0], 2.0f);
    // A wind across the storm turns it part of the way.
    forces->m_Wind[0] = 0.0f;
    forces->m_Wind[1] = 1.0f;
    Engine()->m_FrameTime = 250;
    forces->UpdateWind();
    // The turned direction has to stay at length one. By the figures in the message, a quarter of
    // the way from (1, 0) to (0.71, 0.71) is (0.93, 0.18), which scaled back to length one is
    // about (0.98, 0.19). The checks are looser and ask just for a turn that has not reached the
    // middle.
    const float x = forces->GetStorm()[2];
    const float z = forces->GetStorm()[3];
    EXPECT_NEAR(x * x + z * z, 1.0f, 1e-5f);
    EXPECT_GT(z, 0.0f);
    EXPECT_GT(x, z) << "a quarter of the way towards (0.71, 0.71)";
    // The frame time was forced by hand, so it is put back before the fixture comes down.
    Engine()->m_FrameTime = 0;
}

TEST_F(ForceManagerEngine, WithTheForcesOffThereIsNoForceMapPassAndTheTextureProjectionIsTheIdentity)
{
    ASSERT_TRUE(Start());
    Camera();
    WaterQuality(1);
    Frame();
    CForceManager* forces = Forces();
    EXPECT_FALSE(forces->AreForcesOn());
    EXPECT_EQ(forces->GetForceMap(), nullptr);
    EXPECT_FALSE(HasDefine("FORCE_STORMFORCES_ENABLED"));
    EXPECT_FALSE(HasDefine("FORCE_UNITFORCES_ENABLED"));
    EXPECT_FALSE(HasDefine("FORCE_DYNAMICWAVES_ENABLED")) << "chunk water has no dynamic waves";
    // The constant must still be there with the forces off, holding a matrix that leaves positions
    // unchanged.
    const float* vpp = Constant("cMtxForceVPP");
    ASSERT_NE(vpp, nullptr);
    const D3DXMATRIX identity = [] {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }();
    // The identity is stored, not computed, so the sixteen floats are compared exactly.
    for (int32 i = 0; i < 16; ++i)
        EXPECT_EQ(vpp[i], static_cast<const float*>(identity)[i]) << i;
    // Without dynamic waves the ocean's waves are brought up to date from
    // the preparation, once a frame.
    const int32 before = forces->GetOceanWaveUpdates();
    Frame();
    EXPECT_EQ(forces->GetOceanWaveUpdates(), before + 1);
}

TEST_F(ForceManagerEngine, TheDynamicWavesPassClearsItsMapToTheRestValue)
{
    ASSERT_TRUE(Start());
    Camera();
    CPassWords recorder;
    recorder.SetEngine(Engine());
    // A reference to the table entry, so that assigning to it swaps the renderer the engine calls.
    CRenderer*& slot = Engine()->m_Renderers[RENDERER_FORCE];
    CRenderer* original = slot;
    slot = &recorder;
    // The new quality builds the dynamic waves map at once: it is checked below before a frame has
    // run.
    WaterQuality(3);
    CForceManager* forces = Forces();
    ASSERT_TRUE(forces->AreDynamicWavesOn());
    ASSERT_NE(forces->GetDynamicWavesMap(), nullptr);
    EXPECT_EQ(forces->GetDynamicWavesMap()->GetDesc().Width, 512);
    EXPECT_TRUE(HasDefine("FORCE_DYNAMICWAVES_ENABLED"));
    const int32 before = forces->GetOceanWaveUpdates();
    Frame();
    // The recorder lives on the stack, so the engine's table must not keep its address after the
    // test ends.
    slot = original;
    EXPECT_NE(std::find(recorder.m_Passes.begin(), recorder.m_Passes.end(), kDynamicWavesPass), recorder.m_Passes.end());
    // Water quality alone does not bring the force map with it: the forces stay off and their pass
    // must not run.
    EXPECT_EQ(std::count(recorder.m_Passes.begin(), recorder.m_Passes.end(), kForceMapPass), 0);
    EXPECT_EQ(forces->GetOceanWaveUpdates(), before + 1) << "after the pass, which filled the map";
    auto* map = dynamic_cast<CRenderTarget9*>(forces->GetDynamicWavesMap());
    ASSERT_NE(map, nullptr);
    UINT w = 0;
    UINT h = 0;
    const std::vector<uint8> texels = ReadPixels(map->GetColourSurface(0), &w, &h);
    ASSERT_EQ(texels.size(), static_cast<size_t>(w) * h * 4);
    // Counts the wrong texels instead of testing each one, so a bad clear gives one failure and
    // not 512 x 512 of them.
    int32 other = 0;
    for (size_t i = 0; i < texels.size(); i += 4)
        other += texels[i] != 127 || texels[i + 1] != 0 || texels[i + 2] != 127 || texels[i + 3] != 0;
    EXPECT_EQ(other, 0) << "B, G, R, A = (127, 0, 127, 0)";
    // The pass pushes its target; a depth of zero shows that what was pushed has been popped
    // again.
    EXPECT_EQ(Engine()->m_pDevice->GetRenderTargetStackDepth(), 0u);
}

TEST_F(ForceManagerEngine, ForcesSwitchedOnInTheSettingsGiveTheForceMapItsPassAndProjection)
{
    ASSERT_TRUE(Start());
    Camera();
    // The field is set in the settings object itself, and has to be set before the command runs,
    // because the rebuild reads it from there.
    SettingsAccess::BlockC(*Engine()->m_pSettings).m_Zero = 1;
    // Command 164 rebuilds from the settings: its payload does not switch.
    const uint32 words[3] = {64, 64, 0};
    CCommand(Writer(), RC_SET_FORCE_PARAMETERS).Bytes(words, sizeof(words));
    CPassWords recorder;
    recorder.SetEngine(Engine());
    CRenderer*& slot = Engine()->m_Renderers[RENDERER_FORCE];
    CRenderer* original = slot;
    slot = &recorder;
    Frame();
    slot = original;
    CForceManager* forces = Forces();
    ASSERT_TRUE(forces->AreForcesOn());
    ASSERT_NE(forces->GetForceMap(), nullptr);
    // None of the payload's numbers shows here: the width is 256 although the command carries 64
    // twice.
    EXPECT_EQ(forces->GetForceMap()->GetDesc().Width, 256);
    EXPECT_TRUE(HasDefine("FORCE_UNITFORCES_ENABLED"));
    EXPECT_EQ(std::count(recorder.m_Passes.begin(), recorder.m_Passes.end(), kForceMapPass), 1);
    // The force map is bound for the shaders after its pass.
    EXPECT_NE(ConstantTexture("cForceMap"), nullptr);
    // The texture projection is the trapezoid with the half-texel bias.
    const D3DXMATRIX& vp = forces->GetForceViewProjection();
    const D3DXMATRIX& vpp = forces->GetForceTextureProjection();
    // Clip space runs from -1 to 1 and texture space from 0 to 1 with y downwards, hence the
    // factors 0.5 and -0.5. The offset is 0.5 plus half a texel, 0.5 + 0.5 / 256 = 0.501953, and
    // is multiplied by the w column, _14 and _24.
    EXPECT_NEAR(vpp._11, vp._11 * 0.5f + vp._14 * (0.5f + 0.5f / 256.0f), 1e-5f);
    EXPECT_NEAR(vpp._22, vp._22 * -0.5f + vp._24 * (0.5f + 0.5f / 256.0f), 1e-5f);
    EXPECT_FALSE(D3DXMatrixIsIdentity(&vpp));
    SettingsAccess::BlockC(*Engine()->m_pSettings).m_Zero = 0;
}

} // namespace

namespace
{

// The render-target renderer's tiles of the environment's targets, selected
// by its command, in the order of its entries: water reflection and lake
// reflection, water and lake refraction, then the two force maps.
TEST_F(ForceManagerEngine, TheRenderTargetTilesShowTheWaterLakeAndForceTargets)
{
    ASSERT_TRUE(Start());
    Camera();
    // Six targets have to exist at once: quality 3 brings the dynamic waves map, as in the test
    // above, and m_Zero with the command that follows brings the force map.
    RenderSettingsRecord record;
    record.m_Settings[1] = 3;
    record.m_Settings[2] = 1;
    record.m_Settings[3] = 1;
    Engine()->ApplySettings(record, 1);
    SettingsAccess::BlockC(*Engine()->m_pSettings).m_Zero = 1;
    const uint32 words[3] = {64, 64, 0};
    CCommand(Writer(), RC_SET_FORCE_PARAMETERS).Bytes(words, sizeof(words));
    // The frame is written by hand so that the renderer's command lies between its begin and end.
    BeginFrame();
    // The bits are ORed to 0x111E0, so the order in which they are written here is lost; the order
    // of the tiles comes from the renderer.
    WriteRenderCommand(Writer(), RC_SET_RENDER_TARGET_RENDERER_VALUE, 0x40 | 0x20 | 0x1000 | 0x10000 | 0x80 | 0x100);
    EndFrame();
    ASSERT_TRUE(m_Interface->ProcessFrame(true));
    // The frame has built the targets, so the switch can go back before the checks.
    SettingsAccess::BlockC(*Engine()->m_pSettings).m_Zero = 0;

    const auto* water = dynamic_cast<const CWaterManager*>(Engine()->GetManager(MANAGER_WATER));
    const auto* lakes = dynamic_cast<const CLakeManager*>(Engine()->GetManager(MANAGER_LAKE));
    const CForceManager* forces = Forces();
    ASSERT_NE(water, nullptr);
    ASSERT_NE(lakes, nullptr);
    const std::vector<const void*> expected = {water->GetReflectionTarget(),   lakes->GetReflectionTexture(),
                                               water->GetRefractionTarget(),   lakes->GetRefractionTexture(),
                                               forces->GetDynamicWavesMap(), forces->GetForceMap()};
    // A target that is not there would be null here too, and the comparison below would then blame
    // the order of the tiles.
    for (const void* target : expected)
        ASSERT_NE(target, nullptr);
    auto* targets = dynamic_cast<CRenderTargetRenderer*>(Engine()->GetRenderer(RENDERER_RENDERTARGET));
    ASSERT_NE(targets, nullptr);
    auto* gui = dynamic_cast<CGUIManager*>(Engine()->GetManager(MANAGER_GUI));
    ASSERT_NE(gui, nullptr);
    // Rendering outside a frame leaves the batches in the GUI manager, where they can be read
    // until EndFrame clears them.
    targets->Render();
    EXPECT_EQ(BatchTexturesOf(gui), expected);
    // Four vertices for each of the six tiles. Vertex 20 is thus the first of the sixth tile,
    // which with one tile a row starts at y = 5 x 128 = 640.
    ASSERT_EQ(gui->GetStoreCount(), 24u);
    // Tiles of 128 on a frame narrower than one: one tile a row.
    uint32 width = 0;
    uint32 height = 0;
    Engine()->m_pDevice->GetBackBufferSize(width, height);
    ASSERT_LT(width, 256u);
    EXPECT_FLOAT_EQ(gui->GetStoreVertex(20).X, 0.0f);
    EXPECT_FLOAT_EQ(gui->GetStoreVertex(20).Y, 640.0f);
    gui->EndFrame();

    // Only the shadow entry: its map is not there, so nothing is drawn.
    targets->m_Value = 0x2;
    targets->Render();
    EXPECT_TRUE(BatchTexturesOf(gui).empty());
    gui->EndFrame();
}

} // namespace
