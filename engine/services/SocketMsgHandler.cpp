/*
 * Keeps a handler's own list of client ids and turns values into message payloads and back. Texts
 * and files go out as a length word plus padded bytes, and sends end in SendPayload or
 * BroadcastPayload, which pass them to the manager. For reading, BeginRead sets a cursor that
 * ReadInt, ReadString and ReadField move forward, so values must be read in the order they were
 * written. OnMessage updates the ids under m_Lock. Broadcasts take m_Lock before the manager's
 * lock, so nothing may call OnMessage while holding the manager's lock.
 */
#include "engine/services/SocketMsgHandler.h"

#include "engine/files/EngineFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Fields are copied straight out of the message words, which hold the
// little-endian wire bytes in host order: that is the wire order only here.
static_assert(std::endian::native == std::endian::little, "debug channel fields assume a little-endian host");

namespace {

void AppendWord(std::vector<BYTE>& out, uint32 value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
    out.push_back(static_cast<BYTE>(value >> 16));
    out.push_back(static_cast<BYTE>(value >> 24));
}

} // namespace

CSocketMsgHandler::CSocketMsgHandler() : m_Lock("SocketMsgHandlerLock") {}

// Instance() alone would create a manager just to unregister from it, or stop the program after
// its exit-time destruction.
CSocketMsgHandler::~CSocketMsgHandler()
{
    // At exit the manager may be gone already; then nothing is registered.
    if (CSocketManager::HasInstance())
        CSocketManager::Instance()->Unregister(this);
}

void CSocketMsgHandler::OnMessage(int32 clientId, const int32* message)
{
    if (!message)
        return;
    int32 type = message[0];
    CScopedLock lock(m_Lock);
    if (type == SOCKETMSG_CLIENT_CONNECTED) {
        // A repeated notice is ignored, so no id is stored twice and the client count stays right.
        if (clientId == m_FirstClient || std::find(m_Clients.begin(), m_Clients.end(), clientId) != m_Clients.end())
            return;
        if (m_FirstClient == -1)
            m_FirstClient = clientId;
        else
            m_Clients.push_back(clientId);
    } else if (type == SOCKETMSG_CLIENT_GONE) {
        // With ids 3, 5 and 7, losing 3 makes 5 the first client and leaves 7 in the list; losing
        // 5 only shortens the list.
        if (clientId == m_FirstClient) {
            // The next client moves up, so the first-client id always names a live client.
            if (m_Clients.empty()) {
                m_FirstClient = -1;
            } else {
                m_FirstClient = m_Clients.front();
                m_Clients.erase(m_Clients.begin());
            }
        } else {
            m_Clients.erase(std::remove(m_Clients.begin(), m_Clients.end(), clientId), m_Clients.end());
        }
    } else if (type == SOCKETMSG_SET_CHANNEL) {
        // message[2] exists only when the count is at least 1.
        if (message[1] >= 1)
            m_Channel = message[2];
    }
}

bool CSocketMsgHandler::OpenSocket(int32 channel, int32 protocol, int32 port)
{
    // Set before the checks, so IsEnabled and later sends go by this channel even when opening
    // fails.
    m_Channel = channel;
    if (protocol != SOCKET_PROTOCOL_TCP)
        return false;
    CSocketManager* manager = CSocketManager::Instance();
    if (!manager->IsChannelEnabled(channel))
        return false;
    return manager->Listen(this, channel, port);
}

bool CSocketMsgHandler::Connect(int32 channel, int32 protocol, const char* address, int32 port)
{
    m_Channel = channel;
    if (protocol != SOCKET_PROTOCOL_TCP)
        return false;
    CSocketManager* manager = CSocketManager::Instance();
    if (!manager->IsChannelEnabled(channel))
        return false;
    return manager->Connect(this, channel, address, port);
}

// Keeps the pointer and no copy, so the message must outlive the reads; the manager's messages
// last only as long as their delivery.
int32 CSocketMsgHandler::BeginRead(const int32* message)
{
    m_ReadMessage = message;
    if (!message) {
        m_ReadPos = m_ReadEnd = nullptr;
        return 0;
    }
    // A negative count is read as an empty payload, so the end never lies before the cursor.
    int32 words = message[1] < 0 ? 0 : message[1];
    m_ReadPos = message + 2;
    m_ReadEnd = m_ReadPos + words;
    return message[0];
}

// Returns 0 as well when the words are used up or the message is not the one given to BeginRead,
// so a 0 alone does not prove that one was sent.
int32 CSocketMsgHandler::ReadInt(const int32* message)
{
    if (!message || message != m_ReadMessage || !m_ReadPos || m_ReadPos >= m_ReadEnd)
        return 0;
    return *m_ReadPos++;
}

bool CSocketMsgHandler::NextField(const int32* message, int32& length, const BYTE*& bytes)
{
    length = 0;
    bytes = nullptr;
    if (!message || message != m_ReadMessage || !m_ReadPos || m_ReadPos >= m_ReadEnd)
        return false;
    int32 declared = *m_ReadPos;
    // Counts the bytes after the length word: with 3 words left, 2 can hold data, so a length up
    // to 8 passes.
    int64 available = static_cast<int64>(m_ReadEnd - (m_ReadPos + 1)) * 4;
    if (declared < 0 || declared > available) {
        // A length the message can not hold: nothing after it can be trusted.
        m_ReadPos = m_ReadEnd;
        return false;
    }
    bytes = reinterpret_cast<const BYTE*>(m_ReadPos + 1);
    length = declared;
    // A length of 5 moves the cursor 1 + (5 + 3) / 4 = 3 words: the length word and two data
    // words, padding included.
    m_ReadPos += 1 + (static_cast<int64>(declared) + 3) / 4;
    return true;
}

CZQString CSocketMsgHandler::ReadString(const int32* message)
{
    int32 length = 0;
    const BYTE* bytes = nullptr;
    if (!NextField(message, length, bytes) || length == 0)
        return CZQString();
    // A text ends at its first NUL, if the sender included one.
    const char* text = reinterpret_cast<const char*>(bytes);
    // For "ab", a NUL and "c" the length drops from 4 to 2. The cursor is already past the whole
    // field, so the next read is not affected.
    const void* nul = std::memchr(text, 0, static_cast<size_t>(length));
    if (nul)
        length = static_cast<int32>(static_cast<const char*>(nul) - text);
    return CZQString(text, length);
}

// The caller owns the copy and must free it with delete[]. An empty field returns true with data
// null, so success shows in the result and not in the pointer.
bool CSocketMsgHandler::ReadField(const int32* message, BYTE*& data, int32& length)
{
    data = nullptr;
    length = 0;
    const BYTE* bytes = nullptr;
    int32 size = 0;
    if (!NextField(message, size, bytes))
        return false;
    if (size > 0) {
        data = new BYTE[static_cast<size_t>(size)];
        std::memcpy(data, bytes, static_cast<size_t>(size));
    }
    length = size;
    return true;
}

// Pads by the size of the whole payload, so fields line up when the payload starts on a word
// boundary: 5 bytes added to an empty one make 4 + 5 = 9, padded to 12, while the length word
// still says 5.
void CSocketMsgHandler::AppendField(std::vector<BYTE>& payload, const void* data, uint32 bytes)
{
    AppendWord(payload, bytes);
    const BYTE* source = static_cast<const BYTE*>(data);
    if (bytes > 0)
        payload.insert(payload.end(), source, source + bytes);
    while (payload.size() % 4 != 0)
        payload.push_back(0);
}

bool CSocketMsgHandler::IsEnabled() const
{
    return CSocketManager::Instance()->IsChannelEnabled(m_Channel);
}

bool CSocketMsgHandler::SendPayload(int32 clientId, int32 type, const void* payload, uint32 bytes)
{
    // GetFirstClient returns -1 when there is no client, so its result can be passed on directly.
    if (clientId == -1)
        return false;
    return CSocketManager::Instance()->Send(m_Channel, clientId, type, payload, bytes);
}

void CSocketMsgHandler::BroadcastPayload(int32 type, const void* payload, uint32 bytes)
{
    CScopedLock lock(m_Lock);
    CSocketManager* manager = CSocketManager::Instance();
    if (!manager->IsChannelEnabled(m_Channel))
        return;
    // The ids are a snapshot from the manager; if one leaves before its turn, its Send fails and
    // the others still get the message.
    for (int32 client : manager->GetClients(m_Channel))
        manager->Send(m_Channel, client, type, payload, bytes);
}

// Sends the bytes without a length word: 5 bytes arrive as two words, and the receiver can not
// tell the padding from data.
void CSocketMsgHandler::Broadcast(int32 type, const void* data, int32 length)
{
    if (length < 0)
        return;
    BroadcastPayload(type, data, static_cast<uint32>(length));
}

// A null text goes out as an empty field, the same as "".
void CSocketMsgHandler::BroadcastText(int32 type, const char* text)
{
    std::vector<BYTE> payload;
    AppendField(payload, text, text ? static_cast<uint32>(std::strlen(text)) : 0);
    BroadcastPayload(type, payload.data(), static_cast<uint32>(payload.size()));
}

void CSocketMsgHandler::BroadcastBuffer(int32 type, int32 value)
{
    std::vector<BYTE> payload;
    // A bare word with no length in front, so it is the counterpart of ReadInt and not of
    // ReadString.
    AppendWord(payload, static_cast<uint32>(value));
    BroadcastPayload(type, payload.data(), static_cast<uint32>(payload.size()));
}

void CSocketMsgHandler::BroadcastType(int32 type)
{
    BroadcastPayload(type, nullptr, 0);
}

bool CSocketMsgHandler::SendToClient(int32 clientId, int32 type, const void* data, int32 length)
{
    if (length < 0)
        return false;
    return SendPayload(clientId, type, data, static_cast<uint32>(length));
}

bool CSocketMsgHandler::SendTextToClient(int32 clientId, int32 type, const char* text)
{
    std::vector<BYTE> payload;
    AppendField(payload, text, text ? static_cast<uint32>(std::strlen(text)) : 0);
    return SendPayload(clientId, type, payload.data(), static_cast<uint32>(payload.size()));
}

bool CSocketMsgHandler::SendWideTextToClient(int32 clientId, int32 type, const WCHAR* text)
{
    // UTF-16 little-endian, two bytes a unit, without the terminator.
    std::vector<BYTE> units;
    // The letter A (0x0041) becomes 41 00. The field length counts bytes, so ReadField gives the
    // text back whole, while ReadString would stop at the first zero byte.
    for (const WCHAR* p = text; p && *p; ++p) {
        units.push_back(static_cast<BYTE>(*p & 0xFF));
        units.push_back(static_cast<BYTE>(*p >> 8));
    }
    std::vector<BYTE> payload;
    AppendField(payload, units.data(), static_cast<uint32>(units.size()));
    return SendPayload(clientId, type, payload.data(), static_cast<uint32>(payload.size()));
}

bool CSocketMsgHandler::SendTypeToClient(int32 clientId, int32 type)
{
    return SendPayload(clientId, type, nullptr, 0);
}

bool CSocketMsgHandler::SendFileToClient(int32 clientId, int32 type, const WCHAR* fileName)
{
    // Tested before the file is opened, so nothing is read from disk for a message that could not
    // be sent.
    if (clientId == -1 || !fileName || !IsEnabled())
        return false;
    CEngineFile file;
    if (!file.Open(fileName, ENGINEFILE_READ))
        return false;
    uint32 size = file.GetSize();
    // Leaves 4 bytes for the length word that AppendField puts in front.
    if (size > CSocketManager::kMaxSendBytes - 4)
        return false;
    std::vector<BYTE> content(size);
    uint32 got = size > 0 ? file.Read(content.data(), size) : 0;
    file.Close();
    // A short read sends nothing, as the unread tail of the buffer would otherwise go out as
    // zeros.
    if (got != size)
        return false;
    // As a field, so the receiver gets the exact size back.
    std::vector<BYTE> payload;
    AppendField(payload, content.data(), size);
    return SendPayload(clientId, type, payload.data(), static_cast<uint32>(payload.size()));
}

// The first client is kept apart from the list, so it is added here. The number follows delivered
// notices and can lag behind the manager's own count.
int32 CSocketMsgHandler::GetClientCount() const
{
    CScopedLock lock(m_Lock);
    return (m_FirstClient == -1 ? 0 : 1) + static_cast<int32>(m_Clients.size());
}

int32 CSocketMsgHandler::GetFirstClient() const
{
    CScopedLock lock(m_Lock);
    return m_FirstClient;
}

// Leaves out the first client: ids 3, 5 and 7 give 2.
int32 CSocketMsgHandler::GetFurtherClientCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Clients.size());
}
