/*
 * Checks stopwatch and per-thread timing code against a hand-driven clock, so that elapsed times
 * are exact numbers. CProfiler turns each Start and Stop pair into milliseconds and keeps
 * statistics over the pairs. CProfilerScope books its lifetime into the calling thread's tree of
 * CTimingSection nodes, which the process-wide CTimingRecorder holds after RegisterThread. The
 * recorder outlives each test, so its tests run on new threads, and the clock has to be installed
 * before anything is measured.
 */
#include "engine/services/Profiler.h"
#include "engine/services/TimingRecorder.h"

#include "platform/Clock.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Simulated time with two sources: a counter running at one million steps per second and a
// millisecond tick count. Clearing m_HasCounter makes both counter queries fail without writing
// their output, which leaves the tick count as the usable source.
class CManualClock final : public Platform::IClock {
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
        *frequency = 1000000;
        return true;
    }
    // Moves the simulated time on instead of blocking the thread, and keeps both sources in step.
    void Sleep(DWORD ms) override
    {
        m_Tick += ms;
        m_Counter += static_cast<int64>(ms) * 1000;
    }
    // Moves both sources on by the given microseconds.
    void Advance(int64 microseconds)
    {
        m_Counter += microseconds;
        // Whole milliseconds only: Advance(2500) moves the counter by 2500 but the tick count by
        // 2.
        m_Tick += static_cast<DWORD>(microseconds / 1000);
    }

    bool m_HasCounter = true;
    int64 m_Counter = 1000000;
    DWORD m_Tick = 1000;
};

// Runs body on a thread of its own, so each test registers a fresh timing tree.
template <class Body>
void OnFreshThread(Body body)
{
    // The thread is joined before returning, so the body may capture the caller's locals by
    // reference.
    std::thread thread(body);
    thread.join();
}

} // namespace

TEST(Profiler, MeasuresInMillisecondsOnTheCounter)
{
    CManualClock clock;
    // Declared after the clock, so it is destroyed first and the clock outlives its installation.
    Platform::CScopedClock installed(&clock);
    CProfiler profiler;
    EXPECT_EQ(profiler.GetFrequency(), 1000000);
    EXPECT_EQ(profiler.GetCount(), 0u);
    profiler.Start();
    // 2500 steps at 1000000 per second are 2.5 ms.
    clock.Advance(2500);
    profiler.Stop();
    EXPECT_FLOAT_EQ(profiler.GetLastTime(), 2.5f);
    EXPECT_EQ(profiler.GetCount(), 1u);
}

TEST(Profiler, KeepsAverageMinimumAndMaximum)
{
    CManualClock clock;
    Platform::CScopedClock installed(&clock);
    CProfiler profiler;
    // The smallest value is neither first nor last, so the minimum has to fall after the first
    // sample and then hold. The average is (4 + 2 + 6 + 8) / 4 = 5 ms.
    for (int64 microseconds : {4000, 2000, 6000, 8000}) {
        profiler.Start();
        clock.Advance(microseconds);
        profiler.Stop();
    }
    EXPECT_FLOAT_EQ(profiler.GetLastTime(), 8.0f);
    EXPECT_FLOAT_EQ(profiler.GetAverageTime(), 5.0f);
    EXPECT_FLOAT_EQ(profiler.GetMinTime(), 2.0f);
    EXPECT_FLOAT_EQ(profiler.GetMaxTime(), 8.0f);
    EXPECT_EQ(profiler.GetCount(), 4u);
    profiler.Reset();
    EXPECT_EQ(profiler.GetCount(), 0u);
    EXPECT_FLOAT_EQ(profiler.GetLastTime(), 0.0f);
    EXPECT_FLOAT_EQ(profiler.GetMaxTime(), 0.0f);
}

TEST(Profiler, StopWithoutStartBooksNothing)
{
    CManualClock clock;
    Platform::CScopedClock installed(&clock);
    CProfiler profiler;
    profiler.Stop();
    EXPECT_EQ(profiler.GetCount(), 0u);
    profiler.Start();
    clock.Advance(1000);
    profiler.Stop();
    // The first Stop used up the Start, so this one has no open measurement and the count stays at
    // 1.
    profiler.Stop();
    EXPECT_EQ(profiler.GetCount(), 1u);
}

TEST(Profiler, FallsBackToTheTickCountAcrossItsWrap)
{
    CManualClock clock;
    // Set before the profiler is created, so the profiler finds no counter and reports the tick
    // count's 1000 steps per second.
    clock.m_HasCounter = false;
    // Four steps below the 32-bit wrap. Adding 7 gives 3, and the unsigned difference 3 -
    // 0xFFFFFFFC is 7 again, so the wrap does not disturb the result.
    clock.m_Tick = 0xFFFFFFFCu;
    Platform::CScopedClock installed(&clock);
    CProfiler profiler;
    EXPECT_EQ(profiler.GetFrequency(), 1000);
    profiler.Start();
    clock.m_Tick += 7; // wraps
    profiler.Stop();
    EXPECT_FLOAT_EQ(profiler.GetLastTime(), 7.0f);
}

TEST(TimingRecorder, RegisteredThreadGetsARootSection)
{
    CTimingRecorder* recorder = CTimingRecorder::GetInstance();
    OnFreshThread([&] {
        // Without an argument the lookup concerns the calling thread, which has no tree until it
        // registers.
        EXPECT_EQ(recorder->GetRoot(), nullptr);
        CTimingSection* root = recorder->RegisterThread("MainThread");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetName(), "root");
        EXPECT_EQ(root->GetParent(), nullptr);
        EXPECT_EQ(recorder->GetRoot(), root);
        DWORD self = Platform::GetCurrentThreadId();
        EXPECT_EQ(recorder->GetRoot(self), root);
        EXPECT_EQ(recorder->GetThreadName(self), "MainThread");
        // Registering again keeps the tree and takes the new name.
        EXPECT_EQ(recorder->RegisterThread("GameThread"), root);
        EXPECT_EQ(recorder->GetThreadName(self), "GameThread");
    });
}

TEST(TimingRecorder, NamedScopesBuildTheTreeAndBookTheirTime)
{
    CManualClock clock;
    Platform::CScopedClock installed(&clock);
    CTimingRecorder* recorder = CTimingRecorder::GetInstance();
    OnFreshThread([&] {
        CTimingSection* root = recorder->RegisterThread("MainThread");
        // Each pass spends 1 ms in the outer scope alone and 3 ms in the inner one. Outer time
        // includes nested time, so two passes book 2 * 4 = 8 ms outside and 2 * 3 = 6 ms inside.
        for (int32 pass = 0; pass < 2; ++pass) {
            CProfilerScope outer("ProcessGUIListenerMessages");
            clock.Advance(1000);
            {
                CProfilerScope inner("Compile");
                clock.Advance(3000);
            }
        }
        // The second pass found the section by name and added to it; a new node per scope would
        // give 2 children.
        ASSERT_EQ(root->GetChildCount(), 1u);
        CTimingSection* outer = root->FindChild("ProcessGUIListenerMessages");
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(outer->GetParent(), root);
        EXPECT_EQ(outer->GetFrameCalls(), 2u);
        EXPECT_FLOAT_EQ(outer->GetFrameTime(), 8.0f);
        CTimingSection* inner = outer->FindChild("Compile");
        ASSERT_NE(inner, nullptr);
        // The search covers direct children only, so a grandchild is not found from the root.
        EXPECT_EQ(root->FindChild("Compile"), nullptr);
        EXPECT_FLOAT_EQ(inner->GetFrameTime(), 6.0f);

        // Called with no scope open. It moves the running totals into the last-frame values and
        // starts the running ones from zero, while the nodes stay valid.
        recorder->EndFrame();
        EXPECT_FLOAT_EQ(outer->GetLastFrameTime(), 8.0f);
        EXPECT_EQ(outer->GetLastFrameCalls(), 2u);
        EXPECT_FLOAT_EQ(inner->GetLastFrameTime(), 6.0f);
        EXPECT_FLOAT_EQ(outer->GetFrameTime(), 0.0f);
        EXPECT_EQ(outer->GetFrameCalls(), 0u);
    });
}

TEST(TimingRecorder, UnregisteredThreadsBookNothing)
{
    CTimingRecorder* recorder = CTimingRecorder::GetInstance();
    OnFreshThread([&] {
        // The false result tells the caller that no section was opened, so there is nothing to
        // close.
        EXPECT_FALSE(CTimingRecorder::BeginSection("Anything"));
        {
            CProfilerScope scope("Anything");
        }
        CTimingRecorder::EndSection(1.0f); // unmatched: ignored
    });
    OnFreshThread([&] {
        CTimingSection* root = recorder->RegisterThread("Worker");
        // Only the root is open here. If this call moved above it, the scope below could not
        // attach its section to the root.
        CTimingRecorder::EndSection(1.0f); // the root is never closed
        EXPECT_EQ(recorder->GetRoot(), root);
        EXPECT_EQ(root->GetFrameCalls(), 0u);
        {
            CProfilerScope scope("Step");
        }
        EXPECT_EQ(root->GetChildCount(), 1u);
    });
}
