/*
 * Prices wares, items, ships and whole islands. Base prices come from the balancing data, item
 * features and trading price assets; trade prices come from the market table handed in, scaled by
 * a percentage and held within a range. Prices stay pairs of gold and honour until GoldValue folds
 * the honour into gold. Percentages are multiplied before the division by 100, in 64 bits where
 * the range and value sums are formed, and saturated to 32 bits at the end. Absent data leads to a
 * fallback value, so callers have to know each function's own.
 */
#include "Game/Island/WarePrices.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/UpgradedValue.h"
#include "engine/files/EngineFile.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
constexpr int32 kCorsairNation = 4;
constexpr uint32 kPriceMapOpenFlags = ENGINEFILE_ACCESS_WRITE | ENGINEFILE_CREATE_ALWAYS;

// Only a key that passes this test may index the product rows of the balancing data.
bool IsProduct(int32 key) { return key >= 0 && key < kProductCount; }

const CFeatureDataItem* FindItem(int32 key)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature = features ? features->GetFeature(key) : nullptr;
    return feature ? feature->GetItem() : nullptr;
}

const CPropertyDataTradingPrice* FindTradingPrice(int32 key)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CPropertyDataContainer* asset = assets ? assets->FindByGUID(key) : nullptr;
    return asset ? asset->GetTradingPrice() : nullptr;
}

// The table's own engine goes before the global one. Both can be null, so callers check the
// result.
CGameEngine* EngineOf(const CIntermediatePrices& table)
{
    return table.GetGameEngine() ? table.GetGameEngine() : g_GameEngine;
}

// gold + honour x "HonourToGoldFactor" / 100 in 64 bits.
int64 GoldValue(const CPropertyDataPriceBalancing& balancing, const CPricePair& price)
{
    // The honour part is truncated: at a factor of 250, 10 gold and 3 honour are worth 10 + 7 =
    // 17.
    return price.m_goldPrice + static_cast<int64>(price.m_honourPrice) * balancing.GetHonourToGoldFactor() / 100;
}
} // namespace

const CPropertyDataPriceBalancing* GetPriceBalancing()
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    if (!assets)
        return nullptr;
    // The first asset of the group wins; the property definitions' defaults serve only when the
    // group has none. Null means that neither source exists, and callers have to expect it.
    const auto& list = assets->GetGroupAssetList(CPropertyDataPriceBalancing::GROUP_ID);
    if (!list.empty())
        return list.front()->GetPriceBalancing();
    const CPropertyDataContainer* defaults = assets->GetPropertyDefinitions();
    return defaults ? defaults->GetPriceBalancing() : nullptr;
}

CPricePair GetWareBasePrices(int32 key)
{
    // Later sources override earlier ones, each for one currency: an item feature replaces the
    // honour, a trading price the gold. A pair can therefore mix two sources, and a key unknown to
    // all of them yields the default pair.
    CPricePair price;
    if (const CPropertyDataPriceBalancing* balancing = GetPriceBalancing(); balancing && IsProduct(key)) {
        const ProductPriceRecord& row = balancing->GetProductPrice(key);
        price = {row.m_BaseGoldPrice, row.m_BaseHonourPrice};
    }
    if (const CFeatureDataItem* item = FindItem(key))
        price.m_honourPrice = item->GetItemHonourPrice();
    if (const CPropertyDataTradingPrice* trading = FindTradingPrice(key))
        price.m_goldPrice = trading->GetBaseGoldPrice();
    return price;
}

CPricePair GetWareScaledPrices(int32 key)
{
    const CPricePair base = GetWareBasePrices(key);
    const CPropertyDataPriceBalancing* balancing = GetPriceBalancing();
    // The factor belongs to a product row, so other keys get their base prices unscaled.
    if (!balancing || !IsProduct(key))
        return base;
    return ScalePricePairPercent(base, balancing->GetProductPrice(key).m_PassiveTradeBasePriceFactor);
}

void GetWarePriceRange(int32 key, int32& minGold, int32& maxGold)
{
    // The key may be a GUID or already a product index; when no index is found for it, it is used
    // as it stands.
    const int32 index = GetWareIndex(key);
    const int32 i = index == -1 ? key : index;
    if (const CPropertyDataPriceBalancing* balancing = GetPriceBalancing(); balancing && IsProduct(i)) {
        const ProductPriceRecord& row = balancing->GetProductPrice(i);
        // Held in 64 bits so that the product with the factor can't overflow. A base of 200 with
        // factors 50 and 150 gives the range 100 to 300.
        const int64 gold = GetWareBasePrices(i).m_goldPrice;
        minGold = SaturateToInt32(gold * row.m_MinTradingPriceFactor / 100);
        maxGold = SaturateToInt32(gold * row.m_MaxTradingPriceFactor / 100);
        return;
    }
    if (const CFeatureDataItem* item = FindItem(i)) {
        minGold = item->GetItemMinPrice();
        maxGold = item->GetItemMaxPrice();
        return;
    }
    // -1 in both limits tells the caller that no range is known.
    minGold = -1;
    maxGold = -1;
}

CPricePair ComputeWarePrice(int32 key, const CIntermediatePrices& table, int32 partner, int32 trader, bool direction)
{
    const CPricePair base = GetWareBasePrices(key);
    const CPropertyDataPriceBalancing* balancing = GetPriceBalancing();
    // These limits stay for a key that is neither a product nor an item, so its price has no real
    // upper bound.
    int32 low = 0;
    int32 high = INT32_MAX;
    if (balancing && IsProduct(key)) {
        const ProductPriceRecord& row = balancing->GetProductPrice(key);
        low = SaturateToInt32(static_cast<int64>(row.m_MinTradingPriceFactor) * base.m_goldPrice / 100);
        high = SaturateToInt32(static_cast<int64>(base.m_goldPrice) * row.m_MaxTradingPriceFactor / 100);
    } else if (const CFeatureDataItem* item = FindItem(key)) {
        low = item->GetItemMinPrice();
        high = item->GetItemMaxPrice();
    }
    const CGameEngine* engine = EngineOf(table);
    const int32 percent = engine ? engine->GetTradePricePercentage(trader, partner, key, direction) : 100;
    // The percentage is applied before the clamp, so it can't push a price out of the range: 280
    // at 120 percent becomes 336 and, with a limit of 300, ends at 300.
    CPricePair price = ScalePricePairPercent(table.Lookup(key), percent);
    // Both currencies share the one range.
    if (base.m_goldPrice != 0)
        price.m_goldPrice = CPricePair::Clamp(price.m_goldPrice, low, high);
    // A ware without base honour is left out, because the clamp would lift its honour from 0 to
    // the lower limit of the gold range.
    if (base.m_honourPrice != 0)
        price.m_honourPrice = CPricePair::Clamp(price.m_honourPrice, low, high);
    // Every unit stays tradable.
    if (!balancing || GoldValue(*balancing, price) == 0)
        price.m_goldPrice = 1;
    return price;
}

int32 PriceValueInGold(const CPricePair& price)
{
    const CPropertyDataPriceBalancing* balancing = GetPriceBalancing();
    return balancing ? SaturateToInt32(GoldValue(*balancing, price)) : 0;
}

// Adds up the object's market price, cargo, items and hitpoints, and only then applies the ship
// trade percentage of the trader's profile, which therefore covers the whole sum. A result of 0
// means that there is no such object or that it has no trading price; a priced object is worth at
// least 1.
int32 GetObjectTradePrice(int32 hid, const CIntermediatePrices& table, int32 partner, int32 trader, bool direction)
{
    CGameEngine* engine = EngineOf(table);
    CHandle* object = engine ? GetHandleByHID(hid, engine->GetWorldManager()) : nullptr;
    const CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataTradingPrice* trading = asset ? asset->GetTradingPrice() : nullptr;
    // Past this check the engine, the object and its asset are known to exist, and the code below
    // uses them without testing.
    if (!trading)
        return 0;
    // The asset's limits bound the gold alone; the honour is taken from the table as it is.
    const CPricePair stored = table.Lookup(object->m_GUID);
    CPricePair value(
        CPricePair::Clamp(stored.m_goldPrice, trading->GetMinTradingPrice(), trading->GetMaxTradingPrice()),
        stored.m_honourPrice);
    const CPropertyDataTransport* transportData = asset->GetTransport();
    const auto* transport = static_cast<const CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT));
    if (transport && transportData) {
        const int32 slots = transportData->GetSlotCount(object->m_Upgrades.GetFeatures());
        for (int32 slot = 0; slot < slots; ++slot) {
            int32 ware = 0;
            int32 amount = 0;
            // Each ware is clamped and scaled as a single unit before the amount is multiplied in,
            // so the range holds per unit, not per slot.
            if (transport->GetSlot(slot, ware, amount) && ware != 0)
                value += ComputeWarePrice(ware, table, partner, trader, direction) * amount;
        }
    }
    if (const auto* items = static_cast<const CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER))) {
        for (int32 slot = 0; slot < items->GetSlotCount(); ++slot)
            if (const int32 guid = items->GetSlotItem(slot); guid > 0)
                value += ComputeWarePrice(guid, table, partner, trader, direction);
    }
    const CPropertyDataPriceBalancing* balancing = GetPriceBalancing();
    if (const CPropertyHitpoints* hitpoints = object->GetHitpointsProperty(); balancing && hitpoints) {
        // The shift drops the 12 fraction bits, and the rest amounts to a division by 100, so
        // fewer than 100 hitpoints add nothing. 2000 hitpoints give 20 points; at a factor of 300
        // these add 60 gold.
        const int64 points = (hitpoints->m_HitpointsR >> 12) * 100 / 10000;
        value.m_goldPrice = SaturateToInt32(value.m_goldPrice + points * balancing->GetHitpointsToGoldFactor() / 100);
    }
    const CPlayer* traderPlayer = engine->GetPlayer(trader);
    const CProfileDataContainer* profile = traderPlayer ? traderPlayer->GetProfileData() : nullptr;
    if (const CProfileDataShipTrade* shipTrade = profile ? profile->GetShipTrade() : nullptr) {
        // The worth already contains the honour converted to gold, while value keeps its honour
        // part.
        const int64 worth = PriceValueInGold(value);
        // True takes the profile's sell percentage, false its buy percentage. The upgrade step
        // exists on the sell side alone and uses the partner's upgrades, not the trader's.
        if (direction) {
            int32 gold = SaturateToInt32(shipTrade->GetShipSellPricePercentage() * worth / 100);
            const CPlayer* partnerPlayer = engine->GetPlayer(partner);
            if (traderPlayer->m_NationID == kCorsairNation && partnerPlayer)
                UpgradeCorsairShipTradePrice(gold, partnerPlayer->m_GlobalUpgrades.GetFeatures());
            value.m_goldPrice = gold;
        } else {
            value.m_goldPrice = SaturateToInt32(shipTrade->GetShipBuyPricePercentage() * worth / 100);
        }
    }
    if (!balancing)
        return 1;
    // After the trader's adjustment the honour is inside the gold already and
    // is counted once more here, as the game has always priced it.
    const int64 result = GoldValue(*balancing, value);
    return result >= 1 ? SaturateToInt32(result) : 1;
}

// Values a player's holdings by base prices, not by the market. A result of 0 stands for an
// invalid island or player or for no warehouse building; once there is one, the result is at least
// 1.
int32 GetIslandPropertyValue(CGameEngine* engine, int32 islandId, int32 player)
{
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    // The player number is checked here, before it is used to ask for the warehouse.
    if (!island || player < 0 || player >= CIsland::PLAYER_COUNT)
        return 0;
    const CWarehouse* warehouse = island->GetWarehouse(player);
    CHandle* building = warehouse ? GetHandleByHID(island->GetWarehouseHID(player), world) : nullptr;
    if (!building)
        return 0;
    CPricePair sum;
    std::vector<int32> hids;
    island->CollectObjects(player, hids);
    for (int32 hid : hids)
        if (const CHandle* object = GetHandleByHID(hid, world))
            sum += GetWareBasePrices(object->m_GUID);
    // The stock is in thousandths of the priced unit, and a started unit is dropped: 2999 counts
    // as 2.
    for (int32 product = 0; product < kProductCount; ++product)
        sum += GetWareBasePrices(product) * (warehouse->GetStock(product, 0, true) / 1000);
    if (const auto* items = static_cast<const CPropertyItemContainer*>(building->GetProperty(PROPERTYTYPE_ITEMCONTAINER)))
        for (int32 slot = 0; slot < items->GetSlotCount(); ++slot)
            sum += GetWareBasePrices(items->GetSlotItem(slot));
    for (const SItemRecord& record : warehouse->GetItems())
        sum += GetWareBasePrices(record.ItemGUID) * record.Count;
    for (int32 value : island->GetResourceObjectList())
        sum += GetWareBasePrices(value);
    const CPropertyDataPriceBalancing* balancing = GetPriceBalancing();
    // Honour is converted once for the whole sum, so small amounts aren't lost one by one: at a
    // factor of 50, two entries of 1 honour give 1 gold, whereas converted singly they would give
    // 0.
    const int64 gold = balancing ? GoldValue(*balancing, sum) : 0;
    return gold > 0 ? SaturateToInt32(gold) : 1;
}

void ExportPriceMap(const CIntermediatePrices& table, int32 partner, int32 trader, bool direction)
{
    CEngineFile file;
    // The flags create the file anew on each export; if it can't be opened, the export ends
    // without a message.
    if (!file.OpenA("PriceMap.csv", kPriceMapOpenFlags))
        return;
    file.WriteString("Produkt; Basispreis(Gold/Ruhm); Zwischenpreis; Handelspreis\n");
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* texts = gui ? gui->GetTextEngine() : nullptr;
    for (const auto& [key, market] : table.GetPrices()) {
        const int32 index = GetWareIndex(key);
        const bool productGUID = index != -1;
        if ((g_pGUIBalancing && productGUID && index == 0) || (!productGUID && key <= 0))
            continue;
        // ComputeWarePrice finds a product's row only by index, so a product GUID is replaced by
        // its index here; other keys go in unchanged.
        const int32 n = productGUID ? index : key;
        const CPricePair base = GetWareBasePrices(key);
        const CPricePair trade = ComputeWarePrice(n, table, partner, trader, direction);
        const CZQString name(texts ? texts->GetText(static_cast<uint32>(key)) : CZQStringW());
        // Six numbers of at most 11 characters and 16 characters of separators make 82, so the
        // buffer holds any values.
        char prices[128];
        std::snprintf(prices, sizeof(prices), "; %3d / %3d; %3d / %3d; %3d / %3d\n", base.m_goldPrice,
                      base.m_honourPrice, market.m_goldPrice, market.m_honourPrice, trade.m_goldPrice,
                      trade.m_honourPrice);
        // The name goes in whole: a long text is never cut by a format buffer.
        file.WriteString((std::string(name.GetString()) + prices).c_str());
    }
    file.Close();
}
