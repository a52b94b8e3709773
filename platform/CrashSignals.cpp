#include "platform/CrashSignals.h"

#include "platform/StackTrace.h"
#include "platform/Thread.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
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

void OnCrashSignal(int signalNumber, siginfo_t* signalInfo, void* context)
{
    SCrashInfo info;
    info.m_Signal = signalNumber;
    info.m_Code = signalInfo ? signalInfo->si_code : 0;
    info.m_FaultAddress = signalInfo ? reinterpret_cast<uint64>(signalInfo->si_addr) : 0;
    info.m_Context = context;
    info.m_ThreadId = GetCurrentThreadId();
    if (CrashFilter filter = s_Filter.load())
        filter(&info);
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

    void* frames[kMaxStackFrames];
    const int32 frameCount = CaptureStackTrace(frames, kMaxStackFrames, 0);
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
