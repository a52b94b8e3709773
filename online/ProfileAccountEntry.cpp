/*
 * Looks up the password kept for the current profile's online account name and passes it, or an
 * empty one when none is known, to TryAutoLogin, whose result it returns.
 */
#include "online/ProfileAccountEntry.h"

#include "online/AccountCredentialStore.h"
#include "online/PlayerProfiles.h"

bool StoreCurrentProfileAccountEntry(CPlayerProfiles* profiles, const CAccountCredentialStore* accounts)
{
    if (profiles == nullptr)
        return false;
    CZQStringW password;
    if (accounts != nullptr) {
        const auto entry = accounts->Find(profiles->GetCurrentOnlineAccountName());
        if (entry != accounts->End())
            password = entry->second;
    }
    return profiles->TryAutoLogin(password);
}
