#pragma once
// A list box: rows of text in one or more columns. Every row is a toggle
// button made from the template "BUTTON_TEMPLATE", every cell a label inside
// its row's button, and the row buttons are stacked by a box layout, the list
// box's only direct child. The row buttons report their events to the list
// box as listener messages, which it turns into its own window events
// ("OnChangeValue", "OnRChangeValue", "OnLeftDoubleClick", "OnMouseEnter",
// "OnMouseExit"). Row buttons and cell labels only grow in number and are
// re-used after the rows were cleared.

#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/widgets/GUITextElement.h"

#include <vector>

class CConfigDocTemplate;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndLabel;

// The list box's settings; copied as a whole.
struct CGUIListboxSetting
{
    static constexpr size_t kColumnSizesSize = 64;

    int32 m_CurrentSelection = -1;
    int32 m_RightSelection = -1;
    int32 m_ColumnCount = 1;
    int32 m_ColumnSpacing = 0;
    uint32 m_SelectedTextColor = 0xFF00FF00u;
    uint32 m_MouseOverTextColor = 0xFFFFFFFFu;
    CGUITextSetting m_TextSetting;
    char m_ColumnSizes[kColumnSizesSize] = {};
    int32 m_IconSpace[4] = {0, 0, 0, 0};

    // With two or more columns: the ";"-separated sizes, or none when their
    // number is not the column count. Fewer columns leave widths as they are.
    void GetColumnSizes(std::vector<int32>& widths) const;
    // The ICONSPACE sub-node of the current node, when there is one.
    void ReadIconSpace(CConfigDocTemplate& doc);
};

struct SGUIListboxRowName
{
    CZQStringW m_Name;
    int32 m_Value0 = 0;
    int32 m_Value1 = 0;
};

class CGUIWndListbox : public CGUIListener, public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 8;
    using Params = CGUIListboxSetting;
    static constexpr uint32 kFlagDraggable = 0x1;

    CGUIWndListbox(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndListbox(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndListbox(CConfigDocTemplate& doc);
    ~CGUIWndListbox() override;

    const CGUIListboxSetting& GetListboxSetting() const { return m_Setting; }

    // Rows and cells: an index outside the rows or a column outside the
    // column count makes a getter answer its empty value and a setter do
    // nothing, except that setting a cell of a row past the last appends one.
    void SetCellText(const CZQStringW& text, int32 row, int32 column);
    void SetCellIcon(int32 iconGuid, int32 row, int32 column);
    CZQStringW GetCellText(int32 row, int32 column) const;
    int32 GetCellIcon(int32 row, int32 column) const;
    void SetCellColor(int32 row, int32 column, uint32 colour);
    uint32 GetCellColor(int32 row, int32 column) const;
    void SetCellBackground(int32 row, int32 column, const char* name);
    CZQString GetCellBackground(int32 row, int32 column) const;
    void SetItemData(int32 row, int32 value);
    void GetItemData(int32 row, int32& value) const;
    void SetRowToolTip(int32 row, const CGUIToolTipSetting& setting);
    void ClearRows();
    SGUISize GetContentSize();
    CZQStringW GetHoveredRowText() const;
    int32 GetRowCount() const { return static_cast<int32>(m_RowTexts.size()); }
    int32 GetRowHeight() const { return m_RowHeight; }
    int32 GetSelection() const { return m_Setting.m_CurrentSelection; }
    int32 GetRightSelection() const { return m_Setting.m_RightSelection; }
    const std::vector<CGUIWndButton*>& GetRowButtons() const { return m_RowButtons; }
    CGUIWndLabel* GetCellWindow(int32 row, int32 column) const;
    const std::vector<int32>& GetColumnWidths() const { return m_ColumnWidths; }
    int32 GetListNumber() const { return m_ListNumber; }
    CGUIWndBoxLayout* GetContentLayout() const { return m_ContentLayout; }

    void SetSelection(int32 row, bool scroll);
    // Column -1 re-applies the first sorted column's state; direction 0
    // turns an ascending column descending and any other ascending.
    void SortByColumn(int32 column, int32 direction);
    void SetSortState(int32 column, int32 direction);
    int32 GetSortState(int32 column) const;
    void SetSelectedTextColor(uint32 colour) { m_Setting.m_SelectedTextColor = colour; }
    void SetMouseOverTextColor(uint32 colour) { m_Setting.m_MouseOverTextColor = colour; }
    void SetTextColor(uint32 colour) { m_Setting.m_TextSetting.m_Color = colour; }
    bool IsDraggable() const { return HasFlag(kFlagDraggable); }

    // The row buttons' messages, names compared without regard to case.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    void RefreshText() override;
    bool OnCreate() override;
    // After the update: the buttons of existing rows shown, the others hidden.
    bool OnRender() override;
    void DrawContent(const RECT& pixelClip) override;
    void DrawBackgrounds(const RECT& pixelClip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;
    void SetBackgroundLayout(CBackgroundLayout* layout) override;

    // Fills the cells of every row, colours them and lays them out.
    void UpdateRows();

private:
    void AppendRow(int32 column, const CZQStringW* text, int32 icon);
    void CreateContentLayout();
    void EnsureRowButton();
    void CreateRowCells(CGUIWndButton* button);
    void LayoutCells();
    int32 FindRowOfSender(const CGUIWnd* sender) const;
    void ScrollRowIntoView(int32 row);
    bool ValidCell(int32 row, int32 column) const;

    CGUIListboxSetting m_Setting;
    int32 m_ListNumber = 0;
    std::vector<std::vector<CZQStringW>> m_RowTexts;
    std::vector<std::vector<int32>> m_CellIcons;
    std::vector<int32> m_ColumnWidths;
    std::vector<int32> m_SortStates;
    std::vector<std::vector<CGUIWndLabel*>> m_CellWindows;
    std::vector<CGUIWndButton*> m_RowButtons;
    CGUIWndBoxLayout* m_ContentLayout = nullptr;
    int32 m_RowHeight = 60;
    std::vector<int32> m_ItemData;
    std::vector<CZQString> m_RowNames;
    std::vector<SGUIListboxRowName> m_RowWideNames;
    CGUITextElement m_RowText;
};
