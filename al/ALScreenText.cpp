/*
 * Keeps each text for the frame and, when a recorder is bound, records it at once on the screen
 * channel. A font's record is written by the first text that needs it, and the id it got stays in
 * the font. Binding another recorder clears those ids, so the fonts are recorded again there on
 * their next use.
 */
#include "al/ALScreenText.h"

#include "al/ALGUI.h"
#include "al/ALGUICommands.h"
#include "platform/WideString.h"

#include <string>

void CALScreenText::SetGUI(CALGUI* gui)
{
    m_GUI = gui;
    for (SFont& font : m_Fonts)
        font.m_RecordedId = 0;
}

void CALScreenText::DrawText(int32 font, const CZQStringW& text, int32 x, int32 y, uint32 colour)
{
    m_Texts.push_back({font, text, x, y, colour});
    if (m_GUI == nullptr || font < 1 || font > static_cast<int32>(m_Fonts.size()))
        return;
    // Texts go to the screen whatever channel the GUI left current.
    const int32 channel = m_GUI->GetChannel();
    m_GUI->SetChannel(CALGUI::kScreenChannel);
    SFont& entry = m_Fonts[static_cast<size_t>(font - 1)];
    // When NewID gives nothing positive the font stays at 0, this text is not recorded, and the
    // font's next text tries again.
    if (entry.m_RecordedId == 0) {
        const int32 id = m_GUI->NewID();
        if (id > 0) {
            ALGUI::SFontRecord record;
            const std::u16string face = Platform::Utf8ToUtf16(entry.m_Face.GetString());
            record.SetFace(face.c_str(), face.size());
            record.m_Height = entry.m_Size;
            record.m_Weight = entry.m_Weight;
            m_GUI->WriteCommand(ALGUI::kCreateFont, 4, &id);
            m_GUI->WriteData(sizeof(record), &record);
            entry.m_RecordedId = id;
        }
    }
    if (entry.m_RecordedId != 0) {
        // Left equals right and top equals bottom: the text hangs on a point, not in a box.
        const int32 rect[4] = {x, y, x, y};
        const int32 unclipped[4] = {-1, -1, -1, -1};
        const float pivot[2] = {0.0f, 0.0f};
        const float scale[2] = {1.0f, 1.0f};
        m_GUI->DrawText(entry.m_RecordedId, std::u16string(text.GetString()), rect, unclipped, colour, pivot, scale);
    }
    m_GUI->SetChannel(channel);
}
