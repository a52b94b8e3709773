/*
 * Ties the diplomacy menu's C++ members and handlers to the window and event names of the GUI
 * data. Both tables are lists of macro calls that produce nothing until another macro supplies N,
 * F or E. DiplomacyMenu.h passes them to QUOR_OM_BASE to declare the base class, and
 * DiplomacyMenu.cpp passes them to QUOR_OM_BASE_BODY. The event table is expanded once more inside
 * CDiplomacyMenuListener to declare the handler overrides. A row changed here therefore changes
 * all of these places together, and the handler definitions have to follow by hand.
 */
#pragma once
// The name and event tables of the diplomacy menu (menu 0x17).

#include "menus/frame/MenuBase.h"

// N names a single window: member, widget class, window name. F names a numbered family and adds
// its first and last number, so 0, 6 makes seven entries, matching kSlotCount, and 0, 3 makes the
// four bars the constructor colours. Code reaches family entries through At(), so a shortened
// range does not fail to compile; the missing index just lands on the shared dummy. Each row
// except the last must end in a backslash. A line comment must not be put between rows, as the
// joined line would swallow the rows after it.
#define QUOR_DIPLOMACY_ELEMENTS(N, F) \
    F(m_FourOrMoreBackgrounds, CGUIWndLabel, "DIPLOMACY_4_OR_MORE_PLAYERS_BACKGROUND", 0, 1) \
    N(m_FourPlayersBackgroundEnd, CGUIWndLabel, "DIPLOMACY_4_PLAYERS_BACKGROUND_END") \
    F(m_SixOrMoreBackgrounds, CGUIWndLabel, "DIPLOMACY_6_OR_MORE_PLAYERS_BACKGROUND", 0, 1) \
    N(m_SixPlayersBackgroundEnd, CGUIWndLabel, "DIPLOMACY_6_PLAYERS_BACKGROUND_END") \
    N(m_AchievementsBarBackground, CGUIWndLabel, "DIPLOMACY_ACHIEVEMENTS_BAR_BACKGROUND") \
    N(m_DemandTributeButton, CGUIWndButton, "DIPLOMACY_ACTION_DEMAND_TRIBUTE_BUTTON") \
    N(m_IngratiateButton, CGUIWndButton, "DIPLOMACY_ACTION_INGRATIATE_BUTTON") \
    N(m_IntimidateButton, CGUIWndButton, "DIPLOMACY_ACTION_INTIMIDATE_BUTTON") \
    N(m_OfferTributeButton, CGUIWndButton, "DIPLOMACY_ACTION_OFFER_TRIBUTE_BUTTON") \
    N(m_ActionPanel, CGUIWndLabel, "DIPLOMACY_ACTION_PANEL") \
    N(m_SupportFleetButton, CGUIWndButton, "DIPLOMACY_ACTION_REQUEST_SUPPORT_FLEET_BUTTON") \
    N(m_CloseButton, CGUIWndButton, "DIPLOMACY_CLOSEBUTTON") \
    F(m_ConnectionToSelected, CGUIWndLabel, "DIPLOMACY_CONNECTION_TO_SELECTED", 0, 6) \
    N(m_CurPlayerAchievementsButton, CGUIWndButton, "DIPLOMACY_CUR_PLAYER_ACHIEVEMENTS_BUTTON") \
    N(m_CurPlayerActionsPanel, CGUIWndLabel, "DIPLOMACY_CUR_PLAYER_ACTIONS_PANEL") \
    N(m_CurPlayerMedalsButton, CGUIWndButton, "DIPLOMACY_CUR_PLAYER_MEDALS_BUTTON") \
    N(m_CurPlayerTitlesButton, CGUIWndButton, "DIPLOMACY_CUR_PLAYER_TITLES_BUTTON") \
    N(m_DemandTributeAmountField, CGUIWndEditfield, "DIPLOMACY_DEMAND_TRIBUTE_AMOUNT_EDITFIELD") \
    N(m_DemandTributeCancelButton, CGUIWndButton, "DIPLOMACY_DEMAND_TRIBUTE_CANCEL_BUTTON") \
    N(m_DemandTributeConfirmButton, CGUIWndButton, "DIPLOMACY_DEMAND_TRIBUTE_CONFIRM_BUTTON") \
    F(m_DiplomaticStatus, CGUIWndLabel, "DIPLOMACY_DIPLOMATIC_STATUS", 0, 6) \
    N(m_HonourIcon, CGUIWndLabel, "DIPLOMACY_HONOUR_ICON") \
    N(m_MainActionsPanel, CGUIWndCardLayout, "DIPLOMACY_MAIN_ACTIONS_PANEL") \
    N(m_MedalsBarBackground, CGUIWndLabel, "DIPLOMACY_MEDALS_BAR_BACKGROUND") \
    N(m_NextTreatyButton, CGUIWndButton, "DIPLOMACY_NEXT_TREATY_BUTTON") \
    N(m_OfferTributeAmountField, CGUIWndEditfield, "DIPLOMACY_OFFER_TRIBUTE_AMOUNT_EDITFIELD") \
    N(m_OfferTributeCancelButton, CGUIWndButton, "DIPLOMACY_OFFER_TRIBUTE_CANCEL_BUTTON") \
    N(m_OfferTributeConfirmButton, CGUIWndButton, "DIPLOMACY_OFFER_TRIBUTE_CONFIRM_BUTTON") \
    N(m_OrientLevelProgress, CGUIWndProgressBar, "DIPLOMACY_ORIENT_LEVEL_PROGRESS") \
    N(m_OrientLevelProgressFake, CGUIWndLabel, "DIPLOMACY_ORIENT_LEVEL_PROGRESS_FAKE") \
    F(m_OrientLevels, CGUIWndLabel, "DIPLOMACY_ORIENT_LEVEL", 1, 6) \
    N(m_PlayerAchievementsBar, CGUIWndCircularlyProgressBar, "DIPLOMACY_PLAYER_ACHIEVEMENTS_BAR") \
    F(m_PlayerBackgrounds, CGUIWndLabel, "DIPLOMACY_PLAYER_BACKGROUND", 0, 6) \
    F(m_PlayerButtons, CGUIWndButton, "DIPLOMACY_PLAYER_BUTTON", 0, 6) \
    F(m_PlayerEmblems, CGUIWndLabel, "DIPLOMACY_PLAYER_EMBLEM", 0, 6) \
    N(m_PlayerMedalsBar, CGUIWndCircularlyProgressBar, "DIPLOMACY_PLAYER_MEDALS_BAR") \
    F(m_MessageIndicators, CGUIWndLabel, "DIPLOMACY_PLAYER_MESSAGE_INDICATOR", 0, 6) \
    F(m_PlayerNames, CGUIWndLabel, "DIPLOMACY_PLAYER_NAME", 0, 6) \
    F(m_PlayerPanels, CGUIWndLabel, "DIPLOMACY_PLAYER_PANEL", 0, 6) \
    N(m_PlayerTitlesBar, CGUIWndCircularlyProgressBar, "DIPLOMACY_PLAYER_TITLES_BAR") \
    N(m_PlayerTypeCards, CGUIWndCardLayout, "DIPLOMACY_PLAYER_TYPE_CARDLAYOUT") \
    F(m_Portraits, CGUIWndRenderTarget, "DIPLOMACY_PORTRAIT", 0, 6) \
    N(m_PrevTreatyButton, CGUIWndButton, "DIPLOMACY_PREV_TREATY_BUTTON") \
    F(m_RelationToSelected, CGUIWndLabel, "DIPLOMACY_RELATION_TO_SELECTED", 0, 6) \
    N(m_ReputationGreenFiller, CGUIWndLabel, "DIPLOMACY_REPUTATION_BAR_GREEN_FILLER") \
    N(m_ReputationRedFiller, CGUIWndLabel, "DIPLOMACY_REPUTATION_BAR_RED_FILLER") \
    F(m_ReputationBars, CGUIWndCircularlyProgressBar, "DIPLOMACY_REPUTATION_BAR", 0, 3) \
    N(m_ReputationGlassPane, CGUIWndLabel, "DIPLOMACY_REPUTATION_GLASS_PANE") \
    N(m_ReputationIndicator, CGUIWndLabel, "DIPLOMACY_REPUTATION_INDICATOR") \
    N(m_SelectedBackground, CGUIWndLabel, "DIPLOMACY_SELECTED_BACKGROUND") \
    N(m_SelectedColorCircle, CGUIWndLabel, "DIPLOMACY_SELECTED_COLOR_CIRCLE") \
    N(m_SelectedCSPPanel, CGUIWndLabel, "DIPLOMACY_SELECTED_CSP_PANEL") \
    N(m_SelectedStatusCSP, CGUIWndLabel, "DIPLOMACY_SELECTED_DIPLOMATIC_STATUS_CSP") \
    N(m_SelectedMessageLabel, CGUIWndLabel, "DIPLOMACY_SELECTED_MESSAGE_LABEL") \
    N(m_SelectedName, CGUIWndLabel, "DIPLOMACY_SELECTED_NAME") \
    N(m_SelectedOccidentPanel, CGUIWndLabel, "DIPLOMACY_SELECTED_OCCIDENT_PANEL") \
    N(m_SelectedOrientPanel, CGUIWndLabel, "DIPLOMACY_SELECTED_ORIENT_PANEL") \
    N(m_SelectedPlayerEmblem, CGUIWndLabel, "DIPLOMACY_SELECTED_PLAYER_EMBLEM") \
    N(m_SelectedPlayerEmblemCSP, CGUIWndLabel, "DIPLOMACY_SELECTED_PLAYER_EMBLEM_CSP") \
    N(m_SelectedPlayerEmblemFaction, CGUIWndLabel, "DIPLOMACY_SELECTED_PLAYER_EMBLEM_FACTION") \
    N(m_SelectedPlayerPanel, CGUIWndLabel, "DIPLOMACY_SELECTED_PLAYER_PANEL") \
    N(m_SelectedPortrait, CGUIWndRenderTarget, "DIPLOMACY_SELECTED_PORTRAIT") \
    N(m_ThirdPartyActionsPanel, CGUIWndLabel, "DIPLOMACY_THIRD_PARTY_ACTIONS_PANEL") \
    N(m_ThirdPartyButtonBox, CGUIWndLabel, "DIPLOMACY_THIRDPARTY_BUTTON_BOX") \
    N(m_ThirdPartyMessageClose, CGUIWndButton, "DIPLOMACY_THIRDPARTY_MESSAGE_CLOSE") \
    N(m_ThirdPartyMessageNo, CGUIWndButton, "DIPLOMACY_THIRDPARTY_MESSAGE_NO") \
    N(m_ThirdPartyMessageText, CGUIWndLabel, "DIPLOMACY_THIRDPARTY_MESSAGE_TEXT") \
    N(m_ThirdPartyMessageYes, CGUIWndButton, "DIPLOMACY_THIRDPARTY_MESSAGE_YES") \
    N(m_ThirdPartyScrollbarTextbox, CGUIWndLabel, "DIPLOMACY_THIRDPARTY_SCROLLBAR_TEXTBOX") \
    N(m_ThirdPartyTextBackground, CGUIWndLabel, "DIPLOMACY_THIRDPARTY_TEXT_BACKGROUND") \
    F(m_TreatyColorArrows, CGUIWndLabel, "DIPLOMACY_TREATY_COLOR_ARROW", 0, 6) \
    N(m_TributeDemandAmountPanel, CGUIWndLabel, "DIPLOMACY_TRIBUTE_DEMAND_AMOUNT_PANEL") \
    N(m_TributeDemandConfirmationPanel, CGUIWndLabel, "DIPLOMACY_TRIBUTE_DEMAND_CONFIRMATION_PANEL") \
    N(m_TributeDemandHighButton, CGUIWndButton, "DIPLOMACY_TRIBUTE_DEMAND_HIGH_BUTTON") \
    N(m_TributeDemandLowButton, CGUIWndButton, "DIPLOMACY_TRIBUTE_DEMAND_LOW_BUTTON") \
    N(m_TributeDemandMediumButton, CGUIWndButton, "DIPLOMACY_TRIBUTE_DEMAND_MEDIUM_BUTTON") \
    N(m_TributeOfferAmountPanel, CGUIWndLabel, "DIPLOMACY_TRIBUTE_OFFER_AMOUNT_PANEL") \
    N(m_TributeOfferConfirmationPanel, CGUIWndLabel, "DIPLOMACY_TRIBUTE_OFFER_CONFIRMATION_PANEL") \
    N(m_TributeOfferHighButton, CGUIWndButton, "DIPLOMACY_TRIBUTE_OFFER_HIGH_BUTTON") \
    N(m_TributeOfferLowButton, CGUIWndButton, "DIPLOMACY_TRIBUTE_OFFER_LOW_BUTTON") \
    N(m_TributeOfferMediumButton, CGUIWndButton, "DIPLOMACY_TRIBUTE_OFFER_MEDIUM_BUTTON") \
    N(m_DiplomacyMenu, CGUIWndFrame, "DIPLOMACYMENU")

#define QUOR_DIPLOMACY_EVENTS(E) \
    E(1, "BREAK_CURRENT_TREATY", NONE, OnBreakCurrentTreaty) \
    E(2, "CANCEL_DEMAND_TRIBUTE", NONE, OnCancelDemandTribute) \
    E(3, "CANCEL_OFFER_TRIBUTE", NONE, OnCancelOfferTribute) \
    E(4, "DEMAND_FACTION_HELP", NONE, OnDemandFactionHelp) \
    E(5, "DEMAND_TRIBUTE", NONE, OnDemandTribute) \
    E(6, "INGRATIATE", NONE, OnIngratiate) \
    E(7, "INTIMIDATE", NONE, OnIntimidate) \
    E(8, "MOUSE_EXIT_REPUTATION_BAR", NONE, OnMouseExitReputationBar) \
    E(9, "MOUSE_OVER_REPUTATION_BAR", NONE, OnMouseOverReputationBar) \
    E(10, "OFFER_NEXT_TREATY", NONE, OnOfferNextTreaty) \
    E(11, "OFFER_TRIBUTE", NONE, OnOfferTribute) \
    E(12, "SELECT_DIPLOMACY_TAB", I, OnSelectDiplomacyTab) \
    E(13, "SET_DEMAND_TRIBUTE_AMOUNT", IT, OnSetDemandTributeAmount) \
    E(14, "SET_OFFER_TRIBUTE_AMOUNT", IT, OnSetOfferTributeAmount) \
    E(15, "START_DEMAND_TRIBUTE", NONE, OnStartDemandTribute) \
    E(16, "START_OFFER_TRIBUTE", NONE, OnStartOfferTribute) \
    E(17, "UPDATE_DIPLOMACY_MENU", NONE, OnUpdateDiplomacyMenu)
