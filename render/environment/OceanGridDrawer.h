#pragma once
// The water renderer's drawer of the projected-grid ocean: the grid mesh
// with "waterdisp.fx", displaced by the ocean's two targets, in runs of
// the blocks the ocean's culling left drawn.

#include "platform/PlatformTypes.h"
#include "render/resources/Texture.h"

#include <utility>
#include <vector>

class CConstantsCache;
class CRenderEngine;
class CWaterManager;
class COceanGrid;

class COceanGridDrawer
{
public:
    COceanGridDrawer(CRenderEngine* engine, CWaterManager* water) : m_pEngine(engine), m_pWater(water) {}

    // The managers from the engine and "cReciprocalGridSize"; 0 without an engine.
    int32 Init();
    void Destroy() {}
    // Draws the grid; nothing without the ocean, its buffers, its shader or the sky manager.
    void Render();
    void Draw() { Render(); }

    CRenderEngine* GetEngine() const { return m_pEngine; }
    CWaterManager* GetWaterManager() const { return m_pWater; }
    // The ocean of the water manager now (it is made again with the settings).
    COceanGrid* GetOcean() const;
    // Joins the drawn blocks; false draws every index at once.
    bool m_BlockCulling = true;
    // The technique and the (first index, count) runs of the last Render, per pass.
    int32 GetLastTechnique() const { return m_LastTechnique; }
    const std::vector<std::pair<int32, int32>>& GetLastRuns() const { return m_LastRuns; }
    int32 GetDraws() const { return m_Draws; }

private:
    CRenderEngine* m_pEngine = nullptr;
    CWaterManager* m_pWater = nullptr;
    CConstantsCache* m_pConstants = nullptr;
    int32 m_ReciprocalGridSize = -1;
    int32 m_LastTechnique = -1;
    std::vector<std::pair<int32, int32>> m_LastRuns;
    int32 m_Draws = 0;
    CRenderTargetAsTexture m_Sky;
    CRenderTargetAsTexture m_Force;
    CRenderTargetAsTexture m_Displacement[2];
    CRenderTargetAsTexture m_Refraction;
    CRenderTargetAsTexture m_Reflection;
};
// The water renderer's name of the same drawer.
using CProjectedGridDrawer = COceanGridDrawer;
