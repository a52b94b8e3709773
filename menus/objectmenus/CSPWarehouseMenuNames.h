/*
 * Holds one menu's windows and events as data in two X-macros, which produce no code until another
 * macro is passed in for N, F or E. The element list ties a member name and a widget class to the
 * name string of a window, and the event list ties a number and an event name to a handler.
 * Whoever expands a list decides what an entry becomes, so one list can yield declarations,
 * bindings or a dispatch without the three drifting apart. A window or event is therefore added or
 * renamed here once, and every expansion follows.
 */
#pragma once
// The name table of the computer player's warehouse menu (menu 0x20).

#include "menus/frame/MenuBase.h"

// N describes a single window, while F describes a numbered family of windows and carries two
// extra integers for its numbering. Nothing separates the entries, so the N and F passed in must
// bring their own semicolon or comma. Each line but the last needs its trailing backslash, and a
// line comment inside the list would swallow the entries after it, because lines are joined before
// comments are removed. Take the widget class from the second column and not from the name:
// m_ItemIconlabel and m_WareIconlabel are buttons, and m_CspPopupSlider is a label.
#define QUOR_CSP_WAREHOUSE_ELEMENTS(N, F) \
    N(m_CspDefaultHeaderCard, CGUIWndLabel, "CSP_DEFAULT_HEADER_CARD") \
    N(m_CspMainHeaderCards, CGUIWndCardLayout, "CSP_MAIN_HEADER_CARDS") \
    N(m_CspOwnerEmblem, CGUIWndLabel, "CSP_OWNER_EMBLEM") \
    N(m_CspPopupHeaderCard, CGUIWndLabel, "CSP_POPUP_HEADER_CARD") \
    N(m_CspPopupSlider, CGUIWndLabel, "CSP_POPUP_SLIDER") \
    N(m_CspPopupSliderCityStatusIcon, CGUIWndLabel, "CSP_POPUP_SLIDER_CITY_STATUS_ICON") \
    N(m_CspPopupSliderHonourLevel, CGUIWndProgressBar, "CSP_POPUP_SLIDER_HONOUR_LEVEL") \
    N(m_CspPopupSliderLeftIcon, CGUIWndLabel, "CSP_POPUP_SLIDER_LEFT_ICON") \
    N(m_CspPopupSliderPlayerIcon, CGUIWndLabel, "CSP_POPUP_SLIDER_PLAYER_ICON") \
    N(m_CspPopupSliderPlayername, CGUIWndLabel, "CSP_POPUP_SLIDER_PLAYERNAME") \
    N(m_CspPopupSliderPortrait, CGUIWndRenderTarget, "CSP_POPUP_SLIDER_PORTRAIT") \
    N(m_CspPopupSliderPortraitBackground, CGUIWndLabel, "CSP_POPUP_SLIDER_PORTRAIT_BACKGROUND") \
    N(m_CspPopupSliderPortraitPicture, CGUIWndLabel, "CSP_POPUP_SLIDER_PORTRAIT_PICTURE") \
    N(m_CspPopupSliderReputationIcon, CGUIWndLabel, "CSP_POPUP_SLIDER_REPUTATION_ICON") \
    N(m_CspPopupSliderRightIcon, CGUIWndLabel, "CSP_POPUP_SLIDER_RIGHT_ICON") \
    N(m_CspPopupSliderThumbPanel, CGUIWndLabel, "CSP_POPUP_SLIDER_THUMB_PANEL") \
    N(m_CspPopupSliderThumbText, CGUIWndLabel, "CSP_POPUP_SLIDER_THUMB_TEXT") \
    N(m_CspWareSliderPanel, CGUIWndLabel, "CSP_WARE_SLIDER_PANEL") \
    N(m_CspWarehouseTakeoverElements, CGUIWndLabel, "CSP_WAREHOUSE_TAKEOVER_ELEMENTS") \
    N(m_CspWarehouseTakeoverProgress, CGUIWndProgressBar, "CSP_WAREHOUSE_TAKEOVER_PROGRESS") \
    N(m_CspWarehouseWarePanel, CGUIWndLabel, "CSP_WAREHOUSE_WARE_PANEL") \
    N(m_CspWhseHighlightBox, CGUIWndLabel, "CSP_WHSE_HIGHLIGHT_BOX") \
    N(m_CspWhsemenuMainPanel, CGUIWndLabel, "CSP_WHSEMENU_MAIN_PANEL") \
    N(m_CspWhsemenuStatusPanel, CGUIWndLabel, "CSP_WHSEMENU_STATUS_PANEL") \
    N(m_CspwarehouseObjectButton, CGUIWndButton, "CSPWAREHOUSE_OBJECT_BUTTON") \
    N(m_CspwarehouseObjectButtonCards, CGUIWndCardLayout, "CSPWAREHOUSE_OBJECT_BUTTON_CARDS") \
    N(m_CspwarehouseObjectmenuSingleButton, CGUIWndButton, "CSPWAREHOUSE_OBJECTMENU_SINGLE_BUTTON") \
    N(m_CspwarehouseQuantityInf, CGUIWndButton, "CSPWAREHOUSE_QUANTITY_INF") \
    N(m_CspwarehouseQuantityOne, CGUIWndButton, "CSPWAREHOUSE_QUANTITY_ONE") \
    N(m_CspwarehouseQuantityTen, CGUIWndButton, "CSPWAREHOUSE_QUANTITY_TEN") \
    N(m_CspwarehouseShipTrade, CGUIWndButton, "CSPWAREHOUSE_SHIP_TRADE") \
    N(m_CspwarehouseSingleButtonCard, CGUIWndLabel, "CSPWAREHOUSE_SINGLE_BUTTON_CARD") \
    N(m_CspwarehouseTradeQuantityButtons, CGUIWndBoxLayout, "CSPWAREHOUSE_TRADE_QUANTITY_BUTTONS") \
    N(m_ObjectmenuCspWarehouse, CGUIWndFrame, "OBJECTMENU_CSP_WAREHOUSE") \
    F(m_PopupSliderValueIndex, CGUIWndLabel, "CSP_POPUP_SLIDER_VALUE_INDEX", 0, 4) \
    F(m_ItemIconbutton, CGUIWndButton, "CSP_WHSEMENU_ITEM_ICONBUTTON", 1, 8) \
    F(m_ItemIconlabel, CGUIWndButton, "CSP_WHSEMENU_ITEM_ICONLABEL", 1, 8) \
    F(m_ItemPopupbutton, CGUIWndButton, "CSP_WHSEMENU_ITEM_POPUPBUTTON", 1, 8) \
    F(m_WareArrow, CGUIWndButton, "CSP_WHSEMENU_WARE_ARROW", 1, 8) \
    F(m_WareIconbutton, CGUIWndButton, "CSP_WHSEMENU_WARE_ICONBUTTON", 1, 8) \
    F(m_WareIconlabel, CGUIWndButton, "CSP_WHSEMENU_WARE_ICONLABEL", 1, 8) \
    F(m_WareIconpopup, CGUIWndButton, "CSP_WHSEMENU_WARE_ICONPOPUP", 1, 8) \
    F(m_ItemPanel, CGUIWndLabel, "CSP_WHSEMENU_ITEM_PANEL", 1, 8) \
    F(m_ItemPrice, CGUIWndLabel, "CSP_WHSEMENU_ITEM_PRICE", 1, 8) \
    F(m_WareAmount, CGUIWndLabel, "CSP_WHSEMENU_WARE_AMOUNT", 1, 8) \
    F(m_WareBgPanel, CGUIWndLabel, "CSP_WHSEMENU_WARE_BG_PANEL", 1, 8) \
    F(m_WareBg, CGUIWndLabel, "CSP_WHSEMENU_WARE_BG", 1, 8) \
    F(m_WarePanel, CGUIWndLabel, "CSP_WHSEMENU_WARE_PANEL", 1, 8) \
    F(m_WarePrice, CGUIWndLabel, "CSP_WHSEMENU_WARE_PRICE", 1, 8)

// Number, name, handler; the router reads the display mode's parameters itself.
#define QUOR_CSP_WAREHOUSE_EVENTS(E) \
    E(1, "SET_CSP_WAREHOUSE_DISPLAY_MODE", OnSetDisplayMode) \
    E(2, "UPDATE_CSP_WARES_PANEL", OnUpdateWaresPanel)
