/*
 * Collects the decals handed in for a frame in the lists of their texture sets and draws them
 * grouped by set. NewFrame empties the lists, AddObject fills them and Render reads them, so that
 * order must hold within a frame. The lists live in the manager's sets, not here, so without a
 * manager nothing is emptied or drawn. Grid decals use technique 0 of the manager's shader and
 * flat ones technique 2; without that shader neither kind is drawn.
 */
#include "render/environment/TerrainDecalRenderer.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

#include <cstring>

int32 CTerrainDecalRenderer::Init()
{
    CRenderer::Init();
    m_pManager = m_Engine ? dynamic_cast<CTerrainDecalManager*>(m_Engine->GetManager(MANAGER_TERRAINDECAL)) : nullptr;
    m_pConstants = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    return 1;
}

void CTerrainDecalRenderer::AddObject(CRenderObject* object)
{
    auto* decal = dynamic_cast<CTerrainDecalRenderObject*>(object);
    DECAL_TEXTURE_SET* set = decal ? decal->m_pTexture : nullptr;
    // A decal without a texture set has no list to go to; it is dropped and not counted.
    if (!set)
        return;
    ++m_ObjectCount;
    if (decal->m_Flat) {
        // Matrix and colour are copied here, so later changes to a flat decal do not show this
        // frame. A grid decal is filed by pointer and read in Render, so it must stay alive until
        // the lists are emptied.
        DECAL_FLAT_INSTANCE instance;
        std::memcpy(instance.Rows, decal->m_World, sizeof(instance.Rows));
        std::memcpy(instance.Colour, decal->m_Colour, sizeof(instance.Colour));
        set->m_FlatList.push_back(instance);
    } else {
        set->m_GridList.push_back(decal);
    }
}

void CTerrainDecalRenderer::NewFrame()
{
    CRenderer::NewFrame();
    if (!m_pManager)
        return;
    for (DECAL_TEXTURE_SET* set : m_pManager->GetTextureSets()) {
        set->m_GridList.clear();
        set->m_FlatList.clear();
    }
}

void CTerrainDecalRenderer::Render()
{
    if (!m_Engine || !m_pManager || !(m_Engine->GetPassFlags() & 1u))
        return;
    DrawGridDecals();
    DrawFlatDecals();
}

void CTerrainDecalRenderer::DrawGridDecals()
{
    CVertexBuffer* vertices = m_pManager->GetVertexBuffer();
    CIndexBuffer* indices = m_pManager->GetIndexBuffer();
    CShader* shader = m_pManager->GetShader();
    CDirect3D* device = m_Engine->m_pDevice;
    if (!vertices || !indices || !shader || !device || !m_pConstants || vertices->GetStride() <= 0)
        return;
    bool any = false;
    for (const DECAL_TEXTURE_SET* set : m_pManager->GetTextureSets())
        any = any || !set->m_GridList.empty();
    if (!any)
        return;
    vertices->Bind(0);
    indices->Bind();
    // The count spans the whole shared buffer; the decal's own first index and index count pick
    // its grid.
    const uint32 vertexCount = uint32(vertices->GetSize() / vertices->GetStride());
    const int32 texture = m_pConstants->RegisterConstant("cTexture0", CT_TEXTURE, 1);
    const int32 colour = m_pManager->GetColourConstant();
    const int32 passes = shader->BeginTechnique(0);
    for (int32 pass = 0; pass < passes; ++pass)
        for (const DECAL_TEXTURE_SET* set : m_pManager->GetTextureSets())
            for (const CTerrainDecalRenderObject* decal : set->m_GridList) {
                // Set before BeginPass, because no CommitConstants follows inside the pass.
                m_pConstants->SetTexture(texture, set->m_pDiffuse);
                if (colour >= 0)
                    m_pConstants->SetVectorsIfDifferent(colour, decal->m_Colour, 1);
                // A pass that did not begin must not be ended, so EndPass is skipped too.
                if (!shader->BeginPass(pass, 1))
                    continue;
                device->DrawIndexed(PT_TRIANGLELIST, uint32(decal->m_IndexCount), uint32(decal->m_FirstIndex),
                                    vertexCount, 0, 1, 0);
                shader->EndPass();
            }
    shader->EndTechnique();
}

void CTerrainDecalRenderer::DrawFlatDecals()
{
    CShader* shader = m_pManager->GetShader();
    auto* sprites = dynamic_cast<CSpriteManager*>(m_Engine->GetManager(MANAGER_SPRITE));
    if (!shader || !sprites || !m_pConstants)
        return;
    const int32 texture = m_pConstants->RegisterConstant("cTexture0", CT_TEXTURE, 1);
    for (const DECAL_TEXTURE_SET* set : m_pManager->GetTextureSets()) {
        if (set->m_FlatList.empty())
            continue;
        m_pConstants->SetTexture(texture, set->m_pDiffuse);
        SPRITE_CHUNK chunk;
        chunk.Count = int32(set->m_FlatList.size());
        // Points into the list itself, whose records lie end to end: 16 matrix and 4 colour floats
        // make 20 per sprite, so 3 decals span 60 floats.
        chunk.Data = set->m_FlatList.front().Rows;
        SPRITE_BATCH batch;
        batch.Shader = shader;
        batch.Technique = 2;
        batch.FloatsPerSprite = 20;
        batch.Mode = 1;
        batch.Chunks = &chunk;
        batch.ChunkCount = 1;
        sprites->RenderBatch(&batch, false);
    }
}
