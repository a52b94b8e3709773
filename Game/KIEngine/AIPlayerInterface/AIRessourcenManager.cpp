/*
 * Decides what a computer player builds next and keeps the product balances behind that choice.
 * CollectOwnObjects takes a snapshot of the player's objects, the request methods compare it with
 * the wanted counts and fill the pending list, and SortPendingList adjusts the priorities before
 * sorting. DropCoveredEntries and TakeNextBuilding work on the sorted list; the entry taken
 * becomes m_CurrentEntry, which the getters and RemoveChainAtBuildIndex then refer to.
 * UpdateIslandBalance sums the island balances into m_GlobalDeadList, which steers chain
 * priorities and the dropping of entries, so a full round of it has to come first.
 */
#include "Game/KIEngine/AIPlayerInterface/AIRessourcenManager.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "Game/UpgradeList.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsIdentity.h"
#include "data/PropertyGroupsObject.h"
#include "data/UpgradedValue.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int32 kProductSlots = CAIDeadList::kSlotCount;
// Building materials 1 (Wood) to 5 (Mosaic).
constexpr int32 kFirstMaterial = 1;
constexpr int32 kLastMaterial = 5;
// One past the last material, so arrays of this size can be indexed by product number directly;
// slot 0 is not used when costs are counted.
constexpr int32 kBuildMaterialCount = 6;
constexpr int32 kRopes = 62;
constexpr int32 kWeapons = 63;
constexpr int32 kCannons = 65;
// Its costs are never counted when an entry is chosen.
constexpr int32 kUncountedGUID = 38000;

const CPropertyDataContainer* Asset(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

const CPropertyDataWareProduction* WareProduction(int32 guid)
{
    const CPropertyDataContainer* asset = Asset(guid);
    return asset ? asset->GetWareProduction() : nullptr;
}

bool IsValidPlayer(int32 player)
{
    return player >= 0 && player <= 29;
}

// The islands on which the player owns objects, in id order, with their warehouse.
template <typename Op>
void ForEachPlayerIsland(int32 player, Op&& op)
{
    // Without a world or a valid player the operation is not called at all, so callers keep the
    // start values of their sums and lists. The -1 that PlayerID gives without an owner ends here
    // too.
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world || !IsValidPlayer(player))
        return;
    for (const auto& [id, island] : world->GetIslands())
        if (island && island->CountObjects(player) > 0)
            op(*island);
}

} // namespace

int32 CAIRessourcenManager::PlayerID() const
{
    return m_Owner ? m_Owner->GetPlayerID() : -1;
}

void CAIRessourcenManager::SetOwner(CAIComputer* owner)
{
    m_Owner = owner;
    // The owner is handed down to the parts that exist now. Island balances created later get it
    // from AddIsland or GetIslandDeadList.
    m_GlobalDeadList.SetOwner(owner);
    m_ProductionLine.SetOwner(owner);
    for (auto& [island, balance] : m_DeadListMap)
        balance.SetOwner(owner);
}

int32 CAIRessourcenManager::CountOwnObjects(int32 guid) const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    int32 count = 0;
    // Counts in the snapshot of CollectOwnObjects, not in the live world: an object built since
    // then is missed, while one whose handle is gone or which is about to be removed is left out.
    for (int32 hid : m_TempHNDList) {
        const CHandle* object = GetHandleByHID(hid, world);
        if (object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING && object->m_GUID == guid)
            ++count;
    }
    return count;
}

void CAIRessourcenManager::CollectOwnObjects()
{
    // Pending requests are dropped together with the old snapshot, so this has to run before the
    // request methods; called after them, it would discard what they queued. The sorted list is
    // not touched.
    m_CurrentBuildingList.m_Pending.clear();
    m_TempHNDList.clear();
    ForEachPlayerIsland(PlayerID(), [&](const CIsland& island) { island.CollectObjects(PlayerID(), m_TempHNDList); });
}

void CAIRessourcenManager::RequestBuildings(int32 guid, int32 count, int32 priority, int32 islandId, int32 kind)
{
    // Only the gap between standing and wanted is queued: with 2 standing and a count of 5, three
    // entries are added. Requests already pending are not counted, so a second identical call
    // queues the same gap again. Each entry gets a chain id of its own, so dropping its chain
    // affects no other request.
    const int32 standing = CountOwnObjects(guid);
    for (int32 i = standing; i < count; ++i) {
        BuildingListEntry entry;
        entry.m_Kind = kind;
        entry.m_GUIDs.push_back(guid);
        entry.m_IslandID = islandId;
        entry.m_Priority = priority;
        entry.m_ChainID = ++m_UniqueChainID;
        m_CurrentBuildingList.m_Pending.push_back(entry);
    }
}

int32 CAIRessourcenManager::ComputeChainPriority(int32 stockTons, int32 netBalance, int32 grossProduction)
{
    // For a stock of 40 tons, a net balance of -2000 and no production, this gives (60 + 200) * 3
    // + 100 = 880, plus 50 for the missing production, so 930. The clamp holds the result between
    // 100 and 1050 before SortPendingList adds the bonus or malus.
    int32 priority = (std::abs(100 - stockTons) + 200) * 3 - netBalance / 20;
    if (grossProduction == 0)
        priority += 50;
    return std::clamp(priority, 100, 1050);
}

void CAIRessourcenManager::RequestProductionChain(int32 product, int32 count)
{
    const SAIProductionChain* chain = m_ProductionLine.GetChain(product);
    if (!chain || chain->m_Entries.empty())
        return;
    // The building that stands for the whole chain is the first GUID of the last entry that has
    // one. Chains already standing are counted by it alone; missing buildings earlier in the chain
    // are not noticed here.
    int32 finalGuid = -1;
    for (const BuildingListEntry& entry : chain->m_Entries)
        if (!entry.m_GUIDs.empty())
            finalGuid = entry.m_GUIDs.front();
    if (finalGuid == -1)
        return;
    const int32 standing = CountOwnObjects(finalGuid);
    // The priority is computed once and shared by all chains queued in this call. The division by
    // 1000 turns the stock into the tons that ComputeChainPriority expects.
    const int32 priority = ComputeChainPriority(GetTotalStock(product) / 1000, m_GlobalDeadList.GetBalance(product),
                                                m_GlobalDeadList.GetProduction(product));
    const bool onlyLast = std::find(m_IgnoreProductionChain.begin(), m_IgnoreProductionChain.end(), product) !=
                          m_IgnoreProductionChain.end();
    const size_t last = chain->m_Entries.size() - 1;
    for (int32 request = standing; request < count; ++request) {
        // All entries copied in one round share this id. FindAffordableEntry uses it to skip the
        // rest of a chain, and RemoveChainAtBuildIndex to drop it. A product listed in
        // m_IgnoreProductionChain queues its last entry only.
        const int32 chainId = ++m_UniqueChainID;
        for (size_t i = onlyLast ? last : 0; i <= last; ++i) {
            const BuildingListEntry& entry = chain->m_Entries[i];
            const CPropertyDataWareProduction* production =
                entry.m_GUIDs.empty() ? nullptr : WareProduction(entry.m_GUIDs.front());
            // Building materials for another product are never queued.
            if (i != last && production && production->GetProduct() < kBuildMaterialCount &&
                production->GetProduct() != product)
                continue;
            BuildingListEntry copy = entry;
            copy.m_Priority = priority;
            copy.m_ChainID = chainId;
            m_CurrentBuildingList.m_Pending.push_back(copy);
        }
    }
}

void CAIRessourcenManager::SortPendingList()
{
    for (BuildingListEntry& entry : m_CurrentBuildingList.m_Pending) {
        if (entry.m_GUIDs.empty())
            continue;
        // Looked up by the entry's first GUID, the key that AddBaseProductionValue writes. With a
        // malus of -100, three entries of the same GUID get -100, -70 and -40 in list order; the
        // faded value stays in the map for the next sort. Entries without a GUID keep their
        // priority, even below 100.
        const auto value = m_BaseProductionValue.find(entry.m_GUIDs.front());
        if (value != m_BaseProductionValue.end()) {
            entry.m_Priority += value->second;
            // A malus fades by 30 per sorted entry of its GUID.
            if (value->second < 0)
                value->second += 30;
        }
        entry.m_Priority = std::max(entry.m_Priority, 100);
    }
    m_CurrentBuildingList.SortByPriority();
}

int32 CAIRessourcenManager::TakeNextBuilding()
{
    // When nothing can be taken, 0 is returned and m_CurrentEntry keeps the entry taken before,
    // while m_CurBuildIndex records the failed search as -1. The size check also catches the index
    // 0 that automatic building yields for an empty list.
    const int32 index = FindAffordableEntry();
    m_CurBuildIndex = index;
    std::vector<BuildingListEntry>& sorted = m_CurrentBuildingList.m_Sorted;
    if (index < 0 || index >= static_cast<int32>(sorted.size()))
        return 0;
    // The entry is copied before the erase, which destroys it and shifts the later ones down.
    m_CurrentEntry = sorted[static_cast<size_t>(index)];
    m_CurrentEntry.m_ChainLink = nullptr;
    sorted.erase(sorted.begin() + index);
    return m_CurrentEntry.m_Kind;
}

int32 CAIRessourcenManager::FindAffordableEntry()
{
    // Automatic building skips the cost check and takes the front entry.
    if (m_Owner && m_Owner->m_IsAutomaticBuild)
        return 0;
    const int32 player = PlayerID();
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CPlayer* record = m_Owner ? m_Owner->GetPlayer() : nullptr;
    // A trial budget: the stocks of all the player's islands are added up, and both stocks and
    // money are lowered entry by entry without touching the real ones. Without a player record the
    // money is 0, so the first entry that costs money ends the search.
    int64 stock[kBuildMaterialCount] = {};
    ForEachPlayerIsland(player, [&](const CIsland& island) {
        if (const CWarehouse* warehouse = island.GetWarehouse(player))
            for (int32 product = 0; product < kBuildMaterialCount; ++product)
                stock[product] += warehouse->GetStock(product);
    });
    int64 money = record ? record->GetResource(0) : 0;

    const std::vector<BuildingListEntry>& sorted = m_CurrentBuildingList.m_Sorted;
    size_t i = 0;
    while (i < sorted.size()) {
        const BuildingListEntry& entry = sorted[i];
        if (entry.m_GUIDs.empty())
            return static_cast<int32>(i);
        // Take 5000 money and 4 Wood. A first entry costing 3000 and 10 Wood is short, leaving
        // 2000 money and -6 Wood. A second one costing 1500 and no material is then chosen, but at
        // 2500 the search would end with -1. The costs of all GUIDs in an entry add up.
        bool shortage = false;
        for (int32 guid : entry.m_GUIDs) {
            const CPropertyDataContainer* asset = guid == kUncountedGUID ? nullptr : Asset(guid);
            const CPropertyDataBuildCost* cost = asset ? asset->GetBuildCost() : nullptr;
            if (!cost)
                continue;
            CUpgradeList* upgrades = world ? world->GetPlayerGUIDUpgrades(player, guid) : nullptr;
            const SFeatureList features = upgrades ? upgrades->GetFeatures() : SFeatureList();
            money -= cost->GetMoneyCost(features);
            // The money is spent in priority order: once it is gone nothing
            // later is chosen, even an entry that would cost less.
            if (money < 0)
                return -1;
            // A shortage is a material this entry needs falling below 0;
            // the stocks stay lowered for the entries after it.
            for (int32 material = kFirstMaterial; material <= kLastMaterial; ++material) {
                // A material the entry does not need has to be skipped before the test: a stock
                // already pushed below 0 by an earlier entry would otherwise count as this entry's
                // shortage.
                const int32 needed = cost->GetProductCost(material, features);
                if (needed == 0)
                    continue;
                stock[material] -= needed;
                shortage = shortage || stock[material] < 0;
            }
        }
        if (!shortage)
            return static_cast<int32>(i);
        ++i;
        // If one building of a chain is short of material, the rest of the chain is passed over
        // without charging its costs. Only neighbours are skipped, so a chain's entries must lie
        // next to each other in the sorted list. A negative id means no chain.
        if (entry.m_ChainID >= 0)
            while (i < sorted.size() && sorted[i].m_ChainID == entry.m_ChainID)
                ++i;
    }
    return -1;
}

void CAIRessourcenManager::RemoveChainAtBuildIndex()
{
    // The taken entry has already left the sorted list, so the entry now at
    // the build index belongs to another request: the chain to drop is the
    // taken entry's own.
    if (m_CurBuildIndex < 0 || m_CurrentEntry.m_ChainID < 0)
        return;
    // The guard above matters twice. An index of -1 means the last search took nothing, so the
    // older entry's chain stays, and a negative chain id would match all entries that belong to no
    // chain.
    const int32 chainId = m_CurrentEntry.m_ChainID;
    std::vector<BuildingListEntry>& sorted = m_CurrentBuildingList.m_Sorted;
    sorted.erase(std::remove_if(sorted.begin(), sorted.end(),
                                [chainId](const BuildingListEntry& entry) { return entry.m_ChainID == chainId; }),
                 sorted.end());
}

void CAIRessourcenManager::DropCoveredEntries()
{
    // Works on a copy, so that each dropped entry uses up surplus for the entries after it while
    // the global balance stays as it is. With a balance of 1900 and an output of 1000, the first
    // entry is dropped (1900 >= 900), the second too (900 >= 900), and the third stays at -100.
    int32 balance[kProductSlots] = {};
    for (int32 product = 0; product < kProductSlots; ++product)
        balance[product] = m_GlobalDeadList.GetBalance(product);
    std::vector<BuildingListEntry>& sorted = m_CurrentBuildingList.m_Sorted;
    size_t i = 0;
    while (i < sorted.size()) {
        const BuildingListEntry& entry = sorted[i];
        // Only these kinds can be dropped, and priority 1111 exempts an entry. Anything without
        // production data falls back to product 0 and so stays, as do the building materials.
        const bool candidate = (entry.m_Kind == 2 || entry.m_Kind == 3 || entry.m_Kind == 4 || entry.m_Kind == 7 ||
                                entry.m_Kind == 8) &&
                               !entry.m_GUIDs.empty() && entry.m_Priority != 1111;
        const CPropertyDataWareProduction* production = candidate ? WareProduction(entry.m_GUIDs.front()) : nullptr;
        const int32 product = production ? production->GetProduct() : 0;
        // A building without a production time makes no known amount: it stays.
        const int32 output = production ? GetAIBuildingOutput(entry.m_GUIDs.front()) : 0;
        if (product > kBuildMaterialCount && product < kProductSlots && output > 0 && product != kRopes &&
            product != kWeapons && product != kCannons && balance[product] >= output - 100) {
            balance[product] -= output;
            sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(i));
            // After the erase the next entry sits at the same index, so i must not advance.
            continue;
        }
        ++i;
    }
}

int32 CAIRessourcenManager::GetCurrentGUID(int32 index)
{
    return index >= 0 && index < static_cast<int32>(m_CurrentEntry.m_GUIDs.size())
               ? m_CurrentEntry.m_GUIDs[static_cast<size_t>(index)]
               : -1;
}

int32 CAIRessourcenManager::GetCurrentProduct()
{
    const CPropertyDataWareProduction* production =
        m_CurrentEntry.m_GUIDs.empty() ? nullptr : WareProduction(m_CurrentEntry.m_GUIDs.front());
    // 0 also stands for an empty entry or a building that produces nothing.
    return production ? production->GetProduct() : 0;
}

int32 CAIRessourcenManager::GetFarmFertility()
{
    const std::vector<int32>& guids = m_CurrentEntry.m_GUIDs;
    auto fertility = [](int32 guid) {
        const CPropertyDataContainer* asset = Asset(guid);
        const CPropertyDataFarm* farm = asset ? asset->GetFarm() : nullptr;
        return farm ? farm->GetFertility() : -1;
    };
    // A single GUID gives its own fertility, with 0 if it is no farm. With several, the first is
    // passed over and the last farm wins: a building followed by farms of fertility 3 and 5 gives
    // 5.
    if (guids.size() == 1)
        return std::max(fertility(guids.front()), 0);
    int32 result = 0;
    for (size_t i = 1; i < guids.size(); ++i)
        if (const int32 value = fertility(guids[i]); value >= 0)
            result = value;
    return result;
}

void CAIRessourcenManager::AddBaseProductionValue(int32 amount)
{
    // Amounts add up from 0 under the entry's first GUID and take effect at the next
    // SortPendingList, where a negative sum also fades.
    if (!m_CurrentEntry.m_GUIDs.empty())
        m_BaseProductionValue[m_CurrentEntry.m_GUIDs.front()] += amount;
}

bool CAIRessourcenManager::CurrentCoversBalance()
{
    if ((m_CurrentEntry.m_Kind != 3 && m_CurrentEntry.m_Kind != 8) || m_CurrentEntry.m_GUIDs.empty())
        return false;
    const int32 guid = m_CurrentEntry.m_GUIDs.front();
    const CPropertyDataWareProduction* production = WareProduction(guid);
    if (!production)
        return false;
    const int32 product = production->GetProduct();
    // A product outside the slots has no balance to compare with, and the answer is true.
    // Otherwise the output of one building must reach the global balance: 1000 against 700 is
    // true, against 1200 false.
    if (product < 0 || product >= kProductSlots)
        return true;
    // A building without a production time counts as making nothing.
    return GetAIBuildingOutput(guid) >= m_GlobalDeadList.GetBalance(product);
}

void CAIRessourcenManager::AddIsland(int32 islandId)
{
    // An island already known keeps its balance and only has its owner set again.
    m_DeadListMap[islandId].SetOwner(m_Owner);
}

CAIDeadList& CAIRessourcenManager::GetIslandDeadList(int32 islandId)
{
    auto found = m_DeadListMap.find(islandId);
    if (found == m_DeadListMap.end()) {
        found = m_DeadListMap.emplace(islandId, CAIDeadList()).first;
        found->second.SetOwner(m_Owner);
    }
    return found->second;
}

bool CAIRessourcenManager::UpdateIslandBalance(int32 n)
{
    // Meant to be called with n = 0, 1, 2 and so on until it returns false. Step 0 clears the
    // global balance even when there are no islands, and each later step adds one island. Until
    // the last step the global balance is a partial sum, and repeating a step other than 0 counts
    // that island twice.
    if (n == 0)
        m_GlobalDeadList.ResetBalance();
    if (n < 0 || n >= static_cast<int32>(m_DeadListMap.size()))
        return false;
    auto entry = m_DeadListMap.begin();
    std::advance(entry, n);
    // The island is computed from the object snapshot, so the handles must have been collected
    // beforehand.
    entry->second.ComputeIslandBalance(entry->first, m_TempHNDList);
    m_GlobalDeadList.Add(entry->second);
    return true;
}

void CAIRessourcenManager::SetIslandDemandProducts(int32 islandId, const std::map<int32, int32>& products)
{
    CAIDeadList& balance = GetIslandDeadList(islandId);
    // The flag is set for a value of 0 and cleared for any other value. Products that the map does
    // not mention keep their flag.
    for (const auto& [product, value] : products)
        if (product >= 0 && product < kProductSlots)
            balance.SetDemandFlag(product, value == 0);
}

bool CAIRessourcenManager::IsProductionWanted(int32 guid)
{
    const CPropertyDataWareProduction* production = WareProduction(guid);
    if (!production)
        return true;
    const int32 product = production->GetProduct();
    // Products up to 6 and ropes are wanted whatever the balance is.
    if (product <= kBuildMaterialCount || product == kRopes)
        return true;
    CWorldManager* world = CWorldManager::GetWorldManager();
    const int32 level = world ? world->GetHighestResidentLevel(PlayerID()) : 0;
    // Levels below 7 keep 1000. The limit itself is already too much: at level 8 a balance of 1999
    // still wants production, 2000 does not.
    int32 threshold = 1000;
    switch (level) {
    case 7: threshold = 1500; break;
    case 8: threshold = 2000; break;
    case 9: threshold = 2700; break;
    case 10: threshold = 3000; break;
    default: break;
    }
    return m_GlobalDeadList.GetBalance(product) < threshold;
}

int32 CAIRessourcenManager::GetTotalStock(int32 product) const
{
    const int32 player = PlayerID();
    int64 total = 0;
    ForEachPlayerIsland(player, [&](const CIsland& island) {
        if (const CWarehouse* warehouse = island.GetWarehouse(player))
            total += warehouse->GetStock(product, 0, true);
    });
    // Summed in 64 bits and capped, so a huge stock cannot turn negative in the 32-bit result.
    return static_cast<int32>(std::min<int64>(total, INT32_MAX));
}

bool CAIRessourcenManager::IsFarmOnResourceField(int32 guid)
{
    const CPropertyDataContainer* asset = Asset(guid);
    const CPropertyDataFarm* farm = asset ? asset->GetFarm() : nullptr;
    // Follows the farm to its field's definition and tests the resource there; a gap anywhere on
    // that path means false.
    const CPropertyDataContainer* field = farm ? Asset(farm->GetFarmFieldGUID()) : nullptr;
    const CPropertyDataResource* resource = field ? field->GetResource() : nullptr;
    return resource && resource->GetResourceKind() == 1;
}

void CAIRessourcenManager::AddSpecialProduct(int32 product)
{
    m_ProductionLine.m_SpecialProductID.push_back(product);
}

void CAIRessourcenManager::ResetProovePublicBuilding()
{
    // The keys stay in the map; only their flags are cleared.
    for (auto& [key, flag] : m_ProovePublicBuilding)
        flag = false;
}

std::string CAIRessourcenManager::GetBalanceDebugText(int32 product)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    if (!engine || product > kProductSlots - 1)
        return std::string();
    // A plain lookup instead of GetIslandDeadList, which would add an empty balance for an unknown
    // island just by showing the text.
    const auto found = m_DeadListMap.find(engine->m_CurrentIslandID);
    if (found == m_DeadListMap.end())
        return std::string();
    const int32 island = found->second.GetBalance(product);
    const int32 global = m_GlobalDeadList.GetBalance(product);
    if (island == 0 && global == 0)
        return std::string();
    char text[128];
    std::snprintf(text, sizeof(text), "%20s: %d(%d)", ProductToName(product), island, global);
    return text;
}

std::string CAIRessourcenManager::GetEntryDebugText(int32 index)
{
    const std::vector<BuildingListEntry>& sorted = m_CurrentBuildingList.m_Sorted;
    if (index < -1 || index >= static_cast<int32>(sorted.size()))
        return std::string();
    // Index -1 shows the entry taken last, the others index the sorted list.
    const BuildingListEntry& entry = index == -1 ? m_CurrentEntry : sorted[static_cast<size_t>(index)];
    std::string guids;
    for (int32 guid : entry.m_GUIDs) {
        const CPropertyDataContainer* asset = Asset(guid);
        const CPropertyDataStandard* standard = asset ? asset->GetStandard() : nullptr;
        if (!standard)
            continue;
        char part[512];
        // The text so far is printed into a separate buffer and copied back, since source and
        // target of snprintf must not overlap. Long lists are cut at 511 characters.
        std::snprintf(part, sizeof(part), "%s: %s(%d) ChainID:%d", guids.c_str(), standard->GetName().GetString(), guid,
                      entry.m_ChainID);
        guids = part;
    }
    char text[1024];
    std::snprintf(text, sizeof(text), "%s GUID: %s %d S:%d", GetBuildingListKindName(entry.m_Kind), guids.c_str(),
                  entry.m_Priority, entry.m_Started ? 1 : 0);
    return text;
}

bool CAIRessourcenManager::Serialize(CInOut& archive)
{
    const bool reading = archive.IsReading();
    // What the archive lacks must not survive from the running game: without a saved current
    // entry, for example, GetCurrentGUID gives -1 after loading.
    if (reading) {
        m_TempHNDList.clear();
        m_IgnoreOptimizeHIDList.clear();
        m_IgnoreProductionChain.clear();
        m_CurrentEntry = BuildingListEntry();
    }
    archive.SerializeArrayMember("m_TempHNDList", m_TempHNDList);
    // The island balances: a "k" with the id, then a "v" with its members.
    if (reading) {
        if (archive.HasElement("m_DeadListMap") && archive.BeginElement("m_DeadListMap")) {
            // Holds the last "k" read, so each "v" belongs to the key before it. The two must be
            // written in that order.
            int32 island = 0;
            archive.ForEachChild([&](const CZQString& name) {
                if (name == "k")
                    archive.SerializeIntText(archive.GetCurrentNode(), island);
                else if (name == "v")
                    GetIslandDeadList(island).Serialize(archive);
                return true;
            });
            archive.EndElement("m_DeadListMap");
        }
    } else {
        archive.BeginElement("m_DeadListMap");
        for (auto& [island, balance] : m_DeadListMap) {
            // The map key is const, so the archive gets a copy to work on.
            int32 id = island;
            archive.SerializeInt("k", id);
            archive.SerializeObjectMember("v", balance);
        }
        archive.EndElement("m_DeadListMap");
    }
    archive.SerializeObjectMember("m_GlobalDeadList", m_GlobalDeadList);
    if (reading) {
        // The building list is optional in the archive; cleared first, it ends up empty when the
        // element is missing.
        m_CurrentBuildingList.m_Pending.clear();
        m_CurrentBuildingList.m_Sorted.clear();
    }
    archive.SerializeObjectMember("m_CurrentBuildingList", m_CurrentBuildingList, CInOut::OPTIONAL);
    archive.SerializeObjectMember("m_ProductionLine", m_ProductionLine);
    archive.SerializeBool("m_IsLocked", m_IsLocked);
    archive.SerializeInt("m_UniqueChainID", m_UniqueChainID);
    archive.SerializeInt("m_CurBuildIndex", m_CurBuildIndex);
    archive.SerializeKeyValueMap("m_BaseProductionValue", m_BaseProductionValue);
    archive.SerializeMapMember("m_ProovePublicBuilding", m_ProovePublicBuilding);
    archive.SerializeArrayMember("m_IgnoreOptimizeHIDList", m_IgnoreOptimizeHIDList);
    archive.SerializeKeyValueMap("m_PassiveTradeList", m_PassiveTradeList);
    archive.SerializeBool("m_bIsUnderCalculation", m_bIsUnderCalculation);
    archive.SerializeArrayMember("m_IgnoreProductionChain", m_IgnoreProductionChain);
    archive.SerializeBool("m_SetHarbourMasterFlag", m_SetHarbourMasterFlag);
    // The entry handed out last stays current while nothing new is taken, so
    // a loaded game must have it too (older savegames come without it).
    if (!reading || archive.HasElement("m_CurrentEntry")) {
        if (archive.BeginElement("m_CurrentEntry")) {
            m_CurrentEntry.Serialize(archive);
            archive.EndElement("m_CurrentEntry");
        }
    }
    if (reading) {
        // The balances are rebuilt by the next island updates.
        m_GlobalDeadList.SetOwner(m_Owner);
        for (auto& [island, balance] : m_DeadListMap)
            balance.SetOwner(m_Owner);
    }
    return true;
}

// The military pattern of the city builder's special buildings.

int32 CAIRessourcenManager::PlaceMilitaryPattern()
{
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
    return -1;
}

int32 CAIRessourcenManager::GetMissingTransportShips()
{
    if (!m_Owner)
        return 0;
    const int32 playerId = m_Owner->GetPlayerID();
    CWorldManager* world = CWorldManager::GetWorldManager();
    const int32 level = world ? world->GetHighestResidentLevel(playerId) : 0;
    // One spare ship up to level 7, two at 8 and three from 9, on top of one per route. A missing
    // world counts as level 0.
    const int32 allowance = level >= 9 ? 3 : level == 8 ? 2 : 1;
    int32 bigShips = 0;
    if (const CPlayer* player = m_Owner->GetPlayer())
        for (const int32 hid : player->m_Ships) {
            const CHandle* ship = GetHandleByHID(hid);
            const CPropertyDataContainer* asset = ship ? ship->GetPropertyData() : nullptr;
            const CPropertyDataTransport* transport = asset ? asset->GetTransport() : nullptr;
            // Only ships with more than 2 slots count, with the ship's upgrades included. A ship
            // whose handle or transport data is missing adds nothing.
            bigShips += transport && transport->GetSlotCount(ship->GetUpgradeList()) > 2 ? 1 : 0;
        }
    // At level 8 with 4 routes and 5 such ships the result is 4 + 2 - 5 = 1. It turns negative
    // when there are more ships than needed.
    return static_cast<int32>(m_Owner->m_TransportManager.m_TransportRoutes.size()) + allowance - bigShips;
}
