/*
 * Keeps TCP connections in a map keyed by id and moves wire frames between their sockets and byte
 * buffers. Receive accepts peers, completes pending connects, reads, decodes and applies the
 * time-outs; Send and SendCoded append to an out buffer that Flush or Close writes to the socket.
 * Whatever removes a connection goes through Drop, which logs, closes the socket and erases the
 * entry. Connect and Receive take ids from one counter, and a call with an id that has left the
 * map finds nothing to act on.
 */
#include "netcom/TransmissionProtocol.h"

#include "engine/services/Logger.h"
#include "platform/Clock.h"
#include "platform/Socket.h"

#include <algorithm>

namespace ZQ::NetComEngine2 {

namespace {

constexpr size_t kReadChunkBytes = 64 * 1024;
// Bounds the bytes one poll reads from one peer, so one flood cannot hold the frame.
constexpr size_t kMaxReadPerPollBytes = 4 * kMaxFrameBytes;

std::string NameOf(int socket)
{
    std::string address;
    uint16 port = 0;
    if (!Platform::GetSocketPeerAddress(socket, address, port))
        return "unknown peer";
    return address + ":" + std::to_string(port);
}

} // namespace

uint32 CTransmissionProtocolImpl::Now()
{
    return Platform::GetSystemClock().GetTickCount();
}

bool CTransmissionProtocolImpl::Listen(const char* address, uint16 port)
{
    // Listening again replaces the former listener, which is closed first so that the same port
    // can be bound once more.
    if (m_Listener >= 0) {
        Platform::CloseSocket(m_Listener);
        m_Listener = -1;
    }
    m_Listener = Platform::CreateTcpListener(address, port, &m_ListenPort);
    if (m_Listener < 0) {
        CLogger::GetInstance()->Printf("NetCom", "Transmission", "Listen", "cannot listen on %s:%u",
                                       address ? address : "", static_cast<unsigned>(port));
        m_ListenPort = 0;
        return false;
    }
    return true;
}

bool CTransmissionProtocolImpl::GetListenAddress(std::string& address, uint16& port) const
{
    return m_Listener >= 0 && Platform::GetSocketLocalAddress(m_Listener, address, port);
}

// Returns before the connection is made: Receive watches the pending socket and clears
// m_Connecting. Frames may be queued meanwhile, as Flush passes over the connection until then.
int32 CTransmissionProtocolImpl::Connect(const char* address, uint16 port)
{
    const int socket = Platform::StartConnectTcp(address, port);
    if (socket < 0) {
        CLogger::GetInstance()->Printf("NetCom", "Transmission", "Connect", "cannot connect to %s:%u",
                                       address ? address : "", static_cast<unsigned>(port));
        return -1;
    }
    const int32 id = m_NextId++;
    SConnection& connection = m_Connections[id];
    connection.m_Socket = socket;
    connection.m_Connecting = true;
    connection.m_Peer = std::string(address) + ":" + std::to_string(port);
    connection.m_LastSendMs = Now();
    return id;
}

bool CTransmissionProtocolImpl::IsConnected(int32 connection) const
{
    auto at = m_Connections.find(connection);
    return at != m_Connections.end() && !at->second.m_Connecting;
}

void CTransmissionProtocolImpl::Send(int32 connection, const CWireFrame& frame)
{
    auto at = m_Connections.find(connection);
    if (at != m_Connections.end())
        EncodeWireFrame(frame, at->second.m_Out);
}

void CTransmissionProtocolImpl::SendCoded(int32 connection, const std::vector<BYTE>& coded)
{
    auto at = m_Connections.find(connection);
    if (at != m_Connections.end())
        at->second.m_Out.insert(at->second.m_Out.end(), coded.begin(), coded.end());
}

void CTransmissionProtocolImpl::Close(int32 connection, const char* reason)
{
    auto at = m_Connections.find(connection);
    if (at == m_Connections.end())
        return;
    // One attempt without waiting: bytes the socket does not take now are lost with the
    // connection. A pending connection has no peer to write to yet.
    if (!at->second.m_Connecting)
        WriteTo(at->second);
    // Drop needs a list to report to, but whoever calls Close already knows of this closure, so
    // the entry is discarded.
    std::vector<SClosed> ignored;
    Drop(at, reason, ignored);
}

void CTransmissionProtocolImpl::CloseAll()
{
    // Close erases the entry, so begin() is looked up anew in each round instead of stepping an
    // iterator that has become invalid.
    while (!m_Connections.empty())
        Close(m_Connections.begin()->first, "session left");
    if (m_Listener >= 0) {
        Platform::CloseSocket(m_Listener);
        m_Listener = -1;
        m_ListenPort = 0;
    }
}

// The erase invalidates at and references to its SConnection. Loops therefore pass at++, which
// moves their own iterator on first; other iterators of a std::map stay valid.
void CTransmissionProtocolImpl::Drop(std::map<int32, SConnection>::iterator at, const char* reason,
                                     std::vector<SClosed>& closed)
{
    CLogger::GetInstance()->Printf("NetCom", "Transmission", "Close", "connection %d to %s closed: %s", at->first,
                                   at->second.m_Peer.c_str(), reason);
    Platform::CloseSocket(at->second.m_Socket);
    closed.push_back({at->first, reason});
    m_Connections.erase(at);
}

// Drains the socket up to a budget, then decodes the whole frames gathered in m_In. Frames decoded
// before a failure stay in received, so one poll can deliver frames of a connection that it also
// lists as closed.
bool CTransmissionProtocolImpl::ReadFrom(int32 id, SConnection& connection, std::vector<SReceived>& received,
                                         const char*& reason)
{
    size_t total = 0;
    BYTE chunk[kReadChunkBytes];
    bool closedByPeer = false;
    // Before the join a peer gets no more than a join request needs.
    const size_t budget = connection.m_Joined ? kMaxReadPerPollBytes : kMaxUnjoinedBytes;
    while (total < budget) {
        // The request is clipped to what is left of the budget: an unjoined peer that has sent
        // 1000 bytes in this poll is asked for at most 3096 more.
        const int64 n =
            Platform::ReceiveSocket(connection.m_Socket, chunk, std::min(sizeof(chunk), budget - total));
        if (n == Platform::kSocketWouldBlock)
            break;
        if (n == Platform::kSocketClosed) {
            // Not a return yet: bytes that came before the closure may hold whole frames, which
            // are decoded first.
            closedByPeer = true;
            break;
        }
        connection.m_In.insert(connection.m_In.end(), chunk, chunk + n);
        // Even part of a frame ends the silence.
        connection.m_SilenceMs = 0;
        total += static_cast<size_t>(n);
    }
    size_t pos = 0;
    for (;;) {
        SReceived frame;
        frame.m_Connection = id;
        const EFrameRead result =
            ReadWireFrame(connection.m_In.data(), connection.m_In.size(), pos, frame.m_Frame, reason);
        if (result == FRAME_REFUSED)
            return false;
        if (result == FRAME_INCOMPLETE)
            break;
        received.push_back(std::move(frame));
    }
    // The decoded bytes go in a single erase after the loop; the start of an incomplete frame
    // stays for the next poll.
    connection.m_In.erase(connection.m_In.begin(), connection.m_In.begin() + static_cast<std::ptrdiff_t>(pos));
    // Measured after the erase, so this bounds the undecoded rest and not the bytes of frames
    // already taken out.
    if (!connection.m_Joined && connection.m_In.size() >= kMaxUnjoinedBytes) {
        reason = "more bytes before the join than a join request has";
        return false;
    }
    if (closedByPeer) {
        reason = connection.m_In.empty() ? "closed by the peer" : "closed by the peer inside a frame";
        return false;
    }
    return true;
}

// A full socket still counts as success. m_OutPos records how much of m_Out is sent, so a partly
// sent frame goes on at the right byte in the next call.
bool CTransmissionProtocolImpl::WriteTo(SConnection& connection)
{
    while (connection.m_OutPos < connection.m_Out.size()) {
        const int64 n = Platform::SendSocket(connection.m_Socket, connection.m_Out.data() + connection.m_OutPos,
                                             connection.m_Out.size() - connection.m_OutPos);
        if (n == Platform::kSocketClosed)
            return false;
        if (n == Platform::kSocketWouldBlock)
            break;
        connection.m_OutPos += static_cast<size_t>(n);
        connection.m_LastSendMs = Now();
    }
    if (connection.m_OutPos == connection.m_Out.size()) {
        connection.m_Out.clear();
        connection.m_OutPos = 0;
    } else if (connection.m_OutPos > kMaxFrameBytes) {
        // The sent part is cut off once it exceeds kMaxFrameBytes, not after each partial write,
        // which would move the whole remaining queue every time.
        connection.m_Out.erase(connection.m_Out.begin(),
                               connection.m_Out.begin() + static_cast<std::ptrdiff_t>(connection.m_OutPos));
        connection.m_OutPos = 0;
    }
    return true;
}

void CTransmissionProtocolImpl::Receive(std::vector<SReceived>& received, std::vector<int32>& accepted,
                                        std::vector<SClosed>& closed)
{
    const uint32 now = Now();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32. A stall of 3000 ms counts as 250, and the first poll counts as 0 because no earlier one
    // exists.
    const uint32 gap = m_HavePolled ? std::min(now - m_LastPollMs, kMaxCountedGapMs) : 0;
    m_LastPollMs = now;
    m_HavePolled = true;

    if (m_Listener >= 0) {
        // Counted once, then kept up in the loop, as each connection accepted there starts
        // unjoined.
        int32 unjoined = CountUnjoined();
        for (int socket = Platform::AcceptConnection(m_Listener); socket >= 0;
             socket = Platform::AcceptConnection(m_Listener)) {
            // The refused socket is closed without getting an id, so the caller does not see it in
            // accepted or closed.
            if (unjoined >= kMaxUnjoinedConnections) {
                CLogger::GetInstance()->Printf("NetCom", "Transmission", "Close",
                                               "connection from %s refused: %d connections have not joined yet",
                                               NameOf(socket).c_str(), unjoined);
                Platform::CloseSocket(socket);
                continue;
            }
            ++unjoined;
            const int32 id = m_NextId++;
            SConnection& connection = m_Connections[id];
            connection.m_Socket = socket;
            connection.m_Peer = NameOf(socket);
            connection.m_LastSendMs = now;
            // Replaces the default of true, which fits connections made by Connect. The byte limit
            // and the join time-out now hold until MarkJoined.
            connection.m_Joined = false;
            accepted.push_back(id);
        }
    }

    for (auto at = m_Connections.begin(); at != m_Connections.end();) {
        SConnection& connection = at->second;
        if (connection.m_Connecting) {
            const Platform::EConnectState state = Platform::GetConnectState(connection.m_Socket);
            if (state == Platform::CONNECT_FAILED) {
                Drop(at++, "the connection could not be made", closed);
                continue;
            }
            // A connect that has just completed goes on to be read in this same poll; one still
            // pending keeps gathering silence and falls under the wait time-out below.
            if (state == Platform::CONNECT_DONE)
                connection.m_Connecting = false;
        }
        // Added before the read, so bytes that arrived during the gap set the silence back to 0.
        // Traffic does not reset m_UnjoinedMs; with gaps of 250 ms and the default limit of 10000,
        // the 41st gap exceeds it.
        connection.m_SilenceMs += gap;
        if (!connection.m_Joined)
            connection.m_UnjoinedMs += gap;
        const char* reason = nullptr;
        if (!connection.m_Connecting && !ReadFrom(at->first, connection, received, reason)) {
            Drop(at++, reason, closed);
            continue;
        }
        if (!connection.m_Joined && connection.m_UnjoinedMs > m_JoinTimeoutMs) {
            Drop(at++, "no join within the join time-out", closed);
            continue;
        }
        if (connection.m_SilenceMs > m_TimeoutMs) {
            Drop(at++, connection.m_Connecting ? "no connection within the wait time-out"
                                               : "nothing received within the wait time-out",
                 closed);
            continue;
        }
        ++at;
    }
}

void CTransmissionProtocolImpl::Flush(std::vector<SClosed>& closed)
{
    const uint32 now = Now();
    for (auto at = m_Connections.begin(); at != m_Connections.end();) {
        SConnection& connection = at->second;
        if (connection.m_Connecting) {
            ++at;
            continue;
        }
        // Queued bytes make a keep-alive needless. When one is due, it is queued here and WriteTo
        // sends it just below.
        if (connection.m_Out.empty() && now - connection.m_LastSendMs >= kKeepAliveMs)
            EncodeWireFrame(CWireFrame::OfKind(FRAME_KEEP_ALIVE), connection.m_Out);
        if (!WriteTo(connection)) {
            Drop(at++, "the peer's connection failed", closed);
            continue;
        }
        // Checked after the write and without the sent bytes still at the front of m_Out, so this
        // is what the peer has yet to take.
        if (connection.m_Out.size() - connection.m_OutPos > kMaxBacklogBytes) {
            Drop(at++, "the peer takes no more data", closed);
            continue;
        }
        ++at;
    }
}

void CTransmissionProtocolImpl::MarkJoined(int32 connection)
{
    auto at = m_Connections.find(connection);
    if (at != m_Connections.end())
        at->second.m_Joined = true;
}

int32 CTransmissionProtocolImpl::CountUnjoined() const
{
    int32 count = 0;
    for (const auto& entry : m_Connections) {
        if (!entry.second.m_Joined)
            ++count;
    }
    return count;
}

std::string CTransmissionProtocolImpl::GetPeerName(int32 connection) const
{
    auto at = m_Connections.find(connection);
    return at == m_Connections.end() ? std::string("gone peer") : at->second.m_Peer;
}

// Pending connects are left out, so their completion does not end the wait; the next Receive
// notices it.
bool CTransmissionProtocolImpl::WaitForTraffic(int32 ms) const
{
    std::vector<int> sockets;
    if (m_Listener >= 0)
        sockets.push_back(m_Listener);
    for (const auto& entry : m_Connections) {
        if (!entry.second.m_Connecting)
            sockets.push_back(entry.second.m_Socket);
    }
    return Platform::WaitAnySocketReadable(sockets.data(), static_cast<int32>(sockets.size()), ms);
}

} // namespace ZQ::NetComEngine2
