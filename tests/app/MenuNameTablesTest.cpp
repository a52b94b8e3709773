// The object menus' name tables against the GUI core's event table: every
// event of the warehouse menu and its two popups has the id its number and
// menu give, under the same name, in the program's action names.

#include "app/GUIActionNames.h"
#include "gui/core/MenuNumbers.h"
#include "menus/objectmenus/ShipMenuNames.h"
#include "menus/objectmenus/WarehouseMenuNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// One expected entry: the name a menu's event table gives and the id worked out from the menu and
// the event's number.
struct SEvent
{
    std::string m_Name;
    int32 m_ID;
};

TEST(MenuNameTablesTest, EveryEventOfTheWarehouseMenusHasItsIdInTheActionNames)
{
    std::vector<SEvent> events;
    int32 menu = 0;
// Expands to one push_back per table row and drops kinds and handler. It reads `menu` when the row
// runs, so `menu` must be set before each table below.
#define QUOR_TEST_EVENT(number, name, kinds, handler) events.push_back({name, MenuNumbers::MenuID(menu) + number});
    menu = MenuNumbers::kObjectmenuWarehouse;
    QUOR_WAREHOUSE_MENU_EVENTS(QUOR_TEST_EVENT)
    menu = MenuNumbers::kPopupWaresView;
    QUOR_POPUP_WARES_VIEW_EVENTS(QUOR_TEST_EVENT)
    menu = MenuNumbers::kPopupPassiveTradeModifier;
    QUOR_POPUP_PASSIVE_TRADE_MODIFIER_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    ASSERT_EQ(events.size(), 27u);
    // Keyed by name: if the action names held a name twice, the later id would replace the earlier
    // one.
    std::map<std::string, int32> actions;
    for (const SGUIActionName& action : GetGUIActionNames())
        actions[action.m_Name] = action.m_ID;
    for (const SEvent& event : events) {
        const auto found = actions.find(event.m_Name);
        // Ends the test on a missing name, so the next line never dereferences end().
        ASSERT_NE(found, actions.end()) << event.m_Name;
        EXPECT_EQ(found->second, event.m_ID) << event.m_Name;
    }
    // Literal ids do not pass through MenuID, so a shift that moved the table and the computed ids
    // together still fails here.
    EXPECT_EQ(actions.at("SET_WAREHOUSE_DISPLAY_MODE"), 0x40000E);
    EXPECT_EQ(actions.at("UPDATE_PASSIVE_WARE_POPUP"), 0x3B00003);
}

TEST(MenuNameTablesTest, EveryEventOfTheShipMenuAndTheAmountPopupHasItsIdInTheActionNames)
{
    std::vector<SEvent> events;
    int32 menu = 0;
// Defined anew because the first test undefines its own; it again takes the menu from the local
// variable.
#define QUOR_TEST_EVENT(number, name, kinds, handler) events.push_back({name, MenuNumbers::MenuID(menu) + number});
    menu = MenuNumbers::kObjectmenuShip;
    QUOR_SHIP_MENU_EVENTS(QUOR_TEST_EVENT)
    menu = MenuNumbers::kPopupTransferAmount;
    QUOR_POPUP_TRANSFER_AMOUNT_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
    ASSERT_EQ(events.size(), 27u);
    std::map<std::string, int32> actions;
    for (const SGUIActionName& action : GetGUIActionNames())
        actions[action.m_Name] = action.m_ID;
    for (const SEvent& event : events) {
        const auto found = actions.find(event.m_Name);
        ASSERT_NE(found, actions.end()) << event.m_Name;
        // A wrong id does not stop the loop, so one run reports each mismatch by name.
        EXPECT_EQ(found->second, event.m_ID) << event.m_Name;
    }
}
} // namespace
