#pragma once
// The river renderer, one of the render engine's renderers.
//
// TODO: least form (the issue "Sky, lakes, rivers and surf on screen"):
// made by the render engine's table and started with the base's Init; it
// draws nothing until that issue draws the rivers from what the river
// manager keeps.

#include "render/renderers/Renderer.h"

class CRiverRenderer : public CRenderer
{
};
