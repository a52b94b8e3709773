#pragma once
// The online client's one process-wide logger, its assertion report and its
// two formatting helpers.
#include "base/Containers.h"
#include "base/String.h"
#include "platform/PlatformTypes.h"

#include <cstdarg>

namespace Ov {

enum LogLevel : int32 { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARN = 2, LOG_ERROR = 3, LOG_FATAL = 4 };

// "DEBUG" ... "FATAL"; "" for a value outside the five levels.
const char* getLevelName(int32 level);

using ContextStack = Pivra::Vector<Pivra::PivraString>;

class LogAppender {
public:
    virtual ~LogAppender() = default;
    virtual void append(const ContextStack& contexts, const char* contextName, int32 level, const char* file,
                        const char* function, int32 line, const char* message) = 0;
    virtual void flush() = 0;
};

class Logger {
public:
    // The caller tests getLevel() first (OV_LOG does): log itself writes every level.
    static void log(const char* contextName, int32 level, const char* file, const char* function, int32 line,
                    const char* message);
    static int32 getLevel();
    static void setLevel(int32 level);
    static void pushContext(const char* name);
    static void popContext();
    // The logger owns the appender from then on (made with PivraNewWith).
    static void addAppender(LogAppender* appender);
    static void flush();
    static void mute(const char* contextName);
    static void unmute(const char* contextName);
    static void destroy();
};

// Logs "Assert" at ERROR and flushes when the condition is false; never stops.
void reportAssert(bool condition, const char* text, const char* file, int32 line);

Pivra::PivraString formatString(const char* format, ...);
Pivra::PivraString formatStringV(const char* format, va_list arguments);
Pivra::PivraWideString formatWideString(const char16_t* format, ...);

// Copies keeping the low byte of each character, and widening each byte.
Pivra::PivraString toNarrow(const Pivra::PivraWideString& text);
Pivra::PivraWideString toWide(const char* text);

} // namespace Ov

// A log line: the level is tested before the message is formatted. Every file
// that logs defines its own source name constant (s_sourceFile).
#define OV_LOG(level, context, function, ...)                                                                  \
    do {                                                                                                       \
        if (::Ov::Logger::getLevel() <= (level))                                                               \
            ::Ov::Logger::log((context), (level), s_sourceFile, (function), __LINE__,                          \
                              ::Ov::formatString(__VA_ARGS__).CStr());                                         \
    } while (0)

#define OV_ASSERT(condition) ::Ov::reportAssert(static_cast<bool>(condition), #condition, s_sourceFile, __LINE__)
#define OV_ASSERT_TEXT(condition, text) ::Ov::reportAssert(static_cast<bool>(condition), (text), s_sourceFile, __LINE__)
