/*
 * Keeps the part of a texture that needs no native resource: the requested and current
 * descriptions, the reference count and the two full-quality flags. Creating or recreating takes
 * the texture off the streamer before the descriptions are replaced. The manager is looked up
 * through device and engine at the time of use, so a texture without them skips the streamer.
 * RequestFullQuality raises the flags which ApplyFullQuality or EnsureFullQuality clears once it
 * has a reload to do.
 */
#include "render/resources/Texture.h"

#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/TextureManager.h"
#include "render/resources/TextureStreamer.h"

CTexture::~CTexture()
{
    if (CTextureManager* textures = GetTextureManager()) {
        if (CTextureStreamer* streamer = textures->GetStreamer())
            streamer->RemoveTexture(this, true);
    }
}

CTextureManager* CTexture::GetTextureManager() const
{
    CRenderEngine* engine = device ? device->GetRenderEngine() : nullptr;
    // The cast gives null when the manager in that slot is of another type, so callers need one
    // null check for all cases.
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

int32 CTexture::ReleaseDeviceTexture(bool giveBack)
{
    if (CTextureManager* textures = GetTextureManager()) {
        if (CTextureStreamer* streamer = textures->GetStreamer())
            streamer->RemoveTexture(this, giveBack);
    }
    return 0;
}

int32 CTexture::CreateFromFileData(const TEXTURE_DESC& description, const CResourceBuffer* buffer)
{
    ReleaseDeviceTexture(false);
    Requested = description;
    Current = description;
    Current.ArraySize = 1;
    Current.Usage = 2;
    // Both descriptions are already replaced when an empty buffer makes this 0.
    return buffer && buffer->m_Size != 0 && buffer->m_pData ? 1 : 0;
}

int32 CTexture::Create(const TEXTURE_DESC& description, const void* initialData)
{
    (void)initialData;
    ReleaseDeviceTexture(false);
    Requested = description;
    Current = description;
    return 1;
}

int32 CTexture::Recreate()
{
    ReleaseDeviceTexture(false);
    Current = Requested;
    return 1;
}

bool CTexture::Release()
{
    // Nothing is deleted here; whoever gets true has to delete the texture.
    return --RefCount == 0;
}

int32 CTexture::SetVertexTexture(int32 stage)
{
    (void)stage;
    if (device)
        ++device->m_SetCallCounters[SC_TEXTURE];
    return 1;
}

int32 CTexture::RequestFullQuality()
{
    // The first request on a deferring texture raises both flags. ApplyFullQuality then refuses it
    // until EnsureFullQuality has read the file, and a second request ends in the 0 below.
    if (Current.DeferFullQuality != 0 && !FullQualityDeferred) {
        FullQualityWanted = 1;
        FullQualityDeferred = 1;
        return 1;
    }
    if (FullQualityWanted || Current.MipLevels == 1)
        return 0;
    CTextureManager* textures = GetTextureManager();
    if (textures && textures->LoadedQuality >= 2)
        return 0;
    FullQualityWanted = 1;
    return 1;
}

int32 CTexture::ApplyFullQuality(const CResourceBuffer* buffer)
{
    if (!FullQualityWanted || FullQualityDeferred)
        return 0;
    FullQualityWanted = 0;
    CreateFromFileData(Requested, buffer);
    return 1;
}

namespace
{
int32 FloorLog2(int32 value)
{
    int32 result = 0;
    while (value > 1) {
        value >>= 1;
        ++result;
    }
    return result;
}
} // namespace

void CTexture::ComputeMipLevels(TEXTURE_DESC& description)
{
    if (description.MinMipSize == -2) {
        description.MipLevels = 1;
        return;
    }
    if (description.MinMipSize == -1)
        return;
    const int32 edge = description.Width < description.Height ? description.Width : description.Height;
    const int32 levels = FloorLog2(edge) - FloorLog2(description.MinMipSize) + 1;
    // For 1024 by 256 with a smallest edge of 4, the shorter edge gives 8 - 2 + 1 = 7 levels, 256
    // down to 4. A smallest edge above the texture's own still leaves one level.
    description.MipLevels = levels > 1 ? levels : 1;
}

int32 CTexture::GetMemorySize()
{
    const double bytesPerPixel = device ? device->GetBytesPerPixel(Current.Format) : 0.0;
    double bytes = bytesPerPixel * Current.ArraySize * Current.Width;
    if (Current.Height != 0)
        bytes *= Current.Height;
    if (Current.Depth != 0)
        bytes *= Current.Depth;
    const int32 size = static_cast<int32>(bytes);
    if (Current.MipLevels == -1)
        return size;
    int32 total = size;
    // 1000 bytes with three levels count as 1000 + 500 + 250 = 1750. The bound of 31 keeps the
    // shift within the width of the integer.
    for (int32 level = 1; level < Current.MipLevels && level < 31; ++level)
        total += size >> level;
    return total;
}

int32 CTexture::EnsureFullQuality()
{
    if (!FullQualityDeferred)
        return 1;
    CTextureManager* textures = GetTextureManager();
    CZQStringW file;
    if (!textures || !textures->GetTextureFileName(this, file))
        return 0;
    CResourceLoader* loader = textures->engine ? textures->engine->m_pResourceLoader : nullptr;
    CResourceRequest* request = loader ? loader->LoadFileNowW(file.GetString(), nullptr, nullptr) : nullptr;
    if (!request)
        return 1;
    int32 result = 0;
    if (request->GetData()) {
        // Cleared only when bytes arrived, so a failed read leaves the texture deferred and the
        // next call tries again.
        FullQualityDeferred = 0;
        FullQualityWanted = 0;
        result = CreateFromFileData(Requested, request->m_pBuffer);
    }
    loader->CancelRequest(request);
    return result;
}

void CTexture::AddToStreamer()
{
    if (CTextureManager* textures = GetTextureManager()) {
        if (CTextureStreamer* streamer = textures->GetStreamer())
            streamer->AddTexture(this);
    }
}

void* CRenderTargetAsTexture::GetNativeResource()
{
    return m_pTarget ? m_pTarget->GetNativeResource() : nullptr;
}
