/*
 * Holds two row lists that produce no code until a user passes in macros saying what one row
 * becomes. The listener class hands both lists to QUOR_OM_BASE for its base, then expands the
 * event list again with a macro that turns each row into an override declaration. A row edited
 * here therefore changes the base and the listener together, and an added event row also needs a
 * handler definition in the listener. The element rows give the members through which the panel
 * code reaches its widgets.
 */
#pragma once
// The name and event tables of the manufactory menu (menu 0x12). The binding
// base, its router and the bundled dialog's generator expand these lists.
//
// N(member, widget class, "name"); F(member, widget class, "stem", first, last)
// Events: E(number, "name", kinds, handler).

#include "menus/frame/MenuBase.h"

// An F row makes one indexed member, and its index starts at 0 whatever the first number is. The
// icons numbered 1 to 2 are reached as [0] and [1], while the amount bars numbered 0 to 2 are
// reached as [0] to [2], so icon [0] belongs with bar [1]. The stem PRODUCTION_NEEDED_WARE_ICON is
// also a complete name in an N row, hence the two members m_ProductionNeededWareIcon and
// m_ProductionNeededWareIcons. A line comment between rows would swallow the rows after it,
// because the backslashes join the lines first.
#define QUOR_MANUFACTORY_MENU_ELEMENTS(N, F) \
    N(m_InstantPickupCooldown, CGUIWndCircularlyProgressBar, "INSTANT_PICKUP_COOLDOWN") \
    N(m_ManufactoryActions, CGUIWndLabel, "MANUFACTORY_ACTIONS") \
    N(m_ManufactoryInnerBoxlayout, CGUIWndBoxLayout, "MANUFACTORY_INNER_BOXLAYOUT") \
    N(m_ManufactoryMainPanel, CGUIWndLabel, "MANUFACTORY_MAIN_PANEL") \
    N(m_ManufactoryMaintenanceIcon, CGUIWndLabel, "MANUFACTORY_MAINTENANCE_ICON") \
    N(m_ManufactoryMaintenanceText, CGUIWndLabel, "MANUFACTORY_MAINTENANCE_TEXT") \
    N(m_ManufactoryMonumentDiamondsPanel, CGUIWndLabel, "MANUFACTORY_MONUMENT_DIAMONDS_PANEL") \
    N(m_ManufactoryMonumentNextLevel, CGUIWndLabel, "MANUFACTORY_MONUMENT_NEXT_LEVEL") \
    N(m_ManufactoryMonumentProductionPanel, CGUIWndLabel, "MANUFACTORY_MONUMENT_PRODUCTION_PANEL") \
    N(m_ManufactoryMonumentProgress, CGUIWndProgressBar, "MANUFACTORY_MONUMENT_PROGRESS") \
    N(m_ManufactoryMonumentProgressBg, CGUIWndLabel, "MANUFACTORY_MONUMENT_PROGRESS_BG") \
    N(m_ManufactoryObjectButton, CGUIWndButton, "MANUFACTORY_OBJECT_BUTTON") \
    N(m_ManufactoryObjectButtonCards, CGUIWndCardLayout, "MANUFACTORY_OBJECT_BUTTON_CARDS") \
    N(m_ManufactoryObjectmenuSingleButton, CGUIWndButton, "MANUFACTORY_OBJECTMENU_SINGLE_BUTTON") \
    N(m_ManufactoryProductAmountBar, CGUIWndProgressBar, "MANUFACTORY_PRODUCT_AMOUNT_BAR") \
    N(m_ManufactoryProductionPanel, CGUIWndLabel, "MANUFACTORY_PRODUCTION_PANEL") \
    N(m_ManufactoryResultLayout, CGUIWndCardLayout, "MANUFACTORY_RESULT_LAYOUT") \
    N(m_ManufactorySingleButtonCard, CGUIWndLabel, "MANUFACTORY_SINGLE_BUTTON_CARD") \
    N(m_ManufactoryStatusPanel, CGUIWndLabel, "MANUFACTORY_STATUS_PANEL") \
    N(m_ManufactoryStopProductionButton, CGUIWndButton, "MANUFACTORY_STOP_PRODUCTION_BUTTON") \
    N(m_ManufactoryStopProductionButton1, CGUIWndButton, "MANUFACTORY_STOP_PRODUCTION_BUTTON1") \
    N(m_ManufactoryWareProductionPanel, CGUIWndLabel, "MANUFACTORY_WARE_PRODUCTION_PANEL") \
    N(m_MonumentEfficiencyLabel, CGUIWndLabel, "MONUMENT_EFFICIENCY_LABEL") \
    N(m_MonumentFinishedSpacer, CGUIWndLabel, "MONUMENT_FINISHED_SPACER") \
    N(m_MonumentStatusControls, CGUIWndLabel, "MONUMENT_STATUS_CONTROLS") \
    N(m_MonumentStopProductionButton, CGUIWndButton, "MONUMENT_STOP_PRODUCTION_BUTTON") \
    N(m_MonumentWheel, CGUIWndLabel, "MONUMENT_WHEEL") \
    N(m_MonumentWheelShadow, CGUIWndLabel, "MONUMENT_WHEEL_SHADOW") \
    N(m_ObjectmenuManufactory, CGUIWndFrame, "OBJECTMENU_MANUFACTORY") \
    N(m_Production1to1Panel, CGUIWndLabel, "PRODUCTION_1TO1_PANEL") \
    N(m_Production2to1Panel, CGUIWndLabel, "PRODUCTION_2TO1_PANEL") \
    N(m_ProductionAfforestButton, CGUIWndButton, "PRODUCTION_AFFOREST_BUTTON") \
    N(m_ProductionBuildFarmfieldButton, CGUIWndButton, "PRODUCTION_BUILD_FARMFIELD_BUTTON") \
    N(m_ProductionControlLayout, CGUIWndCardLayout, "PRODUCTION_CONTROL_LAYOUT") \
    N(m_ProductionCultivateIcon, CGUIWndLabel, "PRODUCTION_CULTIVATE_ICON") \
    N(m_ProductionEfficiencyLabel, CGUIWndLabel, "PRODUCTION_EFFICIENCY_LABEL") \
    N(m_ProductionInstantPickup, CGUIWndButton, "PRODUCTION_INSTANT_PICKUP") \
    N(m_ProductionLayout, CGUIWndCardLayout, "PRODUCTION_LAYOUT") \
    N(m_ProductionNeededResource, CGUIWndLabel, "PRODUCTION_NEEDED_RESOURCE") \
    N(m_ProductionNeededResourceIcon, CGUIWndLabel, "PRODUCTION_NEEDED_RESOURCE_ICON") \
    N(m_ProductionNeededWareIcon, CGUIWndLabel, "PRODUCTION_NEEDED_WARE_ICON") \
    N(m_ProductionNeededWareValue, CGUIWndLabel, "PRODUCTION_NEEDED_WARE_VALUE") \
    N(m_ProductionProductPanel, CGUIWndLabel, "PRODUCTION_PRODUCT_PANEL") \
    N(m_ProductionStatusControls, CGUIWndLabel, "PRODUCTION_STATUS_CONTROLS") \
    N(m_ProductionUpgradeMine, CGUIWndButton, "PRODUCTION_UPGRADE_MINE") \
    N(m_ProductionWareIcon, CGUIWndLabel, "PRODUCTION_WARE_ICON") \
    N(m_ProductionWheel, CGUIWndLabel, "PRODUCTION_WHEEL") \
    N(m_ProductionWheelShadow, CGUIWndLabel, "PRODUCTION_WHEEL_SHADOW") \
    F(m_ManufactoryMonumentDiamond, CGUIWndLabel, "MANUFACTORY_MONUMENT_DIAMOND", 1, 4) \
    F(m_ManufactoryNeededWareAmountBar, CGUIWndProgressBar, "MANUFACTORY_NEEDED_WARE_AMOUNT_BAR", 0, 2) \
    F(m_ProductionNeededWareIcons, CGUIWndLabel, "PRODUCTION_NEEDED_WARE_ICON", 1, 2) \
    F(m_ProductionNeededWare, CGUIWndLabel, "PRODUCTION_NEEDED_WARE", 0, 2)

// The rows have no separators, so the macro passed as E must supply its own semicolon or comma.
// The listener pastes the kinds word onto QUOR_OM_DECL_ to form the leading handler parameters, so
// a new word needs a matching macro. The handler column must be a plain identifier, as it becomes
// the method name.
#define QUOR_MANUFACTORY_MENU_EVENTS(E) \
    E(1, "AFFOREST_FARM", NONE, OnAfforestFarm) \
    E(2, "INSTANT_PICKUP_GOODS", NONE, OnInstantPickupGoods) \
    E(3, "REFILL_MINE", NONE, OnRefillMine) \
    E(4, "STOP_PRODUCTION", NONE, OnStopProduction) \
    E(5, "UPDATE_MANUFACTORY_MENU", NONE, OnUpdateManufactoryMenu)
