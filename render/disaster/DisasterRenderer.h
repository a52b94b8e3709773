#pragma once
// The disaster renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the disaster renderer comes with the disaster rendering issue.

#include "render/renderers/Renderer.h"

class CDisasterRenderer : public CRenderer
{
};
