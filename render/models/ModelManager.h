#pragma once
// The model manager (models, animations, their pools and loads), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the model manager (models, animations, their pools and loads) comes with the models, animation, cloth and collision issue.

#include "render/device/Manager.h"

class CModelManager : public CManager
{
};
