/*
 * Lays a text out into lines of measured parts. Begin loads the text and opens a line below what
 * the output already holds. NextToken then cuts one token at a time, StartWord turns it into a
 * pending part at the pen, and PlaceWord puts that part on the open line, wrapping, cutting or
 * splitting it as the format asks. Finished lines are aligned and handed to the processed text.
 * Pen, open line and pending part are shared state, so Begin comes first, and a last PlaceWord
 * with the end flag set closes the line still open.
 */
#include "gui/text/TextProcessor.h"

#include "gui/core/GUIScreen.h"
#include "gui/text/FontContainer.h"
#include "gui/text/IconManager.h"

#include <algorithm>

namespace
{
// Size of a part that has no font to measure it, so that it still takes room on the line.
constexpr int32 kPartWithoutFontWidth = 5;
constexpr int32 kPartWithoutFontHeight = 10;
const std::u16string kDots = u"...";
const std::u16string kHyperlinkEnd = u"[/HYPERLINK]";
} // namespace

CTextProcessor::CTextProcessor(CFreeingObjectPool<CTextPart>& parts, CFreeingObjectPool<CTextLine>& lines)
    : m_PartPool(parts), m_LinePool(lines)
{
}

// The pending part and the unfinished line still belong to the processor and go back to the pools.
// Lines already handed to the processed text are not touched.
CTextProcessor::~CTextProcessor()
{
    if (m_Word != nullptr)
        m_PartPool.Free(m_Word);
    if (m_Line != nullptr) {
        for (CTextPart* part : m_Line->m_Parts)
            m_PartPool.Free(part);
        m_LinePool.Free(m_Line);
    }
}

CTextPart* CTextProcessor::NewPart()
{
    CTextPart* part = m_PartPool.Allocate();
    part->Reset();
    return part;
}

void CTextProcessor::ResetColor()
{
    if ((m_Format.m_Flags & CTextFormat::kColorGiven) != 0)
        m_Color = m_Format.m_Color;
    else if (m_Font != nullptr && (m_Font->GetSettings().m_Flags & CFontSettings::kDefaultColorGiven) != 0)
        m_Color = m_Font->GetSettings().m_DefaultColor;
    else
        m_Color = 0xFFFFFFFFu;
}

// The output and the font are kept as pointers and must outlive the run. The text is copied,
// because NextToken and InsertText change it.
void CTextProcessor::Begin(const std::u16string& text, const SGUISize& layout, const CTextFormat& format,
                           CProcessedText& out, CFontContainer* font)
{
    if (m_Word != nullptr) {
        m_PartPool.Free(m_Word);
        m_Word = nullptr;
    }
    m_Format = format;
    m_Layout = layout;
    m_Out = &out;
    m_Text = text;
    m_Position = 0;
    m_Token.clear();
    m_TokenKind = kTokenNone;
    m_Font = font;
    m_LeftIndent = 0;
    m_RightIndent = 0;
    m_ColorStack.clear();
    m_BackgroundColor = 0;
    m_HyperlinkActive = false;
    m_HyperlinkTarget.clear();
    m_HyperlinkCount = 0;
    m_End = false;
    m_InsertMarks.clear();
    if ((format.m_Flags & CTextFormat::kCentred) != 0)
        m_Alignment = 2;
    else if ((format.m_Flags & CTextFormat::kRightAligned) != 0)
        m_Alignment = 1;
    else
        m_Alignment = 0;
    // Centred and right-aligned formats record the limit too, but AlignLine shifts nothing unless
    // kWidthLimit itself is set.
    if ((format.m_Flags & (CTextFormat::kWidthLimit | CTextFormat::kCentred | CTextFormat::kRightAligned)) != 0)
        out.m_WidthLimit = layout.m_Width;
    // With an output already 40 high, the new text starts at y 40. Font, background and right
    // indent must be set by now, since StartLine reads them.
    m_Cursor = {0, out.m_Size.y};
    m_WordEnd = m_Cursor;
    StartLine(m_Cursor.y);
    ResetColor();
}

// Opens a line, or sets up the open one again. It begins as tall as an "x" of the current font, so
// a line left empty still takes height: top 20 and height 14 let NewLine go on at 34.
void CTextProcessor::StartLine(int32 top)
{
    if (m_Line == nullptr) {
        m_Line = m_LinePool.Allocate();
        m_Line->Reset();
    }
    const int32 height = m_Font != nullptr ? m_Font->GetTextExtent(u"x").m_Height : 0;
    m_Line->m_Rect = {0, top, 0, top + height};
    m_Line->m_BackgroundColor = m_BackgroundColor;
    m_Line->m_RightIndent = CGUIScreen::GetInstance()->GUIToScreenX(m_RightIndent);
}

bool CTextProcessor::PopColor()
{
    if (m_ColorStack.empty())
        return false;
    m_Color = m_ColorStack.back();
    m_ColorStack.pop_back();
    return true;
}

void CTextProcessor::SetBackgroundColor(uint32 colour)
{
    m_BackgroundColor = colour;
    if (m_Line != nullptr)
        m_Line->m_BackgroundColor = colour;
}

// A different part still waiting is freed, as only one can be pending. Passing the same part again
// just refreshes the word end.
void CTextProcessor::SetPendingPart(CTextPart* part)
{
    if (m_Word != nullptr && m_Word != part)
        m_PartPool.Free(m_Word);
    m_Word = part;
    m_WordEnd = {part->Right(), part->Bottom()};
}

// Reads a tag up to its "]", or a word up to and including its blank, so "ab cd" gives "ab " and
// "cd". A word longer than kMaxToken goes on in the next call.
int32 CTextProcessor::NextToken()
{
    m_Token.clear();
    m_TokenKind = kTokenNone;
    if (m_Position >= m_Text.size())
        return m_TokenKind;
    if (m_Text[m_Position] == u'[') {
        const size_t start = m_Position;
        size_t at = m_Position + 1;
        std::u16string tag = u"[";
        bool closed = false;
        while (at < m_Text.size() && static_cast<int32>(tag.size()) < kMaxToken) {
            const char16_t c = m_Text[at];
            // Inside a tag only the backslash is dropped. The character after it is read as usual,
            // so a "]" there still closes the tag.
            if (c == u'\\') {
                ++at;
                continue;
            }
            if (c == u';') {
                // Two names in one bracket pair: this one ends, the next starts a tag.
                tag.push_back(u']');
                // The separator is overwritten in place: "[A;B]" reads as "[A]" and then "[B]",
                // and the length left to parse stays in step with the insert marks.
                m_Text[at] = u'[';
                closed = true;
                break;
            }
            tag.push_back(c);
            ++at;
            if (c == u']') {
                closed = true;
                break;
            }
        }
        if (closed || static_cast<int32>(tag.size()) >= kMaxToken) {
            m_Token = tag;
            m_Position = at;
            m_TokenKind = kTokenTag;
            return m_TokenKind;
        }
        // No "]" before the end: the bracket is read as text.
        m_Position = start;
        // Added by hand, because the loop below stops at a "[".
        m_Token.push_back(u'[');
        ++m_Position;
    }
    while (m_Position < m_Text.size() && static_cast<int32>(m_Token.size()) < kMaxToken) {
        const char16_t c = m_Text[m_Position];
        // In a word the escaped character is taken as it stands, so an escaped bracket shows as
        // text and an escaped blank does not end the word.
        if (c == u'\\') {
            if (m_Position + 1 < m_Text.size())
                m_Token.push_back(m_Text[m_Position + 1]);
            m_Position += 2;
            continue;
        }
        if (c == u'[')
            break;
        m_Token.push_back(c);
        ++m_Position;
        if (c == u' ')
            break;
    }
    // A backslash at the very end steps one past the text. Without this, RemainingLength would
    // subtract too much and the compare in GluedWidth would throw.
    m_Position = std::min(m_Position, m_Text.size());
    m_TokenKind = kTokenWord;
    return m_TokenKind;
}

SGUISize CTextProcessor::Measure(CFontContainer* font, const std::u16string& text) const
{
    if (font == nullptr)
        return {kPartWithoutFontWidth, kPartWithoutFontHeight};
    return font->GetTextExtent(text);
}

// Width and height are stored in the part, so this has to run after a change to its text or font.
void CTextProcessor::Remeasure(CTextPart& part) const
{
    const SGUISize size = Measure(part.m_Font, part.m_Text);
    part.m_Width = size.m_Width;
    part.m_Height = size.m_Height;
}

void CTextProcessor::StartWord()
{
    if (m_Word == nullptr)
        m_Word = NewPart();
    m_Word->Reset();
    m_Word->m_Text = m_Token;
    m_Word->m_Font = m_Font;
    m_Word->m_Color = m_Color;
    m_Word->m_X = m_Cursor.x;
    m_Word->m_Y = m_Cursor.y;
    Remeasure(*m_Word);
    m_WordEnd = {m_Word->Right(), m_Word->Bottom()};
}

// Gives the free span between top and bottom. With a limit of 300, no indents and 32 wide icons on
// both sides, it is 32 to 268. A limit of 0x7FFFFFFF means no edge, and the right indent is then
// ignored.
void CTextProcessor::Bounds(int32 top, int32 bottom, int32& left, int32& right) const
{
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    left = screen->GUIToScreenX(m_LeftIndent);
    right = m_Out->m_WidthLimit == 0x7FFFFFFF ? m_Out->m_WidthLimit
                                              : m_Out->m_WidthLimit - screen->GUIToScreenX(m_RightIndent);
    for (const CTextMarginIcon& icon : m_Out->m_MarginIcons) {
        // An icon that only touches the span does not count, so a line starting exactly at an
        // icon's bottom gets the full width again.
        if (icon.m_Rect.bottom <= top || icon.m_Rect.top >= bottom)
            continue;
        if (icon.m_Rect.left == 0)
            left = std::max(left, icon.m_Rect.right);
        else
            right = std::min(right, icon.m_Rect.left);
    }
}

// Width of the text that directly follows the end of a link, such as the "." in "here[/HYPERLINK].
// More", so that it does not wrap away from the link's last word. It is 0 outside a link, or when
// a blank or the end of the text follows.
int32 CTextProcessor::GluedWidth() const
{
    if (!m_HyperlinkActive || m_Text.compare(m_Position, kHyperlinkEnd.size(), kHyperlinkEnd) != 0)
        return 0;
    size_t at = m_Position + kHyperlinkEnd.size();
    // Further tags first, then the word up to a blank or "[".
    while (at < m_Text.size() && m_Text[at] == u'[') {
        const size_t end = m_Text.find(u']', at);
        if (end == std::u16string::npos)
            return 0;
        at = end + 1;
    }
    size_t end = at;
    while (end < m_Text.size() && m_Text[end] != u' ' && m_Text[end] != u'[')
        ++end;
    if (end == at)
        return 0;
    return Measure(m_Font, m_Text.substr(at, end - at)).m_Width;
}

// Hands the part to the open line and moves the pen to its right end. The line's rectangle only
// grows here, so PlaceWord recomputes it when a part shrinks.
void CTextProcessor::PutOnLine(CTextPart* part)
{
    m_Line->m_Parts.push_back(part);
    m_Line->m_Rect.right = std::max(m_Line->m_Rect.right, part->Right());
    m_Line->m_Rect.bottom = std::max(m_Line->m_Rect.bottom, part->Bottom());
    m_Cursor.x = part->Right();
    // A link of three words gives three entries with the same number, one rectangle for each word.
    if (m_HyperlinkActive && part->m_Width > 0 && part->m_Height > 0)
        m_Out->m_Hyperlinks.push_back(
            CTextHyperlink{{part->m_X, part->m_Y, part->Right(), part->Bottom()}, m_HyperlinkTarget, m_HyperlinkCount, part});
}

// Shifts a finished line by its free width. Parts from 0 to 120 within bounds of 0 to 200 leave
// 80: mode 1 moves them by 80, mode 2 by 40. A full or overlong line stays where it is.
void CTextProcessor::AlignLine(CTextLine& line) const
{
    if (!IsWrapping() || line.m_Parts.empty())
        return;
    int32 left = 0;
    int32 right = 0;
    Bounds(line.m_Rect.top, line.m_Rect.bottom, left, right);
    const int32 free = right - line.m_Parts.back()->Right() + (line.m_Parts.front()->m_X - left);
    if (free <= 0 || m_Alignment == 0)
        return;
    const int32 shift = m_Alignment == 1 ? free : free / 2;
    for (CTextPart* part : line.m_Parts)
        part->m_X += shift;
    line.m_AlignOffset = shift;
    line.m_Rect.left += shift;
    line.m_Rect.right += shift;
}

// Closes the open line. An empty one returns to the pool, another goes to the processed text.
// Either way m_Line is null afterwards, so StartLine must run before the next PutOnLine.
void CTextProcessor::AppendLine()
{
    if (m_Line->m_Parts.empty()) {
        m_LinePool.Free(m_Line);
        m_Line = nullptr;
        return;
    }
    AlignLine(*m_Line);
    // AlignLine may have moved the parts, so the link rectangles stored by PutOnLine are taken
    // from them again.
    for (CTextHyperlink& link : m_Out->m_Hyperlinks) {
        if (std::find(m_Line->m_Parts.begin(), m_Line->m_Parts.end(), link.m_Part) != m_Line->m_Parts.end())
            link.m_Rect = {link.m_Part->m_X, link.m_Part->m_Y, link.m_Part->Right(), link.m_Part->Bottom()};
    }
    m_Out->m_Size.x = std::max(m_Out->m_Size.x, static_cast<LONG>(m_Line->m_Rect.right));
    m_Out->m_Size.y = std::max(m_Out->m_Size.y, static_cast<LONG>(m_Line->m_Rect.bottom));
    m_Out->m_Lines.push_back(m_Line);
    m_Line = nullptr;
}

void CTextProcessor::NewLine()
{
    // Read before AppendLine clears m_Line. The word end counts too, so that space from
    // AddLineSpace is kept: a word ending at 14 plus 6 pixels starts the next line at 20.
    const int32 bottom = std::max(m_Line != nullptr ? static_cast<int32>(m_Line->m_Rect.bottom) : m_Cursor.y,
                                  static_cast<int32>(m_WordEnd.y));
    if (m_Line != nullptr)
        AppendLine();
    m_Cursor = {0, bottom};
    StartLine(bottom);
}

// Puts the pending part on the open line. One that does not fit is cut with dots, else moved to a
// new line, else split, as far as the format allows. If nothing applies, it is placed past the
// edge.
void CTextProcessor::PlaceWord()
{
    if (m_End) {
        if (m_Line != nullptr)
            AppendLine();
        return;
    }
    if (m_Word == nullptr)
        return;
    CTextPart* word = m_Word;
    m_Word = nullptr;
    const bool lineBreak = (m_Format.m_Flags & CTextFormat::kLineBreak) != 0;
    const bool keepBlank = (m_Format.m_Flags & CTextFormat::kKeepTrailingBlank) != 0;
    // Icons and pictures are never cut with dots.
    const bool isText = word->m_IconGUID < 0 && word->m_Image == nullptr && word->m_Texture == 0;
    const bool dots = (m_Format.m_Flags & CTextFormat::kDots) != 0 && !keepBlank && isText;
    bool moved = false;
    // Runs again after a move or a split, because the new height can meet other margin icons and
    // so other bounds.
    while (true) {
        int32 left = 0;
        int32 right = 0;
        Bounds(word->m_Y, word->Bottom(), left, right);
        if (word->m_X < left)
            word->m_X = left;
        // With the edge at 100, a word ending at 95 fits with 3 pixels of glued text but not with
        // 8.
        const int32 needed = word->Right() + GluedWidth();
        if (needed <= right || !IsWrapping()) {
            PutOnLine(word);
            m_WordEnd = {word->Right(), word->Bottom()};
            return;
        }
        if (!keepBlank && !m_Line->m_Parts.empty()) {
            CTextPart* last = m_Line->m_Parts.back();
            // A blank left at the end would count in the alignment, and a right-aligned line would
            // stop short of the edge by its width.
            if (!last->m_Text.empty() && last->m_Text.back() == u' ') {
                last->m_Text.pop_back();
                Remeasure(*last);
                // The line ends where its parts now end.
                m_Line->m_Rect.right = m_Line->m_Rect.left;
                for (const CTextPart* part : m_Line->m_Parts)
                    m_Line->m_Rect.right = std::max(m_Line->m_Rect.right, static_cast<LONG>(part->Right()));
            }
        }
        if (dots) {
            const int32 dotsWidth = Measure(word->m_Font, kDots).m_Width;
            // With the edge at 100, the word at 60 and dots 9 wide, characters are dropped until
            // the text measures 31 or less. If none remain, the dots stand alone.
            while (!word->m_Text.empty() && word->m_X + Measure(word->m_Font, word->m_Text).m_Width + dotsWidth > right)
                word->m_Text.pop_back();
            word->m_Text += kDots;
            Remeasure(*word);
            PutOnLine(word);
            m_WordEnd = {word->Right(), word->Bottom()};
            return;
        }
        // A part moves at most once, and only off a line that already holds something. Alone on
        // its line, it is placed or split below.
        if (lineBreak && !m_Line->m_Parts.empty() && !moved) {
            const int32 top = std::max(static_cast<int32>(m_Line->m_Rect.bottom), word->Bottom());
            AppendLine();
            StartLine(top);
            word->m_Y = top;
            Bounds(word->m_Y, word->Bottom(), left, right);
            word->m_X = left;
            m_Cursor = {left, top};
            moved = true;
            continue;
        }
        // The part itself may fit while only the glued text does not; it is then placed whole
        // rather than split.
        if (!lineBreak || word->Right() <= right) {
            PutOnLine(word);
            m_WordEnd = {word->Right(), word->Bottom()};
            return;
        }
        // Split: the longest head that fits stays, the rest goes on.
        size_t head = word->m_Text.size();
        // Six characters of 10 pixels each, starting at 0 with the edge at 45, keep four here and
        // pass two on.
        while (head > 0 && word->m_X + Measure(word->m_Font, word->m_Text.substr(0, head)).m_Width > right)
            --head;
        // Reached when not even one character fits or the part has no text, like an icon. Placing
        // it whole ends the loop; splitting at 0 would pass the same text on forever.
        if (head == 0 || head == word->m_Text.size()) {
            PutOnLine(word);
            m_WordEnd = {word->Right(), word->Bottom()};
            return;
        }
        // The copy carries font and colour over to the remainder.
        CTextPart* rest = NewPart();
        *rest = *word;
        rest->m_Text = word->m_Text.substr(head);
        word->m_Text.resize(head);
        Remeasure(*word);
        PutOnLine(word);
        const int32 top = std::max(static_cast<int32>(m_Line->m_Rect.bottom), word->Bottom());
        AppendLine();
        StartLine(top);
        Remeasure(*rest);
        rest->m_Y = top;
        // The next round raises this to the left bound, past an indent or a left icon.
        rest->m_X = 0;
        m_Cursor = {0, top};
        word = rest;
        moved = true;
    }
}

// Changing the font also resets the colour, so a colour meant for the new font has to be set after
// this call.
void CTextProcessor::SetFont(CFontContainer* font)
{
    m_Font = font;
    ResetColor();
}

void CTextProcessor::AddLineSpace(int32 pixels)
{
    m_Cursor.y += pixels;
    m_WordEnd.y += pixels;
    m_Cursor.x = 0;
}

// Moves only the pen: the next word starts at the middle and is not itself centred.
void CTextProcessor::MoveToCenter()
{
    if (IsWrapping())
        m_Cursor.x = m_Layout.m_Width / 2;
}

// Places an icon at the left margin, level with the pen. The pen stays put; words beside the icon
// are pushed right through Bounds. The output grows to hold the icon even when the text next to it
// is shorter.
void CTextProcessor::AddLeftIcon(int32 guid, int32 variation)
{
    POINT size = GetIconManager()->GetIconSize(CIconKey{guid, variation});
    CGUIScreen::GetInstance()->GUIToScreen(size.x, size.y);
    CTextMarginIcon icon{{0, m_Cursor.y, size.x, m_Cursor.y + size.y}, guid, variation};
    m_Out->m_MarginIcons.push_back(icon);
    m_Out->m_Size.x = std::max(m_Out->m_Size.x, static_cast<LONG>(icon.m_Rect.right));
    m_Out->m_Size.y = std::max(m_Out->m_Size.y, static_cast<LONG>(icon.m_Rect.bottom));
}

// Without wrapping there is no right edge to hang the icon on, so nothing is added. With a layout
// width of 300, an icon 32 wide spans 268 to 300.
void CTextProcessor::AddRightIcon(int32 guid, int32 variation)
{
    if (!IsWrapping())
        return;
    POINT size = GetIconManager()->GetIconSize(CIconKey{guid, variation});
    CGUIScreen::GetInstance()->GUIToScreen(size.x, size.y);
    const int32 left = m_Layout.m_Width - size.x;
    CTextMarginIcon icon{{left, m_Cursor.y, left + size.x, m_Cursor.y + size.y}, guid, variation};
    m_Out->m_MarginIcons.push_back(icon);
    m_Out->m_Size.x = std::max(m_Out->m_Size.x, static_cast<LONG>(icon.m_Rect.right));
    m_Out->m_Size.y = std::max(m_Out->m_Size.y, static_cast<LONG>(icon.m_Rect.bottom));
}

void CTextProcessor::AddAnchor(const std::string& name)
{
    m_Out->m_Anchors.push_back(CTextAnchor{m_Cursor, name});
}

// The number goes up with each link, so two links to the same target can still be told apart.
void CTextProcessor::StartHyperlink(const std::string& target)
{
    m_HyperlinkActive = true;
    m_HyperlinkTarget = target;
    ++m_HyperlinkCount;
}

void CTextProcessor::ProcessPlain()
{
    while (NextToken() != kTokenNone) {
        if (m_TokenKind != kTokenWord)
            continue;
        StartWord();
        PlaceWord();
    }
    // With the end flag set, PlaceWord only closes the open line. No word is lost, as the loop
    // placed each one right after starting it.
    m_End = true;
    PlaceWord();
}
