/*
 * Keeps a byte count of streamed textures and holds it between thresholds by moving textures
 * between a resident list and a reduced one. Update does the work in a fixed order: it asks idle
 * resident textures to shrink, applies finished loads, requests new ones for reduced textures
 * drawn since the last pass, then rolls the use counts over. Texture objects call back through
 * AddTexture and RemoveTexture when re-created, so the lists can change in the middle of a walk.
 * Each entry in the pending map is a loader request that must go back through CancelRequest
 * exactly once.
 */
#include "render/resources/TextureStreamer.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

#include <algorithm>

// Only a start-up word 4 equal to 1 enables streaming, so a null engine leaves it off. Device type
// 2 gets the 256,000,000 byte limit, anything else 512,000,000.
CTextureStreamer::CTextureStreamer(CRenderEngine* engine, CTextureManager* textures)
    : m_Engine(engine), m_Textures(textures), m_Enabled(engine && engine->m_StartupParameters[4] == 1),
      m_HighThreshold(engine && engine->m_pDevice && engine->m_pDevice->GetDeviceType() == 2 ? kHighThreshold9
                                                                                              : kHighThreshold10)
{
}

CTextureStreamer::~CTextureStreamer()
{
    // Gives pending requests back through the engine's loader, so the engine pointer must still be
    // valid here.
    Clear();
}

bool CTextureStreamer::IsStreamed(const CTexture* texture)
{
    return texture && texture->Current.Streamed != 0;
}

// There must be something to drop: more than one mip level, or a deferred full-quality state. The
// pointer is not checked for null.
bool CTextureStreamer::IsReducible(const CTexture* texture)
{
    return static_cast<uint32>(texture->Current.MipLevels) > 1u || texture->Current.DeferFullQuality != 0;
}

void CTextureStreamer::AddTexture(CTexture* texture)
{
    if (!m_Enabled || !IsStreamed(texture))
        return;
    // The size is taken at this moment and RemoveTexture subtracts the size it finds later, so a
    // texture must leave before its memory size changes and join again afterwards.
    m_UsedBytes += static_cast<uint32>(texture->GetMemorySize());
    if (m_UsedBytes > m_PeakBytes)
        m_PeakBytes = m_UsedBytes;
    if (texture->FullQualityWanted)
        m_Reduced.push_back(texture);
    else
        m_Resident.push_back(texture);
}

void CTextureStreamer::RemoveTexture(CTexture* texture, bool giveBack)
{
    if (!m_Enabled || !IsStreamed(texture))
        return;
    bool found = false;
    for (std::vector<CTexture*>* list : {&m_Reduced, &m_Resident}) {
        auto it = std::find(list->begin(), list->end(), texture);
        if (it != list->end()) {
            list->erase(it);
            found = true;
        }
    }
    if (giveBack) {
        auto pending = m_PendingLoads.find(texture);
        if (pending != m_PendingLoads.end()) {
            if (m_Engine && m_Engine->m_pResourceLoader)
                m_Engine->m_pResourceLoader->CancelRequest(pending->second);
            // Erased together with the cancel, so GiveBackAll can't hand the same request back
            // twice.
            m_PendingLoads.erase(pending);
        }
    }
    // Bytes are subtracted only for a listed texture; otherwise a repeated removal would wrap the
    // unsigned count.
    if (found)
        m_UsedBytes -= static_cast<uint32>(texture->GetMemorySize());
}

void CTextureStreamer::GiveBackAll()
{
    CResourceLoader* loader = m_Engine ? m_Engine->m_pResourceLoader : nullptr;
    for (auto& entry : m_PendingLoads) {
        if (loader)
            loader->CancelRequest(entry.second);
    }
    m_PendingLoads.clear();
}

void CTextureStreamer::Update()
{
    if (!m_Enabled || !m_Engine || m_Engine->m_pFrameTarget)
        return;
    if (m_Engine->m_StreamingPaused != 0) {
        // Suspend runs once per pause; the flag is cleared by the next unpaused update.
        if (!m_Suspended) {
            m_Suspended = true;
            Suspend();
        }
    } else {
        ++m_UpdateCount;
        // Walked by index from the end: a reduced texture leaves the list.
        for (size_t i = m_Resident.size(); i-- > 0 && m_UsedBytes > m_LowThreshold;) {
            // One request may take more than one entry off the list, so the index is checked
            // against the current size again.
            if (i >= m_Resident.size())
                continue;
            CTexture* texture = m_Resident[i];
            // m_Frame still holds the counter from the previous unpaused update. With an age of
            // 300, a texture last used in frame 100 is kept at m_Frame 400 and reduced from 401.
            if (texture->LastUsedFrame + m_Age < m_Frame && IsReducible(texture))
                texture->RequestFullQuality();
        }
        if (m_UsedBytes > m_HighThreshold) {
            // Most recently used first, so the walk from the end reduces the longest unused
            // textures first. This pass ignores the age and spares only textures used in frame
            // m_Frame or later.
            std::stable_sort(m_Resident.begin(), m_Resident.end(), [](const CTexture* a, const CTexture* b) {
                return a->LastUsedFrame > b->LastUsedFrame;
            });
            for (size_t i = m_Resident.size(); i-- > 0 && m_UsedBytes > m_HighThreshold;) {
                if (i >= m_Resident.size())
                    continue;
                CTexture* texture = m_Resident[i];
                if (texture->LastUsedFrame < m_Frame && IsReducible(texture))
                    texture->RequestFullQuality();
            }
        }
        m_Frame = m_Engine->m_FrameCounter;

        CResourceLoader* loader = m_Engine->m_pResourceLoader;
        for (auto it = m_PendingLoads.begin(); it != m_PendingLoads.end();) {
            CResourceRequest* request = it->second;
            if (!request->IsDone()) {
                ++it;
                continue;
            }
            CTexture* texture = it->first;
            // The entry goes first: the texture's re-creation leaves and
            // joins the lists, which must not give this request back.
            it = m_PendingLoads.erase(it);
            // A load without data takes the texture off the lists, so it isn't requested again on
            // every update.
            if (request->GetData())
                texture->ApplyFullQuality(request->m_pBuffer);
            else
                RemoveTexture(texture, false);
            // Given back last, because ApplyFullQuality reads the request's buffer.
            if (loader)
                loader->CancelRequest(request);
        }

        uint64 estimate = m_UsedBytes;
        if (loader && m_Textures) {
            // The estimate stands in for memory that the requested loads will take, as m_UsedBytes
            // doesn't move until they are applied. It is tested before each request, so the last
            // one may pass the limit: at 250 million of 256, an 8 million byte texture is still
            // requested and ends the loop.
            for (size_t i = 0; i < m_Reduced.size() && estimate < m_HighThreshold; ++i) {
                CTexture* texture = m_Reduced[i];
                // Only textures drawn in the previous counting period are worth reading, and one
                // with a request under way must not get a second.
                if (texture->PreviousUseCount <= 0 || m_PendingLoads.count(texture))
                    continue;
                CZQStringW file;
                if (!m_Textures->GetTextureFileName(texture, file))
                    continue;
                if (CResourceRequest* request = loader->RequestFileW(file.GetString(), nullptr, nullptr)) {
                    m_PendingLoads[texture] = request;
                    estimate += static_cast<uint32>(texture->GetMemorySize());
                }
            }
        }
        m_Suspended = false;
    }
    for (std::vector<CTexture*>* list : {&m_Reduced, &m_Resident}) {
        for (CTexture* texture : *list) {
            // Starts a new counting period; the finished count is what the next update's reload
            // test sees.
            texture->PreviousUseCount = texture->UseCount;
            texture->UseCount = 0;
        }
    }
}

void CTextureStreamer::Suspend()
{
    if (!m_Enabled)
        return;
    // Zeroed use counts keep these textures from being requested again until they are drawn after
    // the pause.
    for (CTexture* texture : m_Reduced) {
        texture->LastUsedFrame = 0;
        texture->UseCount = 0;
        texture->PreviousUseCount = 0;
    }
    for (size_t i = m_Resident.size(); i-- > 0;) {
        if (i >= m_Resident.size())
            continue;
        CTexture* texture = m_Resident[i];
        texture->LastUsedFrame = 0;
        texture->UseCount = 0;
        texture->PreviousUseCount = 0;
        // Unlike the eviction passes, this asks every resident texture with several mip levels,
        // whatever its age or the bytes in use.
        if (static_cast<uint32>(texture->Current.MipLevels) > 1u)
            texture->RequestFullQuality();
    }
    GiveBackAll();
}

void CTextureStreamer::Clear()
{
    m_Resident.clear();
    m_Reduced.clear();
    GiveBackAll();
    m_UsedBytes = 0;
}
