#pragma once
// The border-line manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the border-line manager comes with the terrain, influence, minimap and map overlays issue.

#include "render/device/Manager.h"

class CBorderLineManager : public CManager
{
};
