// The profile rename dialog: the field filled with the listed profile's
// name, the OK button enabled while the name is valid, the rename by the
// profile's id and the main menu's refresh.

#include "menus/mainmenu/MainMenuProfileChangeName.h"

#include "gui/core/GUIElementMap.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndListbox.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

QUOR_OM_BASE_BODY(MainMenuProfileChangeNameBase, QUOR_CHANGE_NAME_ELEMENTS, QUOR_CHANGE_NAME_EVENTS)

int32 CMainMenuProfileChangeNameListener::SelectedProfileID()
{
    return ::SelectedProfileID(
        GetGUIElementMap().GetElementOrDummy<CGUIWndListbox>(CZQString("MAIN_MENU_PROFILE_PROFILES_LISTBOX")));
}

int32 CMainMenuProfileChangeNameListener::OnUpdateNameEditfield(const CGUIEventContext&)
{
    // The listed profile is read by its id; the current one stays current.
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->FindProfile(SelectedProfileID()) : nullptr;
    if (profile != nullptr)
        m_MainMenuProfileChangeNameEditfield->SetText(profile->m_Name);
    return 1;
}

int32 CMainMenuProfileChangeNameListener::OnValidateName(const CZQString& field, const CZQString& button,
                                                         const CGUIEventContext&)
{
    CZQStringW name;
    GetGUIElementMap().GetElementOrDummy<CGUIWndEditfield>(field)->GetText(name);
    GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(button)->SetEnabled(IsValidProfileName(name));
    return 1;
}

bool CMainMenuProfileChangeNameListener::RenameSelectedProfile()
{
    CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->FindProfile(SelectedProfileID()) : nullptr;
    if (profile == nullptr)
        return false;
    CZQStringW name;
    m_MainMenuProfileChangeNameEditfield->GetText(name);
    // An unchanged name leaves the record unmarked.
    SetProfileName(TrimProfileName(name), profile);
    return true;
}

int32 CMainMenuProfileChangeNameListener::OnAcceptNameAndCloseDialog(const CGUIEventContext&)
{
    CZQStringW name;
    m_MainMenuProfileChangeNameEditfield->GetText(name);
    // An invalid name keeps the dialog open without a message; without a
    // listed profile nothing is renamed.
    if (!IsValidProfileName(name) || !RenameSelectedProfile())
        return 1;
    m_MainMenuProfileChangeName->SetVisible(false, true, false);
    if (m_MainMenu != nullptr)
        m_MainMenu->RefreshProfileInfo();
    return 1;
}
