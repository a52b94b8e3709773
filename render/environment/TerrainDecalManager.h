#pragma once
// The terrain decal manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the terrain decal manager comes with the environment rendering issue.

#include "render/device/Manager.h"

class CTerrainDecalManager : public CManager
{
};
