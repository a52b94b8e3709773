/*
 * Holds the working state of a trade between a ship's holds and a partner's offers, with sell
 * lanes and buy lanes in between. Goods leave their hold or offer as soon as they are laid in a
 * lane and return when moved back, so the lanes show what would change hands. Room checks, lane
 * searches and the price sum all read these same arrays, limited by the lane, offer and hold
 * counts. Call Reset first, then set counts, slot capacity, prices, holds and offers: goods
 * without a price enter no lane, and with a slot capacity of 0 nothing can be bought.
 */
#include "Game/GameEngine/ActiveTransaction.h"

#include "Game/Island/Warehouse.h"

#include <algorithm>

namespace
{
constexpr int32 kLastWare = 67;

// Index 0 is excluded because a cleared entry carries ware 0.
bool IsWareIndex(int32 ware) { return ware >= 1 && ware <= kLastWare; }

// The array size N is deduced from the argument, so the range check follows each array's own
// length. An index outside it gives a default entry instead of reading past the end.
template <int32 N>
TradeEntry CopyAt(const TradeEntry (&entries)[N], int32 i)
{
    return i >= 0 && i < N ? entries[i] : TradeEntry();
}

// Drops ware and tag so that an emptied lane no longer matches its former goods. m_Changed stays
// as it is, so the change remains visible after the lane is emptied.
void ClearWhenEmpty(TradeEntry& lane)
{
    if (lane.m_Amount <= 0) {
        lane.m_Amount = 0;
        lane.m_Ware = 0;
        lane.m_Tag = 0;
    }
}
} // namespace

CActiveTransaction::CActiveTransaction() { Reset(); }

void CActiveTransaction::Reset()
{
    m_Prices.clear();
    m_ShipSlotCount = 0;
    m_TotalCapacity = 0;
    m_SlotCapacity = 0;
    // Starts at the maximum because the two count setters can only lower it. Without this line a
    // second trade would inherit the smaller lane count of the one before.
    m_LaneCount = kLaneCount;
    m_OfferCount = 0;
    m_PartnerHID = -1;
    m_ShipHID = -1;
    for (TradeEntry& entry : m_ShipSlots)
        entry = TradeEntry();
    for (TradeEntry& entry : m_Offers)
        entry = TradeEntry();
    for (TradeEntry& entry : m_SellLanes)
        entry = TradeEntry();
    for (TradeEntry& entry : m_BuyLanes)
        entry = TradeEntry();
}

bool CActiveTransaction::IsTradable(int32 ware) { return IsWareIndex(ware) || CWarehouse::IsItem(ware); }

void CActiveTransaction::SetShipSlot(int32 i, const TradeEntry& entry)
{
    if (i >= 0 && i < kShipSlotCount)
        m_ShipSlots[i] = entry;
}

void CActiveTransaction::SetOffer(int32 i, const TradeEntry& entry)
{
    if (i >= 0 && i < kOfferCount)
        m_Offers[i] = entry;
}

TradeEntry CActiveTransaction::GetShipSlot(int32 i) const { return CopyAt(m_ShipSlots, i); }
TradeEntry CActiveTransaction::GetOffer(int32 i) const { return CopyAt(m_Offers, i); }
TradeEntry CActiveTransaction::GetSellLane(int32 i) const { return CopyAt(m_SellLanes, i); }
TradeEntry CActiveTransaction::GetBuyLane(int32 i) const { return CopyAt(m_BuyLanes, i); }

void CActiveTransaction::SetPrice(int32 ware, int32 gold, int32 honour)
{
    if (IsTradable(ware))
        m_Prices[ware] = {gold, honour};
}

// Looks up with find, so asking for an unknown ware adds no entry to the map. A missing price
// comes back as 0 gold and 0 honour, which HasPrice cannot tell from a stored price of zero.
std::pair<int32, int32> CActiveTransaction::GetPrice(int32 ware) const
{
    const auto found = m_Prices.find(ware);
    return found != m_Prices.end() ? found->second : std::pair<int32, int32>(0, 0);
}

bool CActiveTransaction::HasPrice(int32 ware) const
{
    const std::pair<int32, int32> price = GetPrice(ware);
    return price.first != 0 || price.second != 0;
}

// Also narrows the lanes: together with SetShipSlotCount the lane count ends at the smallest value
// seen since Reset. With 4 offers and 3 holds no more than 3 lanes are open, and raising a count
// later does not reopen any.
void CActiveTransaction::SetOfferCount(int32 n)
{
    n = std::max(n, 0);
    m_OfferCount = std::min(n, kOfferCount);
    m_LaneCount = std::min(m_LaneCount, n);
}

void CActiveTransaction::SetShipSlotCount(int32 n)
{
    n = std::max(n, 0);
    m_ShipSlotCount = std::min(n, kShipSlotCount);
    m_LaneCount = std::min(m_LaneCount, n);
}

// Returns the first open lane that is empty or already carries the same ware and tag, so an empty
// lane wins over a matching one behind it. It does not check whether a matching lane is full;
// callers that care continue with from set to the lane after it.
int32 CActiveTransaction::FindLaneFor(const TradeEntry* lanes, int32 ware, int32 tag, int32 from) const
{
    bool quest = false;
    const bool item = CWarehouse::IsItem(ware, &quest);
    const int32 count = std::min(m_LaneCount, kLaneCount);
    for (int32 i = std::max(from, 0); i < count; ++i) {
        const TradeEntry& lane = lanes[i];
        if (lane.m_Amount == 0)
            return i;
        // A plain item is one piece a lane; quest items pile up.
        if (lane.m_Ware == ware && lane.m_Tag == tag && (!item || quest))
            return i;
    }
    return -1;
}

// With doIt false the same amount is worked out and returned, but nothing is changed. The hold
// keeps its ware and tag even at amount 0, because MoveSellLaneToShipSlot finds the way back by
// them.
int32 CActiveTransaction::MoveShipSlotToSellLane(int32 ware, int32 amount, int32 tag, int32 hold, bool doIt)
{
    if (!IsTradable(ware) || hold < 0 || hold >= kShipSlotCount || !HasPrice(ware))
        return 0;
    TradeEntry& slot = m_ShipSlots[hold];
    // The goods must be the hold's own.
    if (slot.m_Ware != ware || slot.m_Amount <= 0)
        return 0;
    const int32 lane = FindLaneFor(m_SellLanes, ware, tag, 0);
    if (lane < 0)
        return 0;
    // An amount of -1 asks for one full slot, then the stock limits it: with a capacity of 40 and
    // 25 in the hold, 25 move. Other negative amounts end as 0.
    const int32 wanted = amount == -1 ? m_SlotCapacity : amount;
    const int32 moved = std::max(0, std::min(wanted, slot.m_Amount));
    if (doIt) {
        slot.m_Amount -= moved;
        TradeEntry& target = m_SellLanes[lane];
        target.m_Ware = ware;
        target.m_Tag = tag;
        target.m_Amount += moved;
        target.m_Changed = moved > 0 ? 1 : 0;
    }
    return moved;
}

int32 CActiveTransaction::MoveOfferToBuyLanes(int32 ware, int32 amount, int32 tag, bool doIt)
{
    if (!IsTradable(ware) || !HasPrice(ware))
        return 0;
    int32 lane = FindLaneFor(m_BuyLanes, ware, tag, 0);
    if (lane < 0)
        return 0;
    TradeEntry* offer = nullptr;
    for (int32 i = 0; i < m_OfferCount && !offer; ++i)
        if (m_Offers[i].m_Ware == ware && m_Offers[i].m_Tag == tag && m_Offers[i].m_Amount > 0)
            offer = &m_Offers[i];
    if (!offer)
        return 0;
    const int32 wanted = amount == -1 ? kAllOffered : amount;
    const int32 laneRoom = GetRoomFor(m_BuyLanes, std::min(m_LaneCount, kLaneCount), ware, m_SlotCapacity);
    // The smallest of four limits decides: the request, the room in the holds after the purchases
    // already laid out, the room in the buy lanes and the offer's stock.
    const int32 moved =
        std::max(0, std::min({wanted, GetShipRoomFor(ware, m_SlotCapacity), laneRoom, offer->m_Amount}));
    if (!doIt || moved == 0)
        return moved;
    int32 left = moved;
    // Fills lane after lane up to the slot capacity. With a capacity of 40, 100 units and three
    // empty lanes, the lanes receive 40, 40 and 20. Searching on from lane + 1 passes over full
    // lanes and guarantees that the loop ends.
    while (left > 0 && lane >= 0) {
        TradeEntry& target = m_BuyLanes[lane];
        const int32 take = std::min(left, m_SlotCapacity - target.m_Amount);
        if (take > 0) {
            target.m_Ware = ware;
            target.m_Tag = tag;
            target.m_Amount += take;
            target.m_Changed = 1;
            left -= take;
        }
        lane = FindLaneFor(m_BuyLanes, ware, tag, lane + 1);
    }
    // What found no lane stays with the offer.
    offer->m_Amount -= moved - left;
    offer->m_Changed = 1;
    return moved - left;
}

// One call serves one lane and one hold, so it may return less than was asked for. The hold must
// still carry the ware and tag; an empty hold last used for other goods is not taken.
int32 CActiveTransaction::MoveSellLaneToShipSlot(int32 ware, int32 amount, int32 tag)
{
    const int32 lanes = std::min(m_LaneCount, kLaneCount);
    TradeEntry* lane = nullptr;
    for (int32 i = 0; i < lanes && !lane; ++i)
        if (m_SellLanes[i].m_Ware == ware && m_SellLanes[i].m_Tag == tag && m_SellLanes[i].m_Amount > 0)
            lane = &m_SellLanes[i];
    if (!lane)
        return 0;
    TradeEntry* hold = nullptr;
    const int32 holds = std::min(m_ShipSlotCount, kShipSlotCount);
    for (int32 i = 0; i < holds && !hold; ++i)
        if (m_ShipSlots[i].m_Ware == ware && m_ShipSlots[i].m_Tag == tag && m_ShipSlots[i].m_Amount < m_SlotCapacity)
            hold = &m_ShipSlots[i];
    if (!hold)
        return 0;
    const int32 wanted = amount == -1 ? m_SlotCapacity : amount;
    const int32 moved = std::max(0, std::min({wanted, lane->m_Amount, m_SlotCapacity - hold->m_Amount}));
    lane->m_Amount -= moved;
    lane->m_Changed = 1;
    ClearWhenEmpty(*lane);
    hold->m_Amount += moved;
    hold->m_Tag = tag;
    hold->m_Changed = 1;
    return moved;
}

int32 CActiveTransaction::MoveBuyLaneToOffer(int32 lane, int32 ware, int32 amount, int32 tag)
{
    const int32 lanes = std::min(m_LaneCount, kLaneCount);
    if (lane < 0 || lane >= lanes)
        return 0;
    TradeEntry* offer = nullptr;
    // Unlike the search when buying, this one accepts an amount of 0: a bought-out offer keeps its
    // ware and tag and must be able to take its goods back.
    for (int32 i = 0; i < m_OfferCount && !offer; ++i)
        if (m_Offers[i].m_Ware == ware && m_Offers[i].m_Tag == tag)
            offer = &m_Offers[i];
    // Without the offer the goods would have nowhere to go.
    if (!offer)
        return 0;
    const TradeEntry& given = m_BuyLanes[lane];
    TradeEntry* source = nullptr;
    // Starts at the given lane and wraps round, so with 4 lanes and lane 2 the order is 2, 3, 0,
    // 1. The range check above also keeps the divisor from being 0.
    for (int32 step = 0; step < lanes && !source; ++step) {
        TradeEntry& candidate = m_BuyLanes[(lane + step) % lanes];
        if (candidate.m_Ware == given.m_Ware && candidate.m_Tag == given.m_Tag && candidate.m_Amount > 0)
            source = &candidate;
    }
    if (!source)
        return 0;
    const int32 wanted = amount == -1 ? kAllOffered : amount;
    const int32 moved = std::max(0, std::min(wanted, source->m_Amount));
    source->m_Amount -= moved;
    source->m_Changed = 1;
    ClearWhenEmpty(*source);
    offer->m_Amount += moved;
    offer->m_Tag = tag;
    offer->m_Changed = 1;
    return moved;
}

// An item needs an empty entry of its own, while a ware also fills up entries that already hold
// it. With a capacity of 40, an empty entry, one with 25 of the ware and one with other goods give
// 40 + 15 + 0 = 55. Tags are not compared.
int32 CActiveTransaction::GetRoomFor(const TradeEntry* entries, int32 n, int32 ware, int32 capacity)
{
    const bool item = CWarehouse::IsItem(ware);
    int32 room = 0;
    for (int32 i = 0; i < n; ++i) {
        const TradeEntry& entry = entries[i];
        const bool empty = entry.m_Amount == 0;
        if (item) {
            room += empty ? 1 : 0;
        } else if (empty || (entry.m_Ware == ware && entry.m_Amount < capacity)) {
            room += capacity - entry.m_Amount;
        }
    }
    return room;
}

// Loads the goods of the buy lanes into a copy of the holds and measures what is left, so the real
// holds stay untouched. Goods already moved to sell lanes have left the holds and therefore free
// room here.
int32 CActiveTransaction::GetShipRoomFor(int32 ware, int32 capacity) const
{
    TradeEntry holds[kShipSlotCount];
    const int32 count = std::min(m_ShipSlotCount, kShipSlotCount);
    std::copy(m_ShipSlots, m_ShipSlots + kShipSlotCount, holds);
    for (int32 l = 0; l < std::min(m_LaneCount, kLaneCount); ++l) {
        const TradeEntry& lane = m_BuyLanes[l];
        int32 left = lane.m_Amount;
        for (int32 h = 0; h < count && left > 0; ++h) {
            TradeEntry& hold = holds[h];
            if (hold.m_Amount != 0 && hold.m_Ware != lane.m_Ware)
                continue;
            const int32 take = std::min(left, capacity - hold.m_Amount);
            if (take <= 0)
                continue;
            hold.m_Ware = lane.m_Ware;
            hold.m_Amount += take;
            left -= take;
        }
        // The goods already chosen do not fit, so there is no room for more of anything.
        if (left > 0)
            return 0;
    }
    return GetRoomFor(holds, count, ware, capacity);
}

CActiveTransaction::STotals CActiveTransaction::GetTotals() const
{
    STotals totals;
    // Totals are seen from the ship's side: sales add and purchases subtract. Selling 10 units at
    // 5 gold and buying 4 at 20 gives 50 - 80 = -30. The 64-bit unit count makes the whole product
    // 64 bits wide.
    const auto count = [&](const TradeEntry& lane, int32 sign) {
        if (lane.m_Amount <= 0 || !IsTradable(lane.m_Ware))
            return;
        const int64 units = CWarehouse::IsItem(lane.m_Ware) ? 1 : lane.m_Amount;
        const std::pair<int32, int32> price = GetPrice(lane.m_Ware);
        totals.m_Gold += sign * units * price.first;
        totals.m_Honour += sign * units * price.second;
        // Tells a trade whose sums cancel out to 0 from one with empty lanes.
        totals.m_Any = true;
    };
    for (int32 i = 0; i < std::min(m_LaneCount, kLaneCount); ++i) {
        count(m_BuyLanes[i], -1);
        count(m_SellLanes[i], 1);
    }
    return totals;
}

// Moves only what the target can still take, so the source may keep a rest: with a capacity of 40,
// merging 30 into 25 moves 15 and leaves 15 and 40.
void CActiveTransaction::MergeShipSlots(int32 from, int32 to)
{
    if (from < 0 || from >= kShipSlotCount || to < 0 || to >= kShipSlotCount || from == to)
        return;
    TradeEntry& source = m_ShipSlots[from];
    TradeEntry& target = m_ShipSlots[to];
    if (source.m_Ware != target.m_Ware || source.m_Tag != target.m_Tag)
        return;
    const int32 moved = std::min(source.m_Amount, m_SlotCapacity - target.m_Amount);
    if (moved <= 0)
        return;
    source.m_Amount -= moved;
    target.m_Amount += moved;
    source.m_Changed = 1;
    target.m_Changed = 1;
}

// Counts by the initial amount, which the moves above do not write, so the result stays the same
// while goods go to and from the lanes. Hold i itself is not counted, and an i of 0 or less gives
// 0.
int32 CActiveTransaction::CountStockedSlotsBefore(int32 i) const
{
    int32 n = 0;
    for (int32 h = 0; h < std::min(i, kShipSlotCount); ++h)
        n += m_ShipSlots[h].m_InitialAmount != 0 ? 1 : 0;
    return n;
}
