#pragma once
// The device formats 0 to 20 as the GL core stores them. Each front has its
// own memory byte order: the Direct3D 9 front's 32-bit colours are B, G, R, A
// in memory (alpha in the high byte of the word), the Direct3D 10 front's are
// R, G, B, A. The table gives, per front, the GL storage, the upload and
// readback format and type in that order, and the swizzle that makes the
// sampled values come out as the front defines them.

#include "platform/PlatformTypes.h"

namespace Platform::Gfx
{

enum class EFront : uint32
{
    D3D9 = 1,
    D3D10 = 2,
};

// A component as a swizzle selects it.
enum class ESwizzle : uint8
{
    Red,
    Green,
    Blue,
    Alpha,
    Zero,
    One,
};

struct SFormatInfo
{
    // False for the indices that have no storage on the front (0, 18 on the
    // Direct3D 9 front, any index outside 0 to 20).
    bool m_Valid = false;
    // The Direct3D 9 "NULL" format (16): a render target that takes no colour.
    bool m_NullColour = false;
    uint32 m_InternalFormat = 0;
    uint32 m_Format = 0;
    uint32 m_Type = 0;
    ESwizzle m_Swizzle[4] = {ESwizzle::Red, ESwizzle::Green, ESwizzle::Blue, ESwizzle::Alpha};
    // Bytes of one texel, or of one 4 x 4 block when compressed.
    uint32 m_Bytes = 0;
    bool m_Colour = false;
    bool m_Depth = false;
    bool m_Stencil = false;
    bool m_Compressed = false;
    bool m_Renderable = false;
    bool m_Filterable = false;
};

constexpr uint32 kDeviceFormatCount = 21;
constexpr uint32 kFormatNull = 16;

// The entry of a device format index for a front; an index outside 0 to 20
// answers an invalid entry (the table is never read past its end).
const SFormatInfo& GetFormatInfo(uint32 formatIndex, EFront front);

// Bytes of a tightly packed rectangle of the format (whole blocks when
// compressed); 0 for an invalid entry.
uint64 GetImageBytes(const SFormatInfo& info, int32 width, int32 height);

} // namespace Platform::Gfx
