/*
 * Runs the local TCP links of the debug channels from one table of channels guarded by m_Lock.
 * Listen, Connect and Send change that table between polls; PollClients accepts, flushes, reads
 * and cuts messages, then hands them to the handlers after letting go of m_Lock. A client that
 * fails is only marked dead at first, and the next poll of its channel reports it gone, closes its
 * socket and erases it. Where both locks are needed, m_DeliveryLock is taken before m_Lock. Some
 * methods call others that take m_Lock again, so it has to be re-entrant.
 */
#include "engine/services/SocketManager.h"

#include "engine/services/SocketMsgHandler.h"
#include "platform/Socket.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes the low byte first whatever the host order: 300 (0x12C) becomes 2C 01 00 00.
void PutWord(BYTE* out, uint32 value)
{
    out[0] = static_cast<BYTE>(value);
    out[1] = static_cast<BYTE>(value >> 8);
    out[2] = static_cast<BYTE>(value >> 16);
    out[3] = static_cast<BYTE>(value >> 24);
}

// The bytes are widened unsigned before shifting and the sum turns signed only at the end, so FF
// FF FF FF reads as -1 and CutMessages can refuse such a word count as negative.
int32 GetWord(const BYTE* in)
{
    return static_cast<int32>(static_cast<uint32>(in[0]) | (static_cast<uint32>(in[1]) << 8)
        | (static_cast<uint32>(in[2]) << 16) | (static_cast<uint32>(in[3]) << 24));
}

// A peer able to send these could forge connect and leave notices or move a handler to another
// channel, so CutMessages refuses them.
bool IsControlType(int32 type)
{
    return type == SOCKETMSG_CLIENT_CONNECTED || type == SOCKETMSG_CLIENT_GONE || type == SOCKETMSG_SET_CHANNEL;
}

} // namespace

CSocketManager::CSocketManager() : m_Lock("SocketManagerLock"), m_DeliveryLock("SocketDeliveryLock") {}

CSocketManager::~CSocketManager()
{
    for (SChannel& channel : m_Channels) {
        CloseChannelSockets(channel);
        channel.m_Handler = nullptr;
    }
}

void CSocketManager::DisableDebugChannels()
{
    CScopedLock lock(m_Lock);
    for (int32 i = 0; i < kFirstChannelKeptOn; ++i) {
        m_Channels[i].m_Enabled = false;
        ShutChannel(i);
    }
}

void CSocketManager::SetChannelEnabled(int32 channel, bool enabled)
{
    if (!IsValidChannel(channel))
        return;
    CScopedLock lock(m_Lock);
    m_Channels[channel].m_Enabled = enabled;
    if (!enabled)
        ShutChannel(channel);
}

// The caller holds m_Lock. Only announced clients get a leave notice, so a handler never hears of
// a client leaving that it was not told about. The notices reach the handler although the channel
// is disabled, because delivery checks only that the handler still owns the channel.
void CSocketManager::ShutChannel(int32 channel)
{
    SChannel& entry = m_Channels[channel];
    if (entry.m_Handler) {
        for (const auto& client : entry.m_Clients) {
            if (client->m_Announced)
                m_PendingNotices.push_back({channel, entry.m_Handler, client->m_Id, {SOCKETMSG_CLIENT_GONE, 0}});
        }
    }
    CloseChannelSockets(entry);
}

bool CSocketManager::IsChannelEnabled(int32 channel) const
{
    if (!IsValidChannel(channel))
        return false;
    CScopedLock lock(m_Lock);
    return m_Channels[channel].m_Enabled;
}

void CSocketManager::SetBasePort(uint16 port)
{
    CScopedLock lock(m_Lock);
    m_BasePort = port;
}

uint16 CSocketManager::GetBasePort() const
{
    CScopedLock lock(m_Lock);
    return m_BasePort;
}

int32 CSocketManager::GetChannelPort(int32 channel) const
{
    if (!IsValidChannel(channel))
        return -1;
    CScopedLock lock(m_Lock);
    // Added as int32 so the sum can pass 65535 without wrapping: base 65530 with channel 14 gives
    // 65544 and so -1, while base 20400 gives 20414.
    int32 port = static_cast<int32>(m_BasePort) + channel;
    return port > 0xFFFF ? -1 : port;
}

int32 CSocketManager::GetListenPort(int32 channel) const
{
    if (!IsValidChannel(channel))
        return -1;
    CScopedLock lock(m_Lock);
    return m_Channels[channel].m_Listener >= 0 ? m_Channels[channel].m_ListenPort : -1;
}

// The caller holds m_Lock and has checked the channel number. Both refusals come before any
// change, so a failed claim leaves the handler's present channel alone.
bool CSocketManager::ClaimChannel(CSocketMsgHandler* handler, int32 channel)
{
    SChannel& entry = m_Channels[channel];
    if (!entry.m_Enabled)
        return false;
    if (entry.m_Handler && entry.m_Handler != handler)
        return false;
    // A handler owns one channel; moving to another releases the old one.
    for (int32 i = 0; i < kChannelCount; ++i) {
        if (i != channel && m_Channels[i].m_Handler == handler) {
            CloseChannelSockets(m_Channels[i]);
            m_Channels[i].m_Handler = nullptr;
        }
    }
    entry.m_Handler = handler;
    return true;
}

bool CSocketManager::Listen(CSocketMsgHandler* handler, int32 channel, int32 port)
{
    if (!handler || !IsValidChannel(channel) || port < -1 || port > 0xFFFF)
        return false;
    CScopedLock lock(m_Lock);
    // GetChannelPort takes m_Lock a second time. Its -1 for a port past 65535 is refused below,
    // before a channel is claimed.
    if (port == -1)
        port = GetChannelPort(channel);
    if (port < 0 || !ClaimChannel(handler, channel))
        return false;
    SChannel& entry = m_Channels[channel];
    // Listening again replaces only the listener; connected clients stay. The old socket is closed
    // first so the same port can be bound anew.
    if (entry.m_Listener >= 0) {
        Platform::CloseSocket(entry.m_Listener);
        entry.m_Listener = -1;
        entry.m_ListenPort = -1;
    }
    // For port 0 the system picks the port, so the number really bound is what GetListenPort must
    // report.
    uint16 bound = 0;
    int listener = Platform::CreateLoopbackListener(static_cast<uint16>(port), &bound);
    if (listener < 0)
        return false;
    entry.m_Listener = listener;
    entry.m_ListenPort = bound;
    return true;
}

bool CSocketManager::Connect(CSocketMsgHandler* handler, int32 channel, const char* address, int32 port)
{
    if (!handler || !IsValidChannel(channel) || port < -1 || port > 0xFFFF || !Platform::IsLoopbackAddress(address))
        return false;
    CScopedLock lock(m_Lock);
    if (port == -1)
        port = GetChannelPort(channel);
    // Port 0 asks for any free port when listening but names no destination here, hence a stricter
    // test than in Listen.
    if (port <= 0 || !ClaimChannel(handler, channel))
        return false;
    int socket = Platform::ConnectTcp(address, static_cast<uint16>(port), kConnectTimeoutMs);
    if (socket < 0)
        return false;
    // The link stays unannounced until the next poll, which gives the handler its connect notice
    // on the polling thread.
    auto client = std::make_unique<SClient>();
    client->m_Id = NewClientId();
    client->m_Socket = socket;
    m_Channels[channel].m_Clients.push_back(std::move(client));
    return true;
}

void CSocketManager::Unregister(CSocketMsgHandler* handler)
{
    if (!handler)
        return;
    // Taking this lock first waits out a delivery on another thread. Messages that PollClients has
    // collected but not yet handed out fail its owner check once m_Handler is null.
    CScopedLock delivery(m_DeliveryLock);
    CScopedLock lock(m_Lock);
    for (SChannel& channel : m_Channels) {
        if (channel.m_Handler == handler) {
            CloseChannelSockets(channel);
            channel.m_Handler = nullptr;
        }
    }
    // Notices hold the raw handler pointer; left in the queue, they could match a later handler
    // created at the same address.
    m_PendingNotices.erase(std::remove_if(m_PendingNotices.begin(), m_PendingNotices.end(),
                               [handler](const SDelivery& item) { return item.m_Handler == handler; }),
        m_PendingNotices.end());
}

void CSocketManager::CloseChannelSockets(SChannel& channel)
{
    if (channel.m_Listener >= 0)
        Platform::CloseSocket(channel.m_Listener);
    channel.m_Listener = -1;
    channel.m_ListenPort = -1;
    for (auto& client : channel.m_Clients)
        Platform::CloseSocket(client->m_Socket);
    channel.m_Clients.clear();
}

bool CSocketManager::BuildMessage(int32 type, const void* payload, uint32 bytes, std::vector<BYTE>& out)
{
    if (bytes > kMaxSendBytes || (bytes > 0 && !payload))
        return false;
    // Rounds up to whole words: 5 bytes give 2 words and a 16-byte message whose last 3 bytes are
    // zeros from assign. The count on the wire is in words, so a receiver that needs the exact
    // length must find it in the payload.
    uint32 words = (bytes + 3) / 4;
    out.assign(8 + static_cast<size_t>(words) * 4, 0);
    PutWord(&out[0], static_cast<uint32>(type));
    PutWord(&out[4], words);
    if (bytes > 0)
        std::memcpy(&out[8], payload, bytes);
    return true;
}

// True means the message was queued, not that the peer has received it.
bool CSocketManager::Send(int32 channel, int32 clientId, int32 type, const void* payload, uint32 bytes)
{
    if (!IsValidChannel(channel) || clientId < 0)
        return false;
    // Built before the lock is taken, so copying a large payload does not hold up other threads.
    std::vector<BYTE> message;
    if (!BuildMessage(type, payload, bytes, message))
        return false;
    CScopedLock lock(m_Lock);
    SChannel& entry = m_Channels[channel];
    if (!entry.m_Enabled)
        return false;
    for (auto& client : entry.m_Clients) {
        if (client->m_Id != clientId || client->m_Dead)
            continue;
        // Bytes before m_OutStart are already sent but still stored, so they do not count towards
        // the limit.
        size_t pending = client->m_Out.size() - client->m_OutStart;
        if (pending + message.size() > kMaxPendingOutput) {
            // The peer does not read; it goes at the next poll.
            client->m_Dead = true;
            return false;
        }
        client->m_Out.insert(client->m_Out.end(), message.begin(), message.end());
        // A failed client is marked rather than erased here, because the poll still has to send
        // its leave notice.
        if (!FlushClient(*client))
            client->m_Dead = true;
        return true;
    }
    return false;
}

// The ids are a snapshot; a client may leave before the caller uses its id, and Send then returns
// false.
std::vector<int32> CSocketManager::GetClients(int32 channel) const
{
    std::vector<int32> ids;
    if (!IsValidChannel(channel))
        return ids;
    CScopedLock lock(m_Lock);
    for (const auto& client : m_Channels[channel].m_Clients) {
        if (!client->m_Dead)
            ids.push_back(client->m_Id);
    }
    return ids;
}

// The caller holds m_Lock. A full socket is not a failure: the loop stops and the rest waits from
// m_OutStart on.
bool CSocketManager::FlushClient(SClient& client)
{
    while (client.m_OutStart < client.m_Out.size()) {
        int64 sent = Platform::SendSocket(client.m_Socket, client.m_Out.data() + client.m_OutStart,
            client.m_Out.size() - client.m_OutStart);
        if (sent == Platform::kSocketClosed)
            return false;
        if (sent == Platform::kSocketWouldBlock)
            break;
        client.m_OutStart += static_cast<size_t>(sent);
    }
    // Sent bytes are skipped by an offset, since erasing them after each send would move the whole
    // remainder every time. The buffer is trimmed when it is drained or when more than 1 MiB of it
    // is sent.
    if (client.m_OutStart == client.m_Out.size()) {
        client.m_Out.clear();
        client.m_OutStart = 0;
    } else if (client.m_OutStart > (1u << 20)) {
        client.m_Out.erase(client.m_Out.begin(), client.m_Out.begin() + static_cast<std::ptrdiff_t>(client.m_OutStart));
        client.m_OutStart = 0;
    }
    return true;
}

bool CSocketManager::ReadClient(SClient& client, int32 channel, CSocketMsgHandler* handler, std::vector<SDelivery>& out)
{
    bool open = true;
    uint32 readNow = 0;
    BYTE chunk[16384];
    // The limit is tested before each read, so a poll may pass it by less than one 16384-byte
    // chunk. What remains waits in the socket for the next poll.
    while (readNow < kMaxReadPerPoll) {
        int64 n = Platform::ReceiveSocket(client.m_Socket, chunk, sizeof(chunk));
        if (n == Platform::kSocketWouldBlock)
            break;
        if (n == Platform::kSocketClosed) {
            open = false;
            break;
        }
        client.m_In.insert(client.m_In.end(), chunk, chunk + n);
        readNow += static_cast<uint32>(n);
    }

    std::vector<std::vector<int32>> messages;
    // Messages completed before a close or a bad header are still delivered; the false result then
    // makes the poll drop the client.
    const bool valid = CutMessages(client.m_In, messages);
    for (std::vector<int32>& message : messages)
        out.push_back(SDelivery{channel, handler, client.m_Id, std::move(message)});
    return valid && open;
}

bool CSocketManager::CutMessages(std::vector<BYTE>& in, std::vector<std::vector<int32>>& out)
{
    // The header is checked before any payload is kept waiting.
    size_t used = 0;
    bool valid = true;
    // With 20 bytes waiting and a word count of 2, the message takes 8 + 2 * 4 = 16 bytes, comes
    // out as four words including its header, and leaves 4 bytes for a later call.
    while (in.size() - used >= 8) {
        const BYTE* header = in.data() + used;
        int32 type = GetWord(header);
        int32 words = GetWord(header + 4);
        if (IsControlType(type) || words < 0 || static_cast<uint32>(words) > kMaxMessageBytes / 4) {
            valid = false;
            break;
        }
        size_t total = 8 + static_cast<size_t>(words) * 4;
        if (in.size() - used < total)
            break;
        std::vector<int32> message(2 + static_cast<size_t>(words));
        for (size_t i = 0; i < message.size(); ++i)
            message[i] = GetWord(header + i * 4);
        out.push_back(std::move(message));
        used += total;
    }
    // Erased once after the loop, so the remaining bytes move one time and not once per message.
    if (used > 0)
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
    return valid;
}

int32 CSocketManager::PollClients()
{
    std::vector<SDelivery> deliveries;
    {
        CScopedLock lock(m_Lock);
        // Leave notices from channels shut since the last poll go first, ahead of anything this
        // poll finds.
        deliveries.swap(m_PendingNotices);
        for (int32 c = 0; c < kChannelCount; ++c) {
            SChannel& channel = m_Channels[c];
            if (!channel.m_Handler || !channel.m_Enabled)
                continue;
            if (channel.m_Listener >= 0) {
                for (;;) {
                    int socket = Platform::AcceptConnection(channel.m_Listener);
                    if (socket < 0)
                        break;
                    auto client = std::make_unique<SClient>();
                    client->m_Id = NewClientId();
                    client->m_Socket = socket;
                    channel.m_Clients.push_back(std::move(client));
                }
            }
            for (auto it = channel.m_Clients.begin(); it != channel.m_Clients.end();) {
                SClient& client = **it;
                // Announced before it is read, so the connect notice comes ahead of the client's
                // first message; the leave notice below follows its last one.
                if (!client.m_Announced) {
                    client.m_Announced = true;
                    deliveries.push_back({c, channel.m_Handler, client.m_Id, {SOCKETMSG_CLIENT_CONNECTED, 0}});
                }
                if (!client.m_Dead && !FlushClient(client))
                    client.m_Dead = true;
                if (!client.m_Dead && !ReadClient(client, c, channel.m_Handler, deliveries))
                    client.m_Dead = true;
                // Also catches clients that Send marked between polls; those are not read again.
                if (client.m_Dead) {
                    deliveries.push_back({c, channel.m_Handler, client.m_Id, {SOCKETMSG_CLIENT_GONE, 0}});
                    Platform::CloseSocket(client.m_Socket);
                    it = channel.m_Clients.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    CScopedLock delivery(m_DeliveryLock);
    for (SDelivery& item : deliveries) {
        {
            // A handler that left (or was replaced) during this loop gets nothing more.
            CScopedLock lock(m_Lock);
            // Tested anew for each item, since an earlier OnMessage may have changed the owner.
            // During the call m_DeliveryLock keeps another thread's Unregister from returning, so
            // the handler can not be unregistered and destroyed under it.
            bool current = m_Channels[item.m_Channel].m_Handler == item.m_Handler;
            if (!current)
                continue;
        }
        item.m_Handler->OnMessage(item.m_ClientId, item.m_Message.data());
    }
    // Counted after the deliveries, so clients closed by a handler on the way are already left
    // out.
    return GetClientCount();
}

int32 CSocketManager::GetClientCount() const
{
    CScopedLock lock(m_Lock);
    int32 count = 0;
    for (const SChannel& channel : m_Channels) {
        for (const auto& client : channel.m_Clients) {
            if (!client->m_Dead)
                ++count;
        }
    }
    return count;
}
