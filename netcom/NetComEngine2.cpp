/*
 * Runs a session in which a host packs events into numbered bundles and participants play them
 * tick by tick. Poll moves the network traffic: on a host it feeds client events into the sync
 * layer and sends out bundles packed since the last poll; on a client it does the reverse.
 * GetNextTickEvents then takes one bundle from the queue, and on a host packs one first if none
 * waits. The sync layer guards its queues with m_Lock and reads the session through a reference,
 * while the session and the engine's own fields have no lock.
 */
#include "netcom/NetComEngine2.h"

#include "engine/services/Logger.h"

namespace ZQ::NetComEngine2 {

namespace {

void LogSession(const char* format, const char* a, const char* b = "")
{
    CLogger::GetInstance()->Printf("NetCom", "Engine", "Session", format, a, b);
}

} // namespace

bool CSessionProtocolImpl::CreateSession(int32 slotCount)
{
    if (slotCount < 1)
        return false;
    m_Slots.assign(static_cast<size_t>(slotCount), CSlot());
    m_OwnSlot = 0;
    m_Slots[0] = CSlot(CSlot::SLOT_HUMAN, CSlot::HOLDER_PRESENT);
    m_IsHost = true;
    m_HasSession = true;
    return true;
}

bool CSessionProtocolImpl::JoinSession(int32 ownSlot, int32 slotCount)
{
    if (slotCount < 1 || ownSlot < 0 || ownSlot >= slotCount)
        return false;
    m_Slots.assign(static_cast<size_t>(slotCount), CSlot());
    m_OwnSlot = ownSlot;
    m_Slots[static_cast<size_t>(ownSlot)] = CSlot(CSlot::SLOT_HUMAN, CSlot::HOLDER_PRESENT);
    m_IsHost = false;
    m_HasSession = true;
    return true;
}

// Requiring the same count keeps m_OwnSlot, checked against that count on joining, a valid index
// into the new table.
bool CSessionProtocolImpl::SetSlots(const std::vector<CSlot>& slots)
{
    if (slots.size() != m_Slots.size())
        return false;
    m_Slots = slots;
    return true;
}

// Finding and claiming are one step, so two joins handled in the same poll cannot get the same
// slot.
int32 CSessionProtocolImpl::TakeFreeHumanSlot()
{
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        if (m_Slots[i].IsFreeHuman()) {
            m_Slots[i].SetHolder(CSlot::HOLDER_PRESENT);
            return static_cast<int32>(i);
        }
    }
    return -1;
}

void CSessionProtocolImpl::ReleaseSlot(int32 index, bool gameRunning)
{
    if (CSlot* slot = GetSlot(index))
        slot->SetHolder(gameRunning ? CSlot::HOLDER_GONE : CSlot::HOLDER_NONE);
}

void CSessionProtocolImpl::LeaveSession()
{
    m_HasSession = false;
    m_IsHost = false;
    m_OwnSlot = 0;
    m_Slots.clear();
}

CSlot* CSessionProtocolImpl::GetSlot(int32 index)
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return &m_Slots[static_cast<size_t>(index)];
}

const CSlot* CSessionProtocolImpl::GetSlot(int32 index) const
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return &m_Slots[static_cast<size_t>(index)];
}

bool CSessionProtocolImpl::HasOpenSlot() const
{
    for (const CSlot& slot : m_Slots) {
        if (slot.IsOpen() || slot.IsFreeHuman())
            return true;
    }
    return false;
}

int32 CSessionProtocolImpl::CountSlots(CSlot::ESlotType type) const
{
    int32 count = 0;
    for (const CSlot& slot : m_Slots) {
        if (slot.GetType() == type)
            ++count;
    }
    return count;
}

bool CSyncProtocolImpl::Admit(const CEventMessage& event) const
{
    const char* reason = nullptr;
    if (IsEventWithinBounds(event, reason))
        return true;
    CLogger::GetInstance()->Printf("NetCom", "Sync", "Event", "event 0x%08X with %d arguments: %s; dropped",
                                   static_cast<uint32>(event.GetId()), static_cast<int32>(event.GetData().size()),
                                   reason);
    return false;
}

// Counts the elements in use, not the vector's capacity, so the amount added on arrival equals the
// amount taken off later, even after the event has been moved. An event with 10 arguments counts
// as sizeof(CEventMessage) + 40 bytes.
size_t CSyncProtocolImpl::GetHeldBytes(const CEventMessage& event)
{
    return sizeof(CEventMessage) + event.GetData().size() * sizeof(int32);
}

// Expects the caller to hold m_Lock. Events without a client slot, such as this participant's own,
// are not counted, so the limits in ReceiveEvent do not apply to them.
void CSyncProtocolImpl::Account(const CEventMessage& event, int32 sign)
{
    const int32 slot = event.GetSenderSlot();
    if (slot < 0 || slot >= kMaxSessionSlots)
        return;
    const size_t bytes = GetHeldBytes(event);
    for (SPending* pending : {&m_PendingOf[slot], &m_Pending}) {
        pending->m_Events += sign;
        // The byte count is unsigned, so the sign picks an addition or a subtraction instead of
        // being multiplied in.
        pending->m_Bytes = sign > 0 ? pending->m_Bytes + bytes : pending->m_Bytes - bytes;
    }
}

void CSyncProtocolImpl::PutEvent(const CEventMessage& event)
{
    if (!Admit(event))
        return;
    CScopedLock lock(m_Lock);
    // Clears whatever slot the caller's event carried. PackHostBundle takes kNoSlot to mean an own
    // event; any other slot there would be subtracted from totals it was never added to.
    m_Collected.push_back(event);
    // The sender is stamped when the host packs: before a session exists
    // this participant has no slot yet.
    m_Collected.back().SetSenderSlot(CEventMessage::kNoSlot);
}

// Both limits are tested before anything is counted or stored, so a refused event leaves the queue
// and the totals as they were. The returned texts are literals and need no freeing.
const char* CSyncProtocolImpl::ReceiveEvent(CEventMessage event, int32 senderSlot)
{
    if (senderSlot < 0 || senderSlot >= kMaxSessionSlots)
        return "a sender slot out of range";
    if (!Admit(event))
        return "an event over the bounds of one event";
    event.SetSenderSlot(senderSlot);
    const size_t bytes = GetHeldBytes(event);
    CScopedLock lock(m_Lock);
    const SPending& own = m_PendingOf[senderSlot];
    // The limit itself is still allowed: with 4095 events held one more is kept, with 4096 the
    // next is refused. Two clients at their full share also use up the common limit of 8192.
    if (own.m_Events + 1 > kMaxPeerPendingEvents || own.m_Bytes + bytes > kMaxPeerPendingBytes)
        return "more events than the host's ticks take";
    if (m_Pending.m_Events + 1 > kMaxPendingEvents || m_Pending.m_Bytes + bytes > kMaxPendingBytes)
        return "more events than the host's ticks take from all clients";
    // Has to come before the move below, which may leave event without the arguments that Account
    // measures.
    Account(event, +1);
    m_Collected.push_back(std::move(event));
    return nullptr;
}

void CSyncProtocolImpl::DropPendingEventsOf(int32 senderSlot)
{
    // Keeps kNoSlot from matching, which would throw away the host's own events.
    if (senderSlot < 0)
        return;
    CScopedLock lock(m_Lock);
    // The events that stay keep their order, and each one removed is taken off the totals as it
    // goes.
    std::erase_if(m_Collected, [&](const CEventMessage& event) {
        if (event.GetSenderSlot() != senderSlot)
            return false;
        Account(event, -1);
        return true;
    });
}

size_t CSyncProtocolImpl::GetPendingBytesOf(int32 senderSlot) const
{
    CScopedLock lock(m_Lock);
    return senderSlot >= 0 && senderSlot < kMaxSessionSlots ? m_PendingOf[senderSlot].m_Bytes : 0;
}

size_t CSyncProtocolImpl::GetPendingBytes() const
{
    CScopedLock lock(m_Lock);
    return m_Pending.m_Bytes;
}

// Takes no lock itself; GetNextTickEvents calls it with m_Lock held. A bundle is made and numbered
// even when nothing was collected, because a tick without commands still needs one for the
// simulation to advance.
void CSyncProtocolImpl::PackHostBundle()
{
    CHostBundle bundle;
    bundle.m_Sequence = m_NextSequence++;
    const int32 ownSlot = m_Session.GetOwnSlot();
    // A bundle is one frame: what does not fit waits for the next tick, on
    // every participant alike, since all of them run the same bundles.
    size_t bytes = 0;
    size_t taken = 0;
    // Stops at the first event that does not fit, without skipping ahead to a smaller one, so the
    // order holds. If the third of five events goes over the limit, taken stays 2: two events
    // leave now and the third leads the next bundle.
    for (; taken < m_Collected.size(); ++taken) {
        CEventMessage& event = m_Collected[taken];
        // Own events are stamped here, after the size check: a slot codes
        // in one byte stamped or not.
        bytes += GetBundleEventBytes(event);
        if (bytes > kMaxBundleBytes)
            break;
        // Tells own events from clients' by the missing stamp. Clients' events come off the
        // pending totals here, while their data is still in place to be measured.
        if (event.GetSenderSlot() == CEventMessage::kNoSlot)
            event.SetSenderSlot(ownSlot);
        else
            Account(event, -1);
    }
    if (taken == m_Collected.size()) {
        bundle.m_Events.swap(m_Collected);
    } else {
        bundle.m_Events.assign(std::make_move_iterator(m_Collected.begin()),
                               std::make_move_iterator(m_Collected.begin() + static_cast<std::ptrdiff_t>(taken)));
        m_Collected.erase(m_Collected.begin(), m_Collected.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    // The copy for the clients must be made before the original is moved into the host's own
    // queue.
    if (m_Broadcasting)
        m_ToBroadcast.push_back(bundle);
    m_HostBundles.push_back(std::move(bundle));
}

void CSyncProtocolImpl::SetBroadcasting(bool broadcasting)
{
    CScopedLock lock(m_Lock);
    m_Broadcasting = broadcasting;
    m_ToBroadcast.clear();
}

std::vector<CHostBundle> CSyncProtocolImpl::TakeBundlesToBroadcast()
{
    CScopedLock lock(m_Lock);
    std::vector<CHostBundle> bundles;
    bundles.swap(m_ToBroadcast);
    return bundles;
}

// A newcomer also gets the bundles still waiting to be sent, so its first tick is the oldest of
// those. With bundles 5 and 6 waiting and 7 next to be packed, the answer is 5; with none waiting
// it is 7.
int32 CSyncProtocolImpl::GetNextBroadcastTick() const
{
    CScopedLock lock(m_Lock);
    return m_ToBroadcast.empty() ? m_NextSequence : m_ToBroadcast.front().m_Sequence;
}

std::vector<CEventMessage> CSyncProtocolImpl::TakeEventsForHost()
{
    CScopedLock lock(m_Lock);
    std::vector<CEventMessage> events;
    events.swap(m_Collected);
    return events;
}

void CSyncProtocolImpl::ExpectTick(int32 tick)
{
    CScopedLock lock(m_Lock);
    m_NextSequence = tick;
}

// Accepts ticks strictly in sequence. When 7 is expected, a repeated 6 or an early 8 is refused
// and 7 stays expected.
bool CSyncProtocolImpl::ReceiveBundle(CHostBundle bundle)
{
    CScopedLock lock(m_Lock);
    if (bundle.m_Sequence != m_NextSequence)
        return false;
    ++m_NextSequence;
    m_HostBundles.push_back(std::move(bundle));
    return true;
}

int32 CSyncProtocolImpl::GetExpectedTick() const
{
    CScopedLock lock(m_Lock);
    return m_NextSequence;
}

bool CSyncProtocolImpl::GetNextTickEvents(std::vector<CEventMessage>& events, bool running)
{
    CScopedLock lock(m_Lock);
    if (!running || !m_Session.HasSession())
        return false;
    // The host packs only when its queue is empty, so events put in the meantime go into the
    // latest possible bundle. A client skips this and waits for ReceiveBundle to fill the queue.
    if (m_HostBundles.empty() && m_Session.IsHost())
        PackHostBundle();
    if (m_HostBundles.empty())
        return false;
    // An empty bundle still counts as a tick: events ends up empty and the result is true. On
    // false, events is left untouched.
    events = std::move(m_HostBundles.front().m_Events);
    m_HostBundles.pop_front();
    return true;
}

int32 CSyncProtocolImpl::GetHostSyncQueueLength() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_HostBundles.size());
}

int32 CSyncProtocolImpl::GetPendingEventCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Collected.size());
}

void CSyncProtocolImpl::Reset(bool dropPending)
{
    CScopedLock lock(m_Lock);
    m_HostBundles.clear();
    m_ToBroadcast.clear();
    m_Broadcasting = false;
    m_NextSequence = 0;
    // The totals describe what is in m_Collected, so they are cleared together with it or not at
    // all.
    if (dropPending) {
        m_Collected.clear();
        m_Pending = SPending();
        for (SPending& pending : m_PendingOf)
            pending = SPending();
    }
}

CNetComEngine2::CNetComEngine2() : m_Sync(m_Session) {}

bool CNetComEngine2::CreateSession(int32 slotCount)
{
    // Checked before the old session is left, so a bad count does not end a running one. The upper
    // bound also keeps slot numbers within the sync layer's per-slot totals.
    if (slotCount < 1 || slotCount > kMaxSessionSlots)
        return false;
    if (m_Session.HasSession() || m_HostConnection >= 0 || m_Transmission.IsListening())
        LeaveSession();
    m_Session.CreateSession(slotCount);
    // Keeps events put before the session existed, so they go into its first bundle. If an old
    // session was left just above, that already dropped its events.
    m_Sync.Reset(false);
    m_Status = STATUS_UNCONNECTED;
    return true;
}

bool CNetComEngine2::HostSession(int32 slotCount, const char* listenAddress, uint16 port)
{
    if (!CreateSession(slotCount))
        return false;
    if (!m_Transmission.Listen(listenAddress, port)) {
        LeaveSession();
        return false;
    }
    // Must follow CreateSession, whose Reset turns broadcasting off.
    m_Sync.SetBroadcasting(true);
    return true;
}

bool CNetComEngine2::JoinSession(const char* hostAddress, uint16 port, const std::u16string& playerName)
{
    if (m_Session.HasSession() || m_HostConnection >= 0 || m_Transmission.IsListening())
        LeaveSession();
    m_Sync.Reset(false);
    m_Status = STATUS_UNCONNECTED;
    m_PlayerName = playerName;
    // Only starts the connection. PollClient sends the join request once it is up, and the session
    // itself begins when HandleClientFrame gets an accepting answer.
    m_HostConnection = m_Transmission.Connect(hostAddress, port);
    return m_HostConnection >= 0;
}

// The farewell frames go out first, while the connections are open and the session still tells
// host from client; only then is the state of both roles cleared. This is also where a reported
// loss of the host is reset.
void CNetComEngine2::LeaveSession()
{
    if (m_Session.IsHost()) {
        for (const auto& client : m_ClientSlots)
            m_Transmission.Send(client.first, CWireFrame::OfKind(FRAME_LEAVE));
    } else if (m_HostConnection >= 0 && m_Transmission.IsConnected(m_HostConnection)) {
        m_Transmission.Send(m_HostConnection, CWireFrame::OfKind(FRAME_LEAVE));
    }
    m_Transmission.CloseAll();
    m_ClientSlots.clear();
    m_SentStatus = -1;
    m_SentSlots.clear();
    m_HostConnection = -1;
    m_JoinSent = false;
    m_Lost = false;
    m_LostReported = false;
    m_LostReason.clear();
    m_Session.LeaveSession();
    m_Sync.Reset(true);
    m_Status = STATUS_UNCONNECTED;
}

// A session on one machine neither listens nor has a host connection, so it takes neither branch
// and only gets the status step. That step comes last, so a client accepted during this poll is in
// the lobby when it ends.
void CNetComEngine2::Poll()
{
    if (m_Session.IsHost() && m_Transmission.IsListening())
        PollHost();
    else if (m_HostConnection >= 0)
        PollClient();
    if (m_Status == STATUS_UNCONNECTED && m_Session.HasSession())
        m_Status = STATUS_LOBBY;
}

void CNetComEngine2::PollHost()
{
    std::vector<CTransmissionProtocolImpl::SReceived> received;
    std::vector<int32> accepted;
    std::vector<CTransmissionProtocolImpl::SClosed> closed;
    m_Transmission.Receive(received, accepted, closed);
    // Frames first: what a client sent before its connection ended counts.
    for (const auto& frame : received)
        HandleHostFrame(frame.m_Connection, frame.m_Frame);
    for (const auto& gone : closed)
        ClientGone(gone.m_Connection, gone.m_Reason);

    // State goes out before bundles, so a client hears that the game has started before it gets a
    // bundle packed after the start. Clients that joined in this poll are already in m_ClientSlots
    // and receive both.
    BroadcastSessionState();
    for (const CHostBundle& bundle : m_Sync.TakeBundlesToBroadcast()) {
        std::vector<BYTE> coded;
        EncodeWireFrame(CWireFrame::Bundle(bundle.m_Sequence, bundle.m_Events), coded);
        for (const auto& client : m_ClientSlots)
            m_Transmission.SendCoded(client.first, coded);
    }
    FlushTransmission();
}

void CNetComEngine2::PollClient()
{
    std::vector<CTransmissionProtocolImpl::SReceived> received;
    std::vector<int32> accepted;
    std::vector<CTransmissionProtocolImpl::SClosed> closed;
    m_Transmission.Receive(received, accepted, closed);
    for (const auto& frame : received) {
        if (frame.m_Connection == m_HostConnection)
            HandleClientFrame(frame.m_Frame);
    }
    // If a frame above already ended the connection, m_HostConnection is -1 and nothing matches
    // here, so the reason found first is the one kept.
    for (const auto& gone : closed) {
        if (gone.m_Connection == m_HostConnection) {
            m_HostConnection = -1;
            LoseHost(gone.m_Reason);
        }
    }
    if (m_HostConnection < 0)
        return;
    if (!m_JoinSent && m_Transmission.IsConnected(m_HostConnection)) {
        m_Transmission.Send(m_HostConnection, CWireFrame::JoinRequest(m_PlayerName));
        m_JoinSent = true;
    }
    // Until the host has accepted, events stay in the sync queue rather than being sent, since a
    // host drops a connection that sends an event before its join.
    if (m_Session.HasSession()) {
        for (const CEventMessage& event : m_Sync.TakeEventsForHost())
            m_Transmission.Send(m_HostConnection, CWireFrame::Event(event));
    }
    FlushTransmission();
}

// Flushing can itself find connections closed, so they get the same treatment as those reported by
// Receive. On a host the changed slot table is then sent with the next poll.
void CNetComEngine2::FlushTransmission()
{
    std::vector<CTransmissionProtocolImpl::SClosed> closed;
    m_Transmission.Flush(closed);
    for (const auto& gone : closed) {
        if (m_Session.IsHost()) {
            ClientGone(gone.m_Connection, gone.m_Reason);
        } else if (gone.m_Connection == m_HostConnection) {
            m_HostConnection = -1;
            LoseHost(gone.m_Reason);
        }
    }
}

void CNetComEngine2::HandleHostFrame(int32 connection, const CWireFrame& frame)
{
    // A connection closed earlier in this poll sends nothing more.
    if (!m_Transmission.IsConnected(connection))
        return;
    const auto client = m_ClientSlots.find(connection);
    const bool joined = client != m_ClientSlots.end();
    switch (frame.m_Kind) {
    case FRAME_JOIN_REQUEST:
        if (joined)
            Refuse(connection, "a second join request");
        else
            HandleJoin(connection, frame);
        break;
    case FRAME_EVENT:
        if (!joined) {
            // The slot comes from the connection's own entry in m_ClientSlots. Pending events must
            // be dropped before Refuse, which erases the entry that client points to.
            Refuse(connection, "an event before the join");
        } else if (const char* refused = m_Sync.ReceiveEvent(frame.m_Events.front(), client->second)) {
            // A flood is not played: what it left unpacked goes with it.
            m_Sync.DropPendingEventsOf(client->second);
            Refuse(connection, refused);
        }
        break;
    // Unlike after a flood, events this client sent before leaving stay queued and are still
    // played.
    case FRAME_LEAVE:
        Refuse(connection, "the client left");
        break;
    case FRAME_KEEP_ALIVE:
        break;
    default:
        Refuse(connection, "a frame only a host sends");
        break;
    }
}

// The tests run in order and the slot is claimed only by the last one, so a join refused for its
// version or a started game takes no slot.
void CNetComEngine2::HandleJoin(int32 connection, const CWireFrame& frame)
{
    EJoinRefusal refusal = JOIN_ACCEPTED;
    int32 slot = -1;
    if (frame.m_Version != kProtocolVersion)
        refusal = JOIN_REFUSED_VERSION;
    else if (m_Status == STATUS_IN_GAME)
        refusal = JOIN_REFUSED_STARTED;
    else if ((slot = m_Session.TakeFreeHumanSlot()) < 0)
        refusal = JOIN_REFUSED_FULL;
    if (refusal != JOIN_ACCEPTED) {
        m_Transmission.Send(connection, CWireFrame::JoinRefused(refusal));
        m_Transmission.Close(connection, GetJoinRefusalText(refusal));
        return;
    }
    m_ClientSlots[connection] = slot;
    m_Transmission.MarkJoined(connection);
    // The answer is sent before the slot table, because a client treats a session state that comes
    // before its session as broken input.
    m_Transmission.Send(connection,
                        CWireFrame::JoinAccepted(slot, m_Session.GetSlotCount(), m_Sync.GetNextBroadcastTick()));
    // The newcomer needs the slot table even where nothing else changed.
    m_SentStatus = -1;
    CLogger::GetInstance()->Printf("NetCom", "Engine", "Session", "%s joined as slot %d",
                                   m_Transmission.GetPeerName(connection).c_str(), slot);
}

// Close comes first, then the slot is released. Should the same connection be reported closed
// later, ClientGone finds no entry and does nothing.
void CNetComEngine2::Refuse(int32 connection, const char* reason)
{
    m_Transmission.Close(connection, reason);
    ClientGone(connection, reason);
}

// Does nothing for a connection that never joined or was already handled. The slot number is
// copied out before the entry is erased.
void CNetComEngine2::ClientGone(int32 connection, const std::string& reason)
{
    const auto client = m_ClientSlots.find(connection);
    if (client == m_ClientSlots.end())
        return;
    const int32 slot = client->second;
    m_ClientSlots.erase(client);
    const bool running = m_Status == STATUS_IN_GAME;
    m_Session.ReleaseSlot(slot, running);
    // In a running game nobody takes the slot's players over: they stay as
    // they are and the game goes on with the others.
    CLogger::GetInstance()->Printf("NetCom", "Engine", "Session", "slot %d left (%s); %s", slot, reason.c_str(),
                                   running ? "the game goes on without it" : "the slot is free again");
}

// Compares with what was last sent, so it can run in every poll yet sends only on a change. The
// frame is coded once and the same bytes go to all joined clients.
void CNetComEngine2::BroadcastSessionState()
{
    if (m_SentStatus == m_Status && m_SentSlots == m_Session.GetSlots())
        return;
    m_SentStatus = m_Status;
    m_SentSlots = m_Session.GetSlots();
    std::vector<BYTE> coded;
    EncodeWireFrame(CWireFrame::SessionState(m_Status, m_SentSlots), coded);
    for (const auto& client : m_ClientSlots)
        m_Transmission.SendCoded(client.first, coded);
}

// Cases that find bad input only set broken, and the end of the method closes the connection and
// records the loss. A refused join and a leaving host are handled in their own cases.
void CNetComEngine2::HandleClientFrame(const CWireFrame& frame)
{
    // Once the host is lost, the remaining frames of the same poll are ignored.
    if (m_Lost || m_HostConnection < 0)
        return;
    const char* broken = nullptr;
    switch (frame.m_Kind) {
    case FRAME_JOIN_ANSWER:
        if (m_Session.HasSession()) {
            broken = "a second join answer";
        } else if (frame.m_Refusal != JOIN_ACCEPTED) {
            m_Transmission.Close(m_HostConnection, "join refused");
            m_HostConnection = -1;
            LoseHost(std::string("the host refused the join: ") + GetJoinRefusalText(frame.m_Refusal));
        } else if (!m_Session.JoinSession(frame.m_Slot, frame.m_SlotCount)) {
            broken = "a join answer that does not fit";
        } else {
            m_Sync.ExpectTick(frame.m_Tick);
            LogSession("joined %s", m_Transmission.GetPeerName(m_HostConnection).c_str());
        }
        break;
    case FRAME_SESSION_STATE:
        // The order of the tests matters: with a session, and a table of unchanged size, the own
        // slot is in range, so GetSlot does not return null. A table that no longer shows this
        // client as present counts as broken.
        if (!m_Session.HasSession() || !m_Session.SetSlots(frame.m_Slots) ||
            m_Session.GetSlot(m_Session.GetOwnSlot())->GetHolder() != CSlot::HOLDER_PRESENT)
            broken = "a session state that does not fit";
        else if (frame.m_Status == STATUS_IN_GAME && m_Status == STATUS_LOBBY)
            m_Status = STATUS_IN_GAME;
        break;
    case FRAME_HOST_BUNDLE: {
        if (!m_Session.HasSession()) {
            broken = "a bundle before the join";
            break;
        }
        CHostBundle bundle;
        bundle.m_Sequence = frame.m_Tick;
        bundle.m_Events = frame.m_Events;
        if (!m_Sync.ReceiveBundle(std::move(bundle)))
            broken = "a bundle for a tick that is not the next one";
        break;
    }
    case FRAME_LEAVE:
        m_Transmission.Close(m_HostConnection, "the host left");
        m_HostConnection = -1;
        LoseHost("the host left the session");
        break;
    case FRAME_KEEP_ALIVE:
        break;
    default:
        broken = "a frame only a client sends";
        break;
    }
    if (broken != nullptr) {
        m_Transmission.Close(m_HostConnection, broken);
        m_HostConnection = -1;
        LoseHost(broken);
    }
}

void CNetComEngine2::LoseHost(const std::string& reason)
{
    // The first reason stays; later ones usually just follow from it.
    if (m_Lost)
        return;
    m_Lost = true;
    m_LostReason = reason;
    LogSession("the host is lost: %s", reason.c_str());
}

// Reports once, but m_Lost stays set, so IsSessionLost keeps answering true afterwards.
bool CNetComEngine2::TakeSessionLost(std::string& reason)
{
    if (!m_Lost || m_LostReported)
        return false;
    m_LostReported = true;
    reason = m_LostReason;
    return true;
}

// Clients learn of the start when the next PollHost finds the status changed; from now on
// HandleJoin refuses newcomers.
void CNetComEngine2::StartGame()
{
    if (m_Session.HasSession())
        m_Status = STATUS_IN_GAME;
}

bool CNetComEngine2::GetNextTickEvents(std::vector<CEventMessage>& events)
{
    // The lobby counts as running too, so bundles are already played there before the game starts.
    return m_Sync.GetNextTickEvents(events, m_Status != STATUS_UNCONNECTED);
}

} // namespace ZQ::NetComEngine2
