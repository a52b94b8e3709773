#pragma once
// Colours of the running program's back buffer and of the bundled icon
// sheets, to find where a cell was drawn.

#include "BackBufferSupport.h"

#include "engine/services/PNG.h"
#include "menus/hud/GUIRenderer3DEngine.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace QuorTest
{
// The centre colour of a cell of an icon sheet as R, G, B; false when the
// sheet does not read.
inline bool IconSheetCellColour(const char* file, int32 size, int32 cell, uint8 (&rgb)[3])
{
    CPNGPicture picture;
    if (!ReadPNGPicture(file, picture) || picture.m_BytesPerPixel != 4 || picture.m_Width < size)
        return false;
    const int32 columns = picture.m_Width / size;
    const int32 x = (cell % columns) * size + size / 2;
    const int32 y = (cell / columns) * size + size / 2;
    if (y >= picture.m_Height)
        return false;
    const BYTE* pixel =
        &picture.m_Pixels[(static_cast<size_t>(y) * static_cast<size_t>(picture.m_Width) + static_cast<size_t>(x)) * 4];
    for (int32 c = 0; c < 3; ++c)
        rgb[c] = pixel[c];
    return true;
}

// The running program's back buffer (B, G, R, A); false without one.
inline bool ReadProgramBackBuffer(std::vector<uint8>& bytes, UINT& width, UINT& height)
{
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    return renderer && renderer->GetAL() && ReadBackBuffer(*renderer->GetAL(), bytes, width, height);
}

// The program's back-buffer pixels inside the rectangle within 3 of the
// colour (R, G, B); -1 without a back buffer to read.
inline int32 CountBackBufferPixels(const RECT& r, const uint8 (&rgb)[3])
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!ReadProgramBackBuffer(bytes, width, height))
        return -1;
    int32 count = 0;
    for (int32 y = std::max<int32>(r.top, 0); y < std::min<int32>(r.bottom, static_cast<int32>(height)); ++y)
        for (int32 x = std::max<int32>(r.left, 0); x < std::min<int32>(r.right, static_cast<int32>(width)); ++x) {
            const uint8* pixel = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
            // B, G, R in the buffer.
            if (std::abs(pixel[2] - rgb[0]) <= 3 && std::abs(pixel[1] - rgb[1]) <= 3 && std::abs(pixel[0] - rgb[2]) <= 3)
                ++count;
        }
    return count;
}
} // namespace QuorTest
