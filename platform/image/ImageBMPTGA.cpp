/*
 * Reads uncompressed BMP and plain or run-length TGA into one level of four-byte texels, top row
 * first. Both readers check the header, fill the info, stop there when no image is wanted, and
 * only then allocate through PrepareImage and copy. Damage inside TGA packets therefore shows up
 * in a full read, not in an info request. Both files store blue, green, red, the order of the
 * target formats, so channels are copied without swapping.
 */
#include "platform/image/ImageInternal.h"

#include <algorithm>

namespace Platform::Image::Internal
{

bool IsBMP(const uint8* bytes, size_t size)
{
    return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// 24 and 32 bits, BI_RGB, either row order, rows padded to 4 bytes.
EResult ReadBMP(const uint8* bytes, size_t size, CImage* image, SImageInfo& info)
{
    // 14 bytes of file header and 40 of info header; the fixed reads below stay within them.
    if (size < 54)
        return EResult::InvalidData;
    uint32 offset = Read32(bytes + 10);
    uint32 headerSize = Read32(bytes + 14);
    int32 width = int32(Read32(bytes + 18));
    int32 height = int32(Read32(bytes + 22));
    uint16 planes = Read16(bytes + 26);
    uint16 bits = Read16(bytes + 28);
    uint32 compression = Read32(bytes + 30);
    // INT32_MIN is refused because its negation, needed below for top-down files, does not fit an
    // int32.
    if (headerSize < 40 || planes != 1 || (bits != 24 && bits != 32) || compression != 0 || width < 1 ||
        height == 0 || height == INT32_MIN)
        return EResult::InvalidData;
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width > kMaxSize || height > kMaxSize)
        return EResult::OutOfMemory;
    // Rows are rounded up to 4 bytes: 3 pixels of 24 bits are 9 bytes and take 12.
    uint64 stride = (uint64(width) * (bits / 8) + 3) / 4 * 4;
    // The offset is compared first so that the subtraction cannot wrap. The padding of the last
    // row must be present too.
    if (offset > size || uint64(size - offset) < stride * uint64(height))
        return EResult::InvalidData;
    // No alpha is reported even for 32 bits; the fourth byte of such a pixel is ignored and 255
    // written.
    PictureInfo(info, EFileFormat::BMP, width, height, false);
    if (!image)
        return EResult::Ok;
    EResult status = PrepareImage(*image, EResourceType::Texture, width, height, 1, 1, Format::X8R8G8B8);
    if (status != EResult::Ok)
        return status;
    uint8* pixels = image->Level(0, 0).data();
    uint32 step = bits / 8;
    for (int32 y = 0; y < height; ++y) {
        // For a bottom-up file of 10 rows, output row 0 comes from file row 9.
        const uint8* row = bytes + offset + stride * uint64(topDown ? y : height - 1 - y);
        uint8* target = pixels + size_t(y) * size_t(width) * 4;
        for (int32 x = 0; x < width; ++x) {
            target[x * 4 + 0] = row[x * step + 0];
            target[x * 4 + 1] = row[x * step + 1];
            target[x * 4 + 2] = row[x * step + 2];
            target[x * 4 + 3] = 255;
        }
    }
    return EResult::Ok;
}

// Types 2 and 10 (true colour, plain and RLE) with 24 or 32 bits and type 3
// (grey, 8 bits), either origin.
EResult ReadTGA(const uint8* bytes, size_t size, CImage* image, SImageInfo& info)
{
    if (size < 18)
        return EResult::InvalidData;
    uint8 idLength = bytes[0];
    uint8 colourMapType = bytes[1];
    uint8 type = bytes[2];
    int32 width = Read16(bytes + 12);
    int32 height = Read16(bytes + 14);
    uint8 bits = bytes[16];
    uint8 descriptor = bytes[17];
    bool grey = type == 3;
    if (colourMapType != 0 || (type != 2 && type != 10 && type != 3))
        return EResult::InvalidData;
    if (grey ? bits != 8 : (bits != 24 && bits != 32))
        return EResult::InvalidData;
    if (width < 1 || height < 1)
        return EResult::InvalidData;
    // The id field lies between header and pixels. Files with a colour map were refused above, so
    // there is nothing else to skip.
    size_t offset = 18 + size_t(idLength);
    if (offset > size)
        return EResult::InvalidData;
    uint32 step = bits / 8u;
    bool rle = type == 10;
    uint64 texels = uint64(width) * uint64(height);
    // Run-length data has no size known in advance, so its bounds are checked packet by packet
    // below.
    if (!rle && uint64(size - offset) < texels * step)
        return EResult::InvalidData;
    bool alpha = bits == 32;
    PictureInfo(info, EFileFormat::TGA, width, height, alpha);
    if (!image)
        return EResult::Ok;
    EResult status =
        PrepareImage(*image, EResourceType::Texture, width, height, 1, 1, alpha ? Format::A8R8G8B8 : Format::X8R8G8B8);
    if (status != EResult::Ok)
        return status;
    // Texels in file order, flipped to top first afterwards.
    std::vector<uint8>& pixels = image->Level(0, 0);
    // Spreads one file texel over four target bytes. Grey goes into all three colour channels, and
    // without file alpha the texel is opaque.
    auto put = [&](uint64 index, const uint8* texel) {
        uint8* target = pixels.data() + index * 4;
        if (grey) {
            target[0] = target[1] = target[2] = texel[0];
        } else {
            target[0] = texel[0];
            target[1] = texel[1];
            target[2] = texel[2];
        }
        target[3] = alpha ? texel[3] : 255;
    };
    size_t at = offset;
    if (!rle) {
        for (uint64 i = 0; i < texels; ++i, at += step)
            put(i, bytes + at);
    } else {
        uint64 i = 0;
        while (i < texels) {
            if (at >= size)
                return EResult::InvalidData;
            uint8 header = bytes[at++];
            // The low seven bits hold the count less one and the high bit marks a run: 0x83
            // repeats one stored texel 4 times, 0x03 is followed by 4 stored texels.
            uint64 count = (header & 0x7F) + 1u;
            // A packet may cross the end of a row but not the end of the picture, which keeps put
            // inside the buffer.
            if (count > texels - i)
                return EResult::InvalidData;
            if (header & 0x80) {
                if (size - at < step)
                    return EResult::InvalidData;
                for (uint64 k = 0; k < count; ++k)
                    put(i++, bytes + at);
                // Moves on once for the whole run, since a run stores a single texel.
                at += step;
            } else {
                if (uint64(size - at) < count * step)
                    return EResult::InvalidData;
                for (uint64 k = 0; k < count; ++k, at += step)
                    put(i++, bytes + at);
            }
        }
    }
    // Bit 5 set: the first row is the top; otherwise the file is bottom-up.
    if (!(descriptor & 0x20)) {
        size_t stride = size_t(width) * 4;
        // Swapping up to half the height is enough: with 5 rows, 0 and 4 then 1 and 3 change
        // places and row 2 stays.
        for (int32 y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels.begin() + std::ptrdiff_t(size_t(y) * stride),
                             pixels.begin() + std::ptrdiff_t(size_t(y + 1) * stride),
                             pixels.begin() + std::ptrdiff_t(size_t(height - 1 - y) * stride));
    }
    return EResult::Ok;
}

} // namespace Platform::Image::Internal
