// The transport's trades with a partner's city storage at the game's prices,
// the build payment from the cargo, and the cargo queries of quests and the
// pick-up script.

#include "Game/Island/PropertyTransport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/Cataclysm.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/WarePrices.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace
{
constexpr int32 kKgPerTon = 1000;
// Above PeacePact: trade treaties, pacts and alliances.
constexpr int32 kLowestTradingTreaty = 3;
constexpr int32 kCataclysmPlague = 2;
constexpr int32 kTools = 2;
constexpr int32 kFirstWare = 1;

// Null until a world manager exists, so every caller tests the result before using it.
CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

// The range is tested before the engine is asked: a negative id, or one above
// kLastPlayerWithPlayer, gives null instead of a look-up.
CPlayer* PlayerOf(int32 player)
{
    CGameEngine* engine = Engine();
    return engine && player >= 0 && player <= CHandle::kLastPlayerWithPlayer ? engine->GetPlayer(player) : nullptr;
}

// How many units a player can pay at the price; INT_MAX when nothing is asked.
int64 Affordable(const CPlayer& player, const CPricePair& price)
{
    // Starting at INT_MAX keeps the result within int32, to which Trade casts it back. With 1000
    // money at a price of 30 and 50 honour at a price of 5, the limits are 33 and 10, so 10 units
    // can be paid.
    int64 limit = INT_MAX;
    if (price.m_goldPrice > 0)
        limit = std::min(limit, player.GetResource(0) / price.m_goldPrice);
    if (price.m_honourPrice > 0)
        limit = std::min(limit, player.GetResource(1) / price.m_honourPrice);
    // A player in debt gives a negative quotient; without the clamp the sign of the traded amount
    // could flip.
    return std::max<int64>(limit, 0);
}
} // namespace

// --- Trade ----------------------------------------------------------------------------------

STradeResult CPropertyTransport::Trade(int32 partnerHID, int32 ware, int32 amount, int32 slot, int32 questId,
                                       int32 itemSlot, bool toSlot, bool ignorePrices)
{
    // 1.
    CHandle* object = GetHandle();
    CHandle* partner = GetHandleByHID(partnerHID);
    CPlayer* partnerPlayer = partner ? PlayerOf(partner->m_PlayerID) : nullptr;
    CWarehouse* city = partner ? partner->GetCity() : nullptr;
    // A result of all zeros means that nothing was traded. The room in the cargo matters for a
    // purchase alone; a sale goes on with a full hold.
    if (amount == 0 || !object || !partnerPlayer || !city || (amount > 0 && GetFreeSpace(ware) <= 0))
        return {};
    CPlayer* owner = PlayerOf(object->m_PlayerID);
    const int32 ownerID = object->m_PlayerID;
    const int32 partnerID = partner->m_PlayerID;
    // A move within one player's own stores skips the treaty, the trade settings and the prices.
    // For any other partner the treaty status has to be above 3: status 3 is still refused, 4
    // passes.
    const bool own = partnerID == ownerID;
    // 2. A foreign storage takes what it is sold without paying for it.
    const bool foreign = amount < 0 && !own && partnerPlayer->m_Type != PLAYERTYPE_HUMAN;
    // 3.
    if (!own && (!owner || owner->GetTreatyStatus(partnerID) <= kLowestTradingTreaty ||
                 partnerPlayer->HasCataclysmOnIsland(kCataclysmPlague, partner->GetIslandID())))
        return {};
    // 4.
    if (amount < 0 && partnerPlayer->IsWareRefused(ownerID, ware)) {
        // The refused sale moves nothing, but the attempt is still reported under the partner's id
        // before the method leaves.
        if (CTriggerEngine* triggers = CTriggerEngine::GetInstance())
            triggers->AddBlockedPurchaseTry(partnerID, ware);
        return {};
    }
    bool questItem = false;
    const bool item = IsItem(ware, &questItem);
    // Both divisions drop the remainder, so 2500 kg in stock count as 2 tons that can be traded.
    // Items get a stock of 0 because steps 5 and 6 leave them out.
    const int32 capacityTons = city->GetCapacity() / kKgPerTon;
    const int32 stockTons = item ? 0 : city->GetStock(ware) / kKgPerTon;
    // 5. The partner's trade settings. They bound a sale to a computer city
    // too, although such a storage is foreign (it pays nothing): otherwise a
    // computer city would take any amount of a ware it buys.
    if (!item && !own && (amount > 0 || partnerPlayer->m_Type != PLAYERTYPE_HUMAN) &&
        (partnerPlayer->m_Type == PLAYERTYPE_HUMAN || partnerPlayer->m_Type == PLAYERTYPE_COMPUTER) && !ignorePrices) {
        // Named from the cargo's side: mayBuy is what the city gives away, maySell what it still
        // takes. With 30 tons in stock, a type 1 setting of 40 allows selling 10, and a type -1
        // setting of 20 allows buying 10. Among several settings for the ware the most generous
        // one counts.
        int32 mayBuy = 0;
        int32 maySell = 0;
        for (int32 n = 0; n < city->GetTradeSlotCount(); ++n) {
            const STradeSlot& setting = city->GetTradeSlot(n);
            if (setting.m_productType != ware)
                continue;
            // A setting above the storage's capacity counts as the capacity: 80 tons wanted in a
            // 50 ton storage means 50.
            const int32 cap = std::min(capacityTons, setting.m_quantity);
            if (setting.m_tradeType == 1)
                maySell = std::max(maySell, cap - stockTons);
            else if (setting.m_tradeType == -1)
                mayBuy = std::max(mayBuy, stockTons - cap);
        }
        // A ware without a matching setting leaves both bounds at 0, which ends the trade here.
        if (amount > 0) {
            if (mayBuy <= 0)
                return {};
            amount = std::min(amount, mayBuy);
        } else {
            if (maySell <= 0)
                return {};
            // Sales are negative, so max cuts them towards zero: -25 with 10 allowed becomes -10.
            amount = std::max(amount, -maySell);
        }
    }
    // 6. The stock and the room of the storage.
    if (!item) {
        // A purchase ends at the whole tons in stock, a sale at the free room. The room is held at
        // 0 when the stock exceeds the capacity, otherwise the bound would turn positive and make
        // a purchase out of a sale.
        if (amount > 0)
            amount = std::min(amount, stockTons);
        else if (!foreign)
            amount = std::max(amount, -std::max(capacityTons - stockTons, 0));
    }
    // 7. Prices between two players.
    CPricePair price;
    // For an own storage, or with ignorePrices, the price pair keeps its default and steps 8 and 9
    // work with that.
    if (!own) {
        // The owner's side decides, not the local player: every participant
        // of the game must refuse the same sale.
        if (questItem || (amount < 0 && owner && owner->m_Type == PLAYERTYPE_HUMAN && IsPrestigeItem(ware)))
            return {};
        CGameEngine* engine = Engine();
        const CIntermediatePrices* prices = engine ? engine->GetIntermediatePrices() : nullptr;
        // The last argument is true when the cargo's owner is the buyer; SellAllTo passes false
        // for the same reason.
        if (!ignorePrices && prices)
            price = ComputeWarePrice(ware, *prices, ownerID, partnerID, amount > 0);
        if (amount > 0) {
            if (!owner)
                return {};
            // The buyer's purse sets the limit: the owner's for a purchase, the partner's for a
            // sale. A foreign storage pays nothing and therefore has no such limit.
            amount = static_cast<int32>(std::min<int64>(amount, Affordable(*owner, price)));
        } else if (!foreign) {
            amount = static_cast<int32>(std::max<int64>(amount, -Affordable(*partnerPlayer, price)));
        }
    }
    // Any of the bounds above may have cut the amount down to nothing.
    if (amount == 0)
        return {};
    // 8.
    int32 moved = 0;
    CPropertyItemContainer* items = GetItemContainer();
    if (itemSlot != -1 && amount == -1 && items && items->IsSlotFree(itemSlot)) {
        const int32 socketItem = items->GetSlotItem(itemSlot);
        items->RemoveItem(itemSlot, true);
        if (!foreign && !PutIntoContainer(partner, socketItem))
            city->ChangeStock(socketItem, 1);
        // The one piece counts as a sale, so step 9 books it with the same sign as sold cargo.
        moved = -1;
    } else if (amount > 0) {
        moved = LoadFromWarehouse(city, slot, ware, amount, questId, toSlot);
    } else {
        // The unloading works with positive amounts in both directions, hence the two minus signs.
        // What is booked afterwards is the amount really moved, which may be less than the amount
        // asked for.
        moved = -UnloadToWarehouse(city, slot, -amount, ware);
    }
    // 9.
    const int64 money = static_cast<int64>(moved) * price.m_goldPrice;
    // The sign of moved carries over: 5 tons bought at 20 give 100, which the partner gains and
    // the owner loses; 5 tons sold give -100 and turn both bookings round.
    const int64 honour = static_cast<int64>(moved) * price.m_honourPrice;
    if (moved != 0 && (price.m_goldPrice != 0 || price.m_honourPrice != 0)) {
        // A foreign storage is not charged, yet the owner below is still paid.
        if (!foreign) {
            partnerPlayer->AddResource(0, money);
            partnerPlayer->AddResource(1, honour);
        }
        if (owner) {
            owner->AddResource(0, -money);
            owner->AddResource(1, -honour);
            // Reached with goods moved at a price, so tools taken from an own city do not count as
            // bought.
            if (moved > 0 && ware == kTools)
                owner->NoteActionUsed(PLAYERACTION_BOUGHTTOOLS);
            // The traded value keeps its sign, negative for a sale, and leaves honour out.
            owner->AddWaresTraded(partnerID, static_cast<int32>(money));
        }
    }
    // 10.
    return {moved, static_cast<int32>(money), static_cast<int32>(honour)};
}

// --- Build payment ------------------------------------------------------------------------

int32 CPropertyTransport::PayBuildCost(int32 guid, bool checkOnly)
{
    // 1.
    if (CGOPManager::IsSpecialGUIDRange(guid) && g_pBalancing)
        guid = g_pBalancing->GetSpecialGUIDs()->m_TreeBuildCost;
    // 2.
    const CHandle* object = GetHandle();
    CPlayer* player = object ? PlayerOf(object->m_PlayerID) : nullptr;
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    if (!player || !asset)
        return BUILDPAY_NO_GOODS;
    const CPropertyDataBuildCost* cost = asset->GetBuildCost();
    // Without build cost data the object is free, and not even the military claim is looked at.
    if (!cost)
        return BUILDPAY_OK;
    // 3.
    CWorldManager* world = CWorldManager::GetWorldManager();
    // The order of the checks decides which reason is answered when several fail: claim, money,
    // honour, then goods.
    const int64 claim = CPropertyMilitaryClaimDemand::GetMilitaryClaimNeeded(guid);
    if (claim > 0 && world && !world->AreClaimChecksOff() &&
        world->GetMilitaryClaimUsed(object->m_PlayerID) + claim > world->GetMilitaryClaimTotal(object->m_PlayerID))
        return BUILDPAY_NO_CLAIM;
    // 4.
    const CUpgradeList* upgrades = player->GetGUIDUpgrades(guid);
    // A player without upgrades for this object pays the cost that an empty feature list gives.
    const SFeatureList features = upgrades ? upgrades->GetFeatures() : SFeatureList();
    const int32 money = cost->GetMoneyCost(features);
    const int32 honour = cost->GetHonorCost(features);
    if (player->GetResource(0) < money)
        return BUILDPAY_NO_MONEY;
    if (player->GetResource(1) < honour)
        return BUILDPAY_NO_HONOR;
    // 5.
    for (int32 ware = kFirstWare; ware < kWareCount; ++ware)
        if (const int32 kg = cost->GetProductCost(ware, features); kg > 0 && GetAmountOf(ware, 0) * kKgPerTon < kg)
            return BUILDPAY_NO_GOODS;
    // 6. Taken one after the other, after every check passed.
    if (checkOnly)
        return BUILDPAY_OK;
    // The raw booking is given the money times 1024, so a cost of 500 goes in as -512000. The cast
    // comes first because the product could leave int32.
    player->AddResourceRaw(0, -static_cast<int64>(money) * 1024);
    player->AddResource(1, -honour);
    // Cargo leaves in whole tons, rounded up: 1500 kg take 2 tons. The check before asked for tons
    // * 1000 >= kg, which already guarantees the rounded amount. Quest 0 made that check count the
    // goods of every quest.
    for (int32 ware = kFirstWare; ware < kWareCount; ++ware)
        if (const int32 kg = cost->GetProductCost(ware, features); kg > 0)
            AddGoods(ware, -((kg + kKgPerTon - 1) / kKgPerTon), false, 0);
    return BUILDPAY_OK;
}

// --- Cargo queries --------------------------------------------------------------------------

bool CPropertyTransport::FitsInto(const CPropertyTransport& other) const
{
    // A copy of the other's list under the other's limits.
    CPropertyTransport copy;
    copy.m_Owner = other.m_Owner;
    // The trial loading changes this copied list, so the other cargo's own slots stay as they are.
    copy.m_slotList = other.m_slotList;
    int32 index = 0;
    // The copy fills up as the loop runs, so slots compete for the same room. Two slots of 10 tons
    // with 15 tons of room: the first finds a place, the second leaves 5 over and the answer is
    // false.
    for (const TransportSlot& slot : m_slotList) {
        // The limit is this cargo's own slot count; entries behind it are left out of the test.
        if (index++ >= GetSlotCount())
            break;
        if (slot.m_productType != 0 && slot.m_amount > 0 &&
            copy.AddGoods(slot.m_productType, slot.m_amount, false, slot.m_QuestID) != 0)
            return false;
    }
    return true;
}

// The answer is not symmetric: the other object has to be the floating goods, and this cargo the
// one that takes them in.
bool CPropertyTransport::CanExchangeWith(const CBaseObject* other) const
{
    const CHandle* object = GetHandle();
    // The cast gives null for a null pointer too, so the next test also covers a missing object.
    const auto* handle = dynamic_cast<const CHandle*>(other);
    if (!object || !handle || handle == object || handle->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        return false;
    const auto* cargo = dynamic_cast<const CPropertyTransport*>(other->GetProperty(PROPERTYTYPE_TRANSPORT));
    const CPropertyDataContainer* asset = other->GetPropertyData();
    const CPropertyDataTransport* data = asset ? asset->GetTransport() : nullptr;
    // Only floating goods are picked up, and only when all of them fit.
    return cargo && data && data->GetPickup() && !cargo->IsEmpty() && cargo->FitsInto(*this);
}

void CPropertyTransport::SellAllTo(int32 targetHID, int32 player)
{
    constexpr int32 kSoldCargoAction = 60;
    CHandle* object = GetHandle();
    CHandle* target = GetHandleByHID(targetHID);
    CWorldManager* world = CWorldManager::GetWorldManager();
    // The log is written before the unloading because it reads the amounts from slots that are
    // emptied afterwards.
    if (object && target && world) {
        CGameEngine* engine = Engine();
        const CIntermediatePrices* prices = engine ? engine->GetIntermediatePrices() : nullptr;
        CTradeLogEntry entry(player);
        for (int32 slot = GetSlotCount() - 1; slot >= 0; --slot) {
            const TransportSlot& current = GetSlot(slot);
            if (current.m_productType == 0 || current.m_amount <= 0)
                continue;
            // The price is computed as a sale from the object's player to the target's. It feeds
            // the log entry; no player's money is changed in this loop.
            const CPricePair price = prices ? ComputeWarePrice(current.m_productType, *prices, object->m_PlayerID,
                                                               target->m_PlayerID, false)
                                            : CPricePair();
            // The honour price stands in when the ware has no money price.
            const bool gold = price.m_goldPrice != 0;
            // 12 tons at 30 money are logged as 360 money and 0 honour; at no money and 5 honour
            // they become 0 and 60.
            const int32 value = current.m_amount * (gold ? price.m_goldPrice : price.m_honourPrice);
            entry.AddTrade(current.m_productType, current.m_amount, false, gold ? value : 0, gold ? 0 : value);
        }
        world->AddTradeLog(entry, targetHID, player);
    }
    // This also runs when the log was left out for want of an object, target or world.
    UnloadAllTo(targetHID);
    CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr;
    // The action is announced after the unloading, and just when the given player exists.
    if (object && target && PlayerOf(player) && parties)
        parties->SendPlayerAction(kSoldCargoAction, object->m_PlayerID, target->m_PlayerID);
}

void CPropertyTransport::Pickup(int32 targetHID)
{
    const CHandle* object = GetHandle();
    CGameEngine* engine = Engine();
    // The module runs for the object's player and is started with the object's id; the target is
    // its sole argument. Without an engine or a handle nothing starts.
    if (CKIControlEngine* ai = engine && object ? engine->GetKIControlEngine() : nullptr)
        ai->StartKIModule(object->m_PlayerID, "Pickup", {targetHID}, object->m_ID);
}
