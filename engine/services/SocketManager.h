#pragma once
// Debug channels: developer tools talk to the running game over local TCP.
//
// Why it is built this way:
// - There are 15 numbered channels; channel i listens on the base port + i.
//   The base port is a setting (SetBasePort), so two games or a test can move
//   off the default.
// - Every channel has an enable byte. All are set at construction and the
//   program's entry point clears 0..13 (DisableDebugChannels) before anything
//   opens a channel; a disabled channel opens, accepts and sends nothing.
//   The console executes the lines its peers send, so listeners bind to
//   127.0.0.1 only and outgoing links go to loopback addresses only.
// - A message on the wire is [type int32][word count int32][count words], all
//   little-endian. A peer's word count is untrusted: a negative count, one
//   beyond kMaxMessageBytes, or a channel control type drops that peer.
// - PollClients does the socket work under the manager's lock and then hands
//   the complete messages to their handlers on the calling thread, outside
//   that lock: handlers send from other threads (handler lock, then manager
//   lock), so delivering under the manager lock could deadlock.
// - Sends never block: bytes that the socket does not take at once wait in a
//   per-client queue that each poll flushes; a peer that lets more than
//   kMaxPendingOutput bytes pile up is dropped.

#include "engine/services/CriticalSection.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <memory>
#include <vector>

class CSocketMsgHandler;

// Channel control message types (never accepted from a peer).
constexpr int32 SOCKETMSG_CLIENT_CONNECTED = static_cast<int32>(0x8FFFFFFFu);
constexpr int32 SOCKETMSG_CLIENT_GONE = static_cast<int32>(0x9FFFFFFFu);
constexpr int32 SOCKETMSG_SET_CHANNEL = 0x7FFFFFFF;
// The only protocol the channels speak.
constexpr int32 SOCKET_PROTOCOL_TCP = 6;

class CSocketManager : public CSingletonTemplate<CSocketManager>, public CSingletonBase {
public:
    static constexpr int32 kChannelCount = 15;
    // Channels below this one are switched off by DisableDebugChannels.
    static constexpr int32 kFirstChannelKeptOn = 14;
    static constexpr uint16 kDefaultBasePort = 20400;
    // Largest payload a peer may send in one message.
    static constexpr uint32 kMaxMessageBytes = 4u << 20;
    // Largest payload this side sends in one message.
    static constexpr uint32 kMaxSendBytes = 64u << 20;
    // Unsent bytes a client may have queued before it is dropped.
    static constexpr uint32 kMaxPendingOutput = 64u << 20;
    // Bytes read from one client in one poll, so one busy peer can not stall a frame.
    static constexpr uint32 kMaxReadPerPoll = 1u << 20;
    static constexpr int32 kConnectTimeoutMs = 2000;

    static CSocketManager* Instance() { return GetInstance(); }

    // Clears the enable bytes of channels 0..13; the entry point calls this
    // before any channel opens. Open sockets of those channels are closed.
    void DisableDebugChannels();
    // Sets one enable byte; disabling closes the channel's sockets.
    void SetChannelEnabled(int32 channel, bool enabled);
    bool IsChannelEnabled(int32 channel) const;

    void SetBasePort(uint16 port);
    uint16 GetBasePort() const;
    // The table's port of a channel (base + channel), -1 for a bad channel.
    int32 GetChannelPort(int32 channel) const;
    // The port the channel really listens on, -1 when it does not listen.
    int32 GetListenPort(int32 channel) const;

    // Registers handler on channel and opens a loopback listener on port
    // (-1 = the table's port, 0 = any free port). False when the channel is
    // disabled, belongs to another handler, or the socket fails.
    bool Listen(CSocketMsgHandler* handler, int32 channel, int32 port);
    // Registers handler on channel and connects to a loopback address; the
    // link then counts as a client of the channel. False when the channel is
    // disabled, belongs to another handler, the address is not loopback, or
    // the connection fails.
    bool Connect(CSocketMsgHandler* handler, int32 channel, const char* address, int32 port);
    // Closes everything of the handler's channel and forgets the handler.
    // Waits for a delivery that is running on another thread.
    void Unregister(CSocketMsgHandler* handler);

    // Queues one message for one client of channel. False when the channel is
    // disabled, the client is unknown, or the payload is too large.
    bool Send(int32 channel, int32 clientId, int32 type, const void* payload, uint32 bytes);
    // The ids of the open connections of a channel.
    std::vector<int32> GetClients(int32 channel) const;

    // Accepts new clients, flushes queued output and reads every client of
    // every open channel, then delivers the complete messages (and connect
    // and leave notices) to the handlers on the calling thread. Returns the
    // number of connected clients.
    int32 PollClients();
    int32 GetClientCount() const;

    // Cuts the complete messages (type, count, payload words) off the front
    // of received bytes; a cut-short one stays in in. False on a header that
    // drops its peer (the messages before it are cut).
    static bool CutMessages(std::vector<BYTE>& in, std::vector<std::vector<int32>>& out);
    // Builds the wire form of one message: the payload padded to whole words.
    static bool BuildMessage(int32 type, const void* payload, uint32 bytes, std::vector<BYTE>& out);

private:
    friend class CSingletonTemplate<CSocketManager>;
    CSocketManager();
    ~CSocketManager() override;

    struct SClient {
        int32 m_Id = -1;
        int m_Socket = -1;
        bool m_Announced = false;
        bool m_Dead = false;
        std::vector<BYTE> m_In;
        std::vector<BYTE> m_Out;
        size_t m_OutStart = 0;
    };
    struct SChannel {
        bool m_Enabled = true;
        CSocketMsgHandler* m_Handler = nullptr;
        int m_Listener = -1;
        int32 m_ListenPort = -1;
        std::vector<std::unique_ptr<SClient>> m_Clients;
    };
    struct SDelivery {
        int32 m_Channel;
        CSocketMsgHandler* m_Handler;
        int32 m_ClientId;
        std::vector<int32> m_Message;
    };

    static bool IsValidChannel(int32 channel) { return channel >= 0 && channel < kChannelCount; }
    bool ClaimChannel(CSocketMsgHandler* handler, int32 channel);
    void CloseChannelSockets(SChannel& channel);
    // Closes a channel that is switched off while its handler stays; the
    // handler hears of its clients leaving at the next poll.
    void ShutChannel(int32 channel);
    int32 NewClientId() { return m_NextClientId++; }
    // Writes what the socket takes now; false when the connection failed.
    static bool FlushClient(SClient& client);
    // Reads and cuts complete messages; false when the client must go.
    static bool ReadClient(SClient& client, int32 channel, CSocketMsgHandler* handler, std::vector<SDelivery>& out);

    mutable CCriticalSection m_Lock;
    // Held while messages are handed out, so Unregister can wait for them.
    CCriticalSection m_DeliveryLock;
    SChannel m_Channels[kChannelCount];
    std::vector<SDelivery> m_PendingNotices;
    uint16 m_BasePort = kDefaultBasePort;
    int32 m_NextClientId = 1;
};
