// The warehouse's members that hold no stock: the passive trade slots, the
// trade log and the demand bookkeeping that the island's economy script
// drives, with their savegame members.
#include "Game/Island/Warehouse.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/WarePrices.h"
#include "Game/Player.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Valid levels run from 0 to 10. The per-level lists and the block keys rely on this bound.
constexpr int32 kBlockLevels = 11;
// Length of the fade after a good is blocked or unblocked, in the unit of GameTime().
constexpr int32 kBlockFade = 60000;
// The first five seconds of a game rebuild a history uniform.
constexpr int32 kUniformHistoryTime = 5000;
constexpr int32 kStatisticPassiveTrade = 77;
constexpr int32 kActionUsedPassiveTrade = 2;
constexpr int32 kActionPricesTooLow = 3;
constexpr int32 kActionPricesTooHigh = 8;

// Callers only read it: it stands for every slot outside the vectors.
const STradeSlot s_NoSlot {};

bool IsWare(int32 product) { return product >= 0 && product < kWareCount; }
bool IsLevel(int32 level) { return level >= 0 && level < kBlockLevels; }

// Packs level and ware into one map key: level 2 and ware 5 give 2 * kWareCount + 5. Keys cannot
// collide because the ware stays below kWareCount. The packed keys go into the savegame, so
// another kWareCount would change the meaning of stored ones. On false the key is left untouched.
bool BlockKey(int32 level, int32 product, int32& key)
{
    if (!IsLevel(level) || !IsWare(product))
        return false;
    key = level * kWareCount + product;
    return true;
}

// Adds to a sum kept only while it is not 0.
void AddToSum(std::map<int32, int32>& sums, int32 product, int64 delta)
{
    // A missing entry counts as 0, and a sum that returns to 0 loses its entry. The addition runs
    // in 64 bits and is narrowed when stored.
    const auto found = sums.find(product);
    const int64 sum = (found != sums.end() ? found->second : 0) + delta;
    if (sum == 0)
        sums.erase(product);
    else
        sums[product] = static_cast<int32>(sum);
}

// Returns a reference into the vector or to s_NoSlot, so callers need no null check but must not
// keep it across a change of the vector.
const STradeSlot& SlotAt(const std::vector<STradeSlot>& slots, int32 slot, int32 limit)
{
    return slot >= 0 && slot < limit && slot < static_cast<int32>(slots.size()) ? slots[slot] : s_NoSlot;
}
} // namespace

bool STradeSlot::Serialize(CInOut& ar) { return SerializeTradeSlot(ar, *this); }

// The fulfillment default is -1 where the other fields use 0; FindListEntry also reports -1 for a
// category without a demand.
bool SLevelDemand::Serialize(CInOut& ar)
{
    ar.SerializeIntDefault("categoryID", categoryID, 0);
    ar.SerializeIntDefault("critical", critical, 0);
    ar.SerializeIntDefault("downgradeQuote", downgradeQuote, 0);
    ar.SerializeIntDefault("minQuote", minQuote, 0);
    ar.SerializeIntDefault("upgradeQuote", upgradeQuote, 0);
    ar.SerializeIntDefault("quote", quote, 0);
    ar.SerializeIntDefault("fulfillment", fulfillment, -1);
    return true;
}

// Falls back to 20 entries when balancing is absent or holds 0. GetDemandSatisfaction divides by
// this value, so it must not become 0.
int32 CWarehouse::HistorySize()
{
    const int32 size = g_pBalancing ? g_pBalancing->GetDemandTiming()->m_DemandHistorySize : 0;
    return size == 0 ? 20 : size;
}

// Without an island or world the time is 0, which ConsumeWare treats as the start of a game.
int32 CWarehouse::GameTime() const
{
    CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
    return world ? world->GetGameTime() : 0;
}

// Null when the island, world or engine is absent or the player ID is out of range, so callers
// test the result before use.
CPlayer* CWarehouse::Owner() const
{
    CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine && m_PlayerID >= 0 && m_PlayerID < CIsland::PLAYER_COUNT ? engine->GetPlayer(m_PlayerID) : nullptr;
}

// --- Passive trade slots ---------------------------------------------------------

int32 CWarehouse::GetUsableTradeSlotCount() const
{
    // The count comes from the property data of the player's warehouse building on this island.
    // Any broken link in that chain gives 0, and with 0 usable slots no trade can be stored.
    if (!m_Island || m_PlayerID < 0 || m_PlayerID >= CIsland::PLAYER_COUNT)
        return 0;
    const CHandle* building = GetHandleByHID(m_Island->GetWarehouseHID(m_PlayerID), m_Island->GetWorld());
    const CPropertyDataContainer* asset = building ? building->GetPropertyData() : nullptr;
    const CPropertyDataWarehouse* warehouse = asset ? asset->GetWarehouse() : nullptr;
    return warehouse ? warehouse->GetPassiveTradeSlots() : 0;
}

void CWarehouse::SetTradeSlot(int32 slot, const STradeSlot& trade)
{
    // A building with more usable slots than the vectors hold never reaches past them.
    const int32 usable = std::min<int32>(GetUsableTradeSlotCount(), static_cast<int32>(m_TradeData.size()));
    int32 price = trade.m_priceThreshold;
    if (slot >= 0 && slot < usable) {
        // A trade type other than 0 stores the trade in the slot; type 0 removes the slot's trade.
        if (trade.m_tradeType != 0) {
            STradeSlot& stored = m_TradeData[slot];
            CPlayer* owner = Owner();
            // The comparison must run before the slot is overwritten. A new ware or trade type
            // counts in the statistic, while a change of quantity or price alone does not.
            if (owner && (stored.m_tradeType != trade.m_tradeType || stored.m_productType != trade.m_productType))
                owner->AddStatistic(kStatisticPassiveTrade, 0, 1);
            int32 lowest = 0;
            int32 highest = 0;
            // The threshold is brought into the ware's price range before it is stored: with a
            // range of 10 to 50, a price of 70 becomes 50 and a price of 5 becomes 10.
            GetWarePriceRange(trade.m_productType, lowest, highest);
            // The minimum wins when the range is upside down.
            price = std::max(lowest, std::min(price, highest));
            stored = {trade.m_productType, trade.m_tradeType, trade.m_quantity, price};
        } else {
            // Removal closes the gap by moving later slots down. With 4 usable slots and slot 1
            // removed, slot 2 moves to 1 and slot 3 to 2; slot 3 then takes the passed ware and
            // quantity with type 0.
            std::copy(m_TradeData.begin() + slot + 1, m_TradeData.begin() + usable, m_TradeData.begin() + slot);
            m_TradeData[usable - 1] = {trade.m_productType, 0, trade.m_quantity, trade.m_priceThreshold};
        }
    }
    const int32 count = std::min<int32>(m_TradeSlotCount, static_cast<int32>(m_TradeData.size()));
    // Slots beyond the usable count are emptied on each call, even if the slot argument was out of
    // range. Trades left over from a building with more slots disappear here.
    for (int32 rest = std::max(usable, 0); rest < count; ++rest)
        m_TradeData[rest] = STradeSlot {};
    // From here on price is the limited value if a trade was stored, otherwise the one passed in.
    // A price of 0 reports no action to the player.
    CPlayer* owner = Owner();
    if (!owner || price == 0)
        return;
    owner->NoteActionUsed(kActionUsedPassiveTrade);
    // The reference is the scaled gold price of the ware. Type -1 is reported when its price lies
    // below it, type 1 when its price lies above it; an equal price reports neither.
    const int32 reference = GetWareScaledPrices(trade.m_productType).m_goldPrice;
    if (price < reference && trade.m_tradeType == -1)
        owner->NoteActionUsed(kActionPricesTooLow);
    if (price > reference && trade.m_tradeType == 1)
        owner->NoteActionUsed(kActionPricesTooHigh);
}

// Slots outside the count or the vector read as an empty trade. The reference can point into the
// slot vector, so read it before the next slot change.
const STradeSlot& CWarehouse::GetTradeSlot(int32 slot) const { return SlotAt(ActiveSlots(), slot, m_TradeSlotCount); }

// The outputs stay untouched when this returns false. A negative slot passes the check and
// delivers the values of the empty slot.
bool CWarehouse::GetTradeSlotDetails(int32 slot, int32& product, int32& type, int32& amountLimit,
                                     CPricePair& price) const
{
    if (slot >= m_TradeSlotCount)
        return false;
    const STradeSlot& trade = GetTradeSlot(slot);
    product = trade.m_productType;
    type = trade.m_tradeType;
    price = CPricePair(trade.m_priceThreshold, 0);
    // The stored quantity is in units of 1000 of the capacity: with a capacity of 40000 a quantity
    // of 60 is reported as 40. The slot itself keeps its 60.
    amountLimit = std::min(trade.m_quantity, GetCapacity() / 1000);
    return true;
}

// Finds the first usable slot trading the product, or -1. The type must be checked as well,
// because a removed trade leaves its ware in a slot of type 0.
int32 CWarehouse::FindActiveTradeSlot(int32 product) const
{
    const std::vector<STradeSlot>& slots = ActiveSlots();
    const int32 usable = std::min<int32>(GetUsableTradeSlotCount(), static_cast<int32>(slots.size()));
    for (int32 slot = 0; slot < usable; ++slot)
        if (slots[slot].m_productType == product && slots[slot].m_tradeType != 0)
            return slot;
    return -1;
}

// The sign carries the direction: type 1 gives the open amount as a positive number, other types
// give it negated. GetTradableAmount drops the sign for callers that need just the size.
int32 CWarehouse::GetTradeAmount(int32 slot) const
{
    const STradeSlot& trade = GetTradeSlot(slot);
    // Product numbers from kWareCount upwards are looked up as items. They have no stock to
    // compare, so the amount is 1 if the warehouse holds such an item and 0 otherwise, whatever
    // the trade type.
    if (trade.m_productType >= kWareCount) {
        if (!IsItem(trade.m_productType))
            return 0;
        return std::any_of(m_Items.begin(), m_Items.end(),
                           [&](const SItemRecord& record) { return record.ItemGUID == trade.m_productType; })
                   ? 1
                   : 0;
    }
    const int32 open = GetTradeSlotOpenAmount(GetCapacity() / 1000, trade, trade.m_productType,
                                              GetStock(trade.m_productType, 0, true) / 1000);
    return trade.m_tradeType == 1 ? open : -open;
}

int32 CWarehouse::GetTradableAmount(int32 slot) const
{
    const int32 amount = GetTradeAmount(slot);
    return amount < 0 ? -amount : amount;
}

// Unlike SetTradeSlot, this stores the values as given, without a price limit, statistic or
// reported action. The flag marks that fixed data exists and is saved with it.
void CWarehouse::SetFixedTradeSlot(int32 slot, int32 product, int32 type, int32 quantity, int32 price)
{
    const int32 usable = std::min<int32>(GetUsableTradeSlotCount(), static_cast<int32>(m_FixedTradeData.size()));
    if (slot < 0 || slot >= usable)
        return;
    m_FixedTradeData[slot] = {product, type, quantity, price};
    m_HasFixedTradeData = true;
}

// Bounded by the slots the building offers now, so an entry beyond them reads as empty though it
// is still stored.
const STradeSlot& CWarehouse::GetFixedTradeSlot(int32 slot) const
{
    return SlotAt(m_FixedTradeData, slot, GetUsableTradeSlotCount());
}

// --- Trade log -----------------------------------------------------------------------

void CWarehouse::AddTradeLogEntry(const CTradeLogEntry& entry)
{
    // New entries go to the front and old ones drop off the back. GetTradeLogEntry depends on this
    // order. A limit of 0 or less, or absent balancing, leaves the log empty.
    m_tradeLog.push_front(entry);
    const int32 limit = g_pGUIBalancing ? g_pGUIBalancing->GetBuyText().m_TradeLogLimit : 0;
    while (static_cast<int32>(m_tradeLog.size()) > std::max(limit, 0))
        m_tradeLog.pop_back();
    CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const int32 partner = entry.GetTradePartner();
    // The partner's last trade island is set even when the limit has just removed the entry from
    // the log.
    if (CPlayer* player = engine && partner >= 0 && partner < CIsland::PLAYER_COUNT ? engine->GetPlayer(partner) : nullptr)
        player->m_lastTradeIslandID = GetIslandID();
}

// The first match is the partner's latest trade, since the log runs from new to old. An unknown
// partner gets a default entry.
CTradeLogEntry CWarehouse::GetTradeLogEntry(int32 partner) const
{
    for (const CTradeLogEntry& entry : m_tradeLog)
        if (entry.GetTradePartner() == partner)
            return entry;
    return CTradeLogEntry();
}

// --- Consumption and demand history ----------------------------------------------------

void CWarehouse::AddConsumptionRequest(int32 product, int32 kg)
{
    // The first request for a product starts from 0. The sum is built in 64 bits and held at the
    // int32 limits instead of wrapping.
    int32& request = m_ConsumptionRequests[product];
    request = static_cast<int32>(std::clamp<int64>(static_cast<int64>(request) + kg, INT32_MIN, INT32_MAX));
}

// The requests stay in the map after being consumed, so GetConsumptionPerMinute can still read
// them. ClearLevelDemands drops them; a second call before that would consume the same amounts
// again.
void CWarehouse::ProcessConsumptionRequests()
{
    for (const auto& [product, kg] : m_ConsumptionRequests)
        ConsumeWare(product, kg);
}

int32 CWarehouse::GetConsumptionPerMinute(int32 product)
{
    // The requests cover one demand period and are scaled to a minute: a period of 10000 gives
    // factor 6, so 400 kg become 2400. Without a usable period the factor is 1.
    const int32 demandTime = g_pBalancing ? g_pBalancing->GetDemandTiming()->m_DemandTime : 0;
    const int32 factor = demandTime > 0 ? 60000 / demandTime : 1;
    return m_ConsumptionRequests[product] * factor;
}

void CWarehouse::ConsumeWare(int32 product, int32 kg)
{
    if (!IsWare(product))
        return;
    // The tendency receives the full request, even if the stock covers only part of it, and is
    // kept for the local player's warehouse alone.
    if (m_Island && m_PlayerID == LocalPlayer())
        m_Island->AddTendency(product, -static_cast<int64>(kg) * 4096);
    const int32 stock = GetStock(product);
    int32 satisfaction = 0;
    // Takes what the stock allows and rates it in percent: a request of 400 with 300 in stock
    // takes all 300 and gives 75. A stock used up loses its map entry instead of staying at 0.
    if (kg > 0 && stock >= kg) {
        if (stock == kg)
            m_productsMap.erase(product);
        else
            m_productsMap[product] = stock - kg;
        satisfaction = 100;
    } else if (kg > 0) {
        m_productsMap.erase(product);
        satisfaction = static_cast<int32>(static_cast<int64>(stock) * 100 / kg);
    } else {
        // A request that is not positive takes nothing; it rates 100 if there is stock and 0 if
        // there is none.
        satisfaction = stock != 0 ? 100 : 0;
    }
    if (kg != 0)
        NotifyStockChange(product);
    std::vector<int32>& history = m_demandHistory[product];
    if (GameTime() < kUniformHistoryTime) {
        const int32 size = HistorySize();
        history.assign(size, satisfaction);
        // The old sum must go first because AddToSum adds to what it finds. With 20 entries of 75
        // the new sum is 1500.
        m_DemandSums.erase(product);
        AddToSum(m_DemandSums, product, static_cast<int64>(size) * satisfaction);
        return;
    }
    // A list read empty keeps its length: it records nothing.
    if (history.empty())
        return;
    // The history is a sliding window of fixed length. The sum is corrected by the difference
    // instead of being added up again: an oldest value of 100 replaced by 75 changes it by -25.
    const int32 oldest = history.front();
    history.erase(history.begin());
    history.push_back(satisfaction);
    AddToSum(m_DemandSums, product, static_cast<int64>(satisfaction) - oldest);
}

int32 CWarehouse::GetDemandSatisfaction(int32 product, int32 level) const
{
    if (!IsWare(product))
        return 0;
    // Average satisfaction weighted by the block factor, in whole numbers: a sum of 1500 over 20
    // entries gives 75, and a factor of 50 turns that into 37.
    return GetBlockFactor(level, product) * (GetDemandSum(product) / HistorySize()) / 100;
}

// Flattens each history to its latest value and rebuilds the sums to match. This also restores the
// full length of an empty history or one of another size.
void CWarehouse::ResetDemandHistory()
{
    m_DemandSums.clear();
    const int32 size = HistorySize();
    for (int32 product = 0; product < kWareCount; ++product) {
        std::vector<int32>& history = m_demandHistory[product];
        const int32 last = history.empty() ? 0 : history.back();
        history.assign(size, last);
        AddToSum(m_DemandSums, product, static_cast<int64>(size) * last);
    }
}

// --- Demands per level ---------------------------------------------------------------------

void CWarehouse::AddLevelDemand(int32 level, int32 categoryID, int32 critical, int32 downgradeQuote, int32 minQuote,
                                int32 upgradeQuote, int32 quote)
{
    if (!IsLevel(level))
        return;
    // The quote is capped before it is rated, so the stored quote and the fulfillment belong
    // together.
    const int32 limited = std::min(quote, 100);
    int32 fulfillment = 0;
    // Critical -1 leaves the fulfillment at 0. Otherwise the minimum must be exceeded, while the
    // upgrade quote need only be reached: with minimum 50 and upgrade 80, a quote of 80 gives 3,
    // 60 gives 2 and 50 gives 1. An upgrade quote of 0 removes the middle step.
    if (critical != -1) {
        if (upgradeQuote == 0)
            fulfillment = minQuote < limited ? 3 : 1;
        else
            fulfillment = upgradeQuote <= limited ? 3 : (minQuote < limited ? 2 : 1);
    }
    m_DemandsPerLevel[level].push_back(
        SLevelDemand {categoryID, critical, downgradeQuote, minQuote, upgradeQuote, limited, fulfillment});
}

// The consumption requests go together with the demands, so anything that needs the period's
// requests must read them before this call.
void CWarehouse::ClearLevelDemands()
{
    for (std::vector<SLevelDemand>& list : m_DemandsPerLevel)
        list.clear();
    m_ConsumptionRequests.clear();
}

// The first entry of a category wins. The pointer leads into the level's vector and is valid until
// demands are added or cleared.
const SLevelDemand* CWarehouse::FindLevelDemand(int32 level, int32 categoryID) const
{
    if (!IsLevel(level))
        return nullptr;
    for (const SLevelDemand& demand : m_DemandsPerLevel[level])
        if (demand.categoryID == categoryID)
            return &demand;
    return nullptr;
}

// A fulfillment of -1 tells an absent demand from one whose quote really is 0.
int32 CWarehouse::FindListEntry(int32 level, int32 categoryID, int32& fulfillment) const
{
    const SLevelDemand* demand = FindLevelDemand(level, categoryID);
    fulfillment = demand ? demand->fulfillment : -1;
    return demand ? demand->quote : 0;
}

int32 CWarehouse::GetLevelDemandMinQuote(int32 level, int32 categoryID) const
{
    const SLevelDemand* demand = FindLevelDemand(level, categoryID);
    return demand ? demand->minQuote : 0;
}

int32 CWarehouse::GetLevelDemandUpgradeQuote(int32 level, int32 categoryID) const
{
    const SLevelDemand* demand = FindLevelDemand(level, categoryID);
    return demand ? demand->upgradeQuote : 0;
}

// The empty list is static so that the reference stays valid for an invalid level.
const std::vector<SLevelDemand>& CWarehouse::GetLevelDemands(int32 level) const
{
    static const std::vector<SLevelDemand> none;
    return IsLevel(level) ? m_DemandsPerLevel[level] : none;
}

// --- Blocked goods -------------------------------------------------------------------------

bool CWarehouse::IsGoodBlocked(int32 level, int32 product) const { return GetLevelWareValue(level, product) > 0; }

// Returns the start time of a running block, or 0 if the good is not blocked.
int32 CWarehouse::GetLevelWareValue(int32 level, int32 product) const
{
    int32 key = 0;
    if (!BlockKey(level, product, key))
        return 0;
    const auto found = m_GoodsBlockedPerLevelMap.find(key);
    // A negative value records an unblocking: the good is not blocked.
    return found != m_GoodsBlockedPerLevelMap.end() && found->second > 0 ? found->second : 0;
}

void CWarehouse::SetGoodBlocked(int32 level, int32 product, bool blocked)
{
    int32 key = 0;
    if (!BlockKey(level, product, key))
        return;
    // The map keeps one number for time and state: its size is the start of the fade, its sign is
    // positive for blocked and negative for unblocked. 0 means never toggled.
    const int32 now = GameTime();
    const auto found = m_GoodsBlockedPerLevelMap.find(key);
    const int32 current = found != m_GoodsBlockedPerLevelMap.end() ? found->second : 0;
    // The fade still to run continues from where the last toggle left it.
    const int32 remaining =
        current == 0 ? 0 : static_cast<int32>(std::clamp<int64>(std::abs(static_cast<int64>(current)) - now + kBlockFade, 0, kBlockFade));
    // The start is moved back so that the factor does not jump. Blocked at 100000 and unblocked at
    // 120000, 40000 remain and -80000 is stored; GetBlockFactor gives 66 just before and just
    // after. The lower limit of 1 keeps a start of 0 from reading as never toggled.
    const int32 start = std::max(now - remaining, 1);
    m_GoodsBlockedPerLevelMap[key] = blocked ? start : -start;
}

// A blocked good fades from 100 to 0, an unblocked one from 0 to 100. Goods never toggled and
// invalid arguments count as fully available.
int32 CWarehouse::GetBlockFactor(int32 level, int32 product) const
{
    int32 key = 0;
    if (!BlockKey(level, product, key))
        return 100;
    const auto found = m_GoodsBlockedPerLevelMap.find(key);
    const int32 value = found != m_GoodsBlockedPerLevelMap.end() ? found->second : 0;
    if (value == 0)
        return 100;
    const int64 since = std::abs(static_cast<int64>(value));
    // Limited at both ends: a start later than the current time counts as just begun, and one
    // older than the fade counts as finished.
    const int64 elapsed = std::min<int64>(std::max<int64>(GameTime() - since, 0), kBlockFade);
    return static_cast<int32>(value > 0 ? (kBlockFade - elapsed) * 100 / kBlockFade : elapsed * 100 / kBlockFade);
}

// --- Savegame ---------------------------------------------------------------------------------

void CWarehouse::SerializeTradeMembers(CInOut& ar)
{
    const bool reading = ar.IsReading();
    // A member the file lacks keeps the constructed contents.
    if (!reading || ar.HasElement("m_demandHistory")) {
        ar.BeginElement("m_demandHistory");
        // Histories are stored under the ware's name, not its number, in contrast to the packed
        // keys of the blocked goods.
        for (int32 product = 0; product < kWareCount; ++product)
            ar.SerializeArrayMember(ProductToName(product), m_demandHistory[product], CInOut::OPTIONAL);
        ar.EndElement("m_demandHistory");
    }
    if (!reading || ar.HasElement("m_DemandsPerLevel")) {
        ar.BeginElement("m_DemandsPerLevel");
        for (int32 level = 0; level < kBlockLevels; ++level) {
            // Cleared before reading, so demands from before loading cannot survive in a level the
            // file leaves out.
            if (reading)
                m_DemandsPerLevel[level].clear();
            ar.SerializeMemberList(PopulationLevelToName(level), m_DemandsPerLevel[level], CInOut::OPTIONAL);
        }
        ar.EndElement("m_DemandsPerLevel");
    }
    ar.SerializeMemberList("m_TradeData", m_TradeData, CInOut::OPTIONAL);
    ar.SerializeBool("m_HasFixedTradeData", m_HasFixedTradeData, CInOut::OPTIONAL);
    ar.SerializeMemberList("m_FixedTradeData", m_FixedTradeData, CInOut::OPTIONAL);
    ar.SerializeMapMember("m_GoodsBlockedPerLevelMap", m_GoodsBlockedPerLevelMap, CInOut::OPTIONAL);
    ar.SerializeMemberList("m_tradeLog", m_tradeLog, CInOut::OPTIONAL);
    // The demand period's requests: the computer player's balance reads
    // them until the next period, so a loaded game must have them too.
    if (reading)
        m_ConsumptionRequests.clear();
    ar.SerializeKeyValueMap("m_ConsumptionRequests", m_ConsumptionRequests, CInOut::OPTIONAL);
    if (reading) {
        // A file with fewer slots than the count: no slot operation may reach past the vectors.
        if (static_cast<int32>(m_TradeData.size()) < m_TradeSlotCount)
            m_TradeData.resize(m_TradeSlotCount);
        if (static_cast<int32>(m_FixedTradeData.size()) < m_TradeSlotCount)
            m_FixedTradeData.resize(m_TradeSlotCount);
    }
}
