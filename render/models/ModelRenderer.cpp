/*
 * Draws the frame's model objects in batches of one material. BeginFrame reserves skinned vertex
 * space for animated objects, locks the shared buffers and queues jobs that pose fifty objects
 * each. Render waits for those jobs, unlocks the buffers and hands over to the base class, whose
 * batches are drawn by RenderBatch. The current shader, technique and the two begun flags outlive
 * a batch, so neighbouring batches with the same shader and technique share one begun technique.
 * EndShader closes whatever is still open.
 */
#include "render/models/ModelRenderer.h"

#include "render/config/ModelConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/WaterManager.h"
#include "render/models/ModelManager.h"
#include "render/models/ModelRenderObject.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr uint32 kShadowPassBits = 0x2 | 0x4 | 0x8 | 0x10;
constexpr uint32 kMirrorPassBits = 0xF040;
constexpr uint32 kRenderFlagMirrored = 0x800;
constexpr uint32 kRenderFlagBelowWater = 0x1000;

// Null when the engine or its device is missing, and RenderBatch then draws nothing.
CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

} // namespace

// A strict weak order, as a sorted container or sort needs. A null material comes before every
// other and equals another null.
bool MaterialCriterionOrder::operator()(const MATERIAL_CRITERION& a, const MATERIAL_CRITERION& b) const
{
    const CMaterialConfigData* x = a.m_Material;
    const CMaterialConfigData* y = b.m_Material;
    if (!x || !y)
        return !x && y;
    // Compared unsigned, so an index of -1 becomes 0xFFFFFFFF and sorts behind all valid ones.
    const auto ix = static_cast<uint32>(x->m_Index);
    const auto iy = static_cast<uint32>(y->m_Index);
    if (ix != iy)
        return ix < iy;
    // Pointers are compared as integers because < on unrelated pointers has no specified result.
    if (x->m_pShader != y->m_pShader)
        return reinterpret_cast<uintptr_t>(x->m_pShader) < reinterpret_cast<uintptr_t>(y->m_pShader);
    return reinterpret_cast<uintptr_t>(x) < reinterpret_cast<uintptr_t>(y);
}

// Queued jobs hold this renderer, so they must be finished before its members are destroyed. The
// call is qualified because virtual dispatch no longer reaches derived classes here.
CModelRenderer::~CModelRenderer()
{
    CModelRenderer::Release();
}

CModelManager* CModelRenderer::Manager() const
{
    return m_Engine ? dynamic_cast<CModelManager*>(m_Engine->GetManager(MANAGER_MODEL)) : nullptr;
}

int32 CModelRenderer::Init()
{
    CCriterionRenderer::Init();
    BuildPassEntries(kPassMask);
    return 1;
}

// The jobs read m_Objects, so they are waited for before the base class releases its data.
int32 CModelRenderer::Release()
{
    FinishJobs();
    return CCriterionRenderer::Release();
}

void CModelRenderer::FinishJobs()
{
    if (!WaitForBatches())
        return;
    // A frame whose renderer never drew still leaves its buffers unlocked.
    if (CModelManager* manager = Manager())
        manager->UnlockSkinnedVertexBuffers();
}

// The jobs of the last frame must end before the base class starts a new one. Both presence flags
// start at zero and have to be set again in each frame that needs phases 6 and 7.
void CModelRenderer::NewFrame()
{
    FinishJobs();
    m_EffectObjectsPresent = 0;
    m_MirroredObjectsPresent = 0;
    CCriterionRenderer::NewFrame();
}

void CModelRenderer::BeginFrame()
{
    CCriterionRenderer::BeginFrame();
    CModelManager* manager = Manager();
    if (!manager)
        return;
    // The order matters: counts are reset, then every animated object reserves its slots, then the
    // buffers are locked, and only then are the jobs that fill them queued.
    manager->ResetSkinnedVertexCounts();
    for (CRenderObject* listed : m_Objects) {
        auto* object = static_cast<CModelRenderObject*>(listed);
        // UpdateAnimationState runs first, so the animated bit is tested after the update; an
        // object without a level reserves nothing.
        if (object && object->UpdateAnimationState() && (object->GetState() & CModelRenderObject::kStateAnimated))
            object->AllocateDeformSlots();
    }
    manager->LockSkinnedVertexBuffers();
    if (m_Objects.empty())
        return;
    CJobScheduler* scheduler = Scheduler();
    const auto count = static_cast<int32>(m_Objects.size());
    // Rounded up so the last partial group gets a job: 120 objects give (120 + 49) / 50 = 3 jobs,
    // numbered 0 to 2.
    for (int32 job = 0; scheduler && job < (count + kObjectsPerJob - 1) / kObjectsPerJob; ++job)
        scheduler->AddJob(m_JobQueue, this, job);
}

// Runs on a job thread. The ranges of different jobs do not overlap, so each object is posed by
// one job: with 120 objects, job 2 takes 100 up to min(150, 120), that is 100 to 119.
void CModelRenderer::Execute(int32 value)
{
    if (value < 0) {
        SortObjects();
        return;
    }
    const size_t first = static_cast<size_t>(value) * kObjectsPerJob;
    const size_t last = std::min(first + kObjectsPerJob, m_Objects.size());
    for (size_t i = first; i < last; ++i) {
        auto* object = static_cast<CModelRenderObject*>(m_Objects[i]);
        if (!object)
            continue;
        // An animated object is sampled and skinned; one that is not needs its mesh matrices only.
        if (object->GetState() & CModelRenderObject::kStateAnimated)
            object->Execute(value);
        else
            object->UpdateMeshMatrices();
    }
}

void CModelRenderer::Render()
{
    if (!m_Engine)
        return;
    const uint32 passBits = m_Engine->GetPassFlags();
    const int32 phase = m_Engine->GetDrawParameter();
    // Shadow bits are tested first, so they decide even when bit 0x1 is set too. A shadow pass
    // draws phase 0, and phase 6 if effect objects exist; a pass with bit 0x1 skips phases 6 and 7
    // when they would be empty; other passes leave out phases 3 to 7.
    if (passBits & kShadowPassBits) {
        if (phase != 0 && !(phase == 6 && m_EffectObjectsPresent))
            return;
    } else if (passBits & 0x1) {
        if ((phase == 6 && !m_EffectObjectsPresent) || (phase == 7 && !m_MirroredObjectsPresent))
            return;
    } else if (phase >= 3 && phase <= 7) {
        return;
    }
    // The wait must come before the unlock, since the jobs write into the locked buffers. Dropping
    // the reserved bit here lets the objects reserve slots again next frame.
    if (WaitForBatches())
        for (CRenderObject* listed : m_Objects)
            if (auto* object = static_cast<CModelRenderObject*>(listed))
                object->m_State &= ~CModelRenderObject::kStateDeformReserved;
    if (CModelManager* manager = Manager())
        manager->UnlockSkinnedVertexBuffers();
    // Nothing is assumed about shader state from an earlier call, so the first batch begins its
    // own technique.
    m_pCurrentShader = nullptr;
    m_CurrentTechnique = 0;
    m_PassCount = 0;
    m_ShaderBegun = m_PassBegun = 0;
    CCriterionRenderer::Render();
    EndShader();
}

// The pass is ended before the technique that contains it. m_pCurrentShader is kept, and only the
// flags say that nothing is open.
void CModelRenderer::EndShader()
{
    if (!m_ShaderBegun || !m_pCurrentShader)
        return;
    if (m_PassBegun)
        m_pCurrentShader->EndPass();
    m_pCurrentShader->EndTechnique();
    m_ShaderBegun = m_PassBegun = 0;
}

// Phases 3 to 7 have their own techniques; the others start from base 0, or 4 in phase 2. Of the
// shadow flags the highest wins: phase 2 with flags 0x3 in an ordinary pass gives 4 + 2 = 6. A
// mirror pass gives 8, or 9 in phase 2, and a shadow pass 10.
int32 CModelRenderer::SelectTechnique(int32 phase, uint32 passBits, uint32 shadowFlags, uint32 optionByte)
{
    switch (phase) {
    case 3:
        return static_cast<int32>(optionByte & 1u);
    case 4:
        return 11;
    case 5:
        return 12;
    case 6:
        return (passBits & kShadowPassBits) ? 13 : 14;
    case 7:
        return 15;
    default:
        break;
    }
    const int32 base = phase == 2 ? 4 : 0;
    if (passBits & kShadowPassBits)
        return 10;
    if (passBits & kMirrorPassBits)
        return base / 4 + 8;
    if (shadowFlags & 0x4)
        return base + 3;
    if (shadowFlags & 0x2)
        return base + 2;
    if (shadowFlags & 0x1)
        return base + 1;
    return base;
}

void CModelRenderer::RenderBatch(Batch& objects, const MATERIAL_CRITERION& key)
{
    if (objects.empty() || !key.m_Material || !m_Engine)
        return;
    auto* first = static_cast<CModelRenderObject*>(objects.front());
    const CModelConfig* node = first ? first->GetModelNode() : nullptr;
    const int32 index = key.m_Material->m_Index;
    if (!node || index < 0 || index >= node->GetMaterialCount())
        return;
    const CMaterialConfigData* material = node->GetMaterialData(index);
    if (!material)
        return;
    const int32 shaderIndex = key.m_Material->m_ShaderIndex;
    const int32 phase = m_Engine->GetDrawParameter();
    const uint32 passBits = m_Engine->GetPassFlags();

    // Shader index 4 is drawn in phase 3 and nowhere else, and phase 3 draws nothing else. Phases
    // 4 and 5 accept indices 0, 1, 2 and 6, and index 7 belongs to phase 2 alone.
    if ((phase == 3) != (shaderIndex == 4))
        return;
    if ((phase == 4 || phase == 5) && shaderIndex != 0 && shaderIndex != 1 && shaderIndex != 2 && shaderIndex != 6)
        return;
    if (shaderIndex == 7 && phase != 2)
        return;

    const auto* shadows = dynamic_cast<const CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW));
    const int32 technique = SelectTechnique(phase, passBits, shadows ? shadows->GetFlags() : 0,
                                            m_Engine->m_RenderSwitches[1] & 0xFFu);
    CShader* shader = material->m_pShader;
    if (shader != m_pCurrentShader || technique != m_CurrentTechnique) {
        EndShader();
        m_pCurrentShader = shader;
        m_CurrentTechnique = technique;
        m_ShaderBegun = m_PassBegun = 0;
        if (!shader)
            return;
        const int32 passes = shader->GetPassCount(technique);
        m_PassCount = passes > 0 ? static_cast<uint32>(passes) : 0;
        // Clearing the shader makes the next batch look like a change, so it selects its shader
        // anew instead of drawing with zero passes.
        if (m_PassCount == 0) {
            m_pCurrentShader = nullptr;
            return;
        }
    } else if (!m_pCurrentShader) {
        return;
    }

    CConstantsCache* constants = ConstantsOf(m_Engine);
    if (!constants)
        return;
    const auto* water = dynamic_cast<const CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    // The depth set for single objects is replaced by this value for the next unmarked object and
    // once more after the last pass.
    float remembered[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (water)
        std::memcpy(remembered, water->GetWaterDepth(), sizeof(remembered));
    const int32 waterDepth = constants->GetConstantIndex("cWaterDepth");
    const int32 objectColour = constants->GetConstantIndex("cObjectColor");
    const int32 objectDamage = constants->GetConstantIndex("cObjectDamage");
    bool changed = true;
    bool materialSet = false;
    CModelManager* manager = Manager();
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));

    for (uint32 pass = 0; pass < m_PassCount; ++pass) {
        for (CCriterionRenderObject<MATERIAL_CRITERION>* listed : objects) {
            auto* object = static_cast<CModelRenderObject*>(listed);
            if (!object)
                continue;
            CModelObject* model = object->GetCurrentModel();
            if (!model || !object->GetModelNode())
                continue;
            // Phase 6 draws just the objects with an effect start time, every other phase just
            // those without.
            const bool effect = object->GetEffectStartTime() != -1;
            if ((phase == 6) != effect)
                continue;
            if (phase == 7 && (object->m_Word3 & kRenderFlagMirrored) == 0)
                continue;
            if (shaderIndex != 7) {
                const uint32 alpha = object->m_Colour >> 24;
                // Phase 2 takes alpha 1 to 254, phases 3 and 4 any alpha, the rest only 255.
                // Colour 0x80FFFFFF has alpha 128, so it is drawn in phase 2 and skipped in phase
                // 0.
                if (phase == 2 ? (alpha == 0 || alpha == 255) : (phase != 3 && phase != 4 && alpha != 255))
                    continue;
            }
            // The |= operator does not short-circuit, so both uploads run even when changed is
            // already true.
            changed |= object->SetObjectConstants();
            changed |= object->SetObjectLights(lights);
            if (phase == 4 || phase == 5) {
                float colourA[4];
                float colourB[4];
                if (!manager || !manager->GetHighlightColours(object, colourA, colourB))
                    continue;
                // Highlight colours overwrite what SetObjectConstants has just written, so this
                // has to follow it.
                if (constants->GetConstant(objectColour))
                    constants->SetVectors(objectColour, colourA, 1, false);
                if (constants->GetConstant(objectDamage))
                    constants->SetVectors(objectDamage, colourB, 1, false);
                static const float kAbove[4] = {4.0f, 6.0f, 2.0f, 3.0f};
                static const float kBelow[4] = {3.0f, 0.0f, 1.5f, 0.0f};
                constants->SetVectorsIfDifferent(
                    waterDepth, (object->m_Word3 & kRenderFlagBelowWater) ? kBelow : kAbove, 1);
                changed = true;
            } else {
                static const float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                const bool marked = (object->GetState() & CModelRenderObject::kStateOnMarkedTile) != 0;
                changed |= constants->SetVectorsIfDifferent(waterDepth, marked ? kZero : remembered, 1);
            }
            if (static_cast<size_t>(index) >= model->m_MaterialGroups.size() ||
                model->m_MaterialGroups[size_t(index)].empty())
                continue;
            const std::vector<uint32>& groups = model->m_MaterialGroups[size_t(index)];
            const bool boosted = (object->m_Word3 & CLightBoost::kRenderFlag) != 0;
            if (boosted) {
                m_LightBoost.Boost(m_Engine);
                changed = true;
            }
            const bool animated = (object->GetState() & CModelRenderObject::kStateAnimated) != 0;
            for (uint32 entry : groups) {
                // The low half is the mesh and the high half its triangle group: 0x00020005 is
                // group 2 of mesh 5.
                const int32 mesh = static_cast<int32>(entry & 0xFFFF);
                const int32 group = static_cast<int32>(entry >> 16);
                if (mesh >= model->GetMeshCount())
                    continue;
                int32 baseVertex = 0;
                changed |= object->SetMeshConstants(mesh);
                model->BindMeshIndexBuffer(mesh);
                // Skinned vertices lie somewhere inside a shared buffer, hence the base vertex. A
                // rigid mesh of an animated object still uses the model's own buffer from vertex
                // 0.
                if (animated && object->IsMeshSkinned(mesh))
                    baseVertex = object->BindDeformBuffer(mesh);
                else
                    model->BindMeshVertexBuffer(mesh);
                if (!materialSet) {
                    material->BindTextures();
                    material->BindColours();
                    materialSet = true;
                    changed = true;
                }
                // Technique and pass begin with the first group really drawn, so a batch whose
                // objects are all skipped opens nothing.
                if (!m_ShaderBegun) {
                    m_pCurrentShader->BeginTechnique(m_CurrentTechnique);
                    m_ShaderBegun = 1;
                }
                if (!m_PassBegun) {
                    if (m_pCurrentShader->BeginPass(static_cast<int32>(pass), 0) != 1) {
                        m_pCurrentShader->EndTechnique();
                        m_ShaderBegun = 0;
                        // Each Boost needs its Restore, on this early return as well.
                        if (boosted)
                            m_LightBoost.Restore(m_Engine);
                        return;
                    }
                    m_PassBegun = 1;
                    m_pCurrentShader->CommitConstants();
                    changed = false;
                } else if (changed) {
                    m_pCurrentShader->CommitConstants();
                    changed = false;
                }
                model->DrawMeshGroup(mesh, group, baseVertex);
            }
            if (boosted) {
                m_LightBoost.Restore(m_Engine);
                changed = true;
            }
        }
        // The pass ends with the batch but the technique stays open for a next batch with the same
        // shader and technique.
        if (m_PassBegun) {
            m_pCurrentShader->EndPass();
            m_PassBegun = 0;
        }
    }
    constants->SetVectorsIfDifferent(waterDepth, remembered, 1);
}
