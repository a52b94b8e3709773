#pragma once
// The debug manager (debug render objects, one-frame shapes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the debug manager (debug render objects, one-frame shapes) comes with the terrain, influence, minimap and map overlays issue.

#include "render/device/Manager.h"

class CDebugManager : public CManager
{
};
