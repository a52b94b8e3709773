/*
 * A text input field that keeps text with a cursor, a selection and a scroll position and draws
 * the part that fits. SetText and GetText convert between the mark-up form outside and the plain
 * characters in m_Text. The mouse methods turn points into text indices through IndexAt;
 * DrawContent extends a running drag selection, hands changed text to m_TextElement and draws it
 * with caret and selection marks. Single-line fields scroll by m_FirstVisible, which AdjustScroll
 * holds at 0 in multi-line ones. RefreshFont has to run before a width is measured.
 */
#include "gui/text/Editfield.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWndState.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/text/FontContainer.h"
#include "gui/text/TextEngine.h"
#include "gui/text/TextFormat.h"
#include "platform/Clock.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32 kCaretMs = 500;

CTextEngine* Texts()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetTextEngine() : nullptr;
}

// Every occurrence of from replaced by to, left to right.
CZQStringW ReplaceAll(const CZQStringW& text, const std::u16string& from, const std::u16string& to)
{
    std::u16string s = text.GetString();
    // The search goes on behind the inserted text. Replacing one backslash by two would otherwise
    // find its own result and never end.
    for (size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return CZQStringW(s.c_str(), static_cast<int32>(s.size()));
}
} // namespace

CGUIWndEditfield::CGUIWndEditfield(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    Reset();
    RegisterWidget(parent);
}

CGUIWndEditfield::CGUIWndEditfield(const char* accessId)
    : CGUIWndEditfield(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndEditfield::CGUIWndEditfield(CConfigDocTemplate& doc)
    : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    Reset();
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndEditfield::~CGUIWndEditfield()
{
    if (HasFocus())
        KillFocus();
    m_TextElement.Release();
}

// Sets only the running state and leaves the definition settings alone. An index of -1 stands for
// no selection or no drag, because 0 is a valid text position.
void CGUIWndEditfield::Reset()
{
    SetDebugName("EditField");
    m_Text.Empty();
    m_CaretTime = 0;
    m_Cursor = 0;
    m_FirstVisible = 0;
    m_VisibleEnd = 0;
    m_SelectionStart = -1;
    m_SelectionLength = 0;
    m_TextElement.SetOwner(this);
    m_TextElement.SetFormatFlag(CTextFormat::kLineBreak, false);
    m_TextElement.SetFormatFlag(CTextFormat::kKeepTrailingBlank, true);
    m_CaretEnabled = true;
    m_DragActive = false;
    m_DragAnchor = -1;
    m_DragEnd = -1;
    m_MousePos = POINT{0, 0};
    m_RememberedX = 0;
    m_Font = nullptr;
    m_BoundaryInForce = false;
    m_BoundaryNext = false;
    m_FocusClick = false;
}

bool CGUIWndEditfield::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    CGUIEditfieldSetting& s = m_Setting;
    if (ReadDefinitionColor(doc, s.m_CursorColor, "DEFAULT_CURSOR_COLOR"))
        s.m_CursorColor = MakeOpaqueColor(s.m_CursorColor);
    ReadDefinitionByte(doc, s.m_Allow, "ALLOW");
    ReadDefinitionByte(doc, s.m_ReadOnly, "READONLY");
    ReadDefinitionByte(doc, s.m_MultiLine, "MULTILINE");
    ReadDefinitionInt(doc, s.m_FilterGUID, "FILTERGUID");
    ReadDefinitionInt(doc, s.m_PasswordSignID, "PASSWORDSIGN_ID");
    // A limit below 1 is stored as -1, so 0 and -7 both end up the same; 20 stays 20.
    if (ReadDefinitionInt(doc, s.m_CharacterLimit, "CHARACTERLIMIT") && s.m_CharacterLimit < 1)
        s.m_CharacterLimit = -1;
    ReadDefinitionString(doc, s.m_NextInTabOrder, "NEXT_IN_TAB_ORDER", CGUIEditfieldSetting::kTabNameSize);
    ReadDefinitionString(doc, s.m_PreviousInTabOrder, "PREVIOUS_IN_TAB_ORDER", CGUIEditfieldSetting::kTabNameSize);
    ReadTextSetting(doc, "TEXTSETTING", s.m_TextSetting);
    ReadDefinitionFlag(doc, m_Settings.m_Flags, "KEYNAME", kFlagKeyName);
    return true;
}

// --- Text ------------------------------------------------------------------------------

CZQStringW CGUIWndEditfield::Escape(const CZQStringW& text, bool multiLine)
{
    // Backslashes are doubled first, or the ones added for the brackets would be doubled too; line
    // ends come last, or the brackets of [CR] would be escaped. So a[1] becomes a\[1\], and a
    // newline becomes a blank and [CR]. Multi-line text also gets one closing blank, which
    // Unescape takes off again.
    CZQStringW result = ReplaceAll(text, u"\\", u"\\\\");
    result = ReplaceAll(result, u"[", u"\\[");
    result = ReplaceAll(result, u"]", u"\\]");
    result = ReplaceAll(result, u"\n", u" [CR]");
    if (multiLine)
        result += u" ";
    return result;
}

CZQStringW CGUIWndEditfield::Unescape(const CZQStringW& text, bool multiLine)
{
    std::u16string s = text.GetString();
    // After an erase the loop steps past the freed character, so it is not taken for an escape
    // itself: two backslashes and a bracket give one backslash and the bracket.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'[' || s[i + 1] == u'\\' || s[i + 1] == u']'))
            s.erase(i, 1);
    }
    CZQStringW result = ReplaceAll(CZQStringW(s.c_str(), static_cast<int32>(s.size())), u" [CR]", u"\n");
    if (multiLine && result.GetLength() > 0 && result.GetAt(result.GetLength() - 1) == u' ')
        result.Delete(result.GetLength() - 1);
    return result;
}

void CGUIWndEditfield::SetText(const CZQStringW& text)
{
    m_Text = Unescape(text, IsMultiLine());
    // A focused field puts the cursor behind the text, others at the start. AdjustScroll works
    // from this position and so has to follow.
    m_Cursor = HasFocus() ? m_Text.GetLength() : 0;
    AdjustScroll();
}

void CGUIWndEditfield::SetTextA(const char* text)
{
    if (text != nullptr)
        SetText(CZQStringW(text));
}

void CGUIWndEditfield::GetText(CZQStringW& text) const { text = Escape(m_Text, IsMultiLine()); }

const CZQStringW& CGUIWndEditfield::GetEscapedText()
{
    // Kept in a member so that the returned reference stays valid after the call; the next call
    // overwrites it.
    m_EscapedText = Escape(m_Text, IsMultiLine());
    return m_EscapedText;
}

void CGUIWndEditfield::SetSelection(int32 start, int32 length)
{
    if (length <= 0) {
        m_SelectionStart = -1;
        m_SelectionLength = 0;
        return;
    }
    m_SelectionStart = start;
    m_SelectionLength = length;
}

void CGUIWndEditfield::ApplyTextFormat(int32 textGuid, const char* fontName, uint32 colour, bool resizeParent,
                                       bool autoUpdate, bool lineBreak, bool ownColour, int32 horizontal,
                                       int32 vertical)
{
    SetTextElementFormat(m_TextElement, textGuid, fontName, resizeParent, autoUpdate, lineBreak, colour, horizontal,
                         vertical);
    m_TextElement.SetFormatFlag(CTextFormat::kColorGiven, ownColour);
}

CZQStringW CGUIWndEditfield::GetShownText() const
{
    const CZQStringW escaped = Escape(m_Text, IsMultiLine());
    // A negative id means no masking. Otherwise the sign comes from the text engine, and an
    // asterisk takes its place when the engine or the text is missing or the text is empty.
    if (m_Setting.m_PasswordSignID < 0)
        return escaped;
    CZQStringW sign;
    CTextEngine* texts = Texts();
    if (texts == nullptr || !texts->FindText(static_cast<uint32>(m_Setting.m_PasswordSignID), sign) || sign.IsEmpty())
        sign = u"*";
    CZQStringW masked;
    for (int32 i = 0; i < escaped.GetLength(); ++i)
        masked += sign;
    return masked;
}

void CGUIWndEditfield::FireChange() { FireEvent("OnChangeValue", CGUIEventContext(0, 0, this, nullptr), true); }

// --- Measuring and scrolling -------------------------------------------------------------

CFontContainer* CGUIWndEditfield::RefreshFont()
{
    CTextEngine* texts = Texts();
    // The state is made sure of first, because the font name is read from it. m_Font is looked up
    // anew on each call and is null without a text engine.
    m_TextElement.EnsureState();
    const CGUITextElementState* state = m_TextElement.GetState();
    m_Font = texts != nullptr && state != nullptr ? texts->GetFontContainer(state->m_Format.m_FontName) : nullptr;
    return m_Font;
}

int32 CGUIWndEditfield::TextWidth(const CZQStringW& text)
{
    if (m_Font == nullptr)
        return 0;
    const SGUISize size = m_Font->GetTextExtent(text.GetString());
    int32 width = size.m_Width;
    int32 height = size.m_Height;
    // The extent is converted from screen to GUI units, the scale in which it is compared with
    // ClientWidth.
    if (CGUIScreen::HasInstance())
        CGUIScreen::GetInstance()->ScreenToGUI(width, height);
    return width;
}

int32 CGUIWndEditfield::ClientWidth()
{
    const SGUIRectF client = GetClientRectLocal(false);
    return static_cast<int32>(client.m_Right - client.m_Left);
}

void CGUIWndEditfield::ComputeVisibleEnd(const CZQStringW& shown)
{
    const int32 length = shown.GetLength();
    if (IsMultiLine()) {
        m_VisibleEnd = length;
        return;
    }
    m_FirstVisible = std::clamp(m_FirstVisible, 0, length);
    const int32 width = ClientWidth();
    // Tries the whole rest and drops characters from the end until it fits. With ten characters,
    // the first visible at 2 and room for five, it stops at 7, one past the last visible one. If
    // not even one fits, the end equals m_FirstVisible.
    int32 end = length;
    while (end > m_FirstVisible && TextWidth(shown.Mid(m_FirstVisible, end - m_FirstVisible)) > width)
        --end;
    m_VisibleEnd = end;
}

void CGUIWndEditfield::AdjustScroll()
{
    if (IsMultiLine()) {
        m_FirstVisible = 0;
        m_VisibleEnd = GetShownText().GetLength();
        return;
    }
    if (RefreshFont() == nullptr)
        return;
    ComputeVisibleEnd(GetShownText());
    // To the left the view jumps to the cursor, to the right it moves five characters per call.
    // With m_FirstVisible 0, m_VisibleEnd 8 and the cursor at 12 it becomes 5. The clamp keeps it
    // on the last character at most, or on 0 for empty text.
    if (m_Cursor < m_FirstVisible)
        m_FirstVisible = m_Cursor;
    else if (m_Cursor > m_VisibleEnd)
        m_FirstVisible += 5;
    m_FirstVisible = std::clamp(m_FirstVisible, 0, std::max(m_Text.GetLength() - 1, 0));
}

void CGUIWndEditfield::ScrollToEnd()
{
    if (IsMultiLine() || RefreshFont() == nullptr)
        return;
    const CZQStringW shown = GetShownText();
    const int32 width = ClientWidth();
    // Steps of five can end up to four past the length; ComputeVisibleEnd brings the value back
    // into range.
    while (m_FirstVisible < shown.GetLength() && TextWidth(shown.MidToEnd(m_FirstVisible)) > width)
        m_FirstVisible += 5;
}

// The text element holds only the text from m_FirstVisible on, so its index is shifted by that:
// character 3 under the mouse with m_FirstVisible 5 gives 8. Without a processed text the result
// is m_FirstVisible, within the text's length.
int32 CGUIWndEditfield::IndexAt(const POINT& point)
{
    const POINT content = ScreenToContent(point);
    CTextEngine* texts = Texts();
    const int32 index = texts != nullptr && ProcessedId() >= 0 ? texts->GetCharIndexAt(ProcessedId(), content.x, content.y)
                                                               : 0;
    return std::clamp(index + m_FirstVisible, 0, m_Text.GetLength());
}

// --- Mouse and focus ----------------------------------------------------------------------

bool CGUIWndEditfield::OnLeftButtonDown(const POINT& point)
{
    if (IsInputBlocked())
        return true;
    if (!m_DragActive) {
        m_DragActive = true;
        m_DragAnchor = IndexAt(point);
    }
    return CGUIWnd::OnLeftButtonDown(point);
}

bool CGUIWndEditfield::OnMouseMove(const POINT& point)
{
    if (IsInputBlocked())
        return true;
    // Only stored here: DrawContent works out the selection from it while dragging.
    m_MousePos = point;
    return CGUIWnd::OnMouseMove(point);
}

bool CGUIWndEditfield::OnLeftButtonUp(const POINT& point)
{
    if (IsInputBlocked())
        return true;
    if (m_DragActive) {
        m_DragEnd = IndexAt(point);
        if (m_DragAnchor >= 0 && m_DragEnd >= 0 && m_DragAnchor != m_DragEnd) {
            // Dragging backwards works the same: anchor 7 and end 3 select 4 characters from 3.
            const int32 low = std::min(m_DragAnchor, m_DragEnd);
            SetSelection(low, std::max(m_DragAnchor, m_DragEnd) - low);
        }
        m_DragActive = false;
        m_DragAnchor = -1;
        m_DragEnd = -1;
    }
    return CGUIWnd::OnLeftButtonUp(point);
}

bool CGUIWndEditfield::OnLeftClick(const POINT& point)
{
    if (IsInputBlocked())
        return true;
    m_BoundaryInForce = m_BoundaryNext;
    m_BoundaryNext = false;
    // SetFocus selects the whole text while m_FocusClick is false, and the first click leaves that
    // selection standing. With the flag set, a click clears the selection and moves the cursor to
    // the clicked character. KillFocus and a double click on a field with text reset the flag.
    if (m_FocusClick) {
        ClearSelection();
        m_Cursor = IndexAt(point);
        if (IsMultiLine()) {
            CTextEngine* texts = Texts();
            const POINT content = ScreenToContent(point);
            const int32 line = texts != nullptr ? texts->GetLineOfChar(ProcessedId(), m_Cursor) : 0;
            if (texts != nullptr && content.x < texts->GetLineRight(ProcessedId(), line) / 2)
                UpdateBoundaryFlag();
            UpdateRememberedX();
        }
    } else {
        // The first click on a field only gives it the focus.
        m_FocusClick = true;
    }
    // A time in the future keeps the caret lit for the next half second, see IsCaretLit.
    m_CaretTime = Platform::GetTickCount() + kCaretMs;
    return CGUIWnd::OnLeftClick(point);
}

bool CGUIWndEditfield::OnLeftDoubleClick(const POINT& point)
{
    if (IsInputBlocked())
        return true;
    if (!m_Text.IsEmpty()) {
        m_FocusClick = false;
        SelectAll();
    }
    return CGUIWnd::OnLeftDoubleClick(point);
}

void CGUIWndEditfield::SetFocus()
{
    if (IsInputBlocked())
        return;
    CGUIWnd::SetFocus();
    if (!m_FocusClick) {
        SelectAll();
        AdjustScroll();
    }
    CGUIWndState::SetTextInputActive(true);
}

void CGUIWndEditfield::KillFocus()
{
    // Read before the base class call, which takes the focus away; the event is fired only for a
    // field that had it.
    const bool had = HasFocus();
    CGUIWnd::KillFocus();
    m_FocusClick = false;
    m_DragActive = false;
    m_DragAnchor = -1;
    m_DragEnd = -1;
    ClearSelection();
    if (had) {
        // The event is placed at the centre of the text rectangle: 10, 20, 110, 40 gives 60, 30.
        const int32* r = m_Setting.m_TextSetting.m_Rect;
        FireEvent("OnKeyboardFocusLost", CGUIEventContext((r[0] + r[2]) / 2, (r[1] + r[3]) / 2, this, nullptr),
                  true);
    }
    CGUIWndState::SetTextInputActive(false);
}

bool CGUIWndEditfield::OnNotification(const int32* block)
{
    if (block == nullptr || block[0] != kNotifyLoseFocus)
        return false;
    if (HasFocus())
        KillFocus();
    return true;
}

bool CGUIWndEditfield::OnCreate()
{
    if (m_Setting.m_TextSetting.m_TextGUID != -1) {
        CTextEngine* texts = Texts();
        CZQStringW text;
        // A GUID's text is already in mark-up form: it is taken as it is.
        if (texts != nullptr && texts->FindText(static_cast<uint32>(m_Setting.m_TextSetting.m_TextGUID), text))
            m_Text = text;
    }
    ApplyTextSetting();
    // The element shows the field's own text, not the setting's GUID.
    m_TextElement.SetText(CZQStringW(), true);
    m_ShownText.Empty();
    SetBackground(m_Settings.m_Background);
    SetBackgroundIndex(0);
    m_HoverIndex = 1;
    if (m_BackgroundLayout != nullptr) {
        // FindBackground selects what it finds, so the selection is remembered and put back.
        // Without a hover background the index stays 1, the same as for focus.
        const int32 current = m_BackgroundLayout->GetCurrent();
        if (m_BackgroundLayout->FindBackground("normal+mouseover"))
            m_HoverIndex = m_BackgroundLayout->GetCurrent();
        m_BackgroundLayout->SelectBackground(current);
    }
    return CGUIWnd::OnCreate();
}

void CGUIWndEditfield::RefreshText()
{
    m_TextElement.Invalidate(m_TextElement.IsAutoUpdate());
    CGUIWnd::RefreshText();
}

// Despite the name, the rectangle gets the size of the text, starting at 0, 0; it is handed back
// both ways.
RECT CGUIWndEditfield::MakeEmptyRect(RECT& rect) const
{
    const SGUISize size = m_TextElement.GetTextSize();
    rect = RECT{0, 0, size.m_Width, size.m_Height};
    return rect;
}

// --- Drawing ------------------------------------------------------------------------------

bool CGUIWndEditfield::IsCaretLit()
{
    if (!HasFocus() || !IsEnabledInTree())
        return false;
    // m_CaretTime lies half a second after the last click: clicked at 10200 it is 10700, so at
    // 10400 the caret is lit although the second is in its first half, and at 11100 it is dark.
    // The signed difference keeps working when the tick counter wraps.
    const uint32 now = Platform::GetTickCount();
    // Dark in the first half of each second, unless a key or click was recent.
    if (now % 1000 <= 500 && static_cast<int32>(now - m_CaretTime) >= 0)
        return false;
    return m_Setting.m_ReadOnly == 0;
}

void CGUIWndEditfield::DrawContent(const RECT& pixelClip)
{
    const int32 index = HasFocus() ? 1 : (IsHoverWindow() ? m_HoverIndex : 0);
    if (m_BackgroundLayout != nullptr && GetBackgroundIndex() != index)
        SetBackgroundIndex(index);
    // The selection and cursor follow the mouse with each draw, from the last stored position, so
    // they change before the button is released.
    if (m_DragActive) {
        const int32 under = IndexAt(m_MousePos);
        if (under >= 0 && m_DragAnchor >= 0 && under != m_DragAnchor) {
            const int32 low = std::min(under, m_DragAnchor);
            SetSelection(low, std::max(under, m_DragAnchor) - low);
            m_Cursor = under;
        }
    }
    const CZQStringW shown = GetShownText();
    CFontContainer* font = RefreshFont();
    if (font != nullptr)
        ComputeVisibleEnd(shown);
    const bool lit = IsCaretLit();
    // Set only when it changed: a changed text is laid out a frame later.
    const CZQStringW visible = shown.MidToEnd(std::clamp(m_FirstVisible, 0, shown.GetLength()));
    if (!(visible == m_ShownText) || !m_TextElement.HasText()) {
        m_ShownText = visible;
        m_TextElement.SetText(visible, true);
    }
    if (m_Cursor < m_FirstVisible)
        AdjustScroll();
    int32 selectionStart = m_SelectionStart;
    int32 selectionLength = m_SelectionLength;
    // The marks count from the first visible character. With m_FirstVisible 5, a selection from 3
    // of length 4 loses the 2 hidden characters and becomes 0 with length 2; one from 7 becomes 2
    // with its length unchanged.
    if (selectionStart >= 0 && selectionStart < m_FirstVisible) {
        selectionLength = std::max(selectionLength - (m_FirstVisible - selectionStart), 0);
        selectionStart = 0;
    } else if (selectionStart >= 0) {
        selectionStart -= m_FirstVisible;
    }
    if (font != nullptr) {
        m_TextElement.SetFormatFlag(CTextFormat::kKeepTrailingBlank, true);
        m_TextElement.SetOwner(this);
        SGUIEditMarking marking;
        marking.m_MarkingColor = kSelectionColor;
        marking.m_SelectionStart = selectionStart;
        marking.m_SelectionLength = selectionLength;
        marking.m_CursorPosition = lit ? m_Cursor - m_FirstVisible : -1;
        marking.m_CursorColor = m_Setting.m_CursorColor;
        marking.m_CharacterHeight = font->GetTextExtent(u"X").m_Height;
        using S = CGUITextElementState;
        const uint32 alignment = m_TextElement.GetState() != nullptr ? m_TextElement.GetState()->m_Flags : 0;
        // Right alignment starts from the right edge of the client area, centring from its middle,
        // anything else from 0: with a width of 200 this gives 200, 100 or 0.
        marking.m_CursorOrigin = (alignment & S::kHorizontalRight) != 0
                                     ? ClientWidth()
                                     : ((alignment & S::kHorizontalCentre) != 0 ? ClientWidth() / 2 : 0);
        marking.m_Flag = m_BoundaryNext ? 1 : 0;
        m_TextElement.SetEditMarking(marking);
        m_TextElement.Render(GetClientRect(), pixelClip, GetCachedAlpha(), SGUIPointF{1.0f, 1.0f},
                             SGUIPointF{0.0f, 0.0f});
    }
    if (m_BackgroundLayout == nullptr)
        return;
    const int32 current = m_BackgroundLayout->GetCurrent();
    // The overlay is looked up by name only when the background has changed; FindBackground moves
    // the selection, hence the reselect after it.
    if (current != m_LastBackgroundIndex) {
        m_LastBackgroundIndex = current;
        const std::string overlay = std::string("Overlay_") + m_BackgroundLayout->GetCurrentBackground().m_LayoutName;
        m_OverlayIndex = m_BackgroundLayout->FindBackground(overlay.c_str()) ? m_BackgroundLayout->GetCurrent() : -1;
        m_BackgroundLayout->SelectBackground(current);
    }
    // Drawn after the text and so above it. DrawBackgrounds is given no index, which is why the
    // overlay is selected for the call and the former background put back.
    if (m_OverlayIndex >= 0) {
        m_BackgroundLayout->SelectBackground(m_OverlayIndex);
        DrawBackgrounds(pixelClip);
        m_BackgroundLayout->SelectBackground(current);
    }
}

CGUIWndEditfield* CreateEditField(const CGUIWndCreateParams& settings, CGUIWnd* parent)
{
    return new CGUIWndEditfield(settings, CGUIEditfieldSetting{}, parent);
}

// The double colon reaches the free function; without it the name would mean this method.
void CGUIWndEditfield::ApplyTextSetting() { ::ApplyTextSetting(m_TextElement, m_Setting.m_TextSetting); }

RECT CGUIWndEditfield::GetTextExtent() const
{
    const CTextEngine* texts = Texts();
    const int32 id = ProcessedId();
    if (texts == nullptr || id < 0)
        return RECT{0, 0, 0, 0};
    const POINT extent = texts->GetTextExtent(id);
    return RECT{0, 0, extent.x, extent.y};
}

CTextFormat& CGUIWndEditfield::SetTextColor(uint32 colour)
{
    // The format of the element's state, made when missing, marked changed.
    CTextFormat& format = m_TextElement.GetFormat();
    format.m_Color = colour;
    // The flag records that the field has a colour of its own. The returned reference is the
    // element's own format, open to further changes by the caller.
    format.m_Flags |= CTextFormat::kColorGiven;
    return format;
}
