/*
 * Turns PNG data in memory into an image, or into its header details alone, and packs 32-bit
 * pixels back into PNG bytes, both through libpng. Callbacks feed libpng from a cursor over the
 * caller's bytes and append its output to the caller's vector. Reading into an image takes two
 * runs of the same decode function: one for the header, so that the table of row pointers can be
 * sized, and one for the pixels. A libpng error jumps back to the setjmp in the decode or encode
 * function, which frees the libpng structures and returns false.
 */
#include "platform/image/ImageInternal.h"

#include <png.h>

#include <csetjmp>

namespace Platform::Image
{

namespace
{

// libpng's default handlers print and jump out unguarded; these fail the
// call through the jump buffer that every caller sets first.
void OnError(png_structp png, png_const_charp)
{
    // libpng requires that an error handler does not return. The 1 makes setjmp yield true and so
    // selects the cleanup branch.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct SSource
{
    const uint8* m_Bytes;
    size_t m_Size;
    size_t m_Offset;
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<SSource*>(png_get_io_ptr(png));
    // The offset stays at or below the size, so the subtraction cannot wrap. With 100 bytes and
    // offset 90, a request for 10 succeeds and one for 11 fails; png_error does not come back, so
    // the copy is not reached.
    if (length > source->m_Size - source->m_Offset)
        png_error(png, "truncated");
    std::memcpy(data, source->m_Bytes + source->m_Offset, length);
    source->m_Offset += length;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A null flush callback would make libpng use its stdio default, which takes the io pointer for a
// FILE.
void NoFlush(png_structp) {}

// Separate functions keep setjmp away from objects with destructors: the
// buffers are made by the callers.
struct SDecode
{
    SSource m_Source;
    // Null asks for the header details alone.
    CImage* m_Image;
    SImageInfo* m_Info;
    // Needs one slot for each row of the picture when m_Image is set; not touched otherwise.
    std::vector<png_bytep>* m_Rows;
    EResult m_Result;
};

// False means libpng failed. True means the run ended in order, and m_Result then tells whether
// the image could be prepared.
bool Decode(SDecode& job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // The info test comes first, so setjmp is not reached without it. Neither pointer changes
    // between setjmp and a later jump, so both still have defined values in the cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &job.m_Source, ReadBytes);
    // Has to precede png_read_info, which then rejects an oversized header as an error.
    png_set_user_limits(png, kMaxSize, kMaxSize);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colourType = png_get_color_type(png, info);
    // A palette, grey or RGB picture can carry transparency in a tRNS chunk without an alpha
    // colour type.
    bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    Internal::PictureInfo(*job.m_Info, EFileFormat::PNG, int32(width), int32(height), alpha);
    if (!job.m_Image) {
        png_destroy_read_struct(&png, &info, nullptr);
        job.m_Result = EResult::Ok;
        return true;
    }
    job.m_Result = Internal::PrepareImage(*job.m_Image, EResourceType::Texture, int32(width), int32(height), 1, 1,
                                          job.m_Info->Format);
    if (job.m_Result != EResult::Ok) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // Everything to 8-bit B, G, R, A: palettes and tRNS expanded, 16 bits by
    // the high byte, grey spread to the three colours, alpha 255 when absent.
    png_set_expand(png);
    png_set_strip_16(png);
    // Palette types carry the colour bit too, so this picks out the grey ones.
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Applies the transformations requested above to info, so that the row size read next is that
    // of the output.
    png_read_update_info(png, info);
    // The row pointers are spaced width * 4 bytes apart, so a longer row would run into the next
    // one. A width of 5 must give 20 bytes.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row size");
    uint8* pixels = job.m_Image->Level(0, 0).data();
    for (png_uint_32 y = 0; y < height; ++y)
        (*job.m_Rows)[y] = pixels + size_t(y) * width * 4;
    png_read_image(png, job.m_Rows->data());
    // Reads the chunks after the pixels; an error there still fails the whole decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool Encode(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha, uint8* row,
            std::vector<uint8>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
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
    // For RGBA, red is byte 0 and blue byte 2; otherwise they change places. BGRA bytes 10, 20,
    // 30, 40 are written as 30, 20, 10 and, with alpha, 40.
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

namespace Internal
{

bool IsPNG(const uint8* bytes, size_t size)
{
    return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

EResult ReadPNG(const uint8* bytes, size_t size, CImage* image, SImageInfo& info)
{
    // Rows are sized by the header, read first without decoding.
    std::vector<png_bytep> rows;
    if (image) {
        SImageInfo header;
        SDecode probe{{bytes, size, 0}, nullptr, &header, nullptr, EResult::InvalidData};
        if (!Decode(probe))
            return EResult::InvalidData;
        if (header.Width > uint32(kMaxSize) || header.Height > uint32(kMaxSize))
            return EResult::OutOfMemory;
        rows.resize(header.Height);
    }
    // A fresh cursor at offset 0, since the probe has moved its own past the header.
    SDecode job{{bytes, size, 0}, image, &info, &rows, EResult::InvalidData};
    // The return value is tested first because m_Result may already be Ok when the pixel data
    // turns out to be bad.
    if (!Decode(job))
        return EResult::InvalidData;
    return job.m_Result;
}

} // namespace Internal

bool EncodePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
               std::vector<uint8>& out)
{
    out.clear();
    if (!pixels || width < 1 || height < 1)
        return false;
    std::vector<uint8> row(size_t(width) * 4);
    if (!Encode(pixels, width, height, order, withAlpha, row.data(), &out)) {
        // Drops the part of the stream that was appended before the error.
        out.clear();
        return false;
    }
    return true;
}

} // namespace Platform::Image
