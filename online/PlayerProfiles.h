#pragma once
// The main control's list of local player profiles: the records by id, the
// current profile, their files in the profiles folder and the online copies
// through the online service wrapper.

#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/ZQString.h"
#include "online/OnlineServiceWrapper.h"
#include "online/PlayerProfile.h"
#include "platform/PlatformTypes.h"
#include "platform/RegistryStore.h"

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

// A player-profile record (id and name of a profile).
class CPlayerProfileRecord
{
public:
    int32 m_ID = -1;
    CZQStringW m_Name;
};

// One row of GetProfileList.
struct SPlayerProfileListEntry {
    int32 m_ProfileID = 0;
    CZQStringW m_Name;
    bool m_HasOnlineAccount = false;
};

class CPlayerProfiles
{
public:
    static constexpr int32 kNoMessageCategory = 195;

    explicit CPlayerProfiles(COnlineServiceWrapper* service) : m_Service(service) { s_Instance = this; }
    ~CPlayerProfiles()
    {
        if (s_Instance == this)
            s_Instance = nullptr;
    }
    CPlayerProfiles(const CPlayerProfiles&) = delete;
    CPlayerProfiles& operator=(const CPlayerProfiles&) = delete;

    // The program's profiles (the last one made), or null.
    static CPlayerProfiles* GetInstance() { return s_Instance; }

    // Where the files are and the key that keeps "selectedProfile"; without
    // a folder nothing is read or written, without a key nothing is kept.
    void SetProfilesFolder(const std::string& folder) { m_Folder = folder; }
    const std::string& GetProfilesFolder() const { return m_Folder; }
    void SetRegistryKey(Platform::HKEY key) { m_RegistryKey = key; }
    // The file of a profile id: "<folder>/<id>.profile".
    std::string GetProfilePath(int32 profileID) const;

    // Reads every "*.profile" of the folder. A file that can not be read or
    // breaks a bound is skipped with a log line; the others still load.
    bool Load();
    // Makes the stored "selectedProfile" current, else the smallest id
    // (written back); makes and selects a new default profile when there is
    // none, which HasMadeDefaultProfile then reports.
    void SelectStoredProfile();
    // Whether SelectStoredProfile found no stored profile and made one.
    bool HasMadeDefaultProfile() const { return m_MadeDefaultProfile; }
    int32 GetProfileCount() const { return static_cast<int32>(m_Profiles.size()); }

    // Makes the profile current, writes "selectedProfile" and sets the text
    // engine's profile flag from the portrait; false when no profile has the id.
    bool SelectProfile(int32 profileID);
    // A default profile under a new positive unused id; neither selected nor
    // saved.
    int32 CreateProfile();
    // Deletes the record and its file; when it was current, the lowest id
    // becomes current, or a new default profile when none is left.
    void DeleteProfile(int32 profileID);
    // Writes the file and clears the unsaved flag; false when the write
    // failed (the old file stays).
    bool SaveProfile(int32 profileID);
    // Saves every profile with the unsaved flag.
    void SaveChangedProfiles();
    // Every profile, ascending ids.
    std::vector<SPlayerProfileListEntry> GetProfileList() const;

    // The selected profile, or null.
    const CPlayerProfile* GetCurrentProfile() const
    {
        const auto found = m_Profiles.find(m_CurrentProfileID);
        return found == m_Profiles.end() ? nullptr : &found->second;
    }
    CPlayerProfile* GetCurrentProfile()
    {
        const auto found = m_Profiles.find(m_CurrentProfileID);
        return found == m_Profiles.end() ? nullptr : &found->second;
    }
    // The selected profile's name; empty while none is selected.
    CZQStringW GetCurrentProfileName() const
    {
        const CPlayerProfile* profile = GetCurrentProfile();
        return profile != nullptr ? profile->m_Name : CZQStringW();
    }
    // The selected profile's portrait when the balancing's portrait table
    // holds it, else the table's first portrait (the default); 0 without a
    // profile or table.
    int32 GetCurrentPortraitGUID() const
    {
        const CPlayerProfile* profile = GetCurrentProfile();
        if (profile == nullptr || g_Balancing == nullptr)
            return 0;
        const std::vector<SBalancingPlayerPortrait>& portraits = *g_Balancing->GetPlayerPortraits();
        for (const SBalancingPlayerPortrait& entry : portraits) {
            if (entry.m_Portrait == profile->m_PlayerProfileGUID)
                return entry.m_Portrait;
        }
        return portraits.empty() ? 0 : portraits.front().m_Portrait;
    }
    int32 GetCurrentProfileID() const { return m_CurrentProfileID; }
    // The current profile's online account name; empty without one.
    CZQStringW GetCurrentOnlineAccountName() const
    {
        const CPlayerProfile* profile = GetCurrentProfile();
        return profile != nullptr ? profile->m_OnlineAccountUsername : CZQStringW();
    }
    // A profile's name and online account name; empty for an unknown profile.
    CZQStringW GetProfileName(int32 profileID) const
    {
        const auto found = m_Profiles.find(profileID);
        return found == m_Profiles.end() ? CZQStringW() : found->second.m_Name;
    }
    CZQStringW GetProfileOnlineAccountName(int32 profileID) const
    {
        const auto found = m_Profiles.find(profileID);
        return found == m_Profiles.end() ? CZQStringW() : found->second.m_OnlineAccountUsername;
    }
    COnlineServiceWrapper* GetService() const { return m_Service; }
    // The profile of an id, or null.
    CPlayerProfile* FindProfile(int32 profileID)
    {
        const auto found = m_Profiles.find(profileID);
        return found == m_Profiles.end() ? nullptr : &found->second;
    }

    // The current profile's message category for a computer player; 195 when
    // none is stored.
    int32 GetOpponentMessageCategory(int32 aiProfileGUID) const;
    // Stores the portrait when it differs and the profile is authentic.
    void SetCurrentPortrait(int32 portraitGUID);
    // Insert into the current profile's sets (no check of points).
    void AddPortraitActivation(int32 value);
    void AddColorActivation(int32 value);
    void AddEmblemActivation(int32 value);
    void AddOrnamentActivation(int32 value);
    // Over the four activation tables: the entries with costs (offered) and
    // those of them the current profile holds (owned); both are added to.
    void GetActivationProgress(int32& owned, int32& offered) const;
    // The sum of the costs of the current profile's activations.
    int32 GetSpentActivationPoints() const;

    // The helper quests of a profile: whether one was played through, and
    // noting one; a missing profile has none and notes nothing.
    static bool HasHelperQuest(const CPlayerProfile* profile, int32 questGUID)
    {
        return profile != nullptr && profile->m_HelperQuests.count(questGUID) != 0;
    }
    static void AddHelperQuest(CPlayerProfile* profile, int32 questGUID)
    {
        if (profile != nullptr && profile->m_HelperQuests.insert(questGUID).second) {
            profile->m_Unsaved = true;
            profile->m_OnlineChange = true;
        }
    }

    // The option of the profile; 0 when the profile or the option is absent.
    static int32 GetProfileOption(const CPlayerProfile* profile, int32 option)
    {
        if (profile == nullptr)
            return 0;
        const auto found = profile->m_Options.find(option);
        return found == profile->m_Options.end() ? 0 : found->second;
    }

    // Queues the removal of the profile's online copy before the local one
    // goes; without an account it goes at once.
    void DeleteProfileWithOnlineCopy(int32 profileID, const CZQStringW& password, CTransactionListener* listener);
    // Writes the current profile to a unique temporary file and queues its
    // replacement online; whether the work was queued.
    bool StoreCurrentProfileOnline(const CZQStringW& password, CTransactionListener* listener);
    // Saves the current profile and, when it has an account, changes and the
    // synchronised flag, stores it online; whether storing was queued.
    bool TryAutoLogin(const CZQStringW& password);
    // Fetches the current profile's online copy unless it is synchronised
    // (or has no account): log-in, the download of its file, log-out, the
    // listener added around them.
    void SynchronizeCurrentProfile(const CZQStringW& password, CTransactionListener* listener);
    // Fetches every online profile of the account the same way.
    void DownloadOnlineProfiles(const CZQStringW& account, const CZQStringW& password, CTransactionListener* listener);
    // Takes over downloaded profiles (see the wrapper's downloads): each
    // replaces the local one of its id unless that is synchronised.
    void TakeDownloadedProfiles();
    // How many downloaded profiles this run took over.
    int32 GetDownloadedProfileCount() const { return m_DownloadedProfileCount; }

    std::map<int32, CPlayerProfile> m_Profiles;
    int32 m_CurrentProfileID = -1;
    int32 m_DownloadedProfileCount = 0;
    // The base of the activation points account.
    int32 m_PointsAccountBase = 0;

private:
    // The text engine's profile flag: whether the portrait's standard "Sex" is 1.
    void ApplyPortraitSex() const;
    // Removes the record and file only.
    void ForgetProfile(int32 profileID);
    // A new default profile, stored in the map; its id.
    int32 MakeDefaultProfile();

    // A listener of the profile list's own online work.
    class COwnListener : public CTransactionListener
    {
    public:
        explicit COwnListener(CPlayerProfiles* owner) : m_Owner(owner) {}

    protected:
        CPlayerProfiles* m_Owner;
    };

    // Removes the local profile when its online removal finished.
    class CRemovalListener : public COwnListener
    {
    public:
        using COwnListener::COwnListener;
        void OnTransactionEvent(int32 type) override;
        int32 m_ProfileID = -1;
    };

    // Marks a stored profile's online copy current when its replacement has
    // finished (31); each queued replacement ends with one of 29 to 31, in
    // the order they were queued.
    class CUploadListener : public COwnListener
    {
    public:
        using COwnListener::COwnListener;
        void OnTransactionEvent(int32 type) override;
        std::deque<int32> m_ProfileIDs;
    };

    // Takes the downloaded profiles when a download has finished (19), before
    // the listeners added after it count them or ask for the synchronised copy.
    class CDownloadListener : public COwnListener
    {
    public:
        using COwnListener::COwnListener;
        void OnTransactionEvent(int32 type) override;
    };

    inline static CPlayerProfiles* s_Instance = nullptr;
    COnlineServiceWrapper* m_Service;
    std::string m_Folder;
    Platform::HKEY m_RegistryKey = nullptr;
    bool m_MadeDefaultProfile = false;
    std::mt19937 m_IdGenerator {std::random_device {}()};
    bool m_IdGeneratorSeeded = false;
    CRemovalListener m_RemovalListener {this};
    CUploadListener m_UploadListener {this};
    CDownloadListener m_DownloadListener {this};
};

// Free forms of the profile list's operations on the current profile.
// Writes an "Options" entry of the current profile and marks it changed.
void SetProfileOption(int32 key, CPlayerProfiles* profiles, int32 value);
// Kind 0: medal levels gained; kind 1: gained achievements among the titles
// of a type other than 5. Of the current profile unless one is given.
int32 CountProfileAwards(int32 kind, const CPlayerProfile* profile = nullptr);
// Gained titles (type other than 5) over all such titles; 1 when there is none.
float GetAchievementProgress();
inline float CountOwnTitles() { return GetAchievementProgress(); }
// The levels of the total and the game achievements that the profile (the
// current one unless given) has gained, and how many levels there are.
void CountOwnAchievements(const CPlayerProfile* profile, int32& gained, int32& total);
// 2, 1 or 0 for the first of the levels Gold, Silver, Bronze whose "Name" the
// current profile gained; -1 when none.
int32 GetReachedMedalLevel(const SBalancingMedal& medal);
// The points account's base plus the "Points" of every gained medal level
// and gained title of the current profile.
int32 GetEarnedActivationPoints();
