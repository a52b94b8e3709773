#pragma once
// The water renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; its two cached buffers and drawing come with the issue
// "Environment rendering".

#include "render/renderers/Renderer.h"

class CWaterRenderer : public CRenderer
{
public:
    // Frees the two cached buffers (none yet).
    void FreeCachedBuffers() { ++m_BufferFrees; }

    int32 m_BufferFrees = 0;
};
