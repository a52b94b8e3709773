// The world manager's commands: the trade routes and the group attack.
// They run at the game tick on every participant, so every machine ends
// with the same routes and orders; the strategy map window is told
// afterwards and only redraws (handing the commands to the window to
// execute between frames would let the participants' routes differ).

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyWalking.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/ActivationManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/TradeRouteManager.h"
#include "Game/Island/WarePrices.h"
#include "gui/core/GUICore.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/services/Logger.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <cstdint>
#include <cstdlib>

namespace
{

constexpr int32 kCmdAddStop = 0x70000021;
constexpr int32 kCmdAddPosition = 0x70000022;
constexpr int32 kCmdCreateRoute = 0x70000023;
constexpr int32 kCmdDeleteRoute = 0x70000024;
constexpr int32 kCmdDeleteWaypoint = 0x70000026;
constexpr int32 kCmdRenameRoute = 0x70000027;
constexpr int32 kCmdWareSlot = 0x70000028;
constexpr int32 kCmdGroupAttack = 0x7000002E;
constexpr int32 kCmdGroupMove = 0x70000020;
// The answers to quest messages, for the quest manager.
constexpr int32 kCmdAcceptInvitation = 0x7000001D;
constexpr int32 kCmdStartQuest = 0x7000001E;
constexpr int32 kCmdDenyQuest = 0x7000002C;
constexpr int32 kCmdDeclineInvitation = 0x7000002D;
// The router's sender for commands it did not check.
constexpr int32 kSenderUnchecked = -2;

// The fewest arguments each command reads.
int32 MinimumArguments(int32 id)
{
    // Each number covers the arguments read without a further test: the ware slot reads up to
    // a[6], so it needs 7. Optional arguments, such as the fifth of a treaty answer, are left out
    // and tested where they are read. A new command needs an entry here as well as a case in
    // HandleMessage, or it is dropped before the switch.
    switch (id) {
    case kCmdAddStop: return 5;
    case kCmdAddPosition: return 6;
    case kCmdCreateRoute: return 1;
    case kCmdDeleteRoute: return 2;
    case kCmdDeleteWaypoint: return 3;
    case kCmdRenameRoute: return 3;
    case kCmdWareSlot: return 7;
    // For the two group orders this covers only the fixed arguments; the subjects that follow are
    // counted in HandleMessage.
    case kCmdGroupAttack: return 2;
    case kCmdGroupMove: return 3;
    case CThirdPartyManager::kCmdApplyFiring: return 6;
    case kCmdAcceptInvitation: return 3;
    case kCmdStartQuest: return 3;
    case kCmdDenyQuest: return 2;
    case kCmdDeclineInvitation: return 2;
    case CWorldManager::kCmdStepTreatyDown: return 4;
    case CWorldManager::kCmdOfferTreaty: return 4;
    case CWorldManager::kCmdAnswerTreaty: return 4;
    case CWorldManager::kCmdTribute: return 4;
    case CWorldManager::kCmdShipSale: return 3;
    case CWorldManager::kCmdShuffleItems: return 3;
    case CWorldManager::kCmdBuyAchievement: return 2;
    case CWorldManager::kCmdBeggarsKept: return 3;
    case CWorldManager::kCmdExecuteTrade: return 2;
    case CWorldManager::kCmdPlayerAction: return 3;
    case CWorldManager::kCmdDiplomaticAction: return 3;
    default: return -1;
    }
}

} // namespace

// The record holds the command, its argument count and then the arguments, so a[0] is record[2].
// Only the two group orders use the sender; the other commands name their players in the
// arguments.
void CWorldManager::HandleMessage(const int32* record, int32 senderSlot)
{
    if (!record || record[1] < 0)
        return;
    const int32 id = record[0];
    const int32 count = record[1];
    const int32* a = record + 2;
    const int32 minimum = MinimumArguments(id);
    // A command that is not listed is ignored silently, while a listed one that is too short is
    // logged.
    if (minimum < 0)
        return;
    if (count < minimum) {
        CLogger::GetInstance()->Printf("Game", "WorldManager", "Commands", "command 0x%08x: %d arguments, %d needed",
                                       static_cast<uint32>(id), count, minimum);
        return;
    }
    switch (id) {
    case kCmdAddStop:
        AddOrMoveWaypoint(a[0], a[1], a[2], a[3], a[4], CFixedVector3(), true);
        break;
    case kCmdAddPosition:
        // x and z, each widened with its sign; a free position lies at height 0.
        AddOrMoveWaypoint(a[0], a[1], a[2], a[3], -1, CFixedVector3(int64 {a[4]}, 0, int64 {a[5]}), false);
        break;
    case kCmdCreateRoute:
        CreateTradeRoute(a[0]);
        break;
    case kCmdDeleteRoute:
        DeleteTradeRoute(a[0], a[1]);
        break;
    case kCmdDeleteWaypoint:
        // The record carries player, route, waypoint; the method takes the waypoint first.
        DeleteWaypoint(a[2], a[0], a[1]);
        break;
    case kCmdRenameRoute: {
        // a2 .. a(count-2), one UTF-16 unit each; the last argument is the terminating 0.
        CZQStringW name;
        // With five arguments, player, route, 'A', 'B' and 0, the loop reads a[2] and a[3]. With
        // three it reads nothing and the name is empty. A 0 inside the text ends the name early.
        for (int32 i = 2; i <= count - 2 && a[i] != 0; ++i)
            name += static_cast<WCHAR>(static_cast<uint16>(a[i]));
        RenameTradeRoute(name, a[0], a[1]);
        break;
    }
    case kCmdWareSlot:
        // The record's order is player, route, waypoint, slot, ware, amount, direction, which
        // differs from the method's.
        SetWaypointWareSlot(a[3], a[4], a[0], a[1], a[2], a[5], a[6]);
        break;
    case kCmdGroupAttack: {
        // The subject count must fit the record.
        const int32 n = a[1];
        // Two arguments stand before the subjects, so a record of 5 holds at most 3 of them. The
        // test must precede the vector, whose range would otherwise run past the record or
        // backwards.
        if (n < 0 || n > count - 2)
            break;
        OrderGroupAttack(a[0], std::vector<int32>(a + 2, a + 2 + n), senderSlot);
        break;
    }
    case kCmdGroupMove: {
        // x and z of the goal, then the subjects; the count must fit the record.
        const int32 n = a[2];
        // Three arguments stand before the subjects here, so a record of 5 holds at most 2.
        if (n < 0 || n > count - 3)
            break;
        OrderGroupMove(int64 {a[0]}, int64 {a[1]}, std::vector<int32>(a + 3, a + 3 + n), senderSlot);
        break;
    }
    case kCmdStepTreatyDown:
        DissolveTreaty(a[0], a[1], a[2], 0, true);
        break;
    case kCmdOfferTreaty:
        OfferTreaty(a[0], a[1], a[2], a[3]);
        break;
    case kCmdAnswerTreaty:
        // A record without the fifth argument counts as one whose fifth argument is not 0.
        AnswerTreatyOffer(a[0], a[1], a[2], a[3], count < 5 || a[4] != 0);
        break;
    case kCmdTribute:
        // Missing players and amounts below 1 are no tribute.
        if (!FindPlayer(a[0]) || !FindPlayer(a[1]) || a[2] < 1)
            break;
        // The fourth argument selects the kind: 1 orders a tribute, 0 pays money, and other values
        // do nothing. An order goes out only once PayFactionDemand has succeeded.
        if (a[3] == 1) {
            if (!PayFactionDemand(a[0], a[1], a[2]))
                break;
            OrderTribute(a[0], a[1], a[2], 0);
        } else if (a[3] == 0) {
            // Paying what was ordered answers the order.
            const CPlayer* payer = FindPlayer(a[0]);
            // Only the exact sum answers an order. With 500 ordered, paying 500 goes to
            // AnswerTributeOrder, while paying 400 is handled by GiveMoney and does not answer the
            // order.
            if (payer && a[2] > 0 && payer->GetTributeOrder(a[1]) == a[2])
                AnswerTributeOrder(a[1], a[0], true);
            else
                GiveMoney(a[0], a[1], a[2], false);
        }
        break;
    case kCmdShipSale:
        TradeShip(a[0], a[1], a[2]);
        break;
    case kCmdShuffleItems:
        ShuffleThirdPartyItems(a[0], a[1], a[2]);
        break;
    case kCmdBuyAchievement:
        BuyAchievement(a[0], a[1]);
        break;
    case kCmdBeggarsKept:
        if (m_ThirdPartyManager)
            m_ThirdPartyManager->SendFactionMessage(a[0], a[2], a[1]);
        break;
    case kCmdExecuteTrade:
        // Only the trade panel of the player who accepted acts.
        if (m_GameEngine && a[0] == m_GameEngine->m_CurPlayerID)
            if (CGUICore* gui = CGUICore::GetInstance())
                gui->PostListenerMessage(CGUIListenerMessage("EXECUTE_TRADE", ""));
        break;
    case kCmdDiplomaticAction:
        ExecuteDiplomaticAction(a[0], a[1], a[2]);
        break;
    case CWorldManager::kCmdPlayerAction:
        SendPlayerActionCommand(a[0], a[1], a[2], count > 3 ? a[3] : 0);
        break;
    case CThirdPartyManager::kCmdApplyFiring:
        if (m_ThirdPartyManager)
            m_ThirdPartyManager->ApplyFiringCommand(a, count);
        break;
    case kCmdAcceptInvitation:
    case kCmdStartQuest:
    case kCmdDenyQuest:
    case kCmdDeclineInvitation:
        if (m_QuestManager)
            m_QuestManager->HandleCommand(id, a, count);
        break;
    default:
        break;
    }
}

// The meaning of the extra value depends on the action: for a finished trade it is an island, for
// the others an object's HID. The unused one of the two is sent as 0 for the object or -1 for the
// island.
void CWorldManager::SendPlayerActionCommand(int32 action, int32 from, int32 to, int32 extra)
{
    const int32 hid = action == kActionTradeFinished ? 0 : extra;
    const int32 island = action == kActionTradeFinished ? extra : -1;
    if (from < 0 || from >= kPlayerCount || to < 0 || to >= kPlayerCount)
        return;
    std::vector<int32> yes;
    std::vector<int32> no;
    int32 value = 0;
    if (action == kActionShipSale) {
        // The partner buys the ship; a refusal comes back as action 138.
        CHandle* ship = GetHandleByHID(hid, this);
        // The ship must exist and belong to the receiving player at the moment the command runs;
        // otherwise no message goes out.
        if (!ship || ship->m_PlayerID != to)
            return;
        // Both answers are stored as ready commands, the id first and then its arguments. The
        // refusal swaps the two players, because it travels back from the partner.
        yes = {kCmdShipSale, from, to, hid};
        no = {kCmdPlayerAction, kActionShipSaleDeclined, to, from};
        if (m_GameEngine && m_GameEngine->GetIntermediatePrices())
            value = GetObjectTradePrice(hid, *m_GameEngine->GetIntermediatePrices(), from, to, true);
    }
    const int32 message = SendGameMessage(action, from, to, hid, island, value, yes, no);
    // Only the machines of the two trading players remember the message, since the others have no
    // trade window to tie it to.
    if (action == kActionTradeRequest && m_GameEngine &&
        (from == m_GameEngine->m_CurPlayerID || to == m_GameEngine->m_CurPlayerID)) {
        m_GameEngine->m_TradeMessageID = message;
        // A reopened trade kept the window open for its request's message.
        if (message == -1)
            if (CThirdMessageList* messages = m_GameEngine->GetThirdMessageList())
                messages->m_KeepOpen = 0;
    }
}

namespace
{
// The subjects of a group order that exist and belong to its sender: a
// command may name only the sender's own ships and units.
std::vector<CHandle*> SendersOwnHandles(CWorldManager* world, const std::vector<int32>& subjects, int32 senderSlot)
{
    // Subjects that no longer exist or belong to someone else are left out without failing the
    // order: for sender 3, objects of players 3, 4 and 3 leave the first and the last. An
    // unchecked sender skips only the test of ownership, not that of existence.
    std::vector<CHandle*> own;
    for (const int32 hid : subjects) {
        CHandle* object = GetHandleByHID(hid, world);
        if (object && (senderSlot == kSenderUnchecked || object->m_PlayerID == senderSlot))
            own.push_back(object);
    }
    return own;
}
} // namespace

void CWorldManager::OrderGroupAttack(int32 targetHID, const std::vector<int32>& subjects, int32 senderSlot)
{
    CPropertyShipCombat::OrderGroupAttack(targetHID, SendersOwnHandles(this, subjects, senderSlot),
                                          m_GameEngine ? m_GameEngine->m_CurPlayerID : -1);
}

void CWorldManager::OrderGroupMove(int64 x, int64 z, const std::vector<int32>& subjects, int32 senderSlot)
{
    const std::vector<CHandle*> group = SendersOwnHandles(this, subjects, senderSlot);
    // A move with nobody left is dropped here; the group attack passes even an empty group on.
    if (!group.empty())
        CPropertyWalking::GroupMove(group, x, z);
}

namespace
{

// The local player's strategy map guidance step is done (the other players'
// guidance lives on their own machines).
void ClearGuidance(CGameEngine* engine, int32 player, int32 bit)
{
    // The bits in use are 0 for a created route, 1 for a route with two stops and 3 for a changed
    // ware slot.
    if (engine != nullptr && player == engine->m_CurPlayerID)
        if (CActivationManager* activation = engine->GetActivationManager())
            if (bit >= 0 && bit < static_cast<int32>(activation->m_strategyMapActivations.size()))
                activation->m_strategyMapActivations.reset(static_cast<size_t>(bit));
}

// The longest route name kept, as the name field allows.
constexpr int32 kMaxRouteNameUnits = 64;

} // namespace

// Gives the new route's id, or -1 when the player is unknown or already at the limit. The route is
// made on every participant; guidance and map follow afterwards and do not influence the result.
int32 CWorldManager::CreateTradeRoute(int32 player)
{
    CPlayer* owner = FindPlayer(player);
    if (!owner)
        return -1;
    // Without the balancing the limit is unknown: no route is made.
    const int32 limit = g_pBalancing ? g_pBalancing->GetMaxPlayerTraderouteCount() : 0;
    CTradeRouteManager& routes = owner->m_tradeRouteManager;
    // With a limit of 10, the tenth route is made while nine exist, and the eleventh is refused.
    if (routes.GetRouteCount() >= limit)
        return -1;
    const int32 routeId = routes.CreateRoute();
    ClearGuidance(m_GameEngine, player, 0);
    if (CStrategyMapWrapper* map = GetRouteMapToNotify(m_GameEngine, player))
        map->OnRouteCreated(routeId);
    return routeId;
}

void CWorldManager::AddOrMoveWaypoint(int32 player, int32 routeId, int32 waypointId, int32 afterId, int32 targetHID,
                                      const CFixedVector3& position, bool clearFreePositions)
{
    CPlayer* owner = FindPlayer(player);
    if (!owner)
        return;
    // A route id of -1 asks for a new route, so the first stop and its route can come from one
    // command. If the route limit refuses it, the id stays -1 and goes to the lookup below, whose
    // null test covers a route that is not found.
    if (routeId == -1)
        routeId = CreateTradeRoute(player);
    CTradeRoute* route = owner->m_tradeRouteManager.FindRoute(routeId);
    if (!route)
        return;
    // An unknown waypoint id inserts a new waypoint after afterId; a known one is moved in place,
    // and afterId plays no part. Free positions around it are cleared only for a new stop, not for
    // a moved one.
    if (!route->FindWaypoint(waypointId)) {
        waypointId = route->InsertWaypoint(afterId);
        if (clearFreePositions)
            route->RemoveFreePositionsAround(waypointId);
    }
    // The waypoint is looked up after the insertion, because the id may be new and the route's
    // list may have changed.
    CTradeRouteWaypoint* waypoint = route->FindWaypoint(waypointId);
    if (!waypoint)
        return;
    waypoint->m_waypointLocation = position;
    waypoint->SetTarget(targetHID);
    // The target alone decides the type: -1 makes a free position, anything else a stop. Both
    // commands share this code, and a stop is given a zero position.
    waypoint->m_waypointType = targetHID == -1 ? CTradeRouteWaypoint::TYPE_POSITION : CTradeRouteWaypoint::TYPE_STOP;
    std::vector<int32> stops;
    route->GetStopWaypointIDs(stops);
    // The guidance step is done once the route has two real stops; free positions do not count.
    if (stops.size() > 1)
        ClearGuidance(m_GameEngine, player, 1);
    if (CStrategyMapWrapper* map = GetRouteMapToNotify(m_GameEngine, player))
        map->OnStopChanged(waypointId, routeId);
}

void CWorldManager::DeleteTradeRoute(int32 player, int32 routeId)
{
    CPlayer* owner = FindPlayer(player);
    CTradeRoute* route = owner ? owner->m_tradeRouteManager.FindRoute(routeId) : nullptr;
    if (!route)
        return;
    // Directly, in this tick: a posted 0x50000018 would be sent again by
    // every participant.
    const std::vector<int32> ships = route->m_Ships;
    // The loop walks a copy of the ship list, so it stays valid even if taking a ship off the
    // route changes the route's own list. The ships are released before the route is deleted, so
    // that none keeps the id of a route that is gone.
    for (const int32 hid : ships)
        if (CHandle* ship = GetHandleByHID(hid, this); IsLivingObject(ship))
            ship->AssignTradeRoute(-1);
    // The index has to be read while the route still exists; the map needs its old place to remove
    // the entry.
    const int32 index = owner->m_tradeRouteManager.GetRouteIndex(routeId);
    owner->m_tradeRouteManager.DeleteRoute(routeId);
    if (CStrategyMapWrapper* map = GetRouteMapToNotify(m_GameEngine, player))
        map->OnRouteDeleted(index, routeId);
}

void CWorldManager::DeleteWaypoint(int32 waypointId, int32 player, int32 routeId)
{
    CPlayer* owner = FindPlayer(player);
    CTradeRoute* route = owner ? owner->m_tradeRouteManager.FindRoute(routeId) : nullptr;
    const CTradeRouteWaypoint* waypoint = route ? route->FindWaypoint(waypointId) : nullptr;
    if (!waypoint)
        return;
    // The stop index and the type are read before anything is removed, since the waypoint pointer
    // must not be used after its removal.
    const int32 stopIndex = route->GetStopIndex(waypointId);
    // Free positions belong to the path around a stop, so they go with it, and they go first,
    // while the stop can still be found by its id. Deleting a free position leaves its neighbours
    // alone.
    if (waypoint->m_waypointType == CTradeRouteWaypoint::TYPE_STOP)
        route->RemoveFreePositionsAround(waypointId);
    route->RemoveWaypoint(waypointId);
    if (CStrategyMapWrapper* map = GetRouteMapToNotify(m_GameEngine, player))
        map->OnStopsRemoved(routeId, stopIndex);
}

void CWorldManager::RenameTradeRoute(const CZQStringW& name, int32 player, int32 routeId)
{
    CPlayer* owner = FindPlayer(player);
    CTradeRoute* route = owner ? owner->m_tradeRouteManager.FindRoute(routeId) : nullptr;
    if (!route)
        return;
    route->m_Name = name;
    // A name of exactly 64 units is kept whole; one of 70 keeps units 0 to 63.
    if (name.GetLength() > kMaxRouteNameUnits) {
        CZQStringW kept;
        for (int32 i = 0; i < kMaxRouteNameUnits; ++i)
            kept += name.GetAt(i);
        route->m_Name = kept;
    }
    if (CStrategyMapWrapper* map = GetRouteMapToNotify(m_GameEngine, player))
        map->UpdateRouteEntry(owner->m_tradeRouteManager.GetRouteIndex(routeId));
}

// A negative slot means the first free one, and ware -1 means clearing the slot. Both together ask
// for nothing and end the call.
void CWorldManager::SetWaypointWareSlot(int32 slot, int32 ware, int32 player, int32 routeId, int32 waypointId,
                                        int32 amount, int32 direction)
{
    CPlayer* owner = FindPlayer(player);
    CTradeRouteWaypoint* waypoint = owner ? owner->m_tradeRouteManager.FindWaypoint(routeId, waypointId) : nullptr;
    if (!waypoint)
        return;
    if (slot < 0) {
        if (ware == -1)
            return;
        // The loop ends as soon as it has set slot: with slots 0 and 1 taken and 2 free, it picks
        // 2. When all are taken, slot stays negative and the command is dropped.
        for (int32 free = 0; free < CTradeRouteWaypoint::kSlotCount && slot < 0; ++free)
            if (CTradeRouteWaypoint::IsFreeSlot(*waypoint->GetTradeSlot(free)))
                slot = free;
        if (slot < 0)
            return;
    }
    STradeSlot* setting = waypoint->GetTradeSlot(slot);
    // A slot number given by the command has not been checked yet; this test covers one the
    // waypoint does not have.
    if (!setting)
        return;
    if (ware == -1) {
        waypoint->RemoveTradeSlot(slot);
    } else {
        // The amount loses its sign and the direction is stored apart from it, so -40 and 40 both
        // store 40.
        setting->m_productType = ware;
        setting->m_tradeType = direction;
        // INT_MIN has no absolute value in 32 bits: it saturates.
        setting->m_quantity = amount == INT32_MIN ? INT32_MAX : std::abs(amount);
    }
    ClearGuidance(m_GameEngine, player, 3);
    // The map is told the slot that was really used, which may differ from the negative one in the
    // command.
    if (CStrategyMapWrapper* map = GetRouteMapToNotify(m_GameEngine, player))
        map->OnWareSlotChanged(slot, waypointId, routeId);
}
