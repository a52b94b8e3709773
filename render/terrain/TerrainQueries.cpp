/*
 * Answers questions about the terrain: height, normal, textures and ray hits at a point, and
 * heights or weights over a rectangle. Point queries add the border to get grid coordinates, find
 * the chunk and quad through LocateFloat or LocateFixed, and then evaluate one of the quad's two
 * triangles. Neighbouring chunks both store the samples on their common edge, so the rectangle
 * helpers count an edge as part of both chunks. Height, normal and ray code must agree on how a
 * quad is split.
 */
#include "engine/base/Geometry3D.h"
#include "render/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace TerrainUnits
{
// A chunk spans 2^resolution steps, and the - 1 brings in the lower neighbour when the rectangle
// starts on an edge: at resolution 4, x from 16 to 16 gives chunks 0 to 1. A rectangle outside the
// grid yields x1 < x0 or z1 < z0, and loops over it do nothing.
TerrainRect ChunkRectOf(const TerrainRect& gridRect, int32 resolution, int32 widthChunks, int32 heightChunks)
{
    TerrainRect out {(gridRect.x0 - 1) >> resolution, (gridRect.z0 - 1) >> resolution, gridRect.x1 >> resolution,
                     gridRect.z1 >> resolution};
    out.x0 = std::max(out.x0, 0);
    out.z0 = std::max(out.z0, 0);
    out.x1 = std::min(out.x1, widthChunks - 1);
    out.z1 = std::min(out.z1, heightChunks - 1);
    return out;
}

namespace
{
// Lower bounds rounded up, upper bounds down, when the source is finer.
int32 ToChunkLocal(int32 local, int32 resolution, int32 chunkResolution, bool lower)
{
    if (chunkResolution >= resolution)
        return local << (chunkResolution - resolution);
    const int32 shift = resolution - chunkResolution;
    // Negating twice rounds up. With shift 2, a lower bound of 5 becomes 2 and an upper bound of 5
    // becomes 1, so coarse vertices outside the rectangle are not picked.
    return lower ? -((-local) >> shift) : local >> shift;
}
} // namespace

TerrainRect LocalVertexRect(const TerrainRect& gridRect, int32 resolution, int32 chunkX, int32 chunkZ,
                            int32 chunkResolution)
{
    const int32 last = 1 << chunkResolution;
    TerrainRect out {ToChunkLocal(gridRect.x0 - (chunkX << resolution), resolution, chunkResolution, true),
                     ToChunkLocal(gridRect.z0 - (chunkZ << resolution), resolution, chunkResolution, true),
                     ToChunkLocal(gridRect.x1 - (chunkX << resolution), resolution, chunkResolution, false),
                     ToChunkLocal(gridRect.z1 - (chunkZ << resolution), resolution, chunkResolution, false)};
    // For x from 10 to 40 at resolution 4, chunk 1 at chunk resolution 2 gets -1 to 6, cut to its
    // own vertices 0 to 4. When no coarse vertex lies within the bounds, the lower one ends above
    // the upper.
    out.x0 = std::max(out.x0, 0);
    out.z0 = std::max(out.z0, 0);
    out.x1 = std::min(out.x1, last);
    out.z1 = std::min(out.z1, last);
    return out;
}

// The way back from LocalVertexRect: local 3 of chunk 1 at chunk resolution 2 is 12 + 16 = 28 at
// resolution 4. Going to a coarser resolution rounds down, so 7 at 4 becomes 1 at 2.
TerrainRect GridRectOfLocal(const TerrainRect& local, int32 chunkResolution, int32 chunkX, int32 chunkZ,
                            int32 resolution)
{
    const auto back = [&](int32 value) {
        return chunkResolution >= resolution ? value >> (chunkResolution - resolution)
                                             : value << (resolution - chunkResolution);
    };
    return {back(local.x0) + (chunkX << resolution), back(local.z0) + (chunkZ << resolution),
            back(local.x1) + (chunkX << resolution), back(local.z1) + (chunkZ << resolution)};
}

// A border of 32 tiles is 8 steps at resolution 2 and 32 at resolution 4, where a step is one
// tile.
int32 BorderAtResolution(int32 borderTiles, int32 resolution) { return (borderTiles << resolution) >> 4; }

TerrainRect Intersect(const TerrainRect& a, const TerrainRect& b)
{
    TerrainRect out {std::max(a.x0, b.x0), std::max(a.z0, b.z0), std::min(a.x1, b.x1), std::min(a.z1, b.z1)};
    // Rectangles that don't meet collapse to a line instead of turning inside out: 0 to 4 with 10
    // to 12 gives 4 to 4. The result is never empty, so callers pass overlapping rectangles.
    out.x0 = std::min(out.x0, out.x1);
    out.z0 = std::min(out.z0, out.z1);
    return out;
}
} // namespace TerrainUnits

namespace
{
// The chunk, quad and fractions under a point.
struct SQuadPoint
{
    const TerrainChunk* chunk = nullptr;
    int32 column = 0;
    int32 row = 0;
    float fx = 0.0f;
    float fz = 0.0f;
};

float InterpolateHeight(const SQuadPoint& p)
{
    const TerrainChunk& c = *p.chunk;
    const float h00 = c.Vertex(p.column, p.row).height;
    const float h10 = c.Vertex(p.column + 1, p.row).height;
    const float h01 = c.Vertex(p.column, p.row + 1).height;
    const float h11 = c.Vertex(p.column + 1, p.row + 1).height;
    const float fx = p.fx;
    const float fz = p.fz;
    // Odd orientations split the quad from h00 to h11, even ones from h10 to h01. The weights of
    // the chosen triangle add up to 1: at fx = fz = 0.25 an even quad gives 0.5 h00 + 0.25 h01 +
    // 0.25 h10.
    if (c.orientation & 1) {
        if (fx < fz)
            return (1.0f - fz) * h00 + (fz - fx) * h01 + fx * h11;
        return (1.0f - fx) * h00 + (fx - fz) * h10 + fz * h11;
    }
    if (fx + fz < 1.0f)
        return (1.0f - fx - fz) * h00 + fz * h01 + fx * h10;
    return (fx + fz - 1.0f) * h11 + (1.0f - fz) * h10 + (1.0f - fx) * h01;
}

D3DXVECTOR3 NormalUnder(const SQuadPoint& p)
{
    D3DXVECTOR3 faces[2];
    ChunkQuadNormals(*p.chunk, p.column, p.row, faces);
    // Flipping fz turns the odd test into fx < fz, so the face matches the triangle
    // InterpolateHeight picks. The normal is constant over a face, not blended.
    const float side = (p.chunk->orientation & 1) ? 1.0f - p.fz : p.fz;
    return side + p.fx < 1.0f ? faces[0] : faces[1];
}

bool LocateFloat(const CTerrainData& data, float xTiles, float zTiles, SQuadPoint& out)
{
    float gx = xTiles + float(data.borderTiles);
    float gz = zTiles + float(data.borderTiles);
    // Written as a negated comparison so that NaN is rejected too.
    if (!(gx >= 0.0f) || !(gz >= 0.0f))
        return false;
    // The far edge belongs to no further chunk, so a point exactly on it moves 1/64 tile back into
    // the last one.
    if (gx == float(16 * data.chunks.width))
        gx -= 1.0f / 64.0f;
    if (gz == float(16 * data.chunks.height))
        gz -= 1.0f / 64.0f;
    const int32 chunkX = int32(std::floor(gx / 16.0f));
    const int32 chunkZ = int32(std::floor(gz / 16.0f));
    const TerrainChunk* chunk = data.chunks.At(chunkX, chunkZ);
    if (!chunk || !chunk->HasMesh())
        return false;
    // Grid tile 42 at resolution 2: 42 / 16 is 2.625, so chunk 2, and 0.625 * 4 = 2.5 means column
    // 2 with fx 0.5.
    const float scale = float(1 << chunk->resolution);
    const float u = (gx / 16.0f - float(chunkX)) * scale;
    const float v = (gz / 16.0f - float(chunkZ)) * scale;
    out.chunk = chunk;
    // Keeps column + 1 a valid vertex even if rounding puts u on the last one.
    out.column = std::min(int32(u), chunk->vertexCount - 2);
    out.row = std::min(int32(v), chunk->vertexCount - 2);
    out.fx = u - float(out.column);
    out.fz = v - float(out.row);
    if (chunk->vertexCount < 2)
        return false;
    return true;
}

bool LocateFixed(const CTerrainData& data, int32 xFixed, int32 zFixed, SQuadPoint& out)
{
    // 64 bits, so that adding the border can't overflow near the ends of the integer range.
    int64 gx = int64(xFixed) + 128 * int64(data.borderTiles);
    int64 gz = int64(zFixed) + 128 * int64(data.borderTiles);
    if (gx < 0 || gz < 0)
        return false;
    // A chunk is 16 * 128 = 2048 units, hence the shifts by 11; the 2 units are the same 1/64 tile
    // as in LocateFloat.
    if (gx == int64(data.chunks.width) << 11)
        gx -= 2;
    if (gz == int64(data.chunks.height) << 11)
        gz -= 2;
    const int64 chunkX = gx >> 11;
    const int64 chunkZ = gz >> 11;
    if (chunkX >= data.chunks.width || chunkZ >= data.chunks.height)
        return false;
    const TerrainChunk* chunk = data.chunks.At(int32(chunkX), int32(chunkZ));
    if (!chunk || !chunk->HasMesh() || chunk->vertexCount < 2)
        return false;
    // After the shift, the bits from 11 up are the quad and the low 11 its fraction. Tile 42 is
    // 5376: the remainder 1280 shifted by 2 is 5120, so column 2 and 1024 / 2048 = 0.5.
    const int64 fxFixed = (gx & 0x7FF) << chunk->resolution;
    const int64 fzFixed = (gz & 0x7FF) << chunk->resolution;
    out.chunk = chunk;
    out.column = int32(fxFixed >> 11);
    out.row = int32(fzFixed >> 11);
    out.fx = float(fxFixed & 0x7FF) / 2048.0f;
    out.fz = float(fzFixed & 0x7FF) / 2048.0f;
    return true;
}
} // namespace

float CTerrainData::GetTerrainHeight(float xTiles, float zTiles) const
{
    SQuadPoint p;
    return LocateFloat(*this, xTiles, zTiles, p) ? InterpolateHeight(p) : kOutsideHeight;
}

float CTerrainData::GetTerrainHeightFixed(int32 xFixed, int32 zFixed) const
{
    SQuadPoint p;
    return LocateFixed(*this, xFixed, zFixed, p) ? InterpolateHeight(p) : kOutsideHeight;
}

float CTerrainData::GetTerrainHeightAt(float xTiles, float zTiles) const
{
    // Truncates towards zero to 1/128 tile, so the result can differ slightly from
    // GetTerrainHeight, and -0.001 counts as 0.
    return GetTerrainHeightFixed(int32(xTiles * 128.0f), int32(zTiles * 128.0f));
}

D3DXVECTOR3 CTerrainData::GetTerrainNormalFixed(int32 xFixed, int32 zFixed) const
{
    SQuadPoint p;
    // A point without a mesh gives the zero vector, which must not be normalised.
    return LocateFixed(*this, xFixed, zFixed, p) ? NormalUnder(p) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

D3DXVECTOR3 CTerrainData::GetTerrainNormal(float xTiles, float zTiles) const
{
    SQuadPoint p;
    return LocateFloat(*this, xTiles, zTiles, p) ? NormalUnder(p) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

uint16 CTerrainData::GetTopTexture(int32 xTiles, int32 zTiles) const
{
    const int32 gx = xTiles + borderTiles;
    const int32 gz = zTiles + borderTiles;
    int32 chunkX = gx / 16;
    int32 chunkZ = gz / 16;
    int32 localX = gx % 16;
    int32 localZ = gz % 16;
    // The far edge is read as sample 16 of the last chunk. On an inner edge the division already
    // chose the higher chunk, at sample 0.
    if (chunkX == chunks.width) {
        --chunkX;
        localX = 16;
    }
    if (chunkZ == chunks.height) {
        --chunkZ;
        localZ = 16;
    }
    const TerrainChunk* chunk = chunks.At(chunkX, chunkZ);
    // Division rounds towards zero, so -5 gives chunk 0 with local -5; the sign test is what
    // rejects it.
    if (!chunk || localX < 0 || localZ < 0)
        return 0;
    // Goes from the last layer back, so the first nonzero weight belongs to the topmost texture; 0
    // means none.
    for (auto it = chunk->layers.rbegin(); it != chunk->layers.rend(); ++it) {
        const ByteGrid& grid = it->second.GetGrid();
        if (grid.Width == AlphaMap::kTileWidth && grid.Bytes[size_t(localX + localZ * grid.Width)] != 0)
            return it->first;
    }
    return 0;
}

bool CTerrainData::GetTerrainTileResolution(int32 chunkX, int32 chunkZ, int32& resolution) const
{
    const TerrainChunk* chunk = GetChunk(chunkX, chunkZ, true);
    if (!chunk)
        return false;
    resolution = chunk->resolution;
    return true;
}

bool CTerrainData::GetTerrainTileAttribute(int32 chunkX, int32 chunkZ, uint32& flags) const
{
    const TerrainChunk* chunk = GetChunk(chunkX, chunkZ, true);
    if (!chunk)
        return false;
    flags = LoadChunkFlags(*chunk);
    return true;
}

TerrainRect CTerrainData::GetTileRect(int32 resolution, int32 chunkX, int32 chunkZ)
{
    // Both ends are inclusive: chunk 3 at resolution 2 covers 12 to 16, five samples, the last
    // shared with chunk 4.
    return {chunkX << resolution, chunkZ << resolution, (chunkX + 1) << resolution, (chunkZ + 1) << resolution};
}

TerrainChunk* CTerrainData::GetChunk(int32 chunkX, int32 chunkZ, bool mapCoordinates)
{
    return mapCoordinates ? chunks.At(chunkX + borderChunks, chunkZ + borderChunks) : chunks.At(chunkX, chunkZ);
}

const TerrainChunk* CTerrainData::GetChunk(int32 chunkX, int32 chunkZ, bool mapCoordinates) const
{
    // The cast merely shares the lookup; nothing is changed and the result is const again.
    return const_cast<CTerrainData*>(this)->GetChunk(chunkX, chunkZ, mapCoordinates);
}

bool CTerrainData::ChunkRayTest(const CTerrainNode& leaf, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                                D3DXVECTOR3& hit) const
{
    const TerrainChunk* chunk = leaf.chunk;
    if (!chunk || !chunk->HasMesh() || chunk->vertexCount < 2) {
        // Open sea: the plane y = 0 within the leaf's box.
        if (!(direction.y < 0.0f))
            return false;
        // From height 10 with direction.y -0.5, t is 20. An origin below the plane gives a
        // negative t and no hit.
        const float t = -origin.y / direction.y;
        if (t < 0.0f || t > 1.0e6f)
            return false;
        const D3DXVECTOR3 point = origin + direction * t;
        if (point.x < leaf.boxMin.x || point.x > leaf.boxMax.x || point.z < leaf.boxMin.z || point.z > leaf.boxMax.z)
            return false;
        hit = point;
        return true;
    }
    // The ray's part inside the leaf's box, as a range of quads.
    float enter = 0.0f;
    float leave = 0.0f;
    // Mask 5 tests x and z alone, because this step just narrows down the columns and rows.
    if (!ClipRayToBox(origin, direction, leaf.boxMin, leaf.boxMax, 5, 0.0f, enter, leave))
        return false;
    const float quad = 16.0f / float(1 << chunk->resolution);
    const float originX = leaf.boxMin.x;
    const float originZ = leaf.boxMin.z;
    const int32 lastQuad = chunk->vertexCount - 2;
    const D3DXVECTOR3 a = origin + direction * enter;
    // A vertical ray crosses no x or z side, so leave stays at 3.4028235e38; the cap keeps the end
    // point in a usable range.
    const D3DXVECTOR3 b = origin + direction * std::min(leave, enter + 1.0e6f);
    const auto quadOf = [&](float value, float start) {
        return std::clamp(int32(std::floor((value - start) / quad)), 0, lastQuad);
    };
    // The quads of the rectangle around the segment, a few of which the ray may not cross. With a
    // box from 32 and quads of 4 tiles, x 43 falls in quad 2; clamping absorbs rounding at the
    // sides.
    const int32 c0 = quadOf(std::min(a.x, b.x), originX);
    const int32 c1 = quadOf(std::max(a.x, b.x), originX);
    const int32 r0 = quadOf(std::min(a.z, b.z), originZ);
    const int32 r1 = quadOf(std::max(a.z, b.z), originZ);
    const auto corner = [&](int32 column, int32 row) {
        return D3DXVECTOR3(originX + float(column) * quad, chunk->Vertex(column, row).height,
                           originZ + float(row) * quad);
    };
    float best = 3.4028235e38f;
    for (int32 row = r0; row <= r1; ++row) {
        for (int32 column = c0; column <= c1; ++column) {
            D3DXVECTOR3 faces[2];
            ChunkQuadNormals(*chunk, column, row, faces);
            const D3DXVECTOR3 p00 = corner(column, row);
            const D3DXVECTOR3 p10 = corner(column + 1, row);
            const D3DXVECTOR3 p01 = corner(column, row + 1);
            const D3DXVECTOR3 p11 = corner(column + 1, row + 1);
            const bool diagonal = chunk->orientation & 1;
            // The order must match the faces from ChunkQuadNormals, since each triangle is judged
            // by the normal of the same index. The two odd triangles wind in opposite directions,
            // so facing is taken from the normals.
            const D3DXVECTOR3 triangles[2][3] = {
                {p00, p01, diagonal ? p11 : p10},
                {diagonal ? p00 : p11, p10, diagonal ? p11 : p01},
            };
            for (int32 face = 0; face < 2; ++face) {
                const D3DXVECTOR3& n = faces[face];
                // Skips faces turned away from the ray, so a ray from below passes through the
                // ground.
                if (!(n.x * direction.x + n.y * direction.y + n.z * direction.z < 0.0f))
                    continue;
                float t = 0.0f;
                float u = 0.0f;
                float v = 0.0f;
                if (IntersectRayTriangle(&triangles[face][0], &triangles[face][1], &triangles[face][2], &origin,
                                         &direction, &t, &u, &v) &&
                    t >= 0.0f && t < best)
                    best = t;
            }
        }
    }
    if (best == 3.4028235e38f)
        return false;
    hit = origin + direction * best;
    return true;
}

bool CTerrainData::IntersectTerrainRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, D3DXVECTOR3& hit)
{
    // Set first, so that a failed search returns kNoHit and found hits have a far value to beat.
    hit = D3DXVECTOR3(kNoHit, kNoHit, kNoHit);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0.0f) || !nodeTree.root)
        return false;
    // The sphere test in IntersectNodeTree needs unit length, and t in ChunkRayTest becomes a
    // distance in tiles.
    const D3DXVECTOR3 unit = direction / length;
    return IntersectNodeTree(nodeTree, nodeTree.root, origin, unit, hit,
                             [this](const CTerrainNode& leaf, const D3DXVECTOR3& o, const D3DXVECTOR3& d,
                                    D3DXVECTOR3& out) { return ChunkRayTest(leaf, o, d, out); });
}

void CTerrainData::GetHeights(int32 resolution, float* out, const TerrainRect& rect) const
{
    // Tiles per sample, 4 at resolution 2. Heights are interpolated, so the chunks may have other
    // resolutions; out takes the inclusive rectangle row by row, with kOutsideHeight where there
    // is no mesh.
    const float unit = 16.0f / float(1 << resolution);
    size_t index = 0;
    for (int32 i = 0; rect.z0 + i <= rect.z1; ++i)
        for (int32 j = 0; rect.x0 + j <= rect.x1; ++j)
            out[index++] = GetTerrainHeight(float(rect.x0 + j) * unit, float(rect.z0 + i) * unit);
}

void CTerrainData::GetAlphaRect(uint16 texture, uint8* out, const TerrainRect& samples) const
{
    const int32 rowLength = samples.x1 - samples.x0 + 1;
    const TerrainRect grid {samples.x0 + borderTiles, samples.z0 + borderTiles, samples.x1 + borderTiles,
                            samples.z1 + borderTiles};
    // Samples outside the grid are not visited below and keep this 0.
    std::fill(out, out + size_t(rowLength) * size_t(samples.z1 - samples.z0 + 1), uint8(0));
    const TerrainRect chunkRect = TerrainUnits::ChunkRectOf(grid, 4, chunks.width, chunks.height);
    for (int32 cz = chunkRect.z0; cz <= chunkRect.z1; ++cz) {
        for (int32 cx = chunkRect.x0; cx <= chunkRect.x1; ++cx) {
            const TerrainChunk& chunk = *chunks.At(cx, cz);
            const auto found = chunk.layers.find(texture);
            const ByteGrid* bytes = found != chunk.layers.end() ? &found->second.GetGrid() : nullptr;
            const TerrainRect part = TerrainUnits::Intersect(grid, {16 * cx, 16 * cz, 16 * cx + 16, 16 * cz + 16});
            for (int32 z = part.z0; z <= part.z1; ++z)
                for (int32 x = part.x0; x <= part.x1; ++x) {
                    uint8 weight = 0;
                    if (bytes && bytes->Width == AlphaMap::kTileWidth)
                        weight = bytes->Bytes[size_t((x - 16 * cx) + (z - 16 * cz) * bytes->Width)];
                    // An edge sample is written once per chunk that holds it, and the higher chunk
                    // comes last and wins, even with 0. GetTopTexture reads the same chunk there.
                    out[size_t(z - grid.z0) * size_t(rowLength) + size_t(x - grid.x0)] = weight;
                }
        }
    }
}

void CTerrainData::GetTopTextures(uint16* out, const TerrainRect& samples) const
{
    size_t index = 0;
    for (int32 z = samples.z0; z <= samples.z1; ++z)
        for (int32 x = samples.x0; x <= samples.x1; ++x)
            out[index++] = GetTopTexture(x, z);
}

bool CTerrainData::GetTextureLists(const TerrainRect& samples,
                                   std::vector<std::vector<std::pair<uint16, uint8>>>& lists) const
{
    lists.clear();
    for (int32 z = samples.z0; z <= samples.z1; ++z) {
        for (int32 x = samples.x0; x <= samples.x1; ++x) {
            const int32 gx = x + borderTiles;
            const int32 gz = z + borderTiles;
            const TerrainChunk* source = nullptr;
            int32 localX = 0;
            int32 localZ = 0;
            // On an edge the lower chunk comes first and the next serves if it has no mesh: gx 16
            // reads chunk 0 at 16, else chunk 1 at 0. GetTopTexture prefers the higher one.
            for (int32 cz = std::max((gz - 1) >> 4, 0); !source && cz <= std::min(gz >> 4, chunks.height - 1); ++cz)
                for (int32 cx = std::max((gx - 1) >> 4, 0); !source && cx <= std::min(gx >> 4, chunks.width - 1);
                     ++cx) {
                    const TerrainChunk* chunk = chunks.At(cx, cz);
                    if (chunk->HasMesh() && gx - 16 * cx <= 16 && gz - 16 * cz <= 16) {
                        source = chunk;
                        localX = gx - 16 * cx;
                        localZ = gz - 16 * cz;
                    }
                }
            // One sample without a meshed chunk fails the whole call, and lists keeps the samples
            // gathered so far.
            if (!source)
                return false;
            std::vector<std::pair<uint16, uint8>> list;
            for (const auto& [texture, map] : source->layers) {
                const ByteGrid& grid = map.GetGrid();
                if (grid.Width != AlphaMap::kTileWidth)
                    continue;
                const uint8 weight = grid.Bytes[size_t(localX + localZ * grid.Width)];
                if (weight != 0)
                    list.emplace_back(texture, weight);
            }
            // Pushed even when empty, so that the index still gives the sample's place in row
            // order.
            lists.push_back(std::move(list));
        }
    }
    return true;
}
