#pragma once
// The cloth renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the cloth renderer (which also asks the meshes for finer
// levels) comes with the issue "Cloth in motion".

#include "render/renderers/Renderer.h"

class CClothRenderer : public CRenderer
{
};
