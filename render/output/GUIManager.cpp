#include "render/output/GUIManager.h"

#include "render/core/RenderEngine.h"
#include "engine/services/FreeingObjectPool.h"
#include "render/output/Font.h"
#include "render/output/GUIFont.h"
#include "render/output/MiniMap.h"
#include "render/output/VideoTexture.h"

CGUIManager::CGUIManager() : m_FontPool(std::make_unique<CFreeingObjectPool<CGUIFont>>()) {}
CGUIManager::~CGUIManager() = default;

CGUIFont* CGUIManager::CreateGUIFont(const SFontDescription& description)
{
    CGUIFont* font = m_FontPool->Allocate();
    if (font->Create(this, description) != 1) {
        m_FontPool->Free(font);
        return nullptr;
    }
    return font;
}

void CGUIManager::DeleteGUIFont(CGUIFont* font)
{
    if (font == nullptr)
        return;
    font->Release();
    m_FontPool->Free(font);
}

CFont* CGUIManager::CreateFont(const SFontDescription& description)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    CFont* font = device ? device->NewFont(&description) : nullptr;
    if (font)
        font->m_Description = description;
    return font;
}

void CGUIManager::ReleaseFont(CFont* font)
{
    if (!font)
        return;
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (device)
        device->DeleteResource(font);
    else
        delete font;
}

CVideoTexture* CGUIManager::CreateVideo(const char* file, int32 flags, float volume)
{
    (void)file;
    (void)flags;
    (void)volume;
    return nullptr;
}

void CGUIManager::ReleaseVideo(CVideoTexture* video)
{
    delete video;
}

bool CGUIManager::DrawVideo(CVideoTexture* video, const float rectangle[4], const float uv0[2], const float uv1[2],
                            uint32 colour)
{
    (void)rectangle;
    (void)uv0;
    (void)uv1;
    (void)colour;
    // Nothing is decoded yet: an open video has not ended.
    return video && video->IsOpen();
}

void CGUIManager::SetMiniMap(std::unique_ptr<CMiniMap> miniMap)
{
    m_pMiniMap = std::move(miniMap);
}
