#pragma once
// The influence renderer (tiles, vertices), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the influence renderer (tiles, vertices) comes with the terrain, influence, minimap and map overlays issue.

#include "render/renderers/Renderer.h"

class CInfluenceRenderer : public CRenderer
{
};
