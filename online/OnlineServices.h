#pragma once
// The game's side of the online services: player profiles, the online
// account store, the service wrapper with its password collector, the link
// to the web companion and the player-profile record.
//
// TODO: least forms for the main control, which owns one of each: no profile
// file is read or written, no account is stored and nothing is connected.

#include "Game/GameStats.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <set>

class COnlineAccountStore;
class CTesPasswordCollector;

// A player-profile record (id and name of a profile).
class CPlayerProfileRecord
{
public:
    int32 m_ID = -1;
    CZQStringW m_Name;
};

// The online accounts by profile name.
class COnlineAccountStore
{
public:
    // Reads the stored accounts (none yet).
    bool Load() { return true; }
};

// Collects the passwords of the online accounts.
class CTesPasswordCollector
{
public:
    explicit CTesPasswordCollector(COnlineAccountStore* store) : m_Store(store) {}
    COnlineAccountStore* GetStore() const { return m_Store; }

private:
    COnlineAccountStore* m_Store;
};

class COnlineServiceWrapper
{
public:
    void Start() { m_Started = true; }
    // The per-frame step.
    void Step() {}
    bool IsStarted() const { return m_Started; }
    // Makes the password collector over the account store; the caller owns it.
    CTesPasswordCollector* CreatePasswordCollector(COnlineAccountStore* store)
    {
        return new CTesPasswordCollector(store);
    }

private:
    bool m_Started = false;
};

// One player profile of this machine.
// TODO: least form for the players' statistics and the game set-up: the
// profile's account, achievements, activations, its saved form and its
// authenticity test come with the online profiles; only the lifetime
// statistics and what the local player's entry is made from are here.
struct CPlayerProfile {
    CGameStats m_GameStats;
    CZQStringW m_Name;
    // The portrait (an AI profile GUID).
    int32 m_PlayerProfileGUID = 0;
    // An index of the player-colour table.
    int32 m_ColorIndex = 0;
    int32 m_SymbolGUID = 0;
    CZQStringW m_OnlineID;
    // The user's options by id (7: info icons 0 none, 1 reduced, other all).
    // TODO: read from and written to the profile file with the online
    // profiles; until then set only by the program (and tests).
    std::map<int32, int32> m_Options;
    // Whether the player wants helper quests, and the helper quests (quest
    // GUIDs) already played through.
    // TODO: read from and written to the profile file with the online
    // profiles, like the options.
    bool m_HelperQuestsEnabled = false;
    std::set<int32> m_HelperQuests;
};

class CPlayerProfiles
{
public:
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

    // Reads the profiles of the profiles folder (none yet).
    bool Load() { return true; }
    void RefreshList() {}
    int32 GetProfileCount() const { return 0; }
    // Whether the last Load found no stored profile and made a default one.
    // TODO: least form (issue "Player profiles and their online copies"):
    // no profile is made yet.
    bool HasMadeDefaultProfile() const { return false; }
    // The selected profile, or null.
    const CPlayerProfile* GetCurrentProfile() const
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
    // holds it. TODO: the default portrait of the online profiles; until
    // then 0 (no portrait) for a portrait outside the table or no profile.
    int32 GetCurrentPortraitGUID() const
    {
        const CPlayerProfile* profile = GetCurrentProfile();
        if (profile == nullptr || g_Balancing == nullptr)
            return 0;
        for (const SBalancingPlayerPortrait& entry : *g_Balancing->GetPlayerPortraits()) {
            if (entry.m_Portrait == profile->m_PlayerProfileGUID)
                return entry.m_Portrait;
        }
        return 0;
    }
    int32 GetCurrentProfileID() const { return m_CurrentProfileID; }
    // The current profile's online account name; empty without one.
    // TODO: least form (issue "Player profiles and their online copies"):
    // profiles carry no account yet, so none has a name.
    CZQStringW GetCurrentOnlineAccountName() const { return CZQStringW(); }
    // A profile's name and online account name; empty for an unknown profile
    // (and the account name, like the current one's, for every profile yet).
    CZQStringW GetProfileName(int32 profileID) const
    {
        const auto found = m_Profiles.find(profileID);
        return found == m_Profiles.end() ? CZQStringW() : found->second.m_Name;
    }
    CZQStringW GetProfileOnlineAccountName(int32 /*profileID*/) const { return CZQStringW(); }
    COnlineServiceWrapper* GetService() const { return m_Service; }
    // The profile of an id, or null.
    CPlayerProfile* FindProfile(int32 profileID)
    {
        const auto found = m_Profiles.find(profileID);
        return found == m_Profiles.end() ? nullptr : &found->second;
    }

    // The helper quests of a profile: whether one was played through, and
    // noting one; a missing profile has none and notes nothing.
    static bool HasHelperQuest(const CPlayerProfile* profile, int32 questGUID)
    {
        return profile != nullptr && profile->m_HelperQuests.count(questGUID) != 0;
    }
    static void AddHelperQuest(CPlayerProfile* profile, int32 questGUID)
    {
        if (profile != nullptr)
            profile->m_HelperQuests.insert(questGUID);
    }

    // The option of the profile; 0 when the profile or the option is absent.
    static int32 GetProfileOption(const CPlayerProfile* profile, int32 option)
    {
        if (profile == nullptr)
            return 0;
        const auto found = profile->m_Options.find(option);
        return found == profile->m_Options.end() ? 0 : found->second;
    }

    // TODO: the profiles are read from the profiles folder and selected in
    // the main menu once the online profiles exist; -1 while none is selected.
    std::map<int32, CPlayerProfile> m_Profiles;
    int32 m_CurrentProfileID = -1;

private:
    inline static CPlayerProfiles* s_Instance = nullptr;
    COnlineServiceWrapper* m_Service;
};

// The link to the web companion program.
class COnlineStorageInterface
{
public:
    // -1 while not connected.
    int32 m_Connected = -1;
    bool IsConnected() const { return m_Connected != -1; }
};
