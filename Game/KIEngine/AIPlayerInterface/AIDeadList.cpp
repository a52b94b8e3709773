/*
 * Keeps a ledger of net and gross rates per product for an island, and a catalogue of building
 * chains that can make a product. ComputeIslandBalance starts from zero, books the residents'
 * demand as negative net, then adds the output of farms and factories and takes off their raw
 * materials; Add sums such ledgers. The catalogue fills on demand: GetChain asks SelectChain, and
 * if no chain of the product is held, BuildChains starts a recursive search of the asset
 * definitions in which AddChain stores and scores each finished path. Neither balance nor chains
 * are saved, so both must be worked out again after loading.
 */
#include "Game/KIEngine/AIPlayerInterface/AIDeadList.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"
#include "data/UpgradedValue.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

// Dividend of the rates: a production time of 40000 gives 60000000 / 40000 = 1500, so a shorter
// time means a higher rate.
constexpr int32 kRateUnit = 60000000;

const CPropertyDataContainer* Asset(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

bool HasResourceKind1(int32 guid)
{
    // A GUID of 0 or below counts as no reference and is not looked up.
    const CPropertyDataContainer* asset = guid > 0 ? Asset(guid) : nullptr;
    const CPropertyDataResource* resource = asset ? asset->GetResource() : nullptr;
    return resource && resource->GetResourceKind() == 1;
}

bool HasResource(int32 guid)
{
    const CPropertyDataContainer* asset = guid > 0 ? Asset(guid) : nullptr;
    return asset && asset->GetResource();
}

} // namespace

int32 GetAIBuildingOutput(int32 guid)
{
    const CPropertyDataContainer* asset = Asset(guid);
    const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
    // The empty feature list asks for the time without upgrades, so this rate can differ from the
    // one ComputeIslandBalance books for an upgraded building. A time above 60000000 ends as 0
    // through the integer division.
    const int32 time = production ? production->GetProductionTime(SFeatureList()) : 0;
    return time >= 1 ? kRateUnit / time : 0;
}

CAIDeadList::CAIDeadList() : m_Balance(kSlotCount) {}

void CAIDeadList::SetOwner(CAIComputer* owner)
{
    // The demand flags survive a change of owner; just the balance is cleared.
    m_Owner = owner;
    ResetBalance();
}

void CAIDeadList::ResetBalance()
{
    // assign sets the size as well as the contents. ComputeIslandBalance indexes the slots
    // directly and relies on that.
    m_Balance.assign(kSlotCount, SSlot());
}

int32 CAIDeadList::GetBalance(int32 product) const
{
    return product >= 0 && product < kSlotCount && product < static_cast<int32>(m_Balance.size())
               ? m_Balance[static_cast<size_t>(product)].m_Net
               : 0;
}

int32 CAIDeadList::GetProduction(int32 product) const
{
    return product >= 0 && product < kSlotCount && product < static_cast<int32>(m_Balance.size())
               ? m_Balance[static_cast<size_t>(product)].m_Gross
               : 0;
}

void CAIDeadList::AddToSlot(int32 product, int32 net, int32 gross)
{
    // A product outside the slots is ignored silently, so callers can pass a product straight from
    // the assets.
    if (product < 0 || product >= kSlotCount || product >= static_cast<int32>(m_Balance.size()))
        return;
    m_Balance[static_cast<size_t>(product)].m_Net += net;
    m_Balance[static_cast<size_t>(product)].m_Gross += gross;
}

void CAIDeadList::Add(const CAIDeadList& other)
{
    // The smallest of the three sizes bounds the loop, so neither list is read or written past its
    // end. Owner and demand flags are not merged.
    const size_t count = std::min({other.m_Balance.size(), m_Balance.size(), static_cast<size_t>(kSlotCount)});
    for (size_t i = 0; i < count; ++i) {
        m_Balance[i].m_Net += other.m_Balance[i].m_Net;
        m_Balance[i].m_Gross += other.m_Balance[i].m_Gross;
    }
}

void CAIDeadList::Assign(const CAIDeadList& other)
{
    // Copies slots only. Slots of this list beyond the count keep their old values, and the owner
    // stays.
    const size_t count = std::min({other.m_Balance.size(), m_Balance.size(), static_cast<size_t>(kSlotCount)});
    for (size_t i = 0; i < count; ++i)
        m_Balance[i] = other.m_Balance[i];
}

void CAIDeadList::ComputeIslandBalance(int32 islandId, const std::vector<int32>& ownObjects)
{
    // Cleared before the checks, so each early return below leaves a zero ledger instead of the
    // figures of an earlier call.
    ResetBalance();
    CWorldManager* world = CWorldManager::GetWorldManager();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    if (!island || !m_Owner)
        return;
    const int32 player = m_Owner->GetPlayerID();
    if (player < 0 || player > 29 || !m_Owner->GetPlayer())
        return;

    // Consumption of the residents of levels 3 to 10.
    bool residents = false;
    // One resident on one of these levels is enough to stop the loop. Player IDs from
    // RESIDENT_PLAYER_COUNT up are not looked up in the level lists, so they book no demand here.
    for (int32 level = 3; level <= 10 && !residents; ++level)
        residents = player < CIsland::RESIDENT_PLAYER_COUNT && island->CountPerLevelList(level, player) > 0;
    if (CWarehouse* warehouse = residents ? island->GetWarehouse(player) : nullptr) {
        const CProfileDataBuild* build = m_Owner->GetBuildProfile();
        for (int32 product = 0; product < kSlotCount; ++product) {
            // The owner's name for the residents' demand rate.
            const int32 rate = warehouse->GetConsumptionPerMinute(product);
            if (rate <= 0)
                continue;
            // The factor is a percentage; without a profile or with an entry of 0 the plain rate
            // is used, as 100.
            int32 factor = build ? build->GetOverproductionfactor(product) : 0;
            if (factor == 0)
                factor = 100;
            // Dividing by -100 turns demand into a negative net: a rate of 2000 with factor 120
            // gives 2000 * 120 / -100 = -2400. The 64-bit product avoids overflow. A plain
            // assignment is enough because the slots were just reset, and gross stays 0 since
            // nothing was produced.
            m_Balance[static_cast<size_t>(product)].m_Net =
                static_cast<int32>(static_cast<int64>(rate) * factor / -100);
        }
    }

    // Production of the farms and factories, less their raw materials.
    for (int32 hid : ownObjects) {
        CHandle* object = GetHandleByHID(hid, world);
        if (!IsLivingObject(object) || object->GetIslandID() != islandId)
            continue;
        if (object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING) || object->GetProperty(PROPERTYTYPE_MILITARYOBJECT))
            continue;
        if (!object->GetProperty(PROPERTYTYPE_FARM) && !object->GetProperty(PROPERTYTYPE_FACTORY))
            continue;
        const CPropertyDataContainer* asset = object->GetPropertyData();
        const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
        if (!asset || !asset->GetStandard() || !production)
            continue;
        // The building's own upgrades count here, for the time as well as for the raw material
        // needs below.
        const SFeatureList features = object->GetUpgradeList();
        const int32 time = production->GetProductionTime(features);
        // A building without a production time has no rate here.
        if (time < 1)
            continue;
        const int32 output = kRateUnit / time;
        // Output raises net and gross alike, while the raw materials below pass a gross of 0. So
        // GetProduction tells what is made on the island even when GetBalance is negative.
        AddToSlot(production->GetProduct(), output, output);
        if (const CPropertyDataFactory* factory = asset->GetFactory()) {
            // The need is in thousandths of the output: output 2000 with a need of 500 books 2000
            // * 500 / -1000 = -1000 on the raw material.
            if (factory->GetRawMaterial1() != 0)
                AddToSlot(factory->GetRawMaterial1(),
                          static_cast<int32>(static_cast<int64>(output) * factory->GetRawNeeded1(features) / -1000), 0);
            if (factory->GetRawMaterial2() != 0)
                AddToSlot(factory->GetRawMaterial2(),
                          static_cast<int32>(static_cast<int64>(output) * factory->GetRawNeeded2(features) / -1000), 0);
        }
    }
}

bool CAIDeadList::Serialize(CInOut& archive)
{
    // The balance is not in the archive, so reading leaves it at zero until it is computed again.
    // A missing element is no error and leaves the flags empty.
    if (archive.IsReading()) {
        ResetBalance();
        m_DemandProduct.clear();
        if (!archive.HasElement("m_DemandProduct") || !archive.BeginElement("m_DemandProduct"))
            return true;
        {
            int32 product = 0;
            archive.ForEachChild([&](const CZQString& name) {
                CXMLNode* node = archive.GetCurrentNode();
                if (name == "k") {
                    // The key is kept outside the callback because key and value are separate
                    // children: a "v" belongs to the last "k" before it.
                    product = ProductFromName(node->GetText().GetString(), 0);
                } else if (name == "v") {
                    bool flag = false;
                    archive.SerializeBoolText(node, flag);
                    // A product outside the 68 slots drops its flag instead of adding a map entry.
                    if (product >= 0 && product < kSlotCount)
                        m_DemandProduct[product] = flag;
                }
                return true;
            });
        }
        archive.EndElement("m_DemandProduct");
        return true;
    }
    archive.BeginElement("m_DemandProduct");
    for (auto& [product, flag] : m_DemandProduct) {
        CZQString name(ProductToName(product));
        bool value = flag;
        archive.SerializeString("k", name);
        archive.SerializeBool("v", value);
    }
    archive.EndElement("m_DemandProduct");
    return true;
}

SAIProductionChain* CAIDemandProductionLine::SelectChain(int32 product, bool& exists)
{
    exists = false;
    CWorldManager* world = CWorldManager::GetWorldManager();
    const int32 player = m_Owner ? m_Owner->GetPlayerID() : -1;
    SAIProductionChain* best = nullptr;
    for (const std::unique_ptr<SAIProductionChain>& chain : m_Chains) {
        if (chain->m_Product != product)
            continue;
        // Set before the buildable test, so GetChain can tell "known but not allowed now" from
        // "never searched" and does not search again in the first case.
        exists = true;
        bool buildable = true;
        // One GUID the player may not build rules out the whole chain, and so does a missing
        // world.
        for (const BuildingListEntry& entry : chain->m_Entries)
            for (int32 guid : entry.m_GUIDs)
                buildable = buildable && world && world->CanPlayerBuild(guid, player, -1);
        if (!buildable || chain->m_Score >= 99999)
            continue;
        // The lowest score wins; on a tie the chain found first stays.
        if (!best || chain->m_Score < best->m_Score)
            best = chain.get();
    }
    return best;
}

SAIProductionChain* CAIDemandProductionLine::GetChain(int32 product)
{
    bool exists = false;
    SAIProductionChain* chain = SelectChain(product, exists);
    // A null chain is returned as it is if the product is in the catalogue. The pointer stays
    // owned by m_Chains and lives until Serialize reads, which clears the list.
    if (exists)
        return chain;
    BuildChains(product);
    return SelectChain(product, exists);
}

void CAIDemandProductionLine::BuildChains(int32 product)
{
    SSearch start;
    // The wanted product is the first open one. BuildChains appends without looking for existing
    // chains, so GetChain calls it only when there are none.
    start.m_Open.push_back(product);
    SearchChains(product, start);
}

void CAIDemandProductionLine::SearchChains(int32 product, const SSearch& state)
{
    // No open product is left, so each one has a producer and the path is complete. A product
    // without any producer ends its branch without a chain.
    if (state.m_Open.empty()) {
        AddChain(product, state);
        return;
    }
    const int32 wanted = state.m_Open.front();
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    if (!assets)
        return;
    for (const auto& [guid, asset] : assets->GetAssets()) {
        const CPropertyDataWareProduction* production = asset ? asset->GetWareProduction() : nullptr;
        const CPropertyDataObject* objectData = asset ? asset->GetObject() : nullptr;
        if (!production || !objectData || !asset->GetStandard() || production->GetProduct() != wanted)
            continue;
        // Each producer continues on its own copy of the state, so branches do not mix: two
        // producers of the product and three of its one raw material give 2 * 3 = 6 chains.
        SSearch next = state;
        next.m_Open.erase(next.m_Open.begin());
        const int32 time = production->GetProductionTime(SFeatureList());
        // Without a usable time the search assumes 1000, whereas ComputeIslandBalance skips such a
        // building.
        const int32 output = time < 1 ? 1000 : kRateUnit / time;
        const auto needed = next.m_Needed.find(wanted);
        // Buildings needed, rounded down but at least 1: a need of 4000 at output 2000 gives 2, a
        // need of 3000 gives 1. The first product has no need entry and gets 1. The test for 0
        // guards the division.
        const int32 count = needed != next.m_Needed.end() && output != 0 ? std::max(needed->second / output, 1) : 1;
        next.m_Path.insert(next.m_Path.end(), static_cast<size_t>(count), guid);
        next.m_Producer[wanted] = guid;
        next.m_Output[guid] = output;
        // The later tests override the earlier ones. AddChain maps -999, -998 and 2 to the same
        // entry kind.
        int32 position = objectData->GetObjectPosition();
        if (const CPropertyDataFarm* farm = asset->GetFarm(); farm && HasResourceKind1(farm->GetFarmFieldGUID()))
            position = -999;
        if (objectData->GetObjectPosition() == 8)
            position = -998;
        if (objectData->GetSnapToGUID() > 0 && HasResource(objectData->GetSnapToGUID()))
            position = 2;
        next.m_PositionKind[guid] = position;
        if (const CPropertyDataFactory* factory = asset->GetFactory()) {
            const SFeatureList features;
            const int32 producer = guid;
            // Each raw material adds its need to the open products.
            auto addRaw = [&](int32 raw, int32 perThousand, std::map<int32, int32>& rawOf,
                              std::map<int32, int32>& amountOf) {
                if (raw == 0)
                    return;
                // Need for all copies of this producer: 500 per thousand, 2 buildings and output
                // 2000 give 500 * 2 * 2000 / 1000 = 2000.
                const int32 amount = static_cast<int32>(static_cast<int64>(perThousand) * count * output / 1000);
                next.m_Needed[raw] += amount;
                next.m_Open.push_back(raw);
                rawOf[producer] = raw;
                amountOf[producer] = amount;
            };
            addRaw(factory->GetRawMaterial1(), factory->GetRawNeeded1(features), next.m_Raw1, next.m_RawAmount1);
            addRaw(factory->GetRawMaterial2(), factory->GetRawNeeded2(features), next.m_Raw2, next.m_RawAmount2);
        }
        SearchChains(product, next);
    }
}

void CAIDemandProductionLine::AddChain(int32 product, const SSearch& state)
{
    auto chain = std::make_unique<SAIProductionChain>();
    chain->m_Product = product;
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    int32 radiusSum = 0;
    // The path starts with the final producer and new raw producers go to its end, so walking it
    // backwards puts the final producer last.
    for (auto guid = state.m_Path.rbegin(); guid != state.m_Path.rend(); ++guid) {
        BuildingListEntry entry;
        entry.m_GUIDs.push_back(*guid);
        entry.m_Kind = state.m_Raw1.count(*guid) || state.m_Raw2.count(*guid) ? 4 : 3;
        const auto position = state.m_PositionKind.find(*guid);
        const int32 kind = position != state.m_PositionKind.end() ? position->second : 0;
        if (kind == 2 || kind == -999 || kind == -998)
            entry.m_Kind = 8;
        else if (kind == 3)
            entry.m_Kind = 7;
        else if (kind == 5)
            entry.m_Kind = 6;
        const CPropertyDataContainer* asset = assets ? assets->FindByGUID(*guid) : nullptr;
        if (const CPropertyDataBuildCost* cost = asset ? asset->GetBuildCost() : nullptr)
            chain->m_Cost += cost->GetMoneyCost(SFeatureList());
        if (asset && asset->GetFarm() && asset->GetInfluence())
            radiusSum += asset->GetInfluence()->GetInfluenceRadius(SFeatureList());
        chain->m_Entries.push_back(entry);
    }
    // Linked only after the last push_back, since a growing vector moves its entries and would
    // leave the pointers dangling. For the same reason m_Entries must not grow or shrink later.
    for (size_t i = 0; i + 1 < chain->m_Entries.size(); ++i)
        chain->m_Entries[i].m_ChainLink = &chain->m_Entries[i + 1];
    // Repeated buildings count each time in both sums. A radius sum of 5 and a cost of 300 give
    // 10000 - 500 - 300 = 9200.
    chain->m_Score = 10000 - 100 * radiusSum - chain->m_Cost;
    if (!state.m_Path.empty()) {
        // The front of the path is the final producer, so this is the output of one such building.
        const auto output = state.m_Output.find(state.m_Path.front());
        chain->m_Output = output != state.m_Output.end() ? output->second : 0;
    }
    m_Chains.push_back(std::move(chain));
}

bool CAIDemandProductionLine::Serialize(CInOut& archive)
{
    if (archive.IsReading()) {
        // Clearing the chains makes pointers from GetChain invalid; the next GetChain for a
        // product searches again.
        m_Chains.clear();
        m_SpecialProductID.clear();
    }
    archive.SerializeArrayMember("m_SpecialProductID", m_SpecialProductID);
    return true;
}
