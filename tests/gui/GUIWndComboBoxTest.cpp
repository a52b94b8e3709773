/*
 * Tests here drive a combo box through its own calls and its children's click handlers, then check
 * the selection, the edit text, the list's place in the window tree and the messages a recording
 * listener has logged. Make builds a holder under the desktop and puts a box in it that is already
 * bound to the recorder. Opening moves the list box from the combo box to a catcher window, and
 * closing moves it back, so several checks follow the list's parent. The last test builds its box
 * from a definition text instead and follows the values into the settings, the edit field and the
 * column labels.
 */
#include "gui/widgets/GUIWndComboBox.h"

#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CMessageRecorder : public CGUIListener
{
public:
    CMessageRecorder() : CGUIListener(0) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        // Just the event name is kept, so a test can compare the whole log with a plain list of
        // strings.
        m_Messages.push_back(message.m_EventName);
        return 0;
    }
    std::vector<std::string> m_Messages;
};

CZQStringW W(const char16_t* text) { return CZQStringW(text); }

class GUIWndComboBoxTest : public WidgetTest
{
protected:
    // A combo box of 200 x 30 at (left, top) inside a named frame that
    // covers the screen, so that the catcher goes to the desktop.
    CGUIWndComboBox* Make(int32 left, int32 top, const CGUIComboBoxSetting& setting = CGUIComboBoxSetting())
    {
        CGUIWndCreateParams frameSettings("COMBO_HOLDER");
        frameSettings.m_Extent[2] = 1280;
        frameSettings.m_Extent[3] = 1024;
        m_Holder = new CGUIWndFrame(frameSettings, CGUIFrameSetting(), nullptr);
        m_Desktop->AddChild(m_Holder);
        CGUIWndCreateParams settings("TEST_COMBO");
        // The extent holds edges, not sizes: a box made at (100, 900) ends at (300, 930).
        settings.m_Extent[0] = left;
        settings.m_Extent[1] = top;
        settings.m_Extent[2] = left + 200;
        settings.m_Extent[3] = top + 30;
        auto* combo = new CGUIWndComboBox(settings, setting, nullptr);
        combo->AddEventMessage("OnChangeValue", "OnChangeValue", "");
        combo->AttachListener(&m_Recorder);
        m_Holder->AddChild(combo);
        return combo;
    }
    // One recorder serves the boxes Make builds in a test, so it is cleared right before the step
    // whose messages are compared.
    CMessageRecorder m_Recorder;
    // Holder of the latest Make call. It is not reset when the holder is removed from the desktop,
    // so after a removal use it again only once Make has run.
    CGUIWnd* m_Holder = nullptr;
};

TEST_F(GUIWndComboBoxTest, CreationMakesTheThreeChildrenAndItemsSelectTheFirstRow)
{
    CGUIWndComboBox* combo = Make(100, 100);
    ASSERT_NE(combo->GetButton(), nullptr);
    ASSERT_NE(combo->GetEditfield(), nullptr);
    ASSERT_NE(combo->GetListbox(), nullptr);
    EXPECT_EQ(combo->GetListbox()->GetParent(), combo);
    EXPECT_FALSE(combo->GetListbox()->IsVisible(false));
    EXPECT_TRUE(combo->GetButton()->IsToggleButton());
    EXPECT_EQ(combo->GetListbox()->GetZOrder(), combo->GetZOrder() + 20);
    // An empty box already reports 0, so the check on the first row below looks at the edit text
    // instead of this number.
    EXPECT_EQ(combo->GetSelection(), 0);
    // Adding the box to another parent does not make a second set of children.
    const size_t children = combo->GetChildren().size();
    // Removing with false keeps the box alive, which is what lets the same object be added again.
    m_Holder->RemoveChild(combo, false);
    m_Holder->AddChild(combo);
    EXPECT_EQ(combo->GetChildren().size(), children);

    combo->AddItem(W(u"alpha"), 0);
    EXPECT_EQ(combo->GetEditText(), W(u"alpha")) << "the first row is selected and shown";
    // Clearing the selection first makes the next check meaningful: a later row that selected
    // itself would show up as something other than -1.
    combo->SetSelection(-1);
    combo->AddItem(W(u"beta"), 0);
    EXPECT_EQ(combo->GetSelection(), -1) << "later rows leave the selection";
    // The default setting has one column, so 0 is the sole valid column and 1 is already out of
    // range.
    combo->AddItem(W(u"ignored"), 1);
    EXPECT_EQ(combo->GetListbox()->GetRowCount(), 2) << "a column outside the column count adds nothing";
    // One row is appended per string: after alpha (0) and beta (1), gamma becomes row 2 and delta
    // row 3.
    combo->AddItems(std::vector<CZQString>{"gamma", "delta"});
    EXPECT_EQ(combo->GetListbox()->GetCellText(3, 0), W(u"delta"));

    EXPECT_TRUE(combo->SelectByText(W(u"gamma")));
    EXPECT_EQ(combo->GetSelection(), 2);
    // A failed search must not leave a half-changed state, so the list and the edit text are both
    // checked against gamma afterwards.
    EXPECT_FALSE(combo->SelectByText(W(u"Gamma"))) << "case counts";
    EXPECT_EQ(combo->GetListbox()->GetSelection(), 2) << "the former row is selected again";
    EXPECT_EQ(combo->GetEditText(), W(u"gamma"));
}

TEST_F(GUIWndComboBoxTest, AnEmptyComboBoxOpensNothingAndHandsTheClickOn)
{
    CGUIWndComboBox* combo = Make(100, 100);
    // An extra binding on the box's own button shows whether the click still goes on after the box
    // has dealt with it.
    combo->GetButton()->AddEventMessage("OnLeftClick", "ButtonPressed", "");
    m_Recorder.m_Messages.clear();
    combo->GetButton()->OnLeftClick(POINT{5, 5});
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(combo->GetCatcher(), nullptr);
    EXPECT_EQ(m_Recorder.m_Messages, (std::vector<std::string>{"DropDownListBox", "ButtonPressed"}));
}

TEST_F(GUIWndComboBoxTest, TheListOpensBelowOrAboveAndARowClickClosesItWithTheSelection)
{
    // Top edge of the box, then the expected edges of the open list. A box at 100 ends at 130, so
    // the list runs from 130 to 130 + 180 = 310. At 900 it would need to reach 1110 on a screen of
    // 1024, so it ends at the box's top: 720 to 900. At 600 there are 394 below, which is enough,
    // so it opens downwards although there is more room above.
    struct SCase
    {
        int32 m_Top;
        int32 m_ListTop;
        int32 m_ListBottom;
    };
    // Three rows of 60: 180 high. At 900 there is less room below (94) than above.
    const SCase cases[] = {{100, 130, 310}, {900, 720, 900}, {600, 630, 810}};
    for (const SCase& c : cases) {
        CGUIWndComboBox* combo = Make(100, c.m_Top);
        for (const char16_t* text : {u"one", u"two", u"three"})
            combo->AddItem(W(text), 0);
        Frame();
        combo->GetButton()->OnLeftClick(POINT{5, 5});
        ASSERT_TRUE(combo->IsOpen()) << c.m_Top;
        // The pointer is kept because the same catcher is checked after closing and clicked in the
        // second opening: closing hides it and does not replace it.
        CGUIWnd* catcher = combo->GetCatcher();
        ASSERT_NE(catcher, nullptr);
        EXPECT_EQ(catcher->GetWidgetType(), CGUIWndComboBox::kCatcherType);
        EXPECT_EQ(catcher->GetZOrder(), 10000);
        EXPECT_EQ(catcher->GetParent(), m_Desktop) << "the nearest ancestor without a name";
        EXPECT_EQ(combo->GetListbox()->GetParent(), catcher);
        EXPECT_TRUE(combo->GetListbox()->IsVisible(false));
        const RECT list = combo->GetListbox()->GetScreenRect(false);
        EXPECT_EQ(list.left, 100);
        EXPECT_EQ(list.right, 300);
        EXPECT_EQ(list.top, c.m_ListTop) << c.m_Top;
        EXPECT_EQ(list.bottom, c.m_ListBottom) << c.m_Top;
        // The toggle state is read after a frame, here and after closing, so the test makes no
        // claim about it directly after the click.
        Frame();
        EXPECT_TRUE(combo->GetButton()->IsToggled()) << "the button shows the open list";

        m_Recorder.m_Messages.clear();
        // Button 2 belongs to the third row. Its click has to select the row, close the list, give
        // the list back to the box and report the change exactly once.
        combo->GetListbox()->GetRowButtons()[2]->OnLeftClick(POINT{5, 5});
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_EQ(combo->GetSelection(), 2);
        EXPECT_EQ(combo->GetEditText(), W(u"three"));
        EXPECT_EQ(combo->GetListbox()->GetParent(), combo);
        EXPECT_FALSE(catcher->IsVisible(false));
        EXPECT_EQ(m_Recorder.m_Messages, std::vector<std::string>{"OnChangeValue"});
        Frame();
        EXPECT_FALSE(combo->GetButton()->IsToggled());

        // A click on the catcher closes the list without a change.
        combo->GetButton()->OnLeftClick(POINT{5, 5});
        ASSERT_TRUE(combo->IsOpen());
        m_Recorder.m_Messages.clear();
        // The point is outside the list in all three cases, since the list spans 100 to 300
        // across.
        catcher->OnLeftClick(POINT{1000, 10});
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_TRUE(m_Recorder.m_Messages.empty());
        EXPECT_EQ(combo->GetSelection(), 2);
        // The catcher hangs on the desktop beside the holder, not below it, so an empty desktop
        // proves that the box took its catcher along.
        m_Desktop->RemoveChild(m_Holder, true);
        EXPECT_EQ(m_Desktop->GetChildren().size(), 0u) << "the catcher goes with its combo box";
    }
}

TEST_F(GUIWndComboBoxTest, OwnsTheListAndItsRowsAndHidingOrFocusLossCloses)
{
    CGUIWndComboBox* combo = Make(100, 100);
    combo->AddItem(W(u"one"), 0);
    combo->AddItem(W(u"two"), 0);
    Frame();
    CGUIWndListbox* list = combo->GetListbox();
    EXPECT_TRUE(combo->OwnsWindow(list));
    // The rows sit in the list's layout: the list's grandchildren.
    EXPECT_TRUE(combo->OwnsWindow(list->GetRowButtons()[1]));
    // The button is a child of the box as well, but it is not part of the list, and neither is the
    // box itself.
    EXPECT_FALSE(combo->OwnsWindow(combo->GetButton()));
    EXPECT_FALSE(combo->OwnsWindow(combo));

    // Notifications reach the box through its window part.
    CGUIWnd* window = combo;
    // The first word of a block is the notification id.
    const int32 loseFocus[] = {CGUIWndEditfield::kNotifyLoseFocus, 0};
    EXPECT_FALSE(window->OnNotification(loseFocus)) << "closed and the edit field without focus";
    combo->Open();
    // The result tells whether the box acted: true when the loss of focus closed an open list,
    // false above when there was nothing to close.
    EXPECT_TRUE(window->OnNotification(loseFocus));
    EXPECT_FALSE(combo->IsOpen());
    const int32 other[] = {381, 0};
    // The list has to be opened again, as the notification before closed it. It then stays open
    // for the hiding check below.
    combo->Open();
    EXPECT_FALSE(window->OnNotification(other));
    EXPECT_TRUE(combo->IsOpen());
    combo->SetVisible(false);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(list->GetParent(), combo);
}

TEST_F(GUIWndComboBoxTest, DefinitionKeysAndButtonStyleColumns)
{
    auto* combo = BuildOne<CGUIWndComboBox>(
        "<COMBOBOX><ACCESSID>DEF_COMBO</ACCESSID>"
        "<EXTENT><LEFT>10</LEFT><TOP>20</TOP><WIDTH>300</WIDTH><HEIGHT>30</HEIGHT></EXTENT>"
        "<DROPDOWNBOX_STYLE>1</DROPDOWNBOX_STYLE><COLUMNS>3</COLUMNS><COLUMNSIZES>10;20</COLUMNSIZES>"
        "<SELECTEDTEXTCOLOR>1193046</SELECTEDTEXTCOLOR><CHARACTERLIMIT>0</CHARACTERLIMIT>"
        "<EDITABLE>1</EDITABLE><FILTERGUID>7</FILTERGUID>"
        "<ICONSPACE><LEFT>2</LEFT><TOP>3</TOP><WIDTH>4</WIDTH><HEIGHT>5</HEIGHT></ICONSPACE></COMBOBOX>");
    ASSERT_NE(combo, nullptr);
    const CGUIComboBoxSetting& s = combo->GetComboSetting();
    EXPECT_EQ(s.m_Style, 1);
    EXPECT_EQ(s.m_List.m_ColumnCount, 3);
    // 1193046 is 0x123456; the box stores it with full alpha in the top byte.
    EXPECT_EQ(s.m_SelectedTextColor, 0xFF123456u);
    // A limit of 0 in the definition is stored as -1.
    EXPECT_EQ(s.m_CharacterLimit, -1);
    EXPECT_EQ(s.m_FilterGUID, 7);
    EXPECT_EQ(s.m_List.m_IconSpace[0], 2);
    EXPECT_EQ(s.m_List.m_IconSpace[1], 3);
    // The sizes are dropped as a whole when their number differs from the column count, and the
    // labels below then share the width equally.
    EXPECT_TRUE(combo->GetColumnWidths().empty()) << "two sizes for three columns";
    // The value is turned round on its way to the edit field: EDITABLE 1 becomes read-only 0.
    EXPECT_EQ(combo->GetEditfield()->GetEditSetting().m_ReadOnly, 0);
    EXPECT_EQ(combo->GetEditfield()->GetEditSetting().m_FilterGUID, 7);
    // The button takes the box's rectangle; three equal labels split it.
    const std::vector<CGUIWndLabel*>& labels = combo->GetColumnLabels();
    ASSERT_EQ(labels.size(), 3u);
    for (int32 i = 0; i < 3; ++i) {
        // 300 / 3 gives 100 per label, so the last one runs from 200 to 300. The edges count from
        // the box, whose own left edge is at 10.
        const RECT r = labels[static_cast<size_t>(i)]->GetRect(false);
        EXPECT_EQ(r.left, i * 100);
        EXPECT_EQ(r.right, i * 100 + 100);
        EXPECT_EQ(r.bottom, 30);
    }
    combo->AddItem(W(u"a"), 0);
    // Row 0, column 2: this fills the third cell of the row that AddItem has just made.
    combo->GetListbox()->SetCellText(W(u"b"), 0, 2);
    combo->SetSelection(0);
    EXPECT_EQ(labels[0]->GetTextElement().GetState()->m_Literal, W(u"a"));
    EXPECT_EQ(labels[2]->GetTextElement().GetState()->m_Literal, W(u"b"));

    // A button showing a text GUID keeps it when the selection changes.
    combo->AddItem(W(u"c"), 0);
    combo->SetButtonTextGUID(4711);
    combo->SetSelection(1);
    EXPECT_EQ(combo->GetButtonTextGUID(), 4711);
    // Row 1 holds "c" in this column, yet the label still shows the text of row 0, because the
    // text GUID blocks the update.
    EXPECT_EQ(labels[0]->GetTextElement().GetState()->m_Literal, W(u"a"));
}

} // namespace
