#pragma once
// The layer's screen texts: fonts made by face, size and weight, and texts
// drawn with them at screen points in a colour (alpha, red, green, blue
// bytes) in the current frame. Bound to the layer's GUI recorder, a text is
// recorded there as a text command on the screen channel, with its font's
// record before the first text of that font; the main thread plays it with
// the GUI's recordings. Called on the main thread while the jobs are parked,
// so the recording goes to the side the next swap hands to the screen.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALGUI;

class CALScreenText
{
public:
    struct SFont
    {
        CZQString m_Face;
        int32 m_Size;
        int32 m_Weight;
        // The recorder's font id once its record was written; 0 before.
        int32 m_RecordedId = 0;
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
    // Kept for the frame, and recorded when bound; an unknown font draws nothing.
    void DrawText(int32 font, const CZQStringW& text, int32 x, int32 y, uint32 colour);
    // The recorder the texts are drawn through (null: kept only). A new
    // recorder knows none of the fonts.
    void SetGUI(CALGUI* gui);

    // A new frame: the texts of the last one are gone.
    void BeginFrame() { m_Texts.clear(); }

    const std::vector<SFont>& GetFonts() const { return m_Fonts; }
    const std::vector<SText>& GetTexts() const { return m_Texts; }

private:
    std::vector<SFont> m_Fonts;
    std::vector<SText> m_Texts;
    CALGUI* m_GUI = nullptr;
};
