// What the main menu's profile pages and web links ask of the main control.

#include "app/MainControl.h"

#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/MainFrame.h"
#include "app/UserFolders.h"
#include "online/AccountCredentialStore.h"

// An empty result can mean no store, an empty account name or an unknown account; the caller
// cannot tell these apart.
CZQStringW CMainControl::SMainMenuHost::GetStoredPassword(const CZQStringW& account) const
{
    const CAccountCredentialStore* store = m_Control.m_AccountStore;
    if (store == nullptr || account.IsEmpty())
        return CZQStringW();
    const auto found = store->Find(account);
    return found != store->End() ? found->second : CZQStringW();
}

CZQStringW CMainControl::SMainMenuHost::GetUserContentFolder() const
{
    const CZQStringW name = m_Control.GetDocumentsFolderName();
    // An empty folder name gives an empty result, so that no path is built from a missing name.
    return name.IsEmpty() ? CZQStringW() : GetUserScenarioFolder(name);
}

CZQStringW CMainControl::SMainMenuHost::GetScreenshotsFolder() const
{
    const CZQStringW name = m_Control.GetDocumentsFolderName();
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return name.IsEmpty() ? CZQStringW() : ::GetScreenshotsFolder(name);
}

CZQStringW CMainControl::SMainMenuHost::GetScenariosFolder() const
{
    const CZQStringW name = m_Control.GetDocumentsFolderName();
    return name.IsEmpty() ? CZQStringW() : ::GetScenariosFolder(name);
}

// --- The main menu's web links -------------------------------------------------------------

bool CMainControl::SMainMenuHost::OpenWebPage(const CZQStringW& address, bool minimiseWindow)
{
    // A missing window merely skips the minimising; the page is opened either way, and the result
    // tells of the opening alone.
    if (minimiseWindow && g_MainFrame != nullptr && g_MainFrame->m_Window != nullptr)
        g_MainFrame->m_Window->Show(Platform::SW_MINIMIZE);
    return ::OpenWebPage(address);
}

void CMainControl::SMainMenuHost::SetTesSurveyTime(int32 value)
{
    // Changes the value in memory only; without an init file it is dropped.
    if (g_InitFile != nullptr)
        g_InitFile->m_TesSurveyTime = value;
}
