#pragma once
// The render-target renderer (target tiles), one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the render-target renderer (target tiles) comes with the renderer base and debug renderers issue.

#include "render/renderers/Renderer.h"

class CRenderTargetRenderer : public CRenderer
{
public:
    // TODO: least form: which of its words command 219 sets is the render
    // periphery issue's; the value is kept.
    int32 m_Value = 0;
};
