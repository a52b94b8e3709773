// Locks, events, semaphores and the thread hierarchy.
#include "base/Locks.h"
#include "base/Result.h"
#include "base/Thread.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

TEST(PivraLocksTest, SpinLockIsRecursiveForItsOwnerOnly)
{
    Pivra::SpinLock lock;
    for (int i = 0; i < 3; ++i)
        lock.Lock();
    EXPECT_EQ(lock.GetRecursion(), 3u);
    std::thread other([&] {
        lock.Unlock(); // not the owner: nothing changes
        EXPECT_FALSE(lock.TryLock());
    });
    other.join();
    EXPECT_EQ(lock.GetRecursion(), 3u);
    EXPECT_TRUE(lock.TryLock()); // the owner may always take it again
    EXPECT_EQ(lock.GetRecursion(), 4u);
    // Four holds are open, so three unlocks still leave the lock taken. Only the fourth frees it
    // and sets the owner back to 0.
    for (int i = 0; i < 3; ++i) {
        lock.Unlock();
        EXPECT_TRUE(lock.IsLocked());
    }
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(lock.GetOwner(), 0u);
    // A full release must let a different thread in. That thread unlocks again itself, since an
    // unlock by anyone else has no effect.
    std::thread taker([&] {
        EXPECT_TRUE(lock.TryLock());
        lock.Unlock();
    });
    taker.join();
}

TEST(PivraLocksTest, EightThreadsLoseNoIncrement)
{
    Pivra::SpinLock lock;
    // A plain integer on purpose: only the lock keeps the increments apart, so a gap in it can
    // show up as a total below 8 * 20000 = 160000.
    uint64 counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // The guard lives for one pass of the loop, so the lock is taken and released for
                // every increment.
                Pivra::SpinLockGuard guard(&lock);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 160000u);
    Pivra::SpinLockGuard none(nullptr); // a guard without a lock does nothing
}

TEST(PivraLocksTest, CriticalSectionSpinCounts)
{
    // -1 selects the default of 4096 spins, while 0 is a real setting and is kept.
    Pivra::CriticalSection byDefault(-1);
    Pivra::CriticalSection plain(0);
    Pivra::CriticalSection counted(100);
    EXPECT_EQ(byDefault.GetSpinCount(), 4096u);
    EXPECT_EQ(plain.GetSpinCount(), 0u);
    EXPECT_EQ(counted.GetSpinCount(), 100u);
    plain.Enter();
    EXPECT_TRUE(plain.TryEnter()); // recursive
    std::thread other([&] { EXPECT_FALSE(plain.TryEnter()); });
    other.join();
    // Entered twice, so it has to be left twice.
    plain.Leave();
    plain.Leave();
}

TEST(PivraLocksTest, ManualAndAutoEvents)
{
    // A manual event stays set through several waits until Reset. An automatic one is used up by
    // the first wait that succeeds.
    Pivra::Event manual(false, false);
    EXPECT_FALSE(manual.TryWait());
    manual.Set();
    EXPECT_TRUE(manual.TryWait());
    EXPECT_TRUE(manual.TryWait());
    manual.Reset();
    EXPECT_FALSE(manual.TryWait());

    Pivra::Event automatic(true, true);
    EXPECT_TRUE(automatic.TryWait());
    EXPECT_FALSE(automatic.TryWait());
    automatic.Set();
    // The event was set before this thread existed, so the signal has to be kept for a later
    // waiter. Wait without a time returns 0 on success, unlike the timed form, which is tested as
    // true.
    std::thread waiter([&] { EXPECT_EQ(automatic.Wait(), 0u); });
    waiter.join();
    EXPECT_FALSE(automatic.TryWait());
}

TEST(PivraLocksTest, PulseWakesOnlyTheCurrentWaiters)
{
    Pivra::Event event(false, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (event.Wait(20000u))
                ++woken;
        });
    // Pulse until all three waited and were let through.
    while (woken.load() < 3) {
        // A pulse reaches only threads that are already waiting and is then gone. One pulse could
        // come before some thread has begun to wait, so it is repeated until all three are
        // counted.
        event.Pulse();
        std::this_thread::yield();
    }
    for (std::thread& thread : waiters)
        thread.join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_FALSE(event.TryWait()); // a pulse leaves the event reset
}

TEST(PivraLocksTest, Semaphores)
{
    // Starts with no permits and can hold one.
    Pivra::Semaphore semaphore(0, 1);
    EXPECT_FALSE(semaphore.TryWait());
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release()); // the maximum is 1
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.TryWait());
    std::thread releaser([&] { semaphore.Release(); });
    // Works in either order: a release that comes first is kept as a permit, and otherwise the
    // wait blocks until it arrives.
    EXPECT_EQ(semaphore.Wait(), 0u);
    releaser.join();
}

// A thread that records its run and then stops at a gate, so that a test can inspect it while it
// is surely running. The gate is a manual event: once set it stays open, and a restarted run
// passes straight through. Run uses members of this class, which are destroyed before the base
// class, so a test must wait for the end before the object goes out of scope.
class CountingThread : public Pivra::Thread {
public:
    void Run() override
    {
        m_Runs.fetch_add(1);
        m_SeenName = Pivra::Thread::GetName();
        m_Gate.Wait();
    }
    std::atomic<int> m_Runs{0};
    std::string m_SeenName;
    Pivra::Event m_Gate{false, false};
};

TEST(PivraThreadTest, StartRunsOnceAndAllowsARestartAfterTheEnd)
{
    CountingThread thread;
    EXPECT_EQ(thread.GetStackSize(), 65536u);
    EXPECT_TRUE(thread.Wait(0)); // never started: no handle
    EXPECT_TRUE(thread.Start());
    // Start alone does not show that the new thread has reached its running state, so the state is
    // read only after this wait.
    EXPECT_TRUE(thread.WaitStarted(20000));
    EXPECT_FALSE(thread.Start()); // still running
    EXPECT_EQ(thread.GetState(), Pivra::ThreadStates::Running);
    EXPECT_TRUE(Pivra::IsThreadAlive(thread.GetThreadId()));
    EXPECT_FALSE(thread.Resume(true)); // not suspended
    thread.m_Gate.Set();
    EXPECT_TRUE(thread.Wait(20000));
    EXPECT_EQ(thread.GetState(), Pivra::ThreadStates::NotRunning);
    EXPECT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Wait(20000));
    // Two successful starts make two runs. The start refused while the thread was running added
    // none.
    EXPECT_EQ(thread.m_Runs.load(), 2);
    thread.Close();
    EXPECT_EQ(thread.GetState(), 0u);
}

TEST(PivraThreadTest, SuspendingAnotherRunningThreadIsUnsupported)
{
    CountingThread thread;
    // The second argument replaces the default stack size of 65536.
    ASSERT_TRUE(thread.StartWith(0, 32768, 0xFFFFFFFFu));
    EXPECT_EQ(thread.GetStackSize(), 32768u);
    ASSERT_TRUE(thread.WaitStarted(20000));
    // Set to Ok first, so that the code read below must come from Suspend.
    Pivra::SetResult(Pivra::Results::Ok);
    EXPECT_FALSE(thread.Suspend());
    EXPECT_EQ(Pivra::GetResult(), Pivra::Results::Unsupported);
    // A refused suspension must leave the state as it was.
    EXPECT_EQ(thread.GetState(), Pivra::ThreadStates::Running);
    thread.m_Gate.Set();
    EXPECT_TRUE(thread.Wait(20000));
    EXPECT_FALSE(thread.Suspend()); // not running: nothing
}

TEST(PivraThreadTest, NamesAffinityAndProcessorMask)
{
    CountingThread thread;
    const std::string longName(70, 'n');
    // Too long a name is reported as a failure but still stored, cut to 63 characters.
    EXPECT_FALSE(thread.SetName(longName.c_str()));
    EXPECT_EQ(std::string(thread.GetName()), std::string(63, 'n'));
    EXPECT_TRUE(thread.SetName("worker"));
    // An empty processor mask is refused. The mask 1 is accepted before the thread has started.
    EXPECT_FALSE(thread.SetAffinity(0));
    EXPECT_TRUE(thread.SetAffinity(1));
    EXPECT_EQ(thread.GetAffinityMask(), 1u);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitStarted(20000));
    char kernelName[32] = {};
    // The kernel's name is read while the gate still holds the thread, because it exists only as
    // long as the thread does. "worker" also fits the 15 characters that Linux keeps.
    Platform::GetThreadName(thread.GetThreadId(), kernelName, sizeof(kernelName));
    EXPECT_STREQ(kernelName, "worker");
    thread.m_Gate.Set();
    EXPECT_TRUE(thread.Wait(20000));
    EXPECT_EQ(thread.m_SeenName, "worker");

    EXPECT_EQ(Pivra::ProcessorMaskFor(4), 15u);
    EXPECT_EQ(Pivra::ProcessorMaskFor(1), 1u);
    // The mask has one bit per processor, 4 giving 15. A 32-bit shift by 32 or more is undefined
    // in C++, so counts from 32 up need the full mask as a case of their own.
    EXPECT_EQ(Pivra::ProcessorMaskFor(32), 0xFFFFFFFFu);
    EXPECT_EQ(Pivra::ProcessorMaskFor(40), 0xFFFFFFFFu);
    EXPECT_EQ(thread.GetProcessorMask(), Pivra::ProcessorMaskFor(Platform::GetProcessorCount()));
}

TEST(PivraThreadTest, LowerPriorityReachesTheKernel)
{
    CountingThread thread;
    thread.SetPriority(-2); // stored; applied at the start
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitStarted(20000));
    errno = 0;
    // Nice values rise as priority falls, so the stored -2 has to arrive as 10 or more. Linux
    // accepts a thread number here. The -1 returned on an error would also fail the check.
    EXPECT_GE(::getpriority(PRIO_PROCESS, static_cast<id_t>(thread.GetThreadId())), 10);
    thread.m_Gate.Set();
    EXPECT_TRUE(thread.Wait(20000));
}

TEST(PivraThreadTest, NamingModeOtherThanTwoNamesNothing)
{
    // The mode is shared by the whole program, so it is set back to 2 at the end for the tests
    // that expect names.
    Pivra::SetThreadNamingMode(1);
    CountingThread thread;
    thread.SetName("silent");
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitStarted(20000));
    char kernelName[32] = {};
    Platform::GetThreadName(thread.GetThreadId(), kernelName, sizeof(kernelName));
    // On Linux a new thread takes over the name of its creator, so the test checks only that
    // "silent" was not applied, not that the name is empty.
    EXPECT_STRNE(kernelName, "silent");
    thread.m_Gate.Set();
    EXPECT_TRUE(thread.Wait(20000));
    Pivra::SetThreadNamingMode(2);
}

TEST(PivraThreadTest, IsThreadAliveOfAnEndedThread)
{
    uint32 id = 0;
    // The number is written inside the thread and read only after join, so the read cannot race
    // and the thread has ended.
    std::thread ended([&] { id = Platform::GetCurrentThreadId(); });
    ended.join();
    EXPECT_FALSE(Pivra::IsThreadAlive(id));
    EXPECT_TRUE(Pivra::IsThreadAlive(Platform::GetCurrentThreadId()));
    EXPECT_FALSE(Pivra::IsThreadAlive(0));
}

} // namespace
