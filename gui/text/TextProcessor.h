#pragma once
// The text processor of one layout run: it cuts a text into words and tags,
// places words into lines (breaking, splitting, dots, alignment, margin
// icons, hyperlinks) and fills a processed text. The text engine drives it
// and its tag parser calls the operations below.

#include "engine/services/FreeingObjectPool.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextFormat.h"

#include <string>
#include <vector>

class CFontContainer;

class CTextProcessor
{
public:
    static constexpr int32 kMaxToken = 2047;
    static constexpr int32 kTokenNone = 0;
    static constexpr int32 kTokenWord = 1;
    static constexpr int32 kTokenTag = 2;

    CTextProcessor(CFreeingObjectPool<CTextPart>& parts, CFreeingObjectPool<CTextLine>& lines);
    ~CTextProcessor();
    CTextProcessor(const CTextProcessor&) = delete;
    CTextProcessor& operator=(const CTextProcessor&) = delete;

    void Begin(const std::u16string& text, const SGUISize& layout, const CTextFormat& format, CProcessedText& out,
               CFontContainer* font);
    int32 RemainingLength() const { return static_cast<int32>(m_Text.size() - m_Position); }
    // The kind of the token read (none at the end); always consumes it.
    int32 NextToken();
    const std::u16string& GetToken() const { return m_Token; }
    int32 GetTokenKind() const { return m_TokenKind; }
    void StartWord();
    void PlaceWord();
    void NewLine();
    void SetFont(CFontContainer* font);
    void SetColor(uint32 colour) { m_Color = colour; }
    // The format's colour with its flag, else the font's default colour, else white.
    void ResetColor();
    void PushColor() { m_ColorStack.push_back(m_Color); }
    // False (colour unchanged) when nothing was pushed.
    bool PopColor();
    // Also of the current line; 0 is no background.
    void SetBackgroundColor(uint32 colour);
    void ResetBackgroundColor() { SetBackgroundColor(0); }
    void SetAlignment(int32 mode) { m_Alignment = mode; }
    void SetLeftIndent(int32 guiUnits) { m_LeftIndent = guiUnits; }
    void SetRightIndent(int32 guiUnits) { m_RightIndent = guiUnits; }
    void AddLineSpace(int32 pixels);
    void MoveToCenter();
    void AddLeftIcon(int32 guid, int32 variation);
    void AddRightIcon(int32 guid, int32 variation);
    void AddAnchor(const std::string& name);
    void StartHyperlink(const std::string& target);
    void EndHyperlink() { m_HyperlinkActive = false; }
    void InsertText(const std::u16string& text) { m_Text.insert(m_Position, text); }
    // Where the texts that the tag interface inserted end, as the length left
    // to parse after each, innermost last: the nesting of what is parsed now.
    std::vector<int32>& GetInsertMarks() { return m_InsertMarks; }
    // A part that is not a word (icon, picture) waits at the pen to be placed;
    // the processor owns it from here on.
    void SetPendingPart(CTextPart* part);
    CTextPart* NewPart();
    // Closes the last line at the next PlaceWord.
    void SetEnd(bool end) { m_End = end; }
    // Begin, then every token through PlaceWord (tags are dropped), then the end.
    void ProcessPlain();

    POINT GetCursor() const { return m_Cursor; }
    CFontContainer* GetFont() const { return m_Font; }
    const CTextFormat& GetFormat() const { return m_Format; }
    const SGUISize& GetLayoutSize() const { return m_Layout; }
    CProcessedText* GetProcessedText() const { return m_Out; }
    uint32 GetBackgroundColor() const { return m_BackgroundColor; }
    int32 GetAlignment() const { return m_Alignment; }
    uint32 GetColor() const { return m_Color; }
    bool IsWrapping() const { return (m_Format.m_Flags & CTextFormat::kWidthLimit) != 0; }

private:
    void Bounds(int32 top, int32 bottom, int32& left, int32& right) const;
    SGUISize Measure(CFontContainer* font, const std::u16string& text) const;
    void Remeasure(CTextPart& part) const;
    void AlignLine(CTextLine& line) const;
    void AppendLine();
    void StartLine(int32 top);
    void PutOnLine(CTextPart* part);
    int32 GluedWidth() const;

    CFreeingObjectPool<CTextPart>& m_PartPool;
    CFreeingObjectPool<CTextLine>& m_LinePool;
    CTextFormat m_Format;
    SGUISize m_Layout;
    CProcessedText* m_Out = nullptr;
    std::u16string m_Text;
    size_t m_Position = 0;
    std::u16string m_Token;
    int32 m_TokenKind = kTokenNone;
    POINT m_Cursor = {0, 0};
    POINT m_WordEnd = {0, 0};
    CTextLine* m_Line = nullptr;
    CTextPart* m_Word = nullptr;
    CFontContainer* m_Font = nullptr;
    uint32 m_Color = 0xFFFFFFFFu;
    std::vector<uint32> m_ColorStack;
    uint32 m_BackgroundColor = 0;
    int32 m_LeftIndent = 0;
    int32 m_RightIndent = 0;
    int32 m_Alignment = 0;
    bool m_HyperlinkActive = false;
    std::string m_HyperlinkTarget;
    int32 m_HyperlinkCount = 0;
    bool m_End = false;
    std::vector<int32> m_InsertMarks;
};

// The engine's tag parser and the game's tag processor know the processor
// under this name.
using CTextLayoutState = CTextProcessor;
