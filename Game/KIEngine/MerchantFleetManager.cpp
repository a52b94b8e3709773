/*
 * Serves the third parties' fleets in three steps: choosing the players to visit, ordering a
 * player's warehouses into a route and trading at a stop. Delays, fleet size, ship type and trade
 * hang on the fleet-level row that SelectRow picks from the nation's balancing data and the
 * visited player's achievements; without a row they come out as 0 or nothing. A trade ranks the
 * warehouse's slots, sets two gold budgets and moves stock and gold in two passes. The started
 * flags belong to the caller, who passes them in by reference.
 */
#include "Game/KIEngine/MerchantFleetManager.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{

// Indexed by nation ID and also part of the savegame element names (nation 1 gives
// "m_MerchantFleetStartedOrient"), so a changed spelling or order no longer matches stored flags.
const char* const kNations[CMerchantFleetManager::kNationCount] = {
    "Player",    "Orient",       "Okzident",       "Caravan",  "Corsair", "GlobalEnemy",
    "MountainMonastery", "Alchemist", "WitchCottage", "ExcavationSite", "Inventor", "Pilgrim",
    "Juggler",   "BlackCastle",  "Assassin",       "Resident", "Emperor", "Sultan"};

constexpr int32 kPlayerLimit = 30;
// Stock is booked in kilograms and gold in units of 1/1024, while the trade reckons in whole tons
// and whole gold: 3 tons are booked as 3000, 20 gold as 20480.
constexpr int32 kKilogramsPerTon = 1000;
constexpr int64 kRawPerGold = 1024;

// One ranked warehouse slot for the length of a trade. The quantity is the stock level in tons
// that buying fills up to and selling drains down to, the limit is the slot's price per ton, and
// the price is the scaled price that breaks ties in the ranking.
struct STradeItem {
    int32 ware = 0;
    // 1: the warehouse buys; -1: the warehouse sells.
    int32 type = 0;
    int32 quantity = 0;
    int32 limit = 0;
    int32 weight = 0;
    int32 price = 0;
};

// Treats an object awaiting removal like a missing one, so no route starts and no trade happens
// there.
bool Gone(const CHandle* object)
{
    return !object || object->m_Status == CHandle::STATUS_REMOVAL_PENDING;
}

// The random value of the game's table, non-negative and 16 bits wide.
int32 Draw(CGameEngine* engine) { return static_cast<int32>(engine->NextRandom() & 0xFFFF); }

} // namespace

const char* CMerchantFleetManager::GetNationName(int32 nation)
{
    return nation >= 0 && nation < kNationCount ? kNations[nation] : "";
}

bool CMerchantFleetManager::SerializeStartedFlags(StartedFlags& flags, CInOut& archive)
{
    bool ok = true;
    for (int32 nation = 0; nation < kNationCount; ++nation) {
        char name[64];
        std::snprintf(name, sizeof(name), "m_MerchantFleetStarted%s", kNations[nation]);
        // The call stands before "&& ok", so a failure at one nation does not keep the later ones
        // from being read or written.
        ok = archive.SerializeFixedArrayMember(name, flags[nation], kFlagPlayerCount, 1) && ok;
    }
    return ok;
}

const SBalancingMerchantFleet* CMerchantFleetManager::GetSettings(int32 nation)
{
    // Nation 0 is also what NationOf returns without a player record, so both cases end here
    // without settings.
    if (nation <= 0 || nation >= kNationCount || !g_pBalancing)
        return nullptr;
    return g_pBalancing->GetMerchantFleetSettings(nation);
}

int32 CMerchantFleetManager::NationOf(int32 player) const
{
    const CPlayer* record = m_GameEngine && player >= 0 && player < kPlayerLimit ? m_GameEngine->GetPlayer(player)
                                                                                 : nullptr;
    return record ? record->m_NationID : 0;
}

const SBalancingFleetLevel* CMerchantFleetManager::SelectRow(int32 nation, int32 player) const
{
    const SBalancingMerchantFleet* settings = GetSettings(nation);
    const CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr;
    if (!settings)
        return nullptr;
    // Rows are tried in table order and a later match replaces an earlier one, so the order of the
    // table decides. With rows needing 0, A and B, a player who owns just B gets the third row.
    // Without a world only rows that need nothing match.
    const SBalancingFleetLevel* selected = nullptr;
    for (const SBalancingFleetLevel& row : settings->m_FleetLevel)
        if (row.m_NeededAchievement == 0 || (world && world->GetGuidCount(player, row.m_NeededAchievement) > 0))
            selected = &row;
    return selected;
}

const SBalancingFleetLevel* CMerchantFleetManager::RowFor(int32 thirdParty, int32 player) const
{
    if (thirdParty < 0 || thirdParty >= kPlayerLimit)
        return nullptr;
    return SelectRow(NationOf(thirdParty), player);
}

int32 CMerchantFleetManager::GetFirstRouteDelay(int32 thirdParty, int32 player) const
{
    const SBalancingFleetLevel* row = RowFor(thirdParty, player);
    return row ? row->m_FirstRouteDelay : 0;
}

int32 CMerchantFleetManager::GetNextRouteDelay(int32 thirdParty, int32 player) const
{
    const SBalancingFleetLevel* row = RowFor(thirdParty, player);
    return row ? row->m_NextRouteDelay : 0;
}

int32 CMerchantFleetManager::GetFleetSize(int32 thirdParty, int32 player) const
{
    const SBalancingFleetLevel* row = RowFor(thirdParty, player);
    return row ? row->m_FleetSize : 0;
}

int32 CMerchantFleetManager::GetShipType(int32 thirdParty, int32 player) const
{
    const SBalancingFleetLevel* row = RowFor(thirdParty, player);
    return row ? row->m_ShipType : 0;
}

void CMerchantFleetManager::CollectFleetTargets(StartedFlags& flags, int32 thirdParty, std::vector<int32>& list) const
{
    if (!m_GameEngine || thirdParty < 0 || thirdParty >= kPlayerLimit)
        return;
    const int32 nation = NationOf(thirdParty);
    const SBalancingMerchantFleet* settings = GetSettings(nation);
    CWorldManager* world = m_GameEngine->GetWorldManager();
    if (!settings || !world)
        return;
    const int32 ownWarehouse = world->GetIslandObject(thirdParty);
    // The quest side keeps its objects in its instances: a warehouse is held
    // by a quest when some quest spawned it.
    const CQuestManager* quests = world->GetQuestManager();
    // A third party whose own warehouse was spawned by a quest visits nobody: this value stays the
    // same over the loop and rejects each player below.
    const bool ownWarehouseInQuest = ownWarehouse != 0 && quests && quests->IsQuestSpawnedObject(ownWarehouse);
    for (int32 i = 0; i < kFlagPlayerCount; ++i) {
        const CPlayer* player = m_GameEngine->GetPlayer(i);
        if (!player || !player->m_IsPlayerActive || settings->m_FleetLevel.empty())
            continue;
        // Being a target depends on the achievement of the first row alone, although SelectRow may
        // pick a later row for the same player.
        const int32 achievement = settings->m_FleetLevel.front().m_NeededAchievement;
        if (achievement != 0 && world->GetGuidCount(i, achievement) <= 0)
            continue;
        // The meeting and the treaty are read from the player's side; the treaty is compared by
        // enum order, so statuses ranked above the trade treaty pass too.
        if (!player->m_FoundPlayer[thirdParty] || player->GetTreatyStatus(thirdParty) < TREATY_TRADETREATY)
            continue;
        if (world->GetIslandObject(i) == 0 || ownWarehouseInQuest)
            continue;
        list.push_back(i);
        // The flag guards just the message. The player was listed before it, so later calls still
        // return a player who has already been told.
        if (flags[nation][i] == 0) {
            flags[nation][i] = 1;
            world->SendGameMessage(kStartedMessage, thirdParty, i);
        }
    }
}

void CMerchantFleetManager::PlanRoute(int32 player, std::vector<int32>& list, int32 startHID) const
{
    CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr;
    const CHandle* start = world ? GetHandleByHID(startHID, world) : nullptr;
    if (Gone(start))
        return;
    std::vector<int32> remaining;
    if (player >= 0 && player < kPlayerLimit)
        world->CollectPlayerWarehouses(player, remaining);
    CFixedVector3 current = start->m_Position;
    while (!remaining.empty()) {
        // Nearest-neighbour step: squared lengths are enough for comparing, and -1 means nothing
        // measured yet. Squared distances of 25, 9 and 9 choose index 1, as an equal distance does
        // not replace the earlier one.
        size_t chosen = 0;
        int64 best = -1;
        for (size_t i = 0; i < remaining.size(); ++i) {
            const CHandle* warehouse = GetHandleByHID(remaining[i], world);
            if (!warehouse)
                continue;
            const int64 distance = std::min<int64>(CFixedVector3::Subtract(warehouse->m_Position, current).LengthSquared(), INT32_MAX);
            if (best < 0 || distance < best) {
                best = distance;
                chosen = i;
            }
        }
        // If no remaining HID resolves, index 0 is listed all the same and the current position
        // stays. One entry leaves the vector per round, so the loop ends.
        list.push_back(remaining[chosen]);
        if (const CHandle* next = GetHandleByHID(remaining[chosen], world))
            current = next->m_Position;
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    list.push_back(startHID);
}

void CMerchantFleetManager::MerchantFleetTradeWithKontor(int32 thirdParty, int32 hid) const
{
    CWorldManager* world = m_GameEngine ? m_GameEngine->GetWorldManager() : nullptr;
    const CHandle* object = world ? GetHandleByHID(hid, world) : nullptr;
    if (Gone(object) || thirdParty < 0 || thirdParty >= kPlayerLimit)
        return;
    const int32 owner = object->m_PlayerID;
    if (owner < 0 || owner >= kPlayerLimit)
        return;
    const int32 islandId = object->GetIslandID();
    const int32 nation = NationOf(thirdParty);
    const SBalancingMerchantFleet* settings = GetSettings(nation);
    const SBalancingFleetLevel* row = settings ? SelectRow(nation, owner) : nullptr;
    CIsland* island = world->GetIsland(islandId);
    CWarehouse* warehouse = island ? island->GetWarehouse(owner) : nullptr;
    CPlayer* ownerRecord = m_GameEngine->GetPlayer(owner);
    if (!row || !warehouse)
        return;

    // The slots worth trading, by weight, then by scaled price, highest first.
    std::vector<STradeItem> items;
    const int32 slotCount = warehouse->GetUsableTradeSlotCount();
    for (int32 n = 0; n < slotCount; ++n) {
        const STradeSlot& slot = warehouse->GetTradeSlot(n);
        const int32 ware = slot.m_productType;
        if (slot.m_tradeType == 0 || ware < 0 || ware >= kProductCount)
            continue;
        STradeItem item;
        item.ware = ware;
        item.type = slot.m_tradeType > 0 ? 1 : -1;
        item.quantity = slot.m_quantity;
        item.limit = slot.m_priceThreshold;
        const bool buying = item.type == 1;
        // The fleet's view is the reverse of the warehouse's: goods the warehouse buys are weighed
        // with the fleet's selling emphasis.
        int64 weight = buying ? settings->m_TradeEmphasisSell[ware] : settings->m_TradeEmphasisBuy[ware];
        const int64 p = GetWareScaledPrices(ware).m_goldPrice;
        int32 lo = -1, hi = -1;
        GetWarePriceRange(ware, lo, hi);
        // Without a price range both ends become the scaled price, so neither span is positive and
        // the weight stays at its base emphasis.
        if (lo == -1 && hi == -1)
            lo = hi = static_cast<int32>(p);
        const int64 m = item.limit;
        // The Max modifier goes to limits that favour the fleet: above the scaled price when the
        // warehouse buys, below it when it sells. A buying slot with emphasis 50, p 100, hi 200,
        // limit 150 and a Max modifier of 40 gets 50 + 50 * 40 / 100 = 70.
        const int64 below = buying ? row->m_MinTradeEmphasisMod : row->m_MaxTradeEmphasisMod;
        const int64 above = buying ? row->m_MaxTradeEmphasisMod : row->m_MinTradeEmphasisMod;
        // Only a positive span divides.
        if (m < p && lo < p)
            weight += (p - m) * below / (p - lo);
        else if (m >= p && hi > p)
            weight += (m - p) * above / (hi - p);
        if (weight <= 0)
            continue;
        item.weight = static_cast<int32>(std::min<int64>(weight, INT32_MAX));
        item.price = static_cast<int32>(p);
        // Inserting before the first lower-ranked entry keeps the list sorted as it grows; slots
        // equal in weight and price stay in slot order.
        auto place = std::find_if(items.begin(), items.end(), [&item](const STradeItem& other) {
            return other.weight < item.weight || (other.weight == item.weight && other.price < item.price);
        });
        items.insert(place, item);
    }

    // The buy budget draws first, then the sell budget.
    int64 buyBudget = row->m_GoldAmountBuy;
    // The remainder keeps a bonus between 0 and m_GoldAmountMaxBonus - 1. The buy budget limits
    // what the fleet takes from the warehouse, the sell budget what it delivers.
    if (row->m_GoldAmountMaxBonus > 0)
        buyBudget += Draw(m_GameEngine) % row->m_GoldAmountMaxBonus;
    int64 sellBudget = row->m_GoldAmountSell;
    if (row->m_GoldAmountMaxBonus > 0)
        sellBudget += Draw(m_GameEngine) % row->m_GoldAmountMaxBonus;

    CTradeLogEntry log(thirdParty);
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(0, row->m_TradeSlotCount)), items.size());
    // The first pass trades by the minimum amount, the second by the base amount with whatever
    // stock, money and budget are left. Both follow the ranking, so the heaviest slots draw on the
    // budgets first. A weight of 70 and an amount of 20 give a share of 14 tons.
    for (int32 pass = 0; pass < 2; ++pass) {
        const int64 amount = pass == 0 ? row->m_MinTradeAmount : row->m_BaseTradeAmount;
        for (size_t i = 0; i < count; ++i) {
            const STradeItem& item = items[i];
            const int64 stock = warehouse->GetStock(item.ware) / kKilogramsPerTon;
            const int64 share = static_cast<int64>(item.weight) * amount / 100;
            const int64 basePrice = GetWareBasePrices(item.ware).m_goldPrice;
            // A base price or a price limit of 0 or less from data trades
            // nothing here: the budgets and the money divide by them.
            if (basePrice <= 0 || item.limit <= 0)
                continue;
            int64 n = 0;
            if (item.type == 1) {
                // Each further bound can only lower n. With slot capacity 40, quantity 30, stock
                // 10 and share 14 it starts at 14 tons; 200 gold at limit 20 pay for 10; a sell
                // budget of 120 at base price 15 leaves 8. The owner then pays 160 gold, while the
                // budget falls by 120.
                n = std::min<int64>({row->m_TradeSlotCapacity, item.quantity - stock, share});
                const int64 capacity = warehouse->GetCapacity() / kKilogramsPerTon;
                n = std::min(n, capacity - stock);
                const int64 money = ownerRecord ? ownerRecord->GetResource(0) : 0;
                if (n * item.limit > money)
                    n = std::max<int64>(0, money / item.limit);
                if (n * basePrice > sellBudget)
                    n = sellBudget / basePrice;
                if (n <= 0)
                    continue;
                warehouse->ChangeStock(item.ware, static_cast<int32>(n * kKilogramsPerTon));
                if (ownerRecord)
                    ownerRecord->AddResourceRaw(0, -n * item.limit * kRawPerGold);
                log.AddTrade(item.ware, static_cast<int32>(n), false, static_cast<int32>(-n * item.limit), 0);
                sellBudget -= n * basePrice;
            } else {
                // The slot's quantity stays in the warehouse: 25 tons in stock with a quantity of
                // 10 offer at most 15.
                n = std::min<int64>({stock - item.quantity, row->m_TradeSlotCapacity, stock, share});
                if (n * basePrice > buyBudget)
                    n = buyBudget / basePrice;
                if (n <= 0)
                    continue;
                warehouse->ChangeStock(item.ware, static_cast<int32>(-n * kKilogramsPerTon));
                if (ownerRecord)
                    ownerRecord->AddResourceRaw(0, n * item.limit * kRawPerGold);
                // Amounts are signed from the warehouse's side: goods out and gold in here, the
                // reverse in the buying branch.
                log.AddTrade(item.ware, static_cast<int32>(-n), false, static_cast<int32>(n * item.limit), 0);
                buyBudget -= n * basePrice;
            }
        }
    }

    // A visit without a trade leaves neither a log entry nor a player action.
    if (log.GetTotalAmount() <= 0)
        return;
    world->AddTradeLog(log, hid, thirdParty);
    if (CThirdPartyManager* parties = world->GetThirdPartyManager())
        parties->SendPlayerAction(kTradeAction, thirdParty, owner, -1, {}, {}, 0, {}, islandId);
}
