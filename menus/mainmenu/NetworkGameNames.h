#pragma once
// The network-game card's one name table: its bound elements and its events
// (menu 70). The binding base and the bundled dialog's generator both expand
// these lists, so no name is written twice.

// The menu number; no other menu uses it.
#define QUOR_NETWORK_GAME_MENU 70
// The card inside the main menu's card layout.
#define QUOR_NETWORK_GAME_CARD "MAIN_MENU_CARD_NETWORK_GAME"
// The start card's button that opens it.
#define QUOR_NETWORK_GAME_START_BUTTON "MAIN_MENU_START_NETWORK_BUTTON"
// The bundled map the card starts for everybody.
#define QUOR_NETWORK_GAME_BUNDLED_MAP "data/maps/FirstIsles.www"

// N(member, widget class, "name"), F(member, widget class, "stem", first, last)
#define QUOR_NETWORK_GAME_ELEMENTS(N, F) \
    N(m_Title, CGUIWndLabel, "MAIN_MENU_NETWORK_TITLE") \
    N(m_AddressEditfield, CGUIWndEditfield, "MAIN_MENU_NETWORK_ADDRESS_EDITFIELD") \
    N(m_JoinButton, CGUIWndButton, "MAIN_MENU_NETWORK_JOIN_BUTTON") \
    N(m_LeaveButton, CGUIWndButton, "MAIN_MENU_NETWORK_LEAVE_BUTTON") \
    N(m_StatusLabel, CGUIWndLabel, "MAIN_MENU_NETWORK_STATUS") \
    N(m_PortLabel, CGUIWndLabel, "MAIN_MENU_NETWORK_PORT") \
    N(m_CampaignButton, CGUIWndButton, "MAIN_MENU_NETWORK_CAMPAIGN_BUTTON") \
    N(m_PresetsButton, CGUIWndButton, "MAIN_MENU_NETWORK_PRESETS_BUTTON") \
    N(m_MapButton, CGUIWndButton, "MAIN_MENU_NETWORK_MAP_BUTTON") \
    F(m_HostButtons, CGUIWndButton, "MAIN_MENU_NETWORK_HOST_BUTTON", 2, 4) \
    F(m_SlotLabels, CGUIWndLabel, "MAIN_MENU_NETWORK_SLOT", 1, 4)

// E(number, "name", parameter kinds, handler)
#define QUOR_NETWORK_GAME_EVENTS(E) \
    E(1, "HOST_NETWORK_GAME", I, OnHostNetworkGame) \
    E(2, "JOIN_NETWORK_GAME", NONE, OnJoinNetworkGame) \
    E(3, "LEAVE_NETWORK_GAME", NONE, OnLeaveNetworkGame) \
    E(4, "UPDATE_NETWORK_GAME_DIALOG", NONE, OnUpdateNetworkGameDialog)

// The card's texts (the localisation holds them under these GUIDs).
#define QUOR_NETWORK_GAME_TEXTS(T) \
    T(kTextTitle, 1607001) \
    T(kTextHost2, 1607002) \
    T(kTextHost3, 1607003) \
    T(kTextHost4, 1607004) \
    T(kTextJoin, 1607005) \
    T(kTextLeave, 1607006) \
    T(kTextPort, 1607007) \
    T(kTextOpen, 1607008) \
    T(kTextConnecting, 1607009) \
    T(kTextJoined, 1607010) \
    T(kTextRefused, 1607011) \
    T(kTextLost, 1607012) \
    T(kTextBadAddress, 1607013) \
    T(kTextAwaited, 1607014) \
    T(kTextHostChooses, 1607015) \
    T(kTextBundledMap, 1607016) \
    T(kTextHosting, 1607017) \
    T(kTextNotConnected, 1607018) \
    T(kTextHostFailed, 1607019) \
    T(kTextAllThere, 1607020) \
    T(kTextCampaign, 1607021) \
    T(kTextPresets, 1607022)
