#pragma once
// The river renderer, renderer 15 of the render engine: draws every river
// of the river manager that the camera sees, with its vertex and tangent
// streams and its colour, in the main pass.

#include "render/renderers/Renderer.h"

class CRiverManager;

class CRiverRenderer : public CRenderer
{
public:
    void BeginFrame() override {}
    void NewFrame() override {}
    // The river manager and "cRiverColor"; 0 without engine.
    int32 Init() override;
    void Render() override;
    void ApplySettings(int32* flags) override { (void)flags; }

    // Rivers drawn in the last main pass.
    int32 GetDrawnCount() const { return m_Drawn; }

private:
    CRiverManager* m_pRivers = nullptr;
    int32 m_RiverColour = -1;
    int32 m_Drawn = 0;
};
