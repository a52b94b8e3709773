#pragma once
// Call-stack walker for crash logs and start-up checks. A walk reports what
// it finds through a fixed set of virtual notices, and every default notice
// formats one line and passes it to OnOutput, so a subclass picks where the
// text goes by overriding OnOutput alone (the crash walker writes to its log).
//
// On Linux the stack comes from platform/StackTrace: return addresses, the
// module, the function and, from the debug information, the source line of
// each. Only the calling thread can be walked (a crash is walked on the
// crashing thread, from its signal context); file versions are not
// available and stay empty.

#include "platform/PlatformTypes.h"

#include <string>

// Bits of the options word.
constexpr int32 STACKWALK_SYMBOLS = 0x1;
constexpr int32 STACKWALK_LINES = 0x2;
constexpr int32 STACKWALK_MODULES = 0x4;
constexpr int32 STACKWALK_FILE_VERSIONS = 0x8;
constexpr int32 STACKWALK_VERBOSE = 0xF;

class StackWalker {
public:
    enum ECallstackEntryType { FirstEntry, NextEntry, LastEntry };

    struct SCallstackEntry {
        uint64 m_Offset = 0;
        // Demangled function name, empty when no symbol covers the address.
        std::string m_Name;
        uint64 m_OffsetFromSymbol = 0;
        std::string m_LineFileName;
        int32 m_LineNumber = 0;
        std::string m_ModuleName;
        std::string m_LoadedImageName;
        uint64 m_BaseOfImage = 0;
    };

    // options: the STACKWALK_ bits; symbolPath is reported only; processId
    // 0 and process null mean the current process, the only one supported.
    explicit StackWalker(int32 options = STACKWALK_VERBOSE, const char* symbolPath = nullptr, DWORD processId = 0,
        void* process = nullptr);
    virtual ~StackWalker();
    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;

    // Walks the stack of the calling thread: the set-up line, one line per
    // loaded module (with STACKWALK_MODULES) and one per frame, the caller of
    // ShowCallstack first, or with a context (a signal handler's machine
    // context) the interrupted instruction first. threadId must be 0 or the
    // caller's own thread id. False when nothing could be walked.
    bool ShowCallstack(DWORD threadId = 0, const void* context = nullptr);
    // Reports frames captured earlier, on the thread they belong to (a crash
    // signal's, from its context), as ShowCallstack reports its walk; exact
    // as Platform::CaptureStackTraceFromContext sets it. Any thread may call it.
    bool ShowCapturedCallstack(void* const* frames, int32 count, bool exact);
    // Whether a walk of the calling thread finds frames, with the checks of
    // ShowCallstack but no output and no symbol look-up: the debug
    // information is read at the first ShowCallstack, not by this check.
    bool CheckCallstack(DWORD threadId = 0);

    int32 GetOptions() const { return m_Options; }

protected:
    // After the symbol set-up.
    virtual void OnSymInit(const char* searchPath, DWORD symOptions, const char* userName);
    // For each loaded module.
    virtual void OnLoadModule(const char* imagePath, const char* moduleName, uint64 baseAddress, DWORD size,
        DWORD result, const char* symbolType, const char* symbolFile, uint64 fileVersion);
    // For each frame; LastEntry once after the last frame, with an empty entry.
    virtual void OnCallstackEntry(ECallstackEntryType type, const SCallstackEntry& entry);
    // A step of the walk failed.
    virtual void OnDbgHelpErr(const char* function, DWORD error, uint64 address);
    // Every line of text the notices produce.
    virtual void OnOutput(const char* text);

private:
    void Output(const std::string& text) { OnOutput(text.c_str()); }
    bool CanWalk(DWORD threadId);
    bool ShowFrames(void* const* frames, int32 count, bool exact);

    int32 m_Options;
    std::string m_SymbolPath;
    DWORD m_ProcessId;
};
