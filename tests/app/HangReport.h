#pragma once
// The bound of a run that may hang, for the children and programs the tests
// run: when it passes, every thread of the process writes where it stands to
// the error output, then the run ends with its code. A rare hang is thus
// reported with the place it hung, not only with its exit code.

#include "platform/StackTrace.h"
#include "tests/app/RunBound.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace QuorTest
{
namespace HangDetail
{

constexpr int kMostThreads = 256;
constexpr int kMostFrames = 48;

struct SThreadStack
{
    std::atomic<long> m_Thread {0};
    std::atomic<int> m_Count {-1};
    void* m_Frames[kMostFrames] = {};
};

inline SThreadStack g_Stacks[kMostThreads];

inline long ThisThread()
{
    return syscall(SYS_gettid);
}

// In the signalled thread: its stack from the interrupted context into its slot.
inline void OnStackSignal(int, siginfo_t*, void* context)
{
    const long self = ThisThread();
    for (SThreadStack& slot : g_Stacks)
        if (slot.m_Thread.load() == self) {
            bool exact = false;
            const int count = Platform::CaptureStackTraceFromContext(context, slot.m_Frames, kMostFrames, exact);
            slot.m_Count.store(count);
            return;
        }
}

inline void WriteThreadName(long thread)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/task/%ld/comm", thread);
    char name[32] = {};
    if (FILE* file = std::fopen(path, "r")) {
        if (std::fgets(name, sizeof(name), file) == nullptr)
            name[0] = '\0';
        std::fclose(file);
    }
    name[std::strcspn(name, "\n")] = '\0';
    std::fprintf(stderr, "thread %ld (%s):\n", thread, name);
}

} // namespace HangDetail

// Writes the stack of every other thread of the process to the error output.
// A thread that blocks the signal, or does not answer within two seconds, is
// named without its stack.
inline void WriteEveryThreadsStack()
{
    using namespace HangDetail;
    // The unwinder loads its library on its first use, which a signal
    // handler must not do: it is used once here first.
    void* warm[4];
    Platform::CaptureStackTrace(warm, 4, 0);
    const long self = ThisThread();
    int used = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            const long thread = std::atol(entry->d_name);
            if (thread > 0 && thread != self && used < kMostThreads) {
                g_Stacks[used].m_Count.store(-1);
                g_Stacks[used++].m_Thread.store(thread);
            }
        }
        closedir(tasks);
    }
    struct sigaction action = {};
    action.sa_sigaction = OnStackSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    const int signal = SIGRTMIN + 4;
    sigaction(signal, &action, nullptr);
    const pid_t process = getpid();
    for (int i = 0; i < used; ++i)
        syscall(SYS_tgkill, process, g_Stacks[i].m_Thread.load(), signal);
    // The test's bound has passed already: a real-time wait for the answers.
    for (int waited = 0; waited < 200; ++waited) {
        bool all = true;
        for (int i = 0; i < used; ++i)
            all = all && g_Stacks[i].m_Count.load() >= 0;
        if (all)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < used; ++i) {
        const SThreadStack& slot = g_Stacks[i];
        WriteThreadName(slot.m_Thread.load());
        const int count = slot.m_Count.load();
        if (count < 0)
            std::fprintf(stderr, "  (no answer)\n");
        for (int frame = 0; frame < count; ++frame) {
            // A return address lies just past its call.
            const char* address = static_cast<const char*>(slot.m_Frames[frame]);
            Platform::SStackFrameInfo info;
            const bool known = Platform::ResolveStackFrame(frame == 0 ? address : address - 1, info);
            std::fprintf(stderr, "  %p %s", static_cast<const void*>(address),
                         known && !info.m_Function.empty() ? info.m_Function.c_str() : "?");
            if (known && !info.m_SourceFile.empty())
                std::fprintf(stderr, " (%s:%d)", info.m_SourceFile.c_str(), info.m_SourceLine);
            std::fprintf(stderr, "\n");
        }
    }
    std::fflush(stderr);
}

// Ends the process with code once the run has gone on for the bound of
// seconds (an idle machine's, scaled by RunBound), writing what hung first.
inline void ArmHangBound(int seconds, int code, const char* what = "The run")
{
    std::thread([seconds, code, what] {
        const std::chrono::seconds bound = RunBound(seconds);
        std::this_thread::sleep_for(bound);
        std::fprintf(stderr, "%s did not end within %lld s (a hang); where its threads stand:\n", what,
                     static_cast<long long>(bound.count()));
        WriteEveryThreadsStack();
        std::_Exit(code);
    }).detach();
}

} // namespace QuorTest
