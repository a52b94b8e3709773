/*
 * Works on a terrain chunk's mesh, a square grid of vertices with heights and normals, and on its
 * texture layers. Changing the resolution resamples the heights and leaves the normals to be
 * computed again; face normals are derived from the heights, vertex normals from the faces around
 * them, and further steps match the edges with the neighbouring chunks. Roughness is cached behind
 * a stale flag, which a resolution change and the computing of normals raise, and the choice of
 * detail level reads it. Chunks are read and written as XML, with heights but no normals.
 */
#include "render/terrain/TerrainChunk.h"

#include "render/terrain/GroundTextures.h"
#include "render/terrain/TerrainSplines.h"

#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
D3DXVECTOR3 Normalised(float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    return length > 0.0f ? D3DXVECTOR3(x / length, y / length, z / length) : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
}

// A chunk is 16 tiles wide, so resolution 0 gives quads of 16 tiles, 4 gives 1 and 5 gives 0.5. A
// negative resolution counts as 0.
float QuadWidthTiles(int32 resolution) { return 16.0f / float(1 << std::max(resolution, 0)); }

// The largest multiple of step not above value, at least 0.
int32 StepFloor(int32 value, int32 step) { return std::max(0, value - value % step); }

// Mean of the heights and (unnormalised) normals of two vertices into a third.
void MeanVertex(TerrainVertex& out, const TerrainVertex& a, const TerrainVertex& b)
{
    out.height = (a.height + b.height) * 0.5f;
    for (int32 i = 0; i < 3; ++i)
        out.normal[i] = (a.normal[i] + b.normal[i]) * 0.5f;
}

void AddNormal(float* sum, const float* normal)
{
    for (int32 i = 0; i < 3; ++i)
        sum[i] += normal[i];
}

void StoreNormalised(float* normal)
{
    const D3DXVECTOR3 n = Normalised(normal[0], normal[1], normal[2]);
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
}
} // namespace

void ResizeChunkGrid(TerrainChunkGrid& grid, int32 widthChunks, int32 heightChunks)
{
    if (widthChunks < 1 || heightChunks < 1) {
        grid.width = grid.height = 0;
        grid.chunks.clear();
        return;
    }
    // The index is x + z * width, so a new width shifts the rows and the chunks can not stay in
    // place. Those inside both sizes are moved over, those outside the new size are dropped, and
    // added cells hold default chunks.
    std::vector<TerrainChunk> chunks(size_t(widthChunks) * size_t(heightChunks));
    for (int32 z = 0; z < std::min(heightChunks, grid.height); ++z)
        for (int32 x = 0; x < std::min(widthChunks, grid.width); ++x)
            chunks[size_t(x + z * widthChunks)] = std::move(grid.chunks[size_t(x + z * grid.width)]);
    grid.chunks = std::move(chunks);
    grid.width = widthChunks;
    grid.height = heightChunks;
}

void SetChunkResolution(TerrainChunk& chunk, int32 resolution)
{
    SetChunkRoughnessStale(chunk, true);
    if (resolution == chunk.resolution && (resolution < 0 || chunk.vertexCount == (1 << resolution) + 1))
        return;
    if (resolution < 0) {
        chunk.resolution = -1;
        chunk.vertexCount = 0;
        chunk.vertices.clear();
        chunk.layers.clear();
        return;
    }
    const int32 count = (1 << resolution) + 1;
    if (!chunk.HasMesh()) {
        chunk.resolution = resolution;
        chunk.vertexCount = count;
        chunk.vertices.assign(size_t(count) * size_t(count), TerrainVertex());
        return;
    }
    // Only the heights are saved, since the assign below wipes the vertices. The normals are back
    // at their defaults afterwards and have to be computed again with ComputeChunkNormals.
    std::vector<float> old(chunk.vertices.size());
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = chunk.vertices[i].height;
    const int32 oldResolution = chunk.resolution;
    const int32 oldCount = chunk.vertexCount;
    chunk.resolution = resolution;
    chunk.vertexCount = count;
    chunk.vertices.assign(size_t(count) * size_t(count), TerrainVertex());
    ResampleChunkHeights(oldResolution, {0, 0, count - 1, count - 1}, chunk, old.data(), oldCount);
}

// The source is addressed relative to the rect's corner: its first value belongs to vertex (x0,
// z0). It must cover the whole rect at its own resolution, as its size is not known here.
void ResampleChunkHeights(int32 sourceResolution, const ChunkVertexRect& rect, TerrainChunk& chunk,
                          const float* source, int32 sourceRowLength)
{
    if (!chunk.HasMesh() || rect.x1 < rect.x0 || rect.z1 < rect.z0)
        return;
    const int32 d = sourceResolution - chunk.resolution;
    const auto sourceAt = [&](int32 column, int32 row) { return source[size_t(row) * size_t(sourceRowLength) + size_t(column)]; };
    // Source at least as fine: each vertex takes one source value, 2^d apart, without filtering.
    // From resolution 5 to 4, d is 1 and column 3 reads source column 6.
    if (d >= 0) {
        for (int32 i = 0; rect.z0 + i <= rect.z1; ++i)
            for (int32 j = 0; rect.x0 + j <= rect.x1; ++j)
                chunk.Vertex(rect.x0 + j, rect.z0 + i).height = sourceAt(j << d, i << d);
        return;
    }
    // Source coarser: its values are first placed spacing vertices apart, and the gaps are then
    // halved until none is left. From resolution 2 to 4 the spacing is 4, so columns 0, 4 and 8
    // are given, the pass with c = 4 fills 2 and 6, and the one with c = 2 fills the odd ones.
    const int32 k = -d;
    const int32 spacing = 1 << k;
    for (int32 r = 0; rect.z0 + r <= rect.z1; r += spacing)
        for (int32 e = 0; rect.x0 + e <= rect.x1; e += spacing)
            chunk.Vertex(rect.x0 + e, rect.z0 + r).height = sourceAt(e >> k, r >> k);
    const auto h = [&](int32 column, int32 row) -> float& { return chunk.Vertex(column, row).height; };
    for (int32 c = spacing; c >= 2; c /= 2) {
        const int32 half = c / 2;
        // Along the rows, then the columns, then the centres.
        for (int32 row = rect.z0; row <= rect.z1; ++row)
            for (int32 column = rect.x0 + half; column + half <= rect.x1; column += c)
                if (row == rect.z0 + ((row - rect.z0) / c) * c)
                    h(column, row) = (h(column - half, row) + h(column + half, row)) * 0.5f;
        for (int32 column = rect.x0; column <= rect.x1; ++column)
            for (int32 row = rect.z0 + half; row + half <= rect.z1; row += c)
                if (column == rect.x0 + ((column - rect.x0) / c) * c)
                    h(column, row) = (h(column, row - half) + h(column, row + half)) * 0.5f;
        // The centres come last because they read the four edge midpoints set just before, which
        // makes each the mean of its square's four corners.
        for (int32 row = rect.z0 + half; row + half <= rect.z1; row += c)
            for (int32 column = rect.x0 + half; column + half <= rect.x1; column += c)
                h(column, row) = (h(column - half, row) + h(column + half, row) + h(column, row - half) +
                                  h(column, row + half)) *
                                 0.25f;
    }
}

void ChunkQuadNormals(const TerrainChunk& chunk, int32 column, int32 row, D3DXVECTOR3 normals[2])
{
    const int32 n = chunk.vertexCount;
    if (column < 0 || row < 0 || column + 1 >= n || row + 1 >= n) {
        normals[0] = normals[1] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        return;
    }
    const float a = chunk.Vertex(column, row).height;
    const float b = chunk.Vertex(column + 1, row).height;
    const float c = chunk.Vertex(column, row + 1).height;
    const float d = chunk.Vertex(column + 1, row + 1).height;
    const float w = QuadWidthTiles(chunk.resolution);
    // a and b lie on this row, c and d on the next. With bit 0 of the orientation the quad is
    // split from a to d into the triangles a c d and a b d, otherwise from b to c into a b c and b
    // c d.
    const bool diagonal = chunk.orientation & 1;
    // Each normal is made of the height drops along x and z and the quad's width: with w = 1, a =
    // c = 0 and b = d = 1, both are (-1, 1, 0) before scaling to unit length.
    normals[0] = Normalised(diagonal ? c - d : a - b, w, a - c);
    normals[1] = Normalised(diagonal ? a - b : c - d, w, b - d);
}

void GetCellNormalsByIndex(const TerrainChunk& chunk, int32 cell, D3DXVECTOR3 normals[2])
{
    const int32 cells = chunk.vertexCount - 1;
    if (cells < 1 || cell < 0) {
        normals[0] = normals[1] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        return;
    }
    // Cells are numbered row by row: 17 vertices a side make 16 cells, so cell 35 is column 3 of
    // row 2. A number past the end falls in a row outside the mesh and gets upright normals.
    ChunkQuadNormals(chunk, cell % cells, cell / cells, normals);
}

bool RemoveUnusedSplatLayers(TerrainChunk& chunk, const CGroundTextureTable& groundTextures)
{
    return RemoveUnknownLayers(chunk, [&groundTextures](uint16 id) { return groundTextures.Find(id) != nullptr; });
}

void ComputeChunkNormals(TerrainChunk& chunk, const ChunkVertexRect& rect, CTerrainSplineList* splines, float originX,
                         float originZ)
{
    if (!chunk.HasMesh())
        return;
    SetChunkRoughnessStale(chunk, true);
    const int32 end = chunk.vertexCount - 1;
    const float w = QuadWidthTiles(chunk.resolution);
    const auto h = [&](int32 column, int32 row) { return chunk.Vertex(column, row).height; };
    const int32 x0 = std::max(rect.x0, 0);
    const int32 z0 = std::max(rect.z0, 0);
    const int32 x1 = std::min(rect.x1, end);
    const int32 z1 = std::min(rect.z1, end);
    const std::vector<CTerrainSpline*>* bends = nullptr;
    if (splines && x0 <= x1 && z0 <= z1) {
        // Half a quad around the vertices, so that a rect of one row still
        // overlaps the tree's nodes on both sides of it.
        const float m = 0.5f * w;
        bends = &splines->QuerySplines({originX + static_cast<float>(x0) * w - m, originZ + static_cast<float>(z0) * w - m},
                                       {originX + static_cast<float>(x1) * w + m, originZ + static_cast<float>(z1) * w + m});
        if (bends->empty())
            bends = nullptr;
    }
    for (int32 r = z0; r <= z1; ++r) {
        for (int32 i = x0; i <= x1; ++i) {
            float normal[3] = {0.0f, 0.0f, 0.0f};
            if (i > 0 && i < end && r > 0 && r < end) {
                // This is the sum of the unscaled normals of the six faces that meet at an inner
                // vertex, written out for quads split from b to c. Heights rising by 1 per quad
                // along x with w = 1 give p = -2, q = -2 and t = 0, so the sum is (-6, 6, 0).
                const float p = h(i - 1, r) - h(i + 1, r);
                const float q = h(i - 1, r + 1) - h(i + 1, r - 1);
                const float t = h(i, r - 1) - h(i, r + 1);
                normal[0] = 2.0f * p + q + t;
                normal[1] = 6.0f * w;
                normal[2] = 2.0f * t + p - q;
            } else {
                D3DXVECTOR3 faces[2];
                // At the border only the quads within the chunk count, so the corner (0, 0) takes
                // a single face. The neighbours have no part in this; AverageEdgeNormals evens out
                // the two sides.
                const auto add = [&](int32 column, int32 row, bool first, bool second) {
                    if (column < 0 || row < 0 || column >= end || row >= end)
                        return;
                    ChunkQuadNormals(chunk, column, row, faces);
                    if (first)
                        AddNormal(normal, &faces[0].x);
                    if (second)
                        AddNormal(normal, &faces[1].x);
                };
                add(i - 1, r - 1, false, true);
                add(i, r - 1, true, true);
                add(i - 1, r, true, true);
                add(i, r, true, false);
            }
            StoreNormalised(normal);
            if (bends) {
                const float x = originX + static_cast<float>(i) * w;
                const float z = originZ + static_cast<float>(r) * w;
                // The bends are added to the unit normal, so their strength does not depend on the
                // length of the face sum. They shift only x and z, and the result is scaled to
                // unit length again.
                for (const CTerrainSpline* spline : *bends) {
                    const SSplineVector bend = spline->ComputeBendVector(x, z);
                    normal[0] += bend.x;
                    normal[2] += bend.z;
                }
                StoreNormalised(normal);
            }
            std::memcpy(chunk.Vertex(i, r).normal, normal, sizeof(normal));
        }
    }
}

namespace
{
// The four neighbours in the order the stitching visits them: the edge of
// this chunk (column or row index), whether the edge runs along a column.
struct SEdge
{
    int32 dx;
    int32 dz;
};
constexpr SEdge kEdges[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// True when the rect reaches the edge. The far sides are compared for equality, so the rect has to
// be cut to the mesh beforehand.
bool EdgeTouched(const SEdge& edge, const ChunkVertexRect& rect, int32 last)
{
    if (edge.dx < 0)
        return rect.x0 == 0;
    if (edge.dx > 0)
        return rect.x1 == last;
    if (edge.dz < 0)
        return rect.z0 == 0;
    return rect.z1 == last;
}

// Position p along the edge as a vertex of this chunk.
TerrainVertex& EdgeVertex(TerrainChunk& chunk, const SEdge& edge, int32 p)
{
    const int32 last = chunk.vertexCount - 1;
    if (edge.dx != 0)
        return chunk.Vertex(edge.dx < 0 ? 0 : last, p);
    return chunk.Vertex(p, edge.dz < 0 ? 0 : last);
}
} // namespace

// Where the neighbour is coarser, its edge runs straight between the vertices both share. The
// vertices of this chunk in between are set onto that line, so that no gap opens; the neighbour is
// not changed.
void StitchChunkEdges(TerrainChunk& chunk, const ChunkVertexRect& rect, int32 chunkX, int32 chunkZ,
                      TerrainChunkGrid& grid)
{
    if (!chunk.HasMesh())
        return;
    const int32 n = chunk.vertexCount;
    const int32 last = n - 1;
    for (const SEdge& edge : kEdges) {
        const TerrainChunk* neighbour = grid.At(chunkX + edge.dx, chunkZ + edge.dz);
        if (!neighbour || !EdgeTouched(edge, rect, last))
            continue;
        const int32 t = neighbour->resolution;
        if (t < 0 || t >= chunk.resolution)
            continue;
        const int32 k = chunk.resolution - t;
        const int32 step = 1 << k;
        const int32 from = edge.dx != 0 ? rect.z0 : rect.x0;
        const int32 to = edge.dx != 0 ? rect.z1 : rect.x1;
        // The range grows to whole steps. With resolutions 4 and 2 the step is 4, so a rect from 5
        // to 6 gives start 4 and stop 7: level 2 sets 6 from 4 and 8, and level 1 then sets 5 and
        // 7.
        const int32 start = StepFloor(from, step);
        const int32 stop = std::min((step - 1) | to, n - 2);
        // Coarse to fine, because each level reads the means of the one before. The shared
        // vertices are read as they stand, so normals averaged afterwards do not reach the
        // vertices between them.
        for (int32 level = k; level >= 1; --level) {
            const int32 c = 1 << level;
            const int32 half = c / 2;
            for (int32 p = start + half; p <= stop; p += c)
                if (p + half <= last)
                    MeanVertex(EdgeVertex(chunk, edge, p), EdgeVertex(chunk, edge, p - half),
                               EdgeVertex(chunk, edge, p + half));
        }
    }
}

void AverageEdgeNormals(TerrainChunk& chunk, const ChunkVertexRect& rect, int32 chunkX, int32 chunkZ,
                        TerrainChunkGrid& grid)
{
    SetChunkRoughnessStale(chunk, true);
    if (!chunk.HasMesh())
        return;
    const int32 n = chunk.vertexCount;
    const int32 last = n - 1;
    for (const SEdge& edge : kEdges) {
        TerrainChunk* neighbour = grid.At(chunkX + edge.dx, chunkZ + edge.dz);
        if (!neighbour || !neighbour->HasMesh() || !EdgeTouched(edge, rect, last))
            continue;
        const int32 t = neighbour->resolution;
        if (t > chunk.resolution)
            continue;
        const int32 shift = chunk.resolution - t;
        const int32 step = 1 << shift;
        const SEdge opposite {-edge.dx, -edge.dz};
        const int32 from = edge.dx != 0 ? rect.z0 : rect.x0;
        const int32 to = edge.dx != 0 ? rect.z1 : rect.x1;
        // Only vertices that both meshes have are visited: with resolutions 4 and 3 the step is 2,
        // and vertex 6 here is vertex 3 there.
        for (int32 p = StepFloor(from, step); p <= std::min((step - 1) | to, last); p += step) {
            TerrainVertex& own = EdgeVertex(chunk, edge, p);
            TerrainVertex& theirs = EdgeVertex(*neighbour, opposite, p >> shift);
            float sum[3] = {own.normal[0], own.normal[1], own.normal[2]};
            AddNormal(sum, theirs.normal);
            StoreNormalised(sum);
            std::memcpy(own.normal, sum, sizeof(sum));
            std::memcpy(theirs.normal, sum, sizeof(sum));
        }
        SetChunkRoughnessStale(*neighbour, true);
    }
    // The corner shared by four chunks.
    if (rect.x0 == 0 && rect.z0 == 0) {
        TerrainChunk* left = grid.At(chunkX - 1, chunkZ);
        TerrainChunk* below = grid.At(chunkX, chunkZ - 1);
        TerrainChunk* diagonal = grid.At(chunkX - 1, chunkZ - 1);
        // All three neighbours must be in the grid, but one without a mesh just adds nothing to
        // the sum. This follows the edges because their pairwise means can leave the four corners
        // with different normals.
        if (left && below && diagonal) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            TerrainVertex* corners[4] = {&chunk.Vertex(0, 0), nullptr, nullptr, nullptr};
            if (left->HasMesh())
                corners[1] = &left->Vertex(left->vertexCount - 1, 0);
            if (below->HasMesh())
                corners[2] = &below->Vertex(0, below->vertexCount - 1);
            if (diagonal->HasMesh())
                corners[3] = &diagonal->Vertex(diagonal->vertexCount - 1, diagonal->vertexCount - 1);
            for (TerrainVertex* corner : corners)
                if (corner)
                    AddNormal(sum, corner->normal);
            StoreNormalised(sum);
            for (TerrainVertex* corner : corners)
                if (corner)
                    std::memcpy(corner->normal, sum, sizeof(sum));
        }
    }
}

float GetChunkRoughness(TerrainChunk& chunk)
{
    if (!(LoadChunkFlags(chunk) & TerrainChunk::kRoughnessStale))
        return chunk.roughness;
    float r = 0.0f;
    const int32 n = chunk.vertexCount;
    D3DXVECTOR3 faces[2];
    for (int32 row = 0; row + 1 < n; ++row)
        for (int32 column = 0; column + 1 < n; ++column) {
            ChunkQuadNormals(chunk, column, row, faces);
            // An upright normal has y = 1 and adds nothing; the steepest face or vertex decides. A
            // slope of 45 degrees has y = 0.707, so r is 0.293 and the roughness 0.541.
            r = std::max({r, 1.0f - faces[0].y, 1.0f - faces[1].y});
        }
    for (const TerrainVertex& vertex : chunk.vertices)
        r = std::max(r, 1.0f - vertex.normal[1]);
    chunk.roughness = std::sqrt(r);
    // Cleared only after the value is stored, as a clear flag makes the next call return the field
    // as it is.
    SetChunkRoughnessStale(chunk, false);
    return chunk.roughness;
}

int32 SelectChunkLOD(const float* eye, TerrainChunk& chunk, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                     float highestHeight)
{
    if (!eye || chunk.resolution <= 0) {
        chunk.lodResolution = chunk.resolution;
        return chunk.lodResolution;
    }
    const D3DXVECTOR3 centre = (boxMin + boxMax) * 0.5f;
    const D3DXVECTOR3 toEye(eye[0] - centre.x, eye[1] - centre.y, eye[2] - centre.z);
    const D3DXVECTOR3 diagonal = boxMax - boxMin;
    const float distance = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
    const float size = std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z);
    // Measured from a sphere around the box, so inside it the distance is 0; the added 0.01 keeps
    // the logarithm finite.
    float h = std::max(distance - size * 0.5f, 0.0f) + 0.01f;
    // A box that reaches below height 0 while highestHeight lies above it counts as a quarter
    // nearer, which favours more detail.
    if (boxMin.y < 0.0f && highestHeight > 0.0f)
        h *= 0.75f;
    const float rough = std::max(GetChunkRoughness(chunk), 0.001f);
    // Halving h or doubling the roughness adds about one level. With h = 64 and rough = 0.5 the
    // quotient is 128, its logarithm 7 and the level 5. The level is bounded only from below, so
    // it can be higher than the chunk's own resolution.
    const int32 level = 12 - int32(std::log2(h / rough));
    chunk.lodResolution = std::max(level, 0);
    return chunk.lodResolution;
}

int32 CopyChunkContent(const TerrainChunk& source, TerrainChunk& destination)
{
    destination.resolution = source.resolution;
    destination.flags = source.flags;
    destination.orientation = source.orientation;
    destination.vertexCount = source.vertexCount;
    destination.vertices = source.vertices;
    // Source and destination must be different chunks, because the destination's layers are
    // emptied before the source's are read.
    destination.layers.clear();
    for (const auto& [texture, map] : source.layers)
        destination.layers[texture].CopyFrom(map);
    return 1;
}

AlphaMap& GetOrCreateLayer(TerrainChunk& chunk, uint16 texture, uint8 fill)
{
    auto found = chunk.layers.find(texture);
    if (found != chunk.layers.end())
        return found->second;
    AlphaMap& map = chunk.layers[texture];
    map.Reset(fill);
    return map;
}

bool RemoveUnknownLayers(TerrainChunk& chunk, const std::function<bool(uint16)>& known)
{
    bool removed = false;
    for (auto it = chunk.layers.begin(); it != chunk.layers.end();) {
        if (!known(it->first)) {
            it = chunk.layers.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool SerializeHeightGrid(CInOut& archive, HeightGrid& grid)
{
    if (!archive.IsReading()) {
        archive.SerializeInt("Width", grid.width);
        if (grid.width > 0) {
            CXMLNode data;
            data.SetName("Data");
            data.SetData(grid.heights.data(), int32(grid.heights.size() * sizeof(float)));
            archive.WriteXMLNode(&data);
        }
        return true;
    }
    int32 width = 0;
    archive.SerializeInt("Width", width, CInOut::OPTIONAL);
    // The width is handed back even when the data is refused, so the caller can compare it with
    // the mesh.
    grid.width = width;
    grid.heights.clear();
    const CXMLNode* data = archive.FindCurrentChild("Data");
    // The byte count is checked before anything is allocated.
    if (width <= 0 || !data || !data->GetData() ||
        int64(data->GetDataSize()) != int64(width) * int64(width) * int64(sizeof(float)))
        return false;
    grid.heights.resize(size_t(width) * size_t(width));
    std::memcpy(grid.heights.data(), data->GetData(), grid.heights.size() * sizeof(float));
    return true;
}

bool SerializeAlphaMapElement(AlphaMap& map, CInOut& archive)
{
    if (!archive.BeginElement("AlphaMap"))
        return false;
    ByteGrid& grid = map.GetGrid();
    bool ok = true;
    if (archive.IsReading()) {
        int32 width = 0;
        archive.SerializeInt("Width", width, CInOut::OPTIONAL);
        // Width 0 is a valid empty map and needs no data. Otherwise there must be exactly one byte
        // per weight, 289 for a width of 17, or the grid is left as it was.
        const CXMLNode* data = width > 0 ? archive.FindCurrentChild("Data") : nullptr;
        if (width < 0 || (width > 0 && (!data || !data->GetData() ||
                                        int64(data->GetDataSize()) != int64(width) * int64(width)))) {
            ok = false;
        } else {
            ResizeByteGrid(grid, width);
            if (width > 0)
                std::memcpy(grid.Bytes.get(), data->GetData(), size_t(width) * size_t(width));
        }
    } else {
        int32 width = grid.Width;
        archive.SerializeInt("Width", width);
        if (width > 0) {
            CXMLNode data;
            data.SetName("Data");
            data.SetData(grid.Bytes.get(), width * width);
            archive.WriteXMLNode(&data);
        }
    }
    // The bytes were copied straight into the grid, so the sum has to be brought up to date here.
    // The element is closed after a failure too, which keeps the archive's nesting right.
    map.RecomputeSum();
    archive.EndElement("AlphaMap");
    return ok;
}

bool SerializeTerrainChunk(TerrainChunk& chunk, CInOut& archive)
{
    if (!archive.IsReading()) {
        int32 resolution = chunk.resolution;
        int32 flags = int32(chunk.flags);
        archive.SerializeInt("VertexResolution", resolution);
        archive.SerializeIntViaText("Flags", flags);
        if (chunk.vertexCount > 0) {
            HeightGrid grid;
            grid.width = chunk.vertexCount;
            grid.heights.reserve(chunk.vertices.size());
            for (const TerrainVertex& vertex : chunk.vertices)
                grid.heights.push_back(vertex.height);
            archive.BeginElement("HeightMap");
            SerializeHeightGrid(archive, grid);
            archive.EndElement("HeightMap");
        }
        for (auto& [texture, map] : chunk.layers) {
            uint16 id = texture;
            archive.BeginElement("TexIndexData");
            archive.SerializeUInt16("TextureIndex", id);
            SerializeAlphaMapElement(map, archive);
            archive.EndElement("TexIndexData");
        }
        return true;
    }
    chunk.vertices.clear();
    chunk.vertexCount = 0;
    chunk.layers.clear();
    chunk.resolution = -1;
    int32 resolution = -1;
    archive.SerializeInt("VertexResolution", resolution, CInOut::OPTIONAL);
    // Files come from downloaded maps: a resolution beyond the mesh's own
    // bound would allocate without limit.
    if (resolution < -1 || resolution > TerrainChunk::kMaxResolution)
        return false;
    SetChunkResolution(chunk, resolution);
    int32 flags = 0;
    archive.SerializeIntViaText("Flags", flags, CInOut::OPTIONAL);
    // The resolution is set before the flags because that raises the stale flag, which is kept
    // here whatever the file says.
    chunk.flags = uint32(flags) | (chunk.flags & TerrainChunk::kRoughnessStale);
    if (resolution != -1 && archive.HasElement("HeightMap")) {
        archive.BeginElement("HeightMap");
        HeightGrid grid;
        const bool read = SerializeHeightGrid(archive, grid);
        archive.EndElement("HeightMap");
        // A width that does not fit the mesh fails the chunk, while refused data of the right
        // width leaves the default heights. Equal widths also keep the copy below within
        // grid.heights.
        if (grid.width != chunk.vertexCount)
            return false;
        if (read)
            for (size_t i = 0; i < chunk.vertices.size(); ++i)
                chunk.vertices[i].height = grid.heights[i];
    }
    bool ok = true;
    archive.ForEachChild([&](const CZQString& name) {
        if (std::strcmp(name.GetString(), "TexIndexData") != 0)
            return true;
        uint16 texture = 0;
        if (!archive.SerializeUInt16("TextureIndex", texture)) {
            ok = false;
            return false;
        }
        // Read into a local map, so that a layer that fails does not get into the chunk. A texture
        // index that comes twice keeps the later weights.
        AlphaMap map;
        if (!SerializeAlphaMapElement(map, archive) ||
            (map.GetGrid().Width != 0 && map.GetGrid().Width != AlphaMap::kTileWidth)) {
            ok = false;
            return false;
        }
        // A layer without weights is dropped.
        if (map.GetGrid().Width != 0)
            chunk.layers[texture] = std::move(map);
        return true;
    });
    return ok;
}

void ResizeSquareGrid(HeightGrid& grid, int32 side)
{
    side = side > 0 ? side : 0;
    std::vector<float> heights(size_t(side) * size_t(side), 0.0f);
    // Rows are copied one by one because their length changes: from 3 to 5, each of the three old
    // rows gets two zeros at its end and two rows of zeros follow. Shrinking cuts the far columns
    // and rows.
    const int32 keep = std::min(side, grid.width);
    for (int32 row = 0; row < keep; ++row)
        std::copy_n(grid.heights.begin() + ptrdiff_t(row) * grid.width, keep, heights.begin() + ptrdiff_t(row) * side);
    grid.width = side;
    grid.heights = std::move(heights);
}
