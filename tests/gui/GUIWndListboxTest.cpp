#include "gui/widgets/GUIWndListbox.h"

#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the messages the list box's events send.
class CEventRecorder : public CGUIListener
{
public:
    CEventRecorder() : CGUIListener(0) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        m_Messages.push_back(message.m_EventName);
        return 0;
    }
    std::vector<std::string> m_Messages;
};

CZQStringW W(const char16_t* text) { return CZQStringW(text); }

// Notes what the drag's payload was while the drop was offered.
class CPayloadListener : public CDragAndDropManager::IDropListener
{
public:
    CPayloadListener() { CDragAndDropManager::GetInstance()->RegisterDropListener(this); }
    ~CPayloadListener() override { CDragAndDropManager::GetInstance()->UnregisterDropListener(this); }
    int32 OnDrop(CGUIWndButton* /*button*/, const POINT& /*point*/) override
    {
        ++m_Drops;
        m_Object = CDragAndDropManager::GetInstance()->GetDragData(m_Item);
        return 1;
    }
    void OnDragOver(CGUIWndButton* /*button*/, const POINT& /*point*/) override {}
    int32 m_Drops = 0;
    void* m_Object = nullptr;
    int32 m_Item = -1;
};

class GUIWndListboxTest : public WidgetTest
{
protected:
    CGUIWndListbox* Make(const CGUIListboxSetting& setting = CGUIListboxSetting(), uint32 flags = 0)
    {
        CGUIWndCreateParams settings("TEST_LIST");
        settings.m_Flags |= flags;
        settings.m_Extent[0] = 100;
        settings.m_Extent[1] = 100;
        settings.m_Extent[2] = 400;
        settings.m_Extent[3] = 400;
        auto* list = new CGUIWndListbox(settings, setting, nullptr);
        m_Desktop->AddChild(list);
        list->OnCreate();
        for (const char* event : {"OnChangeValue", "OnLeftDoubleClick", "OnRChangeValue", "OnMouseEnter"})
            list->AddEventMessage(event, event, "");
        list->AttachListener(&m_Recorder);
        return list;
    }
    std::vector<CZQStringW> Column(CGUIWndListbox* list, int32 column)
    {
        std::vector<CZQStringW> texts;
        for (int32 row = 0; row < list->GetRowCount(); ++row)
            texts.push_back(list->GetCellText(row, column));
        return texts;
    }
    CEventRecorder m_Recorder;
};

TEST_F(GUIWndListboxTest, DefinitionKeysAndColumnWidths)
{
    struct SCase
    {
        const char* m_Columns;
        int32 m_Count;
        std::vector<int32> m_Widths;
    };
    // A width of 300: the first column takes what the others leave.
    const SCase cases[] = {
        {"<COLUMNS>3</COLUMNS><COLUMNSIZES>10;20</COLUMNSIZES>", 3, {100, 100, 100}},
        {"<COLUMNS>3</COLUMNS><COLUMNSIZES>10;20;30</COLUMNSIZES>", 3, {250, 20, 30}},
        {"<COLUMNS>1</COLUMNS><COLUMNSIZES>10;20</COLUMNSIZES>", 1, {300}},
        {"<COLUMNS>0</COLUMNS>", 1, {300}},
    };
    for (const SCase& c : cases) {
        auto* list = BuildOne<CGUIWndListbox>(std::string("<LISTBOX><ACCESSID>DEF_LIST</ACCESSID>"
                                                          "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>300</WIDTH>"
                                                          "<HEIGHT>200</HEIGHT></EXTENT>") +
                                              c.m_Columns +
                                              "<SELECTEDTEXTCOLOR>0x00123456</SELECTEDTEXTCOLOR>"
                                              "<IS_DRAGGABLE>1</IS_DRAGGABLE></LISTBOX>");
        ASSERT_NE(list, nullptr);
        list->OnCreate();
        EXPECT_EQ(list->GetListboxSetting().m_ColumnCount, c.m_Count);
        EXPECT_EQ(list->GetListboxSetting().m_SelectedTextColor >> 24, 0xFFu);
        EXPECT_TRUE(list->IsDraggable());
        list->SetCellText(W(u"x"), 0, 0);
        Frame();
        EXPECT_EQ(list->GetColumnWidths(), c.m_Widths) << c.m_Columns;
        m_Desktop->RemoveChild(list, true);
    }
}

TEST_F(GUIWndListboxTest, CellsOutsideAreIgnoredAndANewRowIsAppended)
{
    CGUIListboxSetting setting;
    setting.m_ColumnCount = 2;
    CGUIWndListbox* list = Make(setting);
    list->SetCellText(W(u"a"), 0, 0);
    list->SetCellText(W(u"b"), 1, 0);
    list->SetCellText(W(u"c"), 5, 0);
    EXPECT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(list->GetCellText(2, 0), W(u"c"));
    list->SetCellText(W(u"never"), 0, 2);
    list->SetCellText(W(u"never"), 0, -1);
    EXPECT_EQ(list->GetRowCount(), 3);
    list->SetCellIcon(77, 9, 1);
    EXPECT_EQ(list->GetRowCount(), 4);
    EXPECT_EQ(list->GetCellIcon(3, 1), 77);
    EXPECT_EQ(list->GetCellIcon(3, 0), -1);
    EXPECT_TRUE(list->GetCellText(3, 0).IsEmpty());
    EXPECT_TRUE(list->GetCellText(-1, 0).IsEmpty());
    EXPECT_EQ(list->GetCellIcon(4, 0), -1);
    int32 data = 5;
    list->GetItemData(10, data);
    EXPECT_EQ(data, 5);
    list->SetItemData(1, 42);
    list->GetItemData(1, data);
    EXPECT_EQ(data, 42);
    EXPECT_EQ(list->GetRowButtons().size(), 4u);
    EXPECT_EQ(list->GetContentSize().m_Height, 4 * list->GetRowHeight());
    // One scroll step is a row, one page the list's height.
    EXPECT_EQ(list->GetSettings().m_VertStepSize, list->GetRowHeight());
    EXPECT_EQ(list->GetSettings().m_VertPageSize, 300);
    Frame();
    EXPECT_EQ(list->GetCellWindow(2, 0)->GetTextElement().GetState()->m_Literal, W(u"c"));
}

TEST_F(GUIWndListboxTest, ClearedRowsReuseTheOldButtonsAndHideTheRest)
{
    CGUIWndListbox* list = Make();
    for (const char16_t* text : {u"1", u"2", u"3", u"4", u"5"})
        list->SetCellText(W(text), list->GetRowCount(), 0);
    Frame();
    const std::vector<CGUIWndButton*> buttons = list->GetRowButtons();
    ASSERT_EQ(buttons.size(), 5u);
    list->SetSelection(2, false);
    list->ClearRows();
    EXPECT_EQ(list->GetSelection(), -1);
    for (const char16_t* text : {u"x", u"y", u"z"})
        list->SetCellText(W(text), list->GetRowCount(), 0);
    Frame();
    Frame();
    EXPECT_EQ(list->GetRowButtons(), buttons);
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->IsVisible(false), i < 3) << i;
    // The row buttons are stacked by the content layout, one per line.
    EXPECT_EQ(buttons[1]->GetRect(false).top, list->GetRowHeight());
    EXPECT_EQ(buttons[0]->GetParent(), list->GetContentLayout());
}

TEST_F(GUIWndListboxTest, AClickSelectsTheRowAndFiresOneChange)
{
    CGUIWndListbox* list = Make();
    for (const char16_t* text : {u"a", u"b", u"c"})
        list->SetCellText(W(text), list->GetRowCount(), 0);
    Frame();
    CGUIWndButton* second = list->GetRowButtons()[1];
    m_Recorder.m_Messages.clear();
    second->OnLeftClick(POINT{5, 5});
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_TRUE(second->IsToggled());
    EXPECT_EQ(m_Recorder.m_Messages, std::vector<std::string>{"OnChangeValue"});
    Frame();
    EXPECT_FALSE(list->GetRowButtons()[0]->IsToggled());
    EXPECT_TRUE(second->IsToggled());

    // A double click: the change, then the double click; names without case.
    m_Recorder.m_Messages.clear();
    list->OnListenerMessage(CGUIListenerMessage("doubleclicklistboxelement", ""),
                            CGUIEventContext(0, 0, list->GetRowButtons()[2], nullptr));
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(m_Recorder.m_Messages, (std::vector<std::string>{"OnChangeValue", "OnLeftDoubleClick"}));
    m_Recorder.m_Messages.clear();
    list->OnListenerMessage(CGUIListenerMessage("RSelectListboxElement", ""),
                            CGUIEventContext(0, 0, list->GetRowButtons()[0], nullptr));
    EXPECT_EQ(list->GetRightSelection(), 0);
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(m_Recorder.m_Messages, std::vector<std::string>{"OnRChangeValue"});
    EXPECT_EQ(list->OnListenerMessage(CGUIListenerMessage("SomethingElse", ""), CGUIEventContext(0, 0, list, nullptr)),
              -1);
}

TEST_F(GUIWndListboxTest, ADraggedRowIsTheDropsPayloadOnlyWhileTheListIsDraggable)
{
    for (const bool draggable : {true, false}) {
        SCOPED_TRACE(draggable);
        CGUIWndListbox* list = Make(CGUIListboxSetting(), draggable ? CGUIWndListbox::kFlagDraggable : 0u);
        for (const char16_t* text : {u"a", u"b", u"c"})
            list->SetCellText(W(text), list->GetRowCount(), 0);
        Frame();
        CPayloadListener listener;
        CGUIWndButton* second = list->GetRowButtons()[1];
        // Pressed and released through the row's own handlers, moved past the
        // drag threshold between them.
        second->OnLeftButtonDown(POINT{5, 5});
        CDragAndDropManager::GetInstance()->DragMove(second, POINT{5, 45});
        second->OnLeftButtonUp(POINT{5, 45});
        int32 item = 0;
        if (draggable) {
            EXPECT_EQ(listener.m_Drops, 1);
            EXPECT_EQ(listener.m_Object, list);
            EXPECT_EQ(listener.m_Item, 1);
        } else {
            EXPECT_EQ(listener.m_Drops, 0) << "a row of a list that is not draggable does not drag";
        }
        EXPECT_EQ(CDragAndDropManager::GetInstance()->GetDragData(item), nullptr);
        EXPECT_EQ(item, -1);
        // A press by anything but a row button offers no payload.
        list->OnListenerMessage(CGUIListenerMessage("ListboxElementMouseDown", ""),
                                CGUIEventContext(0, 0, list, nullptr));
        EXPECT_EQ(CDragAndDropManager::GetInstance()->GetDragData(item), nullptr);
        m_Desktop->RemoveChild(list, true);
    }
}

TEST_F(GUIWndListboxTest, SelectionIsClampedAndColoursFollowIt)
{
    CGUIListboxSetting setting;
    setting.m_TextSetting.m_Color = 0xFF101010u;
    CGUIWndListbox* list = Make(setting);
    for (const char16_t* text : {u"a", u"b", u"c", u"d"})
        list->SetCellText(W(text), list->GetRowCount(), 0);
    list->SetSelection(10, false);
    EXPECT_EQ(list->GetSelection(), 3);
    Frame();
    EXPECT_TRUE(list->GetRowButtons()[3]->IsToggled());
    Frame();
    EXPECT_EQ(list->GetCellWindow(3, 0)->GetTextElement().GetState()->m_Format.m_Color,
              setting.m_SelectedTextColor);
    EXPECT_EQ(list->GetCellWindow(0, 0)->GetTextElement().GetState()->m_Format.m_Color, 0xFF101010u);
    list->SetSelection(-1, false);
    EXPECT_EQ(list->GetSelection(), -1);
    for (CGUIWndButton* button : list->GetRowButtons())
        EXPECT_FALSE(button->IsToggled());
}

TEST_F(GUIWndListboxTest, SelectingWithScrollBringsTheRowWhollyIntoViewInTheListsUnits)
{
    // 300 units high with rows of 60: five rows in view.
    CGUIWndListbox* list = Make();
    ASSERT_EQ(list->GetRowHeight(), 60);
    for (int32 row = 0; row < 12; ++row)
        list->SetCellText(W(u"row"), row, 0);
    struct SCase
    {
        int32 m_Row;
        int32 m_Target;
    };
    const SCase cases[] = {
        {8, 9 * 60 - 300}, // below: its bottom meets the view's
        {6, 240},          // already in view: no move
        {2, 120},          // above: its top meets the view's
        {11, 12 * 60 - 300},
        {0, 0},
    };
    for (const SCase& c : cases) {
        list->SetSelection(c.m_Row, true);
        EXPECT_EQ(list->GetScrollTarget().y, c.m_Target) << "row " << c.m_Row;
    }
}

TEST_F(GUIWndListboxTest, SortingMergesRunsAndTheSelectionFollowsItsRow)
{
    CGUIWndListbox* list = Make();
    const char16_t* texts[] = {u"b", u"a", u"b", u"a"};
    for (int32 i = 0; i < 4; ++i) {
        list->SetCellText(W(texts[i]), i, 0);
        list->SetItemData(i, i);
    }
    list->SetSelection(2, false);
    list->SortByColumn(0, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<CZQStringW>{W(u"a"), W(u"a"), W(u"b"), W(u"b")}));
    // Equal texts ascending: the earlier run first.
    std::vector<int32> data;
    for (int32 row = 0; row < 4; ++row) {
        int32 value = -1;
        list->GetItemData(row, value);
        data.push_back(value);
    }
    EXPECT_EQ(data, (std::vector<int32>{1, 3, 0, 2}));
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(list->GetSortState(0), 1);

    list->SortByColumn(0, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<CZQStringW>{W(u"b"), W(u"b"), W(u"a"), W(u"a")}));
    EXPECT_EQ(list->GetSortState(0), -1);
    int32 selected = -1;
    list->GetItemData(list->GetSelection(), selected);
    EXPECT_EQ(selected, 2);
    // Re-applying the last state changes nothing; bad columns are ignored.
    const std::vector<CZQStringW> before = Column(list, 0);
    list->SortByColumn(-1, 0);
    list->SortByColumn(5, 1);
    EXPECT_EQ(Column(list, 0), before);
    EXPECT_EQ(list->GetSortState(0), -1);
}
} // namespace
