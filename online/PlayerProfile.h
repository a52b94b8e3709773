#pragma once
// One player profile of this machine: the name and character, the bought
// activations, the gained achievements, the per-opponent message categories,
// the options and key bindings, the lifetime statistics and the online
// account under which a copy is kept. The stored codes guard the record
// against edits outside the game; the three run-time flags are never stored.

#include "Game/GameStats.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <set>
#include <vector>

class CInOut;

// One key binding of the profile's "KeyboardLayout": a key-table function
// and the binding text it had.
struct SProfileKeyBinding {
    CZQString m_Function;
    CZQString m_Binding;

    bool Serialize(CInOut& ar);
    friend bool operator==(const SProfileKeyBinding& a, const SProfileKeyBinding& b)
    {
        return a.m_Function == b.m_Function && a.m_Binding == b.m_Binding;
    }
};

struct CPlayerProfile {
    int32 m_ProfileID = 0;
    CZQStringW m_Name;
    // 0 or below: no title.
    int32 m_TitleGUID = 0;
    // The portrait (an AI profile GUID of "PlayerPortraits").
    int32 m_PlayerProfileGUID = 0;
    // An index of the player-colour table.
    int32 m_ColorIndex = 0;
    // An emblem icon GUID; 0 none.
    int32 m_SymbolGUID = 0;
    CZQStringW m_OnlineID;
    // Empty: the profile has no online account.
    CZQStringW m_OnlineAccountUsername;

    std::set<int32> m_PortraitActivations;
    // Colour indices.
    std::set<int32> m_ColorActivations;
    // Icon GUIDs.
    std::set<int32> m_EmblemActivations;
    std::set<int32> m_OrnamentActivations;
    std::set<int32> m_GainedAchievements;
    // When each gained award was gained: achievement id -> seconds since
    // 1970 (UTC). Files written before dates were kept hold none, and an
    // award without an entry has no known date.
    std::map<int32, int64> m_AchievementDates;
    // AI profile GUID -> message category.
    std::map<int32, int32> m_MessageCategories;

    // The user's options by id (7: info icons 0 none, 1 reduced, other all).
    std::map<int32, int32> m_Options;
    // Whether the player wants helper quests, and the helper quests (quest
    // GUIDs) already played through.
    bool m_HelperQuestsEnabled = false;
    std::set<int32> m_HelperQuests;
    std::vector<SProfileKeyBinding> m_KeyboardLayout;

    CGameStats m_GameStats;

    // The stored codes, as hexadecimal text: the authentication code over the
    // stored record, and the SHA-256 of the statistics block.
    CZQString m_MessageAuthenticationCode;
    CZQString m_StatisticsHash;

    // Run-time flags: changed since the file was written; the online copy is
    // out of date; the online copy was fetched or stored in this run.
    bool m_Unsaved = false;
    bool m_OnlineChange = false;
    bool m_Synchronized = false;
    // The file's code did not match when it was read: saving keeps the code
    // as it was, so an edited file never becomes authentic by a save.
    bool m_ReadNotAuthentic = false;
};

// Whether the stored code matches the record and its statistics hash matches
// the statistics block. A missing profile is not authentic.
bool IsProfileAuthentic(const CPlayerProfile* profile);
// Recomputes and stores the statistics hash and the authentication code.
void UpdateProfileAuthenticationCode(CPlayerProfile* profile);

// The value of an "Options" entry, 0 when absent or without a profile.
int32 GetProfileOption(const CPlayerProfile* profile, int32 key);
bool HasGainedAchievement(const CPlayerProfile* profile, int32 achievement);
// When the profile gained the achievement; false when it has not gained it or
// the date is not known.
bool GetAchievementDate(const CPlayerProfile* profile, int32 achievement, int64& time);
// Enters a newly gained achievement with the time it was gained (seconds
// since 1970, UTC), renews the codes of an authentic profile and marks it
// changed; an achievement gained before keeps its first date. Whether it was
// new.
bool GainProfileAchievement(CPlayerProfile* profile, int32 achievement, int64 time);
bool IsPortraitActivated(const CPlayerProfile* profile, int32 portraitGUID);
bool IsOrnamentActivated(const CPlayerProfile* profile, int32 ornamentGUID);
void SetProfileOnlineAccountName(CPlayerProfile* profile, const CZQStringW& name);

// The name with leading and trailing white space removed.
CZQStringW TrimProfileName(const CZQStringW& name);
// Trimmed, 2 to 20 characters, no control character and none of the
// characters a file name can not hold, and equal (case-sensitive) to no
// computer player's standard "Name".
bool IsValidProfileName(const CZQStringW& name);
// Stores the trimmed name when it differs and marks the profile changed;
// whether it changed. The name must pass IsValidProfileName.
bool RenameProfile(const CZQStringW& name, CPlayerProfile* profile);
inline bool SetProfileName(const CZQStringW& name, CPlayerProfile* profile) { return RenameProfile(name, profile); }

// The "Color" values of "PlayerColors" in order.
std::vector<int32> GetPlayerColorTable();
// The colour of an index; 0xFF0000FF out of range.
int32 GetPlayerColorByIndex(int32 index);
