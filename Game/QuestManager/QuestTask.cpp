#include "Game/QuestManager/QuestTask.h"

#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestTaskCatchShip.h"
#include "Game/QuestManager/QuestTaskKillShip.h"
#include "data/QuestDataContainer.h"

std::unique_ptr<CQuestTask> CQuestTask::CreateForQuest(CQuestInstance* instance)
{
    const CQuestDataContainer* definition = instance ? instance->GetDefinition() : nullptr;
    if (!definition)
        return nullptr;
    std::unique_ptr<CQuestTask> task;
    // TODO: least form: the escort-ship, ship-blockade and call-for-help
    // tasks are not built yet; a definition with one of their groups (and no
    // earlier one) gets no task, so its ships are never spawned.
    if (definition->GetCatchShip())
        task = std::make_unique<CQuestTaskCatchShip>();
    else if (!definition->GetEscortShip() && !definition->GetShipBlockade() && definition->GetKillShip())
        task = std::make_unique<CQuestTaskKillShip>();
    if (task) {
        task->m_Owner = instance;
        task->Reset();
    }
    return task;
}
