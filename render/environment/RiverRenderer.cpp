/*
 * Draws the rivers the active camera can see. Init looks up the river manager and registers the
 * colour constant; Render sets the five shared textures once and then, river by river, tests the
 * bounds, binds the buffers, sets the colour and runs the shader's passes.
 */
#include "render/environment/RiverRenderer.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/environment/RiverManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

int32 CRiverRenderer::Init()
{
    CRenderer::Init();
    if (!m_Engine)
        return 0;
    m_pRivers = dynamic_cast<CRiverManager*>(m_Engine->GetManager(MANAGER_RIVER));
    CConstantsCache* constants = m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants)
        m_RiverColour = constants->RegisterConstant("cRiverColor", CT_VECTOR, 1);
    return 1;
}

void CRiverRenderer::Render()
{
    // Passes without this bit return before the counter is reset, so the count from the last main
    // pass survives them.
    if (!m_Engine || !m_pRivers || !(m_Engine->GetPassFlags() & 1u))
        return;
    m_Drawn = 0;
    CDirect3D* device = m_Engine->m_pDevice;
    CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr;
    auto* cameras = dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    CShader* shader = m_pRivers->m_pShader;
    if (!constants || !camera || !shader || m_pRivers->GetRivers().empty())
        return;
    static const char* const kTextureNames[5] = {"cTexture1", "cTexture2", "cTexture3", "cTexture4", "cTexture5"};
    for (int32 i = 0; i < 5; ++i)
        constants->SetTexture(constants->RegisterConstant(kTextureNames[i], CT_TEXTURE, 1), m_pRivers->m_pTextures[i]);
    // The culling test in the loop depends on the camera's frustum, so it is brought up to date
    // first.
    camera->UpdateFrustum();
    for (SRiver* river : m_pRivers->GetRivers()) {
        if (!river)
            continue;
        const D3DXVECTOR3 minimum(river->m_Bounds[0], river->m_Bounds[1], river->m_Bounds[2]);
        const D3DXVECTOR3 maximum(river->m_Bounds[3], river->m_Bounds[4], river->m_Bounds[5]);
        // A river without vertices has a minimum of FLT_MAX and a maximum of -FLT_MAX, fails this
        // comparison and never reaches the camera test. The negated form also drops a NaN.
        if (!(minimum.x <= maximum.x) || camera->ClassifyAabb(minimum, maximum) == CCamera::kOutside)
            continue;
        CVertexBuffer* vertices = river->m_pVertexBuffer;
        CVertexBuffer* tangents = river->m_pSecondVertexBuffer;
        CIndexBuffer* indices = river->m_pIndexBuffer;
        // The strides are divisors below. A river of a single point has bounds but no buffers and
        // ends here.
        if (!vertices || !tangents || !indices || vertices->GetStride() <= 0 || indices->GetStride() <= 0)
            continue;
        vertices->Bind(0);
        tangents->Bind(1);
        indices->Bind();
        constants->SetVectorsIfDifferent(m_RiverColour, river->m_Params.m_Colour, 1);
        const int32 passes = shader->BeginTechnique(0);
        for (int32 pass = 0; pass < passes; ++pass) {
            if (!shader->BeginPass(pass, 1))
                continue;
            // The counts come from byte sizes: 24 bytes of four-byte indices are 6 indices, or two
            // triangles, and 160 bytes of 40-byte vertices are 4 vertices.
            device->DrawIndexed(PT_TRIANGLELIST, uint32(indices->GetSize() / indices->GetStride()), 0,
                                uint32(vertices->GetSize() / vertices->GetStride()), 0, 1, 0);
            shader->EndPass();
        }
        shader->EndTechnique();
        // Counts a river once, however many passes it took.
        ++m_Drawn;
    }
}
