#pragma once
// The undiscovered-area manager (fog grid), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the undiscovered-area manager (fog grid) comes with the terrain, influence, minimap and map overlays issue.

#include "render/device/Manager.h"

class CUndiscoveredManager : public CManager
{
};
