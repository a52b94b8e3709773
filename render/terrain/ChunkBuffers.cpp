/*
 * Builds the index and vertex data of terrain meshes and manages the buffers that hold them. A
 * stitch key packs a chunk's level, the levels of its four edges, the way its cells are split and
 * the level of its vertex grid; BuildStitchedIndices turns it into triangles whose coarser edges
 * skip border vertices. The manager shares level and stitched buffers by reference count, so an
 * acquire needs a matching release. Chunk vertex buffers have one user at a time and return to a
 * pool sorted by byte size, while the plain grid's two buffers are made on first request.
 */
#include "render/terrain/ChunkBuffers.h"

#include "render/core/RenderEngine.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cstring>

namespace
{

int32 SignedNibble(uint32 key, int32 shift)
{
    // Four bits in two's complement: 0 to 7 stand for themselves and 8 to 15 for -8 to -1, so 0xF
    // is -1.
    const int32 value = static_cast<int32>((key >> shift) & 0xFu);
    return value >= 8 ? value - 16 : value;
}

// The key's fields as the mesh uses them; false without a mesh.
bool MeshFields(uint32 key, SStitchKey& fields)
{
    fields = DecodeStitchKey(key);
    // The mesh can have at most 16 cells a side, and its vertex grid must be at least as fine as
    // the mesh.
    if (fields.level < 0 || fields.level > 4 || fields.gridLevel < fields.level || fields.gridLevel > 4)
        return false;
    // An edge cannot be finer than the mesh itself, and a negative edge level counts as 0, a
    // single segment.
    for (int32& edge : fields.edges)
        edge = std::clamp(edge, 0, fields.level);
    return true;
}

} // namespace

SStitchKey DecodeStitchKey(uint32 key)
{
    // From the low end: four bits of level, four for each edge (x = 0, z = 0, far x, far z), one
    // bit for the diagonal and four bits of grid level. Level 3 with edges 3, 3, 2, 3, no diagonal
    // and grid level 4 is 0x832333.
    SStitchKey fields;
    fields.level = SignedNibble(key, 0);
    for (int32 e = 0; e < 4; ++e)
        fields.edges[e] = SignedNibble(key, 4 + 4 * e);
    fields.diagonal = (key & (1u << 20)) != 0;
    fields.gridLevel = SignedNibble(key, 21);
    return fields;
}

uint32 EncodeStitchKey(const SStitchKey& fields)
{
    // The mask keeps negative levels in the form SignedNibble reads back; values outside -8 to 7
    // do not survive the round trip.
    uint32 key = static_cast<uint32>(fields.level) & 0xFu;
    for (int32 e = 0; e < 4; ++e)
        key |= (static_cast<uint32>(fields.edges[e]) & 0xFu) << (4 + 4 * e);
    if (fields.diagonal)
        key |= 1u << 20;
    key |= (static_cast<uint32>(fields.gridLevel) & 0xFu) << 21;
    return key;
}

int32 CountStitchedTriangles(uint32 key)
{
    SStitchKey fields;
    if (!MeshFields(key, fields))
        return 0;
    const int32 d = 1 << fields.level;
    // Inner cells give two triangles each, and the two triangles of a corner cell are split
    // between its two edges. At level 2 with all edges at 2 that is 8 + 4 * 6 = 32, the full 4 x 4
    // grid; lowering one edge to 1 makes its share 4 and the total 30.
    int32 count = 2 * (d - 2) * (d - 2);
    for (int32 n : fields.edges) {
        const int32 s = 1 << (fields.level - n);
        count += ((1 << n) - 2) * (s + 1) + 2 * s;
    }
    return count;
}

std::vector<uint16> BuildStitchedIndices(uint32 key)
{
    std::vector<uint16> indices;
    SStitchKey fields;
    if (!MeshFields(key, fields))
        return indices;
    const int32 level = fields.level;
    const int32 d = 1 << level;
    const int32 o = d + 1;
    indices.reserve(static_cast<size_t>(CountStitchedTriangles(key)) * 3);
    auto vertex = [o](int32 row, int32 column) { return row * o + column; };
    auto triangle = [&indices](int32 a, int32 b, int32 c) {
        indices.push_back(static_cast<uint16>(a));
        indices.push_back(static_cast<uint16>(b));
        indices.push_back(static_cast<uint16>(c));
    };
    enum
    {
        EDGE_X0,
        EDGE_Z0,
        EDGE_XFAR,
        EDGE_ZFAR
    };
    bool coarse[4];
    for (int32 e = 0; e < 4; ++e)
        coarse[e] = fields.edges[e] < level;

    // The row or column of cells along a coarse edge is left out here and filled by the fans
    // below. With d = 8 and a coarse z = 0 edge, rows 1 to 7 remain.
    const int32 rowFirst = coarse[EDGE_Z0] ? 1 : 0;
    const int32 rowLast = coarse[EDGE_ZFAR] ? d - 2 : d - 1;
    const int32 columnFirst = coarse[EDGE_X0] ? 1 : 0;
    const int32 columnLast = coarse[EDGE_XFAR] ? d - 2 : d - 1;
    for (int32 r = rowFirst; r <= rowLast; ++r) {
        for (int32 c = columnFirst; c <= columnLast; ++c) {
            // The flag chooses which diagonal splits the cell: from (r, c) to (r + 1, c + 1) when
            // set, otherwise between the other two corners. Both forms wind the same way.
            if (fields.diagonal) {
                triangle(vertex(r + 1, c), vertex(r + 1, c + 1), vertex(r, c));
                triangle(vertex(r, c), vertex(r + 1, c + 1), vertex(r, c + 1));
            } else {
                triangle(vertex(r, c), vertex(r + 1, c), vertex(r, c + 1));
                triangle(vertex(r, c + 1), vertex(r + 1, c), vertex(r + 1, c + 1));
            }
        }
    }

    // The coarse edges: x = 0, far x, z = 0, far z.
    struct SEdge
    {
        int32 edge;
        bool patternB;
        int32 startEdge;
        int32 endEdge;
    };
    const SEdge edges[4] = {{EDGE_X0, false, EDGE_Z0, EDGE_ZFAR},
                            {EDGE_XFAR, true, EDGE_Z0, EDGE_ZFAR},
                            {EDGE_Z0, true, EDGE_X0, EDGE_XFAR},
                            {EDGE_ZFAR, false, EDGE_X0, EDGE_XFAR}};
    for (const SEdge& edge : edges) {
        if (!coarse[edge.edge])
            continue;
        const int32 n = fields.edges[edge.edge];
        // One coarse segment spans s fine cells, and h is its middle. Level 3 with an edge at
        // level 1 has two segments of s = 4 and h = 2.
        const int32 s = 1 << (level - n);
        const int32 h = s / 2;
        const int32 segments = 1 << n;
        for (int32 k = 0; k < segments; ++k) {
            const int32 a = k * s;
            int32 p = 0;
            int32 q = 0;
            // The inner vertices lie one line in from the border, at full resolution, where the
            // fans meet the regular cells.
            auto inner = [&](int32 j) {
                switch (edge.edge) {
                case EDGE_X0:
                    return vertex(a + j, 1);
                case EDGE_XFAR:
                    return vertex(a + j, d - 1);
                case EDGE_Z0:
                    return vertex(1, a + j);
                default:
                    return vertex(d - 1, a + j);
                }
            };
            switch (edge.edge) {
            case EDGE_X0:
                p = vertex(a, 0);
                q = vertex(a + s, 0);
                break;
            case EDGE_XFAR:
                p = vertex(a, d);
                q = vertex(a + s, d);
                break;
            case EDGE_Z0:
                p = vertex(0, a);
                q = vertex(0, a + s);
                break;
            default:
                p = vertex(d, a);
                q = vertex(d, a + s);
                break;
            }
            // Pattern B swaps the last two vertices of every triangle.
            auto emit = [&](int32 first, int32 second, int32 third) {
                // On the far x and z = 0 edges the plain order would turn the other way from the
                // regular cells; the swap gives all triangles one winding.
                if (edge.patternB)
                    triangle(first, third, second);
                else
                    triangle(first, second, third);
            };
            // Where two coarse edges meet, inner(0) is a border vertex of the other edge, which
            // that edge skips. Without this triangle the two fans meet along the line from the
            // corner to the first inner vertex.
            if (!(k == 0 && coarse[edge.startEdge]))
                emit(inner(1), inner(0), p);
            for (int32 j = 1; j <= h - 1; ++j)
                emit(inner(j + 1), inner(j), p);
            // The first half of the inner vertices fans around p, the second around q, and this
            // triangle joins them. The border vertices between p and q are not used, so the edge
            // matches a coarser neighbour without cracks. A full segment gives s + 1 triangles, 5
            // for s = 4.
            emit(inner(h), p, q);
            for (int32 j = h; j <= s - 2; ++j)
                emit(inner(j + 1), inner(j), q);
            if (!(k == segments - 1 && coarse[edge.endEdge]))
                emit(inner(s), inner(s - 1), q);
        }
    }

    // Onto the finer grid of the chunk's mesh.
    if (fields.gridLevel > level) {
        const int32 fine = (1 << fields.gridLevel) + 1;
        const int32 step = 1 << (fields.gridLevel - level);
        // Row and column are taken apart with the mesh's own width and put together with the finer
        // one. For level 2 on grid level 4, index 6 is row 1, column 1; it becomes (17 + 1) * 4 =
        // 72, which is row 4, column 4.
        for (uint16& index : indices)
            index = static_cast<uint16>(((index / o) * fine + index % o) * step);
    }
    return indices;
}

std::vector<float> BuildLevelVertices(int32 level)
{
    std::vector<float> vertices;
    if (level < 0 || level > 4)
        return vertices;
    const int32 n = 1 << level;
    vertices.reserve(size_t(n + 1) * size_t(n + 1) * 4);
    // A vertex is four floats: column and row position from 0 to 16, then the same two from 0 to
    // 1. Level 2 gives 25 vertices, 4 units apart.
    for (int32 i = 0; i <= n; ++i)
        for (int32 j = 0; j <= n; ++j)
            vertices.insert(vertices.end(), {16.0f * float(j) / float(n), 16.0f * float(i) / float(n),
                                             float(j) / float(n), float(i) / float(n)});
    return vertices;
}

std::vector<float> BuildGridVertices()
{
    std::vector<float> vertices;
    vertices.reserve(17 * 17 * 4);
    for (int32 i = 0; i <= 16; ++i)
        for (int32 j = 0; j <= 16; ++j)
            vertices.insert(vertices.end(), {float(j), float(i), float(j) / 16.0f, float(i) / 16.0f});
    return vertices;
}

std::vector<uint16> BuildGridIndices()
{
    std::vector<uint16> indices;
    indices.reserve(1536);
    for (int32 i = 0; i < 16; ++i) {
        for (int32 j = 0; j < 16; ++j) {
            // The next row starts 17 indices on, so the first cell is 0, 17, 1 and 1, 17, 18,
            // split like a stitched cell without the diagonal flag.
            const int32 a = 17 * i + j;
            for (int32 index : {a, a + 17, a + 1, a + 1, a + 17, a + 18})
                indices.push_back(uint16(index));
        }
    }
    return indices;
}

namespace
{

constexpr int32 kSharedUsage = 2;
constexpr int32 kChunkUsage = 1;
constexpr int32 kStride = 16;

BUFFER_DESC VertexDescription(size_t bytes, int32 usage)
{
    BUFFER_DESC description;
    description.Size = int32(bytes);
    description.ElementSize = kStride;
    description.Flags = usage;
    return description;
}

BUFFER_DESC IndexDescription(size_t bytes)
{
    BUFFER_DESC description;
    description.Size = int32(bytes);
    description.ElementSize = 2;
    description.Flags = kSharedUsage;
    return description;
}

uint32 ChunkVertexBytes(int32 level)
{
    const uint32 side = (1u << level) + 1u;
    return side * side * uint32(sizeof(TerrainVertex));
}

} // namespace

CBufferManager* CTerrainManager::GetBufferManager() const
{
    // Null without an engine or when the manager is of another type, so callers test the result.
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}

LevelVertexBufferEntry* CTerrainManager::AcquireLevelVertexBuffer(int32 level)
{
    auto found = levelVertexBuffers.find(level);
    if (found == levelVertexBuffers.end()) {
        const std::vector<float> vertices = BuildLevelVertices(level);
        CBufferManager* buffers = GetBufferManager();
        if (vertices.empty() || !buffers)
            return nullptr;
        CVertexBuffer* buffer = buffers->CreateVertexBuffer(
            VertexDescription(vertices.size() * sizeof(float), kSharedUsage), vertices.data());
        if (!buffer)
            return nullptr;
        // The count starts at 0 and is raised below for new and found entries alike; a failed
        // creation leaves no entry behind.
        found = levelVertexBuffers.emplace(level, LevelVertexBufferEntry {0, level, buffer}).first;
    }
    ++found->second.refCount;
    return &found->second;
}

int32 CTerrainManager::ReleaseLevelVertexBuffer(LevelVertexBufferEntry* entry)
{
    if (!entry)
        return 0;
    if (--entry->refCount <= 0) {
        if (CBufferManager* buffers = GetBufferManager())
            buffers->DestroyVertexBuffer(entry->buffer);
        // Erasing destroys the entry, so the last holder must not use its pointer after this call.
        levelVertexBuffers.erase(entry->level);
    }
    return 1;
}

StitchedIndexBufferEntry* CTerrainManager::AcquireStitchedIndexBuffer(uint32 key)
{
    auto found = stitchedIndexBuffers.find(key);
    // The manager's Release leaves entries without a buffer; they are filled again.
    if (found == stitchedIndexBuffers.end() || !found->second.buffer) {
        const std::vector<uint16> indices = BuildStitchedIndices(key);
        CBufferManager* buffers = GetBufferManager();
        if (indices.empty() || !buffers)
            return nullptr;
        CIndexBuffer* buffer =
            buffers->CreateIndexBuffer(IndexDescription(indices.size() * sizeof(uint16)), indices.data());
        if (!buffer)
            return nullptr;
        // An emptied entry is refilled in place and keeps its count, so holders from before the
        // buffers were released see the new buffer.
        if (found == stitchedIndexBuffers.end())
            found = stitchedIndexBuffers.emplace(key, StitchedIndexBufferEntry {0, key, buffer}).first;
        else
            found->second.buffer = buffer;
    }
    ++found->second.refCount;
    return &found->second;
}

int32 CTerrainManager::ReleaseStitchedIndexBuffer(StitchedIndexBufferEntry* entry)
{
    if (!entry)
        return 0;
    if (--entry->refCount <= 0) {
        if (CBufferManager* buffers = GetBufferManager())
            buffers->DestroyIndexBuffer(entry->buffer);
        stitchedIndexBuffers.erase(entry->key);
    }
    return 1;
}

CVertexBuffer* CTerrainManager::AcquireChunkVertexBuffer(int32 level, const TerrainVertex* data)
{
    if (!data || level < 0 || level > TerrainChunk::kMaxResolution)
        return nullptr;
    const uint32 bytes = ChunkVertexBytes(level);
    CBufferManager* buffers = GetBufferManager();
    // Lists are keyed by exact byte size, so a pooled buffer can be reused whole. The lookup
    // creates an empty list for a new size.
    std::vector<CVertexBuffer*>& pooled = chunkVertexBufferPool[bytes];
    if (pooled.empty())
        return buffers ? buffers->CreateVertexBuffer(VertexDescription(bytes, kChunkUsage), data) : nullptr;
    CVertexBuffer* buffer = pooled.back();
    pooled.pop_back();
    void* target = buffer->Lock(0, 0);
    // The buffer has already left the pool, so one that cannot be locked is destroyed instead of
    // going back.
    if (!target) {
        if (buffers)
            buffers->DestroyVertexBuffer(buffer);
        return nullptr;
    }
    std::memcpy(target, data, bytes);
    buffer->Unlock();
    return buffer;
}

void CTerrainManager::ReleaseChunkVertexBuffer(CVertexBuffer* buffer)
{
    // The buffer is not destroyed; it waits under its own size for the next chunk of that level.
    if (buffer)
        chunkVertexBufferPool[uint32(buffer->GetSize())].push_back(buffer);
}

size_t CTerrainManager::GetPooledChunkVertexBufferCount(uint32 bytes) const
{
    const auto found = chunkVertexBufferPool.find(bytes);
    return found == chunkVertexBufferPool.end() ? 0 : found->second.size();
}

CVertexBuffer* CTerrainManager::GetGridVertexBuffer()
{
    CBufferManager* buffers = GetBufferManager();
    // If creation yields null, the member stays null and the next request tries again.
    if (!gridVertexBuffer && buffers) {
        const std::vector<float> vertices = BuildGridVertices();
        gridVertexBuffer = buffers->CreateVertexBuffer(
            VertexDescription(vertices.size() * sizeof(float), kSharedUsage), vertices.data());
    }
    return gridVertexBuffer;
}

CIndexBuffer* CTerrainManager::GetGridIndexBuffer()
{
    CBufferManager* buffers = GetBufferManager();
    if (!gridIndexBuffer && buffers) {
        const std::vector<uint16> indices = BuildGridIndices();
        gridIndexBuffer =
            buffers->CreateIndexBuffer(IndexDescription(indices.size() * sizeof(uint16)), indices.data());
    }
    return gridIndexBuffer;
}

void CTerrainManager::ReleaseMeshBuffers()
{
    CBufferManager* buffers = GetBufferManager();
    for (auto& [key, entry] : stitchedIndexBuffers) {
        (void)key;
        if (buffers)
            buffers->DestroyIndexBuffer(entry.buffer);
        // The entry itself stays, since holders still count on it; the null buffer tells
        // AcquireStitchedIndexBuffer to build it again. Level buffers and pooled chunk buffers are
        // not touched here.
        entry.buffer = nullptr;
    }
    if (buffers) {
        buffers->DestroyVertexBuffer(gridVertexBuffer);
        buffers->DestroyIndexBuffer(gridIndexBuffer);
    }
    // Cleared so that the next request for the plain grid makes new buffers.
    gridVertexBuffer = nullptr;
    gridIndexBuffer = nullptr;
}
