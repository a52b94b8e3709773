/*
 * Sums trades up by ware and kind, and works out what a trade slot still wants moved. AddTrade
 * raises the totals and a line together; Serialize stores both and does not recompute the totals
 * from the lines.
 */
#include "Game/Island/TradeLogEntry.h"

#include "Game/Island/PricePair.h"
#include "Game/Island/Warehouse.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdlib>

void CTradeLogEntry::AddTrade(int32 ware, int32 amount, bool kind, int32 gold, int32 honour)
{
    if ((ware == 0 || amount == 0) && gold == 0 && honour == 0)
        return;
    m_Gold += gold;
    m_Honour += honour;
    for (STradeLine& line : m_Lines) {
        if (line.ware == ware && line.kind == kind) {
            // Opposite directions cancel within a line: 5 and then -3 leave 2, and GetTotalAmount
            // counts 2, not 8.
            line.amount += amount;
            line.gold += gold;
            line.honour += honour;
            return;
        }
    }
    m_Lines.push_back(STradeLine {amount, ware, gold, honour, kind});
}

int32 CTradeLogEntry::GetTotalAmount() const
{
    int32 total = 0;
    for (const STradeLine& line : m_Lines)
        total += std::abs(line.amount);
    return total;
}

int32 GetTradeSlotOpenAmount(int32 capacity, const STradeSlot& slot, int32 ware, int32 stock)
{
    if (slot.m_tradeType == 0 || slot.m_productType != ware)
        return 0;
    // With capacity 40 and quantity 30 the goal is 30. A stock of 12 gives d = -(-18) = 18 for a
    // buy slot and 0 for a sell slot; a stock of 45 gives 0 and 15.
    const int32 d = std::min(capacity, slot.m_quantity) - stock;
    if (slot.m_tradeType == 1)
        return d > 0 ? d : 0;
    if (slot.m_tradeType == -1)
        return d < 0 ? -d : 0;
    return 0;
}

namespace
{
// Gold and honour as one price pair element.
void SerializeMoney(CInOut& ar, const char* name, int32& gold, int32& honour)
{
    // The pair starts with the present values and is copied back afterwards, so the same code
    // serves writing and reading.
    CPricePair money(gold, honour);
    ar.SerializeObjectMember(name, money, CInOut::OPTIONAL);
    gold = money.m_goldPrice;
    honour = money.m_honourPrice;
}
} // namespace

bool CTradeLogEntry::STradeLine::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_tradeAmount", amount, CInOut::OPTIONAL);
    ar.SerializeInt("m_tradedProductType", ware, CInOut::OPTIONAL);
    SerializeMoney(ar, "m_transferredMoney", gold, honour);
    ar.SerializeBool("m_isTradeToll", kind, CInOut::OPTIONAL);
    return true;
}

bool CTradeLogEntry::Serialize(CInOut& ar)
{
    SerializeMoney(ar, "m_totalTransferredMoney", m_Gold, m_Honour);
    ar.SerializeInt("m_tradePartnerID", m_TradePartner, CInOut::OPTIONAL);
    if (ar.IsReading())
        m_Lines.clear();
    ar.SerializeMemberList("m_tradeActionList", m_Lines, CInOut::OPTIONAL);
    return true;
}
