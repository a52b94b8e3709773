#pragma once
// Asserts report a broken invariant and let the program go on: a tester keeps
// the session, and the report lands in an "ASSERT_..." log beside the other
// logs. The engine does not know the main window, so showing the notice is
// left to a handler that the main control installs (it posts its message
// 0x10000001 with the text). ZQ_FATAL is for states nothing can continue
// from: it reports the same way and then aborts the process.

#include "platform/PlatformTypes.h"

#include <string>

// What a handler wants done after an assert was reported.
enum EAssertAction : int32 {
    ASSERT_CONTINUE = 0,
    ASSERT_ABORT = 1,
};

// One failed assert, as handed to the handler.
struct SAssertReport {
    const char* m_File = "";
    int32 m_Line = 0;
    const char* m_FileTimeStamp = "";
    const char* m_Function = ""; // "Class::Method" where the compiler tells it
    const char* m_Text = "";
    const char* m_Message = ""; // the full assertion text as written to the log
    const char* m_LogFile = ""; // path of the log written, empty when it failed
    bool m_Fatal = false;       // a fatal report aborts whatever the handler answers
};

// Runs after the log was written, on the thread whose assert failed.
using AssertHandler = EAssertAction (*)(const SAssertReport& report);

namespace ZQAssert {

// Folder of the "ASSERT_..." logs; empty means the working folder.
void SetLogFolder(const std::string& folder);
std::string GetLogFolder();

// The name in "ASSERT_<name>_<date>.log"; "Quor4" unless set.
void SetProgramName(const std::string& name);
std::string GetProgramName();

// Installs a handler and returns the previous one; null restores the default,
// which continues.
AssertHandler SetHandler(AssertHandler handler);

// The assertion text for one report.
std::string FormatText(const char* file, int32 line, const char* fileTimeStamp,
                       const char* function, const char* text);

// "Class::Method" out of a compiler's full signature ("void C::M(int) const").
std::string ShortFunctionName(const char* prettyFunction);

// Writes the report and asks the handler; aborts when it answers ASSERT_ABORT.
void Report(const char* file, int32 line, const char* fileTimeStamp,
            const char* prettyFunction, const char* text);

// Writes the report, lets the handler show it, then aborts.
[[noreturn]] void Fatal(const char* file, int32 line, const char* fileTimeStamp,
                        const char* prettyFunction, const char* text);

} // namespace ZQAssert

#define ZQ_ASSERT(expr)                                                                    \
    do {                                                                                   \
        if (!(expr))                                                                       \
            ZQAssert::Report(__FILE__, __LINE__, __TIMESTAMP__, __PRETTY_FUNCTION__, #expr); \
    } while (0)

#define ZQ_ASSERT_MSG(expr, text)                                                         \
    do {                                                                                  \
        if (!(expr))                                                                      \
            ZQAssert::Report(__FILE__, __LINE__, __TIMESTAMP__, __PRETTY_FUNCTION__, (text)); \
    } while (0)

#define ZQ_FATAL(text) ZQAssert::Fatal(__FILE__, __LINE__, __TIMESTAMP__, __PRETTY_FUNCTION__, (text))
