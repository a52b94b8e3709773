#include "Game/QuestManager/QuestManager.h"

void CQuestManager::PrepareDefinitions()
{
    // TODO: needs the quest definitions family.
}

void CQuestManager::CreatePools()
{
    // TODO: pools come with the quest engine.
}

bool CQuestManager::LoadQuestDefinitions()
{
    // TODO: needs the quest definitions family.
    return false;
}

int32 CQuestManager::StartQuest(int32, int32, int32)
{
    // TODO: quest instances come with the quest engine.
    return -1;
}
