/*
 * Draws the water through one of two drawers, picked by the water manager's kind: 0 uses the
 * projected grid, 1 the chunk water. Init has to find the manager first, since the per-frame
 * methods do nothing of their own for the water without it. Drawers come only from Init, so water
 * switched on later needs another Init, which ResetDrawers gives after freeing the old ones. In
 * the frame, PrepareObjects updates the chunks and Render copies the scene if needed before it
 * draws.
 */
#include "render/environment/WaterRenderer.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D10.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Texture.h"

int32 CWaterRenderer::Init()
{
    CRenderer::Init();
    m_pWater = m_Engine ? dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER)) : nullptr;
    if (!m_pWater)
        return 0;
    if (!m_pWater->IsWaterOn())
        return 1;
    // A drawer that already exists is kept, so a repeated Init builds nothing twice.
    if (m_pWater->GetWaterKind() == 0 && !m_pGridDrawer) {
        m_pGridDrawer = std::make_unique<CProjectedGridDrawer>(m_Engine, m_pWater);
        m_pGridDrawer->Init();
    } else if (m_pWater->GetWaterKind() == 1 && !m_pChunkDrawer) {
        m_pChunkDrawer = std::make_unique<CChunkWaterDrawer>(m_Engine, m_pWater);
        m_pChunkDrawer->Init();
    }
    return 1;
}

void CWaterRenderer::FreeCachedBuffers()
{
    ++m_BufferFrees;
    // Destroy has to run while the drawer still exists; the reset then leaves null, which lets
    // Init make a new one.
    if (m_pGridDrawer)
        m_pGridDrawer->Destroy();
    m_pGridDrawer.reset();
    if (m_pChunkDrawer)
        m_pChunkDrawer->Destroy();
    m_pChunkDrawer.reset();
}

void CWaterRenderer::PrepareObjects()
{
    CRenderer::PrepareObjects();
    if (m_pWater && m_pWater->IsWaterOn() && m_pChunkDrawer)
        m_pChunkDrawer->Update();
}

void CWaterRenderer::NewFrame()
{
    CRenderer::NewFrame();
    if (m_pWater && m_Engine && m_Engine->IsRendererMasked(RENDERER_WATER))
        m_pWater->ClearWaterDepthConstant();
}

void CWaterRenderer::Render()
{
    // Bit 0 of the pass flags must be set, so other passes draw no water.
    if (!m_pWater || !m_Engine || !m_pWater->IsWaterOn() || !(m_Engine->GetPassFlags() & 1u))
        return;
    CDirect3D* device = m_Engine->m_pDevice;
    if (device && device->GetDeviceType() == 3 && m_pWater->IsRefractionOn() && m_pWater->IsBackBufferRefraction())
        CopyScene();
    CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr;
    const int32 depth = constants ? constants->GetConstantIndex("cWaterDepth") : -1;
    // A negative index means there is no cache or no such constant, and the upload is skipped.
    if (depth >= 0)
        constants->SetVectorsIfDifferent(depth, m_pWater->GetWaterDepthConstant(), 1);
    if (m_pWater->GetWaterKind() == 0 && m_pGridDrawer)
        m_pGridDrawer->Draw();
    else if (m_pWater->GetWaterKind() == 1 && m_pChunkDrawer)
        m_pChunkDrawer->Draw();
}

void CWaterRenderer::CopyScene()
{
    auto* device = dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice);
    CRenderTarget* refraction = m_pWater->GetRefractionTarget();
    int32 w = 0;
    int32 h = 0;
    if (!device || !m_pWater->GetSceneSize(w, h))
        return;
    // The target must match the scene size before the copy. A failed recreation returns null here,
    // which skips the colour copy but still lets the depth copy run.
    if (refraction && (refraction->GetDesc().Width != w || refraction->GetDesc().Height != h))
        refraction = m_pWater->RecreateRefractionTarget(w, h);
    if (refraction && device->CopyRenderTarget(m_Engine->m_pFrameTarget, refraction) == 1)
        ++m_SceneCopies;
    CTexture* depth = m_pWater->GetDepthTexture();
    CRenderTarget* sceneDepth = m_pWater->GetSceneDepthTarget();
    if (!depth || !sceneDepth)
        return;
    if (depth->Current.Width != w || depth->Current.Height != h)
        depth = m_pWater->RecreateDepthTexture(w, h);
    if (depth && device->CopyDepthToTexture(sceneDepth, depth) == 1)
        ++m_DepthCopies;
}
