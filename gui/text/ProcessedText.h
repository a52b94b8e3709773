#pragma once
// A laid-out text: lines of placed parts (words, icons, pictures), the icons
// beside the text, the hyperlinks and the anchors, with the queries the text
// elements ask and the drawing. Lines and parts come from pools the text
// engine owns.

#include "engine/services/FreeingObjectPool.h"
#include "gui/definitions/GUIRenderer.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <string>
#include <vector>

class C3DIconContainer;
class CFontContainer;

struct CTextPart
{
    uint32 m_Color = 0;
    std::u16string m_Text;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_X = 0;
    int32 m_Y = 0;
    CFontContainer* m_Font = nullptr;
    C3DIconContainer* m_Image = nullptr;
    int32 m_ImageCell = 0;
    const void* m_Hyperlink = nullptr;
    int32 m_IconGUID = -1;
    int32 m_IconVariation = 0;
    uint32 m_Texture = 0;
    bool m_TextureLoaded = false;
    bool m_Grey = false;
    // The number an icon tag gave the part; -1 for none.
    int32 m_PartId = -1;

    void Reset() { *this = CTextPart(); }
    int32 Right() const { return m_X + m_Width; }
    int32 Bottom() const { return m_Y + m_Height; }
};

struct CTextLine
{
    std::vector<CTextPart*> m_Parts;
    RECT m_Rect = {0, 0, 0, 0};
    int32 m_AlignOffset = 0;
    const void* m_Hyperlink = nullptr;
    uint32 m_BackgroundColor = 0;
    int32 m_RightIndent = 0;

    void Reset() { *this = CTextLine(); }
    int32 CharacterCount() const;
};

struct CTextMarginIcon
{
    RECT m_Rect = {0, 0, 0, 0};
    int32 m_GUID = -1;
    int32 m_Variation = 0;
};

struct CTextHyperlink
{
    RECT m_Rect = {0, 0, 0, 0};
    std::string m_Target;
    int32 m_Number = 0;
    CTextPart* m_Part = nullptr;
};

struct CTextAnchor
{
    POINT m_Position = {0, 0};
    std::string m_Name;
};

// The selection and caret a processed text draws.
struct CTextCursor
{
    uint32 m_SelectedTextColor = 0xFF000000u;
    uint32 m_SelectionBackground = 0xFFFFFFFFu;
    int32 m_SelectionStart = 0;
    int32 m_SelectionLength = 0;
    int32 m_CaretIndex = -1;
    uint32 m_CaretColor = 0xFFFFFFFFu;
    int32 m_CaretHeight = 0;
};

class CProcessedText
{
public:
    CProcessedText() = default;
    CProcessedText(const CProcessedText&) = delete;
    CProcessedText& operator=(const CProcessedText&) = delete;

    // Gives the lines and parts back to their pools and forgets the rest.
    void Free(CFreeingObjectPool<CTextLine>& lines, CFreeingObjectPool<CTextPart>& parts);

    POINT GetSize() const { return m_Size; }
    int32 GetLineCount() const { return static_cast<int32>(m_Lines.size()); }
    int32 GetFirstLineTop() const;
    int32 GetLineRight(int32 line) const;
    int32 GetLineCharacterCount(int32 line) const;
    int32 GetLineEndIndex(int32 line) const;
    int32 IndexAt(int32 x, int32 y) const;
    // The index within the line of the character at x.
    static int32 IndexInLine(const CTextLine& line, int32 x);
    // The x of the character offset characters into the line.
    static int32 XInLine(const CTextLine& line, int32 offset);
    POINT PositionOf(int32 index, bool atEnd) const;
    bool FindAnchor(const std::string& name, POINT& position) const;
    RECT FindHyperlinkRect(const std::string& name) const;
    bool FindHyperlinkAt(const POINT& point, std::string& target, int32& number) const;
    // Every link part gets the link colour, those of the numbered link the
    // hover colour (-1 hovers none).
    void SetHyperlinkHover(int32 number, uint32 linkColor, uint32 hoverColor);
    void SetColor(uint32 colour);
    void ShiftHyperlinks(int32 dx);
    // Moves every line, its parts and what lies on them down by dy.
    void OffsetLines(int32 dy);
    // Gives back the textures the parts hold for drawing.
    void ReleaseRenderData();
    void Draw(const RECT& rect, const RECT& clip, const SGUIPointF& scale, const SGUIPointF& offset,
              const CTextCursor* cursor, float alpha = 1.0f, uint32 modulation = 0xFFFFFFFFu) const;

    std::vector<CTextMarginIcon> m_MarginIcons;
    std::vector<CTextHyperlink> m_Hyperlinks;
    std::vector<CTextAnchor> m_Anchors;
    std::vector<CTextLine*> m_Lines;
    POINT m_Size = {0, 0};
    int32 m_WidthLimit = 0x7FFFFFFF;
    int32 m_ParserValue = 0;
};
