// Profile, award and difficulty tags of the player family: the current
// profile's awards and the conditions of medal levels and titles, and the
// difficulty points of the island options.

#include "Game/GameCreateParameters.h"
#include "Game/GameStats.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/EnumNames.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "platform/LocaleDate.h"

#include <algorithm>
#include <cstdio>

using namespace TextTags;

namespace
{
constexpr int32 kOnlineProfileText = 110007;
constexpr int32 kLocalProfileText = 110008;
// The value types whose targets are shown as durations (ms), in tons (kg)
// and as the text of the number.
constexpr int32 kFirstTimeType = 89;
// Both ends belong to the range, since FormatConditionTarget tests with >= and <=: types 89 and 94
// still show a duration, 95 does not.
constexpr int32 kLastTimeType = 94;

// Gives null without a profile manager as well as without a current profile, so a caller has to
// test the result before it reads a field of it.
const CPlayerProfile* CurrentProfile()
{
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    return profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
}

// The day in the user's own form; a display value only.
CZQStringW FormatAwardDate(int64 time)
{
    return CZQStringW(Platform::FormatUserDate(time).c_str());
}

// "award [condition]": the award's GUID and the condition's index (-1 without).
bool ReadAward(const STagCall& call, int32& guid, int32& condition)
{
    // Set before the scan, because a call with the GUID alone leaves the index untouched. "1234 2"
    // gives guid 1234 and condition 2, while "1234" gives condition -1, which FindCondition turns
    // down.
    condition = -1;
    // sscanf returns the number of values it converted, or a negative EOF for empty text, so the
    // GUID alone is enough. On failure guid keeps the caller's value.
    return std::sscanf(call.m_Args.c_str(), "%d %d", &guid, &condition) >= 1;
}

// The result points into the vector that GetAwardConditions returned. Use it at once and do not
// keep it, because it is only good while that vector stays unchanged.
const SBalancingAchievementCondition* FindCondition(int32 guid, int32 index)
{
    const std::vector<SBalancingAchievementCondition>* conditions = GetAwardConditions(guid);
    // The index comes from the tag's text and can be any number, so both ends are tested before
    // the access below.
    if (conditions == nullptr || index < 0 || index >= static_cast<int32>(conditions->size()))
        return nullptr;
    return &(*conditions)[static_cast<size_t>(index)];
}

// The condition's value type decides how its target is read: 120000 with type 89 goes to
// FormatDuration as 120 seconds, 5000 with type 105 becomes 5, and with type 119 the value is
// itself a text id.
CZQStringW FormatConditionTarget(const SBalancingAchievementCondition& c)
{
    const int32 type = c.m_ValueType;
    if (type >= kFirstTimeType && type <= kLastTimeType)
        return CGUIListenerHelper::FormatDuration(c.m_Value / 1000);
    // Types 109 to 111 are not part of this group; they reach the last line and show their value
    // undivided.
    if ((type >= 105 && type <= 108) || type == 112 || type == 113)
        return CGUIListenerHelper::FormatNumber(c.m_Value / 1000);
    if (type == 119 || type == 120)
        return Text(c.m_Value);
    return CGUIListenerHelper::FormatNumber(c.m_Value);
}

// Earned and all awards of a kind: medal levels (0) or titles of a type
// other than 5 (1).
// Kind 0 medals, 1 titles, -1 both (the profile's achievements).
void InsertAwardCount(STagCall& call, int32 kind)
{
    if (g_Balancing == nullptr || CurrentProfile() == nullptr)
        return;
    int32 total = 0;
    int32 earned = 0;
    // Kind -1 passes this test and the one for titles, so both halves add up. Kind 0 takes only
    // the medals and kind 1 only the titles.
    if (kind != 1) {
        // Medal levels are counted, not medals, so each medal adds kMedalTierCount to the total.
        total += static_cast<int32>(g_Balancing->GetMedals()->size()) * kMedalTierCount;
        earned += CountProfileAwards(0);
    }
    if (kind != 0) {
        // The total is counted here but the earned number comes from CountProfileAwards. A change
        // to which titles count must be made in both, or the two numbers no longer describe the
        // same set.
        for (const SBalancingTitle& title : *g_Balancing->GetTitles())
            if (title.m_Type != 5)
                ++total;
        earned += CountProfileAwards(1);
    }
    CZQStringW text;
    text.Format(u"%d/%d", earned, total);
    call.Insert(text);
}

// Counts like InsertAwardCount but for one group, given by the tag's argument. Both numbers come
// from the same loop, so earned cannot exceed total. Any kind other than 0 counts titles.
void InsertAwardGroupCount(STagCall& call, int32 kind)
{
    const CPlayerProfile* profile = CurrentProfile();
    if (g_Balancing == nullptr || profile == nullptr)
        return;
    const int32 group = ReadInt(call.TrimmedArgs());
    int32 earned = 0;
    int32 total = 0;
    if (kind == 0) {
        for (const SBalancingMedal& medal : *g_Balancing->GetMedals()) {
            if (medal.m_Group != group)
                continue;
            // Each level is an award with its own GUID: a medal with three levels, two of them
            // gained, adds 3 to the total and 2 to the earned number.
            for (const SBalancingMedalLevel& level : medal.m_Levels) {
                ++total;
                earned += HasGainedAchievement(profile, level.m_Name) ? 1 : 0;
            }
        }
    } else {
        for (const SBalancingTitle& title : *g_Balancing->GetTitles()) {
            // Leaves out type 5 as InsertAwardCount does, so the group counts and the overall
            // count follow one rule.
            if (title.m_Type == 5 || title.m_Group != group)
                continue;
            ++total;
            earned += HasGainedAchievement(profile, title.m_Name) ? 1 : 0;
        }
    }
    CZQStringW text;
    text.Format(u"%d/%d", earned, total);
    call.Insert(text);
}
} // namespace

// Serves one tag by its id and puts the result into the text through call.Insert. kTagTrue means
// the id belongs to this family, even when data is missing and nothing was inserted; kTagNotMine
// is returned only for ids without a case here.
ETagResult TextTags::ExpandProfileTag(STagCall& call)
{
    switch (call.m_Id) {
    case TAG_PA_CONDITIONS: {
        int32 guid = 0;
        int32 unused = -1;
        const std::vector<SBalancingAchievementCondition>* conditions =
            ReadAward(call, guid, unused) ? GetAwardConditions(guid) : nullptr;
        if (conditions == nullptr)
            return kTagTrue;
        CZQStringW text;
        for (const SBalancingAchievementCondition& c : *conditions) {
            CZQStringW prefix;
            // The prefix depends on whether the condition is met. The line ends with
            // [DEFAULTCOLOR] so that its colour does not run on into the next one.
            SelectUnitSuffixText(prefix, IsConditionMet(c, GetConditionCurrentValue(c)), 2, 5);
            CZQStringW line;
            line.Format(u"%s%s[DEFAULTCOLOR][CR]", prefix.GetString(), Text(c.m_ConditionText).GetString());
            text += line;
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_PA_CONDITION_CURVALUE:
    case TAG_PA_CONDITION_CURVALUE_CAPPED: {
        int32 guid = 0;
        int32 condition = -1;
        // Both tags share this path and differ only in the last argument, which asks for the
        // capped value.
        if (ReadAward(call, guid, condition))
            InsertConditionCurrentValue(condition, guid, call, call.m_Id == TAG_PA_CONDITION_CURVALUE_CAPPED);
        return kTagTrue;
    }
    case TAG_PA_CONDITION_VALUE: {
        int32 guid = 0;
        int32 condition = -1;
        const SBalancingAchievementCondition* c = ReadAward(call, guid, condition) ? FindCondition(guid, condition) : nullptr;
        if (c != nullptr)
            call.Insert(FormatConditionTarget(*c));
        return kTagTrue;
    }
    case TAG_PA_POINTS: {
        int32 guid = 0;
        int32 unused = -1;
        if (!ReadAward(call, guid, unused))
            return kTagTrue;
        int32 level = 0;
        // The GUID is tried as a medal level first and as a title only if that fails. level is
        // filled by the lookup and has a meaning only when a medal was found.
        if (const SBalancingMedal* medal = FindMedalLevelByGUID(guid, level))
            call.Insert(Number(medal->m_Levels[level].m_Points));
        else if (const SBalancingTitle* title = FindTitleByGUID(guid))
            call.Insert(Number(title->m_Points));
        return kTagTrue;
    }
    case TAG_PA_DATE: {
        // An award gained before dates were kept shows no date.
        int32 guid = 0;
        int32 unused = -1;
        int64 time = 0;
        if (ReadAward(call, guid, unused) && GetAchievementDate(CurrentProfile(), guid, time))
            call.Insert(FormatAwardDate(time));
        return kTagTrue;
    }
    case TAG_PLAYER_PROFILE_TYPE:
        // An empty account name is what marks a profile as local.
        if (const CPlayerProfile* profile = CurrentProfile())
            call.Insert(Text(profile->m_OnlineAccountUsername.IsEmpty() ? kLocalProfileText : kOnlineProfileText));
        return kTagTrue;
    case TAG_EARNED_MEDAL_COUNT:
        InsertAwardCount(call, 0);
        return kTagTrue;
    case TAG_EARNED_TITEL_COUNT:
        InsertAwardCount(call, 1);
        return kTagTrue;
    case TAG_EARNED_ACHIEVEMENT_COUNT:
        InsertAwardCount(call, -1);
        return kTagTrue;
    case TAG_DOWNLOADED_PROFILES_COUNT:
        if (const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance())
            call.Insert(Number(profiles->GetDownloadedProfileCount()));
        return kTagTrue;
    case TAG_EARNED_MEDAL_GROUP_COUNT:
        InsertAwardGroupCount(call, 0);
        return kTagTrue;
    case TAG_EARNED_TITLE_GROUP_COUNT:
        InsertAwardGroupCount(call, 1);
        return kTagTrue;
    case TAG_PLAYERTITLE:
        // A title GUID of 0 or below means that no title is chosen, and the tag then shows
        // nothing.
        if (const CPlayerProfile* profile = CurrentProfile())
            if (profile->m_TitleGUID > 0)
                call.Insert(Text(profile->m_TitleGUID));
        return kTagTrue;
    case TAG_ONLINE_ACCOUNT_USERNAME:
        if (const CPlayerProfile* profile = CurrentProfile())
            call.Insert(profile->m_OnlineAccountUsername);
        return kTagTrue;
    case TAG_OVERALL_PLAY_TIME:
    case TAG_CURRENT_GAME_PLAY_TIME: {
        // The play time in milliseconds over every difficulty: the profile's
        // for all games, the local player's for this one.
        const CGameStats* stats = nullptr;
        if (call.m_Id == TAG_OVERALL_PLAY_TIME) {
            if (const CPlayerProfile* profile = CurrentProfile())
                stats = &profile->m_GameStats;
        } else if (const CPlayer* player = call.LocalPlayer()) {
            stats = &player->GameStats;
        }
        int64 ms = 0;
        if (stats == nullptr)
            return kTagTrue;
        stats->GetSumOfTypeAll(CGameStats::VALUE_PLAYTIME, ms);
        // Whole seconds are clamped while still 64 bits wide, since narrowing a larger sum first
        // would change its value. 90500 ms gives 90 seconds.
        call.Insert(CGUIListenerHelper::FormatDuration(static_cast<int32>(std::clamp<int64>(ms / 1000, 0, 0x7FFFFFFF))));
        return kTagTrue;
    }
    case TAG_REMAINING_ACHIEVEMENT_POINTS:
        // The earned points are widened before the subtraction, so it is done in 64 bits.
        if (const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance(); profiles != nullptr && CurrentProfile() != nullptr)
            call.Insert(Number(int64{GetEarnedActivationPoints()} - profiles->GetSpentActivationPoints()));
        return kTagTrue;
    case TAG_DIFFICULTY_MIN_VALUE:
    case TAG_DIFFICULTY_MAX_VALUE: {
        int32 points[CGameCreateParameters::kDifficultyPointCount] = {};
        if (!CGameCreateParameters::GetBalancingDifficultyPoints(points))
            return kTagTrue;
        // One pass over the filled points yields both ends: first is the minimum and second the
        // maximum.
        const std::pair<int32, int32> bounds = CGameCreateParameters::GetDifficultyPointsBounds(points);
        call.Insert(Number(call.m_Id == TAG_DIFFICULTY_MIN_VALUE ? bounds.first : bounds.second));
        return kTagTrue;
    }
    case TAG_CURRENT_DIFFICULTY_POINTS:
        call.Insert(Number(g_GameCreateParameters.m_DifficultyPoints));
        return kTagTrue;
    case TAG_CURRENT_DIFFICULTY_TEXT: {
        static constexpr int32 kTexts[3] = {7002005, 7002010, 7002015};
        const int32 difficulty = g_GameCreateParameters.GetEffectiveDifficulty();
        // The value indexes kTexts, so anything outside 0 to 2 shows no text. Difficulty 1 gives
        // text 7002010.
        if (difficulty >= 0 && difficulty < 3)
            call.Insert(Text(kTexts[difficulty]));
        return kTagTrue;
    }
    case TAG_DIFFICULTY_POINTS_BY_NAME: {
        const std::string name = call.TrimmedArgs();
        if (EqualsNoCase(name, "islandDifficulty_easy")) {
            // The easy option's points stand before the medium and hard ones.
            if (g_Balancing != nullptr)
                call.Insert(Number(g_Balancing->GetDifficultyPoints()->m_IslandDifficulty[0]));
            return kTagTrue;
        }
        // Every other name goes to the lookup, and whatever it returns is shown.
        call.Insert(Number(GetIslandDifficultyPoints(name.c_str())));
        return kTagTrue;
    }
    default:
        return kTagNotMine;
    }
}
