#pragma once
// The index maps of a patch turned by quarter turns, for chunks and for the
// vertices and weights inside a chunk.

#include "platform/PlatformTypes.h"

namespace TerrainPatch
{
// Patch chunk (column, row) of a widthChunks x heightChunks patch to its
// place relative to the destination origin; rotations outside 0 to 3 copy
// without turning.
void RotateChunkIndex(int32 rotation, int32 column, int32 row, int32 widthChunks, int32 heightChunks,
                      int32& outColumn, int32& outRow);
// Vertex (j, k) of an n x n grid to its turned place.
void RotateVertexIndex(int32 rotation, int32 j, int32 k, int32 n, int32& outJ, int32& outK);
} // namespace TerrainPatch
