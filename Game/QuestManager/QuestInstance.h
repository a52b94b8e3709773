#pragma once
// One quest of the running world, taken through its whole life: offered,
// started, watched, solved or failed, rewarded and made available again.
// Every state change goes through SetState, which carries out what the
// change means (messages, statistics, follow-ups, the task told).

#include "Game/QuestManager/QuestPlayerData.h"
#include "Game/QuestManager/QuestReward.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "world/WorldArea.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CBaseObject;
class CHandle;
class CInOut;
class CIsland;
class CIslandRecord;
class CQuestDataContainer;
class CQuestDataPuzzlePicture;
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

// The game's next random number modulo the range (0 for a range below 1 or
// without a game engine): every participant draws the same.
int32 QuestRandom(int32 range);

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
    // State 5 for every taking-part player (for player -1 when none takes part).
    void FailForEveryPlayer();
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
    // The group of a read instance (the savegame does not keep it).
    void RestoreGroupGUID(int32 groupGUID) { m_GroupGUID = groupGUID; }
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
    // Takes the definition of the stored GUID again (null when it is gone).
    void RelinkDefinition();

    // --- Start ---------------------------------------------------------------
    // player -1: every player whose preconditions hold. The quest id, or -1
    // when it runs already, waits for a quiet message list, lacks a required
    // sub-quest or is already being started further up the start chain.
    int32 StartQuest(int32 player, int32 questObjectHID = 0, CWorldArea* area = nullptr,
                     const std::vector<int32>* islands = nullptr, bool forced = false, int32 parentQuestID = 0);
    void AssignPlayers(int32 player, int32 parentQuestID);
    void BuildTransactionItems();
    int32 GetTargetCount() const;
    void RevealHiddenQuest();
    int32 CollectMapIslands(std::vector<int32>& out, int32 needed) const;
    // The island a puzzle quest's units go to for the player.
    int32 GetPuzzleIsland(int32 player, CWorldArea* area, bool selectGoal) const;
    // The puzzle units of every taking-part player, listed as spawned.
    void SpawnPuzzleUnits(const CQuestDataPuzzlePicture& puzzle, CWorldArea* area, bool selectGoal);
    // The island's middle lies in the world's playable diamond.
    static bool IsIslandInsideWorld(const CIslandRecord& record);
    void SpawnQuestObjects(CWorldArea* area);
    CHandle* SpawnObjectAt(int32 guid, int32 minDistanceToLand, const CFixedVector3& position);
    // The quest item floats at the ship for the ship's owner; with a message
    // id the message is posted about the floating item. The item's HID, 0
    // for none.
    int32 DropQuestItem(const CHandle& ship, int32 messageID) const;
    // One human slot, AllowPlayerToDenyQuest and not hidden.
    bool NeedsStartConfirmation() const;
    CWorldArea* GetQuestArea() const;

    // --- Availability, preconditions and goals --------------------------------
    bool CanStart(bool skipUseItemCheck);
    bool CheckPreconditionsForDuration(int32 player);
    bool CheckPreconditions(int32 player);
    bool IsStillValid();
    bool IsReached(int32 player);
    // The follow-up chain of the definition; a cycle gives false.
    bool CheckFollowUpChain(const CQuestDataContainer* definition) const;
    bool IslandHasNeededGoods(const CIsland* island, int32 player) const;
    // The player's living ships with cargo closer than "ShipRange" to the object.
    bool CollectShipsInRange(int32 player, int32 centreHID, std::vector<int32>& out) const;
    bool HasNeededGoodsInShips(const std::vector<int32>& ships, const std::vector<TransActionItem>& goods) const;
    int32 GetTradeGoldGoal(int32 player) const;
    // The player's living units of each get-ships entry near the quest
    // object, up to the entry's count; false when an entry has fewer.
    bool CollectNearbyUnits(int32 player, std::vector<int32>& out) const;
    // The player's ships in range of the owner's main warehouse that carry
    // prestige items; false without that warehouse.
    bool CollectPrestigeShips(int32 player, std::vector<int32>& out) const;
    // The player owns an object of an asset of the feature nation's
    // "FeatureLevel" table; false without that player, profile or table.
    bool HasFeatureOfNation(int32 player) const;
    // Each GUID may be built by the player on his main island.
    bool AreAssetsAvailable(int32 player, const std::vector<int32>& guids) const;
    // The connection counters: each empties the problem list, sets total to
    // the number of the player's objects it examined and answers how many of
    // them have the problem (listed in the problem list). -1: unknown.
    int32 CountFarms(int32 player, bool radiusFarms, int32& total);
    int32 CountFarmsWithoutFertility(int32 player, int32& total);
    int32 CountOverloadedFactories(int32 player, int32& total);
    int32 CountHousesWithoutMarketplace(int32 player, int32& total);
    int32 CountBuildingsWithoutWarehouseConnection(int32 player, int32& total);
    const std::vector<int32>& GetProblemObjects() const { return m_ProblemObjects; }
    int32 GetHonourReward(int32 player) const;
    int32 GetTimeLimit() const;
    // What the quest log shows of the reward: "RewardMoney" - "MoneyToPay"
    // plus the money of entry n of the chosen reward; whether anything shows.
    int32 GetMoneyReward(int32 entry) const;
    bool HasVisibleReward() const;
    // The reward the player is offered now; empty while none was drawn.
    const CQuestReward& GetCurrentReward() const { return m_RewardChoices.GetChoice(m_LastRewardChoice); }

    // --- Run and solving ---------------------------------------------------------
    int32 Update();
    int32 Solve(int32 player, int32 rewardChoice, bool removePlayer);
    void RestartForPlayer(int32 player);
    void DeliverGoods(int32 player);
    CHandle* SpawnRewardShip(int32 player, int32 guid);
    int32 GetRemainingTime() const;
    // The time left to accept an offered escort: "MaxWaitingTime" after the
    // start while the offer stands; -1 otherwise.
    int32 GetRemainingEscortTime() const;
    int32 GetDeliveryKind() const;
    int32 GetExecutionObject() const;
    int32 GetExecutionIsland(int32 player) const;
    int32 GetRewardDelay() const;

    // --- Display ---------------------------------------------------------------
    int32 SendStartMessage(int32 player);
    int32 SendReminder(int32 player);
    void SetQuestObject(int32 hid);
    void ShowObjectMarker(int32 hid);
    void ClearQuestObject();
    int32 GetObjectIcon(const CHandle* object) const;
    void ShowPings(int32 player, bool on);
    void OnObjectSelected(int32 hid);
    // The living water transports that carry goods of this quest.
    std::vector<int32> QuestGoodsCarriers() const;
    void ShowQuestObject(int32 player);
    void ReloadQuestGoods();
    void AddPingObject(int32 hid);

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
    void AddRewardChoiceGoods(int32 choice);
    void DeliverThroughWarehouse(int32 islandId, int32 player);
    void DeliverThroughShips(std::vector<int32> ships);
    // A loaded amount of a local player's ship: a floating notice while it
    // is selected, and a note for its goods notice.
    void NoteLoadedGoods(const CHandle& ship, int32 key, int32 amount,
                         std::map<int32, std::map<int32, int32>>& notes) const;
    // The units near the quest object pass to the owner (made anew for him).
    void HandOverNearbyUnits(int32 player);
    // Takes the prestige items out of the player's ships at the owner's
    // warehouse; the sum of their prestige points.
    int64 CollectPrestige(int32 player);
    bool CheckPlayerBasics(int32 player) const;
    bool CheckPreconditionGroup(int32 player);
    bool CheckSpecialCondition(int32 condition, int32 player) const;
    bool CheckFollowUpChain(const CQuestDataContainer* definition, std::vector<int32>& visited) const;
    // The goal side of a counter: no problem object and at least the
    // number of objects counted at the start.
    bool HasNoProblems(int32 problems, int32 total) const;
    // The player's living objects of a kind judged one by one: -1 not
    // counted, 0 counted, 1 counted with a problem (listed).
    int32 CountProblemObjects(int32 player, int32 kind, const std::function<int32(CHandle&)>& examine, int32& total);

    const CQuestDataContainer* m_Definition = nullptr;
    int32 m_QuestGUID = 0;
    std::unique_ptr<CQuestTask> m_Task;
    // Not saved.
    int32 m_GroupGUID = 0;
    bool m_IsFollowUp = false;
    int32 m_ReminderCount = 0;
    std::vector<int32> m_ProblemObjects;
};
