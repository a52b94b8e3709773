// libFuzzer target: arbitrary bytes as a terrain file (the "Terrain" block of
// maps and island patches, which users download) and as a ground texture
// table. Whatever the bytes say, the chunk grid stays within the bounds the
// reader allows: at most 512 x 512 chunks, meshes of at most 17 x 17
// vertices, weight maps of exactly 17 x 17.

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "render/terrain/GroundTextures.h"
#include "render/terrain/TerrainData.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    {
        CEngineFile file;
        file.AttachMemory(data, uint32(size));
        CInOut archive;
        if (archive.Open(&file, true, false, false)) {
            TerrainChunkGrid chunks;
            HeightGrid heights;
            TerrainFileBlock block;
            block.chunks = &chunks;
            block.heights = &heights;
            SerializeTerrainBlock(archive, block);
            if (chunks.width > kMaxFileChunks || chunks.height > kMaxFileChunks ||
                chunks.chunks.size() != size_t(chunks.width) * size_t(chunks.height))
                std::abort();
            for (const TerrainChunk& chunk : chunks.chunks) {
                if (chunk.resolution > TerrainChunk::kMaxResolution || chunk.vertexCount > 17 ||
                    chunk.vertices.size() != size_t(chunk.vertexCount) * size_t(chunk.vertexCount))
                    std::abort();
                for (const auto& layer : chunk.layers)
                    if (layer.second.GetGrid().Width != AlphaMap::kTileWidth)
                        std::abort();
            }
            if (heights.heights.size() != 0 &&
                heights.heights.size() != size_t(heights.width) * size_t(heights.width))
                std::abort();
        }
    }
    CEngineFile file;
    file.AttachMemory(data, uint32(size));
    CGroundTextureTable table;
    table.Load(file);
    if (table.GetColoredSplatCount() != 0)
        std::abort();
    return 0;
}
