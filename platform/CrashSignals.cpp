#include "platform/CrashSignals.h"

#include "platform/StackTrace.h"
#include "platform/Thread.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Platform
{

namespace
{

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
// Room for the log's formatting and the stack walk after a stack overflow.
constexpr size_t kAlternateStackSize = 256 * 1024;
// Stack bytes above the stack pointer that a type-2 dump keeps.
constexpr uint64 kStackDumpLimit = 256 * 1024;
constexpr uint64 kChunk = 64 * 1024;
// The sanitizers keep their own marks in stack memory and their shadow among
// the writable mappings: a sanitized build neither scans the crashing stack
// nor writes memory ranges.
#if defined(QUOR_SANITIZED)
constexpr bool kDumpsMemory = false;
#else
constexpr bool kDumpsMemory = true;
#endif

std::atomic<CrashFilter> s_Filter{nullptr};
std::atomic<bool> s_HandlerInstalled{false};

// The crash handed from the signal handler to the crash-report thread. Its
// memory is set aside here: the handler only fills it.
struct SCrashReport
{
    // The process the thread and the pipes belong to: a forked process has
    // neither the thread nor a right to the parent's report.
    std::atomic<pid_t> m_Process{0};
    std::atomic<pid_t> m_Thread{0};
    // 0 free, 1 claimed by a crashing thread, 2 handed over, 3 done.
    std::atomic<int32> m_State{0};
    // The handler writes a byte to wake the thread; the thread writes one
    // when the filter returned, which every waiting handler polls for.
    int m_Wake[2] = {-1, -1};
    int m_Done[2] = {-1, -1};
    SCrashInfo m_Info;
    void* m_Frames[kMaxStackFrames] = {};
};
SCrashReport s_Report;
std::mutex s_ReportStart;

// Not through the thread-local cache of GetCurrentThreadId: a thread's first
// use of it may allocate, and the same number comes from the kernel.
DWORD SignalSafeThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

void* RunCrashReports(void*)
{
    // Signals meant for the process go to the other threads; a crash of
    // this one still reaches the handler.
    sigset_t others;
    sigfillset(&others);
    for (int signalNumber : kCrashSignals)
        sigdelset(&others, signalNumber);
    pthread_sigmask(SIG_BLOCK, &others, nullptr);
    s_Report.m_Thread.store(static_cast<pid_t>(SignalSafeThreadId()));
    const int wake = s_Report.m_Wake[0];
    for (;;) {
        char byte = 0;
        const ssize_t got = read(wake, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return nullptr;
        if (s_Report.m_State.load(std::memory_order_acquire) != 2)
            continue;
        if (CrashFilter filter = s_Filter.load())
            filter(&s_Report.m_Info);
        s_Report.m_State.store(3, std::memory_order_release);
        const char done = 1;
        while (write(s_Report.m_Done[1], &done, 1) < 0 && errno == EINTR) {
        }
        return nullptr;
    }
}

void ClosePipe(int (&ends)[2])
{
    for (int& end : ends) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

// Starts the crash-report thread of this process unless it runs; without
// it (no pipe, no thread) the handler runs the filter itself, as before.
void StartCrashReportThread()
{
    std::lock_guard<std::mutex> guard(s_ReportStart);
    const pid_t self = getpid();
    if (s_Report.m_Process.load() == self)
        return;
    // The parent's pipes after a fork: this process's copies are not used.
    s_Report.m_Process.store(0);
    s_Report.m_Thread.store(0);
    s_Report.m_State.store(0);
    ClosePipe(s_Report.m_Wake);
    ClosePipe(s_Report.m_Done);
    if (pipe2(s_Report.m_Wake, O_CLOEXEC) != 0)
        return;
    if (pipe2(s_Report.m_Done, O_CLOEXEC) != 0) {
        ClosePipe(s_Report.m_Wake);
        return;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, &RunCrashReports, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        ClosePipe(s_Report.m_Wake);
        ClosePipe(s_Report.m_Done);
        return;
    }
    pthread_setname_np(thread, "CrashReport");
    s_Report.m_Process.store(self);
}

// Waits, bounded, until the report thread's filter returned.
void WaitForCrashReport()
{
    pollfd done{};
    done.fd = s_Report.m_Done[0];
    done.events = POLLIN;
    int32 left = kCrashReportWaitMs;
    constexpr int32 kStepMs = 100;
    while (left > 0 && s_Report.m_State.load(std::memory_order_acquire) != 3) {
        const int32 step = left < kStepMs ? left : kStepMs;
        if (poll(&done, 1, step) > 0)
            break;
        left -= step;
    }
}

// True when the report thread ran the filter for this crash (or the wait
// for it ran out); false when the handler runs the filter itself: no report
// thread in this process, a crash of that thread, or a later crash.
bool HandOverCrash(const SCrashInfo& info)
{
    if (s_Report.m_Process.load() != getpid())
        return false;
    if (static_cast<DWORD>(s_Report.m_Thread.load()) == info.m_ThreadId)
        return false;
    int32 free = 0;
    if (!s_Report.m_State.compare_exchange_strong(free, 1)) {
        WaitForCrashReport();
        return false;
    }
    s_Report.m_Info = info;
    bool exact = false;
    s_Report.m_Info.m_FrameCount =
        CaptureStackTraceFromContext(info.m_Context, s_Report.m_Frames, kMaxStackFrames, exact);
    s_Report.m_Info.m_Frames = s_Report.m_Frames;
    s_Report.m_Info.m_FramesExact = exact;
    s_Report.m_State.store(2, std::memory_order_release);
    const char wake = 1;
    ssize_t written = 0;
    while ((written = write(s_Report.m_Wake[1], &wake, 1)) < 0 && errno == EINTR) {
    }
    if (written != 1) {
        // The thread can not be reached: this thread does the report.
        s_Report.m_State.store(3, std::memory_order_release);
        return false;
    }
    WaitForCrashReport();
    return true;
}

void OnCrashSignal(int signalNumber, siginfo_t* signalInfo, void* context)
{
    SCrashInfo info;
    info.m_Signal = signalNumber;
    info.m_Code = signalInfo ? signalInfo->si_code : 0;
    info.m_FaultAddress = signalInfo ? reinterpret_cast<uint64>(signalInfo->si_addr) : 0;
    info.m_Context = context;
    info.m_ThreadId = SignalSafeThreadId();
    if (CrashFilter filter = s_Filter.load()) {
        if (!HandOverCrash(info))
            filter(&info);
    }
    // The filter did not end the process: the signal's own action does.
    struct sigaction standard;
    std::memset(&standard, 0, sizeof(standard));
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signalNumber, &standard, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

void InstallSignalHandler()
{
    // The unwinder is loaded on its first use, which allocates: that use is
    // here, not in the handler.
    void* prime[4];
    CaptureStackTrace(prime, 4, 0);
    static char* s_AlternateStack = static_cast<char*>(std::malloc(kAlternateStackSize));
    if (s_AlternateStack) {
        stack_t stack;
        std::memset(&stack, 0, sizeof(stack));
        stack.ss_sp = s_AlternateStack;
        stack.ss_size = kAlternateStackSize;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnCrashSignal;
    // NODEFER: a crash inside the handling reaches the filter again, which
    // then ends the process instead of the kernel killing it silently.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kCrashSignals)
        sigaction(signalNumber, &action, nullptr);
}

bool WriteAll(int file, const void* data, uint64 size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<uint64>(written);
    }
    return true;
}

template <class T> bool WriteValue(int file, const T& value)
{
    return WriteAll(file, &value, sizeof(value));
}

bool WriteSectionHeader(int file, const char* tag, uint64 size)
{
    return WriteAll(file, tag, 4) && WriteValue(file, size);
}

// Writes memory that may hold unreadable pages: those become zeros.
bool WriteMemory(int file, uint64 address, uint64 size)
{
    static char s_Zeros[4096];
    while (size > 0) {
        const uint64 part = size < kChunk ? size : kChunk;
        const ssize_t written = write(file, reinterpret_cast<const void*>(address), part);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EFAULT) {
            const uint64 page = part < sizeof(s_Zeros) ? part : sizeof(s_Zeros);
            if (!WriteAll(file, s_Zeros, page))
                return false;
            address += page;
            size -= page;
            continue;
        }
        if (written <= 0)
            return false;
        address += static_cast<uint64>(written);
        size -= static_cast<uint64>(written);
    }
    return true;
}

struct SMapping
{
    uint64 m_Start = 0;
    uint64 m_End = 0;
    bool m_Readable = false;
    bool m_Writable = false;
    bool m_Special = false;
};

std::vector<SMapping> ReadMappings()
{
    std::vector<SMapping> mappings;
    const int file = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return mappings;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(file, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(file);
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(position, end - position);
        position = end + 1;
        unsigned long long start = 0;
        unsigned long long stop = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%llx-%llx %4s", &start, &stop, permissions) != 3)
            continue;
        SMapping mapping;
        mapping.m_Start = start;
        mapping.m_End = stop;
        mapping.m_Readable = permissions[0] == 'r';
        mapping.m_Writable = permissions[1] == 'w';
        mapping.m_Special = line.find("[vvar]") != std::string::npos || line.find("[vsyscall]") != std::string::npos;
        mappings.push_back(mapping);
    }
    return mappings;
}

uint64 StackPointer(const SCrashInfo* info)
{
    if (info && info->m_Context) {
        const ucontext_t* context = static_cast<const ucontext_t*>(info->m_Context);
#if defined(__x86_64__)
        return static_cast<uint64>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
        return static_cast<uint64>(context->uc_mcontext.sp);
#else
        (void)context;
#endif
    }
    // Without a context the dump starts at the current frame.
    return reinterpret_cast<uint64>(__builtin_frame_address(0));
}

} // namespace

CrashFilter SetUnhandledCrashFilter(CrashFilter filter)
{
    CrashFilter previous = s_Filter.exchange(filter);
    if (!s_HandlerInstalled.exchange(true))
        InstallSignalHandler();
    StartCrashReportThread();
    return previous;
}

void EndProcessAfterCrash(int32 exitCode)
{
    std::fflush(stdout);
    _exit(exitCode);
}

bool WriteCrashDump(int file, const SCrashInfo* info, int32 dumpType)
{
    if (dumpType < 1 || dumpType > 3)
        return true;
    const DWORD threadId = info ? info->m_ThreadId : GetCurrentThreadId();
    bool ok = WriteAll(file, "QDMP", 4) && WriteValue(file, uint32(1)) && WriteValue(file, static_cast<uint32>(dumpType)) &&
              WriteValue(file, info ? info->m_Signal : 0) && WriteValue(file, info ? info->m_Code : 0) &&
              WriteValue(file, info ? info->m_FaultAddress : uint64(0)) && WriteValue(file, threadId) &&
              WriteValue(file, static_cast<uint32>(getpid()));
    if (!ok)
        return false;

    if (info && info->m_Context) {
        const ucontext_t* context = static_cast<const ucontext_t*>(info->m_Context);
        if (!WriteSectionHeader(file, "REGS", sizeof(context->uc_mcontext)) ||
            !WriteAll(file, &context->uc_mcontext, sizeof(context->uc_mcontext)))
            return false;
    }

    void* walked[kMaxStackFrames];
    void* const* frames = walked;
    int32 frameCount = 0;
    if (info && info->m_Frames) {
        frames = info->m_Frames;
        frameCount = info->m_FrameCount;
    } else {
        frameCount = CaptureStackTrace(walked, kMaxStackFrames, 0);
    }
    if (!WriteSectionHeader(file, "FRAM", static_cast<uint64>(frameCount) * 8))
        return false;
    for (int32 i = 0; i < frameCount; ++i) {
        if (!WriteValue(file, reinterpret_cast<uint64>(frames[i])))
            return false;
    }

    std::vector<SModuleInfo> modules;
    EnumerateModules([&modules](const SModuleInfo& module) { modules.push_back(module); });
    const std::vector<SMapping> mappings = ReadMappings();

    // The stack of the crashing thread, from its stack pointer upwards.
    uint64 stackStart = 0;
    uint64 stackEnd = 0;
    if (dumpType >= 2 && kDumpsMemory) {
        const uint64 sp = StackPointer(info) & ~uint64(15);
        for (const SMapping& mapping : mappings) {
            if (mapping.m_Readable && sp >= mapping.m_Start && sp < mapping.m_End) {
                stackStart = sp;
                stackEnd = mapping.m_End - sp > kStackDumpLimit ? sp + kStackDumpLimit : mapping.m_End;
                break;
            }
        }
    }

    std::vector<bool> keep(modules.size(), true);
    if (dumpType == 2) {
        auto refers = [&](const SModuleInfo& module, uint64 value) {
            return value >= module.m_Base && value < module.m_Base + module.m_Size;
        };
        for (size_t m = 0; m < modules.size(); ++m) {
            bool referenced = false;
            for (int32 i = 0; i < frameCount && !referenced; ++i)
                referenced = refers(modules[m], reinterpret_cast<uint64>(frames[i]));
            for (uint64 at = stackStart; at + 8 <= stackEnd && !referenced; at += 8)
                referenced = refers(modules[m], *reinterpret_cast<const uint64*>(at));
            keep[m] = referenced;
            if (!referenced)
                std::printf(kExcludedModuleFormat, modules[m].m_Path.c_str());
        }
        std::fflush(stdout);
    }

    uint64 moduleBytes = 0;
    for (size_t m = 0; m < modules.size(); ++m) {
        if (keep[m])
            moduleBytes += 8 + 8 + 4 + modules[m].m_Path.size();
    }
    if (!WriteSectionHeader(file, "MODL", moduleBytes))
        return false;
    for (size_t m = 0; m < modules.size(); ++m) {
        if (!keep[m])
            continue;
        const uint32 length = static_cast<uint32>(modules[m].m_Path.size());
        if (!WriteValue(file, modules[m].m_Base) || !WriteValue(file, modules[m].m_Size) || !WriteValue(file, length) ||
            !WriteAll(file, modules[m].m_Path.data(), length))
            return false;
    }

    auto writeRange = [file](uint64 start, uint64 end) {
        return WriteSectionHeader(file, "MEMR", 8 + (end - start)) && WriteValue(file, start) &&
               WriteMemory(file, start, end - start);
    };
    if (dumpType == 2 && stackEnd > stackStart && !writeRange(stackStart, stackEnd))
        return false;
    if (dumpType == 3 && kDumpsMemory) {
        for (const SMapping& mapping : mappings) {
            if (mapping.m_Readable && mapping.m_Writable && !mapping.m_Special &&
                !writeRange(mapping.m_Start, mapping.m_End))
                return false;
        }
    }
    return WriteSectionHeader(file, "END ", 0);
}

bool ReadCrashDump(const std::string& bytes, SCrashDumpSummary& summary)
{
    summary = SCrashDumpSummary();
    constexpr size_t kHeaderSize = 4 + 4 + 4 + 4 + 4 + 8 + 4 + 4;
    if (bytes.size() < kHeaderSize || bytes.compare(0, 4, "QDMP") != 0)
        return false;
    auto read32 = [&bytes](size_t at) {
        uint32 value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    if (read32(4) != 1)
        return false;
    summary.m_DumpType = static_cast<int32>(read32(8));
    summary.m_Signal = static_cast<int32>(read32(12));
    summary.m_ThreadId = read32(28);
    size_t position = kHeaderSize;
    while (position + 12 <= bytes.size()) {
        const std::string tag = bytes.substr(position, 4);
        uint64 size = 0;
        std::memcpy(&size, bytes.data() + position + 4, 8);
        position += 12;
        if (size > bytes.size() - position)
            return false;
        if (tag == "REGS") {
            summary.m_HasRegisters = true;
        } else if (tag == "FRAM") {
            summary.m_FrameCount = static_cast<int32>(size / 8);
        } else if (tag == "MODL") {
            size_t at = position;
            while (at + 20 <= position + size) {
                const uint32 length = read32(at + 16);
                at += 20 + length;
                ++summary.m_ModuleCount;
            }
        } else if (tag == "MEMR") {
            ++summary.m_MemoryRangeCount;
            summary.m_MemoryBytes += size - 8;
        } else if (tag == "END ") {
            summary.m_Complete = true;
            return position + size == bytes.size();
        }
        position += size;
    }
    return false;
}

} // namespace Platform
