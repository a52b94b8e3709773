#pragma once
// The model renderer (renderer 4): batches the frame's model render objects
// by material, poses and skins them in jobs of 50 while the frame is
// prepared, and draws every material once per phase with the technique its
// phase and pass choose.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"
#include "render/renderers/CriterionRenderer.h"

class CModelManager;
class CModelRenderObject;
class CShader;

// Materials in the order of their index in the owner's list, then of their
// shader, then of themselves: materials of one shader come one after another.
struct MaterialCriterionOrder
{
    bool operator()(const MATERIAL_CRITERION& a, const MATERIAL_CRITERION& b) const;
};

class CModelRenderer : public CCriterionRenderer<MATERIAL_CRITERION, MaterialCriterionOrder>
{
public:
    static constexpr uint32 kPassMask = 0xFF07F;
    static constexpr int32 kObjectsPerJob = 50;

    ~CModelRenderer() override;

    // The sorting job, the frame's animation state and deform slots, then
    // the pose jobs.
    void BeginFrame() override;
    // The objects are not asked for their frame update.
    void PrepareObjects() override {}
    int32 Init() override;
    int32 Release() override;
    void NewFrame() override;
    void Render() override;
    void RenderBatch(Batch& objects, const MATERIAL_CRITERION& key) override;
    // -1 sorts; a >= 0 poses objects 50a to 50a + 49.
    void Execute(int32 value) override;

    void SetEffectObjectsPresent() { m_EffectObjectsPresent = 1; }

    // Set by the configurations that draw a model with render flag 0x800 in
    // the frame; the influence renderer clears it in frames without a local
    // influence area.
    uint8 m_InfluenceUsed = 0;
    void SetMirroredObjectsPresent() { m_MirroredObjectsPresent = 1; }
    bool HasEffectObjects() const { return m_EffectObjectsPresent != 0; }
    bool HasMirroredObjects() const { return m_MirroredObjectsPresent != 0; }
    // The technique of a phase for the pass bits (without the shadow mode
    // bits and the render option byte of the engine: they are arguments).
    static int32 SelectTechnique(int32 phase, uint32 passBits, uint32 shadowFlags, uint32 optionByte);

private:
    CModelManager* Manager() const;
    // Waits for the frame's jobs when they have not been waited for.
    void FinishJobs();
    void EndShader();

    CShader* m_pCurrentShader = nullptr;
    int32 m_CurrentTechnique = 0;
    uint32 m_PassCount = 0;
    uint8 m_ShaderBegun = 0;
    uint8 m_PassBegun = 0;
    uint8 m_EffectObjectsPresent = 0;
    // Objects with render flag 0x800 (drawn in phase 7).
    uint8 m_MirroredObjectsPresent = 0;
    CLightBoost m_LightBoost;
};
