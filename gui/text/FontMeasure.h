#pragma once
// The measuring side of the font containers on the platform's GDI: a memory
// device context, a font made from creation values and selected into it, and
// the extent of a text. Kept apart because the GDI layer declares its own
// font description type; the values cross here field by field.

#include "platform/PlatformTypes.h"

#include <string>

namespace FontMeasure
{
struct SFontValues
{
    int32 m_Height = 0;
    int32 m_Width = 0;
    int32 m_Weight = 0;
    BYTE m_Italic = 0;
    BYTE m_Underline = 0;
    BYTE m_StrikeOut = 0;
    BYTE m_CharSet = 0;
    BYTE m_OutPrecision = 0;
    BYTE m_ClipPrecision = 0;
    BYTE m_Quality = 0;
    BYTE m_PitchAndFamily = 0;
    WCHAR m_FaceName[32] = {};
};

// A memory context compatible with the screen; 0 when it fails.
uint32 CreateContext();
bool DeleteContext(uint32 context);
// The font of the values; 0 when it fails.
uint32 CreateFont(const SFontValues& values);
bool DeleteFont(uint32 font);
// Selects the object into the context and answers the one selected before.
uint32 Select(uint32 context, uint32 object);
// False when the measurement fails.
bool Measure(uint32 context, const std::u16string& text, int32& width, int32& height);
} // namespace FontMeasure
