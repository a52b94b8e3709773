// The quest log over the bundled data with test quests of the admiral: the
// entries built once per key with the names and parents of the window
// table, sub-quest numbering, wares and reward lines, the filter over
// states and calls, the sort keys, expanding, the reminders, the helper
// pages, the victory panel and the list's height.

#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/QuestManager/QuestWorldSupport.h"
#include "tests/Game/RecordingDoubles.h"

#include "Game/GameCreateParameters.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestPool.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/Questmenu.h"

#include "Game/ActivationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The numbers tie the asset text of Quests() to the look-ups by GUID in Quest() and Start(). A
// quest for a new test needs a constant here and an Asset() entry in Quests(); Start() reports a
// GUID the pool does not know as a failure and returns -1.
constexpr int32 kSideQuest = 310001;
constexpr int32 kOtherQuest = 310002;
constexpr int32 kStoryQuest = 310003;
constexpr int32 kHelperA = 310004;
constexpr int32 kHelperB = 310005;
constexpr int32 kVictoryA = 310006;
constexpr int32 kVictoryB = 310007;
constexpr int32 kParentQuest = 310008;
constexpr int32 kRewardQuest = 310009;
constexpr int32 kTimedQuest = 310010;

// The two text parameters land in different places: quest goes inside the Quest element, behind
// the sender and the log flag, while groups follows the closed Quest element as its neighbours.
// RewardMoney therefore belongs into quest, but GetWares, Reward, Time and WinConditions into
// groups.
std::string Asset(int32 guid, const std::string& quest, const std::string& groups = "")
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender><ShowInQuestLog>1</ShowInQuestLog>" + quest +
           "</Quest>" + groups + "</Values></Asset>";
}

// The counters come as ready-made Item elements and may be empty. The object condition is fixed,
// so Victory("") still yields one condition, and a text with two counters yields three.
std::string Victory(const char* counters)
{
    return std::string("<WinConditions><PlayerCounterToWin>") + counters +
           "</PlayerCounterToWin><ObjectsToWin><Item><Object>1001</Object><Min>3</Min><Max>0</Max></Item>"
           "</ObjectsToWin></WinConditions>";
}

std::string Quests()
{
    // Both items name the same counter and differ only in their minimum, so their rows can be told
    // apart only by the row number.
    const char* const twoCounters = "<Item><Counter>Gold</Counter><Min>1000</Min><Max>0</Max></Item>"
                                    "<Item><Counter>Gold</Counter><Min>2000</Min><Max>0</Max></Item>";
    return Asset(kSideQuest, "",
                 "<GetWares><WaresToGet><Wood>30</Wood><Tools>5</Tools></WaresToGet><ItemsToGet><Item><Item>9</Item>"
                 "<ItemCount>2</ItemCount></Item></ItemsToGet></GetWares>") +
           Asset(kOtherQuest, "") + Asset(kStoryQuest, "<QuestType>StoryQuest</QuestType>") +
           Asset(kHelperA, "<QuestType>HelperQuest</QuestType>") +
           Asset(kHelperB, "<QuestType>HelperQuest</QuestType>") +
           Asset(kVictoryA, "<SpecialFlags>CollectVictoryConditions</SpecialFlags>", Victory(twoCounters)) +
           Asset(kVictoryB, "<SpecialFlags>CollectVictoryConditions</SpecialFlags>", Victory("")) +
           Asset(kParentQuest, "") +
           Asset(kRewardQuest, "<RewardMoney>100</RewardMoney>",
                 "<GetWares><WaresToGet><Wood>10</Wood></WaresToGet></GetWares>"
                 "<Reward><ShowQuestReward>1</ShowQuestReward></Reward>") +
           Asset(kTimedQuest, "", "<Time><MaxTime>100000</MaxTime></Time>");
}

// A label without a text state gives an empty string, so a comparison fails with a message where
// reading through the null state would crash.
CZQStringW Literal(CGUIWndLabel* label)
{
    const CGUITextElementState* state = label->GetTextElement().GetState();
    return state != nullptr ? state->m_Literal : CZQStringW();
}

// Builds the window name from the part, the instance id and the call count: Name("QUEST_ENTITY_",
// 12, 1) gives QUESTMENU_DYNELEMENT_QUEST_ENTITY_12_1. The part brings its own trailing
// underscore; "QUEST_PROGRESS" has none, so its name ends in QUEST_PROGRESS12_1. Sub-lines append
// their number afterwards, as in "_0".
std::string Name(const char* part, int32 id, int32 calls)
{
    return std::string("QUESTMENU_DYNELEMENT_") + part + std::to_string(id) + "_" + std::to_string(calls);
}

// Holds a running game with the quests above, a hand-built window tree and the quest log listener
// over both. A test starts quests with Start(), calls Update() to let the listener build its
// windows, and then checks those windows by name, since the names carry the instance id and the
// call count.
class QuestmenuTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        // The GUI core comes up first, because the windows below are hung under its desktop.
        m_GUI.Init();
        CBundledGameTest::SetUp();
        // The creation parameters are a global. They are reset here and again in TearDown(), so no
        // test passes its settings on to the next.
        g_GameCreateParameters = CGameCreateParameters();
        // A failed assertion leaves SetUp() at once and the test body is not run, but TearDown()
        // still is. m_Menu is then still empty, and resetting an empty pointer does nothing.
        ASSERT_TRUE(QuestTest::StartAdmiralQuestWorld(*m_Engine, "QuestLogWorld", Quests()));
        // Moves the game clock on before a quest is started.
        AdvanceTime(5000);
        Player(QuestTest::kAdmiralSlot)->SetFoundPlayer(0, CFixedVector3(), true);
        // The windows are made with new and handed to their parents; the fixture keeps no pointer
        // to them. Tests find them again through Window(), so the names here must match those used
        // in the tests.
        CGUIWnd* desktop = m_GUI.GetDesktop();
        CGUIWndFrame* menu = new CGUIWndFrame("QUESTMENU");
        desktop->AddChild(menu);
        CGUIWndLabel* scroll = new CGUIWndLabel("QUESTMENU_QUEST_SCROLLBOX");
        menu->AddChild(scroll);
        // The box lies inside the scroll box as a window of its own: the height test sets the size
        // of the box and measures the scroll box around it.
        scroll->AddChild(new CGUIWndBoxLayout("QUESTMENU_QUEST_BOX"));
        for (const char* name : {"QUESTMENU_HELPERQUEST", "QUESTMENU_VICTORYCONDITIONS", "QUESTCATEGORY_NAME",
                                 "HELPERQUEST_TITLE", "HELPERQUEST_INFO_TEXT", "HELPERQUEST_STORY_TEXT",
                                 "HELPERQUEST_QUESTGIVER", "HELPERQUEST_STATUSICON", "END_SCREEN"})
            menu->AddChild(new CGUIWndLabel(name));
        for (const char* name : {"HELPERQUEST_BODYBOX", "VICTORY_CONDITIONS_BODYBOX"})
            menu->AddChild(new CGUIWndBoxLayout(name));
        for (const char* name : {"HELPERQUEST_NEXT", "HELPERQUEST_PREV", "TOGGLE_QUESTTYPE_BTN", "QUESTLOG_BUTTON"})
            menu->AddChild(new CGUIWndButton(CGUIWndCreateParams(name), CGUIButtonSetting(), nullptr));
        CGUIWndCardLayout* categories = new CGUIWndCardLayout("QUESTCATEGORY_CARDS");
        menu->AddChild(categories);
        for (const char* name : {"QUESTMENU_CATEGORY_ACTIVE_QUESTS", "QUESTMENU_CATEGORY_INACTIVE_QUESTS"})
            categories->AddChild(new CGUIWndLabel(name));
        CGUIWndCardLayout* headers = new CGUIWndCardLayout("QUESTMENU_VICTORY_HEADERTEXT");
        menu->AddChild(headers);
        headers->AddChild(new CGUIWndLabel("QUESTMENU_VICTORY_HEADERTEXT_DEFAULT"));
        // The listener is made after the windows above, since its first update follows directly
        // and works on this tree.
        m_Menu = std::make_unique<CQuestLogListener>(m_Engine.get());
        // The log starts changed; nothing is logged yet.
        m_Menu->UpdateQuestMenu();
    }
    void TearDown() override
    {
        // The listener was given the engine as a raw pointer, so it must go before the base class
        // takes the game down.
        m_Menu.reset();
        g_GameCreateParameters = CGameCreateParameters();
        CBundledGameTest::TearDown();
    }
    // Searches the admiral's pool, not that of the local player. The result can be null; Start()
    // checks it, while the tests use it directly after a Start() of the same GUID has succeeded.
    CQuestInstance* Quest(int32 guid)
    {
        return World()->GetQuestManager()->GetPool(QuestTest::kAdmiralSlot)->FindByGUID(guid);
    }
    CQuestLog* Log() { return m_Engine->GetQuestLog(); }
    // Started for the local player and logged: the instance id.
    int32 Start(int32 guid)
    {
        // Brings a quest into the log in a known state, whatever StartQuest() made of its own
        // conditions. The returned instance id, not the GUID, is what the log keys and window
        // names use.
        CQuestInstance* quest = Quest(guid);
        EXPECT_NE(quest, nullptr) << guid;
        if (quest == nullptr)
            return -1;
        quest->StartQuest(0);
        // Log keys pair the id with the call count, and the tests address the first entry as {id,
        // 1}. A count of 0 would not match that key, so it is raised to 1; a count already set is
        // kept.
        if (quest->m_CallCountByPlayer[0] == 0)
            quest->m_CallCountByPlayer[0] = 1;
        // The state is forced, so a test starts from Running even if StartQuest() left the quest
        // in another state.
        quest->m_QuestState = QuestState::Running;
        Log()->AddQuest(quest->m_QuestID);
        return quest->m_QuestID;
    }
    static CGUIWnd* Window(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str()); }
    // A window that does not exist counts as not shown. EXPECT_FALSE(Shown(...)) therefore also
    // passes for a misspelt name; tests that mean "built but hidden" check the window's existence
    // or its parent as well.
    static bool Shown(const std::string& name)
    {
        const CGUIWnd* window = Window(name);
        return window != nullptr && window->IsVisible(false);
    }
    // Gives an empty text both for a missing window and for one without a parent, so comparing
    // with a parent's name covers existence and place in one check.
    static std::string ParentOf(const std::string& name)
    {
        const CGUIWnd* window = Window(name);
        return window != nullptr && window->GetParent() != nullptr ? window->GetParent()->GetAccessID() : "";
    }
    // The window must exist, as there is no null check. The tests call it for the quest box from
    // SetUp().
    static size_t ChildCount(const char* name) { return Window(name)->GetChildren().size(); }
    void Update() { m_Menu->UpdateQuestMenu(); }
    // The held key stays set until it is released with false, so a test that presses Shift
    // releases it at its end.
    static void Shift(CRecordingMainControl& control, bool held) { control.m_ShiftHeld = held; }

    CRecordingGUICore m_GUI;
    // Declared after m_GUI and so destroyed before it, should the pointer still be set when the
    // fixture goes.
    std::unique_ptr<CQuestLogListener> m_Menu;
};

TEST_F(QuestmenuTest, AnEntryIsBuiltOnceWithTheNamesAndParentsOfTheTable)
{
    const int32 id = Start(kSideQuest);
    Update();
    // The second update must find the entry by its key. If it built the entry again, the box would
    // have two children.
    Update();
    ASSERT_EQ(m_Menu->GetEntryMap().size(), 1u);
    EXPECT_EQ(ChildCount("QUESTMENU_QUEST_BOX"), 1u);
    struct SRow {
        std::string window;
        std::string parent;
    };
    const std::string entity = Name("QUEST_ENTITY_", id, 1);
    const std::string topicBox = Name("QUEST_TOPICBOX_", id, 1);
    // The "_0" behind the name is the number of the topic line; the quest's own line is number 0.
    const std::string waresBox = Name("QUEST_TOPIC_WARESBOX_", id, 1) + "_0";
    // The table lists window and expected parent. As ParentOf() answers a missing window with an
    // empty text, a window that was not built fails here too, and the message names it.
    const std::vector<SRow> rows = {
        {entity, "QUESTMENU_QUEST_BOX"},
        {Name("QUEST_BODYBOX_", id, 1), entity},
        {Name("QUEST_TOPICPANEL_", id, 1), Name("QUEST_BODYBOX_", id, 1)},
        {Name("QUEST_TOPICICON_", id, 1), Name("QUEST_TOPICPANEL_", id, 1)},
        {topicBox, Name("QUEST_TOPICPANEL_", id, 1)},
        {Name("QUEST_BODYTEXT_", id, 1), Name("QUEST_BODYBOX_", id, 1)},
        {Name("QUEST_BODY_TIMER_", id, 1), Name("QUEST_BODYBOX_", id, 1)},
        {Name("QUEST_HEADER_", id, 1), entity},
        {Name("QUEST_TYPE_", id, 1), Name("QUEST_HEADER_", id, 1)},
        {Name("QUEST_GIVER_", id, 1), Name("QUEST_HEADER_", id, 1)},
        {Name("QUEST_NAME_", id, 1), Name("QUEST_HEADER_", id, 1)},
        {Name("QUEST_HEADERTEXT_", id, 1), Name("QUEST_NAME_", id, 1)},
        {Name("QUEST_PROGRESS", id, 1), entity},
        {Name("QUEST_TOPICPANEL_", id, 1) + "_0", topicBox},
        {Name("QUEST_RESOLVED_SUB_ICON_", id, 1) + "_0", Name("QUEST_TOPICPANEL_", id, 1) + "_0"},
        {Name("QUEST_TOPICTEXT_", id, 1) + "_0", Name("QUEST_TOPICPANEL_", id, 1) + "_0"},
        {waresBox, topicBox},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(ParentOf(row.window), row.parent) << row.window;
    // No reward shows for this quest.
    EXPECT_EQ(Window(Name("QUEST_BODY_REWARDCAPTION_", id, 1)), nullptr);
    // A new entry starts collapsed: the body box exists, as the table has shown, but stays hidden
    // until ExpandQuest() opens it.
    EXPECT_FALSE(Shown(Name("QUEST_BODYBOX_", id, 1)));
    // Wood, Tools, then the item: three lines numbered 0 to 2.
    for (int32 n = 0; n < 3; ++n)
        EXPECT_EQ(ParentOf(Name(("QUESTMENU_WARESTOGETPANEL_" + std::to_string(n) + "_").c_str(), id, 1)), waresBox)
            << n;
    auto* wood = static_cast<CGUIWndLabel*>(Window(Name("QUESTMENU_WARESTOGETTEXT_0_", id, 1)));
    auto* item = static_cast<CGUIWndLabel*>(Window(Name("QUESTMENU_WARESTOGETTEXT_2_", id, 1)));
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(item, nullptr);
    // Only the start of the line is compared, as the rest depends on the ware. Wares are written
    // in tons, so 30 Wood begins with "30t ", while the item count 2 has no unit and begins with
    // "2 ".
    EXPECT_EQ(Literal(wood).Left(4), CZQStringW(u"30t "));
    EXPECT_EQ(Literal(item).Left(2), CZQStringW(u"2 "));
    auto* bodyText = static_cast<CGUIWndLabel*>(Window(Name("QUEST_BODYTEXT_", id, 1)));
    // The body text carries the instance id in its format, which links the label to this quest.
    EXPECT_EQ(bodyText->GetTextElement().GetFormat().m_QuestID, id);
    // Text mode 2 marks the quest's own topic line; the line of a sub-quest has mode 3, as the
    // sub-quest test checks.
    EXPECT_EQ(static_cast<CGUIWndLabel*>(Window(Name("QUEST_TOPICTEXT_", id, 1) + "_0"))
                  ->GetTextElement()
                  .GetFormat()
                  .m_QuestTextMode,
              2);
    // The header asks for the expand with the key.
    EXPECT_EQ(Window(Name("QUEST_HEADER_", id, 1))->GetEventMessageParameters("OnLeftClick", 0),
              std::to_string(id) + ";1");
}

TEST_F(QuestmenuTest, TheHeaderFormHasNoBodyAndAHeaderThatTakesNoPointer)
{
    const int32 id = Start(kSideQuest);
    // The entry is built directly, with 1 as the last argument for the header form, where the
    // sub-quest test passes 0 for the normal one. The header form has its own name prefix, so both
    // forms of one key can exist side by side.
    m_Menu->BuildQuestEntry({id, 1}, "END_SCREEN", 1);
    const std::string entity = "QUESTMENU_HEADER_DYNELEMENT_QUEST_ENTITY_" + std::to_string(id) + "_1";
    EXPECT_EQ(ParentOf(entity), "END_SCREEN");
    EXPECT_EQ(Window("QUESTMENU_HEADER_DYNELEMENT_QUEST_BODYBOX_" + std::to_string(id) + "_1"), nullptr);
    CGUIWnd* header = Window("QUESTMENU_HEADER_DYNELEMENT_QUEST_HEADER_" + std::to_string(id) + "_1");
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->IsMouseTransparentOrInvisible());
    EXPECT_EQ(header->GetEventMessageParameters("OnLeftClick", 0), "");
    auto* bar = static_cast<CGUIWndProgressBar*>(
        Window("QUESTMENU_HEADER_DYNELEMENT_QUEST_PROGRESS" + std::to_string(id) + "_1"));
    ASSERT_NE(bar, nullptr);
    // No Update() has run since the quest was started, so the full bar and the disabled header
    // come from the building itself.
    EXPECT_EQ(bar->GetValue(), 100);
    EXPECT_FALSE(header->IsEnabled());
}

TEST_F(QuestmenuTest, AMissingSubQuestTakesNoLineNumber)
{
    // The sub-quest is started first, because its instance id has to go into the parent's list.
    const int32 sub = Start(kOtherQuest);
    CQuestInstance* parent = Quest(kParentQuest);
    const int32 id = Start(kParentQuest);
    // The list is set by hand with an id that belongs to no quest in front of the real one, so
    // that skipping happens before a line is numbered.
    parent->m_SubQuests = {987654, sub};
    m_Menu->BuildQuestEntry({id, 1}, "QUESTMENU_QUEST_BOX", 0);
    const std::string topicBox = Name("QUEST_TOPICBOX_", id, 1);
    EXPECT_EQ(ParentOf(Name("QUEST_TOPICPANEL_", id, 1) + "_0"), topicBox);
    // Line numbers step by two here: the parent's own line is 0 and the first sub-quest found is
    // 2. Had the missing one used up a number, the real one would be at 4. The line is named after
    // the sub-quest's id but lies in the parent's topic box.
    EXPECT_EQ(ParentOf(Name("QUEST_TOPICPANEL_", sub, 1) + "_2"), topicBox);
    EXPECT_EQ(Window(Name("QUEST_TOPICPANEL_", 987654, 1) + "_2"), nullptr);
    EXPECT_EQ(Window(Name("QUEST_TOPICPANEL_", sub, 1) + "_4"), nullptr);
    EXPECT_EQ(static_cast<CGUIWndLabel*>(Window(Name("QUEST_TOPICTEXT_", sub, 1) + "_2"))
                  ->GetTextElement()
                  .GetFormat()
                  .m_QuestTextMode,
              3);
}

TEST_F(QuestmenuTest, RewardLinesFollowTheWaresLinesInNumber)
{
    const int32 id = Start(kRewardQuest);
    Update();
    const std::string box = Name("QUEST_BODY_REWARDBOX_", id, 1);
    // The box for the reward lines lies inside the caption, so hiding the caption takes the lines
    // with it.
    EXPECT_EQ(ParentOf(box), Name("QUEST_BODY_REWARDCAPTION_", id, 1));
    EXPECT_EQ(ParentOf(Name("QUESTMENU_WARESTOGETPANEL_0_", id, 1)), Name("QUEST_TOPIC_WARESBOX_", id, 1) + "_0");
    // Wood took line 0: the money line is line 1 with "100 ".
    EXPECT_EQ(ParentOf(Name("QUESTMENU_REWARDPANEL_1_", id, 1)), box);
    auto* money = static_cast<CGUIWndLabel*>(Window(Name("QUESTMENU_REWARDTEXT_1_", id, 1)));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(Literal(money).Left(4), CZQStringW(u"100 "));
    EXPECT_EQ(Window(Name("QUESTMENU_REWARDPANEL_0_", id, 1)), nullptr);
}

TEST_F(QuestmenuTest, LoggingAQuestSwitchesTheQuestLogButtonOn)
{
    CActivationManager* activation = CActivationManager::GetInstance();
    ASSERT_NE(activation, nullptr);
    // Cleared first, so that the true below can only come from Start(). The menu is not updated in
    // between: logging the quest is enough.
    activation->m_questlogButtonActive = false;
    ASSERT_GT(Start(kSideQuest), 0);
    EXPECT_TRUE(activation->m_questlogButtonActive) << "the HUD shows the new quest log content";
}

TEST_F(QuestmenuTest, TheFilterShowsTheLatestRunningCallOrTheEndedOnes)
{
    const int32 id = Start(kSideQuest);
    CQuestInstance* quest = Quest(kSideQuest);
    struct SCase {
        int32 state;
        bool active;
        bool inactive;
    };
    // Running and offered quests belong to the active list, solved and failed ones to the inactive
    // list. Idle and waiting quests appear in neither.
    for (const SCase c : {SCase{QuestState::Running, true, false}, SCase{QuestState::Offered, true, false},
                          SCase{QuestState::Solved, false, true}, SCase{QuestState::Failed, false, true},
                          SCase{QuestState::Idle, false, false}, SCase{QuestState::WaitingForMessages, false, false}}) {
        // The state is written straight into the instance, so the filter is applied by hand below
        // and the check does not rest on Update() noticing the change.
        quest->m_QuestState = c.state;
        Update();
        m_Menu->ApplyFilter();
        EXPECT_EQ(Shown(Name("QUEST_ENTITY_", id, 1)), c.active) << c.state;
        m_Menu->ToggleQuestFilter();
        EXPECT_EQ(Shown(Name("QUEST_ENTITY_", id, 1)), c.inactive) << c.state;
        // The second toggle returns to the active filter, from which the next state has to start.
        m_Menu->ToggleQuestFilter();
    }
    // A second call: under the active filter only the newer one, under the
    // inactive one the older one, and the newer one too once solved.
    quest->m_QuestState = QuestState::Running;
    // The trigger logs the same instance once more, with call count 2. That gives a second key and
    // a second entry, while the entry of call 1 stays in the map.
    Log()->AddQuestFromTrigger(id);
    Update();
    ASSERT_EQ(m_Menu->GetEntryMap().size(), 2u);
    EXPECT_FALSE(Shown(Name("QUEST_ENTITY_", id, 1)));
    EXPECT_TRUE(Shown(Name("QUEST_ENTITY_", id, 2)));
    m_Menu->ToggleQuestFilter();
    EXPECT_TRUE(Shown(Name("QUEST_ENTITY_", id, 1)));
    // The newest call still runs, so it is missing from the inactive list; the older call counts
    // as ended whatever the state is.
    EXPECT_FALSE(Shown(Name("QUEST_ENTITY_", id, 2)));
    // Both entries share one instance, so solving it ends the newest call as well, and now both
    // show.
    quest->m_QuestState = QuestState::Solved;
    m_Menu->ApplyFilter();
    EXPECT_TRUE(Shown(Name("QUEST_ENTITY_", id, 1)));
    EXPECT_TRUE(Shown(Name("QUEST_ENTITY_", id, 2)));
}

TEST_F(QuestmenuTest, StoryQuestsComeFirstUnderEveryKeyAndDirection)
{
    const int32 story = Start(kStoryQuest);
    const int32 side = Start(kSideQuest);
    const int32 other = Start(kOtherQuest);
    // The story quest gets the latest start time on purpose: by time alone it would come last, so
    // position 0 can only come from its type.
    Quest(kStoryQuest)->m_StartTime = 900;
    Quest(kSideQuest)->m_StartTime = 100;
    Quest(kOtherQuest)->m_StartTime = 200;
    Quest(kSideQuest)->m_QuestState = QuestState::Offered;
    Update();
    // The sorted position is read from the entity's z-order, where 0 is the top of the list.
    const auto z = [&](int32 id) { return Window(Name("QUEST_ENTITY_", id, 1))->GetZOrder(); };
    // Chronologic ascending: story, then 100, then 200.
    EXPECT_EQ(z(story), 0);
    EXPECT_LT(z(side), z(other));
    // The same key again flips the direction; a text in other letters counts.
    m_Menu->SortQuests("chronologic");
    EXPECT_FALSE(m_Menu->IsSortAscending());
    EXPECT_EQ(z(story), 0);
    EXPECT_GT(z(side), z(other));
    // A different key is taken over but the direction stays, so the list is still descending after
    // the flip above.
    m_Menu->SortQuests("STATUS");
    EXPECT_EQ(m_Menu->GetSortKey(), CQuestLogListener::kSortStatus);
    EXPECT_FALSE(m_Menu->IsSortAscending());
    EXPECT_EQ(z(story), 0);
    // Running 2 before Offered 12 only when ascending.
    EXPECT_GT(z(other), z(side));
    // A text that names no sort key changes neither the key nor the direction.
    m_Menu->SortQuests("NAME");
    EXPECT_EQ(m_Menu->GetSortKey(), CQuestLogListener::kSortStatus);
    EXPECT_FALSE(m_Menu->IsSortAscending());
    // The comparison is static and needs no windows, so it is called directly. The story quest has
    // to win in one order and lose in the other, which keeps the relation one-sided for both
    // directions.
    for (const int32 key : {0, 1, 2, 3, 4, 7})
        for (const bool ascending : {true, false}) {
            CQuestLogListener::SSortRecord s{Quest(kStoryQuest), story, 1};
            CQuestLogListener::SSortRecord o{Quest(kOtherQuest), other, 1};
            EXPECT_TRUE(CQuestLogListener::CompareQuestEntries(s, o, key, ascending)) << key;
            EXPECT_FALSE(CQuestLogListener::CompareQuestEntries(o, s, key, ascending)) << key;
        }
    // Two calls of one quest by call count; an unknown key never orders.
    CQuestLogListener::SSortRecord a{Quest(kSideQuest), side, 1};
    CQuestLogListener::SSortRecord b{Quest(kSideQuest), side, 2};
    EXPECT_TRUE(CQuestLogListener::CompareQuestEntries(a, b, 7, true));
    EXPECT_TRUE(CQuestLogListener::CompareQuestEntries(b, a, 7, false));
    CQuestLogListener::SSortRecord o{Quest(kOtherQuest), other, 1};
    // False both ways means that neither entry goes before the other, so an unknown key leaves two
    // different quests unordered.
    EXPECT_FALSE(CQuestLogListener::CompareQuestEntries(a, o, 7, true));
    EXPECT_FALSE(CQuestLogListener::CompareQuestEntries(o, a, 7, true));
}

TEST_F(QuestmenuTest, ExpandCollapsesSwitchesForcesAndWithShiftTogglesTheReminder)
{
    const int32 a = Start(kSideQuest);
    const int32 b = Start(kOtherQuest);
    Update();
    const std::string boxA = Name("QUEST_BODYBOX_", a, 1);
    const std::string boxB = Name("QUEST_BODYBOX_", b, 1);
    // The fourth argument forces the entry open and the fifth marks a click on the reminder
    // itself. Without either, the call toggles: the first opens the box, the second closes it.
    m_Menu->ExpandQuest(a, 1, "", false, false);
    EXPECT_TRUE(Shown(boxA));
    m_Menu->ExpandQuest(a, 1, "", false, false);
    EXPECT_FALSE(Shown(boxA));
    m_Menu->ExpandQuest(a, 1, "", false, false);
    // One box is open at a time, so opening the second entry closes the first.
    m_Menu->ExpandQuest(b, 1, "", false, false);
    EXPECT_FALSE(Shown(boxA));
    EXPECT_TRUE(Shown(boxB));
    // An unforced call would close this open box; the forced one leaves it open.
    m_Menu->ExpandQuest(b, 1, "", true, false);
    EXPECT_TRUE(Shown(boxB));
    EXPECT_EQ(m_Menu->GetExpandedBox(), boxB);
    Shift(m_MainControl, true);
    // With Shift held the call goes to the reminder instead: it is set for the first quest, and
    // the open box of the other one is left as it is.
    m_Menu->ExpandQuest(a, 1, "", false, false);
    EXPECT_TRUE(Shown(boxB));
    EXPECT_FALSE(Shown(boxA));
    EXPECT_TRUE(Log()->IsReminder(SQuestLogKey{a, 1}));
    m_Menu->ExpandQuest(a, 1, "", false, false);
    EXPECT_FALSE(Log()->IsReminder(SQuestLogKey{a, 1}));
    // In a campaign a reminder's own click leaves the reminders alone.
    m_Engine->m_GameType = 4;
    // The reminder was removed just before. With Shift still held an ordinary call would set it
    // again; the last argument together with the game type prevents that.
    m_Menu->ExpandQuest(a, 1, "", false, true);
    EXPECT_FALSE(Log()->IsReminder(SQuestLogKey{a, 1}));
    Shift(m_MainControl, false);
}

TEST_F(QuestmenuTest, ShowQuestExpandsTheRemindedEntryAndIgnoresAnEmptyPosition)
{
    const int32 id = Start(kSideQuest);
    Update();
    // There is no reminder at position 0 yet, so nothing may be expanded.
    m_Menu->ShowQuest(0);
    EXPECT_EQ(m_Menu->GetExpandedBox(), "");
    Log()->SetReminder(SQuestLogKey{id, 1}, true, false);
    // The menu is hidden first, so the entry can only count as shown if ShowQuest() opens the menu
    // too.
    Window("QUESTMENU")->SetVisible(false, false, true);
    m_Menu->ShowQuest(0);
    EXPECT_TRUE(Shown(Name("QUEST_BODYBOX_", id, 1)));
    // Forced: a second show keeps it open.
    m_Menu->ShowQuest(0);
    EXPECT_TRUE(Shown(Name("QUEST_BODYBOX_", id, 1)));
    // No reminder stands at position 5. The call must leave the box that is already open alone,
    // not collapse it.
    m_Menu->ShowQuest(5);
    EXPECT_EQ(m_Menu->GetExpandedBox(), Name("QUEST_BODYBOX_", id, 1));
}

TEST_F(QuestmenuTest, TheReminderToggleNeedsShiftAndNeverRemovesInACampaign)
{
    const int32 id = Start(kSideQuest);
    Update();
    Log()->SetReminder(SQuestLogKey{id, 1}, true, false);
    // Shift is not held, so the reminder stays and no message goes out.
    m_Menu->ToggleQuestReminder(0);
    EXPECT_TRUE(Log()->IsReminder(SQuestLogKey{id, 1}));
    EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
    m_Engine->m_GameType = 4;
    Shift(m_MainControl, true);
    // Now Shift is held but the game is a campaign, which again leaves reminder and messages
    // untouched.
    m_Menu->ToggleQuestReminder(0);
    EXPECT_TRUE(Log()->IsReminder(SQuestLogKey{id, 1}));
    EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
    m_Engine->m_GameType = 0;
    m_Menu->ToggleQuestReminder(0);
    EXPECT_FALSE(Log()->IsReminder(SQuestLogKey{id, 1}));
    ASSERT_EQ(m_GUI.m_ListenerMessages.size(), 1u);
    // Removing the reminder sends one message with the position that became free, here 0.
    EXPECT_EQ(m_GUI.m_ListenerMessages[0], "MOVE_UP_QUEST_REMINDER|0");
    // A quest that no longer runs is not pinned.
    Quest(kSideQuest)->m_QuestState = QuestState::Solved;
    // The reminder was removed above, so this toggle would set it again if the quest were still
    // running.
    m_Menu->ToggleReminder({id, 1});
    EXPECT_FALSE(Log()->IsReminder(SQuestLogKey{id, 1}));
    Shift(m_MainControl, false);
}

TEST_F(QuestmenuTest, HelperPagesFollowTheNewestWhileHiddenAndStepOnlyWithinTheList)
{
    Start(kHelperA);
    Update();
    ASSERT_EQ(m_Menu->GetHelperQuests().size(), 1u);
    EXPECT_EQ(m_Menu->GetHelperIndex(), 0u);
    // Helper quests go to their own pages and get no entry in the list.
    EXPECT_TRUE(m_Menu->GetEntryMap().empty());
    // The body box is hidden and the last page was current: the new one becomes current.
    Window("HELPERQUEST_BODYBOX")->SetVisible(false, false, true);
    Start(kHelperB);
    Update();
    ASSERT_EQ(m_Menu->GetHelperQuests().size(), 2u);
    EXPECT_EQ(m_Menu->GetHelperIndex(), 1u);
    EXPECT_FALSE(Window("HELPERQUEST_NEXT")->HasFlag(CGUIWndCreateParams::kFlagBlinkFirst));
    // The second of two pages is current, so there is a page before it but none after it.
    EXPECT_TRUE(Window("HELPERQUEST_PREV")->IsEnabled());
    EXPECT_FALSE(Window("HELPERQUEST_NEXT")->IsEnabled());
    m_Menu->ToggleHelperQuest(1);
    EXPECT_EQ(m_Menu->GetHelperIndex(), 1u);
    m_Menu->ToggleHelperQuest(-1);
    EXPECT_EQ(m_Menu->GetHelperIndex(), 0u);
    m_Menu->ToggleHelperQuest(-1);
    EXPECT_EQ(m_Menu->GetHelperIndex(), 0u);
    EXPECT_FALSE(Window("HELPERQUEST_PREV")->IsEnabled());
    // A step that leads outside the list is refused as a whole: from index 0 with two pages, a
    // step of 7 stays at 0 and does not stop at the last page.
    m_Menu->ToggleHelperQuest(7);
    EXPECT_EQ(m_Menu->GetHelperIndex(), 0u);
}

TEST_F(QuestmenuTest, AHelperQuestWhileThePageShowsMakesTheNextButtonBlink)
{
    Start(kHelperA);
    Update();
    // The page is made visible before the second quest arrives. The player may be reading it, so
    // the index stays at 0 and the button only points to the new page.
    Window("HELPERQUEST_BODYBOX")->SetVisible(true, false, true);
    Start(kHelperB);
    Update();
    EXPECT_EQ(m_Menu->GetHelperIndex(), 0u);
    EXPECT_TRUE(Window("HELPERQUEST_NEXT")->HasFlag(CGUIWndCreateParams::kFlagBlinkFirst));
    EXPECT_TRUE(Window("HELPERQUEST_NEXT")->IsEnabled());
}

TEST_F(QuestmenuTest, VictoryPanelsGatherTheirRowsAndOnlyTheSecondHasASeparator)
{
    const int32 a = Start(kVictoryA);
    const int32 b = Start(kVictoryB);
    Update();
    // The repeated update would double the rows or panels if they were not remembered by key.
    Update();
    EXPECT_TRUE(m_Menu->GetEntryMap().empty());
    ASSERT_EQ(m_Menu->GetVictoryQuests().size(), 2u);
    EXPECT_EQ(Window(Name("SEPARATOR_", a, 1)), nullptr);
    EXPECT_EQ(ParentOf(Name("SEPARATOR_", b, 1)), "VICTORY_CONDITIONS_BODYBOX");
    using Row = CQuestLogListener::SVictoryRow;
    // A row holds the instance id, the call count, the row number and 1 for a counter or 0 for an
    // object. Numbers restart for each kind: the first quest has counters 0 and 1, then object 0,
    // and the second has just its object 0.
    const std::vector<Row> rows = {{a, 1, 0, 1}, {a, 1, 1, 1}, {a, 1, 0, 0}, {b, 1, 0, 0}};
    EXPECT_EQ(m_Menu->GetVictoryRows(), rows);
    // In row names the last two numbers are the row number and the kind, not the call count, so
    // "_0" at the end picks the object row. The panel around it is still named with the call count
    // 1.
    const std::string row = Name("VICTORYCONDITIONS_AND_RESULT_PANEL_", a, 0) + "_0";
    EXPECT_EQ(ParentOf(row), Name("VICTORYCONDITION_PANEL_", a, 1));
    auto* condition = static_cast<CGUIWndLabel*>(Window(Name("CONDITION_PANEL_", a, 0) + "_0"));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(Literal(condition).Left(31), CZQStringW(u"[FIXEDSIZE_ICONGUID 16 1001 0] "));
    // Open: the result sits at the row's right edge, the condition ends there.
    Window(row)->SetRect(0, 0, 300, 30);
    Window(Name("RESULT_PANEL_", a, 0) + "_0")->SetRect(0, 0, 60, 10);
    m_Menu->UpdateVictoryConditions();
    // The row is 300 wide and the result 60, so the result starts at 300 - 60 = 240. Its height of
    // 10 is centred in the row's 30: (30 - 10) / 2 = 10.
    EXPECT_EQ(Window(Name("RESULT_PANEL_", a, 0) + "_0")->GetRect(false).left, 240);
    EXPECT_EQ(Window(Name("RESULT_PANEL_", a, 0) + "_0")->GetRect(false).top, 10);
    EXPECT_EQ(condition->GetRect(false).right, 240);
    EXPECT_TRUE(condition->IsEnabled());
    // Solved: only the disabled condition and the solved icon.
    Quest(kVictoryA)->m_QuestState = QuestState::Solved;
    // The icon's left edge at 270 is now the limit for the condition text, which therefore reaches
    // further right than the 240 it had beside the result.
    Window(Name("SOLVED_ICON_", a, 0) + "_0")->SetRect(270, 0, 294, 24);
    m_Menu->UpdateVictoryConditions();
    EXPECT_FALSE(condition->IsEnabled());
    EXPECT_FALSE(Shown(Name("RESULT_PANEL_", a, 0) + "_0"));
    EXPECT_TRUE(Shown(Name("SOLVED_ICON_", a, 0) + "_0"));
    EXPECT_EQ(condition->GetRect(false).right, 270);
}

TEST_F(QuestmenuTest, TheProgressBarFollowsTheTimeLeftAndFillsWhenEnded)
{
    const int32 id = Start(kTimedQuest);
    CQuestInstance* quest = Quest(kTimedQuest);
    // The quest's time starts now, so the time advanced below is the time used up.
    quest->m_StartTime = m_Engine->GetGameTime();
    Update();
    auto* bar = static_cast<CGUIWndProgressBar*>(Window(Name("QUEST_PROGRESS", id, 1)));
    ASSERT_NE(bar, nullptr);
    // With a maximum of 200 the value differs from the percentage, so the scaling is checked too.
    bar->SetMaximum(200);
    const int32 limit = quest->GetTimeLimit();
    ASSERT_GT(limit, 0);
    AdvanceTime(limit / 4);
    Update();
    const int32 left = quest->GetRemainingTime();
    // The percentage is cut to a whole number before it is scaled. With 75000 left of 100000 it is
    // 75, and the bar shows 200 * 75 / 100 = 150.
    EXPECT_EQ(bar->GetValue(), 200 * ((left * 100) / limit) / 100);
    // The reminder is set while the quest still runs; the update after solving it has to remove
    // it.
    Log()->SetReminder(SQuestLogKey{id, 1}, true, false);
    quest->m_QuestState = QuestState::Solved;
    Update();
    EXPECT_EQ(bar->GetValue(), 200);
    EXPECT_FALSE(Log()->IsReminder(SQuestLogKey{id, 1}));
}

TEST_F(QuestmenuTest, TheListNeverShrinksAndStopsGrowingAt380)
{
    CGUIWnd* box = Window("QUESTMENU_QUEST_BOX");
    CGUIWnd* scroll = Window("QUESTMENU_QUEST_SCROLLBOX");
    const auto height = [&] { return scroll->GetRect(false).bottom - scroll->GetRect(false).top; };
    struct SCase {
        int32 content;
        int32 expected;
    };
    // The cases build on each other and must stay in this order. 200 sets the height, 100 cannot
    // lower it, 500 is cut to 380, and 50 leaves it at 380.
    for (const SCase c : {SCase{200, 200}, SCase{100, 200}, SCase{500, 380}, SCase{50, 380}}) {
        box->SetRect(0, 0, 100, c.content);
        Update();
        EXPECT_EQ(height(), c.expected) << c.content;
        EXPECT_EQ(m_Menu->GetQuestListHeight(), c.expected) << c.content;
    }
}

TEST_F(QuestmenuTest, AnEntryWhoseQuestVanishedIsRemovedWithItsWindows)
{
    const int32 id = Start(kSideQuest);
    Update();
    ASSERT_NE(Window(Name("QUEST_ENTITY_", id, 1)), nullptr);
    // The removal is called directly with the key. It has to take the child windows along: the
    // header's name must no longer be found, or a later entry of the same key would meet an old
    // window.
    m_Menu->RemoveQuestEntry({id, 1});
    EXPECT_TRUE(m_Menu->GetEntryMap().empty());
    EXPECT_EQ(Window(Name("QUEST_ENTITY_", id, 1)), nullptr);
    EXPECT_EQ(Window(Name("QUEST_HEADER_", id, 1)), nullptr);
    EXPECT_EQ(ChildCount("QUESTMENU_QUEST_BOX"), 0u);
}

TEST_F(QuestmenuTest, TheRouterCallsHandlerNByIdAndAnswersMinusOneOutside)
{
    const int32 id = Start(kSideQuest);
    Update();
    const std::string parameters = std::to_string(id) + ";1";
    CGUIListenerMessage expand("EXPAND_QUEST", parameters.c_str());
    // The router goes by the event id, counted from the menu's base id; number 1 leads to the
    // expand handler, whose result 1 is handed back.
    expand.m_EventID = QuestmenuBase::kMenuID + 1;
    EXPECT_EQ(m_Menu->OnListenerMessage(expand, CGUIEventContext()), 1);
    EXPECT_TRUE(Shown(Name("QUEST_BODYBOX_", id, 1)));
    CGUIListenerMessage outside("OTHER", "");
    // An id past the handlers is answered with -1, whatever the message is called.
    outside.m_EventID = QuestmenuBase::kMenuID + 10;
    EXPECT_EQ(m_Menu->OnListenerMessage(outside, CGUIEventContext()), -1);
}

} // namespace

namespace
{

TEST_F(QuestmenuTest, AQuestWhosePlayerIsNoPlayerKeepsTheGiversLook)
{
    const int32 id = Start(kOtherQuest);
    // The owner is changed before the first update, because an entry is built once and takes its
    // icons then.
    Quest(kOtherQuest)->m_PlayerID = 77;
    Update();
    auto* giver = static_cast<CGUIWndLabel*>(Window(Name("QUEST_GIVER_", id, 1)));
    ASSERT_NE(giver, nullptr);
    // The label's own default icon: none.
    EXPECT_EQ(giver->GetIconGUID(), -1);
    EXPECT_EQ(static_cast<CGUIWndLabel*>(Window(Name("QUEST_TYPE_", id, 1)))->GetIconGUID(), -1);
    // With the admiral as the giver the label takes his emblem.
    Player(QuestTest::kAdmiralSlot)->m_symbolGUID = 44002;
    const int32 other = Start(kSideQuest);
    Update();
    auto* admiral = static_cast<CGUIWndLabel*>(Window(Name("QUEST_GIVER_", other, 1)));
    ASSERT_NE(admiral, nullptr);
    EXPECT_EQ(admiral->GetIconGUID(), 44002);
}

} // namespace
