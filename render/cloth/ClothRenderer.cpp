#include "render/cloth/ClothRenderer.h"

#include "render/cloth/ClothManager.h"
#include "render/core/RenderEngine.h"

void CClothRenderer::BeginFrame()
{
    if (!m_Engine || m_Engine->m_FrameTime == 0)
        return;
    if (auto* manager = dynamic_cast<CClothManager*>(m_Engine->GetManager(MANAGER_CLOTH)))
        manager->ProcessDeferredReleases();
}
