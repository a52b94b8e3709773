// The warehouse's trade history on the passive trade card: one row per entry
// of the trade log, with the partner, the goods, gold and honour of each
// line (tolls apart) and the sum of the trade.

#include "menus/objectmenus/WarehouseMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/info/UnitSuffixText.h"

#include <list>

namespace
{
// The prefixes of a positive and of any other number.
constexpr int32 kPositivePrefix = 3;
constexpr int32 kOtherPrefix = 1;

// Builds the markup that stands before a signed number. Callers pass the result of a test for more
// than zero, so zero takes kOtherPrefix like a negative number. They put [DEFAULTCOLOR] after the
// number.
CZQStringW Prefix(bool positive)
{
    CZQStringW prefix;
    SelectUnitSuffixText(prefix, positive, kPositivePrefix, kOtherPrefix);
    return prefix;
}

// Gives the icon GUID for a trade line. An item's number is used as it stands and is tested first;
// a ware index from 0 to kProductCount - 1 goes through GetWareGUID, and a number outside that
// range comes back unchanged, so the lookup never gets a bad index.
int32 LineIcon(int32 product)
{
    if (CWarehouse::IsItem(product))
        return product;
    return product >= 0 && product < kProductCount ? GetWareGUID(product) : product;
}
} // namespace

// Pairs rows and log entries by position. With three entries and five rows, rows 0 to 2 are filled
// and rows 3 and 4 hidden; entries beyond the last row are not shown.
void CWarehousemenuListener::UpdateTradeHistory(const CWarehouse* warehouse)
{
    if (!warehouse)
        return;
    // A copy: the rows read a log that the game may change meanwhile.
    const std::list<CTradeLogEntry> log = warehouse->GetTradeLog();
    const FrequentlyUsedIcons icons = g_pGUIBalancing ? g_pGUIBalancing->GetFrequentlyUsedIcons() : FrequentlyUsedIcons{};
    auto entry = log.begin();
    for (size_t r = 0; r < m_TradeHistoryEntryPanel.GetCount(); ++r) {
        const bool present = entry != log.end();
        if (CGUIWndLabel* panel = m_TradeHistoryEntryPanel[r])
            panel->SetVisible(present);
        if (!present)
            continue;
        // The iterator moves on before the partner check, so an entry without a valid partner
        // still uses up its row and the next entry goes to the next row.
        const CTradeLogEntry& trade = *entry++;
        const int32 partnerID = trade.GetTradePartner();
        // The range check comes first, so GetPlayer is asked only for an ID from 0 to kPlayerCount
        // - 1.
        const CPlayer* partner =
            m_Engine && partnerID >= 0 && partnerID < CPlayer::kPlayerCount ? m_Engine->GetPlayer(partnerID) : nullptr;
        if (!partner)
            continue;
        CZQStringW text;
        text.Format(u"[AUTOSIZE_ICONGUID %d 0 %d] %s", partner->m_symbolGUID, static_cast<int32>(partner->m_Color),
                    partner->m_Name.GetString());
        if (CGUIWndLabel* label = m_TradeHistoryTradepartner[r])
            label->SetText(text, false);

        CZQStringW summands;
        CZQStringW tolls;
        for (const CTradeLogEntry::STradeLine& line : trade.GetLines()) {
            const int32 icon = LineIcon(line.ware);
            CZQStringW lineText;
            // Ware 4 with amount -10 is written as goods, "-10t". Ware 0 counts as goods only when
            // gold and honour are both zero; ware 0 with gold 50 is a payment.
            if (line.ware > 0 || (line.gold == 0 && line.honour == 0)) {
                lineText.Format(u"[AUTOSIZE_ICONGUID %d 0] %s%+dt[DEFAULTCOLOR][CR]", icon,
                                Prefix(line.amount > 0).GetString(), line.amount);
            } else {
                // Gold and honour are tested apart, so a line that carries both gives two text
                // rows.
                if (line.gold > 0)
                    lineText.Format(u"[AUTOSIZE_ICONGUID %d 0] %s%+d[DEFAULTCOLOR][CR]", icons.m_GoldTradeCostIcon,
                                    Prefix(true).GetString(), line.gold);
                if (line.honour > 0) {
                    // Format writes lineText anew, so the gold part is copied first and passed
                    // back in.
                    const CZQStringW before = lineText;
                    lineText.Format(u"%s[AUTOSIZE_ICONGUID %d 0] %s%+d[DEFAULTCOLOR][CR]", before.GetString(),
                                    icons.m_HonourCostIcon, Prefix(true).GetString(), line.honour);
                }
            }
            (line.kind ? tolls : summands) += lineText;
        }
        if (CGUIWndLabel* label = m_TradeHistorySummands[r])
            label->SetText(summands, false);
        if (!tolls.IsEmpty())
            if (CGUIWndLabel* label = m_TradeHistoryTollSummands[r])
                label->SetText(tolls, false);
        if (CGUIWndLabel* label = m_TradeHistoryTollEntry[r])
            label->SetVisible(!tolls.IsEmpty());

        // Zero sums are left out. Gold -120 and honour 5 give a "-120" row followed by "+5"; a
        // trade with neither leaves the text empty, which clears what the row held before.
        CZQStringW result;
        if (trade.GetGold() != 0)
            result.Format(u"%s%+d [AUTOSIZE_ICONGUID %d 0][DEFAULTCOLOR][CR]", Prefix(trade.GetGold() > 0).GetString(),
                          trade.GetGold(), icons.m_GoldTradeCostIcon);
        if (trade.GetHonour() != 0) {
            const CZQStringW before = result;
            result.Format(u"%s%s%+d [AUTOSIZE_ICONGUID %d 0][DEFAULTCOLOR]", before.GetString(),
                          Prefix(trade.GetHonour() > 0).GetString(), trade.GetHonour(), icons.m_HonourCostIcon);
        }
        if (CGUIWndLabel* label = m_TradeHistoryResult[r])
            label->SetText(result, false);
    }
}
