#pragma once
// The influence manager (influence areas and shapes), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the influence manager (influence areas and shapes) comes with the terrain, influence, minimap and map overlays issue.

#include "render/device/Manager.h"

class CInfluenceManager : public CManager
{
};
