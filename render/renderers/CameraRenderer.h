#pragma once
// The camera renderer (camera diagnostics), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the camera renderer (camera diagnostics) comes with the renderer base and debug renderers issue.

#include "render/renderers/Renderer.h"

class CCameraRenderer : public CRenderer
{
};
