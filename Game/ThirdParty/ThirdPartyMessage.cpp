/*
 * Finds the message definitions that answer an event and picks a recording for the spoken line.
 * CThirdPartyMessageList owns the definitions by value: Init fills it from profile entries, and
 * Collect and FindFirst put them through Matches, which calls MatchesBasics and then settles
 * profile and quest precedence. Both hand out pointers into the list, which a later Init or Clear
 * makes invalid. ChooseSpeech gathers candidates from the CAudioPool recordings and the entry's
 * own sounds and keeps them on the message. Serialize lays saved state over definitions that Init
 * has already created.
 */
#include "Game/ThirdParty/ThirdPartyMessage.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "Game/SpeachManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "online/OnlineServices.h"
#include "platform/CrtRandom.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace ThirdPartyMessageType
{
// A type without a case here falls to the default and counts as not local, so a new type raised by
// the GUI needs its own case.
bool IsRaisedByLocalGUI(int32 type)
{
    switch (type) {
    case ACTIVATE_KONTOR:
    case ACTIVATE_KONTOR_FIRST_TIME:
    case ACTIVATE_KONTOR_TROOPS_ON_ISLAND:
    case DIPLOMACY_MENU_SELECTED:
    case DIPLOMACY_TALK:
    case FUNCTION_AVAILABLE:
    case FUNCTION_NOT_AVAILABLE_COOLDOWN:
    case FUNCTION_NOT_AVAILABLE_SHUTDOWN:
    case FUNCTION_NOT_AVAILABLE_STREET:
    case FUNCTION_NOT_AVAILABLE_WARES:
    case FUNCTION_RUNNING:
    case ICE_AGE:
    case KONTOR_TALK:
    case SHIP_SELECT:
    case TRADING_MENU_ACTIVATED:
    case TRADING_TALK:
        return true;
    default:
        return false;
    }
}
} // namespace ThirdPartyMessageType

namespace
{

constexpr int32 kPriorityCount = 5;

int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }

// The sex bit of the speech: that of the AI profile serving as the portrait
// of the selected player profile.
int32 LocalSexBit()
{
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const int32 portrait = profiles ? profiles->GetCurrentPortraitGUID() : 0;
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* profile = definitions && portrait != 0 ? definitions->FindByGUID(portrait) : nullptr;
    const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
    // A missing link in the chain above, or a sex value other than 1, gives 0, so the result is 0
    // or 1 in every case.
    return standard && standard->GetSex() == 1 ? 1 : 0;
}

// Null when the definitions or their balancing are missing; ChooseSpeech then weighs each priority
// as 0 and returns no recording.
const CProfileDataBalancing* ProfileDefaultBalancing()
{
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const auto* properties = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    return properties ? properties->GetBalancing() : nullptr;
}

} // namespace

void CAudioPool::Init(const CProfileDataContainer* profile, int32 pool)
{
    // Cleared before the checks, so an Init that stops early leaves an empty pool and not the
    // recordings of a former profile.
    m_Recordings.clear();
    const CProfileDataAudio* audio = profile ? profile->GetAudio() : nullptr;
    if (!audio || pool < 0 || pool >= kAudioPoolCount || !CSpeachManager::GetInstance())
        return;
    const ProfileGUIDRange& range = audio->GetAudioPool(pool);
    // Summed in 64 bits because GUID plus offset can leave the int32 range, in which case the
    // whole pool stays empty. A range of 100 to 103 with offset 1000 gives 1100 to 1103, both ends
    // included; a minimum above the maximum gives nothing.
    const int64 first = static_cast<int64>(range.m_MinGUID) + audio->GetAudioGUIDOffset();
    const int64 last = static_cast<int64>(range.m_MaxGUID) + audio->GetAudioGUIDOffset();
    if (first < std::numeric_limits<int32>::min() || last > std::numeric_limits<int32>::max())
        return;
    CGUICore* gui = CGUICore::GetInstance();
    const CTextEngine* texts = gui ? gui->GetTextEngine() : nullptr;
    // The 64-bit counter lets the loop end even when last is the largest int32, where an int32
    // counter would overflow on the final step.
    for (int64 guid = first; guid <= last; ++guid) {
        const int32 id = static_cast<int32>(guid);
        CZQStringW text;
        // An id without speech text still counts while subtitles are on and the text engine finds
        // it. The switch is read only here, so a later change has no effect on this pool until the
        // next Init.
        if (CSpeachManager::HasSpeechText(id) || (g_SubtitlesSwitch && texts && texts->FindText(static_cast<uint32>(id), text)))
            m_Recordings.push_back(id);
    }
}

int32 CThirdPartyMessage::ChooseSpeech(int32 owner)
{
    const CPlayer* player = g_GameEngine ? g_GameEngine->GetPlayer(owner) : nullptr;
    CThirdPartyData* data = player ? player->GetThirdPartyData() : nullptr;
    // Built on first use and then kept, since a rebuild would reset the use counts. If nothing
    // qualifies, the list stays empty and the next call tries again. The sex bit is read at this
    // point too, so a later change of portrait leaves a filled list as it is.
    if (data && m_SpeechCandidates.empty()) {
        const int32 sex = LocalSexBit();
        // Pool recordings are tested against the disabled list but not against the sex; the single
        // sounds below are the other way round. A recording found in two pools becomes two
        // candidates, each with its own count.
        for (const ProfileAudioPoolRef& ref : m_Entry.m_AudioPools) {
            const CAudioPool* pool = data->GetAudioPool(ref.m_Pool);
            if (!pool)
                continue;
            for (int32 recording : pool->GetRecordings())
                if (std::find(m_Entry.m_DisabledAudioGUIDs.begin(), m_Entry.m_DisabledAudioGUIDs.end(), recording) ==
                    m_Entry.m_DisabledAudioGUIDs.end())
                    m_SpeechCandidates.push_back({recording, ref.m_Priority, 0});
        }
        for (const ProfileAudioSound& sound : m_Entry.m_AudioGUIDs)
            if (sound.m_Sex.Has(sex))
                m_SpeechCandidates.push_back({sound.m_Sound, sound.m_Priority, 0});
    }
    // The lowest use count per priority decides who may be drawn. With counts 1, 0, 1 in one
    // priority only the second is eligible; once it is used, all three stand at 1 and are eligible
    // again.
    int32 least[kPriorityCount];
    std::fill(std::begin(least), std::end(least), std::numeric_limits<int32>::max());
    for (const SSpeechCandidate& candidate : m_SpeechCandidates)
        if (candidate.m_Priority >= 0 && candidate.m_Priority < kPriorityCount)
            least[candidate.m_Priority] = std::min(least[candidate.m_Priority], candidate.m_UseCount);
    const CProfileDataBalancing* balancing = ProfileDefaultBalancing();
    const auto weightOf = [balancing](int32 priority) { return balancing ? balancing->GetAudioPriority(priority) : 0; };
    // The range test comes first because the priority indexes least; a candidate outside 0 to 4
    // stays in the list but is never drawn.
    const auto eligible = [&least](const SSpeechCandidate& candidate) {
        return candidate.m_Priority >= 0 && candidate.m_Priority < kPriorityCount &&
               candidate.m_UseCount == least[candidate.m_Priority];
    };
    // Weights add up per candidate, not per priority: two eligible recordings of weight 10 and one
    // of weight 30 make 50.
    int64 sum = 0;
    for (const SSpeechCandidate& candidate : m_SpeechCandidates)
        if (eligible(candidate))
            sum += weightOf(candidate.m_Priority);
    m_CandidateWeightSum = static_cast<int32>(std::clamp<int64>(sum, 0, std::numeric_limits<int32>::max()));
    // Also keeps the modulo below from dividing by zero when the balancing is missing or the
    // weights are 0.
    if (m_SpeechCandidates.empty() || m_CandidateWeightSum <= 0)
        return 0;
    const int32 c = std::abs(Platform::CrtRand()) % m_CandidateWeightSum;
    int64 running = 0;
    for (SSpeechCandidate& candidate : m_SpeechCandidates) {
        if (!eligible(candidate))
            continue;
        running += weightOf(candidate.m_Priority);
        if (running >= c) {
            // Takes this recording out of the draw until the others of its priority have caught
            // up. One that is alone in its priority is eligible again at once.
            ++candidate.m_UseCount;
            return candidate.m_Recording;
        }
    }
    return 0;
}

// Zero is not treated alike for all arguments: treaty 0 and object 0 skip their tests, while city
// status 0 matches only entries that hold 0.
bool CThirdPartyMessage::MatchesBasics(int32 role, int32 level, int32 /*profile*/, int32 treaty, int32 object,
                                       int32 cityStatus) const
{
    if (m_Entry.m_Executor != role)
        return false;
    // The bounds lie one above the level: level 2 is compared as 3, so an entry for 3 to 5 matches
    // and one for 1 to 2 does not.
    if (m_Entry.m_MinReputation > level + 1 || m_Entry.m_MaxReputation < level + 1)
        return false;
    if (treaty != 0 && !m_Entry.m_Treaties.Has(treaty))
        return false;
    if (Now() < m_Entry.m_MinPlayTime)
        return false;
    // The wildcard works in one direction only. An event with object 7 needs an entry with object
    // 7; an entry with object 0 does not match it.
    if (object != 0 && object != m_Entry.m_Object)
        return false;
    return m_Entry.m_CityStatus == cityStatus;
}

bool CThirdPartyMessageList::Matches(const CThirdPartyMessage& message, int32 role, int32 level, int32 quest,
                                     int32 profile, int32 treaty, int32 object, int32 cityStatus,
                                     bool checkSpecific) const
{
    if (!message.MatchesBasics(role, level, profile, treaty, object, cityStatus))
        return false;
    const ProfileMessage& entry = message.m_Entry;
    // Profile 0 marks a general entry. It gives way only to a specific one that passes the whole
    // test, quest included, so a specific entry for another reputation does not displace it. The
    // nested call passes false and starts no further scan.
    if (entry.m_ProfileGUID != profile) {
        if (entry.m_ProfileGUID != 0)
            return false;
        // A definition for the given profile takes precedence over a general one.
        if (checkSpecific)
            for (const CThirdPartyMessage& other : m_Messages)
                if (&other != &message && other.m_Entry.m_ProfileGUID == profile &&
                    Matches(other, role, level, quest, profile, treaty, object, cityStatus, false))
                    return false;
    }
    // Covers the event without a quest as well, where both sides are 0.
    if (entry.m_Quest == quest)
        return true;
    if (entry.m_Quest != 0 || quest == 0)
        return false;
    // Only a general entry facing an event with a quest gets this far, and the quest's own
    // definition must allow default messages.
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const CQuestDataContainer* definition = definitions ? definitions->FindByGUID(quest) : nullptr;
    const CQuestDataQuest* group = definition ? definition->GetQuest() : nullptr;
    if (!group || !group->GetUseDefaultMessages())
        return false;
    // A single entry naming this quest shuts out the general ones, even if that entry itself fails
    // on role or level.
    return std::none_of(m_Messages.begin(), m_Messages.end(),
                        [quest](const CThirdPartyMessage& other) { return other.m_Entry.m_Quest == quest; });
}

void CThirdPartyMessageList::Init(const std::vector<ProfileMessage>& entries)
{
    // The messages are made anew, so show times, call counts and speech candidates start over;
    // m_Active keeps its value.
    m_Messages.clear();
    m_Messages.reserve(entries.size());
    for (const ProfileMessage& entry : entries)
        m_Messages.emplace_back(entry);
}

bool CThirdPartyMessageList::Collect(int32 role, int32 level, int32 quest, int32 profile, int32 treaty, int32 object,
                                     int32 cityStatus, std::vector<CThirdPartyMessage*>& out)
{
    CThirdPartyMessage* general = nullptr;
    bool appended = false;
    for (CThirdPartyMessage& message : m_Messages) {
        if (!Matches(message, role, level, quest, profile, treaty, object, cityStatus, true))
            continue;
        if (quest != 0 && message.m_Entry.m_Quest == 0) {
            // Later matches overwrite earlier ones: of three general entries that match a quest
            // event, only the last is handed out. Without a quest, all matching entries are
            // appended.
            general = &message;
            continue;
        }
        out.push_back(&message);
        appended = true;
    }
    if (quest != 0 && !appended && general)
        out.push_back(general);
    // The output is not cleared here, so entries left from an earlier call also make the result
    // true.
    return !out.empty();
}

CThirdPartyMessage* CThirdPartyMessageList::FindFirst(int32 role, int32 level, int32 profile, int32 object)
{
    // Quest, treaty and city status go in as 0: entries tied to a quest or a city status are
    // passed over, and the treaty is not tested. Among several matches the order of the
    // definitions decides.
    for (CThirdPartyMessage& message : m_Messages)
        if (Matches(message, role, level, 0, profile, 0, object, 0, true))
            return &message;
    return nullptr;
}

int32 CThirdPartyMessageList::IndexOf(const CThirdPartyMessage* message) const
{
    // Compares addresses, not contents, so a copy of a message or a null pointer gives -1.
    for (size_t index = 0; index < m_Messages.size(); ++index)
        if (&m_Messages[index] == message)
            return static_cast<int32>(index);
    return -1;
}

bool CThirdPartyMessageList::Serialize(CInOut& ar)
{
    ar.SerializeBool("m_Active", m_Active, CInOut::OPTIONAL);
    // The reputation bounds and the executor are written as a key for finding the definition
    // again; show time and call counts are the state proper. Speech use counts are not saved.
    if (!ar.IsReading()) {
        for (CThirdPartyMessage& message : m_Messages) {
            ar.BeginElement("Message");
            ar.SerializeInt("MinReputation", message.m_Entry.m_MinReputation);
            ar.SerializeInt("MaxReputation", message.m_Entry.m_MaxReputation);
            ar.SerializeInt("TargetPlayer", message.m_Entry.m_Executor);
            ar.SerializeInt("NextShowTime", message.m_NextShowTime);
            ar.SerializeFixedArrayMember("CallCount", message.m_CallCount, CThirdPartyMessage::kPlayerCount);
            ar.EndElement("Message");
        }
        return true;
    }
    ar.ForEachChild([&](const CZQString& child) {
        if (child != "Message")
            return true;
        int32 minimum = 0;
        int32 maximum = 0;
        int32 target = 0;
        // Without the full key the element cannot be assigned, so it is skipped and the
        // definitions stay as they are.
        if (!ar.SerializeInt("MinReputation", minimum) || !ar.SerializeInt("MaxReputation", maximum) ||
            !ar.SerializeInt("TargetPlayer", target))
            return true;
        // Preset to zero because both reads below are optional.
        int32 nextShow = 0;
        int32 counts[CThirdPartyMessage::kPlayerCount] = {};
        ar.SerializeInt("NextShowTime", nextShow, CInOut::OPTIONAL);
        ar.SerializeFixedArrayMember("CallCount", counts, CThirdPartyMessage::kPlayerCount, CInOut::OPTIONAL);
        // The scan does not stop at the first hit: definitions sharing all three key values each
        // take the state, and the last such element read stands.
        for (CThirdPartyMessage& message : m_Messages)
            if (message.m_Entry.m_MinReputation == minimum && message.m_Entry.m_MaxReputation == maximum &&
                message.m_Entry.m_Executor == target) {
                message.m_NextShowTime = nextShow;
                std::copy(std::begin(counts), std::end(counts), std::begin(message.m_CallCount));
            }
        return true;
    });
    return true;
}
