#pragma once
// The terrain decal renderer, renderer 8: every frame the decals' owners
// hand it the decals to be seen; it files them into the decal manager's
// texture sets and, in the main pass, draws the grid decals from the shared
// buffers one indexed draw each, then the flat ones as one sprite batch per set.

#include "render/renderers/Renderer.h"

class CConstantsCache;
class CTerrainDecalManager;

class CTerrainDecalRenderer : public CRenderer
{
public:
    // Takes the manager and the constants; always 1.
    int32 Init() override;
    // A flat decal's quad goes to its set's flat list, the others to its grid list.
    void AddObject(CRenderObject* object) override;
    // The frame start: every live set's lists are emptied.
    void NewFrame() override;
    void ClearObjects() { NewFrame(); }
    void Render() override;

private:
    void DrawGridDecals();
    void DrawFlatDecals();

    CTerrainDecalManager* m_pManager = nullptr;
    CConstantsCache* m_pConstants = nullptr;
};
