// Filling the trade record from the ship and the partner, and the running
// balance with the trade message's accept and decline commands.

#include "menus/objectmenus/ActiveTrade.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/WarePrices.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRecords.h"
#include "data/ProfileDataRelations.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <algorithm>
#include <map>

namespace
{
// Values of the owner's m_Type that FillPartnerSide tells apart; any other type leaves the offers
// untouched.
constexpr int32 kPartnerComputer = 2;
constexpr int32 kPartnerThirdParty = 3;
constexpr int32 kPartnerNeutral = 4;
constexpr int32 kLastTradeLevel = 10;
// Lower bound for a hold's capacity in FillOwnSide, counted in whole goods after the division by
// 1000.
constexpr int32 kOwnSideCapacity = 99999;

// Builds one side's entry. The callers derive demand from the sign of the amount, 1 for a negative
// one, or pass 0 outright.
TradeEntry Offer(int32 ware, int32 amount, BYTE demand, int32 initial)
{
    TradeEntry entry;
    entry.m_Ware = ware;
    entry.m_Amount = amount;
    entry.m_Demand = demand;
    entry.m_InitialAmount = initial;
    return entry;
}

// The highest resident level a player reached, 7 at least.
int32 HighestTradeLevel(const CWorldManager* world, int32 player)
{
    const int32 level = world ? world->GetHighestResidentLevelReached(player) : 0;
    // The clamp also covers a missing world, where level is 0 and the result is kFirstTradeLevel.
    // A level of 12 would come back as 10.
    return std::clamp(level, CActiveTradeListener::kFirstTradeLevel, kLastTradeLevel);
}
} // namespace

// Counts the honour trade item slots in the owner's profile. It returns -1 when the owner, the
// profile or the honour data is missing, so a caller that uses it as a width has to lift it to 0
// first.
int32 CActiveTradeListener::ItemPlaces(const CPlayer* owner)
{
    const CProfileDataContainer* profile = owner ? owner->GetProfileData() : nullptr;
    const CProfileDataHonourTradeData* honour = profile ? profile->GetHonourTradeData() : nullptr;
    return honour ? static_cast<int32>(honour->GetItemSlots().size()) : -1;
}

// Stores the gold and honour price of a ware in the transaction, computed between the local player
// and the partner's owner. Without a price table, or for a ware that is not tradable, the
// transaction keeps whatever price it had.
void CActiveTradeListener::EnterPrice(int32 ware, bool mode)
{
    const CIntermediatePrices* table = m_Engine ? m_Engine->GetIntermediatePrices() : nullptr;
    if (!table || !CActiveTransaction::IsTradable(ware))
        return;
    const CPricePair price = ComputeWarePrice(ware, *table, LocalPlayer(), m_PartnerOwner, mode);
    m_Transaction.SetPrice(ware, price.m_goldPrice, price.m_honourPrice);
}

// Copies the ship's holds into the transaction's ship side, one entry per slot with the same
// index. If the ship is gone or has no transport property, the record stays as it was.
void CActiveTradeListener::FillShipSide()
{
    CHandle* ship = Object(m_TradeShipHID);
    CPropertyTransport* transport = PropertyOfTransport(ship);
    if (!transport)
        return;
    // A negative slot count becomes 0, which also keeps the loop below from running.
    const int32 slots = std::max(transport->GetSlotCount(), 0);
    m_Transaction.SetShipSlotCount(std::min(slots, CActiveTransaction::kShipSlotCount));
    m_Transaction.SetSlotCapacity(transport->GetSlotCapacity());
    m_Transaction.SetTotalCapacity(slots * transport->GetSlotCapacity());
    for (int32 i = 0; i < std::min(slots, CActiveTransaction::kShipSlotCount); ++i) {
        const TransportSlot& slot = transport->GetSlot(i);
        TradeEntry hold = Offer(slot.m_productType, slot.m_amount, slot.m_amount < 0 ? 1 : 0, slot.m_amount);
        // The quest id travels with the entry, so goods belonging to a quest can still be told
        // from ordinary ones of the same type.
        hold.m_Tag = slot.m_QuestID;
        m_Transaction.SetShipSlot(i, hold);
        // For third-party and computer partners, prices come from one side: from the holds here
        // when the trade was opened from the ship, otherwise from the offers in FillPartnerSide.
        if (m_OpenedFromShip)
            EnterPrice(slot.m_productType, false);
    }
}

// Turns the partner's wares into offers, with a separate rule for each kind of owner. Each branch
// returns early when something it needs is missing, and then leaves the offer count unset. It has
// to run before FillOwnSide, which reads these offers.
void CActiveTradeListener::FillPartnerSide()
{
    // The owner number is checked against 0 to 29 before it is used to fetch a player.
    const CPlayer* owner = m_Engine && m_PartnerOwner >= 0 && m_PartnerOwner <= 29 ? m_Engine->GetPlayer(m_PartnerOwner)
                                                                                  : nullptr;
    if (!owner || !m_PartnerWarehouse)
        return;
    CHandle* ship = Object(m_TradeShipHID);
    switch (owner->m_Type) {
    case kPartnerThirdParty: {
        const CThirdPartyData* data = owner->GetThirdPartyData();
        const CThirdPartyWares* wares = data ? data->GetWares() : nullptr;
        if (!ship || !PropertyOfTransport(ship) || !wares)
            return;
        const int32 places = std::max(ItemPlaces(owner), 0);
        int32 n = 0;
        // Offers of all levels up to the highest one reached by the ship's owner are strung
        // together; n is the next free offer index. The first level without an activation ends the
        // list.
        for (int32 level = kFirstTradeLevel; level <= HighestTradeLevel(World(), ship->m_PlayerID); ++level) {
            const CThirdPartyProductActivation* activation = wares->Find(level);
            const ProfileLevelTradeData* trade = activation ? activation->GetLevelTradeData() : nullptr;
            if (!activation)
                break;
            if (trade)
                for (const ProfileTradeProduct& product : trade->m_Products) {
                    // A number below kWareCount already is a ware index; any other is translated
                    // by GetWareIndex.
                    const int32 ware = product.m_Product < kWareCount ? product.m_Product : GetWareIndex(product.m_Product);
                    // Stock is kept in thousandths of a good and the division drops the fraction:
                    // 12500 gives 12.
                    const int32 stock = m_PartnerWarehouse->GetStock(ware) / 1000;
                    // A ware the partner sells shows its stock, a wanted one the shortfall as a
                    // negative number. With a wanted count of 20 and a stock of 5 the amount is
                    // -15, and demand becomes 1.
                    const int32 amount = product.m_SellProduct ? stock : -(product.m_ProductCount - stock);
                    m_Transaction.SetOffer(n++, Offer(ware, amount, amount < 0 ? 1 : 0, amount));
                    if (!m_OpenedFromShip)
                        EnterPrice(ware, product.m_SellProduct);
                }
            std::vector<int32> items;
            activation->GetCurrentItems(items);
            int32 k = 0;
            for (const int32 item : items) {
                if (item == 0)
                    continue;
                // Items follow the level's wares without gaps, because k does not advance for an
                // item of 0.
                m_Transaction.SetOffer(n + k++, Offer(item, 1, 0, 1));
                if (!m_OpenedFromShip)
                    EnterPrice(item, true);
            }
            // Each level reserves the full number of item places, however many are filled. With 3
            // wares, 4 places and 2 items, the items sit at offers 3 and 4 and the next level
            // starts at 7.
            n += places;
        }
        m_Transaction.SetOfferCount(std::min(n + 4, CActiveTransaction::kOfferCount));
        break;
    }
    case kPartnerComputer: {
        if (!ship)
            return;
        const int32 slots = m_PartnerWarehouse->GetUsableTradeSlotCount();
        for (int32 i = 0; i < slots; ++i) {
            const STradeSlot& slot = m_PartnerWarehouse->GetTradeSlot(i);
            if (slot.m_productType == 0 || slot.m_tradeType == 1)
                continue;
            const int32 tradable = -m_PartnerWarehouse->GetTradeAmount(i);
            // An item counts as one piece. For a sell slot the sign of the trade amount is
            // flipped, so -8 offers 8 while 5 gives -5 and is raised to 0. Slots of other trade
            // types get 0.
            const int32 amount =
                CWarehouse::IsItem(slot.m_productType) ? 1 : (slot.m_tradeType == -1 ? std::max(tradable, 0) : 0);
            // The offer keeps the index of its warehouse slot, and skipped slots leave gaps.
            // CCSPWarehouseListener::OnUpdateWaresPanel looks offers up by slot index, so closing
            // the gaps would make it read the wrong ones.
            m_Transaction.SetOffer(i, Offer(slot.m_productType, amount, amount < 0 ? 1 : 0, amount));
            if (!m_OpenedFromShip)
                EnterPrice(slot.m_productType, slot.m_tradeType == -1);
        }
        m_Transaction.SetOfferCount(slots + 4);
        break;
    }
    case kPartnerNeutral: {
        const CThirdPartyData* data = owner->GetThirdPartyData();
        const CThirdPartyWares* wares = data ? data->GetWares() : nullptr;
        // Just one level is used here, the highest the local player reached, where the third-party
        // branch adds up all levels. The ship plays no part in this case.
        const CThirdPartyProductActivation* activation =
            wares ? wares->Find(HighestTradeLevel(World(), LocalPlayer())) : nullptr;
        if (!data || !m_OwnWarehouse || !activation)
            return;
        int32 j = 0;
        if (const ProfileLevelTradeData* trade = activation->GetLevelTradeData())
            for (const ProfileTradeProduct& product : trade->m_Products) {
                const int32 ware = product.m_Product < kWareCount ? product.m_Product : GetWareIndex(product.m_Product);
                const int32 stock = m_PartnerWarehouse->GetStock(ware) / 1000;
                // Here a wanted ware is entered as a positive shortfall with demand 0: a count of
                // 20 and a stock of 5 give 15.
                const int32 amount = product.m_SellProduct ? stock : product.m_ProductCount - stock;
                m_Transaction.SetOffer(j++, Offer(ware, amount, 0, amount));
                EnterPrice(ware, true);
            }
        std::vector<int32> items;
        activation->GetCurrentItems(items);
        for (const int32 item : items) {
            m_Transaction.SetOffer(j++, Offer(item, m_OwnWarehouse->GetCapacity() / 1000, 0, 0));
            EnterPrice(item, true);
        }
        m_Transaction.SetOfferCount(j + 4);
        break;
    }
    default:
        break;
    }
}

// Lets the own warehouse stand in for the ship: each ware among the offers gets a hold filled with
// the warehouse's stock of it.
void CActiveTradeListener::FillOwnSide()
{
    if (!m_OwnWarehouse)
        return;
    // The map folds repeated offers of a ware into one hold and sorts by ware number. When there
    // are more wares than holds, the lowest numbers get in.
    std::map<int32, int32> wares;
    for (int32 i = 0; i < m_Transaction.GetOfferCount(); ++i) {
        const TradeEntry offer = m_Transaction.GetOffer(i);
        // Ware 0 marks an offer index that was left empty.
        if (offer.m_Ware != 0)
            wares[offer.m_Ware] += offer.m_Amount;
    }
    int32 holds = 0;
    for (const auto& [ware, sum] : wares) {
        if (holds == CActiveTransaction::kShipSlotCount)
            break;
        const int32 stock = m_OwnWarehouse->GetStock(ware) / 1000;
        m_Transaction.SetShipSlot(holds++, Offer(ware, stock, stock < 0 ? 1 : 0, stock));
    }
    m_Transaction.SetShipSlotCount(holds);
    // A warehouse capacity of 250000 is 250 whole goods and is raised to 99999, so a small
    // warehouse does not limit the holds.
    const int32 capacity = std::max(m_OwnWarehouse->GetCapacity() / 1000, kOwnSideCapacity);
    m_Transaction.SetSlotCapacity(capacity);
    m_Transaction.SetTotalCapacity(holds * capacity);
}

// Keeps the trade message in step with the transaction: its accept and decline commands exist
// while something is being traded, and accepting is allowed while the local player can pay. It
// does nothing until the message id is known, so it has to be called again after that.
void CActiveTradeListener::UpdateCosts()
{
    CThirdMessageList* messages = Messages();
    if (!messages || !m_Engine)
        return;
    // The message id of the request comes back with its command's tick.
    if (m_TradeMessageID == -1)
        m_TradeMessageID = m_Engine->m_TradeMessageID;
    if (m_TradeMessageID == -1)
        return;
    const CActiveTransaction::STotals totals = m_Transaction.GetTotals();
    const int32 local = LocalPlayer();
    if (totals.m_Any && m_PartnerWarehouse) {
        // The counterpart is normally the partner's owner. If that is the local player, the trade
        // was brought by a ship, so the ship's owner takes the role; with no ship left it falls
        // back to the local player.
        int32 other = m_PartnerOwner;
        if (other == local) {
            const CHandle* ship = Object(m_TradeShipHID);
            other = ship ? ship->m_PlayerID : local;
        }
        // The commands are set once, when the message has none yet, and not on every update of the
        // balance.
        if (!messages->CurrentHasYes())
            messages->SetMessageActions(m_TradeMessageID, {CWorldManager::kCmdExecuteTrade, 2, local, other},
                                        {CWorldManager::kCmdPlayerAction, 3, 4, local, other});
        const CPlayer* player = m_Engine->GetPlayer(local);
        // A negative total is what the player pays. Resources carry 10 fractional bits, so a total
        // of -500 needs a stored value of at least 512000. A total of 0 or more passes even
        // without a player.
        const auto affords = [&](int64 total, int32 resource) {
            const int64 cost = -total;
            return cost <= 0 || (player && cost <= (player->m_Resource[resource] >> 10));
        };
        const bool affordable = affords(totals.m_Gold, 0) && affords(totals.m_Honour, 1);
        // The message is touched just when the answer changes.
        if (affordable != messages->IsMarketYesAllowed())
            messages->SetMarketYesAllowed(affordable, m_TradeMessageID);
    } else if (messages->CurrentHasYes()) {
        // Nothing is being traded any more, or the partner warehouse is gone, so the commands are
        // taken off the message.
        messages->SetMessageActions(m_TradeMessageID, {}, {});
    }
}
