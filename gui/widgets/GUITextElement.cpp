/*
 * Keeps one text for a widget and takes it from its source to the screen in two stages. The
 * setters create the state on first use, store the source or the look, and mostly clear the
 * processed flag. Render then queues the element with the core and draws the form the engine holds
 * under the element's number. Process does the layout itself: it works out the box in pixels, has
 * the engine lay the text out, turns the extent back into GUI units and may resize the owner
 * window.
 */
#include "gui/widgets/GUITextElement.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"

#include <algorithm>
#include <cstring>

namespace
{
// Null while there is no GUI core, so every caller below tests the result before using it.
CTextEngine* TextEngine()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetTextEngine() : nullptr;
}

CGUIScreen* Screen() { return CGUIScreen::GetInstance(); }

// The size is in GUI units; Process converts it with GUIToScreen before the engine sees it.
SGUISize OwnerSize(CGUIWnd* owner)
{
    if (owner == nullptr)
        return SGUISize{};
    const RECT rect = owner->GetRect(false);
    return SGUISize{rect.right - rect.left, rect.bottom - rect.top};
}

// The terminating zero is counted in, so a text of two characters allocates three. The caller owns
// the array and must free it with delete[]; text must not be null, since it is read at once.
WCHAR* CopyWide(const WCHAR* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    auto* copy = new WCHAR[length + 1];
    std::memcpy(copy, text, (length + 1) * sizeof(WCHAR));
    return copy;
}
} // namespace

// The member initialisers have already set m_State to null here, so the assignment finds no old
// state to delete.
CGUITextElement::CGUITextElement(const CGUITextElement& other) { *this = other; }

CGUITextElement& CGUITextElement::operator=(const CGUITextElement& other)
{
    // Without this test a self-assignment would delete the very state it is about to copy.
    if (this == &other)
        return *this;
    m_EditMarking = other.m_EditMarking;
    if (m_State != nullptr) {
        // The processed text may be shown by a copy: it stays.
        Clear();
        // The state has no destructor of its own for m_String, so Clear must free a private string
        // before the state is deleted.
        delete m_State;
        m_State = nullptr;
    }
    // The owner is copied as well: a copy embedded in another widget needs SetOwner afterwards, or
    // it would measure and resize the first widget.
    m_Owner = other.m_Owner;
    if (other.m_State != nullptr) {
        m_State = new CGUITextElementState(*other.m_State);
        // The state's copy duplicated only the pointer. A private string gets its own array, as
        // otherwise both elements would delete the same one; a borrowed pointer is simply shared.
        if (m_State->m_Kind == CGUITextElementState::kPrivate && m_State->m_String != nullptr)
            m_State->m_String = CopyWide(m_State->m_String);
        else if (m_State->m_Kind != CGUITextElementState::kBorrowed)
            m_State->m_String = nullptr;
    }
    return *this;
}

CGUITextElement::~CGUITextElement() { Release(); }

void CGUITextElement::Init()
{
    // Nothing is freed here, so a state the element still holds must go through Release first.
    m_Owner = nullptr;
    m_State = nullptr;
    ResetEditMarking();
}

// The state is created on first use, and the setters call this before they touch it. The number is
// drawn from the engine once and kept for the state's life, so each new layout replaces the one
// before it under the same number.
void CGUITextElement::EnsureState()
{
    if (m_State != nullptr)
        return;
    m_State = new CGUITextElementState;
    CTextEngine* engine = TextEngine();
    m_State->m_ProcessedTextId = engine != nullptr ? engine->NextProcessedTextId() : -1;
    m_State->m_Size = OwnerSize(m_Owner);
}

// Only the private kind is deleted; a borrowed pointer is just forgotten. It reads m_Kind, so it
// has to run before the kind is changed.
void CGUITextElement::FreePrivateString()
{
    if (m_State != nullptr && m_State->m_Kind == CGUITextElementState::kPrivate)
        delete[] m_State->m_String;
    if (m_State != nullptr)
        m_State->m_String = nullptr;
}

void CGUITextElement::Clear()
{
    if (m_State == nullptr)
        return;
    FreePrivateString();
    m_State->m_TextGUID = -1;
    m_State->m_Literal = CZQStringW();
    m_State->m_Kind = CGUITextElementState::kNone;
    // With no text there is nothing to lay out: the flag makes Process return at once until a
    // setter clears it.
    m_State->m_Flags |= CGUITextElementState::kProcessed;
}

void CGUITextElement::ReleaseProcessed()
{
    if (CTextEngine* engine = TextEngine(); engine != nullptr && m_State != nullptr)
        engine->ReleaseProcessedText(m_State->m_ProcessedTextId);
}

void CGUITextElement::SetTextGUID(int32 guid, bool release)
{
    EnsureState();
    Clear();
    // A negative GUID keeps the cleared state, so HasText is false and Process has no work.
    if (guid >= 0) {
        m_State->m_TextGUID = guid;
        m_State->m_Kind = CGUITextElementState::kGUID;
        m_State->m_Flags &= ~CGUITextElementState::kProcessed;
    }
    if (release)
        ReleaseProcessed();
}

// An owned text must come from new WCHAR[], because it ends in delete[]. A borrowed one must
// outlive its use here, as Process reads the pointer later and not during this call.
void CGUITextElement::SetTextPointer(const WCHAR* text, bool owned, bool release)
{
    EnsureState();
    Clear();
    if (text == nullptr)
        return;
    m_State->m_String = text;
    m_State->m_Kind = owned ? CGUITextElementState::kPrivate : CGUITextElementState::kBorrowed;
    m_State->m_Flags &= ~CGUITextElementState::kProcessed;
    if (release)
        ReleaseProcessed();
}

// An empty string still counts as literal text, so HasText is true after it.
void CGUITextElement::SetText(const CZQStringW& text, bool release)
{
    EnsureState();
    Clear();
    m_State->m_Literal = text;
    m_State->m_Kind = CGUITextElementState::kLiteral;
    m_State->m_Flags &= ~CGUITextElementState::kProcessed;
    if (release)
        ReleaseProcessed();
}

void CGUITextElement::SetTextA(const CZQString& text, bool release) { SetText(CZQStringW(text), release); }

void CGUITextElement::AppendText(const WCHAR* text)
{
    // Only literal text can grow. Any other source is replaced, so appending to a GUID text drops
    // the GUID, and a null then leaves an empty literal.
    if (m_State != nullptr && m_State->m_Kind == CGUITextElementState::kLiteral) {
        if (text != nullptr)
            m_State->m_Literal += text;
        return;
    }
    SetText(CZQStringW(text != nullptr ? text : u""), true);
}

int32 CGUITextElement::GetTextGUID() const
{
    return m_State != nullptr && m_State->m_Kind == CGUITextElementState::kGUID ? m_State->m_TextGUID : -1;
}

bool CGUITextElement::HasText() const { return m_State != nullptr && m_State->m_Kind != CGUITextElementState::kNone; }

int32 CGUITextElement::GetProcessedTextId() const { return m_State != nullptr ? m_State->m_ProcessedTextId : -1; }

SGUISize CGUITextElement::GetTextSize() const { return m_State != nullptr ? m_State->m_Size : SGUISize{}; }

bool CGUITextElement::IsAutoUpdate() const
{
    return m_State != nullptr && (m_State->m_Flags & CGUITextElementState::kAutoUpdate) != 0;
}

void CGUITextElement::Invalidate(bool autoUpdate)
{
    EnsureState();
    m_State->m_Flags &= ~CGUITextElementState::kProcessed;
    SetStateFlags(CGUITextElementState::kAutoUpdate, autoUpdate);
}

void CGUITextElement::SetResizeOwner(bool on)
{
    EnsureState();
    SetStateFlags(CGUITextElementState::kResizeOwner, on);
    m_State->m_Flags &= ~CGUITextElementState::kProcessed;
}

void CGUITextElement::SetMaxWidth(int32 pixels)
{
    EnsureState();
    // Only stored here; Process reads it the next time the text is laid out.
    m_State->m_MaxWidth = pixels;
}

void CGUITextElement::SetVerticalAlignment(int32 alignment)
{
    EnsureState();
    // Both bits are cleared first so that at most one is set afterwards: 1 centres, 2 aligns to
    // the bottom, and any other code leaves neither.
    m_State->m_Flags &= ~(CGUITextElementState::kVerticalCentre | CGUITextElementState::kVerticalBottom);
    if (alignment == 1)
        m_State->m_Flags |= CGUITextElementState::kVerticalCentre;
    else if (alignment == 2)
        m_State->m_Flags |= CGUITextElementState::kVerticalBottom;
    m_State->m_Flags &= ~CGUITextElementState::kProcessed;
}

void CGUITextElement::SetHorizontalAlignment(int32 alignment)
{
    EnsureState();
    // The codes here are 4 and 8, not 1 and 2; any other value clears both bits.
    // SetTextElementFormat translates its own codes before calling.
    m_State->m_Flags &= ~(CGUITextElementState::kHorizontalCentre | CGUITextElementState::kHorizontalRight);
    if (alignment == 4)
        m_State->m_Flags |= CGUITextElementState::kHorizontalCentre;
    else if (alignment == 8)
        m_State->m_Flags |= CGUITextElementState::kHorizontalRight;
    m_State->m_Flags &= ~CGUITextElementState::kProcessed;
}

CTextFormat& CGUITextElement::GetFormat()
{
    EnsureState();
    m_State->m_Flags &= ~CGUITextElementState::kProcessed;
    return m_State->m_Format;
}

void CGUITextElement::SetFormatGUID(int32 guid)
{
    EnsureState();
    // Process overwrites this number with the text's own when the source is a GUID, so the value
    // lasts for pointer and literal texts only.
    m_State->m_Format.m_ID = guid;
}

void CGUITextElement::SetStateFlags(uint32 mask, bool on)
{
    EnsureState();
    if (on)
        m_State->m_Flags |= mask;
    else
        m_State->m_Flags &= ~mask;
}

void CGUITextElement::SetFormatFlag(uint32 mask, bool on)
{
    EnsureState();
    const bool now = (m_State->m_Format.m_Flags & mask) == mask;
    // An unchanged flag returns early, which spares a new layout when a caller sets the same value
    // again and again.
    if (now == on)
        return;
    if (on)
        m_State->m_Format.m_Flags |= mask;
    else
        m_State->m_Format.m_Flags &= ~mask;
    Invalidate(IsAutoUpdate());
}

bool CGUITextElement::Process(bool fitWidth)
{
    using S = CGUITextElementState;
    if (m_State == nullptr || (m_State->m_Flags & S::kProcessed) != 0)
        return false;
    CTextFormat& format = m_State->m_Format;
    // The state's alignment bits decide. Alignment bits written straight into the format are
    // dropped here, and if both state bits are set, right wins over centre.
    format.m_Flags &= ~(CTextFormat::kCentred | CTextFormat::kRightAligned);
    if ((m_State->m_Flags & (S::kHorizontalCentre | S::kHorizontalRight)) == S::kHorizontalCentre)
        format.m_Flags |= CTextFormat::kCentred;
    else if ((m_State->m_Flags & S::kHorizontalRight) != 0)
        format.m_Flags |= CTextFormat::kRightAligned;

    CGUIScreen* screen = Screen();
    int32 ownerWidth = 0;
    // Each of these flags needs a width to work against: breaking, shortening and aligning mean
    // nothing without a box.
    constexpr uint32 kBoxed =
        CTextFormat::kLineBreak | CTextFormat::kDots | CTextFormat::kCentred | CTextFormat::kRightAligned;
    if ((format.m_Flags & kBoxed) != 0) {
        format.m_Flags |= CTextFormat::kWidthLimit;
        if (m_Owner != nullptr) {
            const SGUISize size = OwnerSize(m_Owner);
            int32 width = size.m_Width;
            int32 height = size.m_Height;
            if (screen != nullptr)
                screen->GUIToScreen(width, height);
            m_State->m_Size = SGUISize{width, height};
            // Kept in GUI units, unlike m_Size, because SetContentSize below is called with GUI
            // units.
            if ((m_State->m_Flags & S::kResizeOwner) != 0)
                ownerWidth = size.m_Width;
        }
        // The default maximum of 0x7FFFFFFF leaves the width as it is; a maximum of 200 cuts a box
        // of 320 pixels to 200.
        m_State->m_Size.m_Width = std::min(m_State->m_Size.m_Width, m_State->m_MaxWidth);
    } else {
        m_State->m_Size = SGUISize{3000, 200};
    }

    CTextEngine* engine = TextEngine();
    const int32 id = m_State->m_ProcessedTextId;
    if (engine != nullptr) {
        // The old form goes first, as the new one is stored under the same number.
        engine->ReleaseProcessedText(id);
        switch (m_State->m_Kind) {
        case S::kGUID:
            format.m_ID = m_State->m_TextGUID;
            engine->ProcessTextGUID(m_State->m_Size, format, id);
            break;
        case S::kBorrowed:
        case S::kPrivate:
            engine->ProcessText(m_State->m_String, m_State->m_Size, format, id);
            break;
        case S::kLiteral:
            engine->ProcessText(m_State->m_Literal.GetString(), m_State->m_Size, format, id);
            break;
        default: break;
        }
    }
    POINT extent = engine != nullptr ? engine->GetProcessedTextExtent(id) : POINT{0, 0};
    int32 width = extent.x;
    int32 height = extent.y;
    if (screen != nullptr)
        screen->ScreenToGUI(width, height);
    // From here m_Size is the size of the laid-out text and no longer the box; Render uses its
    // height for vertical alignment.
    m_State->m_Size = SGUISize{width, height};

    if (m_Owner != nullptr && (m_State->m_Flags & S::kResizeOwner) != 0) {
        // Broken text keeps the owner's width and changes only its height, unless fitWidth asks
        // for the text's own width. Otherwise the next layout would break against an ever narrower
        // window.
        int32 newWidth = width;
        if ((format.m_Flags & CTextFormat::kLineBreak) != 0 && !fitWidth)
            newWidth = ownerWidth;
        // At least 1 each way, so an empty text does not collapse the owner to nothing.
        newWidth = std::max(newWidth, 1);
        const int32 newHeight = std::max(height, 1);
        m_Owner->SetContentSize(RECT{0, 0, newWidth, newHeight}, (m_State->m_Flags & S::kVerticalBottom) != 0);
    }
    m_State->m_Flags |= S::kProcessed;
    return true;
}

void CGUITextElement::Render(const RECT& rect, const RECT& clip, float alpha, const SGUIPointF& scale,
                             const SGUIPointF& origin)
{
    using S = CGUITextElementState;
    if (m_State == nullptr || m_Owner == nullptr)
        return;
    CGUICore* core = CGUICore::GetInstance();
    if ((m_State->m_Flags & S::kAutoUpdate) != 0 || (m_State->m_Flags & S::kProcessed) == 0) {
        Invalidate(true);
        if (core != nullptr)
            core->QueueTextElement(this);
    }
    CGUIScreen* screen = Screen();
    float textHeight = static_cast<float>(m_State->m_Size.m_Height);
    // An empty edit field has no text height, so the caret's character height stands in and the
    // caret is aligned as a line of text would be.
    if (textHeight == 0.0f && m_EditMarking.m_CursorPosition != -1) {
        float x = 0.0f;
        float y = static_cast<float>(m_EditMarking.m_CharacterHeight);
        if (screen != nullptr)
            screen->ScreenToGUI(x, y);
        textHeight = y;
    }
    const SGUISize owner = OwnerSize(m_Owner);
    float offset = 0.0f;
    // An owner 40 high with text 20 high gives an offset of 10 when centred and 20 at the bottom.
    // Text higher than the owner gives 0, so its first line stays in view.
    if ((m_State->m_Flags & S::kVerticalCentre) != 0)
        offset = std::max((static_cast<float>(owner.m_Height) - textHeight) * 0.5f, 0.0f);
    else if ((m_State->m_Flags & S::kVerticalBottom) != 0)
        offset = std::max(static_cast<float>(owner.m_Height) - textHeight, 0.0f);
    CTextEngine* engine = TextEngine();
    if (engine == nullptr)
        return;
    // The form found changed takes the offset now; the next processing builds a fresh one.
    if ((m_State->m_Flags & S::kProcessed) == 0)
        engine->OffsetProcessedText(m_State->m_ProcessedTextId, static_cast<int32>(offset));

    const int32 width = static_cast<int32>(static_cast<float>(rect.right - rect.left) * scale.m_X);
    const int32 height = static_cast<int32>(static_cast<float>(rect.bottom - rect.top) * scale.m_Y);
    int32 left = rect.left;
    int32 top = rect.top + static_cast<int32>(offset);
    // Both corners are completed in GUI units before GUIToScreen changes them in place.
    int32 right = left + width;
    int32 bottom = top + height;
    if (screen != nullptr) {
        screen->GUIToScreen(left, top);
        screen->GUIToScreen(right, bottom);
    }
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    // White with the alpha in the top byte: 0.5 gives 127, so 0x7FFFFFFF. The clamp keeps the
    // product within that byte.
    const uint32 colour = (static_cast<uint32>(clamped * 255.0f) << 24) | 0xFFFFFFu;
    CTextCursor cursor;
    cursor.m_SelectionBackground = m_EditMarking.m_MarkingColor;
    cursor.m_SelectedTextColor = m_EditMarking.m_MarkedTextColor;
    cursor.m_SelectionStart = m_EditMarking.m_SelectionStart;
    cursor.m_SelectionLength = m_EditMarking.m_SelectionLength;
    cursor.m_CaretIndex = m_EditMarking.m_CursorPosition;
    cursor.m_CaretColor = m_EditMarking.m_CursorColor;
    cursor.m_CaretHeight = m_EditMarking.m_CharacterHeight;
    engine->RenderProcessedText(RECT{left, top, right, bottom}, clip, colour, m_State->m_ProcessedTextId, clamped,
                                scale, origin, &cursor);
}

void CGUITextElement::Release()
{
    if (m_State == nullptr)
        return;
    // Render gave the core this element's address, so it is taken back before the state goes.
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnqueueTextElement(this);
    Clear();
    // Needs m_State for the number and therefore comes before the delete.
    ReleaseProcessed();
    delete m_State;
    m_State = nullptr;
}

void ApplyTextSetting(CGUITextElement& element, const CGUITextSetting& setting)
{
    // The text comes first because SetTextGUID clears the state, while the format, alignment and
    // sizing set afterwards are kept by later text changes.
    element.SetTextGUID(setting.m_TextGUID, true);
    CTextFormat& format = element.GetFormat();
    format.m_FontName = setting.m_FontName;
    format.m_Color = setting.m_Color;
    format.m_Flags = setting.m_Flags;
    element.SetVerticalAlignment(static_cast<int32>(setting.m_VerticalAlignment));
    element.SetHorizontalAlignment(static_cast<int32>(setting.m_HorizontalAlignment));
    element.Invalidate(setting.m_AutoUpdate != 0);
    element.SetResizeOwner(setting.m_ResizeParentWindow != 0);
    element.SetMaxWidth(setting.m_ParentWindowMaxWidth);
}

void SetTextElementFormat(CGUITextElement& element, int32 textGuid, const char* fontName, bool resizeParent,
                          bool autoUpdate, bool lineBreak, uint32 color, int32 horizontal, int32 vertical)
{
    element.SetTextGUID(textGuid, true);
    CTextFormat& format = element.GetFormat();
    format.m_FontName = fontName != nullptr ? fontName : "";
    format.m_Color = color;
    if (lineBreak)
        format.m_Flags |= CTextFormat::kLineBreak;
    else
        format.m_Flags &= ~CTextFormat::kLineBreak;
    element.SetVerticalAlignment(vertical == 1 ? 1 : (vertical == 2 ? 2 : 0));
    element.SetHorizontalAlignment(horizontal == 1 ? 4 : (horizontal == 2 ? 8 : 0));
    element.Invalidate(autoUpdate);
    element.SetResizeOwner(resizeParent);
}
