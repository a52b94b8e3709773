/*
 * Turns a chunk's alpha maps into the stack of weight layers to draw. The build runs in three
 * steps: the maps are grouped by the texture they resolve to, each group is merged into one 17 x
 * 17 grid, and the layers are then ordered by splat id and cut below the topmost opaque one. The
 * groups hold pointers into the chunk, so its layers must stay unchanged until the merge is done.
 */
#include "render/terrain/SplatLayers.h"

#include "render/terrain/GroundTextures.h"
#include "render/terrain/TerrainChunk.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32 kWeightCount = AlphaMap::kTileWidth * AlphaMap::kTileWidth;

// A map of another width contributes only where it overlaps the 17 x 17 grid.
uint8 WeightAt(const AlphaMap& map, int32 x, int32 z)
{
    const ByteGrid& grid = map.GetGrid();
    if (!grid.Bytes || x >= grid.Width || z >= grid.Width)
        return 0;
    return grid.Bytes[size_t(z * grid.Width + x)];
}
} // namespace

SplatLayer& SplatLayer::operator=(const SplatLayer& other)
{
    if (this == &other)
        return *this;
    textureId = other.textureId;
    splatId = other.splatId;
    total = other.total;
    // A grid that already has the right width is kept, and only its bytes are overwritten.
    if (weights.Width != other.weights.Width)
        ResizeByteGrid(weights, other.weights.Width);
    if (other.weights.Bytes)
        std::memcpy(weights.Bytes.get(), other.weights.Bytes.get(), size_t(other.weights.Width * other.weights.Width));
    return *this;
}

void GatherSplatSources(SplatSources& sources, const CGroundTextureTable& table, int32 terrainLevel,
                        const TerrainChunk& chunk)
{
    sources.clear();
    for (const auto& [id, map] : chunk.layers) {
        const uint16 resolved = table.Resolve(id, terrainLevel);
        // A texture the table does not know, directly or through its mapping, is not drawn.
        if (table.Find(resolved))
            sources[resolved].push_back(&map);
    }
}

void MergeAlphaMaps(const std::vector<const AlphaMap*>& maps, SplatLayer& layer)
{
    if (maps.empty())
        return;
    // The layer must already have a 17 x 17 grid, as MergeSplatSources gives it; the bytes are
    // written without a size check.
    uint8* out = layer.weights.Bytes.get();
    for (int32 z = 0; z < AlphaMap::kTileWidth; ++z)
        for (int32 x = 0; x < AlphaMap::kTileWidth; ++x)
            out[z * AlphaMap::kTileWidth + x] = WeightAt(*maps.front(), x, z);
    layer.total = maps.front()->GetSum();
    if (maps.size() == 1)
        return;
    for (size_t i = 1; i < maps.size(); ++i)
        for (int32 z = 0; z < AlphaMap::kTileWidth; ++z)
            for (int32 x = 0; x < AlphaMap::kTileWidth; ++x) {
                uint8& weight = out[z * AlphaMap::kTileWidth + x];
                // Added in 32 bits and capped, so 200 and 100 give 255 and not the wrapped 44.
                weight = uint8(std::min(int32(weight) + int32(WeightAt(*maps[i], x, z)), 255));
            }
    int32 total = 0;
    for (int32 i = 0; i < kWeightCount; ++i)
        total += out[i];
    layer.total = total;
}

void MergeSplatSources(std::vector<SplatLayer>& layers, const SplatSources& sources)
{
    // The list may still hold layers of an earlier chunk, whose grids are reused; the ids, weights
    // and total are therefore all set anew below.
    layers.resize(sources.size());
    size_t i = 0;
    for (const auto& [resolved, maps] : sources) {
        SplatLayer& layer = layers[i++];
        layer.textureId = resolved;
        layer.splatId = SplatLayer::kNoSplat;
        if (layer.weights.Width != AlphaMap::kTileWidth)
            ResizeByteGrid(layer.weights, AlphaMap::kTileWidth);
        MergeAlphaMaps(maps, layer);
    }
}

void FinishSplatLayers(std::vector<SplatLayer>& layers, const CGroundTextureTable& table)
{
    for (SplatLayer& layer : layers) {
        const GroundTexture* entry = table.Find(layer.textureId);
        layer.splatId = entry ? entry->splatId : SplatLayer::kNoSplat;
    }
    // Stable, so equal splat ids keep the ascending texture order at any length.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const SplatLayer& a, const SplatLayer& b) { return a.splatId < b.splatId; });
    // Searched from the top. Opaque means a total of 17 * 17 * 255 = 73695, which the weights
    // reach only when each is 255. With splat ids 1, 3 and 8 and the layer of 3 opaque, 3 and 8
    // remain.
    for (size_t i = layers.size(); i-- > 0;) {
        if (layers[i].total == SplatLayer::kOpaqueTotal || layers[i].splatId == SplatLayer::kNoSplat) {
            // Everything below an opaque layer is hidden.
            layers.erase(layers.begin(), layers.begin() + std::ptrdiff_t(i));
            break;
        }
    }
}

int32 BuildSplatLayers(std::vector<SplatLayer>& layers, const CGroundTextureTable& table, int32 terrainLevel,
                       const TerrainChunk& chunk)
{
    SplatSources sources;
    GatherSplatSources(sources, table, terrainLevel, chunk);
    MergeSplatSources(layers, sources);
    FinishSplatLayers(layers, table);
    return 1;
}

int32 BuildSplatLayers(std::vector<SplatLayer>& layers, const CTerrainManager& manager, const TerrainChunk& chunk)
{
    return BuildSplatLayers(layers, manager.GetGroundTextures(), manager.GetTerrainLevel(), chunk);
}
