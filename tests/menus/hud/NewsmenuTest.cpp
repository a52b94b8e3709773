// The news column over a game on the bundled map: the message rows by rank,
// the areas and the anchor bar, the label fit, the delete with and without
// Shift, the camera and menu jumps of a message, the handles' drags and the
// drop answers.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/QuestLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/MiniMapWrapper.h"
#include "menus/hud/Newsmenu.h"
#include "menus/texttags/TagCall.h"
#include "platform/Window.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// The three ids stand for the three ranks the tests need. The first is in both rank lists and
// counts as Silver, the second ranks as Gold, the third is in neither list and stays Normal.
constexpr int32 kSilverAndGold = 12002;
constexpr int32 kGoldOnly = 302017;
constexpr int32 kNormal = 5001;

class NewsmenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CMiniMapWrapper::SetCreator(&CreateMiniMapWrapper);
        CTradeRouteGameTest::SetUp();
        // The tests play as player 0, who owns the warehouse on island 1 that the camera and
        // minimap tests look for.
        m_Engine->m_CurPlayerID = 0;
        // Twenty rows, 0 to 19, are as many as the view fills. A row has its Normal label and
        // panel, the four Silver and four Gold parts, the quest label and panel, and the two
        // buttons.
        for (int32 i = 0; i < 20; ++i) {
            const std::string n = std::to_string(i);
            for (const char* prefix : {"MESSAGE_LABEL", "MESSAGE_PANEL", "QUEST_LABEL", "QUEST_PANEL"})
                Add(new CGUIWndLabel((prefix + n).c_str()));
            for (const char* rank : {"SILVER", "GOLD"})
                for (const char* part : {"_MESSAGE_LABEL", "_MESSAGE_BODY", "_MESSAGE_TITLE", "_MESSAGE_ICON"})
                    Add(new CGUIWndLabel((std::string(rank) + part + n).c_str()));
            // A row's button is 40 by 40 and begins where the one before it ends: row 2 spans 190
            // to 230.
            for (const char* prefix : {"MESSAGE_BUTTON", "QUEST_BUTTON"})
                Add(new CGUIWndButton(CGUIWndCreateParams((prefix + n).c_str()), CGUIButtonSetting(), nullptr))
                    ->SetRect(0, 110 + 40 * i, 40, 150 + 40 * i);
            // The panels start hidden, as in the dialog.
            Window("MESSAGE_PANEL" + n)->SetVisible(false, false, true);
            Window("QUEST_PANEL" + n)->SetVisible(false, false, true);
        }
        // Plain labels are enough for the containers, since the tests look at nothing but their
        // rectangle, visibility and background name.
        for (const char* name : {"NEWS_ANCHOR_CONTAINER", "NEWS_MESSAGE_RESIZER_CONTAINER", "NEWS_MESSAGES",
                                 "NEWS_QUEST_RESIZER_CONTAINER", "NEWS_QUESTS", "NEWSMENU_NEWSBOX",
                                 "INFOBAR_INFO_BACKGROUND"})
            Add(new CGUIWndLabel(name));
        for (const char* name : {"NEWS_MESSAGE_BUTTON_BOX", "NEWS_MESSAGE_LABEL_BOX", "NEWS_QUEST_BUTTON_BOX",
                                 "NEWS_QUEST_LABEL_BOX"})
            Add(new CGUIWndBoxLayout(name));
        for (const char* name : {"NEWS_ANCHOR", "NEWS_MESSAGE_RESIZER", "NEWS_QUEST_RESIZER", "OTHER_BUTTON"})
            Add(new CGUIWndButton(CGUIWndCreateParams(name), CGUIButtonSetting(), nullptr));
        // These frames start hidden so that a message's menu jump can be told by its frame turning
        // visible. The minimap's frame is used for its rectangle instead, and it limits the lower
        // resizer even while hidden.
        for (const char* name : {"BUILDMENU", "MINIMAP", "DIPLOMACYMENU"})
            Add(new CGUIWndFrame(name))->SetVisible(false, false, true);
        // The column: newsbox from 100 to 600, messages 200 high, quests 100.
        Window("NEWSMENU_NEWSBOX")->SetRect(0, 100, 200, 600);
        // The parts all lie at top 0 here and differ in height alone. The listener's constructor
        // moves them below one another from the box's top, 10 + 200 + 10 + 100 + 10 = 330 units,
        // so they end at 430.
        Window("NEWS_MESSAGE_RESIZER_CONTAINER")->SetRect(0, 0, 200, 10);
        for (const char* name : {"NEWS_MESSAGES", "NEWS_MESSAGE_BUTTON_BOX", "NEWS_MESSAGE_LABEL_BOX"})
            Window(name)->SetRect(0, 0, 200, 200);
        Window("NEWS_ANCHOR_CONTAINER")->SetRect(0, 0, 200, 10);
        for (const char* name : {"NEWS_QUESTS", "NEWS_QUEST_BUTTON_BOX", "NEWS_QUEST_LABEL_BOX"})
            Window(name)->SetRect(0, 0, 200, 100);
        Window("NEWS_QUEST_RESIZER_CONTAINER")->SetRect(0, 0, 200, 10);
        // The bottom of this bar, 40, and the top of the minimap, 700, are the limits that the
        // resizer test drags against.
        Window("INFOBAR_INFO_BACKGROUND")->SetRect(0, 0, 1280, 40);
        Window("MINIMAP")->SetRect(0, 700, 200, 900);
        // The listener comes after the windows have their rectangles, because creating it already
        // stacks the column. Clearing the queue afterwards gives the tests an empty start, so row
        // numbers and message counts follow from their own posts.
        m_Menu = std::make_unique<CNewsMenuListener>(m_Engine.get());
        Queue()->Clear();
    }
    void TearDown() override
    {
        // Shift is released here and not in the test that presses it, so the key does not stay
        // down for later tests even when that test stops early at an ASSERT.
        ReleaseShift();
        // The listener was given the engine's pointer, so it goes before the base class tears the
        // engine down.
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
        CMiniMapWrapper::SetCreator(nullptr);
    }
    // The window is handed to the desktop and the fixture never deletes it. The pointer comes back
    // so that a caller can set a rectangle or hide the window in the same statement.
    CGUIWnd* Add(CGUIWnd* window)
    {
        m_GUI.GetDesktop()->AddChild(window);
        return window;
    }
    static CGUIWnd* Window(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str()); }
    // A name without a window counts as not shown, so a false result alone does not tell a hidden
    // window from a mistyped name.
    static bool Shown(const std::string& name)
    {
        const CGUIWnd* window = Window(name);
        return window != nullptr && window->IsVisible(false);
    }
    CGameMessageQueue* Queue() { return m_Engine->GetMessageQueue(); }
    // Each message differs in its text, so the queue takes them all.
    void Post(int32 id, int32 count = 1)
    {
        // The counter runs on over all calls within a test, so m_customValue also tells the order
        // of posting: the newest message, which sits in slot 0, carries the current m_Posted.
        for (int32 i = 0; i < count; ++i) {
            CGameMessage message;
            message.m_MsgId = id;
            message.m_customValue = ++m_Posted;
            Queue()->AddMessage(message);
        }
    }
    // This overload posts the message as it stands. Tests that reuse a message clear the queue
    // first, since an equal one may not be taken a second time.
    void Post(const CGameMessage& message) { Queue()->AddMessage(message); }
    void UpdateView() { m_Menu->OnUpdateMessageView(CGUIEventContext()); }
    static void PressShift(bool down) { QuorTest::PressShiftKey(down); }
    static void ReleaseShift() { QuorTest::ReleaseShiftKey(); }
    // The log as a loaded game gives it: quests 7 and 9 (no quest of the
    // world has these ids) logged and reminded, none of their effects shown.
    void LoadReminders()
    {
        // A log entry and its reminder are matched by id and call count together, so both lists
        // build their keys with this one helper.
        const auto key = [](int32 id, int32 calls) {
            return "<QuestID><id>" + std::to_string(id) + "</id><callCount>" + std::to_string(calls) +
                   "</callCount></QuestID>";
        };
        const std::string text = "<r><m_Quests><i>" + key(7, 1) + "<EffectShown>0</EffectShown><TextShown>0</TextShown></i><i>" +
                                 key(9, 2) + "<EffectShown>0</EffectShown><TextShown>0</TextShown></i></m_Quests>" +
                                 "<m_ReminderQuests><i>" + key(7, 1) + "<reminderOrder>2</reminderOrder></i><i>" +
                                 key(9, 2) + "<reminderOrder>2</reminderOrder></i></m_ReminderQuests></r>";
        // The text is read through the log's own Serialize, inside the root element opened just
        // before it and closed just after.
        CTestMemoryFile file(text);
        CInOut ar;
        ASSERT_TRUE(ar.Open(&file, true, true, false));
        ASSERT_TRUE(ar.BeginElement("r"));
        ASSERT_TRUE(m_Engine->GetQuestLog()->Serialize(ar));
        ar.EndElement("r");
        ASSERT_EQ(m_Engine->GetQuestLog()->GetReminders().size(), 2u);
    }
    // The height comes from the window's own rectangle, so it can be compared with the numbers
    // given in SetUp whatever the stacking did to the top.
    int32 Height(const char* name) { return Window(name)->GetRect(false).bottom - Window(name)->GetRect(false).top; }

    std::unique_ptr<CNewsMenuListener> m_Menu;
    int32 m_Posted = 0;
};

TEST_F(NewsmenuTest, TheRowMetricsAreAtLeastOneWithoutTemplates)
{
    // The fixture provides no row templates, so there is no height to measure and the floor of 1
    // applies. The anchor test relies on this: with a pitch of 1 a drag of 30 units moves exactly
    // 30.
    EXPECT_EQ(m_Menu->GetRowHeight(), 1);
    EXPECT_EQ(m_Menu->GetRowPitch(), 1);
}

TEST_F(NewsmenuTest, TheColumnIsStackedFromTheBoxTop)
{
    const char* stack[] = {"NEWS_MESSAGE_RESIZER_CONTAINER", "NEWS_MESSAGES", "NEWS_ANCHOR_CONTAINER", "NEWS_QUESTS",
                           "NEWS_QUEST_RESIZER_CONTAINER"};
    const int32 heights[] = {10, 200, 10, 100, 10};
    // No handler is called first, as the constructor has done the stacking. The tops expected are
    // 100, 110, 310, 320 and 420.
    int32 y = 100;
    for (int32 i = 0; i < 5; ++i) {
        const RECT rect = Window(stack[i])->GetRect(false);
        EXPECT_EQ(rect.top, y) << stack[i];
        EXPECT_EQ(rect.bottom, y + heights[i]) << stack[i];
        y += heights[i];
    }
}

TEST_F(NewsmenuTest, AnIdInBothRankListsIsSilver)
{
    EXPECT_EQ(m_Menu->GetMessageRank(kSilverAndGold), CNewsMenuListener::kSilver);
    EXPECT_EQ(m_Menu->GetMessageRank(kGoldOnly), CNewsMenuListener::kGold);
    EXPECT_EQ(m_Menu->GetMessageRank(kNormal), CNewsMenuListener::kNormal);
    // The id -1 belongs to messages that bring their own literal text; it is in neither list and
    // so ranks as Normal.
    EXPECT_EQ(m_Menu->GetMessageRank(-1), CNewsMenuListener::kNormal);
}

TEST_F(NewsmenuTest, TheViewShowsOneRowPerMessageUpToTwenty)
{
    struct SCase {
        int32 messages;
        int32 shownRows;
    };
    // The cases are an empty queue, one below the row limit and one above it: of 25 messages, 20
    // get a row and 5 stay in the queue without one.
    for (const SCase c : {SCase{0, 0}, SCase{3, 3}, SCase{25, 20}}) {
        Queue()->Clear();
        Post(kNormal, c.messages);
        UpdateView();
        for (int32 i = 0; i < 20; ++i)
            EXPECT_EQ(Shown("MESSAGE_BUTTON" + std::to_string(i)), i < c.shownRows) << c.messages << " row " << i;
        EXPECT_EQ(Shown("NEWS_MESSAGES"), c.messages > 0);
        EXPECT_EQ(Shown("NEWS_MESSAGE_RESIZER_CONTAINER"), c.messages > 0);
        EXPECT_FALSE(Shown("NEWS_QUESTS"));
        // No reminders are loaded, so the bar between the areas depends on the messages alone and
        // goes away with the last of them.
        EXPECT_EQ(Shown("NEWS_ANCHOR_CONTAINER"), c.messages > 0);
        if (c.messages > 0) {
            EXPECT_STREQ(Window("NEWS_ANCHOR_CONTAINER")->GetBackgroundName(), CNewsMenuListener::kBarMessagesOnly);
        }
    }
    // The newest message is row 0: its snapshot carries the last value posted.
    EXPECT_EQ(m_Menu->GetMessageSnapshots().at(0).m_customValue, m_Posted);
}

TEST_F(NewsmenuTest, TheAnchorBarTellsWhichAreasHoldRows)
{
    LoadReminders();
    // The message view's update brings up the quest area as well, so one call is enough to refresh
    // both areas and the bar between them.
    UpdateView();
    EXPECT_TRUE(Shown("NEWS_QUESTS"));
    EXPECT_TRUE(Shown("NEWS_QUEST_RESIZER_CONTAINER"));
    EXPECT_FALSE(Shown("NEWS_MESSAGES"));
    EXPECT_STREQ(Window("NEWS_ANCHOR_CONTAINER")->GetBackgroundName(), CNewsMenuListener::kBarQuestsOnly);
    Post(kNormal);
    UpdateView();
    EXPECT_TRUE(Shown("NEWS_MESSAGES"));
    EXPECT_STREQ(Window("NEWS_ANCHOR_CONTAINER")->GetBackgroundName(), CNewsMenuListener::kBarBoth);
}

// Quests 7 and 9 are not defined: their buttons show and keep their look.
TEST_F(NewsmenuTest, ReminderRowsShowTheirQuestsAndMarkTheirEffectsOnce)
{
    LoadReminders();
    CQuestLog* log = m_Engine->GetQuestLog();
    const SQuestLogKey first{7, 1};
    // The flag must be clear beforehand, or the check after the update would prove nothing.
    EXPECT_FALSE(log->IsEffectShown(first));
    m_Menu->UpdateQuestReminders(log);
    EXPECT_TRUE(Shown("QUEST_BUTTON0"));
    EXPECT_TRUE(Shown("QUEST_BUTTON1"));
    EXPECT_TRUE(Shown("QUEST_PANEL1"));
    EXPECT_FALSE(Shown("QUEST_BUTTON2"));
    EXPECT_FALSE(Shown("QUEST_PANEL2"));
    // An index of -1 means that no template was put on the button, which is the untouched look.
    EXPECT_EQ(Window("QUEST_BUTTON0")->GetTemplateIndex(), -1);
    // The tool-tip label's tags fall back to the row's quest.
    for (const auto& [label, id] : {std::pair{"QUEST_LABEL0", 7}, std::pair{"QUEST_LABEL1", 9}})
        EXPECT_EQ(static_cast<CGUIWndLabel*>(Window(label))->GetTextElement().GetFormat().m_QuestID, id) << label;
    for (const SQuestLogKey key : {first, SQuestLogKey{9, 2}}) {
        EXPECT_TRUE(log->IsEffectShown(key)) << key.id;
        EXPECT_TRUE(log->IsTextShown(key)) << key.id;
    }
    // Without a log every row empties.
    m_Menu->UpdateQuestReminders(nullptr);
    EXPECT_FALSE(Shown("QUEST_BUTTON0"));
    // The panel stays visible after its row has emptied, just as the message panels do.
    EXPECT_TRUE(Shown("QUEST_PANEL0"));
}

TEST_F(NewsmenuTest, ShrinkingTheQueueHidesTheRowsButKeepsTheirPanels)
{
    Post(kNormal, 5);
    UpdateView();
    ASSERT_TRUE(Shown("MESSAGE_PANEL4"));
    // After the first removal the next message moves up to slot 0, so this pair takes the two
    // newest. Three messages are left for rows 0 to 2, and rows 3 and 4 must empty.
    Queue()->RemoveMessageAtSlot(0);
    Queue()->RemoveMessageAtSlot(0);
    UpdateView();
    for (const char* name : {"MESSAGE_BUTTON3", "MESSAGE_LABEL3", "SILVER_MESSAGE_LABEL4", "GOLD_MESSAGE_LABEL4"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_TRUE(Shown("MESSAGE_PANEL3"));
    EXPECT_TRUE(Shown("MESSAGE_PANEL4"));
}

TEST_F(NewsmenuTest, ARowsButtonCarriesItsRanksBackgroundAndItsText)
{
    // The newest message is row 0, so the posting order is reversed on screen: the literal line
    // ends in row 2, the Gold message in row 1 and the Silver one in row 0.
    CGameMessage literal;
    literal.m_MsgId = -1;
    literal.m_Text = CZQStringW(u"A literal line");
    Post(literal);
    Post(kGoldOnly);
    Post(kSilverAndGold);
    UpdateView();
    const std::vector<int32>& ranks = m_Menu->GetRowRanks();
    ASSERT_EQ(ranks.size(), 3u);
    EXPECT_EQ(ranks[0], CNewsMenuListener::kSilver);
    EXPECT_EQ(ranks[1], CNewsMenuListener::kGold);
    EXPECT_EQ(ranks[2], CNewsMenuListener::kNormal);
    EXPECT_STREQ(Window("MESSAGE_BUTTON1")->GetBackgroundName(),
                 g_pGUIBalancing->GetNewsMessageRankSettings(CNewsMenuListener::kGold).m_Background.GetString());
    // Without an icon of its own the message shows its text's icon.
    auto* button = static_cast<CGUIWndButton*>(Window("MESSAGE_BUTTON1"));
    EXPECT_EQ(button->GetIconGUID(), kGoldOnly);
    // The text goes to the labels of the row's rank, so row 1 is read from its Gold body and row 2
    // from the Normal label. The literal line has no text id, hence -1.
    EXPECT_EQ(static_cast<CGUIWndLabel*>(Window("GOLD_MESSAGE_BODY1"))->GetTextElement().GetTextGUID(), kGoldOnly);
    EXPECT_EQ(static_cast<CGUIWndLabel*>(Window("MESSAGE_LABEL2"))->GetTextElement().GetTextGUID(), -1);
    // A new message's text shows once while it fades, and is no longer new.
    CGameMessage first;
    // The message is read back from the queue, so this shows that the update cleared the mark
    // there and not just in the listener's snapshot.
    ASSERT_TRUE(Queue()->GetMessage(0, first));
    EXPECT_EQ(first.m_isNew, 0);
}

TEST_F(NewsmenuTest, AMessagesTextFormatCarriesTheMessagesValues)
{
    // Apart from the island and the treaty partner, which are both 3, the values all differ, so
    // one that reached the wrong tag would show.
    CGameMessage message;
    message.m_MsgId = kGoldOnly;
    message.m_GUID = 1010;
    message.m_GUID2 = 2020;
    message.m_playerID = 1;
    message.m_playerID2 = 2;
    message.m_islandID = 3;
    message.m_waresAmount = 40;
    message.m_moneyAmount = 500;
    message.m_traderouteID = 6;
    message.m_treatypartnerID = 3;
    message.m_customValue = 77;
    message.m_customString = CZQStringW(u"Custom");
    message.m_HID = 88;
    Post(message);
    UpdateView();
    // The id ranks as Gold, so the format is read from the Gold body of row 0.
    const CTextFormat& format = static_cast<CGUIWndLabel*>(Window("GOLD_MESSAGE_BODY0"))->GetTextElement().GetFormat();
    EXPECT_EQ(TagContext::GUID(format), 1010);
    EXPECT_EQ(TagContext::SecondGUID(format), 2020);
    EXPECT_EQ(TagContext::Player(format), 1);
    EXPECT_EQ(TagContext::SecondPlayer(format), 2);
    EXPECT_EQ(TagContext::Island(format), 3);
    EXPECT_EQ(TagContext::WaresAmount(format), 40);
    EXPECT_EQ(TagContext::MoneyAmount(format), 500);
    EXPECT_EQ(TagContext::RouteId(format), 6);
    EXPECT_EQ(TagContext::TreatyPartner(format), 3);
    EXPECT_EQ(TagContext::Integer(format), 77);
    EXPECT_EQ(TagContext::String(format), CZQStringW(u"Custom"));
    EXPECT_EQ(TagContext::HIDOrQuest(format), 88);
}

TEST_F(NewsmenuTest, ShowingARowShowsTheLabelOfItsRank)
{
    // The Silver message is posted last and takes row 0, which leaves the Normal one in row 1.
    Post(kNormal);
    Post(kSilverAndGold);
    UpdateView();
    m_Menu->OnShowNewsMessage(0, CGUIEventContext());
    EXPECT_FALSE(Shown("MESSAGE_LABEL0"));
    EXPECT_TRUE(Shown("SILVER_MESSAGE_LABEL0"));
    EXPECT_FALSE(Shown("GOLD_MESSAGE_LABEL0"));
    m_Menu->OnShowNewsMessage(1, CGUIEventContext());
    EXPECT_TRUE(Shown("MESSAGE_LABEL1"));
    EXPECT_FALSE(Shown("SILVER_MESSAGE_LABEL1"));
    // A row never shown counts as a Normal message.
    m_Menu->OnShowNewsMessage(7, CGUIEventContext());
    EXPECT_TRUE(Shown("MESSAGE_LABEL7"));
    // Hiding a row hides its three labels.
    Window("GOLD_MESSAGE_LABEL0")->SetVisible(true, false, true);
    for (const int32 row : {0, 1}) {
        m_Menu->OnHideNewsMessage(row, CGUIEventContext());
        for (const char* label : {"MESSAGE_LABEL", "SILVER_MESSAGE_LABEL", "GOLD_MESSAGE_LABEL"})
            EXPECT_FALSE(Shown(label + std::to_string(row))) << label << row;
    }
}

TEST_F(NewsmenuTest, TallRankLabelsAreCentredOnTheRow)
{
    // A label up to 100 high keeps its place, here top 5. A taller one gets the top (100 - height)
    // / 2 in whole numbers: 101 gives 0 and 140 gives -20. Height and left edge stay as they were.
    struct SCase {
        int32 height;
        int32 top;
    };
    auto* label = static_cast<CGUIWndLabel*>(Window("GOLD_MESSAGE_LABEL0"));
    for (const SCase c : {SCase{100, 5}, SCase{101, 0}, SCase{140, -20}}) {
        label->SetRect(3, 5, 50, 5 + c.height);
        CNewsMenuListener::FitMessageLabel(label);
        const RECT rect = label->GetRect(false);
        EXPECT_EQ(rect.top, c.top) << c.height;
        EXPECT_EQ(rect.bottom, c.top + c.height) << c.height;
        EXPECT_EQ(rect.left, 3);
    }
}

TEST_F(NewsmenuTest, DeleteRemovesTheRowsMessageOrWithShiftAll)
{
    Post(kNormal, 4);
    UpdateView();
    CGameMessage second;
    // The slots hold the values 4, 3, 2, 1. Deleting row 1 removes the 3, so the 2 remembered here
    // from slot 2 must move up to slot 1.
    ASSERT_TRUE(Queue()->GetMessage(2, second));
    m_Menu->OnDeleteMessage(1, CGUIEventContext());
    ASSERT_EQ(Queue()->GetMessageCount(), 3);
    CGameMessage now;
    ASSERT_TRUE(Queue()->GetMessage(1, now));
    EXPECT_EQ(now.m_customValue, second.m_customValue);
    // No UpdateView is called in between: the delete refreshes the rows itself.
    EXPECT_FALSE(Shown("MESSAGE_BUTTON3"));
    // The last row and a row beyond the queue change nothing else.
    m_Menu->OnDeleteMessage(19, CGUIEventContext());
    m_Menu->OnDeleteMessage(25, CGUIEventContext());
    EXPECT_EQ(Queue()->GetMessageCount(), 3);
    PressShift(true);
    // With Shift down the row given does not matter, and all three messages left go at once.
    m_Menu->OnDeleteMessage(2, CGUIEventContext());
    EXPECT_EQ(Queue()->GetMessageCount(), 0);
    EXPECT_FALSE(Shown("MESSAGE_BUTTON0"));
    EXPECT_FALSE(Shown("NEWS_ANCHOR_CONTAINER"));
}

TEST_F(NewsmenuTest, AMessageMovesTheCameraToItsSource)
{
    const int32 warehouse = Warehouse(1, 0);
    const CFixedVector3 warehouseAt = Object(warehouse)->m_Position;
    // Positions are fixed-point with 4096 to the unit, so this one is 100 in x and 200 in z for
    // the camera.
    const CFixedVector3 event(409600, 0, 819200);
    const auto jump = [&](const CGameMessage& message) {
        // The target is reset before a jump, so a message that moves nothing reads as 0, 0 and not
        // as the target of the jump before.
        m_Engine->m_CameraTarget = CGameEngine::SCameraTarget{};
        Queue()->Clear();
        Post(message);
        // The handler takes the message by its slot in the queue, so the view needs no update
        // after the post.
        m_Menu->OnSetCameraToMessageSource(0, CGUIEventContext());
        return std::pair<float, float>(m_Engine->m_CameraTarget.m_X, m_Engine->m_CameraTarget.m_Z);
    };
    const std::pair<float, float> atWarehouse(static_cast<float>(warehouseAt.m_x) / 4096.0f,
                                              static_cast<float>(warehouseAt.m_z) / 4096.0f);
    CGameMessage object;
    object.m_HID = warehouse;
    EXPECT_EQ(jump(object), atWarehouse);
    // The player's warehouse on the island wins over the event position.
    CGameMessage island;
    island.m_islandID = 1;
    island.m_playerID = 0;
    island.m_EventPosition = event;
    EXPECT_EQ(jump(island), atWarehouse);
    // Without a warehouse of the player there, the event position.
    island.m_playerID = 5;
    EXPECT_EQ(jump(island), std::make_pair(100.0f, 200.0f));
    // The camera-to-position flag ignores the object and the menu name.
    CGameMessage flagged;
    flagged.m_HID = warehouse;
    flagged.m_menuID = "BUILDMENU";
    flagged.m_EventPosition = event;
    flagged.m_Flag = 1;
    EXPECT_EQ(jump(flagged), std::make_pair(100.0f, 200.0f));
    EXPECT_FALSE(Shown("BUILDMENU"));
    // Nothing to look at: the camera stays.
    EXPECT_EQ(jump(CGameMessage()), std::make_pair(0.0f, 0.0f));
}

TEST_F(NewsmenuTest, AMessageOpensTheMenuItNamesInAnyLetterCase)
{
    const auto click = [&](const char* menu, int32 param) {
        Queue()->Clear();
        CGameMessage message;
        message.m_menuID = menu;
        message.m_menuParam = param;
        message.m_customValue = ++m_Posted;
        Post(message);
        m_Menu->OnSetCameraToMessageSource(0, CGUIEventContext());
    };
    click("BuildMenu", -1);
    EXPECT_TRUE(Shown("BUILDMENU"));
    EXPECT_EQ(m_Engine->m_LastMenuHint, -1);
    // The menu is still open from the click before, so this also shows that a second message
    // leaves it open and does not toggle it.
    click("buildmenu", 3);
    EXPECT_TRUE(Shown("BUILDMENU"));
    // The page turns the build menu; it announces no new residents' level.
    EXPECT_EQ(m_Engine->m_LastMenuHint, -1);
    click("DIPLOMACYMENU", -1);
    EXPECT_TRUE(Shown("DIPLOMACYMENU"));
    // A row beyond the queue does nothing.
    Window("BUILDMENU")->SetVisible(false, false, true);
    m_Menu->OnSetCameraToMessageSource(4, CGUIEventContext());
    m_Menu->OnSetCameraToMessageSource(-1, CGUIEventContext());
    EXPECT_FALSE(Shown("BUILDMENU"));
}

TEST_F(NewsmenuTest, TheMinimapPingsTheMessagesSource)
{
    CGameMessage message;
    message.m_EventPosition = CFixedVector3(4096, 0, 8192);
    Post(message);
    CMiniMapWrapper* minimap = m_Engine->GetMiniMap();
    // An old ping is set first. Finding exactly one ping afterwards shows that the signal replaces
    // what was there.
    minimap->AddPing(CFixedVector3(), 0);
    m_Menu->OnInitiateMinimapSignal(0, CGUIEventContext());
    ASSERT_EQ(minimap->GetPings().size(), 1u);
    EXPECT_EQ(minimap->GetPings()[0].m_Position.m_x, 4096);
    // Slot 3 holds no message, yet the old pings are still cleared and none is added.
    m_Menu->OnInitiateMinimapSignal(3, CGUIEventContext());
    EXPECT_TRUE(minimap->GetPings().empty());
    // An object wins over the position unless the message names a window;
    // an object that is gone pings nothing.
    const int32 warehouse = Warehouse(1, 0);
    // A pingedX of -1 means that no ping is expected. The message keeps its event position with x
    // 4096 throughout, so 4096 in a case tells that the position was used and not the warehouse. A
    // menu name without a window behind it counts as no name, so the object wins there.
    const struct SCase {
        int32 hid;
        const char* menu;
        int64 pingedX;
    } cases[] = {{warehouse, "", Object(warehouse)->m_Position.m_x}, {warehouse, "BUILDMENU", 4096},
                 {warehouse, "NO_SUCH_WINDOW", Object(warehouse)->m_Position.m_x}, {987654, "", -1}};
    for (const SCase& c : cases) {
        Queue()->Clear();
        message.m_HID = c.hid;
        message.m_menuID = c.menu;
        Post(message);
        m_Menu->OnInitiateMinimapSignal(0, CGUIEventContext());
        // This has to stop the test on a wrong count, because the next check reads the first ping
        // without looking.
        ASSERT_EQ(minimap->GetPings().size(), c.pingedX == -1 ? 0u : 1u) << c.hid << " " << c.menu;
        if (c.pingedX != -1) {
            EXPECT_EQ(minimap->GetPings()[0].m_Position.m_x, c.pingedX) << c.hid << " " << c.menu;
        }
    }
}

TEST_F(NewsmenuTest, OnlyTheColumnsHandlesAreTakenByTheDrop)
{
    const POINT at{0, 0};
    // An answer of 0 means that the drop is taken, 1 that it is left to others; a drop without a
    // button also gets 1.
    for (const char* handle : {"NEWS_ANCHOR", "NEWS_MESSAGE_RESIZER", "NEWS_QUEST_RESIZER"})
        EXPECT_EQ(m_Menu->OnDrop(static_cast<CGUIWndButton*>(Window(handle)), at), 0) << handle;
    EXPECT_EQ(m_Menu->OnDrop(static_cast<CGUIWndButton*>(Window("OTHER_BUTTON")), at), 1);
    EXPECT_EQ(m_Menu->OnDrop(nullptr, at), 1);
}

// The anchor moves in whole pitches (here 1 unit high rows, pitch 1 too,
// so every unit counts) and never leaves an area lower than one row.
TEST_F(NewsmenuTest, TheAnchorSharesTheHeightAndStopsAtOneRow)
{
    auto* anchor = static_cast<CGUIWndButton*>(Window("NEWS_ANCHOR"));
    const int32 origin = anchor->GetScreenOrigin().y;
    // The drag counts from the handle's screen origin, so 30 above it takes 30 from the messages,
    // 200 to 170, and gives them to the quests, 100 to 130. The button and label boxes follow
    // their areas.
    m_Menu->OnDragOver(anchor, POINT{0, origin - 30});
    EXPECT_EQ(Height("NEWS_MESSAGES"), 170);
    EXPECT_EQ(Height("NEWS_MESSAGE_BUTTON_BOX"), 170);
    EXPECT_EQ(Height("NEWS_QUESTS"), 130);
    EXPECT_EQ(Height("NEWS_QUEST_LABEL_BOX"), 130);
    EXPECT_EQ(Window("NEWS_QUESTS")->GetRect(false).top, 100 + 10 + 170 + 10);
    // A drag far past the end stops with one row of height 1 left, and the other area gets the
    // remaining 299 of the shared 300.
    m_Menu->OnDragOver(anchor, POINT{0, anchor->GetScreenOrigin().y - 1000});
    EXPECT_EQ(Height("NEWS_MESSAGES"), 1);
    m_Menu->OnDragOver(anchor, POINT{0, anchor->GetScreenOrigin().y + 1000});
    EXPECT_EQ(Height("NEWS_QUESTS"), 1);
    EXPECT_EQ(Height("NEWS_MESSAGES") + Height("NEWS_QUESTS"), 300);
    // A button that is not a handle of the column must leave the heights as they are.
    m_Menu->OnDragOver(Window("OTHER_BUTTON") ? static_cast<CGUIWndButton*>(Window("OTHER_BUTTON")) : nullptr,
                       POINT{0, -500});
    EXPECT_EQ(Height("NEWS_QUESTS"), 1);
}

TEST_F(NewsmenuTest, TheResizersStopAtTheInfobarAndTheMinimap)
{
    auto* upper = static_cast<CGUIWndButton*>(Window("NEWS_MESSAGE_RESIZER"));
    m_Menu->OnDragOver(upper, POINT{0, upper->GetScreenOrigin().y - 1000});
    // The box's top went up to the info bar's bottom (40) from 100.
    EXPECT_EQ(Window("NEWSMENU_NEWSBOX")->GetRect(false).top, 40);
    // The box's top rose by 60, and the message area takes all of it: 200 + 60 = 260.
    EXPECT_EQ(Height("NEWS_MESSAGES"), 260);
    auto* lower = static_cast<CGUIWndButton*>(Window("NEWS_QUEST_RESIZER"));
    m_Menu->OnDragOver(lower, POINT{0, lower->GetScreenOrigin().y + 5000});
    // The box's bottom went down to the minimap's top (700) from 600.
    EXPECT_EQ(Window("NEWSMENU_NEWSBOX")->GetRect(false).bottom, 700);
    EXPECT_EQ(Height("NEWS_QUESTS"), 200);
    // The quest area took the 100 units won, 100 to 200, but its label box keeps its 100, unlike
    // in an anchor drag, where it follows the area.
    EXPECT_EQ(Height("NEWS_QUEST_LABEL_BOX"), 100);
}

} // namespace
