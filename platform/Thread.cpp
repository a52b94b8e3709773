/*
 * Runs threads behind a handle that can be created suspended, resumed, waited for and closed.
 * Creator and thread share one SThreadState: the thread publishes its id there, waits until the
 * suspend count is 0, runs the body, then records the exit code. One mutex and one condition
 * variable carry all these events, so each wait tests its own predicate. A handle holds either a
 * std::thread or a raw pthread, and both enter RunThread. Other functions set priority, affinity,
 * names and thread-local values.
 */
#include "platform/Thread.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <climits>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

namespace {

// What the creator and the running thread share; it lives until both let go.
struct SThreadState {
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    // Written once, under the mutex, before the creating call returns the handle, so holders of
    // the handle read it without locking.
    DWORD m_Id = 0;
    bool m_IdKnown = false;
    int32 m_SuspendCount = 0;
    // A flag and not a count: several early resumes release a single later suspend.
    bool m_PendingResume = false;
    bool m_Finished = false;
    DWORD m_ExitCode = 0;
};

void RunThread(std::shared_ptr<SThreadState> state, std::function<DWORD()> body)
{
    {
        std::unique_lock<std::mutex> lock(state->m_Mutex);
        // The id is published ahead of the gate because the creator waits for it; the other way
        // round, creating a suspended thread would block for ever.
        state->m_Id = GetCurrentThreadId();
        state->m_IdKnown = true;
        state->m_Condition.notify_all();
        // The start gate of a thread created suspended.
        state->m_Condition.wait(lock, [&] { return state->m_SuspendCount == 0; });
    }
    // Runs without the lock, so body may call SuspendThread and others may resume or wait
    // meanwhile.
    DWORD exitCode = body();
    std::lock_guard<std::mutex> guard(state->m_Mutex);
    state->m_ExitCode = exitCode;
    state->m_Finished = true;
    state->m_Condition.notify_all();
}

std::string CommPath(DWORD threadId)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/task/%u/comm", static_cast<unsigned>(threadId));
    return path;
}

} // namespace

class CThread {
public:
    std::shared_ptr<SThreadState> m_State = std::make_shared<SThreadState>();
    std::thread m_Thread;
    // Threads with a chosen stack size run on a raw pthread instead.
    pthread_t m_Native{};
    // True when m_Native holds a started thread; m_Thread is then left empty. CloseThreadHandle
    // picks its path by this.
    bool m_NativeJoinable = false;
};

namespace {

struct SNativeStart {
    std::shared_ptr<SThreadState> m_State;
    std::function<DWORD()> m_Body;
};

void* RunNativeThread(void* argument)
{
    std::unique_ptr<SNativeStart> start(static_cast<SNativeStart*>(argument));
    RunThread(std::move(start->m_State), std::move(start->m_Body));
    return nullptr;
}

} // namespace

ThreadHandle CreateThreadWithStack(std::function<DWORD()> body, bool suspended, uint32 stackSize,
                                   DWORD* threadId)
{
    if (!body)
        return nullptr;
    auto thread = std::make_unique<CThread>();
    std::shared_ptr<SThreadState> state = thread->m_State;
    state->m_SuspendCount = suspended ? 1 : 0;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return nullptr;
    if (stackSize != 0) {
        size_t size = stackSize < PTHREAD_STACK_MIN ? size_t(PTHREAD_STACK_MIN) : size_t(stackSize);
        pthread_attr_setstacksize(&attributes, size);
    }
    auto* start = new SNativeStart{state, std::move(body)};
    // On success the new thread owns start and frees it in RunNativeThread, perhaps before this
    // call returns, so it must not be touched here. On failure no thread ran, and it is deleted
    // below.
    int created = pthread_create(&thread->m_Native, &attributes, RunNativeThread, start);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        delete start;
        return nullptr;
    }
    thread->m_NativeJoinable = true;
    std::unique_lock<std::mutex> lock(state->m_Mutex);
    // Waits even when the thread starts suspended, so m_Id is valid for everything that takes the
    // handle.
    state->m_Condition.wait(lock, [&] { return state->m_IdKnown; });
    if (threadId)
        *threadId = state->m_Id;
    return thread.release();
}

void YieldThread()
{
    sched_yield();
}

bool IsThreadIdAlive(DWORD threadId)
{
    if (threadId == 0)
        return false;
    // A joined thread's kernel task lingers for a moment after the join
    // returns, so existing is not enough: one that has begun to exit
    // (the kernel's exiting flag in its status line) has ended.
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/task/%u/stat", static_cast<unsigned>(threadId));
    if (FILE* file = std::fopen(path, "r")) {
        char line[1024] = {};
        const size_t length = std::fread(line, 1, sizeof(line) - 1, file);
        std::fclose(file);
        line[length] = 0;
        // The name in parentheses may hold spaces; the fields follow its end.
        const char* rest = std::strrchr(line, ')');
        char state = 0;
        unsigned long flags = 0;
        // After the state letter five fields are skipped and the flags read. Skipped fields do not
        // count, so 2 means both values arrived. Starting from the last ')' copes with a name such
        // as "a) b".
        if (rest && std::sscanf(rest + 1, " %c %*d %*d %*d %*d %*d %lu", &state, &flags) == 2) {
            constexpr unsigned long kExiting = 0x4;
            return state != 'Z' && state != 'X' && (flags & kExiting) == 0;
        }
        // Nothing to read: the task went away after the open.
        return false;
    }
    if (errno == ENOENT)
        return false;
    // Without the task folder, signal 0 only asks whether the thread exists
    // in this process.
    return ::syscall(SYS_tgkill, ::getpid(), static_cast<pid_t>(threadId), 0) == 0;
}

bool SetThreadNiceValue(DWORD threadId, int32 nice)
{
    // setpriority takes 0 as the caller and would accept ids of other processes; this check limits
    // it to threads of this one.
    if (!IsThreadIdAlive(threadId))
        return false;
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0;
}

bool SetThreadAffinity(ThreadHandle thread, uint64 mask)
{
    if (!thread || mask == 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    // Mask 5 has bits 0 and 2 set and so picks processors 0 and 2; those from 64 up cannot be
    // chosen.
    for (int bit = 0; bit < 64 && bit < CPU_SETSIZE; ++bit)
        if (mask & (uint64(1) << bit))
            CPU_SET(bit, &set);
    DWORD id = thread->m_State->m_Id;
    if (!IsThreadIdAlive(id))
        return false;
    return sched_setaffinity(static_cast<pid_t>(id), sizeof(set), &set) == 0;
}

ThreadHandle CreateThread(std::function<DWORD()> body, bool suspended, DWORD* threadId)
{
    if (!body)
        return nullptr;
    auto thread = std::make_unique<CThread>();
    std::shared_ptr<SThreadState> state = thread->m_State;
    state->m_SuspendCount = suspended ? 1 : 0;
    try {
        thread->m_Thread = std::thread(RunThread, state, std::move(body));
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(state->m_Mutex);
    state->m_Condition.wait(lock, [&] { return state->m_IdKnown; });
    if (threadId)
        *threadId = state->m_Id;
    return thread.release();
}

DWORD ResumeThread(ThreadHandle thread)
{
    if (!thread)
        return kSuspendFailed;
    SThreadState& state = *thread->m_State;
    std::lock_guard<std::mutex> guard(state.m_Mutex);
    if (state.m_Finished)
        return 0;
    DWORD previous = static_cast<DWORD>(state.m_SuspendCount);
    // A thread created suspended has count 1: the first resume returns 1 and opens the gate, a
    // second returns 0 and is kept for the next SuspendThread.
    if (state.m_SuspendCount > 0) {
        if (--state.m_SuspendCount == 0)
            state.m_Condition.notify_all();
    } else {
        state.m_PendingResume = true;
    }
    return previous;
}

DWORD SuspendThread(ThreadHandle thread)
{
    if (!thread)
        return kSuspendFailed;
    SThreadState& state = *thread->m_State;
    std::unique_lock<std::mutex> lock(state.m_Mutex);
    // Another thread can only be stopped at a point it chooses itself.
    if (state.m_Id != GetCurrentThreadId())
        return kSuspendFailed;
    if (state.m_PendingResume) {
        state.m_PendingResume = false;
        return 0;
    }
    // The count is 0 here, since both waits end at 0 and the running thread alone raises it. It
    // goes to 1 and 0 is returned. The wait releases the mutex, which lets ResumeThread in.
    DWORD previous = static_cast<DWORD>(state.m_SuspendCount++);
    state.m_Condition.wait(lock, [&] { return state.m_SuspendCount == 0; });
    return previous;
}

bool WaitForThread(ThreadHandle thread, DWORD timeoutMs)
{
    if (!thread)
        return false;
    SThreadState& state = *thread->m_State;
    if (state.m_Id == GetCurrentThreadId())
        return false;
    std::unique_lock<std::mutex> lock(state.m_Mutex);
    auto finished = [&] { return state.m_Finished; };
    // Taken as a number, kInfinite would be a limit of about 49.7 days. A timeout of 0 just
    // reports whether the thread has finished.
    if (timeoutMs == kInfinite) {
        state.m_Condition.wait(lock, finished);
        return true;
    }
    return state.m_Condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished);
}

bool GetExitCodeThread(ThreadHandle thread, DWORD* exitCode)
{
    if (!thread)
        return false;
    SThreadState& state = *thread->m_State;
    std::lock_guard<std::mutex> guard(state.m_Mutex);
    if (!state.m_Finished)
        return false;
    if (exitCode)
        *exitCode = state.m_ExitCode;
    return true;
}

// Joins or detaches before the delete, because destroying a std::thread that is still joinable
// ends the program. A detached thread keeps the state alive through its own shared pointer. The
// handle must not be used afterwards, and a thread still parked can no longer be resumed, as
// ResumeThread needs the handle.
void CloseThreadHandle(ThreadHandle thread)
{
    if (!thread)
        return;
    if (thread->m_NativeJoinable) {
        bool finished;
        {
            std::lock_guard<std::mutex> guard(thread->m_State->m_Mutex);
            finished = thread->m_State->m_Finished;
        }
        // Joining oneself would deadlock, and joining a running thread would block the caller.
        if (finished && !pthread_equal(thread->m_Native, pthread_self()))
            pthread_join(thread->m_Native, nullptr);
        else
            pthread_detach(thread->m_Native);
    }
    if (thread->m_Thread.joinable()) {
        bool finished;
        {
            std::lock_guard<std::mutex> guard(thread->m_State->m_Mutex);
            finished = thread->m_State->m_Finished;
        }
        // A finished thread is past its last use of the state; joining is instant.
        if (finished && thread->m_Thread.get_id() != std::this_thread::get_id())
            thread->m_Thread.join();
        else
            thread->m_Thread.detach();
    }
    delete thread;
}

DWORD GetThreadId(ThreadHandle thread)
{
    return thread ? thread->m_State->m_Id : 0;
}

DWORD GetCurrentThreadId()
{
    // Cached per thread, so later calls need no system call.
    thread_local DWORD t_Id = static_cast<DWORD>(syscall(SYS_gettid));
    return t_Id;
}

bool RaiseCurrentThreadPriority()
{
    // Linux keeps a nice value per thread; a lower one is a higher priority.
    constexpr int kRaisedNice = -5;
    const id_t self = static_cast<id_t>(::syscall(SYS_gettid));
    // -1 is a valid nice value, so errno, cleared first, is what tells an error apart.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, self);
    if (errno != 0)
        return false;
    // A thread already at -10, say, is left there; setting -5 would lower its priority.
    if (current <= kRaisedNice)
        return true;
    return ::setpriority(PRIO_PROCESS, self, kRaisedNice) == 0;
}

bool SetThreadName(DWORD threadId, const char* name)
{
    if (!name)
        return false;
    char shortName[kMaxThreadNameLength + 1];
    std::strncpy(shortName, name, kMaxThreadNameLength);
    // strncpy writes no NUL when name has 15 or more bytes.
    shortName[kMaxThreadNameLength] = '\0';
    if (threadId == kCurrentThread || threadId == GetCurrentThreadId())
        return pthread_setname_np(pthread_self(), shortName) == 0;
    FILE* comm = std::fopen(CommPath(threadId).c_str(), "w");
    if (!comm)
        return false;
    bool written = std::fputs(shortName, comm) >= 0;
    // The buffered text reaches the kernel at fclose at the latest, so its result counts too. It
    // comes first so that the file is closed even after a failed fputs.
    return std::fclose(comm) == 0 && written;
}

bool GetThreadName(DWORD threadId, char* buffer, uint32 bufferSize)
{
    if (!buffer || bufferSize == 0)
        return false;
    buffer[0] = '\0';
    if (threadId == kCurrentThread)
        threadId = GetCurrentThreadId();
    FILE* comm = std::fopen(CommPath(threadId).c_str(), "r");
    if (!comm)
        return false;
    bool read = std::fgets(buffer, static_cast<int>(bufferSize), comm) != nullptr;
    std::fclose(comm);
    if (!read)
        return false;
    buffer[std::strcspn(buffer, "\n")] = '\0';
    return true;
}

uint32 GetProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        // Counts the processors the affinity mask allows, which can be fewer than the machine has.
        // hardware_concurrency is the fallback and may itself return 0, hence the final 1.
        int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<uint32>(count);
    }
    unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

TlsKey AllocateTlsKey()
{
    pthread_key_t key;
    // No destructor is registered, so what the values point to is not freed at thread exit or by
    // FreeTlsKey.
    if (pthread_key_create(&key, nullptr) != 0)
        return kNoTlsKey;
    return TlsKey(key);
}

void FreeTlsKey(TlsKey key)
{
    if (key != kNoTlsKey)
        pthread_key_delete(pthread_key_t(key));
}

void* GetTlsValue(TlsKey key)
{
    return key == kNoTlsKey ? nullptr : pthread_getspecific(pthread_key_t(key));
}

bool SetTlsValue(TlsKey key, void* value)
{
    return key != kNoTlsKey && pthread_setspecific(pthread_key_t(key), value) == 0;
}

} // namespace Platform
