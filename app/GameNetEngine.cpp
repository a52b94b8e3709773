/*
 * Runs the network side of a game: it joins, hosts or creates a session, exchanges lobby
 * descriptions and feeds each tick's events to a router callback. Posted events go into the
 * engine's sync protocol, and RunGameTick hands what the engine releases for a tick to the router.
 * AcceptPlayerDescription marks a sender's slot in a bit mask, and UpdateLobby on the host starts
 * the game once the marked slots match the human slots in number. That mask and the sent flag
 * belong to one session, so they are cleared wherever a session is replaced.
 */
#include "app/GameNetEngine.h"

#include "Game/SharedRecords.h"
#include "engine/services/Logger.h"
#include "netcom/IPAddress.h"

#include <bit>
#include <stdexcept>

using ZQ::NetComEngine2::CEventMessage;
using ZQ::NetComEngine2::CIPAddress;
using ZQ::NetComEngine2::CNetComEngine2;
using ZQ::NetComEngine2::CSlot;

// Decodes the payload of three known ids into readable text. A payload that fails to decode leaves
// the switch and gets the base class's form, as an unknown id does.
CZQString CEventMessageFormatterImpl::Format(const CEventMessage& message) const
{
    CZQString head;
    head.Format("slot %d: ", message.GetSenderSlot());
    switch (message.GetId()) {
    case NETCMD_START_GAME: {
        CGameCreateParameters params;
        if (params.FromIntVector(message.GetData()))
            return head + "NETCOM_MAIN_STARTGAME\n" + CZQString(params.ToText());
        break;
    }
    case NETCMD_PLAYER_DESCRIPTION: {
        CLobbySlotRecord record;
        if (record.Decode(message.GetData()))
            return head + "NETCOM_MAIN_PLAYERDESCRIPTION\n" + CZQString(record.ToText());
        break;
    }
    case NETCMD_OUT_OF_SYNC: {
        CSyncTraceRecord record;
        if (record.Decode(message.GetData()))
            return head + "NETCOM_MAIN_OUTOFSYNC\n" + CZQString(record.ToText());
        break;
    }
    default:
        break;
    }
    return CEventMessageFormatter::Format(message);
}

// Stored for the next SetUpSession; a running session is not touched. The port serves joining and
// hosting, the address hosting only. Null becomes an empty address.
void CGameNetEngine::SetHostEndpoint(const char* listenAddress, uint16 port)
{
    m_ListenAddress = listenAddress != nullptr ? listenAddress : "";
    m_Port = port;
}

void CGameNetEngine::SetWaitForPlayerTimeout(int32 ms)
{
    // Negative values are clamped before the cast, which would turn -1 into 4294967295 ms.
    m_Engine.SetWaitForPlayerTimeout(ms > 0 ? static_cast<uint32>(ms) : 0u);
}

namespace
{

// The dotted IPv4 form of a set-up's address; false, with a log line, when it is none.
bool ParseSetUpAddress(const CZQString& text, std::string& address)
{
    try {
        // Assigned only after the text has parsed, so a failure leaves the caller's address as it
        // was.
        address = CIPAddress(text.GetString()).ToString().GetString();
        return true;
    } catch (const std::invalid_argument& error) {
        CLogger::GetInstance()->Printf("NetCom", "GameNetEngine", "Session", "host address \"%s\": %s",
                                       text.GetString(), error.what());
        return false;
    }
}

} // namespace

// m_NetIsHost picks the session: 1 joins, 2 hosts, anything else creates one with a single slot.
// The player name and the endpoint must be set before the call.
bool CGameNetEngine::SetUpSession(const CGameCreateParameters& params)
{
    m_DescriptionSent = false;
    m_DescribedSlots = 0;
    std::string address;
    if (params.m_NetIsHost == 1) {
        const WCHAR* name = m_PlayerName.GetString();
        if (ParseSetUpAddress(params.m_NetHostAdr, address) &&
            m_Engine.JoinSession(address.c_str(), m_Port,
                                 std::u16string(name, static_cast<size_t>(m_PlayerName.GetLength()))))
            return true;
        // Reached by an unusable address as well as by a failed join.
        m_Engine.LeaveSession();
        return false;
    }
    if (params.m_NetIsHost == 2) {
        // Every interface unless the set-up names the host's own address:
        // whoever reaches the port can take a free slot.
        address = m_ListenAddress;
        if (!params.m_NetHostAdr.IsEmpty() && !ParseSetUpAddress(params.m_NetHostAdr, address))
            return false;
        if (!m_Engine.HostSession(4, address.c_str(), m_Port))
            return false;
        // Runs after HostSession, whose slots it changes. Entries that are missing or neither
        // human nor computer leave their slot as HostSession set it up.
        for (int32 i = 0; i < 4; ++i) {
            const CPlayerInfo* entry = params.GetPlayerInfo(i);
            if (!entry || (entry->m_Type != CSlot::SLOT_HUMAN && entry->m_Type != CSlot::SLOT_COMPUTER))
                continue;
            m_Engine.GetSessionProtocol().GetSlot(i)->SetType(static_cast<CSlot::ESlotType>(entry->m_Type));
        }
        return true;
    }
    return m_Engine.CreateSession(1);
}

void CGameNetEngine::PollTransmission()
{
    m_Engine.Poll();
    std::string reason;
    if (m_Engine.TakeSessionLost(reason)) {
        CLogger::GetInstance()->Printf("NetCom", "GameNetEngine", "Session", "session lost: %s", reason.c_str());
        if (m_OnSessionLost)
            m_OnSessionLost(reason);
    }
}

// Applies nothing locally: the router sees events only when RunGameTick takes them from the
// engine.
void CGameNetEngine::PostEvent(int32 id, const std::vector<int32>& args)
{
    m_Engine.GetSyncProtocol().PutEvent(CEventMessage(id, args));
}

void CGameNetEngine::ResetWithGameCreateParameters()
{
    // A session still in the lobby is kept; only a running game or a lost session is replaced.
    if (m_Engine.GetStatus() != CNetComEngine2::STATUS_IN_GAME && !m_Engine.IsSessionLost())
        return;
    m_Engine.LeaveSession();
    m_DescriptionSent = false;
    m_DescribedSlots = 0;
    m_Engine.CreateSession(1);
    m_Engine.Poll();
}

// Unlike ResetWithGameCreateParameters, this replaces the session whatever its status.
void CGameNetEngine::LeaveToSingleSession()
{
    m_Engine.LeaveSession();
    m_DescriptionSent = false;
    m_DescribedSlots = 0;
    m_Engine.CreateSession(1);
    m_Engine.Poll();
}

// True lets the caller simulate the tick, also when there is no session. False means the tick's
// events are not available yet: nothing is routed or counted.
bool CGameNetEngine::RunGameTick()
{
    if (!m_Engine.HasSession())
        return true;
    std::vector<CEventMessage> events;
    if (!m_Engine.GetNextTickEvents(events))
        return false;
    for (const CEventMessage& event : events) {
        // The router gets a pointer into this local vector, valid only during the call.
        const std::vector<int32> record = event.Serialize();
        CLogger::GetInstance()->Log("NetCom", "GameNetEngine", "Event", m_Formatter.Format(event).GetString());
        ++m_EventCount;
        if (m_Router)
            m_Router(record.data(), event.GetSenderSlot());
    }
    ++m_TickCount;
    return true;
}

void CGameNetEngine::UpdateLobby(const SLobbyProfile& profile, CGameCreateParameters& params)
{
    if (!m_Engine.HasSession() || m_Engine.GetStatus() != CNetComEngine2::STATUS_LOBBY)
        return;
    // Waits until no slot is open, then sends once per session.
    if (!m_DescriptionSent && !m_Engine.GetSessionProtocol().HasOpenSlot()) {
        const CLobbySlotRecord own(profile.m_Name, m_Engine.GetOwnSlot(), profile.m_ColorIndex, profile.m_ProfileGUID,
                                   profile.m_SymbolGUID);
        PostEvent(NETCMD_PLAYER_DESCRIPTION, own.Encode());
        m_DescriptionSent = true;
    }
    if (!m_Engine.IsHost())
        return;
    // A participant that left the lobby takes its description with it; one
    // that joins in its place describes itself anew.
    const auto& session = m_Engine.GetSessionProtocol();
    // With slots 0 to 2 described the mask is 7; when slot 1 empties, 7 & ~2 leaves 5, so the
    // count drops from 3 to 2 until a newcomer describes itself.
    for (int32 i = 0; i < session.GetSlotCount(); ++i) {
        if (session.GetSlot(i)->GetHolder() != CSlot::HOLDER_PRESENT)
            m_DescribedSlots &= ~(1u << i);
    }
    if (!params.GetRandomMapString().IsEmpty() && GetReceivedDescriptionCount() == CountHumanSlots()) {
        m_Engine.StartGame();
        params.FixPlayerColors();
        // A random map's game id is drawn here, on the host alone: the start
        // message carries it, so every participant holds the same one.
        if (CGameCreateParameters::IsRandomMapString(params.GetRandomMapString()))
            do
                params.m_GameId = static_cast<int32>(Random32());
            while (params.m_GameId == 0);
        // Written after the colours are fixed and the id is drawn, so the message carries their
        // final values.
        std::vector<int32> networkForm;
        params.ToIntVector(networkForm);
        PostEvent(NETCMD_START_GAME, networkForm);
    }
}

bool CGameNetEngine::AcceptPlayerDescription(const int32* record, int32 senderSlot, CLobbySlotRecord& description)
{
    if (!record || record[0] != NETCMD_PLAYER_DESCRIPTION || record[1] < 0)
        return false;
    CLobbySlotRecord read;
    // A record is id, argument count, then the arguments: with a count of 3, elements 2 to 4 are
    // copied. The caller must supply that many.
    if (!read.Decode(std::vector<int32>(record + 2, record + 2 + record[1])))
        return false;
    // A participant describes its own slot only; another slot's record would
    // overwrite someone else's entry.
    if (read.GetSlot() != senderSlot) {
        CLogger::GetInstance()->Printf("NetCom", "GameNetEngine", "Lobby",
                                       "description of slot %d from slot %d ignored", read.GetSlot(), senderSlot);
        return false;
    }
    // Checked before the shift below, which needs a slot within the mask.
    if (senderSlot < 0 || senderSlot >= ZQ::NetComEngine2::kMaxSessionSlots)
        return false;
    description = read;
    m_DescribedSlots |= 1u << senderSlot;
    return true;
}

// Stores the entry under its player id without marking the slot as described; ids out of range are
// ignored.
void CGameNetEngine::KeepDescription(const CPlayerInfo& info)
{
    if (info.m_PlayerId >= 0 && info.m_PlayerId < ZQ::NetComEngine2::kMaxSessionSlots)
        m_KeptDescriptions[static_cast<size_t>(info.m_PlayerId)] = info;
}

bool CGameNetEngine::GetKeptDescription(int32 slot, CPlayerInfo& info) const
{
    if (slot < 0 || slot >= ZQ::NetComEngine2::kMaxSessionSlots || (m_DescribedSlots & (1u << slot)) == 0)
        return false;
    info = m_KeptDescriptions[static_cast<size_t>(slot)];
    // The mark and the entry are set by separate calls, so a marked slot may still hold another
    // id's or no entry. info has been overwritten even when this yields false.
    return info.m_PlayerId == slot;
}

int32 CGameNetEngine::GetReceivedDescriptionCount() const
{
    // One bit per described slot: a mask of 5 counts as 2, and a repeated description adds
    // nothing.
    return std::popcount(m_DescribedSlots);
}

int32 CGameNetEngine::CountHumanSlots() const
{
    return m_Engine.GetSessionProtocol().CountSlots(CSlot::SLOT_HUMAN);
}

CZQString CGameNetEngine::WriteNetStatus() const
{
    CZQString text;
    // Ticks and events are running totals that a change of session does not reset.
    text.Format("Net: status %d, %s, slot %d of %d, humans %d, bundles queued %d, ticks %d, events %d",
                m_Engine.GetStatus(), m_Engine.IsHost() ? "host" : "client", m_Engine.GetOwnSlot(),
                m_Engine.GetSessionProtocol().GetSlotCount(), CountHumanSlots(), m_Engine.GetHostSyncQueueLength(),
                m_TickCount, m_EventCount);
    return text;
}
