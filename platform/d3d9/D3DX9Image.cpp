#include "platform/d3d9/D3DX9Image.h"

#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/image/Image.h"

#include <cstring>

namespace Image = Platform::Image;

namespace
{

HRESULT ToResult(Image::EResult result)
{
    switch (result) {
    case Image::EResult::Ok:
        return D3D_OK;
    case Image::EResult::InvalidData:
        return D3DXERR_INVALIDDATA;
    case Image::EResult::OutOfMemory:
        return E_OUTOFMEMORY;
    case Image::EResult::InvalidCall:
        break;
    }
    return D3DERR_INVALIDCALL;
}

void ToD3DX(const Image::SImageInfo& from, D3DXIMAGE_INFO& to)
{
    to.Width = from.Width;
    to.Height = from.Height;
    to.Depth = from.Depth;
    to.MipLevels = from.MipLevels;
    to.Format = GetD3D9Format(from.Format);
    to.ResourceType = D3DRESOURCETYPE(from.ResourceType);
    to.ImageFileFormat = D3DXIMAGE_FILEFORMAT(from.ImageFileFormat);
}

UINT Requested(UINT value, UINT picture)
{
    return value == 0 || value == D3DX_DEFAULT ? picture : value;
}

// The picture read, keyed, converted, scaled and given its chain as asked.
HRESULT Prepare(const void* data, UINT size, Image::EResourceType kind, UINT width, UINT height, UINT depth,
                UINT mipLevels, D3DFORMAT format, DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                Image::CImage& image)
{
    if (!data || size == 0)
        return D3DERR_INVALIDCALL;
    Image::SImageInfo info;
    HRESULT result = ToResult(Image::ReadImage(static_cast<const uint8*>(data), size, image, &info));
    if (FAILED(result))
        return result;
    if (image.m_Kind != kind) {
        // A 2D texture may take face 0 of a cube; nothing else changes kind.
        if (kind != Image::EResourceType::Texture || image.m_Kind != Image::EResourceType::CubeTexture)
            return D3DERR_INVALIDCALL;
        image.m_Kind = kind;
        image.m_Faces = 1;
        image.m_Data.resize(size_t(image.m_Levels));
    }
    if (srcInfo)
        ToD3DX(info, *srcInfo);
    uint32 target = image.m_Format;
    if (format != D3DFMT_UNKNOWN) {
        int32 index = GetDeviceFormatIndex(format);
        if (index < 0 || !Image::IsKnownFormat(uint32(index)))
            return D3DERR_INVALIDCALL;
        target = uint32(index);
    }
    if (colorKey != 0) {
        // Matching texels become transparent black, compared in A8R8G8B8.
        Image::CImage keyed;
        result = ToResult(Image::ConvertImage(image, Image::Format::A8R8G8B8, keyed));
        if (FAILED(result))
            return result;
        for (std::vector<uint8>& level : keyed.m_Data)
            for (size_t i = 0; i + 3 < level.size(); i += 4) {
                uint32 texel;
                std::memcpy(&texel, level.data() + i, 4);
                if (texel == colorKey)
                    std::memset(level.data() + i, 0, 4);
            }
        image = std::move(keyed);
    }
    if (image.m_Format != target) {
        Image::CImage converted;
        result = ToResult(Image::ConvertImage(image, target, converted));
        if (FAILED(result))
            return result;
        image = std::move(converted);
    }
    UINT w = Requested(width, UINT(image.m_Width)), h = Requested(height, UINT(image.m_Height));
    UINT d = kind == Image::EResourceType::VolumeTexture ? Requested(depth, UINT(image.m_Depth)) : 1;
    if (w > UINT(Image::kMaxSize) || h > UINT(Image::kMaxSize) || d > UINT(Image::kMaxSize))
        return E_OUTOFMEMORY;
    int32 keep = image.m_Levels;
    if (int32(w) != image.m_Width || int32(h) != image.m_Height || int32(d) != image.m_Depth) {
        DWORD kindOfFilter = filter == D3DX_DEFAULT ? D3DX_FILTER_LINEAR : (filter & 0xFF);
        if (kindOfFilter == D3DX_FILTER_NONE)
            return D3DERR_INVALIDCALL;
        Image::EFilter how = kindOfFilter == D3DX_FILTER_POINT ? Image::EFilter::Point : Image::EFilter::Linear;
        Image::CImage scaled;
        result = ToResult(Image::ResizeImage(image, int32(w), int32(h), int32(d), how, scaled));
        if (FAILED(result))
            return result;
        image = std::move(scaled);
        keep = 1;
    }
    int32 full = Image::FullChainLevels(image.m_Width, image.m_Height, image.m_Depth);
    int32 levels = mipLevels == 0 || mipLevels == D3DX_DEFAULT ? full : int32(std::min<UINT>(mipLevels, UINT(full)));
    if (levels != image.m_Levels)
        return ToResult(Image::GenerateMips(image, levels, std::min(keep, levels)));
    return D3D_OK;
}

// Rows of texels, or of 4 x 4 blocks, of one level.
int32 Rows(const Image::CImage& image, int32 level)
{
    int32 h = image.LevelHeight(level);
    bool blocks = image.m_Format == Image::Format::DXT1 || image.m_Format == Image::Format::DXT5;
    return blocks ? std::max(1, (h + 3) / 4) : h;
}

void CopyRows(const uint8* source, size_t rowBytes, int32 rows, int32 slices, uint8* target, INT pitch,
              INT slicePitch)
{
    for (int32 z = 0; z < slices; ++z)
        for (int32 y = 0; y < rows; ++y)
            std::memcpy(target + ptrdiff_t(z) * slicePitch + ptrdiff_t(y) * pitch,
                        source + (size_t(z) * size_t(rows) + size_t(y)) * rowBytes, rowBytes);
}

template <typename TLock, typename TUnlock>
HRESULT Fill(const Image::CImage& image, int32 face, TLock lock, TUnlock unlock)
{
    for (int32 level = 0; level < image.m_Levels; ++level) {
        const std::vector<uint8>& bytes = image.Level(face, level);
        int32 rows = Rows(image, level), slices = image.LevelDepth(level);
        size_t rowBytes = bytes.size() / size_t(rows) / size_t(slices);
        INT pitch = 0, slicePitch = 0;
        void* bits = nullptr;
        HRESULT result = lock(level, pitch, slicePitch, bits);
        if (FAILED(result))
            return result;
        CopyRows(bytes.data(), rowBytes, rows, slices, static_cast<uint8*>(bits), pitch, slicePitch);
        result = unlock(level);
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

} // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    if (!data || size == 0 || !info)
        return D3DERR_INVALIDCALL;
    Image::SImageInfo read;
    HRESULT result = ToResult(Image::ReadImageInfo(static_cast<const uint8*>(data), size, read));
    if (SUCCEEDED(result))
        ToD3DX(read, *info);
    return result;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            PALETTEENTRY*, IDirect3DTexture9** texture)
{
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Image::CImage image;
    HRESULT result = Prepare(data, size, Image::EResourceType::Texture, width, height, 1, mipLevels, format, filter,
                             colorKey, srcInfo, image);
    if (FAILED(result))
        return result;
    IDirect3DTexture9* made = nullptr;
    result = device->CreateTexture(UINT(image.m_Width), UINT(image.m_Height), UINT(image.m_Levels), usage,
                                   GetD3D9Format(image.m_Format), pool, &made, nullptr);
    if (FAILED(result))
        return result;
    result = Fill(
        image, 0,
        [&](int32 level, INT& pitch, INT&, void*& bits) {
            D3DLOCKED_RECT locked{};
            HRESULT r = made->LockRect(UINT(level), &locked, nullptr, 0);
            pitch = locked.Pitch;
            bits = locked.pBits;
            return r;
        },
        [&](int32 level) { return made->UnlockRect(UINT(level)); });
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *texture = made;
    return D3D_OK;
}

HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                                  UINT height, UINT depth, UINT mipLevels, DWORD usage,
                                                  D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD,
                                                  D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*,
                                                  IDirect3DVolumeTexture9** texture)
{
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Image::CImage image;
    HRESULT result = Prepare(data, size, Image::EResourceType::VolumeTexture, width, height, depth, mipLevels,
                             format, filter, colorKey, srcInfo, image);
    if (FAILED(result))
        return result;
    IDirect3DVolumeTexture9* made = nullptr;
    result = device->CreateVolumeTexture(UINT(image.m_Width), UINT(image.m_Height), UINT(image.m_Depth),
                                         UINT(image.m_Levels), usage, GetD3D9Format(image.m_Format), pool, &made,
                                         nullptr);
    if (FAILED(result))
        return result;
    result = Fill(
        image, 0,
        [&](int32 level, INT& pitch, INT& slicePitch, void*& bits) {
            D3DLOCKED_BOX locked{};
            HRESULT r = made->LockBox(UINT(level), &locked, nullptr, 0);
            pitch = locked.RowPitch;
            slicePitch = locked.SlicePitch;
            bits = locked.pBits;
            return r;
        },
        [&](int32 level) { return made->UnlockBox(UINT(level)); });
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *texture = made;
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                                PALETTEENTRY*, IDirect3DCubeTexture9** texture)
{
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Image::CImage image;
    HRESULT result = Prepare(data, size, Image::EResourceType::CubeTexture, edge, edge, 1, mipLevels, format,
                             filter, colorKey, srcInfo, image);
    if (FAILED(result))
        return result;
    IDirect3DCubeTexture9* made = nullptr;
    result = device->CreateCubeTexture(UINT(image.m_Width), UINT(image.m_Levels), usage,
                                       GetD3D9Format(image.m_Format), pool, &made, nullptr);
    if (FAILED(result))
        return result;
    for (int32 face = 0; face < 6 && SUCCEEDED(result); ++face)
        result = Fill(
            image, face,
            [&](int32 level, INT& pitch, INT&, void*& bits) {
                D3DLOCKED_RECT locked{};
                HRESULT r = made->LockRect(D3DCUBEMAP_FACES(face), UINT(level), &locked, nullptr, 0);
                pitch = locked.Pitch;
                bits = locked.pBits;
                return r;
            },
            [&](int32 level) { return made->UnlockRect(D3DCUBEMAP_FACES(face), UINT(level)); });
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *texture = made;
    return D3D_OK;
}

namespace
{

// The surface's pixels: a lockable level through its lock, a render target
// or back buffer through the core's readback.
HRESULT ReadSurfaceImage(IDirect3DSurface9* surface, const RECT* rect, Image::CImage& image)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    HRESULT result = surface->GetDesc(&desc);
    if (FAILED(result))
        return result;
    int32 index = GetDeviceFormatIndex(desc.Format);
    if (index < 0 || !Image::IsKnownFormat(uint32(index)))
        return D3DERR_INVALIDCALL;
    Image::CImage whole;
    whole.m_Width = int32(desc.Width);
    whole.m_Height = int32(desc.Height);
    whole.m_Levels = 1;
    whole.m_Format = uint32(index);
    whole.m_Data.assign(1, {});
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        size_t bytes = size_t(Image::SliceBytes(whole.m_Format, whole.m_Width, whole.m_Height));
        int32 rows = Rows(whole, 0);
        size_t rowBytes = bytes / size_t(rows);
        whole.m_Data[0].resize(bytes);
        for (int32 y = 0; y < rows; ++y)
            std::memcpy(whole.m_Data[0].data() + size_t(y) * rowBytes,
                        static_cast<const uint8*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch, rowBytes);
        surface->UnlockRect();
    } else {
        UINT width = 0, height = 0;
        if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)
            return D3DERR_INVALIDCALL;
        result = ReadSurface(surface, whole.m_Data[0], width, height);
        if (FAILED(result))
            return result;
    }
    if (!rect) {
        image = std::move(whole);
        return D3D_OK;
    }
    bool blocks = whole.m_Format == Image::Format::DXT1 || whole.m_Format == Image::Format::DXT5;
    if (blocks || rect->left < 0 || rect->top < 0 || rect->right > whole.m_Width || rect->bottom > whole.m_Height ||
        rect->left >= rect->right || rect->top >= rect->bottom)
        return D3DERR_INVALIDCALL;
    size_t texel = size_t(Image::SliceBytes(whole.m_Format, 1, 1));
    image = whole;
    image.m_Width = rect->right - rect->left;
    image.m_Height = rect->bottom - rect->top;
    image.m_Data[0].resize(size_t(image.m_Width) * size_t(image.m_Height) * texel);
    for (int32 y = 0; y < image.m_Height; ++y)
        std::memcpy(image.m_Data[0].data() + size_t(y) * size_t(image.m_Width) * texel,
                    whole.m_Data[0].data() +
                        (size_t(rect->top + y) * size_t(whole.m_Width) + size_t(rect->left)) * texel,
                    size_t(image.m_Width) * texel);
    return D3D_OK;
}

} // namespace

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destination, const PALETTEENTRY*, const RECT* destinationRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY*, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey)
{
    if (!destination || !source || colorKey != 0)
        return D3DERR_INVALIDCALL;
    Image::CImage image;
    HRESULT result = ReadSurfaceImage(source, sourceRect, image);
    if (FAILED(result))
        return result;
    D3DSURFACE_DESC desc{};
    result = destination->GetDesc(&desc);
    if (FAILED(result))
        return result;
    int32 index = GetDeviceFormatIndex(desc.Format);
    if (index < 0 || !Image::IsKnownFormat(uint32(index)))
        return D3DERR_INVALIDCALL;
    RECT area = destinationRect ? *destinationRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    bool blocks = index == int32(Image::Format::DXT1) || index == int32(Image::Format::DXT5);
    if (area.left < 0 || area.top < 0 || area.right > LONG(desc.Width) || area.bottom > LONG(desc.Height) ||
        area.left >= area.right || area.top >= area.bottom)
        return D3DERR_INVALIDCALL;
    int32 width = area.right - area.left, height = area.bottom - area.top;
    if (width != image.m_Width || height != image.m_Height) {
        DWORD kind = filter == D3DX_DEFAULT ? D3DX_FILTER_LINEAR : (filter & 0xFF);
        if (kind == D3DX_FILTER_NONE)
            return D3DERR_INVALIDCALL;
        Image::CImage scaled;
        result = ToResult(Image::ResizeImage(image, width, height, 1,
                                             kind == D3DX_FILTER_POINT ? Image::EFilter::Point : Image::EFilter::Linear,
                                             scaled));
        if (FAILED(result))
            return result;
        image = std::move(scaled);
    }
    if (image.m_Format != uint32(index)) {
        Image::CImage converted;
        result = ToResult(Image::ConvertImage(image, uint32(index), converted));
        if (FAILED(result))
            return result;
        image = std::move(converted);
    }
    // Compressed destinations take whole surfaces only (blocks are not split).
    if (blocks && (area.left != 0 || area.top != 0 || UINT(width) != desc.Width || UINT(height) != desc.Height))
        return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked{};
    result = destination->LockRect(&locked, destinationRect ? &area : nullptr, 0);
    if (FAILED(result))
        return result;
    int32 rows = Rows(image, 0);
    CopyRows(image.m_Data[0].data(), image.m_Data[0].size() / size_t(rows), rows, 1,
             static_cast<uint8*>(locked.pBits), locked.Pitch, 0);
    return destination->UnlockRect();
}

HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                                      const PALETTEENTRY*, const RECT* rect)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (format != D3DXIFF_BMP && format != D3DXIFF_JPG && format != D3DXIFF_PNG && format != D3DXIFF_DDS)
        return D3DERR_INVALIDCALL;
    Image::CImage image;
    HRESULT result = ReadSurfaceImage(surface, rect, image);
    if (FAILED(result))
        return result;
    std::vector<uint8> bytes;
    result = ToResult(Image::WriteImage(image, Image::EFileFormat(format), bytes));
    if (FAILED(result))
        return result;
    *buffer = fx::MakeBuffer(std::move(bytes));
    return D3D_OK;
}
