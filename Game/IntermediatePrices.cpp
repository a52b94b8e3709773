/*
 * Turns what warehouses offer for sale into the market prices of the goods. Construction seeds one
 * table with the base prices of items and assets, and Recompute then fills in the goods. Tick
 * counts game time and calls Recompute whenever the count lands on a whole interval; item and
 * asset entries stay as seeded. On loading, Serialize has to run before SerializeCounter, because
 * the first resets the counter that the second restores.
 */
#include "Game/IntermediatePrices.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/WarePrices.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"

#include <utility>
#include <vector>

namespace
{
// Seconds of game time between two recomputations without (valid) data.
constexpr int32 kDefaultInterval = 10;
// Intervals are whole seconds, so a counter that grows from 0 in these steps meets each multiple
// of the interval exactly.
constexpr int32 kTickMs = 100;

// Tons the warehouse offers of the product: what its active sell slot holds
// above the quantity, or a party's offered trade ware in stock.
int32 OfferedTons(const CWarehouse& warehouse, const CPlayer& owner, int32 product)
{
    // An owner with a nonzero nation is asked through its trade ware table, not through the
    // warehouse's trade slots. Without party data, an entry or an offer it supplies nothing.
    if (owner.m_NationID != 0) {
        CThirdPartyData::STradeWare entry;
        const CThirdPartyData* party = owner.GetThirdPartyData();
        if (party && party->FindTradeWare(product, entry) && entry.m_Offer)
            return warehouse.GetStock(product, 0, true) / 1000;
        return 0;
    }
    const int32 slot = warehouse.FindActiveTradeSlot(product);
    if (slot < 0)
        return 0;
    const STradeSlot& trade = warehouse.GetTradeSlot(slot);
    // Trade type -1 marks a slot that sells; a slot of another type adds no supply.
    if (trade.m_tradeType != -1)
        return 0;
    // Capacity and stock are both divided by 1000 first, so that the helper gets them in the same
    // unit.
    return GetTradeSlotOpenAmount(warehouse.GetCapacity() / 1000, trade, product,
                                  warehouse.GetStock(product, 0, true) / 1000);
}
} // namespace

CIntermediatePrices::CIntermediatePrices(CGameEngine* engine) : m_Engine(engine) { Init(); }

void CIntermediatePrices::Init()
{
    if (CFeatureDefinitions* features = CFeatureDefinitions::GetInstance())
        for (const auto& [guid, feature] : features->GetFeatures())
            if (feature && feature->GetItem())
                m_Prices[guid] = GetWareBasePrices(guid);
    if (CAssetDefinitions* assets = CAssetDefinitions::GetInstance())
        for (const CPropertyDataContainer* asset : assets->GetGroupAssetList(CPropertyDataTradingPrice::GROUP_ID))
            if (const CPropertyDataStandard* standard = asset->GetStandard())
                m_Prices[standard->GetGUID()] = GetWareBasePrices(standard->GetGUID());
    // Without an engine there are no warehouses to add up, so the goods simply get their base
    // prices, provided the balancing data is there.
    Recompute();
}

void CIntermediatePrices::Tick()
{
    m_Counter += kTickMs;
    const CPropertyDataPriceBalancing* balancing = GetPriceBalancing();
    int32 interval = balancing ? balancing->GetPriceCalculatingInterval() : kDefaultInterval;
    // 0 or less is no valid interval: it would divide by zero.
    if (interval <= 0)
        interval = kDefaultInterval;
    // With an interval of 10 this holds at 10000, 20000 and so on, every hundredth tick. The
    // product is formed in 64 bits so that a long interval cannot overflow.
    if (m_Counter % (static_cast<int64>(interval) * 1000) == 0)
        Recompute();
}

void CIntermediatePrices::Recompute()
{
    const CPropertyDataPriceBalancing* balancing = GetPriceBalancing();
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!balancing)
        return;
    // Islands in id order, players 0..29: every machine sums alike.
    std::vector<std::pair<const CIsland*, int32>> warehouses;
    if (world) {
        for (const auto& [id, island] : world->GetIslands()) {
            for (int32 player = 0; island && player < CIsland::PLAYER_COUNT; ++player) {
                const std::vector<int32>& list = island->GetBuildingList(CIsland::CATEGORY_KONTOR, player);
                // One building per island and player is enough: the stock is kept per island and
                // player, so a second entry would count the same goods twice.
                if (!list.empty() && list.front() >= 0)
                    warehouses.emplace_back(island, list.front());
            }
        }
    }
    for (int32 product = 1; product < kProductCount; ++product) {
        int64 supply = 0;
        for (const auto& [island, hid] : warehouses) {
            // The owner comes from the object itself. An object that is gone gives owner -1 and
            // adds no supply.
            const CHandle* object = GetHandleByHID(hid, world);
            const int32 owner = object ? object->m_PlayerID : -1;
            const CPlayer* player = owner >= 0 && owner < CIsland::PLAYER_COUNT ? m_Engine->GetPlayer(owner) : nullptr;
            const CWarehouse* warehouse = player ? island->GetWarehouse(owner) : nullptr;
            if (warehouse)
                supply += OfferedTons(*warehouse, *player, product);
        }
        const CPricePair base = GetWareBasePrices(product);
        // Supply lowers the price in thousandths of the base: base 200, factor 2 and 100 tons give
        // 200 - 200 * 2 * 100 / 1000 = 160. Dividing last keeps small effects from being rounded
        // away early.
        const int64 gold = base.m_goldPrice -
                           static_cast<int64>(base.m_goldPrice) * balancing->GetDemandSupplyFactor() * supply / 1000;
        // The honour price does not react to supply.
        m_Prices[product] = CPricePair(SaturateToInt32(gold), base.m_honourPrice);
    }
}

CPricePair CIntermediatePrices::Lookup(int32 key) const
{
    // Searches without inserting, so that asking for an unknown key does not grow the saved table.
    const auto found = m_Prices.find(key);
    return found != m_Prices.end() ? found->second : CPricePair();
}

bool CIntermediatePrices::Serialize(CInOut& ar)
{
    if (ar.IsReading())
        m_Counter = 0;
    return ar.SerializeKeyValuePairs(m_Prices);
}

bool CIntermediatePrices::SerializeCounter(CInOut& ar)
{
    // A savegame without the element restarts the schedule at 0.
    int64 counter = ar.IsReading() ? 0 : m_Counter;
    // Works on a local copy, so a failed call leaves the member untouched.
    if (!ar.SerializeInt64("m_intermediatePricesCounter", counter, ar.IsReading() ? CInOut::OPTIONAL : 0))
        return false;
    // A negative count is no schedule a game reaches: start again.
    m_Counter = counter >= 0 ? counter : 0;
    return true;
}
