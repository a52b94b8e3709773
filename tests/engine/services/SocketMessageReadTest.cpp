/*
 * Checks the socket message format in both directions: taking ints, fields and strings out of an
 * int32 buffer, and building the bytes for the wire. The reading tests lay out a type word, a
 * count word and a payload, call BeginRead, then read in order from that same buffer, since the
 * reader keeps its position between calls. Running past the end or meeting a bad length gives
 * zero, empty text or false. The control message test drives OnMessage instead, and the wire test
 * calls the static builders without a reader.
 */
#include "engine/services/SocketMsgHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exposes the protected reading state for checks.
class CReader : public CSocketMsgHandler {
public:
    using CSocketMsgHandler::m_Clients;
};

// Packs the first character into the lowest byte, so "abcd" becomes 0x64636261. Exactly four bytes
// are read, NULs included, so shorter texts must be padded by hand. The BYTE cast keeps a
// character above 0x7F from sign-extending over the higher bytes.
int32 Word(const char* four)
{
    uint32 w = 0;
    for (int i = 0; i < 4; ++i)
        w |= static_cast<uint32>(static_cast<BYTE>(four[i])) << (8 * i);
    return static_cast<int32>(w);
}

std::vector<int32> Message(int32 type, std::vector<int32> payload)
{
    // The second word counts payload words, without the two header words: payload {7, 5} gives
    // {type, 2, 7, 5}.
    std::vector<int32> m{type, static_cast<int32>(payload.size())};
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

} // namespace

TEST(SocketMessageRead, FieldsIntsAndTextsInOrder)
{
    CReader reader;
    // [7] ["abcde"] [-3] [""] ["wxyz"]
    std::vector<int32> m = Message(42, {7, 5, Word("abcd"), Word("e\0\0\0"), -3, 0, 4, Word("wxyz")});
    EXPECT_EQ(reader.BeginRead(m.data()), 42);
    EXPECT_EQ(reader.ReadInt(m.data()), 7);
    BYTE* data = nullptr;
    int32 length = -1;
    ASSERT_TRUE(reader.ReadField(m.data(), data, length));
    ASSERT_EQ(length, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 5), "abcde");
    // The caller owns the buffer that ReadField hands out and frees it with delete[].
    delete[] data;
    EXPECT_EQ(reader.ReadInt(m.data()), -3);
    // The pointer still holds the freed address here, so an empty field has to overwrite it with
    // null.
    ASSERT_TRUE(reader.ReadField(m.data(), data, length));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_STREQ(reader.ReadString(m.data()).GetString(), "wxyz");
    // The end: empty text, zero, no field.
    EXPECT_STREQ(reader.ReadString(m.data()).GetString(), "");
    EXPECT_EQ(reader.ReadInt(m.data()), 0);
    EXPECT_FALSE(reader.ReadField(m.data(), data, length));
}

TEST(SocketMessageRead, LengthsBeyondTheMessageAreRefused)
{
    struct SCase {
        const char* m_What;
        std::vector<int32> m_Payload;
        bool m_Ok;
        int32 m_Length;
    };
    // Fields occupy whole words: 7 and 8 bytes both need the two words present, while 9 needs a
    // third. Adding 3 to 0x7FFFFFFF to round it up would overflow int32, so that row guards the
    // order of the length checks.
    const SCase cases[] = {
        {"exact fit", {8, Word("abcd"), Word("efgh")}, true, 8},
        {"one byte too many", {9, Word("abcd"), Word("efgh")}, false, 0},
        {"padding counts as room", {7, Word("abcd"), Word("efg\0")}, true, 7},
        {"length only", {1}, false, 0},
        {"negative length", {-1, Word("abcd")}, false, 0},
        {"huge length", {0x7FFFFFFF, Word("abcd")}, false, 0},
        {"empty message", {}, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        CReader reader;
        std::vector<int32> m = Message(1, c.m_Payload);
        reader.BeginRead(m.data());
        BYTE* data = nullptr;
        int32 length = -1;
        EXPECT_EQ(reader.ReadField(m.data(), data, length), c.m_Ok);
        EXPECT_EQ(length, c.m_Length);
        delete[] data;
        // Nothing after a refused field is read.
        if (!c.m_Ok) {
            // In the negative length row the word "abcd" is still unread, so a 0 here means that a
            // refusal ends the whole message.
            EXPECT_EQ(reader.ReadInt(m.data()), 0);
        }
    }
}

TEST(SocketMessageRead, CountWordBoundsReadingNotTheBuffer)
{
    CReader reader;
    // The count says one word although more follow in memory.
    std::vector<int32> m{5, 1, 11, 22, 33};
    reader.BeginRead(m.data());
    EXPECT_EQ(reader.ReadInt(m.data()), 11);
    EXPECT_EQ(reader.ReadInt(m.data()), 0);
    // A field whose length word is the last word of the message.
    std::vector<int32> f{5, 1, 4, Word("abcd")};
    // BeginRead restarts the same reader on a new buffer. The single counted word is the length 4
    // itself, which leaves no room for the text.
    reader.BeginRead(f.data());
    EXPECT_STREQ(reader.ReadString(f.data()).GetString(), "");
}

TEST(SocketMessageRead, TextEndsAtItsFirstNul)
{
    CReader reader;
    std::vector<int32> m = Message(1, {6, Word("ab\0c"), Word("de\0\0")});
    reader.BeginRead(m.data());
    EXPECT_STREQ(reader.ReadString(m.data()).GetString(), "ab");
    // The field uses up two words because its length is 6, wherever the text ended. Stopping after
    // the first word would return 0x6564, the "de" word, here.
    EXPECT_EQ(reader.ReadInt(m.data()), 0);
}

TEST(SocketMessageRead, ReadingWithoutBeginReadGivesNothing)
{
    CReader reader;
    std::vector<int32> m = Message(1, {1, 2});
    EXPECT_EQ(reader.ReadInt(m.data()), 0);
    std::vector<int32> other = Message(2, {3});
    reader.BeginRead(other.data());
    // Reading is bound to the buffer given to BeginRead, so m yields 0 although it has words of
    // its own.
    EXPECT_EQ(reader.ReadInt(m.data()), 0);
    EXPECT_EQ(reader.BeginRead(nullptr), 0);
    EXPECT_EQ(reader.ReadInt(nullptr), 0);
}

TEST(SocketMessageRead, ControlMessagesTrackClients)
{
    CReader handler;
    std::vector<int32> connected = Message(SOCKETMSG_CLIENT_CONNECTED, {});
    std::vector<int32> gone = Message(SOCKETMSG_CLIENT_GONE, {});
    EXPECT_EQ(handler.GetFirstClient(), -1);
    handler.OnMessage(4, connected.data());
    handler.OnMessage(9, connected.data());
    handler.OnMessage(9, connected.data());
    handler.OnMessage(12, connected.data());
    EXPECT_EQ(handler.GetFirstClient(), 4);
    // The first client is kept apart from this list, so the count is 1 + 2. The repeated connect
    // of 9 adds no second entry.
    EXPECT_EQ(handler.m_Clients, (std::vector<int32>{9, 12}));
    EXPECT_EQ(handler.GetClientCount(), 3);

    handler.OnMessage(9, gone.data());
    EXPECT_EQ(handler.GetFirstClient(), 4);
    EXPECT_EQ(handler.m_Clients, (std::vector<int32>{12}));
    handler.OnMessage(77, gone.data());
    EXPECT_EQ(handler.GetClientCount(), 2);
    handler.OnMessage(4, gone.data());
    // When the first client leaves, 12 moves out of the list to take its place.
    EXPECT_EQ(handler.GetFirstClient(), 12);
    EXPECT_TRUE(handler.m_Clients.empty());
    handler.OnMessage(12, gone.data());
    EXPECT_EQ(handler.GetFirstClient(), -1);
    EXPECT_EQ(handler.GetClientCount(), 0);

    std::vector<int32> setChannel = Message(SOCKETMSG_SET_CHANNEL, {6});
    handler.OnMessage(-1, setChannel.data());
    EXPECT_EQ(handler.GetChannel(), 6);
    // Other types leave the state alone.
    std::vector<int32> plain = Message(3, {1});
    handler.OnMessage(5, plain.data());
    EXPECT_EQ(handler.GetClientCount(), 0);
    EXPECT_EQ(handler.GetChannel(), 6);
}

TEST(SocketMessageRead, WireFormPadsPayloadToWords)
{
    std::vector<BYTE> out;
    const BYTE payload[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(CSocketManager::BuildMessage(0x01020304, payload, 5, out));
    // Type and count go out lowest byte first. Five payload bytes round up to two words, hence the
    // count 2 and three zero bytes at the end.
    const std::vector<BYTE> expected{4, 3, 2, 1, 2, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(out, expected);
    // The 16 bytes from the last call are still in out, so the match below also shows that it is
    // replaced, not appended to.
    ASSERT_TRUE(CSocketManager::BuildMessage(-1, nullptr, 0, out));
    EXPECT_EQ(out, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_FALSE(CSocketManager::BuildMessage(1, nullptr, 4, out));
    // The payload has only five bytes, so the size must be refused before anything is copied.
    EXPECT_FALSE(CSocketManager::BuildMessage(1, payload, CSocketManager::kMaxSendBytes + 1, out));

    std::vector<BYTE> field;
    CSocketMsgHandler::AppendField(field, "abcde", 5);
    // A field's length word counts bytes without padding, unlike the message's count of words.
    EXPECT_EQ(field, (std::vector<BYTE>{5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));
}
