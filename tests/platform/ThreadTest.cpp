/*
 * Checks thread creation, the start gate, self-suspension, naming, exit codes and priority on real
 * threads. A body that parks itself needs its own handle, which exists only once CreateThread has
 * returned; such threads are created suspended, the handle is stored in an atomic, and only then
 * does a first ResumeThread let the body run. Bodies and test share captured locals through
 * atomics, events or a join. Waits carry a limit, so a lost wake-up shows as a failed expectation
 * and not as a hung test run.
 */
#include "platform/Event.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using namespace Platform;

namespace {

std::string NameOf(DWORD threadId)
{
    char buffer[64];
    if (!GetThreadName(threadId, buffer, sizeof(buffer)))
        return "<none>";
    return buffer;
}

} // namespace

// The id has to agree from three sources: the one CreateThread stores, the one the body sees and
// the one read back from the handle. The exit code is read only after the wait, because a thread
// that has not finished has none to report.
TEST(Thread, RunsBodyAndReportsIdAndExitCode)
{
    std::atomic<DWORD> seenId{0};
    DWORD threadId = 0;
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            seenId = GetCurrentThreadId();
            return 42;
        },
        false, &threadId);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitForThread(thread, 5000));
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 42u);
    EXPECT_EQ(seenId.load(), threadId);
    EXPECT_EQ(GetThreadId(thread), threadId);
    EXPECT_NE(threadId, GetCurrentThreadId());
    CloseThreadHandle(thread);
}

TEST(Thread, SuspendedThreadWaitsAtItsStartGate)
{
    std::atomic<bool> ran{false};
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            ran = true;
            return 0;
        },
        true, nullptr);
    ASSERT_NE(thread, nullptr);
    // This wait is meant to run out: the thread exists but must not have entered its body, and its
    // exit code is refused as well.
    EXPECT_FALSE(WaitForThread(thread, 50));
    EXPECT_FALSE(ran.load());
    DWORD exitCode = 0;
    EXPECT_FALSE(GetExitCodeThread(thread, &exitCode));
    // ResumeThread returns the suspend count from before the call, so 1 here means that this call
    // opened the gate.
    EXPECT_EQ(ResumeThread(thread), 1u);
    ASSERT_TRUE(WaitForThread(thread, 5000));
    EXPECT_TRUE(ran.load());
    CloseThreadHandle(thread);
}

// The body moves stage to 1 just before it parks and to 2 just after, so stage 1 with an
// unfinished thread means that SuspendThread has not returned. The body returns what SuspendThread
// gave it, which carries that value out as the exit code.
TEST(Thread, ParkedThreadStaysParkedUntilResumed)
{
    std::atomic<ThreadHandle> self{nullptr};
    std::atomic<int32> stage{0};
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            stage = 1;
            DWORD previous = SuspendThread(self.load());
            stage = 2;
            return previous;
        },
        true, nullptr);
    ASSERT_NE(thread, nullptr);
    // Must come before the resume: the body loads self for its SuspendThread call and would
    // otherwise pass null.
    self = thread;
    ResumeThread(thread);
    auto start = std::chrono::steady_clock::now();
    while (stage.load() != 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(stage.load(), 1);
    // Stage 1 alone does not prove the park, as it is set before the call. The short wait gives a
    // SuspendThread that wrongly returns at once the time to show itself.
    EXPECT_FALSE(WaitForThread(thread, 50));
    EXPECT_EQ(stage.load(), 1);
    // 1 once parked; 0 if the thread is still on its way into the park.
    EXPECT_LE(ResumeThread(thread), 1u);
    ASSERT_TRUE(WaitForThread(thread, 5000));
    EXPECT_EQ(stage.load(), 2);
    // Starts at a value the body does not return, so a call that leaves it unwritten cannot pass
    // for 0.
    DWORD exitCode = 99;
    ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 0u); // the suspend count before parking
    CloseThreadHandle(thread);
}

TEST(Thread, ResumeBeforeTheParkIsNotLost)
{
    // The frame loop may resume a job in the instant between the job marking
    // itself parked and actually parking.
    std::atomic<ThreadHandle> self{nullptr};
    // Holds the body short of its park until the test has made the early resume, which fixes the
    // order that the frame loop meets only by chance.
    CEvent mayPark(false, false);
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            // Exit code 1 tells a wait that ran out from a park that was passed, which gives 0.
            if (!mayPark.Wait(5000))
                return 1;
            SuspendThread(self.load());
            return 0;
        },
        true, nullptr);
    ASSERT_NE(thread, nullptr);
    self = thread;
    // Opens the start gate and brings the suspend count to 0; the next resume is the early one
    // under test.
    ResumeThread(thread);
    EXPECT_EQ(ResumeThread(thread), 0u); // not suspended: kept as a pending resume
    mayPark.Set();
    // Had the early resume been dropped, the thread would now park with nobody left to wake it,
    // and this wait would run out.
    ASSERT_TRUE(WaitForThread(thread, 5000));
    DWORD exitCode = 1;
    ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    CloseThreadHandle(thread);
}

// Each round allows one park and one resume. The body publishes i + 1 and parks; the test waits
// for that number and resumes once, either before or after the park takes hold. In round 0 it sees
// 1 and resumes, and the body can then publish 2. A lost resume leaves the number standing, so the
// next round's check fails, or the final wait does after round 300.
TEST(Thread, ManyParkResumeHandOversNeverHang)
{
    constexpr int32 kRounds = 300;
    std::atomic<ThreadHandle> self{nullptr};
    std::atomic<int32> parked{0};
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            for (int32 i = 0; i < kRounds; ++i) {
                parked = i + 1;
                SuspendThread(self.load());
            }
            return 0;
        },
        true, nullptr);
    ASSERT_NE(thread, nullptr);
    self = thread;
    ResumeThread(thread);
    // Taken once, so the ten seconds cover all 300 rounds together and not each one.
    auto start = std::chrono::steady_clock::now();
    for (int32 i = 0; i < kRounds; ++i) {
        while (parked.load() != i + 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::yield();
        ASSERT_EQ(parked.load(), i + 1);
        ResumeThread(thread);
    }
    EXPECT_TRUE(WaitForThread(thread, 5000));
    CloseThreadHandle(thread);
}

TEST(Thread, OnlyTheThreadItselfCanSuspend)
{
    // Keeps the target alive during the refused calls, so that the refusal is not due to a thread
    // that has already ended.
    CEvent release(true, false);
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            release.Wait(5000);
            return 0;
        },
        false, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(SuspendThread(thread), kSuspendFailed);
    EXPECT_EQ(SuspendThread(nullptr), kSuspendFailed);
    EXPECT_EQ(ResumeThread(nullptr), kSuspendFailed);
    release.Set();
    EXPECT_TRUE(WaitForThread(thread, 5000));
    CloseThreadHandle(thread);
}

// Linux keeps 16 bytes for a thread name, the terminator included. "SchedulerWorker" has exactly
// 15 characters and stays whole; "ProcessGameJobThreadLong" is cut after its fifteenth, the T of
// Thread. All cases rename the same thread, so the short last name also shows that nothing of a
// longer one remains.
TEST(Thread, NamesAreSetAndCutToFifteenCharacters)
{
    struct SCase {
        const char* m_Name;
        const char* m_Expected;
    };
    const SCase cases[] = {
        {"SchedulerWorker", "SchedulerWorker"},
        {"WatchDirThread", "WatchDirThread"},
        {"ProcessGameJobThreadLong", "ProcessGameJobT"},
        {"GUIThread", "GUIThread"},
    };
    // The thread waits here while it is renamed, since its id only serves as long as it exists.
    CEvent release(true, false);
    DWORD threadId = 0;
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            release.Wait(5000);
            return 0;
        },
        false, &threadId);
    ASSERT_NE(thread, nullptr);
    for (const SCase& c : cases) {
        EXPECT_TRUE(SetThreadName(threadId, c.m_Name));
        EXPECT_EQ(NameOf(threadId), c.m_Expected);
    }
    release.Set();
    EXPECT_TRUE(WaitForThread(thread, 5000));
    CloseThreadHandle(thread);
}

TEST(Thread, CallerCanNameItself)
{
    std::string seen;
    // Runs in a thread of its own, so the test process's main thread keeps its name. The join
    // comes before the read of seen, which therefore needs no lock.
    std::thread named([&] {
        EXPECT_TRUE(SetThreadName(kCurrentThread, "MainThread"));
        seen = NameOf(kCurrentThread);
    });
    named.join();
    EXPECT_EQ(seen, "MainThread");
}

TEST(Thread, NamingAThreadThatIsGoneFails)
{
    DWORD threadId = 0;
    ThreadHandle thread = CreateThread([]() -> DWORD { return 0; }, false, &threadId);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitForThread(thread, 5000));
    CloseThreadHandle(thread);
    // Joined; the kernel drops the task a moment after the join returns.
    bool refused = false;
    auto start = std::chrono::steady_clock::now();
    // Naming may still succeed while the kernel holds the task, so it is tried again until
    // refused, for two seconds at most.
    while (!refused && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        refused = !SetThreadName(threadId, "Late");
        if (!refused)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(SetThreadName(kCurrentThread, nullptr));
}

TEST(Thread, ClosingAHandleOfARunningThreadLetsItFinish)
{
    CEvent release(true, false);
    // With the handle closed, the thread can no longer be waited for; this event is the only sign
    // that its body ran on to the end.
    CEvent finished(true, false);
    ThreadHandle thread = CreateThread(
        [&]() -> DWORD {
            release.Wait(5000);
            finished.Set();
            return 0;
        },
        false, nullptr);
    ASSERT_NE(thread, nullptr);
    CloseThreadHandle(thread);
    release.Set();
    EXPECT_TRUE(finished.Wait(5000));
}

TEST(Thread, ProcessorCountIsPositive)
{
    uint32 count = GetProcessorCount();
    EXPECT_GE(count, 1u);
    // The upper bound catches an error value turned unsigned: -1 would arrive as 4294967295 and
    // pass the first check.
    EXPECT_LE(count, 4096u);
}

TEST(Thread, NullHandleIsRefused)
{
    EXPECT_FALSE(WaitForThread(nullptr, 0));
    DWORD exitCode = 0;
    EXPECT_FALSE(GetExitCodeThread(nullptr, &exitCode));
}

// Raised where the process may raise it, untouched where it may not; only
// the calling thread changes.
TEST(Thread, RaisingThePriorityChangesOnlyTheCallingThread)
{
    // On Linux the nice value belongs to the single thread, so PRIO_PROCESS with a kernel thread
    // id reads just that thread's value. The test's own value is read before and after the worker
    // to show that it did not move.
    const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    int inside = 0;
    int insideBefore = 0;
    bool raised = false;
    std::thread worker([&] {
        const id_t self = static_cast<id_t>(::syscall(SYS_gettid));
        insideBefore = ::getpriority(PRIO_PROCESS, self);
        raised = Platform::RaiseCurrentThreadPriority();
        inside = ::getpriority(PRIO_PROCESS, self);
    });
    worker.join();
    if (raised) {
        // A lower nice value is a higher priority, so a thread already below -5 passes too.
        EXPECT_LE(inside, -5);
    } else {
        EXPECT_EQ(inside, insideBefore);
    }
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))), before);
}
