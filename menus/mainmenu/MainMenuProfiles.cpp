// The main menu's profile pages: the first-start card.

#include "menus/mainmenu/MainMenuListener.h"

#include "gui/text/Editfield.h"
#include "online/OnlineServices.h"

int32 CMainMenuListener::OnSetNameOnFirstStartAndClose(const CGUIEventContext& /*context*/)
{
    CGUIWndEditfield* field = m_MainMenuFirstStartNameEditfield.Get();
    CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    if (field == nullptr || profile == nullptr)
        return 1;
    CZQStringW name;
    field->GetText(name);
    // An invalid name keeps the card up without a message.
    if (!IsValidProfileName(name))
        return 1;
    // The name is stored trimmed, as it was checked.
    RenameProfile(name, profile);
    // The first profile is written at once, so a crash before the end keeps it.
    m_Profiles->SaveProfile(profile->m_ProfileID);
    PopCard();
    return 1;
}

int32 CMainMenuListener::OnUpdateFirstStartDialog(const CGUIEventContext& /*context*/)
{
    if (CGUIWndEditfield* field = m_MainMenuFirstStartNameEditfield.Get())
        field->SetText(m_Profiles != nullptr ? m_Profiles->GetCurrentProfileName() : CZQStringW());
    return 1;
}
