/*
 * Names the windows of the in-game menu buttons and their one update event, as tables that the
 * listener's header and source expand into its base class. Each window is a single N row; the F
 * parameter has no rows here but keeps the two-macro form that the shipyard table has too.
 */
#pragma once
// The name and event tables of the in-game menu buttons (menu 0x0e).

#include "menus/frame/MenuBase.h"

#define QUOR_MENU_BUTTONS_ELEMENTS(N, F) \
    N(m_BuildmenuButton, CGUIWndButton, "BUILDMENU_BUTTON") \
    N(m_CultureMenuButton, CGUIWndButton, "CULTURE_MENU_BUTTON") \
    N(m_DiplomacymenuButton, CGUIWndButton, "DIPLOMACYMENU_BUTTON") \
    N(m_FullscreenDialogsButton, CGUIWndButton, "FULLSCREEN_DIALOGS_BUTTON") \
    N(m_Menubuttons, CGUIWndFrame, "MENUBUTTONS") \
    N(m_MenubuttonsCampaignDisabledBuildmenu, CGUIWndLabel, "MENUBUTTONS_CAMPAIGN_DISABLED_BUILDMENU") \
    N(m_MenubuttonsCampaignDisabledCulturemenu, CGUIWndLabel, "MENUBUTTONS_CAMPAIGN_DISABLED_CULTUREMENU") \
    N(m_MenubuttonsCampaignDisabledTeardown, CGUIWndLabel, "MENUBUTTONS_CAMPAIGN_DISABLED_TEARDOWN") \
    N(m_MenubuttonsCurrentmenuTextLabel, CGUIWndLabel, "MENUBUTTONS_CURRENTMENU_TEXT_LABEL") \
    N(m_StrategyMapButton, CGUIWndButton, "STRATEGY_MAP_BUTTON") \
    N(m_TearDownButton, CGUIWndButton, "TEAR_DOWN_BUTTON")

#define QUOR_MENU_BUTTONS_EVENTS(E) E(1, "UPDATE_MENUBUTTONS", NONE, OnUpdateMenuButtons)
