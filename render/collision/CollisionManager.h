#pragma once
// The collision manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the collision manager comes with the models, animation, cloth and collision issue.

#include "render/device/Manager.h"

class CCollisionManager : public CManager
{
};
