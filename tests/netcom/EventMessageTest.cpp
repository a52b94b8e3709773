/*
 * Pins down the flat int32 encodings of events and payload records, and the parsing of IPv4 text.
 * A typical case builds a value, compares its encoding with a literal vector, then decodes it into
 * a fresh object and compares the fields. The refusal cases feed cut, overlong or contradictory
 * integers and expect false. Wide strings are the shared building block: a length followed by one
 * integer per character, read through a position that moves on success.
 */
#include "netcom/EventMessage.h"
#include "netcom/IPAddress.h"
#include "netcom/NetPayloads.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ZQ::NetComEngine2;

TEST(EventMessage, BuildCopySerialise)
{
    CEventMessage message(0x50000003, {42, -7, 9});
    CEventMessage copy = message;
    EXPECT_EQ(copy, message);
    copy.GetData().push_back(1);
    EXPECT_EQ(message.GetData().size(), 3u);

    EXPECT_EQ(message.Serialize(), (std::vector<int32>{0x50000003, 3, 42, -7, 9}));
    // The count is written even when it is zero, so the shortest record is two integers: id and
    // count.
    EXPECT_EQ(CEventMessage(0x10000016, {}).Serialize(), (std::vector<int32>{0x10000016, 0}));

    CEventMessage back;
    const std::vector<int32> record = message.Serialize();
    ASSERT_TRUE(back.FromRecord(record.data(), record.size()));
    EXPECT_EQ(back.GetId(), 0x50000003);
    EXPECT_EQ(back.GetData(), message.GetData());

    // A count that does not match the record's integers.
    const std::vector<int32> wrong = {1, 5, 1, 2};
    EXPECT_FALSE(back.FromRecord(wrong.data(), wrong.size()));
    const std::vector<int32> negative = {1, -1};
    EXPECT_FALSE(back.FromRecord(negative.data(), negative.size()));
    EXPECT_FALSE(back.FromRecord(wrong.data(), 1));
}

TEST(EventMessage, WideStringPayload)
{
    // The leading 5 shows that the writer appends, which is why the reading below starts at
    // position 1.
    std::vector<int32> data = {5};
    CEventMessage::WriteWideString(data, CZQStringW(u"Bea"));
    // The final 0 ends the string, leaving three characters. Sign extension would turn 0xFFFF into
    // -1, and the lone surrogate 0xD800 must pass through unchanged.
    const WCHAR high[] = {0xFFFF, 0x00E9, 0xD800, 0};
    CEventMessage::WriteWideString(data, CZQStringW(high));
    CEventMessage::WriteWideString(data, CZQStringW());
    // Codes are zero-extended, not sign-extended.
    EXPECT_EQ(data, (std::vector<int32>{5, 3, 66, 101, 97, 3, 0xFFFF, 0xE9, 0xD800, 0}));

    // Each successful read moves the position past one string: 1 to 5, to 9, to 10, where no
    // length is left and the fourth read fails.
    size_t pos = 1;
    CZQStringW text;
    ASSERT_TRUE(CEventMessage::ReadWideString(data, pos, text));
    EXPECT_TRUE(text == CZQStringW(u"Bea"));
    ASSERT_TRUE(CEventMessage::ReadWideString(data, pos, text));
    EXPECT_TRUE(text == CZQStringW(high));
    ASSERT_TRUE(CEventMessage::ReadWideString(data, pos, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(pos, data.size());
    EXPECT_FALSE(CEventMessage::ReadWideString(data, pos, text));
}

TEST(EventMessage, WideStringReaderRefusesBadPayloads)
{
    const std::vector<std::vector<int32>> bad = {
        {4, 66, 101, 97},      // one character short
        {-1},                  // negative length
        {0x7FFFFFFF, 1},       // absurd length
        {2, 66, 0x10000},      // no 16-bit code
        {1, -5},               // negative code
    };
    // A refusal must be complete: {2, 66, 0x10000} has a valid first character, yet neither that
    // 66 nor a moved position may show.
    for (const std::vector<int32>& data : bad) {
        size_t pos = 0;
        CZQStringW text(u"keep");
        EXPECT_FALSE(CEventMessage::ReadWideString(data, pos, text)) << data[0];
        EXPECT_EQ(pos, 0u);
        EXPECT_TRUE(text == CZQStringW(u"keep"));
    }
}

TEST(IPAddress, AcceptsDottedDecimal)
{
    const struct {
        const char* text;
        uint32 address;
    } good[] = {
        {"127.0.0.1", 0x7F000001u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"192.168.10.200", 0xC0A80AC8u},
    };
    for (const auto& c : good) {
        const CIPAddress address(c.text);
        EXPECT_EQ(address.GetAddress(), c.address) << c.text;
        EXPECT_STREQ(address.ToString().GetString(), c.text);
    }
}

TEST(IPAddress, ThrowsOnAnythingElse)
{
    const char* bad[] = {"",        "1.2.3",    "1.2.3.4.5", "256.1.1.1", "1.2.3.-4",  "01.2.3.4", "1.2.3.4 ",
                         " 1.2.3.4", "1..3.4",  "a.b.c.d",   "1.2.3.4/8", "::1",       "1234.1.1.1", "1.2.3.",
                         "localhost", "0x7f.0.0.1", "+1.2.3.4"};
    for (const char* text : bad) {
        try {
            CIPAddress address(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "no valid IPv4 address") << text;
        }
    }
    EXPECT_THROW(CIPAddress(static_cast<const char*>(nullptr)), std::invalid_argument);
}

TEST(LobbySlotRecord, EncodingOrderTextAndRoundTrip)
{
    // After the name the arguments run slot, colour, profile, symbol, and the encoding moves the
    // slot to the front. The text names the symbol before the profile, the reverse of the encoded
    // order.
    const CLobbySlotRecord record(CZQStringW(u"Bea"), 2, 5, 1001, 2002);
    EXPECT_EQ(record.Encode(), (std::vector<int32>{2, 3, 66, 101, 97, 5, 1001, 2002}));
    EXPECT_TRUE(record.ToText() ==
                CZQStringW(u"Slot: 2\nName: Bea\nColor Index: 5\nSymbol GUID: 2002\nPlayer Profile GUID: 1001"));

    CLobbySlotRecord back;
    ASSERT_TRUE(back.Decode(record.Encode()));
    EXPECT_EQ(back.GetSlot(), 2);
    EXPECT_TRUE(back.GetName() == CZQStringW(u"Bea"));
    EXPECT_EQ(back.GetColorIndex(), 5);
    EXPECT_EQ(back.GetProfileGUID(), 1001);
    EXPECT_EQ(back.GetSymbolGUID(), 2002);
}

TEST(LobbySlotRecord, RefusesCutAndOverlongPayloads)
{
    const std::vector<int32> full = CLobbySlotRecord(CZQStringW(u"Bea"), 1, 2, 3, 4).Encode();
    // Tries each proper prefix of the eight integers, so the cut falls before the slot, inside the
    // name and between the trailing fields.
    for (size_t size = 0; size < full.size(); ++size) {
        CLobbySlotRecord record(CZQStringW(u"old"), 9, 9, 9, 9);
        EXPECT_FALSE(record.Decode(std::vector<int32>(full.begin(), full.begin() + static_cast<long>(size))));
        // Still 9: fields read before the cut must not reach the record.
        EXPECT_EQ(record.GetSlot(), 9);
    }
    std::vector<int32> longer = full;
    longer.push_back(0);
    CLobbySlotRecord record;
    EXPECT_FALSE(record.Decode(longer));
    EXPECT_FALSE(record.Decode({0, 1000000, 1, 2, 3}));
}

TEST(SyncTraceRecord, EncodingTextAndRoundTrip)
{
    // The constructor takes the tick first, while the encoding puts the slot first: 1, 77, then
    // the trace count.
    const CSyncTraceRecord empty(77, 1, {});
    EXPECT_EQ(empty.Encode(), (std::vector<int32>{1, 77, 0}));
    EXPECT_TRUE(empty.ToText() == CZQStringW(u"no traces"));

    const CSyncTraceRecord record(12, 3, {CZQStringW(u"ab"), CZQStringW(), CZQStringW(u"c")});
    // After slot 3, tick 12 and count 3 come the strings: 2 97 98, then 0 for the empty one, then
    // 1 99.
    EXPECT_EQ(record.Encode(), (std::vector<int32>{3, 12, 3, 2, 97, 98, 0, 1, 99}));
    EXPECT_TRUE(record.ToText() == CZQStringW(u"ab\n\nc\n"));
    CSyncTraceRecord back;
    ASSERT_TRUE(back.Decode(record.Encode()));
    EXPECT_EQ(back.GetSlot(), 3);
    EXPECT_EQ(back.GetTick(), 12);
    ASSERT_EQ(back.GetTraces().size(), 3u);
    EXPECT_TRUE(back.GetTraces()[2] == CZQStringW(u"c"));
}

TEST(SyncTraceRecord, RefusesCountsBeyondThePayload)
{
    const std::vector<std::vector<int32>> bad = {
        {},
        {1, 2},
        {1, 2, 1},                 // one trace announced, none there
        {1, 2, 0x7FFFFFFF, 0},     // absurd count
        {1, 2, -1},                // negative count
        {1, 2, 1, 5, 97},          // trace shorter than its length
        {1, 2, 0, 99},             // integers left over
    };
    for (const std::vector<int32>& data : bad) {
        CSyncTraceRecord record(5, 6, {CZQStringW(u"x")});
        EXPECT_FALSE(record.Decode(data)) << data.size();
        EXPECT_EQ(record.GetTick(), 5);
        EXPECT_EQ(record.GetTraces().size(), 1u);
    }
}
