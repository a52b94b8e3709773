/*
 * Lists the menu's widgets and events once, as macros that take another macro and apply it to each
 * row, so that declarations and bodies are generated from the same rows.
 */
#pragma once
// The name and event tables of the multi-selection menu (menu 0x27).

#include "menus/frame/MenuBase.h"

// N rows name a single widget; F rows name a numbered family and carry two numbers for it.
#define QUOR_MULTISELECTION_ELEMENTS(N, F) \
    N(m_MultiselectionFleetName, CGUIWndEditfield, "MULTISELECTION_FLEET_NAME") \
    F(m_MultiselectionFleetSize, CGUIWndBoxLayout, "MULTISELECTION_FLEET_SIZE", 0, 3) \
    N(m_MultiselectionFleetViewCardlayout, CGUIWndCardLayout, "MULTISELECTION_FLEET_VIEW_CARDLAYOUT") \
    N(m_MultiselectionObjectButton, CGUIWndButton, "MULTISELECTION_OBJECT_BUTTON") \
    F(m_MultiselectionUnitButton, CGUIWndButton, "MULTISELECTION_UNIT_BUTTON", 0, 105) \
    F(m_MultiselectionUnitHitpoints, CGUIWndProgressBar, "MULTISELECTION_UNIT_HITPOINTS", 0, 105) \
    F(m_MultishipAction, CGUIWndButton, "MULTISHIP_ACTION", 1, 12) \
    F(m_MultishipMode, CGUIWndLabel, "MULTISHIP_MODE", 1, 4) \
    N(m_MultishipPearlRopeButtonCard, CGUIWndCardLayout, "MULTISHIP_PEARL_ROPE_BUTTON_CARD") \
    N(m_ObjectmenuMultiselection, CGUIWndFrame, "OBJECTMENU_MULTISELECTION")

// MultiselectionMenu.h expands these rows into override declarations, so a handler added here also
// needs a definition in MultiselectionMenu.cpp.
#define QUOR_MULTISELECTION_EVENTS(E) \
    E(1, "CHANGE_FLEET_NAME", NONE, OnChangeFleetName) \
    E(2, "ENABLE_FLEET_NAME_EDIT_MODE", NONE, OnEnableFleetNameEditMode) \
    E(3, "REMOVE_FROM_MULTISELECTION", NONE, OnRemoveFromMultiselection) \
    E(4, "SELECT_MULTISELECTION_MEMBER", NONE, OnSelectMultiselectionMember) \
    E(5, "UPDATE_MULTISELECTION_MENU", NONE, OnUpdateMultiselectionMenu)
