/*
 * Checks how trades add up in a log entry and how a single trade slot is evaluated and stored. An
 * entry folds each trade into the line with the same ware and kind, or opens a new one, and keeps
 * running sums of gold and honour beside the lines. The slot tests are separate from that: one
 * derives the amount still to be moved from the slot, the capacity and the stock, the other sends
 * a slot through the archive and back. WriteSlot and ReadSlot are the two halves of that round
 * trip and must use the same element name.
 */
#include "Game/Island/TradeLogEntry.h"

#include "Game/Island/Warehouse.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Line = CTradeLogEntry::STradeLine;

// One call of AddTrade, in the order of its arguments. The expected lines are ordered differently:
// amount, ware, gold, honour, kind.
struct STrade {
    int32 ware, amount;
    bool kind;
    int32 gold, honour;
};

struct SAddCase {
    const char* name;
    std::vector<STrade> trades;
    std::vector<Line> lines;
    int32 gold, honour;
};

// A trade without money leaves no line if its amount or its ware is 0; as soon as gold moves, even
// ware 0 or ware -1 gets one. Amounts keep their sign, and two trades of one ware with different
// kinds stay two lines.
TEST(TradeLogEntryTest, AddTradeSumsPerWareAndKindInFirstOccurrenceOrder)
{
    const SAddCase cases[] = {
        {"same line twice", {{5, 10, false, -200, 0}, {5, 10, false, -200, 0}}, {{20, 5, -400, 0, false}}, -400, 0},
        {"kind keeps lines apart",
         {{5, 10, true, 0, 3}, {5, -4, false, 0, 0}, {5, 2, true, 0, 1}},
         {{12, 5, 0, 4, true}, {-4, 5, 0, 0, false}},
         0,
         4},
        {"money only", {{-1, 0, true, 500, 0}}, {{0, -1, 500, 0, true}}, 500, 0},
        {"no amount, no money", {{5, 0, false, 0, 0}}, {}, 0, 0},
        {"ware 0 without money", {{0, 3, false, 0, 0}}, {}, 0, 0},
        {"ware 0 with gold still a line", {{0, 3, false, 7, 0}}, {{3, 0, 7, 0, false}}, 7, 0},
        {"order of first occurrence", {{8, 1, false, 0, 0}, {5, 1, false, 0, 0}, {8, 1, false, 0, 0}},
         {{2, 8, 0, 0, false}, {1, 5, 0, 0, false}}, 0, 0},
    };
    for (const SAddCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new entry for each case, so that no sums carry over.
        CTradeLogEntry entry(4);
        for (const STrade& t : c.trades)
            entry.AddTrade(t.ware, t.amount, t.kind, t.gold, t.honour);
        EXPECT_EQ(std::vector<Line>(entry.GetLines().begin(), entry.GetLines().end()), c.lines);
        EXPECT_EQ(entry.GetGold(), c.gold);
        EXPECT_EQ(entry.GetHonour(), c.honour);
        EXPECT_EQ(entry.GetTradePartner(), 4);
    }
}

TEST(TradeLogEntryTest, TotalAmountCountsBothDirections)
{
    CTradeLogEntry entry;
    EXPECT_EQ(entry.GetTradePartner(), -1);
    EXPECT_EQ(entry.GetTotalAmount(), 0);
    entry.AddTrade(5, 12, false, 0, 0);
    entry.AddTrade(6, -7, false, 0, 0);
    // Amounts count without their sign: 12 + 7 = 19, where a plain sum would give 5.
    EXPECT_EQ(entry.GetTotalAmount(), 19);
}

TEST(TradeLogEntryTest, CopyIsDeep)
{
    CTradeLogEntry entry(2);
    entry.AddTrade(5, 10, false, -200, 0);
    CTradeLogEntry copy(entry);
    // The first trade merges into the copied line and the second appends one, so lines shared with
    // the original would show up in its amount or in its line count.
    copy.AddTrade(5, 10, false, -200, 0);
    copy.AddTrade(6, 1, false, 0, 0);
    ASSERT_EQ(entry.GetLines().size(), 1u);
    EXPECT_EQ(entry.GetLines().front().amount, 10);
    EXPECT_EQ(entry.GetGold(), -200);
    EXPECT_EQ(copy.GetLines().size(), 2u);
    EXPECT_EQ(copy.GetLines().front().amount, 20);
    EXPECT_EQ(copy.GetTradePartner(), 2);
}

// Type 1 fills up to the quantity, but not past the capacity: min(20, 30) - 10 = 10. Type -1 gives
// away what lies above the quantity: 40 - 30 = 10. The result does not fall below 0, and it is 0
// for type 0 or a different ware.
TEST(TradeLogEntryTest, TradeSlotOpenAmount)
{
    struct SCase {
        int32 capacity;
        STradeSlot slot;
        int32 ware, stock, expected;
    } const cases[] = {
        {50, {5, 1, 30, 0}, 5, 10, 20},
        {50, {5, 1, 30, 0}, 5, 40, 0},
        {50, {5, -1, 30, 0}, 5, 40, 10},
        {50, {5, -1, 30, 0}, 5, 10, 0},
        {20, {5, 1, 30, 0}, 5, 10, 10},
        {50, {5, 0, 30, 0}, 5, 10, 0},
        {50, {5, 1, 30, 0}, 6, 10, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.slot.m_tradeType << " " << c.ware << " " << c.stock);
        EXPECT_EQ(GetTradeSlotOpenAmount(c.capacity, c.slot, c.ware, c.stock), c.expected);
    }
}

// Takes the slot by value because the same function serves reading and writing and so gets a slot
// it may change.
std::string WriteSlot(STradeSlot slot)
{
    CMemoryStreamFile file;
    {
        // The archive ends with this block, before the bytes are taken from the file.
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, false));
        ar.BeginElement("i");
        EXPECT_TRUE(SerializeTradeSlot(ar, slot));
        ar.EndElement("i");
    }
    const std::vector<BYTE>& bytes = file.GetData();
    return std::string(bytes.begin(), bytes.end());
}

STradeSlot ReadSlot(const std::string& text)
{
    CMemoryStreamFile file(text.data(), static_cast<uint32>(text.size()));
    CInOut ar;
    EXPECT_TRUE(ar.Open(&file, true, true, false));
    STradeSlot slot;
    EXPECT_TRUE(ar.BeginElement("i"));
    EXPECT_TRUE(SerializeTradeSlot(ar, slot));
    ar.EndElement("i");
    return slot;
}

TEST(TradeSlotTest, SerializeTradeSlotRoundTripsAndMissingFieldsReadAsZero)
{
    const STradeSlot slot {7, -1, 20, 35};
    const std::string text = WriteSlot(slot);
    for (const char* name : {"m_productType", "m_tradeType", "m_quantity", "m_priceThreshold"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_LT(text.find("m_productType"), text.find("m_tradeType"));
    EXPECT_LT(text.find("m_quantity"), text.find("m_priceThreshold"));
    EXPECT_EQ(ReadSlot(text), slot);

    // Only the quantity is stored: the other three read as 0.
    const std::string quantityOnly = WriteSlot(STradeSlot {0, 0, 20, 0});
    const size_t begin = quantityOnly.find("<m_quantity");
    const size_t end = quantityOnly.find("</m_quantity>");
    // Without a match, the substring below would be cut at a meaningless position.
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // 13 is the length of the closing tag, which has to stay in the cut for the element to be
    // complete.
    const std::string trimmed = "<i>" + quantityOnly.substr(begin, end + 13 - begin) + "</i>";
    EXPECT_EQ(ReadSlot(trimmed), (STradeSlot {0, 0, 20, 0}));
}
} // namespace
