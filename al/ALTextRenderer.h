#pragma once
// Screen text of the abstraction layer: lines of text at screen pixels in
// the current frame, one text height apart when a caller stacks them. Bound
// to the layer's screen text, the lines are drawn there with a font of a
// face, height and weight; unbound they are only kept for the frame.

#include "al/ALScreenText.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALTextRenderer
{
public:
    // The pixel height of one line without a font of its own.
    static constexpr int32 kDefaultTextHeight = 16;
    // Opaque white (alpha, red, green, blue bytes).
    static constexpr uint32 kTextColour = 0xFFFFFFFFu;

    struct SLine
    {
        int32 m_X;
        int32 m_Y;
        CZQString m_Text;
    };

    // The screen text the lines are drawn through and the font they take;
    // the font is made once for each new binding, face or size. Null unbinds.
    void SetScreenText(CALScreenText* screen, const char* face, int32 height, int32 weight)
    {
        const CZQString name(face ? face : "");
        if (screen != m_Screen || name != m_Face || height != m_FontHeight || weight != m_Weight)
            m_Font = screen ? screen->CreateFont(name.GetString(), height, weight) : 0;
        m_Screen = screen;
        m_Face = name;
        m_FontHeight = height;
        m_Weight = weight;
    }
    int32 GetTextHeight() const { return m_Screen && m_FontHeight > 0 ? m_FontHeight : kDefaultTextHeight; }
    void DrawText(int32 x, int32 y, const char* text)
    {
        m_Lines.push_back({x, y, CZQString(text)});
        if (m_Screen)
            m_Screen->DrawText(m_Font, CZQStringW(text), x, y, kTextColour);
    }
    // A new frame: the lines of the last one are gone.
    void BeginFrame() { m_Lines.clear(); }
    const std::vector<SLine>& GetLines() const { return m_Lines; }

private:
    std::vector<SLine> m_Lines;
    CALScreenText* m_Screen = nullptr;
    CZQString m_Face;
    int32 m_FontHeight = 0;
    int32 m_Weight = 0;
    int32 m_Font = 0;
};
