// The edit field's keys: the editing table in the order the keys are
// tested, typed characters through the filter and the limit, the cursor and
// selection movements, the clipboard and the tab order.

#include "engine/files/Clipboard.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/input/KeyDef.h"
#include "gui/text/Editfield.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace
{
CTextEngine* Texts()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetTextEngine() : nullptr;
}

// The named definitions of the key table, made once.
struct SEditKeys
{
    CKeyDef m_Delete{CZQString("DELETE")};
    CKeyDef m_Back{CZQString("BACK")};
    CKeyDef m_Up{CZQString("up")};
    CKeyDef m_Down{CZQString("down")};
    CKeyDef m_Left{CZQString("left")};
    CKeyDef m_Right{CZQString("right")};
    CKeyDef m_Home{CZQString("HOME")};
    CKeyDef m_End{CZQString("END")};
    CKeyDef m_Return{CZQString("RETURN")};
    CKeyDef m_Tab{CZQString("TAB")};
    CKeyDef m_ShiftTab{CZQString("SHIFT TAB")};
    CKeyDef m_ControlA{CZQString("CONTROL A")};
    CKeyDef m_ControlC{CZQString("CONTROL C")};
    CKeyDef m_ControlX{CZQString("CONTROL X")};
    CKeyDef m_ControlV{CZQString("CONTROL V")};
    CKeyDef m_Shift{CZQString("SHIFT")};
    CKeyDef m_Control{CZQString("CONTROL")};
    CKeyDef m_Alt{CZQString("ALT")};
    CKeyDef m_LeftWindows{CZQString("LWIN")};
    CKeyDef m_Apps{CZQString("APPS")};
};

const SEditKeys& Keys()
{
    // Built at the first call, so the key names are resolved when the first key arrives and not at
    // program start.
    static const SEditKeys s_Keys;
    return s_Keys;
}

bool Exact(const CKeyDef& pressed, const CKeyDef& named) { return CKeyDef::Matches(pressed, named); }
// Used for the movement keys, so that SHIFT with an arrow, HOME or END still reaches the movement,
// which then asks for SHIFT itself. Editing keys go through Exact and need the precise
// combination.
bool Held(const CKeyDef& pressed, const CKeyDef& named) { return pressed.Contains(named); }
} // namespace

// Takes one key through the table and brings cursor, selection and remembered column back into a
// consistent state afterwards. The base class sees the key last; its answer counts only for
// control characters that the table does not know, while other keys count as handled.
bool CGUIWndEditfield::OnKey(const CKeyDef& key)
{
    if (m_Setting.m_ReadOnly != 0 || !IsEnabledInTree())
        return false;
    m_CaretTime = Platform::GetTickCount() + 500;
    // The flag tells on which side of a line break the cursor stands. The value left by the
    // previous key is latched for this one, and the next value starts as false, so a movement that
    // wants the flag has to set it again.
    m_BoundaryInForce = m_BoundaryNext;
    m_BoundaryNext = false;
    bool rememberX = true;
    const SEditKeys& k = Keys();

    // In this mode the key's name replaces the whole text, past filter and limit. CONTROL, ALT,
    // LWIN or APPS pressed alone are swallowed and leave the shown name as it is.
    if (HasFlag(kFlagKeyName)) {
        if (!Exact(key, k.m_Control) && !Exact(key, k.m_Alt) && !Exact(key, k.m_LeftWindows) &&
            !Exact(key, k.m_Apps)) {
            m_Text = key.GetDisplayName();
            m_Cursor = m_Text.GetLength();
        }
        return true;
    }

    bool controlCharacter = false;
    if (Exact(key, k.m_Delete)) {
        DeleteForward();
        AdjustScroll();
    } else if (Exact(key, k.m_Back)) {
        DeleteBackward();
        AdjustScroll();
    } else if (Held(key, k.m_Up)) {
        // UP and DOWN steer by the remembered column, so they must not overwrite it; otherwise
        // passing a short line would lose the column for the longer lines after it.
        rememberX = false;
        MoveUp(key);
        AdjustScroll();
    } else if (Held(key, k.m_Down)) {
        rememberX = false;
        MoveDown(key);
        AdjustScroll();
    } else if (Held(key, k.m_Left)) {
        MoveLeft(key);
        AdjustScroll();
    } else if (Held(key, k.m_Right)) {
        MoveRight(key);
        AdjustScroll();
    } else if (Held(key, k.m_Home)) {
        MoveHome(key);
        m_FirstVisible = 0;
    } else if (Held(key, k.m_End)) {
        MoveEnd(key);
        ScrollToEnd();
    } else if (Exact(key, k.m_Return)) {
        if (!IsMultiLine()) {
            KillFocus();
            return true;
        }
        // The line break passes the same filter and limit as a typed character. The flag then
        // places the cursor at the start of the new line instead of the end of the old one, both
        // of which share one index.
        if (InsertText(CZQStringW(u"\n"))) {
            AdjustScroll();
            m_BoundaryNext = true;
        }
    } else if (Exact(key, k.m_Tab) || Exact(key, k.m_ShiftTab)) {
        const char* name = Exact(key, k.m_Tab) ? m_Setting.m_NextInTabOrder : m_Setting.m_PreviousInTabOrder;
        // With no name, or no window of that name, the focus stays here and the key is still
        // consumed. Otherwise this field gives up the focus before the next one takes it.
        if (CGUIWnd* next = name[0] != '\0' ? GetGUIElementMap().FindWnd(name) : nullptr) {
            KillFocus();
            next->FocusOnClick();
        }
    } else if (Exact(key, k.m_ControlA)) {
        SelectAll();
    } else if (Exact(key, k.m_ControlC)) {
        CopySelection();
    } else if (Exact(key, k.m_ControlX)) {
        CutSelection();
        AdjustScroll();
    } else if (Exact(key, k.m_ControlV)) {
        Paste();
        AdjustScroll();
    } else {
        const WCHAR c = key.GetChar();
        if (c < 32) {
            controlCharacter = true;
        } else {
            // A character the filter refuses is consumed here, without scrolling and without
            // reaching the base class.
            if (!InsertText(CZQStringW(c)))
                return true;
            AdjustScroll();
        }
    }

    // Runs after every branch that falls through, so the column below is measured from a cursor
    // inside the text.
    m_Cursor = std::clamp(m_Cursor, 0, m_Text.GetLength());
    if (m_SelectionLength == 0 || m_SelectionStart >= m_Text.GetLength())
        ClearSelection();
    if (rememberX)
        UpdateRememberedX();
    const bool handled = CGUIWnd::OnKey(key);
    return controlCharacter ? handled : true;
}

// --- Inserting and deleting -----------------------------------------------------------------

bool CGUIWndEditfield::IsAllowed(WCHAR c, const CZQStringW* filter) const
{
    if (filter == nullptr)
        return true;
    const bool listed = filter->FindChar(c) >= 0;
    // The filter text is a list of permitted characters when m_Allow is set, else of forbidden
    // ones. With the list "0123456789", m_Allow 1 accepts "7" and refuses "a"; m_Allow 0 does the
    // opposite.
    return m_Setting.m_Allow != 0 ? listed : !listed;
}

// Inserts character by character at the cursor and returns whether the filter let at least one
// through. With a limit of 5 and "abcd" in the field, pasting "xyz" at the end gives "abcdx" and
// true. The change is fired once for the whole call.
bool CGUIWndEditfield::InsertText(const CZQStringW& text)
{
    CZQStringW filterText;
    CTextEngine* texts = Texts();
    const bool hasFilter = texts != nullptr && m_Setting.m_FilterGUID >= 0 &&
                           texts->FindText(static_cast<uint32>(m_Setting.m_FilterGUID), filterText);
    bool accepted = false;
    for (int32 i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text.GetAt(i);
        if (!IsAllowed(c, hasFilter ? &filterText : nullptr))
            continue;
        accepted = true;
        // The selection goes only when a character has passed the filter, so refused input leaves
        // it alone. It goes before the limit is tested, so a full field can still have its
        // selection replaced.
        if (HasSelection())
            RemoveSelection();
        // Over the limit the character is dropped, but it counts as taken.
        if (m_Setting.m_CharacterLimit > 0 && m_Text.GetLength() >= m_Setting.m_CharacterLimit)
            continue;
        m_Cursor = std::clamp(m_Cursor, 0, m_Text.GetLength());
        m_Text.Insert(m_Cursor, CZQStringW(c));
        ++m_Cursor;
    }
    if (accepted)
        FireChange();
    return accepted;
}

// Cuts the range to the text first: start 3 and length 4 in a text of 5 remove 2 characters. It
// does not fire the change; the callers do that when they are done.
void CGUIWndEditfield::RemoveSelection()
{
    const int32 start = std::clamp(m_SelectionStart, 0, m_Text.GetLength());
    const int32 length = std::clamp(m_SelectionLength, 0, m_Text.GetLength() - start);
    m_Text.Delete(start, length);
    m_Cursor = start;
    ClearSelection();
}

void CGUIWndEditfield::DeleteBackward()
{
    if (HasSelection()) {
        RemoveSelection();
    } else if (m_Cursor > 0) {
        --m_Cursor;
        m_Text.Delete(m_Cursor, 1);
    }
    FireChange();
}

void CGUIWndEditfield::DeleteForward()
{
    if (HasSelection())
        RemoveSelection();
    else if (m_Cursor >= 0 && m_Cursor < m_Text.GetLength())
        m_Text.Delete(m_Cursor, 1);
    FireChange();
}

void CGUIWndEditfield::CutSelection()
{
    if (!HasSelection())
        return;
    // The copy has to come first, because removing the selection also clears its range.
    CopySelection();
    RemoveSelection();
    FireChange();
}

// --- Clipboard -------------------------------------------------------------------------------

void CGUIWndEditfield::CopySelection()
{
    // A password never leaves the field.
    if (m_Setting.m_PasswordSignID >= 0 || !HasSelection())
        return;
    const int32 start = std::clamp(m_SelectionStart, 0, m_Text.GetLength());
    const int32 length = std::clamp(m_SelectionLength, 0, m_Text.GetLength() - start);
    if (length > 0)
        WriteClipboardText(m_Text.Mid(start, length));
}

void CGUIWndEditfield::Paste()
{
    CZQStringW text;
    // Narrow clipboard text is only a fallback for when the wide read fails. An empty result never
    // reaches InsertText, so selection and text stay.
    if (!ReadClipboardText(text)) {
        CZQString narrow;
        if (ReadClipboardTextA(narrow))
            text = CZQStringW(narrow);
    }
    if (!text.IsEmpty())
        InsertText(text);
}

void CGUIWndEditfield::SelectAll()
{
    SetSelection(0, m_Text.GetLength());
    // The cursor goes to the selection's end, so a following SHIFT LEFT shrinks it there: "abcd"
    // goes from 0..4 to 0..3.
    m_Cursor = m_Text.GetLength();
}

// --- Cursor movement -------------------------------------------------------------------------

void CGUIWndEditfield::FollowSelection(int32 oldCursor, bool shift, bool crossClears)
{
    if (!shift) {
        ClearSelection();
        return;
    }
    if (!HasSelection()) {
        SetSelection(std::min(oldCursor, m_Cursor), std::abs(m_Cursor - oldCursor));
        return;
    }
    const int32 start = m_SelectionStart;
    const int32 end = m_SelectionStart + m_SelectionLength;
    if (oldCursor == start) {
        if (m_Cursor <= end)
            SetSelection(m_Cursor, end - m_Cursor);
        else if (crossClears)
            ClearSelection();
        else
            SetSelection(end, m_Cursor - end);
    } else {
        if (m_Cursor >= start)
            SetSelection(start, m_Cursor - start);
        else if (crossClears)
            ClearSelection();
        else
            SetSelection(m_Cursor, start - m_Cursor);
    }
}

void CGUIWndEditfield::MoveLeft(const CKeyDef& key)
{
    const bool shift = Held(key, Keys().m_Shift);
    // Without SHIFT a selection collapses to its left edge, and the cursor takes no further step.
    if (HasSelection() && !shift) {
        m_Cursor = m_SelectionStart;
        ClearSelection();
    } else {
        const int32 old = m_Cursor;
        m_Cursor = std::max(m_Cursor - 1, 0);
        FollowSelection(old, shift, false);
    }
    if (IsMultiLine())
        UpdateBoundaryFlag();
}

void CGUIWndEditfield::MoveRight(const CKeyDef& key)
{
    const bool shift = Held(key, Keys().m_Shift);
    if (HasSelection() && !shift) {
        m_Cursor = std::min(m_SelectionStart + m_SelectionLength, m_Text.GetLength());
        ClearSelection();
    } else {
        const int32 old = m_Cursor;
        m_Cursor = std::min(m_Cursor + 1, m_Text.GetLength());
        FollowSelection(old, shift, false);
    }
    if (IsMultiLine())
        UpdateBoundaryFlag();
}

int32 CGUIWndEditfield::CursorLine()
{
    CTextEngine* texts = Texts();
    if (texts == nullptr)
        return 0;
    const int32 line = texts->GetLineOfChar(ProcessedId(), m_Cursor);
    return line + (m_BoundaryInForce && m_Cursor != 0 ? 1 : 0);
}

void CGUIWndEditfield::MoveHome(const CKeyDef& key)
{
    const int32 old = m_Cursor;
    if (!IsMultiLine()) {
        m_Cursor = 0;
    } else {
        CTextEngine* texts = Texts();
        if (!m_BoundaryInForce && texts != nullptr) {
            const int32 line = texts->GetLineOfChar(ProcessedId(), m_Cursor);
            // The end of the previous line is the start of this one. With lines ending at 10 and
            // 20, HOME from 15 gives 10, and the flag set below keeps the cursor on the second
            // line. If the flag is already in force, the cursor is at the start and stays.
            m_Cursor = line > 0 ? texts->GetLineEndIndex(ProcessedId(), line - 1) : 0;
        }
        m_BoundaryNext = true;
    }
    FollowSelection(old, Held(key, Keys().m_Shift), false);
}

void CGUIWndEditfield::MoveEnd(const CKeyDef& key)
{
    const int32 old = m_Cursor;
    CTextEngine* texts = Texts();
    if (!IsMultiLine() || texts == nullptr)
        m_Cursor = m_Text.GetLength();
    else
        m_Cursor = std::min(texts->GetLineEndIndex(ProcessedId(), CursorLine()), m_Text.GetLength());
    FollowSelection(old, Held(key, Keys().m_Shift), false);
}

void CGUIWndEditfield::MoveDown(const CKeyDef& key)
{
    const int32 old = m_Cursor;
    CTextEngine* texts = Texts();
    if (IsMultiLine() && texts != nullptr) {
        const int32 id = ProcessedId();
        const int32 line = CursorLine();
        if (line < texts->GetLineCount(id) - 1) {
            const POINT at = texts->GetCharPosition(id, m_Cursor, m_BoundaryInForce);
            // Aims one pixel into the next line: from y 16 with a line height of 16 the probe is
            // at 33. MoveUp does the same in the other direction, where y 32 leads to 17.
            const int32 y = at.y + texts->GetFirstLineHeight(id) + 1;
            m_Cursor = std::min(texts->GetCharIndexAt(id, m_RememberedX, y), m_Text.GetLength());
            // Only in the left half of the target line can the index found mean that line's start,
            // which needs the flag. In the right half it stays false, so the cursor shows at the
            // line's end.
            if (m_RememberedX < texts->GetLineRight(id, line + 1) / 2)
                UpdateBoundaryFlag();
        } else {
            // On the last line the cursor does not move, so its side of the break is carried over
            // too.
            m_BoundaryNext = m_BoundaryInForce;
        }
    }
    FollowSelection(old, Held(key, Keys().m_Shift), true);
}

void CGUIWndEditfield::MoveUp(const CKeyDef& key)
{
    const int32 old = m_Cursor;
    CTextEngine* texts = Texts();
    if (IsMultiLine() && texts != nullptr) {
        const int32 id = ProcessedId();
        const int32 line = CursorLine();
        if (line > 0) {
            const POINT at = texts->GetCharPosition(id, m_Cursor, m_BoundaryInForce);
            const int32 y = at.y - texts->GetFirstLineHeight(id) + 1;
            m_Cursor = std::clamp(texts->GetCharIndexAt(id, m_RememberedX, y), 0, m_Text.GetLength());
            if (m_RememberedX < texts->GetLineRight(id, line - 1) / 2)
                UpdateBoundaryFlag();
        } else {
            m_BoundaryNext = m_BoundaryInForce;
        }
    }
    FollowSelection(old, Held(key, Keys().m_Shift), true);
}

void CGUIWndEditfield::UpdateBoundaryFlag()
{
    CTextEngine* texts = Texts();
    if (m_Cursor == 0) {
        m_BoundaryNext = true;
        return;
    }
    if (texts == nullptr)
        return;
    const int32 id = ProcessedId();
    m_BoundaryNext = m_Cursor == texts->GetLineEndIndex(id, texts->GetLineOfChar(id, m_Cursor));
}

void CGUIWndEditfield::UpdateRememberedX()
{
    CTextEngine* texts = Texts();
    if (!IsMultiLine() || texts == nullptr)
        return;
    // Uses the flag for the next step, since the key has already been carried out and that value
    // describes where the cursor now stands.
    m_RememberedX = texts->GetCharPosition(ProcessedId(), m_Cursor, m_BoundaryNext).x + 1;
}
