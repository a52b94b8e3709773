/*
 * Holds the format tables and size arithmetic the codec shares, the allocation of an image, the
 * half float conversions and the entry points for reading. Both entry points go through Read,
 * which picks a reader by the leading bytes and passes a null image when only the info is wanted.
 * SliceBytes and LevelSize define the memory layout, so PrepareImage and the loops that step
 * through slices must use the same two functions.
 */
#include "platform/image/ImageInternal.h"

#include <algorithm>

namespace Platform::Image
{

using namespace Internal;

int32 CImage::LevelSize(int32 size, int32 level)
{
    // Shifting an int32 by 32 or more is undefined, hence the cut at 31. A side never falls below
    // 1: 5 gives 5, 2, 1 and then stays at 1.
    int32 value = level >= 31 ? 0 : size >> level;
    return value < 1 ? 1 : value;
}

int32 FullChainLevels(int32 width, int32 height, int32 depth)
{
    // The longest side decides: 16 x 4 runs 16, 8, 4, 2, 1 and has 5 levels.
    int32 largest = std::max(width, std::max(height, depth));
    int32 levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

bool IsKnownFormat(uint32 format)
{
    // The first range relies on the indices 4 to 15 being contiguous; 16 to 18 are refused.
    return (format >= Format::X8R8G8B8 && format <= Format::A32B32G32R32F) || format == Format::A1R5G5B5 ||
           format == Format::A8L8;
}

bool HasAlpha(uint32 format)
{
    switch (format) {
    case Format::A8R8G8B8:
    case Format::DXT1:
    case Format::DXT5:
    case Format::A8:
    case Format::A16B16G16R16F:
    case Format::A32B32G32R32F:
    case Format::A1R5G5B5:
    case Format::A8L8:
        return true;
    default:
        return false;
    }
}

uint64 SliceBytes(uint32 format, int32 width, int32 height)
{
    // Widened before multiplying, so large sides do not overflow 32 bits.
    uint64 texels = uint64(width) * uint64(height);
    switch (format) {
    case Format::DXT1:
    case Format::DXT5:
        // Blocks cover 4 x 4 texels and partial ones count whole: 5 x 5 in DXT1 is 2 x 2 blocks of
        // 8 bytes, 32 in all, and a 1 x 1 level still takes one block.
        return uint64(std::max(1, (width + 3) / 4)) * uint64(std::max(1, (height + 3) / 4)) *
               (format == Format::DXT1 ? 8u : 16u);
    case Format::A8:
        return texels;
    case Format::R5G6B5:
    case Format::R16F:
    case Format::A1R5G5B5:
    case Format::A8L8:
        return texels * 2;
    case Format::X8R8G8B8:
    case Format::A8R8G8B8:
    case Format::R32F:
    case Format::G16R16F:
        return texels * 4;
    case Format::G32R32F:
    case Format::A16B16G16R16F:
        return texels * 8;
    case Format::A32B32G32R32F:
        return texels * 16;
    default:
        return 0;
    }
}

uint32 DXGIFormatOf(uint32 format)
{
    switch (format) {
    case Format::X8R8G8B8:
    case Format::A8R8G8B8:
        return 28; // R8G8B8A8_UNORM: the Direct3D 10 front's memory order
    case Format::DXT1:
        return 71; // BC1_UNORM
    case Format::DXT5:
        return 77; // BC3_UNORM
    case Format::A8:
        return 65; // A8_UNORM
    case Format::R5G6B5:
        return 85; // B5G6R5_UNORM
    case Format::R16F:
        return 54;
    case Format::R32F:
        return 41;
    case Format::G16R16F:
        return 34;
    case Format::G32R32F:
        return 16;
    case Format::A16B16G16R16F:
        return 10;
    case Format::A32B32G32R32F:
        return 2;
    case Format::A1R5G5B5:
        return 86; // B5G5R5A1_UNORM
    case Format::A8L8:
        return 49; // R8G8_UNORM
    default:
        return 0;
    }
}

namespace Internal
{

EResult PrepareImage(CImage& image, EResourceType kind, int32 width, int32 height, int32 depth, int32 levels,
                     uint32 format)
{
    if (width < 1 || height < 1 || depth < 1 || !IsKnownFormat(format))
        return EResult::InvalidData;
    // Bounding the sides first keeps the sums below within 64 bits: 16384 cubed times 16 bytes is
    // 2^46 for the largest level.
    if (width > kMaxSize || height > kMaxSize || depth > kMaxSize)
        return EResult::OutOfMemory;
    if (levels < 1 || levels > FullChainLevels(width, height, depth))
        return EResult::InvalidData;
    int32 faces = kind == EResourceType::CubeTexture ? 6 : 1;
    uint64 total = 0;
    for (int32 level = 0; level < levels; ++level)
        total += SliceBytes(format, CImage::LevelSize(width, level), CImage::LevelSize(height, level)) *
                 uint64(CImage::LevelSize(depth, level));
    // Checked before anything is allocated. Sides within kMaxSize can still fail here: 16384 x
    // 16384 at four bytes a texel is 1 GiB against a limit of 256 MiB.
    if (total * uint64(faces) > kMaxDecodedBytes)
        return EResult::OutOfMemory;
    // A refusal above leaves the image as it was. The geometry has to be set before the loop
    // below, because Level and the LevelWidth family compute from these fields.
    image.m_Kind = kind;
    image.m_Width = width;
    image.m_Height = height;
    image.m_Depth = depth;
    image.m_Faces = faces;
    image.m_Levels = levels;
    image.m_Format = format;
    image.m_Data.assign(size_t(faces * levels), {});
    for (int32 face = 0; face < faces; ++face)
        for (int32 level = 0; level < levels; ++level)
            image.Level(face, level)
                .assign(size_t(SliceBytes(format, image.LevelWidth(level), image.LevelHeight(level)) *
                               uint64(image.LevelDepth(level))),
                        0);
    return EResult::Ok;
}

void PictureInfo(SImageInfo& info, EFileFormat file, int32 width, int32 height, bool alpha)
{
    // Starting from the defaults leaves one level, one slice and a plain 2D texture, which suits a
    // simple picture file.
    info = SImageInfo();
    info.Width = uint32(width);
    info.Height = uint32(height);
    info.Format = alpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
    info.ImageFileFormat = file;
    info.DXGIFormat = DXGIFormatOf(info.Format);
}

float HalfToFloat(uint16 half)
{
    // A half has 1 sign bit, 5 exponent bits with bias 15 and 10 mantissa bits. 0x3C00 has
    // exponent 15, which becomes 127, the float 1.0.
    uint32 sign = uint32(half >> 15) << 31;
    uint32 exponent = (half >> 10) & 0x1F;
    uint32 mantissa = half & 0x3FF;
    uint32 bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {
            // Subnormal: normalise.
            int32 shift = 0;
            // Shifts until the leading one reaches the implicit bit. For 0x0001 that takes 10
            // steps, the exponent becomes 103 and the value 2^-24.
            while (!(mantissa & 0x400)) {
                mantissa <<= 1;
                ++shift;
            }
            mantissa &= 0x3FF;
            bits = sign | uint32(127 - 15 - shift + 1) << 23 | mantissa << 13;
        }
    } else if (exponent == 31) {
        // Infinity and NaN: the mantissa is carried over, so a NaN stays one.
        bits = sign | 0x7F800000u | mantissa << 13;
    } else {
        bits = sign | (exponent - 15 + 127) << 23 | mantissa << 13;
    }
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

uint16 FloatToHalf(float value)
{
    uint32 bits;
    std::memcpy(&bits, &value, 4);
    uint32 sign = (bits >> 16) & 0x8000;
    uint32 exponent = (bits >> 23) & 0xFF;
    uint32 mantissa = bits & 0x7FFFFF;
    // A NaN gets a fixed mantissa bit; merely shifting its mantissa down could leave zero, which
    // would read as infinity.
    if (exponent == 0xFF)
        return uint16(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    // Rebiased from 127 to 15. 65536 gives 31 and becomes infinity; 1 to 30 are normal halves.
    int32 e = int32(exponent) - 127 + 15;
    if (e >= 31)
        return uint16(sign | 0x7C00);
    if (e <= 0) {
        // Below 2^-25 a value is nearer to zero than to the smallest subnormal, 2^-24, so just the
        // sign is left.
        if (e < -10)
            return uint16(sign);
        // Subnormal half: shift in the implicit bit, round to nearest even.
        mantissa |= 0x800000;
        // The shift runs from 14 to 24. For 2^-24, e is -9 and the shift 23, which leaves a
        // mantissa of 1.
        uint32 shift = uint32(14 - e);
        uint32 result = mantissa >> shift;
        uint32 rest = mantissa & ((1u << shift) - 1);
        uint32 halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (result & 1)))
            ++result;
        return uint16(sign | result);
    }
    // Ties go to the even result: 65520 lies halfway above 65504, whose bits 0x7BFF are odd, so it
    // rounds up to 0x7C00, infinity.
    uint32 result = uint32(e) << 10 | mantissa >> 13;
    uint32 rest = mantissa & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (result & 1)))
        ++result; // a carry into the exponent is the right rounding too
    return uint16(sign | result);
}

} // namespace Internal

namespace
{

EResult Read(const uint8* bytes, size_t size, CImage* image, SImageInfo& info)
{
    if (!bytes || size == 0)
        return EResult::InvalidData;
    if (IsDDS(bytes, size))
        return ReadDDS(bytes, size, image, info);
    if (IsPNG(bytes, size))
        return ReadPNG(bytes, size, image, info);
    if (IsJPEG(bytes, size))
        return ReadJPEG(bytes, size, image, info);
    if (IsBMP(bytes, size))
        return ReadBMP(bytes, size, image, info);
    // TGA has no signature: it is what is left.
    return ReadTGA(bytes, size, image, info);
}

} // namespace

EResult ReadImageInfo(const uint8* bytes, size_t size, SImageInfo& info)
{
    return Read(bytes, size, nullptr, info);
}

EResult ReadImage(const uint8* bytes, size_t size, CImage& image, SImageInfo* info)
{
    SImageInfo local;
    // Decoded into locals because a reader may fail after it has filled the info or part of the
    // pixels; the caller's image and info change only on success.
    CImage result;
    EResult status = Read(bytes, size, &result, local);
    if (status != EResult::Ok)
        return status;
    image = std::move(result);
    if (info)
        *info = local;
    return EResult::Ok;
}

} // namespace Platform::Image
