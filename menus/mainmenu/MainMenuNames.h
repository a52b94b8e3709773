/*
 * Expands to nothing by itself: each list macro takes another macro as its argument and calls it
 * once per row, so the caller decides whether a row becomes a member, a declaration or a table
 * entry. MainMenuListener.h does this with QUOR_MM_OVERRIDE, which pastes the kinds token onto
 * QUOR_MM_DECL_ to choose the handler's parameters, so a new kinds token needs a matching macro.
 * Those handlers are declared override, so a handler name or signature that differs from the base
 * class stops the build. Each list's last row also ends in a backslash, so the blank line after it
 * is what ends the macro; without it the following lines would be drawn into the list.
 */
#pragma once
// The main menu's one name table: every bound element (member, widget class,
// access id, page), every element array (member, widget class, stem and
// number range, or its names where the numbers have a gap, page) and every
// event (number, name, parameter kinds, handler, the page work that fills
// it). The binding
// class, its dispatcher and the bundled dialog's generator all expand these
// lists, so no name is written twice.
//
// Parameter kinds: NONE, I (integer), T (text) and their sequences (II, TT,
// TI, ITT, TTT) in the order of the event's ';'-separated fields.
// Pages: the card "MAIN_MENU_CARD_" + page that shows the element; FRAME and
// CARDS are the frame and its cards themselves.
// Owners: FRAME handlers are built in the listener's files (the frame, the game
// start, the load/save card); the others name the page work whose
// handlers are still least forms (see MainMenuListener.cpp).

// X(member, widget class, "name", page)
#define QUOR_MAIN_MENU_NAMED_ELEMENTS(X) \
    X(m_MainMenu, CGUIWndFrame, "MAIN_MENU", FRAME) \
    X(m_MainMenuQuorLogo, CGUIWndButton, "MAIN_MENU_QUOR_LOGO", FRAME) \
    X(m_MainMenuBackButton, CGUIWndButton, "MAIN_MENU_BACK_BUTTON", FRAME) \
    X(m_MainMenuCreateOnlineProfileButton, CGUIWndButton, "MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON", FRAME) \
    X(m_MainMenuDownloadOnlineProfilesButton, CGUIWndButton, "MAIN_MENU_DOWNLOAD_ONLINE_PROFILES_BUTTON", FRAME) \
    X(m_MainMenuExitButton, CGUIWndButton, "MAIN_MENU_EXIT_BUTTON", FRAME) \
    X(m_MainMenuBackButtonLabel, CGUIWndLabel, "MAIN_MENU_BACK_BUTTON_LABEL", FRAME) \
    X(m_MainMenuCommonButtons, CGUIWndLabel, "MAIN_MENU_COMMON_BUTTONS", FRAME) \
    X(m_MainMenuDarkBackground, CGUIWndLabel, "MAIN_MENU_DARK_BACKGROUND", FRAME) \
    X(m_MainMenuCardActivations, CGUIWndLabel, "MAIN_MENU_CARD_ACTIVATIONS", CARDS) \
    X(m_MainMenuCardCampaign, CGUIWndLabel, "MAIN_MENU_CARD_CAMPAIGN", CARDS) \
    X(m_MainMenuCardCharacter, CGUIWndLabel, "MAIN_MENU_CARD_CHARACTER", CARDS) \
    X(m_MainMenuCardCredits, CGUIWndLabel, "MAIN_MENU_CARD_CREDITS", CARDS) \
    X(m_MainMenuCardCspSelection, CGUIWndLabel, "MAIN_MENU_CARD_CSP_SELECTION", CARDS) \
    X(m_MainMenuCardEndlessGameCustom, CGUIWndLabel, "MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM", CARDS) \
    X(m_MainMenuCardEndlessGamePresets, CGUIWndLabel, "MAIN_MENU_CARD_ENDLESS_GAME_PRESETS", CARDS) \
    X(m_MainMenuCardEndlessGameWizard, CGUIWndLabel, "MAIN_MENU_CARD_ENDLESS_GAME_WIZARD", CARDS) \
    X(m_MainMenuCardFirstStart, CGUIWndLabel, "MAIN_MENU_CARD_FIRST_START", CARDS) \
    X(m_MainMenuCardLoadGame, CGUIWndLabel, "MAIN_MENU_CARD_LOAD_GAME", CARDS) \
    X(m_MainMenuCardMedals, CGUIWndLabel, "MAIN_MENU_CARD_MEDALS", CARDS) \
    X(m_MainMenuCardOptions, CGUIWndLabel, "MAIN_MENU_CARD_OPTIONS", CARDS) \
    X(m_MainMenuCardScreenshot, CGUIWndLabel, "MAIN_MENU_CARD_SCREENSHOT", CARDS) \
    X(m_MainMenuCardStart, CGUIWndLabel, "MAIN_MENU_CARD_START", CARDS) \
    X(m_MainMenuCardTitles, CGUIWndLabel, "MAIN_MENU_CARD_TITLES", CARDS) \
    X(m_MainMenuCardUsercontentGame, CGUIWndLabel, "MAIN_MENU_CARD_USERCONTENT_GAME", CARDS) \
    X(m_MainMenuCardWeb, CGUIWndLabel, "MAIN_MENU_CARD_WEB", CARDS) \
    X(m_MainMenuCardLayout, CGUIWndCardLayout, "MAIN_MENU_CARD_LAYOUT", CARDS) \
    X(m_MainMenuQuickStartButton, CGUIWndButton, "MAIN_MENU_QUICK_START_BUTTON", START) \
    X(m_MainMenuStartWebButton, CGUIWndButton, "MAIN_MENU_START_WEB_BUTTON", START) \
    X(m_MainMenuStartClosedBetaTest, CGUIWndLabel, "MAIN_MENU_START_CLOSED_BETA_TEST", START) \
    X(m_MainMenuStartDemo, CGUIWndLabel, "MAIN_MENU_START_DEMO", START) \
    X(m_MainMenuStartRelease, CGUIWndLabel, "MAIN_MENU_START_RELEASE", START) \
    X(m_MainMenuStartVersionSwitch, CGUIWndCardLayout, "MAIN_MENU_START_VERSION_SWITCH", START) \
    X(m_MainMenuFirstStartNameEditfield, CGUIWndEditfield, "MAIN_MENU_FIRST_START_NAME_EDITFIELD", FIRST_START) \
    X(m_MainMenuFirstStartOkButton, CGUIWndButton, "MAIN_MENU_FIRST_START_OK_BUTTON", FIRST_START) \
    X(m_MainMenuCampaignDescriptionDetailLabel, CGUIWndLabel, "MAIN_MENU_CAMPAIGN_DESCRIPTION_DETAIL_LABEL", CAMPAIGN) \
    X(m_MainMenuCampaignDescriptionLabel, CGUIWndLabel, "MAIN_MENU_CAMPAIGN_DESCRIPTION_LABEL", CAMPAIGN) \
    X(m_MainMenuCampaignEasyDesc, CGUIWndLabel, "MAIN_MENU_CAMPAIGN_EASY_DESC", CAMPAIGN) \
    X(m_MainMenuCampaignHardDesc, CGUIWndLabel, "MAIN_MENU_CAMPAIGN_HARD_DESC", CAMPAIGN) \
    X(m_MainMenuCampaignMediumDesc, CGUIWndLabel, "MAIN_MENU_CAMPAIGN_MEDIUM_DESC", CAMPAIGN) \
    X(m_MainMenuCampaignEasy, CGUIWndButton, "MAIN_MENU_CAMPAIGN_EASY", CAMPAIGN) \
    X(m_MainMenuCampaignHard, CGUIWndButton, "MAIN_MENU_CAMPAIGN_HARD", CAMPAIGN) \
    X(m_MainMenuCampaignMedium, CGUIWndButton, "MAIN_MENU_CAMPAIGN_MEDIUM", CAMPAIGN) \
    X(m_MainMenuCampaignStartEasy, CGUIWndButton, "MAIN_MENU_CAMPAIGN_START_EASY", CAMPAIGN) \
    X(m_MainMenuCampaignStartHard, CGUIWndButton, "MAIN_MENU_CAMPAIGN_START_HARD", CAMPAIGN) \
    X(m_MainMenuCampaignStartMedium, CGUIWndButton, "MAIN_MENU_CAMPAIGN_START_MEDIUM", CAMPAIGN) \
    X(m_MainMenuEndlessGameDiplomacy, CGUIWndLabel, "MAIN_MENU_ENDLESS_GAME_DIPLOMACY", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameGeneralOptions, CGUIWndLabel, "MAIN_MENU_ENDLESS_GAME_GENERAL_OPTIONS", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameStartConditions, CGUIWndLabel, "MAIN_MENU_ENDLESS_GAME_START_CONDITIONS", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameVictoryConditions, CGUIWndLabel, "MAIN_MENU_ENDLESS_GAME_VICTORY_CONDITIONS", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameWorldOptions, CGUIWndLabel, "MAIN_MENU_ENDLESS_GAME_WORLD_OPTIONS", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessProgressbarEasyLabel, CGUIWndLabel, "MAIN_MENU_ENDLESS_PROGRESSBAR_EASY_LABEL", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessProgressbarHardLabel, CGUIWndLabel, "MAIN_MENU_ENDLESS_PROGRESSBAR_HARD_LABEL", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessProgressbarMediumLabel, CGUIWndLabel, "MAIN_MENU_ENDLESS_PROGRESSBAR_MEDIUM_LABEL", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameOptionsCardLayout, CGUIWndCardLayout, "MAIN_MENU_ENDLESS_GAME_OPTIONS_CARD_LAYOUT", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameCustomButton, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_CUSTOM_BUTTON", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGamePresetsButton, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_PRESETS_BUTTON", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameCustomDifficultyProgressbar, CGUIWndProgressBar, "MAIN_MENU_ENDLESS_GAME_CUSTOM_DIFFICULTY_PROGRESSBAR", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameWizardDifficultyProgressbar, CGUIWndProgressBar, "MAIN_MENU_ENDLESS_GAME_WIZARD_DIFFICULTY_PROGRESSBAR", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameRandomSeedEditField, CGUIWndEditfield, "MAIN_MENU_ENDLESS_GAME_RANDOM_SEED_EDIT_FIELD", ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuWizardAllHonourUnlocksLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_ALL_HONOUR_UNLOCKS_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardAmbassadorsLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_AMBASSADORS_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardBackwardButtonLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_BACKWARD_BUTTON_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardCorsairStrengthLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_CORSAIR_STRENGTH_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardDemolitionReturnLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_DEMOLITION_RETURN_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardDiplomacyLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_DIPLOMACY_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardDiscoveredMapLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_DISCOVERED_MAP_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardEndQuestsFinishedLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_END_QUESTS_FINISHED_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardFertilityLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_FERTILITY_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardFireLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_FIRE_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardForwardButtonLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_FORWARD_BUTTON_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardGoldEarnedLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_GOLD_EARNED_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardInhabitantsLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_INHABITANTS_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardInitialTreatiesLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_INITIAL_TREATIES_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardIslandDifficultyLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_ISLAND_DIFFICULTY_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardIslandSizeLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_ISLAND_SIZE_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardMonumentBuiltLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_MONUMENT_BUILT_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardNeutralBuildingsLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_NEUTRAL_BUILDINGS_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardNoblemenLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_NOBLEMEN_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardPlagueLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_PLAGUE_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardProgressbarEasyLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_PROGRESSBAR_EASY_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardProgressbarHardLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_PROGRESSBAR_HARD_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardProgressbarMediumLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_PROGRESSBAR_MEDIUM_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardQuestFrequencyLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_QUEST_FREQUENCY_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardQuestsFinishedLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_QUESTS_FINISHED_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardResourcesLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_RESOURCES_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardSandstormLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_SANDSTORM_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardShipsDestroyedLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_SHIPS_DESTROYED_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardStartCreditLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_START_CREDIT_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardStartHonourLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_START_HONOUR_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardStartItemsLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_START_ITEMS_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardStartPositionLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_START_POSITION_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardThunderstormLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_THUNDERSTORM_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardTitle, CGUIWndLabel, "MAIN_MENU_WIZARD_TITLE", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardTornadoLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_TORNADO_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuWizardWorldSizeLabel, CGUIWndLabel, "MAIN_MENU_WIZARD_WORLD_SIZE_LABEL", ENDLESS_GAME_WIZARD) \
    X(m_MainMenuSavegameSubtitle, CGUIWndLabel, "MAIN_MENU_SAVEGAME_SUBTITLE", LOAD_GAME) \
    X(m_MainMenuSavegameTitle, CGUIWndLabel, "MAIN_MENU_SAVEGAME_TITLE", LOAD_GAME) \
    X(m_MainMenuSavegameTitle1, CGUIWndLabel, "MAIN_MENU_SAVEGAME_TITLE1", LOAD_GAME) \
    X(m_SavegameEmptySlot, CGUIWndLabel, "SAVEGAME_EMPTY_SLOT", LOAD_GAME) \
    X(m_SavegameEmptySlotIcon, CGUIWndLabel, "SAVEGAME_EMPTY_SLOT_ICON", LOAD_GAME) \
    X(m_SavegameEmptySlotButton, CGUIWndButton, "SAVEGAME_EMPTY_SLOT_BUTTON", LOAD_GAME) \
    X(m_SavegameEmptySlotSave, CGUIWndButton, "SAVEGAME_EMPTY_SLOT_SAVE", LOAD_GAME) \
    X(m_SavegameEmptySlotScreenshot, CGUIWndRenderTarget, "SAVEGAME_EMPTY_SLOT_SCREENSHOT", LOAD_GAME) \
    X(m_SavegameFilename, CGUIWndEditfield, "SAVEGAME_FILENAME", LOAD_GAME) \
    X(m_SavegameLayout, CGUIWndBoxLayout, "SAVEGAME_LAYOUT", LOAD_GAME) \
    X(m_MainMenuProfileAchievementsButton, CGUIWndButton, "MAIN_MENU_PROFILE_ACHIEVEMENTS_BUTTON", CHARACTER) \
    X(m_MainMenuProfileButton, CGUIWndButton, "MAIN_MENU_PROFILE_BUTTON", CHARACTER) \
    X(m_MainMenuProfileButtonClosedBetaTest, CGUIWndButton, "MAIN_MENU_PROFILE_BUTTON_CLOSED_BETA_TEST", CHARACTER) \
    X(m_MainMenuProfileColorButton, CGUIWndButton, "MAIN_MENU_PROFILE_COLOR_BUTTON", CHARACTER) \
    X(m_MainMenuProfileEmblemButton, CGUIWndButton, "MAIN_MENU_PROFILE_EMBLEM_BUTTON", CHARACTER) \
    X(m_MainMenuProfileManagementButton, CGUIWndButton, "MAIN_MENU_PROFILE_MANAGEMENT_BUTTON", CHARACTER) \
    X(m_MainMenuProfileNoEmblemButton, CGUIWndButton, "MAIN_MENU_PROFILE_NO_EMBLEM_BUTTON", CHARACTER) \
    X(m_MainMenuProfilePortraitButton, CGUIWndButton, "MAIN_MENU_PROFILE_PORTRAIT_BUTTON", CHARACTER) \
    X(m_MainMenuProfileTitleButton, CGUIWndButton, "MAIN_MENU_PROFILE_TITLE_BUTTON", CHARACTER) \
    X(m_ProfileActivationsButton, CGUIWndButton, "PROFILE_ACTIVATIONS_BUTTON", CHARACTER) \
    X(m_ProfileTitlesButton, CGUIWndButton, "PROFILE_TITLES_BUTTON", CHARACTER) \
    X(m_MainMenuProfileAchievementsTab, CGUIWndBoxLayout, "MAIN_MENU_PROFILE_ACHIEVEMENTS_TAB", CHARACTER) \
    X(m_MainMenuProfileTitlesBoxlayout, CGUIWndBoxLayout, "MAIN_MENU_PROFILE_TITLES_BOXLAYOUT", CHARACTER) \
    X(m_MainMenuProfileColorLabel, CGUIWndLabel, "MAIN_MENU_PROFILE_COLOR_LABEL", CHARACTER) \
    X(m_MainMenuProfileColorTab, CGUIWndLabel, "MAIN_MENU_PROFILE_COLOR_TAB", CHARACTER) \
    X(m_MainMenuProfileEmblemLabel, CGUIWndLabel, "MAIN_MENU_PROFILE_EMBLEM_LABEL", CHARACTER) \
    X(m_MainMenuProfileEmblemTab, CGUIWndLabel, "MAIN_MENU_PROFILE_EMBLEM_TAB", CHARACTER) \
    X(m_MainMenuProfileIconClosedBetaTest, CGUIWndLabel, "MAIN_MENU_PROFILE_ICON_CLOSED_BETA_TEST", CHARACTER) \
    X(m_MainMenuProfileManagementTab, CGUIWndLabel, "MAIN_MENU_PROFILE_MANAGEMENT_TAB", CHARACTER) \
    X(m_MainMenuProfileNameLabel, CGUIWndLabel, "MAIN_MENU_PROFILE_NAME_LABEL", CHARACTER) \
    X(m_MainMenuProfileNoEmblem, CGUIWndLabel, "MAIN_MENU_PROFILE_NO_EMBLEM", CHARACTER) \
    X(m_MainMenuProfileNoEmblemName, CGUIWndLabel, "MAIN_MENU_PROFILE_NO_EMBLEM_NAME", CHARACTER) \
    X(m_MainMenuProfileNoTitleTextLabel, CGUIWndLabel, "MAIN_MENU_PROFILE_NO_TITLE_TEXT_LABEL", CHARACTER) \
    X(m_MainMenuProfilePortraitTab, CGUIWndLabel, "MAIN_MENU_PROFILE_PORTRAIT_TAB", CHARACTER) \
    X(m_MainMenuProfileTitleBackground0, CGUIWndLabel, "MAIN_MENU_PROFILE_TITLE_BACKGROUND0", CHARACTER) \
    X(m_MainMenuProfileTitleImageLabel1, CGUIWndLabel, "MAIN_MENU_PROFILE_TITLE_IMAGE_LABEL1", CHARACTER) \
    X(m_MainMenuProfileTitleLabel, CGUIWndLabel, "MAIN_MENU_PROFILE_TITLE_LABEL", CHARACTER) \
    X(m_MainMenuProfileTitleLabel1, CGUIWndLabel, "MAIN_MENU_PROFILE_TITLE_LABEL1", CHARACTER) \
    X(m_MainMenuProfileTitleTab, CGUIWndLabel, "MAIN_MENU_PROFILE_TITLE_TAB", CHARACTER) \
    X(m_MainMenuProfileTitleTextLabel1, CGUIWndLabel, "MAIN_MENU_PROFILE_TITLE_TEXT_LABEL1", CHARACTER) \
    X(m_MainMenuProfilePortrait, CGUIWndRenderTarget, "MAIN_MENU_PROFILE_PORTRAIT", CHARACTER) \
    X(m_MainMenuProfileProfilesListbox, CGUIWndListbox, "MAIN_MENU_PROFILE_PROFILES_LISTBOX", CHARACTER) \
    X(m_MainMenuProfileTabPanes, CGUIWndCardLayout, "MAIN_MENU_PROFILE_TAB_PANES", CHARACTER) \
    X(m_MainMenuCharacterActivationsProgressbar, CGUIWndProgressBar, "MAIN_MENU_CHARACTER_ACTIVATIONS_PROGRESSBAR", CSP_SELECTION) \
    X(m_MainMenuCharacterMedalsProgressbar, CGUIWndProgressBar, "MAIN_MENU_CHARACTER_MEDALS_PROGRESSBAR", CSP_SELECTION) \
    X(m_MainMenuCharacterTitlesProgressbar, CGUIWndProgressBar, "MAIN_MENU_CHARACTER_TITLES_PROGRESSBAR", CSP_SELECTION) \
    X(m_MainMenuActivationsColorsTab, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_COLORS_TAB", ACTIVATIONS) \
    X(m_MainMenuActivationsEmblemsTab, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_EMBLEMS_TAB", ACTIVATIONS) \
    X(m_MainMenuActivationsOrnamentsTab, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_ORNAMENTS_TAB", ACTIVATIONS) \
    X(m_MainMenuActivationsPoints, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_POINTS", ACTIVATIONS) \
    X(m_MainMenuActivationsPortraitsTab, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_PORTRAITS_TAB", ACTIVATIONS) \
    X(m_MainMenuActivationsTabPanes, CGUIWndCardLayout, "MAIN_MENU_ACTIVATIONS_TAB_PANES", ACTIVATIONS) \
    X(m_ProfileMedalsButton, CGUIWndButton, "PROFILE_MEDALS_BUTTON", CHARACTER) \
    X(m_MainMenuTitlesAdornmentLabel1, CGUIWndLabel, "MAIN_MENU_TITLES_ADORNMENT_LABEL1", TITLES) \
    X(m_MainMenuTitlesImageLabel1, CGUIWndLabel, "MAIN_MENU_TITLES_IMAGE_LABEL1", TITLES) \
    X(m_MainMenuTitlesLabel1, CGUIWndLabel, "MAIN_MENU_TITLES_LABEL1", TITLES) \
    X(m_MainMenuTitlesTextLabel1, CGUIWndLabel, "MAIN_MENU_TITLES_TEXT_LABEL1", TITLES) \
    X(m_MainMenuTitlesBoxlayout, CGUIWndBoxLayout, "MAIN_MENU_TITLES_BOXLAYOUT", TITLES) \
    X(m_MainMenuScreenshotPicture, CGUIWndLabel, "MAIN_MENU_SCREENSHOT_PICTURE", SCREENSHOT) \
    X(m_MainMenuUsercontentSubtitle, CGUIWndLabel, "MAIN_MENU_USERCONTENT_SUBTITLE", WEB) \
    X(m_MainMenuWebSavegamesTab, CGUIWndLabel, "MAIN_MENU_WEB_SAVEGAMES_TAB", WEB) \
    X(m_MainMenuWebScreenshotsTab, CGUIWndLabel, "MAIN_MENU_WEB_SCREENSHOTS_TAB", WEB) \
    X(m_MainMenuWebUsercontentTab, CGUIWndLabel, "MAIN_MENU_WEB_USERCONTENT_TAB", WEB) \
    X(m_UsergameEmptySlot, CGUIWndLabel, "USERGAME_EMPTY_SLOT", USERCONTENT_GAME) \
    X(m_MainMenuWebSavegamesBoxlayout, CGUIWndBoxLayout, "MAIN_MENU_WEB_SAVEGAMES_BOXLAYOUT", WEB) \
    X(m_MainMenuWebScreenshotsBoxlayout, CGUIWndBoxLayout, "MAIN_MENU_WEB_SCREENSHOTS_BOXLAYOUT", WEB) \
    X(m_MainMenuWebUsercontentBoxlayout, CGUIWndBoxLayout, "MAIN_MENU_WEB_USERCONTENT_BOXLAYOUT", WEB) \
    X(m_UsercontentLayout, CGUIWndBoxLayout, "USERCONTENT_LAYOUT", USERCONTENT_GAME) \
    X(m_MainMenuWebTabPanes, CGUIWndCardLayout, "MAIN_MENU_WEB_TAB_PANES", WEB) \
    X(m_UsercontentEmptySlotButton1, CGUIWndButton, "USERCONTENT_EMPTY_SLOT_BUTTON1", USERCONTENT_GAME) \
    X(m_UsercontentEmptySlotStart, CGUIWndButton, "USERCONTENT_EMPTY_SLOT_START", USERCONTENT_GAME) \
    X(m_UsercontentEmptySlotScreenshot1, CGUIWndRenderTarget, "USERCONTENT_EMPTY_SLOT_SCREENSHOT1", USERCONTENT_GAME) \
    X(m_ControlsOptionsKeycontainer, CGUIWndBoxLayout, "CONTROLS_OPTIONS_KEYCONTAINER", OPTIONS) \
    X(m_MainMenuOptionsCommonCustomQualityLabel, CGUIWndLabel, "MAIN_MENU_OPTIONS_COMMON_CUSTOM_QUALITY_LABEL", OPTIONS) \
    X(m_MainMenuOptionsCommonTab, CGUIWndLabel, "MAIN_MENU_OPTIONS_COMMON_TAB", OPTIONS) \
    X(m_MainMenuOptionsControlsTab, CGUIWndLabel, "MAIN_MENU_OPTIONS_CONTROLS_TAB", OPTIONS) \
    X(m_MainMenuOptionsGraphicsTab, CGUIWndLabel, "MAIN_MENU_OPTIONS_GRAPHICS_TAB", OPTIONS) \
    X(m_MainMenuOptionsInterfaceContextMenuLabel, CGUIWndLabel, "MAIN_MENU_OPTIONS_INTERFACE_CONTEXT_MENU_LABEL", OPTIONS) \
    X(m_MainMenuOptionsInterfaceTab, CGUIWndLabel, "MAIN_MENU_OPTIONS_INTERFACE_TAB", OPTIONS) \
    X(m_MainMenuOptionsSoundDriverLabel, CGUIWndLabel, "MAIN_MENU_OPTIONS_SOUND_DRIVER_LABEL", OPTIONS) \
    X(m_MainMenuOptionsSoundTab, CGUIWndLabel, "MAIN_MENU_OPTIONS_SOUND_TAB", OPTIONS) \
    X(m_OptionControlsLabel, CGUIWndLabel, "OPTION_CONTROLS_LABEL", OPTIONS) \
    X(m_MainMenuOptionsCommonMainGammaSlider, CGUIWndSlider, "MAIN_MENU_OPTIONS_COMMON_MAIN_GAMMA_SLIDER", OPTIONS) \
    X(m_MainMenuOptionsCommonMainVolumeSlider, CGUIWndSlider, "MAIN_MENU_OPTIONS_COMMON_MAIN_VOLUME_SLIDER", OPTIONS) \
    X(m_MainMenuOptionsInterfaceTooltipDelay, CGUIWndSlider, "MAIN_MENU_OPTIONS_INTERFACE_TOOLTIP_DELAY", OPTIONS) \
    X(m_MainMenuOptionsSoundSliderAtmo, CGUIWndSlider, "MAIN_MENU_OPTIONS_SOUND_SLIDER_ATMO", OPTIONS) \
    X(m_MainMenuOptionsSoundSliderGui, CGUIWndSlider, "MAIN_MENU_OPTIONS_SOUND_SLIDER_GUI", OPTIONS) \
    X(m_MainMenuOptionsSoundSliderMsg, CGUIWndSlider, "MAIN_MENU_OPTIONS_SOUND_SLIDER_MSG", OPTIONS) \
    X(m_MainMenuOptionsSoundSliderMusic, CGUIWndSlider, "MAIN_MENU_OPTIONS_SOUND_SLIDER_MUSIC", OPTIONS) \
    X(m_MainMenuOptionsSoundSliderSfx, CGUIWndSlider, "MAIN_MENU_OPTIONS_SOUND_SLIDER_SFX", OPTIONS) \
    X(m_MainMenuOptionsSoundSliderSpeech, CGUIWndSlider, "MAIN_MENU_OPTIONS_SOUND_SLIDER_SPEECH", OPTIONS) \
    X(m_MainMenuOptionsCommonQualityCombo, CGUIWndComboBox, "MAIN_MENU_OPTIONS_COMMON_QUALITY_COMBO", OPTIONS) \
    X(m_MainMenuOptionsCommonResolutionCombo, CGUIWndComboBox, "MAIN_MENU_OPTIONS_COMMON_RESOLUTION_COMBO", OPTIONS) \
    X(m_MainMenuOptionsGraphicsAnisotropicCombo, CGUIWndComboBox, "MAIN_MENU_OPTIONS_GRAPHICS_ANISOTROPIC_COMBO", OPTIONS) \
    X(m_MainMenuOptionsGraphicsAntialiasingCombo, CGUIWndComboBox, "MAIN_MENU_OPTIONS_GRAPHICS_ANTIALIASING_COMBO", OPTIONS) \
    X(m_MainMenuOptionsSoundDriverCombo, CGUIWndComboBox, "MAIN_MENU_OPTIONS_SOUND_DRIVER_COMBO", OPTIONS) \
    X(m_MainMenuOptionsTabPanes, CGUIWndCardLayout, "MAIN_MENU_OPTIONS_TAB_PANES", OPTIONS) \
    X(m_CreditsParent, CGUIWndLabel, "CREDITS_PARENT", CREDITS) \
    X(m_CreditsVideoParent, CGUIWndLabel, "CREDITS_VIDEO_PARENT", CREDITS) \
    X(m_MainMenuCreditsDialogue, CGUIWndLabel, "MAIN_MENU_CREDITS_DIALOGUE", CREDITS) \
    X(m_OuttakeParent, CGUIWndLabel, "OUTTAKE_PARENT", CREDITS) \
    X(m_CreditsVideo, CGUIWndVideoPanel, "CREDITS_VIDEO", CREDITS) \


// X(member, widget class, "stem", first, last, page); the one array with a gap
// is written as its names: XN(member, widget class, page, "name", ...)
#define QUOR_MAIN_MENU_ELEMENT_ARRAYS(X, XN) \
    X(m_MainMenuQuickStartButtonsBoxlayouts, CGUIWndBoxLayout, "MAIN_MENU_QUICK_START_BUTTONS_BOXLAYOUT", 1, 4, START) \
    X(m_CampaignJourneys, CGUIWndLabel, "CAMPAIGN_JOURNEY", 1, 7, CAMPAIGN) \
    X(m_MainMenuCampaignDifficultyBgs, CGUIWndLabel, "MAIN_MENU_CAMPAIGN_DIFFICULTY_BG", 0, 2, CAMPAIGN) \
    X(m_MainMenuCampaignMissionButtons, CGUIWndButton, "MAIN_MENU_CAMPAIGN_MISSION_BUTTON", 1, 8, CAMPAIGN) \
    X(m_MainMenuEndlessComputerPlayerBorders, CGUIWndLabel, "MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDER", 1, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessComputerPlayerEmblems, CGUIWndLabel, "MAIN_MENU_ENDLESS_COMPUTER_PLAYER_EMBLEM", 1, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessComputerPlayerNames, CGUIWndLabel, "MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME", 1, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessEasyComputerPlayerNames, CGUIWndLabel, "MAIN_MENU_ENDLESS_EASY_COMPUTER_PLAYER_NAME", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessEasyComputerPlayerPortraits, CGUIWndLabel, "MAIN_MENU_ENDLESS_EASY_COMPUTER_PLAYER_PORTRAIT", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameQuickStartBackgrounds, CGUIWndLabel, "MAIN_MENU_ENDLESS_GAME_QUICK_START_BACKGROUND", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessHardComputerPlayerNames, CGUIWndLabel, "MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_NAME", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessHardComputerPlayerPortraits, CGUIWndLabel, "MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_PORTRAIT", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessMediumComputerPlayerNames, CGUIWndLabel, "MAIN_MENU_ENDLESS_MEDIUM_COMPUTER_PLAYER_NAME", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessMediumComputerPlayerPortraits, CGUIWndLabel, "MAIN_MENU_ENDLESS_MEDIUM_COMPUTER_PLAYER_PORTRAIT", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessNoComputerPlayerBorders, CGUIWndLabel, "MAIN_MENU_ENDLESS_NO_COMPUTER_PLAYER_BORDER", 1, 3, ENDLESS_GAME_CUSTOM) \
    X(m_TooltipGlasspane1easys, CGUIWndLabel, "TOOLTIP_GLASSPANE_1EASY", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_TooltipGlasspane2mediums, CGUIWndLabel, "TOOLTIP_GLASSPANE_2MEDIUM", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_TooltipGlasspane3hards, CGUIWndLabel, "TOOLTIP_GLASSPANE_3HARD", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessComputerPlayerBorderss, CGUIWndCardLayout, "MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDERS", 1, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessComputerPlayerClearButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_COMPUTER_PLAYER_CLEAR_BUTTON", 1, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessEasyComputerPlayerButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_EASY_COMPUTER_PLAYER_BUTTON", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameAllHonourUnlocksButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_ALL_HONOUR_UNLOCKS_BUTTON", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameAmbassadorsButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_AMBASSADORS_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameCorsairStrengthButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_CORSAIR_STRENGTH_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameDemolitionReturnButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_DEMOLITION_RETURN_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameDiplomacyButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_DIPLOMACY_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameDiscoveredMapButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_DISCOVERED_MAP_BUTTON", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameEndQuestsFinishedButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_END_QUESTS_FINISHED_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameFertilityButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_FERTILITY_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameFireButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_FIRE_BUTTON", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameGoldEarnedButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_GOLD_EARNED_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameInhabitantsButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_INHABITANTS_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameInitialTreatiesButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_INITIAL_TREATIES_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameIslandDifficultyButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_ISLAND_DIFFICULTY_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameIslandSizeButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_ISLAND_SIZE_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameMonumentBuiltButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_MONUMENT_BUILT_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameNeutralBuildingsButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_NEUTRAL_BUILDINGS_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameNoblemenButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_NOBLEMEN_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGamePlagueButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_PLAGUE_BUTTON", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameQuestFrequencyButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_QUEST_FREQUENCY_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameQuestsFinishedButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_QUESTS_FINISHED_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameQuickStartButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameResourcesButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_RESOURCES_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameSandstormButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_SANDSTORM_BUTTON", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameShipsDestroyedButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_SHIPS_DESTROYED_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameStartCreditButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_START_CREDIT_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameStartHonourButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_START_HONOUR_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameStartItemsButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_START_ITEMS_BUTTON", 0, 2, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameStartPositionButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_START_POSITION_BUTTON", 0, 5, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameThunderstormButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_THUNDERSTORM_BUTTON", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameTornadoButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_TORNADO_BUTTON", 0, 1, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessGameWorldSizeButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_GAME_WORLD_SIZE_BUTTON", 0, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessHardComputerPlayerButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_BUTTON", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessMediumComputerPlayerButtons, CGUIWndButton, "MAIN_MENU_ENDLESS_MEDIUM_COMPUTER_PLAYER_BUTTON", 1, 4, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuEndlessComputerPlayerPortraits, CGUIWndRenderTarget, "MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT", 1, 3, ENDLESS_GAME_CUSTOM) \
    X(m_MainMenuPresetsBackgrounds, CGUIWndLabel, "MAIN_MENU_PRESETS_BACKGROUND", 1, 6, ENDLESS_GAME_PRESETS) \
    X(m_MainMenuPresetsLabels, CGUIWndLabel, "MAIN_MENU_PRESETS_LABEL", 1, 6, ENDLESS_GAME_PRESETS) \
    X(m_MainMenuPresetsMedalLabels, CGUIWndLabel, "MAIN_MENU_PRESETS_MEDAL_LABEL", 1, 6, ENDLESS_GAME_PRESETS) \
    X(m_MainMenuPresetsNameLabels, CGUIWndLabel, "MAIN_MENU_PRESETS_NAME_LABEL", 1, 6, ENDLESS_GAME_PRESETS) \
    X(m_MainMenuPresetsButtons, CGUIWndButton, "MAIN_MENU_PRESETS_BUTTON", 1, 6, ENDLESS_GAME_PRESETS) \
    X(m_MainMenuPresetsStartButtons, CGUIWndButton, "MAIN_MENU_PRESETS_START_BUTTON", 1, 6, ENDLESS_GAME_PRESETS) \
    X(m_MainMenuSavegameSubtitles, CGUIWndLabel, "MAIN_MENU_SAVEGAME_SUBTITLE", 1, 3, LOAD_GAME) \
    X(m_MainMenuProfileColorButtons, CGUIWndButton, "MAIN_MENU_PROFILE_COLOR_BUTTON", 1, 20, CHARACTER) \
    X(m_MainMenuProfileEmblemButtons, CGUIWndButton, "MAIN_MENU_PROFILE_EMBLEM_BUTTON", 1, 13, CHARACTER) \
    X(m_MainMenuProfilePortraitButtons, CGUIWndButton, "MAIN_MENU_PROFILE_PORTRAIT_BUTTON", 1, 32, CHARACTER) \
    X(m_MainMenuProfileTitleButtons, CGUIWndButton, "MAIN_MENU_PROFILE_TITLE_BUTTON", 0, 1, CHARACTER) \
    X(m_MainMenuProfileColorBackgrounds, CGUIWndLabel, "MAIN_MENU_PROFILE_COLOR_BACKGROUND", 1, 20, CHARACTER) \
    X(m_MainMenuProfileColorLabels, CGUIWndLabel, "MAIN_MENU_PROFILE_COLOR_LABEL", 1, 20, CHARACTER) \
    X(m_MainMenuProfileColorNames, CGUIWndLabel, "MAIN_MENU_PROFILE_COLOR_NAME", 1, 20, CHARACTER) \
    X(m_MainMenuProfileEmblemLabels, CGUIWndLabel, "MAIN_MENU_PROFILE_EMBLEM_LABEL", 1, 13, CHARACTER) \
    X(m_MainMenuProfileEmblemNames, CGUIWndLabel, "MAIN_MENU_PROFILE_EMBLEM_NAME", 1, 13, CHARACTER) \
    X(m_MainMenuProfileEmblems, CGUIWndLabel, "MAIN_MENU_PROFILE_EMBLEM", 1, 13, CHARACTER) \
    X(m_MainMenuProfilePortraitLabels, CGUIWndLabel, "MAIN_MENU_PROFILE_PORTRAIT_LABEL", 1, 32, CHARACTER) \
    X(m_MainMenuProfilePortraitNames, CGUIWndLabel, "MAIN_MENU_PROFILE_PORTRAIT_NAME", 1, 32, CHARACTER) \
    X(m_MainMenuProfilePortraits, CGUIWndLabel, "MAIN_MENU_PROFILE_PORTRAIT", 1, 32, CHARACTER) \
    X(m_MainMenuChangePlayerEasyLabels, CGUIWndLabel, "MAIN_MENU_CHANGE_PLAYER_EASY_LABEL", 1, 4, CSP_SELECTION) \
    X(m_MainMenuChangePlayerHardLabels, CGUIWndLabel, "MAIN_MENU_CHANGE_PLAYER_HARD_LABEL", 1, 4, CSP_SELECTION) \
    X(m_MainMenuChangePlayerMediumLabels, CGUIWndLabel, "MAIN_MENU_CHANGE_PLAYER_MEDIUM_LABEL", 1, 4, CSP_SELECTION) \
    X(m_MainMenuActivationsColorBackgrounds, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_COLOR_BACKGROUND", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsColorLabels, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_COLOR_LABEL", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsColorsNames, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_COLORS_NAME", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsEmblemLabels, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_EMBLEM_LABEL", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsEmblemNames, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_EMBLEM_NAME", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsEmblemPictures, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_EMBLEM_PICTURE", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsOrnamentLabels, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_ORNAMENT_LABEL", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsOrnamentNames, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_ORNAMENT_NAME", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsOrnamentPictures, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_ORNAMENT_PICTURE", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsPortraitLabels, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_PORTRAIT_LABEL", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsPortraits, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_PORTRAIT", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsPortraitsNames, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_PORTRAITS_NAME", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsTabsLabels, CGUIWndLabel, "MAIN_MENU_ACTIVATIONS_TABS_LABEL", 1, 9, ACTIVATIONS) \
    X(m_MainMenuActivationsColorsBuyButtons, CGUIWndButton, "MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsEmblemBuyButtons, CGUIWndButton, "MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON", 1, 12, ACTIVATIONS) \
    X(m_MainMenuActivationsOrnamentBuyButtons, CGUIWndButton, "MAIN_MENU_ACTIVATIONS_ORNAMENT_BUY_BUTTON", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsPortraitsBuyButtons, CGUIWndButton, "MAIN_MENU_ACTIVATIONS_PORTRAITS_BUY_BUTTON", 1, 15, ACTIVATIONS) \
    X(m_MainMenuActivationsTabsButtons, CGUIWndButton, "MAIN_MENU_ACTIVATIONS_TABS_BUTTON", 1, 4, ACTIVATIONS) \
    X(m_MainMenuMedalsImages, CGUIWndLabel, "MAIN_MENU_MEDALS_IMAGE", 1, 6, MEDALS) \
    X(m_MainMenuMedalsLabels, CGUIWndLabel, "MAIN_MENU_MEDALS_LABEL", 1, 6, MEDALS) \
    X(m_MainMenuMedalsNames, CGUIWndLabel, "MAIN_MENU_MEDALS_NAME", 1, 6, MEDALS) \
    X(m_MainMenuMedalsStatisticsLabels, CGUIWndLabel, "MAIN_MENU_MEDALS_STATISTICS_LABEL", 1, 6, MEDALS) \
    X(m_MainMenuMedalsTabsLabels, CGUIWndLabel, "MAIN_MENU_MEDALS_TABS_LABEL", 1, 9, MEDALS) \
    X(m_MainMenuMedalsTaskLabels, CGUIWndLabel, "MAIN_MENU_MEDALS_TASK_LABEL", 1, 6, MEDALS) \
    X(m_MainMenuMedalsTabsButtons, CGUIWndButton, "MAIN_MENU_MEDALS_TABS_BUTTON", 1, 4, MEDALS) \
    X(m_MainMenuTitlesTabsLabels, CGUIWndLabel, "MAIN_MENU_TITLES_TABS_LABEL", 1, 11, TITLES) \
    X(m_MainMenuTitlesTabsButtons, CGUIWndButton, "MAIN_MENU_TITLES_TABS_BUTTON", 1, 5, TITLES) \
    X(m_MainMenuWebTabsLabels, CGUIWndLabel, "MAIN_MENU_WEB_TABS_LABEL", 1, 7, WEB) \
    X(m_MainMenuWebTabsButtons, CGUIWndButton, "MAIN_MENU_WEB_TABS_BUTTON", 1, 3, WEB) \
    X(m_MainMenuOptionsCommonAutosaveButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_COMMON_AUTOSAVE_BUTTON", 0, 3, OPTIONS) \
    X(m_MainMenuOptionsCommonScreenModeButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_COMMON_SCREEN_MODE_BUTTON", 0, 1, OPTIONS) \
    X(m_MainMenuOptionsGraphicsAtmoScatteringButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_ATMO_SCATTERING_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsGraphicsAtocButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_ATOC_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsGraphicsClothQualityButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_CLOTH_QUALITY_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsEffectsQualityButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_EFFECTS_QUALITY_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsNormalMappingButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_NORMAL_MAPPING_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsObjectQualityButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_OBJECT_QUALITY_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsPostEffectsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_POST_EFFECTS_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsShadowQualityButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_SHADOW_QUALITY_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsTerrainQualityButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_TERRAIN_QUALITY_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsTextureQualityButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_TEXTURE_QUALITY_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsGraphicsVsyncButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_VSYNC_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsGraphicsWaterQualityButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_WATER_QUALITY_BUTTON", 1, 4, OPTIONS) \
    X(m_MainMenuOptionsGraphicsWaterReflectionsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_WATER_REFLECTIONS_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsGraphicsWaterRefractionsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_GRAPHICS_WATER_REFRACTIONS_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsInterfaceActionbarsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_ACTIONBARS_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsInterfaceCloudsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_CLOUDS_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsInterfaceCombatDetailsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_COMBAT_DETAILS_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsInterfaceContextMenuButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_CONTEXT_MENU_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsInterfaceHelperQuestsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_HELPER_QUESTS_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsInterfaceInfoLayerButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_INFO_LAYER_BUTTON", 1, 3, OPTIONS) \
    X(m_MainMenuOptionsInterfaceMouseScrollButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_MOUSE_SCROLL_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsInterfaceRightClickMenuButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_RIGHT_CLICK_MENU_BUTTON", 1, 2, OPTIONS) \
    X(m_MainMenuOptionsInterfaceStartTipsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_INTERFACE_START_TIPS_BUTTON", 1, 2, OPTIONS) \
    XN(m_MainMenuOptionsInterfaceStartshipButtons, CGUIWndButton, OPTIONS, "MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON1", "MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON2", "MAIN_MENU_OPTIONS_INTERFACE_STARTSHIP_BUTTON4") \
    X(m_MainMenuOptionsTabsButtons, CGUIWndButton, "MAIN_MENU_OPTIONS_TABS_BUTTON", 1, 5, OPTIONS) \
    X(m_OptionControlsKeybuttons, CGUIWndButton, "OPTION_CONTROLS_KEYBUTTON", 1, 100, OPTIONS) \
    X(m_MainMenuOptionsTabsLabels, CGUIWndLabel, "MAIN_MENU_OPTIONS_TABS_LABEL", 1, 11, OPTIONS) \
    X(m_OptionControlsKeys, CGUIWndLabel, "OPTION_CONTROLS_KEY", 1, 100, OPTIONS) \
    X(m_OptionControlsKeylabels, CGUIWndLabel, "OPTION_CONTROLS_KEYLABEL", 1, 100, OPTIONS) \
    X(m_MainMenuCreditsOuttakes, CGUIWndRenderTarget, "MAIN_MENU_CREDITS_OUTTAKE", 1, 2, CREDITS) \


// X(number, "EVENT", parameter kinds, handler, owner)
#define QUOR_MAIN_MENU_EVENTS(X) \
    X(1, "ACCEPT_USERCONTENT_DISCLAIMER", NONE, OnAcceptUsercontentDisclaimer, USERCONTENT) \
    X(2, "BACK", NONE, OnBack, FRAME) \
    X(3, "BACK_TO_START", NONE, OnBackToStart, FRAME) \
    X(4, "BUY_COLOR", I, OnBuyColor, ACTIVATIONS) \
    X(5, "BUY_EMBLEM", I, OnBuyEmblem, ACTIVATIONS) \
    X(6, "BUY_ORNAMENT", I, OnBuyOrnament, ACTIVATIONS) \
    X(7, "BUY_PORTRAIT", I, OnBuyPortrait, ACTIVATIONS) \
    X(8, "CANCEL_ONLINE_TRANSACTION", TT, OnCancelOnlineTransaction, CARDS) \
    X(9, "CANCELKEYCONFIG", NONE, OnCancelkeyconfig, OPTIONS) \
    X(10, "CHANGE_DIFFICULTY", NONE, OnChangeDifficulty, SETUP) \
    X(13, "CLEAR_COMPUTER_PLAYER_SLOT", I, OnClearComputerPlayerSlot, SETUP) \
    X(14, "CLOSE_OPTIONS_GRAPHICS_DIALOG", NONE, OnCloseOptionsGraphicsDialog, OPTIONS) \
    X(15, "CONTINUE_CREDITS", NONE, OnContinueCredits, CREDITS) \
    X(16, "CREATE_NEW_RANDOM_SEED", NONE, OnCreateNewRandomSeed, SETUP) \
    X(17, "CREATE_PROFILE_OFFLINE", NONE, OnCreateProfileOffline, PROFILE_PAGE) \
    X(18, "DELETE_FILE_LOCAL", ITT, OnDeleteFileLocal, CARDS) \
    X(19, "DELETE_PROFILE", NONE, OnDeleteProfile, PROFILE_PAGE) \
    X(20, "DELETE_SAVE_GAME", NONE, OnDeleteSaveGame, FRAME) \
    X(21, "DOWNLOAD_FILE", TT, OnDownloadFile, CARDS) \
    X(22, "ENTER_CHARACTER", I, OnEnterCharacter, SETUP) \
    X(23, "FILLKEYOPTIONS", NONE, OnFillkeyoptions, OPTIONS) \
    X(24, "GOTO_EULA", NONE, OnGotoEula, WEBLINKS) \
    X(25, "GOTOCREATEWEBACCOUNT", NONE, OnGotocreatewebaccount, WEBLINKS) \
    X(26, "GOTOWEBPORTAL", NONE, OnGotowebportal, WEBLINKS) \
    X(27, "HIDE_BACK_BUTTON", NONE, OnHideBackButton, FRAME) \
    X(28, "HIDE_EXIT_BUTTON", NONE, OnHideExitButton, FRAME) \
    X(29, "INIT", NONE, OnInit, FRAME) \
    X(30, "INIT_CAMPAIGN_DIALOG", NONE, OnInitCampaignDialog, SETUP) \
    X(31, "INIT_LOAD_SAVE_DIALOG", NONE, OnInitLoadSaveDialog, FRAME) \
    X(32, "INIT_USERCONTENT_DIALOG", NONE, OnInitUsercontentDialog, USERCONTENT) \
    X(33, "LEAVE_CHARACTER", I, OnLeaveCharacter, SETUP) \
    X(34, "NEXT", T, OnNext, FRAME) \
    X(35, "OPEN_OPTIONS_GRAPHICS_DIALOG", NONE, OnOpenOptionsGraphicsDialog, OPTIONS) \
    X(36, "OPEN_WEB_DIALOG", NONE, OnOpenWebDialog, CARDS) \
    X(37, "OPENWEBSITE", T, OnOpenwebsite, WEBLINKS) \
    X(38, "PAUSE_CREDITS", NONE, OnPauseCredits, CREDITS) \
    X(39, "REJECT_USERCONTENT_DISCLAIMER", NONE, OnRejectUsercontentDisclaimer, USERCONTENT) \
    X(40, "RENDER_SCREENSHOT", NONE, OnRenderScreenshot, CARDS) \
    X(41, "RESET_HELPER_QUESTS", NONE, OnResetHelperQuests, OPTIONS) \
    X(42, "RESET_ONLINE_TRANSACTION_ERROR", TT, OnResetOnlineTransactionError, CARDS) \
    X(43, "RESETKEYCONFIG", NONE, OnResetkeyconfig, OPTIONS) \
    X(44, "RESTART_LEVEL", NONE, OnRestartLevel, FRAME) \
    X(45, "SAVE_SETTINGS", NONE, OnSaveSettings, OPTIONS) \
    X(46, "SAVEGAME_ACTION", NONE, OnSavegameAction, FRAME) \
    X(47, "SELECT_COLOR", I, OnSelectColor, PROFILE_PAGE) \
    X(48, "SELECT_CSP", II, OnSelectCsp, SETUP) \
    X(49, "SELECT_EMBLEM", I, OnSelectEmblem, PROFILE_PAGE) \
    X(50, "SELECT_PORTRAIT", I, OnSelectPortrait, PROFILE_PAGE) \
    X(51, "SELECT_TITLE", I, OnSelectTitle, PROFILE_PAGE) \
    X(52, "SELECT_WIZARD_TAB", I, OnSelectWizardTab, SETUP) \
    X(53, "SET_ACTION_BARS", I, OnSetActionBars, OPTIONS) \
    X(54, "SET_AUTOSAVE", I, OnSetAutosave, OPTIONS) \
    X(55, "SET_CLOUDS", I, OnSetClouds, OPTIONS) \
    X(56, "SET_COMBAT_DETAILS", I, OnSetCombatDetails, OPTIONS) \
    X(57, "SET_CONTEXT_MENU", I, OnSetContextMenu, OPTIONS) \
    X(58, "SET_CSP_SELECTION_SLOT", I, OnSetCspSelectionSlot, SETUP) \
    X(59, "SET_CUSTOM_ENDLESS_GAME_ALL_HONOUR_UNLOCKS", I, OnSetCustomEndlessGameAllHonourUnlocks, SETUP) \
    X(60, "SET_CUSTOM_ENDLESS_GAME_AMBASSADORS", I, OnSetCustomEndlessGameAmbassadors, SETUP) \
    X(61, "SET_CUSTOM_ENDLESS_GAME_CORSAIR_STRENGTH", I, OnSetCustomEndlessGameCorsairStrength, SETUP) \
    X(62, "SET_CUSTOM_ENDLESS_GAME_DEMOLITION_RETURN", I, OnSetCustomEndlessGameDemolitionReturn, SETUP) \
    X(63, "SET_CUSTOM_ENDLESS_GAME_DIPLOMACY_VICTORY_CONDITION", I, OnSetCustomEndlessGameDiplomacyVictoryCondition, SETUP) \
    X(64, "SET_CUSTOM_ENDLESS_GAME_DISASTERS", II, OnSetCustomEndlessGameDisasters, SETUP) \
    X(65, "SET_CUSTOM_ENDLESS_GAME_DISCOVERED_MAP", I, OnSetCustomEndlessGameDiscoveredMap, SETUP) \
    X(66, "SET_CUSTOM_ENDLESS_GAME_END_QUESTS_FINISHED", I, OnSetCustomEndlessGameEndQuestsFinished, SETUP) \
    X(67, "SET_CUSTOM_ENDLESS_GAME_FERTILITY", I, OnSetCustomEndlessGameFertility, SETUP) \
    X(68, "SET_CUSTOM_ENDLESS_GAME_GOLD_EARNED", I, OnSetCustomEndlessGameGoldEarned, SETUP) \
    X(69, "SET_CUSTOM_ENDLESS_GAME_INHABITANTS", I, OnSetCustomEndlessGameInhabitants, SETUP) \
    X(70, "SET_CUSTOM_ENDLESS_GAME_INITIAL_TREATIES", I, OnSetCustomEndlessGameInitialTreaties, SETUP) \
    X(71, "SET_CUSTOM_ENDLESS_GAME_ISLAND_DIFFICULTY", I, OnSetCustomEndlessGameIslandDifficulty, SETUP) \
    X(72, "SET_CUSTOM_ENDLESS_GAME_ISLAND_SIZE", I, OnSetCustomEndlessGameIslandSize, SETUP) \
    X(73, "SET_CUSTOM_ENDLESS_GAME_MONUMENT_BUILT", I, OnSetCustomEndlessGameMonumentBuilt, SETUP) \
    X(74, "SET_CUSTOM_ENDLESS_GAME_NEUTRAL_BUILDINGS", I, OnSetCustomEndlessGameNeutralBuildings, SETUP) \
    X(75, "SET_CUSTOM_ENDLESS_GAME_NOBLEMEN", I, OnSetCustomEndlessGameNoblemen, SETUP) \
    X(76, "SET_CUSTOM_ENDLESS_GAME_QUEST_FREQUENCY", I, OnSetCustomEndlessGameQuestFrequency, SETUP) \
    X(77, "SET_CUSTOM_ENDLESS_GAME_QUESTS_FINISHED", I, OnSetCustomEndlessGameQuestsFinished, SETUP) \
    X(78, "SET_CUSTOM_ENDLESS_GAME_RESOURCES", I, OnSetCustomEndlessGameResources, SETUP) \
    X(79, "SET_CUSTOM_ENDLESS_GAME_SHIPS_DESTROYED", I, OnSetCustomEndlessGameShipsDestroyed, SETUP) \
    X(80, "SET_CUSTOM_ENDLESS_GAME_START_CREDIT", I, OnSetCustomEndlessGameStartCredit, SETUP) \
    X(81, "SET_CUSTOM_ENDLESS_GAME_START_HONOUR", I, OnSetCustomEndlessGameStartHonour, SETUP) \
    X(82, "SET_CUSTOM_ENDLESS_GAME_START_ITEMS", I, OnSetCustomEndlessGameStartItems, SETUP) \
    X(83, "SET_CUSTOM_ENDLESS_GAME_START_POSITION", I, OnSetCustomEndlessGameStartPosition, SETUP) \
    X(84, "SET_CUSTOM_ENDLESS_GAME_WORLD_SIZE", I, OnSetCustomEndlessGameWorldSize, SETUP) \
    X(85, "SET_DISPLAY_RESOLUTION", NONE, OnSetDisplayResolution, OPTIONS) \
    X(86, "SET_GAMMA", T, OnSetGamma, OPTIONS) \
    X(87, "SET_GRAPHICS_OPTION", TI, OnSetGraphicsOption, OPTIONS) \
    X(88, "SET_GRAPHICS_QUALITY", NONE, OnSetGraphicsQuality, OPTIONS) \
    X(89, "SET_HELPER_QUESTS", I, OnSetHelperQuests, OPTIONS) \
    X(90, "SET_INFO_LAYER_VISIBILITY", I, OnSetInfoLayerVisibility, OPTIONS) \
    X(91, "SET_MOUSE_SCROLL", I, OnSetMouseScroll, OPTIONS) \
    X(92, "SET_NAME_ON_FIRST_START_AND_CLOSE", NONE, OnSetNameOnFirstStartAndClose, PROFILE_PAGE) \
    X(93, "SET_PLAYER_PROFILE", NONE, OnSetPlayerProfile, PROFILE_PAGE) \
    X(94, "SET_RANDOM_SEED", NONE, OnSetRandomSeed, SETUP) \
    X(95, "SET_RIGHT_CLICK_MENU", I, OnSetRightClickMenu, OPTIONS) \
    X(96, "SET_SCREEN_MODE", I, OnSetScreenMode, OPTIONS) \
    X(97, "SET_SOUND_DRIVER", NONE, OnSetSoundDriver, OPTIONS) \
    X(98, "SET_START_TIPS", I, OnSetStartTips, OPTIONS) \
    X(99, "SET_STARTSHIP_SELECTION", I, OnSetStartshipSelection, OPTIONS) \
    X(100, "SET_TOOLTIP_DELAY", NONE, OnSetTooltipDelay, OPTIONS) \
    X(101, "SET_VOLUME", T, OnSetVolume, OPTIONS) \
    X(102, "SET_VSYNC", I, OnSetVsync, OPTIONS) \
    X(103, "SETKEYCONFIG", NONE, OnSetkeyconfig, OPTIONS) \
    X(104, "SHOW_MAIN_MENU", T, OnShowMainMenu, FRAME) \
    X(105, "SHOW_SCREENSHOT", T, OnShowScreenshot, CARDS) \
    X(106, "START_CREDITS", NONE, OnStartCredits, CREDITS) \
    X(107, "START_GAME", NONE, OnStartGame, FRAME) \
    X(108, "START_NEXT_CAMPAIGN_MISSION", NONE, OnStartNextCampaignMission, FRAME) \
    X(109, "START_VISIBILITY_SEQUENCE", II, OnStartVisibilitySequence, FRAME) \
    X(110, "START_WORLD", T, OnStartWorld, FRAME) \
    X(111, "STOP_CREDITS", NONE, OnStopCredits, CREDITS) \
    X(112, "TEST_NEXT_LEVEL", NONE, OnTestNextLevel, FRAME) \
    X(113, "TES_SURVEY_ACTION", I, OnTesSurveyAction, WEBLINKS) \
    X(114, "UPDATE_ACTIVATIONS_DIALOG", NONE, OnUpdateActivationsDialog, ACTIVATIONS) \
    X(115, "UPDATE_CAMPAIGN_DIALOG", NONE, OnUpdateCampaignDialog, SETUP) \
    X(116, "UPDATE_CHARACTERAUDIOS", NONE, OnUpdateCharacteraudios, SETUP) \
    X(117, "UPDATE_CREDITS", NONE, OnUpdateCredits, CREDITS) \
    X(118, "UPDATE_CSP_SELECTION_DIALOG", NONE, OnUpdateCspSelectionDialog, SETUP) \
    X(119, "UPDATE_ENDLESS_GAME_CUSTOM_DIALOG", NONE, OnUpdateEndlessGameCustomDialog, SETUP) \
    X(120, "UPDATE_ENDLESS_GAME_PRESETS_DIALOG", NONE, OnUpdateEndlessGamePresetsDialog, SETUP) \
    X(121, "UPDATE_ENDLESS_GAME_WIZARD_DIALOG", NONE, OnUpdateEndlessGameWizardDialog, SETUP) \
    X(122, "UPDATE_FIRST_START_DIALOG", NONE, OnUpdateFirstStartDialog, PROFILE_PAGE) \
    X(123, "UPDATE_LOAD_GAME_DIALOG", NONE, OnUpdateLoadGameDialog, FRAME) \
    X(124, "UPDATE_MEDALS_DIALOG", NONE, OnUpdateMedalsDialog, PROFILE_PAGE) \
    X(125, "UPDATE_OPTIONS_DIALOG", NONE, OnUpdateOptionsDialog, OPTIONS) \
    X(126, "UPDATE_PROFILE_CHARACTER_DATA", NONE, OnUpdateProfileCharacterData, PROFILE_PAGE) \
    X(127, "UPDATE_PROFILES_LIST", NONE, OnUpdateProfilesList, PROFILE_PAGE) \
    X(128, "UPDATE_SAVE_GAME_PREVIEW", NONE, OnUpdateSaveGamePreview, FRAME) \
    X(129, "UPDATE_START_DIALOG", NONE, OnUpdateStartDialog, FRAME) \
    X(130, "UPDATE_TITLES_DIALOG", NONE, OnUpdateTitlesDialog, PROFILE_PAGE) \
    X(131, "UPDATE_USERCONTENT_DIALOG", NONE, OnUpdateUsercontentDialog, USERCONTENT) \
    X(132, "UPDATE_WEB_DIALOG", NONE, OnUpdateWebDialog, CARDS) \
    X(133, "UPDATE_WEB_SAVEGAMES_DIALOG", NONE, OnUpdateWebSavegamesDialog, CARDS) \
    X(134, "UPDATE_WEB_SCREENSHOTS_DIALOG", NONE, OnUpdateWebScreenshotsDialog, CARDS) \
    X(135, "UPDATE_WEB_USERCONTENT_DIALOG", NONE, OnUpdateWebUsercontentDialog, CARDS) \
    X(136, "UPLOAD_FILE", TTT, OnUploadFile, CARDS) \
    X(137, "USERCONTENT_ACTION", II, OnUsercontentAction, USERCONTENT) \
    X(138, "WEB_DIALOG_CLOSED", NONE, OnWebDialogClosed, CARDS) \
    X(139, "WEB_DIALOG_OPENED", NONE, OnWebDialogOpened, CARDS) \


// The id block of the main menu: menu 7 shifted left by 20; events 1 to 139.
namespace MainMenuNames
{
// Lower bound of the event numbers, inclusive. The range is not dense: the event list goes from 10
// (CHANGE_DIFFICULTY) straight to 13 (CLEAR_COMPUTER_PLAYER_SLOT), so 1 to 139 spans 139 numbers
// but only 137 have a row. A number within the bounds, such as 11, therefore need not have a
// handler, and a table indexed by event number must allow for the two empty places.
constexpr int kFirstEvent = 1;
// Upper bound, inclusive, equal to the number of the last row (WEB_DIALOG_OPENED). It is written
// by hand and not derived from the list, so a row numbered 140 would lie outside the range until
// this constant is raised too. The menu's block starts at 7 << 20 = 0x700000 and the next menu's
// would start at 0x800000; 139 is 0x8B, so the event numbers stay far below the 20 bits that the
// shift leaves free.
constexpr int kLastEvent = 139;
} // namespace MainMenuNames
