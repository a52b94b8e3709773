#pragma once
// The main menu's three online account dialogs: the password dialog (menu
// 56, asked when a log-in fails, the queue held meanwhile), the download of
// every online profile of an account (menu 15) and the new profile bound to
// an online account (menu 45). Each base binds its dialog's names and routes
// its events; the listeners queue the work through the profile list and the
// online service wrapper and react to the tasks' events.

#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "menus/GUINamedElement.h"
#include "menus/mainmenu/MainMenuTransactionAdapter.h"
#include "online/OnlineServiceWrapper.h"
#include "online/PlayerProfiles.h"
#include "platform/PlatformTypes.h"

class CAccountCredentialStore;
class CGUIWndButton;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CMainMenuHost;

// The text of the named edit field; empty when there is none.
CZQStringW GetEditFieldText(const char* name);

class MainMenuChangePasswordDlgBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kMainMenuChangePasswordDlg);
    static constexpr int32 kEventSetOnlineAccountPassword = kMenuID + 1;
    static constexpr int32 kEventSetOnlineTransactionsPaused = kMenuID + 2;

    // Registers with the GUI core when it exists; the destructor unregisters.
    MainMenuChangePasswordDlgBase();
    ~MainMenuChangePasswordDlgBase() override;

    // SET_ONLINE_ACCOUNT_PASSWORD and SET_ONLINE_TRANSACTIONS_PAUSED with
    // their first parameter; -1 for other ids.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnSetOnlineAccountPassword(const CZQString& fieldName) = 0;
    virtual int32 OnSetOnlineTransactionsPaused(const CZQString& text) = 0;

    GUINamedElement<CGUIWndFrame> m_Dialog{"MAIN_MENU_CHANGE_PASSWORD_DLG"};
    GUINamedElement<CGUIWndEditfield> m_TextBox{"MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX"};
    GUINamedElement<CGUIWndButton> m_OkButton{"MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON1"};
};

class CMainMenuChangePasswordDlgListener : public MainMenuChangePasswordDlgBase
{
public:
    static constexpr const char* kDialog = "MAIN_MENU_CHANGE_PASSWORD_DLG";

    void SetServices(COnlineServiceWrapper* service, CAccountCredentialStore* store)
    {
        m_Service = service;
        m_Store = store;
    }
    // The account whose log-in failed, taken when the dialog is asked.
    void SetAccount(const SOnlineAccountRecord& account) { m_Account = account; }
    const SOnlineAccountRecord& GetAccount() const { return m_Account; }

    int32 OnSetOnlineAccountPassword(const CZQString& fieldName) override;
    int32 OnSetOnlineTransactionsPaused(const CZQString& text) override;

private:
    COnlineServiceWrapper* m_Service = nullptr;
    CAccountCredentialStore* m_Store = nullptr;
    SOnlineAccountRecord m_Account;
};

class MainMenuDownloadProfilesDlgBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kMainMenuDownloadProfilesDlg);
    static constexpr int32 kEventDownloadProfiles = kMenuID + 1;

    MainMenuDownloadProfilesDlgBase();
    ~MainMenuDownloadProfilesDlgBase() override;

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDownloadProfiles() = 0;

    GUINamedElement<CGUIWndLabel> m_Explanation{"EXPLANATION_LABEL1"};
    GUINamedElement<CGUIWndFrame> m_Dialog{"MAIN_MENU_DOWNLOAD_PROFILES_DLG"};
    GUINamedElement<CGUIWndEditfield> m_Password{"PROFILE_DOWNLOAD_ONLINE_ACCOUNT_PASSWORD"};
    GUINamedElement<CGUIWndEditfield> m_Username{"PROFILE_DOWNLOAD_ONLINE_ACCOUNT_USERNAME"};
};

class CMainMenuDownloadProfilesDlgListener : public MainMenuDownloadProfilesDlgBase, public CMainMenuTransactionAdapter
{
public:
    void SetProfileList(CPlayerProfiles* profiles) { m_Profiles = profiles; }

    int32 OnDownloadProfiles() override;
    void OnTransactionEventType(int32 type) override;

    int32 GetCountBefore() const { return m_CountBefore; }
    int32 GetAddedCount() const { return m_Added; }

private:
    CPlayerProfiles* m_Profiles = nullptr;
    int32 m_CountBefore = 0;
    int32 m_Added = 0;
};

class MainMenuProfileOnlineAccountDlgBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kMainMenuProfileOnlineAccountDlg);
    static constexpr int32 kEventCreateOnlineProfile = kMenuID + 1;

    MainMenuProfileOnlineAccountDlgBase();
    ~MainMenuProfileOnlineAccountDlgBase() override;

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnCreateOnlineProfile() = 0;

    GUINamedElement<CGUIWndLabel> m_Explanation{"EXPLANATION_LABEL"};
    GUINamedElement<CGUIWndFrame> m_Dialog{"MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG"};
    GUINamedElement<CGUIWndEditfield> m_Password{"PROFILE_ONLINE_ACCOUNT_PASSWORD"};
    GUINamedElement<CGUIWndEditfield> m_Username{"PROFILE_ONLINE_ACCOUNT_USERNAME"};
};

class CMainMenuProfileOnlineAccountDlgListener : public MainMenuProfileOnlineAccountDlgBase,
                                                 public CMainMenuTransactionAdapter
{
public:
    void SetProfileList(CPlayerProfiles* profiles) { m_Profiles = profiles; }
    // The stored passwords and the key reset; the character page refreshed on success.
    void SetHost(CMainMenuHost* host) { m_Host = host; }
    void SetMainMenu(CMainMenuListener* menu) { m_MainMenu = menu; }

    int32 OnCreateOnlineProfile() override;
    void OnTransactionEventType(int32 type) override;

    int32 GetNewProfileID() const { return m_NewProfileID; }
    int32 GetPreviousProfileID() const { return m_PreviousProfileID; }

private:
    // The new profile deleted and the one current before selected again.
    void UndoNewProfile();

    CPlayerProfiles* m_Profiles = nullptr;
    CMainMenuHost* m_Host = nullptr;
    CMainMenuListener* m_MainMenu = nullptr;
    int32 m_NewProfileID = -1;
    int32 m_PreviousProfileID = -1;
};

// The password dialog that a failed log-in of any adapter asks, and the queue
// it holds meanwhile; the main control sets both while the dialog lives.
void SetMainMenuPasswordDialog(CMainMenuChangePasswordDlgListener* dialog, COnlineServiceWrapper* service);
