#pragma once
// The message definitions a third party carries from its AI profile, one
// list per message type: filtered by the acting player's role, the
// reputation and the quest, treaty, object, profile and city status of an
// event, then fired through their gates (next show time, call counts,
// intervals, chance).

#include "data/ProfileDataRecords.h"
#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CProfileDataContainer;

// The names of the message types the third parties use beside the list's own.
namespace ThirdPartyMessageType
{
enum : int32 {
    ACTIVATE_KONTOR_FIRST_TIME = 2,
    ACTIVATE_KONTOR_TROOPS_ON_ISLAND = 3,
    ALLY_KILLED = 7,
    ALLY_WITH_ENEMY = 8,
    ASSISTANCE_EXECUTED = 10,
    DIPLOMACY_MENU_SELECTED = 23,
    DIPLOMACY_TALK = 24,
    FIRST_CONTACT = 25,
    HELP_ENEMY_UNIT_KILLED = 26,
    ICE_AGE = 27,
    KONTOR_TALK = 32,
    KILLED = 33,
    MILITARY_PRODUCED = 42,
    MILITARY_PRODUCED_AT_CPU = 43,
    LEVEL_PEASANT_REACHED = 35,
    LEVEL_CITIZEN_REACHED = 36,
    LEVEL_PATRICIAN_REACHED = 37,
    LEVEL_NOBLEMAN_REACHED = 38,
    OTHER_SHIP_KILLED = 44,
    QUEST_INVITATION_CANCELLED = 49,
    QUEST_REMINDER = 51,
    SHIP_KILLED = 57,
    SHIP_SELECT = 58,
    TRADING_FINISHED = 60,
    TRADING_TALK = 62,
    TRIBUTE_PAYED = 65,
    WAR_WITH_ALLY = 68,
    WAR_WITH_ENEMY = 69,
    TREATY_ACCEPTED = 82,
    TREATY_DISSOLVED = 85,
    QUEST_FINISHED_ENEMY = 97,
    LEVEL_AMBASSADOR_REACHED = 100,
    TALK_ABOUT_CHARACTER = 109,
    FUNCTION_NOT_AVAILABLE_STREET = 111,
    FUNCTION_NOT_AVAILABLE_COOLDOWN = 112,
    FUNCTION_NOT_AVAILABLE_SHUTDOWN = 113,
    FUNCTION_NOT_AVAILABLE_WARES = 114,
    FUNCTION_QUEST_STARTED = 115,
    FUNCTION_QUEST_REMINDER = 116,
    FUNCTION_QUEST_INVITATION_STARTED = 117,
    FUNCTION_QUEST_INVITATION_CANCELLED = 119,
    FUNCTION_FINISHED = 120,
    FUNCTION_FAILED = 121,
    FUNCTION_RUNNING = 122,
    FUNCTION_AVAILABLE = 173,
    FUNCTION_EXECUTED = 174,
    OBJECT_BUILD = 196,
    UNIT_KILLED = 197,
    CITYSTATUS_REACHED = 198,
    QUEST_FINISHED_PROFILE = 202,
    TREATY_WITH_RIVAL = 209,
    TREATY_WITH_FRIEND = 210,
    QUEST_FINISHED_RIVAL = 211,
    QUEST_FINISHED_FRIEND = 212,
    TRIBUTE_PAID_RIVAL = 213,
    TRIBUTE_PAID_FRIEND = 214,
    RIVAL_KILLED = 215,
    FRIEND_KILLED = 216,
    SHIP_PRODUCED = 219,
};
// The types that the local player's own GUI alone raises: their chance is
// drawn from the C library, so their state changes travel as a command.
bool IsRaisedByLocalGUI(int32 type);
} // namespace ThirdPartyMessageType

// The reactions of a definition ("Reaction").
namespace ThirdPartyReaction
{
enum : int32 {
    None = 0,
    IncreaseReputation,
    DecreaseReputation,
    SetReputation_01,
    SetReputation_02,
    SetReputation_03,
    SetReputation_04,
    DeclareWar,
    CallForHelp,
    SetTradeTreaty,
    SetAlliance,
    EnableShipTrade,
    DisableShipTrade,
};
} // namespace ThirdPartyReaction

// The role of the acting player towards the player concerned ("Executor").
namespace ThirdPartyExecutor
{
enum : int32 { None = 0, Player = 1, Self = 2, Third = 3 };
} // namespace ThirdPartyExecutor

// The recordings of one audio pool of a third party's profile.
class CAudioPool
{
public:
    // From the owner profile's audio group; stays empty without one.
    void Init(const CProfileDataContainer* profile, int32 pool);
    const std::vector<int32>& GetRecordings() const { return m_Recordings; }

private:
    std::vector<int32> m_Recordings;
};

struct SSpeechCandidate {
    int32 m_Recording = 0;
    int32 m_Priority = 0;
    int32 m_UseCount = 0;
};

class CThirdPartyMessage
{
public:
    static constexpr int32 kPlayerCount = 30;

    CThirdPartyMessage() = default;
    explicit CThirdPartyMessage(const ProfileMessage& entry) : m_Entry(entry) {}
    virtual ~CThirdPartyMessage() = default;
    CThirdPartyMessage(const CThirdPartyMessage&) = default;
    CThirdPartyMessage& operator=(const CThirdPartyMessage&) = default;

    // The recording GUID of the spoken line, 0 when none (C library draw).
    int32 ChooseSpeech(int32 owner);
    // The matching rule, quest aside.
    bool MatchesBasics(int32 role, int32 level, int32 profile, int32 treaty, int32 object, int32 cityStatus) const;

    int32 m_NextShowTime = 0;
    int32 m_CallCount[kPlayerCount] = {};
    ProfileMessage m_Entry;
    std::vector<SSpeechCandidate> m_SpeechCandidates;
    int32 m_CandidateWeightSum = 0;
};

class CThirdPartyMessageList : public CAccess
{
public:
    bool Serialize(CInOut& ar) override;
    void Init(const std::vector<ProfileMessage>& entries);
    void Clear() { m_Messages.clear(); }
    // Appends the matching definitions; true when the output holds one.
    bool Collect(int32 role, int32 level, int32 quest, int32 profile, int32 treaty, int32 object, int32 cityStatus,
                 std::vector<CThirdPartyMessage*>& out);
    CThirdPartyMessage* FindFirst(int32 role, int32 level, int32 profile, int32 object);
    bool IsEmpty() const { return m_Messages.empty(); }
    int32 GetCount() const { return static_cast<int32>(m_Messages.size()); }
    CThirdPartyMessage* GetAt(int32 index)
    {
        return index >= 0 && index < GetCount() ? &m_Messages[static_cast<size_t>(index)] : nullptr;
    }
    int32 IndexOf(const CThirdPartyMessage* message) const;

    bool m_Active = true;

private:
    bool Matches(const CThirdPartyMessage& message, int32 role, int32 level, int32 quest, int32 profile, int32 treaty,
                 int32 object, int32 cityStatus, bool questIsGeneralFallback) const;

    std::vector<CThirdPartyMessage> m_Messages;
};
