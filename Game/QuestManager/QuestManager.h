#pragma once
// The quest manager of the running world: it prepares the quest definitions
// at game start, builds the quest pools and starts quests on request.

#include "Game/QuestManager/QuestPoolList.h"
#include "Game/QuestManager/QuestReward.h"
#include "platform/PlatformTypes.h"

// TODO: least form (issue "Quests from start to reward"): the definitions'
// preparation, the pools and the quest starts are not built; only the calls
// of the world manager are here, and none of them does its work yet.
class CQuestManager {
public:
    void PrepareDefinitions();
    void CreatePools();
    // Reloads the quest definitions after a data reload request.
    bool LoadQuestDefinitions();
    // Starts the quest of the GUID for the player from the owner; the
    // instance id, -1 when it did not start.
    int32 StartQuest(int32 owner, int32 player, int32 questGUID);

    CQuestPoolList& GetQuestPoolList() { return m_QuestPoolList; }
    CQuestRewardPoolManager& GetRewardPoolManager() { return m_RewardPools; }

private:
    CQuestPoolList m_QuestPoolList;
    CQuestRewardPoolManager m_RewardPools;
};
