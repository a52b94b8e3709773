#include "platform/gfx/PNG.h"

#include <png.h>

#include <cstdio>

namespace Platform::Gfx
{

namespace
{

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// A separate function keeps setjmp away from objects with destructors.
bool Encode(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha, uint8* row,
            std::vector<uint8>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    int channels = withAlpha ? 4 : 3;
    int red = order == EChannelOrder::RGBA ? 0 : 2;
    int blue = 2 - red;
    for (int32 y = 0; y < height; ++y) {
        const uint8* source = pixels + size_t(y) * size_t(width) * 4;
        for (int32 x = 0; x < width; ++x) {
            uint8* target = row + size_t(x) * channels;
            target[0] = source[x * 4 + red];
            target[1] = source[x * 4 + 1];
            target[2] = source[x * 4 + blue];
            if (withAlpha)
                target[3] = source[x * 4 + 3];
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
              std::vector<uint8>& out)
{
    out.clear();
    if (!pixels || width < 1 || height < 1)
        return false;
    std::vector<uint8> row(size_t(width) * 4);
    if (!Encode(pixels, width, height, order, withAlpha, row.data(), &out)) {
        out.clear();
        return false;
    }
    return true;
}

bool WritePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
              const std::string& path)
{
    std::vector<uint8> bytes;
    if (!WritePNG(pixels, width, height, order, withAlpha, bytes))
        return false;
    // Encoded first and written under a temporary name, so a failed write
    // never leaves half a file in place of a good one.
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Platform::Gfx
