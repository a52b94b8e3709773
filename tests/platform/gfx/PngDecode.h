#pragma once
// Decodes a PNG in the tests with libpng, whatever wrote it, to R, G, B, A.

#include "platform/PlatformTypes.h"

#include <png.h>

#include <vector>

namespace QuorTest
{

struct SDecodedPNG
{
    uint32 m_Width = 0;
    uint32 m_Height = 0;
    // PNG_COLOR_TYPE_RGB or PNG_COLOR_TYPE_RGB_ALPHA; -1 when unreadable.
    int m_ColourType = -1;
    // Four bytes a pixel, R, G, B, A.
    std::vector<uint8> m_Pixels;
};

inline SDecodedPNG DecodePNG(const std::vector<uint8>& file)
{
    SDecodedPNG decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return decoded;
    decoded.m_ColourType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    image.format = PNG_FORMAT_RGBA;
    decoded.m_Width = image.width;
    decoded.m_Height = image.height;
    decoded.m_Pixels.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, decoded.m_Pixels.data(), 0, nullptr);
    return decoded;
}

} // namespace QuorTest
