#pragma once
// Level 0 of a cloth mesh from a cloth file's bytes: the first mesh's
// positions, texture coordinates and colours, its triangles, the flag word
// the artist paints into the first colour array, and the furl axis marked
// by two vertices.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CClothMeshData;

// The flag word of a vertex colour packed as A<<24 | R<<16 | G<<8 | B.
uint32 ClothFlagsOfColour(uint32 colour);

// 1 when level (empty) was filled; the furl axis (3 floats) is then the
// normalised direction from the first to the second furl marker, or zero.
// The file name is kept as the mesh's name whatever the result.
int32 ImportClothLevel(const char* fileName, CZQString& meshName, const void* bytes, uint32 byteCount,
                       CClothMeshData* level, float furlAxis[3]);
