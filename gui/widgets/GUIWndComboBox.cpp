/*
 * Joins an edit field, a toggle button and a list box into one drop-down control. The children
 * report back by named listener messages, which OnListenerMessage turns into opening, closing,
 * selecting or events of the combo box itself. While open, the list is moved out of the combo box
 * into a screen-wide catcher window, and Close brings it back; m_Open holds the state. The
 * selected row is kept in m_Setting.m_List.m_CurrentSelection, and UpdateDisplay copies that row
 * to the edit field or the button, depending on the style. The children exist only after OnCreate,
 * so most methods test their pointers first.
 */
#include "gui/widgets/GUIWndComboBox.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/ElementFilter.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Event names are compared without regard to case.
bool SameName(const CGUIListenerMessage& message, const char* name)
{
    return ::strcasecmp(message.m_EventName.c_str(), name) == 0;
}

void SetExtent(CGUIWndCreateParams& settings, const int32 (&rect)[4])
{
    std::copy(std::begin(rect), std::end(rect), settings.m_Extent);
}

} // namespace

// The hidden flag of the settings decides the visibility passed to the base. Registration with the
// parent comes last, after the column widths have been taken from m_Setting.
CGUIWndComboBox::CGUIWndComboBox(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIListener(0), CGUIWndNotifiedWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    SetDebugName("MenuComboBox");
    TakeColumnWidths();
    RegisterWidget(parent);
}

CGUIWndComboBox::CGUIWndComboBox(const char* accessId) : CGUIWndComboBox(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndComboBox::CGUIWndComboBox(CConfigDocTemplate& doc)
    : CGUIListener(0), CGUIWndNotifiedWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    SetDebugName("MenuComboBox");
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndComboBox::~CGUIWndComboBox()
{
    // An open list sits in the catcher, outside the combo box's tree.
    if (m_Listbox != nullptr && m_Listbox->GetParent() != this) {
        if (CGUIWnd* holder = m_Listbox->GetParent())
            holder->RemoveChild(m_Listbox, false);
        // The list was detached without being destroyed, so this is its one deletion. A list still
        // in the combo box's own tree is left to that tree, as it was created with
        // kFlagOwnedByParent.
        delete m_Listbox;
    }
    m_Listbox = nullptr;
    // The catcher hangs under an ancestor and is not owned by it, so it has to be detached and
    // deleted here.
    if (m_Catcher != nullptr) {
        if (CGUIWnd* holder = m_Catcher->GetParent())
            holder->RemoveChild(m_Catcher, false);
        delete m_Catcher;
        m_Catcher = nullptr;
    }
    m_Text.Release();
}

void CGUIWndComboBox::TakeColumnWidths()
{
    m_ColumnWidths.clear();
    m_Setting.m_List.GetColumnSizes(m_ColumnWidths);
}

bool CGUIWndComboBox::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    CGUIComboBoxSetting& s = m_Setting;
    ReadDefinitionByte(doc, s.m_Editable, "EDITABLE");
    ReadDefinitionInt(doc, s.m_List.m_ColumnCount, "COLUMNS");
    // CreateColumnLabels divides the button width by this count, so it must be at least 1.
    s.m_List.m_ColumnCount = std::max(s.m_List.m_ColumnCount, 1);
    ReadDefinitionString(doc, s.m_List.m_ColumnSizes, "COLUMNSIZES", sizeof(s.m_List.m_ColumnSizes));
    for (auto [target, key] : {std::pair{&s.m_DisabledTextColor, "DISABLEDTEXTCOLOR"},
                               std::pair{&s.m_SelectedTextColor, "SELECTEDTEXTCOLOR"},
                               std::pair{&s.m_MouseOverTextColor, "MOUSEOVERTEXTCOLOR"}}) {
        // A colour that was read is made opaque by setting its alpha byte: 0x00102030 becomes
        // 0xFF102030.
        if (ReadDefinitionColor(doc, *target, key))
            *target |= 0xFF000000u;
    }
    ReadDefinitionString(doc, s.m_EditBackground, "BACKGROUND_EDITFIELD", sizeof(s.m_EditBackground));
    ReadDefinitionString(doc, s.m_ButtonBackground, "BACKGROUND_BUTTON", sizeof(s.m_ButtonBackground));
    ReadDefinitionString(doc, s.m_ListBackground, "BACKGROUND_LISTBOX", sizeof(s.m_ListBackground));
    ReadDefinitionInt(doc, s.m_FilterGUID, "FILTERGUID");
    ReadDefinitionByte(doc, s.m_Allow, "ALLOW");
    ReadDefinitionInt(doc, s.m_CharacterLimit, "CHARACTERLIMIT");
    // 0 and every negative limit are folded into the single value -1.
    if (s.m_CharacterLimit < 1)
        s.m_CharacterLimit = -1;
    ReadDefinitionInt(doc, s.m_Height, "HEIGHT");
    // Button and edit field both start with the whole extent of the combo box; Render divides the
    // space between them by style.
    std::copy(std::begin(m_Settings.m_Extent), std::end(m_Settings.m_Extent), s.m_ButtonRect);
    std::copy(std::begin(m_Settings.m_Extent), std::end(m_Settings.m_Extent), s.m_EditRect);
    ReadDefinitionInt(doc, s.m_List.m_CurrentSelection, "CURRENTSELECTION");
    ReadDefinitionInt(doc, s.m_Style, "DROPDOWNBOX_STYLE");
    ReadTextSetting(doc, "TEXTSETTING", s.m_TextSetting);
    s.m_List.ReadIconSpace(doc);
    TakeColumnWidths();
    return true;
}

// Builds the three children and wires their events to this object. Each child gets its messages
// and the listener before AddChild puts it into the tree.
bool CGUIWndComboBox::OnCreate()
{
    ::ApplyTextSetting(m_Text, m_Setting.m_TextSetting);
    // Every adding to a parent creates the window again: the children are made once.
    if (m_Listbox != nullptr)
        return CGUIWnd::OnCreate();
    m_Setting.m_List.m_CurrentSelection = 0;
    const CGUIToolTipSetting& tip = GetToolTipSetting();

    CGUIWndCreateParams editWindow;
    editWindow.m_ToolTip = tip;
    SetExtent(editWindow, m_Setting.m_EditRect);
    editWindow.m_ZOrder = m_Settings.m_ZOrder + 10;
    CGUIEditfieldSetting edit;
    edit.m_TextSetting = m_Setting.m_TextSetting;
    edit.m_FilterGUID = m_Setting.m_FilterGUID;
    edit.m_ReadOnly = m_Setting.m_Editable == 0 ? 1 : 0;
    edit.m_Allow = m_Setting.m_Allow;
    edit.m_CharacterLimit = m_Setting.m_CharacterLimit;
    m_Editfield = new CGUIWndEditfield(editWindow, edit, nullptr);
    // The combo box's own Return key messages are copied to the edit field, so that the key works
    // while typing there. They come back to OnListenerMessage, which passes on the names it does
    // not handle itself.
    if (const EventHandlerMap* handlers = GetEventHandlers()) {
        const auto found = handlers->find("OnKeyPressed_RETURN");
        if (found != handlers->end() && found->second != nullptr)
            for (const CGUIListenerMessage& message : found->second->GetMessages())
                m_Editfield->AddEventMessage("OnKeyPressed_RETURN", message.m_EventName.c_str(),
                                             message.m_Parameters.c_str());
    }
    m_Editfield->AttachListener(this);
    m_Editfield->ReleaseBackground();
    m_Editfield->SetBackground(m_Setting.m_EditBackground);
    AddChild(m_Editfield);

    CGUIWndCreateParams buttonWindow;
    buttonWindow.SetBackground(m_Setting.m_ButtonBackground);
    SetExtent(buttonWindow, m_Setting.m_ButtonRect);
    buttonWindow.m_ZOrder = m_Settings.m_ZOrder + 10;
    // A toggle button, because its pressed look stands for the open list; Render keeps it in step
    // with m_Open.
    buttonWindow.m_Flags |= CGUIWndButton::kFlagToggleButton | CGUIWndButton::kFlagDrawText;
    CGUIButtonSetting button;
    button.m_DisabledTextColor = m_Setting.m_TextSetting.m_Color;
    button.m_TextSetting = m_Setting.m_TextSetting;
    button.m_NormalToolTip = tip;
    button.m_DisabledToolTip = tip;
    button.m_PressedToolTip = tip;
    m_Button = new CGUIWndButton(buttonWindow, button, nullptr);
    // The catcher sends the same message, so a click on either one opens or closes the list
    // through the same branch of OnListenerMessage.
    m_Button->AddEventMessage("OnLeftClick", "DropDownListBox", "");
    m_Button->AttachListener(this);
    m_Button->GetTextElement().GetFormat().m_FontName = m_Text.GetFormat().m_FontName;
    m_Button->StoreStateToolTip(tip.m_TextGUID, 0, tip.m_TextFormat.m_Value1);
    // The labels become children of the button, so the button has to exist by now.
    if (m_Setting.m_Style == kStyleButtonOnly)
        CreateColumnLabels();
    AddChild(m_Button);

    CGUIWndCreateParams listWindow;
    listWindow.SetBackground(m_Setting.m_ListBackground);
    std::copy(std::begin(m_Settings.m_Extent), std::end(m_Settings.m_Extent), listWindow.m_Extent);
    listWindow.m_ZOrder = m_Settings.m_ZOrder + 20;
    listWindow.m_Flags = CGUIWndCreateParams::kFlagOwnedByParent;
    listWindow.m_ToolTip = tip;
    CGUIListboxSetting list = m_Setting.m_List;
    list.m_SelectedTextColor = m_Setting.m_SelectedTextColor;
    list.m_MouseOverTextColor = m_Setting.m_MouseOverTextColor;
    list.m_TextSetting = m_Setting.m_TextSetting;
    // The list itself starts without a selected row; AddItem and AddIconItem select row 0 once the
    // first row exists.
    list.m_CurrentSelection = -1;
    m_Listbox = new CGUIWndListbox(listWindow, list, nullptr);
    m_Listbox->AddEventMessage("OnChangeValue", "SelectListItem", "");
    m_Listbox->AddEventMessage("OnMouseEnter", "MouseEnterListItem", "");
    m_Listbox->AddEventMessage("OnMouseExit", "MouseExitListItem", "");
    m_Listbox->AttachListener(this);
    m_Listbox->SetBackground(m_Setting.m_ListBackground);
    // The list stays hidden until Open shows it.
    m_Listbox->SetVisible(false);
    AddChild(m_Listbox);
    return CGUIWnd::OnCreate();
}

// Places one label per column side by side on the button. The configured widths count only if
// there is exactly one for each column; otherwise the button is divided evenly. With a width of
// 200, two columns and a spacing of 4, the labels run from 0 to 96 and from 100 to 196.
void CGUIWndComboBox::CreateColumnLabels()
{
    const RECT rect = m_Button->GetRect(false);
    const int32 width = rect.right - rect.left;
    const int32 height = rect.bottom - rect.top;
    const int32 columns = m_Setting.m_List.m_ColumnCount;
    std::vector<int32> widths = m_ColumnWidths;
    if (static_cast<int32>(widths.size()) != columns)
        widths.assign(static_cast<size_t>(columns), width / columns);
    int32 left = 0;
    for (int32 i = 0; i < columns; ++i) {
        CGUIWndCreateParams settings;
        settings.m_Flags |= CGUIWndCreateParams::kFlagTransparent;
        settings.m_Extent[0] = left;
        settings.m_Extent[1] = 0;
        settings.m_Extent[2] = left + widths[static_cast<size_t>(i)] - m_Setting.m_List.m_ColumnSpacing;
        settings.m_Extent[3] = height;
        CGUILabelSetting label;
        label.m_TextSetting = m_Setting.m_TextSetting;
        std::copy(std::begin(m_Setting.m_List.m_IconSpace), std::end(m_Setting.m_List.m_IconSpace), label.m_IconSpace);
        auto* cell = new CGUIWndLabel(settings, label, nullptr);
        m_ColumnLabels.push_back(cell);
        m_Button->AddChild(cell);
        left += widths[static_cast<size_t>(i)];
    }
}

// Writes to the row index just past the last one, which appends a row. Every call therefore starts
// a new row, whatever the column; further columns of an existing row are filled with SetItemText.
// The first row is selected at once, so the display isn't left empty.
void CGUIWndComboBox::AddItem(const CZQStringW& text, int32 column)
{
    if (m_Listbox == nullptr || column < 0 || column >= m_Setting.m_List.m_ColumnCount)
        return;
    m_Listbox->SetCellText(text, m_Listbox->GetRowCount(), column);
    if (m_Listbox->GetRowCount() == 1)
        SetSelection(0);
}

void CGUIWndComboBox::AddIconItem(int32 iconGuid, int32 column)
{
    if (m_Listbox == nullptr || column < 0 || column >= m_Setting.m_List.m_ColumnCount)
        return;
    m_Listbox->SetCellIcon(iconGuid, m_Listbox->GetRowCount(), column);
    if (m_Listbox->GetRowCount() == 1)
        SetSelection(0);
}

void CGUIWndComboBox::AddItems(const std::vector<CZQString>& texts)
{
    for (const CZQString& text : texts) {
        CZQStringW wide;
        // Each byte becomes one character. The step through uint8 prevents sign extension: byte
        // 0xE9 becomes 0x00E9, where a signed char would give 0xFFE9.
        for (int32 i = 0; i < text.GetLength(); ++i)
            wide += static_cast<char16_t>(static_cast<uint8>(text.GetAt(i)));
        AddItem(wide, 0);
    }
}

void CGUIWndComboBox::AddItems(const std::vector<CZQStringW>& texts)
{
    for (const CZQStringW& text : texts)
        AddItem(text, 0);
}

// Changes existing rows only: a row equal to the row count is refused here, whereas AddItem uses
// that index to append.
void CGUIWndComboBox::SetItemText(const CZQStringW& text, int32 row, int32 column)
{
    if (m_Listbox != nullptr && row >= 0 && row < m_Listbox->GetRowCount())
        m_Listbox->SetCellText(text, row, column);
}

void CGUIWndComboBox::SetItemIcon(int32 iconGuid, int32 row, int32 column)
{
    if (m_Listbox != nullptr && row >= 0 && row < m_Listbox->GetRowCount())
        m_Listbox->SetCellIcon(iconGuid, row, column);
}

void CGUIWndComboBox::SetItemToolTip(int32 row, const CGUIToolTipSetting& setting)
{
    if (m_Listbox != nullptr && row >= 0 && row < m_Listbox->GetRowCount())
        m_Listbox->SetRowToolTip(row, setting);
}

void CGUIWndComboBox::SetRowColor(int32 row, uint32 colour)
{
    if (m_Listbox != nullptr)
        m_Listbox->SetCellColor(row, 0, colour);
}

void CGUIWndComboBox::SetRowBackground(int32 row, const char* name)
{
    if (m_Listbox != nullptr)
        m_Listbox->SetCellBackground(row, 0, name);
}

// The index is stored before UpdateDisplay runs, because the display is filled from
// m_CurrentSelection and not from the list's own selection.
void CGUIWndComboBox::SetSelection(int32 index)
{
    m_Setting.m_List.m_CurrentSelection = index;
    if (m_Listbox != nullptr)
        m_Listbox->SetSelection(index, false);
    UpdateDisplay();
}

// Searches by selecting one row after the other and comparing the edit field's text, so the
// display changes along the way. The first match stays selected; without a match the former
// selection is restored. The edit field follows the selection only in the edit-and-button style,
// see UpdateDisplay.
bool CGUIWndComboBox::SelectByText(const CZQStringW& text)
{
    if (m_Listbox == nullptr)
        return false;
    const int32 former = m_Listbox->GetSelection();
    for (int32 row = 0; row < m_Listbox->GetRowCount(); ++row) {
        SetSelection(row);
        if (GetEditText() == text)
            return true;
    }
    SetSelection(former);
    return false;
}

CZQStringW CGUIWndComboBox::GetEditText() const
{
    CZQStringW text;
    if (m_Editfield != nullptr)
        m_Editfield->GetText(text);
    return text;
}

void CGUIWndComboBox::SetEditText(const CZQStringW& text)
{
    if (m_Editfield != nullptr)
        m_Editfield->SetText(text);
}

// -1 stands for a missing button as well as for a button without a text id.
int32 CGUIWndComboBox::GetButtonTextGUID() const { return m_Button != nullptr ? m_Button->GetTextGUID() : -1; }

// In the button-only style any id other than -1 acts as a fixed caption: UpdateDisplay then no
// longer writes the selected row to the button.
void CGUIWndComboBox::SetButtonTextGUID(int32 guid)
{
    if (m_Button != nullptr)
        m_Button->GetTextElement().SetTextGUID(guid, true);
}

void CGUIWndComboBox::SetButtonFontName(const char* name)
{
    if (m_Button != nullptr && name != nullptr)
        m_Button->GetTextElement().GetFormat().m_FontName = name;
}

// Changes the stored setting only. OnCreate copies it into the list and the labels, so children
// that already exist aren't touched from here.
void CGUIWndComboBox::SetIconSpace(int32 left, int32 top, int32 right, int32 bottom)
{
    int32* space = m_Setting.m_List.m_IconSpace;
    space[0] = left;
    space[1] = top;
    space[2] = right;
    space[3] = bottom;
}

// A temporary button serves as the reader of the template: the template is applied to it, its
// colours are copied to the list, and it is deleted again. The pressed colour becomes the list's
// colour for the selected row.
void CGUIWndComboBox::TakeListColorsFromTemplate(const char* templateName)
{
    auto* button = new CGUIWndButton(CGUIWndCreateParams(), CGUIButtonSetting(), nullptr);
    button->ApplyTemplateByName(templateName);
    if (m_Listbox != nullptr) {
        m_Listbox->SetTextColor(button->GetTextColor());
        m_Listbox->SetMouseOverTextColor(button->GetMouseOverTextColor());
        m_Listbox->SetSelectedTextColor(button->GetPressedTextColor());
    }
    delete button;
}

// Looks at the list, its children and their children, and no deeper. It works the same whether the
// list is in the combo box or in the catcher, as it starts from the list itself. The edit field
// and the button don't count.
bool CGUIWndComboBox::OwnsWindow(const CGUIWnd* window) const
{
    if (m_Listbox == nullptr || window == nullptr)
        return false;
    if (window == m_Listbox)
        return true;
    for (const CGUIWnd* child : m_Listbox->GetChildren()) {
        if (child == window)
            return true;
        for (const CGUIWnd* grandchild : child->GetChildren())
            if (grandchild == window)
                return true;
    }
    return false;
}

void CGUIWndComboBox::SortByColumn(int32 column, int32 direction)
{
    if (m_Listbox != nullptr)
        m_Listbox->SortByColumn(column, direction);
}

// Makes an invisible-by-role window the size of the GUI that lies behind the open list and takes
// the clicks beside it. Without a screen object the design size is used.
void CGUIWndComboBox::CreateCatcher()
{
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    CGUIWndCreateParams settings;
    settings.m_Extent[0] = 0;
    settings.m_Extent[1] = 0;
    settings.m_Extent[2] = screen != nullptr ? screen->GetGUIWidth() : CGUIScreen::kDesignWidth;
    settings.m_Extent[3] = screen != nullptr ? screen->GetGUIHeight() : CGUIScreen::kDesignHeight;
    settings.m_ZOrder = kCatcherZOrder;
    // The catcher outlives no combo box: the combo box deletes it.
    settings.m_Flags &= ~CGUIWndCreateParams::kFlagOwnedByParent;
    m_Catcher = new CGUIWnd(settings, kCatcherType, true, nullptr);
    m_Catcher->AddEventMessage("OnLeftClick", "DropDownListBox", "");
    CGUIWnd* holder = GetParent();
    // Climbs to the nearest ancestor without an access id and attaches the catcher there. If there
    // is none, the catcher stays without a parent.
    while (holder != nullptr && holder->GetSettings().m_AccessID[0] != '\0')
        holder = holder->GetParent();
    if (holder != nullptr)
        holder->AddChild(m_Catcher);
    m_Catcher->AttachListener(this);
}

// Shows the list below the box, or above it when it doesn't fit below and there is more room
// above. With a screen height of 768, a box from 700 to 720 and a list 200 high, the bottom would
// be 920; 48 below is less than 700 above, so the list runs from 500 to 700 and ends at the box's
// top edge.
void CGUIWndComboBox::Open()
{
    if (m_Listbox == nullptr)
        return;
    if (m_Catcher == nullptr)
        CreateCatcher();
    m_Catcher->SetVisible(true);
    // The list is moved without being destroyed, so m_Listbox stays valid. On a repeated call it
    // already sits in the catcher and stays there.
    if (m_Listbox->GetParent() == this) {
        CGUIWnd::RemoveChild(m_Listbox, false);
        m_Catcher->AddChild(m_Listbox);
    }
    const RECT box = GetScreenRect(false);
    const RECT listRect = m_Listbox->GetScreenRect(false);
    const RECT inner = m_Listbox->GetClientRect();
    // The part of the list's height taken by its frame; added to the content height, it gives the
    // height at which all rows fit.
    const int32 frame = (listRect.bottom - listRect.top) - (inner.bottom - inner.top);
    const int32 height = frame + m_Listbox->GetContentSize().m_Height;
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    const int32 screenHeight = screen != nullptr ? screen->GetGUIHeight() : CGUIScreen::kDesignHeight;
    int32 top = box.bottom;
    int32 bottom = top + height;
    const int32 below = screenHeight - box.bottom;
    const int32 above = box.top;
    if (bottom <= screenHeight || below >= above) {
        // If there is no more room above than below, the list stays below and is cut off at the
        // screen's edge.
        bottom = std::min(bottom, screenHeight);
    } else {
        top = std::max(0, top - height - (box.bottom - box.top));
        bottom = top + height;
    }
    // The catcher covers the screen from (0, 0): its coordinates are the screen's.
    const POINT origin = m_Catcher->GetScreenOrigin();
    m_Listbox->SetRect(box.left - origin.x, top - origin.y, box.right - origin.x, bottom - origin.y);
    m_Listbox->SetVisible(true);
    m_Open = true;
}

// Undoes Open: hides catcher and list and returns the list to the combo box, where the next Open
// expects it.
void CGUIWndComboBox::Close()
{
    if (m_Listbox == nullptr)
        return;
    if (m_Catcher == nullptr)
        CreateCatcher();
    m_Catcher->SetVisible(false);
    m_Listbox->SetVisible(false);
    m_Open = false;
    // The windows under the mouse change without a mouse move, so the whole tree is told that the
    // mouse has left.
    GetRoot()->MouseLeaveTree();
    if (m_Listbox->GetParent() == m_Catcher) {
        m_Catcher->RemoveChild(m_Listbox, false);
        AddChild(m_Listbox);
    }
}

// Shows the selected row: in the edit-and-button style its first column goes to the edit field, in
// the button-only style its columns go to the button's labels. A button with a text id of its own
// keeps that text.
void CGUIWndComboBox::UpdateDisplay()
{
    if (m_Listbox == nullptr)
        return;
    const int32 row = m_Setting.m_List.m_CurrentSelection;
    if (m_Setting.m_Style == kStyleEditAndButton) {
        if (m_Editfield != nullptr)
            m_Editfield->SetText(m_Listbox->GetCellText(row, 0));
        return;
    }
    if (m_Setting.m_Style != kStyleButtonOnly || m_Button == nullptr || m_Button->GetTextGUID() != -1)
        return;
    const int32 columns = m_Setting.m_List.m_ColumnCount;
    // Without one label per column the button itself shows the text of the first column.
    if (static_cast<int32>(m_ColumnLabels.size()) != columns) {
        m_Button->GetTextElement().SetText(m_Listbox->GetCellText(row, 0), true);
        return;
    }
    for (int32 c = 0; c < columns; ++c) {
        CGUIWndLabel* label = m_ColumnLabels[static_cast<size_t>(c)];
        label->SetText(m_Listbox->GetCellText(row, c), true);
        label->SetIconGUID(m_Listbox->GetCellIcon(row, c));
        const CZQString background = m_Listbox->GetCellBackground(row, c);
        // An empty background name or a colour of 0 means that the cell sets none, and the label
        // keeps what it has.
        if (!background.IsEmpty())
            label->SetBackground(background.GetString());
        if (const uint32 colour = m_Listbox->GetCellColor(row, c); colour != 0)
            label->SetColor(colour);
    }
}

// Returns 0 for a message consumed here and 1 for one passed on to the combo box's own listeners.
int32 CGUIWndComboBox::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    // Events fired below carry the combo box as their source, so listeners outside don't see the
    // inner list.
    const CGUIEventContext own(0, 0, this, nullptr);
    // With an empty list or a disabled combo box this message isn't consumed; it runs on to the
    // forwarding at the end.
    if (SameName(message, "DropDownListBox") && m_Listbox != nullptr && m_Listbox->GetRowCount() > 0 &&
        IsEnabledInTree()) {
        if (m_Open)
            Close();
        else
            Open();
        return 0;
    }
    if (SameName(message, "SelectListItem")) {
        if (m_Open)
            Close();
        // The new row is stored and displayed before OnChangeValue fires, so a handler that asks
        // for the selection or the text gets the new one.
        if (m_Listbox != nullptr)
            m_Setting.m_List.m_CurrentSelection = m_Listbox->GetSelection();
        UpdateDisplay();
        FireEvent("OnChangeValue", own, true);
        return 0;
    }
    if (SameName(message, "MouseEnterListItem")) {
        FireEvent("OnMouseEnter", own, true);
        return 0;
    }
    if (SameName(message, "MouseExitListItem")) {
        FireEvent("OnMouseExit", own, true);
        return 0;
    }
    SendListenerMessage(message, context);
    return 1;
}

void CGUIWndComboBox::RefreshText()
{
    m_Text.Invalidate(m_Text.IsAutoUpdate());
    CGUIWnd::RefreshText();
}

// The catcher and the open list lie outside the combo box's tree and wouldn't disappear with it,
// so the list is closed first.
bool CGUIWndComboBox::OnHide()
{
    if (m_Open)
        Close();
    return CGUIWnd::OnHide();
}

// Reacts to the edit field's loss-of-focus code alone. An open list is closed; with a closed list
// the notification counts only if the edit field has the focus. In both cases the combo box then
// gives up its own focus.
bool CGUIWndComboBox::OnWindowNotification(const int32* block)
{
    if (block == nullptr || block[0] != CGUIWndEditfield::kNotifyLoseFocus)
        return false;
    if (m_Open)
        Close();
    else if (m_Editfield == nullptr || !m_Editfield->HasFocus())
        return false;
    if (HasFocus())
        KillFocus();
    return true;
}

// Lays out the children anew on every frame, so a resized combo box needs no extra step. In the
// edit-and-button style the button is a square at the right: at 150 by 20 the edit field runs from
// 0 to 130 and the button from 130 to 150. In the button-only style the edit field shrinks to
// nothing.
void CGUIWndComboBox::Render(const RECT& clip)
{
    const RECT rect = GetRect(false);
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    if (m_Setting.m_Style == kStyleEditAndButton) {
        if (m_Editfield != nullptr)
            m_Editfield->SetRect(0, 0, w - h, h);
        if (m_Button != nullptr)
            m_Button->SetRect(w - h, 0, w, h);
    } else if (m_Setting.m_Style == kStyleButtonOnly) {
        if (m_Editfield != nullptr)
            m_Editfield->SetRect(0, 0, 0, 0);
        if (m_Button != nullptr)
            m_Button->SetRect(0, 0, w, h);
    }
    CGUIWnd::Render(clip);
    // The list can also be closed by the catcher, a selection or hiding, without a click on the
    // button, so its toggle state is taken from m_Open here.
    if (IsVisible(false) && m_Button != nullptr && m_Button->IsToggled() != m_Open)
        m_Button->SetToggled(m_Open, false);
}

void CGUIWndComboBox::RemoveAllChildren()
{
    CGUIWnd::RemoveAllChildren();
    m_Button = nullptr;
    m_Editfield = nullptr;
    if (m_Listbox != nullptr && m_Listbox->GetParent() != m_Catcher)
        m_Listbox = nullptr;
    // The labels are children of the button and go with it.
    m_ColumnLabels.clear();
}

// Pointers are cleared only when the child is destroyed. A mere detaching keeps them, which Open
// and Close rely on when they move the list. The child is only compared by address after the base
// call, not accessed.
void CGUIWndComboBox::RemoveChild(CGUIWnd* child, bool destroy)
{
    CGUIWnd::RemoveChild(child, destroy);
    if (!destroy)
        return;
    if (child == m_Button) {
        m_Button = nullptr;
        m_ColumnLabels.clear();
    }
    if (child == m_Editfield)
        m_Editfield = nullptr;
    if (child == m_Listbox)
        m_Listbox = nullptr;
}

void CGUIWndComboBox::SetEnabled(bool enabled)
{
    // An element disabled by the filter can't be enabled again through this call, while disabling
    // goes through at any time.
    if (enabled && CElementFilter::IsEnabled() && CElementFilter::GetInstance().IsDisabledElement(GetAccessID()))
        return;
    if (m_Listbox != nullptr)
        m_Listbox->SetEnabled(enabled);
    if (m_Button != nullptr)
        m_Button->SetEnabled(enabled);
    if (m_Editfield != nullptr)
        m_Editfield->SetEnabled(enabled);
    CGUIWnd::SetEnabled(enabled);
}

// The list is addressed by its pointer, so the block reaches it even while it sits in the catcher.
void CGUIWndComboBox::SetInputBlocked(bool blocked)
{
    CGUIWnd::SetInputBlocked(blocked);
    if (m_Button != nullptr)
        m_Button->SetInputBlocked(blocked);
    if (m_Listbox != nullptr)
        m_Listbox->SetInputBlocked(blocked);
    if (m_Editfield != nullptr)
        m_Editfield->SetInputBlocked(blocked);
}

void CGUIWndComboBox::SetMarked(bool on, int32 value)
{
    if (m_Setting.m_Style == kStyleEditAndButton) {
        if (m_Editfield != nullptr && m_Button != nullptr) {
            m_Editfield->SetMarked(on, value);
            m_Button->SetMarked(on, value);
        }
    } else if (m_Setting.m_Style == kStyleButtonOnly && m_Button != nullptr) {
        m_Button->SetMarked(on, value);
    }
}

// Gives the first column's text, or an empty string for a row outside the list or before the list
// exists.
CZQStringW CGUIWndComboBox::GetItemText(int32 row) const
{
    if (m_Listbox == nullptr || row < 0 || row >= m_Listbox->GetRowCount())
        return CZQStringW();
    return m_Listbox->GetCellText(row, 0);
}

CZQStringW CGUIWndComboBox::GetHoveredItemText() const
{
    return m_Listbox != nullptr ? m_Listbox->GetHoveredRowText() : CZQStringW();
}
