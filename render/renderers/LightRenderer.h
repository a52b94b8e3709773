#pragma once
// The light renderer (light and light-tree diagnostics), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the light renderer (light and light-tree diagnostics) comes with the renderer base and debug renderers issue.

#include "render/renderers/Renderer.h"

class CLightRenderer : public CRenderer
{
};
