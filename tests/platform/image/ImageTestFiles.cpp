/*
 * Encodes small pictures into byte vectors in memory through libpng and libjpeg. Each maker
 * follows its library's fixed order: create, set the output, describe the image, write rows,
 * finish, destroy. PNG output grows the result through the Append callback, while libjpeg
 * allocates a buffer that is copied and then freed.
 */
#include "ImageTestFiles.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace ImageTest
{

namespace
{

void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// With a null flush function libpng would fall back to its stdio flush, which takes the io pointer
// for a FILE*.
void NoFlush(png_structp) {}

} // namespace

Bytes MakePNG(int32 width, int32 height, int colourType, int bitDepth, const Bytes& rows, bool interlaced,
              const Bytes& palette, const Bytes& transparency)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Three bytes make one palette entry, so 6 bytes give 2.
    if (!palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()), int(palette.size() / 3));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    png_write_info(png, info);
    // The stride comes from the data: 24 bytes at height 2 give 12 a row. Height must not be 0.
    size_t stride = rows.size() / size_t(height);
    std::vector<png_bytep> pointers;
    for (int32 y = 0; y < height; ++y)
        pointers.push_back(const_cast<uint8*>(rows.data()) + size_t(y) * stride);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakeJPEG(int32 width, int32 height, bool grey, uint8 r, uint8 g, uint8 b, bool progressive)
{
    jpeg_compress_struct jpeg;
    jpeg_error_mgr error;
    // jpeg_create_compress already reports through err, so it is set first.
    jpeg.err = jpeg_std_error(&error);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&jpeg, &buffer, &length);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = grey ? 1 : 3;
    jpeg.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, which must be set before.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    Bytes row;
    for (int32 x = 0; x < width; ++x) {
        if (grey) {
            row.push_back(r);
        } else {
            row.push_back(r);
            row.push_back(g);
            row.push_back(b);
        }
    }
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&jpeg, &pointer, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // Destroying the compressor leaves this buffer to the caller, so it is copied, then freed.
    Bytes out(buffer, buffer + length);
    std::free(buffer);
    return out;
}

} // namespace ImageTest
