#pragma once
// The texture manager (texture loading, variants, the streamer), one of the
// render engine's managers. The render commands reach it for file textures
// and for the pool of unnamed render targets.
//
// TODO: least form (texture manager): the pool of unnamed render targets is
// built; file textures are not: loads answer no texture, and the registry,
// variants, settings files, the loader thread, reloads and the streamer come
// with the texture issue.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <deque>
#include <vector>

class CRenderTarget;
class CTexture;

// An entry of the pool of unnamed render targets: its index in the live
// list and its device render target.
struct SPooledRenderTarget
{
    int32 m_Index = -1;
    CRenderTarget* m_pRenderTarget = nullptr;
};

class CTextureManager : public CManager
{
public:
    static constexpr size_t kPooledTargetsPerBlock = 128;

    ~CTextureManager() override;
    int32 Release() override;

    // A pool entry holding a new device render target; null when the device
    // makes none (the entry then goes back at once).
    virtual SPooledRenderTarget* CreatePooledRenderTarget(int32 width, int32 height, int32 colourFormat);
    // The device deletes the render target, the entry goes back to the pool.
    virtual void ReleasePooledRenderTarget(SPooledRenderTarget* entry);
    size_t GetPooledRenderTargetCount() const { return m_LivePooledTargets.size(); }

    // Narrow and wide file names with the default description, not at once.
    virtual CTexture* LoadTexture(const char* file);
    virtual CTexture* LoadTexture(const WCHAR* file);
    // Non-zero once the texture was deleted; 0 while others hold it.
    virtual int32 ReleaseTexture(CTexture* texture);
    // False for null; true when no load of the texture is pending.
    virtual bool IsTextureReady(CTexture* texture);
    // The texture the shared constants bind in place of every texture while
    // ShowMipMapLevels is set, loaded on first request.
    // TODO: least form (GPU resources and background loading): the load goes
    // through LoadTexture, which makes no file textures yet, so it answers
    // null until the texture manager loads files.
    virtual CTexture* GetMipMapVisualizationTexture();

    // Set by the mip-map display command: the visualisation texture is bound
    // in place of every texture.
    uint8 ShowMipMapLevels = 0;

private:
    CTexture* m_MipMapVisualization = nullptr;
    std::deque<SPooledRenderTarget> m_PooledTargetStore;
    std::vector<SPooledRenderTarget*> m_FreePooledTargets;
    std::vector<SPooledRenderTarget*> m_LivePooledTargets;
};
