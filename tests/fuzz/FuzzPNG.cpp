// libFuzzer target: arbitrary bytes as a PNG picture, through the header
// check (from a file) and the whole reader (from memory). A picture the reader
// accepts must hold its pixels, and must encode and read back to the same.

#include "FuzzSupport.h"

#include "engine/services/PNG.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzSupport::WriteInput("input.png", data, size);
    int32 width = 0;
    int32 height = 0;
    // The header check only reads sizes (the reader caps them before it allocates).
    if (ReadPNGHeader(path.c_str(), width, height) && (width <= 0 || height <= 0))
        std::abort();
    CPNGPicture picture;
    if (!DecodePNG(data, size, picture)) {
        if (!picture.m_Pixels.empty())
            std::abort();
        return 0;
    }
    const uint64 bytes = uint64(picture.m_Width) * uint64(picture.m_Height) * uint64(picture.m_BytesPerPixel);
    if (picture.m_BytesPerPixel < 1 || picture.m_BytesPerPixel > 4 || bytes != picture.m_Pixels.size() ||
        bytes > PNG_MAX_PIXEL_BYTES)
        std::abort();
    std::vector<BYTE> encoded;
    if (!EncodePNG(picture.m_Width, picture.m_Height, picture.m_BytesPerPixel, picture.m_Pixels.data(), 0, encoded))
        std::abort();
    CPNGPicture back;
    if (!DecodePNG(encoded.data(), encoded.size(), back) || back.m_Width != picture.m_Width ||
        back.m_Height != picture.m_Height || back.m_BytesPerPixel != picture.m_BytesPerPixel ||
        back.m_Pixels != picture.m_Pixels)
        std::abort();
    return 0;
}
