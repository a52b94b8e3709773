// The ship's side of a map quest: a standing ship near an island charts it
// while it carries the quest's goods, and delivers them after the quest's time.

#include "Game/Island/PropertyShip.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/PropertyDataContainer.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataTasks.h"

namespace
{

// Null until the engine exists, so each caller tests the result before using it.
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }

CPropertyTransport* TransportOf(const CBaseObject* object)
{
    return object ? static_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
}

} // namespace

// Looks the quest up in the quest manager's pool; id 0 stands for no quest and finds nothing. The
// instance pointer is written on every path, null included, so a caller can tell a quest that is
// gone from one whose definition has no map quest data.
const CQuestDataMapQuest* CPropertyShip::FindMapQuestData(int32 questId, const CQuestInstance** instance) const
{
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    const CQuestInstance* found = quests && questId != 0 ? quests->GetQuestPoolList().FindQuestInstance(questId) : nullptr;
    if (instance)
        *instance = found;
    const CQuestDataContainer* container = found ? found->GetDefinition() : nullptr;
    return container ? container->GetMapQuest() : nullptr;
}

// Each ware must be aboard in its full amount, each listed item at least once. With 20 of a ware
// asked for, 19 aboard fail. A quest that asks for nothing passes, but a ship without transport
// never does.
bool CPropertyShip::CarriesMapQuestGoods(const CQuestDataMapQuest& data) const
{
    const CPropertyTransport* transport = TransportOf(m_Owner);
    if (!transport)
        return false;
    for (int32 ware = 0; ware < kWareCount; ++ware) {
        const int32 amount = data.GetMapProducts(ware);
        if (amount > 0 && transport->GetAmountOf(ware, 0) < amount)
            return false;
    }
    for (const int32 item : data.GetMapItems())
        if (transport->GetAmountOf(item, 0) <= 0)
            return false;
    return true;
}

// Works as a small state machine that is polled: m_MapQuestID is 0 while the ship looks for a
// quest, and set while it waits for m_MapEndTime. A call either starts a charting, waits, or ends
// it; it never starts and delivers in the same call.
void CPropertyShip::UpdateMapQuest()
{
    // 1. Moving away cancels the charting.
    if (IsMoving()) {
        // The island ID is only set while a charting runs, so a ship that merely sails by does no
        // work here. The goods are still aboard at this point, as they are unloaded only at the
        // delivery.
        if (m_MapIslandID != 0)
            SetMapQuestRunning(false);
        return;
    }
    // 2.
    const CPlayer* player = GetPlayer();
    CPropertyTransport* transport = TransportOf(m_Owner);
    CWorldManager* world = World();
    // Only players with nation ID 0 chart islands. The test follows the cancelling above, so
    // moving ends a charting whatever it says.
    if (!player || player->m_NationID != 0 || !transport || !world)
        return;
    const int32 owner = m_Owner->m_PlayerID;
    // 3. The first quest of the islands in range that the cargo satisfies.
    if (m_MapQuestID == 0) {
        for (const int32 islandId : m_IslandsInRange) {
            const CIslandRecord* record = world->GetIslandManager().FindIsland(islandId);
            if (!record)
                continue;
            std::vector<int32> quests;
            record->GetMapQuests(owner, quests);
            for (const int32 questId : quests) {
                const CQuestDataMapQuest* data = FindMapQuestData(questId);
                if (!data || !CarriesMapQuestGoods(*data))
                    continue;
                // All three members are set before the start call, because SetMapQuestRunning
                // finds the unit and the icon through m_MapQuestID.
                m_MapQuestID = questId;
                m_MapIslandID = islandId;
                // With a start at 100000 and a duration of 30000 the end is 130000, and the call
                // that sees exactly 130000 already delivers.
                m_MapEndTime = Now() + data->GetMapDuration();
                SetMapQuestRunning(true);
                return;
            }
        }
        return;
    }
    // 4. The end of the waiting; without island or quest the quest stays
    // running until the ship moves.
    if (Now() < m_MapEndTime)
        return;
    CIslandRecord* record = world->GetIslandManager().FindIsland(m_MapIslandID);
    const CQuestInstance* instance = nullptr;
    // Looked up again instead of being kept from the start, as the quest can disappear during the
    // wait.
    const CQuestDataMapQuest* data = FindMapQuestData(m_MapQuestID, &instance);
    if (!record || !instance)
        return;
    // a. Short of goods, the quest ends without unloading and stays offered.
    if (!data || !CarriesMapQuestGoods(*data)) {
        SetMapQuestRunning(false);
        return;
    }
    // b. The delivery.
    for (int32 ware = 0; ware < kWareCount; ++ware)
        if (const int32 amount = data->GetMapProducts(ware); amount > 0)
            transport->AddGoods(ware, -amount, false, 0);
    // One piece is taken per list entry. The cargo was checked just above in the same call, so the
    // goods cannot have changed in between.
    for (const int32 item : data->GetMapItems())
        transport->AddGoods(item, -1, false, 0);
    // The goods are already unloaded here, whatever the answer. The result only chooses the
    // message and decides whether the quest item is handed over.
    const bool found = record->TakeMapQuest(m_MapQuestID, owner);
    if (IsLocalShip()) {
        const int32 text = found ? data->GetMapMessage() : data->GetMappingFailedMessage();
        // Text 0 means the quest has no message for this outcome. The engine needs no test of its
        // own, since the world above was reached through it.
        if (CGameMessageQueue* queue = text != 0 ? g_GameEngine->GetMessageQueue() : nullptr) {
            CGameMessage message;
            message.m_MsgId = text;
            message.m_SoundId = text;
            message.m_playerID = owner;
            message.m_type = 1;
            message.m_HID = GetOwnerHID();
            message.m_islandID = m_MapIslandID;
            queue->AddMessage(message);
        }
    }
    if (found && instance->GetQuestGroup()) {
        const int32 questItem = instance->GetQuestGroup()->GetQuestItem();
        // What does not fit into the hold comes back as the rest and goes overboard as flotsam.
        // That drop reads m_MapQuestID, so the reset has to stay behind it.
        const int32 rest = transport->AddGoods(questItem, 1, false, instance->m_QuestID);
        if (rest > 0)
            DropMapQuestItem(questItem, rest);
    }
    // c.
    SetMapQuestRunning(false);
}

// Starting adds the hidden unit and the icon for the quest already stored in the members; stopping
// takes both away and clears the members. Without owner or world nothing changes, not even the
// members.
void CPropertyShip::SetMapQuestRunning(bool start)
{
    CHandle* owner = GetHandle();
    CWorldManager* world = World();
    if (!owner || !world)
        return;
    // Read before the members are cleared below, because stopping needs the quest's icon type to
    // remove it.
    const CQuestDataMapQuest* data = FindMapQuestData(m_MapQuestID);
    // 1. The charting unit, hidden at the ship.
    if (start && data && data->GetMapUnit() != 0) {
        CBaseObject* unit = world->CreateObject(owner->m_PlayerID, data->GetMapUnit(), 0, &owner->m_Position, 0, 0);
        // The HID is kept only if the new object resolves to a handle, as hiding it and removing
        // it later both go through the handle.
        if (CHandle* handle = unit ? GetHandleByHID(unit->m_ID, world) : nullptr) {
            handle->SetStatus(CHandle::STATUS_HIDDEN);
            m_MapIslandUnitHID = handle->m_ID;
        }
    }
    // 2. The info icon (display only, for the local player's ship).
    if (IsLocalShip() && data) {
        if (start) {
            InfoLayerData info;
            info.m_Type = data->GetMapInfoLayer();
            owner->AddInfo(info, true);
        } else {
            owner->RemoveInfo(data->GetMapInfoLayer());
        }
    }
    if (start)
        return;
    // 3.
    m_MapEndTime = 0;
    m_MapIslandID = 0;
    m_MapQuestID = 0;
    // A charting without a unit, or one whose unit is already gone, finds no handle and is
    // skipped.
    if (CHandle* unit = GetHandleByHID(m_MapIslandUnitHID, world))
        unit->RequestRemoval();
    m_MapIslandUnitHID = 0;
}

// GUIDs below kWareCount are ware indices and are answered from the amounts alone; only higher
// ones are compared with the item list. With no quest running the lookup of id 0 gives no data,
// and the answer is false.
bool CPropertyShip::IsNeededForMapQuest(int32 guid) const
{
    const CQuestDataMapQuest* data = FindMapQuestData(m_MapQuestID);
    if (!data)
        return false;
    if (guid >= 0 && guid < kWareCount)
        return data->GetMapProducts(guid) > 0;
    for (const int32 item : data->GetMapItems())
        if (item == guid)
            return true;
    return false;
}

// Drops only for ships whose property data includes an object spawner; for others the rest is
// lost.
void CPropertyShip::DropMapQuestItem(int32 item, int32 amount)
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    if (!asset || !asset->GetObjectSpawner())
        return;
    CPropertyObjectSpawner::SpawnFlotsam(item, m_Owner->m_PlayerID, m_Owner->m_Position, amount, m_MapQuestID);
}
