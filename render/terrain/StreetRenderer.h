#pragma once
// The street renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the street renderer comes with the terrain, influence, minimap and map overlays issue.

#include "render/renderers/Renderer.h"

class CStreetRenderer : public CRenderer
{
};
