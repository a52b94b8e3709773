/*
 * Builds two lookup tables, one per front, that turn a device format index into GL storage,
 * transfer format and sampling swizzle. The tables are filled on the first lookup and stay
 * constant afterwards, so callers may keep the returned references until the process ends. Entries
 * common to both fronts are written first, then each front replaces, adjusts or copies some of
 * them. The size calculation needs nothing but an entry and works the same for both fronts.
 */
#include "platform/gfx/Formats.h"

#include "platform/gfx/GLFunctions.h"

#include <initializer_list>

namespace Platform::Gfx
{

namespace
{

// S3TC names; the core profile header leaves the extension out.
constexpr uint32 kDxt1 = 0x83F1; // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
constexpr uint32 kDxt5 = 0x83F3; // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT

using S = ESwizzle;

// The swizzle acts on sampling only, not on uploads or readbacks. Formats that pass false for
// renderable are the ones that keep their channels in other places than the shader sees them, such
// as A8 held in red.
SFormatInfo Colour(uint32 internal, uint32 format, uint32 type, uint32 bytes, S r = S::Red, S g = S::Green,
                   S b = S::Blue, S a = S::Alpha, bool renderable = true)
{
    SFormatInfo info;
    info.m_Valid = true;
    info.m_InternalFormat = internal;
    info.m_Format = format;
    info.m_Type = type;
    info.m_Swizzle[0] = r;
    info.m_Swizzle[1] = g;
    info.m_Swizzle[2] = b;
    info.m_Swizzle[3] = a;
    info.m_Bytes = bytes;
    info.m_Colour = true;
    info.m_Renderable = renderable;
    info.m_Filterable = true;
    return info;
}

// A compressed upload names the internal format instead of a format and type pair, so both stay 0.
// The byte count is that of one 4 x 4 block.
SFormatInfo Compressed(uint32 internal, uint32 blockBytes)
{
    SFormatInfo info = Colour(internal, 0, 0, blockBytes);
    info.m_Compressed = true;
    info.m_Renderable = false;
    return info;
}

// Leaves m_Colour and m_Filterable false, which is how colour readback tells these entries apart.
// Stencil follows from the transfer format, so of the shared entries just index 2 has it.
SFormatInfo Depth(uint32 internal, uint32 format, uint32 type, uint32 bytes)
{
    SFormatInfo info;
    info.m_Valid = true;
    info.m_InternalFormat = internal;
    info.m_Format = format;
    info.m_Type = type;
    info.m_Bytes = bytes;
    info.m_Depth = true;
    info.m_Stencil = format == GL_DEPTH_STENCIL;
    info.m_Renderable = true;
    return info;
}

// An entry the constructor doesn't assign keeps m_Valid false: index 0 on both fronts and 18 on
// Direct3D 9. m_None is never filled and answers for indices past the end.
struct STables
{
    SFormatInfo m_D3D9[kDeviceFormatCount];
    SFormatInfo m_D3D10[kDeviceFormatCount];
    SFormatInfo m_None;

    STables()
    {
        // The shared entries must come first, because the code below edits some in place and
        // copies others.
        for (SFormatInfo* table : {m_D3D9, m_D3D10}) {
            table[1] = Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2);
            table[2] = Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4);
            table[3] = Depth(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4);
            table[6] = Compressed(kDxt1, 8);
            table[7] = Compressed(kDxt5, 16);
            // R5G6B5: red in bits 11 to 15 of the 16-bit word on both fronts.
            table[9] = Colour(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2);
            table[11] = Colour(GL_R32F, GL_RED, GL_FLOAT, 4);
            table[13] = Colour(GL_RG32F, GL_RG, GL_FLOAT, 8);
            table[14] = Colour(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8);
            table[15] = Colour(GL_RGBA32F, GL_RGBA, GL_FLOAT, 16);
        }
        SFormatInfo* d9 = m_D3D9;
        // X8R8G8B8: stored without alpha, so the X byte reads back as 255 and
        // samples as 1 whatever was uploaded.
        d9[4] = Colour(GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4);
        d9[5] = Colour(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4);
        // A8: one byte in the red channel, sampled as (0, 0, 0, a).
        d9[8] = Colour(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, S::Zero, S::Zero, S::Zero, S::Red, false);
        // Direct3D 9 fills the missing channels of float formats with 1.
        d9[10] = Colour(GL_R16F, GL_RED, GL_HALF_FLOAT, 2, S::Red, S::One, S::One, S::One);
        // R32F samples as (r, 1, 1, 1) here, while the Direct3D 10 table keeps the shared entry
        // and gets (r, 0, 0, 1). Alpha needs no change, as GL already reads a missing alpha as 1.
        d9[11].m_Swizzle[1] = d9[11].m_Swizzle[2] = S::One;
        d9[12] = Colour(GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, S::Red, S::Green, S::One, S::One);
        d9[13].m_Swizzle[2] = S::One;
        // Valid and renderable yet without storage: the internal format and byte count stay 0, so
        // GetImageBytes answers 0 for it.
        d9[16].m_Valid = true;
        d9[16].m_NullColour = true;
        d9[16].m_Renderable = true;
        d9[17] = d9[10];
        // A1R5G5B5: alpha in bit 15, red in bits 10 to 14.
        d9[19] = Colour(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2);
        // A8L8: bytes L, A sampled as (L, L, L, A).
        d9[20] = Colour(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, S::Red, S::Red, S::Red, S::Green, false);

        SFormatInfo* d10 = m_D3D10;
        d10[4] = Colour(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4);
        d10[5] = d10[4];
        d10[8] = Colour(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, S::Zero, S::Zero, S::Zero, S::Red, false);
        d10[10] = Colour(GL_R16F, GL_RED, GL_HALF_FLOAT, 2, S::Red, S::Zero, S::Zero, S::One);
        d10[12] = Colour(GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, S::Red, S::Green, S::Zero, S::One);
        // Index 16 is an ordinary one-byte format on this front, so m_NullColour stays false.
        d10[16] = d10[8];
        d10[17] = d10[10];
        // R24X8: the depth of D24S8 storage, sampled as depth.
        d10[18] = d10[2];
        // Four bytes per texel on this front, against two for the same index on Direct3D 9.
        d10[19] = d10[4];
        d10[20] = Colour(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, S::Red, S::Green, S::Zero, S::One);
    }
};

const STables& Tables()
{
    // C++ runs this initialisation once even when several threads make the first call together.
    static const STables tables;
    return tables;
}

} // namespace

const SFormatInfo& GetFormatInfo(uint32 formatIndex, EFront front)
{
    const STables& tables = Tables();
    if (formatIndex >= kDeviceFormatCount)
        return tables.m_None;
    // Any front value other than D3D9 gets the Direct3D 10 table.
    return front == EFront::D3D9 ? tables.m_D3D9[formatIndex] : tables.m_D3D10[formatIndex];
}

uint64 GetImageBytes(const SFormatInfo& info, int32 width, int32 height)
{
    // Sizes are multiplied in 64 bits, since 32768 x 32768 texels of 4 bytes already pass the
    // 32-bit range. Partial blocks round up: a 5 x 5 image in 8-byte blocks takes 2 x 2 blocks, 32
    // bytes, and a 1 x 1 level still takes one whole block.
    if (!info.m_Valid || width < 0 || height < 0)
        return 0;
    if (info.m_Compressed)
        return uint64((width + 3) / 4) * uint64((height + 3) / 4) * info.m_Bytes;
    return uint64(width) * uint64(height) * info.m_Bytes;
}

} // namespace Platform::Gfx
