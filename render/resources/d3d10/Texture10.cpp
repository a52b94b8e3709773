/*
 * Creates textures as Direct3D 10 resources with shader resource views, from a description or from
 * image file data, and gives the CPU access to their texels. MakeNative serves both Create and the
 * smaller copy made in RequestFullQuality, while file data goes through D3DX. A texture that is
 * not mapped directly is locked through a scratch texture borrowed from the texture manager:
 * LockRegion borrows and maps it, and Unlock unmaps it, copies written data back and returns it.
 * m_pTemporary is set for the length of such a lock, so a successful LockRegion needs its Unlock
 * before the next one.
 */
#include "render/resources/d3d10/Texture10.h"

#include "platform/d3d10/D3DX10.h"
#include "render/device/Direct3D10.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d10/NativeReferences10.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32 kKind1D = 0;
constexpr int32 kKind2D = 1;
constexpr int32 kKindVolume = 2;
constexpr int32 kKindCube = 3;
constexpr int32 kUsageDefault = 16;
constexpr int32 kFormatD24S8 = 2;
constexpr int32 kFormatR24X8 = 18;

// The defaults describe an immutable texture that shaders can read. The device wants the contents
// of an immutable texture at creation.
struct SUsage
{
    D3D10_USAGE m_Usage = D3D10_USAGE_IMMUTABLE;
    UINT m_Bind = D3D10_BIND_SHADER_RESOURCE;
    UINT m_Cpu = 0;
};

// A description's usage word by its bits, first match.
SUsage UsageOfBits(int32 usage)
{
    // The order matters when several bits are set: 12 holds bits 8 and 4 and becomes staging, 5
    // holds bits 4 and 1 and becomes default. Staging textures cannot be bound to the pipeline, so
    // their bind flags are 0.
    if (usage & 8)
        return {D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE};
    if (usage & (1 | 16))
        return {D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0};
    if (usage & 4)
        return {D3D10_USAGE_DYNAMIC, D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE};
    return {};
}

// A file's usage by the word's value: 1 is dynamic here, unlike bit 1 of a
// created texture. Other values keep the immutable default.
SUsage UsageOfValue(int32 usage)
{
    // The word is compared as a whole, so a combination such as 12 matches no case and stays
    // immutable, unlike in UsageOfBits.
    switch (usage) {
    case 1:
    case 4:
        return {D3D10_USAGE_DYNAMIC, D3D10_BIND_SHADER_RESOURCE, 0};
    case 8:
        return {D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE};
    case 16:
        return {D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0};
    default:
        return {};
    }
}

// Negative values become 0; a plain cast would turn -1 into 4294967295.
UINT Extent(int32 value)
{
    return value > 0 ? static_cast<UINT>(value) : 0u;
}

// Halves the value per level with a floor of 1: 64 at level 2 is 16, and 4 at level 3 is 1. An
// unused axis stored as 0 also counts as 1. level must stay below 32, the number of bits in a
// UINT.
UINT LevelExtent(int32 value, uint32 level)
{
    return std::max<UINT>(Extent(value) >> level, 1u);
}

using Native10::ReleaseAndClear;

// A null resource gives UNKNOWN, which leads LevelsOf and Unmap to their default branch, so
// neither needs a null test.
D3D10_RESOURCE_DIMENSION DimensionOf(ID3D10Resource* resource)
{
    D3D10_RESOURCE_DIMENSION dimension = D3D10_RESOURCE_DIMENSION_UNKNOWN;
    if (resource)
        resource->GetType(&dimension);
    return dimension;
}

// Bytes of one row of level 0 and of one slice: block-compressed formats
// count rows of 4 x 4 blocks.
void PitchesOf(DXGI_FORMAT format, float bytesPerPixel, UINT width, UINT height, UINT& row, UINT& slice)
{
    // A BC1 texture of 10 x 6 has 3 x 2 blocks of 8 bytes, so row is 24 and slice 48. BC3 blocks
    // take 16 bytes, which doubles both.
    if (format == DXGI_FORMAT_BC1_UNORM || format == DXGI_FORMAT_BC3_UNORM) {
        const UINT blockBytes = format == DXGI_FORMAT_BC1_UNORM ? 8u : 16u;
        row = std::max<UINT>((width + 3) / 4, 1u) * blockBytes;
        slice = std::max<UINT>((height + 3) / 4, 1u) * row;
        return;
    }
    // The product is made in float and cut to whole bytes. A height of 0, as Create sets for 1D
    // textures, counts as one row.
    row = static_cast<UINT>(static_cast<float>(width) * bytesPerPixel);
    slice = std::max<UINT>(height, 1u) * row;
}
} // namespace

// Asks the device object itself, because a level count of 0 at creation means a full chain whose
// length has to be read back. Returns 0 for null and for resources that are not textures.
UINT CTexture10::LevelsOf(ID3D10Resource* resource)
{
    switch (DimensionOf(resource)) {
    case D3D10_RESOURCE_DIMENSION_TEXTURE1D: {
        D3D10_TEXTURE1D_DESC desc {};
        static_cast<ID3D10Texture1D*>(resource)->GetDesc(&desc);
        return desc.MipLevels;
    }
    case D3D10_RESOURCE_DIMENSION_TEXTURE2D: {
        D3D10_TEXTURE2D_DESC desc {};
        static_cast<ID3D10Texture2D*>(resource)->GetDesc(&desc);
        return desc.MipLevels;
    }
    case D3D10_RESOURCE_DIMENSION_TEXTURE3D: {
        D3D10_TEXTURE3D_DESC desc {};
        static_cast<ID3D10Texture3D*>(resource)->GetDesc(&desc);
        return desc.MipLevels;
    }
    default:
        return 0;
    }
}

// A texture destroyed while locked still holds a borrowed scratch texture. That one goes back to
// the manager instead of being released here.
CTexture10::~CTexture10()
{
    if (m_pTemporary) {
        if (CTextureManager* textures = GetTextureManager())
            textures->ReleaseScratchTexture(m_pTemporary);
        m_pTemporary = nullptr;
    }
    ReleaseNative();
}

CDirect3D10* CTexture10::GetDevice10() const
{
    return dynamic_cast<CDirect3D10*>(device);
}

ID3D10Device* CTexture10::GetNativeDevice() const
{
    CDirect3D10* device10 = GetDevice10();
    return device10 ? device10->GetDevice() : nullptr;
}

void CTexture10::ReleaseNative()
{
    ReleaseAndClear(m_pView);
    ReleaseAndClear(m_pTexture);
}

// The view is read after EnsureFullQuality, so a view replaced during that call is the one
// returned. The caller gets no reference of its own, and gets null for a staging texture.
void* CTexture10::GetNativeResource()
{
    EnsureFullQuality();
    return m_pView;
}

// The base class does its part before the native objects go. RequestFullQuality calls the base
// version directly where the native objects must stay.
int32 CTexture10::ReleaseDeviceTexture(bool giveBack)
{
    CTexture::ReleaseDeviceTexture(giveBack);
    ReleaseNative();
    return 1;
}

// The device objects are kept when the base Release returns false.
bool CTexture10::Release()
{
    if (!CTexture::Release())
        return false;
    return ReleaseDeviceTexture(true) != 0;
}

float CTexture10::GetBytesPerPixel(int32 format)
{
    return GetDeviceFormat(format).m_BytesPerPixel10;
}

// The device call is made when there is a view, a device and a stage from 0 up; otherwise just the
// base call takes effect. The result is 1 in both cases.
int32 CTexture10::SetVertexTexture(int32 stage)
{
    CTexture::SetVertexTexture(stage);
    ID3D10Device* native = GetNativeDevice();
    if (m_pView && native && stage >= 0)
        native->VSSetShaderResources(static_cast<UINT>(stage), 1, &m_pView);
    return 1;
}

// Builds m_pTexture and m_pView from Current and writes the real level count back into it. Both
// pointers are overwritten without a release, so they must be empty on entry; RequestFullQuality
// moves them out first.
bool CTexture10::MakeNative(const D3D10_SUBRESOURCE_DATA* initial)
{
    ID3D10Device* native = GetNativeDevice();
    if (!native)
        return false;
    const SUsage usage = UsageOfBits(Current.Usage);
    // R24X8 names a view only: the texture is stored as the typeless D24S8
    // form, so the frame's depth can be copied into it, and sampled as depth.
    const bool depthView = Current.Format == kFormatR24X8;
    const DXGI_FORMAT format =
        depthView ? CDirect3D10::ToTypelessDepthFormat(kFormatD24S8) : CDirect3D10::ToDXGIFormat(Current.Format);
    // 0 asks the device for a full chain, down to a level of one texel.
    const UINT levels = Current.MipLevels > 0 ? static_cast<UINT>(Current.MipLevels) : 0u;
    HRESULT made = E_FAIL;
    switch (Current.Type) {
    case kKind1D: {
        const D3D10_TEXTURE1D_DESC desc {Extent(Current.Width), levels, std::max<UINT>(Extent(Current.ArraySize), 1u),
                                         format, usage.m_Usage, usage.m_Bind, usage.m_Cpu, 0};
        ID3D10Texture1D* texture = nullptr;
        made = native->CreateTexture1D(&desc, initial, &texture);
        m_pTexture = SUCCEEDED(made) ? texture : nullptr;
        break;
    }
    case kKind2D:
    case kKindCube: {
        const bool cube = Current.Type == kKindCube;
        // A cube map is a 2D texture of six square slices, so Width serves for both sides and
        // Height is not read.
        const D3D10_TEXTURE2D_DESC desc {Extent(Current.Width),
                                         cube ? Extent(Current.Width) : Extent(Current.Height),
                                         levels,
                                         cube ? 6u : std::max<UINT>(Extent(Current.ArraySize), 1u),
                                         format,
                                         {1, 0},
                                         usage.m_Usage,
                                         usage.m_Bind,
                                         usage.m_Cpu,
                                         cube ? D3D10_RESOURCE_MISC_TEXTURECUBE : 0u};
        ID3D10Texture2D* texture = nullptr;
        made = native->CreateTexture2D(&desc, initial, &texture);
        m_pTexture = SUCCEEDED(made) ? texture : nullptr;
        break;
    }
    case kKindVolume: {
        const D3D10_TEXTURE3D_DESC desc {Extent(Current.Width), Extent(Current.Height), Extent(Current.Depth),
                                         levels, format, usage.m_Usage, usage.m_Bind, usage.m_Cpu, 0};
        ID3D10Texture3D* texture = nullptr;
        made = native->CreateTexture3D(&desc, initial, &texture);
        m_pTexture = SUCCEEDED(made) ? texture : nullptr;
        break;
    }
    default:
        break;
    }
    // Puts the number of levels made in place of a requested 0. The depth view below takes its
    // level count from this field.
    if (m_pTexture)
        Current.MipLevels = static_cast<int32>(CTexture10::LevelsOf(m_pTexture));
    // Staging textures have no view; the others need one.
    if (Current.Usage & kUsageStaging)
        return true;
    // A typeless texture cannot be viewed without naming a format, so the depth case needs a full
    // description. In the other cases a null description makes the view cover the whole resource
    // in its own format.
    D3D10_SHADER_RESOURCE_VIEW_DESC depthShader {};
    depthShader.Format = CDirect3D10::ToDepthShaderFormat(kFormatD24S8);
    depthShader.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2D;
    depthShader.Texture2D.MipLevels = static_cast<UINT>(Current.MipLevels);
    const bool plainView = !depthView || Current.Type != kKind2D;
    if (!m_pTexture ||
        FAILED(native->CreateShaderResourceView(m_pTexture, plainView ? nullptr : &depthShader, &m_pView)) ||
        !m_pView) {
        m_pView = nullptr;
        // m_pTexture may still be set here. RequestFullQuality releases it at once; otherwise it
        // goes with the next ReleaseNative.
        return false;
    }
    return true;
}

// Adjusts Current to its type before MakeNative reads it. From the base call on, the code works on
// Current and not on the description.
int32 CTexture10::Create(const TEXTURE_DESC& description, const void* initialData)
{
    CTexture::Create(description, initialData);
    ComputeMipLevels(Current);
    switch (Current.Type) {
    case kKind1D:
        // Axes the type does not have are set to 0, which LevelExtent later reads as 1.
        Current.Height = 0;
        Current.Depth = 0;
        break;
    case kKind2D:
        Current.Depth = 0;
        break;
    case kKindVolume:
        // A volume texture cannot be an array; its layers are counted by Depth.
        Current.ArraySize = 1;
        break;
    case kKindCube:
        // Six array slices of width x width.
        Current.Height = Current.Width;
        Current.Depth = 0;
        Current.ArraySize = 6;
        break;
    default:
        break;
    }
    // The pitches describe tightly packed rows of level 0, so initialData must have no padding
    // between rows. Without data the structure is filled but not passed on.
    D3D10_SUBRESOURCE_DATA initial {initialData, 0, 0};
    PitchesOf(CDirect3D10::ToDXGIFormat(Current.Format), GetBytesPerPixel(Current.Format), Extent(Current.Width),
              Extent(Current.Height), initial.SysMemPitch, initial.SysMemSlicePitch);
    return MakeNative(initialData ? &initial : nullptr) ? 1 : 0;
}

// Width, Height, Depth and Format left at 0 are filled from the image header. Values given by the
// caller win, and D3DX then scales or converts the image to them.
int32 CTexture10::CreateFromFileData(const TEXTURE_DESC& description, const CResourceBuffer* buffer)
{
    if (!CTexture::CreateFromFileData(description, buffer))
        return 0;
    ID3D10Device* native = GetNativeDevice();
    if (!native)
        return 0;
    D3DX10_IMAGE_INFO info {};
    if (FAILED(D3DX10GetImageInfoFromMemory(buffer->m_pData, buffer->m_Size, nullptr, &info, nullptr)))
        return 0;
    switch (info.ResourceDimension) {
    case D3D10_RESOURCE_DIMENSION_TEXTURE1D:
        Current.Type = kKind1D;
        break;
    case D3D10_RESOURCE_DIMENSION_TEXTURE2D:
        // The header has no type of its own for cubes here: a 2D image with 6 slices is taken as a
        // cube map, and one with any other count as a plain 2D texture.
        Current.Type = info.ArraySize == 6 ? kKindCube : kKind2D;
        break;
    case D3D10_RESOURCE_DIMENSION_TEXTURE3D:
        Current.Type = kKindVolume;
        break;
    default:
        return 0;
    }
    if (Current.Width == 0)
        Current.Width = static_cast<int32>(info.Width);
    if (Current.Height == 0)
        Current.Height = static_cast<int32>(info.Height);
    if (Current.Depth == 0)
        Current.Depth = static_cast<int32>(info.Depth);
    // -1 means as the file has it: a DDS file states its own level count, while for other formats
    // 0 asks for a full chain to be generated.
    if (Current.MipLevels == -1)
        Current.MipLevels = info.ImageFileFormat == D3DX10_IFF_DDS ? static_cast<int32>(info.MipLevels) : 0;
    ComputeMipLevels(Current);
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    // The file's DXGI value goes to the loader as it is, so loading does not depend on the
    // translation into Current.Format.
    if (Current.Format == 0) {
        format = info.Format;
        Current.Format = CDirect3D10::FromDXGIFormat(info.Format);
    } else {
        format = CDirect3D10::ToDXGIFormat(Current.Format);
    }
    if (Current.Type == kKindCube)
        Current.ArraySize = 6;
    // The requested word decides; every caller's default 2 is immutable.
    const SUsage usage = UsageOfValue(Requested.Usage);
    D3DX10_IMAGE_LOAD_INFO load {};
    load.Width = Extent(Current.Width);
    load.Height = Extent(Current.Height);
    load.Depth = Extent(Current.Depth);
    load.FirstMipLevel = 0;
    load.MipLevels = Extent(Current.MipLevels);
    load.Usage = usage.m_Usage;
    load.BindFlags = usage.m_Bind;
    load.CpuAccessFlags = usage.m_Cpu;
    load.MiscFlags = info.MiscFlags;
    load.Format = format;
    load.Filter = D3DX10_FILTER_LINEAR;
    load.MipFilter = D3DX10_FILTER_LINEAR;
    load.pSrcInfo = nullptr;
    if (FAILED(D3DX10CreateTextureFromMemory(native, buffer->m_pData, buffer->m_Size, &load, nullptr, &m_pTexture,
                                             nullptr)) ||
        !m_pTexture) {
        m_pTexture = nullptr;
        return 0;
    }
    // A full chain counts as what the device made of it.
    Current.MipLevels = static_cast<int32>(CTexture10::LevelsOf(m_pTexture));
    // The staging case has no bind flag and skips the view. If the view fails, m_pTexture stays
    // set until ReleaseNative.
    if (usage.m_Bind == D3D10_BIND_SHADER_RESOURCE &&
        (FAILED(native->CreateShaderResourceView(m_pTexture, nullptr, &m_pView)) || !m_pView)) {
        m_pView = nullptr;
        return 0;
    }
    // Comes last, so that a failed load is not added and the size and level count are already
    // final.
    AddToStreamer();
    return 1;
}

// Maps subresource 0, which is the first level of the first slice. A mode other than kRead and
// kWrite maps for both. A successful call must be matched by an Unmap.
int32 CTexture10::Map(CTexture10* texture, int32 mode, bool doNotWait, TEXTURE_LOCK& locked)
{
    ID3D10Resource* resource = texture ? texture->m_pTexture : nullptr;
    if (!resource)
        return 0;
    const bool dynamic = texture->Current.Usage == kUsageDynamic;
    D3D10_MAP type = D3D10_MAP_READ_WRITE;
    UINT flags = 0;
    if (mode == kRead) {
        type = D3D10_MAP_READ;
    } else if (mode == kWrite) {
        // Dynamic textures take writes by discard, which drops their old contents, so the caller
        // has to write everything it wants to keep.
        type = dynamic ? D3D10_MAP_WRITE_DISCARD : D3D10_MAP_WRITE;
        // The device rejects the do-not-wait flag together with discard, so it is set for plain
        // writes alone. With it, a texture still in use makes Map fail at once instead of
        // stalling.
        flags = doNotWait && !dynamic ? D3D10_MAP_FLAG_DO_NOT_WAIT : 0u;
    }
    // Cleared so that no pitch from an earlier lock is left behind; the 1D branch sets neither
    // pitch and the 2D branch no slice pitch.
    locked = TEXTURE_LOCK {};
    switch (DimensionOf(resource)) {
    case D3D10_RESOURCE_DIMENSION_TEXTURE1D: {
        void* data = nullptr;
        if (FAILED(static_cast<ID3D10Texture1D*>(resource)->Map(0, type, flags, &data)))
            return 0;
        locked.Data = data;
        break;
    }
    case D3D10_RESOURCE_DIMENSION_TEXTURE2D: {
        D3D10_MAPPED_TEXTURE2D mapped {};
        if (FAILED(static_cast<ID3D10Texture2D*>(resource)->Map(0, type, flags, &mapped)))
            return 0;
        locked.Data = mapped.pData;
        locked.RowPitch = static_cast<int32>(mapped.RowPitch);
        break;
    }
    case D3D10_RESOURCE_DIMENSION_TEXTURE3D: {
        D3D10_MAPPED_TEXTURE3D mapped {};
        if (FAILED(static_cast<ID3D10Texture3D*>(resource)->Map(0, type, flags, &mapped)))
            return 0;
        locked.Data = mapped.pData;
        locked.RowPitch = static_cast<int32>(mapped.RowPitch);
        locked.SlicePitch = static_cast<int32>(mapped.DepthPitch);
        break;
    }
    default:
        return 0;
    }
    if (!locked.Data) {
        // The map itself succeeded, so it has to be undone before failure is reported, or the
        // resource would stay mapped.
        Unmap(texture);
        return 0;
    }
    return 1;
}

// For a null texture, or one without a device object, nothing happens.
void CTexture10::Unmap(CTexture10* texture)
{
    ID3D10Resource* resource = texture ? texture->m_pTexture : nullptr;
    switch (DimensionOf(resource)) {
    case D3D10_RESOURCE_DIMENSION_TEXTURE1D:
        static_cast<ID3D10Texture1D*>(resource)->Unmap(0);
        break;
    case D3D10_RESOURCE_DIMENSION_TEXTURE2D:
        static_cast<ID3D10Texture2D*>(resource)->Unmap(0);
        break;
    case D3D10_RESOURCE_DIMENSION_TEXTURE3D:
        static_cast<ID3D10Texture3D*>(resource)->Unmap(0);
        break;
    default:
        break;
    }
}

// Moves the locked block into the scratch texture for reading, or back out of it after writing.
// The block starts at the origin there and at m_LockOffset in this texture.
void CTexture10::CopyLockBlock(bool toTemporary, uint32 level)
{
    auto* temporary = dynamic_cast<CTexture10*>(m_pTemporary);
    ID3D10Device* native = GetNativeDevice();
    if (!temporary || !temporary->m_pTexture || !m_pTexture || !native)
        return;
    // Clipped to the temporary, whose subresource 0 holds the block.
    const UINT width = std::min<UINT>(m_LockSize[0], LevelExtent(temporary->Current.Width, 0));
    const UINT height = std::min<UINT>(m_LockSize[1], LevelExtent(temporary->Current.Height, 0));
    // A 2D texture has Depth 0, which LevelExtent raises to 1; a box of depth 0 would copy
    // nothing.
    const UINT depth = std::min<UINT>(m_LockSize[2], LevelExtent(temporary->Current.Depth, 0));
    const UINT subresource = level;
    if (toTemporary) {
        // Right, bottom and back are exclusive: offset (16, 8, 0) with size 32 x 32 x 1 gives a
        // box from 16 to 48, 8 to 40 and 0 to 1.
        const D3D10_BOX box {m_LockOffset[0], m_LockOffset[1], m_LockOffset[2],
                             m_LockOffset[0] + width, m_LockOffset[1] + height, m_LockOffset[2] + depth};
        native->CopySubresourceRegion(temporary->m_pTexture, 0, 0, 0, 0, m_pTexture, subresource, &box);
    } else {
        const D3D10_BOX box {0, 0, 0, width, height, depth};
        native->CopySubresourceRegion(m_pTexture, subresource, m_LockOffset[0], m_LockOffset[1], m_LockOffset[2],
                                      temporary->m_pTexture, 0, &box);
    }
}

// A width, height or depth of 0 stands for the full extent of the level. With attempts above 0, a
// write lock through a scratch texture tries up to that many of them without waiting before it
// falls back to a map that may wait.
int32 CTexture10::LockRegion(uint32 level, uint32 face, TEXTURE_LOCK& locked, int32 mode, uint32 x, uint32 y,
                             uint32 z, uint32 width, uint32 height, uint32 depth, int32 attempts)
{
    (void)face;
    EnsureFullQuality();
    m_LockMode = mode;
    if (IsMappedDirectly())
        return Map(this, mode, false, locked);
    CTextureManager* textures = GetTextureManager();
    // m_pTemporary still set means that an earlier lock has not been unlocked; a second one is
    // refused, as it would overwrite the stored block.
    if (!textures || m_pTemporary)
        return 0;
    m_pTemporary = textures->AcquireScratchTexture(Current);
    if (!m_pTemporary)
        return 0;
    // Level, offset and size are kept in members because Unlock needs them to copy the block back.
    m_LockLevel = level;
    m_LockOffset[0] = x;
    m_LockOffset[1] = y;
    m_LockOffset[2] = z;
    m_LockSize[0] = width ? width : LevelExtent(Current.Width, level);
    m_LockSize[1] = height ? height : LevelExtent(Current.Height, level);
    m_LockSize[2] = depth ? depth : LevelExtent(Current.Depth, level);
    // A pure write lock skips this copy, so the block starts with whatever the scratch texture
    // held. Unlock copies the whole block back, and the caller must therefore fill all of it.
    if ((mode == kRead || mode == kReadWrite) && m_pTexture)
        CopyLockBlock(true, level);
    if (mode == kWrite && attempts > 0) {
        std::vector<CTexture*> aside;
        auto giveBack = [&] {
            for (CTexture* texture : aside)
                textures->ReleaseScratchTexture(texture);
        };
        for (int32 attempt = 0; attempt < attempts; ++attempt) {
            m_pTemporary->EnsureFullQuality();
            if (Map(dynamic_cast<CTexture10*>(m_pTemporary), kWrite, true, locked)) {
                giveBack();
                return 1;
            }
            // Held until the search ends instead of being returned at once, when the next acquire
            // could offer it again. With attempts at 2, two textures may be set aside and a third
            // is mapped with waiting below.
            aside.push_back(m_pTemporary);
            m_pTemporary = textures->AcquireScratchTexture(Current);
            if (!m_pTemporary) {
                giveBack();
                return 0;
            }
        }
        // The texture acquired last is not among those set aside; it stays in m_pTemporary for the
        // map below.
        giveBack();
    }
    if (Map(dynamic_cast<CTexture10*>(m_pTemporary), mode, false, locked))
        return 1;
    textures->ReleaseScratchTexture(m_pTemporary);
    // Cleared so that the next lock is not refused and the destructor does not return the same
    // texture again.
    m_pTemporary = nullptr;
    return 0;
}

// A box without area locks the whole level. Equal Front and Back give depth 0, which LockRegion
// turns into the full depth of the level. With attempts at 0 the lock waits for the device instead
// of trying other scratch textures.
int32 CTexture10::Lock(uint32 level, uint32 face, TEXTURE_LOCK& locked, const TEXTURE_BOX* box)
{
    const bool area = box && box->Right > box->Left && box->Bottom > box->Top;
    if (!area)
        return LockRegion(level, face, locked, kWrite, 0, 0, 0, 0, 0, 0, 0);
    const uint32 depth = box->Back > box->Front ? box->Back - box->Front : 0;
    return LockRegion(level, face, locked, kWrite, box->Left, box->Top, box->Front, box->Right - box->Left,
                      box->Bottom - box->Top, depth, 0);
}

void CTexture10::Unlock(uint32 level, uint32 face)
{
    (void)level;
    (void)face;
    if (IsMappedDirectly()) {
        Unmap(this);
        return;
    }
    if (!m_pTemporary)
        return;
    // Unmapped before the copy, because the device cannot copy from a resource that is still
    // mapped.
    Unmap(dynamic_cast<CTexture10*>(m_pTemporary));
    // After a read lock the texture is left as it was. The level comes from m_LockLevel, so the
    // one passed to Unlock has no effect.
    if ((m_LockMode == kWrite || m_LockMode == kReadWrite) && m_pTexture)
        CopyLockBlock(false, m_LockLevel);
    if (CTextureManager* textures = GetTextureManager())
        textures->ReleaseScratchTexture(m_pTemporary);
    m_pTemporary = nullptr;
}

// Swaps the texture for a smaller copy without its largest levels. With a width of 512, 10 levels
// and 2 of them dropped, the copy has a width of 128 and 8 levels. Returns 1 when the device
// texture was replaced or let go, otherwise 0.
int32 CTexture10::RequestFullQuality()
{
    if (!CTexture::RequestFullQuality() || !m_pTexture)
        return 0;
    if (Current.DeferFullQuality != 0 && FullQualityDeferred) {
        // In the deferred case the device texture is let go and no smaller copy is made.
        ReleaseDeviceTexture(false);
        return 1;
    }
    const CTextureManager* textures = GetTextureManager();
    const int32 quality = textures ? textures->LoadedQuality : 0;
    const auto oldLevels = static_cast<int32>(CTexture10::LevelsOf(m_pTexture));
    // Capped so that at least one level remains: a texture with a single level gives at most 0 and
    // is left alone.
    const int32 dropped = std::min(kReducedLevels - quality, oldLevels - 1);
    if (dropped <= 0)
        return 0;
    // The old objects and description are set aside because the copy below reads from the old
    // texture, and because a failed MakeNative has to be undone.
    const TEXTURE_DESC old = Current;
    ID3D10Resource* oldTexture = m_pTexture;
    ID3D10ShaderResourceView* oldView = m_pView;
    m_pTexture = nullptr;
    m_pView = nullptr;
    Current.Width = static_cast<int32>(LevelExtent(old.Width, static_cast<uint32>(dropped)));
    // LevelExtent never returns 0, so using it on an axis the type lacks would turn a stored 0
    // into 1.
    if (old.Type != kKind1D)
        Current.Height = static_cast<int32>(LevelExtent(old.Height, static_cast<uint32>(dropped)));
    if (old.Type == kKindVolume)
        Current.Depth = static_cast<int32>(LevelExtent(old.Depth, static_cast<uint32>(dropped)));
    Current.MipLevels = oldLevels - dropped;
    // The new texture starts empty and is filled by copies, which an immutable texture cannot
    // receive.
    Current.Usage = kUsageDefault;
    ID3D10Device* native = GetNativeDevice();
    if (!native || !MakeNative(nullptr)) {
        // Clears away what MakeNative may have half built before the old pointers are put back; in
        // the other order the old objects would be released.
        ReleaseNative();
        m_pTexture = oldTexture;
        m_pView = oldView;
        Current = old;
        FullQualityWanted = 0;
        return 0;
    }
    const auto newLevels = static_cast<UINT>(Current.MipLevels);
    // A volume texture has one subresource per level however deep it is, so it counts as a single
    // slice.
    const UINT slices = old.Type == kKindCube ? 6u : old.Type == kKindVolume ? 1u : std::max<UINT>(Extent(old.ArraySize), 1u);
    for (UINT slice = 0; slice < slices; ++slice) {
        // Subresources are numbered slice by slice. With 10 old levels, 2 dropped and 8 new ones,
        // level 0 of slice 1 is copied from subresource 12 to subresource 8.
        for (UINT level = 0; level < newLevels; ++level)
            native->CopySubresourceRegion(m_pTexture, slice * newLevels + level, 0, 0, 0, oldTexture,
                                          slice * static_cast<UINT>(oldLevels) + level + static_cast<UINT>(dropped),
                                          nullptr);
    }
    // The budget forgets the old size before it counts the new one.
    CTexture::ReleaseDeviceTexture(false);
    // The call above names the base class because the override would release the new texture as
    // well. The old objects go after the copies are issued; the device keeps a resource alive
    // while queued work needs it.
    ReleaseAndClear(oldView);
    ReleaseAndClear(oldTexture);
    AddToStreamer();
    return 1;
}
