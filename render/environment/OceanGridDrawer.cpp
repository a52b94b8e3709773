/*
 * Draws the ocean's grid mesh with its displacement shader, joining neighbouring visible blocks
 * into single indexed draws. Init has to run first, because Render returns early without the
 * constants cache that Init fetches. Render asks the water manager for the ocean on each call,
 * binds that ocean's buffers and textures, and takes the technique from the shadow manager's
 * filter flags. It reads the Drawn flags and displacement targets that the ocean's own per-frame
 * update fills, so that update belongs before it.
 */
#include "render/environment/OceanGridDrawer.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/ForceManager.h"
#include "render/environment/OceanGrid.h"
#include "render/environment/SkyManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

namespace
{
// The returned pointer is the wrapper itself, so the wrapper must live as long as the binding;
// that is why the callers pass members and not locals. A null target gives a null texture, which
// leaves the slot empty.
CTexture* AsTexture(CRenderTargetAsTexture& wrapper, CRenderTarget* target)
{
    wrapper.m_pTarget = target;
    return target ? &wrapper : nullptr;
}
} // namespace

int32 COceanGridDrawer::Init()
{
    if (!m_pEngine)
        return 0;
    // A manager given to the constructor is kept; the engine is asked only when there was none.
    if (!m_pWater)
        m_pWater = dynamic_cast<CWaterManager*>(m_pEngine->GetManager(MANAGER_WATER));
    m_pConstants = m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (m_pConstants)
        m_ReciprocalGridSize = m_pConstants->RegisterConstant("cReciprocalGridSize", CT_VECTOR, 1);
    return 1;
}

COceanGrid* COceanGridDrawer::GetOcean() const { return m_pWater ? m_pWater->GetProjectedGridOcean() : nullptr; }

void COceanGridDrawer::Render()
{
    // Reset before the early returns, so a call that draws nothing reports no runs, technique -1
    // and zero draws.
    m_LastRuns.clear();
    m_LastTechnique = -1;
    m_Draws = 0;
    COceanGrid* ocean = GetOcean();
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    auto* sky = m_pEngine ? dynamic_cast<CSkyManager*>(m_pEngine->GetManager(MANAGER_SKY)) : nullptr;
    if (!ocean || !m_pWater || !device || !m_pConstants || !sky)
        return;
    auto* vertices = dynamic_cast<CVertexBuffer*>(ocean->GetBuffer(COceanGrid::GRID_VERTICES));
    auto* indices = dynamic_cast<CIndexBuffer*>(ocean->GetBuffer(COceanGrid::GRID_INDICES));
    CShader* shader = ocean->GetDisplacementShader();
    if (!vertices || !indices || !shader)
        return;
    vertices->Bind(0);
    indices->Bind();
    // One and a half grid steps in x and w: 230 x 280 vertices give about 0.00652 and 0.00536.
    const float reciprocal[4] = {1.5f / float(ocean->GridTargetWidth), 0.0f, 0.0f, 1.5f / float(ocean->GridTargetHeight)};
    if (m_ReciprocalGridSize >= 0)
        m_pConstants->SetVectorsIfDifferent(m_ReciprocalGridSize, reciprocal, 1);
    auto* disaster = dynamic_cast<CDisasterRenderer*>(m_pEngine->GetRenderer(RENDERER_DISASTER));
    auto* forces = dynamic_cast<CForceManager*>(m_pEngine->GetManager(MANAGER_FORCE));
    // The force map of the water is the one the surf is drawn into (the
    // 0x80 pass, seen through the camera): the units' map of the 0x100
    // pass never holds any surf.
    CTexture* textures[10] = {AsTexture(m_Sky, sky->GetCubeMap()),
                              disaster ? disaster->GetRippleMap() : nullptr,
                              ocean->GetWaveNormalTexture(),
                              AsTexture(m_Force, forces ? forces->GetDynamicWavesMap() : nullptr),
                              AsTexture(m_Displacement[0], ocean->GetDisplacementTarget(0)),
                              AsTexture(m_Displacement[1], ocean->GetDisplacementTarget(1)),
                              AsTexture(m_Refraction, m_pWater->GetRefractionTarget()),
                              AsTexture(m_Reflection, m_pWater->GetReflectionTarget()),
                              nullptr,
                              nullptr};
    const bool ownRefraction = m_pWater->UsesRefractionMap();
    if (!ownRefraction) {
        textures[8] = m_pWater->GetDepthTexture();
        textures[9] = m_pWater->GetCausticsTexture();
    }
    for (int32 i = 0; i < (ownRefraction ? 8 : 10); ++i)
        m_pConstants->SetTexture(kConstantTexture0 + i, textures[i]);
    auto* shadows = dynamic_cast<CShadowManager*>(m_pEngine->GetManager(MANAGER_SHADOW));
    const uint32 quality = shadows ? shadows->GetFilterFlags() : 0;
    // The highest set bit wins: flags 3 select technique 2, flags 4 to 7 select 3, and no shadow
    // manager selects 0.
    m_LastTechnique = (quality & 4u) ? 3 : (quality & 2u) ? 2 : (quality & 1u) ? 1 : 0;
    const uint32 vertexCount = uint32(ocean->GridTargetWidth * ocean->GridTargetHeight);
    const int32 totalIndices = indices->GetStride() > 0 ? indices->GetSize() / indices->GetStride() : 0;
    const int32 passes = shader->BeginTechnique(m_LastTechnique);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (shader->BeginPass(pass, 1) != 1)
            continue;
        std::vector<std::pair<int32, int32>> runs;
        if (m_BlockCulling) {
            int32 start = -1;
            int32 count = 0;
            // Joining relies on the blocks lying back to back in index order. Three blocks of 6
            // indices from 0, 6 and 12 become one run (0, 18); with the middle one hidden they
            // become (0, 6) and (12, 6).
            for (const OCEAN_BLOCK& block : ocean->GetBlocks()) {
                if (!block.Drawn) {
                    if (count > 0)
                        runs.emplace_back(start, count);
                    start = -1;
                    count = 0;
                    continue;
                }
                if (count == 0)
                    start = block.FirstIndex;
                count += block.IndexCount;
            }
            // The last run has no hidden block after it to close it.
            if (count > 0)
                runs.emplace_back(start, count);
        } else {
            runs.emplace_back(0, totalIndices);
        }
        for (const auto& [start, count] : runs)
            if (device->DrawIndexed(PT_TRIANGLELIST, uint32(count), uint32(start), vertexCount, 0, 1, 0) == 1)
                ++m_Draws;
        shader->EndPass();
        m_LastRuns = runs;
    }
    shader->EndTechnique();
    for (int32 i = 0; i < 9; ++i)
        m_pConstants->SetTexture(kConstantTexture0 + i, nullptr);
}
