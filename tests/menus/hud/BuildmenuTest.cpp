// The build menu over a game on the bundled map: the tabs of each view, the
// tabs the residents' levels unlock, the faction rows and their locks, the
// enabled test of a building, a click on a building's button against the
// placement that runs, the blink set, the panel that never shrinks and the
// faction's player action going out as a game command.

#include "PlacementInputSupport.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/ActivationManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "online/PlayerProfiles.h"
#include "tests/Game/Ablauf/TriggerLines.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// Puts the windows the build menu works with on a desktop, over the game of the placement fixture,
// and drives the menu by direct calls. The tests call SelectTab, UpdateTabs, OnStartBuild or
// Update and read the outcome from visible windows, icons, running sequences, the placing GUID and
// posted commands. What is unlocked comes from values a test sets or from the world manager. A
// changed unlock state is read after UpdateTabs, a click's result after Deliver, and a stopped
// sequence is gone after Step.
constexpr int32 kMarketplace = 107001;
constexpr int32 kKontorGUID = 101001;
// Each title player 0 holds moves the faction lock one row down: with none row 0 is locked, with
// the first row 1, with both row 2.
constexpr int32 kNomadTitle = 106002;
constexpr int32 kSecondNomadTitle = 106003;
// Both the id that Posted filters by and the first value of each command it returns.
constexpr int32 kCmdPlayerAction = 0x7000001C;

// The world's progress as the test sets it.
class CProgressBuildmenu : public CBuildmenuListener
{
public:
    using CBuildmenuListener::CBuildmenuListener;
    // Replaces the source of the unlock state, so a test can state a level without residents
    // moving in. With m_FromWorld set the call goes to the base method, which tests the real
    // reading of the world.
    SWorldProgress ReadWorldProgress() const override
    {
        return m_FromWorld ? CBuildmenuListener::ReadWorldProgress() : m_Progress;
    }
    // Changes only the stored values. The tabs keep their state until the menu reads the progress
    // again, so UpdateTabs has to follow.
    void Set(int32 levelEver, bool rules)
    {
        m_Progress.m_ResidentsLevelEver = levelEver;
        m_Progress.m_RulesLifted = rules;
    }
    // The listener reads the world manager as the program's does.
    bool m_FromWorld = false;

private:
    // Used while m_FromWorld is false; until the first Set it holds what its default construction
    // gives.
    SWorldProgress m_Progress;
};

// The engine, the GUI, the main control and the placement listener come from the base. This class
// adds the menu, its windows and short helpers that find windows by name.
class BuildmenuTest : public CPlacementInputTest
{
protected:
    void SetUp() override
    {
        // The GUI is initialised ahead of the base set-up, and the windows are added after both,
        // because Add needs the desktop.
        m_GUI.Init();
        CPlacementInputTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        m_Engine->m_CurrentIslandID = 1;
        // The view is static in the listener and so outlives a menu. It is set to 0 here and again
        // in TearDown, or a test that toggles to view 1 would pass it on to the next one.
        CBuildmenuListener::SetView(0);
        Add(new CGUIWndFrame("BUILDMENU"));
        Add(new CGUIWndCardLayout("BUILDMENUTYPE_CARDLAYOUT"));
        // The two cards are plain labels, which is enough because Card compares the name of the
        // layout's current card and not its content.
        for (const char* name : {"BUILDCARD_BUILDING_OWN", "BUILDCARD_FACTION", "BUILDMENU_LEVELTEXT_LABEL",
                                 "BUILDMENU_ACHIEVEMENT_BUTTON_BACKGROUND", "BUILDMENU_SEPARATOR_LEVEL1",
                                 "BUILDMENU_SEPARATOR_LEVEL2"})
            Add(new CGUIWndLabel(name));
        Add(new CGUIWndBoxLayout("BUILDMENU_BOXLAYOUT_BUTTONS"));
        AddButton("TOGGLE_BUILDTYPE_BTN");
        for (int32 i = 0; i < 6; ++i) {
            AddButton("BUILDMENU_TAB_" + std::to_string(i));
            Add(new CGUIWndLabel(("BUILDMENU_TAB_LABEL_" + std::to_string(i)).c_str()));
        }
        // The names run from 0 to 34, so BUILDMENU_BUTTON_34, which the panel test looks at, is
        // the last of them.
        for (int32 i = 0; i < 35; ++i)
            AddButton("BUILDMENU_BUTTON_" + std::to_string(i));
        // Three rows of ten buttons, each button with a lock label of its own. Row 1, column 5 is
        // BUILDMENU_FACTION_LEVEL_1_BUTTON_5 and its lock is LOCK_LEVEL_1_BUTTON_5.
        for (int32 r = 0; r < 3; ++r) {
            const std::string row = std::to_string(r);
            Add(new CGUIWndLabel(("BUILDMENU_ACHIEVEMENT_LABEL_" + row).c_str()));
            Add(new CGUIWndBoxLayout(("BUILDMENU_BOXLAYOUT_BUTTONS_LEVEL_" + row).c_str()));
            for (int32 j = 0; j < 10; ++j) {
                AddButton("BUILDMENU_FACTION_LEVEL_" + row + "_BUTTON_" + std::to_string(j));
                Add(new CGUIWndLabel(("LOCK_LEVEL_" + row + "_BUTTON_" + std::to_string(j)).c_str()));
            }
        }
        m_Menu = std::make_unique<CProgressBuildmenu>(m_Engine.get());
        // Drops whatever was posted during the set-up, so that Posted counts from the test's first
        // action.
        m_MainControl.m_Commands.clear();
    }
    void TearDown() override
    {
        // The menu was given a raw pointer to the engine, so it goes before the base takes the
        // engine down.
        m_Menu.reset();
        CBuildmenuListener::SetView(0);
        CPlacementInputTest::TearDown();
    }
    // The fixture keeps no pointer to the window; the tests find it again by its name through
    // Window.
    CGUIWnd* Add(CGUIWnd* window)
    {
        m_GUI.GetDesktop()->AddChild(window);
        return window;
    }
    // Toggle buttons, as the dialog makes the tabs and building buttons.
    void AddButton(const std::string& name)
    {
        auto* button = new CGUIWndButton(CGUIWndCreateParams(name.c_str()), CGUIButtonSetting(), nullptr);
        button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        Add(button);
    }
    // The placement windows' notifications go to the placement input, as
    // the GUI core of the program delivers them.
    void Deliver() { m_GUI.ProcessGUIListenerMessages(); }
    // The sequence player's next step ends what was stopped.
    void Step() { m_GUI.GetSequenceManager().Update(16); }
    // The lookup can give null, which Shown counts as not visible. A name in an EXPECT_FALSE
    // therefore has to be spelled exactly as in SetUp to mean anything.
    static CGUIWnd* Window(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str()); }
    // The cast is unchecked, so the name must be one that was passed to AddButton.
    static CGUIWndButton* Button(const std::string& name) { return static_cast<CGUIWndButton*>(Window(name)); }
    static bool Shown(const std::string& name) { return Window(name) != nullptr && Window(name)->IsVisible(false); }
    static std::string Card()
    {
        return static_cast<CGUIWndCardLayout*>(Window("BUILDMENUTYPE_CARDLAYOUT"))->GetCurrentCard().GetString();
    }
    // An event as if it came from the named window. OnStartBuild takes the building from this
    // sender, so the choice of window is the whole input of a click.
    static CGUIEventContext From(const std::string& name) { return CGUIEventContext(0, 0, Window(name), nullptr); }
    // Player 0 gets an object of the category a residence needs on island 1.
    void AddMarketplace() { MakeNear(kMarketplace, 0, Warehouse(1, 0), 6, 6); }
    std::unique_ptr<CProgressBuildmenu> m_Menu;
};

TEST_F(BuildmenuTest, EachViewShowsItsCategoriesOnItsTabs)
{
    // The index is the tab and the value its category: tab 4 is category 9 in the level view and 8
    // in the function view. A tab without a category gives -1, as do tab 6 and tab -1 below.
    const std::vector<int32> level = {0, 1, 2, 3, 9, 10};
    const std::vector<int32> function = {4, 5, 6, 7, 8, -1};
    for (int32 tab = 0; tab < 6; ++tab) {
        EXPECT_EQ(CBuildmenuListener::TabCategory(0, tab), level[static_cast<size_t>(tab)]) << tab;
        EXPECT_EQ(CBuildmenuListener::TabCategory(1, tab), function[static_cast<size_t>(tab)]) << tab;
    }
    EXPECT_EQ(CBuildmenuListener::TabCategory(0, 6), -1);
    EXPECT_EQ(CBuildmenuListener::TabCategory(1, -1), -1);
    // Tab 4 of the level view is the faction card with category 9's title;
    // of the function view the ordinary card.
    m_Menu->SelectTab(4);
    EXPECT_EQ(Card(), "BUILDCARD_FACTION");
    EXPECT_EQ(m_Menu->GetSelectedFactionTab(), 4);
    m_Menu->OnToggleMenuType(CGUIEventContext());
    EXPECT_EQ(CBuildmenuListener::GetView(), 1);
    m_Menu->SelectTab(4);
    EXPECT_EQ(Card(), "BUILDCARD_BUILDING_OWN");
    // The faction tab depends on the current view: it is 4 while the level view shows the faction
    // card and 0 here, although the level view still remembers its tab 4.
    EXPECT_EQ(m_Menu->GetSelectedFactionTab(), 0);
    EXPECT_EQ(m_Menu->GetSelectedFunctionTab(), 4);
    EXPECT_EQ(m_Menu->GetSelectedLevelTab(), 4) << "each view keeps its own tab";
    // The function view has five categories, so its sixth tab has no label to show.
    EXPECT_FALSE(Shown("BUILDMENU_TAB_LABEL_5"));
}

TEST_F(BuildmenuTest, ResidentsLevelsUnlockTheLevelTabsAndTheRulesSwitchAllOfThem)
{
    struct SCase {
        int32 levelEver;
        bool rules;
        std::vector<bool> shown;
    };
    // Level 7 opens nothing beyond tab 0, then 8, 9 and 10 open tabs 1, 2 and 3 in turn. The last
    // case has level 0 and still shows all four, because lifted rules do not look at the level.
    for (const SCase& c : std::vector<SCase>{
             {0, false, {true, false, false, false}},
             {7, false, {true, false, false, false}},
             {8, false, {true, true, false, false}},
             {9, false, {true, true, true, false}},
             {10, false, {true, true, true, true}},
             {0, true, {true, true, true, true}},
         }) {
        m_Menu->Set(c.levelEver, c.rules);
        m_Menu->UpdateTabs();
        for (int32 i = 0; i < 4; ++i)
            EXPECT_EQ(Shown("BUILDMENU_TAB_LABEL_" + std::to_string(i)), c.shown[static_cast<size_t>(i)])
                << c.levelEver << " " << c.rules << " tab " << i;
        // Tab 4 does not follow these levels: it stays hidden even at level 10 and shows here just
        // in the case with lifted rules.
        EXPECT_EQ(Shown("BUILDMENU_TAB_LABEL_4"), c.rules) << "nobody met nation 1";
    }
    // The last case leaves the rules lifted and tab 4 visible, yet the highest tab is 3, so the
    // faction tabs are not counted.
    EXPECT_EQ(m_Menu->GetHighestTab(), 3);
}

// The levels come from the world manager: residents moving in raise them for
// good, the goals' records count, another player's level counts only for a
// game without a local player, and the developer switch lifts the rules.
TEST_F(BuildmenuTest, TheWorldsLevelsEverReachedAndItsSwitchUnlockTheTabs)
{
    m_Menu->m_FromWorld = true;
    CIsland* island = World()->GetIsland(1);
    ASSERT_NE(island, nullptr);
    // Refreshes the tabs and writes one digit for each, tab 0 first: "110000" means that tabs 0
    // and 1 are shown.
    const auto tabs = [&] {
        m_Menu->UpdateTabs();
        std::string shown;
        for (int32 i = 0; i < 6; ++i)
            shown += Shown("BUILDMENU_TAB_LABEL_" + std::to_string(i)) ? '1' : '0';
        return shown;
    };
    EXPECT_EQ(tabs(), "100000");
    // Five residents of level 8 move in for player 0, which opens tab 1 just as a set level of 8
    // does.
    island->ChangeResidents(0, 8, 5, 1);
    EXPECT_EQ(tabs(), "110000");
    island->ChangeResidents(0, 8, -5, 1);
    EXPECT_EQ(tabs(), "110000") << "a level once reached stays reached";
    World()->RecordResidentLevelReached(1, 10);
    EXPECT_EQ(tabs(), "110000") << "another player's level";
    m_Engine->m_CurPlayerID = -1;
    // The first four digits are the level tabs. The two faction tabs are left out, as this check
    // says nothing about them.
    EXPECT_EQ(tabs().substr(0, 4), "1111") << "anyone's level without a local player";
    m_Engine->m_CurPlayerID = 0;
    island->ChangeResidents(0, 4, 3, 1);
    EXPECT_EQ(tabs(), "110000") << "nomads are no ambassadors";
    EXPECT_EQ(World()->GetMaximumResidentsLevelEver(0), 8) << "orient levels are kept apart";
    // Level 5 opens tab 5 and leaves the level tabs as they were, whereas level 4 opened nothing.
    island->ChangeResidents(0, 5, 3, 1);
    EXPECT_EQ(tabs(), "110001");
    World()->SetAllIntermediateLevelsReached(true);
    EXPECT_EQ(tabs(), "111111");
    // The switch was set on the world manager and not on the menu, so the test takes it back
    // itself.
    World()->SetAllIntermediateLevelsReached(false);
}

TEST_F(BuildmenuTest, FactionRowsFillAndLockByTheTitlesHeld)
{
    struct SCase {
        std::vector<int32> titles;
        bool row1Filled;
        int32 lockedRow;
        std::vector<bool> headers;
    };
    for (const SCase& c : std::vector<SCase>{
             {{}, false, 0, {true, false, false}},
             {{kNomadTitle}, true, 1, {true, true, false}},
             {{kNomadTitle, kSecondNomadTitle}, true, 2, {true, true, true}},
         }) {
        // The titles are added at the start of a case and taken away at its end, so each case
        // starts from none and its list is the full set held.
        for (const int32 title : c.titles)
            World()->ChangeGuidCount(0, title, 1, false);
        // The locks are hidden by hand first. A lock seen after SelectTab was then shown by that
        // call and is not left over from the case before.
        for (int32 r = 0; r < 3; ++r)
            for (int32 j = 0; j < 10; ++j)
                Window("LOCK_LEVEL_" + std::to_string(r) + "_BUTTON_" + std::to_string(j))
                    ->SetVisible(false, false, true);
        m_Menu->SelectTab(4);
        EXPECT_EQ(Button("BUILDMENU_FACTION_LEVEL_0_BUTTON_0")->GetIconGUID(), 101003);
        EXPECT_TRUE(Shown("BUILDMENU_FACTION_LEVEL_0_BUTTON_0"));
        EXPECT_FALSE(Shown("BUILDMENU_FACTION_LEVEL_0_BUTTON_1")) << "the row has one building";
        EXPECT_EQ(Shown("BUILDMENU_FACTION_LEVEL_1_BUTTON_0"), c.row1Filled) << c.titles.size();
        for (int32 r = 0; r < 3; ++r) {
            // Column 5 lies beyond row 0's single building, so the check also shows that a locked
            // row has its lock on columns without a building.
            EXPECT_EQ(Shown("LOCK_LEVEL_" + std::to_string(r) + "_BUTTON_5"), r == c.lockedRow)
                << c.titles.size() << " row " << r;
            // Headers show down to and including the locked row: with row 1 locked, rows 0 and 1
            // have theirs and row 2 has none.
            EXPECT_EQ(Shown("BUILDMENU_ACHIEVEMENT_LABEL_" + std::to_string(r)), c.headers[static_cast<size_t>(r)])
                << c.titles.size() << " row " << r;
        }
        EXPECT_EQ(Shown("BUILDMENU_SEPARATOR_LEVEL2"), c.headers[2]);
        for (const int32 title : c.titles)
            World()->ChangeGuidCount(0, title, -1, false);
    }
}

TEST_F(BuildmenuTest, CanBuildHereFollowsKontorResidenceAndPlayerRules)
{
    const int32 house = kHouse;
    CWarehouse* warehouse = Island(1)->GetWarehouse(0);
    ASSERT_NE(warehouse, nullptr);
    // A precondition of the next check. If the map's warehouse were smaller, the test would stop
    // here and not report a wrong answer of CanBuildHere.
    ASSERT_GE(warehouse->GetCapacity(), 1000);
    EXPECT_TRUE(CBuildmenuListener::CanBuildHere(m_Engine.get(), kKontorGUID)) << "own warehouse of enough capacity";
    m_Engine->m_CurrentIslandID = 0;
    EXPECT_FALSE(CBuildmenuListener::CanBuildHere(m_Engine.get(), kKontorGUID)) << "island 0 never";
    m_Engine->m_CurrentIslandID = 2;
    EXPECT_FALSE(CBuildmenuListener::CanBuildHere(m_Engine.get(), kKontorGUID)) << "no own warehouse there";
    // The island goes back to 1 before the player changes, and the player back to 0 before the
    // unknown GUID is tried. Each refusal then has a single cause.
    m_Engine->m_CurrentIslandID = 1;
    m_Engine->m_CurPlayerID = 30;
    EXPECT_FALSE(CBuildmenuListener::CanBuildHere(m_Engine.get(), kKontorGUID)) << "no local player";
    m_Engine->m_CurPlayerID = 0;
    EXPECT_FALSE(CBuildmenuListener::CanBuildHere(m_Engine.get(), 99999999)) << "no asset";
    // The map may already give player 0 a marketplace. The answer for the house has to agree with
    // that, and one is added only if there was none, so the last check on the house holds in both
    // cases.
    const bool before = !Island(1)->GetBuildingList(CIsland::CATEGORY_MARKETPLACE, 0).empty();
    EXPECT_EQ(CBuildmenuListener::CanBuildHere(m_Engine.get(), house), before);
    if (!before)
        AddMarketplace();
    EXPECT_TRUE(CBuildmenuListener::CanBuildHere(m_Engine.get(), house)) << "a marketplace lets houses be built";
    // Anything else: the world's rule for the player.
    EXPECT_EQ(CBuildmenuListener::CanBuildHere(m_Engine.get(), kMarketplace),
              World()->CanPlayerBuild(kMarketplace, 0, 1));
}

TEST_F(BuildmenuTest, AClickOnABuildingButtonStartsEndsOrSwitchesThePlacement)
{
    m_Menu->SelectTab(0);
    const std::vector<SBalancingBuildButton>& peasant = *g_pBalancing->GetBuildingConstructionSettings(0);
    ASSERT_GE(peasant.size(), 2u);
    CGUIWndButton* first = Button("BUILDMENU_BUTTON_0");
    CGUIWndButton* second = Button("BUILDMENU_BUTTON_2");
    EXPECT_EQ(first->GetIconGUID(), peasant[0].m_BuildingGUID);
    EXPECT_EQ(second->GetIconGUID(), peasant[2].m_BuildingGUID);
    EXPECT_TRUE(Shown("BUILDMENU_BUTTON_2"));
    EXPECT_FALSE(Shown("BUILDMENU_BUTTON_3")) << "beyond the list";
    CGUIWndSetBuilding* window = m_Engine->GetToolBar()->GetSetBuildingWnd();

    m_Menu->OnStartBuild(From("BUILDMENU_BUTTON_0"));
    // The click reaches the placement input through notifications that wait in the GUI core. Each
    // click is therefore followed by Deliver before the mode and the placing GUID are read.
    Deliver();
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeBuilding);
    EXPECT_EQ(CBuildmenuListener::GetPlacingGUID(), peasant[0].m_BuildingGUID);
    EXPECT_TRUE(first->IsToggled());

    // Another building's button switches to it.
    m_Menu->OnStartBuild(From("BUILDMENU_BUTTON_2"));
    Deliver();
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(CBuildmenuListener::GetPlacingGUID(), peasant[2].m_BuildingGUID);

    // The same button again ends the placement and starts none.
    m_Menu->OnStartBuild(From("BUILDMENU_BUTTON_2"));
    Deliver();
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(CBuildmenuListener::GetPlacingGUID(), -1);

    // A button without a GUID, or a sender that is no button, does nothing.
    m_Menu->OnStartBuild(From("BUILDMENU_BUTTON_5"));
    // A label is a real window but no button, and the default context below names no window at
    // all. Together with the unused button they cover the senders that must leave the placement
    // alone.
    m_Menu->OnStartBuild(From("BUILDMENU_TAB_LABEL_0"));
    m_Menu->OnStartBuild(CGUIEventContext());
    Deliver();
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(CBuildmenuListener::GetPlacingGUID(), -1);
}

TEST_F(BuildmenuTest, AnAchievableBuildingShowsOnlyOnceTheCurrentProfileActivatedIt)
{
    const std::vector<SBalancingBuildButton>& peasant = *g_pBalancing->GetBuildingConstructionSettings(0);
    ASSERT_GE(peasant.size(), 2u);
    const int32 guid = peasant[0].m_BuildingGUID;
    CPropertyDataBuildCost* cost = CAssetDefinitions::GetInstance()->FindByGUID(guid)->GetBuildCost();
    ASSERT_NE(cost, nullptr);
    // Every set-up loads the assets again, so the flag stays in this test.
    {
        // A document with this one field is read into the build cost of the loaded asset itself,
        // so the menu meets the flag when it fills the tab.
        CPropertyTestDocument document("<IsAchievable>1</IsAchievable>");
        ASSERT_TRUE(document.IsOpen());
        cost->Serialize(document.Archive());
    }
    ASSERT_TRUE(cost->GetIsAchievable());
    struct SStep {
        bool profile;
        int32 ornament;
        bool shown;
    };
    CPlayerProfiles profiles(nullptr);
    // The steps build on each other: no profile, a profile without activations, one that activated
    // guid + 1, and at last one that also activated guid. Only the last shows the button, so
    // neither a profile nor some other activation is enough.
    for (const SStep& step : std::vector<SStep>{{false, 0, false}, {true, 0, false}, {true, guid + 1, false},
                                                 {true, guid, true}}) {
        // The profile is created once, in the second step, and kept, so the activations add up
        // over the later steps.
        if (step.profile && profiles.GetCurrentProfile() == nullptr)
            profiles.m_CurrentProfileID = profiles.CreateProfile();
        if (step.ornament != 0)
            profiles.AddOrnamentActivation(step.ornament);
        // Selecting the tab again fills its buttons anew, which is when the activation is looked
        // at.
        m_Menu->SelectTab(0);
        EXPECT_EQ(Shown("BUILDMENU_BUTTON_0"), step.shown) << step.profile << " " << step.ornament;
        EXPECT_TRUE(Shown("BUILDMENU_BUTTON_1")) << "an ordinary building needs no activation";
    }
}

TEST_F(BuildmenuTest, TheBlinkSetStartsAndStopsItsSequenceOnTheButtons)
{
    CGUISequenceManager& sequences = m_GUI.GetSequenceManager();
    // The sequence is set before any building is marked, as it is the one SetBlink starts on the
    // button.
    m_Menu->SetBlinkSequence("data/config/gui/sequences/ButtonHighlight.xml");
    const int32 guid = g_pBalancing->GetBuildingConstructionSettings(0)->front().m_BuildingGUID;
    m_Menu->SelectTab(0);
    EXPECT_FALSE(sequences.HasSequences("BUILDMENU_BUTTON_0"));
    // The blink starts within this call on the tab already shown; no Update or new selection comes
    // between.
    m_Menu->SetBlink(guid, true);
    EXPECT_TRUE(sequences.IsSequenceRunning("BUILDMENU_BUTTON_0", m_Menu->GetBlinkSequence()));
    EXPECT_FALSE(sequences.HasSequences("BUILDMENU_BUTTON_1")) << "not in the set";
    m_Menu->SetBlink(guid, false);
    Step();
    EXPECT_FALSE(sequences.HasSequences("BUILDMENU_BUTTON_0"));
    m_Menu->SetBlink(guid, true);
    EXPECT_TRUE(sequences.IsSequenceRunning("BUILDMENU_BUTTON_0", m_Menu->GetBlinkSequence()));
    m_Menu->ClearBlinks();
    Step();
    // ClearBlinks has to empty the set as well as stop the sequence, or the building would still
    // count as marked.
    EXPECT_TRUE(m_Menu->GetBlinkSet().empty());
    EXPECT_FALSE(sequences.HasSequences("BUILDMENU_BUTTON_0"));
}

TEST_F(BuildmenuTest, TheScriptsMarkedBuildingsBlinkFromTheMenusNextUpdate)
{
    CGUISequenceManager& sequences = m_GUI.GetSequenceManager();
    m_Menu->SetBlinkSequence("data/config/gui/sequences/ButtonHighlight.xml");
    const int32 guid = g_pBalancing->GetBuildingConstructionSettings(0)->front().m_BuildingGUID;
    m_Menu->SelectTab(0);
    CTriggerEngine triggers;
    triggers.SetGameEngine(m_Engine.get());
    // The engine is given a pointer to a local object, so the former trigger engine is kept and
    // put back before that object goes out of scope.
    CTriggerEngine* const before = m_Engine->GetTriggerEngine();
    m_Engine->SetTriggerEngine(&triggers);
    // The line's text is the GUID, a semicolon and a 1 to mark or a 0 to unmark.
    EXPECT_TRUE(TriggerLines::Do(triggers, 1453, std::to_string(guid) + ";1"));
    EXPECT_FALSE(sequences.HasSequences("BUILDMENU_BUTTON_0")) << "only at the menu's update";
    m_Menu->Update();
    EXPECT_TRUE(sequences.IsSequenceRunning("BUILDMENU_BUTTON_0", m_Menu->GetBlinkSequence()));
    EXPECT_EQ(m_Menu->GetBlinkSet(), std::set<int32>{guid});
    // Marking it again changes nothing; unmarking stops the blink.
    EXPECT_TRUE(TriggerLines::Do(triggers, 1453, std::to_string(guid) + ";1"));
    // One unmark undoes both marks: the buildings form a set, and no count of the marks is kept.
    EXPECT_TRUE(TriggerLines::Do(triggers, 1453, std::to_string(guid) + ";0"));
    m_Menu->Update();
    Step();
    EXPECT_TRUE(m_Menu->GetBlinkSet().empty());
    EXPECT_FALSE(sequences.HasSequences("BUILDMENU_BUTTON_0"));
    m_Engine->SetTriggerEngine(before);
}

TEST_F(BuildmenuTest, ANewLevelsTabBlinksUntilItIsSelected)
{
    // The game engine's hint of the new level reaches the menu at its next frame.
    m_Engine->ShowMenuHint(8);
    m_Menu->Update();
    // Level 8 points to tab 1, the same tab that level 8 unlocks.
    EXPECT_EQ(m_Menu->GetTabToBlink(), 1);
    m_Menu->UpdateTabs();
    EXPECT_TRUE(m_GUI.GetSequenceManager().HasSequences("BUILDMENU_TAB_1"));
    m_Menu->SelectTab(1);
    m_Menu->UpdateTabs();
    // Selecting the tab has ended the hint; -1 means that no tab is waiting to blink.
    EXPECT_EQ(m_Menu->GetTabToBlink(), -1);
    m_Menu->OnNewLevel(5);
    EXPECT_EQ(m_Menu->GetTabToBlink(), 4) << "the faction level";
}

TEST_F(BuildmenuTest, ThePanelGrowsForTheLargestNeedAndNeverShrinks)
{
    m_Menu->UpdateTabs();
    const int32 first = m_Menu->GetPreparedButtonCount();
    EXPECT_GT(first, 0);
    m_Menu->Set(0, true);
    m_Menu->UpdateTabs();
    const int32 grown = m_Menu->GetPreparedButtonCount();
    // Lifted rules show more tabs, which may need more buttons but need not, so an equal count is
    // accepted.
    EXPECT_GE(grown, first);
    m_Menu->Set(0, false);
    m_Menu->UpdateTabs();
    // With the rules back the need is what it was at first, but the count must match the grown
    // value and not the first one.
    EXPECT_EQ(m_Menu->GetPreparedButtonCount(), grown);
    // The buttons keep the visible state the tab gave them.
    EXPECT_FALSE(Shown("BUILDMENU_BUTTON_34"));
}

TEST_F(BuildmenuTest, AFactionTabPostsThePlayerActionAsAGameCommand)
{
    ASSERT_NE(World()->GetThirdPartyManager(), nullptr);
    // Without a player of nation 1 nobody is addressed.
    m_Menu->SelectTab(4);
    m_Menu->OnUpdateThirdpartyBuildmenu(CGUIEventContext());
    ASSERT_EQ(m_Engine->FindPlayerByValue(1), -1);
    EXPECT_TRUE(Posted(kCmdPlayerAction).empty());
    m_Menu->SelectTab(0);
    int32 faction = 1;
    // Takes the first existing player from id 1 on. The bound ends the search at 29, and the
    // ASSERT below stops the test if there is no player there either.
    while (faction < 29 && Player(faction) == nullptr)
        ++faction;
    ASSERT_NE(Player(faction), nullptr);
    // The nation and the active flag are set so that FindPlayerByValue(1) now gives this player,
    // where it gave -1 before.
    Player(faction)->m_NationID = 1;
    Player(faction)->m_IsPlayerActive = true;
    ASSERT_EQ(m_Engine->FindPlayerByValue(1), faction);
    // The whole command as expected; its fifth value is the id of the player found for nation 1.
    const std::vector<int32> action{kCmdPlayerAction, 4, 200, 0, faction, 0};
    // With the menu hidden only the tab's own action goes out.
    Window("BUILDMENU")->SetVisible(false, false, true);
    m_Menu->SelectTab(2);
    // A player of nation 1 now exists, and an ordinary tab still posts nothing, so the single
    // command counted next comes from tab 4.
    EXPECT_TRUE(Posted(kCmdPlayerAction).empty());
    m_Menu->SelectTab(4);
    ASSERT_EQ(Posted(kCmdPlayerAction).size(), 1u);
    EXPECT_EQ(Posted(kCmdPlayerAction)[0], action);
    // The shown menu on a faction tab opens the faction's panel once, and
    // its player action goes out as a command too.
    Window("BUILDMENU")->SetVisible(true, false, true);
    // Removes the command that SelectTab posted, so the one counted below can only come from
    // opening the panel.
    m_MainControl.m_Commands.clear();
    m_Menu->OnUpdateThirdpartyBuildmenu(CGUIEventContext());
    // The repeated call must add no command: the panel is already open for this player, and the
    // count stays at 1.
    m_Menu->OnUpdateThirdpartyBuildmenu(CGUIEventContext());
    ASSERT_EQ(Posted(kCmdPlayerAction).size(), 1u);
    EXPECT_EQ(Posted(kCmdPlayerAction)[0], action);
    EXPECT_EQ(m_Engine->GetThirdMessageList()->m_SelectedPlayerID, faction);
}

} // namespace
