#pragma once
// The water renderer, one of the render engine's renderers: the ocean in the
// main pass, after the Direct3D 10 back end's copies of the scene for a
// back-buffer refraction.
//
// TODO: least form (the issue "The scene's lights and shadows and the sea"):
// the projected-grid and chunk-water drawers come with that issue; until
// then the main pass writes the water depth and draws no ocean.

#include "render/renderers/Renderer.h"

class CWaterManager;

class CWaterRenderer : public CRenderer
{
public:
    // 0 without a water manager.
    int32 Init() override;
    // Hidden by the frame mask, the water depth is cleared; the water
    // manager writes it again unless it is hidden too.
    void NewFrame() override;
    void Render() override;
    // A change of the engine's settings starts the renderer again.
    void ApplySettings(int32* flags) override
    {
        (void)flags;
        ResetDrawers();
    }
    // Command 150: the drawers of the old settings go, then Init.
    void FreeCachedBuffers() { ++m_BufferFrees; }
    void ResetDrawers()
    {
        FreeCachedBuffers();
        Init();
    }

    CWaterManager* GetWaterManager() const { return m_pWater; }
    int32 m_BufferFrees = 0;
    // Scene copies made for a back-buffer refraction.
    int32 m_SceneCopies = 0;
    // Scene depth copies into the depth texture.
    int32 m_DepthCopies = 0;

private:
    // The Direct3D 10 back end's copies of the scene colour into the refraction
    // target and of the scene depth into the depth texture.
    void CopyScene();

    CWaterManager* m_pWater = nullptr;
};
