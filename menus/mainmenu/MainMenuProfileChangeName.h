#pragma once
// The main menu's profile rename dialog (menu 0x44): one name field and an
// OK button; it renames the profile selected in the profile list, by its
// id, and leaves the current profile and the stored selection as they are.

#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

class CGUIWndButton;
class CGUIWndEditfield;
class CGUIWndFrame;
class CMainMenuListener;
class CPlayerProfiles;

#define QUOR_CHANGE_NAME_ELEMENTS(N, F) \
    N(m_MainMenuProfileChangeName, CGUIWndFrame, "MAIN_MENU_PROFILE_CHANGE_NAME") \
    N(m_MainMenuProfileChangeNameEditfield, CGUIWndEditfield, "MAIN_MENU_PROFILE_CHANGE_NAME_EDITFIELD") \
    N(m_MainMenuProfileChangeNameOkButton, CGUIWndButton, "MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON")

#define QUOR_CHANGE_NAME_EVENTS(E) \
    E(1, "ACCEPT_NAME_AND_CLOSE_DIALOG", NONE, OnAcceptNameAndCloseDialog) \
    E(2, "UPDATE_NAME_EDITFIELD", NONE, OnUpdateNameEditfield) \
    E(3, "VALIDATE_NAME", TT, OnValidateName)

QUOR_OM_BASE(MainMenuProfileChangeNameBase, MenuNumbers::kMainMenuProfileChangeName, QUOR_CHANGE_NAME_ELEMENTS,
             QUOR_CHANGE_NAME_EVENTS)

class CMainMenuProfileChangeNameListener : public MainMenuProfileChangeNameBase
{
public:
    CMainMenuProfileChangeNameListener() = default;

#define QUOR_CHANGE_NAME_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_CHANGE_NAME_EVENTS(QUOR_CHANGE_NAME_OVERRIDE)
#undef QUOR_CHANGE_NAME_OVERRIDE

    void SetProfileList(CPlayerProfiles* profiles) { m_Profiles = profiles; }
    void SetMainMenu(CMainMenuListener* menu) { m_MainMenu = menu; }
    // Stores the field's trimmed name in the listed profile; false without
    // a selected row or its profile.
    bool RenameSelectedProfile();

private:
    // The profile id of the list's selected row, -1 without one.
    static int32 SelectedProfileID();

    CPlayerProfiles* m_Profiles = nullptr;
    CMainMenuListener* m_MainMenu = nullptr;
};
