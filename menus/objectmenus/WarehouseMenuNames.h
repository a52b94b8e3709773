/*
 * Supplies rows, not code: the header declares nothing by itself, and a table takes effect where a
 * consumer passes its own row macros as N and F, or as E. A row is then replaced by whatever that
 * macro makes of its fields, so one table can yield members, name lookups or dispatch entries in
 * the same order. Rows carry no separators, so the consumer's macro must supply semicolons or
 * commas. Widget classes and handlers are plain tokens here and need declaring only where an
 * expansion uses them. For example, stem "WAREHOUSE_ITEM_SOCKET_FERTILITY2_" with 1 to 5 gives
 * WAREHOUSE_ITEM_SOCKET_FERTILITY2_1 to WAREHOUSE_ITEM_SOCKET_FERTILITY2_5.
 */
#pragma once
// The name tables of the warehouse menu's three binding bases: the warehouse
// menu (menu 0x04), the wares view popup (0x29) and the passive trade
// modifier popup (0x3b). Each lists its bound elements in declaration order,
// single names and numbered families (stem, first and last index, widget
// class), and its events with their parameter kinds. The binding bases, the
// dispatch and the bundled dialog's generator all expand these lists, so a
// name is written once.
//
// N(member, widget class, "name")
// F(member, widget class, "stem", first, last): the names stem + first to stem + last
// Events: E(number, "name", kinds, handler); kinds NONE, I, II, T.

#define QUOR_WAREHOUSE_MENU_ELEMENTS(N, F) \
    N(m_ObjectmenuWarehouse, CGUIWndFrame, "OBJECTMENU_WAREHOUSE") \
    F(m_TradeHistoryEntryPanel, CGUIWndLabel, "TRADE_HISTORY_ENTRY_PANEL", 1, 10) \
    F(m_TradeHistoryResult, CGUIWndLabel, "TRADE_HISTORY_RESULT", 1, 10) \
    F(m_TradeHistorySummands, CGUIWndLabel, "TRADE_HISTORY_SUMMANDS", 1, 10) \
    F(m_TradeHistoryTollEntry, CGUIWndLabel, "TRADE_HISTORY_TOLL_ENTRY", 1, 10) \
    F(m_TradeHistoryTollSummands, CGUIWndLabel, "TRADE_HISTORY_TOLL_SUMMANDS", 1, 10) \
    F(m_TradeHistoryTradepartner, CGUIWndLabel, "TRADE_HISTORY_TRADEPARTNER", 1, 10) \
    N(m_WarehouseGlobalBox, CGUIWndBoxLayout, "WAREHOUSE_GLOBAL_BOX") \
    F(m_WarehouseItemAmount, CGUIWndLabel, "WAREHOUSE_ITEM_AMOUNT", 1, 16) \
    N(m_WarehouseItemCancel, CGUIWndButton, "WAREHOUSE_ITEM_CANCEL") \
    N(m_WarehouseItemConfirm, CGUIWndButton, "WAREHOUSE_ITEM_CONFIRM") \
    F(m_WarehouseItemSlotItemtypeIcon, CGUIWndLabel, "WAREHOUSE_ITEM_SLOT_ITEMTYPE_ICON", 1, 16) \
    F(m_WarehouseItemSlot, CGUIWndButton, "WAREHOUSE_ITEM_SLOT", 1, 16) \
    F(m_WarehouseItemSocketBg, CGUIWndLabel, "WAREHOUSE_ITEM_SOCKET_BG", 1, 3) \
    F(m_WarehouseItemSocketFertilityPanel, CGUIWndLabel, "WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL", 1, 4) \
    F(m_WarehouseItemSocketFertility1, CGUIWndButton, "WAREHOUSE_ITEM_SOCKET_FERTILITY1_", 1, 5) \
    F(m_WarehouseItemSocketFertility2, CGUIWndButton, "WAREHOUSE_ITEM_SOCKET_FERTILITY2_", 1, 5) \
    F(m_WarehouseItemSocketFertility3, CGUIWndButton, "WAREHOUSE_ITEM_SOCKET_FERTILITY3_", 1, 5) \
    F(m_WarehouseItemSocketFertility4, CGUIWndButton, "WAREHOUSE_ITEM_SOCKET_FERTILITY4_", 1, 5) \
    F(m_WarehouseItemSocketItemtypeIcon, CGUIWndLabel, "WAREHOUSE_ITEM_SOCKET_ITEMTYPE_ICON", 1, 3) \
    F(m_WarehouseItemSocketProgress, CGUIWndCircularlyProgressBar, "WAREHOUSE_ITEM_SOCKET_PROGRESS", 1, 3) \
    F(m_WarehouseItemSocketRadialmenuButton, CGUIWndButton, "WAREHOUSE_ITEM_SOCKET_RADIALMENU_BUTTON", 1, 5) \
    N(m_WarehouseItemSocketRadialmenuPanel, CGUIWndLabel, "WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL") \
    F(m_WarehouseItemSocket, CGUIWndButton, "WAREHOUSE_ITEM_SOCKET", 1, 3) \
    N(m_WarehouseItemUseconfirmationPanel, CGUIWndLabel, "WAREHOUSE_ITEM_USECONFIRMATION_PANEL") \
    N(m_WarehouseObjectButton, CGUIWndButton, "WAREHOUSE_OBJECT_BUTTON") \
    N(m_WarehouseObjectButtonCards, CGUIWndCardLayout, "WAREHOUSE_OBJECT_BUTTON_CARDS") \
    N(m_WarehouseObjectmenuSingleButton, CGUIWndButton, "WAREHOUSE_OBJECTMENU_SINGLE_BUTTON") \
    N(m_WarehouseObjectmenuSplitFirstButton, CGUIWndButton, "WAREHOUSE_OBJECTMENU_SPLIT_FIRST_BUTTON") \
    N(m_WarehouseObjectmenuSplitSecondButton, CGUIWndButton, "WAREHOUSE_OBJECTMENU_SPLIT_SECOND_BUTTON") \
    N(m_WarehouseObjectmenuTradeButton, CGUIWndButton, "WAREHOUSE_OBJECTMENU_TRADE_BUTTON") \
    N(m_WarehouseObjectmenuUpgradeButton, CGUIWndButton, "WAREHOUSE_OBJECTMENU_UPGRADE_BUTTON") \
    N(m_WarehouseSingleButtonCard, CGUIWndLabel, "WAREHOUSE_SINGLE_BUTTON_CARD") \
    N(m_WarehouseSplitButtonCard, CGUIWndLabel, "WAREHOUSE_SPLIT_BUTTON_CARD") \
    N(m_WarehouseStatusPanel, CGUIWndLabel, "WAREHOUSE_STATUS_PANEL") \
    N(m_WarehouseWaresview, CGUIWndButton, "WAREHOUSE_WARESVIEW") \
    F(m_WarehousemenuCivtab, CGUIWndButton, "WAREHOUSEMENU_CIVTAB", 1, 6) \
    N(m_WarehousemenuHighlightBox, CGUIWndLabel, "WAREHOUSEMENU_HIGHLIGHT_BOX") \
    N(m_WarehousemenuItemPanel, CGUIWndLabel, "WAREHOUSEMENU_ITEM_PANEL") \
    N(m_WarehousemenuItemPanelBg, CGUIWndLabel, "WAREHOUSEMENU_ITEM_PANEL_BG") \
    N(m_WarehousemenuItems, CGUIWndButton, "WAREHOUSEMENU_ITEMS") \
    N(m_WarehousemenuItemsBox, CGUIWndBoxLayout, "WAREHOUSEMENU_ITEMS_BOX") \
    N(m_WarehousemenuMainCards, CGUIWndCardLayout, "WAREHOUSEMENU_MAIN_CARDS") \
    N(m_WarehousemenuMainPanel, CGUIWndLabel, "WAREHOUSEMENU_MAIN_PANEL") \
    N(m_WarehousemenuNameLabel, CGUIWndLabel, "WAREHOUSEMENU_NAME_LABEL") \
    N(m_WarehousemenuPassivetrade, CGUIWndButton, "WAREHOUSEMENU_PASSIVETRADE") \
    N(m_WarehousemenuTabSorting, CGUIWndCardLayout, "WAREHOUSEMENU_TAB_SORTING") \
    N(m_WarehousemenuTabs, CGUIWndLabel, "WAREHOUSEMENU_TABS") \
    N(m_WarehousemenuTabsCivlevel, CGUIWndLabel, "WAREHOUSEMENU_TABS_CIVLEVEL") \
    N(m_WarehousemenuTabsWaretype, CGUIWndLabel, "WAREHOUSEMENU_TABS_WARETYPE") \
    N(m_WarehousemenuToggleCategories, CGUIWndButton, "WAREHOUSEMENU_TOGGLE_CATEGORIES") \
    N(m_WarehousemenuTradeHistoryPanel, CGUIWndLabel, "WAREHOUSEMENU_TRADE_HISTORY_PANEL") \
    F(m_WarehousemenuTypetab, CGUIWndButton, "WAREHOUSEMENU_TYPETAB", 1, 5) \
    N(m_WarehousemenuWarePanel, CGUIWndLabel, "WAREHOUSEMENU_WARE_PANEL") \
    N(m_WarehousemenuWaresBackgroundbox, CGUIWndBoxLayout, "WAREHOUSEMENU_WARES_BACKGROUNDBOX") \
    N(m_WarehousemenuWaresBox, CGUIWndBoxLayout, "WAREHOUSEMENU_WARES_BOX") \
    N(m_WarehousemenuWaresPanel, CGUIWndLabel, "WAREHOUSEMENU_WARES_PANEL") \
    N(m_WarehousemenuWaresSorting, CGUIWndCardLayout, "WAREHOUSEMENU_WARES_SORTING") \
    F(m_WhseAmountBar, CGUIWndProgressBar, "WHSE_AMOUNT_BAR", 1, 20) \
    F(m_WhseAmountValue, CGUIWndLabel, "WHSE_AMOUNT_VALUE", 1, 20) \
    F(m_WhseTendencyDown, CGUIWndLabel, "WHSE_TENDENCY_DOWN", 1, 20) \
    F(m_WhseTendencyUp, CGUIWndLabel, "WHSE_TENDENCY_UP", 1, 20) \
    F(m_WhseWareBgPanel, CGUIWndLabel, "WHSE_WARE_BG_PANEL", 1, 20) \
    F(m_WhseWareBg, CGUIWndLabel, "WHSE_WARE_BG", 1, 20) \
    F(m_WhseWareDefault, CGUIWndButton, "WHSE_WARE_DEFAULT", 1, 20) \
    F(m_WhseWareLoadbtn, CGUIWndButton, "WHSE_WARE_LOADBTN", 1, 20) \
    F(m_WhseWarePanel, CGUIWndLabel, "WHSE_WARE_PANEL", 1, 20) \
    N(m_WhsemenuButtonBox, CGUIWndBoxLayout, "WHSEMENU_BUTTON_BOX") \
    F(m_WhsemenuItemBg, CGUIWndLabel, "WHSEMENU_ITEM_BG", 1, 16) \
    N(m_WhsemenuItemsPageDown, CGUIWndButton, "WHSEMENU_ITEMS_PAGE_DOWN") \
    N(m_WhsemenuItemsPageUp, CGUIWndButton, "WHSEMENU_ITEMS_PAGE_UP") \
    N(m_WhsemenuItemsPanel, CGUIWndLabel, "WHSEMENU_ITEMS_PANEL") \
    N(m_WhsemenuPassiveNewwareMinus, CGUIWndButton, "WHSEMENU_PASSIVE_NEWWARE_MINUS") \
    N(m_WhsemenuPassiveNewwarePanel, CGUIWndLabel, "WHSEMENU_PASSIVE_NEWWARE_PANEL") \
    N(m_WhsemenuPassiveNewwarePlus, CGUIWndButton, "WHSEMENU_PASSIVE_NEWWARE_PLUS") \
    F(m_WhsemenuPassiveWareAmountBar, CGUIWndProgressBar, "WHSEMENU_PASSIVE_WARE_AMOUNT_BAR", 1, 8) \
    F(m_WhsemenuPassiveWareAmountBgBar, CGUIWndProgressBar, "WHSEMENU_PASSIVE_WARE_AMOUNT_BG_BAR", 1, 8) \
    F(m_WhsemenuPassiveWareAmountSlider, CGUIWndSlider, "WHSEMENU_PASSIVE_WARE_AMOUNT_SLIDER", 1, 8) \
    F(m_WhsemenuPassiveWareAmount, CGUIWndLabel, "WHSEMENU_PASSIVE_WARE_AMOUNT", 1, 8) \
    F(m_WhsemenuPassiveWareBgPanel, CGUIWndLabel, "WHSEMENU_PASSIVE_WARE_BG_PANEL", 1, 8) \
    F(m_WhsemenuPassiveWareBg, CGUIWndLabel, "WHSEMENU_PASSIVE_WARE_BG", 1, 8) \
    F(m_WhsemenuPassiveWareIconbutton, CGUIWndButton, "WHSEMENU_PASSIVE_WARE_ICONBUTTON", 1, 8) \
    F(m_WhsemenuPassiveWarePanel, CGUIWndLabel, "WHSEMENU_PASSIVE_WARE_PANEL", 1, 8) \
    N(m_WhsemenuPassivetrade, CGUIWndLabel, "WHSEMENU_PASSIVETRADE") \
    N(m_WhsemenuPassivetradePanel, CGUIWndLabel, "WHSEMENU_PASSIVETRADE_PANEL") \
    N(m_WhsemenuQuantityInf, CGUIWndButton, "WHSEMENU_QUANTITY_INF") \
    N(m_WhsemenuQuantityOne, CGUIWndButton, "WHSEMENU_QUANTITY_ONE") \
    N(m_WhsemenuQuantityTen, CGUIWndButton, "WHSEMENU_QUANTITY_TEN") \
    N(m_WhsemenuTradeQuantityButtons, CGUIWndBoxLayout, "WHSEMENU_TRADE_QUANTITY_BUTTONS")

// Numbers are written out rather than counted, so a row put in the middle does not shift the ones
// after it; the next free number is 23. Keep them unique within the table: two equal numbers used
// as case labels would not compile. The handler has its own column because it cannot be derived
// from the string: UPDATE_WAREHOUSE_PASSIVETRADE_MENU goes to OnUpdatePassiveTradeMenu, without
// the "Warehouse". The kind has to fit the handler's parameters, so change both together. T occurs
// once, at SELECT_WAREHOUSE_CARD, which makes that row the one to check when the T case of an
// expansion is edited.
#define QUOR_WAREHOUSE_MENU_EVENTS(E) \
    E(1, "ACTIVATE_WAREHOUSE_ITEM", I, OnActivateWarehouseItem) \
    E(2, "ACTIVATE_WAREHOUSE_ITEM_WITHOUT_CONFIRMATION", I, OnActivateWarehouseItemWithoutConfirmation) \
    E(3, "ADD_WAREHOUSE_ITEM", I, OnAddWarehouseItem) \
    E(4, "INIT_WAREHOUSE_LOADING_MENU", II, OnInitWarehouseLoadingMenu) \
    E(5, "MODIFY_PASSIVE_WARE_SLOT", I, OnModifyPassiveWareSlot) \
    E(6, "REMOVE_PASSIVE_TRADE_WARE", I, OnRemovePassiveTradeWare) \
    E(7, "REMOVE_WAREHOUSE_ITEM", II, OnRemoveWarehouseItem) \
    E(8, "SELECT_FERTILITY", II, OnSelectFertility) \
    E(9, "SELECT_ITEM_SUBMENU", I, OnSelectItemSubmenu) \
    E(10, "SELECT_WAREHOUSE_CARD", T, OnSelectWarehouseCard) \
    E(11, "SELECT_WARES_CATEGORY", I, OnSelectWaresCategory) \
    E(12, "SET_PASSIVE_TRADE_TYPE", I, OnSetPassiveTradeType) \
    E(13, "SET_PIER_MODE", I, OnSetPierMode) \
    E(14, "SET_WAREHOUSE_DISPLAY_MODE", II, OnSetWarehouseDisplayMode) \
    E(15, "TOGGLE_WARE_SORTING", NONE, OnToggleWareSorting) \
    E(16, "UPDATE_WAREHOUSE_ACTIONBUTTONS", NONE, OnUpdateWarehouseActionButtons) \
    E(17, "UPDATE_WAREHOUSE_ITEM_SOCKETS", NONE, OnUpdateWarehouseItemSockets) \
    E(18, "UPDATE_WAREHOUSE_ITEMS", NONE, OnUpdateWarehouseItems) \
    E(19, "UPDATE_WAREHOUSE_MENU", NONE, OnUpdateWarehouseMenu) \
    E(20, "UPDATE_WAREHOUSE_PASSIVETRADE_MENU", NONE, OnUpdatePassiveTradeMenu) \
    E(21, "UPDATE_WAREHOUSE_POPUP", NONE, OnUpdateWarehousePopup) \
    E(22, "WARE_TRANSFER_HIGHLIGHT", I, OnWareTransferHighlight)

// POPUP_WARESVIEW_WARE_PANEL is both a single element and the stem of a family,
// POPUP_WARESVIEW_WARE_PANEL1 to POPUP_WARESVIEW_WARE_PANEL20. The strings differ by the number,
// but the members would clash, hence the N at the end of m_PopupWaresviewWarePanelN. Names must be
// compared whole, since a prefix test would confuse the two. WARE_POPUP_SLIDER_VALUE_INDEX is the
// one family that starts at 0: 0 to 4 gives 4 - 0 + 1 = 5 names, while the tabs at 1 to 5 also
// give 5. An expansion must therefore use both bounds and not take the last index as the count.
#define QUOR_POPUP_WARES_VIEW_ELEMENTS(N, F) \
    N(m_PopupWaresView, CGUIWndFrame, "POPUP_WARES_VIEW") \
    F(m_PopupWaresviewAmountBar, CGUIWndProgressBar, "POPUP_WARESVIEW_AMOUNT_BAR", 1, 20) \
    F(m_PopupWaresviewAmountValue, CGUIWndLabel, "POPUP_WARESVIEW_AMOUNT_VALUE", 1, 20) \
    F(m_PopupWaresviewCivtab, CGUIWndButton, "POPUP_WARESVIEW_CIVTAB", 1, 6) \
    N(m_PopupWaresviewHeader, CGUIWndLabel, "POPUP_WARESVIEW_HEADER") \
    N(m_PopupWaresviewPanel, CGUIWndLabel, "POPUP_WARESVIEW_PANEL") \
    N(m_PopupWaresviewSliderPanel, CGUIWndLabel, "POPUP_WARESVIEW_SLIDER_PANEL") \
    N(m_PopupWaresviewSorting, CGUIWndCardLayout, "POPUP_WARESVIEW_SORTING") \
    N(m_PopupWaresviewTabSorting, CGUIWndCardLayout, "POPUP_WARESVIEW_TAB_SORTING") \
    N(m_PopupWaresviewTabs, CGUIWndLabel, "POPUP_WARESVIEW_TABS") \
    N(m_PopupWaresviewTabsCivlevel, CGUIWndLabel, "POPUP_WARESVIEW_TABS_CIVLEVEL") \
    N(m_PopupWaresviewTabsWaretype, CGUIWndLabel, "POPUP_WARESVIEW_TABS_WARETYPE") \
    F(m_PopupWaresviewTendencyDown, CGUIWndLabel, "POPUP_WARESVIEW_TENDENCY_DOWN", 1, 20) \
    F(m_PopupWaresviewTendencyUp, CGUIWndLabel, "POPUP_WARESVIEW_TENDENCY_UP", 1, 20) \
    N(m_PopupWaresviewToggleCategories, CGUIWndButton, "POPUP_WARESVIEW_TOGGLE_CATEGORIES") \
    F(m_PopupWaresviewTypetab, CGUIWndButton, "POPUP_WARESVIEW_TYPETAB", 1, 5) \
    F(m_PopupWaresviewUnloadWareBtn, CGUIWndButton, "POPUP_WARESVIEW_UNLOAD_WARE_BTN", 1, 20) \
    N(m_PopupWaresviewUnloadWaresBox, CGUIWndBoxLayout, "POPUP_WARESVIEW_UNLOAD_WARES_BOX") \
    F(m_PopupWaresviewWareBgPanel, CGUIWndLabel, "POPUP_WARESVIEW_WARE_BG_PANEL", 1, 20) \
    F(m_PopupWaresviewWareBg, CGUIWndLabel, "POPUP_WARESVIEW_WARE_BG", 1, 20) \
    N(m_PopupWaresviewWareCards, CGUIWndCardLayout, "POPUP_WARESVIEW_WARE_CARDS") \
    N(m_PopupWaresviewWarePanel, CGUIWndLabel, "POPUP_WARESVIEW_WARE_PANEL") \
    F(m_PopupWaresviewWarePanelN, CGUIWndLabel, "POPUP_WARESVIEW_WARE_PANEL", 1, 20) \
    F(m_PopupWaresviewWarePassivebtn, CGUIWndButton, "POPUP_WARESVIEW_WARE_PASSIVEBTN", 1, 20) \
    F(m_PopupWaresviewWareStrategybtn, CGUIWndButton, "POPUP_WARESVIEW_WARE_STRATEGYBTN", 1, 20) \
    N(m_PopupWaresviewWaresBackgroundbox, CGUIWndBoxLayout, "POPUP_WARESVIEW_WARES_BACKGROUNDBOX") \
    N(m_PopupWaresviewWaresBox, CGUIWndBoxLayout, "POPUP_WARESVIEW_WARES_BOX") \
    N(m_PopupWaresviewWaresPanel, CGUIWndLabel, "POPUP_WARESVIEW_WARES_PANEL") \
    N(m_WarePopupSlider, CGUIWndSlider, "WARE_POPUP_SLIDER") \
    N(m_WarePopupSliderCityStatusIcon, CGUIWndLabel, "WARE_POPUP_SLIDER_CITY_STATUS_ICON") \
    N(m_WarePopupSliderHonourLevel, CGUIWndLabel, "WARE_POPUP_SLIDER_HONOUR_LEVEL") \
    N(m_WarePopupSliderLeftIcon, CGUIWndLabel, "WARE_POPUP_SLIDER_LEFT_ICON") \
    N(m_WarePopupSliderPlayerIcon, CGUIWndLabel, "WARE_POPUP_SLIDER_PLAYER_ICON") \
    N(m_WarePopupSliderPlayername, CGUIWndLabel, "WARE_POPUP_SLIDER_PLAYERNAME") \
    N(m_WarePopupSliderPortrait, CGUIWndLabel, "WARE_POPUP_SLIDER_PORTRAIT") \
    N(m_WarePopupSliderPortraitBackground, CGUIWndLabel, "WARE_POPUP_SLIDER_PORTRAIT_BACKGROUND") \
    N(m_WarePopupSliderPortraitPicture, CGUIWndLabel, "WARE_POPUP_SLIDER_PORTRAIT_PICTURE") \
    N(m_WarePopupSliderReputationIcon, CGUIWndLabel, "WARE_POPUP_SLIDER_REPUTATION_ICON") \
    N(m_WarePopupSliderRightIcon, CGUIWndLabel, "WARE_POPUP_SLIDER_RIGHT_ICON") \
    N(m_WarePopupSliderThumbPanel, CGUIWndLabel, "WARE_POPUP_SLIDER_THUMB_PANEL") \
    N(m_WarePopupSliderThumbText, CGUIWndLabel, "WARE_POPUP_SLIDER_THUMB_TEXT") \
    F(m_WarePopupSliderValueIndex, CGUIWndLabel, "WARE_POPUP_SLIDER_VALUE_INDEX", 0, 4)

// Numbering starts again at 1 here, so a number identifies an event only together with its menu: 2
// is SELECT_PASSIVE_TRADE_WARE in this table but ACTIVATE_WAREHOUSE_ITEM_WITHOUT_CONFIRMATION in
// the warehouse table. Both rows are of kind NONE, so SELECT_PASSIVE_TRADE_WARE brings no
// parameter that says which ware was chosen, and its handler has to take that from state held
// elsewhere. REMOVE_PASSIVE_TRADE_WARE in the warehouse table differs in this, as its kind is I.
#define QUOR_POPUP_WARES_VIEW_EVENTS(E) \
    E(1, "CLOSE_PASSIVE_TRADE_POPUP", NONE, OnClosePassiveTradePopup) \
    E(2, "SELECT_PASSIVE_TRADE_WARE", NONE, OnSelectPassiveTradeWare)

// No row uses F, yet the parameter stays so that an expansion written for the other two element
// tables can be applied here with the same two arguments; an unused macro parameter is legal. The
// frame, POPUP_PASSIVE_TRADE_MODIFIER, stands seventh, whereas the other two tables open with
// theirs, so code that needs the frame must go by member or name and not by taking the first row.
// The POPUP_PASSIVE_WARE rows are single elements, where the warehouse menu has matching
// WHSEMENU_PASSIVE_WARE families numbered 1 to 8, so no index is appended to these names.
#define QUOR_POPUP_PASSIVE_TRADE_MODIFIER_ELEMENTS(N, F) \
    N(m_PassiveTradeSliderBackground, CGUIWndProgressBar, "PASSIVE_TRADE_SLIDER_BACKGROUND") \
    N(m_PassiveTradeSliderForeground, CGUIWndProgressBar, "PASSIVE_TRADE_SLIDER_FOREGROUND") \
    N(m_PopupPassiveTradeAmountCard, CGUIWndLabel, "POPUP_PASSIVE_TRADE_AMOUNT_CARD") \
    N(m_PopupPassiveTradeAmountSlider, CGUIWndSlider, "POPUP_PASSIVE_TRADE_AMOUNT_SLIDER") \
    N(m_PopupPassiveTradeAmountTab, CGUIWndButton, "POPUP_PASSIVE_TRADE_AMOUNT_TAB") \
    N(m_PopupPassiveTradeCards, CGUIWndCardLayout, "POPUP_PASSIVE_TRADE_CARDS") \
    N(m_PopupPassiveTradeModifier, CGUIWndFrame, "POPUP_PASSIVE_TRADE_MODIFIER") \
    N(m_PopupPassiveTradeMoneyCard, CGUIWndLabel, "POPUP_PASSIVE_TRADE_MONEY_CARD") \
    N(m_PopupPassiveTradeMoneyTab, CGUIWndButton, "POPUP_PASSIVE_TRADE_MONEY_TAB") \
    N(m_PopupPassiveTradePriceSlider, CGUIWndSlider, "POPUP_PASSIVE_TRADE_PRICE_SLIDER") \
    N(m_PopupPassiveTradePriceSliderBackground, CGUIWndProgressBar, "POPUP_PASSIVE_TRADE_PRICE_SLIDER_BACKGROUND") \
    N(m_PopupPassiveTradeSliderThumbPanel, CGUIWndLabel, "POPUP_PASSIVE_TRADE_SLIDER_THUMB_PANEL") \
    N(m_PopupPassiveTradeSliderThumbText, CGUIWndLabel, "POPUP_PASSIVE_TRADE_SLIDER_THUMB_TEXT") \
    N(m_PopupPassiveWareAmount, CGUIWndLabel, "POPUP_PASSIVE_WARE_AMOUNT") \
    N(m_PopupPassiveWareAmountBar, CGUIWndProgressBar, "POPUP_PASSIVE_WARE_AMOUNT_BAR") \
    N(m_PopupPassiveWareAmountBgBar, CGUIWndProgressBar, "POPUP_PASSIVE_WARE_AMOUNT_BG_BAR") \
    N(m_PopupPassiveWareAmountSlider, CGUIWndSlider, "POPUP_PASSIVE_WARE_AMOUNT_SLIDER") \
    N(m_PopupPassiveWareIconbutton, CGUIWndButton, "POPUP_PASSIVE_WARE_ICONBUTTON") \
    N(m_PopupPassiveWarePanel, CGUIWndLabel, "POPUP_PASSIVE_WARE_PANEL")

// MODIFY_PASSIVE_WARE is a different event from MODIFY_PASSIVE_WARE_SLOT in the warehouse table,
// although one name begins with the other and both are of kind I; a lookup has to match the full
// string. To append a row, give it number 4 and add a backslash to the present last row, which has
// none because it ends the macro. The backslash must be the last character on its line. A //
// comment inside the list would swallow the rows after it, because lines are joined before
// comments are removed, so notes belong above the #define.
#define QUOR_POPUP_PASSIVE_TRADE_MODIFIER_EVENTS(E) \
    E(1, "MODIFY_PASSIVE_WARE", I, OnModifyPassiveWare) \
    E(2, "SET_PASSIVE_TRADE_CARD", I, OnSetPassiveTradeCard) \
    E(3, "UPDATE_PASSIVE_WARE_POPUP", NONE, OnUpdatePassiveWarePopup)
