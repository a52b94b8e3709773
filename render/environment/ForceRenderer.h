#pragma once
// The force renderer, renderer 12 of the render engine: draws into the force
// manager's dynamic-waves and force maps in their passes.
//
// TODO: least form (the issue "Sky, lakes, rivers and surf on screen"): made
// by the render engine's table and started with the base's Init; the units'
// force sprites and the surf's disturbances are drawn with that issue.

#include "render/renderers/Renderer.h"

class CForceRenderer : public CRenderer
{
};
