/*
 * Writes an image to memory in a chosen file format, either as a single picture or as a DDS with
 * its faces and levels. The single-picture path copies the first level into a temporary image and
 * hands that to the writer for the format; BMP and PNG convert it to 32-bit colour on the way.
 * Both entry points empty the output before checking the image.
 */
#include "platform/image/ImageInternal.h"

namespace Platform::Image
{

using namespace Internal;

namespace
{

// 24-bit BI_RGB, bottom-up, rows padded to 4 bytes, pixels at offset 54.
void WriteBMP(const CImage& colour, std::vector<uint8>& out)
{
    int32 width = colour.m_Width, height = colour.m_Height;
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes of colour and a stride of 16, so
    // one zero byte is added to each row.
    uint32 stride = (uint32(width) * 3 + 3) / 4 * 4;
    uint32 pixels = stride * uint32(height);
    out.clear();
    out.push_back('B');
    out.push_back('M');
    Append32(out, 54 + pixels);
    Append32(out, 0);
    Append32(out, 54);
    Append32(out, 40);
    Append32(out, uint32(width));
    Append32(out, uint32(height));
    Append16(out, 1);
    Append16(out, 24);
    Append32(out, 0); // BI_RGB
    Append32(out, pixels);
    Append32(out, 2835); // 72 dots per inch
    Append32(out, 2835);
    Append32(out, 0);
    Append32(out, 0);
    const uint8* source = colour.Level(0, 0).data();
    // The source starts at the top row, so it is walked backwards.
    for (int32 y = height - 1; y >= 0; --y) {
        const uint8* row = source + size_t(y) * size_t(width) * 4;
        // Takes B, G and R and leaves out the fourth byte of each pixel.
        for (int32 x = 0; x < width; ++x)
            out.insert(out.end(), row + x * 4, row + x * 4 + 3);
        out.insert(out.end(), stride - uint32(width) * 3, 0);
    }
}

} // namespace

EResult WriteImage(const CImage& image, EFileFormat fileFormat, std::vector<uint8>& out, EWriteSide side)
{
    out.clear();
    if (!IsKnownFormat(image.m_Format) || image.m_Levels < 1 || image.m_Data.empty())
        return EResult::InvalidCall;
    // Level 0 of face 0 (slice 0 of a volume) alone.
    CImage first;
    EResult status =
        PrepareImage(first, EResourceType::Texture, image.m_Width, image.m_Height, 1, 1, image.m_Format);
    if (status != EResult::Ok)
        return status;
    // Both levels have the same format and dimensions, so the size of the copy serves for the
    // source as well.
    std::memcpy(first.m_Data[0].data(), image.Level(0, 0).data(), first.m_Data[0].size());
    switch (fileFormat) {
    case EFileFormat::DDS:
        return WriteDDS(first, side, out, false);
    case EFileFormat::JPG:
        return WriteJPEG(first, out);
    case EFileFormat::BMP:
    case EFileFormat::PNG: {
        // The BMP rows have no room for alpha, so it is kept for PNG alone.
        bool alpha = fileFormat == EFileFormat::PNG && HasAlpha(image.m_Format);
        CImage colour;
        status = ConvertImage(first, alpha ? Format::A8R8G8B8 : Format::X8R8G8B8, colour);
        if (status != EResult::Ok)
            return status;
        if (fileFormat == EFileFormat::BMP) {
            WriteBMP(colour, out);
            return EResult::Ok;
        }
        return EncodePNG(colour.Level(0, 0).data(), colour.m_Width, colour.m_Height, EChannelOrder::BGRA, alpha, out)
                   ? EResult::Ok
                   : EResult::InvalidCall;
    }
    case EFileFormat::TGA:
        break;
    }
    return EResult::InvalidCall;
}

EResult WriteDDSChain(const CImage& image, std::vector<uint8>& out)
{
    out.clear();
    // The data must have one entry per face and level: a cube with 6 faces and 3 levels needs 18.
    if (!IsKnownFormat(image.m_Format) || image.m_Levels < 1 || image.m_Kind == EResourceType::VolumeTexture ||
        image.m_Data.size() != size_t(image.m_Faces * image.m_Levels))
        return EResult::InvalidCall;
    return WriteDDS(image, EWriteSide::D3D9, out, true);
}

} // namespace Platform::Image
