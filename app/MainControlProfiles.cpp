// What the main menu's profile pages ask of the main control.

#include "app/MainControl.h"

#include "app/UserFolders.h"
#include "online/AccountCredentialStore.h"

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
    return name.IsEmpty() ? CZQStringW() : GetUserScenarioFolder(name);
}
