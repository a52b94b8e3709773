/*
 * Ties the menu's members to the windows of its layout, and its events to handler methods, through
 * two macro lists that hold no code of their own. Each list takes macro names as parameters and
 * applies them to its rows, so whoever expands a list decides what a row turns into. QUOR_OM_BASE
 * receives both lists to form ObjectmenuNeutralBuildingBase, and NeutralBuildingMenu.h expands the
 * events once more to declare the overriding handlers. A changed row therefore reaches the base
 * class and the listener together, and source files such as NeutralBuildingProduction.cpp must
 * follow it in the members they use and the handlers they define.
 */
#pragma once
// The name and event tables of the neutral building menu (menu 0x1d).

#include "menus/frame/MenuBase.h"

// N describes a single window by member, widget type and window name. F describes a numbered
// family reached by index, and its last two values are the first and last number: 0, 2 gives three
// windows, which OnUpdateProductionPanel addresses as m_ProductionNeededWare[0] to [2]. The widget
// type decides what can be called through the member, so SetCurrentCard needs a card layout here
// and SetValue a progress bar. The classes named in the rows are forward declared in
// NeutralBuildingMenu.h ahead of the expansion. A row inside the list must keep its trailing
// backslash, and a line comment between rows would swallow the rows that follow.
#define QUOR_NEUTRAL_BUILDING_ELEMENTS(N, F) \
    N(m_NeutralBuildingOfferedItemsLayout, CGUIWndLabel, "NEUTRAL_BUILDING_OFFERED_ITEMS_LAYOUT") \
    N(m_NeutralBuildingOfferedWares, CGUIWndLabel, "NEUTRAL_BUILDING_OFFERED_WARES") \
    N(m_NeutralbuildingChooseWaresText, CGUIWndLabel, "NEUTRALBUILDING_CHOOSE_WARES_TEXT") \
    N(m_NeutralbuildingConnectedIcon, CGUIWndLabel, "NEUTRALBUILDING_CONNECTED_ICON") \
    N(m_NeutralbuildingCooldownCard, CGUIWndLabel, "NEUTRALBUILDING_COOLDOWN_CARD") \
    N(m_NeutralbuildingCooldownText, CGUIWndLabel, "NEUTRALBUILDING_COOLDOWN_TEXT") \
    N(m_NeutralbuildingHighlightBox, CGUIWndLabel, "NEUTRALBUILDING_HIGHLIGHT_BOX") \
    N(m_NeutralbuildingLayout, CGUIWndCardLayout, "NEUTRALBUILDING_LAYOUT") \
    N(m_NeutralbuildingMilitaryClaim, CGUIWndLabel, "NEUTRALBUILDING_MILITARY_CLAIM") \
    N(m_NeutralbuildingMilitaryCooldown, CGUIWndCircularlyProgressBar, "NEUTRALBUILDING_MILITARY_COOLDOWN") \
    N(m_NeutralbuildingMilitaryPanel, CGUIWndLabel, "NEUTRALBUILDING_MILITARY_PANEL") \
    N(m_NeutralbuildingMilitaryWheel, CGUIWndLabel, "NEUTRALBUILDING_MILITARY_WHEEL") \
    N(m_NeutralbuildingMilitaryWheelCover, CGUIWndLabel, "NEUTRALBUILDING_MILITARY_WHEEL_COVER") \
    N(m_NeutralbuildingObjectButton, CGUIWndButton, "NEUTRALBUILDING_OBJECT_BUTTON") \
    N(m_NeutralbuildingOfferedWaresHighlightBox, CGUIWndLabel, "NEUTRALBUILDING_OFFERED_WARES_HIGHLIGHT_BOX") \
    N(m_NeutralbuildingProduceFewButton, CGUIWndButton, "NEUTRALBUILDING_PRODUCE_FEW_BUTTON") \
    N(m_NeutralbuildingProduceManyButton, CGUIWndButton, "NEUTRALBUILDING_PRODUCE_MANY_BUTTON") \
    N(m_NeutralbuildingProduceNormalButton, CGUIWndButton, "NEUTRALBUILDING_PRODUCE_NORMAL_BUTTON") \
    N(m_NeutralbuildingProducerCancel, CGUIWndButton, "NEUTRALBUILDING_PRODUCER_CANCEL") \
    N(m_NeutralbuildingProducerCards, CGUIWndCardLayout, "NEUTRALBUILDING_PRODUCER_CARDS") \
    N(m_NeutralbuildingProducerCooldown, CGUIWndCircularlyProgressBar, "NEUTRALBUILDING_PRODUCER_COOLDOWN") \
    N(m_NeutralbuildingProducerOk, CGUIWndButton, "NEUTRALBUILDING_PRODUCER_OK") \
    N(m_NeutralbuildingProducerPanel, CGUIWndLabel, "NEUTRALBUILDING_PRODUCER_PANEL") \
    N(m_NeutralbuildingProducerWheel, CGUIWndLabel, "NEUTRALBUILDING_PRODUCER_WHEEL") \
    N(m_NeutralbuildingProducerWheelCover, CGUIWndLabel, "NEUTRALBUILDING_PRODUCER_WHEEL_COVER") \
    N(m_NeutralbuildingProducerWheelIcon, CGUIWndLabel, "NEUTRALBUILDING_PRODUCER_WHEEL_ICON") \
    N(m_NeutralbuildingProducingCard, CGUIWndLabel, "NEUTRALBUILDING_PRODUCING_CARD") \
    N(m_NeutralbuildingProduction1to1Panel, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_1TO1_PANEL") \
    N(m_NeutralbuildingProduction2to1Panel, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_2TO1_PANEL") \
    N(m_NeutralbuildingProductionButton, CGUIWndButton, "NEUTRALBUILDING_PRODUCTION_BUTTON") \
    N(m_NeutralbuildingProductionLayout, CGUIWndCardLayout, "NEUTRALBUILDING_PRODUCTION_LAYOUT") \
    N(m_NeutralbuildingProductionPanel, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_PANEL") \
    N(m_NeutralbuildingProductionWheel, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_WHEEL") \
    N(m_NeutralbuildingProductionWheelRotator, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_WHEEL_ROTATOR") \
    N(m_NeutralbuildingQuantityInf, CGUIWndButton, "NEUTRALBUILDING_QUANTITY_INF") \
    N(m_NeutralbuildingQuantityOne, CGUIWndButton, "NEUTRALBUILDING_QUANTITY_ONE") \
    N(m_NeutralbuildingQuantityTen, CGUIWndButton, "NEUTRALBUILDING_QUANTITY_TEN") \
    N(m_NeutralbuildingQuestTextCards, CGUIWndCardLayout, "NEUTRALBUILDING_QUEST_TEXT_CARDS") \
    N(m_NeutralbuildingSelectCard, CGUIWndLabel, "NEUTRALBUILDING_SELECT_CARD") \
    N(m_NeutralbuildingStartProductionButton, CGUIWndButton, "NEUTRALBUILDING_START_PRODUCTION_BUTTON") \
    N(m_NeutralbuildingTradeCard, CGUIWndLabel, "NEUTRALBUILDING_TRADE_CARD") \
    N(m_NeutralbuildingTradeCards, CGUIWndCardLayout, "NEUTRALBUILDING_TRADE_CARDS") \
    N(m_NeutralbuildingTradeCooldown, CGUIWndCircularlyProgressBar, "NEUTRALBUILDING_TRADE_COOLDOWN") \
    N(m_NeutralbuildingTradePanel, CGUIWndLabel, "NEUTRALBUILDING_TRADE_PANEL") \
    N(m_NeutralbuildingTradeQuantityButtons, CGUIWndBoxLayout, "NEUTRALBUILDING_TRADE_QUANTITY_BUTTONS") \
    N(m_NeutralbuildingTradeWaresHighlightBox, CGUIWndLabel, "NEUTRALBUILDING_TRADE_WARES_HIGHLIGHT_BOX") \
    N(m_NeutralbuildingTradeWheel, CGUIWndLabel, "NEUTRALBUILDING_TRADE_WHEEL") \
    N(m_NeutralbuildingTradeWheelCover, CGUIWndLabel, "NEUTRALBUILDING_TRADE_WHEEL_COVER") \
    N(m_NeutralbuildingWaresInfoText, CGUIWndLabel, "NEUTRALBUILDING_WARES_INFO_TEXT") \
    N(m_NeutralbuildingWheelIcon, CGUIWndLabel, "NEUTRALBUILDING_WHEEL_ICON") \
    N(m_ObjectmenuNeutralBuilding, CGUIWndFrame, "OBJECTMENU_NEUTRAL_BUILDING") \
    F(m_ButtonCooldown, CGUIWndCircularlyProgressBar, "NEUTRALBUILDING_BUTTON_COOLDOWN", 1, 3) \
    F(m_ItemIconbutton, CGUIWndButton, "NEUTRALBUILDING_ITEM_ICONBUTTON", 1, 4) \
    F(m_ItemPanel, CGUIWndLabel, "NEUTRALBUILDING_ITEM_PANEL", 1, 4) \
    F(m_ItemPrice, CGUIWndLabel, "NEUTRALBUILDING_ITEM_PRICE", 1, 4) \
    F(m_ItemtypeIcon, CGUIWndLabel, "NEUTRALBUILDING_ITEMTYPE_ICON", 1, 4) \
    F(m_NeededWareAmountBar, CGUIWndProgressBar, "NEUTRALBUILDING_NEEDED_WARE_AMOUNT_BAR", 0, 2) \
    F(m_ProducerWareIcon, CGUIWndLabel, "NEUTRALBUILDING_PRODUCER_WARE_ICON", 1, 2) \
    F(m_ProducerWarePanel, CGUIWndLabel, "NEUTRALBUILDING_PRODUCER_WARE_PANEL", 1, 2) \
    F(m_ProducerWareText, CGUIWndLabel, "NEUTRALBUILDING_PRODUCER_WARE_TEXT", 1, 2) \
    F(m_ProductionNeededWare, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_NEEDED_WARE", 0, 2) \
    F(m_ProductionNeededWareIcon, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_NEEDED_WARE_ICON", 0, 2) \
    F(m_ProductionNeededWareValue, CGUIWndLabel, "NEUTRALBUILDING_PRODUCTION_NEEDED_WARE_VALUE", 0, 2) \
    F(m_WareAmount, CGUIWndLabel, "NEUTRALBUILDING_WARE_AMOUNT", 1, 4) \
    F(m_WareIconbutton, CGUIWndButton, "NEUTRALBUILDING_WARE_ICONBUTTON", 1, 4) \
    F(m_WarePanel, CGUIWndLabel, "NEUTRALBUILDING_WARE_PANEL", 1, 4) \
    F(m_WarePrice, CGUIWndLabel, "NEUTRALBUILDING_WARE_PRICE", 1, 4)

#define QUOR_NEUTRAL_BUILDING_EVENTS(E) \
    E(1, "END_NEUTRALBUILDING_TRADE", NONE, OnEndNeutralBuildingTrade) \
    E(2, "NEUTRALBUILDING_PRODUCE", I, OnNeutralBuildingProduce) \
    E(3, "UPDATE_MILITARY_PANEL", NONE, OnUpdateMilitaryPanel) \
    E(4, "UPDATE_NEUTRALBUILDING_MENU", NONE, OnUpdateNeutralBuildingMenu) \
    E(5, "UPDATE_PRODUCER_PANEL", NONE, OnUpdateProducerPanel) \
    E(6, "UPDATE_PRODUCTION_PANEL", NONE, OnUpdateProductionPanel) \
    E(7, "UPDATE_WARE_BUTTONS", NONE, OnUpdateWareButtons)
