/*
 * Answers the network-game card by passing its requests to the main control's network engine and
 * holds no state of its own beyond the control reference. GetSession copies the engine's state
 * into a view, so the card has to ask again to see a change. SetUpSession either leaves a running
 * session or falls back to the single-player one.
 */
#include "app/NetworkGameHost.h"

#include "app/InitFile.h"
#include "app/MainControl.h"

using ZQ::NetComEngine2::CNetComEngine2;
using ZQ::NetComEngine2::CSlot;

SNetworkSessionView CMainControlNetworkGameHost::GetSession() const
{
    const CGameNetEngine& net = m_Control.m_NetEngine;
    const CNetComEngine2& engine = net.GetEngine();
    SNetworkSessionView view;
    view.m_HasSession = engine.HasSession();
    view.m_IsHost = engine.IsHost();
    view.m_Status = engine.GetStatus();
    view.m_OwnSlot = engine.GetOwnSlot();
    view.m_Lost = engine.IsSessionLost();
    view.m_ListenPort = engine.GetListenPort();
    view.m_HumanSlots = net.CountHumanSlots();
    view.m_Described = net.GetReceivedDescriptionCount();
    for (const CSlot& slot : engine.GetSessionProtocol().GetSlots()) {
        // Both lists grow in the same pass, so index i means the same slot in each.
        view.m_SlotTypes.push_back(slot.GetType());
        view.m_SlotHeld.push_back(slot.GetHolder() == CSlot::HOLDER_PRESENT);
    }
    return view;
}

bool CMainControlNetworkGameHost::GetKeptDescription(int32 slot, CPlayerInfo& info) const
{
    return m_Control.m_NetEngine.GetKeptDescription(slot, info);
}

bool CMainControlNetworkGameHost::SetUpSession(const CGameCreateParameters& params, uint16 port,
                                               const CZQStringW& playerName)
{
    CGameNetEngine& net = m_Control.m_NetEngine;
    // The wildcard address listens on every local interface; endpoint and player name are in place
    // before the session is made.
    net.SetHostEndpoint("0.0.0.0", port);
    net.SetPlayerName(playerName);
    if (net.SetUpSession(params))
        return true;
    // Nothing half made stays: single player again.
    net.LeaveToSingleSession();
    return false;
}

void CMainControlNetworkGameHost::LeaveSession()
{
    m_Control.m_NetEngine.LeaveToSingleSession();
}

int32 CMainControlNetworkGameHost::GetHostPortSetting() const
{
    // Without a settings object the engine's default port is the answer.
    return g_InitFile != nullptr ? g_InitFile->m_NetHostPort : CNetComEngine2::kDefaultHostPort;
}

void CMainControlNetworkGameHost::ShowPopupInfo(int32 textId)
{
    m_Control.ShowPopupInfo(textId);
}
