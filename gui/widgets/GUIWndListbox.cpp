/*
 * Keeps a table of texts, icons and values by row and shows it through windows: one toggle button
 * per row, holding one label per column, stacked in a box layout. Callers change the row data; on
 * each draw UpdateRows copies it into the buttons and labels, and LayoutCells then fits their
 * widths. The window at index i shows row i, so a sort moves the data and leaves the windows in
 * place. Clearing the rows keeps the buttons for reuse, and OnRender hides the surplus. The
 * buttons report mouse events to the list by message name, and the list records the selection and
 * fires its own events. OnCreate belongs before the first row, since it sets the list number,
 * column widths and row text that new buttons take.
 */
#include "gui/widgets/GUIWndListbox.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWndState.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <strings.h>

namespace {

// Numbers the list boxes and the row buttons of the process (GUI thread).
int32 s_ListCounter = 0;
// Counted up and never down, so a button's access id differs from those of other lists' buttons;
// FindRowOfSender relies on that.
int32 s_RowButtonCounter = 0;

// Event names match without regard to case.
bool SameName(const CGUIListenerMessage& message, const char* name)
{
    return ::strcasecmp(message.m_EventName.c_str(), name) == 0;
}

// Compares the texts as strings of their low 8 bits.
int32 CompareLowBytes(const CZQStringW& a, const CZQStringW& b)
{
    const int32 n = std::min(a.GetLength(), b.GetLength());
    for (int32 i = 0; i < n; ++i) {
        // Masking keeps the low byte, so the characters 0x0141 and 0x0041 compare as equal here.
        const uint8 x = static_cast<uint8>(a.GetAt(i) & 0xFF);
        const uint8 y = static_cast<uint8>(b.GetAt(i) & 0xFF);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text comes first: "ab" sorts before "abc".
    return a.GetLength() == b.GetLength() ? 0 : (a.GetLength() < b.GetLength() ? -1 : 1);
}

// order[i] names the old index of the item that ends up at i: items x, y, z with order 2, 0, 1
// become z, x, y. The entries must be valid indices. A vector of another length than the order is
// left as it was.
template <class T> void Reorder(std::vector<T>& items, const std::vector<int32>& order)
{
    if (items.size() != order.size())
        return;
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const int32 from : order)
        sorted.push_back(items[static_cast<size_t>(from)]);
    items.swap(sorted);
}

} // namespace

// Reads semicolon-separated widths, so "100;80;60" with three columns gives 100, 80 and 60. The
// vector must come in empty, because its total size is checked against the column count. On a
// mismatch it is cleared, and CreateRowCells then falls back to equal widths. With fewer than two
// columns nothing is read.
void CGUIListboxSetting::GetColumnSizes(std::vector<int32>& widths) const
{
    if (m_ColumnCount < 2)
        return;
    // The length is bounded by the array, so a text that fills it without a terminator is still
    // read within its limits.
    std::string text(m_ColumnSizes, ::strnlen(m_ColumnSizes, sizeof(m_ColumnSizes)));
    std::stringstream parts(text);
    std::string part;
    std::vector<int32> read;
    while (std::getline(parts, part, ';')) {
        std::istringstream number(part);
        int32 value = 0;
        // Parts that do not start with a number are dropped, not read as 0: "100;;60" yields two
        // widths, which fails the count check for three columns.
        if (number >> value)
            read.push_back(value);
    }
    widths.insert(widths.end(), read.begin(), read.end());
    if (static_cast<int32>(widths.size()) != m_ColumnCount)
        widths.clear();
}

// The rectangle reader works on the document's current node, so that is moved to ICONSPACE for the
// read and put back at the end; otherwise the definitions read after this would be looked up in
// the wrong node. Without the node the present spaces stay.
void CGUIListboxSetting::ReadIconSpace(CConfigDocTemplate& doc)
{
    CConfigNode* node = doc.GetCurrent();
    CConfigNode* space = doc.FindNode("ICONSPACE");
    if (space == nullptr)
        return;
    doc.SetCurrent(space);
    RECT rect{m_IconSpace[0], m_IconSpace[1], m_IconSpace[2], m_IconSpace[3]};
    ReadDefinitionRect(doc, rect);
    m_IconSpace[0] = rect.left;
    m_IconSpace[1] = rect.top;
    m_IconSpace[2] = rect.right;
    m_IconSpace[3] = rect.bottom;
    doc.SetCurrent(node);
}

// The base is given no parent; RegisterWidget gets it in the body, when the list's own members are
// already built.
CGUIWndListbox::CGUIWndListbox(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIListener(0), CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    RegisterWidget(parent);
}

CGUIWndListbox::CGUIWndListbox(const char* accessId) : CGUIWndListbox(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndListbox::CGUIWndListbox(CConfigDocTemplate& doc)
    : CGUIListener(0), CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    // Inside a constructor this virtual call does not reach an override in a derived class. It
    // comes before SetBackground, which uses the settings that the definition fills.
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndListbox::~CGUIWndListbox()
{
    ClearRows();
    // The row buttons and labels go with the window tree.
    m_CellWindows.clear();
    m_RowButtons.clear();
    m_RowText.Release();
}

bool CGUIWndListbox::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    CGUIListboxSetting& s = m_Setting;
    // The top byte is forced to FF only when a colour was read, turning 0x00FFCC00 into
    // 0xFFFFCC00; a default colour is left alone.
    if (ReadDefinitionColor(doc, s.m_MouseOverTextColor, "MOUSEOVERTEXTCOLOR"))
        s.m_MouseOverTextColor |= 0xFF000000u;
    if (ReadDefinitionColor(doc, s.m_SelectedTextColor, "SELECTEDTEXTCOLOR"))
        s.m_SelectedTextColor |= 0xFF000000u;
    ReadDefinitionInt(doc, s.m_CurrentSelection, "CURRENTSELECTION");
    ReadDefinitionInt(doc, s.m_ColumnCount, "COLUMNS");
    // CreateRowCells divides the row width by this count, so it must be at least 1.
    s.m_ColumnCount = std::max(s.m_ColumnCount, 1);
    ReadDefinitionString(doc, s.m_ColumnSizes, "COLUMNSIZES", sizeof(s.m_ColumnSizes));
    ReadDefinitionInt(doc, s.m_ColumnSpacing, "COLUMNSPACES");
    s.m_ColumnCount = std::max(s.m_ColumnCount, 1);
    s.ReadIconSpace(doc);
    ReadTextSetting(doc, "TEXTSETTING", s.m_TextSetting);
    ReadDefinitionFlag(doc, m_Settings.m_Flags, "IS_DRAGGABLE", kFlagDraggable);
    return true;
}

// Prepares what the first row needs. The widths and the row text are set here because
// EnsureRowButton and CreateRowCells copy from them, and the sort states get one entry per column,
// all 0 for unsorted.
bool CGUIWndListbox::OnCreate()
{
    m_ColumnWidths.clear();
    m_Setting.GetColumnSizes(m_ColumnWidths);
    SetStepSizeY(m_RowHeight);
    const RECT rect = GetRect(false);
    m_Settings.m_VertPageSize = rect.bottom - rect.top;
    ::ApplyTextSetting(m_RowText, m_Setting.m_TextSetting);
    // Must be set before CreateContentLayout, which builds the layout's name from it; the row
    // buttons' group name uses it too.
    m_ListNumber = s_ListCounter;
    if (m_ContentLayout == nullptr)
        CreateContentLayout();
    ++s_ListCounter;
    m_SortStates.assign(static_cast<size_t>(m_Setting.m_ColumnCount), 0);
    const std::string background = m_Settings.m_Background;
    if (!background.empty())
        SetBackground(background.c_str());
    return CGUIWnd::OnCreate();
}

// The layout covers the client area and is the parent of the row buttons. It is created at most
// once, as both callers test m_ContentLayout first.
void CGUIWndListbox::CreateContentLayout()
{
    char name[40];
    std::snprintf(name, sizeof(name), "LISTBOX_LAYOUT_%d", m_ListNumber);
    CGUIWndCreateParams settings(name);
    const RECT client = GetClientRect();
    settings.m_Extent[0] = 0;
    settings.m_Extent[1] = 0;
    settings.m_Extent[2] = client.right - client.left;
    settings.m_Extent[3] = client.bottom - client.top;
    CGUIBoxLayoutSetting layout;
    // One row button per line, stacked downward.
    layout.m_LineOrder = 0;
    m_ContentLayout = new CGUIWndBoxLayout(settings, layout, nullptr);
    AddChild(m_ContentLayout);
}

bool CGUIWndListbox::ValidCell(int32 row, int32 column) const
{
    return row >= 0 && row < GetRowCount() && column >= 0 && column < m_Setting.m_ColumnCount;
}

// Adds one entry to each of the five parallel row vectors, so that one index means the same row in
// all of them. ClearRows and SortByColumn must treat the same five together. A null text means
// that the icon is to be stored; the other cells start as empty texts and -1 icons. The caller has
// checked the column.
void CGUIWndListbox::AppendRow(int32 column, const CZQStringW* text, int32 icon)
{
    const size_t columns = static_cast<size_t>(m_Setting.m_ColumnCount);
    m_RowTexts.emplace_back(columns);
    m_CellIcons.emplace_back(columns, -1);
    if (text != nullptr)
        m_RowTexts.back()[static_cast<size_t>(column)] = *text;
    else
        m_CellIcons.back()[static_cast<size_t>(column)] = icon;
    m_ItemData.push_back(0);
    m_RowNames.emplace_back();
    m_RowWideNames.emplace_back();
    EnsureRowButton();
}

// A row outside the list appends a new one at the end, whatever its number: row 10 in a list of
// three rows becomes row 3, and -1 is a plain way to append. A column out of range is ignored.
void CGUIWndListbox::SetCellText(const CZQStringW& text, int32 row, int32 column)
{
    if (column < 0 || column >= m_Setting.m_ColumnCount)
        return;
    if (row >= 0 && row < GetRowCount())
        m_RowTexts[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
    else
        AppendRow(column, &text, -1);
}

void CGUIWndListbox::SetCellIcon(int32 iconGuid, int32 row, int32 column)
{
    if (column < 0 || column >= m_Setting.m_ColumnCount)
        return;
    if (row >= 0 && row < GetRowCount())
        m_CellIcons[static_cast<size_t>(row)][static_cast<size_t>(column)] = iconGuid;
    else
        AppendRow(column, nullptr, iconGuid);
}

CZQStringW CGUIWndListbox::GetCellText(int32 row, int32 column) const
{
    return ValidCell(row, column) ? m_RowTexts[static_cast<size_t>(row)][static_cast<size_t>(column)] : CZQStringW();
}

int32 CGUIWndListbox::GetCellIcon(int32 row, int32 column) const
{
    return ValidCell(row, column) ? m_CellIcons[static_cast<size_t>(row)][static_cast<size_t>(column)] : -1;
}

// Checked against the label rows rather than the row count, since the labels outlive ClearRows. A
// label can thus be returned for an index that holds no row at the moment. Null means that no such
// cell has been built.
CGUIWndLabel* CGUIWndListbox::GetCellWindow(int32 row, int32 column) const
{
    if (row < 0 || row >= static_cast<int32>(m_CellWindows.size()) || column < 0)
        return nullptr;
    const std::vector<CGUIWndLabel*>& cells = m_CellWindows[static_cast<size_t>(row)];
    return column < static_cast<int32>(cells.size()) ? cells[static_cast<size_t>(column)] : nullptr;
}

// The colour goes to the label at this position and not into the row data, so it stays in place
// when SortByColumn moves the rows and when ClearRows empties them. SetCellBackground works the
// same way.
void CGUIWndListbox::SetCellColor(int32 row, int32 column, uint32 colour)
{
    if (CGUIWndLabel* label = GetCellWindow(row, column))
        label->SetColor(colour);
}

uint32 CGUIWndListbox::GetCellColor(int32 row, int32 column) const
{
    const CGUIWndLabel* label = GetCellWindow(row, column);
    return label != nullptr ? label->GetSettings().m_Color : 0;
}

void CGUIWndListbox::SetCellBackground(int32 row, int32 column, const char* name)
{
    if (CGUIWndLabel* label = GetCellWindow(row, column))
        label->SetBackground(name);
}

CZQString CGUIWndListbox::GetCellBackground(int32 row, int32 column) const
{
    const CGUIWndLabel* label = GetCellWindow(row, column);
    return label != nullptr ? CZQString(label->GetBackgroundName()) : CZQString();
}

void CGUIWndListbox::SetItemData(int32 row, int32 value)
{
    if (row >= 0 && row < GetRowCount())
        m_ItemData[static_cast<size_t>(row)] = value;
}

// The value is left untouched for a row outside the list, so callers should initialise it.
void CGUIWndListbox::GetItemData(int32 row, int32& value) const
{
    if (row >= 0 && row < GetRowCount())
        value = m_ItemData[static_cast<size_t>(row)];
}

// Needs a button for the row, otherwise nothing happens. It replaces the row's item data as well,
// because UpdateRows hands the item data to the button as the tool tip's number on each draw and
// would overwrite a number set on the button alone.
void CGUIWndListbox::SetRowToolTip(int32 row, const CGUIToolTipSetting& setting)
{
    if (row < 0 || row >= static_cast<int32>(m_RowButtons.size()))
        return;
    CGUIWndButton* button = m_RowButtons[static_cast<size_t>(row)];
    button->SetToolTipSetting(setting);
    for (int32 state = 0; state < 3; ++state)
        button->SetStateToolTip(setting.m_TextGUID, state, 400);
    // The first value the tool tip's text format inserts into its text.
    SetItemData(row, setting.m_TextFormat.m_Value1);
}

// Empties the row data and the selections but keeps m_RowButtons and m_CellWindows, which later
// rows take over by index. The sort states return to 0 because SortByColumn does nothing when
// asked for the direction already stored.
void CGUIWndListbox::ClearRows()
{
    m_RowTexts.clear();
    m_CellIcons.clear();
    m_ItemData.clear();
    m_RowNames.clear();
    m_RowWideNames.clear();
    m_Setting.m_CurrentSelection = -1;
    m_Setting.m_RightSelection = -1;
    std::fill(m_SortStates.begin(), m_SortStates.end(), 0);
}

// The height counts rows and not buttons, so kept buttons without a row add nothing: 12 rows of
// height 20 give 240.
SGUISize CGUIWndListbox::GetContentSize()
{
    const RECT rect = GetRect(false);
    return SGUISize{rect.right - rect.left, GetRowCount() * m_RowHeight};
}

CZQStringW CGUIWndListbox::GetHoveredRowText() const
{
    const CGUIWnd* hovered = CGUIWndState::GetHoverWindow();
    // Bounded by both counts, so that a button left over from earlier rows is not taken for a row.
    for (int32 row = 0; row < GetRowCount() && row < static_cast<int32>(m_RowButtons.size()); ++row) {
        if (m_RowButtons[static_cast<size_t>(row)] == hovered)
            return GetCellText(row, 0);
    }
    return CZQStringW();
}

// Creates at most one button per call, and none while a button from earlier rows is free, so
// callers that need several must call it once per row. The new button is always the next index in
// m_RowButtons.
void CGUIWndListbox::EnsureRowButton()
{
    if (m_RowButtons.size() >= m_RowTexts.size())
        return;
    ++s_RowButtonCounter;
    char name[40];
    std::snprintf(name, sizeof(name), "LISTBOX_BUTTON_%d", s_RowButtonCounter);
    auto* button = new CGUIWndButton(CGUIWndCreateParams(), CGUIButtonSetting(), nullptr);
    button->ApplyTemplateByName("BUTTON_TEMPLATE");
    // FindRowOfSender recognises the button by this id, so it has to be unique and must not change
    // later.
    button->SetAccessID(name);
    CGUITextElement& text = button->GetTextElement();
    // The owner is set after the assignment, so the text belongs to this button and not to the
    // list's pattern text. The button's own text is then emptied, because the cell labels show the
    // row's texts.
    text = m_RowText;
    text.SetOwner(button);
    text.SetTextGUID(-1, true);
    button->SetStateToolTipSetting(GetToolTipSetting(), 0);
    const RECT rect = GetRect(false);
    // CreateRowCells reads its sizes from this rectangle, so it has to be set before that call.
    button->SetRect(0, 0, rect.right - rect.left, m_RowHeight);
    // The background the template brought is released first; the button then takes the list's
    // background, or none if the list has no name for one.
    if (button->GetBackgroundName()[0] != '\0')
        button->ReleaseBackground();
    if (m_Settings.m_Background[0] != '\0')
        button->SetBackground(m_Settings.m_Background);
    button->SetToolTipSetting(GetToolTipSetting());
    uint32 flags = CGUIWndButton::kFlagDrawText | CGUIWndButton::kFlagToggleButton;
    if (IsDraggable())
        flags |= CGUIWndButton::kFlagDraggable;
    button->AddButtonFlags(flags);
    char group[48];
    // The group carries the list number, which keeps the toggle buttons of different lists in
    // separate groups.
    std::snprintf(group, sizeof(group), "LISTBOX_BUTTON_GROUP_%d", m_ListNumber);
    button->SetGroup(group);
    // The second name of each pair is what OnListenerMessage compares against; a name changed here
    // must be changed there too.
    button->AddEventMessage("OnLeftClick", "SelectListboxElement", "");
    button->AddEventMessage("OnLeftDoubleClick", "DoubleClickListboxElement", "");
    button->AddEventMessage("OnMouseEnter", "ListboxElementMouseEnter", "");
    button->AddEventMessage("OnMouseExit", "ListboxElementMouseExit", "");
    button->AddEventMessage("OnLeftButtonDown", "ListboxElementMouseDown", "");
    button->AddEventMessage("OnLeftButtonUp", "ListboxElementMouseUp", "");
    button->AddEventMessage("OnRightClick", "RSelectListboxElement", "");
    button->AttachListener(this);
    // The button and its cells are added in the same call, which keeps m_RowButtons and
    // m_CellWindows in step.
    m_RowButtons.push_back(button);
    if (m_ContentLayout == nullptr)
        CreateContentLayout();
    m_ContentLayout->AddChild(button);
    CreateRowCells(button);
}

void CGUIWndListbox::CreateRowCells(CGUIWndButton* button)
{
    const RECT rect = button->GetRect(false);
    const int32 width = rect.right - rect.left;
    const int32 height = rect.bottom - rect.top;
    const int32 columns = m_Setting.m_ColumnCount;
    // Without usable widths from the settings the row is divided evenly, rounded down: 100 over
    // three columns gives 33 each. The result is kept, so later rows reuse it.
    if (static_cast<int32>(m_ColumnWidths.size()) != columns)
        m_ColumnWidths.assign(static_cast<size_t>(columns), width / columns);
    std::vector<CGUIWndLabel*> cells;
    int32 x = 0;
    for (int32 i = 0; i < columns; ++i) {
        CGUIWndCreateParams settings;
        settings.m_Flags |= CGUIWndCreateParams::kFlagTransparent;
        settings.m_Extent[0] = x;
        settings.m_Extent[1] = 0;
        // A first placement only; LayoutCells sets the left and right edges again on the next draw
        // and keeps the top and bottom.
        settings.m_Extent[2] = x + m_ColumnWidths[static_cast<size_t>(i)] - m_Setting.m_ColumnSpacing;
        settings.m_Extent[3] = height;
        CGUILabelSetting label;
        label.m_TextSetting = m_Setting.m_TextSetting;
        std::copy(std::begin(m_Setting.m_IconSpace), std::end(m_Setting.m_IconSpace), label.m_IconSpace);
        auto* cell = new CGUIWndLabel(settings, label, nullptr);
        button->AddChild(cell);
        cells.push_back(cell);
        x += m_ColumnWidths[static_cast<size_t>(i)];
    }
    m_CellWindows.push_back(cells);
}

// Brings the windows into line with the row data, which is why the setters for texts and icons
// need not touch a window. It runs on each draw, so texts, icons and colours are compared first
// and written only where they differ.
void CGUIWndListbox::UpdateRows()
{
    const CGUIWnd* hovered = CGUIWndState::GetHoverWindow();
    for (int32 r = 0; r < GetRowCount(); ++r) {
        EnsureRowButton();
        if (r >= static_cast<int32>(m_RowButtons.size()))
            break;
        CGUIWndButton* button = m_RowButtons[static_cast<size_t>(r)];
        // Selected wins over hovered, and hovered over the normal colour.
        const uint32 colour = button->IsToggled()     ? m_Setting.m_SelectedTextColor
                              : button == hovered      ? m_Setting.m_MouseOverTextColor
                                                       : m_Setting.m_TextSetting.m_Color;
        for (int32 c = 0; c < m_Setting.m_ColumnCount; ++c) {
            CGUIWndLabel* label = GetCellWindow(r, c);
            if (label == nullptr)
                continue;
            const CZQStringW& text = m_RowTexts[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const CGUITextElementState* state = label->GetTextElement().GetState();
            // A label whose state is not a literal text is set again even if the literal matches.
            // Skipping equal texts also matters because SetText resets the parent's scroll
            // position, as its declaration notes.
            if (state == nullptr || !(state->m_Literal == text) ||
                state->m_Kind != CGUITextElementState::kLiteral)
                label->SetText(text, false);
            const int32 icon = m_CellIcons[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (label->GetIconGUID() != icon)
                label->SetIconGUID(icon);
            // Fetched again, since SetText may have changed the label's state.
            state = label->GetTextElement().GetState();
            if (state == nullptr || state->m_Format.m_Color != colour)
                label->GetTextElement().GetFormat().m_Color = colour;
        }
        button->SetToolTipNumber(m_ItemData[static_cast<size_t>(r)]);
        // The stored selection decides, so a button toggled in any other way falls back to it
        // here.
        button->SetToggled(r == m_Setting.m_CurrentSelection, false);
    }
    if (m_ContentLayout != nullptr)
        m_ContentLayout->FitToChildren(1, 0, 0, 0, -1, -1, true);
    LayoutCells();
}

// Gives each button the list's width and places the cells side by side. The first column takes
// what the others leave: with width 300, further columns of 80 and 60 and spacing 5, the others
// need 85 + 65 = 150, so the first gets 150. The cells then span 0 to 150, 155 to 235 and 240 to
// 300.
void CGUIWndListbox::LayoutCells()
{
    const RECT rect = GetRect(false);
    const int32 width = rect.right - rect.left;
    for (CGUIWndButton* button : m_RowButtons) {
        const RECT at = button->GetRect(false);
        if (at.right - at.left != width)
            button->SetRect(at.left, at.top, at.left + width, at.bottom);
    }
    if (!m_ColumnWidths.empty()) {
        int32 others = 0;
        for (size_t c = 1; c < m_ColumnWidths.size(); ++c)
            others += m_ColumnWidths[c] + m_Setting.m_ColumnSpacing;
        // When the other columns need more than the list's width, the first shrinks to 0 and not
        // below.
        m_ColumnWidths[0] = std::max(0, width - others);
    }
    for (const std::vector<CGUIWndLabel*>& cells : m_CellWindows) {
        int32 x = 0;
        for (size_t c = 0; c < cells.size() && c < m_ColumnWidths.size(); ++c) {
            const RECT at = cells[c]->GetRect(false);
            const int32 right = x + m_ColumnWidths[c];
            if (at.left != x || at.right != right)
                cells[c]->SetRect(x, at.top, right, at.bottom);
            x += m_ColumnWidths[c] + m_Setting.m_ColumnSpacing;
        }
    }
}

void CGUIWndListbox::DrawContent(const RECT& pixelClip)
{
    UpdateRows();
    CGUIWnd::DrawContent(pixelClip);
}

void CGUIWndListbox::DrawBackgrounds(const RECT& pixelClip)
{
    SetBackgroundByName("LB_Background");
    CGUIWnd::DrawBackgrounds(pixelClip);
}

// Shows the buttons that have a row and hides the rest: after ten rows are cleared and three
// added, buttons 3 to 9 are hidden.
bool CGUIWndListbox::OnRender()
{
    for (size_t i = 0; i < m_RowButtons.size(); ++i) {
        const bool show = static_cast<int32>(i) < GetRowCount();
        if (m_RowButtons[i]->IsVisible(false) != show)
            m_RowButtons[i]->SetVisible(show);
    }
    return CGUIWnd::OnRender();
}

void CGUIWndListbox::RefreshText()
{
    m_RowText.Invalidate(m_RowText.IsAutoUpdate());
    CGUIWnd::RefreshText();
}

// Matches by access id, not by pointer. The button's index is also the row, as button i shows row
// i; -1 means that the sender is null or not one of this list's buttons.
int32 CGUIWndListbox::FindRowOfSender(const CGUIWnd* sender) const
{
    if (sender == nullptr)
        return -1;
    const char* id = sender->GetSettings().m_AccessID;
    for (size_t i = 0; i < m_RowButtons.size(); ++i) {
        if (std::string(m_RowButtons[i]->GetSettings().m_AccessID) == id)
            return static_cast<int32>(i);
    }
    return -1;
}

// Turns messages of the row buttons into events of the list, with the list itself as sender, so
// its listeners need not know the buttons. Returns 0 for a message name it knows, even if no row
// is found, and -1 for others.
int32 CGUIWndListbox::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    const CGUIEventContext own(0, 0, this, nullptr);
    const bool select = SameName(message, "SelectListboxElement");
    const bool doubleClick = SameName(message, "DoubleClickListboxElement");
    if (select || doubleClick) {
        const int32 row = FindRowOfSender(context.m_Sender);
        if (row < 0)
            return 0;
        m_RowButtons[static_cast<size_t>(row)]->SetToggled(true, false);
        // Stored before the events fire, so that a listener asking for the selection gets the new
        // row. A double click selects too: OnChangeValue fires first, then OnLeftDoubleClick.
        m_Setting.m_CurrentSelection = row;
        FireEvent("OnChangeValue", own, true);
        if (doubleClick)
            FireEvent("OnLeftDoubleClick", own, true);
        return 0;
    }
    if (SameName(message, "RSelectListboxElement")) {
        const int32 row = FindRowOfSender(context.m_Sender);
        if (row >= 0) {
            // The right-clicked row is kept apart and leaves the current selection as it is.
            m_Setting.m_RightSelection = row;
            FireEvent("OnRChangeValue", own, true);
        }
        return 0;
    }
    if (SameName(message, "ListboxElementMouseEnter")) {
        FireEvent("OnMouseEnter", own, true);
        return 0;
    }
    if (SameName(message, "ListboxElementMouseExit")) {
        FireEvent("OnMouseExit", own, true);
        return 0;
    }
    // A draggable list offers the pressed row as the drag's payload; the row
    // button has already begun the drag, and has ended it before the release
    // clears the payload, so the drop listeners find the row.
    if (SameName(message, "ListboxElementMouseDown")) {
        const CGUIWnd* sender = context.m_Sender;
        const int32 row = IsDraggable() && sender != nullptr && sender->GetWidgetType() == CGUIWndButton::kWidgetType
                              ? FindRowOfSender(sender)
                              : -1;
        if (row >= 0)
            CDragAndDropManager::GetInstance()->SetDragData(this, row);
        return 0;
    }
    if (SameName(message, "ListboxElementMouseUp")) {
        if (IsDraggable())
            CDragAndDropManager::GetInstance()->ClearDragData();
        return 0;
    }
    return -1;
}

// With rows of height 20 and a view of 100 scrolled to 0, row 7 spans 140 to 160, so the offset
// becomes 60. From there row 1, whose top is 20, scrolls back to 20. A row already in full view
// changes nothing.
void CGUIWndListbox::ScrollRowIntoView(int32 row)
{
    // The scroll offset is in the list's own units, as the scroll bar's steps:
    // a row above the view is scrolled to its top, one below to where its
    // bottom meets the view's.
    const SGUIRectF client = GetClientRectLocal(true);
    const int32 view = static_cast<int32>(client.m_Bottom - client.m_Top);
    const int32 top = row * m_RowHeight;
    const int32 first = GetScrollTarget().y;
    if (top < first)
        SetScrollY(top, false);
    else if (top + m_RowHeight > first + view)
        SetScrollY(std::max(0, top + m_RowHeight - view), false);
}

// A row past the end is stored as the last one, so 9 in a list of five becomes 4; in an empty list
// it becomes -1. A negative row clears the selection and untoggles the buttons. For a valid row
// only its own button is toggled here, and UpdateRows sets the others on the next draw. No event
// is fired from here.
void CGUIWndListbox::SetSelection(int32 row, bool scroll)
{
    m_Setting.m_CurrentSelection = std::min(row, GetRowCount() - 1);
    if (row < 0)
        m_Setting.m_CurrentSelection = row;
    if (GetRowCount() == 0)
        return;
    for (int32 i = 0; i < GetRowCount(); ++i) {
        EnsureRowButton();
        if (i >= static_cast<int32>(m_RowButtons.size()))
            break;
        if (i == row || row < 0) {
            m_RowButtons[static_cast<size_t>(i)]->SetToggled(i == row, false);
            if (scroll && row >= 0)
                ScrollRowIntoView(row);
        }
        if (m_ContentLayout != nullptr)
            m_ContentLayout->Arrange();
    }
}

// At most one column is marked as sorted: setting one resets the others to 0.
void CGUIWndListbox::SetSortState(int32 column, int32 direction)
{
    for (size_t c = 0; c < m_SortStates.size(); ++c)
        m_SortStates[c] = static_cast<int32>(c) == column ? direction : 0;
}

int32 CGUIWndListbox::GetSortState(int32 column) const
{
    return column >= 0 && column < static_cast<int32>(m_SortStates.size()) ? m_SortStates[static_cast<size_t>(column)]
                                                                            : 0;
}

// Sorts the rows by merging the runs that are already in order. For the ascending texts "b", "a",
// "c" the runs are rows {0} and {1, 2}, and merging them gives the order 1, 0, 2. Lists with fewer
// than two rows and unknown columns are left alone.
void CGUIWndListbox::SortByColumn(int32 column, int32 direction)
{
    if (column == -1) {
        const auto sorted = std::find_if(m_SortStates.begin(), m_SortStates.end(), [](int32 s) { return s != 0; });
        if (sorted == m_SortStates.end())
            return;
        column = static_cast<int32>(sorted - m_SortStates.begin());
        direction = *sorted;
    }
    if (column < 0 || column >= static_cast<int32>(m_SortStates.size()) || GetRowCount() < 2 ||
        column >= m_Setting.m_ColumnCount)
        return;
    // Direction 0 toggles, so it is resolved before the comparison with the
    // column's state: sorting twice turns ascending into descending.
    if (direction == 0)
        direction = m_SortStates[static_cast<size_t>(column)] == 1 ? -1 : 1;
    if (direction == m_SortStates[static_cast<size_t>(column)])
        return;
    const bool ascending = direction > 0;
    const auto text = [&](int32 row) -> const CZQStringW& {
        return m_RowTexts[static_cast<size_t>(row)][static_cast<size_t>(column)];
    };
    // Runs that already follow the direction.
    std::vector<std::vector<int32>> runs(1);
    runs[0].push_back(0);
    for (int32 i = 1; i < GetRowCount(); ++i) {
        const int32 order = text(i - 1).Compare(text(i));
        if (ascending ? order > 0 : order < 0)
            runs.emplace_back();
        runs.back().push_back(i);
    }
    // A single run means that the rows already follow the direction, so just the state is
    // recorded.
    if (runs.size() == 1) {
        SetSortState(column, direction);
        return;
    }
    // heads[r] is the position of the next unmerged row in run r. Each round compares the heads of
    // the unfinished runs and takes one row, so the work grows with rows times runs.
    std::vector<size_t> heads(runs.size(), 0);
    std::vector<int32> order;
    order.reserve(static_cast<size_t>(GetRowCount()));
    while (static_cast<int32>(order.size()) < GetRowCount()) {
        int32 best = -1;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (heads[r] >= runs[r].size())
                continue;
            if (best < 0) {
                best = static_cast<int32>(r);
                continue;
            }
            const int32 compared = CompareLowBytes(text(runs[r][heads[r]]),
                                                   text(runs[static_cast<size_t>(best)][heads[static_cast<size_t>(best)]]));
            // Ties differ by direction: ascending keeps the earlier run, descending takes the
            // later one. Sorting "b", "c", "b" downward gives the order 1, 2, 0, so the last "b"
            // comes before the first.
            if (ascending ? compared < 0 : compared >= 0)
                best = static_cast<int32>(r);
        }
        order.push_back(runs[static_cast<size_t>(best)][heads[static_cast<size_t>(best)]++]);
    }
    const int32 selected = m_Setting.m_CurrentSelection;
    // All five row vectors take the same order; one left out would attach its values to the wrong
    // rows.
    Reorder(m_RowTexts, order);
    Reorder(m_CellIcons, order);
    Reorder(m_ItemData, order);
    Reorder(m_RowNames, order);
    Reorder(m_RowWideNames, order);
    if (selected >= 0 && selected < GetRowCount()) {
        // The selection follows its row: the position of the old index within the order is the new
        // index. With the order 1, 0, 2 a selected row 0 becomes row 1. The view is not scrolled.
        const auto moved = std::find(order.begin(), order.end(), selected);
        SetSelection(static_cast<int32>(moved - order.begin()), false);
    }
    SetSortState(column, direction);
}

// Gives each existing row button a clone of the layout and takes the row height from the layout's
// background 1. A null layout goes to the base alone and leaves the row height as it was.
void CGUIWndListbox::SetBackgroundLayout(CBackgroundLayout* layout)
{
    CGUIWnd::SetBackgroundLayout(layout);
    if (layout == nullptr)
        return;
    CGUICore* core = CGUICore::GetInstance();
    CBackgroundLayoutManager* layouts = core != nullptr ? core->GetBackgroundLayoutManager() : nullptr;
    if (layouts != nullptr)
        for (CGUIWndButton* button : m_RowButtons)
            button->SetBackgroundLayout(layouts->CloneLayout(layout));
    // The height can be read only from the current background, so background 1 is selected for a
    // moment and the former one restored; otherwise the list would go on with the wrong
    // background.
    const int32 former = layout->GetCurrent();
    layout->SelectBackground(1);
    m_RowHeight = layout->GetCurrentBackground().m_LayoutSize[1];
    layout->SelectBackground(former);
}
