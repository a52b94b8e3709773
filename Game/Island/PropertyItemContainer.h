#pragma once
// The item container property (type 24): four item sockets of ships,
// warehouses and other objects. An item is a feature with item data; it fits
// a socket of its "ItemCategory", grants its effect (on the object, its
// island or its player) or starts its game action when activated, and runs
// its effect time and cooldown through timed object events (kinds 0 and 1),
// so every participant ends them at the same game time.
//
// The usable socket count is the sum of the asset's six "Sockets" counts,
// clamped to the four records the container holds: socket n belongs to the
// category whose running sum of counts first exceeds n.

#include "Game/GameObjectProperty.h"
#include "Game/UpgradeList.h"

#include <vector>

class CFeatureDataContainer;
class CFeatureDataItem;
class CHandle;

struct SocketItem {
    // The effect the item applies while active (its GUID, end time, shown).
    CObjectEffect m_ObjectEffect;
    // Item GUID; 0 is an empty socket.
    int32 m_GUID = 0;
    // Game ms of the last activation while its cooldown runs; 0 not cooling down.
    int32 m_ActivationTime = 0;
    // The effect duration granted at the last activation (ms).
    int32 m_EffectDuration = 0;
    // A locked item is neither activated nor replaced.
    bool m_Locked = false;
    // Consumed when its cooldown ends.
    bool m_DeleteAfterCooldown = false;
    // Activated and its cooldown not ended.
    bool m_IsActivated = false;
    // The GUI highlights the socket the next time it shows it.
    bool m_BlinkOnNextShow = false;

    bool operator==(const SocketItem&) const = default;
    // No cooldown, not locked, not activated.
    bool IsReady() const { return m_ActivationTime == 0 && !m_Locked && !m_IsActivated; }
    bool Serialize(CInOut& ar);
};

class CPropertyItemContainer : public CGameObjectProperty {
public:
    static constexpr int32 kSocketCount = 4;
    // The category of sockets beyond every count.
    static constexpr int32 kNoCategory = 6;

    int32 GetTypeID() const override { return PROPERTYTYPE_ITEMCONTAINER; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32 mode) override;
    void Destroy(int32 reason) override;
    // The object goes: quest items of a transport float away, every socket empties.
    void OnRelease() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(*this)); }

    // The island build command: when the socket's item has a game action
    // whose "TargetGUID" is the GUID, the item is used on the new object.
    virtual bool UseUpItemFor(int32 slot, int32 guid, int32 targetHID);
    // The socket holds a building item (item kind 16) whose game action
    // builds the GUID: a placement for the object may use it.
    bool SlotGrantsBuilding(int32 slot, int32 guid) const;

    // --- Sockets ---------------------------------------------------------------
    // The usable socket count (at most 4).
    virtual int32 GetSlotCount() const;
    // The category (ItemCategory index) of socket i; 6 beyond every count.
    int32 GetSlotCategory(int32 slot) const;
    // The item GUID of socket i; 0 for an empty or unusable socket.
    virtual int32 GetSlotItem(int32 slot) const;
    const SocketItem* GetSocket(int32 slot) const;
    int32 GetFreeSlotCount() const;
    bool CanPutInSlot(int32 slot, int32 item) const;
    bool CanAddItem(int32 item) const;
    // The first empty usable socket that the item fits; -1 when none.
    int32 AddItem(int32 item);
    // Command 0x50000010: item 0 empties the socket.
    bool SetSlot(int32 slot, int32 item);
    void PutItem(int32 item, int32 slot);
    void RemoveItem(int32 slot, bool deactivate);
    int32 RemoveItemsByGUID(int32 item, int32 count);
    void RemoveAllItems();
    bool HasItem(int32 item) const;
    int32 CountItem(int32 item) const;

    // --- Use -------------------------------------------------------------------
    bool CanUseItemInSlot(int32 slot, int32 item) const;
    bool CanAddToAnySlot(int32 item) const;
    // Command 0x50000012: activates a fitting, non-passive item against the target.
    void UseItem(int32 slot, int32 targetHID);
    bool ActivateByItemType(int32 type);
    void ActivateItem(int32 slot, int32 targetHID);
    void DeactivateItem(int32 slot);
    // Timed event 1.
    void OnCooldownOver(int32 slot);
    // Timed event 0, and deactivation: the effect leaves its target.
    void RemoveItemEffect(const CObjectEffect& effect);
    void ResetSlot(int32 slot);
    void LockSlot(int32 slot);
    // Usable, not cooling down and not locked: it may take another item or be emptied.
    bool IsSlotFree(int32 slot) const;
    bool IsSlotBusy(int32 slot) const;
    bool IsItemBusy(int32 item) const;
    int32 GetCooldownTotal(int32 slot) const;
    // Ms left, or that as a 20.12 fraction of the total.
    int32 GetCooldownLeft(int32 slot, bool asFraction) const;
    int32 GetEffectTimeLeft(int32 slot) const;
    int32 GetActionTimeLeft(int32 actionType) const;
    int32 GetSlotActionTargetGUID(int32 slot) const;
    bool IsActionTargetSlot(int32 slot, int32 target) const;
    void CancelTargetAction(int32 value);
    bool GetRequireConfirmationOnRemove(int32 slot) const;
    bool GetDestroyItemOnRemove(int32 slot) const;
    int32 FindSlotByItemType(int32 type) const;
    // The feature of the first socket's item of that "ItemType", or null.
    const CFeatureDataContainer* FindItemByType(int32 type) const;
    bool GetBlinkOnNextShow(int32 slot) const;
    void ClearBlinkOnNextShow(int32 slot);
    int32 GetEffectDuration(int32 item) const;
    int32 GetCooldown(int32 item) const;

    // The object menus' names for the slot state above.
    bool CanRemove(int32 slot) const { return IsSlotFree(slot); }
    // In effect: marked active, not removable now, or holding a passive item.
    bool IsSlotActive(int32 slot) const { return slot >= 0 && slot < kSocketCount && IsSlotBusy(slot); }
    int32 GetRemainingShare(int32 slot, bool asFraction) const { return GetCooldownLeft(slot, asFraction); }
    bool NeedsRemoveConfirmation(int32 slot) const { return GetRequireConfirmationOnRemove(slot); }
    bool DestroysItemOnRemove(int32 slot) const { return GetDestroyItemOnRemove(slot); }
    int32 GetTargetGUID(int32 slot) const { return GetSlotActionTargetGUID(slot); }
    // "TargetType" of the slot item's game action; 0 without one.
    int32 GetTargetType(int32 slot) const;
    // The Target group's action of the asset the item's game action aims at; 0 for none.
    int32 GetUseTargetKind(int32 slot) const;

    // The item data of a GUID; null without a feature or item data.
    static const CFeatureDataItem* FindItem(int32 item);

private:
    CHandle* GetHandle() const;
    bool IsUsable(int32 slot) const { return slot >= 0 && slot < GetSlotCount(); }
    // Every field of the socket but its effect record cleared.
    static void Empty(SocketItem& socket);
    // The upgrade's categories' GUIDs and its own, ascending and unique.
    static std::vector<int32> GetUpgradeTargets(int32 item);
    // Applies (or takes off) the effect on the target its item names.
    void ApplyItemEffect(const CObjectEffect& effect, bool add);

    SocketItem m_SocketItems[kSocketCount];
};
