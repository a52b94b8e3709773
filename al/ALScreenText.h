#pragma once
// The layer's screen texts: fonts made by face, size and weight, and texts
// drawn with them at screen points in a colour (alpha, red, green, blue
// bytes) in the current frame.
//
// TODO: least form: the fonts and texts are recorded, the texts for the
// current frame only; drawing them as the layer's font and text commands
// comes with the issue "GUI renderer on the render engine".

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALScreenText
{
public:
    struct SFont
    {
        CZQString m_Face;
        int32 m_Size;
        int32 m_Weight;
    };
    struct SText
    {
        int32 m_Font;
        CZQStringW m_Text;
        int32 m_X;
        int32 m_Y;
        uint32 m_Colour;
    };

    // The new font's id, from 1.
    int32 CreateFont(const char* face, int32 size, int32 weight)
    {
        m_Fonts.push_back({CZQString(face), size, weight});
        return static_cast<int32>(m_Fonts.size());
    }
    void DrawText(int32 font, const CZQStringW& text, int32 x, int32 y, uint32 colour)
    {
        m_Texts.push_back({font, text, x, y, colour});
    }
    // A new frame: the texts of the last one are gone.
    void BeginFrame() { m_Texts.clear(); }

    const std::vector<SFont>& GetFonts() const { return m_Fonts; }
    const std::vector<SText>& GetTexts() const { return m_Texts; }

private:
    std::vector<SFont> m_Fonts;
    std::vector<SText> m_Texts;
};
