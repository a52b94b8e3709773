#pragma once
// The water renderer, one of the render engine's renderers: the ocean in the
// main pass, after the Direct3D 10 back end's copies of the scene for a
// back-buffer refraction.

#include "render/environment/OceanWater.h"
#include "render/renderers/Renderer.h"

#include <memory>

class CWaterManager;

class CWaterRenderer : public CRenderer
{
public:
    // 0 without a water manager; with water on, the drawer of the water
    // kind is made when missing.
    int32 Init() override;
    // The chunk-water drawer's per-frame update while water is on.
    void PrepareObjects() override;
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
    void FreeCachedBuffers();
    void ResetDrawers()
    {
        FreeCachedBuffers();
        Init();
    }

    CWaterManager* GetWaterManager() const { return m_pWater; }
    CProjectedGridDrawer* GetProjectedGridDrawer() const { return m_pGridDrawer.get(); }
    CChunkWaterDrawer* GetChunkWaterDrawer() const { return m_pChunkDrawer.get(); }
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
    std::unique_ptr<CProjectedGridDrawer> m_pGridDrawer;
    std::unique_ptr<CChunkWaterDrawer> m_pChunkDrawer;
};
