#pragma once
// The light manager (light pool, point-light tree, ambient map), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the light manager (light pool, point-light tree, ambient map) comes with the effects, render-object configurations, lights and streets issue.

#include "render/device/Manager.h"

class CLightManager : public CManager
{
};
