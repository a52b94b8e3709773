#pragma once
// The two kinds of ocean the water manager makes (the projected-grid ocean
// for water kind 0, the chunk water for kind 1) and the water renderer's
// drawers for them.
//
// TODO: least form (the issue "The scene's lights and shadows and the sea"):
// the grid projection, the wave maps, the CPU wave sampling and the chunk
// drawing come with that issue. Until then both oceans are the calm plane
// y = 0 and the drawers draw nothing.

#include "platform/PlatformTypes.h"
#include "render/environment/WaterDescription.h"

#include <vector>

class CBuffer;
class CConstantsCache;
class CManager;
class CRenderEngine;
class CRenderTarget;
class CShader;
class CTexture;
class CWaterManager;

// One of the projected grid's culling blocks; they come with the grid's drawer.
struct ProjectedGridRecord
{
};

// The projected-grid ocean (water kind 0). Its fields are the projected-grid
// record the shared-record initialiser fills and releases.
class CProjectedGridOcean
{
public:
    // Fills the record for the engine (the shared initialiser).
    void Create(CRenderEngine* engine);
    // Always 1: the grid's shaders, targets and wave textures are not made yet.
    int32 Init();
    // The grid's resources given back and its lists freed.
    void Destroy();

    void MarkForRebuild() { Flags[0] = true; }
    bool NeedsRebuild() const { return Flags[0]; }
    void SetWaveDescription(const WaterDescription& waves) { Waves = waves; }
    const WaterDescription& GetWaveDescription() const { return Waves; }
    // The wave maps follow the force map; nothing to update without them.
    void UpdateWaveTexture() {}
    float GetHeight(float x, float z) const;
    void GetNormal(float x, float z, float normal[3]) const;

    CRenderEngine* Engine = nullptr;
    CManager* CameraManager = nullptr;
    CConstantsCache* ConstantsCache = nullptr;
    int32 GridTargetWidth = 0;
    int32 GridTargetHeight = 0;
    WaterDescription Waves;
    // "cWaveLength", "cWaveHeight", "cWaveSpeed0", "cWaveSpeed1",
    // "cWaveChoppiness": filled when the grid's resources are made.
    int32 WaveHandles[5] = {};
    // The rebuild flag, and whether the grid's resources are made.
    bool Flags[2] = {false, false};
    // "cProjGridTrapeze0", "cProjGridTrapeze1", "cOversampling".
    int32 GridHandles[3] = {-1, -1, -1};
    CRenderTarget* GridTargets[2] = {};
    // "waves_height.png", "waves_norm.png" and a third.
    CTexture* Textures[3] = {};
    int32 Counts[2] = {};
    float* Arrays[2] = {};
    int32 Words[5] = {};
    // "waterprojgrid.fx" and "waterdisp.fx".
    CShader* Shaders[2] = {};
    CBuffer* Buffers[3] = {};
    std::vector<ProjectedGridRecord> GridRecords;
};
// The name the ocean grid's drawer knows it by.
using COceanGrid = CProjectedGridOcean;

// The chunk water (water kind 1), drawn over the terrain's water chunks.
class CChunkWater
{
public:
    explicit CChunkWater(CRenderEngine* engine) : m_pEngine(engine) {}
    ~CChunkWater() { Destroy(); }
    CChunkWater(const CChunkWater&) = delete;
    CChunkWater& operator=(const CChunkWater&) = delete;

    // Loads "waterchunk.fx" and the wave normal texture when they are not held. Always 1.
    int32 Init();
    // The wave texture given back; the shader stays with the shader manager.
    void Destroy();
    float GetHeight(float x, float z) const;
    void GetNormal(float x, float z, float normal[3]) const;

    CShader* GetShader() const { return m_pShader; }
    CTexture* GetWaveTexture() const { return m_pWaveTexture; }

private:
    CRenderEngine* m_pEngine = nullptr;
    CShader* m_pShader = nullptr;
    CTexture* m_pWaveTexture = nullptr;
};

// What both drawers of the water renderer hold and do.
class COceanDrawer
{
public:
    COceanDrawer(CRenderEngine* engine, CWaterManager* water) : m_pEngine(engine), m_pWater(water) {}
    int32 Init() { return 1; }
    void Destroy() {}
    void Draw() {}

    CRenderEngine* GetEngine() const { return m_pEngine; }
    CWaterManager* GetWaterManager() const { return m_pWater; }

private:
    CRenderEngine* m_pEngine = nullptr;
    CWaterManager* m_pWater = nullptr;
};

// The water renderer's drawer of the projected-grid ocean.
class CProjectedGridDrawer : public COceanDrawer
{
public:
    using COceanDrawer::COceanDrawer;
};

// The water renderer's drawer of the chunk water.
class CChunkWaterDrawer : public COceanDrawer
{
public:
    using COceanDrawer::COceanDrawer;
    // The per-frame update of the visible chunks.
    void Update() {}
};
