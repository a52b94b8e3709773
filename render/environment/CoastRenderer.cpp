/*
 * Draws the coast manager's instance arrays as triangle strips whose points are read from shader
 * constants. Render picks the techniques from the water kind and the pass flags, and DrawList cuts
 * each array into batches that fit the constant array, then uploads and draws them one by one.
 * Init must come after the coast manager's own Init, which sets the counts used here for sizes.
 */
#include "render/environment/CoastRenderer.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CoastManager.h"
#include "render/environment/ForceManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

#include <algorithm>
#include <cmath>

int32 CCoastRenderer::Init()
{
    CRenderer::Init();
    m_pCoast = m_Engine ? dynamic_cast<CCoastManager*>(m_Engine->GetManager(MANAGER_COAST)) : nullptr;
    m_pConstants = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!m_pCoast || !m_pConstants)
        return 0;
    const int32 perPoint = m_pCoast->GetConstantsPerInstance();
    m_CoastTime = m_pConstants->RegisterConstant("cCoastTime", CT_VECTOR, 1);
    // 44 instances of 2 constants make 88 vectors; the lower limit of 1 covers counts that are
    // still 0.
    m_CoastInstances = m_pConstants->RegisterConstant("cCoastInst", CT_VECTOR,
                                                      std::max(1, m_pCoast->GetInstancesPerDraw() * perPoint));
    const float n = static_cast<float>(perPoint);
    const float perInstance[4] = {n, n, n, n};
    m_pConstants->SetVectorsIfDifferent(m_pConstants->RegisterConstant("cCoastNCPI", CT_VECTOR, 1), perInstance, 1);
    return 1;
}

// A count of 100 with 44 per batch gives {0, 44}, {43, 44} and {86, 14}: repeating points 43 and
// 86 leaves no gap between strips. A batch of one could not hold the repeated point and a new one,
// so the plan then stays empty.
void CCoastRenderer::PlanBatches(int32 count, int32 perBatch, std::vector<Batch>& batches)
{
    batches.clear();
    if (perBatch < 2)
        return;
    int32 n = 0;
    while (n < count) {
        // Each later strip starts on the last point of the one before.
        const int32 first = batches.empty() ? n : n - 1;
        const int32 size = std::min(count - first, perBatch);
        if (!batches.empty() && size < 2)
            break;
        batches.push_back({first, size});
        n = first + size;
    }
}

void CCoastRenderer::Render()
{
    m_Drawn = 0;
    m_Techniques.clear();
    if (!m_Engine || !m_pCoast || !m_pConstants)
        return;
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    const int32 kind = water ? water->GetWaterKind() : 0;
    const uint32 pass = m_Engine->GetPassFlags();
    // With the projected-grid ocean the surf goes into the force map.
    if (kind != 0 ? !(pass & 1u) : !(pass & kDynamicWavesPass))
        return;
    // Water kind 0 gets here only in the dynamic waves pass and draws with techniques 2 and 4;
    // kind 1 draws with 0 and 3.
    const int32 technique = (pass & kDynamicWavesPass) && kind != 1 ? 2 : 0;
    DrawList(0, technique);
    DrawList(1, technique == 2 ? 4 : 3);
}

void CCoastRenderer::DrawList(int32 list, int32 technique)
{
    const int32 count = m_pCoast->GetInstanceCount(list);
    const COASTINSTANCE* data = m_pCoast->GetInstances(list);
    CShader* shader = m_pCoast->GetShader();
    CVertexBuffer* strip = m_pCoast->GetIndexVertexBuffer();
    CDirect3D* device = m_Engine->m_pDevice;
    if (!shader || !strip || count <= 0 || !data || !device)
        return;
    const float seconds = static_cast<float>(m_Engine->m_TotalTime) * 0.001f;
    const float time[4] = {seconds, std::sin(seconds), std::cos(seconds), seconds};
    m_pConstants->SetVectorsIfDifferent(m_CoastTime, time, 1);
    m_pConstants->SetTexture(m_pConstants->RegisterConstant("cTexture0", CT_TEXTURE, 1),
                             m_pCoast->GetCoastTexture(list));
    m_pConstants->SetTexture(m_pConstants->RegisterConstant("cTexture1", CT_TEXTURE, 1), m_pCoast->GetFoamTexture());
    strip->Bind(0);
    const int32 perPoint = m_pCoast->GetConstantsPerInstance();
    const auto* vectors = reinterpret_cast<const float*>(data);
    PlanBatches(count, m_pCoast->GetInstancesPerDraw(), m_Batches);
    m_Techniques.push_back(technique);
    const int32 passes = shader->BeginTechnique(technique);
    for (int32 p = 0; p < passes; ++p) {
        if (!shader->BeginPass(p, 0))
            continue;
        for (const Batch& batch : m_Batches) {
            // A record is 8 floats, so a batch from point 43 starts at float 344. Each batch
            // overwrites the same constants, so they must be committed before its draw.
            m_pConstants->SetVectorsIfDifferent(m_CoastInstances, vectors + size_t(batch.First) * size_t(perPoint) * 4,
                                                batch.Count * perPoint);
            shader->CommitConstants();
            // Two vertices per point, so 44 points draw 88. The draw starts at vertex 0 each time
            // because record indices count from the batch's first point.
            device->Draw(PT_TRIANGLESTRIP, uint32(batch.Count) * 2u, 0, 1);
            ++m_Drawn;
            ++m_TotalDrawn;
        }
        shader->EndPass();
    }
    shader->EndTechnique();
}
