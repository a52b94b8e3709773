/*
 * Applies edits to heights, texture weights, resolutions and flags chunk by chunk, then brings the
 * data derived from them up to date. Rectangles and sample positions come in as map coordinates;
 * adding the border gives grid coordinates, where chunk cx covers tile corners 16 * cx to 16 * cx
 * + 16. Neighbouring chunks hold their own copies of a shared edge, so a weight on that edge is
 * written to both. Height and weight edits leave normals, empty layers and render nodes as they
 * were until RebuildTerrainRegion runs over the area.
 */
#include "render/terrain/TerrainData.h"

#include <algorithm>

using TerrainUnits::ChunkRectOf;
using TerrainUnits::LocalVertexRect;

void CTerrainData::SetTerrainTileData(int32 resolution, int32 chunkX, int32 chunkZ)
{
    TerrainChunk* chunk = GetChunk(chunkX, chunkZ, true);
    // The command's value is not trusted: a mesh finer than one vertex per
    // tile corner does not exist.
    if (!chunk || resolution < -1 || resolution > TerrainChunk::kMaxResolution)
        return;
    SetChunkResolution(*chunk, resolution);
    // Kind 1 stitches edges and recomputes normals, reaching past this chunk because the
    // neighbours' edges now meet a mesh of another density. Shift 4 expresses the chunk as a
    // rectangle in tiles.
    RebuildTerrainRegion(1, GetTileRect(4, chunkX, chunkZ));
}

bool CTerrainData::SetTerrainTileAttribute(uint32 flags, int32 chunkX, int32 chunkZ)
{
    TerrainChunk* chunk = GetChunk(chunkX, chunkZ, true);
    if (!chunk)
        return false;
    chunk->flags = flags;
    return true;
}

void CTerrainData::SetHeights(const float* heights, int32 resolution, const TerrainRect& rect)
{
    const int32 border = TerrainUnits::BorderAtResolution(borderTiles, resolution);
    const TerrainRect grid {rect.x0 + border, rect.z0 + border, rect.x1 + border, rect.z1 + border};
    // Both ends of the rectangle are inclusive, so x from 10 to 20 means 11 heights per row.
    const int32 rowLength = rect.x1 - rect.x0 + 1;
    const TerrainRect chunkRect = ChunkRectOf(grid, resolution, chunks.width, chunks.height);
    for (int32 cz = chunkRect.z0; cz <= chunkRect.z1; ++cz) {
        for (int32 cx = chunkRect.x0; cx <= chunkRect.x1; ++cx) {
            TerrainChunk& chunk = *chunks.At(cx, cz);
            if (!chunk.HasMesh())
                continue;
            const TerrainRect local = LocalVertexRect(grid, resolution, cx, cz, chunk.resolution);
            if (local.x0 > local.x1 || local.z0 > local.z1)
                continue;
            // The chunk's vertices may be coarser or finer than the incoming samples, so the local
            // rectangle is mapped back to the sample grid to find where this chunk's part of the
            // source starts. With grid starting at (10, 5), back at (12, 7) and rows of 11, the
            // source begins 2 * 11 + 2 = 24 floats in.
            const TerrainRect back = TerrainUnits::GridRectOfLocal(local, chunk.resolution, cx, cz, resolution);
            const float* source = heights + size_t(back.z0 - grid.z0) * size_t(rowLength) + size_t(back.x0 - grid.x0);
            ResampleChunkHeights(resolution, {local.x0, local.z0, local.x1, local.z1}, chunk, source, rowLength);
        }
    }
}

namespace
{
// Every chunk holding the grid-tile sample, with the sample's local position.
template <class F>
void ForEachChunkAtSample(TerrainChunkGrid& chunks, int32 gx, int32 gz, F&& visit)
{
    // The upper bound is inclusive: a row of chunks has one more sample than tiles.
    if (gx < 0 || gz < 0 || gx > 16 * chunks.width || gz > 16 * chunks.height)
        return;
    // A sample on a shared edge belongs to the chunks on both sides, and an inner corner to four.
    // gx 16 gives cx 0 to 1 with local positions 16 and 0; gx 17 gives only cx 1, local 1. The
    // clamps handle the outer edges, where gx 0 would start at -1 and gx 16 * width would end at
    // width.
    for (int32 cz = std::max((gz - 1) >> 4, 0); cz <= std::min(gz >> 4, chunks.height - 1); ++cz)
        for (int32 cx = std::max((gx - 1) >> 4, 0); cx <= std::min(gx >> 4, chunks.width - 1); ++cx) {
            const int32 localX = gx - 16 * cx;
            const int32 localZ = gz - 16 * cz;
            if (localX <= 16 && localZ <= 16)
                visit(*chunks.At(cx, cz), localX, localZ);
        }
}
} // namespace

void CTerrainData::SetAlphaAt(uint16 texture, uint8 weight, int32 xTiles, int32 zTiles)
{
    ForEachChunkAtSample(chunks, xTiles + borderTiles, zTiles + borderTiles,
                         [&](TerrainChunk& chunk, int32 localX, int32 localZ) {
                             if (!chunk.HasMesh())
                                 return;
                             AlphaMap& map = GetOrCreateLayer(chunk, texture, 0);
                             // A layer of another width has a different sample spacing, so a tile
                             // position does not index it.
                             if (map.GetGrid().Width == AlphaMap::kTileWidth)
                                 map.SetValue(weight, localX, localZ);
                         });
}

// Zeroes the sample in the chunk's existing layers without removing any; a layer left with no
// weight stays until RemoveEmptyLayers.
void CTerrainData::ClearAlphaAt(int32 xTiles, int32 zTiles)
{
    ForEachChunkAtSample(chunks, xTiles + borderTiles, zTiles + borderTiles,
                         [&](TerrainChunk& chunk, int32 localX, int32 localZ) {
                             for (auto& layer : chunk.layers)
                                 if (layer.second.GetGrid().Width == AlphaMap::kTileWidth)
                                     layer.second.SetValue(0, localX, localZ);
                         });
}

void CTerrainData::PaintAlphaRect(uint16 texture, const uint8* weights, const TerrainRect& samples)
{
    const TerrainRect grid {samples.x0 + borderTiles, samples.z0 + borderTiles, samples.x1 + borderTiles,
                            samples.z1 + borderTiles};
    const int32 rowLength = samples.x1 - samples.x0 + 1;
    const TerrainRect chunkRect = ChunkRectOf(grid, 4, chunks.width, chunks.height);
    for (int32 cz = chunkRect.z0; cz <= chunkRect.z1; ++cz) {
        for (int32 cx = chunkRect.x0; cx <= chunkRect.x1; ++cx) {
            TerrainChunk& chunk = *chunks.At(cx, cz);
            if (!chunk.HasMesh())
                continue;
            // Clipping to 16 * cx + 16 inclusive makes adjoining chunks overlap by one sample. For
            // grid x 14 to 18, chunk 0 takes 14 to 16 and chunk 1 takes 16 to 18; in chunk 1 the
            // first weight read is column 16 - 14 = 2 of the row, stored at local 0.
            const int32 x0 = std::max(grid.x0, 16 * cx);
            const int32 z0 = std::max(grid.z0, 16 * cz);
            const int32 x1 = std::min(grid.x1, 16 * cx + 16);
            const int32 z1 = std::min(grid.z1, 16 * cz + 16);
            if (x0 > x1 || z0 > z1)
                continue;
            AlphaMap& map = GetOrCreateLayer(chunk, texture, 0);
            if (map.GetGrid().Width != AlphaMap::kTileWidth)
                continue;
            for (int32 z = z0; z <= z1; ++z)
                for (int32 x = x0; x <= x1; ++x)
                    map.SetValue(weights[size_t(z - grid.z0) * size_t(rowLength) + size_t(x - grid.x0)], x - 16 * cx,
                                 z - 16 * cz);
        }
    }
}

void CTerrainData::SetTileTextures(const uint16* textures, const TerrainRect& samples)
{
    const uint16 base = baseTexture ? baseTexture() : 0;
    size_t index = 0;
    for (int32 z = samples.z0; z <= samples.z1; ++z)
        for (int32 x = samples.x0; x <= samples.x1; ++x) {
            // Clearing must come first, or it would wipe the new weights. The base texture then
            // gets full weight beneath the requested one; if both are the same id, the second
            // write repeats the first. The ids are read row by row, x fastest.
            ClearAlphaAt(x, z);
            SetAlphaAt(base, 255, x, z);
            SetAlphaAt(textures[index++], 255, x, z);
        }
}

void CTerrainData::RemoveEmptyLayers(const TerrainRect& rectTiles)
{
    const TerrainRect grid {rectTiles.x0 + borderTiles, rectTiles.z0 + borderTiles, rectTiles.x1 + borderTiles,
                            rectTiles.z1 + borderTiles};
    const TerrainRect chunkRect = ChunkRectOf(grid, 4, chunks.width, chunks.height);
    for (int32 cz = chunkRect.z0; cz <= chunkRect.z1; ++cz)
        for (int32 cx = chunkRect.x0; cx <= chunkRect.x1; ++cx) {
            // The rectangle only selects chunks. A layer goes when its sum over the whole chunk is
            // zero, so weight outside the rectangle keeps it.
            auto& layers = chunks.At(cx, cz)->layers;
            for (auto it = layers.begin(); it != layers.end();)
                it = it->second.GetSum() == 0 ? layers.erase(it) : std::next(it);
        }
}

// Bit 1 of kind asks for edges and normals, bit 2 for dropping empty layers; 3 does both. Whatever
// the kind, the nodes under the region are updated last, when the data they draw from is final.
void CTerrainData::RebuildTerrainRegion(int32 kind, const TerrainRect& rectTiles)
{
    const int32 gridTilesX = 16 * chunks.width;
    const int32 gridTilesZ = 16 * chunks.height;
    const auto clampToGrid = [&](TerrainRect r) {
        r.x0 = std::clamp(r.x0, 0, gridTilesX);
        r.z0 = std::clamp(r.z0, 0, gridTilesZ);
        r.x1 = std::clamp(r.x1, 0, gridTilesX);
        r.z1 = std::clamp(r.z1, 0, gridTilesZ);
        return r;
    };
    TerrainRect grid = clampToGrid({rectTiles.x0 + borderTiles, rectTiles.z0 + borderTiles, rectTiles.x1 + borderTiles,
                                    rectTiles.z1 + borderTiles});
    const auto forChunks = [&](const TerrainRect& r, auto&& visit) {
        const TerrainRect chunkRect = ChunkRectOf(r, 4, chunks.width, chunks.height);
        for (int32 cz = chunkRect.z0; cz <= chunkRect.z1; ++cz)
            for (int32 cx = chunkRect.x0; cx <= chunkRect.x1; ++cx) {
                TerrainChunk& chunk = *chunks.At(cx, cz);
                if (!chunk.HasMesh()) {
                    // The empty rectangle, with x1 below x0, fails the callers' range tests. The
                    // edge-averaging walk has no mesh test of its own and relies on this.
                    visit(chunk, cx, cz, ChunkVertexRect {0, 0, -1, -1});
                    continue;
                }
                const TerrainRect local = LocalVertexRect(r, 4, cx, cz, chunk.resolution);
                visit(chunk, cx, cz, ChunkVertexRect {local.x0, local.z0, local.x1, local.z1});
            }
    };
    if (kind & 1) {
        int32 coarsest = 4;
        // Stitching, normals and edge averaging are separate walks because they depend on each
        // other across chunk borders: heights must be settled on both sides before normals are
        // taken, and normals must exist on both sides before they are averaged.
        forChunks(grid, [&](TerrainChunk& chunk, int32 cx, int32 cz, const ChunkVertexRect& local) {
            if (!chunk.HasMesh())
                return;
            coarsest = std::min(coarsest, chunk.resolution);
            if (local.x0 <= local.x1 && local.z0 <= local.z1)
                StitchChunkEdges(chunk, local, cx, cz, chunks);
        });
        // A changed height also alters the normals of the vertices next to it, so the region grows
        // by one vertex step of the coarsest mesh met. Resolution 4 has a vertex per tile and
        // widens by 1 tile; resolution 2 widens by 1 << 2 = 4 tiles.
        const int32 widen = 1 << (4 - coarsest);
        grid = clampToGrid({grid.x0 - widen, grid.z0 - widen, grid.x1 + widen, grid.z1 + widen});
        forChunks(grid, [&](TerrainChunk& chunk, int32 cx, int32 cz, const ChunkVertexRect& local) {
            if (chunk.HasMesh() && local.x0 <= local.x1 && local.z0 <= local.z1)
                ComputeChunkNormals(chunk, local, normalSplines, static_cast<float>(16 * cx - borderTiles),
                                    static_cast<float>(16 * cz - borderTiles));
        });
        forChunks(grid, [&](TerrainChunk& chunk, int32 cx, int32 cz, const ChunkVertexRect& local) {
            if (local.x0 <= local.x1 && local.z0 <= local.z1)
                AverageEdgeNormals(chunk, local, cx, cz, chunks);
        });
    }
    // RemoveEmptyLayers adds the border itself, so it is taken off here.
    if (kind & 2)
        RemoveEmptyLayers({grid.x0 - borderTiles, grid.z0 - borderTiles, grid.x1 - borderTiles, grid.z1 - borderTiles});
    // This last margin is not clamped, so the rectangle handed to the nodes can start at -1 or end
    // one past the grid.
    if (kind & 1)
        grid = {grid.x0 - 1, grid.z0 - 1, grid.x1 + 1, grid.z1 + 1};
    if (nodeTree.root) {
        const int32 rect[4] = {grid.x0, grid.z0, grid.x1, grid.z1};
        UpdateNodesInRect(nodeTree, nodeTree.root, rect, kind, onChunkChanged);
    }
}

// Strips layers whose texture isKnownTexture rejects and returns whether any chunk lost one.
// Without that callback nothing can be judged, so nothing changes.
bool CTerrainData::RepairTextures(const TerrainRect& mapChunks)
{
    if (!isKnownTexture)
        return false;
    const int32 x0 = std::max(mapChunks.x0 + borderChunks, 0);
    const int32 z0 = std::max(mapChunks.z0 + borderChunks, 0);
    const int32 x1 = std::min(mapChunks.x1 + borderChunks, chunks.width - 1);
    const int32 z1 = std::min(mapChunks.z1 + borderChunks, chunks.height - 1);
    bool repaired = false;
    const std::vector<uint8> full(size_t(AlphaMap::kTileWidth) * AlphaMap::kTileWidth, 255);
    for (int32 cz = z0; cz <= z1; ++cz)
        for (int32 cx = x0; cx <= x1; ++cx) {
            if (!RemoveUnknownLayers(*chunks.At(cx, cz), isKnownTexture))
                continue;
            repaired = true;
            const int32 mx = 16 * cx - borderTiles;
            const int32 mz = 16 * cz - borderTiles;
            // Texture 0 at full weight covers whatever the removed layers had covered. From mx to
            // mx + 16 inclusive is 17 samples a side, and the remaining layers keep their weights.
            PaintAlphaRect(0, full.data(), {mx, mz, mx + 16, mz + 16});
        }
    return repaired;
}
