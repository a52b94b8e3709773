// The model renderer and the model and material nodes on the Direct3D 9
// front: configurations written by the tests with models from the writer,
// drawn with the data set's model shader whose techniques each write their
// own test colour; the technique table read back as colours, the alpha and
// shader filters, highlights, the light boost and the water depth, the pose
// jobs, and the nodes' life from creation to release.

#include "tests/render/models/ModelsOnScreenSupport.h"

#include "engine/services/JobScheduler.h"
#include "render/core/ConstantsCache.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

#include <cfloat>
#include <cmath>

using namespace QuorTest;

namespace
{

constexpr uint32 kMainPass = 0x20000;

// A square of side 2 around the origin in the ground plane, facing up, in
// the engine layout, material binding 0.
SGrannyMeshDesc GroundSquare()
{
    SGrannyMeshDesc mesh = QuadMesh("square", 0.0f, {0}, {{0, 0, 2}});
    mesh.Vertices.clear();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
        AppendFloats(mesh.Vertices, {c[0], 0, c[1], 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0.5f + c[0] * 0.5f,
                                     0.5f + c[1] * 0.5f});
    mesh.BoneBindings[0].Min[0] = mesh.BoneBindings[0].Min[2] = -1.0f;
    mesh.BoneBindings[0].Max[0] = mesh.BoneBindings[0].Max[2] = 1.0f;
    mesh.BoneBindings[0].Max[1] = mesh.BoneBindings[0].Min[1] = 0.0f;
    return mesh;
}

// The square as a model of the given materials (all on the one mesh's
// group for the first, the rest without triangles).
std::vector<uint8> SquareModel(const std::vector<std::string>& materials)
{
    SGrannyFileDesc file;
    file.Materials = materials;
    file.Skeletons.push_back(RootSkeleton());
    file.Meshes.push_back(GroundSquare());
    file.Models.push_back({"square", 0, {0}});
    return GrannyWriteFile(file);
}

struct CShadowFlags : CShadowManager
{
    static void Set(CRenderEngine* engine, uint32 flags)
    {
        // Through a member pointer: the manager is no CShadowFlags, so a
        // downcast would be undefined.
        CShadowManager* manager = static_cast<CShadowManager*>(engine->GetManager(MANAGER_SHADOW));
        manager->*(&CShadowFlags::m_Flags) = flags;
    }
};

class ModelRendererTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        UseTechniqueColours();
        Write("models/square_lod0.model", SquareModel({"wood"}));
        m_Engine->SetPassFlags(1);
    }
    CRootConfig* SquareRoot(int32 shader = 0, const std::string& name = "square")
    {
        WriteText("configs/" + name + ".cfg", ModelConfigText("models/square_lod0.model", {"wood"}, shader));
        CRootConfig* root = Root("configs/" + name + ".cfg");
        EXPECT_TRUE(Settle(root));
        return root;
    }
    static RENDERENGINE::SStateRecord State(uint32 renderFlags = kMainPass, uint32 colour = 0xFFFFFFFFu,
                                            uint32 passFlags = 0)
    {
        RENDERENGINE::SStateRecord state;
        state.m_RenderFlags = renderFlags;
        state.m_Colour = colour;
        state.m_InternalState = passFlags;
        return state;
    }
    // The centre pixel after a frame; the corner must stay the clear colour.
    const uint8* Centre(const std::vector<uint8>& pixels)
    {
        m_Last = pixels;
        return Pixel(m_Last, 32, 32);
    }
    bool CornersClear(const std::vector<uint8>& pixels, const uint8* clear)
    {
        for (const auto& [x, y] : {std::pair {0, 0}, {63, 0}, {0, 63}, {63, 63}})
            if (std::memcmp(Pixel(pixels, x, y), clear, 3) != 0)
                return false;
        return true;
    }
    std::vector<uint8> m_Last;
    // Every technique case read back as its colour at the centre, the
    // corners left clear.
    void TechniqueTable();
};

class ModelRendererWorkersTest : public ModelRendererTest
{
protected:
    void SetUp() override
    {
        m_Workers = true;
        ModelRendererTest::SetUp();
        ASSERT_NE(m_Engine->m_pJobScheduler, nullptr);
        ASSERT_TRUE(m_Engine->m_pJobScheduler->IsStarted());
    }
};

TEST_F(ModelRendererTest, TheTechniqueTableReadBackAsColours)
{
    TechniqueTable();
}

TEST_F(ModelRendererWorkersTest, TheTechniqueTableReadBackAsColoursWithWorkerThreads)
{
    TechniqueTable();
}

void ModelRendererTest::TechniqueTable()
{
    const std::string cutout = "data/system/shaders/fx/model_cutout.fx";
    std::filesystem::copy_file(m_Folder / "data/system/shaders/fx/model.fx", m_Folder / cutout);
    CRootConfig* plain = SquareRoot(0, "plain");
    CRootConfig* cut = SquareRoot(4, "cut");
    const std::vector<uint8> empty = Frame(nullptr);
    uint8 clear[3];
    std::memcpy(clear, Pixel(empty, 32, 32), 3);

    const struct
    {
        const char* name;
        CRootConfig* root;
        uint32 passBits;
        uint32 renderFlags;
        uint32 colour;
        uint32 passFlags;
        uint32 shadowFlags;
        uint32 option;
        int32 technique;
    } cases[] = {
        {"phase 0", plain, 1, kMainPass, 0xFFFFFFFF, 0, 0, 0, 0},
        {"shadow bit 1", plain, 1, kMainPass, 0xFFFFFFFF, 0, 1, 0, 1},
        {"shadow bit 2", plain, 1, kMainPass, 0xFFFFFFFF, 0, 2 | 1, 0, 2},
        {"shadow bit 4", plain, 1, kMainPass, 0xFFFFFFFF, 0, 4 | 2, 0, 3},
        {"phase 2", plain, 1, kMainPass, 0x80FFFFFF, 0, 0, 0, 4},
        {"phase 2 shadow bit 1", plain, 1, kMainPass, 0x80FFFFFF, 0, 1, 0, 5},
        {"phase 2 shadow bit 2", plain, 1, kMainPass, 0x80FFFFFF, 0, 2, 0, 6},
        {"phase 2 shadow bit 4", plain, 1, kMainPass, 0x80FFFFFF, 0, 4, 0, 7},
        {"mirror pass", plain, 0x40, 0, 0xFFFFFFFF, 0x800, 4, 0, 8},
        {"mirror pass phase 2", plain, 0x40, 0, 0x80FFFFFF, 0x800, 0, 0, 9},
        {"shadow-map pass", plain, 0x4, 0, 0xFFFFFFFF, 0x4000, 0, 0, 10},
        {"highlight", plain, 1, kMainPass | 0x10000000, 0xFF00FF00, 0, 0, 0, 12},
        {"effect object", plain, 1, kMainPass | 0x8, 0xFFFFFFFF, 0, 0, 0, 14},
        {"mirrored object", plain, 1, kMainPass | 0x800, 0xFFFFFFFF, 0, 0, 0, 15},
        {"phase 3 option 0", cut, 1, kMainPass, 0xFFFFFFFF, 0, 0, 0, 0},
        {"phase 3 option 1", cut, 1, kMainPass, 0xFFFFFFFF, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        CShadowFlags::Set(m_Engine.get(), c.shadowFlags);
        m_Engine->m_RenderSwitches[1] = c.option;
        m_PassBits = c.passBits;
        // Two frames: the highlight fades in over the first. The flag word
        // lives for one frame: the shadow manager clears it at the end.
        Frame(c.root, State(c.renderFlags, c.colour, c.passFlags));
        CShadowFlags::Set(m_Engine.get(), c.shadowFlags);
        const uint8* centre = Centre(Frame(c.root, State(c.renderFlags, c.colour, c.passFlags)));
        EXPECT_TRUE(IsTechnique(centre, c.technique))
            << c.name << ": " << int(centre[2]) << " " << int(centre[1]) << " " << int(centre[0]);
        EXPECT_TRUE(CornersClear(m_Last, clear)) << c.name;
    }
}

TEST_F(ModelRendererTest, TheAlphaFilterAndTheFlagWords)
{
    CRootConfig* root = SquareRoot();
    const std::vector<uint8> empty = Frame(nullptr);
    const struct
    {
        uint32 colour;
        uint32 renderFlags;
        int32 technique;
    } cases[] = {
        {0xFFFFFFFF, kMainPass, 0},
        {0x80FFFFFF, kMainPass, 4},
        // Only phases 3 and 4 draw alpha 0: no cut-out shader, no highlight.
        {0x00FFFFFF, kMainPass, -1},
        // Neither flag word lets it take part.
        {0xFFFFFFFF, 0, -1},
    };
    for (const auto& c : cases) {
        const uint8* centre = Centre(Frame(root, State(c.renderFlags, c.colour)));
        if (c.technique < 0)
            EXPECT_EQ(std::memcmp(centre, Pixel(empty, 32, 32), 3), 0) << std::hex << c.colour << " " << c.renderFlags;
        else
            EXPECT_TRUE(IsTechnique(centre, c.technique)) << std::hex << c.colour;
    }
    EXPECT_EQ(Renderer()->GetObjectCount() > 0, true);
}

TEST_F(ModelRendererTest, TwoBatchesOfOneShaderAndTechniqueShareOneBegin)
{
    Write("models/two_lod0.model", SquareModel({"wood", "stone"}));
    // Two configurations of the square: two materials, one shader and technique.
    CRootConfig* first = SquareRoot(0, "first");
    CRootConfig* second = SquareRoot(0, "second");
    Frame({{first, State()}, {second, State()}});
    const uint32 before = Device()->m_SetCallCounters[SC_SHADER];
    Frame({{first, State()}, {second, State()}});
    EXPECT_EQ(Device()->m_SetCallCounters[SC_SHADER] - before, 1u);
    EXPECT_EQ(Renderer()->GetBatches()[0].size(), 2u);
}

TEST_F(ModelRendererTest, TheLightBoostAndTheWaterDepthAreRestored)
{
    CRootConfig* root = SquareRoot();
    CConstantsCache* constants = Device()->GetConstantsCache();
    const float diffuse[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    // The frame's light constants are the sun's.
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    SLightDescription sun {};
    sun.m_Type = CLight::LT_DIRECTIONAL;
    sun.m_Direction[1] = -1.0f;
    std::memcpy(sun.m_Diffuse, diffuse, sizeof(diffuse));
    std::memcpy(sun.m_Ambient, ambient, sizeof(ambient));
    CLight* light = lights->TakeLight();
    light->SetLightDescription(sun)->ComputeLightRange();
    ASSERT_EQ(lights->SwitchOn(light), 1);
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    ASSERT_NE(water, nullptr);
    // The water on with a depth of 2: the scene's value is (2, -2, 0.5, -0.5).
    water->m_Settings[0] = 1;
    water->m_WaveDescription.MaxWaterDepth = 2.0f;
    const float depth[4] = {2.0f, -2.0f, 0.5f, -0.5f};
    EXPECT_TRUE(IsTechnique(Centre(Frame(root, State(kMainPass | 0x40000000))), 0));
    EXPECT_EQ(std::memcmp(constants->FindConstant("cLgtDiffuse")->GetFloats(), diffuse, sizeof(diffuse)), 0);
    EXPECT_EQ(std::memcmp(constants->FindConstant("cLgtAmbient")->GetFloats(), ambient, sizeof(ambient)), 0);
    EXPECT_EQ(std::memcmp(constants->FindConstant("cWaterDepth")->GetFloats(), depth, sizeof(depth)), 0);
    lights->SwitchOff(light);
    lights->ReturnLight(light);
}

// A point light beside the drawn square is what the square is lit with:
// the renderer uploads the object's point lights before its draw.
TEST_F(ModelRendererTest, TheObjectDrawnIsLitWithThePointLightBesideIt)
{
    CRootConfig* root = SquareRoot();
    CConstantsCache* constants = Device()->GetConstantsCache();
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    lights->SetPointLightsPerObject(3);
    SLightDescription lamp {};
    lamp.m_Type = CLight::LT_POINT;
    lamp.m_Position[0] = 3.0f;
    lamp.m_Position[1] = 0.5f;
    for (float& channel : lamp.m_Diffuse)
        channel = 1.0f;
    lamp.m_Attenuation0 = 1.0f;
    lamp.m_Attenuation1 = 0.5f;
    CLight* light = lights->AllocateLight();
    light->SetLightDescription(lamp)->ComputeLightRange();
    ASSERT_EQ(lights->AddLight(light), 1);
    Frame(root, State());
    const CConstant* position = constants->FindConstant("cLgtPointPosition");
    ASSERT_NE(position, nullptr);
    ASSERT_NE(position->GetFloats(), nullptr);
    EXPECT_EQ(position->GetFloats()[0], 3.0f);
    EXPECT_EQ(position->GetFloats()[1], 0.5f);
    EXPECT_FLOAT_EQ(position->GetFloats()[3], 1.1f) << "one light found";

    // Switched off, the next frame draws the square without it.
    ASSERT_EQ(lights->RemoveLight(light), 1);
    Frame(root, State());
    EXPECT_EQ(constants->FindConstant("cLgtPointPosition")->GetFloats()[0], FLT_MAX);
    EXPECT_FLOAT_EQ(constants->FindConstant("cLgtPointPosition")->GetFloats()[3], 0.1f);
    lights->FreeLight(light);
}

// The square bound to bone "tip" of a two-bone skeleton, a rigid mesh; the
// animation "slide" moves "tip" from the origin to (2, 0, 0) over a second.
std::vector<uint8> RigidSquareModel()
{
    SGrannyFileDesc file;
    file.Materials = {"wood"};
    file.Skeletons.push_back(RootSkeleton(true));
    SGrannyMeshDesc mesh = GroundSquare();
    mesh.BoneBindings[0].BoneName = "tip";
    file.Meshes.push_back(mesh);
    file.Models.push_back({"square", 0, {0}});
    return GrannyWriteFile(file);
}

// The world x at the middle of a pixel column of the row through the
// centre: the fixture's camera looks down from 10 units with a field of
// view of 0.5 on a square frame, +x to the right.
float ColumnWorldX(int32 column)
{
    return ((static_cast<float>(column) + 0.5f) / 32.0f - 1.0f) * 10.0f * std::tan(0.25f);
}

TEST_F(ModelRendererTest, ScaledObjectsAndARigidMeshDrawWhereTheirMatricesPutThem)
{
    Write("models/rigid_lod0.model", RigidSquareModel());
    Write("models/slide.anim", BoneMoveAnimationFile("slide", "tip", {2.0f, 0.0f, 0.0f}, 1.0f));
    CRootConfig* still = SquareRoot();
    WriteText("configs/rigid.cfg", ModelConfigText("models/rigid_lod0.model", {"wood"}));
    CRootConfig* rigid = Root("configs/rigid.cfg");
    ASSERT_TRUE(Settle(rigid));
    auto* node = dynamic_cast<CModelConfig*>(rigid->GetChild(0, CONFIG_MODEL));
    ASSERT_TRUE(node && node->GetObject());
    CModelAnimation* slide = Manager()->GetAnimation("models/slide.anim");
    ASSERT_TRUE(slide && slide->IsFinished());
    const struct
    {
        const char* name;
        CRootConfig* root;
        float scale;
        float x;
        // Half a second into the slide: the tip, and the mesh with it, one unit along x.
        bool sliding;
        // The square's extent along x in the world.
        float low;
        float high;
    } cases[] = {
        {"still, scale 1", still, 1.0f, 0.0f, false, -1.0f, 1.0f},
        {"still, scale 0.5", still, 0.5f, 0.25f, false, -0.25f, 0.75f},
        {"still, scale 2", still, 2.0f, -0.5f, false, -2.5f, 1.5f},
        {"rigid at rest", rigid, 1.0f, 0.0f, false, -1.0f, 1.0f},
        {"rigid sliding", rigid, 1.0f, 0.0f, true, 0.0f, 2.0f},
        {"rigid sliding, scale 0.5", rigid, 0.5f, -1.0f, true, -1.0f, 0.0f},
    };
    const std::vector<uint8> empty = Frame(nullptr);
    for (const auto& c : cases) {
        m_Engine->m_TotalTime = 1500;
        CModelRenderObject* object = node->GetObject();
        object->ClearAnimations();
        if (c.sliding) {
            ASSERT_GE(object->PlayAnimation(slide, 1000, 0, 1.0f, 0, -1), 0) << c.name;
        }
        RENDERENGINE::SStateRecord state = State();
        state.m_Scale = c.scale;
        state.m_Position[0] = c.x;
        Frame(c.root, state);
        const std::vector<uint8> pixels = Frame(c.root, state);
        for (int32 column = 0; column < 64; ++column) {
            const float x = ColumnWorldX(column);
            // A pixel's width either side of an edge may go either way.
            if (std::fabs(x - c.low) < 0.1f || std::fabs(x - c.high) < 0.1f)
                continue;
            const bool inside = x > c.low && x < c.high;
            const bool drawn = std::memcmp(Pixel(pixels, column, 32), Pixel(empty, column, 32), 3) != 0;
            EXPECT_EQ(drawn, inside) << c.name << ", column " << column << " at x " << x;
            if (inside) {
                EXPECT_TRUE(IsTechnique(Pixel(pixels, column, 32), 0)) << c.name << ", column " << column;
            }
        }
    }
}

// Counts the jobs it runs.
class CCountingModelRenderer : public CModelRenderer
{
public:
    void Execute(int32 value) override
    {
        m_Jobs.push_back(value);
        CModelRenderer::Execute(value);
    }
    std::vector<int32> m_Jobs;
};

TEST_F(ModelRendererTest, OneHundredAndTwentyObjectsGiveThreePoseJobsAfterTheSortingJob)
{
    CCountingModelRenderer renderer;
    renderer.SetEngine(m_Engine.get());
    ASSERT_EQ(renderer.Init(), 1);
    renderer.BeginFrame();
    EXPECT_TRUE(renderer.m_Jobs.empty()) << "no objects, no jobs";
    std::vector<CModelRenderObject*> objects;
    for (int32 i = 0; i < 120; ++i) {
        objects.push_back(Manager()->CreateRenderObject("models/square_lod0.model"));
        objects.back()->Create();
        ASSERT_EQ(objects.back()->ApplyLOD(), 1);
        renderer.AddObject(objects.back());
    }
    renderer.BeginFrame();
    EXPECT_EQ(renderer.m_Jobs, (std::vector<int32> {-1, 0, 1, 2}));
    for (CModelRenderObject* object : objects)
        EXPECT_EQ(object->GetMeshMatrices().size(), 1u);
    renderer.NewFrame();
    renderer.Release();
    for (CModelRenderObject* object : objects)
        Manager()->ReleaseRenderObject(object);
}

TEST_F(ModelRendererTest, ANodeCreatesUpdatesDrawsAndReleasesItsObject)
{
    Write("models/two_lod0.model", SquareModel({"wood", "stone"}));
    WriteText("configs/two.cfg", ModelConfigText("models/two_lod0.model", {"wood", "stone"}));
    const int32 before = Manager()->GetRenderObjectCount();
    CRootConfig* root = Root("configs/two.cfg");
    ASSERT_TRUE(Settle(root));
    auto* node = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_NE(node, nullptr);
    CModelRenderObject* object = node->GetObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetModelNode(), node);
    EXPECT_TRUE(object->GetState() & CModelRenderObject::kStateInitialised);
    ASSERT_EQ(node->GetMaterialCount(), 2);
    EXPECT_NE(node->GetMaterialData(0)->m_pShader, nullptr);
    EXPECT_EQ(node->GetMaterialData(1)->m_Index, 1);
    EXPECT_EQ(object->GetCriterionCount(), 2);

    RENDERENGINE::SStateRecord state = State();
    state.m_Position[0] = 0.25f;
    state.m_Scale = 1.0f;
    state.m_StateByte = 255;
    state.m_Colour = 0xFFFFFFFFu;
    Frame(root, state);
    const uint8* centre = Centre(Frame(root, state));
    EXPECT_TRUE(IsTechnique(centre, 0)) << int(centre[2]) << " " << int(centre[1]) << " " << int(centre[0]);
    EXPECT_EQ(Renderer()->GetObjects().size(), 1u);
    EXPECT_EQ(object->m_Position[0], 0.25f);
    EXPECT_EQ(object->m_Scale, 1.0f);
    EXPECT_EQ(object->m_Damage, 255);
    EXPECT_EQ(object->m_Word3, kMainPass);
    EXPECT_EQ(Manager()->GetRenderObjectCount(), before + 1);

    Configs()->ReleaseConfig(root);
    m_Roots.clear();
    EXPECT_EQ(Manager()->GetRenderObjectCount(), before);
}

TEST_F(ModelRendererTest, AMissingModelDrawsNothingAndLoadsNothingAndAShaderPastTheListIsNone)
{
    WriteText("configs/missing.cfg", ModelConfigText("models/nothing_lod0.model", {"wood"}, 12));
    CRootConfig* root = Root("configs/missing.cfg");
    ASSERT_TRUE(Settle(root));
    const std::vector<uint8> empty = Frame(nullptr);
    const std::vector<uint8> pixels = Frame(root, State());
    EXPECT_EQ(std::memcmp(Pixel(pixels, 32, 32), Pixel(empty, 32, 32), 3), 0);
    EXPECT_TRUE(Renderer()->GetObjects().empty());
    EXPECT_EQ(m_Engine->GetResourceCount(), 0);
    auto* node = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetMaterialData(0)->m_pShader, nullptr) << "index 12 is past the ten model shaders";
}

} // namespace
