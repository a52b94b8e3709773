#pragma once
// The device's simple font: single-line debug and overlay texts drawn by the
// device's own font object. Both font kinds take the same 116-byte
// description; the glyph-page fonts of the GUI are CGUIFont.

#include "platform/gdi/Gdi.h"
#include "render/core/RenderCommands.h"
#include "render/device/Resource.h"

#include <cstddef>
#include <cstring>

// The 116-byte font description both font kinds take, as the font command
// carries it; the GDI meanings of width, height, weight, italic and quality.
struct FONT_DESC
{
    WCHAR FaceName[32];
    int32 Width;
    int32 Height;
    int32 Weight;
    // Low byte.
    int32 Italic;
    // GDI output quality; low byte.
    int32 Quality;
    int32 Outline;
    uint32 OutlineColour;
    int32 Shadow;
    int32 ShadowOffsetX;
    int32 ShadowOffsetY;
    uint32 ShadowColour;
    // Glyph-page fonts only: pages unused for long go again.
    int32 EvictPages;
    // Glyph-page fonts only; low byte.
    int32 Underline;

    static FONT_DESC From(const SFontDescription& description)
    {
        FONT_DESC desc;
        std::memcpy(&desc, &description, sizeof(desc));
        return desc;
    }
};
static_assert(sizeof(FONT_DESC) == sizeof(SFontDescription), "the font description is 116 bytes");
static_assert(offsetof(FONT_DESC, Width) == 64 && offsetof(FONT_DESC, Height) == 68 &&
                  offsetof(FONT_DESC, Weight) == 72 && offsetof(FONT_DESC, Italic) == 76 &&
                  offsetof(FONT_DESC, Quality) == 80,
              "font description layout");
static_assert(offsetof(FONT_DESC, Outline) == 84 && offsetof(FONT_DESC, OutlineColour) == 88 &&
                  offsetof(FONT_DESC, OutlineColour) == offsetof(SFontDescription, m_Word) &&
                  offsetof(FONT_DESC, Shadow) == 92 && offsetof(FONT_DESC, ShadowOffsetX) == 96 &&
                  offsetof(FONT_DESC, ShadowOffsetY) == 100 && offsetof(FONT_DESC, ShadowColour) == 104 &&
                  offsetof(FONT_DESC, EvictPages) == 108 && offsetof(FONT_DESC, Underline) == 112,
              "font description layout");

class C2DFont : public CResource
{
public:
    // The base keeps the description; 1.
    virtual int32 Create(const SFontDescription& description)
    {
        m_Description = FONT_DESC::From(description);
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
    bool HasShadow() const { return m_Description.Shadow != 0; }
    // The rectangle moved by the shadow's offsets.
    RECT ShadowRect(const RECT& rect) const;
    uint32 ShadowColour() const { return m_Description.ShadowColour; }

    FONT_DESC m_Description {};
    // Has the font selected; owned by the device's font object.
    HDC m_MeasureDC = 0;
};
