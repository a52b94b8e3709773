#pragma once
// The layer's one PNG encoder (screenshots and the image library's writer),
// on libpng: 8-bit RGB or RGBA, channels R, G, B(, A) in the file whatever
// the order of the source bytes.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace Platform::Gfx
{

// The order of the source's channels, four bytes a pixel.
enum class EChannelOrder : uint8
{
    RGBA,
    BGRA,
};

// Rows top first, tightly packed. withAlpha writes RGBA, otherwise RGB.
// False when the size is 0 or libpng fails; a file is written whole or not
// at all.
bool WritePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
              std::vector<uint8>& out);
bool WritePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
              const std::string& path);

} // namespace Platform::Gfx
