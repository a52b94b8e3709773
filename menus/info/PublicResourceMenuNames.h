/*
 * Lists the windows and the one update event of each of the two menus, as macro tables from which
 * PublicResourceMenu.h declares the listener bases and PublicResourceMenu.cpp their bodies.
 */
#pragma once
// The name and event tables of the public building menu (menu 0xa) and the
// resource menu (menu 0x2e).

#include "menus/frame/MenuBase.h"

// Only N rows appear, so each window is a single one. The listener sets the visibility of the fort
// upgrade button and the military panel itself.
#define QUOR_OBJECTMENU_PUBLIC_ELEMENTS(N, F) \
    N(m_MilitaryFortUpgradeButton, CGUIWndButton, "MILITARY_FORT_UPGRADE_BUTTON") \
    N(m_ObjectmenuPublic, CGUIWndFrame, "OBJECTMENU_PUBLIC") \
    N(m_PublicMilitaryPanel, CGUIWndLabel, "PUBLIC_MILITARY_PANEL") \
    N(m_PublicbuildingObjectButton, CGUIWndButton, "PUBLICBUILDING_OBJECT_BUTTON") \
    N(m_PublicbuildingObjectButtonCards, CGUIWndCardLayout, "PUBLICBUILDING_OBJECT_BUTTON_CARDS") \
    N(m_PublicbuildingObjectmenuSingleButton, CGUIWndButton, "PUBLICBUILDING_OBJECTMENU_SINGLE_BUTTON") \
    N(m_PublicbuildingSingleButtonCard, CGUIWndLabel, "PUBLICBUILDING_SINGLE_BUTTON_CARD")

// With NONE the handler takes just the event context.
#define QUOR_OBJECTMENU_PUBLIC_EVENTS(E) E(1, "UPDATE_PUBLIC_MENU", NONE, OnUpdatePublicMenu)

// The update handler fills only the amount and the icon.
#define QUOR_OBJECTMENU_RESOURCE_ELEMENTS(N, F) \
    N(m_ObjectmenuResource, CGUIWndFrame, "OBJECTMENU_RESOURCE") \
    N(m_ResourceAmount, CGUIWndLabel, "RESOURCE_AMOUNT") \
    N(m_ResourceIcon, CGUIWndLabel, "RESOURCE_ICON") \
    N(m_ResourceObjectButton, CGUIWndButton, "RESOURCE_OBJECT_BUTTON")

#define QUOR_OBJECTMENU_RESOURCE_EVENTS(E) E(1, "UPDATE_RESOURCE_MENU", NONE, OnUpdateResourceMenu)
