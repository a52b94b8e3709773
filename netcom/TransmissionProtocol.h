#pragma once
// The transmission layer: TCP connections that carry wire frames
// (WireFrame.h). A host listens and accepts; a client connects to its host.
// Nothing here blocks: the engine polls once a frame, and each poll accepts,
// reads what arrived, decodes whole frames, writes what waits and checks the
// time-outs.
//
// Time-outs use the machine's own clock, not the program's replaceable one:
// a peer's silence is real time, whatever the game's clock does. A gap
// between two of our own polls (a level load) counts as at most
// kMaxCountedGapMs of the peer's silence, so our stall never blames the peer.

#include "netcom/WireFrame.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

namespace ZQ::NetComEngine2 {

class CTransmissionProtocolImpl {
public:
    // A side that has sent nothing for this long sends a keep-alive.
    static constexpr uint32 kKeepAliveMs = 1000;
    static constexpr uint32 kMaxCountedGapMs = 250;
    // A peer that does not take its bytes is dropped past this backlog.
    static constexpr size_t kMaxBacklogBytes = size_t(64) << 20;
    // Accepted connections that have not joined yet: at most this many at
    // once (more are closed as they come), each closed when it has not joined
    // within the join time-out or buffers more than a join request needs.
    // Anyone who reaches the port can connect; these keep such connections
    // from holding the host's sockets and memory.
    static constexpr int32 kMaxUnjoinedConnections = 16;
    static constexpr uint32 kDefaultJoinTimeoutMs = 10000;
    static constexpr size_t kMaxUnjoinedBytes = 4096;

    struct SReceived {
        int32 m_Connection = 0;
        CWireFrame m_Frame;
    };
    struct SClosed {
        int32 m_Connection = 0;
        std::string m_Reason;
    };

    CTransmissionProtocolImpl() = default;
    CTransmissionProtocolImpl(const CTransmissionProtocolImpl&) = delete;
    CTransmissionProtocolImpl& operator=(const CTransmissionProtocolImpl&) = delete;
    ~CTransmissionProtocolImpl() { CloseAll(); }

    // Listens on a dotted IPv4 address and port (0: any free one). False when
    // it cannot be bound.
    bool Listen(const char* address, uint16 port);
    bool IsListening() const { return m_Listener >= 0; }
    uint16 GetListenPort() const { return m_ListenPort; }
    // The address and port the listener is bound to; false when not listening.
    bool GetListenAddress(std::string& address, uint16& port) const;

    // Starts connecting; the connection's id, or -1 when it cannot start.
    int32 Connect(const char* address, uint16 port);
    // Whether a connection started by Connect has been made.
    bool IsConnected(int32 connection) const;

    // Queues a frame, or already coded frames, for the connection.
    void Send(int32 connection, const CWireFrame& frame);
    void SendCoded(int32 connection, const std::vector<BYTE>& coded);
    // Writes what it can of the connection's queue at once, then closes it,
    // with one log line naming the peer and the reason.
    void Close(int32 connection, const char* reason);
    void CloseAll();

    // The silence after which a peer is dropped (the player wait time-out).
    void SetTimeout(uint32 ms) { m_TimeoutMs = ms; }
    // How long an accepted connection may take to join.
    void SetJoinTimeout(uint32 ms) { m_JoinTimeoutMs = ms; }
    // The accepted connection joined: the bounds of a connection that has
    // not joined no longer hold for it. A connection this side made is
    // joined from the start.
    void MarkJoined(int32 connection);
    int32 CountUnjoined() const;

    // Accepts, reads and decodes; appends whole frames in arrival order,
    // accepted connections and connections that closed (with why; they are
    // gone already, their log line written).
    void Receive(std::vector<SReceived>& received, std::vector<int32>& accepted, std::vector<SClosed>& closed);
    // Writes what waits and sends keep-alives; closures go to closed.
    void Flush(std::vector<SClosed>& closed);

    // "address:port" of the peer, for logs.
    std::string GetPeerName(int32 connection) const;
    int32 GetConnectionCount() const { return static_cast<int32>(m_Connections.size()); }
    // Waits at most ms until a connection or the listener has something to read.
    bool WaitForTraffic(int32 ms) const;

private:
    struct SConnection {
        int m_Socket = -1;
        bool m_Connecting = false;
        std::string m_Peer;
        std::vector<BYTE> m_In;
        std::vector<BYTE> m_Out;
        size_t m_OutPos = 0;
        uint32 m_SilenceMs = 0;
        uint32 m_LastSendMs = 0;
        bool m_Joined = true;
        // Counted like silence, so our own stall never blames the peer.
        uint32 m_UnjoinedMs = 0;
    };

    // False when the connection failed (reason set).
    bool ReadFrom(int32 id, SConnection& connection, std::vector<SReceived>& received, const char*& reason);
    bool WriteTo(SConnection& connection);
    void Drop(std::map<int32, SConnection>::iterator at, const char* reason, std::vector<SClosed>& closed);
    static uint32 Now();

    std::map<int32, SConnection> m_Connections;
    int m_Listener = -1;
    uint16 m_ListenPort = 0;
    int32 m_NextId = 1;
    uint32 m_TimeoutMs = 5000;
    uint32 m_JoinTimeoutMs = kDefaultJoinTimeoutMs;
    uint32 m_LastPollMs = 0;
    bool m_HavePolled = false;
};

} // namespace ZQ::NetComEngine2
