/*
 * Checks that each raise adds one to the counter and, while the trace is active, writes the name
 * with the new count under the current tick.
 */
#include "Game/GameEngine/CheckSumCounter.h"
#include "engine/services/SyncTrace.h"

#include <gtest/gtest.h>

TEST(CheckSumCounter, CountsAndTracesWhileTheTraceIsActive)
{
    CSyncTrace trace;
    CCheckSumCounter counter(&trace);
    counter.SetTick(4);
    counter.Raise("NextRandom");
    counter.Raise("CreateObject");
    EXPECT_EQ(counter.GetValue(), 2);
    const std::vector<CZQStringW> lines = trace.GetTickLines(4);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0] == CZQStringW(u"NextRandom 1"));
    EXPECT_TRUE(lines[1] == CZQStringW(u"CreateObject 2"));

    // An inactive trace gets no lines, but the count goes on.
    trace.SetActive(false);
    counter.SetTick(5);
    counter.Raise("NextRandom");
    EXPECT_EQ(counter.GetValue(), 3);
    // Switched on again before reading, so the empty result shows that nothing was recorded for
    // tick 5.
    trace.SetActive(true);
    EXPECT_TRUE(trace.GetTickLines(5).empty());

    counter.Reset();
    EXPECT_EQ(counter.GetValue(), 0);
}
