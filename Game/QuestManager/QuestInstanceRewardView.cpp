// The reward as the quest log shows it.

#include "Game/QuestManager/QuestInstance.h"

#include "Game/GameEngine/GameEngine.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataReward.h"

// Sums the quest's own money, less what must be paid, with one drawn choice's share, and tells
// whether a reward should be shown, a check that reuses that sum for choice 0.
int32 CQuestInstance::GetMoneyReward(int32 entry) const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    int32 money = quest ? quest->GetRewardMoney() - quest->GetMoneyToPay() : 0;
    if (entry >= 0 && entry < m_RewardChoices.m_Choices && entry < CQuestRewardChoices::kMaxChoices)
        money += m_RewardChoices.m_Rewards[entry].m_RewardMoney;
    return money;
}

bool CQuestInstance::HasVisibleReward() const
{
    const CQuestDataReward* reward = m_Definition ? m_Definition->GetReward() : nullptr;
    // The definition's own switch comes first: it hides the reward even when money or honour would
    // be paid.
    if (reward && !reward->GetShowQuestReward())
        return false;
    const int32 local = g_GameEngine ? g_GameEngine->m_CurPlayerID : -1;
    if (GetMoneyReward(0) > 0 || GetHonourReward(local) > 0)
        return true;
    return reward && m_RewardChoices.m_Choices > 0 && !GetCurrentReward().m_RewardProducts.empty();
}
