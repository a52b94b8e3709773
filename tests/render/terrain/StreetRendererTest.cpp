// The street renderer: every draw range of a batch with its material's four
// textures, a range without material, the highlight lines as one volume-line
// batch, and the passes, techniques and frames that draw nothing.

#include "render/core/ConstantsCache.h"
#include "render/effects/StreetManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/Texture.h"
#include "render/overlays/StreetRenderer.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

// One entry per DrawIndexed call, filled at the moment of the call because later ranges overwrite
// the texture constants. The tests render through a wired SStreetWorld and then compare these
// entries, so they check pointers and counts and never a picture.
struct SDraw
{
    uint32 m_First;
    uint32 m_Count;
    uint32 m_Vertices;
    std::array<CTexture*, 4> m_Material;
    CTexture* m_Blend;
};

// Records each indexed draw with the textures bound by name at that moment.
class CDrawRecordingDevice : public CTestDevice
{
public:
    CDrawRecordingDevice() { m_ConstantsCache = new CConstantsCache9; }
    int32 DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount, int32 baseVertex,
                      int32 countStatistics, int32 adjacency) override
    {
        (void)primitiveType;
        (void)baseVertex;
        (void)countStatistics;
        (void)adjacency;
        // The blend texture is looked up here and the four material slots in the loop below, all
        // before the entry is stored, so it holds exactly what was bound when the draw was issued.
        SDraw draw {startIndex, indexCount, vertexCount, {}, Bound(CStreetRenderer::kBlendTexture)};
        for (size_t slot = 0; slot < 4; ++slot)
            draw.m_Material[slot] = Bound(CStreetRenderer::kMaterialTextures[slot]);
        m_Draws.push_back(draw);
        return 1;
    }
    // Gives null for a name the constants cache does not know, so a texture constant that was
    // never created shows up as a failed comparison.
    CTexture* Bound(const char* name) const
    {
        const CConstant* constant = m_ConstantsCache->FindConstant(name);
        return constant ? constant->GetTexture() : nullptr;
    }
    std::vector<SDraw> m_Draws;
};

// Wires a street manager, a volume-line renderer and the street renderer to one engine. Members
// are destroyed in reverse order, so the engine outlives the manager and the renderers it points
// to, and the device outlives the engine.
struct SStreetWorld
{
    SStreetWorld()
    {
        streets.engine = &engine;
        engine.m_Managers[MANAGER_STREET] = &streets;
        engine.m_Renderers[RENDERER_VOLUMELINE] = &lines;
        renderer.SetEngine(&engine);
        // A constructor cannot use the fatal ASSERT macros, so a failed Init is reported and the
        // set-up goes on.
        EXPECT_EQ(renderer.Init(), 1);
        streets.m_pStreetShader = &shader;
        streets.m_pBlendTexture = &textures[8];
        streets.m_Materials = {{&textures[0], &textures[1], &textures[2], &textures[3]},
                               {&textures[4], &textures[5], &textures[6], &textures[7]}};
        BUFFER_DESC vertexDesc;
        // 480 bytes at 48 bytes a vertex make 10 vertices, the count expected in the recorded
        // draw.
        vertexDesc.Size = 480;
        vertexDesc.ElementSize = 48;
        vertices.Create(vertexDesc, nullptr);
        BUFFER_DESC indexDesc;
        indexDesc.Size = 64;
        indexDesc.ElementSize = 2;
        indices.Create(indexDesc, nullptr);
        SStreetBatch batch;
        batch.VertexBuffer = &vertices;
        batch.IndexBuffer = &indices;
        // A range is material, first index and index count. Material 1 comes before 0 so that a
        // range's position cannot pass for its material, and -1 and 7 both miss the table of two.
        // The last range ends at index 24, inside the 32 that 64 bytes hold.
        batch.Ranges = {{1, 0, 6}, {0, 6, 12}, {-1, 18, 3}, {7, 21, 3}};
        batches.push_back(batch);
        engine.SetPassFlags(1);
    }
    ~SStreetWorld()
    {
        // The engine must not keep pointers to the two members, which are destroyed before it.
        engine.m_Managers[MANAGER_STREET] = nullptr;
        engine.m_Renderers[RENDERER_VOLUMELINE] = nullptr;
    }

    CDrawRecordingDevice device;
    CTestRenderEngine engine {&device};
    CStreetManager streets;
    CVolumeLineRenderer lines;
    CStreetRenderer renderer;
    CShader shader;
    CTexture textures[9];
    CVertexBuffer vertices;
    CIndexBuffer indices;
    std::vector<SStreetBatch> batches;
};

} // namespace

// Ranges 2 and 3 are still drawn although they have no material. Range 2 shows material 0's
// textures because range 1 left them bound and nothing replaced them.
TEST(StreetRendererTest, EveryRangeIsDrawnWithItsMaterialsTextures)
{
    SStreetWorld world;
    world.renderer.SetBatches(&world.batches);
    world.renderer.Render();
    const std::vector<SDraw>& draws = world.device.m_Draws;
    ASSERT_EQ(draws.size(), 4u);
    const std::array<CTexture*, 4> second {&world.textures[4], &world.textures[5], &world.textures[6],
                                           &world.textures[7]};
    const std::array<CTexture*, 4> first {&world.textures[0], &world.textures[1], &world.textures[2],
                                          &world.textures[3]};
    EXPECT_EQ(draws[0].m_Material, second);
    EXPECT_EQ(draws[1].m_Material, first);
    EXPECT_EQ(draws[0].m_First, 0u);
    EXPECT_EQ(draws[0].m_Count, 6u);
    EXPECT_EQ(draws[1].m_First, 6u);
    EXPECT_EQ(draws[1].m_Count, 12u);
    EXPECT_EQ(draws[0].m_Vertices, 10u) << "the buffer's size over its stride";
    EXPECT_EQ(draws[0].m_Blend, &world.textures[8]);
    // Without a material, or one beyond the table, no material texture is bound.
    EXPECT_EQ(draws[2].m_Material, first);
    EXPECT_EQ(draws[3].m_Count, 3u);
    EXPECT_EQ(world.shader.activeTechnique, -1) << "the technique is ended";
}

// One world goes through all the refusals in turn, so the recorded list has to stay empty until
// the last step, where the same batches yield four draws and prove that selector 1 does draw.
TEST(StreetRendererTest, OtherPassesTechniquesAndFramesDrawNothing)
{
    SStreetWorld world;
    world.renderer.SetBatches(&world.batches);
    world.engine.SetPassFlags(2);
    world.renderer.Render();
    EXPECT_TRUE(world.device.m_Draws.empty()) << "a pass without bit 0";

    world.engine.SetPassFlags(1);
    world.streets.m_TechniqueSelector = 2;
    world.renderer.Render();
    EXPECT_TRUE(world.device.m_Draws.empty()) << "a selector other than 0 and 1";

    world.streets.m_TechniqueSelector = 1;
    // Pass and selector are valid again here, so only the forgotten batches can explain the empty
    // list.
    world.renderer.NewFrame();
    world.renderer.Render();
    EXPECT_TRUE(world.device.m_Draws.empty()) << "the batches are forgotten at the scene's begin";
    world.renderer.SetBatches(&world.batches);
    world.renderer.Render();
    EXPECT_EQ(world.device.m_Draws.size(), 4u);
}

TEST(StreetRendererTest, TheHighlightLinesGoToTheVolumeLineRendererAsOneBatch)
{
    SStreetWorld world;
    CShader lineShader;
    world.renderer.SetBatches(&world.batches);
    // Room for three highlight vertices. Their content does not matter, as only the number of
    // queued batches is checked.
    world.streets.m_HighlightVertices.assign(3 * CStreetRenderer::kHighlightStride, 0);
    world.renderer.Render();
    EXPECT_EQ(world.lines.GetQueuedBatches(), 0u) << "no line shader";
    world.streets.m_pLineShader = &lineShader;
    // The batches and highlight vertices are still set from before, so the line shader is the only
    // difference between the two renders.
    world.renderer.Render();
    EXPECT_EQ(world.lines.GetQueuedBatches(), 1u);
}
