#pragma once
// Keeps the video memory of file textures between two thresholds: textures
// not drawn for a while are reduced, reduced textures that are drawn again
// are read anew at full quality through the resource loader. Runs on the
// render thread only; the loader's thread only sets the done flags it polls.

#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CRenderEngine;
class CResourceRequest;
class CTexture;
class CTextureManager;

class CTextureStreamer
{
public:
    static constexpr uint32 kLowThreshold = 64000000u;
    static constexpr uint32 kHighThreshold9 = 256000000u;
    static constexpr uint32 kHighThreshold10 = 512000000u;
    static constexpr int32 kAge = 300;

    CTextureStreamer(CRenderEngine* engine, CTextureManager* textures);
    ~CTextureStreamer();
    CTextureStreamer(const CTextureStreamer&) = delete;
    CTextureStreamer& operator=(const CTextureStreamer&) = delete;

    // A streamed texture joins the reduced list when it wants its full
    // quality, else the resident list.
    void AddTexture(CTexture* texture);
    // Leaves both lists; with giveBack its pending load is given back.
    void RemoveTexture(CTexture* texture, bool giveBack);
    // Once per frame on the render thread.
    void Update();
    void Suspend();
    // Forgets every texture and gives every pending load back.
    void Clear();

    bool IsEnabled() const { return m_Enabled; }
    uint32 GetUsedBytes() const { return m_UsedBytes; }
    uint32 GetPeakBytes() const { return m_PeakBytes; }
    uint32 GetHighThreshold() const { return m_HighThreshold; }
    const std::vector<CTexture*>& GetResident() const { return m_Resident; }
    const std::vector<CTexture*>& GetReduced() const { return m_Reduced; }
    size_t GetPendingCount() const { return m_PendingLoads.size(); }
    bool IsPending(CTexture* texture) const { return m_PendingLoads.count(texture) != 0; }

private:
    static bool IsStreamed(const CTexture* texture);
    // Whether an eviction pass may reduce the texture.
    static bool IsReducible(const CTexture* texture);
    void GiveBackAll();

    CRenderEngine* m_Engine;
    CTextureManager* m_Textures;
    bool m_Enabled;
    std::vector<CTexture*> m_Resident;
    std::vector<CTexture*> m_Reduced;
    // Ordered by texture address.
    std::map<CTexture*, CResourceRequest*> m_PendingLoads;
    uint32 m_UsedBytes = 0;
    uint32 m_PeakBytes = 0;
    uint32 m_LowThreshold = kLowThreshold;
    uint32 m_HighThreshold;
    int32 m_Age = kAge;
    uint32 m_UpdateCount = 0;
    int32 m_Frame = 0;
    bool m_Suspended = false;
};
