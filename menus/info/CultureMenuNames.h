/*
 * Lists the culture menu's widgets and events as macros that apply a macro argument to their
 * entries, so one list can serve several expansions. The header passes both tables to the menu
 * base and expands the event table again to declare the listener's overrides, while the source
 * file passes both to the base body. An edited entry therefore reaches these places together.
 */
#pragma once
// The name and event tables of the culture menu (menu 0x2b).

#include "menus/frame/MenuBase.h"

// N entries carry a full element name, F entries a name or prefix with a number pair. The grid
// names must stay in step with the formats in CultureMenu.cpp.
#define QUOR_CULTURE_ELEMENTS(N, F) \
    F(m_AchievementBg11, CGUIWndLabel, "ACHIEVEMENT_BG_1_1_", 1, 3) \
    F(m_AchievementBg12, CGUIWndLabel, "ACHIEVEMENT_BG_1_2_", 1, 3) \
    F(m_AchievementBg13, CGUIWndLabel, "ACHIEVEMENT_BG_1_3_", 1, 3) \
    F(m_AchievementBg21, CGUIWndLabel, "ACHIEVEMENT_BG_2_1_", 1, 3) \
    F(m_AchievementBg22, CGUIWndLabel, "ACHIEVEMENT_BG_2_2_", 1, 3) \
    F(m_AchievementBg23, CGUIWndLabel, "ACHIEVEMENT_BG_2_3_", 1, 3) \
    F(m_AchievementBg31, CGUIWndLabel, "ACHIEVEMENT_BG_3_1_", 1, 3) \
    F(m_AchievementBg32, CGUIWndLabel, "ACHIEVEMENT_BG_3_2_", 1, 3) \
    F(m_AchievementBg33, CGUIWndLabel, "ACHIEVEMENT_BG_3_3_", 1, 3) \
    F(m_AchievementLevel11, CGUIWndLabel, "ACHIEVEMENT_LEVEL_1_1_", 1, 3) \
    F(m_AchievementLevel12, CGUIWndLabel, "ACHIEVEMENT_LEVEL_1_2_", 1, 3) \
    F(m_AchievementLevel13, CGUIWndLabel, "ACHIEVEMENT_LEVEL_1_3_", 1, 3) \
    F(m_AchievementLevel21, CGUIWndLabel, "ACHIEVEMENT_LEVEL_2_1_", 1, 3) \
    F(m_AchievementLevel22, CGUIWndLabel, "ACHIEVEMENT_LEVEL_2_2_", 1, 3) \
    F(m_AchievementLevel23, CGUIWndLabel, "ACHIEVEMENT_LEVEL_2_3_", 1, 3) \
    F(m_AchievementLevel31, CGUIWndLabel, "ACHIEVEMENT_LEVEL_3_1_", 1, 3) \
    F(m_AchievementLevel32, CGUIWndLabel, "ACHIEVEMENT_LEVEL_3_2_", 1, 3) \
    F(m_AchievementLevel33, CGUIWndLabel, "ACHIEVEMENT_LEVEL_3_3_", 1, 3) \
    N(m_CultureMenu, CGUIWndFrame, "CULTURE_MENU") \
    F(m_CultureTab, CGUIWndButton, "CULTURE_TAB_", 1, 3) \
    F(m_FeatureButton1, CGUIWndButton, "FEATURE_BUTTON_1_", 1, 3) \
    F(m_FeatureButton2, CGUIWndButton, "FEATURE_BUTTON_2_", 1, 3) \
    F(m_FeatureButton3, CGUIWndButton, "FEATURE_BUTTON_3_", 1, 3) \
    F(m_FeatureIcon1, CGUIWndLabel, "FEATURE_ICON_1_", 1, 3) \
    F(m_FeatureIcon2, CGUIWndLabel, "FEATURE_ICON_2_", 1, 3) \
    F(m_FeatureIcon3, CGUIWndLabel, "FEATURE_ICON_3_", 1, 3) \
    F(m_FeatureLevelPanel, CGUIWndLabel, "FEATURE_LEVEL_PANEL", 1, 3)

// The third column selects the handler's leading parameters, so it must match the definition: II
// goes with a row and a column, NONE with the context alone.
#define QUOR_CULTURE_EVENTS(E) \
    E(1, "BUY_MULTI_ACHIEVEMENT", II, OnBuyMultiAchievement) \
    E(2, "SELECT_CULTURE_TAB", I, OnSelectCultureTab) \
    E(3, "UPDATE_CULTURE_MENU", NONE, OnUpdateCultureMenu)
