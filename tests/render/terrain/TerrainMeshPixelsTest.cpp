// The chunk meshes on the Direct3D 9 front: the terrain manager's shared
// and per-chunk buffers, the chunk data's level of detail key and stitched
// index list, and the chunks drawn from those buffers on screen, in a flat
// colour by a test renderer 7, through DrawShaderOnTerrain and, for the level
// chunks under the water, as the splat effect's flat quads.

#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/resources/Constant.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/terrain/ChunkBuffers.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/environment/TerrainRenderer.h"
#include "render/terrain/TerrainRenderers.h"
#include "render/renderers/Renderer.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/FlatChunkRenderer.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace QuorTest;

namespace
{

// A 32 x 32-tile terrain (2 x 2 chunks) at height 5 of resolution 4 under a
// camera above its centre that sees it whole.
class TerrainMeshPixelsTest : public ModelScreenFixture
{
protected:
    // A fatal assertion here ends SetUp and gtest then skips the test body, so the tests may use
    // Terrain() and its splat shader without checking them again.
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        ASSERT_NE(Terrain(), nullptr);
        ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, 5.0f, 4)), 1);
        ASSERT_NE(Terrain()->GetSplatShader(), nullptr) << "the splat effect compiles";
        // The camera is 40 units above the ground, so the view spans 2 * 40 * tan(0.4), about 33.8
        // units, on 64 pixels. The 32-unit map fills about 60 of them and leaves a narrow rim,
        // which the corner checks rely on.
        LookDown(16.0f, 16.0f, 45.0f, 0.8f);
        m_Engine->SetRenderSwitch(2, 1u);
    }
    // The slot gets its own renderer back before the flat one is deleted and before the base class
    // takes the engine down, so the engine holds no pointer to a deleted renderer. A test that
    // never called UseFlatRenderer leaves m_Renderer null and skips this.
    void TearDown() override
    {
        if (m_Renderer) {
            m_Engine->m_Renderers[RENDERER_TERRAIN] = m_Kept;
            delete m_Renderer;
        }
        ModelScreenFixture::TearDown();
    }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    CBufferManager* Buffers() const { return dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)); }
    // Looks the leaf up by a tile in the middle of the chunk: chunk 1 gives 1 * 16 + 8 = 24, well
    // away from the borders it shares with its neighbours.
    CTerrainNode* Leaf(int32 chunkX, int32 chunkZ) const
    {
        return FindTerrainLeaf(Terrain()->GetTerrainData()->nodeTree, chunkX * 16 + 8, chunkZ * 16 + 8);
    }
    // Installs the flat renderer as renderer 7 with the effect compiled.
    CFlatChunkRenderer& UseFlatRenderer()
    {
        // The fixture owns this object and deletes it in TearDown. One call per test is assumed,
        // since m_Renderer and m_Kept each have room for one renderer.
        m_Renderer = new CFlatChunkRenderer;
        m_Renderer->SetEngine(m_Engine.get());
        m_Renderer->Init();
        m_Renderer->LoadEffect();
        // Remembered before the slot is overwritten, for the hand-back just below and for
        // TearDown.
        m_Kept = m_Engine->m_Renderers[RENDERER_TERRAIN];
        // The splat renderer's cached objects go back to it before it steps aside.
        Terrain()->HandBackChunkRenderData(dynamic_cast<CTerrainRenderer*>(m_Kept));
        m_Engine->m_Renderers[RENDERER_TERRAIN] = m_Renderer;
        return *m_Renderer;
    }
    // Runs one whole frame and returns the back buffer's pixels. The mask goes to BeginFrame; the
    // water test passes a manager's bit in it to hide that manager. A test that must queue
    // something between BeginFrame and RenderFrame has to spell these steps out itself.
    std::vector<uint8> DrawFrame(uint32 frameMask = 0)
    {
        m_Engine->BeginFrame(frameMask, nullptr);
        m_Engine->SetPassFlags(1);
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    // Pixels are stored blue, green, red, so index 2 is compared with r and index 0 with b. The
    // tolerance is inclusive and applies to each channel separately: for r = 77 the default
    // accepts 65 to 89.
    static bool IsColour(const uint8* pixel, int32 r, int32 g, int32 b, int32 tolerance = 12)
    {
        return std::abs(pixel[2] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
               std::abs(pixel[0] - b) <= tolerance;
    }
    // The pixels of the colour in each quarter of the screen: top left, top
    // right, bottom left, bottom right.
    static std::vector<int32> Quarters(const std::vector<uint8>& pixels, int32 r, int32 g, int32 b)
    {
        // The index adds 2 for the lower half and 1 for the right half, so pixel (40, 10) counts
        // in entry 1 and pixel (10, 40) in entry 2. A quarter holds at most 32 * 32 = 1024 pixels,
        // the figure to weigh the thresholds in the tests against.
        std::vector<int32> counts(4, 0);
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x)
                if (IsColour(Pixel(pixels, x, y), r, g, b))
                    ++counts[size_t((y >= 32 ? 2 : 0) + (x >= 32 ? 1 : 0))];
        return counts;
    }

    // Null until UseFlatRenderer is called; TearDown takes that as the sign that the slot was not
    // changed.
    CFlatChunkRenderer* m_Renderer = nullptr;
    // The renderer that was in the slot before, held here but not owned.
    CRenderer* m_Kept = nullptr;
};

} // namespace

// Two holders of the same level must get the same entry, with one vertex buffer behind it. The
// manager's buffer count shows when that buffer is made and when it goes.
TEST_F(TerrainMeshPixelsTest, ALevelBufferIsSharedByCountAndGoesAtItsLastRelease)
{
    const size_t before = Buffers()->GetVertexBufferCount();
    LevelVertexBufferEntry* first = Terrain()->AcquireLevelVertexBuffer(2);
    LevelVertexBufferEntry* second = Terrain()->AcquireLevelVertexBuffer(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    ASSERT_NE(first->buffer, nullptr);
    // Level 2 splits a chunk side into 4 steps, which gives 5 * 5 = 25 vertices of 16 bytes.
    EXPECT_EQ(first->buffer->GetSize(), 25 * 16);
    EXPECT_EQ(first->buffer->GetStride(), 16);
    EXPECT_EQ(first->buffer->GetDesc().Flags, 2) << "shared usage";
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), before + 1);
    // The result is 1 for a release that leaves a holder as well as for the last one. It doesn't
    // tell whether the buffer went; the buffer count does.
    EXPECT_EQ(Terrain()->ReleaseLevelVertexBuffer(first), 1);
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), before + 1) << "one holder is left";
    EXPECT_EQ(Terrain()->ReleaseLevelVertexBuffer(second), 1);
    EXPECT_EQ(Buffers()->GetVertexBufferCount(), before);
    EXPECT_TRUE(Terrain()->GetLevelVertexBuffers().empty());
    // Null is answered with 0, and levels outside 0 to 4 with no entry. Level 4 already has 16
    // steps along a 16-tile chunk.
    EXPECT_EQ(Terrain()->ReleaseLevelVertexBuffer(nullptr), 0);
    EXPECT_EQ(Terrain()->AcquireLevelVertexBuffer(-1), nullptr);
    EXPECT_EQ(Terrain()->AcquireLevelVertexBuffer(5), nullptr);
}

// Calls the building functions directly, so neither an engine nor a device is needed.
TEST(ChunkMeshLayoutTest, TheLevelAndGridStreamsHoldTheirPositionsAndTextureCoordinates)
{
    // Each vertex takes 4 floats. At level 2 a step is 16 / 4 = 4 units, so column 3 lies at x =
    // 12 and u = 12 / 16 = 0.75, and its floats begin at (1 * 5 + 3) * 4 = 32.
    const std::vector<float> level = BuildLevelVertices(2);
    ASSERT_EQ(level.size(), size_t(25 * 4));
    // Row 1, column 3: x = 12, z = 4, u = 0.75, v = 0.25.
    const float* vertex = &level[size_t((1 * 5 + 3) * 4)];
    EXPECT_FLOAT_EQ(vertex[0], 12.0f);
    EXPECT_FLOAT_EQ(vertex[1], 4.0f);
    EXPECT_FLOAT_EQ(vertex[2], 0.75f);
    EXPECT_FLOAT_EQ(vertex[3], 0.25f);
    // Level 0 is a single quad: 4 corners of 4 floats. A negative level gives an empty list.
    EXPECT_EQ(BuildLevelVertices(0).size(), size_t(4 * 4));
    EXPECT_TRUE(BuildLevelVertices(-1).empty());

    const std::vector<float> grid = BuildGridVertices();
    ASSERT_EQ(grid.size(), size_t(17 * 17 * 4));
    // The last vertex is the far corner, where the position reaches the full 16 units and u
    // reaches 1.
    const float* last = &grid[grid.size() - 4];
    EXPECT_FLOAT_EQ(last[0], 16.0f);
    EXPECT_FLOAT_EQ(last[1], 16.0f);
    EXPECT_FLOAT_EQ(last[2], 1.0f);
    const std::vector<uint16> indices = BuildGridIndices();
    // 16 * 16 quads with 6 indices each. Rows are 17 vertices apart, so quad (1, 2) starts at
    // vertex 1 * 17 + 2 = 19 and has vertex 19 + 17 = 36 in the next row.
    ASSERT_EQ(indices.size(), 1536u);
    // Quad (row 1, column 2): a = 19.
    const uint16 quad[6] = {19, 36, 20, 20, 36, 37};
    EXPECT_TRUE(std::equal(quad, quad + 6, indices.begin() + (16 + 2) * 6));
}

// Follows one entry through sharing, through a release of the whole manager while it is held, and
// through the next request, which has to fill the same entry again.
TEST_F(TerrainMeshPixelsTest, AStitchedIndexBufferIsSharedAndTheManagersReleaseKeepsItsEntryWithoutBuffer)
{
    // A chunk at level 3 whose first edge meets a neighbour at level 1, while the other three
    // edges meet equals.
    SStitchKey fields;
    fields.level = 3;
    fields.edges[0] = 1;
    fields.edges[1] = fields.edges[2] = fields.edges[3] = 3;
    fields.gridLevel = 4;
    const uint32 key = EncodeStitchKey(fields);
    StitchedIndexBufferEntry* entry = Terrain()->AcquireStitchedIndexBuffer(key);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->buffer, nullptr);
    // Level 3 has 8 * 8 quads or 128 triangles. The stitched edge has 2 segments where there were
    // 8, which saves 6 triangles and leaves 122, at three 2-byte indices or 6 bytes each.
    EXPECT_EQ(entry->buffer->GetSize(), 6 * 122);
    EXPECT_EQ(entry->buffer->GetStride(), 2);
    EXPECT_EQ(Terrain()->AcquireStitchedIndexBuffer(key), entry);
    EXPECT_EQ(Terrain()->AcquireStitchedIndexBuffer(0xFu), nullptr) << "no mesh";

    const size_t indexBuffers = Buffers()->GetIndexBufferCount();
    // Frees the index buffer but keeps the entry, because the two acquisitions above still point
    // to it. Erasing it here would leave those holders with a dangling pointer.
    Terrain()->Release();
    ASSERT_EQ(Terrain()->GetStitchedIndexBuffers().count(key), 1u);
    EXPECT_EQ(entry->buffer, nullptr);
    EXPECT_EQ(entry->refCount, 2) << "the holders keep their entry";
    EXPECT_EQ(Buffers()->GetIndexBufferCount(), indexBuffers - 1);
    // The next holder has the list made again.
    EXPECT_EQ(Terrain()->AcquireStitchedIndexBuffer(key), entry);
    // The buffer is put back into the same entry, so the earlier holders see it through the
    // pointer they already have.
    EXPECT_NE(entry->buffer, nullptr);
    EXPECT_EQ(entry->refCount, 3);
}

// A released chunk buffer waits in a pool sorted by its size in bytes. It may be handed out again
// for the same size, but not for another level.
TEST_F(TerrainMeshPixelsTest, AChunkBufferReleasedAtOneLevelServesTheNextRequestOfThatLevelOnly)
{
    // 25 and 81 vertices are the full grids of levels 2 and 3; at 16 bytes a vertex they give the
    // sizes 400 and 1296 checked below.
    std::vector<TerrainVertex> level2(25);
    std::vector<TerrainVertex> level3(81);
    // The last vertex carries the mark, so the check at the end also shows that the copy reaches
    // the end of the buffer.
    level2[24].height = 7.0f;
    CVertexBuffer* first = Terrain()->AcquireChunkVertexBuffer(2, level2.data());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), 400);
    EXPECT_EQ(first->GetDesc().Flags, 1) << "per-chunk usage";
    Terrain()->ReleaseChunkVertexBuffer(first);
    EXPECT_EQ(Terrain()->GetPooledChunkVertexBufferCount(400), 1u);
    CVertexBuffer* finer = Terrain()->AcquireChunkVertexBuffer(3, level3.data());
    ASSERT_NE(finer, nullptr);
    EXPECT_NE(finer, first);
    EXPECT_EQ(finer->GetSize(), 1296);
    // A different height from the first upload. Finding 7 at the end would mean that the pooled
    // buffer was handed out with its old contents.
    level2[24].height = 9.0f;
    EXPECT_EQ(Terrain()->AcquireChunkVertexBuffer(2, level2.data()), first);
    // A buffer in use is out of the pool, so the same one can't be given to two chunks.
    EXPECT_EQ(Terrain()->GetPooledChunkVertexBufferCount(400), 0u);
    EXPECT_EQ(Terrain()->AcquireChunkVertexBuffer(2, nullptr), nullptr);
    // The reused buffer holds the new data.
    const auto* stored = static_cast<const TerrainVertex*>(first->Lock(0, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_FLOAT_EQ(stored[24].height, 9.0f);
    first->Unlock();
    Terrain()->ReleaseChunkVertexBuffer(first);
    Terrain()->ReleaseChunkVertexBuffer(finer);
    // Null must be accepted and do nothing.
    Terrain()->ReleaseChunkVertexBuffer(nullptr);
}

// The grid's two buffers are made at the first request, and later requests return the same
// pointers. Neither is released by a caller; they stay with the manager.
TEST_F(TerrainMeshPixelsTest, TheGridBuffersAreMadeOnceUntilTheManagersRelease)
{
    CVertexBuffer* vertices = Terrain()->GetGridVertexBuffer();
    CIndexBuffer* indices = Terrain()->GetGridIndexBuffer();
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(vertices->GetSize(), 17 * 17 * 16);
    EXPECT_EQ(indices->GetSize(), 3072);
    EXPECT_EQ(Terrain()->GetGridVertexBuffer(), vertices);
    EXPECT_EQ(Terrain()->GetGridIndexBuffer(), indices);
    // Counting vertex and index buffers together lets one comparison cover both: the manager's
    // release must take away exactly the two grid buffers.
    const size_t before = Buffers()->GetVertexBufferCount() + Buffers()->GetIndexBufferCount();
    Terrain()->Release();
    EXPECT_EQ(Buffers()->GetVertexBufferCount() + Buffers()->GetIndexBufferCount(), before - 2);
}

// Sets up one chunk with a coarser, a finer and two absent neighbours and reads the key field by
// field. The second half then changes the chunk's level and follows what is shared, dropped and
// pooled.
TEST_F(TerrainMeshPixelsTest, TheLevelOfDetailKeyTakesTheNeighboursAtMostTheOwnLevel)
{
    CTerrainData& data = *Terrain()->GetTerrainData();
    TerrainChunkGrid& grid = data.chunks;
    // Chunk (1, 1), the last row and column: level 2 of resolution 4, the -x
    // neighbour at 1, the -z neighbour finer at 3.
    grid.At(1, 1)->lodResolution = 2;
    grid.At(0, 1)->lodResolution = 1;
    grid.At(1, 0)->lodResolution = 3;
    // Built by hand rather than through the manager's GetChunkRenderData, so the test decides when
    // it is built and when it lets go of its buffers.
    CChunkRenderData data1;
    ASSERT_EQ(data1.SetEngine(m_Engine.get()), 1);
    CTerrainNode* node = Leaf(1, 1);
    ASSERT_NE(node, nullptr);
    // Marks the node's geometry as changed before Build, as the other tests that build chunk data
    // do.
    node->renderFlags |= CChunkRenderData::kGeometryChanged;
    ASSERT_EQ(data1.Build(node, &data), 1);
    uint32 key = 0;
    ASSERT_TRUE(data1.ComputeLodKey(key));
    // Four bits each for the own level and the -x, -z, +x and +z edges, one bit for the diagonal
    // and four for the grid level. Here that makes 0x822212. An edge is stitched down to a coarser
    // neighbour; towards a finer one the own level stands, since the finer side does the adapting.
    EXPECT_EQ(key & 0xFu, 2u) << "level";
    EXPECT_EQ((key >> 4) & 0xFu, 1u) << "-x";
    EXPECT_EQ((key >> 8) & 0xFu, 2u) << "-z, finer, counts as the own level";
    EXPECT_EQ((key >> 12) & 0xFu, 2u) << "+x, none";
    EXPECT_EQ((key >> 16) & 0xFu, 2u) << "+z, none";
    EXPECT_EQ((key >> 20) & 1u, 0u);
    EXPECT_EQ((key >> 21) & 0xFu, 4u) << "grid level";
    // 3 is odd, so bit 20 is set and the key becomes 0x922212. The diagonal is part of the key
    // because it changes the index list.
    grid.At(1, 1)->orientation = 3;
    ASSERT_TRUE(data1.ComputeLodKey(key));
    EXPECT_EQ((key >> 20) & 1u, 1u) << "an odd orientation flips the diagonal";

    // A new level gives a new list; the old one goes when nobody holds it.
    StitchedIndexBufferEntry* coarse = data1.GetChunkIndexBuffer();
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(data1.GetChunkIndexBuffer(), coarse) << "same key";
    // Three indices to a triangle; the count follows the key, not the vertices.
    EXPECT_EQ(data1.GetIndexCount(), 3 * CountStitchedTriangles(key));
    // The vertices stay those of resolution 4 even though the chunk is drawn at level 2. A change
    // of level swaps the index list and leaves the vertex stream alone.
    EXPECT_EQ(data1.GetVertexCount(), 17 * 17);
    const uint32 coarseKey = data1.GetLodKey();
    // The next request finds a different key, takes the new list and lets go of the old one. This
    // object was its last holder, so the entry itself disappears, unlike after the manager's own
    // release, which keeps entries that are held.
    grid.At(1, 1)->lodResolution = 4;
    StitchedIndexBufferEntry* fine = data1.GetChunkIndexBuffer();
    ASSERT_NE(fine, nullptr);
    EXPECT_NE(data1.GetLodKey(), coarseKey);
    EXPECT_EQ(Terrain()->GetStitchedIndexBuffers().count(coarseKey), 0u);
    // Gives back everything the object holds: the shared index and level buffers lose their last
    // holder and go, while the chunk's own vertex buffer moves to the pool under its 17 * 17 * 16
    // = 4624 bytes.
    data1.Release();
    EXPECT_EQ(data1.GetEngine(), nullptr);
    EXPECT_EQ(data1.GetLodKey(), CChunkRenderData::kKeyStart);
    EXPECT_TRUE(Terrain()->GetStitchedIndexBuffers().empty());
    EXPECT_TRUE(Terrain()->GetLevelVertexBuffers().empty());
    EXPECT_EQ(Terrain()->GetPooledChunkVertexBufferCount(17 * 17 * 16), 1u) << "the own stream waits in the pool";
}

TEST_F(TerrainMeshPixelsTest, ANodeWithoutAMeshBuildsNoData)
{
    CTerrainData& data = *Terrain()->GetTerrainData();
    // A resolution of -1 means that the chunk has no mesh, so Build has to report 0 and leave no
    // vertex buffer behind.
    SetChunkResolution(*data.chunks.At(0, 0), -1);
    CChunkRenderData chunk;
    chunk.SetEngine(m_Engine.get());
    CTerrainNode* node = Leaf(0, 0);
    node->renderFlags |= CChunkRenderData::kGeometryChanged;
    EXPECT_EQ(chunk.Build(node, &data), 0);
    EXPECT_EQ(chunk.GetVertexBuffer(), nullptr);
    EXPECT_EQ(chunk.Build(nullptr, &data), 0);
}

TEST_F(TerrainMeshPixelsTest, TheSplatRenderersChunkDataTakeOneCoverageTexturePerLayerFromItsFreeList)
{
    auto* splat = dynamic_cast<CTerrainRendererSplat9*>(m_Engine->GetRenderer(RENDERER_TERRAIN));
    ASSERT_NE(splat, nullptr) << "the ninth front's factory made it";
    const std::string table = std::string(QUOR_GAME_DIR) + "/data/config/engine/GroundTextures.xml";
    // Loaded before the layers are made, so that their ground texture ids 0 and 1 have entries in
    // the table.
    ASSERT_EQ(Terrain()->LoadGroundTextures(table.c_str()), 1);
    CTerrainData& data = *Terrain()->GetTerrainData();
    TerrainChunk& chunk = *data.chunks.At(0, 0);
    // Emptied first, so the two layers made here are the only ones and the expected count of 2 is
    // exact.
    chunk.layers.clear();
    GetOrCreateLayer(chunk, 0, 128);
    GetOrCreateLayer(chunk, 1, 64);
    CTerrainNode* node = Leaf(0, 0);
    node->renderFlags |= CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;
    // The manager has the data made by renderer 7, which is why the result can be cast to the
    // splat renderer's own class.
    auto* made = dynamic_cast<CChunkRenderData9*>(Terrain()->GetChunkRenderData(node));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetLayers().size(), 2u);
    for (const CChunkRenderData9::SLayer& layer : made->GetLayers())
        EXPECT_NE(layer.Coverage, nullptr);
    EXPECT_NE(made->GetVertexBuffer(), nullptr);
    EXPECT_NE(made->GetLevelVertexBuffer(), nullptr);
    // Both counts are taken after the first build, as the state that a rebuild has to return to.
    const size_t layers = made->GetLayers().size();
    const size_t idle = splat->GetFreeCoverageCount();
    // The textures go back on the next rebuild and are taken again.
    node->renderFlags |= CChunkRenderData::kTexturesChanged;
    // The same object is rebuilt in place. Its two coverage textures go to the free list and two
    // are taken out again, so the count of free ones ends where it began; a higher or lower figure
    // would mean that textures pile up or leak.
    ASSERT_EQ(Terrain()->GetChunkRenderData(node), made);
    EXPECT_EQ(made->GetLayers().size(), layers);
    EXPECT_EQ(splat->GetFreeCoverageCount(), idle);
    // Now nothing takes them again, so the free list grows by the two layers' textures.
    Terrain()->HandBackChunkRenderData(splat);
    EXPECT_EQ(splat->GetFreeCoverageCount(), idle + layers);
}

// The bundled table at detail level 0: sand and grass get their sets, the
// rock (mapping profile 2) none; normal maps only with their setting on.
// A reload or the renderer's release gives every texture back.
TEST_F(TerrainMeshPixelsTest, TheSplatRenderersGroundTextureSetsFollowTheDetailLevelAndTheNormalSetting)
{
    auto* splat = dynamic_cast<CTerrainRendererSplat9*>(m_Engine->GetRenderer(RENDERER_TERRAIN));
    ASSERT_NE(splat, nullptr);
    auto* textures = dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE));
    ASSERT_NE(textures, nullptr);
    const std::string table = std::string(QUOR_GAME_DIR) + "/data/config/engine/GroundTextures.xml";
    ASSERT_EQ(Terrain()->LoadGroundTextures(table.c_str()), 1);
    ASSERT_EQ(Terrain()->GetTerrainLevel(), 0);
    const char* sand = "data/graphics/textures/terrain/sand.png";
    const char* sandNormal = "data/graphics/textures/terrain/sand_norm.png";
    // Counts the holders of a file's texture; 0 also stands for a file that the texture manager
    // doesn't have.
    auto references = [&](const char* file) {
        const CTexture* texture = textures->FindTexture(file);
        return texture ? texture->RefCount : 0;
    };
    // Taken before the sets are reloaded, so the checks below depend on the difference and not on
    // who else holds the texture.
    const int32 before = references(sand);

    // Off comes first, so the second turn has to add the normal maps to sets that already exist.
    for (const bool normals : {false, true}) {
        SCOPED_TRACE(normals ? "normal maps on" : "normal maps off");
        // Works on a copy of the current record, so entry 12 is the one value that Apply finds
        // different.
        RenderSettingsRecord settings = m_Engine->m_pSettings->GetRecord();
        settings.m_Settings[12] = normals ? 1 : 0;
        m_Engine->m_pSettings->Apply(settings);
        ASSERT_EQ(m_Engine->m_pSettings->IsGlobalNormalEnabled(), normals);
        Terrain()->Refresh();
        const std::map<uint16, CTerrainRendererSplat9::SGroundTextureSet>& sets = splat->GetGroundTextureSets();
        ASSERT_EQ(sets.size(), 2u);
        for (const uint16 id : {uint16(0), uint16(1)}) {
            ASSERT_EQ(sets.count(id), 1u) << id;
            EXPECT_NE(sets.at(id).Diffuse, nullptr) << id;
            EXPECT_EQ(sets.at(id).Normal != nullptr, normals) << id;
            EXPECT_EQ(sets.at(id).Parallax, nullptr) << "the table names no parallax map";
        }
        EXPECT_EQ(sets.at(0).Diffuse, textures->FindTexture(sand));
        // Both turns expect the same figure. If the second reload kept the first one's set, the
        // count would be before + 2.
        EXPECT_EQ(references(sand), before + 1) << "a reload gives the old set back first";
        EXPECT_EQ(references(sandNormal) > 0, normals);
    }
    // After the release the sand texture is back at its starting count, and the normal map has no
    // holder left.
    splat->Release();
    EXPECT_TRUE(splat->GetGroundTextureSets().empty());
    EXPECT_EQ(references(sand), before);
    EXPECT_EQ(references(sandNormal), 0);
}

// Looking down at height 40 over the terrain at 5 with a field of view of
// 0.8: the screen sees 29 units, each chunk one quarter of the screen.
TEST_F(TerrainMeshPixelsTest, ChunksDrawnFromTheirBuffersCoverTheirProjectionsAndTheirDataIsFreedAtTheEnd)
{
    // Must be installed before the frame, so that the chunk data are made by the renderer whose
    // m_Made and m_Freed are compared at the end.
    CFlatChunkRenderer& renderer = UseFlatRenderer();
    ASSERT_NE(renderer.m_pShader, nullptr);
    const std::vector<uint8> pixels = DrawFrame();
    // Once in each of the two stages.
    EXPECT_EQ(renderer.m_ChunksDrawn, 8);
    const std::vector<int32> quarters = Quarters(pixels, 255, 0, 0);
    for (size_t q = 0; q < 4; ++q)
        EXPECT_GT(quarters[q], 800) << "quarter " << q;
    // The terrain ends at the map's edge.
    EXPECT_FALSE(IsColour(Pixel(pixels, 0, 0), 255, 0, 0));
    EXPECT_FALSE(IsColour(Pixel(pixels, 63, 63), 255, 0, 0));
    EXPECT_TRUE(IsColour(Pixel(pixels, 32, 32), 255, 0, 0)) << "no crack where the chunks meet";
    // Chunk data outlive the frame in the manager's cache. They are handed back to the renderer
    // that made them, and the two counters then have to agree.
    Terrain()->HandBackChunkRenderData(&renderer);
    EXPECT_GT(renderer.m_Made, 0);
    EXPECT_EQ(renderer.m_Freed, renderer.m_Made);
}

TEST_F(TerrainMeshPixelsTest, AShaderDrawnOnTheTerrainInABoxLightsOnlyThatChunksPixels)
{
    CFlatChunkRenderer& renderer = UseFlatRenderer();
    renderer.m_UseBox = true;
    std::vector<std::vector<int32>> seen;
    for (const int32 chunk : {0, 1}) {
        // The box runs from 2 to 14 for chunk 0 and from 18 to 30 for chunk 1. The margin of 2
        // units keeps it off the neighbouring chunks, which would otherwise be drawn too.
        const float low = 16.0f * float(chunk) + 2.0f;
        const float high = low + 12.0f;
        renderer.m_Box[0] = renderer.m_Box[1] = low;
        renderer.m_Box[2] = renderer.m_Box[3] = high;
        seen.push_back(Quarters(DrawFrame(), 255, 0, 0));
    }
    for (const std::vector<int32>& quarters : seen) {
        int32 lit = 0;
        for (const int32 count : quarters) {
            // The box picks chunks and doesn't clip them: 12 units on a side would cover only
            // about 520 pixels, whereas a whole chunk passes 800.
            if (count > 800)
                ++lit;
            else
                EXPECT_EQ(count, 0);
        }
        EXPECT_EQ(lit, 1);
    }
    // Chunks (0, 0) and (1, 1) lie in opposite quarters.
    for (size_t q = 0; q < 4; ++q)
        if (seen[0][q] > 0) {
            // 3 - q is the quarter diagonally opposite: 0 pairs with 3 and 1 with 2. This holds
            // whichever way the map's axes run on the screen.
            EXPECT_GT(seen[1][3 - q], 800);
        }
}

TEST_F(TerrainMeshPixelsTest, LevelChunksUnderTheVisibleWaterAreDrawnAsFlatQuadsInTheSeaFloorsColour)
{
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    ASSERT_NE(water, nullptr);
    ASSERT_FALSE(water->UsesRefractionMap()) << "the main pass draws them";
    // Replaces the fixture's terrain with one below the water, 9 units deeper than before.
    ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, -4.0f, 4)), 1);
    // The water's own drawing would cover the sea floor.
    CRenderer* waterRenderer = m_Engine->m_Renderers[RENDERER_WATER];
    m_Engine->m_Renderers[RENDERER_WATER] = nullptr;
    CFlatChunkRenderer& renderer = UseFlatRenderer();
    const std::vector<uint8> pixels = DrawFrame();
    // Put back before the checks, so the engine is whole again at TearDown whatever they find.
    m_Engine->m_Renderers[RENDERER_WATER] = waterRenderer;
    EXPECT_EQ(Terrain()->GetTerrainData()->passNodes[CTerrainData::kFlatUnderwaterNodes].size(), 4u);
    EXPECT_EQ(renderer.m_ChunksDrawn, 0) << "not as meshes";
    // 0.30, 0.27, 0.19 of the effect, 9 units further down.
    const std::vector<int32> quarters = Quarters(pixels, 77, 69, 48);
    // The ground is 49 units from the camera here, so a chunk shrinks to about 25 pixels a side,
    // or some 610 in all. Hence a lower bound than the 800 used at height 5.
    for (size_t q = 0; q < 4; ++q)
        EXPECT_GT(quarters[q], 500) << "quarter " << q;
    EXPECT_FALSE(IsColour(Pixel(pixels, 0, 0), 77, 69, 48)) << "the quads end with the map";

    // With the water hidden they are drawn with their meshes.
    const std::vector<int32> meshes =
        Quarters(DrawFrame(CRenderEngine::kManagerMaskBits[MANAGER_WATER]), 255, 0, 0);
    // The first frame added nothing to the counter, so these four all come from the second.
    EXPECT_EQ(renderer.m_ChunksDrawn, 4) << "in stage 0 only";
    for (size_t q = 0; q < 4; ++q)
        EXPECT_GT(meshes[q], 500) << "quarter " << q;
}

TEST_F(TerrainMeshPixelsTest, AVisibleRingLightsThePixelsAlongItsProjection)
{
    CFlatChunkRenderer& renderer = UseFlatRenderer();
    ASSERT_NE(renderer.GetCylinderShader(), nullptr) << "the ring's effect compiles";
    // A ring of radius 8 around the map's centre, in opaque blue, which stands out from the flat
    // renderer's red ground.
    STerrainCylinder ring;
    ring.X = 16.0f;
    ring.Z = 16.0f;
    ring.Radius = 8.0f;
    ring.BandHeight = 8.0f;
    ring.Colour[0] = 0.0f;
    ring.Colour[1] = 0.0f;
    ring.Colour[2] = 1.0f;
    ring.Colour[3] = 1.0f;
    // Queued after the frame's start, drawn in its main pass.
    m_Engine->BeginFrame(0, nullptr);
    m_Engine->SetPassFlags(1);
    ASSERT_EQ(renderer.DrawTerrainCylinder(ring, nullptr), 1);
    m_Engine->RenderFrame(1);
    UINT width = 0;
    UINT height = 0;
    const std::vector<uint8> pixels = ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    ASSERT_EQ(width, 64u);
    // Straight down from 40 above the ground with a field of 0.8: the ring's
    // foot lies about 15 pixels from the centre, its top about 19.
    auto bluish = [&](int32 x, int32 y) {
        // Index 0 is blue. The lead over green rules out grey and white, and the plain red ground
        // fails at the first condition because its blue is 0.
        const uint8* pixel = Pixel(pixels, x, y);
        return pixel[0] > 60 && pixel[0] > pixel[1] + 40;
    };
    int32 onRing = 0;
    // Walks outwards from the screen's centre, 31.5 being the middle of pixels 0 to 63, in
    // half-pixel steps from 13 to 20. That range encloses the band from its foot to its top, and
    // one bluish pixel is enough for a direction.
    for (int32 step = 0; step < 32; ++step) {
        const float angle = float(step) * 6.2831853f / 32.0f;
        bool lit = false;
        for (float r = 13.0f; r <= 20.0f && !lit; r += 0.5f)
            lit = bluish(int32(std::lround(31.5f + r * std::cos(angle))),
                         int32(std::lround(31.5f + r * std::sin(angle))));
        onRing += lit ? 1 : 0;
    }
    EXPECT_GE(onRing, 30) << "of 32 directions from the centre";
    // Inside and well outside the band the ground stays red.
    for (const auto& [x, y] : {std::pair {32, 32}, std::pair {26, 36}, std::pair {38, 30}, std::pair {8, 32},
                               std::pair {56, 32}, std::pair {32, 8}, std::pair {32, 56}}) {
        // For example, (26, 36) is about 7 pixels from the centre, inside the foot at 15, and (8,
        // 32) is 23.5 away, beyond the top at 19 but still on the map.
        EXPECT_TRUE(IsColour(Pixel(pixels, x, y), 255, 0, 0)) << x << ", " << y;
    }
}

TEST_F(TerrainMeshPixelsTest, WithTheRefractionInUseTheMainPassLeavesTheFlatQuadsToIt)
{
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, -4.0f, 4)), 1);
    CRenderer* waterRenderer = m_Engine->m_Renderers[RENDERER_WATER];
    m_Engine->m_Renderers[RENDERER_WATER] = nullptr;
    // Both words are saved whole and written back after the frame, so the bits changed below don't
    // reach the engine's shutdown.
    const uint32 settings[2] = {water->m_Settings[0], water->m_Settings[1]};
    // Refraction on, into its own map rather than the back buffer.
    water->m_Settings[0] |= 0x10000u;
    water->m_Settings[1] &= ~0xFFu;
    ASSERT_TRUE(water->UsesRefractionMap());
    CFlatChunkRenderer& renderer = UseFlatRenderer();
    const std::vector<uint8> pixels = DrawFrame();
    water->m_Settings[0] = settings[0];
    water->m_Settings[1] = settings[1];
    m_Engine->m_Renderers[RENDERER_WATER] = waterRenderer;
    // Summed over the whole screen, because not one pixel of the sea floor's colour may appear.
    int32 seaFloor = 0;
    for (const int32 count : Quarters(pixels, 77, 69, 48))
        seaFloor += count;
    EXPECT_EQ(seaFloor, 0) << "seen only through the refraction";
    EXPECT_EQ(renderer.m_ChunksDrawn, 0) << "nor as meshes while the water shows";
}

// In the water renderer's place: renderer 7 drawn again as in the ocean
// refraction pass at stage 0, into the frame's back buffer.
class CRefractionPassDriver : public CRenderer
{
public:
    void Render() override
    {
        // The pass flags and the stage belong to the engine and are shared by all renderers. They
        // are saved here and restored after the nested draw, so the rest of the frame goes on in
        // the pass it was in.
        const uint32 pass = m_Engine->GetPassFlags();
        const int32 stage = m_Engine->GetDrawParameter();
        m_Engine->SetPassFlags(0xF0020u);
        m_Engine->SetDrawParameter(0);
        m_Engine->GetRenderer(RENDERER_TERRAIN)->Render();
        m_Engine->SetPassFlags(pass);
        m_Engine->SetDrawParameter(stage);
    }
};

TEST_F(TerrainMeshPixelsTest, WithTheRefractionInUseTheRefractionPassDrawsTheFlatQuads)
{
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, -4.0f, 4)), 1);
    CRenderer* waterRenderer = m_Engine->m_Renderers[RENDERER_WATER];
    // A local object, so it has to leave the renderer slot before the test returns. The checks
    // between installing it and taking it out are left until afterwards, so no early return can
    // skip that.
    CRefractionPassDriver driver;
    driver.SetEngine(m_Engine.get());
    m_Engine->m_Renderers[RENDERER_WATER] = &driver;
    const uint32 settings[2] = {water->m_Settings[0], water->m_Settings[1]};
    water->m_Settings[0] |= 0x10000u;
    water->m_Settings[1] &= ~0xFFu;
    CFlatChunkRenderer& renderer = UseFlatRenderer();
    const std::vector<uint8> pixels = DrawFrame();
    water->m_Settings[0] = settings[0];
    water->m_Settings[1] = settings[1];
    m_Engine->m_Renderers[RENDERER_WATER] = waterRenderer;
    const std::vector<int32> quarters = Quarters(pixels, 77, 69, 48);
    // The main pass leaves the quads out with these settings, as the test before shows, so these
    // pixels come from the driver's extra pass.
    for (size_t q = 0; q < 4; ++q)
        EXPECT_GT(quarters[q], 500) << "quarter " << q;
    EXPECT_EQ(renderer.m_ChunksDrawn, 0) << "as quads, not as meshes";
}
