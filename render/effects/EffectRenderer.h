#pragma once
// The effect renderer (batches prepared on jobs), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the effect renderer (batches prepared on jobs) comes with the effects, render-object configurations, lights and streets issue.

#include "render/renderers/Renderer.h"

class CEffectRenderer : public CRenderer
{
};
