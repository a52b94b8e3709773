/*
 * Checks how a thread object sequences its three hooks: OnInit on the thread that calls Start,
 * then Run and OnExit on the new thread. A recording subclass logs each hook with its thread id,
 * and two events let a test hold Run open and learn that OnExit was reached. Tests that start a
 * thread wait for it to end before the object leaves scope, since the hooks use the object's
 * members.
 */
#include "engine/services/ThreadObject.h"

#include "platform/Event.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records which hook ran on which thread, in order.
class CRecordingThread : public CThreadObject {
public:
    explicit CRecordingThread(bool allowStart) : m_AllowStart(allowStart) {}

    bool OnInit() override
    {
        Note("OnInit");
        return m_AllowStart;
    }
    DWORD Run() override
    {
        Note("Run");
        // Holds the thread alive until the test has looked at it; the time limit lets Run return
        // even if a failed assertion skips the release.
        m_Release.Wait(5000);
        return 7;
    }
    DWORD OnExit() override
    {
        Note("OnExit");
        // Set after the note, so a test that sees this event also finds OnExit in the recorded
        // list.
        m_Done.Set();
        return 0;
    }

    void Note(const char* hook)
    {
        // The hooks run on two threads while the test reads the lists, so every access takes the
        // lock, and the readers return copies.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Hooks.push_back(hook);
        m_HookThreads.push_back(Platform::GetCurrentThreadId());
    }
    std::vector<std::string> Hooks()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Hooks;
    }
    std::vector<DWORD> HookThreads()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_HookThreads;
    }

    Platform::CEvent m_Release{true, false};
    Platform::CEvent m_Done{true, false};

private:
    bool m_AllowStart;
    std::mutex m_Mutex;
    std::vector<std::string> m_Hooks;
    std::vector<DWORD> m_HookThreads;
};

std::string ThreadNameOf(DWORD threadId)
{
    char buffer[32];
    return Platform::GetThreadName(threadId, buffer, sizeof(buffer)) ? buffer : "<none>";
}

} // namespace

TEST(ThreadObject, StartRunsInitHereAndRunThenExitOnTheNamedThread)
{
    CRecordingThread thread(true);
    ASSERT_TRUE(thread.Start("GameThread", false));
    ASSERT_NE(thread.GetThreadHandle(), nullptr);
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_STREQ(thread.GetThreadName().GetString(), "GameThread");
    // Run is still blocked on m_Release here, so the thread exists while its name is read.
    EXPECT_EQ(ThreadNameOf(thread.GetThreadId()), "GameThread");

    thread.m_Release.Set();
    ASSERT_TRUE(thread.m_Done.Wait(5000));
    // m_Done is set from inside OnExit, when the thread is still running, so the exit code is read
    // only after this second wait.
    ASSERT_TRUE(Platform::WaitForThread(thread.GetThreadHandle(), 5000));
    DWORD exitCode = 0;
    ASSERT_TRUE(Platform::GetExitCodeThread(thread.GetThreadHandle(), &exitCode));
    EXPECT_EQ(exitCode, 7u); // Run's result

    EXPECT_EQ(thread.Hooks(), (std::vector<std::string>{"OnInit", "Run", "OnExit"}));
    std::vector<DWORD> threads = thread.HookThreads();
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_EQ(threads[0], Platform::GetCurrentThreadId());
    EXPECT_EQ(threads[1], thread.GetThreadId());
    EXPECT_EQ(threads[2], thread.GetThreadId());
}

TEST(ThreadObject, RefusedInitCallsExitOnTheCallerAndMakesNoThread)
{
    CRecordingThread thread(false);
    EXPECT_FALSE(thread.Start("GUIThread", false));
    EXPECT_EQ(thread.GetThreadHandle(), nullptr);
    EXPECT_EQ(thread.GetThreadId(), 0u);
    // OnExit runs even though OnInit refused, so an override must cope with Run never having been
    // called.
    EXPECT_EQ(thread.Hooks(), (std::vector<std::string>{"OnInit", "OnExit"}));
    std::vector<DWORD> threads = thread.HookThreads();
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[1], Platform::GetCurrentThreadId());
}

TEST(ThreadObject, SuspendedStartRunsNothingUntilResumed)
{
    CRecordingThread thread(true);
    ASSERT_TRUE(thread.Start("GUIThread", true));
    EXPECT_FALSE(thread.m_Done.Wait(50));
    // This list is the real proof that Run has not begun: m_Release is unset, so m_Done would stay
    // unset for these 50 ms even if Run had started.
    EXPECT_EQ(thread.Hooks(), (std::vector<std::string>{"OnInit"}));
    // Named already while it waits at the gate.
    EXPECT_EQ(ThreadNameOf(thread.GetThreadId()), "GUIThread");
    // Released before resuming, so Run passes straight through its wait once the thread goes.
    thread.m_Release.Set();
    EXPECT_EQ(Platform::ResumeThread(thread.GetThreadHandle()), 1u);
    ASSERT_TRUE(thread.m_Done.Wait(5000));
    EXPECT_TRUE(Platform::WaitForThread(thread.GetThreadHandle(), 5000));
    EXPECT_EQ(thread.Hooks(), (std::vector<std::string>{"OnInit", "Run", "OnExit"}));
}

TEST(ThreadObject, DefaultHooksRunAndReturnZero)
{
    CThreadObject thread;
    EXPECT_TRUE(thread.OnInit());
    EXPECT_EQ(thread.OnExit(), 0u);
    ASSERT_TRUE(thread.Start("Plain", false));
    ASSERT_TRUE(Platform::WaitForThread(thread.GetThreadHandle(), 5000));
    // Starts at 1 so that the zero expected below must have been written by the call.
    DWORD exitCode = 1;
    ASSERT_TRUE(Platform::GetExitCodeThread(thread.GetThreadHandle(), &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST(ThreadObject, SetThreadNameNamesTheCallerByDefault)
{
    std::string seen;
    // Runs on a thread of its own so that the test runner's thread keeps its name; the join makes
    // it safe to read the captured string afterwards.
    std::thread named([&] {
        SetThreadName("MainThread");
        seen = ThreadNameOf(Platform::kCurrentThread);
    });
    named.join();
    EXPECT_EQ(seen, "MainThread");
}
