#pragma once
// A chunk's ground-texture layers as the splat renderers stack them, bottom
// to top: each texture replaced by the one of the terrain level, the weights
// of textures that end up the same merged, ordered by splat id, and the
// layers below the topmost opaque one dropped.

#include "platform/PlatformTypes.h"
#include "render/terrain/AlphaMap.h"

#include <map>
#include <vector>

class CGroundTextureTable;
class CTerrainManager;
struct TerrainChunk;

struct SplatLayer
{
    static constexpr uint16 kNoSplat = 0xFFFF;
    // Every one of the 17 x 17 weights at 255.
    static constexpr int32 kOpaqueTotal = AlphaMap::kTileWidth * AlphaMap::kTileWidth * 255;

    SplatLayer() = default;
    SplatLayer(const SplatLayer& other) { *this = other; }
    SplatLayer& operator=(const SplatLayer& other);
    SplatLayer(SplatLayer&&) = default;
    SplatLayer& operator=(SplatLayer&&) = default;

    uint16 textureId = 0;
    uint16 splatId = kNoSplat;
    int32 total = 0;
    ByteGrid weights;
};

// Resolved texture id to the alpha maps that end up as it, in ascending id.
using SplatSources = std::map<uint16, std::vector<const AlphaMap*>>;

// Fills the reused list from the chunk's layers; 1. The chunk and the table
// are not changed.
int32 BuildSplatLayers(std::vector<SplatLayer>& layers, const CTerrainManager& manager, const TerrainChunk& chunk);
int32 BuildSplatLayers(std::vector<SplatLayer>& layers, const CGroundTextureTable& table, int32 terrainLevel,
                       const TerrainChunk& chunk);

// The steps, in their order of use.
void GatherSplatSources(SplatSources& sources, const CGroundTextureTable& table, int32 terrainLevel,
                        const TerrainChunk& chunk);
void MergeSplatSources(std::vector<SplatLayer>& layers, const SplatSources& sources);
void MergeAlphaMaps(const std::vector<const AlphaMap*>& maps, SplatLayer& layer);
void FinishSplatLayers(std::vector<SplatLayer>& layers, const CGroundTextureTable& table);
