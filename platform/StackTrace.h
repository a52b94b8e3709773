#pragma once
// Call stacks of the running process, for the crash log. The C library's
// backtrace gives the return addresses, dladdr the module and the nearest
// exported symbol, and the C++ runtime demangles the name. Symbols of the
// executable are found only because executables are linked with their symbols
// exported (see platform/CMakeLists.txt); source lines would need the debug
// information parsed and are not offered.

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

struct SStackFrameInfo
{
    uint64 m_Address = 0;
    // Path of the module holding the address, empty when unknown.
    std::string m_ModulePath;
    uint64 m_ModuleBase = 0;
    // Demangled name of the nearest symbol below the address, empty when none.
    std::string m_Function;
    uint64 m_SymbolAddress = 0;
};

// Module and symbol of one address. False when no module holds it.
bool ResolveStackFrame(const void* address, SStackFrameInfo& info);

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
