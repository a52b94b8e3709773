#include "platform/gfx/PNG.h"

#include <cstdio>

namespace Platform::Gfx
{

bool WritePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
              std::vector<uint8>& out)
{
    return Image::EncodePNG(pixels, width, height, order, withAlpha, out);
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
