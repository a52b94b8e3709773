/*
 * Runs one quest from Init to its end for the players who take part. SetState is the centre: it
 * compares and stores states, handles invitations and hands the ends to OnSolved and OnFailed,
 * which close the quest, send messages and count statistics. A shared m_QuestState stands beside
 * one state per player in m_PlayerData, and GetPlayerState decides which of them counts. Delayed
 * steps leave as timed events through ScheduleWorldEvent. Serialize brings back the definition
 * early and the task last, since the task is made from the instance.
 */
#include "Game/QuestManager/QuestInstance.h"

#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestTask.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "csl/CSLDir.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataLinks.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataReward.h"
#include "data/QuestDataStandard.h"
#include "data/QuestDataTasks.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{

// First number of the messages given to ScheduleWorldEvent. The second counts the numbers after it
// and the fourth does the same for the inner part: {255, 5, 2, 3, -1, player, quest} has five
// numbers after the 5 and three after the 3. A new field has to raise both counts.
constexpr int32 kWorldManagerEvent = 255;
constexpr int32 kEventQuestMessage = 3;
constexpr int32 kEventStartQuest = 2;
constexpr int32 kCmdAcceptInvitation = 0x7000001D;
constexpr int32 kCmdDeclineInvitation = 0x7000002D;
constexpr int32 kSolvedSound = 2233;
constexpr int32 kStatisticSolved = 0;
constexpr int32 kStatisticFailed = 1;
constexpr int32 kStatisticSolvedCount = 4;
constexpr int32 kStatisticFailedCount = 5;

int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
int32 LocalPlayer() { return g_GameEngine ? g_GameEngine->m_CurPlayerID : -1; }
CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
CThirdMessageList* MessageWindow() { return g_GameEngine ? g_GameEngine->GetThirdMessageList() : nullptr; }

CThirdPartyManager* ThirdParties()
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    return world ? world->GetThirdPartyManager() : nullptr;
}

void PlayInterfaceSound(int32 soundID)
{
    if (soundID != 0 && CSoundManager::HasInstance())
        CSoundManager::GetInstance()->PlayUISound(soundID);
}

// The event manager gets a bare pointer, so the counts inside the message are the only length that
// goes with it. Without an engine the event is dropped.
void ScheduleWorldEvent(int32 delay, const std::vector<int32>& message)
{
    if (CEventManager* events = g_GameEngine ? g_GameEngine->GetEventManager() : nullptr)
        events->AddTimeEventIn(delay, message.data());
}

} // namespace

CQuestInstance::CQuestInstance() = default;
CQuestInstance::~CQuestInstance() = default;

// Prepares the instance for a new run. The call counts per player are not reset here, so they
// carry over from earlier runs.
void CQuestInstance::Init(int32 questId, int32 owner, const CQuestDataContainer* definition, int32 groupGUID)
{
    m_CheckPreconditionStartTime.clear();
    m_GroupGUID = groupGUID;
    m_QuestID = questId;
    m_PlayerID = owner;
    m_Definition = definition;
    m_QuestState = QuestState::Idle;
    m_QuestInvitationID = -1;
    m_NextReminderTime = 0;
    m_ConnectedHID = 0;
    m_IsFollowUp = false;
    m_LastReachedTime = 0;
    m_LastRewardHonour = 0;
    m_UseItemGUID = 0;
    // Comes after the definition, the ids and the state are set, because CreateForQuest is handed
    // this instance.
    MakeTask();
    bool hasStandard = false;
    const int32 guid = definition ? definition->GetStandardGUID(hasStandard) : 0;
    // Without a standard GUID m_QuestGUID keeps its earlier value; GetQuestGUID hides it behind -1
    // while there is no definition.
    if (hasStandard)
        m_QuestGUID = guid;
    m_PlayerData.clear();
}

void CQuestInstance::MakeTask()
{
    // The old task goes first: it may still point at ships of the last run.
    m_Task.reset();
    // The assignment alone would build the new task before the old one is destroyed, so the reset
    // cannot be folded into it.
    m_Task = CQuestTask::CreateForQuest(this);
}

const CQuestDataQuest* CQuestInstance::GetQuestGroup() const { return m_Definition ? m_Definition->GetQuest() : nullptr; }

int32 CQuestInstance::GetQuestGUID() const { return m_Definition ? m_QuestGUID : -1; }

// A player's own state counts only while the shared one is Running or Invited. With the quest
// Running and player 2 stored as Solved, player 2 gets Solved and a player without an entry gets
// Running; once the shared state is Failed, everyone gets Failed.
int32 CQuestInstance::GetPlayerState(int32 player) const
{
    if (m_QuestState == QuestState::Running || m_QuestState == QuestState::Invited) {
        const auto found = m_PlayerData.find(player);
        if (found != m_PlayerData.end())
            return found->second.m_QuestState;
    }
    return m_QuestState;
}

// Wider than the Running state alone: invited, offered and hidden quests count too. The quest log
// asks this before it sets an automatic reminder.
bool CQuestInstance::IsRunning() const
{
    switch (m_QuestState) {
    case QuestState::Running:
    case QuestState::Invited:
    case QuestState::RewardPending:
    case QuestState::Hidden:
    case QuestState::EscortOffered:
    case QuestState::AwaitingSelection:
    case QuestState::Offered:
        return true;
    default:
        return false;
    }
}

bool CQuestInstance::HasActivePlayer(int32 player) const
{
    // Works on the numeric order of the states: everything from Running to Offered is active
    // except the ones named here. A new state with a value in that range counts as active unless
    // it is added to the list.
    if (m_QuestState < QuestState::Running || m_QuestState > QuestState::Offered || m_QuestState == QuestState::Solved ||
        m_QuestState == QuestState::Failed || m_QuestState == QuestState::WaitingForMessages || m_QuestState == 9)
        return false;
    return m_PlayerData.count(player) != 0;
}

int32 CQuestInstance::GetCallCount(int32 player) const
{
    return player >= 0 && player < 8 ? m_CallCountByPlayer[player] : 0;
}

// The highest count among the eight player slots, never below 0: counts of 0, 3 and 1 give 3.
int32 CQuestInstance::GetMaxCallCount() const
{
    return std::max(0, *std::max_element(std::begin(m_CallCountByPlayer), std::end(m_CallCountByPlayer)));
}

// Measured from m_LastReachedTime, not from the start of the quest; a quest without reward data
// gives 0.
int32 CQuestInstance::GetElapsedTime() const
{
    return m_Definition && m_Definition->GetReward() ? Now() - m_LastReachedTime : 0;
}

bool CQuestInstance::IsSpawnedObject(int32 hid) const
{
    return std::find(m_SpawnedObjects.begin(), m_SpawnedObjects.end(), hid) != m_SpawnedObjects.end();
}

// The list keeps the ids of objects that are gone, so each id is looked up again. Without a world
// the count is 0.
int32 CQuestInstance::CountLiveSpawnedObjects() const
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    int32 count = 0;
    for (int32 hid : m_SpawnedObjects)
        count += world && IsLivingObject(GetHandleByHID(hid, world)) ? 1 : 0;
    return count;
}

void CQuestInstance::SetAllowedToFinish(bool allowed)
{
    if (allowed == m_AllowedToFinishQuest)
        return;
    m_AllowedToFinishQuest = allowed;
    // The goal may be reached at once; the run tells.
    Update();
}

// A follow-up quest answers 5 in place of its own type unless raw is set. Rules that depend on the
// real type, such as IsWinQuest, therefore pass true.
int32 CQuestInstance::GetQuestType(bool raw) const
{
    if (!raw && m_IsFollowUp)
        return 5;
    const CQuestDataQuest* quest = GetQuestGroup();
    return quest ? quest->GetQuestType() : 0;
}

int32 CQuestInstance::GetDifficulty() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    return quest ? quest->GetDifficulty() : 0;
}

int32 CQuestInstance::GetRewardReputation() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    return quest ? quest->GetRewardReputation() : 0;
}

int32 CQuestInstance::GetMission() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    return quest ? quest->GetMission() : 0;
}

bool CQuestInstance::IsWinQuest() const { return GetQuestType(true) == 3; }
bool CQuestInstance::IsHelperQuest() const { return GetQuestType(true) == 2; }
bool CQuestInstance::HasTradeWares() const { return m_Definition && m_Definition->GetTradeWares(); }

// Bit 0 of the special flags takes a quest out of the tally: flags 1 and 3 do, 2 does not. A quest
// without quest data counts.
bool CQuestInstance::CountsInQuestTally() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    return !quest || (quest->GetSpecialFlags() & 1u) == 0;
}

// Needs both the data flag and a neutral owner. Such quests send no invitation, show no end
// effects, and report a solve with reward choice 0 as failed.
bool CQuestInstance::IsAmountChoiceQuest() const
{
    const CQuestDataGetWares* wares = m_Definition ? m_Definition->GetGetWares() : nullptr;
    const CPlayer* owner = FindPlayer(m_PlayerID);
    return wares && wares->GetUserChoosesAmount() && owner && owner->m_Type == PLAYERTYPE_NEUTRAL;
}

// Gates the statistics, the objective report and the solved sound in OnSolved and OnFailed, but
// not their messages.
bool CQuestInstance::ShowsEndEffects() const
{
    const int32 type = GetQuestType(true);
    return type != 2 && type != 4 && type != 6 && !IsAmountChoiceQuest();
}

bool CQuestInstance::IsHiddenQuest() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    return quest && quest->GetIsHiddenQuest();
}

// The local player must have an entry in m_PlayerData; a quest that only others take part in stays
// out of his log.
bool CQuestInstance::IsShownInQuestLog() const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    return !m_HideQuest && quest && quest->GetShowInQuestLog() && m_PlayerData.count(LocalPlayer()) != 0 &&
           m_QuestState != QuestState::Hidden && !m_IsSubQuest;
}

int32 CQuestInstance::GetQuestLogIcon() const
{
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const auto* properties = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    const CQuestDataBalancing* balancing = properties ? properties->GetBalancing() : nullptr;
    if (!balancing)
        return 0;
    int32 entry = GetQuestType();
    // Type 0 has an icon for each difficulty from 1 to 3, at entries 10 to 12: difficulty 2 gives
    // 11. Any other difficulty keeps entry 0.
    if (entry == 0 && GetDifficulty() >= 1 && GetDifficulty() <= 3)
        entry = 9 + GetDifficulty();
    return entry >= 0 && entry < kQuestTypeCount ? balancing->GetQuestLogIcon(entry) : 0;
}

// Returns the id of the message shown, or -1 for none. Player -1 means everyone in m_PlayerData
// and gives the last id that was shown.
int32 CQuestInstance::ShowQuestMessage(int32 kind, int32 player, const std::vector<int32>& accept,
                                       const std::vector<int32>& decline)
{
    if (player == -1) {
        int32 last = -1;
        // The ids are copied first, so the loop does not depend on m_PlayerData staying unchanged
        // while messages go out.
        std::vector<int32> players;
        for (const auto& [id, data] : m_PlayerData)
            players.push_back(id);
        for (int32 id : players)
            if (const int32 shown = ShowQuestMessage(kind, id, accept, decline); shown != -1)
                last = shown;
        return last;
    }
    const CQuestDataQuest* quest = GetQuestGroup();
    // A talking profile speaks through the local message window, so other players get -1 here.
    // Without one the quest's owner is the sender, by way of the third party manager.
    if (quest && quest->GetTalkingProfile() != 0) {
        if (player != LocalPlayer())
            return -1;
        return PostThirdPartyMessage(quest->GetTalkingProfile(), MessageWindow(), kind, accept, decline, -1, 0,
                                     m_QuestID);
    }
    CThirdPartyManager* parties = ThirdParties();
    return parties ? parties->SendQuestAction(accept, kind, m_PlayerID, player, m_QuestID, decline) : -1;
}

int32 CQuestInstance::SendInvitation(int32 player)
{
    if (IsAmountChoiceQuest())
        return -1;
    CThirdMessageList* window = MessageWindow();
    // An invitation still in the window is kept and its id returned. A new one goes out when none
    // is remembered, the remembered one has left the window, or there is no window.
    if (m_QuestInvitationID == -1 || !window || !window->FindMessage(m_QuestInvitationID))
        m_QuestInvitationID = ShowQuestMessage(ThirdPartyMessageType::QUEST_INVITATION_STARTED, player,
                                               {kCmdAcceptInvitation, 3, player, m_QuestID, 0},
                                               {kCmdDeclineInvitation, 2, player, m_QuestID});
    return m_QuestInvitationID;
}

// Player -1 addresses the shared state; entries in m_PlayerData are not set to Idle by this call.
void CQuestInstance::Reset()
{
    SetState(QuestState::Idle, -1);
    if (CThirdMessageList* window = MessageWindow())
        window->CloseQuestMessages(m_QuestID, true);
    EndQuest();
}

void CQuestInstance::ReportObjectiveEnd() const
{
    if (IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr)
        link->ReportObjectiveEnd(m_QuestID, GetDifficulty(), Now() - m_StartTime);
}

// Moves the quest, and the player's entry if there is one, to a state and returns it. The old
// state is the player's own where he has an entry: if player 0 has already failed the quest and
// player 1 is still Running, failing it for player 1 is a real change and runs OnFailed again. A
// repeated state ends early without messages or counts.
int32 CQuestInstance::SetState(int32 state, int32 player, int32 rewardChoice)
{
    int32 oldState = m_QuestState;
    if (const auto found = m_PlayerData.find(player); found != m_PlayerData.end()) {
        oldState = found->second.m_QuestState;
        found->second.m_QuestState = state;
    }
    // A player still Idle in a hidden quest counts as coming from Hidden, which keeps OnFailed
    // from sending a message or counting a failure.
    if (m_QuestState == QuestState::Hidden && oldState == QuestState::Idle)
        oldState = QuestState::Hidden;
    if (state == oldState)
        return state;
    m_QuestState = state;
    // Tested before OnFailed runs EndQuest, while the quest's data still describes the run.
    if (state == QuestState::Failed && IsShownInQuestLog() && g_Balancing)
        PlayInterfaceSound(g_Balancing->GetUISounds()->m_QuestFailed);
    CThirdMessageList* window = MessageWindow();
    // The local player's invitation goes whatever state follows. The id returns to -1 so that
    // SendInvitation does not look for the removed message.
    if (oldState == QuestState::Invited && m_QuestInvitationID != -1 && player == LocalPlayer()) {
        if (window)
            window->RemoveMessageByID(m_QuestInvitationID);
        m_QuestInvitationID = -1;
    }
    switch (state) {
    case QuestState::Running:
        // Covers an acceptance by a player other than the local one; for the local player the id
        // is already -1 here.
        if (oldState == QuestState::Invited && m_QuestInvitationID != -1) {
            if (window)
                window->RemoveMessageByID(m_QuestInvitationID);
            m_QuestInvitationID = -1;
        }
        break;
    case QuestState::Invited:
        if (const auto found = m_PlayerData.find(player); found != m_PlayerData.end()) {
            const CQuestDataQuest* quest = GetQuestGroup();
            const int32 most = quest ? quest->GetMaxAutoInvitations() : 0;
            // A limit of 0 means no limit. With a limit of 2 the third invitation is not sent,
            // though the state still becomes Invited. The count rises only when SendInvitation
            // returns a message id.
            if ((most == 0 || found->second.m_AutoInvitationCallCount < most) && SendInvitation(player) != -1)
                ++found->second.m_AutoInvitationCallCount;
        }
        break;
    case QuestState::Solved:
        OnSolved(oldState, player, rewardChoice);
        break;
    case QuestState::Failed:
        OnFailed(oldState, player);
        break;
    case QuestState::Offered:
        SendStartMessage(player);
        break;
    default:
        break;
    }
    // The manager hears of the end after the handlers have finished, and only if the state really
    // changed.
    if (state == QuestState::Solved || state == QuestState::Failed)
        if (CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr)
            if (CQuestManager* manager = world->GetQuestManager())
                manager->NotifyQuestEnded(m_QuestGUID);
    return state;
}

void CQuestInstance::FailForEveryPlayer()
{
    // Each player hears of it and has it counted; the list may change meanwhile.
    std::vector<int32> players;
    for (const auto& [id, data] : m_PlayerData)
        players.push_back(id);
    // A quest without players still has to reach Failed, so the shared state is moved alone; the
    // loop below then has nothing to do.
    if (players.empty())
        SetState(QuestState::Failed, -1);
    for (const int32 id : players)
        SetState(QuestState::Failed, id);
}

// Ends the quest where nobody else can go on, then deals with message, bonuses, follow-ups, AI
// module and statistics in that order.
void CQuestInstance::OnSolved(int32 /*oldState*/, int32 player, int32 rewardChoice)
{
    const CQuestDataQuest* quest = GetQuestGroup();
    // The quest closes if one solver is enough or if the solver is the only participant. Otherwise
    // EndQuest is not called, as others still take part.
    if ((quest && quest->GetOnlyOnePlayerMaySolveQuest()) ||
        (m_PlayerData.size() == 1 && m_PlayerData.begin()->first == player))
        EndQuest();
    const int32 kind = IsAmountChoiceQuest() && rewardChoice == 0 ? ThirdPartyMessageType::QUEST_FAILED
                                                                  : ThirdPartyMessageType::QUEST_FINISHED;
    const CQuestDataReward* reward = m_Definition ? m_Definition->GetReward() : nullptr;
    int32 messageID = -1;
    // With a delay the message comes later through the event, messageID stays -1, and the bonuses
    // below are not written to any message.
    if (reward && reward->GetRewardDelay() != 0)
        ScheduleWorldEvent(reward->GetRewardDelay(),
                           {kWorldManagerEvent, 6, kEventQuestMessage, 4, kind, m_PlayerID, player, m_QuestID});
    else
        messageID = ShowQuestMessage(kind, player);
    int32 honour = GetHonourReward(player);
    // Honour adds up when m_LastReachedTime is the current game time: 10 remembered and 5 now give
    // 15, which is shown and remembered in turn.
    if (m_LastReachedTime == Now())
        honour += m_LastRewardHonour;
    m_LastRewardHonour = honour;
    CThirdMessageList* window = MessageWindow();
    CThirdMessage* message = window && messageID != -1 ? window->FindMessage(messageID) : nullptr;
    if (message && honour != 0)
        message->m_HonourBonus = honour;
    if (message && GetRewardReputation() != 0)
        message->m_ReputationBonus = GetRewardReputation();
    if (const CQuestDataFollowUpQuest* followUps = m_Definition ? m_Definition->GetFollowUpQuest() : nullptr)
        for (const SQuestFollowUpItem& item : followUps->GetFollowUpQuests())
            if (item.m_FollowUpQuest != m_QuestGUID)
                ScheduleWorldEvent(item.m_FollowUpQuestTime,
                                   {kWorldManagerEvent, 5, kEventStartQuest, 3, -1, player, item.m_FollowUpQuest});
    if (quest && !quest->GetModuleCall().IsEmpty()) {
        std::string name = quest->GetModuleCall().GetString();
        // The first lower-case letter, wherever it stands, becomes upper case before hashing, so
        // "moduleA" is hashed as "ModuleA". The casts to unsigned char are needed because islower
        // and toupper are undefined for negative char values.
        const auto lower = std::find_if(name.begin(), name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
        if (lower != name.end())
            *lower = static_cast<char>(std::toupper(static_cast<unsigned char>(*lower)));
        const int32 parameters[] = {2, 1, m_QuestID};
        if (CKIControlEngine* ai = g_GameEngine ? g_GameEngine->GetKIControlEngine() : nullptr)
            ai->StartKIModuleByHash(HashString(name.c_str()), m_PlayerID, parameters);
    }
    // Statistics go to the solver whoever he is, while the sound is played only when he is the
    // local player.
    if (ShowsEndEffects()) {
        if (CPlayer* solver = FindPlayer(player)) {
            solver->AddStatistic(kStatisticSolved, m_QuestGUID, 1);
            solver->AddStatistic(kStatisticSolvedCount, 0, 1);
        }
        ReportObjectiveEnd();
        if (player == LocalPlayer())
            PlayInterfaceSound(kSolvedSound);
    }
}

// Unlike OnSolved this ends the quest at once, however many players take part.
void CQuestInstance::OnFailed(int32 oldState, int32 player)
{
    EndQuest();
    if (!IsAmountChoiceQuest() && oldState != QuestState::Hidden)
        ShowQuestMessage(ThirdPartyMessageType::QUEST_FAILED, player);
    if (ShowsEndEffects()) {
        // A quest that fails out of Hidden changes no player statistics, but its end is still
        // reported below.
        if (oldState != QuestState::Hidden) {
            if (CPlayer* loser = FindPlayer(player)) {
                loser->AddStatistic(kStatisticFailed, m_QuestID, 1);
                loser->AddStatistic(kStatisticFailedCount, 0, 1);
            }
        }
        ReportObjectiveEnd();
    }
}

// Stores the map as alternating "k" and "v" children. Data without the element counts as success
// and adds no entries.
bool CQuestInstance::SerializePlayerData(CInOut& ar)
{
    if (ar.IsReading() && !ar.HasElement("m_PlayerData"))
        return true;
    if (!ar.BeginElement("m_PlayerData"))
        return false;
    bool ok = true;
    if (!ar.IsReading()) {
        for (auto& [player, data] : m_PlayerData) {
            // Map keys are const and SerializeInt takes a variable it can write to, hence the
            // copy.
            int32 key = player;
            ar.SerializeInt("k", key);
            ar.BeginElement("v");
            ok = SerializeQuestPlayerState(ar, data) && ok;
            ar.EndElement("v");
        }
    } else {
        // Lives outside the callback so that a "k" is remembered until its "v" arrives; the key
        // therefore has to come first in each pair. A key that appears twice keeps the later
        // value.
        int32 key = 0;
        ar.ForEachChild([&](const CZQString& child) {
            if (child == "k") {
                ok = ar.SerializeIntText(ar.GetCurrentNode(), key) && ok;
            } else if (child == "v") {
                CQuestPlayerData data;
                ok = SerializeQuestPlayerState(ar, data) && ok;
                m_PlayerData[key] = data;
            }
            return true;
        });
    }
    ar.EndElement("m_PlayerData");
    return ok;
}

bool CQuestInstance::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    ar.SerializeIntDefault("m_QuestState", m_QuestState, 0);
    int32 guid = GetQuestGUID();
    ar.SerializeInt("QuestGUID", guid);
    if (reading) {
        const CQuestDefinitions* definitions = GetQuestDefinitions();
        // Everything else rests on the definition, so an unknown GUID stops the reading here with
        // false, before the remaining fields.
        m_Definition = definitions ? definitions->FindByGUID(guid) : nullptr;
        if (!m_Definition)
            return false;
        m_QuestGUID = guid;
    }
    // Data without the array has one count for all, which goes to every slot: a count of 3 becomes
    // 3 for players 0 to 7.
    if (reading && !ar.HasElement("m_CallCountByPlayer")) {
        int32 count = 0;
        ar.SerializeIntDefault("m_CallCount", count, 0);
        std::fill(std::begin(m_CallCountByPlayer), std::end(m_CallCountByPlayer), count);
    } else {
        ar.SerializeFixedArrayMember("m_CallCountByPlayer", m_CallCountByPlayer, 8, CInOut::OPTIONAL);
    }
    ar.SerializeArrayMember("m_SubQuests", m_SubQuests, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_PlayerID", m_PlayerID, 0);
    SerializePlayerData(ar);
    ar.SerializeIntDefault("m_QuestID", m_QuestID, -1);
    ar.SerializeIntDefault("m_StartTime", m_StartTime, -1);
    ar.SerializeIntDefault("m_QuestInvitationID", m_QuestInvitationID, -1);
    ar.SerializeIntDefault("m_QuestObjectID", m_QuestObjectID, 0);
    ar.SerializeIntDefault("m_FinishCount", m_FinishCount, 0);
    ar.SerializeIntDefault("m_NextReminderTime", m_NextReminderTime, 0);
    ar.SerializePosition("m_QuestObjectPosition", m_QuestObjectPosition, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_ConnectedHID", m_ConnectedHID, 0);
    if (!reading || ar.HasElement("m_RewardChoices"))
        m_RewardChoices.Serialize(ar);
    SerializeTransActionItems(ar, "m_TransActionItems", m_TransActionItems);
    ar.SerializeArrayMember("m_SpawnedObjects", m_SpawnedObjects, CInOut::OPTIONAL);
    ar.SerializeArrayMember("m_Islands", m_Islands, CInOut::OPTIONAL);
    ar.SerializeByteDefault("m_HideQuest", m_HideQuest, false);
    ar.SerializeIntDefault("m_InfluenceObjectID", m_InfluenceObjectID, 0);
    ar.SerializeByteDefault("m_IsSingleQuest", m_IsSingleQuest, false);
    ar.SerializePosition("m_SpawnPosition", m_SpawnPosition, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_LastRewardHonour", m_LastRewardHonour, 0);
    ar.SerializeIntDefault("m_LastReachedTime", m_LastReachedTime, 0);
    ar.SerializeIntDefault("m_LastReachedPlayerID", m_LastReachedPlayerID, -1);
    ar.SerializeIntDefault("m_UseItemGUID", m_UseItemGUID, 0);
    ar.SerializeByteDefault("m_AllowedToFinishQuest", m_AllowedToFinishQuest, true);
    ar.SerializeKeyValueMap("m_CheckPreconditionStartTime", m_CheckPreconditionStartTime, CInOut::OPTIONAL);
    ar.SerializeByteDefault("m_IsSubQuest", m_IsSubQuest, false);
    ar.SerializeIntDefault("m_LastRewardChoice", m_LastRewardChoice, 0);
    ar.SerializeIntDefault("m_NeededObjectsWithoutProblems", m_NeededObjectsWithoutProblems, 0);
    ar.SerializeIntDefault("m_SpawnedShipHID", m_SpawnedShipHID, 0);
    ar.SerializeByteDefault("m_ObjectSelected", m_ObjectSelected, false);
    ar.SerializeIntDefault("m_NextAllowedStartTime", m_NextAllowedStartTime, 0);
    ar.SerializeArrayMember("m_Wrecks", m_Wrecks, CInOut::OPTIONAL);
    ar.SerializeArrayMember("m_PingObjects", m_PingObjects, CInOut::OPTIONAL);
    // Made only after the fields above are read, since the task is created from this instance. The
    // task's own data is then read into it; without an "m_Task" element it stays as created.
    if (reading)
        MakeTask();
    if (m_Task && (!reading || ar.HasElement("m_Task"))) {
        if (ar.BeginElement("m_Task")) {
            m_Task->Serialize(ar);
            ar.EndElement("m_Task");
        }
    }
    return true;
}
