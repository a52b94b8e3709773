#pragma once
// Crash signals and crash dumps. The game's crash handling was built around
// process-wide "unhandled exception" filters; here a crash is a fatal signal
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS), and one signal handler
// runs the filter installed last. Unhandled C++ exceptions end in abort and so
// reach the same filter. The handler runs on an alternate stack for the
// installing thread, so a stack overflow there still leaves room to write the
// log. When the filter returns, the signal's default action ends the process.
//
// A filter formats text, reads debug information and writes files, which
// allocates: not allowed in a signal handler (the crash may have happened
// inside the allocator). So the handler does only what is safe there: it
// captures the crashing thread's frames into memory set aside at
// installation, hands the crash through a pipe to the crash-report thread
// started then, and waits for it (bounded). The filter runs on that thread
// while the crashing thread, its stack and its machine context stay as they
// were. Only the first crash is handed over; a crash on another thread
// meanwhile waits for that report and then runs the filter itself, as does
// a crash of the report thread (a filter then only ends the process).
//
// The dump is a small file of our own instead of the platform's mini dump:
//   header   "QDMP", u32 version 1, u32 dump type, i32 signal, i32 signal code,
//            u64 fault address, u32 thread id, u32 process id
//   sections 4-character tag, u64 payload size, payload:
//            "REGS" the machine registers of the crash (raw general registers)
//            "FRAM" u64 return addresses of the crashing thread, innermost first
//            "MODL" per module: u64 base, u64 size, u32 path length, path bytes
//            "MEMR" u64 address, then the bytes of that memory range
//            "END " empty, last
// Type 1 holds registers, frames and every module; type 2 adds the crashing
// thread's stack memory and keeps only the modules that memory refers to;
// type 3 adds every writable memory range of the process. A sanitizer build
// writes no memory ranges (the sanitizers' own marks and shadow memory lie
// there); its type 2 keeps the modules its frames refer to.

#include "platform/PlatformTypes.h"

#include <string>

namespace Platform
{

struct SCrashInfo
{
    int32 m_Signal = 0;
    int32 m_Code = 0;
    uint64 m_FaultAddress = 0;
    // The machine context of the interrupted code (a ucontext_t), or null.
    const void* m_Context = nullptr;
    DWORD m_ThreadId = 0;
    // The crashing thread's frames, captured in the signal handler from the
    // context (the interrupted instruction first when m_FramesExact); null
    // when the filter runs on the crashing thread and can walk it itself.
    void* const* m_Frames = nullptr;
    int32 m_FrameCount = 0;
    bool m_FramesExact = false;
};

// A filter returns when it is done; the process then ends by the signal.
using CrashFilter = int32 (*)(const SCrashInfo* info);

// How long a crash signal waits for the crash-report thread's filter.
constexpr int32 kCrashReportWaitMs = 60000;

// Installs filter as the one the crash signals run and returns the one it
// replaces (null at first). The signal handler is installed on the first
// call; the crash-report thread is started then (and again in a forked
// process, which has no copy of it).
CrashFilter SetUnhandledCrashFilter(CrashFilter filter);

// Ends the process at once with this exit code, without exit-time routines:
// after a crash they may wait on locks the crashed code holds.
[[noreturn]] void EndProcessAfterCrash(int32 exitCode);

// Modules a type-2 dump leaves out are named on standard output this way.
constexpr const char* kExcludedModuleFormat = "Excluding module: %s \n";

// Writes a dump of the given type (1, 2 or 3; any other writes nothing) to
// an open file. False when a write failed.
bool WriteCrashDump(int file, const SCrashInfo* info, int32 dumpType);

// Parsed sections of a dump, for tests and tools.
struct SCrashDumpSummary
{
    int32 m_DumpType = 0;
    int32 m_Signal = 0;
    DWORD m_ThreadId = 0;
    bool m_HasRegisters = false;
    int32 m_FrameCount = 0;
    int32 m_ModuleCount = 0;
    int32 m_MemoryRangeCount = 0;
    uint64 m_MemoryBytes = 0;
    bool m_Complete = false;
};
// False when the bytes are no dump or are cut short.
bool ReadCrashDump(const std::string& bytes, SCrashDumpSummary& summary);

} // namespace Platform
