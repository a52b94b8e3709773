#pragma once
// The sprite manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the sprite manager comes with the sprites and volume lines issue.

#include "render/device/Manager.h"

class CSpriteManager : public CManager
{
};
