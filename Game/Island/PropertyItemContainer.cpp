/*
 * Holds up to four items in the sockets of a game object and carries each through placement,
 * activation, cooldown and removal. Activation takes one of two paths: an item whose feature has a
 * game action is handed to the action factory, while one without becomes an effect on the object,
 * its island or its player. Cooldown and effect ends are posted to the event manager as timed
 * messages that name the object by its ID. A socket keeps the record of the effect it applied, and
 * withdrawing needs that record and the item's GUID, so deactivation has to come before a socket
 * is cleared. Owner change, release and saving at the end of the code work on the same socket
 * array.
 */
#include "Game/Island/PropertyItemContainer.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Player.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"
#include "engine/services/Logger.h"

#include <algorithm>

namespace
{
constexpr int32 kTargetIsland = 2;
constexpr int32 kTargetPlayer = 3;
constexpr int32 kActionTargetBuild = 16;
constexpr int32 kActionShipCombat = 9;
constexpr int32 kActionWhiteFlag = 10;
constexpr int32 kActionForceTreaty = 14;
constexpr int32 kStatItemUsed = 70;
constexpr int32 kStatItemTypeUsed = 71;
constexpr int32 kStatItemsUsed = 72;
constexpr int32 kTollEndedMessage = 300512;

// Null while there is no world manager; the callers test for it, so lookups made without a running
// game fall back to neutral results.
CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

int32 Now()
{
    const CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

// GUID 0 marks an empty socket and gives null here, as does a negative one, so callers can pass a
// socket's GUID without testing it first.
const CFeatureDataContainer* FindFeature(int32 item)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return features && item > 0 ? features->GetFeature(item) : nullptr;
}

const CFeatureDataGameAction* FindGameAction(int32 item)
{
    const CFeatureDataContainer* feature = FindFeature(item);
    return feature ? feature->GetGameAction() : nullptr;
}

// One suitable player is enough and the search stops there; who the treaty is made with is not
// decided here. Without an owner or an engine there is no partner.
bool HasForceTreatyPartner(const CPlayer* owner)
{
    CGameEngine* engine = Engine();
    if (!owner || !engine)
        return false;
    for (int32 id = 0; id < CPlayer::kPlayerCount; ++id) {
        const CPlayer* other = engine->GetPlayer(id);
        if (other && other != owner && other->IsActive() && other->m_NationID == 0 && owner->HasFoundPlayer(id))
            return true;
    }
    return false;
}

// Posts a message of the form event type, length, object ID, words. The length counts the object
// ID and the words but not the two leading entries: a cooldown end for slot 2 has two words, so
// the message is type, 3, ID, event, 2. Without an event manager nothing is scheduled.
void ScheduleItemEvent(int32 hid, int32 delay, std::initializer_list<int32> words)
{
    CGameEngine* engine = Engine();
    CEventManager* events = engine ? engine->GetEventManager() : nullptr;
    if (!events)
        return;
    std::vector<int32> message {CWorldManager::kObjectEventType, static_cast<int32>(1 + words.size()), hid};
    message.insert(message.end(), words);
    events->AddTimeEventIn(delay, message.data());
}
} // namespace

bool SocketItem::Serialize(CInOut& ar)
{
    // Each later call stands to the left of "&& ok", so a field that fails does not keep the
    // following ones from being read or written; the other order would skip them by short circuit.
    bool ok = ar.SerializeIntDefault("m_GUID", m_GUID, 0);
    ok = ar.SerializeIntDefault("m_ActivationTime", m_ActivationTime, 0) && ok;
    ok = ar.SerializeByteDefault("m_Locked", m_Locked, false) && ok;
    ok = ar.SerializeByteDefault("m_DeleteAfterCooldown", m_DeleteAfterCooldown, false) && ok;
    ok = ar.SerializeByteDefault("m_IsActivated", m_IsActivated, false) && ok;
    ok = ar.SerializeByteDefault("m_BlinkOnNextShow", m_BlinkOnNextShow, false) && ok;
    ok = ar.SerializeIntDefault("m_EffectDuration", m_EffectDuration, 0) && ok;
    ar.SerializeObjectMember("m_ObjectEffect", m_ObjectEffect, -1);
    return ok;
}

const CFeatureDataItem* CPropertyItemContainer::FindItem(int32 item)
{
    const CFeatureDataContainer* feature = FindFeature(item);
    return feature ? feature->GetItem() : nullptr;
}

CHandle* CPropertyItemContainer::GetHandle() const
{
    CBaseObject* owner = GetOwner();
    // The cast is valid only for an owner that is not an engine object, so that test has to come
    // first. Callers treat null as having no object.
    return owner && !owner->IsEngineObject() ? static_cast<CHandle*>(owner) : nullptr;
}

// Resets the socket but carries the effect record over. An item used up without a cooldown is
// emptied right after its effect was applied, and this way the record of that effect stays in the
// socket.
void CPropertyItemContainer::Empty(SocketItem& socket)
{
    const CObjectEffect effect = socket.m_ObjectEffect;
    socket = SocketItem {};
    socket.m_ObjectEffect = effect;
}

// --- Sockets --------------------------------------------------------------------------------

int32 CPropertyItemContainer::GetSlotCount() const
{
    const CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataItemContainer* data = asset ? asset->GetItemContainer() : nullptr;
    if (!data)
        return 0;
    // A negative count from the data is taken as 0 and does not reduce the others: counts of 2, -1
    // and 3 add up to 5, which is then cut to 4.
    int32 sum = 0;
    for (int32 kind = 0; kind < CPropertyDataItemContainer::SOCKET_KIND_COUNT; ++kind)
        sum += std::max(data->GetSocketCount(kind), 0);
    // The container holds four sockets whatever the data asks for.
    return std::min(sum, kSocketCount);
}

int32 CPropertyItemContainer::GetSlotCategory(int32 slot) const
{
    const CHandle* object = GetHandle();
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataItemContainer* data = asset ? asset->GetItemContainer() : nullptr;
    if (!data || slot < 0)
        return kNoCategory;
    // Sockets are numbered through the kinds in order, so the first kind whose running sum exceeds
    // the slot owns it. With counts 1, 0 and 2, slot 0 is of kind 0, while slot 1 passes the sums
    // 1 and 1 and lands in kind 2 at the sum 3.
    int32 sum = 0;
    for (int32 kind = 0; kind < CPropertyDataItemContainer::SOCKET_KIND_COUNT; ++kind) {
        sum += std::max(data->GetSocketCount(kind), 0);
        if (sum > slot)
            return kind;
    }
    return kNoCategory;
}

// Gives 0 for an unusable slot as well as for an empty one, so a lookup on the result yields null
// in both cases.
int32 CPropertyItemContainer::GetSlotItem(int32 slot) const { return IsUsable(slot) ? m_SocketItems[slot].m_GUID : 0; }

const SocketItem* CPropertyItemContainer::GetSocket(int32 slot) const
{
    return slot >= 0 && slot < kSocketCount ? &m_SocketItems[slot] : nullptr;
}

int32 CPropertyItemContainer::GetFreeSlotCount() const
{
    int32 free = GetSlotCount();
    for (const SocketItem& socket : m_SocketItems)
        if (socket.m_GUID != 0)
            --free;
    return free;
}

// Tests the slot, its readiness and the item's category, but not whether the socket is empty.
// SetSlot needs this to replace an item; CanAddItem and AddItem test for an empty socket
// themselves.
bool CPropertyItemContainer::CanPutInSlot(int32 slot, int32 item) const
{
    const CFeatureDataItem* data = FindItem(item);
    return IsUsable(slot) && data && m_SocketItems[slot].IsReady() && data->GetItemCategory() == GetSlotCategory(slot);
}

bool CPropertyItemContainer::CanAddItem(int32 item) const
{
    for (int32 slot = 0; slot < GetSlotCount(); ++slot)
        if (m_SocketItems[slot].m_GUID == 0 && CanPutInSlot(slot, item))
            return true;
    return false;
}

int32 CPropertyItemContainer::AddItem(int32 item)
{
    // The first empty socket that the item fits, not merely the first empty
    // one: a ship item must not land in a quest socket.
    int32 slot = -1;
    for (int32 i = 0; i < GetSlotCount() && slot < 0; ++i)
        if (m_SocketItems[i].m_GUID == 0 && CanPutInSlot(i, item))
            slot = i;
    if (slot < 0)
        return -1;
    PutItem(item, slot);
    // Told after PutItem, so the item is already in its socket when the player reacts. SetSlot
    // places items without this call and therefore starts no quest from here.
    if (CPlayer* player = GetPlayer())
        player->UseItemStartsQuest(item);
    return slot;
}

bool CPropertyItemContainer::SetSlot(int32 slot, int32 item)
{
    // All checks come before the removal, so a refused item leaves the old one in place and still
    // working. Item 0 needs no fit and just clears the slot.
    if (!IsUsable(slot) || (item != 0 && !CanPutInSlot(slot, item)))
        return false;
    RemoveItem(slot, true);
    if (item != 0)
        PutItem(item, slot);
    return true;
}

// Checks nothing but the array bounds; whether the item fits and the socket is empty is for the
// caller to establish. A passive item has no use command, so it is activated here as soon as it is
// placed.
void CPropertyItemContainer::PutItem(int32 item, int32 slot)
{
    if (slot < 0 || slot >= kSocketCount)
        return;
    m_SocketItems[slot].m_GUID = item;
    if (const CFeatureDataItem* data = FindItem(item); data && data->GetPassive())
        ActivateItem(slot, 0);
}

void CPropertyItemContainer::RemoveItem(int32 slot, bool deactivate)
{
    if (slot < 0 || slot >= kSocketCount || m_SocketItems[slot].m_GUID == 0)
        return;
    // Has to run before the socket is emptied, because DeactivateItem reads the GUID and the
    // effect record from it. With the flag off, the item goes but its effect or action is not
    // stopped here.
    if (deactivate)
        DeactivateItem(slot);
    Empty(m_SocketItems[slot]);
}

// Takes matching items from the lowest slot up and returns how many went, which may be fewer than
// asked: a count of 3 with two copies held returns 2.
int32 CPropertyItemContainer::RemoveItemsByGUID(int32 item, int32 count)
{
    int32 removed = 0;
    for (int32 slot = 0; slot < kSocketCount && removed < count; ++slot) {
        if (m_SocketItems[slot].m_GUID != item)
            continue;
        RemoveItem(slot, true);
        ++removed;
    }
    return removed;
}

void CPropertyItemContainer::RemoveAllItems()
{
    for (int32 slot = 0; slot < kSocketCount; ++slot)
        RemoveItem(slot, true);
}

bool CPropertyItemContainer::HasItem(int32 item) const { return CountItem(item) > 0; }

// Looks at all four sockets, whatever the slot count of the object. Since 0 is the GUID of an
// empty socket, asking for item 0 counts the empty ones.
int32 CPropertyItemContainer::CountItem(int32 item) const
{
    return static_cast<int32>(std::count_if(std::begin(m_SocketItems), std::end(m_SocketItems),
                                            [item](const SocketItem& socket) { return socket.m_GUID == item; }));
}

// --- Use ------------------------------------------------------------------------------------

bool CPropertyItemContainer::CanUseItemInSlot(int32 slot, int32 item) const
{
    // CanPutInSlot is reused for its usable, ready and category tests; the second half then
    // demands that the item is already in this very slot.
    if (!CanPutInSlot(slot, item) || m_SocketItems[slot].m_GUID != item)
        return false;
    const CFeatureDataContainer* feature = FindFeature(item);
    const CHandle* object = GetHandle();
    // A seed needs a free fertility place on the object's island that does
    // not hold the fertility yet.
    if (const CFeatureDataSeed* seed = feature ? feature->GetSeed() : nullptr) {
        CIslandRecord* record = object ? object->GetIsland() : nullptr;
        if (!record || record->HasFertility(seed->GetGeneratedFertility()) || record->CountPlaceholderFertilities() < 1)
            return false;
    }
    const CFeatureDataGameAction* action = feature ? feature->GetGameAction() : nullptr;
    // Past the seed test, an item without a game action has no further condition. The action's own
    // conditions below need the object, so without one they are skipped and the answer is yes.
    if (!action || !object)
        return true;
    switch (action->GetActionType()) {
    case kActionForceTreaty:
        // Another player of nation 0 in play whom the owner has met. The
        // owner stands for the local player, so every participant decides alike.
        return HasForceTreatyPartner(object->GetOwnerPlayer());
    case kActionWhiteFlag:
        // An object without an owner player passes; the refusal needs an owner for whom this
        // object is a house in a cataclysm.
        if (const CPlayer* owner = object->GetOwnerPlayer(); owner && owner->IsHouseInCataclysm(object->m_ID))
            return false;
        return true;
    case kActionShipCombat:
        return object->HasProperty(PROPERTYTYPE_SHIPCOMBAT);
    default:
        return true;
    }
}

// Despite the name this does not look for room: it is true when some socket already holds the item
// and the item can be used from there now. An item that is in no socket gives false.
bool CPropertyItemContainer::CanAddToAnySlot(int32 item) const
{
    for (int32 slot = 0; slot < kSocketCount; ++slot)
        if (CanUseItemInSlot(slot, item))
            return true;
    return false;
}

void CPropertyItemContainer::UseItem(int32 slot, int32 targetHID)
{
    const int32 item = GetSlotItem(slot);
    const CFeatureDataItem* data = FindItem(item);
    // Passive items are turned away because PutItem and Create already activate them; the use
    // command is for the others.
    if (data && !data->GetPassive() && CanUseItemInSlot(slot, item))
        ActivateItem(slot, targetHID);
}

// The result says that the slot's item has an action aimed at this GUID. Whether the activation
// went through is not part of it, as ActivateItem makes its own checks and returns nothing.
bool CPropertyItemContainer::UseUpItemFor(int32 slot, int32 guid, int32 targetHID)
{
    const CFeatureDataGameAction* action = FindGameAction(GetSlotItem(slot));
    if (!action || action->GetTargetGUID() != guid)
        return false;
    ActivateItem(slot, targetHID);
    return true;
}

bool CPropertyItemContainer::SlotGrantsBuilding(int32 slot, int32 guid) const
{
    // Compared with the item's type. kActionTargetBuild has the same number but is compared with
    // the type of the game action, so the two must not be exchanged.
    constexpr int32 kBuildingItemKind = 16;
    if (slot < 0 || slot >= GetSlotCount())
        return false;
    const int32 item = GetSlotItem(slot);
    const CFeatureDataItem* data = FindItem(item);
    const CFeatureDataGameAction* action = FindGameAction(item);
    return data && data->GetItemType() == kBuildingItemKind && action && action->GetTargetGUID() == guid;
}

bool CPropertyItemContainer::ActivateByItemType(int32 type)
{
    const int32 slot = FindSlotByItemType(type);
    if (slot < 0)
        return false;
    ActivateItem(slot, 0);
    return true;
}

void CPropertyItemContainer::ActivateItem(int32 slot, int32 targetHID)
{
    // 1.
    if (!IsUsable(slot))
        return;
    SocketItem& socket = m_SocketItems[slot];
    const int32 item = socket.m_GUID;
    const CFeatureDataItem* data = FindItem(item);
    if (item == 0 || !socket.IsReady() || !data)
        return;
    CHandle* object = GetHandle();
    CPlayer* player = GetPlayer();
    const int32 hid = object ? object->m_ID : 0;
    // 2.
    socket.m_IsActivated = true;
    if (player)
        player->AddUsedItem(item);
    // 3. and 4.
    const CFeatureDataGameAction* action = FindGameAction(item);
    // Worked out once and used for the effect's end, the socket and the timer, so the three agree
    // even where the duration depends on the state of the island.
    const int32 duration = GetEffectDuration(item);
    if (action) {
        GetGameActionFactory().StartItemAction(action->GetActionType(), item, hid, slot, targetHID);
    } else {
        // The end is an absolute game time: at 10000 with a duration of 5000 it is 15000. With a
        // duration of 0 it is simply the current time, and as no end event is scheduled below, the
        // effect is not timed out from here.
        socket.m_ObjectEffect = {item, Now() + duration, true, data->GetShowEffectIcon()};
        ApplyItemEffect(socket.m_ObjectEffect, true);
    }
    // 5.
    socket.m_EffectDuration = duration;
    const int32 cooldown = GetCooldown(item);
    // Without a cooldown no event is posted that would clear m_IsActivated, so a passive item of
    // that kind stays marked as active until it is removed or reset.
    if (cooldown > 0) {
        socket.m_ActivationTime = Now();
        ScheduleItemEvent(hid, cooldown, {CHandle::TIMEDEVENT_ITEM_COOLDOWN_END, slot});
    }
    // Carries the item and the end time instead of the slot, so the message still identifies the
    // effect after the socket was emptied in the next step. Items with a game action get no such
    // event from here.
    if (!action && duration > 0)
        ScheduleItemEvent(hid, duration, {CHandle::TIMEDEVENT_ITEM_EFFECT_END, item, socket.m_ObjectEffect.m_EffectEndTime});
    // 6.
    if (data->GetUtilizationCount() >= 1) {
        if (cooldown < 1)
            Empty(socket);
        else
            socket.m_DeleteAfterCooldown = true;
    }
    // 7. The item's own GUID, taken before a consumption emptied the socket.
    if (action && action->GetActionType() != kActionShipCombat && player) {
        player->AddStatistic(kStatItemUsed, item, 1);
        player->AddStatistic(kStatItemTypeUsed, data->GetItemType(), 1);
        player->AddStatistic(kStatItemsUsed, 0, 1);
    }
}

// Withdraws what the activation started but leaves the fields of the socket alone; callers clear
// them afterwards. The effect is tied to the activated flag, which OnCooldownOver resets, while
// the factory is asked to stop an action whether the flag is set or not.
void CPropertyItemContainer::DeactivateItem(int32 slot)
{
    if (!IsUsable(slot) || m_SocketItems[slot].m_GUID == 0)
        return;
    const SocketItem& socket = m_SocketItems[slot];
    if (socket.m_IsActivated)
        RemoveItemEffect(socket.m_ObjectEffect);
    if (FindGameAction(socket.m_GUID)) {
        const CHandle* object = GetHandle();
        GetGameActionFactory().StopItemAction(object ? object->m_ID : 0, slot, socket.m_GUID);
    }
}

// The counterpart of the cooldown event from ActivateItem, which carries the slot. It makes the
// socket inactive again and carries out the deletion postponed there. A lock set by LockSlot
// survives unless the socket is emptied.
void CPropertyItemContainer::OnCooldownOver(int32 slot)
{
    if (slot < 0 || slot >= kSocketCount)
        return;
    SocketItem& socket = m_SocketItems[slot];
    socket.m_ActivationTime = 0;
    socket.m_IsActivated = false;
    if (socket.m_DeleteAfterCooldown)
        Empty(socket);
}

void CPropertyItemContainer::RemoveItemEffect(const CObjectEffect& effect)
{
    const CFeatureDataContainer* feature = FindFeature(effect.m_UpgradeGUID);
    if (!feature || !feature->GetItem())
        return;
    CGameEngine* engine = Engine();
    const CHandle* object = GetHandle();
    // The message goes out just when the object belongs to the current player of this engine. Only
    // the message hangs on that test; the withdrawal below runs for any owner, which keeps the
    // game state independent of who is playing here.
    if (feature->GetTollBalancing() && engine && object && object->m_PlayerID == engine->m_CurPlayerID)
        if (CGameMessageQueue* queue = engine->GetMessageQueue()) {
            CGameMessage message;
            message.m_MsgId = kTollEndedMessage;
            message.m_islandID = object->GetIslandID();
            message.m_GUID = effect.m_UpgradeGUID;
            message.m_playerID = object->m_PlayerID;
            queue->AddMessage(message);
        }
    ApplyItemEffect(effect, false);
}

// Resolves the upgrade's category bits to GUID lists and adds the GUIDs named directly: a mask of
// 5 takes categories 0 and 2. An empty result has a meaning for ApplyItemEffect, where it selects
// the effect without a GUID restriction.
std::vector<int32> CPropertyItemContainer::GetUpgradeTargets(int32 item)
{
    std::vector<int32> guids;
    const CFeatureDataContainer* feature = FindFeature(item);
    const CFeatureDataUpgrade* upgrade = feature ? feature->GetUpgrade() : nullptr;
    if (!upgrade)
        return guids;
    for (int32 bit = 0; bit < 32; ++bit)
        if (g_pBalancing && (upgrade->GetTargetCategories() & (1u << bit)) != 0)
            if (const SBalancingItemTargetCategory* category = g_pBalancing->GetItemTargetCategory(bit))
                guids.insert(guids.end(), category->m_GUIDs.begin(), category->m_GUIDs.end());
    guids.insert(guids.end(), upgrade->GetTargetGUIDs().begin(), upgrade->GetTargetGUIDs().end());
    // Sorting comes first because std::unique drops only neighbouring duplicates. A GUID that is
    // in two categories, or in a category and the direct list, is thus passed on once.
    std::sort(guids.begin(), guids.end());
    guids.erase(std::unique(guids.begin(), guids.end()), guids.end());
    return guids;
}

// Adding and removing go through the same choice of target, so a removal mirrors the addition.
// Island and player are looked up at the time of the call: the object must still have the island
// and owner it had when the effect was added for the removal to reach the same place.
void CPropertyItemContainer::ApplyItemEffect(const CObjectEffect& effect, bool add)
{
    const CFeatureDataItem* data = FindItem(effect.m_UpgradeGUID);
    CHandle* object = GetHandle();
    if (!data || !object)
        return;
    const int32 target = data->GetItemTarget();
    if (target == kTargetIsland || target == kTargetPlayer) {
        const std::vector<int32> guids = GetUpgradeTargets(effect.m_UpgradeGUID);
        if (target == kTargetIsland) {
            CIsland* island = object->GetGameIsland();
            if (!island)
                return;
            if (guids.empty())
                add ? island->AddIslandEffect(object->m_PlayerID, effect)
                    : island->RemoveIslandEffect(object->m_PlayerID, effect);
            else if (add)
                island->AddGUIDEffect(effect, object->m_PlayerID, guids, 0);
            else
                island->RemoveGUIDEffect(effect, object->m_PlayerID, guids, 0);
            return;
        }
        CPlayer* player = GetPlayer();
        if (!player)
            return;
        if (guids.empty())
            add ? player->AddGlobalEffect(effect) : player->RemoveGlobalEffect(effect);
        else if (add)
            player->AddGUIDEffect(effect, guids, 0);
        else
            player->RemoveGUIDEffect(effect, guids, 0);
        return;
    }
    // Any target other than island or player means the object that carries the item.
    if (add)
        object->ApplyEffect(effect);
    else
        object->RemoveEffect(effect);
}

// Makes the socket look unused but keeps its item, its effect record and a pending deletion mark.
// It withdraws no effect and stops no action; DeactivateItem does that.
void CPropertyItemContainer::ResetSlot(int32 slot)
{
    if (slot < 0 || slot >= kSocketCount)
        return;
    SocketItem& socket = m_SocketItems[slot];
    socket.m_ActivationTime = 0;
    socket.m_EffectDuration = 0;
    socket.m_Locked = false;
    socket.m_IsActivated = false;
    socket.m_BlinkOnNextShow = false;
}

void CPropertyItemContainer::LockSlot(int32 slot)
{
    if (slot >= 0 && slot < kSocketCount)
        m_SocketItems[slot].m_Locked = true;
}

// Free means neither cooling down nor locked; the slot may well hold an item.
bool CPropertyItemContainer::IsSlotFree(int32 slot) const
{
    return IsUsable(slot) && m_SocketItems[slot].m_ActivationTime == 0 && !m_SocketItems[slot].m_Locked;
}

bool CPropertyItemContainer::IsSlotBusy(int32 slot) const
{
    // An invalid slot is reported as busy, so a caller that asks first will not go on to work with
    // it.
    if (slot < 0 || slot >= kSocketCount)
        return true;
    const SocketItem& socket = m_SocketItems[slot];
    const CFeatureDataItem* data = FindItem(socket.m_GUID);
    const bool passive = data && data->GetPassive();
    // Idle needs all four conditions together, so an item that is active, cooling down, locked or
    // passive makes the slot busy. An empty socket without such marks is not busy.
    return !(!socket.m_IsActivated && socket.m_ActivationTime == 0 && !socket.m_Locked && !passive);
}

// One busy copy is enough for true, even if another copy of the item is ready. An item that is not
// held gives false.
bool CPropertyItemContainer::IsItemBusy(int32 item) const
{
    for (int32 slot = 0; slot < kSocketCount; ++slot) {
        const SocketItem& socket = m_SocketItems[slot];
        if (socket.m_GUID != item)
            continue;
        const CFeatureDataItem* data = FindItem(item);
        if (!IsUsable(slot) || !socket.IsReady() || (data && data->GetPassive()))
            return true;
    }
    return false;
}

int32 CPropertyItemContainer::GetCooldownTotal(int32 slot) const
{
    if (slot < 0 || slot >= kSocketCount)
        return 0;
    const SocketItem& socket = m_SocketItems[slot];
    const CFeatureDataItem* data = FindItem(socket.m_GUID);
    if (!data || socket.m_ActivationTime == 0)
        return 0;
    // Takes the duration stored at activation instead of calling GetEffectDuration again: for a
    // treaty item that value depends on the city status, which may have changed since, and the
    // total would shift during a running cooldown.
    return data->GetOnCooldownDuringEffectDuration() ? socket.m_EffectDuration : data->GetCooldown();
}

int32 CPropertyItemContainer::GetCooldownLeft(int32 slot, bool asFraction) const
{
    const int32 total = GetCooldownTotal(slot);
    // Covers an invalid slot, an empty socket and one that is not cooling down, and keeps the
    // division below from dividing by 0.
    if (total == 0)
        return 0;
    const int32 left = total + m_SocketItems[slot].m_ActivationTime - Now();
    // The fraction is in 4096ths of the total: activated at 10000 with a total of 20000, at time
    // 15000 there are 15000 left, which gives 3072. The product needs 64 bits, since from 524288
    // ms on it no longer fits into 32.
    return asFraction ? static_cast<int32>(static_cast<int64>(left) * 4096 / total) : left;
}

// -1 stands for no timed effect, so it must not be read as a time. Activated at 10000 with a
// duration of 8000, the socket has 6000 left at time 12000.
int32 CPropertyItemContainer::GetEffectTimeLeft(int32 slot) const
{
    if (slot < 0 || slot >= kSocketCount || m_SocketItems[slot].m_EffectDuration <= 0)
        return -1;
    return m_SocketItems[slot].m_ActivationTime + m_SocketItems[slot].m_EffectDuration - Now();
}

int32 CPropertyItemContainer::GetActionTimeLeft(int32 actionType) const
{
    for (const SocketItem& socket : m_SocketItems) {
        const CFeatureDataGameAction* action = FindGameAction(socket.m_GUID);
        if (socket.m_EffectDuration > 0 && action && action->GetActionType() == actionType)
            return socket.m_ActivationTime + (socket.m_GUID != 0 ? socket.m_EffectDuration : 0) - Now();
    }
    return -1;
}

int32 CPropertyItemContainer::GetSlotActionTargetGUID(int32 slot) const
{
    const CFeatureDataGameAction* action = FindGameAction(GetSlotItem(slot));
    return action ? action->GetTargetGUID() : 0;
}

int32 CPropertyItemContainer::GetTargetType(int32 slot) const
{
    const CFeatureDataGameAction* action = FindGameAction(GetSlotItem(slot));
    return action ? action->GetTargetType() : 0;
}

// Goes from the slot's item to its action's target GUID, to that asset and to its target group; a
// missing link anywhere on the way gives 0.
int32 CPropertyItemContainer::GetUseTargetKind(int32 slot) const
{
    const int32 target = GetSlotActionTargetGUID(slot);
    const CPropertyDataContainer* asset = target != 0 ? GetAssetByGUID(target) : nullptr;
    const CPropertyDataTarget* group = asset ? asset->GetTarget() : nullptr;
    return group ? group->GetActionID() : 0;
}

// Matches just items not yet activated, so an item whose action is already under way is not
// offered for the same target again.
bool CPropertyItemContainer::IsActionTargetSlot(int32 slot, int32 target) const
{
    if (slot < 0 || slot >= kSocketCount || m_SocketItems[slot].m_IsActivated)
        return false;
    const CFeatureDataGameAction* action = FindGameAction(m_SocketItems[slot].m_GUID);
    return action && action->GetActionType() == kActionTargetBuild && action->GetTargetGUID() == target;
}

void CPropertyItemContainer::CancelTargetAction(int32 value)
{
    const CHandle* object = GetHandle();
    for (int32 slot = 0; slot < kSocketCount; ++slot) {
        const SocketItem& socket = m_SocketItems[slot];
        const CFeatureDataGameAction* action = FindGameAction(socket.m_GUID);
        if (!socket.m_IsActivated || !action || action->GetActionType() != kActionTargetBuild)
            continue;
        int32 running = 0;
        // The factory returns the type of the action running for this object, slot and item and
        // fills in its value. The type is compared first, so the value counts only for an action
        // of the wanted kind. The first match is removed with its item and ends the search.
        if (GetGameActionFactory().GetItemActionType(object ? object->m_ID : 0, slot, socket.m_GUID,
                                                                &running) == kActionTargetBuild &&
            running == value) {
            RemoveItem(slot, true);
            return;
        }
    }
}

bool CPropertyItemContainer::GetRequireConfirmationOnRemove(int32 slot) const
{
    const CFeatureDataItem* data = FindItem(GetSlotItem(slot));
    // An item found here means that the slot passed GetSlotItem's test, so the index is used only
    // after that. An item that is not activated needs no confirmation.
    return data && m_SocketItems[slot].m_IsActivated && data->GetRequireUserConfirmationOnRemove();
}

bool CPropertyItemContainer::GetDestroyItemOnRemove(int32 slot) const
{
    const CFeatureDataItem* data = FindItem(GetSlotItem(slot));
    return data && m_SocketItems[slot].m_IsActivated && data->GetDestroyItemOnRemove();
}

int32 CPropertyItemContainer::FindSlotByItemType(int32 type) const
{
    for (int32 slot = 0; slot < kSocketCount; ++slot)
        if (const CFeatureDataItem* data = FindItem(m_SocketItems[slot].m_GUID); data && data->GetItemType() == type)
            return slot;
    return -1;
}

const CFeatureDataContainer* CPropertyItemContainer::FindItemByType(int32 type) const
{
    const int32 slot = FindSlotByItemType(type);
    return slot < 0 ? nullptr : FindFeature(m_SocketItems[slot].m_GUID);
}

bool CPropertyItemContainer::GetBlinkOnNextShow(int32 slot) const
{
    return slot >= 0 && slot < kSocketCount && m_SocketItems[slot].m_BlinkOnNextShow;
}

void CPropertyItemContainer::ClearBlinkOnNextShow(int32 slot)
{
    if (slot >= 0 && slot < kSocketCount && m_SocketItems[slot].m_GUID != 0)
        m_SocketItems[slot].m_BlinkOnNextShow = false;
}

// A treaty item ignores its own effect duration and uses the minimum plus a bonus for the owner's
// city status on the object's island: 60000 plus 30000 gives 90000. Without an island the minimum
// of 60000 stands alone.
int32 CPropertyItemContainer::GetEffectDuration(int32 item) const
{
    const CFeatureDataContainer* feature = FindFeature(item);
    const CFeatureDataItem* data = feature ? feature->GetItem() : nullptr;
    if (!data)
        return 0;
    const CFeatureDataForceTreatyBalancing* treaty = feature->GetForceTreatyBalancing();
    if (!treaty)
        return data->GetEffectDuration();
    const CHandle* object = GetHandle();
    const CIsland* island = object ? object->GetGameIsland() : nullptr;
    if (!island)
        return treaty->GetMinTreatyDuration();
    return treaty->GetMinTreatyDuration() + treaty->GetTreatyDurationBonus(island->GetCityStatus(object->m_PlayerID));
}

int32 CPropertyItemContainer::GetCooldown(int32 item) const
{
    const CFeatureDataItem* data = FindItem(item);
    if (!data)
        return 0;
    // For items that cool down while their effect lasts, the cooldown is the effect duration
    // itself, so both end together, treaty bonus included.
    return data->GetOnCooldownDuringEffectDuration() ? GetEffectDuration(item) : data->GetCooldown();
}

// --- Lifecycle ------------------------------------------------------------------------------

void CPropertyItemContainer::Create(int32 mode)
{
    // Pairs with Destroy for an owner change: there the items are withdrawn and the sockets reset,
    // here passive items start again for the owner the object has now. Other items wait to be
    // used, and each occupied slot is marked to blink when next shown.
    if (mode != PROPERTYCREATE_OWNERCHANGED)
        return;
    for (int32 slot = 0; slot < GetSlotCount(); ++slot) {
        SocketItem& socket = m_SocketItems[slot];
        if (socket.m_GUID == 0)
            continue;
        socket.m_BlinkOnNextShow = true;
        if (const CFeatureDataItem* data = FindItem(socket.m_GUID); data && data->GetPassive())
            ActivateItem(slot, 0);
    }
}

void CPropertyItemContainer::Destroy(int32 reason)
{
    const CGameEngine* engine = Engine();
    if (reason != PROPERTYDESTROY_OWNERCHANGED || (engine && engine->IsShuttingDown()))
        return;
    for (int32 slot = 0; slot < GetSlotCount(); ++slot) {
        SocketItem& socket = m_SocketItems[slot];
        if (socket.m_GUID == 0)
            continue;
        // Must come before the reset, which clears the activated flag that decides whether the
        // effect is withdrawn. It also relies on the object still having the old owner, from whom
        // island and player effects are taken.
        DeactivateItem(slot);
        const int32 item = socket.m_GUID;
        const CObjectEffect effect = socket.m_ObjectEffect;
        // Unlike Empty, this keeps the item as well as the effect record, because the items change
        // hands with the object. Cooldown, lock and activation start afresh.
        socket = SocketItem {};
        socket.m_GUID = item;
        socket.m_ObjectEffect = effect;
    }
}

void CPropertyItemContainer::OnRelease()
{
    const CGameEngine* engine = Engine();
    if (engine && engine->IsShuttingDown())
        return;
    CHandle* object = GetHandle();
    for (int32 slot = 0; slot < GetSlotCount(); ++slot) {
        const int32 item = m_SocketItems[slot].m_GUID;
        if (item == 0)
            continue;
        const CFeatureDataItem* data = FindItem(item);
        // A quest item on an object with the transport property is set adrift at the object's
        // position instead of vanishing with it. Other items go with the object. At engine
        // shutdown none of this runs, so no flotsam is spawned then.
        if (data && data->IsQuestItem() && object && object->HasProperty(PROPERTYTYPE_TRANSPORT))
            CPropertyObjectSpawner::SpawnFlotsam(item, object->m_PlayerID, object->m_Position, 1, 0);
        DeactivateItem(slot);
        Empty(m_SocketItems[slot]);
    }
}

bool CPropertyItemContainer::Serialize(CInOut& ar, bool /*savegame*/)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_SocketItems");
        // Empty sockets are written too, since a socket has no index in the record: the place of a
        // child in the list is its slot when read back.
        for (SocketItem& socket : m_SocketItems) {
            ar.BeginElement("i");
            socket.Serialize(ar);
            ar.EndElement("i");
        }
        ar.EndElement("m_SocketItems");
        return true;
    }
    // A record without this element leaves the sockets as they are and counts as a successful
    // read.
    if (!ar.BeginElement("m_SocketItems", -1))
        return true;
    // The children in order whatever their names; a fifth one is a damaged
    // record: the sockets read so far stay, the read reports it.
    SocketItem read[kSocketCount];
    int32 position = 1;
    int32 count = 0;
    bool ok = true;
    CZQString name;
    while (position != 0) {
        if (!ar.EnterChildWithText(position, name)) {
            ar.LeaveNode();
            break;
        }
        if (count >= kSocketCount) {
            ok = false;
            ar.LeaveNode();
            break;
        }
        ok = read[count++].Serialize(ar) && ok;
        ar.LeaveNode();
    }
    ar.EndElement("m_SocketItems");
    std::copy(std::begin(read), std::end(read), std::begin(m_SocketItems));
    // Damage is logged but not returned as a failure, so loading goes on with the sockets that
    // were read.
    if (!ok)
        CLogger::GetInstance()->Printf("Game", "Island", "ItemContainer", "%s",
                                       "more than four sockets, or a damaged socket, in m_SocketItems");
    return true;
}
