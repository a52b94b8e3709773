// The tenth version's terrain chunk data: the layers a chunk keeps with their
// slices in the renderer's arrays, the weights of each kept layer in its own
// slice of the weight array (read back through a staging copy), and the
// arrays the chunks hand back to the renderer's free list.

#include "tests/render/ShaderTestSupport.h"

#include "render/device/Direct3D10.h"
#include "render/resources/Texture.h"
#include "render/resources/d3d10/Texture10.h"
#include "render/terrain/ChunkRenderData10.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainRenderers.h"
#include "tests/render/HeadlessDevice10.h"
#include "tests/render/terrain/GroundTextureTestSupport.h"

#include <memory>
#include <vector>

namespace
{

using namespace QuorTest;

// Paints layers into a terrain chunk, builds its render data on a Direct3D 10 device and checks
// which layers survive, which slice each one gets and what bytes reach the texture. A test fills
// the renderer's slice maps by hand, sets change bits on the node and calls Build, which clears
// the bits when it succeeds. The weights are then compared with WeightsOf, the same function that
// painted them. The renderer's free list of weight arrays is shared by the data objects, so the
// order of Build, Reset and Release decides which array turns up again.
constexpr int32 kWidth = AlphaMap::kTileWidth;

// The weights a test gives ground texture id: every byte differs within the
// grid and from the other ids' grids at the same place.
std::vector<uint8> WeightsOf(uint16 id)
{
    // The cast keeps the low eight bits: id 10 starts with 370 - 256 = 114. Since 37 is odd, two
    // ids less than 256 apart never have the same byte at the same place, so weights in a wrong
    // slice can't match by chance.
    std::vector<uint8> bytes(size_t(kWidth * kWidth));
    for (int32 i = 0; i < kWidth * kWidth; ++i)
        bytes[size_t(i)] = uint8(id * 37 + i);
    return bytes;
}

// Goes through GetOrCreateLayer, so the layer is made on first use, and then overwrites the whole
// grid. Tests call it in ascending id order, which is the order they later expect the records in.
void AddLayer(TERRAIN_CHUNK& chunk, uint16 id)
{
    AlphaMap& map = GetOrCreateLayer(chunk, id, 0);
    const std::vector<uint8> bytes = WeightsOf(id);
    for (int32 i = 0; i < kWidth * kWidth; ++i)
        map.SetValueAt(bytes[size_t(i)], i);
}

// Puts a splat renderer of the tested kind into the engine and gives one leaf node one chunk.
// Tests change only the node's bits, the chunk's layers and the slice maps.
class ChunkRenderData10 : public ShaderEngineFixture
{
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, because Device10 and ReadSlice need the engine's device
        // to be a CDirect3D10.
        m_DeviceType = 3;
        ShaderEngineFixture::SetUp();
        // The engine owns the renderer it is given in place of its own.
        delete m_Engine->m_Renderers[RENDERER_TERRAIN];
        m_Renderer = new CTerrainRendererSplat10(2);
        m_Renderer->SetEngine(m_Engine.get());
        m_Engine->m_Renderers[RENDERER_TERRAIN] = m_Renderer;
        TerrainCreateParams params;
        params.sizeXTiles = 16;
        params.sizeZTiles = 16;
        params.groundTexture = 1;
        // Splat ids follow the texture ids, so the layers keep their id order.
        std::vector<SGroundTextureEntry> entries;
        // Ids 1 to 30 cover the texture ids the tests paint with. The table is loaded before the
        // terrain is created, whose params name texture 1.
        for (int32 id = 1; id <= 30; ++id)
            entries.push_back({id, id});
        ASSERT_EQ(Terrain()->LoadGroundTextures(WriteGroundTextureTable(m_Folder, entries).c_str()), 1);
        ASSERT_EQ(Terrain()->CreateTerrain(params), 1);
        m_Node.kind = CTerrainNode::kLeaf;
        m_Node.chunk = &m_Chunk;
        // A geometry build needs a mesh for the chunk's own stream.
        SetChunkResolution(m_Chunk, 2);
        // The renderer returns the base type, and the cast gives the tests access to Layers and
        // WeightArray. The object must come from this renderer, as that is where its weight array
        // goes back to.
        m_Data.reset(static_cast<CChunkRenderData10*>(m_Renderer->CreateChunkRenderData()));
        ASSERT_NE(m_Data, nullptr);
    }
    void TearDown() override
    {
        // The release comes before the base tear-down, because it hands the weight array to a
        // renderer that the engine owns. The pointer is null when an assertion stopped SetUp
        // early.
        if (m_Data)
            m_Data->Release();
        m_Data.reset();
        ShaderEngineFixture::TearDown();
        std::filesystem::remove_all(m_Folder);
    }
    CTerrainData* Data() const { return Terrain()->GetTerrainData(); }

    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    CDirect3D10* Device10() const { return dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice); }

    // Slice of the weight array, 17 x 17 bytes row by row; empty when unreadable.
    std::vector<uint8> ReadSlice(CTexture* array, UINT slice)
    {
        // An array that is null or of another class gives an empty vector, which is unequal to any
        // full grid, so the comparison fails instead of crashing.
        auto* texture = dynamic_cast<CTexture10*>(array);
        if (!texture || !Device10())
            return {};
        auto* native = static_cast<ID3D10Texture2D*>(texture->GetTexture());
        D3D10_TEXTURE2D_DESC desc {};
        native->GetDesc(&desc);
        // Subresources are numbered mip by mip within each slice, so the top mip of a slice is at
        // slice * MipLevels: with one mip slice 3 is subresource 3, with two mips it would be 6.
        return ReadSubresource10(Device10()->GetDevice(), native, slice * desc.MipLevels, 1);
    }

    CTerrainRendererSplat10* m_Renderer = nullptr;
    std::unique_ptr<CChunkRenderData10> m_Data;
    TERRAIN_CHUNK m_Chunk;
    CTerrainNode m_Node;
    std::filesystem::path m_Folder = NewTestFolder("quor-chunk-data10");
};

} // namespace

TEST_F(ChunkRenderData10, ALayerMissingFromTheFirstArrayGetsNeitherRecordNorSlice)
{
    for (uint16 id = 10; id <= 14; ++id)
        AddLayer(m_Chunk, id);
    // Texture 12 is absent here but has slice 5 in the second map. The first map alone decides
    // whether a layer is kept; the other two only add slices to a kept layer.
    m_Renderer->m_SliceMaps[0] = {{10, 3}, {11, 0}, {13, 7}, {14, 1}};
    m_Renderer->m_SliceMaps[1] = {{11, 2}, {12, 5}};
    m_Renderer->m_SliceMaps[2] = {{14, 9}};
    m_Node.renderFlags = CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;

    ASSERT_EQ(m_Data->Build(&m_Node, Data()), 1);
    EXPECT_EQ(m_Node.renderFlags, 0u) << "both bits are handled";
    EXPECT_EQ(m_Data->GetChunk(), &m_Chunk);

    // Each row is the texture id followed by its slice in the three arrays, with -1 where a map
    // has no entry. Record 2 is texture 13, not 12, so the records close up over the skipped
    // layer.
    const int32 expected[4][4] = {{10, 3, -1, -1}, {11, 0, 2, -1}, {13, 7, -1, -1}, {14, 1, -1, 9}};
    ASSERT_EQ(m_Data->Layers.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(m_Data->Layers[k].TextureId, expected[k][0]) << k;
        for (int32 map = 0; map < 3; ++map)
            EXPECT_EQ(m_Data->Layers[k].Slices[map], expected[k][map + 1]) << k << " array " << map;
    }
    ASSERT_NE(m_Data->WeightArray, nullptr);
    // The array has its full slice count although only four layers are kept, which is what lets
    // another chunk take it over later.
    EXPECT_EQ(m_Data->WeightArray->Current.ArraySize, CTerrainRendererSplat10::kWeightArraySlices);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(ReadSlice(m_Data->WeightArray, UINT(k)), WeightsOf(uint16(expected[k][0])))
            << "slice " << k << " holds the weights of record " << k;
    EXPECT_NE(ReadSlice(m_Data->WeightArray, 4), WeightsOf(12)) << "the skipped layer is uploaded nowhere";
}

TEST_F(ChunkRenderData10, AChunkOfThirtyLayersKeepsTheFirstTwentyFour)
{
    for (uint16 id = 1; id <= 30; ++id) {
        AddLayer(m_Chunk, id);
        // Slices run against the ids: id 1 gets 29 and id 30 gets 0. If layers were chosen by
        // slice number, ids 7 to 30 would stay; the test expects 1 to 24, so the chunk's layer
        // order counts.
        m_Renderer->m_SliceMaps[0][id] = 30 - id;
    }
    m_Node.renderFlags = CChunkRenderData::kTexturesChanged;
    ASSERT_EQ(m_Data->Build(&m_Node, Data()), 1);
    ASSERT_EQ(m_Data->Layers.size(), 24u);
    for (int32 k = 0; k < 24; ++k) {
        EXPECT_EQ(m_Data->Layers[size_t(k)].TextureId, k + 1);
        EXPECT_EQ(ReadSlice(m_Data->WeightArray, UINT(k)), WeightsOf(uint16(k + 1))) << "slice " << k;
    }
}

TEST_F(ChunkRenderData10, ABuildWithoutTheLayerBitLeavesLayersAndWeights)
{
    AddLayer(m_Chunk, 4);
    m_Renderer->m_SliceMaps[0] = {{4, 0}, {6, 1}};
    m_Node.renderFlags = CChunkRenderData::kTexturesChanged;
    ASSERT_EQ(m_Data->Build(&m_Node, Data()), 1);
    CTexture* array = m_Data->WeightArray;
    ASSERT_NE(array, nullptr);

    // Two changes are made to the chunk, a new layer and a cleared one, and neither may show while
    // only the geometry bit is set.
    AddLayer(m_Chunk, 6);
    GetOrCreateLayer(m_Chunk, 4, 0).Fill(0);
    m_Node.renderFlags = CChunkRenderData::kGeometryChanged;
    ASSERT_EQ(m_Data->Build(&m_Node, Data()), 1);
    EXPECT_EQ(m_Node.renderFlags, 0u);
    ASSERT_EQ(m_Data->Layers.size(), 1u);
    EXPECT_EQ(m_Data->Layers[0].TextureId, 4);
    EXPECT_EQ(m_Data->WeightArray, array);
    EXPECT_EQ(ReadSlice(array, 0), WeightsOf(4));
    // The count is still zero because the array was neither handed back nor exchanged.
    EXPECT_EQ(m_Renderer->GetFreeWeightArrayCount(), 0u);

    // With the bit the change shows: the same array comes back off the free list.
    m_Node.renderFlags = CChunkRenderData::kTexturesChanged;
    ASSERT_EQ(m_Data->Build(&m_Node, Data()), 1);
    ASSERT_EQ(m_Data->Layers.size(), 2u);
    EXPECT_EQ(m_Data->WeightArray, array);
    EXPECT_EQ(ReadSlice(array, 0), std::vector<uint8>(size_t(kWidth * kWidth), 0));
    // The new layer takes slice 1, after the cleared layer 4, which keeps its record although its
    // weights are all zero.
    EXPECT_EQ(ReadSlice(array, 1), WeightsOf(6));
}

TEST_F(ChunkRenderData10, TheWeightArraysGoBackToTheFreeListAtResetAndRelease)
{
    AddLayer(m_Chunk, 2);
    m_Renderer->m_SliceMaps[0] = {{2, 0}};
    m_Node.renderFlags = CChunkRenderData::kTexturesChanged;
    ASSERT_EQ(m_Data->Build(&m_Node, Data()), 1);
    CTexture* array = m_Data->WeightArray;
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(m_Renderer->GetFreeWeightArrayCount(), 0u);

    // Reset drops the layers, the chunk and the array together. TearDown releases the same object
    // again, when it has no array left to return.
    m_Data->Reset();
    EXPECT_EQ(m_Data->WeightArray, nullptr);
    EXPECT_TRUE(m_Data->Layers.empty());
    EXPECT_EQ(m_Data->GetChunk(), nullptr);
    EXPECT_EQ(m_Renderer->GetFreeWeightArrayCount(), 1u);

    // A second chunk takes the recycled array.
    std::unique_ptr<CChunkRenderData10> other(static_cast<CChunkRenderData10*>(m_Renderer->CreateChunkRenderData()));
    // The first build cleared the bit, so it has to be set again or the second object would build
    // no layers.
    m_Node.renderFlags = CChunkRenderData::kTexturesChanged;
    ASSERT_EQ(other->Build(&m_Node, Data()), 1);
    EXPECT_EQ(other->WeightArray, array);
    EXPECT_EQ(m_Renderer->GetFreeWeightArrayCount(), 0u);
    other->Release();
    EXPECT_EQ(other->WeightArray, nullptr);
    EXPECT_EQ(other->GetChunk(), nullptr);
    EXPECT_EQ(m_Renderer->GetFreeWeightArrayCount(), 1u);
    m_Renderer->ReleaseWeightArray(nullptr);
    EXPECT_EQ(m_Renderer->GetFreeWeightArrayCount(), 1u) << "a null array is ignored";
}

TEST_F(ChunkRenderData10, TheBaseRefusesAMissingEngineNodeOrTerrainAndWithoutTerrainNoLayersAreBuilt)
{
    // This object has no engine and is never built, so there is nothing to release. The low twenty
    // bits of its LOD key are all set before any build.
    CChunkRenderData10 fresh;
    EXPECT_EQ(fresh.GetLodKey() & 0xFFFFFu, 0xFFFFFu);
    EXPECT_EQ(fresh.SetEngine(nullptr), 0);
    EXPECT_EQ(fresh.GetEngine(), nullptr);
    EXPECT_EQ(m_Data->Build(nullptr, Data()), 0);
    m_Node.renderFlags = CChunkRenderData::kTexturesChanged;
    EXPECT_EQ(m_Data->Build(&m_Node, nullptr), 0);
    // A node without a chunk is refused like a null node, and its bits stay set so that a later
    // build can still handle them.
    CTerrainNode chunkless;
    chunkless.renderFlags = CChunkRenderData::kTexturesChanged;
    EXPECT_EQ(m_Data->Build(&chunkless, Data()), 0);
    EXPECT_EQ(m_Node.renderFlags, CChunkRenderData::kTexturesChanged) << "a refused build handles nothing";
    EXPECT_EQ(chunkless.renderFlags, CChunkRenderData::kTexturesChanged);

    AddLayer(m_Chunk, 2);
    m_Renderer->m_SliceMaps[0] = {{2, 0}};
    // With the manager's terrain gone the test passes a terrain object of its own. Build then gets
    // past its null checks, and only the layer step fails.
    Terrain()->DestroyTerrain();
    CTerrainData elsewhere;
    ASSERT_EQ(m_Data->Build(&m_Node, &elsewhere), 1) << "a failed layer build still builds";
    EXPECT_EQ(m_Node.renderFlags, 0u);
    EXPECT_TRUE(m_Data->Layers.empty());
    EXPECT_EQ(m_Data->WeightArray, nullptr);
    // Called directly, the layer step reports the failure that Build does not pass on.
    EXPECT_EQ(m_Data->RebuildLayers(m_Chunk), 0);
}
