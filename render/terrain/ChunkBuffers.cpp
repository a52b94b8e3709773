#include "render/terrain/ChunkBuffers.h"

#include <algorithm>

namespace
{

int32 SignedNibble(uint32 key, int32 shift)
{
    const int32 value = static_cast<int32>((key >> shift) & 0xFu);
    return value >= 8 ? value - 16 : value;
}

// The key's fields as the mesh uses them; false without a mesh.
bool MeshFields(uint32 key, SStitchKey& fields)
{
    fields = DecodeStitchKey(key);
    if (fields.level < 0 || fields.level > 4 || fields.gridLevel < fields.level || fields.gridLevel > 4)
        return false;
    for (int32& edge : fields.edges)
        edge = std::clamp(edge, 0, fields.level);
    return true;
}

} // namespace

SStitchKey DecodeStitchKey(uint32 key)
{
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

    const int32 rowFirst = coarse[EDGE_Z0] ? 1 : 0;
    const int32 rowLast = coarse[EDGE_ZFAR] ? d - 2 : d - 1;
    const int32 columnFirst = coarse[EDGE_X0] ? 1 : 0;
    const int32 columnLast = coarse[EDGE_XFAR] ? d - 2 : d - 1;
    for (int32 r = rowFirst; r <= rowLast; ++r) {
        for (int32 c = columnFirst; c <= columnLast; ++c) {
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
        const int32 s = 1 << (level - n);
        const int32 h = s / 2;
        const int32 segments = 1 << n;
        for (int32 k = 0; k < segments; ++k) {
            const int32 a = k * s;
            int32 p = 0;
            int32 q = 0;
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
                if (edge.patternB)
                    triangle(first, third, second);
                else
                    triangle(first, second, third);
            };
            if (!(k == 0 && coarse[edge.startEdge]))
                emit(inner(1), inner(0), p);
            for (int32 j = 1; j <= h - 1; ++j)
                emit(inner(j + 1), inner(j), p);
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
        for (uint16& index : indices)
            index = static_cast<uint16>(((index / o) * fine + index % o) * step);
    }
    return indices;
}
