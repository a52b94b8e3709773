#pragma once
// The terrain manager (terrain data, chunks, ground textures), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the terrain manager (terrain data, chunks, ground textures) comes with the terrain, influence, minimap and map overlays issue.

#include "render/device/Manager.h"

class CTerrainManager : public CManager
{
public:
    // Whether terrain data exists, whether (x, z) lies on it, and its
    // interpolated height there.
    // TODO: least form: the terrain data comes with the terrain, influence,
    // minimap and map overlays issue; until then there is none.
    bool HasTerrain() const { return false; }
};
