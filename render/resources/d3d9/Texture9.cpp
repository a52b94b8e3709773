/*
 * Holds one native Direct3D 9 texture, flat, volume or cube, behind the base class's description
 * of it. Create makes it from a description and optional pixels, CreateFromFileData from an image
 * in memory, and both keep Current in step with what was made. Dynamic textures made by Create go
 * to the default pool and are released and made again around a device reset; the others are
 * managed. Lock and GetNativeResource call EnsureFullQuality before they use the native pointer.
 * RequestFullQuality can drop that texture or exchange it for one without its largest levels, so
 * native pointers must not be kept across it.
 */
#include "render/resources/d3d9/Texture9.h"

#include "platform/d3d9/D3DX9Image.h"
#include "render/device/Direct3D9.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The kinds are values of Current.Type. The formats below are the engine's own numbers and go
// through ToD3DFormat before the device sees them.
constexpr int32 kKind1D = 0;
constexpr int32 kKind2D = 1;
constexpr int32 kKindVolume = 2;
constexpr int32 kKindCube = 3;
constexpr int32 kFormatA8 = 8;
constexpr int32 kFormatR8G8B8A8 = 5;
constexpr int32 kFormatA8L8 = 20;

// Levels as the device takes them: 0 makes the full chain.
UINT NativeLevels(int32 levels)
{
    return levels > 0 ? static_cast<UINT>(levels) : 0u;
}

// Descriptions hold signed sizes; without the test a -1 would turn into 4294967295 in the cast.
UINT Extent(int32 value)
{
    return value > 0 ? static_cast<UINT>(value) : 0u;
}
} // namespace

CTexture9::~CTexture9()
{
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
}

CDirect3D9* CTexture9::GetDevice9() const
{
    return dynamic_cast<CDirect3D9*>(device);
}

IDirect3DDevice9* CTexture9::GetNativeDevice() const
{
    CDirect3D9* device9 = GetDevice9();
    return device9 ? device9->GetDevice() : nullptr;
}

// A default-pool texture still alive would make the device reset fail. Managed textures are
// restored by the runtime and need nothing here.
void CTexture9::OnLostDevice()
{
    if (IsDynamic())
        ReleaseDeviceTexture(true);
}

void CTexture9::OnResetDevice()
{
    if (IsDynamic()) {
        // Create makes the current description the requested one as well.
        const TEXTURE_DESC description = Current;
        // No pixels are passed, so the texture comes back with undefined contents and has to be
        // written again by its user.
        Create(description, nullptr);
    }
}

// The pointer is returned without an added reference and is valid until the native texture is
// released or exchanged.
void* CTexture9::GetNativeResource()
{
    EnsureFullQuality();
    return m_pTexture;
}

// The base class runs first, while m_pTexture is still set. RequestFullQuality passes false for
// giveBack; a device loss and a full Release pass true.
int32 CTexture9::ReleaseDeviceTexture(bool giveBack)
{
    CTexture::ReleaseDeviceTexture(giveBack);
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    return 1;
}

// If the base class returns false, the native texture is kept.
bool CTexture9::Release()
{
    if (!CTexture::Release())
        return false;
    return ReleaseDeviceTexture(true) != 0;
}

float CTexture9::GetBytesPerPixel(int32 format)
{
    return GetDeviceFormat(format).m_BytesPerPixel9;
}

// Takes usage, pool and format from the object, so Current.Format must be final before the call. A
// cube uses the width as its edge, and depth matters to volumes alone. The caller owns the
// returned reference; null means no device, an unknown kind or a refused creation.
IDirect3DBaseTexture9* CTexture9::MakeNative(int32 kind, uint32 width, uint32 height, uint32 depth, uint32 levels)
{
    IDirect3DDevice9* native = GetNativeDevice();
    if (!native)
        return nullptr;
    const bool dynamic = IsDynamic();
    const DWORD usage = dynamic ? D3DUSAGE_DYNAMIC : 0;
    // Direct3D 9 does not allow dynamic usage in the managed pool, so dynamic textures must live
    // in the default pool and take part in the lost-device handling.
    const D3DPOOL pool = dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    const D3DFORMAT format = CDirect3D9::ToD3DFormat(Current.Format);
    switch (kind) {
    case kKind1D:
    case kKind2D: {
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(native->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr)))
            return nullptr;
        return texture;
    }
    case kKindVolume: {
        IDirect3DVolumeTexture9* texture = nullptr;
        if (FAILED(native->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, &texture, nullptr)))
            return nullptr;
        return texture;
    }
    case kKindCube: {
        IDirect3DCubeTexture9* texture = nullptr;
        if (FAILED(native->CreateCubeTexture(width, levels, usage, format, pool, &texture, nullptr)))
            return nullptr;
        return texture;
    }
    default:
        return nullptr;
    }
}

// The extents a kind does not use are set to fixed values, so Current describes the texture the
// same way whatever the caller filled in: a cube of width 256 is stored with height 256 and depth
// 6. A kind outside the four returns 1 without a native texture.
int32 CTexture9::Create(const TEXTURE_DESC& description, const void* initialData)
{
    CTexture::Create(description, initialData);
    ComputeMipLevels(Current);
    const UINT levels = NativeLevels(Current.MipLevels);
    switch (Current.Type) {
    case kKind1D:
        Current.Height = 0;
        Current.Depth = 0;
        Current.ArraySize = 1;
        m_pTexture = MakeNative(kKind1D, Extent(Current.Width), 0, 0, levels);
        break;
    case kKind2D:
        Current.Depth = 0;
        Current.ArraySize = 1;
        m_pTexture = MakeNative(kKind2D, Extent(Current.Width), Extent(Current.Height), 0, levels);
        break;
    case kKindVolume:
        Current.ArraySize = 1;
        m_pTexture =
            MakeNative(kKindVolume, Extent(Current.Width), Extent(Current.Height), Extent(Current.Depth), levels);
        break;
    case kKindCube:
        Current.Height = Current.Width;
        Current.Depth = 6;
        Current.ArraySize = 1;
        m_pTexture = MakeNative(kKindCube, Extent(Current.Width), 0, 0, levels);
        break;
    default:
        return 1;
    }
    if (!m_pTexture)
        return 0;
    // Pixels are ignored for cubes and for formats without a byte size. If copying fails, the
    // result is 0 but the new texture stays in place.
    if (initialData && Current.Type != kKindCube && GetBytesPerPixel(Current.Format) > 0.0f &&
        !CopyInitialPixels(initialData))
        return 0;
    return 1;
}

// Fills level 0 from tightly packed pixels. The source moves on by the packed row size and the
// target by the device's pitch, which may be larger: a row of 100 pixels at 4 bytes takes 400
// source bytes even if the pitch is 512. Copying the level in one block would shift the rows
// whenever the two differ.
bool CTexture9::CopyInitialPixels(const void* pixels)
{
    TEXTURE_LOCK locked;
    if (!Lock(0, 0, locked, nullptr) || !locked.Data)
        return false;
    const auto* from = static_cast<const uint8*>(pixels);
    auto* to = static_cast<uint8*>(locked.Data);
    const uint32 width = Extent(Current.Width);
    // Kinds without a height store 0 there, and the minimum of 1 still copies their single row.
    const uint32 height = std::max<uint32>(Extent(Current.Height), 1u);
    const uint32 slices = Current.Type == kKindVolume ? std::max<uint32>(Extent(Current.Depth), 1u) : 1u;
    // A compressed level's pitch is one row of 4 x 4 blocks: it takes a
    // quarter of the rows, each of whole blocks.
    const uint32 rows = CDirect3D9::GetPackedRows(Current.Format, height);
    const size_t rowBytes = CDirect3D9::GetPackedRowBytes(Current.Format, width);
    for (uint32 slice = 0; slice < slices; ++slice) {
        for (uint32 row = 0; row < rows; ++row) {
            // Lock reports a slice pitch of 0 for flat textures, which does no harm because they
            // have one slice.
            std::memcpy(to + static_cast<size_t>(slice) * static_cast<size_t>(locked.SlicePitch) +
                            static_cast<size_t>(row) * static_cast<size_t>(locked.RowPitch),
                        from, rowBytes);
            from += rowBytes;
        }
    }
    Unlock(0, 0);
    return true;
}

// Sizes, levels and format left open in the description are taken from the image header; given
// ones win, and D3DX scales the image to them with a linear filter. The texture is made in the
// managed pool.
int32 CTexture9::CreateFromFileData(const TEXTURE_DESC& description, const CResourceBuffer* buffer)
{
    if (!CTexture::CreateFromFileData(description, buffer))
        return 0;
    CDirect3D9* device9 = GetDevice9();
    IDirect3DDevice9* native = GetNativeDevice();
    if (!native)
        return 0;
    D3DXIMAGE_INFO info {};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(buffer->m_pData, buffer->m_Size, &info)))
        return 0;
    switch (info.ResourceType) {
    case D3DRTYPE_TEXTURE:
        Current.Type = info.Height == 0 ? kKind1D : kKind2D;
        break;
    case D3DRTYPE_VOLUMETEXTURE:
        Current.Type = kKindVolume;
        break;
    case D3DRTYPE_CUBETEXTURE:
        Current.Type = kKindCube;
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
    // With -1 a DDS file keeps the level count it was saved with. Other image types get 0, which
    // NativeLevels hands on as a request for a full chain.
    if (Current.MipLevels == -1)
        Current.MipLevels = info.ImageFileFormat == D3DXIFF_DDS ? static_cast<int32>(info.MipLevels) : 0;
    ComputeMipLevels(Current);
    if (Current.Format == 0)
        Current.Format = CDirect3D9::FromD3DFormat(info.Format);
    // Where the device lacks A8, alpha moves to A8L8 if that is supported, else to the
    // four-channel format. The extra channels cost memory but keep the alpha values.
    if (Current.Format == kFormatA8 && !device9->IsFormatSupported(0, D3DFMT_A8))
        Current.Format = device9->IsFormatSupported(0, D3DFMT_A8L8) ? kFormatA8L8 : kFormatR8G8B8A8;
    // The format asked for is set to the one chosen, so that the two descriptions agree after a
    // fallback.
    Requested.Format = Current.Format;

    const D3DFORMAT format = CDirect3D9::ToD3DFormat(Current.Format);
    const UINT levels = NativeLevels(Current.MipLevels);
    HRESULT result = E_FAIL;
    switch (Current.Type) {
    case kKindVolume: {
        IDirect3DVolumeTexture9* texture = nullptr;
        result = D3DXCreateVolumeTextureFromFileInMemoryEx(
            native, buffer->m_pData, buffer->m_Size, Extent(Current.Width), Extent(Current.Height),
            Extent(Current.Depth), levels, 0, format, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0,
            nullptr, nullptr, &texture);
        // The pointer is taken over on success alone, so a failed load leaves null for the shared
        // check below.
        m_pTexture = SUCCEEDED(result) ? texture : nullptr;
        break;
    }
    case kKindCube: {
        IDirect3DCubeTexture9* texture = nullptr;
        result = D3DXCreateCubeTextureFromFileInMemoryEx(native, buffer->m_pData, buffer->m_Size,
                                                         Extent(Current.Width), levels, 0, format, D3DPOOL_MANAGED,
                                                         D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                                         &texture);
        m_pTexture = SUCCEEDED(result) ? texture : nullptr;
        break;
    }
    // One- and two-dimensional images share this path, as both are IDirect3DTexture9 objects.
    default: {
        IDirect3DTexture9* texture = nullptr;
        result = D3DXCreateTextureFromFileInMemoryEx(native, buffer->m_pData, buffer->m_Size, Extent(Current.Width),
                                                     Extent(Current.Height), levels, 0, format, D3DPOOL_MANAGED,
                                                     D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr,
                                                     &texture);
        m_pTexture = SUCCEEDED(result) ? texture : nullptr;
        break;
    }
    }
    if (!m_pTexture)
        return 0;
    // A full chain is counted as what the device made of it.
    Current.MipLevels = static_cast<int32>(m_pTexture->GetLevelCount());
    // Comes last, when the native texture exists and Current holds its real level count.
    AddToStreamer();
    return 1;
}

// On success fills in the address and pitches and must be followed by Unlock with the same level
// and face. On failure it returns 0 and leaves the result untouched. The face matters to cubes
// alone.
int32 CTexture9::Lock(uint32 level, uint32 face, TEXTURE_LOCK& locked, const TEXTURE_BOX* box)
{
    // Must come before m_pTexture is read, as the native texture may be another one afterwards.
    EnsureFullQuality();
    if (!m_pTexture)
        return 0;
    // An empty or reversed box counts as no box: Left 16 with Right 16 locks the whole level.
    // Front and Back are not tested here and go to the device as given for volumes.
    const bool area = box && box->Right > box->Left && box->Bottom > box->Top;
    RECT rect {};
    if (area) {
        rect.left = static_cast<LONG>(box->Left);
        rect.top = static_cast<LONG>(box->Top);
        rect.right = static_cast<LONG>(box->Right);
        rect.bottom = static_cast<LONG>(box->Bottom);
    }
    switch (m_pTexture->GetType()) {
    case D3DRTYPE_VOLUMETEXTURE: {
        D3DBOX native {};
        if (area)
            native = D3DBOX {box->Left, box->Top, box->Right, box->Bottom, box->Front, box->Back};
        D3DLOCKED_BOX out {};
        if (FAILED(static_cast<IDirect3DVolumeTexture9*>(m_pTexture)->LockBox(level, &out, area ? &native : nullptr,
                                                                                0)))
            return 0;
        locked.Data = out.pBits;
        locked.RowPitch = out.RowPitch;
        locked.SlicePitch = out.SlicePitch;
        return 1;
    }
    case D3DRTYPE_CUBETEXTURE: {
        D3DLOCKED_RECT out {};
        // Faces run from 0 to 5; a larger number is refused before the cast to the enumeration.
        if (face > D3DCUBEMAP_FACE_NEGATIVE_Z ||
            FAILED(static_cast<IDirect3DCubeTexture9*>(m_pTexture)
                       ->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &out, area ? &rect : nullptr, 0)))
            return 0;
        locked.Data = out.pBits;
        locked.RowPitch = out.Pitch;
        locked.SlicePitch = 0;
        return 1;
    }
    default: {
        D3DLOCKED_RECT out {};
        if (FAILED(static_cast<IDirect3DTexture9*>(m_pTexture)->LockRect(level, &out, area ? &rect : nullptr, 0)))
            return 0;
        locked.Data = out.pBits;
        locked.RowPitch = out.Pitch;
        locked.SlicePitch = 0;
        return 1;
    }
    }
}

// Works on m_pTexture as it stands, without the EnsureFullQuality call that Lock makes, so that it
// reaches the texture that was locked.
void CTexture9::Unlock(uint32 level, uint32 face)
{
    if (!m_pTexture)
        return;
    switch (m_pTexture->GetType()) {
    case D3DRTYPE_VOLUMETEXTURE:
        static_cast<IDirect3DVolumeTexture9*>(m_pTexture)->UnlockBox(level);
        break;
    case D3DRTYPE_CUBETEXTURE:
        if (face <= D3DCUBEMAP_FACE_NEGATIVE_Z)
            static_cast<IDirect3DCubeTexture9*>(m_pTexture)->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        break;
    default:
        static_cast<IDirect3DTexture9*>(m_pTexture)->UnlockRect(level);
        break;
    }
}

// Going by the code, this lowers the memory used: it either drops the native texture altogether or
// replaces it with a copy that lacks the largest levels. For example, dropping 2 levels turns a
// 1024 x 512 texture with 11 levels into 256 x 128 with 9. Returns 1 when the texture was dropped
// or replaced and 0 when it was left as it was.
int32 CTexture9::RequestFullQuality()
{
    if (!CTexture::RequestFullQuality())
        return 0;
    // In the deferred case just the native texture goes and Current stays unchanged, with no
    // smaller copy made.
    if (Current.DeferFullQuality != 0 && FullQualityDeferred) {
        ReleaseDeviceTexture(false);
        return 1;
    }
    // Volumes are not reduced, since CopyKeptLevels handles flat and cube surfaces.
    if (!m_pTexture || m_pTexture->GetType() == D3DRTYPE_VOLUMETEXTURE)
        return 0;
    const CTextureManager* textures = GetTextureManager();
    const int32 quality = textures ? textures->LoadedQuality : 0;
    const auto levelCount = static_cast<int32>(m_pTexture->GetLevelCount());
    // The higher the loaded quality, the fewer levels are dropped; without a manager it counts as
    // 0. The second limit keeps at least one level, so a texture with a single level gives 0 and
    // is left alone.
    const int32 dropped = std::min(kReducedLevels - quality, levelCount - 1);
    if (dropped <= 0)
        return 0;
    const int32 kind = m_pTexture->GetType() == D3DRTYPE_CUBETEXTURE ? kKindCube : Current.Type;
    // The minimum of 1 follows the mip rule for narrow textures: 1024 x 2 reduced by 2 levels is
    // 256 x 1, not 256 x 0.
    const uint32 width = std::max<uint32>(Extent(Current.Width) >> dropped, 1u);
    const uint32 height = kind == kKind1D ? 0u : std::max<uint32>(Extent(Current.Height) >> dropped, 1u);
    const auto kept = static_cast<uint32>(levelCount - dropped);
    IDirect3DBaseTexture9* reduced = MakeNative(kind, width, height, 0, kept);
    if (!reduced)
        return 0;
    // The old texture is still in m_pTexture at this point, so a failed copy costs just the new
    // one and the object goes on as before.
    if (!CopyKeptLevels(m_pTexture, reduced, static_cast<uint32>(dropped), kept)) {
        reduced->Release();
        return 0;
    }
    // The old texture may go only now, as the copy read from it. The new pointer is stored after
    // the call because the call nulls m_pTexture.
    ReleaseDeviceTexture(false);
    m_pTexture = reduced;
    Current.Width = static_cast<int32>(width);
    Current.Height = kind == kKindCube ? static_cast<int32>(width) : static_cast<int32>(height);
    Current.MipLevels = static_cast<int32>(kept);
    // Done after the pointer, extents and level count were replaced, so the entry is made with the
    // reduced texture in place.
    AddToStreamer();
    return 1;
}

// Matching levels have equal sizes, so nothing needs scaling: with 2 levels dropped from a 1024
// wide texture, old level 2 and new level 0 are both 256 wide. Stops at the first failure and may
// leave the target partly filled; the caller then releases it.
bool CTexture9::CopyKeptLevels(IDirect3DBaseTexture9* from, IDirect3DBaseTexture9* to, uint32 dropped,
                               uint32 kept)
{
    // Level i of the new texture from level i + dropped of the old one, the
    // two surfaces released again whatever happened.
    auto copyLevels = [kept, dropped](auto takeFrom, auto takeTo, auto copy) {
        for (uint32 level = 0; level < kept; ++level) {
            IDirect3DSurface9* a = nullptr;
            IDirect3DSurface9* b = nullptr;
            // The chain stops at the first failure, so b can still be null when the source surface
            // was not available; hence the separate tests before the releases.
            const bool copied = SUCCEEDED(takeFrom(level + dropped, &a)) && SUCCEEDED(takeTo(level, &b)) && copy(a, b);
            if (a)
                a->Release();
            if (b)
                b->Release();
            if (!copied)
                return false;
        }
        return true;
    };
    if (from->GetType() == D3DRTYPE_CUBETEXTURE) {
        auto* source = static_cast<IDirect3DCubeTexture9*>(from);
        auto* destination = static_cast<IDirect3DCubeTexture9*>(to);
        // A cube has a full chain of levels per face, so the copy runs once for each of the six.
        for (uint32 face = 0; face < 6; ++face) {
            const auto cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
            const bool copied = copyLevels(
                [source, cubeFace](UINT level, IDirect3DSurface9** surface) {
                    return source->GetCubeMapSurface(cubeFace, level, surface);
                },
                [destination, cubeFace](UINT level, IDirect3DSurface9** surface) {
                    return destination->GetCubeMapSurface(cubeFace, level, surface);
                },
                [](IDirect3DSurface9* a, IDirect3DSurface9* b) {
                    // D3DX_FILTER_NONE copies the pixels unscaled, which is enough for surfaces of
                    // equal size.
                    return SUCCEEDED(
                        D3DXLoadSurfaceFromSurface(b, nullptr, nullptr, a, nullptr, nullptr, D3DX_FILTER_NONE, 0));
                });
            if (!copied)
                return false;
        }
        return true;
    }
    CDirect3D9* device9 = GetDevice9();
    auto* source = static_cast<IDirect3DTexture9*>(from);
    auto* destination = static_cast<IDirect3DTexture9*>(to);
    // Flat textures are copied through the device object, so without one the result is false and
    // the old texture stays in use.
    return device9 && copyLevels(
                          [source](UINT level, IDirect3DSurface9** surface) {
                              return source->GetSurfaceLevel(level, surface);
                          },
                          [destination](UINT level, IDirect3DSurface9** surface) {
                              return destination->GetSurfaceLevel(level, surface);
                          },
                          [device9](IDirect3DSurface9* a, IDirect3DSurface9* b) {
                              return device9->CopySurfaceLevel(a, b) == 1;
                          });
}
