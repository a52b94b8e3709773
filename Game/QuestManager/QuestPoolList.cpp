#include "Game/QuestManager/QuestPoolList.h"

void CQuestPoolList::Update()
{
    // TODO: nothing to update before pools exist.
}

void CQuestPoolList::RefreshQuestFlags()
{
    // TODO: nothing to refresh before pools exist.
}

bool CQuestPoolList::CreatePoolForPlayer(int32)
{
    // TODO: pools come with the quest engine.
    return false;
}
