#pragma once
// The texture manager (manager 1): the one registry of file textures. Every
// caller gets the same shared, reference-counted texture for the same
// normalised name; the manager chooses the file on disk (quality variants),
// the format settings, whether the file is read at once or on the loader
// thread, the default normal map for missing files, and reloads in place on
// file and quality changes. It also owns the named and pooled render
// targets, unnamed textures and the texture streamer.

#include "engine/base/ZQString.h"
#include "engine/services/FileChangeNotify.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureStreamer.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

class CDirect3D;
class CRenderTarget;
class CResourceLoader;
class CResourceRequest;
class CTextureFormatSettings;
struct RENDERTARGET_DESC;

// An entry of the pool of unnamed render targets: its index in the live
// list and its device render target.
struct SPooledRenderTarget
{
    int32 m_Index = -1;
    CRenderTarget* m_pRenderTarget = nullptr;
};

class CTextureManager : public CManager, public CFileChangeNotify
{
public:
    static constexpr size_t kPooledTargetsPerBlock = 128;
    static constexpr const char* kDefaultTexture = "tools/tirvakdata/default_norm.png";
    static constexpr const char* kMipMapVisualization =
        "data\\graphics\\effects\\mipmapvisualization\\mipmapvisualization.dds";
    static constexpr const char* kDefaultSettings = "bin\\TextureInfo.txt";

    CTextureManager() = default;
    ~CTextureManager() override;

    // Manager slots.
    int32 Init() override;
    int32 Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    // Applies finished loads, at most start-up word 3 of them (0: all).
    void PreRender() override;
    void BeginFrame() override;
    // Reloads on a texture-quality change; never sets the caller's flags.
    void ApplySettings(int32* flags) override;
    void TrimResources() override;
    // The number of pending loads.
    int32 GetResourceCount() override { return static_cast<int32>(PendingLoads.size()); }
    virtual CTexture* AcquireScratchTexture(const TEXTURE_DESC& description)
    {
        (void)description;
        return nullptr;
    }
    virtual int32 ReleaseScratchTexture(CTexture* texture)
    {
        (void)texture;
        return 1;
    }

    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // While set, the light manager makes the sun's diffuse and ambient
    // colours white every frame (a developer view of unlit textures).
    uint8 m_FullBright = 0;

    // The default description, on the loader thread while asynchronous
    // loading is on (start-up word 1).
    virtual CTexture* LoadTexture(const char* file);
    virtual CTexture* LoadTexture(const WCHAR* file);
    CTexture* LoadTextureWithOptions(const char* file, const TEXTURE_DESC& description, bool loadNow);
    CTexture* LoadTextureWithOptions(const WCHAR* file, const TEXTURE_DESC& description, bool loadNow);
    // Loaded at once and not registered or watched; null without data.
    CTexture* LoadTextureUnregistered(const char* file, const TEXTURE_DESC& description);
    // From a description and initial data, registered under a new UUID.
    CTexture* CreateUniqueTexture(const TEXTURE_DESC& description, const void* initialData);
    // Null when the name is in use or the device makes none.
    CRenderTarget* CreateRenderTexture(const RENDERTARGET_DESC& description);
    void DestroyRenderTexture(CRenderTarget* target);

    // A pool entry holding a new device render target; null when the device
    // makes none (the entry then goes back at once).
    virtual SPooledRenderTarget* CreatePooledRenderTarget(int32 width, int32 height, int32 colourFormat);
    // The device deletes the render target, the entry goes back to the pool.
    virtual void ReleasePooledRenderTarget(SPooledRenderTarget* entry);
    size_t GetPooledRenderTargetCount() const { return m_LivePooledTargets.size(); }

    // Non-zero once the texture was deleted; 0 while others hold it.
    virtual int32 ReleaseTexture(CTexture* texture);
    // False for null; true when no load of the texture is pending.
    virtual bool IsTextureReady(CTexture* texture);
    // The file registered for the texture; 0 when it has none.
    int32 GetTextureFileName(CTexture* texture, CZQStringW& file) const;
    // The texture the shared constants bind in place of every texture while
    // ShowMipMapLevels is set, loaded at once on first request.
    virtual CTexture* GetMipMapVisualizationTexture();
    int32 GetTextureMemory();
    int32 GetRenderTargetMemory();

    // The file that stands for a normalised name: a quality variant
    // "%s_%d.dds" from the current level down to 0 while variants are on.
    CZQStringW ResolveTextureFile(const CZQStringW& name) const;
    // The format index and smallest mip size of a normalised name from its
    // settings files; true when they were looked up.
    bool GetTextureFormatSettings(const CZQStringW& name, int32& format, int32& minMipSize);

    CTextureStreamer* GetStreamer() const { return Streamer.get(); }
    CTexture* FindTexture(const char* file) const;

    std::map<CZQStringW, CTexture*> Textures;
    std::map<CZQStringW, CZQStringW> FileToName;
    std::map<CZQStringW, CZQStringW> NameToFile;
    std::map<CTexture*, CResourceRequest*> PendingLoads;
    std::map<CZQString, CRenderTarget*> RenderTargets;
    std::map<CZQStringW, CTextureFormatSettings*> FormatSettings;
    CTextureFormatSettings* DefaultFormatSettings = nullptr;
    std::unique_ptr<CTextureStreamer> Streamer;
    CTexture* MipMapVisualization = nullptr;
    int32 LoadedQuality = 0;
    // Set by the mip-map display command: the visualisation texture is bound
    // in place of every texture.
    uint8 ShowMipMapLevels = 0;

private:
    int32 GetQuality() const;
    CDirect3D* GetDevice() const;
    CResourceLoader* GetLoader() const;
    // A cached settings file, read on first use; null when it can not be read.
    CTextureFormatSettings* ReadSettings(const CZQStringW& file);
    // Reads the file at once and creates the texture from it; with fallback
    // a file without data gives the default normal map instead.
    void LoadNow(CTexture* texture, const CZQStringW& file, bool fallback);
    void WatchFile(const CZQStringW& file);
    void DeleteTexture(CTexture* texture);
    void CancelPending(CTexture* texture);

    std::deque<SPooledRenderTarget> m_PooledTargetStore;
    std::vector<SPooledRenderTarget*> m_FreePooledTargets;
    std::vector<SPooledRenderTarget*> m_LivePooledTargets;
};
