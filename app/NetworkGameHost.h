#pragma once
// The main control's side of the network-game card: the session of its
// network engine, the kept lobby descriptions and the host port setting.

#include "menus/mainmenu/NetworkGameListener.h"

class CMainControl;

class CMainControlNetworkGameHost final : public CNetworkGameHost
{
public:
    explicit CMainControlNetworkGameHost(CMainControl& control) : m_Control(control) {}
    SNetworkSessionView GetSession() const override;
    bool GetKeptDescription(int32 slot, CPlayerInfo& info) const override;
    bool SetUpSession(const CGameCreateParameters& params, uint16 port, const CZQStringW& playerName) override;
    void LeaveSession() override;
    int32 GetHostPortSetting() const override;
    void ShowPopupInfo(int32 textId) override;

private:
    CMainControl& m_Control;
};
