/*
 * Checks a timer that reads either a high-resolution counter or the plain millisecond tick count.
 * A fake clock is installed for the length of each clock-driven test, and it must be in place
 * before the timer is built so that the timer starts on it. Calibrate sleeps on that clock,
 * compares how far both sources moved, and falls back to the tick count when they disagree too
 * much. Time only moves when a test sleeps or changes the clock's fields, so the expected values
 * are exact.
 */
#include "engine/services/Timer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

// A clock whose counter may drift against its tick count over a sleep.
class CDriftClock final : public Platform::IClock {
public:
    DWORD GetTickCount() override { return m_Tick; }
    bool QueryPerformanceCounter(int64* count) override
    {
        if (!m_HasCounter)
            return false;
        *count = m_Counter;
        return true;
    }
    bool QueryPerformanceFrequency(int64* frequency) override
    {
        if (!m_HasCounter)
            return false;
        *frequency = m_Frequency;
        return true;
    }
    void Sleep(DWORD ms) override
    {
        m_Slept += ms;
        m_Tick += ms;
        // The counter moves by the sleep plus the drift, in counter units: at the default
        // frequency a 500 ms sleep with a drift of 20 adds 520 * 1000 = 520000, while the tick
        // count gains 500.
        m_Counter += (static_cast<int64>(ms) + m_DriftMs) * (m_Frequency / 1000);
    }

    bool m_HasCounter = true;
    int64 m_Frequency = 1000000;
    int64 m_Counter = 123456789;
    DWORD m_Tick = 40000;
    int64 m_DriftMs = 0;
    DWORD m_Slept = 0;
};

} // namespace

TEST(Timer, UsesTheCounterWithoutCalibration)
{
    CDriftClock clock;
    Platform::CScopedClock installed(&clock);
    CTimer timer;
    EXPECT_TRUE(timer.UsesPerformanceCounter());
    EXPECT_EQ(timer.GetUnitsPerMillisecond(), 1000);
    EXPECT_EQ(timer.GetUnitsPerSecond(), 1000000);
    EXPECT_EQ(timer.GetTicks(), 123456789);
    // The fraction is cut off, not rounded: 123456789 / 1000 gives 123456.
    EXPECT_EQ(timer.GetTime(), 123456);
}

TEST(Timer, CalibrationKeepsTheCounterOnlyWithinTwentyMilliseconds)
{
    struct SCase {
        int64 m_DriftMs;
        bool m_Counter;
    };
    // The pairs 20/21 and -20/-21 sit on both sides of the limit, so a drift of exactly 20 ms in
    // either direction still keeps the counter.
    const SCase cases[] = {
        {0, true}, {20, true}, {-20, true}, {21, false}, {-21, false}, {400, false},
    };
    for (const SCase& c : cases) {
        CDriftClock clock;
        clock.m_DriftMs = c.m_DriftMs;
        Platform::CScopedClock installed(&clock);
        CTimer timer;
        timer.Calibrate();
        // Calibration costs one real wait of 500 ms in total, which a caller on a live clock would
        // feel.
        EXPECT_EQ(clock.m_Slept, 500u);
        EXPECT_EQ(timer.UsesPerformanceCounter(), c.m_Counter) << "drift " << c.m_DriftMs;
        if (c.m_Counter) {
            EXPECT_EQ(timer.GetTime(), static_cast<int32>(clock.m_Counter / 1000));
            EXPECT_EQ(timer.GetTicks(), clock.m_Counter);
        } else {
            EXPECT_EQ(timer.GetTime(), static_cast<int32>(clock.m_Tick));
            EXPECT_EQ(timer.GetTicks(), static_cast<int64>(clock.m_Tick));
            // After the fallback a unit is one millisecond, so tick values taken before Calibrate
            // can't be mixed with later ones.
            EXPECT_EQ(timer.GetUnitsPerMillisecond(), 1);
            EXPECT_EQ(timer.GetUnitsPerSecond(), 1000);
        }
    }
}

TEST(Timer, CalibrationSurvivesATickCountWrap)
{
    CDriftClock clock;
    // 256 ms remain before the wrap, so the 500 ms sleep leaves the tick count at 244. Only an
    // unsigned difference still yields 500; a signed or widened one would look like a huge drift
    // and drop the counter.
    clock.m_Tick = 0xFFFFFF00u; // wraps during the sleep
    Platform::CScopedClock installed(&clock);
    CTimer timer;
    timer.Calibrate();
    EXPECT_TRUE(timer.UsesPerformanceCounter());
}

TEST(Timer, WithoutACounterRunsOnTheTickCount)
{
    CDriftClock clock;
    clock.m_HasCounter = false;
    Platform::CScopedClock installed(&clock);
    CTimer timer;
    EXPECT_FALSE(timer.UsesPerformanceCounter());
    // Calibrating without a counter must not switch one on.
    timer.Calibrate();
    EXPECT_FALSE(timer.UsesPerformanceCounter());
    EXPECT_EQ(timer.GetTime(), 40000);
    EXPECT_EQ(timer.GetTicks(), 40000);
    EXPECT_EQ(timer.GetUnitsPerMillisecond(), 1);
    EXPECT_EQ(timer.GetUnitsPerSecond(), 1000);
}

TEST(Timer, DisabledCounterStaysOffAcrossCalibration)
{
    CDriftClock clock;
    Platform::CScopedClock installed(&clock);
    CTimer timer;
    timer.Calibrate();
    ASSERT_TRUE(timer.UsesPerformanceCounter());
    timer.DisableHPTimer();
    EXPECT_FALSE(timer.UsesPerformanceCounter());
    EXPECT_EQ(timer.GetTime(), static_cast<int32>(clock.m_Tick));
    // Remembers the sleep total so the check below can show that Calibrate returns without
    // sleeping once the counter is disabled.
    DWORD slept = clock.m_Slept;
    timer.Calibrate();
    EXPECT_FALSE(timer.UsesPerformanceCounter());
    EXPECT_EQ(clock.m_Slept, slept);
}

TEST(Timer, TicksToMillisecondsDividesByUnitsPerMillisecond)
{
    struct SCase {
        bool m_Counter;
        int64 m_Ticks;
        float m_Expected;
    };
    // With the counter there are 1000 units per millisecond, so 1500 becomes 1.5 and negative
    // spans keep their sign; without it the value passes through unchanged.
    const SCase cases[] = {
        {true, 1500, 1.5f}, {true, 0, 0.0f}, {true, -2500, -2.5f}, {false, 7, 7.0f}, {false, 16, 16.0f},
    };
    for (const SCase& c : cases) {
        CDriftClock clock;
        clock.m_HasCounter = c.m_Counter;
        Platform::CScopedClock installed(&clock);
        CTimer timer;
        EXPECT_FLOAT_EQ(timer.TicksToMilliseconds(c.m_Ticks), c.m_Expected);
    }
}

TEST(Timer, TimeFollowsTheClock)
{
    CDriftClock clock;
    clock.m_Frequency = 1000000000;
    // The value is far beyond 32 bits, so the division by 1000000 units per millisecond has to
    // happen in 64 bits before the result, 3000000, is narrowed.
    clock.m_Counter = 3000000000000; // 50 minutes in nanoseconds
    Platform::CScopedClock installed(&clock);
    CTimer timer;
    EXPECT_EQ(timer.GetTime(), 3000000);
    clock.m_Counter += 16 * 1000000;
    EXPECT_EQ(timer.GetTime(), 3000016);
}

TEST(Timer, InstanceIsOneObject)
{
    EXPECT_EQ(&CTimer::Instance(), &CTimer::Instance());
}
