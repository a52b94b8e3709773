#include "Game/GameEngine/ActiveTransaction.h"

CActiveTransaction::CActiveTransaction() { Reset(); }

void CActiveTransaction::Reset()
{
    m_Prices.clear();
    m_ShipSlotCount = 0;
    m_TotalCapacity = 0;
    m_SlotCapacity = 0;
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
