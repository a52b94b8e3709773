// The text engine's mark-up: the layout run over a text's words and tags,
// the engine's own tags, the hand-off of the others to the tag processor,
// the expansion into plain text, and the processed texts by id.

#include "gui/text/TextEngine.h"

#include "gui/core/GUIScreen.h"
#include "gui/definitions/IconSheet.h"
#include "gui/text/FontContainer.h"
#include "gui/text/IconManager.h"
#include "gui/text/TextEngineInterface.h"
#include "gui/text/TextProcessor.h"
#include "platform/WideString.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// ExpandTags places no words, so this side is merely handed to the run's start and wraps nothing.
constexpr int32 kExpandAreaSize = 10000;
constexpr int32 kIconSetNameLength = 1023;
constexpr int32 kDefaultIconSide = 16;
constexpr int32 kUnboundedBox = 1 << 30;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The text after count characters (or the end).
const char* After(const char* text, size_t count)
{
    // The clamp keeps the pointer inside the string when the tag ends early. For "[ICONGUID]",
    // skipping the 9 characters of the name and one more lands on the terminator, so the arguments
    // read as empty.
    const size_t length = std::strlen(text);
    return text + (count < length ? count : length);
}

// The text without its last character (the closing bracket).
std::string WithoutBracket(const char* rest)
{
    std::string text(rest);
    // pop_back on an empty string is undefined, and After can return an empty rest.
    if (!text.empty())
        text.pop_back();
    return text;
}

// Reads up to count blank-separated decimal numbers as "%d %d ..." does,
// stopping at the first that is not one; values beyond 32 bits saturate.
int32 ReadNumbers(const char* text, int32* values, int32 count)
{
    // Entries that are not read keep the caller's values, so callers put their defaults into the
    // array first. "12 7]" with a count of 3 stores 12 and 7, leaves the third entry alone and
    // returns 2.
    int32 read = 0;
    const char* at = text;
    while (read < count) {
        char* end = nullptr;
        // strtoll skips leading blanks and leaves end at its start when no digits follow; that
        // ends the loop at a closing bracket or at the terminator.
        const long long value = std::strtoll(at, &end, 10);
        if (end == at)
            break;
        values[read++] = static_cast<int32>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
        at = end;
    }
    return read;
}

// "%X": a hexadecimal ARGB value; false (nothing read) when there is none.
bool ReadHex(const char* text, uint32& value)
{
    char* end = nullptr;
    const unsigned long long read = std::strtoull(text, &end, 16);
    if (end == text)
        return false;
    // More than eight significant digits saturate to 0xFFFFFFFF instead of losing the upper ones.
    // On failure the value is left untouched.
    value = static_cast<uint32>(read > 0xFFFFFFFFull ? 0xFFFFFFFFull : read);
    return true;
}

// Texts come from user content too: a picture name stays a name inside the
// game folder and its archives (no root, no drive, no way up).
bool IsGameFolderName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    // Checks the name part by part, split at both kinds of slash. "icons/../x" gives "icons" and
    // then "..", which is refused, while "a..b" is an ordinary part. A trailing slash yields one
    // last empty part, which passes.
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// An icon size in GUI units as the part's size in screen pixels.
POINT ScreenSize(POINT guiSize)
{
    // The conversion changes its arguments in place; the size came by value, so the caller's copy
    // keeps its GUI units.
    CGUIScreen::GetInstance()->GUIToScreen(guiSize.x, guiSize.y);
    return guiSize;
}

// A side in screen pixels as GUI units.
int32 ScreenToGUISide(int32 pixels)
{
    // Both axes are converted, but the vertical result is the one returned; callers use it for
    // width and height, which keeps the icon square in GUI units.
    int32 x = pixels;
    int32 y = pixels;
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    return y;
}

// Takes a new part from the run and puts it at the cursor with the size as given, without
// conversion. The caller fills in the picture and then has to pass the part to SetPendingPart.
CTextPart* NewPendingPart(CTextProcessor& state, POINT size)
{
    CTextPart* part = state.NewPart();
    // Icons and pictures keep their own colours: untinted, only the drawing's
    // fade applies (a part's colour 0 would draw it fully transparent).
    part->m_Color = 0xFFFFFFFFu;
    part->m_X = state.GetCursor().x;
    part->m_Y = state.GetCursor().y;
    part->m_Width = size.x;
    part->m_Height = size.y;
    return part;
}

// An icon of a GUID: the arguments (GUID, variation, part id) with the
// format's default icon when none is given.
void PendingGUIDIcon(CTextProcessor& state, const CTextFormat& format, const int32 (&values)[3], int32 read,
                     POINT guiSize)
{
    CTextPart* part = NewPendingPart(state, ScreenSize(guiSize));
    // The count decides, not the value: a GUID written as -1 in the tag is kept, and the format's
    // default steps in when nothing was read.
    part->m_IconGUID = read > 0 ? values[0] : format.GetDefaultIconGUID();
    part->m_IconVariation = values[1];
    part->m_PartId = values[2];
    part->m_Grey = (format.m_Flags & CTextFormat::kDisabledLook) != 0;
    state.SetPendingPart(part);
}

// The three GUID icon numbers after the tag's name and one blank.
int32 ReadGUIDIcon(const char* tag, size_t nameLength, int32 (&values)[3])
{
    // Defaults come first because ReadNumbers leaves unread entries alone: "[ICONGUID 5 2]" gives
    // 5, 2 and -1 with a count of 2.
    values[0] = -1;
    values[1] = 0;
    values[2] = -1;
    return ReadNumbers(After(tag, nameLength + 1), values, 3);
}

// Picks the GUID by the same test as PendingGUIDIcon, so the size belongs to the icon that is
// shown. The result is in GUI units, and 0 x 0 without an icon manager.
POINT IconSize(const CTextFormat& format, const int32 (&values)[3], int32 read)
{
    const int32 guid = read > 0 ? values[0] : format.GetDefaultIconGUID();
    const CIconManager* icons = GetIconManager();
    return icons != nullptr ? icons->GetIconSize(CIconKey{guid, values[1]}) : POINT{0, 0};
}
} // namespace

// --- Processing -------------------------------------------------------------------

bool CTextEngine::ProcessText(const WCHAR* text, const SGUISize& area, const CTextFormat& format, int32 id)
{
    // This first call rejects ids below 1 and registers a new id. When the font is missing
    // afterwards, the id stays registered and an earlier layout of it stays as it was.
    CProcessedText* processed = GetProcessedText(id);
    if (processed == nullptr)
        return false;
    CFontContainer* font = GetFontContainer(format.m_FontName);
    if (font == nullptr)
        return false;
    // Held until the function returns, since the run draws on the shared part and line pools.
    // GetProcessedText takes the same lock again on this thread, so the lock has to be re-entrant.
    CScopedLock hold(m_Lock);
    // Another thread may have released the id before the lock was taken.
    processed = GetProcessedText(id);
    // The earlier layout of the id is replaced.
    FreeProcessedTextContent(processed);
    CTextProcessor state(m_Parts, m_Lines);
    state.Begin(std::u16string(text != nullptr ? text : u""), area, format, *processed, font);
    // Takes one token per pass and ends the pass with PlaceWord, for words and tags alike. Text
    // that a tag puts back into the run counts as remaining and is read by later passes.
    while (state.RemainingLength() > 0) {
        const int32 kind = state.NextToken();
        if (kind == CTextProcessor::kTokenWord) {
            state.StartWord();
        } else if (kind == CTextProcessor::kTokenTag) {
            const std::u16string& token = state.GetToken();
            // The engine's own tags are tried first, so the tag processor gets just those that
            // ParseTag declines. Its result is ignored: a tag it does not expand is not put back
            // as text, unlike in ExpandTags.
            if (m_TagProcessing != 0) {
                const CZQString tag(Platform::WideToLatin1(token.c_str(), static_cast<ptrdiff_t>(token.size())).c_str());
                if (!ParseTag(tag, state, format, processed) && m_TagProcessor != nullptr)
                    m_TagProcessor->ExpandTag(state);
            } else if (token.empty() || token.back() != u']') {
                // Cut at the token length: put back, it would be read again
                // without end, so it is shown as it is.
                state.StartWord();
            } else {
                // With tag processing off, a complete tag is put back without its closing
                // brackets: "[CR]" is inserted as "[CR".
                std::u16string shown = token;
                while (!shown.empty() && shown.back() == u']')
                    shown.pop_back();
                state.InsertText(shown);
            }
        } else {
            // The token was neither word nor tag. What has been laid out so far stays in the
            // processed text, without the closing step below.
            return false;
        }
        state.PlaceWord();
    }
    // The end is flagged before one more PlaceWord, so that this last call already sees it.
    state.SetEnd(true);
    state.PlaceWord();
    return true;
}

bool CTextEngine::ProcessTextGUID(const SGUISize& area, const CTextFormat& format, int32 id)
{
    // The format's id serves as the text GUID here, while the id parameter names the processed
    // text. A GUID that no file has gives the empty text, which is laid out like any other.
    const CZQStringW text = GetText(static_cast<uint32>(format.m_ID));
    return ProcessText(text.GetString(), area, format, id);
}

bool CTextEngine::ProcessTextA(const CZQString& text, const SGUISize& area, const CTextFormat& format, int32 id)
{
    // The local keeps the wide buffer alive for the call; ProcessText makes its own copy of the
    // characters.
    const CZQStringW wide(text);
    return ProcessText(wide.GetString(), area, format, id);
}

// Compares the tag with one prefix after another, case-sensitively, so the order counts: "[CR "
// must come before "[CR", and "[CENTERXPOS" before "[CENTER", or the shorter prefix would take the
// longer tag. Prefixes without a trailing blank also match longer names, so in a layout run a game
// tag beginning with "[CR" does not reach the tag processor. A new tag has to be placed with both
// points in mind.
bool CTextEngine::ParseTag(const CZQString& tagText, CTextProcessor& state, const CTextFormat& format,
                           CProcessedText* text)
{
    const char* tag = tagText.GetString();
    // Returns a pointer into the tag's own buffer, valid as long as tagText lives.
    auto rest = [tag](const char* prefix) { return After(tag, std::strlen(prefix)); };

    if (StartsWith(tag, "[FONT ")) {
        state.SetFont(GetFontContainer(CZQString(WithoutBracket(rest("[FONT ")).c_str())));
    } else if (StartsWith(tag, "[CR ")) {
        // "[CR 12]" passes 12 as the line space; without a readable number it passes 0.
        int32 distance = 0;
        ReadNumbers(WithoutBracket(rest("[CR ")).c_str(), &distance, 1);
        state.AddLineSpace(distance);
    } else if (StartsWith(tag, "[CR")) {
        state.NewLine();
    } else if (StartsWith(tag, "[CENTERXPOS")) {
        state.MoveToCenter();
    } else if (StartsWith(tag, "[CENTER")) {
        state.SetAlignment(2);
    } else if (StartsWith(tag, "[RIGHTALIGN")) {
        state.SetAlignment(1);
    } else if (StartsWith(tag, "[LEFTALIGN")) {
        state.SetAlignment(0);
    } else if (StartsWith(tag, "[INDENT ")) {
        int32 indent = 0;
        // The closing bracket may stay on, because reading stops at the first character that is no
        // number.
        ReadNumbers(rest("[INDENT "), &indent, 1);
        state.SetLeftIndent(indent);
    } else if (StartsWith(tag, "[INDENTRIGHT ")) {
        int32 indent = 0;
        ReadNumbers(rest("[INDENTRIGHT "), &indent, 1);
        state.SetRightIndent(indent);
    } else if (StartsWith(tag, "[COLOR ")) {
        uint32 colour = 0;
        // A value that cannot be read leaves the current colour as it is, but the tag still counts
        // as handled.
        if (ReadHex(WithoutBracket(rest("[COLOR ")).c_str(), colour))
            state.SetColor(colour);
    } else if (StartsWith(tag, "[DEFAULTCOLOR")) {
        state.ResetColor();
    } else if (StartsWith(tag, "[BACKGROUND_COLOR ")) {
        uint32 colour = 0;
        if (ReadHex(WithoutBracket(rest("[BACKGROUND_COLOR ")).c_str(), colour))
            state.SetBackgroundColor(colour);
    } else if (StartsWith(tag, "[DEFAULT_BACKGROUND_COLOR")) {
        state.ResetBackgroundColor();
    } else if (StartsWith(tag, "[ICON ")) {
        // The set's name runs to a blank or the closing bracket, which no name holds.
        const char* at = rest("[ICON ");
        // Extra blanks before the name are skipped; otherwise strcspn would stop at once and give
        // an empty name.
        while (*at == ' ')
            ++at;
        size_t length = std::strcspn(at, " ]");
        if (length > static_cast<size_t>(kIconSetNameLength))
            length = kIconSetNameLength;
        const std::string name(at, length);
        int32 index = 0;
        // Reading goes on right behind the name: "[ICON goods 7]" gives the name "goods" and, from
        // " 7]", cell 7. Without a number the cell is 0.
        ReadNumbers(at + length, &index, 1);
        C3DIconContainer* icons = GetIconContainer(name.c_str());
        // Icon sets give their size in GUI units, while the part needs screen pixels.
        const POINT size = icons != nullptr ? ScreenSize(POINT{icons->GetIconWidth(), icons->GetIconHeight()})
                                            : POINT{0, 0};
        CTextPart* part = NewPendingPart(state, size);
        part->m_Image = icons;
        part->m_ImageCell = index;
        part->m_PartId = -1;
        state.SetPendingPart(part);
    } else if (StartsWith(tag, "[ICONGUID")) {
        int32 values[3];
        // The prefix has no trailing blank, so "[ICONGUID]" matches as well; it reads no number
        // and shows the format's default icon.
        const int32 read = ReadGUIDIcon(tag, std::strlen("[ICONGUID"), values);
        PendingGUIDIcon(state, format, values, read, IconSize(format, values, read));
    } else if (StartsWith(tag, "[LEFTICON ")) {
        // Numbers missing from the tag are passed on as -1 and 0.
        int32 values[2] = {-1, 0};
        ReadNumbers(rest("[LEFTICON "), values, 2);
        state.AddLeftIcon(values[0], values[1]);
    } else if (StartsWith(tag, "[RIGHTICON ")) {
        int32 values[2] = {-1, 0};
        ReadNumbers(rest("[RIGHTICON "), values, 2);
        state.AddRightIcon(values[0], values[1]);
    } else if (StartsWith(tag, "[IMAGE ")) {
        const std::string name = WithoutBracket(rest("[IMAGE "));
        GUIRenderer* renderer = GetGUIRenderer();
        // A refused name is not loaded and gives texture 0, as does a missing renderer; the tag
        // then still leaves a part of default size. A texture other than 0 implies a renderer,
        // which the size query below relies on.
        const uint32 texture =
            renderer != nullptr && IsGameFolderName(name) ? renderer->LoadTexture(name.c_str()) : 0;
        // The size, when the renderer does not know it yet, is asked at drawing.
        const SGUISize size = texture != 0 ? renderer->GetTextureInfo(texture) : SGUISize{};
        CTextPart* part = NewPendingPart(state, POINT{size.m_Width, size.m_Height});
        part->m_Texture = texture;
        part->m_TextureLoaded = texture != 0;
        state.SetPendingPart(part);
    } else if (StartsWith(tag, "[HYPERLINK ")) {
        state.StartHyperlink(WithoutBracket(rest("[HYPERLINK ")));
        // The current colour is saved before the link colour replaces it, so that the closing tag
        // can bring it back with PopColor. Swapping the two calls would save the link colour
        // instead.
        state.PushColor();
        state.SetColor(GetLinkColor());
    } else if (StartsWith(tag, "[/HYPERLINK")) {
        state.EndHyperlink();
        state.PopColor();
    } else if (StartsWith(tag, "[ANCHOR ")) {
        state.AddAnchor(WithoutBracket(rest("[ANCHOR ")));
    } else if (StartsWith(tag, "[TITLE ")) {
        int32 title = 0;
        ReadNumbers(rest("[TITLE "), &title, 1);
        // The number is kept with the processed text, where GetProcessedTextTitle reads it.
        // Without a processed text the tag is consumed with no effect.
        if (text != nullptr)
            text->m_ParserValue = title;
    } else if (StartsWith(tag, "[AUTOSIZE_ICONGUID")) {
        int32 values[3];
        const int32 read = ReadGUIDIcon(tag, std::strlen("[AUTOSIZE_ICONGUID"), values);
        CFontContainer* font = state.GetFont();
        // The icon is as high as a "W" in the run's current font, so a font tag earlier in the
        // text changes its size. Without a font the side is 16 pixels.
        const int32 pixels = font != nullptr ? font->GetTextExtent(u"W").m_Height : kDefaultIconSide;
        // PendingGUIDIcon converts from GUI units to pixels, so the pixel height is first turned
        // into GUI units.
        const int32 side = ScreenToGUISide(pixels);
        PendingGUIDIcon(state, format, values, read, POINT{side, side});
    } else if (StartsWith(tag, "[FIXEDSIZE_ICONGUID")) {
        // The side in pixels comes before the three icon numbers: "[FIXEDSIZE_ICONGUID 32 500 2]"
        // gives side 32, GUID 500, variation 2 and part id -1. With the side alone the count is 1,
        // so the GUID stays -1.
        int32 numbers[4] = {kDefaultIconSide, -1, 0, -1};
        const int32 read = ReadNumbers(After(tag, std::strlen("[FIXEDSIZE_ICONGUID") + 1), numbers, 4);
        const int32 values[3] = {numbers[1], numbers[2], numbers[3]};
        const int32 side = ScreenToGUISide(numbers[0]);
        // The format's default icon only when no number at all was read.
        PendingGUIDIcon(state, format, values, read, POINT{side, side});
    } else {
        // Tells ProcessText to offer the tag to the tag processor.
        return false;
    }
    return true;
}

// Uses the text processor just to split the text into tokens: there is no font, no word is placed
// and no processed text is registered. The engine's own tags are not applied here; they too are
// offered to the tag processor and kept when it declines them.
bool CTextEngine::ExpandTags(const WCHAR* text, const CTextFormat& format, CZQStringW& out)
{
    // The run gets a copy of the format whose text GUID has gone through the substitution, leaving
    // the caller's format unchanged.
    CTextFormat substituted = format;
    substituted.m_ID = static_cast<int32>(Substitute(static_cast<uint32>(format.m_ID)));
    CProcessedText local;
    std::u16string expanded;
    bool complete = true;
    {
        // The block ends the run's state before the lines and parts of the local text go back to
        // the pools below.
        CTextProcessor state(m_Parts, m_Lines);
        state.Begin(std::u16string(text != nullptr ? text : u""), SGUISize{kExpandAreaSize, kExpandAreaSize},
                    substituted, local, nullptr);
        while (state.RemainingLength() > 0) {
            const int32 kind = state.NextToken();
            if (kind == CTextProcessor::kTokenWord) {
                expanded += state.GetToken();
            } else if (kind == CTextProcessor::kTokenTag) {
                // Taken by value, because ExpandTag works on the state that holds the current
                // token, and the original tag is needed afterwards if it declines.
                const std::u16string tag = state.GetToken();
                // After a successful expansion nothing is added here, so the replacement reaches
                // the output just when the tag processor puts it back into the run, where later
                // tokens pick it up. Tags inside a replacement are therefore offered in turn.
                if (m_TagProcessor == nullptr || !m_TagProcessor->ExpandTag(state))
                    expanded += tag;
            } else {
                // The caller gets false, but the text gathered up to this token is still written
                // to out.
                complete = false;
                break;
            }
        }
    }
    // Lines and parts the run gave the local text belong to the engine's pools and have to go back
    // before it is destroyed.
    local.Free(m_Lines, m_Parts);
    out = CZQStringW(expanded.c_str(), static_cast<int32>(expanded.size()));
    return complete;
}

bool CTextEngine::ExpandTextGUID(uint32 guid, const CTextFormat& format, CZQStringW& out)
{
    // The GUID selects the text, while the format's own id is what the tag processor's run
    // carries; the two may differ.
    const CZQStringW text = GetText(guid);
    return ExpandTags(text.GetString(), format, out);
}

// --- Registry ------------------------------------------------------------------------

int32 CTextEngine::NextProcessedTextId()
{
    // Reading and counting up happen under one lock, so two threads cannot get the same id.
    CScopedLock hold(m_Lock);
    return m_NextProcessedTextId++;
}

// Takes no lock: the caller must hold m_Lock, and for as long as it uses the result, since a
// release on another thread frees the text.
CProcessedText* CTextEngine::FindProcessedText(int32 id) const
{
    const auto found = m_ProcessedTexts.find(id);
    return found != m_ProcessedTexts.end() ? found->second : nullptr;
}

CProcessedText* CTextEngine::GetProcessedText(int32 id)
{
    if (id < 1)
        return nullptr;
    CScopedLock hold(m_Lock);
    // Indexing creates a null entry for a new id, and the reference lets the allocated text go
    // straight into the map. The lock ends with this call, so a caller that goes on using the
    // pointer against other threads must hold m_Lock itself.
    CProcessedText*& text = m_ProcessedTexts[id];
    if (text == nullptr)
        text = m_ProcessedTextPool.Allocate();
    return text;
}

// Empties the text but leaves the object registered, so that ProcessText can lay it out again
// under the same id. Callers hold m_Lock, because lines and parts return to the shared pools.
void CTextEngine::FreeProcessedTextContent(CProcessedText* text)
{
    text->ReleaseRenderData();
    text->Free(m_Lines, m_Parts);
}

void CTextEngine::ReleaseProcessedText(int32 id)
{
    CScopedLock hold(m_Lock);
    const auto found = m_ProcessedTexts.find(id);
    if (found == m_ProcessedTexts.end())
        return;
    // The content goes back first, while the object still exists, then the object itself; the map
    // entry goes last because both steps reach the text through it.
    FreeProcessedTextContent(found->second);
    m_ProcessedTextPool.Free(found->second);
    m_ProcessedTexts.erase(found);
}

size_t CTextEngine::GetProcessedTextCount() const
{
    CScopedLock hold(m_Lock);
    return m_ProcessedTexts.size();
}

// --- Queries -----------------------------------------------------------------------------

POINT CTextEngine::GetProcessedTextExtent(int32 id) const
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = FindProcessedText(id);
    return text != nullptr ? text->GetSize() : POINT{0, 0};
}

int32 CTextEngine::GetProcessedTextTitle(int32 id) const
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = FindProcessedText(id);
    // 0 is also the answer for an unknown id, so it cannot be told from a "[TITLE 0]".
    return text != nullptr ? text->m_ParserValue : 0;
}

bool CTextEngine::FindAnchor(int32 id, const std::string& name, POINT& point) const
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = FindProcessedText(id);
    // For an unknown id the point is left as the caller set it.
    return text != nullptr && text->FindAnchor(name, point);
}

RECT CTextEngine::GetHyperlinkRect(int32 id, const std::string& target) const
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = FindProcessedText(id);
    return text != nullptr ? text->FindHyperlinkRect(target) : RECT{-1, -1, -1, -1};
}

bool CTextEngine::HitTestHyperlink(int32 id, const POINT& point, std::string& target, int32& number) const
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = FindProcessedText(id);
    return text != nullptr && text->FindHyperlinkAt(point, target, number);
}

void CTextEngine::HighlightHyperlink(int32 id, int32 number)
{
    CScopedLock hold(m_Lock);
    // Expects a link number as HitTestHyperlink reports it.
    if (CProcessedText* text = FindProcessedText(id))
        text->SetHyperlinkHover(number, GetLinkColor(), GetLinkHoverColor());
}

void CTextEngine::ResetHyperlinkHighlight(int32 id)
{
    CScopedLock hold(m_Lock);
    // No link has the number -1: every link part gets the link colour.
    if (CProcessedText* text = FindProcessedText(id))
        text->SetHyperlinkHover(-1, GetLinkColor(), GetLinkHoverColor());
}

void CTextEngine::OffsetProcessedText(int32 id, int32 distance)
{
    CScopedLock hold(m_Lock);
    if (CProcessedText* text = FindProcessedText(id))
        text->OffsetLines(distance);
}

void CTextEngine::ReleaseRenderData(int32 id)
{
    CScopedLock hold(m_Lock);
    if (CProcessedText* text = FindProcessedText(id))
        text->ReleaseRenderData();
}

void CTextEngine::SetProcessedTextColor(int32 id, uint32 colour)
{
    CScopedLock hold(m_Lock);
    // Enters the lock a second time on this thread. An unknown id of at least 1 is registered here
    // and the colour is set on its empty text.
    if (CProcessedText* text = GetProcessedText(id))
        text->SetColor(colour);
}

// The index counts through the whole text, not within the line. With lines of 10 and 8 characters,
// a point in the second line at its character 3 gives 10 + 3 = 13. A line's top belongs to it, its
// bottom does not. A y that no line covers, whether above, between or below, gives the total, 18.
int32 CTextEngine::GetCharIndexAt(int32 id, int32 x, int32 y)
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = GetProcessedText(id);
    if (text == nullptr)
        return 0;
    int32 before = 0;
    for (const CTextLine* line : text->m_Lines) {
        if (y >= line->m_Rect.top && y < line->m_Rect.bottom)
            return before + CProcessedText::IndexInLine(*line, x);
        before += line->CharacterCount();
    }
    return before;
}

int32 CTextEngine::GetLineCount(int32 id)
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = GetProcessedText(id);
    return text != nullptr ? text->GetLineCount() : 0;
}

int32 CTextEngine::GetLineEndIndex(int32 id, int32 line)
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = GetProcessedText(id);
    // A line number outside the text answers 0, so callers cannot tell it from a real index of 0.
    if (text == nullptr || line < 0 || line >= text->GetLineCount())
        return 0;
    return text->GetLineEndIndex(line);
}

int32 CTextEngine::GetLineOfChar(int32 id, int32 index)
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = GetProcessedText(id);
    if (text == nullptr)
        return 0;
    int32 start = 0;
    for (int32 line = 0; line < text->GetLineCount(); ++line) {
        const int32 end = start + text->GetLineCharacterCount(line);
        if (start <= index && index <= end)
            return line;
        start = end;
    }
    return text->GetLineCount();
}

int32 CTextEngine::GetFirstLineHeight(int32 id)
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = GetProcessedText(id);
    // front() needs at least one line, and a text just registered for a new id has none.
    if (text == nullptr || text->m_Lines.empty())
        return 0;
    const RECT& rect = text->m_Lines.front()->m_Rect;
    return rect.bottom - rect.top;
}

int32 CTextEngine::GetLineRight(int32 id, int32 line)
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = GetProcessedText(id);
    return text != nullptr ? text->GetLineRight(line) : 0;
}

POINT CTextEngine::GetCharPosition(int32 id, int32 index, bool flag)
{
    CScopedLock hold(m_Lock);
    const CProcessedText* text = GetProcessedText(id);
    if (text == nullptr)
        return {0, 0};
    int32 start = 0;
    for (const CTextLine* line : text->m_Lines) {
        const int32 end = start + line->CharacterCount();
        // The flag decides where an index on a line border goes. With lines of 10 and 8
        // characters, index 10 is the end of the first line without the flag and the start of the
        // second with it. At the very end, index 18, the flag leaves no line that matches, and the
        // answer is {0, 0}.
        if (start <= index && (index < end || (!flag && index == end)))
            return {CProcessedText::XInLine(*line, index - start), line->m_Rect.top};
        start = end;
    }
    return {0, 0};
}

void CTextEngine::RenderProcessedText(const RECT& box, const RECT& clip, uint32 modulation, int32 id, float alpha,
                                      const SGUIPointF& scale, const SGUIPointF& offset, const CTextCursor* cursor)
{
    // Held throughout the drawing, so that no other thread can lay the text out again or release
    // it while its lines are in use.
    CScopedLock hold(m_Lock);
    if (const CProcessedText* text = GetProcessedText(id))
        text->Draw(box, clip, scale, offset, cursor, alpha, modulation);
}

void CTextEngine::RenderProcessedTextAt(int32 x, int32 y, uint32 modulation, int32 id, float alpha,
                                        const CTextCursor* cursor)
{
    // The clip starts at the origin, so what lies left of or above it is cut off.
    const RECT clip{0, 0, INT32_MAX, INT32_MAX};
    // Right and bottom are coordinates, not a width and height: the box runs from x, y to 1 << 30
    // on both axes, which leaves the text practically unbounded. The lock is taken in
    // RenderProcessedText.
    const RECT box{x, y, kUnboundedBox, kUnboundedBox};
    RenderProcessedText(box, clip, modulation, id, alpha, SGUIPointF{1.0f, 1.0f}, SGUIPointF{}, cursor);
}
