/*
 * Runs a third party's building: it follows which player is connected through the island gate,
 * sends caravans, spawns sub-objects, keeps a trade cooldown and pays rewards. Update handles the
 * gate by itself and writes the connected player into the party's m_UsingPlayer, which the storage
 * search later reads. Scripts reach other parts through CallFunction, which takes their arguments
 * from the script stack. StartCooldown sets both the end time and the length, and the length is
 * used again for the percent left and for the pilgrimage honour. Spawned sub-objects are
 * remembered by ID so that Destroy can remove them.
 */
#include "Game/Island/PropertyThirdPartyObject.h"

#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/SharedRecords.h"
#include "Game/ThirdMessageList.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/IslandGates.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

// Bits 0 to 29 set, one for each of the kPlayerCount players.
constexpr int32 kAllPlayers = 0x3fffffff;
constexpr int32 kNationOrient = 1;
constexpr int32 kNationOkzident = 2;
constexpr int32 kGateCheckStart = 300;
// Gates of players 0 to 4 can connect; from 5 on a gate counts as out of range.
constexpr int32 kFirstNonGatePlayer = 5;
// Resident levels below 7 are raised to 7 before rewards are worked out; above 10 the pilgrimage
// gives no honour.
constexpr int32 kLowestLevel = 7;
constexpr int32 kHighestLevel = 10;
constexpr int32 kRewardAmountClass = 3;
constexpr int32 kMessagePilgrimage = 120;
constexpr int32 kCaravanEventType = 5;
constexpr int32 kPlayerCount = 30;

CWorldManager* World() { return CWorldManager::GetWorldManager(); }
CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}
int32 Now()
{
    CWorldManager* world = World();
    return world ? world->GetGameTime() : 0;
}

// TODO: least form (searched "harbour switch" and the game setup's options: the switch is named as
// a game-setup flag, which no setup record defines), so no occidental harbour entry is shown.
bool IsHarbourSwitchOn() { return false; }

// The audience is a bit mask of players, not a player ID: player 2 alone is 4.
void ShowInfo(CHandle* object, int32 type, int32 audience)
{
    InfoLayerData info;
    info.m_Type = type;
    info.m_ShowToPlayerID = audience;
    object->AddInfo(info, false);
}

} // namespace

const CPropertyDataThirdpartyObject* CPropertyThirdPartyObject::ObjectData() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    return asset ? asset->GetThirdpartyObject() : nullptr;
}

const CPropertyDataThirdPartyTrade* CPropertyThirdPartyObject::TradeData() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    return asset ? asset->GetThirdPartyTrade() : nullptr;
}

// Only objects whose asset names a gate are updated; for the others m_UsingPlayer is never set
// from here.
bool CPropertyThirdPartyObject::NeedsUpdate() const
{
    const CPropertyDataThirdpartyObject* data = ObjectData();
    return data && data->GetGateGUID() != 0;
}

// Clears the gate ID, so the next Update that passes its tests searches for the gate. Engine
// objects are not registered with the world.
void CPropertyThirdPartyObject::Create(int32 mode)
{
    m_GateHID = 0;
    CWorldManager* world = World();
    if (!m_Owner || m_Owner->IsEngineObject() || !world)
        return;
    auto* owner = static_cast<CHandle*>(m_Owner);
    // The harbour info is added only for new objects and those from map data; other modes go
    // straight to the registration.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA) {
        const CPlayer* player = GetPlayer();
        const CPropertyDataContainer* asset = m_Owner->GetPropertyData();
        const bool warehouse = asset && asset->GetWarehouse();
        if (player && warehouse && player->m_NationID == kNationOrient)
            ShowInfo(owner, kInfoOrientHarbour, kAllPlayers);
        else if (player && warehouse && player->m_NationID == kNationOkzident && IsHarbourSwitchOn())
            ShowInfo(owner, kInfoOccidentHarbour, kAllPlayers);
    }
    world->AddThirdPartyObject(m_Owner->m_ID);
}

void CPropertyThirdPartyObject::Destroy(int32 reason)
{
    CWorldManager* world = World();
    // A change of owner keeps the sub-objects and their list. For other reasons, those still found
    // are asked to go. The registration with the world is taken back in both cases.
    if (reason != PROPERTYDESTROY_OWNERCHANGED) {
        for (const int32 hid : m_SubObjects)
            if (CBaseObject* object = world ? world->FindObject(hid) : nullptr)
                object->RequestRemoval();
        m_SubObjects.clear();
    }
    if (world && m_Owner)
        world->RemoveThirdPartyObject(m_Owner->m_ID);
}

// Leaves 0 when the manager or the island record is not there; Update then tries again on its next
// run.
void CPropertyThirdPartyObject::FindGate()
{
    m_GateHID = 0;
    CGOPManager* manager = CGOPManager::GetInstance();
    CIslandRecord* island = manager && m_Owner ? manager->GetIsland(m_Owner->GetIslandID(), false) : nullptr;
    if (island)
        m_GateHID = FindIslandGateOf(*island, m_Owner->m_ID);
}

// Gives -1 when the stored ID leads to no object. It does not search for the gate itself.
int32 CPropertyThirdPartyObject::GetGatePlayer() const
{
    const CHandle* gate = GetHandleByHID(m_GateHID, World());
    return gate ? gate->m_PlayerID : -1;
}

// Works out who is connected now, compares that with the party's stored user and acts only on a
// difference. If the user was 0 and the gate now belongs to a connected player 2, player 0 is told
// of the loss when he is the current player, and then 2 is stored.
void CPropertyThirdPartyObject::Update()
{
    // 1.
    const CPropertyDataThirdpartyObject* data = ObjectData();
    CPlayer* party = GetPlayer();
    CWorldManager* world = World();
    if (!data || !world || Now() < kGateCheckStart || data->GetGateGUID() == 0 || !party)
        return;
    // 2.
    CHandle* gate = GetHandleByHID(m_GateHID, world);
    // The stored ID may be 0 or belong to an object that is gone, so it is looked up on each run
    // and searched anew when it fails.
    if (!gate) {
        FindGate();
        gate = GetHandleByHID(m_GateHID, world);
    }
    // 3.
    int32 connected = -1;
    // Without a gate, connected stays -1 and a former user loses the connection.
    if (gate) {
        const int32 p = gate->m_PlayerID;
        // Out of range and without street exclude each other: each branch that shows one removes
        // the other, and a connected gate removes both.
        if (p >= kFirstNonGatePlayer) {
            ShowInfo(gate, kInfoOutOfRange, kAllPlayers);
            gate->RemoveInfo(kInfoWithoutStreet);
        } else if (world->FindNearestKindObject(p, gate->m_ID, true) != 0) {
            connected = p;
            gate->RemoveInfo(kInfoOutOfRange);
            gate->RemoveInfo(kInfoWithoutStreet);
        } else {
            // The hint goes to the gate's owner only: player 3 gives the mask 8. An owner outside
            // 0 to 29 gives 0, which also avoids an invalid shift.
            ShowInfo(gate, kInfoWithoutStreet, p >= 0 && p < kPlayerCount ? 1 << p : 0);
            gate->RemoveInfo(kInfoOutOfRange);
        }
    }
    // 4.
    if (party->m_UsingPlayer == connected)
        return;
    // 5.
    CGameEngine* engine = Engine();
    // Has to run before SetUsingPlayer, as m_UsingPlayer still names the player who loses the
    // connection. The test for -1 keeps an unused party from sending a message.
    if (engine && party->m_UsingPlayer == engine->m_CurPlayerID && party->m_UsingPlayer != -1) {
        if (CGameMessageQueue* queue = engine->GetMessageQueue()) {
            CGameMessage message;
            message.m_MsgId = kMessageConnectionLost;
            message.m_type = 2;
            message.m_islandID = m_Owner->GetIslandID();
            message.m_playerID = engine->m_CurPlayerID;
            message.m_HID = m_Owner->m_ID;
            message.m_GUID = m_Owner->m_GUID;
            queue->AddMessage(message);
        }
    }
    // 6. - 7.
    party->SetUsingPlayer(connected);
    if (auto* maintenance = static_cast<CPropertyMaintenanceCost*>(m_Owner->GetProperty(PROPERTYTYPE_MAINTENANCECOST)))
        maintenance->SetActive(maintenance->m_IsActive);
}

// Returns the caravan's ID only when the trade script was started. With -1 the caravan may still
// exist, since it is created and loaded before the script is tried. Missing trade data or a failed
// creation returns before the events or the active flag are touched.
int32 CPropertyThirdPartyObject::SendCaravan(int32 parameter, const std::vector<std::pair<int32, int32>>& goods)
{
    const CPropertyDataThirdPartyTrade* trade = TradeData();
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    if (!trade || trade->GetTradeUnit() == 0 || !manager || !m_Owner)
        return -1;
    const CFixedVector3 position = m_Owner->m_Position;
    CBaseObject* made = manager->CreateObject(m_Owner->m_PlayerID, trade->GetTradeUnit(), 0, &position,
                                              m_Owner->m_Direction, 0);
    if (!made || made->IsEngineObject())
        return -1;
    auto* caravan = static_cast<CHandle*>(made);
    caravan->SetVisible(false);
    // Pairs with a negative ware or an amount of 0 or less are skipped; a unit without a transport
    // property travels empty.
    if (auto* transport = static_cast<CPropertyTransport*>(caravan->GetProperty(PROPERTYTYPE_TRANSPORT)))
        for (const auto& [ware, amount] : goods)
            if (ware >= 0 && amount > 0)
                transport->AddGoods(ware, amount, false, 0);
    int32 result = -1;
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if (!trade->GetTradeEventModule().IsEmpty() && ai) {
        const int32 parameters[] = {2, parameter, caravan->m_ID};
        ai->StartKIModuleWithParams(m_Owner->m_PlayerID, trade->GetTradeEventModule().GetString(), parameters,
                                    m_Owner->m_ID);
        result = caravan->m_ID;
    }
    if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
        // The HID limits the removal to this object's events of the caravan type, so those of
        // other objects stay.
        CGenericEventTarget filter;
        filter.m_HID = m_Owner->m_ID;
        filter.m_EventType = kCaravanEventType;
        events->RemoveEvents(filter, -1);
    }
    // Stays set until the script calls FN_CARAVAN_DONE.
    m_isCaravanActive = true;
    return result;
}

// Returns the new object's ID, or 0 when nothing was created. A missing dummy is no failure: the
// object then appears at the owner's own place and direction.
int32 CPropertyThirdPartyObject::SpawnSubObject(int32 guid, const char* dummy, int32 animation)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    if (!manager || !engine || !m_Owner)
        return 0;
    CFixedVector3 position = m_Owner->m_Position;
    int64 direction = m_Owner->m_Direction;
    if (!dummy || !m_Owner->GetDummyWorldPosition(dummy, position, direction)) {
        // Both are set again because the failed lookup was given them to write to and may have
        // changed one.
        position = m_Owner->m_Position;
        direction = m_Owner->m_Direction;
    }
    const int32 positions = manager->GetBuildableVariationCount(guid);
    // With 3 variations the remainder is 0, 1 or 2. With fewer than 2 it takes variation 0 and
    // draws no random number.
    const int32 variation = positions >= 2 ? static_cast<int32>(engine->NextRandom() % static_cast<uint32>(positions)) : 0;
    CBaseObject* made = manager->CreateObject(m_Owner->m_PlayerID, guid, variation, &position, direction, 0);
    if (!made)
        return 0;
    if (auto* mesh = static_cast<CPropertyMesh*>(made->GetProperty(PROPERTYTYPE_MESH)))
        mesh->PlaySequence(animation, false, 1.0f, false);
    m_SubObjects.push_back(made->m_ID);
    return made->m_ID;
}

// With an end time of 900000, a length of 600000 and the time at 750000, 150000 remain, or 25
// percent. A length of 0 gives the plain remaining time even when percent is asked for.
int32 CPropertyThirdPartyObject::GetCooldownRemaining(bool percent) const
{
    const int32 remaining = m_cooldownTime - Now();
    if (remaining <= 0)
        return 0;
    // Widened to 64 bits because remaining times above 21474836 would overflow 32 bits when
    // multiplied by 100.
    return percent && m_cooldownLength != 0
               ? static_cast<int32>(int64 {remaining} * 100 / m_cooldownLength)
               : remaining;
}

void CPropertyThirdPartyObject::GetProducedUnit(int32& unitGUID, int32& tooltipGUID) const
{
    const CPropertyDataThirdpartyObject* data = ObjectData();
    unitGUID = data ? data->GetProducedUnitGUID() : 0;
    tooltipGUID = data ? data->GetProducedUnitTooltipGUID() : 0;
}

bool CPropertyThirdPartyObject::HasTradeData() const { return TradeData() != nullptr; }

// Null unless the party's nation is 7, 9 or 12 and the object has its asset data.
CQuestInstance* CPropertyThirdPartyObject::GetGetWaresQuest() const
{
    const CPlayer* player = GetPlayer();
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    if (!player || !quests || !ObjectData() ||
        (player->m_NationID != 7 && player->m_NationID != 9 && player->m_NationID != 12))
        return nullptr;
    return quests->GetQuestPoolList().FindNeutralGetWaresQuest(player->m_PlayerID);
}

void CPropertyThirdPartyObject::StartCooldown()
{
    const CPropertyDataThirdPartyTrade* trade = TradeData();
    if (!trade)
        return;
    m_cooldownLength = trade->GetTradeCooldown();
    // Added in 64 bits and capped, so a late game time cannot wrap to a negative end, which would
    // read as no cooldown.
    m_cooldownTime = static_cast<int32>(std::min<int64>(int64 {Now()} + m_cooldownLength, 0x7fffffff));
}

// Draws first and delivers afterwards: m_LastReward is replaced even when the player has no
// warehouse on this island and receives nothing.
void CPropertyThirdPartyObject::InventorReward(int32 player)
{
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    if (!quests || !g_Balancing)
        return;
    const int32 level = std::max(kLowestLevel, world->GetHighestResidentLevel(player));
    m_LastReward = quests->GetRewardPoolManager().DrawReward(g_Balancing->GetInventor()->m_Rewardpool, level,
                                                             kRewardAmountClass, {});
    CIsland* island = GetIsland();
    // The player's range is tested before his warehouse is looked up; a negative HID means he has
    // none here.
    if (player < 0 || player >= kPlayerCount || !island || island->GetWarehouseHID(player) < 0)
        return;
    CWarehouse* storage = island->GetWarehouse(player);
    if (!storage)
        return;
    // An item takes precedence over goods and is added as a single piece. Goods are multiplied by
    // 1000, so an amount of 5 is stored as 5000, capped at the 32-bit limit.
    if (m_LastReward.ItemGUID != 0)
        storage->ChangeStock(m_LastReward.ItemGUID, 1);
    else if (m_LastReward.Amount > 0)
        storage->ChangeStock(m_LastReward.Product,
                             static_cast<int32>(std::min<int64>(int64 {m_LastReward.Amount} * 1000, 0x7fffffff)));
}

// Returns the ID of the message sent, or -1 without a world or balancing data. The message is sent
// even when the honour is 0 or the player is not found.
int32 CPropertyThirdPartyObject::PilgrimageHonour(int32 player, int32 islandID)
{
    CWorldManager* world = World();
    CGameEngine* engine = Engine();
    CPlayer* pilgrim = engine ? engine->GetPlayer(player) : nullptr;
    if (!world || !g_Balancing)
        return -1;
    const int32 level = std::max(kLowestLevel, world->GetHighestResidentLevel(player));
    int64 honour = 0;
    // The level is the index into the table, hence the upper limit. The length of the last
    // cooldown counts in whole minutes: 150000 gives 2, so 10 honour per minute makes 20.
    if (level <= kHighestLevel)
        honour = int64 {g_Balancing->GetPilgrimage()->m_PilgrimageHonourPerMinute[level]} * (m_cooldownLength / 60000);
    (void)islandID;
    const int32 id = world->SendGameMessage(kMessagePilgrimage, player, m_Owner ? m_Owner->m_PlayerID : -1);
    // The message shows the honour capped to 32 bits, while the player below is credited with the
    // full amount.
    if (CThirdMessageList* messages = engine ? engine->GetThirdMessageList() : nullptr)
        if (CThirdMessage* message = messages->FindMessage(id))
            message->m_HonourBonus = static_cast<int32>(std::min<int64>(honour, 0x7fffffff));
    if (pilgrim)
        pilgrim->AddResource(1, honour);
    return id;
}

// Looks among the warehouses and market houses of the connected player, not of the party itself,
// so it depends on the m_UsingPlayer that Update keeps. Returns 0 when none qualifies.
int32 CPropertyThirdPartyObject::NearestStorage() const
{
    const CPlayer* party = GetPlayer();
    CIsland* island = GetIsland();
    auto* building = m_Owner ? static_cast<CPropertyBuilding*>(m_Owner->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    if (!party || !island || !building)
        return 0;
    const int32 player = party->m_UsingPlayer;
    int32 best = 0;
    // -1 marks that no candidate was found yet; a real distance is never negative.
    int64 bestDistance = -1;
    for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE}) {
        island->ForEachObject(category, player, [&](int32 hid) {
            const CHandle* object = GetHandleByHID(hid, World());
            // Buildings for which the worker state is 0 are passed over, however near they are.
            if (!object || !building->GetWorkerState(hid))
                return;
            const int64 dx = object->m_Position.m_x - m_Owner->m_Position.m_x;
            const int64 dz = object->m_Position.m_z - m_Owner->m_Position.m_z;
            // The squared distance is enough for comparing, so no root is taken. Dividing by 4096
            // keeps it in 20.12: 3 and 4 tiles apart give 36864 + 65536 = 102400, which is 25
            // tiles squared.
            const int64 distance = dx * dx / 4096 + dz * dz / 4096;
            // On a tie the first one found stays, so a warehouse wins over a market house at the
            // same distance.
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = hid;
            }
        });
    }
    return best;
}

// Each case must pop exactly the arguments its script function pushed, or later reads from the
// stack go wrong. A null result drops the answer, but the action still runs. An unknown ID also
// returns true and leaves the result untouched.
bool CPropertyThirdPartyObject::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack,
                                             int32 /*argumentCount*/, int32* result)
{
    switch (functionId) {
    case FN_SET_CARAVAN_ARRIVED:
        m_CaravanHasArrived = PopScriptValue(stack) != 0;
        break;
    case FN_IS_ON_COOLDOWN:
        // At the exact end time the cooldown is already over, as in GetCooldownRemaining.
        if (result)
            *result = Now() < m_cooldownTime ? 1 : 0;
        break;
    case FN_INVENTOR_REWARD:
        InventorReward(PopScriptValue(stack));
        break;
    case FN_PILGRIMAGE_HONOUR: {
        const int32 id = PilgrimageHonour(PopScriptValue(stack), module ? module->GetIslandID() : -1);
        if (result)
            *result = id;
        break;
    }
    case FN_NEAREST_STORAGE:
        if (result)
            *result = NearestStorage();
        break;
    case FN_SPAWN_SUB_OBJECT: {
        // Popped from the top: the last argument first.
        const int32 animation = PopScriptValue(stack);
        const int32 sub = PopScriptValue(stack);
        const int32 index = PopScriptValue(stack);
        const int32 stringID = PopScriptValue(stack);
        const int32 guid = PopScriptValue(stack);
        // Without a module or a known string the dummy name is built on an empty base.
        const char* base = module ? module->GetString(stringID) : nullptr;
        const CZQString dummy = FormatDummyName(base ? base : "", index, sub);
        const int32 hid = SpawnSubObject(guid, dummy.GetString(), animation);
        if (result)
            *result = hid;
        break;
    }
    case FN_HAS_CARAVAN_ARRIVED:
        if (result)
            *result = m_CaravanHasArrived ? 1 : 0;
        break;
    case FN_CARAVAN_DONE:
        // The argument is not used, but it has to leave the stack.
        PopScriptValue(stack);
        m_isCaravanActive = false;
        break;
    default:
        break;
    }
    return true;
}

// The cooldown's length is stored beside its end time, since it cannot be worked out from the end
// and both the percent and the pilgrimage honour need it. The sub-object IDs are kept so that
// Destroy can still find those objects.
bool CPropertyThirdPartyObject::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeArrayMember("m_SubObjects", m_SubObjects);
    ar.SerializeByteDefault("m_isCaravanActive", m_isCaravanActive, false);
    ar.SerializeIntDefault("m_cooldownTime", m_cooldownTime, 0);
    ar.SerializeIntDefault("m_GateHID", m_GateHID, 0);
    ar.SerializeInt("m_cooldownLength", m_cooldownLength);
    ar.SerializeByteDefault("m_CaravanHasArrived", m_CaravanHasArrived, false);
    ar.SerializeNamedMember("m_LastReward", m_LastReward);
    return true;
}
