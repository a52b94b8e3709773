/*
 * Creates, loads, saves and measures a terrain. Create and Load both go through CreateGrid, which
 * sizes the chunk grid and builds the node tree over it, and both end with RebuildWholeGrid, once
 * heights and layers are in place. Loading reads into temporary grids and then copies the chunks
 * across; saving writes the live grid to a side file that replaces the old one on success. The
 * file block has no border field, so Load derives the border from the chunk and tile counts.
 */
#include "render/terrain/TerrainData.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "platform/File.h"

#include <algorithm>
#include <string>

CTerrainData::CTerrainData() { nodeTree.terrain = this; }

CTerrainData::~CTerrainData()
{
    // The terrain manager gives the chunks' cache identifiers back before it
    // lets a terrain go (CTerrainManager::DestroyTerrain).
    ClearNodeTree(nodeTree);
}

// Expects a resolution already in range: Create clamps it, Load passes 0. Callers must rebuild the
// region afterwards.
void CTerrainData::CreateGrid(const TerrainCreateParams& params)
{
    nodeTree.terrain = this;
    // Rounds down to whole chunks, in step with borderChunks: 40 tiles give 32 here and 2 chunks
    // below.
    borderTiles = params.borderTiles & ~15;
    borderChunks = params.borderTiles >> 4;
    sizeX = float(params.sizeXTiles);
    sizeZ = float(params.sizeZTiles);
    // A negative size records an empty grid, never a negative one.
    ResizeChunkGrid(chunks, (params.sizeXTiles >> 4) + 2 * borderChunks, (params.sizeZTiles >> 4) + 2 * borderChunks);
    for (int32 z = 0; z < chunks.height; ++z) {
        for (int32 x = 0; x < chunks.width; ++x) {
            TerrainChunk& chunk = *chunks.At(x, z);
            const bool inBorder = x < borderChunks || z < borderChunks || x >= chunks.width - borderChunks ||
                                  z >= chunks.height - borderChunks;
            // Border chunks get a single quad whatever resolution was asked for.
            SetChunkResolution(chunk, inBorder ? 0 : params.resolution);
            for (TerrainVertex& vertex : chunk.vertices)
                vertex.height = params.initialHeight;
            // 0xFFFF means no ground texture; a chunk of resolution -1 has no mesh and gets no
            // layer.
            if (params.groundTexture != 0xFFFF && chunk.HasMesh())
                GetOrCreateLayer(chunk, params.groundTexture, 255);
        }
    }
    BuildNodeTree(nodeTree, chunks.width * 16, chunks.height * 16, borderTiles, onChunkChanged);
}

// Kind 3 sets both bits, geometry and weights. In map tiles, 12 chunks with a 32-tile border span
// -32 to 160.
void CTerrainData::RebuildWholeGrid()
{
    // The whole grid, far border included: every normal is built.
    RebuildTerrainRegion(3, {-borderTiles, -borderTiles, 16 * chunks.width - borderTiles,
                             16 * chunks.height - borderTiles});
}

int32 CTerrainData::Create(CRenderEngine* owner, const TerrainCreateParams& params)
{
    engine = owner;
    TerrainCreateParams checked = params;
    checked.resolution = std::clamp(params.resolution, -1, TerrainChunk::kMaxResolution);
    CreateGrid(checked);
    RebuildWholeGrid();
    return 1;
}

int32 CTerrainData::Load(CRenderEngine* owner, const char* fileName)
{
    engine = owner;
    nodeTree.terrain = this;
    // Temporaries keep a failed read from touching the existing chunks.
    TerrainChunkGrid fileChunks;
    HeightGrid fileHeights;
    TerrainFileBlock block;
    if (!ReadTerrainFile(fileName, fileChunks, fileHeights, block))
        return 0;
    // The border that makes the created grid the file's chunk map.
    const auto borderAlong = [](int32 mapChunks, int32 tiles) {
        // A 12-chunk map of 128 tiles has 4 extra chunks, so a border of 2. A negative or odd
        // surplus cannot be split evenly and gives 0.
        const int32 extra = mapChunks - tiles / 16;
        return extra >= 0 && extra % 2 == 0 ? extra / 2 : 0;
    };
    // One border serves both axes, so the smaller wins.
    const int32 border =
        std::min(borderAlong(fileChunks.width, block.tileCountX), borderAlong(fileChunks.height, block.tileCountZ));
    TerrainCreateParams params;
    params.sizeXTiles = block.tileCountX;
    params.sizeZTiles = block.tileCountZ;
    params.borderTiles = border * 16;
    params.initialHeight = 0.0f;
    params.groundTexture = 0xFFFF;
    params.resolution = 0;
    CreateGrid(params);
    // The bounds guard against grids of different size when no common border fits the file.
    for (int32 z = 0; z < std::min(fileChunks.height, chunks.height); ++z)
        for (int32 x = 0; x < std::min(fileChunks.width, chunks.width); ++x)
            CopyChunkContent(*fileChunks.At(x, z), *chunks.At(x, z));
    // Inclusive map-chunk coordinates, so the border starts below zero: 12 chunks with a border of
    // 2 run from -2 to 9.
    RepairTextures({-borderChunks, -borderChunks, chunks.width - borderChunks - 1, chunks.height - borderChunks - 1});
    RebuildWholeGrid();
    return 1;
}

bool ReadTerrainFile(const char* fileName, TerrainChunkGrid& chunks, HeightGrid& heights, TerrainFileBlock& block)
{
    CEngineFile file;
    if (!fileName || !file.OpenA(fileName, ENGINEFILE_READ))
        return false;
    block.chunks = &chunks;
    block.heights = &heights;
    CInOut archive;
    return archive.Open(&file, true, false, false) && SerializeTerrainBlock(archive, block) == 1;
}

int32 CTerrainData::SaveTerrainDataFile(const char* fileName) const
{
    if (!fileName || !*fileName)
        return 0;
    // Written beside the old file and put in its place only once complete,
    // so an old, longer file leaves no tail and a failed write no half file.
    const std::string partial = std::string(fileName) + ".partial";
    CEngineFile file;
    if (!file.OpenA(partial.c_str(), ENGINEFILE_WRITE | ENGINEFILE_VC_CHECKOUT))
        return 0;
    const std::string partialPath = file.GetPhysicalPath();
    bool written = false;
    {
        CInOut archive;
        if (archive.Open(&file, false, false, false)) {
            // The block serves reading too and therefore holds a non-const pointer.
            TerrainChunkGrid& grid = const_cast<TerrainChunkGrid&>(chunks);
            TerrainFileBlock block;
            block.version = 3;
            // Border excluded: 12 chunks with a 32-tile border store 128, from which Load recovers
            // 2 border chunks.
            block.tileCountX = 16 * chunks.width - 2 * borderTiles;
            block.tileCountZ = 16 * chunks.height - 2 * borderTiles;
            block.chunks = &grid;
            written = SerializeTerrainBlock(archive, block) == 1;
        }
    }
    // The archive's scope has ended by now, and a failed close counts as a failed save.
    const bool closed = file.Close();
    const std::string ending = ".partial";
    // Without the expected ending finalPath stays empty, which takes the failure branch and
    // deletes the partial file.
    const bool named = partialPath.size() > ending.size() &&
                       partialPath.compare(partialPath.size() - ending.size(), ending.size(), ending) == 0;
    const std::string finalPath = named ? partialPath.substr(0, partialPath.size() - ending.size()) : std::string();
    if (!written || !closed || finalPath.empty() || !Platform::ReplaceFile(partialPath, finalPath)) {
        Platform::DeleteFile(partialPath);
        return 0;
    }
    return 1;
}

uint32 CTerrainData::GetMemoryUsage() const
{
    uint64 bytes = 248 + 60 * uint64(chunks.chunks.size());
    for (const TerrainChunk& chunk : chunks.chunks) {
        bytes += 16 * uint64(chunk.vertices.size());
        for (const auto& layer : chunk.layers)
            bytes += 14 + uint64(layer.second.GetGrid().Width) * uint64(layer.second.GetGrid().Width);
    }
    // A std::function because the lambda calls itself; null children count 0.
    std::function<uint64(const CTerrainNode*)> nodes = [&](const CTerrainNode* node) -> uint64 {
        if (!node)
            return 0;
        uint64 count = 1;
        for (const CTerrainNode* child : node->children)
            count += nodes(child);
        return count;
    };
    bytes += 76 * nodes(nodeTree.root);
    // Summed in 64 bits so that an oversized total saturates instead of wrapping.
    return uint32(std::min<uint64>(bytes, 0xFFFFFFFFu));
}

int32 GetTerrainTileCountX(const CTerrainData& data, int32 excludeBorder)
{
    const int32 tiles = 16 * data.chunks.width;
    return excludeBorder ? tiles - 2 * data.borderTiles : tiles;
}

int32 GetTerrainTileCountZ(const CTerrainData& data, int32 excludeBorder)
{
    const int32 tiles = 16 * data.chunks.height;
    return excludeBorder ? tiles - 2 * data.borderTiles : tiles;
}
