#pragma once
// One quest of the running world, taken through its whole life: offered,
// started, watched, solved or failed, rewarded and made available again.
// Every state change goes through SetState, which carries out what the
// change means (messages, statistics, follow-ups, the task told).

#include "Game/QuestManager/QuestPlayerData.h"
#include "Game/QuestManager/QuestReward.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CInOut;
class CQuestDataContainer;
class CQuestDataQuest;
class CQuestTask;

// The instance's and each player's state.
namespace QuestState
{
enum : int32 {
    Idle = 0,
    Disabled = 1,
    Running = 2,
    Invited = 3,
    Solved = 4,
    Failed = 5,
    RewardPending = 6,
    Hidden = 7,
    WaitingForMessages = 8,
    EscortOffered = 10,
    AwaitingSelection = 11,
    Offered = 12,
};
} // namespace QuestState

class CQuestInstance
{
public:
    CQuestInstance();
    virtual ~CQuestInstance();
    CQuestInstance(const CQuestInstance&) = delete;
    CQuestInstance& operator=(const CQuestInstance&) = delete;

    void Init(int32 questId, int32 owner, const CQuestDataContainer* definition, int32 groupGUID);
    // The only way a state changes; answers the new state.
    int32 SetState(int32 state, int32 player, int32 rewardChoice = 0);
    // Back to Idle: every message of the quest closed, the run ended.
    void Reset();
    // False when a read quest GUID names no quest definition.
    bool Serialize(CInOut& ar);

    int32 GetPlayerState(int32 player) const;
    bool IsRunning() const;
    bool HasActivePlayer(int32 player) const;
    int32 GetCallCount(int32 player) const;
    int32 GetMaxCallCount() const;
    int32 GetQuestGUID() const;
    int32 GetElapsedTime() const;
    bool IsSpawnedObject(int32 hid) const;
    void AddSpawnedObject(int32 hid) { m_SpawnedObjects.push_back(hid); }
    // The spawned objects that still live.
    int32 CountLiveSpawnedObjects() const;
    void SetAllowedToFinish(bool allowed);
    int32 GetGroupGUID() const { return m_GroupGUID; }
    bool IsFollowUp() const { return m_IsFollowUp; }
    void SetFollowUp(bool followUp) { m_IsFollowUp = followUp; }

    // Queries over the definition.
    const CQuestDataContainer* GetDefinition() const { return m_Definition; }
    const CQuestDataQuest* GetQuestGroup() const;
    // 5 while the follow-up flag is set, unless the raw value is asked for.
    int32 GetQuestType(bool raw = false) const;
    int32 GetDifficulty() const;
    int32 GetRewardReputation() const;
    int32 GetMission() const;
    bool IsWinQuest() const;
    bool IsHelperQuest() const;
    bool HasTradeWares() const;
    // Bit 0 of the quest group's special flags is clear (true without quest group).
    bool CountsInQuestTally() const;
    bool IsAmountChoiceQuest() const;
    bool ShowsEndEffects() const;
    bool IsShownInQuestLog() const;
    bool IsHiddenQuest() const;
    int32 GetQuestLogIcon() const;

    // The quest's messages (-1: every taking-part player); the message id or -1.
    int32 ShowQuestMessage(int32 kind, int32 player, const std::vector<int32>& accept = {},
                           const std::vector<int32>& decline = {});
    int32 SendInvitation(int32 player);
    // Cleans up after a run.
    void EndQuest();
    CQuestTask* GetTask() const { return m_Task.get(); }

    // Saved, in savegame order.
    int32 m_QuestState = QuestState::Idle;
    int32 m_CallCountByPlayer[8] = {};
    std::vector<int32> m_SubQuests;
    int32 m_PlayerID = -1;
    std::map<int32, CQuestPlayerData> m_PlayerData;
    int32 m_QuestID = -1;
    int32 m_StartTime = -1;
    int32 m_QuestInvitationID = -1;
    int32 m_QuestObjectID = 0;
    int32 m_FinishCount = 0;
    int32 m_NextReminderTime = 0;
    CFixedVector3 m_QuestObjectPosition;
    int32 m_ConnectedHID = 0;
    CQuestRewardChoices m_RewardChoices;
    std::vector<TransActionItem> m_TransActionItems;
    std::vector<int32> m_SpawnedObjects;
    std::vector<int32> m_Islands;
    bool m_HideQuest = false;
    int32 m_InfluenceObjectID = 0;
    bool m_IsSingleQuest = false;
    CFixedVector3 m_SpawnPosition;
    int32 m_LastRewardHonour = 0;
    int32 m_LastReachedTime = 0;
    int32 m_LastReachedPlayerID = -1;
    int32 m_UseItemGUID = 0;
    bool m_AllowedToFinishQuest = true;
    std::map<int32, int32> m_CheckPreconditionStartTime;
    bool m_IsSubQuest = false;
    int32 m_LastRewardChoice = 0;
    int32 m_NeededObjectsWithoutProblems = 0;
    int32 m_SpawnedShipHID = 0;
    bool m_ObjectSelected = false;
    int32 m_NextAllowedStartTime = 0;
    std::vector<int32> m_Wrecks;
    std::vector<int32> m_PingObjects;

private:
    void MakeTask();
    bool SerializePlayerData(CInOut& ar);
    void ReportObjectiveEnd() const;
    void OnSolved(int32 oldState, int32 player, int32 rewardChoice);
    void OnFailed(int32 oldState, int32 player);

    const CQuestDataContainer* m_Definition = nullptr;
    int32 m_QuestGUID = 0;
    std::unique_ptr<CQuestTask> m_Task;
    // Not saved.
    int32 m_GroupGUID = 0;
    bool m_IsFollowUp = false;
    int32 m_ReminderCount = 0;
    std::vector<int32> m_ProblemObjects;
};
