#pragma once
// The engine's log writer, one per process. Every message carries three
// context texts (who, where, what kind) beside its text; the output flags
// pick the targets, so a release build logs to the console sinks only and a
// tester turns the file on in the settings. Messages may come from any
// thread: one re-entrant lock covers the sink list and the file, so a sink
// that logs while it prints does not dead-lock.

#include "engine/services/ConsoleTemplate.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/LocalTime.h"
#include "platform/PlatformTypes.h"

#include <cstdio>
#include <string>
#include <vector>

class CLogger : public CSingletonTemplate<CLogger>, public CSingletonBase {
public:
    // Output flags.
    enum : uint32 {
        OUTPUT_LISTENERS = 0x01, // to the console sinks
        OUTPUT_FILE = 0x02,      // to the log file
        OUTPUT_DEBUGGER = 0x04,  // to the debugger output
        OUTPUT_NO_FLUSH = 0x08,  // do not flush the file after each line
        OUTPUT_STDOUT = 0x10,    // to standard output
    };

    CLogger();
    ~CLogger() override;

    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // The first sink added turns the listener output on; removing the last
    // turns it off. A sink added twice is kept once.
    void AddListener(CConsoleTemplate* sink);
    void RemoveListener(CConsoleTemplate* sink);
    int32 GetListenerCount() const;

    void SetOutputFlags(uint32 flags);
    void AddOutputFlags(uint32 flags);
    void RemoveOutputFlags(uint32 flags);
    uint32 GetOutputFlags() const;

    // The log file lives in this folder (empty = working folder) and is named
    // after the log name: "<name>_<date>-<time>.log". Without a name (or when
    // the local time can not be read) it is "LOGFILE_<process id>.log". Both
    // take effect when the file is next opened.
    void SetLogFolder(const std::string& folder);
    void SetLogName(const std::string& name);
    // Path of the open log file, empty while none is open.
    std::string GetLogFilePath() const;

    // Writes one message to every target the flags select. Null texts count
    // as empty.
    void Log(const char* context1, const char* context2, const char* context3, const char* text);
    void Printf(const char* context1, const char* context2, const char* context3, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    void Flush();
    // Closes the log file; the next file line opens a new one.
    void CloseLogFile();

    // "context1:context2:context3:text", the logger's own line (no newline).
    static std::string FormatLine(const char* context1, const char* context2, const char* context3,
                                  const char* text);
    // The file name for a log name and time; "LOGFILE_<number>.log" when the
    // name is empty or there is no time.
    static std::string MakeLogFileName(const std::string& name, const Platform::SLocalTime* time,
                                       int32 number);

private:
    bool OpenLogFile();

    mutable CCriticalSection m_Lock;
    std::vector<CConsoleTemplate*> m_Listeners;
    uint32 m_OutputFlags = 0;
    std::string m_LogFolder;
    std::string m_LogName;
    std::string m_LogFilePath;
    std::FILE* m_LogFile = nullptr;
    bool m_LogFileFailed = false;
};
