#pragma once
// A texture of the render engine: the shared, reference-counted image the
// texture manager hands out by file name. The base keeps what both back ends
// share: the requested and current descriptions, the memory estimate, the
// mip-level rule and the quality protocol with the texture streamer; the back
// ends hold the native texture and extend the creation and quality slots.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

struct CResourceBuffer;
class CTextureManager;

// The texture description, one layout for both back ends.
struct TEXTURE_DESC
{
    // 0 one-dimensional, 1 two-dimensional, 2 volume, 3 cube, 4 from the file.
    int32 Type = 4;
    // 0: from the file.
    int32 Width = 0;
    int32 Height = 0;
    int32 Depth = 0;
    // -1: the full chain or as stored.
    int32 MipLevels = -1;
    int32 ArraySize = 1;
    // Smallest mip edge to keep; -1 leaves MipLevels, -2 one level only.
    int32 MinMipSize = -1;
    // Bit flags of the back ends: 4 dynamic, 8 staging, 1 or 16 GPU default;
    // 2 alone is immutable.
    int32 Usage = 2;
    // Index into the device's format table; 0 as stored in the file.
    int32 Format = 0;
    // Takes part in the streamer's memory budget.
    int32 Streamed = 1;
    // A reduction releases the whole native texture; it is reloaded on first access.
    int32 DeferFullQuality = 0;
};
static_assert(sizeof(TEXTURE_DESC) == 44, "the texture description is eleven 32-bit words");

// What a lock lends: the memory and its row and slice pitches (slice 0 for
// two-dimensional levels).
struct TEXTURE_LOCK
{
    void* Data = nullptr;
    int32 RowPitch = 0;
    int32 SlicePitch = 0;
};

// A sub-area in texels; Front and Back only for volumes.
struct TEXTURE_BOX
{
    uint32 Left = 0;
    uint32 Top = 0;
    uint32 Right = 0;
    uint32 Bottom = 0;
    uint32 Front = 0;
    uint32 Back = 0;
};

class CTexture : public CResource
{
public:
    // Levels a reduction drops at the best quality.
    static constexpr int32 kReducedLevels = 2;

    CTexture() = default;
    // Leaves the streamer, giving back its pending load.
    ~CTexture() override;

    int32 GetResourceType() override { return 0; }
    // Leaves the streamer's lists (giving back its pending load when asked);
    // 0 here, the back ends also release the native texture and answer 1.
    virtual int32 ReleaseDeviceTexture(bool giveBack);
    virtual bool HasDeviceTexture() { return false; }
    // Base part, which the back ends call first: true when the buffer has data.
    virtual int32 CreateFromFileData(const TEXTURE_DESC& description, const CResourceBuffer* buffer);
    virtual int32 Create(const TEXTURE_DESC& description, const void* initialData);
    virtual int32 Recreate();
    // True at the last reference.
    virtual bool Release();
    virtual void AddRef() { ++RefCount; }
    // One level (of one face of a cube), or the box of it when the box is
    // not empty, for CPU writes until Unlock; 1 here.
    virtual int32 Lock(uint32 level, uint32 face, TEXTURE_LOCK& locked, const TEXTURE_BOX* box)
    {
        (void)level;
        (void)face;
        (void)locked;
        (void)box;
        return 1;
    }
    virtual void Unlock(uint32 level, uint32 face)
    {
        (void)level;
        (void)face;
    }
    // Counts one texture set on the device.
    virtual int32 SetVertexTexture(int32 stage);
    virtual float GetBytesPerPixel(int32 format)
    {
        (void)format;
        return 0.0f;
    }
    // Base part of the reduction: 1 when the texture is to be reduced.
    virtual int32 RequestFullQuality();
    // Rebuilds the texture from its full file; 0 when nothing was wanted.
    virtual int32 ApplyFullQuality(const CResourceBuffer* buffer);

    // Estimated bytes in GPU memory, halved per further level.
    int32 GetMemorySize();
    // Reloads a released texture from its file now; 1 when nothing was to do.
    int32 EnsureFullQuality();
    // Applies MinMipSize to MipLevels.
    static void ComputeMipLevels(TEXTURE_DESC& description);
    // Hands the texture to the streamer when there is one.
    void AddToStreamer();
    // The texture manager of the device's engine; null without one.
    CTextureManager* GetTextureManager() const;

    TEXTURE_DESC Current;
    TEXTURE_DESC Requested;
    int32 LastUsedFrame = 0;
    int32 UseCount = 0;
    int32 PreviousUseCount = 0;
    uint8 FullQualityWanted = 0;
    uint8 FullQualityDeferred = 0;
    int32 RefCount = 0;
};

class CRenderTarget;

// The shader constants see a render target through this texture.
class CRenderTargetAsTexture : public CTexture
{
public:
    void* GetNativeResource() override;
    CRenderTarget* m_pTarget = nullptr;
};
