#pragma once
// The back ends' instancing renderers (renderer 17).
//
// TODO: least forms (the models, animation, cloth and collision issue):
// they keep the instancing method they were preset to and draw nothing yet.

#include "render/renderers/Renderer.h"

class CInstancingRendererBackEnd : public CRenderer
{
public:
    // 2: hardware instancing with an instance vertex buffer.
    static constexpr int32 kHardwareInstancing = 2;
    int32 GetInstancingMethod() const { return m_InstancingMethod; }

protected:
    int32 m_InstancingMethod = kHardwareInstancing;
};

class CInstancingRenderer9 : public CInstancingRendererBackEnd
{
};

class CInstancingRenderer10 : public CInstancingRendererBackEnd
{
};
