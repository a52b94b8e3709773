#pragma once
// Base of every debug-channel participant (console, frame statistics, camera
// editor, ...). A handler owns one channel of the socket manager, receives
// that channel's messages through OnMessage and sends to its clients.
//
// A message is a block of int32 words: type, word count, then count payload
// words. Payload fields written and read here are [byte length int32][bytes
// padded to whole words]; plain integers are single words. Readers never
// trust a length: a field longer than the rest of the message ends reading.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/SocketManager.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CSocketMsgHandler {
public:
    CSocketMsgHandler();
    // Leaves the channel: its sockets close.
    virtual ~CSocketMsgHandler();
    CSocketMsgHandler(const CSocketMsgHandler&) = delete;
    CSocketMsgHandler& operator=(const CSocketMsgHandler&) = delete;

    // One received message (type, count, payload). The base handles the
    // control messages; overrides call it first.
    virtual void OnMessage(int32 clientId, const int32* message);

    // Takes channel and, when it is enabled, opens its loopback listener
    // (protocol 6 = TCP; port -1 = the channel table's port). False when the
    // channel is disabled or the socket fails.
    bool OpenSocket(int32 channel, int32 protocol = SOCKET_PROTOCOL_TCP, int32 port = -1);
    // Takes channel and, when it is enabled, connects to a loopback address
    // (port -1 = the channel table's port); the peer becomes a client.
    bool Connect(int32 channel, int32 protocol, const char* address, int32 port);

    // The message's type; reading continues at the first payload word.
    int32 BeginRead(const int32* message);
    // The next word, 0 past the end.
    int32 ReadInt(const int32* message);
    // The next field as narrow text, empty past the end or when malformed.
    CZQString ReadString(const int32* message);
    // The next field in a new buffer (free with delete[]; null for an empty
    // field) and its byte length. False past the end or when malformed.
    bool ReadField(const int32* message, BYTE*& data, int32& length);

    // To every client of the channel, under the handler's lock, while the channel is enabled.
    void Broadcast(int32 type, const void* data, int32 length);
    void BroadcastText(int32 type, const char* text);
    void BroadcastBuffer(int32 type, int32 value);
    void BroadcastType(int32 type);

    // To one client while the channel is enabled; false for client -1, an
    // unknown client or a disabled channel.
    bool SendToClient(int32 clientId, int32 type, const void* data, int32 length);
    bool SendTextToClient(int32 clientId, int32 type, const char* text);
    bool SendWideTextToClient(int32 clientId, int32 type, const WCHAR* text);
    bool SendTypeToClient(int32 clientId, int32 type);
    // The whole file (read through the engine file layer) as one field.
    // False when it can not be read or the channel is disabled.
    bool SendFileToClient(int32 clientId, int32 type, const WCHAR* fileName);

    // Connected clients as the control messages told them.
    int32 GetClientCount() const;
    int32 GetFirstClient() const;
    // Clients after the first.
    int32 GetFurtherClientCount() const;
    bool IsEnabled() const;
    int32 GetChannel() const { return m_Channel; }

    // Payload of one field: [byte length][bytes][zero padding].
    static void AppendField(std::vector<BYTE>& payload, const void* data, uint32 bytes);

protected:
    int32 m_Channel = -1;
    // Read position inside the message being read, and its end.
    const int32* m_ReadPos = nullptr;
    const int32* m_ReadEnd = nullptr;
    const int32* m_ReadMessage = nullptr;
    mutable CCriticalSection m_Lock;
    int32 m_FirstClient = -1;
    std::vector<int32> m_Clients;

private:
    bool SendPayload(int32 clientId, int32 type, const void* payload, uint32 bytes);
    void BroadcastPayload(int32 type, const void* payload, uint32 bytes);
    // Checks message against BeginRead and returns the byte length and words of the next field.
    bool NextField(const int32* message, int32& length, const BYTE*& bytes);
};
