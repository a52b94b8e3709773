/*
 * Draws what CGroundEffectManager prepared for the frame and holds no effect data of its own. Init
 * looks up the managers and registers the shader constants, and Render does nothing until that has
 * succeeded for the manager and the constants. Sand is cut into batches that fit the shader's
 * constant array, all drawn from the same static mesh. Fogbanks are drawn straight from their own
 * sprite arrays, so they must stay alive and unchanged in length while Render runs.
 */
#include "render/environment/GroundEffectRenderer.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/environment/GroundEffectManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"

#include <algorithm>

int32 CGroundEffectRenderer::Init()
{
    CRenderer::Init();
    m_pManager = m_Engine ? dynamic_cast<CGroundEffectManager*>(m_Engine->GetManager(MANAGER_GROUNDEFFECT)) : nullptr;
    m_pConstants = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    m_pSprites = m_Engine ? dynamic_cast<CSpriteManager*>(m_Engine->GetManager(MANAGER_SPRITE)) : nullptr;
    if (!m_pManager || !m_pConstants || !m_pSprites)
        return 0;
    m_SandSettings = m_pConstants->RegisterConstant("cSandSettings", CT_VECTOR, 1);
    // Two registers for each of 103 + 1 vertices, 208 in all, the same size that the manager
    // compiles into the sand shader.
    m_SandInstances = m_pConstants->RegisterConstant(
        "cSandInst", CT_VECTOR, m_pManager->GetRegistersPerVertex() * (m_pManager->GetSegmentsPerBatch() + 1));
    m_FogProjection = m_pConstants->RegisterConstant("cFogProjDesc", CT_VECTOR, 1);
    return 1;
}

void CGroundEffectRenderer::Render()
{
    // Leaving before the draw methods keeps the batch list and the fog count of the last main
    // pass.
    if (!m_Engine || !m_pManager || !m_pConstants || !(m_Engine->GetPassFlags() & 1u))
        return;
    DrawSandDrifts();
    DrawFogbanks();
}

void CGroundEffectRenderer::DrawFogbanks()
{
    m_FogDraws = 0;
    auto* cameras = dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera || !m_pSprites)
        return;
    // The sprites' scale against a view of 45 degrees.
    const float projection[4] = {0.7853982f / camera->m_FieldOfView, 0.0f, 0.0f, 0.0f};
    // A field of view of 45 degrees gives 1, one of 90 degrees 0.5.
    m_pConstants->SetVectorsIfDifferent(m_FogProjection, projection, 1);
    // A copy, because the chunk set below is a local that must not stay behind in the manager's
    // batch. RenderBatch has to finish with it before the loop turns.
    SPRITE_BATCH batch = m_pManager->GetFogBatch();
    for (const FOGBANK* fogbank : m_pManager->GetVisibleFogbanks()) {
        SPRITE_CHUNK chunk;
        chunk.Count = static_cast<int32>(fogbank->Sprites.size());
        chunk.Data = &fogbank->Sprites[0].X;
        batch.Chunks = &chunk;
        batch.ChunkCount = 1;
        m_pSprites->RenderBatch(&batch, false);
        ++m_FogDraws;
    }
}

void CGroundEffectRenderer::DrawSandDrifts()
{
    m_Batches.clear();
    CShader* shader = m_pManager->GetSandShader();
    CVertexBuffer* vertices = m_pManager->GetStripVertexBuffer();
    CIndexBuffer* indices = m_pManager->GetStripIndexBuffer();
    const std::vector<SANDDRIFT_VERTEX>& strip = m_pManager->GetFrameStrip();
    CDirect3D* device = m_Engine->m_pDevice;
    // Two vertices are the least that form a segment, and the stride divides the buffer size
    // below.
    if (!shader || !vertices || !indices || !device || strip.size() < 2 || vertices->GetStride() <= 0)
        return;
    vertices->Bind(0);
    indices->Bind();
    const uint32 vertexCount = uint32(vertices->GetSize() / vertices->GetStride());
    const float settings[4] = {float(m_pManager->GetRegistersPerVertex()), m_pManager->GetTime(), 0.0f, 0.0f};
    m_pConstants->SetVectorsIfDifferent(m_SandSettings, settings, 1);
    m_pConstants->SetTexture(m_pConstants->RegisterConstant("cTexture0", CT_TEXTURE, 1), m_pManager->GetSandTexture());
    const int32 segments = static_cast<int32>(strip.size()) - 1;
    const int32 perBatch = m_pManager->GetSegmentsPerBatch();
    const int32 registers = m_pManager->GetRegistersPerVertex();
    const int32 passes = shader->BeginTechnique(0);
    for (int32 p = 0; p < passes; ++p) {
        // Neighbouring batches share a vertex: g segments need g + 1 vertices, but h moves on by
        // g. A strip of 250 vertices has 249 segments, drawn as 103, 103 and 43 from the vertices
        // 0, 103 and 206.
        for (int32 h = 0; h < segments;) {
            const int32 g = std::min(segments - h, perBatch);
            // Reads g + 1 whole vertices from the first one's X, which depends on SANDDRIFT_VERTEX
            // being exactly two registers long.
            m_pConstants->SetVectorsIfDifferent(m_SandInstances, &strip[size_t(h)].X, registers * (g + 1));
            if (shader->BeginPass(p, 1)) {
                device->DrawIndexed(PT_TRIANGLELIST, uint32(g) * 6u, 0, vertexCount, 0, 1, 0);
                shader->EndPass();
            }
            m_Batches.push_back({h, g});
            h += g;
        }
    }
    shader->EndTechnique();
}
