/*
 * Carries out one standing order per ship for a computer player. CAIShipTaskManager keeps the
 * tasks in a map keyed by ship HID; its order methods go through SetTask, which informs the
 * owner's m_TransportManager and resets the entry with Init. DoGameTick calls Update on each task:
 * once m_ExecuteOrderTime is reached, Execute gives the ship its order, and from then on m_State
 * decides what is checked. A task whose Update returns false is erased and its ship handed back as
 * SHIPTASK_NONE. Parameters such as m_QuestID must be set after SetTask, because Init clears them,
 * and before Execute reads them.
 */
#include "Game/KIEngine/AIPlayerInterface/AIShipTask.h"

#include "Game/Actions/GameActionFactory.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataQuest.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataSea.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "gui/text/TextEngine.h"
#include "pathplanner/PlanarGeometry.h"

#include <algorithm>
#include <climits>
#include <cstdio>

using namespace AIFleet;

namespace
{

// Distances are fixed point with 4096 to the unit, so kHomeDistance is 40960 and kEnemyNear is
// 245760. They can be compared directly with GetDistanceTo.
constexpr int64 kUnit = 4096;
constexpr int64 kHomeDistance = 10 * kUnit;
constexpr int64 kEnemyNear = 60 * kUnit;
constexpr int32 kBuildingRepair = 20;

// Indexed by EState, so the order must follow the enum. GetDebugText tests the index against a
// literal 8, which has to change together with this table.
const char* const kStateNames[] = {"None", "Repair", "GoHome", "Escort", "LeaveWorld", "GotoKontor", "UseItem", "RunAway"};

const CFeatureDataContainer* FeatureData(int32 guid)
{
    // A guid of 0 stands for no item and yields null without a lookup; the helpers below pass that
    // null on, so callers test one pointer.
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return features && guid != 0 ? features->GetFeature(guid) : nullptr;
}

const CFeatureDataItem* ItemData(int32 guid)
{
    const CFeatureDataContainer* feature = FeatureData(guid);
    return feature ? feature->GetItem() : nullptr;
}

// The fuse of the item's explosion in milliseconds; 0 without explosion data.
int32 TimeToExplosion(int32 guid)
{
    const CFeatureDataContainer* feature = FeatureData(guid);
    const CFeatureDataExplosionBalancing* balancing = feature ? feature->GetExplosionBalancing() : nullptr;
    return balancing ? balancing->GetTimeToExplosion() : 0;
}

bool RunsGameAction(const CHandle& ship, int32 actionType)
{
    return GetGameActionFactory().FindActionOfType(ship.m_ID, actionType) != nullptr;
}

// Arrived means no more than standing still: the distance to the destination is not looked at. A
// ship without the walking property never counts as arrived.
bool IsArrived(const CHandle* ship)
{
    const CPropertyWalking* walking = Walking(ship);
    return walking && !walking->IsMoving();
}

// The player's warehouse on its main island; null when none.
CHandle* HomeWarehouse(int32 player)
{
    CWorldManager* world = World();
    const int32 islandId = world ? world->GetPlayerMainIsland(player) : -1;
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    return island ? Living(island->GetWarehouseHID(player)) : nullptr;
}

// Repair data alone is not enough. The healing rate is taken with the building's current upgrades,
// and a rate of zero rules the building out.
bool IsRepairBuilding(const CHandle* building)
{
    const CPropertyDataContainer* asset = building ? building->GetPropertyData() : nullptr;
    const CPropertyDataRepairShips* repair = asset ? asset->GetRepairShips() : nullptr;
    return repair && repair->GetHealingPointsPerMinute(building->GetUpgradeList()) > 0;
}

} // namespace

// --- One task -----------------------------------------------------------------------

bool CAIShipTask::Serialize(CInOut& archive)
{
    // HIDs, the quest and the item use 0 for none, but the target player falls back to -1, because
    // 0 is a valid player slot.
    archive.SerializeInt("m_HID", m_HID, CInOut::OPTIONAL);
    AIShipTasks::SerializeTaskName(archive, "m_Task", m_Task);
    archive.SerializeIntDefault("m_EscortHID", m_EscortHID, 0);
    archive.SerializeIntDefault("m_RepairHID", m_RepairHID, 0);
    archive.SerializeIntDefault("m_NextMoveTime", m_NextMoveTime, 0);
    archive.SerializeIntDefault("m_QuestID", m_QuestID, 0);
    archive.SerializeIntDefault("m_State", m_State, 0);
    archive.SerializeInt("m_ExecuteOrderTime", m_ExecuteOrderTime, CInOut::OPTIONAL);
    archive.SerializeIntDefault("m_TargetPlayerID", m_TargetPlayerID, -1);
    archive.SerializeIntDefault("m_ItemGUID", m_ItemGUID, 0);
    archive.SerializeIntDefault("m_TargetHID", m_TargetHID, 0);
    return true;
}

// Resets every order parameter before choosing the start state, so a reused map entry carries
// nothing over from the ship's previous task. Tasks without a case, such as SHIPTASK_USEITEM,
// start in STATE_NONE; UseItem sets their state later.
void CAIShipTask::Init(int32 task, int32 hid)
{
    m_EscortHID = 0;
    m_NextMoveTime = 0;
    m_RepairHID = 0;
    m_QuestID = 0;
    m_ItemGUID = 0;
    m_TargetHID = 0;
    // -1 means the order is due at once: the next Update runs Execute and then writes 0, which
    // marks it as issued. LeaveWorld puts a later time here instead.
    m_ExecuteOrderTime = -1;
    m_TargetPlayerID = -1;
    m_HID = hid;
    m_Task = task;
    switch (task) {
    case SHIPTASK_FLEE:
    case SHIPTASK_REPAIR: m_State = STATE_REPAIR; break;
    case SHIPTASK_GOHOME: m_State = STATE_GOHOME; break;
    case SHIPTASK_ESCORT: m_State = STATE_ESCORT; break;
    case SHIPTASK_LEAVEWORLD:
    case SHIPTASK_SHIPTOESCORT: m_State = STATE_LEAVEWORLD; break;
    case SHIPTASK_BUYITEM: m_State = STATE_GOTOKONTOR; break;
    case SHIPTASK_RUNAWAY: m_State = STATE_RUNAWAY; break;
    default: m_State = STATE_NONE; break;
    }
}

// Looked up through the ship's present owner on each call instead of being stored, so the result
// is null as soon as the ship no longer counts as living.
CAIComputer* CAIShipTask::Computer() const
{
    const CHandle* ship = Living(m_HID);
    return ship ? ComputerOf(ship->m_PlayerID) : nullptr;
}

// Called before a new course or attack is given, so that the reset hits the old battle and not the
// new order. Ships without the combat property are left alone.
void CAIShipTask::TakeControl(CHandle* ship) const
{
    if (CPropertyShipCombat* combat = Combat(ship)) {
        combat->ResetBattle(true);
        combat->m_FightModeBlocked = true;
    }
}

// Picks the repair building with the fewest ships assigned, and the nearest among equals. With
// counts 1, 0, 0 and distances 5, 40, 20 the third building wins, although the first is closest.
void CAIShipTask::RepairOrder(CHandle* ship)
{
    // Cleared before the count below, otherwise a ship ordered to repair a second time would count
    // itself at its former building and be steered away from it.
    m_RepairHID = 0;
    CAIComputer* computer = Computer();
    int32 chosen = 0;
    if (computer) {
        std::vector<int32> buildings;
        CollectOwnObjects(ship->m_PlayerID, kBuildingRepair, buildings);
        int32 fewest = INT_MAX;
        int64 nearest = 0;
        for (const int32 hid : buildings) {
            const CHandle* building = Living(hid);
            if (!building || !IsRepairBuilding(building))
                continue;
            const int32 count = computer->m_ShipTaskManager.CountShipsAtRepairBuilding(hid);
            const int64 distance = ship->GetDistanceTo(building->m_Position);
            if (count < fewest || (count == fewest && distance < nearest)) {
                chosen = hid;
                fewest = count;
                nearest = distance;
            }
        }
    }
    const CPropertyHitpoints* hitpoints = Hitpoints(ship);
    const CHandle* building = Living(chosen);
    CPropertyWalking* walking = Walking(ship);
    // Only a damaged ship is sent to the building. Setting m_RepairHID is what makes
    // CountShipsAtRepairBuilding see the reservation for the next ship that chooses.
    if (building && hitpoints && hitpoints->GetShare() != kFullShare) {
        m_RepairHID = chosen;
        if (walking)
            walking->MoveTo(building->m_Position.m_x, building->m_Position.m_z);
        m_State = STATE_REPAIR;
        return;
    }
    // With no repair building, or nothing to repair, the ship sails home. STATE_RUNAWAY is used
    // because STATE_REPAIR would wait for a building that was never chosen.
    HomeOrder(ship);
    m_State = STATE_RUNAWAY;
}

// If the player has no home warehouse, no order is given and the ship keeps its present course or
// stays where it is.
void CAIShipTask::HomeOrder(CHandle* ship) const
{
    const CHandle* warehouse = HomeWarehouse(ship->m_PlayerID);
    CPropertyWalking* walking = Walking(ship);
    if (warehouse && walking)
        walking->MoveNextToObject(kHomeDistance, warehouse->m_ID, false);
}

// Sends the ship to a corner of the world: the farthest one for SHIPTASK_SHIPTOESCORT, giving a
// long voyage, the nearest one otherwise. With distances 30, 10, 50, 20 the former takes index 2
// and the latter index 1.
void CAIShipTask::EdgeOrder(CHandle* ship) const
{
    CWorldManager* world = World();
    if (!world)
        return;
    std::vector<CFixedVector2> corners;
    GetWorldCorners(world->GetWidth(), world->GetHeight(), corners);
    if (corners.empty())
        return;
    const CFixedVector2 at(ship->m_Position.m_x, ship->m_Position.m_z);
    int32 chosen = -1;
    int64 best = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const int64 distance = CFixedVector2::Subtract(corners[i], at).Length();
        const bool better = m_Task == SHIPTASK_SHIPTOESCORT ? distance > best : distance < best;
        // The first corner is taken unconditionally. Without that test no corner could be nearer
        // than the initial best of 0, and a leaving ship would get no destination.
        if (chosen < 0 || better) {
            chosen = static_cast<int32>(i);
            best = distance;
        }
    }
    if (m_Task == SHIPTASK_SHIPTOESCORT) {
        CQuestManager* quests = world->GetQuestManager();
        const CQuestInstance* quest = quests ? quests->FindQuestInstance(m_QuestID) : nullptr;
        const CQuestDataContainer* data = quest ? quest->GetDefinition() : nullptr;
        const CQuestDataEscortShip* escort = data ? data->GetEscortShip() : nullptr;
        // With this quest flag the corner follows from the ship's place among the quest's spawned
        // objects, which spreads a convoy out. Places 0 to 3 take corners 0 to 3 and place 4 takes
        // corner 0 again; a ship not in the list also gets corner 0.
        if (escort && escort->GetRandomDirections()) {
            const auto& spawned = quest->m_SpawnedObjects;
            const auto found = std::find(spawned.begin(), spawned.end(), m_HID);
            const int32 k = found != spawned.end() ? static_cast<int32>(found - spawned.begin()) : 0;
            chosen = k % 4;
        }
    }
    // The quest branch can name a corner up to 3 whatever the size of the list, so the index is
    // checked before use.
    if (chosen < 0 || chosen >= static_cast<int32>(corners.size()))
        return;
    if (CPropertyWalking* walking = Walking(ship))
        walking->MoveTo(corners[static_cast<size_t>(chosen)].m_x, corners[static_cast<size_t>(chosen)].m_z);
    if (CPropertyShipCombat* combat = Combat(ship))
        combat->ResetBattle(true);
}

// Gives the order and leaves waiting for its outcome to Update. Tasks without a case,
// SHIPTASK_ESCORT among them, need no order here and report true; so does a ship that is gone,
// which Update notices by itself.
bool CAIShipTask::Execute()
{
    CHandle* ship = Living(m_HID);
    if (!ship)
        return true;
    switch (m_Task) {
    case SHIPTASK_FLEE:
    case SHIPTASK_REPAIR:
        TakeControl(ship);
        RepairOrder(ship);
        return true;
    case SHIPTASK_GOHOME:
        TakeControl(ship);
        HomeOrder(ship);
        return true;
    case SHIPTASK_LEAVEWORLD:
    case SHIPTASK_SHIPTOESCORT:
        TakeControl(ship);
        EdgeOrder(ship);
        return true;
    case SHIPTASK_BUYITEM: {
        TakeControl(ship);
        // The destination is the seller's home warehouse, found through m_TargetPlayerID, not the
        // warehouse of the ship's owner.
        const CHandle* warehouse = HomeWarehouse(m_TargetPlayerID);
        if (CPropertyWalking* walking = Walking(ship); walking && warehouse)
            walking->MoveNextToObject(kHomeDistance, warehouse->m_ID, false);
        return true;
    }
    case SHIPTASK_USEITEM: {
        const CFeatureDataItem* item = ItemData(m_ItemGUID);
        CAIComputer* computer = Computer();
        if (!item || !computer)
            return true;
        if (item->GetItemType() == ITEM_POWDERKEG || item->GetItemType() == ITEM_LETTEROFMARQUE) {
            // A target that is still usable is kept, so repeating the order does not make the ship
            // switch. Only a missing or lost one triggers a search: the strongest target nearby
            // for a powder keg, the weakest treaty target for a letter of marque.
            if (!Usable(m_TargetHID))
                m_TargetHID = item->GetItemType() == ITEM_POWDERKEG
                                  ? computer->m_ShipGroupManager.FindStrongestTargetNear()
                                  : computer->m_ShipGroupManager.FindWeakestTreatyTarget();
            const CHandle* target = Living(m_TargetHID);
            if (!target)
                return false;
            TakeControl(ship);
            if (item->GetItemType() == ITEM_POWDERKEG) {
                if (CPropertyWalking* walking = Walking(ship))
                    walking->MoveTo(target->m_Position.m_x, target->m_Position.m_z);
            } else if (CPropertyShipCombat* combat = Combat(ship)) {
                combat->Attack(m_TargetHID);
            }
        }
        return true;
    }
    case SHIPTASK_RUNAWAY:
        TakeControl(ship);
        HomeOrder(ship);
        m_State = STATE_RUNAWAY;
        return true;
    default:
        return true;
    }
}

// Issues a due order and then runs the state's check in the same call. A ship that is still not
// moving after its order therefore counts as arrived at once, for example one that is already in
// place.
bool CAIShipTask::Update()
{
    CHandle* ship = Usable(m_HID);
    if (!ship)
        return false;
    const int32 now = Now();
    // A delayed order keeps the task alive without touching the ship. With Now() at 100000 and a
    // delay of 3000, nothing happens until the clock reads 103000.
    if (now < m_ExecuteOrderTime)
        return true;
    if (m_ExecuteOrderTime != 0) {
        Execute();
        m_ExecuteOrderTime = 0;
    }
    switch (m_State) {
    case STATE_REPAIR: {
        const CPropertyHitpoints* hitpoints = Hitpoints(ship);
        // The division drops the remainder: a share of 9999 gives 99 and the ship stays, 10000
        // gives 100 and the task ends, provided the ship has also stopped.
        return !(IsArrived(ship) && hitpoints && hitpoints->GetShare() / 100 == 100);
    }
    case STATE_GOHOME:
        if (!IsArrived(ship))
            return true;
        if (m_Task == SHIPTASK_BUYITEM) {
            // A bought item that was not used goes into the owner's home warehouse.
            const CHandle* warehouse = HomeWarehouse(ship->m_PlayerID);
            auto* transport = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
            CWarehouse* city = warehouse ? warehouse->GetCity() : nullptr;
            const int32 aboard = transport ? transport->GetAmountOf(m_ItemGUID, 0) : 0;
            // A positive amount is only possible with a transport property, so the pointer needs
            // no test of its own here.
            if (city && aboard > 0)
                transport->UnloadToWarehouse(city, -1, aboard, m_ItemGUID);
        }
        return false;
    case STATE_ESCORT: {
        const CHandle* escorted = Usable(m_EscortHID);
        if (!escorted)
            return false;
        const CProfileDataBalancing* balancing = Balancing();
        CPropertyWalking* walking = Walking(ship);
        // The ship is moved only after falling back to the maximum distance, and then up to the
        // smaller of the balancing's two roles, the target distance. m_NextMoveTime limits this to
        // one order per 5000 on the Now() clock.
        if (now >= m_NextMoveTime && walking && balancing &&
            ship->GetDistanceTo(escorted->m_Position) >= balancing->GetEscortMaxDistance()) {
            walking->MoveNextToObject(balancing->GetEscortTargetDistance(), m_EscortHID, false);
            m_NextMoveTime = now + 5000;
        }
        return true;
    }
    case STATE_LEAVEWORLD:
        if (!IsArrived(ship))
            return true;
        // The quest item has to be dropped first, while the ship and its position are still there
        // to drop it from.
        DropQuestItemAtEdge(*ship);
        ship->StartDestruction();
        return false;
    case STATE_GOTOKONTOR: {
        if (m_Task != SHIPTASK_BUYITEM || !IsArrived(ship))
            return true;
        const CHandle* warehouse = HomeWarehouse(m_TargetPlayerID);
        auto* transport = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
        CWarehouse* city = warehouse ? warehouse->GetCity() : nullptr;
        // The stock is checked on arrival, because it may have been sold or used up during the
        // voyage. If none is left, the task ends and the ship is handed back.
        if (!transport || !city || city->GetStock(m_ItemGUID) < 1)
            return false;
        city->ChangeStock(m_ItemGUID, -1);
        transport->AddGoods(m_ItemGUID, 1, false, 0);
        const CFeatureDataItem* item = ItemData(m_ItemGUID);
        // Items with an immediate effect are finished here, so false ends the task. Boarders,
        // powder keg and letter of marque take effect over time and keep it alive in
        // STATE_USEITEM.
        if (UseItem()) {
            const int32 type = item ? item->GetItemType() : 0;
            return type == ITEM_BOARDERS || type == ITEM_POWDERKEG || type == ITEM_LETTEROFMARQUE;
        }
        // m_Task stays SHIPTASK_BUYITEM when the item never left the hold, and STATE_GOHOME relies
        // on that to unload it at home. An item already moved into a slot is no longer in the
        // hold, so nothing is unloaded for it.
        HomeOrder(ship);
        m_State = STATE_GOHOME;
        return true;
    }
    case STATE_USEITEM:
        return UseItemStep(ship);
    case STATE_RUNAWAY:
        // The search runs once per 5000 on the clock. m_NextMoveTime is 0 after Init, so the first
        // check comes with the first Update, and a ship with no enemy within kEnemyNear is
        // released immediately.
        if (now >= m_NextMoveTime) {
            if (FindNearestEnemyWarShip(kEnemyNear) == 0 || IsArrived(ship))
                return false;
            m_NextMoveTime = now + 5000;
        }
        return true;
    default:
        return true;
    }
}

// Does nothing unless the ship's asset has spawner data and the quest is still running and names
// an item. The item is dropped whoever holds the quest; only the message depends on the local
// player, and 0 is passed in its place.
void CAIShipTask::DropQuestItemAtEdge(const CHandle& ship) const
{
    const CPropertyDataContainer* asset = ship.GetPropertyData();
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    if (m_QuestID == 0 || !asset || !asset->GetObjectSpawner() || !quests)
        return;
    const CQuestInstance* quest = quests->FindQuestInstance(m_QuestID);
    const CQuestDataQuest* group = quest ? quest->GetQuestGroup() : nullptr;
    if (!quest || !quest->IsRunning() || !group || group->GetQuestItem() == 0)
        return;
    // The success message is the local player's, when the escort quest is one of its own.
    const CQuestDataEscortShip* escort = quest->GetDefinition() ? quest->GetDefinition()->GetEscortShip() : nullptr;
    const bool told = escort && g_GameEngine && quest->HasActivePlayer(g_GameEngine->m_CurPlayerID);
    quest->DropQuestItem(ship, told ? escort->GetEscortSuccessMessage() : 0);
}

// Runs once per Update while an item is in effect; false ends the task. Boarders and letter of
// marque last as long as their game action is found on the ship, while a powder keg is steered to
// its target and lit here.
bool CAIShipTask::UseItemStep(CHandle* ship)
{
    const CFeatureDataItem* item = ItemData(m_ItemGUID);
    const int32 type = item ? item->GetItemType() : 0;
    if (type == ITEM_BOARDERS)
        return RunsGameAction(*ship, GAMEACTION_BOARDINGSHIP);
    if (type == ITEM_POWDERKEG) {
        const CHandle* target = Living(m_TargetHID);
        if (!target)
            return false;
        // The keg is lit while the ship is still under way, so that the ship
        // reaches its target as the fuse burns down.
        const int32 fuse = TimeToExplosion(m_ItemGUID);
        const CPropertyWalking* walking = Walking(ship);
        // True while the remaining voyage is longer than the fuse. With a fuse of 4000, a ship
        // 9000 away sails on and one 3500 away may light the keg.
        const bool underWay = walking && walking->IsMoving() && walking->GetRemainingTime() > fuse;
        if (target->GetProperty(PROPERTYTYPE_BUILDING)) {
            if (underWay)
                return true;
        } else {
            // A target that is no building can move, so the course is renewed every 7000 on the
            // clock. Lighting also waits while the target is moving and more than five units away,
            // since the travel time was reckoned to its old position.
            const int32 now = Now();
            if (now >= m_NextMoveTime) {
                if (CPropertyWalking* own = Walking(ship))
                    own->MoveTo(target->m_Position.m_x, target->m_Position.m_z);
                m_NextMoveTime = now + 7000;
            }
            if (underWay || (IsMoving(target) && ship->GetDistanceTo(target->m_Position) > 5 * kUnit))
                return true;
        }
        if (auto* items = dynamic_cast<CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER)))
            items->ActivateByItemType(ITEM_POWDERKEG);
        // The ship is given up as soon as the keg burns. STATE_NONE keeps this entry in the map
        // without further steps, and Update removes it once the ship is no longer usable.
        if (CAIComputer* computer = Computer())
            computer->m_TransportManager.SetShipTask(m_HID, SHIPTASK_DIE, 0, false);
        m_State = STATE_NONE;
        return true;
    }
    if (type == ITEM_LETTEROFMARQUE) {
        if (!RunsGameAction(*ship, GAMEACTION_LETTEROFMARQUE))
            return false;
        // A lost victim is replaced while the letter still runs: Execute searches for the next
        // treaty target and attacks it. Its false, meaning none was found, ends the task.
        if (!Usable(m_TargetHID))
            return Execute();
    }
    return true;
}

// Moves the bought item from the hold into an item slot and puts it to use. False tells the caller
// to sail home, which covers both an item that could not be used and one that merely had to be
// placed.
bool CAIShipTask::UseItem()
{
    CHandle* ship = Usable(m_HID);
    const CFeatureDataItem* item = ItemData(m_ItemGUID);
    if (!ship || !item)
        return false;
    auto* items = dynamic_cast<CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    auto* transport = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    const int32 type = item->GetItemType();
    // The goods leave the hold only after a slot was found, so a full container leaves the item
    // aboard. A slot of 0 or more also proves that items is not null, which the callers rely on.
    const auto putIn = [&]() -> int32 {
        const int32 slot = items ? items->AddItem(m_ItemGUID) : -1;
        if (slot >= 0 && transport)
            transport->AddGoods(m_ItemGUID, -1, false, 0);
        return slot;
    };
    switch (type) {
    case ITEM_SHIPBOOST:
    case ITEM_SHIPUPGRADE:
    case ITEM_PET:
    case ITEM_WHITEFLAG:
    case ITEM_EXPERTNAUTICS:
    case ITEM_EXPERTMARINE:
    case ITEM_EXPERTMARINECORSAIR:
    case ITEM_EXPERTNAUTICSCORSAIR:
    case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41: {
        const int32 slot = putIn();
        if (slot < 0)
            return false;
        // A white flag or passive item works from its slot and is not activated. The false sends
        // the ship home.
        if (type == ITEM_WHITEFLAG || item->GetPassive())
            return false;
        items->UseItem(slot, m_HID);
        return true;
    }
    case ITEM_BOARDERS: {
        CAIComputer* computer = Computer();
        if (!computer || !Combat(ship))
            return false;
        // The victim is chosen before the item leaves the hold. Without one, the boarders stay
        // aboard as goods and can be unloaded at home.
        if (m_TargetHID == 0)
            m_TargetHID = computer->m_ShipGroupManager.FindWeakestTargetNear();
        if (m_TargetHID == 0)
            return false;
        const int32 slot = putIn();
        if (slot < 0)
            return false;
        items->UseItem(slot, m_TargetHID);
        computer->m_TransportManager.SetShipTask(m_HID, SHIPTASK_USEITEM, 0, false);
        m_State = STATE_USEITEM;
        return true;
    }
    case ITEM_POWDERKEG:
    case ITEM_LETTEROFMARQUE: {
        CAIComputer* computer = Computer();
        if (!computer || (type == ITEM_LETTEROFMARQUE && !Combat(ship)))
            return false;
        if (type == ITEM_LETTEROFMARQUE && m_TargetHID == 0)
            m_TargetHID = computer->m_ShipGroupManager.FindWeakestTreatyTarget();
        const int32 slot = putIn();
        if (slot < 0)
            return false;
        // The letter is activated right away, the powder keg is not: it only lies in its slot
        // until UseItemStep lights it near the target.
        if (type == ITEM_LETTEROFMARQUE)
            items->UseItem(slot, m_TargetHID);
        computer->m_TransportManager.SetShipTask(m_HID, SHIPTASK_USEITEM, 0, false);
        // Execute chooses its branch by m_Task, so this must be set before the call below; under
        // SHIPTASK_BUYITEM it would send the ship back to the seller's warehouse.
        m_Task = SHIPTASK_USEITEM;
        m_State = STATE_USEITEM;
        return Execute();
    }
    default:
        return false;
    }
}

// Ships count only with a combat property and a positive sea strength, which leaves out unarmed
// traders. A ship exactly at the radius still counts, and of two equally distant ships the one
// looked at later wins.
int32 CAIShipTask::FindNearestEnemyWarShip(int64 radius) const
{
    const CHandle* ship = Living(m_HID);
    if (!ship)
        return 0;
    const int32 owner = ship->m_PlayerID;
    int32 nearest = 0;
    int64 best = radius;
    for (int32 slot = 0; slot < kPlayerSlots; ++slot) {
        const CPlayer* player = Player(slot);
        // Treaty status 2 and above spares a player. Owners above 29 have no treaties to ask for,
        // so for them each active player is an enemy.
        if (!player || !player->IsActive() || (owner <= 29 && player->GetTreatyStatus(owner) >= 2))
            continue;
        for (const int32 hid : player->m_Ships) {
            const CHandle* enemy = Living(hid);
            if (!enemy || enemy == ship || !Combat(enemy) || AssetSeaStrength(enemy->GetPropertyData()) <= 0)
                continue;
            const int64 distance = enemy->GetDistanceTo(ship->m_Position);
            if (distance <= best) {
                best = distance;
                nearest = hid;
            }
        }
    }
    return nearest;
}

void CAIShipTask::GetDebugText(std::vector<std::string>& lines) const
{
    char line[256];
    const char* state = m_State >= 0 && m_State < 8 ? kStateNames[m_State] : "";
    if (m_Task == SHIPTASK_ESCORT)
        std::snprintf(line, sizeof(line), "HID : %d Task : %s EscortHID : %d State : %s", m_HID, "Escort", m_EscortHID,
                      state);
    else if (ItemData(m_ItemGUID)) {
        const CTextEngine* texts = CTextEngine::GetInstance();
        // The converted name is held in a local so that its buffer outlives the snprintf call.
        // Names too long for the line are cut off, not overrun.
        const CZQString item(texts ? texts->GetText(static_cast<uint32>(m_ItemGUID)) : CZQStringW());
        std::snprintf(line, sizeof(line), "HID : %d Task : %s State : %s Item : %s", m_HID, ShipTaskToName(m_Task),
                      state, item.GetString());
    } else
        std::snprintf(line, sizeof(line), "HID : %d Task : %s State : %s", m_HID, ShipTaskToName(m_Task), state);
    lines.emplace_back(line);
}

// --- The manager ----------------------------------------------------------------------

bool CAIShipTaskManager::Serialize(CInOut& archive)
{
    // Cleared before reading, so that tasks from before the load do not survive beside the stored
    // ones.
    if (archive.IsReading())
        m_ShipTasks.clear();
    return archive.SerializeMapMember("m_ShipTasks", m_ShipTasks, CInOut::OPTIONAL);
}

// Creates an empty entry when the ship has none; use FindTask to look without adding. References
// into the map stay valid until that entry is erased.
CAIShipTask& CAIShipTaskManager::GetTask(int32 hid)
{
    return m_ShipTasks[hid];
}

const CAIShipTask* CAIShipTaskManager::FindTask(int32 hid) const
{
    const auto found = m_ShipTasks.find(hid);
    return found != m_ShipTasks.end() ? &found->second : nullptr;
}

CAIShipTask& CAIShipTaskManager::SetTask(int32 hid, int32 group, int32 task)
{
    if (m_Owner)
        m_Owner->m_TransportManager.SetShipTask(hid, task, group, true);
    // Fetched after the owner was informed, so that no change made to the map during that call can
    // leave the reference dangling.
    CAIShipTask& entry = GetTask(hid);
    entry.Init(task, hid);
    return entry;
}

// Flee steers like Repair, but such ships are not counted by CountShipsAtRepairBuilding and so
// take no place there.
CAIShipTask& CAIShipTaskManager::Flee(int32 hid)
{
    return SetTask(hid, 0, SHIPTASK_FLEE);
}

CAIShipTask& CAIShipTaskManager::RunAway(int32 hid)
{
    return SetTask(hid, 0, SHIPTASK_RUNAWAY);
}

CAIShipTask& CAIShipTaskManager::GoHome(int32 hid)
{
    return SetTask(hid, 0, SHIPTASK_GOHOME);
}

CAIShipTask& CAIShipTaskManager::Repair(int32 hid)
{
    return SetTask(hid, 0, SHIPTASK_REPAIR);
}

void CAIShipTaskManager::Escort(int32 hid, int32 escorted, int32 group)
{
    CAIShipTask& task = SetTask(hid, group, SHIPTASK_ESCORT);
    task.m_Task = SHIPTASK_ESCORT;
    task.m_EscortHID = escorted;
    task.m_State = CAIShipTask::STATE_ESCORT;
    // Has no effect for an escort; the first move comes from STATE_ESCORT in Update.
    task.Execute();
}

// The delay is added to the present time. With 0 the ship leaves on the next Update.
void CAIShipTaskManager::LeaveWorld(int32 hid, int32 questId, int32 delay)
{
    CAIShipTask& task = SetTask(hid, 0, SHIPTASK_LEAVEWORLD);
    task.m_ExecuteOrderTime = Now() + delay;
    task.m_QuestID = questId;
}

void CAIShipTaskManager::ShipToEscort(int32 hid, int32 questId)
{
    SetTask(hid, 0, SHIPTASK_SHIPTOESCORT).m_QuestID = questId;
}

void CAIShipTaskManager::BuyItem(int32 hid, int32 player, int32 item, int32 target)
{
    CAIShipTask& task = SetTask(hid, 0, SHIPTASK_BUYITEM);
    task.m_TargetHID = target;
    task.m_TargetPlayerID = player;
    task.m_ItemGUID = item;
    // Sends the ship off without waiting for the next tick. m_ExecuteOrderTime is still -1, so the
    // following Update gives the same order once more.
    task.Execute();
}

int32 CAIShipTaskManager::CountShipsAtRepairBuilding(int32 building) const
{
    int32 count = 0;
    for (const auto& [hid, task] : m_ShipTasks)
        count += task.m_Task == SHIPTASK_REPAIR && task.m_RepairHID == building ? 1 : 0;
    return count;
}

// The key is copied before erase, which destroys the entry, and erase returns the next one to
// visit. The ship is handed back only after its task has left the map.
void CAIShipTaskManager::DoGameTick()
{
    for (auto entry = m_ShipTasks.begin(); entry != m_ShipTasks.end();) {
        if (entry->second.Update()) {
            ++entry;
            continue;
        }
        const int32 hid = entry->first;
        entry = m_ShipTasks.erase(entry);
        // Handing the ship back removes no other task of the map.
        if (m_Owner)
            m_Owner->m_TransportManager.SetShipTask(hid, SHIPTASK_NONE, 0, true);
    }
}

void CAIShipTaskManager::GetDebugText(std::vector<std::string>& lines) const
{
    lines.emplace_back("***** ShipTasks *********");
    for (const auto& [hid, task] : m_ShipTasks)
        task.GetDebugText(lines);
    lines.emplace_back("*************************");
}
