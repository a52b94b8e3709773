/*
 * Formats warnings into a log that is opened on first use and stays open until it is closed
 * explicitly; the switch is atomic, so a disabled warning returns without taking the lock.
 */
#include "gui/core/GUIWarnings.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace
{
std::atomic<bool> s_WarningsEnabled{false};
std::mutex s_WarningLock;
FILE* s_WarningLog = nullptr;
} // namespace

void CloseGUIWarningLog()
{
    std::lock_guard<std::mutex> guard(s_WarningLock);
    if (s_WarningLog) {
        std::fclose(s_WarningLog);
        s_WarningLog = nullptr;
    }
}

void SetGUIWarningsEnabled(bool enabled) { s_WarningsEnabled.store(enabled); }

bool AreGUIWarningsEnabled() { return s_WarningsEnabled.load(); }

int32 WriteGUIWarning(const char* format, ...)
{
    if (!s_WarningsEnabled.load() || !format)
        return 0;
    std::lock_guard<std::mutex> guard(s_WarningLock);
    char buffer[500];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Only the sign counts here: for a cut message the value is the full length, so the loop below
    // runs to the terminator instead.
    if (written < 0)
        return 0;
    if (!s_WarningLog) {
        s_WarningLog = std::fopen("GUI_Warnings.log", "wb");
        if (!s_WarningLog)
            return -1;
    }
    // The log is a text file of the system's own line ends.
    std::string text;
    for (const char* c = buffer; *c; ++c) {
        if (*c == '\n')
            text += '\r';
        text += *c;
    }
    std::fwrite(text.data(), 1, text.size(), s_WarningLog);
    // Counts the added carriage returns too: "ab\n" returns 4.
    return static_cast<int32>(text.size());
}
