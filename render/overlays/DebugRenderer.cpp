/*
 * Draws the debug shapes listed for a frame, each by the route its kind calls for: meshes through
 * the debug effect here, volume lines and sprites by handing their float arrays to other
 * renderers. PrepareObjects brings the device buffers up to date before Render walks the same
 * list, and DrawObject picks the route. The list holds plain pointers to objects it does not own,
 * so a shape that is released has to leave the list through Forget or NewFrame. The mesh route can
 * also be called directly with an object outside the list, and then updates a changed buffer
 * itself.
 */
#include "render/overlays/DebugRenderer.h"

#include "platform/D3DXMath.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/DebugManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"

#include <algorithm>
#include <cstring>

// A missing manager or effect leaves m_pShader null and still returns 1. DrawMesh then returns 0
// for each mesh, while volume lines and sprites do not depend on this effect.
int32 CDebugRenderer::Init()
{
    m_Objects.clear();
    auto* shaders = m_Engine != nullptr ? dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)) : nullptr;
    m_pShader = shaders != nullptr ? shaders->LoadShader(kShaderFile, nullptr, true) : nullptr;
    return 1;
}

int32 CDebugRenderer::Release()
{
    m_Objects.clear();
    return 1;
}

// The base class starts its frame before the manager releases the old shapes, so that the list is
// done with them by the time they go.
void CDebugRenderer::NewFrame()
{
    CRenderer::NewFrame();
    if (m_Engine != nullptr)
        if (auto* manager = dynamic_cast<CDebugManager*>(m_Engine->GetManager(MANAGER_DEBUG)))
            manager->ReleaseFrameShapes();
}

// Removes every entry equal to the pointer and keeps the order of the rest, which is the draw
// order. An object that is not listed changes nothing, and the object itself is not deleted.
void CDebugRenderer::Forget(const CRenderObject* object)
{
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object), m_Objects.end());
}

// The cast is unchecked, so the list must hold nothing but CDebugRenderObject entries; Render
// relies on the same rule.
void CDebugRenderer::PrepareObjects()
{
    for (CRenderObject* object : m_Objects)
        static_cast<CDebugRenderObject*>(object)->UpdateBuffers();
}

void CDebugRenderer::Render()
{
    if (m_Engine == nullptr || !(m_Engine->GetPassFlags() & 1u))
        return;
    for (CRenderObject* object : m_Objects)
        DrawObject(static_cast<CDebugRenderObject*>(object));
}

// The result of the chosen draw is dropped here; callers that need to know whether something was
// drawn call the specific method.
void CDebugRenderer::DrawObject(CDebugRenderObject* object)
{
    if (object == nullptr)
        return;
    if (object->m_Kind == CDebugRenderObject::kVolumeLines)
        DrawVolumeLines(object);
    else if (object->m_Kind == CDebugRenderObject::kSprites)
        DrawSprites(object);
    else
        DrawMesh(object);
}

int32 CDebugRenderer::DrawMesh(CDebugRenderObject* object)
{
    if (object == nullptr)
        return 0;
    // A conforming object's buffer already holds world positions.
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const float* world = (object->m_Flags & CDebugRenderObject::kConformToTerrain) ? static_cast<const float*>(identity)
                                                                                    : object->GetWorldMatrix();
    return DrawMesh(object, world, object->m_Colour);
}

// Every check that returns 0 comes before the first bind or constant write, so a refused mesh
// leaves the device state as it was. The caller's matrix is used as given, even for a conforming
// object; only the overload above swaps in the identity.
int32 CDebugRenderer::DrawMesh(CDebugRenderObject* object, const float world[16], const float colour[4])
{
    CDirect3D* device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    if (object == nullptr || device == nullptr || device->GetConstantsCache() == nullptr || m_pShader == nullptr)
        return 0;
    // Shapes drawn at once by other render code were never prepared.
    if (object->m_Flags & CDebugRenderObject::kGeometryChanged)
        object->UpdateBuffers();
    CVertexBuffer* vertices = object->GetVertexBuffer();
    // The stride is a divisor below, so a buffer without one is turned away here.
    if (vertices == nullptr || vertices->GetStride() <= 0)
        return 0;
    auto* cameras = dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    if (camera == nullptr)
        return 0;
    const D3DXMATRIX& viewProjection = camera->GetViewProjection();
    const D3DXMATRIX placed(world);
    // The world matrix stands on the left because D3DX matrices transform row vectors: a vertex
    // goes to world space first, then through view and projection.
    const D3DXMATRIX worldViewProjection = placed * viewProjection;

    vertices->Bind(0);
    // Counts come from the buffer sizes in bytes, not from m_VertexCount: 56 bytes at a stride of
    // 28 give 2 vertices, one line.
    const uint32 vertexCount = static_cast<uint32>(vertices->GetSize() / vertices->GetStride());
    CIndexBuffer* indices = object->GetIndexBuffer();
    // Stays 0 without a usable index buffer, which selects the plain Draw call in the pass loop.
    uint32 indexCount = 0;
    if (indices != nullptr && indices->GetStride() > 0) {
        indices->Bind();
        indexCount = static_cast<uint32>(indices->GetSize() / indices->GetStride());
    }
    // Line list is the default, so wire spheres, boxes, circles and cylinders need no case of
    // their own. A new kind made of triangles must be added here or it is drawn as lines.
    int32 primitive = PT_LINELIST;
    if (object->m_Kind == CDebugRenderObject::kTriangles || object->m_Kind == CDebugRenderObject::kIndexedTriangles)
        primitive = PT_TRIANGLELIST;
    else if (object->m_Kind == CDebugRenderObject::kSolidSphere)
        primitive = PT_TRIANGLESTRIP;

    // Each shared constant is written only when its value changed.
    CConstantsCache* constants = device->GetConstantsCache();
    constants->SetMatrixIfDifferent(constants->RegisterConstant("cMtxWorld", CT_MATRIX, 1), world);
    constants->SetMatrixIfDifferent(constants->RegisterConstant("cMtxWorldViewProj", CT_MATRIX, 1),
                                    static_cast<const float*>(worldViewProjection));
    constants->SetVectorsIfDifferent(constants->RegisterConstant("cMatEmissive", CT_VECTOR, 1), colour, 1);

    // Only the low three bits choose the technique, 0 to 7; the placement and change flags sit
    // much higher and do not disturb it.
    const int32 passes = m_pShader->BeginTechnique(static_cast<int32>(object->m_Flags & 7u));
    for (int32 pass = 0; pass < passes; ++pass) {
        if (m_pShader->BeginPass(pass, 1) != 1)
            continue;
        // The constants set above are committed inside the pass, after BeginPass and before the
        // draw that reads them. A pass that does not begin is skipped without an EndPass.
        m_pShader->CommitConstants();
        if (indexCount > 0)
            device->DrawIndexed(primitive, indexCount, 0, vertexCount, 0, 1, 0);
        else
            device->Draw(primitive, vertexCount, 0, 1);
        m_pShader->EndPass();
    }
    m_pShader->EndTechnique();
    // An effect that offers no pass has drawn nothing, so the mesh is not counted. Otherwise it
    // counts once, however many passes it took.
    if (passes <= 0)
        return 0;
    ++m_MeshesDrawn;
    return 1;
}

VOLUMELINE_DESC CDebugRenderer::VolumeLineDescription(const CDebugRenderObject& object)
{
    VOLUMELINE_DESC description;
    description.Format = 3;
    // Depth writing is on in both cases; a texture only adds the textured flag.
    description.Flags = object.GetTexture() != nullptr ? VOLUMELINE_TEXTURED | VOLUMELINE_ZWRITE : VOLUMELINE_ZWRITE;
    description.Width = 1.0f;
    description.Value = 0.0f;
    description.DepthOffset = object.m_VolumeLineDepthOffset;
    return description;
}

int32 CDebugRenderer::DrawVolumeLines(const CDebugRenderObject* object)
{
    if (object == nullptr || object->m_VolumeLines.empty() || m_Engine == nullptr)
        return 0;
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    if (lines == nullptr)
        return 0;
    // The texture goes in before the lines are handed over, since the description carries only a
    // flag for it and not the texture itself.
    if (object->GetTexture() != nullptr && m_Engine->m_pDevice != nullptr)
        if (CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache())
            constants->SetTexture(kConstantTexture0, object->GetTexture());
    // Twelve floats make one line, so an array of 24 floats is passed as 2 lines.
    return lines->AddPrimitives(VolumeLineDescription(*object), object->m_VolumeLines.data(),
                                static_cast<int32>(object->m_VolumeLines.size() / 12), 1, nullptr, 0, -1, 0);
}

// Unlike the mesh route this needs the object's own sprite effect, and returns 0 without one.
int32 CDebugRenderer::DrawSprites(const CDebugRenderObject* object)
{
    if (object == nullptr || object->m_Sprites.empty() || object->GetSpriteShader() == nullptr || m_Engine == nullptr)
        return 0;
    auto* sprites = dynamic_cast<CSpriteManager*>(m_Engine->GetManager(MANAGER_SPRITE));
    if (sprites == nullptr)
        return 0;
    // The effect reads the texture as the first of the shared texture constants.
    if (object->GetTexture() != nullptr && m_Engine->m_pDevice != nullptr)
        if (CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache())
            constants->SetTexture(kConstantTexture0, object->GetTexture());
    // The chunk points straight into the object's array, with eight floats to a sprite: 16 floats
    // give 2 sprites.
    const SPRITE_CHUNK chunk {static_cast<int32>(object->m_Sprites.size() / 8), object->m_Sprites.data()};
    SPRITE_BATCH batch;
    batch.Shader = object->GetSpriteShader();
    batch.SpriteTexture = object->GetTexture();
    // Technique 0 is used with a texture and 1 without.
    batch.Technique = object->GetTexture() != nullptr ? 0 : 1;
    batch.FloatsPerSprite = 8;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
    ++m_SpritesDrawn;
    return 1;
}
