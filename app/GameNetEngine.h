#pragma once
// The game's side of the lock-step network engine, embedded in the main
// control. It sets up the session the game mode asks for, runs the lobby
// (each participant describes itself once; the host starts the game once
// every human slot has described itself), and feeds the events of each game
// tick, in order and with the slot they came from, to the main control's
// command router. Single player is a session of one slot, so every command
// and every game start takes the same road as in a network game.

#include "Game/GameCreateParameters.h"
#include "engine/base/ZQString.h"
#include "netcom/NetComEngine2.h"
#include "netcom/NetPayloads.h"
#include "platform/PlatformTypes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CMainControl;

// Main-control commands that travel through the network engine.
constexpr int32 NETCMD_START_GAME = 0x10000019;
constexpr int32 NETCMD_PLAYER_DESCRIPTION = 0x1000001A;
constexpr int32 NETCMD_TICK_CHECKSUM = 0x10000020;
constexpr int32 NETCMD_OUT_OF_SYNC = 0x10000021;

// The selected player profile's part of the lobby description.
struct SLobbyProfile {
    CZQStringW m_Name;
    int32 m_ColorIndex = 0;
    int32 m_ProfileGUID = 0;
    int32 m_SymbolGUID = 0;
};

// Prints the main control's network events as text for the network log.
class CEventMessageFormatterImpl : public ZQ::NetComEngine2::CEventMessageFormatter {
public:
    CZQString Format(const ZQ::NetComEngine2::CEventMessage& message) const override;
};

class CGameNetEngine {
public:
    // Receives each event of a tick as a command record (id, count,
    // arguments) with the slot that sent it.
    using CCommandRouter = std::function<void(const int32* record, int32 senderSlot)>;

    CGameNetEngine() = default;
    CGameNetEngine(const CGameNetEngine&) = delete;
    CGameNetEngine& operator=(const CGameNetEngine&) = delete;

    void SetMainControl(CMainControl* mainControl) { m_MainControl = mainControl; }
    CMainControl* GetMainControl() const { return m_MainControl; }
    void SetCommandRouter(CCommandRouter router) { m_Router = std::move(router); }
    // Told once when a client lost its host or could not join, with why.
    using CSessionLostHandler = std::function<void(const std::string& reason)>;
    void SetSessionLostHandler(CSessionLostHandler handler) { m_OnSessionLost = std::move(handler); }

    // Where a host listens and which port a client joins; the engine's
    // port on every interface unless set.
    void SetHostEndpoint(const char* listenAddress, uint16 port);
    // The name a joining client gives the host.
    void SetPlayerName(const CZQStringW& name) { m_PlayerName = name; }
    // How long a participant waits for its peers (the settings' player
    // wait time-out) before it treats them as gone.
    void SetWaitForPlayerTimeout(int32 ms);

    // By the parameters' network mode: 1 joins the host at m_NetHostAdr,
    // 2 hosts four slots typed from the player entries 0..3 (listening on
    // m_NetHostAdr when the set-up names one, else on the endpoint's
    // address), anything else one slot. False when no session could be set
    // up (an address that is none; a join: when the connection cannot start;
    // its outcome comes with later polls).
    bool SetUpSession(const CGameCreateParameters& params);

    // Hands a command to the engine; it comes back at a later tick.
    void PostEvent(int32 id, const std::vector<int32>& args);

    // With the game-create parameters: after a game, or after the host was
    // lost, a fresh session of one slot in the lobby, nothing sent and
    // nothing received yet.
    void ResetWithGameCreateParameters();
    // Leaves any session (telling the peers) for a fresh one of one slot:
    // a player leaving a network game in the main menu.
    void LeaveToSingleSession();

    // The transmission poll with its session step (once per frame); tells
    // the session-lost handler when the host was lost.
    void PollTransmission();

    // Runs the next tick's events through the router. True at once without
    // a session; false when the next tick's bundle is not there yet.
    bool RunGameTick();

    // The lobby step, each frame while the main menu is up.
    void UpdateLobby(const SLobbyProfile& profile, CGameCreateParameters& params);

    // Reads a received player description. Only a description of the slot
    // that sent it counts; false for any other, or a broken one.
    bool AcceptPlayerDescription(const int32* record, int32 senderSlot, CLobbySlotRecord& description);

    // The slots that described themselves: a slot counts once, however
    // often it sends.
    int32 GetReceivedDescriptionCount() const;
    // With the game-create parameters.
    void ResetReceivedDescriptions() { m_DescribedSlots = 0; }
    bool IsDescriptionSent() const { return m_DescriptionSent; }
    // The last accepted description of a slot as its player entry, kept
    // until the slot's participant leaves: a start on the host resets the
    // parameters the description was written into.
    void KeepDescription(const CPlayerInfo& info);
    // False when the slot has no kept description.
    bool GetKeptDescription(int32 slot, CPlayerInfo& info) const;

    // Slots of human players; 1 in single player.
    int32 CountHumanSlots() const;
    // One line on the session for the game-information output.
    CZQString WriteNetStatus() const;

    int32 GetTickCount() const { return m_TickCount; }
    int32 GetEventCount() const { return m_EventCount; }

    ZQ::NetComEngine2::CNetComEngine2& GetEngine() { return m_Engine; }
    const ZQ::NetComEngine2::CNetComEngine2& GetEngine() const { return m_Engine; }

private:
    CMainControl* m_MainControl = nullptr;
    CCommandRouter m_Router;
    ZQ::NetComEngine2::CNetComEngine2 m_Engine;
    CEventMessageFormatterImpl m_Formatter;
    CSessionLostHandler m_OnSessionLost;
    std::string m_ListenAddress = "0.0.0.0";
    uint16 m_Port = ZQ::NetComEngine2::CNetComEngine2::kDefaultHostPort;
    CZQStringW m_PlayerName;
    // Bit i: slot i described itself.
    uint32 m_DescribedSlots = 0;
    std::array<CPlayerInfo, ZQ::NetComEngine2::kMaxSessionSlots> m_KeptDescriptions;
    bool m_DescriptionSent = false;
    int32 m_TickCount = 0;
    int32 m_EventCount = 0;
};
