/*
 * Places the blockading ships once, at the quest's start, then has the first ship's player guard
 * the spot, and drops the quest item when the last ship is gone. The ships are recorded in the
 * quest's list of spawned objects, on which OnShipDestroyed relies. Nothing is spawned later, so a
 * ship skipped at the start is not replaced.
 */
#include "Game/QuestManager/QuestTaskShipBlockade.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/QuestManager/QuestInstance.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataSea.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>

namespace
{

constexpr int64 kSpawnRadius = int64 {5} << 12;
constexpr int32 kSpawnModeFree = 0;
constexpr int32 kBlockadeIcon = 72;

} // namespace

void CQuestTaskShipBlockade::OnStartQuest()
{
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    const CQuestDataShipBlockade* data = definition ? definition->GetShipBlockade() : nullptr;
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    // Without an owner there is no definition and so no data, which is why m_Owner is used
    // unchecked from here on.
    if (!data || !world)
        return;
    // The execution object, else the owner's warehouse on its main island.
    const int32 execution = m_Owner->GetExecutionObject();
    // An execution object whose ID no longer resolves gives null as well and leads to the same
    // fallback as none at all.
    CHandle* target = execution > 0 ? GetHandleByHID(execution, world) : nullptr;
    if (!target)
        target = GetHandleByHID(world->GetIslandObject(m_Owner->m_PlayerID), world);
    // A count above 0 also guarantees that the loop runs and gives place a value before it is
    // stored as the spawn position.
    if (!target || data->GetBlockingShipCount() <= 0)
        return;
    m_Owner->m_QuestObjectID = target->m_ID;
    int32 blockader = -1;
    CFixedVector3 place;
    // The place is worked out anew in each pass, so that the spot found for one ship does not
    // become the starting point of the next search.
    for (int32 i = 0; i < data->GetBlockingShipCount(); ++i) {
        // The quest's own area, else off the blockaded object's front.
        if (!GetQuestAreaCentre(place)) {
            const int64 distance = data->GetBlockadeDistanceToKontor();
            place = target->m_Position;
            // The product is formed first and then shifted down by 12 bits to undo the scale of
            // the cosine: a factor of 2048 and a distance of 8192 move the place by 4096.
            place.m_x += FixedCos(target->m_Direction) * distance >> 12;
            place.m_z += FixedSin(target->m_Direction) * distance >> 12;
            place.m_y = 0;
        }
        int32 direction = 0;
        // A failed search skips the ship.
        if (!CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, kSpawnRadius, kSpawnModeFree))
            continue;
        // The ship is created with player -1; the blockading player is read back from its handle
        // after the marking.
        CBaseObject* created =
            world->CreateObject(-1, data->GetBlockingShipType(), 0, &place, target->m_Direction, 0);
        CHandle* ship = created ? GetHandleByHID(created->m_ID, world) : nullptr;
        if (!ship)
            continue;
        // The first ship gives the blockading player and carries the marker.
        MarkQuestShip(*ship, i == 0 ? kBlockadeIcon : 0);
        m_Owner->AddSpawnedObject(ship->m_ID);
        if (i == 0)
            blockader = ship->m_PlayerID;
    }
    m_Owner->m_SpawnPosition = place;
    // The blockader's free ships hold the place.
    if (blockader >= 0)
        if (CAIComputer* computer = AIFleet::ComputerOf(blockader))
            computer->m_ShipGroupManager.GuardWithFreeShips(place, data->GetBlockadeProtectionRadius());
}

void CQuestTaskShipBlockade::OnShipDestroyed(int32 shipHID, int32 /*player*/)
{
    const CQuestDataContainer* definition = m_Owner ? m_Owner->GetDefinition() : nullptr;
    const CQuestDataShipBlockade* data = definition ? definition->GetShipBlockade() : nullptr;
    // Both tests are needed: the live count alone would also be 0 when some unrelated ship sinks
    // later. Of three ships, the first two losses leave 2 and 1 and do nothing, the third leaves 0
    // and drops the item. The sunk ship must therefore no longer count as live when this runs.
    if (!data || m_Owner->CountLiveSpawnedObjects() != 0 || !m_Owner->IsSpawnedObject(shipHID))
        return;
    DropQuestItem(shipHID, data->GetBlockadeKilledMessage());
}
