#pragma once
// The water renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the water renderer comes with the environment rendering issue.

#include "render/renderers/Renderer.h"

class CWaterRenderer : public CRenderer
{
};
