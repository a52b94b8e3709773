#pragma once
// The crash handler. When a crash reaches the top of a thread, the program
// writes what it can and ends with exit code -1: a dump in "crashdumps" (by
// the setting "WriteMiniDumps") and an entry in "QuorCrash.log" with the
// crashing thread's call stack (when the stack walk worked at start-up), both
// relative to the working folder. Each product is independent; a failing one
// never stops the process from ending.
//
// Two filters are chained as the program always had them: the ending filter
// first, then the crash filter, which handles the crash and passes on to the
// ending filter. Only the first crash is handled; a crash on another thread
// while it is being written waits for it (bounded) before the process ends,
// so the entry being written is not cut off.

#include "engine/base/ZQString.h"
#include "platform/LocalTime.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace Platform
{
struct SCrashInfo;
}

// 1 before start-up walks the stack, then the result of that walk; a crash
// log is written only while it is set.
extern int32 g_CallStackAvailable;

constexpr const char* kCrashDumpFolder = "crashdumps";
// How long a second crash waits for the first one's products.
constexpr int32 kSecondCrashWaitMs = 10000;

// Installs the ending filter and then the crash filter.
void InstallCrashFilters();
// Walks the calling thread's stack once through the crash walker and makes
// the result the call-stack-available flag.
bool EnableCrashCallStack();
// Writes the products of a crash; does nothing after the first call.
void HandleCrash(const Platform::SCrashInfo* info);
// Writes a dump of the given type into "crashdumps"; types other than 1 to 3
// leave an empty file.
void WriteMiniDump(const Platform::SCrashInfo* info, int32 dumpType);

// "crashdumps\Quor4MiniDump_ 3_02_2026__ 5_07_09.dmp" for that local time.
std::string FormatCrashDumpName(const Platform::SLocalTime& time);
// The console's lines as the crash log shows them: each followed by "\r\n",
// the last by "\r\n\r\n"; nothing without lines.
std::string FormatConsoleLines(const std::vector<CZQString>& lines);
// The crash log's entry header.
std::string FormatCrashLogHeader(const Platform::SLocalTime& time, DWORD threadId, const char* version, int32 logFile);
