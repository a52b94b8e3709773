#include "render/resources/TextureManager.h"

#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/resources/Texture.h"

CTextureManager::~CTextureManager()
{
    Release();
}

int32 CTextureManager::Release()
{
    while (!m_LivePooledTargets.empty())
        ReleasePooledRenderTarget(m_LivePooledTargets.back());
    return 1;
}

SPooledRenderTarget* CTextureManager::CreatePooledRenderTarget(int32 width, int32 height, int32 colourFormat)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (!device)
        return nullptr;
    RENDERTARGET_DESC description;
    description.Width = width;
    description.Height = height;
    description.ColourFormat = colourFormat;
    description.DepthFormat = static_cast<int32>(device->GetSettings().DepthStencilFormat);
    // Both buffers kept, no cube.
    description.Flags = 0;
    description.Cube = 0;
    CRenderTarget* target = device->NewRenderTarget(&description);
    if (!target)
        return nullptr;
    if (m_FreePooledTargets.empty()) {
        for (size_t i = 0; i < kPooledTargetsPerBlock; ++i)
            m_PooledTargetStore.emplace_back();
        for (size_t i = 0; i < kPooledTargetsPerBlock; ++i)
            m_FreePooledTargets.push_back(&m_PooledTargetStore[m_PooledTargetStore.size() - 1 - i]);
    }
    SPooledRenderTarget* entry = m_FreePooledTargets.back();
    m_FreePooledTargets.pop_back();
    entry->m_pRenderTarget = target;
    entry->m_Index = static_cast<int32>(m_LivePooledTargets.size());
    m_LivePooledTargets.push_back(entry);
    return entry;
}

void CTextureManager::ReleasePooledRenderTarget(SPooledRenderTarget* entry)
{
    if (!entry || entry->m_Index < 0 || static_cast<size_t>(entry->m_Index) >= m_LivePooledTargets.size() ||
        m_LivePooledTargets[static_cast<size_t>(entry->m_Index)] != entry)
        return;
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (entry->m_pRenderTarget) {
        if (device)
            device->DeleteResource(entry->m_pRenderTarget);
        else
            delete entry->m_pRenderTarget;
    }
    entry->m_pRenderTarget = nullptr;
    // The last live entry takes the freed place.
    SPooledRenderTarget* last = m_LivePooledTargets.back();
    m_LivePooledTargets[static_cast<size_t>(entry->m_Index)] = last;
    last->m_Index = entry->m_Index;
    m_LivePooledTargets.pop_back();
    entry->m_Index = -1;
    m_FreePooledTargets.push_back(entry);
}

CTexture* CTextureManager::LoadTexture(const char* file)
{
    (void)file;
    return nullptr;
}

CTexture* CTextureManager::LoadTexture(const WCHAR* file)
{
    (void)file;
    return nullptr;
}

int32 CTextureManager::ReleaseTexture(CTexture* texture)
{
    // Nothing is registered yet: a texture handed here belongs to no one else.
    if (!texture)
        return 0;
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (device)
        device->DeleteResource(texture);
    else
        delete texture;
    return 1;
}

bool CTextureManager::IsTextureReady(CTexture* texture)
{
    // No load is ever queued yet.
    return texture != nullptr;
}

CTexture* CTextureManager::GetMipMapVisualizationTexture()
{
    if (!m_MipMapVisualization)
        m_MipMapVisualization = LoadTexture("data\\graphics\\effects\\mipmapvisualization\\mipmapvisualization.dds");
    return m_MipMapVisualization;
}
