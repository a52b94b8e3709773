#pragma once
// The model renderer (its job queue, the model draw steps), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the model renderer's batches, pose jobs and draw steps come
// with the issue "Models on screen".

#include "render/renderers/Renderer.h"

class CModelRenderer : public CRenderer
{
};
