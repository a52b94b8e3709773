#include "Game/QuestManager/QuestManager.h"

#include "data/QuestDefinitions.h"

void CQuestManager::PrepareDefinitions()
{
    // TODO: least form (issue "Quests from start to reward"): once per
    // manager, the follow-up and sub-quest sets from the quest definitions;
    // they are not prepared. The reward pools are.
    if (const CQuestDefinitions* definitions = GetQuestDefinitions())
        for (const auto& [guid, definition] : definitions->GetRewardPoolDefinitions())
            m_RewardPools.AddPool(definition);
}

void CQuestManager::CreatePools()
{
    // TODO: least form (issue "Quests from start to reward"): the players of
    // the special AI profiles are activated and each player 0..29 gets its
    // quest pool. No pool is made.
}

bool CQuestManager::LoadQuestDefinitions()
{
    // TODO: least form (issue "Quests from start to reward"): the reload of
    // the quest definitions file after a data reload request. Nothing is
    // reloaded, so the answer is a failure.
    return false;
}

int32 CQuestManager::StartQuest(int32, int32, int32)
{
    // TODO: least form (issue "Quests from start to reward"): the pool list
    // starts the quest instance. No quest starts.
    return -1;
}
