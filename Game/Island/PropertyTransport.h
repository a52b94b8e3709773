#pragma once
// The transport property (type 19): cargo slots of ships, carts and floating
// goods. A slot holds a ware (index 1..67, in tons) or an item (feature GUID,
// in pieces), optionally bound to a quest. City storages count kilograms, so
// every move between cargo and a warehouse converts: a ton or an item piece
// is 1000 kg.
//
// The list is ordered and only ever walked front to back (or by index), so
// every participant changes the same slots in the same order.

#include "Game/GameObjectProperty.h"

#include <list>
#include <vector>

class CBaseObject;
class CHandle;
class CPropertyItemContainer;
class CWarehouse;

struct TransportSlot {
    // Ware index or item GUID; 0 is empty.
    int32 m_productType = 0;
    // Tons for wares, pieces for items.
    int32 m_amount = 0;
    // Filled while its panel was hidden; the cargo panel blinks it once.
    bool m_highlightSlotOnShow = false;
    // The quest owning the goods; 0 none.
    int32 m_QuestID = 0;

    bool operator==(const TransportSlot&) const = default;
    bool Serialize(CInOut& ar);
};

// What one trade moved: the amount (positive bought into the cargo,
// negative sold) and the price pair times that amount.
struct STradeResult {
    int32 m_Amount = 0;
    int32 m_Money = 0;
    int32 m_Honour = 0;
    bool operator==(const STradeResult&) const = default;
};

class CPropertyTransport : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_TRANSPORT; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32 mode) override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // Upgraded "SlotCount"; -1 without transport data.
    int32 GetSlotCount() const;
    // Upgraded "SlotCapacity" in tons; 0 without transport data.
    int32 GetSlotCapacity() const;
    // Slot i, or the shared empty slot past the list or the slot count.
    const TransportSlot& GetSlot(int32 slot) const;
    // The good and amount of slot i; false when it holds nothing.
    bool GetSlot(int32 slot, int32& ware, int32& amount) const;
    // Overwrites slot i, or pads the list with empty slots up to it; ignored outside the slot count.
    void SetSlot(int32 slot, int32 ware, int32 amount, bool highlight, int32 questId);
    // -1 or at least the slot's amount deletes the slot, less is subtracted.
    void ClearSlot(int32 slot, int32 amount);
    // Loads (positive) or unloads (negative) goods; answers the part that found no slot.
    int32 AddGoods(int32 ware, int32 amount, bool highlight, int32 questId);
    // Over every quest for quest 0.
    int32 GetAmountOf(int32 ware, int32 questId) const;
    // Tons of wares on board; items are not counted.
    int32 GetGoodsTotal() const;
    bool IsEmpty() const;
    int32 GetFreeSlotCount() const;
    // Room for the ware in tons over its slots and the unused slots.
    int32 GetFreeSpace(int32 ware) const;
    // Room for the ware in the n-th slot that could take it.
    int32 GetFreeSpaceInSlot(int32 ware, int32 n) const;
    void ClearAll();
    void RemoveQuestGoods(int32 questId);
    void RemoveSlotsOfGood(int32 ware);
    // Fills slot `to` from slot `from` when both hold the same ware of the same quest.
    void MergeSlots(int32 from, int32 to);

    // Tons (or item pieces) taken from the warehouse; slot -1 is any slot.
    int32 LoadFromWarehouse(CWarehouse* warehouse, int32 slot, int32 ware, int32 amount, int32 questId, bool toSlot);
    // Tons (or item pieces) put into the warehouse; slot -1 with ware -1 is every slot.
    int32 UnloadToWarehouse(CWarehouse* warehouse, int32 slot, int32 amount, int32 ware);
    void LoadAllOf(CWarehouse* warehouse, int32 ware, int32 questId);
    void UnloadSlot(CWarehouse* warehouse, int32 slot);
    // Every slot, last first, into the target object's player's storage on its island.
    void UnloadAllTo(int32 targetHID);
    // Every slot into the player's warehouse on the island.
    // Virtual so the island command tests can record the call.
    virtual void UnloadAllInto(int32 player, int32 islandId);
    // Script function 0x187EC90: the trade log of the whole cargo at the
    // selling prices for the player, then everything into the target's storage.
    void SellAllTo(int32 targetHID, int32 player);
    // Command 0x50000027: up to amount of the slot into the receiver; what moved.
    int32 TransferTo(CPropertyTransport* receiver, int32 slot, int32 amount);
    // Takes over the cargo of the source object; false for no such object.
    bool TakeCargoFrom(int32 sourceHID);

    // True when every slot of this cargo would fit into a copy of the other's.
    bool FitsInto(const CPropertyTransport& other) const;
    // Goods may pass between this cargo and the other object: it is floating
    // goods with something aboard, and all of it fits in here.
    bool CanExchangeWith(const CBaseObject* other) const;
    // Slots holding a "Prestige" item.
    int32 CountPrestigeItems() const;
    // Appends each "Prestige" item once per piece and deletes its slots;
    // whether any was taken.
    bool TakePrestigeItems(std::vector<int32>& items);
    // Command 0x50000011: the owner's script module "Pickup" fetches the target.
    void Pickup(int32 targetHID);
    // The cargo panel of the local player's object makes each newly filled
    // slot blink once while its element is shown (display only).
    void BlinkNewSlots();

    // --- Trade and build payment -------------------------------------------------
    // One buy (positive amount, into the cargo) or sale (negative) with the
    // partner object's city storage at the game's prices. Item slot -1 trades
    // cargo; another item slot with amount -1 sells that socket's item.
    STradeResult Trade(int32 partnerHID, int32 ware, int32 amount, int32 slot, int32 questId, int32 itemSlot,
                       bool toSlot, bool ignorePrices);
    // The build cost of an object type from the owner's money and honour and
    // the goods on board (ceil(kg / 1000) tons); EBuildPayment.
    int32 PayBuildCost(int32 guid, bool checkOnly);
    enum EBuildPayment : int32 {
        BUILDPAY_OK = 0,
        BUILDPAY_NO_MONEY = 1,
        BUILDPAY_NO_HONOR = 2,
        // Also: no player or no asset.
        BUILDPAY_NO_GOODS = 3,
        BUILDPAY_NO_CLAIM = 4,
    };
    // The island build command's payment; virtual so its tests can record it.
    virtual int32 PayObjectCosts(int32 guid, bool checkOnly) { return PayBuildCost(guid, checkOnly); }

    void Destroy(int32 reason) override;
    // The cargo floats away when the object goes.
    void OnRelease() override;

private:
    CHandle* GetHandle() const;
    CPropertyItemContainer* GetItemContainer() const;
    static bool IsPrestigeItem(int32 guid);
    // A single item of a human owner goes into the object's item container.
    static bool PutIntoContainer(CHandle* object, int32 item);
    bool IsItem(int32 ware, bool* questItem) const;
    // Every change of the list may change a ship's load-dependent speed.
    void OnSlotsChanged();
    // A "Water" object belongs to the world manager's water transports.
    bool IsOnWater() const;
    template <class Match>
    void RemoveSlotsWhere(Match match);

    std::list<TransportSlot> m_slotList;
};
