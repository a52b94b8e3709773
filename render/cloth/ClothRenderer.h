#pragma once
// The cloth renderer, one of the render engine's renderers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; its frame start gives back the simulations of released cloth
// objects. The level choice, the simulations' steps in jobs, the uploads and
// the drawing come with the issue "Cloth in motion".

#include "render/renderers/Renderer.h"

class CClothRenderer : public CRenderer
{
public:
    // In frames with time passing: no step of the last frame still runs.
    void BeginFrame() override;
};
