// The generic actions over a game on the bundled map: showing and hiding
// with their exact words, the pause words, the game-speed steps, the
// modifier modes, the fit parameters, cards with and without a duration,
// the sequence's window list, the menu toggle, the console and AI-module
// actions behind the console switch, and ids outside the table.

#include "PlacementInputSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/MainListener.h"
#include "menus/hud/PageLayouts.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/Clock.h"
#include "tests/Game/RecordingDoubles.h"
#include "tests/platform/ManualClock.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/ProfileDefinitions.h"
#include "Game/SpeachManager.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Sends numbered actions with semicolon-separated parameters to one listener and checks their
// effect on windows, the engine, the clock-driven small talk and the page layouts. The listener
// reaches the outside through host callbacks that point back into this fixture, so the game speed,
// the console switch, console lines and screenshots can be set or read as plain members. AI-module
// starts go to a recording double placed in the engine. Page layouts, the next small-talk time and
// the balancing values live outside the fixture, so the tests that change them clean up or restore
// them at their end.
class MainListenerTest : public CPlacementInputTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CPlacementInputTest::SetUp();
        for (const char* name : {"PANEL", "CARD_A", "CARD_B"})
            Add(new CGUIWndLabel(name));
        Add(new CGUIWndFrame("SOME_MENU"))->SetVisible(false, false, true);
        Add(new CGUIWndCardLayout("CARDS"));
        auto* toggle = new CGUIWndButton(CGUIWndCreateParams("TOGGLED_BUTTON"), CGUIButtonSetting(), nullptr);
        toggle->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        Add(toggle);
        // The engine receives the double by raw pointer; the fixture keeps its own copy only to
        // read the recorded starts.
        m_AI = new CRecordingKIControlEngine;
        m_Engine->ReplaceKIControlEngine(m_AI);
        m_Main = std::make_unique<CMainListener>();
        // The listener gets the address of m_Speed, so the speed actions write straight into the
        // fixture.
        m_Main->SetHost({[this] { return m_Engine.get(); }, [this] { return &m_Speed; },
                              [this] { return m_ConsoleOn; },
                              [this](const char* line) {
                                  m_Lines.emplace_back(line);
                                  return true;
                              },
                              [this] { ++m_Screenshots; }, nullptr,
                              [this](const char* key, int32) {
                                  for (const std::string& held : m_Held)
                                      if (held == key)
                                          return true;
                                  return false;
                              }});
    }
    void TearDown() override
    {
        // The callbacks capture this fixture and return its engine, so the listener is destroyed
        // before the base class clears the game.
        m_Main.reset();
        CPlacementInputTest::TearDown();
    }
    // Returns the same pointer, so a window can be built, added and set up in one expression.
    CGUIWnd* Add(CGUIWnd* window)
    {
        m_GUI.GetDesktop()->AddChild(window);
        return window;
    }
    static CGUIWnd* Window(const char* name) { return GetGUIElementMap().FindWnd(name); }
    // An action's id is the menu's base id plus its number in the table. The result is 1 for an
    // action in the table, even when it changes nothing, and -1 for a number outside it.
    int32 Send(int32 number, const char* parameters, CGUIWnd* sender = nullptr)
    {
        CGUIListenerMessage message("ACTION", parameters);
        message.m_EventID = MainlistenerBase::kMenuID + number;
        return m_Main->OnListenerMessage(message, CGUIEventContext(0, 0, sender, nullptr));
    }

    std::unique_ptr<CMainListener> m_Main;
    CRecordingKIControlEngine* m_AI = nullptr;
    int64 m_Speed = CMainListener::kNormalSpeed;
    bool m_ConsoleOn = false;
    std::vector<std::string> m_Lines;
    std::vector<std::string> m_Held;
    int32 m_Screenshots = 0;
};

constexpr int32 kSetVisible = 48;
// A building of the bundled data set that stands beside a warehouse.
constexpr int32 kSomeBuilding = 107001;
constexpr int32 kSetPause = 30;

TEST_F(MainListenerTest, SetVisibleTakesOnlyItsExactWords)
{
    CGUIWnd* panel = Window("PANEL");
    struct SCase {
        // The first parameter names the window and the second is the word. Each row sets the state
        // before, so a word that is not known, such as True, shows by leaving that state alone.
        const char* parameters;
        bool before;
        bool after;
    };
    for (const SCase& c : std::vector<SCase>{
             {"PANEL;false", true, false},
             {"PANEL;true", false, true},
             {"PANEL;toggle", true, false},
             {"PANEL;toggle", false, true},
             {"PANEL;True", false, false},
             {"PANEL;TRUE", false, false},
             {"PANEL;FALSE", true, true},
             {"PANEL;", true, true},
             {"NO_SUCH_WINDOW;false", true, true},
         }) {
        panel->SetVisible(c.before, false, true);
        EXPECT_EQ(Send(kSetVisible, c.parameters), 1);
        EXPECT_EQ(panel->IsVisible(false), c.after) << c.parameters << " from " << c.before;
    }
}

TEST_F(MainListenerTest, SetPauseTakesItsWordsWithoutRegardToCase)
{
    // Counts every state other than running as paused.
    const auto paused = [&] { return m_Engine->GetPauseState() != CGameEngine::PAUSE_RUNNING; };
    ASSERT_FALSE(paused());
    Send(kSetPause, "false");
    EXPECT_FALSE(paused()) << "a running game stays running";
    Send(kSetPause, "true");
    EXPECT_TRUE(paused());
    Send(kSetPause, "TRUE");
    EXPECT_TRUE(paused()) << "a paused game stays paused";
    // An unknown word leaves the game paused, which the toggle after it relies on to end the
    // pause.
    Send(kSetPause, "yes");
    EXPECT_TRUE(paused());
    Send(kSetPause, "Toggle");
    EXPECT_FALSE(paused());
}

TEST_F(MainListenerTest, GameSpeedStepsThroughAQuarterNormalAndTenTimes)
{
    // Action 11 goes a step up and 10 a step down. From normal the path here is fast, normal,
    // slow, slow again because there is no lower step, and back to normal.
    Send(11, "");
    EXPECT_EQ(m_Speed, CMainListener::kFastSpeed) << "normal goes straight to ten times";
    Send(10, "");
    EXPECT_EQ(m_Speed, CMainListener::kNormalSpeed);
    Send(10, "");
    EXPECT_EQ(m_Speed, CMainListener::kSlowSpeed);
    Send(10, "");
    EXPECT_EQ(m_Speed, CMainListener::kSlowSpeed);
    Send(11, "");
    EXPECT_EQ(m_Speed, CMainListener::kNormalSpeed);
}

TEST_F(MainListenerTest, ModifierModesForEveryKeyCombination)
{
    // Runs through all eight combinations, with bit 1 for shift, 2 for control and 4 for alt.
    for (int32 keys = 0; keys < 8; ++keys) {
        const bool shift = (keys & 1) != 0;
        const bool control = (keys & 2) != 0;
        const bool alt = (keys & 4) != 0;
        // Only a single key chooses a mode: shift gives 3, alt 2 and control 1. No key, or two or
        // more together, such as 3 for shift with control, gives 0.
        const int32 expected = keys == 1 ? 3 : keys == 4 ? 2 : keys == 2 ? 1 : 0;
        EXPECT_EQ(CMainListener::ModifierSelectMode(shift, control, alt), expected) << keys;
    }
}

TEST_F(MainListenerTest, FitParametersReadEmptySizesAsNoLimit)
{
    EXPECT_EQ(CMainListener::FitOrientation("horizontal"), 0);
    EXPECT_EQ(CMainListener::FitOrientation("VERTICAL"), 1);
    EXPECT_EQ(CMainListener::FitOrientation("Vertical2"), 2);
    // An empty or missing orientation has a value of its own and does not fall back to horizontal.
    EXPECT_EQ(CMainListener::FitOrientation(""), 3);
    // Empty and unreadable sizes differ: an empty one gives -1, while text that is no number gives
    // 0.
    EXPECT_EQ(CMainListener::FitSize(""), -1);
    EXPECT_EQ(CMainListener::FitSize("abc"), 0);
    EXPECT_EQ(CMainListener::FitSize("120"), 120);
    // Without a sending window nothing happens.
    EXPECT_EQ(Send(46, "VERTICAL;LEFT;;;;"), 1);
}

TEST_F(MainListenerTest, ACardShowsAtOnceOrForItsDurationWhenBothWindowsExist)
{
    // The cast is unchecked and relies on SetUp having made this window as a card layout.
    auto* cards = static_cast<CGUIWndCardLayout*>(Window("CARDS"));
    Send(22, "CARDS;CARD_A;0");
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "CARD_A");
    // With a duration the new card shows at once, and the old one is noted as pending until the
    // 500 have run out.
    Send(22, "CARDS;CARD_B;500");
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "CARD_B");
    EXPECT_STREQ(cards->GetPendingCard().GetString(), "CARD_A") << "back to the current card after the time";
    EXPECT_EQ(cards->GetCardDelay(), 500);
    // A missing card window switches at once.
    Send(22, "CARDS;CARD_MISSING;500");
    // The layout takes the card's name even without a window for it, but the duration is dropped,
    // so no pending change is left to run.
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "CARD_MISSING");
    EXPECT_EQ(cards->GetCardDelay(), 0);
    Send(22, "CARDS;;0");
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "CARD_MISSING") << "an empty card does nothing";
}

TEST_F(MainListenerTest, ASequenceStartsOnTheListedWindowsWithoutBlanks)
{
    // The third parameter is a comma-separated list: blanks around a name are cut off and the
    // empty entries at the end are skipped. The file path is relative, so the test needs the data
    // folder below its working directory.
    Send(50, "data/config/gui/sequences/firstblink.xml;complete; PANEL , CARD_A,,");
    EXPECT_TRUE(m_GUI.GetSequenceManager().HasSequences("PANEL"));
    EXPECT_TRUE(m_GUI.GetSequenceManager().HasSequences("CARD_A"));
}

TEST_F(MainListenerTest, ToggleMenuShowsAHiddenMenuAndHidesAShownOne)
{
    // SetUp leaves this menu hidden, so the first call must show it.
    Send(45, "SOME_MENU");
    EXPECT_TRUE(Window("SOME_MENU")->IsVisible(false));
    Send(45, "SOME_MENU");
    EXPECT_FALSE(Window("SOME_MENU")->IsVisible(false));
}

TEST_F(MainListenerTest, ToggleStatusAndScreenshot)
{
    auto* button = static_cast<CGUIWndButton*>(Window("TOGGLED_BUTTON"));
    // The second parameter sets the state, 1 for toggled and 0 for not; it does not flip it.
    Send(31, "TOGGLED_BUTTON;1");
    EXPECT_TRUE(button->IsToggled());
    Send(31, "TOGGLED_BUTTON;0");
    EXPECT_FALSE(button->IsToggled());
    Send(44, "");
    // The listener takes no picture itself but calls the host, which only counts here.
    EXPECT_EQ(m_Screenshots, 1);
}

TEST_F(MainListenerTest, SortListboxTogglesTheColumnAndMinusOneKeepsTheSortedOne)
{
    CGUIWndCreateParams settings("SORTED_LIST");
    settings.m_Extent[2] = 300;
    settings.m_Extent[3] = 300;
    auto* list = new CGUIWndListbox(settings, CGUIListboxSetting(), nullptr);
    Add(list);
    list->OnCreate();
    // Writing to the row just past the end adds a row, so the list starts as b, c, a.
    for (const char16_t* text : {u"b", u"c", u"a"})
        list->SetCellText(CZQStringW(text), list->GetRowCount(), 0);
    // Joins the first column from top to bottom into one string, so that a single comparison
    // checks the whole order.
    const auto column = [&] {
        std::u16string texts;
        for (int32 row = 0; row < list->GetRowCount(); ++row)
            texts += std::u16string(list->GetCellText(row, 0).GetString());
        return texts;
    };
    // The first sort of a column is ascending, with state 1; sorting it again turns it round, with
    // state -1.
    Send(43, "SORTED_LIST;0");
    EXPECT_EQ(column(), u"abc");
    EXPECT_EQ(list->GetSortState(0), 1);
    Send(43, "SORTED_LIST;0");
    EXPECT_EQ(column(), u"cba");
    EXPECT_EQ(list->GetSortState(0), -1);
    // Column -1 means the column already sorted, and keeps its direction instead of turning it
    // back to ascending.
    Send(43, "SORTED_LIST;-1");
    EXPECT_EQ(column(), u"cba") << "the sorted column's own direction again";
    // Another widget of that name, or none, is left alone.
    Send(43, "TOGGLED_BUTTON;0");
    Send(43, "NO_SUCH_LIST;0");
    EXPECT_EQ(column(), u"cba");
}

TEST_F(MainListenerTest, TheSelectedObjectsGUIDBecomesTheButtonsIcon)
{
    auto* button = static_cast<CGUIWndButton*>(Window("TOGGLED_BUTTON"));
    // A known icon to start from, so that an action that does nothing can be told from one that
    // clears the icon.
    button->SetIconGUID(5, false);
    World()->ClearSelection(false);
    Send(37, "TOGGLED_BUTTON");
    EXPECT_EQ(button->GetIconGUID(), 5) << "nothing selected";
    // Warehouse gives an object id, while the icon must become the object's GUID, so the object is
    // looked up for the comparison.
    const int32 warehouse = Warehouse(1, 0);
    CHandle* object = GetHandleByHID(warehouse, World());
    ASSERT_NE(object, nullptr);
    World()->SelectByHID(warehouse);
    ASSERT_NE(World()->GetFirstSelected(), nullptr);
    Send(37, "TOGGLED_BUTTON");
    EXPECT_EQ(button->GetIconGUID(), object->m_GUID);
    // A missing window and a label in place of a button are both ignored, with the selection still
    // in place.
    Send(37, "NO_SUCH_BUTTON");
    Send(37, "PANEL");
    EXPECT_EQ(button->GetIconGUID(), object->m_GUID);
}

TEST_F(MainListenerTest, ConsoleLinesAndModulesRunOnlyWithTheConsoleSwitchedOn)
{
    // With the switch off, neither the console line nor the AI module may reach its receiver.
    Send(3, "killselected");
    Send(20, "2;Attack(1,2,3)");
    EXPECT_TRUE(m_Lines.empty());
    EXPECT_TRUE(m_AI->m_Starts.empty());
    m_ConsoleOn = true;
    Send(3, "killselected");
    Send(20, "2;Attack(1,2,3)");
    // An empty action starts no module, so just one start is recorded below.
    Send(20, "2;");
    EXPECT_EQ(m_Lines, std::vector<std::string>{"killselected"});
    EXPECT_EQ(m_AI->m_Starts, (std::vector<CRecordingKIControlEngine::SStart>{{2, "Attack(1,2,3)", -1}}));
}

TEST_F(MainListenerTest, SmallTalkKeepsItsNextTimeByTheRule)
{
    // Times are milliseconds of this clock, which moves only by Advance, so the limits can be hit
    // exactly.
    CManualClock clock(100000);
    Platform::CScopedClock scoped(&clock);
    // The next time is static state shared by all listeners, so its old value is kept and put back
    // at the end.
    const uint32 before = CMainListener::GetNextSmallTalkTime();
    // 0 stands for a time never set; the first call then only sets it to now plus 6000, that is
    // 106000.
    CMainListener::SetNextSmallTalkTime(0);
    Send(42, "0;0");
    EXPECT_EQ(CMainListener::GetNextSmallTalkTime(), 106000u) << "the first time: six seconds on";
    clock.Advance(30000);
    Send(42, "0;0");
    EXPECT_EQ(CMainListener::GetNextSmallTalkTime(), 106000u) << "less than a minute past: kept";
    const int32 delay = g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetHouseMenu().m_ResidentTalkDelay : 0;
    // 100000 + 30000 + 36000 is 166000, exactly 60000 past 106000, which is not yet enough; the
    // single millisecond added next is.
    clock.Advance(36000);
    Send(42, "0;0");
    EXPECT_EQ(CMainListener::GetNextSmallTalkTime(), 106000u) << "exactly a minute past: kept";
    clock.Advance(1);
    Send(42, "0;0");
    EXPECT_EQ(CMainListener::GetNextSmallTalkTime(), static_cast<uint32>(166001 + delay)) << "over a minute past";
    CMainListener::SetNextSmallTalkTime(before);
}

// REFRESH_SELECTION keeps the first selected object alone, selected anew;
// SET_CAMERA_TO_SELECTION moves the target to the selection's centre, or
// to the object the listeners act on while one is set.
TEST_F(MainListenerTest, TheSelectionIsTakenAnewAndTheCameraGoesToIt)
{
    constexpr int32 kRefreshSelection = 19;
    constexpr int32 kCameraToSelection = 27;
    World()->ClearSelection(false);
    EXPECT_EQ(Send(kRefreshSelection, ""), 1) << "nothing selected";
    EXPECT_TRUE(World()->GetSelection().empty());
    const int32 first = Warehouse(1, 0);
    CHandle* other = MakeNear(kSomeBuilding, 0, first, 4, 4);
    ASSERT_NE(other, nullptr);
    const int32 second = other->m_ID;
    World()->SelectByHID(first);
    World()->SelectByHID(second);
    ASSERT_EQ(World()->GetSelectionCount(), 2);
    // The tool bar's one mode flag (left clicks giving orders) ends with it.
    CQuorToolBar* bar = m_Engine->GetToolBar();
    ASSERT_NE(bar, nullptr);
    bar->SetLeftClickOrders(true);
    // Two objects are selected, and the first one selected is the one that stays.
    Send(kRefreshSelection, "");
    EXPECT_EQ(World()->GetSelection(), std::vector<int32>{first});
    EXPECT_FALSE(bar->GetLeftClickOrders());

    // Gives the mean position of the objects in camera units; the stored positions are scaled by
    // 4096. Objects at 40960 and 81920 give 10 / 2 + 20 / 2 = 15. Every id must exist, since the
    // found object is used without a check.
    const auto at = [&](std::initializer_list<int32> hids) {
        double x = 0;
        double z = 0;
        for (const int32 hid : hids) {
            x += World()->FindObject(hid)->m_Position.m_x / 4096.0 / static_cast<double>(hids.size());
            z += World()->FindObject(hid)->m_Position.m_z / 4096.0 / static_cast<double>(hids.size());
        }
        return std::pair{x, z};
    };
    // Adds to the selection, which holds the first object since the refresh, so both count for the
    // centre.
    World()->SelectByHID(second);
    // Target and island are moved away first, so that the values checked below must come from the
    // action.
    m_Engine->m_CameraTarget.m_X = 0;
    m_Engine->m_CameraTarget.m_Z = 0;
    m_Engine->m_CurrentIslandID = 0;
    Send(kCameraToSelection, "");
    EXPECT_NEAR(m_Engine->m_CameraTarget.m_X, at({first, second}).first, 0.01);
    EXPECT_NEAR(m_Engine->m_CameraTarget.m_Z, at({first, second}).second, 0.01);
    EXPECT_EQ(m_Engine->m_CurrentIslandID, 1) << "the current island follows the target";
    // Both objects are still selected, but the override wins and the target goes to the second one
    // alone.
    m_Engine->m_OverrideTargetHID = second;
    Send(kCameraToSelection, "");
    EXPECT_NEAR(m_Engine->m_CameraTarget.m_X, at({second}).first, 0.01);
    EXPECT_NEAR(m_Engine->m_CameraTarget.m_Z, at({second}).second, 0.01);
    // -1 means that no override is set.
    m_Engine->m_OverrideTargetHID = -1;
}

// The selected object's player gives its emblem: its icon on a button,
// icon and colour on a label; objects of no player give nothing.
TEST_F(MainListenerTest, TheSelectedObjectsPlayerGivesItsEmblemToAButtonAndALabel)
{
    constexpr int32 kIconToPlayer = 38;
    constexpr int32 kEmblemToLabel = 39;
    auto* label = static_cast<CGUIWndLabel*>(Window("PANEL"));
    auto* button = static_cast<CGUIWndButton*>(Window("TOGGLED_BUTTON"));
    // Values that differ from the player's emblem, so that an untouched window can be told from a
    // changed one.
    button->SetIconGUID(5, false);
    label->SetIconGUID(6);
    label->SetColor(0xFF000000u);
    Player(0)->m_symbolGUID = 4711;
    Player(0)->m_Color = 0xFF112233u;
    World()->ClearSelection(false);
    Send(kIconToPlayer, "TOGGLED_BUTTON");
    Send(kEmblemToLabel, "PANEL");
    EXPECT_EQ(button->GetIconGUID(), 5) << "nothing selected";
    EXPECT_EQ(label->GetIconGUID(), 6);

    // Selects a warehouse of player 0, whose emblem and colour were set above.
    World()->SelectByHID(Warehouse(1, 0));
    Send(kIconToPlayer, "TOGGLED_BUTTON");
    Send(kEmblemToLabel, "PANEL");
    EXPECT_EQ(button->GetIconGUID(), 4711);
    EXPECT_EQ(label->GetIconGUID(), 4711);
    EXPECT_EQ(label->GetSettings().m_Color, 0xFF112233u);
    // A label's action on a button and a missing window change nothing.
    Player(0)->m_symbolGUID = 99;
    Send(kEmblemToLabel, "TOGGLED_BUTTON");
    Send(kIconToPlayer, "PANEL");
    Send(kIconToPlayer, "NO_SUCH_BUTTON");
    EXPECT_EQ(button->GetIconGUID(), 4711);
    EXPECT_EQ(label->GetIconGUID(), 4711);

    // An object of no player (id 30 and above) gives nothing.
    CHandle* object = GetHandleByHID(Warehouse(1, 0), World());
    const int32 owner = object->m_PlayerID;
    // The owner is changed only for these two calls and put back before the checks. The player's
    // emblem is still 99, so an icon taken from player 0 would show.
    object->m_PlayerID = 30;
    Send(kIconToPlayer, "TOGGLED_BUTTON");
    Send(kEmblemToLabel, "PANEL");
    object->m_PlayerID = owner;
    EXPECT_EQ(button->GetIconGUID(), 4711);
    EXPECT_EQ(label->GetIconGUID(), 4711);
}

// An AI profile of the test with one line in each of the lists small talk
// speaks from: the main menu's, the award screen's and the happy residents'.
void LoadTalkingProfile(int32 guid)
{
    // Builds one message list with a single line. Each list gets its own sound id, so the id being
    // spoken tells which list was chosen.
    const auto list = [](const char* kind, int32 sound) {
        return std::string("<") + kind + "><Messages><Item><Text>1</Text><AudioGUIDs><Item><Sound>" +
               std::to_string(sound) + "</Sound></Item></AudioGUIDs></Item></Messages></" + kind + ">";
    };
    std::filesystem::create_directories("mod");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written and closed before it is loaded below. An earlier file of that name is overwritten.
    std::ofstream("mod/Talk.xml", std::ios::trunc)
        << "<Assets><Asset><Template>ComputerOpponent</Template><Values><Standard><Name>Talker</Name><GUID>"
        << guid << "</GUID></Standard><Messages><Messages>" << list("MAINMENU_SMALLTALK", 5001)
        << list("AWARDSCREEN_SMALLTALK", 5002) << list("RESIDENT_TALK_05", 5003)
        << list("RESIDENT_TALK_METROPOLISGOODS_MISSING", 5004)
        << "</Messages></Messages></Values></Asset></Assets>";
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Talk.xml").c_str()));
}

// Small talk speaks once the next time has passed and then waits for the
// delay and a random part of it; the kind picks the list, and a selected
// residence speaks its mood through the profile of its building level.
TEST_F(MainListenerTest, SmallTalkSpeaksTheListsLineOnceItsTimeHasPassed)
{
    constexpr int32 kTalker = 39990;
    constexpr int32 kPeasantHouse = 102001;
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    // The profile is loaded over the bundled ones, so the plain load has to come before it.
    LoadTalkingProfile(kTalker);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    // The getter gives only a const reference to values shared by the whole program, so they are
    // changed in place and the copy taken next is written back at the end.
    auto& house = const_cast<HouseMenuValues&>(g_pGUIBalancing->GetHouseMenu());
    const HouseMenuValues kept = house;
    house.m_ResidentTalkDelay = 1000;
    // Index 7 is the building level of the peasant house, through which kind 2 finds its profile.
    house.m_ProfilesPerLevel[7] = kTalker;
    CManualClock clock(100000);
    Platform::CScopedClock scoped(&clock);
    const uint32 before = CMainListener::GetNextSmallTalkTime();
    CMainListener::SetNextSmallTalkTime(0);
    const std::string talker = std::to_string(kTalker);
    {
        CSpeachManager speech;
        Send(42, ("0;" + talker).c_str());
        EXPECT_EQ(speech.GetCurrentTextGUID(), 0) << "the first call only sets the time";
        // Now the clock stands at 106000, equal to the next time, which does not count as past;
        // one millisecond more does.
        clock.Advance(6000);
        Send(42, ("0;" + talker).c_str());
        EXPECT_EQ(speech.GetCurrentTextGUID(), 0) << "not yet past";
        clock.Advance(1);
        Send(42, ("0;" + talker).c_str());
        EXPECT_EQ(speech.GetCurrentTextGUID(), 5001);
        const uint32 next = CMainListener::GetNextSmallTalkTime();
        // The line was spoken at 106001. The delay adds 1000 and the random part less than another
        // 1000, so the next time lies from 107001 up to but not including 108001.
        EXPECT_GE(next, 106001u + 1000u);
        EXPECT_LT(next, 106001u + 2000u);
        // Ends the current line, so that a 0 afterwards means nothing new was spoken.
        speech.StopCurrent();
        Send(42, ("1;" + talker).c_str());
        EXPECT_EQ(speech.GetCurrentTextGUID(), 0) << "within the delay";
        // The random part is unknown, so the clock is moved from 106001 to exactly one past the
        // time that was read back.
        clock.Advance(next - 106001u + 1u);
        Send(42, ("1;" + talker).c_str());
        EXPECT_EQ(speech.GetCurrentTextGUID(), 5002);

        // Kind 2 on a selected peasant house: its mood's list, its level's profile.
        CHandle* home = MakeNear(kPeasantHouse, 0, Warehouse(1, 0), 5, -5);
        ASSERT_NE(home, nullptr);
        World()->ClearSelection(false);
        World()->SelectByHID(home->m_ID);
        speech.StopCurrent();
        // The wait is always below 2000, so 2001 passes it whatever the random part was.
        clock.Advance(2001);
        // The profile parameter is 0 here, because for this kind the profile comes from the
        // selected house.
        Send(42, "2;0");
        EXPECT_EQ(speech.GetCurrentTextGUID(), 5003);
        // A profile that does not exist speaks nothing, but the time moves on.
        speech.StopCurrent();
        World()->ClearSelection(false);
        clock.Advance(2001);
        const uint32 now = Platform::GetTickCount();
        // No profile has this id, so the call is silent but still uses up its turn.
        Send(42, "0;1");
        EXPECT_EQ(speech.GetCurrentTextGUID(), 0);
        EXPECT_GT(CMainListener::GetNextSmallTalkTime(), now);
    }
    house = kept;
    CMainListener::SetNextSmallTalkTime(before);
    // Loads the profiles again now that the test's own one is no longer needed.
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
}

// Residents whose level misses metropolis goods on their island talk about
// those goods instead of their mood; other players' and levels' missing
// goods do not count.
TEST_F(MainListenerTest, SmallTalkOfResidentsMissingMetropolisGoodsSpeaksThatList)
{
    constexpr int32 kTalker = 39991;
    constexpr int32 kPeasantHouse = 102001;
    constexpr int32 kPeasantLevel = 7;
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    LoadTalkingProfile(kTalker);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    auto& house = const_cast<HouseMenuValues&>(g_pGUIBalancing->GetHouseMenu());
    const HouseMenuValues kept = house;
    house.m_ResidentTalkDelay = 1000;
    house.m_ProfilesPerLevel[kPeasantLevel] = kTalker;
    CManualClock clock(100000);
    Platform::CScopedClock scoped(&clock);
    const uint32 before = CMainListener::GetNextSmallTalkTime();
    // Set to the clock's present time and not to 0, so the first call already speaks instead of
    // only setting the time.
    CMainListener::SetNextSmallTalkTime(100000);
    {
        CSpeachManager speech;
        CHandle* home = MakeNear(kPeasantHouse, 0, Warehouse(1, 0), 5, -5);
        ASSERT_NE(home, nullptr);
        CIsland* island = World()->GetIsland(home->GetIslandID());
        ASSERT_NE(island, nullptr);
        World()->ClearSelection(false);
        World()->SelectByHID(home->m_ID);
        // Each row gives the player and level whose missing goods are set, how many, and the line
        // expected from the house of player 0 at level 7.
        const struct {
            int32 m_Player;
            int32 m_Level;
            int32 m_Missing;
            int32 m_Spoken;
        } cases[] = {
            {0, kPeasantLevel, 0, 5003},     // nothing missing: the mood's list
            {0, kPeasantLevel, 2, 5004},     // the level misses goods
            {1, kPeasantLevel, 2, 5003},     // another player's level
            {0, kPeasantLevel + 1, 2, 5003}, // another level of the player
        };
        for (const auto& c : cases) {
            // Clears the count for every player and level first, so that only the one set below is
            // left and no earlier row has an effect.
            for (int32 player = 0; player < CIsland::RESIDENT_PLAYER_COUNT; ++player)
                for (int32 level = 0; level < CIsland::LEVEL_COUNT; ++level)
                    island->SetLevelValue(CIsland::LEVEL_MORALE_DEMANDS_MISSING, player, level, 0);
            island->SetLevelValue(CIsland::LEVEL_MORALE_DEMANDS_MISSING, c.m_Player, c.m_Level, c.m_Missing);
            speech.StopCurrent();
            // Longer than the longest possible wait, so every row is free to speak.
            clock.Advance(2001);
            Send(42, "2;0");
            EXPECT_EQ(speech.GetCurrentTextGUID(), c.m_Spoken) << c.m_Player << "/" << c.m_Level;
        }
    }
    house = kept;
    CMainListener::SetNextSmallTalkTime(before);
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
}

TEST_F(MainListenerTest, IdsOutsideTheTableAreNotTaken)
{
    // Both ends of the table are tried: 0 lies below its first action and 51 above the last one,
    // while 1 is taken even with parameters that mean nothing.
    EXPECT_EQ(Send(51, ""), -1);
    EXPECT_EQ(Send(0, ""), -1);
    EXPECT_EQ(Send(1, "a;b"), 1);
}

} // namespace

TEST_F(MainListenerTest, PageButtonsTurnACountedPageLayoutWithinItsPages)
{
    constexpr int32 kNextPage = 13;
    constexpr int32 kPrevPage = 14;
    SPageLayout* layout = SetupPageLayout("TEST_LAYOUT", "ITEMS", "BUTTONS", "", 4);
    ASSERT_NE(layout, nullptr);
    // Nine items at four to a page make three pages, 0 to 2, the last with a single item. Steps
    // beyond either end stay where they are.
    layout->m_ItemCount = 9;
    const struct {
        int32 m_Event;
        int32 m_Page;
    } steps[] = {{kPrevPage, 0}, {kNextPage, 1}, {kNextPage, 2}, {kNextPage, 2}, {kPrevPage, 1}};
    for (const auto& step : steps) {
        Send(step.m_Event, "TEST_LAYOUT");
        EXPECT_EQ(FindPageLayout("TEST_LAYOUT")->GetCurrentPage(), step.m_Page) << step.m_Event;
    }
    // An unknown layout and an empty one turn nothing.
    Send(kNextPage, "NO_SUCH_LAYOUT");
    // Turning an unknown layout must not create one.
    EXPECT_EQ(FindPageLayout("NO_SUCH_LAYOUT"), nullptr);
    layout->m_ItemCount = 0;
    // Put back to the first page by hand, since the item count was changed directly.
    layout->GetCurrentSet()->m_CurrentPage = 0;
    Send(kNextPage, "TEST_LAYOUT");
    EXPECT_EQ(FindPageLayout("TEST_LAYOUT")->GetCurrentPage(), 0);
    // Page layouts are found by name through free functions and not through the fixture, so each
    // test removes its own.
    RemovePageLayout("TEST_LAYOUT");
}

namespace
{
// The numbers of the paging actions, passed to Send by the tests below.
constexpr int32 kAddPage = 12;
constexpr int32 kNextPageEvent = 13;
constexpr int32 kPrevPageEvent = 14;
constexpr int32 kSelectPage = 15;
constexpr int32 kSetupPage = 16;
constexpr int32 kUpdateTabs = 17;
} // namespace

TEST_F(MainListenerTest, PageEventsBuildACardPagerThatShowsItsCards)
{
    auto* cards = static_cast<CGUIWndCardLayout*>(Window("CARDS"));
    // The parameters are the set, the card layout, the card, the page size and the page layout.
    // The first add also creates the layout.
    for (const char* card : {"CARD_A", "CARD_B", "CARD_C", "CARD_B"})
        EXPECT_EQ(Send(kAddPage, (std::string("SET;CARDS;") + card + ";5;PAGER").c_str()), 1);
    SPageLayout* layout = FindPageLayout("PAGER");
    ASSERT_NE(layout, nullptr);
    // A card added twice is listed once; several cards make a card pager whatever the page size.
    const SPageSet& set = layout->m_Sets.at("SET");
    EXPECT_EQ(set.m_Cards.size(), 3u);
    EXPECT_FALSE(set.m_Counted);
    // The page size of 5 is dropped, because each card is a page of its own.
    EXPECT_EQ(set.m_ItemsPerPage, 0);
    EXPECT_EQ(set.m_CardLayoutName, "CARDS");
    // Without a current set the paging does nothing.
    Send(kNextPageEvent, "PAGER");
    // Adding cards chooses no set; until the setup action does, the page reads as -1.
    EXPECT_EQ(layout->GetCurrentPage(), -1);
    Send(kSetupPage, "NO_SET_LAYOUT_EITHER;NO_SUCH_PAGER");
    EXPECT_EQ(FindPageLayout("NO_SUCH_PAGER"), nullptr);
    Send(kSetupPage, "SET;PAGER");
    // The steps build on each other. Selecting 3 or -1 points outside the three cards and leaves
    // the page alone, and turning past either end does the same.
    const struct {
        int32 m_Event;
        const char* m_Parameters;
        int32 m_Page;
        const char* m_Card;
    } steps[] = {{kNextPageEvent, "PAGER", 1, "CARD_B"}, {kNextPageEvent, "PAGER", 2, "CARD_C"},
                 {kNextPageEvent, "PAGER", 2, "CARD_C"}, {kPrevPageEvent, "PAGER", 1, "CARD_B"},
                 {kSelectPage, "0;PAGER", 0, "CARD_A"},    {kSelectPage, "3;PAGER", 0, "CARD_A"},
                 {kSelectPage, "-1;PAGER", 0, "CARD_A"},   {kSelectPage, "2;PAGER", 2, "CARD_C"},
                 {kPrevPageEvent, "PAGER", 1, "CARD_B"},   {kPrevPageEvent, "PAGER", 0, "CARD_A"},
                 {kPrevPageEvent, "PAGER", 0, "CARD_A"}};
    for (const auto& step : steps) {
        EXPECT_EQ(Send(step.m_Event, step.m_Parameters), 1);
        EXPECT_EQ(layout->GetCurrentPage(), step.m_Page) << step.m_Event << " " << step.m_Parameters;
        // CARD_C has no window in this test; the card layout still takes its name.
        EXPECT_EQ(cards->GetCurrentCard(), step.m_Card) << step.m_Event << " " << step.m_Parameters;
    }
    // A second add keeps the set's card layout name and its page.
    Send(kAddPage, "SET;OTHER_CARDS;CARD_D;0;PAGER");
    EXPECT_EQ(layout->m_Sets.at("SET").m_CardLayoutName, "CARDS");
    EXPECT_EQ(layout->m_Sets.at("SET").m_Cards.size(), 4u);
    RemovePageLayout("PAGER");
}

TEST_F(MainListenerTest, TheTabRowScrollsWithTheCurrentPageAndTabsCountFromIt)
{
    for (int32 k = 0; k < 7; ++k)
        PageLayoutAddPage("SET", "CARDS", ("CARD_" + std::to_string(k)).c_str(), 0, "SEVEN");
    PageLayoutSetup("SET", "SEVEN");
    SPageLayout* layout = FindPageLayout("SEVEN");
    ASSERT_NE(layout, nullptr);
    for (int32 k = 0; k < 4; ++k)
        PageLayoutNextPage("SEVEN");
    EXPECT_EQ(layout->GetCurrentPage(), 4);
    // The row covers five pages from the first tab on: page 4 is still the fifth of them, and page
    // 5 pushes the row on by one.
    EXPECT_EQ(layout->m_FirstTab, 0);
    PageLayoutNextPage("SEVEN");
    EXPECT_EQ(layout->GetCurrentPage(), 5);
    EXPECT_EQ(layout->m_FirstTab, 1);
    // The tabs read from the first tab on; the sixth page's tab is toggled, the
    // label and a tab past the seven pages are left out or hidden.
    auto* box = new CGUIWndBoxLayout("SEVEN_TABS");
    Add(box);
    std::vector<CGUIWndButton*> tabs;
    // Eight tabs for seven pages with a label between the second and third, to see both how
    // children are counted and what happens past the end.
    for (int32 k = 1; k <= 8; ++k) {
        if (k == 3)
            box->AddChild(new CGUIWndLabel("SEVEN_TABS_LABEL"));
        auto* tab = new CGUIWndButton(CGUIWndCreateParams(("SEVEN_TAB" + std::to_string(k)).c_str()),
                                      CGUIButtonSetting(), nullptr);
        tab->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        box->AddChild(tab);
        tabs.push_back(tab);
    }
    Send(kUpdateTabs, "NO_PREV;NO_NEXT;SEVEN_TABS;SEVEN");
    // Every child counts: the label takes number 4.
    const struct {
        size_t m_Tab;
        const char16_t* m_Text;
        bool m_Visible;
        bool m_Toggled;
    } expected[] = {{0, u"2", true, false}, {1, u"3", true, false}, {2, u"5", true, false},
                    {3, u"6", true, true},  {4, u"7", true, false}, {5, u"8", false, false}};
    for (const auto& e : expected) {
        const CGUITextElementState* text = tabs[e.m_Tab]->GetTextElement().GetState();
        ASSERT_NE(text, nullptr) << e.m_Tab;
        EXPECT_TRUE(text->m_Literal == CZQStringW(e.m_Text)) << e.m_Tab;
        EXPECT_EQ(tabs[e.m_Tab]->IsVisible(false), e.m_Visible) << e.m_Tab;
        // The toggle state is compared only for tabs that show.
        if (e.m_Visible) {
            EXPECT_EQ(tabs[e.m_Tab]->IsToggled(), e.m_Toggled) << e.m_Tab;
        }
    }
    // The tab index counts the visible tabs.
    Send(kSelectPage, "2;SEVEN");
    // The index is relative to the row: the first tab 1 plus index 2 gives page 3.
    EXPECT_EQ(layout->GetCurrentPage(), 3);
    // Back below the first tab, the row follows.
    PageLayoutSelectPage("SEVEN", -1);
    EXPECT_EQ(layout->GetCurrentPage(), 0);
    PageLayoutNextPage("SEVEN");
    PageLayoutPrevPage("SEVEN");
    EXPECT_EQ(layout->GetCurrentPage(), 0);
    EXPECT_EQ(layout->m_FirstTab, 0);
    RemovePageLayout("SEVEN");
}

TEST_F(MainListenerTest, ACountedPagerTurnsWithinItsItemCountAndItsTabsShowThePages)
{
    auto* box = new CGUIWndBoxLayout("TABS");
    Add(box);
    std::vector<CGUIWndButton*> tabs;
    for (int32 k = 1; k <= 4; ++k) {
        auto* tab = new CGUIWndButton(CGUIWndCreateParams(("TAB" + std::to_string(k)).c_str()), CGUIButtonSetting(),
                                      nullptr);
        tab->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        box->AddChild(tab);
        tabs.push_back(tab);
    }
    auto* previous = new CGUIWndButton(CGUIWndCreateParams("PREV"), CGUIButtonSetting(), nullptr);
    auto* next = new CGUIWndButton(CGUIWndCreateParams("NEXT"), CGUIButtonSetting(), nullptr);
    Add(previous);
    Add(next);
    // An empty card together with a page size makes a counted set, whose pages follow from the
    // number of items.
    Send(kAddPage, "ITEMS;BUTTONS;;5;COUNTED");
    Send(kSetupPage, "ITEMS;COUNTED");
    SPageLayout* layout = FindPageLayout("COUNTED");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->m_Sets.at("ITEMS").m_Counted);
    EXPECT_EQ(layout->GetItemsPerPage(), 5);
    // No item count set: one page, nothing turns and every tab hides.
    Send(kNextPageEvent, "COUNTED");
    // Without items the page stays at 0, so neither direction has anywhere to go.
    EXPECT_EQ(layout->GetCurrentPage(), 0);
    Send(kUpdateTabs, "PREV;NEXT;TABS;COUNTED");
    for (CGUIWndButton* tab : tabs)
        EXPECT_FALSE(tab->IsVisible(false));
    EXPECT_FALSE(previous->IsVisible(false));
    EXPECT_FALSE(next->IsVisible(false));

    const struct {
        int32 m_Items;
        int32 m_Event;
        const char* m_Parameters;
        int32 m_Page;
        int32 m_VisibleTabs;
        bool m_Previous;
        bool m_Next;
    } cases[] = {
        {10, kNextPageEvent, "COUNTED", 1, 2, true, false},
        {10, kNextPageEvent, "COUNTED", 1, 2, true, false},
        {10, kSelectPage, "2;COUNTED", 1, 2, true, false},
        {10, kSelectPage, "0;COUNTED", 0, 2, false, true},
        {11, kSelectPage, "2;COUNTED", 2, 3, true, false},
        {11, kPrevPageEvent, "COUNTED", 1, 3, true, true},
        {30, kSelectPage, "5;COUNTED", 5, 4, true, false},
    };
    for (const auto& c : cases) {
        // The item count comes before the turn, because the limit for turning is taken from it.
        PageLayoutSetItemCount("COUNTED", c.m_Items);
        Send(c.m_Event, c.m_Parameters);
        EXPECT_EQ(layout->GetCurrentPage(), c.m_Page) << c.m_Items << " " << c.m_Parameters;
        EXPECT_EQ(Send(kUpdateTabs, "PREV;NEXT;TABS;COUNTED"), 1);
        EXPECT_EQ(previous->IsVisible(false), c.m_Previous) << c.m_Items << " " << c.m_Parameters;
        EXPECT_EQ(next->IsVisible(false), c.m_Next) << c.m_Items << " " << c.m_Parameters;
        for (int32 i = 1; i <= 4; ++i) {
            // The row may have scrolled, so the number of a tab is counted from the layout's first
            // tab and not from 1.
            const int32 number = layout->m_FirstTab + i;
            const bool shown = i <= c.m_VisibleTabs;
            EXPECT_EQ(tabs[static_cast<size_t>(i - 1)]->IsVisible(false), shown) << c.m_Items << " tab " << i;
            if (shown) {
                // Pages count from 0 and tab numbers from 1, hence the added one.
                EXPECT_EQ(tabs[static_cast<size_t>(i - 1)]->IsToggled(), number == c.m_Page + 1)
                    << c.m_Items << " tab " << i;
            }
        }
    }
    // The warehouse menu's form sets up the same counted pager.
    SPageLayout* warehouse = SetupPageLayout("COUNTED", "ITEMS", "BUTTONS", "", 4);
    ASSERT_NE(warehouse, nullptr);
    // Setting up an existing name starts it over: the page goes from 5 to 0, the page size from 5
    // to 4, and the thirty items are forgotten.
    EXPECT_EQ(warehouse->GetCurrentPage(), 0);
    EXPECT_EQ(warehouse->GetItemsPerPage(), 4);
    EXPECT_EQ(warehouse->m_ItemCount, 0);
    RemovePageLayout("COUNTED");
}
