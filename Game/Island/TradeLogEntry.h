#pragma once
// What one trade action moved between a warehouse and one partner: the
// goods per (ware, kind) line, the gold and the honour. A plain value built
// by the trading code and handed to the warehouse's trade log; it is never
// saved by itself (the log writes its members with Serialize).

#include "platform/PlatformTypes.h"

#include <list>

class CInOut;
struct STradeSlot;

class CTradeLogEntry
{
public:
    struct STradeLine {
        // Tons, summed; the sign is the direction.
        int32 amount = 0;
        // Ware GUID; -1 for a line of gold or honour only.
        int32 ware = -1;
        int32 gold = 0;
        int32 honour = 0;
        // The caller's flag: the same ware with another flag keeps its own line.
        bool kind = false;

        bool operator==(const STradeLine&) const = default;
        // "m_tradeAmount", "m_tradedProductType", "m_transferredMoney", "m_isTradeToll".
        bool Serialize(CInOut& ar);
    };

    CTradeLogEntry() = default;
    explicit CTradeLogEntry(int32 tradePartner) : m_TradePartner(tradePartner) {}
    CTradeLogEntry(const CTradeLogEntry&) = default;
    CTradeLogEntry& operator=(const CTradeLogEntry&) = default;
    virtual ~CTradeLogEntry() = default;

    // Adds to the totals and to the line of (ware, kind), appended when new.
    // A trade of ware 0 or amount 0 without gold and honour is dropped.
    void AddTrade(int32 ware, int32 amount, bool kind, int32 gold, int32 honour);
    // Tons moved in either direction.
    int32 GetTotalAmount() const;

    int32 GetGold() const { return m_Gold; }
    int32 GetHonour() const { return m_Honour; }
    int32 GetTradePartner() const { return m_TradePartner; }
    const std::list<STradeLine>& GetLines() const { return m_Lines; }
    // The trade log's form: "m_totalTransferredMoney", "m_tradePartnerID"
    // and "m_tradeActionList"; reading empties the lines first.
    bool Serialize(CInOut& ar);

private:
    int32 m_Gold = 0;
    int32 m_Honour = 0;
    // Player id 0..29; -1 when constructed without one.
    int32 m_TradePartner = -1;
    // In the order in which their (ware, kind) pair first occurred.
    std::list<STradeLine> m_Lines;
};

// Tons of the ware a slot still wants moved, given a capacity and the stock
// (both in tons): what a buy slot lacks to min(capacity, quantity), what a
// sell slot holds above it; 0 for another ware or a slot without trade type.
int32 GetTradeSlotOpenAmount(int32 capacity, const STradeSlot& slot, int32 ware, int32 stock);
