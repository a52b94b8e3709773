/*
 * Stamps a terrain file onto the map at a chunk boundary, turned by quarter turns. The two index
 * maps say where each chunk, vertex and weight lands; InsertTerrainPatch copies through them chunk
 * by chunk, then repairs the textures and rebuilds the covered area once at the end.
 */
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainPatch.h"

namespace TerrainPatch
{
void RotateChunkIndex(int32 rotation, int32 column, int32 row, int32 widthChunks, int32 heightChunks,
                      int32& outColumn, int32& outRow)
{
    switch (rotation) {
    // In a 3 x 2 patch, chunk (2, 0) goes to (2 - 1 - 0, 2) = (1, 2); the turned patch is 2 wide
    // and 3 high.
    case 1:
        outColumn = heightChunks - 1 - row;
        outRow = column;
        break;
    case 2:
        outColumn = widthChunks - 1 - column;
        outRow = heightChunks - 1 - row;
        break;
    case 3:
        outColumn = row;
        outRow = widthChunks - 1 - column;
        break;
    default:
        outColumn = column;
        outRow = row;
        break;
    }
}

void RotateVertexIndex(int32 rotation, int32 j, int32 k, int32 n, int32& outJ, int32& outK)
{
    RotateChunkIndex(rotation, j, k, n, n, outJ, outK);
}
} // namespace TerrainPatch

bool CTerrainData::InsertTerrainPatch(const char* fileName, int32 rotation, int32 xTiles, int32 zTiles,
                                      int32& widthTiles, int32& heightTiles)
{
    // Snaps down to a chunk corner in grid tiles: x 20 with a border of 32 gives 52, then 48,
    // which is grid chunk 3 and map tile 16.
    const int32 originX = (xTiles + borderTiles) & ~15;
    const int32 originZ = (zTiles + borderTiles) & ~15;
    TerrainChunkGrid patch;
    HeightGrid heights;
    TerrainFileBlock block;
    if (!ReadTerrainFile(fileName, patch, heights, block))
        return false;
    // The caller gets the unturned sizes, and gets them only after a successful read; a failed one
    // leaves the map and both outputs as they were.
    widthTiles = block.tileCountX;
    heightTiles = block.tileCountZ;
    const int32 originChunkX = originX >> 4;
    const int32 originChunkZ = originZ >> 4;
    lastPatchChunks.clear();
    const int32 mapChunksX = chunks.width - 2 * borderChunks;
    const int32 mapChunksZ = chunks.height - 2 * borderChunks;
    for (int32 w = 0; w < patch.height; ++w) {
        for (int32 c = 0; c < patch.width; ++c) {
            const TerrainChunk& source = *patch.At(c, w);
            int32 dc = 0;
            int32 dw = 0;
            TerrainPatch::RotateChunkIndex(rotation, c, w, patch.width, patch.height, dc, dw);
            // Chunks that fall outside the grid are dropped. Border chunks are written, but not
            // listed in lastPatchChunks.
            TerrainChunk* destination = chunks.At(originChunkX + dc, originChunkZ + dw);
            if (!destination || !source.HasMesh())
                continue;
            const int32 mapChunkX = originChunkX + dc - borderChunks;
            const int32 mapChunkZ = originChunkZ + dw - borderChunks;
            if (mapChunkX >= 0 && mapChunkX < mapChunksX && mapChunkZ >= 0 && mapChunkZ < mapChunksZ)
                lastPatchChunks.emplace_back(mapChunkX, mapChunkZ);
            const int32 r = source.resolution;
            // Comes before SetHeights, so that the destination already has the source's vertex
            // spacing when the turned heights arrive.
            SetChunkResolution(*destination, r);
            const int32 n = source.vertexCount;
            std::vector<float> turned(size_t(n) * size_t(n));
            for (int32 k = 0; k < n; ++k)
                for (int32 j = 0; j < n; ++j) {
                    int32 tj = 0;
                    int32 tk = 0;
                    TerrainPatch::RotateVertexIndex(rotation, j, k, n, tj, tk);
                    turned[size_t(tj + tk * n)] = source.Vertex(j, k).height;
                }
            SetHeights(turned.data(), r, GetTileRect(r, mapChunkX, mapChunkZ));
            for (const auto& [texture, map] : source.layers) {
                const ByteGrid& grid = map.GetGrid();
                if (grid.Width != AlphaMap::kTileWidth)
                    continue;
                for (int32 k = 0; k < grid.Width; ++k)
                    for (int32 j = 0; j < grid.Width; ++j) {
                        int32 tj = 0;
                        int32 tk = 0;
                        TerrainPatch::RotateVertexIndex(rotation, j, k, grid.Width, tj, tk);
                        SetAlphaAt(texture, grid.Bytes[size_t(j + k * grid.Width)], 16 * mapChunkX + tj,
                                   16 * mapChunkZ + tk);
                    }
            }
            destination->flags = source.flags;
            // Bit 0 picks the diagonal that splits a quad in the height and ray queries, so
            // rotations 1 and 3 use the other diagonal than 0 and 2.
            destination->orientation = rotation;
        }
    }
    const bool turnedSides = rotation == 1 || rotation == 3;
    const int32 spanX = turnedSides ? heightTiles : widthTiles;
    const int32 spanZ = turnedSides ? widthTiles : heightTiles;
    const int32 mapX = originX - borderTiles;
    const int32 mapZ = originZ - borderTiles;
    // With mapX 16 and spanX 32 the bounds are chunks 1 and 3: the patch fills 1 and 2, and 3
    // shares its edge samples.
    RepairTextures({mapX >> 4, mapZ >> 4, (mapX + spanX) >> 4, (mapZ + spanZ) >> 4});
    lastPatchRebuild = {mapX, mapZ, mapX + spanX, mapZ + spanZ};
    RebuildTerrainRegion(3, lastPatchRebuild);
    return true;
}
