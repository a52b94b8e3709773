/*
 * Holds three groups of a quest definition as typed fields: the quest's own settings, the
 * conditions for offering it and the conditions for solving it. Each group is a CQuestData
 * constructed with a container and overrides Serialize and CopyFromDefaults; the rest of its
 * interface mostly hands out stored values. Nothing here evaluates a condition, the getters only
 * report what is held. Sets of table indexes are kept as bits, in a plain uint32 or in an
 * SQuestNameSet, and the methods that test one bit check the index first. The two per-level arrays
 * are read without such a check.
 */
#pragma once
// The groups that make a definition a quest and decide when it is offered
// and when it is solved: Quest, Preconditions and WinConditions.

#include "data/QuestDataContainer.h"

#include <vector>

// The quest's own settings: texts, rewards, reminders and the quests or groups it switches on and
// off. Other quests, groups and texts appear as plain int32 values, so nothing in this class
// proves that a referenced definition exists.
class CQuestDataQuest : public CQuestData {
public:
    // A compile-time constant of the class, so code that knows just the type can name the group
    // without having an object of it. It has to differ between the group classes, as it is what
    // tells them apart.
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_QUEST;
    // Explicit, so a container pointer never turns into a temporary quest group by implicit
    // conversion.
    explicit CQuestDataQuest(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    bool GetEnabled() const { return m_Enabled; }
    int32 GetMaxCallCount() const { return m_MaxCallCount; }
    bool GetInvitationNeeded() const { return m_InvitationNeeded; }
    // A QuestType index.
    int32 GetQuestType() const { return m_QuestType; }
    int32 GetQuestInfoText() const { return m_QuestInfoText; }
    int32 GetQuestStoryText() const { return m_QuestStoryText; }
    // This and the other list getters return a reference to the member, not a copy. It is valid
    // only as long as this group lives, and iterators into it are lost when the list is filled
    // again; copy the list if it must outlast either.
    const std::vector<int32>& GetActivatedQuestGroups() const { return m_ActivatedQuestGroups; }
    const std::vector<int32>& GetDisabledQuestGroups() const { return m_DisabledQuestGroups; }
    const std::vector<int32>& GetDisabledQuestsOnStart() const { return m_DisabledQuestsOnStart; }
    const std::vector<int32>& GetActivatedQuests() const { return m_ActivatedQuests; }
    const std::vector<int32>& GetDisabledQuests() const { return m_DisabledQuests; }
    bool GetUseDefaultMessages() const { return m_UseDefaultMessages; }
    bool GetShowInQuestLog() const { return m_ShowInQuestLog; }
    bool GetShowIfReachedAtStart() const { return m_ShowIfReachedAtStart; }
    int32 GetMoneyToPay() const { return m_MoneyToPay; }
    int32 GetRewardMoney() const { return m_RewardMoney; }
    int32 GetRewardHonour() const { return m_RewardHonour; }
    bool GetContinuousQuest() const { return m_ContinuousQuest; }
    int32 GetReminderTime() const { return m_ReminderTime; }
    int32 GetMaxReminderRepeat() const { return m_MaxReminderRepeat; }
    int32 GetReminderTimeIncrement() const { return m_ReminderTimeIncrement; }
    const CZQString& GetModuleCall() const { return m_ModuleCall; }
    bool GetIsEndQuest() const { return m_IsEndQuest; }
    bool GetNeedsNativeConnection() const { return m_NeedsNativeConnection; }
    int32 GetQuestItem() const { return m_QuestItem; }
    bool GetShowMinimapPing() const { return m_ShowMinimapPing; }
    bool GetIsHiddenQuest() const { return m_IsHiddenQuest; }
    int32 GetMaxAutoInvitations() const { return m_MaxAutoInvitations; }
    int32 GetWaitForMessageTime() const { return m_WaitForMessageTime; }
    // World distance in 20.12 fixed point.
    int64 GetShipRange() const { return m_ShipRange; }
    int32 GetTalkingProfile() const { return m_TalkingProfile; }
    bool GetShowQuestArrow() const { return m_ShowQuestArrow; }
    const std::vector<CZQString>& GetMinimapAreas() const { return m_MinimapAreas; }
    int32 GetQuestPoolCooldown() const { return m_QuestPoolCooldown; }
    int32 GetQuestSender() const { return m_QuestSender; }
    bool GetAllowPlayerToDenyQuest() const { return m_AllowPlayerToDenyQuest; }
    // A QuestDifficulty index.
    int32 GetDifficulty() const { return m_Difficulty; }
    // The raw mask, bit i standing for PlayerType index i: a value of 5 (binary 101) allows types
    // 0 and 2. Use IsAllowedPlayerType to ask about a single type.
    uint32 GetAllowedPlayerTypes() const { return m_AllowedPlayerTypes; }
    // A PlayerType index; false outside 0..5.
    bool IsAllowedPlayerType(int32 playerType) const
    {
        // The range tests must stay in front of the shift, because shifting a 32-bit value by a
        // negative count or by 32 and more is undefined. With a mask of 5, type 2 gives 5 & 4 = 4
        // and so true, type 1 gives 5 & 2 = 0 and so false.
        return playerType >= 0 && playerType < kPlayerTypeCount && (m_AllowedPlayerTypes & (1u << playerType)) != 0;
    }
    void SetAllowedPlayerType(int32 playerType, bool on);
    // A StatusIcon index.
    int32 GetItemInfo() const { return m_ItemInfo; }
    // An ExecutionPlace index.
    int32 GetExecutionPlace() const { return m_ExecutionPlace; }
    const CZQString& GetQuestArea() const { return m_QuestArea; }
    int32 GetQuestObjectInfoIcon() const { return m_QuestObjectInfoIcon; }
    bool GetShowQuestObjectPings() const { return m_ShowQuestObjectPings; }
    int32 GetQuestBlockTime() const { return m_QuestBlockTime; }
    // A MissionType index.
    int32 GetMission() const { return m_Mission; }
    // The raw mask; HasSpecialFlag reads bits 0 and 1 of it and ignores the higher ones.
    uint32 GetSpecialFlags() const { return m_SpecialFlags; }
    // A QuestSpecialFlag index; false outside 0..1.
    bool HasSpecialFlag(int32 flag) const
    {
        // Same order as in IsAllowedPlayerType: range first, then shift. A mask of 2 answers true
        // for flag 1 and false for flag 0, while flag 2 is refused before the mask is looked at.
        return flag >= 0 && flag < kQuestSpecialFlagCount && (m_SpecialFlags & (1u << flag)) != 0;
    }
    void SetSpecialFlag(int32 flag, bool on);
    int32 GetPingItem() const { return m_PingItem; }
    bool GetLateEntry() const { return m_LateEntry; }
    bool GetOnlyOnePlayerMaySolveQuest() const { return m_OnlyOnePlayerMaySolveQuest; }
    int32 GetRewardReputation() const { return m_RewardReputation; }
    // Population level 0..10; no range check.
    int32 GetHonourRewardFactor(int32 level) const { return m_HonourRewardFactor[level]; }

private:
    // The initialisers in this section give a newly constructed group defined values before
    // anything is read into it; a quest starts out disabled. A new scalar field needs one too, or
    // its getter would return an indeterminate value.
    bool m_Enabled = false;
    int32 m_MaxCallCount = 0;
    bool m_InvitationNeeded = false;
    int32 m_QuestType = 0;
    int32 m_QuestInfoText = 0;
    int32 m_QuestStoryText = 0;
    std::vector<int32> m_ActivatedQuestGroups;
    std::vector<int32> m_DisabledQuestGroups;
    std::vector<int32> m_DisabledQuestsOnStart;
    std::vector<int32> m_ActivatedQuests;
    std::vector<int32> m_DisabledQuests;
    bool m_UseDefaultMessages = false;
    bool m_ShowInQuestLog = false;
    bool m_ShowIfReachedAtStart = false;
    int32 m_MoneyToPay = 0;
    int32 m_RewardMoney = 0;
    int32 m_RewardHonour = 0;
    bool m_ContinuousQuest = false;
    int32 m_ReminderTime = 0;
    int32 m_MaxReminderRepeat = 0;
    int32 m_ReminderTimeIncrement = 0;
    CZQString m_ModuleCall;
    bool m_IsEndQuest = false;
    bool m_NeedsNativeConnection = false;
    int32 m_QuestItem = 0;
    bool m_ShowMinimapPing = false;
    bool m_IsHiddenQuest = false;
    int32 m_MaxAutoInvitations = 0;
    int32 m_WaitForMessageTime = 0;
    // In 20.12 fixed point 4096 is one unit: a range of 10 units is stored as 40960, and half a
    // unit as 2048. Multiplying two such values gives 24 fraction bits, so a product must be
    // shifted right by 12 before it is compared with this field.
    int64 m_ShipRange = 0;
    int32 m_TalkingProfile = 0;
    bool m_ShowQuestArrow = false;
    std::vector<CZQString> m_MinimapAreas;
    int32 m_QuestPoolCooldown = 0;
    int32 m_QuestSender = 0;
    bool m_AllowPlayerToDenyQuest = false;
    int32 m_Difficulty = 0;
    // Zero means that no player type is allowed, not that all are: IsAllowedPlayerType answers
    // false for each index until a bit is set.
    uint32 m_AllowedPlayerTypes = 0;
    int32 m_ItemInfo = 0;
    int32 m_ExecutionPlace = 0;
    CZQString m_QuestArea;
    int32 m_QuestObjectInfoIcon = 0;
    bool m_ShowQuestObjectPings = false;
    int32 m_QuestBlockTime = 0;
    int32 m_Mission = 0;
    uint32 m_SpecialFlags = 0;
    int32 m_PingItem = 0;
    bool m_LateEntry = false;
    bool m_OnlyOnePlayerMaySolveQuest = false;
    int32 m_RewardReputation = 0;
    // One entry per population level, 11 in all, set to zero by the empty braces.
    // GetHonourRewardFactor indexes it directly, so the caller must keep the level within 0..10;
    // 11 would already read past the array.
    int32 m_HonourRewardFactor[kQuestLevelCount] = {};
};

// The conditions tied to offering the quest. Single limits are plain numbers, ranges are lists of
// records with a minimum and a maximum, and choices from a name table are SQuestNameSet members
// whose width follows from the size of the table.
class CQuestDataPreconditions : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_PRECONDITIONS;
    using TreatySet = SQuestNameSet<kTreatyStatusCount>;
    using CityStatusSet = SQuestNameSet<kSettlementLevelCount>;
    using IntermediateSet = SQuestNameSet<kIntermediateLevelCount>;
    using SpecialSet = SQuestNameSet<kSpecialPreconditionCount>;
    using MissionSet = SQuestNameSet<kMissionTypeCount>;

    explicit CQuestDataPreconditions(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetPlayingTime() const { return m_PlayingTime; }
    // Population level indexes.
    int32 GetMinPlayerLevel() const { return m_MinPlayerLevel; }
    int32 GetMaxPlayerLevel() const { return m_MaxPlayerLevel; }
    int32 GetResidentCount() const { return m_ResidentCount; }
    // Word 0 is the complete set here: 8 treaty states need (8 + 31) / 32 = 1 word. Bit i is state
    // i, so a value of 6 means states 1 and 2.
    uint32 GetTreatyState() const { return m_TreatyState.GetWord(0); }
    // Hands out the member itself for changing, and edits through it take effect in this group at
    // once. It is not const, so code that holds a const group has to use GetTreatyState or
    // HasTreatyState. The other getters ending in Set work alike.
    TreatySet& GetTreatyStateSet() { return m_TreatyState; }
    // False outside 0..7.
    bool HasTreatyState(int32 treaty) const { return m_TreatyState.Test(treaty); }
    int32 GetIslandCount() const { return m_IslandCount; }
    int32 GetMaxIslandCount() const { return m_MaxIslandCount; }
    int32 GetBeggarsNeeded() const { return m_BeggarsNeeded; }
    int32 GetAmbassadorsNeeded() const { return m_AmbassadorsNeeded; }
    int32 GetNeededHonourPoints() const { return m_NeededHonourPoints; }
    // Ten city states also fit into one word, so word 0 holds the whole set.
    uint32 GetCityStatusNeeded() const { return m_CityStatusNeeded.GetWord(0); }
    CityStatusSet& GetCityStatusNeededSet() { return m_CityStatusNeeded; }
    // False outside 0..9.
    bool HasCityStatusNeeded(int32 status) const { return m_CityStatusNeeded.Test(status); }
    // Word 0..3 of the 108-bit set.
    uint32 GetIntermediateLevelNeeded(int32 word) const { return m_IntermediateLevelNeeded.GetWord(word); }
    // The way to change single levels: Set on the returned set picks the word and bit itself and
    // ignores an index outside the table, so callers need no word arithmetic.
    IntermediateSet& GetIntermediateLevelNeededSet() { return m_IntermediateLevelNeeded; }
    // False outside 0..107.
    bool HasIntermediateLevelNeeded(int32 level) const { return m_IntermediateLevelNeeded.Test(level); }
    const std::vector<SQuestObjectRange>& GetNeededObjects() const { return m_NeededObjects; }
    const std::vector<int32>& GetAvailableAssets() const { return m_AvailableAssets; }
    int32 GetPreconditionCheckDuration() const { return m_PreconditionCheckDuration; }
    bool GetFarmsInDesertNeeded() const { return m_FarmsInDesertNeeded; }
    const std::vector<SQuestCounterRange>& GetPlayerCounter() const { return m_PlayerCounter; }
    const std::vector<SQuestTimedAction>& GetFirstTimeActions() const { return m_FirstTimeActions; }
    int32 GetTradingAmount() const { return m_TradingAmount; }
    // Population level 0..10; no range check.
    int32 GetResidentsNeeded(int32 level) const { return m_ResidentsNeeded[level]; }
    int32 GetSelectedObject() const { return m_SelectedObject; }
    const std::vector<SQuestBuildingRange>& GetNeededBuildings() const { return m_NeededBuildings; }
    int32 GetNeededSolvedQuests() const { return m_NeededSolvedQuests; }
    int32 GetSelectedPreset() const { return m_SelectedPreset; }
    bool GetAllPlayersNeeded() const { return m_AllPlayersNeeded; }
    bool GetWarWithCorsairNeeded() const { return m_WarWithCorsairNeeded; }
    // Five conditions fit into one word. CQuestDataWinConditions keeps its own mask over the same
    // indexes; the two are independent of each other.
    uint32 GetSpecialPreconditions() const { return m_SpecialPreconditions.GetWord(0); }
    SpecialSet& GetSpecialPreconditionsSet() { return m_SpecialPreconditions; }
    // False outside 0..4.
    bool HasSpecialPrecondition(int32 condition) const { return m_SpecialPreconditions.Test(condition); }
    uint32 GetStartedMissions() const { return m_StartedMissions.GetWord(0); }
    MissionSet& GetStartedMissionsSet() { return m_StartedMissions; }
    // False outside 0..16.
    bool HasStartedMission(int32 mission) const { return m_StartedMissions.Test(mission); }
    const std::vector<SQuestActionRange>& GetLastTimeActions() const { return m_LastTimeActions; }

private:
    int32 m_PlayingTime = 0;
    int32 m_MinPlayerLevel = 0;
    int32 m_MaxPlayerLevel = 0;
    int32 m_ResidentCount = 0;
    TreatySet m_TreatyState;
    int32 m_IslandCount = 0;
    int32 m_MaxIslandCount = 0;
    int32 m_BeggarsNeeded = 0;
    int32 m_AmbassadorsNeeded = 0;
    int32 m_NeededHonourPoints = 0;
    CityStatusSet m_CityStatusNeeded;
    // 108 names take (108 + 31) / 32 = 4 words. Level 70 is bit 6 of word 2, since 70 / 32 = 2 and
    // 70 % 32 = 6, and the last word uses bits 0..11 for levels 96..107.
    // GetIntermediateLevelNeeded passes its word number on unchecked, so it must be 0..3.
    IntermediateSet m_IntermediateLevelNeeded;
    std::vector<SQuestObjectRange> m_NeededObjects;
    std::vector<int32> m_AvailableAssets;
    int32 m_PreconditionCheckDuration = 0;
    bool m_FarmsInDesertNeeded = false;
    std::vector<SQuestCounterRange> m_PlayerCounter;
    std::vector<SQuestTimedAction> m_FirstTimeActions;
    int32 m_TradingAmount = 0;
    // Indexed by population level 0..10 like the honour factors of the quest group, and likewise
    // without a check in its getter. A level that is not filled in stays at zero.
    int32 m_ResidentsNeeded[kQuestLevelCount] = {};
    int32 m_SelectedObject = 0;
    std::vector<SQuestBuildingRange> m_NeededBuildings;
    int32 m_NeededSolvedQuests = 0;
    int32 m_SelectedPreset = 0;
    bool m_AllPlayersNeeded = false;
    bool m_WarWithCorsairNeeded = false;
    SpecialSet m_SpecialPreconditions;
    MissionSet m_StartedMissions;
    std::vector<SQuestActionRange> m_LastTimeActions;
};

// The conditions tied to solving the quest. It reuses the record types of the preconditions where
// the same kind of range is needed, but its object ranges also carry an area name, which those of
// the preconditions do not have.
class CQuestDataWinConditions : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_WINCONDITIONS;
    explicit CQuestDataWinConditions(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const std::vector<SQuestCounterRange>& GetPlayerCounterToWin() const { return m_PlayerCounterToWin; }
    const std::vector<SQuestObjectAreaRange>& GetObjectsToWin() const { return m_ObjectsToWin; }
    const std::vector<int32>& GetAvailableAssetsToWin() const { return m_AvailableAssetsToWin; }
    // A field of its own, separate from GetNeedsNativeConnection of the quest group; changing one
    // leaves the other as it is.
    bool GetNativeConnectionNeeded() const { return m_NativeConnectionNeeded; }
    // PlayerAction indexes.
    const std::vector<int32>& GetFirstTimeActionsToWin() const { return m_FirstTimeActionsToWin; }
    int32 GetQuestRunningTime() const { return m_QuestRunningTime; }
    uint32 GetSpecialWinconditions() const { return m_SpecialWinconditions; }
    // A SpecialPrecondition index; false outside 0..4.
    bool HasSpecialWincondition(int32 condition) const
    {
        // The same indexes as in HasSpecialPrecondition, tested on a plain uint32 instead of a
        // name set. A mask of 18 (binary 10010) answers true for conditions 1 and 4; index 5 is
        // refused before the shift.
        return condition >= 0 && condition < kSpecialPreconditionCount &&
               (m_SpecialWinconditions & (1u << condition)) != 0;
    }
    void SetSpecialWincondition(int32 condition, bool on);

private:
    std::vector<SQuestCounterRange> m_PlayerCounterToWin;
    std::vector<SQuestObjectAreaRange> m_ObjectsToWin;
    std::vector<int32> m_AvailableAssetsToWin;
    bool m_NativeConnectionNeeded = false;
    std::vector<int32> m_FirstTimeActionsToWin;
    int32 m_QuestRunningTime = 0;
    // Zero stands for no special condition. One word is enough as long as the table has at most 32
    // names; a longer one would need an SQuestNameSet like the preconditions use.
    uint32 m_SpecialWinconditions = 0;
};
