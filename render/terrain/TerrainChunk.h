#pragma once
// One terrain chunk (16 x 16 tiles): its height mesh at its own resolution,
// the vertex normals, one weight map per ground texture and the attribute
// word; and the routines that resample, stitch, light and store it.
//
// Units: a chunk-local vertex index counts vertices of the chunk's grid
// (2^resolution quads per side); a quad is 16 / 2^resolution tiles wide.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/terrain/AlphaMap.h"
#include "render/terrain/ChunkCache.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

class CInOut;
class CChunkRenderData;
class CChunkWaterRenderData;

using ChunkRenderCache = CCache<CChunkRenderData*>;
using ChunkWaterCache = CCache<CChunkWaterRenderData*>;

// Height, then the unit normal.
struct TerrainVertex
{
    float height = 0.0f;
    float normal[3] = {0.0f, 1.0f, 0.0f};
};

struct TerrainChunk
{
    // Set whenever the geometry changes; cleared when the roughness is recomputed.
    static constexpr uint32 kRoughnessStale = 0x10000;
    // The highest resolution a chunk may have: one vertex per tile corner.
    static constexpr int32 kMaxResolution = 4;

    // -1: no mesh.
    int32 resolution = -1;
    uint32 flags = 0;
    // The rotation of the patch it came from; bit 0 picks the quad diagonal
    // (set: (0,0) to (1,1), clear: (1,0) to (0,1)).
    int32 orientation = 0;
    int32 lodResolution = -1;
    float roughness = 0.0f;
    // Vertices per side (2^resolution + 1), 0 without mesh.
    int32 vertexCount = 0;
    std::vector<TerrainVertex> vertices;
    // Ground texture id to its 17 x 17 weights, in ascending id.
    std::map<uint16, AlphaMap> layers;
    // The chunk's identifiers in the terrain manager's render-data caches;
    // null until the first fetch.
    ChunkRenderCache::identifier* renderDataId = nullptr;
    ChunkWaterCache::identifier* waterDataId = nullptr;

    TerrainVertex& Vertex(int32 column, int32 row) { return vertices[size_t(column + row * vertexCount)]; }
    const TerrainVertex& Vertex(int32 column, int32 row) const { return vertices[size_t(column + row * vertexCount)]; }
    bool HasMesh() const { return resolution >= 0 && vertexCount > 0; }
};

// The flags word is read by model jobs on the scheduler's workers while the
// render thread marks and clears the roughness bit: both go through atomics.
inline uint32 LoadChunkFlags(const TerrainChunk& chunk)
{
    return std::atomic_ref<uint32>(const_cast<uint32&>(chunk.flags)).load(std::memory_order_relaxed);
}
inline void SetChunkRoughnessStale(TerrainChunk& chunk, bool stale)
{
    std::atomic_ref<uint32> flags(chunk.flags);
    if (stale)
        flags.fetch_or(TerrainChunk::kRoughnessStale, std::memory_order_relaxed);
    else
        flags.fetch_and(~TerrainChunk::kRoughnessStale, std::memory_order_relaxed);
}

// The chunks of a terrain, row by row (x fastest).
struct TerrainChunkGrid
{
    int32 width = 0;
    int32 height = 0;
    std::vector<TerrainChunk> chunks;

    TerrainChunk* At(int32 chunkX, int32 chunkZ)
    {
        return chunkX < 0 || chunkZ < 0 || chunkX >= width || chunkZ >= height ? nullptr
                                                                                : &chunks[size_t(chunkX + chunkZ * width)];
    }
    const TerrainChunk* At(int32 chunkX, int32 chunkZ) const
    {
        return const_cast<TerrainChunkGrid*>(this)->At(chunkX, chunkZ);
    }
};

// Resizes keeping the overlapping chunks; a side below 1 gives 0 x 0.
void ResizeChunkGrid(TerrainChunkGrid& grid, int32 widthChunks, int32 heightChunks);

// A square float grid of the file format, row by row.
struct HeightGrid
{
    int32 width = 0;
    std::vector<float> heights;
};

// The other engine's names of the same records.
using TERRAIN_TILE = TerrainChunk;
using TERRAIN_CHUNK = TerrainChunk;
using TERRAIN_VERTEX = TerrainVertex;
using TERRAIN_SPLAT_LAYER = AlphaMap;

// An inclusive rectangle of chunk-local vertex indices {x0, z0, x1, z1}.
struct ChunkVertexRect
{
    int32 x0 = 0;
    int32 z0 = 0;
    int32 x1 = 0;
    int32 z1 = 0;
};

// Marks the roughness stale even when unchanged; -1 frees the mesh and the
// layers, a first mesh is flat at height 0, otherwise the heights are resampled.
void SetChunkResolution(TerrainChunk& chunk, int32 resolution);
// Fills the chunk's heights inside rect from a grid of another resolution
// whose rows are sourceRowLength long and start at rect's corner.
void ResampleChunkHeights(int32 sourceResolution, const ChunkVertexRect& rect, TerrainChunk& chunk,
                          const float* source, int32 sourceRowLength);
// The two unit face normals of quad (column, row); up outside the grid.
void ChunkQuadNormals(const TerrainChunk& chunk, int32 column, int32 row, D3DXVECTOR3 normals[2]);
class CTerrainSplineList;

// The vertex normals inside rect. With splines, each one over the rect adds
// its bend vector at the vertex's map point (the chunk's corner in map tiles
// is origin) before the normal is normalised again.
void ComputeChunkNormals(TerrainChunk& chunk, const ChunkVertexRect& rect, CTerrainSplineList* splines = nullptr,
                         float originX = 0.0f, float originZ = 0.0f);
// Edge vertices a coarser neighbour lacks take the average of the vertices around them.
void StitchChunkEdges(TerrainChunk& chunk, const ChunkVertexRect& rect, int32 chunkX, int32 chunkZ,
                      TerrainChunkGrid& grid);
// Shared edge normals with neighbours of equal or lower resolution are averaged into both.
void AverageEdgeNormals(TerrainChunk& chunk, const ChunkVertexRect& rect, int32 chunkX, int32 chunkZ,
                        TerrainChunkGrid& grid);
float GetChunkRoughness(TerrainChunk& chunk);
// The drawing resolution for a camera at eye and the node box (minimum, maximum, highest height).
int32 SelectChunkLOD(const float* eye, TerrainChunk& chunk, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                     float highestHeight);
// Resolution, flags, orientation, vertices and layers; 1.
int32 CopyChunkContent(const TerrainChunk& source, TerrainChunk& destination);
AlphaMap& GetOrCreateLayer(TerrainChunk& chunk, uint16 texture, uint8 fill);
// Erases the layers whose id known() denies; true when any was erased.
bool RemoveUnknownLayers(TerrainChunk& chunk, const std::function<bool(uint16)>& known);
// One chunk element; false on a chunk the reader refuses.
bool SerializeTerrainChunk(TerrainChunk& chunk, CInOut& archive);
// The "AlphaMap" element, both ways; its begin and end stay balanced.
bool SerializeAlphaMapElement(AlphaMap& map, CInOut& archive);
// "Width" and a raw "Data" of width x width floats in the current element;
// false when the data is missing or of another length (the width is kept).
bool SerializeHeightGrid(CInOut& archive, HeightGrid& grid);

// The same routines under the other engine's names.
inline bool SerializeFloatGrid(CInOut& archive, HeightGrid& grid) { return SerializeHeightGrid(archive, grid); }
inline bool SerializeAlphaMap(AlphaMap& layer, CInOut& archive) { return SerializeAlphaMapElement(layer, archive); }
// The byte grid's bytes are new and unset, as its own resize gives them.
inline void ResizeSquareGrid(ByteGrid& grid, int32 side) { ResizeByteGrid(grid, side); }
// The float grid keeps the overlap (the top-left block of the smaller side).
void ResizeSquareGrid(HeightGrid& grid, int32 side);
inline void SetTileResolution(TerrainChunk& chunk, int32 resolution) { SetChunkResolution(chunk, resolution); }
inline void ResampleTileHeights(int32 oldResolution, const ChunkVertexRect& rect, TerrainChunk& chunk,
                                const float* heights, int32 rowLength)
{
    ResampleChunkHeights(oldResolution, rect, chunk, heights, rowLength);
}
inline void ComputeTileNormals(TerrainChunk& chunk, const ChunkVertexRect& rect) { ComputeChunkNormals(chunk, rect); }
inline void StitchTileHeights(TerrainChunk& chunk, const ChunkVertexRect& rect, int32 x, int32 z,
                              TerrainChunkGrid& grid)
{
    StitchChunkEdges(chunk, rect, x, z, grid);
}
inline void StitchTileNormals(TerrainChunk& chunk, const ChunkVertexRect& rect, int32 x, int32 z,
                              TerrainChunkGrid& grid)
{
    AverageEdgeNormals(chunk, rect, x, z, grid);
}
inline bool SerializeTerrainTile(TerrainChunk& chunk, CInOut& archive) { return SerializeTerrainChunk(chunk, archive); }
// A "tile" of these names is one chunk (16 map tiles on a side).
inline int32 CopyTerrainTile(const TerrainChunk& source, TerrainChunk& target) { return CopyChunkContent(source, target); }
inline void ClearTileMesh(TerrainChunk& chunk) { SetChunkResolution(chunk, -1); }
inline void SetTileFlags(TerrainChunk& chunk, uint32 flags) { chunk.flags = flags; }
inline uint32 GetTileFlags(const TerrainChunk& chunk) { return chunk.flags; }
inline void OrTileFlags(TerrainChunk& chunk, uint32 bits) { chunk.flags |= bits; }
inline void ClearTileFlags(TerrainChunk& chunk, uint32 bits) { chunk.flags &= ~bits; }
inline void SetTileOrientation(TerrainChunk& chunk, int32 orientation) { chunk.orientation = orientation; }
inline int32 GetTileOrientation(const TerrainChunk& chunk) { return chunk.orientation; }
// The two normals of cell (column, row), by the orientation's diagonal; up
// past the last row or column.
inline void GetCellNormals(const TerrainChunk& chunk, int32 column, int32 row, D3DXVECTOR3 normals[2])
{
    ChunkQuadNormals(chunk, column, row, normals);
}
// Cell i counts along the rows: column i mod (n - 1), row i div (n - 1).
void GetCellNormalsByIndex(const TerrainChunk& chunk, int32 cell, D3DXVECTOR3 normals[2]);
inline float GetTileRoughness(TerrainChunk& chunk) { return GetChunkRoughness(chunk); }
// The level for the camera at eye from the chunk's leaf (its box and height).
template <class Node> int32 SelectTileLOD(const float* eye, TerrainChunk& chunk, const Node& leaf)
{
    return SelectChunkLOD(eye, chunk, leaf.boxMin, leaf.boxMax, leaf.highestHeight);
}
// The level the chunk is drawn at: its chosen level, at most its resolution.
inline int32 GetTileMeshLevel(const TerrainChunk& chunk) { return std::min(chunk.lodResolution, chunk.resolution); }
inline AlphaMap& GetOrAddSplatLayer(TerrainChunk& chunk, uint16 texture, uint8 fill)
{
    return GetOrCreateLayer(chunk, texture, fill);
}
class CGroundTextureTable;
// Erases the layers of ids the table does not hold; true when any went.
bool RemoveUnusedSplatLayers(TerrainChunk& chunk, const CGroundTextureTable& groundTextures);
