/*
 * Lists the shipyard menu's windows and events once, as tables that other macros expand. The
 * listener's header builds its base class from both and expands the event table again to declare
 * one override for each handler, so a new event row also needs a handler defined in the listener.
 */
#pragma once
// The name and event tables of the shipyard menu (menu 0x23).

#include "menus/frame/MenuBase.h"

// N rows name a single window, F rows a numbered family. The range 1 to 3 matches kSlotCount,
// while the listener indexes the families from 0.
#define QUOR_MARINE_BUILDING_MENU_ELEMENTS(N, F) \
    N(m_MarineAssemblyPointButton, CGUIWndButton, "MARINE_ASSEMBLY_POINT_BUTTON") \
    N(m_MarineMainPanel, CGUIWndLabel, "MARINE_MAIN_PANEL") \
    N(m_MarineObjectButton, CGUIWndButton, "MARINE_OBJECT_BUTTON") \
    F(m_MarineProductionButton, CGUIWndButton, "MARINE_PRODUCTION_BUTTON", 1, 3) \
    F(m_MarineProductionCooldown, CGUIWndCircularlyProgressBar, "MARINE_PRODUCTION_COOLDOWN", 1, 3) \
    F(m_MarineProductionLabel, CGUIWndLabel, "MARINE_PRODUCTION_LABEL", 1, 3) \
    F(m_MarineProductionPanel, CGUIWndLabel, "MARINE_PRODUCTION_PANEL", 1, 3) \
    F(m_MarineProductionWheelCover, CGUIWndLabel, "MARINE_PRODUCTION_WHEEL_COVER", 1, 3) \
    F(m_MarineProductionWheel, CGUIWndLabel, "MARINE_PRODUCTION_WHEEL", 1, 3) \
    N(m_MarineShipClaimContainer, CGUIWndLabel, "MARINE_SHIP_CLAIM_CONTAINER") \
    N(m_MarineStorageIcon, CGUIWndLabel, "MARINE_STORAGE_ICON") \
    N(m_MarineWarehouseStorage, CGUIWndLabel, "MARINE_WAREHOUSE_STORAGE") \
    N(m_ObjectmenuMarineBuilding, CGUIWndFrame, "OBJECTMENU_MARINE_BUILDING")

#define QUOR_MARINE_BUILDING_MENU_EVENTS(E) \
    E(1, "ADDSHIPPRODUCTION", NONE, OnAddShipProduction) \
    E(2, "REMOVESHIPPRODUCTION", NONE, OnRemoveShipProduction) \
    E(3, "SET_ASSEMBLY_POINT", NONE, OnSetAssemblyPoint) \
    E(4, "UPDATEMARINEMENU", NONE, OnUpdateMarineMenu)
