#pragma once
// The volume-line renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the volume-line renderer comes with the sprites and volume lines issue.

#include "render/renderers/Renderer.h"

class CVolumeLineRenderer : public CRenderer
{
};
