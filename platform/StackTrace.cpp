#include "platform/StackTrace.h"

#include <cstdlib>
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <ucontext.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

#include <mutex>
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

// One debug-information session for the process; its module list is read
// again when an address lies in no module it knows (a library loaded later).
class CDebugInfo
{
public:
    static CDebugInfo& Instance()
    {
        static CDebugInfo s_Instance;
        return s_Instance;
    }

    // Fills the function (with its start) and the source line of the address
    // from the debug information, each where it is known; false when no
    // module of the process holds the address.
    bool IsRead()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Session != nullptr;
    }

    bool LookUp(uint64 address, SStackFrameInfo& info)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Session && !Open())
            return false;
        Dwfl_Module* module = dwfl_addrmodule(m_Session, address);
        if (!module) {
            Report();
            module = dwfl_addrmodule(m_Session, address);
        }
        if (!module)
            return false;
        // The symbol table also names functions that are not exported.
        GElf_Off offset = 0;
        GElf_Sym symbol;
        if (const char* name = dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr)) {
            info.m_Function = DemangleSymbol(name);
            info.m_SymbolAddress = address - offset;
        }
        int lineNumber = 0;
        Dwfl_Line* source = dwfl_module_getsrc(module, address);
        const char* fileName = source ? dwfl_lineinfo(source, nullptr, &lineNumber, nullptr, nullptr, nullptr) : nullptr;
        if (fileName) {
            info.m_SourceFile = fileName;
            info.m_SourceLine = lineNumber;
        }
        return true;
    }

private:
    CDebugInfo()
    {
        m_Callbacks.find_elf = dwfl_linux_proc_find_elf;
        m_Callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
        m_Callbacks.section_address = nullptr;
        m_Callbacks.debuginfo_path = nullptr;
    }
    // Kept for the whole process: a crash may need it at any time.
    ~CDebugInfo() = default;

    bool Open()
    {
        m_Session = dwfl_begin(&m_Callbacks);
        if (!m_Session)
            return false;
        Report();
        return true;
    }
    void Report()
    {
        dwfl_report_begin(m_Session);
        dwfl_linux_proc_report(m_Session, getpid());
        dwfl_report_end(m_Session, nullptr, nullptr);
    }

    std::mutex m_Lock;
    Dwfl_Callbacks m_Callbacks {};
    Dwfl* m_Session = nullptr;
};

uint64 InstructionPointer(const void* context)
{
#if defined(__x86_64__)
    return static_cast<uint64>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uint64>(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

} // namespace

int32 CaptureStackTraceFromContext(const void* context, void** frames, int32 maxFrames, bool& exact)
{
    exact = false;
    if (!frames || maxFrames <= 0)
        return 0;
    if (maxFrames > kMaxStackFrames)
        maxFrames = kMaxStackFrames;
    void* raw[kMaxStackFrames + 64];
    const int32 count = backtrace(raw, static_cast<int32>(sizeof(raw) / sizeof(raw[0])));
    const uint64 interrupted = context ? InstructionPointer(context) : 0;
    if (interrupted == 0) {
        int32 stored = 0;
        for (int32 i = 1; i < count && stored < maxFrames; ++i)
            frames[stored++] = raw[i];
        return stored;
    }
    // The unwinder steps through the signal frame, so the interrupted
    // instruction is among the addresses; the handler's frames lie before it.
    int32 first = -1;
    for (int32 i = 0; i < count && first < 0; ++i)
        if (reinterpret_cast<uint64>(raw[i]) == interrupted)
            first = i;
    exact = true;
    int32 stored = 0;
    frames[stored++] = reinterpret_cast<void*>(interrupted);
    if (first < 0)
        return stored;
    for (int32 i = first + 1; i < count && stored < maxFrames; ++i)
        frames[stored++] = raw[i];
    return stored;
}

__attribute__((noinline)) int32 CaptureStackTrace(void** frames, int32 maxFrames, int32 skip)
{
    if (!frames || maxFrames <= 0)
        return 0;
    if (skip < 0)
        skip = 0;
    if (maxFrames > kMaxStackFrames)
        maxFrames = kMaxStackFrames;
    // Room for this function's own frame and a sanitizer's.
    void* raw[kMaxStackFrames + 64];
    int32 wanted = maxFrames + skip + 2;
    int32 capacity = static_cast<int32>(sizeof(raw) / sizeof(raw[0]));
    if (wanted > capacity)
        wanted = capacity;
    int32 count = backtrace(raw, wanted);
    // The caller's frame is the one holding this function's return address;
    // frames inside the capture (a sanitizer's wrapper of backtrace) come
    // before it. Only when it is not found is this function's frame the
    // only one skipped.
    void* const caller = __builtin_extract_return_addr(__builtin_return_address(0));
    int32 first = 1;
    for (int32 i = 0; i < count; ++i) {
        if (raw[i] == caller) {
            first = i;
            break;
        }
    }
    int32 stored = 0;
    for (int32 i = first + skip; i < count && stored < maxFrames; ++i)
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

bool IsDebugInformationRead()
{
    return CDebugInfo::Instance().IsRead();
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
    CDebugInfo::Instance().LookUp(info.m_Address, info);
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
