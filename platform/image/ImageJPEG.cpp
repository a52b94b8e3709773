/*
 * Decodes JPEG bytes to a single X8R8G8B8 level and encodes an image back to JPEG, both in memory
 * through libjpeg. Reading parses the header, sizes the image and then decodes from the first byte
 * again; writing converts to X8R8G8B8 before it encodes. A libjpeg error does not return to the
 * call that raised it but jumps to the setjmp in Decode or Encode, which destroys the libjpeg
 * object and returns false.
 */
#include "platform/image/ImageInternal.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Platform::Image
{

namespace
{

// libjpeg's default error manager ends the process; this one jumps back and
// the call fails.
struct SError
{
    // Must stay the first member: OnError casts libjpeg's pointer to it back to the whole SError.
    jpeg_error_mgr m_Manager;
    std::jmp_buf m_Jump;
};

// libjpeg requires that this handler never returns. The jump needs the frame that called setjmp to
// be still running.
void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<SError*>(info->err)->m_Jump, 1);
}

// Drops warnings that libjpeg would print to stderr.
void OnMessage(j_common_ptr) {}

void Quiet(SError& error)
{
    // Fills in the whole manager, so the two replacements have to come after it.
    jpeg_std_error(&error.m_Manager);
    error.m_Manager.error_exit = OnError;
    error.m_Manager.output_message = OnMessage;
}

// The image is sized by the caller between the header and the scan lines, so
// this runs twice: once for the header (image null), once to decode.
bool Decode(const uint8* bytes, size_t size, CImage* image, SImageInfo* info, EResult* result)
{
    // False means the data could not be decoded. True means *result holds the outcome, which can
    // still be OutOfMemory.
    jpeg_decompress_struct jpeg;
    SError error;
    Quiet(error);
    jpeg.err = &error.m_Manager;
    if (setjmp(error.m_Jump)) {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    jpeg_create_decompress(&jpeg);
    // libjpeg reads from bytes in place, so they must outlive the decoding.
    jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&jpeg, TRUE);
    // libjpeg has no conversion from these four-channel spaces to the BGRA output asked for below.
    if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    // Tested while the sizes are still unsigned, before they are cast to int32.
    if (jpeg.image_width > JDIMENSION(kMaxSize) || jpeg.image_height > JDIMENSION(kMaxSize)) {
        jpeg_destroy_decompress(&jpeg);
        *result = EResult::OutOfMemory;
        return true;
    }
    Internal::PictureInfo(*info, EFileFormat::JPG, int32(jpeg.image_width), int32(jpeg.image_height), false);
    if (!image) {
        jpeg_destroy_decompress(&jpeg);
        *result = EResult::Ok;
        return true;
    }
    // The image was sized from an earlier pass over the header; a mismatch would put the rows in
    // the wrong places. Jumping reuses the cleanup above.
    if (image->m_Width != int32(jpeg.image_width) || image->m_Height != int32(jpeg.image_height))
        longjmp(error.m_Jump, 1);
    // B, G, R with alpha filled opaque: the X8R8G8B8 bytes.
    jpeg.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    // The row arithmetic below assumes unscaled rows of 4 bytes a pixel.
    if (jpeg.output_width != jpeg.image_width || jpeg.output_components != 4)
        longjmp(error.m_Jump, 1);
    uint8* pixels = image->Level(0, 0).data();
    while (jpeg.output_scanline < jpeg.output_height) {
        // Reading a row advances output_scanline. At width 10, row 3 starts at byte 120.
        JSAMPROW row = pixels + size_t(jpeg.output_scanline) * jpeg.output_width * 4;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    *result = EResult::Ok;
    return true;
}

// Takes packed rows of 4 bytes a pixel. With *buffer null, libjpeg allocates the output, and after
// success the caller has to free it.
bool Encode(const uint8* pixels, int32 width, int32 height, unsigned char** buffer, unsigned long* length)
{
    jpeg_compress_struct jpeg;
    SError error;
    Quiet(error);
    jpeg.err = &error.m_Manager;
    if (setjmp(error.m_Jump)) {
        jpeg_destroy_compress(&jpeg);
        return false;
    }
    jpeg_create_compress(&jpeg);
    jpeg_mem_dest(&jpeg, buffer, length);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = 4;
    jpeg.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on in_color_space, so that is set first. They also reset the
    // quantization tables, so the quality comes after.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 90, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        // The cast is there because JSAMPROW is not const; the encoder just reads the pixels.
        JSAMPROW row = const_cast<uint8*>(pixels) + size_t(jpeg.next_scanline) * size_t(width) * 4;
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    // Flushes the last bytes and stores the final buffer and length, so it must precede the
    // destroy.
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return true;
}

} // namespace

namespace Internal
{

// The start-of-image marker, then the 0xFF that opens the next marker.
bool IsJPEG(const uint8* bytes, size_t size)
{
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

EResult ReadJPEG(const uint8* bytes, size_t size, CImage* image, SImageInfo& info)
{
    EResult result = EResult::InvalidData;
    if (!Decode(bytes, size, nullptr, &info, &result))
        return EResult::InvalidData;
    // Stops after the header pass when no image is wanted or the picture is too large.
    if (!image || result != EResult::Ok)
        return result;
    result = PrepareImage(*image, EResourceType::Texture, int32(info.Width), int32(info.Height), 1, 1,
                          Format::X8R8G8B8);
    if (result != EResult::Ok)
        return result;
    if (!Decode(bytes, size, image, &info, &result))
        return EResult::InvalidData;
    return result;
}

EResult WriteJPEG(const CImage& image, std::vector<uint8>& out)
{
    // Encode needs the 4-byte layout, whatever format the image has.
    CImage colour;
    EResult status = ConvertImage(image, Format::X8R8G8B8, colour);
    if (status != EResult::Ok)
        return status;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    bool encoded = Encode(colour.Level(0, 0).data(), colour.m_Width, colour.m_Height, &buffer, &length);
    if (encoded)
        out.assign(buffer, buffer + length);
    // libjpeg's memory destination allocates with malloc, hence free; out already has its own
    // copy.
    std::free(buffer);
    return encoded ? EResult::Ok : EResult::InvalidCall;
}

} // namespace Internal

} // namespace Platform::Image
