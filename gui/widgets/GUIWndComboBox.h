#pragma once
// A combo box: an edit field showing the selection, a button that drops the
// list down, and a list box holding the items, which is hidden until opened.
// While open, the list moves into a screen-sized catcher window behind it, so
// that a click anywhere else closes it. The children report their events to
// the combo box as listener messages, which it turns into its own
// "OnChangeValue", "OnMouseEnter" and "OnMouseExit"; its children count as
// the box for hit tests.

#include "gui/core/GUIListener.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/widgets/GUIWndListbox.h"

#include <vector>

class CConfigDocTemplate;
class CGUIWndButton;
class CGUIWndEditfield;
class CGUIWndLabel;

// The combo box's settings; copied as a whole. The list-box part gives the
// selection, the columns and the icon space.
struct CGUIComboBoxSetting
{
    static constexpr size_t kBackgroundSize = 260;

    CGUIListboxSetting m_List;
    CGUITextSetting m_TextSetting;
    int32 m_ButtonRect[4] = {80, 0, 110, 30};
    int32 m_EditRect[4] = {0, 0, 80, 30};
    int32 m_ListRect[4] = {0, 30, 80, 110};
    uint8 m_Editable = 0;
    int32 m_FilterGUID = 114999;
    uint8 m_Allow = 0;
    int32 m_Height = 20;
    int32 m_Style = 0;
    int32 m_CharacterLimit = -1;
    uint32 m_DisabledTextColor = 0xFFFFFFFFu;
    uint32 m_SelectedTextColor = 0xFFFFFFFFu;
    uint32 m_MouseOverTextColor = 0xFFFFFFFFu;
    char m_EditBackground[kBackgroundSize] = {};
    char m_ButtonBackground[kBackgroundSize] = {};
    char m_ListBackground[kBackgroundSize] = {};
};

// The window part's notification slot under its own name: the listener
// part's slot of the same name answers differently.
class CGUIWndNotifiedWnd : public CGUIWnd
{
public:
    using CGUIWnd::CGUIWnd;
    bool OnNotification(const int32* block) override { return OnWindowNotification(block); }
    virtual bool OnWindowNotification(const int32* block) = 0;
};

class CGUIWndComboBox : public CGUIListener, public CGUIWndNotifiedWnd
{
public:
    static constexpr int32 kWidgetType = 7;
    static constexpr int32 kCatcherType = 14;
    static constexpr int32 kCatcherZOrder = 10000;
    static constexpr int32 kStyleEditAndButton = 0;
    static constexpr int32 kStyleButtonOnly = 1;
    using Params = CGUIComboBoxSetting;

    CGUIWndComboBox(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndComboBox(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndComboBox(CConfigDocTemplate& doc);
    ~CGUIWndComboBox() override;

    const CGUIComboBoxSetting& GetComboSetting() const { return m_Setting; }
    CGUIWndButton* GetButton() const { return m_Button; }
    CGUIWndEditfield* GetEditfield() const { return m_Editfield; }
    CGUIWndListbox* GetListbox() const { return m_Listbox; }
    CGUIWnd* GetCatcher() const { return m_Catcher; }
    const std::vector<CGUIWndLabel*>& GetColumnLabels() const { return m_ColumnLabels; }
    const std::vector<int32>& GetColumnWidths() const { return m_ColumnWidths; }
    bool IsOpen() const { return m_Open; }
    int32 GetSelection() const { return m_Setting.m_List.m_CurrentSelection; }

    // Items: a new row with the text (or icon) in that column; the first row
    // becomes the selection.
    void AddItem(const CZQStringW& text, int32 column);
    void AddIconItem(int32 iconGuid, int32 column);
    void AddItems(const std::vector<CZQString>& texts);
    void AddItems(const std::vector<CZQStringW>& texts);
    void SetItemText(const CZQStringW& text, int32 row, int32 column);
    void SetItemIcon(int32 iconGuid, int32 row, int32 column);
    void SetItemToolTip(int32 row, const CGUIToolTipSetting& setting);
    void SetRowColor(int32 row, uint32 colour);
    void SetRowBackground(int32 row, const char* name);
    void SetSelection(int32 index);
    // The first row whose shown text equals the text exactly; false (and the
    // list's former row selected again) when none does.
    bool SelectByText(const CZQStringW& text);
    CZQStringW GetEditText() const;
    // The first cell's text of the row; empty outside the rows.
    CZQStringW GetItemText(int32 row) const;
    // The first cell's text of the row under the mouse; empty for none.
    CZQStringW GetHoveredItemText() const;
    void SetEditText(const CZQStringW& text);
    int32 GetButtonTextGUID() const;
    void SetButtonTextGUID(int32 guid);
    void SetButtonFontName(const char* name);
    void SetIconSpace(int32 left, int32 top, int32 right, int32 bottom);
    void TakeListColorsFromTemplate(const char* templateName);
    // The list box, its children and theirs.
    bool OwnsWindow(const CGUIWnd* window) const;
    void SortByColumn(int32 column, int32 direction);

    void Open();
    void Close();
    // The selection shown in the edit field (style 0) or on the button (style 1).
    void UpdateDisplay();

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    void RefreshText() override;
    bool OnCreate() override;
    bool OnHide() override;
    // The edit field's focus loss: closes an open list.
    bool OnWindowNotification(const int32* block) override;
    // The children are laid out over the box before the tree is drawn.
    void Render(const RECT& clip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;
    void RemoveAllChildren() override;
    void RemoveChild(CGUIWnd* child, bool destroy) override;
    void SetEnabled(bool enabled) override;
    void SetInputBlocked(bool blocked) override;
    void SetMarked(bool on, int32 value) override;

private:
    void TakeColumnWidths();
    void CreateColumnLabels();
    void CreateCatcher();

    CGUIComboBoxSetting m_Setting;
    CGUIWndButton* m_Button = nullptr;
    CGUIWndEditfield* m_Editfield = nullptr;
    CGUIWndListbox* m_Listbox = nullptr;
    CGUIWnd* m_Catcher = nullptr;
    bool m_Open = false;
    std::vector<CGUIWndLabel*> m_ColumnLabels;
    std::vector<int32> m_ColumnWidths;
    CGUITextElement m_Text;
};
