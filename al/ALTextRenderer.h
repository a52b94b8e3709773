#pragma once
// Screen text of the abstraction layer: lines of text at screen pixels in
// the current frame, one text height apart when a caller stacks them.
//
// TODO: least form: the layer's text drawing (a font made by face, height
// and weight, and a text drawn with it at a screen point in a colour) is not
// built; the lines given are recorded for the current frame only.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALTextRenderer
{
public:
    // The pixel height of one line of the debug font.
    static constexpr int32 kDefaultTextHeight = 16;

    struct SLine
    {
        int32 m_X;
        int32 m_Y;
        CZQString m_Text;
    };

    int32 GetTextHeight() const { return kDefaultTextHeight; }
    void DrawText(int32 x, int32 y, const char* text) { m_Lines.push_back({x, y, CZQString(text)}); }
    // A new frame: the lines of the last one are gone.
    void BeginFrame() { m_Lines.clear(); }
    const std::vector<SLine>& GetLines() const { return m_Lines; }

private:
    std::vector<SLine> m_Lines;
};
