#pragma once
// The cloth renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the cloth renderer comes with the models, animation, cloth and collision issue.

#include "render/renderers/Renderer.h"

class CClothRenderer : public CRenderer
{
};
