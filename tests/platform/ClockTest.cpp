/*
 * Checks the free timing functions against the system clock and against a manual clock that
 * advances in its own Sleep. SetClock and CScopedClock exchange the one installed clock behind
 * those functions, so a test that installs a local clock has to put another back before the local
 * is destroyed, or later tests would read a dead object.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

class CStepClock final : public IClock {
public:
    DWORD GetTickCount() override { return m_Tick; }
    bool QueryPerformanceCounter(int64* count) override
    {
        *count = m_Counter;
        return true;
    }
    bool QueryPerformanceFrequency(int64* frequency) override
    {
        *frequency = 1000;
        return true;
    }
    // Time moves by exactly the requested amount and nothing blocks: Sleep(500) takes the tick
    // from 100 to 600 and the counter from 5000 to 5500.
    void Sleep(DWORD ms) override
    {
        m_Tick += ms;
        m_Counter += ms;
        m_Slept += ms;
    }

    DWORD m_Tick = 100;
    int64 m_Counter = 5000;
    DWORD m_Slept = 0;
};

} // namespace

TEST(Clock, SystemClockAdvancesOverASleep)
{
    SetClock(nullptr);
    int64 frequency = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency, 1000000000);
    int64 counterBefore = 0;
    ASSERT_TRUE(QueryPerformanceCounter(&counterBefore));
    DWORD tickBefore = GetTickCount();
    Sleep(20);
    int64 counterAfter = 0;
    ASSERT_TRUE(QueryPerformanceCounter(&counterAfter));
    DWORD tickElapsed = GetTickCount() - tickBefore;
    int64 counterElapsedMs = (counterAfter - counterBefore) / 1000000;
    EXPECT_GE(counterElapsedMs, 20);
    EXPECT_LT(counterElapsedMs, 2000);
    // Both sources read the same monotonic clock, so they agree to a millisecond.
    EXPECT_GE(tickElapsed, 19u);
    // Truncation to whole milliseconds can add one: from 10.9 ms to 31.0 ms is 21 ticks, but the
    // difference of 20.1 ms truncates to 20.
    EXPECT_LE(static_cast<int64>(tickElapsed), counterElapsedMs + 1);
}

TEST(Clock, InstalledClockServesEveryShorthandAndNullRestoresTheSystemClock)
{
    CStepClock fake;
    IClock* previous = SetClock(&fake);
    EXPECT_EQ(&GetClock(), &fake);
    EXPECT_EQ(GetTickCount(), 100u);
    int64 count = 0;
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    EXPECT_EQ(count, 5000);
    Sleep(500); // instant with the fake
    EXPECT_EQ(fake.m_Slept, 500u);
    EXPECT_EQ(GetTickCount(), 600u);

    EXPECT_EQ(SetClock(previous), &fake);
    // Installs the system clock explicitly, so the last check holds whatever previous was.
    SetClock(nullptr);
    EXPECT_EQ(&GetClock(), &GetSystemClock());
}

TEST(Clock, ScopedClockPutsThePreviousClockBack)
{
    CStepClock outer;
    CStepClock inner;
    inner.m_Tick = 7;
    {
        CScopedClock outerScope(&outer);
        {
            CScopedClock innerScope(&inner);
            EXPECT_EQ(GetTickCount(), 7u);
        }
        EXPECT_EQ(GetTickCount(), 100u);
    }
    EXPECT_EQ(&GetClock(), &GetSystemClock());
}
