#pragma once
// The effect renderer, renderer 20: every effect render object of a pass in
// one batch, drawn back to front when the camera looks along the ground;
// the particle handles' simulation runs on the job scheduler's workers in
// jobs of 40 handles, and the sprites of all instances of one mass-effect
// definition are merged into one sprite batch per definition.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/renderers/CriterionRenderer.h"
#include "render/renderers/SpriteManager.h"

#include <map>
#include <vector>

class CBaseEffect;
class CCamera;
class CEffectRenderObject;
class CMassEffect;
class CParticleEffectHandle;

struct MASS_EFFECT_BATCH
{
    CMassEffect* Definition = nullptr;
    int32 Technique = 0;
    int32 Mode = 0;
    std::vector<SPRITE_CHUNK> Ranges;
};

class CEffectRenderer : public CCriterionRenderer<EFFECT_CRITERION>
{
public:
    static constexpr uint32 kPassMask = 0xF7C1;
    static constexpr int32 kHandlesPerJob = 40;
    // Below this elevation of the view (radians) effects are not sorted.
    static constexpr float kSortElevation = -0.4f;

    ~CEffectRenderer() override;

    int32 Init() override;
    void BeginFrame() override;
    void PrepareObjects() override;
    void Render() override;
    void RenderBatch(Batch& objects, const EFFECT_CRITERION& key) override;
    void Execute(int32 value) override;

    // Waits for this frame's jobs while they may still run (between
    // BeginFrame and the first Render); nothing else may touch a particle
    // handle then.
    void WaitForJobs() { WaitForBatches(); }

    // Called by a mass handle's draw instead of drawing while unsorted.
    void AddMassInstance(const SPRITE_BATCH* request, CMassEffect* definition);
    void DrawMassBatch(MASS_EFFECT_BATCH* batch);
    void RemoveMassBatch(const CBaseEffect* definition);

    int32 GetSortFlag() const { return m_SortFlag; }
    int32 GetMassConfigConstant() const { return m_MassConfigConstant; }
    const std::vector<MASS_EFFECT_BATCH*>& GetMassBatches() const { return m_MassBatchList; }
    const std::vector<CParticleEffectHandle*>& GetSimulationList() const { return m_Simulation; }
    // The inverse view matrix of this frame, for the worker threads.
    const D3DXMATRIX& GetViewInverse() const { return m_ViewInverse; }
    // The sort flag from a camera: 1 when it looks above the elevation limit.
    static int32 ComputeSortFlag(const CCamera* camera);
    // Farthest from the camera first.
    static void SortFarthestFirst(Batch& objects, const float* camera);

private:
    uint32 CurrentTargetMask() const;
    void ForEachHandle(bool particles);

    int32 m_MassConfigConstant = -1;
    std::map<uint64, MASS_EFFECT_BATCH*> m_MassBatches;
    std::vector<MASS_EFFECT_BATCH*> m_MassBatchList;
    std::vector<CParticleEffectHandle*> m_Simulation;
    SPRITE_CHUNK* m_pScratch = nullptr;
    uint32 m_ScratchCapacity = 0;
    int32 m_SortFlag = 0;
    D3DXMATRIX m_ViewInverse;
};
