/*
 * Describes widgets and events as macro lists that produce no code by themselves. An element table
 * calls N or F for each row and an event table calls E, so the macro passed in decides what the
 * rows become; the listener's header, for one, passes QUOR_OML_OVERRIDE and gets one handler
 * override per event. The kinds column is pasted onto a prefix to pick a handler's parameter list,
 * and the matching argument macro reads those values from the message. The two must agree in
 * number, type and order.
 */
#pragma once
// The name tables of the object-menu listener's six binding bases: the house
// menu (menu 0x0c), the noria (no event block), the foreign building menu
// (0x15), the object buttons (0x1e), the tournament arena (0x37) and the
// effect bar (0x31). The bases, the dispatch and the bundled dialogs'
// generator all expand these lists, so a name is written once.
//
// N(member, widget class, "name")
// F(member, widget class, "stem", first, last): the names stem + first to stem + last
// Events: E(number, "name", kinds, handler); kinds NONE, I, TTT.

#include "menus/frame/MenuBase.h"

// The comma at the end is needed because the event context follows directly in the expansion. A
// TTT handler thus takes three texts and then the context.
#define QUOR_OM_DECL_TTT const CZQString&, const CZQString&, const CZQString&,
// Reads the parameters in the order the handler declares them. The texts are temporaries that live
// only until the handler call ends, so a handler that wants to keep one must copy it.
#define QUOR_OM_ARGS_TTT TextParameter(message, 0), TextParameter(message, 1), TextParameter(message, 2),

// One demand category's panel, button and fulfilment bar.
#define QUOR_HOUSE_DEMAND(N, Member, STEM)                                           \
    N(m_House##Member##DemandButton, CGUIWndButton, "HOUSE_" STEM "_DEMAND_BUTTON") \
    N(m_House##Member##DemandFulfillmentBar, CGUIWndProgressBar, "HOUSE_" STEM "_DEMAND_FULFILLMENT_BAR") \
    N(m_House##Member##DemandPanel, CGUIWndLabel, "HOUSE_" STEM "_DEMAND_PANEL")

// Twelve demand rows give three widgets each, matching kCategoryCount. The row for Food yields
// m_HouseFoodDemandButton with the name HOUSE_FOOD_DEMAND_BUTTON, joined from adjacent string
// literals, so the stem must be a literal too. The wheel's families run from 1 to 8 like
// kSegmentCount; the stem HOUSE_SUB_DEMAND1_ gives HOUSE_SUB_DEMAND1_1 to HOUSE_SUB_DEMAND1_8.
#define QUOR_HOUSE_MENU_ELEMENTS(N, F) \
    QUOR_HOUSE_DEMAND(N, Amusement, "AMUSEMENT") \
    N(m_HouseBuildmaterial, CGUIWndButton, "HOUSE_BUILDMATERIAL") \
    QUOR_HOUSE_DEMAND(N, Clothes, "CLOTHES") \
    QUOR_HOUSE_DEMAND(N, Company, "COMPANY") \
    N(m_HouseCount, CGUIWndLabel, "HOUSE_COUNT") \
    N(m_HouseCountIcon, CGUIWndLabel, "HOUSE_COUNT_ICON") \
    N(m_HouseDemandPanelBackground, CGUIWndLabel, "HOUSE_DEMAND_PANEL_BACKGROUND") \
    F(m_HouseDemandPlaceholder, CGUIWndLabel, "HOUSE_DEMAND_PLACEHOLDER", 1, 2) \
    QUOR_HOUSE_DEMAND(N, Drink, "DRINK") \
    QUOR_HOUSE_DEMAND(N, Faith, "FAITH") \
    QUOR_HOUSE_DEMAND(N, Food, "FOOD") \
    N(m_HouseName, CGUIWndLabel, "HOUSE_NAME") \
    N(m_HouseObjectButton, CGUIWndButton, "HOUSE_OBJECT_BUTTON") \
    N(m_HouseObjectButtonCards, CGUIWndCardLayout, "HOUSE_OBJECT_BUTTON_CARDS") \
    N(m_HouseObjectmenuSingleButton, CGUIWndButton, "HOUSE_OBJECTMENU_SINGLE_BUTTON") \
    QUOR_HOUSE_DEMAND(N, Orientamusement, "ORIENTAMUSEMENT") \
    QUOR_HOUSE_DEMAND(N, Orientdrink, "ORIENTDRINK") \
    QUOR_HOUSE_DEMAND(N, Orientfaith, "ORIENTFAITH") \
    QUOR_HOUSE_DEMAND(N, Orientproperty, "ORIENTPROPERTY") \
    QUOR_HOUSE_DEMAND(N, Property, "PROPERTY") \
    N(m_HouseResidentsCountIcon, CGUIWndLabel, "HOUSE_RESIDENTS_COUNT_ICON") \
    QUOR_HOUSE_DEMAND(N, Security, "SECURITY") \
    N(m_HouseSelectedDemandIndicator, CGUIWndLabel, "HOUSE_SELECTED_DEMAND_INDICATOR") \
    N(m_HouseSingleButtonCard, CGUIWndLabel, "HOUSE_SINGLE_BUTTON_CARD") \
    F(m_HouseSubDemandButton, CGUIWndButton, "HOUSE_SUB_DEMAND_BUTTON", 1, 8) \
    F(m_HouseSubDemandFulfillmentBar, CGUIWndCircularlyProgressBar, "HOUSE_SUB_DEMAND_FULFILLMENT_BAR", 1, 8) \
    N(m_HouseSubDemandPanel, CGUIWndLabel, "HOUSE_SUB_DEMAND_PANEL") \
    F(m_HouseSubDemandQuotaSeparator, CGUIWndLabel, "HOUSE_SUB_DEMAND_QUOTA_SEPARATOR", 1, 8) \
    N(m_HouseSubDemandWheelBackground, CGUIWndLabel, "HOUSE_SUB_DEMAND_WHEEL_BACKGROUND") \
    F(m_HouseSubDemand1, CGUIWndLabel, "HOUSE_SUB_DEMAND1_", 1, 8) \
    N(m_HouseSubDemandsCategoryIndicator, CGUIWndLabel, "HOUSE_SUB_DEMANDS_CATEGORY_INDICATOR") \
    F(m_HouseSubdemandIconAlternative1, CGUIWndLabel, "HOUSE_SUBDEMAND_ICON_ALTERNATIVE1_", 1, 8) \
    F(m_HouseSubdemandIconAlternative2, CGUIWndLabel, "HOUSE_SUBDEMAND_ICON_ALTERNATIVE2_", 1, 8) \
    F(m_HouseSubdemandIconLayout, CGUIWndBoxLayout, "HOUSE_SUBDEMAND_ICON_LAYOUT", 1, 8) \
    N(m_HouseUpgradeButton, CGUIWndButton, "HOUSE_UPGRADE_BUTTON") \
    N(m_ObjectmenuHouse, CGUIWndFrame, "OBJECTMENU_HOUSE")

// The handlers are declared from these rows with override, so changing a row's kinds or handler
// name changes the declaration, and the definition in the listener must follow. Only
// KILL_SELECTED_OBJECTS carries a parameter here.
#define QUOR_HOUSE_MENU_EVENTS(E) \
    E(1, "BLOCK_BUILD_MATERIAL", NONE, OnBlockBuildMaterial) \
    E(2, "KILL_SELECTED_OBJECTS", I, OnKillSelectedObjects) \
    E(3, "MOUSE_EXIT_SUB_DEMAND", NONE, OnMouseExitSubDemand) \
    E(4, "MOUSE_OVER_SUB_DEMAND", NONE, OnMouseOverSubDemand) \
    E(5, "SHOW_HOUSE_SUB_DEMAND_PANEL", NONE, OnShowHouseSubDemandPanel) \
    E(6, "TOGGLE_BLOCK_WAREDEMAND", NONE, OnToggleBlockWareDemand) \
    E(7, "UPDATE_HOUSE_MENU", NONE, OnUpdateHouseMenu) \
    E(8, "UPGRADE_HOUSE", NONE, OnUpgradeHouse)

// F is unused because this table has no numbered family, but it stays in the parameter list so
// that the table can be expanded with the same pair of macros as the others.
#define QUOR_NORIA_MENU_ELEMENTS(N, F) \
    N(m_ManufactoryRefillButton, CGUIWndButton, "MANUFACTORY_REFILL_BUTTON") \
    N(m_ManufactoryStopProductionButton1, CGUIWndButton, "MANUFACTORY_STOP_PRODUCTION_BUTTON1") \
    N(m_ObjectmenuNoria, CGUIWndFrame, "OBJECTMENU_NORIA") \
    N(m_ProductionWareIcon1, CGUIWndLabel, "PRODUCTION_WARE_ICON1")

// OnUpdateTakeoverProgress does not go through these members; it finds its three widgets by the
// names that arrive in the message.
#define QUOR_FOREIGN_GENERAL_ELEMENTS(N, F) \
    N(m_ForeignGeneralObjectButton, CGUIWndButton, "FOREIGN_GENERAL_OBJECT_BUTTON") \
    N(m_ForeignOwnerEmblem, CGUIWndLabel, "FOREIGN_OWNER_EMBLEM") \
    N(m_ForeignTakeoverElements, CGUIWndLabel, "FOREIGN_TAKEOVER_ELEMENTS") \
    N(m_ForeignTakeoverProgress, CGUIWndProgressBar, "FOREIGN_TAKEOVER_PROGRESS") \
    N(m_ObjectmenuForeignGeneral, CGUIWndFrame, "OBJECTMENU_FOREIGN_GENERAL")

// The three texts are the bar, the widget shown while a takeover runs and the widget shown
// otherwise, in that order. Swapping the last two would invert what the player sees.
#define QUOR_FOREIGN_GENERAL_EVENTS(E) E(1, "UPDATE_TAKEOVER_PROGRESS", TTT, OnUpdateTakeoverProgress)

// The strip's own buttons have no rows here, since OnPressObjectButton takes their names from
// CGUIListenerHelper at run time.
#define QUOR_OBJECT_BUTTONS_ELEMENTS(N, F) \
    N(m_ObjectHitpointTooltipLabel, CGUIWndLabel, "OBJECT_HITPOINT_TOOLTIP_LABEL") \
    N(m_ObjectHitpointbar, CGUIWndProgressBar, "OBJECT_HITPOINTBAR") \
    N(m_ObjectmenuButtons, CGUIWndFrame, "OBJECTMENU_BUTTONS")

// The integer of PRESS_OBJECT_BUTTON counts from 0, unlike the widget families that start at 1.
#define QUOR_OBJECT_BUTTONS_EVENTS(E) \
    E(1, "PRESS_OBJECT_BUTTON", I, OnPressObjectButton) \
    E(2, "RESTORE_SELECTED_HANDLE_MENU", NONE, OnRestoreSelectedHandleMenu)

// The start buttons run from 1 to 3, the same numbers ToggledTournamentKind reports, with 0 left
// free for none.
#define QUOR_TOURNAMENT_ARENA_ELEMENTS(N, F) \
    N(m_MarketplaceSummaryResidents1, CGUIWndLabel, "MARKETPLACE_SUMMARY_RESIDENTS1") \
    N(m_ObjectmenuTournamentArena, CGUIWndFrame, "OBJECTMENU_TOURNAMENT_ARENA") \
    F(m_StartTournamentButton, CGUIWndButton, "START_TOURNAMENT_BUTTON", 1, 3) \
    N(m_TournamentArenaCancel, CGUIWndButton, "TOURNAMENT_ARENA_CANCEL") \
    N(m_TournamentArenaCards, CGUIWndCardLayout, "TOURNAMENT_ARENA_CARDS") \
    N(m_TournamentArenaChooseWaresText, CGUIWndLabel, "TOURNAMENT_ARENA_CHOOSE_WARES_TEXT") \
    N(m_TournamentArenaCooldown, CGUIWndCircularlyProgressBar, "TOURNAMENT_ARENA_COOLDOWN") \
    N(m_TournamentArenaCooldownText, CGUIWndLabel, "TOURNAMENT_ARENA_COOLDOWN_TEXT") \
    N(m_TournamentArenaOk, CGUIWndButton, "TOURNAMENT_ARENA_OK") \
    N(m_TournamentArenaProducingCard, CGUIWndLabel, "TOURNAMENT_ARENA_PRODUCING_CARD") \
    N(m_TournamentArenaQuestTextCards, CGUIWndCardLayout, "TOURNAMENT_ARENA_QUEST_TEXT_CARDS") \
    N(m_TournamentArenaSelectCard, CGUIWndLabel, "TOURNAMENT_ARENA_SELECT_CARD") \
    F(m_TournamentArenaWareIcon, CGUIWndLabel, "TOURNAMENT_ARENA_WARE_ICON", 1, 3) \
    F(m_TournamentArenaWarePanel, CGUIWndLabel, "TOURNAMENT_ARENA_WARE_PANEL", 1, 3) \
    F(m_TournamentArenaWareText, CGUIWndLabel, "TOURNAMENT_ARENA_WARE_TEXT", 1, 3) \
    N(m_TournamentArenaWaresInfoText, CGUIWndLabel, "TOURNAMENT_ARENA_WARES_INFO_TEXT") \
    N(m_TournamentArenaWheel, CGUIWndLabel, "TOURNAMENT_ARENA_WHEEL") \
    N(m_TournamentArenaWheelCover, CGUIWndLabel, "TOURNAMENT_ARENA_WHEEL_COVER") \
    N(m_TournamentArenaWheelIcon, CGUIWndLabel, "TOURNAMENT_ARENA_WHEEL_ICON") \
    F(m_TournamentButtonCooldown, CGUIWndCircularlyProgressBar, "TOURNAMENT_BUTTON_COOLDOWN", 1, 3) \
    N(m_TournamentarenaObjectButton, CGUIWndButton, "TOURNAMENTARENA_OBJECT_BUTTON")

#define QUOR_TOURNAMENT_ARENA_EVENTS(E) \
    E(1, "START_TOURNAMENT", I, OnStartTournament) \
    E(2, "UPDATE_TOURNAMENT_ARENA", NONE, OnUpdateTournamentArena)

// This family starts at 0, so the names are EFFECT_BAR_LABEL0 to EFFECT_BAR_LABEL5. These six
// labels match kEffectLabelCount, which sizes m_EffectLabelValues; the range and the constant have
// to change together.
#define QUOR_EFFECT_BAR_ELEMENTS(N, F) \
    N(m_EffectBar, CGUIWndFrame, "EFFECT_BAR") \
    F(m_EffectBarLabel, CGUIWndLabel, "EFFECT_BAR_LABEL", 0, 5)

// Event numbers start again at 1 in each table, so a number identifies an event only together with
// its menu.
#define QUOR_EFFECT_BAR_EVENTS(E) \
    E(1, "UPDATE_EFFECT_BAR_POSITION", I, OnUpdateEffectBarPosition) \
    E(2, "UPDATE_OBJECT_EFFECT_LABELS", NONE, OnUpdateObjectEffectLabels)
