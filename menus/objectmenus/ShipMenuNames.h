/*
 * Keeps the names of two menus as macros that take other macros as parameters: code that expands a
 * list passes in what to make of a row, so several uses stay in step when a row changes. The rows
 * are plain tokens until then, so the widget classes must be declared where a list is expanded. A
 * family row stands for several names, such as ITEM_SOCKET1 and ITEM_SOCKET2 for 1 to 2, while the
 * menu code indexes the members from 0. Where a stem equals a single name, as with SHIP_BG_PANEL,
 * the number keeps the strings apart and a trailing N the members.
 */
#pragma once
// The name tables of the ship menu (menu 0x11) and the transfer amount popup
// (menu 0x28): their bound elements in declaration order, single names and
// numbered families (stem, first and last index, widget class), and their
// events with their parameter kinds. The binding bases, the dispatch and the
// bundled dialog's generator all expand these lists, so a name is written once.
//
// N(member, widget class, "name")
// F(member, widget class, "stem", first, last): the names stem + first to stem + last
// Events: E(number, "name", kinds, handler); kinds as in menus/frame/MenuBase.h.

#define QUOR_SHIP_MENU_ELEMENTS(N, F) \
    N(m_MilitaryStrength, CGUIWndLabel, "MILITARY_STRENGTH") \
    N(m_MilitaryStrengthIcon, CGUIWndLabel, "MILITARY_STRENGTH_ICON") \
    N(m_ObjectmenuShip, CGUIWndFrame, "OBJECTMENU_SHIP") \
    N(m_ShipActivetradePanel, CGUIWndBoxLayout, "SHIP_ACTIVETRADE_PANEL") \
    N(m_ShipBgPanel, CGUIWndLabel, "SHIP_BG_PANEL") \
    N(m_ShipBuildwarehouseButton, CGUIWndButton, "SHIP_BUILDWAREHOUSE_BUTTON") \
    N(m_ShipCardlayout, CGUIWndCardLayout, "SHIP_CARDLAYOUT") \
    N(m_ShipCargoHoldPanel, CGUIWndBoxLayout, "SHIP_CARGO_HOLD_PANEL") \
    N(m_ShipCargoItemActivetradePanel, CGUIWndLabel, "SHIP_CARGO_ITEM_ACTIVETRADE_PANEL") \
    N(m_ShipCargoItemHoldPanel, CGUIWndLabel, "SHIP_CARGO_ITEM_HOLD_PANEL") \
    N(m_ShipCargoItemTradePanel, CGUIWndLabel, "SHIP_CARGO_ITEM_TRADE_PANEL") \
    N(m_ShipCargoPanel, CGUIWndLabel, "SHIP_CARGO_PANEL") \
    N(m_ShipEscort, CGUIWndLabel, "SHIP_ESCORT") \
    N(m_ShipGeneralView, CGUIWndLabel, "SHIP_GENERAL_VIEW") \
    N(m_ShipGlobalBox, CGUIWndBoxLayout, "SHIP_GLOBAL_BOX") \
    N(m_ShipItemCardlayout, CGUIWndCardLayout, "SHIP_ITEM_CARDLAYOUT") \
    N(m_ShipNameEditfield, CGUIWndEditfield, "SHIP_NAME_EDITFIELD") \
    N(m_ShipObjectButton, CGUIWndButton, "SHIP_OBJECT_BUTTON") \
    N(m_ShipObjectButtonCards, CGUIWndCardLayout, "SHIP_OBJECT_BUTTON_CARDS") \
    N(m_ShipObjectmenuSingleButton, CGUIWndButton, "SHIP_OBJECTMENU_SINGLE_BUTTON") \
    N(m_ShipObjectmenuSplitFirstButton, CGUIWndButton, "SHIP_OBJECTMENU_SPLIT_FIRST_BUTTON") \
    N(m_ShipObjectmenuSplitSecondButton, CGUIWndButton, "SHIP_OBJECTMENU_SPLIT_SECOND_BUTTON") \
    N(m_ShipSellButton, CGUIWndButton, "SHIP_SELL_BUTTON") \
    N(m_ShipSingleButtonCard, CGUIWndLabel, "SHIP_SINGLE_BUTTON_CARD") \
    N(m_ShipSplitButtonCard, CGUIWndLabel, "SHIP_SPLIT_BUTTON_CARD") \
    N(m_ShipStatusPanel, CGUIWndLabel, "SHIP_STATUS_PANEL") \
    N(m_ShipTradePanel, CGUIWndBoxLayout, "SHIP_TRADE_PANEL") \
    N(m_ShipWarehouseTrade, CGUIWndButton, "SHIP_WAREHOUSE_TRADE") \
    N(m_ShipmenuHighlightBox, CGUIWndLabel, "SHIPMENU_HIGHLIGHT_BOX") \
    N(m_ShipmenuLineCard, CGUIWndCardLayout, "SHIPMENU_LINE_CARD") \
    N(m_ShipmenuNextShipBtn, CGUIWndButton, "SHIPMENU_NEXT_SHIP_BTN") \
    N(m_ShipmenuPearlRopeButtonCard, CGUIWndCardLayout, "SHIPMENU_PEARL_ROPE_BUTTON_CARD") \
    N(m_ShipmenuPrevShipBtn, CGUIWndButton, "SHIPMENU_PREV_SHIP_BTN") \
    N(m_ShipmenuQuantityInf, CGUIWndButton, "SHIPMENU_QUANTITY_INF") \
    N(m_ShipmenuQuantityOne, CGUIWndButton, "SHIPMENU_QUANTITY_ONE") \
    N(m_ShipmenuQuantityTen, CGUIWndButton, "SHIPMENU_QUANTITY_TEN") \
    N(m_ShipmenuVerticalLine, CGUIWndLabel, "SHIPMENU_VERTICAL_LINE") \
    N(m_ShipmenuVerticalLineSmall, CGUIWndLabel, "SHIPMENU_VERTICAL_LINE_SMALL") \
    N(m_SwitchShipButtons, CGUIWndLabel, "SWITCH_SHIP_BUTTONS") \
    N(m_TradeQuantityButtons, CGUIWndLabel, "TRADE_QUANTITY_BUTTONS") \
    F(m_ItemSocketBack, CGUIWndLabel, "ITEM_SOCKET_BACK", 1, 2) \
    F(m_ItemSocketBg, CGUIWndLabel, "ITEM_SOCKET_BG", 1, 2) \
    F(m_ItemSocketItemtypeIcon, CGUIWndLabel, "ITEM_SOCKET_ITEMTYPE_ICON", 1, 2) \
    F(m_ItemSocketCancel, CGUIWndButton, "ITEM_SOCKET_CANCEL", 1, 2) \
    F(m_ItemSocketConfirm, CGUIWndButton, "ITEM_SOCKET_CONFIRM", 1, 2) \
    F(m_ItemSocket, CGUIWndButton, "ITEM_SOCKET", 1, 2) \
    F(m_ItemSocketProgress, CGUIWndCircularlyProgressBar, "ITEM_SOCKET_PROGRESS", 1, 2) \
    F(m_ShipAction, CGUIWndButton, "SHIP_ACTION", 1, 12) \
    F(m_ShipActivetradeAmountBar, CGUIWndProgressBar, "SHIP_ACTIVETRADE_AMOUNT_BAR", 1, 6) \
    F(m_ShipCargoAmountBar, CGUIWndProgressBar, "SHIP_CARGO_AMOUNT_BAR", 1, 6) \
    F(m_ShipTradeAmountBar, CGUIWndProgressBar, "SHIP_TRADE_AMOUNT_BAR", 1, 6) \
    F(m_ShipActivetradeHoldButton, CGUIWndButton, "SHIP_ACTIVETRADE_HOLD_BUTTON", 1, 6) \
    F(m_ShipCargoActivetradeItemButton, CGUIWndButton, "SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON", 1, 6) \
    F(m_ShipCargoHoldItemButton, CGUIWndButton, "SHIP_CARGO_HOLD_ITEM_BUTTON", 1, 6) \
    F(m_ShipCargoIcon, CGUIWndButton, "SHIP_CARGO_ICON", 1, 6) \
    F(m_ShipCargoTradeItemButton, CGUIWndButton, "SHIP_CARGO_TRADE_ITEM_BUTTON", 1, 6) \
    F(m_ShipTradeHoldButton, CGUIWndButton, "SHIP_TRADE_HOLD_BUTTON", 1, 6) \
    F(m_ShipActivetradeAmount, CGUIWndLabel, "SHIP_ACTIVETRADE_AMOUNT", 1, 6) \
    F(m_ShipActivetradeHoldPanel, CGUIWndLabel, "SHIP_ACTIVETRADE_HOLD_PANEL", 1, 6) \
    F(m_ShipBgPanelN, CGUIWndLabel, "SHIP_BG_PANEL", 1, 6) \
    F(m_ShipCargoActivetradeItemAmount, CGUIWndLabel, "SHIP_CARGO_ACTIVETRADE_ITEM_AMOUNT", 1, 6) \
    F(m_ShipCargoActivetradeItemtypeIcon, CGUIWndLabel, "SHIP_CARGO_ACTIVETRADE_ITEMTYPE_ICON", 1, 6) \
    F(m_ShipCargoAmount, CGUIWndLabel, "SHIP_CARGO_AMOUNT", 1, 6) \
    F(m_ShipCargoHoldItemAmount, CGUIWndLabel, "SHIP_CARGO_HOLD_ITEM_AMOUNT", 1, 6) \
    F(m_ShipCargoHoldItemtypeIcon, CGUIWndLabel, "SHIP_CARGO_HOLD_ITEMTYPE_ICON", 1, 6) \
    F(m_ShipCargoHoldPanelN, CGUIWndLabel, "SHIP_CARGO_HOLD_PANEL", 1, 6) \
    F(m_ShipCargoItemActivetrade, CGUIWndLabel, "SHIP_CARGO_ITEM_ACTIVETRADE", 1, 6) \
    F(m_ShipCargoItemHold, CGUIWndLabel, "SHIP_CARGO_ITEM_HOLD", 1, 6) \
    F(m_ShipCargoItemTrade, CGUIWndLabel, "SHIP_CARGO_ITEM_TRADE", 1, 6) \
    F(m_ShipCargoTradeItemAmount, CGUIWndLabel, "SHIP_CARGO_TRADE_ITEM_AMOUNT", 1, 6) \
    F(m_ShipCargoTradeItemtypeIcon, CGUIWndLabel, "SHIP_CARGO_TRADE_ITEMTYPE_ICON", 1, 6) \
    F(m_ShipTradeAmount, CGUIWndLabel, "SHIP_TRADE_AMOUNT", 1, 6) \
    F(m_ShipTradeHoldPanel, CGUIWndLabel, "SHIP_TRADE_HOLD_PANEL", 1, 6) \
    F(m_ShipmenuMode, CGUIWndLabel, "SHIPMENU_MODE", 1, 4)

// The kinds must agree with the handler's parameters in number and order. REMOVE_SHIP_ITEM has II
// and its handler takes two int32 values before the event context; ADD_SHIP_ITEM has NONE and its
// handler takes the context alone. A change of kinds therefore needs a change of the handler's
// signature and of whatever sends the event. The numbers run from 1 to 25 without gap or repeat
// and follow the alphabetical order of the names, so a row inserted by alphabet shifts the numbers
// of the rows after it.
#define QUOR_SHIP_MENU_EVENTS(E) \
    E(1, "ACTIVATE_MOVEMODE", I, OnActivateMoveMode) \
    E(2, "ACTIVATE_SHIP_ITEM", I, OnActivateShipItem) \
    E(3, "ACTIVATE_SHIP_ITEM_WITHOUT_CONFIRMATION", I, OnActivateShipItemWithoutConfirmation) \
    E(4, "ADD_SHIP_ITEM", NONE, OnAddShipItem) \
    E(5, "CHANGE_SHIP_NAME", NONE, OnChangeShipName) \
    E(6, "CHECK_TRADE_START", I, OnCheckTradeStart) \
    E(7, "DOUBLECLICK_TRADE_OBJECT_BUTTON", I, OnDoubleClickTradeObjectButton) \
    E(8, "EMPTY_SLOT", II, OnEmptySlot) \
    E(9, "ENABLED_SHIP_NAME_EDIT_MODE", NONE, OnEnableShipNameEditMode) \
    E(10, "LOAD", IIIIII, OnLoad) \
    E(11, "PRESS_TRADE_BUTTON", NONE, OnPressTradeButton) \
    E(12, "REMOVE_SHIP_ITEM", II, OnRemoveShipItem) \
    E(13, "SELLSHIP", NONE, OnSellShip) \
    E(14, "SET_SHIP_DISPLAY_MODE", I, OnSetShipDisplayMode) \
    E(15, "SET_SHIP_FIGHTMODE", T, OnSetShipFightMode) \
    E(16, "SHOW_NEW_ITEM_EFFECT", I, OnShowNewItemEffect) \
    E(17, "SHOW_SHIP_CARGO_HOLD_PANEL", NONE, OnShowShipCargoHoldPanel) \
    E(18, "TRADEROUTE_TOGGLEPAUSE", NONE, OnTradeRouteTogglePause) \
    E(19, "UNLOAD", IIIII, OnUnload) \
    E(20, "UPDATE_HITPOINT_BAR", TT, OnUpdateHitpointBar) \
    E(21, "UPDATE_SHIP_CARGO_HOLD_PANEL", NONE, OnUpdateShipCargoHoldPanel) \
    E(22, "UPDATE_SHIP_FIGHTMODE_BUTTONS", NONE, OnUpdateShipFightModeButtons) \
    E(23, "UPDATE_SHIP_ITEM_SOCKETS", NONE, OnUpdateShipItemSockets) \
    E(24, "UPDATE_SHIP_MENU_BUTTONS", NONE, OnUpdateShipMenuButtons) \
    E(25, "UPDATE_SHIP_TRADE_PANEL", NONE, OnUpdateShipTradePanel)

// The list has no family row and leaves F unused, but keeps the same two parameters as the ship
// menu's list, so one pair of macros can expand either. In these lists a backslash must be the
// last character of every row but the final one. Lines are joined before comments are stripped, so
// a // comment placed between two rows would swallow the rows after it; notes belong above the
// #define.
#define QUOR_POPUP_TRANSFER_AMOUNT_ELEMENTS(N, F) \
    N(m_PopupTransferAmount, CGUIWndFrame, "POPUP_TRANSFER_AMOUNT") \
    N(m_TransferAmountInput, CGUIWndEditfield, "TRANSFER_AMOUNT_INPUT") \
    N(m_TransferPopupOkButton, CGUIWndButton, "TRANSFER_POPUP_OK_BUTTON")

// The numbers start again at 1, so an event number has a meaning only together with its menu: 1 is
// ACCEPT_TRANSFER_INPUT here and ACTIVATE_MOVEMODE in the ship menu. INITIALISE_TRANSFER_POPUP
// carries four values in the fixed order I, T, I, I, which its sender and its handler must both
// keep. ACCEPT_TRANSFER_INPUT carries none, so its handler cannot get the amount from the event's
// parameters.
#define QUOR_POPUP_TRANSFER_AMOUNT_EVENTS(E) \
    E(1, "ACCEPT_TRANSFER_INPUT", NONE, OnAcceptTransferInput) \
    E(2, "INITIALISE_TRANSFER_POPUP", ITII, OnInitialiseTransferPopup)
