#pragma once
// The border-line renderer (style, circles), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the border-line renderer (style, circles) comes with the terrain, influence, minimap and map overlays issue.

#include "render/renderers/Renderer.h"

class CBorderLineRenderer : public CRenderer
{
};
