/*
 * Loads pictures from memory into textures, saves textures as picture files, and draws text, all
 * on top of the shared image codec and font core. Loading runs in a fixed order: decode, convert
 * the format, resize, build mips, swap red and blue, then create the texture with every level as
 * initial data. Saving goes the other way for a single level. Fonts wrap a CFontCore and hand it
 * the device's bound framebuffer and viewport at each draw. Codec results reach the caller through
 * ToResult, and each creating call sets its output pointer to null before anything can fail.
 */
#include "platform/d3d10/D3DX10.h"

#include "platform/d3d10/D3D10Internal.h"
#include "platform/d3dx/FontCore.h"
#include "platform/image/Image.h"

#include <algorithm>
#include <cstring>

namespace Image = Platform::Image;

namespace D3D10Front
{

namespace
{

HRESULT ToResult(Image::EResult result)
{
    switch (result) {
    case Image::EResult::Ok:
        return S_OK;
    case Image::EResult::InvalidData:
        return D3DX10_ERR_INVALID_DATA;
    case Image::EResult::OutOfMemory:
        return E_OUTOFMEMORY;
    case Image::EResult::InvalidCall:
        break;
    }
    // InvalidCall comes here by its break, and so does a value the switch does not list.
    return E_INVALIDARG;
}

void ToD3DX10(const Image::SImageInfo& from, D3DX10_IMAGE_INFO& to)
{
    to.Width = from.Width;
    to.Height = from.Height;
    to.Depth = from.Depth;
    to.ArraySize = from.ArraySize;
    to.MipLevels = from.MipLevels;
    to.MiscFlags = from.MiscFlags;
    // The casts carry the numbers over unchanged, so these enums must agree with the codec's.
    to.Format = DXGI_FORMAT(from.DXGIFormat);
    to.ResourceDimension = D3D10_RESOURCE_DIMENSION(from.ResourceDimension);
    to.ImageFileFormat = D3DX10_IMAGE_FILE_FORMAT(from.ImageFileFormat);
}

UINT Requested(UINT value, UINT picture)
{
    // Zero and D3DX10_DEFAULT both mean the picture's own size: for a picture 256 wide, 0 gives
    // 256 and 128 gives 128.
    return value == 0 || value == D3DX10_DEFAULT ? picture : value;
}

// The codec's 32-bit colours are B, G, R, A in memory, this front's R, G,
// B, A: the two swap red and blue.
void SwapRedBlue(std::vector<uint8>& bytes)
{
    // Swapping twice restores the bytes, so loading and saving share this. The bound i + 3 leaves
    // an incomplete last pixel alone.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        std::swap(bytes[i], bytes[i + 2]);
}

bool IsFourByteColour(uint32 format)
{
    return format == Image::Format::X8R8G8B8 || format == Image::Format::A8R8G8B8;
}

} // namespace

} // namespace D3D10Front

HRESULT D3DX10GetImageInfoFromMemory(LPCVOID data, SIZE_T size, void* pump, D3DX10_IMAGE_INFO* info,
                                     HRESULT* result)
{
    using namespace D3D10Front;
    // The work is done before the call returns, so a pump is refused rather than ignored.
    if (!data || size == 0 || !info || pump)
        return E_INVALIDARG;
    Image::SImageInfo read;
    const HRESULT answer = ToResult(Image::ReadImageInfo(static_cast<const uint8*>(data), size, read));
    // On failure info keeps what the caller had in it.
    if (SUCCEEDED(answer))
        ToD3DX10(read, *info);
    // Repeats the return value. Bad arguments return earlier and leave it unwritten.
    if (result)
        *result = answer;
    return answer;
}

HRESULT D3DX10CreateTextureFromMemory(ID3D10Device* device, LPCVOID data, SIZE_T size,
                                      const D3DX10_IMAGE_LOAD_INFO* loadInfo, void* pump, ID3D10Resource** texture,
                                      HRESULT* result)
{
    using namespace D3D10Front;
    if (texture)
        *texture = nullptr;
    // The cast gives null both for a null device and for one of another implementation. Enter is
    // asked last, only when all arguments are good.
    auto* own = dynamic_cast<CDevice10*>(device);
    if (!own || !data || size == 0 || !texture || pump || !own->Enter())
        return E_INVALIDARG;
    // Zeroed first, so without loadInfo the CPU access and misc flags are none and pSrcInfo is
    // null.
    D3DX10_IMAGE_LOAD_INFO load{};
    if (loadInfo) {
        load = *loadInfo;
    } else {
        load.Width = load.Height = load.Depth = load.MipLevels = D3DX10_DEFAULT;
        load.Usage = D3D10_USAGE_DEFAULT;
        load.BindFlags = D3D10_BIND_SHADER_RESOURCE;
        load.Format = DXGI_FORMAT_UNKNOWN;
        load.Filter = load.MipFilter = D3DX10_DEFAULT;
    }
    // Every exit from here on goes through this, so that *result and the return value agree.
    auto finish = [&](HRESULT answer) {
        if (result)
            *result = answer;
        return answer;
    };
    Image::CImage image;
    Image::SImageInfo info;
    HRESULT answer = ToResult(Image::ReadImage(static_cast<const uint8*>(data), size, image, &info));
    if (FAILED(answer))
        return finish(answer);
    // Describes the picture as it was read, ahead of conversion and scaling, and stays filled in
    // even if a later step fails.
    if (load.pSrcInfo)
        ToD3DX10(info, *load.pSrcInfo);
    const bool volume = image.m_Kind == Image::EResourceType::VolumeTexture;
    uint32 target = image.m_Format;
    // Unknown and default both keep the picture's own format; any other must map to a format the
    // codec knows.
    if (load.Format != DXGI_FORMAT_UNKNOWN && load.Format != DXGI_FORMAT(D3DX10_DEFAULT)) {
        target = DXGIFormats::DeviceFormatOf(load.Format);
        if (!Image::IsKnownFormat(target))
            return finish(E_INVALIDARG);
    }
    if (image.m_Format != target) {
        Image::CImage converted;
        answer = ToResult(Image::ConvertImage(image, target, converted));
        if (FAILED(answer))
            return finish(answer);
        image = std::move(converted);
    }
    const UINT width = Requested(load.Width, UINT(image.m_Width));
    const UINT height = Requested(load.Height, UINT(image.m_Height));
    const UINT depth = volume ? Requested(load.Depth, UINT(image.m_Depth)) : 1;
    // Checked while still unsigned, before the casts to int32 below could turn a huge request
    // negative.
    if (width > UINT(Image::kMaxSize) || height > UINT(Image::kMaxSize) || depth > UINT(Image::kMaxSize))
        return finish(E_OUTOFMEMORY);
    // How many of the levels at hand are the picture's own, which GenerateMips need not build
    // anew.
    int32 keep = image.m_Levels;
    if (int32(width) != image.m_Width || int32(height) != image.m_Height || int32(depth) != image.m_Depth) {
        // Only the low byte names the filter. Point is taken as such, none is refused because the
        // size has to change, and any other value means linear.
        const UINT filter = load.Filter == D3DX10_DEFAULT ? D3DX10_FILTER_LINEAR : (load.Filter & 0xFF);
        if (filter == D3DX10_FILTER_NONE)
            return finish(E_INVALIDARG);
        Image::CImage scaled;
        answer = ToResult(Image::ResizeImage(image, int32(width), int32(height), int32(depth),
                                             filter == D3DX10_FILTER_POINT ? Image::EFilter::Point
                                                                          : Image::EFilter::Linear,
                                             scaled));
        if (FAILED(answer))
            return finish(answer);
        image = std::move(scaled);
        // After scaling only the top level counts: a 256x256 picture with 9 levels brought to
        // 128x128 keeps 1 and has the rest of its 8 built from it.
        keep = 1;
    }
    const int32 full = Image::FullChainLevels(image.m_Width, image.m_Height, image.m_Depth);
    // A request for more levels than the size allows is cut down: 20 for a 64x64 picture becomes
    // 7.
    const int32 levels = load.MipLevels == 0 || load.MipLevels == D3DX10_DEFAULT
                             ? full
                             : int32(std::min<UINT>(load.MipLevels, UINT(full)));
    if (levels != image.m_Levels) {
        // The min covers a request for fewer levels than the picture brought: with 9 present and 3
        // wanted, 3 are kept.
        answer = ToResult(Image::GenerateMips(image, levels, std::min(keep, levels)));
        if (FAILED(answer))
            return finish(answer);
    }
    // Has to be the last step on the pixels. m_Format still names the codec's order afterwards, so
    // a conversion, resize or mip pass from here on would take red for blue.
    if (IsFourByteColour(image.m_Format))
        for (std::vector<uint8>& level : image.m_Data)
            SwapRedBlue(level);
    const bool cube = image.m_Kind == Image::EResourceType::CubeTexture;
    // Each level holds its depth slices one after another.
    std::vector<D3D10_SUBRESOURCE_DATA> initial;
    // Faces outside, levels inside is the order Direct3D numbers subresources in: with 3 levels,
    // face 1 level 0 is entry 3. The entries point into image, which must stay unchanged until the
    // texture is created.
    for (int32 face = 0; face < image.m_Faces; ++face) {
        for (int32 level = 0; level < image.m_Levels; ++level) {
            const uint64 slice = Image::SliceBytes(image.m_Format, image.LevelWidth(level), image.LevelHeight(level));
            const bool blocks = image.m_Format == Image::Format::DXT1 || image.m_Format == Image::Format::DXT5;
            // A block row covers four texel rows. A 16x16 DXT1 level has 128 bytes in 4 block
            // rows, so its pitch is 32; a level 2 high still has one block row.
            const int32 rows = blocks ? std::max(1, (image.LevelHeight(level) + 3) / 4) : image.LevelHeight(level);
            initial.push_back(D3D10_SUBRESOURCE_DATA{image.Level(face, level).data(), UINT(slice / uint64(rows)),
                                                     UINT(slice)});
        }
    }
    const DXGI_FORMAT format = DXGIFormats::OfDeviceFormat(image.m_Format);
    // Default means shader resource here and no flags for the next two; a zero the caller set is
    // passed on as zero.
    const UINT bind = load.BindFlags == D3DX10_DEFAULT ? D3D10_BIND_SHADER_RESOURCE : load.BindFlags;
    const UINT cpu = load.CpuAccessFlags == D3DX10_DEFAULT ? 0 : load.CpuAccessFlags;
    const UINT misc = load.MiscFlags == D3DX10_DEFAULT ? 0 : load.MiscFlags;
    if (volume) {
        const D3D10_TEXTURE3D_DESC desc{UINT(image.m_Width), UINT(image.m_Height), UINT(image.m_Depth),
                                        UINT(image.m_Levels), format, load.Usage, bind, cpu, misc};
        ID3D10Texture3D* made = nullptr;
        answer = own->CreateTexture3D(&desc, initial.data(), &made);
        if (FAILED(answer))
            return finish(answer);
        *texture = made;
        return finish(S_OK);
    }
    D3D10_TEXTURE2D_DESC desc{};
    desc.Width = UINT(image.m_Width);
    desc.Height = UINT(image.m_Height);
    desc.MipLevels = UINT(image.m_Levels);
    // A cube's faces become array slices, and the cube flag is added below even if the caller did
    // not ask for it.
    desc.ArraySize = UINT(image.m_Faces);
    desc.Format = format;
    desc.SampleDesc = {1, 0};
    desc.Usage = load.Usage;
    desc.BindFlags = bind;
    desc.CPUAccessFlags = cpu;
    desc.MiscFlags = misc | (cube ? D3D10_RESOURCE_MISC_TEXTURECUBE : 0);
    ID3D10Texture2D* made = nullptr;
    answer = own->CreateTexture2D(&desc, initial.data(), &made);
    if (FAILED(answer))
        return finish(answer);
    *texture = made;
    return finish(S_OK);
}

HRESULT D3DX10SaveTextureToMemory(ID3D10Resource* texture, D3DX10_IMAGE_FILE_FORMAT format, ID3D10Blob** blob,
                                  UINT flags)
{
    using namespace D3D10Front;
    if (blob)
        *blob = nullptr;
    // A buffer or a foreign resource is no CTexture10 and gives null, which the next test refuses
    // along with a null texture.
    auto* own = dynamic_cast<CTexture10*>(texture);
    if (!own || !blob || flags != 0 || !own->Usable() ||
        (format != D3DX10_IFF_BMP && format != D3DX10_IFF_JPG && format != D3DX10_IFF_PNG && format != D3DX10_IFF_DDS))
        return E_INVALIDARG;
    const STextureDesc10& desc = own->Desc();
    // The fixed four-byte format is what lets the code below swap channels and label the image
    // without converting.
    if (desc.Format != DXGI_FORMAT_R8G8B8A8_UNORM || desc.Dimension != D3D10_RESOURCE_DIMENSION_TEXTURE2D)
        return E_INVALIDARG;
    Image::CImage image;
    image.m_Width = int32(desc.Width);
    image.m_Height = int32(desc.Height);
    image.m_Levels = 1;
    // Names the order the bytes will have after SwapRedBlue, not the one they are read in; both
    // steps must stay together.
    image.m_Format = Image::Format::A8R8G8B8;
    image.m_Data.resize(1);
    if (own->IsStaging()) {
        // The pixels go into the image's own vector, so the swap below does not alter the staging
        // texture.
        image.m_Data[0] = own->StagingBytes(0);
    } else {
        // A multisampled texture other than the back buffer needs a resolve
        // first, as Direct3D asks.
        const Platform::Gfx::CTexture* readable = own->Readable();
        const Platform::Gfx::SRect all{0, 0, int32(desc.Width), int32(desc.Height)};
        // Only level 0 of slice 0 is read, so further mips and array slices are not saved.
        if (!readable || !readable->Read(0, 0, all, image.m_Data[0]))
            return E_FAIL;
    }
    SwapRedBlue(image.m_Data[0]);
    std::vector<uint8> bytes;
    const HRESULT answer =
        ToResult(Image::WriteImage(image, Image::EFileFormat(format), bytes, Image::EWriteSide::D3D10));
    if (FAILED(answer))
        return answer;
    *blob = fx::MakeBlob(std::move(bytes));
    return S_OK;
}

namespace D3D10Front
{

namespace
{

// Shares the device's core rather than holding the device, so the font may outlive it; drawing
// then returns 0.
class CFont10 final : public TObject10<ID3DX10Font>
{
public:
    CFont10(CDevice10& device, std::unique_ptr<Platform::D3DX::CFontCore> font)
        : m_Core(device.Core()), m_Font(std::move(font))
    {
    }
    ~CFont10() override
    {
        // The core frees its GPU storage on the context's thread.
        m_Core->m_Context->CheckOwner();
        // Freed by hand, after the thread check and while m_Core still keeps the context alive.
        m_Font.reset();
    }

    HDC GetDC() override { return m_Font->GetDC(); }
    HRESULT PreloadCharacters(UINT first, UINT last) override
    {
        m_Font->Preload(first, last);
        return S_OK;
    }
    HRESULT PreloadTextW(const WCHAR* text, INT count) override
    {
        if (!text)
            return E_INVALIDARG;
        m_Font->PreloadText(text, count);
        return S_OK;
    }
    INT DrawTextW(ID3DX10Sprite* sprite, const WCHAR* text, INT count, RECT* rect, UINT format,
                  D3DXCOLOR colour) override
    {
        // Drawing through a sprite is not supported and returns 0, DrawText's sign of failure.
        if (sprite || !text)
            return 0;
        RECT origin{0, 0, 0, 0};
        // Without a rectangle the text starts at the origin, and clipping must be off because the
        // empty rectangle would hide all of it.
        if (!rect) {
            rect = &origin;
            format |= DT_NOCLIP;
        }
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
        // Measuring needs no target, so it is answered before the device is touched and works even
        // when the device is gone.
        if (format & DT_CALCRECT)
            return m_Font->Draw(nullptr, text, count, *rect, format, rgba);
        // Clipped to an empty rectangle nothing would show, so no framebuffer is bound for it.
        if (!(format & DT_NOCLIP) && (rect->right <= rect->left || rect->bottom <= rect->top))
            return 0;
        CDevice10* device = m_Core->m_Device;
        if (!device || !device->Enter())
            return 0;
        const Platform::Gfx::CFramebuffer* framebuffer = device->BindFontTarget();
        if (!framebuffer)
            return 0;
        // Asked for at each draw, since the application may change targets and viewports between
        // calls.
        const D3D10_VIEWPORT viewport = device->FirstViewport(framebuffer);
        Platform::D3DX::SFontTarget target;
        target.m_Context = &device->Context();
        target.m_Framebuffer = framebuffer;
        target.m_Front = EFront::D3D10;
        target.m_Centres = EPixelCentres::D3D10;
        target.m_ViewportX = float(viewport.TopLeftX);
        target.m_ViewportY = float(viewport.TopLeftY);
        target.m_ViewportWidth = float(viewport.Width);
        target.m_ViewportHeight = float(viewport.Height);
        return m_Font->Draw(&target, text, count, *rect, format, rgba);
    }

private:
    // Declared before m_Font, so it is destroyed after it.
    std::shared_ptr<SCore10> m_Core;
    std::unique_ptr<Platform::D3DX::CFontCore> m_Font;
};

} // namespace

} // namespace D3D10Front

HRESULT D3DX10CreateFontIndirectW(ID3D10Device* device, const D3DX10_FONT_DESCW* desc, ID3DX10Font** font)
{
    using namespace D3D10Front;
    if (font)
        *font = nullptr;
    auto* own = dynamic_cast<CDevice10*>(device);
    if (!own || !desc || !font || !own->Enter())
        return E_INVALIDARG;
    std::unique_ptr<Platform::D3DX::CFontCore> core =
        Platform::D3DX::CFontCore::Create(Platform::D3DX::MakeLogFont(*desc));
    // No font could be made from the description; the caller's pointer is already null.
    if (!core)
        return E_FAIL;
    *font = new CFont10(*own, std::move(core));
    return S_OK;
}
