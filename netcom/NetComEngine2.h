#pragma once
// The lock-step network engine. Every command of the game, in single player
// too, goes to the host; the host packs all events collected since the last
// tick into one bundle and hands it to every participant, itself included;
// each participant runs exactly one bundle per game tick, so all of them run
// the same commands in the same order at the same tick. A missing bundle
// makes the simulation wait rather than guess.
//
// Three layers: transmission (moves frames; polled once per frame on the
// main thread), session (slots, who is host, join and leave) and
// synchronisation (events and host bundles). A session on one machine needs
// no transmission: its host hands its bundles to itself. A hosted session
// listens for clients; each client sends its events to the host, which stamps
// them with the slot of the connection they came on (never a slot named in
// the payload) and sends every bundle to every client.

#include "engine/services/CriticalSection.h"
#include "netcom/EventMessage.h"
#include "netcom/IPAddress.h"
#include "netcom/Slot.h"
#include "netcom/TransmissionProtocol.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace ZQ::NetComEngine2 {

// The events of one game tick, as the host sent them.
struct CHostBundle {
    int32 m_Sequence = 0;
    std::vector<CEventMessage> m_Events;
};

class CSessionProtocolImpl {
public:
    // A session on this machine with slotCount slots (at least 1); this
    // participant is its host and holds slot 0 as a human.
    bool CreateSession(int32 slotCount);
    // A client's session as its host accepted it: holds ownSlot as a human.
    bool JoinSession(int32 ownSlot, int32 slotCount);
    void LeaveSession();
    bool HasSession() const { return m_HasSession; }

    bool IsHost() const { return m_HasSession && m_IsHost; }
    int32 GetOwnSlot() const { return m_HasSession ? m_OwnSlot : CEventMessage::kNoSlot; }
    int32 GetSlotCount() const { return static_cast<int32>(m_Slots.size()); }
    // Null outside 0..count-1.
    CSlot* GetSlot(int32 index);
    const CSlot* GetSlot(int32 index) const;
    // A slot that is not typed yet, or a human slot nobody holds.
    bool HasOpenSlot() const;
    int32 CountSlots(CSlot::ESlotType type) const;
    const std::vector<CSlot>& GetSlots() const { return m_Slots; }
    // A client takes the slot table its host sent; false when the count differs.
    bool SetSlots(const std::vector<CSlot>& slots);

    // Host: the lowest human slot nobody holds, now held; -1 when none.
    int32 TakeFreeHumanSlot();
    // Host: a participant left; in the lobby its slot is free again, in a
    // running game it stays gone.
    void ReleaseSlot(int32 index, bool gameRunning);

private:
    bool m_HasSession = false;
    bool m_IsHost = false;
    int32 m_OwnSlot = 0;
    std::vector<CSlot> m_Slots;
};

class CSyncProtocolImpl {
public:
    explicit CSyncProtocolImpl(const CSessionProtocolImpl& session) : m_Session(session) {}

    // Sends the event to the host (to itself when it is the host); it comes
    // back in the bundle of a later tick, stamped with this participant's
    // slot. Any thread. Events put before a session exists wait for the
    // first bundle.
    void PutEvent(const CEventMessage& event);

    // The next tick's events, in the order the host received them. On the
    // host, when no bundle is waiting, the events collected so far are packed
    // into one. False when no bundle is ready (no running session, or a
    // client whose host has not sent one yet).
    bool GetNextTickEvents(std::vector<CEventMessage>& events, bool running);

    // Bundles received and not yet run.
    int32 GetHostSyncQueueLength() const;
    // Events put and not yet packed.
    int32 GetPendingEventCount() const;
    // Host: the memory that the clients' events not yet packed take (see
    // GetHeldBytes), of one client's slot and of all clients.
    size_t GetPendingBytesOf(int32 senderSlot) const;
    size_t GetPendingBytes() const;

    // Drops bundles (and, with dropPending, the events not yet packed).
    void Reset(bool dropPending);

    // Host: an event from a client, stamped with the slot it came from.
    // Null when kept; else (nothing kept) why the client must go: an event
    // over the bounds of one event, or one more than its own share or the
    // clients' total of the events not yet packed.
    const char* ReceiveEvent(CEventMessage event, int32 senderSlot);
    // Host: drops a client's events not yet packed.
    void DropPendingEventsOf(int32 senderSlot);
    // Host: whether packed bundles are kept for the clients, too.
    void SetBroadcasting(bool broadcasting);
    // Host: the bundles packed since the last call, for the clients.
    std::vector<CHostBundle> TakeBundlesToBroadcast();
    // Host: the tick of the next bundle that a client joining now receives.
    int32 GetNextBroadcastTick() const;

    // Client: the events put, for the host; taken out of the queue.
    std::vector<CEventMessage> TakeEventsForHost();
    // Client: the tick of the first bundle to come.
    void ExpectTick(int32 tick);
    // Client: a bundle from the host; false (nothing kept) when its tick is
    // not the next one.
    bool ReceiveBundle(CHostBundle bundle);
    int32 GetExpectedTick() const;

    // The most coded bytes of one event, and of one bundle's events: a
    // bundle is one frame.
    static constexpr size_t kMaxBundleBytes = kMaxFrameBytes - 32;
    // Host: a client's events not yet packed, and all clients' together: a
    // client that floods the host faster than the ticks pack is dropped
    // rather than let it grow the host's memory and slow its ticks.
    static constexpr int32 kMaxPeerPendingEvents = 4096;
    static constexpr size_t kMaxPeerPendingBytes = size_t(8) << 20;
    static constexpr int32 kMaxPendingEvents = 8192;
    static constexpr size_t kMaxPendingBytes = size_t(16) << 20;
    // The memory an event held in a queue takes.
    static size_t GetHeldBytes(const CEventMessage& event);

private:
    struct SPending {
        int32 m_Events = 0;
        size_t m_Bytes = 0;
    };

    void PackHostBundle();
    bool Admit(const CEventMessage& event) const;
    // Counts a client's event as held (+1) or packed or dropped (-1).
    void Account(const CEventMessage& event, int32 sign);

    const CSessionProtocolImpl& m_Session;
    mutable CCriticalSection m_Lock{"NetComSync"};
    std::vector<CEventMessage> m_Collected;
    // Host: the clients' events in m_Collected, by sender slot and in all.
    SPending m_PendingOf[kMaxSessionSlots];
    SPending m_Pending;
    std::deque<CHostBundle> m_HostBundles;
    std::vector<CHostBundle> m_ToBroadcast;
    bool m_Broadcasting = false;
    // Host: the next bundle's tick; client: the tick the next bundle must carry.
    int32 m_NextSequence = 0;
};

class CNetComEngine2 {
public:
    enum EStatus : int32 {
        STATUS_UNCONNECTED = 0,
        STATUS_LOBBY = 1,
        STATUS_IN_GAME = 2,
    };

    CNetComEngine2();
    CNetComEngine2(const CNetComEngine2&) = delete;
    CNetComEngine2& operator=(const CNetComEngine2&) = delete;

    // The port a host listens on unless told otherwise.
    static constexpr uint16 kDefaultHostPort = 28765;

    // A new session of slotCount slots, leaving the old one; status 0 until
    // the next poll finds it.
    bool CreateSession(int32 slotCount);
    // The same, listening for clients on a dotted IPv4 address and port (0:
    // any free one, GetListenPort names it). False, without a session, when
    // the port cannot be bound.
    bool HostSession(int32 slotCount, const char* listenAddress, uint16 port);
    // Leaves the old session and starts joining a host; the session exists
    // once the host accepted. False when the connection cannot start.
    bool JoinSession(const char* hostAddress, uint16 port, const std::u16string& playerName);
    // Tells the peers (a host: every client) and closes the connections.
    void LeaveSession();
    bool HasSession() const { return m_Session.HasSession(); }
    uint16 GetListenPort() const { return m_Transmission.GetListenPort(); }

    // How long a participant waits for its peers before it drops them.
    void SetWaitForPlayerTimeout(uint32 ms) { m_Transmission.SetTimeout(ms); }
    // Host: how long a connection may take to join before it is closed.
    void SetJoinTimeout(uint32 ms) { m_Transmission.SetJoinTimeout(ms); }

    // The transmission poll with the frames it brought, then the session
    // step: a found session turns an unconnected status into lobby.
    void Poll();
    // Waits at most ms for traffic from a peer (none on one machine).
    bool WaitForTraffic(int32 ms) const { return m_Transmission.WaitForTraffic(ms); }

    // A client that lost its host (closed, silent past the time-out, refused
    // or broken input) or could not join: true once, with why.
    bool TakeSessionLost(std::string& reason);
    bool IsSessionLost() const { return m_Lost; }
    // The host's game start: status 2.
    void StartGame();

    int32 GetStatus() const { return m_Status; }
    bool IsHost() const { return m_Session.IsHost(); }
    int32 GetOwnSlot() const { return m_Session.GetOwnSlot(); }
    int32 GetHostSyncQueueLength() const { return m_Sync.GetHostSyncQueueLength(); }

    CSessionProtocolImpl& GetSessionProtocol() { return m_Session; }
    const CSessionProtocolImpl& GetSessionProtocol() const { return m_Session; }
    CSyncProtocolImpl& GetSyncProtocol() { return m_Sync; }
    CTransmissionProtocolImpl& GetTransmissionProtocol() { return m_Transmission; }
    // Host: clients that hold a slot.
    int32 GetClientCount() const { return static_cast<int32>(m_ClientSlots.size()); }

    // The next tick's events; false when none are ready.
    bool GetNextTickEvents(std::vector<CEventMessage>& events);

private:
    void PollHost();
    void PollClient();
    void HandleHostFrame(int32 connection, const CWireFrame& frame);
    void HandleClientFrame(const CWireFrame& frame);
    void HandleJoin(int32 connection, const CWireFrame& frame);
    void ClientGone(int32 connection, const std::string& reason);
    void BroadcastSessionState();
    void Refuse(int32 connection, const char* reason);
    void LoseHost(const std::string& reason);
    void FlushTransmission();

    CTransmissionProtocolImpl m_Transmission;
    CSessionProtocolImpl m_Session;
    CSyncProtocolImpl m_Sync;
    int32 m_Status = STATUS_UNCONNECTED;
    // Host: the slot of each joined client's connection.
    std::map<int32, int32> m_ClientSlots;
    // Host: the status and slots the clients were last told.
    int32 m_SentStatus = -1;
    std::vector<CSlot> m_SentSlots;
    // Client: the connection to the host (-1 none) and whether it was accepted.
    int32 m_HostConnection = -1;
    bool m_JoinSent = false;
    std::u16string m_PlayerName;
    bool m_Lost = false;
    bool m_LostReported = false;
    std::string m_LostReason;
};

} // namespace ZQ::NetComEngine2
