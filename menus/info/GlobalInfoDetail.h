#pragma once
// The global information detail view (menu 0x3a): the pop-up behind the
// minimap's balance and residents buttons, one card at a time: the local
// player's money balance (income, the three maintenance costs, the beggars'
// share and the total) or the resident kinds the player has reached. Entry
// 10 of the in-game listener set.

#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

class CGameEngine;
class CGUIWndCardLayout;
class CGUIWndFrame;
class CGUIWndLabel;

#define QUOR_GLOBAL_INFO_ELEMENTS(N, F) \
    N(m_GlobalInfoAmbassadorPanel, CGUIWndLabel, "GLOBAL_INFO_AMBASSADOR_PANEL") \
    N(m_GlobalInfoArmyCostBackground, CGUIWndLabel, "GLOBAL_INFO_ARMY_COST_BACKGROUND") \
    N(m_GlobalInfoArmyCostPanel, CGUIWndLabel, "GLOBAL_INFO_ARMY_COST_PANEL") \
    N(m_GlobalInfoArmyCostView, CGUIWndLabel, "GLOBAL_INFO_ARMY_COST_VIEW") \
    N(m_GlobalInfoBalanceBackground, CGUIWndLabel, "GLOBAL_INFO_BALANCE_BACKGROUND") \
    N(m_GlobalInfoBalanceDetailPanel, CGUIWndLabel, "GLOBAL_INFO_BALANCE_DETAIL_PANEL") \
    N(m_GlobalInfoBalanceView, CGUIWndLabel, "GLOBAL_INFO_BALANCE_VIEW") \
    N(m_GlobalInfoBeggarCostBackground, CGUIWndLabel, "GLOBAL_INFO_BEGGAR_COST_BACKGROUND") \
    N(m_GlobalInfoBeggarCostPanel, CGUIWndLabel, "GLOBAL_INFO_BEGGAR_COST_PANEL") \
    N(m_GlobalInfoBeggarCostView, CGUIWndLabel, "GLOBAL_INFO_BEGGAR_COST_VIEW") \
    N(m_GlobalInfoBeggarPanel, CGUIWndLabel, "GLOBAL_INFO_BEGGAR_PANEL") \
    N(m_GlobalInfoBuildingCostBackground, CGUIWndLabel, "GLOBAL_INFO_BUILDING_COST_BACKGROUND") \
    N(m_GlobalInfoBuildingCostPanel, CGUIWndLabel, "GLOBAL_INFO_BUILDING_COST_PANEL") \
    N(m_GlobalInfoBuildingCostView, CGUIWndLabel, "GLOBAL_INFO_BUILDING_COST_VIEW") \
    N(m_GlobalInfoCitizenPanel, CGUIWndLabel, "GLOBAL_INFO_CITIZEN_PANEL") \
    N(m_GlobalInfoDetailView, CGUIWndFrame, "GLOBAL_INFO_DETAIL_VIEW") \
    N(m_GlobalInfoMainCardlayout, CGUIWndCardLayout, "GLOBAL_INFO_MAIN_CARDLAYOUT") \
    N(m_GlobalInfoMilitaryclaimPanel, CGUIWndLabel, "GLOBAL_INFO_MILITARYCLAIM_PANEL") \
    N(m_GlobalInfoMoneyIncomeBackground, CGUIWndLabel, "GLOBAL_INFO_MONEY_INCOME_BACKGROUND") \
    N(m_GlobalInfoMoneyIncomeView, CGUIWndLabel, "GLOBAL_INFO_MONEY_INCOME_VIEW") \
    N(m_GlobalInfoNoblemenPanel, CGUIWndLabel, "GLOBAL_INFO_NOBLEMEN_PANEL") \
    N(m_GlobalInfoNomadPanel, CGUIWndLabel, "GLOBAL_INFO_NOMAD_PANEL") \
    N(m_GlobalInfoPatricianPanel, CGUIWndLabel, "GLOBAL_INFO_PATRICIAN_PANEL") \
    N(m_GlobalInfoResidentsDetailPanel, CGUIWndLabel, "GLOBAL_INFO_RESIDENTS_DETAIL_PANEL") \
    N(m_GlobalInfoShipCostBackground, CGUIWndLabel, "GLOBAL_INFO_SHIP_COST_BACKGROUND") \
    N(m_GlobalInfoShipCostPanel, CGUIWndLabel, "GLOBAL_INFO_SHIP_COST_PANEL") \
    N(m_GlobalInfoShipCostView, CGUIWndLabel, "GLOBAL_INFO_SHIP_COST_VIEW")

#define QUOR_GLOBAL_INFO_EVENTS(E) \
    E(1, "SHOW_INFO_DETAIL", T, OnShowInfoDetail) \
    E(2, "UPDATE_BALANCE_DETAIL", NONE, OnUpdateBalanceDetail) \
    E(3, "UPDATE_RESIDENTS_DETAIL", NONE, OnUpdateResidentsDetail)

QUOR_OM_BASE(GlobalInfoDetailViewBase, MenuNumbers::kGlobalInfoDetailView, QUOR_GLOBAL_INFO_ELEMENTS,
             QUOR_GLOBAL_INFO_EVENTS)

class CGlobalInfoDetailListener : public GlobalInfoDetailViewBase
{
public:
    explicit CGlobalInfoDetailListener(CGameEngine* engine);

#define QUOR_GLOBAL_INFO_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_GLOBAL_INFO_EVENTS(QUOR_GLOBAL_INFO_OVERRIDE)
#undef QUOR_GLOBAL_INFO_OVERRIDE

    // The bar of a row: green above 0, red below, yellow at 0.
    static void SetBalanceBarBackground(int32 value, CGUIWndLabel& background);

private:
    // Whether the beggar rows show: the console cheat or the beggar level.
    bool AreBeggarsShown() const;

    CGameEngine* m_Engine;
};
