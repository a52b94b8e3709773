/*
 * Draws the visible lakes in the main pass. Init looks up the water and lake managers and
 * registers the four lake constants; Render then binds the textures shared by the lakes once and
 * loops over the visible list, setting each lake's parameters and matrices before its indexed
 * draw. The matrices and the mesh choice come from the lake manager, so its visible list must be
 * filled for the frame before Render runs. The drawn count and the last technique stay readable
 * until the next main pass.
 */
#include "render/environment/LakeRenderer.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/SkyManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/Texture.h"

#include <cstring>

namespace {

// Picks the technique index from the filter flags. The highest set bit wins, so flags 5 (4 and 1)
// give 3, and no shadow manager gives 0.
int32 ShadowTechnique(CRenderEngine* engine)
{
    auto* shadows = dynamic_cast<CShadowManager*>(engine->GetManager(MANAGER_SHADOW));
    const uint32 quality = shadows ? shadows->GetFilterFlags() : 0u;
    return (quality & 4u) ? 3 : (quality & 2u) ? 2 : (quality & 1u) ? 1 : 0;
}

// The target is stored even when it is null, so the wrapper does not keep one from an earlier
// frame. The constants cache receives the wrapper's address, which is why the wrappers are members
// and not locals.
CTexture* AsTexture(CRenderTargetAsTexture& wrapper, CRenderTarget* target)
{
    wrapper.m_pTarget = target;
    return target ? &wrapper : nullptr;
}

} // namespace

// With row vectors, clip x of -1 becomes 0 and 1 becomes 1, while y is flipped: 1 becomes 0 and -1
// becomes 1. The caller's array must hold 16 floats.
void CLakeRenderer::TextureBias(float matrix[16])
{
    D3DXMATRIX bias;
    D3DXMatrixIdentity(&bias);
    bias._11 = 0.5f;
    bias._22 = -0.5f;
    bias._33 = 1.0f;
    bias._41 = 0.5f;
    bias._42 = 0.5f;
    std::memcpy(matrix, &bias, sizeof(bias));
}

int32 CLakeRenderer::Init()
{
    CRenderer::Init();
    m_pWater = m_Engine ? dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER)) : nullptr;
    m_pLakes = m_Engine ? dynamic_cast<CLakeManager*>(m_Engine->GetManager(MANAGER_LAKE)) : nullptr;
    CConstantsCache* constants = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants) {
        m_LakeDesc = constants->RegisterConstant("cLakeDesc", CT_VECTOR, 1);
        m_LakeColour = constants->RegisterConstant("cLakeColor", CT_VECTOR, 1);
        m_LakeViewProjection = constants->RegisterConstant("cMtxLakeVPP", CT_MATRIX, 1);
        m_LakeModelViewProjection = constants->RegisterConstant("cMtxLakeMVPP", CT_MATRIX, 1);
    }
    return 1;
}

void CLakeRenderer::Render()
{
    if (!m_Engine || !m_pWater || !m_pLakes || !m_pWater->IsWaterOn() || !(m_Engine->GetPassFlags() & 1u))
        return;
    // Reset only after the pass test, so other passes leave the main pass's count alone.
    m_Drawn = 0;
    CDirect3D* device = m_Engine->m_pDevice;
    CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr;
    auto* cameras = dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    // Only the lakes chosen this frame have their texture matrices.
    const std::vector<SLake*>& lakes = m_pLakes->GetVisibleLakes();
    CShader* shader = m_pLakes->GetLakeShader();
    if (!constants || !camera || lakes.empty() || !shader)
        return;
    // The refraction taken from the scene's own target is addressed through
    // the camera's projection.
    const bool screen = m_pLakes->IsBackBufferRefraction();
    auto* sky = dynamic_cast<CSkyManager*>(m_Engine->GetManager(MANAGER_SKY));
    constants->SetTexture(constants->RegisterConstant("cTexture0", CT_TEXTURE, 1),
                          AsTexture(m_SkyTexture, sky ? sky->GetCubeMap() : nullptr));
    constants->SetTexture(constants->RegisterConstant("cTexture1", CT_TEXTURE, 1),
                          AsTexture(m_ReflectionTexture, m_pLakes->GetReflectionTexture()));
    constants->SetTexture(constants->RegisterConstant("cTexture2", CT_TEXTURE, 1),
                          AsTexture(m_RefractionTexture, m_pLakes->GetRefractionTexture()));
    constants->SetTexture(constants->RegisterConstant("cTexture3", CT_TEXTURE, 1), m_pLakes->GetRippleTexture());
    if (screen) {
        constants->SetTexture(constants->RegisterConstant("cTexture4", CT_TEXTURE, 1), m_pWater->GetDepthTexture());
        constants->SetTexture(constants->RegisterConstant("cTexture5", CT_TEXTURE, 1), m_pWater->GetCausticsTexture());
    }
    D3DXMATRIX bias;
    TextureBias(&bias._11);
    // Row-vector order: project first, then apply the bias.
    const D3DXMATRIX screenMatrix = camera->GetViewProjection() * bias;
    const int32 technique = ShadowTechnique(m_Engine);
    m_LastTechnique = technique;
    // The loop index also selects the texture matrix, so it must stay within the manager's limit.
    const size_t count = std::min(lakes.size(), CLakeManager::kMaxVisibleLakes);
    for (size_t i = 0; i < count; ++i) {
        const SLake* lake = lakes[i];
        CVertexBuffer* vertices = lake->m_pVertices;
        CIndexBuffer* indices = lake->m_pIndices;
        // The strides are divisors in the draw call below.
        if (!vertices || !indices || vertices->GetStride() <= 0 || indices->GetStride() <= 0)
            continue;
        vertices->Bind(0);
        indices->Bind();
        // Eight consecutive floats starting at ReferenceX are read as two vectors, so the order of
        // these fields must match the shader constants.
        const float* params = &lake->m_Params.ReferenceX;
        constants->SetVectorsIfDifferent(m_LakeDesc, params, 1);
        constants->SetVectorsIfDifferent(m_LakeColour, params + 4, 1);
        const D3DXMATRIX reflection = m_pLakes->GetLakeTextureMatrix(int32(i), true);
        const D3DXMATRIX model = LakeModelTransform(*lake);
        // The vertex is moved onto the lake's surface before the reflection matrix applies.
        const D3DXMATRIX withModel = model * reflection;
        constants->SetMatrixIfDifferent(m_LakeModelViewProjection, &withModel._11);
        const D3DXMATRIX plain = screen ? screenMatrix : m_pLakes->GetLakeTextureMatrix(int32(i), false);
        constants->SetMatrixIfDifferent(m_LakeViewProjection, &plain._11);
        if (shader->BeginTechnique(technique) > 0) {
            if (shader->BeginPass(0, 1)) {
                // Byte sizes become element counts: 1200 bytes of 2-byte indices are 600 indices.
                device->DrawIndexed(PT_TRIANGLELIST, uint32(indices->GetSize() / indices->GetStride()), 0,
                                    uint32(vertices->GetSize() / vertices->GetStride()), 0, 1, 0);
                ++m_Drawn;
                shader->EndPass();
            }
        }
        shader->EndTechnique();
    }
}

// Zeroing the y scale drops the stored depth: (10, 0.4, 20) with Level 5 becomes (10, 5, 20).
D3DXMATRIX CLakeRenderer::LakeModelTransform(const SLake& lake)
{
    // A mesh vertex is (x, relative depth, z): the surface lies at the level.
    D3DXMATRIX model;
    D3DXMatrixIdentity(&model);
    model._22 = 0.0f;
    model._42 = lake.m_Params.Level;
    return model;
}
