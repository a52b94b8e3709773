#pragma once
// The profile file "<profiles folder>/<id>.profile".
//
// Layout (the project's own): a "Resource File V2.0" container, unsigned,
// with two members in this order:
//   "standard.xml"  the element "PlayerProfile": "Version" (0x01030E42),
//                   "ProfileID", "Name", "TitleGUID", "PlayerProfileGUID",
//                   "ColorIndex", "SymbolGUID", "OnlineID",
//                   "OnlineAccountUsername", "MessageAuthenticationCode";
//   "addondata.xml" the element "PlayerProfileAddOn": the activation sets
//                   "PortraitActivations", "ColorActivations",
//                   "EmblemActivations", "OrnamentActivations",
//                   "GainedAchievements", the map "AchievementDates"
//                   (only when it holds a date, so a record without dates
//                   gives the bytes it gave before dates were kept), the map
//                   "MessageCategories",
//                   "Options", "HelperQuestsEnabled", "UsedHelperQuests",
//                   "KeyboardLayout", "StatisticsHash" and "GameStats".
// Both are text documents of CInOut. "MessageAuthenticationCode" is the
// HMAC-SHA-256 (hexadecimal) over the bytes of "standard.xml" written without
// that element, followed by the bytes of "addondata.xml"; "StatisticsHash"
// is the SHA-256 of the "GameStats" block written alone. The code is tamper
// evidence only: the key is an installation setting (the machine key's
// "ProfileAuthenticationKey", default the project's value), never logged.
//
// A file is untrusted input: its size, the members' sizes and the record's
// counts are bounded before anything is kept, and a file that fails any
// check is refused as a whole.

#include "online/PlayerProfile.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

constexpr int32 PROFILE_FILE_VERSION = 0x01030E42;
// Bounds of a profile file and of its record.
constexpr uint64 PROFILE_FILE_MAX_SIZE = 4u << 20;
constexpr uint32 PROFILE_MEMBER_MAX_SIZE = 2u << 20;
constexpr size_t PROFILE_MAX_SET_SIZE = 4096;
constexpr int32 PROFILE_MAX_TEXT_LENGTH = 256;

// The key of the authentication code; the installation's settings replace
// the default. An empty key restores the default.
void SetProfileAuthenticationKey(const BYTE* key, uint32 size);
void ResetProfileAuthenticationKey();

// The code and the statistics hash the record has now (hexadecimal).
CZQString ComputeProfileAuthenticationCode(const CPlayerProfile& profile);
CZQString ComputeProfileStatisticsHash(const CPlayerProfile& profile);

// The whole file image of the record, as stored (codes as they are).
bool BuildProfileImage(const CPlayerProfile& profile, std::vector<BYTE>& image);
// Reads a file image into profile; false (profile untouched) when it is no
// archive, lacks a member, breaks a bound or does not parse.
bool ReadProfileImage(const BYTE* data, size_t size, CPlayerProfile& profile);

// Writes the file beside the old one and renames it over it only when it is
// complete: a failed write keeps the old file.
bool WriteProfileFile(const std::string& path, const CPlayerProfile& profile);
bool ReadProfileFile(const std::string& path, CPlayerProfile& profile);
