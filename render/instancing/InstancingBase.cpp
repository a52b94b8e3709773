/*
 * Ties a data node to a shared geometry record and draws instances from it. Attach stores the
 * record, looks up the constant indices and counts the reference; a derived class then fills the
 * record in BuildBuffers, sized by ComputeCopies and ComputeInstancesPerDraw. For a draw,
 * GetTechniqueIndex picks the technique, SetInstanceConstants sends one object's values and Draw
 * issues the calls, provided the buffers are built. Release ends the sharing, and the last one
 * frees the GPU buffers. Because the record is shared, destroying or rebuilding its buffers
 * affects each node that holds it.
 */
#include "render/instancing/InstancingBase.h"

#include "render/config/ModelConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "render/instancing/InstancingConfig.h"
#include "render/instancing/InstancingManager.h"
#include "render/instancing/InstancingRenderObject.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{

// Any one of these pass flags moves the technique into the range 3 to 5.
constexpr uint32 kShadowPassBits = 0x2 | 0x4 | 0x8 | 0x10;
// The cut-out shader of the instanced models, drawn in its own phase.
constexpr int32 kCutOutShader = 4;

// Null without an engine or device, so callers need just one test before they touch constants.
CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}
} // namespace

CInstancingRenderer* CInstancingBase::Renderer() const
{
    return m_pEngine ? dynamic_cast<CInstancingRenderer*>(m_pEngine->GetRenderer(RENDERER_INSTANCING)) : nullptr;
}

CBufferManager* CInstancingBase::Buffers() const
{
    return m_pEngine ? dynamic_cast<CBufferManager*>(m_pEngine->GetManager(MANAGER_BUFFER)) : nullptr;
}

int32 CInstancingBase::GetTechniqueIndex(const CInstancingRenderObject& object) const
{
    // Transparency counts only on the general path; a batched object gets 1 either way. A batched
    // object in a shadow pass ends at 1 + 3 = 4, and a transparent general one under shadow mode
    // 0x1 at 2 + 12 = 14.
    int32 technique = !object.m_GeneralPath ? 1 : object.m_Transparent ? 2 : 0;
    const CInstancingConfigData* data = object.GetData();
    const CMaterialConfigData* material = data ? data->GetFirstMaterial() : nullptr;
    // Without a material, or with the cut-out shader, the plain path index is used in every pass
    // and shadow mode.
    if (!material || material->m_ShaderIndex == kCutOutShader || !m_pEngine)
        return technique;
    // The pass is tested before the shadow mode, so the two offsets never add up.
    if (m_pEngine->GetPassFlags() & kShadowPassBits)
        return technique + 3;
    const auto* shadows = dynamic_cast<const CShadowManager*>(m_pEngine->GetManager(MANAGER_SHADOW));
    const uint32 mode = shadows ? shadows->GetFlags() : 0;
    // If several mode bits are set, the first match wins in the order 0x4, 0x2, 0x1: flags 0x5 add
    // 6, not 12.
    if (mode & 0x4)
        technique += 6;
    else if (mode & 0x2)
        technique += 9;
    else if (mode & 0x1)
        technique += 12;
    return technique;
}

int32 CInstancingBase::AddReference(const void* key)
{
    if (m_pBuffer && key)
        ++m_pBuffer->m_ReferenceCount;
    return 0;
}

void CInstancingBase::Attach(INSTANCING_BUFFER* buffer, const void* key)
{
    // The old pointer is overwritten without being released, so a node that still holds a record
    // has to call Release first.
    m_pBuffer = buffer;
    m_InstanceCount = 0;
    // Without a constants cache the indices keep their earlier values, -1 at the start.
    if (CConstantsCache* constants = ConstantsOf(m_pEngine)) {
        m_Constants[CONSTANT_ALPHA] = constants->RegisterConstant("cAlpha", CT_VECTOR, 1);
        m_Constants[CONSTANT_POSITION] = constants->RegisterConstant("cPosition", CT_VECTOR, 1);
        m_Constants[CONSTANT_ROTATION] = constants->RegisterConstant("cRotation", CT_VECTOR, 1);
        m_Constants[CONSTANT_SCALE] = constants->RegisterConstant("cScale", CT_VECTOR, 1);
        m_Constants[CONSTANT_CAMERA_ANGLES] = constants->RegisterConstant("cCameraAngles", CT_VECTOR, 1);
        m_Constants[CONSTANT_SELECTION_COLOR] = constants->RegisterConstant("cSelectionColor", CT_VECTOR, 1);
        m_Constants[CONSTANT_COLOR_VARIANZ] = constants->RegisterConstant("cColorVarianz", CT_VECTOR, 1);
        m_Constants[CONSTANT_COLOR_MODIFIER] = constants->RegisterConstant("cColorModifier", CT_VECTOR, 1);
        m_Constants[CONSTANT_DIFFUSE_MAP] = constants->RegisterConstant("tDiffuseMap", CT_TEXTURE, 1);
        m_Constants[CONSTANT_NORMAL_MAP] = constants->RegisterConstant("tNormalMap", CT_TEXTURE, 1);
    }
    // This call is virtual: a derived class takes its key here, and the base version counts the
    // reference on the record set above.
    AddReference(key);
}

void CInstancingBase::SetInstanceConstants(const CInstancingRenderObject& object)
{
    CConstantsCache* constants = ConstantsOf(m_pEngine);
    if (!constants)
        return;
    const auto* cameras = dynamic_cast<const CCameraManager*>(m_pEngine->GetManager(MANAGER_CAMERA));
    // The current camera is preferred and the scene camera is the fallback. With neither, the
    // camera angles are not sent and the constant keeps what it had.
    const CCamera* camera = cameras ? (cameras->m_pCurrentCamera ? cameras->m_pCurrentCamera : cameras->m_pSceneCamera)
                                    : nullptr;
    if (camera) {
        // The view direction becomes two angles in radians: the negated heading in the xz plane
        // and the elevation above it. Looking along +z gives -pi/2 and 0; looking along +x and
        // down by 45 degrees gives 0 and -pi/4.
        D3DXVECTOR3 view = camera->m_Target - camera->m_Position;
        D3DXVec3Normalize(&view, &view);
        // The fourth component is not read by the effects; 0.
        const float angles[4] = {-std::atan2(view.z, view.x), std::atan2(view.y, std::sqrt(view.x * view.x + view.z * view.z)),
                                 0.0f, 0.0f};
        constants->SetVectorsIfDifferent(m_Constants[CONSTANT_CAMERA_ANGLES], angles, 1);
    }
    // The fourth component carries the x part of the rotation, which the rotation constant sends
    // as well.
    const float position[4] = {object.m_Position[0], object.m_Position[1], object.m_Position[2], object.m_Rotation.x};
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_POSITION], position, 1);
    const float rotation[4] = {object.m_Rotation.x, object.m_Rotation.y, object.m_Rotation.z, object.m_Rotation.w};
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_ROTATION], rotation, 1);
    const float scale[4] = {object.m_Scale, object.m_Scale, object.m_Scale, 1.0f};
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_SCALE], scale, 1);
    static constexpr float kSelected[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // The switch belongs to the engine, not to the object: while it is on, each object drawn gets
    // red instead of its own colour.
    const bool selected = (m_pEngine->m_RenderSwitches[3] & 0x1u) != 0;
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_SELECTION_COLOR], selected ? kSelected : object.m_Color, 1);
    static constexpr float kVarianz[4] = {0.3f, 0.5f, 0.3f, 1.0f};
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_COLOR_VARIANZ], kVarianz, 1);
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_COLOR_MODIFIER], object.m_ColorModifier, 1);
    const CInstancingConfigData* data = object.GetData();
    // Without a material the textures set for an earlier object stay in place.
    if (const CMaterialConfigData* material = data ? data->GetFirstMaterial() : nullptr) {
        constants->SetTexture(m_Constants[CONSTANT_DIFFUSE_MAP], material->m_pTextures[0]);
        constants->SetTexture(m_Constants[CONSTANT_NORMAL_MAP], material->m_pTextures[1]);
    }
}

void CInstancingBase::Draw(uint32 passCount, CShader* effect, uint32 instanceCount, int32 mode)
{
    const INSTANCING_BUFFER* buffer = m_pBuffer;
    // The written counts are zero until a build succeeds, so a record with missing or half-made
    // buffers is passed over here.
    if (!effect || !buffer || !buffer->m_pVertexBuffer || buffer->m_VerticesWritten == 0 || !buffer->m_pIndexBuffer ||
        buffer->m_IndicesWritten == 0 || passCount == 0 || buffer->m_IndicesPerInstance == 0 || !m_pEngine ||
        !m_pEngine->m_pDevice)
        return;
    buffer->m_pIndexBuffer->Bind();
    buffer->m_pVertexBuffer->Bind(0);
    const bool commit = mode == CInstancingRenderer::MODE_CONST || mode == CInstancingRenderer::MODE_INDEX;
    for (uint32 pass = 0; pass < passCount; ++pass) {
        // Passes are begun and ended here only when there are several; a single pass is left to
        // the caller.
        if (passCount > 1)
            effect->BeginPass(static_cast<int32>(pass), 0);
        // The commit comes after BeginPass and before the first draw, so that draw sees the
        // constants set for it.
        if (commit && pass == 0)
            effect->CommitConstants();
        // The index and vertex counts are those of one copy; instanceCount alone says how many
        // instances are drawn.
        m_pEngine->m_pDevice->DrawIndexedInstanced(3, buffer->m_IndicesPerInstance, buffer->m_StartIndex,
                                                   buffer->m_VerticesPerInstance, 0, instanceCount, 0,
                                                   mode == CInstancingRenderer::MODE_CONST ? 1 : 0, 1);
        if (passCount > 1)
            effect->EndPass();
    }
}

uint32 CInstancingBase::ComputeCopies(uint32 verticesPerInstance) const
{
    const CInstancingRenderer* renderer = Renderer();
    uint32 copies = renderer && renderer->GetMode() == CInstancingRenderer::MODE_CONST ? renderer->GetMaxBatchSize() : 1;
    // Copy c's indices are offset by c x vertices in 16 bits: no copy may
    // start beyond what they address.
    if (verticesPerInstance > 0)
        copies = std::min(copies, 65536u / verticesPerInstance);
    // At least one copy is returned, even for a batch size of 0. With a batch size of 200, 400
    // vertices per copy give 163 copies and 100 vertices give the full 200.
    return std::max(copies, 1u);
}

uint32 CInstancingBase::ComputeInstancesPerDraw(uint32 indicesPerInstance, uint32 copies) const
{
    const CInstancingRenderer* renderer = Renderer();
    // This also keeps the division below from dividing by zero.
    if (!renderer || indicesPerInstance == 0)
        return 1;
    uint32 limit = renderer->GetMaxBatchSize();
    // In constant mode a draw cannot cover more instances than there are copies in the buffers.
    // With 163 copies and 600 indices each, 65535 / 600 lowers the limit further to 109.
    if (renderer->GetMode() == CInstancingRenderer::MODE_CONST)
        limit = std::min(limit, copies);
    return std::min(limit, 65535u / indicesPerInstance);
}

void CInstancingBase::DestroyBuffers()
{
    if (!m_pBuffer)
        return;
    if (CBufferManager* buffers = Buffers()) {
        buffers->DestroyVertexBuffer(m_pBuffer->m_pVertexBuffer);
        buffers->DestroyIndexBuffer(m_pBuffer->m_pIndexBuffer);
    }
    // Pointers and counts are cleared even without a buffer manager, so Draw rejects the record
    // until it is built again.
    m_pBuffer->m_pVertexBuffer = nullptr;
    m_pBuffer->m_pIndexBuffer = nullptr;
    m_pBuffer->m_VerticesWritten = 0;
    m_pBuffer->m_IndicesWritten = 0;
}

void CInstancingBase::Release()
{
    // With two nodes on a record, the first Release only lowers the count to 1 and the second
    // frees the buffers. They must go before ReleaseBuffer, after which the record belongs to the
    // manager again.
    if (m_pBuffer && --m_pBuffer->m_ReferenceCount <= 0) {
        DestroyBuffers();
        m_pBuffer->m_StartIndex = 0;
        m_pBuffer->m_IndicesPerInstance = 0;
        if (auto* manager = m_pEngine ? dynamic_cast<CInstancingManager*>(m_pEngine->GetManager(MANAGER_INSTANCING)) : nullptr)
            manager->ReleaseBuffer(m_pBuffer);
    }
    // Each node lets go of its pointer, even if others still use the record, so a second Release
    // on the same node does not count down twice.
    m_pBuffer = nullptr;
}
