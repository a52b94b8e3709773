#pragma once
// The record of the trade or transfer that the trade panel works on. The
// game engine makes one and keeps it for its whole life; the engine, the
// trade panel and the object code put it back into its empty state with Reset.
// Moves change only this record: the trade runs as one command when the
// partner's message is accepted.

#include "platform/PlatformTypes.h"

#include <map>
#include <utility>

// One entry of a trade: a ware (1 to 67) or an item GUID and its amounts.
struct TradeEntry
{
    int32 m_Ware = 0;
    int32 m_Amount = 0;
    int32 m_Tag = 0;
    BYTE m_Demand = 0;
    BYTE m_Changed = 0;
    int32 m_InitialAmount = 0;
};

class CActiveTransaction
{
public:
    static constexpr int32 kShipSlotCount = 6;
    static constexpr int32 kOfferCount = 28;
    static constexpr int32 kLaneCount = 4;
    // What an amount of -1 stands for when goods come from the partner.
    static constexpr int32 kAllOffered = 999;

    // The balance of the lanes: sold minus bought, in gold and honour.
    struct STotals
    {
        int64 m_Gold = 0;
        int64 m_Honour = 0;
        bool m_Any = false;
    };

    CActiveTransaction();
    // Empties the price table, clears every entry, sets the counts and
    // capacities to 0, the lane count to 4 and both HIDs to -1.
    void Reset();

    // Writes outside the arrays are ignored; reads outside them give an
    // all-zero entry.
    void SetShipSlot(int32 i, const TradeEntry& entry);
    void SetOffer(int32 i, const TradeEntry& entry);
    TradeEntry GetShipSlot(int32 i) const;
    TradeEntry GetOffer(int32 i) const;
    TradeEntry GetSellLane(int32 i) const;
    TradeEntry GetBuyLane(int32 i) const;

    // Only wares 1 to 67 and items get a price; (0, 0) when absent.
    void SetPrice(int32 ware, int32 gold, int32 honour);
    std::pair<int32, int32> GetPrice(int32 ware) const;

    // Both also lower the lane count to n when n is smaller.
    void SetOfferCount(int32 n);
    void SetShipSlotCount(int32 n);
    void SetTotalCapacity(int32 capacity) { m_TotalCapacity = capacity; }
    void SetSlotCapacity(int32 capacity) { m_SlotCapacity = capacity; }
    void SetPartnerHID(int32 hid) { m_PartnerHID = hid; }
    void SetShipHID(int32 hid) { m_ShipHID = hid; }
    int32 GetOfferCount() const { return m_OfferCount; }
    int32 GetShipSlotCount() const { return m_ShipSlotCount; }
    int32 GetLaneCount() const { return m_LaneCount; }
    int32 GetTotalCapacity() const { return m_TotalCapacity; }
    int32 GetSlotCapacity() const { return m_SlotCapacity; }

    // From a hold into the first fitting sell lane; -1 is the hold capacity.
    // Without doIt only the amount is worked out. Returns what moves.
    int32 MoveShipSlotToSellLane(int32 ware, int32 amount, int32 tag, int32 hold, bool doIt);
    // From the ware's offer into the buy lanes, limited by the ship's room,
    // the lanes' room and the offer; -1 is 999.
    int32 MoveOfferToBuyLanes(int32 ware, int32 amount, int32 tag, bool doIt);
    // From the ware's sell lane back into a hold with room; -1 is the hold capacity.
    int32 MoveSellLaneToShipSlot(int32 ware, int32 amount, int32 tag);
    // From a buy lane (or the next lane with its goods) back to the offer; -1 is 999.
    int32 MoveBuyLaneToOffer(int32 lane, int32 ware, int32 amount, int32 tag);

    // The room the holds keep for the ware once the buy lanes' goods are
    // stowed; 0 when those goods do not fit.
    int32 GetShipRoomFor(int32 ware, int32 capacity) const;
    // An item counts 1 per empty entry; a ware the capacity left in empty
    // entries and in entries of the same ware.
    static int32 GetRoomFor(const TradeEntry* entries, int32 n, int32 ware, int32 capacity);
    STotals GetTotals() const;
    // Moves what fits from one hold into another of the same ware and tag.
    void MergeShipSlots(int32 from, int32 to);
    // The holds before hold i that held goods when the trade began: the
    // transport keeps its slots packed, so this is the filled hold's slot.
    int32 CountStockedSlotsBefore(int32 i) const;

    // A ware 1 to 67 or the GUID of an item definition.
    static bool IsTradable(int32 ware);

    TradeEntry m_ShipSlots[kShipSlotCount];
    TradeEntry m_Offers[kOfferCount];
    TradeEntry m_SellLanes[kLaneCount];
    TradeEntry m_BuyLanes[kLaneCount];
    // Ware or item GUID -> (gold per unit, honour per unit).
    std::map<int32, std::pair<int32, int32>> m_Prices;
    int32 m_ShipSlotCount = 0;
    int32 m_TotalCapacity = 0;
    int32 m_SlotCapacity = 0;
    int32 m_LaneCount = kLaneCount;
    int32 m_OfferCount = 0;
    int32 m_PartnerHID = -1;
    int32 m_ShipHID = -1;

private:
    bool HasPrice(int32 ware) const;
    // The lane index (below the lane count) that takes the ware and tag, -1 none.
    int32 FindLaneFor(const TradeEntry* lanes, int32 ware, int32 tag, int32 from) const;
};
