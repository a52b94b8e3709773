#pragma once
// The record of the trade or transfer that the trade panel works on. The
// game engine makes one and keeps it for its whole life; the engine, the
// trade panel and the object code put it back into its empty state with Reset.
//
// TODO: least form for the game engine core: the layout, the construction
// and Reset. The entry setters and getters, the price table operations, the
// moves between holds, offers and lanes and the totals come with the trade
// menus issue.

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

    CActiveTransaction();
    // Empties the price table, clears every entry, sets the counts and
    // capacities to 0, the lane count to 4 and both HIDs to -1.
    void Reset();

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
};
