#pragma once
// The ground effect renderer, renderer 19 of the render engine: in the main
// pass it draws the sand drifts the ground effect manager joined into one
// strip list this frame, up to 103 segments a draw from one static unit
// strip, the strip's vertices travelling as shader constants; then one
// sprite batch per visible fogbank, its sprites read in place.

#include "render/renderers/Renderer.h"

#include <vector>

class CConstantsCache;
class CGroundEffectManager;
class CSpriteManager;

class CGroundEffectRenderer : public CRenderer
{
public:
    // The manager, the constants and the sprite manager, and the three
    // constants; 0 when one of the three is missing.
    int32 Init() override;
    // There are no render objects to prepare.
    void PrepareObjects() override {}
    void Render() override;
    void DrawSandDrifts();
    void DrawFogbanks();
    // Fogbank batches drawn in the last main pass.
    int32 GetFogDraws() const { return m_FogDraws; }

    // The first strip vertex and the segment count of each draw of the
    // last main pass.
    struct Batch
    {
        int32 First;
        int32 Segments;
    };
    const std::vector<Batch>& GetLastBatches() const { return m_Batches; }

private:
    CGroundEffectManager* m_pManager = nullptr;
    CConstantsCache* m_pConstants = nullptr;
    CSpriteManager* m_pSprites = nullptr;
    int32 m_SandSettings = -1;
    int32 m_SandInstances = -1;
    int32 m_FogProjection = -1;
    std::vector<Batch> m_Batches;
    int32 m_FogDraws = 0;
};
