#pragma once
// The river renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the river renderer comes with the environment rendering issue.

#include "render/renderers/Renderer.h"

class CRiverRenderer : public CRenderer
{
};
