#pragma once
// An alpha bit mask: one bit per pixel of a picture, set where the picture is
// opaque, so that a click on a transparent pixel of an icon is no hit. Shared
// by the GFX manager under the mask's ".abm" path, which lies beside the
// picture.
//
// Pixel (x, y) is bit x % 8 of byte y * stride + x / 8 (bit 0 the leftmost);
// row 0 is the picture's top row. The ".abm" file is "ABM", a reserved byte,
// the little-endian 32-bit width and height, then the rows as held here.

#include "gui/definitions/GFXContainer.h"

#include <vector>

class CAlphaBitMask : public CGFXContainer
{
public:
    // Largest width or height taken from a file, as the PNG reader's.
    static constexpr int32 kMaxDimension = 16384;

    CAlphaBitMask() : CGFXContainer(kKindAlphaMask) {}

    // Drops the old bits and makes width x height transparent pixels.
    void Allocate(int32 width, int32 height);
    // No range checks: callers use Test.
    bool GetBit(int32 x, int32 y) const;
    void SetBit(int32 value, int32 x, int32 y);
    // Whether the pixel is set; false outside the mask.
    bool Test(int32 x, int32 y) const;

    // Reads the mask of the picture: its path with the extension ".abm".
    bool Read(const char* picturePath);
    // The mask of a 32-bit picture's alpha channel; any alpha above 0 is opaque.
    bool MakeFromPicture(const char* pictureFileName);
    // Writes the picture's mask file (folder, "/", base name, ".abm").
    bool Write(const char* picturePath, uint32 extraOpenFlags) const;

    // Fills the mask from one flag per pixel, row by row.
    void SetBits(int32 width, int32 height, const std::vector<bool>& bits);

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    int32 GetStride() const { return m_Stride; }
    int32 GetSize() const { return m_Size; }
    const std::vector<BYTE>& GetData() const { return m_Bits; }
    bool HasBits() const { return m_HasBits; }

private:
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Size = 0;
    int32 m_Stride = 0;
    std::vector<BYTE> m_Bits;
    bool m_HasBits = false;
};
