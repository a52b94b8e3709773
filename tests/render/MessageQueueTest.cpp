/*
 * Tests the byte queue that carries render commands, and the extended queue that can skip commands
 * by key. An opcode is a 4-byte little-endian integer, and its arguments follow as blobs made of a
 * 4-byte length and the bytes. Writers push, Rewind moves to the start, and readers pop an opcode
 * and then its blobs. The tests follow three values through this: the cursor, the mark just behind
 * the latest opcode, and the count of opcodes still to be read. Reset starts a new stream but
 * keeps the buffer, so the bytes of earlier frames stay behind and must not be read.
 */
#include "render/core/MessageQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<uint8> Written(const CMessageQueue& queue)
{
    // Copies only up to the cursor, so stale bytes behind it are left out. After Rewind the cursor
    // is 0 and the result would be empty.
    return std::vector<uint8>(queue.GetBytes(), queue.GetBytes() + queue.GetCursor());
}

struct SState
{
    uint32 m_Cursor;
    uint32 m_Mark;
    uint32 m_Count;
};

void ExpectState(const CMessageQueue& queue, SState state, const char* step)
{
    EXPECT_EQ(queue.GetCursor(), state.m_Cursor) << step;
    EXPECT_EQ(queue.GetMark(), state.m_Mark) << step;
    EXPECT_EQ(queue.GetCount(), state.m_Count) << step;
}
} // namespace

TEST(MessageQueueTest, PushesAndPopsMoveCursorMarkAndCountAsLaidOut)
{
    CMessageQueue queue;
    ExpectState(queue, {0, 0, 0}, "new");
    queue.PushInt(7);
    ExpectState(queue, {4, 4, 1}, "opcode");
    queue.PushBlob(3, "abc");
    // A blob belongs to the opcode before it, so mark and count stay put. The cursor moves by the
    // length field and the data, 4 + 4 + 3 = 11.
    ExpectState(queue, {11, 4, 1}, "blob");
    EXPECT_EQ(Written(queue), (std::vector<uint8>{7, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63}));
    queue.PushInt(-2);
    queue.PushBlob(0, nullptr);
    // The second opcode ends at 11 + 4 = 15, which becomes the mark. An empty blob still writes
    // its length field, so the cursor reaches 19.
    ExpectState(queue, {19, 15, 2}, "empty blob");
    EXPECT_EQ(Written(queue), (std::vector<uint8>{7, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63, 0xFE, 0xFF, 0xFF, 0xFF,
                                                  0, 0, 0, 0}));

    queue.Rewind();
    // Rewinding keeps the count, because the reader uses it to know how many opcodes are left.
    ExpectState(queue, {0, 0, 2}, "rewound");
    int32 opcode = 0;
    const uint8* data = nullptr;
    uint32 length = 0;
    ASSERT_TRUE(queue.PopInt(opcode));
    EXPECT_EQ(opcode, 7);
    ExpectState(queue, {4, 4, 1}, "popped");
    ASSERT_TRUE(queue.ReadBlob(data, length));
    EXPECT_EQ(length, 3u);
    // The blob starts behind the 4-byte opcode and the 4-byte length. The pointer leads into the
    // queue's own buffer, so it should not be kept across later writes.
    EXPECT_EQ(data, queue.GetBytes() + 8) << "read in place";
    ExpectState(queue, {11, 4, 1}, "read blob");
    ASSERT_TRUE(queue.PopInt(opcode));
    EXPECT_EQ(opcode, -2);
    ASSERT_TRUE(queue.ReadBlob(data, length));
    EXPECT_EQ(length, 0u);
    ExpectState(queue, {19, 15, 0}, "read empty blob");
    EXPECT_FALSE(queue.PopInt(opcode)) << "count 0";
    EXPECT_FALSE(queue.ReadBlob(data, length)) << "cursor at the buffer's end";
}

TEST(MessageQueueTest, PopIntWithCountZeroFailsThoughBytesRemain)
{
    CMessageQueue queue;
    int32 opcode = 0;
    EXPECT_FALSE(queue.PopInt(opcode)) << "empty";
    queue.PushInt(1);
    queue.PushInt(2);
    queue.Rewind();
    // Eight bytes are still there to read, but the count alone decides whether another opcode
    // exists. The failed pop must leave the cursor where it was.
    queue.SetCount(0);
    EXPECT_FALSE(queue.PopInt(opcode));
    EXPECT_EQ(queue.GetCursor(), 0u);
}

TEST(MessageQueueTest, ResetKeepsTheBufferAndSteadyFramesAllocateNothing)
{
    CMessageQueue queue;
    const std::vector<uint8> payload(100, 9);
    size_t capacity = 0;
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 20; ++i) {
            queue.PushInt(i);
            queue.PushBlob(static_cast<uint32>(payload.size()), payload.data());
        }
        // The first three frames may still enlarge the buffer. Capacity is recorded at the end of
        // the third, and later frames of the same size must not change it.
        if (frame == 2)
            capacity = queue.GetCapacity();
        if (frame > 2) {
            EXPECT_EQ(queue.GetCapacity(), capacity) << frame;
        }
        const uint32 length = queue.GetBufferLength();
        queue.Reset();
        ExpectState(queue, {0, 0, 0}, "reset");
        EXPECT_EQ(queue.GetBufferLength(), length);
    }
    // A shorter stream after the reset is written over the old bytes.
    queue.PushInt(5);
    // One round is 4 + 4 + 100 = 108 bytes, and 20 rounds make 2160. Writing 4 bytes after the
    // reset does not shrink that length.
    EXPECT_EQ(queue.GetBufferLength(), 20u * 108u);
    queue.Rewind();
    int32 opcode = 0;
    ASSERT_TRUE(queue.PopInt(opcode));
    EXPECT_EQ(opcode, 5);
}

TEST(MessageQueueTest, ABlobReachingIntoBytesOfAnEarlierFrameIsRefused)
{
    CMessageQueue queue;
    const std::vector<uint8> old(64, 0xAA);
    queue.PushInt(1);
    queue.PushBlob(static_cast<uint32>(old.size()), old.data());
    queue.Reset();
    // A corrupt length of 40 points into the 64 stale bytes of the last frame.
    queue.PushInt(2);
    queue.PushBlob(0, nullptr);
    const uint32 corrupt = 40;
    // Overwrites the length field of the empty blob, which sits behind the 4-byte opcode. The cast
    // is needed because the queue hands out its bytes read-only.
    std::memcpy(const_cast<uint8*>(queue.GetBytes()) + 4, &corrupt, 4);
    queue.PushInt(3);
    queue.Rewind();
    int32 opcode = 0;
    const uint8* data = nullptr;
    uint32 length = 0;
    ASSERT_TRUE(queue.PopInt(opcode));
    // This stream is 12 bytes long, while the buffer still has 72. A blob from offset 8 to 48 fits
    // the buffer but not the stream, so the check must use the written end, which the queue has to
    // remember across Rewind.
    EXPECT_FALSE(queue.ReadBlob(data, length));
    EXPECT_FALSE(queue.PopInt(opcode)) << "the stream ends at the refused blob";
    // A length past the whole buffer is refused as well.
    CMessageQueue small;
    small.PushInt(1);
    small.PushBlob(0, nullptr);
    // Taken as a signed number this length would be -16, so a signed comparison against the
    // buffer's end would let it pass.
    const uint32 huge = 0xFFFFFFF0u;
    std::memcpy(const_cast<uint8*>(small.GetBytes()) + 4, &huge, 4);
    small.Rewind();
    ASSERT_TRUE(small.PopInt(opcode));
    EXPECT_FALSE(small.ReadBlob(data, length));
}

TEST(MessageQueueTest, AppendCopiesWrittenBytesAndAddsTheCount)
{
    CMessageQueue source;
    source.PushInt(4);
    source.PushBlob(2, "xy");
    CMessageQueue target;
    target.PushInt(1);
    target.Append(source);
    // The target's 4 bytes plus the source's 10 give 14, and the counts add up to 2. The mark
    // moves to the end of the copied bytes, not behind the copied opcode.
    ExpectState(target, {14, 14, 2}, "append");
    EXPECT_EQ(Written(target), (std::vector<uint8>{1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 'x', 'y'}));

    CMessageQueue empty;
    // A count without any bytes is set on purpose, to show that Append adds the two independently.
    empty.SetCount(3);
    target.Append(empty);
    ExpectState(target, {14, 14, 5}, "empty source still adds its count");

    const uint8 raw[] = {9, 0, 0, 0};
    target.AppendBytes(raw, 4, 1);
    ExpectState(target, {18, 18, 6}, "append bytes");
    EXPECT_EQ(target.GetBytes()[14], 9);
}

TEST(MessageQueueTest, GrowToZeroEmptiesTheBuffer)
{
    CMessageQueue queue;
    queue.Grow(12);
    EXPECT_EQ(queue.GetBufferLength(), 12u);
    // Zero is taken as a real length and not as a request to leave the buffer alone.
    queue.Grow(0);
    EXPECT_EQ(queue.GetBufferLength(), 0u);
}

namespace
{
// Reads the opcodes and their one int32 argument, if any, that the reader sees.
std::vector<int32> ReadAll(CExtendedMessageQueue& queue)
{
    std::vector<int32> seen;
    queue.Rewind();
    int32 opcode = 0;
    while (queue.PopInt(opcode)) {
        seen.push_back(opcode);
        const uint8* data = nullptr;
        uint32 length = 0;
        // In these tests opcodes from 100 up carry one int32 blob and smaller ones carry nothing.
        // A smaller opcode written with an argument would break the reading, as its length would
        // be taken for the next opcode.
        if (opcode >= 100 && queue.ReadBlob(data, length) && length == 4) {
            int32 value = 0;
            std::memcpy(&value, data, 4);
            seen.push_back(value);
        }
    }
    return seen;
}
} // namespace

TEST(ExtendedMessageQueueTest, RecordsKeyAndLengthOfEveryCommand)
{
    CExtendedMessageQueue queue;
    WriteDeferredCommand(&queue, 100, 5, 11);
    WriteRenderData(&queue, 3, "abc");
    WriteDeferredOpcode(&queue, 2);
    WriteRenderOpcode(&queue, 3);
    ASSERT_EQ(queue.GetRecords().size(), 3u);
    EXPECT_EQ(queue.GetRecords()[0].m_Key, 5);
    // The record covers the opcode (4), its int32 blob (4 + 4) and the blob added afterwards (4 +
    // 3), 19 bytes in all. Data written later thus extends the latest record.
    EXPECT_EQ(queue.GetRecords()[0].m_Length, 4u + 8u + 7u);
    // Commands written without a key are recorded under -1, whether they come from the deferred or
    // the plain writer.
    EXPECT_EQ(queue.GetRecords()[1].m_Key, -1);
    EXPECT_EQ(queue.GetRecords()[1].m_Length, 4u);
    EXPECT_EQ(queue.GetRecords()[2].m_Key, -1);
    queue.Reset();
    EXPECT_TRUE(queue.GetRecords().empty());
}

TEST(ExtendedMessageQueueTest, MarkKeySkipsOnlyEarlierCommandsOfThatKey)
{
    struct SCase
    {
        const char* m_Name;
        // The lambdas capture nothing and so convert to this pointer. Each runs twice, before and
        // after a reset.
        void (*m_Write)(CExtendedMessageQueue&);
        std::vector<int32> m_Seen;
    };
    const SCase cases[] = {
        {"marked key: only the command after the mark",
         [](CExtendedMessageQueue& q) {
             WriteDeferredCommand(&q, 132, 5, 1);
             WriteDeferredCommand(&q, 131, 5, 2);
             // Commands of key 5 written before this point are skipped on reading, those written
             // after it run. So 132 with 1 and 131 with 2 vanish, and 132 with 3 remains.
             q.MarkKey(5);
             WriteDeferredCommand(&q, 132, 5, 3);
         },
         {132, 3}},
        {"other keys run",
         [](CExtendedMessageQueue& q) {
             WriteDeferredCommand(&q, 132, 6, 1);
             WriteDeferredCommand(&q, 131, 5, 2);
             q.MarkKey(5);
             WriteDeferredCommand(&q, 133, 7, 3);
         },
         {132, 1, 133, 3}},
        {"a key without commands changes nothing",
         [](CExtendedMessageQueue& q) {
             WriteDeferredCommand(&q, 132, 6, 1);
             q.MarkKey(9);
             WriteDeferredOpcode(&q, 4);
         },
         {132, 1, 4}},
        {"key -1 is not skipped by other marks",
         [](CExtendedMessageQueue& q) {
             WriteDeferredOpcode(&q, 4);
             WriteDeferredCommand(&q, 132, 5, 1);
             q.MarkKey(5);
             WriteDeferredOpcode(&q, 6);
         },
         {4, 6}},
        {"key -1 marked itself",
         [](CExtendedMessageQueue& q) {
             WriteDeferredOpcode(&q, 4);
             WriteDeferredCommand(&q, 132, 5, 1);
             // MarkKey takes an unsigned key, and this value has the same bits as -1, so it marks
             // the commands without a key.
             q.MarkKey(0xFFFFFFFFu);
             WriteDeferredOpcode(&q, 6);
         },
         {132, 1, 6}},
        {"a later mark overwrites the earlier",
         [](CExtendedMessageQueue& q) {
             WriteDeferredCommand(&q, 132, 5, 1);
             q.MarkKey(5);
             WriteDeferredCommand(&q, 132, 5, 2);
             // The second mark moves the limit for key 5 forward, so the command between the two
             // marks is skipped as well.
             q.MarkKey(5);
             WriteDeferredCommand(&q, 132, 5, 3);
         },
         {132, 3}},
    };
    for (const SCase& c : cases) {
        CExtendedMessageQueue queue;
        c.m_Write(queue);
        EXPECT_EQ(ReadAll(queue), c.m_Seen) << c.m_Name;
        // The reset forgets the marks.
        queue.Reset();
        c.m_Write(queue);
        EXPECT_EQ(ReadAll(queue), c.m_Seen) << c.m_Name << " after reset";
    }
}

TEST(MessageQueueTest, FreeFunctionsOnANullQueueReturnZeroAndNull)
{
    // Starts out non-null, so that the checks for null show the reader cleared the pointer and did
    // not just leave it alone.
    const uint8* data = reinterpret_cast<const uint8*>("x");
    EXPECT_EQ(WriteRenderOpcode(nullptr, 1), 0);
    EXPECT_EQ(WriteRenderCommand(nullptr, 1, 2), 0);
    EXPECT_EQ(WriteRenderCommandData(nullptr, 1, 1, "x"), 0);
    EXPECT_EQ(WriteRenderData(nullptr, 1, "x"), 0);
    EXPECT_EQ(WriteDeferredOpcode(nullptr, 1), 0);
    EXPECT_EQ(WriteDeferredCommand(nullptr, 1, 2, 3), 0);
    EXPECT_EQ(WriteDeferredCommandData(nullptr, 1, 2, 1, "x"), 0);
    EXPECT_EQ(ReadRenderData(nullptr, data), 0u);
    EXPECT_EQ(data, nullptr);
    CMessageQueue empty;
    data = reinterpret_cast<const uint8*>("x");
    EXPECT_EQ(ReadRenderData(&empty, data), 0u);
    EXPECT_EQ(data, nullptr);
}

TEST(MessageQueueTest, WritersLayOutOpcodeAndArguments)
{
    CMessageQueue queue;
    WriteRenderCommand(&queue, 3, 0x01020304);
    WriteRenderData(&queue, 1, "z");
    // The command's argument is stored as a 4-byte blob, low byte first, which turns 0x01020304
    // into 4, 3, 2, 1. The extra data follows without an opcode, so the count stays 1.
    EXPECT_EQ(Written(queue), (std::vector<uint8>{3, 0, 0, 0, 4, 0, 0, 0, 4, 3, 2, 1, 1, 0, 0, 0, 'z'}));
    EXPECT_EQ(queue.GetCount(), 1u);
    queue.Rewind();
    int32 opcode = 0;
    ASSERT_TRUE(queue.PopInt(opcode));
    const uint8* data = nullptr;
    EXPECT_EQ(ReadRenderData(&queue, data), 4u);
    EXPECT_EQ(ReadRenderData(&queue, data), 1u);
    EXPECT_EQ(*data, 'z');
}
