// The main menu's online account dialogs and their reactions to the online
// tasks' events.

#include "menus/mainmenu/MainMenuOnlineDialogs.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/text/Editfield.h"
#include "menus/mainmenu/MainMenuHost.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/OnlineServices.h"

namespace
{

// Carries three account dialogs from a GUI event to an online task and back. Each base's
// OnListenerMessage picks a handler, which reads the edit fields, opens the online status window
// and, for the two profile dialogs, queues work with itself as listener; OnTransactionEventType
// later closes that window with the outcome. The password dialog works the other way round:
// RequestMainMenuPassword pauses the service and shows it, and its events deliver a new password
// and change the pause. The two pointers below are not owned here, and both must be set before
// such a request can succeed.
CMainMenuChangePasswordDlgListener* s_PasswordDialog = nullptr;
COnlineServiceWrapper* s_PasswordService = nullptr;

// The loaded edit field of the name; null when there is none.
CGUIWndEditfield* FindEditField(const CZQString& name)
{
    CGUIWndEditfield* field = nullptr;
    return GetGUIElementMap().GetElement(name, field) ? field : nullptr;
}

// Looks the field up on each call, so a field that is not loaded reads as empty text. Callers
// cannot tell that from a field left blank.
CZQStringW FieldText(const GUINamedElement<CGUIWndEditfield>& field)
{
    CZQStringW text;
    if (const CGUIWndEditfield* window = FindEditField(field.GetName()))
        window->GetText(text);
    return text;
}

// With no core the call does nothing, so a dialog can be built, and likewise destroyed, without
// one.
void RegisterDialog(CGUIListener* listener)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(listener);
}

void UnregisterDialog(CGUIListener* listener)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(listener);
}

} // namespace

CZQStringW GetEditFieldText(const char* name)
{
    return FieldText(GUINamedElement<CGUIWndEditfield>(name));
}

void SetMainMenuPasswordDialog(CMainMenuChangePasswordDlgListener* dialog, COnlineServiceWrapper* service)
{
    s_PasswordDialog = dialog;
    s_PasswordService = service;
}

// True means the dialog has taken over and the queue is held. False means nothing was paused,
// though the status window is closed in either case.
bool RequestMainMenuPassword(CMainMenuTransactionAdapter& adapter)
{
    adapter.CloseOnlineStatus();
    // Without the dialog nothing could resume a held queue.
    if (s_PasswordDialog == nullptr || s_PasswordService == nullptr)
        return false;
    // Held before the dialog shows, so the queue waits while the player types. SetAccount copies
    // the record, so the new password still goes to this account if the service's current log-in
    // changes later.
    s_PasswordService->m_Paused = 1;
    s_PasswordDialog->SetAccount(s_PasswordService->GetCurrentLoginAccount());
    CGUIWindowStates::GetInstance().SetVisible(CMainMenuChangePasswordDlgListener::kDialog, true);
    return true;
}

// --- The password dialog (menu 56) ---------------------------------------------------------

MainMenuChangePasswordDlgBase::MainMenuChangePasswordDlgBase() : CGUIListener(kMenuID)
{
    RegisterDialog(this);
}

MainMenuChangePasswordDlgBase::~MainMenuChangePasswordDlgBase()
{
    UnregisterDialog(this);
}

int32 MainMenuChangePasswordDlgBase::OnListenerMessage(const CGUIListenerMessage& message,
                                                       const CGUIEventContext& /*context*/)
{
    switch (DispatchHandlerNumber(message, 2)) {
    // Parameter 0 is the name of the edit field, not the password; the handler fetches the text
    // itself.
    case 1: return OnSetOnlineAccountPassword(CZQString(message.GetParameter(0).c_str()));
    case 2: return OnSetOnlineTransactionsPaused(CZQString(message.GetParameter(0).c_str()));
    default: return -1;
    }
}

// Hands the typed password to both the store and the running service, under the account kept by
// SetAccount. Either may be missing without stopping the other.
int32 CMainMenuChangePasswordDlgListener::OnSetOnlineAccountPassword(const CZQString& fieldName)
{
    CGUIWndEditfield* field = FindEditField(fieldName);
    CZQStringW password;
    if (field != nullptr)
        field->GetText(password);
    // The store refuses an empty name or password itself.
    if (m_Store != nullptr)
        m_Store->SetPassword(m_Account.m_Name, password);
    if (m_Service != nullptr)
        m_Service->UpdateLoginPassword(m_Account.m_Name, password);
    // Emptied once the text has been read, so the password does not stay in the field for the next
    // time the dialog opens.
    if (field != nullptr)
        field->SetText(CZQStringW());
    // The pause is not touched directly here; that is left to OnSetOnlineTransactionsPaused.
    ShowMainMenuOnlineStatus();
    return 1;
}

int32 CMainMenuChangePasswordDlgListener::OnSetOnlineTransactionsPaused(const CZQString& text)
{
    // Only a text equal to "true" holds the queue; "false" or an empty text releases it.
    if (m_Service != nullptr)
        m_Service->m_Paused = text == CZQString("true") ? 1 : 0;
    return 1;
}

// --- The download of an account's profiles (menu 15) --------------------------------------

MainMenuDownloadProfilesDlgBase::MainMenuDownloadProfilesDlgBase() : CGUIListener(kMenuID)
{
    RegisterDialog(this);
}

MainMenuDownloadProfilesDlgBase::~MainMenuDownloadProfilesDlgBase()
{
    UnregisterDialog(this);
}

int32 MainMenuDownloadProfilesDlgBase::OnListenerMessage(const CGUIListenerMessage& message,
                                                         const CGUIEventContext& /*context*/)
{
    return DispatchHandlerNumber(message, 1) == 1 ? OnDownloadProfiles() : -1;
}

int32 CMainMenuDownloadProfilesDlgListener::OnDownloadProfiles()
{
    ShowMainMenuOnlineStatus();
    // Must be read before the download is queued, since event 19 subtracts it from the new count.
    m_CountBefore = m_Profiles != nullptr ? m_Profiles->GetProfileCount() : 0;
    m_Added = 0;
    const CZQStringW account = FieldText(m_Username);
    const CZQStringW password = FieldText(m_Password);
    if (m_Profiles != nullptr)
        m_Profiles->DownloadOnlineProfiles(account, password, this);
    // Nothing was queued (no account named): no event would close the window.
    if (m_Profiles == nullptr || account.IsEmpty())
        CloseOnlineStatus();
    return 1;
}

void CMainMenuDownloadProfilesDlgListener::OnTransactionEventType(int32 type)
{
    switch (type) {
    case 18:
        CloseOnlineStatusWithMessage(104257);
        break;
    case 19:
        // The profile list's own listener, added first, has taken the downloaded profiles.
        if (m_Profiles != nullptr)
            m_Added = m_Profiles->GetProfileCount() - m_CountBefore;
        // With 3 profiles before and 5 now, m_Added is 2 and message 104258 shows. With 3 and
        // still 3 it is 0, and the player gets the same message as for event 18.
        CloseOnlineStatusWithMessage(m_Added != 0 ? 104258 : 104257);
        break;
    default:
        // Events not handled here still need the adapter's own reaction, which this override would
        // otherwise hide.
        CMainMenuTransactionAdapter::OnTransactionEventType(type);
        break;
    }
}

// --- A new profile bound to an online account (menu 45) -----------------------------------

MainMenuProfileOnlineAccountDlgBase::MainMenuProfileOnlineAccountDlgBase() : CGUIListener(kMenuID)
{
    RegisterDialog(this);
}

MainMenuProfileOnlineAccountDlgBase::~MainMenuProfileOnlineAccountDlgBase()
{
    UnregisterDialog(this);
}

int32 MainMenuProfileOnlineAccountDlgBase::OnListenerMessage(const CGUIListenerMessage& message,
                                                             const CGUIEventContext& /*context*/)
{
    return DispatchHandlerNumber(message, 1) == 1 ? OnCreateOnlineProfile() : -1;
}

// Creates and selects the profile locally first, then asks for it to be stored online. Until event
// 31 arrives the profile is provisional, and m_NewProfileID marks it for removal.
int32 CMainMenuProfileOnlineAccountDlgListener::OnCreateOnlineProfile()
{
    if (m_Profiles == nullptr)
        return 1;
    // Gives an empty password when there is no host or no account name, so the host is not asked
    // about an empty name.
    const auto stored = [this](const CZQStringW& account) {
        return m_Host != nullptr && !account.IsEmpty() ? m_Host->GetStoredPassword(account) : CZQStringW();
    };
    // Done before CreateProfile and SelectProfile change which profile is current.
    m_Profiles->TryAutoLogin(stored(m_Profiles->GetCurrentOnlineAccountName()));
    ShowMainMenuOnlineStatus();
    // Taken before the new profile is selected; afterwards the current ID would be the new one and
    // UndoNewProfile could not find its way back.
    m_PreviousProfileID = m_Profiles->GetCurrentProfileID();
    m_NewProfileID = m_Profiles->CreateProfile();
    m_Profiles->SelectProfile(m_NewProfileID);
    if (m_Host != nullptr)
        m_Host->ResetKeyBindings();
    CPlayerProfile* profile = m_Profiles->FindProfile(m_NewProfileID);
    SetProfileOnlineAccountName(profile, FieldText(m_Username));
    // The new record is authentic and stays so with its account, or it could
    // not be stored online.
    UpdateProfileAuthenticationCode(profile);
    if (m_Profiles->StoreCurrentProfileOnline(FieldText(m_Password), this))
        return 1;
    // A refused request is rolled back on the spot, while an accepted one is settled by events 29
    // to 31.
    CloseOnlineStatus();
    UndoNewProfile();
    return 1;
}

void CMainMenuProfileOnlineAccountDlgListener::UndoNewProfile()
{
    if (m_Profiles == nullptr || m_NewProfileID == -1)
        return;
    // The ID is cleared before the deletion, so a second call, for instance from another failure
    // event, stops at the check above and deletes nothing twice.
    const int32 newID = m_NewProfileID;
    m_NewProfileID = -1;
    m_Profiles->DeleteProfile(newID);
    // Nothing to reselect when the earlier profile no longer exists, or when it is already current
    // after the deletion. The key bindings are then left alone too.
    if (m_Profiles->FindProfile(m_PreviousProfileID) == nullptr || m_PreviousProfileID == m_Profiles->GetCurrentProfileID())
        return;
    // The defaults first: a profile that stored no keys does not keep the new one's.
    if (m_Host != nullptr)
        m_Host->ResetKeyBindings();
    m_Profiles->SelectProfile(m_PreviousProfileID);
}

void CMainMenuProfileOnlineAccountDlgListener::OnTransactionEventType(int32 type)
{
    switch (type) {
    // Events 29 and 30 both remove the new profile; they differ only in that 30 leaves a message
    // for the player.
    case 29:
        CloseOnlineStatus();
        UndoNewProfile();
        break;
    case 30:
        CloseOnlineStatusWithMessage(104260);
        UndoNewProfile();
        break;
    case 31:
        CloseOnlineStatus();
        if (m_Profiles != nullptr)
            m_Profiles->SaveProfile(m_Profiles->GetCurrentProfileID());
        // The profile is now kept. Clearing the ID stops a later UndoNewProfile from deleting it.
        m_NewProfileID = -1;
        if (m_MainMenu != nullptr)
            m_MainMenu->UpdateCharacterPage();
        break;
    default:
        CMainMenuTransactionAdapter::OnTransactionEventType(type);
        break;
    }
}
