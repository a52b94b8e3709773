#include "render/overlays/DebugRenderer.h"

#include "render/core/RenderEngine.h"
#include "render/overlays/DebugManager.h"

void CDebugRenderer::NewFrame()
{
    CRenderer::NewFrame();
    if (m_Engine != nullptr)
        if (auto* manager = dynamic_cast<CDebugManager*>(m_Engine->GetManager(MANAGER_DEBUG)))
            manager->ReleaseFrameShapes();
}

void CDebugRenderer::Render()
{
    if (m_Engine == nullptr || !(m_Engine->GetPassFlags() & 1u))
        return;
    for (CRenderObject* object : m_Objects)
        DrawObject(static_cast<const CDebugRenderObject*>(object));
}

void CDebugRenderer::DrawObject(const CDebugRenderObject* object)
{
    if (object == nullptr)
        return;
    if (object->m_Kind == CDebugRenderObject::kVolumeLines)
        DrawVolumeLines(object);
    else if (object->m_Kind == CDebugRenderObject::kSprites)
        m_SpritesDrawn += object->m_Sprites.empty() ? 0 : 1;
    else
        ++m_MeshesDrawn;
}

VOLUMELINE_DESC CDebugRenderer::VolumeLineDescription(const CDebugRenderObject& object)
{
    VOLUMELINE_DESC description;
    description.Format = 3;
    description.Flags = VOLUMELINE_ZWRITE;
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
    return lines->AddPrimitives(VolumeLineDescription(*object), object->m_VolumeLines.data(),
                                static_cast<int32>(object->m_VolumeLines.size() / 12), 1, nullptr, 0, -1, 0);
}
