/*
 * Runs message channels over real loopback sockets, with raw peers on one end and a recording
 * handler on the other. Frames are a type, a payload count in 32-bit words and the payload,
 * little-endian, built and parsed here by separate helpers. Incoming messages reach the handler
 * inside PollClients on the thread that calls it, so tests pump the manager until a condition
 * holds or time runs out. The manager is one shared object, so the fixture restores its channel
 * switches and base port around the tests.
 */
#include "engine/services/SocketManager.h"
#include "engine/services/SocketMsgHandler.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Upper bound for a single wait in milliseconds. A passing wait ends as soon as its condition
// holds.
constexpr int32 kWaitMs = 3000;

// Wire encoding written independently of the code under test.
void PutLE(std::vector<BYTE>& out, uint32 value)
{
    // Lowest byte first, whatever the byte order of the machine: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The second header word counts payload words, not bytes. Three words therefore make a frame of 8
// + 12 = 20 bytes.
std::vector<BYTE> Frame(int32 type, const std::vector<uint32>& words)
{
    std::vector<BYTE> out;
    PutLE(out, static_cast<uint32>(type));
    PutLE(out, static_cast<uint32>(words.size()));
    for (uint32 w : words)
        PutLE(out, w);
    return out;
}

// Payload words of one text field: byte length, then the bytes padded to words.
std::vector<uint32> TextField(const std::string& text)
{
    // The length excludes the padding. "hello" gives 5 and two more words, the second holding just
    // the final letter and three zero bytes.
    std::vector<uint32> words{static_cast<uint32>(text.size())};
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32 w = 0;
        // Going through BYTE keeps characters above 127 from being sign-extended into the
        // neighbouring bytes of the word.
        for (size_t k = 0; k < 4 && i + k < text.size(); ++k)
            w |= static_cast<uint32>(static_cast<BYTE>(text[i + k])) << (8 * k);
        words.push_back(w);
    }
    return words;
}

// Each round polls first and tests the condition afterwards, since it usually depends on messages
// that arrive in the poll. Returns false on timeout, so callers assert on the result.
bool PumpUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        CSocketManager::Instance()->PollClients();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool SendAll(int socket, const std::vector<BYTE>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // A stream socket may accept only part of the data, so the loop resumes behind the bytes
        // already taken.
        int64 n = Platform::SendSocket(socket, bytes.data() + sent, bytes.size() - sent);
        if (n == Platform::kSocketClosed)
            return false;
        if (n == Platform::kSocketWouldBlock) {
            if (!Platform::WaitSocketWritable(socket, kWaitMs))
                return false;
            // Nothing was taken in this round; the same position is tried again now that the
            // socket has room.
            continue;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveAll(int socket, BYTE* out, size_t n)
{
    size_t got = 0;
    while (got < n) {
        // The time limit applies to each wait, not to the whole transfer, so a slow but steady
        // sender is still read to the end.
        if (!Platform::WaitSocketReadable(socket, kWaitMs))
            return false;
        int64 r = Platform::ReceiveSocket(socket, out + got, n - got);
        if (r == Platform::kSocketClosed)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

struct SFrame {
    int32 m_Type = 0;
    std::vector<uint32> m_Words;
};

uint32 GetLE(const BYTE* p)
{
    return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8) | (static_cast<uint32>(p[2]) << 16)
        | (static_cast<uint32>(p[3]) << 24);
}

bool ReadFrame(int socket, SFrame& frame)
{
    BYTE header[8];
    if (!ReceiveAll(socket, header, sizeof(header)))
        return false;
    frame.m_Type = static_cast<int32>(GetLE(header));
    uint32 count = GetLE(header + 4);
    // Refuses more than 1048576 words, which is 4 MiB, before any memory is reserved for the body.
    if (count > (1u << 20))
        return false;
    std::vector<BYTE> body(count * 4);
    // A frame without payload ends with its header. Waiting for more would time out or take bytes
    // from the next frame.
    if (count > 0 && !ReceiveAll(socket, body.data(), body.size()))
        return false;
    frame.m_Words.clear();
    for (uint32 i = 0; i < count; ++i)
        frame.m_Words.push_back(GetLE(&body[i * 4]));
    return true;
}

// Reads the layout that TextField writes: byte i sits in word start + 1 + i / 4, shifted by 8 * (i
// % 4). Byte 5, for instance, is the second-lowest byte of the field's second text word.
std::string FieldText(const std::vector<uint32>& words, size_t start = 0)
{
    if (words.size() <= start)
        return "<none>";
    uint32 length = words[start];
    std::string text;
    for (uint32 i = 0; i < length; ++i)
        text.push_back(static_cast<char>((words[start + 1 + i / 4] >> (8 * (i % 4))) & 0xFF));
    return text;
}

// The socket closed by the other side within the time bound.
bool SeesClose(int socket)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    BYTE buffer[256];
    while (std::chrono::steady_clock::now() < deadline) {
        // The manager lives in this same thread, so it gets its turn here to read the peer's data
        // and close the connection.
        CSocketManager::Instance()->PollClients();
        if (!Platform::WaitSocketReadable(socket, 5))
            continue;
        // Data that was sent before the close is read and dropped; the loop goes on until the
        // close itself is seen.
        if (Platform::ReceiveSocket(socket, buffer, sizeof(buffer)) == Platform::kSocketClosed)
            return true;
    }
    return false;
}

// Keeps a copy of each message and notice it is given, so tests can look at them after the poll.
// Connect and leave notices come through OnMessage as well and are counted by type like peer
// messages.
class CRecordingHandler : public CSocketMsgHandler {
public:
    struct SReceived {
        int32 m_Client;
        int32 m_Type;
        std::vector<int32> m_Words;
        std::string m_Text;
        int32 m_Int = 0;
        std::thread::id m_Thread;
    };

    void OnMessage(int32 clientId, const int32* message) override
    {
        // The base class goes first, so by the time a message shows up in m_Received the base has
        // already handled it.
        CSocketMsgHandler::OnMessage(clientId, message);
        // BeginRead comes before the field reads and supplies the type.
        SReceived r{clientId, BeginRead(message), {}, {}, 0, std::this_thread::get_id()};
        // The payload starts at index 2 and message[1] holds its word count. It is copied, so the
        // record does not depend on the message buffer afterwards.
        r.m_Words.assign(message + 2, message + 2 + message[1]);
        // In these tests type 1 carries a text field, in some cases followed by an integer. The
        // fields are read in the order in which they were written.
        if (r.m_Type == 1) {
            r.m_Text = ReadString(message).GetString();
            r.m_Int = ReadInt(message);
        }
        m_Received.push_back(r);
    }

    int32 CountOf(int32 type) const
    {
        int32 n = 0;
        for (const SReceived& r : m_Received)
            n += r.m_Type == type ? 1 : 0;
        return n;
    }
    const SReceived* Last(int32 type) const
    {
        // Searches from the newest message back. The pointer returned refers into m_Received and
        // becomes invalid when a later message makes the vector grow.
        for (auto it = m_Received.rbegin(); it != m_Received.rend(); ++it) {
            if (it->m_Type == type)
                return &*it;
        }
        return nullptr;
    }

    std::vector<SReceived> m_Received;
};

// A raw peer of a debug channel.
struct SPeer {
    int m_Socket = -1;
    explicit SPeer(int32 port, const char* address = "127.0.0.1")
    {
        // The manager reports -1 for a channel that is not listening. No connection is tried then,
        // and the socket stays at -1.
        if (port > 0)
            m_Socket = Platform::ConnectTcp(address, static_cast<uint16>(port), kWaitMs);
    }
    ~SPeer() { Platform::CloseSocket(m_Socket); }
    bool Send(const std::vector<BYTE>& bytes) const { return SendAll(m_Socket, bytes); }
};

class SocketChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Manager = CSocketManager::Instance();
        for (int32 c = 0; c < CSocketManager::kChannelCount; ++c)
            m_Manager->SetChannelEnabled(c, true);
    }
    // Handlers and peers are locals of the test body, so they are already destroyed when this
    // runs.
    void TearDown() override
    {
        for (int32 c = 0; c < CSocketManager::kChannelCount; ++c)
            m_Manager->SetChannelEnabled(c, true);
        m_Manager->SetBasePort(CSocketManager::kDefaultBasePort);
        m_Manager->PollClients();
    }

    // Opens handler on channel at a free port and connects a peer; waits for the connect notice.
    bool Connect(CRecordingHandler& handler, int32 channel, SPeer*& peer)
    {
        // Port 0 lets the system choose a free port, so tests do not collide with each other or
        // with other programs. The actual number comes from GetListenPort.
        if (!handler.OpenSocket(channel, SOCKET_PROTOCOL_TCP, 0))
            return false;
        // Taken before connecting, so the wait below looks for a new notice even if the handler
        // has heard earlier ones.
        int32 before = handler.CountOf(SOCKETMSG_CLIENT_CONNECTED);
        // The caller owns the peer and puts it into a unique_ptr right after the call.
        peer = new SPeer(m_Manager->GetListenPort(channel));
        return peer->m_Socket >= 0
            && PumpUntil([&] { return handler.CountOf(SOCKETMSG_CLIENT_CONNECTED) > before; });
    }

    CSocketManager* m_Manager = nullptr;
};

} // namespace

TEST_F(SocketChannel, PeerMessageReachesHandlerOnPollingThread)
{
    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 3, raw));
    std::unique_ptr<SPeer> peer(raw);
    EXPECT_EQ(handler.GetClientCount(), 1);
    EXPECT_EQ(m_Manager->GetClientCount(), 1);

    std::vector<uint32> words = TextField("status report");
    // Follows the text field, whose 13 bytes take a length word and 4 padded words. ReadInt has to
    // resume behind the padding to find it.
    words.push_back(static_cast<uint32>(-42));
    ASSERT_TRUE(peer->Send(Frame(1, words)));
    ASSERT_TRUE(PumpUntil([&] { return handler.CountOf(1) == 1; }));
    const auto* message = handler.Last(1);
    EXPECT_EQ(message->m_Client, handler.GetFirstClient());
    EXPECT_EQ(message->m_Text, "status report");
    EXPECT_EQ(message->m_Int, -42);
    EXPECT_EQ(message->m_Thread, std::this_thread::get_id());
    // No message is waiting any more, yet the answer is 1: the result is the number of connected
    // clients.
    EXPECT_EQ(m_Manager->PollClients(), 1);
}

TEST_F(SocketChannel, MessagesSplitAcrossReadsAndSeveralInOneRead)
{
    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 4, raw));
    std::unique_ptr<SPeer> peer(raw);

    // One message in single bytes, polled in between: delivered only when complete.
    std::vector<BYTE> split = Frame(7, {1, 2, 3});
    // 20 separate sends with a poll after each. The first 8 bytes complete the header, but nothing
    // may be delivered until the last payload byte is in.
    for (size_t i = 0; i < split.size(); ++i) {
        // The braces build a vector of one byte.
        ASSERT_TRUE(peer->Send({split[i]}));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_Manager->PollClients();
        if (i + 1 < split.size()) {
            ASSERT_EQ(handler.CountOf(7), 0) << "after byte " << i;
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return handler.CountOf(7) == 1; }));
    EXPECT_EQ(handler.Last(7)->m_Words, (std::vector<int32>{1, 2, 3}));

    // Three messages in one send, one without payload: all three, in order.
    std::vector<BYTE> batch = Frame(8, {10});
    for (const auto& part : {Frame(9, {}), Frame(8, {11, 12})})
        batch.insert(batch.end(), part.begin(), part.end());
    ASSERT_TRUE(peer->Send(batch));
    // The frames may arrive in one read or several, so the wait counts messages, not polls.
    ASSERT_TRUE(PumpUntil([&] { return handler.CountOf(8) == 2 && handler.CountOf(9) == 1; }));
    std::vector<int32> order;
    for (const auto& r : handler.m_Received) {
        if (r.m_Type == 8 || r.m_Type == 9)
            order.push_back(r.m_Type);
    }
    // Type 9 has an empty payload. Losing track of the frame border there would spoil the type 8
    // frame after it.
    EXPECT_EQ(order, (std::vector<int32>{8, 9, 8}));
    EXPECT_EQ(handler.Last(8)->m_Words, (std::vector<int32>{11, 12}));
}

TEST_F(SocketChannel, HandlerSendsEveryFormToPeer)
{
    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 5, raw));
    std::unique_ptr<SPeer> peer(raw);
    int32 client = handler.GetFirstClient();
    ASSERT_NE(client, -1);

    EXPECT_TRUE(handler.SendTextToClient(client, 2, "hello"));
    EXPECT_TRUE(handler.SendTypeToClient(client, 3));
    // Two UTF-16 units, 0x00E4 and 0x0062, which take 4 bytes.
    const char16_t wide[] = u"\u00e4b";
    EXPECT_TRUE(handler.SendWideTextToClient(client, 4, wide));
    // Five bytes do not fill whole words. They travel as two, with the last three bytes zero.
    const BYTE raw5[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(handler.SendToClient(client, 5, raw5, 5));
    handler.BroadcastText(6, "to all");
    handler.BroadcastBuffer(7, -5);
    handler.BroadcastType(8);
    const int32 times[2] = {16, 33};
    handler.Broadcast(9, times, sizeof(times));

    // One connection keeps its order, so the frames are read back in the order of the sends above.
    SFrame f;
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 2);
    EXPECT_EQ(FieldText(f.m_Words), "hello");
    // One length word, then "hello" padded to two words.
    EXPECT_EQ(f.m_Words.size(), 3u);
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 3);
    EXPECT_TRUE(f.m_Words.empty());
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 4);
    ASSERT_EQ(f.m_Words.size(), 2u);
    // The length of wide text is given in bytes, not characters: 2 units of 2 bytes.
    EXPECT_EQ(f.m_Words[0], 4u);
    // The first unit fills the low half of the word, the second the high half.
    EXPECT_EQ(f.m_Words[1], 0x006200E4u);
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 5);
    // A raw buffer gets no length word of its own. The receiver sees padded words and cannot tell
    // from them that 5 bytes were meant.
    EXPECT_EQ(f.m_Words, (std::vector<uint32>{0x04030201u, 0x00000005u}));
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 6);
    EXPECT_EQ(FieldText(f.m_Words), "to all");
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 7);
    EXPECT_EQ(f.m_Words, (std::vector<uint32>{static_cast<uint32>(-5)}));
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 8);
    EXPECT_TRUE(f.m_Words.empty());
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 9);
    EXPECT_EQ(f.m_Words, (std::vector<uint32>{16, 33}));

    EXPECT_FALSE(handler.SendTextToClient(-1, 2, "nobody"));
    // An id that belongs to no connected client is refused just as -1 is.
    EXPECT_FALSE(handler.SendToClient(client + 1000, 2, raw5, 5));
}

TEST_F(SocketChannel, BroadcastReachesEveryClient)
{
    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 6, raw));
    std::unique_ptr<SPeer> first(raw);
    SPeer second(m_Manager->GetListenPort(6));
    // The broadcast goes to the clients known at that moment, so the second peer must be
    // registered before it is sent.
    ASSERT_TRUE(PumpUntil([&] { return handler.GetClientCount() == 2; }));
    handler.BroadcastText(2, "both");
    for (SPeer* peer : {first.get(), &second}) {
        SFrame f;
        ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
        EXPECT_EQ(f.m_Type, 2);
        EXPECT_EQ(FieldText(f.m_Words), "both");
    }
}

TEST_F(SocketChannel, MalformedOrOversizedFrameDropsOnlyThatPeer)
{
    struct SCase {
        const char* m_What;
        std::vector<BYTE> m_Bytes;
    };
    std::vector<BYTE> oversized;
    PutLE(oversized, 1);
    // One word more than the largest payload allowed. Only the header is sent, so the refusal has
    // to come from the count; waiting for the payload would never end.
    PutLE(oversized, CSocketManager::kMaxMessageBytes / 4 + 1);
    std::vector<BYTE> huge;
    PutLE(huge, 1);
    // Four times this count is 0x1FFFFFFFC. Cut to 32 bits that is 0xFFFFFFFC, so a check on the
    // byte size in 32-bit arithmetic could go wrong.
    PutLE(huge, 0x7FFFFFFFu);
    std::vector<BYTE> negative;
    PutLE(negative, 1);
    // Reads as -1 when the count is taken as signed, and would pass a check that compares only
    // against an upper limit.
    PutLE(negative, 0xFFFFFFFFu);
    // The last three cases are well-formed frames. Their types are notices meant for use inside
    // the program, and a peer that sends one is dropped like one with a bad count.
    const SCase cases[] = {
        {"count beyond the cap", oversized},
        {"largest count", huge},
        {"negative count", negative},
        {"spoofed connect notice", Frame(SOCKETMSG_CLIENT_CONNECTED, {})},
        {"spoofed leave notice", Frame(SOCKETMSG_CLIENT_GONE, {})},
        {"spoofed channel switch", Frame(SOCKETMSG_SET_CHANNEL, {2})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        CRecordingHandler handler;
        SPeer* raw = nullptr;
        ASSERT_TRUE(Connect(handler, 7, raw));
        std::unique_ptr<SPeer> bad(raw);
        SPeer good(m_Manager->GetListenPort(7));
        ASSERT_TRUE(PumpUntil([&] { return handler.GetClientCount() == 2; }));
        // Connect waited for the bad peer before the good one was created, so the first client is
        // the bad one.
        int32 badId = handler.GetFirstClient();

        // A good message first, then the bad frame in the same stream.
        std::vector<BYTE> bytes = Frame(11, {1});
        bytes.insert(bytes.end(), c.m_Bytes.begin(), c.m_Bytes.end());
        ASSERT_TRUE(bad->Send(bytes));
        EXPECT_TRUE(SeesClose(bad->m_Socket));
        ASSERT_TRUE(PumpUntil([&] { return handler.CountOf(SOCKETMSG_CLIENT_GONE) == 1; }));
        // The valid message ahead of the bad frame is still delivered, although both were sent
        // together.
        EXPECT_EQ(handler.CountOf(11), 1);
        EXPECT_EQ(handler.Last(SOCKETMSG_CLIENT_GONE)->m_Client, badId);
        EXPECT_EQ(handler.GetClientCount(), 1);
        // Still 7, so the frame asking for channel 2 had no effect.
        EXPECT_EQ(handler.GetChannel(), 7);

        // The other peer is still served both ways.
        ASSERT_TRUE(good.Send(Frame(12, {5})));
        ASSERT_TRUE(PumpUntil([&] { return handler.CountOf(12) == 1; }));
        // With the bad peer gone, the remaining one has become the first client.
        EXPECT_TRUE(handler.SendTypeToClient(handler.GetFirstClient(), 13));
        SFrame f;
        ASSERT_TRUE(ReadFrame(good.m_Socket, f));
        EXPECT_EQ(f.m_Type, 13);
    }
}

TEST_F(SocketChannel, LargestAllowedMessageArrives)
{
    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 8, raw));
    std::unique_ptr<SPeer> peer(raw);
    std::vector<uint32> words(CSocketManager::kMaxMessageBytes / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint32>(i * 2654435761u);
    std::vector<BYTE> frame = Frame(20, words);
    // Sent from a second thread: the frame is larger than the socket buffers.
    std::thread sender([&] { peer->Send(frame); });
    // This thread must keep polling while the sender is blocked on full socket buffers. The result
    // is checked after the join, because an assertion that returned earlier would destroy a
    // running std::thread and end the process.
    bool arrived = PumpUntil([&] { return handler.CountOf(20) == 1; });
    sender.join();
    ASSERT_TRUE(arrived);
    const auto* message = handler.Last(20);
    ASSERT_EQ(message->m_Words.size(), words.size());
    EXPECT_EQ(static_cast<uint32>(message->m_Words.back()), words.back());
    // The frame sits exactly at the limit, and its sender is not dropped for it.
    EXPECT_EQ(handler.GetClientCount(), 1);
}

TEST_F(SocketChannel, LeavingClientsKeepFirstClientLive)
{
    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 9, raw));
    std::unique_ptr<SPeer> first(raw);
    int32 firstId = handler.GetFirstClient();
    // Held by pointer so that the connection can be closed in the middle of the test.
    auto second = std::make_unique<SPeer>(m_Manager->GetListenPort(9));
    ASSERT_TRUE(PumpUntil([&] { return handler.GetClientCount() == 2; }));
    EXPECT_EQ(handler.GetFurtherClientCount(), 1);
    // The first peer's notice had already come in, so the newest one belongs to the second peer.
    int32 secondId = handler.Last(SOCKETMSG_CLIENT_CONNECTED)->m_Client;
    EXPECT_NE(secondId, firstId);

    first.reset();
    ASSERT_TRUE(PumpUntil([&] { return handler.GetClientCount() == 1; }));
    // The next client moves up and keeps its own id; ids are not handed round when someone leaves.
    EXPECT_EQ(handler.GetFirstClient(), secondId);
    EXPECT_EQ(handler.GetFurtherClientCount(), 0);
    EXPECT_TRUE(handler.SendTypeToClient(handler.GetFirstClient(), 3));

    second.reset();
    ASSERT_TRUE(PumpUntil([&] { return handler.GetClientCount() == 0; }));
    EXPECT_EQ(handler.GetFirstClient(), -1);
    EXPECT_EQ(m_Manager->PollClients(), 0);
}

TEST_F(SocketChannel, ListenerAcceptsOnlyOnTheLoopbackAddress)
{
    CRecordingHandler handler;
    ASSERT_TRUE(handler.OpenSocket(10, SOCKET_PROTOCOL_TCP, 0));
    int32 port = m_Manager->GetListenPort(10);
    ASSERT_GT(port, 0);
    SPeer loopback(port, "127.0.0.1");
    EXPECT_GE(loopback.m_Socket, 0);
    // A listener bound to every address would take this one too.
    SPeer other(port, "127.0.0.2");
    EXPECT_LT(other.m_Socket, 0);
}

TEST_F(SocketChannel, TablePortIsBasePlusChannel)
{
    // A free port for the channel: bind one, release it, put the base below it.
    uint16 free = 0;
    int probe = Platform::CreateLoopbackListener(0, &free);
    ASSERT_GE(probe, 0);
    Platform::CloseSocket(probe);
    // Keeps the base port above zero after the channel number is taken off.
    ASSERT_GT(free, 11);
    // If the free port were 40011, the base would be 40000 and channel 11 would land on 40011
    // again.
    m_Manager->SetBasePort(static_cast<uint16>(free - 11));
    EXPECT_EQ(m_Manager->GetChannelPort(11), free);
    EXPECT_EQ(m_Manager->GetChannelPort(0), free - 11);
    // Channels run from 0 to 14. A number on either side of that range gives -1 rather than a port
    // computed from it.
    EXPECT_EQ(m_Manager->GetChannelPort(15), -1);
    EXPECT_EQ(m_Manager->GetChannelPort(-1), -1);

    CRecordingHandler handler;
    // Port -1 asks for the channel's table port, base plus channel, while 0 in the other tests
    // asks for any free one.
    ASSERT_TRUE(handler.OpenSocket(11, SOCKET_PROTOCOL_TCP, -1));
    EXPECT_EQ(m_Manager->GetListenPort(11), free);
    SPeer peer(free);
    EXPECT_GE(peer.m_Socket, 0);
    EXPECT_TRUE(PumpUntil([&] { return handler.GetClientCount() == 1; }));
}

TEST_F(SocketChannel, DisabledChannelsOpenAndSendNothing)
{
    CRecordingHandler kept;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(kept, 12, raw));
    std::unique_ptr<SPeer> peer(raw);

    // Channel 14 is the one left enabled, as the loop below checks for each channel.
    m_Manager->DisableDebugChannels();
    for (int32 c = 0; c < CSocketManager::kChannelCount; ++c)
        EXPECT_EQ(m_Manager->IsChannelEnabled(c), c == 14) << c;

    // The open channel closed, and its handler heard the client leave.
    EXPECT_TRUE(SeesClose(peer->m_Socket));
    // The leave notice comes through polling like other messages, so the handler's client count
    // falls to zero only after a poll.
    ASSERT_TRUE(PumpUntil([&] { return kept.GetClientCount() == 0; }));
    EXPECT_FALSE(kept.IsEnabled());
    EXPECT_EQ(m_Manager->GetListenPort(12), -1);
    EXPECT_FALSE(kept.SendTypeToClient(kept.Last(SOCKETMSG_CLIENT_GONE)->m_Client, 1));

    CRecordingHandler handler;
    EXPECT_FALSE(handler.OpenSocket(1, SOCKET_PROTOCOL_TCP, 0));
    // The handler remembers the channel it asked for although opening failed.
    EXPECT_EQ(handler.GetChannel(), 1);
    EXPECT_FALSE(handler.IsEnabled());
    EXPECT_EQ(m_Manager->GetListenPort(1), -1);
    // Disabling covers outgoing links as well as listeners.
    EXPECT_FALSE(handler.Connect(13, SOCKET_PROTOCOL_TCP, "127.0.0.1", 1));

    CRecordingHandler web;
    EXPECT_TRUE(web.OpenSocket(14, SOCKET_PROTOCOL_TCP, 0));
    EXPECT_TRUE(web.IsEnabled());
}

TEST_F(SocketChannel, OnlyTcpAndOneHandlerPerChannel)
{
    CRecordingHandler first;
    CRecordingHandler second;
    // A protocol other than SOCKET_PROTOCOL_TCP is refused, and the channel stays free: the same
    // handler opens it two lines further down.
    EXPECT_FALSE(first.OpenSocket(2, 17, 0));
    EXPECT_EQ(m_Manager->GetListenPort(2), -1);
    EXPECT_TRUE(first.OpenSocket(2, SOCKET_PROTOCOL_TCP, 0));
    // The first handler holds the channel, and a second one does not replace it.
    EXPECT_FALSE(second.OpenSocket(2, SOCKET_PROTOCOL_TCP, 0));
    EXPECT_FALSE(first.OpenSocket(15, SOCKET_PROTOCOL_TCP, 0));
    EXPECT_FALSE(first.OpenSocket(-1, SOCKET_PROTOCOL_TCP, 0));
}

TEST_F(SocketChannel, DestroyedHandlerClosesItsChannel)
{
    auto handler = std::make_unique<CRecordingHandler>();
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(*handler, 0, raw));
    std::unique_ptr<SPeer> peer(raw);
    int32 port = m_Manager->GetListenPort(0);
    // Sent but not polled, so the data is still waiting when the handler is destroyed. A later
    // poll must not deliver it to the dead object.
    ASSERT_TRUE(peer->Send(Frame(1, TextField("pending"))));
    handler.reset();

    EXPECT_EQ(m_Manager->GetListenPort(0), -1);
    EXPECT_TRUE(SeesClose(peer->m_Socket));
    // The port number was saved before the reset. The listener behind it is closed, so the
    // connection is refused.
    SPeer late(port);
    EXPECT_LT(late.m_Socket, 0);
    EXPECT_EQ(m_Manager->PollClients(), 0);

    // The channel is free for a new handler.
    CRecordingHandler next;
    EXPECT_TRUE(next.OpenSocket(0, SOCKET_PROTOCOL_TCP, 0));
}

TEST_F(SocketChannel, OutgoingLinkActsAsClient)
{
    // The roles are swapped here: the test listens and the handler connects out.
    uint16 port = 0;
    int server = Platform::CreateLoopbackListener(0, &port);
    ASSERT_GE(server, 0);

    CRecordingHandler link;
    ASSERT_TRUE(link.Connect(14, SOCKET_PROTOCOL_TCP, "127.0.0.1", port));
    // A listening socket becomes readable when a connection is waiting to be accepted.
    ASSERT_TRUE(Platform::WaitSocketReadable(server, kWaitMs));
    int accepted = Platform::AcceptConnection(server);
    ASSERT_GE(accepted, 0);
    // The far end of an outgoing link counts as the handler's one client, so sending and receiving
    // work as on a listening channel.
    ASSERT_TRUE(PumpUntil([&] { return link.GetClientCount() == 1; }));

    ASSERT_TRUE(SendAll(accepted, Frame(1, TextField("from companion"))));
    ASSERT_TRUE(PumpUntil([&] { return link.CountOf(1) == 1; }));
    EXPECT_EQ(link.Last(1)->m_Text, "from companion");

    EXPECT_TRUE(link.SendTextToClient(link.GetFirstClient(), 2, "from game"));
    SFrame f;
    ASSERT_TRUE(ReadFrame(accepted, f));
    EXPECT_EQ(f.m_Type, 2);
    EXPECT_EQ(FieldText(f.m_Words), "from game");

    Platform::CloseSocket(accepted);
    ASSERT_TRUE(PumpUntil([&] { return link.GetClientCount() == 0; }));
    Platform::CloseSocket(server);
}

TEST_F(SocketChannel, OutgoingLinkRefusesOtherAddressesAndClosedPorts)
{
    uint16 port = 0;
    // Finds a port that nobody listens on any more: the system picks it, and closing the socket
    // releases it.
    int probe = Platform::CreateLoopbackListener(0, &port);
    ASSERT_GE(probe, 0);
    Platform::CloseSocket(probe);

    CRecordingHandler link;
    // Refused before any connection attempt, so no traffic leaves the machine.
    for (const char* address : {"10.0.0.1", "192.168.0.1", "0.0.0.0", "localhost", ""})
        EXPECT_FALSE(link.Connect(14, SOCKET_PROTOCOL_TCP, address, port)) << address;
    EXPECT_FALSE(link.Connect(14, SOCKET_PROTOCOL_TCP, nullptr, port));
    // The address is allowed here, so this call gets as far as connecting and fails because the
    // port is closed.
    EXPECT_FALSE(link.Connect(14, SOCKET_PROTOCOL_TCP, "127.0.0.1", port));
    EXPECT_FALSE(link.Connect(14, 17, "127.0.0.1", port));
    // None of the refused links was left behind as a client.
    EXPECT_EQ(m_Manager->PollClients(), 0);
}

TEST_F(SocketChannel, FileIsSentWithItsExactSize)
{
    // A writable array, because mkstemp replaces the six X characters in place with the name it
    // chose.
    char pattern[] = "/tmp/quor_socket_fileXXXXXX";
    int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    const char content[] = "seven b";
    ASSERT_EQ(write(fd, content, 7), 7);
    close(fd);
    // Widens the path one character at a time, which is correct as long as it is plain ASCII.
    std::u16string wideName(pattern, pattern + std::strlen(pattern));

    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 1, raw));
    std::unique_ptr<SPeer> peer(raw);
    int32 client = handler.GetFirstClient();
    EXPECT_TRUE(handler.SendFileToClient(client, 30, wideName.c_str()));
    SFrame f;
    ASSERT_TRUE(ReadFrame(peer->m_Socket, f));
    EXPECT_EQ(f.m_Type, 30);
    // The length word says 7 although the padded text takes 8 bytes, so the receiver can restore
    // the exact file size.
    EXPECT_EQ(FieldText(f.m_Words), "seven b");

    std::remove(pattern);
    // The file has been removed while the client is still connected, so the failure comes from the
    // missing file.
    EXPECT_FALSE(handler.SendFileToClient(client, 30, wideName.c_str()));
    EXPECT_FALSE(handler.SendFileToClient(-1, 30, u"/tmp"));
    m_Manager->SetChannelEnabled(1, false);
    EXPECT_FALSE(handler.SendFileToClient(client, 30, wideName.c_str()));
}

TEST_F(SocketChannel, PeerThatDoesNotReadIsDroppedBeforeOutputPilesUp)
{
    CRecordingHandler handler;
    SPeer* raw = nullptr;
    ASSERT_TRUE(Connect(handler, 2, raw));
    std::unique_ptr<SPeer> peer(raw);
    int32 client = handler.GetFirstClient();
    // Blocks of 4 MiB, so the output limit is reached after a few sends.
    std::vector<BYTE> block(4u << 20, 0x5A);
    // The queue limit plus whatever the socket buffers take, with room to spare.
    int32 accepted = 0;
    // The peer never reads, so output collects until a send is refused. The bound of 64 blocks,
    // 256 MiB in all, ends the loop if no limit takes effect.
    while (accepted < 64 && handler.SendToClient(client, 40, block.data(), static_cast<int32>(block.size())))
        ++accepted;
    EXPECT_LT(accepted, 64);
    // About as many blocks as fit the limit must have been accepted first. One is allowed off,
    // since headers take space in the queue too.
    EXPECT_GE(accepted, static_cast<int32>(CSocketManager::kMaxPendingOutput / block.size()) - 1);
    // The refused send does not remove the client from the handler's count by itself being checked
    // here; the test polls until the leave notice has arrived.
    ASSERT_TRUE(PumpUntil([&] { return handler.GetClientCount() == 0; }));
    EXPECT_EQ(handler.Last(SOCKETMSG_CLIENT_GONE)->m_Client, client);
    // Even 4 bytes are refused now: the client is gone, not merely held back until its queue
    // empties.
    EXPECT_FALSE(handler.SendToClient(client, 40, block.data(), 4));
}
