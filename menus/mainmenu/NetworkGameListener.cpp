/*
 * Drives the network-game card by turning button events into session requests and session state
 * back into labels and enabled buttons. The host and join handlers fill the shared
 * g_GameCreateParameters before calling SetUpSession, which receives them, and undo their network
 * fields when it fails. Outcomes go through SetStatus into RefreshCard, which takes a new session
 * snapshot, corrects the status against it and rewrites the widgets. The two free functions at the
 * end let menu starts reach the card through the instance pointer without holding a reference to
 * it.
 */
#include "menus/mainmenu/NetworkGameListener.h"

#include "gui/core/GUICore.h"
#include "gui/text/Editfield.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "netcom/NetComEngine2.h"
#include "online/PlayerProfiles.h"
#include "platform/WideString.h"

#include <cstdio>
#include <string>

QUOR_OM_BASE_BODY(NetworkGameBase, QUOR_NETWORK_GAME_ELEMENTS, QUOR_NETWORK_GAME_EVENTS)

namespace
{
// Not owned. The latest constructed card takes the pointer, and a destructor clears it only while
// it still points to that card, so destroying an older card leaves a newer one registered.
CNetworkGameListener* s_Instance = nullptr;

// Digits only, no sign, no blanks; at most five digits keep the value small.
bool ParseDecimal(const std::string& text, uint32 limit, uint32& value)
{
    // Five digits reach at most 99999, so the sum below cannot overflow uint32 and the limit needs
    // checking only once, at the end.
    if (text.empty() || text.size() > 5)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint32>(c - '0');
    }
    // On false, value may already be overwritten: "256" with limit 255 leaves 256 in it. Callers
    // must use it only after true.
    return value <= limit;
}

CZQStringW Number(int32 value)
{
    // The longest int32, -2147483648, takes 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return CZQStringW(text);
}

CZQStringW Join(const CZQStringW& text, const CZQStringW& detail)
{
    CZQStringW joined = text;
    joined += CZQStringW(" ");
    joined += detail;
    return joined;
}
} // namespace

CNetworkGameListener::CNetworkGameListener()
{
    s_Instance = this;
}

CNetworkGameListener::~CNetworkGameListener()
{
    if (s_Instance == this)
        s_Instance = nullptr;
}

CNetworkGameListener* CNetworkGameListener::GetInstance()
{
    return s_Instance;
}

// Works on local copies and writes address and port only after the whole text has passed, so a
// refused text leaves the caller's values alone.
bool CNetworkGameListener::ParseJoinAddress(const CZQString& text, CZQString& address, uint16& port)
{
    std::string value = text.GetString();
    std::string portText;
    if (const size_t colon = value.find(':'); colon != std::string::npos) {
        portText = value.substr(colon + 1);
        value.resize(colon);
    }
    uint32 octets[4] = {};
    size_t start = 0;
    for (int32 i = 0; i < 4; ++i) {
        const size_t dot = value.find('.', start);
        const bool last = i == 3;
        // The first three parts must end at a dot and the fourth must not. "1.2.3" fails at the
        // third part for want of a dot, "1.2.3.4.5" at the fourth because one is left.
        if (last != (dot == std::string::npos))
            return false;
        const std::string part = value.substr(start, last ? std::string::npos : dot - start);
        // A leading zero would read as octal to other tools: refused.
        if (part.size() > 3 || (part.size() > 1 && part[0] == '0') || !ParseDecimal(part, 255, octets[i]))
            return false;
        start = dot + 1;
    }
    uint32 number = ZQ::NetComEngine2::CNetComEngine2::kDefaultHostPort;
    if (text.Find(":") >= 0 && (!ParseDecimal(portText, 65535, number) || number == 0))
        return false;
    char dotted[16];
    std::snprintf(dotted, sizeof(dotted), "%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
    address = CZQString(dotted);
    port = static_cast<uint16>(number);
    return true;
}

// Gives an empty string while the GUI core or its text engine does not exist, so the card can
// refresh without them.
CZQStringW CNetworkGameListener::Text(int32 guid) const
{
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || core->GetTextEngine() == nullptr)
        return CZQStringW();
    return core->GetTextEngine()->GetText(static_cast<uint32>(guid));
}

CZQStringW CNetworkGameListener::ProfileName() const
{
    CPlayerProfiles* profiles = m_MainMenu != nullptr ? m_MainMenu->GetProfileList() : nullptr;
    return profiles != nullptr ? profiles->GetCurrentProfileName() : CZQStringW();
}

// The status given here is a proposal: RefreshCard runs at once and may replace it when the
// session disagrees. Leaving out the reason clears the previous one.
void CNetworkGameListener::SetStatus(EStatus status, const std::string& reason)
{
    m_Status = status;
    m_Reason = reason;
    RefreshCard();
}

// Returns 1 on success and failure alike; the outcome shows only in the status. A player count
// outside 2 to 4 is ignored without touching the parameters.
int32 CNetworkGameListener::OnHostNetworkGame(int32 players, const CGUIEventContext& /*context*/)
{
    if (m_Host == nullptr || players < kMinPlayers || players > kMaxPlayers)
        return 1;
    CGameCreateParameters& params = g_GameCreateParameters;
    // The session's slots are typed from the entries 0 to 3: the humans of
    // the game, the rest closed (as computer slots) so that nobody else joins.
    for (int32 slot = 0; slot < kMaxPlayers; ++slot) {
        CPlayerInfo info;
        info.m_PlayerId = slot;
        // With players = 2, slots 0 and 1 get type 1 and slots 2 and 3 get type 2.
        info.m_Type = slot < players ? 1 : 2;
        info.m_Team = slot;
        params.SetPlayerInfo(info);
    }
    if (m_MainMenu != nullptr)
        params.SetLocalPlayerFromProfile(m_MainMenu->GetProfileList());
    params.m_NetIsHost = 2;
    params.m_NetHostAdr = CZQString();
    params.m_NetPlayers = players;
    const int32 setting = m_Host->GetHostPortSetting();
    // The range check comes before the narrowing cast, which would otherwise wrap 70000 to 4464.
    // Zero passes through as a valid request; -1 or 70000 selects the default port.
    const uint16 port = setting >= 0 && setting <= 65535 ? static_cast<uint16>(setting)
                                                         : ZQ::NetComEngine2::CNetComEngine2::kDefaultHostPort;
    const bool hosted = m_Host->SetUpSession(params, port, ProfileName());
    // The closing entries were for the session only: no such players exist.
    for (int32 slot = players; slot < kMaxPlayers; ++slot)
        params.RemovePlayerInfo(slot);
    if (!hosted) {
        params.m_NetIsHost = 0;
        params.m_NetPlayers = 0;
        for (int32 slot = 1; slot < players; ++slot)
            params.RemovePlayerInfo(slot);
        m_HostedPlayers = 0;
        SetStatus(STATUS_HOST_FAILED);
        return 1;
    }
    // Must be set before SetStatus: the refresh counts the card as hosting only from two hosted
    // players up, and would otherwise turn STATUS_HOSTING straight back into STATUS_NONE.
    m_HostedPlayers = players;
    SetStatus(STATUS_HOSTING);
    return 1;
}

int32 CNetworkGameListener::OnJoinNetworkGame(const CGUIEventContext& /*context*/)
{
    if (m_Host == nullptr)
        return 1;
    CZQStringW typed;
    if (CGUIWndEditfield* field = m_AddressEditfield.Get())
        typed = field->GetPlainText();
    const CZQString text(Platform::Utf16ToUtf8(typed.GetString(), typed.GetLength()).c_str());
    CZQString address;
    uint16 port = 0;
    if (!ParseJoinAddress(text, address, port)) {
        SetStatus(STATUS_BAD_ADDRESS);
        return 1;
    }
    CGameCreateParameters& params = g_GameCreateParameters;
    // Saved before the overwrite because SetUpSession reads the mode and address from these same
    // parameters. A bad address has already returned above, with nothing changed.
    const int32 oldMode = params.m_NetIsHost;
    const CZQString oldAddress = params.m_NetHostAdr;
    params.m_NetIsHost = 1;
    params.m_NetHostAdr = address;
    m_HostedPlayers = 0;
    if (!m_Host->SetUpSession(params, port, ProfileName())) {
        // A connection that cannot even start changes nothing but the card.
        params.m_NetIsHost = oldMode;
        params.m_NetHostAdr = oldAddress;
        SetStatus(STATUS_REFUSED, "the connection could not start");
        return 1;
    }
    SetStatus(STATUS_CONNECTING);
    return 1;
}

int32 CNetworkGameListener::OnLeaveNetworkGame(const CGUIEventContext& /*context*/)
{
    // Leaving comes before the final SetStatus: a refresh that still saw a joined session would
    // turn STATUS_NONE into STATUS_JOINED. The loop below starts at 1, so the entry of slot 0
    // stays.
    if (m_Host != nullptr)
        m_Host->LeaveSession();
    CGameCreateParameters& params = g_GameCreateParameters;
    for (int32 slot = 1; slot < kMaxPlayers; ++slot)
        params.RemovePlayerInfo(slot);
    params.m_NetIsHost = 0;
    params.m_NetHostAdr = CZQString();
    params.m_NetPlayers = 0;
    m_HostedPlayers = 0;
    SetStatus(STATUS_NONE);
    return 1;
}

int32 CNetworkGameListener::OnUpdateNetworkGameDialog(const CGUIEventContext& /*context*/)
{
    RefreshCard();
    return 1;
}

void CNetworkGameListener::Update()
{
    if (m_MainMenu != nullptr && m_MainMenu->IsCurrentCard(kCard))
        RefreshCard();
}

void CNetworkGameListener::OnSessionLost(const std::string& reason)
{
    // Cleared before the refresh, so that a remaining host session cannot overwrite the loss with
    // STATUS_HOSTING.
    m_HostedPlayers = 0;
    // The reason's wording selects the status, case-sensitively: a text containing "refused" gives
    // STATUS_REFUSED, anything else STATUS_LOST. Rewording the reports changes what the card
    // shows.
    const bool refused = reason.find("refused") != std::string::npos;
    SetStatus(refused ? STATUS_REFUSED : STATUS_LOST, reason);
}

bool CNetworkGameListener::IsJoinedClient() const
{
    if (m_Host == nullptr)
        return false;
    const SNetworkSessionView session = m_Host->GetSession();
    // A pending connection counts as joined even before the snapshot shows a client session, so a
    // start is refused during that time too.
    return (session.m_HasSession && !session.m_IsHost && !session.m_Lost) || m_Status == STATUS_CONNECTING;
}

bool CNetworkGameListener::RefuseStartOnClient()
{
    if (!IsJoinedClient())
        return false;
    SetStatus(STATUS_HOST_CHOOSES);
    if (m_Host != nullptr)
        m_Host->ShowPopupInfo(kTextHostChooses);
    return true;
}

void CNetworkGameListener::ApplySessionToStart(CGameCreateParameters& params) const
{
    if (m_Host == nullptr)
        return;
    const SNetworkSessionView session = m_Host->GetSession();
    // A client, or a host with fewer than two human slots, leaves the parameters exactly as the
    // start filled them.
    if (!session.m_HasSession || !session.m_IsHost || session.m_HumanSlots < 2)
        return;
    params.m_NetIsHost = 2;
    params.m_NetPlayers = session.m_HumanSlots;
    // Slot 0 is skipped and keeps the entry the start gave it. A slot without a kept description
    // also keeps its entry.
    for (int32 slot = 1; slot < static_cast<int32>(session.m_SlotTypes.size()); ++slot) {
        CPlayerInfo info;
        if (m_Host->GetKeptDescription(slot, info))
            params.SetPlayerInfo(info);
    }
}

CZQStringW CNetworkGameListener::GetSlotText(int32 slot) const
{
    return slot >= 0 && slot < kMaxPlayers ? m_SlotTexts[slot] : CZQStringW();
}

// Without a host object the default snapshot has no session, so hosting and joined are both false
// and no slot is in the game. That is what keeps the m_Host call in the slot loop from meeting a
// null pointer.
void CNetworkGameListener::RefreshCard()
{
    const SNetworkSessionView session = m_Host != nullptr ? m_Host->GetSession() : SNetworkSessionView();
    // After a network game the session is one slot again: single player.
    if (session.m_SlotTypes.size() < 2)
        m_HostedPlayers = 0;
    const bool hosting = session.m_HasSession && session.m_IsHost && m_HostedPlayers >= kMinPlayers;
    const bool joined = session.m_HasSession && !session.m_IsHost && !session.m_Lost;
    // The session's own state wins over a stale word of the card.
    if (joined && (m_Status == STATUS_CONNECTING || m_Status == STATUS_NONE))
        m_Status = STATUS_JOINED;
    // STATUS_HOST_CHOOSES is left standing here, and the joined case above replaces only
    // connecting or none, so the notice survives the per-frame refresh.
    if (hosting && m_Status != STATUS_HOST_CHOOSES)
        m_Status = STATUS_HOSTING;
    if (!hosting && m_Status == STATUS_HOSTING)
        m_Status = STATUS_NONE;
    switch (m_Status) {
    case STATUS_HOSTING: {
        // A participant describes itself only once every slot is taken, so
        // the held slots count until the descriptions come.
        int32 present = session.m_Described;
        int32 held = 0;
        for (size_t slot = 0; slot < session.m_SlotTypes.size() && slot < session.m_SlotHeld.size(); ++slot)
            held += session.m_SlotTypes[slot] == 1 && session.m_SlotHeld[slot] ? 1 : 0;
        // Takes the larger count instead of the sum, since one participant can be both held and
        // described. With 3 human slots, 2 held and 0 described, the card awaits 1.
        present = present > held ? present : held;
        const int32 awaited = session.m_HumanSlots - present;
        m_StatusText = awaited > 0 ? Join(Text(kTextAwaited), Number(awaited)) : Text(kTextAllThere);
        break;
    }
    case STATUS_HOST_FAILED: m_StatusText = Text(kTextHostFailed); break;
    case STATUS_CONNECTING: m_StatusText = Text(kTextConnecting); break;
    case STATUS_JOINED: m_StatusText = Join(Text(kTextJoined), Number(session.m_OwnSlot + 1)); break;
    case STATUS_REFUSED:
        m_StatusText = Join(Text(kTextRefused), CZQStringW(Platform::Utf8ToUtf16(m_Reason.c_str()).c_str()));
        break;
    case STATUS_LOST:
        m_StatusText = Join(Text(kTextLost), CZQStringW(Platform::Utf8ToUtf16(m_Reason.c_str()).c_str()));
        break;
    case STATUS_BAD_ADDRESS: m_StatusText = Text(kTextBadAddress); break;
    case STATUS_HOST_CHOOSES: m_StatusText = Text(kTextHostChooses); break;
    case STATUS_NONE:
    default: m_StatusText = Text(kTextNotConnected); break;
    }
    m_PortText = hosting ? Join(Text(kTextPort), Number(session.m_ListenPort)) : CZQStringW();
    for (int32 slot = 0; slot < kMaxPlayers; ++slot) {
        CZQStringW text;
        // A host goes by its own player count, a client by the slot types of the session. With 3
        // hosted players, slots 0 to 2 are shown and slot 3 is hidden.
        const bool inGame = hosting ? slot < m_HostedPlayers
                                    : joined && slot < static_cast<int32>(session.m_SlotTypes.size()) &&
                                          session.m_SlotTypes[slot] == 1;
        if (inGame) {
            CPlayerInfo info;
            // The name comes from the kept description first, then for the host's own slot from
            // the profile; otherwise the slot reads as open.
            if (m_Host->GetKeptDescription(slot, info) && !info.m_Name.IsEmpty())
                text = info.m_Name;
            else if (slot == 0 && hosting)
                text = ProfileName();
            else
                text = Text(kTextOpen);
            text = Join(Number(slot + 1), text);
        }
        m_SlotTexts[slot] = text;
        // Labels are named from 1 but indexed from 0, like the slots. The text is stored above
        // even when the label is missing, so GetSlotText does not depend on the widgets.
        if (CGUIWndLabel* label = m_SlotLabels[static_cast<size_t>(slot)]) {
            label->SetText(text, true);
            label->SetVisible(inGame, true, false);
        }
    }
    if (CGUIWndLabel* status = m_StatusLabel.Get())
        status->SetText(m_StatusText, true);
    if (CGUIWndLabel* port = m_PortLabel.Get())
        port->SetText(m_PortText, true);
    // A client waits for the host's choice; only the host picks a game.
    const bool inSession = hosting || joined || m_Status == STATUS_CONNECTING;
    for (size_t i = 0; i < m_HostButtons.GetCount(); ++i) {
        if (CGUIWndButton* button = m_HostButtons[i])
            button->SetEnabled(!inSession);
    }
    if (CGUIWndButton* join = m_JoinButton.Get())
        join->SetEnabled(!inSession);
    if (CGUIWndButton* leave = m_LeaveButton.Get())
        leave->SetEnabled(inSession);
    // These stay enabled for a host and without a session, unlike the host and join buttons, which
    // any session or pending connection disables.
    for (CGUIWndButton* pick : {m_CampaignButton.Get(), m_PresetsButton.Get(), m_MapButton.Get()}) {
        if (pick != nullptr)
            pick->SetEnabled(!joined && m_Status != STATUS_CONNECTING);
    }
}

// Without a card the answer is false, so the start goes ahead. A true answer has already updated
// the card and raised the popup.
bool NetworkClientRefusesStart()
{
    CNetworkGameListener* card = CNetworkGameListener::GetInstance();
    return card != nullptr && card->RefuseStartOnClient();
}

void ApplyNetworkSessionToStart(CGameCreateParameters& params)
{
    if (const CNetworkGameListener* card = CNetworkGameListener::GetInstance())
        card->ApplySessionToStart(params);
}
