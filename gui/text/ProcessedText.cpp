/*
 * Answers position queries on a text already laid out into lines of parts, and draws it.
 * Coordinates are relative to the text's own corner; Draw adds the corner of the target rectangle.
 * A character index runs through the whole text, adding up the m_Text lengths of the parts in line
 * order. IndexAt and PositionOf find the line and leave the step inside it to IndexInLine and
 * XInLine. Draw marks the textures it has used, ReleaseRenderData gives back the marked ones, and
 * since Free releases no texture itself, ReleaseRenderData belongs before it.
 */
#include "gui/text/ProcessedText.h"

#include "gui/core/GUIScreen.h"
#include "gui/definitions/IconSheet.h"
#include "gui/text/FontContainer.h"
#include "gui/text/IconManager.h"

#include <algorithm>

namespace
{
// Channel by channel, as the renderer modulates.
uint32 Modulate(uint32 colour, uint32 modulation)
{
    if (modulation == 0xFFFFFFFFu)
        return colour;
    uint32 out = 0;
    for (uint32 shift = 0; shift < 32; shift += 8) {
        const uint32 a = (colour >> shift) & 0xFFu;
        const uint32 b = (modulation >> shift) & 0xFFu;
        // Adding 127 rounds to the nearest value: 0x80 times 0x80 is 16384, plus 127 is 16511, and
        // divided by 255 that is 64, or 0x40. The largest case, 255 times 255, gives 255, so no
        // channel spills into the next.
        out |= ((a * b + 127u) / 255u) << shift;
    }
    return out;
}

// A part's box is in screen pixels; the icon sheets draw in GUI units and
// scale to the screen themselves.
SGUIRectF IconRect(const RECT& place)
{
    float sx = 1.0f;
    float sy = 1.0f;
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    // A screen size of 0 would divide by zero, so the factors then stay at 1, as they do with
    // scaling off. A GUI width of 1024 on a screen 2048 wide makes sx 0.5, and a left edge of 300
    // becomes 150.
    if (screen->IsScalingActive() && screen->GetScreenWidth() > 0 && screen->GetScreenHeight() > 0) {
        sx = static_cast<float>(screen->GetGUIWidth()) / static_cast<float>(screen->GetScreenWidth());
        sy = static_cast<float>(screen->GetGUIHeight()) / static_cast<float>(screen->GetScreenHeight());
    }
    return {static_cast<float>(place.left) * sx, static_cast<float>(place.top) * sy,
            static_cast<float>(place.right) * sx, static_cast<float>(place.bottom) * sy};
}

uint32 WithAlpha(uint32 colour, float alpha)
{
    // The fraction is cut off: 0xFF at 0.5 is 127.5 and becomes 127. The clamp keeps the result
    // within the one byte that the shift below has room for.
    const float a = static_cast<float>(colour >> 24) * std::clamp(alpha, 0.0f, 1.0f);
    return (colour & 0x00FFFFFFu) | (static_cast<uint32>(a) << 24);
}

bool Meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The width of the part's first count characters.
int32 WidthOf(const CTextPart& part, size_t count)
{
    // A part without a font cannot be measured by character, so it counts as one block: 0 for no
    // characters, its full width for any other count.
    if (part.m_Font == nullptr || count == 0)
        return count == 0 ? 0 : part.m_Width;
    return part.m_Font->GetTextExtent(part.m_Text.substr(0, count)).m_Width;
}
} // namespace

int32 CTextLine::CharacterCount() const
{
    int32 count = 0;
    for (const CTextPart* part : m_Parts)
        count += static_cast<int32>(part->m_Text.size());
    return count;
}

void CProcessedText::Free(CFreeingObjectPool<CTextLine>& lines, CFreeingObjectPool<CTextPart>& parts)
{
    for (CTextLine* line : m_Lines) {
        // Parts go back while the line still lists them, as their pointers are lost with the clear
        // below. Hyperlinks point at parts too, so that list must be emptied in the same call.
        for (CTextPart* part : line->m_Parts)
            parts.Free(part);
        line->m_Parts.clear();
        lines.Free(line);
    }
    m_Lines.clear();
    m_MarginIcons.clear();
    m_Hyperlinks.clear();
    m_Anchors.clear();
    m_Size = {0, 0};
    m_WidthLimit = 0x7FFFFFFF;
}

int32 CProcessedText::GetFirstLineTop() const
{
    return m_Lines.empty() ? 0 : m_Lines.front()->m_Rect.top;
}

int32 CProcessedText::GetLineRight(int32 line) const
{
    return line >= 0 && line < GetLineCount() ? m_Lines[static_cast<size_t>(line)]->m_Rect.right : 0;
}

int32 CProcessedText::GetLineCharacterCount(int32 line) const
{
    return line >= 0 && line < GetLineCount() ? m_Lines[static_cast<size_t>(line)]->CharacterCount() : 0;
}

int32 CProcessedText::GetLineEndIndex(int32 line) const
{
    int32 index = 0;
    for (int32 i = 0; i <= line && i < GetLineCount(); ++i)
        index += GetLineCharacterCount(i);
    return index;
}

int32 CProcessedText::IndexAt(int32 x, int32 y) const
{
    int32 index = 0;
    for (const CTextLine* line : m_Lines) {
        // The last line takes any y below it and the first any y above it, so a point outside the
        // text still gets an index. The final return is reached by an empty text alone.
        const bool last = line == m_Lines.back();
        if (y >= line->m_Rect.bottom && !last) {
            index += line->CharacterCount();
            continue;
        }
        return index + IndexInLine(*line, x);
    }
    return index;
}

int32 CProcessedText::IndexInLine(const CTextLine& line, int32 x)
{
    int32 index = 0;
    for (const CTextPart* part : line.m_Parts) {
        if (x >= part->Right() && part != line.m_Parts.back()) {
            index += static_cast<int32>(part->m_Text.size());
            continue;
        }
        // The first character whose summed width reaches x, minus one.
        size_t inside = 0;
        // With characters 10 wide from m_X = 0, x = 25 stops the loop at inside = 2; the step
        // below makes it 3 and the result is 2, the character from 20 to 30. At x = 20 the result
        // is 1, as a boundary counts to its left. Past the end the last character is returned, not
        // the place after it.
        while (inside < part->m_Text.size() && part->m_X + WidthOf(*part, inside + 1) < x)
            ++inside;
        if (inside < part->m_Text.size())
            ++inside;
        return index + std::max(static_cast<int32>(inside) - 1, 0);
    }
    return index;
}

int32 CProcessedText::XInLine(const CTextLine& line, int32 offset)
{
    int32 left = offset;
    int32 x = line.m_Parts.empty() ? line.m_Rect.left : line.m_Parts.front()->m_X;
    for (const CTextPart* part : line.m_Parts) {
        const int32 size = static_cast<int32>(part->m_Text.size());
        // An offset equal to the size stays in this part: with parts of 4 and 3 characters, offset
        // 4 is the end of the first and offset 5 lies one character into the second. An offset
        // past the line ends at the last part's right edge.
        if (left > size) {
            left -= size;
            x = part->Right();
            continue;
        }
        return part->m_X + WidthOf(*part, static_cast<size_t>(std::max(left, 0)));
    }
    return x;
}

POINT CProcessedText::PositionOf(int32 index, bool atEnd) const
{
    int32 left = index;
    for (const CTextLine* line : m_Lines) {
        const int32 count = line->CharacterCount();
        // An index on a line break fits two places, and atEnd picks one: with lines of 5 and 3
        // characters, index 5 is the end of the first line if atEnd is set, else the start of the
        // second. The last line keeps its own end. An index beyond the text gives {0, 0}.
        if (left > count || (left == count && !atEnd && line != m_Lines.back())) {
            left -= count;
            continue;
        }
        return {XInLine(*line, left), line->m_Rect.top};
    }
    return {0, 0};
}

bool CProcessedText::FindAnchor(const std::string& name, POINT& position) const
{
    for (const CTextAnchor& anchor : m_Anchors) {
        if (anchor.m_Name == name) {
            position = anchor.m_Position;
            return true;
        }
    }
    return false;
}

RECT CProcessedText::FindHyperlinkRect(const std::string& name) const
{
    for (const CTextHyperlink& link : m_Hyperlinks) {
        if (link.m_Target == name)
            return link.m_Rect;
    }
    return {-1, -1, -1, -1};
}

bool CProcessedText::FindHyperlinkAt(const POINT& point, std::string& target, int32& number) const
{
    for (const CTextHyperlink& link : m_Hyperlinks) {
        // Left and top edges belong to the link, right and bottom do not. On a miss target and
        // number keep their old values.
        if (point.x >= link.m_Rect.left && point.x < link.m_Rect.right && point.y >= link.m_Rect.top &&
            point.y < link.m_Rect.bottom) {
            target = link.m_Target;
            number = link.m_Number;
            return true;
        }
    }
    return false;
}

void CProcessedText::SetHyperlinkHover(int32 number, uint32 linkColor, uint32 hoverColor)
{
    // Resetting the links in a pass of their own keeps a part shared by two entries from losing
    // the hover colour again. Each entry must have its m_Part set, as it is used untested.
    for (CTextHyperlink& link : m_Hyperlinks)
        link.m_Part->m_Color = linkColor;
    for (CTextHyperlink& link : m_Hyperlinks) {
        if (link.m_Number == number)
            link.m_Part->m_Color = hoverColor;
    }
}

// Link parts are recoloured too, so SetHyperlinkHover has to follow if the links are to stand out.
void CProcessedText::SetColor(uint32 colour)
{
    for (CTextLine* line : m_Lines) {
        for (CTextPart* part : line->m_Parts)
            part->m_Color = colour;
    }
}

void CProcessedText::ShiftHyperlinks(int32 dx)
{
    for (CTextHyperlink& link : m_Hyperlinks) {
        link.m_Rect.left += dx;
        link.m_Rect.right += dx;
    }
}

void CProcessedText::OffsetLines(int32 dy)
{
    for (CTextLine* line : m_Lines) {
        line->m_Rect.top += dy;
        line->m_Rect.bottom += dy;
        for (CTextPart* part : line->m_Parts)
            part->m_Y += dy;
    }
    // The link boxes share the lines' coordinates; left behind, they would make FindHyperlinkAt
    // answer for the old place.
    for (CTextHyperlink& link : m_Hyperlinks) {
        link.m_Rect.top += dy;
        link.m_Rect.bottom += dy;
    }
}

void CProcessedText::ReleaseRenderData()
{
    GUIRenderer* renderer = GetGUIRenderer();
    for (CTextLine* line : m_Lines) {
        for (CTextPart* part : line->m_Parts) {
            // The mark comes from Draw, so a texture not drawn yet, or already given back, is not
            // released here. m_Texture itself stays, which lets a later Draw show the picture
            // again.
            if (part->m_Texture != 0 && part->m_TextureLoaded && renderer != nullptr)
                renderer->ReleaseTexture(part->m_Texture);
            part->m_TextureLoaded = false;
        }
    }
}

void CProcessedText::Draw(const RECT& rect, const RECT& clip, const SGUIPointF& scale, const SGUIPointF& offset,
                          const CTextCursor* cursor, float alpha, uint32 modulation) const
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    const SGUIRectF noCoordinates{0.0f, 0.0f, 1.0f, 1.0f};
    // An empty text has no part to carry the caret, so it goes to the top left corner in the
    // cursor's caret colour. Inside a text it takes its part's colour instead.
    if (m_Lines.empty() && cursor != nullptr && cursor->m_CaretIndex >= 0) {
        const RECT caret{rect.left, rect.top, rect.left + 2, rect.top + cursor->m_CaretHeight};
        renderer->DrawRect(caret, 0, WithAlpha(cursor->m_CaretColor, alpha), noCoordinates, 0, 256);
    } else {
        // selectionStart is relative to the current part and shrinks by each part passed, while
        // index counts up from the start of the text. A selection of 4 from character 6, over
        // parts of 5 and 8 characters, clamps to 5 and 5 in the first, so nothing, and to 1 and 5
        // in the second.
        int32 selectionStart = cursor != nullptr ? cursor->m_SelectionStart : 0;
        int32 selectionLength = cursor != nullptr ? cursor->m_SelectionLength : 0;
        int32 index = 0;
        for (const CTextLine* line : m_Lines) {
            if ((line->m_BackgroundColor >> 24) != 0) {
                RECT background{rect.left + line->m_AlignOffset - 8, rect.top + line->m_Rect.top,
                                rect.right + 3 - line->m_RightIndent, rect.top + line->m_Rect.bottom};
                // Trimmed by hand, as this DrawRect is given no clip. A background wholly outside
                // loses its width or height and is skipped.
                background.left = std::max(background.left, clip.left);
                background.top = std::max(background.top, clip.top);
                background.right = std::min(background.right, clip.right);
                background.bottom = std::min(background.bottom, clip.bottom);
                if (background.right > background.left && background.bottom > background.top)
                    renderer->DrawRect(background, 0, WithAlpha(line->m_BackgroundColor, alpha), noCoordinates, 0,
                                       256);
            }
            for (const CTextPart* part : line->m_Parts) {
                const RECT place{rect.left + part->m_X, rect.top + part->m_Y, rect.left + part->Right(),
                                 rect.top + part->Bottom()};
                const uint32 colour = WithAlpha(Modulate(part->m_Color, modulation), alpha);
                const int32 size = static_cast<int32>(part->m_Text.size());
                if (part->m_IconGUID >= 0) {
                    CIconDrawRecord record;
                    record.m_GUID = part->m_IconGUID;
                    record.m_Variation = part->m_IconVariation;
                    record.m_Rect = IconRect(place);
                    record.m_Clip = {static_cast<float>(clip.left), static_cast<float>(clip.top),
                                     static_cast<float>(clip.right), static_cast<float>(clip.bottom)};
                    record.m_Scale = scale;
                    record.m_Offset = offset;
                    record.m_Grey = part->m_Grey;
                    record.m_Colour = colour;
                    // The icon fills the box the layout gave it.
                    record.m_DrawFlag = 1;
                    GetIconManager()->DrawIcon(record);
                } else if (part->m_Texture != 0) {
                    // Draw is const, yet a texture's size and loaded mark are learnt while
                    // drawing, hence the cast.
                    CTextPart* texture = const_cast<CTextPart*>(part);
                    if ((part->m_Width <= 1 && part->m_Height <= 1)) {
                        // The size is not known yet: asked for instead of drawing.
                        const SGUISize size = renderer->GetTextureInfo(part->m_Texture);
                        texture->m_Width = size.m_Width;
                        texture->m_Height = size.m_Height;
                    } else if (!Meets(place, clip)) {
                        // A picture that has left the clip gives its texture back, and clearing
                        // the mark keeps ReleaseRenderData from releasing it twice.
                        if (part->m_TextureLoaded) {
                            renderer->ReleaseTexture(part->m_Texture);
                            texture->m_TextureLoaded = false;
                        }
                    } else {
                        renderer->PushClipRect(clip);
                        renderer->DrawRect(place, part->m_Texture, colour, noCoordinates, 0, 256);
                        renderer->PopClipRect();
                        texture->m_TextureLoaded = true;
                    }
                } else if (part->m_Image != nullptr) {
                    part->m_Image->DrawCell(
                        SGUIRectF{static_cast<float>(place.left), static_cast<float>(place.top),
                                  static_cast<float>(place.right), static_cast<float>(place.bottom)},
                        SGUIRectF{static_cast<float>(clip.left), static_cast<float>(clip.top),
                                  static_cast<float>(clip.right), static_cast<float>(clip.bottom)},
                        part->m_ImageCell, colour, 1, 256, scale, offset, false, false, 1, 1, 0);
                } else if (part->m_Font != nullptr) {
                    const int32 from = std::clamp(selectionStart, 0, size);
                    const int32 to = std::clamp(selectionStart + selectionLength, 0, size);
                    if (cursor != nullptr && to > from) {
                        // The whole selection in the record's background colour, over every part it spans.
                        const RECT highlight{place.left + WidthOf(*part, static_cast<size_t>(from)), place.top,
                                             place.left + WidthOf(*part, static_cast<size_t>(to)), place.bottom};
                        // Drawn before the text, or it would cover the letters. The text follows
                        // in three pieces, and the second and third start at the highlight's edges
                        // so that they line up with it.
                        renderer->DrawRect(highlight, 0, WithAlpha(cursor->m_SelectionBackground, alpha),
                                           noCoordinates, 0, 256);
                        part->m_Font->DrawText(place, clip, part->m_Text.substr(0, static_cast<size_t>(from)), colour,
                                               offset, scale);
                        const RECT selected{highlight.left, place.top, place.right, place.bottom};
                        part->m_Font->DrawText(selected, clip,
                                               part->m_Text.substr(static_cast<size_t>(from),
                                                                   static_cast<size_t>(to - from)),
                                               WithAlpha(cursor->m_SelectedTextColor, alpha), offset, scale);
                        const RECT after{highlight.right, place.top, place.right, place.bottom};
                        part->m_Font->DrawText(after, clip, part->m_Text.substr(static_cast<size_t>(to)), colour,
                                               offset, scale);
                    } else {
                        part->m_Font->DrawText(place, clip, part->m_Text, colour, offset, scale);
                    }
                    // The half-open test hands a caret between two text parts to the later one, so
                    // it is drawn once: after a first part of 5 characters, index 5 is the next
                    // part's left edge.
                    if (cursor != nullptr && cursor->m_CaretIndex >= index && cursor->m_CaretIndex < index + size) {
                        const int32 x = place.left + WidthOf(*part, static_cast<size_t>(cursor->m_CaretIndex - index));
                        renderer->DrawRect(RECT{x, place.top, x + 2, place.top + cursor->m_CaretHeight}, 0, colour,
                                           noCoordinates, 0, 256);
                    }
                }
                // Runs for any kind of part, as an icon's m_Text counts as well; leaving it out
                // would shift selection and caret in the parts that follow.
                selectionStart -= size;
                index += size;
            }
        }
    }
    for (const CTextMarginIcon& icon : m_MarginIcons) {
        const RECT place{rect.left + icon.m_Rect.left, rect.top + icon.m_Rect.top, rect.left + icon.m_Rect.right,
                         rect.top + icon.m_Rect.bottom};
        if (!Meets(place, clip))
            continue;
        CIconDrawRecord record;
        record.m_GUID = icon.m_GUID;
        record.m_Variation = icon.m_Variation;
        record.m_Rect = IconRect(place);
        record.m_Clip = {static_cast<float>(clip.left), static_cast<float>(clip.top), static_cast<float>(clip.right),
                         static_cast<float>(clip.bottom)};
        record.m_Scale = scale;
        record.m_Offset = offset;
        record.m_DrawFlag = 1;
        GetIconManager()->DrawIcon(record);
    }
}
