#include "platform/StackTrace.h"

#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Platform {

namespace {

std::string ExecutablePath()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace

int32 CaptureStackTrace(void** frames, int32 maxFrames, int32 skip)
{
    if (!frames || maxFrames <= 0)
        return 0;
    if (skip < 0)
        skip = 0;
    if (maxFrames > kMaxStackFrames)
        maxFrames = kMaxStackFrames;
    // One more for this function's own frame.
    void* raw[kMaxStackFrames + 64];
    int32 wanted = maxFrames + skip + 1;
    int32 capacity = static_cast<int32>(sizeof(raw) / sizeof(raw[0]));
    if (wanted > capacity)
        wanted = capacity;
    int32 count = backtrace(raw, wanted);
    int32 stored = 0;
    for (int32 i = skip + 1; i < count && stored < maxFrames; ++i)
        frames[stored++] = raw[i];
    return stored;
}

std::string DemangleSymbol(const char* name)
{
    if (!name)
        return std::string();
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !demangled) {
        std::free(demangled);
        return std::string(name);
    }
    std::string result(demangled);
    std::free(demangled);
    return result;
}

bool ResolveStackFrame(const void* address, SStackFrameInfo& info)
{
    info = SStackFrameInfo();
    info.m_Address = reinterpret_cast<uint64>(address);
    Dl_info dl{};
    if (!address || dladdr(address, &dl) == 0)
        return false;
    info.m_ModuleBase = reinterpret_cast<uint64>(dl.dli_fbase);
    if (dl.dli_fname && dl.dli_fname[0])
        info.m_ModulePath = dl.dli_fname;
    if (dl.dli_sname) {
        info.m_Function = DemangleSymbol(dl.dli_sname);
        info.m_SymbolAddress = reinterpret_cast<uint64>(dl.dli_saddr);
    }
    return true;
}

void EnumerateModules(const std::function<void(const SModuleInfo&)>& visit)
{
    std::vector<SModuleInfo> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* entry, size_t, void* data) -> int {
            SModuleInfo module;
            module.m_Base = entry->dlpi_addr;
            module.m_Path = entry->dlpi_name ? entry->dlpi_name : "";
            uint64 lowest = ~uint64(0);
            uint64 highest = 0;
            for (int i = 0; i < entry->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = entry->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                if (header.p_vaddr < lowest)
                    lowest = header.p_vaddr;
                if (header.p_vaddr + header.p_memsz > highest)
                    highest = header.p_vaddr + header.p_memsz;
            }
            if (highest > 0 && lowest != ~uint64(0)) {
                module.m_Base = entry->dlpi_addr + lowest;
                module.m_Size = highest - lowest;
            }
            static_cast<std::vector<SModuleInfo>*>(data)->push_back(module);
            return 0;
        },
        &modules);
    // The list is collected first so that visit may itself load or unload modules.
    bool first = true;
    for (SModuleInfo& module : modules) {
        if (first && module.m_Path.empty())
            module.m_Path = ExecutablePath();
        first = false;
        if (module.m_Path.empty())
            continue;
        visit(module);
    }
}

std::string GetCurrentUserName()
{
    passwd entry{};
    passwd* result = nullptr;
    char buffer[1024];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result && result->pw_name)
        return std::string(result->pw_name);
    return std::string();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

} // namespace Platform
