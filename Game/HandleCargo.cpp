// The object commands on items, cargo, trade, flotsam and the shipyard's
// assembly point, and the item container's timed events.

#include "Game/Handle.h"

#include "Components2/GOP/GRIDManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeFeedback.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "engine/services/Logger.h"

#include <algorithm>
#include <map>
#include <vector>


namespace
{
// Sets the length rule in HandleTradeCommand: two entries need 4 + 2 * 5 = 14 argument words, and
// entry 1 starts at word 9.
constexpr int32 kTradeLineWords = 5;
// Bounds the search for water in HandleAssemblyPointCommand at 5 * 4096 = 20480; a larger value
// lets a point given on land move further from where the player put it.
constexpr int64 kAssemblySearchRadius = 5 * 4096;
constexpr int32 kAssemblySearchMode = 1;

// A null object, an absent property and a property of another class all come back as null, because
// dynamic_cast passes null through. Callers can therefore chain lookups and test the result once.
template <class T>
T* PropertyOf(const CHandle* object, int32 type)
{
    return object ? dynamic_cast<T*>(object->GetProperty(type)) : nullptr;
}

// Writes the log line and nothing else; the caller still has to return. The handlers log a command
// that names something it may not touch, while a missing property or a short argument list ends
// without a line.
void LogRefused(const char* what, int32 hid)
{
    CLogger::GetInstance()->Printf("Game", "Handle", "Commands", "%s: command of object %d refused", what, hid);
}

// A peer names the partner of a cargo command: it must lie in the ship's
// first reach list (the trade partners in range), or with ownShips in its
// third (the owner's ships in range). Reading the lists empties them while
// the ship is action-locked, so a held ship reaches nobody. An object
// without the lists reaches nobody either.
bool IsInReach(CHandle* object, int32 hid, bool ownShips)
{
    auto* ship = PropertyOf<CPropertyShip>(object, PROPERTYTYPE_SHIP);
    // Hids of 0 or below are turned away before either list is read, so an empty command argument
    // can't match an entry.
    if (!ship || hid <= 0)
        return false;
    const std::vector<int32>& partners = ship->GetTradePartners();
    if (std::find(partners.begin(), partners.end(), hid) != partners.end())
        return true;
    if (!ownShips)
        return false;
    // Consulted after the partner list has failed and when the caller allows it;
    // HandleTransportTransferCommand is the one that does.
    const std::vector<int32>& own = ship->GetOwnShipsInRange();
    return std::find(own.begin(), own.end(), hid) != own.end();
}

// The object a load or item transfer names lies in reach and on the island it names.
bool IsReachedOnIsland(CHandle* object, int32 islandId, int32 hid)
{
    if (!IsInReach(object, hid, false))
        return false;
    // Being in the reach list isn't enough: the hid must still resolve to an object, and that
    // object's island must equal the one in the command, since the caller picks the city from that
    // island id.
    const CHandle* target = GetHandleByHID(hid);
    return target && target->GetIslandID() == islandId;
}

// IsItem reports through its second argument whether the guid is a quest item, so the flag may be
// read only after the call; the order of the && operands matters. Quest items count as not single
// here.
bool IsSingleItem(int32 guid)
{
    bool questItem = false;
    return CWarehouse::IsItem(guid, &questItem) && !questItem;
}

// Tells whether an item taken out of its socket goes on existing in cargo or storage. An empty
// socket (0) gives false; an item without data gives true, since only the destroy flag in its data
// rules it out.
bool MayKeepOnRemove(int32 item)
{
    const CFeatureDataItem* data = CPropertyItemContainer::FindItem(item);
    return item != 0 && !(data && data->GetDestroyItemOnRemove());
}

// The cargo slot holding the item; -1 when none does.
int32 FindCargoSlot(const CPropertyTransport& transport, int32 item)
{
    // The lowest matching slot wins. The amount is tested too, so a slot that names the product
    // but holds none of it is passed over.
    for (int32 slot = 0; slot < transport.GetSlotCount(); ++slot)
        if (transport.GetSlot(slot).m_productType == item && transport.GetSlot(slot).m_amount > 0)
            return slot;
    return -1;
}

// Free cargo slots an item needs to leave its socket: a transport upgrade
// that adds slots takes them away again.
int32 FreeSlotsNeeded(int32 item)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature = features ? features->GetFeature(item) : nullptr;
    const CFeatureDataTransportUpgrade* upgrade = feature ? feature->GetTransportUpgrade() : nullptr;
    // A flat upgrade of 2 slots needs 3 free ones: two disappear with the upgrade and the third
    // takes the item itself. A percental upgrade, or an item that is no transport upgrade, needs
    // 1.
    return upgrade && !upgrade->GetSlotCount().m_Percental ? upgrade->GetSlotCount().m_Value + 1 : 1;
}
} // namespace

// Puts an item into a socket, or empties the socket when item is 0, and settles the difference
// with the cargo or the city storage. The socket changes first and the goods follow, so the checks
// ahead of SetSlot must catch whatever can be known beforehand.
void CHandle::HandleItemSlotCommand(int32 item, int32 slot)
{
    auto* items = PropertyOf<CPropertyItemContainer>(this, PROPERTYTYPE_ITEMCONTAINER);
    auto* transport = PropertyOf<CPropertyTransport>(this, PROPERTYTYPE_TRANSPORT);
    CWarehouse* city = GetCity();
    const bool isWarehouse = m_StaticData && m_StaticData->GetWarehouse() && city;
    // 1.
    if (!items || !items->IsSlotFree(slot))
        return;
    // The new item must come from somewhere: the cargo, or the city storage
    // of a warehouse. Otherwise a command could make items from nothing.
    if (item != 0) {
        // Cargo takes precedence: an object with a transport property has to carry the item
        // itself, even if it also has a city to draw on.
        const bool inCargo = transport && FindCargoSlot(*transport, item) >= 0;
        const bool inStorage = !transport && isWarehouse && city->GetStock(item) > 0;
        if (!inCargo && !inStorage) {
            LogRefused("item-slot change with an item the object does not hold", m_ID);
            return;
        }
    }
    // 2.
    const int32 old = items->GetSlotItem(slot);
    const bool keep = MayKeepOnRemove(old);
    // Tested while the new item still lies in the cargo, so its slot doesn't count as free. An old
    // item that is destroyed on removal needs no room and skips the test.
    if (transport && keep && transport->GetFreeSlotCount() < FreeSlotsNeeded(old))
        return;
    // 3.
    if (!items->SetSlot(slot, item))
        return;
    // 4.
    if (transport) {
        // Any result other than 0 is treated as a failed return to cargo, and the old item goes
        // back into the socket. The new item has not left the cargo yet, so nothing else has to be
        // undone.
        if (keep && transport->AddGoods(old, 1, false, 0) != 0) {
            items->SetSlot(slot, old);
            return;
        }
        // Looked up again because the change of socket and the returned old item may have altered
        // the slots since the first search. One unit is taken.
        if (item != 0)
            if (const int32 cargo = FindCargoSlot(*transport, item); cargo >= 0)
                transport->ClearSlot(cargo, 1);
        return;
    }
    // 5.
    if (isWarehouse) {
        // Storage mirrors the swap: replacing item A with B takes one B from stock and adds one A,
        // unless A is destroyed on removal.
        if (item != 0)
            city->ChangeStock(item, -1);
        if (keep)
            city->ChangeStock(old, 1);
    }
}

// Runs each entry through the transport's Trade and gathers what really moved, then uses that for
// the partner's log, the trade link and the floating totals. Entries are independent: one that
// moves nothing is skipped and the others still count.
void CHandle::HandleTradeCommand(const int32* args, int32 count)
{
    auto* transport = PropertyOf<CPropertyTransport>(this, PROPERTYTYPE_TRANSPORT);
    CHandle* partner = count > 1 ? GetHandleByHID(args[1]) : nullptr;
    if (!transport || !partner)
        return;
    // Transport, partner, show flag, n, then n entries {ware, amount, hold
    // or -1, 0, item slot or -1}; any other length is no trade.
    const int32 entries = count >= 4 ? args[3] : -1;
    // Computed in 64 bits, since a huge entry count from the command could overflow 32 bits and
    // happen to match. An entry count of 0 with 4 words passes and ends later, with nothing
    // traded.
    if (entries < 0 || static_cast<int64>(count) != 4 + static_cast<int64>(kTradeLineWords) * entries) {
        LogRefused("trade with a malformed entry list", m_ID);
        return;
    }
    if (!IsInReach(this, partner->m_ID, false)) {
        LogRefused("trade with a partner out of reach", m_ID);
        return;
    }
    // Each log entry is built with the other side's player id: own names the partner's owner,
    // theirs names this object's owner.
    CTradeLogEntry own(partner->m_PlayerID);
    CTradeLogEntry theirs(m_PlayerID);
    std::map<int32, STradeFeedbackLine> perWare;
    int32 firstAmount = 0;
    // From the last entry to the first.
    for (int32 entry = entries - 1; entry >= 0; --entry) {
        const int32* words = args + 4 + entry * kTradeLineWords;
        // The fourth word of an entry is not read; Trade gets a literal 0 in its place.
        const STradeResult result =
            transport->Trade(partner->m_ID, words[0], words[1], words[2], 0, words[4], false, false);
        if (result.m_Amount == 0)
            continue;
        // The loop runs backwards, so this ends up as the commanded amount of the lowest entry
        // that moved anything. If entry 0 moves nothing and entry 1 does, entry 1 decides the
        // direction of the link below.
        firstAmount = words[1];
        // Entries for the same ware share one line, so 10 and 5 units of a ware appear as a single
        // total of 15.
        STradeFeedbackLine& line = perWare[words[0]];
        line.m_amount += result.m_Amount;
        line.m_money += result.m_Money;
        line.m_honour += result.m_Honour;
        // The two logs are mirror images: a result of 10 units and 200 money is entered here as 10
        // and -200, and in theirs as -10 and 200.
        own.AddTrade(words[0], result.m_Amount, false, -result.m_Money, -result.m_Honour);
        theirs.AddTrade(words[0], -result.m_Amount, false, result.m_Money, result.m_Honour);
    }
    // Here own only serves to tell whether any entry went through; without one there is no log, no
    // link and no feedback.
    if (own.GetLines().empty())
        return;
    if (CWarehouse* city = partner->GetCity())
        city->AddTradeLogEntry(theirs);
    // A shown trade of the local player links the selling to the buying side.
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    if (args[2] != 0 && engine &&
        (m_PlayerID == engine->m_CurPlayerID || partner->m_PlayerID == engine->m_CurPlayerID)) {
        // A negative commanded amount means the transport gives goods away, so the link runs from
        // it to the partner; otherwise it runs the other way.
        const bool transportSells = firstAmount < 0;
        STradeLink& link = engine->GetTradeLink();
        link.m_FromHID = transportSells ? m_ID : partner->m_ID;
        link.m_ToHID = transportSells ? partner->m_ID : m_ID;
        link.m_Flag1 = 0;
        link.m_Flag2 = 1;
        link.m_StartTime = world->GetGameTime() - 200;
        link.m_State = 0;
    }
    // The floating totals, each side's as the local player sees them.
    ShowTradeFeedback(perWare, partner->m_ID, this);
    // TODO: with report set, the trade passes to the game's trade
    // statistics, which no rule defines (searched: "trade statistics",
    // "TradeStatistic"; the only mention is this command's).
}

// Moves goods between this transport and the player's own warehouse on the named island. The sign
// of the amount picks the direction: 30 loads 30 units, -30 unloads 30.
void CHandle::HandleWarehouseLoadCommand(const int32* args, int32 count)
{
    auto* transport = PropertyOf<CPropertyTransport>(this, PROPERTYTYPE_TRANSPORT);
    CWorldManager* world = CWorldManager::GetWorldManager();
    CIsland* island = world && count > 1 ? world->GetIsland(args[1]) : nullptr;
    CWarehouse* city = island ? island->GetWarehouse(m_PlayerID) : nullptr;
    // Words up to args[5] are read below, so fewer than six end the command; the seventh, the tag,
    // is optional and falls back to 0.
    if (!transport || !city || count < 6)
        return;
    if (!IsReachedOnIsland(this, args[1], args[2])) {
        LogRefused("load at a warehouse out of reach", m_ID);
        return;
    }
    const int32 ware = args[3];
    const int32 amount = args[4];
    const int32 slot = args[5];
    const int32 tag = count > 6 ? args[6] : 0;
    int32 moved = 0;
    int32 movedWare = ware;
    CBaseObject* shownAt = nullptr;
    if (amount < 1) {
        if (slot >= 0) {
            int32 held = 0;
            // Overwrites movedWare with what the slot really holds, so the message doesn't depend
            // on the ware in the command. It has to happen before unloading, which can empty the
            // slot.
            transport->GetSlot(slot, movedWare, held);
            moved = transport->UnloadToWarehouse(city, slot, -amount, -1);
        }
        shownAt = GetHandleByHID(args[2], world);
    } else {
        moved = transport->LoadFromWarehouse(city, slot, ware, amount, tag, false);
        shownAt = GetHandleByHID(island->GetWarehouseHID(m_PlayerID), world);
    }
    // A negative slot on unloading leaves moved at 0, and with the last argument false that shows
    // no message.
    ShowMovedGoods(movedWare, moved, shownAt, false);
}

// Display only, and only for the local player's objects, so game state must not come to depend on
// it. The frame is tested first: it is null whenever the engine is, which keeps engine from being
// read through null.
void CHandle::ShowMovedGoods(int32 ware, int32 moved, const CBaseObject* at, bool sayNothingMoved) const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr;
    if (!frame || !at || m_PlayerID != engine->m_CurPlayerID)
        return;
    // The text "nothing could be moved".
    constexpr int32 kNothingMovedText = 145045;
    if (moved >= 1)
        frame->AddMovedGoodsMessage(ware, moved, at->m_Position);
    else if (sayNothingMoved)
        frame->AddMessage(kNothingMovedText, at->m_Position);
}

// With args[4] below 1 an item goes from this object's socket into the city stock; otherwise it
// goes from the warehouse's socket into this object's cargo.
void CHandle::HandleItemTransferCommand(const int32* args, int32 count)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CIsland* island = world && count > 1 ? world->GetIsland(args[1]) : nullptr;
    CWarehouse* city = island ? island->GetWarehouse(m_PlayerID) : nullptr;
    if (!city || count < 6)
        return;
    if (!IsReachedOnIsland(this, args[1], args[2])) {
        LogRefused("item transfer at a warehouse out of reach", m_ID);
        return;
    }
    const int32 item = args[3];
    // Sockets are counted from 1 in the command and from 0 in the container, so 1 means socket 0.
    const int32 slot = args[5] - 1;
    if (args[4] < 1) {
        auto* items = PropertyOf<CPropertyItemContainer>(this, PROPERTYTYPE_ITEMCONTAINER);
        // IsSlotFree doesn't mean empty: a socket has to pass it and hold an item at the same time
        // for the transfer to go on.
        if (!items || !items->IsSlotFree(slot) || items->GetSlotItem(slot) == 0)
            return;
        // The stock is credited first because the item's guid is read from the socket that the
        // next call clears.
        city->ChangeStock(items->GetSlotItem(slot), 1);
        items->RemoveItem(slot, true);
        return;
    }
    auto* transport = PropertyOf<CPropertyTransport>(this, PROPERTYTYPE_TRANSPORT);
    CHandle* warehouse = GetHandleByHID(island->GetWarehouseHID(m_PlayerID), world);
    auto* stored = PropertyOf<CPropertyItemContainer>(warehouse, PROPERTYTYPE_ITEMCONTAINER);
    // Only the item the command names leaves the warehouse's socket.
    if (!transport || !stored || transport->GetFreeSpace(item) <= 0 || stored->GetSlotItem(slot) != item ||
        !stored->IsSlotFree(slot))
        return;
    // An item destroyed on removal still leaves the warehouse's socket, but nothing arrives in the
    // cargo.
    const bool keep = MayKeepOnRemove(item);
    stored->RemoveItem(slot, true);
    if (keep)
        transport->AddGoods(item, 1, false, 0);
}

// Hands over cargo from a slot when args[4] is 0, or the item in socket args[4] - 1 otherwise.
// Both ways end in ShowMovedGoods, which here also reports when nothing could be moved.
void CHandle::HandleTransportTransferCommand(const int32* args, int32 count)
{
    auto* transport = PropertyOf<CPropertyTransport>(this, PROPERTYTYPE_TRANSPORT);
    CHandle* partner = count > 1 ? GetHandleByHID(args[1]) : nullptr;
    auto* receiver = PropertyOf<CPropertyTransport>(partner, PROPERTYTYPE_TRANSPORT);
    if (!transport || !receiver || partner == this || count < 5)
        return;
    if (!IsInReach(this, partner->m_ID, true)) {
        LogRefused("transfer to a transport out of reach", m_ID);
        return;
    }
    // Cargo goes only to the owner's own objects; another player's object
    // only takes a single item into its item container, decided by the
    // receiver's player type as the transfer itself decides it.
    const bool own = partner->m_PlayerID == m_PlayerID;
    const CPlayer* other = partner->GetOwnerPlayer();
    auto* theirItems = PropertyOf<CPropertyItemContainer>(partner, PROPERTYTYPE_ITEMCONTAINER);
    auto intoForeignContainer = [&](int32 item) {
        return other && other->m_Type == PLAYERTYPE_HUMAN && theirItems && IsSingleItem(item) &&
               theirItems->CanAddItem(item);
    };
    const int32 slot = args[2];
    const int32 amount = args[3];
    const int32 itemSlot = args[4];
    if (itemSlot == 0) {
        if (slot < 0)
            return;
        // Read before TransferTo, after which the slot may be empty and no longer name the ware.
        const int32 ware = transport->GetSlot(slot).m_productType;
        if (!own && !intoForeignContainer(ware)) {
            LogRefused("cargo transfer into another player's object", m_ID);
            return;
        }
        ShowMovedGoods(ware, transport->TransferTo(receiver, slot, amount), partner, true);
        return;
    }
    auto* items = PropertyOf<CPropertyItemContainer>(this, PROPERTYTYPE_ITEMCONTAINER);
    const int32 socket = itemSlot - 1;
    const int32 item = items ? items->GetSlotItem(socket) : 0;
    // A missing container gives item 0, so the first test also keeps items from being used when it
    // is null.
    if (item == 0 || !items->IsSlotFree(socket))
        return;
    // The receiver's sockets are preferred to its cargo. Between the owner's own objects the
    // single-item test is left out; for another player's object it applies.
    if (intoForeignContainer(item) || (own && other && other->m_Type == PLAYERTYPE_HUMAN && theirItems &&
                                       theirItems->CanAddItem(item))) {
        items->RemoveItem(socket, true);
        theirItems->AddItem(item);
        ShowMovedGoods(item, 1, partner, true);
        return;
    }
    if (!own) {
        LogRefused("item transfer into another player's cargo", m_ID);
        return;
    }
    // Room is checked before the item leaves its socket; after RemoveItem there would be nowhere
    // to put it back from here.
    if (receiver->GetFreeSpace(item) <= 0) {
        ShowMovedGoods(item, 0, partner, true);
        return;
    }
    items->RemoveItem(socket, true);
    receiver->AddGoods(item, 1, false, 0);
    ShowMovedGoods(item, 1, partner, true);
}

// Stores the shipyard's assembly point. A height of 0 or more counts as land and starts the
// search, which changes point in place; the direction it also returns is not used.
void CHandle::HandleAssemblyPointCommand(int32 x, int32 z)
{
    auto* yard = PropertyOf<CPropertyShipProduction>(this, PROPERTYTYPE_SHIPPRODUCTION);
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CGRIDManager* grid = world ? world->GetGRIDManager() : nullptr;
    if (!yard || !grid)
        return;
    CFixedVector3 point(x, 0, z);
    // A point on land moves to free water nearby; when the bounded search
    // finds none the point stays where it was given.
    if (grid->GetHeightAt(point, false, false) >= 0) {
        int32 direction = 0;
        CPropertyObjectSpawner::FindFreeSpawnPosition(point, direction, kAssemblySearchRadius, kAssemblySearchMode);
    }
    yard->SetAssemblyPoint(point.m_x, point.m_z);
}

// Returns true for every id it knows, even when the command was refused or the object lacks the
// property; false means only that the id is not one of these.
bool CHandle::HandleCargoCommand(int32 id, const int32* args, int32 count)
{
    // Missing words read as 0, so an item-slot command without its last word addresses socket 0.
    // The handlers that get args and count directly check the length themselves.
    auto arg = [&](int32 n) { return n < count ? args[n] : 0; };
    auto* transport = PropertyOf<CPropertyTransport>(this, PROPERTYTYPE_TRANSPORT);
    switch (id) {
    case OBJECTCMD_DROP_FLOTSAM:
        if (transport && m_StaticData && m_StaticData->GetObjectSpawner())
            CPropertyObjectSpawner::DropSlotAsFlotsam(this, arg(1), arg(2));
        return true;
    case OBJECTCMD_ITEM_SLOT:
        HandleItemSlotCommand(arg(1), arg(2));
        return true;
    case OBJECTCMD_PICKUP:
        // Stops the running action even when the object has no transport, and before the pickup
        // begins.
        StopAction(2);
        if (transport)
            transport->Pickup(arg(1));
        return true;
    case OBJECTCMD_USE_ITEM:
        if (auto* items = PropertyOf<CPropertyItemContainer>(this, PROPERTYTYPE_ITEMCONTAINER))
            items->UseItem(arg(1), arg(2));
        return true;
    case OBJECTCMD_TRADE:
        HandleTradeCommand(args, count);
        return true;
    case OBJECTCMD_WAREHOUSE_LOAD:
        HandleWarehouseLoadCommand(args, count);
        return true;
    case OBJECTCMD_ASSEMBLY_POINT:
        HandleAssemblyPointCommand(arg(1), arg(2));
        return true;
    case OBJECTCMD_ITEM_TRANSFER:
        HandleItemTransferCommand(args, count);
        return true;
    case OBJECTCMD_TRANSPORT_TRANSFER:
        HandleTransportTransferCommand(args, count);
        return true;
    case OBJECTCMD_MERGE_SLOTS:
        if (transport)
            transport->MergeSlots(arg(1), arg(2));
        return true;
    default:
        return false;
    }
}

// Does nothing unless the flag is set, so a repeated call is harmless. Without an island or a
// warehouse the flag is still cleared and there is just no action to cancel.
void CHandle::LeaveWarehouseItemContainer()
{
    if ((m_HandleFlags & HANDLEFLAG_ITEM_CONTAINER) == 0)
        return;
    // Cleared first: the plan's action, stopped below, then keeps the building.
    m_HandleFlags &= ~HANDLEFLAG_ITEM_CONTAINER;
    CHandle* warehouse = m_Island ? GetHandleByHID(m_Island->GetWarehouseHID(m_PlayerID)) : nullptr;
    if (auto* items = PropertyOf<CPropertyItemContainer>(warehouse, PROPERTYTYPE_ITEMCONTAINER))
        items->CancelTargetAction(m_ID);
}

// Needs at least one word, the event type. A cooldown end carries the socket as its second word;
// any other type is handled as the end of an effect, with the upgrade's guid and end time. False
// means no container or too few words.
bool CHandle::OnItemEvent(const int32* args, int32 count)
{
    auto* items = PropertyOf<CPropertyItemContainer>(this, PROPERTYTYPE_ITEMCONTAINER);
    if (!items)
        return false;
    if (args[0] == TIMEDEVENT_ITEM_COOLDOWN_END) {
        if (count < 2)
            return false;
        items->OnCooldownOver(args[1]);
        return true;
    }
    if (count < 3)
        return false;
    // The socket's own record when it still holds this effect.
    CObjectEffect effect {args[1], args[2], true, true};
    for (int32 slot = 0; slot < CPropertyItemContainer::kSocketCount; ++slot)
        if (const SocketItem* socket = items->GetSocket(slot);
            socket->m_ObjectEffect.m_UpgradeGUID == args[1] && socket->m_ObjectEffect.m_EffectEndTime == args[2])
            effect = socket->m_ObjectEffect;
    items->RemoveItemEffect(effect);
    return true;
}
