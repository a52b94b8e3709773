#pragma once
// PNG files through the layer's one PNG encoder (the image library's):
// 8-bit RGB or RGBA, channels R, G, B(, A) in the file whatever the order of
// the source bytes.

#include "platform/PlatformTypes.h"
#include "platform/image/Image.h"

#include <string>
#include <vector>

namespace Platform::Gfx
{

// The order of the source's channels, four bytes a pixel.
using EChannelOrder = Image::EChannelOrder;

// Rows top first, tightly packed. withAlpha writes RGBA, otherwise RGB.
// False when the size is 0 or libpng fails; a file is written whole or not
// at all.
bool WritePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
              std::vector<uint8>& out);
bool WritePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
              const std::string& path);

} // namespace Platform::Gfx
