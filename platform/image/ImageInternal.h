#pragma once
// Shared by the codec's readers and writers only.

#include "platform/image/Image.h"

#include <cstring>

namespace Platform::Image::Internal
{

inline uint16 Read16(const uint8* p) { return uint16(p[0] | p[1] << 8); }
inline uint32 Read32(const uint8* p) { return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24; }
inline void Append16(std::vector<uint8>& out, uint32 v)
{
    out.push_back(uint8(v));
    out.push_back(uint8(v >> 8));
}
inline void Append32(std::vector<uint8>& out, uint32 v)
{
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}

// Checks the sizes and the decoded bytes against the limits, then sizes the
// image's level buffers; nothing is allocated when a check fails.
EResult PrepareImage(CImage& image, EResourceType kind, int32 width, int32 height, int32 depth, int32 levels,
                     uint32 format);

// 2D pictures decoded to one A8R8G8B8 or X8R8G8B8 level.
EResult ReadPNG(const uint8* bytes, size_t size, CImage* image, SImageInfo& info);
EResult ReadJPEG(const uint8* bytes, size_t size, CImage* image, SImageInfo& info);
EResult ReadBMP(const uint8* bytes, size_t size, CImage* image, SImageInfo& info);
EResult ReadTGA(const uint8* bytes, size_t size, CImage* image, SImageInfo& info);
EResult ReadDDS(const uint8* bytes, size_t size, CImage* image, SImageInfo& info);

bool IsPNG(const uint8* bytes, size_t size);
bool IsJPEG(const uint8* bytes, size_t size);
bool IsBMP(const uint8* bytes, size_t size);
bool IsDDS(const uint8* bytes, size_t size);

EResult WriteJPEG(const CImage& image, std::vector<uint8>& out);
// Level 0 of face 0, or every level of every face (faces in cube order).
EResult WriteDDS(const CImage& image, EWriteSide side, std::vector<uint8>& out, bool everyLevel);

// The information of a one-level 2D picture of a loader format.
void PictureInfo(SImageInfo& info, EFileFormat file, int32 width, int32 height, bool alpha);

float HalfToFloat(uint16 half);
uint16 FloatToHalf(float value);

} // namespace Platform::Image::Internal
