// The ocean's render targets and passes on the headless engine: which passes
// and defines the water settings give, the mirrored and clipped camera a
// renderer sees inside the passes, the targets bound before a pass coming
// back after it, and the device's render-target stack and depth-copy query.

#include "render/environment/WaterManager.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D10.h"
#include "render/environment/CameraManager.h"
#include "render/environment/ForceManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/OceanWater.h"
#include "render/environment/SkyManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/Texture.h"
#include "render/resources/d3d9/Shader9.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "platform/gfx/TestHooks.h"
#include "render/resources/d3d10/RenderTarget10.h"
#include "render/resources/d3d10/Texture10.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/HeadlessDevice10.h"
#include "tests/render/environment/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace QuorTest;

// The order matters: Defines() collects names in this order and the tests compare whole vectors,
// so an expected list must name its defines in the same sequence.
constexpr const char* kDefines[4] = {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED",
                                     "WATER_BACKBUFFER_REFRACTION", "WATER_CAUSTICS_ENABLED"};

// Put into a renderer slot of the main pass: what every pass shows it.
class CPassRecorder : public CRenderer
{
public:
    // Runs once for each pass that draws the replaced slot. The pass word is stored before the
    // camera is looked up, so without an active camera m_Passes grows and the two matrix lists do
    // not; an index is shared by all three lists only while their sizes agree.
    void Render() override
    {
        const uint32 pass = GetEngine()->GetPassFlags();
        m_Passes.push_back(pass);
        auto* cameras = dynamic_cast<CCameraManager*>(GetEngine()->GetManager(MANAGER_CAMERA));
        CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
        if (!camera)
            return;
        // Stores the matrices as they stand during the pass. The water passes change the camera
        // and put it back, so reading it after the frame would show only the scene's own matrices.
        m_Views.push_back(camera->GetView());
        m_Projections.push_back(camera->GetProjection());
    }
    std::vector<uint32> m_Passes;
    std::vector<D3DXMATRIX> m_Views;
    std::vector<D3DXMATRIX> m_Projections;
};

// Fixture that swaps one renderer of the engine for a recorder, sets the water settings and runs
// whole frames. The usual order is Start(), Camera(), Settings(), Install() and Frame(); the
// helpers reach into the engine, so Start() has to come first.
class WaterManagerPasses : public GUIEngineFixture
{
protected:
    // The recorder is a member of this fixture and not the engine's object, so the slot must hold
    // its own renderer again before the base class takes the engine down.
    void TearDown() override
    {
        Uninstall();
        GUIEngineFixture::TearDown();
    }
    CWaterManager* Water() const { return dynamic_cast<CWaterManager*>(Engine()->GetManager(MANAGER_WATER)); }
    CCamera* ActiveCamera() const
    {
        auto* cameras = dynamic_cast<CCameraManager*>(Engine()->GetManager(MANAGER_CAMERA));
        return cameras ? cameras->GetActiveCamera() : nullptr;
    }
    // Water quality with the reflection, refraction and frame-buffer refraction switches.
    void Settings(int32 quality, bool reflection, bool refraction, bool backBuffer)
    {
        // Only the four water switches are written here; the rest of the record keeps what its
        // constructor gives. The settings take effect at once, without a frame in between.
        RenderSettingsRecord record;
        record.m_Settings[1] = quality;
        record.m_Settings[2] = reflection ? 1 : 0;
        record.m_Settings[3] = refraction ? 1 : 0;
        record.m_Settings[20] = backBuffer ? 1 : 0;
        Engine()->ApplySettings(record, 1);
    }
    // Writes an empty frame and has the engine process it, which runs the passes. A failed ASSERT
    // leaves only this helper, so the calling test goes on with its next line.
    void Frame()
    {
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    void Camera()
    {
        // The eye is 30 above the origin and 40 behind it, looking down at it, so the water plane
        // around y = 0 is in view.
        const float eye[3] = {0.0f, 30.0f, -40.0f};
        const float target[3] = {0.0f, 0.0f, 0.0f};
        CurrentCamera(Writer(), 61, eye, target);
    }
    // The first multisampling mode of two samples or more; -1 without one.
    int32 FirstMultisampleMode() const
    {
        // The result is an index into the device's mode list, the form SelectMultisampleMode
        // takes, and not a sample count. With sample counts 1, 4, 8 it would be 1.
        const std::vector<MultisampleMode>& modes = Engine()->m_pDevice->GetMultisampleModes();
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i].SampleCount >= 2)
                return static_cast<int32>(i);
        return -1;
    }
    // Replaces the lake renderer, so the lakes draw nothing while the recorder is in. Call it once
    // per test: a second call would save the recorder itself as the original and the real renderer
    // could not be put back.
    void Install()
    {
        // A reference to the engine's own pointer, so that the assignment below changes the slot
        // and not a local copy.
        CRenderer*& slot = Engine()->m_Renderers[RENDERER_LAKE];
        m_Original = slot;
        m_Recorder.SetEngine(Engine());
        slot = &m_Recorder;
    }
    // Does nothing unless the slot still holds the recorder, so TearDown can call it after tests
    // that never installed one or whose Start() failed.
    void Uninstall()
    {
        if (m_Interface && Engine() && Engine()->m_Renderers[RENDERER_LAKE] == &m_Recorder)
            Engine()->m_Renderers[RENDERER_LAKE] = m_Original;
    }
    std::vector<std::string> Defines() const
    {
        // Starts from the expected names and asks for each one, so defines set by other parts of
        // the engine never appear in the result.
        std::vector<std::string> present;
        CShaderDefines* defines = Engine()->m_pDevice->GetShaderDefines();
        for (const char* name : kDefines) {
            if (defines->HasDefine(name))
                present.emplace_back(name);
        }
        return present;
    }
    // The ocean and lake passes of the frame, in order (the force maps'
    // passes of the projected-grid qualities are the forces' own).
    std::vector<uint32> WaterPasses() const
    {
        // Drops the words without a water bit, such as the main pass's 1. A frame with both water
        // passes therefore gives {0xF0020, 0xF040}, though the recorder holds more entries.
        std::vector<uint32> passes;
        for (uint32 pass : m_Recorder.m_Passes) {
            if (pass & kWaterPassMask)
                passes.push_back(pass);
        }
        return passes;
    }
    // Compares element by element with a tolerance of 0.0001, since the expected matrices are
    // products computed here and may round differently from the engine's.
    static void ExpectMatrix(const D3DXMATRIX& got, const D3DXMATRIX& expected, const char* what)
    {
        for (int32 r = 0; r < 4; ++r) {
            for (int32 c = 0; c < 4; ++c)
                EXPECT_NEAR(got.m[r][c], expected.m[r][c], 1e-4f) << what << " [" << r << "][" << c << "]";
        }
    }

    // Its lists grow with every frame while it is installed. A test that looks at one frame either
    // clears them first or installs the recorder just before that frame.
    CPassRecorder m_Recorder;
    CRenderer* m_Original = nullptr;
};

TEST_F(WaterManagerPasses, TheSettingsGiveTheirPassesTargetsAndDefines)
{
    struct Case
    {
        const char* what;
        int32 quality;
        bool reflection, refraction, backBuffer;
        std::vector<uint32> passes;
        std::vector<std::string> defines;
        // Sizes of the reflection and refraction targets; 0 for none.
        int32 reflectionSize, refractionSize;
    };
    // The sizes follow the 64 pixel back buffer: 64 * 0.6 = 38.4, cut to 38. The second case has
    // its refraction switch off and still expects the refraction pass, as quality 3 gives it
    // together with the reflection. The last case has both switches on and expects nothing,
    // because quality 0 overrules them. It must stay last, since the check of the remaining
    // targets after the loop needs the water off.
    const std::vector<Case> cases = {
        {"refraction only", 1, false, true, false, {0xF0020}, {"WATER_REFRACTION_ENABLED"}, 0, 38},
        {"both without back buffer",
         3,
         true,
         false,
         false,
         {0xF0020, 0xF040},
         {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED"},
         38,
         38},
        {"water off", 0, true, true, false, {}, {}, 0, 0},
    };
    ASSERT_TRUE(Start());
    Camera();
    Install();
    // All cases run on one engine, so each also checks that the passes, defines and targets of the
    // case before it are gone.
    for (const Case& c : cases) {
        Settings(c.quality, c.reflection, c.refraction, c.backBuffer);
        m_Recorder.m_Passes.clear();
        Frame();
        EXPECT_EQ(WaterPasses(), c.passes) << c.what;
        EXPECT_EQ(Defines(), c.defines) << c.what;
        CRenderTarget* reflection = Water()->GetReflectionTarget();
        CRenderTarget* refraction = Water()->GetRefractionTarget();
        // A missing target counts as size 0, so one comparison covers both whether the target
        // exists and how wide it is.
        EXPECT_EQ(reflection ? reflection->GetDesc().Width : 0, c.reflectionSize) << c.what;
        EXPECT_EQ(refraction ? refraction->GetDesc().Width : 0, c.refractionSize) << c.what;
        EXPECT_EQ(Water()->GetDepthTexture(), nullptr) << c.what << ": only the back-buffer mode copies the depth";
        EXPECT_EQ(Water()->GetSceneDepthTarget(), nullptr) << c.what;
        EXPECT_EQ(Water()->GetPassDepthBuffer() != nullptr, c.quality != 0) << c.what << ": every case with water has a pass";
        EXPECT_EQ(Engine()->m_pDevice->GetRenderTargetStackDepth(), 0u) << c.what << ": every pass popped its entry";
    }
    // Off, every target of the water went back to the texture manager: what
    // stays is the sky's cube map, the forces' dynamic-waves map and the
    // lakes' three, which follow their own switches (water off leaves them on).
    auto* textures = dynamic_cast<CTextureManager*>(Engine()->GetManager(MANAGER_TEXTURE));
    // These managers own the targets that may remain. Their pointers are collected to be compared
    // with the texture manager's whole list.
    const auto* sky = dynamic_cast<CSkyManager*>(Engine()->GetManager(MANAGER_SKY));
    const auto* forces = dynamic_cast<CForceManager*>(Engine()->GetManager(MANAGER_FORCE));
    const auto* lakes = dynamic_cast<const CLakeManager*>(Engine()->GetManager(MANAGER_LAKE));
    ASSERT_NE(lakes, nullptr);
    std::vector<CRenderTarget*> kept;
    for (const auto& entry : textures->RenderTargets)
        kept.push_back(entry.second);
    std::vector<CRenderTarget*> expected = {sky->GetCubeMap(), forces->GetDynamicWavesMap(),
                                            lakes->GetReflectionTexture(), lakes->GetRefractionTexture(),
                                            lakes->GetDepthBuffer()};
    // Both lists are sorted by address because the order of the texture manager's entries says
    // nothing here. After that a leaked, a missing or a doubled target makes the vectors differ.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// Runs no frame: the defines and the caustics texture have to be right as soon as the settings are
// applied.
TEST_F(WaterManagerPasses, TheCausticsDefineFollowsTheSwitchAndTheTexture)
{
    ASSERT_TRUE(Start());
    int32 flags = 0;
    Settings(4, true, true, false);
    // Calls the manager directly to see the word it reports through. The word starts at 0, so a
    // set bit 0 can only come from this call.
    Water()->ApplySettings(&flags);
    EXPECT_EQ(flags & 1, 1);
    ASSERT_NE(Water()->GetCausticsTexture(), nullptr);
    EXPECT_EQ(Defines(), (std::vector<std::string> {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED",
                                                    "WATER_CAUSTICS_ENABLED"}));
    // Same switches, one quality step lower: the texture and its define must go together, or a
    // shader would be compiled to sample a texture that is not there.
    Settings(3, true, true, false);
    EXPECT_EQ(Water()->GetCausticsTexture(), nullptr);
    EXPECT_EQ(Defines(), (std::vector<std::string> {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED"}));
}

// The chunk water's effect compiles under each set of water defines its
// manager leaves, and the caustics texture those settings ask for loads.
TEST_F(WaterManagerPasses, TheChunkWaterEffectCompilesWithTheWaterDefines)
{
    struct Case
    {
        int32 quality;
        bool reflection, refraction, backBuffer;
        std::vector<std::string> defines;
    };
    // Qualities 2 and 4 ask for the caustics, 1 and 3 do not. Steps with and without them
    // alternate, so a define left from the case before would show up in the comparison.
    const Case cases[] = {
        {1, false, true, false, {"WATER_REFRACTION_ENABLED"}},
        {2, true, true, false, {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED", "WATER_CAUSTICS_ENABLED"}},
        {4, true, true, false, {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED", "WATER_CAUSTICS_ENABLED"}},
        {3, true, false, false, {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED"}},
    };
    // The data set's caustics in the test's game folder.
    const std::filesystem::path caustics = "data/graphics/effects/water/Caustics.png";
    // copy_file does not create folders, so the parent path has to exist first. It throws if the
    // source is missing or the target already exists, which fails the test before the engine
    // starts.
    std::filesystem::create_directories(m_Folder / caustics.parent_path());
    std::filesystem::copy_file(std::filesystem::path(QUOR_GAME_DIR) / caustics, m_Folder / caustics);
    ASSERT_TRUE(Start());
    Camera();
    for (const Case& c : cases) {
        Settings(c.quality, c.reflection, c.refraction, c.backBuffer);
        EXPECT_EQ(Defines(), c.defines) << c.quality;
        // Loaded after the settings, so that the effect is built with this case's defines. The
        // load may still be pending when the call returns; the loop below drives it to its end.
        CShader* loaded = Shaders()->LoadShader("data\\system\\shaders\\fx\\waterchunk.fx", nullptr, false);
        ASSERT_NE(loaded, nullptr) << c.quality;
        // Fetched again for each case, because a settings change can drop or replace the texture.
        CTexture* causticsTexture = Water()->GetCausticsTexture();
        // Each frame lets the loaders go on. The loop ends once no shader work is queued and the
        // caustics, if there are any, have a device texture; the limit of 20 frames turns a load
        // that never finishes into a failed check instead of a hang.
        for (int32 frame = 0; frame < 20 && (Shaders()->GetResourceCount() > 0 ||
                                             (causticsTexture != nullptr && !causticsTexture->HasDeviceTexture()));
             ++frame)
            Frame();
        auto* shader = dynamic_cast<CShader9*>(loaded);
        ASSERT_NE(shader, nullptr);
        EXPECT_NE(shader->GetEffect(), nullptr) << c.quality << ": waterchunk.fx compiles";
        EXPECT_EQ(shader->GetPassCount(0), 1) << c.quality;
        // Derived from the expected defines, so the texture is required exactly where the define
        // is, and a case can not ask for one without the other.
        const bool causticsWanted = std::find(c.defines.begin(), c.defines.end(), "WATER_CAUSTICS_ENABLED") != c.defines.end();
        EXPECT_EQ(causticsTexture != nullptr, causticsWanted) << c.quality;
        if (causticsTexture != nullptr) {
            EXPECT_TRUE(causticsTexture->HasDeviceTexture()) << c.quality << ": Caustics.png is in the data set";
        }
    }
}

// Records one settled frame and finds its three passes by their pass words: 0xF0020 for the
// refraction, 0xF040 for the reflection and 1 for the main pass. The matrices seen in each are
// then compared with ones computed from the scene camera.
TEST_F(WaterManagerPasses, TheReflectionPassSeesTheMirroredClippedCameraAndGivesItBack)
{
    ASSERT_TRUE(Start());
    Camera();
    Install();
    Settings(3, true, false, false);
    Frame();
    Frame();
    CCamera* camera = ActiveCamera();
    ASSERT_NE(camera, nullptr);
    // Copies, taken between two frames while no pass has altered the camera. A reference would
    // follow the changes made during the next frame.
    const D3DXMATRIX sceneView = camera->GetView();
    const D3DXMATRIX sceneProjection = camera->GetProjection();
    // The three lists are cleared together, or the index of a pass would no longer lead to its
    // matrices.
    m_Recorder.m_Passes.clear();
    m_Recorder.m_Views.clear();
    m_Recorder.m_Projections.clear();
    Frame();
    // Equal sizes prove that a camera was active at every call, so the index of a pass is valid in
    // the matrix lists too.
    ASSERT_EQ(m_Recorder.m_Passes.size(), m_Recorder.m_Views.size());
    // The list size stands for "not found". A pass that did not run keeps it and fails the
    // ASSERT_LT below before it can be used as an index.
    size_t reflection = m_Recorder.m_Passes.size();
    size_t refraction = reflection;
    size_t main = reflection;
    for (size_t i = 0; i < m_Recorder.m_Passes.size(); ++i) {
        if (m_Recorder.m_Passes[i] == 0xF040)
            reflection = i;
        else if (m_Recorder.m_Passes[i] == 0xF0020)
            refraction = i;
        else if (m_Recorder.m_Passes[i] == 1)
            main = i;
    }
    ASSERT_LT(reflection, m_Recorder.m_Passes.size());
    ASSERT_LT(refraction, m_Recorder.m_Passes.size());
    ASSERT_LT(main, m_Recorder.m_Passes.size());
    ASSERT_LT(refraction, reflection) << "the refraction pass is added first";

    // The plane is -y + 0.1 = 0, so the mirror lies at y = 0.1, slightly above the calm sea. A
    // point at height y goes to 0.2 - y: 2 becomes -1.8.
    const D3DXPLANE mirror(0.0f, -1.0f, 0.0f, 0.1f);
    D3DXMATRIX reflect;
    MatrixReflect(&reflect, &mirror);
    // Vectors are rows here, so the left matrix acts first: the world is mirrored and then seen
    // through the scene's view. The other order would mirror in view space.
    const D3DXMATRIX mirroredView = reflect * sceneView;
    ExpectMatrix(m_Recorder.m_Views[reflection], mirroredView, "the mirrored view");
    const D3DXMATRIX& clipped = m_Recorder.m_Projections[reflection];
    // Gives the clip-space z of a world point at height y in the reflection pass. Direct3D cuts
    // away what has z below 0, so the sign alone tells which side of the plane is drawn, and no
    // division by w is needed.
    auto clipZ = [&](float y) {
        const D3DXMATRIX m = mirroredView * clipped;
        const D3DXVECTOR4 p(2.0f, y, 3.0f, 1.0f);
        D3DXVECTOR4 out;
        D3DXVec4Transform(&out, &p, &m);
        return out.z;
    };
    // The two heights lie on either side of the mirror at 0.1, so the sign has to change between
    // them. A projection with the plane turned round would fail both checks.
    EXPECT_GE(clipZ(0.2f), 0.0f) << "above the mirror plane is drawn";
    EXPECT_LT(clipZ(0.0f), 0.0f) << "below it is clipped";

    // The refraction pass keeps the view and clips the projection at y = 0.5.
    ExpectMatrix(m_Recorder.m_Views[refraction], sceneView, "the refraction view");
    const D3DXPLANE surface(0.0f, 1.0f, 0.0f, -0.5f);
    // The expected matrix starts from the unclipped scene projection, so a clip left over from
    // another pass or an earlier frame would be noticed.
    ExpectMatrix(m_Recorder.m_Projections[refraction], ObliqueClipProjection(sceneView, sceneProjection, surface),
                 "the refraction projection");

    // The main pass and the camera after the frame have the scene's matrices again.
    ExpectMatrix(m_Recorder.m_Views[main], sceneView, "the main pass's view");
    ExpectMatrix(m_Recorder.m_Projections[main], sceneProjection, "the main pass's projection");
    ExpectMatrix(camera->GetView(), sceneView, "the view after the frame");
    ExpectMatrix(camera->GetProjection(), sceneProjection, "the projection after the frame");
}

// Makes the bind of one target fail on purpose. The pass must then be left out without a stack
// entry staying behind and without the mirrored camera reaching the main pass.
TEST_F(WaterManagerPasses, APassThatCanNotBindItsTargetLeavesTheSceneCameraAsItWas)
{
    ASSERT_TRUE(Start());
    Camera();
    Settings(3, true, false, false);
    Frame();
    CCamera* camera = ActiveCamera();
    ASSERT_NE(camera, nullptr);
    const D3DXMATRIX sceneView = camera->GetView();
    const D3DXMATRIX sceneProjection = camera->GetProjection();
    // The reflection target without its device binds nothing.
    CRenderTarget* reflection = Water()->GetReflectionTarget();
    ASSERT_NE(reflection, nullptr);
    // Kept to be put back right after the frame. The target is still the water's own, and later
    // work on it needs its device.
    CDirect3D* device = reflection->device;
    reflection->device = nullptr;
    // Installed only now, so the recorder holds nothing but the frame with the failing bind.
    Install();
    Frame();
    // Comes before the checks, because a failed ASSERT would leave the test and the target would
    // go into the teardown without a device.
    reflection->device = device;
    EXPECT_EQ(WaterPasses(), (std::vector<uint32> {0xF0020})) << "the reflection pass is skipped";
    EXPECT_EQ(Engine()->m_pDevice->GetRenderTargetStackDepth(), 0u);
    // The main pass is the last one recorded, so the back entries of the matrix lists belong to
    // it.
    ASSERT_EQ(m_Recorder.m_Passes.back(), 1u);
    ExpectMatrix(m_Recorder.m_Views.back(), sceneView, "the main pass's view");
    ExpectMatrix(m_Recorder.m_Projections.back(), sceneProjection, "the main pass's projection");
}

TEST_F(WaterManagerPasses, ThePassesClearTheirTargetsAndTheFrameKeepsItsOwn)
{
    ASSERT_TRUE(Start());
    // Looking up at the sky: the passes run, but no sea is on screen to
    // cover the frame's clear colour.
    const float eye[3] = {0.0f, 30.0f, -40.0f};
    const float sky[3] = {0.0f, 80.0f, 0.0f};
    CurrentCamera(Writer(), 61, eye, sky);
    Settings(3, true, false, false);
    Frame();
    Frame();
    // The pixels are read from a Direct3D 9 surface, which Start() without arguments allows; on
    // another device this cast would give null.
    auto* reflection = dynamic_cast<CRenderTarget9*>(Water()->GetReflectionTarget());
    ASSERT_NE(reflection, nullptr);
    UINT w = 0;
    UINT h = 0;
    const std::vector<uint8> mirrored = ReadPixels(reflection->GetColourSurface(0), &w, &h);
    EXPECT_EQ(w, 38u);
    EXPECT_EQ(h, 38u);
    // 38 * 38 * 4 = 5776 bytes. Without this check an empty read would pass the test for zeros
    // below.
    ASSERT_EQ(mirrored.size(), static_cast<size_t>(w) * h * 4);
    int32 nonZero = 0;
    for (uint8 byte : mirrored)
        nonZero += byte != 0;
    EXPECT_EQ(nonZero, 0) << "cleared to (0, 0, 0, 0)";
    // The whole back buffer has the frame's clear colour (0.2, 0.4, 1.0): the
    // viewport of the targets did not stay behind.
    const std::vector<uint8> frame = ReadPixels(Device()->GetBackBufferSurface(), &w, &h);
    EXPECT_EQ(w, 64u);
    // The bytes are in the order blue, green, red: 1.0 gives 255, 0.4 gives 102 and 0.2 gives 51.
    // A Direct3D 9 clear reaches only the viewport, so one of 38 by 38 left over from a pass would
    // leave the rest of the back buffer in another colour.
    EXPECT_EQ(CountOtherPixels(frame, 255, 102, 51), 0);
    // The one set still bound is the back buffer's own, so both passes unbound theirs.
    EXPECT_EQ(Device()->GetTargetSetsInUse(), 1u);
}

TEST_F(WaterManagerPasses, ADeviceResetFitsTheTargetsToTheSceneTarget)
{
    ASSERT_TRUE(Start());
    Camera();
    Settings(3, true, true, false);
    Frame();
    // With no water bit in the pass word BeginPass must refuse with 0 and push nothing, as no
    // matching end would take the entry off again. The word is set back to 0 afterwards.
    Engine()->SetPassFlags(0x2);
    EXPECT_EQ(Water()->BeginPass(), 0) << "a pass word of neither kind";
    EXPECT_EQ(Engine()->m_pDevice->GetRenderTargetStackDepth(), 0u);
    Engine()->SetPassFlags(0);
    auto* textures = dynamic_cast<CTextureManager*>(Engine()->GetManager(MANAGER_TEXTURE));
    RENDERTARGET_DESC description = SmallTarget("scene-size");
    description.Width = 100;
    description.Height = 50;
    CRenderTarget* scene = textures->CreateRenderTexture(description);
    ASSERT_NE(scene, nullptr);
    // Stands in for the back buffer as the scene's target, so the water has to take its sizes from
    // here.
    Engine()->m_pFrameTarget = scene;
    Water()->OnDeviceReset();
    // The pointers are fetched after the reset, which may have made new targets. Each has six
    // tenths of the scene's size, 100 by 50 giving 60 by 30. The depth buffer must match the
    // colour targets, since they are bound together.
    for (CRenderTarget* target : {Water()->GetReflectionTarget(), Water()->GetRefractionTarget(), Water()->GetPassDepthBuffer()}) {
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetDesc().Width, 60);
        EXPECT_EQ(target->GetDesc().Height, 30);
    }
    // The engine must let go of the target before it is destroyed, or its frame target would point
    // to freed memory.
    Engine()->m_pFrameTarget = nullptr;
    textures->DestroyRenderTexture(scene);
}

TEST_F(WaterManagerPasses, RenderTargetStackRestoresTheTargetsAndTheViewport)
{
    ASSERT_TRUE(Start());
    CDirect3D* device = Engine()->m_pDevice;
    EXPECT_EQ(device->PopRenderTargetState(), 0) << "an empty stack";
    BeginFrame();
    EndFrame();
    RenderTargetState before;
    auto* textures = dynamic_cast<CTextureManager*>(Engine()->GetManager(MANAGER_TEXTURE));
    CRenderTarget* target = textures->CreateRenderTexture(SmallTarget("stack-test"));
    ASSERT_NE(target, nullptr);
    // Outside a frame only the back buffer's set is bound.
    ASSERT_EQ(device->GetRenderTargetState(before), 1);
    EXPECT_EQ(before.BoundSets, 1u);
    // Saves the state with one bound set. The two calls below then add a second set and the
    // target's own viewport of 16, which the pop has to undo.
    device->PushRenderTargetState(before);
    ASSERT_EQ(target->Bind(0, nullptr, 0), 1);
    ASSERT_EQ(target->Activate(), 1);
    EXPECT_EQ(device->GetTargetSetsInUse(), 2u);
    Viewport inside;
    ASSERT_EQ(device->GetViewport(inside), 1);
    EXPECT_EQ(inside.Width, 16u);
    // Restoring without the target's own unbind pops its set too.
    EXPECT_EQ(device->PopRenderTargetState(), 1);
    EXPECT_EQ(device->GetTargetSetsInUse(), 1u);
    EXPECT_EQ(device->GetRenderTargetStackDepth(), 0u);
    Viewport after;
    ASSERT_EQ(device->GetViewport(after), 1);
    EXPECT_EQ(after.Width, before.View.Width);
    EXPECT_EQ(after.Height, before.View.Height);
    // A state with more sets than are bound can not be restored.
    RenderTargetState deeper = before;
    deeper.BoundSets = 3;
    EXPECT_EQ(device->RestoreRenderTargetState(deeper), 0);
    // Destroyed only after the pop has unbound it, so the device holds no set that refers to it.
    textures->DestroyRenderTexture(target);
}

TEST_F(WaterManagerPasses, RenderTargetStackDepthCopyFloatOnTheNinthVersionUnlessMultisampled)
{
    // The hooks supply the adapter's multisample list, so the test does not depend on the machine.
    // They are in place before Start() and are declared before the scope that points to them, so
    // they outlive it.
    Platform::Gfx::STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_Multisample = {{5, 4, 1}, {2, 4, 1}};
    Platform::Gfx::CScopedTestHooks scoped(&hooks);
    ASSERT_TRUE(Start());
    CDirect3D* device = Engine()->m_pDevice;
    ASSERT_EQ(device->GetDeviceType(), 2);
    EXPECT_TRUE(device->IsDepthCopyFloat()) << "not multisampled";
    // The argument is an index into the mode list. Only the device's mode changes, and the query
    // must answer anew without a frame or a reset.
    ASSERT_EQ(device->SelectMultisampleMode(1), 1);
    EXPECT_FALSE(device->IsDepthCopyFloat()) << "multisampled into the back buffer";
    // A scene target takes the place of the multisampled back buffer.
    auto* textures = dynamic_cast<CTextureManager*>(Engine()->GetManager(MANAGER_TEXTURE));
    CRenderTarget* scene = textures->CreateRenderTexture(SmallTarget("scene-test"));
    ASSERT_NE(scene, nullptr);
    // The query also looks at the engine's frame target: with one set, the multisampled back
    // buffer no longer holds the scene and the answer turns back to true. The pointer is cleared
    // before the target goes.
    Engine()->m_pFrameTarget = scene;
    EXPECT_TRUE(device->IsDepthCopyFloat());
    Engine()->m_pFrameTarget = nullptr;
    textures->DestroyRenderTexture(scene);
}

TEST_F(WaterManagerPasses, RenderTargetStackDepthCopyFloatOnTheTenthVersionWhenMultisampled)
{
    // The second argument selects the device version, which the check of the device type confirms.
    // The rule is the reverse of the ninth version's: here the depth copy is a float only with
    // multisampling.
    ASSERT_TRUE(Start(false, 3));
    CDirect3D* device = Engine()->m_pDevice;
    ASSERT_EQ(device->GetDeviceType(), 3);
    EXPECT_FALSE(device->IsDepthCopyFloat()) << "one sample";
    // The modes come from the driver here, so the index is searched for and not written down.
    // Without any such mode the test fails instead of passing unchecked.
    const int32 chosen = FirstMultisampleMode();
    ASSERT_GE(chosen, 0) << "the driver offers no multisampling";
    ASSERT_EQ(device->SelectMultisampleMode(chosen), 1);
    EXPECT_TRUE(device->IsDepthCopyFloat());
}

// The renderer's side of the passes.
using WaterRendererPasses = WaterManagerPasses;

TEST_F(WaterRendererPasses, TheTenthVersionCopiesTheSceneIntoTheBackBufferRefraction)
{
    ASSERT_TRUE(Start(false, 3));
    Camera();
    // The refraction switch is off and the back-buffer switch on. The refraction define is still
    // expected, because the copied scene takes the place of the rendered refraction.
    Settings(3, true, false, true);
    ASSERT_TRUE(Water()->IsBackBufferRefraction()) << "the ninth version refuses this setting";
    Install();
    Frame();
    Frame();
    // One reflection pass for each of the two frames. The counters of copies below reach 2 for the
    // same reason.
    EXPECT_EQ(WaterPasses(), (std::vector<uint32> {0xF040, 0xF040})) << "no refraction pass: the scene is copied";
    EXPECT_EQ(Defines(), (std::vector<std::string> {"WATER_REFLECTION_ENABLED", "WATER_REFRACTION_ENABLED",
                                                    "WATER_BACKBUFFER_REFRACTION"}));
    EXPECT_NE(Water()->GetSceneDepthTarget(), nullptr);
    EXPECT_NE(Water()->GetPassDepthBuffer(), nullptr) << "the reflection pass needs it";
    auto* renderer = dynamic_cast<CWaterRenderer*>(Engine()->m_Renderers[RENDERER_WATER]);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->m_SceneCopies, 2) << "one copy in each main pass";
    auto* refraction = dynamic_cast<CRenderTarget10*>(Water()->GetRefractionTarget());
    ASSERT_NE(refraction, nullptr);
    // In this mode the target has the full 64 and not the reduced 38, since the scene is copied
    // into it pixel for pixel.
    EXPECT_EQ(refraction->GetDesc().Width, 64) << "the scene's size in back-buffer mode";
    auto* device = dynamic_cast<CDirect3D10*>(Engine()->m_pDevice);
    ASSERT_NE(device, nullptr);
    const std::vector<uint8> copy = ReadTexture10(device->GetDevice(), refraction->GetColourTexture());
    ASSERT_EQ(copy.size(), 64u * 64u * 4u);
    int32 other = 0;
    // Steps over four bytes a pixel and leaves alpha out. The order here is red, green, blue, so
    // the clear colour reads 51, 102, 255, the reverse of the Direct3D 9 surfaces.
    for (size_t i = 0; i + 3 < copy.size(); i += 4)
        other += copy[i] != 51 || copy[i + 1] != 102 || copy[i + 2] != 255;
    EXPECT_EQ(other, 0) << "the frame's clear colour (0.2, 0.4, 1.0)";

    // The scene's depth, cleared to the far plane and drawn nowhere near
    // the camera, copied into the depth texture every main pass.
    EXPECT_EQ(renderer->m_DepthCopies, 2);
    CTexture* depth = Water()->GetDepthTexture();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->Current.Format, 18) << "the 24-bit depth without multisampling";
    EXPECT_EQ(depth->Current.Width, 64);
    auto* depth10 = dynamic_cast<CTexture10*>(depth);
    ASSERT_NE(depth10, nullptr);
    const std::vector<uint32> depths = ReadDepthStorage10(static_cast<ID3D10Texture2D*>(depth10->GetTexture()));
    ASSERT_EQ(depths.size(), 64u * 64u);
    // A far plane of 1.0 fills all 24 bits of the depth, which is 0xFFFFFF. All 64 * 64 = 4096
    // pixels must have it, so a partial copy fails.
    EXPECT_EQ(std::count(depths.begin(), depths.end(), 0xFFFFFFu), 64 * 64) << "the far plane everywhere";
}

TEST_F(WaterRendererPasses, WhileMultisamplingTheTenthVersionResolvesTheSceneDepthIntoAFloatTexture)
{
    ASSERT_TRUE(Start(false, 3));
    CDirect3D* device = Engine()->m_pDevice;
    const int32 chosen = FirstMultisampleMode();
    ASSERT_GE(chosen, 0) << "the driver offers no multisampling";
    // Set before the water settings and through the engine, so that the depth texture is made for
    // the multisampled frame. Its format below is 11, where the test with one sample finds 18.
    Engine()->SetMultisampleMode(chosen, 1);
    ASSERT_TRUE(device->IsDepthCopyFloat());
    Camera();
    Settings(3, true, false, true);
    Install();
    Frame();
    auto* renderer = dynamic_cast<CWaterRenderer*>(Engine()->m_Renderers[RENDERER_WATER]);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->m_DepthCopies, 1);
    CTexture* depth = Water()->GetDepthTexture();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->Current.Format, 11) << "the float depth of the multisampled frame";
    auto* depth10 = dynamic_cast<CTexture10*>(depth);
    ASSERT_NE(depth10, nullptr);
    auto* device10 = dynamic_cast<CDirect3D10*>(device);
    const std::vector<uint8> bytes =
        ReadTexture10(device10->GetDevice(), static_cast<ID3D10Texture2D*>(depth10->GetTexture()));
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    // The frame's multisampled depth resolved on its own: the copy holds it.
    D3D10_TEXTURE2D_DESC desc {};
    device10->GetDepthColourTexture()->GetDesc(&desc);
    // Proves that the source really has several samples; with one the comparison would say nothing
    // about resolving.
    ASSERT_GE(desc.SampleDesc.Count, 2u);
    // The target of a resolve must have a single sample. Size and format stay those of the source,
    // and the bind flags are reduced to what a plain texture needs.
    desc.SampleDesc = DXGI_SAMPLE_DESC {1, 0};
    desc.BindFlags = D3D10_BIND_SHADER_RESOURCE;
    ID3D10Texture2D* resolved = nullptr;
    ASSERT_EQ(device10->GetDevice()->CreateTexture2D(&desc, nullptr, &resolved), S_OK);
    device10->GetDevice()->ResolveSubresource(resolved, 0, device10->GetDepthColourTexture(), 0,
                                              DXGI_FORMAT_R32_FLOAT);
    const std::vector<uint8> expected = ReadTexture10(device10->GetDevice(), resolved);
    // The test created this texture and holds its only reference from the creation, so it releases
    // it once the pixels have been read.
    resolved->Release();
    EXPECT_EQ(bytes, expected);
    // Two textures full of zeros would also be equal, so at least one byte has to differ from 0
    // for the comparison to mean something.
    EXPECT_NE(std::count(bytes.begin(), bytes.end(), uint8(0)), static_cast<std::ptrdiff_t>(bytes.size()))
        << "not the empty texture";
    // Back to the first mode before the fixture takes the engine down.
    Engine()->SetMultisampleMode(0, 1);
}

} // namespace

// The water kind the settings choose decides which ocean object the manager
// owns and which drawer the renderer holds; both answer the calm sea.
TEST_F(WaterManagerPasses, TheSettingsChooseTheOceanKindAndItsDrawer)
{
    struct Case
    {
        int32 quality;
        bool grid, chunk;
    };
    // Quality 0 has no water, 1 and 2 the chunk water, 3 and 4 the projected grid.
    const Case cases[] = {{1, false, true}, {3, true, false}, {0, false, false}, {2, false, true}, {4, true, false}};
    ASSERT_TRUE(Start());
    Camera();
    // Fetched once for all cases: the renderer stays the same over the settings changes and only
    // the drawers it holds come and go.
    auto* renderer = dynamic_cast<CWaterRenderer*>(Engine()->m_Renderers[RENDERER_WATER]);
    ASSERT_NE(renderer, nullptr);
    for (const Case& c : cases) {
        Settings(c.quality, true, true, false);
        // The frame is needed before the checks: it clears the new grid's rebuild flag, which is
        // still set right after the settings.
        Frame();
        CWaterManager* water = Water();
        EXPECT_EQ(water->GetProjectedGridOcean() != nullptr, c.grid) << c.quality;
        EXPECT_EQ(water->GetChunkWater() != nullptr, c.chunk) << c.quality;
        EXPECT_EQ(renderer->GetProjectedGridDrawer() != nullptr, c.grid) << c.quality;
        EXPECT_EQ(renderer->GetChunkWaterDrawer() != nullptr, c.chunk) << c.quality;
        if (CProjectedGridOcean* ocean = water->GetProjectedGridOcean()) {
            EXPECT_FALSE(ocean->NeedsRebuild()) << c.quality << ": a new grid builds its coast map at its first frame";
            EXPECT_EQ(ocean->Engine, Engine()) << c.quality;
            EXPECT_EQ(ocean->GridTargetWidth, 230) << c.quality;
        }
        if (CChunkWater* chunk = water->GetChunkWater()) {
            // The manager's own shader of the file: loaded once, shared.
            const size_t shaders = Shaders()->GetShaderCount();
            EXPECT_EQ(chunk->GetShader(), Shaders()->LoadShader("data\\system\\shaders\\fx\\waterchunk.fx", nullptr, false))
                << c.quality;
            EXPECT_EQ(Shaders()->GetShaderCount(), shaders) << c.quality;
            EXPECT_NE(chunk->GetWaveTexture(), nullptr) << c.quality;
        }
        // Starts as a zero vector, so the 1 expected in y must have been written by the call. The
        // queries are made at quality 0 as well, where no ocean object exists and the manager has
        // to answer height 0 and a normal straight up.
        float normal[3] = {0.0f, 0.0f, 0.0f};
        water->GetWaveNormal(12.5f, -7.0f, normal);
        EXPECT_EQ(water->GetWaveHeight(12.5f, -7.0f), 0.0f) << c.quality;
        EXPECT_EQ(normal[0], 0.0f) << c.quality;
        EXPECT_EQ(normal[1], 1.0f) << c.quality;
        EXPECT_EQ(normal[2], 0.0f) << c.quality;
    }
}

// The projected-grid ocean takes the waves of command 151 and its rebuild
// flag from a terrain change; the chunk water has no such flag to set.
TEST_F(WaterManagerPasses, TheRebuildFlagAndTheWavesReachTheProjectedGridOcean)
{
    ASSERT_TRUE(Start());
    Camera();
    Settings(3, true, true, false);
    Frame();
    CProjectedGridOcean* ocean = Water()->GetProjectedGridOcean();
    ASSERT_NE(ocean, nullptr);
    // Cleared by hand, so that a set flag afterwards can only come from the terrain change.
    ocean->Flags[0] = false;
    Water()->OnTerrainChanged();
    EXPECT_TRUE(ocean->NeedsRebuild());

    WaterDescription waves;
    // Fills every field before two of them are changed, since the whole structure is handed over
    // and compared below.
    InitWaterDescription(waves);
    waves.WaveHeight[0] = 0.75f;
    waves.MaxWaterDepth = 6.0f;
    // The manager takes the waves as raw bytes, so the structure's layout is part of the contract
    // between sender and receiver.
    Water()->SetWaveParameters(reinterpret_cast<const uint8*>(&waves));
    EXPECT_EQ(ocean->GetWaveDescription().WaveHeight[0], 0.75f);
    EXPECT_EQ(ocean->GetWaveDescription().MaxWaterDepth, 6.0f);
    // Compares all bytes of the two descriptions, so a field that reaches the manager but not the
    // ocean fails even if it is not one of the two checked above.
    EXPECT_EQ(std::memcmp(&ocean->GetWaveDescription(), &Water()->GetWaveDescription(), sizeof(WaterDescription)), 0);

    // A settings change rebuilds the ocean, flagged again.
    Settings(4, true, true, false);
    // The ocean is fetched anew, as the settings change may have destroyed the one the local
    // pointer names. No frame has run since, so the new grid's rebuild flag is still set.
    ASSERT_NE(Water()->GetProjectedGridOcean(), nullptr);
    EXPECT_TRUE(Water()->GetProjectedGridOcean()->NeedsRebuild());
    Settings(1, true, true, false);
    EXPECT_EQ(Water()->GetProjectedGridOcean(), nullptr);
    // With the chunk water there is no grid to flag. The call must get by without one and leave
    // the chunk water in place.
    Water()->MarkOceanForRebuild();
    EXPECT_NE(Water()->GetChunkWater(), nullptr);
}
