/*
 * Turns DDS files into CImage level buffers and CImages back into DDS files. Reading maps the
 * header's pixel format to an SStoredFormat, which pairs the file's texel layout with the table
 * format the image ends in; sizes, level count and byte total are checked against it, and Unpack
 * then converts each level in file order. StoredSliceBytes serves both the size check and the walk
 * through the data, so the two agree on where a level ends. Writing converts no formats: it
 * describes the image's own format in the header and at most swaps red and blue.
 */
#include "platform/image/ImageInternal.h"

#include <squish.h>

#include <algorithm>

namespace Platform::Image::Internal
{

namespace
{

// Does not count the four magic bytes before it, so the fixed part of a file is 4 + 124 = 128
// bytes.
constexpr uint32 kHeaderSize = 124;
// Bits of the header's flags word. The same value as kPixelLuminance is no clash, since that one
// is tested in the pixel format's own flags word.
constexpr uint32 kFlagMipCount = 0x20000;
constexpr uint32 kFlagDepth = 0x800000;
constexpr uint32 kPixelAlphaPixels = 0x1;
constexpr uint32 kPixelAlpha = 0x2;
constexpr uint32 kPixelFourCC = 0x4;
constexpr uint32 kPixelRGB = 0x40;
constexpr uint32 kPixelLuminance = 0x20000;
constexpr uint32 kCaps2Cube = 0x200;
// Six bits, 0x400 to 0x8000, one for each cube face.
constexpr uint32 kCaps2AllFaces = 0xFC00;
constexpr uint32 kCaps2Volume = 0x200000;

// The first letter lands in the lowest byte, to match what Read32 returns for the four bytes in
// file order: "DXT1" gives 0x31545844. The array of five takes four letters and the terminator.
constexpr uint32 FourCC(const char (&code)[5])
{
    return uint32(uint8(code[0])) | uint32(uint8(code[1])) << 8 | uint32(uint8(code[2])) << 16 |
           uint32(uint8(code[3])) << 24;
}

// How the file stores texels that the table does not hold as they are.
enum class EStored
{
    Direct,
    A8B8G8R8,
    A4R4G4B4,
    R8G8B8,
    L8,
    DXT3,
};

// Filled by FromDXGI or FromPixelFormat. The size of file data follows from m_Stored, the size of
// image data from m_Format, and the two can differ.
struct SStoredFormat
{
    EStored m_Stored = EStored::Direct;
    // The table format the loader ends with.
    uint32 m_Format = 0;
};

// Bytes one depth slice takes in the file, with rows packed and no padding. A 4x4 R8G8B8 slice is
// 48 bytes here, though it unpacks to 64.
uint64 StoredSliceBytes(const SStoredFormat& stored, int32 width, int32 height)
{
    uint64 texels = uint64(width) * uint64(height);
    switch (stored.m_Stored) {
    case EStored::Direct:
        return SliceBytes(stored.m_Format, width, height);
    case EStored::A8B8G8R8:
        return texels * 4;
    case EStored::A4R4G4B4:
        return texels * 2;
    case EStored::R8G8B8:
        return texels * 3;
    case EStored::L8:
        return texels;
    // DXT3 and DXT5 both use 16 bytes for a 4x4 block, so the DXT5 size is right for the stored
    // data too.
    case EStored::DXT3:
        return SliceBytes(Format::DXT5, width, height);
    }
    return 0;
}

// Looks up the format number of the DX10 extension. An unlisted number returns false with stored
// untouched, and ReadDDS then refuses the file.
bool FromDXGI(uint32 dxgi, SStoredFormat& stored)
{
    struct SEntry
    {
        uint32 m_DXGI;
        EStored m_Stored;
        uint32 m_Format;
    };
    // Direct rows are copied as they are. The others name a layout that Unpack must convert, so a
    // new row of that sort needs a case there and in StoredSliceBytes.
    static constexpr SEntry kEntries[] = {
        {28, EStored::A8B8G8R8, Format::A8R8G8B8}, {87, EStored::Direct, Format::A8R8G8B8},
        {88, EStored::Direct, Format::X8R8G8B8},   {71, EStored::Direct, Format::DXT1},
        {74, EStored::DXT3, Format::DXT5},         {77, EStored::Direct, Format::DXT5},
        {65, EStored::Direct, Format::A8},         {85, EStored::Direct, Format::R5G6B5},
        {86, EStored::Direct, Format::A1R5G5B5},   {49, EStored::Direct, Format::A8L8},
        {54, EStored::Direct, Format::R16F},       {41, EStored::Direct, Format::R32F},
        {34, EStored::Direct, Format::G16R16F},    {16, EStored::Direct, Format::G32R32F},
        {10, EStored::Direct, Format::A16B16G16R16F}, {2, EStored::Direct, Format::A32B32G32R32F},
    };
    for (const SEntry& entry : kEntries)
        if (entry.m_DXGI == dxgi) {
            stored = {entry.m_Stored, entry.m_Format};
            return true;
        }
    return false;
}

// Looks up the older description by code or by bit masks. pf must have 32 readable bytes; stored
// is written on a match and left alone otherwise.
bool FromPixelFormat(const uint8* pf, SStoredFormat& stored)
{
    uint32 flags = Read32(pf + 4);
    uint32 code = Read32(pf + 8);
    uint32 bits = Read32(pf + 12);
    uint32 r = Read32(pf + 16), g = Read32(pf + 20), b = Read32(pf + 24), a = Read32(pf + 28);
    // The mask field counts only when its flag is set. A 32-bit file with a leftover alpha mask
    // but no flag therefore still matches the X8R8G8B8 row.
    if (!(flags & kPixelAlphaPixels))
        a = 0;
    // A code takes precedence: when this flag is set the masks are never consulted, even if the
    // code is unknown.
    if (flags & kPixelFourCC) {
        struct SCode
        {
            uint32 m_Code;
            EStored m_Stored;
            uint32 m_Format;
        };
        // The float formats are identified by a plain number in the code field instead of four
        // letters.
        static constexpr SCode kCodes[] = {
            {FourCC("DXT1"), EStored::Direct, Format::DXT1}, {FourCC("DXT3"), EStored::DXT3, Format::DXT5},
            {FourCC("DXT5"), EStored::Direct, Format::DXT5}, {111, EStored::Direct, Format::R16F},
            {112, EStored::Direct, Format::G16R16F},         {113, EStored::Direct, Format::A16B16G16R16F},
            {114, EStored::Direct, Format::R32F},            {115, EStored::Direct, Format::G32R32F},
            {116, EStored::Direct, Format::A32B32G32R32F},
        };
        for (const SCode& entry : kCodes)
            if (entry.m_Code == code) {
                stored = {entry.m_Stored, entry.m_Format};
                return true;
            }
        return false;
    }
    struct SMasked
    {
        uint32 m_Flag, m_Bits, m_R, m_G, m_B, m_A;
        EStored m_Stored;
        uint32 m_Format;
    };
    static constexpr SMasked kMasked[] = {
        {kPixelRGB, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, EStored::Direct, Format::A8R8G8B8},
        {kPixelRGB, 32, 0xFF0000, 0xFF00, 0xFF, 0, EStored::Direct, Format::X8R8G8B8},
        {kPixelRGB, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, EStored::A8B8G8R8, Format::A8R8G8B8},
        {kPixelRGB, 16, 0xF800, 0x7E0, 0x1F, 0, EStored::Direct, Format::R5G6B5},
        {kPixelRGB, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, EStored::Direct, Format::A1R5G5B5},
        {kPixelRGB, 16, 0xF00, 0xF0, 0xF, 0xF000, EStored::A4R4G4B4, Format::A8R8G8B8},
        {kPixelRGB, 24, 0xFF0000, 0xFF00, 0xFF, 0, EStored::R8G8B8, Format::X8R8G8B8},
        {kPixelAlpha, 8, 0, 0, 0, 0xFF, EStored::Direct, Format::A8},
        {kPixelLuminance, 8, 0xFF, 0, 0, 0, EStored::L8, Format::X8R8G8B8},
        {kPixelLuminance, 16, 0xFF, 0, 0, 0xFF00, EStored::Direct, Format::A8L8},
    };
    // An alpha-only file names its mask with the ALPHA flag, not ALPHAPIXELS.
    if ((flags & kPixelAlpha) && !(flags & (kPixelRGB | kPixelLuminance)))
        a = Read32(pf + 28);
    // Bit count and all four masks must match exactly, and no two rows share them, so the order of
    // the rows does not matter. Red and blue masks tell A8R8G8B8 from A8B8G8R8, which have the
    // same size.
    for (const SMasked& entry : kMasked)
        if ((flags & entry.m_Flag) && bits == entry.m_Bits && r == entry.m_R && g == entry.m_G && b == entry.m_B &&
            a == entry.m_A) {
            stored = {entry.m_Stored, entry.m_Format};
            return true;
        }
    return false;
}

// Converts one whole level, all depth slices together, into a buffer the caller has already sized
// for stored.m_Format. The source must hold StoredSliceBytes times depth bytes.
void Unpack(const SStoredFormat& stored, const uint8* source, std::vector<uint8>& target, int32 width,
            int32 height, int32 depth)
{
    size_t texels = size_t(width) * size_t(height) * size_t(depth);
    uint8* out = target.data();
    switch (stored.m_Stored) {
    case EStored::Direct:
        // The count comes from the target, so this relies on the level buffer having exactly the
        // stored size, as both sides use the same format.
        std::memcpy(out, source, target.size());
        return;
    case EStored::A8B8G8R8:
        // The file holds R, G, B, A and the image B, G, R, A, so bytes 0 and 2 trade places.
        for (size_t i = 0; i < texels; ++i) {
            out[i * 4 + 0] = source[i * 4 + 2];
            out[i * 4 + 1] = source[i * 4 + 1];
            out[i * 4 + 2] = source[i * 4 + 0];
            out[i * 4 + 3] = source[i * 4 + 3];
        }
        return;
    case EStored::A4R4G4B4:
        for (size_t i = 0; i < texels; ++i) {
            uint16 v = Read16(source + i * 2);
            // The lowest nibble is blue, which is also byte 0 of the target. Repeating the nibble
            // spreads 0..15 over 0..255: 0xF08A becomes the bytes 0xAA, 0x88, 0x00, 0xFF.
            for (int c = 0; c < 4; ++c) {
                uint8 nibble = uint8((v >> (4 * c)) & 0xF);
                out[i * 4 + size_t(c)] = uint8(nibble << 4 | nibble);
            }
        }
        return;
    case EStored::R8G8B8:
        for (size_t i = 0; i < texels; ++i) {
            // The three bytes are already in B, G, R order; the fourth is made opaque.
            std::memcpy(out + i * 4, source + i * 3, 3);
            out[i * 4 + 3] = 255;
        }
        return;
    case EStored::L8:
        for (size_t i = 0; i < texels; ++i) {
            out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = source[i];
            out[i * 4 + 3] = 255;
        }
        return;
    case EStored::DXT3: {
        // Decoded and encoded again as DXT5, which the device holds.
        std::vector<uint8> rgba(size_t(width) * size_t(height) * 4);
        // One stride serves source and target, because both formats have the same block size. The
        // RGBA buffer holds a single slice and is reused for the next.
        size_t slice = size_t(SliceBytes(Format::DXT5, width, height));
        for (int32 z = 0; z < depth; ++z) {
            squish::DecompressImage(rgba.data(), width, height, source + slice * size_t(z), squish::kDxt3);
            squish::CompressImage(rgba.data(), width, height, out + slice * size_t(z),
                                  squish::kDxt5 | squish::kColourClusterFit);
        }
        return;
    }
    }
}

} // namespace

// Tests the magic, which ReadDDS skips over without looking at it.
bool IsDDS(const uint8* bytes, size_t size)
{
    return size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0;
}

// Fills info, and also the image unless it is null. The refusals made before info is set leave it
// unchanged; a failure in PrepareImage comes after it is filled.
EResult ReadDDS(const uint8* bytes, size_t size, CImage* image, SImageInfo& info)
{
    // Guarantees 128 bytes, which covers all the fixed header offsets read below.
    if (size < 4 + kHeaderSize || Read32(bytes + 4) != kHeaderSize)
        return EResult::InvalidData;
    const uint8* header = bytes + 4;
    uint32 flags = Read32(header + 4);
    // Held in 64 bits so that a field such as 0xFFFFFFFF stays a huge size and fails the limit
    // check, rather than turning into -1.
    int64 height = Read32(header + 8);
    int64 width = Read32(header + 12);
    int64 depth = Read32(header + 20);
    uint32 mipCount = Read32(header + 24);
    const uint8* pf = header + 72;
    uint32 caps2 = Read32(header + 108);
    size_t offset = 4 + kHeaderSize;
    SStoredFormat stored;
    EResourceType kind = EResourceType::Texture;
    uint32 arraySize = 1;
    // This code means that a 20-byte extension follows and names the format, so the pixel data
    // starts at 148 instead of 128.
    if ((Read32(pf + 4) & kPixelFourCC) && Read32(pf + 8) == FourCC("DX10")) {
        if (size < offset + 20)
            return EResult::InvalidData;
        const uint8* extended = bytes + offset;
        offset += 20;
        uint32 dimension = Read32(extended + 4);
        uint32 misc = Read32(extended + 8);
        arraySize = Read32(extended + 12);
        if (!FromDXGI(Read32(extended), stored))
            return EResult::InvalidData;
        if (misc & kMiscTextureCube) {
            // One cube, counted either as one cube or as its six faces.
            if (dimension != uint32(EDimension::Texture2D) || (arraySize != 1 && arraySize != 6))
                return EResult::InvalidData;
            kind = EResourceType::CubeTexture;
        } else if (dimension == uint32(EDimension::Texture3D)) {
            // The depth itself still comes from the main header.
            kind = EResourceType::VolumeTexture;
        } else if (dimension != uint32(EDimension::Texture2D) || arraySize != 1) {
            return EResult::InvalidData;
        }
    } else {
        if (!FromPixelFormat(pf, stored))
            return EResult::InvalidData;
        if (caps2 & kCaps2Cube) {
            // A cube with faces left out is refused, since the loops below read six.
            if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces)
                return EResult::InvalidData;
            kind = EResourceType::CubeTexture;
        } else if ((caps2 & kCaps2Volume) && (flags & kFlagDepth)) {
            // Without both marks the file is taken as a plain 2D picture and its depth field is
            // ignored.
            kind = EResourceType::VolumeTexture;
        }
    }
    // Flat files may carry 0 here, as those from WriteDDS do, and would otherwise fail the next
    // check.
    if (kind != EResourceType::VolumeTexture)
        depth = 1;
    if (width < 1 || height < 1 || depth < 1)
        return EResult::InvalidData;
    if (width > kMaxSize || height > kMaxSize || depth > kMaxSize)
        return EResult::OutOfMemory;
    if (kind == EResourceType::CubeTexture && width != height)
        return EResult::InvalidData;
    // The count is trusted only with its flag, and 0 means one level. The cap at 64 keeps the cast
    // positive: 0xFFFFFFFF would become -1 and pass the test below.
    int32 levels = (flags & kFlagMipCount) && mipCount > 0 ? int32(std::min<uint32>(mipCount, 64)) : 1;
    if (levels > FullChainLevels(int32(width), int32(height), int32(depth)))
        return EResult::InvalidData;
    // Every level's bytes must be in the file before anything is allocated.
    int32 faces = kind == EResourceType::CubeTexture ? 6 : 1;
    uint64 chain = 0;
    for (int32 level = 0; level < levels; ++level)
        chain += StoredSliceBytes(stored, CImage::LevelSize(int32(width), level),
                                  CImage::LevelSize(int32(height), level)) *
                 uint64(CImage::LevelSize(int32(depth), level));
    // The offset was checked against size on both paths, so the subtraction cannot wrap. A
    // one-level 4x4 R8G8B8 cube needs 48 * 6 = 288 bytes; extra bytes at the end are accepted.
    if (chain * uint64(faces) > uint64(size - offset))
        return EResult::InvalidData;

    // Describes the image after conversion, not the file's layout: an R8G8B8 file reports
    // X8R8G8B8.
    info = SImageInfo();
    info.Width = uint32(width);
    info.Height = uint32(height);
    info.Depth = uint32(depth);
    info.MipLevels = uint32(levels);
    info.Format = stored.m_Format;
    info.ResourceType = kind;
    info.ImageFileFormat = EFileFormat::DDS;
    info.ResourceDimension = kind == EResourceType::VolumeTexture ? EDimension::Texture3D : EDimension::Texture2D;
    info.ArraySize = kind == EResourceType::CubeTexture ? 6 : 1;
    info.MiscFlags = kind == EResourceType::CubeTexture ? kMiscTextureCube : 0;
    info.DXGIFormat = DXGIFormatOf(stored.m_Format);
    // A null image asks for the information alone, though the data size has been checked by now.
    if (!image)
        return EResult::Ok;
    EResult status =
        PrepareImage(*image, kind, int32(width), int32(height), int32(depth), levels, stored.m_Format);
    if (status != EResult::Ok)
        return status;
    // The file keeps all levels of one face together before the next face begins.
    for (int32 face = 0; face < faces; ++face)
        for (int32 level = 0; level < levels; ++level) {
            int32 w = image->LevelWidth(level), h = image->LevelHeight(level), d = image->LevelDepth(level);
            Unpack(stored, bytes + offset, image->Level(face, level), w, h, d);
            // Advances by the stored size, which may be smaller than the level just filled: 48
            // against 64 bytes for a 4x4 R8G8B8 level.
            offset += size_t(StoredSliceBytes(stored, w, h) * uint64(d));
        }
    return EResult::Ok;
}

// Replaces the contents of out. A format with no case in the switch returns InvalidCall before out
// is touched. The side matters for the two 32-bit formats and no others.
EResult WriteDDS(const CImage& image, EWriteSide side, std::vector<uint8>& out, bool everyLevel)
{
    uint32 format = image.m_Format;
    const std::vector<uint8>& level = image.Level(0, 0);
    int32 width = image.m_Width, height = image.m_Height;
    bool compressed = format == Format::DXT1 || format == Format::DXT5;
    uint32 pfFlags = 0, code = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
    bool swapRedBlue = false;
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        pfFlags = kPixelRGB;
        bits = 32;
        if (side == EWriteSide::D3D10) {
            // R8G8B8A8_UNORM: the masked A8B8G8R8 form, alpha kept.
            r = 0xFF, g = 0xFF00, b = 0xFF0000, a = 0xFF000000;
            // X8R8G8B8 is declared with alpha here as well, which is why its fourth byte is set to
            // 255 at the end.
            pfFlags |= kPixelAlphaPixels;
            swapRedBlue = true;
        } else {
            r = 0xFF0000, g = 0xFF00, b = 0xFF;
            if (format == Format::A8R8G8B8) {
                pfFlags |= kPixelAlphaPixels;
                a = 0xFF000000;
            }
        }
        break;
    case Format::R5G6B5:
        pfFlags = kPixelRGB, bits = 16, r = 0xF800, g = 0x7E0, b = 0x1F;
        break;
    case Format::A1R5G5B5:
        pfFlags = kPixelRGB | kPixelAlphaPixels, bits = 16, r = 0x7C00, g = 0x3E0, b = 0x1F, a = 0x8000;
        break;
    case Format::A8:
        // Uses the ALPHA flag without ALPHAPIXELS, the form that FromPixelFormat handles
        // specially.
        pfFlags = kPixelAlpha, bits = 8, a = 0xFF;
        break;
    case Format::A8L8:
        pfFlags = kPixelLuminance | kPixelAlphaPixels, bits = 16, r = 0xFF, a = 0xFF00;
        break;
    case Format::DXT1:
        pfFlags = kPixelFourCC, code = FourCC("DXT1");
        break;
    case Format::DXT5:
        pfFlags = kPixelFourCC, code = FourCC("DXT5");
        break;
    case Format::R16F:
        pfFlags = kPixelFourCC, code = 111;
        break;
    case Format::G16R16F:
        pfFlags = kPixelFourCC, code = 112;
        break;
    case Format::A16B16G16R16F:
        pfFlags = kPixelFourCC, code = 113;
        break;
    case Format::R32F:
        pfFlags = kPixelFourCC, code = 114;
        break;
    case Format::G32R32F:
        pfFlags = kPixelFourCC, code = 115;
        break;
    case Format::A32B32G32R32F:
        pfFlags = kPixelFourCC, code = 116;
        break;
    default:
        return EResult::InvalidCall;
    }
    // Clearing keeps the capacity, so the 128 header bytes are appended without growing the
    // buffer.
    out.assign(4 + kHeaderSize, 0);
    out.clear();
    Append32(out, FourCC("DDS "));
    Append32(out, kHeaderSize);
    // CAPS, HEIGHT, WIDTH, PIXELFORMAT and PITCH or LINEARSIZE.
    bool chain = everyLevel && image.m_Levels > 1;
    // With one level requested, a cube is written as an ordinary 2D picture of its first face.
    bool cube = everyLevel && image.m_Kind == EResourceType::CubeTexture;
    Append32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (compressed ? 0x80000u : 0x8u) | (chain ? kFlagMipCount : 0u));
    Append32(out, uint32(height));
    Append32(out, uint32(width));
    // Block formats give the size of the whole top level, the others the bytes of one row,
    // measured as a slice of height 1.
    Append32(out, compressed ? uint32(level.size()) : uint32(SliceBytes(format, width, 1)));
    Append32(out, 0); // depth
    Append32(out, chain ? uint32(image.m_Levels) : 1u);
    for (int i = 0; i < 11; ++i)
        Append32(out, 0);
    // Size of the pixel format block, counting this word and the seven after it.
    Append32(out, 32);
    Append32(out, pfFlags);
    Append32(out, code);
    Append32(out, bits);
    Append32(out, r);
    Append32(out, g);
    Append32(out, b);
    Append32(out, a);
    // Caps: TEXTURE, with COMPLEX and MIPMAP for a chain, COMPLEX for a cube.
    Append32(out, 0x1000 | (chain ? 0x400008u : 0u) | (cube ? 0x8u : 0u));
    Append32(out, cube ? kCaps2Cube | kCaps2AllFaces : 0u);
    // These three words bring the header to its full 128 bytes.
    for (int i = 0; i < 3; ++i)
        Append32(out, 0);
    size_t start = out.size();
    if (everyLevel) {
        // Copied in the order of m_Data, which must run face by face with each face's levels
        // together, as ReadDDS expects.
        for (const std::vector<uint8>& bytes : image.m_Data)
            out.insert(out.end(), bytes.begin(), bytes.end());
    } else {
        out.insert(out.end(), level.begin(), level.end());
    }
    // Works on the copy in out, from start so that the header is spared. Bytes 10, 20, 30, 0 of an
    // X8R8G8B8 texel become 30, 20, 10, 255.
    if (swapRedBlue)
        for (size_t i = start; i + 3 < out.size(); i += 4) {
            std::swap(out[i], out[i + 2]);
            if (format == Format::X8R8G8B8)
                out[i + 3] = 255;
        }
    return EResult::Ok;
}

} // namespace Platform::Image::Internal
