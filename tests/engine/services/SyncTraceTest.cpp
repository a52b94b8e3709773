/*
 * Checks a trace that stores text lines under tick numbers and can print them as a listing. The
 * tests feed lines through AddLine, then read them back through GetTickLines for one tick or
 * GetDebugInfo for the whole trace. They pin down what changes the stored set: the active flag
 * gates recording, Clear empties it, and the tick limit evicts from the low end. Apart from the
 * singleton check, each test builds its own trace, so no lines carry over between them.
 */
#include "engine/services/SyncTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const std::vector<CZQString>& lines)
{
    std::vector<std::string> out;
    for (const CZQString& line : lines)
        out.emplace_back(line.GetString());
    return out;
}

TEST(SyncTrace, StartsEmptyAndActive)
{
    CSyncTrace trace;
    EXPECT_TRUE(trace.IsActive());
    EXPECT_EQ(trace.GetTickCount(), 0);
    // Asking for a tick that holds nothing gives an empty list, not an error.
    EXPECT_TRUE(trace.GetTickLines(0).empty());
    std::vector<CZQString> lines;
    trace.GetDebugInfo(lines);
    EXPECT_EQ(Texts(lines), std::vector<std::string> {"Sync trace: active, 0 ticks"});
}

TEST(SyncTrace, LinesKeptPerTickInOrder)
{
    CSyncTrace trace;
    // Tick 5 is fed before tick 4 and again after it, so the test separates the two orders: ticks
    // list in ascending number, lines within a tick in the order added.
    trace.AddLine(5, CZQStringW(u"rand 17"));
    trace.AddLine(4, CZQStringW(u"move 3"));
    trace.AddLine(5, CZQStringW(u"checksum 99"));
    std::vector<CZQStringW> tick5 = trace.GetTickLines(5);
    ASSERT_EQ(tick5.size(), 2u);
    EXPECT_TRUE(tick5[0] == CZQStringW(u"rand 17"));
    EXPECT_TRUE(tick5[1] == CZQStringW(u"checksum 99"));
    EXPECT_EQ(trace.GetTickLines(4).size(), 1u);
    EXPECT_TRUE(trace.GetTickLines(6).empty());

    // The seeded entry shows that GetDebugInfo appends to the caller's vector and does not clear
    // it.
    std::vector<CZQString> listing {CZQString("kept")};
    trace.GetDebugInfo(listing);
    EXPECT_EQ(Texts(listing), (std::vector<std::string> {"kept", "Sync trace: active, 2 ticks", "Tick 4:", "  move 3",
                                                          "Tick 5:", "  rand 17", "  checksum 99"}));
}

TEST(SyncTrace, InactiveTraceRecordsNothing)
{
    CSyncTrace trace;
    trace.SetActive(false);
    trace.AddLine(1, CZQStringW(u"ignored"));
    EXPECT_EQ(trace.GetTickCount(), 0);
    trace.SetActive(true);
    trace.AddLine(1, CZQStringW(u"kept"));
    EXPECT_EQ(trace.GetTickCount(), 1);
}

TEST(SyncTrace, ClearDropsEverything)
{
    CSyncTrace trace;
    trace.AddLine(1, CZQStringW(u"a"));
    trace.AddLine(2, CZQStringW(u"b"));
    trace.Clear();
    EXPECT_EQ(trace.GetTickCount(), 0);
    EXPECT_TRUE(trace.GetTickLines(1).empty());
    EXPECT_TRUE(trace.IsActive()) << "clearing keeps the active flag";
}

TEST(SyncTrace, OldestTicksDroppedBeyondLimit)
{
    CSyncTrace trace;
    EXPECT_EQ(trace.GetTickLimit(), CSyncTrace::kDefaultTickLimit);
    trace.SetTickLimit(3);
    // Five ticks, 10 to 14, go in under a limit of 3, so 10 and 11 are dropped and 12, 13 and 14
    // remain.
    for (int32 tick = 10; tick < 15; ++tick)
        trace.AddLine(tick, CZQStringW(u"x"));
    EXPECT_EQ(trace.GetTickCount(), 3);
    EXPECT_TRUE(trace.GetTickLines(11).empty());
    EXPECT_EQ(trace.GetTickLines(12).size(), 1u);
    EXPECT_EQ(trace.GetTickLines(14).size(), 1u);
    trace.AddLine(14, CZQStringW(u"y")); // a tick already kept adds no tick
    EXPECT_EQ(trace.GetTickLines(12).size(), 1u);

    // Lowering the limit trims at once, without waiting for the next AddLine; tick 14 survives
    // with both of its lines.
    trace.SetTickLimit(1);
    EXPECT_EQ(trace.GetTickCount(), 1);
    EXPECT_EQ(trace.GetTickLines(14).size(), 2u);
    // A limit of 0 is raised to 1.
    trace.SetTickLimit(0);
    EXPECT_EQ(trace.GetTickLimit(), 1);
}

TEST(SyncTrace, WideTextNarrowedInListing)
{
    CSyncTrace trace;
    trace.AddLine(-1, CZQStringW(u"Gr\u00fc\u00dfe"));
    std::vector<CZQString> lines;
    trace.GetDebugInfo(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::string(lines[1].GetString()), "Tick -1:");
    // The literal is split because a hex escape takes every hex digit after it, and the "e" would
    // otherwise be read as part of \xdf.
    EXPECT_EQ(std::string(lines[2].GetString()), "  Gr\xfc\xdf" "e");
}

TEST(SyncTrace, SingletonIsOneInstance)
{
    EXPECT_EQ(CSyncTrace::GetInstance(), CSyncTrace::GetInstance());
}

} // namespace
