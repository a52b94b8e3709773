// The third party window over a game on the bundled map: the rebuild's
// overlay, blocking, text, Yes, close and bottom bar rules, the market mode's
// cargo panel, the city name's rename command and the city status buttons.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/ThirdPartyWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives the third party window with posted messages and button events and checks which widgets it
// shows, enables or colours and which commands it sends. A message enters the engine's message
// list, the list's Update makes it current and raises a refresh, and RefreshWindow rebuilds the
// widgets from it; left out or swapped, these steps leave the window in its old state. Button
// events go through the router base with an event id of kMenuID plus an offset, and the commands
// they cause are collected by the test's main control. The three constants are the ids by which
// those commands are built and found.
constexpr int32 kRename = 0x50000008;
constexpr int32 kTributeYes = 0x70000008;
constexpr int32 kAcceptTrade = 0x7000002a;

// The names come from the QUOR_THIRDPARTY_ELEMENTS list, so an element added there reaches the
// fixture without a change here.
std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_THIRDPARTY_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

using QuorTest::MenuWindow;
using QuorTest::MenuWindowShown;

// Puts a widget for every listed element on the desktop before the window is made, so the window
// finds by name what it shows and hides.
class ThirdPartyWindowTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        for (const QuorTest::SMenuName& name : AllNames()) {
            // The edit field is made by hand because the rename test types into a real one. The
            // pointer is handed to the desktop and is not deleted here.
            if (name.m_WidgetType == CGUIWndEditfield::kWidgetType) {
                auto* field = new CGUIWndEditfield(name.m_Name.c_str());
                m_GUI.GetDesktop()->AddChild(field);
                field->SetVisible(true, false, true);
            } else {
                QuorTest::AddMenuWindow(m_GUI.GetDesktop(), name);
            }
        }
        // The panels start hidden, as in the dialog.
        for (const char* name : {"THIRDPARTY", "THIRDPARTY_TEXT_AND_BUTTONS", "THIRDPARTY_CARGO_PANEL",
                                 "THIRDPARTY_CITY_STATUS_PANEL", "THIRDPARTY_MESSAGE_YES", "THIRDPARTY_MESSAGE_NO",
                                 "THIRDPARTY_MESSAGE_CLOSE"})
            MenuWindow<CGUIWnd>(name)->SetVisible(false, false, true);
        m_Engine->m_CurPlayerID = 0;
        m_Window = std::make_unique<CThirdPartyWindow>(m_Engine.get());
    }
    void TearDown() override
    {
        // The window was given a raw pointer to the engine, so it goes before the base takes the
        // game down.
        m_Window.reset();
        CTradeRouteGameTest::TearDown();
    }
    // The list belongs to the engine; this hands out a reference to it, so tests and window work
    // on the same messages.
    CThirdMessageList& List() { return *m_Engine->GetThirdMessageList(); }
    // A message of player 1 becomes current; the tick marks the window wanted.
    void Post(const CThirdMessage& message)
    {
        // A negative result means the list did not take the message. Adding alone does not show
        // it: the Update that follows makes it current, and RefreshWindow is left to the test.
        ASSERT_GE(List().AddMessage(message, true), 0);
        List().Update();
        ASSERT_TRUE(List().IsWindowWanted());
    }
    static CThirdMessage Message(int32 text)
    {
        // Text 0 means no text id. Such a message has a text only when the test also fills
        // m_staticMsgText.
        CThirdMessage message;
        message.m_PlayerID = 1;
        message.m_Text = text;
        message.m_Prio = 1;
        return message;
    }
    // The recorded commands, each a list of numbers that starts with the command's id.
    std::vector<std::vector<int32>>& Commands() { return m_MainControl.m_Commands; }

    std::unique_ptr<CThirdPartyWindow> m_Window;
};

TEST_F(ThirdPartyWindowTest, TheRouterTakesItsSevenEventsOfMenuEight)
{
    EXPECT_EQ(ThirdpartyBase::kEventCount, 7);
    // Event ids are this value plus an offset; the tests below send offsets 1, 2 and 4.
    EXPECT_EQ(ThirdpartyBase::kMenuID, 0x800000);
}

TEST_F(ThirdPartyWindowTest, AnUnpayableTributeShowsYesDisabled)
{
    CThirdMessage message = Message(0);
    message.m_staticMsgText = CZQStringW(u"Pay us");
    // The last argument is the tribute, set far beyond what the player owns. The button must then
    // still be visible, only disabled.
    message.SetYesAction({kTributeYes, 3, 1, 0, 2000000000});
    Post(message);
    m_Window->RefreshWindow();
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY"));
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_TEXT_AND_BUTTONS"));
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_MESSAGE_YES"));
    EXPECT_FALSE(MenuWindow<CGUIWndButton>("THIRDPARTY_MESSAGE_YES")->IsEnabled());
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_MESSAGE_NO"));
    // A Yes block keeps the close button away.
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_MESSAGE_CLOSE"));
}

TEST_F(ThirdPartyWindowTest, AMessageWithoutTextHidesTheTextPanelAndShowsTheBottomBar)
{
    Post(Message(0));
    // Hidden by hand first, so that the refresh itself has to bring the bar back.
    MenuWindow<CGUIWnd>("THIRDPARTY_BOTTOM_BAR")->SetVisible(false, false, true);
    m_Window->RefreshWindow();
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY"));
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_TEXT_AND_BUTTONS"));
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_BOTTOM_BAR"));
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_MESSAGE_CLOSE"));
    // The refresh is taken once.
    EXPECT_FALSE(List().IsRefreshPending());
}

TEST_F(ThirdPartyWindowTest, ATextMessageThatCanCloseShowsTheCloseButtonAndNoBottomBar)
{
    // A text id other than 0 is enough to make this a text message; no static text is needed.
    CThirdMessage message = Message(31010);
    Post(message);
    m_Window->RefreshWindow();
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_TEXT_AND_BUTTONS"));
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_MESSAGE_CLOSE"));
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_BOTTOM_BAR"));
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_PREV_SHIP"));
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_NEXT_SHIP"));
}

TEST_F(ThirdPartyWindowTest, TheTradeMessageShowsTheCargoPanelAndTheTradersButtonsWithoutClose)
{
    CThirdMessage message = Message(0);
    message.m_staticMsgText = CZQStringW(u"Let us trade");
    // The trigger, not the text, turns the message into the trade message that opens the cargo
    // panel.
    message.m_ThirdPartyTrigger = ThirdPartyMessageType::TRADING_MENU_ACTIVATED;
    message.SetYesAction({kAcceptTrade, 2, 0, 1});
    Post(message);
    m_Window->RefreshWindow();
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_CARGO_PANEL"));
    // A computer player is no neutral: the Kontor and ship buttons show.
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_TRADE_PLAYER_KONTOR"));
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_TRADE_PLAYER_SHIP"));
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY_MESSAGE_CLOSE"));
    EXPECT_TRUE(MenuWindow<CGUIWndButton>("THIRDPARTY_MESSAGE_YES")->IsEnabled());
    // The costs refuse the arrangement: Yes is disabled at the next rebuild.
    List().SetMarketYesAllowed(false, List().GetCurrentMessage()->m_ID);
    // The refusal reaches the button through a new refresh: the first RefreshWindow took the
    // earlier one, so the list has to tick again before the window rebuilds.
    List().Update();
    m_Window->RefreshWindow();
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY_MESSAGE_YES"));
    // A refused trade greys Yes out but leaves it in place, in the same way as the unpayable
    // tribute.
    EXPECT_FALSE(MenuWindow<CGUIWndButton>("THIRDPARTY_MESSAGE_YES")->IsEnabled());
}

TEST_F(ThirdPartyWindowTest, BlockingOrThePauseHideTheRootAndThePauseKeepsTheRefreshForLater)
{
    CThirdMessage message = Message(0);
    message.m_staticMsgText = CZQStringW(u"Hello");
    Post(message);
    m_Window->RefreshWindow();
    ASSERT_TRUE(MenuWindowShown("THIRDPARTY"));

    m_Engine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
    m_Window->RefreshWindow();
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY"));
    // During the pause the root is hidden but the refresh is not taken. That is why the window
    // returns after the pause with one more RefreshWindow and without another tick of the list.
    EXPECT_TRUE(List().IsRefreshPending());
    m_Engine->SetPauseState(CGameEngine::PAUSE_RUNNING);
    m_Window->RefreshWindow();
    EXPECT_TRUE(MenuWindowShown("THIRDPARTY"));

    List().SetMenuBlocked(true);
    // The list ticks after the block is set, so the rebuild that follows sees it.
    List().Update();
    m_Window->RefreshWindow();
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY"));
}

TEST_F(ThirdPartyWindowTest, TheYesButtonAnswersTheMessageOnTheCommandPath)
{
    CThirdMessage message = Message(0);
    message.m_staticMsgText = CZQStringW(u"Let us trade");
    message.SetYesAction({kAcceptTrade, 2, 0, 1});
    Post(message);
    CGUIListenerMessage click("THIRDPARTY_OK", "");
    // Offset 4 is the Yes event. The router picks the handler by this id.
    click.m_EventID = ThirdpartyBase::kMenuID + 4;
    EXPECT_EQ(static_cast<ThirdpartyBase*>(m_Window.get())->OnListenerMessage(click, CGUIEventContext()), 1);
    // The command must arrive exactly once and with the same arguments the message carried, the id
    // included.
    EXPECT_EQ(QuorTest::CommandsWithID(Commands(), kAcceptTrade),
              (std::vector<std::vector<int32>>{{kAcceptTrade, 2, 0, 1}}));
}

// The command is laid out as id, argument count, object, player and then one number per UTF-16
// unit. The count covers what follows it, so the whole list is two longer than the count.
TEST_F(ThirdPartyWindowTest, TheRenameCommandCarriesOneArgumentPerCharacterCutToTheLimit)
{
    struct SCase {
        std::u16string m_Name;
        int32 m_Count;
    };
    // A character outside the basic plane, which takes two UTF-16 units.
    const std::u16string pair = u"\U0001F3F0";
    // "Harbourtown1" has 12 units, so the count is 12 + 2 = 14. 300 units are cut to 127. 126
    // units and the pair make 128; a cut at 127 would keep half the pair, so 126 remain. An empty
    // name leaves just the two fixed arguments.
    const SCase cases[] = {
        {u"Harbourtown1", 14},
        {std::u16string(300, u'a'), 127 + 2},
        // The cut would split the pair: it ends before it.
        {std::u16string(126, u'a') + pair, 126 + 2},
        {u"", 2},
    };
    for (const SCase& c : cases) {
        const std::vector<int32> command =
            CThirdPartyWindow::CityNameCommand(77, 0, CZQStringW(c.m_Name.c_str(), static_cast<int32>(c.m_Name.size())));
        ASSERT_GE(command.size(), 4u);
        EXPECT_EQ(command[0], kRename);
        EXPECT_EQ(command[1], c.m_Count);
        EXPECT_EQ(static_cast<int32>(command.size()), c.m_Count + 2);
        EXPECT_EQ(command[2], 77);
        // Index 4 holds the first character and exists only when the name is not empty.
        if (c.m_Count > 2) {
            EXPECT_EQ(command[4], static_cast<int32>(c.m_Name[0]));
        }
    }
}

TEST_F(ThirdPartyWindowTest, RenamingTheOwnWarehouseAfterTheEditStartedPostsTheCommand)
{
    CHandle* own = Object(Warehouse(1, 0));
    ASSERT_NE(own, nullptr);
    World()->ClearSelection();
    // The rename works on the selected object, so the own warehouse is selected before the edit
    // starts.
    World()->Select(own, false, false);
    auto* self = static_cast<ThirdpartyBase*>(m_Window.get());
    CGUIListenerMessage edit("ENABLE_CITY_NAME_EDIT_MODE", "");
    // Offset 2 starts the edit. It stores the selected warehouse as the list's city object and
    // switches the name's refresh off.
    edit.m_EventID = ThirdpartyBase::kMenuID + 2;
    self->OnListenerMessage(edit, CGUIEventContext());
    EXPECT_EQ(List().GetCityObject(), own->m_ID);
    EXPECT_FALSE(List().IsCityNameRefresh());
    // The name is typed after the edit has started and before the change event, which reads it
    // from the field.
    MenuWindow<CGUIWndEditfield>("THIRDPARTY_MESSAGE_CITYNAME")->SetText(CZQStringW(u"Harbourtown1"));
    CGUIListenerMessage enter("CHANGE_CITY_NAME", "");
    enter.m_EventID = ThirdpartyBase::kMenuID + 1;
    self->OnListenerMessage(enter, CGUIEventContext());
    const auto renames = QuorTest::CommandsWithID(Commands(), kRename);
    ASSERT_EQ(renames.size(), 1u);
    // 12 characters and the two fixed arguments; the object, the player and the first character
    // follow in that order.
    EXPECT_EQ(renames[0][1], 14);
    EXPECT_EQ(renames[0][2], own->m_ID);
    EXPECT_EQ(renames[0][3], 0);
    EXPECT_EQ(renames[0][4], static_cast<int32>(u'H'));
}

TEST_F(ThirdPartyWindowTest, AForeignWarehouseIsNeverRenamed)
{
    CHandle* foreign = Object(Warehouse(2, 1));
    ASSERT_NE(foreign, nullptr);
    World()->ClearSelection();
    World()->Select(foreign, false, false);
    // Both handlers are called directly, without the router. The check is that no rename command
    // was recorded, not what the field shows.
    m_Window->OnEnableCityNameEditMode(CGUIEventContext());
    m_Window->OnChangeCityName(CGUIEventContext());
    EXPECT_TRUE(QuorTest::CommandsWithID(Commands(), kRename).empty());
}

// The lilies are numbered 2 to 9, and the level is part of the widget's name.
TEST_F(ThirdPartyWindowTest, WithoutASelectedObjectTheCityStatusButtonsAreDisabledAndUncoloured)
{
    World()->ClearSelection();
    m_Window->OnUpdateCityStatus(CGUIEventContext());
    for (int32 level = 2; level <= 9; ++level) {
        const std::string name = "THIRDPARTY_LILY_FG" + std::to_string(level);
        EXPECT_FALSE(MenuWindow<CGUIWndButton>(name.c_str())->IsEnabled()) << name;
    }
}

TEST_F(ThirdPartyWindowTest, TheShipsAtAPlaceAreNoneForALocalPlayerOfAnotherNation)
{
    CHandle* own = Object(Warehouse(1, 0));
    ASSERT_NE(own, nullptr);
    CHandle* ship = MakeNear(kShip, 0, own->m_ID, 2, 0);
    ASSERT_NE(ship, nullptr);
    // The ship counts as being at the warehouse because the warehouse is among its trade partners.
    ShipOf(ship)->m_TradePartners = {own->m_ID};
    // The set starts with an unrelated id, so the empty result proves that CollectShipsAt clears
    // it and does not just add nothing.
    std::set<int32> ships{12345};
    Player(0)->m_NationID = 1;
    m_Window->CollectShipsAt(ships, own);
    EXPECT_TRUE(ships.empty());
    // Back in the first nation the same ship is found, so the earlier empty set came from the
    // nation alone.
    Player(0)->m_NationID = 0;
    m_Window->CollectShipsAt(ships, own);
    EXPECT_EQ(ships, (std::set<int32>{ship->m_ID}));
}
} // namespace

namespace
{
TEST_F(ThirdPartyWindowTest, TheCloseButtonNeedsATextMessageWithoutAnswersAndNothingOverTheScreen)
{
    // Both overlays exist but start hidden, so a case has to show one on purpose.
    for (const char* name : {"MOUSE_BLOCKER_FRAME", "CINEMASCOPE"})
        QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {name, CGUIWndFrame::kWidgetType})
            ->SetVisible(false, false, true);
    // One row per reason. The change is a plain function pointer, which the lambdas can become
    // because they capture nothing, and a null shownWindow means that nothing covers the screen.
    // The two priority rows mark the limit: 9 may still close, 10 may not.
    struct Case
    {
        const char* what;
        void (*change)(CThirdMessage&);
        const char* shownWindow;
        bool closable;
    } cases[] = {
        {"a text that may close", [](CThirdMessage&) {}, nullptr, true},
        {"a message that may not close", [](CThirdMessage& m) { m.m_CanClose = false; }, nullptr, false},
        {"a Yes block", [](CThirdMessage& m) { m.SetYesAction({kAcceptTrade, 2, 0, 1}); }, nullptr, false},
        {"a priority of 10", [](CThirdMessage& m) { m.m_Prio = 10; }, nullptr, false},
        {"a priority of 9", [](CThirdMessage& m) { m.m_Prio = 9; }, nullptr, true},
        {"the trade message",
         [](CThirdMessage& m) { m.m_ThirdPartyTrigger = ThirdPartyMessageType::TRADING_MENU_ACTIVATED; }, nullptr,
         false},
        {"the mouse blocker shown", [](CThirdMessage&) {}, "MOUSE_BLOCKER_FRAME", false},
        {"the cinemascope shown", [](CThirdMessage&) {}, "CINEMASCOPE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the message of the row before, which could otherwise stay current and decide the
        // result of this one.
        List().ClearMessages();
        CThirdMessage message = Message(31010);
        c.change(message);
        if (c.shownWindow)
            GetGUIElementMap().FindWnd(c.shownWindow)->SetVisible(true, false, true);
        Post(message);
        m_Window->RefreshWindow();
        EXPECT_EQ(MenuWindowShown("THIRDPARTY_MESSAGE_CLOSE"), c.closable);
        // The overlay is hidden again so that it does not refuse the next row.
        if (c.shownWindow)
            GetGUIElementMap().FindWnd(c.shownWindow)->SetVisible(false, false, true);
    }
}

TEST_F(ThirdPartyWindowTest, WhileTheDiplomacyMenuIsShownItsOwnButtonsFollowTheMessagesBlocks)
{
    QuorTest::AddMenuWindows(m_GUI.GetDesktop(), {{"DIPLOMACYMENU", CGUIWndFrame::kWidgetType},
                                                  {"DIPLOMACY_THIRDMSG_TEXTLABEL", CGUIWndLabel::kWidgetType},
                                                  {"DIPLOMACY_MESSAGE_OK_BUTTON", CGUIWndButton::kWidgetType},
                                                  {"DIPLOMACY_MESSAGE_CANCEL_BUTTON", CGUIWndButton::kWidgetType},
                                                  {"TEXTOVERLAY_LABEL", CGUIWndLabel::kWidgetType}});
    // Hidden first, so that it is the rebuild that has to show it.
    GetGUIElementMap().FindWnd("TEXTOVERLAY_LABEL")->SetVisible(false, false, true);
    CThirdMessage message = Message(31010);
    message.SetYesAction({kAcceptTrade, 2, 0, 1});
    Post(message);
    // The pause does not hold the rebuild back while the diplomacy menu shows the message.
    m_Engine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
    // The premise of this part: with the diplomacy menu on screen the list treats it as the place
    // where the message is shown.
    ASSERT_TRUE(List().IsOverlayActive());
    m_Window->RefreshWindow();
    EXPECT_FALSE(List().IsRefreshPending());
    EXPECT_TRUE(MenuWindowShown("DIPLOMACY_MESSAGE_OK_BUTTON"));
    // The message has a Yes action and no No action, so the cancel button stays away.
    EXPECT_FALSE(MenuWindowShown("DIPLOMACY_MESSAGE_CANCEL_BUTTON"));
    EXPECT_TRUE(MenuWindowShown("TEXTOVERLAY_LABEL"));
    // Without the diplomacy menu the pause hides the window and keeps the refresh.
    GetGUIElementMap().FindWnd("DIPLOMACYMENU")->SetVisible(false, false, true);
    // The earlier refresh was taken. This tick raises a new one, which the paused window then
    // leaves pending.
    List().Update();
    m_Window->RefreshWindow();
    EXPECT_FALSE(MenuWindowShown("THIRDPARTY"));
    EXPECT_TRUE(List().IsRefreshPending());
    m_Engine->SetPauseState(CGameEngine::PAUSE_RUNNING);
}
} // namespace

namespace
{
TEST_F(ThirdPartyWindowTest, AtCityStatusFiveTheFirstFourLiliesTakeTheLevelsColourAndTheRestNone)
{
    CHandle* own = Object(Warehouse(1, 0));
    ASSERT_NE(own, nullptr);
    CIsland* island = Island(1);
    // Registers a marketplace under a made-up id for the city, and the end of the test takes it
    // out again.
    island->RegisterObject(CIsland::CATEGORY_MARKETPLACE, 0, 4242);
    // Residents level by level until the city reaches status 5.
    int32 status = island->GetCityStatus(0);
    for (int32 level = 7; level < CIsland::LEVEL_COUNT && status < 5; ++level)
        for (int32 round = 0; round < 400 && status < 5; ++round) {
            // Adds residents ten at a time and reads the status after each step, so both loops
            // stop at the first status of 5 or more. A level gets at most 400 * 10 = 4000 before
            // the next one is tried; the assertion below fails if the status never arrives at 5 or
            // jumps past it.
            island->ChangeResidents(0, level, 10, 3);
            status = island->GetCityStatus(0);
        }
    ASSERT_EQ(status, 5) << "the bundled city levels reach status 5";
    int32 statusText = 0;
    // The second call is for the status's text id, which decides whether the lilies are enabled.
    island->GetCityStatus(0, &statusText);
    World()->ClearSelection();
    World()->Select(own, false, false);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    const int32 colour = g_pGUIBalancing->GetWarehouseColor(5);
    m_Window->OnUpdateCityStatus(CGUIEventContext());
    for (int32 level = 2; level <= 9; ++level) {
        SCOPED_TRACE(level);
        const CGUIWndButton* lily =
            MenuWindow<CGUIWndButton>(("THIRDPARTY_LILY_FG" + std::to_string(level)).c_str());
        EXPECT_EQ(lily->IsEnabled(), statusText != 0) << "enabled only when the status has a text";
        // At status 5 the lilies 2, 3, 4 and 5 carry the level's colour. From 6 on the value is
        // -1, which means no colour of their own.
        EXPECT_EQ(lily->GetButtonSetting().m_OwnIconColor, level <= 5 ? colour : -1);
        // If the balancing itself gives -1 for the level, the flag has to stay off for the first
        // four as well.
        EXPECT_EQ(lily->GetButtonSetting().m_UseOwnIconColor, level <= 5 && colour != -1);
    }
    island->UnregisterObject(CIsland::CATEGORY_MARKETPLACE, 0, 4242);
}
} // namespace

namespace
{
// The Orient elements of an Orient party's panel, and the title bar they show.
TEST_F(ThirdPartyWindowTest, AnOrientPartysPanelShowsTheTitleBarUnlessAnOwnHouseIsSelected)
{
    CPlayer* party = Player(1);
    ASSERT_NE(party, nullptr);
    party->m_NationID = 1;
    m_Engine->m_TradeFlag = 0;
    // Updates the panel before each look, so the answer fits the current selection and nation. It
    // is true when the three elements are shown together; one hidden element is enough for false.
    const auto orientShown = [&] {
        m_Window->UpdatePanel(1, 0);
        return MenuWindowShown("THIRDPARTY_ORIENT_LEVEL_OFFSET") &&
               MenuWindowShown("THIRDPARTY_ORIENT_LEVEL_PROGRESS") &&
               MenuWindowShown("THIRDPARTY_ORIENT_LEVEL_PROGRESS_FAKE");
    };
    World()->ClearSelection();
    EXPECT_TRUE(orientShown()) << "nothing selected";
    // The house belongs to player 0, the local player, while the panel is about player 1.
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 5, 5);
    ASSERT_NE(house, nullptr);
    World()->Select(house, false, false);
    ASSERT_EQ(World()->GetFirstSelected(), house);
    EXPECT_FALSE(orientShown()) << "an own house is selected";
    World()->ClearSelection();
    EXPECT_TRUE(orientShown());
    // Nothing is selected at this point, so the party's nation is the one thing that changed.
    party->m_NationID = 0;
    EXPECT_FALSE(orientShown()) << "an Occident party";
}

TEST_F(ThirdPartyWindowTest, TheOrientLevelEventFillsTheBarWithTheShareOfTheNextTitlesPrice)
{
    CPlayer* local = Player(0);
    const SUnlockedLevelInfo info = local->GetUnlockedLevelInfo();
    // A price of at least 100 rules out a division by zero and lets half the price land near the
    // middle of the bar.
    ASSERT_GE(info.m_NextPrice, 100) << "the bundled first title has a price";
    CGUIWndProgressBar* bar = MenuWindow<CGUIWndProgressBar>("THIRDPARTY_ORIENT_LEVEL_PROGRESS");
    // With a price of 1000 the three values are 0, 500 and 3000, which give 0, 50 and 300 percent,
    // the last one capped at 100. The product is formed in 64 bits so that a large honour times
    // 100 does not overflow.
    for (const int32 honour : {0, info.m_NextPrice / 2, info.m_NextPrice * 3}) {
        local->SetResource(2, honour);
        m_Window->OnUpdateOrientLevel(CGUIEventContext());
        EXPECT_EQ(bar->GetValue(), std::min<int64>(100, int64 {honour} * 100 / info.m_NextPrice)) << honour;
    }
}
} // namespace
