/*
 * Holds two tables as macros that produce no code until a user passes in macros of its own for the
 * rows. One ties member names to widget classes and GUI element names, the other ties event
 * numbers and names to handler methods. ThirdPartyWindow.h hands both to QUOR_OM_BASE and runs the
 * event table a second time to declare the overrides, so the base and the window class are fed
 * from the same rows.
 */
#pragma once
// The name and event tables of the third party window (menu 8).

#include "menus/frame/MenuBase.h"

// An N row gives member, widget class and element name; an F row adds two numbers. The widget
// classes named here are the ones ThirdPartyWindow.h declares ahead of its use of the table. Each
// row but the last ends in a backslash, and a line comment between rows would swallow all rows
// after it, because lines are joined before comments are removed.
#define QUOR_THIRDPARTY_ELEMENTS(N, F) \
    N(m_Thirdparty, CGUIWndFrame, "THIRDPARTY") \
    N(m_Background, CGUIWndLabel, "THIRDPARTY_BACKGROUND") \
    N(m_BottomBar, CGUIWndLabel, "THIRDPARTY_BOTTOM_BAR") \
    N(m_ButtonBox, CGUIWndLabel, "THIRDPARTY_BUTTON_BOX") \
    N(m_CargoPanel, CGUIWndLabel, "THIRDPARTY_CARGO_PANEL") \
    N(m_CityStatusBg, CGUIWndLabel, "THIRDPARTY_CITY_STATUS_BG") \
    N(m_CityStatusIcon, CGUIWndLabel, "THIRDPARTY_CITY_STATUS_ICON") \
    N(m_CityStatusPanel, CGUIWndLabel, "THIRDPARTY_CITY_STATUS_PANEL") \
    N(m_HonourLevel, CGUIWndProgressBar, "THIRDPARTY_HONOUR_LEVEL") \
    N(m_HonourLevelTooltipFake, CGUIWndLabel, "THIRDPARTY_HONOUR_LEVEL_TOOLTIP_FAKE") \
    N(m_MarketplaceHighlightBox, CGUIWndLabel, "THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX") \
    N(m_MessageCityname, CGUIWndEditfield, "THIRDPARTY_MESSAGE_CITYNAME") \
    N(m_MessageClose, CGUIWndButton, "THIRDPARTY_MESSAGE_CLOSE") \
    N(m_MessageNameCards, CGUIWndCardLayout, "THIRDPARTY_MESSAGE_NAME_CARDS") \
    N(m_MessageNo, CGUIWndButton, "THIRDPARTY_MESSAGE_NO") \
    N(m_MessagePlayername, CGUIWndLabel, "THIRDPARTY_MESSAGE_PLAYERNAME") \
    N(m_MessagePortrait, CGUIWndRenderTarget, "THIRDPARTY_MESSAGE_PORTRAIT") \
    N(m_MessageText, CGUIWndLabel, "THIRDPARTY_MESSAGE_TEXT") \
    N(m_MessageYes, CGUIWndButton, "THIRDPARTY_MESSAGE_YES") \
    N(m_NextShip, CGUIWndButton, "THIRDPARTY_NEXT_SHIP") \
    N(m_OrientLevelOffset, CGUIWndLabel, "THIRDPARTY_ORIENT_LEVEL_OFFSET") \
    N(m_OrientLevelProgress, CGUIWndProgressBar, "THIRDPARTY_ORIENT_LEVEL_PROGRESS") \
    N(m_OrientLevelProgressFake, CGUIWndLabel, "THIRDPARTY_ORIENT_LEVEL_PROGRESS_FAKE") \
    N(m_PlayerIcon, CGUIWndLabel, "THIRDPARTY_PLAYER_ICON") \
    N(m_PortraitPicture, CGUIWndLabel, "THIRDPARTY_PORTRAIT_PICTURE") \
    N(m_PrevShip, CGUIWndButton, "THIRDPARTY_PREV_SHIP") \
    N(m_ReputationIcon, CGUIWndLabel, "THIRDPARTY_REPUTATION_ICON") \
    N(m_ScrollbarTextbox, CGUIWndLabel, "THIRDPARTY_SCROLLBAR_TEXTBOX") \
    N(m_TextAndButtons, CGUIWndLabel, "THIRDPARTY_TEXT_AND_BUTTONS") \
    N(m_TextBackground, CGUIWndLabel, "THIRDPARTY_TEXT_BACKGROUND") \
    N(m_TradeItemBox, CGUIWndLabel, "THIRDPARTY_TRADE_ITEM_BOX") \
    N(m_TradePlayerKontor, CGUIWndButton, "THIRDPARTY_TRADE_PLAYER_KONTOR") \
    N(m_TradePlayerShip, CGUIWndButton, "THIRDPARTY_TRADE_PLAYER_SHIP") \
    N(m_TradeWaresBox, CGUIWndLabel, "THIRDPARTY_TRADE_WARES_BOX") \
    F(m_LilyFg, CGUIWndButton, "THIRDPARTY_LILY_FG", 2, 9) \
    F(m_OrientLevel, CGUIWndLabel, "THIRDPARTY_ORIENT_LEVEL", 1, 6) \
    F(m_TradeAmountBar, CGUIWndProgressBar, "THIRDPARTY_TRADE_AMOUNT_BAR", 1, 4) \
    F(m_TradeAmount, CGUIWndLabel, "THIRDPARTY_TRADE_AMOUNT", 1, 4) \
    F(m_TradeHoldButton, CGUIWndButton, "THIRDPARTY_TRADE_HOLD_BUTTON", 1, 4) \
    F(m_TradeHoldPanel, CGUIWndLabel, "THIRDPARTY_TRADE_HOLD_PANEL", 1, 4) \
    F(m_TradeItemButton, CGUIWndButton, "THIRDPARTY_TRADE_ITEM_BUTTON", 1, 4) \
    F(m_TradeItemHoldPanel, CGUIWndLabel, "THIRDPARTY_TRADE_ITEM_HOLD_PANEL", 1, 4) \
    F(m_TradeItemtypeIcon, CGUIWndLabel, "THIRDPARTY_TRADE_ITEMTYPE_ICON", 1, 4)

// The third column is pasted onto QUOR_OM_DECL_, so it must be a word for which such a macro
// exists. Row 1 thus becomes "int32 OnChangeCityName(QUOR_OM_DECL_NONE const CGUIEventContext&
// context) override;" in CThirdPartyWindow. A new row therefore also needs a handler body in that
// class.
#define QUOR_THIRDPARTY_EVENTS(E) \
    E(1, "CHANGE_CITY_NAME", NONE, OnChangeCityName) \
    E(2, "ENABLE_CITY_NAME_EDIT_MODE", NONE, OnEnableCityNameEditMode) \
    E(3, "THIRDPARTY_DENY", NONE, OnThirdpartyDeny) \
    E(4, "THIRDPARTY_OK", NONE, OnThirdpartyOk) \
    E(5, "UPDATE_CITY_STATUS", NONE, OnUpdateCityStatus) \
    E(6, "UPDATE_ORIENT_LEVEL", NONE, OnUpdateOrientLevel) \
    E(7, "UPDATE_THIRDPARTY_MENU", NONE, OnUpdateThirdpartyMenu)
