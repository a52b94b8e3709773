/*
 * Converts images between the device formats, builds mip chains and scales pictures. The three
 * public functions work slice by slice through ConvertSlice, which turns DXT into R, G, B, A
 * bytes, takes each texel through Unpack and Pack, and compresses again if the target is DXT. Mips
 * and scaling are filtered in one of two working formats, four bytes or four floats a texel, and
 * converted back at the end. Each public function builds its result apart and moves it into the
 * caller's image last, so a refused call leaves that image unchanged and source and target may be
 * the same object.
 */
#include "platform/image/ImageInternal.h"

#include <squish.h>

#include <algorithm>
#include <cmath>

namespace Platform::Image
{

using namespace Internal;

namespace
{

bool IsFloat(uint32 format)
{
    // Relies on the float formats having the contiguous indices 10 to 15.
    return format >= Format::R16F && format <= Format::A32B32G32R32F;
}

bool IsDXT(uint32 format)
{
    return format == Format::DXT1 || format == Format::DXT5;
}

// One texel R, G, B, A: bytes for the 8-bit formats, floats for the others.
struct STexel
{
    // Only one of the two arrays holds the texel, as unorm tells; Pack derives the other form when
    // it needs it.
    uint8 b[4];
    float f[4];
    bool unorm;
};

// NaN (a float file may hold any bits) reads as 0.
uint8 ToByte(float value)
{
    // Written as a negation because every ordered comparison with NaN is false; a plain value <= 0
    // would let NaN through to the cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Rounds to the nearest step: 0.5 gives 127.5, plus 0.5 is 128.
    return uint8(std::floor(value * 255.0f + 0.5f));
}

// Scales with rounding instead of dropping low bits: 128 gives (3968 + 127) / 255 = 16, and 255
// gives 31.
uint32 To5(uint32 v) { return (v * 31 + 127) / 255; }
uint32 To6(uint32 v) { return (v * 63 + 127) / 255; }
// Repeats the high bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
// 255, where a shift alone would stop at 248.
uint8 From5(uint32 v) { return uint8(v << 3 | v >> 2); }
uint8 From6(uint32 v) { return uint8(v << 2 | v >> 4); }

float ReadFloat(const uint8* p)
{
    // Copied rather than cast, so p needs no alignment.
    float value;
    std::memcpy(&value, p, 4);
    return value;
}

void WriteFloat(uint8* p, float value) { std::memcpy(p, &value, 4); }

// The texel at p of a format other than DXT (decoded to R, G, B, A bytes first).
STexel Unpack(uint32 format, const uint8* p)
{
    // Channels a format lacks keep these values: colour 0 and alpha opaque. A8 thus reads as black
    // with its alpha, R16F as red alone with alpha 1.
    STexel t{{0, 0, 0, 255}, {0, 0, 0, 1}, true};
    switch (format) {
    case Format::X8R8G8B8:
    case Format::A8R8G8B8:
        // Memory holds blue first; the texel holds red first.
        t.b[0] = p[2], t.b[1] = p[1], t.b[2] = p[0];
        t.b[3] = format == Format::A8R8G8B8 ? p[3] : 255;
        break;
    case Format::DXT1:
    case Format::DXT5: // already R, G, B, A from the decoder
        std::memcpy(t.b, p, 4);
        break;
    case Format::A8:
        t.b[3] = p[0];
        break;
    case Format::R5G6B5: {
        // Shifts bind tighter than the mask here, so v >> 11 & 31 takes the field after shifting
        // it down.
        uint32 v = Read16(p);
        t.b[0] = From5(v >> 11 & 31), t.b[1] = From6(v >> 5 & 63), t.b[2] = From5(v & 31);
        break;
    }
    case Format::A1R5G5B5: {
        uint32 v = Read16(p);
        t.b[0] = From5(v >> 10 & 31), t.b[1] = From5(v >> 5 & 31), t.b[2] = From5(v & 31);
        // One bit of alpha, either clear or opaque.
        t.b[3] = v & 0x8000 ? 255 : 0;
        break;
    }
    case Format::A8L8:
        t.b[0] = t.b[1] = t.b[2] = p[0];
        t.b[3] = p[1];
        break;
    default: {
        // What is left are the float formats, one, two or four channels wide. Their values are
        // kept as they are, also outside 0 to 1.
        t.unorm = false;
        bool half = format == Format::R16F || format == Format::G16R16F || format == Format::A16B16G16R16F;
        int channels = format == Format::R16F || format == Format::R32F       ? 1
                       : format == Format::G16R16F || format == Format::G32R32F ? 2
                                                                                : 4;
        for (int c = 0; c < channels; ++c)
            t.f[c] = half ? HalfToFloat(Read16(p + c * 2)) : ReadFloat(p + c * 4);
        break;
    }
    }
    return t;
}

void Pack(uint32 format, const STexel& t, uint8* p)
{
    uint8 b[4];
    float f[4];
    for (int c = 0; c < 4; ++c) {
        // Both forms are prepared, so any source can go to any target. Floats going to bytes are
        // clamped to 0 to 1 first.
        b[c] = t.unorm ? t.b[c] : ToByte(t.f[c]);
        f[c] = t.unorm ? float(t.b[c]) / 255.0f : t.f[c];
    }
    switch (format) {
    case Format::X8R8G8B8:
    case Format::A8R8G8B8:
        p[0] = b[2], p[1] = b[1], p[2] = b[0];
        p[3] = format == Format::A8R8G8B8 ? b[3] : 255;
        return;
    case Format::DXT1:
    case Format::DXT5:
        // Not blocks but R, G, B, A bytes for the compressor, the counterpart of the DXT case in
        // Unpack.
        std::memcpy(p, b, 4);
        return;
    case Format::A8:
        // Colour is dropped; just alpha survives in this format.
        p[0] = b[3];
        return;
    case Format::R5G6B5: {
        uint32 v = To5(b[0]) << 11 | To6(b[1]) << 5 | To5(b[2]);
        p[0] = uint8(v), p[1] = uint8(v >> 8);
        return;
    }
    case Format::A1R5G5B5: {
        // Alpha is cut at the middle: 127 clears the bit and 128 sets it.
        uint32 v = (b[3] >= 128 ? 0x8000u : 0u) | To5(b[0]) << 10 | To5(b[1]) << 5 | To5(b[2]);
        p[0] = uint8(v), p[1] = uint8(v >> 8);
        return;
    }
    case Format::A8L8:
        // Red alone serves as the luminance; green and blue are not weighed in. This gives back
        // the same byte for a texel that came from A8L8, where all three are equal.
        p[0] = b[0], p[1] = b[3];
        return;
    default: {
        bool half = format == Format::R16F || format == Format::G16R16F || format == Format::A16B16G16R16F;
        int channels = format == Format::R16F || format == Format::R32F       ? 1
                       : format == Format::G16R16F || format == Format::G32R32F ? 2
                                                                                : 4;
        for (int c = 0; c < channels; ++c) {
            if (half) {
                uint16 h = FloatToHalf(f[c]);
                // Low byte first, the order Read16 is used with in Unpack.
                p[c * 2] = uint8(h), p[c * 2 + 1] = uint8(h >> 8);
            } else {
                WriteFloat(p + c * 4, f[c]);
            }
        }
        return;
    }
    }
}

uint32 TexelBytes(uint32 format)
{
    // DXT texels are handled in decoded form, four bytes each. SliceBytes for 1 x 1 would give the
    // size of a whole block, 8 or 16, and break the stepping in ConvertSlice.
    return IsDXT(format) ? 4 : uint32(SliceBytes(format, 1, 1));
}

// One slice from one format to another; DXT through libsquish.
void ConvertSlice(uint32 from, const uint8* source, uint32 to, uint8* target, int32 width, int32 height)
{
    // Runs in up to three steps: decode DXT, convert the texels, encode DXT. Source and out are
    // redirected to buffers in between, so the middle step does not deal with blocks.
    size_t texels = size_t(width) * size_t(height);
    std::vector<uint8> decoded;
    if (IsDXT(from)) {
        decoded.resize(texels * 4);
        squish::DecompressImage(decoded.data(), width, height, source,
                                from == Format::DXT1 ? squish::kDxt1 : squish::kDxt5);
        source = decoded.data();
    }
    std::vector<uint8> rgba;
    uint8* out = target;
    // The compressor takes plain R, G, B, A texels, so they are collected here and target receives
    // the blocks at the end.
    if (IsDXT(to)) {
        rgba.resize(texels * 4);
        out = rgba.data();
    }
    // DXT is left out of this shortcut because source already points at decoded texels, not at the
    // blocks.
    if (from == to && !IsDXT(from)) {
        std::memcpy(out, source, texels * TexelBytes(from));
    } else if (!(IsDXT(from) && IsDXT(to))) {
        uint32 inStep = TexelBytes(from), outStep = TexelBytes(to);
        for (size_t i = 0; i < texels; ++i)
            Pack(to, Unpack(from, source + i * inStep), out + i * outStep);
    } else {
        // Both sides are R, G, B, A bytes at this point, so a copy does. This also holds when the
        // two DXT formats are the same: the blocks are made anew.
        std::memcpy(out, source, texels * 4);
    }
    if (IsDXT(to)) {
        // Cluster fit: this libsquish's range fit loses one of two colours
        // of a block (red and green come back all red).
        int flags = (to == Format::DXT1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourClusterFit;
        squish::CompressImage(rgba.data(), width, height, target, flags);
    }
}

// The format mips and scaling are filtered in.
uint32 WorkingFormat(uint32 format)
{
    // Four floats keep the range and sign of float formats; the other formats have channels of 8
    // bits or fewer, which fit four bytes.
    return IsFloat(format) ? Format::A32B32G32R32F : Format::A8R8G8B8;
}

CImage OneLevel(const CImage& source, int32 face, int32 level, uint32 format)
{
    CImage result;
    PrepareImage(result, EResourceType::Texture, source.LevelWidth(level), source.LevelHeight(level),
                 source.LevelDepth(level), 1, format);
    int32 w = result.m_Width, h = result.m_Height;
    // The two formats may need different bytes for the same slice, so source and result each step
    // by their own size.
    size_t inSlice = size_t(SliceBytes(source.m_Format, w, h)), outSlice = size_t(SliceBytes(format, w, h));
    for (int32 z = 0; z < result.m_Depth; ++z)
        ConvertSlice(source.m_Format, source.Level(face, level).data() + inSlice * size_t(z), format,
                     result.m_Data[0].data() + outSlice * size_t(z), w, h);
    return result;
}

// Sums of up to 8 working texels; 8-bit channels round half up.
void Average(const CImage& from, int32 fw, int32 fh, int32 fd, std::vector<uint8>& to, int32 w, int32 h, int32 d)
{
    // The source must be in one of the two formats WorkingFormat returns; anything that is not
    // four floats is read as four bytes.
    bool floats = from.m_Format == Format::A32B32G32R32F;
    uint32 step = floats ? 16 : 4;
    const uint8* source = from.m_Data[0].data();
    for (int32 z = 0; z < d; ++z)
        for (int32 y = 0; y < h; ++y)
            for (int32 x = 0; x < w; ++x) {
                // Target texel x covers source texels 2x and 2x + 1. The clamp matters when a side
                // is already 1: the same texel is then taken twice. An odd side drops its last
                // texel, so 5 to 2 reads 0 to 3.
                int32 zs[2] = {std::min(2 * z, fd - 1), std::min(2 * z + 1, fd - 1)};
                int32 ys[2] = {std::min(2 * y, fh - 1), std::min(2 * y + 1, fh - 1)};
                int32 xs[2] = {std::min(2 * x, fw - 1), std::min(2 * x + 1, fw - 1)};
                // With one slice 4 texels are averaged, otherwise 8. The count follows the loops
                // below, so texels taken twice also count twice and the mean stays right.
                int32 zCount = fd > 1 ? 2 : 1;
                int32 count = 4 * zCount;
                uint8* out = to.data() + ((size_t(z) * size_t(h) + size_t(y)) * size_t(w) + size_t(x)) * step;
                for (int c = 0; c < 4; ++c) {
                    uint32 sum = 0;
                    float fsum = 0;
                    for (int32 k = 0; k < zCount; ++k)
                        for (int32 j = 0; j < 2; ++j)
                            for (int32 i = 0; i < 2; ++i) {
                                const uint8* texel =
                                    source + ((size_t(zs[k]) * size_t(fh) + size_t(ys[j])) * size_t(fw) +
                                              size_t(xs[i])) *
                                                 step;
                                if (floats)
                                    fsum += ReadFloat(texel + c * 4);
                                else
                                    sum += texel[c];
                            }
                    // Adding half the count rounds bytes: 1, 2, 2, 1 sum to 6, and (6 + 2) / 4 =
                    // 2. Floats are divided without rounding.
                    if (floats)
                        WriteFloat(out + c * 4, fsum / float(count));
                    else
                        out[c] = uint8((sum + uint32(count / 2)) / uint32(count));
                }
            }
}

} // namespace

EResult ConvertImage(const CImage& source, uint32 format, CImage& target)
{
    // An image that was never filled has no levels and is refused here.
    if (!IsKnownFormat(source.m_Format) || !IsKnownFormat(format) || source.m_Levels < 1)
        return EResult::InvalidCall;
    CImage result;
    EResult status = PrepareImage(result, source.m_Kind, source.m_Width, source.m_Height, source.m_Depth,
                                  source.m_Levels, format);
    if (status != EResult::Ok)
        return status;
    for (int32 face = 0; face < source.m_Faces; ++face)
        for (int32 level = 0; level < source.m_Levels; ++level) {
            // Sizes are taken per level, since DXT slices do not shrink by a fixed factor: 4 x 4,
            // 2 x 2 and 1 x 1 all take one block.
            int32 w = source.LevelWidth(level), h = source.LevelHeight(level);
            size_t inSlice = size_t(SliceBytes(source.m_Format, w, h)), outSlice = size_t(SliceBytes(format, w, h));
            for (int32 z = 0; z < source.LevelDepth(level); ++z)
                ConvertSlice(source.m_Format, source.Level(face, level).data() + inSlice * size_t(z), format,
                             result.Level(face, level).data() + outSlice * size_t(z), w, h);
        }
    target = std::move(result);
    return EResult::Ok;
}

EResult GenerateMips(CImage& image, int32 levels, int32 keepLevels)
{
    if (!IsKnownFormat(image.m_Format) || image.m_Levels < 1)
        return EResult::InvalidCall;
    int32 full = FullChainLevels(image.m_Width, image.m_Height, image.m_Depth);
    // Too many levels are cut to the full chain rather than refused.
    if (levels <= 0 || levels > full)
        levels = full;
    // Both upper bounds are at least 1 here, so the clamp has a valid range. For a 256 x 256 image
    // with 3 levels, levels 0 becomes 9 and keepLevels 5 becomes 3, so levels 3 to 8 are generated
    // from level 2.
    keepLevels = std::clamp(keepLevels, 1, std::min(levels, image.m_Levels));
    CImage result;
    EResult status =
        PrepareImage(result, image.m_Kind, image.m_Width, image.m_Height, image.m_Depth, levels, image.m_Format);
    if (status != EResult::Ok)
        return status;
    uint32 working = WorkingFormat(image.m_Format);
    for (int32 face = 0; face < image.m_Faces; ++face) {
        // Kept levels are copied as stored and do not go through a conversion, so their bytes stay
        // the same.
        for (int32 level = 0; level < keepLevels; ++level)
            result.Level(face, level) = image.Level(face, level);
        // The last kept level seeds the rest of the chain, in the working format.
        CImage current = OneLevel(image, face, keepLevels - 1, working);
        for (int32 level = keepLevels; level < levels; ++level) {
            CImage next;
            PrepareImage(next, EResourceType::Texture, result.LevelWidth(level), result.LevelHeight(level),
                         result.LevelDepth(level), 1, working);
            Average(current, current.m_Width, current.m_Height, current.m_Depth, next.m_Data[0], next.m_Width,
                    next.m_Height, next.m_Depth);
            int32 w = next.m_Width, h = next.m_Height;
            size_t inSlice = size_t(SliceBytes(working, w, h));
            size_t outSlice = size_t(SliceBytes(image.m_Format, w, h));
            for (int32 z = 0; z < next.m_Depth; ++z)
                ConvertSlice(working, next.m_Data[0].data() + inSlice * size_t(z), image.m_Format,
                             result.Level(face, level).data() + outSlice * size_t(z), w, h);
            // The next level is filtered from this one before it was converted back, so losses
            // from DXT or 5-bit channels do not add up down the chain.
            current = std::move(next);
        }
    }
    image = std::move(result);
    return EResult::Ok;
}

EResult ResizeImage(const CImage& source, int32 width, int32 height, int32 depth, EFilter filter, CImage& target)
{
    if (!IsKnownFormat(source.m_Format) || source.m_Levels < 1 || filter == EFilter::None)
        return EResult::InvalidCall;
    // The depth argument counts for volumes only; pictures and cube faces keep one slice whatever
    // the caller passes.
    if (source.m_Kind != EResourceType::VolumeTexture)
        depth = 1;
    CImage result;
    EResult status = PrepareImage(result, source.m_Kind, width, height, depth, 1, source.m_Format);
    if (status != EResult::Ok)
        return status;
    uint32 working = WorkingFormat(source.m_Format);
    bool floats = working == Format::A32B32G32R32F;
    uint32 step = floats ? 16 : 4;
    int32 sw = source.m_Width, sh = source.m_Height, sd = source.m_Depth;
    auto nearest = [](int32 i, int32 from, int32 to) {
        // Picks the source texel under the centre of the target texel, in integers: from 4 to 2,
        // index 0 takes (1 * 4) / 4 = 1 and index 1 takes 3. The product is 64 bits wide so that
        // large sides fit.
        return std::min(from - 1, int32((int64(2 * i + 1) * from) / (2 * int64(to))));
    };
    for (int32 face = 0; face < source.m_Faces; ++face) {
        CImage from = OneLevel(source, face, 0, working);
        CImage scaled;
        PrepareImage(scaled, EResourceType::Texture, width, height, depth, 1, working);
        const uint8* in = from.m_Data[0].data();
        uint8* out = scaled.m_Data[0].data();
        for (int32 z = 0; z < depth; ++z) {
            // Slices are taken nearest; the picture itself is filtered.
            size_t slice = size_t(nearest(z, sd, depth)) * size_t(sw) * size_t(sh);
            for (int32 y = 0; y < height; ++y)
                for (int32 x = 0; x < width; ++x) {
                    uint8* texel = out + ((size_t(z) * size_t(height) + size_t(y)) * size_t(width) + size_t(x)) * step;
                    // Point copies whole texels, so no new colours arise. The other filters that
                    // get here, Linear and Box, share the bilinear path below.
                    if (filter == EFilter::Point) {
                        const uint8* s =
                            in + (slice + size_t(nearest(y, sh, height)) * size_t(sw) + size_t(nearest(x, sw, width))) *
                                     step;
                        std::memcpy(texel, s, step);
                        continue;
                    }
                    // Maps centre to centre: widening 2 to 4, x = 1 lands at 1.5 * 2 / 4 - 0.5 =
                    // 0.25. The clamp holds the border, where x = 0 would give -0.25.
                    float fx = std::clamp((float(x) + 0.5f) * float(sw) / float(width) - 0.5f, 0.0f, float(sw - 1));
                    float fy = std::clamp((float(y) + 0.5f) * float(sh) / float(height) - 0.5f, 0.0f, float(sh - 1));
                    int32 x0 = int32(fx), y0 = int32(fy);
                    // At the last column or row the neighbour is the texel itself, which keeps the
                    // read inside the slice.
                    int32 x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
                    float ax = fx - float(x0), ay = fy - float(y0);
                    auto at = [&](int32 xx, int32 yy) {
                        return in + (slice + size_t(yy) * size_t(sw) + size_t(xx)) * step;
                    };
                    // Blends four neighbours, across first and then down. When shrinking strongly
                    // the texels between are not looked at: from 8 to 1 the position is 3.5, so
                    // just texels 3 and 4 of a row count.
                    for (int c = 0; c < 4; ++c) {
                        auto value = [&](const uint8* s) {
                            // Bytes stay on their 0 to 255 scale during the blend, so the result
                            // needs rounding but no rescaling.
                            return floats ? ReadFloat(s + c * 4) : float(s[c]);
                        };
                        float top = value(at(x0, y0)) * (1 - ax) + value(at(x1, y0)) * ax;
                        float bottom = value(at(x0, y1)) * (1 - ax) + value(at(x1, y1)) * ax;
                        float v = top * (1 - ay) + bottom * ay;
                        if (floats)
                            WriteFloat(texel + c * 4, v);
                        else
                            texel[c] = uint8(std::clamp(std::floor(v + 0.5f), 0.0f, 255.0f));
                    }
                }
        }
        // The scaled slices go back to the source's own format, so a DXT image is compressed
        // again.
        size_t inSlice = size_t(SliceBytes(working, width, height));
        size_t outSlice = size_t(SliceBytes(source.m_Format, width, height));
        for (int32 z = 0; z < depth; ++z)
            ConvertSlice(working, scaled.m_Data[0].data() + inSlice * size_t(z), source.m_Format,
                         result.Level(face, 0).data() + outSlice * size_t(z), width, height);
    }
    target = std::move(result);
    return EResult::Ok;
}

} // namespace Platform::Image
