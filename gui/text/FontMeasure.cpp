/*
 * Wraps the GDI calls for measuring text behind plain handles and bools. A caller creates a
 * context and a font, selects the font, measures, and then selects the earlier object back before
 * deleting the font and the context.
 */
#include "gui/text/FontMeasure.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace FontMeasure
{
uint32 CreateContext()
{
    return CreateCompatibleDC(0);
}

bool DeleteContext(uint32 context)
{
    return DeleteDC(context) != 0;
}

uint32 Select(uint32 context, uint32 object)
{
    return SelectObject(context, object);
}

uint32 CreateFont(const SFontValues& values)
{
    // Zeroed first, so the fields not copied below, such as escapement and orientation, stay 0 and
    // the text runs level.
    LOGFONTW font{};
    font.lfHeight = values.m_Height;
    font.lfWidth = values.m_Width;
    font.lfWeight = values.m_Weight;
    font.lfItalic = values.m_Italic;
    font.lfUnderline = values.m_Underline;
    font.lfStrikeOut = values.m_StrikeOut;
    font.lfCharSet = values.m_CharSet;
    font.lfOutPrecision = values.m_OutPrecision;
    font.lfClipPrecision = values.m_ClipPrecision;
    font.lfQuality = values.m_Quality;
    font.lfPitchAndFamily = values.m_PitchAndFamily;
    std::copy(std::begin(values.m_FaceName), std::end(values.m_FaceName), font.lfFaceName);
    // GDI reads the face up to a zero, so one is forced at the end.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    return CreateFontIndirectW(&font);
}

bool DeleteFont(uint32 font)
{
    return DeleteObject(font) != 0;
}

bool Measure(uint32 context, const std::u16string& text, int32& width, int32& height)
{
    SIZE size{0, 0};
    // On failure the caller's width and height stay unchanged.
    if (GetTextExtentPoint32W(context, text.c_str(), static_cast<INT>(text.size()), &size) == 0)
        return false;
    width = size.cx;
    height = size.cy;
    return true;
}
} // namespace FontMeasure
