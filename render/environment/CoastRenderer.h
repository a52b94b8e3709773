#pragma once
// The coast renderer, one of the render engine's renderers.
//
// TODO: least form (the issue "Sky, lakes, rivers and surf on screen"): made
// by the render engine's table and started with the base's Init; it draws
// nothing yet. The coast manager keeps what it will draw: the surf shader,
// the strip buffer, the two instance arrays with their counts and the
// textures.

#include "render/renderers/Renderer.h"

class CCoastRenderer : public CRenderer
{
};
