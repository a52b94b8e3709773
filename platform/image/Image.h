#pragma once
// The layer's one image codec, CPU only: readers and writers of DDS, PNG,
// JPEG, BMP and TGA, conversions between the device formats, DXT through
// libsquish, mip chains and scaling. No global mutable state, so any thread
// may decode while the render thread draws.
//
// Formats are the device table's indices 0 to 20 with the Direct3D 9 memory
// order (A8R8G8B8 is B, G, R, A in memory); the Direct3D 10 front converts.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace Platform::Image
{

// Device format indices the codec handles.
namespace Format
{
constexpr uint32 X8R8G8B8 = 4;
constexpr uint32 A8R8G8B8 = 5;
constexpr uint32 DXT1 = 6;
constexpr uint32 DXT5 = 7;
constexpr uint32 A8 = 8;
constexpr uint32 R5G6B5 = 9;
constexpr uint32 R16F = 10;
constexpr uint32 R32F = 11;
constexpr uint32 G16R16F = 12;
constexpr uint32 G32R32F = 13;
constexpr uint32 A16B16G16R16F = 14;
constexpr uint32 A32B32G32R32F = 15;
constexpr uint32 A1R5G5B5 = 19;
constexpr uint32 A8L8 = 20;
} // namespace Format

enum class EResourceType : uint32
{
    Texture = 3,
    VolumeTexture = 4,
    CubeTexture = 5,
};

enum class EFileFormat : uint32
{
    BMP = 0,
    JPG = 1,
    TGA = 2,
    PNG = 3,
    DDS = 4,
};

// Direct3D 10 resource dimensions.
enum class EDimension : uint32
{
    Texture2D = 3,
    Texture3D = 4,
};

constexpr uint32 kMiscTextureCube = 0x4;

// Filter values (the Direct3D 10 filter constants' numbers).
enum class EFilter : uint32
{
    None = 1,
    Point = 2,
    Linear = 3,
    Box = 5,
};

enum class EResult
{
    Ok,
    // Bytes no reader takes, or a damaged file.
    InvalidData,
    // Past the size limits.
    OutOfMemory,
    // A request the image cannot answer (a format without a conversion).
    InvalidCall,
};

// Limits of every reader: files come from archives and user content.
constexpr int32 kMaxSize = 16384;
constexpr uint64 kMaxDecodedBytes = 256ull << 20;

struct SImageInfo
{
    uint32 Width = 0;
    uint32 Height = 0;
    uint32 Depth = 1;
    uint32 MipLevels = 1;
    uint32 Format = 0;
    EResourceType ResourceType = EResourceType::Texture;
    EFileFormat ImageFileFormat = EFileFormat::BMP;
    EDimension ResourceDimension = EDimension::Texture2D;
    uint32 ArraySize = 1;
    uint32 MiscFlags = 0;
    uint32 DXGIFormat = 0;
};

class CImage
{
public:
    EResourceType m_Kind = EResourceType::Texture;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Depth = 1;
    int32 m_Faces = 1;
    int32 m_Levels = 0;
    uint32 m_Format = 0;
    // Per face and level (face * levels + level): tightly packed texels or
    // blocks, top row first, slice 0 first.
    std::vector<std::vector<uint8>> m_Data;

    static int32 LevelSize(int32 size, int32 level);
    int32 LevelWidth(int32 level) const { return LevelSize(m_Width, level); }
    int32 LevelHeight(int32 level) const { return LevelSize(m_Height, level); }
    int32 LevelDepth(int32 level) const { return LevelSize(m_Depth, level); }
    std::vector<uint8>& Level(int32 face, int32 level) { return m_Data[size_t(face * m_Levels + level)]; }
    const std::vector<uint8>& Level(int32 face, int32 level) const { return m_Data[size_t(face * m_Levels + level)]; }
};

// The number of levels of the full chain down to 1 x 1 (x 1).
int32 FullChainLevels(int32 width, int32 height, int32 depth = 1);
// Bytes of one slice of a format; 0 for a format the codec does not hold.
uint64 SliceBytes(uint32 format, int32 width, int32 height);
bool IsKnownFormat(uint32 format);
bool HasAlpha(uint32 format);
// The DXGI format of a device format (0 when it has none).
uint32 DXGIFormatOf(uint32 format);

// File type by content, never by name.
EResult ReadImageInfo(const uint8* bytes, size_t size, SImageInfo& info);
EResult ReadImage(const uint8* bytes, size_t size, CImage& image, SImageInfo* info = nullptr);

// Every level and face converted; the result has the same kind and levels.
EResult ConvertImage(const CImage& source, uint32 format, CImage& target);
// Replaces the chain below level 0 by levels generated from level 0, or from
// the last of the first keepLevels levels; levels 0 means the full chain.
EResult GenerateMips(CImage& image, int32 levels, int32 keepLevels = 1);
// Level 0 of every face scaled; the result has one level.
EResult ResizeImage(const CImage& source, int32 width, int32 height, int32 depth, EFilter filter, CImage& target);

// The side whose conventions a DDS is written with.
enum class EWriteSide
{
    D3D9,
    D3D10,
};

// Level 0 of face 0 in a file; TGA is not written.
EResult WriteImage(const CImage& image, EFileFormat fileFormat, std::vector<uint8>& out,
                   EWriteSide side = EWriteSide::D3D9);

// A DDS of every level of every face (2D and cube; the texture generator's).
EResult WriteDDSChain(const CImage& image, std::vector<uint8>& out);

// The order of four-byte pixels handed to the PNG encoder.
enum class EChannelOrder : uint8
{
    RGBA,
    BGRA,
};

// The layer's one PNG encoder: rows top first, tightly packed, four bytes a
// pixel; withAlpha writes RGBA, otherwise RGB.
bool EncodePNG(const uint8* pixels, int32 width, int32 height, EChannelOrder order, bool withAlpha,
               std::vector<uint8>& out);

} // namespace Platform::Image
