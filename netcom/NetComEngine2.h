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
// no transmission: its host hands its bundles to itself.
//
// TODO: joining a host over IPv4 and the TCP transmission between machines
// come with network play; until then only sessions on one machine exist.

#include "engine/services/CriticalSection.h"
#include "netcom/EventMessage.h"
#include "netcom/IPAddress.h"
#include "netcom/Slot.h"
#include "platform/PlatformTypes.h"

#include <deque>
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
    void LeaveSession();
    bool HasSession() const { return m_HasSession; }

    bool IsHost() const { return m_HasSession && m_IsHost; }
    int32 GetOwnSlot() const { return m_HasSession ? m_OwnSlot : CEventMessage::kNoSlot; }
    int32 GetSlotCount() const { return static_cast<int32>(m_Slots.size()); }
    // Null outside 0..count-1.
    CSlot* GetSlot(int32 index);
    const CSlot* GetSlot(int32 index) const;
    bool HasOpenSlot() const;
    int32 CountSlots(CSlot::ESlotType type) const;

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

    // Drops bundles (and, with dropPending, the events not yet packed).
    void Reset(bool dropPending);

private:
    void PackHostBundle();

    const CSessionProtocolImpl& m_Session;
    mutable CCriticalSection m_Lock{"NetComSync"};
    std::vector<CEventMessage> m_Collected;
    std::deque<CHostBundle> m_HostBundles;
    int32 m_NextSequence = 0;
};

class CTransmissionProtocolImpl {
public:
    // Moves what arrived and what waits to go out. One machine: nothing moves.
    void Poll() {}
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

    // A new session of slotCount slots, leaving the old one; status 0 until
    // the next poll finds it.
    bool CreateSession(int32 slotCount);
    void LeaveSession();
    bool HasSession() const { return m_Session.HasSession(); }

    // The transmission poll, then the session step: a found session turns an
    // unconnected status into lobby.
    void Poll();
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

    // The next tick's events; false when none are ready.
    bool GetNextTickEvents(std::vector<CEventMessage>& events);

private:
    CTransmissionProtocolImpl m_Transmission;
    CSessionProtocolImpl m_Session;
    CSyncProtocolImpl m_Sync;
    int32 m_Status = STATUS_UNCONNECTED;
};

} // namespace ZQ::NetComEngine2
