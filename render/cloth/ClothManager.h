#pragma once
// The cloth manager (meshes, simulations, render objects), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the cloth manager (meshes, simulations, render objects) comes with the models, animation, cloth and collision issue.

#include "render/device/Manager.h"

class CClothManager : public CManager
{
};
