#pragma once
// The GUI's text input: a single-line or multi-line field that keeps its
// own wide text (unescaped), shows it through the text engine with a caret
// and a selection, and takes the keyboard while it has the focus. A
// password sign, a character filter and limit, the tab order and a
// key-name capture mode come from its settings block.

#include "engine/base/ZQString.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/widgets/GUITextElement.h"

#include <type_traits>

class CConfigDocTemplate;
class CFontContainer;

// The field's settings block, copied whole from the compiled definitions.
struct CGUIEditfieldSetting
{
    static constexpr size_t kTabNameSize = 64;
    static constexpr int32 kDefaultFilterGUID = 114999;

    CGUITextSetting m_TextSetting;
    uint32 m_CursorColor = 0xFFFFFFFFu;
    int32 m_FilterGUID = kDefaultFilterGUID;
    uint8 m_Allow = 0;
    uint8 m_ReadOnly = 0;
    uint8 m_MultiLine = 0;
    int32 m_PasswordSignID = -1;
    int32 m_CharacterLimit = -1;
    char m_NextInTabOrder[kTabNameSize] = {};
    char m_PreviousInTabOrder[kTabNameSize] = {};
};
static_assert(sizeof(CGUIEditfieldSetting) == 228, "the compiled definitions store the block as 228 bytes");
static_assert(std::is_trivially_copyable_v<CGUIEditfieldSetting>, "the block is copied byte for byte");

class CGUIWndEditfield : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 5;
    // Window flag: the field shows the name of the pressed key combination.
    static constexpr uint32 kFlagKeyName = 0x1;
    static constexpr int32 kNotifyLoseFocus = 382;
    static constexpr uint32 kSelectionColor = 0xFF1010FFu;
    using Params = CGUIEditfieldSetting;

    CGUIWndEditfield(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndEditfield(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndEditfield(CConfigDocTemplate& doc);
    ~CGUIWndEditfield() override;

    const CGUIEditfieldSetting& GetEditSetting() const { return m_Setting; }

    // --- Text ------------------------------------------------------------------------
    // The text in mark-up form, unescaped; the cursor goes to the end with
    // the focus, else to 0.
    void SetText(const CZQStringW& text);
    void SetTextA(const char* text);
    // The text in mark-up form.
    void GetText(CZQStringW& text) const;
    // A read-only field takes no typing and shows no caret.
    void SetReadOnly(bool readOnly) { m_Setting.m_ReadOnly = readOnly ? 1 : 0; }
    bool IsReadOnly() const { return m_Setting.m_ReadOnly != 0; }
    const CZQStringW& GetEscapedText();
    // The text as typed.
    const CZQStringW& GetPlainText() const { return m_Text; }
    void SetSelection(int32 start, int32 length);
    int32 GetSelectionStart() const { return m_SelectionStart; }
    int32 GetSelectionLength() const { return m_SelectionLength; }
    int32 GetCursor() const { return m_Cursor; }
    int32 GetFirstVisible() const { return m_FirstVisible; }
    int32 GetVisibleEnd() const { return m_VisibleEnd; }
    void ResetScroll() { m_FirstVisible = 0; }
    void ApplyTextFormat(int32 textGuid, const char* fontName, uint32 colour, bool resizeParent, bool autoUpdate,
                         bool lineBreak, bool ownColour, int32 horizontal, int32 vertical);
    const CGUITextElement& GetTextElement() const { return m_TextElement; }
    // The shown text: escaped, then masked.
    CZQStringW GetShownText() const;

    static CZQStringW Escape(const CZQStringW& text, bool multiLine);
    static CZQStringW Unescape(const CZQStringW& text, bool multiLine);

    // --- Editing (keys) ----------------------------------------------------------------
    bool InsertText(const CZQStringW& text);
    void SelectAll();
    void CopySelection();
    void CutSelection();
    void Paste();
    void DeleteBackward();
    void DeleteForward();
    void MoveLeft(const CKeyDef& key);
    void MoveRight(const CKeyDef& key);
    void MoveUp(const CKeyDef& key);
    void MoveDown(const CKeyDef& key);
    void MoveHome(const CKeyDef& key);
    void MoveEnd(const CKeyDef& key);
    void UpdateBoundaryFlag();
    void UpdateRememberedX();
    bool GetBoundaryFlag() const { return m_BoundaryNext; }
    int32 GetRememberedX() const { return m_RememberedX; }
    // The caret is drawn at the next drawing.
    bool IsCaretLit();

    // --- Window operations -------------------------------------------------------------
    void RefreshText() override;
    void ApplyTextSetting() override;
    // The extent of the processed text (left, top 0).
    RECT GetTextExtent() const override;
    // Creates the text element when missing; the text is re-processed.
    CTextFormat& SetTextColor(uint32 colour);
    bool OnLeftDoubleClick(const POINT& point) override;
    bool OnLeftClick(const POINT& point) override;
    bool OnLeftButtonDown(const POINT& point) override;
    bool OnLeftButtonUp(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    bool OnCreate() override;
    bool OnNotification(const int32* block) override;
    void DrawContent(const RECT& pixelClip) override;
    bool OnKey(const CKeyDef& key) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;
    void SetFocus() override;
    void KillFocus() override;
    RECT MakeEmptyRect(RECT& rect) const override;

private:
    void Reset();
    void FireChange();
    bool IsMultiLine() const { return m_Setting.m_MultiLine != 0; }
    bool HasSelection() const { return m_SelectionStart >= 0 && m_SelectionLength > 0; }
    void ClearSelection() { SetSelection(-1, 0); }
    void RemoveSelection();
    // The cursor moved from old to m_Cursor: the SHIFT rules of the movement.
    void FollowSelection(int32 oldCursor, bool shift, bool selectAcross);
    bool IsAllowed(WCHAR c, const CZQStringW* filter) const;
    CFontContainer* RefreshFont();
    int32 TextWidth(const CZQStringW& text);
    int32 ClientWidth();
    void ComputeVisibleEnd(const CZQStringW& shown);
    void AdjustScroll();
    void ScrollToEnd();
    int32 IndexAt(const POINT& point);
    int32 ProcessedId() const { return m_TextElement.GetProcessedTextId(); }
    // The cursor's line, one further when the boundary flag in force is set.
    int32 CursorLine();

    CGUIEditfieldSetting m_Setting;
    CZQStringW m_Text;
    CZQStringW m_EscapedText;
    int32 m_Cursor = 0;
    int32 m_DragAnchor = -1;
    int32 m_DragEnd = -1;
    POINT m_MousePos{0, 0};
    int32 m_VisibleEnd = 0;
    int32 m_FirstVisible = 0;
    bool m_CaretEnabled = true;
    bool m_DragActive = false;
    uint32 m_CaretTime = 0;
    int32 m_RememberedX = 0;
    int32 m_SelectionStart = -1;
    int32 m_SelectionLength = 0;
    // In force, and the value for the next step.
    bool m_BoundaryInForce = false;
    bool m_BoundaryNext = false;
    CFontContainer* m_Font = nullptr;
    CGUITextElement m_TextElement;
    // What the element was last given to show.
    CZQStringW m_ShownText;
    bool m_FocusClick = false;
    int32 m_OverlayIndex = -1;
    int32 m_LastBackgroundIndex = -1;
    int32 m_HoverIndex = 1;
};

// A field with the default settings block under the parent.
CGUIWndEditfield* CreateEditField(const CGUIWndCreateParams& settings, CGUIWnd* parent);
