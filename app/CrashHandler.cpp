#include "app/CrashHandler.h"

#include "app/InitFile.h"
#include "app/Console.h"
#include "app/MainControl.h"
#include "engine/services/ZQStackWalker.h"
#include "platform/CrashSignals.h"
#include "platform/File.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

int32 g_CallStackAvailable = 1;

namespace
{

Platform::CrashFilter s_BeforeEndingFilter = nullptr;
Platform::CrashFilter s_BeforeCrashFilter = nullptr;

// 0 no crash yet, 1 being handled, 2 handled.
std::atomic<int32> s_CrashState{0};
std::atomic<DWORD> s_HandlingThread{0};

int32 EndingFilter(const Platform::SCrashInfo*)
{
    Platform::EndProcessAfterCrash(-1);
}

int32 CrashFilter(const Platform::SCrashInfo* info)
{
    HandleCrash(info);
    // The filter before this one is the ending filter.
    return s_BeforeCrashFilter ? s_BeforeCrashFilter(info) : 0;
}

Platform::SLocalTime CrashTime()
{
    Platform::SLocalTime time;
    if (!Platform::GetLocalTime(time))
        time = Platform::SLocalTime();
    return time;
}

std::string VersionText()
{
    return CMainControl::GetVersionText().GetString();
}

// A thread that holds the console's lock (or died holding it) must not stop
// the crash log: after this wait the log goes without the console's lines.
constexpr int32 kConsoleLockWaitMs = 100;

std::vector<CZQString> VisibleConsoleLines()
{
    std::vector<CZQString> lines;
    if (CConsole* console = CConsole::GetInstance())
        console->GetVisibleLinesBounded(lines, kConsoleLockWaitMs);
    return lines;
}

bool WriteText(int file, const std::string& text)
{
    return Platform::WriteFile(file, text.data(), text.size()) == static_cast<int64>(text.size());
}

void WriteCrashLog(const Platform::SCrashInfo* info)
{
    if (CZQStackWalker::IsDestroyed())
        return;
    const int file = CZQStackWalker::OpenCrashLog(nullptr);
    if (file < 0)
        return;
    const DWORD threadId = info ? info->m_ThreadId : Platform::GetCurrentThreadId();
    const int32 logFile = g_InitFile ? g_InitFile->m_IsLogFileOn : 0;
    bool ok = WriteText(file, FormatCrashLogHeader(CrashTime(), threadId, VersionText().c_str(), logFile));
    if (ok)
        ok = WriteText(file, FormatConsoleLines(VisibleConsoleLines()));
    if (ok) {
        CZQStackWalker* walker = CZQStackWalker::Instance();
        // Frames the signal handler captured belong to the crashing thread,
        // which may not be this one.
        ok = info && info->m_Frames
                 ? walker->WriteCapturedCallstackToFile(file, info->m_Frames, info->m_FrameCount, info->m_FramesExact)
                 : walker->WriteCallstackToFile(file, info ? info->m_Context : nullptr);
    }
    (void)ok;
    CZQStackWalker::CloseCrashLog(file);
}

} // namespace

std::string FormatCrashDumpName(const Platform::SLocalTime& time)
{
    char name[128];
    std::snprintf(name, sizeof(name), "%s\\Quor4MiniDump_%2d_%02d_%4d__%2d_%02d_%02d.dmp", kCrashDumpFolder, time.m_Day,
                  time.m_Month, time.m_Year, time.m_Hour, time.m_Minute, time.m_Second);
    return name;
}

std::string FormatConsoleLines(const std::vector<CZQString>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i].GetString();
        text += i + 1 < lines.size() ? "\r\n" : "\r\n\r\n";
    }
    return text;
}

std::string FormatCrashLogHeader(const Platform::SLocalTime& time, DWORD threadId, const char* version, int32 logFile)
{
    char header[512];
    std::snprintf(header, sizeof(header),
                  "\r\n\r\n>%2d.%02d.%4d %2d:%02d:%02d] StackTrace (ThreadID %d, BuildInfo %s, LogFile %d):\r\n\r\n",
                  time.m_Day, time.m_Month, time.m_Year, time.m_Hour, time.m_Minute, time.m_Second,
                  static_cast<int32>(threadId), version ? version : "", logFile);
    return header;
}

void InstallCrashFilters()
{
    s_BeforeEndingFilter = Platform::SetUnhandledCrashFilter(&EndingFilter);
    s_BeforeCrashFilter = Platform::SetUnhandledCrashFilter(&CrashFilter);
}

bool EnableCrashCallStack()
{
    // The walk's frames, not its symbols: reading the debug information
    // would cost the start-up its time; the first crash walk reads it.
    const bool walked = CZQStackWalker::Instance()->CheckCallstack();
    g_CallStackAvailable = walked ? 1 : 0;
    return walked;
}

void HandleCrash(const Platform::SCrashInfo* info)
{
    const DWORD self = Platform::GetCurrentThreadId();
    int32 expected = 0;
    if (!s_CrashState.compare_exchange_strong(expected, 1)) {
        // A crash inside the handling itself goes straight on; a crash on
        // another thread lets the first one finish its log first.
        if (s_HandlingThread.load() != self) {
            for (int32 waited = 0; waited < kSecondCrashWaitMs && s_CrashState.load() != 2; waited += 10) {
                const timespec pause{0, 10 * 1000 * 1000};
                nanosleep(&pause, nullptr);
            }
        }
        return;
    }
    s_HandlingThread.store(self);
    try {
        Platform::AllowScreenSaverAfterCrash();
        if (g_InitFile && g_InitFile->m_WriteMiniDumps != 0)
            WriteMiniDump(info, g_InitFile->m_WriteMiniDumps);
        if (g_CallStackAvailable)
            WriteCrashLog(info);
        // The external crash reporter is not part of this program.
    } catch (...) {
    }
    s_CrashState.store(2);
}

void WriteMiniDump(const Platform::SCrashInfo* info, int32 dumpType)
{
    if (!Platform::IsDirectory(kCrashDumpFolder) && !Platform::MakeDirectory(kCrashDumpFolder))
        return;
    const std::string name = Platform::ToNativePath(FormatCrashDumpName(CrashTime()).c_str());
    const int file = Platform::OpenFile(name.c_str(), false, true, Platform::FILE_CREATE_ALWAYS);
    if (file < 0)
        return;
    Platform::WriteCrashDump(file, info, dumpType);
    Platform::SyncFile(file);
    Platform::CloseFile(file);
}
