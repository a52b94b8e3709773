/*
 * Lists the portrait menu's widgets and events once, as macro tables that the listener's base
 * class, its body and its handler declarations are expanded from.
 */
#pragma once
// The name and event tables of the house portrait menu (menu 0xd).

#include "menus/frame/MenuBase.h"

// An N row binds one widget by name, an F row a numbered family. The bars are named 1 to 5 here,
// while the listener indexes them 0 to 4.
#define QUOR_HOUSE_PORTRAIT_ELEMENTS(N, F) \
    N(m_HouseCatastropheLabel, CGUIWndLabel, "HOUSE_CATASTROPHE_LABEL") \
    N(m_HouseIncomeLayout, CGUIWndCardLayout, "HOUSE_INCOME_LAYOUT") \
    N(m_HouseLevelIncomePanel, CGUIWndLabel, "HOUSE_LEVEL_INCOME_PANEL") \
    N(m_HousePortrait, CGUIWndLabel, "HOUSE_PORTRAIT") \
    N(m_HousePortraitBackground, CGUIWndLabel, "HOUSE_PORTRAIT_BACKGROUND") \
    N(m_HouseResidentsStatus, CGUIWndLabel, "HOUSE_RESIDENTS_STATUS") \
    F(m_HouseSatisfactionBar, CGUIWndProgressBar, "HOUSE_SATISFACTION_BAR", 1, 5) \
    N(m_HouseTaxScrewBackground, CGUIWndLabel, "HOUSE_TAX_SCREW_BACKGROUND") \
    N(m_HouseTaxScrewContainer, CGUIWndLabel, "HOUSE_TAX_SCREW_CONTAINER") \
    N(m_HouseTaxScrewDecorativeRail, CGUIWndLabel, "HOUSE_TAX_SCREW_DECORATIVE_RAIL") \
    N(m_HouseUpgraderightsPanel, CGUIWndLabel, "HOUSE_UPGRADERIGHTS_PANEL") \
    N(m_ObjectmenuHousePortrait, CGUIWndFrame, "OBJECTMENU_HOUSE_PORTRAIT") \
    N(m_TaxScrew, CGUIWndSlider, "TAX_SCREW")

// Each row also declares an override in the listener class, so a new row needs a matching handler
// definition.
#define QUOR_HOUSE_PORTRAIT_EVENTS(E) \
    E(1, "JUMP_TO_TAX_VALUE", NONE, OnJumpToTaxValue) \
    E(2, "STOP_TAX_EDITING", NONE, OnStopTaxEditing) \
    E(3, "SUBMIT_NEW_TAX_VALUE", NONE, OnSubmitNewTaxValue) \
    E(4, "SUBMIT_PREPARED_TAX_VALUE", NONE, OnSubmitPreparedTaxValue) \
    E(5, "TOGGLE_TAXSCREWPIN", NONE, OnToggleTaxScrewPin) \
    E(6, "UPDATE_HOUSE_MENU_PORTRAIT", NONE, OnUpdateHouseMenuPortrait)
