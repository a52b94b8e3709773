#include "render/terrain/TerrainData.h"

int32 GetTerrainTileCountX(const TerrainData& data, int32 excludeBorder)
{
    return excludeBorder ? data.TileCountX - 2 * data.BorderTiles : data.TileCountX;
}

int32 GetTerrainTileCountZ(const TerrainData& data, int32 excludeBorder)
{
    return excludeBorder ? data.TileCountZ - 2 * data.BorderTiles : data.TileCountZ;
}
