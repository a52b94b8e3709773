/*
 * Draws the sky dome in two steps: a visibility test against the active camera, then a strip draw
 * in the passes that show sky. PrepareObjects leaves its answer in m_Visible and Render reads it,
 * so PrepareObjects has to run first in a frame. The buffers, shader and texture stay with the sky
 * manager that Init looks up; Render fetches them on each call and draws nothing when one is
 * absent.
 */
#include "render/environment/SkyRenderer.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/environment/SkyManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

namespace {
// The lake refraction views and the water refraction pass.
constexpr uint32 kRefractionPasses = 0xF0020u;
} // namespace

int32 CSkyRenderer::Init()
{
    CRenderer::Init();
    m_pConstants = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    m_pSky = m_Engine ? dynamic_cast<CSkyManager*>(m_Engine->GetManager(MANAGER_SKY)) : nullptr;
    return 1;
}

void CSkyRenderer::PrepareObjects()
{
    CRenderer::PrepareObjects();
    m_Visible = 0;
    auto* cameras = m_Engine ? dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return;
    camera->UpdateViewProjection();
    D3DXVECTOR3 top;
    // Clip x 0, y 1, z 1 is the middle of the far plane's top edge; the transform divides by w and
    // gives a world position. With a wave height sum of 3 the limit is -1.5, so a top.y of -1
    // counts as visible and -2 does not.
    const D3DXVECTOR3 clip(0.0f, 1.0f, 1.0f);
    D3DXVec3TransformCoord(&top, &clip, &camera->m_InverseViewProjection);
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    const float lowest = water ? -water->GetWaveHeightSum() / 2.0f : 0.0f;
    m_Visible = top.y >= lowest ? 1 : 0;
}

void CSkyRenderer::Render()
{
    if (!m_Visible || !m_Engine || !m_pSky || !m_pConstants)
        return;
    const uint32 pass = m_Engine->GetPassFlags();
    if (!(pass & 1u) && !(pass & kRefractionPasses))
        return;
    CShader* shader = m_pSky->GetShader();
    CVertexBuffer* vertices = m_pSky->GetDomeVertexBuffer();
    CIndexBuffer* indices = m_pSky->GetDomeIndexBuffer();
    CTexture* texture = m_pSky->GetSkyTexture();
    CDirect3D* device = m_Engine->m_pDevice;
    if (!shader || !vertices || !indices || !texture || !device || vertices->GetStride() <= 0 ||
        indices->GetStride() <= 0)
        return;
    vertices->Bind(0);
    indices->Bind();
    m_pConstants->SetTexture(m_pConstants->RegisterConstant("cTexture0", CT_TEXTURE, 1), texture);
    const uint32 vertexCount = uint32(vertices->GetSize() / vertices->GetStride());
    // A refraction bit wins over the main bit when both are set. The horizon range is the tail of
    // the strip: 924 + 133 = 1057 indices.
    const bool horizon = (pass & kRefractionPasses) != 0;
    const uint32 first = horizon ? uint32(m_pSky->GetHorizonStart()) : 0u;
    const uint32 count = horizon ? uint32(m_pSky->GetHorizonCount()) : uint32(indices->GetSize() / indices->GetStride());
    const int32 passes = shader->BeginTechnique(0);
    for (int32 p = 0; p < passes; ++p) {
        // A pass that fails to begin skips its EndPass too.
        if (!shader->BeginPass(p, 1))
            continue;
        if (device->DrawIndexed(PT_TRIANGLESTRIP, count, first, vertexCount, 0, 1, 0)) {
            m_LastFirst = first;
            m_LastCount = count;
            ++m_Draws;
        }
        shader->EndPass();
    }
    shader->EndTechnique();
}
