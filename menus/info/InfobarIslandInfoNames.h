/*
 * Lists the island bar's widgets and events as two tables that the listener's base class and
 * handler overrides are expanded from, so a changed row changes the class itself.
 */
#pragma once
// The name and event tables of the island information bar (menu 0x13).

#include "menus/frame/MenuBase.h"

// Suffix ranges differ: amounts and icons run from 1 to 10, the resource panels from 0 to 9.
#define QUOR_INFOBAR_ISLAND_INFO_ELEMENTS(N, F) \
    N(m_FertilitiesList, CGUIWndLabel, "FERTILITIES_LIST") \
    F(m_InfobarFertility, CGUIWndLabel, "INFOBAR_FERTILITY_", 1, 4) \
    N(m_InfobarFertilityButton, CGUIWndButton, "INFOBAR_FERTILITY_BUTTON") \
    N(m_InfobarIslandInfo, CGUIWndFrame, "INFOBAR_ISLAND_INFO") \
    N(m_InfobarIslandInfoName, CGUIWndLabel, "INFOBAR_ISLAND_INFO_NAME") \
    N(m_InfobarIslandInfoPanel, CGUIWndLabel, "INFOBAR_ISLAND_INFO_PANEL") \
    N(m_InfobarNoResourcesLabel, CGUIWndLabel, "INFOBAR_NO_RESOURCES_LABEL") \
    F(m_InfobarResourceAmount, CGUIWndLabel, "INFOBAR_RESOURCE_AMOUNT", 1, 10) \
    F(m_InfobarResourceIcon, CGUIWndLabel, "INFOBAR_RESOURCE_ICON", 1, 10) \
    F(m_InfobarResourcePanel, CGUIWndButton, "INFOBAR_RESOURCE_PANEL", 0, 9) \
    N(m_InfobarResourcesPanel, CGUIWndLabel, "INFOBAR_RESOURCES_PANEL")

#define QUOR_INFOBAR_ISLAND_INFO_EVENTS(E) \
    E(1, "SELECT_NEXT_RESOURCE", I, OnSelectNextResource) \
    E(2, "UPDATE_FERTILITY_BUTTON_CONTEXT", NONE, OnUpdateFertilityButtonContext) \
    E(3, "UPDATE_INFOBAR_ISLAND_INFO", NONE, OnUpdateInfobarIslandInfo)
