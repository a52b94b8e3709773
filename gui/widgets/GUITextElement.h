#pragma once
// The part of a widget that holds and shows one text: where the text comes
// from (a text GUID, a borrowed or private wide string, or literal text), its
// format, alignment and sizing, and the number under which the text engine
// keeps its laid-out form. A changed text is never laid out on the render
// path: its render queues it in the GUI core's set, which lays the queued
// ones out once a frame, so a changed text is drawn one frame late.
//
// Embedded by value in widgets; setters run on GUI threads only (the
// element has no lock).

#include "engine/base/ZQString.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/text/TextFormat.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

class CGUIWnd;
class CGUITextSetting;

// The edit field's marking, handed unchanged to the text engine when drawn.
struct SGUIEditMarking
{
    uint32 m_MarkingColor = 0xFFFFFFFFu;
    uint32 m_MarkedTextColor = 0;
    int32 m_SelectionStart = -1;
    int32 m_SelectionLength = 0;
    int32 m_CursorPosition = -1;
    uint32 m_CursorColor = 0xFFFFFFFFu;
    int32 m_CharacterHeight = 30;
    int32 m_CursorOrigin = 0;
    uint8 m_Flag = 0;
};

struct CGUITextElementState
{
    static constexpr uint32 kVerticalCentre = 0x01;
    static constexpr uint32 kVerticalBottom = 0x02;
    static constexpr uint32 kHorizontalCentre = 0x04;
    static constexpr uint32 kHorizontalRight = 0x08;
    static constexpr uint32 kProcessed = 0x10;
    static constexpr uint32 kResizeOwner = 0x20;
    static constexpr uint32 kAutoUpdate = 0x40;

    enum EKind : int32
    {
        kNone = 0,
        kGUID = 1,
        kBorrowed = 2,
        kPrivate = 3,
        kLiteral = 4
    };

    int32 m_Kind = kNone;
    uint32 m_Flags = kProcessed;
    int32 m_MaxWidth = 0x7FFFFFFF;
    int32 m_ProcessedTextId = -1;
    const WCHAR* m_String = nullptr;
    int32 m_TextGUID = -1;
    CZQStringW m_Literal;
    // The layout box in screen pixels before processing, the processed size in GUI units after.
    SGUISize m_Size;
    CTextFormat m_Format;
};

class CGUITextElement
{
public:
    CGUITextElement() = default;
    // Two copies show the same processed text until one is processed again.
    CGUITextElement(const CGUITextElement& other);
    CGUITextElement& operator=(const CGUITextElement& other);
    virtual ~CGUITextElement();

    void Init();
    void SetOwner(CGUIWnd* owner) { m_Owner = owner; }
    CGUIWnd* GetOwner() const { return m_Owner; }
    void EnsureState();
    void Clear();

    // A negative GUID leaves the element empty; release frees the processed text.
    void SetTextGUID(int32 guid, bool release);
    void SetTextPointer(const WCHAR* text, bool owned, bool release);
    void SetText(const CZQStringW& text, bool release);
    void SetTextA(const CZQString& text, bool release);
    // Appended to literal text without marking it changed; else SetText.
    void AppendText(const WCHAR* text);

    int32 GetTextGUID() const;
    bool HasText() const;
    int32 GetProcessedTextId() const;
    SGUISize GetTextSize() const;
    const CGUITextElementState* GetState() const { return m_State; }

    void Invalidate(bool autoUpdate);
    void SetResizeOwner(bool on);
    void SetMaxWidth(int32 pixels);
    void SetVerticalAlignment(int32 alignment);
    void SetHorizontalAlignment(int32 alignment);
    // Marks the text changed: the caller edits the format.
    CTextFormat& GetFormat();
    void SetFormatGUID(int32 guid);
    void SetStateFlags(uint32 mask, bool on);
    void SetFormatFlag(uint32 mask, bool on);
    bool IsAutoUpdate() const;

    void SetEditMarking(const SGUIEditMarking& marking) { m_EditMarking = marking; }
    void ResetEditMarking() { m_EditMarking = SGUIEditMarking(); }
    const SGUIEditMarking& GetEditMarking() const { return m_EditMarking; }

    // rect: the owner's inner rectangle on the screen in GUI units; origin:
    // the top-left corner of the owner's outer rectangle.
    void Render(const RECT& rect, const RECT& clip, float alpha, const SGUIPointF& scale, const SGUIPointF& origin);
    // Lays the changed text out; false when there was nothing to do.
    virtual bool Process(bool fitWidth);
    // Out of the core's set, the text and its processed form gone.
    void Release();

private:
    void FreePrivateString();
    void ReleaseProcessed();

    CGUIWnd* m_Owner = nullptr;
    CGUITextElementState* m_State = nullptr;
    SGUIEditMarking m_EditMarking;
};

// The text setting of a definition applied to the element.
void ApplyTextSetting(CGUITextElement& element, const CGUITextSetting& setting);
// The same from plain values: the line break sets or clears its flag only,
// the colour is stored as given, codes 1 and 2 align, others do not.
void SetTextElementFormat(CGUITextElement& element, int32 textGuid, const char* fontName, bool resizeParent,
                          bool autoUpdate, bool lineBreak, uint32 color, int32 horizontal, int32 vertical);
