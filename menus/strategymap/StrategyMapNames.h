/*
 * Holds the element and event tables as macros that take other macros as arguments, so one list
 * can be expanded several times, for instance into members, name lookups or a dispatcher. An N or
 * F row ties a member to its widget class and its element name; an E row ties a number and an
 * event name to a parameter kind and a handler. The kind is the suffix of a pair of QUOR_OM
 * macros, which declare a handler's parameters and read the matching values out of the message. A
 * member, its widget class and its string therefore have to be changed together in one row.
 */
#pragma once
// The name and event tables of the strategy map (menu 0xb) and of its ware
// amount pop-up (id 0, no events of its own: the map's events serve it).

#include "menus/frame/MenuBase.h"

// Parameter kinds of the map's events beyond the frame's.
#ifndef QUOR_OM_DECL_III
#define QUOR_OM_DECL_III int32, int32, int32,
// The arguments must match the declared types in number and order: message values 0, 1 and 2
// become the handler's three integers. The expansion ends in a comma, so a call needs one more
// argument after it. The expression uses the name message, which must exist where it is expanded.
#define QUOR_OM_ARGS_III IntParameter(message, 0), IntParameter(message, 1), IntParameter(message, 2),
#endif
#ifndef QUOR_OM_DECL_IIT
// Only this name is tested by the guard, so it has to be defined together with its argument list.
// A definition of one without the other would leave the kind half usable.
#define QUOR_OM_DECL_IIT int32, int32, const CZQString&,
// The text sits at position 2, after both integers, because positions count across all types and
// do not restart for each type.
#define QUOR_OM_ARGS_IIT IntParameter(message, 0), IntParameter(message, 1), TextParameter(message, 2),
#endif

// The table takes F although it has only N rows, which lets it share its signature with the
// pop-up's table. The two elements named NEWSHIP_BUTTON and NEWWAYPOINT_BUTTON are combo boxes, so
// the class column and not the name decides the type.
#define QUOR_STRATEGYMAP_ELEMENTS(N, F) \
    N(m_InnerStrategymap, CGUIWndLabel, "INNER_STRATEGYMAP") \
    N(m_StrategyMapCloseButton, CGUIWndButton, "STRATEGY_MAP_CLOSE_BUTTON") \
    N(m_Strategymap, CGUIWndFrame, "STRATEGYMAP") \
    N(m_StrategymapFilterIamowner, CGUIWndButton, "STRATEGYMAP_FILTER_IAMOWNER") \
    N(m_StrategymapFilterNames, CGUIWndButton, "STRATEGYMAP_FILTER_NAMES") \
    N(m_StrategymapFilterNeutralbuilding, CGUIWndButton, "STRATEGYMAP_FILTER_NEUTRALBUILDING") \
    N(m_StrategymapFilterShips, CGUIWndButton, "STRATEGYMAP_FILTER_SHIPS") \
    N(m_StrategymapFilterTroops, CGUIWndButton, "STRATEGYMAP_FILTER_TROOPS") \
    N(m_StrategymapFilterWarehouses, CGUIWndButton, "STRATEGYMAP_FILTER_WAREHOUSES") \
    N(m_StrategymapNewrouteButton, CGUIWndButton, "STRATEGYMAP_NEWROUTE_BUTTON") \
    N(m_StrategymapNewshipButton, CGUIWndComboBox, "STRATEGYMAP_NEWSHIP_BUTTON") \
    N(m_StrategymapNewwaypointButton, CGUIWndComboBox, "STRATEGYMAP_NEWWAYPOINT_BUTTON") \
    N(m_StrategymapNoship, CGUIWndLabel, "STRATEGYMAP_NOSHIP") \
    N(m_StrategymapOverlay, CGUIWndLabel, "STRATEGYMAP_OVERLAY") \
    N(m_StrategymapPlaceholder, CGUIWndLabel, "STRATEGYMAP_PLACEHOLDER") \
    N(m_StrategymapShipPanel, CGUIWndLabel, "STRATEGYMAP_SHIP_PANEL") \
    N(m_StrategymapShipsBox, CGUIWndBoxLayout, "STRATEGYMAP_SHIPS_BOX") \
    N(m_StrategymapTraderoutesBox, CGUIWndBoxLayout, "STRATEGYMAP_TRADEROUTES_BOX") \
    N(m_StrategymapWaypointPanel, CGUIWndLabel, "STRATEGYMAP_WAYPOINT_PANEL") \
    N(m_StrategymapWaypointsBox, CGUIWndBoxLayout, "STRATEGYMAP_WAYPOINTS_BOX")

// Numbers run from 1 to 36 without gaps, in the alphabetical order of the event names, so a name
// inserted in order shifts all numbers after it. Row 3, for example, has kind IIT and hands two
// integers and a text to OnChangeWaypointWarehouse. Each row but the last ends in a backslash, and
// a line comment between rows would swallow the rest of the table.
#define QUOR_STRATEGYMAP_EVENTS(E) \
    E(1, "ADD_TRADEROUTE_SHIP", III, OnAddTraderouteShip) \
    E(2, "ADD_WAYPOINT_WARESLOT", II, OnAddWaypointWareslot) \
    E(3, "CHANGE_WAYPOINT_WAREHOUSE", IIT, OnChangeWaypointWarehouse) \
    E(4, "CREATE_TRADEROUTE", NONE, OnCreateTraderoute) \
    E(5, "CREATE_TRADEROUTE_WAYPOINT", NONE, OnCreateTraderouteWaypoint) \
    E(6, "DELETE_TRADEROUTE", I, OnDeleteTraderoute) \
    E(7, "DELETE_TRADEROUTE_WAYPOINT", I, OnDeleteTraderouteWaypoint) \
    E(8, "EDIT_TRADEROUTE_NAME", II, OnEditTraderouteName) \
    E(9, "HIGHLIGHT_DYNSHIP", NONE, OnHighlightDynship) \
    E(10, "HIGHLIGHT_DYNWAREHOUSE", NONE, OnHighlightDynwarehouse) \
    E(11, "HIGHLIGHT_TRADEROUTE", I, OnHighlightTraderoute) \
    E(12, "HIGHLIGHT_WAYPOINT_PANEL", II, OnHighlightWaypointPanel) \
    E(13, "INITIALISE_STRATEGYMAP", NONE, OnInitialiseStrategymap) \
    E(14, "INITIALISE_TRADE_POPUP", T, OnInitialiseTradePopup) \
    E(15, "PRE_ADD_TRADEROUTE_SHIP", NONE, OnPreAddTraderouteShip) \
    E(16, "REMOVE_TRADEROUTE_SHIP", I, OnRemoveTraderouteShip) \
    E(17, "REMOVE_WAYPOINT_WARESLOT", II, OnRemoveWaypointWareslot) \
    E(18, "RENAME_TRADEROUTE", IT, OnRenameTraderoute) \
    E(19, "SELECT_TRADEROUTE_WARE", NONE, OnSelectTraderouteWare) \
    E(20, "SELECT_WAYPOINT_WARESLOT", II, OnSelectWaypointWareslot) \
    E(21, "SET_WAYPOINT_WARE_AMOUNT", I, OnSetWaypointWareAmount) \
    E(22, "SHOW_TRADEROUTE", III, OnShowTraderoute) \
    E(23, "STRATEGYMAP_DYNSHIP_LCLICK", II, OnStrategymapDynshipLclick) \
    E(24, "STRATEGYMAP_DYNSHIP_RCLICK", I, OnStrategymapDynshipRclick) \
    E(25, "STRATEGYMAP_DYNWAREHOUSE_LCLICK", I, OnStrategymapDynwarehouseLclick) \
    E(26, "STRATEGYMAP_DYNWAREHOUSE_RCLICK", I, OnStrategymapDynwarehouseRclick) \
    E(27, "STRATEGYMAP_LINEMODIFIER_LDOWN", II, OnStrategymapLinemodifierLdown) \
    E(28, "STRATEGYMAP_LINEMODIFIER_RCLICK", II, OnStrategymapLinemodifierRclick) \
    E(29, "STRATEGYMAP_TOGGLE_WAREHOUSE", I, OnStrategymapToggleWarehouse) \
    E(30, "TOGGLE_FILTER_BUTTON", I, OnToggleFilterButton) \
    E(31, "TOGGLE_SHIP_TRADEROUTE_ACTIVESTATE", II, OnToggleShipTraderouteActivestate) \
    E(32, "UPDATE_PORTRAIT_FRAME", T, OnUpdatePortraitFrame) \
    E(33, "UPDATE_TRADEROUTE_CITYNAMES", NONE, OnUpdateTraderouteCitynames) \
    E(34, "UPDATE_TRADEROUTE_INDICES", I, OnUpdateTraderouteIndices) \
    E(35, "UPDATE_TRADEROUTE_SHIPNAMES", NONE, OnUpdateTraderouteShipnames) \
    E(36, "UPDATE_WARE_AMOUNT_SLIDER", NONE, OnUpdateWareAmountSlider)

// The F row has five arguments where an N row has three, so the macro passed for F must accept the
// two extra numbers.
#define QUOR_WARE_MODIFIER_ELEMENTS(N, F) \
    N(m_PopupTraderouteWareModifier, CGUIWndFrame, "POPUP_TRADEROUTE_WARE_MODIFIER") \
    N(m_TraderouteWareModifierAmount, CGUIWndEditfield, "TRADEROUTE_WARE_MODIFIER_AMOUNT") \
    N(m_TraderouteWareModifierIcon, CGUIWndButton, "TRADEROUTE_WARE_MODIFIER_ICON") \
    N(m_TraderouteWareamountSlider, CGUIWndSlider, "TRADEROUTE_WAREAMOUNT_SLIDER") \
    N(m_TraderouteWareamountSliderLeftIcon, CGUIWndLabel, "TRADEROUTE_WAREAMOUNT_SLIDER_LEFT_ICON") \
    N(m_TraderouteWareamountSliderRightIcon, CGUIWndLabel, "TRADEROUTE_WAREAMOUNT_SLIDER_RIGHT_ICON") \
    N(m_TraderouteWareamountSliderThumbPanel, CGUIWndLabel, "TRADEROUTE_WAREAMOUNT_SLIDER_THUMB_PANEL") \
    N(m_TraderouteWareamountSliderThumbText, CGUIWndLabel, "TRADEROUTE_WAREAMOUNT_SLIDER_THUMB_TEXT") \
    F(m_TraderouteWareamountSliderValueIndex, CGUIWndLabel, "TRADEROUTE_WAREAMOUNT_SLIDER_VALUE_INDEX", 0, 4) \
    N(m_WareModifierTab, CGUIWndLabel, "WARE_MODIFIER_TAB")

