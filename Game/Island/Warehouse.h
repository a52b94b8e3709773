#pragma once
// The island-wide store of one player on one island: goods in kilograms by
// product index, items as records, the capacity its storage buildings give,
// and the product vocabulary the whole economy shares.
//
// Why it is built this way:
// - A stock entry exists only while its amount is positive, so "has it" and
//   "how much" never disagree.
// - Every container that is saved or walked is ordered; the storage
//   buildings are written in ascending HID order so every machine writes the
//   same bytes.
// - The savegame form always writes every member (see Serialize).

#include "engine/base/Access.h"
#include "engine/base/EnumNames.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class CInOut;
class CIsland;

inline constexpr int32 kWareCount = kProductCount;

// One item in a warehouse: Count pieces of ItemGUID, belonging to a quest
// instance when QuestID is above 0.
struct SItemRecord {
    int32 ItemGUID = 0;
    int32 QuestID = 0;
    int32 Count = 0;

    bool operator==(const SItemRecord&) const = default;
    bool Serialize(CInOut& ar);
};

// One passive trade slot; all zero is a free slot.
// TODO: the warehouse's operations on its slots (setting with clamping, the
// fixed slots, details, trade amount) come with the warehouse's trade
// settings (issue "Warehouse trade settings, trade log and demand").
struct STradeSlot {
    // Product index 0..67 or item GUID; 0 in a free slot.
    int32 m_productType = 0;
    // 1 buy up to the quantity, -1 sell what exceeds it, 0 none.
    int32 m_tradeType = 0;
    // Tons: the stock to reach (buy) or to keep (sell).
    int32 m_quantity = 0;
    // Gold: the highest price paid (buy) or the lowest accepted (sell).
    int32 m_priceThreshold = 0;

    bool operator==(const STradeSlot&) const = default;
};

// The four fields of a slot as 32-bit integers in record order; a missing
// field reads as 0. Warehouses and trade route waypoints share this form.
bool SerializeTradeSlot(CInOut& ar, STradeSlot& slot);

class CWarehouse : public CAccess
{
public:
    CWarehouse(CIsland* island, int32 playerId);
    ~CWarehouse() override = default;
    CWarehouse(const CWarehouse&) = delete;
    CWarehouse& operator=(const CWarehouse&) = delete;

    // Adds (positive) or removes (negative) kilograms of a good 0..67, or
    // pieces of an item GUID; other GUIDs are ignored.
    void ChangeStock(int32 product, int32 amount, bool countForTendency = false, int32 questId = 0);
    // Goods in kg (less the reserved amount with the flag, not below 0);
    // items as pieces x 1000 of the quest (any quest for 0 or less).
    int32 GetStock(int32 product, int32 questId = 0, bool excludeReserved = false) const;
    // m_storage plus BaseStorage x 1000 while a storage building exists, 0..999999 kg.
    int32 GetCapacity() const;
    void AddStorageBuilding(int32 hid, int32 kg);
    void RemoveStorageBuilding(int32 hid, bool cutStock, int32 kg);
    void SetReservedStock(int32 product, int32 kg);
    void ClearReservedStock() { m_ReservedStock.clear(); }
    // Whether the level's supply of the product is blocked (levels 0..10, products 0..67).
    bool IsGoodBlocked(int32 level, int32 product) const;
    // Blocks or unblocks it, keeping the fade of a recent toggle continuous.
    void SetGoodBlocked(int32 level, int32 product, bool blocked);
    // Every product's history refilled with its last entry.
    void ResetDemandHistory();
    // Sets passive trade slot n from the four values of the command.
    // TODO: the slot's members come with the warehouse's trade settings
    // (issue "Warehouse trade settings, trade log and demand"); nothing is set yet.
    void SetTradeSlot(int32 /*slot*/, int32 /*product*/, int32 /*type*/, int32 /*quantity*/, int32 /*price*/) {}
    int32 GetReservedStock(int32 product) const;
    void RemoveWare(int32 product);
    void RemoveQuestItems(int32 questId);
    // Goods whose stock is at least the capacity.
    int32 CountFullWares() const;
    int32 GetIslandID() const;
    // Queues the island's "Kontor(%i)" module for the owner, once per warehouse.
    void StartKontorModule();
    // Posts GUI notification 100013 when the good fell below a ton while another holds one.
    void NotifyStockChange(int32 product);
    // Sets the world manager's flag that the local player has stored the product.
    void MarkWareStored(int32 product);
    // The island's tendency border from m_storage, for the local player only.
    void UpdateTendencyBorder();
    // Appends the Latin-1 debug lines.
    void DumpDebugInfo(std::vector<std::string>& lines) const;
    bool Serialize(CInOut& ar) override;

    int32 GetPlayerID() const { return m_PlayerID; }
    int32 GetStorage() const { return m_storage; }
    const std::map<int32, int32>& GetStorageBuildings() const { return m_storageBuildings; }
    const std::map<int32, int32>& GetProducts() const { return m_productsMap; }
    const std::vector<SItemRecord>& GetItems() const { return m_Items; }
    bool IsKontorModuleStarted() const { return m_KontorModuleStarted != 0; }
    int32 GetTradeSlotCount() const { return m_TradeSlotCount; }
    const std::vector<int32>& GetDemandHistory(int32 product) const { return m_demandHistory[product]; }
    int32 GetDemandSum(int32 product) const;

private:
    bool IsItem(int32 guid, bool* questItem = nullptr) const;
    int32 LocalPlayer() const;
    void ChangeItems(int32 guid, int32 amount, int32 questId);

    CIsland* m_Island;
    // Saved state.
    int32 m_storage = 999;
    std::map<int32, int32> m_storageBuildings;
    std::map<int32, int32> m_productsMap;
    // Derived from m_demandHistory; not saved.
    std::map<int32, int32> m_DemandSums;
    // TODO: the consumption requests, the levels' demands and the blocked
    // goods come with the warehouse's demand bookkeeping (issue "Warehouse
    // trade settings, trade log and demand"); they stay empty until then.
    std::map<int32, int32> m_ConsumptionRequests;
    std::vector<SItemRecord> m_Items;
    std::vector<int32> m_demandHistory[kWareCount];
    // Held back while the player places objects; not saved.
    std::map<int32, int32> m_ReservedStock;
    std::map<int32, int32> m_GoodsBlockedPerLevelMap;
    int32 m_PlayerID;
    int32 m_KontorModuleStarted = 0;
    // Not saved: the constructed count stays after loading.
    int32 m_TradeSlotCount = 0;
    std::vector<STradeSlot> m_TradeData;
    bool m_HasFixedTradeData = false;
    std::vector<STradeSlot> m_FixedTradeData;
};

// The "ProductIconGUID" of a product 0..67; the argument itself otherwise.
int32 GetWareGUID(int32 product);
// The first product whose "ProductIconGUID" is the GUID; -1 when none.
int32 GetWareIndex(int32 guid);
// Appends a GUID to demand-category list 0..12 unless it holds it.
void AddDemandCategoryEntry(int32 guid, int32 category);
// The demand-category list; empty outside 0..12.
const std::vector<int32>& GetDemandCategoryList(int32 category);
// Drops lists 1..12 so that the next warehouse fills them again.
void ResetDemandCategoryLists();
// Plays the "complete" sequence on the info-bar icon of build material 0..4.
void ShowInfoBarMaterialIcon(int32 material);
