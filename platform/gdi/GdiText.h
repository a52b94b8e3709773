#pragma once
// What the device fonts take from the GDI stand-in: the glyphs of a DC's font
// as its DrawTextW rasterises them, and the layout DrawTextW gives a text, so
// that text drawn on the GPU measures and looks as it does in a DIB.

#include "platform/gdi/Gdi.h"

#include <vector>

namespace Platform::Gdi
{

struct SGlyphImage
{
    // False for a code the face does not map (the image is the missing glyph).
    bool m_Mapped = false;
    // The coverage rectangle from the pen on the baseline: m_Left right of the
    // pen, m_Top above the baseline (down is negative).
    int32 m_Left = 0;
    int32 m_Top = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    // Whole pixels.
    int32 m_Advance = 0;
    // m_Width x m_Height bytes, 0 to 255, top row first.
    std::vector<uint8> m_Coverage;
};

// The glyph of a character code in the font selected into the DC; false
// without a font or when FreeType fails.
bool GetGlyphImage(HDC dc, uint32 code, SGlyphImage& out);

struct SGlyphPlace
{
    uint32 m_Code = 0;
    // The pen from the rectangle's left, and the line (0 first).
    int32 m_X = 0;
    int32 m_Line = 0;
};

struct STextLayout
{
    std::vector<SGlyphPlace> m_Glyphs;
    // Per line, its width (the sum of its advances).
    std::vector<int32> m_LineWidths;
    // Solid runs of the text colour: underlines (underlined fonts, prefixed
    // characters) and strike-outs, as line, x from the rectangle's left,
    // width, top below the baseline (negative above) and thickness.
    struct SLineRun
    {
        int32 m_Line = 0;
        int32 m_X = 0;
        int32 m_Width = 0;
        int32 m_Offset = 0;
        int32 m_Thickness = 1;
    };
    std::vector<SLineRun> m_Runs;
    // tmHeight and tmAscent of the font; a line's top is line x m_LineHeight.
    int32 m_LineHeight = 0;
    int32 m_Ascent = 0;
};

// The layout DrawTextW gives the text with these format flags: without
// DT_SINGLELINE a line feed starts a new line (a carriage return before it is
// dropped), without DT_NOPREFIX "&&" is "&" and "&x" underlines x. Surrogate
// pairs are one code. False without a font.
bool LayoutText(HDC dc, const WCHAR* text, INT count, UINT format, STextLayout& out);

} // namespace Platform::Gdi
