#pragma once
// The device's simple font: single-line debug and overlay texts drawn by the
// device's own font object. Both font kinds take the same 116-byte
// description; the glyph-page fonts of the GUI are CGUIFont.

#include "platform/gdi/Gdi.h"
#include "render/core/RenderCommands.h"
#include "render/device/Resource.h"

class C2DFont : public CResource
{
public:
    // The base keeps the description; 1.
    virtual int32 Create(const SFontDescription& description)
    {
        m_Description = description;
        return 1;
    }
    virtual int32 ReleaseFont() { return 1; }
    // rect is left, top, right, bottom; screenSpace 0 projects its top-left
    // first. 1 when drawn.
    virtual int32 DrawText(const WCHAR* text, const RECT& rect, uint32 colour, int32 screenSpace, float scaleX,
                           float scaleY)
    {
        (void)text;
        (void)rect;
        (void)colour;
        (void)screenSpace;
        (void)scaleX;
        (void)scaleY;
        return 1;
    }
    // Measured on the measuring DC, drawn into (x, y, x + width, y + height).
    virtual int32 DrawTextAt(const WCHAR* text, int32 x, int32 y, uint32 colour, int32 screenSpace, float scaleX,
                             float scaleY);

    // The rectangle as drawn: moved to the projected top-left unless in
    // screen space, then right times scaleX and bottom times scaleY (the
    // coordinates, not the size).
    RECT TransformRect(const RECT& rect, int32 screenSpace, float scaleX, float scaleY) const;
    // The description's 32-bit word at a byte offset: 64 width, 68 height,
    // 72 weight, 76 italic, 80 quality, 92 shadow flag, 96 and 100 the
    // shadow's offsets, 104 its colour.
    int32 DescriptionWord(size_t offset) const;
    bool HasShadow() const { return DescriptionWord(92) != 0; }
    // The rectangle moved by the shadow's offsets.
    RECT ShadowRect(const RECT& rect) const;
    uint32 ShadowColour() const { return static_cast<uint32>(DescriptionWord(104)); }

    SFontDescription m_Description {};
    // Has the font selected; owned by the device's font object.
    HDC m_MeasureDC = 0;
};
