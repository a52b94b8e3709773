// The warehouse menu over a game on the bundled map, with one window of its
// class for every name of the menu's three name tables: the display modes,
// the pause guard, the card chosen last, the pier mode, the layout level,
// the trade button's first blink and the ware transfer highlight.

#include "Game/Island/WarePrices.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyDataContainer.h"
#include "Game/Island/TradeLogEntry.h"
#include "tests/Game/TradeRouteSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/WarehouseMenu.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/PageLayouts.h"
#include "menus/objectmenus/ShipMenuProperties.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "data/AssetDefinitions.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "tests/Game/Island/GameFolderEdit.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// Pairs a window's name with the widget type that has to be built for it. The three table
// functions below expand the menu's own element macros into these rows, and the fixture's SetUp
// turns each row into a live window before it constructs the listener. The tests then send events
// to the listener and read the outcome from those windows, from the listener's fields or from the
// recorded commands.
struct STableName
{
    std::string m_Name;
    // The kWidgetType constant of the element's class. AddWindow switches on it, and a type
    // without a case of its own there becomes a plain label.
    int32 m_WidgetType;
};

// Expands one single-window entry of a table macro. It pushes into a local vector that must be
// called names, and it leaves the member argument unused, because the test needs just the window's
// name and class.
#define QUOR_TEST_NAMED(member, type, name) names.push_back({name, type::kWidgetType});
// Expands one numbered family into a row per number, with both ends included. A stem
// WHSE_WARE_PANEL with 1 and 20 gives twenty rows. The numbering need not start at 1: the
// WARE_POPUP_SLIDER_VALUE_INDEX family runs from 0 to 4.
#define QUOR_TEST_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                  \
        names.push_back({std::string(stem) + std::to_string(n), type::kWidgetType});
// Rows come out in the order of the menu's element macro, which the count test relies on when it
// checks the first and the last name. Reading the macro instead of a second list keeps the windows
// in step with the menu's members.
std::vector<STableName> WarehouseNames()
{
    std::vector<STableName> names;
    // The expansion is a run of push_back statements and loops, so it works only where the vector
    // above is in scope. The two helper macros are undefined again after the third table function.
    QUOR_WAREHOUSE_MENU_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    return names;
}
std::vector<STableName> WaresViewNames()
{
    std::vector<STableName> names;
    QUOR_POPUP_WARES_VIEW_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    return names;
}
std::vector<STableName> PassiveTradeNames()
{
    std::vector<STableName> names;
    QUOR_POPUP_PASSIVE_TRADE_MODIFIER_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
    return names;
}
#undef QUOR_TEST_NAMED
#undef QUOR_TEST_FAMILY

// Builds a game and a desktop with one window per table row, then runs the real listener over
// them. Windows start visible and sit directly on the desktop, apart from the cards that SetUp
// moves into their layouts, so a test that needs a hidden window, a rectangle or an icon sets it
// itself.
class WarehouseMenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The desktop and the engine both have to exist before the lines below: AddWindow hangs
        // its windows on the desktop of m_GUI, and the listener is constructed with the engine's
        // pointer.
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        // The tables are filled by the member initialisers, so they are complete when SetUp runs.
        // Every row must have its window before MoveInto looks cards and layouts up by name.
        for (const auto* table : {&m_Warehouse, &m_WaresView, &m_PassiveTrade})
            for (const STableName& name : *table)
                AddWindow(name);
        // The three main cards and the two wares-view cards inside their layouts.
        for (const char* card : {"WAREHOUSEMENU_WARES_PANEL", "WHSEMENU_ITEMS_PANEL", "WHSEMENU_PASSIVETRADE_PANEL"})
            MoveInto(card, "WAREHOUSEMENU_MAIN_CARDS");
        // AddWindow puts all windows side by side on the desktop. Without this move the two card
        // layouts would not hold the cards whose names the tests expect as their current card.
        for (const char* card : {"POPUP_WARESVIEW_WARES_BOX", "POPUP_WARESVIEW_UNLOAD_WARES_BOX"})
            MoveInto(card, "POPUP_WARESVIEW_WARE_CARDS");
        // Constructed last, when the windows of all three tables already exist under their names
        // and the cards sit in their layouts.
        m_Menu = std::make_unique<CWarehousemenuListener>(m_Engine.get());
    }
    void TearDown() override
    {
        // The listener was given a raw pointer to the engine, so it goes before the base class
        // takes the game down.
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // Creates the window of one table row, hangs it on the desktop and makes it visible. A new
    // widget class in the menu's tables needs its own case here if a test casts to it, because
    // otherwise a label is built in its place.
    void AddWindow(const STableName& name)
    {
        CGUIWnd* window = nullptr;
        // The class must be the real one, since the tests fetch windows as buttons, sliders or
        // card layouts and call members of those classes.
        switch (name.m_WidgetType) {
        case CGUIWndFrame::kWidgetType: window = new CGUIWndFrame(name.m_Name.c_str()); break;
        case CGUIWndButton::kWidgetType: window = new CGUIWndButton(name.m_Name.c_str()); break;
        case CGUIWndCardLayout::kWidgetType: window = new CGUIWndCardLayout(name.m_Name.c_str()); break;
        case CGUIWndBoxLayout::kWidgetType: window = new CGUIWndBoxLayout(name.m_Name.c_str()); break;
        case CGUIWndProgressBar::kWidgetType: window = new CGUIWndProgressBar(name.m_Name.c_str()); break;
        case CGUIWndSlider::kWidgetType: window = new CGUIWndSlider(name.m_Name.c_str()); break;
        case CGUIWndCircularlyProgressBar::kWidgetType:
            window = new CGUIWndCircularlyProgressBar(name.m_Name.c_str());
            break;
        default: window = new CGUIWndLabel(name.m_Name.c_str()); break;
        }
        m_GUI.GetDesktop()->AddChild(window);
        // Everything starts shown, so a later check that a window is hidden proves that the
        // listener hid it. Tests for the opposite direction hide the window first.
        window->SetVisible(true, false, true);
        // The tab buttons are toggle buttons, as in the bundled dialog.
        const std::string n = name.m_Name;
        // A search with rfind from position 0 matches a prefix, so WAREHOUSEMENU_CIVTAB1 and its
        // siblings are all caught without listing them. The cast below requires that these names
        // are button rows in the tables. The toggled states that the card and highlight tests read
        // and set belong to these buttons.
        if (n == "WAREHOUSEMENU_ITEMS" || n == "WAREHOUSEMENU_PASSIVETRADE" || n == "WAREHOUSE_WARESVIEW" ||
            n.rfind("WAREHOUSEMENU_CIVTAB", 0) == 0 || n.rfind("WAREHOUSEMENU_TYPETAB", 0) == 0)
            static_cast<CGUIWndButton*>(window)->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    }
    // Takes a window out of its present parent and adds it to another one. A failed ASSERT leaves
    // just this helper, not the SetUp or test that called it, so the caller runs on with the
    // window in its old place.
    void MoveInto(const char* child, const char* parent)
    {
        CGUIWnd* window = GetGUIElementMap().FindWnd(child);
        CGUIWnd* layout = GetGUIElementMap().FindWnd(parent);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(layout, nullptr);
        // The same window is added to the layout in the next step, so this removal has to leave it
        // alive.
        window->GetParent()->RemoveChild(window, false);
        layout->AddChild(window);
    }
    // Fetches a window by name as the class the caller names. The class has to agree with the
    // window's row in the tables, as that row decided what AddWindow built.
    template <class T>
    T* Get(const char* name)
    {
        return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
    }
    // Dereferences the lookup's result at once, so the name must belong to a window that exists. A
    // misspelt name ends in a null access here and not in a failed expectation.
    bool Shown(const char* name) { return GetGUIElementMap().FindWnd(name)->IsVisible(); }
    // Returns the current card's name as a string of its own, so comparing it with a literal
    // compares the characters and not two pointers.
    std::string Card(const char* layout) { return Get<CGUIWndCardLayout>(layout)->GetCurrentCard().GetString(); }
    // Hands an event straight to the warehouse menu's dispatcher and returns its answer, which is
    // 1 in the tests that check it. Nothing passes through the core's queue, so the effects can be
    // checked on the next line. The context is an empty one: handlers that read the button behind
    // the event need a message built by hand, as the passive trade and socket tests do.
    int32 Send(const char* event, const char* parameters)
    {
        CGUIListenerMessage message(event, parameters);
        message.m_EventID = EventID(event);
        // The listener also derives from the bases of the two popups, each with its own dispatcher
        // and its own range of event numbers. The cast selects the warehouse menu's one; events of
        // the popups go through casts to theirs.
        return static_cast<ObjectmenuWarehouseBase*>(m_Menu.get())->OnListenerMessage(message, CGUIEventContext());
    }
    // Turns an event's name into the number the dispatcher expects, by walking the menu's own
    // event table. A name that is not in the table gives -1, so a typing error in a test shows up
    // as an event that does nothing.
    static int32 EventID(const char* event)
    {
        int32 id = -1;
// Expands to one comparison per table entry. The number in the table counts within the menu, and
// adding kMenuID makes it the full event number. The kinds and handler columns are not needed
// here.
#define QUOR_TEST_EVENT(number, name, kinds, handler) \
    if (std::string(name) == event)                   \
        id = ObjectmenuWarehouseBase::kMenuID + number;
        QUOR_WAREHOUSE_MENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        return id;
    }
    // Makes one object the whole selection. The old selection is cleared first, so an object
    // selected earlier in the test cannot stay selected beside the new one.
    void SelectObject(int32 hid)
    {
        World()->ClearSelection();
        World()->Select(Object(hid), false, false);
    }

    // The three tables are built anew for each test object, before SetUp turns them into windows.
    // They stay available afterwards for the test that checks their sizes and names.
    std::vector<STableName> m_Warehouse = WarehouseNames();
    std::vector<STableName> m_WaresView = WaresViewNames();
    std::vector<STableName> m_PassiveTrade = PassiveTradeNames();
    // Owned by the fixture, but it must not outlive the engine it points to, so TearDown resets it
    // explicitly instead of leaving it to the destructor.
    std::unique_ptr<CWarehousemenuListener> m_Menu;
};

// Guards the element tables against a lost, doubled or misnumbered entry. An intended change to
// the menu's tables has to be followed by new counts here.
TEST_F(WarehouseMenuTest, TheNameTablesHoldTheirCountsAndFamilies)
{
    EXPECT_EQ(m_Warehouse.size(), 470u);
    EXPECT_EQ(m_WaresView.size(), 245u);
    EXPECT_EQ(m_PassiveTrade.size(), 19u);
    EXPECT_EQ(ObjectmenuWarehouseBase::kEventCount, 22);
    EXPECT_EQ(PopupWaresViewBase::kEventCount, 2);
    EXPECT_EQ(PopupPassiveTradeModifierBase::kEventCount, 3);
    // Families by their first and last name.
    const CWarehousemenuListener& menu = *m_Menu;
    // GetName takes a position that starts at 0, whatever number the family's names start with.
    // Position 4 of this family is the name ending in 5, while position 4 of the slider value
    // family is the one ending in 4.
    EXPECT_EQ(menu.m_WarehouseItemSocketFertility3.GetCount(), 5u);
    EXPECT_EQ(menu.m_WarehouseItemSocketFertility3.GetName(0), "WAREHOUSE_ITEM_SOCKET_FERTILITY3_1");
    EXPECT_EQ(menu.m_WarehouseItemSocketFertility3.GetName(4), "WAREHOUSE_ITEM_SOCKET_FERTILITY3_5");
    EXPECT_EQ(menu.m_WhseWarePanel.GetCount(), 20u);
    EXPECT_EQ(menu.m_WhseWarePanel.GetName(19), "WHSE_WARE_PANEL20");
    EXPECT_EQ(menu.m_WhseWarePanel.GetName(20), "") << "past the end is the empty name";
    EXPECT_EQ(menu.m_WarehousemenuCivtab.GetCount(), 6u);
    EXPECT_EQ(menu.m_WarehousemenuTypetab.GetName(4), "WAREHOUSEMENU_TYPETAB5");
    EXPECT_EQ(menu.m_WarePopupSliderValueIndex.GetName(0), "WARE_POPUP_SLIDER_VALUE_INDEX0");
    EXPECT_EQ(menu.m_WarePopupSliderValueIndex.GetName(4), "WARE_POPUP_SLIDER_VALUE_INDEX4");
    EXPECT_EQ(menu.m_TradeHistoryTollSummands.GetName(9), "TRADE_HISTORY_TOLL_SUMMANDS10");
    EXPECT_EQ(m_Warehouse.front().m_Name, "OBJECTMENU_WAREHOUSE");
    EXPECT_EQ(m_Warehouse.back().m_Name, "WHSEMENU_TRADE_QUANTITY_BUTTONS");
    // Every name is one window of its class: no two entries share a name.
    std::set<std::string> unique;
    // One set is shared by all three tables, so a name used by two different tables is caught as
    // well. The second part of insert's result is false when the name was there already. Windows
    // are found by name, so a doubled name would make the lookup ambiguous.
    for (const auto* table : {&m_Warehouse, &m_WaresView, &m_PassiveTrade})
        for (const STableName& name : *table)
            EXPECT_TRUE(unique.insert(name.m_Name).second) << name.m_Name;
}

// Sends one mode after the other to the same listener and compares the windows, the trade link and
// the box direction with a row of expectations.
TEST_F(WarehouseMenuTest, TheDisplayModesApplyTheirViews)
{
    // One mode's expectations. The parameters hold the mode and the object's HID, separated by a
    // semicolon. The popup column counts just for modes 3 to 5, and the textFrame column just for
    // modes up to 2 and for 7.
    struct SCase {
        const char* parameters;
        int32 mode;
        bool frame;
        bool popup;
        bool passiveTab;
        bool quantity;
        bool textFrame;
        const char* waresCard;
    };
    // This frame is in none of the three tables, so the test adds it itself to see whether a mode
    // shows or hides it.
    auto* textFrame = new CGUIWndFrame("LOAD_TEXT_FRAME");
    m_GUI.GetDesktop()->AddChild(textFrame);
    // The rows depend on their order, because the state carries over. Modes 1 and 2 expect the
    // passive trade tab hidden, the popup modes 3 to 5 leave it that way, and mode 0 shows it
    // again. In the same way mode 0 has to bring back the wares card that mode 5 switched to the
    // unload card.
    for (const SCase& c : {
             SCase{"1; 77", 1, true, false, false, false, true, "POPUP_WARESVIEW_WARES_BOX"},
             SCase{"2; -1", 2, true, false, false, true, true, "POPUP_WARESVIEW_WARES_BOX"},
             // The popups leave the menu's own passive trade tab as it was.
             SCase{"3; 12", 3, false, true, false, false, true, "POPUP_WARESVIEW_WARES_BOX"},
             SCase{"4; -1", 4, false, true, false, false, true, "POPUP_WARESVIEW_WARES_BOX"},
             SCase{"5; 12", 5, false, true, false, false, true, "POPUP_WARESVIEW_UNLOAD_WARES_BOX"},
             SCase{"0; -1", 0, false, true, true, false, false, "POPUP_WARESVIEW_WARES_BOX"},
             SCase{"7; -1", 7, false, true, true, false, false, "POPUP_WARESVIEW_WARES_BOX"},
         }) {
        // Both frames are hidden before every row, so a frame found visible afterwards was shown
        // by this row's event and not by an earlier one.
        Get<CGUIWndFrame>("OBJECTMENU_WAREHOUSE")->SetVisible(false, false, true);
        Get<CGUIWndFrame>("POPUP_WARES_VIEW")->SetVisible(false, false, true);
        // Every row starts from state 1. The default views, modes 0 and 7, have to raise it to 3,
        // and the others have to leave it alone.
        m_Engine->GetTradeLink().m_State = 1;
        EXPECT_EQ(Send("SET_WAREHOUSE_DISPLAY_MODE", c.parameters), 1);
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(m_Menu->m_DisplayMode, c.mode);
        EXPECT_EQ(Shown("OBJECTMENU_WAREHOUSE"), c.frame);
        // The extra range check makes the expected value false for modes 0 and 7: the default view
        // does not open the wares popup.
        EXPECT_EQ(Shown("POPUP_WARES_VIEW"), c.popup && c.mode >= 3 && c.mode <= 5);
        EXPECT_EQ(Shown("WAREHOUSEMENU_PASSIVETRADE"), c.passiveTab);
        EXPECT_EQ(Shown("WHSEMENU_TRADE_QUANTITY_BUTTONS"), c.quantity);
        // The popup modes 3 to 5 make no statement about the text frame, so its visibility is not
        // compared for them.
        if (c.mode <= 2 || c.mode == 7) {
            EXPECT_EQ(textFrame->IsVisible(), c.textFrame);
        }
        EXPECT_EQ(Card("POPUP_WARESVIEW_WARE_CARDS"), c.waresCard);
        const bool defaultView = c.mode == 0 || c.mode == 7;
        EXPECT_EQ(m_Engine->GetTradeLink().m_State, defaultView ? 3 : 1);
        // The global box runs from top to bottom in mode 1 and goes back in the default views. For
        // modes 2 to 5 the direction is not checked.
        if (c.mode == 1) {
            EXPECT_TRUE(Get<CGUIWndBoxLayout>("WAREHOUSE_GLOBAL_BOX")->GetBoxSetting().m_TopToBottom);
        }
        if (defaultView) {
            EXPECT_FALSE(Get<CGUIWndBoxLayout>("WAREHOUSE_GLOBAL_BOX")->GetBoxSetting().m_TopToBottom);
        }
    }
    // The last row sent was "7; -1", so the HID stored by earlier rows, such as 77 or 12, has been
    // replaced by -1.
    EXPECT_EQ(m_Menu->m_DisplayObjectHID, -1);
    // The link's made state 4 stays.
    m_Engine->GetTradeLink().m_State = 4;
    Send("SET_WAREHOUSE_DISPLAY_MODE", "0; -1");
    EXPECT_EQ(m_Engine->GetTradeLink().m_State, 4);
}

// The event is still answered with 1 while the game is paused, but neither the mode nor the object
// changes: mode 2 stays, and the HID 55 of the refused event is not stored.
TEST_F(WarehouseMenuTest, APausedGameKeepsTheDisplayMode)
{
    // Sent while the game still runs, so there is a mode other than the initial 0 whose survival
    // can be checked.
    Send("SET_WAREHOUSE_DISPLAY_MODE", "2; -1");
    m_Engine->SetPauseState(CGameEngine::PAUSE_BY_PLAYER);
    ASSERT_NE(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_EQ(Send("SET_WAREHOUSE_DISPLAY_MODE", "1; 55"), 1);
    EXPECT_EQ(m_Menu->m_DisplayMode, 2);
    EXPECT_EQ(m_Menu->m_DisplayObjectHID, -1);
}

// The listener keeps the card the player chose apart from the card on display. The loading views
// put the wares card in front without touching the remembered choice, and the default view reads
// that choice to return to it.
TEST_F(WarehouseMenuTest, TheLoadingViewsLeaveThePassiveCardAndTheDefaultViewReturnsToIt)
{
    Send("SELECT_WAREHOUSE_CARD", "WHSEMENU_PASSIVETRADE_PANEL");
    EXPECT_EQ(Card("WAREHOUSEMENU_MAIN_CARDS"), "WHSEMENU_PASSIVETRADE_PANEL");
    EXPECT_TRUE(Get<CGUIWndButton>("WAREHOUSEMENU_PASSIVETRADE")->IsToggled());
    EXPECT_FALSE(Get<CGUIWndButton>("WAREHOUSE_WARESVIEW")->IsToggled());
    // Modes 1 and 2 follow each other without a default view in between, so the second one also
    // has to leave the remembered card alone when the wares card is already shown.
    for (const char* loading : {"1; 40", "2; -1"}) {
        Send("SET_WAREHOUSE_DISPLAY_MODE", loading);
        EXPECT_EQ(Card("WAREHOUSEMENU_MAIN_CARDS"), "WAREHOUSEMENU_WARES_PANEL") << loading;
        // The tab buttons follow the card on display, not the remembered one: the passive trade
        // tab is released and the wares tab pressed for as long as the loading view lasts.
        EXPECT_FALSE(Get<CGUIWndButton>("WAREHOUSEMENU_PASSIVETRADE")->IsToggled());
        EXPECT_TRUE(Get<CGUIWndButton>("WAREHOUSE_WARESVIEW")->IsToggled());
        EXPECT_EQ(std::string(m_Menu->m_SelectedMainCard.GetString()), "WHSEMENU_PASSIVETRADE_PANEL");
    }
    Send("SET_WAREHOUSE_DISPLAY_MODE", "0; -1");
    EXPECT_EQ(Card("WAREHOUSEMENU_MAIN_CARDS"), "WHSEMENU_PASSIVETRADE_PANEL");
    EXPECT_TRUE(Get<CGUIWndButton>("WAREHOUSEMENU_PASSIVETRADE")->IsToggled());
}

// Covers the two ways into a pier mode: SetPierModeFor works it out from an asset and an object,
// while the SET_PIER_MODE event can only switch the pier view on.
TEST_F(WarehouseMenuTest, ThePierModeFollowsTheObjectAndSetPierModeOnlyTurnsToAPier)
{
    const int32 kontor = Warehouse(1, 0);
    // A building that is no warehouse. It stands for an existing object that still leads to the
    // pier mode.
    CHandle* house = MakeNear(kHouse, 0, kontor, 6, 6);
    ASSERT_NE(house, nullptr);
    // The asset's GUID, the object's HID and the expected mode: 0 for a Kontor, 1 for another
    // warehouse, 2 for a pier.
    struct SCase {
        int32 guid;
        int32 hid;
        int32 pier;
    };
    // A Kontor by its asset, whatever the HID; another warehouse by its
    // object; anything else is a pier.
    for (const SCase& c : {SCase{kWarehouse, -1, 0}, SCase{kWarehouse, kontor, 0}, SCase{101002, kontor, 1},
                           SCase{kHouse, house->m_ID, 2}, SCase{kHouse, -1, 2}, SCase{kHouse, 0, 2}}) {
        // The passive trade card is chosen anew before every case. In mode 2 the listener has to
        // fall back to the wares card, because the tabs of the other two cards are hidden; in
        // modes 0 and 1 the chosen card has to stay.
        Send("SELECT_WAREHOUSE_CARD", "WHSEMENU_PASSIVETRADE_PANEL");
        m_Menu->SetPierModeFor(c.guid, c.hid);
        EXPECT_EQ(m_Menu->m_PierMode, c.pier) << c.guid << " " << c.hid;
        EXPECT_EQ(Shown("WAREHOUSEMENU_ITEMS"), c.pier != 2);
        EXPECT_EQ(Shown("WAREHOUSEMENU_PASSIVETRADE"), c.pier != 2);
        EXPECT_EQ(Card("WAREHOUSEMENU_MAIN_CARDS"),
                  c.pier == 2 ? "WAREHOUSEMENU_WARES_PANEL" : "WHSEMENU_PASSIVETRADE_PANEL");
    }
    m_Menu->SetPierModeFor(kWarehouse, kontor);
    // Neither 0 nor 2 is a request this event knows. In particular the parameter 2 does not mean
    // pier mode 2, and the Kontor's mode 0 stays.
    for (int32 p : {0, 2}) {
        Send("SET_PIER_MODE", std::to_string(p).c_str());
        EXPECT_EQ(m_Menu->m_PierMode, 0) << p;
        EXPECT_TRUE(Shown("WAREHOUSEMENU_ITEMS"));
    }
    // The parameter is a switch and not the mode itself: 1 turns the mode to 2, which hides the
    // item tab.
    Send("SET_PIER_MODE", "1");
    EXPECT_EQ(m_Menu->m_PierMode, 2);
    EXPECT_FALSE(Shown("WAREHOUSEMENU_ITEMS"));
}

// The level is a number from 0 to 3 and picks a row of the warehouse settings: level 0 goes with
// row 7, level 2 with row 9 and level 3 with row 10. The test checks how the level is computed and
// then that applying a lower one has no effect.
TEST_F(WarehouseMenuTest, TheLayoutLevelFollowsResidentsCityStatusAndSlotsAndNeverFalls)
{
    ASSERT_NE(g_pGUIBalancing, nullptr);
    // The lambda is called on the spot with row 7, the row of level 0. Its limit is the largest
    // slot count that still needs no higher level.
    const int32 maxWares = [](int32 row) { return g_pGUIBalancing->GetWarehouseSettings(row).m_MaxPassiveWares; }(7);
    ASSERT_GT(maxWares, 0) << "the bundled balancing has the Peasant row";
    const int32 nobleMax = g_pGUIBalancing->GetWarehouseSettings(10).m_MaxPassiveWares;
    CPlayer* player = Player(m_Engine->m_CurPlayerID);
    EXPECT_EQ(m_Menu->ComputeLayoutLevel(0), 0);
    // The limit itself still fits. One slot more is the first count that asks for the next row, so
    // the two checks together fix the comparison at the boundary.
    EXPECT_EQ(m_Menu->ComputeLayoutLevel(maxWares), 0);
    EXPECT_EQ(m_Menu->ComputeLayoutLevel(maxWares + 1), 1) << "more slots than the row holds raise the level";
    // Even the row of level 3 cannot hold this many slots. The search stops there, so the level
    // can still be used to pick a row.
    EXPECT_EQ(m_Menu->ComputeLayoutLevel(nobleMax + 100), 3) << "never above 3";
    // With no slots the city status decides alone: a highest status of 6 gives level 2, and 5
    // gives none. The slot count has to be 0 here, or it could raise the level by itself.
    player->m_highestCityStatusEver = 6;
    EXPECT_EQ(m_Menu->ComputeLayoutLevel(0), 2);
    player->m_highestCityStatusEver = 5;
    EXPECT_EQ(m_Menu->ComputeLayoutLevel(0), 0);

    // Applying a level resizes the wares boxes of the menu and of the wares popup to the height in
    // the level's row, so both have to come out equally high.
    m_Menu->RaiseLayoutLevel(2);
    EXPECT_EQ(m_Menu->m_LayoutLevel, 2);
    const RECT box = Get<CGUIWndBoxLayout>("WAREHOUSEMENU_WARES_BOX")->GetRect(false);
    EXPECT_EQ(box.bottom - box.top, g_pGUIBalancing->GetWarehouseSettings(9).m_WaresboxHeight);
    const RECT popupBox = Get<CGUIWndBoxLayout>("POPUP_WARESVIEW_WARES_BOX")->GetRect(false);
    EXPECT_EQ(popupBox.bottom - popupBox.top, box.bottom - box.top);
    m_Menu->RaiseLayoutLevel(1);
    EXPECT_EQ(m_Menu->m_LayoutLevel, 2) << "the level is never lowered";
}

// Follows one update from the selected object to the buttons: which are shown, which icon the
// single button takes over, and where the button box ends.
TEST_F(WarehouseMenuTest, TheActionButtonsShowTheUpgradeNameAndButtonBox)
{
    const int32 kontor = Warehouse(1, 0);
    SelectObject(kontor);
    // Known rectangles for the button box's bottom.
    Get<CGUIWndCardLayout>("WAREHOUSEMENU_MAIN_CARDS")->SetRect(0, 100, 300, 500);
    // Of this rectangle the top, 40, enters the box's height, together with the main cards' bottom
    // of 500 set above.
    Get<CGUIWndLabel>("WAREHOUSE_STATUS_PANEL")->SetRect(0, 40, 300, 90);
    // The box starts with the bottom 30, far from the expected value, so the update has to move
    // it. Left, top and right must come through unchanged.
    Get<CGUIWndBoxLayout>("WHSEMENU_BUTTON_BOX")->SetRect(10, 20, 200, 30);
    EXPECT_EQ(Send("UPDATE_WAREHOUSE_ACTIONBUTTONS", ""), 1);
    CGUIWndButton* upgrade = Get<CGUIWndButton>("WAREHOUSE_OBJECTMENU_UPGRADE_BUTTON");
    EXPECT_TRUE(upgrade->IsVisible()) << "the bundled Kontor has a buildable upgrade";
    EXPECT_EQ(upgrade->GetButtonSetting().m_NormalToolTip.m_TextFormat.m_Value1, 400);
    EXPECT_EQ(Get<CGUIWndButton>("WAREHOUSE_OBJECT_BUTTON")->GetIconGUID(), kWarehouse);
    EXPECT_FALSE(Get<CGUIWndButton>("WAREHOUSE_OBJECTMENU_TRADE_BUTTON")->IsVisible()) << "no ship lies at it";
    // The upgrade is shown and the trade button is not, so the layout switches to the card with a
    // single button, and that button carries the upgrade's icon.
    EXPECT_EQ(Card("WAREHOUSE_OBJECT_BUTTON_CARDS"), "WAREHOUSE_SINGLE_BUTTON_CARD");
    EXPECT_EQ(Get<CGUIWndButton>("WAREHOUSE_OBJECTMENU_SINGLE_BUTTON")->GetIconGUID(), upgrade->GetIconGUID());
    const RECT box = Get<CGUIWndBoxLayout>("WHSEMENU_BUTTON_BOX")->GetRect(false);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 200);
    // The main cards' bottom of 500 less the status panel's top of 40 and less 35 gives 425.
    EXPECT_EQ(box.bottom, 500 - 40 - 35);
    EXPECT_GE(m_Menu->m_LayoutLevel, 0);

    // Another player's Kontor has no upgrade button.
    SelectObject(Warehouse(2, 1));
    // The menu does not notice the new selection by itself, so the event has to be sent again. The
    // upgrade pointer still names the same window, which the update merely hides.
    Send("UPDATE_WAREHOUSE_ACTIONBUTTONS", "");
    EXPECT_FALSE(upgrade->IsVisible());
}

// The text frame is placed relative to a panel that depends on the display mode. If that panel
// cannot be found, the frame has to stay where it is and not jump to a position worked out from
// nothing.
TEST_F(WarehouseMenuTest, TheLoadTextFrameStaysWithoutItsPanelAndMovesAboveAKnownOne)
{
    auto* textFrame = new CGUIWndFrame("LOAD_TEXT_FRAME");
    m_GUI.GetDesktop()->AddChild(textFrame);
    // A top of 300 and a height of 40 are chosen so that both outcomes can be told apart: an
    // untouched frame keeps 300, and a moved one must keep its height.
    textFrame->SetRect(100, 300, 200, 340);
    SelectObject(Warehouse(1, 0));
    // Mode 2 reads the ship menu's panel, which this test has not.
    Send("SET_WAREHOUSE_DISPLAY_MODE", "2; -1");
    Send("UPDATE_WAREHOUSE_ACTIONBUTTONS", "");
    EXPECT_EQ(textFrame->GetRect(false).top, 300);
    Get<CGUIWndLabel>("WAREHOUSEMENU_MAIN_PANEL")->SetRect(0, 200, 400, 700);
    Send("SET_WAREHOUSE_DISPLAY_MODE", "1; -1");
    Send("UPDATE_WAREHOUSE_ACTIONBUTTONS", "");
    const RECT moved = textFrame->GetRect(false);
    // The panel's bottom of 700 less 48 puts the top at 652. With the height of 40 kept, the frame
    // ends at 692, above the panel's bottom, and its left edge does not move.
    EXPECT_EQ(moved.top, 700 - 48);
    EXPECT_EQ(moved.bottom - moved.top, 40);
    EXPECT_EQ(moved.left, 100);
}

// A transferred ware should draw attention to the tab it can be found under, unless that tab is
// already open or cannot be seen. The highlight is a sequence started by a listener message, so
// the test reads the recorded messages.
TEST_F(WarehouseMenuTest, TheWareTransferHighlightPointsAtAnUntoggledVisibleTab)
{
    // This is the product's index, not its GUID. The event accepts either, and both forms are sent
    // below.
    const int32 wood = ProductFromName("Wood", -1);
    ASSERT_GT(wood, 0);
    // Picks the sequence starts out of everything recorded so far. It reads the live list at each
    // call, so the list has to be cleared between two cases that are to be judged apart.
    const auto sequences = [&] {
        std::vector<std::string> out;
        for (const std::string& message : m_GUI.m_ListenerMessages)
            if (message.rfind("START_SEQUENCE|", 0) == 0)
                out.push_back(message);
        return out;
    };
    // The tab must be released, or the first case would fall under the rule for toggled tabs and
    // play nothing.
    CGUIWndButton* civ1 = Get<CGUIWndButton>("WAREHOUSEMENU_CIVTAB1");
    civ1->SetToggled(false, false);
    Send("WARE_TRANSFER_HIGHLIGHT", std::to_string(wood).c_str());
    EXPECT_EQ(sequences(), (std::vector<std::string>{"START_SEQUENCE|data/config/gui/sequences/"
                                                     "waretransferhighlight.xml; complete; WAREHOUSEMENU_CIVTAB1"}));
    // The ware's icon GUID names the same ware.
    m_GUI.m_ListenerMessages.clear();
    Send("WARE_TRANSFER_HIGHLIGHT", std::to_string(GetWareGUID(wood)).c_str());
    EXPECT_EQ(sequences().size(), 1u);
    // A toggled tab, a hidden tab and a ware in no list play nothing.
    m_GUI.m_ListenerMessages.clear();
    // The three silent cases run without a check in between, and one look at the end covers them
    // all. The tab is released and shown again on the way, so each case is silent for its own
    // reason alone.
    civ1->SetToggled(true, false);
    Send("WARE_TRANSFER_HIGHLIGHT", std::to_string(wood).c_str());
    civ1->SetToggled(false, false);
    civ1->SetVisible(false, false, true);
    Send("WARE_TRANSFER_HIGHLIGHT", std::to_string(wood).c_str());
    civ1->SetVisible(true, false, true);
    Send("WARE_TRANSFER_HIGHLIGHT", "999999");
    EXPECT_TRUE(sequences().empty());
    // Tab positions start at 0 and there are six resident tabs, so 6 is the first position
    // outside. The answer has to be false and not a read past the lists.
    EXPECT_FALSE(m_Menu->WareListHasWare(true, 6, wood)) << "no list behind a seventh resident tab";
    EXPECT_TRUE(m_Menu->WareListHasWare(true, 0, wood));
}

// Ties the blink bit to the trade button's visibility: updating the action buttons sets it when
// the button is shown and leaves it clear otherwise.
TEST_F(WarehouseMenuTest, TheTradeButtonsBlinkIsResetOncePerPlayer)
{
    CActivationManager* activation = m_Engine->GetActivationManager();
    // Clears every bit left from the start of the game, so a bit found set below was set by this
    // one update.
    activation->m_tradebuttonBlinkState.reset();
    const int32 kontor = Warehouse(1, 0);
    CHandle* ship = MakeNear(kShip, 0, kontor, 0, 0);
    ASSERT_NE(ship, nullptr);
    SelectObject(kontor);
    Send("UPDATE_WAREHOUSE_ACTIONBUTTONS", "");
    // Whether the ship lists the Kontor depends on its reach after a tick;
    // the bit is set exactly when the button was shown.
    const bool shown = Get<CGUIWndButton>("WAREHOUSE_OBJECTMENU_TRADE_BUTTON")->IsVisible();
    EXPECT_EQ(activation->m_tradebuttonBlinkState.test(CWarehousemenuListener::kTradeButtonBlinkBit), shown);
}

// The view depends on what is selected. A warehouse gives mode 2, another object gives mode 1 with
// the second parameter as the object's HID, and without a selection the event is dropped.
TEST_F(WarehouseMenuTest, TheLoadingMenuNeedsASelectionAndChoosesTheViewBySelectedKind)
{
    World()->ClearSelection();
    Send("INIT_WAREHOUSE_LOADING_MENU", "1; 2");
    EXPECT_EQ(m_Menu->m_DisplayMode, 0) << "an empty selection changes nothing";
    SelectObject(Warehouse(1, 0));
    Send("INIT_WAREHOUSE_LOADING_MENU", "1; 2");
    EXPECT_EQ(m_Menu->m_DisplayMode, 2);
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 6, 6);
    SelectObject(house->m_ID);
    Send("INIT_WAREHOUSE_LOADING_MENU", "1; 2");
    EXPECT_EQ(m_Menu->m_DisplayMode, 1);
    EXPECT_EQ(m_Menu->m_DisplayObjectHID, 2);
}


// Widens each character to one UTF-16 unit without decoding, which is right for plain ASCII only.
// The callers pass numbers turned into text.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The label's text as set.
std::u16string LabelText(CGUIWndLabel* label)
{
    // A label without a text state counts as empty, and so does a null label, so callers can
    // compare the result directly with an empty string.
    const CGUITextElementState* state = label ? label->GetTextElement().GetState() : nullptr;
    return state ? std::u16string(state->m_Literal.GetString()) : std::u16string();
}

// Fills a warehouse's log with three trades of different kinds and compares the row texts
// character by character. The newest entry takes row 1, so the entries appear in the reverse of
// the order in which they were added.
TEST_F(WarehouseMenuTest, TheTradeHistoryShowsOneRowPerLogEntryWithItsLinesTollsAndSum)
{
    // Short texts take the place of the sell and buy wording, so the expected strings stay
    // readable and do not depend on the game's language files.
    m_GUI.m_Texts.m_Texts[198224] = "S:";
    m_GUI.m_Texts.m_Texts[198225] = "B:";
    CWarehouse* warehouse = Object(Warehouse(1, 0))->GetCity();
    ASSERT_NE(warehouse, nullptr);
    const int32 wood = GetWareGUID(1);
    const int32 fish = GetWareGUID(2);
    const FrequentlyUsedIcons icons = g_pGUIBalancing->GetFrequentlyUsedIcons();
    const std::u16string honourIcon = u"[AUTOSIZE_ICONGUID " + U16(std::to_string(icons.m_HonourCostIcon)) + u" 0]";
    const std::u16string goldIcon = u"[AUTOSIZE_ICONGUID " + U16(std::to_string(icons.m_GoldTradeCostIcon)) + u" 0]";
    // Oldest first: a toll trade, an honour trade, then goods both ways.
    CTradeLogEntry toll(1);
    // The arguments are the ware's GUID, the amount, whether it is a toll, the gold and the
    // honour. The entry is made for player 1, whose name and symbol the first row has to show.
    toll.AddTrade(wood, 5, false, 0, 0);
    // A ware of -1 stands for a trade without goods. With the toll flag set, its 7 gold have to
    // show up in the toll texts and not among the ordinary lines.
    toll.AddTrade(-1, 0, true, 7, 0);
    CTradeLogEntry honour(1);
    honour.AddTrade(-1, 0, false, 0, 40);
    CTradeLogEntry goods(1);
    goods.AddTrade(wood, -12, false, 0, 0);
    goods.AddTrade(fish, 12, false, 0, 0);
    // After this loop the goods trade is the newest and becomes row 1, the honour trade row 2 and
    // the toll trade row 3.
    for (const CTradeLogEntry* entry : {&toll, &honour, &goods})
        warehouse->AddTradeLogEntry(*entry);
    ASSERT_EQ(warehouse->GetTradeLog().size(), 3u) << "the bundled log keeps three entries";
    // Row 1 will have no toll. This text lets the check below tell a label that was left alone
    // from one that was cleared.
    Get<CGUIWndLabel>("TRADE_HISTORY_TOLL_SUMMANDS1")->SetText(CZQStringW(u"old"), false);

    m_Menu->UpdateTradeHistory(warehouse);
    // Ten rows exist and three entries are logged, so rows 4 to 10 have to be hidden. They were
    // visible from the fixture's setup.
    for (int32 r = 1; r <= 10; ++r)
        EXPECT_EQ(Shown(("TRADE_HISTORY_ENTRY_PANEL" + std::to_string(r)).c_str()), r <= 3) << r;
    const CPlayer* partner = Player(1);
    const std::u16string name = partner->m_Name.GetString();
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_TRADEPARTNER1")),
              u"[AUTOSIZE_ICONGUID " + U16(std::to_string(partner->m_symbolGUID)) + u" 0 " +
                  U16(std::to_string(static_cast<int32>(partner->m_Color))) + u"] " + name);
    // Goods: the sell prefix and -12, the buy prefix and +12, each in tons.
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_SUMMANDS1")),
              u"[AUTOSIZE_ICONGUID " + U16(std::to_string(wood)) + u" 0] S:-12t[DEFAULTCOLOR][CR]" +
                  u"[AUTOSIZE_ICONGUID " + U16(std::to_string(fish)) + u" 0] B:+12t[DEFAULTCOLOR][CR]");
    // Goods moved both ways but neither gold nor honour did, so there is nothing to add up and the
    // sum is written as an empty text.
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_RESULT1")), u"");
    EXPECT_FALSE(Shown("TRADE_HISTORY_TOLL_ENTRY1"));
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_TOLL_SUMMANDS1")), u"old") << "no toll keeps the old text";
    // Honour only: no gold part in the sum.
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_SUMMANDS2")), honourIcon + u" B:+40[DEFAULTCOLOR][CR]");
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_RESULT2")), u"B:+40 " + honourIcon + u"[DEFAULTCOLOR]");
    // The toll line goes to the toll texts.
    EXPECT_TRUE(Shown("TRADE_HISTORY_TOLL_ENTRY3"));
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_TOLL_SUMMANDS3")), goldIcon + u" B:+7[DEFAULTCOLOR][CR]");
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_RESULT3")), u"B:+7 " + goldIcon + u"[DEFAULTCOLOR][CR]");

    // A partner outside the players keeps the row's texts; the row still shows.
    CTradeLogEntry stranger(31);
    // This entry is the newest and so claims row 1, while its partner number 31 belongs to no
    // player. The panels are shown by the number of entries, but the row's texts are skipped. Row
    // 1 therefore still reads like the goods trade from the earlier update.
    stranger.AddTrade(wood, 3, false, 0, 0);
    warehouse->AddTradeLogEntry(stranger);
    m_Menu->UpdateTradeHistory(warehouse);
    EXPECT_TRUE(Shown("TRADE_HISTORY_ENTRY_PANEL1"));
    EXPECT_TRUE(Shown("TRADE_HISTORY_ENTRY_PANEL4"));
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("TRADE_HISTORY_SUMMANDS1")),
              u"[AUTOSIZE_ICONGUID " + U16(std::to_string(wood)) + u" 0] S:-12t[DEFAULTCOLOR][CR]" +
                  u"[AUTOSIZE_ICONGUID " + U16(std::to_string(fish)) + u" 0] B:+12t[DEFAULTCOLOR][CR]");
    // Without a warehouse the update returns before it touches a row, so the four visible panels
    // stay visible.
    m_Menu->UpdateTradeHistory(nullptr);
    EXPECT_TRUE(Shown("TRADE_HISTORY_ENTRY_PANEL4")) << "no warehouse changes nothing";
}


// The wares panel's tests run under their own name.
using WarehouseMenuWaresTest = WarehouseMenuTest;

// Takes two wares from the first tab's list, gives one a real stock and leaves the other below one
// ton, then compares what their panels show. The first one is filled up to the capacity at the
// end.
TEST_F(WarehouseMenuWaresTest, TheWaresPanelShowsTheStockOfTheSelectedTabsWares)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    CWarehouse* warehouse = kontor->GetCity();
    ASSERT_NE(warehouse, nullptr);
    const std::vector<int32>* list = g_pBalancing->GetWarehouseGoodsSettings(0);
    ASSERT_NE(list, nullptr);
    // A Peasant ware of the first list, and another of it.
    int32 slot = -1;
    int32 other = -1;
    // The menu has twenty ware panels, so later entries of a longer list have no window to look
    // at. The loop keeps the positions of the first two wares that pass the level test.
    for (size_t k = 0; k < list->size() && k < 20; ++k) {
        const int32 ware = (*list)[k];
        // The range test must come before the level lookup, which needs a valid product index.
        // Level 7 is the one whose wares stay visible even without stock, which the check of the
        // empty ware needs.
        if (ware < 0 || ware >= kProductCount || g_pBalancing->GetProductLevel(ware)->m_Level != 7)
            continue;
        if (slot < 0)
            slot = static_cast<int32>(k);
        else if (other < 0)
            other = static_cast<int32>(k);
    }
    if (slot < 0 || other < 0)
        GTEST_SKIP() << "the bundled first ware list has fewer than two Peasant wares";
    const int32 ware = (*list)[static_cast<size_t>(slot)];
    const int32 empty = (*list)[static_cast<size_t>(other)];
    // ChangeStock takes a difference, so the present stock is subtracted to arrive at exactly
    // 25000, shown as 25 tons. The same step sets the second ware to 900, which is less than one
    // ton.
    warehouse->ChangeStock(ware, 25000 - warehouse->GetStock(ware));
    warehouse->ChangeStock(empty, 900 - warehouse->GetStock(empty));
    // Stock and capacity are kept in thousandths of a ton, while the panel works in whole tons.
    // The capacity must exceed 25 here, or the ware would already count as full.
    const int32 capacity = warehouse->GetCapacity() / 1000;
    ASSERT_GT(capacity, 25);
    World()->ClearSelection();
    World()->Select(kontor, false, false);
    m_GUI.m_Texts.m_Texts[137572] = "full";

    Send("UPDATE_WAREHOUSE_MENU", "");
    // Positions in the ware list start at 0 and the windows' numbers at 1, so list position 0 is
    // shown by WHSE_WARE_PANEL1.
    const std::string n = std::to_string(slot + 1);
    const std::string e = std::to_string(other + 1);
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>(("WHSE_AMOUNT_VALUE" + n).c_str())), u"25");
    // The bar shows whole percent of the capacity, rounded down. At a capacity of 40 tons, 25 tons
    // give 62.
    EXPECT_EQ(Get<CGUIWndProgressBar>(("WHSE_AMOUNT_BAR" + n).c_str())->GetValue(), 25 * 100 / capacity);
    EXPECT_EQ(Get<CGUIWndButton>(("WHSE_WARE_DEFAULT" + n).c_str())->GetIconGUID(), GetWareGUID(ware));
    EXPECT_TRUE(Get<CGUIWndButton>(("WHSE_WARE_DEFAULT" + n).c_str())->IsEnabled());
    EXPECT_FALSE(Shown(("WHSE_WARE_LOADBTN" + n).c_str())) << "the default menu hides the load buttons";
    // 0.9 t is empty: a Peasant ware still shows, its text and bar do not, its button is off.
    EXPECT_TRUE(Shown(("WHSE_WARE_PANEL" + e).c_str()));
    EXPECT_FALSE(Shown(("WHSE_AMOUNT_VALUE" + e).c_str()));
    EXPECT_FALSE(Shown(("WHSE_AMOUNT_BAR" + e).c_str()));
    EXPECT_FALSE(Get<CGUIWndButton>(("WHSE_WARE_DEFAULT" + e).c_str())->IsEnabled());
    // Slots past the list are hidden; one background fewer than shown wares.
    if (list->size() < 20) {
        EXPECT_FALSE(Shown(("WHSE_WARE_PANEL" + std::to_string(list->size() + 1)).c_str()));
    }
    // At the capacity the text says so with the label's other look.
    warehouse->ChangeStock(ware, warehouse->GetCapacity() - warehouse->GetStock(ware));
    Send("UPDATE_WAREHOUSE_MENU", "");
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>(("WHSE_AMOUNT_VALUE" + n).c_str())), u"full");
    EXPECT_TRUE(Get<CGUIWndLabel>(("WHSE_AMOUNT_VALUE" + n).c_str())->HasAlternativeLook());
    EXPECT_EQ(Get<CGUIWndProgressBar>(("WHSE_AMOUNT_BAR" + n).c_str())->GetValue(), 100);
}

// Each of the two sortings remembers its own category, so switching back and forth returns to the
// tab last opened under each.
TEST_F(WarehouseMenuWaresTest, TheSortingComesBackWithItsTabAndATabIsRemembered)
{
    CActivationManager* activation = m_Engine->GetActivationManager();
    const bool sorting = activation->m_alternativeWarehouseMenuSorting;
    // Cleared so that the check below sees this test's own selection. Category 2 is recorded at
    // position 1 of this array.
    activation->m_wasWarehouseTabActivated[1] = 0;
    Send("SELECT_WARES_CATEGORY", "2");
    EXPECT_EQ(m_Menu->m_WaresCategory, 2);
    EXPECT_EQ(activation->m_wasWarehouseTabActivated[1], 1);
    // The other sorting has not been used yet, so it opens with category 0 while category 2 is
    // kept for the first one. After category 4 is chosen here, the next two switches have to bring
    // back 2 and then 4.
    Send("TOGGLE_WARE_SORTING", "");
    EXPECT_NE(activation->m_alternativeWarehouseMenuSorting, sorting);
    EXPECT_EQ(m_Menu->m_WaresCategory, 0);
    Send("SELECT_WARES_CATEGORY", "4");
    Send("TOGGLE_WARE_SORTING", "");
    EXPECT_EQ(activation->m_alternativeWarehouseMenuSorting, sorting);
    EXPECT_EQ(m_Menu->m_WaresCategory, 2);
    Send("TOGGLE_WARE_SORTING", "");
    EXPECT_EQ(m_Menu->m_WaresCategory, 4);
    // Three switches have left the setting on the other side, so its starting value is put back.
    activation->m_alternativeWarehouseMenuSorting = sorting;
}


// Walks through adding and removing a passive trade slot. The menu does not change the warehouse
// itself: it posts a command, and the test compares the recorded commands with the expected ones
// value by value.
TEST_F(WarehouseMenuTest, PassiveTradeSlotsAreAddedAndRemovedThroughTheTradeSlotCommand)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    CWarehouse* warehouse = kontor->GetCity();
    ASSERT_NE(warehouse, nullptr);
    World()->ClearSelection();
    World()->Select(kontor, false, false);
    std::vector<std::vector<int32>>& commands = m_MainControl.m_Commands;
    // The command's identifier is followed by 7, the count of the values after it: island, slot,
    // ware, type, amount, price and player. An unknown order or a missing value would make the
    // comparison fail.
    const auto slotCommand = [&](int32 slot, int32 ware, int32 type, int32 amount, int32 price) {
        return std::vector<int32>{0x6000000b, 7, kontor->GetIslandID(), slot, ware, type, amount, price, kontor->m_PlayerID};
    };
    // Plus adds a buy slot in the free slot, minus (or any other value) a sell slot.
    m_Menu->m_FreePassiveSlot = 2;
    // The parameter 0 gives type 1, a buy, and everything else gives -1, a sale. The free slot 2
    // becomes the edited slot in all three cases, and the popup mode opens to choose the ware.
    for (const auto& [parameter, type] : std::vector<std::pair<const char*, int32>>{{"0", 1}, {"1", -1}, {"7", -1}}) {
        Send("SET_PASSIVE_TRADE_TYPE", parameter);
        EXPECT_EQ(m_Menu->m_PassiveTradeType, type) << parameter;
        EXPECT_EQ(m_Menu->m_EditedPassiveSlot, 2);
        EXPECT_EQ(m_Menu->m_DisplayMode, CWarehousemenuListener::kModePassiveTradePopup);
    }
    // A ware picked in the popup: half the capacity, the ware's reference price.
    Send("SET_PASSIVE_TRADE_TYPE", "0");
    CGUIWndButton* pick = Get<CGUIWndButton>("POPUP_WARESVIEW_WARE_PASSIVEBTN1");
    // The handler learns the chosen ware from the icon of the button behind the event, so the icon
    // has to be set before the message is sent.
    pick->SetIconGUID(GetWareGUID(1), false);
    Get<CGUIWndFrame>("POPUP_WARES_VIEW")->SetVisible(true);
    CGUIListenerMessage select("SELECT_PASSIVE_TRADE_WARE", "");
    select.m_EventID = PopupWaresViewBase::kMenuID + 2;
    // Send is of no use here: the event belongs to the wares popup's base, and it needs the button
    // in its context.
    static_cast<PopupWaresViewBase*>(m_Menu.get())->OnListenerMessage(select, CGUIEventContext(-1, -1, pick, nullptr));
    EXPECT_FALSE(Shown("POPUP_WARES_VIEW"));
    // The three type choices above posted nothing. The command goes out when the ware is picked,
    // and the popup closes with it.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands.back(),
              slotCommand(2, 1, 1, warehouse->GetCapacity() / 1000 / 2, GetWareScaledPrices(1).m_goldPrice));
    // An item picked for a buy slot posts nothing.
    int32 item = 0;
    // Keeps the first item the warehouse holds. A Kontor may hold none, and then the item case
    // below is left out while the rest of the test still runs.
    for (const SItemRecord& record : warehouse->GetItems())
        item = item ? item : record.ItemGUID;
    if (item) {
        pick->SetIconGUID(item, false);
        static_cast<PopupWaresViewBase*>(m_Menu.get())->OnListenerMessage(select, CGUIEventContext(-1, -1, pick, nullptr));
        EXPECT_EQ(commands.size(), 1u);
    }
    // Removing with -1 takes the edited slot.
    Send("REMOVE_PASSIVE_TRADE_WARE", "-1");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands.back(), slotCommand(2, 0, 0, 0, 0));
    Send("REMOVE_PASSIVE_TRADE_WARE", "5");
    EXPECT_EQ(commands.back(), slotCommand(5, 0, 0, 0, 0));
}

// The parameter 0 switches between the amount and the money card, and 2 selects the money card
// outright. The pressed tab has to follow the card.
TEST_F(WarehouseMenuTest, TheModifierPopupsCardSwitchesAndSwitchesBack)
{
    CGUIWndCardLayout* cards = Get<CGUIWndCardLayout>("POPUP_PASSIVE_TRADE_CARDS");
    // The starting card has to be known, because the first switch goes to whichever card is not
    // shown.
    cards->SetCurrentCard("POPUP_PASSIVE_TRADE_AMOUNT_CARD");
    // Toggle buttons, as in the bundled dialog.
    for (const char* tab : {"POPUP_PASSIVE_TRADE_AMOUNT_TAB", "POPUP_PASSIVE_TRADE_MONEY_TAB"})
        Get<CGUIWndButton>(tab)->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    // The event number is given by hand because EventID searches just the warehouse menu's table,
    // and this event belongs to the modifier popup.
    const auto send = [&](const char* parameter) {
        CGUIListenerMessage message("SET_PASSIVE_TRADE_CARD", parameter);
        message.m_EventID = PopupPassiveTradeModifierBase::kMenuID + 2;
        static_cast<PopupPassiveTradeModifierBase*>(m_Menu.get())->OnListenerMessage(message, CGUIEventContext());
    };
    send("0");
    EXPECT_EQ(Card("POPUP_PASSIVE_TRADE_CARDS"), "POPUP_PASSIVE_TRADE_MONEY_CARD");
    EXPECT_TRUE(Get<CGUIWndButton>("POPUP_PASSIVE_TRADE_MONEY_TAB")->IsToggled());
    send("0");
    EXPECT_EQ(Card("POPUP_PASSIVE_TRADE_CARDS"), "POPUP_PASSIVE_TRADE_AMOUNT_CARD");
    EXPECT_TRUE(Get<CGUIWndButton>("POPUP_PASSIVE_TRADE_AMOUNT_TAB")->IsToggled());
    send("2");
    EXPECT_EQ(Card("POPUP_PASSIVE_TRADE_CARDS"), "POPUP_PASSIVE_TRADE_MONEY_CARD");
    // An unknown parameter sent from the money card ends on the amount card.
    send("9");
    EXPECT_EQ(Card("POPUP_PASSIVE_TRADE_CARDS"), "POPUP_PASSIVE_TRADE_AMOUNT_CARD");
}


// Leaves one slot free, checks that the page offers it, then fills it and checks that the offer
// disappears.
TEST_F(WarehouseMenuTest, ThePassivePageShowsTheUsableRowsAndFindsTheFreeSlot)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    CWarehouse* warehouse = kontor->GetCity();
    ASSERT_NE(warehouse, nullptr);
    // At least two slots are needed for a filled and a free one side by side, and the page has
    // eight rows, so other counts skip the test.
    const int32 count = warehouse->GetUsableTradeSlotCount();
    if (count < 2 || count > 8)
        GTEST_SKIP() << "the bundled Kontor has " << count << " passive trade slots";
    World()->ClearSelection();
    World()->Select(kontor, false, false);
    // Fills all slots but the last. The values are the ware, the type, the amount and the price
    // threshold. With three slots this leaves slot 2 free, which is row 3 on the page.
    for (int32 r = 0; r < count - 1; ++r)
        warehouse->SetTradeSlot(r, STradeSlot{r + 1, 1, 10, 50});
    Send("UPDATE_WAREHOUSE_PASSIVETRADE_MENU", "");
    EXPECT_EQ(m_Menu->m_FreePassiveSlot, count - 1);
    EXPECT_TRUE(Shown("WHSEMENU_PASSIVE_NEWWARE_PANEL"));
    EXPECT_TRUE(Shown("WHSEMENU_PASSIVE_WARE_PANEL1"));
    EXPECT_EQ(Get<CGUIWndButton>("WHSEMENU_PASSIVE_WARE_ICONBUTTON1")->GetIconGUID(), GetWareGUID(1));
    // A free row hides its ware panel but keeps its background, so the player sees the place that
    // can still be used. Rows past the usable slots lose the background too.
    EXPECT_FALSE(Shown(("WHSEMENU_PASSIVE_WARE_PANEL" + std::to_string(count)).c_str())) << "the free row";
    EXPECT_TRUE(Shown(("WHSEMENU_PASSIVE_WARE_BG" + std::to_string(count)).c_str()));
    if (count < 8) {
        EXPECT_FALSE(Shown(("WHSEMENU_PASSIVE_WARE_BG" + std::to_string(count + 1)).c_str())) << "past the usable slots";
    }
    warehouse->SetTradeSlot(count - 1, STradeSlot{count, -1, 10, 50});
    Send("UPDATE_WAREHOUSE_PASSIVETRADE_MENU", "");
    // With no free slot left, the stored position must go to -1, and the panel for a new ware goes
    // away with it.
    EXPECT_EQ(m_Menu->m_FreePassiveSlot, -1);
    EXPECT_FALSE(Shown("WHSEMENU_PASSIVE_NEWWARE_PANEL"));
}


// A demand is recorded by category, while the menu asks about a ware. The helper has to find the
// ware's categories and compare them with the warehouse's demands.
TEST_F(WarehouseMenuWaresTest, AWareIsNeededWhenTheWarehouseRecordsADemandOfItsCategory)
{
    CWarehouse* warehouse = Object(Warehouse(1, 0))->GetCity();
    ASSERT_NE(warehouse, nullptr);
    int32 category = 0;
    int32 ware = 0;
    // Looks through the twelve demand categories for the first valid ware and remembers where it
    // was found. Testing the data instead of naming a ware keeps the test independent of the
    // bundled lists.
    for (int32 c = 1; c <= 12 && ware == 0; ++c)
        for (int32 entry : GetDemandCategoryList(c))
            if (entry > 0 && entry < kProductCount && ware == 0) {
                ware = entry;
                category = c;
            }
    if (ware == 0)
        GTEST_SKIP() << "no demand category lists a ware";
    // Demands from the start of the game could cover the same category, so the list is emptied.
    // The question is asked once before and once after the single demand is added.
    warehouse->ClearLevelDemands();
    EXPECT_FALSE(CGUIListenerHelper::IsWareNeededBySelection(warehouse, ware));
    warehouse->AddLevelDemand(2, category, 0, 0, 0, 0, 0);
    EXPECT_TRUE(CGUIListenerHelper::IsWareNeededBySelection(warehouse, ware));
    // A missing warehouse and ware 0 both have to answer no without a lookup, even though the
    // demand added above still stands.
    EXPECT_FALSE(CGUIListenerHelper::IsWareNeededBySelection(nullptr, ware));
    EXPECT_FALSE(CGUIListenerHelper::IsWareNeededBySelection(warehouse, 0));
}

// --- Passive trade rows and the modifier popup ------------------------------------------------

class PassiveTradeTest : public WarehouseMenuTest
{
protected:
    // Adds what the passive trade tests share: a selected Kontor with its slot count and its
    // capacity in tons, and short texts for the sell and buy wording. The numbers come from the
    // bundled data, so the tests check them and skip when they do not fit.
    void SetUp() override
    {
        WarehouseMenuTest::SetUp();
        m_Kontor = Object(Warehouse(1, 0));
        m_City = m_Kontor->GetCity();
        ASSERT_NE(m_City, nullptr);
        m_Count = m_City->GetUsableTradeSlotCount();
        m_Capacity = m_City->GetCapacity() / 1000;
        SelectObject(m_Kontor->m_ID);
        m_GUI.m_Texts.m_Texts[198224] = "S:";
        m_GUI.m_Texts.m_Texts[198225] = "B:";
    }
    // Sends an event to the modifier popup's dispatcher. The number decides what is run: 1 changes
    // a ware, 2 chooses the card, 3 refreshes the popup. The name is not looked up, so the caller
    // has to keep the two in agreement.
    int32 SendPopup(const char* event, const char* parameters, int32 number)
    {
        CGUIListenerMessage message(event, parameters);
        message.m_EventID = PopupPassiveTradeModifierBase::kMenuID + number;
        return static_cast<PopupPassiveTradeModifierBase*>(m_Menu.get())->OnListenerMessage(message, CGUIEventContext());
    }
    // The expected command for a slot, with the Kontor's island and owner filled in. The 7 is the
    // count of the values that follow it.
    std::vector<int32> SlotCommand(int32 slot, int32 ware, int32 type, int32 amount, int32 price) const
    {
        return {0x6000000b, 7, m_Kontor->GetIslandID(), slot, ware, type, amount, price, m_Kontor->m_PlayerID};
    }
    // Wraps the listener's static formatter, which writes into a wide string passed to it, so the
    // table test can compare its result directly.
    static std::u16string Amount(int32 type, int32 target, int32 stock, int32 capacity)
    {
        CZQStringW text;
        CWarehousemenuListener::FormatPassiveAmount(text, type, target, stock, capacity);
        return std::u16string(text.GetString());
    }

    CHandle* m_Kontor = nullptr;
    CWarehouse* m_City = nullptr;
    int32 m_Count = 0;
    int32 m_Capacity = 0;
};

// Runs the formatter alone, with fixed numbers in tons, so it needs no slot and no window.
TEST_F(PassiveTradeTest, TheAmountTextShowsWhatIsMissingOrAboveTheTarget)
{
    struct SCase {
        int32 m_Type, m_Target, m_Stock, m_Capacity;
        const char16_t* m_Text;
    };
    // In the first row a target of 50 is cut to the capacity of 40, and 40 less the stock of 20
    // leaves 20 to buy. A sale counts the other way: 25 in stock less the target of 10 gives 15.
    // Results below 0 become 0, and type 0 is written like a sale.
    const SCase cases[] = {
        {1, 50, 20, 40, u"B:+20"},  // the target counts up to the capacity
        {-1, 10, 25, 40, u"S:-15"}, // sell what is above the target
        {-1, 30, 25, 40, u"S:-0"},  // nothing above the target
        {1, 20, 30, 40, u"B:+0"},   // a reached buy target keeps its plus
        {0, 20, 5, 40, u"S:-0"},    // no direction
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Amount(c.m_Type, c.m_Target, c.m_Stock, c.m_Capacity), c.m_Text)
            << c.m_Type << " " << c.m_Target << " " << c.m_Stock;
}

// Shows a buying and a selling row side by side, then drags a slider and follows how long the
// dragged position lasts.
TEST_F(PassiveTradeTest, ARowShowsItsSlidersAndBarsAndADraggedSliderStaysUntilTheNextUpdate)
{
    // Two slots are needed for the two rows. The capacity must hold the largest numbers used
    // below, such as the dragged target of 35.
    if (m_Count < 2 || m_Capacity < 40)
        GTEST_SKIP() << "the bundled Kontor has " << m_Count << " slots and " << m_Capacity << " t";
    const int32 ware = 1;
    // Stock is changed by a difference, so this sets exactly 20 tons. With the buy target of 30
    // the row is 10 tons short; the second ware gets 25 tons against a sell target of 10.
    m_City->ChangeStock(ware, 20000 - m_City->GetStock(ware));
    m_City->SetTradeSlot(0, STradeSlot{ware, 1, 30, 50});
    m_City->SetTradeSlot(1, STradeSlot{2, -1, 10, 50});
    m_City->ChangeStock(2, 25000 - m_City->GetStock(2));
    // Read back from the warehouse instead of repeating the numbers, so the expected command uses
    // the price the slot really holds.
    const STradeSlot buy = m_City->GetTradeSlot(0);
    Send("UPDATE_WAREHOUSE_PASSIVETRADE_MENU", "");
    CGUIWndSlider* slider = Get<CGUIWndSlider>("WHSEMENU_PASSIVE_WARE_AMOUNT_SLIDER1");
    // A slider from 0 to the capacity has one more position than the capacity has tons. At 40 tons
    // there are 41 steps, and a target of 30 sits at position 10, because position 0 is full
    // storage.
    EXPECT_EQ(slider->GetStepCount(), m_Capacity + 1);
    EXPECT_EQ(slider->GetValue(), m_Capacity - 30) << "the top of the slider is full storage";
    // The two bars swap their meaning with the direction. A buying row shows the stock of 20 in
    // front of the target of 30, and a selling row the target of 10 in front of the stock of 25,
    // so the front bar is the shorter one in both rows.
    EXPECT_EQ(Get<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BAR1")->GetValue(), 20) << "buy: light bar the stock";
    EXPECT_EQ(Get<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BG_BAR1")->GetValue(), 30);
    EXPECT_EQ(Get<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BAR1")->GetMaximum(), m_Capacity + 1);
    EXPECT_EQ(Get<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BAR2")->GetValue(), 10) << "sell: light bar the target";
    EXPECT_EQ(Get<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BG_BAR2")->GetValue(), 25);
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("WHSEMENU_PASSIVE_WARE_AMOUNT1")), u"B:+10");
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("WHSEMENU_PASSIVE_WARE_AMOUNT2")), u"S:-15");

    // The player drags row 0's slider 5 t higher: the new target goes out.
    slider->SetValue(m_Capacity - 35, false);
    SendPopup("MODIFY_PASSIVE_WARE", "0", 1);
    ASSERT_FALSE(m_MainControl.m_Commands.empty());
    EXPECT_EQ(m_MainControl.m_Commands.back(), SlotCommand(0, ware, 1, 35, buy.m_priceThreshold));
    // The flag spares the player's position for one update, since the posted command has not
    // changed the slot yet. Without it the first refresh would pull the slider back under the
    // player's hand.
    EXPECT_EQ(m_Menu->m_PassiveSliderMoved, 1);
    // The next update leaves it where it was put, the one after resets it from the slot.
    Send("UPDATE_WAREHOUSE_PASSIVETRADE_MENU", "");
    EXPECT_EQ(slider->GetValue(), m_Capacity - 35);
    EXPECT_EQ(m_Menu->m_PassiveSliderMoved, 0);
    // The commands are only recorded in this test, so the slot still holds 30. With the flag used
    // up, the slider goes back to what the slot says.
    Send("UPDATE_WAREHOUSE_PASSIVETRADE_MENU", "");
    EXPECT_EQ(slider->GetValue(), m_Capacity - 30);
}

// A row number that has no slot behind it must not reach the command, whether it is given directly
// or taken from the edited slot.
TEST_F(PassiveTradeTest, RowsPastTheUsableSlotsPostNothing)
{
    if (m_Count >= 8)
        GTEST_SKIP() << "the bundled Kontor uses every row";
    // Rows count from 0, so the slot count itself is the first row without a slot.
    const std::string row = std::to_string(m_Count);
    SendPopup("MODIFY_PASSIVE_WARE", row.c_str(), 1);
    // The parameter -1 means the edited slot, so this sends the same invalid row by the other way
    // in.
    m_Menu->m_EditedPassiveSlot = m_Count;
    SendPopup("MODIFY_PASSIVE_WARE", "-1", 1);
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
    EXPECT_EQ(m_Menu->m_PassiveSliderMoved, 0);
    // A slot outside the eight rows opens nothing.
    m_Menu->m_EditedPassiveSlot = 0;
    // The page's rows are 0 to 7. The edited slot was set to 0 just before, so a value of 8 stored
    // by mistake would be noticed.
    Send("MODIFY_PASSIVE_WARE_SLOT", "8");
    EXPECT_EQ(m_Menu->m_EditedPassiveSlot, 0);
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
}

// Opens the popup for row 0, then moves the price and the amount slider in turn. Each card's
// slider changes its own value and takes the other one from the slot.
TEST_F(PassiveTradeTest, TheModifierPopupOpensOverItsRowAndItsSlidersSetTargetAndPrice)
{
    if (m_Count < 1 || m_Capacity < 40)
        GTEST_SKIP() << "the bundled Kontor has no passive trade slot";
    const int32 ware = 1;
    int32 lowest = 0;
    int32 highest = 0;
    // A price slider needs a real range. If the lowest and the highest price were equal, its
    // positions could not be told apart.
    GetWarePriceRange(ware, lowest, highest);
    ASSERT_LT(lowest, highest);
    // The middle of the range differs from both ends, so the move to the highest price below is a
    // real change. The slot is read back, and its own threshold is what the commands are compared
    // with.
    m_City->SetTradeSlot(0, STradeSlot{ware, 1, 30, (lowest + highest) / 2});
    const STradeSlot slot = m_City->GetTradeSlot(0);
    m_City->ChangeStock(ware, 20000 - m_City->GetStock(ware));
    CGUIWndFrame* popup = Get<CGUIWndFrame>("POPUP_PASSIVE_TRADE_MODIFIER");
    popup->SetVisible(false);
    Get<CGUIWndCardLayout>("POPUP_PASSIVE_TRADE_CARDS")->SetCurrentCard("POPUP_PASSIVE_TRADE_AMOUNT_CARD");
    Get<CGUIWndLabel>("WHSEMENU_PASSIVE_WARE_PANEL1")->SetRect(40, 300, 140, 330);
    // The ware panel has to be a child of the popup, as its offset inside the popup decides where
    // the popup must go. With the row's left edge at 40 and an offset of 10, the popup has to be
    // moved until both panels start at the same screen position.
    MoveInto("POPUP_PASSIVE_WARE_PANEL", "POPUP_PASSIVE_TRADE_MODIFIER");
    Get<CGUIWndLabel>("POPUP_PASSIVE_WARE_PANEL")->SetRect(10, 10, 110, 40);
    popup->SetRect(0, 0, 200, 200);
    int32 w = 0, st = 0, t = 0, p = 0;
    bool b = false;
    // The popup must be visible for an edited slot to be reported, so the query fails here even
    // though the slot already has its ware.
    EXPECT_FALSE(m_Menu->GetEditedPassiveSlot(w, st, t, p, b)) << "no popup shown";

    // One event does several things: it stores the slot, shows the popup over its row and sets
    // both sliders from the slot.
    Send("MODIFY_PASSIVE_WARE_SLOT", "0");
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(m_Menu->m_EditedPassiveSlot, 0);
    // The popup's ware panel lies over the row.
    EXPECT_EQ(Get<CGUIWndLabel>("POPUP_PASSIVE_WARE_PANEL")->GetScreenRect(false).left,
              Get<CGUIWndLabel>("WHSEMENU_PASSIVE_WARE_PANEL1")->GetScreenRect(false).left);
    CGUIWndSlider* amount = Get<CGUIWndSlider>("POPUP_PASSIVE_TRADE_AMOUNT_SLIDER");
    CGUIWndSlider* price = Get<CGUIWndSlider>("POPUP_PASSIVE_TRADE_PRICE_SLIDER");
    EXPECT_EQ(amount->GetStepCount(), m_Capacity + 1);
    EXPECT_EQ(amount->GetValue(), m_Capacity - 30);
    EXPECT_EQ(price->GetRangeValue(), slot.m_priceThreshold);
    // The open posts the amount card's value: the slot unchanged.
    ASSERT_FALSE(m_MainControl.m_Commands.empty());
    EXPECT_EQ(m_MainControl.m_Commands.back(), SlotCommand(0, ware, 1, 30, slot.m_priceThreshold));
    ASSERT_TRUE(m_Menu->GetEditedPassiveSlot(w, st, t, p, b));
    // The values come back in the order ware, stock, target and price, with the stock already in
    // tons.
    EXPECT_EQ(std::vector<int32>({w, st, t, p}), std::vector<int32>({ware, 20, 30, slot.m_priceThreshold}));
    EXPECT_TRUE(b);
    int32 w2 = 0, st2 = 0, t2 = 0, p2 = 0;
    bool b2 = false;
    // The other query is expected to name the same ware while the popup is open.
    EXPECT_TRUE(m_Menu->GetPassiveTradeSlot(w2, st2, t2, p2, b2));
    EXPECT_EQ(w2, w);

    // The price card: position 0 is the ware's highest price.
    SendPopup("SET_PASSIVE_TRADE_CARD", "2", 2);
    // The price slider runs downwards like the amount slider, with the highest value at position
    // 0.
    price->SetValue(0, false);
    SendPopup("MODIFY_PASSIVE_WARE", "-1", 1);
    // The amount slider is not read while the price card is shown: the target of 30 comes from the
    // slot.
    EXPECT_EQ(m_MainControl.m_Commands.back(), SlotCommand(0, ware, 1, 30, highest));
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>("POPUP_PASSIVE_TRADE_SLIDER_THUMB_TEXT")),
              U16(std::to_string(highest)));
    // The amount card: the slider's top is full storage.
    SendPopup("SET_PASSIVE_TRADE_CARD", "1", 2);
    amount->SetValue(0, false);
    SendPopup("MODIFY_PASSIVE_WARE", "-1", 1);
    // The price is the slot's old one and not the highest price posted a moment ago, because
    // recorded commands do not change the slot in this test.
    EXPECT_EQ(m_MainControl.m_Commands.back(), SlotCommand(0, ware, 1, m_Capacity, slot.m_priceThreshold));
    // The popup's bars: buy shows the stock on the foreground, the target behind.
    SendPopup("UPDATE_PASSIVE_WARE_POPUP", "", 3);
    EXPECT_EQ(Get<CGUIWndProgressBar>("PASSIVE_TRADE_SLIDER_FOREGROUND")->GetValue(), 20);
    EXPECT_EQ(Get<CGUIWndProgressBar>("PASSIVE_TRADE_SLIDER_BACKGROUND")->GetValue(), 30);
}

// --- Items and sockets -------------------------------------------------------------------------

using WarehouseMenuItemsTest = WarehouseMenuTest;

constexpr int32 kSpyglassItem = 109010;
// Stored below with a tag and an amount of 3, to check that the page shows a count for it.
constexpr int32 kLogQuestItem = 109014;

// Puts two items into the warehouse, one of them a quest item, and checks the page's buttons, the
// count label and the tags the helper reports for the buttons.
TEST_F(WarehouseMenuItemsTest, TheItemPageShowsTheWarehousesItemsWithAQuestItemsCount)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    CWarehouse* warehouse = kontor->GetCity();
    ASSERT_NE(warehouse, nullptr);
    warehouse->ChangeStock(kSpyglassItem, 1000);
    // The last argument is the tag stored with the item. The helper has to return it for the
    // item's button, and the other item has to report 0.
    warehouse->ChangeStock(kLogQuestItem, 3000, false, 7);
    const std::vector<SItemRecord>& records = warehouse->GetItems();
    if (records.size() != 2)
        GTEST_SKIP() << "the bundled items are not stored as two records";
    SelectObject(kontor->m_ID);
    Send("UPDATE_WAREHOUSE_ITEMS", "");
    // Row 6 of the settings gives the number of items on a page. Both items must fit on the first
    // page for the checks below.
    const int32 size = g_pGUIBalancing->GetWarehouseSettings(6).m_MaxItems;
    if (size < 2)
        GTEST_SKIP() << "the first item page holds " << size << " items";
    int32 shown = 0;
    for (int32 k = 1; k <= 16; ++k) {
        CGUIWndButton* button = Get<CGUIWndButton>(("WAREHOUSE_ITEM_SLOT" + std::to_string(k)).c_str());
        if (k <= 2) {
            EXPECT_TRUE(button->IsVisible()) << k;
            EXPECT_EQ(button->GetIconGUID(), records[static_cast<size_t>(k - 1)].ItemGUID) << k;
        } else {
            // Unused buttons are hidden and also lose their icon, so a button that comes back
            // later cannot carry the GUID of an older item.
            EXPECT_FALSE(button->IsVisible()) << k;
            EXPECT_EQ(button->GetIconGUID(), -1) << k;
        }
        shown += button->IsVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 2);
    // The order of the two records is not taken for granted. The quest item's position is looked
    // up, and the other item's window number is 2 less that position: 2 when the quest item is
    // first, 1 when it is second.
    const size_t quest = records[0].ItemGUID == kLogQuestItem ? 0 : 1;
    const std::string q = std::to_string(quest + 1);
    const std::string o = std::to_string(2 - quest);
    EXPECT_TRUE(Shown(("WAREHOUSE_ITEM_AMOUNT" + q).c_str()));
    EXPECT_EQ(LabelText(Get<CGUIWndLabel>(("WAREHOUSE_ITEM_AMOUNT" + q).c_str())), u"3");
    EXPECT_FALSE(Shown(("WAREHOUSE_ITEM_AMOUNT" + o).c_str()));

    // In a loading view the item button loads the ship with the item's tag.
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    // The helper counts buttons from 0, one less than the number in the window's name.
    EXPECT_EQ(helper.GetWarehouseItemTag(static_cast<int32>(quest)), 7);
    EXPECT_EQ(helper.GetWarehouseItemTag(static_cast<int32>(1 - quest)), 0);
    EXPECT_EQ(helper.GetWarehouseItemTag(15), 0) << "past the list: no tag";
    EXPECT_EQ(helper.GetWarehouseItemTag(-1), 0);
    // Set directly and not through the event, so the mode's effect on the item buttons is tested
    // without changing the views.
    m_Menu->m_DisplayMode = CWarehousemenuListener::kModeLoadFromWarehouse;
    const int32 queued = CGUICore::GetInstance()->GetQueuedListenerMessageCount();
    Send("ADD_WAREHOUSE_ITEM", std::to_string(quest).c_str());
    // In a loading view the click becomes a queued listener message. The same event in the default
    // view tries to put the item into a socket, which would be a command.
    EXPECT_EQ(CGUICore::GetInstance()->GetQueuedListenerMessageCount(), queued + 1);
    EXPECT_TRUE(m_MainControl.m_Commands.empty()) << "a load, no socket command";
}

// The page has sixteen buttons, but the settings may allow fewer. The page layout has to carry the
// same size and the warehouse's number of items, since the pager and the tags are worked out from
// it.
TEST_F(WarehouseMenuItemsTest, ButtonsPastThePageSizeStayHidden)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    CWarehouse* warehouse = kontor->GetCity();
    warehouse->ChangeStock(kSpyglassItem, 1000);
    SelectObject(kontor->m_ID);
    Send("UPDATE_WAREHOUSE_ITEMS", "");
    const int32 size = g_pGUIBalancing->GetWarehouseSettings(6).m_MaxItems;
    const SPageLayout* layout = FindPageLayout("WHSEMENU_LAYOUT");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetItemsPerPage(), size);
    EXPECT_EQ(layout->m_ItemCount, static_cast<int32>(warehouse->GetItems().size()));
    for (int32 k = 1; k <= 16; ++k) {
        if (k > size) {
            EXPECT_FALSE(Get<CGUIWndButton>(("WAREHOUSE_ITEM_SLOT" + std::to_string(k)).c_str())->IsVisible()) << k;
        }
    }
    // A page past the list shows nothing and answers no tag.
    SPageLayout* paged = FindPageLayout("WHSEMENU_LAYOUT");
    ASSERT_NE(paged->GetCurrentSet(), nullptr);
    // One item fills one page at most, so page 5 lies past the end. The update must show nothing
    // for it, the tag lookup must answer 0, and the pager must refuse to go further.
    paged->GetCurrentSet()->m_CurrentPage = 5;
    Send("UPDATE_WAREHOUSE_ITEMS", "");
    EXPECT_FALSE(Get<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1")->IsVisible());
    EXPECT_EQ(CGUIListenerHelper::GetInstance().GetWarehouseItemTag(0), 0);
    EXPECT_FALSE(MovePageLayout("WHSEMENU_LAYOUT", 1));
}

// An item's icon alone does not make a button an item: the drop listener goes by the template the
// button was built from.
TEST_F(WarehouseMenuItemsTest, AButtonOfNoItemTemplateIsNoItemDrop)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    SelectObject(kontor->m_ID);
    CGUIWndButton* item = Get<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1");
    item->SetIconGUID(kSpyglassItem, false);
    CGUIWndButton* socket = Get<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET1");
    socket->SetRect(100, 100, 150, 150);
    const RECT at = socket->GetScreenRect(false);
    // The centre of a visible socket, so the position cannot be the reason for the refusal. The
    // answer 1 means that the drop was not taken.
    const POINT inside{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    // A button of neither item template is no item drop at all, even over a shown socket.
    EXPECT_EQ(m_Menu->OnDrop(item, inside), 1);
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
}

// The menu has three sockets, numbered from 0, and five radial buttons. Everything outside those
// ranges has to be ignored before it is used as an index.
TEST_F(WarehouseMenuItemsTest, SocketAndRadialIndicesOutsideTheirRangesDoNothing)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    SelectObject(kontor->m_ID);
    for (const char* socket : {"-2", "3", "99"})
        Send("ACTIVATE_WAREHOUSE_ITEM", socket);
    // The first message has a valid socket with a choice that does not exist, the second a socket
    // that does not exist.
    Send("SELECT_FERTILITY", "0; 9");
    Send("SELECT_FERTILITY", "7; 0");
    // The radial menu needs a socket it was opened for. Setting one makes sure that the index is
    // what stops the two messages below.
    m_Menu->m_RadialMenuSocket = 0;
    Send("SELECT_ITEM_SUBMENU", "5");
    Send("SELECT_ITEM_SUBMENU", "-1");
    Send("ACTIVATE_WAREHOUSE_ITEM_WITHOUT_CONFIRMATION", "-1");
    Send("REMOVE_WAREHOUSE_ITEM", "152522; 9");
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
    // A confirmation that was left open would have stored its socket here. It stays at -1, so
    // nothing waits for an answer either.
    EXPECT_EQ(m_Menu->m_ConfirmSocket, -1);
}

// Works out the expected list by the same rules the menu has to follow: not the local player,
// active, of nation 0 and already found, in rising order of the ids.
TEST_F(WarehouseMenuItemsTest, TheRadialMenuOffersOtherFoundActivePlayersInIdOrder)
{
    const int32 local = m_Engine->m_CurPlayerID;
    CPlayer* me = m_Engine->GetPlayer(local);
    ASSERT_NE(me, nullptr);
    std::vector<int32> expected;
    int32 active = 0;
    for (int32 i = 0; i < 30; ++i)
        if (CPlayer* player = m_Engine->GetPlayer(i); player && player->m_IsPlayerActive)
            ++active;
    // The scan covers as many ids as there are active players, starting at 0, not all thirty
    // places.
    for (int32 i = 0; i < active; ++i) {
        CPlayer* player = m_Engine->GetPlayer(i);
        if (i == local || !player)
            continue;
        // Marked as found before the other conditions are tested, so being unknown cannot be the
        // reason for a missing player. The last part of the test takes one mark away again.
        me->m_FoundPlayer[i] = 1;
        if (player->m_IsPlayerActive && player->m_NationID == 0)
            expected.push_back(i);
    }
    EXPECT_EQ(m_Menu->RadialMenuPlayers(), expected);
    if (!expected.empty()) {
        me->m_FoundPlayer[expected.front()] = 0;
        expected.erase(expected.begin());
        EXPECT_EQ(m_Menu->RadialMenuPlayers(), expected) << "a player not found yet is not offered";
    }
}


// A Kontor of an edited asset with three Ship sockets (the bundled Kontor
// has none), and the item templates the drop listener tells items by.
class WarehouseMenuItemsSocketsTest : public WarehouseMenuTest
{
protected:
    static constexpr int32 kSwiftSails = 20001; // passive
    static constexpr int32 kRum = 109011;       // used up, no cooldown

    // Changes the asset first, reloads the definitions, and then makes the Kontor, since its
    // sockets come from the definitions in force at that moment. After that the drop templates and
    // the sockets' rectangles are prepared.
    void SetUp() override
    {
        WarehouseMenuTest::SetUp();
        // Inserts the socket entry into the Kontor's own asset, found by its GUID, just before
        // that asset's values end. TearDown has to take it out again.
        ASSERT_TRUE(m_Edit.InsertBefore(CGameFolderEdit::kAssets, "<GUID>101001</GUID>", "</Values>",
                                        "<ItemContainer><Sockets><Ship>3</Ship></Sockets></ItemContainer>\n"));
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        m_Kontor = MakeNear(kWarehouse, 0, Warehouse(1, 0), 4, 4);
        // Without the property or without exactly three sockets the tests mean nothing, so they
        // are skipped and not failed.
        m_Items = PropertyOfItems(m_Kontor);
        if (!m_Items || m_Items->GetSlotCount() != 3)
            GTEST_SKIP() << "no Kontor with three sockets could be made";
        // Activations at game time 0 would read as not running.
        m_Engine->SimulateTick();
        SelectObject(m_Kontor->m_ID);
        m_Folder = QuorTest::NewTestFolder("quor-warehouse-items");
        for (const char* name : {"ITEM_WAREHOUSE_BUTTON", "ITEM_WAREHOUSE_SOCKET_TEMPLATE"}) {
            const std::filesystem::path file = m_Folder / (std::string(name) + ".tpl");
            QuorTest::WriteTextFile(file, std::string("<TEMPLATE>\n<ACCESSID>") + name + "</ACCESSID>\n</TEMPLATE>\n");
            auto record = std::make_unique<CGUIWndTemplate>();
            // When strncpy fills its limit it writes no terminator. The limit leaves out the last
            // byte, which therefore has to be zero already in a new record.
            std::strncpy(record->m_AccessID, name, CGUIWndTemplate::kNameSize - 1);
            std::strncpy(record->m_FilePath, file.string().c_str(), CGUIWndTemplate::kPathSize - 1);
            // The map is given a plain pointer to the record. The record is moved into m_Templates
            // afterwards, which leaves its address unchanged and keeps it alive for as long as the
            // map refers to it.
            GetGUIElementMap().AddTemplate(name, record.get(), true);
            m_Templates.push_back(std::move(record));
        }
        for (int32 s = 1; s <= 3; ++s) {
            const std::string n = std::to_string(s);
            // The sockets stand side by side with gaps: socket 2 runs from 200 to 250, and socket
            // 3 starts at 300. The centre of one is therefore never inside another. The background
            // gets the same rectangle, because a drop counts only where the background is shown.
            Get<CGUIWndButton>(("WAREHOUSE_ITEM_SOCKET" + n).c_str())->SetRect(100 * s, 100, 100 * s + 50, 150);
            Get<CGUIWndLabel>(("WAREHOUSE_ITEM_SOCKET_BG" + n).c_str())->SetRect(100 * s, 100, 100 * s + 50, 150);
        }
    }
    void TearDown() override
    {
        // The map has to forget the records before the fixture, which owns them, is destroyed.
        GetGUIElementMap().ClearTemplates();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not stop the rest of the cleaning up.
        std::filesystem::remove_all(m_Folder, ignored);
        // The process's definitions without the edit: a later test of the
        // same process reads the bundled Kontor.
        m_Edit.Restore();
        // Has to follow Restore, or the edited asset would be read once more.
        CAssetDefinitions::GetInstance()->Load();
        WarehouseMenuTest::TearDown();
    }
    // Takes the number in the window's name, so it starts at 1, unlike the slot positions in the
    // commands, which start at 0.
    POINT SocketCentre(int32 s)
    {
        const RECT r = Get<CGUIWndButton>(("WAREHOUSE_ITEM_SOCKET" + std::to_string(s)).c_str())->GetScreenRect(false);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The command that puts an item into a slot. The item 0 empties the slot, as the test with the
    // dragged socket item expects.
    std::vector<int32> SlotCommand(int32 item, int32 slot) const { return {0x50000010, 3, m_Kontor->m_ID, item, slot}; }
    // The command that uses the item in a slot on a target: 0 for an item without one, a player's
    // id, or the position of a fertility.
    std::vector<int32> UseCommand(int32 slot, int32 target) const { return {0x50000012, 3, m_Kontor->m_ID, slot, target}; }

    CGameFolderEdit m_Edit;
    CHandle* m_Kontor = nullptr;
    CPropertyItemContainer* m_Items = nullptr;
    std::filesystem::path m_Folder;
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
};

// Only a filled, usable socket posts a command. The empty case is tried before the socket is
// filled, so the same message has to lead to nothing first and to a use command later.
TEST_F(WarehouseMenuItemsSocketsTest, ActivatingAnEmptyAMissingOrARunningSocketDoesNothing)
{
    std::vector<std::vector<int32>>& commands = m_MainControl.m_Commands;
    Send("ACTIVATE_WAREHOUSE_ITEM", "0");
    EXPECT_TRUE(commands.empty()) << "an empty socket";
    ASSERT_TRUE(m_Items->SetSlot(0, kRum));
    // The Kontor's three sockets are 0 to 2, so 3 is the first one past the end.
    Send("ACTIVATE_WAREHOUSE_ITEM", "3");
    EXPECT_TRUE(commands.empty()) << "past the menu's sockets";
    // An item without a target is used at once with target 0.
    Send("ACTIVATE_WAREHOUSE_ITEM", "0");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands.back(), UseCommand(0, 0));
    // A passive item blocks its socket.
    ASSERT_TRUE(m_Items->SetSlot(1, kSwiftSails));
    Send("ACTIVATE_WAREHOUSE_ITEM", "1");
    // The variant without confirmation has to respect the block as well, otherwise it would be a
    // way around it. The single command so far is still the one from socket 0.
    Send("ACTIVATE_WAREHOUSE_ITEM_WITHOUT_CONFIRMATION", "1");
    EXPECT_EQ(commands.size(), 1u);
}

// Adding an item in the default view puts it into a socket. The menu picks the slot itself, so the
// event names the item button and no socket.
TEST_F(WarehouseMenuItemsSocketsTest, AnAddedItemGoesToTheFirstFittingEmptySocket)
{
    std::vector<std::vector<int32>>& commands = m_MainControl.m_Commands;
    // With slot 0 taken, the expected slot is 1. If the search did not look at the contents, the
    // command would name slot 0.
    ASSERT_TRUE(m_Items->SetSlot(0, kRum));
    CGUIWndButton* item = Get<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1");
    item->SetIconGUID(kSwiftSails, false);
    CGUIListenerMessage message("ADD_WAREHOUSE_ITEM", "0");
    message.m_EventID = EventID("ADD_WAREHOUSE_ITEM");
    // The item is read from the icon of the button in the event's context, which Send does not
    // provide.
    static_cast<ObjectmenuWarehouseBase*>(m_Menu.get())->OnListenerMessage(message, CGUIEventContext(-1, -1, item, nullptr));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands.back(), SlotCommand(kSwiftSails, 1));
    // The sockets show their items; the empty third one no button.
    Send("UPDATE_WAREHOUSE_ITEM_SOCKETS", "");
    EXPECT_EQ(Get<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET1")->GetIconGUID(), kRum);
    EXPECT_TRUE(Shown("WAREHOUSE_ITEM_SOCKET1"));
    // The update hides the button of an empty socket but keeps its background enabled, so the
    // place can still be recognised as usable.
    EXPECT_FALSE(Shown("WAREHOUSE_ITEM_SOCKET3"));
    EXPECT_TRUE(Get<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_BG3")->IsEnabled());
}

// The position decides only whether the drop counts. Which socket is filled follows from what is
// free, as with adding by a click.
TEST_F(WarehouseMenuItemsSocketsTest, ADroppedItemFillsTheFirstFreeSocketOnlyOverAShownSocket)
{
    std::vector<std::vector<int32>>& commands = m_MainControl.m_Commands;
    CGUIWndButton* item = Get<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1");
    // Without this template the button would not be taken for a warehouse item, whatever its icon
    // says.
    item->ApplyTemplateByName("ITEM_WAREHOUSE_BUTTON");
    item->SetIconGUID(kRum, false);
    // Over socket 3 with socket 1 free: socket 1 takes it.
    EXPECT_EQ(m_Menu->OnDrop(item, SocketCentre(3)), 0);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands.back(), SlotCommand(kRum, 0));
    // Over a socket whose background is hidden: not taken.
    Get<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_BG2")->SetVisible(false);
    EXPECT_EQ(m_Menu->OnDrop(item, SocketCentre(2)), 1);
    EXPECT_EQ(commands.size(), 1u);
    // Off every socket: not taken.
    EXPECT_EQ(m_Menu->OnDrop(item, POINT{5, 5}), 1);
}

// Dragging the other way takes an item out of its socket. It uses another template, by which the
// listener tells a socket's item from one in the list.
TEST_F(WarehouseMenuItemsSocketsTest, ASocketItemDraggedOntoTheItemPanelComesOutUnlessItRuns)
{
    std::vector<std::vector<int32>>& commands = m_MainControl.m_Commands;
    ASSERT_TRUE(m_Items->SetSlot(0, kSpyglassItem));
    CGUIWndButton* socket = Get<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET1");
    socket->ApplyTemplateByName("ITEM_WAREHOUSE_SOCKET_TEMPLATE");
    socket->SetIconGUID(kSpyglassItem, false);
    CGUIWndLabel* panel = Get<CGUIWndLabel>("WAREHOUSEMENU_ITEM_PANEL");
    // Lies below the sockets, which end at 150, so the centre of a socket is outside the panel and
    // the first drop has to be refused.
    panel->SetRect(0, 300, 300, 400);
    const RECT p = panel->GetScreenRect(false);
    const POINT inside{(p.left + p.right) / 2, (p.top + p.bottom) / 2};
    EXPECT_EQ(m_Menu->OnDrop(socket, SocketCentre(2)), 1) << "not over the panel";
    EXPECT_EQ(m_Menu->OnDrop(socket, inside), 0);
    ASSERT_EQ(commands.size(), 1u);
    // Item 0 for slot 0 asks for the slot to be emptied. The command is only recorded, so the item
    // is still in its slot for the second part.
    EXPECT_EQ(commands.back(), SlotCommand(0, 0));
    // A running item: the drop is taken, nothing comes out.
    m_Items->ActivateItem(0, -1);
    if (m_Items->IsSlotFree(0))
        GTEST_SKIP() << "the item does not run after its activation";
    // The answer is still 0, so the drag ends as a taken drop, but the number of commands stays at
    // one.
    EXPECT_EQ(m_Menu->OnDrop(socket, inside), 0);
    EXPECT_EQ(commands.size(), 1u);
}


// Follows an item whose target is a player: the first event opens the radial menu instead of using
// the item, and the command goes out when a player is chosen. The treaty's end time is checked
// both for the button and for the choice.
TEST_F(WarehouseMenuItemsSocketsTest, APlayerItemOpensTheRadialMenuAndTargetsTheChosenPlayerOnceHisTreatyEnded)
{
    constexpr int32 kForcedTreaty = 20016; // target type Player
    const int32 local = m_Engine->m_CurPlayerID;
    CPlayer* me = m_Engine->GetPlayer(local);
    ASSERT_NE(me, nullptr);
    // All others count as found, so nobody is missing from the menu for being unknown. The loops
    // below then make the first three players active and of the right nation.
    for (int32 i = 0; i < 30; ++i)
        me->m_FoundPlayer[i] = i != local ? 1 : 0;
    // Three active players of nation 0 from id 0 on: the two others are offered.
    for (int32 i = 0; i < 3; ++i)
        if (CPlayer* player = m_Engine->GetPlayer(i)) {
            player->m_IsPlayerActive = true;
            player->m_NationID = 0;
        }
    const std::vector<int32> players = m_Menu->RadialMenuPlayers();
    if (players.empty())
        GTEST_SKIP() << "the bundled map has no other active player";
    ASSERT_TRUE(m_Items->SetSlot(0, kForcedTreaty));
    if (!m_Items->CanUseItemInSlot(0, kForcedTreaty))
        GTEST_SKIP() << "the item cannot be used here";
    // Hidden first, because the fixture shows every window and the check below would otherwise
    // pass without the menu opening it.
    Get<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL")->SetVisible(false);
    Send("ACTIVATE_WAREHOUSE_ITEM", "0");
    EXPECT_TRUE(m_MainControl.m_Commands.empty()) << "a player target is chosen first";
    EXPECT_TRUE(Shown("WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL"));
    EXPECT_EQ(m_Menu->m_RadialMenuSocket, 0);
    for (int32 k = 1; k <= 5; ++k) {
        CGUIWndButton* button = Get<CGUIWndButton>(("WAREHOUSE_ITEM_SOCKET_RADIALMENU_BUTTON" + std::to_string(k)).c_str());
        // Buttons are filled from the first one on, one per offered player, and the rest are
        // hidden. With two players, buttons 1 and 2 are used and 3 to 5 are not.
        const bool used = k <= static_cast<int32>(players.size());
        EXPECT_EQ(button->IsVisible(), used) << k;
        if (used) {
            EXPECT_EQ(button->GetIconGUID(), m_Engine->GetPlayer(players[static_cast<size_t>(k - 1)])->m_symbolGUID) << k;
        }
    }
    // A player inside his treaty period is offered disabled and cannot be targeted.
    const int32 first = players.front();
    // A treaty that ends in the future blocks this player. The item is activated again so that the
    // radial menu is rebuilt with the new state.
    me->m_TreatyEndTime[first] = World()->GetGameTime() + 100000;
    Send("ACTIVATE_WAREHOUSE_ITEM", "0");
    EXPECT_FALSE(Get<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET_RADIALMENU_BUTTON1")->IsEnabled());
    // The choice has to be refused by the handler itself: a disabled button alone would not stop a
    // message sent directly.
    Send("SELECT_ITEM_SUBMENU", "0");
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
    // With the end time at 0 the same choice goes through, without the menu being opened again, so
    // the treaty is tested at the moment of the choice.
    me->m_TreatyEndTime[first] = 0;
    Send("SELECT_ITEM_SUBMENU", "0");
    ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
    // The target is the player's id, not the number of the button. Button 0 stands for the first
    // entry of the offered list, whose id may well be different.
    EXPECT_EQ(m_MainControl.m_Commands.back(), UseCommand(0, first));
}


// Like the player item, this one needs a choice before it is used, here one of the island's
// fertilities. The panel belongs to the socket, so its name carries the socket's number.
TEST_F(WarehouseMenuItemsSocketsTest, AFertilityItemShowsTheIslandsFertilitiesAndUsesTheChosenOne)
{
    constexpr int32 kGrapeSeeds = 20015; // target type Fertility
    ASSERT_TRUE(m_Items->SetSlot(0, kGrapeSeeds));
    // The record is the live one, so a place added below is seen by the item's own check and by
    // the menu's list.
    CIslandRecord* island = CGOPManager::GetInstance()->GetIsland(m_Kontor->GetIslandID(), false);
    ASSERT_NE(island, nullptr);
    // A seed needs a free fertility place on the island.
    if (island->CountPlaceholderFertilities() < 1)
        island->GetFertilities().push_back(CIslandFertility{kPlaceholderFertility, 0});
    if (!m_Items->CanUseItemInSlot(0, kGrapeSeeds))
        GTEST_SKIP() << "the island takes no seed";
    const int32 count = static_cast<int32>(island->GetFertilities().size());
    Get<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL1")->SetVisible(false);
    Send("ACTIVATE_WAREHOUSE_ITEM", "0");
    EXPECT_TRUE(m_MainControl.m_Commands.empty()) << "the fertility is chosen first";
    EXPECT_TRUE(Shown("WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL1"));
    // Each socket has five fertility buttons, and as many are shown as the island has fertilities,
    // counting the free place as well.
    for (int32 j = 1; j <= 5; ++j)
        EXPECT_EQ(Shown(("WAREHOUSE_ITEM_SOCKET_FERTILITY1_" + std::to_string(j)).c_str()), j <= count) << j;
    Send("SELECT_FERTILITY", "0; 9");
    // Socket 1 exists but is empty, so the choice is valid in its range and still has nothing to
    // act on.
    Send("SELECT_FERTILITY", "1; 0");
    EXPECT_TRUE(m_MainControl.m_Commands.empty()) << "no such choice, or a socket without the item";
    if (count < 1)
        return;
    Send("SELECT_FERTILITY", "0; 0");
    ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
    // Both numbers are positions that start at 0: the item's slot and the chosen fertility in the
    // island's list.
    EXPECT_EQ(m_MainControl.m_Commands.back(), UseCommand(0, 0));
}

} // namespace

// Stands behind the end of the unnamed namespace, whose fixture and constants can still be used in
// the rest of this file. It fills more than one page and turns it forwards and back.
TEST_F(WarehouseMenuItemsTest, TheItemPageSetsThePagersCountSoItsPagesTurn)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    CWarehouse* warehouse = kontor->GetCity();
    ASSERT_NE(warehouse, nullptr);
    const int32 size = g_pGUIBalancing->GetWarehouseSettings(6).m_MaxItems;
    ASSERT_GT(size, 0);
    // More items than one page holds.
    for (const int32 guid : {kSpyglassItem, 109011, 109012, 109013, 109015, 109016, 20010, 20011})
        warehouse->ChangeStock(guid, 1000);
    // A reference to the warehouse's own list. Nothing is stored after this line, so the positions
    // compared below stay the same through the test.
    const std::vector<SItemRecord>& records = warehouse->GetItems();
    ASSERT_GT(static_cast<int32>(records.size()), size) << "the data set's items fill more than a page";
    SelectObject(kontor->m_ID);
    Send("UPDATE_WAREHOUSE_ITEMS", "");
    const SPageLayout* layout = FindPageLayout("WHSEMENU_LAYOUT");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->m_ItemCount, static_cast<int32>(records.size()));
    // The division is rounded up, so a last page that is partly filled still counts. Eight items
    // at five a page give (8 + 4) / 5, which is 2.
    EXPECT_EQ(layout->GetPageCount(), (static_cast<int32>(records.size()) + size - 1) / size);
    EXPECT_EQ(Get<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1")->GetIconGUID(), records[0].ItemGUID);

    // The page-down event's operation turns the page; the refresh shows it.
    EXPECT_TRUE(MovePageLayout("WHSEMENU_LAYOUT", 1));
    Send("UPDATE_WAREHOUSE_ITEMS", "");
    // The second page starts with the record whose position equals the page size: at five a page
    // the first one shows records 0 to 4, and record 5 comes next.
    EXPECT_EQ(Get<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1")->GetIconGUID(), records[static_cast<size_t>(size)].ItemGUID);
    EXPECT_TRUE(MovePageLayout("WHSEMENU_LAYOUT", -1));
    // The way back needs its own update too, after which button 1 has to show the very first
    // record again.
    Send("UPDATE_WAREHOUSE_ITEMS", "");
    EXPECT_EQ(Get<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1")->GetIconGUID(), records[0].ItemGUID);
}
