// Every Base whose events are a table (the object menus and their popups,
// the third-party window, the network card, the build menu, action bar,
// right-click frame and main listener): each row's name is the program's
// action of id block + number, the numbers run 1..n without gaps, and no
// action of the block lies one past the last row.

#include "app/GUIActionNames.h"
#include "gui/core/MenuNumbers.h"
#include "menus/ThirdPartyWindowNames.h"
#include "menus/hud/ActionBar.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/MainListener.h"
#include "menus/hud/RightClickFrame.h"
#include "menus/info/MarketplaceMenuNames.h"
#include "menus/info/MultiselectionMenuNames.h"
#include "menus/mainmenu/NetworkGameNames.h"
#include "menus/objectmenus/ActiveTradeNames.h"
#include "menus/objectmenus/CSPWarehouseMenuNames.h"
#include "menus/objectmenus/ManufactoryMenuNames.h"
#include "menus/objectmenus/MarineBuildingMenuNames.h"
#include "menus/objectmenus/MenuButtonsNames.h"
#include "menus/objectmenus/MilitaryBuildingMenuNames.h"
#include "menus/objectmenus/NeutralBuildingMenuNames.h"
#include "menus/objectmenus/ObjectMenuNames.h"
#include "menus/objectmenus/ShipMenuNames.h"
#include "menus/objectmenus/WarehouseMenuNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// The test expands each event table into plain number and name rows, bundles them with a base name
// and a menu number, and runs one shared check over every bundle. The check turns the menu number
// into an ID block and compares the rows with the list from GetGUIActionNames, looking up by name
// for the rows and by ID for the place after the last one. Totals and two literal IDs at the end
// of the test pin what a purely relative comparison would let through.
struct SRow {
    int32 m_Number;
    std::string m_Name;
};

struct STable {
    const char* m_Base;
    int32 m_Menu;
    std::vector<SRow> m_Rows;
};

// The event tables are macros that apply the macro they are given to each of their rows. These two
// keep number and name and drop the rest unevaluated, so no handler has to be declared here. The
// trailing comma lets the expansion stand directly inside a braced vector initializer. ROW4 fits
// tables with a kinds column, ROW3 those without; the wrong one does not compile.
#define QUOR_TABLE_ROW4(number, name, kinds, handler) SRow{number, name},
#define QUOR_TABLE_ROW3(number, name, handler) SRow{number, name},

// Checks the table name by name against the program's action names.
void ExpectTableMatchesActions(const STable& table)
{
    // One function serves all tables, so the trace puts the base's name on every failure reported
    // below.
    SCOPED_TRACE(table.m_Base);
    const int32 block = MenuNumbers::MenuID(table.m_Menu);
    // The same list is indexed both ways: by name to check the rows, by ID to look behind the last
    // one. Should a name or an ID occur twice in it, the later entry replaces the earlier.
    std::map<std::string, int32> byName;
    std::map<int32, std::string> byId;
    for (const SGUIActionName& action : GetGUIActionNames()) {
        byName[action.m_Name] = action.m_ID;
        byId[action.m_ID] = action.m_Name;
    }
    for (size_t i = 0; i < table.m_Rows.size(); ++i) {
        const SRow& row = table.m_Rows[i];
        // The index starts at 0 and the numbers at 1: rows numbered 1, 2, 4 fail at index 2, where
        // 3 is expected. The check goes on after such a failure.
        EXPECT_EQ(row.m_Number, static_cast<int32>(i) + 1) << row.m_Name << ": the numbers run without gaps";
        const auto found = byName.find(row.m_Name);
        // This must be fatal, since the next line dereferences the iterator. It leaves only this
        // function: the table's remaining rows are skipped, while the caller continues with the
        // next table.
        ASSERT_NE(found, byName.end()) << row.m_Name << " is no action of the program";
        // With a block of 0x400000, a row numbered 14 must belong to the action 0x40000E.
        EXPECT_EQ(found->second, block + row.m_Number) << row.m_Name;
    }
    // One past the last row is no action of this menu.
    const int32 past = block + static_cast<int32>(table.m_Rows.size()) + 1;
    // For a table of 14 rows the ID looked up is block + 15. An action found there was added to
    // the program without a row here.
    const auto beyond = byId.find(past);
    EXPECT_TRUE(beyond == byId.end()) << "the action " << (beyond != byId.end() ? beyond->second : "")
                                      << " of the block has no row";
}

} // namespace

TEST(MenuTables, EveryTableBaseMatchesTheProgramsActionNames)
{
    // The base name is both the trace text and the key for the row totals below, so a renamed
    // entry must be renamed there too.
    const std::vector<STable> tables = {
        {"ThirdpartyBase", MenuNumbers::kThirdparty, {QUOR_THIRDPARTY_EVENTS(QUOR_TABLE_ROW4)}},
        {"MenubuttonsBase", MenuNumbers::kMenubuttons, {QUOR_MENU_BUTTONS_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuNeutralBuildingBase", MenuNumbers::kObjectmenuNeutralBuilding,
         {QUOR_NEUTRAL_BUILDING_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuMilitaryBuildingBase", MenuNumbers::kObjectmenuMilitaryBuilding,
         {QUOR_MILITARY_BUILDING_MENU_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuMarineBuildingBase", MenuNumbers::kObjectmenuMarineBuilding,
         {QUOR_MARINE_BUILDING_MENU_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuHouseBase", MenuNumbers::kObjectmenuHouse, {QUOR_HOUSE_MENU_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuForeignGeneralBase", MenuNumbers::kObjectmenuForeignGeneral,
         {QUOR_FOREIGN_GENERAL_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuButtonsBase", MenuNumbers::kObjectmenuButtons, {QUOR_OBJECT_BUTTONS_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuTournamentArenaBase", MenuNumbers::kObjectmenuTournamentArena,
         {QUOR_TOURNAMENT_ARENA_EVENTS(QUOR_TABLE_ROW4)}},
        {"EffectBarBase", MenuNumbers::kEffectBar, {QUOR_EFFECT_BAR_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuManufactoryBase", MenuNumbers::kObjectmenuManufactory,
         {QUOR_MANUFACTORY_MENU_EVENTS(QUOR_TABLE_ROW4)}},
        {"NetworkGameBase", QUOR_NETWORK_GAME_MENU, {QUOR_NETWORK_GAME_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuWarehouseBase", MenuNumbers::kObjectmenuWarehouse, {QUOR_WAREHOUSE_MENU_EVENTS(QUOR_TABLE_ROW4)}},
        {"PopupWaresViewBase", MenuNumbers::kPopupWaresView, {QUOR_POPUP_WARES_VIEW_EVENTS(QUOR_TABLE_ROW4)}},
        {"PopupPassiveTradeModifierBase", MenuNumbers::kPopupPassiveTradeModifier,
         {QUOR_POPUP_PASSIVE_TRADE_MODIFIER_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuShipBase", MenuNumbers::kObjectmenuShip, {QUOR_SHIP_MENU_EVENTS(QUOR_TABLE_ROW4)}},
        {"PopupTransferAmountBase", MenuNumbers::kPopupTransferAmount,
         {QUOR_POPUP_TRANSFER_AMOUNT_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuCspWarehouseBase", MenuNumbers::kObjectmenuCspWarehouse,
         {QUOR_CSP_WAREHOUSE_EVENTS(QUOR_TABLE_ROW3)}},
        {"ActiveTradeBase", MenuNumbers::kActiveTrade, {QUOR_ACTIVE_TRADE_EVENTS(QUOR_TABLE_ROW4)}},
        {"MainlistenerBase", MenuNumbers::kMainlistener, {QUOR_MAINLISTENER_EVENTS(QUOR_TABLE_ROW3)}},
        {"BuildmenuBase", MenuNumbers::kBuildmenu, {QUOR_BUILDMENU_EVENTS(QUOR_TABLE_ROW3)}},
        {"ActionBarBase", MenuNumbers::kActionBar, {QUOR_ACTIONBAR_EVENTS(QUOR_TABLE_ROW3)}},
        {"RightClickFrameBase", MenuNumbers::kRightClickFrame, {QUOR_RIGHTCLICKFRAME_EVENTS(QUOR_TABLE_ROW3)}},
        {"ObjectmenuMarketplaceBase", MenuNumbers::kObjectmenuMarketplace, {QUOR_MARKETPLACE_EVENTS(QUOR_TABLE_ROW4)}},
        {"ObjectmenuMultiselectionBase", MenuNumbers::kObjectmenuMultiselection,
         {QUOR_MULTISELECTION_EVENTS(QUOR_TABLE_ROW4)}},
    };
    for (const STable& table : tables)
        ExpectTableMatchesActions(table);
    // Indexing this map with an unknown base name yields 0 instead of an error, which then shows
    // up as a wrong total.
    std::map<std::string, size_t> rows;
    for (const STable& table : tables)
        rows[table.m_Base] = table.m_Rows.size();
    // If the last row vanished from a table and from the action list alike, the check above would
    // still pass; the fixed total notices it. Being a sum, it stays the same when a row moves
    // between these bases.
    EXPECT_EQ(rows["ObjectmenuWarehouseBase"] + rows["PopupWaresViewBase"] + rows["PopupPassiveTradeModifierBase"], 27u);
    EXPECT_EQ(rows["ObjectmenuShipBase"] + rows["PopupTransferAmountBase"], 27u);
    std::map<std::string, int32> actions;
    for (const SGUIActionName& action : GetGUIActionNames())
        actions[action.m_Name] = action.m_ID;
    // Literal IDs catch a shift of a whole block, which would move both sides of the comparison
    // above together. A missing name makes at() throw, which fails the test.
    EXPECT_EQ(actions.at("SET_WAREHOUSE_DISPLAY_MODE"), 0x40000E);
    EXPECT_EQ(actions.at("UPDATE_PASSIVE_WARE_POPUP"), 0x3B00003);
}
