#pragma once
// The rope manager (rope render objects), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the rope manager (rope render objects) comes with the models, animation, cloth and collision issue.

#include "render/device/Manager.h"

class CRopeManager : public CManager
{
};
