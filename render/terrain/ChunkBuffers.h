#pragma once
// The index lists of a terrain chunk's mesh, shared by every chunk with the
// same stitch key: the chunk's drawing level, its four neighbours' levels
// (a coarser neighbour's edge is stitched to its fewer vertices so no crack
// opens), the quad diagonal and the level of the vertex grid addressed.

#include "platform/PlatformTypes.h"

#include <vector>

// The fields of a stitch key; level fields are signed 4-bit numbers.
struct SStitchKey
{
    int32 level = -1;
    // Across x = 0, z = 0, the far x edge, the far z edge.
    int32 edges[4] = {};
    bool diagonal = false;
    int32 gridLevel = 0;
};

// Bits 0-3 the level, 4-7 / 8-11 / 12-15 / 16-19 the edges in the order
// above, 20 the diagonal, 21-24 the grid level.
SStitchKey DecodeStitchKey(uint32 key);
uint32 EncodeStitchKey(const SStitchKey& key);
// The key's triangles: 2 (D - 2)^2 plus per edge of level n
// (2^n - 2)(2^(L - n) + 1) + 2 x 2^(L - n), with D = 2^L; 0 without a mesh.
// A level outside 0 to 4, or a grid level outside the level to 4, has no
// mesh; an edge level is taken within 0 to the chunk's level.
int32 CountStitchedTriangles(uint32 key);
// The key's triangle list (3 indices a triangle) over the grid of its grid
// level, one winding throughout; empty without a mesh.
std::vector<uint16> BuildStitchedIndices(uint32 key);

class CIndexBuffer;
class CVertexBuffer;

// A level's shared position stream: (2^s + 1)^2 vertices (x, z, u, v), rows
// along z, x = 16 j / 2^s and z = 16 i / 2^s tiles within the chunk.
struct LevelVertexBufferEntry
{
    int32 refCount = 0;
    int32 level = -1;
    CVertexBuffer* buffer = nullptr;
};

// The index list of one stitch key.
struct StitchedIndexBufferEntry
{
    int32 refCount = 0;
    uint32 key = 0;
    CIndexBuffer* buffer = nullptr;
};

// The other engine's names of the stitch key.
using StitchKey = uint32;
using TERRAIN_LOD_KEY = uint32;

// The shared position stream of a level as floats; empty for a level
// outside 0 to 4.
std::vector<float> BuildLevelVertices(int32 level);
// The full-resolution grid: 17 x 17 vertices (x = j, z = i, u = j / 16,
// v = i / 16) and 1536 indices, two triangles a quad in row order.
std::vector<float> BuildGridVertices();
std::vector<uint16> BuildGridIndices();
