/*
 * Draws the street batches set for the current frame, then hands the street manager's highlight
 * vertices to the volume line renderer. Init only looks the street manager up; shaders, materials
 * and highlight vertices are read from it at draw time. NewFrame drops the batch pointer, so
 * batches have to be set after NewFrame and before Render, and their owner must keep them alive
 * until Render returns.
 */
#include "render/overlays/StreetRenderer.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/StreetManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

namespace
{
void BindTexture(CConstantsCache& constants, const char* name, CTexture* texture)
{
    constants.SetTexture(constants.RegisterConstant(name, CT_TEXTURE, 1), texture);
}
} // namespace

int32 CStreetRenderer::Init()
{
    // A missing engine or manager still gives 1; the null pointer then keeps Render idle.
    m_pStreetManager = m_Engine ? dynamic_cast<CStreetManager*>(m_Engine->GetManager(MANAGER_STREET)) : nullptr;
    return 1;
}

void CStreetRenderer::NewFrame()
{
    CRenderer::NewFrame();
    m_pBatches = nullptr;
}

void CStreetRenderer::Render()
{
    // A null batch list suppresses the highlight lines too, whereas an empty list still lets them
    // through. Bit 0 of the pass flags must be set: flags of 3 draw, flags of 2 do not.
    if (!m_Engine || !m_pStreetManager || !m_pBatches || !(m_Engine->GetPassFlags() & 1u))
        return;
    DrawStreets();
    DrawHighlightLines();
}

void CStreetRenderer::DrawStreets()
{
    CShader* shader = m_pStreetManager->m_pStreetShader;
    const int32 technique = m_pStreetManager->m_TechniqueSelector;
    CDirect3D* device = m_Engine->m_pDevice;
    CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr;
    if (!shader || !constants || (technique != 0 && technique != 1))
        return;
    const int32 passes = shader->BeginTechnique(technique);
    BindTexture(*constants, kBlendTexture, m_pStreetManager->m_pBlendTexture);
    const auto& materials = m_pStreetManager->m_Materials;
    for (const SStreetBatch& batch : *m_pBatches) {
        // A stride of 0 would divide by zero in the vertex count below.
        if (!batch.VertexBuffer || !batch.IndexBuffer || batch.VertexBuffer->GetStride() <= 0)
            continue;
        batch.VertexBuffer->Bind(0);
        batch.IndexBuffer->Bind();
        // Stream 1 is bound only for technique 1, and a batch without a second stream is still
        // drawn.
        if (technique == 1 && batch.SecondStream)
            batch.SecondStream->Bind(1);
        const uint32 vertices = uint32(batch.VertexBuffer->GetSize() / batch.VertexBuffer->GetStride());
        for (const SStreetDrawRange& range : batch.Ranges) {
            // A range whose material is -1 or past the table binds nothing and is drawn with the
            // textures already set.
            if (range.Material >= 0 && size_t(range.Material) < materials.size())
                for (int32 slot = 0; slot < 4; ++slot)
                    BindTexture(*constants, kMaterialTextures[slot], materials[size_t(range.Material)][size_t(slot)]);
            for (int32 pass = 0; pass < passes; ++pass) {
                // A pass that does not begin is skipped without EndPass, so the two calls stay
                // paired.
                if (!shader->BeginPass(pass, 1))
                    continue;
                device->DrawIndexed(PT_TRIANGLELIST, uint32(range.IndexCount), uint32(range.FirstIndex), vertices, 0,
                                    1, 0);
                shader->EndPass();
            }
        }
    }
    shader->EndTechnique();
}

void CStreetRenderer::DrawHighlightLines()
{
    const std::vector<uint8>& vertices = m_pStreetManager->m_HighlightVertices;
    CShader* shader = m_pStreetManager->m_pLineShader;
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    // The division drops an incomplete last vertex: 96 bytes give 2 vertices, and so do 100.
    const int32 count = int32(vertices.size() / kHighlightStride);
    if (!shader || count <= 0 || !lines)
        return;
    VOLUMELINE_DESC description;
    description.Format = 1;
    description.Flags = 0;
    description.Width = 1.0f;
    description.DepthOffset = 0.0f;
    lines->AddPrimitives(description, vertices.data(), count, 0, shader, 0, kHighlightStride, 0);
}
