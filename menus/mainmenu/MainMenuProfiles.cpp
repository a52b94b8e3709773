// The main menu's profile pages: the first-start card and the profile list
// (switch, create, delete).

#include "menus/mainmenu/MainMenuListener.h"

#include "engine/files/LooseData.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/text/Editfield.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndListbox.h"
#include "online/OnlineServices.h"

namespace
{

// The mark after the name of a profile with an online account.
constexpr int32 kTextOnlineMark = 110009;

CZQStringW LocalText(int32 textGUID)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    return texts != nullptr ? texts->GetText(static_cast<uint32>(textGUID)) : CZQStringW();
}

} // namespace

int32 SelectedProfileID(const CGUIWndListbox* list)
{
    if (list == nullptr)
        return -1;
    const int32 row = list->GetSelection();
    if (row < 0 || row >= list->GetRowCount())
        return -1;
    int32 id = -1;
    list->GetItemData(row, id);
    return id;
}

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

// --- The profile list ----------------------------------------------------------------------

CZQStringW CMainMenuListener::GetStoredPassword(const CZQStringW& account) const
{
    return m_Host != nullptr && !account.IsEmpty() ? m_Host->GetStoredPassword(account) : CZQStringW();
}

void CMainMenuListener::UpdateProfileList()
{
    CGUIWndListbox* list = m_MainMenuProfileProfilesListbox.Get();
    if (list != nullptr && m_Profiles != nullptr) {
        list->ClearRows();
        const CZQStringW mark = LocalText(kTextOnlineMark);
        int32 row = 0;
        for (const SPlayerProfileListEntry& entry : m_Profiles->GetProfileList()) {
            CZQStringW text = entry.m_Name;
            if (entry.m_HasOnlineAccount) {
                text += CZQStringW(u" ");
                text += mark;
            }
            list->SetCellText(text, row, 0);
            list->SetItemData(row, entry.m_ProfileID);
            ++row;
        }
        list->SortByColumn(0, 1);
        // The current profile's row, wherever the sort put it.
        for (int32 i = 0; i < list->GetRowCount(); ++i) {
            int32 id = -1;
            list->GetItemData(i, id);
            if (id == m_Profiles->GetCurrentProfileID())
                list->SetSelection(i, true);
        }
    }
    // Modified data would be carried into the online copy.
    if (CGUIWndButton* online = m_MainMenuCreateOnlineProfileButton.Get())
        online->SetEnabled(!IsDataModified());
}

void CMainMenuListener::RefreshProfileInfo()
{
    UpdateProfileList();
    UpdateCharacterPage();
}

void CMainMenuListener::SelectProfileFromList()
{
    if (m_Profiles == nullptr)
        return;
    m_Profiles->TryAutoLogin(GetStoredPassword(m_Profiles->GetCurrentOnlineAccountName()));
    const int32 id = SelectedProfileID(m_MainMenuProfileProfilesListbox.Get());
    if (id == -1 || m_Profiles->FindProfile(id) == nullptr || id == m_Profiles->GetCurrentProfileID())
        return;
    // The defaults first: a profile that stored no keys does not keep the
    // previous profile's.
    if (m_Host != nullptr)
        m_Host->ResetKeyBindings();
    m_Profiles->SelectProfile(id);
    const CPlayerProfile* profile = m_Profiles->GetCurrentProfile();
    if (profile == nullptr || profile->m_OnlineAccountUsername.IsEmpty() || profile->m_Synchronized)
        return;
    ShowMainMenuOnlineStatus();
    m_Profiles->SynchronizeCurrentProfile(GetStoredPassword(profile->m_OnlineAccountUsername), this);
}

int32 CMainMenuListener::OnSetPlayerProfile(const CGUIEventContext& /*context*/)
{
    SelectProfileFromList();
    UpdateCharacterPage();
    return 1;
}

int32 CMainMenuListener::OnCreateProfileOffline(const CGUIEventContext& /*context*/)
{
    if (m_Profiles == nullptr)
        return 1;
    m_Profiles->TryAutoLogin(GetStoredPassword(m_Profiles->GetCurrentOnlineAccountName()));
    const int32 id = m_Profiles->CreateProfile();
    m_Profiles->SelectProfile(id);
    m_Profiles->SaveProfile(id);
    UpdateProfileList();
    UpdateCharacterPage();
    if (m_Host != nullptr)
        m_Host->ResetKeyBindings();
    return 1;
}

int32 CMainMenuListener::OnDeleteProfile(const CGUIEventContext& context)
{
    // The question first; the confirmation delivers the event again.
    if (ShowSafetyCheckDialog(&context, this, 0))
        return 1;
    if (m_Profiles == nullptr)
        return 1;
    const int32 id = SelectedProfileID(m_MainMenuProfileProfilesListbox.Get());
    const CPlayerProfile* profile = id != -1 ? m_Profiles->FindProfile(id) : nullptr;
    if (profile == nullptr)
        return 1;
    const CZQStringW account = profile->m_OnlineAccountUsername;
    const bool online = !account.IsEmpty();
    if (online)
        ShowMainMenuOnlineStatus();
    // The log-in is the deleted profile's own account's, not the current one's.
    m_Profiles->DeleteProfileWithOnlineCopy(id, GetStoredPassword(account), &m_DeleteProfileListener);
    if (!online) {
        UpdateProfileList();
        UpdateCharacterPage();
    }
    return 1;
}

int32 CMainMenuListener::OnUpdateProfilesList(const CGUIEventContext& /*context*/)
{
    const CGUIWndListbox* list = m_MainMenuProfileProfilesListbox.Get();
    if (list != nullptr && m_Profiles != nullptr && list->GetRowCount() != m_Profiles->GetProfileCount())
        UpdateProfileList();
    return 1;
}
