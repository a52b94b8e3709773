/*
 * Runs a building's queue of orders for ships and wares, in which the front of m_Tasks is the
 * order in work and m_ProductionStart is -1 while nothing runs. The script drives it through
 * CallFunction: StartNext brings an affordable order to the front and charges it, FinishCurrent
 * takes it off and books the result, and DeliverWares puts ordered wares into the warehouse.
 * Checks, payment and refund all go through ChargeCosts, told apart by its flag and the sign of
 * its factor. Only the running order has been paid, so only that one is refunded when orders are
 * cancelled.
 */
#include "Game/Island/PropertyShipProduction.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Function IDs by which scripts address this property; CallFunction turns down any that is not
// listed here.
constexpr int32 kFunctionStartNext = 0x1D324A3;
constexpr int32 kFunctionProductionTime = 0x1D58862;
constexpr int32 kFunctionDeliverWares = 0x1D5E428;
constexpr int32 kFunctionIsProducing = 0x1D9A0A7;
constexpr int32 kFunctionFinishCurrent = 0x1DA3BCF;
constexpr int32 kFunctionAssemblyPoint = 0x1DE1FFC;
constexpr int32 kFunctionCanAffordAny = 0x1DFF023;

constexpr int32 kInventorNation = 10;
constexpr int32 kShipBuiltAction = 219;
constexpr int32 kWarshipBuiltMessage = 218;
constexpr int32 kStatShipsOfGUID = 54;
constexpr int32 kStatShips = 55;
constexpr int32 kStatWareOrders = 105;
constexpr int32 kStatWareOrderTotal = 106;
// Only players 0 to 7 have a ship claim account; IsClaimPlayer guards each booking with this
// bound.
constexpr int32 kClaimPlayers = 8;
constexpr int32 kScriptCodeCancelled = 100;

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

// Game time, or 0 without an engine.
int32 Now()
{
    const CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

// Null for anything that is not a ship. ChargeCosts and FinishCurrent use this to tell ship orders
// from ware orders, as the queue holds bare GUIDs.
const CPropertyDataShip* ShipData(int32 guid)
{
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    return asset ? asset->GetShip() : nullptr;
}

const CPropertyDataWareProduction* WareData(int32 guid)
{
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    return asset ? asset->GetWareProduction() : nullptr;
}

bool IsClaimPlayer(int32 player) { return player >= 0 && player < kClaimPlayers; }
} // namespace

// An engine object is no CHandle, and the static cast would not notice, so such owners are sorted
// out first.
CHandle* CPropertyShipProduction::GetHandle() const
{
    CBaseObject* owner = GetOwner();
    return owner && !owner->IsEngineObject() ? static_cast<CHandle*>(owner) : nullptr;
}

// Counts the running order too, since it stays in the queue until it is finished.
int32 CPropertyShipProduction::CountTasks(int32 guid) const
{
    return static_cast<int32>(std::count(m_Tasks.begin(), m_Tasks.end(), guid));
}

// Fills in the front order's GUID even when it returns false for an order that is still waiting,
// so a caller can show what comes next. Only an empty queue leaves it 0.
bool CPropertyShipProduction::GetProgress(int32& guid, int32& percent) const
{
    guid = 0;
    percent = 0;
    if (m_Tasks.empty())
        return false;
    guid = m_Tasks.front();
    // A production time of 0 counts as not producing, which also keeps the division below from
    // dividing by zero.
    if (m_ProductionStart == -1 || m_ProductionTime == 0)
        return false;
    // Started at 10000 with a time of 60000, the clock at 25000 gives 15000 * 100 / 60000 = 25
    // percent. The product is taken in 64 bits because a long wait times 100 can exceed 32 bits.
    // An order past its time stays at 100 until the script finishes it.
    const int64 done = static_cast<int64>(Now() - m_ProductionStart) * 100 / m_ProductionTime;
    percent = static_cast<int32>(std::min<int64>(100, done));
    return true;
}

bool CPropertyShipProduction::CanAfford(int32 guid) { return ChargeCosts(guid, true, 1); }

// An empty queue gives false, as does an object without a player.
bool CPropertyShipProduction::CanAffordAny()
{
    if (!GetPlayer())
        return false;
    return std::any_of(m_Tasks.begin(), m_Tasks.end(), [this](int32 guid) { return CanAfford(guid); });
}

// Two conditions must hold: the world lets the player build the GUID on this island, and this
// building lists it in its own assortment.
bool CPropertyShipProduction::CanBuild(int32 guid) const
{
    const CHandle* object = GetHandle();
    CWorldManager* world = World();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataShipProduction* data = asset ? asset->GetShipProduction() : nullptr;
    if (!data || !world || !world->CanPlayerBuild(guid, object->m_PlayerID, object->GetIslandID()))
        return false;
    const auto& assortment = data->GetAssortment();
    return std::any_of(assortment.begin(), assortment.end(),
                       [guid](const AssortmentEntry& entry) { return entry.m_ShipGUID == guid; });
}

// Takes the first assortment entry for the GUID and gives 0 if there is none.
int32 CPropertyShipProduction::GetBuildTime(int32 guid) const
{
    const CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataShipProduction* data = asset ? asset->GetShipProduction() : nullptr;
    if (!data)
        return 0;
    int32 time = 0;
    for (const AssortmentEntry& entry : data->GetAssortment())
        if (entry.m_ShipGUID == guid) {
            time = entry.m_ProductionTime;
            break;
        }
    // The inventor's support only counts once it is known to run.
    const CPlayer* player = GetPlayer();
    // With a boost of 20 percent, a time of 60000 loses 12000 and becomes 48000. StartNext stores
    // the result, so a later change of the boost leaves the running order alone.
    if (player && g_pBalancing && player->GetNationProductivity(kInventorNation) > 0)
        time -= static_cast<int32>(static_cast<int64>(time) * g_pBalancing->GetInventor()->m_ShipProductionBoostPercent /
                                   100);
    return time;
}

// Factor 1 charges an order and -1 gives the same amounts back. With checkOnly set, each branch
// returns before anything is booked or paid, which lets CanAfford ask as often as it likes.
bool CPropertyShipProduction::ChargeCosts(int32 guid, bool checkOnly, int32 factor)
{
    CHandle* object = GetHandle();
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    CWorldManager* world = World();
    if (!object || !world)
        return false;
    const int32 player = object->m_PlayerID;
    // 1.
    SBuildCosts costs;
    // The check also fills in the costs that are paid at the end. Without an island the answer is
    // false from the start.
    bool ok = island && island->CheckBuildCosts(player, guid, costs, factor, false, false) == COSTCHECK_OK;
    // 2.
    if (const CPropertyDataShip* ship = ShipData(guid)) {
        const int64 claim = ship->GetShipClaimNeeded();
        if (!world->AreClaimChecksOff()) {
            // With a total of 10 and 8 in use, a ship that needs 2 passes (10 >= 10) and one that
            // needs 3 does not (10 >= 11).
            if (ok)
                ok = world->GetShipClaimTotal(player) >= world->GetShipClaimUsed(player) + factor * claim;
            // Has to stand before the booking, or a mere question would use up claim.
            if (checkOnly)
                return ok;
            if (IsClaimPlayer(player))
                world->AddShipClaimUsed(player, factor * claim);
        }
    } else if (const CPropertyDataWareProduction* ware = WareData(guid); ware && island) {
        // 3. Room for what the order delivers.
        const CWarehouse* storage = player >= 0 && player <= CHandle::kLastPlayerWithPlayer ? island->GetWarehouse(player)
                                                                                             : nullptr;
        if (storage) {
            CUpgradeList* upgrades = island->GetPlayerGUIDUpgrades(player, guid);
            const int32 count = ware->GetProductionCount(upgrades ? upgrades->GetFeatures() : SFeatureList());
            // Capacity 50 with 45 in stock leaves 5, too little for an order of 10. A refund asks
            // with factor -1, so even a full warehouse passes: 0 is not less than -10.
            if (storage->GetCapacity() - storage->GetStock(ware->GetProduct()) < factor * count)
                ok = false;
        }
        if (checkOnly)
            return ok;
    }
    // 4.
    if (checkOnly)
        return ok;
    if (island && ok)
        island->PayBuildCosts(player, costs);
    return ok;
}

// Takes the first affordable order from the front on and moves its list node; the others keep
// their order. If only 9 can be paid in 5, 7, 9, the queue becomes 9, 5, 7. An expensive order
// therefore does not block cheaper ones behind it.
bool CPropertyShipProduction::MoveAffordableToFront()
{
    for (auto it = m_Tasks.begin(); it != m_Tasks.end(); ++it) {
        if (!CanAfford(*it))
            continue;
        if (it != m_Tasks.begin())
            m_Tasks.splice(m_Tasks.begin(), m_Tasks, it);
        return true;
    }
    return false;
}

// Expects no order to be running: it sets a new start time and charges the front order without
// looking at m_ProductionStart. When nothing is affordable the queue and the times stay as they
// are, and the script can simply ask again.
void CPropertyShipProduction::StartNext()
{
    if (!CanAffordAny() || !MoveAffordableToFront())
        return;
    const int32 guid = m_Tasks.front();
    m_ProductionTime = GetBuildTime(guid);
    m_ProductionStart = Now();
    ChargeCosts(guid, false, 1);
    SetMaintenanceIdle(false);
}

// Returns the GUID of the finished order, or -1 for an empty queue. It does not look at the time;
// deciding that the order is done is the caller's part.
int32 CPropertyShipProduction::FinishCurrent()
{
    // 1.
    SetMaintenanceIdle(true);
    if (m_Tasks.empty())
        return -1;
    // 2.
    const int32 guid = m_Tasks.front();
    // Queue and start time change together, since m_ProductionStart belongs to whatever is at the
    // front. Left set, it would make the next order look as if it were already running and paid.
    m_Tasks.pop_front();
    m_ProductionStart = -1;
    CHandle* object = GetHandle();
    CWorldManager* world = World();
    const int32 player = object ? object->m_PlayerID : -1;
    // 3. The ship the script launches reserves its own claim.
    const CPropertyDataShip* ship = ShipData(guid);
    if (ship && world) {
        // An order that booked 3 gives these 3 back, so that with the ship's own 3 the player is
        // charged 3 and not 6.
        if (IsClaimPlayer(player))
            world->AddShipClaimUsed(player, -ship->GetShipClaimNeeded());
        if (CThirdPartyManager* third = world->GetThirdPartyManager())
            third->SendPlayerAction(kShipBuiltAction, player, player);
        const CPropertyDataContainer* asset = GetAssetByGUID(guid);
        if (asset && asset->GetShipCombat())
            world->SendGameMessage(kWarshipBuiltMessage, player, player);
    }
    // 4.
    const CGameEngine* engine = Engine();
    // Triggers are told only about what the engine's current player has built.
    if (engine && player == engine->m_CurPlayerID)
        if (CTriggerEngine* triggers = CTriggerEngine::GetInstance())
            triggers->NoteBuiltGUID(player, guid);
    // 5.
    if (CPlayer* record = GetPlayer()) {
        if (ship) {
            int32 same = 0;
            // Ships whose handle is gone are skipped in this count, while the total below takes
            // the size of the list as it is.
            for (const int32 hid : record->m_Ships)
                if (const CHandle* other = GetHandleByHID(hid, world); other && other->m_GUID == guid)
                    ++same;
            record->SetStatisticMax(kStatShipsOfGUID, guid, same);
            record->SetStatisticMax(kStatShips, 0, static_cast<int64>(record->m_Ships.size()));
        } else if (const CPropertyDataWareProduction* ware = WareData(guid)) {
            CIsland* island = object ? object->GetGameIsland() : nullptr;
            CUpgradeList* upgrades = island ? island->GetPlayerGUIDUpgrades(player, guid) : nullptr;
            // The same count that DeliverWares stocks, upgrades included, so the statistics match
            // the goods. The warehouse itself is not touched here.
            const int32 count = ware->GetProductionCount(upgrades ? upgrades->GetFeatures() : SFeatureList());
            record->AddStatistic(kStatWareOrders, ware->GetProduct(), count);
            record->AddStatistic64(kStatWareOrderTotal, count);
        }
    }
    return guid;
}

// The GUID comes from the caller because FinishCurrent has already taken the order off the queue.
// Without player, island, ware data or warehouse nothing is delivered.
void CPropertyShipProduction::DeliverWares(int32 guid)
{
    CHandle* object = GetHandle();
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    const CPropertyDataWareProduction* ware = WareData(guid);
    if (!GetPlayer() || !island || !ware)
        return;
    CWarehouse* storage = island->GetWarehouse(object->m_PlayerID);
    if (!storage)
        return;
    CUpgradeList* upgrades = island->GetPlayerGUIDUpgrades(object->m_PlayerID, guid);
    storage->ChangeStock(ware->GetProduct(), ware->GetProductionCount(upgrades ? upgrades->GetFeatures() : SFeatureList()));
}

// Leaves the order in the queue; the caller removes it afterwards. It may only be called for the
// running order, as waiting ones have paid nothing.
void CPropertyShipProduction::RefundRunning(int32 guid)
{
    ChargeCosts(guid, false, -1);
    m_ProductionStart = -1;
    if (CHandle* object = GetHandle())
        object->NotifyKIModules(kScriptCodeCancelled);
    SetMaintenanceIdle(true);
}

// Searches from the back, so of several equal orders the last one goes and the running one is
// touched only when no other is left. With 5, 7, 5 and the first 5 in work, removing 5 takes the
// last entry and refunds nothing.
void CPropertyShipProduction::RemoveTask(int32 guid)
{
    if (m_Tasks.empty())
        return;
    for (auto it = m_Tasks.end(); it != m_Tasks.begin();) {
        --it;
        if (*it != guid)
            continue;
        // The front order has been paid only if production has started; a waiting one is just
        // erased.
        if (it == m_Tasks.begin() && m_ProductionStart != -1)
            RefundRunning(guid);
        m_Tasks.erase(it);
        return;
    }
}

void CPropertyShipProduction::CancelAll()
{
    if (m_Tasks.empty())
        return;
    // The refund needs the GUID at the front, so it comes before the queue is cleared.
    if (m_ProductionStart != -1)
        RefundRunning(m_Tasks.front());
    m_Tasks.clear();
}

// Maintenance is switched by activity: idle makes it inactive. Objects without a maintenance
// property are left alone.
void CPropertyShipProduction::SetMaintenanceIdle(bool idle)
{
    CHandle* object = GetHandle();
    if (auto* maintenance = object ? dynamic_cast<CPropertyMaintenanceCost*>(object->GetProperty(PROPERTYTYPE_MAINTENANCECOST))
                                   : nullptr)
        maintenance->SetActive(!idle);
}

// The coordinates are stored in any case, but the marker moves and shows only if both differ from
// 0, as 0 stands for no point set.
void CPropertyShipProduction::SetAssemblyPoint(int64 x, int64 z)
{
    m_AssemblyPointX = x;
    m_AssemblyPointZ = z;
    CWorldManager* world = World();
    CBaseObject* marker = world && m_AssemblyPointID != 0 ? world->FindObject(m_AssemblyPointID) : nullptr;
    if (marker && x != 0 && z != 0) {
        marker->SetPosition(CFixedVector3(x, 0, z));
        marker->SetVisible(true);
    }
}

// Moves the marker to the stored point before switching it, so it also picks up coordinates that
// were loaded or set while it did not exist.
void CPropertyShipProduction::ShowAssemblyPoint(bool show)
{
    CWorldManager* world = World();
    CBaseObject* marker = world && m_AssemblyPointID != 0 ? world->FindObject(m_AssemblyPointID) : nullptr;
    if (!marker || m_AssemblyPointX == 0 || m_AssemblyPointZ == 0)
        return;
    marker->SetPosition(CFixedVector3(m_AssemblyPointX, 0, m_AssemblyPointZ));
    marker->SetVisible(show);
}

void CPropertyShipProduction::Create(int32 mode)
{
    CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataShipProduction* data = asset ? asset->GetShipProduction() : nullptr;
    // 1.
    if (!data)
        return;
    // 2.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA) {
        // Only fresh objects are reset; for a savegame these values come from Serialize.
        m_ProductionTime = 0;
        m_ProductionStart = -1;
        SetMaintenanceIdle(true);
    }
    // 3.
    if (mode == PROPERTYCREATE_OWNERCHANGED) {
        // A new owner does not inherit the old one's assembly point.
        m_AssemblyPointX = 0;
        m_AssemblyPointZ = 0;
    }
    // 4. The marker. A savegame holds it and its id, read after this step:
    // a marker made here would stand beside the stored one, unreferenced,
    // and the loaded game would number its objects one further.
    CWorldManager* world = World();
    if (m_AssemblyPointID != 0 || !world || mode == PROPERTYCREATE_SAVEGAME)
        return;
    CFixedVector3 position(m_AssemblyPointX, 0, m_AssemblyPointZ);
    // With no point set, the marker waits at the building itself; the stored coordinates stay 0
    // and so still mean no point.
    if (m_AssemblyPointX == 0 && m_AssemblyPointZ == 0)
        position = CFixedVector3(object->m_Position.m_x, 0, object->m_Position.m_z);
    const int32 hid = world->CreateObjectHID("Game/Island/PropertyShipProduction", 0, "CPropertyShipProduction::Create",
                                             object->m_PlayerID, &position, 0, data->GetAssemblyPointGUID(), 0, 0);
    // A failed creation is kept as 0, the value the other methods take for no marker.
    m_AssemblyPointID = hid > 0 ? hid : 0;
    if (CBaseObject* marker = m_AssemblyPointID != 0 ? world->FindObject(m_AssemblyPointID) : nullptr)
        marker->SetVisible(false);
}

// The marker goes whatever the reason, and its ID is cleared so that a later Create can make a new
// one.
void CPropertyShipProduction::Destroy(int32 reason)
{
    CWorldManager* world = World();
    if (m_AssemblyPointID != 0) {
        if (world)
            world->RemoveObjectByHID(m_AssemblyPointID);
        m_AssemblyPointID = 0;
    }
    const CGameEngine* engine = Engine();
    // During shutdown the orders are dropped without refund, which keeps islands and scripts from
    // being called while the game is taken down.
    if (engine && engine->IsShuttingDown())
        return;
    if (reason == PROPERTYDESTROY_OWNERCHANGED || reason == PROPERTYDESTROY_RELEASED)
        CancelAll();
}

void CPropertyShipProduction::GetDebugText(std::string& text) const
{
    char line[96];
    std::snprintf(line, sizeof(line), "ShipProduction: %d Tasks, current guid: %d", static_cast<int32>(m_Tasks.size()),
                  m_Tasks.empty() ? -1 : m_Tasks.front());
    text = line;
}

// Element names and their order are the stored format, so changing them affects the reading of
// existing savegames. The marker is saved by ID only; the object behind it is stored with the
// world.
bool CPropertyShipProduction::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeInt("m_ProductionTime", m_ProductionTime);
    ar.SerializeInt("m_ProductionStart", m_ProductionStart);
    ar.SerializeObjectMember("m_Tasks", m_Tasks);
    if (ar.BeginElement("m_AssemblyPoint", -1)) {
        ar.SerializeInt64("m_x", m_AssemblyPointX);
        ar.SerializeInt64("m_z", m_AssemblyPointZ);
        ar.EndElement("m_AssemblyPoint");
    }
    ar.SerializeInt("m_AssemblyPointID", m_AssemblyPointID);
    return true;
}

// Returns true if the function was handled, and false for an unknown ID or missing arguments. The
// result pointer may be null, in which case the answer is dropped.
bool CPropertyShipProduction::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack,
                                           int32 argumentCount, int32* result)
{
    auto answer = [result](int32 value) {
        if (result)
            *result = value;
    };
    switch (functionId) {
    case kFunctionStartNext:
        StartNext();
        return true;
    case kFunctionProductionTime:
        answer(m_ProductionTime);
        return true;
    case kFunctionDeliverWares:
        DeliverWares(PopScriptValue(stack));
        return true;
    case kFunctionIsProducing: {
        int32 guid = 0;
        int32 percent = 0;
        answer(GetProgress(guid, percent) ? 1 : 0);
        return true;
    }
    case kFunctionFinishCurrent:
        // The script gets the finished GUID, or -1, and can pass it on to the delivery.
        answer(FinishCurrent());
        return true;
    case kFunctionAssemblyPoint: {
        // Both output arguments are required.
        if (argumentCount < 2)
            return false;
        // Arguments come off the stack in reverse, so z is popped before x. They are references to
        // script variables, not values, and the coordinates are written back through the module as
        // 32-bit numbers.
        const int32 zReference = PopScriptValue(stack);
        const int32 xReference = PopScriptValue(stack);
        if (module) {
            module->WriteVariable(zReference, static_cast<int32>(m_AssemblyPointZ));
            module->WriteVariable(xReference, static_cast<int32>(m_AssemblyPointX));
        }
        return true;
    }
    case kFunctionCanAffordAny:
        answer(CanAffordAny() ? 1 : 0);
        return true;
    default:
        return false;
    }
}
