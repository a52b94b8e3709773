#pragma once
// The crash handler's call-stack walker: one process-wide StackWalker with
// every option on that writes its lines to the crash log, else to a C stream,
// else into a text. Walk errors are not reported: a crash log should show
// the frames that could be found rather than complaints about the others.

#include "engine/base/ZQString.h"
#include "engine/services/SingletonTemplate.h"
#include "engine/services/StackWalker.h"

#include <cstdio>

class CZQStackWalker : public StackWalker, public CSingletonTemplate<CZQStackWalker>, public CSingletonBase {
public:
    static constexpr const char* kCrashLogName = "QuorCrash.log";

    static CZQStackWalker* Instance() { return GetInstance(); }

    // Opens "QuorCrash.log" in folder (the working folder when null or
    // empty) for writing at its end, creating it when missing. Returns the
    // file descriptor, or -1.
    static int OpenCrashLog(const char* folder);
    // Closes a file from OpenCrashLog after flushing it to the disk.
    static bool CloseCrashLog(int file);

    // Walks the calling thread's stack into file (see ShowCallstack for
    // context); m_OutputFile is restored afterwards. False when the walk
    // failed or a write failed.
    bool WriteCallstackToFile(int file, const void* context);
    // Writes frames captured earlier (see ShowCapturedCallstack) into file,
    // as WriteCallstackToFile writes a walk.
    bool WriteCapturedCallstackToFile(int file, void* const* frames, int32 count, bool exact);

    // While not -1, every text goes to this file descriptor.
    int m_OutputFile = -1;
    // Used when no file is set.
    std::FILE* m_OutputStream = nullptr;
    // Used when neither a file nor a stream is set: the text is appended.
    CZQString* m_OutputText = nullptr;

protected:
    void OnDbgHelpErr(const char* function, DWORD error, uint64 address) override;
    void OnOutput(const char* text) override;

private:
    friend class CSingletonTemplate<CZQStackWalker>;
    CZQStackWalker();
    ~CZQStackWalker() override = default;
    template <class Show> bool WriteToFile(int file, Show show);

    bool m_WriteFailed = false;
};
