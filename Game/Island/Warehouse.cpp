/*
 * Keeps one player's goods and items on one island, and the capacity that limits them. ChangeStock
 * is the way in for amounts: product indices go to the goods map and anything else to ChangeItems,
 * which works on the item records. GetCapacity is worked out afresh on each call from the storage
 * total that adding and removing storage buildings maintains, so a changed building takes effect
 * at the next deposit. Loading drops invalid goods entries and rebuilds the demand sums, which are
 * not saved. The demand-category lists belong to the whole process and are filled while a
 * warehouse is constructed.
 */
#include "Game/Island/Warehouse.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/HUDServices.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/Player.h"
#include "data/BalancingRecords.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/InOut.h"
#include "engine/services/Logger.h"
#include "gui/core/GUICore.h"
#include "menus/hud/GUIListenerHelper.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int32 kMaxCapacity = 999999;
constexpr int32 kStockNotification = 100013;
constexpr int32 kSaltFish = 8;
const char* const kDumpRule = "-----------------------------";

std::vector<int32> s_DemandCategoryLists[kDemandCategoryCount];

bool IsWare(int32 product) { return product >= 0 && product < kWareCount; }

void FillDemandCategoryLists()
{
    // List 1 stands for the whole set: once it has an entry, later warehouses skip the fill and
    // append nothing twice. Without balancing data the lists stay empty and the next construction
    // tries again.
    if (!g_pBalancing || !s_DemandCategoryLists[1].empty())
        return;
    for (int32 category = 1; category < kDemandCategoryCount; ++category) {
        for (const SBalancingDemandItem& item : *g_pBalancing->GetCategories(category)) {
            // The building goes in before the ware of the same item, and 0 means the item has
            // none, so product 0 never enters a list here.
            if (item.m_Building != 0)
                s_DemandCategoryLists[category].push_back(item.m_Building);
            if (item.m_Ware != 0)
                s_DemandCategoryLists[category].push_back(item.m_Ware);
        }
    }
}

// Text beyond 255 characters is cut off. The arguments end in a C variadic call, so strings must
// be passed as char pointers, not as std::string.
std::string Format(const char* format, auto... args)
{
    char line[256];
    std::snprintf(line, sizeof(line), format, args...);
    return line;
}
} // namespace

bool SItemRecord::Serialize(CInOut& ar)
{
    ar.SerializeInt("ItemGUID", ItemGUID);
    ar.SerializeInt("QuestID", QuestID);
    ar.SerializeInt("Count", Count);
    return true;
}

bool SerializeTradeSlot(CInOut& ar, STradeSlot& slot)
{
    // Optional: a field the file lacks keeps the slot's 0.
    ar.SerializeInt("m_productType", slot.m_productType, -1);
    ar.SerializeInt("m_tradeType", slot.m_tradeType, -1);
    ar.SerializeInt("m_quantity", slot.m_quantity, -1);
    ar.SerializeInt("m_priceThreshold", slot.m_priceThreshold, -1);
    return true;
}

CWarehouse::CWarehouse(CIsland* island, int32 playerId) : m_Island(island), m_PlayerID(playerId)
{
    const int32 historySize = HistorySize();
    // Each history starts at its full length, at 0 percent except for product 8, which starts
    // fully satisfied. With a history size of 20 its sum is 20 x 100 = 2000, an average of 100.
    // The sum has to be set along with the entries, since nothing derives it until a load.
    for (int32 product = 0; product < kWareCount; ++product)
        m_demandHistory[product].assign(historySize, product == kSaltFish ? 100 : 0);
    m_DemandSums[kSaltFish] = historySize * 100;
    // Without GUI balancing data the count is 0 and both slot vectors stay empty.
    m_TradeSlotCount = g_pGUIBalancing ? g_pGUIBalancing->GetMaxPassiveTradeSlots() : 0;
    m_TradeData.assign(m_TradeSlotCount, STradeSlot {});
    m_FixedTradeData.assign(m_TradeSlotCount, STradeSlot {});
    FillDemandCategoryLists();
}

int32 CWarehouse::LocalPlayer() const
{
    CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine ? engine->m_CurPlayerID : -1;
}

// questItem is written only when the GUID is an item, so the caller has to initialise it.
bool CWarehouse::IsItem(int32 guid, bool* questItem)
{
    if (guid < kWareCount)
        return false;
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    CFeatureDataContainer* feature = features ? features->GetFeature(guid) : nullptr;
    CFeatureDataItem* item = feature ? feature->GetItem() : nullptr;
    if (item && questItem)
        *questItem = item->IsQuestItem();
    return item != nullptr;
}

void CWarehouse::ChangeStock(int32 product, int32 amount, bool countForTendency, int32 questId)
{
    if (!IsWare(product)) {
        ChangeItems(product, amount, questId);
        return;
    }
    // The sum is formed in 64 bits so that a large amount cannot overflow. A removal larger than
    // the stock takes what is there without reporting the shortfall: 5000 kg with -7000 gives
    // -2000, and the entry is erased rather than kept at 0. The capacity limit applies to removals
    // too, so goods left above a reduced capacity drop to it at their next change.
    const auto found = m_productsMap.find(product);
    const int32 current = found != m_productsMap.end() ? found->second : 0;
    const int64 sum = static_cast<int64>(current) + amount;
    if (sum <= 0)
        m_productsMap.erase(product);
    else
        m_productsMap[product] = static_cast<int32>(std::min<int64>(sum, GetCapacity()));
    const bool local = m_PlayerID == LocalPlayer();
    // The tendency receives the amount asked for, not the part that fitted into the store.
    if (countForTendency && local && m_Island)
        m_Island->AddTendency(product, static_cast<int64>(amount) * 4096);
    if (local && amount > 0)
        MarkWareStored(product);
    // This has to come after the map is changed, because it reads the new stock back through
    // GetStock.
    NotifyStockChange(product);
}

void CWarehouse::ChangeItems(int32 guid, int32 amount, int32 questId)
{
    bool questItem = false;
    if (amount == 0 || !IsItem(guid, &questItem))
        return;
    // An amount divisible by 1000 is read as kilograms, any other as pieces: 3000 gives 3 pieces,
    // -1000 gives -1, and 2 stays 2. An amount of 1000 therefore means one piece.
    const int32 pieces = amount % 1000 == 0 ? amount / 1000 : amount;
    if (pieces > 0) {
        CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
        // The quest and the player hear of the arrival before the records change, so a stock query
        // made from inside these calls still sees the old count.
        if (CQuestManager* quests = world && questId > 0 ? world->GetQuestManager() : nullptr)
            quests->NotifyGoodsArrived(questId, m_PlayerID);
        CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
        if (CPlayer* player = engine && m_PlayerID >= 0 && m_PlayerID < CIsland::PLAYER_COUNT
                                  ? engine->GetPlayer(m_PlayerID)
                                  : nullptr)
            player->UseItemStartsQuest(guid);
        // Ordinary items get one record per piece, each with Count 1, and are not limited by the
        // capacity.
        if (!questItem) {
            m_Items.insert(m_Items.end(), pieces, SItemRecord {guid, questId, 1});
            return;
        }
        // Quest items of the same GUID and quest share one record, limited to the capacity in
        // whole tons: 40999 kg allows 40 pieces. At 999 kg the limit is 0 and no new record is
        // made.
        const int32 stack = GetCapacity() / 1000;
        for (SItemRecord& record : m_Items) {
            if (record.ItemGUID == guid && record.QuestID == questId) {
                record.Count = static_cast<int32>(std::min<int64>(static_cast<int64>(record.Count) + pieces, stack));
                return;
            }
        }
        if (std::min(pieces, stack) > 0)
            m_Items.push_back(SItemRecord {guid, questId, std::min(pieces, stack)});
        return;
    }
    // Only removals get here, so remaining starts positive. Records are used up in list order:
    // counts 1, 1 and 5 with 4 to remove lose the first two records and leave 3 in the last. A
    // questId of 0 or less takes from any quest's records.
    int32 remaining = -pieces;
    for (auto it = m_Items.begin(); it != m_Items.end() && remaining > 0;) {
        if (it->ItemGUID != guid || (questId > 0 && it->QuestID != questId)) {
            ++it;
            continue;
        }
        const int32 taken = std::min(remaining, it->Count);
        it->Count -= taken;
        remaining -= taken;
        // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
        it = it->Count <= 0 ? m_Items.erase(it) : it + 1;
    }
}

// Items are reported as 1000 per piece, on the same scale as goods in kilograms. The quest filter
// has no effect on goods, and the reserve has none on items.
int32 CWarehouse::GetStock(int32 product, int32 questId, bool excludeReserved) const
{
    if (IsWare(product)) {
        const auto found = m_productsMap.find(product);
        const int32 stock = found != m_productsMap.end() ? found->second : 0;
        return excludeReserved ? std::max(0, stock - GetReservedStock(product)) : stock;
    }
    if (!IsItem(product))
        return 0;
    int64 sum = 0;
    for (const SItemRecord& record : m_Items)
        if (record.ItemGUID == product && (questId <= 0 || record.QuestID == questId))
            sum += static_cast<int64>(record.Count) * 1000;
    // The sum is capped because many pieces times 1000 can exceed 32 bits.
    return static_cast<int32>(std::min<int64>(sum, INT32_MAX));
}

// The base storage counts once, however many buildings there are. m_storage starts at 999, so one
// building of 10000 kg with a base of 30 gives 999 + 10000 + 30000 = 40999 kg.
int32 CWarehouse::GetCapacity() const
{
    int64 capacity = m_storage;
    if (!m_storageBuildings.empty() && g_pBalancing)
        capacity += static_cast<int64>(g_pBalancing->GetBaseStorage()) * 1000;
    return static_cast<int32>(std::clamp<int64>(capacity, 0, kMaxCapacity));
}

void CWarehouse::AddStorageBuilding(int32 hid, int32 kg)
{
    // Later buildings call this as well, but the started flag makes every call after the first
    // return at once.
    StartKontorModule();
    // m_storage is a running total and the map remembers what each building contributed, so that
    // removal can subtract exactly that. A building is to be added once per HID.
    m_storage += kg;
    m_storageBuildings[hid] = kg;
    UpdateTendencyBorder();
}

void CWarehouse::RemoveStorageBuilding(int32 hid, bool cutStock, int32 kg)
{
    const auto found = m_storageBuildings.find(hid);
    if (found != m_storageBuildings.end()) {
        // For a recorded building the size stored at adding counts, and the kg argument is
        // ignored.
        m_storage -= found->second;
        m_storageBuildings.erase(found);
    } else {
        // The recorded buildings' sum wins over a storage an unrecorded one never added.
        int64 recorded = 0;
        for (const auto& entry : m_storageBuildings)
            recorded += entry.second;
        // With m_storage 10999, 10000 kg recorded and kg 5000, the difference 5999 is raised to
        // 10000.
        m_storage = static_cast<int32>(std::max<int64>(static_cast<int64>(m_storage) - kg, recorded));
    }
    // The capacity is read after the building is gone; with the last one the base storage goes
    // too. Only goods are cut, item records stay.
    if (cutStock) {
        const int32 capacity = GetCapacity();
        for (auto& entry : m_productsMap)
            entry.second = std::min(entry.second, capacity);
    }
    UpdateTendencyBorder();
}

void CWarehouse::SetReservedStock(int32 product, int32 kg)
{
    // The new value replaces the former reserve and is not checked against the stock; GetStock
    // keeps the difference from going below 0.
    if (IsWare(product))
        m_ReservedStock[product] = kg;
}

int32 CWarehouse::GetReservedStock(int32 product) const
{
    const auto found = m_ReservedStock.find(product);
    return found != m_ReservedStock.end() ? found->second : 0;
}

void CWarehouse::RemoveWare(int32 product)
{
    if (IsWare(product)) {
        m_productsMap.erase(product);
        m_ReservedStock.erase(product);
        return;
    }
    // This removes the item's records for all quests.
    if (IsItem(product))
        std::erase_if(m_Items, [product](const SItemRecord& record) { return record.ItemGUID == product; });
}

void CWarehouse::RemoveQuestItems(int32 questId)
{
    // The id must match exactly, unlike in GetStock: 0 removes the records stored with quest 0,
    // not those of every quest.
    std::erase_if(m_Items, [questId](const SItemRecord& record) { return record.QuestID == questId; });
}

int32 CWarehouse::CountFullWares() const
{
    const int32 capacity = GetCapacity();
    int32 full = 0;
    // Goods can lie above the capacity after a building was removed without cutting the stock,
    // hence the comparison with at least.
    for (int32 product = 0; product < kWareCount; ++product)
        if (GetStock(product) >= capacity)
            ++full;
    return full;
}

int32 CWarehouse::GetIslandID() const { return m_Island ? m_Island->GetIslandID() : -1; }

int32 CWarehouse::GetDemandSum(int32 product) const
{
    const auto found = m_DemandSums.find(product);
    return found != m_DemandSums.end() ? found->second : 0;
}

void CWarehouse::StartKontorModule()
{
    if (m_KontorModuleStarted != 0)
        return;
    // The flag is set before the checks, so a warehouse that fails one of them is not tried again,
    // not even after loading, since the flag is saved.
    m_KontorModuleStarted = 1;
    if (!m_Island || m_PlayerID < 0 || m_PlayerID >= CIsland::PLAYER_COUNT || m_PlayerID == 15)
        return;
    CWorldManager* world = m_Island->GetWorld();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    const CPlayer* owner = engine ? engine->GetPlayer(m_PlayerID) : nullptr;
    if (!owner || owner->m_NationID != 0)
        return;
    // A data set without the island's economy script asks for no start, so
    // no start fails for it.
    CCSLModule* known = nullptr;
    if (CKIControlEngine* ki = engine->GetKIControlEngine();
        ki && !ki->FindModule(CZQString("Kontor"), known, false, false) && !known) {
        CLogger::GetInstance()->Printf("AI", "Modules", "Start", "island %d player %d: no script Kontor in the data set",
                                       m_Island->GetIslandID(), m_PlayerID);
        return;
    }
    m_Island->QueueScriptStart(-1, Format("Kontor(%i)", m_Island->GetIslandID()), m_PlayerID);
}

void CWarehouse::NotifyStockChange(int32 product)
{
    // The test looks at the stock as it is now, not at a crossing of the limit, so a change from
    // 300 to 400 kg posts as well.
    if (!m_Island || GetStock(product) >= 1000)
        return;
    // The first good in index order with a ton or more is reported. It cannot be the product
    // itself, whose stock is below a ton here.
    for (int32 other = 1; other < kWareCount; ++other) {
        if (GetStock(other) >= 1000) {
            if (CGUICore* gui = CGUICore::GetInstance())
                gui->PostWindowMessage(kStockNotification, {m_Island->GetIslandID(), m_PlayerID, product, other});
            return;
        }
    }
}

// There is no check for the local player in here; ChangeStock makes it before calling.
void CWarehouse::MarkWareStored(int32 product)
{
    CWorldManager* world = m_Island ? m_Island->GetWorld() : nullptr;
    if (world && world->GetGameEngine())
        world->SetProductStored(product);
}

void CWarehouse::UpdateTendencyBorder()
{
    if (!m_Island || m_PlayerID != LocalPlayer())
        return;
    // This uses m_storage and not the capacity, so the base storage has no influence. 999 kg gives
    // 4 + 1600 = 1604, and the upper limit of 5000 is reached at 680000 kg.
    m_Island->SetTendencyBorder(std::clamp(m_storage / 200 + 1600, 1500, 5000));
}

void CWarehouse::DumpDebugInfo(std::vector<std::string>& lines) const
{
    // The dump's texts are Latin-1: \xFC is the u umlaut.
    lines.push_back(Format("Warenhaus f\xFCr Spieler %d auf Insel %d", m_PlayerID, GetIslandID()));
    lines.push_back(Format("StorageLimit: %dt", GetCapacity() / 1000));
    lines.push_back(kDumpRule);
    lines.push_back("folgende Waren sind im Lager:");
    for (int32 product = 1; product < kWareCount; ++product)
        if (const int32 stock = GetStock(product))
            lines.push_back(Format("%s %dkg", ProductToName(product), stock));
    lines.push_back(kDumpRule);
    // The stock can be listed without an island; the figures below cannot.
    if (!m_Island)
        return;
    const int32 income = m_Island->GetTotalIncome(m_PlayerID);
    const int64 maintenance = m_Island->GetWholeMaintenance(kMaintenanceTypeCount, m_PlayerID);
    lines.push_back(Format("Einkommen: %d", income));
    // The maintenance is 64-bit while the format expects an int, so the difference has to be cast.
    lines.push_back(Format("Bilanz: %d", static_cast<int32>(income - maintenance)));
    lines.push_back(kDumpRule);
    for (int32 level = 0; level < kPopulationLevelCount; ++level) {
        const int32 residents = m_Island->GetResidentCountPerLevel(m_PlayerID, level);
        if (residents == 0)
            continue;
        lines.push_back(Format("%s:", PopulationLevelToName(level)));
        lines.push_back(Format("Anzahl: %d", residents));
        lines.push_back(Format("Fehlende Bed\xFCrfnisse: %d", m_Island->GetLevelValue(CIsland::LEVEL_MISSING_GOODS, m_PlayerID, level)));
        // Malus minus bonus: a negative figure means that the bonus prevails.
        lines.push_back(Format("MoralMalus: %d", m_Island->GetLevelValue(CIsland::LEVEL_MORALE_MALUS, m_PlayerID, level) -
                                                     m_Island->GetLevelValue(CIsland::LEVEL_MORALE_BONUS, m_PlayerID, level)));
        lines.push_back(Format("Fehlende Metropolenwaren: %d",
                               m_Island->GetLevelValue(CIsland::LEVEL_MORALE_DEMANDS_MISSING, m_PlayerID, level)));
        lines.push_back(kDumpRule);
    }
}

bool CWarehouse::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    ar.SerializeInt("m_storage", m_storage);
    ar.SerializeMapMember("m_storageBuildings", m_storageBuildings, CInOut::OPTIONAL);
    ar.SerializeInt("m_KontorModuleStarted", m_KontorModuleStarted, CInOut::OPTIONAL);
    ar.SerializeInt("m_PlayerID", m_PlayerID, CInOut::OPTIONAL);
    // The members below are written whatever m_storage holds: a warehouse
    // without storage building still keeps up to 999 kg per good and its
    // items. An older short form without them keeps the constructed contents.
    ar.SerializeMapMember("m_productsMap", m_productsMap, CInOut::OPTIONAL);
    if (!reading || ar.HasElement("m_Items"))
        ar.SerializeMemberList("m_Items", m_Items, CInOut::OPTIONAL);
    SerializeTradeMembers(ar);
    if (reading) {
        // A loaded file may hold amounts of 0 or less or unknown products; dropping them restores
        // the rule that an entry exists only for a positive stock.
        std::erase_if(m_productsMap, [](const auto& entry) { return entry.second <= 0 || !IsWare(entry.first); });
        // The constructor's sum for product 8 must go before the sums are rebuilt from the loaded
        // histories, which is why this follows SerializeTradeMembers. Twenty entries of 100 give
        // 2000; a sum of 0 gets no entry and reads as 0.
        m_DemandSums.clear();
        for (int32 product = 1; product < kWareCount; ++product) {
            int64 sum = 0;
            for (int32 value : m_demandHistory[product])
                sum += value;
            if (sum != 0)
                m_DemandSums[product] = static_cast<int32>(sum);
        }
        // This needs the loaded storage and player id, so it runs last.
        UpdateTendencyBorder();
    }
    return true;
}

int32 GetWareGUID(int32 product)
{
    return IsWare(product) && g_pGUIBalancing ? g_pGUIBalancing->GetProductIconGUID(product) : product;
}

// Product 0 is a valid result, so callers have to test for -1 and not for 0.
int32 GetWareIndex(int32 guid)
{
    if (!g_pGUIBalancing)
        return -1;
    for (int32 product = 0; product < kWareCount; ++product)
        if (g_pGUIBalancing->GetProductIconGUID(product) == guid)
            return product;
    return -1;
}

void AddDemandCategoryEntry(int32 guid, int32 category)
{
    if (category < 0 || category >= kDemandCategoryCount)
        return;
    std::vector<int32>& list = s_DemandCategoryLists[category];
    if (std::find(list.begin(), list.end(), guid) == list.end())
        list.push_back(guid);
}

// The reference is to the live list: a later added entry can invalidate iterators into it, and a
// reset empties it.
const std::vector<int32>& GetDemandCategoryList(int32 category)
{
    static const std::vector<int32> empty;
    return category >= 0 && category < kDemandCategoryCount ? s_DemandCategoryLists[category] : empty;
}

// Emptying list 1 is what lets the next constructed warehouse fill the lists again; entries added
// by AddDemandCategoryEntry are lost.
void ResetDemandCategoryLists()
{
    for (std::vector<int32>& list : s_DemandCategoryLists)
        list.clear();
}

void ShowInfoBarMaterialIcon(int32 material)
{
    // The material number is the index into this table, so the order is fixed, and the bound below
    // has to match its length.
    static const char* const kIcons[] = {"INFOBAR_WOOD_ICON", "INFOBAR_TOOLS_ICON", "INFOBAR_STONE_ICON",
                                         "INFOBAR_GLASS_ICON", "INFOBAR_MOSAIC_ICON"};
    if (material < 0 || material >= 5)
        return;
    CGUIListenerHelper::GetInstance();
    StartFirstTimeVisibleSequence(kIcons[material]);
}
