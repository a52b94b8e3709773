#pragma once
// A chunk's data for the tenth version's texture-array splatting: besides the
// base's geometry the ground-texture layers that cover the chunk with their
// slices in the renderer's three texture arrays, and one texture array with
// each kept layer's 17 x 17 weights.

#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainChunk.h"

#include <vector>

class CTexture;
class CTerrainRendererSplat10;

class CChunkRenderData10 : public CChunkRenderData
{
public:
    // The most layers a chunk draws; the weight array has one slice each.
    static constexpr int32 kMaxLayers = 24;

    // Ground texture id (zero-extended), then its slice in each of the
    // renderer's three arrays (-1 where absent). The weights of record k are
    // in slice k of the weight array.
    struct SLayer
    {
        int32 TextureId = 0;
        int32 Slices[3] = {-1, -1, -1};
    };
    static_assert(sizeof(SLayer) == 16, "a layer record is four 32-bit fields");

    ~CChunkRenderData10() override;

    int32 SetEngine(CRenderEngine* engine) override;
    void Release() override;
    // The base's build; then, when the node's textures changed, the layers
    // anew. 1 whenever the base succeeds.
    int32 Build(CTerrainNode* node, CTerrainData* terrain) override;
    void Reset() override;

    // 0 when the layers or a weight array can not be had; what was done stays.
    int32 RebuildLayers(const TERRAIN_CHUNK& splat);

    CTexture* WeightArray = nullptr;
    std::vector<SLayer> Layers;

private:
    CTerrainRendererSplat10* GetRenderer() const;
    void GiveBackWeightArray();
};
