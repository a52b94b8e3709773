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

#include "Game/Island/PricePair.h"
#include "Game/Island/TradeLogEntry.h"
#include "engine/base/Access.h"
#include "engine/base/EnumNames.h"
#include "platform/PlatformTypes.h"

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CInOut;
class CIsland;
class CPlayer;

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
    // SerializeTradeSlot.
    bool Serialize(CInOut& ar);
};

// The four fields of a slot as 32-bit integers in record order; a missing
// field reads as 0. Warehouses and trade route waypoints share this form.
bool SerializeTradeSlot(CInOut& ar, STradeSlot& slot);

// One demand of a population level that the island's economy script
// records every demand period; the names are the savegame's.
struct SLevelDemand {
    // Need category 0..12.
    int32 categoryID = 0;
    int32 critical = 0;
    int32 downgradeQuote = 0;
    int32 minQuote = 0;
    int32 upgradeQuote = 0;
    // Percent, at most 100.
    int32 quote = 0;
    // 0 not rated, 1 at or below the minimum quote, 2 above it, 3 reaching the upgrade quote.
    int32 fulfillment = -1;

    bool operator==(const SLevelDemand&) const = default;
    // Each field only when it differs from its default.
    bool Serialize(CInOut& ar);
};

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
    // Percent 0..100 of the level's satisfaction that the block leaves: it
    // fades over 60 s of game time either way.
    int32 GetBlockFactor(int32 level, int32 product) const;
    // The game time since which the good is blocked for the level; 0 when it is not.
    int32 GetLevelWareValue(int32 level, int32 product) const;
    // Every product's history refilled with its last entry.
    void ResetDemandHistory();

    // --- Passive trade slots ---------------------------------------------------

    // "PassiveTradeSlots" of the owner's warehouse building on the island; 0 without one.
    int32 GetUsableTradeSlotCount() const;
    // Sets slot n (the price clamped to the good's range) or, for trade type
    // 0, removes it; the slots above the usable count are cleared always.
    void SetTradeSlot(int32 slot, const STradeSlot& trade);
    // The active slot n; a shared all-zero record outside the slot count.
    const STradeSlot& GetTradeSlot(int32 slot) const;
    // Product, type, min(quantity, capacity in tons) and {threshold, 0} of slot n; false past the slot count.
    bool GetTradeSlotDetails(int32 slot, int32& product, int32& type, int32& amountLimit, CPricePair& price) const;
    // The first usable slot trading the product; -1 when none.
    int32 FindActiveTradeSlot(int32 product) const;
    // Tons slot n wants to trade now: positive to buy, negative to sell.
    int32 GetTradeAmount(int32 slot) const;
    // The same amount without its direction: tons slot n can trade now in
    // either direction, 1 for an item slot whose item is held; never negative.
    int32 GetTradableAmount(int32 slot) const;
    // A trigger's slot; from then on every slot query reads the fixed slots.
    void SetFixedTradeSlot(int32 slot, int32 product, int32 type, int32 quantity, int32 price);
    const STradeSlot& GetFixedTradeSlot(int32 slot) const;
    bool HasFixedTradeData() const { return m_HasFixedTradeData; }

    // --- Trade log ---------------------------------------------------------------

    // Newest first, at most "TradeLogLimit" entries.
    void AddTradeLogEntry(const CTradeLogEntry& entry);
    // The newest entry of the partner; an empty entry when it has none.
    CTradeLogEntry GetTradeLogEntry(int32 partner) const;
    const std::list<CTradeLogEntry>& GetTradeLog() const { return m_tradeLog; }

    // --- Demand --------------------------------------------------------------------

    // Adds kg to the product's request of the demand period.
    void AddConsumptionRequest(int32 product, int32 kg);
    // Consumes every request in ascending product order.
    void ProcessConsumptionRequests();
    int32 GetConsumptionPerMinute(int32 product);
    // Takes kg from the stock and moves the product's history window by the
    // satisfaction reached; products above 67 are ignored.
    void ConsumeWare(int32 product, int32 kg);
    // Percent: the history's average times the level's block factor.
    int32 GetDemandSatisfaction(int32 product, int32 level) const;
    // The menus' name: the fulfilment 0..100 of the ware for the level (0 above 67).
    int32 GetWareFulfilment(int32 ware, int32 level) const { return GetDemandSatisfaction(ware, level); }
    void AddLevelDemand(int32 level, int32 categoryID, int32 critical, int32 downgradeQuote, int32 minQuote,
                        int32 upgradeQuote, int32 quote);
    // Empties the levels' demands and the consumption requests.
    void ClearLevelDemands();
    // The quote of the level's first record of the category; 0 with fulfillment -1 when none.
    int32 FindListEntry(int32 level, int32 categoryID, int32& fulfillment) const;
    int32 GetLevelDemandMinQuote(int32 level, int32 categoryID) const;
    int32 GetLevelDemandUpgradeQuote(int32 level, int32 categoryID) const;
    const std::vector<SLevelDemand>& GetLevelDemands(int32 level) const;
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
    CIsland* GetIsland() const { return m_Island; }
    int32 GetStorage() const { return m_storage; }
    const std::map<int32, int32>& GetStorageBuildings() const { return m_storageBuildings; }
    const std::map<int32, int32>& GetProducts() const { return m_productsMap; }
    const std::vector<SItemRecord>& GetItems() const { return m_Items; }
    bool IsKontorModuleStarted() const { return m_KontorModuleStarted != 0; }
    int32 GetTradeSlotCount() const { return m_TradeSlotCount; }
    const std::vector<int32>& GetDemandHistory(int32 product) const { return m_demandHistory[product]; }
    int32 GetDemandSum(int32 product) const;

    // Whether the GUID is an item of the feature definitions (and a quest item).
    static bool IsItem(int32 guid, bool* questItem = nullptr);

    // --- Sub-demands -------------------------------------------------------------

    // The demand categories 0..12; list 0 stays empty.
    static constexpr int32 kSubDemandListCount = 13;
    // Appends a ware index or a public building GUID to the category's list
    // (1..12) unless the list holds it already.
    static void AddSubDemand(int32 entry, int32 category);
    // A copy of the category's sub-demands in list order; empty outside 1..12.
    static std::vector<int32> GetSubDemandList(int32 category);
    // While list 1 is empty, fills categories 1..12 from the balancing
    // data's "Categories": per item its building GUID, then its ware, each
    // when not 0. Every island's construction calls it.
    static void FillSubDemandLists();
    // Empties every list: the end of a game's world, so that the next game
    // of the same program run fills them anew without the former additions.
    static void ClearSubDemandLists();

private:
    // Shared by all warehouses of the process: every participant fills and
    // extends it at the same points of the simulation; the menus read copies.
    // The lock keeps a menu's copy whole while a game step appends.
    static std::vector<int32> s_SubDemandLists[kSubDemandListCount];
    static std::mutex s_SubDemandLock;

    int32 LocalPlayer() const;
    int32 GameTime() const;
    CPlayer* Owner() const;
    const SLevelDemand* FindLevelDemand(int32 level, int32 categoryID) const;
    std::vector<STradeSlot>& ActiveSlots() { return m_HasFixedTradeData ? m_FixedTradeData : m_TradeData; }
    const std::vector<STradeSlot>& ActiveSlots() const
    {
        return m_HasFixedTradeData ? m_FixedTradeData : m_TradeData;
    }
    // "DemandHistorySize", 20 when 0.
    static int32 HistorySize();
    // The demand and trade members of the savegame, in their order.
    void SerializeTradeMembers(CInOut& ar);
    void ChangeItems(int32 guid, int32 amount, int32 questId);

    CIsland* m_Island;
    // Saved state.
    int32 m_storage = 999;
    std::map<int32, int32> m_storageBuildings;
    std::map<int32, int32> m_productsMap;
    // Derived from m_demandHistory; not saved.
    std::map<int32, int32> m_DemandSums;
    // Kg per product for the current demand period; saved.
    std::map<int32, int32> m_ConsumptionRequests;
    // Saved state.
    std::vector<SLevelDemand> m_DemandsPerLevel[kPopulationLevelCount];
    std::list<CTradeLogEntry> m_tradeLog;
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
