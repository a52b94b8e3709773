/*
 * Builds the task that fits a ship quest and gives the tasks three shared helpers: dropping the
 * quest item, marking a spawned ship and finding the centre of the quest area. All three reach the
 * quest through m_Owner, which CreateForQuest sets once the task exists. Each helper tests what it
 * depends on and returns early, or with 0 or false, when that is absent.
 */
#include "Game/QuestManager/QuestTask.h"

#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestTaskCallForHelp.h"
#include "Game/QuestManager/QuestTaskCatchShip.h"
#include "Game/QuestManager/QuestTaskEscortShip.h"
#include "Game/QuestManager/QuestTaskKillShip.h"
#include "Game/QuestManager/QuestTaskShipBlockade.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/SharedRecords.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataSea.h"
#include "engine/base/FixedVector.h"
#include "world/WorldArea.h"

std::unique_ptr<CQuestTask> CQuestTask::CreateForQuest(CQuestInstance* instance)
{
    const CQuestDataContainer* definition = instance ? instance->GetDefinition() : nullptr;
    if (!definition)
        return nullptr;
    std::unique_ptr<CQuestTask> task;
    // The groups are tried in a fixed order, so a definition with both a catch ship and a kill
    // ship group gets the catch ship task. With none of the five the task stays null.
    if (definition->GetCatchShip())
        task = std::make_unique<CQuestTaskCatchShip>();
    else if (definition->GetEscortShip())
        task = std::make_unique<CQuestTaskEscortShip>();
    else if (definition->GetShipBlockade())
        task = std::make_unique<CQuestTaskShipBlockade>();
    else if (definition->GetKillShip())
        task = std::make_unique<CQuestTaskKillShip>();
    else if (definition->GetCallForHelpQuest())
        task = std::make_unique<CQuestTaskCallForHelp>();
    if (task) {
        // The owner is set before Reset so that an override can already use it. OnStartQuest is
        // left to the caller.
        task->m_Owner = instance;
        task->Reset();
    }
    return task;
}

int32 CQuestTask::DropQuestItem(int32 shipHID, int32 messageID) const
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    const CHandle* ship = world && shipHID != 0 ? GetHandleByHID(shipHID, world) : nullptr;
    return ship && m_Owner ? m_Owner->DropQuestItem(*ship, messageID) : 0;
}

void CQuestTask::MarkQuestShip(CHandle& ship, int32 icon) const
{
    constexpr int32 kQuestShipFlag = 0x40;
    // The flag comes before the checks below, so a ship with icon 0 or without an info layer still
    // gets it.
    ship.m_HandleFlags |= kQuestShipFlag;
    auto* info = icon != 0 ? dynamic_cast<CPropertyInfoLayer*>(ship.GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
    if (!info || !g_GameEngine || !m_Owner)
        return;
    InfoLayerData marker;
    marker.m_Type = icon;
    const int32 local = g_GameEngine->m_CurPlayerID;
    // A mask with one bit for the local player: id 3 gives 1 << 3 = 8. An id out of range gives 0,
    // which avoids an invalid shift.
    marker.m_ShowToPlayerID = local >= 0 && local < CGameEngine::kPlayerCount ? 1 << local : 0;
    marker.m_QuestID = m_Owner->m_QuestID;
    info->AddInfo(marker);
}

bool CQuestTask::GetQuestAreaCentre(CFixedVector3& centre) const
{
    const CWorldArea* area = m_Owner ? m_Owner->GetQuestArea() : nullptr;
    if (!area)
        return false;
    const CFixedVector2 point = CWorldArea::GetPointListCentre(*area);
    centre = CFixedVector3(point.m_x, 0, point.m_z);
    return true;
}
