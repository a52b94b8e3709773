/*
 * Shows the render targets selected by the bits of m_Value on screen as rows of textured tiles.
 * Render walks the entries in order and gets each target from its manager or, from ENTRY_HEAT on,
 * by name from the post-effect pool. Each one found becomes a GUI batch of four vertices. m_TileX
 * and m_TileY hold the running position and start again at the top left on each Render.
 */
#include "render/renderers/RenderTargetRenderer.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/ForceManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/WaterManager.h"
#include "render/effects/PostEffectManager.h"
#include "render/effects/ShadowManager.h"
#include "render/output/GUIManager.h"

// Indexed by entry. One shared bit is enough to select an entry, so 0x1E answers to 0x2, 0x4, 0x8
// or 0x10, and an m_Value of 0x42 selects the first two entries.
const uint32 CRenderTargetRenderer::kEntryBits[ENTRY_COUNT] = {0x1E, 0x40, 0xF000, 0x20, 0xF0000,
                                                               0x80, 0x100, 0x200, 0x400, 0x800};
// Indexed by entry - ENTRY_HEAT, so the order must match the entries from there on.
const char* const CRenderTargetRenderer::kPoolTargets[3] = {"RT_HEAT", "RT_GLOW", "RT_DEPTH"};

CTexture* CRenderTargetRenderer::GetManagerTexture(int32 entry)
{
    // Every manager's entry is a render target; none hands out a plain texture.
    (void)entry;
    // With null here, Render skips an entry below ENTRY_HEAT whose manager gives no target.
    return nullptr;
}

CRenderTarget* CRenderTargetRenderer::GetManagerTarget(int32 entry)
{
    if (m_Engine == nullptr)
        return nullptr;
    switch (entry) {
    case ENTRY_SHADOW_MAP: {
        auto* shadows = dynamic_cast<CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW));
        return shadows != nullptr ? shadows->GetShadowMap() : nullptr;
    }
    case ENTRY_WATER_FIRST:
    case ENTRY_WATER_SECOND: {
        auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
        if (water == nullptr)
            return nullptr;
        return entry == ENTRY_WATER_FIRST ? water->GetReflectionTarget() : water->GetRefractionTarget();
    }
    case ENTRY_LAKE_FIRST:
    case ENTRY_LAKE_SECOND: {
        auto* lakes = dynamic_cast<CLakeManager*>(m_Engine->GetManager(MANAGER_LAKE));
        if (lakes == nullptr)
            return nullptr;
        // Both lake getters say Texture in their names but are used as render targets, like the
        // water ones.
        return entry == ENTRY_LAKE_FIRST ? lakes->GetReflectionTexture() : lakes->GetRefractionTexture();
    }
    case ENTRY_FORCE_FIRST:
    case ENTRY_FORCE_SECOND: {
        auto* forces = dynamic_cast<CForceManager*>(m_Engine->GetManager(MANAGER_FORCE));
        if (forces == nullptr)
            return nullptr;
        return entry == ENTRY_FORCE_FIRST ? forces->GetDynamicWavesMap() : forces->GetForceMap();
    }
    default:
        return nullptr;
    }
}

CRenderTarget* CRenderTargetRenderer::GetPoolTarget(int32 entry)
{
    // The post-effect pool's targets, made on first use.
    auto* postEffects =
        m_Engine != nullptr ? dynamic_cast<CPostEffectManager*>(m_Engine->GetManager(MANAGER_POSTEFFECT)) : nullptr;
    // The index is not checked: entry must be ENTRY_HEAT or one of the two after it. Render keeps
    // to this by calling here only from ENTRY_HEAT on.
    return postEffects != nullptr ? postEffects->FindRenderTarget(kPoolTargets[entry - ENTRY_HEAT]) : nullptr;
}

void CRenderTargetRenderer::Render()
{
    auto* gui = m_Engine != nullptr ? dynamic_cast<CGUIManager*>(m_Engine->GetManager(MANAGER_GUI)) : nullptr;
    if (m_Value == 0 || gui == nullptr)
        return;
    m_TileX = 0.0f;
    m_TileY = 0.0f;
    uint32 backWidth = 0;
    uint32 backHeight = 0;
    // Without a device the width stays 0, so the wrap below happens after every tile and the tiles
    // form one column.
    if (m_Engine->m_pDevice != nullptr)
        m_Engine->m_pDevice->GetBackBufferSize(backWidth, backHeight);
    const auto mask = static_cast<uint32>(m_Value);
    for (int32 entry = 0; entry < ENTRY_COUNT; ++entry) {
        if ((mask & kEntryBits[entry]) == 0)
            continue;
        CRenderTarget* target = entry >= ENTRY_HEAT ? GetPoolTarget(entry) : GetManagerTarget(entry);
        if (target != nullptr) {
            gui->BeginBatch(target, nullptr, nullptr, nullptr, 0, 0xFFFFFFFFu);
        } else {
            CTexture* texture = entry < ENTRY_HEAT ? GetManagerTexture(entry) : nullptr;
            // Skipping before the position moves on means a missing target leaves no gap between
            // tiles.
            if (texture == nullptr)
                continue;
            gui->BeginBatch(nullptr, texture, nullptr, nullptr, 0, 0xFFFFFFFFu);
        }
        // Each row is x, y, u, v. The left edge comes first, top then bottom, followed by the
        // right edge in the same order.
        const float corners[4][4] = {{m_TileX, m_TileY, 0.0f, 0.0f},
                                     {m_TileX, m_TileY + m_TileHeight, 0.0f, 1.0f},
                                     {m_TileX + m_TileWidth, m_TileY, 1.0f, 0.0f},
                                     {m_TileX + m_TileWidth, m_TileY + m_TileHeight, 1.0f, 1.0f}};
        for (const auto& corner : corners) {
            SGUIScreenVertex vertex;
            vertex.X = corner[0];
            vertex.Y = corner[1];
            vertex.Z = 0.0f;
            vertex.Colour = 0xFFFFFFFFu;
            // Both texture coordinate sets get the same values, so the whole target fills the tile
            // through either.
            vertex.U0 = vertex.U1 = corner[2];
            vertex.V0 = vertex.V1 = corner[3];
            gui->AddScreenVertex(vertex);
        }
        m_TileX += m_TileWidth;
        // Tests whether the next tile would still fit. With a width of 1000 and tiles of 300, the
        // third tile ends at 900; 900 + 300 is past 1000, so the fourth starts a new row.
        if (m_TileX + m_TileWidth > static_cast<float>(backWidth)) {
            m_TileX = 0.0f;
            m_TileY += m_TileHeight;
        }
    }
}
