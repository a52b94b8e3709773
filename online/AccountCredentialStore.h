#pragma once
// The online accounts of this machine and their passwords. Passwords are kept
// in memory for the run only: the file "accounts.dat" of the user's folder
// (readable by the user alone) holds the account names, never a password, so
// a log-in in a later run asks for the password again. Nothing here logs a
// password.

#include "online/OnlineServiceWrapper.h"

#include "engine/base/ZQString.h"

#include <map>
#include <string>

class CAccountCredentialStore
{
public:
    using Map = std::map<CZQStringW, CZQStringW>;

    // The file the names are kept in; empty keeps them in memory only.
    void SetFilePath(const std::string& path) { m_Path = path; }
    const std::string& GetFilePath() const { return m_Path; }
    // Reads the stored account names (with empty passwords). A missing file
    // is no account; a damaged one is read as far as it is sound.
    bool Load();
    // Writes the names.
    bool Save() const;

    // The entry of the account, or End() when absent; the password is the
    // entry's second text (empty when not given in this run).
    Map::const_iterator Find(const CZQStringW& account) const { return m_Accounts.find(account); }
    Map::const_iterator End() const { return m_Accounts.end(); }
    // The password of the account; empty when the store has none.
    CZQStringW GetPassword(const CZQStringW& account) const;
    // Nothing when either is empty or the stored password is equal; else
    // stores it and writes the file.
    void SetPassword(const CZQStringW& account, const CZQStringW& password);
    size_t GetCount() const { return m_Accounts.size(); }

private:
    Map m_Accounts;
    std::string m_Path;
};

// Added permanently by the main control: a successful log-in (event 7) hands
// its account name and password to the store.
class CTesPasswordCollector : public CTransactionListener
{
public:
    explicit CTesPasswordCollector(CAccountCredentialStore* store, COnlineServiceWrapper* service = nullptr)
        : m_Store(store), m_Service(service)
    {
    }
    CAccountCredentialStore* GetStore() const { return m_Store; }
    void OnTransactionEvent(int32 type) override;

private:
    CAccountCredentialStore* m_Store;
    COnlineServiceWrapper* m_Service;
};
