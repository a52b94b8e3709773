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

CQuestInstance* CQuestPoolList::FindQuestInstance(int32 instanceId) const
{
    const auto found = m_Instances.find(instanceId);
    return found != m_Instances.end() ? found->second : nullptr;
}
