/*
 * Covers the building blocks for sharing and storing data: listener lists that may change during a
 * notification, reference-counted objects, the typed ByteBuffer and the LinearBuffer below it. The
 * listener tests use scripted listeners that write their name to a common log and then change the
 * list from inside their callback. The ByteBuffer tests compare the stored bytes directly, then
 * read values back, including data that is too short for what it announces. The last test follows
 * capacity, start and read offset of a LinearBuffer through growth, resizing and release.
 */
#include "Modules/Core/Src/Generic/ByteBuffer.h"
#include "Modules/Core/Src/Generic/LinearBuffer.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "OvTestSupport.h"

#include <string>
#include <vector>

namespace {

class OvSharedTest : public OvTest::OvFixture {};
class OvByteBufferTest : public OvTest::OvFixture {};

struct Listener {
    virtual ~Listener() = default;
    virtual void onEvent() = 0;
};

using Notifier = Ov::Listenable<Listener>;

// Writes its name to the log before running its action, so the log shows the order of calls even
// when the action starts another notification. The log belongs to the test and must outlive the
// listener.
struct Scripted : Listener {
    Scripted(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void onEvent() override
    {
        m_log->push_back(m_name);
        if (m_action) {
            // The action is copied and cleared before it runs. It may start a notification that
            // calls this listener again; with the member still set, that would recurse without
            // end, and clearing it while it runs would destroy the function in use.
            auto action = m_action;
            if (m_once)
                m_action = nullptr;
            action();
        }
    }
    std::vector<std::string>* m_log;
    std::string m_name;
    std::function<void()> m_action;
    bool m_once = true;
};

void notify(Notifier& notifier)
{
    notifier.notifyListeners([](Listener* listener) { listener->onEvent(); });
}

TEST_F(OvSharedTest, ChangesDuringANotificationWaitForItsEnd)
{
    std::vector<std::string> log;
    Notifier notifier;
    Scripted a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d");
    notifier.addListener(&a);
    // The second add of the same listener has no effect, so four adds give three entries.
    notifier.addListener(&a);
    notifier.addListener(&b);
    notifier.addListener(&c);
    EXPECT_EQ(notifier.getListenerCount(), 3u);
    // a removes itself and c before c's turn, and adds d.
    a.m_action = [&] {
        notifier.removeListener(&a);
        notifier.removeListener(&c);
        notifier.addListener(&d);
        // The two removals and the add are only noted: inside the callback the count is still the
        // old one.
        EXPECT_EQ(notifier.getListenerCount(), 3u);
    };
    notify(notifier);
    // c is still called in this round although a has removed it, and d has to wait for the next
    // one.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(notifier.getListenerCount(), 2u);
    // The remaining listeners keep their order, and the new one goes to the end.
    EXPECT_EQ(notifier.getListener(0), &b);
    EXPECT_EQ(notifier.getListener(1), &d);
    log.clear();
    notify(notifier);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d"}));
}

TEST_F(OvSharedTest, RemoveThenAddKeepsOneEntryAndNestedNotificationsApplyAtTheOuterEnd)
{
    std::vector<std::string> log;
    Notifier notifier;
    Scripted a(&log, "a"), b(&log, "b");
    notifier.addListener(&a);
    notifier.addListener(&b);
    // The two changes are applied in the order they were made. If the add were dropped because b
    // is still in the list at that moment, b would be gone at the end.
    b.m_action = [&] {
        notifier.removeListener(&b);
        notifier.addListener(&b);
    };
    notify(notifier);
    EXPECT_EQ(notifier.getListenerCount(), 2u);

    // a starts a nested notification and removes b inside it.
    log.clear();
    // The outer round calls a, which starts the inner one: a is called again, now without an
    // action, then b, which asks for its own removal. The outer round then reaches b once more, so
    // the log is a, a, b, b.
    a.m_action = [&] {
        notify(notifier);
        // The inner notification is over, but the outer one is still walking the list, so b has
        // not been removed yet.
        EXPECT_EQ(notifier.getListenerCount(), 2u);
    };
    b.m_action = [&] { notifier.removeListener(&b); };
    notify(notifier);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
    ASSERT_EQ(notifier.getListenerCount(), 1u);
    EXPECT_EQ(notifier.getListener(0), &a);
}

struct Counted : Ov::SharedPointable {
    explicit Counted(int* destructions, bool releaseSelf) : m_destructions(destructions), m_releaseSelf(releaseSelf)
    {
    }
    // With m_releaseSelf set, the count goes up and down again while the object is already being
    // destroyed. That release must not start a second destruction.
    ~Counted() override
    {
        ++*m_destructions;
        if (m_releaseSelf) {
            // A reference taken and released during destruction.
            Ov::SharedPointer<Counted> again(this);
        }
    }
    // Kept outside the object, because the test reads it after the object is gone.
    int* m_destructions;
    bool m_releaseSelf;
};

TEST_F(OvSharedTest, SharedPointersCountAndFreeOnce)
{
    for (bool releaseSelf : {false, true}) {
        int destructions = 0;
        {
            Ov::SharedPointer<Counted> first(
                Pivra::PivraNewWith<Counted>(Pivra::GetDefaultAllocator(), &destructions, releaseSelf));
            EXPECT_EQ(first->getRefCount(), 1);
            Ov::SharedPointer<Counted> second(first);
            EXPECT_EQ(first->getRefCount(), 2);
            // Assigns a plain pointer to the object that is already held. The count lives in the
            // object itself, so both pointers go on sharing it and it stays at 2.
            second = first.get();
            EXPECT_EQ(first->getRefCount(), 2);
            second = nullptr;
            EXPECT_EQ(first->getRefCount(), 1);
        }
        EXPECT_EQ(destructions, 1) << releaseSelf;
    }
    // Entities are equal if kind and ID agree. The name does not count: "x" and "y" with kind 0
    // and ID 5 are the same entity.
    const Ov::Entity one(0, 5, Pivra::PivraWideString(u"x")), same(0, 5, Pivra::PivraWideString(u"y")),
        otherKind(1, 5, Pivra::PivraWideString(u"x")), otherId(0, 6, Pivra::PivraWideString(u"x"));
    EXPECT_TRUE(one == same);
    EXPECT_FALSE(one == otherKind);
    EXPECT_FALSE(one == otherId);
}

std::vector<uint8> bytesOf(const Ov::ByteBuffer& buffer)
{
    // Copies the stored bytes, type codes and lengths included, as they lie in the buffer.
    return std::vector<uint8>(buffer.getData(), buffer.getData() + buffer.getSize());
}

TEST_F(OvByteBufferTest, EveryCodeInBigEndian)
{
    struct Case {
        std::function<void(Ov::ByteBuffer&)> write;
        std::vector<uint8> bytes;
    };
    // Each value is a code byte followed by its payload, with the high byte first. Blocks and
    // strings put a four-byte length in between. Wide strings are the exception: their length
    // counts bytes, so two characters give 4, and each unit is stored low byte first, 0x0142 as 42
    // 01.
    const Case cases[] = {
        {[](Ov::ByteBuffer& b) { b.writeEmpty(); }, {0}},
        {[](Ov::ByteBuffer& b) { b.writeByteBlock("xy", 2); }, {1, 0, 0, 0, 2, 'x', 'y'}},
        {[](Ov::ByteBuffer& b) { b.writeInt8(-2); }, {2, 0xFE}},
        {[](Ov::ByteBuffer& b) { b.writeUInt8(200); }, {3, 200}},
        {[](Ov::ByteBuffer& b) { b.writeInt16(-2); }, {4, 0xFF, 0xFE}},
        {[](Ov::ByteBuffer& b) { b.writeUInt16(0x1234); }, {5, 0x12, 0x34}},
        {[](Ov::ByteBuffer& b) { b.writeInt32(-1); }, {6, 0xFF, 0xFF, 0xFF, 0xFF}},
        {[](Ov::ByteBuffer& b) { b.writeUInt32(0x01020304); }, {7, 1, 2, 3, 4}},
        {[](Ov::ByteBuffer& b) { b.writeInt64(-3); }, {8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}},
        {[](Ov::ByteBuffer& b) { b.writeUInt64(0x0102030405060708ull); }, {9, 1, 2, 3, 4, 5, 6, 7, 8}},
        {[](Ov::ByteBuffer& b) { b.writeFloat(1.0f); }, {10, 0x3F, 0x80, 0, 0}},
        {[](Ov::ByteBuffer& b) { b.writeDouble(-2.0); }, {11, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {[](Ov::ByteBuffer& b) { b.writeBool(true); }, {12, 1}},
        {[](Ov::ByteBuffer& b) { b.writeString(Pivra::PivraString("abc")); }, {13, 0, 0, 0, 3, 'a', 'b', 'c'}},
        {[](Ov::ByteBuffer& b) { b.writeWideString(Pivra::PivraWideString(u"ab")); },
         {14, 0, 0, 0, 4, 0x61, 0, 0x62, 0}},
        {[](Ov::ByteBuffer& b) { b.writeWideString(Pivra::PivraWideString(u"\x0142")); }, {14, 0, 0, 0, 2, 0x42, 1}},
    };
    for (const Case& c : cases) {
        Ov::ByteBuffer back, front;
        c.write(back);
        EXPECT_EQ(bytesOf(back), c.bytes);
        // In front of existing content the pair still reads in order.
        front.writeUInt8(9);
        c.write(front);
        std::vector<uint8> expected = c.bytes;
        // The UInt8 written before takes two bytes, its code 3 and the value 9, and the new value
        // follows them.
        expected.insert(expected.begin(), {3, 9});
        EXPECT_EQ(bytesOf(front), expected);
    }
}

struct FrontWriter {
    static void all(Ov::ByteBuffer& b)
    {
        b.writeUInt16(5);
        // Code and payload must both go in front, and in the right order: 02 FF, then the 05 00 05
        // of the UInt16 that was written first.
        b.writeInt8(-1, Ov::PLACE_FRONT);
    }
};

TEST_F(OvByteBufferTest, FrontPlacementAndReadBack)
{
    Ov::ByteBuffer buffer;
    FrontWriter::all(buffer);
    EXPECT_EQ(bytesOf(buffer), (std::vector<uint8>{2, 0xFF, 5, 0, 5}));
    int8 first = 0;
    uint16 second = 0;
    EXPECT_TRUE(buffer.readInt8(first, true));
    EXPECT_TRUE(buffer.readUInt16(second, true));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, 5);
    uint8 code = 0;
    // Both values have been consumed, so there is no code left to look at.
    EXPECT_FALSE(buffer.peekCode(code));

    Ov::ByteBuffer values;
    // Written in mixed order: the text and then the empty value go to the front, the others to the
    // back. The reads therefore come as empty, text, wide text, block and number.
    values.writeWideString(Pivra::PivraWideString(u"h\x00E9!"));
    values.writeString(Pivra::PivraString("text"), Ov::PLACE_FRONT);
    values.writeByteBlock("\x01\x02\x03", 3);
    values.writeDouble(0.25);
    values.writeEmpty(Ov::PLACE_FRONT);
    EXPECT_TRUE(values.readEmpty(true));
    Pivra::PivraString narrow;
    Pivra::PivraWideString wide;
    const uint8* block = nullptr;
    uint32 blockSize = 0;
    double number = 0;
    ASSERT_TRUE(values.readString(narrow, true));
    ASSERT_TRUE(values.readWideString(wide, true));
    ASSERT_TRUE(values.readByteBlock(block, blockSize, true));
    ASSERT_TRUE(values.readDouble(number, true));
    EXPECT_EQ(std::string(narrow.Data(), narrow.GetLength()), "text");
    EXPECT_EQ(std::u16string(wide.Data(), wide.GetLength()), u"h\x00E9!");
    EXPECT_EQ(std::vector<uint8>(block, block + blockSize), (std::vector<uint8>{1, 2, 3}));
    EXPECT_EQ(number, 0.25);
}

TEST_F(OvByteBufferTest, MismatchShortPayloadAndOverlongBlockFail)
{
    Ov::ByteBuffer buffer;
    // One code byte and four payload bytes, which is where the offset 5 below comes from. The code
    // is 7, while readInt32() expects 6.
    buffer.writeUInt32(7);
    buffer.writeBool(false);
    int32 value = 0;
    // Peek: nothing moves.
    EXPECT_FALSE(buffer.readInt32(value, false));
    EXPECT_EQ(buffer.getBuffer().getReadOffset(), 0u);
    // Consume: the five bytes are gone although the code differed.
    EXPECT_FALSE(buffer.readInt32(value, true));
    EXPECT_EQ(buffer.getBuffer().getReadOffset(), 5u);
    bool flag = true;
    // The failed read took exactly the one value with it, so the next one is still read correctly.
    EXPECT_TRUE(buffer.readBool(flag, true));
    EXPECT_FALSE(flag);

    // Data from a peer: a code with fewer payload bytes than its type is refused.
    const uint8 shortInt[] = {6, 0x12, 0x34};
    Ov::ByteBuffer truncated(shortInt, sizeof shortInt);
    value = 99;
    EXPECT_FALSE(truncated.readInt32(value, true));
    EXPECT_EQ(value, 99);
    EXPECT_EQ(truncated.getBuffer().getReadOffset(), 3u);

    // The length announces four bytes but three follow. The text below announces nine and has one.
    // The length must be checked against what is really there.
    const uint8 longBlock[] = {1, 0, 0, 0, 4, 'a', 'b', 'c'};
    Ov::ByteBuffer overlong(longBlock, sizeof longBlock);
    const uint8* block = nullptr;
    uint32 size = 0;
    EXPECT_FALSE(overlong.readByteBlock(block, size, false));
    Pivra::PivraString text;
    const uint8 longText[] = {13, 0, 0, 0, 9, 'a'};
    Ov::ByteBuffer overlongText(longText, sizeof longText);
    EXPECT_FALSE(overlongText.readString(text, true));

    // A null block with a length is reported and written empty.
    Ov::ByteBuffer nullBlock;
    nullBlock.writeByteBlock(nullptr, 4);
    // The length is written as 0 instead of 4, so a reader finds a valid empty block.
    EXPECT_EQ(bytesOf(nullBlock), (std::vector<uint8>{1, 0, 0, 0, 0}));
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].message, "size == 0");
    EXPECT_EQ(m_lines[0].file, "Modules/Core/Src/Generic/ByteBuffer");
}

TEST_F(OvByteBufferTest, LinearBufferGrowthReadsAndResize)
{
    Ov::LinearBuffer buffer(2048, 1.5f);
    // An empty buffer starts in the middle of its memory, 2048 / 2 = 1024, which leaves room for
    // writes at both ends.
    EXPECT_EQ(buffer.getStart(), 1024u);
    std::vector<uint8> raw(3000);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8(i);
    buffer.write(raw.data(), 3000, false);
    // 3000 bytes do not fit into 2048, so it grows by the factor to 2048 * 1.5 = 3072. The 72
    // spare bytes are shared out evenly, which puts the start at 36.
    EXPECT_EQ(buffer.getCapacity(), 3072u);
    EXPECT_EQ(buffer.getStart(), 36u);
    EXPECT_EQ(std::vector<uint8>(buffer.getContent(), buffer.getEnd()), raw);

    // Any write resets a partial read.
    uint8 two[2];
    // The last argument decides whether the read offset moves. The second read gets the bytes at 2
    // and 3 but leaves the offset at 2.
    EXPECT_EQ(buffer.read(two, 2, true), 2u);
    EXPECT_EQ(buffer.getReadOffset(), 2u);
    EXPECT_EQ(buffer.read(two, 2, false), 2u);
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(buffer.getReadOffset(), 2u);
    buffer.write("z", 1, true);
    EXPECT_EQ(buffer.getReadOffset(), 0u);
    // Without a target nothing is read and the offset does not move, as the full skip below
    // confirms.
    EXPECT_EQ(buffer.read(nullptr, 2, true), 0u);
    // The write in front made it 3000 + 1 = 3001 bytes. A skip beyond that is refused as a whole,
    // and an offset of 5000 is cut down to the size.
    EXPECT_FALSE(buffer.skip(3002));
    EXPECT_TRUE(buffer.skip(3001));
    buffer.setReadOffset(5000);
    EXPECT_EQ(buffer.getReadOffset(), 3001u);

    // Growth at the front keeps the added room in front.
    Ov::LinearBuffer small(4, 1.5f);
    // Grows to 4 * 1.5 = 6 for the three bytes in front.
    small.write("abc", 3, true);
    EXPECT_EQ(small.getCapacity(), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(small.getContent()), small.getSize()), "abc");

    // Resize beyond the capacity: exact allocation, content at offset 0.
    small.resize(10);
    EXPECT_EQ(small.getCapacity(), 10u);
    EXPECT_EQ(small.getStart(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(small.getContent()), 3), "abc");
    // Shrinking shortens the content but keeps the memory, as the start of the copy shows below.
    small.resize(2);
    EXPECT_EQ(small.getSize(), 2u);
    Ov::LinearBuffer copy(small);
    EXPECT_TRUE(copy == small);
    // Empties the copy but keeps its 10 bytes of capacity, so the start goes back to the middle,
    // 5.
    copy.reset();
    EXPECT_EQ(copy.getStart(), 5u);
    EXPECT_FALSE(copy == small);
    copy.release();
    EXPECT_EQ(copy.getCapacity(), 0u);
    // Growing by the factor alone would stay at 0 after release(), so a write has to be able to
    // allocate from nothing.
    copy.write("q", 1, false);
    EXPECT_EQ(copy.getSize(), 1u);
}

} // namespace
