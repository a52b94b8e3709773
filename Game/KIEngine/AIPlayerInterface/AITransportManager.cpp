/*
 * Keeps one entry per ship of the computer player and decides which ship a task may claim. An
 * entry holds the priority of the ship's present task; a new ship starts at -1, and a task
 * normally takes only ships of lower priority. UpdateShipList matches the entries with the
 * player's ships, and the free-ship searches and the counting methods run it first. GetFreeShip
 * and GetFarthestFreeShip pick an entry and pass it to SetShipTask, which also updates ship
 * groups, the task manager and the fight mode block. RemoveShip drops an entry; a later refresh
 * lists the ship as free again if the player still has it.
 */
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDataQuest.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <cstdio>

using namespace AIFleet;

namespace
{

constexpr int32 kEventShipHandedOver = 100;
// In GetFreeShip a fighting ship needs this many slots for a cargo task. DestroyWarshipInEmergency
// uses the same number to tell cargo ships from warships.
constexpr int32 kMinCargoSlots = 3;

// No ship and no transport property both give -1, which falls below kMinCargoSlots without a test
// of its own.
int32 CargoSlots(const CHandle* ship)
{
    const auto* transport =
        ship ? dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    return transport ? transport->GetSlotCount() : -1;
}

// Asks the ship's data container, not the live combat property that SetShipTask blocks and
// RemoveShip releases.
bool HasShipCombatData(const CHandle* ship)
{
    const CPropertyDataContainer* asset = ship ? ship->GetPropertyData() : nullptr;
    return asset && asset->GetShipCombat();
}

// Lists read with "arraysize" or the number of children as capacity; only
// children whose names begin with 'i' are items.
template <class T>
bool SerializeItemList(CInOut& archive, const char* name, std::vector<T>& items)
{
    if (!archive.IsReading())
        return archive.SerializeMemberList(name, items);
    if (!archive.BeginElement(name, CInOut::OPTIONAL) || !archive.HasStream())
        return true;
    // Cleared only once the element is open, so a list absent from the archive leaves the vector
    // as it was.
    items.clear();
    archive.ForEachChild([&](const CZQString& child) {
        if (child.GetString()[0] == 'i') {
            T item;
            item.Serialize(archive);
            items.push_back(item);
        }
        return true;
    });
    archive.EndElement(name);
    return true;
}

} // namespace

// --- Task classes and names -------------------------------------------------------------

bool AIShipTasks::IsWarshipTask(int32 task)
{
    // The free-ship checks demand m_IsAttackingShip for these tasks. SHIPTASK_USEATTACKITEM is an
    // item task too, so in GetFreeShip the ship also needs a free item slot.
    switch (task) {
    case SHIPTASK_ATTACKSHIP:
    case SHIPTASK_ATTACKKONTOR:
    case SHIPTASK_PATROL:
    case SHIPTASK_ESCORT:
    case SHIPTASK_GUARDPOSITION:
    case SHIPTASK_KILLQUESTOBJECTS:
    case SHIPTASK_USEATTACKITEM:
    case SHIPTASK_CALLFORHELP:
        return true;
    default:
        return false;
    }
}

bool AIShipTasks::IsCargoTask(int32 task)
{
    return task == SHIPTASK_COLONIZEISLAND || task == SHIPTASK_TRADEROUTE || task == SHIPTASK_ACTIVETRADE ||
           task == SHIPTASK_USETRADEITEM || task == SHIPTASK_PRODUCTTRADE;
}

bool AIShipTasks::IsItemTask(int32 task)
{
    return task == SHIPTASK_BUYITEM || task == SHIPTASK_USEATTACKITEM || task == SHIPTASK_USETRADEITEM;
}

int32 AIShipTasks::Priority(int32 task)
{
    // Without balancing data, or for a number outside the task range, the priority is 0. A new
    // ship at -1 can still be claimed for such a task; one already at 0 or more cannot.
    const CProfileDataBalancing* balancing = Balancing();
    return balancing && task >= 0 && task < kShipTaskCount ? balancing->GetShipTaskPriority(task) : 0;
}

bool AIShipTasks::SerializeTaskName(CInOut& archive, const char* member, int32& task)
{
    if (archive.IsReading()) {
        // Reset first, so that a missing element, a missing name and an unknown name all end as
        // SHIPTASK_NONE instead of keeping the caller's old value.
        task = SHIPTASK_NONE;
        if (!archive.HasElement(member) || !archive.BeginElement(member))
            return true;
        CZQString name;
        if (archive.SerializeString("ShipTask", name, CInOut::OPTIONAL))
            task = ShipTaskFromName(name.GetString(), SHIPTASK_NONE);
        archive.EndElement(member);
        return true;
    }
    if (!archive.BeginElement(member))
        return false;
    // Stored by name, so a saved task does not depend on the numbers of the enum.
    CZQString name(ShipTaskToName(task));
    archive.SerializeString("ShipTask", name);
    archive.EndElement(member);
    return true;
}

bool AIShipEntry::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_HID", m_HID, CInOut::OPTIONAL);
    archive.SerializeInt("m_Prop", m_Prop, CInOut::OPTIONAL);
    archive.SerializeInt("m_GroupID", m_GroupID, CInOut::OPTIONAL);
    archive.SerializeBool("m_IsAttackingShip", m_IsAttackingShip, CInOut::OPTIONAL);
    AIShipTasks::SerializeTaskName(archive, "m_Task", m_Task);
    archive.SerializeInt("m_TradeRouteID", m_TradeRouteID, CInOut::OPTIONAL);
    return true;
}

bool AISpecialRoute::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_ProductID", m_ProductID, CInOut::OPTIONAL);
    archive.SerializeInt("m_DestinationGUID", m_DestinationGUID, CInOut::OPTIONAL);
    return true;
}

bool AIProductRoute::Serialize(CInOut& archive)
{
    archive.SerializeArrayMember("m_ProductList", m_ProductList, CInOut::OPTIONAL);
    archive.SerializeInt("m_srcIsland", m_srcIsland, CInOut::OPTIONAL);
    archive.SerializeInt("m_destIsland", m_destIsland, CInOut::OPTIONAL);
    return true;
}

// --- The manager ----------------------------------------------------------------------

CAITransportManager::CAITransportManager() : m_ProductTransportRoute(2) {}

int32 CAITransportManager::GetPlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

bool CAITransportManager::Serialize(CInOut& archive)
{
    SerializeItemList(archive, "m_ShipList", m_ShipList);
    SerializeItemList(archive, "m_SpecialTransportRouteList", m_SpecialTransportRouteList);
    archive.SerializeArrayMember("m_UsedLastActivePlayer", m_UsedLastActivePlayer, CInOut::OPTIONAL);
    // The constructor makes two entries. A stored list replaces them, so the length afterwards is
    // the archive's; with no stored list the two remain.
    SerializeItemList(archive, "m_ProductTransportRoute", m_ProductTransportRoute);
    return true;
}

void CAITransportManager::UpdateShipList()
{
    // Runs before the player is looked up, so stale entries go even when there is no player. The
    // entries that remain keep their task, group and route.
    std::erase_if(m_ShipList, [](const AIShipEntry& entry) { return !Usable(entry.m_HID); });
    const CPlayer* player = Player(GetPlayerID());
    if (!player)
        return;
    for (const int32 hid : player->m_Ships) {
        // A ship being removed stays in the player's list until it is gone; it
        // must not come back as a free ship.
        const CHandle* ship = Usable(hid);
        if (!ship || ship->GetProperty(PROPERTYTYPE_ARMY))
            continue;
        bool listed = false;
        for (const AIShipEntry& entry : m_ShipList)
            listed = listed || entry.m_HID == hid;
        if (listed)
            continue;
        AIShipEntry entry;
        entry.m_HID = hid;
        entry.m_Prop = -1;
        // Decided once, when the entry is made; later refreshes skip listed ships and do not look
        // again.
        entry.m_IsAttackingShip = HasShipCombatData(ship);
        m_ShipList.push_back(entry);
    }
}

// Without an entry for the ship after the refresh, nothing is set. The refresh can move the
// entries in memory, so a caller must not keep a pointer into m_ShipList across this call.
void CAITransportManager::SetShipTask(int32 hid, int32 task, int32 groupId, bool handOver)
{
    const int32 priority = AIShipTasks::Priority(task);
    UpdateShipList();
    for (AIShipEntry& entry : m_ShipList) {
        if (entry.m_HID != hid)
            continue;
        entry.m_Prop = priority;
        entry.m_Task = task;
        if (m_Owner) {
            CAIShipGroupManager& groups = m_Owner->m_ShipGroupManager;
            // m_GroupID must still hold the old group here, which is why it is written last. From
            // group 4 to 7 the ship leaves 4 and joins 7; from 4 to 4 neither happens; from 4 to 0
            // it only leaves.
            if (entry.m_GroupID != 0 && entry.m_GroupID != groupId)
                if (CAIShipGroup* old = groups.FindGroup(entry.m_GroupID))
                    old->RemoveShip(hid);
            if (groupId != 0 && groupId != entry.m_GroupID)
                if (CAIShipGroup* joined = groups.FindGroup(groupId))
                    joined->AddShip(hid);
        }
        CHandle* ship = Living(hid);
        if (!ship)
            continue;
        if (handOver) {
            // The task manager is told to drop the ship's old task before the ship's modules hear
            // of the handover.
            if (m_Owner)
                m_Owner->m_ShipTaskManager.RemoveTask(hid);
            ship->NotifyKIModules(kEventShipHandedOver);
        }
        // Tasks other than none and campaign block the ship's own fight mode; RemoveShip lifts the
        // block when it drops the entry.
        if (CPropertyShipCombat* combat = Combat(ship))
            combat->m_FightModeBlocked = task != SHIPTASK_NONE && task != SHIPTASK_CAMPAIGN;
        entry.m_GroupID = groupId;
        return;
    }
}

// Judges without claiming. Equal priority is refused: a ship at 5 is free for a task of 6, but not
// for another of 5.
bool CAITransportManager::IsShipFreeFor(const AIShipEntry& entry, int32 task) const
{
    if (entry.m_Prop >= AIShipTasks::Priority(task) || (AIShipTasks::IsWarshipTask(task) && !entry.m_IsAttackingShip))
        return false;
    const CHandle* ship = Living(entry.m_HID);
    const CPropertyHitpoints* hitpoints = Hitpoints(ship);
    // Without hitpoints there is no damage to judge, so the tests above decide alone, even for a
    // repair.
    if (!hitpoints)
        return true;
    // Whole percent, rounded down: a share of 7599 gives 75. With a repair limit of 75 that ship
    // is not free for a warship task, which needs more than the limit; 7600 gives 76 and passes.
    const int32 percent = hitpoints->GetShare() / 100;
    if (task == SHIPTASK_REPAIR) {
        if (!hitpoints->IsDamaged())
            return false;
        const CAIShipGroup* group =
            m_Owner && entry.m_GroupID != 0 ? m_Owner->m_ShipGroupManager.FindGroup(entry.m_GroupID) : nullptr;
        // A damaged ship is held back from repair while its group has a target.
        return !(group && group->m_CurrentTargetHID != 0);
    }
    if (AIShipTasks::IsWarshipTask(task)) {
        const CProfileDataShipFight* fight = m_Owner ? m_Owner->m_ShipGroupManager.GetShipFightProfile() : nullptr;
        // A limit of 0 switches the hitpoint test off.
        if (fight && fight->GetRepairHitpointPercentage() != 0)
            return percent > fight->GetRepairHitpointPercentage();
    }
    return true;
}

// Claims the suitable ship of lowest priority and returns its id, or -1 if none fits. Among equals
// the later entry wins, because only a priority above the best so far is skipped. Hitpoints are
// not considered here, unlike in IsShipFreeFor.
int32 CAITransportManager::GetFreeShip(int32 task, int32 tradeRouteNumber)
{
    const int32 priority = AIShipTasks::Priority(task);
    UpdateShipList();
    const CAIRouteRecord* wanted = tradeRouteNumber >= 0 ? FindRoute(tradeRouteNumber) : nullptr;
    // An unknown route counts as -1, so it takes no ship from a known route worth 0 or more.
    const int32 wantedValue = wanted ? wanted->m_Value : -1;
    int32 best = 99999;
    AIShipEntry* chosen = nullptr;
    for (AIShipEntry& entry : m_ShipList) {
        // Equal priority passes here because the route comparison below may still allow it; when
        // the request or the ship has no route, the else branch refuses it.
        if (entry.m_Prop > priority || (AIShipTasks::IsWarshipTask(task) && !entry.m_IsAttackingShip) ||
            entry.m_Prop > best)
            continue;
        const CHandle* ship = Living(entry.m_HID);
        if (AIShipTasks::IsCargoTask(task) && entry.m_IsAttackingShip && CargoSlots(ship) < kMinCargoSlots)
            continue;
        if (tradeRouteNumber >= 0 && entry.m_TradeRouteID >= 0) {
            // A ship is taken away only from a less valuable route.
            const CAIRouteRecord* served = FindRoute(entry.m_TradeRouteID);
            // A wanted route worth 50 takes a ship from one worth 40, but not from another worth
            // 50. If the served route is no longer found, the ship may be taken even at equal
            // priority.
            if (served && wantedValue <= served->m_Value)
                continue;
        } else if (entry.m_Prop >= priority) {
            continue;
        }
        if (AIShipTasks::IsItemTask(task)) {
            const auto* items =
                ship ? dynamic_cast<const CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER))
                     : nullptr;
            if (!items || items->GetFreeSlotCount() <= 0)
                continue;
        }
        best = entry.m_Prop;
        chosen = &entry;
    }
    if (!chosen)
        return -1;
    // The id is copied because SetShipTask refreshes the list and may leave the pointer dangling;
    // the entry is then searched again by id.
    const int32 hid = chosen->m_HID;
    SetShipTask(hid, task, 0, true);
    for (AIShipEntry& entry : m_ShipList)
        if (entry.m_HID == hid) {
            // Also written when it is -1, which clears the number of a route served before.
            entry.m_TradeRouteID = tradeRouteNumber;
            break;
        }
    return hid;
}

// Appends in list order without clearing hids, and claims nothing: a second call can return the
// same ships.
void CAITransportManager::CollectFreeShips(std::vector<int32>& hids, int32 task, int32 excludedHid)
{
    UpdateShipList();
    for (const AIShipEntry& entry : m_ShipList)
        if (entry.m_HID != excludedHid && IsShipFreeFor(entry, task))
            hids.push_back(entry.m_HID);
}

// Stricter than GetFreeShip: equal priority is always refused, and a cargo task takes no fighting
// ship, however many slots it has.
int32 CAITransportManager::GetFarthestFreeShip(int32 task, int32 groupId, const CFixedVector3& position)
{
    UpdateShipList();
    const int32 priority = AIShipTasks::Priority(task);
    int64 bestTiles = -1;
    int32 chosen = -1;
    for (const AIShipEntry& entry : m_ShipList) {
        const CHandle* ship = Living(entry.m_HID);
        if (entry.m_Prop >= priority || (AIShipTasks::IsWarshipTask(task) && !entry.m_IsAttackingShip) || !ship ||
            (AIShipTasks::IsCargoTask(task) && entry.m_IsAttackingShip))
            continue;
        // Dropping the 12 fraction bits compares whole units: raw 4096 and 8191 both give 1, and
        // the earlier entry stays chosen. The start value -1 lets a ship at distance 0 win.
        const int64 tiles = ship->GetDistanceTo(position) >> 12;
        if (tiles > bestTiles) {
            bestTiles = tiles;
            chosen = entry.m_HID;
        }
    }
    if (chosen == -1)
        return -1;
    SetShipTask(chosen, task, groupId, true);
    return chosen;
}

int32 CAITransportManager::CountFreeShips(int32 task)
{
    UpdateShipList();
    int32 count = 0;
    for (const AIShipEntry& entry : m_ShipList)
        count += IsShipFreeFor(entry, task) ? 1 : 0;
    return count;
}

int32 CAITransportManager::CountShipsWithTask(int32 task)
{
    UpdateShipList();
    int32 count = 0;
    for (const AIShipEntry& entry : m_ShipList)
        count += entry.m_Task == task ? 1 : 0;
    return count;
}

int32 CAITransportManager::CountAttackingShips()
{
    UpdateShipList();
    int32 count = 0;
    for (const AIShipEntry& entry : m_ShipList)
        count += entry.m_Task == SHIPTASK_ATTACKSHIP || entry.m_Task == SHIPTASK_ATTACKKONTOR ? 1 : 0;
    return count;
}

int32 CAITransportManager::CountGuardingShips()
{
    UpdateShipList();
    int32 count = 0;
    for (const AIShipEntry& entry : m_ShipList)
        count += entry.m_Task == SHIPTASK_PATROL || entry.m_Task == SHIPTASK_ESCORT ||
                         entry.m_Task == SHIPTASK_CALLFORHELP
                     ? 1
                     : 0;
    return count;
}

int32 CAITransportManager::CountWarships()
{
    UpdateShipList();
    int32 count = 0;
    // Goes by combat data alone, so a fighting ship with three or more slots counts here, although
    // DestroyWarshipInEmergency files it under cargo ships.
    for (const AIShipEntry& entry : m_ShipList)
        count += entry.m_IsAttackingShip ? 1 : 0;
    return count;
}

int32 CAITransportManager::GetShipTask(int32 hid) const
{
    // Reads the list without a refresh, so a ship that has no entry yet reports SHIPTASK_NONE.
    for (const AIShipEntry& entry : m_ShipList)
        if (entry.m_HID == hid)
            return entry.m_Task;
    return SHIPTASK_NONE;
}

void CAITransportManager::SetShipTradeRouteID(int32 hid, int32 tradeRouteNumber)
{
    // Changes the number alone; task and priority stay, and a ship without an entry is ignored.
    for (AIShipEntry& entry : m_ShipList)
        if (entry.m_HID == hid) {
            entry.m_TradeRouteID = tradeRouteNumber;
            return;
        }
}

void CAITransportManager::RemoveShip(CKIModule* module, int32 hid, int32 tradeRouteNumber)
{
    // The module lets go of the ship even if no entry matches below.
    if (module && module->m_HID == hid) {
        if (hid != -1 && GetPlayerID() != -1)
            module->SetHID(-1);
        module->m_HID = -1;
    }
    for (auto entry = m_ShipList.begin(); entry != m_ShipList.end(); ++entry) {
        // Route number -1 matches every entry of the ship. Any other number must fit: a call for
        // route 3 leaves a ship listed that now serves route 5.
        if (entry->m_HID != hid || (tradeRouteNumber != -1 && entry->m_TradeRouteID != tradeRouteNumber))
            continue;
        if (CPropertyShipCombat* combat = Combat(Living(hid)))
            combat->m_FightModeBlocked = false;
        // Erasing invalidates the iterator, so the loop must end here.
        m_ShipList.erase(entry);
        return;
    }
}

void CAITransportManager::DestroyWarshipInEmergency()
{
    const int32 playerId = GetPlayerID();
    const CProfileDataShipFight* fight = m_Owner ? m_Owner->m_ShipGroupManager.GetShipFightProfile() : nullptr;
    CWorldManager* world = World();
    if (!Player(playerId) || !fight || !world)
        return;
    const int64 claimTotal = world->GetShipClaimTotal(playerId) >> 12;
    // Also keeps the percentage below from dividing by zero.
    if (claimTotal < 1)
        return;
    const int32 balance = world->GetPlayerBalance(playerId);
    int32 cargoShips = 0;
    int32 warships = 0;
    int64 warshipClaim = 0;
    for (const AIShipEntry& entry : m_ShipList) {
        const CHandle* ship = Living(entry.m_HID);
        if (!ship)
            continue;
        const CPropertyDataContainer* asset = ship->GetPropertyData();
        // Slots are tested first, so an armed ship with three slots counts as a cargo ship and
        // adds nothing to the warship claim.
        if (CargoSlots(ship) >= kMinCargoSlots) {
            ++cargoShips;
        } else if (asset && asset->GetShipCombat() && asset->GetShip()) {
            ++warships;
            warshipClaim += asset->GetShip()->GetShipClaimNeeded() >> 12;
        }
    }
    // The minimum itself is kept: with a minimum of 2, at least three warships are needed to go
    // on.
    if (warships <= fight->GetMinWarshipCount())
        return;
    // At or below the balance limit these tests are skipped. Above it, a ship goes only if there
    // are fewer cargo ships than routes and the warships' share of the claim exceeds its limit: 30
    // of 100 gives 30 percent, which a limit of 30 still tolerates.
    if (balance > fight->GetMaxBalanceToDestroyWarships()) {
        if (cargoShips >= static_cast<int32>(m_TransportRoutes.size()) ||
            warshipClaim * 100 / claimTotal <= fight->GetMinWarShipPercentageToDestroyShips())
            return;
    }
    const int32 hid = GetFreeShip(SHIPTASK_KILLWARSHIP, -1);
    if (CHandle* ship = Living(hid))
        ship->RequestRemoval();
}

void CAITransportManager::GetDebugText(std::vector<std::string>& lines) const
{
    char line[256];
    lines.emplace_back("****** ShipList *************");
    for (const AIShipEntry& entry : m_ShipList) {
        std::snprintf(line, sizeof(line), "ShipHID : %d Priority : %d Task : %s GroupID : %d Traderoute ID: %d ",
                      entry.m_HID, entry.m_Prop, ShipTaskToName(entry.m_Task), entry.m_GroupID, entry.m_TradeRouteID);
        lines.emplace_back(line);
    }
    lines.emplace_back("***********************");
    lines.emplace_back("****** Transportroutenliste! *************");
    for (const AITransportRoute& route : m_TransportRoutes) {
        lines.emplace_back("*******************");
        std::snprintf(line, sizeof(line), "TraderouteID :%d Prop: %d", route.m_TradeRouteID, route.m_Value);
        lines.emplace_back(line);
        for (const AIRouteStop& stop : route.m_Stops) {
            std::string text = "Island: " + std::to_string(stop.m_Island);
            // Prints at most eight wares per stop, even if m_Count is larger.
            for (int32 slot = 0; slot < stop.m_Count && slot < 8; ++slot)
                text += " Ware:(" + std::to_string(stop.m_Wares[slot]) + ") Val:" + std::to_string(stop.m_Amounts[slot]);
            lines.push_back(text);
        }
    }
}
