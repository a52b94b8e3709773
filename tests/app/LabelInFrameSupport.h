// A label of the running game's GUI as the frame lays it out: queued for the
// next GUI step and read back from its processed text.

#pragma once

#include "gui/core/GUICore.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"

#include <string>
#include <string_view>

namespace QuorTest
{
// The words of the label's processed text, without the blanks between them.
inline std::string ShownWords(CGUIWndLabel& label)
{
    CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
    const CProcessedText* processed = texts->GetProcessedText(label.GetTextElement().GetProcessedTextId());
    std::string out;
    if (processed == nullptr)
        return out;
    for (const CTextLine* line : processed->m_Lines)
        for (const CTextPart* part : line->m_Parts)
            for (char16_t c : part->m_Text)
                if (c != u' ')
                    out.push_back(static_cast<char>(c));
    return out;
}

// The words of the text's first line, without spaces, as the label's shown words are.
inline std::string FirstLineWords(const CZQStringW& text)
{
    std::u16string_view units(text.GetString());
    units = units.substr(0, units.find(u"[CR]"));
    std::string out;
    for (const char16_t c : units)
        if (c != u' ')
            out.push_back(static_cast<char>(c));
    return out;
}

// As the label's drawing does each frame: laid out again at the next GUI step.
inline void QueueLabelLayout(CGUIWndLabel& label)
{
    label.GetTextElement().Invalidate(true);
    CGUICore::GetInstance()->QueueTextElement(&label.GetTextElement());
}
} // namespace QuorTest
