/*
 * Sends each message to the listener sinks, a log file, the debugger output and standard output,
 * as the flag bits select. Printf only builds the text; Log delivers it to all targets while
 * holding m_Lock. The file is opened by OpenLogFile when a line first needs it, and folder and
 * name are read at that moment. SetOutputFlags calls CloseLogFile with the lock already held, so
 * the lock has to stay re-entrant.
 */
#include "engine/services/Logger.h"

#include "platform/DebugOutput.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <cstdarg>

namespace {

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    // Either slash counts as an ending, so "logs" and "logs/" lead to the same file.
    char last = folder.back();
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}

} // namespace

CLogger::CLogger() : m_Lock("LoggerLock") {}

CLogger::~CLogger()
{
    CloseLogFile();
}

void CLogger::AddListener(CConsoleTemplate* sink)
{
    if (!sink)
        return;
    CScopedLock lock(m_Lock);
    if (std::find(m_Listeners.begin(), m_Listeners.end(), sink) != m_Listeners.end())
        return;
    m_Listeners.push_back(sink);
    // Only the step from no sink to one sets the bit. If a caller has cleared OUTPUT_LISTENERS by
    // hand, adding a second sink leaves it cleared.
    if (m_Listeners.size() == 1)
        m_OutputFlags |= OUTPUT_LISTENERS;
}

void CLogger::RemoveListener(CConsoleTemplate* sink)
{
    CScopedLock lock(m_Lock);
    auto it = std::find(m_Listeners.begin(), m_Listeners.end(), sink);
    if (it == m_Listeners.end())
        return;
    m_Listeners.erase(it);
    if (m_Listeners.empty())
        m_OutputFlags &= ~static_cast<uint32>(OUTPUT_LISTENERS);
}

int32 CLogger::GetListenerCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Listeners.size());
}

void CLogger::SetOutputFlags(uint32 flags)
{
    CScopedLock lock(m_Lock);
    m_OutputFlags = flags;
    // Turning the file on again later runs OpenLogFile afresh, with the folder, name and time of
    // that moment.
    if (!(flags & OUTPUT_FILE))
        CloseLogFile();
}

void CLogger::AddOutputFlags(uint32 flags)
{
    SetOutputFlags(GetOutputFlags() | flags);
}

void CLogger::RemoveOutputFlags(uint32 flags)
{
    SetOutputFlags(GetOutputFlags() & ~flags);
}

uint32 CLogger::GetOutputFlags() const
{
    CScopedLock lock(m_Lock);
    return m_OutputFlags;
}

void CLogger::SetLogFolder(const std::string& folder)
{
    CScopedLock lock(m_Lock);
    m_LogFolder = folder;
    // A new folder may work where the old one failed, so the next file line tries again. A file
    // that is already open stays in use.
    m_LogFileFailed = false;
}

void CLogger::SetLogName(const std::string& name)
{
    CScopedLock lock(m_Lock);
    m_LogName = name;
    m_LogFileFailed = false;
}

std::string CLogger::GetLogFilePath() const
{
    CScopedLock lock(m_Lock);
    // m_LogFilePath keeps its text after a close, so the handle decides whether it still counts.
    return m_LogFile ? m_LogFilePath : std::string();
}

void CLogger::Log(const char* context1, const char* context2, const char* context3, const char* text)
{
    context1 = OrEmpty(context1);
    context2 = OrEmpty(context2);
    context3 = OrEmpty(context3);
    text = OrEmpty(text);

    // Held through all outputs, so lines from different threads do not mix. In return, a sink must
    // not wait for another thread that logs.
    CScopedLock lock(m_Lock);
    // Read once, before the sinks run: a sink that changes the flags affects the next message, not
    // this one.
    uint32 flags = m_OutputFlags;
    if (flags & OUTPUT_LISTENERS) {
        // A sink may remove itself (or add another) while it prints: walk a copy.
        std::vector<CConsoleTemplate*> sinks = m_Listeners;
        for (CConsoleTemplate* sink : sinks)
            sink->Output(text, context1, context2, context3);
    }
    // OUTPUT_NO_FLUSH alone is no target, so no line is built for it.
    if (!(flags & (OUTPUT_FILE | OUTPUT_DEBUGGER | OUTPUT_STDOUT)))
        return;

    std::string line = FormatLine(context1, context2, context3, text);
    line += '\n';
    // A failed open costs only the file copy; the outputs below still get the line.
    if ((flags & OUTPUT_FILE) && OpenLogFile()) {
        std::fwrite(line.data(), 1, line.size(), m_LogFile);
        if (!(flags & OUTPUT_NO_FLUSH))
            std::fflush(m_LogFile);
    }
    if (flags & OUTPUT_DEBUGGER)
        Platform::OutputDebugString(line.c_str());
    if (flags & OUTPUT_STDOUT) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
}

void CLogger::Printf(const char* context1, const char* context2, const char* context3, const char* format, ...)
{
    if (!format) {
        Log(context1, context2, context3, "");
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    // The arguments are walked twice, to measure and to write, and a va_list can not be used again
    // after vsnprintf.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A formatting error gives a negative count; the message is then logged with empty text.
    if (needed > 0) {
        // vsnprintf also writes a closing zero: "%d" with 123 needs 3, gets a buffer of 4 and is
        // cut back to 3.
        text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    Log(context1, context2, context3, text.c_str());
}

void CLogger::Flush()
{
    CScopedLock lock(m_Lock);
    if (m_LogFile)
        std::fflush(m_LogFile);
}

void CLogger::CloseLogFile()
{
    CScopedLock lock(m_Lock);
    if (m_LogFile)
        std::fclose(m_LogFile);
    m_LogFile = nullptr;
    m_LogFileFailed = false;
}

std::string CLogger::FormatLine(const char* context1, const char* context2, const char* context3, const char* text)
{
    std::string line = OrEmpty(context1);
    line += ':';
    line += OrEmpty(context2);
    line += ':';
    line += OrEmpty(context3);
    line += ':';
    line += OrEmpty(text);
    return line;
}

std::string CLogger::MakeLogFileName(const std::string& name, const Platform::SLocalTime* time, int32 number)
{
    char buffer[512];
    if (name.empty() || !time)
        std::snprintf(buffer, sizeof(buffer), "LOGFILE_%d.log", number);
    else
        std::snprintf(buffer, sizeof(buffer), "%s_%04d-%02d-%02d-%02d-%02d-%02d.log", name.c_str(), time->m_Year,
                      time->m_Month, time->m_Day, time->m_Hour, time->m_Minute, time->m_Second);
    return buffer;
}

// Expects the caller to hold m_Lock, as Log does.
bool CLogger::OpenLogFile()
{
    if (m_LogFile)
        return true;
    // One failed open is reported once; the file is not retried for every line.
    if (m_LogFileFailed)
        return false;
    Platform::SLocalTime now;
    bool haveTime = Platform::GetLocalTime(now);
    std::string name = MakeLogFileName(m_LogName, haveTime ? &now : nullptr, Platform::GetProcessId());
    std::string path = JoinPath(m_LogFolder, name);
    // Append mode keeps earlier lines when the name repeats, as the process-id name does after a
    // close and reopen.
    m_LogFile = std::fopen(path.c_str(), "ab");
    if (!m_LogFile) {
        m_LogFileFailed = true;
        std::string notice = "Logger: can not open log file " + path + "\n";
        Platform::OutputDebugString(notice.c_str());
        return false;
    }
    m_LogFilePath = path;
    return true;
}
