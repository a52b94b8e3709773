/*
 * Keeps the cargo of an object as an ordered list of slots and moves it between objects, island
 * warehouses and item containers. Loading and taking over cargo end in AddGoods, which fills
 * matching slots before opening new ones and returns what did not fit; unloading goes through
 * UnloadToWarehouse slot by slot. Slots count in tons while warehouse stock counts in kilograms,
 * so ordinary wares are converted at that border. Slot indexes are list positions and shift when a
 * slot is erased. Code that changes the list must call OnSlotsChanged afterwards, because a ship's
 * speed is updated there.
 */
#include "Game/Island/PropertyTransport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "menus/hud/GUIListenerHelper.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

namespace
{
// Function ids that CallFunction compares with the id it is given; changing one cuts the matching
// script call off from its case.
constexpr int32 kFunctionTakeCargoFrom = 0x18AD3DA;
constexpr int32 kFunctionUnloadAllTo = 0x18C04CE;
constexpr int32 kFunctionSellAllTo = 0x187EC90;

// GetSlot returns a reference to this object for indexes out of range, so it has to outlive every
// call.
const TransportSlot kEmptySlot {};

// Integer division by this drops an incomplete ton: 7900 kg of stock counts as 7 t that can be
// loaded.
constexpr int32 kKgPerTon = 1000;

// Gives null when the world or engine does not exist or the number is outside the range of real
// players, so callers test the result instead of the number.
CPlayer* PlayerOf(int32 player)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine && player >= 0 && player <= CHandle::kLastPlayerWithPlayer ? engine->GetPlayer(player) : nullptr;
}

// Used here to decide whether a menu should flash, so that transfers of other players do not show
// in the local interface.
bool IsLocallyOwned(const CHandle* object)
{
    const CWorldManager* world = CWorldManager::GetWorldManager();
    const CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return object && engine && object->m_PlayerID == engine->m_CurPlayerID;
}

// Ordinary items go into an item container only for human owners; for the others they stay cargo
// or stock.
bool IsHumanOwned(const CHandle* object)
{
    const CPlayer* player = object ? PlayerOf(object->m_PlayerID) : nullptr;
    return player && player->m_Type == PLAYERTYPE_HUMAN;
}

// The warehouse building of the storage's player on its island.
CHandle* WarehouseObject(const CWarehouse& warehouse)
{
    const CIsland* island = warehouse.GetIsland();
    return island ? GetHandleByHID(island->GetWarehouseHID(warehouse.GetPlayerID())) : nullptr;
}
} // namespace

// Null when there is no object or it has no item container; TransferTo then falls back to the
// cargo slots.
CPropertyItemContainer* CPropertyTransport::GetItemContainer() const
{
    CHandle* object = GetHandle();
    return object ? dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER)) : nullptr;
}

// True only if the item really got in: the object needs a container, the container must accept the
// item, and AddItem must return no negative value. On false the caller still has to place the item
// elsewhere.
bool CPropertyTransport::PutIntoContainer(CHandle* object, int32 item)
{
    auto* items = object ? dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER)) : nullptr;
    return items && items->CanAddItem(item) && items->AddItem(item) >= 0;
}

bool TransportSlot::Serialize(CInOut& ar)
{
    // Each later call stands before "&& ok", so all four fields are processed even after one has
    // failed. Turning the operands round would skip the rest.
    bool ok = ar.SerializeInt("m_productType", m_productType);
    ok = ar.SerializeInt("m_amount", m_amount) && ok;
    ok = ar.SerializeBool("m_highlightSlotOnShow", m_highlightSlotOnShow) && ok;
    ok = ar.SerializeIntDefault("m_QuestID", m_QuestID, 0) && ok;
    return ok;
}

// The static cast is valid only because engine objects are sorted out first; for those and for a
// missing owner the result is null.
CHandle* CPropertyTransport::GetHandle() const
{
    CBaseObject* owner = GetOwner();
    return owner && !owner->IsEngineObject() ? static_cast<CHandle*>(owner) : nullptr;
}

bool CPropertyTransport::IsItem(int32 ware, bool* questItem) const
{
    // Reset first, so that the answer never depends on what the caller left in the variable.
    if (questItem)
        *questItem = false;
    return CWarehouse::IsItem(ware, questItem);
}

// Does nothing for owners without a ship property, such as drifting goods. Call it after the list
// has its final content, since the speed update may read the cargo.
void CPropertyTransport::OnSlotsChanged()
{
    if (auto* ship = m_Owner ? static_cast<CPropertyShip*>(m_Owner->GetProperty(PROPERTYTYPE_SHIP)) : nullptr)
        ship->UpdateSpeed();
}

// The count depends on the object's upgrades and can change while cargo is on board; Create cuts
// the list down to it. Without transport data the result is -1, which makes the loops over slots
// end at once.
int32 CPropertyTransport::GetSlotCount() const
{
    const CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataTransport* data = asset ? asset->GetTransport() : nullptr;
    return data ? data->GetSlotCount(object->m_Upgrades.GetFeatures()) : -1;
}

// Tons per slot, again depending on upgrades. The 0 returned without transport data keeps AddGoods
// from opening slots.
int32 CPropertyTransport::GetSlotCapacity() const
{
    const CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataTransport* data = asset ? asset->GetTransport() : nullptr;
    return data ? data->GetSlotCapacity(object->m_Upgrades.GetFeatures()) : 0;
}

// A slot beyond the current slot count reads as empty even if the list still holds it. The
// reference points into the list, so callers that erase or change the slot take a copy first.
const TransportSlot& CPropertyTransport::GetSlot(int32 slot) const
{
    if (slot < 0 || slot >= static_cast<int32>(m_slotList.size()) || slot >= GetSlotCount())
        return kEmptySlot;
    return *std::next(m_slotList.begin(), slot);
}

// The two outputs are written in either case; false means that the slot holds nothing usable.
bool CPropertyTransport::GetSlot(int32 slot, int32& ware, int32& amount) const
{
    const TransportSlot& found = GetSlot(slot);
    ware = found.m_productType;
    amount = found.m_amount;
    return ware != 0 && amount != 0;
}

void CPropertyTransport::SetSlot(int32 slot, int32 ware, int32 amount, bool highlight, int32 questId)
{
    if (slot < 0 || slot >= GetSlotCount())
        return;
    const TransportSlot value {ware, amount, highlight, questId};
    if (slot < static_cast<int32>(m_slotList.size())) {
        *std::next(m_slotList.begin(), slot) = value;
    } else {
        // Fills the gap with default slots so the new one lands at its index: with 2 slots in the
        // list and slot 4 wanted, the list grows to 4 and the push adds index 4.
        m_slotList.resize(slot);
        m_slotList.push_back(value);
    }
    OnSlotsChanged();
}

// An amount of -1 or at least the slot's content erases the slot, and all later slots move down by
// one. Loops that clear several slots therefore run from the last to the first.
void CPropertyTransport::ClearSlot(int32 slot, int32 amount)
{
    if (slot < 0 || slot >= static_cast<int32>(m_slotList.size()))
        return;
    auto it = std::next(m_slotList.begin(), slot);
    if (amount == -1 || amount >= it->m_amount)
        m_slotList.erase(it);
    else
        it->m_amount -= amount;
    OnSlotsChanged();
}

// Adds a positive amount or removes a negative one, touching only slots with the same ware and
// quest id. Returns the part that found no room; a removal always returns 0.
int32 CPropertyTransport::AddGoods(int32 ware, int32 amount, bool highlight, int32 questId)
{
    if (amount == 0)
        return 0;
    bool questItem = false;
    const bool item = IsItem(ware, &questItem);
    // Ordinary items take one slot per piece, while quest items stack like wares.
    const bool single = item && !questItem;
    CHandle* object = GetHandle();
    if (questId != 0 && amount > 0 && object && object->GetProperty(PROPERTYTYPE_SHIP))
        if (CWorldManager* world = CWorldManager::GetWorldManager(); world && world->GetQuestManager())
            world->GetQuestManager()->NotifyGoodsArrived(questId, object->m_PlayerID);
    // Stays null unless an ordinary item is being added, so the later test of this pointer also
    // tests for that case.
    CPlayer* player = single && amount > 0 && object ? PlayerOf(object->m_PlayerID) : nullptr;
    if (player) {
        const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
        const CFeatureDataContainer* feature = features ? features->GetFeature(ware) : nullptr;
        const CFeatureDataItem* data = feature ? feature->GetItem() : nullptr;
        if (data && (data->GetItemCategory() == 1 || data->GetItemCategory() == 2))
            player->NoteActionUsed(PLAYERACTION_ITEMGOT);
    }
    const int32 capacity = GetSlotCapacity();
    bool changed = false;
    int32 visited = 0;
    auto finish = [&](int32 rest) {
        if (changed)
            OnSlotsChanged();
        return rest;
    };
    // When adding, no slot is erased here, so visited ends as the length of the list and tells the
    // second loop how many slots are taken.
    for (auto it = m_slotList.begin(); it != m_slotList.end(); ++visited) {
        if (it->m_productType != ware || it->m_QuestID != questId) {
            ++it;
            continue;
        }
        if (single) {
            if (amount > 0) {
                ++it;
                continue;
            }
            // One piece per slot.
            it = m_slotList.erase(it);
            changed = true;
            if (++amount == 0)
                return finish(0);
            continue;
        }
        // The content after the change. With capacity 40, a slot of 30 and 25 to add, e is 55: the
        // slot is filled to 40 and 15 go on to the next match.
        const int32 e = it->m_amount + amount;
        if (e > capacity) {
            it->m_amount = capacity;
            amount = e - capacity;
            if (highlight)
                it->m_highlightSlotOnShow = true;
            changed = true;
            ++it;
        } else if (e > 0) {
            it->m_amount = e;
            if (highlight && amount > 0)
                it->m_highlightSlotOnShow = true;
            changed = true;
            return finish(0);
        } else {
            // The slot is used up and the remainder carries on: a slot of 10 with -25 gives e =
            // -15, so the slot goes and 15 more are taken from later matches.
            it = m_slotList.erase(it);
            changed = true;
            amount = e;
            if (e == 0)
                return finish(0);
        }
    }
    // Unloading more than is on board is silently limited.
    if (amount < 0)
        return finish(0);
    // An ordinary item never stacks: each piece takes a slot of its own, as
    // the removal above takes one slot per piece.
    const int32 perSlot = single ? 1 : capacity;
    // Opens slots until the rest is placed or the count is reached. Three pieces of an ordinary
    // item with two slots left fill both and return 1. The capacity test matters because with 0
    // per slot the amount would never shrink.
    while (visited < GetSlotCount() && capacity > 0) {
        const int32 part = std::min(amount, perSlot);
        // The player hears of every piece it receives (an item may start its quest).
        if (player)
            player->UseItemStartsQuest(ware);
        m_slotList.push_back({ware, part, highlight, questId});
        changed = true;
        if (amount <= perSlot)
            return finish(0);
        amount -= perSlot;
        ++visited;
    }
    return finish(amount);
}

// A quest id of 0 counts the ware in all slots, whatever quest they belong to.
int32 CPropertyTransport::GetAmountOf(int32 ware, int32 questId) const
{
    int32 sum = 0;
    for (const TransportSlot& slot : m_slotList)
        if (slot.m_productType == ware && (questId == 0 || slot.m_QuestID == questId))
            sum += slot.m_amount;
    return sum;
}

// Leaves out ordinary items and quest items alike, so this can be 0 while the hold is not empty.
int32 CPropertyTransport::GetGoodsTotal() const
{
    int32 sum = 0;
    for (const TransportSlot& slot : m_slotList)
        if (slot.m_productType != 0 && !IsItem(slot.m_productType, nullptr))
            sum += slot.m_amount;
    return sum;
}

// Looks at the amounts and not at the list's length, because SetSlot and MergeSlots can leave
// slots without content in the list.
bool CPropertyTransport::IsEmpty() const
{
    return std::all_of(m_slotList.begin(), m_slotList.end(), [](const TransportSlot& s) { return s.m_amount == 0; });
}

// Counts list entries, including those without content. The clamp covers a list longer than the
// count and the count of -1.
int32 CPropertyTransport::GetFreeSlotCount() const
{
    return std::max(GetSlotCount() - static_cast<int32>(m_slotList.size()), 0);
}

// Adds the room in slots of the same ware to the whole capacity of unused ones. With 4 slots of
// 40, one holding 30 of the ware and one full of another, that is 10 + 2 * 40 = 90.
int32 CPropertyTransport::GetFreeSpace(int32 ware) const
{
    bool questItem = false;
    const bool stacks = !IsItem(ware, &questItem) || questItem;
    const int32 capacity = GetSlotCapacity();
    int32 room = 0;
    int32 used = 0;
    for (const TransportSlot& slot : m_slotList) {
        if (slot.m_amount > 0 && slot.m_productType != 0)
            ++used;
        if (stacks && slot.m_productType == ware)
            room += capacity - slot.m_amount;
    }
    return room + capacity * std::max(GetSlotCount() - used, 0);
}

// Here n counts only slots that are empty or hold the ware. For slots A, B, A and ware A, n = 1
// means the third slot and n = 2 a new one, if one is free.
int32 CPropertyTransport::GetFreeSpaceInSlot(int32 ware, int32 n) const
{
    bool questItem = false;
    const bool stacks = !IsItem(ware, &questItem) || questItem;
    const int32 capacity = GetSlotCapacity();
    int32 seen = 0;
    for (const TransportSlot& slot : m_slotList) {
        if (slot.m_productType != 0 && slot.m_productType != ware)
            continue;
        if (seen++ == n)
            return stacks || slot.m_productType == 0 ? capacity - slot.m_amount : 0;
    }
    // The n-th would be a new slot.
    return seen == n && GetFreeSlotCount() > 0 ? capacity : 0;
}

void CPropertyTransport::ClearAll()
{
    m_slotList.clear();
    OnSlotsChanged();
}

// The common way out for goods removed by a condition. The speed is updated before removal of the
// object is requested, and an object with pickup data that has an empty list is removed even if
// nothing matched.
template <class Match>
void CPropertyTransport::RemoveSlotsWhere(Match match)
{
    m_slotList.remove_if(match);
    OnSlotsChanged();
    // Floating goods go once their last slot is taken.
    CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataTransport* data = asset ? asset->GetTransport() : nullptr;
    if (m_slotList.empty() && data && data->GetPickup())
        object->RequestRemoval();
}

bool CPropertyTransport::IsPrestigeItem(int32 guid)
{
    // Looked up once, on the first call, and kept for the rest of the run.
    static const int32 s_Prestige = ItemTypeFromName("Prestige", -1);
    const CFeatureDataItem* item = CPropertyItemContainer::FindItem(guid);
    return item && item->GetItemType() == s_Prestige;
}

int32 CPropertyTransport::CountPrestigeItems() const
{
    return static_cast<int32>(std::count_if(m_slotList.begin(), m_slotList.end(),
                                            [](const TransportSlot& slot) { return IsPrestigeItem(slot.m_productType); }));
}

// Appends one entry per piece, so a slot with 3 gives the same guid three times. The entries are
// collected before the slots are erased, and what the vector held before stays.
bool CPropertyTransport::TakePrestigeItems(std::vector<int32>& items)
{
    const size_t before = items.size();
    // Clamping at 0 keeps a negative amount from turning into a huge unsigned count for insert.
    for (const TransportSlot& slot : m_slotList)
        if (IsPrestigeItem(slot.m_productType))
            items.insert(items.end(), std::max(slot.m_amount, 0), slot.m_productType);
    RemoveSlotsWhere([](const TransportSlot& slot) { return IsPrestigeItem(slot.m_productType); });
    return items.size() > before;
}

// An id of 0 would match all slots that belong to no quest, so pass a real quest id.
void CPropertyTransport::RemoveQuestGoods(int32 questId)
{
    RemoveSlotsWhere([questId](const TransportSlot& slot) { return slot.m_QuestID == questId; });
}

void CPropertyTransport::RemoveSlotsOfGood(int32 ware)
{
    RemoveSlotsWhere([ware](const TransportSlot& slot) { return slot.m_productType == ware; });
}

// Both slots must exist and agree in ware and quest id. With capacity 40, moving 30 onto 25 gives
// 40 and leaves 15. The source is not erased, so other indexes stay valid.
void CPropertyTransport::MergeSlots(int32 from, int32 to)
{
    const int32 size = static_cast<int32>(m_slotList.size());
    if (from == to || from < 0 || to < 0 || from >= size || to >= size)
        return;
    TransportSlot& source = *std::next(m_slotList.begin(), from);
    TransportSlot& target = *std::next(m_slotList.begin(), to);
    if (source.m_productType == 0 || source.m_productType != target.m_productType ||
        source.m_QuestID != target.m_QuestID)
        return;
    const int32 moved = std::max(std::min(source.m_amount, GetSlotCapacity() - target.m_amount), 0);
    target.m_amount += moved;
    source.m_amount -= moved;
    OnSlotsChanged();
}

// Returns the tons or pieces taken on board. The slot argument only limits the amount; AddGoods
// picks the slots that are filled.
int32 CPropertyTransport::LoadFromWarehouse(CWarehouse* warehouse, int32 slot, int32 ware, int32 amount,
                                            int32 questId, bool toSlot)
{
    if (!warehouse)
        return 0;
    bool questItem = false;
    const bool single = IsItem(ware, &questItem) && !questItem;
    int32 available = warehouse->GetStock(ware, questId) / kKgPerTon;
    if (single)
        available = std::min(available, 1);
    // The room depends on how the slot is named: -1 means the whole hold, toSlot counts the slots
    // suited to the ware, and otherwise it is a plain index whose own quest id replaces the one
    // given.
    int32 room = 0;
    if (slot == -1) {
        room = GetFreeSpace(ware);
    } else if (slot < -1) {
        room = 0;
    } else if (toSlot) {
        room = GetFreeSpaceInSlot(ware, slot);
    } else {
        const TransportSlot& target = GetSlot(slot);
        questId = target.m_QuestID;
        room = target.m_productType == 0 || target.m_productType == ware ? GetSlotCapacity() - target.m_amount : 0;
    }
    // The smallest of wish, stock and room. Asking for 10 t with 7900 kg in stock and room for 5
    // loads 5 and takes 5000 kg from the warehouse.
    const int32 loaded = std::min({amount, available, room});
    if (loaded <= 0)
        return 0;
    warehouse->ChangeStock(ware, -loaded * kKgPerTon, false, questId);
    if (single && IsHumanOwned(GetHandle()) && PutIntoContainer(GetHandle(), ware))
        return 1;
    const int32 rest = AddGoods(ware, loaded, false, questId);
    // Display only: the open ship menu flashes the slots of the ware.
    if (CHandle* ship = GetHandle(); ship && IsLocallyOwned(ship))
        CGUIListenerHelper::GetInstance().HighlightWareTransfer(ware, true, ship->m_ID, warehouse);
    return loaded - rest;
}

// With slot -1 the hold is searched, limited to one ware unless ware is -1; with a given slot the
// ware argument is ignored. The amount is shared by all slots visited.
int32 CPropertyTransport::UnloadToWarehouse(CWarehouse* warehouse, int32 slot, int32 amount, int32 ware)
{
    CHandle* object = GetHandle();
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const int32 partner = warehouse ? warehouse->GetPlayerID() : -1;
    const CPlayer* player = engine && partner >= 0 && partner < CWorldManager::kPlayerCount ? engine->GetPlayer(partner)
                                                                                           : nullptr;
    if (!object || !player)
        return 0;
    // Foreign means a storage of another player who is not human. Only there can a refused ware
    // block the unloading, and only there is the capacity not checked.
    const bool foreign = player->m_Type != PLAYERTYPE_HUMAN && partner != object->m_PlayerID;
    int32 unloaded = 0;
    int32 lastWare = 0;
    // Runs downwards because ClearSlot erases entries: slots still to be visited keep their
    // indexes. The copy of the slot stays readable after the erase.
    for (int32 index = GetSlotCount() - 1; index >= 0 && amount > 0; --index) {
        const TransportSlot current = GetSlot(index);
        if (current.m_productType == 0 || current.m_amount <= 0)
            continue;
        if (slot == -1 ? (ware != -1 && current.m_productType != ware) : index != slot)
            continue;
        bool acceptable = true;
        // A computer player takes wares numbered 6 and above only if one of its trade slots lists
        // them; lower numbers pass without this test.
        if (player->m_Type == PLAYERTYPE_COMPUTER && current.m_productType >= 6) {
            acceptable = false;
            for (int32 n = 0; n < warehouse->GetTradeSlotCount() && !acceptable; ++n)
                acceptable = warehouse->GetTradeSlot(n).m_productType == current.m_productType;
        }
        // A foreign storage that does not take the ware gets nothing, and the
        // cargo stays on board instead of vanishing.
        if (foreign && !acceptable)
            continue;
        int32 part = std::min(amount, current.m_amount);
        // Free storage is rounded down to full tons: capacity 50000 and stock 42500 leave 7500 kg,
        // so at most 7 t go ashore.
        if (!foreign)
            part = std::min(part, (warehouse->GetCapacity() - warehouse->GetStock(current.m_productType)) / kKgPerTon);
        if (part <= 0)
            continue;
        if (part < current.m_amount)
            SetSlot(index, current.m_productType, current.m_amount - part, current.m_highlightSlotOnShow,
                    current.m_QuestID);
        else
            ClearSlot(index, -1);
        bool questItem = false;
        const bool item = IsItem(current.m_productType, &questItem);
        if (item && !questItem && IsHumanOwned(object) &&
            PutIntoContainer(WarehouseObject(*warehouse), current.m_productType))
            return unloaded + 1;
        warehouse->ChangeStock(current.m_productType, item ? part : part * kKgPerTon, false, current.m_QuestID);
        unloaded += part;
        amount -= part;
        lastWare = current.m_productType;
    }
    // Display only: the open warehouse menu flashes the last unloaded ware.
    if (unloaded > 0 && IsLocallyOwned(object))
        CGUIListenerHelper::GetInstance().HighlightWareTransfer(lastWare, false, object->m_ID, warehouse);
    return unloaded;
}

void CPropertyTransport::LoadAllOf(CWarehouse* warehouse, int32 ware, int32 questId)
{
    // The stock in kilograms serves as a wish that is too high on purpose to matter;
    // LoadFromWarehouse cuts it to the tons in stock and the room on board.
    if (warehouse)
        LoadFromWarehouse(warehouse, -1, ware, warehouse->GetStock(ware, questId), questId, false);
}

void CPropertyTransport::UnloadSlot(CWarehouse* warehouse, int32 slot)
{
    // One slot holds at most the capacity, so this amount empties it as far as the warehouse
    // accepts.
    UnloadToWarehouse(warehouse, slot, GetSlotCapacity(), -1);
}

void CPropertyTransport::UnloadAllInto(int32 player, int32 islandId)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    CWarehouse* warehouse = island ? island->GetWarehouse(player) : nullptr;
    if (!warehouse)
        return;
    // From the last slot to the first, since an emptied slot is erased and would shift the ones
    // after it.
    for (int32 slot = GetSlotCount() - 1; slot >= 0; --slot)
        UnloadSlot(warehouse, slot);
}

// The target only names a player and an island; the goods go to that player's warehouse there, not
// into the target object itself.
void CPropertyTransport::UnloadAllTo(int32 targetHID)
{
    if (const CHandle* target = GetHandleByHID(targetHID))
        UnloadAllInto(target->m_PlayerID, target->GetIslandID());
}

int32 CPropertyTransport::TransferTo(CPropertyTransport* receiver, int32 slot, int32 amount)
{
    const TransportSlot current = GetSlot(slot);
    if (!receiver || current.m_productType == 0 || current.m_amount <= 0)
        return 0;
    // The receiver's room is checked before anything leaves this hold, so a full receiver leaves
    // the cargo untouched.
    const int32 taken = std::min({amount, current.m_amount, receiver->GetFreeSpace(current.m_productType)});
    if (taken <= 0)
        return 0;
    ClearSlot(slot, taken);
    bool questItem = false;
    CPropertyItemContainer* items = receiver->GetItemContainer();
    if (IsItem(current.m_productType, &questItem) && !questItem && IsHumanOwned(receiver->GetHandle()) && items &&
        items->CanAddItem(current.m_productType))
        return items->AddItem(current.m_productType) >= 0 ? 1 : 2;
    return taken - receiver->AddGoods(current.m_productType, taken, false, current.m_QuestID);
}

// False means only that the source object does not exist. A source without cargo slots, or a full
// hold here, still counts as success.
bool CPropertyTransport::TakeCargoFrom(int32 sourceHID)
{
    CHandle* source = GetHandleByHID(sourceHID);
    if (!source)
        return false;
    auto* cargo = static_cast<CPropertyTransport*>(source->GetProperty(PROPERTYTYPE_TRANSPORT));
    if (!cargo)
        return true;
    std::map<int32, int32> movedKg;
    int32 index = 0;
    while (index < static_cast<int32>(cargo->m_slotList.size())) {
        const TransportSlot current = *std::next(cargo->m_slotList.begin(), index);
        // An amount of 0 would move nothing and also not advance the index, so without this exit
        // the loop would never end.
        if (current.m_amount == 0)
            break;
        const int32 moved = current.m_amount - AddGoods(current.m_productType, current.m_amount, false, current.m_QuestID);
        if (moved > 0) {
            cargo->AddGoods(current.m_productType, -moved, false, current.m_QuestID);
            movedKg[current.m_productType] += moved * kKgPerTon;
        }
        // A fully moved slot was erased from the source and the next one now has this index. The
        // index advances only past a slot that kept a rest.
        if (moved < current.m_amount)
            ++index;
    }
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    if (CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr)
        frame->AddIconMessage(0, 0, movedKg, m_Owner->m_Position);
    // TODO: an emptied source is to change to state 0 (searched the object's statuses and states:
    // they are 1, 3 and 4, none is 0); its status is left alone.
    return true;
}

void CPropertyTransport::BlinkNewSlots()
{
    static constexpr const char* kElements[] = {"SHIP_CARGO_ITEM_HOLD", "SHIP_CARGO_HOLD_PANEL"};
    const CHandle* object = GetHandle();
    const CWorldManager* world = CWorldManager::GetWorldManager();
    const CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    CGUICore* gui = CGUICore::GetInstance();
    if (!object || !engine || !gui || object->m_PlayerID != engine->m_CurPlayerID)
        return;
    int32 index = 1;
    for (TransportSlot& slot : m_slotList) {
        // Copied before the inner loop, because the flag is cleared there and the second element
        // of the same slot must still blink.
        const bool highlighted = slot.m_highlightSlotOnShow;
        for (const char* element : kElements) {
            const std::string name = element + std::to_string(index);
            const CGUIWnd* window = highlighted ? GetGUIElementMap().FindWnd(name.c_str()) : nullptr;
            if (!window || !window->IsVisible())
                continue;
            const std::string parameters = "data/config/gui/sequences/firstblink.xml; complete; " + name;
            gui->PostListenerMessage(CGUIListenerMessage("START_SEQUENCE", parameters.c_str()));
            // Cleared only once a visible element was found, so goods that arrive while the menu
            // is closed blink when it is next shown.
            slot.m_highlightSlotOnShow = false;
        }
        ++index;
    }
}

// A refresh only applies changed limits: the object is not entered as a water transport again.
// Other modes enter it, but only the three listed below also trim the cargo.
void CPropertyTransport::Create(int32 mode)
{
    if (mode != PROPERTYCREATE_REFRESH && IsOnWater())
        if (CWorldManager* world = CWorldManager::GetWorldManager())
            world->AddWaterTransport(m_Owner->m_ID);
    if (mode != PROPERTYCREATE_REFRESH && mode != PROPERTYCREATE_OTHER && mode != PROPERTYCREATE_OWNERCHANGED)
        return;
    const int32 count = GetSlotCount();
    const int32 capacity = GetSlotCapacity();
    CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    // What the new limits cut off floats away where the object lies.
    auto drop = [&](const TransportSlot& slot, int32 amount) {
        if (amount > 0 && asset && asset->GetObjectSpawner())
            CPropertyObjectSpawner::SpawnFlotsam(slot.m_productType, object->m_PlayerID, object->m_Position, amount,
                                                 slot.m_QuestID);
    };
    int32 index = 0;
    for (auto it = m_slotList.begin(); it != m_slotList.end(); ++index) {
        // With a count of 3 and 5 slots, the last two are dropped and erased. The index also rises
        // after an erase, so the test stays true to the end of the list.
        if (index >= count) {
            drop(*it, it->m_amount);
            it = m_slotList.erase(it);
            continue;
        }
        // The excess is worked out before the amount is cut: 50 with a capacity of 40 drops 10. A
        // slot within the limit gives 0 or less, which drop ignores.
        drop(*it, it->m_amount - capacity);
        it->m_amount = std::min(it->m_amount, capacity);
        if (mode == PROPERTYCREATE_OWNERCHANGED)
            it->m_highlightSlotOnShow = true;
        ++it;
    }
    OnSlotsChanged();
}

void CPropertyTransport::Destroy(int32 /*reason*/)
{
    // The counterpart of the entry made in Create; both use the same test, so what was entered is
    // also taken out.
    if (IsOnWater())
        if (CWorldManager* world = CWorldManager::GetWorldManager())
            world->RemoveWaterTransport(m_Owner->m_ID);
}

// Decided by the placement in the asset and not by the position, so the answer does not change
// while the object moves.
bool CPropertyTransport::IsOnWater() const
{
    constexpr int32 kPlacementWater = 1;
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    const CPropertyDataObject* placement = asset ? asset->GetObject() : nullptr;
    return placement && placement->GetObjectPlacement() == kPlacementWater;
}

// Turns the cargo into flotsam when the object goes, provided its asset has spawner data. Nothing
// is dropped while the engine shuts down.
void CPropertyTransport::OnRelease()
{
    CHandle* object = GetHandle();
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    if (!object || (engine && engine->IsShuttingDown()) || !asset || !asset->GetObjectSpawner())
        return;
    // A nation-4 owner sunk by a computer player keeps all but its quest items.
    bool questOnly = false;
    const CPlayer* owner = PlayerOf(object->m_PlayerID);
    if (const CPropertyHitpoints* hitpoints = object->GetHitpointsProperty(); owner && owner->m_NationID == 4 && hitpoints) {
        const CHandle* attacker = GetHandleByHID(hitpoints->m_LastAttackerHID, world);
        const CPlayer* other = attacker ? PlayerOf(attacker->m_PlayerID) : nullptr;
        questOnly = other && other->m_Type == PLAYERTYPE_COMPUTER;
    }
    // Counting down keeps the remaining indexes right even if dropping a slot takes it out of the
    // list.
    for (int32 slot = static_cast<int32>(m_slotList.size()) - 1; slot >= 0; --slot) {
        bool questItem = false;
        const bool item = IsItem(GetSlot(slot).m_productType, &questItem);
        if (!questOnly || (item && questItem))
            CPropertyObjectSpawner::DropSlotAsFlotsam(object, slot, -1);
    }
}

bool CPropertyTransport::Serialize(CInOut& ar, bool /*savegame*/)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_slotList");
        for (TransportSlot& slot : m_slotList) {
            ar.BeginElement("i");
            slot.Serialize(ar);
            ar.EndElement("i");
        }
        ar.EndElement("m_slotList");
        return true;
    }
    // Reading replaces the cargo: the old slots are gone even if the element is missing and the
    // call returns false.
    m_slotList.clear();
    if (!ar.BeginElement("m_slotList"))
        return false;
    bool ok = true;
    ForEachChildElement(ar, [&](const CZQString& name) {
        // Only the first letter of the name is compared. A slot that fails to read is not added,
        // and the callback returns the failure.
        if (name.GetString()[0] == 'i') {
            TransportSlot slot;
            ok = slot.Serialize(ar);
            if (ok)
                m_slotList.push_back(slot);
        }
        return ok;
    });
    ar.EndElement("m_slotList");
    return ok;
}

// An estimate: it counts the slots' data but not the links that the list keeps for each node.
int32 CPropertyTransport::GetSize() const
{
    return static_cast<int32>(sizeof(*this) + m_slotList.size() * sizeof(TransportSlot));
}

// Each case must take exactly its own arguments from the stack. False means that the id is not
// handled here and the stack was left alone.
bool CPropertyTransport::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack,
                                      int32 /*argumentCount*/, int32* result)
{
    switch (functionId) {
    case kFunctionTakeCargoFrom: {
        const int32 source = PopScriptValue(stack);
        if (result)
            *result = TakeCargoFrom(source) ? 1 : 0;
        return true;
    }
    case kFunctionUnloadAllTo: {
        const int32 target = PopScriptValue(stack);
        UnloadAllTo(target);
        constexpr int32 kUnloadedCargoMessage = 60;
        // The message needs both objects and is sent after the unloading, whether or not any cargo
        // went ashore.
        const CHandle* object = GetHandle();
        const CHandle* partner = GetHandleByHID(target);
        if (CWorldManager* world = CWorldManager::GetWorldManager(); object && partner && world)
            world->SendGameMessage(kUnloadedCargoMessage, object->m_PlayerID, partner->m_PlayerID, partner->m_ID,
                                   partner->GetIslandID());
        return true;
    }
    case kFunctionSellAllTo: {
        // The player comes off the stack before the target, while SellAllTo takes them the other
        // way round; keep the order of these two lines.
        const int32 player = PopScriptValue(stack);
        const int32 target = PopScriptValue(stack);
        SellAllTo(target, player);
        return true;
    }
    default:
        return false;
    }
}
