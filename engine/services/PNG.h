#pragma once
// PNG pictures: the header check the GUI uses to learn texture sizes, a
// reader for pictures the engine needs as pixels (alpha masks) and the
// encoder for screenshots.
//
// The reader takes only what the writer produces and what ordinary tools
// save: 8 bits per channel, grey, grey + alpha, RGB or RGBA, not interlaced,
// with any of the five row filters. Every chunk CRC is checked, and picture
// sizes are capped before anything is allocated, so a damaged or hostile
// file fails cleanly. The writer stores filter-0 rows in one zlib stream.
// Files go through the engine file layer, so archive members work too.

#include "platform/PlatformTypes.h"

#include <vector>

class CPNGPicture {
public:
    int32 m_Width = 0;
    int32 m_Height = 0;
    // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA (alpha the fourth byte).
    int32 m_BytesPerPixel = 0;
    // Pixel x, y starts at (x + m_Width * y) * m_BytesPerPixel.
    std::vector<BYTE> m_Pixels;

    void Clear();
};

// Largest width or height the reader accepts, and the largest pixel buffer.
constexpr int32 PNG_MAX_DIMENSION = 16384;
constexpr uint64 PNG_MAX_PIXEL_BYTES = 256ull << 20;

// Reads the first 40 bytes of the file: true for a PNG whose first chunk is
// IHDR with bit depth 8, a non-palette colour type, compression 0 and filter 0.
bool ReadPNGHeader(const char* path, int32& width, int32& height);
bool ReadPNGHeader(const WCHAR* path, int32& width, int32& height);

// Reads a whole PNG file into picture. False (and picture emptied) on failure.
bool ReadPNGPicture(const char* fileName, CPNGPicture& picture);
bool ReadPNGPicture(const WCHAR* fileName, CPNGPicture& picture);
// The same for a file already in memory.
bool DecodePNG(const BYTE* data, uint64 size, CPNGPicture& picture);

// Encodes width x height pixels of bytesPerPixel (1 to 4, as in CPNGPicture)
// bytes each; rows are stride bytes apart (0 = packed). False for bad sizes.
bool EncodePNG(int32 width, int32 height, int32 bytesPerPixel, const BYTE* pixels, int32 stride,
    std::vector<BYTE>& out);
// Encodes and writes through the engine file layer (open mode 0x4002 plus extraFlags).
bool WritePNGFile(const WCHAR* fileName, int32 width, int32 height, int32 bytesPerPixel, const BYTE* pixels,
    int32 stride, uint32 extraFlags = 0);
bool WritePNGFile(const char* fileName, int32 width, int32 height, int32 bytesPerPixel, const BYTE* pixels,
    int32 stride, uint32 extraFlags = 0);
