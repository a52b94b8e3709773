#pragma once
// The terrain data's tile counts and the two extent queries over them.
//
// TODO: least form: only the fields the extent queries read; the terrain
// data itself (heights, textures, tiles, its files) comes with the terrain,
// influence, minimap and map overlays issue.

#include "platform/PlatformTypes.h"

struct TerrainData
{
    // Tiles per row, rows, and the band of tiles along every edge outside the
    // inner area.
    int32 TileCountX = 0;
    int32 TileCountZ = 0;
    int32 BorderTiles = 0;
};

// The tile counts, whole or (any nonzero flag) without the border on both sides.
int32 GetTerrainTileCountX(const TerrainData& data, int32 excludeBorder);
int32 GetTerrainTileCountZ(const TerrainData& data, int32 excludeBorder);
