/*
 * Keeps a chunk's splat layers as a list of records beside one array texture that holds their
 * weights. Build lets the base class refresh the geometry first, then rebuilds the layers if the
 * node's texture flag is set. Release and Reset hand the array back to the splat renderer before
 * the base forgets its pointers, because the renderer is found through the engine.
 */
#include "render/terrain/ChunkRenderData10.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/terrain/SplatLayers.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainRenderers.h"

namespace
{

// Shared by every chunk; the render thread alone rebuilds layers.
std::vector<SplatLayer>& ScratchLayers()
{
    static std::vector<SplatLayer> layers = [] {
        std::vector<SplatLayer> made;
        made.reserve(10);
        return made;
    }();
    return layers;
}

} // namespace

CChunkRenderData10::~CChunkRenderData10() = default;

int32 CChunkRenderData10::SetEngine(CRenderEngine* engine)
{
    return CChunkRenderData::SetEngine(engine);
}

CTerrainRendererSplat10* CChunkRenderData10::GetRenderer() const
{
    return m_pEngine ? dynamic_cast<CTerrainRendererSplat10*>(m_pEngine->GetRenderer(RENDERER_TERRAIN)) : nullptr;
}

void CChunkRenderData10::GiveBackWeightArray()
{
    if (CTerrainRendererSplat10* renderer = GetRenderer())
        renderer->ReleaseWeightArray(WeightArray);
    // Cleared even when no renderer is found, so the same array can't be given back twice.
    WeightArray = nullptr;
}

void CChunkRenderData10::Release()
{
    GiveBackWeightArray();
    CChunkRenderData::Release();
}

int32 CChunkRenderData10::Build(CTerrainNode* node, CTerrainData* terrain)
{
    if (!CChunkRenderData::Build(node, terrain))
        return 0;
    if (node->renderFlags & kTexturesChanged) {
        node->renderFlags &= ~kTexturesChanged;
        RebuildLayers(*node->chunk);
    }
    return 1;
}

void CChunkRenderData10::Reset()
{
    GiveBackWeightArray();
    Layers.clear();
    CChunkRenderData::Reset();
}

int32 CChunkRenderData10::RebuildLayers(const TERRAIN_CHUNK& splat)
{
    std::vector<SplatLayer>& scratch = ScratchLayers();
    auto* terrain = m_pEngine ? dynamic_cast<CTerrainManager*>(m_pEngine->GetManager(MANAGER_TERRAIN)) : nullptr;
    if (!terrain || !terrain->HasTerrain() || !BuildSplatLayers(scratch, *terrain, splat))
        return 0;
    // The cut comes before the slice test below, so a layer which that test drops still counts
    // towards kMaxLayers.
    if (scratch.size() > size_t(kMaxLayers))
        scratch.resize(size_t(kMaxLayers));

    CTerrainRendererSplat10* renderer = GetRenderer();
    if (!renderer)
        return 0;
    // Only layers of the first array are drawn; the weights follow the kept
    // records, so record k and weight slice k always belong together.
    Layers.clear();
    // Borrowed pointers into scratch, which must stay untouched until the uploads at the end are
    // done.
    std::vector<const uint8*> weights;
    for (const SplatLayer& entry : scratch) {
        SLayer layer;
        layer.TextureId = int32(entry.textureId);
        for (int32 map = 0; map < 3; ++map)
            layer.Slices[map] = renderer->GetSlice(map, entry.textureId);
        // With three layers of which the second has no slice in map 0, the first and third become
        // records 0 and 1.
        if (layer.Slices[0] == -1)
            continue;
        Layers.push_back(layer);
        weights.push_back(entry.weights.Bytes.get());
    }

    renderer->ReleaseWeightArray(WeightArray);
    WeightArray = renderer->AcquireWeightArray();
    if (!WeightArray)
        return 0;
    auto* device = dynamic_cast<CDirect3D10*>(m_pEngine->m_pDevice);
    if (!device)
        return 0;
    // One byte a weight makes the row pitch 17 bytes. Slices past the kept layers are not written.
    for (size_t slice = 0; slice < weights.size(); ++slice)
        device->UpdateTexture(WeightArray, uint32(slice), 0, weights[slice], uint32(AlphaMap::kTileWidth), 0);
    return 1;
}
