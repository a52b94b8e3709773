#pragma once
// Small picture files made in the tests, by libpng and libjpeg directly and
// by hand for DDS, BMP and TGA.

#include "platform/image/Image.h"

#include <cstring>
#include <string>
#include <vector>

namespace ImageTest
{

using Bytes = std::vector<uint8>;

inline void Put32(Bytes& out, uint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8(v >> (8 * i)));
}

// A PNG of the given colour type and depth from raw rows (as libpng takes them).
Bytes MakePNG(int32 width, int32 height, int colourType, int bitDepth, const Bytes& rows, bool interlaced,
              const Bytes& palette = {}, const Bytes& transparency = {});
// A JPEG of flat colour, grey (one component) or colour.
Bytes MakeJPEG(int32 width, int32 height, bool grey, uint8 r, uint8 g, uint8 b, bool progressive);

struct SPixelFormat
{
    uint32 m_Flags = 0;
    uint32 m_FourCC = 0;
    uint32 m_Bits = 0;
    uint32 m_Masks[4] = {0, 0, 0, 0};
};

constexpr uint32 Code(const char* text)
{
    return uint32(uint8(text[0])) | uint32(uint8(text[1])) << 8 | uint32(uint8(text[2])) << 16 |
           uint32(uint8(text[3])) << 24;
}

// A DDS header (and the extended header when dxgi is not 0) before payload.
inline Bytes MakeDDS(int32 width, int32 height, int32 depth, uint32 levels, const SPixelFormat& pf, uint32 caps2,
                     const Bytes& payload, uint32 dxgi = 0, uint32 dimension = 3, uint32 misc = 0, uint32 array = 1)
{
    Bytes out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (levels ? 0x20000u : 0u) | (depth > 1 ? 0x800000u : 0u));
    Put32(out, uint32(height));
    Put32(out, uint32(width));
    Put32(out, 0);
    Put32(out, uint32(depth));
    Put32(out, levels);
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);
    Put32(out, pf.m_Flags);
    Put32(out, pf.m_FourCC);
    Put32(out, pf.m_Bits);
    for (uint32 mask : pf.m_Masks)
        Put32(out, mask);
    Put32(out, 0x1000);
    Put32(out, caps2);
    for (int i = 0; i < 3; ++i)
        Put32(out, 0);
    if (dxgi) {
        Put32(out, dxgi);
        Put32(out, dimension);
        Put32(out, misc);
        Put32(out, array);
        Put32(out, 0);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

} // namespace ImageTest
