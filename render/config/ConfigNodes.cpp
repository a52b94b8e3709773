/*
 * Drives the terrain decal node: it holds one decal from the decal manager and hands it to the
 * decal renderer on each successful update. The manager is reached through the node data's engine,
 * so without data or engine no decal is made and updates draw nothing. Create obtains the decal,
 * Update colours and queues it, and both Reset and Destroy give it back.
 */
#include "render/config/ConfigNodes.h"

#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/renderers/Renderer.h"

#include <algorithm>

#include <cmath>
#include <cstring>

// The pointer is cleared even when no manager is found, so a repeated call does nothing and a
// later Create can obtain a new decal.
void CTerrainDecalConfig::ReleaseDecal()
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    auto* decals = engine ? dynamic_cast<CTerrainDecalManager*>(engine->GetManager(MANAGER_TERRAINDECAL)) : nullptr;
    if (m_pDecal && decals)
        decals->ReleaseDecal(m_pDecal);
    m_pDecal = nullptr;
}

int32 CTerrainDecalConfig::Reset()
{
    ReleaseDecal();
    m_Fade = 1.0f;
    return CConfigMaterialTransform::Reset();
}

void CTerrainDecalConfig::Create()
{
    CConfigMaterialTransform::Create();
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    auto* decals = engine ? dynamic_cast<CTerrainDecalManager*>(engine->GetManager(MANAGER_TERRAINDECAL)) : nullptr;
    // A decal already held is kept, so a second Create does not take another one.
    if (!m_pDecal && decals)
        m_pDecal = decals->CreateDecal();
}

void CTerrainDecalConfig::Destroy()
{
    CConfigMaterialTransform::Destroy();
    ReleaseDecal();
}

int32 CTerrainDecalConfig::Update(const CRenderObjectState& record)
{
    CRenderObjectState state = record;
    if (ApplyTransformers(state, false, false, false) != 1)
        return 0;
    if (!m_pDecal)
        return 1;
    // The colour is packed as ARGB, eight bits a channel. For 0x80FF0000 with m_Fade 0.5 this
    // gives red 1.0, green and blue 0.0, and alpha 128 / 255 * 0.5, about 0.25.
    const uint32 colour = state.m_Colour;
    m_pDecal->m_Colour[0] = static_cast<float>((colour >> 16) & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[1] = static_cast<float>((colour >> 8) & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[2] = static_cast<float>(colour & 0xFFu) / 255.0f;
    m_pDecal->m_Colour[3] = static_cast<float>(colour >> 24) / 255.0f * m_Fade;
    // Seen this frame: the decal renderer draws it.
    // TODO: the placement (UpdateDecalGeometry with the node's transformed
    // corners and texture rectangle) and the material's texture names come
    // with the node's own issue; until then the decal lies flat at the origin.
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    if (CRenderer* decals = engine ? engine->GetRenderer(RENDERER_TERRAINDECAL) : nullptr)
        decals->AddObject(m_pDecal);
    return 1;
}
