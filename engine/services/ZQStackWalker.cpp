/*
 * Routes the text of a stack walk to one chosen output. The two write methods wrap their walk in
 * WriteToFile, which sets the output file for its duration, while OnOutput receives the lines and
 * notes failed writes. Opening and closing the log are separate static steps, so one descriptor
 * can serve several walks.
 */
#include "engine/services/ZQStackWalker.h"

#include "platform/File.h"

#include <cstring>
#include <string>

CZQStackWalker::CZQStackWalker() : StackWalker(STACKWALK_VERBOSE, nullptr, 0, nullptr) {}

int CZQStackWalker::OpenCrashLog(const char* folder)
{
    std::string path;
    if (folder && folder[0]) {
        path = Platform::ToNativePath(folder);
        if (path.back() != '/')
            path += '/';
    }
    path += kCrashLogName;
    int file = Platform::OpenFile(path.c_str(), false, true, Platform::FILE_OPEN_ALWAYS);
    if (file < 0)
        return -1;
    // Moves to the end so that a new report follows the earlier ones instead of overwriting them.
    if (Platform::SeekFile(file, 0, 2) < 0) {
        Platform::CloseFile(file);
        return -1;
    }
    return file;
}

bool CZQStackWalker::CloseCrashLog(int file)
{
    if (file < 0)
        return false;
    bool synced = Platform::SyncFile(file);
    // The descriptor is closed even when the flush failed; the result tells only about the flush.
    Platform::CloseFile(file);
    return synced;
}

template <class Show> bool CZQStackWalker::WriteToFile(int file, Show show)
{
    if (file < 0)
        return false;
    // The earlier output is put back after the walk, and the failure flag starts clear so that an
    // old write error does not count against this walk.
    int previous = m_OutputFile;
    m_OutputFile = file;
    m_WriteFailed = false;
    bool walked = show();
    m_OutputFile = previous;
    return walked && !m_WriteFailed;
}

bool CZQStackWalker::WriteCallstackToFile(int file, const void* context)
{
    return WriteToFile(file, [&] { return ShowCallstack(0, context); });
}

bool CZQStackWalker::WriteCapturedCallstackToFile(int file, void* const* frames, int32 count, bool exact)
{
    return WriteToFile(file, [&] { return ShowCapturedCallstack(frames, count, exact); });
}

void CZQStackWalker::OnDbgHelpErr(const char*, DWORD, uint64) {}

void CZQStackWalker::OnOutput(const char* text)
{
    if (!text)
        return;
    if (m_OutputFile != -1) {
        size_t length = std::strlen(text);
        // A short write counts as a failure too, but the walk goes on and later lines are still
        // tried.
        if (Platform::WriteFile(m_OutputFile, text, length) != static_cast<int64>(length))
            m_WriteFailed = true;
    } else if (m_OutputStream) {
        std::fputs(text, m_OutputStream);
    } else if (m_OutputText) {
        m_OutputText->AppendChars(text);
    }
}
