// Text objects: lines added one by one to a processed text. The lines are
// kept joined by the engine's line-break tag and the whole is laid out
// again at each addition, so each line starts below the one before.

#include "gui/text/TextEngine.h"

#include <string>

namespace
{

const std::u16string kLineBreak = u"[CR]";

} // namespace

bool CTextEngine::AddText(const WCHAR* text, const SGUISize& area, const CTextFormat& format, int32 id)
{
    if (id < 1)
        return false;
    std::u16string lines;
    {
        CScopedLock hold(m_Lock);
        std::u16string& kept = m_TextObjects[id];
        if (!kept.empty())
            kept += kLineBreak;
        kept += text != nullptr ? text : u"";
        lines = kept;
    }
    return ProcessText(lines.c_str(), area, format, id);
}

void CTextEngine::DrawText(int32 id, const RECT& box, const RECT& clip, uint32 colour, const SGUIPointF& scale,
                           const SGUIPointF& offset)
{
    // The colour gives the draw its opacity; the text keeps the colours of its format.
    RenderProcessedText(box, clip, (colour & 0xFF000000u) | 0x00FFFFFFu, id, 1.0f, scale, offset, nullptr);
}

void CTextEngine::RemoveText(int32 id)
{
    CScopedLock hold(m_Lock);
    m_TextObjects.erase(id);
}
