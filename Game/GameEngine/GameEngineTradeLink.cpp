// The trade link record is what the menus and the trade command write when a
// trade starts (state 0), is carried out (2) or is cancelled (3); the trade
// indicator draws it. The frame update hands each change to the indicator
// once, on the game job, where the menus write the record.

#include "Game/GameEngine/GameEngine.h"
#include "Game/TradeIndicator.h"

void CGameEngine::UpdateTradeIndicatorFromLink()
{
    const STradeLink& link = m_TradeLink;
    STradeLink& shown = m_TradeLinkShown;
    if (!m_TradeIndicator) {
        shown = link;
        return;
    }
    const bool sameEnds = link.m_FromHID == shown.m_FromHID && link.m_ToHID == shown.m_ToHID &&
                          link.m_Flag1 == shown.m_Flag1 && link.m_Flag2 == shown.m_Flag2 &&
                          link.m_StartTime == shown.m_StartTime;
    if (link.m_State == shown.m_State && sameEnds)
        return;
    switch (link.m_State) {
    case 0:
        // The first flag picks the arrow's variant; the second closes it by
        // itself after its appearance (a trade already carried out).
        m_TradeIndicator->Show(link.m_FromHID, link.m_ToHID, link.m_Flag1 != 0, link.m_Flag2 != 0);
        break;
    case 2:
        if (shown.m_State != 2)
            m_TradeIndicator->Close();
        break;
    case 3:
        if (shown.m_State != 3)
            m_TradeIndicator->Cancel();
        break;
    default:
        break;
    }
    shown = link;
}
