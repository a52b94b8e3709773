#pragma once
// The global tuning of the quest system: reward weights and amount ranges,
// money by population level, quest-log icons, native trade odds, time
// modulators and the texts of the player counters. Readers use the group of
// the family's property defaults; a quest's own Balancing is kept but idle.

#include "data/QuestDataContainer.h"

class CQuestDataBalancing : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_BALANCING;
    static constexpr int32 NATIVE_CLASS_COUNT = 3; // "Low", "Normal", "Many"
    static constexpr int32 NATIVE_OUTCOME_COUNT = 4; // "Failed", "Few", "Normal", "Many"

    explicit CQuestDataBalancing(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Accessors without range checks; callers pass valid indexes.
    int32 GetRewardPercentage(int32 rewardPriority) const { return m_RewardPercentages[rewardPriority]; }
    const SQuestPercentageRange& GetRewardAmountModulator(int32 rewardAmount) const
    {
        return m_RewardAmountModulator[rewardAmount];
    }
    const SQuestMoneyAmounts& GetRewardMoneyAmounts(int32 level) const { return m_RewardMoneyAmounts[level]; }
    const int32& GetQuestLogIcon(int32 questType) const { return m_QuestTypes[questType]; }
    int32 GetNativeRewardPriority(int32 amountClass, int32 outcome) const
    {
        return m_NativeRewardPriorities[amountClass][outcome];
    }
    int32 GetNativeProductModulator(int32 amountClass) const { return m_NativeProductModulator[amountClass]; }
    int32 GetQuestTimeModulator() const { return m_QuestTimeModulator; }
    const SQuestCounterName& GetPlayerCounterName(int32 counter) const { return m_PlayerCounterNames[counter]; }
    int32 GetWorldSizeTimeModulator(int32 worldSize) const { return m_WorldSizeTimeModulator[worldSize]; }
    int32 GetOccidentRewardPercentage() const { return m_OccidentRewardPercentage; }

    // The money of a reward: Min of the level's range for the amount name,
    // plus the random number modulo (Max - Min) when Max is above Min.
    // 0 for a level or amount outside the tables.
    int32 DrawRewardMoney(int32 level, int32 rewardAmount, int32 random) const;

    // The group's part of "DefaultContainerValues": its item-default records.
    static void ReadContainerValues(CInOut& ar);

private:
    int32 m_RewardPercentages[kQuestPriorityCount] = {};
    SQuestPercentageRange m_RewardAmountModulator[kAmountLevelCount];
    SQuestMoneyAmounts m_RewardMoneyAmounts[kQuestLevelCount];
    int32 m_QuestTypes[kQuestTypeCount] = {};
    int32 m_NativeRewardPriorities[NATIVE_CLASS_COUNT][NATIVE_OUTCOME_COUNT] = {};
    int32 m_NativeProductModulator[NATIVE_CLASS_COUNT] = {};
    int32 m_QuestTimeModulator = 0;
    SQuestCounterName m_PlayerCounterNames[kStatisticCount];
    int32 m_WorldSizeTimeModulator[kWorldSizeCount] = {};
    int32 m_OccidentRewardPercentage = 0;
};
