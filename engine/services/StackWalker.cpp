/*
 * Turns a list of code addresses into text lines by way of virtual notices. ShowCallstack captures
 * the addresses itself and ShowCapturedCallstack is given them; both must pass CanWalk and then
 * share ShowFrames, which sends the notices in a fixed order: set-up, modules, frames, end. The
 * default notices build their lines with Format. Nothing is kept between walks except the options,
 * the symbol path and the process id set by the constructor.
 */
#include "engine/services/StackWalker.h"

#include "platform/DebugOutput.h"
#include "platform/StackTrace.h"
#include "platform/Thread.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace {

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0)
        return std::string();
    // vsnprintf returns the full length without the terminator, so 511 characters still fit and
    // 512 take the second pass.
    if (static_cast<size_t>(n) < sizeof(buffer))
        return std::string(buffer, static_cast<size_t>(n));
    // One character more for the terminator vsnprintf writes; the resize below takes it off again.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(n));
    return text;
}

} // namespace

StackWalker::StackWalker(int32 options, const char* symbolPath, DWORD processId, void*)
    : m_Options(options), m_SymbolPath(symbolPath ? symbolPath : ""),
      m_ProcessId(processId ? processId : Platform::GetCurrentProcessId())
{
}

StackWalker::~StackWalker() = default;

bool StackWalker::CanWalk(DWORD threadId)
{
    if (threadId != 0 && threadId != Platform::GetCurrentThreadId()) {
        OnDbgHelpErr("ShowCallstack: only the calling thread can be walked", 0, 0);
        return false;
    }
    if (m_ProcessId != Platform::GetCurrentProcessId()) {
        OnDbgHelpErr("ShowCallstack: only the own process can be walked", 0, 0);
        return false;
    }
    return true;
}

bool StackWalker::CheckCallstack(DWORD threadId)
{
    if (!CanWalk(threadId))
        return false;
    void* frames[Platform::kMaxStackFrames];
    return Platform::CaptureStackTrace(frames, Platform::kMaxStackFrames, 0) > 0;
}

// Must stay out of line: the capture skips one frame, and if this function were inlined, the
// skipped frame would be the caller's.
__attribute__((noinline)) bool StackWalker::ShowCallstack(DWORD threadId, const void* context)
{
    if (!CanWalk(threadId))
        return false;

    void* frames[Platform::kMaxStackFrames];
    // Without a context: skip this function, so the first frame reported is our caller.
    bool exact = false;
    const int32 count = context ? Platform::CaptureStackTraceFromContext(context, frames, Platform::kMaxStackFrames, exact)
                                : Platform::CaptureStackTrace(frames, Platform::kMaxStackFrames, 1);
    return ShowFrames(frames, count, exact);
}

bool StackWalker::ShowCapturedCallstack(void* const* frames, int32 count, bool exact)
{
    // Thread 0 passes the thread check on any thread, so only the process is really tested here.
    if (!CanWalk(0))
        return false;
    // A null list counts as empty and takes the failure path of ShowFrames.
    return ShowFrames(frames, frames ? count : 0, exact);
}

bool StackWalker::ShowFrames(void* const* frames, int32 count, bool exact)
{
    std::string searchPath = m_SymbolPath.empty() ? std::string("(debug information and exported symbols)") : m_SymbolPath;
    OnSymInit(searchPath.c_str(), static_cast<DWORD>(m_Options), Platform::GetCurrentUserName().c_str());

    if (m_Options & STACKWALK_MODULES) {
        Platform::EnumerateModules([this](const Platform::SModuleInfo& module) {
            std::string name = BaseName(module.m_Path);
            OnLoadModule(module.m_Path.c_str(), name.c_str(), module.m_Base, static_cast<DWORD>(module.m_Size), 0,
                "exports", module.m_Path.c_str(), 0);
        });
    }

    // Checked only after the set-up and module notices, so a failed walk still reports those; no
    // LastEntry follows it.
    if (count <= 0) {
        OnDbgHelpErr("CaptureStackTrace", 0, 0);
        return false;
    }

    for (int32 i = 0; i < count; ++i) {
        SCallstackEntry entry;
        entry.m_Offset = reinterpret_cast<uint64>(frames[i]);
        // A return address may already lie in the next function or line; look
        // one byte back. The interrupted instruction itself is looked up as it is.
        Platform::SStackFrameInfo info;
        const char* lookup = static_cast<const char*>(frames[i]);
        // A five-byte call at 0x1000 returns to 0x1005, and 0x1004 still lies inside the call.
        // m_Offset keeps 0x1005, so the printed address and the offset from the symbol are those
        // of the return address, not of the look-up.
        if (lookup && !(exact && i == 0))
            --lookup;
        if (Platform::ResolveStackFrame(lookup, info)) {
            entry.m_LoadedImageName = info.m_ModulePath;
            entry.m_ModuleName = BaseName(info.m_ModulePath);
            entry.m_BaseOfImage = info.m_ModuleBase;
            if ((m_Options & STACKWALK_SYMBOLS) && !info.m_Function.empty()) {
                entry.m_Name = info.m_Function;
                entry.m_OffsetFromSymbol = entry.m_Offset - info.m_SymbolAddress;
            }
            if ((m_Options & STACKWALK_LINES) && !info.m_SourceFile.empty()) {
                entry.m_LineFileName = info.m_SourceFile;
                entry.m_LineNumber = info.m_SourceLine;
            }
        } else {
            // The frame is still reported below, with only its address filled in.
            OnDbgHelpErr("ResolveStackFrame", 0, entry.m_Offset);
        }
        OnCallstackEntry(i == 0 ? FirstEntry : NextEntry, entry);
    }
    OnCallstackEntry(LastEntry, SCallstackEntry());
    return true;
}

void StackWalker::OnSymInit(const char* searchPath, DWORD symOptions, const char* userName)
{
    Output(Format("SymInit: search path '%s', options 0x%x, user '%s', process %u\n", searchPath ? searchPath : "",
        symOptions, userName ? userName : "", m_ProcessId));
}

void StackWalker::OnLoadModule(const char* imagePath, const char* moduleName, uint64 baseAddress, DWORD size,
    DWORD result, const char* symbolType, const char* symbolFile, uint64 fileVersion)
{
    std::string line = Format("%s:%s (0x%016" PRIx64 "), size: %u (result: %u), symbols: %s '%s'",
        imagePath ? imagePath : "", moduleName ? moduleName : "", baseAddress, size, result,
        symbolType ? symbolType : "", symbolFile ? symbolFile : "");
    // The version packs four 16-bit parts, highest first: 0x0001000200030004 prints as 1.2.3.4.
    // ShowFrames passes 0, so its module lines carry no version.
    if ((m_Options & STACKWALK_FILE_VERSIONS) && fileVersion != 0) {
        line += Format(", version %u.%u.%u.%u", static_cast<uint32>(fileVersion >> 48),
            static_cast<uint32>((fileVersion >> 32) & 0xFFFF), static_cast<uint32>((fileVersion >> 16) & 0xFFFF),
            static_cast<uint32>(fileVersion & 0xFFFF));
    }
    line += "\n";
    Output(line);
}

// Picks the most exact form the entry allows: source file and line, else module and offset from
// the function, else the offset from the module's base. For a frame that was not resolved the base
// is 0, so that last offset equals the address. The closing entry and null addresses print
// nothing.
void StackWalker::OnCallstackEntry(ECallstackEntryType type, const SCallstackEntry& entry)
{
    if (type == LastEntry || entry.m_Offset == 0)
        return;
    const char* function = entry.m_Name.empty() ? "(function-name not available)" : entry.m_Name.c_str();
    const char* module = entry.m_ModuleName.empty() ? "(module-name not available)" : entry.m_ModuleName.c_str();
    if (!entry.m_LineFileName.empty()) {
        Output(Format("%s (%d): %s\n", entry.m_LineFileName.c_str(), entry.m_LineNumber, function));
    } else if (!entry.m_Name.empty()) {
        Output(Format("0x%016" PRIx64 " (%s): %s + 0x%" PRIx64 "\n", entry.m_Offset, module, function,
            entry.m_OffsetFromSymbol));
    } else {
        Output(Format("0x%016" PRIx64 " (%s): %s (module offset 0x%" PRIx64 ")\n", entry.m_Offset, module, function,
            entry.m_Offset - entry.m_BaseOfImage));
    }
}

void StackWalker::OnDbgHelpErr(const char* function, DWORD error, uint64 address)
{
    Output(Format("ERROR: %s, code %u (address 0x%016" PRIx64 ")\n", function ? function : "", error, address));
}

void StackWalker::OnOutput(const char* text)
{
    Platform::OutputDebugString(text);
}
