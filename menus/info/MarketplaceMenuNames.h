/*
 * Declares the marketplace menu's widgets and events as tables that the listener's base class, its
 * body and the handler overrides are expanded from. An N row names one element in full, while an F
 * row gives a prefix with its first and last number. The menu code indexes families from 0
 * whatever their names start at, so position 0 of m_MarketplacePyramidStack is the element ending
 * in 1. Ranges and loops belong together: families such as m_MarketplaceLevelPanel hold seven
 * elements for the seven slots, and m_MarketplaceNoupgrade holds four for the upgrade steps.
 */
#pragma once
// The name and event tables of the marketplace menu (menu 0x25).

#include "menus/frame/MenuBase.h"

// The action buttons' names skip 4: the constructor sets the fifth name.
#define QUOR_MARKETPLACE_ELEMENTS(N, F) \
    F(m_MarketplaceActionbutton, CGUIWndButton, "MARKETPLACE_ACTIONBUTTON", 0, 4) \
    F(m_MarketplaceAutobg, CGUIWndLabel, "MARKETPLACE_AUTOBG", 0, 5) \
    N(m_MarketplaceBuildmaterial, CGUIWndButton, "MARKETPLACE_BUILDMATERIAL") \
    N(m_MarketplaceDetails, CGUIWndLabel, "MARKETPLACE_DETAILS") \
    N(m_MarketplaceDetailsButton, CGUIWndButton, "MARKETPLACE_DETAILS_BUTTON") \
    N(m_MarketplaceDetailsPanel, CGUIWndLabel, "MARKETPLACE_DETAILS_PANEL") \
    F(m_MarketplaceInfoCharges, CGUIWndLabel, "MARKETPLACE_INFO_CHARGES", 0, 3) \
    F(m_MarketplaceInfoText, CGUIWndLabel, "MARKETPLACE_INFO_TEXT", 0, 6) \
    F(m_MarketplaceInfo, CGUIWndLabel, "MARKETPLACE_INFO", 0, 6) \
    F(m_MarketplaceLevelPanel, CGUIWndLabel, "MARKETPLACE_LEVEL_PANEL", 0, 6) \
    N(m_MarketplaceManualEnvoy, CGUIWndLabel, "MARKETPLACE_MANUAL_ENVOY") \
    N(m_MarketplaceManualEnvoyNoPatricians, CGUIWndLabel, "MARKETPLACE_MANUAL_ENVOY_NO_PATRICIANS") \
    F(m_MarketplaceMoneyAmount, CGUIWndLabel, "MARKETPLACE_MONEY_AMOUNT", 0, 6) \
    F(m_MarketplaceMoneyPanel, CGUIWndLabel, "MARKETPLACE_MONEY_PANEL", 0, 6) \
    F(m_MarketplaceNoupgrade, CGUIWndLabel, "MARKETPLACE_NOUPGRADE", 1, 4) \
    N(m_MarketplaceObjectButton, CGUIWndButton, "MARKETPLACE_OBJECT_BUTTON") \
    N(m_MarketplacePages, CGUIWndLabel, "MARKETPLACE_PAGES") \
    F(m_MarketplacePortraitLabel, CGUIWndLabel, "MARKETPLACE_PORTRAIT_LABEL", 0, 6) \
    N(m_MarketplacePyramid, CGUIWndLabel, "MARKETPLACE_PYRAMID") \
    N(m_MarketplacePyramidButton, CGUIWndButton, "MARKETPLACE_PYRAMID_BUTTON") \
    N(m_MarketplacePyramidCenter, CGUIWndLabel, "MARKETPLACE_PYRAMID_CENTER") \
    N(m_MarketplacePyramidLeft, CGUIWndLabel, "MARKETPLACE_PYRAMID_LEFT") \
    N(m_MarketplacePyramidPanel, CGUIWndLabel, "MARKETPLACE_PYRAMID_PANEL") \
    N(m_MarketplacePyramidRight, CGUIWndLabel, "MARKETPLACE_PYRAMID_RIGHT") \
    F(m_MarketplacePyramidStack, CGUIWndLabel, "MARKETPLACE_PYRAMID_STACK", 1, 4) \
    F(m_MarketplaceResidentsCount, CGUIWndLabel, "MARKETPLACE_RESIDENTS_COUNT", 0, 6) \
    F(m_MarketplaceResidentsPanel, CGUIWndLabel, "MARKETPLACE_RESIDENTS_PANEL", 0, 6) \
    N(m_MarketplaceSummaryHouses, CGUIWndLabel, "MARKETPLACE_SUMMARY_HOUSES") \
    N(m_MarketplaceSummaryMoney, CGUIWndLabel, "MARKETPLACE_SUMMARY_MONEY") \
    N(m_MarketplaceSummaryResidents, CGUIWndLabel, "MARKETPLACE_SUMMARY_RESIDENTS") \
    N(m_MarketplaceSwitchDetailsView, CGUIWndButton, "MARKETPLACE_SWITCH_DETAILS_VIEW") \
    F(m_MarketplaceTooltipboxAutoCitizen, CGUIWndButton, "MARKETPLACE_TOOLTIPBOX_AUTO_CITIZEN", 1, 2) \
    F(m_MarketplaceTooltipboxAutoNomad, CGUIWndButton, "MARKETPLACE_TOOLTIPBOX_AUTO_NOMAD", 1, 2) \
    N(m_MarketplaceTooltipboxAutoPatrician, CGUIWndButton, "MARKETPLACE_TOOLTIPBOX_AUTO_PATRICIAN") \
    F(m_MarketplaceTooltipboxAutoPeasant, CGUIWndButton, "MARKETPLACE_TOOLTIPBOX_AUTO_PEASANT", 1, 3) \
    N(m_MarketplaceTooltipwnd, CGUIWndLabel, "MARKETPLACE_TOOLTIPWND") \
    F(m_MoneyAmountBar, CGUIWndLabel, "MONEY_AMOUNT_BAR", 0, 6) \
    N(m_ObjectmenuMarketplace, CGUIWndFrame, "OBJECTMENU_MARKETPLACE") \
    F(m_PeopleCountBar, CGUIWndLabel, "PEOPLE_COUNT_BAR", 0, 6) \
    N(m_ReleaseBeggarCooldown, CGUIWndCircularlyProgressBar, "RELEASE_BEGGAR_COOLDOWN") \
    N(m_TooltipboxAutoEnvoy, CGUIWndLabel, "TOOLTIPBOX_AUTO_ENVOY") \
    N(m_TooltipboxReleaseBeggars, CGUIWndLabel, "TOOLTIPBOX_RELEASE_BEGGARS")

// The kinds column sets the int32 parameters that come before the context: none for NONE, the
// level for I, and slot, smallest and largest width for III. The override macro in the listener
// class expands the same rows, so a changed kind or handler name needs the matching change in the
// definition. UPDATE_PEOPLE_BAR works on the widget that sent it, so it has to come from the bar
// itself; the other handlers ignore their context. UPDATE_MARKETPLACE_MENU alone refreshes the
// upgrade states and seen bits, while UPDATE_VALUES reads its figures straight from the island and
// depends on neither.
#define QUOR_MARKETPLACE_EVENTS(E) \
    E(1, "RELEASE_BEGGARS", NONE, OnReleaseBeggars) \
    E(2, "UPDATE_MARKETPLACE_MENU", NONE, OnUpdateMarketplaceMenu) \
    E(3, "UPDATE_PEOPLE_BAR", III, OnUpdatePeopleBar) \
    E(4, "UPDATE_VALUES", NONE, OnUpdateValues) \
    E(5, "UPGRADE_RESIDENTHOUSE", I, OnUpgradeResidenthouse)
