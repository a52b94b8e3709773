// The in-game menu buttons over a game on the bundled map: the settlement,
// the open menus, the culture rule, the campaign mission and the triggers'
// restrictions, which trigger action 1452 reaches through the listener set.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/BlinkManager.h"
#include "menus/objectmenus/MenuButtons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks how a CMenuButtonsListener sets its row of buttons from the state of the game. Each test
// changes that state, be it the local player, an open frame, a met nation or a flag of the
// activation manager, and calls Update before it reads the buttons. Some results depend on what
// came earlier and not only on the present state, such as the strategy map's unlock and the end of
// the culture button's blink, so the order of steps inside those tests matters. Make builds the
// listener anew where the game type has changed.
std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_MENU_BUTTONS_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

// A player of the map without anything on an island.
constexpr int32 kUnsettled = 5;

class MenuButtonsTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), AllNames());
        // These frames are not in the menu's own table but are the menus whose visibility it
        // watches. They start hidden, so that no menu counts as open.
        for (const char* frame : {"BUILDMENU", "FULLSCREEN_DIALOGS_MENU", "INGAME_OPTIONS_MENU", "OBJECT_LIST_MENU",
                                  "CULTURE_MENU"})
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {frame, CGUIWndFrame::kWidgetType})->SetVisible(false);
        m_Activation = CActivationManager::GetInstance();
        ASSERT_NE(m_Activation, nullptr);
        // Both flags start at false, so an unlock or a blink seen later comes from the test's own
        // steps.
        m_Activation->m_strategymapButtonActive = false;
        m_Activation->m_cultureButtonBlinkState = false;
        m_Engine->m_CurPlayerID = 0;
        Make();
        // The tests need one player with no island and one with at least one; a map that breaks
        // this stops them here.
        ASSERT_TRUE(World()->GetIslandsWithPlayer(kUnsettled).empty());
        ASSERT_FALSE(World()->GetIslandsWithPlayer(0).empty());
    }
    void TearDown() override
    {
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // The new listener is constructed before the assignment destroys the old one, so for a moment
    // both exist.
    void Make() { m_Menu = std::make_unique<CMenuButtonsListener>(m_Engine.get()); }
    int32 Update()
    {
        CGUIListenerMessage message("UPDATE_MENUBUTTONS", "");
        message.m_EventID = CMenuButtonsListener::kMenuID + 1;
        return m_Menu->OnListenerMessage(message, CGUIEventContext());
    }
    CGUIWndButton* Button(const char* name) { return QuorTest::MenuWindow<CGUIWndButton>(name); }
    // The frame has to be one that SetUp added, as the lookup's result is used without a null
    // check.
    void Open(const char* frame, bool open) { GetGUIElementMap().FindWnd(frame)->SetVisible(open, false, true); }
    // Gives the other player a nation and marks that player as found by player 0. The opposite
    // direction is not set.
    void MeetNation(int32 other, int32 nation)
    {
        Player(other)->m_NationID = nation;
        Player(0)->m_FoundPlayer[other] = 1;
    }

    std::unique_ptr<CMenuButtonsListener> m_Menu;
    CActivationManager* m_Activation = nullptr;
};

TEST_F(MenuButtonsTest, TheSettlementEnablesTheButtonsAndTheStrategyMapStaysUnlocked)
{
    // The core knows the listener by its base class, and the cast gives the address of that part
    // for the comparison.
    EXPECT_EQ(CGUICore::GetInstance()->FindMenuListener(0xe00000), static_cast<MenubuttonsBase*>(m_Menu.get()));
    // The player without a settlement has to come first: once player 0 has unlocked the strategy
    // map it stays enabled, and the first check could no longer see it disabled.
    m_Engine->m_CurPlayerID = kUnsettled;
    EXPECT_EQ(Update(), 1);
    for (const char* name : {"BUILDMENU_BUTTON", "TEAR_DOWN_BUTTON", "STRATEGY_MAP_BUTTON"})
        EXPECT_FALSE(Button(name)->IsEnabled()) << name;
    m_Engine->m_CurPlayerID = 0;
    Update();
    for (const char* name : {"BUILDMENU_BUTTON", "TEAR_DOWN_BUTTON", "STRATEGY_MAP_BUTTON"})
        EXPECT_TRUE(Button(name)->IsEnabled()) << name;
    // Every building lost: the strategy map stays.
    m_Engine->m_CurPlayerID = kUnsettled;
    Update();
    EXPECT_FALSE(Button("BUILDMENU_BUTTON")->IsEnabled());
    EXPECT_TRUE(Button("STRATEGY_MAP_BUTTON")->IsEnabled());
}

TEST_F(MenuButtonsTest, TheFirstOpenMenuNamesTheLabelAndTheFullScreenButtonFollowsOnlyItsOwn)
{
    // The texts are picked by index: 0 for the build menu, 1 for the full-screen dialogs, 3 for
    // the object list and 4 when none is open.
    const auto& texts = m_Menu->GetCurrentMenuTextGUIDs();
    auto* label = QuorTest::MenuWindow<CGUIWndLabel>("MENUBUTTONS_CURRENTMENU_TEXT_LABEL");
    Update();
    EXPECT_EQ(label->GetTextGUID(), texts[4]);
    Open("BUILDMENU", true);
    // With both frames open the build menu takes the label, and the full-screen button stays
    // untoggled although its own frame is visible. It toggles only once the build menu is closed.
    Open("FULLSCREEN_DIALOGS_MENU", true);
    Update();
    EXPECT_EQ(label->GetTextGUID(), texts[0]);
    EXPECT_TRUE(Button("BUILDMENU_BUTTON")->IsToggled());
    EXPECT_FALSE(Button("FULLSCREEN_DIALOGS_BUTTON")->IsToggled());
    Open("BUILDMENU", false);
    Update();
    EXPECT_EQ(label->GetTextGUID(), texts[1]);
    EXPECT_TRUE(Button("FULLSCREEN_DIALOGS_BUTTON")->IsToggled());
    Open("FULLSCREEN_DIALOGS_MENU", false);
    Open("OBJECT_LIST_MENU", true);
    Update();
    EXPECT_EQ(label->GetTextGUID(), texts[3]);
}

TEST_F(MenuButtonsTest, CultureNeedsLevelEightAndANationMetOutsideACampaign)
{
    CGUIWndButton* culture = Button("CULTURE_MENU_BUTTON");
    // Nation 2 satisfies the meeting rule from the start, so the level is the only thing missing
    // at 7.
    MeetNation(1, 2);
    World()->RecordResidentLevelReached(0, 7);
    Update();
    EXPECT_FALSE(culture->IsEnabled()) << "level 7";
    // Residents of level 8 in a house count as the level reached.
    World()->NoteResidentLevelEver(0, 8);
    Update();
    EXPECT_TRUE(culture->IsEnabled());
    // Only nation 3 met.
    Player(1)->m_NationID = 3;
    Update();
    EXPECT_FALSE(culture->IsEnabled());
    Player(1)->m_NationID = 1;
    Update();
    EXPECT_TRUE(culture->IsEnabled());
    // A local player without a record.
    m_Engine->m_CurPlayerID = 31;
    Update();
    EXPECT_FALSE(culture->IsEnabled());
    // A campaign mission: no culture and no diplomacy.
    m_Engine->m_CurPlayerID = 0;
    m_Engine->m_GameType = CMenuButtonsListener::kCampaignGameType;
    // The listener is rebuilt after each change of game type. The last check below needs no
    // Update, so the constructor already sets the diplomacy button.
    Make();
    Update();
    EXPECT_FALSE(culture->IsEnabled());
    EXPECT_FALSE(Button("DIPLOMACYMENU_BUTTON")->IsEnabled());
    m_Engine->m_GameType = 0;
    Make();
    EXPECT_TRUE(Button("DIPLOMACYMENU_BUTTON")->IsEnabled());
}

TEST_F(MenuButtonsTest, OpeningTheCultureMenuEndsItsBlinkForGood)
{
    CGUIWndButton* culture = Button("CULTURE_MENU_BUTTON");
    CBlinkManager* blinks = CBlinkManager::GetInstance();
    // The flag asks for the blink, and the update turns it into an explicit one on the button.
    m_Activation->m_cultureButtonBlinkState = true;
    Update();
    EXPECT_EQ(blinks->GetBlinkState(culture), CBlinkManager::kExplicit);
    // Opening the menu makes the next update clear the flag itself, not just the running blink.
    // That is why closing it again does not bring the blink back.
    Open("CULTURE_MENU", true);
    Update();
    EXPECT_TRUE(culture->IsToggled());
    EXPECT_FALSE(m_Activation->m_cultureButtonBlinkState);
    EXPECT_NE(blinks->GetBlinkState(culture), CBlinkManager::kExplicit);
    Open("CULTURE_MENU", false);
    Update();
    EXPECT_FALSE(culture->IsToggled());
    EXPECT_NE(blinks->GetBlinkState(culture), CBlinkManager::kExplicit);
}

TEST_F(MenuButtonsTest, ARestrictionKeepsItsButtonDisabledDespiteTheSettlement)
{
    // The restrictions are set through this interface, without the caller having to know the
    // listener's class.
    IMenuButtonsState* state = m_Menu.get();
    // Player 0 is settled, so the settlement alone would enable both buttons; the restriction
    // overrules it for one and leaves the other.
    state->SetBuildMenuAllowed(false);
    Update();
    EXPECT_FALSE(Button("BUILDMENU_BUTTON")->IsEnabled());
    EXPECT_TRUE(Button("TEAR_DOWN_BUTTON")->IsEnabled());
    state->SetTearDownAllowed(false);
    // Lifting one restriction while setting the other shows that the two are kept apart and that a
    // button returns as soon as its own is gone.
    state->SetBuildMenuAllowed(true);
    Update();
    EXPECT_TRUE(Button("BUILDMENU_BUTTON")->IsEnabled());
    EXPECT_FALSE(Button("TEAR_DOWN_BUTTON")->IsEnabled());
}
} // namespace
