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

void CDebugRenderer::DrawObject(const CDebugRenderObject* object)
{
    if (object != nullptr)
        ++m_MeshesDrawn;
}
