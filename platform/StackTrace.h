#pragma once
// Call stacks of the running process, for the crash log. The C library's
// backtrace gives the return addresses, dladdr the module and the nearest
// exported symbol, and the C++ runtime demangles the name. The debug
// information (read with libdw of elfutils) adds the source file and line,
// and names functions that are not exported; without debug information a
// frame keeps what dladdr found. Executables are linked with their symbols
// exported (see platform/CMakeLists.txt), so their functions have names
// even in a build without debug information.

#include "platform/PlatformTypes.h"

#include <functional>
#include <string>

namespace Platform {

// Deepest stack a walk records.
constexpr int32 kMaxStackFrames = 128;

// Stores at most maxFrames return addresses of the calling thread, the
// caller's own frame first after skip frames (this function itself is never
// included). Returns the number stored.
int32 CaptureStackTrace(void** frames, int32 maxFrames, int32 skip);

// The interrupted thread's stack from a signal handler's machine context
// (a ucontext_t): the first frame is the interrupted instruction itself, the
// others are return addresses of its callers. Without a usable context it
// is CaptureStackTrace of the caller. Returns the number stored; exact is
// set when the first frame is an instruction address, not a return address.
int32 CaptureStackTraceFromContext(const void* context, void** frames, int32 maxFrames, bool& exact);

struct SStackFrameInfo
{
    uint64 m_Address = 0;
    // Path of the module holding the address, empty when unknown.
    std::string m_ModulePath;
    uint64 m_ModuleBase = 0;
    // Demangled name of the nearest symbol below the address, empty when none.
    std::string m_Function;
    uint64 m_SymbolAddress = 0;
    // From the debug information: the source file (as compiled) and line; empty and 0 when unknown.
    std::string m_SourceFile;
    int32 m_SourceLine = 0;
};

// Module, symbol and source line of one address (give a return address
// minus one, so the call's line is found). False when no module holds it.
bool ResolveStackFrame(const void* address, SStackFrameInfo& info);
// Whether the process's debug information has been read: the first
// ResolveStackFrame reads it, nothing before.
bool IsDebugInformationRead();

// Demangles a C++ symbol name; other names come back unchanged.
std::string DemangleSymbol(const char* name);

struct SModuleInfo
{
    // Path of the module; the executable's own path for the main program.
    std::string m_Path;
    uint64 m_Base = 0;
    // Bytes from the base to the end of the highest loaded segment.
    uint64 m_Size = 0;
};

// Calls visit once for every module loaded into the process, main program first.
void EnumerateModules(const std::function<void(const SModuleInfo&)>& visit);

// Name of the user running the process, empty when unknown.
std::string GetCurrentUserName();

DWORD GetCurrentProcessId();

} // namespace Platform
