#pragma once
// The effect manager (effects, their render objects), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the effect manager (effects, their render objects) comes with the effects, render-object configurations, lights and streets issue.

#include "render/device/Manager.h"

class CEffectManager : public CManager
{
};
