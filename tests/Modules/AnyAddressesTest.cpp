/*
 * Pins down the tagged value Ov::Any and the address and id types by their text forms, comparisons
 * and serialized bytes. Values are written to an Ov::ByteBuffer and read back from it in the same
 * order, because reading moves the buffer's position forward. Some expectations spell out the raw
 * bytes, so a changed type byte or byte order fails even where a round trip would still succeed.
 * The fixtures' m_lines holds the recorded log lines: the tests count them to prove that a call
 * reported or stayed silent, and clear them before a fresh count.
 */
#include "Modules/Core/Src/Generic/Addresses.h"
#include "Modules/Core/Src/Generic/Any.h"
#include "OvTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class OvAnyTest : public OvTest::OvFixture {};
class OvAddressesTest : public OvTest::OvFixture {};

std::vector<uint8> bytesOf(const Ov::ByteBuffer& buffer)
{
    return std::vector<uint8>(buffer.getData(), buffer.getData() + buffer.getSize());
}

std::string text(const Pivra::PivraString& s)
{
    // The explicit length keeps embedded zero characters, and the fallback literal gives
    // std::string a real pointer when Data() is null.
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

std::u16string wide(const Pivra::PivraWideString& s)
{
    // Taking the length instead of stopping at a zero matters for the narrow string decoded below,
    // whose middle unit is zero.
    return std::u16string(s.Data() ? s.Data() : u"", s.GetLength());
}

TEST_F(OvAnyTest, KindsNamesEqualityAndOrdering)
{
    // The array index is the tag: 6 is "Int32", 12 is "String". A kind inserted in the middle
    // would shift the names after it.
    const char* const names[] = {"Empty", "Bool",   "Int8",  "Uint8",  "Int16",  "Uint16", "Int32",
                                 "Uint32", "Int64", "Uint64", "Float", "Double", "String", "ByteBuffer"};
    for (uint32 tag = 0; tag < 14; ++tag)
        EXPECT_STREQ(Ov::Any::typeName(tag), names[tag]);
    EXPECT_TRUE(m_lines.empty());
    // 14 is the first tag past the table. It yields an empty text, not null, and exactly one
    // report.
    EXPECT_STREQ(Ov::Any::typeName(14), "");
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].message, "!\"Unknown type\"");
    EXPECT_EQ(m_lines[0].file, "Modules/Core/Src/Generic/Any");
    m_lines.clear();

    const Ov::Any i5(int32(5)), u5(uint32(5)), i7(int32(7)), iMinus(int32(-1)), uBig(uint32(0xFFFFFFFFu));
    // Equal numbers of different kinds are unequal, and neither is less or greater. Two false
    // answers from less and greater therefore do not mean equality. None of this logs, as the
    // empty m_lines further down confirms.
    EXPECT_FALSE(i5 == u5);
    EXPECT_FALSE(i5.less(u5));
    EXPECT_FALSE(i5.greater(u5));
    EXPECT_TRUE(i5.less(i7));
    EXPECT_TRUE(iMinus.less(i5));
    // 0xFFFFFFFF has the bits of -1, so a signed comparison would put it below 5. The uint8 pair
    // 200 and 2 tests the same at one byte, where 200 would read as -56.
    EXPECT_TRUE(uBig.greater(u5));
    EXPECT_TRUE(i5.lessOrEqual(Ov::Any(int32(5))));
    EXPECT_TRUE(i5.greaterOrEqual(Ov::Any(int32(5))));
    EXPECT_TRUE(Ov::Any(int8(-3)).less(Ov::Any(int8(2))));
    EXPECT_TRUE(Ov::Any(uint8(200)).greater(Ov::Any(uint8(2))));
    EXPECT_TRUE(Ov::Any(2.5).greater(Ov::Any(-1.0)));
    EXPECT_TRUE(Ov::Any(0.5f) == Ov::Any(0.5f));
    const Ov::Any nan(std::nan(""));
    // Floating kinds compare by value and not by their bytes: NaN differs even from itself.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(m_lines.empty());
    // Kinds without an order report and answer false.
    EXPECT_FALSE(Ov::Any(true).less(Ov::Any(false)));
    EXPECT_FALSE(Ov::Any(Pivra::PivraWideString(u"a")).less(Ov::Any(Pivra::PivraWideString(u"b"))));
    EXPECT_EQ(m_lines.size(), 2u);

    EXPECT_TRUE(Ov::Any() == Ov::Any());
    EXPECT_TRUE(Ov::Any(Pivra::PivraWideString(u"ab")) == Ov::Any(Pivra::PivraWideString(u"ab")));
    EXPECT_TRUE(Ov::Any(Pivra::PivraWideString(u"ab")) != Ov::Any(Pivra::PivraWideString(u"aB")));
    EXPECT_TRUE(Ov::Any(Ov::ByteBuffer("xy", 2)) == Ov::Any(Ov::ByteBuffer("xy", 2)));
    // The shared start "xy" is not enough; the lengths must match too.
    EXPECT_FALSE(Ov::Any(Ov::ByteBuffer("xy", 2)) == Ov::Any(Ov::ByteBuffer("xyz", 3)));
    EXPECT_FALSE(Ov::Any(true) == Ov::Any(uint8(1)));
}

TEST_F(OvAnyTest, OwnershipSetTypeAndAssignment)
{
    Ov::Any value(Pivra::PivraWideString(u"kept"));
    // Setting the kind a value already has keeps its content. A change to another kind resets it,
    // as the switch to double below shows.
    value.setType(Ov::Any::TYPE_STRING);
    Pivra::PivraWideString out;
    ASSERT_TRUE(value.getString(out));
    EXPECT_EQ(wide(out), u"kept");
    Ov::Any& same = value;
    // Self-assignment through a reference: releasing the old string before copying it would lose
    // the text.
    value = same;
    ASSERT_TRUE(value.getString(out));
    EXPECT_EQ(wide(out), u"kept");
    int32 number = 0;
    EXPECT_FALSE(value.getInt32(number));

    Ov::Any copy(value);
    // The copy holds a string of its own, so overwriting the source with a number leaves it
    // intact.
    value.setInt32(9);
    ASSERT_TRUE(copy.getString(out));
    EXPECT_EQ(wide(out), u"kept");
    EXPECT_TRUE(value.getInt32(number));
    EXPECT_EQ(number, 9);
    value.setType(Ov::Any::TYPE_DOUBLE);
    // Starting at 1 shows that the 0.0 was really written; the 9 stored before does not carry over
    // into the new kind.
    double d = 1;
    EXPECT_TRUE(value.getDouble(d));
    EXPECT_EQ(d, 0.0);
    // An unknown kind is reported once and leaves the value empty instead of keeping the double.
    value.setType(99);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].message, "false");
    EXPECT_EQ(value.getType(), Ov::Any::TYPE_EMPTY);

    Ov::ByteBuffer buffer("abc", 3), read;
    Ov::Any holder(buffer);
    ASSERT_TRUE(holder.getByteBuffer(read));
    EXPECT_EQ(bytesOf(read), (std::vector<uint8>{'a', 'b', 'c'}));
    holder.clear();
    EXPECT_EQ(holder.getType(), Ov::Any::TYPE_EMPTY);
}

TEST_F(OvAnyTest, CodingRoundTrips)
{
    Ov::ByteBuffer buffer;
    Ov::Any(Pivra::PivraWideString(u"ab")).serialize(buffer);
    // Type byte 0x0E, then a four-byte length with the high byte first, then the characters with
    // the low byte first. The length counts bytes: two characters give 4.
    EXPECT_EQ(bytesOf(buffer), (std::vector<uint8>{0x0E, 0, 0, 0, 4, 0x61, 0, 0x62, 0}));

    // One value for each of the fourteen kinds. Several need their full width or sign: 60000 does
    // not fit int16, 4000000000 does not fit int32, and 1 << 63 sets the top bit.
    const Ov::Any values[] = {Ov::Any(),
                              Ov::Any(true),
                              Ov::Any(int8(-5)),
                              Ov::Any(uint8(250)),
                              Ov::Any(int16(-300)),
                              Ov::Any(uint16(60000)),
                              Ov::Any(int32(-70000)),
                              Ov::Any(uint32(4000000000u)),
                              Ov::Any(int64(-1) << 40),
                              Ov::Any(uint64(1) << 63),
                              Ov::Any(1.5f),
                              Ov::Any(-0.125),
                              Ov::Any(Pivra::PivraWideString(u"h\x00E9")),
                              Ov::Any(Ov::ByteBuffer("\x00\x01", 2))};
    // With the values back to back, a read that takes one byte too many or too few spoils the next
    // one.
    Ov::ByteBuffer all;
    for (const Ov::Any& value : values)
        value.serialize(all);
    // One Any reads them all in turn, changing its kind each time.
    Ov::Any reader(Pivra::PivraWideString(u"old"));
    for (const Ov::Any& value : values) {
        ASSERT_TRUE(reader.deserialize(all)) << Ov::Any::typeName(value.getType());
        EXPECT_TRUE(reader == value) << Ov::Any::typeName(value.getType());
    }
    EXPECT_FALSE(reader.deserialize(all));

    // Type byte 0x0D carries one byte per character. The length 3 covers the zero in the middle,
    // and each byte is widened to one unit.
    const uint8 narrow[] = {0x0D, 0, 0, 0, 3, 'a', 0, 'b'};
    Ov::ByteBuffer narrowBuffer(narrow, sizeof narrow);
    Ov::Any fromNarrow;
    ASSERT_TRUE(fromNarrow.deserialize(narrowBuffer));
    Pivra::PivraWideString out;
    ASSERT_TRUE(fromNarrow.getString(out));
    EXPECT_EQ(wide(out), std::u16string(u"a\0b", 3));

    // A failed read leaves the new kind with a zero value.
    const uint8 shortInt[] = {6, 0, 1};
    Ov::ByteBuffer shortBuffer(shortInt, sizeof shortInt);
    Ov::Any failed(Pivra::PivraWideString(u"gone"));
    // An int32 needs four bytes after its type byte, but two are there. The old string is gone by
    // then, and number starts at 1 to prove that the zero comes from the value.
    EXPECT_FALSE(failed.deserialize(shortBuffer));
    int32 number = 1;
    EXPECT_TRUE(failed.getInt32(number));
    EXPECT_EQ(number, 0);
    const uint8 unknown[] = {15, 1};
    Ov::ByteBuffer unknownBuffer(unknown, sizeof unknown);
    EXPECT_FALSE(failed.deserialize(unknownBuffer));
    // An unknown type byte is not consumed: the read position is still at the start.
    EXPECT_EQ(unknownBuffer.getBuffer().getReadOffset(), 0u);
}

TEST_F(OvAddressesTest, TextsAndCodings)
{
    const Ov::IPv4Address home("192.168.0.1");
    EXPECT_EQ(text(home.toString()), "192.168.0.1");
    EXPECT_TRUE(home == Ov::IPv4Address(192, 168, 0, 1));
    EXPECT_EQ(home.getBytes()[0], 192);
    for (const char* bad : {"192.168.0", "256.1.1.1", "host", ""})
        EXPECT_EQ(text(Ov::IPv4Address(bad).toString()), "255.255.255.255") << bad;
    EXPECT_EQ(text(Ov::IPv4Address().toString()), "0.0.0.0");
    Ov::ByteBuffer buffer;
    home.serialize(buffer);
    EXPECT_EQ(bytesOf(buffer), (std::vector<uint8>{7, 0xC0, 0xA8, 0, 1}));
    Ov::IPv4Address back;
    ASSERT_TRUE(back.deserialize(buffer));
    EXPECT_TRUE(back == home);

    const Ov::Address address(Ov::IPv4Address(10, 0, 0, 2), 3074);
    EXPECT_EQ(text(address.toString()), "10.0.0.2:3074");
    Ov::ByteBuffer addressBuffer;
    address.serialize(addressBuffer);
    // The address with its own type byte 7 comes first, then type byte 5 and the port, high byte
    // first: 3074 = 12 * 256 + 2.
    EXPECT_EQ(bytesOf(addressBuffer), (std::vector<uint8>{7, 10, 0, 0, 2, 5, 0x0C, 0x02}));
    Ov::Address readAddress;
    ASSERT_TRUE(readAddress.deserialize(addressBuffer));
    EXPECT_TRUE(readAddress == address);
    EXPECT_TRUE(m_lines.empty());
    EXPECT_FALSE(readAddress.deserialize(addressBuffer));
    EXPECT_FALSE(back.deserialize(addressBuffer));
    // One line per failed read: Address reports under its own name and adds no second line for the
    // IPv4Address inside it.
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0].message, "Error deserializing Address.");
    EXPECT_EQ(m_lines[0].file, "Modules/Core/Src/Generic/Address");
    EXPECT_EQ(m_lines[1].message, "Error deserializing IPv4Address.");
    EXPECT_EQ(m_lines[1].level, Ov::LOG_ERROR);
}

TEST_F(OvAddressesTest, HardwareAndOnlineIdsWantExactLengths)
{
    const uint8 mac[] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    EXPECT_EQ(text(Ov::MACAddress(mac).toString()), "00-1a-2b-3c-4d-5e");
    // One byte less and one byte more than the six of a hardware address; a longer block is
    // refused, not cut.
    for (uint32 length : {5u, 7u}) {
        m_lines.clear();
        const uint8 junk[7] = {1, 2, 3, 4, 5, 6, 7};
        Ov::ByteBuffer buffer;
        buffer.writeByteBlock(junk, length);
        // This marker byte shows where reading stands after the refusal.
        buffer.writeUInt8(1);
        Ov::MACAddress read;
        EXPECT_FALSE(read.deserialize(buffer));
        ASSERT_EQ(m_lines.size(), 1u);
        EXPECT_EQ(m_lines[0].message, "Error deserializing MACAddress.");
        // The block is consumed all the same.
        uint8 next = 0;
        EXPECT_TRUE(buffer.readUInt8(next, true));
    }
    Ov::ByteBuffer macBuffer;
    Ov::MACAddress(mac).serialize(macBuffer);
    Ov::MACAddress macBack;
    ASSERT_TRUE(macBack.deserialize(macBuffer));
    EXPECT_TRUE(macBack == Ov::MACAddress(mac));

    Ov::OnlineID id;
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(text(id.toString()), std::string(40, '0'));
    uint8 many[25];
    for (uint8 i = 0; i < 25; ++i)
        many[i] = uint8(i + 0xA0);
    // An id holds twenty bytes, so the last five of 25 are dropped and the text ends in B3 = 0xA0
    // + 19.
    id.set(many, 25);
    EXPECT_EQ(text(id.toString()), "A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3");
    // A shorter input zeroes the rest: three bytes give six digits, and nothing of the earlier id
    // remains.
    id.set(many, 3);
    EXPECT_EQ(text(id.toString()), "A0A1A2" + std::string(34, '0'));
    EXPECT_FALSE(id.isEmpty());
    Ov::ByteBuffer idBuffer;
    id.serialize(idBuffer);
    Ov::OnlineID idBack;
    ASSERT_TRUE(idBack.deserialize(idBuffer));
    EXPECT_TRUE(idBack == id);
    Ov::ByteBuffer shortId;
    shortId.writeByteBlock(many, 19);
    EXPECT_FALSE(idBack.deserialize(shortId));
    EXPECT_EQ(m_lines.back().message, "Error deserializing OnlineID.");
}

TEST_F(OvAddressesTest, HostAndPortSplit)
{
    // The flag tells whether a colon was found, not whether the port is valid. Digits are read up
    // to the first other character, so "12x" gives 12, "b" gives 0 and "1:2" gives 1.
    const std::tuple<const char*, bool, const char*, uint16> cases[] = {
        {"server:8080", true, "server", 8080}, {"a:b", true, "a", 0},   {"h:12x", true, "h", 12},
        {":7", true, "", 7},                    {"host", false, "", 0}, {"h:1:2", true, "h", 1},
    };
    for (const auto& [input, ok, name, port] : cases) {
        Pivra::PivraString outName;
        uint16 outPort = 0;
        EXPECT_EQ(Ov::splitHostAndPort(input, outName, outPort), ok) << input;
        if (ok) {
            EXPECT_EQ(text(outName), name) << input;
            EXPECT_EQ(outPort, port) << input;
        }
    }
}

} // namespace
