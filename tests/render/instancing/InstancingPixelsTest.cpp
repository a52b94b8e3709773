// Instances on screen through the engine's frame: on the Direct3D 9 front a
// row drawn by the index stream, by replicated geometry and from the
// instance stream covers the same pixels in the batched technique's test
// colour, the Direct3D 10 front's instance ids draw the same row, and a mesh
// of 1000 vertices draws every copy at its own place.

#include "render/device/Direct3D10.h"
#include "tests/render/HeadlessDevice10.h"
#include "tests/render/instancing/InstancingTestSupport.h"

#include "render/resources/ShaderDefines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace QuorTest;

namespace
{
// A mesh of 1000 vertices whose indices use only its last four: a 0.8 x 0.8
// quad in the xy plane.
std::vector<uint8> ThousandVertexQuadFile()
{
    SGrannyFileDesc file;
    file.Materials = {"leaves"};
    file.Skeletons.push_back(RootSkeleton());
    SGrannyMeshDesc mesh = QuadMesh("wide", 0.0f, {0}, {{0, 0, 2}});
    mesh.Vertices.clear();
    mesh.VertexCount = 1000;
    const float corners[4][2] = {{0, 0}, {0.8f, 0}, {0.8f, 0.8f}, {0, 0.8f}};
    for (int32 v = 0; v < 1000; ++v) {
        const float* corner = corners[v < 996 ? 0 : v - 996];
        AppendFloats(mesh.Vertices, {corner[0], corner[1], 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0});
    }
    mesh.Indices = {996, 997, 998, 996, 998, 999};
    file.Meshes.push_back(mesh);
    file.Models.push_back({"model", 0, {0}});
    return GrannyWriteFile(file);
}

// The ninth version's renderer as it starts when the engine has no device
// yet at its mode choice: it keeps the instance stream (mode 2). The device
// is back for the rest of its start, which makes the stream's buffer.
class CDeviceLateRenderer9 : public CInstancingRenderer9
{
public:
    void SelectMode() override
    {
        CDirect3D* device = m_Engine->m_pDevice;
        m_Engine->m_pDevice = nullptr;
        CInstancingRenderer9::SelectMode();
        m_Engine->m_pDevice = device;
    }
};

class CInstancedScene : public InstancingFixture
{
public:
    explicit CInstancedScene(const char* shaderModel, int32 deviceType = 2) : InstancingFixture(shaderModel, 256)
    {
        m_DeviceType = deviceType;
    }
    void TestBody() override {}
    using InstancingFixture::Instanced;
    using InstancingFixture::Model;
    using InstancingFixture::Define;
    using ModelEngineFixture::Write;
    using ModelScreenFixture::IsTechnique;

    void Start()
    {
        SetUp();
        UseTechniqueColours();
        // Looking along -z at the xy plane, +y up on screen.
        m_Camera->m_Position = D3DXVECTOR3(8.0f, 1.5f, 40.0f);
        m_Camera->m_Target = D3DXVECTOR3(8.0f, 1.5f, 0.0f);
        m_Camera->m_Up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        m_Camera->m_FieldOfView = 0.5f;
        m_Camera->m_Near = 1.0f;
        m_Camera->m_Far = 100.0f;
        m_Camera->m_ProjectionOptions = CCamera::kOptionDeviceAspect;
        m_Camera->m_DirtyFlags |= CCamera::kPoseDirty | CCamera::kProjectionDirty;
    }
    void Stop() { TearDown(); }
    void SetClearColour(const float colour[4]) { m_Engine->m_pDevice->SetClearColour(colour); }

    // Renderer 17 replaced by one started without a device at its mode
    // choice; the first one's defines go with it (a define once added keeps
    // its value).
    void UseDeviceLateRenderer()
    {
        CRenderer*& slot = m_Engine->m_Renderers[RENDERER_INSTANCING];
        delete slot;
        slot = nullptr;
        CShaderDefines* defines = Device()->GetShaderDefines();
        for (const char* name : {"SPT_SW_INSTANCING_COUNT", "INSTANCING_DATA_SIZE", "INSTANCING_NONE", "INSTANCING_CONST",
                                 "INSTANCING_HW", "INSTANCING_INDEX", "INST_FORMAT_MODEL_INST",
                                 "INST_FORMAT_BBCLUSTER_INST"})
            defines->RemoveDefine(name);
        auto* renderer = new CDeviceLateRenderer9;
        renderer->SetEngine(m_Engine.get());
        renderer->Init();
        slot = renderer;
    }

    // The instances laid out in rows of 17, one unit apart; the frames'
    // last back buffer (B, G, R, A).
    std::vector<uint8> Draw(SInstancedModel& model, int32 count)
    {
        m_Objects = Place(model, count);
        for (int32 i = 0; i < count; ++i) {
            m_Objects[size_t(i)]->m_Position[0] = float(i % 17);
            m_Objects[size_t(i)]->m_Position[1] = float(i / 17);
        }
        std::vector<uint8> pixels;
        for (int32 frame = 0; frame < 3; ++frame) {
            m_Engine->BeginFrame(0, nullptr);
            for (CInstancingRenderObject* object : m_Objects)
                Instanced()->AddObject(object);
            m_Engine->RenderFrame(1);
            pixels = BackBuffer();
        }
        return pixels;
    }
    // The back buffer as B, G, R, A rows on either front.
    std::vector<uint8> BackBuffer() const
    {
        if (auto* tenth = dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice)) {
            std::vector<uint8> pixels = ReadTexture10(tenth->GetDevice(), tenth->GetBackBufferTexture());
            for (size_t i = 0; i + 3 < pixels.size(); i += 4)
                std::swap(pixels[i], pixels[i + 2]);
            return pixels;
        }
        return ReadPixels(Device()->GetBackBufferSurface());
    }
    // The pixel at the projected point.
    const uint8* At(const std::vector<uint8>& pixels, float x, float y) const
    {
        D3DXVECTOR3 clip;
        const D3DXVECTOR3 point(x, y, 0.0f);
        D3DXVec3TransformCoord(&clip, &point, &m_Camera->m_ViewProjection);
        const int32 px = std::clamp(int32((clip.x * 0.5f + 0.5f) * 64.0f), 0, 63);
        const int32 py = std::clamp(int32((0.5f - clip.y * 0.5f) * 64.0f), 0, 63);
        return Pixel(pixels, px, py);
    }
    // Every instance's centre shows the batched technique's colour.
    int32 CountCovered(const std::vector<uint8>& pixels, float half) const
    {
        int32 covered = 0;
        for (const CInstancingRenderObject* object : m_Objects)
            covered += IsTechnique(At(pixels, object->m_Position[0] + half, object->m_Position[1] + half), 1) ? 1 : 0;
        return covered;
    }

    // Twelve instances of a quad model in a row, all in one batch: each
    // instance's centre shows the batched technique's colour.
    std::vector<uint8> DrawARow()
    {
        Write("data/tree.model", SimpleModelFile());
        SInstancedModel& tree = Model("data/tree.model");
        EXPECT_NE(tree.material.m_pShader, nullptr);
        std::vector<uint8> frame = Draw(tree, 12);
        EXPECT_EQ(CountCovered(frame, 0.5f), 12);
        // Between two instances' quads the clear colour shows through only
        // where nothing was drawn: the row is one band.
        EXPECT_FALSE(IsTechnique(At(frame, 6.0f, 3.0f), 1));
        EXPECT_EQ(Instanced()->m_RenderedInstances, 12u);
        EXPECT_EQ(Instanced()->m_DrawCalls, 1u);
        EXPECT_EQ(Instanced()->m_SingleRendered, 0u);
        return frame;
    }

    std::vector<CInstancingRenderObject*> m_Objects;
};
} // namespace

TEST(InstancingRendererPixels, ARowLooksTheSameByIndexStreamAndByReplicatedGeometry)
{
    std::vector<uint8> frames[2];
    const char* profiles[2] = {"SM3", "SM2"};
    for (int32 p = 0; p < 2; ++p) {
        SCOPED_TRACE(profiles[p]);
        CInstancedScene scene(profiles[p]);
        scene.Start();
        ASSERT_EQ(scene.Instanced()->GetMode(), p == 0 ? CInstancingRenderer::MODE_INDEX : CInstancingRenderer::MODE_CONST);
        frames[p] = scene.DrawARow();
        scene.Stop();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    EXPECT_TRUE(frames[0] == frames[1]);
}

TEST(InstancingRendererPixels, AThousandVertexMeshDrawsEveryCopyAtItsOwnPlace)
{
    CInstancedScene scene("SM2");
    scene.Start();
    scene.Write("data/wide.model", ThousandVertexQuadFile());
    SInstancedModel& wide = scene.Model("data/wide.model");
    const std::vector<uint8> pixels = scene.Draw(wide, 68);
    // 65 copies fit 16-bit indices: one draw of 65 and one of 3.
    EXPECT_EQ(wide.data.m_pInstancingBase->m_InstancesPerDraw, 65u);
    EXPECT_EQ(scene.Instanced()->m_RenderedInstances, 68u);
    EXPECT_EQ(scene.CountCovered(pixels, 0.4f), 68);
    scene.Stop();
}

TEST(InstancingRendererPixels, TheTenthVersionsInstanceIdsDrawTheNinthsRow)
{
    std::vector<uint8> frames[2];
    const int32 types[2] = {2, 3};
    for (int32 p = 0; p < 2; ++p) {
        SCOPED_TRACE(types[p]);
        CInstancedScene scene("SM3", types[p]);
        scene.Start();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(scene.Instanced()->GetMode(), CInstancingRenderer::MODE_INDEX);
        // A clear colour of whole steps of 1/255, which both fronts store alike.
        const float clear[4] = {0.2f, 0.4f, 1.0f, 1.0f};
        scene.SetClearColour(clear);
        // The tenth version has no index stream: its shaders read the id.
        EXPECT_EQ(scene.Define("INSTANCING_INDEX"), p == 0 ? "(none)" : "");
        frames[p] = scene.DrawARow();
        scene.Stop();
    }
    ASSERT_EQ(frames[0].size(), 64u * 64u * 4u);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    size_t differing = 0;
    for (size_t i = 0; i < frames[0].size(); i += 4)
        differing += std::memcmp(&frames[0][i], &frames[1][i], 3) != 0 ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST(InstancingRendererPixels, ARowFromTheInstanceStreamLooksAsItDoesByTheIndexStream)
{
    std::vector<uint8> frames[2];
    for (int32 p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "index stream" : "instance stream");
        CInstancedScene scene("SM3");
        scene.Start();
        if (p == 1)
            scene.UseDeviceLateRenderer();
        ASSERT_EQ(scene.Instanced()->GetMode(), p == 0 ? CInstancingRenderer::MODE_INDEX : CInstancingRenderer::MODE_HW);
        if (p == 1) {
            ASSERT_NE(scene.Instanced()->GetInstanceBuffer(), nullptr);
            EXPECT_EQ(scene.Instanced()->GetMaxBatchSize(), 500u);
            EXPECT_EQ(scene.Instanced()->GetIndexStream(), nullptr);
            EXPECT_EQ(scene.Define("INSTANCING_HW"), "");
            EXPECT_EQ(scene.Define("INSTANCING_CONST"), "(none)");
            EXPECT_EQ(scene.Define("INST_FORMAT_MODEL_INST"), "\"p3n3g3b3c4t2t1,s4s4s4\"");
        }
        frames[p] = scene.DrawARow();
        scene.Stop();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    EXPECT_TRUE(frames[0] == frames[1]);
}
