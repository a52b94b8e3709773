/*
 * Exercises CEvent through Wait, Set and Reset, first on one thread and then with waiters on
 * others. A wait of 0 ms probes the state, and on an auto-reset event a successful probe also
 * takes the signal. The threaded tests count outcomes in atomics, and their long but finite waits
 * make a lost wake-up show as a failed check instead of a hang.
 */
#include "platform/Event.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Platform;

namespace {

int64 ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// Waits (bounded) until pred holds; false on time-out.
template <class Pred>
bool WaitUntil(Pred pred, int64 limitMs = 5000)
{
    auto start = std::chrono::steady_clock::now();
    // The predicate is tried before the clock, so a condition that already holds succeeds even
    // with a limit of 0.
    while (!pred()) {
        if (ElapsedMs(start) > limitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(Event, AutoResetIsConsumedByOneWait)
{
    CEvent event(false, false, "ProcessGameJobEventQueuesSwapped");
    EXPECT_FALSE(event.IsManualReset());
    EXPECT_EQ(event.GetName(), "ProcessGameJobEventQueuesSwapped");
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset)
{
    CEvent event(true, false);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(5));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, InitialStateIsHonoured)
{
    struct SCase {
        bool m_Manual;
        bool m_Initial;
        bool m_FirstWait;
        bool m_SecondWait;
    };
    // With an initial signal, the auto-reset event gives it to the first wait and fails the
    // second, while the manual one passes both.
    const SCase cases[] = {
        {false, true, true, false},
        {true, true, true, true},
        {false, false, false, false},
        {true, false, false, false},
    };
    for (const SCase& c : cases) {
        CEvent event(c.m_Manual, c.m_Initial);
        EXPECT_EQ(event.Wait(0), c.m_FirstWait) << c.m_Manual << c.m_Initial;
        EXPECT_EQ(event.Wait(0), c.m_SecondWait) << c.m_Manual << c.m_Initial;
    }
}

TEST(Event, TimedWaitTimesOutAfterItsTime)
{
    CEvent event(false, false);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(5));
    int64 elapsed = ElapsedMs(start);
    // ElapsedMs cuts off fractions, so 4.9 ms reads as 4; the bound is therefore one below the 5
    // ms asked for.
    EXPECT_GE(elapsed, 4);
    EXPECT_LT(elapsed, 1000);
}

TEST(Event, SetFromAnotherThreadWakesAWaiter)
{
    CEvent event(false, false);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        event.Set();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.Wait(5000));
    EXPECT_LT(ElapsedMs(start), 5000);
    setter.join();
}

TEST(Event, AutoResetReleasesExactlyOneOfTwoWaiters)
{
    CEvent event(false, false);
    std::atomic<int32> released{0};
    std::atomic<int32> timedOut{0};
    auto waiter = [&] {
        if (event.Wait(3000))
            ++released;
        else
            ++timedOut;
    };
    std::thread a(waiter);
    std::thread b(waiter);
    // Gives both threads time to block. The result does not hang on it, because a signal set early
    // stays until a wait takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event.Set();
    ASSERT_TRUE(WaitUntil([&] { return released.load() == 1; }));
    // Leaves a wrongly woken second waiter time to count itself before the total is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(released.load(), 1);
    // Sent only after the first release was seen: an auto-reset event holds one signal at most, so
    // two early calls could merge and leave a waiter to time out.
    event.Set();
    ASSERT_TRUE(WaitUntil([&] { return released.load() == 2; }));
    a.join();
    b.join();
    EXPECT_EQ(timedOut.load(), 0);
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, ManualResetReleasesEveryWaiter)
{
    CEvent event(true, false);
    std::atomic<int32> released{0};
    std::thread waiters[3];
    for (std::thread& t : waiters)
        t = std::thread([&] {
            if (event.Wait(3000))
                ++released;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event.Set();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 3);
    EXPECT_TRUE(event.Wait(0));
}
