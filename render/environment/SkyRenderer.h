#pragma once
// The sky renderer, renderer 10 of the render engine: draws the sky dome
// from the sky manager's buffers, shader and constants.
//
// TODO: least form (the issue "Sky, lakes, rivers and surf on screen"): made
// by the render engine's table and started with the base's Init; the dome
// and its horizon range in the water passes are drawn with that issue.

#include "render/renderers/Renderer.h"

class CSkyRenderer : public CRenderer
{
};
