#pragma once
// An alpha bit mask: one bit per pixel of a picture, set where the picture is
// opaque enough to be hit. Shared by the GFX manager under the mask's path.
//
// TODO: least form (issue "GUI renderer on the render engine, the desktop,
// graphics…"): ".abm" files are not read yet, so Load answers false and every
// icon's hit test answers opaque meanwhile. The bits can be filled in memory.

#include "gui/definitions/GFXContainer.h"

#include <vector>

class CAlphaBitMask : public CGFXContainer
{
public:
    CAlphaBitMask() : CGFXContainer(kKindAlphaMask) {}

    // Reads the ".abm" file; false when it fails.
    bool Load(const char* path);
    // The mask of a picture of that size, row by row, one flag per pixel.
    void SetBits(int32 width, int32 height, const std::vector<bool>& bits);
    // Whether the pixel is set; false outside the picture.
    bool Test(int32 x, int32 y) const;
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

private:
    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<bool> m_Bits;
};
