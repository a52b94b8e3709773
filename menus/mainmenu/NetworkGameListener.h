#pragma once
// The main menu's network-game card: a player hosts a game for two to four
// players or joins a host by its address; the host then picks and starts any
// game of the menu for everybody. The card changes only the global create
// parameters and the session; the lobby step of the main control starts the
// game on every participant.

#include "Game/GameCreateParameters.h"
#include "engine/base/ZQString.h"
#include "menus/mainmenu/NetworkGameNames.h"
#include "menus/frame/MenuBase.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CGUIWndButton;
class CGUIWndEditfield;
class CGUIWndLabel;
class CMainMenuListener;

QUOR_OM_BASE(NetworkGameBase, QUOR_NETWORK_GAME_MENU, QUOR_NETWORK_GAME_ELEMENTS, QUOR_NETWORK_GAME_EVENTS)

// What the card sees of the session.
struct SNetworkSessionView {
    bool m_HasSession = false;
    bool m_IsHost = false;
    // 0 unconnected, 1 lobby, 2 in a game.
    int32 m_Status = 0;
    int32 m_OwnSlot = -1;
    // A client that lost its host (or could not join).
    bool m_Lost = false;
    int32 m_ListenPort = 0;
    int32 m_HumanSlots = 0;
    // Slots that described themselves.
    int32 m_Described = 0;
    // Per slot: the type (0 open, 1 human, 2 computer) and whether a
    // participant holds it.
    std::vector<int32> m_SlotTypes;
    std::vector<bool> m_SlotHeld;
};

// What the card asks of the main control that owns the session.
class CNetworkGameHost
{
public:
    virtual ~CNetworkGameHost() = default;
    virtual SNetworkSessionView GetSession() const = 0;
    // The last accepted description of the slot as a player entry; false
    // when the slot has none (or its participant left).
    virtual bool GetKeptDescription(int32 slot, CPlayerInfo& info) const = 0;
    // The session the parameters' network mode asks for: a host listens on
    // port (0 lets the system choose), a client joins the port of
    // m_NetHostAdr under playerName. False when it cannot be set up.
    virtual bool SetUpSession(const CGameCreateParameters& params, uint16 port, const CZQStringW& playerName) = 0;
    // Leaves the session; a new one of one slot follows.
    virtual void LeaveSession() = 0;
    // "NetHostPort" of the engine settings.
    virtual int32 GetHostPortSetting() const = 0;
    virtual void ShowPopupInfo(int32 textId) = 0;
};

class CNetworkGameListener : public NetworkGameBase
{
public:
#define QUOR_NG_TEXT(name, guid) static constexpr int32 name = guid;
    QUOR_NETWORK_GAME_TEXTS(QUOR_NG_TEXT)
#undef QUOR_NG_TEXT
    static constexpr const char* kCard = QUOR_NETWORK_GAME_CARD;
    static constexpr int32 kMinPlayers = 2;
    static constexpr int32 kMaxPlayers = 4;

    enum EStatus : int32 {
        STATUS_NONE,
        STATUS_HOSTING,
        STATUS_HOST_FAILED,
        STATUS_CONNECTING,
        STATUS_JOINED,
        STATUS_REFUSED,
        STATUS_LOST,
        STATUS_BAD_ADDRESS,
        STATUS_HOST_CHOOSES,
    };

    CNetworkGameListener();
    ~CNetworkGameListener() override;
    CNetworkGameListener(const CNetworkGameListener&) = delete;
    CNetworkGameListener& operator=(const CNetworkGameListener&) = delete;

    // The one card of the program; null when none exists.
    static CNetworkGameListener* GetInstance();

    void SetHost(CNetworkGameHost* host) { m_Host = host; }
    void SetMainMenu(CMainMenuListener* menu) { m_MainMenu = menu; }

    int32 OnHostNetworkGame(int32 players, const CGUIEventContext& context) override;
    int32 OnJoinNetworkGame(const CGUIEventContext& context) override;
    int32 OnLeaveNetworkGame(const CGUIEventContext& context) override;
    int32 OnUpdateNetworkGameDialog(const CGUIEventContext& context) override;
    // Each GUI frame: the card follows the session while it is shown.
    void Update() override;

    // The session-lost handler's report: the card shows why.
    void OnSessionLost(const std::string& reason);
    // A host whose session has joined players: their descriptions into the
    // parameters a start filled, and the session's network fields kept.
    void ApplySessionToStart(CGameCreateParameters& params) const;
    // True on a client of a network game: the start is the host's, so the
    // caller changes nothing; the card and a popup say so.
    bool RefuseStartOnClient();
    bool IsJoinedClient() const;

    // "a.b.c.d" or "a.b.c.d:port": four decimal octets, a port 1 to 65535
    // (the engine's host port when none is given). False for anything else.
    static bool ParseJoinAddress(const CZQString& text, CZQString& address, uint16& port);

    EStatus GetStatus() const { return m_Status; }
    const CZQStringW& GetStatusText() const { return m_StatusText; }
    const std::string& GetStatusReason() const { return m_Reason; }
    int32 GetHostedPlayers() const { return m_HostedPlayers; }
    // The card's texts as they were last written.
    CZQStringW GetSlotText(int32 slot) const;
    const CZQStringW& GetPortText() const { return m_PortText; }

private:
    void RefreshCard();
    void SetStatus(EStatus status, const std::string& reason = std::string());
    CZQStringW Text(int32 guid) const;
    CZQStringW ProfileName() const;

    CNetworkGameHost* m_Host = nullptr;
    CMainMenuListener* m_MainMenu = nullptr;
    EStatus m_Status = STATUS_NONE;
    std::string m_Reason;
    int32 m_HostedPlayers = 0;
    CZQStringW m_StatusText;
    CZQStringW m_PortText;
    CZQStringW m_SlotTexts[kMaxPlayers];
};

// The main menu's starts ask the card, when one exists: a client of a
// network game starts nothing itself (true), and a host's start carries its
// session's players.
bool NetworkClientRefusesStart();
void ApplyNetworkSessionToStart(CGameCreateParameters& params);
